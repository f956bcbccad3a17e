// The clipboard while the program is idle: the Edit commands' enabling and
// the Paste item's name ask what the clipboard offers on every idle update,
// and each question waits for the clipboard's owner in a nested loop of the
// toolkit's. The answers are kept until the clipboard changes hands.
#include <gtest/gtest.h>


#include "app_env.h"
#include "document/doc_command_table.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "support/x_titles.h"

namespace app_test {
namespace {

TEST(IdleClipboard, AnIdleProgramDoesNotAskTheClipboardAndACopyIsSeenAtOnce) {
  ASSERT_NE(FrameWithNoMovies(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(OpenNewMovie());
  // The first updates ask once per format; then the answers are kept.
  Pump(1.0);
  const long settled = ClipboardRoundTrips();
  Pump(2.0);
  EXPECT_EQ(ClipboardRoundTrips(), settled) << "the idle program asked the clipboard";

  // The program's own copy is seen by the next update, without a menu.
  EXPECT_FALSE(IsEnabled(doccmd::kPaste));
  ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardText), {'h', 'i'}}}));
  EXPECT_TRUE(PumpUntil([] { return IsEnabled(doccmd::kPaste); }, 5.0));
  // Another program taking the clipboard is seen too, with no menu opened:
  // the toolkit tells of the change of hands. This one takes it and goes
  // away, leaving the clipboard with no owner and nothing to paste.
  ASSERT_TRUE(test_support::TakeClipboardAndLeave());
  EXPECT_TRUE(PumpUntil([] { return !IsEnabled(doccmd::kPaste); }, 5.0));
  CloseEveryMovieUnasked();
}

}  // namespace
}  // namespace app_test
