// Screenshots of windows for the artifacts folder. Compiled by the window
// test programs of Kovrin (it needs the toolkit and the artifact helpers).
#pragma once

#include <string>

class wxBitmap;
class wxImage;
class wxWindow;

namespace test_support {

// Writes a PNG of the window's on-screen picture to the artifacts folder
// as "<Suite>.<Test>[-suffix].png"; answers the path (empty when none).
std::string Screenshot(wxWindow* w, const std::string& suffix = std::string());

// Writes a PNG named "<name>.png" of the frame as on the screen with
// `picture` drawn over `part`: a window the toolkit double-buffers can lag
// behind on the screen, so its own rendering stands in for it.
std::string FrameShotWithPart(wxWindow* frame, wxWindow* part, const wxBitmap& picture, const std::string& name);

// The window's client area as it shows it now, read from the window itself
// (not the screen, which may lag behind on a virtual display). Nothing is
// repainted first: a test that wants a fresh picture refreshes and updates
// the window itself.
wxImage WindowPicture(wxWindow* w);

}  // namespace test_support
