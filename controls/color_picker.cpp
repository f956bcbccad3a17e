/*
 * Edits one colour in a modal dialog through sliders, number and hex fields, a palette, a named
 * list, recent colours and a library. An action arrives in one of the Take methods, which passes
 * the colour to other controls; the swatch is the hub, since setting it refreshes the fields and
 * sliders linked to it. UpdateData moves values between the fields and the members, so its
 * direction and place in a method matter. m_bUpdating keeps the dialog's own writes from being
 * handled as typing. Apply builds m_resultColor from the members and saves the view and mode.
 */
#include "controls/color_picker.h"

#include <algorithm>
#include <cmath>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/color_button.h"
#include "controls/gradient_slider.h"
#include "controls/library_picker.h"
#include "controls/named_colors.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

using namespace colour_picker_ids;

namespace {

const CString kSection(u"MColPicker");
// The position in this table is the value of m_nView: 0 colour field, 1 palette, 2 named list, 3
// library.
constexpr int kViewIds[4] = {kViewAll, kViewWebSafe, kViewStandard, kViewLibrary};
// m_nMode indexes both this table and kNumberIds: 0 to 2 are red, green, blue and 3 to 5 hue,
// saturation, brightness. Apply and CreateControls rely on that split at 3.
constexpr int kModeIds[6] = {kModeRed, kModeGreen, kModeBlue, kModeHue, kModeSaturation, kModeBrightness};
constexpr int kNumberIds[6] = {kRed, kGreen, kBlue, kHue, kSaturation, kBrightness};

wxColour PickerColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Out-of-range numbers are clamped first. The hue field may hold 360, which fmod turns into 0, the
// same red; saturation and brightness go from percent to 0..1.
CColor ColorFromHSB(int hue, int saturation, int brightness, BYTE alpha) {
  CColor c;
  c.SetAlpha(alpha);
  c.SetHSV(std::fmod(double(std::clamp(hue, 0, 360)), 360.0), std::clamp(saturation, 0, 100) / 100.0,
           std::clamp(brightness, 0, 100) / 100.0);
  return c;
}

// Clamping comes before the cast to BYTE, which would otherwise wrap 300 round to 44.
CColor ColorFromRGB(int red, int green, int blue, BYTE alpha) {
  return CColor(BYTE(std::clamp(red, 0, 255)), BYTE(std::clamp(green, 0, 255)), BYTE(std::clamp(blue, 0, 255)), alpha);
}

// Leading decimal digits of a text ("50%" gives 50); `keep` without any.
int LeadingInt(const CString& text, int keep) {
  CString t = text;
  t.Trim();
  long long v = 0;
  bool negative = false;
  int i = 0;
  if (i < t.GetLength() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  const int first = i;
  // The running value stops at 1000000, so a long row of digits cannot overflow and the result
  // fits an int.
  for (; i < t.GetLength() && t[i] >= u'0' && t[i] <= u'9'; ++i) v = std::min(v * 10 + (t[i] - u'0'), 1000000LL);
  if (i == first) return keep;
  return int(negative ? -v : v);
}

}  // namespace

// Reads up to six hex digits and stops at the first other character; the result is 0xRRGGBB, with
// red in the high byte. Short text counts as a plain number, so "FF" is 0x0000FF, a blue, and an
// empty text or one starting with "#" gives 0, black.
DWORD ParseHexColorText(const CString& text) {
  CString t = text;
  t.MakeUpper();
  t.Trim();
  if (t.GetLength() > 6) t = t.Left(6);
  DWORD v = 0;
  for (int i = 0; i < t.GetLength(); ++i) {
    const char16_t c = t[i];
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      break;
    v = v * 16 + DWORD(d);
  }
  return v;
}

// Rounds to the nearest percent, where PercentToAlpha cuts. A whole percentage survives the trip
// there and back: 50 becomes 127, and 127 becomes 49.8 + 0.5, cut to 50. An alpha byte may not:
// 128 shows as 50 and returns as 127.
int AlphaToPercent(int alpha) { return int(std::clamp(alpha, 0, 255) * 100 / 255.0 + 0.5); }
int PercentToAlpha(int percent) { return std::clamp(percent, 0, 100) * 255 / 100; }

// ---------------------------------------------------------------------------
// ColourListCtrl

ColourListCtrl::ColourListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxVListBox(parent, id, pos, size, wxLB_MULTIPLE | wxBORDER_SUNKEN) {
  // The items' font is a fifth larger than the list's.
  const wxFont base = GetFont();
  m_itemFont = base.Scaled(1.2f);
  m_textOffset = std::max(1, GetCharHeight() / 10);
  // Row i holds the colour of the i-th name in sorted order, so m_colors and
  // GetNamedColorNameSorted must be indexed alike; the item number in the list's events is such a
  // row too.
  m_colors.reserve(kNamedColorCount);
  for (int i = 0; i < kNamedColorCount; ++i)
    m_colors.push_back(GetNamedColor(FindNamedColorByName(GetNamedColorNameSorted(i))));
  SetItemCount(m_colors.size());
  // The event is not skipped, so the list's own click handling does not run and SelectColor marks
  // the rows instead. A listbox event goes out for a row not yet selected; a click on a selected
  // one just sets the focus.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    const int item = VirtualHitTest(e.GetY());
    if (item != wxNOT_FOUND && !IsSelected(size_t(item))) {
      SelectColor(m_colors[size_t(item)]);
      wxCommandEvent c(wxEVT_LISTBOX, GetId());
      c.SetEventObject(this);
      c.SetInt(item);
      ProcessWindowEvent(c);
    }
    SetFocus();
  });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    const int item = VirtualHitTest(e.GetY());
    if (item == wxNOT_FOUND) return;
    wxCommandEvent c(wxEVT_LISTBOX_DCLICK, GetId());
    c.SetEventObject(this);
    c.SetInt(item);
    ProcessWindowEvent(c);
  });
}

// Names may share a colour, so all matching rows are selected, for which the list needs its
// multiple-selection style. The last match is scrolled into view if hidden. A colour without a
// name leaves nothing selected.
void ColourListCtrl::SelectColor(COLORREF colour) {
  m_current = colour & 0xFFFFFF;
  DeselectAll();
  int last = -1;
  for (size_t i = 0; i < m_colors.size(); ++i) {
    if (m_colors[i] == m_current) {
      Select(i, true);
      last = int(i);
    }
  }
  if (last >= 0 && !IsVisible(size_t(last))) ScrollToRow(size_t(last));
  Refresh();
}

// The factor 6 / 5 follows the item font, which is 1.2 times the list's: a character height of 15
// gives 18 + 6 = 24.
wxCoord ColourListCtrl::OnMeasureItem(size_t) const { return GetCharHeight() * 6 / 5 + 6; }

void ColourListCtrl::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(rect);
}

void ColourListCtrl::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= m_colors.size()) return;
  const int h = rect.height;
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(PickerColour(m_colors[n])));
  dc.DrawRectangle(rect.x + 1, rect.y + 1, h - 2, h - 2);
  dc.SetFont(m_itemFont);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(
      wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
  dc.DrawText(ToWx(GetNamedColorNameSorted(int(n))), rect.x + h + 2 + m_textOffset, rect.y + m_textOffset);
}

// ---------------------------------------------------------------------------
// ModalColourPickerDialog

ModalColourPickerDialog::ModalColourPickerDialog(const CColor& initial, wxWindow* parent)
    : CXDialog(kDialog, parent), m_resultColor(initial), m_initialColor(initial) {
  // The stored numbers index the id tables, so a value outside them is pulled into range. Without
  // a stored entry the dialog starts with the colour field in brightness mode.
  m_nView = std::clamp(GetProfileInt(kSection, CString(u"View"), 0), 0, 3);
  m_nMode = std::clamp(GetProfileInt(kSection, CString(u"Mode"), 5), 0, 5);
  m_nAlphaPercent = AlphaToPercent(initial.GetAlpha());
}

void ModalColourPickerDialog::CreateControls() {
  SetTitle("Color Picker");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);

  // The views share one place; only the current one shows.
  m_pViews = new wxBoxSizer(wxHORIZONTAL);
  m_pViews->SetMinSize(wxSize(330, 262));
  m_pList = new ColourListCtrl(this, kList, wxDefaultPosition, wxSize(300, 262));
  m_pField = new GradientSlider2D(this, kField, wxDefaultPosition, wxSize(262, 262));
  m_pSlider = new GradientSlider1D(this, kSlider, wxDefaultPosition, wxSize(34, 262 + 10));
  m_pPalette = new CColorPaletteButton(this, kPalette, wxDefaultPosition, wxSize(294, 192));
  m_pLibrary = new CLibraryPicker(this, kLibrary, wxDefaultPosition, wxSize(300, 262));
  m_pViews->Add(m_pList, 1, wxEXPAND);
  m_pViews->Add(m_pLibrary, 1, wxEXPAND);
  m_pViews->Add(m_pField, 0, wxALIGN_TOP);
  m_pViews->Add(m_pSlider, 0, wxLEFT | wxALIGN_TOP, 6);
  m_pViews->Add(m_pPalette, 0, wxALIGN_TOP);
  body->Add(m_pViews, 0, wxALL, 8);

  auto* right = new wxBoxSizer(wxVERTICAL);
  // Three rows of radio button, field, radio button, field and unit: red with hue, green with
  // saturation, blue with brightness. wxRB_GROUP on the first button alone puts all six modes in
  // one group; the view buttons further down start another.
  auto* numbers = new wxFlexGridSizer(3, 5, 3, 3);
  const wxString modeLabels[6] = {"&R:", "&G:", "&B:", "&H:", "&S:", "&B:"};
  const wxString units[3] = {wxString::FromUTF8("\xC2\xB0"), "%", "%"};
  for (int row = 0; row < 3; ++row) {
    numbers->Add(new CFlatRadioButton(this, kModeIds[row], modeLabels[row], wxDefaultPosition, wxDefaultSize,
                                   row == 0 ? wxRB_GROUP : 0),
                 0, wxALIGN_CENTER_VERTICAL);
    numbers->Add(new wxTextCtrl(this, kNumberIds[row], "", wxDefaultPosition, wxSize(44, -1)), 0);
    numbers->Add(new CFlatRadioButton(this, kModeIds[row + 3], modeLabels[row + 3]), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    numbers->Add(new wxTextCtrl(this, kNumberIds[row + 3], "", wxDefaultPosition, wxSize(44, -1)), 0);
    numbers->Add(new wxStaticText(this, wxID_ANY, units[row]), 0, wxALIGN_CENTER_VERTICAL);
  }
  right->Add(numbers, 0, wxBOTTOM, 8);

  auto* hexRow = new wxBoxSizer(wxHORIZONTAL);
  hexRow->Add(new wxStaticText(this, wxID_ANY, "&#"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  auto* hex = new wxTextCtrl(this, kHex, "", wxDefaultPosition, wxSize(70, -1));
  hex->SetFont(wxFont(wxFontInfo(hex->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE)));
  hexRow->Add(hex, 0, wxRIGHT, 6);
  hexRow->Add(new wxStaticText(this, kAlphaLabel, "&Alpha:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  const wxString alphas[] = {"0%", "25%", "50%", "75%", "100%"};
  m_pAlpha = new wxComboBox(this, kAlpha, "", wxDefaultPosition, wxSize(70, -1), 5, alphas, wxCB_DROPDOWN);
  hexRow->Add(m_pAlpha, 0);
  hexRow->Add(new wxStaticText(this, kAlphaPercentLabel, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  right->Add(hexRow, 0, wxBOTTOM, 8);

  auto* swatchRow = new wxBoxSizer(wxHORIZONTAL);
  m_pSwatch = new XColorButton(this, kSwatch, wxString(), wxDefaultPosition, wxSize(150, 46));
  m_pSwatch->Enable(false);
  swatchRow->Add(m_pSwatch, 1, wxEXPAND | wxRIGHT, 6);
  // Resting on a library colour shows it in the swatch until the mouse
  // leaves or a click takes it.
  m_pLibrary->LinkColorButton(m_pSwatch);
  auto* tools = new wxBoxSizer(wxVERTICAL);
  m_pEyedropper = new CXFlatButton(this, kEyedropper, wxString(), wxDefaultPosition, wxSize(24, 22));
  m_pEyedropper->SetNotifyParent(true);
  m_pEyedropper->SetToolTip("Pick a color from the screen");
  m_pAddDelete = new CXFlatButton(this, kAddDelete, "+", wxDefaultPosition, wxSize(24, 22));
  m_pAddDelete->SetToolbarLook(false);
  m_pAddDelete->SetNotifyParent(true);
  tools->Add(m_pEyedropper, 0, wxBOTTOM, 2);
  tools->Add(m_pAddDelete, 0);
  swatchRow->Add(tools, 0);
  right->Add(swatchRow, 0, wxEXPAND | wxBOTTOM, 8);

  m_pRecent = new MRUColorPaletteButton(this, kRecent, wxDefaultPosition, wxSize(190, 86));
  right->Add(m_pRecent, 0);
  body->Add(right, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
  top->Add(body, 1, wxEXPAND);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxStaticText(this, wxID_ANY, "Show Colors:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  const wxString viewLabels[4] = {"&All", "&Web-safe", "&Standard", "&Library"};
  for (int v = 0; v < 4; ++v)
    bottom->Add(new CFlatRadioButton(this, kViewIds[v], viewLabels[v], wxDefaultPosition, wxDefaultSize,
                                  v == 0 ? wxRB_GROUP : 0),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  bottom->AddStretchSpacer();
  auto* ok = new CXFlatButton(this, kIdOk, "OK", wxDefaultPosition, wxSize(80, 26));
  auto* cancel = new CXFlatButton(this, kIdCancel, "Cancel", wxDefaultPosition, wxSize(80, 26));
  for (CXFlatButton* b : {ok, cancel}) {
    b->SetToolbarLook(false);
    b->SetNotifyParent(true);
  }
  bottom->Add(ok, 0, wxRIGHT, 6);
  bottom->Add(cancel, 0);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  // Tips.
  const std::pair<int, const char*> tips[] = {
      {kHue, "Hue value 0..360"},
      {kSaturation, "Saturation value 0..100"},
      {kBrightness, "Brightness value 0..100"},
      {kRed, "Red value 0..255"},
      {kGreen, "Green value 0..255"},
      {kBlue, "Blue value 0..255"},
      {kHex, "Hex color value"},
      {kAlpha, "Alpha (transparency), 100% is opaque, 0% is completely transparent"},
      {kRecent, "Recently-used colors"},
      {kAddDelete, "Add color to library"},
  };
  for (const auto& [id, text] : tips)
    if (wxWindow* w = FindWindow(id)) w->SetToolTip(text);
  SetSizerAndFit(top);
  BindHandlers();
}

BOOL ModalColourPickerDialog::OnInitDialog() {
  m_resultColor = m_initialColor;
  m_pList->SelectColor(m_resultColor.GetCOLORREF());
  m_pSlider->SetColor(m_resultColor, true);
  m_pField->SetColor(m_resultColor, true);
  m_nRed = m_resultColor.GetRed();
  m_nGreen = m_resultColor.GetGreen();
  m_nBlue = m_resultColor.GetBlue();
  // Hue, saturation and brightness are cut to whole numbers here, as in TakeTypedHex; TakeTypedRGB
  // rounds them.
  m_nHue = int(m_resultColor.GetHue());
  m_nSaturation = int(m_resultColor.GetSaturation() * 100);
  m_nBrightness = int(m_resultColor.GetValue() * 100);
  m_strHex = ColorFieldHex(m_resultColor.GetCOLORREF());
  m_pPalette->m_bBasic = false;
  m_pRecent->m_bBasic = m_bBasicColors;
  CXDialog::OnInitDialog();

  // Square palette cells, and the recent strip with the same cell side.
  m_pPalette->SetSize(m_pPalette->SnapSize(true));
  m_pPalette->SetMinSize(m_pPalette->GetSize());
  const int c = std::max(1, (m_pPalette->GetSize().x - 1) / 19);
  m_pRecent->m_nCellSize = c;
  m_pRecent->m_nRowStep = c;
  {
    // The strip's width is cut to whole cells beside its scroll bar and one extra pixel. With a
    // width of 190, a bar of 17 and cells of 15, inner is 172, reduced to 165, and the strip
    // becomes 183 wide. GetMetric gives -1 where the size is unknown, which counts as 0.
    const int scrollbar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pRecent);
    const int inner = m_pRecent->GetSize().x - std::max(scrollbar, 0) - 1;
    const int width = inner - inner % c + std::max(scrollbar, 0) + 1;
    m_pRecent->SetMinSize(wxSize(width, m_pRecent->GetSize().y));
    m_pRecent->SetSize(wxSize(width, m_pRecent->GetSize().y));
  }

  m_pSwatch->SetInitialColor(m_initialColor);
  m_pSwatch->SetColor(m_resultColor);
  m_pSwatch->LinkRGBFields(FindWindow(kRed), FindWindow(kGreen), FindWindow(kBlue), FindWindow(kHex), m_pAlpha);
  m_pSwatch->LinkHSBFields(FindWindow(kHue), FindWindow(kSaturation), FindWindow(kBrightness));
  m_pPalette->SetLinkedSwatch(m_pSwatch);
  m_pRecent->SetLinkedSwatch(m_pSwatch);
  m_pPalette->SetColor(m_initialColor.GetCOLORREF(), false);
  m_pRecent->SetColorAlpha(m_initialColor.GetCOLORREF(), CurrentAlpha(), true);
  m_pPalette->m_bFollowSwatch = false;
  m_pRecent->m_bFollowSwatch = false;

  // The library view lists the movie library's colours; without a program
  // to list them the dialog works as with the library hidden.
  if (!HasLibraryPickerSource()) m_bHideLibrary = true;
  if (m_bHideLibrary) {
    if (m_nView == 3) m_nView = 0;
    ShowItem(kAddDelete, FALSE);
    ShowItem(kViewLibrary, FALSE);
  }
  if (!m_bAlphaEnabled) {
    ShowItem(kAlpha, FALSE);
    ShowItem(kAlphaLabel, FALSE);
    ShowItem(kAlphaPercentLabel, FALSE);
  }
  ApplyView();
  ApplyMode();
  // The view and mode may have changed above (a hidden library view falls
  // back to the colour field): the controls show the values, never the
  // other way round, or a hidden radio button would read back as chosen.
  UpdateData(FALSE);
  Layout();
  Fit();
  return TRUE;
}

// Runs in both directions. The members are clamped after the exchange, so a typed 300 counts as
// 255 but stays in its field until the next load. The last call keeps the add/delete button in
// step, so a closing UpdateData(TRUE) elsewhere refreshes that button as well.
void ModalColourPickerDialog::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  // Saving looks for the checked button and leaves the value alone when there is none; loading
  // checks one button and relies on the group to clear the others.
  auto radioGroup = [&](const int* ids, int count, int& value) {
    if (pDX->m_bSaveAndValidate) {
      for (int i = 0; i < count; ++i)
        if (auto* r = dynamic_cast<CFlatRadioButton*>(pDX->Control(ids[i])); r && r->GetValue()) value = i;
    } else if (auto* r = dynamic_cast<CFlatRadioButton*>(pDX->Control(ids[std::clamp(value, 0, count - 1)]))) {
      r->SetValue(true);
    }
  };
  radioGroup(kViewIds, 4, m_nView);
  radioGroup(kModeIds, 6, m_nMode);
  DDX_Text(pDX, kHue, m_nHue);
  DDX_Text(pDX, kSaturation, m_nSaturation);
  DDX_Text(pDX, kBrightness, m_nBrightness);
  DDX_Text(pDX, kRed, m_nRed);
  DDX_Text(pDX, kGreen, m_nGreen);
  DDX_Text(pDX, kBlue, m_nBlue);
  if (pDX->m_bSaveAndValidate) {
    // The list entries carry a percent sign, so the number is taken from the leading digits: "75%"
    // gives 75, and an emptied field keeps the last percentage.
    if (m_pAlpha) m_nAlphaPercent = LeadingInt(FromWx(m_pAlpha->GetValue()), m_nAlphaPercent);
  } else if (m_pAlpha) {
    const wxString t = ToWx(CString::FromInt(m_nAlphaPercent));
    // ChangeValue sends no text event, so this write cannot come back as typed alpha.
    if (m_pAlpha->GetValue() != t) m_pAlpha->ChangeValue(t);
  }
  DDX_Text(pDX, kHex, m_strHex);
  // Typed numbers stay in their ranges.
  m_nRed = std::clamp(m_nRed, 0, 255);
  m_nGreen = std::clamp(m_nGreen, 0, 255);
  m_nBlue = std::clamp(m_nBlue, 0, 255);
  m_nHue = std::clamp(m_nHue, 0, 360);
  m_nSaturation = std::clamp(m_nSaturation, 0, 100);
  m_nBrightness = std::clamp(m_nBrightness, 0, 100);
  UpdateAddDelete();
}

bool ModalColourPickerDialog::IsLibraryColorChosen() const {
  return m_pLibrary && m_nView == 3 && m_pLibrary->GetCurrentItem() && m_pLibrary->GetCurrentItem()->hasColor;
}

void ModalColourPickerDialog::UpdateAddDelete() {
  if (!m_pAddDelete || !m_pLibrary) return;
  const bool remove = IsLibraryColorChosen();
  const wxString label = remove ? "-" : "+";
  if (m_pAddDelete->GetLabel() != label) {
    m_pAddDelete->SetLabel(label);
    m_pAddDelete->SetToolTip(remove ? "Delete color from library" : "Add color to library");
    m_pAddDelete->Refresh();
  }
  m_pAddDelete->Enable(remove ? m_pLibrary->CanDeleteCurrent() : m_pLibrary->CanAddColor());
}

void ModalColourPickerDialog::AddOrDeleteLibraryColor() {
  if (!m_pLibrary) return;
  if (IsLibraryColorChosen()) {
    m_pLibrary->DeleteCurrent();
  } else {
    UpdateData(TRUE);
    const COLORREF rgb = m_pSwatch->GetCOLORREF() & 0xFFFFFF;
    if (m_pLibrary->AddColor(CColor(rgb, BYTE(CurrentAlpha())))) {
      if (m_pLibrary->GetKind() != CLibraryPicker::kColors) m_pLibrary->Fill(CLibraryPicker::kColors, wxSize(16, 16), true);
      else m_pLibrary->Refill();
      // The new colour is the last of its colour in the library.
      const std::vector<LibraryPickerItem>& items = m_pLibrary->GetItems();
      // The index is tested before it is used, so an empty list is passed over and nothing below 0
      // is read.
      for (size_t i = items.size(); i-- > 0;)
        if (items[i].hasColor && items[i].color == rgb) {
          m_pLibrary->SelectIdentity(items[i].identity);
          break;
        }
    }
  }
  UpdateData(TRUE);
}

int ModalColourPickerDialog::CurrentAlpha() const { return m_bAlphaEnabled ? PercentToAlpha(m_nAlphaPercent) : 255; }

// A combo box may hold the focus in an inner text field, so the focused window's parent is
// compared as well.
bool ModalColourPickerDialog::IsFocusIn(std::initializer_list<int> ids) const {
  wxWindow* focus = wxWindow::FindFocus();
  for (int id : ids) {
    wxWindow* w = FindWindow(id);
    if (w && (focus == w || (focus && focus->GetParent() == w))) return true;
  }
  return false;
}

void ModalColourPickerDialog::BindHandlers() {
  for (int v = 0; v < 4; ++v)
    Bind(wxEVT_RADIOBUTTON, [this, v](wxCommandEvent&) { SetView(v); }, kViewIds[v]);
  for (int m = 0; m < 6; ++m)
    Bind(wxEVT_RADIOBUTTON, [this, m](wxCommandEvent&) { SetMode(m); }, kModeIds[m]);
  // The swatch and UpdateData write into these fields too. Requiring the focus in the same group,
  // with m_bUpdating off, leaves just the user's typing.
  for (int id : {kHue, kSaturation, kBrightness})
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!m_bUpdating && IsFocusIn({kHue, kSaturation, kBrightness})) TakeTypedHSB();
    }, id);
  for (int id : {kRed, kGreen, kBlue})
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!m_bUpdating && IsFocusIn({kRed, kGreen, kBlue})) TakeTypedRGB();
    }, id);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!m_bUpdating && IsFocusIn({kHex})) TakeTypedHex();
  }, kHex);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!m_bUpdating && IsFocusIn({kAlpha})) TakeTypedAlpha();
  }, kAlpha);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { TakeAlphaChoice(e.GetSelection(), true); }, kAlpha);
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
    const wxPoint p = wxGetMousePosition();
    if (m_pRecent->GetScreenRect().Contains(p))
      m_pRecent->m_bIgnoreNextRelease = true;
    else if (m_nView == 1 && m_pPalette->GetScreenRect().Contains(p))
      m_pPalette->m_bIgnoreNextRelease = true;
  }, kAlpha);
  // Going into a number field links the sliders again if hovering had unlinked them, so they
  // follow what is typed. Skip lets the field still handle its focus.
  for (int id : kNumberIds)
    FindWindow(id)->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      if (!m_pSwatch->AreSlidersLinked()) RelinkSliders();
      e.Skip();
    });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakePaletteClick(); }, kPalette);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeRecentClick(); }, kRecent);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetEyedropper(!m_bEyedropper); }, kEyedropper);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { TakeListSelection(e.GetInt()); }, kList);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeLibraryChoice(); }, kLibrary);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddOrDeleteLibraryColor(); }, kAddDelete);
  // The library's context menu: the chosen colour's properties, a copy of
  // it, or its deletion.
  Bind(EVT_LIBPICKER_CONTEXTMENU, [this](wxContextMenuEvent& e) {
    TakeLibraryChoice();
    const bool edit = m_pLibrary->CanEditCurrent(), copy = m_pLibrary->CanDuplicateCurrent(),
               remove = m_pLibrary->CanDeleteCurrent();
    if (!edit && !copy && !remove) return;
    wxMenu menu;
    if (edit) menu.Append(kLibraryProperties, "&Properties...");
    if (copy) menu.Append(kLibraryDuplicate, "D&uplicate...");
    if (remove) menu.Append(kLibraryDelete, "&Delete");
    ApplyContextMenuTexts(menu, context_menu_id::kColorLibrary);
    switch (GetPopupMenuSelectionFromUser(menu, ScreenToClient(e.GetPosition()))) {
      case kLibraryProperties: m_pLibrary->EditCurrent(); break;
      case kLibraryDuplicate: m_pLibrary->DuplicateCurrent(); break;
      case kLibraryDelete: m_pLibrary->DeleteCurrent(); break;
      default: break;
    }
    UpdateData(TRUE);
  }, kLibrary);
  Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
    if (e.GetInt() >= 0) m_pSwatch->SetColorAndAlpha(m_pList->GetItemColor(size_t(e.GetInt())), CurrentAlpha());
    Apply();
    EndDialog(IDOK);
  }, kList);
  Bind(wxEVT_CONTROL_DOUBLE_CLICKED, [this](wxCommandEvent&) {
    Apply();
    EndDialog(IDOK);
  });
  Bind(wxEVT_GSLIDER_MOVE, [this](wxCommandEvent& e) { TakeSliderMove(e.GetId()); });
  // While the mouse rests on a colour, its preview goes into the swatch; with the sliders unlinked
  // they keep their place, and leaving links them again. Other views do not show the sliders.
  Bind(wxEVT_PALETTE_MOUSEOVER, [this](wxCommandEvent& e) {
    if (m_nView != 0) return;
    if (e.GetInt())
      m_pSwatch->LinkSliders(nullptr, nullptr);
    else
      RelinkSliders();
  });
  // The eyedropper follows the mouse while it holds the capture.
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (!m_bEyedropper) return e.Skip();
    const wxPoint p = ClientToScreen(e.GetPosition());
    wxScreenDC screen;
    wxMemoryDC mem;
    wxBitmap pixel(1, 1);
    mem.SelectObject(pixel);
    mem.Blit(0, 0, 1, 1, &screen, p.x, p.y);
    wxColour c;
    mem.GetPixel(0, 0, &c);
    mem.SelectObject(wxNullBitmap);
    TakeEyedropperColor(RGB(c.Red(), c.Green(), c.Blue()));
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (m_bEyedropper)
      SetEyedropper(false);
    else
      e.Skip();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bEyedropper = false; });
}

// The slider and field are not set here: they follow the swatch while linked. The recent strip
// gets the dialog's alpha but the swatch the colour's own, so the caller decides which alpha the
// swatch shows.
void ModalColourPickerDialog::ShowColor(const CColor& colour) {
  m_pList->SelectColor(colour.GetCOLORREF());
  m_pSwatch->SetColor(colour);
  m_pPalette->SetColor(colour.GetCOLORREF(), false);
  m_pRecent->SetColorAlpha(colour.GetCOLORREF(), CurrentAlpha(), true);
}

void ModalColourPickerDialog::RelinkSliders() {
  if (!m_pSwatch->AreSlidersLinked()) m_pSwatch->LinkSliders(m_pSlider, m_pField);
}

// Shows the controls of one view and hides the rest; the library is refilled whenever its view is
// applied. Outside the colour field view the number and hex fields cannot be typed in, but they
// still show the chosen colour and still serve Apply.
void ModalColourPickerDialog::ApplyView() {
  ShowControl(m_pList, m_nView == 2);
  ShowControl(m_pLibrary, m_nView == 3);
  if (m_nView == 3) {
    m_pLibrary->Fill(CLibraryPicker::kColors, wxSize(16, 16), true);
    m_pLibrary->SelectColor(m_pSwatch->GetCOLORREF());
  }
  ShowControl(m_pPalette, m_nView == 1);
  ShowControl(m_pField, m_nView == 0);
  ShowControl(m_pSlider, m_nView == 0);
  for (int id : kModeIds) EnableItem(UINT(id), m_nView == 0);
  for (int id : kNumberIds)
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) t->SetEditable(m_nView == 0);
  if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kHex))) t->SetEditable(m_nView == 0);
  m_pSlider->LinkField(m_pField);
  RelinkSliders();
  m_pSlider->LinkSwatch(m_pSwatch);
  m_pField->LinkSwatch(m_pSwatch);
  m_pSwatch->LinkHSBFields(FindWindow(kHue), FindWindow(kSaturation), FindWindow(kBrightness));
  if (m_nView == 2) m_pList->SelectColor(m_pSwatch->GetCOLORREF());
  if (m_pViews) Layout();
}

void ModalColourPickerDialog::ApplyMode() {
  m_pSlider->SetAxis(m_nMode);
  m_pField->SetAxis(m_nMode);
}

// The save comes first because it reads the radio buttons into m_nView; the new view is set over
// that and then loaded back. With the library hidden, 2 is the highest view.
void ModalColourPickerDialog::SetView(int view) {
  UpdateData(TRUE);
  m_nView = std::clamp(view, 0, m_bHideLibrary ? 2 : 3);
  UpdateData(FALSE);
  ApplyView();
}

void ModalColourPickerDialog::SetMode(int mode) {
  UpdateData(TRUE);
  m_nMode = std::clamp(mode, 0, 5);
  UpdateData(FALSE);
  m_pSlider->LinkField(m_pField);
  RelinkSliders();
  ApplyMode();
}

// In the hue, saturation and brightness modes of the colour field the result is built from those
// three numbers, otherwise from red, green and blue. A method that changes one set of members
// therefore has to bring the other into step.
void ModalColourPickerDialog::Apply() {
  UpdateData(TRUE);
  if (m_nView == 0 && m_nMode >= 3)
    m_resultColor = ColorFromHSB(m_nHue, m_nSaturation, m_nBrightness, 255);
  else
    m_resultColor = ColorFromRGB(m_nRed, m_nGreen, m_nBlue, 255);
  m_resultColor.SetAlpha(BYTE(CurrentAlpha()));
  AddRecentCColor(m_resultColor);
  SaveViewAndMode();
}

void ModalColourPickerDialog::SaveViewAndMode() {
  WriteProfileInt(kSection, CString(u"View"), m_nView);
  WriteProfileInt(kSection, CString(u"Mode"), m_nMode);
}

// Ending the eyedropper first frees the mouse and writes the picked colour into the fields, which
// Apply then reads.
void ModalColourPickerDialog::OnOK() {
  if (m_bEyedropper) SetEyedropper(false);
  Apply();
  EndDialog(IDOK);
}

void ModalColourPickerDialog::OnCancel() {
  if (m_bEyedropper) SetEyedropper(false);
  UpdateData(TRUE);
  SaveViewAndMode();
  EndDialog(IDCANCEL);
}

// The typed numbers lead, and red, green, blue and hex are derived from them. The final load
// restores the typed values over what the swatch wrote: a hue of 360 becomes 0 in the colour but
// stays 360 in its field.
void ModalColourPickerDialog::TakeTypedHSB() {
  m_bUpdating = true;
  UpdateData(TRUE);
  const CColor c = ColorFromHSB(m_nHue, m_nSaturation, m_nBrightness, 255);
  m_nRed = c.GetRed();
  m_nGreen = c.GetGreen();
  m_nBlue = c.GetBlue();
  m_strHex = ColorFieldHex(c.GetCOLORREF());
  ShowColor(c);
  UpdateData(FALSE);
  m_bUpdating = false;
}

void ModalColourPickerDialog::TakeTypedRGB() {
  m_bUpdating = true;
  UpdateData(TRUE);
  const CColor c = ColorFromRGB(m_nRed, m_nGreen, m_nBlue, 255);
  // Rounded to whole numbers: 255, 85, 85 has a saturation of 66.7 percent and shows 67.
  m_nHue = int(c.GetHue() + 0.5);
  m_nSaturation = int(c.GetSaturation() * 100 + 0.5);
  m_nBrightness = int(c.GetValue() * 100 + 0.5);
  m_strHex = ColorFieldHex(c.GetCOLORREF());
  ShowColor(c);
  // The colour passed to ShowColor is opaque, but m_nAlphaPercent was read before that, so this
  // load puts the user's percentage back in the alpha field.
  UpdateData(FALSE);
  m_bUpdating = false;
}

// m_strHex is left as typed, so the load puts "F8" back rather than the six-digit form the swatch
// writes, and the user can go on typing. Saturation and brightness are cut here: FF5555 gives 66.
void ModalColourPickerDialog::TakeTypedHex() {
  m_bUpdating = true;
  UpdateData(TRUE);
  const DWORD v = ParseHexColorText(m_strHex);
  const CColor c(BYTE(v >> 16), BYTE(v >> 8), BYTE(v), 255);
  m_nRed = c.GetRed();
  m_nGreen = c.GetGreen();
  m_nBlue = c.GetBlue();
  m_nHue = int(c.GetHue());
  m_nSaturation = int(c.GetSaturation() * 100);
  m_nBrightness = int(c.GetValue() * 100);
  ShowColor(c);
  UpdateData(FALSE);
  // Writing the text can move the caret, and the next digit has to go at the end.
  if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kHex))) t->SetInsertionPointEnd();
  m_bUpdating = false;
}

// Alpha does not touch the colour, so the swatch and the strip get just the new byte. The second
// exchange reads back what the swatch wrote in the field.
void ModalColourPickerDialog::TakeTypedAlpha() {
  UpdateData(TRUE);
  m_nAlphaPercent = std::clamp(m_nAlphaPercent, 0, 100);
  const int alpha = PercentToAlpha(m_nAlphaPercent);
  m_resultColor.SetAlpha(BYTE(alpha));
  m_pSwatch->SetAlpha(alpha);
  m_pRecent->SetAlpha(alpha);
  UpdateData(TRUE);
}

// Reads the number from the entry's text: "25%" gives 25 and alpha 63. The load then writes the
// bare number, since a % label stands beside the field. An index of -1, no selection, is ignored.
void ModalColourPickerDialog::TakeAlphaChoice(int index, bool clamp) {
  if (index < 0 || index >= int(m_pAlpha->GetCount())) return;
  m_nAlphaPercent = LeadingInt(FromWx(m_pAlpha->GetString(unsigned(index))), m_nAlphaPercent);
  if (clamp) m_nAlphaPercent = std::clamp(m_nAlphaPercent, 0, 100);
  const int alpha = PercentToAlpha(m_nAlphaPercent);
  m_resultColor.SetAlpha(BYTE(alpha));
  m_pSwatch->SetAlpha(alpha);
  m_pRecent->SetAlpha(alpha);
  UpdateData(FALSE);
}

// The swatch already has the colour from the preview, so it is not set here; the exchange at the
// end collects the numbers it wrote into the fields. Alpha stays as it is, since palette colours
// carry none.
void ModalColourPickerDialog::TakePaletteClick() {
  const int alpha = CurrentAlpha();
  CColor c(m_pPalette->GetCurrentColor(), BYTE(alpha));
  m_pSlider->SetColor(c, false);
  m_pField->SetColor(c, false);
  m_pRecent->SetColorAlpha(c.GetCOLORREF(), alpha, true);
  m_pList->SelectColor(c.GetCOLORREF());
  m_pPalette->SetColor(c.GetCOLORREF(), false);
  UpdateData(TRUE);
}

// A recent colour brings its own alpha. The first exchange collects the numbers that hovering
// wrote into the fields; without it the load that follows would overwrite them with the old
// members. The sliders, unlinked by hovering, are linked again before they get the colour.
void ModalColourPickerDialog::TakeRecentClick() {
  UpdateData(TRUE);
  m_nAlphaPercent = AlphaToPercent(m_pRecent->GetCurrentAlpha());
  UpdateData(FALSE);
  RelinkSliders();
  const int alpha = m_bAlphaEnabled ? m_pRecent->GetCurrentAlpha() : 255;
  CColor c(m_pRecent->GetCurrentColor(), BYTE(std::clamp(alpha, 0, 255)));
  m_pSlider->SetColor(c, true);
  m_pField->SetColor(c, true);
  m_pList->SelectColor(c.GetCOLORREF());
  m_pPalette->SetColor(c.GetCOLORREF(), false);
  m_pRecent->SetColorAlpha(c.GetCOLORREF(), alpha, false);
  UpdateData(TRUE);
}

void ModalColourPickerDialog::TakeLibraryChoice() {
  const LibraryPickerItem* item = m_pLibrary ? m_pLibrary->GetCurrentItem() : nullptr;
  if (m_bUpdating || !item || !item->hasColor) return;
  m_bUpdating = true;
  // The swatch writes the colour and its alpha into the linked fields.
  const int alpha = m_bAlphaEnabled ? item->alpha : 255;
  m_pSwatch->SetColorAndAlpha(item->color, alpha);
  m_pPalette->SetColor(item->color, false);
  m_pRecent->SetColorAlpha(item->color, alpha, true);
  const CColor opaque(item->color, 255);
  m_pSlider->SetColor(opaque, false);
  m_pField->SetColor(opaque, false);
  UpdateData(TRUE);
  // The library colour brings its own alpha.
  if (m_bAlphaEnabled) {
    m_nAlphaPercent = AlphaToPercent(alpha);
    // SetValue sends a text event, which the flag, still set, keeps from TakeTypedAlpha.
    if (m_pAlpha) m_pAlpha->SetValue(wxString::Format("%d", m_nAlphaPercent));
  }
  m_bUpdating = false;
}

// Named colours have no alpha, so the dialog's is kept. Setting the swatch fills the number
// fields, and the exchange afterwards reads them into the members Apply uses.
void ModalColourPickerDialog::TakeListSelection(int item) {
  if (m_bUpdating || item < 0) return;
  m_bUpdating = true;
  const COLORREF colour = m_pList->GetItemColor(size_t(item));
  m_pSwatch->SetColorAndAlpha(colour, CurrentAlpha());
  m_pPalette->SetColor(colour, false);
  m_pRecent->SetColorAlpha(colour, CurrentAlpha(), true);
  const CColor opaque(colour, 255);
  m_pSlider->SetColor(opaque, false);
  m_pField->SetColor(opaque, false);
  UpdateData(TRUE);
  m_bUpdating = false;
}

// The event's id tells which of the two controls moved, and the colour is taken from that one,
// with the dialog's alpha. Other ids are ignored.
void ModalColourPickerDialog::TakeSliderMove(int id) {
  if (id != kSlider && id != kField) return;
  RelinkSliders();
  CColor c = id == kSlider ? m_pSlider->GetColor() : m_pField->GetColor();
  c.SetAlpha(BYTE(CurrentAlpha()));
  ShowColor(c);
  UpdateData(TRUE);
}

// While the tool is on, the sliders are unlinked so they do not follow each pixel under the mouse.
// Switching off links them before ShowColor, which lets them move to the colour the last pixel
// left in m_resultColor.
void ModalColourPickerDialog::SetEyedropper(bool on) {
  if (on == m_bEyedropper) return;
  m_bEyedropper = on;
  if (on) {
    if (!HasCapture()) CaptureMouse();
    SetCursor(wxCursor(wxCURSOR_CROSS));
    m_pEyedropper->SetCheck(1);
    m_pEyedropper->SetPressed(true);
    m_pSwatch->LinkSliders(nullptr, nullptr);
  } else {
    if (HasCapture()) ReleaseMouse();
    SetCursor(wxNullCursor);
    m_pEyedropper->OnMouseLeave();
    m_pEyedropper->SetCheck(0);
    m_pEyedropper->SetPressed(false);
    if (m_pEyedropper->HasFocus()) SetFocus();
    RelinkSliders();
    ShowColor(m_resultColor);
  }
}

// Runs on each mouse move. The swatch fills the fields and the exchange collects them; the number
// of the current hue, saturation or brightness mode is then worked out afresh from the pixel.
// m_resultColor keeps the pixel for SetEyedropper(false).
void ModalColourPickerDialog::TakeEyedropperColor(COLORREF pixel) {
  m_pSwatch->SetColorAndAlpha(pixel, m_pSwatch->GetColor().GetAlpha());
  UpdateData(TRUE);
  const CColor c(pixel, 255);
  if (m_nMode == 3) m_nHue = int(c.GetHue());
  if (m_nMode == 4) m_nSaturation = int(c.GetSaturation() * 100);
  if (m_nMode == 5) m_nBrightness = int(c.GetValue() * 100);
  m_resultColor.SetCOLORREF(pixel);
  UpdateData(FALSE);
}
