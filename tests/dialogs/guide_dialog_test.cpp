// The Edit Guide dialog: its position shown to two decimals, its caption
// for inserting and editing, its place by the mouse pointer kept on the
// desktop, the across-all-scenes setting kept in the profile; and the real
// window refusing a position that is not a number.
#include <gtest/gtest.h>

#include <vector>

#include <wx/radiobut.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "shell/framework/flat.h"
#include "dialogs/guide_dialog.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "stage/stage_guide_dialog.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"
#include "shell/framework/flat_controls.h"

namespace {

TEST(EditGuideValues, PositionsShowToTwoDecimals) {
  const std::pair<double, double> cases[] = {
      {12.346, 12.35}, {12.344, 12.34}, {3, 3}, {0.005, 0.01}, {-1.234, -1.23}, {-0.125, -0.12}, {4095.999, 4096},
  };
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(EditGuideValues::Round2(in), out) << in;
}

TEST(EditGuideValues, CaptionFollowsTheCallersChoice) {
  struct Case {
    bool keepTitle, horizontal;
    const char* title;
  };
  const Case cases[] = {
      {false, true, "Insert Horizontal Guide"},
      {false, false, "Insert Vertical Guide"},
      {true, true, "Edit Guide"},
      {true, false, "Edit Guide"},
  };
  for (const Case& c : cases) {
    EditGuideValues v;
    v.keepTitle = c.keepTitle;
    v.horizontal = c.horizontal;
    EXPECT_EQ(v.Title().ToUtf8(), c.title);
  }
}

// What is typed into the position field is taken while it is typed only
// when OK would take it: a number, blanks around it aside.
TEST(EditGuideValues, ATypedPositionIsTakenWhenItIsANumber) {
  struct Case {
    const char16_t* text;
    bool taken;
    double position;
  } cases[] = {
      {u"80.5", true, 80.5}, {u" 12 ", true, 12}, {u"-3.25", true, -3.25}, {u"", false, 7},
      {u"12px", false, 7},   {u"-", false, 7},    {u"1e999", false, 7},
  };
  for (const Case& c : cases) {
    EditGuideValues v;
    v.position = 7;
    EXPECT_EQ(v.TakeTypedPosition(CString(c.text)), c.taken) << CString(c.text).ToUtf8();
    EXPECT_DOUBLE_EQ(v.position, c.position) << CString(c.text).ToUtf8();
  }
}

TEST(EditGuideValues, TheWindowOpensByThePointerAndStaysOnTheDesktop) {
  const CRect desktop(0, 0, 1280, 1024);
  struct Case {
    const char* what;
    bool keepTitle;
    CPoint cursor;
    CRect window;  // size only
    CRect expected;
  };
  const Case cases[] = {
      {"edit: centred on the pointer", true, {600, 500}, {0, 0, 200, 100}, {500, 450, 700, 550}},
      {"insert: right edge 40 right, top 40 above", false, {600, 500}, {0, 0, 200, 100}, {440, 460, 640, 560}},
      {"bottom-right corner: 20 from the right, 50 from the bottom", false, {1270, 1020}, {0, 0, 200, 100},
       {1060, 874, 1260, 974}},
      {"top-left corner: 20 from the left, 50 from the top", true, {0, 0}, {0, 0, 200, 100}, {20, 50, 220, 150}},
      {"too large: left and top win", true, {640, 512}, {0, 0, 1400, 1100}, {20, 50, 1420, 1150}},
  };
  for (const Case& c : cases) {
    EditGuideValues v;
    v.keepTitle = c.keepTitle;
    const CRect r = v.PlaceNearCursor(c.window, c.cursor, desktop);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

class GuideDialogWindow : public test_support::MovieFrameTest {
 protected:
  void SetUp() override { OpenFrame("guide-dialog-test"); }
  void TearDown() override {
    SetGuideDialogRunner(nullptr);
    CloseFrame();
  }
  static void PressOk(wxWindow& dlg) {
    wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
    ok.SetEventObject(dlg.FindWindow(kIdOk));
    dlg.FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
  }
};

// Typed text that is not a number is refused with the framework's message
// and the dialog stays open; a number closes it. "Across all scenes" is
// kept in the profile when the dialog goes.
TEST_F(GuideDialogWindow, RefusesWhatIsNotANumberAndKeepsAcrossScenes) {
  ScopedServices<ScriptedServices> services;
  WriteProfileInt(CString(u"GuideSettings"), CString(u"AcrossScene"), 0);
  {
    CEditGuideDlg dlg(m_frame, true, false, false, false);
    dlg.m_values.position = 12.346;
    ASSERT_TRUE(dlg.Create(m_frame));
    dlg.Show();
    test_support::PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Insert Vertical Guide");
    auto* position = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CEditGuideDlg::kIdPosition));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetValue(), "12.35");
    auto* across = dynamic_cast<CXFlatButton*>(dlg.FindWindow(CEditGuideDlg::kIdAcross));
    ASSERT_TRUE(across && across->IsShown());
    EXPECT_EQ(across->GetCheck(), 0);
    across->SetCheck(1);
    wxCommandEvent click(wxEVT_BUTTON, CEditGuideDlg::kIdAcross);
    click.SetEventObject(across);
    across->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(dlg.m_values.acrossAll);

    position->ChangeValue("left");
    PressOk(dlg);
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text.ToUtf8(), "Enter a number.");
    test_support::Pump(0.2);
    test_support::Screenshot(&dlg, "insert-vertical");
    position->ChangeValue("80.5");
    PressOk(dlg);
    EXPECT_EQ(services->messages.size(), 1u);
    EXPECT_DOUBLE_EQ(dlg.m_values.position, 80.5);
    dlg.Hide();
  }
  EXPECT_EQ(GetProfileInt(CString(u"GuideSettings"), CString(u"AcrossScene"), -1), 1);
  CEditGuideDlg again(m_frame, false, true, true, true);
  EXPECT_TRUE(again.m_values.acrossAll) << "read back at the next opening";
}

// The application's runner: an edit keeps the caption "Edit Guide", hides
// the across choice (guides are the movie's) and hands the typed position
// back; Cancel hands nothing back.
TEST_F(GuideDialogWindow, TheStageAsksThroughTheInstalledDialog) {
  InstallGuideDialog();
  int answer = wxID_OK;
  std::string title;
  bool acrossShown = true;
  bool directionShown = false, shownHorizontal = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    title = std::string(dlg.GetTitle().utf8_str());
    acrossShown = dlg.FindWindow(CEditGuideDlg::kIdAcross)->IsShown();
    auto* horizontal = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CEditGuideDlg::kIdHorizontal));
    auto* vertical = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CEditGuideDlg::kIdVertical));
    directionShown = horizontal && vertical && horizontal->IsShown();
    // An edited guide turned to the other direction.
    if (directionShown) {
      shownHorizontal = horizontal->GetValue();
      vertical->SetValue(true);
    }
    if (auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CEditGuideDlg::kIdPosition))) t->ChangeValue("33.25");
    if (answer == wxID_OK) PressOk(dlg);
    return answer == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
  });
  double pixels = 10;
  bool chosen = true;
  EXPECT_TRUE(RunEditGuideDialog(m_frame, true, false, pixels, &chosen));
  EXPECT_EQ(title, "Edit Guide");
  EXPECT_FALSE(acrossShown);
  EXPECT_TRUE(directionShown);
  EXPECT_TRUE(shownHorizontal) << "opens with the guide's own direction";
  EXPECT_FALSE(chosen) << "turned";
  EXPECT_DOUBLE_EQ(pixels, 33.25);
  answer = wxID_CANCEL;
  EXPECT_FALSE(RunEditGuideDialog(m_frame, false, true, pixels, &chosen));
  EXPECT_EQ(title, "Insert Vertical Guide");
  EXPECT_FALSE(directionShown) << "a new guide has its command's direction";
  EXPECT_DOUBLE_EQ(pixels, 33.25);
  SetModalHookForTesting(nullptr);
}

// The stage hears each place typed while the dialog is open (and for an
// edited guide its direction), not what is not a number; a new guide keeps
// its command's direction.
TEST_F(GuideDialogWindow, TheStageHearsEachPlaceAsItIsTyped) {
  InstallGuideDialog();
  struct Heard {
    bool horizontal;
    double pixels;
  };
  std::vector<Heard> heard;
  bool insert = true;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CEditGuideDlg::kIdPosition));
    if (!t) return int(wxID_CANCEL);
    heard.clear();
    t->SetValue("4");
    t->SetValue("4x");
    t->SetValue("45.5");
    if (!insert)
      if (auto* vertical = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CEditGuideDlg::kIdVertical))) {
        vertical->SetValue(true);
        wxCommandEvent turned(wxEVT_RADIOBUTTON, CEditGuideDlg::kIdVertical);
        turned.SetEventObject(vertical);
        vertical->GetEventHandler()->ProcessEvent(turned);
      }
    return int(wxID_CANCEL);
  });
  double pixels = 10;
  auto listen = [&](bool horizontal, double px) { heard.push_back({horizontal, px}); };
  EXPECT_FALSE(RunEditGuideDialog(m_frame, true, true, pixels, nullptr, nullptr, listen));
  ASSERT_EQ(heard.size(), 2u) << "\"4x\" is not a place";
  EXPECT_DOUBLE_EQ(heard[0].pixels, 4);
  EXPECT_DOUBLE_EQ(heard[1].pixels, 45.5);
  EXPECT_TRUE(heard[1].horizontal);
  EXPECT_DOUBLE_EQ(pixels, 10) << "Cancel hands nothing back";

  insert = false;
  bool chosen = true;
  EXPECT_FALSE(RunEditGuideDialog(m_frame, true, false, pixels, &chosen, nullptr, listen));
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_TRUE(heard[1].horizontal);
  EXPECT_FALSE(heard[2].horizontal) << "an edited guide turned";
  EXPECT_DOUBLE_EQ(heard[2].pixels, 45.5);
  SetModalHookForTesting(nullptr);
}

}  // namespace
