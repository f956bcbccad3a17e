// The library's user interface as the rest of the library sees it: no wx
// here. The exports attach it to the engine when the library loads and
// detach it before the engine goes.
#pragma once

namespace upwinch {

class CFTPEngine;

namespace ui {

void Attach(CFTPEngine& engine);
void Detach();
// Runs the upload dialog modally on the calling thread (setting up the
// toolkit first when the host has not); false when it could not be shown.
bool LaunchConnectionDialog(CFTPEngine& engine, int autoClose, int productId);

}  // namespace ui
}  // namespace upwinch
