/*
 * Keeps the upload queue and runs it over several worker threads. AddFiles walks local folders and
 * AddFile queues what it finds; StartUpload fixes an upload order, starts the workers and a
 * dispatcher thread, which hands out further files and records results until FinishRunLocked sums
 * them up. StopUpload takes the workers away and closes the run itself. m_mutex guards settings,
 * queue and run state, and methods ending in Locked expect it held. The wake, progress and folder
 * mutexes may be taken inside it, so m_mutex must never be requested while one of them is held.
 */
#include "upload/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <utility>

#include "upload/file_name.h"
#include "upload/messages.h"
#include "upload/text.h"

namespace upwinch {

namespace {

// Adds a separator only where one is lacking: "/home/a", "img\x" and "b.png" give
// "/home/a/img/x/b.png". An empty folder gives a path from the root, as the separator is then
// added too.
CString JoinLocal(const CString& folder, const CString& sub, const CString& name) {
  CString path = folder;
  CString s = WithoutLeadingSeparator(sub);
  s.Replace(u'\\', u'/');
  if (!s.IsEmpty()) {
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'/') path += u'/';
    path += s;
  }
  if (!name.IsEmpty()) {
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'/') path += u'/';
    path += name;
  }
  return path;
}

CString NormaliseFolder(const CString& folder) {
  CString f = folder;
  while (f.GetLength() > 1 && f[f.GetLength() - 1] == u'/') f.Truncate(f.GetLength() - 1);
  return f;
}

// Deepest folder level the recursive add descends to.
constexpr int kMaxDepth = 64;

// The real path of a local path (links, "." and ".." resolved); empty when
// it cannot be found.
std::string RealPath(const CString& path) {
  // With a null buffer, realpath allocates the result, so it is freed once copied.
  char* resolved = ::realpath(LocalPath(path.IsEmpty() ? CString(u".") : path).c_str(), nullptr);
  if (!resolved) return std::string();
  std::string real(resolved);
  std::free(resolved);
  return real;
}

// Whether the real path `path` is `folder` or lies below it.
bool IsWithin(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  // The character after the prefix must be a separator; otherwise "/srv/website" would count as
  // lying in "/srv/web". The root is handled above because it already ends in one. Both arguments
  // must be real paths, as the comparison is purely textual.
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// A heading, then the first ten lines and how many more there were.
CString ListText(const CString& heading, const std::vector<CString>& lines) {
  CString text = heading;
  int shown = 0;
  for (const CString& line : lines) {
    // With 13 lines, ten are shown and the eleventh pass adds the count 3 and ends the loop.
    if (++shown > 10) {
      text += u"\n" + FormatId(202, {int(lines.size()) - 10});
      break;
    }
    text += u"\n" + line;
  }
  return text;
}

}  // namespace

CString LocalPathOf(const CFileDetails& record) { return JoinLocal(record.localFolder, record.subFolder, record.name); }

// An empty text means there is nothing to tell, and DispatcherLoop then shows no message.
CString FailureSummaryText(const RunSummary& s) {
  // A stop is the user's choice: only what it cut off needs a word.
  if (s.stopped) {
    if (s.notCompletedFiles.empty()) return CString();
    return ListText(FormatId(220, {int(s.notCompletedFiles.size())}), s.notCompletedFiles);
  }
  if (s.failures.empty()) return CString();
  return ListText(FormatId(200, {int(s.failures.size()), s.files}), s.failures);
}

FtpSite SiteOf(const CFTPSettings& s) {
  FtpSite site;
  site.host = s.m_host;
  site.port = s.m_port;
  site.user = s.m_anonymous ? CString(u"anonymous") : s.m_user;
  // Anonymous FTP by convention takes an e-mail address as the password; here the user field
  // supplies it.
  site.password = s.m_anonymous ? s.m_user : s.m_password;
  site.passive = s.m_passive;
  return site;
}

CFTPEngine::CFTPEngine() {
  m_settings.m_port = 21;
  m_settings.m_anonymous = false;
  m_settings.m_passive = true;
  m_settings.m_uploadPath = CString(u"/");
  m_settings.m_maxConcurrent = 3;
  CString ascii = lib_settings::ReadAsciiExtensions();
  // The semicolons at both ends let AddFile look for ";txt;" and match whole extensions, the first
  // and last in the list included.
  m_asciiExtensions = u";" + ascii + u";";
  m_asciiExtensions.MakeLower();
  m_log.SetThreshold(lib_settings::ReadDebugLevel());
  EnsureCurlInitialised();
}

CFTPEngine::~CFTPEngine() {
  std::vector<std::unique_ptr<CFTPThread>> workers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The workers are moved out under the lock but ended without it, since one that is waiting for
    // m_mutex could not finish while this thread held it and waited for the worker.
    workers = std::move(m_workers);
    m_workers.clear();
    m_view = nullptr;
  }
  // All are told to quit before the first is joined, so their endings overlap instead of adding
  // up.
  for (auto& w : workers)
    if (w) w->Quit(true);
  workers.clear();  // joins each
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_dispatcherExit = true;
  }
  m_wakeCv.notify_all();
  if (m_dispatcher.joinable()) m_dispatcher.join();
  Disconnect();
}

// ---------------------------------------------------------------------------
// Site

CFTPSettings CFTPEngine::GetSettings() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_settings;
}

void CFTPEngine::SetSettings(const CFTPSettings& settings) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A running upload keeps the settings its workers were created with; changes reach the workers
  // of the next run.
  m_settings.CopyFrom(settings);
}

CString CFTPEngine::GetHost() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_settings.m_host;
}
CString CFTPEngine::GetUser() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_settings.m_user;
}
CString CFTPEngine::GetPassword() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_settings.m_password;
}
CString CFTPEngine::GetUploadPath() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_settings.m_uploadPath;
}

void CFTPEngine::SetHost(const CString& host, int port) {
  // Host and port change under one lock, so GetSettings cannot return the new host with the old
  // port.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_settings.m_host = host;
  m_settings.m_port = port;
}

void CFTPEngine::SetAccount(const CString& user, const CString& password) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_settings.m_user = user;
  m_settings.m_password = password;
}

void CFTPEngine::SetAnonymous(bool anonymous) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_settings.m_anonymous = anonymous;
}

void CFTPEngine::SetPassive(bool passive) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_settings.m_passive = passive;
}

void CFTPEngine::SetUploadPath(const CString& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_settings.m_uploadPath = path;
}

// ---------------------------------------------------------------------------
// Interactive connection

bool CFTPEngine::Disconnect() {
  if (m_connection) {
    m_log.Write(kLogStep, u"Disconnected from [%s]", {GetHost()});
    m_connection->Close();
    m_connection.reset();
  }
  return true;
}

bool CFTPEngine::Connect(bool silent) {
  Disconnect();
  // Working on a copy keeps m_mutex free while the network is slow.
  const CFTPSettings settings = GetSettings();
  const CString caption = HostCaption(settings.m_host);
  auto connection = std::make_unique<FtpClient>();
  connection->SetSite(SiteOf(settings));
  // This connection works on the caller's thread, so no wait on it (for a
  // listing's data too) may be longer than one reply's time-out.
  connection->SetTimeouts(kConnectTimeoutMs, kControlTimeoutMs, kControlTimeoutMs);
  FtpResult r = connection->Connect();
  if (r.ok()) {
    // The member is set only after success, so after a failed attempt GetConnection has no
    // half-open connection to give.
    m_connection = std::move(connection);
    m_log.Write(kLogStep, u"Connected to [%s]", {settings.m_host});
    return true;
  }
  CString message = r.message.IsEmpty() ? LoadStr(30) : r.message;
  m_log.Write(kLogFailure, u"Connect Err [%s] when connecting to [%s]", {message, settings.m_host});
  if (!silent) {
    ShowMessage(message, caption, kMbIconWarning);
    ShowMessage(LoadStr(31), caption, kMbIconWarning);
  }
  return false;
}

bool CFTPEngine::TestConnection(bool silent, bool disconnectAfterwards) {
  Disconnect();
  bool ok = Connect(silent);
  if (!silent) {
    const CString caption = HostCaption(GetHost());
    if (!ok) ShowMessage(LoadStr(31), caption, kMbIconWarning);
    else ShowMessage(LoadStr(18), caption, kMbIconInformation);
  }
  if (disconnectAfterwards) Disconnect();
  return ok;
}

// ---------------------------------------------------------------------------
// Queue

bool CFTPEngine::AddFiles(const CString& localFolderIn, const CString& subFolderIn, const CString& maskIn,
                          int transferType, bool recurse, AddResult* result) {
  AddResult local;
  AddResult& res = result ? *result : local;
  CString localFolder = NormaliseFolder(localFolderIn);
  CString subFolder = subFolderIn;
  subFolder.Replace(u'\\', u'/');
  CString mask = maskIn.IsEmpty() ? CString(u"*") : maskIn;
  // A mask with a folder part ("img/*.png") searches that folder and keeps
  // it as part of the subfolder, so the file is found and lands there.
  int slash = mask.ReverseFind(u'/');
  if (slash >= 0) {
    CString dir = mask.Left(slash);
    mask = mask.Mid(slash + 1);
    if (!dir.IsEmpty()) subFolder = subFolder + u"/" + WithoutLeadingSeparator(dir);
  }
  while (!subFolder.IsEmpty() && subFolder[subFolder.GetLength() - 1] == u'/')
    subFolder.Truncate(subFolder.GetLength() - 1);

  if (localFolder.IsEmpty()) {
    // No folder is no folder: never the current one of the host.
    ++res.folderErrors;
    return true;
  }
  // The walk never leaves the folder it starts in (its real path, links
  // resolved): a link that leads out of it is not followed, nor one that
  // leads back to a folder above it. A link to a folder elsewhere inside is
  // followed, so its files also go under the link's name, as a web server
  // would show them.
  std::string root;
  std::set<std::string> reported;  // each link is logged once
  auto skipLink = [&](const std::string& realParent, const CFileName& entry, bool outside) {
    // The key is the real parent and the name, so a link met again through another route is
    // neither logged nor counted twice.
    if (!reported.insert(realParent + "/" + entry.GetFoundName().ToUtf8()).second) return;
    ++res.linksSkipped;
    if (outside)
      m_log.Write(kLogFailure, LoadStr(221), {entry.GetPath(), JoinLocal(localFolder, subFolder, CString())});
    else
      m_log.Write(kLogFailure, LoadStr(222), {entry.GetPath()});
  };

  // Depth-first over the folders, as the queue order does not matter (runs
  // sort by name). Each level knows the folders it lies in, so that no
  // folder is searched inside itself.
  struct Level {
    CString sub;
    int depth;
    std::vector<std::pair<dev_t, ino_t>> chain;
  };
  std::vector<Level> pending{{subFolder, 0, {}}};
  while (!pending.empty()) {
    Level level = std::move(pending.back());
    pending.pop_back();
    const CString searchFolder = JoinLocal(localFolder, level.sub, CString());
    struct stat st {};
    const std::string real = RealPath(searchFolder);
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      // Only a start folder that cannot be opened is an error. One that vanishes during the walk
      // is passed over.
      if (level.depth == 0) {
        ++res.folderErrors;
        m_log.Write(kLogFailure, LoadStr(217), {searchFolder});
      }
      continue;
    }
    // The first level taken has depth 0 and its children have more, so the root is known before
    // any link is tested against it.
    if (level.depth == 0) root = real;
    level.chain.emplace_back(st.st_dev, st.st_ino);

    CFileName finder(JoinLocal(localFolder, level.sub, mask));
    for (bool more = finder.FindFirst(); more; more = finder.FindNext()) {
      const DWORD attributes = finder.GetFoundAttributes();
      if (attributes & kAttrDirectory) continue;
      if (attributes & kAttrReparsePoint) {
        const std::string target = RealPath(finder.GetPath());
        // A link whose target cannot be resolved is not skipped here: AddFile fails to open it and
        // it counts as unreadable.
        if (!target.empty() && !IsWithin(target, root)) {
          skipLink(real, finder, true);
          continue;
        }
      }
      // Each match ends up as queued or unreadable, so those two counts add up to this one.
      ++res.matched;
      if (AddFile(localFolder, level.sub, finder.GetFoundName(), transferType)) ++res.queued;
      else ++res.unreadable;
    }
    if (recurse && level.depth < kMaxDepth) {
      // A second search with "*" finds the subfolders, because the mask applies to file names:
      // "*.png" must also reach pictures in a folder called "img".
      CFileName folders(JoinLocal(localFolder, level.sub, CString(u"*")));
      std::vector<Level> children;
      for (bool more = folders.FindFirst(kAttrDirectory, kAttrDirectory); more; more = folders.FindNext()) {
        const std::string target = RealPath(folders.GetPath());
        struct stat child {};
        if (target.empty() || ::stat(target.c_str(), &child) != 0) continue;
        const bool link = (folders.GetFoundAttributes() & kAttrReparsePoint) != 0;
        if (link && !IsWithin(target, root)) {
          skipLink(real, folders, true);
          continue;
        }
        // The path test catches a target that is this folder or one above it. The chain catches
        // loops through followed links: with a/x leading to b and b/y leading to a, the real path
        // of b does not lie in a, but a is already in the chain.
        const bool loop = IsWithin(real, target) ||
                          std::find(level.chain.begin(), level.chain.end(),
                                    std::make_pair(child.st_dev, child.st_ino)) != level.chain.end();
        if (loop) {
          if (link) skipLink(real, folders, false);
          continue;
        }
        children.push_back({level.sub + u"/" + folders.GetFoundName(), level.depth + 1, level.chain});
      }
      // Reversed, so that the stack gives them back in name order.
      pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                     std::make_move_iterator(children.rend()));
    }
  }
  return true;
}

bool CFTPEngine::AddFile(const CString& localFolder, const CString& subFolder, const CString& name,
                         int transferType) {
  const CString path = JoinLocal(localFolder, subFolder, name);
  // Opened without waiting (a pipe would block) and only a regular file counts.
  int fd = ::open(LocalPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The file was opened only to prove it readable and to get its type and size from one
  // descriptor.
  if (fd >= 0) ::close(fd);
  if (!ok) {
    ShowMessage(FormatId(3, {path}), LoadStr(17), kMbIconWarning);
    return false;
  }
  int type = transferType;
  // Types 1 and 2 are taken as given; any other value asks for a choice by extension. "readme.TXT"
  // is looked up as ";txt;" and gets 1 if listed, while a name without a dot gets 2.
  if (type != 1 && type != 2) {
    int dot = name.ReverseFind(u'.');
    type = 2;
    if (dot >= 0) {
      CString ext = name.Mid(dot + 1);
      ext.MakeLower();
      if (m_asciiExtensions.Find(u";" + ext + u";") >= 0) type = 1;
    }
  }
  CFileDetails record;
  record.localFolder = localFolder;
  record.subFolder = subFolder;
  record.name = name;
  record.size = static_cast<long long>(st.st_size);
  record.transferType = type;
  IEngineView* view = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(record);
    QueueChangedLocked();
    // The view is called after the lock is released, because it may ask for the queue and
    // std::mutex cannot be locked twice by one thread.
    view = m_view;
  }
  if (view) view->QueueChanged(*this);
  return true;
}

// The counter must go up with each change to the queue, so that a reader can compare generations
// instead of contents.
void CFTPEngine::QueueChangedLocked() { ++m_queueGeneration; }

bool CFTPEngine::RemoveAt(int index) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A running upload refers to the queue by index: it stays as it is.
  if (m_runActive || index < 0 || index >= int(m_queue.size())) return false;
  m_queue.erase(m_queue.begin() + index);
  QueueChangedLocked();
  return true;
}

bool CFTPEngine::ClearQueue() {
  // This comes before the lock, as StopUpload takes m_mutex itself and waits for threads that need
  // it.
  StopUpload();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_queue.clear();
  QueueChangedLocked();
  return true;
}

std::vector<CFileDetails> CFTPEngine::GetQueue() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue;
}

int CFTPEngine::GetQueueLength() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return int(m_queue.size());
}

bool CFTPEngine::SetTransferType(int index, int transferType) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_runActive || index < 0 || index >= int(m_queue.size()) || (transferType != 1 && transferType != 2))
    return false;
  m_queue[size_t(index)].transferType = transferType;
  QueueChangedLocked();
  return true;
}

// ---------------------------------------------------------------------------
// Runs

void CFTPEngine::SetWorkerTimingsForTesting(int connectPauseMs, int openPauseMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connectPauseMs = connectPauseMs;
  m_openPauseMs = openPauseMs;
}

bool CFTPEngine::IsRunActive() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_runActive;
}

bool CFTPEngine::IsCancelled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cancelled;
}

RunSummary CFTPEngine::LastRunSummary() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastSummary;
}

std::vector<RunRow> CFTPEngine::RunRows() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<RunRow> rows;
  // Rows follow the upload order, so a row's index is the position PostProgress reports.
  // FinishRunLocked clears the order, hence there are no rows between runs.
  for (int index : m_order) {
    if (index < 0 || index >= int(m_queue.size())) continue;
    const CFileDetails& r = m_queue[size_t(index)];
    rows.push_back({r.name, r.size, r.transferType});
  }
  return rows;
}

// Joins a dispatcher that has ended or is about to. Assigning a new thread to one that is still
// joinable would terminate the program, so StartUpload calls this first. A thread cannot join
// itself, which the first test rules out.
void CFTPEngine::ReapDispatcher() {
  if (!m_dispatcher.joinable() || m_dispatcher.get_id() == std::this_thread::get_id()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Still dispatching: leave it. A run whose workers are gone is closing
    // and ends in a moment.
    if (m_runActive && !m_workers.empty()) return;
  }
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_wake = true;
  }
  m_wakeCv.notify_all();
  m_dispatcher.join();
}

int CFTPEngine::CountActiveWorkers() {
  std::lock_guard<std::mutex> lock(m_mutex);
  int count = int(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return w != nullptr; }));
  count += m_closingWorkers;
  // An active run reports at least 1, so it does not look finished while its last workers are gone
  // but its summary is not yet made.
  return count == 0 && m_runActive ? 1 : count;
}

bool CFTPEngine::StartUpload() {
  ReapDispatcher();
  if (IsRunActive()) return false;  // one run at a time
  const CFTPSettings settings = GetSettings();
  // Tried once on the caller's thread before any worker exists, so an unreachable server gives one
  // message instead of a failure per file. It locks m_mutex itself and so has to stay outside the
  // block below.
  if (!TestConnection(true, true)) {
    ShowMessage(LoadStr(27), HostCaption(settings.m_host), kMbIconWarning);
    return false;
  }
  IEngineView* view = nullptr;
  {
    // Held until the dispatcher thread exists, so its first pass sees the run fully set up.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) return false;
    view = m_view && m_view->CanShow() ? m_view : nullptr;
    m_cancelled = false;
    m_aborted = false;
    m_abortReason.Empty();
    m_connectFailuresInRow = 0;
    m_connectedSignals = 0;
    {
      std::lock_guard<std::mutex> flock(m_foldersMutex);
      m_foldersMadeSure.clear();
    }
    m_runHasView = view != nullptr;
    {
      std::lock_guard<std::mutex> plock(m_progressMutex);
      m_progress.clear();
      // Without a view nobody drains the progress list, so it is switched off rather than left to
      // grow.
      m_progressEnabled = view != nullptr;
    }
    // The upload order: by file name, code unit by code unit.
    m_order.resize(m_queue.size());
    // The order holds queue indices: names "c", "a", "b" give 1, 2, 0, so position 0 uploads
    // record 1. Results and progress go by position, not by queue index.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](int a, int b) { return m_queue[size_t(a)].name.Compare(m_queue[size_t(b)].name) < 0; });
    m_results.assign(m_queue.size(), PositionResult{});
    // Files added during the run lie beyond this count and do not belong to it.
    m_runRecords = int(m_queue.size());
    m_closingWorkers = 0;
    m_runActive = true;
    ++m_runGeneration;
    const int workers = std::clamp(settings.m_maxConcurrent, 1, kMaxWorkers);
    m_log.Write(kLogStep, LoadStr(216), {int(m_queue.size()), settings.m_host, workers});
    m_nextPosition = 0;
    // With five files and three workers, positions 0 to 2 are given out here and the dispatcher
    // hands out 3 and 4. A worker that cannot start costs its file but not the run.
    for (int i = 0; i < int(m_order.size()) && i < workers; ++i) {
      auto worker = std::make_unique<CFTPThread>(settings, static_cast<IWorkerHost*>(this));
      worker->m_connectPauseMs = m_connectPauseMs;
      worker->m_openPauseMs = m_openPauseMs;
      if (!worker->Start()) {
        RecordResultLocked(i, 2, CString("no thread for the upload"));
      } else {
        AssignFileLocked(m_order[size_t(i)], i, worker.get());
        m_workers.push_back(std::move(worker));
      }
      m_nextPosition = i + 1;
    }
    {
      std::lock_guard<std::mutex> wlock(m_wakeMutex);
      // An exit flag left set would end the new dispatcher at once. A wake signal lost by this
      // reset delays it by one interval at most, as its wait also times out.
      m_dispatcherExit = false;
      m_wake = false;
    }
    const std::uint64_t generation = m_runGeneration.load();
    try {
      m_dispatcher = std::thread([this, generation] { DispatcherLoop(generation); });
    } catch (const std::system_error&) {
      // Without a dispatcher the run cannot go on: stop what started.
      m_lastSummary = RunSummary{};
      m_runActive = false;
      m_runRecords = 0;
      auto started = std::move(m_workers);
      m_workers.clear();
      for (auto& w : started) w->Quit(true);
      return false;
    }
  }
  if (view) view->RunStarted(*this);
  return true;
}

bool CFTPEngine::AssignFileLocked(int recordIndex, int position, CFTPThread* worker) {
  if (!worker || recordIndex < 0 || recordIndex >= int(m_queue.size())) return false;
  worker->Assign(m_queue[size_t(recordIndex)], position);
  return true;
}

void CFTPEngine::PostProgress(int position, long long value) {
  std::lock_guard<std::mutex> lock(m_progressMutex);
  // Only neighbouring events merge: 100 then 500 bytes for position 2 leave one event of 500, but
  // an event for position 3 between them keeps all three. Negative values are never overwritten,
  // so no change of state is lost.
  if (!m_progressEnabled || position < 0) return;
  // Byte counts of one file replace each other: only the latest matters.
  if (value >= 0 && !m_progress.empty() && m_progress.back().position == position && m_progress.back().value >= 0)
    m_progress.back().value = value;
  else
    m_progress.push_back({position, value});
}

void CFTPEngine::DrainProgress(std::vector<ProgressEvent>& out) {
  std::lock_guard<std::mutex> lock(m_progressMutex);
  out.insert(out.end(), m_progress.begin(), m_progress.end());
  m_progress.clear();
}

void CFTPEngine::WorkerStateChanged() {
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    // Set under the mutex, so the signal cannot fall between the dispatcher's test of the flag and
    // its going to sleep.
    m_wake = true;
  }
  m_wakeCv.notify_all();
}

// Just a counter, so a worker need not wait for m_mutex; DispatchLocked collects it.
void CFTPEngine::WorkerConnected() { ++m_connectedSignals; }

bool CFTPEngine::FolderMadeSure(const CString& folder) {
  // The set is shared by the workers of a run and emptied by StartUpload. It has its own mutex, so
  // asking does not wait for a dispatch in progress.
  std::lock_guard<std::mutex> lock(m_foldersMutex);
  return m_foldersMadeSure.count(folder) != 0;
}

void CFTPEngine::SetFolderMadeSure(const CString& folder, bool sure) {
  std::lock_guard<std::mutex> lock(m_foldersMutex);
  if (sure) m_foldersMadeSure.insert(folder);
  else m_foldersMadeSure.erase(folder);
}

void CFTPEngine::DispatcherLoop(std::uint64_t) {
  while (true) {
    {
      std::unique_lock<std::mutex> wl(m_wakeMutex);
      // The time-out makes the loop look at the workers even without a signal.
      m_wakeCv.wait_for(wl, std::chrono::milliseconds(kDispatchIntervalMs),
                        [this] { return m_wake || m_dispatcherExit; });
      m_wake = false;
      if (m_dispatcherExit) return;  // the stopper closes the run
    }
    std::vector<std::unique_ptr<CFTPThread>> retire;
    bool open;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      open = DispatchLocked(retire);
    }
    // Idle workers end politely, outside the lock.
    for (auto& w : retire) w->Quit(false);
    retire.clear();
    if (!open) {
      CString message;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // StopUpload may come between the two locked blocks. It waits for this thread, so the run
        // is closed here, and it then finds nothing left to finish.
        if (m_runActive) FinishRunLocked();
        if (!m_runHasView) message = FailureSummaryText(m_lastSummary);
      }
      // Without a progress window, this is how the user hears of failures.
      if (!message.IsEmpty()) ShowMessage(message, HostCaption(GetHost()), kMbIconWarning);
      return;
    }
  }
}

void CFTPEngine::RecordResultLocked(int position, int status, const CString& reason) {
  if (position < 0 || position >= int(m_results.size())) return;
  PositionResult& r = m_results[size_t(position)];
  // The first result stands. A worker without a further file stays in its finished state and is
  // seen again on later passes, which must not log or change the result twice.
  if (r.status != 0) return;
  r.status = status;
  r.reason = reason;
  const int index = position < int(m_order.size()) ? m_order[size_t(position)] : -1;
  const CString name = index >= 0 && index < int(m_queue.size()) ? LocalPathOf(m_queue[size_t(index)]) : CString();
  if (status == 1) {
    m_log.Write(kLogStep, LoadStr(204),
                {name, index >= 0 ? FormatSize(m_queue[size_t(index)].size) : CString()});
  } else if (status == 2) {
    m_log.Write(kLogFailure, LoadStr(203), {name, reason});
  } else if (status == 4) {
    m_log.Write(kLogFailure, LoadStr(219),
                {name, reason, index >= 0 ? FormatSize(m_queue[size_t(index)].size) : CString()});
  }
}

bool CFTPEngine::DispatchLocked(std::vector<std::unique_ptr<CFTPThread>>& retire) {
  // A stopped run is closed by the stopper, once it knows what its workers
  // left behind.
  if (m_cancelled) return m_runActive;
  // Any successful connection since the last pass shows that the server answers, so the row of
  // failures starts again.
  if (m_connectedSignals.exchange(0) > 0) m_connectFailuresInRow = 0;
  const int slots = int(m_workers.size());
  bool busy = false;
  for (auto& slot : m_workers) {
    if (!slot) continue;
    CFTPThread* w = slot.get();
    const int state = w->State();
    const int position = w->Position();
    bool takeNext = false;
    switch (state) {
      case FTPSTATE_IDLE:
      case FTPSTATE_QUEUED:
      case FTPSTATE_FOLDER_READY:
      case FTPSTATE_SENDING:
        busy = true;
        break;
      case FTPSTATE_CONNECT_FAILED: {
        // The status test lets a failed position count once, although its worker may be seen in
        // this state on several passes.
        if (position >= 0 && position < int(m_results.size()) && m_results[size_t(position)].status == 0) {
          PositionResult& r = m_results[size_t(position)];
          // The first failure already counts as a round, so a limit of 3 would mean two retries.
          // After an abort there are none.
          if (++r.connectRounds < kConnectRounds && !m_aborted) {
            w->Retry();
            busy = true;
            break;
          }
          const CString error = w->LastError();
          m_log.Write(kLogFailure, LoadStr(206), {m_settings.m_host, error});
          RecordResultLocked(position, 2, error);
          PostProgress(position, kProgressFailed);
          // The server is gone when every worker has failed to reach it.
          if (++m_connectFailuresInRow >= std::max(2, slots) && !m_aborted) {
            m_aborted = true;
            m_abortReason = LoadStr(207);
          }
        }
        takeNext = true;
        break;
      }
      case FTPSTATE_FOLDER_FAILED:
      case FTPSTATE_FAILED:
      case FTPSTATE_DONE:
        if (state == FTPSTATE_DONE) RecordResultLocked(position, 1, CString());
        else RecordResultLocked(position, 2, w->LastError());
        takeNext = true;
        break;
      default:  // stopped or ended
        break;
    }
    // A finished worker is reused for the next position, which keeps the number of workers within
    // the limit set at the start.
    if (takeNext && !m_aborted && !m_cancelled && m_nextPosition < int(m_order.size())) {
      AssignFileLocked(m_order[size_t(m_nextPosition)], m_nextPosition, w);
      ++m_nextPosition;
      busy = true;
    }
  }
  if (busy) return true;
  // No worker is busy, so all move to the caller, which ends them without the lock. The closing
  // count keeps them visible to CountActiveWorkers meanwhile.
  for (auto& slot : m_workers)
    if (slot) retire.push_back(std::move(slot));
  m_workers.clear();
  m_closingWorkers = int(retire.size());
  return false;
}

void CFTPEngine::FinishRunLocked() {
  RunSummary summary;
  summary.files = int(m_results.size());
  summary.stopped = m_cancelled;
  for (size_t pos = 0; pos < m_results.size(); ++pos) {
    PositionResult& r = m_results[pos];
    // Positions without a result become status 3, not sent, with the reason for the stop or the
    // abort.
    if (r.status == 0) {
      r.status = 3;
      r.reason = m_cancelled ? LoadStr(208) : m_aborted ? m_abortReason : LoadStr(208);
    }
    const int index = pos < m_order.size() ? m_order[pos] : -1;
    const CString name = index >= 0 && index < int(m_queue.size()) ? m_queue[size_t(index)].name : CString();
    switch (r.status) {
      case 1: ++summary.sent; break;
      case 2:
        ++summary.failed;
        summary.failures.push_back(FormatId(201, {name, r.reason}));
        break;
      case 4:
        ++summary.notCompleted;
        summary.notCompletedFiles.push_back(name);
        break;
      default:
        ++summary.notSent;
        // After a stop, unsent files are counted but not listed as failures, since the stop was
        // asked for.
        if (!m_cancelled) summary.failures.push_back(FormatId(201, {name, r.reason}));
        break;
    }
  }
  m_log.Write(summary.failed + summary.notCompleted + summary.notSent > 0 ? kLogFailure : kLogStep, LoadStr(205),
              {summary.sent, summary.failed, summary.notCompleted, summary.notSent});
  m_lastSummary = summary;
  // The run's records go; files queued while it ran stay for the next one.
  m_queue.erase(m_queue.begin(), m_queue.begin() + std::min<size_t>(size_t(m_runRecords), m_queue.size()));
  m_runRecords = 0;
  m_closingWorkers = 0;
  m_order.clear();
  m_results.clear();
  m_nextPosition = 0;
  m_runActive = false;
  QueueChangedLocked();
}

bool CFTPEngine::StopUpload() {
  std::vector<std::unique_ptr<CFTPThread>> workers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Flag and workers change under one lock, so the dispatcher sees either the whole run or a
    // cancelled one.
    if (m_runActive) m_cancelled = true;
    workers = std::move(m_workers);
    m_workers.clear();
  }
  for (auto& w : workers) w->Quit(true);
  // The dispatcher has to end before the run is closed below, or both could work on the same
  // results.
  if (m_dispatcher.joinable() && m_dispatcher.get_id() != std::this_thread::get_id()) {
    {
      std::lock_guard<std::mutex> lock(m_wakeMutex);
      m_dispatcherExit = true;
    }
    m_wakeCv.notify_all();
    m_dispatcher.join();
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_dispatcherExit = false;
  }
  // Joined before their answers are read, so arrival, cut-off and byte count can no longer change.
  for (auto& w : workers) w->Join();
  std::lock_guard<std::mutex> lock(m_mutex);
  // The run may have ended by itself before the stop reached it; its summary then stays as it is.
  if (m_runActive) {
    // What each worker had in hand when the stop came: a file that arrived
    // whole counts as sent; one cut off mid-transfer is reported, as the
    // server keeps the part it got.
    for (const auto& w : workers) {
      if (w->FileArrived()) RecordResultLocked(w->Position(), 1, CString());
      else if (w->CutOff())
        RecordResultLocked(w->Position(), 4, FormatSize(w->BytesSent()));
    }
    FinishRunLocked();
  }
  workers.clear();
  return true;
}

void CFTPEngine::SetView(IEngineView* view) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Whether a run reports progress was settled by StartUpload, so a view set during a run gets
  // queue notices but no progress until the next one.
  m_view = view;
}

}  // namespace upwinch
