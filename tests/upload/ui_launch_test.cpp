// FTP_LaunchConnectionDialog through libupwinch.so, loaded by name: in a
// host that runs the toolkit itself, and in a plain program where the
// library has to set the toolkit up for the call.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/image.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ftp_fixture.h"
#include "platform/profile.h"
#include "ui_env.h"
#include "upload/registry.h"
#include "upload/upwinch.h"

extern char** environ;

using namespace upload_test;
namespace fs = std::filesystem;

namespace {

void* LoadLibrary() {
  void* h = dlopen("libupwinch.so", RTLD_NOW | RTLD_LOCAL);
  if (!h) h = dlopen(UPWINCH_LIBRARY_DIR "/libupwinch.so", RTLD_NOW | RTLD_LOCAL);
  return h;
}

// Ends the library's modal dialogs from inside the event loop: the offer
// with "do not show again" ticked, then the main dialog with Close.
struct DialogCloser {
  std::atomic<int> offersSeen{0};
  std::atomic<int> mainSeen{0};
  std::atomic<bool> done{false};

  std::unique_ptr<wxTimer> timer;  // made and dropped on the toolkit's thread

  void Step() {
    if (done) return;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (!d || !d->IsModal()) continue;
      if (d->GetTitle() == "Sign up for Nimbrel!") {
        ++offersSeen;
        if (auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(1036))) box->SetValue(true);
        d->EndModal(wxID_CANCEL);
        break;
      }
      if (d->GetTitle().StartsWith("Dorvo FTP")) {
        ++mainSeen;
        wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
        close.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(close);
        done = true;
        return;
      }
    }
    // Not found yet: look again a little later (a timer, so that the loop
    // gets on with its work in between).
    if (!timer) {
      timer = std::make_unique<wxTimer>();
      timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    }
    timer->StartOnce(20);
  }
};

class UploadLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  ScratchDir m_config;
};

TEST_F(UploadLaunch, InAHostThatRunsTheToolkit) {
  ASSERT_TRUE(EnsureTestToolkit());
  // The offer's picture beside the program.
  std::string picture = fs::read_symlink("/proc/self/exe").parent_path().string() + "/nb.bsz";
  wxImage image(32, 24);
  image.SetRGB(wxRect(0, 0, 32, 24), 10, 120, 200);
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_BMP));

  void* lib = LoadLibrary();
  ASSERT_NE(lib, nullptr) << dlerror();
  auto launch = reinterpret_cast<FTP_IntIntFn>(dlsym(lib, "FTP_LaunchConnectionDialog"));
  ASSERT_NE(launch, nullptr);

  DialogCloser closer;
  wxTheApp->CallAfter([&] { closer.Step(); });
  int result = launch(0, 4711);
  closer.timer.reset();
  EXPECT_EQ(result & 0xFF, 0);  // no run was stopped
  EXPECT_EQ(closer.offersSeen.load(), 1);
  EXPECT_EQ(closer.mainSeen.load(), 1);

  // The offer said "do not show again": the next call goes straight on.
  DialogCloser second;
  wxTheApp->CallAfter([&] { second.Step(); });
  launch(0, 4711);
  second.timer.reset();
  EXPECT_EQ(second.offersSeen.load(), 0);
  EXPECT_EQ(second.mainSeen.load(), 1);
  dlclose(lib);
  fs::remove(picture);

  auto store = ProfileStore::OpenFile(UserSettingsPath(upwinch::kLibraryRegistryKey));
  DWORD hidden = 0;
  ASSERT_TRUE(store->GetDword(u"Settings", u"HideNimbrelDlg", hidden));
  EXPECT_EQ(hidden, 1u);
}

TEST_F(UploadLaunch, UnloadingWithAProgressWindowOpenLeavesNothingBehind) {
  ASSERT_TRUE(EnsureTestToolkit());
  FtpServer server;
  FtpServerOptions options;
  options.throttle = 20000;
  std::string error;
  ASSERT_TRUE(server.Start(options, &error)) << error;
  ScratchDir local;
  local.Write("slow.bin", PatternBytes(400000, 5));
  void* lib = LoadLibrary();
  ASSERT_NE(lib, nullptr);
  auto setHost = reinterpret_cast<FTP_StringIntFn>(dlsym(lib, "FTP_SetHost"));
  auto setAccount = reinterpret_cast<FTP_StringStringFn>(dlsym(lib, "FTP_SetAccount"));
  auto add = reinterpret_cast<FTP_AddFilesFn>(dlsym(lib, "FTP_AddFileToUpload"));
  auto start = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_StartUpload"));
  auto still = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_StillUploading"));
  auto stop = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_StopUpload"));
  setHost(u"127.0.0.1", server.Port());
  std::u16string user(server.Options().user.begin(), server.Options().user.end());
  std::u16string password(server.Options().password.begin(), server.Options().password.end());
  setAccount(user.c_str(), password.c_str());
  std::u16string folder(local.Path().begin(), local.Path().end());
  ASSERT_EQ(add(folder.c_str(), u"", u"slow.bin", 2), 0);
  ASSERT_EQ(start(), 0);
  // The host's loop shows the progress window.
  ASSERT_TRUE(PumpUntil([] { return FindTopLevel("Uploading to 127.0.0.1") != nullptr; }, 5));
  Pump(0.3);
  EXPECT_GT(still(), 0);
  EXPECT_EQ(stop(), 0);
  dlclose(lib);
  // Whatever the library had queued or shown is gone with it.
  Pump(0.3);
  EXPECT_EQ(FindTopLevel("Uploading to"), nullptr);
}

// The body runs in a fresh process of this program, where nothing has set
// up the toolkit.
TEST_F(UploadLaunch, InAPlainHost) {
  if (!std::getenv("UPWINCH_PLAIN_HOST_CHILD")) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=UploadLaunch.InAPlainHost";
    char* argv[] = {self.data(), filter.data(), nullptr};
    ::setenv("UPWINCH_PLAIN_HOST_CHILD", "1", 1);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
    ::unsetenv("UPWINCH_PLAIN_HOST_CHILD");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return;
  }
  ASSERT_EQ(wxTheApp, nullptr);
  void* lib = LoadLibrary();
  ASSERT_NE(lib, nullptr) << dlerror();
  auto launch = reinterpret_cast<FTP_IntIntFn>(dlsym(lib, "FTP_LaunchConnectionDialog"));
  ASSERT_NE(launch, nullptr);
  int threadsBefore = ThreadCount();
  DialogCloser closer;
  // The library makes the application object during the call; from then on
  // the closer can be queued into its loop.
  std::atomic<bool> stop{false};
  std::thread driver([&] {
    while (!stop && !wxTheApp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!stop) wxTheApp->CallAfter([&] { closer.Step(); });
  });
  int result = launch(0, 0);
  closer.timer.reset();
  stop = true;
  driver.join();
  EXPECT_EQ(result & 0xFF, 0);
  EXPECT_EQ(closer.offersSeen.load(), 0);  // product 0: never the offer
  EXPECT_EQ(closer.mainSeen.load(), 1);
  dlclose(lib);
  EXPECT_EQ(wxTheApp, nullptr);  // the library put the toolkit away again
  (void)threadsBefore;
}

}  // namespace
