/*
 * Turns handle gestures into matrices. Scaling and skewing carry the quad onto the unit square,
 * work there along plain x and y using kLocal, and carry the result back, so a rotated or slanted
 * quad needs no special case. Rotation works directly in the plane. A bad handle or a flat quad
 * gives the identity, and no state is kept between calls.
 */
#include "model/handle_drag.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Indexed by handle number, so the order must match SHandleQuad: four corners, then top, right,
// bottom, left.
const CDoublePoint kLocal[8] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};

// The unit square onto the quad: x along the top edge, y along the left.
bool QuadBasis(const SHandleQuad& q, CMatrix3& basis, CMatrix3& inverse) {
  // Corner 2 is not read: the quad is taken as a parallelogram spanned by corners 0, 1 and 3.
  const CDoublePoint u = q.h[1] - q.h[0], v = q.h[3] - q.h[0];
  const double det = u.x * v.y - u.y * v.x;
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return false;
  basis = CMatrix3(u.x, u.y, 0, v.x, v.y, 0, q.h[0].x, q.h[0].y, 1);
  inverse = basis.GetInverse();
  return true;
}

// With row vectors the leftmost matrix acts first: plane to unit square, the local change, then
// back.
CMatrix3 Conjugate(const CMatrix3& local, const CMatrix3& basis, const CMatrix3& inverse) {
  return MatMul(MatMul(inverse, local), basis);
}

}  // namespace

// Corner 1 gives 3 and edge 5 gives 4 + (1 + 2) % 4 = 7; -1 marks a number outside 0-7.
int OppositeHandle(int handle) {
  if (handle < 0 || handle > 7) return -1;
  return handle < 4 ? (handle + 2) % 4 : 4 + (handle - 4 + 2) % 4;
}

CMatrix3 TranslationMatrix(const CDoublePoint& d) { return CMatrix3(1, 0, 0, 0, 1, 0, d.x, d.y, 1); }

// The linear part comes out unchanged and only the translation is multiplied: with f = 20 a shift
// of 3 becomes 60. f must not be zero.
CMatrix3 ScaledUnits(const CMatrix3& m, double f) {
  const CMatrix3 down(1 / f, 0, 0, 0, 1 / f, 0, 0, 0, 1), up(f, 0, 0, 0, f, 0, 0, 0, 1);
  return MatMul(MatMul(down, m), up);
}

// Unlike in HandleScaleMatrix, a finite pivot replaces the anchor on both axes, and the factors
// are applied as given, with no minimum.
CMatrix3 QuadScaleMatrix(const SHandleQuad& quad, int anchor, const CDoublePoint& factors, const CDoublePoint* pivot) {
  CMatrix3 basis, inverse;
  if (anchor < 0 || anchor > 7 || !QuadBasis(quad, basis, inverse)) return CMatrix3();
  const CDoublePoint a = pivot && std::isfinite(pivot->x) && std::isfinite(pivot->y) ? inverse.TransformPoint(*pivot)
                                                                                      : kLocal[anchor];
  const CMatrix3 local = MatMul(MatMul(TranslationMatrix(CDoublePoint(-a.x, -a.y)),
                                       CMatrix3(factors.x, 0, 0, 0, factors.y, 0, 0, 0, 1)),
                                TranslationMatrix(a));
  return Conjugate(local, basis, inverse);
}

// An early identity return leaves `factors` unwritten, so a caller should initialise it.
CMatrix3 HandleScaleMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& to, bool constrain,
                           const CDoublePoint* pivot, CDoublePoint* factors) {
  CMatrix3 basis, inverse;
  const int anchor = OppositeHandle(handle);
  if (anchor < 0 || !QuadBasis(quad, basis, inverse) || !std::isfinite(to.x) || !std::isfinite(to.y)) return CMatrix3();
  const CDoublePoint h = kLocal[handle];
  CDoublePoint a = kLocal[anchor];
  if (pivot && std::isfinite(pivot->x) && std::isfinite(pivot->y)) {
    // The pivot takes the anchor's place along the axes the handle moves.
    const CDoublePoint q = inverse.TransformPoint(*pivot);
    // A pivot level with the handle would make the divisor below nearly zero, so that axis keeps
    // the opposite handle as its anchor.
    if (h.x != kLocal[anchor].x && std::fabs(h.x - q.x) > 1e-6) a.x = q.x;
    if (h.y != kLocal[anchor].y && std::fabs(h.y - q.y) > 1e-6) a.y = q.y;
  }
  const CDoublePoint p = inverse.TransformPoint(to);
  // Dragging handle 2 to local (1.5, 0.8) about corner 0 gives 1.5 and 0.8. An edge handle shares
  // one coordinate with its anchor, and that axis stays at 1.
  double sx = h.x != a.x ? (p.x - a.x) / (h.x - a.x) : 1.0;
  double sy = h.y != a.y ? (p.y - a.y) / (h.y - a.y) : 1.0;
  if (constrain) {
    // A corner takes the larger magnitude on both axes but keeps each sign, so a mirrored drag
    // stays mirrored. An edge passes its magnitude to the other axis, which never flips.
    if (handle < 4) {
      const double s = std::max(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(s, sx);
      sy = std::copysign(s, sy);
    } else if (h.x != a.x) {
      sy = std::fabs(sx);
    } else {
      sx = std::fabs(sy);
    }
  }
  // A handle dragged onto its anchor would flatten the object for good.
  if (std::fabs(sx) < 1e-3) sx = std::copysign(1e-3, sx == 0 ? 1.0 : sx);
  // -0.0004 becomes -0.001 and an exact zero becomes 0.001, which keeps the matrix invertible.
  if (std::fabs(sy) < 1e-3) sy = std::copysign(1e-3, sy == 0 ? 1.0 : sy);
  if (factors) *factors = CDoublePoint(sx, sy);
  const CMatrix3 local =
      MatMul(MatMul(TranslationMatrix(CDoublePoint(-a.x, -a.y)), CMatrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1)),
                        TranslationMatrix(a));
  return Conjugate(local, basis, inverse);
}

// An offset of (10, 6) becomes (10, 0), as 6 is below 6.67, while (10, 7) becomes (10, 10).
CDoublePoint ConstrainTo45(const CDoublePoint& p, const CDoublePoint& origin) {
  if (p.IsUndefined() || origin.IsUndefined()) return p;
  CDoublePoint d = p - origin;
  const double ax = std::fabs(d.x), ay = std::fabs(d.y);
  if (ay <= ax) d.y = ay <= ax * 2.0 / 3.0 ? 0.0 : std::copysign(ax, d.y);
  else d.x = ax <= ay * 2.0 / 3.0 ? 0.0 : std::copysign(ay, d.x);
  return origin + d;
}

double MatrixXAngle(const CMatrix3& m) {
  // Subtracting the mapped origin cancels the translation.
  const CDoublePoint o = m.TransformPoint(CDoublePoint(0, 0)), x = m.TransformPoint(CDoublePoint(1, 0));
  const CDoublePoint d = x - o;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || (d.x == 0 && d.y == 0)) return 0;
  return std::atan2(d.y, d.x) * 180 / std::numbers::pi;
}

CMatrix3 HandleRotateMatrix(const CDoublePoint& c, const CDoublePoint& from, const CDoublePoint& to, bool constrain,
                            double startDegrees) {
  const CDoublePoint a = from - c, b = to - c;
  if (a.Length() < 1e-9 || b.Length() < 1e-9) return CMatrix3();
  double angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
  // Without this threshold, a press that has not moved yet would already snap an object standing
  // at 10 degrees. With start 10 and a turn of 30, the sum 40 rounds to 45 and the turn becomes
  // 35.
  if (constrain && std::fabs(angle * 180 / std::numbers::pi) >= 1.0 / 65536) {
    const double quarter = std::numbers::pi / 4, start = startDegrees * std::numbers::pi / 180;
    angle = std::round((start + angle) / quarter) * quarter - start;
  }
  const double cs = std::cos(angle), sn = std::sin(angle);
  const CMatrix3 r(cs, sn, 0, -sn, cs, 0, 0, 0, 1);
  return MatMul(MatMul(TranslationMatrix(CDoublePoint(-c.x, -c.y)), r), TranslationMatrix(c));
}

CMatrix3 HandleSkewMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& from, const CDoublePoint& to,
                          const CDoublePoint* pivot) {
  CMatrix3 basis, inverse;
  const int anchor = OppositeHandle(handle);
  if (handle < 4 || anchor < 0 || !QuadBasis(quad, basis, inverse)) return CMatrix3();
  const CDoublePoint h = kLocal[handle];
  CDoublePoint a = kLocal[anchor];
  if (pivot && std::isfinite(pivot->x) && std::isfinite(pivot->y)) {
    const CDoublePoint q = inverse.TransformPoint(*pivot);
    // The line through the pivot parallel to the dragged edge stays; a
    // pivot on the dragged edge itself would need an infinite shear.
    if (h.x == a.x && std::fabs(h.y - q.y) > 1e-6) a.y = q.y;
    // The tolerance also keeps a.x different from h.x here, so the h.x == a.x test below still
    // tells top and bottom edges from side edges.
    if (h.y == a.y && std::fabs(h.x - q.x) > 1e-6) a.x = q.x;
  }
  const CDoublePoint d = inverse.TransformPoint(to) - inverse.TransformPoint(from);
  CMatrix3 shear;
  if (h.x == a.x) {
    // Top or bottom edge: x shifts in proportion to the distance from the
    // opposite edge.
    const double k = d.x / (h.y - a.y);
    // For the top handle moved by 0.2, k is 0.2 / (0 - 1) = -0.2 and the shift is 0.2 - 0.2y: 0.2
    // at the top, none at the bottom.
    shear = CMatrix3(1, 0, 0, k, 1, 0, -k * a.y, 0, 1);
  } else {
    const double k = d.y / (h.x - a.x);
    shear = CMatrix3(1, k, 0, 0, 1, 0, 0, -k * a.x, 1);
  }
  return Conjugate(shear, basis, inverse);
}

// Counts the edges crossed by a ray towards larger x; an odd count is inside. The first test skips
// horizontal edges, so the division never meets a zero height.
bool PointInHandleQuad(const SHandleQuad& q, const CDoublePoint& p) {
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const CDoublePoint& a = q.h[i];
    const CDoublePoint& b = q.h[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}
