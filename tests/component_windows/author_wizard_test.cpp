// The Author Wizard panel in the real frame: Author Wizard authors the movie
// itself there; its sheet holds the wizard's files and a page for every hook
// of the movie; Apply writes the pages as one undo entry and runs the
// movie's hooks, except while "Ignore script in wizards ..." is ticked, when
// the pages are written and no hook runs.
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/treebook.h>

#include <string>
#include <vector>

#include "components/authoring_options.h"
#include "components/component_hook_runner.h"
#include "components/script_engine.h"
#include "action_editor/script_editor.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/component_commands.h"
#include "model/component_hooks.h"
#include "shell/framework/dock_panel.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

class AuthorWizardTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstallDesignTimeScriptEngine();
    InstallComponentHookRunner();
    SetComponentAuthoringAllowed(true);
  }
  void TearDown() override {
    if (CAuthorComponentPanel* p = Wizard()) p->EditObject(nullptr);
    SetIgnoreWizardScripts(false);
    SetComponentAuthoringAllowed(false);
    FrameTest::TearDown();
  }
  static CAuthorComponentPanel* Panel(const char16_t* name) {
    return dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(name)));
  }
  static CAuthorComponentPanel* Wizard() { return Panel(u"CAuthorWizardPanel"); }
};

TEST_F(AuthorWizardTest, TheMovieIsAuthoredWithItsFilesAndEveryHook) {
  CDocObj* root = m_doc->GetDocObj();
  root->SetFrameRate(30);
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorWizard));
  CAuthorComponentPanel* wizard = Wizard();
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->IsWizardPanel());
  EXPECT_EQ(wizard->GetAuthoredObject(), root);
  EXPECT_EQ(Panel(u"CAuthorComponentPanel")->GetAuthoredObject(), nullptr);
  ASSERT_TRUE(test_support::PumpUntil([&] { return wizard->IsShownOnScreen(); }, 3));

  std::vector<std::string> titles;
  for (size_t i = 0; i < wizard->GetSheet()->GetPageCount(); ++i)
    titles.push_back(wizard->GetSheet()->GetPageText(i).ToStdString());
  const std::vector<std::string> expected = {
      "Parameters",   "Constants",     "Files",          "Update",        "Apply (before)", "Apply (after)",
      "When Idle",    "After Open",    "Before Save",    "Before Close",  "Before Export",  "Before Upload",
      "Save Button",  "Publish Button", "Upload Button", "Preview Button", "Stop Button"};
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(wizard->GetHandleGrid(), nullptr) << "a movie has no handles page";

  // A file row with an untouched type, an Update hook and a Before Export
  // hook typed into the pages.
  wxGrid* files = wizard->GetFilesGrid();
  ASSERT_NE(files, nullptr);
  files->SetCellValue(0, 0, "intro.png");
  files->SetCellValue(0, 2, "Yes");
  auto* update = wizard->GetHookEditor(HOOK_UPDATE);
  auto* beforeExport = wizard->GetHookEditor(HOOK_BEFORE_EXPORT);
  ASSERT_TRUE(update && beforeExport);
  update->SetValue("frameRate = 12;");
  beforeExport->SetValue("trace('exporting');");
  EXPECT_TRUE(wizard->HasPendingEdits());

  // Ticked: the pages are written, no hook runs.
  wxWindow* box = wizard->FindWindow(CAuthorComponentPanel::kIgnoreWizardScriptsId);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box, wizard->GetIgnoreScriptsBox());
  Click(*wizard, CAuthorComponentPanel::kIgnoreWizardScriptsId);
  EXPECT_TRUE(IgnoreWizardScripts());
  const int undoBefore = UndoCount();
  Click(*wizard, CAuthorComponentPanel::kApplyId);
  EXPECT_EQ(UndoCount(), undoBefore + 1);
  EXPECT_EQ(root->GetHookText(HOOK_UPDATE), CString(u"frameRate = 12;"));
  EXPECT_EQ(root->GetHookText(HOOK_BEFORE_EXPORT), CString(u"trace('exporting');"));
  ASSERT_EQ(root->GetComponentArrays().fileTexts.size(), 1u);
  EXPECT_EQ(root->GetComponentArrays().fileTexts[0], CString(u"intro.png"));
  EXPECT_EQ(root->GetWizardFileKind(0), 2) << "an untouched type is an image file";
  EXPECT_TRUE(root->GetWizardFileExported(0));
  EXPECT_EQ(root->GetFrameRate(), 30.0) << "no wizard script runs while they are ignored";
  EXPECT_FALSE(wizard->HasPendingEdits());
  EXPECT_EQ(files->GetCellValue(0, 1), "Image files");
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "author_wizard_ignoring_scripts");

  // Unticked: Apply runs the movie's Update hook.
  Click(*wizard, CAuthorComponentPanel::kIgnoreWizardScriptsId);
  EXPECT_FALSE(IgnoreWizardScripts());
  Click(*wizard, CAuthorComponentPanel::kApplyId);
  EXPECT_EQ(root->GetFrameRate(), 12.0) << GetLastComponentHookError().ToUtf8();
  EXPECT_EQ(UndoCount(), undoBefore + 2);
  test_support::Screenshot(m_frame, "author_wizard_applied");
}

// An undo in the authored movie: edits not applied yet are announced
// first; afterwards the pages show the object as the undo left it, so a
// later Apply or a move to another object cannot write the old edits back.
TEST_F(AuthorWizardTest, UndoShowsTheObjectAsItWasAndAnnouncesLostEdits) {
  CDocObj* root = m_doc->GetDocObj();
  ASSERT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorWizard));
  CAuthorComponentPanel* wizard = Wizard();
  ASSERT_EQ(wizard->GetAuthoredObject(), root);
  auto* update = wizard->GetHookEditor(HOOK_UPDATE);
  update->SetValue("trace(1);");
  Click(*wizard, CAuthorComponentPanel::kApplyId);
  ASSERT_EQ(root->GetHookText(HOOK_UPDATE), CString(u"trace(1);"));

  // An edit not applied, then undo of the Apply.
  update->SetValue("trace(2);");
  ASSERT_TRUE(wizard->HasPendingEdits());
  const size_t shown = m_services->messages.size();
  m_doc->OnEditUndo();
  ASSERT_EQ(m_services->messages.size(), shown + 1);
  EXPECT_NE(m_services->messages.back().text.Find(CString(u"Undo/Redo will erase unapplied changes")), -1);
  CDorvoObj* after = wizard->GetAuthoredObject();
  ASSERT_EQ(after, m_doc->GetDocObj()) << "the movie is still authored";
  EXPECT_EQ(after->GetHookText(HOOK_UPDATE), CString());
  EXPECT_EQ(update->GetValue(), "");
  EXPECT_FALSE(wizard->HasPendingEdits());
  // Nothing is written back when authoring stops.
  wizard->Stop();
  EXPECT_EQ(m_doc->GetDocObj()->GetHookText(HOOK_UPDATE), CString());

  // Without pending edits an undo says nothing.
  wizard->EditObject(m_doc->GetDocObj());
  m_doc->OnEditRedo();
  EXPECT_EQ(m_services->messages.size(), shown + 1);
  EXPECT_EQ(wizard->GetHookEditor(HOOK_UPDATE)->GetValue(), "trace(1);");
}

// "Author Selected" of the wizard panel authors the movie; the component
// panel refuses objects while component authoring is not allowed.
TEST_F(AuthorWizardTest, AuthorSelectedTakesTheMovie) {
  CAuthorComponentPanel* wizard = Wizard();
  ASSERT_NE(wizard, nullptr);
  wizard->EditObject(nullptr);
  EXPECT_TRUE(wizard->AuthorSelected());
  EXPECT_EQ(wizard->GetAuthoredObject(), m_doc->GetDocObj());

  CGraphicObj* shape = AddShape(*m_scene, u"dial");
  m_scene->ClearSelection();
  m_scene->AddChildToSelection(shape, false);
  CAuthorComponentPanel* component = Panel(u"CAuthorComponentPanel");
  ASSERT_NE(component, nullptr);
  SetComponentAuthoringAllowed(false);
  const size_t shown = m_services->messages.size();
  EXPECT_FALSE(component->AuthorSelected());
  EXPECT_EQ(component->GetAuthoredObject(), nullptr);
  EXPECT_EQ(m_services->messages.size(), shown + 1) << "the refusal says why";
}

}  // namespace
}  // namespace component_windows
