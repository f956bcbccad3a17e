/*
 * Shows, enables, places and queries windows for the rest of the shell. Placement is worked out on
 * plain screen rectangles (AlignedRect, WorkAreaFor) and converted to window coordinates only when
 * a window is moved. The text helpers try TypedEntryOf first and then the spin field, which is not
 * covered by it. ChangeEditableState starts the editable walk, and each editable child carries it
 * further down through its own SetEditable.
 */
#include "shell/framework/window_helpers.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "shell/framework/wx_convert.h"

int LeastScrollBarLength(wxWindow* probe) {
  static int least = 0;
  // A call with a null probe before the first measurement answers 48 without storing it, so a
  // later call can still measure. The floor of 16 keeps `least` nonzero, which is what marks it as
  // measured.
  if (!least && probe) {
    wxScrollBar bar(probe, wxID_ANY, wxPoint(-200, -200), wxDefaultSize, wxSB_VERTICAL);
    bar.Hide();
    least = std::max(16, bar.GetBestSize().y);
  }
  return least ? least : 48;
}

int ShowControl(wxWindow* w, BOOL show) {
  if (!w) return 0;
  const bool wasShown = w->IsShown();
  if (show) {
    if (!wasShown) w->Show(true);
  } else {
    w->Show(false);
  }
  return wasShown ? 1 : 0;
}

int EnableControl(wxWindow* w, BOOL enable) {
  if (!w) return 1;
  const bool wanted = enable != FALSE;
  // The window's own flag, without its parents: IsEnabled would also be false for an enabled
  // window in a disabled parent, and the comparison would go wrong.
  const bool wasEnabled = w->IsThisEnabled();
  if (wanted != wasEnabled) {
    w->Enable(wanted);
    w->Refresh();
    return wasEnabled ? 0 : 1;
  }
  // Unchanged: an enabled window still paints disabled inside a disabled
  // parent.
  bool paintsDisabled = !wasEnabled;
  // The walk ends at the top-level window, because a dialog does not take the disabled state of
  // its owner.
  for (wxWindow* p = w->IsTopLevel() ? nullptr : w->GetParent(); p && !paintsDisabled; p = p->GetParent()) {
    paintsDisabled = !p->IsThisEnabled();
    if (p->IsTopLevel()) break;
  }
  if (paintsDisabled) w->Refresh();
  return wasEnabled ? 0 : 1;
}

// The first matching flag wins on each axis, and an axis without a flag keeps its place. With a
// reference from 100 to 200 across, a 40 wide window and offset 5, kRightEdges gives 165 to 205.
// The offset is added for kLeftOf too, so a gap there needs a negative one. kAbove and
// kCentredVertically ignore it.
CRect AlignedRect(const CRect& ref, const CRect& win, UINT flags, int offset) {
  CRect r = win;
  const int width = win.Width(), height = win.Height();
  auto placeX = [&](int left) {
    r.left = left;
    r.right = left + width;
  };
  auto placeY = [&](int top) {
    r.top = top;
    r.bottom = top + height;
  };
  if (flags & align::kLeftEdges) placeX(ref.left + offset);
  else if (flags & align::kRightEdges) placeX(ref.right + offset - width);
  else if (flags & align::kRightOf) placeX(ref.right + offset);
  else if (flags & align::kLeftOf) placeX(ref.left + offset - width);
  if (flags & align::kTopEdges) placeY(ref.top + offset);
  else if (flags & align::kBottomEdges) placeY(ref.bottom + offset - height);
  else if (flags & align::kBelow) placeY(ref.bottom + offset);
  else if (flags & align::kAbove) placeY(ref.top - height);
  else if (flags & align::kCentredVertically) placeY(ref.top + (ref.Height() - height) / 2);
  return r;
}

bool AlignWindowTo(wxWindow* reference, wxWindow* w, UINT flags, int offset) {
  if (!reference || !w) return false;
  CRect r = AlignedRect(FromWx(reference->GetScreenRect()), FromWx(w->GetScreenRect()), flags, offset);
  wxPoint at(r.left, r.top);
  // Move takes parent client coordinates for a child but screen coordinates for a top-level
  // window.
  if (w->GetParent() && !w->IsTopLevel()) at = w->GetParent()->ScreenToClient(at);
  w->Move(at);
  w->Refresh();
  return true;
}

namespace {

// Drops the user's input while PumpMessagesExceptInput runs.
class InputDropper : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& e) override {
    const wxEventType t = e.GetEventType();
    if (e.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT || t == wxEVT_CHAR_HOOK || t == wxEVT_MOUSEWHEEL)
      return Event_Processed;  // taken: the toolkit does not act on it either
    return Event_Skip;
  }
};

}  // namespace

// The filter lives on the stack, so it must be removed before returning. Yield(true) makes a
// nested call return quietly instead of raising an assertion. Timer and paint handlers run inside
// this call, so callers must expect state to change across it.
void PumpMessagesExceptInput() {
  if (!wxTheApp || !wxTheApp->GetTopWindow()) return;
  InputDropper dropper;
  wxEvtHandler::AddFilter(&dropper);
  wxTheApp->Yield(true);
  wxEvtHandler::RemoveFilter(&dropper);
}

bool IsEditControlWindow(const wxWindow* w) {
  if (!w) return false;
  if (dynamic_cast<const wxTextCtrl*>(w)) return true;
  // The script editor's control, without linking its library here.
  static const wxClassInfo* styled = wxClassInfo::FindClass("wxStyledTextCtrl");
  return styled && w->GetClassInfo() && w->GetClassInfo()->IsKindOf(styled);
}

namespace {

// The text entry of a box that takes typing; a combo box that only offers
// its list has none.
wxTextEntry* TypedEntryOf(wxWindow* w) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text;
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) return combo->HasFlag(wxCB_READONLY) ? nullptr : combo;
  if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) return combo->GetTextCtrl() ? combo : nullptr;
  return nullptr;
}

}  // namespace

bool GetTextFieldText(wxWindow* w, wxString* text) {
  if (wxTextEntry* entry = TypedEntryOf(w)) {
    if (text) *text = entry->GetValue();
    return true;
  }
  // A spin field is no text entry in the toolkit's classes, though its
  // number is typed into an entry all the same.
  if (auto* spin = dynamic_cast<wxSpinCtrlBase*>(w)) {
    // The text as typed, not the number parsed from it.
    if (text) *text = spin->GetTextValue();
    return true;
  }
  return false;
}

bool SelectAllTextFieldText(wxWindow* w) {
  if (wxTextEntry* entry = TypedEntryOf(w)) {
    entry->SelectAll();
    return true;
  }
  if (auto* spin = dynamic_cast<wxSpinCtrlBase*>(w)) {
    spin->SetSelection(-1, -1);
    return true;
  }
  return false;
}

void SendFocusLost(wxWindow* w, wxWindow* to) {
  if (!w) return;
  // Handled synchronously, so the window's handlers have run when this returns. The real focus
  // stays put, so a genuine kill-focus event can still follow and the handlers must cope with
  // both.
  wxFocusEvent lost(wxEVT_KILL_FOCUS, w->GetId());
  lost.SetEventObject(w);
  lost.SetWindow(to);
  w->GetEventHandler()->ProcessEvent(lost);
}

int DoubleClickTime() {
  const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return ms > 0 ? ms : 500;
}

void ApplyEditableToChildren(wxWindow* w, BOOL editable, const std::function<void(wxWindow*)>& plain) {
  // Only direct children are visited, from the live list, so neither SetEditable nor `plain` may
  // add or destroy children of `w`. Owned top-level windows are in that list too and are skipped.
  for (wxWindow* child : w->GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (auto* e = dynamic_cast<IXEditable*>(child))
      e->SetEditable(editable);
    else
      plain(child);
  }
}

void ChangeEditableState(wxWindow* w, BOOL& state, BOOL editable, const std::function<void(wxWindow*)>& plain) {
  const bool wasDisabled = !w->IsThisEnabled();
  if (wasDisabled) w->Enable(true);
  if ((editable != FALSE) != (state != FALSE)) {
    // Stored before the walk, so children that ask during it see the new state.
    state = editable ? TRUE : FALSE;
    ApplyEditableToChildren(w, state, plain);
  }
  if (wasDisabled) {
    w->Refresh();
    w->Update();
  }
}

CRect WorkAreaFor(const CRect& r, const wxWindow* near) {
  int display = wxDisplay::GetFromPoint(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  if (display == wxNOT_FOUND && near) display = wxDisplay::GetFromWindow(near);
  // The index is checked against the count as well, since wxDisplay needs a valid one.
  if (display == wxNOT_FOUND || unsigned(display) >= wxDisplay::GetCount()) display = 0;
  return FromWx(wxDisplay(unsigned(display)).GetClientArea());
}

CRect FitInsideWorkArea(const CRect& r, const wxWindow* near) {
  const CRect work = WorkAreaFor(r, near);
  if (work.IsRectEmpty()) return r;
  // Limiting the size first keeps the upper clamp bound from falling below the lower one, which
  // std::clamp does not allow. In a work area from 0 to 1920, a window from 1800 to 2100 keeps its
  // width of 300 and moves to 1620; one 2500 wide becomes 1920 wide at 0.
  const LONG width = std::min(r.Width(), work.Width()), height = std::min(r.Height(), work.Height());
  const LONG left = std::clamp(r.left, work.left, work.right - width);
  const LONG top = std::clamp(r.top, work.top, work.bottom - height);
  return CRect(left, top, left + width, top + height);
}
