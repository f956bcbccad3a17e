// CDoublePointArray: the growable array of CDoublePoint with which polylines,
// polygons and Bezier curves are handled. The same array reads two ways:
// - as a polyline or closed polygon, its points joined by straight segments;
// - as the control points of one Bezier curve of any degree (2 points: a
//   line, 3: a quadratic, 4: a cubic), with the parameter t in [0, 1];
//   parameters given by callers are clamped into [0, 1] first.
// A path of cubic segments stores 4 points per segment (each segment repeats
// its start). Curve parameters travel in std::vector<double> beside the points.
//
// Element access is checked: an index outside the array throws
// std::out_of_range. The archive form is the element count followed by the
// x and y of each point as doubles.
#pragma once

#include <cfloat>
#include <initializer_list>
#include <vector>

#include "base/values/double_rect.h"
#include "platform/object.h"

class CDoublePointArray : public CObject {
  DECLARE_DYNAMIC(CDoublePointArray)

 public:
  CDoublePointArray() = default;
  CDoublePointArray(std::initializer_list<CDoublePoint> pts) : m_pts(pts) {}
  CDoublePointArray(const CDoublePoint* pts, int n) : m_pts(pts, pts + (n > 0 ? n : 0)) {}
  ~CDoublePointArray() override = default;
  CDoublePointArray(const CDoublePointArray&) = default;
  CDoublePointArray& operator=(const CDoublePointArray&) = default;
  CDoublePointArray(CDoublePointArray&&) = default;
  CDoublePointArray& operator=(CDoublePointArray&&) = default;

  // --- Array -------------------------------------------------------------
  int GetSize() const { return int(m_pts.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_pts.empty(); }
  void SetSize(int n) { m_pts.resize(n > 0 ? size_t(n) : 0); }
  void RemoveAll() { m_pts.clear(); }
  const CDoublePoint& GetAt(int i) const { return m_pts.at(Index(i)); }
  CDoublePoint& ElementAt(int i) { return m_pts.at(Index(i)); }
  void SetAt(int i, const CDoublePoint& p) { m_pts.at(Index(i)) = p; }
  const CDoublePoint& operator[](int i) const { return GetAt(i); }
  CDoublePoint& operator[](int i) { return ElementAt(i); }
  const CDoublePoint* GetData() const { return m_pts.data(); }
  CDoublePoint* GetData() { return m_pts.data(); }
  int Add(const CDoublePoint& p) { m_pts.push_back(p); return GetSize() - 1; }
  // Returns the index of the first appended point.
  int Append(const CDoublePointArray& other);
  // Inserts count copies of p before index i (0 <= i <= size).
  void InsertAt(int i, const CDoublePoint& p, int count = 1);
  void InsertAt(int i, const CDoublePointArray& other);
  void RemoveAt(int i, int count = 1);
  std::vector<CDoublePoint>::const_iterator begin() const { return m_pts.begin(); }
  std::vector<CDoublePoint>::const_iterator end() const { return m_pts.end(); }
  std::vector<CDoublePoint>::iterator begin() { return m_pts.begin(); }
  std::vector<CDoublePoint>::iterator end() { return m_pts.end(); }
  void Reserve(int n) { m_pts.reserve(n > 0 ? size_t(n) : 0); }
  void Serialize(CArchive& ar) override;

  // --- Polyline ----------------------------------------------------------
  // Sum of the segment lengths (0 for fewer than 2 points).
  double GetLength() const;
  // Bounds of the points; for an empty array the inverted rectangle
  // (2147483647, 2147483647, -2147483648, -2147483648), not the empty one.
  CDoubleRect GetBounds() const;
  // True for 3 points or fewer; with strict set, collinear neighbours make
  // the polygon not convex.
  bool IsConvex(bool strict) const;
  // The point at fraction t of the polyline's length. tangent, when given,
  // receives the direction there (at an inner vertex the sum of the two unit
  // directions); param, with params parallel to the points, the
  // interpolated parameter.
  CDoublePoint PointAtFraction(double t, CDoublePoint* tangent = nullptr, const std::vector<double>* params = nullptr,
                               double* param = nullptr) const;
  // Hit test of a path of cubic segments (4 points each): a straight segment
  // within 60 twips, a curved one inside its control quadrilateral.
  bool HitTestPath(const CDoublePoint& p) const;

  // --- Curve (the points as control points) -------------------------------
  // de Casteljau; tangent receives the last straight segment of the
  // construction.
  CDoublePoint PointAt(double t, CDoublePoint* tangent = nullptr) const;
  // The k-th derivative at t; (0, 0) when k < 0 or k >= the point count.
  CDoublePoint DerivativeAt(int k, double t, CDoublePoint* tangent = nullptr) const;
  // Appends the curve from 0 to t to left and inserts the curve from t to 1
  // at the front of right. False for an empty array.
  bool Split(double t, CDoublePointArray& left, CDoublePointArray& right) const;
  // Appends the piece from t0 to t1 to out; false when t1 <= t0 or empty.
  bool SubCurve(CDoublePointArray& out, double t0, double t1) const;
  // The control polygon is as long as the chord, or at most |tol| longer
  // with a chord not longer than chordLimit.
  bool IsFlatEnough(double tol, double chordLimit) const;
  // Appends a polyline approximation to out and returns an estimate of the
  // curve's length. params, when given, is replaced by the curve parameter
  // of each appended point; when it is not empty on entry its first and last
  // values give the parameter range (else 0 and 1).
  double Flatten(CDoublePointArray& out, double tol, std::vector<double>* params = nullptr,
                 double chordLimit = DBL_MAX) const;
  double CurveLength(double tol) const;
  // Squared distance from p to the curve of 2, 3 or 4 points (-1 for other
  // counts); t and closest receive the nearest point.
  double DistanceToCurve(const CDoublePoint& p, double* t = nullptr, CDoublePoint* closest = nullptr) const;
  // Both arrays need 4 points; their control boxes overlap (touching counts).
  bool BoundsOverlap(const CDoublePointArray& other) const;
  // Crossings of two curves of 2, 3 or 4 points each. Appends the curve
  // parameters to tThis and tOther and the points to both point lists;
  // returns how many. Coinciding curves report their end points; ten or more
  // crossings (overlapping curves) report none. With endContacts, curves
  // that do not cross are tested for touching end points.
  int Intersect(const CDoublePointArray& other, std::vector<double>& tThis, std::vector<double>& tOther,
                CDoublePointArray& pointsThis, CDoublePointArray& pointsOther, bool endContacts) const;
  // Self-crossings of a curve: two parameters and two points per crossing
  // appended; returns how many parameters were appended.
  int SelfIntersections(std::vector<double>& params, CDoublePointArray& points) const;
  // Crossings of the ray from p toward increasing x; with signedCount set a
  // piece running upward on screen counts -1.
  int RayCrossings(const CDoublePoint& p, bool signedCount) const;
  // Motion along the curve at the eased fraction f of the way (1 - f when
  // reverse is set). With uniform set the speed along the curve is
  // constant (the curve is flattened with tol and measured); otherwise f is
  // the curve parameter.
  void PointOnPath(double f, bool reverse, bool uniform, double tol, CDoublePoint* point, CDoublePoint* tangent,
                   double* param) const;

  // Writes the curve as SWF edges through writer: split into 2^depth pieces;
  // a 2-point piece as writer.WriteLineTo(start, end), a 3-point one as
  // writer.WriteQuadTo(start, control, end), a cubic as one quadratic edge
  // with the control (3 * (p1 + p2) - (p0 + p3)) / 4. The depth for cubics
  // comes from CubicToQuadraticDepth. Other point counts write nothing and
  // give count - 4; else 0.
  template <class Writer>
  int WriteToSwf(Writer& writer, int depth) const;

 private:
  size_t Index(int i) const { return i < 0 ? size_t(-1) : size_t(i); }
  int RayCrossingsPiece(const CDoublePoint& p, bool signedCount, int depth) const;

  std::vector<CDoublePoint> m_pts;
};

// 0.5 * log2(x).
double HalfLog2(double x);

template <class Writer>
int CDoublePointArray::WriteToSwf(Writer& writer, int depth) const {
  int n = GetSize();
  if (n < 2 || n > 4) return n - 4;
  if (depth > 0) {
    CDoublePointArray left, right;
    Split(0.5, left, right);
    left.WriteToSwf(writer, depth - 1);
    right.WriteToSwf(writer, depth - 1);
    return 0;
  }
  const std::vector<CDoublePoint>& p = m_pts;
  if (n == 2) {
    writer.WriteLineTo(p[0], p[1]);
  } else if (n == 3) {
    writer.WriteQuadTo(p[0], p[1], p[2]);
  } else {
    writer.WriteQuadTo(p[0], (3.0 * (p[1] + p[2]) - (p[0] + p[3])) / 4.0, p[3]);
  }
  return 0;
}
