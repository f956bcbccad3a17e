// The fill transform's numbers: read from a fill's matrix and written back,
// the sizes a stretch gives a gradient or a bitmap, the aspect lock that
// makes one axis follow the other, the default transform and the fit to a
// shape.
#include <gtest/gtest.h>

#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "properties/shape/shape_page_model.h"
#include "styles/ui/fill_transform_dialog.h"

namespace {

CMatrix3 Affine(double tx, double ty, double sx, double sy, double rotation, double skewAngle) {
  CMatrix3 m;
  m.SetAffineChecked(CDoublePoint(tx, ty), sx, sy, rotation, skewAngle);
  return m;
}

TEST(FillTransform, GradientAndBitmapSizes) {
  FillTransform gradient;
  gradient.SetFromMatrix(Affine(0, 0, 1, 1, 0, 90));
  EXPECT_DOUBLE_EQ(gradient.scaledWidth, 1638.4);
  EXPECT_DOUBLE_EQ(gradient.scaledHeight, 1638.4);
  gradient.Reset();
  EXPECT_DOUBLE_EQ(gradient.stretchX, 15.625);
  EXPECT_DOUBLE_EQ(gradient.scaledWidth, 256);
  EXPECT_TRUE(gradient.lock);
  FillTransform bitmap;
  bitmap.bitmapWidth = 200;
  bitmap.bitmapHeight = 100;
  bitmap.SetFromMatrix(Affine(0, 0, 0.5, 1, 0, 90));
  EXPECT_DOUBLE_EQ(bitmap.scaledWidth, 100);
  EXPECT_DOUBLE_EQ(bitmap.scaledHeight, 100);
  EXPECT_FALSE(bitmap.lock);
  bitmap.Reset();
  EXPECT_DOUBLE_EQ(bitmap.stretchX, 100);
  EXPECT_DOUBLE_EQ(bitmap.scaledWidth, 200);
}

TEST(FillTransform, TheLockMakesTheOtherAxisFollow) {
  FillTransform v;
  v.bitmapWidth = 200;
  v.bitmapHeight = 100;
  v.SetFromMatrix(Affine(0, 0, 1, 1, 0, 90));
  ASSERT_TRUE(v.lock);
  v.Changed(0, 50);  // stretch x
  EXPECT_DOUBLE_EQ(v.stretchX, 50);
  EXPECT_DOUBLE_EQ(v.stretchY, 50);
  EXPECT_DOUBLE_EQ(v.scaledWidth, 100);
  EXPECT_DOUBLE_EQ(v.scaledHeight, 50);
  v.Changed(3, 25);  // height in pixels
  EXPECT_DOUBLE_EQ(v.stretchY, 25);
  EXPECT_DOUBLE_EQ(v.scaledWidth, 50);
  EXPECT_DOUBLE_EQ(v.stretchX, 25);
  // Unlocked, only the partner of the same axis follows.
  v.SetLock(false);
  v.Changed(2, 100);
  EXPECT_DOUBLE_EQ(v.stretchX, 50);
  EXPECT_DOUBLE_EQ(v.stretchY, 25);
}

TEST(FillTransform, MatricesReadAndWriteBack) {
  struct Case {
    double sx, sy;
    bool locked;
  };
  for (const Case& c : {Case{1, 1.0000000000005, true}, Case{1, 1.00001, false}}) {
    FillTransform v;
    v.SetFromMatrix(Affine(0, 0, c.sx, c.sy, 0, 90));
    EXPECT_EQ(v.lock, c.locked) << c.sy;
  }
  FillTransform skewed;
  skewed.SetFromMatrix(Affine(0, 0, 1, 1, 0, -100));
  EXPECT_DOUBLE_EQ(skewed.skew, 170);
  // Position, stretches and angles survive the round trip.
  const CMatrix3 m = Affine(210, -45, 0.4, 0.25, 30, 125);
  FillTransform v;
  v.SetFromMatrix(m);
  EXPECT_DOUBLE_EQ(v.x, 10.5);
  EXPECT_DOUBLE_EQ(v.y, -2.25);
  EXPECT_NEAR(v.angle, 30, 1e-9);
  EXPECT_NEAR(v.skew, 5, 1e-9);
  EXPECT_TRUE(v.GetMatrix().IsNear(m, 1e-6));
}

TEST(FillTransform, LockNeedsBothOrNeitherZero) {
  FillTransform v;
  v.stretchX = 0;
  v.stretchY = 50;
  v.scaledWidth = v.scaledHeight = 10;
  EXPECT_FALSE(v.CanLock());
  v.stretchY = 0;
  EXPECT_TRUE(v.CanLock());
  v.scaledHeight = 0;
  EXPECT_FALSE(v.CanLock());
}

TEST(FillTransform, FitCoversTheShapesBounds) {
  FillTransform v;
  // A 100 x 50 pixel shape placed at (20, 40) pixels.
  CMatrix3 place;
  place.SetTranslation(CDoublePoint(400, 800));
  v.FitTo(CDoubleRect(0, 0, 2000, 1000), place, CDoublePoint(0, 0));
  EXPECT_DOUBLE_EQ(v.scaledWidth, 100);
  EXPECT_DOUBLE_EQ(v.scaledHeight, 50);
  EXPECT_DOUBLE_EQ(v.x, 70);
  EXPECT_DOUBLE_EQ(v.y, 65);
  // An empty shape: the fill's own square.
  v.FitTo(CDoubleRect(), CMatrix3(), CDoublePoint(0, 0));
  EXPECT_DOUBLE_EQ(v.stretchX, 100);
}

// "Fit to shape" of a cube covers its front face as its first four points
// give it; any other shape its bounds.
TEST(FillTransform, FitToACubeCoversItsFrontFace) {
  struct Case {
    CPoint q[4];
    CDoublePoint corners[4];
  };
  const Case cases[] = {
      // The second and third points differ in x and y: the rectangle from
      // the third (left, top) to the second (right, bottom).
      {{{0, 0}, {1000, 800}, {200, 100}, {900, 50}}, {{200, 100}, {1000, 100}, {1000, 800}, {200, 800}}},
      // They share an x: the face from the first point, as tall as the
      // mean of its two sides.
      {{{0, 0}, {500, 400}, {500, 100}, {0, 300}}, {{0, 0}, {500, 100}, {500, 400}, {0, 300}}},
  };
  for (const Case& c : cases) {
    CGraphicObj cube(nullptr);
    CShapeCore* core = cube.GetOwnCore();
    auto* part = new CShapeWithStyle();
    core->AddShape(part);
    part->AddMoveTo(c.q[0].x, c.q[0].y);
    for (int i = 1; i < 4; ++i) part->AddEdge(c.q[i], 0, 0, 0);
    core->SetAutoShapeKind(kAutoShapeCube);
    CDoublePoint corners[4];
    ASSERT_TRUE(shape_page::FillFitCorners(cube, corners));
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(corners[i].x, c.corners[i].x) << i;
      EXPECT_DOUBLE_EQ(corners[i].y, c.corners[i].y) << i;
    }
    // The same shape as no cube: its bounds.
    core->SetAutoShapeKind(kAutoShapeNone);
    ASSERT_TRUE(shape_page::FillFitCorners(cube, corners));
    const CDoubleRect b = part->GetBounds();
    EXPECT_DOUBLE_EQ(corners[0].x, b.left);
    EXPECT_DOUBLE_EQ(corners[2].y, b.bottom);
  }
  // A bitmap of 16 x 12 pixels fitted onto the first cube's face of 40 x 35
  // pixels.
  FillTransform v;
  v.bitmapWidth = 16;
  v.bitmapHeight = 12;
  v.FitToQuad(cases[0].corners, CDoublePoint(0, 0));
  EXPECT_DOUBLE_EQ(v.scaledWidth, 40);
  EXPECT_DOUBLE_EQ(v.scaledHeight, 35);
  EXPECT_DOUBLE_EQ(v.x, 30);
  EXPECT_DOUBLE_EQ(v.y, 22.5);
}

}  // namespace
