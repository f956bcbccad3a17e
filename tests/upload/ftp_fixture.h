// A real FTP server for the upload tests: pyftpdlib on 127.0.0.1, started on
// a free port in a fresh folder and stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace upload_test {

struct FtpServerOptions {
  std::string user = "tester";
  std::string password = "pw-7f3a9c1e";
  std::vector<std::string> lockedFolders;  // below the root; nothing may be written there
  long throttle = 0;                       // bytes per second per upload; 0 = no limit
  bool anonymous = false;
  bool noMlsd = false;
  bool storeWireForm = false;  // ASCII uploads stored as they come, CR LF kept
  int greetSessions = -1;      // sessions greeted; later ones are never answered (-1: all)
};

class FtpServer {
 public:
  FtpServer() = default;
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  // Starts the server and waits until it accepts connections. False (with
  // `error`) when it could not.
  bool Start(const FtpServerOptions& options = {}, std::string* error = nullptr);
  // Stops it (as a crash would: at once); the files stay.
  void Stop();
  bool Running() const { return m_pid > 0; }

  int Port() const { return m_port; }
  const std::string& Root() const { return m_root; }
  const FtpServerOptions& Options() const { return m_options; }

  // A number from the server's statistics ("max_uploads", "logins", ...);
  // -1 when unknown.
  int Stat(const std::string& name) const;

 private:
  FtpServerOptions m_options;
  std::string m_root;
  std::string m_base;  // temporary folder holding root, stats and log
  pid_t m_pid = -1;
  int m_port = 0;
};

// A temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return m_path; }
  // Writes a file below the folder (making folders), returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string m_path;
};

std::string ReadFile(const std::string& path, bool* ok = nullptr);
// Bytes that differ from file to file.
std::string PatternBytes(size_t size, unsigned seed);
// Number of threads of this process.
int ThreadCount();
// The number of threads once it has come down to `expected`, or after two
// seconds. A joined thread's join returns as soon as the thread has let go of
// its memory, a moment before the kernel takes it off the process's task list:
// under load that moment is long enough to count it still.
int ThreadCountSettledTo(int expected);

}  // namespace upload_test
