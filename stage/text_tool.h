// The text tool: a click on empty stage makes a text from the document's
// text template there; a drag draws a text box first (Shift: a square;
// Space held moves the box), whose text wraps at the box's width. Either
// way the new text is edited in place at once, as is a text the tool
// clicks or the select tool double-clicks. While editing, characters go in
// at the caret (Insert toggles overtype), Return starts a new line,
// Backspace and Delete take a character (a CR LF pair is one), the caret
// keys move by character, word (Ctrl), line (Up, Down), line end (Home,
// End), page and text end (Ctrl+Home, Ctrl+End), Shift extends the
// selection, a drag over the text selects, a double click selects a word
// and a third click its paragraph; Ctrl+A selects all, Ctrl+C/X/V (also
// Ctrl+Insert, Shift+Delete, Shift+Insert) copy, cut and paste plain text,
// line breaks included. Each operation is one undo entry with its own
// label (a run of typed characters is one); the text keeps the styles of
// its other characters, and what is typed takes the style before the
// caret. Escape, a click beside the text or leaving the tool ends editing;
// a new text left empty goes again.
#pragma once

#include <functional>
#include <memory>

#include "platform/cstring.h"
#include "stage/stage_tool.h"

class CSelectTool;
class CTextObj;

class CTextTool : public CStageTool {
 public:
  explicit CTextTool(CStageController& stage);
  ~CTextTool() override;
  const char* GetName() const override { return "text"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  bool OnChar(char16_t c) override;
  void OnDeactivate() override { Commit(); }
  void Cancel() override { Commit(); }
  bool IsDragging() const override { return m_edited != nullptr || m_boxing || m_handleDrag; }
  void ReleaseDeletedObjects() override;
  void OnCaretTimer() override;
  // Whether the caret of the edited text shows now: it blinks while the
  // stage has the keyboard and stays hidden while it has not.
  bool IsCaretShown() const;
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override;
  // Selecting inside an edited text that is wholly in view keeps the stage
  // still (the selection stops at the text's ends); a text reaching past
  // the window scrolls so its hidden part can be selected.
  bool AllowsAutoScroll() const override;
  // Ends editing; true when the editing changed the movie.
  bool Commit();
  // Starts editing a text of the timeline in place, the caret at its end.
  bool EditExisting(CTextObj* text, const CDoublePoint& window);
  CTextObj* GetEditedText() const { return m_edited; }
  int GetCaret() const { return m_caret; }
  // The selection's other end (equal to the caret when nothing is
  // selected).
  int GetAnchor() const { return m_anchor; }
  CString GetSelectedText() const;
  // Puts the caret (and, unless `extend`, the anchor) at a place of the
  // text, clamped to it; `atLineEnd` at the end of a wrapped line (the
  // place being the next line's start, the caret stays on the wrapped
  // line).
  void SetCaret(int caret, bool extend, bool atLineEnd = false);
  // The caret (or the anchor) stands at the end of a wrapped line.
  bool IsCaretAtLineEnd() const { return m_caretAtEnd; }
  bool IsAnchorAtLineEnd() const { return m_anchorAtEnd; }
  bool IsOvertype() const { return m_overtype; }
  // The box being drawn, in window pixels (empty while none is).
  CDoubleRect GetBoxFeedback() const;
  // The selected text whose box handle (0-7 of the selection frame, or a
  // field's indent and margin points) lies under the pointer and may be
  // dragged here: a press there resizes the box instead of making a new
  // text. A text whose height follows its lines (static text, or a field
  // with auto height) offers only the left and right middle handles.
  CTextObj* BoxHandleTextAt(const CDoublePoint& window) const;
  // Undo (or redo) in the movie while typing: the text comes back as it
  // was and stays edited, the caret where it was as far as the text goes.
  // False when nothing is edited (the movie's own undo serves).
  bool UndoKeepingEdit(bool redo);
  // Runs `change`, which may replace the edited text's characters, and
  // puts the caret back at the place of the stage where it was drawn.
  bool KeepCaretAcross(const std::function<bool()>& change);

 private:
  // The edited text's characters [from, to) replaced by `with` (its styles
  // kept), as an undo entry with `label` followed by the text's name, or
  // joined to the last one (`newStep` false); the caret after the insert.
  bool Replace(int from, int to, const CString& with, const char16_t* label, bool newStep);
  // Inserts at the caret, replacing the selection (or, in overtype mode,
  // as many characters of the paragraph as `with` has).
  bool Insert(const CString& with, bool typing);
  bool DeleteSelection();
  bool CopySelection();
  const CString& Text() const;
  // Makes a text at the box (or, for a click, the point) and edits it.
  bool CreateText(const CDoublePoint& from, const CDoublePoint& to, bool box);
  // The box's far corner for a pointer position (Shift: a square).
  CDoublePoint BoxCorner(const SStageMouse& m) const;
  // The edited object carries the caret and the selection, so that its
  // layout answers where they lie, and scrolls a field to the caret.
  void MirrorCaret();
  // Typing began or ended: the panels show it.
  void TypingChanged();
  bool EditedIsThere() const;
  void EndCaret();
  // The caret place a window point on the edited text stands for.
  // A point beside a horizontal text's box counts as at its edge; while
  // `extending` (a drag) it is one character further out along the line,
  // so that dragging past a field's edge scrolls it on.
  int CaretAt(const CDoublePoint& window, bool* atLineEnd = nullptr, bool extending = false) const;
  // A caret key's move from the caret (or the anchor), against the text's
  // layout; `atLineEnd` tells whether the target is a wrapped line's end.
  int Target(int move, bool* atLineEnd = nullptr, bool fromAnchor = false) const;
  // Selects the whole laid-out line at the caret (a third click).
  void SelectLineAtCaret();
  void Repaint();

  // A box handle's drag goes through the select tool's resizing.
  std::unique_ptr<CSelectTool> m_handleTool;
  bool m_handleDrag = false;
  bool m_overHandle = false;
  int m_hoverFrame = -1;
  // A handle of the box's frame (0-7) dragged here: the box's own corners
  // at the press (the text's twips) and the pointer's move in them.
  CTextObj* m_frameText = nullptr;
  int m_frameHandle = -1;
  CDoublePoint m_frameOwn[4];
  CDoublePoint m_framePress, m_frameMove;
  // The handle of the frame under a window point for `text`, or -1.
  int FrameHandleAt(CTextObj* text, const CDoublePoint& window) const;
  // The box's own corners after the move so far.
  void FrameCorners(CDoublePoint out[4]) const;
  bool ResizeFrame();
  // The box's height for a pointer at `to`: a field's in whole lines of
  // the template while Ctrl is held, one line of a static template.
  CDoublePoint SnapBoxToLines(CDoublePoint to, bool control) const;
  bool m_boxControl = false;  // Ctrl was held when the box was last sized

  CTextObj* m_edited = nullptr;
  bool m_created = false;     // this editing made the text
  bool m_changed = false;     // an undo entry was recorded while editing
  bool m_typing = false;      // the last operation typed characters
  bool m_overtype = false;
  int m_caret = 0;            // UTF-16 units before the caret
  int m_anchor = 0;           // the selection's other end
  // The caret (the anchor) at the end of a wrapped line: its place is the
  // next line's start, but it is drawn after the line's last character
  // and the line keys go from there.
  bool m_caretAtEnd = false;
  bool m_anchorAtEnd = false;
  // A text box being drawn: its corners in document twips.
  bool m_boxing = false;
  CDoublePoint m_boxFrom, m_boxTo, m_lastPointer;
  bool m_boxMoved = false;
  // A third click inside the double click's place selects the paragraph.
  CDoublePoint m_doubleAt;
  bool m_afterDouble = false;
  // The blink's phase: shown after every change, then on and off.
  bool m_caretOn = true;
  // The press ended the editing of another text: a click there makes no
  // text (a drag still draws a box).
  bool m_pressEndedEdit = false;
  // What lies under the pointer, for the cursor: a vertical text, a place
  // the timeline may not be edited at (or a locked text).
  bool m_overVertical = false;
  bool m_overNoEdit = false;
  // The text under a window point, a locked one too.
  CTextObj* TextUnder(const CDoublePoint& window) const;
  // Whether this press may start or edit a text on the current timeline.
  bool MayEditHere() const;
};
