// The project's Wizard panel in the real frame: its command shows it; the
// tree lists the open movies authored as wizards and the list shows the
// selected movie's parameters, a changed value going into the movie as one
// undo step; the Save ... Stop buttons run the movie's button scripts and
// are enabled while the script exists and "_app.enableButton" has not
// turned them off; the When Idle script runs and refreshes the panel only
// when it changed the movie.
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <vector>

#include "components/component_definition.h"
#include "components/component_hook_runner.h"
#include "components/component_parameters.h"
#include "components/script_engine.h"
#include "components/ui/component_commands.h"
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
