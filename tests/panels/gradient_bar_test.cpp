// The gradient bar's mapping between stops and pixels and its editing
// steps: moving a stop past its neighbours keeps the order and the
// selection, a click adds a stop of the ramp's colour there, a gradient
// keeps two stops at least and at most fifteen.
#include <gtest/gtest.h>

#include "styles/ui/gradient_bar.h"
#include "styles/ui/gradient_popup.h"

namespace gradient_bar_test {

const CColor kBlack(0, 0, 0), kWhite(255, 255, 255), kRed(255, 0, 0);

GradientBarModel Bar(int width, std::vector<GradientBarStop> stops) {
  GradientBarModel m;
  m.SetWidth(width);
  m.SetStops(std::move(stops));
  return m;
}

TEST(GradientBar, RatiosAndPixelsMapBothWays) {
  for (int width : {40, 180, 263, 1000}) {
    SCOPED_TRACE(width);
    const GradientBarModel m = Bar(width, {{kBlack, 0}, {kWhite, 255}});
    EXPECT_EQ(m.XFromRatio(0), GradientBarModel::kMarkerWidth / 2);
    EXPECT_EQ(m.RatioFromX(m.XFromRatio(255)), 255);
    // Within half a pixel's worth of ratio.
    const double tolerance = 255.0 / (width - GradientBarModel::kMarkerWidth) / 2 + 0.5;
    for (int r = 0; r <= 255; r += 15) EXPECT_NEAR(m.RatioFromX(m.XFromRatio(r)), r, tolerance);
    // Points beyond the ends clamp to them.
    EXPECT_EQ(m.RatioFromX(-50), 0);
    EXPECT_EQ(m.RatioFromX(width + 50), 255);
  }
}

TEST(GradientBar, RampColoursAndMarkerHits) {
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kWhite, 255}, {kRed, 128}});
  ASSERT_EQ(m.GetStops().size(), 3u);
  EXPECT_EQ(m.GetStops()[1].color, kRed);  // sorted by ratio
  EXPECT_EQ(m.ColorAt(0), kBlack);
  EXPECT_EQ(m.ColorAt(128), kRed);
  EXPECT_EQ(m.ColorAt(64).GetRed(), 128);
  EXPECT_EQ(m.HitMarker(m.XFromRatio(128) + 3, 31), 1);
  EXPECT_EQ(m.HitMarker(m.XFromRatio(64), 31), -1);
}

// A marker is hit by its outline, the pentagon under the ramp with its tip
// at the stop's position: not by the ramp above it, nor beside its tip;
// where markers overlap the later stop wins.
TEST(GradientBar, MarkersAreHitByTheirOutline) {
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kRed, 128}, {kWhite, 255}});
  m.SetHeight(34);
  const int x = m.XFromRatio(128);
  struct Case {
    int dx, y, hit;
  } cases[] = {
      {0, 33, 1},  {4, 33, 1},   {-4, 30, 1},  {5, 30, -1},  // the body, 4 pixels to each side
      {0, 24, 1},  {1, 24, -1},                              // the tip
      {3, 27, 1},  {4, 26, -1},  {-2, 26, 1},                // the slopes
      {0, 23, -1}, {0, 5, -1},   {0, 34, -1},                // the ramp above, below the bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.y);
    EXPECT_EQ(m.HitMarker(x + c.dx, c.y), c.hit);
  }
  GradientBarModel same = Bar(264, {{kBlack, 100}, {kRed, 100}});
  same.SetHeight(34);
  same.Select(0);
  EXPECT_EQ(same.HitMarker(same.XFromRatio(100), 31), 1) << "the later stop, selected or not";
}

TEST(GradientBar, EditingSteps) {
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kRed, 100}, {kWhite, 255}});
  // The black stop moved past the red one: second, still selected.
  EXPECT_EQ(m.MoveStop(0, m.XFromRatio(200)), 1);
  EXPECT_EQ(m.GetSelected(), 1);
  EXPECT_EQ(m.GetStops()[1].color, kBlack);
  EXPECT_EQ(m.GetStops()[1].ratio, 200);
  EXPECT_EQ(m.GetStops()[0].color, kRed);
  // Moved beyond the end it stops there, after the stop already there.
  EXPECT_EQ(m.MoveStop(1, 10000), 2);
  EXPECT_EQ(m.GetStops()[2].ratio, 255);
  EXPECT_EQ(m.GetStops()[2].color, kBlack);
  EXPECT_EQ(m.GetStops()[1].color, kWhite);
  // A click adds a stop of the colour there.
  GradientBarModel two = Bar(264, {{kBlack, 0}, {kWhite, 255}});
  const int added = two.AddStopAt(two.XFromRatio(51));
  ASSERT_EQ(added, 1);
  EXPECT_EQ(two.GetStops()[1].ratio, 51);
  EXPECT_EQ(two.GetStops()[1].color.GetRed(), 51);
  // Removing stops leaves one at least, as dragging them off does.
  EXPECT_TRUE(two.RemoveStop(1));
  EXPECT_TRUE(two.RemoveStop(0));
  EXPECT_FALSE(two.CanRemoveStop());
  EXPECT_FALSE(two.RemoveStop(0));
  ASSERT_EQ(two.GetStops().size(), 1u);
  EXPECT_EQ(two.GetStops()[0].color, kWhite);
  // Fifteen stops at most.
  for (int i = 0; i < 20; ++i) two.AddStopAt(two.XFromRatio(10 + i * 10));
  EXPECT_EQ(int(two.GetStops().size()), GradientBarModel::kMaxStops);
  // Bad indexes change nothing.
  EXPECT_EQ(two.MoveStop(99, 10), -1);
  EXPECT_FALSE(two.RemoveStop(-1));
}

// A stop moved onto another's ratio goes after it, whichever side it came
// from: the colour left of the hard edge is the one that was there.
TEST(GradientBar, AStopMovedOntoAnothersRatioGoesAfterIt) {
  const CColor a(255, 0, 0), b(0, 255, 0), c(0, 0, 255);
  const struct {
    const char* what;
    int moved, ratio;
    std::vector<CColor> order;
    int selected;
  } cases[] = {
      {"from the left", 0, 100, {b, a, c}, 1},
      {"from the right", 2, 100, {a, b, c}, 2},
      {"onto the first", 1, 0, {a, b, c}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GradientBarModel m;
    m.SetWidth(264);
    m.SetStops({{a, 0}, {b, 100}, {c, 255}});
    EXPECT_EQ(m.SetStopRatio(k.moved, k.ratio), k.selected);
    std::vector<CColor> order;
    for (const GradientBarStop& stop : m.GetStops()) order.push_back(stop.color);
    EXPECT_EQ(order, k.order);
    EXPECT_EQ(m.GetSelected(), k.selected);
  }
}

// Shift snaps a dragged or added stop to a multiple of 8 (256 stands for
// 255); a movie before SWF 8 takes eight stops.
TEST(GradientBar, ShiftSnapsAndTheLimitFollowsTheMovie) {
  const struct {
    int ratio, snapped;
  } kSnaps[] = {{0, 0}, {3, 0}, {4, 8}, {11, 8}, {12, 16}, {100, 104}, {251, 248}, {252, 255}, {255, 255}};
  for (const auto& c : kSnaps) EXPECT_EQ(GradientBarModel::SnapRatio(c.ratio), c.snapped) << c.ratio;
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kRed, 100}, {kWhite, 255}});
  EXPECT_EQ(m.MoveStop(1, m.XFromRatio(61), true), 1);
  EXPECT_EQ(m.GetStops()[1].ratio, 64);
  m.MoveStop(1, m.XFromRatio(61), false);
  EXPECT_EQ(m.GetStops()[1].ratio, 61);
  const int added = m.AddStopAt(m.XFromRatio(203), true);
  ASSERT_GE(added, 0);
  EXPECT_EQ(m.GetStops()[size_t(added)].ratio, 200);
  m.SetMaxStops(GradientBarModel::kMaxStopsBeforeSwf8);
  for (int i = 0; i < 20; ++i) m.AddStopAt(m.XFromRatio(10 + i * 10));
  EXPECT_EQ(int(m.GetStops().size()), GradientBarModel::kMaxStopsBeforeSwf8);
}

// A drag: the stop follows the pointer in the zone, short of the stops
// holding the ends; out of the zone it is parked off the bar and comes
// back with its colour where the pointer re-enters; the only stop goes to
// the end it left by.
TEST(GradientBar, DraggingKeepsTheEndStopsAndParksAStopOffTheBar) {
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kRed, 128}, {kWhite, 255}});
  const int left = m.XFromRatio(0), right = m.XFromRatio(255);
  EXPECT_EQ(m.SideOfZone(left - GradientBarModel::kZoneMargin), 0);
  EXPECT_EQ(m.SideOfZone(left - GradientBarModel::kZoneMargin - 1), -1);
  EXPECT_EQ(m.SideOfZone(right + GradientBarModel::kZoneMargin + 1), 1);
  struct Case {
    const char* what;
    int x;
    int ratio;  // of the dragged red stop afterwards
  };
  const Case cases[] = {
      {"to the left end: stays beside the black stop", left, 1},
      {"to the right end: stays below the white stop", right, 254},
      {"in the middle", m.XFromRatio(64), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GradientBarModel d = Bar(264, {{kBlack, 0}, {kRed, 128}, {kWhite, 255}});
    d.Select(1);
    d.BeginDrag(d.XFromRatio(128));
    EXPECT_TRUE(d.DragTo(c.x, d.SideOfZone(c.x), false));
    ASSERT_EQ(d.GetStops().size(), 3u);
    EXPECT_EQ(d.GetStops()[1].color, kRed);
    EXPECT_EQ(d.GetStops()[1].ratio, c.ratio);
  }
  // The first stop at 0 dragged further left: nothing changes.
  GradientBarModel first = Bar(264, {{kBlack, 0}, {kWhite, 255}});
  first.Select(0);
  first.BeginDrag(first.XFromRatio(0));
  EXPECT_FALSE(first.DragTo(left - 3, 0, false));

  // Out of the zone: parked; back in: restored at the pointer.
  m.Select(1);
  m.BeginDrag(m.XFromRatio(128));
  EXPECT_TRUE(m.DragTo(right + 40, m.SideOfZone(right + 40), false));
  EXPECT_TRUE(m.IsParked());
  EXPECT_EQ(m.GetStops().size(), 2u);
  EXPECT_EQ(m.GetSelected(), -1);
  EXPECT_FALSE(m.DragTo(right + 60, 1, false)) << "parked once";
  EXPECT_TRUE(m.DragTo(m.XFromRatio(200), 0, false));
  ASSERT_EQ(m.GetStops().size(), 3u);
  EXPECT_EQ(m.GetStops()[1].color, kRed);
  EXPECT_EQ(m.GetStops()[1].ratio, 200);
  EXPECT_EQ(m.GetSelected(), 1);
  // Released while parked: it stays deleted.
  m.DragTo(left - 40, -1, false);
  m.EndDrag();
  EXPECT_FALSE(m.IsParked());
  EXPECT_EQ(m.GetStops().size(), 2u);

  // The only stop is parked at the end instead.
  GradientBarModel one = Bar(264, {{kRed, 100}});
  one.Select(0);
  one.BeginDrag(one.XFromRatio(100));
  EXPECT_TRUE(one.DragTo(left - 40, -1, false));
  EXPECT_EQ(one.GetStops().size(), 1u);
  EXPECT_EQ(one.GetStops()[0].ratio, 0);
  EXPECT_TRUE(one.DragTo(right + 40, 1, false));
  EXPECT_EQ(one.GetStops()[0].ratio, 255);
}

// A bar against a monitor's edge: the pointer cannot go past the edge,
// so while it is at the ramp's end the zone stops a pixel inside the
// monitor and a stop pushed against the edge leaves the bar. Elsewhere on
// the bar the monitor changes nothing.
TEST(GradientBar, TheDropZoneStopsInsideTheMonitor) {
  const GradientBarModel m = Bar(264, {{kBlack, 0}, {kWhite, 255}});
  const int left = m.XFromRatio(0), right = m.XFromRatio(255);
  struct Case {
    const char* what;
    int x, monitorLeft, monitorRight;
    int side;
  };
  const Case cases[] = {
      {"far from any edge: at the left end", left, -500, 2000, 0},
      {"the left end on the monitor's first column", left, left, 2000, -1},
      {"the left end a column inside the monitor", left, left - 1, 2000, 0},
      {"a pixel right of the left end, on the edge", left + 1, left + 1, 2000, -1},
      {"the right end on the monitor's last column", right, -500, right, 1},
      {"the right end a column inside the monitor", right, -500, right + 1, 0},
      {"a pixel left of the right end, on the edge", right - 1, -500, right - 1, 1},
      {"the middle of a bar that leaves the monitor", m.XFromRatio(128), m.XFromRatio(128), 2000, 0},
      {"two pixels in from the left end", left + 2, left + 2, 2000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m.SideOfZone(c.x, c.monitorLeft, c.monitorRight), c.side);
  }
  // Dragged against the edge, the middle stop of three leaves the bar.
  GradientBarModel d = Bar(264, {{kBlack, 0}, {kRed, 128}, {kWhite, 255}});
  d.Select(1);
  d.BeginDrag(d.XFromRatio(128));
  EXPECT_TRUE(d.DragTo(left, d.SideOfZone(left, left, 2000), false));
  EXPECT_TRUE(d.IsParked());
  EXPECT_EQ(d.GetStops().size(), 2u);
}

TEST(GradientBar, ResetStopsAndUndoLabels) {
  GradientBarModel m = Bar(264, GradientBarModel::DefaultStops());
  EXPECT_TRUE(m.IsDefault());
  EXPECT_TRUE(m.SetStopColor(0, kRed));
  EXPECT_FALSE(m.SetStopColor(0, kRed)) << "the same colour is no change";
  EXPECT_FALSE(m.IsDefault());
  const int moved = m.SetStopRatio(0, 300);
  ASSERT_GE(moved, 0);
  EXPECT_EQ(m.GetStops()[size_t(moved)].ratio, 255) << "held at the end";
  EXPECT_EQ(m.GetStops()[size_t(moved)].color, kRed);
  EXPECT_EQ(m.SetStopRatio(7, 3), -1);
  EXPECT_EQ(GradientPointLabel("added", 2), "Gradient point 2 added");
  EXPECT_EQ(GradientPointLabel("moved", 0), "Gradient point 0 moved");
  EXPECT_EQ(GradientPointLabel("colour changed", 1), "Gradient point 1 colour changed");
}

// The gradient popup hangs from the bottom-left corner of its cell and
// moves back inside the work area by what it would stick out.
TEST(GradientBar, ThePopupHangsUnderItsCellInsideTheWorkArea) {
  const wxRect work(0, 0, 800, 600);
  const wxSize size(250, 42);
  struct Case {
    wxRect anchor;
    wxRect area;
    wxPoint expected;
  } cases[] = {
      {wxRect(100, 100, 120, 20), work, wxPoint(100, 120)},
      {wxRect(700, 100, 90, 20), work, wxPoint(550, 120)},       // right edge met
      {wxRect(100, 570, 120, 20), work, wxPoint(100, 558)},      // bottom edge met
      {wxRect(700, 570, 90, 20), work, wxPoint(550, 558)},
      {wxRect(700, 570, 90, 20), wxRect(), wxPoint(700, 590)},  // no work area known
  };
  for (const Case& c : cases)
    EXPECT_EQ(CGradientDlg::PlaceUnder(c.anchor, size, c.area), c.expected) << c.anchor.x << "," << c.anchor.y;
}

}  // namespace gradient_bar_test
