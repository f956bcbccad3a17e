#include "stage/tools/text_tool.h"

#include <algorithm>

#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "text/text_obj.h"

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void CTextTool::OnPress(const SStageMouse& m) {
  Commit();
  // A click on a text of the timeline edits it.
  if (auto* text = dynamic_cast<CTextObj*>(m_stage.HitObject(m.window)); text && !text->IsLocked()) {
    EditExisting(text, m.window);
    return;
  }
  m_active = true;
  m_at = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_text.Empty();
  m_caret = 0;
  m_stage.InvalidateAllWindow();
}

bool CTextTool::EditExisting(CTextObj* text, const CDoublePoint&) {
  Commit();
  if (!text || text->IsLocked()) return false;
  m_active = true;
  m_edited = text;
  m_recorded = false;
  m_text = text->GetDisplayText();
  m_caret = m_text.GetLength();
  m_stage.InvalidateAllWindow();
  return true;
}

void CTextTool::ApplyToEdited() {
  CTextObj* text = m_edited;
  const CString now = m_text;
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
  m_stage.Picture().InvalidateAllContent();
  m_stage.InvalidateAllWindow();
}

bool CTextTool::OnKey(int key, bool, bool) {
  if (!m_active) return false;
  const int length = m_text.GetLength();
  switch (key) {
    case kStageKeyReturn:
    case kStageKeyEscape:
      if (key == kStageKeyEscape && !m_edited) Cancel();
      else Commit();
      return true;
    case kStageKeyLeft:
      if (m_caret > 0) m_caret -= (m_caret > 1 && IsLowSurrogate(m_text[m_caret - 1])) ? 2 : 1;
      break;
    case kStageKeyRight:
      if (m_caret < length) m_caret += (m_caret + 1 < length && IsLowSurrogate(m_text[m_caret + 1])) ? 2 : 1;
      break;
    case kStageKeyHome:
    case kStageKeyUp:
      m_caret = 0;
      break;
    case kStageKeyEnd:
    case kStageKeyDown:
      m_caret = length;
      break;
    case kStageKeyBackspace:
    case kStageKeyDelete: {
      int from = m_caret, to = m_caret;
      if (key == kStageKeyBackspace) {
        if (m_caret == 0) return true;
        from = m_caret - ((m_caret > 1 && IsLowSurrogate(m_text[m_caret - 1])) ? 2 : 1);
      } else {
        if (m_caret >= length) return true;
        to = m_caret + ((m_caret + 1 < length && IsLowSurrogate(m_text[m_caret + 1])) ? 2 : 1);
      }
      m_text = m_text.Left(from) + m_text.Mid(to);
      m_caret = from;
      if (m_edited) ApplyToEdited();
      break;
    }
    default:
      return false;
  }
  m_stage.InvalidateAllWindow();
  return true;
}

bool CTextTool::OnChar(char16_t c) {
  if (!m_active || c < 0x20 || c == 0x7F) return false;
  m_text = m_text.Left(m_caret) + CString(std::u16string(1, c).c_str()) + m_text.Mid(m_caret);
  ++m_caret;
  if (m_edited) ApplyToEdited();
  m_stage.InvalidateAllWindow();
  return true;
}

void CTextTool::Cancel() {
  m_active = false;
  m_edited = nullptr;
  m_recorded = false;
  m_text.Empty();
  m_caret = 0;
  m_stage.InvalidateAllWindow();
}

bool CTextTool::Commit() {
  if (!m_active) return false;
  m_active = false;
  const CString text = m_text;
  m_text.Empty();
  m_caret = 0;
  m_stage.InvalidateAllWindow();
  if (m_edited) {
    // Every change is already in the object.
    const bool changed = m_recorded;
    m_edited = nullptr;
    m_recorded = false;
    return changed;
  }
  if (text.IsEmpty()) return false;
  const CDoublePoint at = m_at;
  return m_stage.Edit(CString(u"Type text"), [&](CSymbolObj& timeline) {
    if (timeline.IsReadonlyChildren()) return false;
    auto* object = new CTextObj(text.c_str(), &timeline);
    object->SetStaticText();
    object->SetMultiline(false);
    object->SetWordWrap(false);
    object->SetBorder(false);
    object->RelayoutNow();
    CMatrix3 m;
    object->GetMatrix(m);
    m.SetTranslation(at);
    object->SetMatrix(m);
    timeline.SelectChildAt(timeline.AddChildHead(object));
    return true;
  });
}

void CTextTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active) return;
  if (m_edited) {
    // The object shows the text itself; its box and an estimate of the
    // caret's place (the share of the characters before it) go over it.
    const CRect r = m_stage.GetObjectWindowRect(m_edited);
    if (r.right <= r.left) return;
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    overlay.Polyline({{l, t}, {rr, t}, {rr, b}, {l, b}}, true, 0x808080, true);
    const int n = std::max(1, m_text.GetLength());
    const double x = l + 4 + (rr - l - 8) * double(m_caret) / n;
    overlay.Polyline({{x, t + 3}, {x, b - 3}}, false, 0x000000, false);
    return;
  }
  const CDoublePoint w = m_stage.DocToWindow(m_at);
  overlay.Label(w, m_text, 0x000000);
  overlay.Polyline({w, w + CDoublePoint(0, 16)}, false, 0x000000, false);
}
