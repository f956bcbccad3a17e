#include "shell/framework/flat_controls.h"

#include <algorithm>
#include <memory>

#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>

namespace {

wxColour FlatControlColour(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

template <class T>
T* FlatControlOf(CDataExchange* pDX, int id) {
  return dynamic_cast<T*>(pDX->Control(id));
}

void ExchangeFlatCheck(CDataExchange* pDX, CXFlat& flat, int& value) {
  if (pDX->m_bSaveAndValidate)
    value = flat.GetCheck();
  else
    flat.SetCheck(value);
}

}  // namespace

namespace {

void MakeFlatChoice(wxWindow* w, CXFlat* flat, bool radio) {
  if (radio) flat->SetRadioButton(true);
  else flat->SetCheckBox(true);
  flat->SetToolbarLook(false);
  flat->SetCheckGlyph(true);
  flat->SetLeftText(true);
  flat->SetStyleBit3(true);
  flat->SetNotifyParent(true);
  // A radio button checked again changes nothing to tell.
  if (radio) flat->SetNotifyOnChangeOnly(true);
  BindFlatCheckKeys(w, flat);
}

}  // namespace

void MakeFlatCheckBox(wxWindow* w, CXFlat* flat) { MakeFlatChoice(w, flat, false); }

void MakeFlatRadioButton(wxWindow* w, CXFlat* flat) { MakeFlatChoice(w, flat, true); }

void BindFlatCheckKeys(wxWindow* w, CXFlat* flat) {
  w->Bind(wxEVT_CHAR, [flat](wxKeyEvent& e) {
    if (!HandleFlatCheckKey(*flat, e.GetKeyCode())) e.Skip();
  });
  // In a radio group the arrow keys move the focus and the check together,
  // as in a native group.
  w->Bind(wxEVT_KEY_DOWN, [flat](wxKeyEvent& e) {
    int step = 0;
    switch (e.GetKeyCode()) {
      case WXK_LEFT: case WXK_UP: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: step = -1; break;
      case WXK_RIGHT: case WXK_DOWN: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_DOWN: step = 1; break;
      default: break;
    }
    if (!step || !flat->Has(CXFlat::kRadio) || e.GetModifiers() != wxMOD_NONE) {
      e.Skip();
      return;
    }
    // A button alone in its group lets the key go on, as any control does.
    CXFlat* next = FlatRadioNeighbour(*flat, step);
    if (!next) {
      e.Skip();
      return;
    }
    next->GetMixinWnd()->SetFocus();
    HandleFlatCheckKey(*next, '+');
  });
  // The label's '&' letter with Alt reaches the box from anywhere in its
  // dialog, as a native box's does. Not in the main window, where Alt and a
  // letter open its menus.
  auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(w));
  if (!dialog) return;
  auto alive = std::make_shared<bool>(true);
  w->Bind(wxEVT_DESTROY, [alive, w](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == w) *alive = false;
    e.Skip();
  });
  dialog->Bind(wxEVT_CHAR_HOOK, [alive, w, flat](wxKeyEvent& e) {
    if (*alive && IsFlatAccessKey(w->GetLabel(), e.GetModifiers(), e.GetKeyCode()) && w->IsShownOnScreen() &&
        w->IsEnabled()) {
      w->SetFocus();
      HandleFlatCheckKey(*flat, flat->Has(CXFlat::kRadio) ? '+' : ' ');
      return;
    }
    e.Skip();
  });
}

bool IsFlatAccessKey(const wxString& label, int modifiers, int key) {
  if (modifiers != wxMOD_ALT || key <= 0 || key > 0xFFFF) return false;
  wxString shown;
  const int at = wxControl::FindAccelIndex(label, &shown);
  if (at < 0 || size_t(at) >= shown.length()) return false;
  return wxString(shown[size_t(at)]).Lower() == wxString(wxUniChar(key)).Lower();
}

bool HandleFlatCheckKey(CXFlat& flat, int key) {
  const bool box = flat.Has(CXFlat::kCheckBox), radio = flat.Has(CXFlat::kRadio);
  if (!box && !radio) return false;
  int value;
  if (key == ' ')
    value = box ? flat.NextToggledCheck() : 1;
  else if (key == '+' || key == '=')
    value = 1;
  else if (key == '-' || key == '_')
    value = 0;
  else
    return false;
  if (flat.NotifiesOnChangeOnly() && flat.GetCheck() == value) return true;
  flat.SetCheck(value);
  // The parent hears of it as of a click (also when nothing changed).
  // The check is already set: the release must not take it as unchanged.
  const bool autoCheck = flat.Has(CXFlat::kAutoCheck), onChangeOnly = flat.NotifiesOnChangeOnly();
  flat.SetPressed(true);
  flat.SetBit(CXFlat::kAutoCheck, false, false);
  flat.SetNotifyOnChangeOnly(false);
  flat.OnLButtonUp(wxPoint());
  flat.SetNotifyOnChangeOnly(onChangeOnly);
  flat.SetBit(CXFlat::kAutoCheck, autoCheck, false);
  return true;
}

CFlatCheckBox::CFlatCheckBox(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                             const wxSize& size, long style)
    : CXFlatButton(parent, id, label, pos, size),
      m_threeState((style & (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER)) != 0) {
  m_commandEvent = wxEVT_CHECKBOX;
  MakeFlatCheckBox(this, this);
  SetBit(kUserThirdState, (style & wxCHK_ALLOW_3RD_STATE_FOR_USER) != 0, false);
  // The size asked before the glyph was set no longer holds.
  SetInitialSize(size);
}

wxCheckBoxState CFlatCheckBox::Get3StateValue() const {
  switch (GetCheck()) {
    case 0: return wxCHK_UNCHECKED;
    case 1: return wxCHK_CHECKED;
    default: return wxCHK_UNDETERMINED;
  }
}

void CFlatCheckBox::Set3StateValue(wxCheckBoxState state) {
  if (state == wxCHK_UNDETERMINED)
    SetCheck(m_threeState ? 2 : 0);
  else
    SetCheck(state == wxCHK_CHECKED ? 1 : 0);
}

namespace {

bool CanChooseFlat(const CXFlat& flat) {
  const wxWindow* w = flat.GetMixinWnd();
  return w && w->IsEnabled() && w->IsShown();
}

}  // namespace

CXFlat* FlatRadioNeighbour(const CXFlat& flat, int step) {
  for (CXFlat* o = step > 0 ? flat.NextInRing() : flat.PreviousInRing(); o != &flat;
       o = step > 0 ? o->NextInRing() : o->PreviousInRing())
    if (CanChooseFlat(*o)) return o;
  return nullptr;
}

CFlatRadioButton::CFlatRadioButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                                   const wxSize& size, long style)
    : CXFlatButton(parent, id, label, pos, size) {
  m_commandEvent = wxEVT_RADIOBUTTON;
  MakeFlatRadioButton(this, this);
  m_single = (style & wxRB_SINGLE) != 0;
  // The group of the last radio button made before this one in the parent,
  // unless this one starts a group of its own.
  CFlatRadioButton* previous = nullptr;
  if (!(style & (wxRB_GROUP | wxRB_SINGLE)) && parent) {
    const wxWindowList& siblings = parent->GetChildren();
    for (auto node = siblings.GetLast(); node; node = node->GetPrevious()) {
      if (node->GetData() == this) continue;
      if (auto* radio = dynamic_cast<CFlatRadioButton*>(node->GetData())) {
        if (!radio->m_single) previous = radio;
        break;
      }
    }
  }
  if (previous) {
    // Join after the last button of that group, so that the group's order
    // is the order the buttons were made in.
    CXFlat* last = previous;
    while (last->NextInRing()->GetRadioIndex() > last->GetRadioIndex()) last = last->NextInRing();
    JoinRadioRing(last);
  } else if (!m_single) {
    SetCheck(1);
  }
  // The size asked before the glyph was set no longer holds.
  SetInitialSize(size);
}

bool CFlatRadioButton::AcceptsFocusFromKeyboard() const {
  if (m_single) return true;
  return FlatRadioTakesTabStop(*this);
}

bool FlatRadioTakesTabStop(const CXFlat& flat) {
  if (flat.GetCheck() > 0) return true;
  // None of the group checked (or the checked one out of reach): Tab
  // stops at the first that can be chosen.
  const CXFlat* self = &flat;
  const CXFlat* first = self;
  while (first->GetRadioIndex() > 0) first = first->PreviousInRing();
  const CXFlat* o = first;
  do {
    if (o->GetCheck() > 0 && CanChooseFlat(*o)) return false;
    o = o->NextInRing();
  } while (o != first);
  o = first;
  do {
    if (CanChooseFlat(*o)) return o == self;
    o = o->NextInRing();
  } while (o != first);
  return false;
}

CFlatStatic::CFlatStatic(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, pos, size, wxBORDER_NONE);
  SetLabel(label);
  SetToolbarLook(false);
  // A click on a frame or label leaves the focus where it was, as on a
  // native static: a field being typed into keeps it.
  SetTakeFocus(false);
  SetInitialSize(size);
}

void CFlatStatic::SetLook(unsigned bit, bool on) {
  const unsigned next = on ? (m_look | bit) : (m_look & ~bit);
  if (next == m_look) return;
  m_look = next;
  Refresh();
}

void CFlatStatic::SetSunken(bool on) {
  if (on) m_look &= ~kRaised;
  SetLook(kSunken, on);
}

void CFlatStatic::SetRaised(bool on) {
  if (on) m_look &= ~kSunken;
  SetLook(kRaised, on);
}

void CFlatStatic::DrawBackground(wxDC& dc, CRect& rect, UINT state) {
  if (IsFrameOnly() && (IsSunken() || IsRaised())) {
    // Etched (sunken) or bumped (raised): two one-pixel frames, the dark
    // one outside for etched, inside for bumped. A frame one pixel high
    // or wide is a line.
    const wxColour dark = FlatControlColour(wxSYS_COLOUR_BTNSHADOW), light = FlatControlColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour& outer = IsSunken() ? dark : light;
    const wxColour& inner = IsSunken() ? light : dark;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(outer));
    dc.DrawRectangle(rect.left, rect.top, std::max(1, rect.Width() - 1), std::max(1, rect.Height() - 1));
    dc.SetPen(wxPen(inner));
    dc.DrawRectangle(rect.left + 1, rect.top + 1, std::max(1, rect.Width() - 1), std::max(1, rect.Height() - 1));
    return;
  }
  CXFlat::DrawBackground(dc, rect, IsEnabled() ? (state & ~ODS_DISABLED) : state);
}

void CFlatStatic::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  // A frame-only static draws no border of its own; its text and icon
  // still show.
  if (HasBorder() && !IsFrameOnly()) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (IsSunken() || IsRaised()) {
      const wxColour dark = FlatControlColour(wxSYS_COLOUR_BTNSHADOW), light = FlatControlColour(wxSYS_COLOUR_BTNHIGHLIGHT);
      const wxColour& topLeft = IsSunken() ? dark : light;
      const wxColour& bottomRight = IsSunken() ? light : dark;
      dc.SetPen(wxPen(topLeft));
      dc.DrawLine(rect.left, rect.top, rect.right - 1, rect.top);
      dc.DrawLine(rect.left, rect.top, rect.left, rect.bottom - 1);
      dc.SetPen(wxPen(bottomRight));
      dc.DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
      dc.DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom);
      rect.DeflateRect(1, 1);
    } else if (GetCheck() > 0) {
      dc.SetPen(wxPen(FlatControlColour(wxSYS_COLOUR_BTNTEXT)));
      dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
      rect.DeflateRect(1, 1);
    }
  }
  CXFlat::DrawFace(dc, rect, state);
}

std::vector<CFlatStatic*> SubclassFrameStatics(wxWindow* dialog) {
  std::vector<CFlatStatic*> made;
  if (!dialog) return made;
  std::vector<wxStaticLine*> lines;
  std::vector<wxWindow*> todo{dialog};
  while (!todo.empty()) {
    wxWindow* w = todo.back();
    todo.pop_back();
    for (wxWindow* child : w->GetChildren()) {
      if (auto* line = dynamic_cast<wxStaticLine*>(child))
        lines.push_back(line);
      else
        todo.push_back(child);
    }
  }
  for (wxStaticLine* line : lines) {
    const bool vertical = line->IsVertical();
    const wxSize thin(vertical ? 2 : -1, vertical ? -1 : 2);
    auto* flat = new CFlatStatic(line->GetParent(), line->GetId(), wxString(), line->GetPosition(),
                                 wxSize(vertical ? 2 : line->GetSize().x, vertical ? line->GetSize().y : 2));
    flat->SetSunken(true);
    flat->SetFrameOnly(true);
    flat->SetMinSize(thin);
    flat->Enable(line->IsEnabled());
    flat->Show(line->IsShown());
    if (wxSizer* sizer = line->GetContainingSizer()) sizer->Replace(line, flat, true);
    line->Destroy();
    made.push_back(flat);
  }
  return made;
}

void DDX_FlatCheck(CDataExchange* pDX, int id, int glyph, int& value, bool toolbarLook, const wxBitmap& icon) {
  auto* flat = FlatControlOf<CXFlatButton>(pDX, id);
  if (!flat) return;
  if (!pDX->m_bSaveAndValidate) {
    flat->SetCheckBox(true);
    if (icon.IsOk()) {
      flat->SetIcon(icon);
      flat->SetToolbarLook(toolbarLook);
      flat->SetCheckGlyph(false);
      flat->SetLeftText(true);
    } else {
      flat->SetCheckGlyph(glyph == -1);
      flat->SetLeftText(glyph == -1);
    }
  }
  ExchangeFlatCheck(pDX, *flat, value);
}

void DDX_FlatCheckBox(CDataExchange* pDX, int id, int& value) { DDX_FlatCheck(pDX, id, -1, value, true); }

void DDX_FlatCheckBool(CDataExchange* pDX, int id, bool& value) {
  int v = value ? 1 : 0;
  DDX_FlatCheckBox(pDX, id, v);
  if (pDX->m_bSaveAndValidate) value = v != 0;
}

void DDX_RadioboxButtonImage(CDataExchange* pDX, int id, CXFlat* previous, const wxBitmap& image) {
  auto* flat = FlatControlOf<CXFlatButton>(pDX, id);
  if (!flat || pDX->m_bSaveAndValidate) return;
  flat->JoinRadioRing(previous);
  if (image.IsOk()) {
    flat->SetIcon(image);
    flat->SetToolbarLook(true);
    flat->SetCheckGlyph(false);
    flat->SetLeftText(true);
  }
}

void DDX_RadioboxButton(CDataExchange* pDX, int id, CXFlat* previous) {
  DDX_RadioboxButtonImage(pDX, id, previous, wxBitmap());
}

void DDX_RadioboxCheckImage(CDataExchange* pDX, int id, CXFlat* previous, int& value, const wxBitmap& image) {
  DDX_RadioboxButtonImage(pDX, id, previous, image);
  if (auto* flat = FlatControlOf<CXFlatButton>(pDX, id)) ExchangeFlatCheck(pDX, *flat, value);
}

void DDX_RadioboxCheck(CDataExchange* pDX, int id, CXFlat* previous, int& value) {
  DDX_RadioboxCheckImage(pDX, id, previous, value, wxBitmap());
}

void DDX_FlatButton(CDataExchange* pDX, int id, const wxBitmap& icon) {
  auto* flat = FlatControlOf<CXFlatButton>(pDX, id);
  if (!flat || pDX->m_bSaveAndValidate) return;
  if (icon.IsOk()) flat->SetIcon(icon);
  flat->SetCheckGlyph(false);
}

void DDX_FlatPushButton(CDataExchange* pDX, int id, const wxBitmap& icon) {
  if (auto* flat = FlatControlOf<CXFlatButton>(pDX, id); flat && !pDX->m_bSaveAndValidate) flat->SetToolbarLook(false);
  DDX_FlatButton(pDX, id, icon);
}

void DDX_FlatButtonCentred(CDataExchange* pDX, int id) {
  DDX_FlatButton(pDX, id, wxBitmap());
  if (auto* flat = FlatControlOf<CXFlatButton>(pDX, id); flat && !pDX->m_bSaveAndValidate) flat->SetLeftText(false);
}

void DDX_FlatPushButtonCentred(CDataExchange* pDX, int id) {
  DDX_FlatPushButton(pDX, id, wxBitmap());
  if (auto* flat = FlatControlOf<CXFlatButton>(pDX, id); flat && !pDX->m_bSaveAndValidate) flat->SetLeftText(false);
}

void DDX_FlatStaticWithIcon(CDataExchange* pDX, int id, const wxBitmap& icon) {
  auto* flat = FlatControlOf<CFlatStatic>(pDX, id);
  if (!flat || pDX->m_bSaveAndValidate) return;
  if (icon.IsOk()) flat->SetIcon(icon);
  flat->SetFrameOnly(false);
}

void DDX_FlatStatic(CDataExchange* pDX, int id) { DDX_FlatStaticWithIcon(pDX, id, wxBitmap()); }
