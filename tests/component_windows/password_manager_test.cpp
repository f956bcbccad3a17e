// The Passwords page of the preferences: its rows (add after the selected
// one, move, delete, import once), what OK saves, and the page in a window
// where rows are typed in place and passwords show only in their editor.
#include <wx/listctrl.h>
#include <wx/textctrl.h>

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
  // Saved as passwords are added: the two rows of "alpha" make one entry,
  // in the first one's place, with the later description.
  rows.Apply();
  EXPECT_EQ(GetKnownPasswordCount(), 2);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"third"));
  EXPECT_EQ(FindKnownPasswordText(u"gamma"), 0);
  EXPECT_EQ(FindKnownPasswordText(u"beta"), -1) << "deleted";
  EXPECT_EQ(FindKnownPasswordText(u"alpha"), 1);
  EXPECT_EQ(GetKnownPasswordDescription(1), CString(u"again"));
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

TEST_F(PasswordManagerPageTest, RowsAreTypedInPlaceAndPasswordsShowOnlyInTheirEditor) {
  AddKnownPassword(u"hunter2", u"the forum", true);
  wxDialog host(m_frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(480, 320));
  auto* page = new CPasswordManagerPage;
  ASSERT_TRUE(page->Create(0, &host));
  page->SetSize(host.GetClientSize());
  host.Show();
  page->Show();
  test_support::PumpUntil([&] { return page->IsShownOnScreen(); }, 2);
  CKnownPasswordsListCtrl* list = page->GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 0), "********") << "the cell shows no text, nor its length";
  EXPECT_EQ(list->GetItemText(0, 1), "the forum");
  EXPECT_FALSE(Enabled(*page, CPasswordManagerPage::kIdUp));
  EXPECT_TRUE(Enabled(*page, CPasswordManagerPage::kIdExport));
  // The password's editor holds its text; Escape leaves it as it was.
  list->BeginEdit(0, 0);
  ASSERT_NE(list->GetEditBox(), nullptr);
  EXPECT_EQ(list->GetEditBox()->GetValue(), "hunter2");
  list->GetEditBox()->SetValue("changed");
  EXPECT_TRUE(list->HandleKey(WXK_ESCAPE, false, list->GetEditBox()));
  EXPECT_EQ(list->GetActiveEditor(), nullptr);
  EXPECT_EQ(page->m_rows.rows[0].password, CString(u"hunter2"));

  // Add: an empty row after the selected one, its password cell open.
  Click(*page, CPasswordManagerPage::kIdAdd);
  ASSERT_EQ(list->GetItemCount(), 2);
  ASSERT_NE(list->GetEditBox(), nullptr);
  EXPECT_EQ(list->GetCurrentRow(), 1);
  EXPECT_EQ(list->GetCurrentColumn(), 0);
  EXPECT_TRUE(list->GetEditBox()->GetValue().empty());
  list->GetEditBox()->SetValue("s3cret");
  // Tab stores it and opens the description.
  EXPECT_TRUE(list->HandleKey(WXK_TAB, false, list->GetEditBox()));
  EXPECT_EQ(list->GetItemText(1, 0), "********");
  ASSERT_NE(list->GetEditBox(), nullptr);
  EXPECT_EQ(list->GetCurrentColumn(), 1);
  list->GetEditBox()->SetValue("mail");
  // Enter in the last row stores it and asks for a new row: an empty one
  // at the end, open on its password.
  EXPECT_TRUE(list->HandleKey(WXK_RETURN, false, list->GetEditBox()));
  ASSERT_TRUE(test_support::PumpUntil([&] { return list->GetItemCount() == 3; }, 2));
  EXPECT_EQ(list->GetItemText(1, 1), "mail");
  EXPECT_EQ(list->GetCurrentRow(), 2);
  ASSERT_NE(list->GetEditBox(), nullptr);
  EXPECT_TRUE(Enabled(*page, CPasswordManagerPage::kIdUp));
  test_support::Pump(0.1);
  test_support::Screenshot(&host);
  EXPECT_EQ(FindKnownPasswordText(u"s3cret"), -1) << "nothing is saved before OK";
  // The row left empty is kept as an entry without a password.
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(FindKnownPasswordText(u"s3cret"), 1);
  EXPECT_EQ(GetKnownPasswordDescription(1), CString(u"mail"));
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 3);
  EXPECT_EQ(GetAppProfile()->ExportText().find("s3cret"), std::string::npos);
  // No keyring here: the user is told the new text lasts for the session.
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_NE(m_services->messages[0].text.Find(CString(u"keyring")), -1);
  host.Hide();
}

}  // namespace
}  // namespace component_windows
