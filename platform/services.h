// Services through which core code reaches the user and the desktop: message
// boxes, suppressible warnings, progress, wait cursor, status text, modifier
// keys, file and folder choosers, clipboard, opening files with their
// default program and starting programs.
//
// Core code calls Services() (or the helpers below). Three implementations
// exist: HeadlessServices (the default: batch export and the player run
// without a display), ScriptedServices (tests queue answers and read back the
// calls) and the wxWidgets one of the shell, installed at start-up with
// SetServices.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Message box styles: buttons | icon | default button.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// Answers of message boxes (and results of dialogs).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The answers of a style's buttons, left to right.
std::vector<int> MessageBoxButtons(UINT style);
// The answer of the style's default button.
int DefaultMessageBoxAnswer(UINT style);

struct MessageBoxRequest {
  CString text;
  CString caption;  // empty: the program's name
  UINT style = MB_OK;
  // Adds a "Don't show this warning again" check box, ticked at first when
  // `dontShowAgain` is set.
  bool offerDontShowAgain = false;
  bool dontShowAgain = false;
};

struct MessageBoxResult {
  int answer = IDOK;
  bool dontShowAgain = false;  // the check box at the end
};

// A progress display, open while the object lives.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetText(const CString& text) = 0;
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetPos(int pos) = 0;
  // True once the user asked to stop; also lets the display repaint.
  virtual bool IsCancelled() = 0;
};

enum ModifierKey : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4 };

struct FileChooserRequest {
  bool save = false;
  bool multiple = false;  // open only
  CString title;
  // "Movies (*.qmv)|*.qmv|All files (*.*)|*.*||": description and patterns
  // (separated by ';') in pairs.
  CString filter;
  int filterIndex = 0;
  CString folder;            // initial folder
  CString fileName;          // initial name
  CString defaultExtension;  // added to a typed name that has none (save)
  bool promptOverwrite = true;
  // The program's own file dialog: a preview pane beside the file list with
  // its "Show preview" box, or a "Queue for FTP upload" box. Its list view
  // is remembered per location (0: none).
  bool previewPane = false;
  bool uploadBox = false;
  // The chosen name always ends in the default extension (a name ending in
  // another one gets it appended), before the overwrite question.
  bool forceExtension = false;
  int locationId = 0;
  // In: what the dialog starts with; out: how the user left it, after OK
  // and after Cancel. Null: nothing comes back.
  struct State {
    bool showPreview = true;
    bool uploadViaFtp = false;
    int filterIndex = 0;
  };
  State* state = nullptr;
};

struct ProcessRequest {
  // The program and its arguments, passed as they are (no shell). A program
  // name without '/' is looked up in PATH.
  std::vector<std::string> argv;
  std::string workingFolder;  // empty: the current folder
  bool wait = false;          // wait for the program to end
};

struct ProcessResult {
  bool started = false;
  int pid = 0;
  int exitCode = -1;  // after waiting: the exit status, -1 when a signal ended it
  std::string error;
};

// Clipboard format of plain text (UTF-8 bytes). Other formats are the
// program's private, named ones ("Tessal2.Symbol" ...).
inline constexpr char16_t kClipboardText[] = u"text/plain;charset=utf-8";

class UserServices {
 public:
  virtual ~UserServices() = default;

  virtual MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) = 0;
  virtual std::unique_ptr<ProgressDisplay> BeginProgress(const CString& title, bool canCancel) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  virtual void SetStatusText(const CString& text) = 0;
  // ModifierKey bits of the keys held now.
  virtual unsigned GetModifierKeys() = 0;
  // The chosen paths; empty when the user cancelled.
  virtual std::vector<CString> ChooseFiles(const FileChooserRequest& request) = 0;
  // The chosen folder; empty when the user cancelled.
  virtual CString ChooseFolder(const CString& title, const CString& initialFolder) = 0;
  // Replaces the clipboard's contents with these formats.
  virtual bool SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) = 0;
  virtual bool GetClipboard(const CString& format, std::vector<BYTE>& out) = 0;
  virtual bool HasClipboardFormat(const CString& format) = 0;
  // Opens a file or address with the desktop's default program.
  virtual bool OpenWithDefault(const CString& pathOrUrl) = 0;
  virtual ProcessResult StartProcess(const ProcessRequest& request) = 0;
  // True when nobody can see a window: texts that point to a dialog are
  // replaced by what the dialog would show.
  virtual bool IsHeadless() const { return false; }
};

// Without a display: message boxes go to stderr and take their default
// button, there is no progress display and no chooser (they choose nothing),
// the clipboard is private to the process, processes really start.
class HeadlessServices : public UserServices {
 public:
  // A message goes to stderr as "kovrin: text", errors and warnings named
  // so; a question adds the answer that was taken.
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  bool IsHeadless() const override { return true; }
  std::unique_ptr<ProgressDisplay> BeginProgress(const CString& title, bool canCancel) override;
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetStatusText(const CString&) override {}
  unsigned GetModifierKeys() override { return 0; }
  std::vector<CString> ChooseFiles(const FileChooserRequest&) override { return {}; }
  CString ChooseFolder(const CString&, const CString&) override { return CString(); }
  bool SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) override;
  bool GetClipboard(const CString& format, std::vector<BYTE>& out) override;
  bool HasClipboardFormat(const CString& format) override;
  bool OpenWithDefault(const CString& pathOrUrl) override;
  ProcessResult StartProcess(const ProcessRequest& request) override;

 private:
  std::mutex m_mutex;
  std::map<CString, std::vector<BYTE>> m_clipboard;
};

// For tests: answers come from the queues (a message box with an empty queue
// takes its default button), every call is recorded, nothing is started.
class ScriptedServices : public UserServices {
 public:
  struct Progress {
    CString title;
    bool canCancel = false;
    std::vector<CString> texts;
    int lower = 0, upper = 0, pos = 0;
    int checks = 0;            // IsCancelled calls so far
    int cancelAfter = -1;      // IsCancelled answers true from this many calls on
    bool closed = false;
  };

  std::deque<MessageBoxResult> messageAnswers;
  std::vector<MessageBoxRequest> messages;
  // The next progress display reports a cancel after this many checks (-1 never).
  int cancelProgressAfter = -1;
  std::vector<std::shared_ptr<Progress>> progress;
  int waitCursorDepth = 0;
  int waitCursorCount = 0;
  std::vector<CString> statusTexts;
  unsigned modifierKeys = 0;
  std::deque<std::vector<CString>> fileAnswers;
  // How the user leaves the file dialog's boxes, one per dialog (none: as
  // they were).
  std::deque<FileChooserRequest::State> fileStateAnswers;
  std::vector<FileChooserRequest> fileRequests;
  std::deque<CString> folderAnswers;
  std::vector<CString> folderRequests;  // titles
  std::map<CString, std::vector<BYTE>> clipboard;
  std::vector<CString> opened;
  std::vector<ProcessRequest> processes;
  ProcessResult processResult{true, 4242, 0, {}};
  // Whether these services stand for a run without a display.
  bool headless = false;
  bool IsHeadless() const override { return headless; }

  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  std::unique_ptr<ProgressDisplay> BeginProgress(const CString& title, bool canCancel) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetStatusText(const CString& text) override;
  unsigned GetModifierKeys() override { return modifierKeys; }
  std::vector<CString> ChooseFiles(const FileChooserRequest& request) override;
  CString ChooseFolder(const CString& title, const CString& initialFolder) override;
  bool SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) override;
  bool GetClipboard(const CString& format, std::vector<BYTE>& out) override;
  bool HasClipboardFormat(const CString& format) override;
  bool OpenWithDefault(const CString& pathOrUrl) override;
  ProcessResult StartProcess(const ProcessRequest& request) override;
};

// The line HeadlessServices prints for a message box.
std::string HeadlessMessageText(const MessageBoxRequest& request);

// The installed services; HeadlessServices until others are installed.
// Install at start-up (or in a test), not while other threads use them.
UserServices& Services();
// Installs `services` (null: headless ones) and returns the previous ones.
std::shared_ptr<UserServices> SetServices(std::shared_ptr<UserServices> services);

// Installs services of type T for the life of the object.
template <class T = ScriptedServices>
class ScopedServices {
 public:
  ScopedServices() : m_services(std::make_shared<T>()), m_previous(SetServices(m_services)) {}
  ~ScopedServices() { SetServices(m_previous); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;
  T* operator->() const { return m_services.get(); }
  T& operator*() const { return *m_services; }

 private:
  std::shared_ptr<T> m_services;
  std::shared_ptr<UserServices> m_previous;
};

// Starts a program (posix_spawn; no shell). Without `wait` it runs in its own
// session and is reaped in the background.
ProcessResult SpawnProcess(const ProcessRequest& request);
// xdg-open with the path or address as its one argument.
bool OpenWithDesktop(const std::string& pathOrUrl);

// Message box with the program's name as caption; the answer.
int AfxMessageBox(const CString& text, UINT style = MB_OK);
int AfxMessageBox(UINT stringId, UINT style = MB_OK);

// Shows the wait cursor while it lives.
class CWaitCursor {
 public:
  CWaitCursor() { Services().BeginWaitCursor(); }
  ~CWaitCursor() { Services().EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

inline bool IsShiftDown() { return (Services().GetModifierKeys() & kModShift) != 0; }
inline bool IsControlDown() { return (Services().GetModifierKeys() & kModControl) != 0; }
inline bool IsAltDown() { return (Services().GetModifierKeys() & kModAlt) != 0; }

// The program's version text, which keys settings that a new version should
// ask again (by default the build's version).
CString GetProgramFileVersion();
void SetProgramFileVersion(const CString& version);

// Whether the windowed application runs (batch export and tests run
// without it): settings that only the application keeps, such as the
// user's template folders, are read only then.
bool HasApplicationObject();
void SetApplicationObject(bool present);

// Warnings the user may silence. The answer for a message id is a profile
// integer in section "SuppressWarning" named "<program version>.<id>", so
// that a new version asks again:
//   0 nothing stored (shown), 1 suppressed (the default answer), 2 shown,
//   3 suppressed answering OK or Yes, 4 suppressed answering No or Cancel.
class WarningSuppression {
 public:
  static constexpr char16_t kSection[] = u"SuppressWarning";
  enum Buttons { kOk = 0, kOkCancel = 1, kYesNo = 2 };

  static int GetAnswer(int id);
  // The same for an id given as text.
  static int GetAnswerByKey(const CString& key);
  static void StoreAnswer(int id, int answer);
  // Stores 2 (shown) when nothing is stored.
  static void RegisterMessage(int id);
  // Stores 2 (shown) or 1 (suppressed).
  static void SetEnabled(int id, bool shown);
  // True when the stored answer is 0 or 2.
  static bool ShouldDisplay(int id);

  struct Entry {
    CString key;  // the id as stored, without the version
    bool suppressed;
  };
  // The answers stored for this program version, in the order stored.
  static std::vector<Entry> EnumerateStored();

  // Shows `text` with a "Don't show this warning again" box, captioned with
  // string `id`, unless a stored answer applies; then returns that answer
  // without showing anything. When the box is ticked, remembers the answer.
  static int Show(int id, const CString& text, Buttons buttons);
};
