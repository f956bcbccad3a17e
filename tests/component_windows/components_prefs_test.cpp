// The Components page of the preferences: its values against the profile
// (only what changed is written; the installation's own folder is refused)
// and the page in a window, driven through its controls.
#include <wx/radiobut.h>

#include "components/ui/components_prefs_page.h"
#include "shell/framework/flat.h"
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/file_location.h"
#include "support/artifacts.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

using kovrin::test::TempDir;

// The content folders of a program with its own data folder and
// installation folder; `chosen` is a folder the user may pick.
class Locations {
 public:
  Locations() {
    // These settings are process-wide, so the destructor takes them back in reverse order;
    // otherwise they would reach into later tests.
    SetApplicationObject(true);
    // The old value is copied into a string before setenv, because the pointer from getenv may not
    // survive the change. An unset variable is kept as an empty string.
    m_old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    SetInstalledDataFolderForTests(CString::FromUtf8(m_install.path()));
    std::filesystem::create_directories(chosen);
  }
  ~Locations() {
    SetInstalledDataFolderForTests(CString());
    if (m_old.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    SetApplicationObject(false);
  }
  CString Chosen() const { return CString::FromUtf8(chosen); }

 private:
  TempDir m_data, m_install, m_user;

 public:
  // Built from m_user, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::string chosen = m_user.path() + "/My Components";

 private:
  std::string m_old;
};

TEST(ComponentPrefsValues, TakeOnlyNewFoldersAndWriteWhatChanged) {
  ScopedAppProfile profile;
  Locations locations;
  ComponentPrefsValues v;
  v.Load();
  EXPECT_EQ(v.folderMode, 0);
  EXPECT_EQ(v.subfolderMode, 0);
  CString message;
  // The added slash shows that a trailing separator does not turn the installation folder into
  // another one.
  EXPECT_FALSE(v.ChooseFolder(GetComponentsBuiltInFolder() + u"/", &message));
  EXPECT_EQ(message, CString(u"The selected location is the installation folder and is already included.  "
                             u"Please select another folder."));
  // Emptied so that the check below proves that an empty path, the cancelled chooser, reports
  // nothing.
  message.Empty();
  EXPECT_FALSE(v.ChooseFolder(CString(), &message)) << "the chooser was cancelled";
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_TRUE(v.ChooseFolder(locations.Chosen(), &message));
  CString other = locations.Chosen();
  // "/MY COMPONENTS/" at the end must still count as the folder just chosen: case and a trailing
  // slash make no difference.
  other.MakeUpper();
  EXPECT_FALSE(v.ChooseFolder(other + u"/", &message)) << "the same folder";
  // Both flags start opposite to the expected result, so Save has to set each of them. A newly
  // chosen folder counts as a change even while folderMode is still 0.
  bool folder = false, subfolder = true;
  v.Save(&folder, &subfolder);
  EXPECT_TRUE(folder);
  EXPECT_FALSE(subfolder);
  v.folderMode = 1;
  v.subfolderMode = 1;
  v.subfolderText = u"Arrows";
  v.Save(&folder, &subfolder);
  EXPECT_TRUE(folder);
  EXPECT_TRUE(subfolder);
  // Nothing has changed since the last Save, and both flags still hold true from it, so this call
  // must clear them.
  v.Save(&folder, &subfolder);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(subfolder);
  // A fresh object, so the values checked are the saved ones and not those held by v.
  CComponentsLocation location;
  EXPECT_EQ(location.GetMode(), 1);
  EXPECT_EQ(location.GetFolder(), locations.Chosen());
  EXPECT_EQ(location.GetStandardComponentFolderName(), CString(u"Arrows"));
}

class ComponentPrefsPageTest : public FrameTest {
 protected:
  // As a member it is built before SetUp runs, so the folders are already redirected when the
  // frame is set up.
  Locations m_locations;
};

TEST_F(ComponentPrefsPageTest, TheControlsEditTheSettings) {
  // The page in a window of its own, as the preferences dialog holds it.
  wxDialog host(m_frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(500, 320));
  // Made with new because a wx parent deletes its child windows; host, on the stack, takes the
  // page with it.
  auto* page = new CComponentPrefsPage;
  ASSERT_TRUE(page->Create(0, &host));
  page->SetSize(host.GetClientSize());
  page->Show();
  host.Show();
  test_support::PumpUntil([&] { return page->IsShownOnScreen(); }, 2);
  EXPECT_FALSE(Enabled(*page, CComponentPrefsPage::kIdBrowse)) << "the default folder is used";
  auto* sub = dynamic_cast<wxTextCtrl*>(page->FindWindow(CComponentPrefsPage::kIdSubfolder));
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->IsEditable());
  // Checks the button first and then sends its click event directly, without the mouse. The ASSERT
  // leaves only this lambda, not the test.
  auto choose = [&](int id) {
    auto* r = dynamic_cast<CXFlatButton*>(page->FindWindow(id));
    ASSERT_NE(r, nullptr);
    r->SetCheck(1);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(r);
    r->GetEventHandler()->ProcessEvent(e);
  };
  choose(CComponentPrefsPage::kIdOwnFolder);
  choose(CComponentPrefsPage::kIdOwnSubfolder);
  EXPECT_TRUE(Enabled(*page, CComponentPrefsPage::kIdBrowse));
  EXPECT_TRUE(sub->IsEditable());
  Type(*page, CComponentPrefsPage::kIdSubfolder, "Stars");
  // "..." with the installation folder: refused with the message.
  m_services->folderAnswers.push_back(GetComponentsBuiltInFolder());
  Click(*page, CComponentPrefsPage::kIdBrowse);
  // Exactly one message so far; the next answer is a different folder and must go into the box.
  ASSERT_EQ(m_services->messages.size(), 1u);
  m_services->folderAnswers.push_back(m_locations.Chosen());
  Click(*page, CComponentPrefsPage::kIdBrowse);
  EXPECT_EQ(std::string(dynamic_cast<wxTextCtrl*>(page->FindWindow(CComponentPrefsPage::kIdFolder))->GetValue().utf8_str()),
            m_locations.chosen);
  test_support::Pump(0.1);
  test_support::Screenshot(&host);
  // Up to here the edits live in the page; the new location object below sees them only if OnApply
  // has written them.
  EXPECT_TRUE(page->OnApply());
  CComponentsLocation location;
  EXPECT_EQ(location.GetMode(), 1);
  EXPECT_EQ(location.GetFolder(), m_locations.Chosen());
  EXPECT_EQ(location.GetStandardComponentMode(), 1);
  EXPECT_EQ(location.GetStandardComponentSubFolder(), CString(u"Stars"));
  host.Hide();
}

}  // namespace
}  // namespace component_windows
