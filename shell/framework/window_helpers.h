// Small window helpers shared by dialogs, pages and panels.
#pragma once

#include <functional>

#include "platform/types.h"

class wxString;
class wxWindow;

// Shows a hidden window (a shown one is left alone) or hides it; nonzero
// when it was shown before; 0 for null.
int ShowControl(wxWindow* w, BOOL show);
// Enables or disables a window, repainting it only when that changes its
// look: a change of its own state, or an enabled window inside a disabled
// one (it paints disabled). Nonzero when the window was disabled before the
// call; 1 for null.
int EnableControl(wxWindow* w, BOOL enable);

// The least length the toolkit lays a scroll bar out in (its buttons and
// thumb): a scrolled window shorter than that cannot show its bar.
// Measured once on a bar made inside `probe` and never shown.
int LeastScrollBarLength(wxWindow* probe);

// Where AlignWindowTo puts a window against a reference window: at most one
// horizontal and one vertical choice apply, in this order.
namespace align {
inline constexpr UINT kLeftEdges = 0x001;      // left at the reference's left + offset
inline constexpr UINT kRightEdges = 0x002;     // right at its right + offset
inline constexpr UINT kRightOf = 0x010;        // left at its right + offset
inline constexpr UINT kLeftOf = 0x040;         // right at its left + offset
inline constexpr UINT kTopEdges = 0x004;       // top at its top + offset
inline constexpr UINT kBottomEdges = 0x008;    // bottom at its bottom + offset
inline constexpr UINT kBelow = 0x020;          // top at its bottom + offset
inline constexpr UINT kAbove = 0x080;          // bottom at its top
inline constexpr UINT kCentredVertically = 0x100;
}  // namespace align
// The window's screen rectangle moved by `flags` against the reference's
// (sizes kept).
CRect AlignedRect(const CRect& reference, const CRect& window, UINT flags, int offset);
// Moves `w` (in its parent's client coordinates) as AlignedRect says; false
// for a null window.
bool AlignWindowTo(wxWindow* reference, wxWindow* w, UINT flags, int offset);

// Lets windows repaint and timers run during long work while the user's
// mouse and keyboard input is thrown away (so no other command can start).
// Nothing without a main window.
void PumpMessagesExceptInput();

// Whether the window is a text-editing control, to which editing keys
// (Delete, the clipboard keys) belong rather than to the movie; a combo box
// is not.
bool IsEditControlWindow(const wxWindow* w);
// The typed text of a field: a text box, a combo box the user may type in,
// or a spin field (the text of its number). Whether `w` is such a field, its
// text in `text` when given; the script editor is none.
bool GetTextFieldText(wxWindow* w, wxString* text = nullptr);
// Selects all the typed text of such a field; false for other windows.
bool SelectAllTextFieldText(wxWindow* w);
// Tells `w` that it lost the keyboard focus (to `to`, may be null) without
// moving the focus: a box that applies its text when the focus leaves it
// applies it now.
void SendFocusLost(wxWindow* w, wxWindow* to);
// The desktop's double-click time in milliseconds (500 when it gives none).
int DoubleClickTime();

// The work area (the screen less the desktop's panels) of the display that
// holds the middle of `r`, else of the display `near` is on, else of the
// first display.
CRect WorkAreaFor(const CRect& r, const wxWindow* near = nullptr);
// `r` moved, and shrunk where it is larger, so that it lies inside that
// work area: a window placed there can be seen and reached whole.
CRect FitInsideWorkArea(const CRect& r, const wxWindow* near = nullptr);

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
