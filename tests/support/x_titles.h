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
  unsigned long id = 0;  // the X window
};

// The mapped top-level windows of the display named by DISPLAY (the
// children of its root window, and their children one level down, as a
// window manager may put frames around them); empty without a display.
std::vector<XTopWindow> ListTopLevelWindows();

// Whether a window manager manages the display (it has named its check
// window on the root window).
bool WindowManagerRunning();

// Asks the window to close as a window manager's close button does (the
// window's delete protocol); false without a display.
bool AskToClose(const XTopWindow& window);

// Asks the window manager to maximise the window, or to bring it back from
// maximised, as its title bar's button does; false without a display.
bool AskToMaximize(const XTopWindow& window, bool maximize);

// Whether the window manager shows the window maximised (both ways).
bool IsMaximized(const XTopWindow& window);

// How many windows that no window manager frames (menus, tooltips, popups)
// are shown on the display now.
int CountMappedPopups();

// The whole screen as the X server shows it now, 8-bit RGB rows from the
// top (a 24-bit display); false without a display.
bool GrabScreen(std::vector<unsigned char>& rgb, int& width, int& height);

// As another program would: takes the display's clipboard with a window of
// a connection of its own, then goes away, which leaves the clipboard with no
// owner. False without a display.
bool TakeClipboardAndLeave();

}  // namespace test_support
