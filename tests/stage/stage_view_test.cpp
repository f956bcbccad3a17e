// The stage's coordinates without a window: document twips to window
// pixels and back at every zoom, zoom about a point, the scroll range, the
// zoom ladder, grid and guide snapping, guide hits and ruler marks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stage/stage_guides.h"
#include "stage/stage_view.h"

namespace {

CStageView View(double zoom, CDoublePoint scroll, int w = 800, int h = 600) {
  CStageView v;
  v.SetStageSize(550, 400);
  v.SetWindowSize(w, h);
  v.SetZoom(zoom, CDoublePoint(0, 0));
  v.ScrollTo(scroll);
  return v;
}

TEST(StageView, DocumentAndWindowCoordinatesRoundTrip) {
  struct Case {
    double zoom;
    CDoublePoint scroll;
    CDoublePoint doc;      // twips
    CDoublePoint window;   // pixels
  } cases[] = {
      {1, {0, 0}, {0, 0}, {0, 0}},
      {1, {-100, -50}, {0, 0}, {100, 50}},
      {2, {0, 0}, {2000, 1000}, {200, 100}},
      {4, {100, 100}, {2000, 2000}, {0, 0}},
      {0.5, {-200, -100}, {11000, 8000}, {375, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    const CStageView v = View(c.zoom, c.scroll);
    EXPECT_NEAR(v.DocToWindow(c.doc).x, c.window.x, 1e-9);
    EXPECT_NEAR(v.DocToWindow(c.doc).y, c.window.y, 1e-9);
    EXPECT_NEAR(v.WindowToDoc(c.window).x, c.doc.x, 1e-9);
    EXPECT_NEAR(v.WindowToDoc(c.window).y, c.doc.y, 1e-9);
    // The model's view matrix maps document twips to window twips.
    const CDoublePoint t = v.GetViewMatrix().TransformPoint(c.doc);
    EXPECT_NEAR(t.x, c.window.x * 20, 1e-6);
    EXPECT_NEAR(t.y, c.window.y * 20, 1e-6);
  }
}

TEST(StageView, ZoomKeepsThePointUnderTheAnchorAndIsClamped) {
  CStageView v = View(1, {-100, -100});
  const CDoublePoint anchor(300, 200);
  const CDoublePoint before = v.WindowToDoc(anchor);
  for (double zoom : {4.0, 0.25, 64.0, 500.0, 0.002, 2.0}) {
    v.SetZoom(zoom, anchor);
    EXPECT_DOUBLE_EQ(v.GetZoom(), zoom);
    EXPECT_NEAR(v.WindowToDoc(anchor).x, before.x, 1e-6);
    EXPECT_NEAR(v.WindowToDoc(anchor).y, before.y, 1e-6);
  }
  v.SetZoom(1000);
  EXPECT_EQ(v.GetZoom(), CStageView::kMaxZoom);
  v.SetZoom(0);
  EXPECT_EQ(v.GetZoom(), CStageView::kMinZoom);
  v.SetZoom(std::nan(""));
  EXPECT_EQ(v.GetZoom(), CStageView::kMinZoom);
}

// The range reaches one work-area size beyond the farther of the view and
// the work area, and grows as the view goes farther away.
TEST(StageView, TheScrollRangeGrowsWithTheViewsDistanceFromTheStage) {
  struct Case {
    double zoom;
    CDoublePoint scroll;  // document pixels at the top-left
    CDoubleRect range;    // of the top-left, document pixels
  } cases[] = {
      // 800 x 600 at 100 %: the view's centre is 275 / 200 px off the
      // stage's, so R = 825 x 600 (275 + 550, 200 + 400) either side of
      // the stage's centre (the top-left's range ends a window earlier).
      {1, {-400, -300}, {-550, -400, 300, 200}},
      // Centred: R = 550 x 400.
      {1, {-125, -100}, {-275, -200, 25, 0}},
      // At 400 %: 200 x 150 px show; the stage's centre under the view's.
      {4, {175, 125}, {-275, -200, 625, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    const CStageView v = View(c.zoom, c.scroll);
    ASSERT_NEAR(v.GetScroll().x, c.scroll.x, 1e-9);
    const CDoubleRect r = v.GetScrollRange();
    EXPECT_NEAR(r.left, c.range.left, 1e-9);
    EXPECT_NEAR(r.top, c.range.top, 1e-9);
    EXPECT_NEAR(r.right, c.range.right, 1e-9);
    EXPECT_NEAR(r.bottom, c.range.bottom, 1e-9);
  }
  // Scrolling to the end of the range moves it on: the user can go on
  // scrolling away, always one stage size beyond the view's centre.
  CStageView v = View(4, {175, 125});
  double last = v.GetScroll().x;
  for (int i = 0; i < 4; ++i) {
    v.ScrollTo(CDoublePoint(1e6, v.GetScroll().y));
    EXPECT_GT(v.GetScroll().x, last + 449) << i;
    // (2200 - 400) window pixels at 400 %.
    EXPECT_NEAR(v.GetScrollRange().right - v.GetScroll().x, 450, 1e-6) << "one stage width on";
    last = v.GetScroll().x;
  }
  // Scrolling by window pixels moves by document pixels over the zoom.
  v = View(2, {100, 100});
  v.ScrollByWindowPixels(40, -20);
  EXPECT_NEAR(v.GetScroll().x, 120, 1e-9);
  EXPECT_NEAR(v.GetScroll().y, 90, 1e-9);
  // A view that holds more than the range does not scroll.
  v = View(0.01, {-40000, -30000});
  const CDoublePoint at = v.GetScroll();
  v.ScrollByWindowPixels(50, 50);
  EXPECT_NEAR(v.GetScroll().x, at.x, 1e-9);
  EXPECT_NEAR(v.GetScroll().y, at.y, 1e-9);
}

TEST(StageView, ZoomStepsLimitsAndFit) {
  struct Step {
    double zoom;
    bool in;
    double next;
  } steps[] = {{1, true, 1.5},         {1, false, 0.6666666666666666}, {3.5, true, 5.25},
               {999.99, true, 999.99}, {800, true, 999.99},           {0.001, false, 0.001},
               {0.0012, false, 0.001}};
  for (const Step& s : steps) EXPECT_DOUBLE_EQ(CStageView::NextZoomStep(s.zoom, s.in), s.next) << s.zoom;
  EXPECT_NEAR(CStageView::NextZoomStep(CStageView::NextZoomStep(2, true), false), 2, 1e-12);
  struct Fit {
    int w, h;
    double zoom;
  } fits[] = {{1100, 800, 1.96}, {800, 600, 800.0 / 550 * 0.98}, {550, 1000, 0.98}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.w);
    CStageView v = View(1, {0, 0}, f.w, f.h);
    v.ZoomToFit();
    EXPECT_NEAR(v.GetZoom(), f.zoom, 1e-12);
    // The stage is centred.
    const CDoubleRect s = v.DocToWindow(CDoubleRect(0.0, 0.0, 11000.0, 8000.0));
    EXPECT_NEAR((s.left + s.right) / 2, f.w / 2.0, 1e-6);
    EXPECT_NEAR((s.top + s.bottom) / 2, f.h / 2.0, 1e-6);
  }
  // A rectangle without height fits by its width; a point keeps zoom 1.
  CStageView v = View(1, {0, 0});
  v.FitRect(CDoubleRect(0.0, 2000.0, 4000.0, 2000.0));
  EXPECT_NEAR(v.GetZoom(), 4 * 0.98, 1e-12);
  v.FitRect(CDoubleRect(100.0, 100.0, 100.0, 100.0));
  EXPECT_NEAR(v.GetZoom(), 0.98, 1e-12);
  // The rulers' strip along the left and top is left out of the fit.
  CStageView ruled = View(1, {0, 0});
  ruled.SetRulerInset(16);
  ruled.ZoomToFit();
  EXPECT_NEAR(ruled.GetZoom(), 784.0 / 550 * 0.98, 1e-12);
  const CDoubleRect s = ruled.DocToWindow(CDoubleRect(0.0, 0.0, 11000.0, 8000.0));
  EXPECT_NEAR((s.left + s.right) / 2, 408, 1e-6);
  EXPECT_GE(s.top, 16);
  // A movie clip's work area is centred on its origin.
  v.SetWorkAreaCentred(true);
  v.ZoomToFit();
  EXPECT_NEAR(v.DocToWindow(CDoublePoint(0, 0)).x, 400, 1e-6);
  EXPECT_NEAR(v.DocToWindow(CDoublePoint(0, 0)).y, 300, 1e-6);
}

// A stored view matrix is taken up as it was; one never set up is not.
TEST(StageView, AStoredViewMatrixIsTakenUp) {
  CStageView a = View(2.5, {30, -40});
  CStageView b = View(1, {0, 0});
  ASSERT_TRUE(b.SetViewMatrix(a.GetViewMatrix()));
  EXPECT_DOUBLE_EQ(b.GetZoom(), 2.5);
  EXPECT_NEAR(b.GetScroll().x, 30, 1e-9);
  EXPECT_NEAR(b.GetScroll().y, -40, 1e-9);
  CMatrix3 fresh;
  fresh.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
  EXPECT_FALSE(b.SetViewMatrix(fresh));
  EXPECT_DOUBLE_EQ(b.GetZoom(), 2.5);
}

// A stage centred for a new movie stays centred while the window changes
// size (the panels are laid out around it afterwards); once the user has
// scrolled or zoomed, a new size keeps the scroll.
TEST(StageView, ACentredStageStaysCentredUntilTheViewIsMoved) {
  CStageView v;
  v.SetStageSize(550, 400);
  v.SetWindowSize(900, 700);
  v.CenterStage();
  auto centre = [&] {
    const CDoubleRect s = v.DocToWindow(CDoubleRect(0.0, 0.0, 11000.0, 8000.0));
    return CDoublePoint((s.left + s.right) / 2, (s.top + s.bottom) / 2);
  };
  EXPECT_NEAR(centre().x, 450, 1e-6);
  v.SetWindowSize(700, 500);
  EXPECT_NEAR(centre().x, 350, 1e-6);
  EXPECT_NEAR(centre().y, 250, 1e-6);
  v.ScrollByWindowPixels(30, 0);
  v.SetWindowSize(800, 600);
  EXPECT_NEAR(centre().x, 320, 1e-6) << "the user's scroll stays";
  v.CenterStage();
  v.SetZoom(2);
  v.SetWindowSize(700, 500);
  EXPECT_DOUBLE_EQ(v.GetZoom(), 2) << "and the user's zoom";
}

// A view as the initial zoom left it may be placed afresh when its movie is
// shown again; any zoom or scroll by the user makes it the user's.
TEST(StageView, OnlyAZoomOrScrollEndsTheViewAsOpened) {
  struct Case {
    const char* change;
    void (*apply)(CStageView&);
    bool stillAsOpened;
  } cases[] = {
      {"window resized", [](CStageView& v) { v.SetWindowSize(600, 450); }, true},
      {"stage resized", [](CStageView& v) { v.SetStageSize(800, 600); }, true},
      {"zoomed", [](CStageView& v) { v.SetZoom(2); }, false},
      {"scrolled", [](CStageView& v) { v.ScrollByWindowPixels(10, 0); }, false},
      {"fitted", [](CStageView& v) { v.ZoomToFit(); }, false},
      {"centred", [](CStageView& v) { v.CenterStage(); }, false},
      {"centred on a point", [](CStageView& v) { v.CenterOn(CDoublePoint(10, 10)); }, false},
      {"a stored view taken up", [](CStageView& v) { v.SetViewMatrix(CMatrix3(2, 0, 0, 0, 2, 0, 0, 0, 1)); }, false},
  };
  for (const Case& c : cases) {
    CStageView v;
    v.SetStageSize(550, 400);
    v.SetWindowSize(900, 700);
    EXPECT_FALSE(v.IsAsOpened()) << "a view nobody placed";
    v.CenterStage();
    v.MarkAsOpened();
    c.apply(v);
    EXPECT_EQ(v.IsAsOpened(), c.stillAsOpened) << c.change;
  }
}

TEST(StageGuides, SnappingToTheGridAndGuidesWithinTheTolerance) {
  CStageGuides g;
  g.gridX = g.gridY = 400;  // 20 pixels
  g.snapTolerance = 5;      // window pixels
  g.AddGuide(true, 1010);
  g.AddGuide(false, 2990);
  struct Case {
    bool grid, guides;
    double zoom;
    CDoublePoint in, out;
    bool sx, sy;
  } cases[] = {
      {false, false, 1, {1234, 567}, {1234, 567}, false, false},
      // 2 pixels from a grid line snaps, 7 does not (at 100 %).
      {true, false, 1, {440, 360}, {400, 400}, true, true},
      {true, false, 1, {540, 290}, {540, 290}, false, false},
      // At 400 % the tolerance is a quarter as many twips.
      {true, false, 4, {440, 360}, {440, 360}, false, false},
      {true, false, 4, {420, 390}, {400, 400}, true, true},
      // The nearer of grid line and guide wins.
      {true, true, 1, {2980, 1020}, {2990, 1010}, true, true},
      {true, true, 1, {2810, 1020}, {2800, 1010}, true, true},
      {false, true, 1, {1300, 1100}, {1300, 1010}, false, true},
  };
  for (const Case& c : cases) {
    g.snapToGrid = c.grid;
    g.snapToGuides = c.guides;
    CStageView v = View(c.zoom, {0, 0});
    bool sx = false, sy = false;
    const CDoublePoint p = g.Snap(v, c.in, &sx, &sy);
    EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.in.x << "," << c.in.y << " at " << c.zoom;
    EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.in.x << "," << c.in.y << " at " << c.zoom;
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
}

// A moved object snaps by the nearest of its reference point and frame
// points; pixel snapping takes the axes no guide or grid line took.
TEST(StageGuides, AMovedObjectSnapsByItsNearestFramePoint) {
  CStageGuides g;
  g.gridX = g.gridY = 400;
  g.snapTolerance = 5;
  g.AddGuide(false, 2000);  // x = 100 px
  // A 50 x 30 pixel frame whose left edge is 1 pixel right of the guide:
  // the reference point (its centre), then the eight handle points.
  auto frame = [](double left, double top) {
    const double r = left + 1000, b = top + 600, cx = left + 500, cy = top + 300;
    return std::vector<CDoublePoint>{{cx, cy}, {left, top}, {r, top}, {r, b}, {left, b},
                                     {cx, top}, {r, cy}, {cx, b}, {left, cy}};
  };
  struct Case {
    bool grid, guides, pixels;
    double left, top;
    CDoublePoint correction;
  } cases[] = {
      // Nothing to snap to.
      {false, false, false, 2020, 1033, {0, 0}},
      // The left edge goes onto the guide, y stays.
      {false, true, false, 2020, 1033, {-20, 0}},
      // A candidate nearer to a grid line wins over the edge on the guide:
      // the top-right corner is half a pixel below a grid line.
      {true, true, false, 2020, 1210, {0, -10}},
      // Only x snapped by the guide: y still lands on a whole pixel.
      {false, true, true, 2020, 1033, {-20, 7}},
      // Pixels alone: the candidate nearest a whole pixel moves both axes.
      {false, false, true, 2031, 1047, {9, -7}},
  };
  const CStageView v = View(1, {0, 0});
  for (const Case& c : cases) {
    g.snapToGrid = c.grid;
    g.snapToGuides = c.guides;
    g.snapToPixels = c.pixels;
    const CDoublePoint d = g.SnapMove(v, frame(c.left, c.top));
    EXPECT_NEAR(d.x, c.correction.x, 1e-9) << c.left << "," << c.top;
    EXPECT_NEAR(d.y, c.correction.y, 1e-9) << c.left << "," << c.top;
  }
}

TEST(StageGuides, GuideHitsAndTheirEdits) {
  CStageGuides g;
  g.AddGuide(true, 2000);   // y = 100 px
  g.AddGuide(false, 4000);  // x = 200 px
  g.AddGuide(false, 4060);  // x = 203 px
  const CStageView v = View(1, {0, 0});
  struct Case {
    CDoublePoint at;
    int hit;
  } cases[] = {{{50, 100}, 0}, {{50, 102}, 0}, {{50, 104}, -1}, {{199, 10}, 1}, {{203, 10}, 2}, {{210, 300}, -1}};
  for (const Case& c : cases) EXPECT_EQ(g.HitGuide(v, c.at), c.hit) << c.at.x << "," << c.at.y;
  g.lockGuides = true;
  EXPECT_EQ(g.HitGuide(v, {50, 100}), -1);
  g.lockGuides = false;
  g.MoveGuide(0, 3000);
  EXPECT_EQ(g.HitGuide(v, {50, 150}), 0);
  g.MoveGuide(0, std::nan(""));
  EXPECT_EQ(g.GetGuides()[0].position, 3000);
  g.RemoveGuide(7);
  g.RemoveGuide(0);
  EXPECT_EQ(g.GetGuides().size(), 2u);
}

TEST(StageGuides, GridLinesAndRulerMarksFollowTheZoom) {
  CStageGuides g;
  g.gridX = g.gridY = 400;
  std::vector<double> xs, ys;
  g.GridLines(View(1, {0, 0}), xs, ys);
  ASSERT_GE(xs.size(), 2u);
  EXPECT_NEAR(xs[1] - xs[0], 20, 1e-9);
  g.GridLines(View(0.1, {0, 0}), xs, ys);
  EXPECT_TRUE(xs.empty());  // 2 pixels apart: not drawn
  struct Case {
    double zoom, step;
  } steps[] = {{1, 50}, {4, 20}, {0.25, 200}, {16, 5}, {0.05, 1000}};
  for (const Case& c : steps) EXPECT_EQ(CStageGuides::RulerStep(c.zoom), c.step) << c.zoom;
  const auto marks = CStageGuides::RulerMarks(View(1, {0, 0}), true);
  int labelled = 0;
  for (const SRulerMark& m : marks) {
    if (m.level != 0) continue;
    ++labelled;
    EXPECT_NEAR(std::fmod(m.value, 50), 0, 1e-9);
    EXPECT_NEAR(m.window, m.value, 1e-9);
  }
  EXPECT_GE(labelled, 15);
}

}  // namespace
