#include "stage/tools/text_tool.h"

#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "text/text_obj.h"

void CTextTool::OnPress(const SStageMouse& m) {
  Commit();
  m_active = true;
  m_at = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_text.Empty();
  m_stage.InvalidateAllWindow();
}

bool CTextTool::OnKey(int key, bool, bool) {
  if (!m_active) return false;
  if (key == kStageKeyReturn) {
    Commit();
    return true;
  }
  if (key == kStageKeyBackspace) {
    if (!m_text.IsEmpty()) m_text = m_text.Left(m_text.GetLength() - 1);
    m_stage.InvalidateAllWindow();
    return true;
  }
  if (key == kStageKeyEscape) {
    Cancel();
    return true;
  }
  return false;
}

bool CTextTool::OnChar(char16_t c) {
  if (!m_active || c < 0x20 || c == 0x7F) return false;
  m_text += CString(std::u16string(1, c).c_str());
  m_stage.InvalidateAllWindow();
  return true;
}

void CTextTool::Cancel() {
  m_active = false;
  m_text.Empty();
  m_stage.InvalidateAllWindow();
}

bool CTextTool::Commit() {
  if (!m_active) return false;
  m_active = false;
  const CString text = m_text;
  m_text.Empty();
  m_stage.InvalidateAllWindow();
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
  const CDoublePoint w = m_stage.DocToWindow(m_at);
  overlay.Label(w, m_text, 0x000000);
  overlay.Polyline({w, w + CDoublePoint(0, 16)}, false, 0x000000, false);
}
