// The text tool: a click places a text insertion point; typed characters
// gather there and are shown as feedback; Return, a click elsewhere or
// leaving the tool makes the text object once, as one undoable edit, and
// selects it. Escape drops it. A text already on the stage (a double click
// with the select tool, or a click on it with this tool) is edited in
// place: the caret moves with the arrow keys, Home and End, characters go
// in at the caret, Backspace and Delete take one out on either side, and
// the object changes as the user types, one undo entry for the whole
// editing; Return or Escape ends it. While editing, Shift with the caret
// keys, a drag over the text or a double click on a word selects; typing
// replaces the selection; Ctrl+A selects all, Ctrl+C copies the selected
// characters as plain text, Ctrl+X cuts them and Ctrl+V types the
// clipboard's text at the caret.
#pragma once

#include "platform/cstring.h"
#include "stage/stage_tool.h"

class CTextObj;

class CTextTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "text"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  bool OnChar(char16_t c) override;
  void OnDeactivate() override { Commit(); }
  void Cancel() override;
  bool IsDragging() const override { return m_active; }
  void ReleaseDeletedObjects() override;
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return EStageCursor::kText; }
  // Makes the text typed so far; false when there is none.
  bool Commit();
  const CString& GetTyped() const { return m_text; }
  // Starts editing a text of the timeline in place, the caret at its end.
  bool EditExisting(CTextObj* text, const CDoublePoint& window);
  CTextObj* GetEditedText() const { return m_edited; }
  int GetCaret() const { return m_caret; }
  // The selection's other end (equal to the caret when nothing is
  // selected).
  int GetAnchor() const { return m_anchor; }
  CString GetSelectedText() const;
  // Puts the caret (and, unless `extend`, the anchor) at a place of the
  // text, clamped to it.
  void SetCaret(int caret, bool extend);

 private:
  // The edited object takes the text as it now stands.
  void ApplyToEdited();
  // The typed text with [from, to) replaced; the caret after the insert.
  void Replace(int from, int to, const CString& with);
  // Deletes the selection; false when it is empty.
  bool DeleteSelection();
  bool CopySelection();
  // The edited object carries the caret and the selection, so that its
  // layout answers where they lie.
  void MirrorCaret();
  // The edited object is still one of the timeline's.
  bool EditedIsThere() const;
  // Editing ends: the object carries no caret.
  void EndCaret();
  // The caret place a window point on the edited text stands for.
  int CaretAt(const CDoublePoint& window) const;
  bool m_active = false;
  CDoublePoint m_at;  // document twips
  CString m_text;
  int m_caret = 0;    // UTF-16 units before the caret
  int m_anchor = 0;   // the selection's other end
  CTextObj* m_edited = nullptr;
  bool m_recorded = false;  // the edit's undo entry exists
};
