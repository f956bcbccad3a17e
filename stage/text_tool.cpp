#include "stage/text_tool.h"

#include "document/document_windows.h"
#include "document/dorvo_doc.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/values/matrix3.h"
#include "document/dorvo_doc.h"
#include "model/doc_root.h"
#include "model/object_id.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"
#include "text/text_lines.h"
#include "text/text_obj.h"

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// When the last double click happened: a click soon after, in its place,
// selects the line. By the events' own times when both carry one, so that
// a program busy between the clicks still sees them as made; else by when
// they were handled.
std::chrono::steady_clock::time_point g_doubleTime;
unsigned long g_doubleEventTime = 0;

bool SoonAfterDoubleClick(const SStageMouse& m, int msec) {
  if (m.time && g_doubleEventTime) {
    // The windowing system's clock is 32 bits wide and wraps.
    const uint32_t since = static_cast<uint32_t>(m.time) - static_cast<uint32_t>(g_doubleEventTime);
    return since < static_cast<uint32_t>(std::max(0, msec));
  }
  return std::chrono::steady_clock::now() - g_doubleTime < std::chrono::milliseconds(msec);
}

// The text a paste types: line breaks become the text's own (CR), tabs
// stay, other controls go.
CString CleanPasted(const CString& pasted) {
  std::u16string out;
  for (int i = 0; i < pasted.GetLength(); ++i) {
    const char16_t c = pasted[i];
    if (c == u'\r' || c == u'\n') {
      out += u'\r';
      if (i + 1 < pasted.GetLength() && IsLineBreak(pasted[i + 1]) && pasted[i + 1] != c) ++i;
    } else if (c >= 0x20 && c != 0x7F) {
      out += c;
    } else if (c == u'\t') {
      out += c;
    }
  }
  return CString(out.c_str());
}

CDoubleRect Normalized(const CDoublePoint& a, const CDoublePoint& b) {
  return CDoubleRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

CTextTool::CTextTool(CStageController& stage)
    : CStageTool(stage), m_handleTool(std::make_unique<CSelectTool>(stage)) {}

CTextTool::~CTextTool() = default;

EStageCursor CTextTool::GetCursor() const {
  if (m_frameText || (m_overHandle && m_hoverFrame >= 0)) {
    const int h = m_frameText ? m_frameHandle : m_hoverFrame;
    return h == 4 || h == 6 ? EStageCursor::kSizeNS
           : h == 5 || h == 7 ? EStageCursor::kSizeWE
           : h == 0 || h == 2 ? EStageCursor::kSizeNWSE
                              : EStageCursor::kSizeNESW;
  }
  if (m_handleDrag || m_overHandle) return m_handleTool->GetCursor();
  // While a text is typed the pointer still tells what lies under it: a
  // vertical text, or a text (or timeline) that may not be edited.
  if (m_boxing) return EStageCursor::kText;
  if (m_overNoEdit) return EStageCursor::kNotAllowed;
  return m_overVertical ? EStageCursor::kTextVertical : EStageCursor::kText;
}

bool CTextTool::MayEditHere() const {
  CSymbolObj* timeline = m_stage.GetTimeline();
  return timeline && !timeline->IsReadonlyChildren();
}

CTextObj* CTextTool::TextUnder(const CDoublePoint& window) const {
  CSymbolObj* hit = m_stage.HitObject(window);
  if (hit) return dynamic_cast<CTextObj*>(hit);
  // The stage's hit test passes over locked objects; a locked text still
  // lies there, and a press on it must not put a new text on top.
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return nullptr;
  const CDoublePoint twips = window * 20.0;
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;) {
    auto* text = dynamic_cast<CTextObj*>(timeline->GetChildren().GetNext(pos));
    if (text && text->IsLockedOwn() && !text->IsHidden() && text->HitTest(0, twips, true)) return text;
  }
  return nullptr;
}

bool CTextTool::IsCaretShown() const { return m_edited && m_caretOn && m_stage.IsStageFocused(); }

void CTextTool::OnCaretTimer() {
  if (!m_edited || !EditedIsThere()) {
    m_stage.RunCaretTimer(false);
    return;
  }
  if (m_stage.IsStageFocused()) {
    m_caretOn = !m_caretOn;
  } else {
    // Away from the keyboard the caret stays hidden, and what is typed
    // when it comes back is a new undo step.
    m_caretOn = false;
    m_typing = false;
  }
  CRect r = m_stage.GetObjectWindowRect(m_edited);
  r.InflateRect(4, 4);
  m_stage.InvalidateWindow(r);
}

int CTextTool::FrameHandleAt(CTextObj* text, const CDoublePoint& window) const {
  // A text whose box follows its letters has no box to resize here.
  if (!text || !text->IsEditTextLayout()) return -1;
  CDoublePoint h[8];
  if (!m_stage.GetObjectHandles(text, h)) return -1;
  const int hit = text->HitTestHandle(window * 20.0, false);
  if (hit < 0 || hit > 7 || h[hit].Distance(window) > 4) return -1;
  // Its height follows its lines: only the width changes.
  const bool followsLines = text->IsStaticText() || text->autoSizeHeight;
  const bool noWidth = h[7].Distance(h[5]) < 1, noHeight = h[4].Distance(h[6]) < 1;
  const bool side = hit == 5 || hit == 7;
  if ((followsLines || noHeight) && !side) return -1;
  if (noWidth && hit != 4 && hit != 6) return -1;
  return hit;
}

CTextObj* CTextTool::BoxHandleTextAt(const CDoublePoint& window) const {
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline || timeline->IsReadonlyChildren() || !CSelectTool::MayUseHandles(m_stage)) return nullptr;
  std::vector<CSymbolObj*> candidates = m_stage.GetSelectedObjects();
  if (m_edited && EditedIsThere() && std::find(candidates.begin(), candidates.end(), m_edited) == candidates.end())
    candidates.push_back(m_edited);
  // The texts drawn last are hit first.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    auto* text = dynamic_cast<CTextObj*>(*it);
    if (!text || text->IsLocked() || text->ArePropertiesReadonlyOrLinked()) continue;
    // A field's indent and margin points.
    CDoublePoint box[3];
    const int n = CSelectTool::GetTextBoxHandles(m_stage, text, box);
    for (int k = 0; k < n; ++k)
      if (box[k].Distance(window) <= 3) return text;
    if (FrameHandleAt(text, window) >= 0) return text;
  }
  return nullptr;
}

void CTextTool::FrameCorners(CDoublePoint out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m_frameOwn[i];
  const CDoublePoint d = m_frameMove;
  // Corners 0 top left, 1 top right, 2 bottom right, 3 bottom left; sides
  // 4 top, 5 right, 6 bottom, 7 left.
  const int h = m_frameHandle;
  const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
  const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
  const double minX = std::min(out[0].x, out[1].x), maxX = std::max(out[0].x, out[1].x);
  const double minY = std::min(out[0].y, out[3].y), maxY = std::max(out[0].y, out[3].y);
  double l = minX, r = maxX, t = minY, b = maxY;
  // Never narrower than a pixel: the dragged side stops at the other.
  if (left) l = std::min(minX + d.x, maxX - 20);
  if (right) r = std::max(maxX + d.x, minX + 20);
  if (top) t = std::min(minY + d.y, maxY - 20);
  if (bottom) b = std::max(maxY + d.y, minY + 20);
  out[0] = {l, t};
  out[1] = {r, t};
  out[2] = {r, b};
  out[3] = {l, b};
}

bool CTextTool::ResizeFrame() {
  CTextObj* text = m_frameText;
  if (!text || (m_frameMove.x == 0 && m_frameMove.y == 0)) return false;
  CDoublePoint now[4];
  FrameCorners(now);
  const double width = (now[1].x - now[0].x) / 20.0, height = (now[3].y - now[0].y) / 20.0;
  return m_stage.Edit(CString(u"Drag handle for ") + text->GetNameOrTypeName(), [&](CSymbolObj& timeline) {
    bool found = false;
    for (POSITION pos = timeline.GetChildren().GetHeadPosition(); pos && !found;)
      found = timeline.GetChildren().GetNext(pos) == text;
    if (!found) return false;
    const double gutter = text->IsEditText() ? 4 : 0;
    text->SetRightMargin(std::max(1.0, width - gutter));
    if (!text->IsStaticText() && !text->autoSizeHeight)
      text->SetBoxHeight(std::max(1, int(std::lround(height))), true);
    // The sides not dragged stay where they were: the box's new top-left
    // corner goes where the dragged frame has it.
    text->RelayoutNow();
    CMatrix3 view;
    text->GetViewMatrix(view, false);
    CDoublePoint h[8];
    if (!view.IsSingular() && m_stage.GetObjectHandles(text, h)) {
      const CDoublePoint shift = now[0] - view.InverseTransformPoint(h[0] * 20.0);
      CMatrix3 m;
      text->GetMatrix(m);
      m.Translate(m.TransformPoint(shift) - m.TransformPoint(CDoublePoint(0, 0)));
      text->SetMatrix(m);
    }
    text->RelayoutNow();
    text->Invalidate();
    text->SetModifiedUp();
    return true;
  });
}

bool CTextTool::UndoKeepingEdit(bool redo) {
  CDorvoDoc* doc = m_stage.GetDocument();
  if (!m_edited || !doc || !EditedIsThere()) return false;
  // The undo rebuilds the timeline's objects: the text is found again by
  // its identity, which the rebuilt copy keeps (its place among its
  // siblings moves when the undo takes away an object before it).
  const ULONGLONG serial = m_edited->GetRuntimeSerial();
  const int caret = m_caret, anchor = m_anchor, length = Text().GetLength();
  // What was typed is in the undo entries already; the caret leaves the
  // object before the state changes under it.
  EndCaret();
  m_edited = nullptr;
  m_created = m_changed = m_typing = false;
  if (redo) doc->OnEditRedo();
  else doc->OnEditUndo();
  CSymbolObj* timeline = m_stage.GetTimeline();
  CTextObj* again = dynamic_cast<CTextObj*>(FindObjectById(serial));
  // Only a text still on the timeline edited, and not on its way out.
  if (again && (!timeline || again->GetParentObj() != timeline || again->IsPendingDeletion() ||
                again->IsMarkedOrBeingDeleted()))
    again = nullptr;
  if (!again || again->IsLocked()) {
    // The undo took the text away (its making was undone): editing ends.
    Repaint();
    TypingChanged();
    return true;
  }
  m_edited = again;
  // A redone insertion puts the caret after what came back.
  const int n = again->text.GetLength(), grown = std::max(0, n - length);
  m_anchor = std::clamp(anchor + (anchor == caret ? grown : 0), 0, n);
  m_anchorAtEnd = false;
  SetCaret(caret + grown, true);
  Repaint();
  TypingChanged();
  return true;
}

bool CTextTool::KeepCaretAcross(const std::function<bool()>& change) {
  if (!m_edited || !EditedIsThere()) return change();
  CTextObj* text = m_edited;
  MirrorCaret();
  text->Relayout();
  CMatrix3 view;
  text->GetViewMatrix(view, false);
  // The caret's middle, where it is drawn, a quarter pixel into the
  // character after it (exactly between two it could mean either).
  const CDoublePoint along = text->IsVerticalOrientation() ? CDoublePoint(0, 5) : CDoublePoint(5, 0);
  const CDoublePoint window = view.TransformPoint(text->GetCaretPoint() + along) / 20.0;
  // The characters may all go: the caret waits at the start meanwhile.
  m_caret = m_anchor = 0;
  m_caretAtEnd = m_anchorAtEnd = false;
  MirrorCaret();
  const bool done = change();
  if (m_edited == text && EditedIsThere()) {
    m_typing = false;
    bool atEnd = false;
    const int at = CaretAt(window, &atEnd);
    SetCaret(at, false, atEnd);
    Repaint();
  }
  return done;
}

CDoublePoint CTextTool::SnapBoxToLines(CDoublePoint to, bool control) const {
  CSymbolObj* timeline = m_stage.GetTimeline();
  IDocRoot* root = timeline ? timeline->GetDocRootInterface() : nullptr;
  auto* templ = root ? dynamic_cast<CTextObj*>(root->GetTextTemplate()) : nullptr;
  if (!templ) return to;
  // A field's box is as high as the user drags it, or, with Ctrl, as
  // high as the whole lines that fit in it; a static text's box is one
  // line high (wide, for a vertical text), its lines make the rest.
  const bool field = templ->IsDynamicOrInputText();
  if (field && !control) return to;
  const bool vertical = !field && templ->IsVerticalOrientation();
  const double extent = vertical ? to.x - m_boxFrom.x : to.y - m_boxFrom.y;
  int lines = 1;
  if (field) lines = std::max(1, templ->LinesForHeight(std::fabs(extent)));
  double size = templ->HeightForLines(lines) + 80;
  if (size <= 80) return to;
  if (extent < 0) size = -size;
  if (vertical) to.x = m_boxFrom.x + size;
  else to.y = m_boxFrom.y + size;
  return to;
}

const CString& CTextTool::Text() const {
  static const CString kEmpty;
  return m_edited ? m_edited->text : kEmpty;
}

void CTextTool::Repaint() {
  // Each change shows the caret at once and starts its blink again.
  m_caretOn = true;
  m_stage.RunCaretTimer(m_edited != nullptr);
  m_stage.InvalidateAllWindow();
}

void CTextTool::OnPress(const SStageMouse& m) {
  m_overHandle = false;
  // A box handle of a selected (or the edited) text: the drag resizes the
  // box as the select tool does, and no new text is made.
  if (CTextObj* boxed = BoxHandleTextAt(m.window)) {
    if (m_edited && m_edited != boxed) Commit();
    m_typing = false;
    m_handleDrag = true;
    m_frameHandle = FrameHandleAt(boxed, m.window);
    CMatrix3 view;
    boxed->GetViewMatrix(view, false);
    CDoublePoint h[8];
    if (m_frameHandle >= 0 && !view.IsSingular() && m_stage.GetObjectHandles(boxed, h)) {
      // The frame's own handles: the box changes its size, the glyphs
      // keep theirs.
      m_frameText = boxed;
      for (int i = 0; i < 4; ++i) m_frameOwn[i] = view.InverseTransformPoint(h[i] * 20.0);
      m_framePress = view.InverseTransformPoint(m.window * 20.0);
      m_frameMove = CDoublePoint(0, 0);
    } else {
      // A field's indent or margin point: the select tool's drag of it.
      m_frameText = nullptr;
      m_frameHandle = -1;
      m_handleTool->OnPress(m);
    }
    Repaint();
    return;
  }
  // A press on the text being edited moves the caret (Shift extends the
  // selection; a double click selects the word there, a third click the
  // line).
  if (m_edited && EditedIsThere() && m_stage.HitObject(m.window) == m_edited) {
    m_typing = false;
    // Inside the desktop's double-click rectangle centred on the double
    // click, within its double-click time.
    const CStageController::SDoubleClickArea& area = m_stage.GetDoubleClickArea();
    const double left = std::floor(m_doubleAt.x) - area.cx / 2, top = std::floor(m_doubleAt.y) - area.cy / 2;
    const bool inside = m.window.x >= left && m.window.x < left + area.cx && m.window.y >= top &&
                        m.window.y < top + area.cy;
    const bool triple = m.clicks == 1 && m_afterDouble && inside && SoonAfterDoubleClick(m, area.msec);
    m_afterDouble = false;
    bool atEnd = false;
    const int at = CaretAt(m.window, &atEnd);
    SetCaret(at, m.shift, atEnd);
    if (m.clicks == 2) {
      int from = 0, to = 0;
      MirrorCaret();
      m_edited->GetWordRangeAtCaret(from, to);
      m_anchor = std::clamp(from, 0, Text().GetLength());
      m_caret = std::clamp(to, 0, Text().GetLength());
      m_caretAtEnd = m_anchorAtEnd = false;
      MirrorCaret();
      m_afterDouble = true;
      m_doubleAt = m.window;
      g_doubleTime = std::chrono::steady_clock::now();
      g_doubleEventTime = m.time;
    } else if (triple) {
      SelectLineAtCaret();
    }
    Repaint();
    TypingChanged();
    return;
  }
  const bool wasEditing = m_edited != nullptr;
  Commit();
  m_pressEndedEdit = wasEditing;
  // A click on a text of the timeline edits it; a text that may not be
  // edited (locked, or on a timeline that may not change) takes the press
  // without a caret, and no new text goes on top of it.
  if (auto* text = dynamic_cast<CTextObj*>(TextUnder(m.window))) {
    if (text->IsLocked() || text->IsLockedOwn() || !MayEditHere()) {
      // Selected as a click selects (Shift adds it to the selection), and
      // shown as a text that may not be edited here.
      CSymbolObj* timeline = m_stage.GetTimeline();
      const POSITION at = timeline ? timeline->FindChild(text) : nullptr;
      if (at && CSelectTool::MayChangeSelection(m_stage) && !timeline->IsChildSelected(at)) {
        if (m.shift) timeline->AddToSelection(at, true);
        else timeline->SelectChild(text);
        m_stage.NotifySelectionChanged();
      }
      m_overNoEdit = true;
      m_stage.InvalidateAllWindow();
      return;
    }
    m_pressEndedEdit = false;
    EditExisting(text, m.window);
    bool atEnd = false;
    const int at = CaretAt(m.window, &atEnd);
    SetCaret(at, false, atEnd);
    TypingChanged();
    return;
  }
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline || !MayEditHere()) return;
  // A new text: its box is drawn by the drag (a click makes a text whose
  // box follows its content).
  m_boxing = true;
  m_boxMoved = false;
  m_boxFrom = m_boxTo = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_lastPointer = m.window;
  m_stage.ShowStatusCoordinates(m_boxFrom);
}

CDoublePoint CTextTool::BoxCorner(const SStageMouse& m) const {
  CDoublePoint to = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.shift) {
    // A square: the larger side both ways.
    const CDoublePoint d = to - m_boxFrom;
    const double side = std::max(std::fabs(d.x), std::fabs(d.y));
    to = m_boxFrom + CDoublePoint(d.x < 0 ? -side : side, d.y < 0 ? -side : side);
  }
  return to;
}

bool CTextTool::AllowsAutoScroll() const {
  if (m_boxing || !m_edited) return true;
  const CRect r = m_stage.GetObjectWindowRect(m_edited);
  const CStageView& view = m_stage.View();
  return !(r.left >= 0 && r.top >= 0 && r.right <= view.GetWindowWidth() && r.bottom <= view.GetWindowHeight());
}

void CTextTool::OnDrag(const SStageMouse& m) {
  if (m_handleDrag) {
    if (!m_frameText) {
      m_handleTool->OnDrag(m);
      return;
    }
    CMatrix3 view;
    m_frameText->GetViewMatrix(view, false);
    if (!view.IsSingular()) m_frameMove = view.InverseTransformPoint(m.window * 20.0) - m_framePress;
    Repaint();
    return;
  }
  if (m_boxing) {
    if (m_stage.IsSpaceHeld()) {
      // Space moves the box instead of resizing it.
      const CDoublePoint d = m_stage.WindowToDoc(m.window) - m_stage.WindowToDoc(m_lastPointer);
      m_boxFrom = m_boxFrom + d;
      m_boxTo = m_boxTo + d;
    } else {
      m_boxTo = SnapBoxToLines(BoxCorner(m), m.control);
    }
    m_boxControl = m.control;
    m_lastPointer = m.window;
    m_boxMoved = m_boxMoved || m_stage.DocToWindow(m_boxTo).Distance(m_stage.DocToWindow(m_boxFrom)) >= 2;
    m_stage.ShowStatusCoordinates(m_boxTo);
    // The box's size in movie pixels.
    char readout[64];
    std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f", std::fabs(m_boxTo.x - m_boxFrom.x) / 20.0,
                  std::fabs(m_boxTo.y - m_boxFrom.y) / 20.0);
    m_stage.ShowReadout(CString::FromUtf8(readout));
    Repaint();
    return;
  }
  // Dragging over the edited text selects up to the pointer.
  if (!m_edited) return;
  m_typing = false;
  bool atEnd = false;
  const int at = CaretAt(m.window, &atEnd, true);
  SetCaret(at, true, atEnd);
  Repaint();
}

void CTextTool::OnRelease(const SStageMouse& m) {
  if (m_handleDrag) {
    m_handleDrag = false;
    if (m_frameText) {
      CMatrix3 view;
      m_frameText->GetViewMatrix(view, false);
      if (!view.IsSingular()) m_frameMove = view.InverseTransformPoint(m.window * 20.0) - m_framePress;
      ResizeFrame();
      m_frameText = nullptr;
      m_frameHandle = -1;
      m_stage.Picture().InvalidateAllContent();
    } else {
      m_handleTool->OnRelease(m);
    }
    if (m_edited && EditedIsThere()) SetCaret(m_caret, true, m_caretAtEnd);
    Repaint();
    TypingChanged();
    return;
  }
  if (!m_boxing) return;
  m_boxing = false;
  if (m_pressEndedEdit && !m_boxMoved) {
    // A click beside the text being edited only ends the editing and
    // leaves nothing selected.
    m_pressEndedEdit = false;
    if (CSymbolObj* timeline = m_stage.GetTimeline(); timeline && timeline->HasSelection()) {
      timeline->ClearSelection();
      m_stage.NotifySelectionChanged();
    }
    Repaint();
    return;
  }
  m_pressEndedEdit = false;
  if (!m_stage.IsSpaceHeld() && m_boxMoved) m_boxTo = SnapBoxToLines(BoxCorner(m), m.control);
  m_boxControl = m.control;
  CreateText(m_boxFrom, m_boxTo, m_boxMoved);
  Repaint();
}

void CTextTool::OnHover(const SStageMouse& m) {
  CTextObj* boxed = BoxHandleTextAt(m.window);
  m_overHandle = boxed != nullptr;
  m_hoverFrame = boxed ? FrameHandleAt(boxed, m.window) : -1;
  if (m_overHandle && m_hoverFrame < 0) m_handleTool->OnHover(m);
  auto* under = TextUnder(m.window);
  m_overVertical = under && under->IsVerticalOrientation();
  m_overNoEdit = !MayEditHere() || (under && (under->IsLocked() || under->IsLockedOwn()));
  if (!m_edited) m_stage.ShowStatusCoordinates(m_stage.WindowToDoc(m.window));
}

void CTextTool::SelectLineAtCaret() {
  // The line the caret stands on as laid out (a wrapped line of a
  // paragraph is a line of its own), without the paragraph's break; the
  // caret at its end.
  bool endFlag = false;
  const int from = Target(CTextContent::kCaretLineHome, nullptr);
  const int to = Target(CTextContent::kCaretLineEnd, &endFlag);
  m_anchor = from;
  m_anchorAtEnd = false;
  m_caret = to;
  m_caretAtEnd = endFlag;
  MirrorCaret();
}

CDoubleRect CTextTool::GetBoxFeedback() const {
  if (!m_boxing || !m_boxMoved) return CDoubleRect();
  return Normalized(m_stage.DocToWindow(m_boxFrom), m_stage.DocToWindow(m_boxTo));
}

bool CTextTool::CreateText(const CDoublePoint& from, const CDoublePoint& to, bool box) {
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return false;
  const CDoubleRect r = Normalized(from, to);
  CTextObj* made = nullptr;
  const bool done = m_stage.Edit(CString(u"Add text to ") + timeline->GetNameOrTypeName(), [&](CSymbolObj& t) {
    if (t.IsReadonlyChildren()) return false;
    auto* object = new CTextObj(u"", &t);
    // A new text looks like the one the user edited last: the document's
    // text template holds its options, box and format.
    IDocRoot* root = t.GetDocRootInterface();
    auto* templ = root ? dynamic_cast<CTextObj*>(root->GetTextTemplate()) : nullptr;
    if (templ) {
      templ->SyncRightMarginWithOwner();
      object->CopyContentFrom(*templ);
      object->SetText(CString());
    } else {
      object->SetStaticText();
      object->SetMultiline(false);
      object->SetWordWrap(false);
      object->SetBorder(false);
    }
    if (box) {
      // The text wraps at the box's width (a vertical text at its height);
      // the template keeps that width for the next box. A field also keeps
      // the dragged height: in pixels as dragged, or in whole lines when
      // Ctrl snapped it to them; it takes several lines when its box has
      // room for them.
      const double width = std::max(1.0, (r.right - r.left) / 20.0);
      const double height = std::max(1.0, (r.bottom - r.top) / 20.0);
      object->SetMarginsEnabled(true);
      const bool field = object->IsDynamicOrInputText() || object->IsInputText() || object->html ||
                         !object->GetVariableName().IsEmpty();
      if (field) {
        const double margin = std::max(1.0, width - 4);
        object->SetRightMargin(margin);
        if (templ) templ->SetRightMargin(margin);
        object->SetAutoSizeHeight(false);
        object->SetFixedHeight(!m_boxControl);
        object->SetBoxHeight(std::max(1, int(std::lround(height))), true);
        if (object->boxLines > 1) object->SetMultiline(true);
      } else {
        const double margin = object->IsVerticalOrientation() ? height : width;
        object->SetRightMargin(margin);
        if (templ) templ->SetRightMargin(margin);
      }
    }
    object->RelayoutNow();
    // Its reference point is the corner its lines start from: the top
    // right of a text whose lines run from the right (a vertical text of
    // columns from right to left, or a right-to-left line), else the top
    // left.
    const int orientation = object->GetEffectiveOrientation();
    object->SetReferencePointKind(orientation != 0 && orientation != 3 ? 3 : 1, false);
    CMatrix3 m;
    object->GetMatrix(m);
    // A box's top-left corner goes where the drag started, and so does a
    // clicked text's (its layout lies about the middle of its lines); an
    // empty text without a layout yet puts its origin there.
    const CDoublePoint corner =
        box || !object->bounds.IsEmpty() ? CDoublePoint(object->bounds.left, object->bounds.top) : CDoublePoint(0, 0);
    m.SetTranslation(CDoublePoint(r.left, r.top) - corner);
    object->SetMatrix(m);
    t.SelectChildAt(t.AddChildHead(object));
    made = object;
    return true;
  });
  if (!done || !made) return false;
  m_edited = made;
  m_created = true;
  m_changed = false;
  m_typing = false;
  m_caret = m_anchor = 0;
  m_caretAtEnd = m_anchorAtEnd = false;
  MirrorCaret();
  Repaint();
  TypingChanged();
  return true;
}

void CTextTool::TypingChanged() {
  // The template takes the format at the caret: the text page shows it as
  // the typing style, and a new text starts from it; unless the page chose
  // a format for what is typed next.
  if (m_edited && EditedIsThere() && !m_edited->text.IsEmpty() && CTextObj::GetTypingStyleText() != m_edited)
    if (IDocRoot* root = m_edited->GetDocRootInterface()) root->TakeTemplateFrom(m_edited);
  // The text page offers its character map only while a text is typed into.
  if (CDorvoDoc* doc = m_stage.GetDocument()) doc->GetWindows().RefreshPanels(doc);
}

bool CTextTool::EditExisting(CTextObj* text, const CDoublePoint&) {
  Commit();
  if (!text || text->IsLocked()) return false;
  // The text edited is the one selected: the text page shows it.
  if (CSymbolObj* timeline = m_stage.GetTimeline(); timeline && !timeline->IsChildObjectSelected(text))
    for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
      if (timeline->GetChildren().GetNext(pos) == text) {
        timeline->SelectChild(text);
        m_stage.NotifySelectionChanged();
        break;
      }
  m_edited = text;
  m_created = false;
  m_changed = false;
  m_typing = false;
  m_caret = m_anchor = Text().GetLength();
  m_caretAtEnd = m_anchorAtEnd = false;
  MirrorCaret();
  Repaint();
  TypingChanged();
  return true;
}

bool CTextTool::EditedIsThere() const {
  // An undo while typing may have replaced every object of the timeline.
  CSymbolObj* timeline = m_edited ? m_stage.GetTimeline() : nullptr;
  if (!timeline) return false;
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
    if (timeline->GetChildren().GetNext(pos) == m_edited) return true;
  return false;
}

void CTextTool::SetCaret(int caret, bool extend, bool atLineEnd) {
  const CString& t = Text();
  m_caret = std::clamp(caret, 0, t.GetLength());
  // Never between the two halves of a surrogate pair.
  if (m_caret > 0 && m_caret < t.GetLength() && IsLowSurrogate(t[m_caret])) --m_caret;
  m_caretAtEnd = atLineEnd;
  if (!extend) {
    m_anchor = m_caret;
    m_anchorAtEnd = m_caretAtEnd;
  }
  // The caret moved: the format at its new place is what comes next.
  if (CTextObj::GetTypingStyleText() == m_edited) CTextObj::SetTypingStyleText(nullptr);
  MirrorCaret();
}

CString CTextTool::GetSelectedText() const {
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  return Text().Mid(from, to - from);
}

void CTextTool::MirrorCaret() {
  if (!EditedIsThere()) return;
  const int scrollX = m_edited->scrollX, first = m_edited->firstVisibleLine;
  m_edited->Relayout();
  const int n = m_edited->text.GetLength();
  // An end at a wrapped line's end is held as that line's last character
  // with the line-end flag (so the selection is still index + flag); the
  // flag goes when the layout no longer wraps there.
  auto put = [&](int at, bool& atEnd, int& pos, int& flag, int& line) {
    at = std::clamp(at, 0, n);
    atEnd = atEnd && m_edited->IsWrapPoint(at);
    pos = atEnd ? at - 1 : at;
    flag = atEnd ? 1 : 0;
    line = LineHoldingIndex(m_edited->lineStarts, pos);
  };
  put(m_caret, m_caretAtEnd, m_edited->caretPos, m_edited->caretAtLineEnd, m_edited->caretLine);
  put(m_anchor, m_anchorAtEnd, m_edited->anchorPos, m_edited->anchorAtLineEnd, m_edited->anchorLine);
  // A field scrolls to show the caret (the picture shows the field as
  // scrolled).
  m_edited->ScrollToCaret(-1);
  if (scrollX != m_edited->scrollX || first != m_edited->firstVisibleLine) {
    m_edited->Invalidate();
    m_stage.Picture().InvalidateAllContent();
  }
}

int CTextTool::CaretAt(const CDoublePoint& window, bool* atLineEnd, bool extending) const {
  if (atLineEnd) *atLineEnd = false;
  if (!EditedIsThere()) return m_caret;
  m_edited->Relayout();
  CMatrix3 view;
  m_edited->GetViewMatrix(view, false);
  CDoublePoint own = view.InverseTransformPoint(window * 20.0);
  if (!std::isfinite(own.x) || !std::isfinite(own.y)) return m_caret;
  // A scrolled field: the lines above the first shown are out of sight.
  if (!m_edited->IsVerticalOrientation() && !m_edited->lineOrigins.empty()) {
    const size_t first = size_t(std::clamp(m_edited->firstVisibleLine, 0, int(m_edited->lineOrigins.size()) - 1));
    own.y += m_edited->lineOrigins[first].x - m_edited->lineOrigins[0].x;
  }
  const CDoubleRect& box = m_edited->bounds;
  const bool horizontal = m_edited->GetEffectiveOrientation() == 0 && box.right > box.left;
  int beside = 0;  // -1 left of the box, 1 right of it
  if (horizontal) {
    beside = own.x < box.left ? -1 : own.x > box.right ? 1 : 0;
    own.x = std::clamp(own.x, box.left - 1, box.right);
  }
  bool atEnd = false;
  int at = m_edited->CharIndexAtPoint(own, &atEnd);
  if (extending && beside != 0) {
    // One character on within the line, never onto its break.
    const int start = m_edited->CaretTarget(at, atEnd, CTextContent::kCaretLineHome, nullptr);
    bool endFlag = false;
    const int end = m_edited->CaretTarget(at, atEnd, CTextContent::kCaretLineEnd, &endFlag);
    if (beside < 0 && (at > start || atEnd)) {
      at = atEnd ? at - 1 : m_edited->CaretTarget(at, CTextContent::kCaretCharLeft);
      atEnd = false;
    } else if (beside > 0 && at < end) {
      at = m_edited->CaretTarget(at, CTextContent::kCaretCharRight);
      atEnd = at == end && endFlag;
    }
  }
  if (atLineEnd) *atLineEnd = atEnd;
  return at;
}

int CTextTool::Target(int move, bool* atLineEnd, bool fromAnchor) const {
  if (atLineEnd) *atLineEnd = false;
  if (!EditedIsThere()) return m_caret;
  m_edited->Relayout();
  return m_edited->CaretTarget(fromAnchor ? m_anchor : m_caret, fromAnchor ? m_anchorAtEnd : m_caretAtEnd,
                               CTextContent::ECaretMove(move), atLineEnd);
}

bool CTextTool::Replace(int from, int to, const CString& with, const char16_t* label, bool newStep) {
  if (!EditedIsThere()) return false;
  const int n = Text().GetLength();
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  if (from == to && with.IsEmpty()) return false;
  if (with.GetLength() > 0 && m_edited->charLimit > 0 && n - (to - from) + with.GetLength() > m_edited->charLimit)
    return false;  // a field's character limit
  CTextObj* text = m_edited;
  newStep = newStep || !m_changed;
  const bool done = m_stage.Edit(CString(label) + text->GetNameOrTypeName(), [&](CSymbolObj& timeline) {
    // The object may have gone (an undo while typing): nothing to change.
    bool found = false;
    for (POSITION pos = timeline.GetChildren().GetHeadPosition(); pos && !found;)
      found = timeline.GetChildren().GetNext(pos) == text;
    if (!found) return false;
    // The text grows and shrinks from its reference point (a new text's
    // top left, where it was clicked), not about its middle.
    const int kind = text->GetReferencePointKind();
    const CDoublePoint anchor = text->GetBoundsPointInParent(kind);
    text->ReplaceRange(from, to, with);
    // The format the text page chose for what is typed next.
    if (!with.IsEmpty() && CTextObj::GetTypingStyleText() == text)
      if (IDocRoot* root = text->GetDocRootInterface())
        if (auto* templ = dynamic_cast<CTextObj*>(root->GetTextTemplate()); templ && templ != text)
          text->TakeTypingStyle(*templ, from, from + with.GetLength());
    text->RelayoutNow();
    text->KeepBoundsPointAt(kind, anchor);
    text->Invalidate();
    return true;
  }, newStep);
  if (!done) return false;
  m_changed = true;
  m_caret = m_anchor = from + with.GetLength();
  m_caretAtEnd = m_anchorAtEnd = false;
  // Typed once, the chosen format goes on with the characters before the
  // caret.
  if (CTextObj::GetTypingStyleText() == text) CTextObj::SetTypingStyleText(nullptr);
  MirrorCaret();
  m_stage.Picture().InvalidateAllContent();
  Repaint();
  return true;
}

bool CTextTool::Insert(const CString& with, bool typing) {
  if (with.IsEmpty() || !EditedIsThere()) return false;
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  if (from != to) {
    // The selection goes first; its label is the operation's.
    const bool ok = Replace(from, to, with, u"Delete Selection for ", true);
    m_typing = false;
    return ok;
  }
  int end = from;
  if (m_overtype) {
    // As many characters as come in, not past the paragraph's break.
    const CString& t = Text();
    for (int k = 0; k < with.GetLength() && end < t.GetLength() && !IsLineBreak(t[end]); ++k) ++end;
  }
  const bool ok = Replace(from, end, with, u"Insert text after caret for ", !(typing && m_typing));
  m_typing = typing && ok;
  return ok;
}

bool CTextTool::DeleteSelection() {
  if (m_caret == m_anchor) return false;
  m_typing = false;
  return Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), CString(), u"Delete Selection for ", true);
}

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

bool CTextTool::OnKey(int key, bool shift, bool control) {
  if (!m_edited) return false;
  if (!EditedIsThere()) {
    Commit();
    return false;
  }
  const int length = Text().GetLength();
  const bool vertical = m_edited->IsVerticalOrientation();
  const int orientation = m_edited->GetEffectiveOrientation();
  int move = -1;
  switch (key) {
    case kStageKeyEscape:
      Commit();
      return true;
    case kStageKeyReturn:
      // A new line (a paragraph break).
      m_typing = false;
      Insert(CString(u"\r"), false);
      return true;
    case kStageKeyLeft:
    case kStageKeyRight: {
      bool left = key == kStageKeyLeft;
      if (vertical) {
        // Across the columns: orientation 1 runs them right to left.
        move = (left == (orientation == 1)) ? CTextContent::kCaretLineDown : CTextContent::kCaretLineUp;
        break;
      }
      // Without Shift a selection collapses to its side first.
      if (!shift && m_caret != m_anchor) {
        // (The end keeps its line: a selection ending at a wrapped line's
        // end collapses there.)
        const bool caretSide = left == (m_caret < m_anchor);
        SetCaret(caretSide ? m_caret : m_anchor, false, caretSide ? m_caretAtEnd : m_anchorAtEnd);
        m_typing = false;
        Repaint();
        return true;
      }
      move = control ? (left ? CTextContent::kCaretWordLeft : CTextContent::kCaretWordRight)
                     : (left ? CTextContent::kCaretCharLeft : CTextContent::kCaretCharRight);
      break;
    }
    case kStageKeyUp:
      move = vertical ? CTextContent::kCaretCharLeft : CTextContent::kCaretLineUp;
      break;
    case kStageKeyDown:
      move = vertical ? CTextContent::kCaretCharRight : CTextContent::kCaretLineDown;
      break;
    case kStageKeyHome:
    case kStageKeyEnd: {
      const bool home = key == kStageKeyHome;
      if (control && home && (m_edited->scrollX != 0 || m_edited->firstVisibleLine != 0)) {
        // The text's start shows the field from its top-left corner.
        m_edited->scrollX = m_edited->firstVisibleLine = 0;
        m_edited->Invalidate();
        m_stage.Picture().InvalidateAllContent();
      }
      if (vertical || control || shift) {
        // Ctrl: the text's ends. Shift extends: Home to the start of the
        // caret's line, End to the start of the next (its break included).
        move = control ? (home ? CTextContent::kCaretTextHome : CTextContent::kCaretTextEnd)
                       : (home ? CTextContent::kCaretLineHome
                               : shift ? CTextContent::kCaretNextLineStart : CTextContent::kCaretLineEnd);
        break;
      }
      // Both ends to the start of the earlier (the end of the later) of
      // the caret's and the anchor's lines.
      m_edited->Relayout();
      const int caretLine = m_edited->LineOfCaret(m_caret, m_caretAtEnd);
      const int anchorLine = m_edited->LineOfCaret(m_anchor, m_anchorAtEnd);
      const bool fromAnchor = home ? anchorLine < caretLine : anchorLine > caretLine;
      bool atEnd = false;
      const int to = Target(home ? CTextContent::kCaretLineHome : CTextContent::kCaretLineEnd, &atEnd, fromAnchor);
      m_typing = false;
      SetCaret(to, false, atEnd);
      TypingChanged();
      Repaint();
      return true;
    }
    case kStageKeyPageUp:
      move = CTextContent::kCaretPageUp;
      break;
    case kStageKeyPageDown:
      move = CTextContent::kCaretPageDown;
      break;
    case kStageKeySelectAll:
      m_anchor = 0;
      m_anchorAtEnd = false;
      SetCaret(length, true);
      break;
    case kStageKeyInsert:
      if (control) CopySelection();
      else if (shift) return OnKey(kStageKeyPaste, false, true);
      else m_overtype = !m_overtype;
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
      const CString pasted = CleanPasted(
          CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
      if (pasted.IsEmpty()) return true;
      m_typing = false;
      Insert(pasted, false);
      break;
    }
    case kStageKeyBackspace:
    case kStageKeyDelete: {
      if (key == kStageKeyDelete && shift && !control) {
        if (CopySelection()) DeleteSelection();
        break;
      }
      // With Ctrl the keys are not the text's: they delete nothing.
      if (control) return false;
      if (DeleteSelection()) break;
      m_typing = false;
      const bool back = key == kStageKeyBackspace;
      if (back ? m_caret == 0 : m_caret >= length) return true;
      int from = m_caret, to = m_caret;
      if (back) {
        from = Target(CTextContent::kCaretCharLeft);
        if (from == m_caret - 1 && from > 0 && IsLowSurrogate(Text()[from])) --from;
      } else {
        to = Target(CTextContent::kCaretCharRight);
        if (to == m_caret + 1 && to < length && IsLowSurrogate(Text()[to])) ++to;
      }
      Replace(from, to, CString(), back ? u"Delete char before caret for " : u"Delete char after caret for ", true);
      break;
    }
    default:
      return false;
  }
  if (move >= 0) {
    m_typing = false;
    bool atEnd = false;
    int to = Target(move, &atEnd);
    if (to > 0 && to < Text().GetLength() && IsLowSurrogate(Text()[to])) to += move == CTextContent::kCaretCharLeft ? -1 : 1;
    SetCaret(to, shift, atEnd);
    TypingChanged();
  }
  Repaint();
  return true;
}

bool CTextTool::OnChar(char16_t c) {
  if (!m_edited || c < 0x20 || c == 0x7F) return false;
  Insert(CString(std::u16string(1, c).c_str()), true);
  return true;
}

void CTextTool::EndCaret() {
  if (!EditedIsThere()) return;
  m_edited->caretPos = m_edited->anchorPos = m_edited->caretLine = m_edited->anchorLine = -1;
  m_edited->caretAtLineEnd = m_edited->anchorAtLineEnd = 0;
  if (m_edited->scrollX != 0 || m_edited->firstVisibleLine != 0) {
    m_edited->scrollX = m_edited->firstVisibleLine = 0;
    m_edited->Invalidate();
    m_stage.Picture().InvalidateAllContent();
  }
}

void CTextTool::ReleaseDeletedObjects() {
  // The edited text went (an undo while typing): what was typed is already
  // in its undo entries, so the edit ends.
  if (ForgetIfDeleted(m_frameText)) {
    m_handleDrag = false;
    m_frameHandle = -1;
  }
  CTextObj* edited = m_edited;
  if (!ForgetIfDeleted(m_edited)) return;
  // A format chosen for its next characters goes with it (a later text
  // made at its address must not take it).
  if (CTextObj::GetTypingStyleText() == edited) CTextObj::SetTypingStyleText(nullptr);
  m_created = m_changed = m_typing = false;
  m_caret = m_anchor = 0;
  m_caretAtEnd = m_anchorAtEnd = false;
  Repaint();
}

bool CTextTool::Commit() {
  m_boxing = false;
  if (!m_edited) return false;
  CTextObj* text = m_edited;
  const bool there = EditedIsThere();
  const bool changed = m_changed;
  const bool created = m_created;
  // A format the text page chose for the next characters ends with the
  // edit, even when the text itself is gone.
  const bool pending = CTextObj::GetTypingStyleText() == text;
  if (pending) CTextObj::SetTypingStyleText(nullptr);
  if (there) {
    EndCaret();
    // The next new text takes the format the user left at the caret (or
    // the one the text page chose for the next characters).
    if (!pending && !text->text.IsEmpty())
      if (IDocRoot* root = text->GetDocRootInterface()) root->TakeTemplateFrom(text);
  }
  m_edited = nullptr;
  m_created = m_changed = m_typing = false;
  m_caret = m_anchor = 0;
  m_caretAtEnd = m_anchorAtEnd = false;
  if (there && created && text->text.IsEmpty()) {
    // A new text nobody typed into goes again; without typing its making
    // was the last undo entry, and that goes too.
    m_stage.Edit(CString(u"Delete"), [&](CSymbolObj& timeline) {
      for (POSITION pos = timeline.GetChildren().GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (timeline.GetChildren().GetNext(pos) == text) {
          timeline.DeleteChildAt(at);
          return true;
        }
      }
      return false;
    }, false);
    if (!changed) m_stage.GetDocument()->DropLastUndoState();
    m_stage.Picture().InvalidateAllContent();
  }
  Repaint();
  TypingChanged();
  return changed || created;
}

void CTextTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_handleDrag) {
    if (!m_frameText) {
      m_handleTool->DrawOverlay(overlay);
      return;
    }
    // The box as it will be.
    CMatrix3 view;
    m_frameText->GetViewMatrix(view, false);
    CDoublePoint c[4];
    FrameCorners(c);
    std::vector<CDoublePoint> frame;
    for (const CDoublePoint& p : c) frame.push_back(view.TransformPoint(p) / 20.0);
    overlay.Polyline(frame, true, StageHighlightRgb(), true);
    return;
  }
  if (!m_boxing) {
    // The handles a press here resizes a text's box by: a field's indent
    // and margin points, and of a box's frame those that change it.
    std::vector<CSymbolObj*> texts = m_stage.GetSelectedObjects();
    if (m_edited && EditedIsThere() && std::find(texts.begin(), texts.end(), m_edited) == texts.end())
      texts.push_back(m_edited);
    for (CSymbolObj* o : texts) {
      auto* text = dynamic_cast<CTextObj*>(o);
      if (!text || text->IsLocked() || text->ArePropertiesReadonlyOrLinked() || !CSelectTool::MayUseHandles(m_stage))
        continue;
      CDoublePoint box[3];
      const int n = CSelectTool::GetTextBoxHandles(m_stage, text, box);
      for (int k = 0; k < n; ++k) overlay.Handle(box[k], StageSpecialHandleRgb(), true);
      CDoublePoint h[8];
      if (!text->IsEditTextLayout() || !m_stage.GetObjectHandles(text, h)) continue;
      for (int i = 0; i < 8; ++i)
        if (BoxHandleTextAt(h[i]) == text) overlay.Handle(h[i], StageHighlightRgb(), false);
    }
  }
  if (m_boxing) {
    const CDoubleRect r = GetBoxFeedback();
    if (r.right > r.left || r.bottom > r.top)
      overlay.Polyline({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}, true,
                       StageHighlightRgb(), false);
    return;
  }
  if (!m_edited || !EditedIsThere()) return;
  // The object shows the text itself; its box, the selection's bands and
  // the caret where its layout puts it go over it.
  const CRect r = m_stage.GetObjectWindowRect(m_edited);
  if (r.right > r.left) {
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    overlay.Polyline({{l, t}, {rr, t}, {rr, b}, {l, b}}, true, StageHighlightRgb(), true);
  }
  MirrorCaret();
  m_edited->Relayout();
  CMatrix3 view;
  m_edited->GetViewMatrix(view, false);
  auto toWindow = [&](const CDoublePoint& own) { return view.TransformPoint(own) / 20.0; };
  for (const CDoubleRect& band : m_edited->GetRangeRects(m_caret, m_anchor))
    overlay.Fill({toWindow({band.left, band.top}), toWindow({band.right, band.top}),
                  toWindow({band.right, band.bottom}), toWindow({band.left, band.bottom})},
                 0x3399FF);
  // The caret blinks, and shows only while the stage has the keyboard.
  if (!IsCaretShown()) return;
  CDoublePoint caret = m_edited->GetCaretPoint();
  const int line = std::clamp(m_edited->caretLine, 0, std::max(0, int(m_edited->lineOrigins.size()) - 1));
  double half = 8 * 20;
  if (size_t(line) < m_edited->lineOrigins.size())
    half = std::fabs(m_edited->lineOrigins[size_t(line)].y - m_edited->lineOrigins[size_t(line)].x) / 2;
  const bool vertical = m_edited->IsVerticalOrientation();
  if (!vertical && !m_edited->lineOrigins.empty()) {
    // A scrolled field shows the caret where its line and column are shown.
    const size_t first = size_t(std::clamp(m_edited->firstVisibleLine, 0, int(m_edited->lineOrigins.size()) - 1));
    caret.x -= m_edited->scrollX;
    caret.y -= m_edited->lineOrigins[first].x - m_edited->lineOrigins[0].x;
  }
  const CDoublePoint d = vertical ? CDoublePoint(half, 0) : CDoublePoint(0, half);
  // In an italic run the caret leans as the letters do, 12 degrees across
  // its height; the run is that of the character before the caret, or of
  // the one after it at a paragraph's start.
  const CString& text = Text();
  const int length = text.GetLength();
  int styled = std::clamp(m_caret, 0, length);
  if (styled > 0 && text[styled - 1] != u'\r' && text[styled - 1] != u'\n') --styled;
  if (styled >= length) styled = length - 1;
  const bool italic = styled >= 0 && m_edited->GetItalicInRange(styled, styled + 1) == 1;
  const double lean = italic ? std::tan(12 * M_PI / 180) * half : 0;
  const CDoublePoint slant = vertical ? CDoublePoint(0, lean) : CDoublePoint(lean, 0);
  if (!m_overtype) {
    // The top leans forward, the bottom back.
    overlay.Polyline({toWindow(caret - d + slant), toWindow(caret + d - slant)}, false, 0x000000, false);
    return;
  }
  // Overtype shows a wider caret.
  if (m_overtype) {
    const CDoublePoint w = vertical ? CDoublePoint(0, 40) : CDoublePoint(40, 0);
    overlay.Fill({toWindow(caret - d), toWindow(caret - d + w), toWindow(caret + d + w), toWindow(caret + d)}, 0x000000);
  } else {
    overlay.Polyline({toWindow(caret - d), toWindow(caret + d)}, false, 0x000000, false);
  }
}
