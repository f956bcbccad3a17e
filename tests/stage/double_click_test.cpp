// A double click with the select tool, by what it lands on: a shape's body
// turns on the Subselection mode, its vertex gets a second vertex on it, a
// group opens for editing inside it and closes again, an instance of a
// library symbol edits the symbol and a double click beside everything in
// the symbol editor closes it.
#include <gtest/gtest.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"

namespace {

class DoubleClickTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    // The stage's top-left at window (100, 50), 100 %.
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  CSymbolObj* Timeline() { return m_stage.GetTimeline(); }
  void Rectangle(CDoublePoint from, CDoublePoint to) {
    m_stage.SetTool(EStageTool::kRectangle);
    SStageMouse m;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    m_stage.SetTool(EStageTool::kSelect);
  }
  // The events of a double click: a click, then the second press.
  void DoubleClick(CDoublePoint at) {
    SStageMouse m;
    m.window = at;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
    m.clicks = 2;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
  }
  CString UndoLabel() {
    CString label;
    m_doc.CanUndo(&label);
    return label;
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
};

TEST_F(DoubleClickTest, AShapesBodyTurnsOnTheSubselectionMode) {
  Rectangle({200, 150}, {300, 250});
  const size_t entries = m_doc.GetStateList()->GetCount();
  DoubleClick({250, 200});
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kSelect);
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kReshape);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u) << "the shape stays selected";
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), entries) << "a way of working, not an edit";
}

// In the Subselection mode a vertex gets a second vertex lying on it (one
// undo entry), which a drag then pulls away; outside it the vertex is not
// pressed (its corner's handle is) and gets none.
TEST_F(DoubleClickTest, AVertexGetsASecondVertexOnIt) {
  Rectangle({200, 150}, {300, 250});
  auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  const int points = rect->GetOwnCore()->GetPointCount();
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kPlain));
  const size_t entries = m_doc.GetStateList()->GetCount();
  DoubleClick({300, 250});
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), entries);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  DoubleClick({300, 250});
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + 1);
  EXPECT_EQ(UndoLabel(), CString(u"Undo Add vertex for ") + rect->GetNameOrTypeName());
  m_doc.OnEditUndo();
  rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points);
}

TEST_F(DoubleClickTest, AGroupOpensForEditingAndClosesAgain) {
  Rectangle({200, 150}, {260, 210});
  Rectangle({300, 150}, {360, 210});
  Timeline()->SelectAllChildren(false);
  m_stage.NotifySelectionChanged();
  ASSERT_TRUE(doccmd::RunDocumentCommand(m_doc, doccmd::kGroup));
  m_stage.OnDocumentChanged();
  CSymbolObj* group = m_stage.HitObject({230, 180});
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->HasChildren());
  ASSERT_FALSE(group->IsExpanded());
  DoubleClick({230, 180});
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPlain) << "a group is no shape";
  DoubleClick({230, 180});
  EXPECT_FALSE(group->IsExpanded());
}

// An instance of a library symbol: the symbol editor opens on the symbol;
// a double click beside everything in it closes it.
TEST_F(DoubleClickTest, AnInstanceEditsItsSymbolAndBesideItTheEditorCloses) {
  CDocObj* root = m_doc.GetDocObj();
  CSymbolObj* scene = Timeline();
  auto* star = new CSymbolObj(root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"blue")));
  root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
  instance->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 6000, 2000, 1));
  m_stage.OnDocumentChanged();
  const CRect placed = m_stage.GetObjectWindowRect(instance);
  ASSERT_LT(placed.left, placed.right);
  DoubleClick({(placed.left + placed.right) / 2.0, (placed.top + placed.bottom) / 2.0});
  ASSERT_NE(Timeline(), nullptr);
  EXPECT_TRUE(Timeline()->IsSymbolEditor());
  EXPECT_EQ(Timeline()->GetName(), CString(u"Star"));
  DoubleClick({700, 550});
  EXPECT_EQ(Timeline(), scene);
}

}  // namespace
