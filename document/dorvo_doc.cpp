#include "document/dorvo_doc.h"

#include <sys/stat.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc_template.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "model/archive_document.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "platform/archive.h"
#include "platform/document_activity.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/heap_pages.h"
#include "platform/movie_backup.h"
#include "platform/profile.h"
#include "platform/progress.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "document/change_report.h"
#include "document/media_warnings.h"
#include "document/movie_export.h"
#include "document/export_settings.h"
#include "media/media_character.h"
#include "model/load_reports.h"
#include "script/frontend/script_source.h"

IMPLEMENT_DYNCREATE(CDorvoDoc, CXDocument)

namespace {

// Records `name` as changed in a parameters object: its value is set again
// through the tracked path. An equal value records nothing, so it first
// holds, untracked, a NaN, which equals nothing.
void MarkParameterChanged(CQJObjectBase& params, const CString& name) {
  CQJValue value;
  // A name the object no longer has has nothing to apply.
  if (!params.GetProperty(name, value, true)) return;
  const bool tracking = params.IsTrackingChanges();
  params.SetTrackChanges(false);
  params.SetProperty(name, CQJValue(std::numeric_limits<double>::quiet_NaN()), false);
  params.SetTrackChanges(true);
  params.SetProperty(name, value, false);
  params.SetTrackChanges(tracking);
}

constexpr UINT kDocUnableToReadText = 7814;
// "The file you are trying to read is not supported or may be corrupt."
constexpr UINT kDocUnreadableText = 7185;
constexpr UINT kDocStartupScreenText = 7761;
constexpr UINT kChangeReportTitle = 6217;
constexpr UINT kUntitledText = 7822;
constexpr UINT kBackupFailedText = 20760;
// The do-not-show-again message of the start-up screen.
constexpr int kStartupScreenMessage = 5168;

constexpr UINT kCannotOpenText = 20005;

bool g_componentEventsSuppressed = false;
bool g_suppressTemplateOnce = false;

// The default template that could not be read, by name and modification
// time: it is not tried again until it changes.
struct FailedTemplate {
  CString path;
  long long stamp = 0;
  bool set = false;
} g_failedTemplate;

long long ModificationStamp(const CString& path) {
  struct stat st {};
  if (stat(ToOsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
unsigned long long g_activationClock = 0;

IMovieDocumentWindows& FrameWindowsOf(CDocument* doc) {
  if (auto* tmpl = dynamic_cast<DorvoDocTemplate*>(doc->GetDocTemplate())) return tmpl->GetWindows();
  static IMovieDocumentWindows* headless = new IMovieDocumentWindows;  // never destroyed: documents may close at exit
  return *headless;
}

CString Extension(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path.Mid(dot) : CString();
}

}  // namespace

IMovieDocumentWindows& CDorvoDoc::GetWindows() { return FrameWindowsOf(this); }

void CDorvoDoc::CommitTextPanels() {
  if (m_bPanelsCommitted) return;
  m_bPanelsCommitted = true;
  GetWindows().CommitPanelEdits(this);
}

void CDorvoDoc::ShowProperties(bool listOnly, bool scriptFirst) {
  GetWindows().ShowProperties(this, listOnly, scriptFirst, false);
}

void CDorvoDoc::ShowPropertiesKeepFocus(bool listOnly) { GetWindows().ShowProperties(this, listOnly, true, true); }

CDorvoDoc::CDorvoDoc() {
  TouchActivationTime();
  TouchOpenTime();
}

CDorvoDoc::~CDorvoDoc() {
  DocUpdateScope::OnDocumentDeleted(this);
  DeleteContents();
  CDorvoObj::DeletePendingObjects();
}

bool CDorvoDoc::IsMovieFile(const CString& path) {
  const CString ext = Extension(path);
  return ext.CompareNoCase(CString(u".qmv")) == 0 || ext.CompareNoCase(CString(u".qpj")) == 0 ||
         ext.CompareNoCase(CString(u".qbk")) == 0;
}

// ---- the AutoSave setting -------------------------------------------------------------

namespace {
// The smallest int: not read yet. It is also the default of the read, so a
// missing entry leaves the cache unread. A newly installed profile is read
// again.
constexpr int kAutoSaveUnread = std::numeric_limits<int>::min();
int g_autoSaveMinutes = kAutoSaveUnread;
std::weak_ptr<ProfileStore> g_autoSaveProfile;
const char16_t kMovieFilesSection[] = u"QMVfiles";
const char16_t kAutoSaveKey[] = u"AutoSave";
}  // namespace

int CDorvoDoc::GetAutoSaveSetting() {
  const std::shared_ptr<ProfileStore> profile = GetAppProfile();
  if (g_autoSaveProfile.lock() != profile) g_autoSaveMinutes = kAutoSaveUnread;
  if (g_autoSaveMinutes == kAutoSaveUnread) {
    g_autoSaveMinutes = GetProfileInt(CString(kMovieFilesSection), CString(kAutoSaveKey), kAutoSaveUnread);
    g_autoSaveProfile = profile;
  }
  return g_autoSaveMinutes < 1 ? 0 : g_autoSaveMinutes;
}

void CDorvoDoc::SetAutoSaveSetting(int minutes) {
  g_autoSaveMinutes = minutes < 1 ? 0 : minutes;
  g_autoSaveProfile = GetAppProfile();
  WriteProfileInt(CString(kMovieFilesSection), CString(kAutoSaveKey), g_autoSaveMinutes);
}

// ---- root and undo ----------------------------------------------------------------------

CDocObj* CDorvoDoc::GetDocObj() {
  if (!m_pRoot) m_pRoot = std::make_unique<CDocObj>(this);
  return m_pRoot.get();
}

CDocObj* CDorvoDoc::DetachDocObj() {
  if (m_pRoot) m_pRoot->SetOwnerDocument(nullptr);
  return m_pRoot.release();
}

CDocObj* CDorvoDoc::AttachDocObj(CDocObj* root) {
  CDocObj* old = DetachDocObj();
  m_pRoot.reset(root);
  if (root) root->SetOwnerDocument(this);
  return old;
}

BOOL CDorvoDoc::IsBlank() { return !m_pRoot || m_pRoot->IsBlank(); }

CStateList* CDorvoDoc::GetStateList() {
  if (!m_pUndo) m_pUndo = std::make_unique<CStateList>(this);
  return m_pUndo.get();
}

bool CDorvoDoc::CanUndo(CString* text) { return m_pUndo && m_pUndo->CanUndo(text); }
bool CDorvoDoc::CanRedo(CString* text) { return m_pUndo && m_pUndo->CanRedo(text); }

void CDorvoDoc::Undo() {
  if (!m_pUndo) return;
  CWaitCursor wait;
  heap_pages::PrepareForLargeEdit();
  m_pUndo->Undo();
}

void CDorvoDoc::Redo() {
  if (!m_pUndo) return;
  CWaitCursor wait;
  heap_pages::PrepareForLargeEdit();
  m_pUndo->Redo();
}

void CDorvoDoc::OnEditUndo() {
  if (!m_pRoot) return;
  DocUpdateScope scope(this);
  DocumentActivityObserver::BroadcastBeforeUndoRedo(this);
  Undo();
  DocumentActivityObserver::BroadcastAfterUndoRedo(this);
}

void CDorvoDoc::OnEditRedo() {
  if (!m_pRoot) return;
  DocUpdateScope scope(this);
  DocumentActivityObserver::BroadcastBeforeUndoRedo(this);
  Redo();
  DocumentActivityObserver::BroadcastAfterUndoRedo(this);
}

void CDorvoDoc::DropLastUndoState() {
  if (m_pUndo) m_pUndo->DiscardLastState();
}

void CDorvoDoc::CompactUndoTail() {
  if (m_pUndo) m_pUndo->CollapseTail();
}

bool CDorvoDoc::HalveUndoMemory() { return !m_pUndo || m_pUndo->ReleaseHalf(); }

void CDorvoDoc::AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path,
                             int pathLength, bool force, int kind) {
  if (m_nUndoRecordMode == 2) return;
  GetStateList()->SaveState(label, editingFlag, withLibrary, path, pathLength, force, kind);
  if (m_nUndoRecordMode == 1) m_nUndoRecordMode = 2;
}

void CDorvoDoc::SetModifiedFlag(BOOL modified) {
  const bool was = IsModified();
  CDocument::SetModifiedFlag(modified);
  if (was != IsModified() && !m_bOpening)
    DocumentActivityObserver::BroadcastModifiedChanged(this, modified ? TRUE : FALSE);
}

void CDorvoDoc::PushModifiedFlag() { m_modifiedStack.push_back(IsModified()); }

void CDorvoDoc::PopModifiedFlag() {
  if (m_modifiedStack.empty()) return;
  SetModifiedFlagRaw(m_modifiedStack.back());
  m_modifiedStack.pop_back();
}

void CDorvoDoc::SetPathName(const CString& path, BOOL addToRecentList) {
  // Another file's movie brings its own help.
  if (path != GetPathName()) m_helpFile.Empty();
  CXDocument::SetPathName(path, addToRecentList);
  SetTitle(CFile::TitleOfPath(path));
  if (m_pRoot) m_pRoot->SetMoviePath(path);
}

// ---- life cycle -----------------------------------------------------------------------------

void CDorvoDoc::DeleteContents() {
  m_pUndo.reset();
  if (m_pRoot) {
    // The group that stands for a multiple selection may have one of this
    // movie's timelines as its parent: it goes before they do.
    ModelServices().DissolveGroupTransform();
    m_pRoot->SetOwnerDocument(nullptr);
    m_pRoot.reset();
  }
}

void CDorvoDoc::SuppressDefaultTemplateOnce() { g_suppressTemplateOnce = true; }

bool CDorvoDoc::FindDefaultTemplate(CString& path) {
  path = CMovieTemplateLocation().GetDefaultFilePath();
  return !path.IsEmpty();
}

BOOL CDorvoDoc::OnNewDocument() {
  CDorvoObj::DeletePendingObjects();
  TouchOpenTime();
  // Open movies besides one being made: this one counts once it was shown
  // (the start-up screen's movie made new).
  bool others = m_bShown;
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false))
    if (d != this) others = true;
  // The first movie of a run shows the start-up screen instead, unless the
  // user turned that off.
  const bool useDefault =
      !HasApplicationObject() || others || !WarningSuppression::ShouldDisplay(kStartupScreenMessage);
  const bool loadTemplate = useDefault && !g_suppressTemplateOnce && !m_bSilent;
  g_suppressTemplateOnce = false;
  m_helpFile.Empty();
  bool fromTemplate = false;
  CString templatePath;
  if (loadTemplate && FindDefaultTemplate(templatePath)) {
    const long long stamp = ModificationStamp(templatePath);
    const FailedTemplate& failed = g_failedTemplate;
    if (!(failed.set && failed.path == templatePath && failed.stamp == stamp)) {
      CString error;
      if (OpenAsUntitled(templatePath, &error)) {
        g_failedTemplate = FailedTemplate();
        fromTemplate = true;
      } else {
        g_failedTemplate = FailedTemplate{templatePath, stamp, true};
        AfxMessageBox(CannotOpenMessage(templatePath, error), MB_OK | MB_ICONWARNING);
      }
    }
  }
  if (!fromTemplate) {
    DeleteContents();
    CXDocument::SetPathName(CString(), FALSE);
    SetModifiedFlagRaw(false);
    CDocObj* root = GetDocObj();
    root->ClearMovie();
    if (useDefault) {
      root->ResetToSingleScene();
      const CString name = FileNameOfPath(GetTitle());
      if (!name.IsEmpty()) root->SetName(name);
    }
  }
  CDorvoObj::DeletePendingObjects();
  m_nUndoRecordMode = 0;
  m_bAfterOpenPending = m_bCloseToHide = m_bUnclosable = false;
  return true;
}

bool CDorvoDoc::OpenAsUntitled(const CString& path, CString* error) {
  m_bSilent = true;
  const CString name = m_pRoot ? m_pRoot->GetName() : CString();
  const CString title = GetTitle();
  const bool ok = OnOpenDocument(path, error);
  if (ok) {
    if (!name.IsEmpty()) m_pRoot->SetName(name);
    // A movie made from a template remembers it: Update Project and
    // Replace Content take the newer template's content from there.
    m_pRoot->SetTemplateOrigin(path);
    ClearPathName();
    SetTitle(title);
    FindHelpFile();
    TouchActivationTime();
  }
  m_bSilent = false;
  return ok;
}

namespace {

// `file` with its extension replaced by ".chm" when that file exists.
CString HelpFileBeside(const CString& file) {
  if (file.IsEmpty()) return CString();
  const CString ext = Extension(file);
  const CString help = file.Left(file.GetLength() - ext.GetLength()) + CString(u".chm");
  struct stat st {};
  return stat(ToOsPath(help).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? help : CString();
}

}  // namespace

void CDorvoDoc::FindHelpFile() {
  if (!m_helpFile.IsEmpty()) return;
  m_helpFile = HelpFileBeside(GetPathName());
  if (m_helpFile.IsEmpty() && m_pRoot) m_helpFile = HelpFileBeside(m_pRoot->GetTemplateOrigin());
}

CString CDorvoDoc::MovieHelpPage() const {
  if (!m_helpFile.IsEmpty()) return m_helpFile;
  // A movie without help of its own: the guide's page about movies.
  const CString guide = FindInstalledDataFolder(CString(u"help"));
  if (guide.IsEmpty()) return CString();
  const CString page = guide + CString(u"/movie.html");
  struct stat st {};
  return stat(ToOsPath(page).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? page : CString();
}

bool CDorvoDoc::ShowMovieHelp() {
  const CString page = MovieHelpPage();
  return !page.IsEmpty() && Services().OpenWithDefault(page);
}

void CDorvoDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (!m_pRoot) return;
    // The file never records a movie in symbol-editing mode.
    const bool editing = m_pRoot->IsEditingSymbol();
    m_pRoot->SetEditingSymbol(false);
    try {
      m_pRoot->Serialize(ar);
    } catch (...) {
      m_pRoot->SetEditingSymbol(editing);
      throw;
    }
    m_pRoot->SetEditingSymbol(editing);
    return;
  }
  CDocObj* root = GetDocObj();
  root->SetEditingSymbol(false);
  root->ClearMovie();
  root->Serialize(ar);
}

void CDorvoDoc::SerializeContent(CArchive& ar, bool full) {
  CDocObj* root = ar.IsLoading() ? GetDocObj() : m_pRoot.get();
  if (root) root->SerializeBody(ar, full);
}

namespace {

// The records a save reports as it writes them: the movie's symbols and
// library items, in the scenes and in the library.
size_t CountProgressRecords(CDorvoObj& object) {
  size_t n = 0;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    CDorvoObj* child = children.GetNext(p);
    if (!child || child == &object) continue;
    auto* symbol = dynamic_cast<CSimpleSymbolObj*>(child);
    if ((symbol && symbol->ReportsProgress()) || child->IsContentObj()) ++n;
    if (!child->IsTextObj()) n += CountProgressRecords(*child);
  }
  return n;
}

// A movie read from or written to its file shows how far it got: the
// object stream opens the progress display with the file's path and the
// symbols report as they go (through the model's services: a program
// without windows shows nothing). Not inside other work that shows
// progress already (an import, a batch), whose display it would end, nor
// for a copy read only to be played.
class FileProgress {
 public:
  FileProgress(CDocObj* root, bool show, bool storing)
      : m_root(root), m_show(show && root && !IsProgressActive()) {
    if (root) root->BeginFileProgress(0);
    if (!m_show) return;
    if (storing) {
      size_t records = CountProgressRecords(*m_root);
      if (CDorvoObj* library = m_root->GetLibrary()) records += CountProgressRecords(*library);
      m_root->BeginFileProgress(records);
    }
    m_root->SetShowingProgress(true);
    // An open refused for a newer build's file says so itself: the
    // stream's own box would repeat it.
    SuppressNewerFileWarning();
  }
  ~FileProgress() {
    if (!m_show) return;
    m_root->SetShowingProgress(false);
    ResetNewerFileWarning();
    EndProgress();
  }
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

 private:
  CDocObj* m_root;
  bool m_show;
};

// Marks the root while its movie file is read, however the read ends.
class OpeningMovieFile {
 public:
  explicit OpeningMovieFile(CDocObj* root) : m_root(root) { m_root->SetOpeningMovieFile(true); }
  ~OpeningMovieFile() { m_root->SetOpeningMovieFile(false); }
  OpeningMovieFile(const OpeningMovieFile&) = delete;
  OpeningMovieFile& operator=(const OpeningMovieFile&) = delete;

 private:
  CDocObj* m_root;
};

}  // namespace

// What a refused read had made goes with the movie: objects it left without
// a parent would otherwise stay on the load-failure stack until some later
// failed read disposed of them.
void CDorvoDoc::DiscardFailedRead() {
  CLoadFailObjs::DeletePartlyLoaded(0);
  DeleteContents();
  CDorvoObj::DeletePendingObjects();
}

bool CDorvoDoc::OnOpenDocument(const CString& path, CString* error) {
  g_suppressTemplateOnce = false;
  m_bLoadCancelled = false;
  DeleteContents();
  SetModifiedFlagRaw(false);
  CFile file;
  CFileException fileError;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &fileError)) {
    if (error) *error = fileError.GetErrorMessage();
    return false;
  }
  // Only what this load finds is reported after it.
  ClearChangeReportNotes();
  CMediaCharacter::ClearMediaWarningList();
  if (m_bPreviewCopy) GetDocObj()->SetPreviewCopy(true);
  try {
    FileProgress progress(GetDocObj(), !m_bPreviewCopy, false);
    CArchive ar(&file, CArchive::load);
    GetDocObj()->SetMoviePath(path);
    SetArchiveDocument(ar, GetDocObj());
    OpeningMovieFile opening(GetDocObj());
    Serialize(ar);
    ar.Close();
  } catch (const CUserException&) {
    // Only a class stored by a newer build ends a read this way; its warning
    // is no message box here, so the refusal carries it.
    if (error) *error = NewerFileMessage(path, GetDocObj()->GetSavedByBuild(), GetDocObj()->GetCreatorString());
    DiscardFailedRead();
    return false;
  } catch (const std::exception& e) {
    // The user's Cancel on the progress ends the read without a word: the
    // file is not damaged.
    m_bLoadCancelled = GetDocObj()->WasFileProgressCancelled();
    // Damage the readers did not foresee, or a size past memory: the file's
    // error like any other.
    if (error) *error = m_bLoadCancelled ? CString() : ExceptionMessage(e, LoadString(kDocUnreadableText));
    DiscardFailedRead();
    return false;
  }
  TouchOpenTime();
  NoteFileOpened(path);
  // The next Open starts where this movie came from, and scripts find it
  // as the folder of movie files (a template read as a new movie, or a
  // movie read only to take from, is not where the user works).
  if (!m_bSilent) {
    const CString folder = path.Left(path.ReverseFind(u'/') + 1);
    SetWorkingFolder(0, folder);
    CFileDialogEx::SetMovieDialogFolder(folder);
  }
  SetPathName(path);
  CDocObj* root = GetDocObj();
  const CString title = CFile::TitleOfPath(path);
  if (root->GetName() != title) root->SetName(title);
  SetModifiedFlagRaw(false);
  if (root->IsPreviewCopy()) {
    // Read to be played once and dropped: what the load mended is nobody's
    // business, and nothing is asked.
    root->SetPreviewCopy(true);
    ClearChangeReportNotes();
    CMediaCharacter::ClearMediaWarningList();
    return true;
  }
  // What the load had to change: scripts that could not be read or whose
  // long lines were split, object names that are reserved words, and what
  // the readers note for the report.
  CorrectObjectNames(*root);
  NoteReservedObjectNames(*root);
  // Sounds whose MP3 settings no installed encoder offers: changed when
  // the user agrees, which the report lists and the movie keeps unsaved.
  const CString audio = FixUnsupportedAudioSettings(*root, m_audioSettingsAnswer);
  if (!audio.IsEmpty()) {
    LoadReports().audioChanges += audio;
    SetModifiedFlag(TRUE);
  }
  const CString report = BuildChangeReport();
  root->SetChangeReport(report);
  if (!report.IsEmpty()) {
    MessageBoxRequest request;
    request.text = report;
    request.caption = FormatString(kChangeReportTitle, title.IsEmpty() ? LoadString(kUntitledText) : title);
    request.style = MB_OK | MB_ICONWARNING;
    Services().ShowMessageBox(request);
  }
  // A video export compressor this system lacks gives way to uncompressed
  // pictures.
  root->CheckAviCodec();
  return true;
}

bool CDorvoDoc::OnSaveDocument(const CString& path, CString* error) {
  m_bLastSaveDenied = false;
  m_bSaveCancelled = false;
  try {
    CAtomicFile file(path);
    {
      FileProgress progress(GetDocObj(), !m_bQuietSave, true);
      CArchive ar(&file, CArchive::store);
      SetArchiveDocument(ar, GetDocObj());
      Serialize(ar);
      ar.Close();
    }
    // The old file is still in place: its backup is taken now, when the new
    // one is known to be whole.
    if (m_bBackupOnSave) MakeBackup(path);
    file.Commit();
  } catch (const CFileException& e) {
    m_bLastSaveDenied = e.m_cause == CFileException::accessDenied;
    if (error) *error = e.GetErrorMessage();
    return false;
  } catch (const CException& e) {
    // Cancelled by the user: the old file stays, and nothing is said.
    m_bSaveCancelled = m_pRoot && m_pRoot->WasFileProgressCancelled();
    if (error) *error = m_bSaveCancelled ? CString() : e.GetErrorMessage();
    return false;
  }
  return true;
}

void CDorvoDoc::MakeBackup(const CString& path) {
  const CString backup = BackupPathFor(path);
  if (backup.IsEmpty() || IsSameFile(backup, path)) return;
  struct stat st {};
  if (::stat(ToOsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // "As it was when last opened": the file on disk is that state until the
  // first save after the open replaces it; later saves keep that backup.
  const bool asOpened = GetQBKSave();
  if (asOpened && (m_bOpenedBackupKept || !IsSameFile(path, m_openedPath))) return;
  CString why;
  if (!WriteBackupCopy(path, backup, &why)) {
    m_backupError = why.IsEmpty() ? backup : why;
    return;
  }
  if (asOpened) m_bOpenedBackupKept = true;
}

BOOL CDorvoDoc::OnSaveDocument(const CString& path) {
  // A symbol open in the symbol editor is saved as edited.
  if (m_pRoot && m_pRoot->IsEditingSymbol()) m_pRoot->EndDirectEditing();
  CString error;
  m_bBackupOnSave = true;
  m_backupError.Empty();
  const bool saved = OnSaveDocument(path, &error);
  m_bBackupOnSave = false;
  if (!saved) {
    if (m_bSaveCancelled) return FALSE;
    if (m_bLastSaveDenied && m_bOfferSaveAs) {
      // A folder that may not be written to (read-only, another user's):
      // the movie can still be kept somewhere else.
      const int slash = path.ReverseFind(u'/');
      const CString folder = slash > 0 ? path.Left(slash) : path;
      const CString text = error + u"\n\nThe folder \u201C" + folder +
                           u"\u201D cannot be written to: it is read-only or not yours. Save the movie under "
                           u"another name or in another folder (Save As)?";
      m_bSaveAsTaken = AfxMessageBox(text, MB_YESNO | MB_ICONERROR) == IDYES;
    } else {
      AfxMessageBox(error, MB_OK | MB_ICONERROR);
    }
    return FALSE;
  }
  if (!m_backupError.IsEmpty()) {
    AfxMessageBox(FormatString(kBackupFailedText, BackupPathFor(path), m_backupError), MB_OK | MB_ICONWARNING);
    m_backupError.Empty();
  }
  SetModifiedFlag(false);
  // The file now holds what is shown: undoing or redoing to any other state
  // makes the movie differ from it again.
  if (m_pUndo) m_pUndo->MarkSaved();
  ExportSwfAfterSave(path);
  return TRUE;
}

void CDorvoDoc::ExportSwfAfterSave(const CString& path) {
  const bool ask = GetAskAboutExportOnSave();
  CDocObj* root = GetDocObj();
  if ((!ask && !GetExportOnSave()) || !root) return;
  const CString swf = CFileSpec(path).GetPathWithoutExtension() + u".swf";
  if (ask && AfxMessageBox(CString(u"Export the movie to \u201C") + swf + u"\u201D too?", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  CString error;
  if (ExportMovieToSwf(*root, swf, &error)) return;
  // The movie itself is safe: only the SWF file is missing.
  AfxMessageBox(CString(u"The movie was saved, but its SWF file \u201C") + swf + u"\u201D could not be written" +
                    (error.IsEmpty() ? CString(u".") : CString(u": ") + error),
                MB_OK | MB_ICONWARNING);
}

bool CDorvoDoc::SaveCopyAs(const CString& path) {
  // Copies (the crash recovery's, written by a process of its own; the
  // log's; a script's) are written without the progress display.
  const bool quiet = std::exchange(m_bQuietSave, true);
  const bool ok = OnSaveDocument(path, nullptr);
  m_bQuietSave = quiet;
  return ok;
}

bool CDorvoDoc::OpenForeignFile(const CString& path, CString* error) {
  CDocObj* root = GetDocObj();
  if (!root->HasChildren()) {
    root->ClearMovie();
    root->ResetToSingleScene();
  }
  UINT reason = kDocUnableToReadText;
  root->SetOpeningForeignFile(true);
  const bool ok = root->ImportFile(-1, path, false, reason) != nullptr;
  root->SetOpeningForeignFile(false);
  TouchActivationTime();
  m_bAfterOpenPending = m_bCloseToHide = m_bUnclosable = false;
  if (!ok) {
    if (error) *error = reason > 1 && reason != 7102 ? LoadString(reason) : CString();
    return false;
  }
  SetPathName(path);
  root->SetName(CFile::TitleOfPath(path));
  // A foreign movie's placements off the stage are part of what it does
  // (its scripts bring them in): exporting it again keeps them.
  root->SetRemoveOffStage(0);
  return true;
}

// ---- closing ---------------------------------------------------------------------------------

void CDorvoDoc::SetComponentEventsSuppressed(bool on) { g_componentEventsSuppressed = on; }
bool CDorvoDoc::AreComponentEventsSuppressed() { return g_componentEventsSuppressed; }

// A counter rather than a clock: two activations in one clock tick still
// have an order.
void CDorvoDoc::TouchActivationTime() { m_activationTime = ++g_activationClock; }
CString CannotOpenMessage(const CString& path, const CString& reason) {
  // The message names the path once: a reason that names the file again
  // (as file errors do, in quotes) says "the file" instead.
  CString why = reason.IsEmpty() ? LoadString(kDocUnableToReadText) : reason;
  if (!path.IsEmpty()) {
    why.Replace(CString(u"\u201C") + path + CString(u"\u201D"), CString(u"the file"));
    if (why.Left(8) == u"the file") why = CString(u"The file") + why.Mid(8);
  }
  return FormatString(kCannotOpenText, path, why);
}

void CDorvoDoc::TouchOpenTime() { m_openTime = ++g_activationClock; }

bool CDorvoDoc::CanCloseMovie() { return !m_bUnclosable && m_pRoot && m_pRoot->HasChildren(); }

bool CDorvoDoc::IsMovieClipOpenSeparately() {
  return m_pRoot && !m_pRoot->IsEditingSymbol() && m_pRoot->GetClipOpenSeparately();
}

bool CDorvoDoc::OnFileClose() {
  if (!CanCloseMovie()) return false;
  // Closing a changed movie without asking would lose the changes.
  if (!SaveModified()) return false;
  IMovieDocumentWindows& windows = FrameWindowsOf(this);
  CloseDocument();
  windows.PostAutoShowProjectWizard();
  return true;
}

bool CDorvoDoc::StartPreview() { return FrameWindowsOf(this).StartPlaying(this); }

void CDorvoDoc::StopPreview() { FrameWindowsOf(this).StopPlaying(this); }

bool CDorvoDoc::CanPreview() const { return FrameWindowsOf(const_cast<CDorvoDoc*>(this)).CanPlay(const_cast<CDorvoDoc*>(this)); }

void CDorvoDoc::AfterOpen() {
  FrameWindowsOf(this).AfterOpen(this);
  if (m_pRoot) m_pRoot->CheckDeviceFontTexts();
  if (!m_pRoot || g_componentEventsSuppressed) return;
  m_pRoot->RunHookEvent(HOOK_AFTER_OPEN);
  // Parameters the movie was saved with as changed (copied in from another
  // movie, say) are changed again, now that the whole movie is there to
  // take them, and applied.
  const std::vector<CString> names = m_pRoot->TakeChangedParameterNames();
  if (names.empty()) return;
  if (CQJObjectBase* params = m_pRoot->GetParametersObject(true)) {
    for (const CString& name : names) MarkParameterChanged(*params, name);
  }
  const bool applying = m_pRoot->IsApplying();
  m_pRoot->SetApplying(true);
  m_pRoot->ApplyParameterChanges();
  m_pRoot->SetApplying(applying);
}

void CDorvoDoc::CloseDocument() {
  IMovieDocumentWindows& windows = FrameWindowsOf(this);
  auto* tmpl = dynamic_cast<DorvoDocTemplate*>(GetDocTemplate());
  if (m_pRoot) {
    windows.StopPlaying(this);
    if (!g_componentEventsSuppressed) m_pRoot->RunHookEvent(HOOK_BEFORE_CLOSE);
  }
  std::vector<CDorvoDoc*> visible;
  if (tmpl) visible = tmpl->GetVisibleDocuments();
  CDorvoDoc* next = nullptr;
  for (CDorvoDoc* d : visible)
    if (d != this && (!next || d->GetActivationTime() > next->GetActivationTime())) next = d;
  const bool frameClosing = windows.IsFrameClosing();

  if (next) {
    windows.ActivateDocument(next);
    if (m_bCloseToHide) {
      m_bAfterOpenPending = true;
    } else {
      DeleteContents();
      if (m_bAutoDelete) delete this;  // also leaves the template's list
    }
    if (!frameClosing) DocumentActivityObserver::BroadcastDocumentListChanged();
    return;
  }

  // The last visible movie: the frame keeps showing a movie.
  if (frameClosing) return;
  CWindowUpdateScope scope(windows, this);
  // The movie that takes this one's place starts empty, not from the
  // default template.
  SuppressDefaultTemplateOnce();
  CDorvoDoc* continuing = this;
  std::unique_ptr<CWindowUpdateScope> newScope;
  if (m_bCloseToHide) {
    m_bAfterOpenPending = true;
    windows.SendFileNew();
    continuing = windows.GetActiveMovieDocument();
    // Without a frame to make one, the hidden movie has no successor.
    if (!continuing || continuing == this) {
      DocumentActivityObserver::BroadcastDocumentListChanged();
      return;
    }
    newScope = std::make_unique<CWindowUpdateScope>(windows, continuing);
  } else {
    SetTitle(CString());
    OnNewDocument();
    DocumentActivityObserver::BroadcastDocumentClosed(this);
  }
  if (WarningSuppression::ShouldDisplay(kStartupScreenMessage))
    continuing->DeleteContents();
  else if (!windows.IsFrameClosing())
    continuing->AfterOpen();
  CDocObj* root = continuing->m_pRoot.get();
  if (root && root->HasChildren() && tmpl) {
    tmpl->SetDefaultTitle(continuing);
    root->SetName(continuing->GetTitle());
    tmpl->CountUntitled();
  } else {
    continuing->SetTitle(LoadString(kDocStartupScreenText));
  }
  DocumentActivityObserver::BroadcastDocumentListChanged();
}

// ---- undo groups ------------------------------------------------------------------------------

CUndoGroupGuard::CUndoGroupGuard(CDorvoDoc* doc) {
  if (doc && doc->GetUndoRecordMode() == 0) {
    doc->SetUndoRecordMode(1);
    m_doc = doc;
  }
}

CUndoGroupGuard::~CUndoGroupGuard() {
  if (m_doc) m_doc->SetUndoRecordMode(0);
}
