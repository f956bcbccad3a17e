// CStagePalette: the column beside the stage with a button per tool (the
// current one pressed), and the view group below them: the zoom factor
// (typed, or chosen from the list beside it), Fit Stage, Fit Selection and 100 %.
// The buttons carry the tools' and view commands' ids and run them
// through the stage's commands; clicking them leaves the keyboard on the
// stage.
#pragma once

#include <wx/panel.h>

#include <vector>

class CStageTool;
class CStageWindow;
class wxTextCtrl;

class CStagePalette : public wxPanel {
 public:
  CStagePalette(wxWindow* parent, CStageWindow* stage);
  // The width the palette needs beside the stage.
  static int PreferredWidth();
  // The zoom readout as the stage now is ("150%").
  void UpdateZoomReadout();
  wxTextCtrl* ZoomBox() const { return m_zoom; }
  // Zooms the stage about its middle.
  void SetZoomFactor(double zoom);
  // The menu of the tool behind a button, under the button; false when the
  // tool has none.
  bool ShowToolMenu(unsigned command, wxWindow* button);
  CStageTool* ToolOfButton(unsigned command) const;

 private:
  void Run(unsigned command);
  void ApplyTypedZoom();
  CStageWindow* m_stage;
  wxTextCtrl* m_zoom = nullptr;
};
