#include "stage/stage_commands.h"

#include <algorithm>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/cached_options.h"
#include "model/handle_drag.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "stage/stage_group_transform.h"
#include "stage/select_tool.h"
#include "stage/shape_tools.h"
#include "stage/text_tool.h"
#include "text/text_obj.h"
#include "platform/resources.h"
#include "platform/services.h"

BEGIN_COMMAND_MAP(CStageCommands, CCmdTarget)
  ON_COMMAND_EX(stage_cmd::kZoom100, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kFitObjects, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kFitObjectsOnce, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kFitStage, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kFitStageOnce, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kZoomIn, &CStageCommands::OnZoom)
  ON_COMMAND_EX(stage_cmd::kZoomOut, &CStageCommands::OnZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kZoom100, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kFitObjects, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kFitObjectsOnce, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kFitStage, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kFitStageOnce, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kZoomIn, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kZoomOut, &CStageCommands::OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kZoomFactor, &CStageCommands::OnUpdateZoom)
  ON_COMMAND(stage_cmd::kShowRulers, &CStageCommands::OnShowRulers)
  ON_COMMAND(stage_cmd::kTransformAsGroup, &CStageCommands::OnTransformAsGroup)
  ON_UPDATE_COMMAND_UI(stage_cmd::kTransformAsGroup, &CStageCommands::OnUpdateTransformAsGroup)
  ON_COMMAND(stage_cmd::kAdjustZoomOnLayoutChange, &CStageCommands::OnAdjustZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kAdjustZoomOnLayoutChange, &CStageCommands::OnUpdateAdjustZoom)
  ON_UPDATE_COMMAND_UI(stage_cmd::kShowRulers, &CStageCommands::OnUpdateShowRulers)
  ON_COMMAND_EX(stage_cmd::kInsertHorizontalGuide, &CStageCommands::OnInsertGuide)
  ON_COMMAND_EX(stage_cmd::kInsertVerticalGuide, &CStageCommands::OnInsertGuide)
  ON_UPDATE_COMMAND_UI(stage_cmd::kInsertHorizontalGuide, &CStageCommands::OnUpdateInsertGuide)
  ON_UPDATE_COMMAND_UI(stage_cmd::kInsertVerticalGuide, &CStageCommands::OnUpdateInsertGuide)
  ON_COMMAND(stage_cmd::kEditGuide, &CStageCommands::OnEditGuide)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditGuide, &CStageCommands::OnUpdateEditGuide)
  // While a text is typed on the stage, the Edit menu acts on its
  // characters; otherwise these go on to the movie.
  ON_COMMAND_EX(stage_cmd::kEditClear, &CStageCommands::OnTextEdit)
  ON_COMMAND_EX(stage_cmd::kEditCopy, &CStageCommands::OnTextEdit)
  ON_COMMAND_EX(stage_cmd::kEditCut, &CStageCommands::OnTextEdit)
  ON_COMMAND_EX(stage_cmd::kEditPaste, &CStageCommands::OnTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditClear, &CStageCommands::OnUpdateTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditCopy, &CStageCommands::OnUpdateTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditCut, &CStageCommands::OnUpdateTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditPaste, &CStageCommands::OnUpdateTextEdit)
  ON_COMMAND_EX(stage_cmd::kEditSelectAll, &CStageCommands::OnTextEdit)
  ON_COMMAND_EX(stage_cmd::kEditUndo, &CStageCommands::OnTextUndo)
  ON_COMMAND_EX(stage_cmd::kEditRedo, &CStageCommands::OnTextUndo)
  ON_COMMAND_EX(stage_cmd::kEditPasteSpecial, &CStageCommands::OnTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditPasteSpecial, &CStageCommands::OnUpdateTextEdit)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditSelectAll, &CStageCommands::OnUpdateTextEdit)
  ON_COMMAND(stage_cmd::kPasteHere, &CStageCommands::OnPasteHere)
  ON_UPDATE_COMMAND_UI(stage_cmd::kPasteHere, &CStageCommands::OnUpdatePasteHere)
  ON_COMMAND_EX(stage_cmd::kCloseMovieClip, &CStageCommands::OnOpenClose)
  ON_COMMAND_EX(stage_cmd::kCloseMovieClipToo, &CStageCommands::OnOpenClose)
  ON_UPDATE_COMMAND_UI(stage_cmd::kCloseMovieClipToo, &CStageCommands::OnUpdateOpenClose)
  ON_COMMAND_EX(stage_cmd::kEditInPlace, &CStageCommands::OnOpenClose)
  ON_COMMAND_EX(stage_cmd::kCollapse, &CStageCommands::OnOpenClose)
  ON_UPDATE_COMMAND_UI(stage_cmd::kCloseMovieClip, &CStageCommands::OnUpdateOpenClose)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEditInPlace, &CStageCommands::OnUpdateOpenClose)
  ON_UPDATE_COMMAND_UI(stage_cmd::kCollapse, &CStageCommands::OnUpdateOpenClose)
  ON_COMMAND_EX(stage_cmd::kSelectTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kSubselectTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kTransformTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kPerspectiveTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kLineTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kPencilTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kKnifeTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kPenTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kTextTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kEllipseTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kRectangleTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kHandTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kZoomTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kKeyframeTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kFillTransformTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kStandardComponentTool, &CStageCommands::OnTool)
  ON_COMMAND_EX(stage_cmd::kCustomComponentTool, &CStageCommands::OnTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kStandardComponentTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kCustomComponentTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kSelectTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kSubselectTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kTransformTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kPerspectiveTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kLineTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kPencilTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kKnifeTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kPenTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kTextTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kEllipseTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kRectangleTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kHandTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kZoomTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kKeyframeTool, &CStageCommands::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(stage_cmd::kFillTransformTool, &CStageCommands::OnUpdateTool)
END_COMMAND_MAP()

bool stage_cmd::ToolOfCommand(UINT id, EStageTool& tool) {
  static const struct {
    UINT id;
    EStageTool tool;
  } kTools[] = {{kSelectTool, EStageTool::kSelect},   {kLineTool, EStageTool::kLine},
                {kPencilTool, EStageTool::kPencil},   {kKnifeTool, EStageTool::kKnife},
                {kPenTool, EStageTool::kPen},         {kTextTool, EStageTool::kText},
                {kEllipseTool, EStageTool::kEllipse}, {kRectangleTool, EStageTool::kRectangle},
                {kHandTool, EStageTool::kHand},       {kZoomTool, EStageTool::kZoom},
                {kStandardComponentTool, EStageTool::kStandardComponent},
                {kCustomComponentTool, EStageTool::kCustomComponent},
                {kKeyframeTool, EStageTool::kKeyframe},
                {kFillTransformTool, EStageTool::kFillTransform}};
  for (const auto& t : kTools) {
    if (t.id == id) {
      tool = t.tool;
      return true;
    }
  }
  return false;
}

bool stage_cmd::SelectModeOfCommand(UINT id, ESelectMode& mode) {
  switch (id) {
    case kSelectTool: mode = ESelectMode::kPlain; return true;
    case kSubselectTool: mode = ESelectMode::kReshape; return true;
    case kTransformTool: mode = ESelectMode::kTransform; return true;
    case kPerspectiveTool: mode = ESelectMode::kPerspective; return true;
    default: return false;
  }
}

BOOL CStageCommands::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
  // Only this target's own commands need the stage in step.
  if (sync && DispatchOwnCommand(nID, CN_QUERY_HANDLER, nullptr)) sync();
  return CCmdTarget::OnCmdMsg(nID, nCode, pCmdUI);
}

CTextTool* CStageCommands::TypedText() const {
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  return m_stage.GetToolId() == EStageTool::kText && tool && tool->GetEditedText() ? tool : nullptr;
}

namespace {

// Whether the clipboard holds something this program copied (its plain
// text then only stands in for it, for other programs).
bool ClipboardHoldsOwnFormat() {
  for (const char16_t* f : {u"Dorvo.Effect", u"Dorvo.Event", u"Dorvo.Object", u"Dorvo.Scene"})
    if (Services().HasClipboardFormat(CString(f))) return true;
  return false;
}

}  // namespace

BOOL CStageCommands::OnTextEdit(UINT id) {
  CTextTool* text = TypedText();
  // With shape points selected, Delete takes the points, not the shape.
  if (!text && id == stage_cmd::kEditClear && m_stage.GetToolId() == EStageTool::kSelect)
    if (auto* select = dynamic_cast<CSelectTool*>(m_stage.GetTool()); select && select->DeleteSelectedPoints()) return TRUE;
  // With the pen, Delete takes its selected anchor.
  if (!text && id == stage_cmd::kEditClear && m_stage.GetToolId() == EStageTool::kPen)
    if (auto* pen = dynamic_cast<CPenTool*>(m_stage.GetTool()); pen && pen->DeleteSelectedVertex(true)) return TRUE;
  if (!text) return FALSE;
  int key = kStageKeyDelete;
  switch (id) {
    case stage_cmd::kEditCopy: key = kStageKeyCopy; break;
    case stage_cmd::kEditCut: key = kStageKeyCut; break;
    case stage_cmd::kEditPaste:
    case stage_cmd::kEditPasteSpecial:
      if (ClipboardHoldsOwnFormat()) return TRUE;
      key = kStageKeyPaste;
      break;
    case stage_cmd::kEditSelectAll: key = kStageKeySelectAll; break;
    default: break;
  }
  // The menu's Delete is the plain key: with Ctrl held the key deletes nothing.
  text->OnKey(key, false, key != kStageKeyDelete);
  return TRUE;
}

BOOL CStageCommands::OnTextUndo(UINT id) {
  CTextTool* text = TypedText();
  if (!text) return FALSE;
  if (sync) sync();
  return text->UndoKeepingEdit(id == stage_cmd::kEditRedo) ? TRUE : FALSE;
}

void CStageCommands::OnUpdateTextEdit(CCmdUI* ui) {
  CTextTool* text = TypedText();
  if (!text) {
    // With the text tool but no text typed in, there is nothing that
    // Select All would take.
    if (ui->m_nID == stage_cmd::kEditSelectAll && m_stage.GetToolId() == EStageTool::kText && m_stage.GetDocObj()) {
      ui->Enable(FALSE);
      return;
    }
    ui->ContinueRouting();
    return;
  }
  // A typed text takes only plain text: there is no format to choose.
  if (ui->m_nID == stage_cmd::kEditPasteSpecial) {
    ui->Enable(FALSE);
    return;
  }
  if (ui->m_nID == stage_cmd::kEditSelectAll) {
    // "Select All Text": on while the text shows some characters.
    ui->Enable(!text->GetEditedText()->text.IsEmpty());
    ui->SetText(LoadString(7286));
    return;
  }
  if (ui->m_nID == stage_cmd::kEditPaste) {
    // "Paste Text": the clipboard's plain text, unless it is only the
    // stand-in of something this program copied (objects, scenes, effects
    // or a script), which does not belong inside a text.
    ui->Enable(!ClipboardHoldsOwnFormat() && Services().HasClipboardFormat(CString(kClipboardText)));
    ui->SetText(LoadString(7280));
    return;
  }
  // "Copy Text", "Cut Text", "Delete Text": on while characters are
  // selected.
  ui->Enable(text->GetCaret() != text->GetAnchor());
  ui->SetText(LoadString(ui->m_nID == stage_cmd::kEditCopy ? 7257u : ui->m_nID == stage_cmd::kEditCut ? 7263u : 7269u));
}

BOOL CStageCommands::OnZoom(UINT id) {
  if (!m_stage.GetDocObj()) return FALSE;
  switch (id) {
    case stage_cmd::kZoomIn: m_stage.ZoomIn(); break;
    case stage_cmd::kZoomOut: m_stage.ZoomOut(); break;
    case stage_cmd::kZoom100: m_stage.ZoomTo100(); break;
    case stage_cmd::kFitStage: m_stage.ZoomToFitAndResetScroll(); break;
    case stage_cmd::kFitStageOnce: m_stage.ZoomToFit(); break;
    case stage_cmd::kFitObjects: m_stage.ZoomToFitAll(); break;
    case stage_cmd::kFitObjectsOnce: m_stage.ZoomToFitObjects(); break;
    default: return FALSE;
  }
  return TRUE;
}

void CStageCommands::OnUpdateZoom(CCmdUI* ui) {
  // The start screen is a document without a movie: nothing to zoom.
  CDorvoDoc* doc = m_stage.GetDocument();
  bool on = doc && doc->HasMovieContent() && m_stage.GetDocObj();
  if (ui->m_nID == stage_cmd::kFitObjects || ui->m_nID == stage_cmd::kFitObjectsOnce) on = on && !m_stage.GetSelectedObjects().empty();
  // Zooming stops at the limits (a closer one while the movie plays).
  const double zoom = m_stage.View().GetZoom();
  if (on && ui->m_nID == stage_cmd::kZoomIn)
    on = m_stage.GetDocObj()->CanZoomIn(zoom) && zoom < CStageView::kMaxZoom;
  if (on && ui->m_nID == stage_cmd::kZoomOut)
    on = m_stage.GetDocObj()->CanZoomOut(zoom) && zoom > CStageView::kMinZoom;
  ui->Enable(on);
}

void CStageCommands::OnAdjustZoom() { SetAdjustZoomOnLayoutChange(!GetAdjustZoomOnLayoutChange()); }

void CStageCommands::OnUpdateAdjustZoom(CCmdUI* ui) {
  CDorvoDoc* doc = m_stage.GetDocument();
  CDocObj* root = m_stage.GetDocObj();
  ui->Enable(doc && doc->HasMovieContent() && root && !root->IsEditingSymbol());
  ui->SetCheck(GetAdjustZoomOnLayoutChange() ? 1 : 0);
}

void CStageCommands::OnShowRulers() {
  CStageGuides& g = m_stage.Guides();
  g.showRulers = !g.showRulers;
  m_stage.InvalidateAllWindow();
  if (onRulersChanged) onRulersChanged(g.showRulers);
}

void CStageCommands::OnUpdateShowRulers(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_stage.Guides().showRulers ? 1 : 0);
}

void CStageCommands::OnTransformAsGroup() {
  CGroupTransform::SetEnabled(!CGroupTransform::IsEnabled());
  m_stage.InvalidateAllWindow();
}

void CStageCommands::OnUpdateTransformAsGroup(CCmdUI* ui) {
  // Something of the open timeline is selected.
  ui->Enable(!m_stage.GetSelectedObjects().empty());
  ui->SetCheck(CGroupTransform::IsEnabled() ? 1 : 0);
}

BOOL CStageCommands::OnInsertGuide(UINT id) {
  if (!m_stage.GetDocObj()) return FALSE;
  // Across the middle of the stage (its half height or width); a guide
  // where the pointer is has commands of its own.
  const CDoubleRect stage = m_stage.View().GetWorkArea();
  const CDoublePoint middle((stage.left + stage.right) * 10.0, (stage.top + stage.bottom) * 10.0);
  m_stage.InsertGuideAt(id == stage_cmd::kInsertHorizontalGuide, m_stage.DocToWindow(middle));
  return TRUE;
}

void CStageCommands::OnUpdateInsertGuide(CCmdUI* ui) { ui->Enable(m_stage.GetTimeline() != nullptr); }

// The guide where the context menu was opened.
void CStageCommands::OnEditGuide() { m_stage.EditGuideAt(m_stage.GetContextPoint(), CString(u"Edit Guideline")); }

void CStageCommands::OnUpdateEditGuide(CCmdUI* ui) {
  const CStageGuides& g = m_stage.Guides();
  CStageGuides all = g;
  all.lockGuides = false;
  ui->Enable(g.showGuides && all.HitGuide(m_stage.View(), m_stage.GetContextPoint()) >= 0);
}

void CStageCommands::OnPasteHere() {
  CDorvoDoc* doc = m_stage.GetDocument();
  CDocObj* root = m_stage.GetDocObj();
  if (!doc || !root) return;
  // The copies go where the menu was opened (one symbol by its reference
  // point), in front of the selected object.
  root->RememberPastePoint(m_stage.WindowToDoc(m_stage.GetContextPoint()));
  doc->OnCmdMsg(doccmd::kPaste, CN_COMMAND, nullptr);
  (void)root->TakePastePoint();
}

void CStageCommands::OnUpdatePasteHere(CCmdUI* ui) {
  // What lands in the timeline, placed at the menu's point: not events
  // or effects.
  CDorvoDoc* doc = m_stage.GetDocument();
  CDocObj* root = m_stage.GetDocObj();
  ui->Enable(doc && root && m_stage.GetTimeline() && doccmd::rules::HasScene(*root) &&
             root->IsPasteEnabled(stage_cmd::kPasteHere));
}

namespace {

// The movie clip opened on its own timeline that is being edited, if any:
// the document closes it; while it is open nothing opens in place.
CSpriteObj* ClipOpenSeparately(CStageController& stage) {
  CDocObj* root = stage.GetDocObj();
  return root ? root->GetClipOpenSeparately() : nullptr;
}

}  // namespace

BOOL CStageCommands::OnOpenClose(UINT id) {
  if (id == stage_cmd::kEditInPlace) {
    const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
    if (selected.size() == 1 && !ClipOpenSeparately(m_stage)) m_stage.OpenObject(selected.front());
    return TRUE;
  }
  // A clip opened on its own inside the one opened here closes first, by
  // the document.
  if (id != stage_cmd::kCollapse && (!m_stage.GetOpenedObject() || ClipOpenSeparately(m_stage))) return FALSE;
  m_stage.CloseOpenedObject();
  return TRUE;
}

void CStageCommands::OnUpdateOpenClose(CCmdUI* ui) {
  const bool separately = ClipOpenSeparately(m_stage) != nullptr;
  if (ui->m_nID == stage_cmd::kEditInPlace) {
    const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
    ui->Enable(!separately && selected.size() == 1 && selected.front()->IsSpriteObj() &&
               !selected.front()->IsLibraryInstance());
    return;
  }
  if (ui->m_nID == stage_cmd::kCollapse) {
    ui->Enable(!separately && m_stage.GetOpenedObject() != nullptr);
    return;
  }
  if (!m_stage.GetOpenedObject() || separately) {
    ui->ContinueRouting();
    return;
  }
  ui->Enable(TRUE);
}

BOOL CStageCommands::OnTool(UINT id) {
  ESelectMode mode;
  EStageTool tool;
  if (stage_cmd::SelectModeOfCommand(id, mode)) {
    // The select tool in one of its modes, chosen again even when current.
    if (!m_stage.ChooseSelectMode(mode)) return TRUE;
  } else if (stage_cmd::ToolOfCommand(id, tool)) {
    // A key reaches here without the menu's enabling.
    if (!CanUseTool(tool)) return TRUE;
    m_stage.SetTool(tool);
    if (onToolChosen) onToolChosen(tool);
  } else {
    return FALSE;
  }
  if (onToolChanged) onToolChanged();
  return TRUE;
}

void CStageCommands::OnUpdateTool(CCmdUI* ui) {
  ESelectMode mode;
  if (stage_cmd::SelectModeOfCommand(ui->m_nID, mode)) {
    ui->Enable(m_stage.CanChooseSelectMode(mode) && !m_stage.IsViewToolsOnly());
    ui->SetRadio(m_stage.GetToolId() == EStageTool::kSelect && m_stage.GetSelectMode() == mode);
    return;
  }
  EStageTool tool;
  const bool known = stage_cmd::ToolOfCommand(ui->m_nID, tool);
  // The component tools exist only where the program installed them.
  // In the project wizard only the view tools are offered.
  ui->Enable(known && m_stage.GetTool(tool) != nullptr && CanUseTool(tool) &&
             (!m_stage.IsViewToolsOnly() || CStageController::IsViewTool(tool)));
  // While a key lends another tool for the moment, the chosen tool loses
  // its mark; the hand (Space) or the zoom (Ctrl+Space) lent shows it.
  const bool spaceHeld = m_stage.IsSpaceHeld();
  const bool temporary = spaceHeld || m_stage.IsSelectToolLent() || m_stage.IsTemporaryPlainSelect();
  bool mark = known && tool == m_stage.GetToolId() && !temporary;
  if (known && tool == EStageTool::kHand && spaceHeld && !m_stage.IsControlHeld()) mark = true;
  if (known && tool == EStageTool::kZoom && spaceHeld && m_stage.IsControlHeld()) mark = true;
  ui->SetRadio(mark);
}

bool CStageCommands::CanUseTool(EStageTool tool) const {
  CDocObj* root = m_stage.GetDocObj();
  switch (tool) {
    // The drawing tools add objects: only where the timeline worked in
    // takes new children.
    case EStageTool::kLine:
    case EStageTool::kPencil:
    case EStageTool::kKnife:
    case EStageTool::kEllipse:
    case EStageTool::kRectangle:
    case EStageTool::kStandardComponent:
    case EStageTool::kCustomComponent:
      return root && doccmd::rules::EditableTarget(*root);
    // The pen also edits the points of a selected shape.
    case EStageTool::kPen:
      return root && (doccmd::rules::EditableTarget(*root) || m_stage.CanChooseSelectMode(ESelectMode::kReshape));
    // A text symbol edited alone keeps its text tool.
    case EStageTool::kText: {
      if (!root) return false;
      if (doccmd::rules::EditableTarget(*root)) return true;
      CDorvoObj* open = root->IsEditingSymbol() ? root->GetCurrentTimelineOpen() : nullptr;
      return open && open->IsEditingText();
    }
    // A library symbol edited alone has no motion of its own to draw.
    case EStageTool::kKeyframe: {
      CSymbolObj* timeline = root ? root->GetCurrentTimeline() : nullptr;
      return !timeline || !timeline->IsSymbolEditor();
    }
    default:
      return true;
  }
}
