// The titles of the display's top-level windows, read from the X server, so
// that a test can wait for another program's window to show what it should.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct XTopWindow {
  std::string title;
  long pid = 0;  // the program's process as it names it (_NET_WM_PID), 0 when it does not
  int x = 0, y = 0, width = 0, height = 0;
};

// The mapped top-level windows of the display named by DISPLAY (the
// children of its root window, and their children one level down, as a
// window manager may put frames around them); empty without a display.
std::vector<XTopWindow> ListTopLevelWindows();

// As another program would: takes the display's clipboard with a window of
// a connection of its own, then goes away, which leaves the clipboard with no
// owner. False without a display.
bool TakeClipboardAndLeave();

}  // namespace test_support
