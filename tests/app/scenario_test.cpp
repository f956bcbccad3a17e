// A new user's session in Kovrin's own main frame, driven with simulated
// keys and clicks: a new movie, an edit undone and redone, Save As, Close,
// Open from the recent list, the window list, Preferences kept between
// openings, About, and Exit with a changed movie cancelled. Each state is
// left as a screenshot.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app_env.h"
#include "controls/dropdown_picker.h"
#include "keyboard_input.h"
#include "model/cached_options.h"
#include "controls/divider.h"
#include "controls/link_controls.h"
#include "shell/framework/about_dialog.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/profile.h"
#include "shell/about_box.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "shell/preferences.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

// Runs the action once the next modal dialog is up, from inside its loop.
class ModalDriver : public wxTimer {
 public:
  ModalDriver() {
    SetModalHookForTesting([this](wxDialog& dlg) {
      m_dialog = &dlg;
      ++m_shown;
      StartOnce(800);
      const int r = dlg.ShowModal();
      m_dialog = nullptr;
      return r;
    });
  }
  ~ModalDriver() override { SetModalHookForTesting(nullptr); }
  void Next(std::function<void(wxDialog&)> action) { m_action = std::move(action); }
  void Notify() override {
    if (m_dialog && m_action) {
      auto action = std::move(m_action);
      m_action = nullptr;
      action(*m_dialog);
    }
  }
  int Shown() const { return m_shown; }

 private:
  wxDialog* m_dialog = nullptr;
  std::function<void(wxDialog&)> m_action;
  int m_shown = 0;
};

class Scenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = Frame();
    m_driver = std::make_unique<ModalDriver>();
    // Only the start screen is open when the session begins.
    CloseEveryMovieUnasked();
    m_frame->Raise();
    PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5);
    Pump(0.3);
  }

  // The pointer rests on the frame, whose window then gets the keys.
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  void Key(int key, int modifiers = wxMOD_NONE) { KeyOn(m_sim, m_frame, key, modifiers); }
  // A menu item by its mnemonics, as a keyboard user picks it.
  void MenuPick(const std::string& keys, bool andSettle = true) {
    MenuPickByKeys(m_sim, m_frame, keys, 0.4, andSettle ? 0.3 : 0);
  }
  void ClickOn(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    m_sim.MouseClick();
  }
  CString Path() const { return ActiveMovie() ? ActiveMovie()->GetPathName() : CString(); }

  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
  std::unique_ptr<ModalDriver> m_driver;
};

TEST_F(Scenario, ANewUserSession) {
  Screenshot(m_frame, "01-start");

  // New.
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Screenshot(m_frame, "02-new");

  // An edit by a document operation, then Undo and Redo from the keyboard.
  const int rate = movie->GetDocObj()->GetFrameRate();
  {
    DocUpdateScope scope(movie);
    movie->GetDocObj()->LogChange(CString(u"Frame rate"));
    movie->GetDocObj()->SetFrameRate(rate + 7);
    movie->SetModifiedFlag(TRUE);
  }
  EXPECT_TRUE(m_frame->GetTitle().Contains("*"));
  Key('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return movie->GetDocObj()->GetFrameRate() == rate; }, 3));
  Screenshot(m_frame, "03-undone");
  Key('Y', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return movie->GetDocObj()->GetFrameRate() == rate + 7; }, 3));
  Screenshot(m_frame, "04-redone");

  // Save As, typing the file's name into the file chooser.
  const std::string dir = "/tmp/kovrin-scenario-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/session.qmv";
  m_driver->Next([&](wxDialog&) {
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(file.c_str());
    m_sim.Char(WXK_RETURN);
  });
  MenuPick("fa");
  ASSERT_TRUE(PumpUntil([&] { return Path() == CString::FromUtf8(file); }, 15)) << Path().ToUtf8();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(movie->IsModified());
  Screenshot(m_frame, "06-saved");

  // Close: the frame keeps a movie, without the file.
  MenuPick("fc");
  ASSERT_TRUE(PumpUntil([&] { return Path().IsEmpty(); }, 5));
  Screenshot(m_frame, "07-closed");

  // Open it again from the recent list.
  MenuPick("fm1");
  ASSERT_TRUE(PumpUntil([&] { return Path() == CString::FromUtf8(file); }, 5));
  CDorvoDoc* reopened = ActiveMovie();
  EXPECT_EQ(reopened->GetDocObj()->GetFrameRate(), rate + 7);
  Screenshot(m_frame, "08-reopened");

  // A second movie, then back to the first through the window list.
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() != reopened; }, 5));
  PointAtFrame();
  m_sim.Char('W', wxMOD_ALT);
  Pump(0.5);
  Screenshot(m_frame, "09-window-list");
  m_sim.Char('1');
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == reopened; }, 5));
  Screenshot(m_frame, "10-switched");

  // Preferences: an option changed and kept.
  const int before = GetProfileInt(u"Options", u"AdjustZoomOnLayoutChange", 0);
  m_driver->Next([&](wxDialog& dlg) {
    Screenshot(&dlg, "11-preferences");
    ClickOn(dlg.FindWindow(1047));
    ClickOn(dlg.FindWindow(1));
  });
  MenuPick("tp");
  ASSERT_TRUE(PumpUntil([&] { return GetProfileInt(u"Options", u"AdjustZoomOnLayoutChange", 0) != before; }, 10));
  bool shownChecked = false;
  m_driver->Next([&](wxDialog& dlg) {
    auto* box = dynamic_cast<CCheckboxButton*>(dlg.FindWindow(1047));
    shownChecked = box && (box->GetCheck() > 0) == (before == 0);
    Screenshot(&dlg, "12-preferences-again");
    ClickOn(dlg.FindWindow(2));
  });
  const int shown = m_driver->Shown();
  MenuPick("tp");
  ASSERT_TRUE(PumpUntil([&] { return m_driver->Shown() > shown && !dynamic_cast<CCheckboxButton*>(wxWindow::FindFocus()); }, 10));
  Pump(0.5);
  EXPECT_TRUE(shownChecked);
  // The option goes back as it was: later tests of this process read it.
  SetAdjustZoomOnLayoutChange(before != 0);

  // About.
  bool aboutShown = false;
  m_driver->Next([&](wxDialog& dlg) {
    aboutShown = true;
    // The company line and the address are the program's links.
    auto* link = dynamic_cast<CHyperLink*>(dlg.FindWindow(CXAboutDlg::kIdLink));
    EXPECT_NE(link, nullptr);
    if (link) { EXPECT_EQ(link->GetURL(), CString::FromUtf8(CXAboutDlg::kProductAddress)); }
    EXPECT_NE(dynamic_cast<CHyperLink*>(dlg.FindWindow(CXAboutDlg::kIdLink2)), nullptr);
    // An etched line above OK, across the box.
    auto* line = dynamic_cast<Divider*>(dlg.FindWindow(CDorvoAboutDlg::kIdDivider));
    EXPECT_NE(line, nullptr);
    if (line) {
      EXPECT_TRUE(line->IsHorizontal());
      EXPECT_GT(line->GetSize().x, dlg.GetClientSize().x / 2) << line->GetSize().x << " of " << dlg.GetClientSize().x;
    }
    Screenshot(&dlg, "13-about");
    ClickOn(dlg.FindWindow(1));
  });
  MenuPick("ha");
  EXPECT_TRUE(PumpUntil([&] { return aboutShown; }, 10));
  Pump(0.5);

  // Exit with a changed movie: Cancel keeps the program open.
  reopened->SetModifiedFlag(TRUE);
  bool asked = false;
  m_driver->Next([&](wxDialog& dlg) {
    asked = true;
    Screenshot(&dlg, "14-exit-asks");
    ClickOn(dlg.FindWindow(wxID_CANCEL));
  });
  MenuPick("fx");
  EXPECT_TRUE(PumpUntil([&] { return asked; }, 10));
  Pump(0.8);
  EXPECT_TRUE(m_frame->IsShown());
  EXPECT_EQ(ActiveMovie(), reopened);
  EXPECT_TRUE(reopened->IsModified());
  Screenshot(m_frame, "15-still-open");

  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) d->SetModifiedFlag(FALSE);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app_test
