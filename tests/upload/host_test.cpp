// A plain host program: loads libupwinch.so by its name, looks the fourteen
// exports up by their plain names and drives uploads through them only,
// against a real FTP server on 127.0.0.1.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ftp_fixture.h"
#include "upload/upwinch.h"

using namespace upload_test;
using Clock = std::chrono::steady_clock;

namespace {

// Holds the library handle and the looked-up exports, named without their FTP_ prefix. The
// pointers may be called only between a successful Load and the next Unload: Unload resets the
// handle but leaves them as they were, pointing into code that may no longer be mapped.
struct Upwinch {
  void* handle = nullptr;
  FTP_AddFilesFn AddFileToUpload = nullptr;
  FTP_AddFilesFn AddSubDirFilesToUpload = nullptr;
  // The type names describe the parameters, not the result: a FTP_VoidFn takes nothing and still
  // returns an int, which the tests read as a status or, from StillUploading, as a count.
  FTP_VoidFn ClearFilesToUpload = nullptr;
  FTP_BufferFn GetUploadURL = nullptr;
  FTP_IntIntFn LaunchConnectionDialog = nullptr;
  FTP_StringStringFn SetAccount = nullptr;
  FTP_IntFn SetAnonymous = nullptr;
  FTP_StringIntFn SetHost = nullptr;
  FTP_IntFn SetPASV = nullptr;
  FTP_StringFn SetUploadFolder = nullptr;
  FTP_VoidFn StartUpload = nullptr;
  FTP_VoidFn StillUploading = nullptr;
  FTP_VoidFn StopUpload = nullptr;
  FTP_VoidFn TestConnection = nullptr;

  template <typename T>
  bool Bind(T& fn, const char* name) {
    fn = reinterpret_cast<T>(dlsym(handle, name));
    return fn != nullptr;
  }
  // Returns an empty string on success and otherwise the reason. RTLD_NOW resolves functions at
  // load time, so an unresolved one fails here and not in the middle of an upload; RTLD_LOCAL
  // keeps the library's names out of global lookup.
  std::string Load() {
    handle = dlopen("libupwinch.so", RTLD_NOW | RTLD_LOCAL);
#ifdef UPWINCH_LIBRARY_DIR
    // Under AddressSanitizer dlopen runs from the sanitizer's runtime, which
    // does not see this program's search path: name the folder then.
    if (!handle) handle = dlopen(UPWINCH_LIBRARY_DIR "/libupwinch.so", RTLD_NOW | RTLD_LOCAL);
#endif
    if (!handle) return dlerror();
    bool ok = Bind(AddFileToUpload, "FTP_AddFileToUpload") &&
              Bind(AddSubDirFilesToUpload, "FTP_AddSubDirFilesToUpload") &&
              Bind(ClearFilesToUpload, "FTP_ClearFilesToUpload") && Bind(GetUploadURL, "FTP_GetUploadURL") &&
              Bind(LaunchConnectionDialog, "FTP_LaunchConnectionDialog") && Bind(SetAccount, "FTP_SetAccount") &&
              Bind(SetAnonymous, "FTP_SetAnonymous") && Bind(SetHost, "FTP_SetHost") &&
              Bind(SetPASV, "FTP_SetPASV") && Bind(SetUploadFolder, "FTP_SetUploadFolder") &&
              Bind(StartUpload, "FTP_StartUpload") && Bind(StillUploading, "FTP_StillUploading") &&
              Bind(StopUpload, "FTP_StopUpload") && Bind(TestConnection, "FTP_TestConnection");
    return ok ? std::string() : std::string("missing export");
  }
  // Clearing the handle makes a second call do nothing, which lets a test unload early and
  // TearDown unload again.
  void Unload() {
    if (handle) dlclose(handle);
    handle = nullptr;
  }
};

// Converts well-formed UTF-8 to the UTF-16 the exports take. The lead byte gives the length and
// the first bits, each further byte adds six: ü is C3 BC, so 0x03 shifted by 6 with 0x3C added
// makes 0xFC. A sequence cut off at the end of the string is not read past its end.
std::u16string U16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + size_t(k) < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + size_t(k)] & 0x3F);
    i += size_t(len);
    // Values from 0x10000 up need two units: U+1F600 leaves 0xF600, whose upper bits give D83D and
    // lower ten bits DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

class UpwinchHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // A session of its own: its settings in a scratch folder, and no
    // desktop secret store to write into.
    ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    // Counted before the library is loaded, so that threads it starts, at load time or later, show
    // up as a difference.
    m_threadsBefore = ThreadCount();
    std::string error = m_api.Load();
    ASSERT_TRUE(error.empty()) << error;
  }
  void TearDown() override { m_api.Unload(); }

  void StartServer(FtpServerOptions options = {}) {
    std::string error;
    ASSERT_TRUE(m_server.Start(options, &error)) << error;
  }
  // Needs a started server, since port and account are read from it. A second call to change the
  // folder also puts back the right password.
  void SetSite(bool passive, const std::string& folder = "/site") {
    m_api.SetHost(u"127.0.0.1", m_server.Port());
    m_api.SetAccount(U16(m_server.Options().user).c_str(), U16(m_server.Options().password).c_str());
    m_api.SetAnonymous(0);
    m_api.SetPASV(passive ? 1 : 0);
    m_api.SetUploadFolder(U16(folder).c_str());
  }
  // Polls every 10 ms and returns as soon as the count is 0; false means the time ran out with the
  // run still active. With no run started it returns true at once, so callers check StartUpload
  // first.
  bool WaitUntilDone(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (m_api.StillUploading() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  ScratchDir m_config;
  Upwinch m_api;
  FtpServer m_server;
  int m_threadsBefore = 0;
};

// Covers nested folders, a name with a space and a non-ASCII letter, and a file with no bytes and
// no extension. It is built once to write and once to compare, so it must give the same content
// each time.
std::vector<std::pair<std::string, std::string>> Tree() {
  return {{"index.html", "<html>\n</html>\n"},
          {"movie.swf", PatternBytes(200000, 11)},
          {"a/one.png", PatternBytes(150000, 12)},
          {"a/b/two.jpg", PatternBytes(150000, 13)},
          {"a/b/c/three.txt", "three\n"},
          {"x y/ü.bin", PatternBytes(100000, 14)},
          {"empty", ""}};
}

TEST_F(UpwinchHost, ExportsOnlyTheFourteenPlainNames) {
  // Mangled C++ names must not be found, so the library's own classes stay hidden from hosts.
  // dlsym on a handle also searches the libraries it depends on.
  EXPECT_EQ(dlsym(m_api.handle, "_ZN7upwinch10CFTPEngineC1Ev"), nullptr);
  EXPECT_EQ(dlsym(m_api.handle, "_ZN7CString8FromUtf8ESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
  EXPECT_EQ(m_api.StillUploading(), 0);
}

class UpwinchHostModes : public UpwinchHost, public ::testing::WithParamInterface<bool> {};

TEST_P(UpwinchHostModes, QueuedTreeArrivesAndStillUploadingFallsToZero) {
  FtpServerOptions options;
  options.throttle = 400000;  // long enough for the workers to overlap
  StartServer(options);
  ScratchDir local;
  for (const auto& [name, bytes] : Tree()) local.Write(name, bytes);
  SetSite(GetParam());
  EXPECT_EQ(m_api.TestConnection(), 0);
  // The pattern *.* also has to match the file named empty, which has no dot: the loop below
  // expects it on the server like the rest.
  EXPECT_EQ(m_api.AddSubDirFilesToUpload(U16(local.Path()).c_str(), u"", u"*.*", 0), 0);
  ASSERT_EQ(m_api.StartUpload(), 0);
  EXPECT_GT(m_api.StillUploading(), 0);
  ASSERT_TRUE(WaitUntilDone(60));
  for (const auto& [name, bytes] : Tree()) {
    bool ok = false;
    std::string got = ReadFile(m_server.Root() + "/site/" + name, &ok);
    EXPECT_TRUE(ok) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the name only and not up to 200000
    // bytes of content.
    EXPECT_TRUE(got == bytes) << name;
  }
  EXPECT_EQ(m_server.Stat("max_uploads"), 3);  // the default number of workers, at once
  EXPECT_EQ(m_api.LaunchConnectionDialog == nullptr, false);
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, UpwinchHostModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(UpwinchHost, FailuresGiveResultsAndMessages) {
  FtpServerOptions options;
  options.lockedFolders = {"ro"};
  StartServer(options);
  ScratchDir local;
  local.Write("f.txt", "f");

  // Wrong password.
  SetSite(true);
  m_api.SetAccount(U16(m_server.Options().user).c_str(), u"not-the-password");
  EXPECT_EQ(m_api.TestConnection(), -1);
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"f.txt", 0), 0);
  ::testing::internal::CaptureStderr();
  // A failed login is reported by StartUpload itself, before any run begins, and the queue is
  // kept: f.txt is still there for the run further down.
  EXPECT_EQ(m_api.StartUpload(), -1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Could not connect. Please check your connection settings."), std::string::npos) << err;
  EXPECT_EQ(err.find("not-the-password"), std::string::npos);

  // A missing file named exactly.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"missing.txt", 0), -1);
  ::testing::internal::GetCapturedStderr();

  // An unwritable folder: the run starts, and its end says what failed.
  SetSite(true, "/ro/sub");
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(m_api.StartUpload(), 0);
  ASSERT_TRUE(WaitUntilDone(30));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the closing message
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("1 of 1 files could not be uploaded"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(m_server.Root() + "/ro/sub"));

  // A refused connection.
  int port = m_server.Port();
  // The port was read before the stop, so the calls below go to a place where nothing listens any
  // more.
  m_server.Stop();
  m_api.SetHost(u"127.0.0.1", port);
  EXPECT_EQ(m_api.TestConnection(), -1);
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"f.txt", 0), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(m_api.StartUpload(), -1);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Could not connect"), std::string::npos) << err;
  EXPECT_EQ(m_api.ClearFilesToUpload(), 0);
}

// A server that accepts and never answers: the host's thread gets its
// answer within the control time-out (3 s) and a margin for a loaded machine.
TEST_F(UpwinchHost, TestConnectionToAServerThatNeverAnswersReturnsInTime) {
  FtpServerOptions options;
  options.greetSessions = 0;
  StartServer(options);
  SetSite(true);
  auto start = Clock::now();
  EXPECT_EQ(m_api.TestConnection(), -1);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0 + 3.0);
  EXPECT_EQ(m_server.Stat("unanswered"), 1);
}

TEST_F(UpwinchHost, ServerStoppedMidRunEndsTheRun) {
  FtpServerOptions options;
  options.throttle = 100000;
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 9; ++i) local.Write("part" + std::to_string(i), PatternBytes(40000, unsigned(i)));
  SetSite(true);
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"part*", 2), 0);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(m_api.StartUpload(), 0);
  auto deadline = Clock::now() + std::chrono::seconds(20);
  // Waits for the first finished file, so that the server goes away in the middle of the run. How
  // many of the nine parts are stored by then varies, so the check below looks for the message
  // without its numbers.
  while (m_server.Stat("stored") < 1 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int storedAtStop = m_server.Stat("stored");
  m_server.Stop();
  auto stopped = Clock::now();
  EXPECT_TRUE(WaitUntilDone(20));
  double secs = std::chrono::duration<double>(Clock::now() - stopped).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("files could not be uploaded"), std::string::npos) << err << " stored=" << storedAtStop << " after " << secs;
}

TEST_F(UpwinchHost, StopUploadIsPromptAndUnloadLeavesNoThread) {
  FtpServerOptions options;
  options.throttle = 10000;
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 4; ++i) local.Write("slow" + std::to_string(i), PatternBytes(1000000, unsigned(i)));
  SetSite(false);
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"*", 2), 0);
  ASSERT_EQ(m_api.StartUpload(), 0);
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (m_server.Stat("uploads") < 3 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Four files are queued but three workers run, so the count is of uploads in progress and not of
  // files waiting.
  EXPECT_EQ(m_api.StillUploading(), 3);
  auto start = Clock::now();
  // StopUpload comes back only when the workers have ended, hence a count of 0 straight after it,
  // and cutting the transfers short must take less than 1.5 s.
  EXPECT_EQ(m_api.StopUpload(), 0);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.5);
  EXPECT_EQ(m_api.StillUploading(), 0);
  EXPECT_EQ(m_api.ClearFilesToUpload(), 0);
  m_api.Unload();
  // The baseline is from before the load, so a single worker left behind would make the count
  // differ.
  EXPECT_EQ(ThreadCountSettledTo(m_threadsBefore), m_threadsBefore);
}

TEST_F(UpwinchHost, UnloadDuringARunStopsIt) {
  FtpServerOptions options;
  options.throttle = 10000;
  StartServer(options);
  ScratchDir local;
  local.Write("slow.bin", PatternBytes(500000, 3));
  SetSite(true);
  EXPECT_EQ(m_api.AddFileToUpload(U16(local.Path()).c_str(), u"", u"slow.bin", 2), 0);
  ASSERT_EQ(m_api.StartUpload(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto start = Clock::now();
  // No StopUpload first: closing the library has to end its worker by itself, as a thread left
  // running would go on in code that is no longer mapped.
  m_api.Unload();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.5);
  EXPECT_EQ(ThreadCountSettledTo(m_threadsBefore), m_threadsBefore);
}

TEST_F(UpwinchHost, DialogWithoutADisplaySaysSoAndReturns) {
  // Copied into a string before the variable is removed, because the pointer from getenv need not
  // stay valid after unsetenv.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(m_api.LaunchConnectionDialog(0, 0) & 0xFF, 0);
  std::string err = ::testing::internal::GetCapturedStderr();
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_NE(err.find("The upload dialog cannot be shown"), std::string::npos) << err;
}

TEST_F(UpwinchHost, UploadUrlAndFlags) {
  char16_t buf[256];
  m_api.SetHost(u"ftp://example.com", 21);
  m_api.SetAccount(u"web", u"pw");
  m_api.SetUploadFolder(u"/");
  ASSERT_EQ(m_api.GetUploadURL(buf), 0);
  // The ftp scheme turns into http, the account name follows the host, and a folder of / adds no
  // second slash.
  EXPECT_EQ(std::u16string(buf), u"http://example.com/web/");
  m_api.SetUploadFolder(u"public_html");
  m_api.GetUploadURL(buf);
  // The folder is joined on as given, with no slash between web and public_html; only the closing
  // slash is added.
  EXPECT_EQ(std::u16string(buf), u"http://example.com/webpublic_html/");
  m_api.SetUploadFolder(u"");
  m_api.SetHost(u"host", 21);
  m_api.GetUploadURL(buf);
  EXPECT_EQ(std::u16string(buf), u"http://host/web/");
  EXPECT_EQ(m_api.GetUploadURL(nullptr), -1);
  // Null strings count as empty, and the flags look at the low byte only.
  EXPECT_EQ(m_api.SetAccount(nullptr, nullptr), 0);
  EXPECT_EQ(m_api.SetAnonymous(256), 0);
  // 256 and 0x100 are the same number with a low byte of 0, so by that rule both flags are off,
  // though the whole int is not 0.
  EXPECT_EQ(m_api.SetPASV(0x100), 0);
  EXPECT_EQ(m_api.AddFileToUpload(nullptr, nullptr, nullptr, 0), -1);
  m_api.SetHost(u"127.0.0.1", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(m_api.StartUpload(), -1);  // nothing queued, nobody there
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
