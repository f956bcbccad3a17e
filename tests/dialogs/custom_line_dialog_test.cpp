// The custom stroke pattern: the typed text of minus signs and blanks and
// the dash array convert into each other, the edit keeps a pattern that
// starts with ink and ends with a gap, and the real dialog shows it.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "properties/library/custom_line_dialog.h"
#include "styles/ui/line_style_controls.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

using custom_line::DashArrayToPattern;
using custom_line::NormalizeTypedPattern;
using custom_line::PatternToDashArray;

TEST(CustomLinePattern, TextAndDashArrayConvert) {
  struct Case {
    const char16_t* text;
    std::vector<DWORD> dashes;
  };
  const Case toArray[] = {
      {u"--  -", {2, 2, 1}},
      {u"--  - ", {2, 2, 1, 1}},
      {u"", {}},
      {u" -", {0, 1, 1}},     // a leading gap: an empty dash first
      {u"-x-", {1, 1, 1}},    // another character starts the next run
      {u"---  -  ", {3, 2, 1, 2}},
  };
  for (const Case& c : toArray) EXPECT_EQ(PatternToDashArray(CString(c.text)), c.dashes) << CString(c.text).ToUtf8();
  const Case toText[] = {
      {u"-   ", {0, 3}},  // a zero-length run still shows one character
      {u"--  -", {2, 2, 1}},
      {u"", {}},
  };
  for (const Case& c : toText) EXPECT_EQ(DashArrayToPattern(c.dashes), CString(c.text));
  // A huge run is shown at the cap, not as billions of characters.
  EXPECT_EQ(DashArrayToPattern({0xFFFFFFFFu}).GetLength(), int(custom_line::kMaxRun));
}

TEST(CustomLinePattern, TheEditStartsWithInkAndEndsWithAGap) {
  struct Case {
    const char16_t* typed;
    long caret;
    const char16_t* kept;
    long caretAfter;
    bool changed;
  };
  const Case cases[] = {
      {u"--  -", 5, u"--  - ", 5, true},
      {u"   -- ", 3, u"-- ", 0, true},
      {u"-- ", 3, u"-- ", 3, false},
      {u"", 0, u"", 0, false},
      {u"   ", 3, u"", 0, true},
  };
  for (const Case& c : cases) {
    CString text(c.typed);
    long caret = c.caret;
    EXPECT_EQ(NormalizeTypedPattern(text, caret), c.changed) << CString(c.typed).ToUtf8();
    EXPECT_EQ(text, CString(c.kept)) << CString(c.typed).ToUtf8();
    EXPECT_EQ(caret, c.caretAfter) << CString(c.typed).ToUtf8();
  }
}

class CustomLineWindow : public test_support::MovieFrameTest {
 protected:
  void SetUp() override { OpenFrame("custom-line-test"); }
  void TearDown() override { CloseFrame(); }
};

// Typing keeps a trailing gap with the caret before it; the preview
// follows; OK hands the text back.
TEST_F(CustomLineWindow, TypingKeepsTheGapAndThePreviewFollows) {
  CCustomLineDlg dlg(m_frame);
  dlg.m_pattern = DashArrayToPattern({4, 2});
  ASSERT_TRUE(dlg.Create(m_frame));
  dlg.Show();
  test_support::PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
  EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Custom Stroke Style");
  auto* edit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CCustomLineDlg::kIdPattern));
  auto* preview = dynamic_cast<CLinePreview*>(dlg.FindWindow(CCustomLineDlg::kIdPreview));
  ASSERT_TRUE(edit && preview);
  EXPECT_EQ(edit->GetValue(), "----  ");
  edit->SetValue("  --  -");  // sends the text event
  EXPECT_EQ(edit->GetValue(), "--  - ");
  EXPECT_EQ(edit->GetInsertionPoint(), 5);
  EXPECT_EQ(preview->GetPattern(), CString(u"--  - "));
  test_support::Pump(0.2);
  test_support::Screenshot(&dlg);
  wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
  ok.SetEventObject(dlg.FindWindow(kIdOk));
  dlg.FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(PatternToDashArray(dlg.m_pattern), (std::vector<DWORD>{2, 2, 1, 1}));
  dlg.Hide();
}

}  // namespace
