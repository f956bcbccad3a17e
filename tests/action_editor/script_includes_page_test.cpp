// The Script Includes page of the preferences: the default folder or one
// chosen through the folder browser (the edit cannot be typed into), kept
// in the profile when applied.
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "action_editor/script_includes_page.h"
#include "editor_env.h"
#include "platform/profile.h"
#include "script/frontend/include_options.h"
#include "shell/framework/flat_controls.h"

namespace editor_test {
namespace {

// Drives one ScriptPrefsPage in the fixture's frame with simulated clicks and a scripted folder
// answer, then checks its controls, the profile and the mode read back. The include options are
// cached outside the page, so the fixture resets that cache both before and after the test. The
// steps build on each other: choosing the specify button enables browsing, browsing fills the
// edit, and OnApply comes before the profile is read.
class ScriptIncludesPage : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    ResetIncludeOptionsCache();
  }
  void TearDown() override {
    ResetIncludeOptionsCache();
    EditorWindowTest::TearDown();
  }
};

TEST_F(ScriptIncludesPage, TheFolderIsChosenOnlyThroughTheBrowserAndKept) {
  auto* page = new ScriptPrefsPage;
  ASSERT_TRUE(page->Create(0, Frame()));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(page, 1, wxEXPAND);
  Frame()->SetSizer(sizer);
  page->Show();
  page->UpdateData(FALSE);
  Frame()->Layout();
  Pump(0.1);
  auto* specify = dynamic_cast<CFlatRadioButton*>(page->FindWindow(ScriptPrefsPage::kIdSpecify));
  auto* folder = dynamic_cast<wxTextCtrl*>(page->FindWindow(ScriptPrefsPage::kIdFolder));
  wxWindow* browse = page->FindWindow(ScriptPrefsPage::kIdBrowse);
  // A missing control or one of another type leaves a null pointer here, so the test stops before
  // using it.
  ASSERT_TRUE(specify && folder && browse);
  EXPECT_EQ(page->m_mode, 0);
  EXPECT_FALSE(browse->IsEnabled()) << "the default folder needs no browsing";
  EXPECT_FALSE(folder->IsEditable());
  EXPECT_EQ(page->FindWindow(ScriptPrefsPage::kIdUseDefault)->GetToolTipText(),
            wxString::FromUTF8(GetDefaultIncludesFolder().ToUtf8()))
      << "shows the default folder";

  wxUIActionSimulator sim;
  sim.MouseMove(specify->GetScreenRect().GetPosition() + wxPoint(8, specify->GetSize().y / 2));
  Pump(0.02);
  sim.MouseClick();
  // The simulated click arrives through the event loop, hence polling for up to 5 seconds instead
  // of checking at once.
  ASSERT_TRUE(PumpUntil([&] { return browse->IsEnabled(); }, 5)) << "Specify folder enables ...";
  (*m_services)->folderAnswers.push_back(CString(u"/home/user/my includes"));
  sim.MouseMove(browse->GetScreenRect().GetPosition() + browse->GetSize() / 2);
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return folder->GetValue() == "/home/user/my includes"; }, 5)) << folder->GetValue();
  Screenshot(Frame());
  ASSERT_TRUE(page->OnApply());
  // The fallback of -1 tells a missing entry apart from a stored 0 or 1.
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"IncludesMode"), -1), 1);
  EXPECT_EQ(GetProfileString(CString(u"Options"), CString(u"IncludesFolder")).ToUtf8(), "/home/user/my includes");
  EXPECT_EQ(GetIncludesMode(), 1);
  // A cancelled browser keeps the folder.
  page->Browse();
  // The single queued answer went to the first browse, so this one gets none, which stands for
  // cancelling.
  EXPECT_EQ(folder->GetValue(), "/home/user/my includes");
}

}  // namespace
}  // namespace editor_test
