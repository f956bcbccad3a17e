// The Passwords page of the application's preferences with the user's
// keyring (a private one: run by with_keyring.sh), by the mouse and keys:
// passwords typed in place in the list (Add, Tab to the description,
// Enter in the last row for a new row, a click on a cell to change it)
// and kept with Apply and OK are, after a restart, shown as stars, their
// texts read from the keyring only once the page opens, and written with
// their descriptions by Export. The settings hold no text. With a keyring
// that refuses them (locked, no one to unlock it) Apply tells the user.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app_env.h"
#include "components/known_passwords.h"
#include "components/ui/password_manager_page.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace known_passwords {

constexpr int kApplyButton = 12321;

CPasswordManagerPage* PageIn(wxWindow& host) {
  wxWindow* list = host.FindWindow(CPasswordManagerPage::kIdList);
  return list ? dynamic_cast<CPasswordManagerPage*>(list->GetParent()) : nullptr;
}

// The user's hand on the page: clicks on its buttons and the list's cells,
// keys into the in-place editor.
class Hand {
 public:
  explicit Hand(wxWindow& host) : m_host(host) {}
  void ClickOn(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return w->IsShownOnScreen(); }, 3));
    const wxRect r = w->GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.1);
  }
  void ClickButton(int id) { ClickOn(m_host.FindWindow(id)); }
  void ClickCell(CKnownPasswordsListCtrl& list, int row, int col) {
    wxRect cell;
    ASSERT_TRUE(list.GetCellRect(cell, row, col));
    const wxPoint at = list.ClientToScreen(cell.GetPosition() + wxPoint(8, cell.height / 2));
    m_sim.MouseMove(at);
    Pump(0.05);
    m_sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return list.GetEditBox() && list.GetCurrentRow() == row && list.GetCurrentColumn() == col; }, 3))
        << "the cell's editor opens: " << row << "," << col;
  }
  // Types into the open editor, replacing what it holds.
  void Type(CKnownPasswordsListCtrl& list, const char* text) {
    ASSERT_TRUE(PumpUntil([&] { return list.GetEditBox() && list.GetEditBox()->HasFocus(); }, 3)) << "an editor has the keys";
    m_sim.CharNow('A', wxMOD_CONTROL);
    m_sim.Text(text);
    ASSERT_TRUE(PumpUntil([&] { return list.GetEditBox() && list.GetEditBox()->GetValue() == text; }, 3)) << text;
  }
  void Key(int key) {
    m_sim.CharNow(key);
    Pump(0.1);
  }

 private:
  wxWindow& m_host;
  test_support::SentInput m_sim;
};

// Opens Tools > Options on the Passwords page, shown on the screen, and lets
// `work` act on it as the user would; answers the dialog's result.
int WithPasswordsPage(const std::function<void(wxDialog&, CPasswordManagerPage&, CKnownPasswordsListCtrl&, Hand&)>& work) {
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CPasswordManagerPage));
  SetModalHookForTesting([&](wxDialog& host) {
    CPasswordManagerPage* page = PageIn(host);
    EXPECT_NE(page, nullptr);
    if (!page) return int(wxID_CANCEL);
    host.Show();
    host.Raise();
    EXPECT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }, 5));
    Hand hand(host);
    work(host, *page, *page->GetList(), hand);
    return 0;
  });
  const int result = dlg.DoModal();
  SetModalHookForTesting(nullptr);
  return result;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KnownPasswordsScenario, RowsTypedInPlaceAreExportedAfterARestart) {
  if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
  ASSERT_NE(FrameWithNoMovies(), nullptr) << "no display to run the application on";
  ForgetKnownPasswordsForTesting(true);
  ClearKnownPasswords(true);
  ScopedServices<> services;
  // The first session: two rows typed in place, Apply; the first one's
  // password changed in place, OK.
  EXPECT_EQ(WithPasswordsPage([&](wxDialog& host, CPasswordManagerPage&, CKnownPasswordsListCtrl& list, Hand& hand) {
    hand.ClickButton(CPasswordManagerPage::kIdAdd);
    EXPECT_TRUE(PumpUntil([&] { return list.GetItemCount() == 1 && list.GetEditBox(); }, 3)) << "Add opens the new row";
    hand.Type(list, "Open,Sesame");
    hand.Key(WXK_TAB);
    EXPECT_EQ(list.GetCurrentColumn(), 1) << "Tab goes on to the description";
    hand.Type(list, "the cave");
    // Enter in the last row: a new row at the end, open on its password.
    hand.Key(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return list.GetItemCount() == 2 && list.GetEditBox() && list.GetCurrentRow() == 1; }, 3));
    hand.Type(list, "second");
    hand.Key(WXK_TAB);
    hand.Type(list, "two");
    Screenshot(&host, "passwords-typed");
    EXPECT_EQ(list.GetItemText(0, 0), "********") << "a stored cell shows stars";
    hand.ClickButton(kApplyButton);
    EXPECT_TRUE(PumpUntil([&] { return GetKnownPasswordCount() == 2; }, 3)) << "Apply saves the rows";
    EXPECT_EQ(GetKnownPasswordDescription(1), CString(u"two"));
    // A click on the first password opens it with its text; typed over.
    hand.ClickCell(list, 0, 0);
    EXPECT_EQ(list.GetEditBox()->GetValue(), "Open,Sesame");
    hand.Type(list, "Changed,Sesame");
    Screenshot(&host, "passwords-edited-in-place");
    hand.ClickButton(kIdOk);
  }), IDOK);
  ASSERT_EQ(GetKnownPasswordCount(), 2);
  EXPECT_EQ(FindKnownPasswordText(u"Changed,Sesame"), 0);
  EXPECT_EQ(FindKnownPasswordText(u"Open,Sesame"), -1);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"the cave"));
  const std::string settings = GetAppProfile()->ExportText();
  for (const char* text : {"Sesame", "second"}) EXPECT_EQ(settings.find(text), std::string::npos) << text;
  EXPECT_TRUE(services->messages.empty()) << "the keyring kept the texts: nothing to tell";

  // A restart: the list is read again from the settings; the keyring only
  // once the page opens.
  ForgetKnownPasswordsForTesting(true);
  ASSERT_EQ(GetKnownPasswordCount(), 2);
  CString text;
  EXPECT_FALSE(GetKnownPasswordText(0, text)) << "the keyring is read only on the user's command";
  kovrin::test::TempDir dir;
  const std::string exported = dir.File("passwords.xml");
  services->fileAnswers.push_back({CString::FromUtf8(exported)});
  WithPasswordsPage([&](wxDialog& host, CPasswordManagerPage& page, CKnownPasswordsListCtrl& list, Hand& hand) {
    EXPECT_EQ(list.GetItemCount(), 2);
    if (list.GetItemCount() != 2) return;
    EXPECT_EQ(list.GetItemText(0, 0), "********");
    EXPECT_EQ(list.GetItemText(1, 1), "two");
    hand.ClickCell(list, 1, 0);
    EXPECT_EQ(list.GetEditBox()->GetValue(), "second") << "the text came back from the keyring";
    hand.Key(WXK_ESCAPE);
    EXPECT_EQ(list.GetActiveEditor(), nullptr) << "Escape closes the editor, not the dialog";
    Screenshot(&host, "passwords-after-restart");
    EXPECT_TRUE(page.FindWindow(CPasswordManagerPage::kIdExport)->IsEnabled()) << "the saved list can be exported";
    hand.ClickButton(CPasswordManagerPage::kIdExport);
    EXPECT_TRUE(PumpUntil([&] { return !ReadAll(exported).empty(); }, 3));
    hand.ClickButton(kIdCancel);
  });
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_TRUE(services->fileRequests[0].save);
  const std::string bytes = ReadAll(exported);
  EXPECT_NE(bytes.find("id=\"Changed,Sesame\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("desc=\"the cave\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("id=\"second\""), std::string::npos) << bytes;
  kovrin::test::WriteArtifact(".xml", bytes);
  ClearKnownPasswords(true);
  ForgetKnownPasswordsForTesting();
}

// OK keeps the rows as the list keeps added passwords: two rows with the
// same password make one entry, with the later row's description; rows
// left without a password keep nothing.
TEST(KnownPasswordsScenario, RowsWithTheSamePasswordBecomeOneEntryAtOk) {
  if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
  ASSERT_NE(FrameWithNoMovies(), nullptr) << "no display to run the application on";
  ForgetKnownPasswordsForTesting(true);
  ClearKnownPasswords(true);
  ScopedServices<> services;
  const std::pair<const char*, const char*> rows[] = {
      {"twice", "first"}, {"", "blank one"}, {"twice", "later"}, {"", "blank two"}, {"once", "single"}};
  EXPECT_EQ(WithPasswordsPage([&](wxDialog& host, CPasswordManagerPage&, CKnownPasswordsListCtrl& list, Hand& hand) {
    hand.ClickButton(CPasswordManagerPage::kIdAdd);
    for (size_t i = 0; i < std::size(rows); ++i) {
      if (i > 0) {
        // Enter in the last row opens a new one on its password.
        hand.Key(WXK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == int(i + 1) && list.GetEditBox() && list.GetCurrentRow() == int(i); }, 3))
            << "row " << i;
      }
      hand.Type(list, rows[i].first);
      hand.Key(WXK_TAB);
      hand.Type(list, rows[i].second);
    }
    Screenshot(&host, "passwords-same-twice");
    hand.ClickButton(kIdOk);
  }), IDOK);
  // The first place of a password, the later description. An entry left
  // without a password is never saved: the list read back after OK holds
  // the two passwords alone.
  ASSERT_EQ(GetKnownPasswordCount(), 2);
  EXPECT_EQ(FindKnownPasswordText(u"twice"), 0);
  EXPECT_EQ(GetKnownPasswordDescription(0).ToUtf8(), "later");
  EXPECT_EQ(FindKnownPasswordText(u"once"), 1);
  EXPECT_EQ(GetKnownPasswordDescription(1).ToUtf8(), "single");
  ClearKnownPasswords(true);
  ForgetKnownPasswordsForTesting();
}

// Run in a keyring session of its own: the keyring is locked for good.
TEST(KnownPasswordsLockedKeyring, ApplyTellsTheUserTheTextsWereNotKept) {
  if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
  ASSERT_NE(FrameWithNoMovies(), nullptr) << "no display to run the application on";
  // The keyring's default collection locked; with no prompt to unlock it
  // (the session has no display for one) it refuses every new item.
  ASSERT_EQ(std::system("command -v gdbus >/dev/null 2>&1"), 0) << "gdbus (libglib2.0-bin) is missing";
  ASSERT_EQ(std::system("p=$(gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                        "--method org.freedesktop.Secret.Service.ReadAlias default | sed \"s/.*'\\(.*\\)'.*/\\1/\") && "
                        "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                        "--method org.freedesktop.Secret.Service.Lock \"['$p']\" >/dev/null"),
            0);
  ForgetKnownPasswordsForTesting(true);
  ClearKnownPasswords(true);
  ScopedServices<> services;
  WithPasswordsPage([&](wxDialog& host, CPasswordManagerPage&, CKnownPasswordsListCtrl& list, Hand& hand) {
    hand.ClickButton(CPasswordManagerPage::kIdAdd);
    hand.Type(list, "locked,out");
    hand.Key(WXK_TAB);
    hand.Type(list, "behind the door");
    hand.ClickButton(kApplyButton);
    EXPECT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 5)) << "the user is told";
    Screenshot(&host, "passwords-keyring-refused");
    hand.ClickButton(kIdOk);
  });
  ASSERT_FALSE(services->messages.empty());
  const CString& told = services->messages[0].text;
  EXPECT_NE(told.Find(CString(u"keyring did not take")), -1) << told.ToUtf8();
  EXPECT_NE(told.Find(CString(u"locked")), -1) << "the keyring's own reason: " << told.ToUtf8();
  // Saved without its text: it still unlocks, and nothing is in the clear.
  EXPECT_EQ(FindKnownPasswordText(u"locked,out"), 0);
  EXPECT_EQ(GetAppProfile()->ExportText().find("locked,out"), std::string::npos);
  ClearKnownPasswords(true);
  ForgetKnownPasswordsForTesting();
}

}  // namespace known_passwords
}  // namespace app_test
