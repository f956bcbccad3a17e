// The select tool's modes and the view around its drags: a drag that
// scrolls the stage past the window's edge keeps what it drags under the
// pointer, the temporary zoom steps by half again about the pointer, Ctrl
// held over the stage picks objects instead of their handles, the
// Subselection mode's Shift press and rubber band, the colours of the
// selection, and the marks of a motion path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "model/cached_options.h"
#include "model/scene_obj.h"
#include "model/stage_options.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"

namespace {

class SelectToolModesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  SStageMouse Mouse(CDoublePoint at, bool shift = false, bool control = false, bool alt = false) {
    SStageMouse m;
    m.window = at;
    m.shift = shift;
    m.control = control;
    m.alt = alt;
    return m;
  }
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false, bool control = false, bool alt = false) {
    SStageMouse m = Mouse(from, shift, control, alt);
    m_stage.MouseDown(m);
    if (!(from == to))
      for (int i = 1; i <= 4; ++i) {
        m.window = from + (to - from) * (i / 4.0);
        m_stage.MouseMove(m, true);
      }
    m_stage.MouseUp(m);
  }
  // A rectangle drawn from one window point to another; it is selected.
  CSymbolObj* Square(CDoublePoint from, CDoublePoint to) {
    m_stage.SetTool(EStageTool::kRectangle);
    Drag(from, to);
    m_stage.SetTool(EStageTool::kSelect);
    const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
    return selected.size() == 1 ? selected.front() : nullptr;
  }
  CDoublePoint Centre(CSymbolObj* o) {
    const CRect r = m_stage.GetObjectWindowRect(o);
    return CDoublePoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  }
  // The selected points in window pixels, each place once.
  size_t DistinctPoints() {
    std::vector<CDoublePoint> out;
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords()) {
      auto* g = dynamic_cast<CGraphicObj*>(m_stage.GetSelectedObjects().front());
      const CDoublePoint p = (ShapeToWindowTwips(g).TransformPointPerspective(r->GetPoint(0)) / 20.0).Round();
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out.size();
  }
  CSelectTool& Select() { return *dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect)); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
};

// The stage scrolls under a drag that went past the window's edge: the
// moved object stays under the pointer (its press point moves with the
// movie), and a rubber band's fixed corner stays on its movie point.
TEST_F(SelectToolModesTest, AutoScrollKeepsTheDraggedThingUnderThePointer) {
  CSymbolObj* square = Square({200, 200}, {240, 240});
  ASSERT_NE(square, nullptr);
  // Pressed off its reference point (which would move the pivot).
  SStageMouse m = Mouse({210, 210});
  m_stage.MouseDown(m);
  m.window = {220, 210};
  m_stage.MouseMove(m, true);
  const CDoublePoint scroll = m_stage.View().GetScroll();
  m_stage.ScrollBy(60, 30);
  ASSERT_NE(m_stage.View().GetScroll().x, scroll.x);
  m_stage.MouseMove(m, true);
  m_stage.MouseUp(m);
  // The square's pressed point is under the pointer.
  const CDoublePoint c = Centre(square);
  EXPECT_NEAR(c.x, 230, 1.5);
  EXPECT_NEAR(c.y, 220, 1.5);

  // A band that must hold the square whole, started just beyond its
  // bottom-right corner and dragged up-left while the view scrolls
  // up-left: the corner goes with the square, so the band ends round it.
  WriteProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 1);
  ReloadCachedOptions();
  m_stage.GetTimeline()->ClearSelection();
  const CRect r = m_stage.GetObjectWindowRect(square);
  m.window = CDoublePoint(r.right + 10, r.bottom + 10);
  m_stage.MouseDown(m);
  m.window = m.window - CDoublePoint(5, 5);
  m_stage.MouseMove(m, true);
  m_stage.ScrollBy(-100, -100);
  m.window = CDoublePoint(r.left + 90, r.top + 90);
  m_stage.MouseMove(m, true);
  m_stage.MouseUp(m);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_EQ(m_stage.GetSelectedObjects().front(), square);
  WriteProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 0);
  ReloadCachedOptions();
}

// Ctrl+Space lends the zoom: a click zooms by half again about the pointer
// (Alt: by two thirds), not to the zoom menu's next value.
TEST_F(SelectToolModesTest, TemporaryZoomStepsByHalfAgainAboutThePointer) {
  struct Case {
    double from;
    bool alt;
    double to;
  } cases[] = {{1, false, 1.5}, {3, false, 4.5}, {4.5, true, 3}, {0.5, true, 1.0 / 3}};
  const CDoublePoint at(300, 200);
  m_stage.SetSpaceHeld(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    m_stage.SetZoom(c.from, at);
    const CDoublePoint doc = m_stage.WindowToDoc(at);
    const SStageMouse m = Mouse(at, false, true, c.alt);
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
    EXPECT_NEAR(m_stage.View().GetZoom(), c.to, 1e-9);
    EXPECT_NEAR(m_stage.WindowToDoc(at).x, doc.x, 1e-6);
    EXPECT_NEAR(m_stage.WindowToDoc(at).y, doc.y, 1e-6);
  }
  // As far in as the view goes, and as far out: the no-zoom cursor.
  struct Limit {
    double zoom;
    bool alt;
    EStageCursor cursor;
  } limits[] = {{CStageView::kMaxZoom, false, EStageCursor::kNotAllowed},
                {CStageView::kMaxZoom, true, EStageCursor::kZoomOut},
                {CStageView::kMinZoom, true, EStageCursor::kNotAllowed},
                {CStageView::kMinZoom, false, EStageCursor::kZoomIn}};
  for (const Limit& l : limits) {
    m_stage.SetZoom(l.zoom, at);
    // Away from the zoom's centre: far out the whole movie, and so its
    // resize handles, shrink onto that point.
    m_stage.MouseMove(Mouse(at + CDoublePoint(120, 80), false, true, l.alt), false);
    EXPECT_EQ(m_stage.GetCursor(), l.cursor) << l.zoom << " " << l.alt;
  }
  m_stage.SetSpaceHeld(false);
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kSelect);
}

// Just beyond an edge's middle handle, outside the frame, a drag skews the
// selection along that edge (the cursor says so first); at the handle
// itself it scales. Several objects transformed as one skew by their
// common frame the same way.
TEST_F(SelectToolModesTest, BeyondAnEdgeHandleTheDragSkews) {
  struct Case {
    int handle;
    CDoublePoint outward, by;
  } cases[] = {{5, {8, 0}, {0, 30}}, {4, {0, -8}, {30, 0}}, {6, {0, 8}, {-30, 0}}, {7, {-8, 0}, {0, -30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    CSymbolObj* o = Square({200, 200}, {300, 260});
    ASSERT_NE(o, nullptr);
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
    const CDoublePoint press = h[c.handle] + c.outward;
    m_stage.MouseMove(Mouse(press), false);
    EXPECT_EQ(Select().GetCursor(), EStageCursor::kSkew);
    EXPECT_EQ(Select().GetHoverHint(), CString(u"Click-drag-release to skew the selection"));
    Drag(press, press + c.by);
    CDoublePoint k[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, k));
    // The corners no longer meet at a right angle; the height and width
    // across the dragged edge stay.
    const CDoublePoint a = k[1] - k[0], b = k[3] - k[0];
    EXPECT_GT(std::fabs(a.x * b.x + a.y * b.y) / (a.Length() * b.Length()), 0.1);
    const CDoublePoint moved = k[c.handle] - h[c.handle];
    EXPECT_GT(std::fabs(c.by.x ? moved.x : moved.y), 10);
    EXPECT_NEAR(c.by.x ? moved.y : moved.x, 0, 1);
    // Undo takes back the skew, then the rectangle.
    m_doc.OnEditUndo();
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    ASSERT_EQ(m_stage.GetTimeline()->GetChildren().GetCount(), 0);
  }
}

// While a frame is previewed (the objects edited where the timeline
// stands), Ctrl held over the stage with the plain select tool hides the
// selection's handles and its reference point (the pivot, which the
// pointer over it no longer offers to move) and a press goes past them to
// the objects: a drag from a corner handle moves the object instead of
// scaling it. Without the preview Ctrl takes the handle over the shape's
// point lying there, as before.
TEST_F(SelectToolModesTest, CtrlOverAPreviewedFramePicksObjectsNotHandles) {
  struct Drawn : IStageOverlay {
    // The pivot is the one circle of the overlay (a closed line of 16
    // points).
    void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t, bool) override {
      if (closed && points.size() == 16) ++pivots;
    }
    void Handle(const CDoublePoint&, uint32_t rgb, bool round) override {
      if (!round && rgb != 0x808080) ++squares;
    }
    int squares = 0, pivots = 0;
  };
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview);
    m_doc.GetDocObj()->SetFramePreviewMode(preview ? 1 : 0);
    CSymbolObj* o = Square({200, 200}, {260, 240});
    ASSERT_NE(o, nullptr);
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
    const CDoublePoint pivot = o->GetCurrentReferencePointInView(false);
    m_stage.MouseMove(Mouse(pivot), false);
    EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kMovePivot);
    m_stage.SetControlHeld(true);
    EXPECT_EQ(Select().IsCtrlOverStage(), preview);
    Drawn held;
    m_stage.DrawOverlay(held);
    EXPECT_EQ(held.squares, preview ? 0 : 8);
    EXPECT_EQ(held.pivots, preview ? 0 : 1);
    m_stage.MouseMove(Mouse(pivot, false, true), false);
    EXPECT_EQ(m_stage.GetCursor() == EStageCursor::kMovePivot, !preview);
    Drag(h[2] - CDoublePoint(1, 1), h[2] + CDoublePoint(29, -1), false, true);
    CDoublePoint a[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(m_stage.GetSelectedObjects().front(), a));
    if (preview) {
      EXPECT_NEAR(a[2].x - a[0].x, h[2].x - h[0].x, 0.5) << "the size stays";
      EXPECT_NEAR(a[0].x, h[0].x + 30, 0.5) << "the object moved";
    } else {
      EXPECT_NEAR(a[2].x - a[0].x, h[2].x - h[0].x + 30, 1) << "scaled by its corner";
      EXPECT_NEAR(a[0].x, h[0].x, 0.5);
    }
    m_stage.SetControlHeld(false);
    Drawn released;
    m_stage.DrawOverlay(released);
    EXPECT_EQ(released.squares, 8);
    EXPECT_EQ(released.pivots, 1);
    while (m_doc.CanUndo(nullptr)) m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
  }
  m_doc.GetDocObj()->SetFramePreviewMode(0);
}

// In the Subselection mode a Shift press on a shape adds it to the
// selection with all its points; a rubber band takes the objects it
// touches even with "SelectCompletelyWithin" on, and the points inside it
// (Shift adds to them, else they replace them).
TEST_F(SelectToolModesTest, SubselectionShiftPressAndBandTakeShapesAndPoints) {
  CSymbolObj* a = Square({200, 200}, {240, 240});
  CSymbolObj* b = Square({300, 200}, {340, 240});
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  m_stage.GetTimeline()->ClearSelection();
  m_stage.PointSelection().Clear();
  // Shift on the shape's fill, away from its points.
  Drag({322, 215}, {322, 215}, true);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_EQ(m_stage.GetSelectedObjects().front(), b);
  // (The outline's start and the end of its closing edge are one point.)
  EXPECT_EQ(m_stage.PointSelection().GetRecords().size(), ShapePointRecords(dynamic_cast<CGraphicObj*>(b)).size())
      << "every corner of the square";

  WriteProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 1);
  ReloadCachedOptions();
  struct Case {
    CDoublePoint from, to;
    bool shift;
    size_t points;
  } cases[] = {
      // Round the left square's right side: it is taken though only half
      // inside, with the two points there.
      {{225, 180}, {250, 250}, false, 2},
      // Shift adds its bottom-left corner.
      {{185, 235}, {210, 250}, true, 3},
      // Without Shift a band round one corner replaces the points.
      {{260, 180}, {236, 204}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    Drag(c.from, c.to, c.shift);
    const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
    EXPECT_NE(std::find(selected.begin(), selected.end(), a), selected.end());
    EXPECT_EQ(DistinctPoints(), c.points);
  }
  WriteProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 0);
  ReloadCachedOptions();
}

// An object's own aspect lock keeps its proportions when a corner handle
// scales it, as the constrain key does.
TEST_F(SelectToolModesTest, AnAspectLockKeepsTheProportionsOfAHandleScale) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    // An ellipse: no point of it lies on the corner handles.
    m_stage.SetTool(EStageTool::kEllipse);
    Drag({200, 200}, {300, 250});
    m_stage.SetTool(EStageTool::kSelect);
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    CSymbolObj* o = m_stage.GetSelectedObjects().front();
    o->SetOwnAspectLockForScaling(locked);
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
    Drag(h[2], h[2] + CDoublePoint(100, 0));
    CDoublePoint a[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(m_stage.GetSelectedObjects().front(), a));
    EXPECT_NEAR(a[2].x - a[0].x, 2 * (h[2].x - h[0].x), 1.5);
    EXPECT_NEAR(a[2].y - a[0].y, (locked ? 2 : 1) * (h[2].y - h[0].y), 1.5);
    while (m_doc.CanUndo(nullptr)) m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
  }
}

// A straight line has no height: beyond its end handles it turns about its
// reference point (they act as the corners there) instead of skewing.
TEST_F(SelectToolModesTest, BeyondALinesEndItTurns) {
  m_stage.SetTool(EStageTool::kLine);
  Drag({200, 300}, {300, 300});
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CSymbolObj* line = m_stage.GetSelectedObjects().front();
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(line, h));
  ASSERT_NEAR(h[0].y, h[2].y, 1e-6);
  const CDoublePoint beyond = h[5] + CDoublePoint(8, 0);
  m_stage.MouseMove(Mouse(beyond), false);
  EXPECT_EQ(Select().GetCursor(), EStageCursor::kRotate);
  // A quarter turn about the middle: the line stands upright.
  const CDoublePoint centre = (h[0] + h[2]) / 2.0;
  Drag(beyond, centre + CDoublePoint(0, beyond.x - centre.x));
  const CRect r = m_stage.GetObjectWindowRect(m_stage.GetSelectedObjects().front());
  EXPECT_LT(r.right - r.left, 10);
  EXPECT_GT(r.bottom - r.top, 90);
}

}  // namespace
