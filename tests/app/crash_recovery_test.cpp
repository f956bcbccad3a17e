// The program faults with a changed movie open: the next start offers the
// recovery copy it left, and the copy opens as the movie it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>

#include "app_env.h"
#include "dialogs/crash_dialog.h"
#include "document/dorvo_doc.h"
#include "files/crash_handler.h"
#include "files/file_spec.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "shell/dorvo_app.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/artifacts.h"

extern char** environ;

namespace app_test {
namespace {

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The movie's content as it would be saved.
std::vector<unsigned char> ContentBytes(CDorvoDoc* doc) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    doc->SerializeContent(ar, true);
    ar.Close();
  }
  const BYTE* data = file.GetData();
  return std::vector<unsigned char>(data, data + file.GetLength());
}

#ifdef KOVRIN_PROGRAM
TEST(CrashRecovery, TheNextStartOffersTheChangedMovieAProgramFaultLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  kovrin::test::TempDir home;
  for (const char* d : {"Documents", "run", "config", "data"}) std::filesystem::create_directories(home.File(d));
  const std::string image = kovrin::test::DataPath("images/red_blue_8x8.jpg");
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
  // The program imports the image into a new movie: a movie with unsaved
  // changes.
  std::string a0 = "kovrin", a1 = image;
  char* argv[] = {a0.data(), a1.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, KOVRIN_PROGRAM, nullptr, nullptr, argv, envp.data()), 0);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(home.File("run/kovrin/instance")); }, 30));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ::kill(pid, SIGSEGV);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string docs = home.File("Documents");
  ASSERT_TRUE(std::filesystem::exists(docs + "/error.log"));
  kovrin::test::WriteArtifact(".log", kovrin::test::ReadFileText(docs + "/error.log"));

  // The next start, in this test's own application.
  ASSERT_NE(App(), nullptr);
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
  EXPECT_TRUE(recovered->GetPathName().IsEmpty()) << "an imported image's movie is a new movie";
  EXPECT_TRUE(ReadPendingRecovery().IsEmpty()) << "offered once";

  // Equal to the movie the program had: the same image imported here.
  CDorvoDoc same;
  CString error;
  ASSERT_TRUE(same.OpenForeignFile(CString::FromUtf8(image), &error)) << error.ToUtf8();
  EXPECT_EQ(ContentBytes(recovered), ContentBytes(&same));
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}
#endif

}  // namespace
}  // namespace app_test
