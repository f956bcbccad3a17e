// The movie document's own commands: saving, closing and the undo list,
// and every edit, arrange, display, insert, symbol and library command of
// the document's command table (doc_command_table.h). The frame routes a
// command to the active movie before it looks at its own table, so these
// run for the movie the user sees.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/selection_picture.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "files/file_dialog.h"
#include "platform/document_activity.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kFileClose = 57602, kFileSave = 57603, kFileSaveAs = 57604, kEditUndo = 57643, kEditRedo = 57644;
// "TRUE" where the language's Undo and Redo items name the step they take;
// elsewhere the items keep their own text.
constexpr UINT kNameUndoStepsText = 7755;
// "Undo %1", "Redo %1".
constexpr UINT kUndoText = 7271, kRedoText = 7287;

// Enables the item; where the language names the steps, it reads "Undo"
// and the step's label, or the bare word while there is nothing to take.
void UpdateUndoItem(CCmdUI* ui, bool can, const CString& text, UINT bareText) {
  ui->Enable(can);
  if (LoadString(kNameUndoStepsText) != u"TRUE") return;
  if (can && !text.IsEmpty()) {
    ui->SetText(text);
  } else {
    CString bare = FormatString(bareText, CString());
    bare.Trim();
    ui->SetText(bare);
  }
}

// "Copy Object" / "Copy Scene", and the same for Cut and Delete: the
// Edit menu's generic items say what they take (the item's key stays).
constexpr UINT kObjectTexts[][2] = {{57634, 7254}, {57635, 7260}, {57632, 7266}};
constexpr UINT kSceneTextOffset = 1, kSelectedScriptTextOffset = 2;

// "Paste Script", "Paste Effect", ...: the first thing the clipboard
// offers decides what Paste takes (the item keeps its text when the
// clipboard offers nothing to paste).
void NamePasteItem(CCmdUI* ui) {
  static const std::pair<const char16_t*, UINT> kKinds[] = {
      {u"Dorvo.Event", 7275}, {u"Dorvo.Effect", 7273}, {u"Dorvo.Scene", 7279}, {u"Dorvo.Object", 7277},
      {kClipboardPng, 7272},  {kClipboardBmp, 7272},   {kClipboardText, 7280}};
  for (const auto& [format, text] : kKinds)
    if (Services().HasClipboardFormat(CString(format))) {
      ui->SetText(LoadString(text));
      return;
    }
}

// "Select All Objects", "Select All Events", ...: what the selection
// holds decides what Select All takes.
void NameSelectAllItem(CCmdUI* ui, CDocObj& root) {
  using Kind = CDocObj::SelectAllKind;
  switch (root.GetSelectAllKind()) {
    case Kind::kEffects: ui->SetText(LoadString(7282)); break;
    case Kind::kEvents: ui->SetText(LoadString(7283)); break;
    case Kind::kObjects: ui->SetText(LoadString(7284)); break;
    case Kind::kScenes: ui->SetText(LoadString(7285)); break;
  }
}

void NameWhatTheEditItemTakes(CCmdUI* ui, CDorvoDoc& doc, CDocObj& root) {
  if (ui->m_nID == doccmd::kPaste) NamePasteItem(ui);
  if (ui->m_nID == doccmd::kSelectAll) NameSelectAllItem(ui, root);
  for (const auto& [id, objectText] : kObjectTexts) {
    if (ui->m_nID != id) continue;
    const bool scenes = root.GetSelectedObjects().empty() && !root.GetSelectedScenesToCopy().empty();
    const bool script = root.HasChildren() && doc.GetWindows().HasScriptTextSelection(&doc);
    // Selected effects or events are copied as such under the object's text.
    ui->SetText(LoadString(objectText + (script ? kSelectedScriptTextOffset : scenes ? kSceneTextOffset : 0)));
  }
}

}  // namespace

BEGIN_COMMAND_MAP(CDorvoDoc, CXDocument)
  ON_COMMAND(kFileClose, &CDorvoDoc::OnCloseCommand)
  ON_UPDATE_COMMAND_UI(kFileClose, &CDorvoDoc::OnUpdateCloseCommand)
  ON_COMMAND(kFileSave, &CDorvoDoc::OnFileSave)
  ON_UPDATE_COMMAND_UI(kFileSave, &CDorvoDoc::OnUpdateFileSave)
  ON_COMMAND(kFileSaveAs, &CDorvoDoc::OnFileSaveAs)
  ON_UPDATE_COMMAND_UI(kFileSaveAs, &CDorvoDoc::OnUpdateFileSave)
  ON_COMMAND(kEditUndo, &CDorvoDoc::OnEditUndo)
  ON_UPDATE_COMMAND_UI(kEditUndo, &CDorvoDoc::OnUpdateEditUndo)
  ON_COMMAND(kEditRedo, &CDorvoDoc::OnEditRedo)
  ON_UPDATE_COMMAND_UI(kEditRedo, &CDorvoDoc::OnUpdateEditRedo)
  ON_COMMAND_EX_RANGE(33000, 35099, &CDorvoDoc::OnDocumentCommand)
  ON_COMMAND_EX_RANGE(57632, 57642, &CDorvoDoc::OnDocumentCommand)
  // The add-action and add-event commands.
  ON_COMMAND_EX_RANGE(35100, 35699, &CDorvoDoc::OnDocumentCommand)
  ON_UPDATE_COMMAND_UI_RANGE(35100, 35699, &CDorvoDoc::OnUpdateDocumentCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33000, 35099, &CDorvoDoc::OnUpdateDocumentCommand)
  ON_UPDATE_COMMAND_UI_RANGE(57632, 57642, &CDorvoDoc::OnUpdateDocumentCommand)
END_COMMAND_MAP()

BOOL CDorvoDoc::OnDocumentCommand(UINT id) {
  // Ids the table does not hold route on to the frame and the application.
  if (!doccmd::FindDocumentCommand(id)) return FALSE;
  doccmd::RunDocumentCommand(*this, id);
  return TRUE;
}

void CDorvoDoc::OnUpdateDocumentCommand(CCmdUI* ui) {
  if (!doccmd::FindDocumentCommand(ui->m_nID)) {
    ui->ContinueRouting();
    return;
  }
  CDocObj* root = m_pRoot.get();
  ui->Enable(root && doccmd::IsDocumentCommandEnabled(*root, ui->m_nID));
  if (const int check = root ? doccmd::GetDocumentCommandCheck(*root, ui->m_nID) : -1; check >= 0) ui->SetCheck(check);
  if (root) NameWhatTheEditItemTakes(ui, *this, *root);
}

void CDorvoDoc::OnCloseCommand() { OnFileClose(); }

void CDorvoDoc::OnUpdateCloseCommand(CCmdUI* ui) { ui->Enable(CanCloseMovie()); }

bool CDorvoDoc::HasMovieContent() { return m_pRoot && m_pRoot->HasChildren(); }

void CDorvoDoc::OnFileSave() {
  if (HasMovieContent()) DoFileSave();
}

void CDorvoDoc::OnFileSaveAs() {
  if (!HasMovieContent()) return;
  DoSave(CString());
}

BOOL CDorvoDoc::SaveModified() {
  // Several movies asked about one after the other (Exit, Close All): each
  // is shown while its question is up, so that the answer is for the movie
  // the user sees.
  if (IsModified()) GetWindows().ActivateDocument(this);
  return CXDocument::SaveModified();
}

BOOL CDorvoDoc::DoSave(const CString& path, BOOL replace) {
  if (!path.IsEmpty()) return SaveUnderName(path, replace);
  // The name asked for is this movie's: it is the one on the screen (Save
  // All and the questions at Exit ask for several).
  GetWindows().ActivateDocument(this);
  FileChooserRequest request;
  request.save = true;
  request.title = LoadString(61441);
  // No backup name is proposed for saving.
  request.fileName = GetTitle();
  if (request.fileName.GetLength() > 4 && request.fileName.Right(4).CompareNoCase(CString(u".qbk")) == 0)
    request.fileName.Empty();
  CString filterName, filterExt;
  if (CDocTemplate* tmpl = GetDocTemplate();
      tmpl && tmpl->GetDocString(filterName, CDocTemplate::filterName) &&
      tmpl->GetDocString(filterExt, CDocTemplate::filterExt)) {
    request.filter = filterName + u"|*" + filterExt + u"||";
    request.defaultExtension = filterExt.Left(1) == u"." ? filterExt.Mid(1) : filterExt;
  }
  const std::vector<CString> chosen = ChooseMovieFiles(request, false);
  if (chosen.empty()) return FALSE;
  return SaveUnderName(chosen.front(), replace);
}

BOOL CDorvoDoc::SaveUnderName(const CString& path, BOOL replace) {
  // Refused by the file's folder, the movie becoming that file may be
  // saved as another one instead, when the user wants it.
  m_bOfferSaveAs = replace != FALSE;
  m_bSaveAsTaken = false;
  const BOOL saved = CXDocument::DoSave(path, replace);
  m_bOfferSaveAs = false;
  if (!saved) {
    if (!m_bSaveAsTaken) return FALSE;
    m_bSaveAsTaken = false;
    return DoSave(CString(), replace);
  }
  // The movie is now the file saved: it joins the recent lists, and the
  // title and the lists of open movies name it (a first save, Save As and
  // a script's save under a name alike).
  if (replace)
    if (auto* tmpl = dynamic_cast<DorvoDocTemplate*>(GetDocTemplate())) {
      tmpl->GetWindows().AddToRecentFileList(GetPathName());
      tmpl->GetWindows().OnSavedUnderName(this);
    }
  return TRUE;
}

// The start screen (a movie without a scene) has nothing to save.
void CDorvoDoc::OnUpdateFileSave(CCmdUI* ui) { ui->Enable(HasMovieContent()); }

void CDorvoDoc::OnUpdateEditUndo(CCmdUI* ui) {
  CString text;
  UpdateUndoItem(ui, m_pRoot && CanUndo(&text), text, kUndoText);
}

void CDorvoDoc::OnUpdateEditRedo(CCmdUI* ui) {
  CString text;
  UpdateUndoItem(ui, m_pRoot && CanRedo(&text), text, kRedoText);
}
