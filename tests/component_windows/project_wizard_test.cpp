// The project's Wizard panel in the real frame: its command shows it; the
// tree lists the open movies authored as wizards and the list shows the
// selected movie's parameters, a changed value going into the movie as one
// undo step; the Save ... Stop buttons run the movie's button scripts and
// are enabled while the script exists and "_app.enableButton" has not
// turned them off; the When Idle script runs and refreshes the panel only
// when it changed the movie.
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <vector>

#include "components/component_definition.h"
#include "components/component_hook_runner.h"
#include "components/component_parameters.h"
#include "components/script_engine.h"
#include "components/ui/component_commands.h"
#include "dialogs/dialog_commands.h"
#include "document/dorvo_doc_template.h"
#include "platform/document_activity.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "stage/stage_commands.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "components/ui/project_wizard_page.h"
#include "controls/prop_item.h"
#include "shell/app_script_object.h"
#include "shell/framework/dock_panel.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

class ProjectWizardTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstallDesignTimeScriptEngine();
    InstallComponentHookRunner();
    InstallAppScriptObject();
  }
  void TearDown() override {
    for (int i = 0; i < 6; ++i) SetWizardButtonEnabled(i, true);
    FrameTest::TearDown();
  }
  static CProjectWizardPage* Panel() {
    return dynamic_cast<CProjectWizardPage*>(XDockingDialogBar::FindByClassName(CString(u"CProjectWizardPage")));
  }
  // The movie as a wizard: a "speed" parameter and the given hooks.
  void MakeWizard(const std::vector<std::pair<int, const char16_t*>>& hooks) {
    CComponentDefinition def;
    SComponentParameter speed;
    speed.name = u"speed";
    speed.displayName = u"Speed";
    speed.type = 1;
    speed.control = 1;
    def.parameters.push_back(speed);
    for (const auto& [hook, text] : hooks) def.hooks[size_t(hook)] = CString(text);
    def.WriteTo(*m_doc->GetDocObj());
  }
  bool RunScript(const char* text) {
    return RunScriptOnObject(NewScriptObject(), CString::FromUtf8(text)).ok;
  }
};

TEST_F(ProjectWizardTest, ParametersButtonsAndTheIdleScript) {
  CDocObj* root = m_doc->GetDocObj();
  MakeWizard({{HOOK_BUTTON1, u"frameRate = 11;"},
              {HOOK_BUTTON4, u"frameRate = 14;"},
              {HOOK_WHEN_IDLE, u"if (frameRate != 20) { frameRate = 20; modified = true; }"}});
  root->SetFrameRate(30);
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kWizardPanel));
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen(); }, 3));
  panel->RefreshPanel();
  EXPECT_EQ(panel->GetListedDocuments(), std::vector<CDorvoDoc*>{m_doc});
  EXPECT_EQ(panel->GetSelectedDocument(), m_doc);
  EXPECT_EQ(panel->GetTree()->GetCount(), 1u);
  ASSERT_EQ(panel->GetList()->GetCount(), 1u);

  // Enabled: the buttons whose script the movie has.
  struct ButtonCase {
    int button;
    bool enabled;
  };
  for (const ButtonCase& c : {ButtonCase{1, true}, {2, false}, {3, false}, {4, true}, {5, false}})
    EXPECT_EQ(panel->GetButton(c.button)->IsEnabled(), c.enabled) << c.button;
  // A script turns Preview off; out-of-range indexes change nothing.
  ASSERT_TRUE(RunScript("_app.enableButton(3, false); _app.enableButton(6, false); _app.enableButton(-1, false);"));
  EXPECT_FALSE(IsWizardButtonEnabled(3));
  EXPECT_TRUE(IsWizardButtonEnabled(0));
  EXPECT_FALSE(panel->GetButton(4)->IsEnabled());
  ASSERT_TRUE(RunScript("_app.enableButton(3);"));
  EXPECT_TRUE(panel->GetButton(4)->IsEnabled());

  // Preview and Save run their scripts.
  Click(*panel, CProjectWizardPage::kPreviewId);
  EXPECT_EQ(root->GetFrameRate(), 14.0) << GetLastComponentHookError().ToUtf8();
  Click(*panel, CProjectWizardPage::kSaveId);
  EXPECT_EQ(root->GetFrameRate(), 11.0) << GetLastComponentHookError().ToUtf8();
  EXPECT_FALSE(panel->RunButton(2)) << "no Publish script: nothing runs";

  // A value changed in the list: one undo step named for the wizard.
  const int undos = UndoCount();
  CPropGrid* list = panel->GetList();
  // As the grid reports an edit of the row.
  list->GetGrid()->ChangePropertyValue(list->GetRow(0), wxVariant(7L));
  ASSERT_TRUE(test_support::PumpUntil([&] { return GetParameterValue(*root, CString(u"speed")).ToInt() == 7; }, 5));
  EXPECT_EQ(UndoCount(), undos + 1);
  CString label;
  ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
  EXPECT_NE(label.Find(CString(u"Change via wizard for ")), -1) << label.ToUtf8();

  // The idle script: a change is reported once, the movie's modified flag
  // is kept.
  root->SetFrameRate(30);
  m_doc->SetModifiedFlagRaw(false);
  EXPECT_TRUE(panel->RunIdle());
  EXPECT_EQ(root->GetFrameRate(), 20.0);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_FALSE(panel->RunIdle()) << "nothing changed the second time";
  EXPECT_TRUE(m_doc->IsModified()) << "the flag the movie had stays";
  // Left alone, the program runs it when idle.
  root->SetFrameRate(30);
  EXPECT_TRUE(test_support::PumpUntil([&] { return root->GetFrameRate() == 20.0; }, 5));
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "wizard_panel");

  // The command hides the panel again; scripts see it.
  ASSERT_TRUE(RunScript("if (!_app.wizardPanelVisible) throw 'not visible';"));
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kWizardPanel));
  ASSERT_TRUE(test_support::PumpUntil([&] { return !panel->IsShownOnScreen(); }, 3));
  ASSERT_TRUE(RunScript("if (_app.wizardPanelVisible) throw 'still visible'; _app.wizardPanelVisible = true;"));
  EXPECT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen(); }, 3));
}

// A button's script that changes the movie tells the windows once, when it
// is over: one change of the document list, not the movie's changed mark on
// its own.
TEST_F(ProjectWizardTest, AButtonsScriptTellsTheWindowsOnceAtItsEnd) {
  CDocObj* root = m_doc->GetDocObj();
  MakeWizard({{HOOK_BUTTON4, u"frameRate = 14; modified = true;"}});
  root->SetFrameRate(30);
  m_doc->SetModifiedFlag(FALSE);
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kWizardPanel));
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen(); }, 3));
  panel->RefreshPanel();
  ASSERT_TRUE(panel->GetButton(4)->IsEnabled());
  struct Heard : DocumentActivityObserver {
    int lists = 0, marks = 0;
    void OnDocumentListChanged() override { ++lists; }
    void OnModifiedChanged(CDocument*, BOOL) override { ++marks; }
  } heard;
  Click(*panel, CProjectWizardPage::kPreviewId);
  EXPECT_EQ(root->GetFrameRate(), 14.0) << GetLastComponentHookError().ToUtf8();
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(heard.marks, 0) << "no changed mark during the script";
  EXPECT_EQ(heard.lists, 1) << "one change of the list after it";
  m_doc->SetModifiedFlag(FALSE);
}

// A movie without authoring is no project movie: the tree stays empty and
// no button runs anything.
TEST_F(ProjectWizardTest, MoviesWithoutAuthoringAreNotListed) {
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  panel->RefreshPanel();
  EXPECT_TRUE(panel->GetListedDocuments().empty());
  EXPECT_EQ(panel->GetList()->GetCount(), 0u);
  for (int b = 1; b <= 5; ++b) EXPECT_FALSE(panel->RunButton(b)) << b;
  EXPECT_FALSE(panel->RunIdle());
}

}  // namespace
}  // namespace component_windows

namespace component_windows {
namespace {

// The project wizard mode of the real frame: the wizard panel leads alone
// (menus, toolbar and the other panels hidden, the palette a row of view
// tools above the stage with a button that leaves the wizard), and leaving
// it gives back the arrangement kept in memory.
class WizardModeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstallDesignTimeScriptEngine();
    InstallComponentHookRunner();
    InstallAppScriptObject();
    CComponentDefinition def;
    SComponentParameter speed;
    speed.name = u"speed";
    speed.displayName = u"Speed";
    speed.type = 1;
    speed.control = 1;
    def.parameters.push_back(speed);
    def.WriteTo(*m_doc->GetDocObj());
    AddShape(*m_scene, u"box");
  }
  void TearDown() override {
    if (m_frame) m_frame->SetProjectWizardMode(false);
    FrameTest::TearDown();
  }
  static CProjectWizardPage* Panel() {
    return dynamic_cast<CProjectWizardPage*>(XDockingDialogBar::FindByClassName(CString(u"CProjectWizardPage")));
  }
  bool RunScript(const char* text) { return RunScriptOnObject(NewScriptObject(), CString::FromUtf8(text)).ok; }
  std::vector<CString> ShownPanels() { return m_frame->GetDockManager()->GetLayout().ShownPanels(); }
};

TEST_F(WizardModeTest, TheWizardLeadsAloneAndTheLayoutComesBack) {
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  CStagePalette* palette = m_frame->GetPalette();
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_TRUE(palette && stage);
  stage->Controller().SetTool(EStageTool::kRectangle);
  const std::vector<CString> before = ShownPanels();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(m_frame->GetMenuBar()->IsShown());
  ASSERT_TRUE(m_frame->GetStandardToolBar()->IsShown());
  m_frame->GetStatusBar()->Hide();
  ASSERT_TRUE(RunScript("if (!_app.allowManualEditing) throw 'in the wizard already';"));

  // A script hands the frame to the wizard.
  ASSERT_TRUE(RunScript("_app.allowManualEditing = false; if (_app.allowManualEditing) throw 'not switched';"));
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  EXPECT_EQ(ShownPanels(), std::vector<CString>{CString(u"CProjectWizardPage")});
  EXPECT_EQ(m_frame->GetDockManager()->GetLayout().Find(CString(u"CProjectWizardPage")).side, int(DockSide::Left));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsShown());
  EXPECT_FALSE(m_frame->GetStandardToolBar()->IsShown());
  EXPECT_TRUE(m_frame->GetStatusBar()->IsShown());
  EXPECT_FALSE(panel->GetManualButton()->GetValue()) << "Manual shows the mode";
  // Only the view tools: the hand became current, other tools are refused.
  EXPECT_EQ(stage->Controller().GetToolId(), EStageTool::kHand);
  stage->Controller().SetTool(EStageTool::kSelect);
  EXPECT_EQ(stage->Controller().GetToolId(), EStageTool::kHand);
  stage->Controller().SetTool(EStageTool::kZoom);
  EXPECT_EQ(stage->Controller().GetToolId(), EStageTool::kZoom);
  // Panel commands do nothing; the wizard's own command cannot hide it.
  ASSERT_TRUE(m_frame->ExecuteCommand(dialog_commands::kAlignPanel));
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kWizardPanel));
  m_frame->GetDockManager()->Realize();
  EXPECT_EQ(ShownPanels(), std::vector<CString>{CString(u"CProjectWizardPage")});
  // Nor can its caption's Hide; its caption has no menu.
  ASSERT_TRUE(m_frame->GetDockManager()->canClosePanel);
  EXPECT_FALSE(m_frame->GetDockManager()->canClosePanel(CString(u"CProjectWizardPage")));
  XTabControlBar* group = m_frame->GetDockManager()->GetGroupWnd(panel->GetPanelKey());
  ASSERT_NE(group, nullptr);
  wxMenu captionMenu;
  EXPECT_FALSE(group->BuildGroupMenu(captionMenu));

  // The palette is a row above the stage, the close button at its right.
  ASSERT_TRUE(palette->IsWizardRow());
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen(); }, 3));
  test_support::Pump(0.2);
  EXPECT_LE(palette->GetSize().y, CStagePalette::WizardRowHeight());
  EXPECT_GT(stage->GetPosition().y, palette->GetPosition().y);
  wxWindow* close = palette->GetCloseWizardButton();
  ASSERT_TRUE(close && close->IsShown());
  EXPECT_EQ(close->GetRect().GetRight() + 1, palette->GetClientSize().x - 2);
  wxWindow* hand = palette->FindWindow(WxIdFromCommand(stage_cmd::kHandTool));
  wxWindow* fit = palette->FindWindow(WxIdFromCommand(stage_cmd::kFitStageOnce));
  wxWindow* select = palette->FindWindow(WxIdFromCommand(stage_cmd::kSelectTool));
  ASSERT_TRUE(hand && fit && select);
  EXPECT_TRUE(hand->IsShown());
  EXPECT_TRUE(fit->IsShown());
  EXPECT_FALSE(select->IsShownOnScreen()) << "drawing tools stay in the column";
  EXPECT_LT(fit->GetRect().GetRight(), close->GetPosition().x);
  test_support::Screenshot(m_frame, "wizard_mode");
  // Narrowed, the row hides from the right what would reach the button.
  palette->SetSize(wxSize(150, palette->GetSize().y));
  EXPECT_FALSE(fit->IsShown());
  EXPECT_TRUE(hand->IsShown());
  EXPECT_TRUE(close->IsShown());
  for (wxWindow* child : palette->GetChildren())
    if (child->IsShown() && child != close) { EXPECT_LT(child->GetRect().GetRight(), close->GetPosition().x); }
  m_frame->SendSizeEvent();
  test_support::Pump(0.1);

  // Manual gives the normal arrangement back, as it was kept.
  panel->GetManualButton()->SetValue(true);
  wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, CProjectWizardPage::kManualId);
  toggle.SetEventObject(panel->GetManualButton());
  panel->GetManualButton()->GetEventHandler()->ProcessEvent(toggle);
  ASSERT_TRUE(test_support::PumpUntil([&] { return !m_frame->IsProjectWizardMode(); }, 3));
  std::vector<CString> after = ShownPanels();
  // The wizard panel that was shown in the mode stays shown.
  after.erase(std::remove(after.begin(), after.end(), CString(u"CProjectWizardPage")), after.end());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(m_frame->GetMenuBar()->IsShown());
  EXPECT_TRUE(m_frame->GetStandardToolBar()->IsShown());
  EXPECT_FALSE(m_frame->GetStatusBar()->IsShown()) << "the status bar as it was";
  EXPECT_FALSE(palette->IsWizardRow());
  EXPECT_TRUE(select->IsShownOnScreen());
  EXPECT_TRUE(hand->IsShownOnScreen()) << "back in the column";
  EXPECT_FALSE(close->IsShown());
  stage->Controller().SetTool(EStageTool::kSelect);
  EXPECT_EQ(stage->Controller().GetToolId(), EStageTool::kSelect) << "every tool again";
  EXPECT_TRUE(panel->GetManualButton()->GetValue());
  m_frame->GetStatusBar()->Show();
  test_support::Pump(0.2);
  test_support::Screenshot(m_frame, "after_wizard_mode");
}

// Leaving the wizard by its Exit: a changed movie is offered for saving;
// Cancel keeps everything, No closes the movies without saving them.
TEST_F(WizardModeTest, ExitAsksAboutChangesAndClosesTheMovies) {
  m_frame->SetProjectWizardMode(true);
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  m_doc->SetModifiedFlag(TRUE);
  m_services->messageAnswers.push_back({IDCANCEL});
  ASSERT_TRUE(m_frame->ExecuteCommand(ID_WIZARD_EXIT));
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_EQ(m_services->messages[0].text, u"The wizard will now close.  Do you want to save your changes?");
  EXPECT_TRUE(m_frame->IsProjectWizardMode()) << "Cancel stays in the wizard";
  EXPECT_EQ(m_movies->GetActiveMovieDocument(), m_doc);

  // The row's close button sends the same command.
  m_services->messageAnswers.push_back({IDNO});
  wxWindow* close = m_frame->GetPalette()->GetCloseWizardButton();
  wxCommandEvent click(wxEVT_BUTTON, close->GetId());
  click.SetEventObject(close);
  close->GetEventHandler()->ProcessEvent(click);
  ASSERT_TRUE(test_support::PumpUntil([&] { return !m_frame->IsProjectWizardMode(); }, 3));
  EXPECT_EQ(m_services->messages.size(), 2u) << "one question, not one per movie";
  // The last movie closes to a new, empty one in its place.
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(open[0]->GetDocObj()->HasAuthoring()) << "the wizard movie was closed";
  EXPECT_FALSE(open[0]->IsModified());
}

// Without changes nothing is asked; a movie authored as a wizard that opens
// brings the wizard panel up unless the user hid it by its command.
TEST_F(WizardModeTest, TheWizardPanelShowsItselfForWizardMovies) {
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(m_frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey()));
  m_frame->AutoShowProjectWizard();
  EXPECT_TRUE(m_frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey()));
  EXPECT_EQ(m_frame->GetDockManager()->GetLayout().Find(panel->GetPanelKey()).side, int(DockSide::Left))
      << "at the left edge, not floating";
  // Hidden by hand: it stays hidden for this movie.
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kWizardPanel));
  EXPECT_FALSE(m_frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey()));
  EXPECT_FALSE(CDorvoFrame::IsWizardPanelWanted(m_doc->GetDocObj()));
  m_frame->AutoShowProjectWizard();
  EXPECT_FALSE(m_frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey()));
  // Leaving an unchanged wizard asks nothing.
  m_frame->SetProjectWizardMode(true);
  m_doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(m_frame->ExecuteCommand(ID_WIZARD_EXIT));
  EXPECT_TRUE(m_services->messages.empty());
  EXPECT_FALSE(m_frame->IsProjectWizardMode());
  m_doc = nullptr;
}

}  // namespace
}  // namespace component_windows

namespace component_windows {
namespace {

// Narrowed until the buttons with their captions no longer fit, the
// wizard's buttons become icons; widened, the captions come back.
TEST_F(WizardModeTest, ANarrowPanelShowsIconButtons) {
  CProjectWizardPage* panel = Panel();
  ASSERT_NE(panel, nullptr);
  m_frame->SetProjectWizardMode(true);
  CustomDockManager* dock = m_frame->GetDockManager();
  // The user drags the column's edge.
  dock->SetSideExtent(DockSide::Left, 600);
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetSize().x > 500; }, 3));
  EXPECT_FALSE(panel->IsToolbarCompact());
  EXPECT_EQ(panel->GetButton(1)->GetLabel(), "Save");
  dock->SetSideExtent(DockSide::Left, 260);
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->GetSize().x < 300; }, 3));
  EXPECT_TRUE(panel->IsToolbarCompact());
  for (int b = 1; b <= 5; ++b) EXPECT_TRUE(panel->GetButton(b)->GetLabel().empty()) << b;
  EXPECT_TRUE(panel->GetManualButton()->GetLabel().empty());
  EXPECT_TRUE(panel->GetButton(1)->GetBitmap().IsOk()) << "the icon stays";
  test_support::Pump(0.2);
  test_support::Screenshot(m_frame, "compact");
  dock->SetSideExtent(DockSide::Left, 600);
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->GetSize().x > 500; }, 3));
  EXPECT_FALSE(panel->IsToolbarCompact());
  EXPECT_EQ(panel->GetButton(4)->GetLabel(), "Preview");
  EXPECT_EQ(panel->GetManualButton()->GetLabel(), "Manual");
}

}  // namespace
}  // namespace component_windows
