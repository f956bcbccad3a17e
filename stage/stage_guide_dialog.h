// Asking for a guide's position: the stage asks through a runner that the
// application installs (the guide dialog lives above the stage). True when
// the user chose OK with a number; `pixels` (movie pixels) is then set, and
// for an edit the direction chosen in `chosenHorizontal` (when given): an
// edited guide may be turned to the other ruler.
#pragma once

#include <functional>

class wxWindow;

using GuideDialogRunner = std::function<bool(wxWindow* parent, bool& horizontal, bool insert, double& pixels)>;
void SetGuideDialogRunner(GuideDialogRunner runner);
// False without a runner (nothing is asked).
bool RunEditGuideDialog(wxWindow* parent, bool horizontal, bool insert, double& pixels, bool* chosenHorizontal = nullptr);
