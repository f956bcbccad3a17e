/*
 * Puts a dialog in front of a command and decides by the return value who finishes it. TRUE ends
 * the command here, because it was done, refused or cancelled; FALSE passes it on. Several
 * document commands use both: the dialog's answer is stored on OK, then FALSE lets the movie's own
 * handler carry the command out with it. The answer therefore has to be stored before the return.
 */
#include "dialogs/dialog_commands.h"

#include <wx/app.h>

#include "dialogs/cut_shapes_dialog.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/motion_path_dialog.h"
#include "dialogs/movie_properties_dialog.h"
#include "dialogs/paste_dialogs.h"
#include "dialogs/small_dialogs.h"
// The library and report dialogs.
#include "dialogs/library_dialogs.h"
#include "dialogs/report_window.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/symbol_obj.h"
#include "platform/command.h"
#include "platform/services.h"

namespace {

CDocObj* RootOf(CDorvoDoc* doc) { return doc ? doc->GetDocObj() : nullptr; }

// False without a movie, without a root object, or with a root that has no children, so callers
// need no null test of their own.
bool HasScene(CDorvoDoc* doc) {
  CDocObj* root = RootOf(doc);
  return root && root->HasChildren();
}

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

// Update requests take two ways. The commands from dialog_commands are enabled here and answer
// TRUE, with a null ui tolerated. The doccmd ones answer FALSE to an update, which leaves their
// state to the routing that follows.
BOOL RouteDialogCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc) {
  using namespace dialog_commands;
  const bool update = code == CN_UPDATE_COMMAND_UI;
  if (code != CN_COMMAND && !update) return FALSE;
  switch (id) {
    case kMovieProperties:
      if (update) {
        if (ui) ui->Enable(HasScene(doc));
        return TRUE;
      }
      // Tested again when the command runs, since nothing here relies on an update having come
      // first.
      if (HasScene(doc)) {
        MoviePropertiesDialog dlg(doc, nullptr);
        dlg.DoModal();
      }
      return TRUE;
    case kGotoFrame: {
      CDocObj* root = RootOf(doc);
      const bool any = root && root->GetCurrentTimelineOpen();
      if (update) {
        if (ui) ui->Enable(any);
        return TRUE;
      }
      GotoFrameDialog dlg(root, MainWindow());
      if (dlg.DoModal() == IDOK) dlg.m_values.Apply(root);
      return TRUE;
    }
    case kFind:
    case kReplace: {
      if (update) {
        if (ui) ui->Enable(HasScene(doc));
        return TRUE;
      }
      if (!HasScene(doc)) return TRUE;
      // The window stays open beside the stage while the user goes on.
      CFindReplaceDlg::ShowFor(doc, id == kFind, MainWindow());
      return TRUE;
    }
    case kFindNext:
    case kFindPrevious: {
      // Before the first search there is nothing to look for again.
      if (update) {
        // GetSearchText prefers what an open Find window holds in its field, so text typed there
        // but not yet searched for already enables both commands.
        if (ui) ui->Enable(HasScene(doc) && !CFindReplaceDlg::GetSearchText().IsEmpty());
        return TRUE;
      }
      if (!HasScene(doc) || CFindReplaceDlg::GetSearchText().IsEmpty()) return TRUE;
      CFindReplaceDlg::SearchAgain(doc, id == kFindNext);
      return TRUE;
    }
    case doccmd::kPasteSpecial: {
      if (update) return FALSE;
      CDocObj* root = RootOf(doc);
      if (!root) return FALSE;
      // A disabled command ends here with TRUE, whereas the cases below pass it on with FALSE.
      if (!doccmd::IsDocumentCommandEnabled(*root, id)) return TRUE;
      const std::vector<CString> formats = root->GetPasteSpecialFormats();
      if (formats.empty()) return TRUE;
      CPasteSpecialDlg dlg(formats, MainWindow());
      // OK without a chosen format counts as a cancel.
      if (dlg.DoModal() != IDOK || dlg.GetChosenFormat().IsEmpty()) return TRUE;
      // Opened only after the dialog has closed, so the scope spans the paste and not the time the
      // user spends choosing.
      DocUpdateScope scope(doc);
      root->PasteSpecial(dlg.GetChosenFormat());
      return TRUE;
    }
    case doccmd::kAddMotionPath: {
      // The options first; the movie's handler then adds the paths.
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CAddMotionPathDlg dlg(root->ReadMotionPathOptions(), MainWindow());
      // Cancel must answer TRUE: FALSE would send the command on to the movie's handler, which
      // would add the paths anyway.
      if (dlg.DoModal() != IDOK) return TRUE;
      CDocObj::WriteMotionPathOptions(dlg.m_options);
      return FALSE;
    }
    case doccmd::kInsertLibrarySymbol: {
      // The items first; the movie's handler then places them.
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CLinkToSymbolDlg dlg(root->GetInsertableLibraryNames(), CString(), MainWindow(), root);
      // Has to come before DoModal, as the same dialog class also serves the link commands below.
      dlg.SetInsertMode();
      if (dlg.DoModal() != IDOK) return TRUE;
      // The pick is left on the root object, which outlives the dialog, for the handler that runs
      // after this FALSE.
      root->SetLibraryPick(dlg.m_values.picked);
      return FALSE;
    }
    case doccmd::kLinkToSymbol:
    case doccmd::kChangeLinkedSymbol: {
      // The symbol first; the movie's handler then links the selection.
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      const std::vector<CSymbolObj*> selected = root->GetSelectedObjects();
      CString current;
      // Only the first selected object supplies the current link. With a plain shape selected
      // first and a library instance second, the dialog starts with no current name.
      if (!selected.empty() && selected.front()->IsLibraryInstance())
        current = selected.front()->GetLibraryLinkName();
      CLinkToSymbolDlg dlg(root->GetLinkableLibraryNames(), current, MainWindow(), root);
      if (dlg.DoModal() != IDOK) return TRUE;
      root->SetLinkPick(dlg.m_values.selected, dlg.m_values.copy);
      return FALSE;
    }
    case doccmd::kShapeCut: {
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CCutShapeDlg dlg(CDocObj::ReadCutOptions(), MainWindow());
      if (dlg.DoModal() != IDOK) return TRUE;
      // Written on OK only, so a cancelled dialog leaves the stored options as ReadCutOptions
      // found them.
      CDocObj::WriteCutOptions(dlg.m_options);
      return FALSE;
    }
    case doccmd::kAddToLibrary:
    case doccmd::kAddSelectionToLibrary: {
      // The name, the way in and the linkage first; then the items go in as
      // one undo step.
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CAddToLibraryDlg dlg(root, MainWindow());
      // The proposal is made from the objects to be added and must be in m_values before the
      // dialog shows them.
      dlg.m_values.ProposeFor(AddToLibraryValues::ObjectsToAdd(*root));
      if (dlg.DoModal() != IDOK) return TRUE;
      DocUpdateScope scope(doc);
      dlg.m_values.Apply(*root);
      // TRUE, unlike the link commands: Apply has already added the items, and passing the command
      // on would offer it to a second handler.
      return TRUE;
    }
    case doccmd::kExportReport: {
      // What an export would write, in the report window (it follows this
      // movie while it stays in front).
      CDocObj* root = RootOf(doc);
      if (update || !root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CString report, error;
      // The report is built before any window is touched, so a failure shows its message and
      // leaves an earlier report standing.
      if (!BuildExportSizeReport(*root, report, &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
      }
      CDetailsDlg::SetDocumentReport(doc, report);
      CDetailsDlg* window = CDetailsDlg::GetReportWindow(doc);
      window->SetReportText(report);
      window->ShowReportWindow();
      return TRUE;
    }
    case doccmd::kBreakIntoPieces: {
      // The settings first; the movie's handler then breaks the selection.
      // Nothing to ask about when nothing selected can be cut.
      if (update) return FALSE;
      CDocObj* root = RootOf(doc);
      if (!root || !doccmd::IsDocumentCommandEnabled(*root, id)) return FALSE;
      CBreakShapeDlg dlg;
      dlg.m_values.LoadProfile();
      if (dlg.DoModal() != IDOK) return TRUE;
      // Saved before FALSE passes the command on; a cancel returns earlier and keeps the profile's
      // previous settings.
      dlg.m_values.SaveProfile();
      return FALSE;
    }
    default:
      // Ids declared in dialog_commands without a case above, such as kAlignPanel, also end up
      // here and are left to the caller.
      return FALSE;
  }
}
