// A language library in the real frame's dialogs that have no template of
// their own in the framework: View > Keyboard Map and View > Customize,
// picked from the menu with the keys as a keyboard user picks them, open
// with the library's caption, button labels and tabs, and the labels fit; and in
// the upload library's window that File > FTP Upload Window opens.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <string>

#include "app_env.h"
#include "document/upload_publish.h"
#include "keyboard_input.h"
#include "platform/resources.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace dialog_texts {

class DialogTextsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    ResetLanguageStrings();
  }

  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(DialogTextsScenario, TheKeyboardMapAndCustomizeDialogsSpeakTheLibrarysLanguage) {
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"),
                              "#section dialog " + std::to_string(dialog_template::kKeyboardMap) +
                                  "\n"
                                  "0\t\"Tastaturbelegung\"\n"
                                  "2\t\"Schlie\\u00dfen und zur\\u00fcck zum Film\"\n"
                                  "65536\t\"&Kategorie:\"\n"
                                  "#section dialog " +
                                  std::to_string(dialog_template::kToolbarCustomize) +
                                  "\n"
                                  "0\t\"Anpassen\"\n" +
                                  std::to_string(kIdAddButton) + "\t\"&Hinzuf\\u00fcgen >\"\n" +
                                  std::to_string(kIdToolbarsPage) + "\t\"Symbolleisten\"\n");
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  const struct {
    // View, then the item's mnemonic (and Return where another item of
    // the menu has the same one: it then only selects).
    const char* keys;
    const char* caption;
    int labelId;
    const char* label;
    const char* shot;
  } cases[] = {
      {"vc\r", "Anpassen", kIdAddButton, "&Hinzuf\u00fcgen >", "customize-translated"},
      {"vk", "Tastaturbelegung", 2, "Schlie\u00dfen und zur\u00fcck zum Film", "keyboard-map-translated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    int shown = 0;
    SetModalHookForTesting([&](wxDialog& dialog) {
      ++shown;
      dialog.Show();
      EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }, 5));
      Pump(0.3);
      EXPECT_EQ(dialog.GetTitle().utf8_string(), c.caption);
      wxWindow* label = dialog.FindWindow(c.labelId);
      EXPECT_NE(label, nullptr);
      if (label) {
        EXPECT_EQ(label->GetLabel().utf8_string(), c.label);
        // The longer text has the room it needs.
        EXPECT_GE(label->GetSize().x, label->GetBestSize().x);
      }
      // The sheet's tabs by their pages' ids.
      if (auto* book = dynamic_cast<wxNotebook*>(dialog.FindWindow(kIdCustomizeNotebook))) {
        EXPECT_EQ(book->GetPageText(1).utf8_string(), "Symbolleisten");
        EXPECT_EQ(book->GetPageText(2).utf8_string(), "Keyboard") << "what the library lacks";
      }
      Screenshot(&dialog, c.shot);
      dialog.Hide();
      return int(wxID_CANCEL);
    });
    MenuPickByKeys(m_sim, m_frame, c.keys);
    EXPECT_TRUE(PumpUntil([&] { return shown > 0; }, 10)) << "the menu item opens its dialog";
    SetModalHookForTesting(nullptr);
    EXPECT_EQ(shown, 1);
  }
}

// The upload library's window, opened from File > FTP Upload Window with
// the keys, speaks the language library's section "upwinch" (by the upload
// library's own string ids): the program hands the upload library its
// texts when it loads it. The hosting offer that may come first does too.
TEST_F(DialogTextsScenario, TheUploadWindowFromTheFileMenuSpeaksTheLibrarysLanguage) {
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  ASSERT_TRUE(upwinch.IsLoaded() || upwinch.Load()) << "the upload library beside the program";
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"),
                              "#section upwinch\n"
                              "1000\t\"Dorvo FTP (de)\"\n"
                              "20\t\"Dorvo FTP (de) - \"\n"
                              "1006\t\"Schlie\\u00dfen\"\n"
                              "32\t\"Kostenlos anmelden!\"\n");
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  // Whatever they say, the library's windows are closed: a test that
  // fails does not leave one running.
  std::string title, closeLabel, offer;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (!d || !d->IsModal() || !d->IsShownOnScreen()) continue;
      if (!d->GetTitle().Contains("FTP")) {
        offer = d->GetTitle().utf8_string();
        d->EndModal(wxID_CANCEL);
        return;
      }
      if (title.empty()) {
        title = d->GetTitle().utf8_string();
        if (wxWindow* close = d->FindWindow(wxID_CANCEL)) closeLabel = close->GetLabel().utf8_string();
        Screenshot(d, "upload-window-translated");
      }
      wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
      press.SetEventObject(d);
      d->GetEventHandler()->ProcessEvent(press);
      return;
    }
  });
  timer.Start(100);
  MenuPickByKeys(m_sim, m_frame, "fw");
  EXPECT_TRUE(PumpUntil([&] { return !title.empty(); }, 15)) << "File > FTP Upload Window opens the upload window";
  Pump(0.3);
  timer.Stop();
  EXPECT_EQ(title.rfind("Dorvo FTP (de)", 0), 0u) << title;
  EXPECT_EQ(closeLabel, "Schlie\u00dfen");
  if (!offer.empty()) {
    EXPECT_EQ(offer, "Kostenlos anmelden!");
  }
}

}  // namespace dialog_texts
}  // namespace app_test
