#include "shell/framework/tooltips.h"

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/dialog.h>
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

namespace {
ControlHelpDispatcher g_controlHelp = nullptr;
}  // namespace

void SetControlHelpDispatcher(ControlHelpDispatcher dispatcher) { g_controlHelp = dispatcher; }
void HelpDispatchForControl(wxWindow* window, const DWORD* pairs) {
  if (g_controlHelp) g_controlHelp(window, pairs);
}

void OnAutoToolTipsHelp(wxWindow* host, wxHelpEvent& e, UINT contextHelpId) {
  wxWindow* w = dynamic_cast<wxWindow*>(e.GetEventObject());
  if (!w) w = host;
  const int id = w->GetId();
  if (e.GetOrigin() == wxHelpEvent::Origin_HelpButton && w != host && id > 0) {
    const DWORD pairs[] = {DWORD(id), DWORD(0x50000 + id), 0, 0};
    HelpDispatchForControl(w, pairs);
    return;
  }
  HelpDispatch(1, w, DWORD(id > 0 ? 0x50000 + id : contextHelpId));
}

namespace {

// Click-for-help mode of a dialog: the pointer shows a question mark, and
// the next click on a control of the dialog asks that control's help (as a
// help event of the control) instead of acting on it. Escape, or a click
// elsewhere, ends the mode with nothing shown.
class ClickForHelpMode : public wxEventFilter {
 public:
  static bool Start(wxDialog* dialog) {
    if (Current() || !dialog) return false;
    Current() = new ClickForHelpMode(dialog);
    return true;
  }
  int FilterEvent(wxEvent& event) override {
    // The dialog went (closed in the mode): the mode goes with it.
    if (!m_dialog) {
      End();
      return Event_Skip;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
      wxWindow* clicked = dynamic_cast<wxWindow*>(event.GetEventObject());
      const bool inDialog = clicked && m_dialog && wxGetTopLevelParent(clicked) == m_dialog.get();
      End();
      if (inDialog && type == wxEVT_LEFT_DOWN && clicked != m_dialog.get()) {
        wxHelpEvent help(wxEVT_HELP, clicked->GetId(), wxGetMousePosition(), wxHelpEvent::Origin_HelpButton);
        help.SetEventObject(clicked);
        clicked->GetEventHandler()->ProcessEvent(help);
      }
      // The click only asked for help.
      return Event_Processed;
    }
    if (type == wxEVT_KEY_DOWN && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
      End();
      return Event_Processed;
    }
    return Event_Skip;
  }

 private:
  explicit ClickForHelpMode(wxDialog* dialog) : m_dialog(dialog) {
    m_dialog->SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
    wxEvtHandler::AddFilter(this);
  }
  static ClickForHelpMode*& Current() {
    static ClickForHelpMode* mode = nullptr;
    return mode;
  }
  // Leaves the filters at once; the object goes once the event is done.
  void End() {
    if (Current() != this) return;
    Current() = nullptr;
    wxEvtHandler::RemoveFilter(this);
    if (m_dialog) m_dialog->SetCursor(wxNullCursor);
    if (wxTheApp)
      wxTheApp->CallAfter([this] { delete this; });
  }

  wxWeakRef<wxDialog> m_dialog;
};

}  // namespace

bool StartClickForHelpOnKey(wxWindow* host, const wxKeyEvent& e) {
  if (e.GetKeyCode() != WXK_F1 || e.GetModifiers() != wxMOD_SHIFT) return false;
  // In dialogs only: in the main frame Shift+F1 is a command of its
  // keyboard map.
  auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(host));
  if (!dialog) return false;
  ClickForHelpMode::Start(dialog);
  return true;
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
