#include "shell/framework/flat_controls.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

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

void BindFlatCheckKeys(wxWindow* w, CXFlat* flat) {
  w->Bind(wxEVT_CHAR, [flat](wxKeyEvent& e) {
    if (!HandleFlatCheckKey(*flat, e.GetKeyCode())) e.Skip();
  });
}

bool HandleFlatCheckKey(CXFlat& flat, int key) {
  const bool box = flat.Has(CXFlat::kCheckBox), radio = flat.Has(CXFlat::kRadio);
  if (!box && !radio) return false;
  int value;
  if (key == ' ')
    value = box ? (flat.GetCheck() < 1 ? 1 : 0) : 1;
  else if (key == '+' || key == '=')
    value = 1;
  else if (key == '-' || key == '_')
    value = 0;
  else
    return false;
  flat.SetCheck(value);
  // The parent hears of it as of a click (also when nothing changed).
  const bool autoCheck = flat.Has(CXFlat::kAutoCheck);
  flat.SetPressed(true);
  flat.SetBit(CXFlat::kAutoCheck, false, false);
  flat.OnLButtonUp(wxPoint());
  flat.SetBit(CXFlat::kAutoCheck, autoCheck, false);
  return true;
}

CFlatStatic::CFlatStatic(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, pos, size, wxBORDER_NONE);
  SetLabel(label);
  SetToolbarLook(false);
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
  if (IsFrameOnly()) return;
  if (HasBorder()) {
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
  // The value is the place in the ring of the button that is on (-1:
  // none), so one int serves the whole group whichever button it is
  // exchanged through.
  auto* flat = FlatControlOf<CXFlatButton>(pDX, id);
  if (!flat) return;
  if (pDX->m_bSaveAndValidate)
    value = flat->GetCheckedIndex();
  else
    flat->SetCheckedIndex(value);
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
