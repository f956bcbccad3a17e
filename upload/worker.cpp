/*
 * Runs one upload worker: its thread sleeps until a caller grants a run, then takes one file
 * through connecting, making sure of the remote folder and sending. The mutex guards the command,
 * the count of granted runs, the file record and the last error, while state, position and byte
 * count are atomics that other threads can read without it. Results reach the host through the
 * posted state, because the thread's loop ignores the return codes of the steps. The connection
 * and the folders known on it are kept from one file to the next until a failure drops them.
 */
#include "upload/worker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "upload/engine.h"
#include "upload/file_name.h"

namespace upwinch {

// Separators may be mixed until the final Replace: "pub" with "a\b" goes through "/pub\a\b/" to
// "/pub/a/b/". With both parts empty the result is just "/".
CString RemoteFolderFor(const CString& uploadPath, const CString& subFolder) {
  CString text = uploadPath;
  if (text.IsEmpty()) text = CString(u"/");
  if (!IsPathSeparator(text[0])) text = u"/" + text;
  auto endsWithSep = [](const CString& s) { return !s.IsEmpty() && IsPathSeparator(s[s.GetLength() - 1]); };
  if (!endsWithSep(text)) text += u'\\';
  text += WithoutLeadingSeparator(subFolder);
  if (!endsWithSep(text)) text += u'/';
  text.Replace(u'\\', u'/');
  return text;
}

CFTPThread::CFTPThread(const CFTPSettings& settings, IWorkerHost* host) : m_settings(settings), m_host(host) {
  m_client.SetSite(SiteOf(settings));
  m_client.SetStopFlag(&m_stop);
}

// The thread has to be joined here, as destroying a joinable std::thread ends the program.
CFTPThread::~CFTPThread() {
  Quit();
  Join();
}

bool CFTPThread::Start() {
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CFTPThread::Assign(const CFileDetails& record, int position) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.remoteName = record.name;
    m_file.localPath = LocalPathOf(record);
    m_file.subFolder = record.subFolder;
    m_file.transferType = record.transferType;
    m_file.position = position;
    m_position = position;
    m_bytesSent = 0;
    m_fileArrived = false;
    m_cutOff = false;
    m_command = 1;
    ++m_resumes;
    m_state = FTPSTATE_QUEUED;
  }
  // Posted on the caller's thread and after the lock is released, so the host may call LastError,
  // which takes the same mutex.
  m_host->PostProgress(position, kProgressQueued);
  m_cv.notify_all();
}

// Keeps the file and position of the last Assign. A quit already given wins, so a late retry
// cannot revive the worker.
void CFTPThread::Retry() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_command == 3) return;
    m_command = 1;
    ++m_resumes;
    m_state = FTPSTATE_QUEUED;
  }
  m_cv.notify_all();
}

// The command changes under the mutex so that a thread about to sleep cannot miss it. With stopNow
// false, a transfer under way runs on, but a pause between attempts still ends early.
void CFTPThread::Quit(bool stopNow) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_command = 3;
  }
  if (stopNow) m_stop = true;
  m_cv.notify_all();
  if (stopNow) m_client.Wake();
}

void CFTPThread::Join() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

int CFTPThread::Position() const { return m_position.load(); }

CString CFTPThread::LastError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastError;
}

void CFTPThread::SetError(const CString& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lastError = text;
}

// The predicate looks only at the quit command, so a notify from Assign or Retry does not shorten
// the pause.
bool CFTPThread::WaitForStop(int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_command == 3; });
}

// A failed connection shows as queued, not failed, because Retry can still send the file.
long long CFTPThread::ProgressValue(int state) const {
  switch (state) {
    case FTPSTATE_IDLE:
    case FTPSTATE_QUEUED:
    case FTPSTATE_CONNECT_FAILED:
      return kProgressQueued;
    case FTPSTATE_FOLDER_FAILED:
    case FTPSTATE_FAILED:
      return kProgressFailed;
    case FTPSTATE_DONE:
      return kProgressDone;
    default:
      return m_bytesSent.load();
  }
}

// Call without the mutex held. The state is stored before the host is told, so a host that reads
// State() in the callback sees the new value.
void CFTPThread::PostState(int state, bool notify) {
  m_state = state;
  int position = m_position.load();
  if (position >= 0 || state == FTPSTATE_IDLE) m_host->PostProgress(position, ProgressValue(state));
  if (notify) m_host->WorkerStateChanged();
}

void CFTPThread::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    // Runs only when the dispatcher lets it: a new file, or another try.
    m_cv.wait(lock, [this] { return m_resumes > 0 || m_command == 3; });
    // Quit is checked before the granted runs, which are dropped if still waiting.
    if (m_command == 3) break;
    --m_resumes;
    const int command = m_command;
    const File file = m_file;
    // The upload must run unlocked: SetError and WaitForStop lock this non-recursive mutex
    // themselves. Working on a copy of the file keeps it unaffected by a later Assign.
    lock.unlock();
    if (command == 0) PostState(FTPSTATE_IDLE, false);
    else if (command == 1) UploadFile(file);
    lock.lock();
  }
  lock.unlock();
  // Told to stop: nothing more is said to the server; otherwise say goodbye.
  if (m_stop) m_client.Abandon();
  else m_client.Close();
  m_state = FTPSTATE_ENDED;
}

// Returns 0 when connected, -1 when stopped (no state is posted) and -2 when the round failed.
// With 3 attempts and 500 ms there are at most two pauses, as none follows the last attempt.
int CFTPThread::ConnectWorker() {
  m_currentFolder.Empty();
  m_knownFolders.clear();
  FtpResult last;
  for (int attempt = 0; attempt < m_connectAttempts; ++attempt) {
    if (m_stop) return -1;
    last = m_client.Connect();
    if (last.ok()) {
      m_host->WorkerConnected();
      return 0;
    }
    if (last.failure == FtpFailure::Aborted) return -1;
    SetError(last.message);
    // A site that cannot work at all is not tried again.
    if (last.failure == FtpFailure::Invalid) break;
    if (attempt + 1 < m_connectAttempts && WaitForStop(m_connectPauseMs)) return -1;
  }
  if (m_stop) return -1;
  PostState(FTPSTATE_CONNECT_FAILED, true);
  return -2;
}

int CFTPThread::EnsureRemoteFolder(const CString& subFolder) {
  CString text = RemoteFolderFor(m_settings.m_uploadPath, subFolder);
  // The folder is walked only if it is not the current one, not known on this connection and not
  // vouched for by another worker through the host.
  if (text.Compare(m_currentFolder) != 0 && m_knownFolders.count(text) == 0 && !m_host->FolderMadeSure(text)) {
    FtpResult r = m_client.ChangeDirectory(text, true);
    if (!r.ok()) {
      if (r.failure == FtpFailure::Aborted || m_stop) return -1;
      SetError(r.message);
      m_currentFolder.Empty();
      if (r.failure == FtpFailure::Connect || r.failure == FtpFailure::Login) {
        m_client.Close();
        PostState(FTPSTATE_CONNECT_FAILED, true);
        return -2;
      }
      m_client.Close();
      m_knownFolders.clear();
      PostState(FTPSTATE_FOLDER_FAILED, true);
      return -3;
    }
    m_knownFolders.insert(text);
    m_host->SetFolderMadeSure(text, true);
  }
  m_currentFolder = text;
  PostState(FTPSTATE_FOLDER_READY, false);
  return 0;
}

int CFTPThread::UploadFile(const File& file) {
  m_bytesSent = 0;
  SetError(CString());
  if (!m_client.IsConnected()) {
    int r = ConnectWorker();
    if (r < 0) return r;
  }
  int r = EnsureRemoteFolder(file.subFolder);
  if (r < 0) return r;

  std::FILE* local = std::fopen(LocalPath(file.localPath).c_str(), "rb");
  if (!local) {
    SetError(CString(std::strerror(errno)));
    PostState(FTPSTATE_FAILED, true);
    return -5;
  }
  PostState(FTPSTATE_SENDING, false);
  const bool ascii = file.transferType == 1;
  auto progress = [this](long long sent) {
    m_bytesSent = sent;
    PostState(FTPSTATE_SENDING, false);
  };
  FtpResult result;
  for (int attempt = 0; attempt < m_openAttempts; ++attempt) {
    if (attempt > 0) {
      // The file is opened once for all attempts, so each further one has to start reading from
      // the beginning again.
      std::rewind(local);
      m_bytesSent = 0;
    }
    result = m_client.Upload(m_currentFolder, file.remoteName, local, ascii, progress);
    if (result.ok() || result.failure == FtpFailure::Aborted || result.failure == FtpFailure::Local ||
        result.failure == FtpFailure::Invalid || m_stop)
      break;
    if (result.failure == FtpFailure::Connect || result.failure == FtpFailure::Login) break;
    // The server refused the file before any of it went: try again a little
    // later. Once bytes have gone, the file is given up.
    if (m_bytesSent > 0) break;
    if (attempt + 1 < m_openAttempts && WaitForStop(m_openPauseMs)) break;
  }
  std::fclose(local);
  if (result.ok()) {
    // Whole on the server, even when a stop came as it ended.
    m_fileArrived = true;
    PostState(FTPSTATE_DONE, true);
    return 0;
  }
  if (m_stop || result.failure == FtpFailure::Aborted) {
    m_cutOff = result.storeStarted;
    PostState(FTPSTATE_STOPPED, true);
    return -1;
  }
  // Set before the state is posted, so the text is there when the host is notified.
  SetError(result.message);
  // The folder may be gone: the next file into it walks it again.
  m_host->SetFolderMadeSure(m_currentFolder, false);
  // Emptied only after the host call above, which still needs the folder's name.
  m_currentFolder.Empty();
  m_knownFolders.clear();
  if (result.failure == FtpFailure::Connect || result.failure == FtpFailure::Login) {
    PostState(FTPSTATE_CONNECT_FAILED, true);
    return -2;
  }
  PostState(FTPSTATE_FAILED, true);
  return -7;
}

}  // namespace upwinch
