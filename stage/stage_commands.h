// CStageCommands: the commands the stage itself carries out (zoom, the
// rulers, guides inserted where the context menu was opened, pasting
// there, opening and closing a movie clip in place). The main frame asks
// it before the document; menus and the stage's context menu reach it
// through the frame.
#pragma once

#include <functional>

#include "platform/command.h"
#include "stage/stage_controller.h"


namespace stage_cmd {
enum : UINT {
  kZoom100 = 34134,
  kFitObjects = 34136,
  kFitObjectsOnce = 34137,
  kFitStage = 34139,
  kFitStageOnce = 34140,
  kZoomIn = 34142,
  kZoomOut = 34143,
  // The Layout panel's zoom factor readout and its list (update only).
  kZoomFactor = 2104,
  kShowRulers = 34114,
  kInsertHorizontalGuide = 33485,
  kInsertVerticalGuide = 33486,
  kEditGuide = 33489,
  kPasteHere = 33341,
  // The Edit menu's generic items.
  kEditClear = 57632,
  kEditCopy = 57634,
  kEditCut = 57635,
  kEditPaste = 57637,
  kEditPasteSpecial = 57639,
  kEditSelectAll = 57642,
  kEditUndo = 57643,
  kEditRedo = 57644,
  kCloseMovieClip = 33305,
  // The same close, for the clip whose own timeline is the one shown.
  kCloseMovieClipToo = 33306,
  kEditInPlace = 33321,
  kCollapse = 33309,
  // The tools, as the palette's buttons send them.
  kSelectTool = 33350,
  // The select tool's other working modes.
  kSubselectTool = 33348,
  kTransformTool = 33349,
  kPerspectiveTool = 33319,
  kLineTool = 33540,
  kPencilTool = 33541,
  kKnifeTool = 33539,
  kPenTool = 33529,
  kTextTool = 33085,
  kEllipseTool = 33533,
  kRectangleTool = 33542,
  kHandTool = 34111,
  kZoomTool = 34133,
  kStandardComponentTool = 34157,
  kCustomComponentTool = 33531,
  kKeyframeTool = 33335,
  kFillTransformTool = 33408,
  // Several selected objects scale, turn and skew as one (a check).
  kTransformAsGroup = 33357,
  // The zoom follows the window's size so that the same part of the movie
  // stays in view (a check; the option "Adjust zoom on layout change").
  kAdjustZoomOnLayoutChange = 33033,
};
// The tool a command makes current; false for other commands.
bool ToolOfCommand(UINT id, EStageTool& tool);
// The select tool's working mode a command chooses; false for other
// commands.
bool SelectModeOfCommand(UINT id, ESelectMode& mode);
}  // namespace stage_cmd

class CTextTool;

class CStageCommands : public CCmdTarget {
 public:
  explicit CStageCommands(CStageController& stage) : m_stage(stage) {}
  // Rulers shown or hidden; the choice is kept in the options.
  std::function<void(bool)> onRulersChanged;
  // Brings the stage up to the frame's active movie before a command or
  // its update runs.
  std::function<void()> sync;
  // A tool was made current (the window shows its cursor).
  std::function<void()> onToolChanged;
  // The user chose that tool by its command, key or button.
  std::function<void(EStageTool)> onToolChosen;
  BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;
  // The movie lets that tool be chosen now (a drawing tool needs a
  // timeline that takes new objects).
  bool CanUseTool(EStageTool tool) const;

 protected:
  DECLARE_COMMAND_MAP()

 private:
  BOOL OnZoom(UINT id);
  // The text typed on the stage (null while none is).
  CTextTool* TypedText() const;
  BOOL OnTextEdit(UINT id);
  // Undo and Redo while a text is typed into: the text stays edited.
  BOOL OnTextUndo(UINT id);
  void OnUpdateTextEdit(CCmdUI* ui);
  void OnUpdateZoom(CCmdUI* ui);
  void OnShowRulers();
  void OnUpdateShowRulers(CCmdUI* ui);
  void OnEditGuide();
  void OnUpdateEditGuide(CCmdUI* ui);
  BOOL OnInsertGuide(UINT id);
  void OnUpdateInsertGuide(CCmdUI* ui);
  void OnPasteHere();
  void OnUpdatePasteHere(CCmdUI* ui);
  BOOL OnOpenClose(UINT id);
  void OnUpdateOpenClose(CCmdUI* ui);
  void OnTransformAsGroup();
  void OnUpdateTransformAsGroup(CCmdUI* ui);
  void OnAdjustZoom();
  void OnUpdateAdjustZoom(CCmdUI* ui);
  BOOL OnTool(UINT id);
  void OnUpdateTool(CCmdUI* ui);

  CStageController& m_stage;
};
