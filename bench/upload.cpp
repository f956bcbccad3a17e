// Upload throughput of libupwinch.so over loopback, next to the curl
// command-line tool on the same machine and the same server: 500 small
// files in a folder tree, and one 256 MB file. The library is loaded by
// name from beside the kovrin program and driven through its exports only.
// Goal: the small files in no more time than curl takes.
//
// Needs python3 with pyftpdlib (the benchmark starts and stops the server)
// and, for the comparison, the curl program. The *_Vsftpd benchmarks do the
// same against vsftpd, a server in C whose replies cost far less than
// pyftpdlib's; they need /usr/sbin/vsftpd and root (the server takes its
// anonymous account's identity), and skip otherwise. Curl puts the small
// files into one folder, Upwinch keeps their ten folders.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "upload/upwinch.h"

// POSIX leaves this declaration to the program; the spawn calls below pass it on, so servers and
// curl get this process's environment, PATH included.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSmallFiles = 500;
constexpr size_t kSmallSize = 4096;
// A whole number of the 1 MiB chunks that Init writes, so the file comes out at exactly 268435456
// bytes and Upwinch256MB can test the size for equality.
constexpr size_t kLargeSize = size_t(256) << 20;

// Binding to port 0 lets the system pick a free port, which the script reports in a PORT line. The
// flush matters: stdout is a pipe here, Python would hold the line in its buffer, and StartServer
// would wait for it in vain.
const char* kServerScript = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer
auth = DummyAuthorizer()
auth.add_user("bench", "bench-pw", sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = auth
FTPHandler.dtp_handler.ac_in_buffer_size = 262144
server = ThreadedFTPServer(("127.0.0.1", 0), FTPHandler)
sys.stdout.write("PORT %d\n" % server.socket.getsockname()[1])
sys.stdout.flush()
server.serve_forever()
)PY";

// Widens byte by byte, which is right only for ASCII. The temporary folder, the remote folders and
// the accounts are all ASCII; other text would need a real UTF-8 conversion.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

enum class Server { kPyftpdlib, kVsftpd };

// vsftpd's settings: anonymous uploads into a folder of the root, replies
// and passive connections on loopback only.
const char* kVsftpdConfig = R"CONF(listen=YES
listen_address=127.0.0.1
background=NO
anonymous_enable=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
no_anon_password=YES
anon_umask=022
seccomp_sandbox=NO
pasv_enable=YES
xferlog_enable=NO
dirmessage_enable=NO
pam_service_name=ftp
)CONF";

// A port nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// True once something accepts connections on the port (within 10 s).
bool Listening(int port) {
  for (int i = 0; i < 200; ++i) {
    // Each try takes a new socket, since the state of one whose connect failed is unspecified. Up
    // to 200 tries with sleeps of 50 ms make the 10 s.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// One server with its test files and the loaded library. F keeps each fixture as a static, so the
// destructor runs at program exit. An empty error means that the fixture is ready; each benchmark
// tests that first.
struct Fixture {
  explicit Fixture(Server s) : kind(s) {}
  Server kind;
  std::string base, root, small, large;
  // The server's account and the folder under its root that takes uploads.
  std::string user = "bench", password = "bench-pw", remoteBase;
  // Is -1 until a server is spawned. The destructor signals only a positive value, as kill with -1
  // would reach every process the user may signal.
  pid_t server = -1;
  int port = 0;
  void* lib = nullptr;
  FTP_StringIntFn SetHost = nullptr;
  FTP_StringStringFn SetAccount = nullptr;
  FTP_StringFn SetUploadFolder = nullptr;
  FTP_IntFn SetPASV = nullptr;
  FTP_AddFilesFn AddSubDirFiles = nullptr;
  FTP_VoidFn Clear = nullptr;
  FTP_VoidFn Start = nullptr;
  FTP_VoidFn Still = nullptr;
  std::string error;

  bool Init() {
    char pattern[] = "/tmp/upwinch-bench-XXXXXX";
    if (!mkdtemp(pattern)) return Fail("mkdtemp");
    base = pattern;
    root = base + "/root";
    small = base + "/small";
    large = base + "/large";
    fs::create_directories(root);
    for (int i = 0; i < kSmallFiles; ++i) {
      // File 237 becomes d7/f237.bin. The number keeps the names unique over all ten folders,
      // which the curl runs need, as they put every file into one folder.
      fs::path p = fs::path(small) / ("d" + std::to_string(i % 10)) / ("f" + std::to_string(i) + ".bin");
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << std::string(kSmallSize, char('a' + i % 26));
    }
    fs::create_directories(large);
    {
      std::ofstream out(large + "/big.bin", std::ios::binary);
      std::string chunk(1 << 20, '\0');
      // Fixed arithmetic gives the same bytes on every run: for i = 1 the shifted product is
      // 324027, and the cast keeps its low eight bits, 187.
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 2654435761u >> 13);
      for (size_t n = 0; n < kLargeSize; n += chunk.size()) out.write(chunk.data(), std::streamsize(chunk.size()));
    }
    // The library keeps its settings and log out of the user's way.
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    // The server comes first because LoadLibrary hands its port to SetHost.
    return (kind == Server::kVsftpd ? StartVsftpd() : StartServer()) && LoadLibrary();
  }

  bool StartVsftpd() {
    const char* program = "/usr/sbin/vsftpd";
    if (access(program, X_OK) != 0) return Fail("vsftpd is not installed: skipped");
    const passwd* ftp = getpwnam("ftp");
    if (geteuid() != 0 || !ftp) return Fail("vsftpd needs root and its ftp account: skipped");
    // The anonymous root may not be writable by the account; a folder in it is.
    remoteBase = "/up";
    fs::create_directories(root + remoteBase);
    // This replaces the whole mode, here with 0555, once the upload folder exists; only that
    // folder is then given to the ftp account.
    fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (chown((root + remoteBase).c_str(), ftp->pw_uid, ftp->pw_gid) != 0) return Fail("chown");
    user = "anonymous";
    password = "bench@";
    port = FreePort();
    fs::create_directories(base + "/empty");
    const std::string config = base + "/vsftpd.conf";
    std::ofstream(config) << kVsftpdConfig << "listen_port=" << port << "\nanon_root=" << root
                          << "\nsecure_chroot_dir=" << base << "/empty\n";
    std::vector<std::string> args = {program, config};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn;
    // the list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself. With background=NO vsftpd stays in the spawned
    // process, so the pid kept here is the one the destructor has to stop.
    const int rc = posix_spawn(&server, program, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return Fail("cannot start vsftpd");
    if (!Listening(port)) return Fail("vsftpd did not start");
    return true;
  }

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  bool StartServer() {
    std::string script = base + "/server.py";
    std::ofstream(script) << kServerScript;
    std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args = {python, script, root};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return Fail("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    int rc = posix_spawnp(&server, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end: only then does read return 0 if the script dies early,
    // for example when pyftpdlib is missing. Otherwise the loop would sit out the 20 s of poll.
    close(out[1]);
    if (rc != 0) return Fail("cannot start the FTP server");
    std::string line;
    char buf[64];
    pollfd p{out[0], POLLIN, 0};
    // One read may bring only part of the line, such as "PORT 40" and then "123", so the pieces
    // are gathered until a newline, the end of the pipe or 20 s without data.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
      ssize_t n = read(out[0], buf, sizeof(buf));
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
    close(out[0]);
    // rfind from position 0 is a test for a prefix; atoi then starts after its five characters, so
    // "PORT 40123" gives 40123.
    if (line.rfind("PORT ", 0) != 0) return Fail("the FTP server did not start (is pyftpdlib installed?)");
    port = std::atoi(line.c_str() + 5);
    return true;
  }

  bool LoadLibrary() {
    // Beside the kovrin program: the build folder above bench/.
    fs::path self = fs::read_symlink("/proc/self/exe");
    // Two parent_path calls drop the program's name and its folder, so build/bench/x leads to
    // build/libupwinch.so. This path is tried only when the loader's own search for the bare name
    // fails.
    std::string path = (self.parent_path().parent_path() / "libupwinch.so").string();
    lib = dlopen("libupwinch.so", RTLD_NOW);
    if (!lib) lib = dlopen(path.c_str(), RTLD_NOW);
    if (!lib) return Fail(dlerror());
    SetHost = reinterpret_cast<FTP_StringIntFn>(dlsym(lib, "FTP_SetHost"));
    SetAccount = reinterpret_cast<FTP_StringStringFn>(dlsym(lib, "FTP_SetAccount"));
    SetUploadFolder = reinterpret_cast<FTP_StringFn>(dlsym(lib, "FTP_SetUploadFolder"));
    SetPASV = reinterpret_cast<FTP_IntFn>(dlsym(lib, "FTP_SetPASV"));
    AddSubDirFiles = reinterpret_cast<FTP_AddFilesFn>(dlsym(lib, "FTP_AddSubDirFilesToUpload"));
    Clear = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_ClearFilesToUpload"));
    Start = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_StartUpload"));
    Still = reinterpret_cast<FTP_VoidFn>(dlsym(lib, "FTP_StillUploading"));
    if (!SetHost || !SetAccount || !SetUploadFolder || !SetPASV || !AddSubDirFiles || !Clear || !Start || !Still)
      return Fail("missing export");
    SetHost(u"127.0.0.1", port);
    SetAccount(U16(user).c_str(), U16(password).c_str());
    SetPASV(1);
    return true;
  }

  // Works after a partly failed Init too, since the fields tell which steps were reached. waitpid
  // also makes sure that the server has ended before its folder tree is removed.
  ~Fixture() {
    if (lib) dlclose(lib);
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    std::error_code ec;
    if (!base.empty()) fs::remove_all(base, ec);
  }
};

// Each kind of server is set up on first request, so a filtered run starts only the servers it
// needs. The static ok makes Init run once; a failure is not retried but stays in error.
Fixture& F(Server kind = Server::kPyftpdlib) {
  if (kind == Server::kVsftpd) {
    static Fixture f(Server::kVsftpd);
    static bool ok = f.Init();
    (void)ok;
    return f;
  }
  static Fixture f(Server::kPyftpdlib);
  static bool ok = f.Init();
  (void)ok;
  return f;
}

// Clears the list left by the previous iteration, names the target and the files, starts the
// upload and waits for its end. With vsftpd the target "/upwinch-small" becomes
// "/up/upwinch-small".
bool RunUpwinch(Fixture& f, const std::string& folder, const std::string& remote) {
  f.Clear();
  f.SetUploadFolder(U16(f.remoteBase + remote).c_str());
  if (f.AddSubDirFiles(U16(folder).c_str(), u"", u"*", 2) != 0) return false;
  // The upload may still be running when Start returns, so its end is found by polling; the short
  // sleep keeps small what the waiting adds to the measured time.
  if (f.Start() != 0) return false;
  while (f.Still() > 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  return true;
}

bool RunCurl(Fixture& f, const std::vector<std::string>& files, const std::string& remote) {
  // One curl process, one connection, the files one after another, as
  // `curl -T "{a,b,...}" ftp://host/dir/` does.
  std::string list = "{";
  for (size_t i = 0; i < files.size(); ++i) list += (i ? "," : "") + files[i];
  list += "}";
  // The slash at the end of the URL makes curl append each local file name. -s hides the progress
  // meter while -S keeps the error messages, which go to this program's stderr.
  std::vector<std::string> args = {"curl", "-s", "-S", "--ftp-create-dirs", "-u", f.user + ":" + f.password, "-T", list,
                                   "ftp://127.0.0.1:" + std::to_string(f.port) + f.remoteBase + remote + "/"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit status means something only after a normal exit, so a curl killed by a signal counts
  // as failed. Starting the curl process is part of the time measured.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> SmallFileList(const Fixture& f) {
  std::vector<std::string> files;
  for (auto& e : fs::recursive_directory_iterator(f.small))
    if (e.is_regular_file()) files.push_back(e.path().string());
  return files;
}

void Report(benchmark::State& state, int files, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["files_per_second"] =
      benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Upwinch500SmallFiles(benchmark::State& state, Server server) {
  Fixture& f = F(server);
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  // SkipWithError does not leave the loop by itself, so the loop has to return with it.
  for (auto _ : state)
    if (!RunUpwinch(f, f.small, "/upwinch-small")) return state.SkipWithError("upload failed");
  Report(state, kSmallFiles, kSmallFiles * kSmallSize);
}

void Upwinch256MB(benchmark::State& state, Server server) {
  Fixture& f = F(server);
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  for (auto _ : state)
    if (!RunUpwinch(f, f.large, "/upwinch-large")) return state.SkipWithError("upload failed");
  // Read straight from the server's folder on disk, after the timed loop. A file cut short turns
  // into an error instead of a good-looking rate.
  if (fs::file_size(f.root + f.remoteBase + "/upwinch-large/big.bin") != kLargeSize) state.SkipWithError("size differs");
  Report(state, 1, kLargeSize);
}

void CurlCli500SmallFiles(benchmark::State& state, Server server) {
  Fixture& f = F(server);
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  auto files = SmallFileList(f);
  for (auto _ : state)
    if (!RunCurl(f, files, "/curl-small")) return state.SkipWithError("curl failed (is it installed?)");
  Report(state, kSmallFiles, kSmallFiles * kSmallSize);
}

void CurlCli256MB(benchmark::State& state, Server server) {
  Fixture& f = F(server);
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  for (auto _ : state)
    if (!RunCurl(f, {f.large + "/big.bin"}, "/curl-large")) return state.SkipWithError("curl failed");
  Report(state, 1, kLargeSize);
}

void BM_Upwinch_500SmallFiles(benchmark::State& state) { Upwinch500SmallFiles(state, Server::kPyftpdlib); }
void BM_CurlCli_500SmallFiles(benchmark::State& state) { CurlCli500SmallFiles(state, Server::kPyftpdlib); }
void BM_Upwinch_256MB(benchmark::State& state) { Upwinch256MB(state, Server::kPyftpdlib); }
void BM_CurlCli_256MB(benchmark::State& state) { CurlCli256MB(state, Server::kPyftpdlib); }
void BM_Upwinch_500SmallFiles_Vsftpd(benchmark::State& state) { Upwinch500SmallFiles(state, Server::kVsftpd); }
void BM_CurlCli_500SmallFiles_Vsftpd(benchmark::State& state) { CurlCli500SmallFiles(state, Server::kVsftpd); }
void BM_Upwinch_256MB_Vsftpd(benchmark::State& state) { Upwinch256MB(state, Server::kVsftpd); }
void BM_CurlCli_256MB_Vsftpd(benchmark::State& state) { CurlCli256MB(state, Server::kVsftpd); }

// Real time is needed because this process's CPU time would leave out the work of curl and the
// servers. The fixed count of three keeps the library from choosing its own number of iterations.
BENCHMARK(BM_Upwinch_500SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlCli_500SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Upwinch_256MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlCli_256MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The vsftpd runs must stay after the four above: both fixtures load the same library, and the
// Init of this one points its host and account at vsftpd from then on.
BENCHMARK(BM_Upwinch_500SmallFiles_Vsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlCli_500SmallFiles_Vsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Upwinch_256MB_Vsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlCli_256MB_Vsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
