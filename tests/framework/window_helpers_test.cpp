// The window helpers the dialogs, pages and panels share: showing and
// enabling without needless repaints, placing one window against another,
// letting windows repaint while input is thrown away, and telling text
// fields from other controls.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "shell/framework/window_helpers.h"
#include "support/sent_input.h"
#include "ui_env.h"

namespace fw_test {
namespace {

TEST(AlignedRect, EachFlagPlacesOneEdgeAndTheFirstChoicePerAxisWins) {
  const CRect ref(100, 200, 300, 260);  // 200 x 60
  const CRect win(0, 0, 50, 20);
  struct Case {
    UINT flags;
    int offset;
    CRect expected;
  };
  const Case cases[] = {
      {align::kLeftEdges, 5, CRect(105, 0, 155, 20)},
      {align::kRightEdges, 0, CRect(250, 0, 300, 20)},
      {align::kRightOf, 2, CRect(302, 0, 352, 20)},
      {align::kLeftOf, 0, CRect(50, 0, 100, 20)},
      {align::kTopEdges, 1, CRect(0, 201, 50, 221)},
      {align::kBottomEdges, 0, CRect(0, 240, 50, 260)},
      {align::kBelow, 3, CRect(0, 263, 50, 283)},
      {align::kAbove, 0, CRect(0, 180, 50, 200)},
      {align::kCentredVertically, 0, CRect(0, 220, 50, 240)},
      // 0x011: left edges only, not right of.
      {align::kLeftEdges | align::kRightOf, 0, CRect(100, 0, 150, 20)},
      {align::kRightOf | align::kBelow, 0, CRect(300, 260, 350, 280)},
      {0, 0, win},
  };
  for (const Case& c : cases) {
    const CRect r = AlignedRect(ref, win, c.flags, c.offset);
    EXPECT_EQ(r, c.expected) << "flags " << c.flags;
  }
}

class WindowHelpers : public PanelWindowTest {
 protected:
  WindowHelpers() : PanelWindowTest("Window helpers", 400, 300) {}
  wxPanel* Panel() const { return m_panel; }
};

TEST_F(WindowHelpers, ShowingAndEnablingAnswerTheOldStateAndNullIsHarmless) {
  wxPanel* panel = Panel();
  auto* button = new wxButton(panel, wxID_ANY, "B", wxPoint(10, 10));
  Pump(0.1);
  EXPECT_EQ(ShowControl(nullptr, TRUE), 0);
  EXPECT_EQ(EnableControl(nullptr, TRUE), 1);
  EXPECT_EQ(ShowControl(button, TRUE), 1) << "shown already";
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ(ShowControl(button, FALSE), 1);
  EXPECT_FALSE(button->IsShown());
  EXPECT_EQ(ShowControl(button, FALSE), 0);
  EXPECT_EQ(ShowControl(button, TRUE), 0);
  EXPECT_TRUE(button->IsShown());

  EXPECT_EQ(EnableControl(button, FALSE), 0) << "was enabled";
  EXPECT_FALSE(button->IsThisEnabled());
  EXPECT_EQ(EnableControl(button, FALSE), 1) << "unchanged and disabled";
  EXPECT_EQ(EnableControl(button, TRUE), 1) << "was disabled";
  // Enabled inside a disabled panel: unchanged, still enabled itself.
  panel->Disable();
  EXPECT_EQ(EnableControl(button, TRUE), 0);
  EXPECT_TRUE(button->IsThisEnabled());
  panel->Enable();
}

TEST_F(WindowHelpers, AWindowMovesBesideItsReferenceInItsParentsCoordinates) {
  wxPanel* panel = Panel();
  auto* ref = new wxButton(panel, wxID_ANY, "Ref", wxPoint(40, 30), wxSize(80, 24));
  auto* moved = new wxButton(panel, wxID_ANY, "M", wxPoint(0, 0), wxSize(30, 24));
  Pump(0.1);
  EXPECT_FALSE(AlignWindowTo(nullptr, moved, align::kRightOf, 0));
  ASSERT_TRUE(AlignWindowTo(ref, moved, align::kRightOf | align::kTopEdges, 4));
  EXPECT_EQ(moved->GetPosition(), wxPoint(40 + 80 + 4, 30 + 4));
  Screenshot(panel, "aligned");
}

TEST_F(WindowHelpers, TextFieldsAreEditControlsAndComboBoxesAreNot) {
  wxPanel* panel = Panel();
  auto* text = new wxTextCtrl(panel, wxID_ANY);
  auto* styled = new wxStyledTextCtrl(panel, wxID_ANY);
  auto* combo = new wxComboBox(panel, wxID_ANY);
  auto* button = new wxButton(panel, wxID_ANY, "B");
  EXPECT_TRUE(IsEditControlWindow(text));
  EXPECT_TRUE(IsEditControlWindow(styled));
  EXPECT_FALSE(IsEditControlWindow(combo));
  EXPECT_FALSE(IsEditControlWindow(button));
  EXPECT_FALSE(IsEditControlWindow(nullptr));
}

// Select All reaches the typed text of a text box, an editable combo box
// and a spin field; a combo that only lists and a button have none.
TEST_F(WindowHelpers, TextFieldsIncludeTheTextOfCombosAndSpinFields) {
  wxPanel* panel = Panel();
  auto* text = new wxTextCtrl(panel, wxID_ANY, "abc", wxPoint(10, 10));
  auto* combo = new wxComboBox(panel, wxID_ANY, "typed", wxPoint(10, 50));
  const wxString items[] = {"one", "two"};
  auto* listOnly = new wxComboBox(panel, wxID_ANY, "one", wxPoint(10, 90), wxDefaultSize, 2, items, wxCB_READONLY);
  auto* spin = new wxSpinCtrl(panel, wxID_ANY, "123", wxPoint(10, 130), wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 123);
  auto* button = new wxButton(panel, wxID_ANY, "B", wxPoint(10, 170));
  auto* styled = new wxStyledTextCtrl(panel, wxID_ANY, wxPoint(150, 10), wxSize(100, 60));
  Pump(0.2);
  struct {
    wxWindow* w;
    bool field;
    const char* text;
  } const cases[] = {{text, true, "abc"},      {combo, true, "typed"}, {spin, true, "123"},
                     {listOnly, false, ""},    {button, false, ""},    {styled, false, ""},
                     {nullptr, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w ? c.w->GetClassInfo()->GetClassName() : L"null");
    wxString got;
    EXPECT_EQ(GetTextFieldText(c.w, &got), c.field);
    if (c.field) { EXPECT_EQ(got, c.text); }
    EXPECT_EQ(SelectAllTextFieldText(c.w), c.field);
    // Read at once: a field gives up its selection when another one selects
    // (the display's primary selection moves there).
    long from = 0, to = 0;
    if (auto* entry = dynamic_cast<wxTextEntry*>(c.w); entry && c.field) {
      entry->GetSelection(&from, &to);
      EXPECT_EQ(to - from, long(got.length()));
    }
  }
  // A spin field has no way to read its selection: typing replaces it.
  spin->SetFocus();
  Pump(0.2);
  SelectAllTextFieldText(spin);
  test_support::SentInput sim;
  sim.CharNow('7');
  EXPECT_TRUE(PumpUntil([&] { return spin->GetTextValue() == "7"; }, 3)) << spin->GetTextValue();
  Screenshot(panel, "spin-field-text-replaced");
}

TEST_F(WindowHelpers, PumpingRunsPostedWorkAndDropsTheUsersClicks) {
  wxPanel* panel = Panel();
  auto* button = new wxButton(panel, wxID_ANY, "Click", wxPoint(20, 20), wxSize(80, 30));
  int clicks = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  Pump(0.3);
  bool ran = false;
  panel->CallAfter([&] { ran = true; });
  wxUIActionSimulator sim;
  sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(10, 10));
  sim.MouseClick();
  // The click and the posted call reach the queue while the work goes
  // on; only the call runs.
  for (int i = 0; i < 25; ++i) {
    wxMilliSleep(20);
    PumpMessagesExceptInput();
  }
  EXPECT_TRUE(ran);
  Pump(0.2);
  EXPECT_EQ(clicks, 0) << "the click during the long work was thrown away";
}

}  // namespace
}  // namespace fw_test
