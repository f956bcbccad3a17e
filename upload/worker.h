// An upload worker: a thread with its own FTP connection that sends one
// queued file at a time. The engine's dispatcher gives it a file and lets
// it run; the worker reports every step through its state and the progress
// records of its host, and then waits for the next file. Quit ends any wait
// or transfer at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/cstring.h"
#include "upload/ftp_client.h"
#include "upload/settings.h"

namespace upwinch {

struct CFileDetails;

// Worker states, as the dispatcher and the progress records see them.
enum FtpState : int {
  FTPSTATE_IDLE = 0,
  FTPSTATE_QUEUED = 1,
  FTPSTATE_FOLDER_FAILED = 6,
  FTPSTATE_FOLDER_READY = 7,
  FTPSTATE_SENDING = 8,
  FTPSTATE_CONNECT_FAILED = 9,  // no connection after the attempts of one round
  FTPSTATE_FAILED = 10,
  FTPSTATE_DONE = 11,
  FTPSTATE_ENDED = 12,
  FTPSTATE_STOPPED = 13,
};

// Progress values of a file: queued, done, failed; otherwise bytes sent.
enum : long long { kProgressQueued = -1, kProgressDone = -2, kProgressFailed = -3 };

// What a worker needs of the engine; called on the worker's thread.
class IWorkerHost {
 public:
  virtual ~IWorkerHost() = default;
  virtual void PostProgress(int position, long long value) = 0;
  // A state the dispatcher acts on was reached.
  virtual void WorkerStateChanged() = 0;
  // A worker logged in: the server is there.
  virtual void WorkerConnected() = 0;
  // Remote folders a worker of the run has made sure of (walked, made where
  // missing): the others upload into them without walking them again.
  virtual bool FolderMadeSure(const CString& folder) = 0;
  virtual void SetFolderMadeSure(const CString& folder, bool sure) = 0;
};

class CFTPThread {
 public:
  CFTPThread(const CFTPSettings& settings, IWorkerHost* host);
  virtual ~CFTPThread();
  CFTPThread(const CFTPThread&) = delete;
  CFTPThread& operator=(const CFTPThread&) = delete;

  // Starts the thread, which reports idle and waits. False when no thread
  // could be made.
  bool Start();
  // Gives the worker a file and lets it run.
  void Assign(const CFileDetails& record, int position);
  // Lets it try its current file again (after a failed connection round).
  void Retry();
  // Tells the thread to end. With `stopNow` any wait or transfer stops at
  // once and the connection is dropped without a word; without it (an idle
  // worker at the end of a run) the connection is closed politely.
  void Quit(bool stopNow = true);
  void Join();

  int State() const { return m_state.load(); }
  int Position() const;
  CString LastError() const;
  long long BytesSent() const { return m_bytesSent.load(); }
  // What became of the assigned file, once the thread has ended: it
  // arrived whole, or a stop cut it off after the server was asked to
  // store it (the server may hold a part of it).
  bool FileArrived() const { return m_fileArrived.load(); }
  bool CutOff() const { return m_cutOff.load(); }

  // Timings; the defaults suit real servers.
  int m_connectAttempts = 3;
  int m_connectPauseMs = 500;
  int m_openAttempts = 3;
  int m_openPauseMs = 1000;

 private:
  struct File {
    CString remoteName;
    CString localPath;
    CString subFolder;
    int transferType = 2;
    int position = -1;
  };

  void Run();
  int UploadFile(const File& file);
  int ConnectWorker();
  int EnsureRemoteFolder(const CString& subFolder);
  void PostState(int state, bool notify);
  long long ProgressValue(int state) const;
  // Waits up to `ms` unless told to quit; true when told to quit.
  bool WaitForStop(int ms);
  void SetError(const CString& text);

  const CFTPSettings m_settings;
  IWorkerHost* const m_host;
  FtpClient m_client;
  CString m_currentFolder;
  // Folders this connection has made sure of; the transfer itself changes
  // into them, so they are not walked again.
  std::set<CString> m_knownFolders;

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  int m_command = 0;  // 0 report idle, 1 upload the assigned file, 3 quit
  int m_resumes = 0;  // runs granted and not yet taken
  File m_file;
  CString m_lastError;

  std::atomic<int> m_state{FTPSTATE_IDLE};
  std::atomic<int> m_position{-1};
  std::atomic<long long> m_bytesSent{0};
  std::atomic<bool> m_fileArrived{false};
  std::atomic<bool> m_cutOff{false};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The remote folder of a file: upload path + subfolder, '/' separated,
// beginning and ending with '/'.
CString RemoteFolderFor(const CString& uploadPath, const CString& subFolder);

}  // namespace upwinch
