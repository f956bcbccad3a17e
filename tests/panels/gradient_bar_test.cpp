// The gradient bar's mapping between stops and pixels and its editing
// steps: moving a stop past its neighbours keeps the order and the
// selection, a click adds a stop of the ramp's colour there, a gradient
// keeps two stops at least and at most fifteen.
#include <gtest/gtest.h>

#include "styles/ui/gradient_bar.h"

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
  EXPECT_EQ(m.HitMarker(m.XFromRatio(128) + 3), 1);
  EXPECT_EQ(m.HitMarker(m.XFromRatio(64)), -1);
}

TEST(GradientBar, EditingSteps) {
  GradientBarModel m = Bar(264, {{kBlack, 0}, {kRed, 100}, {kWhite, 255}});
  // The black stop moved past the red one: second, still selected.
  EXPECT_EQ(m.MoveStop(0, m.XFromRatio(200)), 1);
  EXPECT_EQ(m.GetSelected(), 1);
  EXPECT_EQ(m.GetStops()[1].color, kBlack);
  EXPECT_EQ(m.GetStops()[1].ratio, 200);
  EXPECT_EQ(m.GetStops()[0].color, kRed);
  // Dragged beyond the end it stops there, before the stop already there.
  EXPECT_EQ(m.MoveStop(1, 10000), 1);
  EXPECT_EQ(m.GetStops()[1].ratio, 255);
  EXPECT_EQ(m.GetStops()[2].color, kWhite);
  // A click adds a stop of the colour there.
  GradientBarModel two = Bar(264, {{kBlack, 0}, {kWhite, 255}});
  const int added = two.AddStopAt(two.XFromRatio(51));
  ASSERT_EQ(added, 1);
  EXPECT_EQ(two.GetStops()[1].ratio, 51);
  EXPECT_EQ(two.GetStops()[1].color.GetRed(), 51);
  // Removing stops leaves two at least.
  EXPECT_TRUE(two.RemoveStop(1));
  EXPECT_FALSE(two.RemoveStop(0));
  EXPECT_EQ(two.GetStops().size(), 2u);
  // Fifteen stops at most.
  for (int i = 0; i < 20; ++i) two.AddStopAt(two.XFromRatio(10 + i * 10));
  EXPECT_EQ(int(two.GetStops().size()), GradientBarModel::kMaxStops);
  // Bad indexes change nothing.
  EXPECT_EQ(two.MoveStop(99, 10), -1);
  EXPECT_FALSE(two.RemoveStop(-1));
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

}  // namespace gradient_bar_test
