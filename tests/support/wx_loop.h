// The toolkit's start and event loop for window tests: started once per
// process (false without a display), and a loop that runs until something
// happened. Each window test program compiles wx_loop.cpp itself, since the
// shared test support library does not link the toolkit.
#pragma once

#include <functional>

class wxApp;

class wxWindow;

namespace test_support {

// Starts the toolkit with the application object `makeApp` gives, named
// `programName`; true when it runs (already or now), false without a display.
bool StartToolkit(const char* programName, const std::function<wxApp*()>& makeApp);

// Runs the event loop until `done` answers true; false after `seconds`.
// Without a toolkit there is no loop: answers `done` at once.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
// Runs the event loop for `seconds`.
void Pump(double seconds = 0.05);
// Runs the event loop until the window's place and size on screen have
// stayed the same for a tenth of a second (a layout after a panel shows or
// hides moves windows in several steps, and a click sent between two of
// them is lost); false after `seconds`.
bool PumpUntilSteady(wxWindow* window, double seconds = 5);

// True while the toolkit waits inside a nested loop of its own (the clipboard
// waiting for its owner's answer): a timer that fires there cannot run the
// event loop, so simulated clicks and keys stay queued until it returns.
// Timer handlers that drive a dialog return and try on their next tick.
bool InsideToolkitWait();

}  // namespace test_support
