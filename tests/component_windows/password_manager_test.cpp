// The Passwords page of the preferences: its rows (add after the selected
// one, move, delete, import once), what OK saves, and the page in a window
// where passwords show only as stars.
#include <wx/listctrl.h>

#include "components/known_passwords.h"
#include "components/ui/password_manager_page.h"
#include "dialogs/password_dialogs.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

class KnownListScope {
 public:
  KnownListScope() { ForgetKnownPasswordsForTesting(); }
  ~KnownListScope() { ForgetKnownPasswordsForTesting(); }
};

TEST(PasswordManagerRows, EditAndSaveTheList) {
  ScopedAppProfile profile;
  KnownListScope known;
  AddKnownPassword(u"alpha", u"first", false);
  AddKnownPassword(u"beta", u"second", true);
  PasswordManagerRows rows;
  rows.Load();
  ASSERT_EQ(rows.rows.size(), 2u);
  rows.selected = 0;
  rows.Add(u"gamma", u"third");
  EXPECT_EQ(rows.selected, 1);
  EXPECT_EQ(rows.rows[1].description, CString(u"third"));
  EXPECT_TRUE(rows.CanMoveUp());
  rows.Move(-1);
  EXPECT_EQ(rows.selected, 0);
  EXPECT_FALSE(rows.CanMoveUp());
  EXPECT_EQ(rows.rows[0].description, CString(u"third"));
  // Imported: a pair already shown is skipped, the same password with
  // another description is a row of its own.
  EXPECT_EQ(rows.Import({{u"alpha", u"first"}, {u"alpha", u"again"}, {u"gamma", u"third"}}), 1);
  ASSERT_EQ(rows.rows.size(), 4u);
  rows.selected = 2;  // "second"
  rows.Delete();
  EXPECT_EQ(rows.selected, 2);
  rows.Apply();
  EXPECT_EQ(GetKnownPasswordCount(), 3);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"third"));
  EXPECT_EQ(FindKnownPasswordText(u"gamma"), 0);
  EXPECT_EQ(FindKnownPasswordText(u"beta"), -1) << "deleted";
  EXPECT_GE(FindKnownPasswordText(u"alpha"), 0);
  const std::string text = GetAppProfile()->ExportText();
  for (const char* secret : {"alpha", "beta", "gamma"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  rows.Clear();
  rows.Apply();
  EXPECT_EQ(GetKnownPasswordCount(), 0);
}

class PasswordManagerPageTest : public FrameTest {
 protected:
  KnownListScope m_known;
};

TEST_F(PasswordManagerPageTest, PasswordsShowAsStarsAndAddGoesThroughTheSetDialog) {
  AddKnownPassword(u"hunter2", u"the forum", true);
  wxDialog host(m_frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(480, 320));
  auto* page = new CPasswordManagerPage;
  ASSERT_TRUE(page->Create(0, &host));
  page->SetSize(host.GetClientSize());
  host.Show();
  page->Show();
  test_support::PumpUntil([&] { return page->IsShownOnScreen(); }, 2);
  auto* list = dynamic_cast<wxListCtrl*>(page->FindWindow(CPasswordManagerPage::kIdList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 0).find("hunter2"), wxString::npos);
  EXPECT_FALSE(list->GetItemText(0, 0).empty());
  EXPECT_EQ(list->GetItemText(0, 1), "the forum");
  EXPECT_FALSE(Enabled(*page, CPasswordManagerPage::kIdUp));
  SetModalHookForTesting([&](wxDialog& dlg) {
    EXPECT_NE(dynamic_cast<CPasswordSetDlg*>(&dlg), nullptr);
    dlg.Show();
    Type(dlg, CPasswordDlg::kIdPassword, "s3cret");
    Type(dlg, CPasswordDlg::kIdVerify, "s3cret");
    Type(dlg, CPasswordDlg::kIdDescription, "mail");
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_OK);
  });
  Click(*page, CPasswordManagerPage::kIdAdd);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(1, 1), "mail");
  EXPECT_TRUE(Enabled(*page, CPasswordManagerPage::kIdUp));
  test_support::Pump(0.1);
  test_support::Screenshot(&host);
  EXPECT_EQ(FindKnownPasswordText(u"s3cret"), -1) << "nothing is saved before OK";
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(FindKnownPasswordText(u"s3cret"), 1);
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 2);
  host.Hide();
}

}  // namespace
}  // namespace component_windows
