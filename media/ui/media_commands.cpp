/*
 * Turns video files into FLV files and puts external media placeholders on the stage, by menu
 * command or on request from the document's video import. Both conversion paths work the same way:
 * the Import Video dialog edits a media character in place, then ConvertToFlv reads the settings
 * from that same object. The import path differs in that its caller supplies the character and
 * gets the choices back in an answer structure. InstallVideoImportDialog has to run before the
 * import can ask through this dialog.
 */
#include "media/ui/media_commands.h"

#include <wx/app.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "media/external_obj.h"
#include "media/flv_writer.h"
#include "media/import_settings.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/ui/insert_video_dialog.h"
#include "platform/command.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// Null while there is no application object, so callers may pass a null parent on to the dialogs.
wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void Warn(const CString& text) {
  MessageBoxRequest box;
  box.text = text;
  box.caption = LoadString(7348);
  box.style = MB_OK | MB_ICONWARNING;
  Services().ShowMessageBox(box);
}

}  // namespace

// Works without a document: root is then null and the media character is created with no movie
// behind it.
bool ConvertVideoFileToFlv(const CString& path, CDorvoDoc* doc, wxWindow* parent) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* core = new CMediaCharacter(root);
  CSmartHandle<CMediaCore> handle(core);
  Services().BeginWaitCursor();
  const UINT opened = OpenMediaFile(core->EditMedia(), path.ToUtf8(), true);
  Services().EndWaitCursor();
  // A file that opens but holds neither picture nor sound is turned away with the same message as
  // one that fails to open.
  if (opened != 0 || (!core->GetMedia().HasVideo() && !core->GetMedia().HasAudio())) {
    Warn(FormatString(6143, path));
    return false;
  }
  // The source's settings come first because the codec and sound adjustments below are made on top
  // of them, and the dialog then starts from the adjusted values.
  core->TakeSettingsFromSource();
  const CMediaObj& media = core->GetMedia();
  // VP6 video keeps its codec; video in any other codec is set to H.263.
  if (media.HasVideo() && media.GetVideoCodec() != CMediaCharacter::kCodecVp6)
    core->SetVideoCodec(CMediaCharacter::kCodecH263);
  // Sound is limited to 16 bits and two channels. For example, 24-bit stereo has 3 bytes per
  // sample and fails the first test, while 16-bit sound with 6 channels fails the second; either
  // way the user is warned and the flags are set to export the video alone.
  if (media.HasAudio() && (media.GetBytesPerSample() > 2 || media.GetChannels() > 2)) {
    Warn(LoadString(7878));
    core->SetMediaFlags(CMediaCharacter::kExportVideo);
  }
  CInsertVideoDlg dlg(parent, import_settings::kConvert, false);
  // Target and working copy are the same object, so the user's edits are already in core when
  // ConvertToFlv reads it.
  dlg.SetMedia(handle, handle);
  if (dlg.DoModal() != IDOK) return false;
  const CString output = dlg.GetOutputFileName();
  std::string error;
  Services().BeginWaitCursor();
  const bool written = ConvertToFlv(*core, dlg.GetFrameRate(), output.ToUtf8(), error);
  Services().EndWaitCursor();
  if (!written) {
    Warn(FormatString(6062, output));
    return false;
  }
  CImportVideoSuccessDlg success(parent, output);
  success.DoModal();
  return true;
}

CExternalObj* InsertExternalMedia(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // The same test enables the menu item, so a command that arrives while no timeline can be edited
  // changes nothing.
  if (!root || !doccmd::rules::EditableTarget(*root)) return nullptr;
  CSymbolObj* owner = root->GetSelectionOwner();
  DocUpdateScope scope(doc);
  CDocEditGroup group(root);
  // Recorded before the selection and the timeline change, so that undo returns to the state
  // before both.
  root->RecordCommandState(LoadString(7380));
  auto* external = new CExternalObj(owner);
  external->SetName(LoadString(7380));
  owner->ClearSelection();
  owner->InsertChild(external, true);
  // In the middle of the stage.
  double width = 0, height = 0;
  root->GetStageSize(width, height);
  CMatrix3 m;
  // The matrix counts 20 units to one unit of stage size, so half the stage is the size times 10:
  // a stage 550 by 400 gives 5500, 4000.
  m.SetTranslation(CDoublePoint(width * 10, height * 10));
  external->SetMatrix(m);
  return external;
}

BOOL RouteMediaCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc) {
  if (id != media_commands::kConvertVideoToFlv && id != media_commands::kInsertExternalMedia) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI) {
    if (ui) {
      // Conversion needs no open document and stays enabled; only the placeholder depends on the
      // timeline.
      CDocObj* root = doc ? doc->GetDocObj() : nullptr;
      // The placeholder goes into the timeline the commands work in, when it
      // takes new children.
      ui->Enable(id == media_commands::kConvertVideoToFlv || (root && doccmd::rules::EditableTarget(*root)));
    }
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  if (id == media_commands::kInsertExternalMedia) {
    // The placeholder is selected for its settings: the Object panel shows
    // its page (the keyboard stays where it was), and the select tool is
    // back in hand.
    if (InsertExternalMedia(doc) && doc) {
      doc->ShowPropertiesKeepFocus(false);
      doc->GetWindows().RunFrameCommand(doc, 33350);
    }
    return TRUE;
  }
  CFileDialogEx chooser(true, CString(), CString(), false, LoadString(7852), CFileDialogEx::kRememberFilter);
  chooser.SetTitle(LoadString(7207));
  chooser.SetLocationId(media_commands::kConvertLocation);
  // Cancelling still returns TRUE, since the result says that the command was handled here, not
  // that a file was written.
  if (chooser.DoModal() != IDOK) return TRUE;
  const CString path = chooser.GetPathName();
  if (!path.IsEmpty()) ConvertVideoFileToFlv(path, doc, MainWindow());
  return TRUE;
}

void InstallVideoImportDialog() {
  import_settings::SetVideoImportAsker(
      [](CMediaCharacter& core, const CString&, import_settings::SVideoImportAnswer& answer) {
        CInsertVideoDlg dlg(MainWindow(), import_settings::kImport, false);
        CSmartHandle<CMediaCore> handle(&core);
        dlg.SetMedia(handle, handle);
        if (dlg.DoModal() != IDOK) return false;
        answer.importAs = dlg.GetImportAs();
        answer.frameRate = dlg.GetFrameRate();
        answer.controlsChoice = dlg.GetControlsChoice();
        answer.controlsComponent = dlg.GetControlsComponent();
        // An embedded import ends here with no file written and flvPath left as it came.
        if (answer.importAs != import_settings::kExternalFlv) return true;
        // The FLV file is written before anything is placed.
        answer.flvPath = dlg.GetOutputFileName();
        std::string error;
        Services().BeginWaitCursor();
        const bool written = ConvertToFlv(core, answer.frameRate, answer.flvPath.ToUtf8(), error);
        Services().EndWaitCursor();
        if (!written) {
          Warn(FormatString(6062, answer.flvPath));
          // A failed conversion gives the same result as a cancelled dialog, although the answer
          // is already partly filled by then; its fields count only when true is returned.
          return false;
        }
        CImportVideoSuccessDlg success(MainWindow(), answer.flvPath);
        success.DoModal();
        return true;
      });
}
