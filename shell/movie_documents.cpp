#include "shell/movie_documents.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <system_error>

#include <wx/textctrl.h>

#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "components/authoring_options.h"
#include "controls/library_picker.h"
#include "controls/redraw_cover.h"
#include "dialogs/save_documents_dialog.h"
#include "document/dorvo_doc.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc_template.h"
#include "document/upload_publish.h"
#include "files/file_dialog.h"
#include "files/temp_files.h"
#include "files/template_info.h"
#include "platform/document_activity.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "model/dorvo_obj.h"
#include "model/cached_options.h"
#include "platform/services.h"
#include "platform/status_report.h"
#include "properties/movie_panel.h"
#include "components/ui/parameters_panel.h"
#include "model/symbol_obj.h"
#include "shell/framework/main_frame.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/frame.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"
#include "shell/recent_file_list.h"

CMovieDocuments::CMovieDocuments(CXFrameWnd* frame)
    : m_pTemplate(std::make_unique<DorvoDocTemplate>(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr})) {
  m_pTemplate->SetWindows(this);
  SetFrame(frame);
  SetDocumentSelectorHost(this);
  // The windows let go of deleted objects through their watches: an undo
  // may free what it replaces before it reads the rest.
  CDorvoObj::SetFreeReplacedDuringRestore(true);
}

CMovieDocuments::~CMovieDocuments() {
  if (GetDocumentSelectorHost() == this) SetDocumentSelectorHost(nullptr);
  SetFrame(nullptr);
  DeleteAllDocuments();
  m_pTemplate->SetWindows(nullptr);
  CDorvoObj::SetFreeReplacedDuringRestore(false);
}

void CMovieDocuments::SetFrame(CXFrameWnd* frame) {
  if (m_pFrame) {
    m_pFrame->Unbind(wxEVT_CLOSE_WINDOW, &CMovieDocuments::OnFrameClose, this);
    m_pFrame->Unbind(wxEVT_DESTROY, &CMovieDocuments::OnFrameDestroyed, this);
  }
  m_pFrame = frame;
  RedrawCover::SetPanelRefresher(m_pFrame ? std::function<void()>([] { CMoviePanel::RefreshAll(); }) : nullptr);
  // Bound after the frame's own close handling, so heard before it.
  if (m_pFrame) {
    m_pFrame->Bind(wxEVT_CLOSE_WINDOW, &CMovieDocuments::OnFrameClose, this);
    // A frame can go without a close (the toolkit ends the program, a
    // start-up that failed): it is let go of as it goes, never touched after.
    m_pFrame->Bind(wxEVT_DESTROY, &CMovieDocuments::OnFrameDestroyed, this);
  }
}

void CMovieDocuments::OnFrameDestroyed(wxWindowDestroyEvent& e) {
  e.Skip();
  if (!m_pFrame || e.GetEventObject() != static_cast<wxObject*>(m_pFrame)) return;
  // Its bindings go with it.
  m_pFrame = nullptr;
  RedrawCover::SetPanelRefresher(nullptr);
}

namespace {

// The title of the blank document shown at start-up.
constexpr UINT kStartupScreenTitle = 7761;
// "The file you are trying to read is not supported or may be corrupt."
constexpr UINT kUnreadableFileText = 7185;
constexpr UINT kBackupWarningText = 6192;
// "An FTP upload operation is still in progress.  Do you want to cancel it?"
constexpr UINT kUploadRunningQuestion = 6158;

bool IsRegularFileAt(const CString& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path.ToUtf8(), ec);
}

}  // namespace

CString CMovieDocuments::MovieOfProject(const CString& projectPath) {
  const int slash = projectPath.ReverseFind(u'/');
  const CString folder = slash >= 0 ? projectPath.Left(slash + 1) : CString();
  const int dot = projectPath.ReverseFind(u'.');
  const CString own = (dot > slash ? projectPath.Left(dot) : projectPath) + u".qmv";
  TemplateInfoFile info(projectPath);
  CString open;
  if (!info.Lookup(CString(u"open"), open) || open.IsEmpty()) return own;
  open.Replace(u'\\', u'/');
  // A project file may come from anyone: its movie lies in its own folder.
  const std::filesystem::path relative(open.ToUtf8());
  if (relative.is_absolute()) return own;
  for (const auto& part : relative)
    if (part == "..") return own;
  return folder + open;
}

CDocument* CMovieDocuments::OpenDocumentFile(const CString& path) {
  CString full = path.IsEmpty() ? path : NormalizeOpenPath(path);
  // A project file opens its movie and joins the recent projects.
  if (!full.IsEmpty() && ExtensionOfPath(full).CompareNoCase(CString(u".qpj")) == 0 && IsRegularFileAt(full)) {
    if (m_pRecentProjects) m_pRecentProjects->Add(full);
    full = MovieOfProject(full);
  }
  // "movie" opens movie.qmv when only that exists.
  if (!full.IsEmpty() && !IsRegularFileAt(full) && IsRegularFileAt(full + u".qmv")) full += u".qmv";
  bool wasOpen = false;
  for (CDocument* d : m_pTemplate->GetDocuments())
    if (!full.IsEmpty() && d->GetPathName() == full) wasOpen = true;
  CDocument* doc = nullptr;
  // Files come here from the command line, a drop, the recent lists and
  // another instance: whatever reading one throws ends in its message, and
  // the program goes on.
  try {
    doc = m_pTemplate->OpenDocumentFile(full);
  } catch (const std::exception& e) {
    AfxMessageBox(CannotOpenMessage(full, ExceptionMessage(e, LoadString(kUnreadableFileText))), MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // The size pane showed another movie's size.
  if (doc) ReportMovieSize(-1);
  // Edits of a backup belong in a movie file of another name: said once,
  // when the backup is really opened.
  if (doc && !wasOpen && ExtensionOfPath(full).CompareNoCase(CString(u".qbk")) == 0)
    AfxMessageBox(kBackupWarningText, MB_OK | MB_ICONWARNING);
  return doc;
}

CFrameBase* CMovieDocuments::GetMainFrame() { return m_pFrame; }

void CMovieDocuments::PostAutoShowProjectWizard() {
  if (auto* frame = dynamic_cast<CDorvoFrame*>(m_pFrame); frame && !m_bFrameClosing)
    frame->Messages().Post(frame_msg::kAutoShowProjectWizard);
}

CDorvoDoc* CMovieDocuments::GetActiveMovieDocument() {
  // A movie that went away is not active any more.
  const std::vector<CDocument*>& docs = m_pTemplate->GetDocuments();
  if (m_pActive && std::find(docs.begin(), docs.end(), m_pActive) == docs.end()) m_pActive = nullptr;
  return m_pActive;
}

bool CMovieDocuments::ActivateDocument(CDorvoDoc* doc, bool stamp) {
  if (!doc) return false;
  const bool changed = doc != m_pActive;
  m_pActive = doc;
  if (stamp) doc->TouchActivationTime();
  // The next Open starts in the folder of the movie in front, and scripts
  // find that folder as the folder of movie files.
  if (const CString path = doc->GetPathName(); !path.IsEmpty()) {
    const CString folder = path.Left(path.ReverseFind(u'/') + 1);
    if (!folder.IsEmpty()) {
      SetWorkingFolder(0, folder);
      CFileDialogEx::SetMovieDialogFolder(folder);
    }
  }
  {
    // The stage and the panels change over without flicker; the panels fill
    // again once the frame draws.
    std::optional<RedrawCover> cover;
    if (m_pFrame && !IsInUpdateScope()) cover.emplace(m_pFrame, RedrawCover::kRefreshPanels);
    ShowTitle();
    if (onMoviesChanged) onMoviesChanged();
  }
  // The windows that list the movies (the tab strip) follow.
  if (changed) DocumentActivityObserver::BroadcastActivateDocument(doc);
  return true;
}

void CMovieDocuments::ActivateDocument(CDorvoDoc* doc) {
  if (m_bSuppressActivation) {
    m_pPendingActivation = doc;
    return;
  }
  ActivateDocument(doc, false);
}

void CMovieDocuments::SetSuppressActivation(bool on) {
  m_bSuppressActivation = on;
  if (on) {
    m_pPendingActivation = nullptr;
    return;
  }
  CDorvoDoc* pending = m_pPendingActivation;
  m_pPendingActivation = nullptr;
  // A movie of the batch that closed again is not brought back.
  const std::vector<CDocument*>& docs = m_pTemplate->GetDocuments();
  if (pending && std::find(docs.begin(), docs.end(), pending) != docs.end()) ActivateDocument(pending, false);
}

std::vector<CDocument*> CMovieDocuments::GetOpenDocuments() {
  std::vector<CDocument*> docs;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, false)) docs.push_back(doc);
  return docs;
}

CDocument* CMovieDocuments::GetActiveDocument() { return GetActiveMovieDocument(); }

void CMovieDocuments::ActivateDocument(CDocument* doc) {
  if (auto* movie = dynamic_cast<CDorvoDoc*>(doc)) ActivateDocument(movie, true);
}

bool CMovieDocuments::IsUnclosable(CDocument* doc) {
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  return movie && movie->IsUnclosable();
}

bool CMovieDocuments::HasContent(CDocument* doc) {
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  return movie && movie->HasMovieContent();
}

bool CMovieDocuments::GetTabColour(CDocument* doc, COLORREF& colour) {
  // The movie whose root is being authored as a component. A tab may still
  // name a movie that is closing (the frame paints while it closes): only
  // an open movie is looked at.
  const std::vector<CDocument*> open = GetOpenDocuments();
  if (!doc || std::find(open.begin(), open.end(), doc) == open.end()) return false;
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  if (!movie || !movie->GetDocObj() || !IsComponentAuthoringAllowed()) return false;
  if (GetAuthoredComponentObject() != movie->GetDocObj()) return false;
  colour = GetACColor();
  return true;
}

void CMovieDocuments::SaveAs(CDocument* doc) {
  if (auto* movie = dynamic_cast<CDorvoDoc*>(doc)) movie->OnFileSaveAs();
}

void CMovieDocuments::CloseDocument(CDocument* doc) {
  if (auto* movie = dynamic_cast<CDorvoDoc*>(doc)) movie->CloseDocument();
}

void CMovieDocuments::CloseAll() {
  CloseAllMovies();
  DocumentActivityObserver::BroadcastDocumentListChanged();
}

void CMovieDocuments::SaveAll() {
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (doc->IsModified() && !doc->DoFileSave()) return;
}

void CMovieDocuments::RunCommand(UINT command) {
  // After the menu that chose it has closed.
  if (m_pFrame) m_pFrame->CallAfter([frame = m_pFrame, command] { frame->ExecuteCommand(command); });
}

void CMovieDocuments::SendFileNew() { OpenDocumentFile(CString()); }

void CMovieDocuments::OnDefaultTitle(CDorvoDoc* doc) {
  if (doc == GetActiveMovieDocument()) ShowTitle();
}

void CMovieDocuments::ShowTitle() {
  if (!m_pFrame) return;
  CDorvoDoc* doc = GetActiveMovieDocument();
  // The blank start document is not a movie yet: its name stays out of the
  // title bar, as does that of a movie with no scene or no title.
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const bool named = root && root->GetChildCount() > 0 && !doc->GetTitle().IsEmpty() &&
                     doc->GetTitle() != LoadString(kStartupScreenTitle);
  CString title = named ? doc->GetTitle() : CString();
  if (named && doc->IsModified()) title += u"*";
  m_pFrame->UpdateFrameTitleForDocument(ToWx(title));
}

void CMovieDocuments::AddToRecentFileList(const CString& path) {
  if (m_pRecent && !path.IsEmpty()) m_pRecent->Add(path);
}

void CMovieDocuments::OnSavedUnderName(CDorvoDoc*) {
  // The tab strip and the window menus list the movie by its new name; the
  // title follows with them.
  DocumentActivityObserver::BroadcastDocumentListChanged();
  ShowTitle();
}

void CMovieDocuments::BeginUpdateScope(CDorvoDoc*) {
  if (m_nScopeDepth++ != 0 || !m_pFrame) return;
  m_pScopeFocus = std::make_unique<SavedFocus>();
  CoverFrame();
}

void CMovieDocuments::CoverFrame() {
  // The frame stops drawing until the scope ends.
  m_pScopeCover = std::make_unique<RedrawCover>(m_pFrame, RedrawCover::kRepaintErase, false, false, false, false);
}

void CMovieDocuments::EndUpdateScope(CDorvoDoc* doc, bool refresh) {
  if (m_nScopeDepth <= 0 || --m_nScopeDepth > 0) return;
  if (refresh && onEditEnded) onEditEnded(doc);
  m_pScopeCover.reset();
  std::unique_ptr<SavedFocus> focus = std::move(m_pScopeFocus);
  if (!m_pFrame) {
    if (refresh) ++m_nRefreshes;
    return;
  }
  if (refresh) RefreshAfterEdit();
  if (focus) focus->Restore();
  // What the edit deleted (or an undo replaced) is freed once the handler
  // that ran it has returned: the stage's and panels' refresh above read
  // the movie again, and whatever still holds a deleted object lets go of
  // it just before it is freed.
  if (!m_bReleasePosted && CDorvoObj::GetPendingDeletionCount() > 0) {
    m_bReleasePosted = true;
    m_pFrame->CallAfter([this, alive = std::weak_ptr<bool>(m_pAlive)] {
      if (alive.expired()) return;
      m_bReleasePosted = false;
      ReleaseDeletedObjects();
    });
  }
}

void CMovieDocuments::RefreshAfterEdit() {
  // The outermost scope ends: everything that shows the movie refreshes once.
  ++m_nRefreshes;
  ShowTitle();
  if (onMoviesChanged) onMoviesChanged();
  // The panels fill their controls once the frame is thawed: a window
  // filled while its frame is frozen is not drawn again.
  CMoviePanel::RefreshAll();
  // The library may have changed: the pickers list it again when shown.
  CLibraryPicker::InvalidateAll();
  m_pFrame->Refresh();
}

void CMovieDocuments::FlushUpdateScope(CDorvoDoc* doc) {
  // Only the outermost scope of the frame: an outer one keeps it frozen.
  if (m_nScopeDepth == 1) RefreshFrameNow(doc);
}

void CMovieDocuments::RefreshFrameNow(CDorvoDoc*) {
  if (!m_pFrame) return;
  SavedFocus focus;
  // The frame is thawed for the time of the refresh and repaint, and
  // frozen again when a scope is still open.
  const bool covered = m_pScopeCover != nullptr;
  m_pScopeCover.reset();
  RefreshAfterEdit();
  m_pFrame->Update();
  focus.Restore();
  if (covered) CoverFrame();
}

void CMovieDocuments::CommitPanelEdits(CDorvoDoc* doc) {
  if (m_pFrame && doc == GetActiveMovieDocument()) CMoviePanel::CommitAll();
}

void CMovieDocuments::ShowProperties(CDorvoDoc* doc, bool listOnly, bool scriptFirst, bool keepFocus) {
  auto* frame = dynamic_cast<CXMainFrame*>(m_pFrame);
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!frame || !root || doc != GetActiveMovieDocument()) return;
  CSymbolObj* current = root->GetCurrentTimelineSymbol();
  const char16_t* name = nullptr;
  if (current && current->GetFirstSelectedEffect()) name = u"CEffectSheetDlg";
  else if (current && scriptFirst && current->GetFirstSelectedEvent()) name = u"CScriptPanelBar";
  else if (!listOnly) name = u"CObjectPage";
  else if (CPropListPage::HasObjectToShow(doc)) name = u"CPropListPage";
  XDockingDialogBar* bar = name ? XDockingDialogBar::FindByClassName(CString(name)) : nullptr;
  if (!bar) return;
  std::optional<SavedFocus> focus;
  if (keepFocus) focus.emplace();
  frame->ShowPanelBar(bar);
  if (auto* panel = dynamic_cast<CMoviePanel*>(bar)) panel->RefreshPanel();
  if (focus) focus->Restore();
  else bar->SetFocus();
}

namespace {

// The script editor of the shown script panel while it shows the script
// of the document's selection; null otherwise.
CScriptEditorCtrl* ShownScriptEditor(CDorvoDoc* doc, CDorvoDoc* active) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || doc != active) return nullptr;
  // Asked on every command update: a panel not built yet shows no script
  // and is not built for the question.
  auto* bar =
      dynamic_cast<CScriptPanelBar*>(XDockingDialogBar::FindByClassName(CString(u"CScriptPanelBar"), false));
  if (!bar || !bar->IsShownOnScreen()) return nullptr;
  CScriptPanel* panel = bar->GetScriptPanel();
  if (!panel || !panel->GetObject() || panel->GetObject() != root->GetScriptTarget()) return nullptr;
  return panel->GetEditor();
}

}  // namespace

bool CMovieDocuments::HasScriptTextSelection(CDorvoDoc* doc) {
  CScriptEditorCtrl* editor = ShownScriptEditor(doc, GetActiveMovieDocument());
  return editor && editor->GetSelectionStart() != editor->GetSelectionEnd();
}

bool CMovieDocuments::RunScriptTextCommand(CDorvoDoc* doc, UINT editId) {
  CScriptEditorCtrl* editor = ShownScriptEditor(doc, GetActiveMovieDocument());
  if (!editor) return false;
  switch (editId) {
    case 57632: editor->RunContextCommand(CScriptEditorCtrl::kMenuDelete); return true;
    case 57634: editor->RunContextCommand(CScriptEditorCtrl::kMenuCopy); return true;
    case 57635: editor->RunContextCommand(CScriptEditorCtrl::kMenuCut); return true;
    default: return false;
  }
}

void CMovieDocuments::ReleaseDeletedObjects() {
  if (IsInUpdateScope()) return;
  for (CDocument* d : m_pTemplate->GetDocuments())
    if (auto* movie = dynamic_cast<CDorvoDoc*>(d); movie && DocUpdateScope::IsOpen(movie)) return;
  CDorvoObj::DeletePendingObjects();
}

void CMovieDocuments::OnModifiedChanged(CDocument* doc, BOOL) {
  if (doc == GetActiveMovieDocument() && !IsInUpdateScope()) ShowTitle();
}

void CMovieDocuments::OnDocumentListChanged() {
  if (IsInUpdateScope()) return;
  ShowTitle();
  // A movie that went may have been the one the panels show.
  if (m_pFrame) CMoviePanel::RefreshAll();
}

void CMovieDocuments::OnBeforeUndoRedo(CDocument*) {
  // A text box that still holds typed text gives it up first (its panel
  // applies it when it loses the focus), so the undo takes back that change
  // too; the script editor keeps the focus and its own text.
  wxWindow* focus = wxWindow::FindFocus();
  if (!m_pFrame || !IsEditControlWindow(focus) || IsScriptEditorWindow(focus)) return;
  // The box hears that it lost the focus even where the toolkit hands it
  // straight back (a frame passes its focus on to its first child).
  SendFocusLost(focus, m_pFrame);
  m_pFrame->SetFocus();
}

void CMovieDocuments::OnAfterUndoRedo(CDocument* doc) {
  if (doc != GetActiveMovieDocument()) return;
  if (!IsInUpdateScope()) {
    ShowTitle();
    if (onMoviesChanged) onMoviesChanged();
  }
  // The panels settle with the restored movie before the user's next input
  // counts: keys and clicks that came meanwhile are dropped.
  PumpMessagesExceptInput();
}

bool IsScriptEditorWindow(const wxWindow* w) {
  return w && IsEditControlWindow(w) && !dynamic_cast<const wxTextCtrl*>(w);
}

bool CMovieDocuments::CloseAllMovies() { return m_pTemplate->CloseAllMovies(); }

void CMovieDocuments::DeleteAllDocuments() {
  m_pActive = nullptr;
  for (CDocument* d : std::vector<CDocument*>(m_pTemplate->GetDocuments())) {
    // A preview of the movie ends before the movie goes.
    if (auto* movie = dynamic_cast<CDorvoDoc*>(d)) StopPlaying(movie);
    delete d;
  }
}

bool CMovieDocuments::SaveAllModifiedAndStopUploads() {
  // Each changed movie is saved or given up first; the ones given up keep
  // their changed mark until the uploads let the program end, so that a
  // No below leaves nothing to be lost without a question.
  std::vector<CDorvoDoc*> givenUp;
  {
    // The windows hear of the saves once, when they are over.
    DocumentActivitySuspender quiet;
    for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
      if (!doc->IsModified()) continue;
      if (!doc->SaveModified()) return false;
      if (doc->IsModified()) givenUp.push_back(doc);
    }
  }
  if (CUpwinchModule& upwinch = CUpwinchModule::Instance(); upwinch.IsLoaded() && upwinch.GetFTPUploadCount() > 0) {
    if (AfxMessageBox(LoadString(kUploadRunningQuestion), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    upwinch.StopFTPUpload();
  }
  for (CDorvoDoc* doc : givenUp) doc->SetModifiedFlag(FALSE);
  return true;
}

void CMovieDocuments::OnFrameClose(wxCloseEvent& e) {
  m_bFrameClosing = true;
  if (e.CanVeto() &&
      (!OfferToSaveSeveralMovies(m_pFrame) || !SaveAllModifiedAndStopUploads() || !CloseAllMovies())) {
    m_bFrameClosing = false;
    e.Veto();
    return;
  }
  // The frame goes: nothing is shown in it any more.
  SetFrame(nullptr);
  e.Skip();
}
