// The program faults with a changed movie open: the next start offers the
// recovery copy it left, and the copy opens as the movie it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app_env.h"
#include "program_session.h"
#include "dialogs/crash_dialog.h"
#include "document/dorvo_doc.h"
#include "files/crash_handler.h"
#include "files/file_spec.h"
#include "shell/dorvo_app.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/sent_input.h"
#include "support/artifacts.h"
#include "support/x_titles.h"

namespace app_test {
namespace crash_recovery {

#ifdef KOVRIN_PROGRAM
TEST(CrashRecovery, TheNextStartOffersTheChangedMovieAProgramFaultLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // The test's own application runs first, below the program's window.
  ASSERT_NE(App(), nullptr);
  // Its windows step aside while the program runs: the keys go to the
  // window under the pointer, and a window an earlier test of this process
  // left up could be that one.
  std::optional<OwnWindowsAside> aside(std::in_place);
  // The program starts without the templates dialog: the keys below go to
  // its main window.
  ProgramSession program(false);
  ASSERT_TRUE(program.Start());
  const pid_t pid = program.Pid();
  // It listens for later starts once it runs: its socket is there.
  ASSERT_TRUE(WaitForState([&] { return program.InstanceSocketThere(); }, 30));
  // The program's main window, found by its title on the display (a loaded
  // machine takes its time to show it); the keys go where the pointer is.
  test_support::XTopWindow window;
  auto programWindow = [&](bool modified) {
    for (const test_support::XTopWindow& w : test_support::ListTopLevelWindows())
      if (w.pid == long(pid) && w.title.find("Kovrin") != std::string::npos && w.width > 300 &&
          (!modified || w.title.find("* - ") != std::string::npos)) {
        window = w;
        return true;
      }
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return programWindow(false); }, 60)) << "the program shows its window";
  Pump(0.5);
  // The user makes a new movie and inserts a scene: unsaved changes, which
  // the title marks.
  test_support::SentInput sim;
  sim.MouseMove(window.x + window.width / 2, window.y + window.height / 2);
  Pump(0.3);
  sim.CharNow('N', wxMOD_CONTROL);
  Pump(0.5);
  for (int tries = 0; tries < 3 && !programWindow(true); ++tries) {
    sim.CharNow(WXK_F5, wxMOD_SHIFT);
    PumpUntil([&] { return programWindow(true); }, 20);
  }
  ASSERT_TRUE(programWindow(true)) << "the movie has changes: " << window.title;
  // The fault happens on the program's user-interface thread (a signal to
  // the process could reach any of its threads).
  ::syscall(SYS_tgkill, pid, pid, SIGSEGV);
  const std::optional<int> ended = program.WaitForEnd(60);
  ASSERT_TRUE(ended) << "the program still runs after its fault";
  const int status = *ended;
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  aside.reset();
  const std::string docs = program.Home("Documents");
  ASSERT_TRUE(std::filesystem::exists(docs + "/error.log"));
  kovrin::test::WriteArtifact(".log", kovrin::test::ReadFileText(docs + "/error.log"));

  // The next start, in this test's own application.
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs));
  const PendingRecovery pending = ReadPendingRecovery();
  ASSERT_EQ(pending.movies.size(), 1u);
  EXPECT_EQ(pending.movies[0].copyPath.ToUtf8(), docs + "/error.qmv");
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    shown = true;
    EXPECT_NE(dlg.FindWindow(CCrashDlg::kIdReport), nullptr);
    dlg.Layout();
    Screenshot(&dlg, "offer");
    return int(IDOK);
  });
  CMovieDocuments* movies = App()->GetMovieDocuments();
  const int opened = OfferCrashRecovery(
      [&](const CString& path) { return dynamic_cast<CDorvoDoc*>(movies->OpenDocumentFile(path)); });
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(shown);
  ASSERT_EQ(opened, 1);
  CDorvoDoc* recovered = ActiveMovie();
  ASSERT_NE(recovered, nullptr);
  EXPECT_TRUE(recovered->IsModified()) << "its changes are still unsaved";
  EXPECT_TRUE(recovered->GetPathName().IsEmpty()) << "a new movie stays a new movie";
  EXPECT_EQ(recovered->GetTitle(), pending.movies[0].title);
  EXPECT_TRUE(ReadPendingRecovery().IsEmpty()) << "offered once";
  EXPECT_GE(recovered->GetDocObj()->GetChildCount(), 1) << "the inserted scene is there";
  // Opening the copy names a movie after its file; the recovered movie keeps
  // its own name ("error" would end up in its pages and the next save).
  EXPECT_EQ(recovered->GetDocObj()->GetName(), pending.movies[0].title);

  // Equal to the copy the program saved as it failed.
  CDorvoDoc copy;
  CString error;
  ASSERT_TRUE(copy.OnOpenDocument(pending.movies[0].copyPath, &error)) << error.ToUtf8();
  // As the program had it: a new movie, without a file of its own.
  copy.SetPathName(CString(), FALSE);
  // The movie's settings and scenes; the window's own state of the shown
  // movie (its open timeline and cursor) is not part of the comparison.
  CDocObj* r = recovered->GetDocObj();
  CDocObj* c = copy.GetDocObj();
  EXPECT_EQ(r->GetFrameRate(), c->GetFrameRate());
  EXPECT_EQ(r->GetBackground().GetCOLORREF(), c->GetBackground().GetCOLORREF());
  double rw = 0, rh = 0, cw = 0, ch = 0;
  r->GetStageSize(rw, rh);
  c->GetStageSize(cw, ch);
  EXPECT_EQ(rw, cw);
  EXPECT_EQ(rh, ch);
  ASSERT_EQ(r->GetChildCount(), c->GetChildCount());
  for (POSITION rp = r->GetChildren().GetHeadPosition(), cp = c->GetChildren().GetHeadPosition(); rp && cp;)
    EXPECT_EQ(r->GetChildren().GetNext(rp)->GetName(), c->GetChildren().GetNext(cp)->GetName());

  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}
#endif

}  // namespace crash_recovery
}  // namespace app_test
