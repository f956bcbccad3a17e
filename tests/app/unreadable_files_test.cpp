// Files that cannot be read whole, reaching the program the ways a user
// brings them: named on the command line, dropped on the frame, picked from
// the recent list. Each ends in its message and the program goes on; a
// frame that goes without being closed is let go of, never touched again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include "app_env.h"
#include "program_session.h"
#include "controls/document_selector.h"
#include "document/dorvo_doc.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/dropped_files.h"
#include "shell/framework/frame.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "shell/recent_file_list.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/x_titles.h"

namespace app_test {
namespace unreadable_files {

// A SWF whose bitmap claims 65,535 x 65,535 pixels in 49 bytes.
CString ClaimingSwf() {
  return CString::FromUtf8(kovrin::test::SourcePath("fuzz/seeds/swf_reader/lossless_65535x65535.swf"));
}

bool SaysTheImageIsTooLarge(const std::vector<MessageBoxRequest>& messages) {
  for (const MessageBoxRequest& m : messages)
    if (m.text.Find(LoadString(20121)) >= 0) return true;
  return false;
}

TEST(UnreadableFiles, ADroppedFileEndsInItsMessageAndTheProgramGoesOn) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  {
    ScopedServices<ScriptedServices> services;
    // The import asks how to bring the file in: as it proposes.
    SetModalHookForTesting([](wxDialog&) { return int(wxID_OK); });
    HandleDroppedFiles(*Frame(), {ClaimingSwf()});
    Pump(0.2);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(SaysTheImageIsTooLarge(services->messages));
  }
  EXPECT_EQ(ActiveMovie(), movie) << "the movie dropped on is still there";
  Screenshot(Frame(), "after-drop");
  CloseEveryMovieUnasked();
}

TEST(UnreadableFiles, ARecentFileEndsInItsMessageAndTheProgramGoesOn) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CloseEveryMovieUnasked();
  CXRecentFileList* recent = App()->GetRecentMovies();
  ASSERT_NE(recent, nullptr);
  const std::vector<CString> before = recent->GetEntries();
  recent->Add(ClaimingSwf());
  {
    ScopedServices<ScriptedServices> services;
    Frame()->ExecuteCommand(cmd::kRecentFirst);
    Pump(0.2);
    EXPECT_TRUE(SaysTheImageIsTooLarge(services->messages));
  }
  // Opened as a movie of its own, without the bitmap's pixels.
  ASSERT_NE(ActiveMovie(), nullptr);
  EXPECT_EQ(ActiveMovie()->GetPathName(), ClaimingSwf());
  Screenshot(Frame(), "after-recent");
  CloseEveryMovieUnasked();
  while (!recent->GetEntries().empty()) recent->Remove(0);
  for (auto it = before.rbegin(); it != before.rend(); ++it) recent->Add(*it);
}

// A frame can go without a close event (a start-up that failed, the toolkit
// ending the program): the movies let go of it as it goes.
TEST(UnreadableFiles, AFrameThatGoesWithoutACloseIsLetGoOf) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  IDocumentSelectorHost* host = GetDocumentSelectorHost();
  auto* frame = new CXFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, wxID_ANY, "going"));
  {
    CMovieDocuments movies(frame);
    EXPECT_EQ(movies.GetMainFrame(), static_cast<CFrameBase*>(frame));
    frame->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return movies.GetMainFrame() == nullptr; }, 10)) << "the frame is let go of";
  }
  SetDocumentSelectorHost(host);
}

#ifdef KOVRIN_PROGRAM
// The program started with the file on its command line: its message shows,
// the window opens with the file, and the program ends normally when the
// user leaves it.
TEST(UnreadableFiles, AFileNamedOnTheCommandLineEndsInItsMessageAndTheProgramRuns) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  ASSERT_NE(App(), nullptr);
  OwnWindowsAside aside;
  ProgramSession program(false);
  ASSERT_TRUE(program.Start({ClaimingSwf().ToUtf8()}));
  // The main window, titled with the file, and nothing over it.
  auto onlyTheMovie = [&] {
    const std::vector<test_support::XTopWindow> shown = program.Windows();
    return shown.size() == 1 && shown[0].title.find("lossless_65535x65535") != std::string::npos;
  };
  test_support::SentInput sim;
  // The message (over the window or before it): answered as a user does.
  bool answered = false;
  ASSERT_TRUE(WaitForState(
      [&] {
        if (program.Ended() || onlyTheMovie()) return true;
        for (const test_support::XTopWindow& w : program.Windows()) {
          if (w.title.find("lossless_65535x65535") != std::string::npos) continue;
          sim.MouseMove(w.x + w.width / 2, w.y + w.height / 2);
          Pump(0.3);
          sim.CharNow(WXK_RETURN);
          answered = true;
          Pump(0.5);
          break;
        }
        return false;
      },
      90))
      << "the program shows its window";
  ASSERT_FALSE(program.Ended()) << "the program ended: status " << *program.Status();
  EXPECT_TRUE(answered) << "the program said why the file came in without its image";
  const test_support::XTopWindow window = program.Windows()[0];
  // File, Exit.
  for (int tries = 0; tries < 5 && !program.Ended(); ++tries) {
    sim.MouseMove(window.x + window.width / 2, window.y + window.height / 2);
    Pump(0.3);
    sim.CharNow('f', wxMOD_ALT);
    Pump(0.5);
    sim.CharNow('x');
    WaitForState([&] { return program.Ended(); }, 15);
  }
  if (!program.Ended()) {
    ADD_FAILURE() << "the program did not leave by File, Exit";
  } else {
    const int status = *program.Status();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  }
}
#endif

}  // namespace unreadable_files
}  // namespace app_test
