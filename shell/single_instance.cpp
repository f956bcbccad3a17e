/*
 * Lets a later start pass a file path to a running copy over a local stream socket. HandOver is
 * the sending end: it connects, checks the peer, writes a length and the path, and waits for a
 * one-byte answer. Listen binds the socket and starts a thread in Serve, which takes connections
 * one at a time and calls the callback there, not on the caller's thread. The destructor wakes
 * that thread through a pipe, joins it and removes the socket file. An empty socket path makes
 * both HandOver and Listen fail.
 */
#include "shell/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A handed-over path is at most this long (longer ones are refused).
constexpr uint32_t kMaxPath = 4096;
// The limit holds for each wait, not for a whole transfer: WriteAll and ReadAll start it anew
// before every chunk.
constexpr int kTimeoutMs = 3000;

// The folder exists (made when missing), is a real folder of this user and
// nobody else may enter it.
bool PrivateFolder(const std::string& folder) {
  // A folder that exists already is accepted here and judged by the checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that a zero from the memset stays behind it as
  // terminator.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

bool WaitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, kTimeoutMs) == 1 && (p.revents & events);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    if (!WaitFor(fd, POLLOUT)) return false;
    // MSG_NOSIGNAL turns a peer that has closed into an error return; otherwise SIGPIPE could end
    // the program.
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size) {
    if (!WaitFor(fd, POLLIN)) return false;
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool SameUser(int fd) {
  // The kernel supplies these credentials, so the peer cannot choose the user id it is known by.
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(std::string socketPath)
    : m_path(socketPath.empty() ? DefaultSocketPath() : std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
  if (m_thread.joinable()) {
    const char stop = 0;
    if (::write(m_wake[1], &stop, 1) < 0) {
    }
    // The thread uses the pipe and the listening socket, so it has to end before they are closed.
    // The join also waits for a callback that is still running.
    m_thread.join();
  }
  for (int fd : {m_wake[0], m_wake[1]})
    if (fd >= 0) ::close(fd);
  // Only a copy that really listens removes the socket file; one that merely handed over leaves it
  // to its owner.
  if (m_listen >= 0) {
    ::close(m_listen);
    ::unlink(m_path.c_str());
  }
}

std::string SingleInstance::DefaultSocketPath() {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    folder = std::string(runtime) + "/kovrin";
  else
    folder = "/tmp/kovrin-" + std::to_string(::getuid());
  // When the runtime folder is set but fails the check, the folder in /tmp is not tried instead.
  return PrivateFolder(folder) ? folder + "/" + InstanceName() : std::string();
}

std::string SingleInstance::InstanceName() {
  // A copy serves the display it shows its window on and the home its
  // settings come from: a start on another screen, or as another home,
  // is a copy of its own. The names are hashed (FNV-1a) to keep the
  // socket's path short.
  uint64_t hash = 14695981039346656037ull;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "HOME"}) {
    const char* value = std::getenv(name);
    // An unset variable hashes like an empty one; the name and the line end keep neighbouring
    // values apart.
    const std::string part = std::string(name) + "=" + (value ? value : "") + '\n';
    for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "instance-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

bool SingleInstance::HandOver(const std::string& path) {
  sockaddr_un addr;
  if (path.empty() || !FillAddress(m_path, addr) || path.size() > kMaxPath) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SameUser(fd);
  // The length goes in the machine's own byte order, as both ends run on the same machine. A path
  // of 8 bytes travels as 4 + 8 bytes, without a terminator.
  const uint32_t size = uint32_t(path.size());
  ok = ok && WriteAll(fd, &size, sizeof size) && WriteAll(fd, path.data(), path.size());
  char answer = 0;
  ok = ok && ReadAll(fd, &answer, 1) && answer == 1;
  ::close(fd);
  return ok;
}

bool SingleInstance::Listen(std::function<void(const std::string&)> received) {
  sockaddr_un addr;
  if (m_listen >= 0 || !FillAddress(m_path, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // A socket left by a copy that ended without tidying up: nobody
    // answers on it, so it is replaced.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (alive || errno != ECONNREFUSED || ::unlink(m_path.c_str()) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return false;
    }
  }
  if (::listen(fd, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
    ::close(fd);
    ::unlink(m_path.c_str());
    return false;
  }
  // Serve reads these members, so they are set before the thread starts.
  m_listen = fd;
  m_received = std::move(received);
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void SingleInstance::Serve() {
  for (;;) {
    pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop byte is looked at before a waiting connection, so shutting down takes precedence.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    uint32_t size = 0;
    std::string path;
    // The length is checked before the string is resized to it, which bounds the memory a peer can
    // ask for.
    bool ok = SameUser(fd) && ReadAll(fd, &size, sizeof size) && size <= kMaxPath;
    if (ok) {
      path.resize(size);
      ok = ReadAll(fd, path.data(), size) && path.find('\0') == std::string::npos;
    }
    if (ok) {
      // The answer goes out before the callback runs: it tells the sender that the path arrived,
      // not that the file was opened.
      const char answer = 1;
      WriteAll(fd, &answer, 1);
    }
    ::close(fd);
    if (ok && m_received) m_received(path);
  }
}
