// The select tool on the points of a shape made of several parts (as an
// imported or combined drawing is): every part's vertices are hit, drawn,
// dragged and rubber-banded, not only those of the first; the keys that
// steer a point drag; and the undo entries of the select tool's drags.
#include <gtest/gtest.h>

#include <set>

#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/select_tool.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"

namespace {

struct RecordingOverlay : IStageOverlay {
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
  void Handle(const CDoublePoint& c, uint32_t, bool round) override {
    if (!round) squares.push_back(c);
  }
  std::vector<CDoublePoint> squares;
};

class SelectToolPointsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    // The movie's (0, 0) at window (100, 50), 100 %.
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    CSymbolObj* timeline = m_stage.GetTimeline();
    ASSERT_NE(timeline, nullptr);
    // Two squares in two parts of one shape: window (200..300, 150..250)
    // and (400..500, 150..250).
    m_shape = new CGraphicObj(timeline);
    for (LONG x : {2000, 6000}) {
      auto* part = new CShapeWithStyle();
      m_shape->GetOwnCore()->AddShape(part);
      part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
      part->AddRectangle(x, 2000, x + 2000, 4000, 0, 0, 1);
    }
    m_shape->SetPlacementMatrix(CMatrix3());
    m_shape->SetParent(timeline);
    timeline->AddChildTail(m_shape);
    m_stage.OnDocumentChanged();
    m_stage.SetTool(EStageTool::kSelect);
    timeline->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
  CSelectTool& Select() { return *dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect)); }
  void Drag(CDoublePoint from, CDoublePoint to, bool alt = false) {
    SStageMouse m;
    m.alt = alt;
    m.window = from;
    m_stage.MouseDown(m);
    if (!(from == to))
      for (int i = 1; i <= 4; ++i) {
        m.window = from + (to - from) * (i / 4.0);
        m_stage.MouseMove(m, true);
      }
    m_stage.MouseUp(m);
  }
  // A press at `from` dragged to `to` in steps, with Shift and Alt as each
  // step gives them (the first step starts the drag, the press has the
  // first step's Alt).
  void DragWith(CDoublePoint from, CDoublePoint to, const std::vector<std::pair<bool, bool>>& shiftAlt) {
    SStageMouse m;
    m.window = from;
    // (Shift at the press would take the point out of the selection.)
    m.alt = shiftAlt.front().second;
    m_stage.MouseDown(m);
    for (size_t i = 0; i < shiftAlt.size(); ++i) {
      m.shift = shiftAlt[i].first;
      m.alt = shiftAlt[i].second;
      m.window = from + (to - from) * (double(i + 1) / double(shiftAlt.size()));
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }
  // A pen path from window (400, 400) through a smooth anchor at (480,
  // 400) to (560, 480), selected, its anchor's control points at (440,
  // 370) and (520, 430); the edge into the anchor.
  // `dx` moves it all sideways.
  CShapeRecord* MakeCurves(double dx = 0) {
    m_stage.SetTool(EStageTool::kPen);
    Drag({400 + dx, 400}, {400 + dx, 400});
    Drag({480 + dx, 400}, {520 + dx, 430});
    Drag({560 + dx, 480}, {560 + dx, 480});
    m_stage.KeyDown(kStageKeyEscape, false, false);
    // (The newest object is the first child.)
    m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    m_stage.SetTool(EStageTool::kSelect);
    if (!m_shape) return nullptr;
    m_stage.GetTimeline()->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
    Select().SetWorkMode(ESelectMode::kReshape);
    m_stage.PointSelection().Clear();
    CShapeRecord* anchor = ShapeRecordAt(m_shape, 1);
    if (anchor) anchor->SetVertexTypeRaw(kVertexSmooth);
    return anchor;
  }
  CDoublePoint WindowOf(CShapeRecord* r, int point) {
    return ShapeToWindowTwips(m_shape).TransformPoint(r->GetPoint(point)) / 20.0;
  }
  // The selected points in window pixels.
  std::vector<CDoublePoint> Selected() {
    std::vector<CDoublePoint> out;
    const CMatrix3 toWindow = ShapeToWindowTwips(m_shape);
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      out.push_back(toWindow.TransformPoint(r->GetPoint(0)) / 20.0);
    return out;
  }
  bool HasPointNear(const std::vector<CDoublePoint>& points, CDoublePoint at) {
    for (const CDoublePoint& p : points)
      if (p.Distance(at) < 1.5) return true;
    return false;
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CGraphicObj* m_shape = nullptr;
};

// A press on a vertex of either part selects it; dragged, that vertex (and
// no other) moves.
TEST_F(SelectToolPointsTest, EveryPartsVerticesArePressedAndDragged) {
  struct Case {
    CDoublePoint vertex, to;
  } cases[] = {{{300, 250}, {320, 270}}, {{500, 250}, {520, 280}}, {{400, 150}, {380, 130}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex.x * 1000 + c.vertex.y);
    Select().SetWorkMode(ESelectMode::kReshape);
    Drag(c.vertex, c.vertex);
    std::vector<CDoublePoint> points = Selected();
    // (A contour's first corner is its move and its closing edge.)
    ASSERT_GE(points.size(), 1u);
    for (const CDoublePoint& p : points) EXPECT_LT(p.Distance(c.vertex), 1.5);
    Drag(c.vertex, c.to);
    points = Selected();
    EXPECT_TRUE(HasPointNear(points, c.to));
    const std::vector<CShapeRecord*> records = ShapePointRecords(m_shape);
    ASSERT_EQ(records.size(), 10u);
    int atTarget = 0;
    for (CShapeRecord* r : records)
      if ((ShapeToWindowTwips(m_shape).TransformPoint(r->GetPoint(0)) / 20.0).Distance(c.to) < 1.5) ++atTarget;
    // The closing edge and the move of a part share its corner.
    EXPECT_GE(atTarget, 1);
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    m_stage.PointSelection().Clear();
    m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_shape, nullptr);
    m_stage.GetTimeline()->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
}

// Alt takes the vertices within 3 pixels, a rubber band the vertices in it:
// in the second part as in the first.
TEST_F(SelectToolPointsTest, AltAndTheRubberBandSelectInEveryPart) {
  Select().SetWorkMode(ESelectMode::kReshape);
  Drag({500, 150}, {500, 150}, true);
  EXPECT_TRUE(HasPointNear(Selected(), {500, 150}));
  m_stage.PointSelection().Clear();
  // A band round the second square's right side.
  Drag({480, 120}, {520, 280});
  const std::vector<CDoublePoint> points = Selected();
  EXPECT_TRUE(HasPointNear(points, {500, 150}));
  EXPECT_TRUE(HasPointNear(points, {500, 250}));
  EXPECT_FALSE(HasPointNear(points, {400, 150}));
  EXPECT_FALSE(HasPointNear(points, {300, 150}));
}

// The reshape overlay marks the vertices of every part.
TEST_F(SelectToolPointsTest, TheOverlayMarksEveryPartsVertices) {
  RecordingOverlay overlay;
  CSelectTool::DrawShapePoints(overlay, m_shape, 0);
  for (const CDoublePoint& v : std::vector<CDoublePoint>{{200, 150}, {300, 250}, {400, 150}, {500, 250}}) {
    SCOPED_TRACE(v.x * 1000 + v.y);
    EXPECT_TRUE(HasPointNear(overlay.squares, v));
  }
}

// Vertices a pixel or two apart are each marked (each can be pressed on
// its own); only those on one pixel share a mark.
TEST_F(SelectToolPointsTest, TheOverlayMarksVerticesCloseTogether) {
  auto* part = new CShapeWithStyle();
  m_shape->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
  // Window (550..552, 150..152).
  part->AddRectangle(9000, 2000, 9040, 2040, 0, 0, 1);
  RecordingOverlay overlay;
  CSelectTool::DrawShapePoints(overlay, m_shape, 0);
  for (const CDoublePoint& v : std::vector<CDoublePoint>{{550, 150}, {552, 150}, {552, 152}, {550, 152}}) {
    SCOPED_TRACE(v.x * 1000 + v.y);
    int marks = 0;
    for (const CDoublePoint& s : overlay.squares) marks += s.Distance(v) < 0.5 ? 1 : 0;
    EXPECT_EQ(marks, 1);
  }
}

// Shift keeps a dragged vertex or control point on 45 degrees about where
// it started (after the snap); with Ctrl too it goes where the pointer is.
TEST_F(SelectToolPointsTest, ShiftKeepsAPointDragOn45Degrees) {
  struct Case {
    const char* what;
    CDoublePoint press, pointer, expected;
  } cases[] = {
      {"vertex sideways", {300, 250}, {340, 258}, {340, 250}},
      {"vertex diagonal", {300, 250}, {332, 280}, {331, 281}},
      {"vertex upwards", {300, 250}, {303, 200}, {300, 200}},
  };
  Select().SetWorkMode(ESelectMode::kReshape);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drag(c.press, c.press);
    DragWith(c.press, c.pointer, {{true, false}, {true, false}, {true, false}, {true, false}});
    EXPECT_TRUE(HasPointNear(Selected(), c.expected));
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    m_stage.PointSelection().Clear();
    m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_shape, nullptr);
    m_stage.GetTimeline()->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
  // A control point: upwards from (225, 300), a little to the side.
  CShapeRecord* first = MakeCurves();
  ASSERT_NE(first, nullptr);
  Drag({480, 400}, {480, 400});
  DragWith({440, 370}, {446, 330}, {{true, false}, {true, false}, {true, false}, {true, false}});
  first = ShapeRecordAt(m_shape, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(WindowOf(first, 2).x, 440, 0.6);
  EXPECT_NEAR(WindowOf(first, 2).y, 330, 0.6);
}

// Alt as a control point's drag starts makes its vertex a cusp; Alt taken
// up or let go later in the drag changes nothing.
TEST_F(SelectToolPointsTest, AltAtTheStartOfAControlPointDragMakesItsVertexACusp) {
  struct Case {
    bool altAtStart, altAtEnd;
    int expected;
    double dx;  // each case's own path, beside the others
  } cases[] = {{true, false, kVertexCusp, -250}, {false, true, kVertexSmooth, 0}, {false, false, kVertexSmooth, 200}};
  Select().SetWorkMode(ESelectMode::kReshape);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altAtStart * 10 + c.altAtEnd);
    ASSERT_NE(MakeCurves(c.dx), nullptr);
    Drag({480 + c.dx, 400}, {480 + c.dx, 400});
    ASSERT_EQ(Selected().size(), 1u);
    DragWith({440 + c.dx, 370}, {440 + c.dx, 330},
             {{false, c.altAtStart}, {false, c.altAtStart}, {false, c.altAtEnd}, {false, c.altAtEnd}});
    CShapeRecord* first = ShapeRecordAt(m_shape, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetVertexType(), c.expected);
    EXPECT_NEAR(WindowOf(first, 2).y, 330, 0.6);
  }
}

// (The shape's frame spans both squares: its corner is at (500, 250).)
// A move or turn of one object is undone as "Drag handle for" the object;
// with two objects selected, as "Drag handle within for" their timeline.
TEST_F(SelectToolPointsTest, HandleAndMoveDragsNameTheirUndoEntry) {
  const CString shape = m_shape->GetNameOrTypeName();
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({600, 400}, {650, 450});
  CSymbolObj* other = m_stage.GetTimeline()->GetChildren().GetCount() ? m_stage.GetSelectedObjects().front() : nullptr;
  ASSERT_NE(other, nullptr);
  m_stage.SetTool(EStageTool::kSelect);
  const CString timeline = m_stage.GetTimeline()->GetNameOrTypeName();
  struct Case {
    const char* what;
    bool both;
    CDoublePoint from, to;
    CString label;
  } cases[] = {
      {"move", false, {250, 200}, {270, 230}, CString(u"Drag handle for ") + shape},
      {"turn", false, {508, 258}, {508, 290}, CString(u"Drag handle for ") + shape},
      {"move of two", true, {250, 200}, {270, 230}, CString(u"Drag handle within for ") + timeline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_stage.GetTimeline()->SelectChild(m_shape);
    if (c.both) m_stage.GetTimeline()->ToggleChildSelection(other);
    m_stage.NotifySelectionChanged();
    const CRect before = m_stage.GetObjectWindowRect(m_shape);
    Drag(c.from, c.to);
    ASSERT_FALSE(m_stage.GetObjectWindowRect(m_shape) == before) << "the drag changed the shape";
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), (CString(u"Undo ") + c.label).ToUtf8());
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    m_shape = nullptr;
    for (POSITION pos = m_stage.GetTimeline()->GetChildren().GetHeadPosition(); pos;) {
      auto* g = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetNext(pos));
      if (g && g->GetOwnCore()->GetPartCount() == 2) m_shape = g;
      else if (g) other = g;
    }
    ASSERT_NE(m_shape, nullptr);
  }
}

// The edge kind and Sharpen commands of the point menu act on every
// selected edge or vertex when the clicked one is selected, else on the
// clicked one alone; Remove Vertex takes every selected vertex.
TEST_F(SelectToolPointsTest, PointMenuCommandsActOnTheSelectedPoints) {
  using C = CStageController;
  auto controls = [&](double fromX, double toX) {
    int n = 0;
    const CMatrix3 toWindow = ShapeToWindowTwips(m_shape);
    for (CShapeRecord* r : ShapePointRecords(m_shape)) {
      const double x = (toWindow.TransformPoint(r->GetPoint(0)) / 20.0).x;
      if (x >= fromX && x <= toX) n += r->GetControlPointCount();
    }
    return n;
  };
  auto command = [&](CDoublePoint at, unsigned id) {
    C::SPointMenu menu;
    if (!m_stage.PreparePointMenu(at, menu)) return false;
    return m_stage.RunPointCommand(id);
  };
  Select().SetWorkMode(ESelectMode::kReshape);
  // Nothing selected: only the clicked edge.
  ASSERT_TRUE(command({450, 150}, C::kEdgeCubic));
  EXPECT_EQ(controls(390, 510), 2);
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(m_shape, nullptr);
  m_stage.GetTimeline()->SelectChild(m_shape);
  m_stage.NotifySelectionChanged();
  // The second square's points selected: each of its four edges.
  Drag({380, 120}, {520, 280});
  ASSERT_TRUE(HasPointNear(Selected(), {400, 150}));
  ASSERT_TRUE(command({450, 150}, C::kEdgeCubic));
  EXPECT_EQ(controls(390, 510), 8);
  EXPECT_EQ(controls(190, 310), 0) << "the first square stays";
  // Sharpen on one of its selected vertices straightens them all.
  Drag({380, 120}, {520, 280});
  ASSERT_TRUE(command({500, 250}, C::kPointSharpen));
  EXPECT_EQ(controls(390, 510), 0);
  // Remove Vertex on one of two selected vertices takes both.
  Drag({480, 120}, {520, 280});
  ASSERT_EQ(Selected().size(), 2u);
  const size_t before = ShapePointRecords(m_shape).size();
  ASSERT_TRUE(command({500, 250}, C::kPointRemove));
  const std::vector<CShapeRecord*> after = ShapePointRecords(m_shape);
  EXPECT_EQ(after.size(), before - 2);
  std::vector<CDoublePoint> left;
  for (CShapeRecord* r : after) left.push_back(ShapeToWindowTwips(m_shape).TransformPoint(r->GetPoint(0)) / 20.0);
  EXPECT_FALSE(HasPointNear(left, {500, 150}));
  EXPECT_FALSE(HasPointNear(left, {500, 250}));
  EXPECT_TRUE(HasPointNear(left, {400, 150}));
}

// The Subselection mode keeps the points of several selected shapes: the
// point menu's commands and Delete act on the selected points of all of
// them, and Delete takes points, never a whole shape.
TEST_F(SelectToolPointsTest, PointCommandsAndDeleteActOnThePointsOfEverySelectedShape) {
  using C = CStageController;
  CSymbolObj* timeline = m_stage.GetTimeline();
  // A second shape below the first: a square at window (200..300, 350..450).
  auto* other = new CGraphicObj(timeline);
  auto* part = new CShapeWithStyle();
  other->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  part->AddRectangle(2000, 6000, 4000, 8000, 0, 0, 1);
  other->SetPlacementMatrix(CMatrix3());
  other->SetParent(timeline);
  timeline->AddChildTail(other);
  m_stage.OnDocumentChanged();
  auto selectBoth = [&] {
    timeline->SelectChild(m_shape);
    timeline->AddChildToSelection(other, false);
    m_stage.NotifySelectionChanged();
  };
  selectBoth();
  Select().SetWorkMode(ESelectMode::kReshape);
  auto controls = [&](CGraphicObj* g) {
    int n = 0;
    for (CShapeRecord* r : ShapePointRecords(g)) n += r->GetControlPointCount();
    return n;
  };
  auto command = [&](CDoublePoint at, unsigned id) {
    C::SPointMenu menu;
    if (!m_stage.PreparePointMenu(at, menu)) return false;
    return m_stage.RunPointCommand(id);
  };
  // Every point of the first square of the first shape and of the second shape.
  Drag({180, 120}, {320, 470});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  const size_t selected = m_stage.PointSelection().GetRecords().size();
  ASSERT_GE(selected, 8u);
  const size_t undoBefore = m_doc.GetStateList()->GetCount();
  // An edge kind on one selected edge: the selected edges of both shapes.
  ASSERT_TRUE(command({250, 150}, C::kEdgeCubic));
  EXPECT_EQ(controls(other), 8) << "the second shape's edges are curves too";
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undoBefore + 1);
  // Sharpen on one selected vertex straightens both shapes.
  ASSERT_EQ(m_stage.PointSelection().GetRecords().size(), selected);
  ASSERT_TRUE(command({200, 150}, C::kPointSharpen));
  EXPECT_EQ(controls(other), 0);
  EXPECT_EQ(controls(m_shape), 0);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undoBefore + 2);
  // The left side's points of each shape selected: Delete takes those
  // points and leaves both shapes there.
  Drag({180, 120}, {220, 470});
  std::set<CShapeCore*> owners;
  for (CShapeRecord* r : m_stage.PointSelection().GetRecords()) owners.insert(r->GetShapeCore());
  ASSERT_EQ(owners.size(), 2u) << "points of both shapes";
  const size_t firstBefore = ShapePointRecords(m_shape).size(), otherBefore = ShapePointRecords(other).size();
  ASSERT_TRUE(Select().HasSelectedPoints());
  m_stage.KeyDown(kStageKeyDelete, false, false);
  ASSERT_EQ(timeline->GetChildCount(), 2) << "the shapes stay";
  EXPECT_LT(ShapePointRecords(m_shape).size(), firstBefore);
  EXPECT_LT(ShapePointRecords(other).size(), otherBefore);
  EXPECT_TRUE(m_stage.PointSelection().GetRecords().empty());
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undoBefore + 3) << "one undo entry";
}

}  // namespace
