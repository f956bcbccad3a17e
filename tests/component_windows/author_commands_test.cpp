// Author Component and Author Wizard in the real frame: while component
// authoring is allowed they open the Author Component panel on the selected
// object (else the open timeline), and the Author Wizard panel on the movie
// itself; otherwise they are off and do nothing.
#include "components/authoring_options.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/component_commands.h"
#include "platform/command.h"
#include "shell/framework/dock_panel.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

class AuthorCommandsTest : public FrameTest {
 protected:
  void TearDown() override {
    SetComponentAuthoringAllowed(false);
    FrameTest::TearDown();
  }
  bool Enabled(UINT id) {
    CCmdUIState ui(id);
    ui.DoUpdate(m_frame, true);
    return ui.enabled.value_or(false);
  }
  CAuthorComponentPanel* Panel() {
    return dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorComponentPanel")));
  }
};

TEST_F(AuthorCommandsTest, TheyAuthorTheSelectionOrTheMovieOnlyWhileAllowed) {
  CGraphicObj* shape = AddShape(*m_scene, u"dial");
  m_scene->ClearSelection();
  m_scene->AddChildToSelection(shape, false);
  ASSERT_NE(Panel(), nullptr);
  Panel()->EditObject(nullptr);

  SetComponentAuthoringAllowed(false);
  EXPECT_FALSE(Enabled(component_commands::kAuthorComponent));
  EXPECT_FALSE(Enabled(component_commands::kAuthorWizard));
  m_frame->ExecuteCommand(component_commands::kAuthorComponent);
  EXPECT_EQ(Panel()->GetAuthoredObject(), nullptr);

  SetComponentAuthoringAllowed(true);
  ASSERT_TRUE(Enabled(component_commands::kAuthorComponent));
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorComponent));
  EXPECT_EQ(Panel()->GetAuthoredObject(), shape);
  EXPECT_TRUE(test_support::PumpUntil([&] { return Panel()->IsShownOnScreen(); }, 3));
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "author_component");

  // The movie itself goes to the Author Wizard panel.
  ASSERT_TRUE(Enabled(component_commands::kAuthorWizard));
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorWizard));
  auto* wizard =
      dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorWizardPanel")));
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetAuthoredObject(), m_doc->GetDocObj());
  EXPECT_EQ(Panel()->GetAuthoredObject(), shape);
  wizard->EditObject(nullptr);

  // Nothing selected: the open timeline.
  m_scene->ClearSelection();
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorComponent));
  EXPECT_EQ(Panel()->GetAuthoredObject(), m_scene);
  Panel()->EditObject(nullptr);
}

}  // namespace
}  // namespace component_windows
