/*
 * Keeps nine matrix values and a cache of axis lengths and axis angles in step while transforms
 * are built, combined, inverted and applied to points. Methods that change the linear part, apart
 * from the raw SetValues, store the matching scale and angles or clear the valid flags; GetScale
 * and GetRotation refill the cache on demand, even on a const matrix. Products and inverses
 * compute new values first and then put back the whole turns of the old angles. The fitting
 * methods solve for the matrix that takes source points to target points.
 */
#include "base/values/matrix3.h"

#include <cmath>
#include <cstring>

namespace {

double AngleOf(double x, double y) { return NormalizeAngle(std::atan2(y, x) * kDegreesPerRadian); }

// Adds to `angle` the whole turns that `a` carries beyond (-180, 180].
void CarryTurns(double a, double& angle, int sign) {
  // 720 gives t = 2, so 720 is carried and 0 is left; 270 gives t = 1 and leaves -90. With sign -1
  // the same turns are taken off, as an inverse needs.
  if (a > 180.0) {
    const double t = std::floor((a + 180.0) / 360.0);
    angle += sign * 360.0 * t;
    a -= 360.0 * t;
  }
  // Not an else branch: 540 takes two turns above and arrives here as -180, where one turn is
  // given back, for a net 360 with 180 left.
  if (a <= -180.0) {
    const double t = std::floor((180.0 - a) / 360.0);
    angle -= sign * 360.0 * t;
  }
}

}  // namespace

CMatrix3::CMatrix3() { SetIdentity(); }

// The cache starts out invalid, so the first GetScale or GetRotation derives it from the values.
CMatrix3::CMatrix3(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7, double m8)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8}, m_rotation(0), m_skew(0), m_scaleX(0), m_scaleY(0), m_flags(0) {}

void CMatrix3::SetIdentity() {
  SetValues(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_rotation = 0;
  m_skew = 90;
  m_scaleX = m_scaleY = 1;
  m_flags = kRotationValid | kScaleValid;
}

void CMatrix3::SetValues(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                         double m8) {
  m[0] = m0; m[1] = m1; m[2] = m2;
  m[3] = m3; m[4] = m4; m[5] = m5;
  m[6] = m6; m[7] = m7; m[8] = m8;
}

void CMatrix3::SetFromArray(const double v[9]) {
  std::memcpy(m, v, sizeof m);
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
}

void CMatrix3::Set(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7, double m8,
                   bool scaleValid, const CDoublePoint& scale, bool rotationValid, const CDoublePoint& angles) {
  // With an unchanged linear part the cached angles still fit. A matrix turned by 720 that only
  // gets a new translation therefore keeps its 720, which a recomputation from the values would
  // lose.
  if ((m_flags & (kRotationValid | kScaleValid)) && m0 == m[0] && m1 == m[1] && m3 == m[3] && m4 == m[4]) {
    m[2] = m2; m[5] = m5; m[6] = m6; m[7] = m7; m[8] = m8;
  } else {
    SetValues(m0, m1, m2, m3, m4, m5, m6, m7, m8);
    m_flags &= BYTE(~(kRotationValid | kScaleValid));
  }
  if (scaleValid) {
    m_scaleX = scale.x;
    m_scaleY = scale.y;
    m_flags |= kScaleValid;
  }
  if (rotationValid) {
    m_rotation = angles.x;
    m_skew = angles.y;
    m_flags |= kRotationValid;
  }
}

// If the source has no valid cache and both linear parts are equal, this matrix keeps its own
// cached turns; the defaulted operator= would take over the source's flags instead.
void CMatrix3::Assign(const CMatrix3& o) {
  if (&o == this) return;
  Set(o.m[0], o.m[1], o.m[2], o.m[3], o.m[4], o.m[5], o.m[6], o.m[7], o.m[8], (o.m_flags & kScaleValid) != 0,
      CDoublePoint(o.m_scaleX, o.m_scaleY), (o.m_flags & kRotationValid) != 0, CDoublePoint(o.m_rotation, o.m_skew));
}

// Translation, perspective terms and m8 stay as they are. Scale and angles are copied even if the
// source marks them invalid; the copied flags then tell whether they count.
void CMatrix3::CopyLinearPart(const CMatrix3& o) {
  m[0] = o.m[0]; m[1] = o.m[1]; m[3] = o.m[3]; m[4] = o.m[4];
  m_rotation = o.m_rotation;
  m_skew = o.m_skew;
  m_scaleX = o.m_scaleX;
  m_scaleY = o.m_scaleY;
  m_flags = BYTE((m_flags & ~(kRotationValid | kScaleValid)) | (o.m_flags & (kRotationValid | kScaleValid)));
}

// hypot gives no negative length, so a negative scale exists only in a cache that was stored
// explicitly. Once recomputed, the same axis has a positive scale and an angle half a turn away.
CDoublePoint CMatrix3::GetScale() const {
  if (!(m_flags & kScaleValid)) {
    m_scaleX = std::hypot(m[0], m[1]);
    m_scaleY = std::hypot(m[3], m[4]);
    m_flags |= kScaleValid;
  }
  return {m_scaleX, m_scaleY};
}

CDoublePoint CMatrix3::GetRotation() const {
  if (!(m_flags & kRotationValid)) {
    const CDoublePoint s = GetScale();
    // An axis of zero length has no direction. The angles last stored are then returned but stay
    // marked invalid, so a later call tries again.
    if (!IsNearZero(s.x) && !IsNearZero(s.y)) {
      m_rotation = AngleOf(m[0], m[1]);
      m_skew = AngleOf(m[3], m[4]);
      m_flags |= kRotationValid;
    }
  }
  return {m_rotation, m_skew};
}

// skew is the absolute angle of the y axis, not its deviation from a right angle: rotation 30 with
// skew 120 is a plain rotation, with m3 = -0.5 * sy and m4 = 0.866 * sy. The angles are cached as
// passed, so 720 survives although its sine and cosine are those of 0.
void CMatrix3::SetScaleRotation(double sx, double sy, double rotation, double skew) {
  const double r = rotation * kRadiansPerDegree;
  const double k = skew * kRadiansPerDegree;
  m[0] = std::cos(r) * sx;
  m[1] = std::sin(r) * sx;
  m[3] = std::cos(k) * sy;
  m[4] = std::sin(k) * sy;
  m_scaleX = sx;
  m_scaleY = sy;
  m_rotation = rotation;
  m_skew = skew;
  m_flags |= kRotationValid | kScaleValid;
}

// The angles must be read before the values are overwritten. After SetScale(0, 0) the linear part
// is all zero but the cached angles stay valid, so a later SetScale(2, 2) brings the old rotation
// back.
void CMatrix3::SetScale(double sx, double sy) {
  const CDoublePoint a = GetRotation();
  SetScaleRotation(sx, sy, a.x, a.y);
}

void CMatrix3::SetRotationSkew(double rotation, double skew) {
  const CDoublePoint s = GetScale();
  SetScaleRotation(s.x, s.y, rotation, skew);
}

void CMatrix3::SetRotation(double angle) { SetRotationSkew(angle, angle + 90.0); }

void CMatrix3::SetAffine(double tx, double ty, double sx, double sy, double rotation, double skew) {
  SetScaleRotation(sx, sy, rotation, skew);
  m[6] = tx;
  m[7] = ty;
  m[8] = 1;
}

void CMatrix3::SetAffineChecked(const CDoublePoint& t, double sx, double sy, double rotation, double skew) {
  const CDoublePoint tt = t.IsUndefined() ? CDoublePoint(0, 0) : t;
  SetAffine(tt.x, tt.y, sx, sy, rotation, skew);
}

void CMatrix3::SetTranslation(const CDoublePoint& t) {
  if (t.IsUndefined()) {
    m[6] = m[7] = 0;
  } else {
    m[6] = t.x;
    m[7] = t.y;
  }
}

// An undefined offset sets the translation to zero instead of leaving it unchanged.
void CMatrix3::Translate(const CDoublePoint& d) {
  if (d.IsUndefined()) {
    SetTranslation(CDoublePoint(0, 0));
    return;
  }
  SetTranslation(CDoublePoint(m[6] + d.x, m[7] + d.y));
}

// Gives the translation with which p would land on q, the linear part being kept. With scale 2 and
// translation (5, 0), p = (1, 0) now lands on (7, 0); for q = (10, 0) the result is (8, 0).
CDoublePoint CMatrix3::TranslationFor(const CDoublePoint& p, const CDoublePoint& q) const {
  if (p.IsUndefined() || q.IsUndefined()) return CDoublePoint::Undefined();
  const CDoublePoint tp = TransformPoint(p);
  return {m[6] + q.x - tp.x, m[7] + q.y - tp.y};
}

bool CMatrix3::IsIdentity() const {
  return IsNearValue(m[0], 1) && IsNearValue(m[4], 1) && IsNearValue(m[8], 1) && IsNearZero(m[1]) &&
         IsNearZero(m[2]) && IsNearZero(m[3]) && IsNearZero(m[5]) && IsNearZero(m[6]) && IsNearZero(m[7]);
}

// Tests the 2x2 linear part only, whereas GetInverse tests the full Determinant; with perspective
// terms or an m8 other than 1 the two can disagree.
bool CMatrix3::IsSingular() const { return IsNearZero(m[4] * m[0] - m[3] * m[1]); }
bool CMatrix3::IsAffine() const { return IsNearZero(m[2]) && IsNearZero(m[5]); }

double CMatrix3::Determinant() const {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool CMatrix3::IsNear(const CMatrix3& o, double tol) const {
  for (int i = 0; i < 9; ++i)
    if (!IsNearValue(m[i], o.m[i], tol)) return false;
  // Equal values are not enough: rotations by 0 and by 720 hold practically the same nine numbers
  // and differ only in their cached angles. If just one cache is valid, the other matrix derives
  // its angles for the comparison, which may fill its cache.
  const bool mine = (m_flags & kRotationValid) != 0;
  const bool theirs = (o.m_flags & kRotationValid) != 0;
  if (!mine && !theirs) return true;
  const CDoublePoint a = mine && theirs ? CDoublePoint(m_rotation, m_skew) : GetRotation();
  const CDoublePoint b = mine && theirs ? CDoublePoint(o.m_rotation, o.m_skew) : o.GetRotation();
  return IsNearValue(a.x, b.x, tol) && IsNearValue(a.y, b.y, tol);
}

// Element (i, j) is row i of a times column j of b, so a acts first on a row vector. The result
// has no valid cache.
CMatrix3 CMatrix3::Product(const CMatrix3& a, const CMatrix3& b) {
  CMatrix3 r(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a.m[3 * i + k] * b.m[3 * k + j];
      r.m[3 * i + j] = s;
    }
  return r;
}

CMatrix3& CMatrix3::operator*=(const CMatrix3& other) {
  const CDoublePoint os = other.GetScale();
  // An unrotated zero scale sends points to other's translation. The general path could not derive
  // angles from the zero axes of the product; SetScaleUniform keeps this matrix's angles in the
  // cache instead.
  if (IsNearZero(os.x) && IsNearZero(os.y)) {
    const CDoublePoint orot = other.GetRotation();
    if (orot.x == 0 && orot.y == 90) {
      SetScaleUniform(0);
      SetTranslation(other.GetTranslation());
      return *this;
    }
  }
  // Must be noted before GetRotation, which can set the flag itself. The angles in turn must be
  // read before the product replaces the values.
  const bool hadRotation = (m_flags & kRotationValid) != 0;
  const CDoublePoint a0 = GetRotation();
  const CMatrix3 o(other);  // other may be this
  const CMatrix3 p = Product(*this, o);
  std::memcpy(m, p.m, sizeof m);
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
  if (!hadRotation && !(o.m_flags & kRotationValid)) return *this;
  const CDoublePoint aB = o.GetRotation();
  // Derives the product's angles without the factors' turns, which are then added: a turn of 720
  // times a rotation by 30 is computed as 30 and ends as 750.
  GetRotation();
  CarryTurns(a0.x, m_rotation, 1);
  CarryTurns(aB.x, m_rotation, 1);
  CarryTurns(a0.y, m_skew, 1);
  CarryTurns(aB.y, m_skew, 1);
  return *this;
}

CMatrix3 CMatrix3::Multiply(const CMatrix3& other) const {
  CMatrix3 r(*this);
  r *= other;
  return r;
}

// These are the transposed cofactors, so this matrix times the result is Determinant() times the
// identity. Callers divide by the determinant after testing it.
CMatrix3 CMatrix3::Adjugate() const {
  return CMatrix3(m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                  m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                  m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]);
}

CMatrix3 CMatrix3::GetInverse() const {
  const double det = Determinant();
  if (IsNearZero(det)) {
    CMatrix3 r;
    // No true inverse exists here, so the parts are undone one by one: translation, then angles,
    // then scale. An axis with near-zero length keeps that scale, as its reciprocal would be
    // infinite or huge.
    r.SetTranslation(CDoublePoint(-m[6], -m[7]));
    const CDoublePoint a = GetRotation();
    // The inverse rotation turns the x axis back by the rotation and the y
    // axis back by its own angle (skew - 90 for an unskewed matrix), so the
    // y axis ends at 180 - skew; 90 - skew would fold it onto the x axis.
    CMatrix3 rot;
    rot.SetRotationSkew(-a.x, 180.0 - a.y);
    r *= rot;
    CDoublePoint s = GetScale();
    if (!IsNearZero(s.x)) s.x = 1.0 / s.x;
    if (!IsNearZero(s.y)) s.y = 1.0 / s.y;
    CMatrix3 scale;
    scale.SetScale(s.x, s.y);
    r *= scale;
    return r;
  }
  const CMatrix3 adj = Adjugate();
  CMatrix3 r;
  r.Assign(CMatrix3(adj.m[0] / det, adj.m[1] / det, adj.m[2] / det, adj.m[3] / det, adj.m[4] / det, adj.m[5] / det,
                    adj.m[6] / det, adj.m[7] / det, adj.m[8] / det));
  // GetRotation must fill r's angles before turns are taken off them. A matrix turned by 720 gets
  // an inverse at -720, so multiplying the two cancels the turns.
  if (m_flags & kRotationValid) {
    r.GetRotation();
    CarryTurns(m_rotation, r.m_rotation, -1);
    CarryTurns(m_skew, r.m_skew, -1);
  }
  return r;
}

bool CMatrix3::Interpolate(const CMatrix3* a, const CMatrix3* b, double t) {
  if (!a || !b) return false;
  for (int i = 0; i < 9; ++i) m[i] = a->m[i] * (1 - t) + b->m[i] * t;
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
  // Scale and angles are blended separately from the values, and only if both ends have them. From
  // 0 to 720 at t = 0.5 the cached rotation is 360, which the nine values could not tell from 0.
  if ((a->m_flags & kScaleValid) && (b->m_flags & kScaleValid)) {
    m_scaleX = a->m_scaleX * (1 - t) + b->m_scaleX * t;
    m_scaleY = a->m_scaleY * (1 - t) + b->m_scaleY * t;
    m_flags |= kScaleValid;
  }
  if ((a->m_flags & kRotationValid) && (b->m_flags & kRotationValid)) {
    m_rotation = a->m_rotation * (1 - t) + b->m_rotation * t;
    m_skew = a->m_skew * (1 - t) + b->m_skew * t;
    m_flags |= kRotationValid;
  }
  return true;
}

// Uses the affine part only; m2, m5 and m8 have no effect here. Undefined points pass through
// unchanged.
CDoublePoint CMatrix3::TransformPoint(const CDoublePoint& p) const {
  if (p.IsUndefined()) return p;
  return {m[0] * p.x + m[3] * p.y + m[6], m[1] * p.x + m[4] * p.y + m[7]};
}

void CMatrix3::TransformAffineArray(CDoublePoint* pts, int n) const {
  for (int i = 0; i < n; ++i) pts[i] = TransformPoint(pts[i]);
}

void CMatrix3::TransformAffinePoints(const CDoublePoint* src, CDoublePoint* dst, int n) const {
  for (int i = 0; i < n; ++i) dst[i] = TransformPoint(src[i]);
}

CPoint CMatrix3::TransformIntPoint(const CPoint& p) const {
  return {ClampRound(m[0] * p.x + m[3] * p.y + m[6]), ClampRound(m[1] * p.x + m[4] * p.y + m[7])};
}

CDoublePoint CMatrix3::TransformPointPerspective(const CDoublePoint& p) const {
  if (p.IsUndefined()) return p;
  CDoublePoint q = TransformPoint(p);
  // The weight takes m8 as 1. With m2 = 0.5 in an otherwise identity matrix, (2, 4) has w = 2 and
  // maps to (1, 2). If w is near zero, the undivided affine result is returned.
  if (m[2] != 0 || m[5] != 0) {
    const double w = m[2] * p.x + m[5] * p.y + 1;
    if (!IsNearZero(w)) {
      q.x /= w;
      q.y /= w;
    }
  }
  return q;
}

void CMatrix3::TransformPointsPerspective(CDoublePoint* pts, int n) const {
  for (int i = 0; i < n; ++i) pts[i] = TransformPointPerspective(pts[i]);
}

CDoublePoint CMatrix3::InverseTransformPoint(const CDoublePoint& p) const {
  if (p.IsUndefined() || IsIdentity()) return p;
  if (IsSingular()) {
    CDoublePoint r(p.x - m[6], p.y - m[7]);
    const CDoublePoint s = GetScale();
    if (!IsNearZero(s.x)) r.x /= s.x;
    if (!IsNearZero(s.y)) r.y /= s.y;
    return r;
  }
  if (IsAffine()) return GetInverse().TransformPoint(p);
  return InversePerspectivePoint(p);
}

CDoublePoint CMatrix3::InversePerspectivePoint(const CDoublePoint& p) const {
  if (p.IsUndefined() || IsIdentity()) return p;
  // Multiplying x' = (m0*x + m3*y + m6) / w out by w gives two linear equations in x and y, solved
  // by Cramer's rule. For m2 = 0.5 and p = (1, 2): a = 0.5, b = 0, c = -1, d = 1, det = 0.5, which
  // gives back (2, 4).
  const double a = m[0] - m[2] * p.x, b = m[3] - m[5] * p.x;
  const double c = m[1] - m[2] * p.y, d = m[4] - m[5] * p.y;
  const double e = p.x - m[6], f = p.y - m[7];
  const double det = d * a - c * b;
  if (IsNearZero(det)) return {p.x - m[6], p.y - m[7]};
  return {(e * d - f * b) / det, (f * a - e * c) / det};
}

void CMatrix3::InverseTransformPointsTo(const CDoublePoint* src, CDoublePoint* dst, int n) const {
  if (IsIdentity()) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
    return;
  }
  if (IsSingular()) {
    for (int i = 0; i < n; ++i)
      dst[i] = src[i].IsUndefined() ? src[i] : CDoublePoint(src[i].x - m[6], src[i].y - m[7]);
    return;
  }
  // One inverse serves the whole array. src and dst may be the same array, as
  // InverseTransformPoints passes them, because each element is read before it is written.
  const CMatrix3 inv = GetInverse();
  for (int i = 0; i < n; ++i) dst[i] = inv.TransformPoint(src[i]);
}

void CMatrix3::InverseTransformPoints(CDoublePoint* pts, int n) const { InverseTransformPointsTo(pts, pts, n); }

bool CMatrix3::SetFromTriangles(const CDoublePoint src[3], const CDoublePoint dst[3]) {
  // With the points as rows (x, y, 1), the wanted matrix M satisfies s x M = d, so M is the
  // inverse of s times d. The columns of ones make M's third column 0, 0, 1 up to rounding, so the
  // fit is affine.
  const CMatrix3 s(src[0].x, src[0].y, 1, src[1].x, src[1].y, 1, src[2].x, src[2].y, 1);
  const CMatrix3 d(dst[0].x, dst[0].y, 1, dst[1].x, dst[1].y, 1, dst[2].x, dst[2].y, 1);
  // Degenerate when the three source points are collinear: then no affine
  // map takes them onto the destination.
  const double det = s.Determinant();
  if (IsNearZero(det) || !std::isfinite(det)) {
    SetIdentity();
    return false;
  }
  const CMatrix3 adj = s.Adjugate();
  CMatrix3 inv(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < 9; ++i) inv.m[i] = adj.m[i] / det;
  const CMatrix3 r = Product(inv, d);
  std::memcpy(m, r.m, sizeof m);
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
  return true;
}

// Four point pairs generally overdetermine an affine map, so each corner is left out in turn and
// the fits of the remaining triangles are averaged. Collinear source triples are not counted. The
// result is true even when no triangle fits and the identity is used.
bool CMatrix3::SetFromQuad(const CDoublePoint src[4], const CDoublePoint dst[4]) {
  double sum[9] = {};
  int count = 0;
  for (int j = 0; j < 4; ++j) {
    CDoublePoint s[3], d[3];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
      if (i == j) continue;
      s[k] = src[i];
      d[k] = dst[i];
      ++k;
    }
    CMatrix3 fit;
    if (fit.SetFromTriangles(s, d)) {
      for (int i = 0; i < 9; ++i) sum[i] += fit.m[i];
      ++count;
    }
  }
  if (count == 0) {
    SetIdentity();
  } else {
    for (int i = 0; i < 9; ++i) m[i] = sum[i] / count;
  }
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
  return true;
}

bool CMatrix3::SetPerspectiveFromQuads(const CDoublePoint src[4], const CDoublePoint dst[4]) {
  // Two equal destination corners lead to the averaged affine fit instead of the perspective
  // system.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (dst[i] == dst[j]) return SetFromQuad(src, dst);
  // Rows 0-3: the X equations, rows 4-7: the Y equations; unknowns h0..h7.
  double a[8][8] = {};
  double rhs[8];
  for (int i = 0; i < 4; ++i) {
    const double x = src[i].x, y = src[i].y, X = dst[i].x, Y = dst[i].y;
    double* r = a[i];
    // From X * (h6*x + h7*y + 1) = h0*x + h1*y + h2, with the unknowns moved to the left and X
    // kept on the right; the Y row does the same with h3, h4 and h5.
    r[0] = x; r[1] = y; r[2] = 1; r[6] = -x * X; r[7] = -y * X;
    double* q = a[4 + i];
    q[3] = x; q[4] = y; q[5] = 1; q[6] = -x * Y; q[7] = -y * Y;
    rhs[i] = X;
    rhs[4 + i] = Y;
  }
  // Gauss-Jordan inversion with full pivoting.
  int indxc[8], indxr[8], ipiv[8] = {};
  for (int i = 0; i < 8; ++i) {
    // Starts below zero so that an unused row and column are picked even if all remaining entries
    // are zero.
    double big = -1;
    int irow = 0, icol = 0;
    for (int j = 0; j < 8; ++j) {
      if (ipiv[j]) continue;
      for (int k = 0; k < 8; ++k) {
        if (!ipiv[k] && std::fabs(a[j][k]) > big) {
          big = std::fabs(a[j][k]);
          irow = j;
          icol = k;
        }
      }
    }
    ++ipiv[icol];
    // Brings the pivot onto the diagonal. The two index arrays remember the swap, because the
    // inverse comes out with its columns permuted.
    if (irow != icol)
      for (int l = 0; l < 8; ++l) std::swap(a[irow][l], a[icol][l]);
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0) {
      for (int l = 0; l < 8; ++l) a[icol][l] = 9.9e20;
    } else {
      const double pivinv = 1.0 / a[icol][icol];
      // The inverse is built in place: the pivot column is no longer needed, so its entries are
      // replaced by those of the identity before the row operations.
      a[icol][icol] = 1.0;
      for (int l = 0; l < 8; ++l) a[icol][l] *= pivinv;
    }
    for (int ll = 0; ll < 8; ++ll) {
      if (ll == icol) continue;
      const double dum = a[ll][icol];
      a[ll][icol] = 0;
      for (int l = 0; l < 8; ++l) a[ll][l] -= a[icol][l] * dum;
    }
  }
  // Undoes the row swaps as column swaps, last one first; another order would leave the columns
  // mixed up.
  for (int l = 7; l >= 0; --l) {
    if (indxr[l] != indxc[l])
      for (int k = 0; k < 8; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
  }
  double h[8];
  for (int i = 0; i < 8; ++i) {
    double s = 0;
    for (int k = 0; k < 8; ++k) s += a[i][k] * rhs[k];
    h[i] = s;
  }
  // The unknowns are numbered by equation, the matrix by axis: h0, h1, h2 become m0, m3, m6, then
  // h3, h4, h5 become m1, m4, m7, and the weight terms h6, h7 become m2, m5.
  SetValues(h[0], h[3], h[6], h[1], h[4], h[7], h[2], h[5], 1);
  m_flags &= BYTE(~(kRotationValid | kScaleValid));
  return true;
}

CDoubleRect CMatrix3::TransformRect(const CDoubleRect& r) const {
  if (r.IsEmpty()) return r;
  CDoublePoint corners[4];
  r.GetCorners(corners);
  for (CDoublePoint& p : corners) p = TransformPoint(p);
  return BoundingRectOfPoints(corners, 4);
}

double CMatrix3::GetMeanScale() const {
  const CDoublePoint s = GetScale();
  // A root mean square, not an average: scales 1 and 7 give 5.
  return std::sqrt((s.x * s.x + s.y * s.y) / 2.0);
}
