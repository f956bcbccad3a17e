// The colour button of the property panels and its popup, as real windows
// under Xvfb.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "controls/color_menu.h"
#include "controls/named_colors.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"
#include "ui_env.h"

namespace fw_test {
namespace {

namespace cmi = colour_menu_ids;

// The recent colours are cached outside the popup, so they are reset on both sides of a test: a
// colour chosen in one would otherwise still be in the list of the next.
class ColourMenu : public PanelWindowTest {
 protected:
  ColourMenu() : PanelWindowTest("menu", 300, 200, 40, 40) {}
  void SetUp() override {
    PanelWindowTest::SetUp();
    ResetRecentColors();
  }
  void TearDown() override {
    ResetRecentColors();
    PanelWindowTest::TearDown();
  }
  // Runs a popup for `colour`; `during` acts on it; the result it ended with.
  int Run(CColorMenuDlg& dlg, const CColor& colour, const std::function<void(CColorMenuDlg&)>& during) {
    // The hook runs in place of the modal loop, so `during` must itself end the popup by a choice
    // or a Close. The hook's own 0 is not the result: callers get IDOK or IDCANCEL according to
    // how the popup ended.
    dlg.SetColor(colour);
    SetModalHookForTesting([&](wxDialog&) {
      dlg.Show();
      Pump(0.05);
      during(dlg);
      return 0;
    });
    const int r = dlg.DoModal();
    // The hook refers to locals of this call and must be gone before they are.
    SetModalHookForTesting(nullptr);
    return r;
  }
};

// 50 x 255 / 100 is 127.5 and gives 128, and -127.5 gives -128. A zero divisor gives -1 instead of
// a division fault.
TEST_F(ColourMenu, MulDivRoundsHalfAwayFromZero) {
  const std::tuple<int, int, int, int> cases[] = {
      {50, 255, 100, 128}, {128, 100, 255, 50}, {0, 255, 100, 0}, {100, 255, 100, 255}, {-50, 255, 100, -128}, {1, 1, 0, -1}};
  for (auto [a, b, c, r] : cases) EXPECT_EQ(MulDivRound(a, b, c), r) << a << " " << b << " " << c;
}

TEST_F(ColourMenu, TypedHexValues) {
  // Digits are read as red, green, blue from the right-aligned number: "ff00" is 00FF00, pure
  // green. Blanks around the text are dropped, digits after the sixth are ignored, and text
  // without a leading hex digit gives black.
  const std::pair<const char*, COLORREF> cases[] = {{"ff00", RGB(0, 0xFF, 0)}, {" 12345678 ", RGB(0x12, 0x34, 0x56)},
                                                    {"xyz", RGB(0, 0, 0)}};
  for (auto [text, expected] : cases) {
    CColorMenuDlg dlg(m_panel, true, false);
    Run(dlg, CColor(1, 2, 3), [&](CColorMenuDlg& d) {
      dynamic_cast<wxTextEntry*>(d.FindWindow(cmi::kHex))->ChangeValue(text);
      // ChangeValue sends no text event, so the typed value is taken by an explicit call.
      d.TakeTypedHex();
      EXPECT_EQ(d.GetValue(), expected) << text;
      EXPECT_EQ(dynamic_cast<XColorButton*>(d.FindWindow(cmi::kSwatch))->GetCOLORREF(), expected);
      d.Close(IDCANCEL);
    });
  }
}

TEST_F(ColourMenu, PaletteClicksChooseAndShiftKeepsItOpen) {
  CColorMenuDlg dlg(m_panel, true, false);
  const int r = Run(dlg, CColor(0, 0, 0), [&](CColorMenuDlg& d) {
    Screenshot(&d, "popup");
    auto* swatch = dynamic_cast<XColorButton*>(d.FindWindow(cmi::kSwatch));
    // Setting the swatch stands in for hovering over a palette cell; the click then takes whatever
    // colour the swatch shows.
    swatch->SetColorAndAlpha(RGB(51, 102, 153), 255);
    d.TakePaletteClick(true);
    EXPECT_TRUE(d.IsShown()) << "Shift keeps the popup open";
    EXPECT_EQ(d.GetValue(), RGB(51, 102, 153));
    d.TakePaletteClick(false);
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.GetColor().GetCOLORREF(), RGB(51, 102, 153));
  EXPECT_EQ(GetRecentColor(0), RGB(51, 102, 153)) << "a chosen colour is recently used";
}

TEST_F(ColourMenu, AClickBelowTheRecentCellsCancels) {
  CColorMenuDlg dlg(m_panel, true, false);
  const int r = Run(dlg, CColor(0, 0, 0), [&](CColorMenuDlg& d) {
    auto* strip = dynamic_cast<MRUColorPaletteButton*>(d.FindWindow(cmi::kRecent));
    // The press and the release both land two pixels inside the bottom right corner, past the last
    // cell, so the click chooses no colour and the popup closes as cancelled.
    strip->HandleLeftDown(wxPoint(strip->GetClientSize().x - 2, strip->GetClientSize().y - 2));
    strip->HandleLeftUp(wxPoint(strip->GetClientSize().x - 2, strip->GetClientSize().y - 2));
    EXPECT_TRUE(strip->m_bReleasedOutside);
    d.TakeRecentClick(false);
  });
  EXPECT_EQ(r, IDCANCEL);
}

TEST_F(ColourMenu, AlphaFromTheOpenListAcceptsAndWithoutAlphaAllIsOpaque) {
  CColorMenuDlg dlg(m_panel, true, false);
  const int r = Run(dlg, CColor(10, 20, 30), [&](CColorMenuDlg& d) {
    // A choice counts as final only because the list is marked as dropped down. 50 percent becomes
    // 128 here, rounded; the full colour picker truncates the same percentage to 127.
    d.SetAlphaListDropped(true);
    d.TakeAlphaChoice(2);  // "50"
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.GetColor().GetAlpha(), 128);
  CColorMenuDlg opaque(m_panel, false, false);
  Run(opaque, CColor(10, 20, 30, 40), [&](CColorMenuDlg& d) {
    EXPECT_FALSE(d.FindWindow(cmi::kAlpha)->IsShown());
    EXPECT_FALSE(d.FindWindow(cmi::kAlphaLabel)->IsShown());
    d.TakeSwatchClick();
  });
  EXPECT_EQ(opaque.GetColor().GetAlpha(), 255);
}

// Opened from a button in the screen's bottom right corner, the popup opens
// above it and stays whole on the screen; its alpha field shows the whole
// percentage.
TEST_F(ColourMenu, ThePopupStaysOnTheScreenAndShowsTheWholeAlpha) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  // GetRight and GetBottom name the last pixel inside the rectangle, hence the + 1 to put the
  // frame flush with the corner.
  m_frame->Move(work.GetRight() + 1 - m_frame->GetSize().x, work.GetBottom() + 1 - m_frame->GetSize().y);
  const wxSize panel = m_panel->GetClientSize();
  auto* button = new CColorMenuButton(m_panel, 50, true, false, wxPoint(panel.x - 44, panel.y - 26));
  // The window system moves the frame asynchronously, so the popup may only be opened once the
  // button has really arrived.
  ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen() && work.Contains(button->GetScreenRect()); }, 5));
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* popup = dynamic_cast<CColorMenuDlg*>(&d);
    EXPECT_NE(popup, nullptr);
    // ASSERT cannot be used here, as it returns without a value from a lambda that must return
    // int. The cast keeps both return types the same for the deduction.
    if (!popup) return int(IDCANCEL);
    popup->Show();
    shown = PumpUntil([&] { return popup->IsShownOnScreen(); }, 5);
    Pump(0.2);
    const wxRect r = popup->GetScreenRect();
    EXPECT_TRUE(work.Contains(r)) << "the popup at " << r.x << "," << r.y << " " << r.width << " x " << r.height
                                  << " leaves the screen " << work.width << " x " << work.height;
    auto* alpha = dynamic_cast<wxComboBox*>(popup->FindWindow(cmi::kAlpha));
    EXPECT_NE(alpha, nullptr);
    if (alpha) {
      EXPECT_EQ(alpha->GetValue(), "100");
      const int text = alpha->GetTextExtent("100").x;
      EXPECT_GE(alpha->GetSize().x, alpha->GetSizeFromTextSize(text).x) << "the field cuts its number";
    }
    Screenshot(popup, "corner");
    popup->TakeSwatchClick();
    return 0;
  });
  button->OnDrop();
  SetModalHookForTesting(nullptr);
  // Catches a hook that never ran, in which case the checks inside it would have been skipped
  // unnoticed.
  EXPECT_TRUE(shown);
}

TEST_F(ColourMenu, ButtonTakesTheChosenColour) {
  auto* button = new CColorMenuButton(m_panel, 50, true, false, wxPoint(10, 10));
  int clicks = 0;
  // Button events travel up to the parent panel, where only those with the button's own id are
  // counted.
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 50; });
  SetModalHookForTesting([&](wxDialog& d) {
    auto* popup = dynamic_cast<CColorMenuDlg*>(&d);
    EXPECT_NE(popup, nullptr);
    if (!popup) return int(IDCANCEL);
    dynamic_cast<wxTextEntry*>(popup->FindWindow(cmi::kHex))->ChangeValue("FF0000");
    popup->TakeTypedHex();
    popup->TakeSwatchClick();
    return 0;
  });
  button->OnDrop();
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(button->GetCOLORREF(), RGB(255, 0, 0));
  EXPECT_TRUE(button->IsPickedInPicker());
  EXPECT_EQ(clicks, 1);
  button->Enable(false);
  Pump();
  Screenshot(m_frame, "button");
}

}  // namespace
}  // namespace fw_test
