// The toolkit's start and event loop for window tests: started once per
// process (false without a display), and a loop that runs until something
// happened. Each window test program compiles wx_loop.cpp itself, since the
// shared test support library does not link the toolkit.
#pragma once

#include <functional>

class wxApp;

namespace test_support {

// Starts the toolkit with the application object `makeApp` gives, named
// `programName`; true when it runs (already or now), false without a display.
bool StartToolkit(const char* programName, const std::function<wxApp*()>& makeApp);

// Runs the event loop until `done` answers true; false after `seconds`.
// Without a toolkit there is no loop: answers `done` at once.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
// Runs the event loop for `seconds`.
void Pump(double seconds = 0.05);

}  // namespace test_support
