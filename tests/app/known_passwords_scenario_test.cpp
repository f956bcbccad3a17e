// The Passwords page of the application's preferences with the user's
// keyring (a private one: run by with_keyring.sh): a password added there
// and saved with OK is, after a restart of the list, shown by the page as
// stars, as its text once "Show passwords" is ticked, and written with its
// description by Export to the file the user chose. The settings hold no
// text.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app_env.h"
#include "components/known_passwords.h"
#include "components/ui/password_manager_page.h"
#include "dialogs/password_dialogs.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"
#include "support/artifacts.h"

namespace app_test {
namespace known_passwords {

void Press(wxWindow& window, int id) {
  wxWindow* w = window.FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
    return;
  }
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

CPasswordManagerPage* PageIn(wxWindow& host) {
  return dynamic_cast<CPasswordManagerPage*>(host.FindWindow(CPasswordManagerPage::kIdList)->GetParent());
}

TEST(KnownPasswordsScenario, TheSavedListIsExportedAfterARestart) {
  if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ForgetKnownPasswordsForTesting(true);
  ClearKnownPasswords(true);
  // The first session: a password added on the page, then OK.
  {
    CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CPasswordManagerPage));
    bool added = false;
    SetModalHookForTesting([&](wxDialog& host) {
      if (auto* set = dynamic_cast<CPasswordSetDlg*>(&host)) {
        set->Show();
        for (const auto& [id, text] : {std::pair<int, const char*>{CPasswordDlg::kIdPassword, "Open,Sesame"},
                                       {CPasswordDlg::kIdVerify, "Open,Sesame"},
                                       {CPasswordDlg::kIdDescription, "the cave"}})
          if (auto* field = dynamic_cast<wxTextCtrl*>(set->FindWindow(id))) field->SetValue(text);
        Press(*set, kIdOk);
        set->Hide();
        added = true;
        return int(wxID_OK);
      }
      CPasswordManagerPage* page = PageIn(host);
      EXPECT_NE(page, nullptr);
      if (!page) return int(wxID_CANCEL);
      host.Show();
      Pump(0.2);
      Press(*page, CPasswordManagerPage::kIdAdd);
      Pump(0.2);
      Screenshot(&host, "passwords-added");
      EXPECT_TRUE(dlg.PressButton(1));
      return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(added);
  }
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(GetAppProfile()->ExportText().find("Sesame"), std::string::npos) << "the settings hold no text";

  // A restart: the list is read again from the settings and the keyring.
  ForgetKnownPasswordsForTesting(true);
  kovrin::test::TempDir dir;
  const std::string exported = dir.File("passwords.xml");
  ScopedServices<> chooser;
  chooser->fileAnswers.push_back({CString::FromUtf8(exported)});
  {
    CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CPasswordManagerPage));
    SetModalHookForTesting([&](wxDialog& host) {
      CPasswordManagerPage* page = PageIn(host);
      EXPECT_NE(page, nullptr);
      if (!page) return int(wxID_CANCEL);
      host.Show();
      Pump(0.2);
      auto* list = dynamic_cast<wxListCtrl*>(page->FindWindow(CPasswordManagerPage::kIdList));
      EXPECT_EQ(list->GetItemCount(), 1);
      if (list->GetItemCount() != 1) return int(wxID_CANCEL);
      EXPECT_EQ(list->GetItemText(0, 0), "********") << "stars until the user asks";
      EXPECT_EQ(list->GetItemText(0, 1), "the cave");
      Press(*page, CPasswordManagerPage::kIdShowTexts);
      Pump(0.2);
      EXPECT_EQ(list->GetItemText(0, 0), "Open,Sesame");
      Screenshot(&host, "passwords-after-restart-shown");
      EXPECT_TRUE(page->FindWindow(CPasswordManagerPage::kIdExport)->IsEnabled()) << "the saved list can be exported";
      Press(*page, CPasswordManagerPage::kIdExport);
      EXPECT_TRUE(dlg.PressButton(2));
      return 0;
    });
    dlg.DoModal();
    SetModalHookForTesting(nullptr);
  }
  ASSERT_EQ(chooser->fileRequests.size(), 1u);
  EXPECT_TRUE(chooser->fileRequests[0].save);
  std::ifstream in(exported, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("id=\"Open,Sesame\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("desc=\"the cave\""), std::string::npos) << bytes;
  kovrin::test::WriteArtifact(".xml", bytes);
  ClearKnownPasswords(true);
  ForgetKnownPasswordsForTesting();
}

}  // namespace known_passwords
}  // namespace app_test
