// The application's own commands in the real frame, picked from its menus
// with the keys as a keyboard user picks them: Save All writes again a
// movie that another build saved; Close Other Movies and Revert bring the
// wizard panel back for a wizard movie; Reset Settings during an upload
// asks about the upload and a No resets nothing. Context menus of the stage
// and of a panel show their highlighted item's prompt in the status bar,
// and a click on a dialog's control in click-for-help mode opens that
// control's help page.
#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app_env.h"
#include "components/component_definition.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/doc_obj.h"
#include "document/upload_publish.h"
#include "panels/timeline/timeline_ctrl.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/help_dispatch.h"
#include "shell/movie_documents.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/popup_watch.h"
#include "support/rect_shape.h"
#include "support/sent_input.h"
#include "keyboard_input.h"
#include "upload/ftp_fixture.h"

namespace app_test {
namespace app_commands {

using test_support::Later;
using test_support::MenuWatch;

// The menu item highlighted last, as the menus tell it.
class HighlightWatch : public wxEventFilter {
 public:
  HighlightWatch() { wxEvtHandler::AddFilter(this); }
  ~HighlightWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_HIGHLIGHT) id = static_cast<wxMenuEvent&>(event).GetMenuId();
    return Event_Skip;
  }
  int id = wxID_NONE;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text as the movie file stores it: UTF-16, little-endian.
std::string Utf16Bytes(const CString& text) {
  std::string bytes;
  for (char16_t c : text.view()) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

class AppCommandsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    CloseEveryMovieUnasked();
  }
  wxString Message() const {
    return m_frame->GetStatusBarEx() ? m_frame->GetStatusBarEx()->GetPaneText(1) : wxString();
  }
  // Opens the menu-bar menu of Alt+`key` and walks down its items with the
  // arrow key to the item of `command`, then presses Return. False when the
  // walk never reached it: the menus skip a greyed item.
  bool PickFromMenu(char key, unsigned command) {
    HighlightWatch lit;
    MenuWatch menus;
    PointAtMiddle(m_sim, m_frame);
    m_sim.CharNow(key, wxMOD_ALT);
    const int target = WxIdFromCommand(command);
    if (!PumpUntil([&] { return lit.id != wxID_NONE; }, 5)) return false;
    for (int i = 0; i < 60 && lit.id != target; ++i) {
      const int was = lit.id;
      m_sim.CharNow(WXK_DOWN);
      PumpUntil([&] { return lit.id != was; }, 1);
    }
    if (lit.id != target) {
      m_sim.CharNow(WXK_ESCAPE);
      m_sim.CharNow(WXK_ESCAPE);
      PumpUntil([&] { return !menus.IsOpen(); }, 3);
      return false;
    }
    m_sim.CharNow(WXK_RETURN);
    PumpUntil([&] { return !menus.IsOpen(); }, 5);
    Pump(0.2);
    return true;
  }
  // Right-clicks at the screen point; in the context menu that opens, walks
  // down the items until one whose command has a prompt is highlighted and
  // the message pane shows something else than before. What the pane showed
  // then, and the prompt of the item highlighted; then Escape closes it.
  struct PromptSeen {
    bool opened = false;
    wxString prompt;
    wxString shown;
  };
  PromptSeen RightClickAndHighlight(const wxPoint& at, const std::string& shot) {
    PromptSeen seen;
    HighlightWatch lit;
    MenuWatch menus;
    Later later;
    bool done = false;
    int downs = 0;
    std::function<void(int)> step = [&](int tries) {
      later.Run([&, tries] {
        if (!menus.IsOpen()) {
          if (tries > 0) step(tries - 1);
          else done = true;
          return;
        }
        seen.opened = true;
        CString prompt;
        if (lit.id != wxID_NONE && LookupCommandText(CommandFromWxId(lit.id), &prompt, nullptr) &&
            !prompt.IsEmpty()) {
          seen.prompt = ToWx(prompt);
          if (Message() == seen.prompt || tries == 0) {
            seen.shown = Message();
            Screenshot(m_frame, shot);
            if (wxGetTopLevelParent(m_frame->GetTimelineCtrl()) != m_frame)
              Screenshot(wxGetTopLevelParent(m_frame->GetTimelineCtrl()), shot + "-window");
            m_sim.CharNow(WXK_ESCAPE);
            done = true;
            return;
          }
          step(tries - 1);
          return;
        }
        if (++downs > 20 || tries == 0) {
          seen.shown = Message();
          m_sim.CharNow(WXK_ESCAPE);
          done = true;
          return;
        }
        m_sim.CharNow(WXK_DOWN);
        step(tries - 1);
      }, 300);
    };
    step(40);
    m_sim.MouseMove(at);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    PumpUntil([&] { return done && !menus.IsOpen(); }, 30);
    later.Stop();
    return seen;
  }

  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(AppCommandsScenario, SaveAllWritesAgainAMovieLastSavedByAnotherBuild) {
  kovrin::test::TempDir dir;
  const std::string file = dir.File("older.qmv");
  ASSERT_TRUE(OpenNewMovie());
  const CString current = ActiveMovie()->GetDocObj()->GetCreatorString();
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(CString::FromUtf8(file), nullptr));
  CloseEveryMovieUnasked();
  // The same movie as an older build wrote it: the build named in it is
  // another one.
  CString older = current;
  const int digit = older.FindOneOf(u"0123456789");
  ASSERT_GE(digit, 0) << current.ToUtf8();
  older.SetAt(digit, older[digit] == u'9' ? u'8' : char16_t(older[digit] + 1));
  std::string bytes = ReadFile(file);
  const size_t at = bytes.find(Utf16Bytes(current));
  ASSERT_NE(at, std::string::npos) << "the file names the build that saved it";
  bytes.replace(at, Utf16Bytes(current).size(), Utf16Bytes(older));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  auto* movie = dynamic_cast<CDorvoDoc*>(App()->GetMovieDocuments()->OpenDocumentFile(CString::FromUtf8(file)));
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(movie->GetDocObj()->GetSavedByBuild(), older);
  EXPECT_FALSE(movie->IsModified());
  ScopedServices<ScriptedServices> services;
  ASSERT_TRUE(PickFromMenu('f', cmd::kSaveAll)) << "File > Save All is offered for the older build's movie";
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find(Utf16Bytes(current)), std::string::npos) << "written by this build";
  EXPECT_EQ(saved.find(Utf16Bytes(older)), std::string::npos);
  EXPECT_EQ(movie->GetDocObj()->GetSavedByBuild(), current);
  EXPECT_FALSE(IsEnabled(cmd::kSaveAll)) << "nothing is left to save";
  EXPECT_TRUE(services->messages.empty());
  EXPECT_TRUE(services->fileRequests.empty()) << "the movie has its name";
  Screenshot(m_frame, "save-all-older-build");
}

TEST_F(AppCommandsScenario, CloseOtherMoviesAndRevertBringTheWizardPanelBack) {
  auto* panel = XDockingDialogBar::FindByClassName(CString(u"CProjectWizardPage"));
  ASSERT_NE(panel, nullptr);
  const CString key = panel->GetPanelKey();
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  kovrin::test::TempDir dir;
  // A movie authored as a wizard (it has parameters), saved, and another
  // movie beside it.
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* wizard = ActiveMovie();
  CComponentDefinition def;
  SComponentParameter speed;
  speed.name = u"speed";
  speed.displayName = u"Speed";
  speed.type = 1;
  speed.control = 1;
  def.parameters.push_back(speed);
  def.WriteTo(*wizard->GetDocObj());
  ASSERT_TRUE(wizard->GetDocObj()->HasAuthoring());
  const CString path = CString::FromUtf8(dir.File("wizard.qmv"));
  ASSERT_TRUE(wizard->OnSaveDocument(path, nullptr));
  wizard->SetPathName(path, FALSE);
  wizard->SetModifiedFlag(FALSE);
  ASSERT_TRUE(OpenNewMovie());
  App()->GetMovieDocuments()->ActivateDocument(wizard, true);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == wizard; }, 5));
  const auto hide = [&] {
    Pump(0.3);
    dock->HidePanel(key);
    dock->Realize();
    Pump(0.3);
    return !dock->IsPanelVisible(key);
  };
  ASSERT_TRUE(hide());

  ScopedServices<ScriptedServices> services;
  ASSERT_TRUE(PickFromMenu('f', cmd::kCloseOthers));
  EXPECT_EQ(GetOpenMovieDocuments(MovieDocumentOrder::Listed, false).size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return dock->IsPanelVisible(key); }, 5)) << "after Close Other Movies";
  Screenshot(m_frame, "wizard-after-close-others");

  ASSERT_TRUE(hide());
  wizard->SetModifiedFlag(TRUE);
  services->messageAnswers.push_back({IDNO});
  ASSERT_TRUE(PickFromMenu('f', cmd::kRevert));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, LoadString(6299));
  EXPECT_TRUE(wizard->IsModified()) << "No keeps the changes";
  EXPECT_TRUE(PumpUntil([&] { return dock->IsPanelVisible(key); }, 5)) << "after No to Revert";
  Screenshot(m_frame, "wizard-after-revert-no");
  wizard->SetModifiedFlag(FALSE);
}

// The reset stops running uploads first, as the program's end does: a No
// to that question resets nothing and leaves the upload and the program
// running.
TEST_F(AppCommandsScenario, ResetSettingsDuringAnUploadAsksAboutItAndNoResetsNothing) {
  upload_test::FtpServerOptions options;
  options.throttle = 40000;
  upload_test::FtpServer server;
  std::string error;
  ASSERT_TRUE(server.Start(options, &error)) << error;
  upload_test::ScratchDir local;
  // Big enough to be still uploading when the test ends it (an upload that
  // ends tells the user so in a window of its own).
  ASSERT_FALSE(local.Write("big.bin", std::string(4000000, 'x')).empty());
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  ASSERT_TRUE(upwinch.IsLoaded() || upwinch.Load());
  upwinch.ClearFilesToUpload();
  upwinch.SetHost(u"127.0.0.1", server.Port());
  upwinch.SetAccount(CString::FromUtf8(options.user).c_str(), CString::FromUtf8(options.password).c_str());
  upwinch.SetAnonymous(0);
  upwinch.SetPASV(1);
  upwinch.SetUploadFolder(u"/site");
  const CString folder = CString::FromUtf8(local.Path() + "/");
  ASSERT_EQ(upwinch.AddFileToUpload(folder.c_str(), u"", u"big.bin", 2), 0);
  // Whatever the test finds, the upload ends with it.
  struct EndUpload {
    CUpwinchModule& upwinch;
    ~EndUpload() {
      upwinch.StopFTPUpload();
      PumpUntil([&] { return upwinch.GetFTPUploadCount() == 0; }, 10);
      upwinch.Unload();
    }
  } endUpload{upwinch};
  ASSERT_EQ(upwinch.StartUpload(), 0);
  ASSERT_TRUE(PumpUntil([&] { return upwinch.GetFTPUploadCount() > 0; }, 5));
  {
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({IDYES});
    services->messageAnswers.push_back({IDYES});
    services->messageAnswers.push_back({IDNO});  // the upload goes on
    services->messageAnswers.push_back({IDOK});
    // The menus leave the command out; a key or a toolbar button the user
    // gives it runs it as this does.
    ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kResetSettings));
    ASSERT_EQ(services->messages.size(), 4u);
    EXPECT_EQ(services->messages[0].text, LoadString(6058));
    EXPECT_EQ(services->messages[1].text, LoadString(6210));
    EXPECT_NE(services->messages[2].text.Find(u"FTP upload operation is still in progress"), -1);
    EXPECT_EQ(services->messages[3].text, LoadString(6298)) << "the user hears that nothing is reset";
  }
  CString clean;
  EXPECT_FALSE(GetAppProfile()->GetString(u"Settings", u"CleanRegistry", clean));
  EXPECT_TRUE(IsEnabled(cmd::kResetSettings));
  EXPECT_GT(upwinch.GetFTPUploadCount(), 0) << "No keeps the upload running";
  EXPECT_TRUE(m_frame->IsShown());
  Screenshot(m_frame, "reset-during-upload");
}

TEST_F(AppCommandsScenario, ContextMenusOfTheStageAndOfAPanelShowTheirItemsPrompts) {
  ASSERT_TRUE(OpenNewMovie());
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* scene = dynamic_cast<CSymbolObj*>(root->GetChildAt(root->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  CDorvoObj* box = nullptr;
  {
    DocUpdateScope scope(ActiveMovie());
    // The whole movie: the middle of the stage is on it.
    double w = 0, h = 0;
    root->GetStageSize(w, h);
    box = test_support::AddRectShape(*scene, CColor(30, 30, 200), 0, 0, int(w * 20), int(h * 20), true, u"box");
  }
  ASSERT_NE(box, nullptr);
  ASSERT_NE(m_frame->GetStatusBarEx(), nullptr);

  // The stage's menu over the box.
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_TRUE(PumpUntil([&] { return stage->IsShownOnScreen(); }, 5));
  m_frame->GetStatusBarEx()->SetPaneText(1, "before the menu");
  const wxRect s = stage->GetScreenRect();
  const PromptSeen onStage = RightClickAndHighlight(wxPoint(s.x + s.width / 2, s.y + s.height / 2), "stage-menu-prompt");
  EXPECT_TRUE(onStage.opened) << "the stage's menu opened";
  EXPECT_FALSE(onStage.prompt.IsEmpty()) << "an item with a prompt was highlighted";
  EXPECT_EQ(onStage.shown, onStage.prompt);
  EXPECT_TRUE(PumpUntil([&] { return Message() == "before the menu"; }, 5)) << "shown: " << Message();

  // The timeline's menu over a frame of the box's row, the timeline
  // floating in a window of its own: the prompt still shows in the main
  // frame's status bar.
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"));
  ASSERT_NE(bar, nullptr);
  m_frame->GetDockManager()->FloatPanel(bar->GetPanelKey(), CRect(60, 60, 620, 320));
  m_frame->GetDockManager()->Realize();
  CTimelineCtrl* timeline = m_frame->GetTimelineCtrl();
  ASSERT_NE(timeline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return timeline->IsShownOnScreen(); }, 5));
  ASSERT_NE(wxGetTopLevelParent(timeline), m_frame);
  int row = -1;
  ASSERT_TRUE(PumpUntil([&] {
    const auto& rows = timeline->GetModel().GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].object == box) row = int(i);
    return row >= 0;
  }, 5));
  m_frame->GetStatusBarEx()->SetPaneText(1, "before the menu");
  const PromptSeen onTimeline =
      RightClickAndHighlight(timeline->ClientToScreen(timeline->PointOfCell(row, 5) + wxPoint(2, 2)),
                             "timeline-menu-prompt");
  EXPECT_TRUE(onTimeline.opened) << "the timeline's menu opened";
  EXPECT_FALSE(onTimeline.prompt.IsEmpty()) << "an item with a prompt was highlighted";
  EXPECT_EQ(onTimeline.shown, onTimeline.prompt);
  EXPECT_TRUE(PumpUntil([&] { return Message() == "before the menu"; }, 5)) << "shown: " << Message();
  m_frame->ResetToDefaultLayout();
}

// Shift+F1 in a dialog, then a click on one of its controls: the page of
// that control's help topic opens (the click does nothing else); a control
// without a topic opens the help's first page.
TEST_F(AppCommandsScenario, AClickForHelpOnADialogsControlOpensItsHelpPage) {
  ASSERT_FALSE(help::CurrentHelpFile().IsEmpty()) << "the help guide is installed for the tests";
  ScopedServices<ScriptedServices> services;
  int shown = 0;
  std::vector<CString> opened;
  SetModalHookForTesting([&](wxDialog& host) {
    ++shown;
    host.Show();
    if (!PumpUntil([&] { return host.IsShownOnScreen(); }, 5)) return int(IDCANCEL);
    Pump(0.3);
    // Two controls of the dialog's page (not its OK, Cancel or Apply, which
    // a click outside the mode would press).
    std::vector<wxWindow*> controls;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
      for (wxWindow* c : w->GetChildren()) {
        if (c->IsTopLevel() || !c->IsShownOnScreen()) continue;
        const int id = c->GetId();
        if (id > 2 && id < 30000 && id != 12321 && c->GetChildren().empty() && !dynamic_cast<wxStaticBox*>(c) &&
            c->GetSize().x > 12 && c->GetSize().y > 8)
          controls.push_back(c);
        collect(c);
      }
    };
    collect(&host);
    EXPECT_GE(controls.size(), 2u);
    if (controls.size() < 2) return int(IDCANCEL);
    help::RegisterHelpTopic(DWORD(0x50000 + controls[0]->GetId()), 99039);
    for (wxWindow* control : {controls[0], controls[1]}) {
      const size_t before = services->opened.size();
      // Shift+F1 with the pointer come into the dialog from outside (where
      // the keys then go; a machine under load may take a second try), the
      // focus on one of its page's controls.
      const wxRect d = host.GetScreenRect();
      const bool helpMode = PumpUntil([&] {
        controls.back()->SetFocus();
        m_sim.MouseMove(d.GetTopLeft() - wxPoint(10, 10));
        Pump(0.05);
        m_sim.MouseMove(d.x + d.width / 2, d.y + 6);
        Pump(0.05);
        m_sim.CharNow(WXK_F1, wxMOD_SHIFT);
        return PumpUntil([&] { return host.GetCursor().IsOk(); }, 1);
      }, 8);
      EXPECT_TRUE(helpMode) << "the pointer asks which control";
      if (!helpMode) break;
      const wxRect r = control->GetScreenRect();
      m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
      m_sim.MouseClick();
      EXPECT_TRUE(PumpUntil([&] { return services->opened.size() > before; }, 10)) << "no help page opened";
      EXPECT_FALSE(host.GetCursor().IsOk()) << "the mode ends with the click";
      if (services->opened.size() > before) opened.push_back(services->opened.back());
    }
    help::RegisterHelpTopic(DWORD(0x50000 + controls[0]->GetId()), 0);
    Screenshot(&host, "click-for-help");
    host.Hide();
    return int(IDCANCEL);
  });
  ASSERT_TRUE(PickFromMenu('t', cmd::kPreferences));
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(std::filesystem::path(opened[0].ToUtf8()).filename(), "99039.html") << "the control's topic";
  EXPECT_EQ(std::filesystem::path(opened[1].ToUtf8()).filename(), "index.html") << "the help's first page";
}

}  // namespace app_commands
}  // namespace app_test
