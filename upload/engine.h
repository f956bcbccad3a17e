// The upload engine: the current site, the queue of local files, one FTP
// connection for interactive work (testing a site, listing, creating and
// deleting remote folders) and the upload runs. A run sends the queue with
// up to the site's number of workers at once; a dispatcher thread hands each
// worker its next file as soon as it is free, so the run needs nothing of
// the caller's thread: a host without a user interface only polls
// CountActiveWorkers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "upload/ftp_client.h"
#include "upload/log_string.h"
#include "upload/settings.h"
#include "upload/worker.h"

namespace upwinch {

class CFTPEngine;

// One queued file.
struct CFileDetails {
  CString localFolder;  // without a trailing separator
  CString subFolder;    // below the local folder and the upload path; "/a/b" or empty
  CString name;
  long long size = 0;   // length when queued
  int transferType = 2; // 1 ASCII, 2 binary
};

// Local path of a record: folder / subfolder / name.
CString LocalPathOf(const CFileDetails& record);

// The server and login of the settings. An anonymous site logs in as
// "anonymous" with the user-name text as the password.
FtpSite SiteOf(const CFTPSettings& settings);

// What an add call did.
struct AddResult {
  int queued = 0;
  int unreadable = 0;
  int folderErrors = 0;
  int matched = 0;
  int linksSkipped = 0;  // links not followed: out of the folder or back above them
};

// One file of a run's progress: its position in the upload order and what
// happened to it.
struct ProgressEvent {
  int position;
  long long value;  // kProgressQueued / Done / Failed, or bytes sent
};

struct RunRow {
  CString name;
  long long size;
  int transferType;
};

// How a run ended.
struct RunSummary {
  int files = 0;
  int sent = 0;
  int failed = 0;
  int notSent = 0;
  int notCompleted = 0;  // cut off by a stop: the server holds a part
  bool stopped = false;
  std::vector<CString> failures;      // "name: reason"
  std::vector<CString> notCompletedFiles;
};

// What the user is told at the end of a run: of a run that ended by
// itself, its failures (how many of how many files, then the first ten
// "name: reason" lines and how many more there were); of a stopped run,
// the files the stop cut off, which must be sent again. Empty when there
// is nothing to say.
CString FailureSummaryText(const RunSummary& summary);

// The user interface, when one is live: shows the progress window of a run.
class IEngineView {
 public:
  virtual ~IEngineView() = default;
  // Whether windows can be shown now (a live user interface, this thread).
  virtual bool CanShow() = 0;
  // A run started; the view shows its progress window, drains the progress
  // records and closes the window when the run ends.
  virtual void RunStarted(CFTPEngine& engine) = 0;
  // Asks the open main dialog to show the queue again.
  virtual void QueueChanged(CFTPEngine&) {}
};

class CFTPEngine : private IWorkerHost {
 public:
  CFTPEngine();
  virtual ~CFTPEngine();
  CFTPEngine(const CFTPEngine&) = delete;
  CFTPEngine& operator=(const CFTPEngine&) = delete;

  // --- site
  CFTPSettings GetSettings() const;
  void SetSettings(const CFTPSettings& settings);
  CString GetHost() const;
  CString GetUser() const;
  CString GetPassword() const;
  CString GetUploadPath() const;
  void SetHost(const CString& host, int port);
  void SetAccount(const CString& user, const CString& password);
  void SetAnonymous(bool anonymous);
  void SetPassive(bool passive);
  void SetUploadPath(const CString& path);

  // --- interactive connection (caller's thread)
  bool Connect(bool silent);
  bool Disconnect();
  bool TestConnection(bool silent, bool disconnectAfterwards);
  // The open connection, or null while disconnected.
  FtpClient* GetConnection() { return m_connection.get(); }

  // --- queue
  bool AddFiles(const CString& localFolder, const CString& subFolder, const CString& mask, int transferType,
                bool recurse, AddResult* result = nullptr);
  bool AddFile(const CString& localFolder, const CString& subFolder, const CString& name, int transferType);
  bool RemoveAt(int index);
  bool ClearQueue();
  std::vector<CFileDetails> GetQueue() const;
  int GetQueueLength() const;
  bool SetTransferType(int index, int transferType);
  // Moves whenever the queue changes.
  std::uint64_t QueueGeneration() const { return m_queueGeneration.load(); }

  // --- runs
  bool StartUpload();
  bool StopUpload();
  // Workers in use; not 0 until the run has wholly closed, so that a host
  // may queue and start again as soon as it reads 0.
  int CountActiveWorkers();
  bool IsRunActive() const;
  bool IsCancelled() const;
  std::vector<RunRow> RunRows() const;
  // Moves the progress records gathered since the last call into `out`.
  void DrainProgress(std::vector<ProgressEvent>& out);
  RunSummary LastRunSummary() const;
  // Which run is current; moves at each start.
  std::uint64_t RunGeneration() const { return m_runGeneration.load(); }

  // --- user interface
  void SetView(IEngineView* view);
  IEngineView* GetView() const { return m_view; }

  CLogString& Log() { return m_log; }
  const CString& AsciiExtensions() const { return m_asciiExtensions; }

  // Worker timings for tests (connection attempts and pauses).
  void SetWorkerTimingsForTesting(int connectPauseMs, int openPauseMs);
  // How long the dispatcher waits between looks when nothing wakes it.
  static constexpr int kDispatchIntervalMs = 500;
  // Rounds of connection attempts a file gets before it is given up.
  static constexpr int kConnectRounds = 2;

 private:
  struct PositionResult {
    int status = 0;  // 0 pending, 1 sent, 2 failed, 3 not sent, 4 not completed
    int connectRounds = 0;
    CString reason;
  };

  // IWorkerHost
  void PostProgress(int position, long long value) override;
  void WorkerStateChanged() override;
  void WorkerConnected() override;
  bool FolderMadeSure(const CString& folder) override;
  void SetFolderMadeSure(const CString& folder, bool sure) override;

  bool AssignFileLocked(int recordIndex, int position, CFTPThread* worker);
  void DispatcherLoop(std::uint64_t generation);
  // One look at the workers; false when the run has closed.
  bool DispatchLocked(std::vector<std::unique_ptr<CFTPThread>>& toRetire);
  void RecordResultLocked(int position, int status, const CString& reason);
  void FinishRunLocked();
  void ReapDispatcher();
  void QueueChangedLocked();

  mutable std::mutex m_mutex;
  CLogString m_log;
  std::unique_ptr<FtpClient> m_connection;
  CFTPSettings m_settings;
  bool m_cancelled = false;
  int m_nextPosition = 0;
  std::vector<CFileDetails> m_queue;
  std::vector<std::unique_ptr<CFTPThread>> m_workers;
  std::vector<int> m_order;
  std::vector<PositionResult> m_results;
  CString m_asciiExtensions;
  IEngineView* m_view = nullptr;
  std::atomic<std::uint64_t> m_queueGeneration{0};
  std::atomic<std::uint64_t> m_runGeneration{0};

  // Run state.
  bool m_runActive = false;
  int m_runRecords = 0;      // queue records [0, m_runRecords) belong to the run
  int m_closingWorkers = 0;  // workers being ended while the run closes
  bool m_runHasView = false;
  bool m_aborted = false;
  CString m_abortReason;
  int m_connectFailuresInRow = 0;
  RunSummary m_lastSummary;
  int m_connectPauseMs = 500;
  int m_openPauseMs = 1000;

  // Dispatcher thread and its wake-up.
  std::thread m_dispatcher;
  std::mutex m_wakeMutex;
  std::condition_variable m_wakeCv;
  bool m_wake = false;
  bool m_dispatcherExit = false;
  std::atomic<int> m_connectedSignals{0};

  // Progress records for the view.
  std::mutex m_progressMutex;
  // The remote folders made sure of in this run (FolderMadeSure).
  std::mutex m_foldersMutex;
  std::set<CString> m_foldersMadeSure;
  std::vector<ProgressEvent> m_progress;
  bool m_progressEnabled = false;
};

}  // namespace upwinch
