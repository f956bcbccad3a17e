// Screenshots of windows for the artifacts folder. Compiled by the window
// test programs of Kovrin (it needs the toolkit and the artifact helpers).
#pragma once

#include <string>

class wxWindow;

namespace test_support {

// Writes a PNG of the window's on-screen picture to the artifacts folder
// as "<Suite>.<Test>[-suffix].png"; answers the path (empty when none).
std::string Screenshot(wxWindow* w, const std::string& suffix = std::string());

}  // namespace test_support
