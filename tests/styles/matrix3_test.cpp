#include <gtest/gtest.h>

#include <cmath>

#include "base/values/matrix3.h"

namespace {

TEST(CMatrix3Test, DefaultIsIdentityWithValidCache) {
  CMatrix3 m;
  EXPECT_TRUE(m.IsIdentity());
  EXPECT_EQ(m.GetCacheFlags(), CMatrix3::kRotationValid | CMatrix3::kScaleValid);
  EXPECT_EQ(m.GetRotation(), CDoublePoint(0, 90));
  EXPECT_EQ(m.GetScale(), CDoublePoint(1, 1));
}

TEST(CMatrix3Test, RotationSetsAxes) {
  CMatrix3 m;
  m.SetRotation(30);
  EXPECT_NEAR(m[0], std::cos(30 * kRadiansPerDegree), 1e-12);
  EXPECT_NEAR(m[1], std::sin(30 * kRadiansPerDegree), 1e-12);
  EXPECT_NEAR(m[3], std::cos(120 * kRadiansPerDegree), 1e-12);
  EXPECT_NEAR(m[4], std::sin(120 * kRadiansPerDegree), 1e-12);
  EXPECT_EQ(m.GetRotation(), CDoublePoint(30, 120));
}

TEST(CMatrix3Test, WholeTurnsSurviveProducts) {
  CMatrix3 turned;
  turned.SetRotationSkew(400, 490);
  turned *= CMatrix3();
  EXPECT_NEAR(turned.GetRotation().x, 400, 1e-9);
  EXPECT_NEAR(turned.GetRotation().y, 490, 1e-9);
  CMatrix3 plain;
  plain.SetRotationSkew(40, 130);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(turned[i], plain[i], 1e-12);
  EXPECT_FALSE(turned.IsEqual(plain));
}

TEST(CMatrix3Test, ProductAppliesTheLeftMatrixFirst) {
  CMatrix3 t, r;
  t.SetTranslation(CDoublePoint(10, 0));
  r.SetRotation(90);
  const CDoublePoint p = t.Multiply(r).TransformPoint(CDoublePoint(0, 0));
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 10, 1e-9);
}

TEST(CMatrix3Test, InverseRegularAndSingular) {
  CMatrix3 m;
  m.SetAffine(5, 7, 2, 4, 30, 120);
  const CMatrix3 inv = m.GetInverse();
  const CDoublePoint p(3, -8);
  const CDoublePoint back = inv.TransformPoint(m.TransformPoint(p));
  EXPECT_NEAR(back.x, p.x, 1e-9);
  EXPECT_NEAR(back.y, p.y, 1e-9);
  CMatrix3 flat;
  flat.SetScale(0, 2);
  flat.SetTranslation(CDoublePoint(4, 6));
  const CMatrix3 si = flat.GetInverse();
  EXPECT_NEAR(si.GetScale().x, 0, 1e-12);
  EXPECT_NEAR(si.GetScale().y, 0.5, 1e-12);
  const CDoublePoint q = flat.InverseTransformPoint(CDoublePoint(4, 10));
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 2, 1e-12);
}

TEST(CMatrix3Test, Perspective) {
  CMatrix3 m;
  EXPECT_EQ(m.TransformPointPerspective(CDoublePoint(3, 4)), m.TransformPoint(CDoublePoint(3, 4)));
  CMatrix3 p(1, 0, 0.001, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(p.TransformPointPerspective(CDoublePoint(1000, 0)), CDoublePoint(500, 0));
  const CDoublePoint src[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const CDoublePoint dst[4] = {{0, 0}, {20, 0}, {15, 10}, {5, 10}};
  CMatrix3 h;
  ASSERT_TRUE(h.SetPerspectiveFromQuads(src, dst));
  for (int i = 0; i < 4; ++i) {
    const CDoublePoint q = h.TransformPointPerspective(src[i]);
    EXPECT_NEAR(q.x, dst[i].x, 1e-9);
    EXPECT_NEAR(q.y, dst[i].y, 1e-9);
  }
  const CDoublePoint same[4] = {{0, 0}, {0, 0}, {20, 20}, {0, 20}};
  CMatrix3 fallback;
  EXPECT_TRUE(fallback.SetPerspectiveFromQuads(src, same));
  EXPECT_TRUE(fallback.IsAffine());
}

TEST(CMatrix3Test, FittingRectangles) {
  const CDoublePoint a[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const CDoublePoint b[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  CMatrix3 m;
  EXPECT_TRUE(m.SetFromQuad(a, b));
  EXPECT_NEAR(m.GetScale().x, 2, 1e-12);
  EXPECT_NEAR(m.GetScale().y, 2, 1e-12);
  const CDoublePoint line[3] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(m.SetFromTriangles(line, b));
  EXPECT_TRUE(m.IsIdentity());
}

TEST(CMatrix3Test, InterpolateKeepsTurns) {
  CMatrix3 a, b, m;
  b.SetRotationSkew(720, 810);
  ASSERT_TRUE(m.Interpolate(&a, &b, 0.5));
  EXPECT_EQ(m.GetRotation(), CDoublePoint(360, 450));
  EXPECT_FALSE(m.Interpolate(nullptr, &b, 0.5));
}

}  // namespace
