/*
 * Lets scripts drive the program through one object. Reads and writes of properties arrive at
 * GetProperty and SetProperty, and method names resolve through MethodValue to native functions
 * taking the scope and the arguments. Those functions answer undefined when called on some other
 * object. Open movies are looked up afresh on each call, so no document pointer outlives a call;
 * what lasts is the object itself, the cached function values and one shared progress display.
 * InstallAppScriptObject makes the object if needed and hands it to the script engine.
 */
#include "shell/app_script_object.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <wx/app.h>

#include "components/script_engine.h"
#include "components/ui/project_wizard_page.h"
#include "components/values/qj_array.h"
#include "components/values/qj_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/upload_publish.h"
#include "files/temp_files.h"
#include "platform/docview.h"
#include "model/dorvo_script_object.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/main_frame.h"
#include "shell/movie_documents.h"

namespace {

// The position is the mode number, so the order is fixed; both name functions below count on nine
// entries with CUSTOM at 3.
constexpr const char16_t* kModeNames[] = {u"QMV", u"SWF", u"PUBLISH", u"CUSTOM", u"EXE",
                                          u"FLV", u"AVI", u"GIF",     u"PNG"};

// Gives undefined for a null document or one without a document object; the list properties test
// for that to leave the movie out.
CQJValue ScriptObjectOfMovie(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return CQJValue();
  return CQJValue(GetScriptObjectOf(*root));
}

CMovieDocuments* Movies() {
  CDorvoApp* app = CDorvoApp::Get();
  return app ? app->GetMovieDocuments() : nullptr;
}

// The path is compared both normalized and as given, so a document whose stored path is not in
// normalized form is still found. An empty path is refused first, since it would equal the path
// name of a document that has none.
CDorvoDoc* FindOpenMovie(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  const CString full = NormalizeOpenPath(path);
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (doc->GetPathName() == full || doc->GetPathName() == path) return doc;
  return nullptr;
}

// Every method runs only on the application object.
bool OnAppObject(CQJScope* scope) {
  // A script can take a method off the object and call it on something else; the cast of the
  // scope's this value catches that.
  return scope && dynamic_cast<CQJDorvoAppObject*>(scope->GetThis().GetPointer()) != nullptr;
}

// A missing argument reads as undefined, so the methods may index past the end of the list.
CQJValue Arg(const CQJValueArray& args, size_t i) { return i < args.size() ? args[i] : CQJValue(); }

// The strings of `open`'s arguments: strings, and the elements of arrays.
std::vector<CString> PathsOf(const CQJValueArray& args) {
  std::vector<CString> paths;
  for (const CQJValue& a : args) {
    if (a.IsArray()) {
      CQJValue length;
      if (!a.GetObject()->GetProperty(CString(u"length"), length, true)) continue;
      const int n = int(length.ToNumber());
      // The cap bounds the loop when an object reports a huge length.
      for (int i = 0; i < n && i < 100000; ++i) {
        CQJValue element;
        if (a.GetObject()->GetProperty(CString::FromUtf8(std::to_string(i)), element, true))
          paths.push_back(element.ToString());
      }
    } else if (!a.IsUndefined() && !a.IsNull()) {
      // Numbers and other values are taken by their text; undefined and null are dropped rather
      // than turned into a path.
      paths.push_back(a.ToString());
    }
  }
  return paths;
}

CQJValue Open(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope) || !Movies()) return CQJValue();
  // Without arguments the file-open command runs, and whichever movie is active afterwards is the
  // answer, even if nothing new was opened.
  if (args.empty()) {
    if (CXMainFrame* frame = CDorvoApp::Get()->GetMainFrame()) frame->ExecuteCommand(cmd::kFileOpen);
    return ScriptObjectOfMovie(Movies()->GetActiveMovieDocument());
  }
  CQJValue last;
  for (const CString& path : PathsOf(args)) {
    // Opened without becoming the active movie: the script goes on with the
    // movie it works on. A movie open already is taken as it is.
    CDorvoApp* app = CDorvoApp::Get();
    CDorvoDoc* doc = app ? app->FindOpenDocumentByPath(path) : nullptr;
    if (!doc) {
      CDorvoDoc* before = Movies()->GetActiveMovieDocument();
      doc = dynamic_cast<CDorvoDoc*>(Movies()->OpenDocumentFile(path));
      // With no movie active before, there is nothing to go back to and the activation is left as
      // the opening made it.
      if (before && before != Movies()->GetActiveMovieDocument()) Movies()->ActivateDocument(before, false);
    }
    // A path that yields no movie document keeps the earlier answer: for two paths where the
    // second fails, the first one's movie is returned.
    if (doc) last = ScriptObjectOfMovie(doc);
  }
  return last;
}

CQJValue Movie(CQJScope* scope, const CQJValueArray& args) {
  // Requires exactly one argument, so unlike open it can't start the file-open command; an array
  // of paths still passes through.
  if (args.size() != 1) return CQJValue();
  return Open(scope, args);
}

CQJValue IsOpen(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope)) return CQJValue();
  const CQJValue path = Arg(args, 0);
  // A value that is not a string answers false instead of being converted to a path.
  return CQJValue(path.IsString() && FindOpenMovie(path.ToString()) != nullptr);
}

CQJValue Close(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope)) return CQJValue();
  // After the script: the movie may be the one whose script runs.
  const CString path = Arg(args, 0).ToString();
  if (FindOpenMovie(path) && wxTheApp)
    wxTheApp->CallAfter([path] {
      // Looked up again when the deferred call runs, because the movie may be gone by then; the
      // lambda carries the path, not the document.
      if (CDorvoDoc* doc = FindOpenMovie(path)) doc->ExecuteCommand(cmd::kFileClose);
    });
  return CQJValue();
}

// Queues a file (or a folder's files) for upload in binary (2) or ASCII (1)
// transfer; true when the upload library took it.
CQJValue Enqueue(CQJScope* scope, const CQJValueArray& args, bool folder, int transfer) {
  if (!OnAppObject(scope)) return CQJValue();
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  const CString path = Arg(args, 0).ToString();
  auto add = folder ? upwinch.AddSubDirFilesToUpload : upwinch.AddFileToUpload;
  // The entry point is a function pointer of the loaded library, so it is tested along with the
  // load state before the call.
  if (!upwinch.IsLoaded() || !add || path.IsEmpty()) return CQJValue(false);
  CString dir = path, mask(u"*");
  if (!folder) {
    // Folder and mask are passed separately: "a/b/c.swf" becomes folder "a/b" and mask "c.swf".
    // Without a slash the position is -1, so the folder is empty and the mask is the whole text.
    const int slash = path.ReverseFind(u'/');
    dir = slash >= 0 ? path.Left(slash) : CString();
    mask = path.Mid(slash + 1);
  }
  return CQJValue(add(dir.c_str(), u"", mask.c_str(), transfer) == 0);
}

CQJValue EnqueueBinary(CQJScope* s, const CQJValueArray& a) { return Enqueue(s, a, false, 2); }
CQJValue EnqueueAscii(CQJScope* s, const CQJValueArray& a) { return Enqueue(s, a, false, 1); }
CQJValue EnqueueFolderBinary(CQJScope* s, const CQJValueArray& a) { return Enqueue(s, a, true, 2); }
CQJValue EnqueueFolderAscii(CQJScope* s, const CQJValueArray& a) { return Enqueue(s, a, true, 1); }

CQJValue ShowFtpDialog(CQJScope* scope, const CQJValueArray&) {
  if (!OnAppObject(scope)) return CQJValue();
  return CQJValue(CUpwinchModule::Instance().LaunchFTPDialog(0));
}

// The scripts' one progress display.
std::unique_ptr<ProgressDisplay>& GlobalProgress() {
  // Null while no display is up. The pointer owns the display, so resetting it destroys the
  // display.
  static std::unique_ptr<ProgressDisplay> progress;
  return progress;
}

CQJValue StartProgress(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope)) return CQJValue();
  // The old display is destroyed before the new one begins; the assignment alone would have both
  // alive for a moment.
  GlobalProgress().reset();
  GlobalProgress() = Services().BeginProgress(Arg(args, 0).IsUndefined() ? CString() : Arg(args, 0).ToString(),
                                              Arg(args, 1).ToBoolean());
  if (GlobalProgress()) GlobalProgress()->SetRange(0, 1000);
  return CQJValue();
}

// setProgress(value, total = 100, text = empty): begins a display itself if startProgress was not
// called. The answer tells the script whether to go on: false once the display is cancelled.
CQJValue SetProgress(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope)) return CQJValue();
  if (!GlobalProgress()) {
    GlobalProgress() = Services().BeginProgress(CString(), false);
    if (GlobalProgress()) GlobalProgress()->SetRange(0, 1000);
  }
  // No display could be made; true lets the script's work carry on.
  if (!GlobalProgress()) return CQJValue(true);
  double total = args.size() > 1 ? Arg(args, 1).ToNumber() : 100.0;
  // The negated comparison also catches NaN, so a zero, tiny or non-numeric total falls back to
  // 100 before the division.
  if (!(std::abs(total) >= 1e-10)) total = 100.0;
  const double fraction = Arg(args, 0).ToNumber() / total;
  GlobalProgress()->SetText(args.size() > 2 ? Arg(args, 2).ToString() : CString());
  const double clamped = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
  // Scaled to the range 0 to 1000 set at the start: setProgress(1, 4) is 0.25, hence position 250,
  // and setProgress(7, 4) is clamped to 1000.
  GlobalProgress()->SetPos(int(clamped * 1000 + 0.5));
  return CQJValue(!GlobalProgress()->IsCancelled());
}

CQJValue EndProgress(CQJScope* scope, const CQJValueArray&) {
  if (!OnAppObject(scope)) return CQJValue();
  GlobalProgress().reset();
  return CQJValue();
}

CQJValue MessageBox(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope)) return CQJValue();
  struct Buttons {
    const char16_t* name;
    UINT style;
  };
  static const Buttons kButtons[] = {{u"OK", MB_OK},
                                     {u"OKCANCEL", MB_OKCANCEL},
                                     {u"ABORTRETRYIGNORE", MB_ABORTRETRYIGNORE},
                                     {u"YESNOCANCEL", MB_YESNOCANCEL},
                                     {u"YESNO", MB_YESNO},
                                     {u"RETRYCANCEL", MB_RETRYCANCEL}};
  UINT style = MB_OK;
  const CString wanted = args.size() > 1 ? Arg(args, 1).ToString() : CString(u"OK");
  // Case is ignored, and an unknown name leaves the plain OK box.
  for (const Buttons& b : kButtons)
    if (wanted.CompareNoCase(CString(b.name)) == 0) style = b.style;
  MessageBoxRequest request;
  request.text = Arg(args, 0).ToString();
  request.style = style;
  switch (Services().ShowMessageBox(request).answer) {
    case IDCANCEL: return CQJValue(u"CANCEL");
    case IDABORT: return CQJValue(u"ABORT");
    case IDRETRY: return CQJValue(u"RETRY");
    case IDIGNORE: return CQJValue(u"IGNORE");
    case IDYES: return CQJValue(u"YES");
    case IDNO: return CQJValue(u"NO");
    default: return CQJValue(u"OK");
  }
}

// enableButton(index, enable = true): turns a button of the project
// wizard on or off.
CQJValue EnableButton(CQJScope* scope, const CQJValueArray& args) {
  if (!OnAppObject(scope) || args.empty()) return CQJValue();
  const double index = Arg(args, 0).ToNumber();
  // NaN fails this comparison too and is refused. A fraction is cut afterwards, so 4.7 means
  // button 4.
  if (!(index >= 0 && index <= 5)) return CQJValue();
  SetWizardButtonEnabled(int(index), args.size() < 2 || Arg(args, 1).ToBoolean());
  return CQJValue();
}

// The project wizard panel of the main frame, and the frame; null without.
XDockingDialogBar* WizardPanel(CXMainFrame*& frame) {
  // The frame is set even when the panel is not found; allowManualEditing calls this for the frame
  // alone.
  frame = dynamic_cast<CXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  return frame ? XDockingDialogBar::FindByClassName(CString(u"CProjectWizardPage"), false) : nullptr;
}

bool IsWizardPanelVisible() {
  CXMainFrame* frame = nullptr;
  XDockingDialogBar* panel = WizardPanel(frame);
  return panel && frame->GetDockManager() && frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey());
}

void ShowWizardPanel(bool show) {
  CXMainFrame* frame = nullptr;
  XDockingDialogBar* panel = WizardPanel(frame);
  // A panel is returned only together with a frame, so the frame needs no test below. Asking for
  // the state already in place does nothing.
  if (!panel || show == IsWizardPanelVisible()) return;
  if (show)
    frame->ShowPanelBar(panel);
  else
    frame->HidePanelBar(panel);
}

// The methods' shared function values, made on first use.
bool MethodValue(const CString& name, CQJValue& out) {
  static const std::map<std::u16string, ScriptNativeFunction> kMethods = {
      {u"open", Open},
      {u"movie", Movie},
      {u"isOpen", IsOpen},
      {u"close", Close},
      {u"enqueueFileForFTP", EnqueueBinary},
      {u"enqueueASCIIFileForFTP", EnqueueAscii},
      {u"enqueueFileForFTPRecursive", EnqueueFolderBinary},
      {u"enqueueASCIIFileForFTPRecursive", EnqueueFolderAscii},
      {u"showFTPDialog", ShowFtpDialog},
      {u"startProgress", StartProgress},
      {u"setProgress", SetProgress},
      {u"endProgress", EndProgress},
      {u"messageBox", MessageBox},
      {u"enableButton", EnableButton},
  };
  static std::map<std::u16string, CQJValue> made;
  auto it = kMethods.find(std::u16string(name.view()));
  if (it == kMethods.end()) return false;
  auto [slot, added] = made.emplace(it->first, CQJValue());
  // Later reads of a name get the same function object, so a script sees one identity per method.
  // A slot still without an object is tried again.
  if (added || slot->second.GetObject() == nullptr) slot->second = MakeScriptFunction(it->second);
  out = slot->second;
  return true;
}

}  // namespace

CString WorkingFolderModeName(int mode) {
  // An out-of-range mode is named CUSTOM, matching the fallback of the reverse lookup.
  if (mode < 0 || mode > 8) mode = 3;
  return CString(kModeNames[mode]);
}

int WorkingFolderModeFromName(const CString& name) {
  // Index 3 can be skipped because falling out of the loop gives 3 anyway: "gif" gives 7, while
  // "custom" and "xyz" both give 3.
  for (int i = 0; i < 9; ++i)
    if (i != 3 && name.CompareNoCase(CString(kModeNames[i])) == 0) return i;
  return 3;
}

// Built-in names come first, then methods, then ordinary properties, so a stored property can't
// hide a built-in one. The lists are built anew on each read; changing a returned array does not
// touch the open movies.
bool CQJDorvoAppObject::GetProperty(const CString& name, CQJValue& out, bool ownOnly) const {
  if (name == u"activeDoc" || name == u"activeMovie") {
    out = ScriptObjectOfMovie(Movies() ? Movies()->GetActiveMovieDocument() : nullptr);
    return true;
  }
  if (name == u"workingFolder") {
    out = CQJValue(GetWorkingFolder(GetWorkingFolderMode(), true));
    return true;
  }
  if (name == u"workingFolderMode") {
    out = CQJValue(WorkingFolderModeName(GetWorkingFolderMode()));
    return true;
  }
  if (name == u"elements" || name == u"children" || name == u"movies") {
    CQJObjectHandle array = NewScriptArray();
    auto* a = dynamic_cast<CQJArray*>(array.GetPointer());
    int i = 0;
    for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
      CQJValue movie = ScriptObjectOfMovie(doc);
      // The index advances only when a movie is stored, so skipped documents leave no holes.
      if (a && !movie.IsUndefined()) a->SetElement(i++, movie);
    }
    out = CQJValue(array);
    return true;
  }
  // Keyed by document title; untitled movies are left out, and of two with the same title the
  // later one is set last.
  if (name == u"namedChildren" || name == u"namedMovie") {
    CQJObjectHandle named = NewScriptObject();
    for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
      CQJValue movie = ScriptObjectOfMovie(doc);
      if (!movie.IsUndefined() && !doc->GetTitle().IsEmpty() && named.GetPointer())
        named->SetProperty(doc->GetTitle(), movie, false);
    }
    out = CQJValue(named);
    return true;
  }
  if (name == u"wizardPanelVisible") {
    out = CQJValue(IsWizardPanelVisible());
    return true;
  }
  if (name == u"allowManualEditing") {
    CXMainFrame* frame = nullptr;
    WizardPanel(frame);
    // The inverse of the frame's wizard mode; without a main frame it reads true.
    out = CQJValue(!(frame && frame->IsProjectWizardMode()));
    return true;
  }
  if (MethodValue(name, out)) return true;
  return CQJObject::GetProperty(name, out, ownOnly);
}

// Handles the four writable built-in names; the rest go to the base class, including names that
// GetProperty answers itself.
bool CQJDorvoAppObject::SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists) {
  if (name == u"workingFolder") {
    SetCustomWorkingFolder(value.ToString());
    return true;
  }
  if (name == u"workingFolderMode") {
    SetWorkingFolderMode(WorkingFolderModeFromName(value.ToString()));
    return true;
  }
  if (name == u"wizardPanelVisible") {
    ShowWizardPanel(value.ToBoolean());
    return true;
  }
  if (name == u"allowManualEditing") {
    CXMainFrame* frame = nullptr;
    WizardPanel(frame);
    if (frame) frame->SetProjectWizardMode(!value.ToBoolean());
    return true;
  }
  return CQJObject::SetProperty(name, value, onlyIfExists);
}

CQJObjectHandle GetAppScriptObject() {
  static CQJObjectHandle app;
  if (app.IsNull()) {
    CQJObjectHandle global = GetScriptEngineGlobal();
    // The static handle keeps the object for the rest of the run. It is stored before Initialize,
    // which therefore runs on an object already owned.
    app = CQJObjectHandle(new CQJDorvoAppObject(global.GetPointer()));
    app->Initialize();
  }
  return app;
}

void InstallAppScriptObject() { SetScriptApplicationObject(GetAppScriptObject()); }
