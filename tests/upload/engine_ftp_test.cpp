// The engine against a real FTP server on 127.0.0.1.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine_env.h"
#include "upload/engine.h"
#include "upload/ftp_client.h"
#include "upload/log_string.h"
#include "upload/text.h"

using namespace upwinch;
using namespace upload_test;
using Clock = std::chrono::steady_clock;

namespace {

class UploadFtp : public EngineEnv {
 protected:
  void StartServer(FtpServerOptions options = {}) {
    std::string error;
    ASSERT_TRUE(m_server.Start(options, &error)) << error;
  }
  void Configure(CFTPEngine& engine, bool passive = true, int workers = 3, const char16_t* path = u"/www") {
    CFTPSettings s;
    s.Set(u"127.0.0.1", CString(m_server.Options().user), CString(m_server.Options().password), path,
          m_server.Port(), false, passive, workers);
    engine.SetSettings(s);
    engine.SetWorkerTimingsForTesting(50, 50);
  }
  // Waits until the run has closed; false when it did not within `seconds`.
  static bool WaitForRunEnd(CFTPEngine& engine, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (engine.CountActiveWorkers() == 0 && !engine.IsRunActive()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits until the server's count `name` reaches `atLeast`.
  bool WaitForServer(const std::string& name, int atLeast, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (m_server.Stat(name) < atLeast && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_server.Stat(name) >= atLeast;
  }
  // Stops the run: promptly, and with nothing of it left running.
  static void StopPromptly(CFTPEngine& engine, int threadsBefore) {
    auto start = Clock::now();
    EXPECT_TRUE(engine.StopUpload());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.5);
    EXPECT_EQ(engine.CountActiveWorkers(), 0);
    EXPECT_FALSE(engine.IsRunActive());
    EXPECT_EQ(ThreadCountSettledTo(threadsBefore), threadsBefore);
  }
  std::string Remote(const std::string& relative) { return ReadFile(m_server.Root() + "/" + relative); }
  bool RemoteExists(const std::string& relative) {
    return std::filesystem::exists(m_server.Root() + "/" + relative);
  }

  FtpServer m_server;
};

// A small site: files in the top folder and two levels of subfolders, an
// empty file, text with line feeds, names with a blank and non-ASCII letters.
std::vector<std::pair<std::string, std::string>> SiteFiles() {
  return {{"index.html", "<html>\n<body>hello</body>\n</html>\n"},
          {"movie.swf", PatternBytes(70000, 1)},
          {"empty.bin", ""},
          {"img/a.png", PatternBytes(3000, 2)},
          {"img/b c.png", PatternBytes(10, 3)},
          {"img/icons/x.gif", PatternBytes(131072, 4)},
          {"docs/Ünïcode ñame.txt", "line one\nline two\n"},
          {"docs/deep/er/z.dat", PatternBytes(1, 5)}};
}

class UploadFtpModes : public UploadFtp, public ::testing::WithParamInterface<bool> {};

TEST_P(UploadFtpModes, FolderTreeArrivesByteIdentical) {
  StartServer();
  ScratchDir local;
  for (const auto& [name, bytes] : SiteFiles()) local.Write(name, bytes);
  CFTPEngine engine;
  Configure(engine, GetParam());
  engine.AddFiles(CString(local.Path()), CString(), u"*.*", 0, true);
  ASSERT_EQ(engine.GetQueueLength(), int(SiteFiles().size()));
  ASSERT_TRUE(engine.StartUpload());
  EXPECT_GE(engine.CountActiveWorkers(), 1);
  EXPECT_LE(engine.CountActiveWorkers(), 3);
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  for (const auto& [name, bytes] : SiteFiles()) {
    bool ok = false;
    std::string got = ReadFile(m_server.Root() + "/www/" + name, &ok);
    EXPECT_TRUE(ok) << name;
    EXPECT_TRUE(got == bytes) << name << " differs: " << got.size() << " bytes, expected " << bytes.size();
  }
  RunSummary summary = engine.LastRunSummary();
  EXPECT_EQ(summary.sent, int(SiteFiles().size()));
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(engine.GetQueueLength(), 0);  // a closed run empties the queue
  EXPECT_FALSE(engine.IsCancelled());
  EXPECT_LE(m_server.Stat("max_uploads"), 3);
  EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, UploadFtpModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(UploadFtp, WorkersRunAtOnceUpToTheSiteMaximum) {
  FtpServerOptions options;
  options.throttle = 80000;  // each file takes about half a second
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 6; ++i) local.Write("f" + std::to_string(i) + ".bin", PatternBytes(40000, unsigned(i)));
  CFTPEngine engine;
  Configure(engine, true, 3);
  engine.AddFiles(CString(local.Path()), CString(), u"*", 2, false);
  ASSERT_TRUE(engine.StartUpload());
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  // Three at once (the server counts the uploads open together), never more;
  // a wall-clock bound would fail on a loaded machine.
  EXPECT_EQ(m_server.Stat("max_uploads"), 3);
  EXPECT_EQ(engine.LastRunSummary().sent, 6);
}

TEST_F(UploadFtp, UploadOrderIsByNameCodeUnitByCodeUnit) {
  FtpServerOptions options;
  options.throttle = 20000;
  StartServer(options);
  ScratchDir local;
  for (const char* n : {"b.txt", "A.txt", "a.txt"}) local.Write(n, PatternBytes(2000, 9));
  CFTPEngine engine;
  Configure(engine, true, 1);
  engine.AddFiles(CString(local.Path()), CString(), u"*.txt", 2, false);
  ASSERT_TRUE(engine.StartUpload());
  auto rows = engine.RunRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name.ToUtf8(), "A.txt");
  EXPECT_EQ(rows[1].name.ToUtf8(), "a.txt");
  EXPECT_EQ(rows[2].name.ToUtf8(), "b.txt");
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  EXPECT_EQ(engine.LastRunSummary().sent, 3);
}

TEST_F(UploadFtp, WrongPasswordIsReportedAndNothingStarts) {
  StartServer();
  ScratchDir local;
  local.Write("a.txt", "a");
  CFTPEngine engine;
  Configure(engine);
  engine.SetAccount(CString(m_server.Options().user), u"wrong-password");
  engine.AddFiles(CString(local.Path()), CString(), u"*", 0, false);
  EXPECT_FALSE(engine.TestConnection(true, true));
  EXPECT_TRUE(Messages().empty());  // silent
  EXPECT_FALSE(engine.StartUpload());
  EXPECT_TRUE(SawMessageContaining("Could not connect. Please check your connection settings."));
  EXPECT_TRUE(SawMessageContaining("Dorvo FTP - 127.0.0.1"));
  EXPECT_EQ(engine.CountActiveWorkers(), 0);
  EXPECT_EQ(engine.GetQueueLength(), 1);  // kept for another try
  // The interactive test shows the server's words and the general error.
  ClearMessages();
  EXPECT_FALSE(engine.TestConnection(false, true));
  auto m = Messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_NE(m[0].text.find("530"), std::string::npos) << m[0].text;
  EXPECT_EQ(m.back().text, "General FTP connection error.");
}

TEST_F(UploadFtp, RefusedConnectionIsReported) {
  StartServer();
  int port = m_server.Port();
  m_server.Stop();
  CFTPEngine engine;
  Configure(engine);
  engine.SetHost(u"127.0.0.1", port);
  EXPECT_FALSE(engine.TestConnection(true, true));
  ScratchDir local;
  local.Write("a.txt", "a");
  engine.AddFiles(CString(local.Path()), CString(), u"*", 0, false);
  EXPECT_FALSE(engine.StartUpload());
  EXPECT_TRUE(SawMessageContaining("Could not connect"));
}

TEST_F(UploadFtp, UnwritableFolderFailsItsFilesAndSaysSo) {
  FtpServerOptions options;
  options.lockedFolders = {"locked"};
  StartServer(options);
  ScratchDir local;
  local.Write("top.txt", "top");
  local.Write("sub/inner.txt", "inner");
  CFTPEngine engine;
  Configure(engine, true, 2, u"/locked");
  engine.AddFiles(CString(local.Path()), CString(), u"*", 0, true);
  ASSERT_TRUE(engine.StartUpload());
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  RunSummary s = engine.LastRunSummary();
  EXPECT_EQ(s.sent, 0);
  EXPECT_EQ(s.failed, 2);
  EXPECT_FALSE(RemoteExists("locked/top.txt"));
  EXPECT_FALSE(RemoteExists("locked/sub"));
  EXPECT_TRUE(SawMessageContaining("2 of 2 files could not be uploaded"));
  EXPECT_TRUE(SawMessageContaining("privileges"));  // the server's reason
}

TEST_F(UploadFtp, ServerStoppedMidRunEndsTheRunWithFailures) {
  FtpServerOptions options;
  options.throttle = 100000;
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 12; ++i) local.Write("f" + std::to_string(100 + i) + ".bin", PatternBytes(50000, unsigned(i)));
  CFTPEngine engine;
  Configure(engine, true, 3);
  engine.AddFiles(CString(local.Path()), CString(), u"*.bin", 0, false);
  ASSERT_TRUE(engine.StartUpload());
  // Let a few files go, then the server dies.
  WaitForServer("stored", 2, 20);
  m_server.Stop();
  auto stopped = Clock::now();
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - stopped).count(), 10.0);
  RunSummary s = engine.LastRunSummary();
  EXPECT_GE(s.sent, 2);
  EXPECT_GT(s.failed + s.notSent, 0);
  EXPECT_EQ(s.sent + s.failed + s.notSent, 12);
  EXPECT_FALSE(s.stopped);
  // The dispatcher closes the run first and then tells the user, outside
  // its lock: the message may come a moment after the run's end.
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!SawMessageContaining("files could not be uploaded") && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(SawMessageContaining("files could not be uploaded"));
}

TEST_F(UploadFtp, StopUploadEndsARunPromptlyAndLeavesNoThread) {
  FtpServerOptions options;
  options.throttle = 20000;  // the files would take minutes
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 5; ++i) local.Write("big" + std::to_string(i), PatternBytes(2000000, unsigned(i)));
  int threadsBefore = ThreadCount();
  CFTPEngine engine;
  Configure(engine, true, 3);
  engine.AddFiles(CString(local.Path()), CString(), u"*", 2, false);
  ASSERT_TRUE(engine.StartUpload());
  WaitForServer("uploads", 3, 10);
  EXPECT_EQ(engine.CountActiveWorkers(), 3);
  StopPromptly(engine, threadsBefore);
  EXPECT_TRUE(engine.IsCancelled());
  EXPECT_EQ(engine.GetQueueLength(), 0);
  RunSummary summary = engine.LastRunSummary();
  EXPECT_TRUE(summary.stopped);
  // A stop is the user's choice: no failure box for it.
  EXPECT_FALSE(SawMessageContaining("could not be uploaded"));
  // The three files cut off mid-transfer lie part-written on the server:
  // the run's report names them, so that the user sends them again. The two
  // that never started are only not sent.
  EXPECT_EQ(summary.notCompleted, 3);
  EXPECT_EQ(summary.notSent, 2);
  EXPECT_EQ(summary.sent + summary.failed, 0);
  const std::string report = FailureSummaryText(summary).ToUtf8();
  EXPECT_NE(report.find("3 files were not completed"), std::string::npos) << report;
  for (const auto& name : summary.notCompletedFiles) {
    EXPECT_NE(report.find(name.ToUtf8()), std::string::npos) << report;
    EXPECT_TRUE(RemoteExists("www/" + name.ToUtf8())) << name.ToUtf8();
  }
}

TEST_F(UploadFtp, StopReachesWorkersWaitingOnAServerThatNeverAnswers) {
  FtpServerOptions options;
  options.greetSessions = 1;  // the start's test only; the workers wait for a greeting
  StartServer(options);
  ScratchDir local;
  for (int i = 0; i < 3; ++i) local.Write("f" + std::to_string(i), "x");
  int threadsBefore = ThreadCount();
  CFTPEngine engine;
  Configure(engine, true, 3);
  engine.AddFiles(CString(local.Path()), CString(), u"*", 2, false);
  ASSERT_TRUE(engine.StartUpload());
  ASSERT_TRUE(WaitForServer("unanswered", 3, 10));
  StopPromptly(engine, threadsBefore);
  RunSummary summary = engine.LastRunSummary();
  EXPECT_EQ(summary.notSent, 3);
  EXPECT_EQ(summary.notCompleted, 0);  // nothing reached the server
}

// A server that accepts the connection and never says a word holds the
// caller no longer than the control time-out.
TEST_F(UploadFtp, ServerThatNeverAnswersFailsWithinTheControlTimeOut) {
  FtpServerOptions options;
  options.greetSessions = 0;
  StartServer(options);
  ScratchDir local;
  local.Write("a.txt", "a");
  CFTPEngine engine;
  Configure(engine);
  engine.AddFiles(CString(local.Path()), CString(), u"*", 0, false);
  const double bound = kControlTimeoutMs / 1000.0 + 3.0;  // wide: a loaded machine
  auto start = Clock::now();
  EXPECT_FALSE(engine.TestConnection(true, true));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), bound);
  start = Clock::now();
  EXPECT_FALSE(engine.StartUpload());
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), bound);
  EXPECT_TRUE(SawMessageContaining("Could not connect"));
  EXPECT_EQ(m_server.Stat("unanswered"), 2);
}

// Text files go in ASCII mode with each line end as one CR LF on the wire,
// whether the file has LF or CR LF. A server that stores the wire form keeps
// exactly that; one that converts stores its own line ends (LF here).
// Binary files sent on the same connection right after arrive untouched.
std::string WireForm(const std::string& text) {
  std::string lf, wire;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  for (char c : lf) {
    if (c == '\n') wire += '\r';
    wire += c;
  }
  return wire;
}

std::string CrLfToLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

class UploadFtpLineEnds : public UploadFtp, public ::testing::WithParamInterface<bool> {};

TEST_P(UploadFtpLineEnds, TextFilesNeverGainACarriageReturn) {
  const bool storesWire = GetParam();
  FtpServerOptions options;
  options.storeWireForm = storesWire;
  StartServer(options);
  // Long enough that line ends fall on every side of the reads' chunk edges.
  std::string longCrLf;
  for (int i = 0; longCrLf.size() < 700000; ++i) longCrLf += std::string(size_t(i % 97), 'x') + "\r\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a_lf.txt", "one\ntwo\n\nthree"},
      {"b_crlf.txt", "one\r\ntwo\r\n\r\nthree\r\n"},
      {"c_binary.bin", "x\r\ny\nz\r\r\n" + PatternBytes(5000, 7)},
      {"d_mixed.html", "a\r\nb\nc\rd\n"},
      {"e_long.xml", longCrLf},
      {"f_binary.bin", "\r\n\n\r"}};
  ScratchDir local;
  for (const auto& [name, bytes] : files) local.Write(name, bytes);
  CFTPEngine engine;
  Configure(engine, true, 1);  // one connection: the types alternate on it
  engine.AddFiles(CString(local.Path()), CString(), u"*", 0, false);
  ASSERT_TRUE(engine.StartUpload());
  ASSERT_TRUE(WaitForRunEnd(engine, 30));
  EXPECT_EQ(engine.LastRunSummary().sent, int(files.size()));
  for (const auto& [name, bytes] : files) {
    const std::string got = Remote("www/" + name);
    const bool binary = name.find(".bin") != std::string::npos;
    const std::string wire = binary ? bytes : WireForm(bytes);
    const std::string expected = storesWire || binary ? wire : CrLfToLf(wire);
    EXPECT_TRUE(got == expected) << name << ": " << got.size() << " bytes, expected " << expected.size();
    if (!binary && bytes.find("\r\r\n") == std::string::npos) {
      EXPECT_EQ(got.find("\r\r\n"), std::string::npos) << name;
    }
  }
  if (storesWire) {
    EXPECT_EQ(Remote("www/b_crlf.txt"), files[1].second);  // unchanged
  }
}

INSTANTIATE_TEST_SUITE_P(StoringAndConverting, UploadFtpLineEnds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ServerStoresWireForm" : "ServerConverts"; });

TEST_F(UploadFtp, FilesQueuedDuringARunWaitForTheNextOne) {
  FtpServerOptions options;
  options.throttle = 100000;
  StartServer(options);
  ScratchDir local;
  local.Write("first.bin", PatternBytes(40000, 1));
  local.Write("second.bin", PatternBytes(40000, 2));
  local.Write("late.bin", PatternBytes(1000, 3));
  CFTPEngine engine;
  Configure(engine, true, 1);
  engine.AddFiles(CString(local.Path()), CString(), u"*.bin", 0, false);
  engine.RemoveAt(2);  // "late.bin" comes later
  ASSERT_EQ(engine.GetQueueLength(), 2);
  ASSERT_TRUE(engine.StartUpload());
  EXPECT_TRUE(engine.AddFile(CString(local.Path()), CString(), u"late.bin", 0));
  EXPECT_FALSE(engine.RemoveAt(0));  // the running upload's records stay put
  // Reading 0 means the run has wholly closed: queueing again is safe.
  while (engine.CountActiveWorkers() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(engine.IsRunActive());
  EXPECT_EQ(engine.LastRunSummary().sent, 2);
  auto q = engine.GetQueue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].name.ToUtf8(), "late.bin");
  ASSERT_TRUE(engine.StartUpload());
  ASSERT_TRUE(WaitForRunEnd(engine, 10));
  EXPECT_TRUE(RemoteExists("www/late.bin"));
  EXPECT_EQ(engine.GetQueueLength(), 0);
}

TEST_F(UploadFtp, AnonymousLoginSendsTheUserNameAsPassword) {
  FtpServerOptions options;
  options.anonymous = true;
  StartServer(options);
  CFTPEngine engine;
  Configure(engine);
  CFTPSettings s = engine.GetSettings();
  s.m_anonymous = true;
  s.m_user = u"guest@example.org";
  s.m_password = u"never-sent";
  engine.SetSettings(s);
  EXPECT_TRUE(engine.TestConnection(true, true));
}

TEST_F(UploadFtp, InteractiveConnectionListsCreatesAndDeletes) {
  FtpServerOptions options;
  options.noMlsd = true;  // the plain listing is read too
  StartServer(options);
  std::filesystem::create_directories(m_server.Root() + "/www/sub");
  {
    std::ofstream(m_server.Root() + "/www/page.html") << "x";
  }
  CFTPEngine engine;
  Configure(engine);
  ASSERT_TRUE(engine.TestConnection(true, false));
  FtpClient* c = engine.GetConnection();
  ASSERT_NE(c, nullptr);
  std::vector<RemoteEntry> entries;
  ASSERT_TRUE(c->List(u"/www", entries).ok());
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(c->Command(u"MKD", u"/www/new folder").ok());
  EXPECT_TRUE(RemoteExists("www/new folder"));
  ASSERT_TRUE(c->Command(u"RMD", u"/www/new folder").ok());
  EXPECT_FALSE(RemoteExists("www/new folder"));
  ASSERT_TRUE(c->Command(u"DELE", u"/www/page.html").ok());
  EXPECT_FALSE(RemoteExists("www/page.html"));
  FtpResult missing = c->ChangeDirectory(u"/nope", false);
  EXPECT_EQ(missing.failure, FtpFailure::Folder);
  EXPECT_TRUE(c->ChangeDirectory(u"/www/sub", false).ok());
  FtpResult bad = c->Command(u"DELE", u"/x\r\nRMD /www");
  EXPECT_EQ(bad.failure, FtpFailure::Invalid);
  EXPECT_TRUE(RemoteExists("www/sub"));
  engine.Disconnect();
  EXPECT_EQ(engine.GetConnection(), nullptr);
}

TEST_F(UploadFtp, LogHasDatedLinesAndNeverThePassword) {
  StartServer();
  m_registry->SetDword(u"Settings", u"Debug", 10);
  const std::string password = "pw-in-log-check-" + std::to_string(::getpid());
  ScratchDir local;
  local.Write("a.txt", "a");
  int refusedPort = 0;
  {
    FtpServer other;
    ASSERT_TRUE(other.Start());
    refusedPort = other.Port();
  }
  // The log file lives beside the program and keeps the lines of earlier
  // runs, which may name the same port: only this run's lines are counted.
  const size_t logBefore = ReadFile(CLogString::LogFilePath()).size();
  {
    CFTPEngine engine;
    EXPECT_EQ(engine.Log().GetThreshold(), 10);
    Configure(engine);
    engine.SetAccount(CString(m_server.Options().user), CString(password));
    engine.TestConnection(true, true);  // wrong password, logged
    engine.SetAccount(CString(m_server.Options().user), CString(m_server.Options().password));
    engine.SetHost(u"127.0.0.1", refusedPort);
    engine.TestConnection(true, true);  // refused, logged
  }
  std::string log = ReadFile(CLogString::LogFilePath());
  EXPECT_EQ(log.find(password), std::string::npos);
  std::string marker = "port " + std::to_string(refusedPort);
  int lines = 0;
  size_t pos = 0;
  std::string line;
  std::istringstream in(log.substr(std::min(logBefore, log.size())));
  while (std::getline(in, line)) {
    if (line.find(marker) == std::string::npos) continue;
    ++lines;
    // "2024-05-01 09:03:07<TAB>Connect Err [...] when connecting to [127.0.0.1]"
    ASSERT_GE(line.size(), 20u);
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[13], ':');
    EXPECT_EQ(line[19], '\t');
    EXPECT_EQ(line.substr(20, 13), "Connect Err [");
    EXPECT_NE(line.find("when connecting to [127.0.0.1]"), std::string::npos);
  }
  (void)pos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
