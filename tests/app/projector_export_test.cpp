// File > Export Projector... writes the movie's projector: the stand-alone
// player's program with the movie after it. Run, the projector shows the
// movie in a window of its own at the movie's size, prints the movie's
// trace lines and quits when the movie asks; the bare player refuses a
// file that holds no movie.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/uiaction.h>

#include <chrono>
#include <string>
#include <vector>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/images/picture_preview.h"
#include "shell/dorvo_frame.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/x_titles.h"

extern char** environ;

namespace app_test {
namespace {

// A program started with its standard output read through a pipe.
struct Started {
  pid_t pid = 0;
  int out = -1;
  std::string text;
  int status = -1;

  Started(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out = fds[0];
  }
  ~Started() {
    if (pid > 0 && status < 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // Reads what the program wrote so far (the test's windows go on
  // painting); false once it ended.
  bool Read() {
    pollfd p{out, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
      char buf[4096];
      const ssize_t n = ::read(out, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, size_t(n));
    }
    if (status < 0) {
      int s = 0;
      if (::waitpid(pid, &s, WNOHANG) == pid) status = s;
    }
    return status < 0;
  }
  bool Ended(double seconds) {
    PumpUntil([&] { return !Read(); }, seconds);
    Read();
    return status >= 0;
  }
};

// The screen's picture of a rectangle, written to the artifacts.
wxImage GrabScreen(const test_support::XTopWindow& w, const std::string& suffix) {
  wxBitmap bmp(w.width, w.height, 24);
  {
    wxScreenDC from;
    wxMemoryDC to(bmp);
    to.Blit(0, 0, w.width, w.height, &from, w.x, w.y);
  }
  wxImage image = bmp.ConvertToImage();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryOutputStream out;
  if (image.SaveFile(out, wxBITMAP_TYPE_PNG)) {
    std::string bytes(size_t(out.GetSize()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    kovrin::test::WriteArtifact(".png", bytes, std::string(info->test_suite_name()) + "." + info->name() + "-" + suffix);
  }
  return image;
}

TEST(ExportProjector, TheProjectorPlaysTheMovieInItsOwnWindow) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  const CString player = StandalonePlayerPath();
  ASSERT_FALSE(player.IsEmpty()) << "the stand-alone player is built beside the program";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddRectangleShape(CRect(0, 0, 4000, 3000)), nullptr);
  scene->SetScriptText(CString(u"onSelfEvent (load) {\n  n = 0;\n}\nonSelfEvent (enterFrame) {\n  n++;\n  trace(\"frame \" + "
                               u"n);\n  if (n == 36) {\n    fscommand(\"quit\");\n  }\n}\n"),
                       false);
  CDocObj* movie = ActiveMovie()->GetDocObj();
  // The export keeps trace actions only where the export settings say so.
  movie->SetIncludeTracing(1);
  const CSize stage = movie->GetStageSize();
  kovrin::test::TempDir dir;
  const std::string exe = dir.File("projected-movie.exe");

  // From the File menu, by its keys; the file dialog answers.
  ScopedServices<ScriptedServices> services;
  services->fileAnswers.push_back({CString::FromUtf8(exe)});
  wxUIActionSimulator sim;
  frame->Raise();
  Pump(0.2);
  sim.Char('f', wxMOD_ALT);
  Pump(0.4);
  sim.Char('e');
  ASSERT_TRUE(PumpUntil([&] { return ::access(exe.c_str(), X_OK) == 0; }, 20))
      << (services->messages.empty() ? std::string("nothing written") : services->messages[0].text.ToUtf8());
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_TRUE(services->fileRequests[0].save);
  EXPECT_EQ(services->fileRequests[0].fileName.Right(4), CString(u".exe"));
  EXPECT_TRUE(services->messages.empty());

  // The projector runs by itself: its window at the movie's size, named
  // after its file, the movie playing in it.
  Started projector(exe, {});
  ASSERT_GT(projector.pid, 0);
  test_support::XTopWindow window;
  const bool shown = PumpUntil(
      [&] {
        projector.Read();
        for (const test_support::XTopWindow& w : test_support::ListTopLevelWindows())
          if (w.title == "projected-movie" && w.width > 0) {
            window = w;
            return projector.text.find("frame 3\n") != std::string::npos;
          }
        return false;
      },
      30);
  ASSERT_TRUE(shown) << projector.text;
  EXPECT_EQ(window.width, stage.cx);
  EXPECT_EQ(window.height, stage.cy);
  const wxImage picture = GrabScreen(window, "projector");
  if (picture.IsOk() && window.width > 210 && window.height > 160) {
    // The rectangle where the movie has it.
    const auto at = [&](int x, int y) {
      return (int(picture.GetRed(x, y)) << 16) | (int(picture.GetGreen(x, y)) << 8) | picture.GetBlue(x, y);
    };
    EXPECT_NE(at(100, 75), at(window.width - 3, window.height - 3));
    EXPECT_EQ(at(window.width - 3, window.height - 3), 0xFFFFFF) << "the movie's white background";
  }
  // The movie's fscommand("quit") ends it.
  ASSERT_TRUE(projector.Ended(30)) << projector.text;
  EXPECT_TRUE(WIFEXITED(projector.status) && WEXITSTATUS(projector.status) == 0) << projector.status;
  EXPECT_NE(projector.text.find("frame 1\nframe 2\n"), std::string::npos) << projector.text;
  EXPECT_NE(projector.text.find("frame 36\n"), std::string::npos) << projector.text;

  // The preview window of the file dialogs shows the projector's movie
  // (read from the program as the projector reads it).
  {
    auto* preview = new CPicture(frame, wxID_ANY, false);
    preview->SetSize(stage.cx + 200, stage.cy + 200);
    ASSERT_TRUE(preview->ShowFile(CString::FromUtf8(exe)));
    EXPECT_TRUE(PumpUntil([&] { return preview->GetState() == CPicture::kShown; }, 10)) << int(preview->GetState());
    preview->Destroy();
  }

  // The bare player given a file without a movie says so and ends.
  const std::string none = dir.File("notes.txt");
  kovrin::test::WriteFileText(none, "no movie here");
  Started bare(player.ToUtf8(), {none});
  ASSERT_TRUE(bare.Ended(20));
  EXPECT_TRUE(WIFEXITED(bare.status) && WEXITSTATUS(bare.status) == 1) << bare.status;
  CloseEveryMovieUnasked();
}

}  // namespace
}  // namespace app_test
