// The component tools on the stage: a click places the active component
// with its reference point there, a dragged rectangle places it fitted to
// the rectangle (in its own proportions with Shift, or when its aspect is
// locked). Without a component the press does nothing and the palette
// offers the tool's menu of components.
#pragma once

#include <memory>

#include "components/ui/component_tool.h"
#include "stage/stage_tool.h"

class CBrowserPreview;
class wxFrame;
class wxWindow;

class CComponentStageTool : public CStageTool {
 public:
  CComponentStageTool(CStageController& stage, std::unique_ptr<CComponentTool> tool);
  ~CComponentStageTool() override;

  const char* GetName() const override;
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void Cancel() override { m_active = false; }
  bool IsDragging() const override { return m_active; }
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override;

  SFileMenu GetMenu() override { return m_tool->GetComponentMenu(); }
  bool RunMenuCommand(unsigned command) override;
  bool WantsMenuOnClick() override { return !m_tool->HasActiveComponent(); }
  CString GetToolTip() override { return m_tool->GetToolTip(); }
  // A highlighted component with a ".swf" (played) or else a ".png" file
  // beside it shows that file in a window 160 pixels high above the menu
  // (beside it when the menu starts near the top of the screen); other
  // items and the closing menu hide it.
  void OnMenuHighlight(unsigned command, int menuLeft, int menuTop) override;
  // The window of that preview and its picture (null before the first).
  wxWindow* GetMenuPreviewWindow() const;
  CBrowserPreview* GetMenuPreview() const { return m_preview; }

  CComponentTool& Tool() { return *m_tool; }

 private:
  CDoublePoint DragPoint(const SStageMouse& m) const;
  std::unique_ptr<CComponentTool> m_tool;
  wxFrame* m_previewFrame = nullptr;
  CBrowserPreview* m_preview = nullptr;
  bool m_active = false;
  CDoublePoint m_start, m_end;  // document twips
};

// Makes every stage of the program carry the two component tools.
void InstallComponentTools();
// The Component Tool of the program's stage (the newest one), or null.
CCustomComponentTool* GetProgramComponentTool();
// Lets the user pick component files in "Add Components to Tool" and makes
// each the Component Tool's active one in turn, in the order the browser
// lists them (the last stays active): the number added.
int ChooseComponentsForTool(CComponentTool& tool);
