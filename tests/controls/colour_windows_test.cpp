// The colour controls and the colour picker as real windows under Xvfb:
// swatches with linked fields, the palette's preview and revert, the recent
// strip, and the picker's views, typed values and results. Screenshots go
// to the artifacts folder.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "controls/color_button.h"
#include "controls/color_picker.h"
#include "controls/gradient_slider.h"
#include "controls/named_colors.h"
#include "platform/profile.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "ui_env.h"

namespace fw_test {
namespace {

using namespace colour_picker_ids;

// The resets keep recent colours from one test out of the next, as OK in the picker adds to that
// shared list.
class ColourWindows : public PanelWindowTest {
 protected:
  ColourWindows() : PanelWindowTest("colours", 500, 400) {}
  void SetUp() override {
    PanelWindowTest::SetUp();
    ResetRecentColors();
  }
  void TearDown() override {
    ResetRecentColors();
    PanelWindowTest::TearDown();
  }
};

// wxTextEntry is a base of text and combo boxes beside wxWindow, not below it, so only a
// dynamic_cast gets from one to the other. The window must exist and be one of these types.
wxString Text(wxWindow* w) { return dynamic_cast<wxTextEntry*>(w)->GetValue(); }

TEST_F(ColourWindows, SwatchKeepsLinkedFieldsInStep) {
  auto* swatch = new XColorButton(m_panel, 10, wxString(), wxPoint(10, 10), wxSize(60, 30));
  wxTextCtrl* f[8];
  for (int i = 0; i < 8; ++i) f[i] = new wxTextCtrl(m_panel, 20 + i, "", wxPoint(10 + 50 * i, 60), wxSize(45, -1));
  // A field with the focus keeps its text; keep it away from them.
  auto* away = new wxTextCtrl(m_panel, 30, "", wxPoint(10, 120));
  away->SetFocus();
  Pump();
  // The fields are linked by position: red, green, blue, hex and alpha here, then hue, saturation
  // and brightness.
  swatch->LinkRGBFields(f[0], f[1], f[2], f[3], f[4]);
  swatch->LinkHSBFields(f[5], f[6], f[7]);
  // Alpha 128 shows as 50 percent. The hue is 60 x 128 / 255, about 30.1, and shows as 30.
  swatch->SetColor(CColor(255, 128, 0, 128));
  EXPECT_EQ(Text(f[0]), "255");
  EXPECT_EQ(Text(f[1]), "128");
  EXPECT_EQ(Text(f[2]), "0");
  EXPECT_EQ(Text(f[3]), "FF8000");
  EXPECT_EQ(Text(f[4]), "50");
  EXPECT_EQ(Text(f[5]), "30");
  EXPECT_EQ(Text(f[6]), "100");
  EXPECT_EQ(Text(f[7]), "100");
  swatch->SetAlpha(255);
  EXPECT_EQ(Text(f[4]), "100");
  // Same red, green, blue and alpha: nothing changes, even though the
  // stored hue would differ.
  f[0]->ChangeValue("typed");
  swatch->SetColorAndAlpha(RGB(255, 128, 0), 255);
  EXPECT_EQ(Text(f[0]), "typed");
  swatch->SetInitialColor(CColor(0, 0, 255));
  EXPECT_TRUE(swatch->IsSplit());
  Pump();
  Screenshot(m_frame, "swatch");
}

TEST_F(ColourWindows, WebSafeForcingSnapsUnlessBasicColours) {
  SetForceWebSafe(true);
  auto* plain = new XColorButton(m_panel, 10);
  auto* basic = new XColorButton(m_panel, 11);
  // Basic colours are exempt because they need not be web-safe: the first one has a red of 4F hex,
  // which is no multiple of 51.
  basic->m_bBasicColors = true;
  plain->SetColorAndAlpha(RGB(0x12, 0x34, 0x56), 255);
  basic->SetColorAndAlpha(RGB(0x12, 0x34, 0x56), 255);
  EXPECT_EQ(plain->GetCOLORREF(), RGB(0, 51, 102));
  EXPECT_EQ(basic->GetCOLORREF(), RGB(0x12, 0x34, 0x56));
}

TEST_F(ColourWindows, PaletteHoverPreviewsAndLeavingRestores) {
  auto* swatch = new XColorButton(m_panel, 10, wxString(), wxPoint(10, 10), wxSize(60, 30));
  auto* palette = new CColorPaletteButton(m_panel, 11, wxPoint(10, 50), wxSize(230, 150));
  // Shrinks the palette from 230 x 150 to 230 x 146, which makes the cells square.
  palette->SetSize(palette->SnapSize(true));
  palette->m_bBasic = false;
  palette->SetLinkedSwatch(swatch);
  // Black is the colour that leaving the palette has to bring back.
  palette->SetColor(RGB(0, 0, 0), true);
  std::vector<int> overs;
  int clicks = 0;
  m_panel->Bind(wxEVT_PALETTE_MOUSEOVER, [&](wxCommandEvent& e) { overs.push_back(e.GetInt()); });
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 11; });
  const CRect draw(0, 1, palette->GetSize().x - 1, palette->GetSize().y - 1);
  // In the first row green and blue are 0 for the first six columns, and the column gives the red
  // level: 5 x 51 = 255.
  const CRect cell = PaletteCellRect(draw, 5, 0);  // red 255, green 0, blue 0
  const wxPoint inCell(cell.left + 2, cell.top + 2);
  palette->HandleMouseMove(inCell);
  EXPECT_EQ(swatch->GetCOLORREF(), RGB(255, 0, 0)) << "the hovered cell previews";
  ASSERT_FALSE(overs.empty());
  EXPECT_EQ(overs.back(), 1);
  Pump();
  Screenshot(m_frame, "hover");
  // Passing false reports that the pointer is no longer over the palette. The preview is undone
  // and a last mouse-over event with 0 is sent.
  palette->HandleTick(false);
  EXPECT_EQ(swatch->GetCOLORREF(), RGB(0, 0, 0)) << "leaving without a click restores";
  EXPECT_EQ(overs.back(), 0);
  // A click keeps the previewed colour.
  palette->HandleMouseMove(inCell);
  palette->HandleLeftDown(inCell);
  palette->HandleLeftUp(inCell);
  // The click event may arrive only through the event loop, so the test waits for it and gives up
  // after two seconds.
  PumpUntil([&] { return clicks > 0; }, 2);
  EXPECT_EQ(clicks, 1);
  // The same tick as before, but after a click there is nothing to undo: the previewed colour has
  // become the chosen one.
  palette->HandleTick(false);
  EXPECT_EQ(swatch->GetCOLORREF(), RGB(255, 0, 0));
  // A release whose press was elsewhere is swallowed once.
  palette->m_bIgnoreNextRelease = true;
  palette->HandleLeftUp(inCell);
  // Gives a wrongly sent click event the time to arrive, as the count would otherwise look right
  // too early.
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(palette->m_bIgnoreNextRelease);
}

TEST_F(ColourWindows, RecentStripShowsRecentOrBasicColours) {
  AddRecentColor(RGB(1, 2, 3), 40);
  auto* strip = new MRUColorPaletteButton(m_panel, 12, wxPoint(10, 10), wxSize(200, 60));
  strip->m_bBasic = false;
  // Cells 12 pixels wide and high put the point (3, 4), used below, inside the first cell.
  strip->m_nCellSize = strip->m_nRowStep = 12;
  EXPECT_EQ(strip->GetCount(), GetRecentColorCount());
  EXPECT_EQ(strip->CellColor(0), RGB(1, 2, 3));
  EXPECT_EQ(strip->CellAlpha(0), 40);
  auto* swatch = new XColorButton(m_panel, 10, wxString(), wxPoint(250, 10), wxSize(60, 30));
  strip->SetLinkedSwatch(swatch);
  strip->HandleMouseMove(wxPoint(3, 4));
  EXPECT_EQ(swatch->GetCOLORREF(), RGB(1, 2, 3));
  EXPECT_EQ(swatch->GetColor().GetAlpha(), 40) << "the strip previews colour and alpha";
  // The flag is consulted at each call, so count and colours switch over at once without
  // rebuilding the strip.
  strip->m_bBasic = true;
  EXPECT_EQ(strip->GetCount(), kBasicColorCount);
  EXPECT_EQ(strip->CellColor(0), GetBasicColor(0));
  Pump();
  Screenshot(m_frame, "strip");
}

// Runs the picker with `during` acting on the open dialog, which then
// presses `button`.
int RunPicker(ModalColourPickerDialog& dlg, const std::function<void(ModalColourPickerDialog&)>& during,
              int button = kIdOk) {
  // The hook takes the place of the modal loop. OnOK or OnCancel sets the result that DoModal
  // returns, not the hook's 0. The dialog belongs to the caller, so its resulting colour can still
  // be read afterwards.
  SetModalHookForTesting([&](wxDialog&) {
    during(dlg);
    if (button == kIdOk)
      dlg.OnOK();
    else
      dlg.OnCancel();
    return 0;
  });
  const int r = dlg.DoModal();
  // The hook holds references to this call's arguments and must not outlive it.
  SetModalHookForTesting(nullptr);
  return r;
}

template <class T>
T* Find(wxWindow* dlg, int id) {
  // Gives null when the id is missing or the window has another type.
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

TEST_F(ColourWindows, PickerShowsAlphaPercentAndStoresTheTruncatedAlpha) {
  // The red axis: OK takes red, green and blue as shown.
  WriteProfileInt(CString(u"MColPicker"), CString(u"Mode"), 0);
  ModalColourPickerDialog dlg(CColor(10, 200, 30, 128), m_frame);
  const int r = RunPicker(dlg, [&](ModalColourPickerDialog& d) {
    EXPECT_EQ(d.GetAlphaPercent(), 50);
    EXPECT_EQ(Find<wxComboBox>(&d, kAlpha)->GetValue(), "50");
    EXPECT_EQ(Text(d.FindWindow(kHex)), "0AC81E");
    d.Show();
    Pump(0.1);
    Screenshot(&d, "all");
  });
  EXPECT_EQ(r, IDOK);
  // The alpha passes through a whole percentage and does not survive it: 128 shows as 50, and 50 x
  // 255 / 100 = 127.5 is truncated to 127.
  EXPECT_EQ(dlg.m_resultColor.GetAlpha(), 127);
  EXPECT_EQ(dlg.m_resultColor.GetCOLORREF(), RGB(10, 200, 30));
  EXPECT_EQ(GetRecentColor(0), RGB(10, 200, 30)) << "OK records the colour as recently used";
  EXPECT_EQ(GetRecentAlpha(0), 127);
  EXPECT_EQ(GetProfileInt(CString(u"MColPicker"), CString(u"Mode"), -1), 0);
  EXPECT_EQ(GetProfileInt(CString(u"MColPicker"), CString(u"View"), -1), 0);
}

TEST_F(ColourWindows, PickerTakesTheResultFromTheFieldsOfItsMode) {
  struct Case {
    int mode;
    COLORREF expected;
  } cases[] = {
      // Brightness mode takes hue 120, saturation 100, brightness 100.
      {5, RGB(0, 255, 0)},
      // Red mode takes red, green and blue as typed.
      {0, RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    ModalColourPickerDialog dlg(CColor(0, 0, 0), m_frame);
    RunPicker(dlg, [&](ModalColourPickerDialog& d) {
      // The fields are filled after the mode is set and contradict each other on purpose: 1, 2, 3
      // against a full green. No typed value is taken by a call, so OnOK itself has to read the
      // fields that the mode selects.
      d.SetMode(c.mode);
      dynamic_cast<wxTextEntry*>(d.FindWindow(kRed))->ChangeValue("1");
      dynamic_cast<wxTextEntry*>(d.FindWindow(kGreen))->ChangeValue("2");
      dynamic_cast<wxTextEntry*>(d.FindWindow(kBlue))->ChangeValue("3");
      dynamic_cast<wxTextEntry*>(d.FindWindow(kHue))->ChangeValue("120");
      dynamic_cast<wxTextEntry*>(d.FindWindow(kSaturation))->ChangeValue("100");
      dynamic_cast<wxTextEntry*>(d.FindWindow(kBrightness))->ChangeValue("100");
    });
    EXPECT_EQ(dlg.m_resultColor.GetCOLORREF(), c.expected) << "mode " << c.mode;
  }
}

TEST_F(ColourWindows, PickerTypedValuesUpdateTheOtherFields) {
  ModalColourPickerDialog dlg(CColor(0, 0, 0), m_frame);
  RunPicker(dlg, [&](ModalColourPickerDialog& d) {
    auto set = [&](int id, const char* text) { dynamic_cast<wxTextEntry*>(d.FindWindow(id))->ChangeValue(text); };
    set(kHex, " ff8000 ");
    d.TakeTypedHex();
    EXPECT_EQ(Text(d.FindWindow(kRed)), "255");
    EXPECT_EQ(Text(d.FindWindow(kGreen)), "128");
    EXPECT_EQ(Text(d.FindWindow(kBlue)), "0");
    EXPECT_EQ(Find<XColorButton>(&d, kSwatch)->GetCOLORREF(), RGB(255, 128, 0));
    // Hue 360 is the same colour as hue 0.
    set(kSaturation, "100");
    set(kBrightness, "100");
    set(kHue, "360");
    d.TakeTypedHSB();
    const COLORREF at360 = Find<XColorButton>(&d, kSwatch)->GetCOLORREF();
    set(kHue, "0");
    d.TakeTypedHSB();
    EXPECT_EQ(Find<XColorButton>(&d, kSwatch)->GetCOLORREF(), at360);
    EXPECT_EQ(at360, RGB(255, 0, 0));
    // Out-of-range and unreadable numbers do no harm.
    set(kRed, "999");
    set(kGreen, "-5");
    set(kBlue, "abc");
    // 999 is clamped to 255 and -5 to 0. For the unreadable blue no value is laid down, so only
    // the first four hex digits are compared further on.
    d.TakeTypedRGB();
    EXPECT_EQ(Text(d.FindWindow(kRed)), "255");
    EXPECT_EQ(Text(d.FindWindow(kGreen)), "0");
    EXPECT_EQ(Text(d.FindWindow(kHex)).Left(4), "FF00");
  });
}

TEST_F(ColourWindows, PickerViewsAndTheNamedList) {
  // View 3 is the library. It is not available in this dialog, so the picker falls back to view 0.
  WriteProfileInt(CString(u"MColPicker"), CString(u"View"), 3);
  ModalColourPickerDialog dlg(CColor(0, 255, 255), m_frame);
  RunPicker(
      dlg,
      [&](ModalColourPickerDialog& d) {
        EXPECT_EQ(d.GetView(), 0) << "the library view is not offered here";
        EXPECT_FALSE(d.FindWindow(kAddDelete)->IsShown());
        EXPECT_FALSE(d.FindWindow(kViewLibrary)->IsShown());
        d.Show();
        d.SetView(1);
        EXPECT_TRUE(d.FindWindow(kPalette)->IsShown());
        EXPECT_FALSE(d.FindWindow(kField)->IsShown());
        Pump(0.1);
        Screenshot(&d, "websafe");
        d.SetView(2);
        auto* list = Find<ColourListCtrl>(&d, kList);
        ASSERT_TRUE(list && list->IsShown());
        // The swatch is 00FFFF, which has two names, so the list must select both. List items are
        // sorted positions, hence the search by name.
        int aqua = -1, cyan = -1;
        for (int i = 0; i < kNamedColorCount; ++i) {
          if (GetNamedColorNameSorted(i) == u"Aqua") aqua = i;
          if (GetNamedColorNameSorted(i) == u"Cyan") cyan = i;
        }
        EXPECT_TRUE(list->IsSelected(size_t(aqua)));
        EXPECT_TRUE(list->IsSelected(size_t(cyan)));
        EXPECT_TRUE(list->IsVisible(size_t(cyan))) << "the later of the two is shown";
        Pump(0.1);
        Screenshot(&d, "standard");
        // Choosing an item colours the swatch.
        const int navy = FindNamedColorByColor(RGB(0, 0, 0x80));
        ASSERT_GE(navy, 0);
        int sortedNavy = -1;
        for (int i = 0; i < kNamedColorCount; ++i)
          if (GetNamedColorNameSorted(i) == u"Navy") sortedNavy = i;
        d.TakeListSelection(sortedNavy);
        EXPECT_EQ(Find<XColorButton>(&d, kSwatch)->GetCOLORREF(), RGB(0, 0, 0x80));
      },
      kIdCancel);
  // The view changed to 2 while the dialog was open, and closing it with Cancel stores that in
  // place of the 3.
  EXPECT_EQ(GetProfileInt(CString(u"MColPicker"), CString(u"View"), -1), 2) << "Cancel keeps the view too";
}

TEST_F(ColourWindows, HostileStoredViewAndModeAreClamped) {
  WriteProfileInt(CString(u"MColPicker"), CString(u"View"), 99);
  WriteProfileInt(CString(u"MColPicker"), CString(u"Mode"), -7);
  ModalColourPickerDialog dlg(CColor(0, 0, 0), m_frame);
  RunPicker(dlg, [&](ModalColourPickerDialog& d) {
    EXPECT_GE(d.GetView(), 0);
    EXPECT_LE(d.GetView(), 2);
    EXPECT_EQ(d.GetMode(), 0);
  });
}

TEST_F(ColourWindows, DropdownButtonTakesThePickersColour) {
  // With the red axis, OK takes red, green and blue as they stand, so 336699 comes back exactly,
  // without a detour through rounded hue values.
  WriteProfileInt(CString(u"MColPicker"), CString(u"Mode"), 0);
  auto* button = new CColorButtonWithDropdown(m_panel, 30, true, false, wxPoint(10, 10), wxSize(60, 24));
  int clicks = 0;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 30; });
  SetModalHookForTesting([&](wxDialog& d) {
    auto* picker = dynamic_cast<ModalColourPickerDialog*>(&d);
    EXPECT_NE(picker, nullptr);
    if (!picker) return int(IDCANCEL);
    dynamic_cast<wxTextEntry*>(picker->FindWindow(kHex))->ChangeValue("336699");
    picker->TakeTypedHex();
    picker->OnOK();
    return 0;
  });
  // Runs the whole modal picker through the hook before it returns; by then the button has taken
  // the colour and sent one click event.
  button->OnMoreColors();
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(button->IsPickedInPicker());
  EXPECT_EQ(button->GetCOLORREF(), RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fw_test
