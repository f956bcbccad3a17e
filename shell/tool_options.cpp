#include "shell/tool_options.h"

#include <wx/toplevel.h>

#include "properties/library/smooth_dialog.h"
#include "properties/pages/tool_option_pages.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"

void InstallToolOptions(CStagePalette& palette, CStageWindow& stage) {
  CToolSubDlg::Host host;
  host.document = [&stage]() -> CDorvoDoc* {
    return stage.activeDocument ? stage.activeDocument() : stage.Controller().GetDocument();
  };
  host.tool = [&stage] {
    CStageTool* tool = stage.Controller().GetTool();
    return tool ? std::string(tool->GetName()) : std::string();
  };
  CStagePalette::SOptionPage pencil;
  pencil.kind = "CToolPencilDlg";
  pencil.create = [host](wxWindow* parent) -> wxWindow* { return new CToolPencilDlg(parent, host); };
  pencil.load = [](wxWindow* page) {
    if (auto* p = dynamic_cast<CToolSubDlg*>(page)) p->LoadPage();
  };
  // The knife cuts along a stroke smoothed the pencil's way.
  palette.RegisterOptionPage("pencil", pencil);
  palette.RegisterOptionPage("knife", pencil);
  CStagePalette::SOptionPage keyframe;
  keyframe.kind = "CToolKeyframeDlg";
  keyframe.create = [host](wxWindow* parent) -> wxWindow* { return new CToolKeyframeDlg(parent, host); };
  keyframe.load = pencil.load;
  palette.RegisterOptionPage("keyframe", keyframe);

  stage.Controller().adjustSmoothing = [&stage](CStageController::SStrokeSmoothing& s) {
    CSmoothDlg dlg(wxGetTopLevelParent(&stage));
    dlg.amount = s.amount;
    dlg.points = s.points.data();
    dlg.count = int(s.points.size());
    dlg.breaks = s.breaks.empty() ? nullptr : s.breaks.data();
    dlg.preview = s.preview;
    if (dlg.DoModal() != wxID_OK) return false;
    s.amount = dlg.amount;
    s.result = dlg.resultPoints;
    s.flags = dlg.resultFlags;
    return true;
  };
}
