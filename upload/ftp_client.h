// One FTP connection over libcurl: a multi handle with one easy handle, so
// that a connection stays open between operations and a stop from another
// thread (Wake) ends a wait at once. The engine keeps one for interactive
// work; every upload worker owns its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace upwinch {

struct FtpSite {
  CString host;
  int port = 21;
  CString user;
  CString password;
  bool passive = true;
};

enum class FtpFailure { None, Invalid, Connect, Login, Folder, Transfer, Local, Command, Aborted, Other };

struct FtpResult {
  FtpFailure failure = FtpFailure::None;
  int curlCode = 0;
  long reply = 0;   // last reply code of the server, 0 when none
  CString message;  // what went wrong, for the user and the log
  // An upload that failed or was stopped after the server was asked to
  // store the file: the server may now hold a part of it.
  bool storeStarted = false;
  bool ok() const { return failure == FtpFailure::None; }
};

// One item of a remote folder listing.
struct RemoteEntry {
  CString name;
  DWORD attributes = 0;          // 0x10 folder, 0x80 normal file
  unsigned long long size = 0;
  std::int64_t modified = 0;     // seconds since 1970 (UTC); 0 when unknown
};

// Parsers of listing replies (bounded; lines that do not parse are skipped).
std::vector<RemoteEntry> ParseMlsdListing(const std::string& text);
std::vector<RemoteEntry> ParseListListing(const std::string& text);

// Splits a remote folder into its names: "\www//img/" gives www, img.
std::vector<CString> RemoteFolderParts(const CString& folder);

// Time-outs of a connection. Every wait for the server's reply on the
// control connection is bounded by kControlTimeoutMs, and so is the whole
// log-in (connecting, the greeting and the log-in replies): libcurl counts
// them as one connect phase, and a host's thread that tests a site must not
// wait longer than one reply's time-out. A data connection that moves no
// byte for kDataStallTimeoutMs is given up: sending a file is not a reply,
// and a slow link may pause for seconds without being lost.
constexpr int kControlTimeoutMs = 3000;
constexpr int kConnectTimeoutMs = kControlTimeoutMs;
constexpr int kDataStallTimeoutMs = 30000;

// Text sent in ASCII mode: every line end goes as one CR LF, whether the
// file has LF or CR LF; a CR is never doubled and every other byte goes as
// it is. Holds the CR at the end of one chunk for the next.
class AsciiLineEnds {
 public:
  // Appends the wire form of `n` bytes at `in` to `out`.
  void Convert(const char* in, size_t n, std::string& out);

 private:
  bool m_afterCr = false;
};

class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Sets the site; a different site closes the connection.
  void SetSite(const FtpSite& site);
  // A flag that, once set, makes every operation end with Aborted.
  void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
  // The interactive connection answers its caller within the control
  // time-out: it gives up a data connection as soon as a reply would be.
  void SetTimeouts(int connectMs, int controlMs, int dataStallMs) {
    m_connectTimeoutMs = connectMs;
    m_controlTimeoutMs = controlMs;
    m_dataStallTimeoutMs = dataStallMs;
  }
  // Wakes an operation in progress so that it sees the stop flag; any thread.
  void Wake();

  bool IsConnected() const { return m_connected; }
  // Logs in (or keeps a live connection).
  FtpResult Connect();
  // Makes `folder` (absolute) the current folder, creating missing levels
  // when asked, one level at a time from the root.
  FtpResult ChangeDirectory(const CString& folder, bool create);
  // Sends the open local file `file` as `name` in `folder`, in ASCII mode
  // (line ends as CR LF, see AsciiLineEnds) or as it is. `progress` gets the
  // bytes of the file sent so far after every chunk.
  FtpResult Upload(const CString& folder, const CString& name, std::FILE* file, bool ascii,
                   const std::function<void(long long)>& progress);
  // One raw command (MKD, RMD, DELE with an absolute path).
  FtpResult Command(const CString& verb, const CString& absolutePath);
  FtpResult List(const CString& folder, std::vector<RemoteEntry>& entries);
  // Closes the connection politely (QUIT).
  void Close();
  // Closes it at once without a word to the server: the sockets are shut
  // down first, so that nothing waits on a server that no longer answers.
  void Abandon();

  // Checks the site's texts before they reach the server.
  static FtpResult CheckSite(const FtpSite& site);

 private:
  struct Handles;
  FtpResult Perform(const std::string& url, bool wasConnected);
  void Prepare(const std::string& url);
  bool EnsureHandles();
  std::string BaseUrl() const;
  bool Stopped() const { return m_stop && m_stop->load(); }

  FtpSite m_site;
  const std::atomic<bool>* m_stop = nullptr;
  int m_connectTimeoutMs = kConnectTimeoutMs;
  int m_controlTimeoutMs = kControlTimeoutMs;
  int m_dataStallTimeoutMs = kDataStallTimeoutMs;
  // How long an operation waits for libcurl's sockets while a passive data
  // connection is to be made (Perform).
  static constexpr int kDataConnectPollMs = 2;
  bool m_connected = false;
  // An ASCII file went last: the server may be in TYPE A, which libcurl does
  // not know of.
  bool m_serverMayBeAscii = false;
  std::mutex m_handleMutex;  // guards creation and destruction against Wake
  std::unique_ptr<Handles> m_h;
};

// Process-wide libcurl set-up; the first client does it. ReleaseCurl undoes
// it when the library goes.
void EnsureCurlInitialised();
void ReleaseCurl();

}  // namespace upwinch
