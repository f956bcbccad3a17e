// The handles control's geometry: every point of the client area picks one
// of the nine handles (thirds each way), points outside pick none, and the
// handles sit on the corners, edge middles and centre of the inner box.
#include <gtest/gtest.h>

#include "controls/handles_ctrl.h"

namespace {

TEST(HandlesCtrl, EveryPointInsidePicksTheHandleOfItsThird) {
  struct Case {
    int x, y, handle;
  };
  // A 48 x 48 control: thirds end at 16, 32 and 48.
  const Case cases[] = {{0, 0, 1},   {16, 16, 1}, {17, 0, 2},  {32, 0, 2},  {33, 0, 3},  {48, 0, 3},
                        {0, 17, 4},  {24, 24, 5}, {47, 30, 6}, {0, 47, 7},  {20, 40, 8}, {48, 48, 9},
                        {-1, 10, 0}, {10, -1, 0}, {49, 10, 0}, {10, 49, 0}};
  for (const Case& c : cases) EXPECT_EQ(CHandlesCtrl::HandleAt(48, 48, c.x, c.y), c.handle) << c.x << "," << c.y;
  // Each handle's own point picks that handle.
  for (int n = 1; n <= 9; ++n) {
    const wxPoint p = CHandlesCtrl::HandlePoint(48, 48, n);
    EXPECT_EQ(CHandlesCtrl::HandleAt(48, 48, p.x, p.y), n) << n;
  }
  EXPECT_EQ(CHandlesCtrl::HandlePoint(48, 48, 1), wxPoint(3, 3));
  EXPECT_EQ(CHandlesCtrl::HandlePoint(48, 48, 5), wxPoint(23, 23));
  EXPECT_EQ(CHandlesCtrl::HandlePoint(48, 48, 9), wxPoint(44, 44));
}

}  // namespace
