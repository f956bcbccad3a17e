/*
 * Keeps a working copy of the text with a caret and an anchor, and turns mouse and key events into
 * changes of it. Typing, pasting, cutting and deleting all go through Replace, which pushes the
 * copy into the edited object as an undoable edit; with no edited object, the characters gather in
 * the tool until Commit builds a new text from them. The edited object is held by a raw pointer,
 * so the caret code looks it up among the timeline's children before touching it. Caret and
 * selection are mirrored into the object, whose layout then answers hit tests and supplies the
 * geometry for drawing.
 */
#include "stage/tools/text_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/values/matrix3.h"
#include "model/doc_root.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "text/text_lines.h"
#include "text/text_obj.h"

namespace {

// Positions count UTF-16 units, and a character above U+FFFF takes two: U+1F600 is D83D DE00. A
// low half just after a position means that the position splits a character.
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void CTextTool::OnPress(const SStageMouse& m) {
  // A press on the text being edited moves the caret (Shift extends the
  // selection; a double click selects the word there).
  if (m_active && EditedIsThere() && m_stage.HitObject(m.window) == m_edited) {
    SetCaret(CaretAt(m.window), m.shift);
    if (m.clicks == 2) {
      int from = 0, to = 0;
      MirrorCaret();
      // The lookup takes no position, so it relies on the caret already mirrored into the object.
      m_edited->GetWordRangeAtCaret(from, to);
      // The caret goes to the word's end, so a later Shift move extends from its start. Both ends
      // are set directly, hence the second mirroring.
      m_anchor = std::clamp(from, 0, m_text.GetLength());
      m_caret = std::clamp(to, 0, m_text.GetLength());
      MirrorCaret();
    }
    m_stage.InvalidateAllWindow();
    return;
  }
  // Ends the previous edit before the next hit test, so a text created here can already be hit by
  // this same click.
  Commit();
  // A click on a text of the timeline edits it.
  if (auto* text = dynamic_cast<CTextObj*>(m_stage.HitObject(m.window)); text && !text->IsLocked()) {
    EditExisting(text, m.window);
    // Must follow EditExisting: that call sets the object CaretAt measures against, and leaves the
    // caret at the text's end.
    SetCaret(CaretAt(m.window), false);
    return;
  }
  // Active without an edited object means a new text is being typed; the document stays untouched
  // until Commit.
  m_active = true;
  m_at = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_text.Empty();
  m_caret = m_anchor = 0;
  m_stage.InvalidateAllWindow();
}

void CTextTool::OnDrag(const SStageMouse& m) {
  // Dragging over the edited text selects up to the pointer.
  if (!m_active || !m_edited) return;
  SetCaret(CaretAt(m.window), true);
  m_stage.InvalidateAllWindow();
}

// Returns false for a null or locked text, but the edit in progress has been committed by then.
// The point plays no part: a caller wanting the caret there calls SetCaret afterwards, as OnPress
// does.
bool CTextTool::EditExisting(CTextObj* text, const CDoublePoint&) {
  Commit();
  if (!text || text->IsLocked()) return false;
  m_active = true;
  m_edited = text;
  m_recorded = false;
  m_text = text->GetDisplayText();
  m_caret = m_anchor = m_text.GetLength();
  MirrorCaret();
  m_stage.InvalidateAllWindow();
  return true;
}

// Compares addresses without dereferencing m_edited, so the answer does not depend on the object
// still being alive. Only direct children of the current timeline count.
bool CTextTool::EditedIsThere() const {
  // An undo while typing may have replaced every object of the timeline.
  CSymbolObj* timeline = m_edited ? m_stage.GetTimeline() : nullptr;
  if (!timeline) return false;
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
    if (timeline->GetChildren().GetNext(pos) == m_edited) return true;
  return false;
}

// With U+1F600 between "a" and "b" (four units), a request for 2 would split the pair and lands on
// 1.
void CTextTool::SetCaret(int caret, bool extend) {
  m_caret = std::clamp(caret, 0, m_text.GetLength());
  // Never between the two halves of a surrogate pair.
  if (m_caret > 0 && m_caret < m_text.GetLength() && IsLowSurrogate(m_text[m_caret])) --m_caret;
  if (!extend) m_anchor = m_caret;
  MirrorCaret();
}

CString CTextTool::GetSelectedText() const {
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  return m_text.Mid(from, to - from);
}

// Clamps to the object's own text length rather than m_text's, so the indexes stay in range even
// where the two differ.
void CTextTool::MirrorCaret() {
  if (!EditedIsThere()) return;
  const int n = m_edited->text.GetLength();
  m_edited->caretPos = std::clamp(m_caret, 0, n);
  m_edited->anchorPos = std::clamp(m_anchor, 0, n);
  m_edited->caretAtLineEnd = m_edited->anchorAtLineEnd = 0;
  m_edited->caretLine = LineHoldingIndex(m_edited->lineStarts, m_edited->caretPos);
  m_edited->anchorLine = LineHoldingIndex(m_edited->lineStarts, m_edited->anchorPos);
}

// Keeps the present caret when the object is gone or the point cannot be mapped back to finite
// coordinates.
int CTextTool::CaretAt(const CDoublePoint& window) const {
  if (!EditedIsThere()) return m_caret;
  m_edited->Relayout();
  CMatrix3 view;
  m_edited->GetViewMatrix(view, false);
  // Window pixels become twips, 20 to a pixel, before the inverse view: pixel 15 is 300.
  const CDoublePoint own = view.InverseTransformPoint(window * 20.0);
  if (!std::isfinite(own.x) || !std::isfinite(own.y)) return m_caret;
  return m_edited->CharIndexAtPoint(own);
}

// Both offsets refer to the text before the change; a reversed range becomes a plain insertion at
// `from`. Replacing [1, 3) of "hello" with "X" gives "hXlo" and caret 2.
void CTextTool::Replace(int from, int to, const CString& with) {
  from = std::clamp(from, 0, m_text.GetLength());
  to = std::clamp(to, from, m_text.GetLength());
  m_text = m_text.Left(from) + with + m_text.Mid(to);
  m_caret = m_anchor = from + with.GetLength();
  if (m_edited) ApplyToEdited();
}

bool CTextTool::DeleteSelection() {
  if (m_caret == m_anchor) return false;
  Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), CString());
  return true;
}

// False covers both an empty selection and a clipboard failure, so Cut deletes only what was
// really copied.
bool CTextTool::CopySelection() {
  const CString selected = GetSelectedText();
  if (selected.IsEmpty()) return false;
  const std::string utf8 = selected.ToUtf8();
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  formats.emplace_back(CString(kClipboardText), std::vector<BYTE>(utf8.begin(), utf8.end()));
  if (Services().SetClipboard(formats)) return true;
  AfxMessageBox(CString(u"Cannot open the Clipboard"), MB_OK);
  return false;
}

void CTextTool::ApplyToEdited() {
  CTextObj* text = m_edited;
  const CString now = m_text;
  // Read before the flag is set: only the first change passes true to Edit, so later ones belong
  // to the undo entry it opened.
  const bool first = !m_recorded;
  m_recorded = true;
  m_stage.Edit(CString(u"Edit text"), [&](CSymbolObj& timeline) {
    // The object may have gone (an undo while typing): nothing to change.
    bool found = false;
    for (POSITION pos = timeline.GetChildren().GetHeadPosition(); pos && !found;)
      found = timeline.GetChildren().GetNext(pos) == text;
    if (!found) return false;
    text->SetText(now);
    text->RelayoutNow();
    text->Invalidate();
    return true;
  }, first);
  // Has to come after the relayout, because the caret's line is looked up in the object's line
  // starts.
  MirrorCaret();
  m_stage.Picture().InvalidateAllContent();
  m_stage.InvalidateAllWindow();
}

// True means the key was consumed, even if it changed nothing. Cases that break reach the repaint
// at the end; those that return early either changed nothing visible or called a method that
// repaints.
bool CTextTool::OnKey(int key, bool shift, bool) {
  if (!m_active) return false;
  const int length = m_text.GetLength();
  switch (key) {
    case kStageKeyReturn:
    case kStageKeyEscape:
      // Escape discards only a new text. Changes to an existing one are already in the object, so
      // there it ends the edit just as Return does.
      if (key == kStageKeyEscape && !m_edited) Cancel();
      else Commit();
      return true;
    case kStageKeyLeft:
    case kStageKeyRight: {
      const bool left = key == kStageKeyLeft;
      // Without Shift a selection collapses to its side first.
      if (!shift && m_caret != m_anchor) {
        SetCaret(left ? std::min(m_caret, m_anchor) : std::max(m_caret, m_anchor), false);
        break;
      }
      int to = m_caret;
      // Steps over a surrogate pair as one character, going by the unit before the caret for Left
      // and the one after the next for Right.
      if (left && to > 0) to -= (to > 1 && IsLowSurrogate(m_text[to - 1])) ? 2 : 1;
      else if (!left && to < length) to += (to + 1 < length && IsLowSurrogate(m_text[to + 1])) ? 2 : 1;
      SetCaret(to, shift);
      break;
    }
    case kStageKeyHome:
    case kStageKeyUp:
      SetCaret(0, shift);
      break;
    case kStageKeyEnd:
    case kStageKeyDown:
      SetCaret(length, shift);
      break;
    case kStageKeySelectAll:
      // Set first, since extending leaves the anchor where it is.
      m_anchor = 0;
      SetCaret(length, true);
      break;
    case kStageKeyCopy:
      CopySelection();
      return true;
    case kStageKeyCut:
      if (CopySelection()) DeleteSelection();
      break;
    case kStageKeyPaste: {
      std::vector<BYTE> bytes;
      if (!Services().GetClipboard(CString(kClipboardText), bytes) || bytes.empty()) return true;
      CString pasted = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      // One line of text: line breaks and other controls are left out.
      CString clean;
      for (int i = 0; i < pasted.GetLength(); ++i)
        if (pasted[i] >= 0x20 && pasted[i] != 0x7F) clean += CString(std::u16string(1, pasted[i]).c_str());
      // Leaves before Replace, so a paste with nothing printable does not delete the selection.
      if (clean.IsEmpty()) return true;
      Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), clean);
      break;
    }
    case kStageKeyBackspace:
    case kStageKeyDelete: {
      // A selection goes as a whole; only without one is a single character removed, two units if
      // it is a pair.
      if (DeleteSelection()) break;
      int from = m_caret, to = m_caret;
      if (key == kStageKeyBackspace) {
        if (m_caret == 0) return true;
        from = m_caret - ((m_caret > 1 && IsLowSurrogate(m_text[m_caret - 1])) ? 2 : 1);
      } else {
        if (m_caret >= length) return true;
        to = m_caret + ((m_caret + 1 < length && IsLowSurrogate(m_text[m_caret + 1])) ? 2 : 1);
      }
      Replace(from, to, CString());
      break;
    }
    default:
      return false;
  }
  m_stage.InvalidateAllWindow();
  return true;
}

// Control characters are refused, so keys such as Return and Backspace act only through OnKey.
// Each call brings one UTF-16 unit, so a pair arrives in two calls.
bool CTextTool::OnChar(char16_t c) {
  if (!m_active || c < 0x20 || c == 0x7F) return false;
  Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), CString(std::u16string(1, c).c_str()));
  m_stage.InvalidateAllWindow();
  return true;
}

void CTextTool::EndCaret() {
  if (!EditedIsThere()) return;
  // -1 marks the object as having no caret.
  m_edited->caretPos = m_edited->anchorPos = m_edited->caretLine = m_edited->anchorLine = -1;
  m_edited->caretAtLineEnd = m_edited->anchorAtLineEnd = 0;
}

void CTextTool::Cancel() {
  m_active = false;
  // Needs m_edited, so it runs before the pointer is cleared. Changes already applied to the
  // object stay.
  EndCaret();
  m_edited = nullptr;
  m_recorded = false;
  m_text.Empty();
  m_caret = m_anchor = 0;
  m_stage.InvalidateAllWindow();
}

void CTextTool::ReleaseDeletedObjects() {
  // The edited text went (an undo while typing): what was typed is already
  // in its undo entries, so the edit ends without making a new text.
  if (!ForgetIfDeleted(m_edited)) return;
  // Cleared here rather than through Commit, and without EndCaret, as there is no object left to
  // write to.
  m_active = false;
  m_recorded = false;
  m_text.Empty();
  m_caret = m_anchor = 0;
  m_stage.InvalidateAllWindow();
}

// Returns whether the document was changed. The state is reset before the edit starts, so a nested
// call would find the tool inactive and return at once.
bool CTextTool::Commit() {
  if (!m_active) return false;
  m_active = false;
  const CString text = m_text;
  m_text.Empty();
  m_caret = m_anchor = 0;
  m_stage.InvalidateAllWindow();
  if (m_edited) {
    // The next new text takes the format the user left at the caret.
    if (EditedIsThere())
      if (IDocRoot* root = m_edited->GetDocRootInterface()) root->TakeTemplateFrom(m_edited);
    EndCaret();
    // Every change is already in the object.
    const bool changed = m_recorded;
    m_edited = nullptr;
    m_recorded = false;
    return changed;
  }
  // An insertion point with nothing typed leaves no object behind.
  if (text.IsEmpty()) return false;
  const CDoublePoint at = m_at;
  return m_stage.Edit(CString(u"Type text"), [&](CSymbolObj& timeline) {
    if (timeline.IsReadonlyChildren()) return false;
    auto* object = new CTextObj(text.c_str(), &timeline);
    // A new text looks like the one the user edited last: the document's
    // text template holds its options, box and format.
    IDocRoot* root = timeline.GetDocRootInterface();
    auto* templ = root ? dynamic_cast<CTextObj*>(root->GetTextTemplate()) : nullptr;
    if (templ) {
      templ->SyncRightMarginWithOwner();
      object->CopyContentFrom(*templ);
      // Set after the template's content is copied, so the typed characters are what remains.
      object->SetText(text);
    } else {
      object->SetStaticText();
      object->SetMultiline(false);
      object->SetWordWrap(false);
      object->SetBorder(false);
    }
    object->RelayoutNow();
    CMatrix3 m;
    object->GetMatrix(m);
    // Replaces only the translation; the rest of the object's matrix is kept.
    m.SetTranslation(at);
    object->SetMatrix(m);
    timeline.SelectChildAt(timeline.AddChildHead(object));
    return true;
  });
}

void CTextTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active) return;
  if (m_edited) {
    // The object shows the text itself; its box, the selection's bands and
    // the caret where its layout puts it go over it.
    const CRect r = m_stage.GetObjectWindowRect(m_edited);
    if (r.right <= r.left) return;
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    overlay.Polyline({{l, t}, {rr, t}, {rr, b}, {l, b}}, true, StageHighlightRgb(), true);
    // GetCaretPoint and caretLine below read the caret from the object, so it is refreshed before
    // the layout is asked.
    MirrorCaret();
    m_edited->Relayout();
    CMatrix3 view;
    m_edited->GetViewMatrix(view, false);
    // The way back from CaretAt: the object's coordinates through the view to twips, then to
    // pixels.
    auto toWindow = [&](const CDoublePoint& own) { return view.TransformPoint(own) / 20.0; };
    for (const CDoubleRect& band : m_edited->GetRangeRects(m_caret, m_anchor))
      overlay.Fill({toWindow({band.left, band.top}), toWindow({band.right, band.top}),
                    toWindow({band.right, band.bottom}), toWindow({band.left, band.bottom})},
                   0x3399FF);
    const CDoublePoint caret = m_edited->GetCaretPoint();
    const int line = std::clamp(m_edited->caretLine, 0, std::max(0, int(m_edited->lineOrigins.size()) - 1));
    // Half the caret's length in twips: 8 pixels unless the line has origins. A line whose pair is
    // 100 and 340 gives 120, a caret 240 twips long.
    double half = 8 * 20;
    if (size_t(line) < m_edited->lineOrigins.size())
      half = std::fabs(m_edited->lineOrigins[size_t(line)].y - m_edited->lineOrigins[size_t(line)].x) / 2;
    const bool vertical = m_edited->IsVerticalOrientation();
    // In vertical text the caret lies across the column, so it extends along x.
    const CDoublePoint d = vertical ? CDoublePoint(half, 0) : CDoublePoint(0, half);
    overlay.Polyline({toWindow(caret - d), toWindow(caret + d)}, false, 0x000000, false);
    return;
  }
  const CDoublePoint w = m_stage.DocToWindow(m_at);
  overlay.Label(w, m_text, 0x000000);
  overlay.Polyline({w, w + CDoublePoint(0, 16)}, false, 0x000000, false);
}
