// Author Component and Author Wizard in the real frame: while component
// authoring is allowed they open the Author Component panel on the selected
// object (else the open timeline), and the Author Wizard panel on the movie
// itself; otherwise they are off and do nothing.
#include "components/authoring_options.h"
#include "components/component_definition.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/component_commands.h"
#include "controls/document_selector.h"
#include "model/cached_options.h"
#include "panels/outline/outline_panel.h"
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

// What is being authored shows in the author-component colour: its row
// in the outline, and the tab of a movie authored as a whole; ending
// authoring takes the colour away.
TEST_F(AuthorCommandsTest, TheAuthoredObjectShowsInTheAuthorComponentColour) {
  SetACColor(0x0000C0FF);  // orange
  CGraphicObj* shape = AddShape(*m_scene, u"dial");
  m_scene->ClearSelection();
  m_scene->AddChildToSelection(shape, false);
  SetComponentAuthoringAllowed(true);
  auto* outline = dynamic_cast<COutlinePage*>(XDockingDialogBar::FindByClassName(CString(u"COutlinePage")));
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  auto rowColour = [&] {
    const int row = outline->FindItem(shape);
    return row >= 0 && row < outline->GetTree()->GetCount() ? outline->GetTree()->GetRows()[size_t(row)].colour : -2;
  };
  // The shape came in outside an update scope: the outline shows it now.
  outline->RefreshPanel();
  EXPECT_EQ(rowColour(), -1);
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorComponent));
  ASSERT_EQ(Panel()->GetAuthoredObject(), shape);
  EXPECT_EQ(GetAuthoredComponentObject(), shape);
  // The outline hears of it without a refresh of its own.
  EXPECT_EQ(rowColour(), 0xFFC000);
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "authored-shape");
  COLORREF tab = 0;
  ASSERT_NE(GetDocumentSelectorHost(), nullptr);
  EXPECT_FALSE(GetDocumentSelectorHost()->GetTabColour(m_doc, tab)) << "a shape is not the movie";

  // The movie itself, in the wizard panel: its tab takes the colour.
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kAuthorWizard));
  auto* wizard =
      dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorWizardPanel")));
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetAuthoredObject(), m_doc->GetDocObj());
  EXPECT_EQ(GetAuthoredComponentObject(), m_doc->GetDocObj());
  ASSERT_TRUE(GetDocumentSelectorHost()->GetTabColour(m_doc, tab));
  EXPECT_EQ(tab, COLORREF(0x0000C0FF));
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "authored");
  wizard->EditObject(nullptr);
  EXPECT_FALSE(GetDocumentSelectorHost()->GetTabColour(m_doc, tab));

  // Ending authoring: the outline shows the shape as any other object.
  Panel()->EditObject(nullptr);
  EXPECT_EQ(GetAuthoredComponentObject(), nullptr);
  EXPECT_EQ(rowColour(), -1);
  SetACColor(GetDefaultACColor());
}

// Hiding the panel, by its caption or any other way, ends authoring; edits
// not applied yet go into the object first (one undo entry).
TEST_F(AuthorCommandsTest, HidingThePanelEndsAuthoringAndKeepsTheEdits) {
  CGraphicObj* shape = AddShape(*m_scene, u"dial");
  CComponentDefinition def;
  SComponentParameter size;
  size.name = u"size";
  size.displayName = u"Size";
  size.type = 1;
  size.control = 1;
  def.parameters.push_back(size);
  def.WriteTo(*shape);
  ASSERT_TRUE(shape->HasAuthoring());
  SetComponentAuthoringAllowed(true);
  CAuthorComponentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  m_frame->ShowPanelBar(panel);
  m_frame->GetDockManager()->Realize();
  panel->EditObject(shape);
  panel->DeleteAll();
  ASSERT_TRUE(panel->HasPendingEdits());
  const int undos = UndoCount();

  // The caption's Hide goes straight to the docking layer.
  m_frame->GetDockManager()->HidePanel(panel->GetPanelKey());
  m_frame->GetDockManager()->Realize();
  EXPECT_EQ(panel->GetAuthoredObject(), nullptr);
  EXPECT_FALSE(shape->HasAuthoring()) << "the pending Delete All was applied";
  EXPECT_EQ(UndoCount(), undos + 1);

  // Hidden without authoring: nothing happens.
  m_frame->ShowPanelBar(panel);
  m_frame->GetDockManager()->Realize();
  m_frame->GetDockManager()->HidePanel(panel->GetPanelKey());
  m_frame->GetDockManager()->Realize();
  EXPECT_EQ(UndoCount(), undos + 1);
}

}  // namespace
}  // namespace component_windows
