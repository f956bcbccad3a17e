// The application under test: Kovrin's own application object with its main
// frame, started once per test program on settings kept in memory.
#pragma once

#include <gtest/gtest.h>

#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

class CDorvoApp;
class CDorvoFrame;
class CDorvoDoc;

namespace app_test {

using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

// The running application (started on first use); null without a display.
CDorvoApp* App();
CDorvoFrame* Frame();
CDorvoDoc* ActiveMovie();
// Whether the command is enabled as the menus and toolbars would show it.
bool IsEnabled(unsigned command);
// Closes every open movie without asking about changes earlier tests made.
void CloseEveryMovieUnasked();
// The main frame with no movie open, in the default arrangement of its
// panels, raised and shown on screen: where each scenario starts (movies
// earlier tests changed close unasked).
CDorvoFrame* FrameWithNoMovies();
// Opens a new movie and waits until it is active with its scene; false when
// it did not come.
bool OpenNewMovie();

}  // namespace app_test
