/*
 * Runs a Python FTP server as a child process and supplies the tests with scratch folders, file
 * contents and thread counts. Start makes a temporary folder, turns the options into arguments,
 * spawns the script and waits on a pipe for its "PORT n" line. Stop kills the child but leaves the
 * folder, so a later Start serves the same files; the destructor then removes them. Stat looks
 * numbers up in the statistics file whose path the script was given.
 */
#include "ftp_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace upload_test {

namespace fs = std::filesystem;

namespace {

// The interpreter that has pyftpdlib: Debian's own first.
std::string Python() {
  for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return "python3";
}

std::string MakeTemp(const char* stem) {
  // mkdtemp overwrites the X's in place, so it needs a writable buffer; an empty result means
  // failure.
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

FtpServer::~FtpServer() {
  Stop();
  if (!m_base.empty()) {
    // The error_code form does not throw on a failed removal, which in a destructor would end the
    // program.
    std::error_code ec;
    fs::remove_all(m_base, ec);
  }
}

bool FtpServer::Start(const FtpServerOptions& options, std::string* error) {
  m_options = options;
  // Made once for the object's life. m_pid holds one process, so stop a running server before
  // starting again.
  if (m_base.empty()) {
    m_base = MakeTemp("upwinch-ftp");
    if (m_base.empty()) {
      if (error) *error = "mkdtemp failed";
      return false;
    }
    m_root = m_base + "/root";
    fs::create_directories(m_root);
  }
  std::vector<std::string> args = {Python(), UPWINCH_FTP_SERVER_SCRIPT, "--root", m_root, "--user", options.user,
                                   "--password", options.password, "--stats", m_base + "/stats.json"};
  for (const auto& f : options.lockedFolders) {
    args.push_back("--locked");
    args.push_back(f);
  }
  if (options.throttle > 0) {
    args.push_back("--throttle");
    args.push_back(std::to_string(options.throttle));
  }
  if (options.anonymous) args.push_back("--anonymous");
  if (options.noMlsd) args.push_back("--no-mlsd");
  if (options.storeWireForm) args.push_back("--store-wire");
  // 0 is a real value here, unlike for throttle: no session is greeted.
  if (options.greetSessions >= 0) {
    args.push_back("--greet");
    args.push_back(std::to_string(options.greetSessions));
  }
  // These pointers lead into the strings of args, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec leaves the child just its copy on descriptor 1. With the parent's write end
  // closed too, read reports end of file if the child dies.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string log = m_base + "/server.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, hence strerror(rc).
  int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    if (error) *error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  m_pid = pid;
  // Wait for "PORT n".
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The line may arrive in pieces; the 200 ms poll lets the deadline be checked while nothing
  // comes.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      char buf[128];
      ssize_t n = ::read(out[0], buf, sizeof(buf));
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
  }
  ::close(out[0]);
  if (line.rfind("PORT ", 0) != 0) {
    Stop();
    if (error) {
      std::ifstream in(log);
      std::stringstream ss;
      ss << in.rdbuf();
      *error = "FTP server did not start: " + ss.str();
    }
    return false;
  }
  m_port = std::atoi(line.c_str() + 5);
  return m_port > 0;
}

// SIGKILL cannot be caught, waitpid collects the dead child, and the -1 makes a second call
// harmless.
void FtpServer::Stop() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGKILL);
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
}

int FtpServer::Stat(const std::string& name) const {
  std::string text = ReadFile(m_base + "/stats.json");
  // A plain text search, so the space after the colon must match: "logins": 3 gives 3.
  std::string key = "\"" + name + "\": ";
  size_t pos = text.find(key);
  if (pos == std::string::npos) return -1;
  return std::atoi(text.c_str() + pos + key.size());
}

ScratchDir::ScratchDir() : m_path(MakeTemp("upwinch-local")) {}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

std::string ScratchDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path p = fs::path(m_path) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return p.string();
}

std::string ReadFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = bool(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string PatternBytes(size_t size, unsigned seed) {
  std::string s(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so a higher byte is taken. Equal size and
    // seed give equal bytes.
    s[i] = char(x >> 16);
  }
  return s;
}

int ThreadCount() {
  int n = 0;
  for (auto& e : fs::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

int ThreadCountSettledTo(int expected) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int n = ThreadCount();
  // A count already at or below expected returns at once.
  while (n > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    n = ThreadCount();
  }
  return n;
}

}  // namespace upload_test
