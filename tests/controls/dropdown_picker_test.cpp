// Drop-down pickers as real windows under Xvfb: what each popup offers,
// choosing a value, cancelling by a click outside, and the buttons' faces.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "controls/dropdown_picker.h"
#include "controls/picker_icons.h"
#include "shell/framework/ddx.h"
#include "shell/framework/wx_services.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class DropdownPickers : public PanelWindowTest {
 protected:
  DropdownPickers() : PanelWindowTest("pickers", 300, 200, 40, 40) {}
};

// Opens the button's popup and lets `during` act on it.
void OpenWith(CXFlat& button, const std::function<void(DropdownButtonDlg&)>& during) {
  SetModalHookForTesting([&](wxDialog& d) {
    auto* popup = dynamic_cast<DropdownButtonDlg*>(&d);
    EXPECT_NE(popup, nullptr);
    if (popup) during(*popup);
    return int(IDCANCEL);
  });
  button.OnDrop();
  SetModalHookForTesting(nullptr);
}

TEST_F(DropdownPickers, ChoosingAnItemGivesTheButtonItsValue) {
  struct Case {
    int itemId;
    int expected;
  } cases[] = {{1205, 1}, {1204, 0}};
  auto* button = new CBitmapTypeButton(m_panel, 40, wxPoint(10, 10));
  for (const Case& c : cases) {
    OpenWith(*button, [&](DropdownButtonDlg& popup) {
      ASSERT_EQ(popup.Items().size(), 2u);
      EXPECT_NE(popup.FindWindow(c.itemId), nullptr);
      popup.OnItemCommand(c.itemId);
    });
    EXPECT_EQ(button->GetValue(), c.expected);
  }
}

// The gradient kind and spread buttons: the popup opens on the button's
// value (a value it does not offer opens on the first item), and the item
// chosen becomes the button's value.
TEST_F(DropdownPickers, GradientKindAndSpreadPopups) {
  struct Case {
    bool spread;
    int value;          // the button's value before the popup
    int focusedItem;    // the item the popup opens on
    int chosenItem;
    int expected;
  } cases[] = {
      {false, 0, 1889, 1890, 1}, {false, 1, 1890, 1889, 0}, {false, 7, 1889, 1890, 1},
      {true, 2, 3252, 3246, 1},  {true, 0, 3251, 3252, 2},  {true, -3, 3251, 3246, 1},
  };
  auto* kind = new CGradientTypeButton(m_panel, 44, wxPoint(10, 10));
  auto* spread = new CSpreadModeButton(m_panel, 45, wxPoint(50, 10));
  for (const Case& c : cases) {
    CDropdownButton* button = c.spread ? static_cast<CDropdownButton*>(spread) : kind;
    button->SetValue(c.value);
    OpenWith(*button, [&](DropdownButtonDlg& popup) {
      ASSERT_EQ(popup.Items().size(), c.spread ? 3u : 2u);
      popup.Show();
      Pump(0.05);
      if (wxWindow* w = popup.FindWindow(c.focusedItem)) {
        auto* b = dynamic_cast<CXFlatButton*>(w);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetCheck(), 1) << "value " << c.value << " opens on item " << c.focusedItem;
      } else {
        ADD_FAILURE() << "no item " << c.focusedItem;
      }
      popup.OnItemCommand(c.chosenItem);
    });
    EXPECT_EQ(button->GetValue(), c.expected);
  }
  // A popup closed without a choice leaves the value.
  spread->SetValue(2);
  OpenWith(*spread, [](DropdownButtonDlg&) {});
  EXPECT_EQ(spread->GetValue(), 2);
  Pump();
  Screenshot(m_frame, "gradient_pickers");
}

TEST_F(DropdownPickers, JustifyOffersThreeOrSixItemsAndFocusesTheCurrentOne) {
  auto* button = new CJustifyButton(m_panel, 41, wxPoint(10, 10));
  button->m_bFullJustify = false;
  OpenWith(*button, [&](DropdownButtonDlg& popup) {
    EXPECT_EQ(popup.Items().size(), 3u);
    EXPECT_EQ(popup.FindWindow(2056), nullptr) << "no full justification offered";
    popup.OnItemCommand(2060);
  });
  EXPECT_EQ(button->GetValue(), 2);
  button->m_bFullJustify = true;
  button->m_bVertical = true;
  OpenWith(*button, [&](DropdownButtonDlg& popup) {
    EXPECT_EQ(popup.Items().size(), 6u);
    popup.Show();
    Pump(0.1);
    Screenshot(&popup, "justify");
    // The popup sits right below its button.
    EXPECT_NEAR(popup.GetScreenRect().GetTop(), button->GetScreenRect().GetBottom() + 1, 2);
    popup.OnItemCommand(2058);
  });
  EXPECT_EQ(button->GetValue(), 5);
}

TEST_F(DropdownPickers, AClickOutsideOrEscapeCancels) {
  auto* button = new CJustifyButton(m_panel, 42, wxPoint(10, 10));
  // Each case acts on the shown popup; the hook answers 0, so the result
  // is what the popup ended itself with.
  const std::function<void(DropdownButtonDlg&)> cases[] = {
      // A press outside.
      [](DropdownButtonDlg& popup) {
        const wxRect r = popup.GetScreenRect();
        popup.HandleLeftDown(wxPoint(r.GetRight() + 600, r.GetBottom() + 600));
      },
      // A press inside, dragged out and released outside.
      [](DropdownButtonDlg& popup) {
        const wxRect r = popup.GetScreenRect();
        popup.HandleTick(r.GetTopLeft() + wxPoint(2, 2), true);
        popup.HandleLeftUp(wxPoint(r.GetRight() + 40, r.GetTop()));
      },
      // Escape, though the popup has no Cancel button.
      [](DropdownButtonDlg& popup) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(&popup);
        popup.GetEventHandler()->ProcessEvent(key);
      },
  };
  for (const auto& act : cases) {
    CJustifyDlg popup(button, false, true);
    popup.m_nValue = 1;
    SetModalHookForTesting([&](wxDialog&) {
      popup.Show();
      Pump(0.05);
      act(popup);
      return 0;
    });
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
    SetModalHookForTesting(nullptr);
    EXPECT_EQ(popup.m_nValue, 1);
  }
  // A release outside without a press inside (the press that opened the
  // popup) does not close it.
  CJustifyDlg popup(button, false, true);
  SetModalHookForTesting([&](wxDialog&) {
    popup.Show();
    Pump(0.05);
    const wxRect r = popup.GetScreenRect();
    popup.HandleLeftUp(wxPoint(r.GetRight() + 40, r.GetTop()));
    popup.OnItemCommand(2055);
    return 0;
  });
  EXPECT_EQ(popup.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(popup.m_nValue, 1);
}

TEST_F(DropdownPickers, LibraryLinkButton) {
  auto* button = new LibFillButton(m_panel, 43, wxPoint(10, 10));
  bool opened = false;
  OpenWith(*button, [&](DropdownButtonDlg&) { opened = true; });
  EXPECT_FALSE(opened) << "no library counterpart: no popup";
  EXPECT_FALSE(button->Has(CXFlat::kDropdownMenu));
  button->SetValue(2);
  EXPECT_TRUE(button->Has(CXFlat::kDropdownMenu));
  OpenWith(*button, [&](DropdownButtonDlg& popup) {
    EXPECT_EQ(popup.m_nValue, 1) << "linked is the second item";
    popup.OnItemCommand(2111);
  });
  EXPECT_EQ(button->GetValue(), 1) << "breaking the link leaves a copy";
  OpenWith(*button, [&](DropdownButtonDlg& popup) { popup.OnItemCommand(2112); });
  EXPECT_EQ(button->GetValue(), 2);
  Pump();
  Screenshot(m_frame, "buttons");
}


TEST_F(DropdownPickers, CheckBoxesTakeTheLookTheirDialogGivesThem) {
  struct Case {
    int icon;
    bool toolbar, glyph, leftText;
  };
  const Case cases[] = {{picker_icon::kAdd, true, false, true}, {-1, false, true, true}, {0, false, false, false}};
  int id = 700;
  for (const Case& c : cases) {
    auto* box = new CCheckboxButton(m_panel, id, "Linked", wxPoint(10, 10 + (id - 700) * 30), wxSize(120, 26));
    CDataExchange dx(m_panel, false);
    DdxCheckboxButton(&dx, id, c.icon);
    if (c.toolbar) { EXPECT_TRUE(box->Has(CXFlat::kToolbarLook)); }
    EXPECT_EQ(box->Has(CXFlat::kCheckGlyph), c.glyph) << c.icon;
    EXPECT_EQ(box->Has(CXFlat::kLeftText), c.leftText) << c.icon;
    ++id;
  }
  Pump(0.1);
  Screenshot(m_frame, "check-box-looks");
}

}  // namespace
}  // namespace fw_test
