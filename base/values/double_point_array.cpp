/*
 * Works on a list of points read either as a polyline or as the control points of one Bezier
 * curve. The curve side rests on halving: SplitPoints cuts a curve in two, and flattening,
 * intersection and ray counting recurse on the halves until a piece can be treated as its chord or
 * a depth limit is reached. Flatten, SubCurve and Intersect append to the caller's lists, so
 * earlier contents stay and results can be gathered over several calls. SelfIntersections builds
 * on Split and Intersect, and PointOnPath on Flatten, PointAtFraction and DistanceToCurve.
 */
#include "base/values/double_point_array.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "base/values/bezier.h"
#include "platform/archive.h"

namespace {

// Flattening halves a curve until its pieces are flat enough. Twenty
// halvings shrink a cubic's deviation from its chord by 4^20; a piece that
// is still not flat then (a tolerance of 0, coordinates that are not
// numbers) is taken as flat rather than split without end.
constexpr int kMaxFlattenDepth = 20;
// Ray crossings halve only the pieces that straddle the ray's line; after
// this many halvings a piece is decided by its chord.
constexpr int kMaxRayDepth = 64;
// The subdivision depth of curve intersection keeps the flattening error
// below 1/16384 twip; 24 covers every curve inside the 32-bit twip range.
constexpr int kMaxIntersectDepth = 24;
// Two distinct cubics cross in at most nine points, so a tenth hit means that the curves overlap.
constexpr int kMaxIntersections = 9;

// Plain arithmetic: unlike CDoublePoint::Distance, it does not treat the undefined point
// specially.
inline double Dist(const CDoublePoint& a, const CDoublePoint& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}
// A NaN comes back unchanged, since both comparisons are false.
inline double Clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

double PolygonLength(const CDoublePoint* p, int n) {
  double len = 0;
  for (int i = 1; i < n; ++i) len += Dist(p[i - 1], p[i]);
  return len;
}

// de Casteljau split of n control points at t into left and right (n each).
void SplitPoints(const CDoublePoint* p, int n, double t, CDoublePoint* left, CDoublePoint* right) {
  std::array<CDoublePoint, 16> small;
  std::vector<CDoublePoint> big;
  CDoublePoint* work = small.data();
  if (n > int(small.size())) {
    big.assign(p, p + n);
    work = big.data();
  } else {
    std::copy(p, p + n, work);
  }
  for (int level = 0; level < n; ++level) {
    int m = n - level;
    // Each level gives its first point to left and its last to right, so they must be stored
    // before the level is reduced. For x values 0, 4, 4 at t = 0.5 the levels are 0 4 4, then 2 4,
    // then 3: left is 0, 2, 3 and right is 3, 4, 4.
    left[level] = work[0];
    right[n - 1 - level] = work[m - 1];
    // Going upward in j, work[j + 1] still holds the old level when it is read.
    for (int j = 0; j + 1 < m; ++j) work[j] = CDoublePoint::Lerp(work[j], work[j + 1], t);
  }
}

// Raises a line or quadratic to the equivalent cubic; false for other counts.
bool RaiseToCubic(const CDoublePointArray& a, CDoublePoint c[4]) {
  int n = a.GetSize();
  if (n == 2) {
    c[0] = a[0];
    c[1] = (2 * a[0] + a[1]) / 3.0;
    c[2] = (a[0] + 2 * a[1]) / 3.0;
    c[3] = a[1];
  } else if (n == 3) {
    c[0] = a[0];
    // The inner points lie two thirds of the way from each end to the quadratic's middle point: x
    // values 0, 3, 0 become 0, 2, 2, 0.
    c[1] = (a[0] + 2 * a[1]) / 3.0;
    c[2] = (a[2] + 2 * a[1]) / 3.0;
    c[3] = a[2];
  } else if (n == 4) {
    for (int i = 0; i < 4; ++i) c[i] = a[i];
  } else {
    return false;
  }
  return true;
}

// A Bezier curve stays inside the box of its control points, so separate boxes prove that there is
// no crossing. Boxes that merely touch count as overlapping.
bool BoxesOverlap(const CDoublePoint* a, const CDoublePoint* b) {
  double ax0 = std::min({a[0].x, a[1].x, a[2].x, a[3].x}), ax1 = std::max({a[0].x, a[1].x, a[2].x, a[3].x});
  double ay0 = std::min({a[0].y, a[1].y, a[2].y, a[3].y}), ay1 = std::max({a[0].y, a[1].y, a[2].y, a[3].y});
  double bx0 = std::min({b[0].x, b[1].x, b[2].x, b[3].x}), bx1 = std::max({b[0].x, b[1].x, b[2].x, b[3].x});
  double by0 = std::min({b[0].y, b[1].y, b[2].y, b[3].y}), by1 = std::max({b[0].y, b[1].y, b[2].y, b[3].y});
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

int IntersectDepth(const CDoublePoint c[4]) {
  // Second differences measure how far the curve bends away from its chord; for a straight, evenly
  // spaced cubic they are 0.
  CDoublePoint d1 = (c[0] - 2 * c[1] + c[2]).Abs();
  CDoublePoint d2 = (c[1] - 2 * c[2] + c[3]).Abs();
  double l = std::max({d1.x, d1.y, d2.x, d2.y});
  // Bending too small to change 1 when added to it needs no halving, and this also keeps 0 out of
  // the logarithm. Non-finite values leave here before the conversion to int.
  if (!std::isfinite(l) || l * 0.75 * 1.4142135623730951 + 1 == 1) return 0;
  // The factor is 0.75 * sqrt(2) * 16384. Each halving divides the error by 4, hence half the
  // base-2 logarithm: l = 1 gives about 7.04, so 8 halvings.
  double d = std::ceil(HalfLog2(l * 17377.856254440594));
  return d <= 0 ? 0 : int(std::min(d, double(kMaxIntersectDepth)));
}

// Shared by the whole recursion. The curve pointers stay on the undivided cubics, and found counts
// what this run has appended, apart from anything the lists held before.
struct IntersectState {
  const CDoublePoint* curveA;
  const CDoublePoint* curveB;
  std::vector<double>& tA;
  std::vector<double>& tB;
  CDoublePointArray& ptsA;
  CDoublePointArray& ptsB;
  int found = 0;
  bool overflow = false;
};

// Intersects piece a, covering parameters a0..a1, with piece b, covering b0..b1. The depths da and
// db run down separately, so a curve that is already flat stays whole while the other is still
// being halved.
void IntersectStep(const CDoublePoint a[4], double a0, double a1, int da, const CDoublePoint b[4], double b0,
                   double b1, int db, IntersectState& st) {
  if (st.overflow) return;
  if (da > 0 || db > 0) {
    CDoublePoint ah[2][4], bh[2][4];
    double ar[3] = {a0, (a0 + a1) / 2, a1}, br[3] = {b0, (b0 + b1) / 2, b1};
    int na = 1, nb = 1;
    if (da > 0) {
      SplitCubic(a, 0.5, ah[0], ah[1]);
      na = 2;
    } else {
      std::copy(a, a + 4, ah[0]);
      // An undivided curve uses only the first range, which must therefore end at a1 rather than
      // at the midpoint.
      ar[1] = a1;
    }
    if (db > 0) {
      SplitCubic(b, 0.5, bh[0], bh[1]);
      nb = 2;
    } else {
      std::copy(b, b + 4, bh[0]);
      br[1] = b1;
    }
    // Only pairs with overlapping boxes are followed, which keeps the search from visiting all
    // combinations.
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j)
        if (BoxesOverlap(ah[i], bh[j]))
          IntersectStep(ah[i], ar[i], ar[i + 1], da > 0 ? da - 1 : 0, bh[j], br[j], br[j + 1], db > 0 ? db - 1 : 0,
                        st);
    return;
  }
  // Both pieces are flat: cross their chords.
  CDoublePoint d1 = a[3] - a[0], d2 = b[3] - b[0], r = b[0] - a[0];
  double j = d2.x * d1.y - d1.x * d2.y;
  // The chords are parallel or too short to give a usable divisor.
  if (j + 1 == 1) return;
  double s = (d2.x * r.y - r.x * d2.y) / j;
  double u = (d1.x * r.y - d1.y * r.x) / j;
  // Written as a negated test so that a NaN is rejected too.
  if (!(s >= 0 && s <= 1 && u >= 0 && u <= 1)) return;
  // Maps the chord fraction to the whole curve: s = 0.5 on a piece covering 0.25..0.5 gives 0.375.
  double ta = a0 + s * (a1 - a0), tb = b0 + u * (b1 - b0);
  // The last kMaxIntersections entries of each list belong to this run, so trimming that many
  // restores what the caller passed in.
  if (st.found == kMaxIntersections) {
    // Overlapping curves cross everywhere: report none.
    st.tA.resize(st.tA.size() - kMaxIntersections);
    st.tB.resize(st.tB.size() - kMaxIntersections);
    st.ptsA.SetSize(st.ptsA.GetSize() - kMaxIntersections);
    st.ptsB.SetSize(st.ptsB.GetSize() - kMaxIntersections);
    st.found = 0;
    st.overflow = true;
    return;
  }
  // The points come from the original curves, not the chords, and their mean is stored so that
  // both lists hold the same position.
  CDoublePoint pa = CubicBezierPoint(st.curveA, ta), pb = CubicBezierPoint(st.curveB, tb);
  CDoublePoint mid((pa.x + pb.x) / 2, (pa.y + pb.y) / 2);
  st.tA.push_back(ta);
  st.tB.push_back(tb);
  st.ptsA.Add(mid);
  st.ptsB.Add(mid);
  ++st.found;
}

// Outputs and limits common to all levels of one flattening. When params is not null it receives
// one entry for each point added to out, so the two stay parallel.
struct FlattenJob {
  CDoublePointArray& out;
  std::vector<double>* params;
  double tol;
  double chordLimit;
};

// Flattens the curve of n control points over the parameters t0..t1 into
// job.out, leaving out its first point when skipFirst is set (the previous
// piece ended there). Returns the estimated length.
double FlattenPoints(const CDoublePoint* p, int n, FlattenJob& job, double t0, double t1, bool skipFirst,
                     int depth) {
  const CDoublePoint& first = p[0];
  const CDoublePoint& last = p[n - 1];
  double poly = PolygonLength(p, n);
  double chord = Dist(first, last);
  auto asFlat = [&]() {
    if (!skipFirst) {
      job.out.Add(first);
      if (job.params) job.params->push_back(t0);
    }
    job.out.Add(last);
    if (job.params) job.params->push_back(t1);
    // The curve is no shorter than its chord and no longer than its control polygon; this weighs
    // the two. A cubic with polygon 12 and chord 10 is estimated at 11.
    return ((n - 2) * poly + 2 * chord) / n;
  };
  // A straight piece passes whatever its chord, so chordLimit forces splits only on bent pieces.
  // The sign of the tolerance is ignored.
  bool flat = poly == chord || (poly - chord <= std::fabs(job.tol) && chord <= job.chordLimit);
  if (flat || depth >= kMaxFlattenDepth || std::isnan(poly)) return asFlat();

  std::array<CDoublePoint, 8> leftSmall, rightSmall;
  std::vector<CDoublePoint> leftBig, rightBig;
  CDoublePoint* left = leftSmall.data();
  CDoublePoint* right = rightSmall.data();
  if (n > int(leftSmall.size())) {
    leftBig.resize(size_t(n));
    rightBig.resize(size_t(n));
    left = leftBig.data();
    right = rightBig.data();
  }
  SplitPoints(p, n, 0.5, left, right);
  // A half that collapsed onto an end point cannot get flatter by halving.
  bool leftMoves = false, rightMoves = false;
  for (int j = 1; j < n && !leftMoves; ++j) leftMoves = left[j] != first;
  for (int j = 0; j + 1 < n && !rightMoves; ++j) rightMoves = right[j] != last;
  if (!leftMoves || !rightMoves) return asFlat();

  double mid = (t0 + t1) / 2;
  // The left half goes first to keep the output in parameter order. The right half skips its first
  // point because the left half has just written it.
  double a = FlattenPoints(left, n, job, t0, mid, skipFirst, depth + 1);
  double b = FlattenPoints(right, n, job, mid, t1, true, depth + 1);
  return a + b;
}

}  // namespace

// The number of halvings that shrink an error by the factor x when each divides it by 4: 16 gives
// 2.
double HalfLog2(double x) { return std::log(x) / std::log(2.0) * 0.5; }

// ---------------------------------------------------------------------------
// Array

IMPLEMENT_DYNAMIC(CDoublePointArray, CObject)

void CDoublePointArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    // The count precedes the x, y pairs; the reading branch depends on this order.
    ar.WriteCount(m_pts.size());
    for (const CDoublePoint& p : m_pts) ar << p.x << p.y;
  } else {
    // The count is checked against the data left before anything is allocated.
    m_pts.resize(size_t(ar.ReadCountFor(2 * sizeof(double))));
    for (CDoublePoint& p : m_pts) ar >> p.x >> p.y;
  }
}

// Returns the index at which the first appended point lands, which is the old size.
int CDoublePointArray::Append(const CDoublePointArray& other) {
  int first = GetSize();
  m_pts.insert(m_pts.end(), other.m_pts.begin(), other.m_pts.end());
  return first;
}

void CDoublePointArray::InsertAt(int i, const CDoublePoint& p, int count) {
  // An index equal to the size is allowed and appends. The index is checked even when count leaves
  // nothing to insert.
  if (i < 0 || i > GetSize()) throw std::out_of_range("CDoublePointArray::InsertAt");
  if (count > 0) m_pts.insert(m_pts.begin() + i, size_t(count), p);
}

void CDoublePointArray::InsertAt(int i, const CDoublePointArray& other) {
  if (i < 0 || i > GetSize()) throw std::out_of_range("CDoublePointArray::InsertAt");
  m_pts.insert(m_pts.begin() + i, other.m_pts.begin(), other.m_pts.end());
}

void CDoublePointArray::RemoveAt(int i, int count) {
  // Testing count first and comparing with the size minus count avoids the overflow that i + count
  // could cause.
  if (count < 0 || i < 0 || i > GetSize() - count) throw std::out_of_range("CDoublePointArray::RemoveAt");
  m_pts.erase(m_pts.begin() + i, m_pts.begin() + i + count);
}

// ---------------------------------------------------------------------------
// Polyline

double CDoublePointArray::GetLength() const { return PolygonLength(m_pts.data(), GetSize()); }

CDoubleRect CDoublePointArray::GetBounds() const {
  // An empty list gives an inverted rectangle built from the 32-bit limits.
  if (m_pts.empty()) return CDoubleRect(2147483647.0, 2147483647.0, -2147483648.0, -2147483648.0);
  return BoundingRectOfPoints(m_pts.data(), GetSize());
}

bool CDoublePointArray::IsConvex(bool strict) const {
  int n = GetSize();
  if (n <= 3) return true;
  int last = 0;
  for (int i = 0; i < n; ++i) {
    // Each three consecutive points, wrapping around the end, must turn the same way. A straight
    // triple gives 0, which fails the strict test and is otherwise skipped.
    int side = m_pts[i].Side(m_pts[(i + 1) % n], m_pts[(i + 2) % n]);
    if (side == 0) {
      if (strict) return false;
      continue;
    }
    if (last != 0 && side != last) return false;
    last = side;
  }
  return true;
}

CDoublePoint CDoublePointArray::PointAtFraction(double t, CDoublePoint* tangent, const std::vector<double>* params,
                                                double* param) const {
  t = Clamp01(t);
  int n = GetSize();
  if (n == 0) {
    if (tangent) *tangent = CDoublePoint();
    return CDoublePoint();
  }
  if (n == 1) {
    if (tangent) *tangent = CDoublePoint();
    if (param && params && !params->empty()) *param = (*params)[0];
    return m_pts[0];
  }
  // Running lengths up to each vertex. For (0, 0), (10, 0), (10, 30) they are 0, 10, 40; t = 0.5
  // aims at 20, a third into the second edge, giving (10, 10).
  std::vector<double> cum(size_t(n), 0.0);
  for (int i = 1; i < n; ++i) cum[i] = cum[i - 1] + Dist(m_pts[i], m_pts[i - 1]);
  double target = t * cum[n - 1];
  int d = 1;
  while (d < n - 1 && cum[d] < target) ++d;
  int f = d - 1;
  // Coinciding vertices would divide 0 by 0.
  double s = cum[d] == cum[f] ? 0.0 : (target - cum[f]) / (cum[d] - cum[f]);
  CDoublePoint result = CDoublePoint::Lerp(m_pts[f], m_pts[d], s);
  // A parameter list shorter than the points leaves *param untouched.
  if (param && params && int(params->size()) >= n) *param = (*params)[f] * (1 - s) + (*params)[d] * s;
  if (tangent) {
    if (target == 0) {
      *tangent = m_pts[1] - m_pts[0];
    } else if (cum[d] == target && d < n - 1) {
      // Exactly on an inner vertex, the unit directions of both edges are added so that the longer
      // edge does not dominate.
      CDoublePoint a = m_pts[d + 1] - m_pts[d], b = m_pts[d] - m_pts[f];
      *tangent = a.Normalize() + b.Normalize();
    } else {
      *tangent = m_pts[d] - m_pts[f];
    }
  }
  return result;
}

bool CDoublePointArray::HitTestPath(const CDoublePoint& p) const {
  int n = GetSize();
  // The points are read in groups of four; a list that is empty or does not divide evenly is never
  // hit.
  if (n < 4 || n % 4 != 0) return false;
  for (int i = 0; i < n; i += 4) {
    const CDoublePoint* s = &m_pts[size_t(i)];
    bool straight = (s[0] == s[1] && s[2] == s[3]) || (s[0] == s[3] && s[1] == s[2]);
    if (straight) {
      if (DistanceSquaredToSegment(p, s[0], s[3]) <= 3600) return true;
    } else if (p.IsInsideConvexPolygon(s, 4)) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Curve

CDoublePoint CDoublePointArray::PointAt(double t, CDoublePoint* tangent) const {
  t = Clamp01(t);
  int n = GetSize();
  if (n == 0 || n == 1) {
    if (tangent) *tangent = CDoublePoint();
    return n ? m_pts[0] : CDoublePoint();
  }
  std::array<CDoublePoint, 16> small;
  std::vector<CDoublePoint> big;
  CDoublePoint* w = small.data();
  if (n > int(small.size())) {
    big = m_pts;
    w = big.data();
  } else {
    std::copy(m_pts.begin(), m_pts.end(), w);
  }
  // Stops at two points, since their difference gives the tangent. That is the derivative divided
  // by n - 1: x values 0, 4, 4 at 0.5 leave 2 and 4, so tangent 2 where DerivativeAt(1, 0.5) gives
  // 4.
  for (int m = n; m > 2; --m)
    for (int j = 0; j + 1 < m; ++j) w[j] = CDoublePoint::Lerp(w[j], w[j + 1], t);
  if (tangent) *tangent = w[1] - w[0];
  return CDoublePoint::Lerp(w[0], w[1], t);
}

CDoublePoint CDoublePointArray::DerivativeAt(int k, double t, CDoublePoint* tangent) const {
  int n = GetSize();
  // Derivatives beyond the degree are zero, and a negative k is answered the same way.
  if (k < 0 || k >= n) {
    if (tangent) *tangent = CDoublePoint();
    return CDoublePoint();
  }
  CDoublePointArray d(*this);
  for (int level = 0; level < k; ++level) {
    int m = d.GetSize() - 1;
    // Differences times the degree are the control points of the derivative, one fewer at each
    // level.
    for (int j = 0; j < m; ++j) d.m_pts[j] = (d.m_pts[j + 1] - d.m_pts[j]) * double(m);
    d.m_pts.pop_back();
  }
  return d.PointAt(t, tangent);
}

bool CDoublePointArray::Split(double t, CDoublePointArray& left, CDoublePointArray& right) const {
  int n = GetSize();
  if (n == 0) return false;
  t = Clamp01(t);
  std::vector<CDoublePoint> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
  SplitPoints(m_pts.data(), n, t, l.data(), r.data());
  // The left part goes behind what left already holds and the right part in front of what right
  // holds. The split point appears in both.
  left.m_pts.insert(left.m_pts.end(), l.begin(), l.end());
  right.m_pts.insert(right.m_pts.begin(), r.begin(), r.end());
  return true;
}

bool CDoublePointArray::SubCurve(CDoublePointArray& out, double t0, double t1) const {
  t0 = Clamp01(t0);
  t1 = Clamp01(t1);
  if (t1 <= t0 || IsEmpty()) return false;
  CDoublePointArray head, tail;
  if (t1 < 1) {
    Split(t1, head, tail);
    if (t0 > 0) {
      CDoublePointArray before, piece;
      // The head covers 0..t1, so t0 has to be rescaled: for 0.25..0.5 the second cut is at 0.5.
      head.Split(t0 / t1, before, piece);
      out.Append(piece);
    } else {
      out.Append(head);
    }
  } else if (t0 > 0) {
    Split(t0, head, tail);
    out.Append(tail);
  } else {
    out.Append(*this);
  }
  return true;
}

bool CDoublePointArray::IsFlatEnough(double tol, double chordLimit) const {
  if (IsEmpty()) return true;
  double poly = GetLength();
  double chord = Dist(m_pts.front(), m_pts.back());
  // The same flatness test as in FlattenPoints.
  if (poly == chord) return true;
  return poly - chord <= std::fabs(tol) && chord <= chordLimit;
}

double CDoublePointArray::Flatten(CDoublePointArray& out, double tol, std::vector<double>* params,
                                  double chordLimit) const {
  if (GetSize() < 2) {
    out.Append(*this);
    return 0;
  }
  double t0 = 0, t1 = 1;
  if (params) {
    // On entry params may carry the range the curve covers in a larger one: {0.5, 1} labels the
    // output from 0.5 to 1. It is emptied before the new values are written.
    if (!params->empty()) {
      t0 = params->front();
      t1 = params->back();
    }
    params->clear();
  }
  FlattenJob job{out, params, tol, chordLimit};
  return FlattenPoints(m_pts.data(), GetSize(), job, t0, t1, false, 0);
}

double CDoublePointArray::CurveLength(double tol) const {
  CDoublePointArray flat;
  // DBL_MAX switches the chord limit off. The polyline is measured instead of using the returned
  // estimate.
  Flatten(flat, tol, nullptr, DBL_MAX);
  return flat.GetLength();
}

double CDoublePointArray::DistanceToCurve(const CDoublePoint& p, double* t, CDoublePoint* closest) const {
  int n = GetSize();
  if (n == 2) return DistanceSquaredToSegment(p, m_pts[0], m_pts[1], t, closest);
  if (n == 3 || n == 4) {
    CDoublePoint c[4];
    RaiseToCubic(*this, c);
    return NearestPointOnCubic(p, c, t, closest);
  }
  // Any other count gives -1, so callers whose count is not settled must test for a negative value
  // before comparing.
  return -1;
}

bool CDoublePointArray::BoundsOverlap(const CDoublePointArray& other) const {
  if (GetSize() < 4 || other.GetSize() < 4) return false;
  return BoxesOverlap(m_pts.data(), other.m_pts.data());
}

int CDoublePointArray::Intersect(const CDoublePointArray& other, std::vector<double>& tThis,
                                 std::vector<double>& tOther, CDoublePointArray& pointsThis,
                                 CDoublePointArray& pointsOther, bool endContacts) const {
  int n = GetSize();
  // The same curve, forward or reversed, would overlap everywhere and overflow the search, so its
  // two ends are reported instead.
  if (n == other.GetSize() && n >= 2 && n <= 4) {
    bool same = true, reversed = true;
    for (int i = 0; i < n; ++i) {
      same = same && m_pts[i] == other.m_pts[i];
      reversed = reversed && m_pts[i] == other.m_pts[n - 1 - i];
    }
    if (same || reversed) {
      tThis.push_back(0);
      tThis.push_back(1);
      tOther.push_back(same ? 0 : 1);
      tOther.push_back(same ? 1 : 0);
      for (CDoublePointArray* list : {&pointsThis, &pointsOther}) {
        list->Add(m_pts.front());
        list->Add(m_pts.back());
      }
      return 2;
    }
  }
  CDoublePoint a[4], b[4];
  if (!RaiseToCubic(*this, a) || !RaiseToCubic(other, b)) return 0;

  IntersectState st{a, b, tThis, tOther, pointsThis, pointsOther};
  if (BoxesOverlap(a, b)) IntersectStep(a, 0, 1, IntersectDepth(a), b, 0, 1, IntersectDepth(b), st);
  if (st.overflow) return 0;
  if (st.found > 0 || !endContacts) return st.found;

  // Curves that do not cross may still touch at an end.
  auto record = [&](double ta, double tb, const CDoublePoint& p, const CDoublePoint& q) {
    tThis.push_back(ta);
    tOther.push_back(tb);
    CDoublePoint mid((p.x + q.x) / 2, (p.y + q.y) / 2);
    pointsThis.Add(mid);
    pointsOther.Add(mid);
    ++st.found;
  };
  // Each pass tries the other curve's end against this curve first, then this curve's end against
  // the other, and records at most one contact.
  for (int end = 0; end < 2; ++end) {
    const CDoublePoint& mine = end ? m_pts.back() : m_pts.front();
    const CDoublePoint& theirs = end ? other.m_pts.back() : other.m_pts.front();
    double endT = end ? 1.0 : 0.0;
    double t = 0;
    CDoublePoint c;
    double d1 = DistanceToCurve(theirs, &t, &c);
    if (d1 >= 0 && d1 < 0.5) {
      record(t, endT, c, theirs);
      continue;
    }
    double d2 = other.DistanceToCurve(mine, &t, &c);
    if (d2 >= 0 && d2 < MinDouble(0.5, d1)) record(endT, t, mine, c);
  }
  return st.found;
}

int CDoublePointArray::SelfIntersections(std::vector<double>& params, CDoublePointArray& points) const {
  if (IsConvex(false)) return 0;
  CDoublePointArray left, right;
  Split(0.5, left, right);
  std::vector<double> tl, tr;
  CDoublePointArray pl, pr;
  int n = left.Intersect(right, tl, tr, pl, pr, true);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    // The halves always meet at the split point, left parameter 1, which is no self-intersection.
    if (tl[i] > 0 && tl[i] < 1) {
      // Maps the half parameters back: 0.4 on the left and 0.7 on the right become 0.2 and 0.85. A
      // crossing adds two entries, and the count includes both.
      params.push_back(tl[i] * 0.5);
      params.push_back(tr[i] * 0.5 + 0.5);
      points.Add(pl[i]);
      points.Add(pr[i]);
      count += 2;
    }
  }
  return count;
}

int CDoublePointArray::RayCrossings(const CDoublePoint& p, bool signedCount) const {
  return RayCrossingsPiece(p, signedCount, 0);
}

int CDoublePointArray::RayCrossingsPiece(const CDoublePoint& p, bool signedCount, int depth) const {
  if (IsEmpty()) return 0;
  CDoubleRect b = GetBounds();
  // The ray runs toward larger x. The vertical test includes top but not bottom, so pieces meeting
  // at the ray's height are not both counted: with y ranges 0..5 and 5..10 at p.y = 5, only the
  // second remains.
  if (std::isnan(b.left) || b.right <= p.x || b.top > p.y || b.bottom <= p.y) return 0;
  bool flat = GetSize() < 3 || IsFlatEnough(0.5, DBL_MAX);
  bool decided = flat && b.left >= p.x;
  if (!decided && depth >= kMaxRayDepth) {
    // A piece this small is decided by where its chord's middle lies.
    decided = (m_pts.front().x + m_pts.back().x) / 2 >= p.x;
    if (!decided) return 0;
  }
  // In a signed count, a piece ending at a smaller y than it starts counts -1.
  if (decided) return (signedCount && m_pts.back().y < m_pts.front().y) ? -1 : 1;
  CDoublePointArray left, right;
  Split(0.5, left, right);
  return left.RayCrossingsPiece(p, signedCount, depth + 1) + right.RayCrossingsPiece(p, signedCount, depth + 1);
}

void CDoublePointArray::PointOnPath(double f, bool reverse, bool uniform, double tol, CDoublePoint* point,
                                    CDoublePoint* tangent, double* param) const {
  // Only the position is mirrored; the tangent still follows increasing parameters.
  if (reverse) f = 1 - f;
  int n = GetSize();
  CDoublePoint pt, tan;
  double u = f;
  if (n == 0) {
    // Nothing to move along.
  } else if (f == 1) {
    // The ends are taken directly from the list, so they are exact and need no flattening.
    pt = m_pts.back();
    if (n >= 2) tan = m_pts[n - 1] - m_pts[n - 2];
  } else if (f == 0) {
    pt = m_pts.front();
    if (n >= 2) tan = m_pts[1] - m_pts[0];
  } else if (!uniform || n < 3 || n > 4) {
    pt = PointAt(f, &tan);
  } else {
    CDoublePointArray flat;
    Flatten(flat, tol, nullptr, DBL_MAX);
    // The point at the length fraction lies on a chord, so it is projected back onto the curve to
    // find u and the final position.
    CDoublePoint q = flat.PointAtFraction(f);
    DistanceToCurve(q, &u, &pt);
    // This is the full derivative, while the other branches give a plain point difference, so only
    // the tangent's direction is comparable between them.
    tan = DerivativeAt(1, u);
  }
  if (point) *point = pt;
  if (tangent) *tangent = tan;
  if (param) *param = u;
}
