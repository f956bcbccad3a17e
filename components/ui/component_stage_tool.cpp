#include "components/ui/component_stage_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/app.h>

#include "components/ui/components_page_modal.h"
#include "document/doc_obj.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"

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
  tool->InitComponentList();
  return std::make_unique<CComponentStageTool>(stage, std::move(tool));
}

}  // namespace

void InstallComponentTools() { CStageController::SetExtraToolFactory(&MakeComponentTool); }

CComponentStageTool::CComponentStageTool(CStageController& stage, std::unique_ptr<CComponentTool> tool)
    : CStageTool(stage), m_tool(std::move(tool)) {
  if (auto* custom = dynamic_cast<CCustomComponentTool*>(m_tool.get())) LiveCustomTools().push_back(custom);
}

// The active component is remembered for the next start.
CComponentStageTool::~CComponentStageTool() {
  auto& live = LiveCustomTools();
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
  for (const CString& path : dialog.GetChosenFiles()) added += tool.LoadComponent(path) ? 1 : 0;
  return added;
}

const char* CComponentStageTool::GetName() const {
  return dynamic_cast<const CStandardComponentTool*>(m_tool.get()) ? "autoshape" : "component";
}

EStageCursor CComponentStageTool::GetCursor() const {
  return m_tool->HasActiveComponent() ? EStageCursor::kCross : EStageCursor::kNotAllowed;
}

CDoublePoint CComponentStageTool::DragPoint(const SStageMouse& m) const {
  const CDoublePoint p = m_stage.Snap(m_stage.WindowToDoc(m.window));
  return m_tool->IsProportional(m.shift) ? m_tool->ConstrainDragPoint(p, m_start) : p;
}

void CComponentStageTool::OnPress(const SStageMouse& m) {
  // Without a component there is nothing to place: the palette's menu is
  // the way to one.
  if (!m_tool->HasActiveComponent()) return;
  m_active = true;
  m_start = m_end = m_stage.Snap(m_stage.WindowToDoc(m.window));
}

void CComponentStageTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  m_end = DragPoint(m);
  m_stage.InvalidateAllWindow();
}

void CComponentStageTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  m_active = false;
  m_end = DragPoint(m);
  m_stage.InvalidateAllWindow();
  CDocObj* root = m_stage.GetDocObj();
  if (!root) return;
  const bool click = m_stage.DocToWindow(m_start).Distance(m_stage.DocToWindow(m_end)) < 2;
  const CDoubleRect rect(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::max(m_start.x, m_end.x),
                         std::max(m_start.y, m_end.y));
  const bool shift = m.shift;
  m_stage.Edit(CString(u"Place component"), [&](CSymbolObj&) {
    return (click ? m_tool->PlaceAtPoint(*root, m_start) : m_tool->PlaceInRect(*root, rect, shift)) != nullptr;
  });
}

void CComponentStageTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active) return;
  const CDoublePoint a = m_stage.DocToWindow(m_start), b = m_stage.DocToWindow(m_end);
  overlay.Polyline({a, {b.x, a.y}, b, {a.x, b.y}}, true, kFeedback, true);
}

std::vector<CStageTool::SMenuItem> CComponentStageTool::GetMenu() {
  std::vector<SMenuItem> out;
  for (const CComponentTool::MenuItem& item : m_tool->GetMenuItems()) out.push_back({item.command, item.text, item.checked});
  return out;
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
      return true;
    default:
      if (command >= CComponentTool::kFirstCommand) return m_tool->LoadComponentForCommand(command);
      return false;
  }
}
