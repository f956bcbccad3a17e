/*
 * Connects a CComponentTool, which holds and places a component, to the stage's mouse, overlay and
 * menu calls. A press notes the start point, a drag moves the end point and redraws, and the
 * release places the component inside one Edit of the stage. Both points are kept in document
 * units and turned back into window pixels for the click test and the overlay. A registered
 * factory makes the tools, and a list of plain pointers tracks the live custom ones for
 * GetProgramComponentTool.
 */
#include "components/ui/component_stage_tool.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "components/ui/components_page_modal.h"
#include "properties/images/browser_preview.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "stage/shape_tools.h"

namespace {

constexpr uint32_t kFeedback = 0x000000;

// The Component Tools of the stages that exist, the newest last.
std::vector<CCustomComponentTool*>& LiveCustomTools() {
  static std::vector<CCustomComponentTool*> tools;
  return tools;
}

std::unique_ptr<CStageTool> MakeComponentTool(CStageController& stage, EStageTool id) {
  std::unique_ptr<CComponentTool> tool;
  if (id == EStageTool::kStandardComponent) tool = std::make_unique<CStandardComponentTool>();
  else if (id == EStageTool::kCustomComponent) tool = std::make_unique<CCustomComponentTool>();
  if (!tool) return nullptr;
  // The list is filled before the tool is handed over, so that its menu commands can be resolved
  // from the start.
  tool->InitComponentList();
  return std::make_unique<CComponentStageTool>(stage, std::move(tool));
}

}  // namespace

void InstallComponentTools() { CStageController::SetExtraToolFactory(&MakeComponentTool); }

CComponentStageTool::CComponentStageTool(CStageController& stage, std::unique_ptr<CComponentTool> tool)
    : CStageTool(stage), m_tool(std::move(tool)) {
  // An autoshape tool fails the cast and is not listed, so GetProgramComponentTool never returns
  // one.
  if (auto* custom = dynamic_cast<CCustomComponentTool*>(m_tool.get())) LiveCustomTools().push_back(custom);
}

// The active component is remembered for the next start.
CComponentStageTool::~CComponentStageTool() {
  // Top-level windows are ended with Destroy, not delete; the preview inside is its child and goes
  // with it.
  if (m_previewFrame) m_previewFrame->Destroy();
  auto& live = LiveCustomTools();
  // Taken off the list while m_tool still exists, so the list holds no pointer to a freed tool.
  // For an autoshape tool nothing matches and the list stays as it is.
  live.erase(std::remove(live.begin(), live.end(), m_tool.get()), live.end());
  m_tool->Shutdown();
}

CCustomComponentTool* GetProgramComponentTool() {
  return LiveCustomTools().empty() ? nullptr : LiveCustomTools().back();
}

int ChooseComponentsForTool(CComponentTool& tool) {
  CComponentsPageModal dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (RunModalDialog(dialog) != wxID_OK) return 0;
  int added = 0;
  // A file that fails to load is not counted, and LoadComponent then leaves the tool holding no
  // component until a later file succeeds.
  for (const CString& path : dialog.GetChosenFiles()) added += tool.LoadComponent(path) ? 1 : 0;
  return added;
}

wxWindow* CComponentStageTool::GetMenuPreviewWindow() const { return m_previewFrame; }

void CComponentStageTool::OnMenuHighlight(unsigned command, int menuLeft, int menuTop) {
  // Command 0 gives an empty path, which reads no file and ends in the hiding branch below.
  const CString path = command ? m_tool->GetComponentPathForCommand(command) : CString();
  const std::filesystem::path file(path.ToUtf8());
  const std::vector<uint8_t> movie =
      path.IsEmpty() ? std::vector<uint8_t>() : ReadPreviewSwf(std::filesystem::path(file).replace_extension(".swf"));
  // The picture is read only when there are no movie bytes, so a ".swf" wins over a ".png" of the
  // same name.
  const wxImage picture = path.IsEmpty() || !movie.empty()
                              ? wxImage()
                              : LoadPreviewPng(std::filesystem::path(file).replace_extension(".png"));
  constexpr int kSide = 160;
  // Created for the first item that has something to show, then kept and reused until the tool is
  // destroyed.
  if ((!movie.empty() || picture.IsOk()) && !m_previewFrame) {
    m_previewFrame = new wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxSize(kSide, kSide),
                                 wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_SIMPLE);
    m_preview = new CBrowserPreview(m_previewFrame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_preview, 1, wxEXPAND);
    m_previewFrame->SetSizer(sizer);
  }
  bool shown = false;
  if (!movie.empty()) shown = m_preview->PlaySwf(movie);
  else if (picture.IsOk()) {
    m_preview->ShowImage(picture);
    shown = true;
  }
  // Reached for items without a preview file and when the movie did not start playing; the frame
  // may not exist yet.
  if (!shown) {
    if (m_previewFrame && m_previewFrame->IsShown()) {
      m_preview->Clear();
      m_previewFrame->Hide();
    }
    return;
  }
  // Above the menu; beside it when the menu starts too near the top.
  const wxPoint at = menuTop >= kSide ? wxPoint(menuLeft, menuTop - kSide) : wxPoint(menuLeft + 2 * kSide, menuTop);
  // With the menu at (300, 500) the window goes to (300, 340); with the menu at (300, 100) there
  // is no room above, and it goes to (620, 100).
  m_previewFrame->SetSize(at.x, at.y, kSide, kSide);
  // Activating the window would take the focus from the open menu.
  m_previewFrame->ShowWithoutActivating();
}

const char* CComponentStageTool::GetName() const {
  return dynamic_cast<const CStandardComponentTool*>(m_tool.get()) ? "autoshape" : "component";
}

EStageCursor CComponentStageTool::GetCursor() const {
  // The first such question may load the component remembered in the profile, so asking for the
  // cursor can read a file.
  return m_tool->HasActiveComponent() ? EStageCursor::kCross : EStageCursor::kNotAllowed;
}

CDoublePoint CComponentStageTool::DragPoint(const SStageMouse& m) const {
  // Snapping comes first: the constrained y is worked out from the snapped x and may itself lie
  // off a snap position.
  const CDoublePoint p = m_stage.Snap(m_stage.WindowToDoc(m.window));
  return m_tool->IsProportional(m.shift) ? m_tool->ConstrainDragPoint(p, m_start) : p;
}

void CComponentStageTool::OnPress(const SStageMouse& m) {
  m_active = true;
  // Both points start equal, so a release without movement measures as a click.
  m_start = m_end = m_stage.Snap(m_stage.WindowToDoc(m.window));
}

void CComponentStageTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  m_end = DragPoint(m);
  m_stage.InvalidateAllWindow();
}

void CComponentStageTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  // Cleared before the redraw, so that DrawOverlay no longer draws the box.
  m_active = false;
  m_end = DragPoint(m);
  m_stage.InvalidateAllWindow();
  CDocObj* root = m_stage.GetDocObj();
  if (!root) return;
  // Measured in window pixels, so the limit feels the same at every zoom: a move by (1, 1) is
  // about 1.4 and still a click, a move by (2, 0) is a box.
  const bool click = m_stage.DocToWindow(m_start).Distance(m_stage.DocToWindow(m_end)) < 2;
  CSymbolObj* target = DrawingTarget(m_stage);
  if (!m_tool->HasActiveComponent()) {
    // Nothing to place: the click lets go of what is selected inside the
    // object being edited, which stays open (the palette's menu is the way
    // to a component).
    if (click && target && target->HasSelection()) {
      {
        // The inner block ends this scope before the selection change is announced.
        DocUpdateScope scope(m_stage.GetDocument());
        target->ClearSelection();
      }
      m_stage.NotifySelectionChanged();
    }
    return;
  }
  // The box may be dragged in any direction: from (400, 300) to (100, 500) gives left 100, top
  // 300, right 400, bottom 500.
  const CDoubleRect rect(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::max(m_start.x, m_end.x),
                         std::max(m_start.y, m_end.y));
  const bool shift = m.shift;
  // A dragged box is recorded as the rectangle tool records its shape.
  const CString label = click ? CString(u"Place component")
                              : CString(u"Add rectangle to ") + (target ? target->GetNameOrTypeName() : CString());
  // The callback reports whether an object was placed. A click uses the press point, not the
  // slightly different release point.
  m_stage.Edit(label, [&](CSymbolObj&) {
    return (click ? m_tool->PlaceAtPoint(*root, m_start) : m_tool->PlaceInRect(*root, rect, shift)) != nullptr;
  });
}

void CComponentStageTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active || !m_tool->HasActiveComponent()) return;
  const CDoublePoint a = m_stage.DocToWindow(m_start), b = m_stage.DocToWindow(m_end);
  overlay.Polyline({a, {b.x, a.y}, b, {a.x, b.y}}, true, kFeedback, true);
}

bool CComponentStageTool::RunMenuCommand(unsigned command) {
  auto* custom = dynamic_cast<CCustomComponentTool*>(m_tool.get());
  switch (command) {
    case CComponentTool::kClearListCommand:
      if (!custom) return false;
      custom->ClearRecentComponents();
      return true;
    case CComponentTool::kRemoveActiveCommand:
      m_tool->RemoveActiveFromList();
      return true;
    case CComponentTool::kAddComponentCommand:
      if (!custom) return false;
      ChooseComponentsForTool(*custom);
      // Counts as handled even when the dialog was cancelled or no file loaded.
      return true;
    default:
      // Ids from kFirstCommand up stand for list entries; one without an entry resolves to an
      // empty path and gives false.
      if (command >= CComponentTool::kFirstCommand) return m_tool->LoadComponentForCommand(command);
      return false;
  }
}
