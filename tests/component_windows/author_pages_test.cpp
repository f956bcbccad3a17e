// The list pages of the Author Component panel as a user fills them: a
// parameter's name keeps only what scripts can spell, a type typed into a
// row brings a control that suits it, untouched Type and Control cells give
// a string in an edit box, and the prompt, display parameters and
// associated property reach the object; a named last row opens the next.
#include <wx/grid.h>

#include "components/authoring_options.h"
#include "components/component_definition.h"
#include "components/ui/author_component_panel.h"
#include "shell/framework/dock_panel.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

class AuthorPagesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetComponentAuthoringAllowed(true);
    m_panel = dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorComponentPanel")));
    ASSERT_NE(m_panel, nullptr);
  }
  void TearDown() override {
    if (m_panel) m_panel->EditObject(nullptr);
    SetComponentAuthoringAllowed(false);
    FrameTest::TearDown();
  }
  // A cell edited as the grid reports a finished edit.
  static void Edit(wxGrid* grid, int row, int col, const char* text) {
    grid->SetCellValue(row, col, text);
    wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(e);
  }
  CAuthorComponentPanel* m_panel = nullptr;
};

TEST_F(AuthorPagesTest, ParameterRowsAsTheUserFillsThem) {
  using P = CAuthorComponentPanel;
  CGraphicObj* shape = AddShape(*m_scene, u"gauge");
  m_panel->EditObject(shape);
  wxGrid* grid = m_panel->GetParameterGrid();
  ASSERT_EQ(grid->GetNumberRows(), 1);

  Edit(grid, 0, P::kParamName, "bar count!");
  EXPECT_EQ(grid->GetCellValue(0, P::kParamName), "barcount");
  EXPECT_EQ(grid->GetNumberRows(), 2) << "an empty row for the next parameter";
  Edit(grid, 0, P::kParamControl, "spin");
  Edit(grid, 0, P::kParamType, "Color");
  EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), "color+alpha") << "a spin box does not edit a colour";
  Edit(grid, 0, P::kParamType, "Int");
  EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), "edit");
  Edit(grid, 0, P::kParamControl, "spin");
  Edit(grid, 0, P::kParamType, "Number");
  EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), "edit");
  Edit(grid, 0, P::kParamType, "Int");
  Edit(grid, 0, P::kParamControl, "spin");
  Edit(grid, 0, P::kParamType, "Int");
  EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), "spin") << "a suiting control stays";
  Edit(grid, 0, P::kParamPrompt, "How many bars");
  Edit(grid, 0, P::kParamControlParams, "1;20");
  Edit(grid, 0, P::kParamAssociated, "_alpha;_xscale");
  Edit(grid, 0, P::kParamExport, "Yes");
  // A second row with only a name.
  Edit(grid, 1, P::kParamName, "caption");
  EXPECT_EQ(grid->GetNumberRows(), 3);

  ASSERT_TRUE(m_panel->Apply());
  CComponentDefinition stored;
  stored.ReadFrom(*shape);
  ASSERT_EQ(stored.parameters.size(), 2u);
  const SComponentParameter& count = stored.parameters[0];
  EXPECT_EQ(count.name, CString(u"barcount"));
  EXPECT_EQ(count.type, 1);
  EXPECT_EQ(count.control, 4);
  EXPECT_EQ(count.prompt, CString(u"How many bars"));
  EXPECT_EQ(count.controlParams, CString(u"1;20"));
  EXPECT_EQ(count.associated, CString(u"_alpha;_xscale"));
  EXPECT_TRUE(count.exported);
  const SComponentParameter& caption = stored.parameters[1];
  EXPECT_EQ(caption.name, CString(u"caption"));
  EXPECT_EQ(caption.type, 3) << "an untouched type is a string";
  EXPECT_EQ(caption.control, 1) << "edited in a box";
  // The page shows what the object holds.
  EXPECT_EQ(grid->GetCellValue(1, P::kParamType), "String");
  EXPECT_FALSE(m_panel->HasPendingEdits());
}

}  // namespace
}  // namespace component_windows
