/*
 * Runs a picker's value through a modal popup and back. OnDrop builds a popup on the stack, hands
 * it the button's value as an item index, and takes the index back when DoModal answers IDOK. In
 * the popup a ring of radio buttons mirrors m_nValue, while a 50 ms timer takes and gives up the
 * mouse capture as the cursor crosses the edge, so outside presses reach the popup and inside ones
 * its buttons. Close stops the timer and releases the capture before ending the dialog. Faces pick
 * their icon from the value at paint time, so a new value needs a repaint.
 */
#include "controls/dropdown_picker.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "controls/picker_icons.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/popup_input.h"
#include "shell/framework/wx_convert.h"

CCheckboxButton::CCheckboxButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size)
    : CXFlatButton(parent, id, label, pos, size) {
  MakeFlatCheckBox(this, this);
}

CRadioboxButton::CRadioboxButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size)
    : CXFlatButton(parent, id, label, pos, size) {
  MakeFlatRadioButton(this, this);
}

bool CRadioboxButton::AcceptsFocusFromKeyboard() const {
  return CXFlatButton::AcceptsFocusFromKeyboard() && FlatRadioTakesTabStop(*this);
}

void JoinRadioboxGroup(wxWindow* parent, std::initializer_list<int> ids) {
  CXFlat* previous = nullptr;
  for (int id : ids) {
    auto* flat = dynamic_cast<CXFlat*>(parent->FindWindow(id));
    // An id without a flat control is skipped and the chain closes over the gap: with ids 1, 2, 3
    // and no control 2, button 3 joins button 1.
    if (!flat) continue;
    flat->JoinRadioRing(previous);
    previous = flat;
  }
}

CDropdownButton::CDropdownButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CXFlatButton(parent, id, wxString(), pos, size) {
  SetDropdownMenu(true);
  SetStyleBit3(true);
}

void SetControlValueAndInvalidate(CDropdownButton* button, int value) {
  if (!button) return;
  button->SetValue(value);
  button->Refresh(false);
}

void DDX_DropdownButton(CDataExchange* pDX, int id, int& value) {
  auto* b = dynamic_cast<CDropdownButton*>(pDX->Control(id));
  if (!b) return;
  if (pDX->m_bSaveAndValidate)
    value = b->GetValue();
  else
    SetControlValueAndInvalidate(b, value);
}

// ---------------------------------------------------------------------------

DropdownButtonDlg::DropdownButtonDlg(UINT dialogId, wxWindow* ownerButton)
    : CXDialog(dialogId, ownerButton), m_timer(this) {}

DropdownButtonDlg::~DropdownButtonDlg() {
  m_timer.Stop();
  // Covers a popup destroyed without going through Close, since wxWidgets does not allow a window
  // to be destroyed while it still holds the capture.
  if (GetHandle() && HasCapture()) ReleaseMouse();
}

void DropdownButtonDlg::Close(int result) {
  m_timer.Stop();
  if (HasCapture()) ReleaseMouse();
  EndDialog(result);
}

// Reuses a window that already exists, else creates one with the anchor as its parent. The -1 of a
// failed creation differs from IDOK, so the OnDrop callers keep their value.
int DropdownButtonDlg::DoModal() {
  // A popup: no caption, a thin frame.
  if (!GetHandle() && !Create(m_pAnchorWnd, wxString(), wxBORDER_SIMPLE)) return -1;
  return CXDialog::DoModal();
}

void DropdownButtonDlg::CreateControls() {
  auto* s = new wxBoxSizer(wxVERTICAL);
  CXFlat* previous = nullptr;
  for (const DropdownItem& item : m_items) {
    auto* b = new CRadioboxButton(this, item.id, wxString(), wxDefaultPosition, wxSize(24, 24));
    b->SetCheckGlyph(false);
    b->SetLeftText(false);
    b->SetIcon(PickerIcon(item.icon));
    b->SetToolTip(item.tip);
    // A release over a choice acts as a click, even when the press began
    // on the opening button.
    b->SetReleaseCommand(true);
    // Choosing the current choice again closes the picker too.
    b->SetNotifyOnChangeOnly(false);
    if (previous) b->JoinRadioRing(previous);
    previous = b;
    s->Add(b, 0);
    // The id is copied into the handler because item is a loop reference. OnItemCommand is
    // virtual, so a subclass can decide how a choice becomes a value.
    Bind(wxEVT_BUTTON, [this, id = item.id](wxCommandEvent&) { OnItemCommand(id); }, item.id);
  }
  SetSizerAndFit(s);
  BindPopupHandlers();
}

void DropdownButtonDlg::BindPopupHandlers() {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    HandleTick(wxGetMousePosition(), wxGetMouseState().LeftIsDown());
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    HandleLeftDown(ClientToScreen(e.GetPosition()));
    e.Skip();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    HandleLeftUp(ClientToScreen(e.GetPosition()));
    e.Skip();
  });
  // wxWidgets requires a window that captures the mouse to handle the loss of it. Nothing needs
  // undoing, as the next tick outside the popup captures again.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  // Escape cancels, as in any dialog, though a popup has no Cancel button
  // for the toolkit to press.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == wxMOD_NONE)
      Close(IDCANCEL);
    else
      e.Skip();
  });
}

BOOL DropdownButtonDlg::OnInitDialog() {
  // The placement flags are set before the base class runs and the screen rectangle is read after
  // it, so the closing rules use the position the popup has by then.
  m_bPlaceBelowAnchor = true;
  m_bPlaceAtRect = false;
  CXDialog::OnInitDialog();
  m_screenRect = GetScreenRect();
  m_timer.Start(50);
  // Limits the focus index alone; m_nValue stays as given. With three items, 7 focuses item 2 and
  // -1 focuses item 0, though DoDataExchange checks no button for either. An empty list gives 0,
  // which the next test keeps from being used.
  const int index = std::clamp(m_nValue, 0, std::max(0, int(m_items.size()) - 1));
  if (!m_items.empty())
    if (wxWindow* w = FindWindow(m_items[size_t(index)].id)) w->SetFocus();
  return FALSE;
}

// Converts between the index and the check states. Loading value 1 checks the second button and
// clears the others; saving takes the index of the checked button, and with none checked m_nValue
// keeps its earlier value.
void DropdownButtonDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  for (size_t i = 0; i < m_items.size(); ++i) {
    auto* b = dynamic_cast<CXFlatButton*>(pDX->Control(m_items[i].id));
    if (!b) continue;
    if (pDX->m_bSaveAndValidate) {
      if (b->GetCheck() > 0) m_nValue = int(i);
    } else {
      b->SetCheck(int(i) == m_nValue ? 1 : 0);
    }
  }
}

wxRect DropdownButtonDlg::ScreenRect() {
  // Kept from the first non-empty reading, so code that moves or resizes the open popup has to
  // renew m_screenRect as well.
  if (m_screenRect.IsEmpty() && GetHandle()) m_screenRect = GetScreenRect();
  return m_screenRect;
}

// Outside the popup it captures the mouse, so that a press elsewhere arrives at HandleLeftDown;
// inside it lets go, so that the item buttons get their own mouse events.
void DropdownButtonDlg::HandleTick(const wxPoint& screen, bool buttonDown) {
  if (IsCaptureSuspended()) return;
  if (!ScreenRect().Contains(screen)) {
    // The IsRunning test stops a tick that was already queued when Close ran from taking the
    // capture again.
    if (!HasCapture() && IsShown() && m_timer.IsRunning()) CaptureMouse();
    return;
  }
  if (HasCapture()) ReleaseMouse();
  // Polled rather than taken from a press event, because a press that began on the opening button
  // may never reach the popup as an event.
  if (buttonDown) m_bPressedInside = true;
}

void DropdownButtonDlg::HandleLeftDown(const wxPoint& screen) {
  if (IsCaptureSuspended() || ScreenRect().Contains(screen)) return;
  if (HasCapture()) {
    ReleaseMouse();
    // The click that closed the popup also reaches the window clicked, when
    // it is one of ours.
    wxWindow* under = wxFindWindowAtPoint(screen);
    if (under && under != this && wxTheApp) {
      // Queued so that the replay runs after this handler has returned and Close has been called.
      // The weak reference turns null if the target is destroyed in the meantime.
      wxWeakRef<wxWindow> target = under;
      wxTheApp->CallAfter([target, screen] { ReplayClick(target.get(), screen, true); });
    }
  }
  Close(IDCANCEL);
}

// Dragging from the opening button into the popup and releasing outside cancels. If no tick saw
// the button down inside, the release is ignored, so the click that opened the popup does not
// close it at once.
void DropdownButtonDlg::HandleLeftUp(const wxPoint& screen) {
  if (m_bPressedInside && !ScreenRect().Contains(screen)) Close(IDCANCEL);
}

void DropdownButtonDlg::OnItemCommand(int id) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].id != id) continue;
    // The ring must be checked before UpdateData, because DoDataExchange works out m_nValue from
    // the check states.
    if (auto* b = dynamic_cast<CXFlat*>(FindWindow(id))) b->SetCheckInGroup(1);
  }
  UpdateData(TRUE);
  Close(IDOK);
}

// ---------------------------------------------------------------------------
// Bitmap fill mode

CBitmapTypeDlg::CBitmapTypeDlg(wxWindow* owner) : DropdownButtonDlg(5071, owner) {
  m_items = {{1204, picker_icon::kSingleImage, "Single image"}, {1205, picker_icon::kTiledImage, "Tiled image"}};
}

void CBitmapTypeButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  SetBit(kDropdownArrow, true, false);
  m_icon = PickerIcon(m_nValue == 1 ? picker_icon::kTiledImage : picker_icon::kSingleImage);
  CXFlatButton::DrawFace(dc, rect, state);
}

void CBitmapTypeButton::OnDrop() {
  CBitmapTypeDlg dlg(this);
  dlg.m_nValue = m_nValue;
  if (dlg.DoModal() == IDOK) SetControlValueAndInvalidate(this, dlg.m_nValue);
}

// ---------------------------------------------------------------------------
// Gradient kind and spread

namespace {
// A value the popup does not offer opens on its first item.
int OfferedValue(int value, int count) { return value >= 0 && value < count ? value : 0; }
}  // namespace

CGradientTypeDlg::CGradientTypeDlg(wxWindow* owner) : DropdownButtonDlg(5149, owner) {
  m_items = {{1889, picker_icon::kLinearGradient, "Linear gradient"},
             {1890, picker_icon::kRadialGradient, "Radial gradient"}};
}

CGradientTypeButton::CGradientTypeButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CDropdownButton(parent, id, pos, size) {
  SetNotifyParent(true);
}

void CGradientTypeButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  SetBit(kDropdownArrow, true, false);
  m_icon = PickerIcon(m_nValue == 1 ? picker_icon::kRadialGradient : picker_icon::kLinearGradient);
  CXFlatButton::DrawFace(dc, rect, state);
}

void CGradientTypeButton::OnDrop() {
  CGradientTypeDlg dlg(this);
  // Without this, a value such as 7 would check no button and OnInitDialog would focus the last
  // one. It becomes 0 here, so the first item is both checked and focused.
  dlg.m_nValue = OfferedValue(m_nValue, 2);
  if (dlg.DoModal() == IDOK) SetControlValueAndInvalidate(this, dlg.m_nValue);
}

CSpreadModeDlg::CSpreadModeDlg(wxWindow* owner) : DropdownButtonDlg(5907, owner) {
  m_items = {{3251, picker_icon::kSpreadPad, "Pad"},
             {3246, picker_icon::kSpreadReflect, "Reflect"},
             {3252, picker_icon::kSpreadRepeat, "Repeat"}};
}

CSpreadModeButton::CSpreadModeButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CDropdownButton(parent, id, pos, size) {
  SetNotifyParent(true);
}

void CSpreadModeButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  SetBit(kDropdownArrow, true, false);
  m_icon = PickerIcon(m_nValue == 1   ? picker_icon::kSpreadReflect
                      : m_nValue == 2 ? picker_icon::kSpreadRepeat
                                      : picker_icon::kSpreadPad);
  CXFlatButton::DrawFace(dc, rect, state);
}

void CSpreadModeButton::OnDrop() {
  CSpreadModeDlg dlg(this);
  dlg.m_nValue = OfferedValue(m_nValue, 3);
  if (dlg.DoModal() == IDOK) SetControlValueAndInvalidate(this, dlg.m_nValue);
}

// ---------------------------------------------------------------------------
// Justification

namespace {
// The index in this table is the justification value, and the ids are not in numeric order: 2060
// at index 2 means right. The tips and icons are read with the same index, so all must keep one
// order.
constexpr int kJustifyIds[6] = {2059, 2055, 2060, 2056, 2057, 2058};
constexpr const char* kJustifyTips[6] = {"Left Justify", "Center Justify", "Right Justify", "Full Justify",
                                         "Full justify all lines", "Full justify all but the last Line"};

// The face: the icon in a rectangle grown by two pixels (and one more at
// the top left), with a drop-down corner mark at the bottom right.
void DrawFaceWithCorner(CXFlatButton& b, wxDC& dc, CRect& rect, UINT state, bool corner) {
  // For a 26 by 24 rectangle at the origin, grown becomes (-3, -3, 28, 26), the face (-2, -2, 27,
  // 25) and the corner mark (19, 18, 25, 23), six wide and five high.
  CRect grown = rect;
  grown.InflateRect(2, 2);
  grown.left -= 1;
  grown.top -= 1;
  CRect face = grown;
  face.DeflateRect(1, 1);
  // The qualified call bypasses virtual dispatch. A plain b.DrawFace would return to the override
  // that called this helper and recurse without end.
  b.CXFlat::DrawFace(dc, face, state);
  if (corner) DrawDropdownCorner(dc, CRect(grown.right - 3 - 6, grown.bottom - 3 - 5, grown.right - 3, grown.bottom - 3), state);
}
}  // namespace

CJustifyDlg::CJustifyDlg(wxWindow* owner, bool vertical, bool fullJustify) : DropdownButtonDlg(5169, owner) {
  const int count = fullJustify ? 6 : 3;
  for (int i = 0; i < count; ++i)
    m_items.push_back({kJustifyIds[i],
                       vertical ? picker_icon::kJustifyVertical[i] : picker_icon::kJustifyHorizontal[i],
                       kJustifyTips[i]});
}

// Reads the value straight from the id table, with no ring check or UpdateData. Going through all
// six is fine when three are offered, as the others have no button to send their id.
void CJustifyDlg::OnItemCommand(int id) {
  for (int i = 0; i < 6; ++i)
    if (kJustifyIds[i] == id) m_nValue = i;
  Close(IDOK);
}

void CJustifyButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  const int v = std::clamp(m_nValue, 0, 5);
  m_icon = PickerIcon(m_bVertical ? picker_icon::kJustifyVertical[v] : picker_icon::kJustifyHorizontal[v]);
  DrawFaceWithCorner(*this, dc, rect, state, true);
}

void CJustifyButton::OnDrop() {
  CJustifyDlg dlg(this, m_bVertical, m_bFullJustify);
  dlg.m_nValue = m_nValue;
  if (dlg.DoModal() == IDOK) SetControlValueAndInvalidate(this, dlg.m_nValue);
}

// ---------------------------------------------------------------------------
// Library link

LibFillDlg::LibFillDlg(wxWindow* owner) : DropdownButtonDlg(5172, owner) {
  m_items = {{2111, picker_icon::kLibraryCopy,
              "Break the link between this property and the library, leaving this property as a copy"},
             {2112, picker_icon::kLibraryLinked, "Create a link between this property and the library"}};
}

LibFillButton::LibFillButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CDropdownButton(parent, id, pos, size) {
  // Undoes what the base constructor set: the value starts at 0, where OnDrop has nothing to
  // offer, and SetValue turns the drop-down on for other values.
  SetDropdownMenu(false);
  SetToolbarLook(false);
  SetStyleBit3(true);
}

void LibFillButton::SetValue(int value) {
  m_nValue = value;
  SetDropdownMenu(value != 0);
  Refresh(false);
}

void LibFillButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  m_icon = PickerIcon(m_nValue == 1 ? picker_icon::kLibraryCopy
                                    : m_nValue == 2 ? picker_icon::kLibraryLinked : picker_icon::kAdd);
  DrawFaceWithCorner(*this, dc, rect, state, m_nValue != 0);
}

void LibFillButton::OnDrop() {
  if (m_nValue == 0) return;
  LibFillDlg dlg(this);
  // The popup counts from 0 while the button keeps 0 for no link, so the two differ by one: 2
  // opens on item 1 and, if chosen again, comes back as 2.
  dlg.m_nValue = m_nValue == 1 ? 0 : 1;
  if (dlg.DoModal() == IDOK) SetValue(dlg.m_nValue == 0 ? 1 : 2);
}

void DDX_LibFillButton(CDataExchange* pDX, int id, int& value) {
  auto* b = dynamic_cast<LibFillButton*>(pDX->Control(id));
  if (!b) return;
  if (pDX->m_bSaveAndValidate)
    value = b->GetValue();
  else
    b->SetValue(value);
}

// pDX serves to find the control. Its direction is not consulted, so the look is applied on
// loading and saving alike and no value is exchanged.
void DdxCheckboxButton(CDataExchange* pDX, int id, int icon) {
  auto* button = dynamic_cast<CXFlatButton*>(pDX->Control(id));
  if (!button) return;
  if (icon > 0) {
    button->SetIcon(PickerIcon(icon));
    button->SetToolbarLook(true);
    button->SetCheckGlyph(false);
    button->SetLeftText(true);
  } else {
    button->SetIcon(wxBitmap());
    button->SetCheckGlyph(icon != 0);
    button->SetLeftText(icon != 0);
  }
}
