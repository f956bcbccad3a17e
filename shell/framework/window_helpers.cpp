#include "shell/framework/window_helpers.h"

#include <wx/window.h>

#include "shell/framework/wx_convert.h"

void ShowControl(wxWindow* w, BOOL show) {
  if (!w) return;
  if (show) {
    if (!w->IsShown()) w->Show(true);
  } else {
    w->Show(false);
  }
}

void EnableControl(wxWindow* w, BOOL enable) {
  if (!w) return;
  w->Enable(enable != FALSE);
  w->Refresh();
}

CRect GetWindowRectInParent(wxWindow* parent, wxWindow* child) {
  if (!child) return CRect();
  wxRect r = child->GetScreenRect();
  if (parent) r.SetPosition(parent->ScreenToClient(r.GetPosition()));
  return FromWx(r);
}

void SetWindowRectNoZOrder(wxWindow* w, const CRect& r, bool noRedraw, bool noSize) {
  if (!w) return;
  if (noSize)
    w->Move(r.left, r.top);
  else
    w->SetSize(r.left, r.top, r.Width(), r.Height());
  if (!noRedraw) w->Refresh();
}

void ApplyEditableToChildren(wxWindow* w, BOOL editable, const std::function<void(wxWindow*)>& plain) {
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
    state = editable ? TRUE : FALSE;
    ApplyEditableToChildren(w, state, plain);
  }
  if (wasDisabled) {
    w->Refresh();
    w->Update();
  }
}
