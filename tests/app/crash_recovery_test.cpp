// The program faults with a changed movie open: the next start offers the
// recovery copy it left, and the copy opens as the movie it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app_env.h"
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

extern char** environ;

namespace app_test {
namespace crash_recovery {

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

#ifdef KOVRIN_PROGRAM
TEST(CrashRecovery, TheNextStartOffersTheChangedMovieAProgramFaultLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  kovrin::test::TempDir home;
  for (const char* d : {"Documents", "run", "config", "data"}) std::filesystem::create_directories(home.File(d));
  // The program starts without the templates dialog: the keys below go to
  // its main window.
  std::filesystem::create_directories(home.File("config/Corvane/Tessal4"));
  kovrin::test::WriteFileText(home.File("config/Corvane/Tessal4/settings.reg"),
                              "[Options]\n\"MovieTemplatesShowOnStartup\"=dword:00000000\n");
  // The test's own application runs first, below the program's window.
  ASSERT_NE(App(), nullptr);
  // Its windows step aside while the program runs: the keys go to the
  // window under the pointer, and a window an earlier test of this process
  // left up could be that one.
  struct SOwnWindowsAside {
    std::vector<wxWindow*> hidden;
    SOwnWindowsAside() {
      for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown()) hidden.push_back(w);
      for (wxWindow* w : hidden) w->Hide();
      Pump(0.2);
    }
    ~SOwnWindowsAside() {
      for (wxWindow* w : hidden) w->Show();
      Pump(0.2);
    }
  };
  std::optional<SOwnWindowsAside> aside(std::in_place);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("HOME=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0) && v.rfind("XDG_CONFIG_HOME=", 0) &&
        v.rfind("XDG_DATA_HOME=", 0))
      env.push_back(v);
  }
  env.push_back("HOME=" + home.path());
  env.push_back("XDG_RUNTIME_DIR=" + home.File("run"));
  env.push_back("XDG_CONFIG_HOME=" + home.File("config"));
  env.push_back("XDG_DATA_HOME=" + home.File("data"));
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string a0 = "kovrin";
  char* argv[] = {a0.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, KOVRIN_PROGRAM, nullptr, nullptr, argv, envp.data()), 0);
  // It listens for later starts once it runs: its socket is there.
  auto listening = [&] {
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(home.File("run/kovrin"), error))
      if (e.path().filename().string().rfind("instance-", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(listening, 30));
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
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  aside.reset();
  const std::string docs = home.File("Documents");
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
