#include "platform/services.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/profile.h"
#include "platform/resources.h"

#ifndef KOVRIN_FILE_VERSION
#define KOVRIN_FILE_VERSION "0.0.0"
#endif

extern char** environ;

std::vector<int> MessageBoxButtons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultMessageBoxAnswer(UINT style) {
  std::vector<int> buttons = MessageBoxButtons(style);
  size_t index = (style & MB_DEFMASK) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

namespace {

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

class NullProgress : public ProgressDisplay {
 public:
  void SetText(const CString&) override {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  bool IsCancelled() override { return false; }
};

class ScriptedProgress : public ProgressDisplay {
 public:
  explicit ScriptedProgress(std::shared_ptr<ScriptedServices::Progress> p) : m_p(std::move(p)) {}
  ~ScriptedProgress() override { m_p->closed = true; }
  void SetText(const CString& text) override { m_p->texts.push_back(text); }
  void SetRange(int lower, int upper) override {
    m_p->lower = lower;
    m_p->upper = upper;
  }
  void SetPos(int pos) override { m_p->pos = pos; }
  bool IsCancelled() override {
    ++m_p->checks;
    return m_p->cancelAfter >= 0 && m_p->checks > m_p->cancelAfter;
  }

 private:
  std::shared_ptr<ScriptedServices::Progress> m_p;
};

std::mutex g_servicesMutex;
std::shared_ptr<UserServices> g_services;

std::mutex g_versionMutex;
CString g_version(KOVRIN_FILE_VERSION);

}  // namespace

// ---------------------------------------------------------------------------
// Headless

std::string HeadlessMessageText(const MessageBoxRequest& request) {
  std::string text = std::string(request.caption.IsEmpty() ? "kovrin" : request.caption.ToUtf8().c_str()) + ": ";
  const UINT icon = request.style & MB_ICONMASK;
  if (icon == MB_ICONERROR) text += "error: ";
  else if (icon == MB_ICONWARNING) text += "warning: ";
  // Lines end as they do on this system, and the text ends with one.
  for (char c : request.text.ToUtf8())
    if (c != '\r') text += c;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Nobody is there to answer a question: say which answer was taken.
  if (MessageBoxButtons(request.style).size() > 1)
    text += std::string(" (answered \"") + AnswerName(DefaultMessageBoxAnswer(request.style)) + "\")";
  return text + "\n";
}

MessageBoxResult HeadlessServices::ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxResult r;
  r.answer = DefaultMessageBoxAnswer(request.style);
  r.dontShowAgain = request.dontShowAgain;
  std::fputs(HeadlessMessageText(request).c_str(), stderr);
  return r;
}

std::unique_ptr<ProgressDisplay> HeadlessServices::BeginProgress(const CString&, bool) {
  return std::make_unique<NullProgress>();
}

bool HeadlessServices::SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_clipboard.clear();
  for (const auto& f : formats) m_clipboard[f.first] = f.second;
  return true;
}

bool HeadlessServices::GetClipboard(const CString& format, std::vector<BYTE>& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_clipboard.find(format);
  if (it == m_clipboard.end()) return false;
  out = it->second;
  return true;
}

bool HeadlessServices::HasClipboardFormat(const CString& format) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_clipboard.count(format) != 0;
}

bool HeadlessServices::OpenWithDefault(const CString& pathOrUrl) { return OpenWithDesktop(pathOrUrl.ToUtf8()); }

ProcessResult HeadlessServices::StartProcess(const ProcessRequest& request) { return SpawnProcess(request); }

// ---------------------------------------------------------------------------
// Scripted

MessageBoxResult ScriptedServices::ShowMessageBox(const MessageBoxRequest& request) {
  messages.push_back(request);
  if (messageAnswers.empty()) return {DefaultMessageBoxAnswer(request.style), request.dontShowAgain};
  MessageBoxResult r = messageAnswers.front();
  messageAnswers.pop_front();
  return r;
}

std::unique_ptr<ProgressDisplay> ScriptedServices::BeginProgress(const CString& title, bool canCancel) {
  auto p = std::make_shared<Progress>();
  p->title = title;
  p->canCancel = canCancel;
  p->cancelAfter = cancelProgressAfter;
  cancelProgressAfter = -1;
  progress.push_back(p);
  return std::make_unique<ScriptedProgress>(p);
}

void ScriptedServices::BeginWaitCursor() {
  ++waitCursorDepth;
  ++waitCursorCount;
}

void ScriptedServices::EndWaitCursor() { --waitCursorDepth; }

void ScriptedServices::SetStatusText(const CString& text) { statusTexts.push_back(text); }

std::vector<CString> ScriptedServices::ChooseFiles(const FileChooserRequest& request) {
  fileRequests.push_back(request);
  if (!fileStateAnswers.empty()) {
    if (request.state) *request.state = fileStateAnswers.front();
    fileStateAnswers.pop_front();
  }
  if (fileAnswers.empty()) return {};
  std::vector<CString> r = std::move(fileAnswers.front());
  fileAnswers.pop_front();
  return r;
}

CString ScriptedServices::ChooseFolder(const CString& title, const CString&) {
  folderRequests.push_back(title);
  if (folderAnswers.empty()) return CString();
  CString r = folderAnswers.front();
  folderAnswers.pop_front();
  return r;
}

bool ScriptedServices::SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) {
  clipboard.clear();
  for (const auto& f : formats) clipboard[f.first] = f.second;
  return true;
}

bool ScriptedServices::GetClipboard(const CString& format, std::vector<BYTE>& out) {
  auto it = clipboard.find(format);
  if (it == clipboard.end()) return false;
  out = it->second;
  return true;
}

bool ScriptedServices::HasClipboardFormat(const CString& format) { return clipboard.count(format) != 0; }

bool ScriptedServices::OpenWithDefault(const CString& pathOrUrl) {
  opened.push_back(pathOrUrl);
  return true;
}

ProcessResult ScriptedServices::StartProcess(const ProcessRequest& request) {
  processes.push_back(request);
  return processResult;
}

// ---------------------------------------------------------------------------
// Installation and helpers

UserServices& Services() {
  std::lock_guard<std::mutex> lock(g_servicesMutex);
  if (!g_services) g_services = std::make_shared<HeadlessServices>();
  return *g_services;
}

std::shared_ptr<UserServices> SetServices(std::shared_ptr<UserServices> services) {
  std::lock_guard<std::mutex> lock(g_servicesMutex);
  std::shared_ptr<UserServices> previous = std::move(g_services);
  g_services = services ? std::move(services) : std::make_shared<HeadlessServices>();
  return previous;
}

ProcessResult SpawnProcess(const ProcessRequest& request) {
  ProcessResult r;
  if (request.argv.empty() || request.argv[0].empty()) {
    r.error = "no program to start";
    return r;
  }
  std::vector<char*> argv;
  for (const auto& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!request.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and nothing blocked,
  // whatever this process set up; one that runs on its own gets its own
  // session, so that it outlives a closed terminal.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (!request.wait) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    r.error = request.argv[0] + ": " + std::strerror(rc);
    return r;
  }
  r.started = true;
  r.pid = pid;
  if (request.wait) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return r;
}

bool OpenWithDesktop(const std::string& pathOrUrl) {
  if (pathOrUrl.empty()) return false;
  // A name that starts with '-' must not read as an option.
  std::string target = pathOrUrl[0] == '-' ? "./" + pathOrUrl : pathOrUrl;
  return SpawnProcess({{"xdg-open", target}, {}, false}).started;
}

int AfxMessageBox(const CString& text, UINT style) {
  MessageBoxRequest request;
  request.text = text;
  request.style = style;
  return Services().ShowMessageBox(request).answer;
}

int AfxMessageBox(UINT stringId, UINT style) { return AfxMessageBox(LoadString(stringId), style); }

namespace {
bool g_applicationObject = false;
}

bool HasApplicationObject() { return g_applicationObject; }
void SetApplicationObject(bool present) { g_applicationObject = present; }

CString GetProgramFileVersion() {
  std::lock_guard<std::mutex> lock(g_versionMutex);
  return g_version;
}

void SetProgramFileVersion(const CString& version) {
  std::lock_guard<std::mutex> lock(g_versionMutex);
  g_version = version;
}

// ---------------------------------------------------------------------------
// Suppressible warnings

namespace {

CString StoredName(const CString& key) { return GetProgramFileVersion() + u"." + key; }

}  // namespace

int WarningSuppression::GetAnswer(int id) { return GetAnswerByKey(CString::FromInt(id)); }

int WarningSuppression::GetAnswerByKey(const CString& key) { return GetProfileInt(kSection, StoredName(key), 0); }

void WarningSuppression::StoreAnswer(int id, int answer) {
  WriteProfileInt(kSection, StoredName(CString::FromInt(id)), answer);
}

void WarningSuppression::RegisterMessage(int id) {
  if (GetAnswer(id) == 0) StoreAnswer(id, 2);
}

void WarningSuppression::SetEnabled(int id, bool shown) { StoreAnswer(id, shown ? 2 : 1); }

bool WarningSuppression::ShouldDisplay(int id) {
  int a = GetAnswer(id);
  return a == 0 || a == 2;
}

std::vector<WarningSuppression::Entry> WarningSuppression::EnumerateStored() {
  std::vector<Entry> out;
  const CString prefix = GetProgramFileVersion() + u".";
  for (const CString& name : GetProfileEntries(kSection)) {
    if (name.GetLength() < prefix.GetLength() || name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) continue;
    CString key = name.Mid(prefix.GetLength());
    int a = GetAnswerByKey(key);
    out.push_back({key, a != 0 && a != 2});
  }
  return out;
}

int WarningSuppression::Show(int id, const CString& text, Buttons buttons) {
  const int stored = id == 0 ? 1 : GetAnswer(id);
  const bool yesNo = buttons == kYesNo;
  if (stored == 1) return buttons == kOk ? IDOK : yesNo ? IDNO : IDCANCEL;
  if (stored == 3) return yesNo ? IDYES : IDOK;
  if (stored == 4) return yesNo ? IDNO : IDCANCEL;
  MessageBoxRequest request;
  request.text = text;
  request.caption = LoadString(UINT(id));
  request.style = buttons == kOk ? MB_OK : yesNo ? MB_YESNO : MB_OKCANCEL;
  request.offerDontShowAgain = true;
  request.dontShowAgain = stored != 0 && stored != 2;
  MessageBoxResult r = Services().ShowMessageBox(request);
  if (r.dontShowAgain) {
    bool negative = buttons != kOk && (r.answer == IDNO || r.answer == IDCANCEL);
    StoreAnswer(id, negative ? 4 : 3);
  }
  return r.answer;
}
