// The Parameters panel in the real frame: the selected component's
// parameters are rows that are painted on the screen, also after a value
// typed into the list has rebuilt them.
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "document/content_list.h"
#include "document/doc_update_scope.h"
#include "model/sprite_obj.h"
#include "panels/trees/object_tree_model.h"
#include "shell/framework/dock_panel.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

// Pixels of the window's picture darker than mid grey: text and lines the
// grid painted (a blank window has none).
int DarkPixelsOnScreen(wxWindow* w) {
  w->Refresh();
  w->Update();
  test_support::Pump(0.1);
  const wxSize size = w->GetClientSize();
  wxBitmap bmp(size.x, size.y, 24);
  {
    wxClientDC from(w);
    wxMemoryDC to(bmp);
    to.SetBackground(*wxWHITE_BRUSH);
    to.Clear();
    to.Blit(0, 0, size.x, size.y, &from, 0, 0);
  }
  const wxImage image = bmp.ConvertToImage();
  int dark = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100) ++dark;
  return dark;
}

// The grid is painted by the event loop, later on a loaded machine: read its
// picture until the rows show (or five seconds have passed).
bool RowsPainted(wxWindow* w) {
  return test_support::PumpUntil([&] { return DarkPixelsOnScreen(w) > 50; }, 5);
}

class ParametersPanelTest : public FrameTest {
 protected:
  // The docked panel, shown.
  CPropListPage* ShowPanel() {
    CPropListPage* panel = nullptr;
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* p = dynamic_cast<CPropListPage*>(bar)) panel = p;
    if (panel) {
      m_frame->ShowPanelBar(panel);
      m_frame->RefreshPanels();
    }
    return panel;
  }
  static std::vector<SComponentParameter> CountAndCaption() {
    std::vector<SComponentParameter> params(2);
    params[0].name = u"count";
    params[0].displayName = u"Count";
    params[0].type = 1;
    params[0].control = 4;
    params[1].name = u"caption";
    params[1].displayName = u"Caption";
    params[1].type = 3;
    params[1].control = 1;
    return params;
  }
  // A movie clip with the two parameters in the library, and an instance of
  // it on the scene.
  CDorvoObj* AddLibraryComponentInstance() {
    CDorvoObj* placed = nullptr;
    DocUpdateScope scope(m_doc);
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    auto* master = new CSpriteObj(library, true);
    library->AddChildTail(master);
    master->SetName(CString(u"Counter"));
    AddShape(*master, u"face");
    ApplyParameterDefinitions(*master, CountAndCaption());
    placed = tree_edit::PlaceLibraryItem(m_doc, *m_scene, *master, CDoublePoint(200, 200));
    return placed;
  }
  // Types a value into a row of the list as the user does.
  void TypeIntoRow(CPropGrid* list, size_t row, const char* text) {
    wxPropertyGrid* grid = list->GetGrid();
    grid->SelectProperty(list->GetRow(row), true);
    test_support::Pump(0.2);
    wxUIActionSimulator sim;
    if (wxWindow* editor = grid->GetEditorControl()) {
      editor->SetFocus();
      test_support::Pump(0.1);
      sim.Char('a', wxMOD_CONTROL);
    }
    sim.Text(text);
    sim.Char(WXK_RETURN);
  }
};

TEST_F(ParametersPanelTest, AChangeReachesEverySelectedComponentButLibraryInstances) {
  CGraphicObj* a = AddShape(*m_scene, u"a");
  CGraphicObj* b = AddShape(*m_scene, u"b");
  ApplyParameterDefinitions(*a, CountAndCaption());
  ApplyParameterDefinitions(*b, CountAndCaption());
  ChangeParameterValues(*b, {{CString(u"caption"), CQJValue(CString(u"own"))}});
  CDorvoObj* linked = AddLibraryComponentInstance();
  ASSERT_NE(linked, nullptr);
  ASSERT_TRUE(linked->IsLibraryInstance());
  // Behind the two: the panel shows the first selected object, a or b.
  tree_edit::MoveTo(m_doc, *linked, *b, true);
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
    m_scene->AddChildToSelection(a, false);
    m_scene->AddChildToSelection(b, true);
    m_scene->AddChildToSelection(linked, true);
  }
  CPropListPage* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetShownObject() != nullptr; }, 5));
  CDorvoObj* shown = panel->GetShownObject();
  ASSERT_TRUE(shown == a || shown == b);
  const size_t undo = m_doc->GetStateList()->GetCount();
  TypeIntoRow(panel->GetList(), 0, "7");
  ASSERT_TRUE(test_support::PumpUntil([&] { return GetParameterValue(*a, CString(u"count")).ToInt() == 7; }, 5));
  EXPECT_EQ(GetParameterValue(*b, CString(u"count")).ToInt(), 7);
  EXPECT_EQ(GetParameterValue(*b, CString(u"caption")).ToString().ToUtf8(), "own") << "only the changed value goes over";
  EXPECT_NE(GetParameterValue(*linked, CString(u"count")).ToInt(), 7) << "a library instance stays as its master";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1) << "one undo entry for all";
  test_support::Screenshot(m_frame, "two_components");

  // The library instance alone: its list is greyed and takes no change.
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
    m_scene->AddChildToSelection(linked, false);
  }
  m_frame->RefreshPanels();
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->GetShownObject() == linked; }, 5));
  EXPECT_TRUE(panel->IsReadOnly());
  ASSERT_GT(panel->GetList()->GetCount(), 0u);
  EXPECT_FALSE(panel->GetList()->GetRow(0)->IsEnabled());
  panel->GetList()->GetItem(0).SetInt(9);
  EXPECT_FALSE(panel->ApplyItem(0));
  EXPECT_NE(GetParameterValue(*linked, CString(u"count")).ToInt(), 9);
  test_support::Screenshot(m_frame, "library_instance");
}


TEST_F(ParametersPanelTest, RowsArePaintedAndStayPaintedAfterATypedValue) {
  CGraphicObj* shape = AddShape(*m_scene, u"comp");
  ApplyParameterDefinitions(*shape, CountAndCaption());
  m_scene->ClearSelection();
  m_scene->AddChildToSelection(shape, false);
  CPropListPage* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(
      test_support::PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetShownObject() == shape; }, 5));
  CPropGrid* list = panel->GetList();
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetGrid()->GetSize(), panel->GetClientSize()) << "the grid fills the panel";
  EXPECT_TRUE(RowsPainted(list->GetGrid())) << "the rows' names are painted";

  // The name column's edge dragged: its width is kept under "PPColWid".
  {
    wxPropertyGrid* grid = list->GetGrid();
    const wxRect row = grid->GetPropertyRect(list->GetRow(0), list->GetRow(0));
    const wxPoint at = grid->GetPanel()->ClientToScreen(wxPoint(grid->GetSplitterPosition(), row.y + row.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    test_support::Pump(0.1);
    sim.MouseDown();
    for (int dx = -5; dx >= -30; dx -= 5) {
      sim.MouseMove(at + wxPoint(dx, 0));
      test_support::Pump(0.05);
    }
    sim.MouseUp();
    EXPECT_TRUE(test_support::PumpUntil(
        [&] { return GetProfileInt(CString(u"Settings"), CString(u"PPColWid"), 0) == grid->GetSplitterPosition(); }, 3))
        << GetProfileInt(CString(u"Settings"), CString(u"PPColWid"), 0) << " " << grid->GetSplitterPosition();
  }

  TypeIntoRow(list, 0, "5");
  ASSERT_TRUE(test_support::PumpUntil([&] { return GetParameterValue(*shape, CString(u"count")).ToInt() == 5; }, 5));
  test_support::Pump(0.2);
  EXPECT_EQ(list->GetCount(), 2u);
  EXPECT_TRUE(RowsPainted(list->GetGrid())) << "still painted after the rows were built again";
  test_support::Screenshot(m_frame);
}

}  // namespace
}  // namespace component_windows
