// Small window helpers shared by dialogs, pages and panels.
#pragma once

#include <functional>

#include "platform/types.h"

class wxWindow;

// Shows a hidden window or hides a shown one; nothing for null.
void ShowControl(wxWindow* w, BOOL show);
// Enables or disables a window and repaints it; nothing for null.
void EnableControl(wxWindow* w, BOOL enable);
// The window rectangle of `child` in `parent`'s client coordinates.
CRect GetWindowRectInParent(wxWindow* parent, wxWindow* child);
// Moves and sizes a window without changing its z-order.
void SetWindowRectNoZOrder(wxWindow* w, const CRect& r, bool noRedraw = false, bool noSize = false);

// Windows that carry the editable protocol (dialogs, docked panels, property
// pages): their SetEditable reaches their nested dialogs, panels and pages.
class IXEditable {
 public:
  virtual ~IXEditable() = default;
  virtual void SetEditable(BOOL editable) = 0;
  virtual BOOL IsEditable() const = 0;
  virtual BOOL CanEdit() { return TRUE; }
  virtual void UpdateEditable() { SetEditable(CanEdit()); }
};

// The editable walk over the direct children of `w`: editable children get
// their own SetEditable, every other child goes to `plain`.
void ApplyEditableToChildren(wxWindow* w, BOOL editable, const std::function<void(wxWindow*)>& plain);
// A change of the editable `state` of dialog, page or panel `w` to
// `editable`: the window is enabled for the walk, the children change only
// when the state does, and a window that was disabled is redrawn.
void ChangeEditableState(wxWindow* w, BOOL& state, BOOL editable, const std::function<void(wxWindow*)>& plain);
