#include "shell/framework/tooltips.h"

#include <wx/anybutton.h>
#include <wx/statbox.h>
#include <wx/tooltip.h>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/flat.h"
#include "shell/framework/property_sheet.h"
#include "shell/framework/wx_convert.h"

namespace {
HelpDispatcher g_help = nullptr;

// Whether `w` is the kind of control a standard id stands for: the property
// sheet's tab strip for its id, a button for the others. Other windows carry
// some of these numbers as ids of their own (the timeline and its scroll
// bar do) and must not show a dialog button's tip.
bool IsStandardControl(UINT id, wxWindow* w) {
  if (id == 12320) return dynamic_cast<CXPropertySheetTabControl*>(w) != nullptr;
  return dynamic_cast<wxAnyButton*>(w) != nullptr || dynamic_cast<CXFlatButton*>(w) != nullptr;
}
}  // namespace

void SetHelpDispatcher(HelpDispatcher dispatcher) { g_help = dispatcher; }
void HelpDispatch(UINT command, wxWindow* window, DWORD data) {
  if (g_help) g_help(command, window, data);
}

UINT MapStandardToolTipId(UINT id) {
  switch (id) {
    case 1: return 7910;      // OK
    case 2: return 7902;      // Cancel
    case 3: return 7900;      // Abort
    case 4: return 7913;      // Retry
    case 5: return 7906;      // Ignore
    case 8: return 7903;      // Close
    case 9: return 7905;      // Help
    case 12320: return 7917;  // the sheet's tab strip
    case 12321: return 7901;  // Apply
    case 12323: return 7922;  // Back
    case 12324: return 7924;  // Next
    case 12325: return 7923;  // Finish
    default: return id;
  }
}

void SplitPromptAndTip(const CString& text, CString* prompt, CString* tip) {
  const int nl = text.Find(u'\n');
  if (nl < 0) {
    if (prompt) *prompt = text;
    if (tip) *tip = text;
    return;
  }
  if (prompt) *prompt = text.Left(nl);
  if (tip) *tip = text.Mid(nl + 1);
}

wxWindow* CXAutoToolTips::ChildControlAt(const CPoint& pt) {
  if (!m_pWnd) return nullptr;
  wxWindow* best = nullptr;
  long bestSize = 0;
  for (wxWindow* child : m_pWnd->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    const wxRect r = child->GetRect();
    if (!r.Contains(pt.x, pt.y)) continue;
    const long size = long(r.width) + r.height;
    if (!best || size < bestSize) {
      best = child;
      bestSize = size;
    }
  }
  return best ? best : m_pWnd;
}

int CXAutoToolTips::HitTestChildControl(const CPoint& pt) {
  wxWindow* w = ChildControlAt(pt);
  return w ? (w->GetId() & 0xFFFF) : -1;
}

bool CXAutoToolTips::ShowContextHelp(wxWindow* control, UINT ctrlId) {
  HelpDispatch(10, control, DWORD(ctrlId));
  return true;
}

CString CXAutoToolTips::GetToolTipText(UINT id) {
  const UINT textId = MapStandardToolTipId(id);
  if (!HasString(textId)) return CString();
  CString s = LoadString(textId);
  s.Trim();
  return s;
}

bool CXAutoToolTips::ShowPrompt(UINT id) {
  CString prompt;
  SplitPromptAndTip(GetToolTipText(id), &prompt, nullptr);
  if (prompt.IsEmpty()) return false;
  Services().SetStatusText(prompt);
  return true;
}

void CXAutoToolTips::InitToolTips() {
  if (!m_pWnd) return;
  for (wxWindow* child : m_pWnd->GetChildren()) {
    // A control that has a tip of its own keeps it (the string its id names
    // may be another window's: ids repeat across windows).
    if (child->IsTopLevel() || child->GetId() <= 0 || child->GetToolTip()) continue;
    const UINT id = UINT(child->GetId());
    if (MapStandardToolTipId(id) != id && !IsStandardControl(id, child)) continue;
    CString tip;
    SplitPromptAndTip(GetToolTipText(UINT(child->GetId())), nullptr, &tip);
    if (tip.IsEmpty()) continue;
    child->SetToolTip(ToWx(tip));
    child->Bind(wxEVT_ENTER_WINDOW, [this, child](wxMouseEvent& e) {
      ShowPrompt(UINT(child->GetId()));
      e.Skip();
    });
  }
}
