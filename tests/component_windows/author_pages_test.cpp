// The list pages of the Author Component panel as a user fills them: a
// parameter's name keeps only what scripts can spell, a type typed into a
// row brings a control that suits it, untouched Type and Control cells give
// a string in an edit box, and the prompt, display parameters and
// associated property reach the object; a named last row opens the next.
// Each list page adds, deletes and moves its rows and reads and writes its
// own entries from and to a file; moved handles keep their places.
#include <wx/grid.h>

#include <string>
#include <vector>

#include "components/authoring_options.h"
#include "components/component_definition.h"
#include "components/ui/author_component_panel.h"
#include "shell/framework/dock_panel.h"
#include "support/artifacts.h"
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
  // The names in the first column, empty rows left out.
  static std::vector<std::string> Names(wxGrid* grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
      if (!grid->GetCellValue(r, 0).empty()) out.push_back(grid->GetCellValue(r, 0).ToStdString());
    return out;
  }
  static int RowOf(wxGrid* grid, const char* name) {
    for (int r = 0; r < grid->GetNumberRows(); ++r)
      if (grid->GetCellValue(r, 0) == name) return r;
    return -1;
  }
  static void Press(wxGrid* grid, int id) { Click(*grid->GetParent(), id); }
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

// The page speaks the author's words, not the file's: its column titles,
// and the type and control texts that the lists offer and the cells show,
// which the file writes under other names.
TEST_F(AuthorPagesTest, TheParametersPageShowsItsOwnTextsForTypesAndControls) {
  using P = CAuthorComponentPanel;
  CGraphicObj* shape = AddShape(*m_scene, u"gallery");
  m_panel->EditObject(shape);
  wxGrid* grid = m_panel->GetParameterGrid();
  EXPECT_EQ(grid->GetColLabelValue(P::kParamControlParams), "Control Parameters");
  EXPECT_EQ(grid->GetColLabelValue(P::kParamDisplayParams), "Display Parameters");
  EXPECT_EQ(grid->GetColLabelValue(P::kParamAssociated), "Assoc Property");
  struct Case {
    const char* type;
    const char* control;  // what the control becomes
    int typeCode, controlCode;
  };
  const Case cases[] = {
      {"File List", "Other files", 8, 13},
      {"File", "Other files", 9, 13},
      {"Folder", "Folder Picker", 10, 23},
      {"Object Properties", "Object Properties", 7, 12},
  };
  Edit(grid, 0, P::kParamName, "pick");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Edit(grid, 0, P::kParamControl, "edit");
    Edit(grid, 0, P::kParamType, c.type);
    EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), c.control);
    ASSERT_TRUE(m_panel->Apply());
    CComponentDefinition stored;
    stored.ReadFrom(*shape);
    ASSERT_EQ(stored.parameters.size(), 1u);
    EXPECT_EQ(stored.parameters[0].type, c.typeCode);
    EXPECT_EQ(stored.parameters[0].control, c.controlCode);
    // Shown again from the object, in the page's texts.
    m_panel->EditObject(shape);
    grid = m_panel->GetParameterGrid();
    EXPECT_EQ(grid->GetCellValue(0, P::kParamType), c.type);
    EXPECT_EQ(grid->GetCellValue(0, P::kParamControl), c.control);
  }
  // Object properties take control parameters but no display parameters:
  // that cell reads "Unused" and takes no input.
  EXPECT_FALSE(grid->IsReadOnly(0, P::kParamControlParams));
  EXPECT_TRUE(grid->IsReadOnly(0, P::kParamDisplayParams));
  m_frame->ShowPanelBar(m_panel);
  m_frame->GetDockManager()->Realize();
  grid->MakeCellVisible(0, P::kParamAssociated);
  test_support::Pump(0.3);
  test_support::Screenshot(m_frame, "parameters-unused-cell");
  // A control that the type offers is chosen from the page's words.
  Edit(grid, 0, P::kParamType, "File List");
  Edit(grid, 0, P::kParamControl, "Image Files");
  ASSERT_TRUE(m_panel->Apply());
  CComponentDefinition stored;
  stored.ReadFrom(*shape);
  ASSERT_EQ(stored.parameters.size(), 1u);
  EXPECT_EQ(stored.parameters[0].control, 16);
}

TEST_F(AuthorPagesTest, ListPagesAddDeleteMoveAndTheirOwnFiles) {
  using P = CAuthorComponentPanel;
  CGraphicObj* shape = AddShape(*m_scene, u"dial");
  // Two handles with places of their own, and a parameter.
  CComponentDefinition start;
  start.handles.push_back({CString(u"A"), CString(), -(112 + 4), -1, CDoublePoint(10, 10)});
  start.handles.push_back({CString(u"B"), CString(), -(112 + 4), -1, CDoublePoint(20, 20)});
  SComponentParameter speed;
  speed.name = u"speed";
  speed.type = 1;
  speed.control = 1;
  start.parameters.push_back(speed);
  start.WriteTo(*shape);
  m_panel->EditObject(shape);

  wxGrid* constants = m_panel->GetConstantGrid();
  for (const char* name : {"a", "b", "c"}) Edit(constants, constants->GetNumberRows() - 1, 0, name);
  ASSERT_EQ(Names(constants), (std::vector<std::string>{"a", "b", "c"}));
  constants->SetGridCursor(RowOf(constants, "c"), 0);
  Press(constants, P::kListUpId);
  EXPECT_EQ(Names(constants), (std::vector<std::string>{"a", "c", "b"}));
  constants->SetGridCursor(RowOf(constants, "a"), 0);
  Press(constants, P::kListDownId);
  EXPECT_EQ(Names(constants), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(constants->GetGridCursorRow(), 1) << "the moved row stays current";
  Press(constants, P::kListDeleteId);
  EXPECT_EQ(Names(constants), (std::vector<std::string>{"c", "b"}));
  constants->SetGridCursor(0, 0);
  Press(constants, P::kListAddId);
  EXPECT_EQ(constants->GetGridCursorRow(), 1);
  Edit(constants, 1, 0, "d");
  EXPECT_EQ(Names(constants), (std::vector<std::string>{"c", "d", "b"}));

  // The page alone to a file and back; the other pages are not touched.
  kovrin::test::TempDir dir;
  const CString file = CString::FromUtf8(dir.File("constants.xml"));
  CString error;
  ASSERT_TRUE(m_panel->ExportList(constants, file, &error)) << error.ToUtf8();
  const std::string text = kovrin::test::ReadFileText(file.ToUtf8());
  kovrin::test::WriteArtifact(".xml", text);
  EXPECT_NE(text.find("CAuthorComponentConstants"), std::string::npos);
  EXPECT_EQ(text.find("CAuthorComponentParameters"), std::string::npos) << text;
  EXPECT_EQ(text.find("ScriptText"), std::string::npos) << "no hooks in a page's file";
  Press(constants, P::kListDeleteAllId);
  EXPECT_TRUE(Names(constants).empty());
  ASSERT_TRUE(m_panel->ImportList(constants, file, &error)) << error.ToUtf8();
  EXPECT_EQ(Names(constants), (std::vector<std::string>{"c", "d", "b"}));
  EXPECT_EQ(Names(m_panel->GetParameterGrid()), std::vector<std::string>{"speed"});

  // Handles moved keep their places.
  wxGrid* handles = m_panel->GetHandleGrid();
  handles->SetGridCursor(RowOf(handles, "B"), 0);
  Press(handles, P::kListUpId);
  EXPECT_EQ(Names(handles), (std::vector<std::string>{"B", "A"}));
  ASSERT_TRUE(m_panel->Apply());
  CComponentDefinition stored;
  stored.ReadFrom(*shape);
  ASSERT_EQ(stored.constants.size(), 3u);
  EXPECT_EQ(stored.constants[1].name, CString(u"d"));
  ASSERT_EQ(stored.handles.size(), 2u);
  EXPECT_EQ(stored.handles[0].name, CString(u"B"));
  EXPECT_EQ(stored.handles[0].point, CDoublePoint(20, 20));
  EXPECT_EQ(stored.handles[1].point, CDoublePoint(10, 10));
}

// A column the user widens keeps its width the next time the pages are
// built, per page (the same title on another page keeps its own width).
TEST_F(AuthorPagesTest, ColumnWidthsAreKeptPerPage) {
  auto drag = [](wxGrid* grid, int col, int width) {
    grid->SetColSize(col, width);
    wxGridSizeEvent e(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, col);
    grid->GetEventHandler()->ProcessEvent(e);
  };
  drag(m_panel->GetParameterGrid(), CAuthorComponentPanel::kParamPrompt, 173);
  drag(m_panel->GetParameterGrid(), CAuthorComponentPanel::kParamName, 141);
  drag(m_panel->GetHandleGrid(), 1, 222);
  EXPECT_EQ(GetProfileInt(CString(u"CAuthorComponentParameters"), CString(u"Prompt"), -1), 173);
  EXPECT_EQ(GetProfileInt(CString(u"AuthComHandle"), CString(u"TooltipW"), -1), 222);
  // The frame and its panels made anew read them back.
  m_panel = nullptr;
  CloseFrame();
  OpenFrame("component-windows-test");
  m_panel = dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorComponentPanel")));
  ASSERT_NE(m_panel, nullptr);
  EXPECT_EQ(m_panel->GetParameterGrid()->GetColSize(CAuthorComponentPanel::kParamPrompt), 173);
  EXPECT_EQ(m_panel->GetParameterGrid()->GetColSize(CAuthorComponentPanel::kParamName), 141);
  EXPECT_EQ(m_panel->GetHandleGrid()->GetColSize(1), 222);
  EXPECT_NE(m_panel->GetConstantGrid()->GetColSize(0), 141) << "the constants' Name column is its own";
  EXPECT_NE(m_panel->GetHandleGrid()->GetColSize(0), 141);
}

}  // namespace
}  // namespace component_windows
