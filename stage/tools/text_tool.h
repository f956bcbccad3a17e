// The text tool: a click places a text insertion point; typed characters
// gather there (Backspace takes the last one back) and are shown as
// feedback; Return, a click elsewhere or leaving the tool makes the text
// object once, as one undoable edit, and selects it. Escape drops it.
#pragma once

#include "platform/cstring.h"
#include "stage/stage_tool.h"

class CTextTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "text"; }
  void OnPress(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  bool OnChar(char16_t c) override;
  void OnDeactivate() override { Commit(); }
  void Cancel() override;
  bool IsDragging() const override { return m_active; }
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return EStageCursor::kText; }
  // Makes the text typed so far; false when there is none.
  bool Commit();
  const CString& GetTyped() const { return m_text; }

 private:
  bool m_active = false;
  CDoublePoint m_at;  // document twips
  CString m_text;
};
