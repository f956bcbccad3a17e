// The text tool: a click places a text insertion point; typed characters
// gather there and are shown as feedback; Return, a click elsewhere or
// leaving the tool makes the text object once, as one undoable edit, and
// selects it. Escape drops it. A text already on the stage (a double click
// with the select tool, or a click on it with this tool) is edited in
// place: the caret moves with the arrow keys, Home and End, characters go
// in at the caret, Backspace and Delete take one out on either side, and
// the object changes as the user types, one undo entry for the whole
// editing; Return or Escape ends it.
#pragma once

#include "platform/cstring.h"
#include "stage/stage_tool.h"

class CTextObj;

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
  // Starts editing a text of the timeline in place, the caret at its end.
  bool EditExisting(CTextObj* text, const CDoublePoint& window);
  CTextObj* GetEditedText() const { return m_edited; }
  int GetCaret() const { return m_caret; }

 private:
  // The edited object takes the text as it now stands.
  void ApplyToEdited();
  bool m_active = false;
  CDoublePoint m_at;  // document twips
  CString m_text;
  int m_caret = 0;    // UTF-16 units before the caret
  CTextObj* m_edited = nullptr;
  bool m_recorded = false;  // the edit's undo entry exists
};
