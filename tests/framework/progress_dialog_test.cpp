// The progress window the program installs: it appears for work asked to
// show at once, shows the message and the bar, and its Cancel button (or
// close box) stops the work at the next report.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "platform/progress.h"
#include "shell/framework/progress_dialog.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Runs pieces of work through StartProgress, SetProgress and EndProgress and looks at the dialog
// they bring up. SetUp makes CProgressDlg the progress window, and Open finds the live one among
// the toolkit's top-level windows. A stop request takes effect through the return value of the
// next SetProgress, so the tests ask for the stop first and report afterwards.
class ProgressWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    CProgressDlg::Install();
  }
  void TearDown() override {
    // Ends work that a failed ASSERT left running, while the window maker is still set.
    EndProgress();
    SetProgressWindowMaker(nullptr);
    WindowTest::TearDown();
  }
  static CProgressDlg* Open() {
    // The toolkit's list holds hidden windows too, so null means the dialog is gone, not merely
    // out of sight.
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<CProgressDlg*>(w)) return dlg;
    return nullptr;
  }
};

TEST_F(ProgressWindowTest, ShowsTheWorkAndItsCancelStopsIt) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel button");
    StartProgress(CString(u"Exporting"), true, true, true);
    const CString text(u"Frame 12 of 40");
    ASSERT_TRUE(SetProgress(&text, 0.3));
    CProgressDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->GetTitle(), "Exporting");
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dlg->FindWindow(CProgressDlg::kIdMessage))->GetLabel(), "Frame 12 of 40");
    EXPECT_EQ(dynamic_cast<wxGauge*>(dlg->FindWindow(CProgressDlg::kIdBar))->GetValue(), int(0.3 * kProgressBarRange));
    Pump(0.2);
    if (!closeBox) Screenshot(dlg, "progress");
    if (closeBox) {
      dlg->Close();
    } else {
      wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
      click.SetEventObject(dlg->FindWindow(wxID_CANCEL));
      dlg->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_TRUE(dlg->IsShown()) << "the work ends the dialog, not the click";
    // This report returns false and also ends the work: the dialog goes without a call to
    // EndProgress.
    EXPECT_FALSE(SetProgress(&text, 0.4));
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(Open(), nullptr);
  }
}

TEST_F(ProgressWindowTest, WithoutCancelTheCloseBoxDoesNotStopTheWork) {
  StartProgress(CString(u"Saving"), false, false, true);
  ASSERT_TRUE(SetProgress(nullptr, 0.5));
  CProgressDlg* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(dlg->FindWindow(wxID_CANCEL)->IsShown());
  dlg->Close();
  EXPECT_TRUE(SetProgress(nullptr, 0.6));
  EndProgress();
  EXPECT_EQ(Open(), nullptr);
}

}  // namespace
}  // namespace fw_test
