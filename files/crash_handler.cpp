#include "files/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

#include "files/file_spec.h"
#include "platform/file.h"

#ifndef KOVRIN_VERSION
#define KOVRIN_VERSION "4.0.0"
#endif

int GetFreeResourcePercentages(int& system, int& gdi, int& user) {
  system = gdi = user = 100;
  return user;
}

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Everything the handler needs is prepared when it is installed: the
// handler itself allocates nothing before the copies are saved.
struct CrashState {
  struct sigaction previous[kSignalCount];
  bool installed = false;
  char logPath[4096] = {};
  char listPath[4096] = {};
  char folder[4096] = {};
  char program[4096] = {};
  RecoverySaver saver;
  void* altStack = nullptr;
};

CrashState& State() {
  static CrashState s;
  return s;
}

volatile sig_atomic_t g_inHandler = 0;
// Set in the process that saves the copies (see OnFault).
volatile sig_atomic_t g_inSaver = 0;
volatile sig_atomic_t g_saveSeconds = 30;

// ---- formatting without the C library's allocating functions ----

class Out {
 public:
  explicit Out(int fd) : m_fd(fd) {}
  ~Out() { Flush(); }
  Out& S(const char* s) {
    while (*s) C(*s++);
    return *this;
  }
  Out& C(char c) {
    if (m_n == sizeof m_buf) Flush();
    m_buf[m_n++] = c;
    return *this;
  }
  Out& Hex(uint64_t v, int width) {
    char t[17];
    int n = 0;
    do {
      t[n++] = "0123456789ABCDEF"[v & 15];
      v >>= 4;
    } while (v && n < 16);
    while (n < width && n < 16) t[n++] = '0';
    while (n) C(t[--n]);
    return *this;
  }
  Out& Dec(int64_t v, int width = 0) {
    char t[24];
    int n = 0;
    const bool neg = v < 0;
    uint64_t u = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    do {
      t[n++] = char('0' + u % 10);
      u /= 10;
    } while (u);
    while (n < width) t[n++] = '0';
    if (neg) C('-');
    while (n) C(t[--n]);
    return *this;
  }
  void Flush() {
    if (m_fd >= 0) {
      const char* p = m_buf;
      size_t left = m_n;
      while (left) {
        const ssize_t w = write(m_fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        p += w;
        left -= size_t(w);
      }
    }
    m_n = 0;
  }

 private:
  int m_fd;
  char m_buf[1024];
  size_t m_n = 0;
};

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGTRAP: return "SIGTRAP (breakpoint)";
    case SIGSYS: return "SIGSYS (bad system call)";
    default: return "";
  }
}

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// "%A, %B %d, %Y %H:%M:%S GMT" of the current time, computed by hand
// (the C library's time conversion may take locks).
void WriteTime(Out& o) {
  const int64_t t = int64_t(time(nullptr));
  int64_t days = t / 86400, secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const int weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  // Days to civil date.
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  o.S(kDays[weekday]).S(", ").S(kMonths[m - 1]).C(' ').Dec(d, 2).S(", ").Dec(y).C(' ');
  o.Dec(secs / 3600, 2).C(':').Dec(secs / 60 % 60, 2).C(':').Dec(secs % 60, 2).S(" GMT");
}

// Reads a small file of /proc into the buffer; its length.
size_t ReadProc(const char* path, char* buf, size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t n = 0;
  while (n + 1 < size) {
    const ssize_t r = read(fd, buf + n, size - 1 - n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    n += size_t(r);
  }
  close(fd);
  buf[n] = 0;
  return n;
}

// The number after "key:" in a /proc text (kB), or -1.
int64_t ProcValue(const char* text, const char* key) {
  const size_t kl = strlen(key);
  for (const char* p = text; *p; ++p) {
    if ((p == text || p[-1] == '\n') && strncmp(p, key, kl) == 0 && p[kl] == ':') {
      p += kl + 1;
      while (*p == ' ' || *p == '\t') ++p;
      int64_t v = 0;
      while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
      return v;
    }
  }
  return -1;
}

char g_maps[1 << 20];
size_t g_mapsLength = 0;

// The module (mapped file) that holds the address, and the address's offset
// in that file; false when no file mapping holds it.
bool FindModule(uintptr_t addr, const char*& name, size_t& nameLength, uintptr_t& offset) {
  const char* p = g_maps;
  const char* end = g_maps + g_mapsLength;
  while (p < end) {
    const char* lineEnd = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    if (!lineEnd) lineEnd = end;
    // "start-end perms offset dev inode path"
    uintptr_t lo = 0, hi = 0, off = 0;
    const char* q = p;
    auto hex = [&](uintptr_t& v) {
      v = 0;
      while (q < lineEnd) {
        const char c = *q;
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) break;
        v = v * 16 + uintptr_t(d);
        ++q;
      }
    };
    hex(lo);
    if (q < lineEnd && *q == '-') ++q;
    hex(hi);
    while (q < lineEnd && *q != ' ') ++q;  // perms
    while (q < lineEnd && *q == ' ') ++q;
    while (q < lineEnd && *q != ' ') ++q;
    while (q < lineEnd && *q == ' ') ++q;
    hex(off);
    int fields = 0;
    while (q < lineEnd && fields < 2) {  // dev, inode
      while (q < lineEnd && *q == ' ') ++q;
      while (q < lineEnd && *q != ' ') ++q;
      ++fields;
    }
    while (q < lineEnd && *q == ' ') ++q;
    if (addr >= lo && addr < hi && q < lineEnd && *q == '/') {
      name = q;
      nameLength = size_t(lineEnd - q);
      offset = addr - lo + off;
      return true;
    }
    p = lineEnd + 1;
  }
  return false;
}

void WriteAddress(Out& o, uintptr_t addr) {
  o.Hex(addr, 16);
  const char* name = nullptr;
  size_t len = 0;
  uintptr_t off = 0;
  if (FindModule(addr, name, len, off)) {
    o.S("  ").Hex(off, 8).C(' ');
    for (size_t i = 0; i < len; ++i) o.C(name[i]);
  }
  o.C('\n');
}

void WriteReport(int fd, int sig, siginfo_t* info, void* context) {
  Out o(fd);
  o.S("\n//=====================================================\n");
  o.S("Fault occured in: ").S(State().program).C('\n');
  o.S("Fault occured at: ");
  WriteTime(o);
  o.C('\n');
  o.S("Tessal2 Build: ").S(KOVRIN_VERSION).C('\n');
  struct utsname u {};
  o.S("Operating System: ");
  if (uname(&u) == 0)
    o.S(u.sysname).C(' ').S(u.release).C(' ').S(u.machine);
  else
    o.S("UNKNOWN");
  o.C('\n');
  int system = 0, gdi = 0, user = 0;
  GetFreeResourcePercentages(system, gdi, user);
  o.S("\nFree Windows Resources: Sys=").Dec(system).S("% Gdi=").Dec(gdi).S("% Usr=").Dec(user).S("%\n");
  static char mem[8192];
  if (ReadProc("/proc/meminfo", mem, sizeof mem)) {
    const int64_t total = ProcValue(mem, "MemTotal"), avail = ProcValue(mem, "MemAvailable");
    const int64_t swapTotal = ProcValue(mem, "SwapTotal"), swapFree = ProcValue(mem, "SwapFree");
    if (total > 0 && avail >= 0) {
      o.S("Memory in use: ").Dec((total - avail) * 100 / total).S("% in use\n");
      o.S("Physical Memory: ").Dec(avail >> 10).S(" MB free of ").Dec(total >> 10).S(" MB total\n");
    }
    if (swapTotal >= 0 && swapFree >= 0)
      o.S("Paging File: ").Dec(swapFree >> 10).S(" MB free of ").Dec(swapTotal >> 10).S(" MB total\n");
  }
  static char status[8192];
  if (ReadProc("/proc/self/status", status, sizeof status)) {
    const int64_t size = ProcValue(status, "VmSize"), rss = ProcValue(status, "VmRSS");
    if (size >= 0 && rss >= 0)
      o.S("Virtual Memory: ").Dec(rss >> 10).S(" MB resident of ").Dec(size >> 10).S(" MB in use\n");
  }
  o.S("\nException code: ").Hex(uint32_t(sig), 8).C(' ').S(SignalName(sig)).S(" code ").Dec(info ? info->si_code : 0).C('\n');
  g_mapsLength = ReadProc("/proc/self/maps", g_maps, sizeof g_maps);
  uintptr_t pc = 0;
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc) pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc) pc = uintptr_t(uc->uc_mcontext.pc);
#else
  (void)context;
#endif
  o.S("Fault address:  ").Hex(uintptr_t(info ? info->si_addr : nullptr), 16).C('\n');
  o.S("in module: ");
  WriteAddress(o, pc);
#if defined(__x86_64__)
  if (uc) {
    const greg_t* g = uc->uc_mcontext.gregs;
    struct Reg {
      const char* name;
      int index;
    };
    static const Reg regs[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX},
                               {"RSI", REG_RSI}, {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP},
                               {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
                               {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15},
                               {"RIP", REG_RIP}, {"Flags", REG_EFL}};
    o.S("\nRegisters:\n");
    for (const Reg& r : regs) o.S(r.name).C(':').Hex(uint64_t(g[r.index]), 16).C('\n');
  }
#endif
  o.S("\nCall stack:\nAddress           Offset    Module\n");
#if defined(__GLIBC__)
  void* frames[64];
  const int n = backtrace(frames, 64);
  for (int i = 0; i < n; ++i) WriteAddress(o, uintptr_t(frames[i]));
#endif
  o.S("---End-of-Error-Report---\n");
}

// One line of the recovery list: copy, original and title, separated by
// tabs; '%', tab and line breaks inside a field are escaped as %XX.
void WriteEscaped(Out& o, const std::string& text) {
  for (char c : text) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r')
      o.C('%').Hex(uint8_t(c), 2);
    else
      o.C(c);
  }
}

// Writes the recovery list whole beside itself and renames it over the old
// one. An empty list still tells the next start that this run ended with a
// fault.
void WriteList(const std::vector<RecoveredMovie>* saved) {
  CrashState& s = State();
  char temp[sizeof s.listPath + 8];
  const size_t n = strlen(s.listPath);
  memcpy(temp, s.listPath, n);
  memcpy(temp + n, ".new", 5);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (saved) {
    Out o(fd);
    for (const RecoveredMovie& m : *saved) {
      WriteEscaped(o, m.copyPath.ToUtf8());
      o.C('\t');
      WriteEscaped(o, m.originalPath.ToUtf8());
      o.C('\t');
      WriteEscaped(o, m.title.ToUtf8());
      o.C('\n');
    }
  }
  fsync(fd);
  close(fd);
  rename(temp, s.listPath);
}

// Runs the program's saver and lists what it saved whole.
void SaveCopies() {
  CrashState& s = State();
  std::vector<RecoveredMovie> saved;
  try {
    saved = s.saver(CString::FromUtf8(s.folder));
  } catch (...) {
    return;
  }
  WriteList(&saved);
}

// A copy of the process made with the system call itself: the C library's
// fork would run its fork handlers and take the allocator's locks, which
// the fault may have left held. The copy holds only the faulting thread,
// with every other thread's data frozen as the fault found it.
pid_t ForkBare() {
#if defined(SYS_fork)
  return pid_t(syscall(SYS_fork));
#else
  return pid_t(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
#endif
}

double Now() {
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time a process has used (clock ticks) and its state letter,
// from its stat line; false when it cannot be read. Only system calls and
// plain parsing: this runs inside the fault handler.
bool ReadProcessProgress(pid_t pid, long& ticks, char& state) {
  char digits[16];
  int count = 0;
  for (unsigned v = unsigned(pid); count == 0 || v != 0; v /= 10) digits[count++] = char('0' + v % 10);
  char path[40] = "/proc/";
  size_t at = std::strlen(path);
  while (count > 0) path[at++] = digits[--count];
  std::memcpy(path + at, "/stat", 6);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char line[512];
  const ssize_t n = read(fd, line, sizeof line - 1);
  close(fd);
  if (n <= 0) return false;
  line[n] = '\0';
  // The name in parentheses may hold blanks: the fields count from its end.
  const char* p = std::strrchr(line, ')');
  if (!p) return false;
  p += 2;
  state = *p;
  // After the state: fields 4 to 13, then utime (14) and stime (15).
  int field = 3;
  ticks = 0;
  while (*p && field < 15) {
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
    ++field;
    if (field == 14 || field == 15) {
      long v = 0;
      for (const char* d = p; *d >= '0' && *d <= '9'; ++d) v = v * 10 + (*d - '0');
      ticks += v;
    }
  }
  return field == 15;
}

enum class ESaverEnd { kFinished, kStuck, kOvertime };

// Waits for the saving process until `deadline`; ends it when it outlasts
// it, or earlier when it sleeps without using the processor for a while: a
// lock some other thread held at the moment of the copy, whose holder the
// copy does not have, so it waits forever. The saving itself only computes
// and writes.
ESaverEnd WaitForSaver(pid_t pid, double deadline) {
  constexpr double kStuckAfter = 1.0;
  long lastTicks = -1;
  double sameSince = Now();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return ESaverEnd::kFinished;
    long ticks = 0;
    char state = 0;
    const double now = Now();
    bool stuck = false;
    if (ReadProcessProgress(pid, ticks, state)) {
      if (ticks != lastTicks || state != 'S') {
        lastTicks = ticks;
        sameSince = now;
      } else {
        stuck = now - sameSince > kStuckAfter;
      }
    }
    if (stuck || now > deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return stuck ? ESaverEnd::kStuck : ESaverEnd::kOvertime;
    }
    const timespec pause {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void OnFault(int sig, siginfo_t* info, void* context) {
  CrashState& s = State();
  if (g_inSaver) _exit(127);  // the saving copy faulted: nothing more is listed
  if (g_inHandler) {
    // A fault while handling one: end now, with the system's action.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  g_inHandler = 1;
  const int fd = open(s.logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  WriteReport(fd, sig, info, context);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  // The crash is listed at once; the saver replaces the list with the
  // copies it saved.
  WriteList(nullptr);
  if (s.saver) {
    // The saver runs the program's own code, which is not safe here: it
    // runs in a copy of the process, where a lock the fault left held or
    // another thread can neither hang this process past the limit nor
    // change a movie while it is saved.
    // A copy stuck on a lock that another thread held at that moment is
    // made again a little later: the other threads go on meanwhile and let
    // go of it. A lock this thread held stays held, and the limit ends that.
    const int seconds = g_saveSeconds;
    const double deadline = Now() + seconds;
    pid_t pid = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
      pid = ForkBare();
      if (pid == 0) {
        g_inSaver = 1;
        signal(SIGALRM, SIG_DFL);
        alarm(unsigned(seconds) + 1);
        SaveCopies();
        _exit(0);
      }
      if (pid < 0 || WaitForSaver(pid, deadline) != ESaverEnd::kStuck || Now() > deadline) break;
      const timespec pause {0, 50 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    if (pid < 0) {
      // No process to spare: save here, with the alarm as the bound.
      signal(SIGALRM, SIG_DFL);
      alarm(unsigned(seconds));
      SaveCopies();
      alarm(0);
    }
  }
  // Hand the fault on: to the handler we replaced, or to the system.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& prev = s.previous[i];
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
      sigaction(sig, &prev, nullptr);
      g_inHandler = 0;
      prev.sa_sigaction(sig, info, context);
      return;
    }
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN &&
        prev.sa_handler != nullptr) {
      sigaction(sig, &prev, nullptr);
      g_inHandler = 0;
      prev.sa_handler(sig);
      return;
    }
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void CopyUtf8(char* dst, size_t size, const CString& text) {
  const std::string s = text.ToUtf8();
  const size_t n = s.size() < size - 1 ? s.size() : size - 1;
  memcpy(dst, s.data(), n);
  dst[n] = 0;
}

}  // namespace

CString GetAppProductName() { return CString(u"Kovrin"); }
CString GetAppProductVersion() { return CString::FromUtf8(KOVRIN_VERSION); }

CString CCrashHandler::GetReportFolder() { return CFileSpec(CFileSpec::kDocuments).GetDriveAndPath(); }
CString CCrashHandler::GetLogPath() { return GetReportFolder() + u"error.log"; }

CString CCrashHandler::RecoveryCopyName(int index) {
  if (index <= 0) return CString(u"error.qmv");
  return CString(u"error-") + CString::FromUtf8(std::to_string(index + 1)) + u".qmv";
}

namespace {
CString ListPath() { return CCrashHandler::GetReportFolder() + u"error.recovery"; }
}  // namespace

CCrashHandler::CCrashHandler() {
  CrashState& s = State();
  CopyUtf8(s.folder, sizeof s.folder, GetReportFolder());
  CopyUtf8(s.logPath, sizeof s.logPath, GetLogPath());
  CopyUtf8(s.listPath, sizeof s.listPath, ListPath());
  CopyUtf8(s.program, sizeof s.program, CFileSpec(CFileSpec::kProgramFile).GetFullPath());
#if defined(__GLIBC__)
  // The first backtrace loads the unwinder; it must not happen in the
  // handler.
  void* warm[2];
  backtrace(warm, 2);
#endif
  if (!s.altStack) {
    // The saver serialises whole movies on this stack.
    const size_t size = 1 << 20;
    s.altStack = ::operator new(size);
    stack_t st {};
    st.ss_sp = s.altStack;
    st.ss_size = size;
    sigaltstack(&st, nullptr);
  }
  struct sigaction sa {};
  sa.sa_sigaction = OnFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &s.previous[i]);
  s.installed = true;
}

CCrashHandler::~CCrashHandler() {
  CrashState& s = State();
  if (!s.installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &s.previous[i], nullptr);
  s.installed = false;
}

void CCrashHandler::SetRecoverySaver(RecoverySaver saver) { State().saver = std::move(saver); }

bool CCrashHandler::SaveCopiesForEndFromOutside(const char* reason) {
  CrashState& s = State();
  if (!s.installed || !s.saver) return false;
  const int fd = open(s.logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    {
      Out o(fd);
      o.S("//=====================================================\n");
      o.S(reason).S("\nThe changed movies were saved for the next start.\n");
    }
    fsync(fd);
    close(fd);
  }
  SaveCopies();
  return true;
}

void CCrashHandler::SetSaveTimeLimit(int seconds) { g_saveSeconds = seconds < 1 ? 1 : seconds; }

// ---- the next start ----------------------------------------------------------------------------

namespace {

bool ReadSmallFile(const CString& path, std::string& out, size_t limit) {
  const std::string os = ToOsPath(path);
  const int fd = open(os.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  for (;;) {
    const ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    out.append(buf, size_t(r));
    // Only the end of a long log matters.
    if (out.size() > limit) out.erase(0, out.size() - limit);
  }
  close(fd);
  return true;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && isxdigit(uint8_t(s[i + 1])) && isxdigit(uint8_t(s[i + 2]))) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

CString LastReportOfLog(const std::string& logText) {
  const std::string sep = "//=====================================================\n";
  const size_t at = logText.rfind(sep);
  if (at == std::string::npos) return CString();
  return CString::FromUtf8(logText.substr(at + sep.size()));
}

PendingRecovery ReadPendingRecovery() {
  PendingRecovery out;
  std::string list;
  if (!ReadSmallFile(ListPath(), list, 1 << 20)) return out;
  out.crashed = true;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(pos, end - pos);
    pos = end + 1;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? std::string::npos : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    RecoveredMovie m;
    m.copyPath = CString::FromUtf8(Unescape(line.substr(0, t1)));
    m.originalPath = CString::FromUtf8(Unescape(line.substr(t1 + 1, t2 - t1 - 1)));
    m.title = CString::FromUtf8(Unescape(line.substr(t2 + 1)));
    if (FileExists(m.copyPath)) out.movies.push_back(m);
  }
  out.logPath = CCrashHandler::GetLogPath();
  std::string log;
  if (ReadSmallFile(out.logPath, log, 1 << 16)) out.report = LastReportOfLog(log);
  return out;
}

void ClearPendingRecovery() {
  const std::string os = ToOsPath(ListPath());
  unlink(os.c_str());
}
