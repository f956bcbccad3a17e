// The "Backups" preferences page: its settings accessors, what it shows for
// stored values, and what OK stores, as a real page under Xvfb.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "controls/backup_prefs_page.h"
#include "platform/profile.h"
#include "shell/framework/flat.h"
#include "support/artifacts.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Each test gets its own frame, and the page under test is created as a child of it, so no test
// deletes a page itself. The helpers find the page's buttons by id and cast them to CXFlat; an id
// of another control type would give a null pointer.
class BackupPage : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_frame = new wxFrame(nullptr, wxID_ANY, "prefs", wxDefaultPosition, wxSize(520, 300));
    m_frame->Show();
  }
  void TearDown() override {
    m_frame->Destroy();
    WindowTest::TearDown();
  }
  DocumentPrefsPage* Open() {
    auto* page = new DocumentPrefsPage;
    page->Create(0, m_frame);
    page->Show();
    page->SetSize(m_frame->GetClientSize());
    Pump();
    return page;
  }
  static int Check(DocumentPrefsPage* page, int id) { return dynamic_cast<CXFlat*>(page->FindWindow(id))->GetCheck(); }
  // Sets the button in its group and then does by hand what a click leads to: UpdateData(TRUE)
  // reads the controls into the members, UpdateData(FALSE) writes them back, after which the
  // enabled states match the new mode.
  static void Click(DocumentPrefsPage* page, int id) {
    dynamic_cast<CXFlat*>(page->FindWindow(id))->SetCheckInGroup(1);
    page->UpdateData(TRUE);
    page->UpdateData(FALSE);
  }
  wxFrame* m_frame = nullptr;
};

TEST_F(BackupPage, Accessors) {
  EXPECT_EQ(GetQBKMode(), 1);
  EXPECT_FALSE(GetQBKSave());
  // The folder is set while the mode is still 1. The getter hides it, but the same value appears
  // once the mode is 2, so the setter must store it in either mode.
  SetQBKFolder(CString(u"/backups"));
  EXPECT_TRUE(GetQBKFolder().IsEmpty()) << "the folder counts only in mode 2";
  SetQBKMode(2);
  EXPECT_EQ(GetQBKFolder(), u"/backups/") << "stored with a trailing separator";
  // An empty folder must stay empty; adding the separator here too would turn it into the root
  // folder "/".
  SetQBKFolder(CString());
  EXPECT_EQ(GetQBKFolder(), u"");
  SetQBKSave(true);
  EXPECT_TRUE(GetQBKSave());
}

TEST_F(BackupPage, DefaultsAndTheEnabledStatesFollowTheMode) {
  DocumentPrefsPage* page = Open();
  EXPECT_EQ(Check(page, DocumentPrefsPage::kSameFolder), 1);
  EXPECT_EQ(Check(page, DocumentPrefsPage::kBeforeSave), 1);
  EXPECT_FALSE(page->FindWindow(DocumentPrefsPage::kBrowse)->IsEnabled());
  EXPECT_TRUE(page->FindWindow(DocumentPrefsPage::kAsOpened)->IsEnabled());
  Screenshot(m_frame, "defaults");
  Click(page, DocumentPrefsPage::kNoBackups);
  EXPECT_EQ(page->m_nMode, 0);
  EXPECT_FALSE(page->FindWindow(DocumentPrefsPage::kBeforeSave)->IsEnabled());
  EXPECT_FALSE(page->FindWindow(DocumentPrefsPage::kAsOpened)->IsEnabled());
  Click(page, DocumentPrefsPage::kFolderMode);
  EXPECT_TRUE(page->FindWindow(DocumentPrefsPage::kBrowse)->IsEnabled());
}

TEST_F(BackupPage, OkStoresOnlyWithAnExistingFolder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kovrin-backup-page-test";
  // Succeeds as well when the folder is left over from an earlier run.
  std::filesystem::create_directories(dir);
  DocumentPrefsPage* page = Open();
  Click(page, DocumentPrefsPage::kFolderMode);
  Click(page, DocumentPrefsPage::kAsOpened);
  page->m_strFolder = CString(u"/no/such/folder/here");
  page->UpdateData(FALSE);
  // Counted beforehand so that only a message from OnApply matters. The ASSERT below guards
  // back(), which must not be called on an empty list.
  const size_t messages = (*m_services)->messages.size();
  EXPECT_FALSE(page->OnApply()) << "a missing folder is refused";
  ASSERT_EQ((*m_services)->messages.size(), messages + 1) << "and the user is told";
  EXPECT_NE((*m_services)->messages.back().text.Find(u"does not exist"), -1);
  EXPECT_EQ(GetQBKMode(), 1) << "nothing stored";
  EXPECT_FALSE(GetQBKSave());
  page->m_strFolder = CString(dir.string().c_str());
  page->UpdateData(FALSE);
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(GetQBKMode(), 2);
  EXPECT_TRUE(GetQBKSave());
  EXPECT_EQ(GetQBKFolder(), CString((dir.string() + "/").c_str()));
  std::filesystem::remove(dir);
}

}  // namespace
}  // namespace fw_test
