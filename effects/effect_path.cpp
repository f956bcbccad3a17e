// The motion path of an effect: its shape (linear, quadratic, cubic or
// automatic, smoothed at keyframes shared with the neighbouring effects), its
// evaluation and the edits of its type and control points.
#include "effects/effect_path.h"

#include <algorithm>
#include <cmath>

#include "base/values/scalar.h"
#include "effects/effect_base.h"
#include "model/simple_symbol_obj.h"

namespace {

CDoublePoint Lerp(const CDoublePoint& a, const CDoublePoint& b, double u) { return a + (b - a) * u; }

double Dot(const CDoublePoint& a, const CDoublePoint& b) { return a.x * b.x + a.y * b.y; }

// Flattening segments of a polygon: enough that a chord strays less than
// the tolerance from the curve (bounded, whatever the coordinates).
int FlatteningSegments(const std::vector<CDoublePoint>& p, double tolerance) {
  // The control polygon is at least as long as its curve, so its length serves as the size
  // estimate. The count grows with the square root: length 100 at tolerance 1 gives sqrt(100) * 2
  // = 20 segments.
  double hull = 0;
  for (size_t i = 1; i < p.size(); ++i) hull += (p[i] - p[i - 1]).Length();
  // A NaN would pass through the clamp below and make the conversion to int undefined.
  if (!std::isfinite(hull)) return 1;
  const double n = std::ceil(std::sqrt(hull / std::max(tolerance, 1e-3)) * 2.0);
  return int(std::clamp(n, 8.0, 2048.0));
}

// Scale and rotation with the translation cleared, for callers that add or set the translation
// themselves.
CMatrix3 LinearOf(const CDoublePoint& scale, const CDoublePoint& angles) {
  CMatrix3 m;
  m.SetScaleRotation(scale.x, scale.y, angles.x, angles.y);
  m.SetTranslation(CDoublePoint());
  return m;
}

CMatrix3 PlacementOf(const CDoublePoint& translation, const CDoublePoint& scale, const CDoublePoint& angles) {
  CMatrix3 m = LinearOf(scale, angles);
  m.SetTranslation(translation);
  return m;
}

}  // namespace

CDoublePoint BezierPoint(const std::vector<CDoublePoint>& p, double u) {
  if (p.empty()) return {};
  // De Casteljau's scheme on a copy: each level blends neighbours until q[0] is the point, so any
  // degree works. The empty check has to come first because size() - 1 would wrap around at zero.
  std::vector<CDoublePoint> q = p;
  for (size_t level = q.size() - 1; level > 0; --level) {
    for (size_t i = 0; i < level; ++i) q[i] = Lerp(q[i], q[i + 1], u);
  }
  return q[0];
}

CDoublePoint BezierDerivative(const std::vector<CDoublePoint>& p, double u) {
  if (p.size() < 2) return {};
  std::vector<CDoublePoint> d;
  // The derivative is itself a Bezier curve one degree lower, whose control points are the scaled
  // differences of neighbours, so BezierPoint can evaluate it.
  const double degree = double(p.size() - 1);
  for (size_t i = 0; i + 1 < p.size(); ++i) d.push_back((p[i + 1] - p[i]) * degree);
  CDoublePoint r = BezierPoint(d, u);
  // A zero derivative at an end (a control point on the end point): the
  // direction towards the next distinct point.
  if (r.IsZero()) r = u < 0.5 ? p[std::min<size_t>(2, p.size() - 1)] - p[0] : p.back() - p[p.size() >= 3 ? p.size() - 3 : 0];
  return r;
}

// With constantSpeed, t is a fraction of the path's length, and `parameter` receives the curve
// parameter that reaches it; otherwise both are the same. The tangent is not normalised.
CDoublePoint EvaluatePath(const std::vector<CDoublePoint>& polygon, double t, bool constantSpeed, double tolerance,
                          CDoublePoint& tangent, double& parameter) {
  parameter = t;
  if (polygon.empty()) {
    tangent = {};
    return {};
  }
  // A straight line between two points already runs at even speed and needs no length table.
  if (polygon.size() < 3 || !constantSpeed) {
    tangent = BezierDerivative(polygon, t);
    return BezierPoint(polygon, t);
  }
  const int n = FlatteningSegments(polygon, tolerance);
  std::vector<CDoublePoint> pts(size_t(n) + 1);
  std::vector<double> lengths(size_t(n) + 1, 0.0);
  for (int i = 0; i <= n; ++i) {
    pts[size_t(i)] = BezierPoint(polygon, double(i) / n);
    if (i > 0) lengths[size_t(i)] = lengths[size_t(i) - 1] + (pts[size_t(i)] - pts[size_t(i) - 1]).Length();
  }
  const double total = lengths.back();
  // The negated test also catches a NaN total; with all points in one place there is no length to
  // divide up.
  if (!(total > 0)) {
    tangent = BezierDerivative(polygon, t);
    return BezierPoint(polygon, t);
  }
  const double target = std::clamp(t, 0.0, 1.0) * total;
  size_t i = size_t(std::lower_bound(lengths.begin(), lengths.end(), target) - lengths.begin());
  // A target of 0 finds entry 0, which has no segment before it, so the first segment is used.
  if (i == 0) i = 1;
  if (i > size_t(n)) i = size_t(n);
  const double segment = lengths[i] - lengths[i - 1];
  const double f = segment > 0 ? (target - lengths[i - 1]) / segment : 0.0;
  // Turns the place within segment i back into a curve parameter. With n = 8 and a total of 80, t
  // = 0.5 aims at 40; if lengths[3] is 36 and lengths[4] is 44, then i = 4, f = 0.5 and the
  // parameter is 3.5 / 8 = 0.4375.
  parameter = (double(i - 1) + f) / n;
  tangent = BezierDerivative(polygon, parameter);
  // The ends are returned exactly, so rounding in the table cannot move the path off its end
  // points.
  if (t >= 1.0) return polygon.back();
  if (t <= 0.0) return polygon.front();
  return BezierPoint(polygon, parameter);
}

// ---------------------------------------------------------------------------
// The control polygon

void CEffectBase::FindPreviousEffectPoints(CSimpleSymbolObj& target, CDoublePoint& start, CDoublePoint& leaves) const {
  // The list is walked from the object's placement, each effect resolved
  // from where the one before left the object: what the export computes,
  // whatever was evaluated last.
  start = leaves = CDoublePoint();
  CDorvoObj* list = GetParentObj();
  if (!list) return;
  const CDorvoObjList& effects = list->GetChildren();
  CMatrix3 carried = target.GetPlacementMatrix();
  bool first = true;
  CMatrix3 beforePrevious = carried;
  const CEffectBase* previous = nullptr;
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEffectBase, effects.GetNext(pos));
    if (!e) continue;
    if (e == this) break;
    const CDoublePoint ref = target.GetCurrentReferencePointPos(e->GetStartFrame());
    // The first effect is resolved twice: once to find the placement it starts from, then again
    // below from that placement. Later effects start from where the one before them ended.
    if (first) {
      const ResolvedKeys k = e->ResolveKeyPlacement(carried, ref);
      carried = PlacementOf(k.startTranslation, k.startScale, k.startAngles);
      first = false;
    }
    beforePrevious = carried;
    const ResolvedKeys k = e->ResolveKeyPlacement(carried, ref);
    carried = PlacementOf(k.endTranslation, k.endScale, k.endAngles);
    previous = e;
  }
  // Without an effect before this one, both results stay at the origin.
  if (!previous) return;
  // `start` uses the placement before the previous effect ran, `leaves` the one after it. Each
  // takes the reference point one frame before the effect concerned begins.
  start = beforePrevious.TransformPoint(target.GetCurrentReferencePointPos(previous->GetStartFrame() - 1));
  leaves = carried.TransformPoint(target.GetCurrentReferencePointPos(GetStartFrame() - 1));
}

std::vector<CDoublePoint> CEffectBase::GetMotionPathPoints(CSimpleSymbolObj* target, bool, const ResolvedKeys& keys,
                                                           CDoublePoint& startDir, CDoublePoint& endDir) {
  std::vector<CDoublePoint> poly;
  const CDoublePoint S = m_pathStart, E = m_pathEnd;
  // Types 0 to 2 are explicit and equal the number of control points. The first control is an
  // offset from the start and the second an offset from the end, so moving an end point carries
  // its handle along. A negative type means the automatic shape below.
  if (m_motionPathType >= 0) {
    poly.push_back(S);
    if (m_motionPathType >= 1) poly.push_back(S + m_pathControl1);
    if (m_motionPathType >= 2) poly.push_back(E + m_pathControl2);
    poly.push_back(E);
  } else {
    CEffectBase* prev = GetPreviousEffect();
    CEffectBase* next = GetNextEffect();
    const bool differ = S != E && target;
    bool hasStartInner = false, hasEndInner = false;
    CDoublePoint startInner, endInner;
    // The kind of a shared keyframe is stored on the earlier effect, so the joint at this effect's
    // start is read from `prev` and the one at its end from this effect.
    if (differ && prev && prev->m_motionPathTypeAtKeyframe > 0) {
      hasStartInner = true;
      if (prev->m_motionPathType >= 0 && m_continueFromPrevious) {
        startInner = S - (prev->m_motionPathType == 2 ? prev->m_pathControl2 : prev->m_pathControl1);
      } else {
        // The previous effect's start point, or where it left the object
        // when this effect does not continue from there.
        CDoublePoint prevStart, prevLeaves;
        FindPreviousEffectPoints(*target, prevStart, prevLeaves);
        CDoublePoint A = prevStart;
        if (!m_continueFromPrevious && prevLeaves != S) A = prevLeaves;
        // The handle runs parallel to the chord from the point before S to the point after it, at
        // a quarter of its length. With A = (0, 0), S = (40, 0) and E = (80, 40) it lands on (60,
        // 10).
        startInner = S + (E - A) / 4.0;
      }
    }
    if (differ && next && m_motionPathTypeAtKeyframe > 0) {
      // The next effect resolved with this effect's end as its starting state.
      CMatrix3 endPlacement = LinearOf(keys.endScale, keys.endAngles);
      endPlacement.SetTranslation(keys.endTranslation);
      const ResolvedKeys nk = next->ResolveFrom(endPlacement);
      const CDoublePoint nextRef = target->GetCurrentReferencePointPos(next->GetLastFrame());
      CDoublePoint B = nk.endTranslation + LinearOf(nk.endScale, nk.endAngles).TransformPoint(nextRef);
      // A next effect that starts somewhere else makes the object jump, so the curve leans towards
      // that start rather than towards the next effect's end.
      if (!next->m_continueFromPrevious) {
        const CDoublePoint nextStart = nk.startTranslation + LinearOf(nk.startScale, nk.startAngles)
                                                                 .TransformPoint(target->GetCurrentReferencePointPos(GetLastFrame()));
        if (nextStart != E) B = nextStart;
      }
      hasEndInner = true;
      endInner = E - (B - S) / 4.0;
    }
    poly.push_back(S);
    if (hasStartInner && startInner != S) poly.push_back(startInner);
    if (hasEndInner && endInner != E) poly.push_back(endInner);
    poly.push_back(E);
    const bool prevSmooth = prev && prev->m_motionPathTypeAtKeyframe > 0;
    // A smooth joint at either end calls for a cubic. Two points get inner ones at thirds of the
    // chord; three are raised in degree, which leaves the curve itself unchanged.
    if (poly.size() < 4 && (prevSmooth || m_motionPathTypeAtKeyframe > 0)) {
      if (poly.size() == 2) {
        poly = {S, (S * 2.0 + E) / 3.0, (S + E * 2.0) / 3.0, E};
      } else {
        const CDoublePoint P = poly[1];
        poly = {S, (S + P * 2.0) / 3.0, (P * 2.0 + E) / 3.0, E};
      }
    }
    // Keeps each handle from reaching too far along the chord: at most its whole length with one
    // inner point, half with two. On a chord of 100, a cubic handle reaching 80 gives a ratio of 2
    // * 80 / 100 = 1.6 and is shortened to reach 50. With one inner point, the second test sees
    // the result of the first.
    if (poly.size() > 2) {
      const double m = double(poly.size() - 2);
      const CDoublePoint c = poly.back() - poly.front();
      const double cc = Dot(c, c);
      if (cc > 0) {
        CDoublePoint d1 = poly[1] - poly[0];
        const double r1 = m * Dot(d1, c) / cc;
        if (r1 > 1) {
          d1 = d1 / r1;
          poly[1] = poly[0] + d1;
        }
        CDoublePoint d2 = poly.back() - poly[poly.size() - 2];
        const double r2 = m * Dot(d2, c) / cc;
        if (r2 > 1) {
          d2 = d2 / r2;
          poly[poly.size() - 2] = poly.back() - d2;
        }
      }
    }
    if (S != E) {
      const int m = int(poly.size()) - 2;
      // FindPathPointAt reads these to locate the handles of an automatic path. They use the same
      // offsets as the explicit controls: the first from the start, the second from the end.
      m_autoPathControlCount = m;
      if (m >= 1) m_autoPathControl1 = poly[1] - poly[0];
      if (m == 2) m_autoPathControl2 = -(poly.back() - poly[poly.size() - 2]);
    }
  }
  startDir = poly.size() >= 2 ? poly[1] - poly[0] : CDoublePoint();
  endDir = poly.size() >= 2 ? poly.back() - poly[poly.size() - 2] : CDoublePoint();
  return poly;
}

// Gives one position per frame of the effect, taking the reference point at that frame because it
// can differ from frame to frame.
std::vector<CDoublePoint> CEffectBase::SamplePathPositions(CSimpleSymbolObj* target, const ResolvedKeys& keys) {
  std::vector<CDoublePoint> out;
  const int n = GetDuration();
  for (int step = 0; step < n; ++step) {
    CMatrix3 m;
    InterpolateTransformAtStep(target, step, keys, true, m);
    const CDoublePoint ref = target ? target->GetCurrentReferencePointPos(GetStartFrame() + step) : CDoublePoint();
    out.push_back(m.TransformPoint(ref));
  }
  return out;
}

// Here t is the plain curve parameter, not a fraction of the length as in EvaluatePath with
// constant speed. Any type other than 1 or 2, the automatic one included, gives the straight line.
CDoublePoint CEffectBase::PointOnPath(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (m_motionPathType == 1) return BezierPoint({m_pathStart, m_pathStart + m_pathControl1, m_pathEnd}, t);
  if (m_motionPathType == 2) {
    return BezierPoint({m_pathStart, m_pathStart + m_pathControl1, m_pathEnd + m_pathControl2, m_pathEnd}, t);
  }
  return Lerp(m_pathStart, m_pathEnd, t);
}

// ---------------------------------------------------------------------------
// Editing the path

void CEffectBase::UpdateMotionPathControlPoints() {
  // Turns the path into a cubic. A quadratic keeps its exact curve: with S = 0, E = 90 and a
  // control offset of 30, the new offsets are 20 and -40. Other types get handles at thirds of the
  // chord, here 30 and -30.
  if (m_motionPathType == 2) return;
  const CDoublePoint S = m_pathStart, E = m_pathEnd;
  if (m_motionPathType == 1) {
    const CDoublePoint Q = S + m_pathControl1;
    m_pathControl1 = (S + Q * 2.0) / 3.0 - S;
    m_pathControl2 = (Q * 2.0 + E) / 3.0 - E;
  } else {
    m_pathControl1 = (S * 2.0 + E) / 3.0 - S;
    m_pathControl2 = (S + E * 2.0) / 3.0 - E;
  }
  m_motionPathType = 2;
}

void CEffectBase::SetMotionPathType(int type) {
  CEffectBase* prev = GetPreviousEffect();
  if (type == 0) {
    if (m_motionPathType == 0) return;
    // Straight and quadratic paths cannot hold a smooth joint, so the keyframes at both ends
    // become cusps; the one at the start belongs to the previous effect.
    m_motionPathTypeAtKeyframe = 0;
    if (prev) prev->m_motionPathTypeAtKeyframe = 0;
    m_motionPathType = 0;
  } else if (type == 1) {
    if (m_motionPathType == 1) return;
    m_motionPathTypeAtKeyframe = 0;
    if (prev) prev->m_motionPathTypeAtKeyframe = 0;
    if (m_motionPathType == 2) {
      // The closest single control for a cubic, and the exact inverse of the raise in
      // UpdateMotionPathControlPoints: offsets 20 and -40 over a chord of 90 give (180 - 60) / 4 =
      // 30.
      m_pathControl1 = ((m_pathEnd - m_pathStart) * 2.0 + (m_pathControl1 + m_pathControl2) * 3.0) / 4.0;
    } else {
      m_pathControl1 = (m_pathStart + m_pathEnd) / 2.0 - m_pathStart;
    }
    m_motionPathType = 1;
  } else if (type == 2) {
    UpdateMotionPathControlPoints();
  }
}

void CEffectBase::SetMotionPathTypeAtKeyframe(int kind) {
  CEffectBase* next = GetNextEffect();
  if ((kind == 1 || kind == 2) && next) {
    // Both sides must be cubic before their handles at the shared keyframe can be aligned, so this
    // call also changes the next effect.
    UpdateMotionPathControlPoints();
    next->UpdateMotionPathControlPoints();
    const double l1 = m_pathControl2.Length();
    const double l2 = next->m_pathControl1.Length();
    // The line from one handle's tip to the other's sets the common direction. If the tips
    // coincide, atan2(0, 0) gives 0 and the handles lie along the x axis.
    const CDoublePoint d = next->m_pathControl1 - m_pathControl2;
    const double a = std::atan2(d.y, d.x);
    const CDoublePoint u(std::cos(a), std::sin(a));
    // Kind 1 aligns the handles and keeps each length; kind 2 also evens them out, so lengths 30
    // and 10 both become 20.
    if (kind == 1) {
      m_pathControl2 = -u * l1;
      next->m_pathControl1 = u * l2;
    } else {
      const double mean = (l1 + l2) / 2.0;
      m_pathControl2 = -u * mean;
      next->m_pathControl1 = u * mean;
    }
  } else {
    // Without a next effect the keyframe joins nothing: a cusp.
    kind = 0;
  }
  m_motionPathTypeAtKeyframe = kind;
}

// The stored kind counts only while an effect follows; the last effect reads as a cusp whatever it
// holds.
int CEffectBase::GetKeyframeKind() const { return GetNextEffect() ? m_motionPathTypeAtKeyframe : 0; }

CDoublePoint CEffectBase::GetControlPoint(int index) const { return index == 0 ? m_pathControl1 : m_pathControl2; }

void CEffectBase::SetControlPoint(int index, const CDoublePoint& p) {
  if (index == 0) {
    m_pathControl1 = p;
  } else {
    m_pathControl2 = p;
  }
}

// The clamp turns a negative count into a straight path, so the automatic type cannot be chosen
// here.
void CEffectBase::SetPathControlCount(int count) { m_motionPathType = std::clamp(count, 0, 2); }

void CEffectBase::SetPathControlOffset(int index, const CDoublePoint& offset) { SetControlPoint(index, offset); }

void CEffectBase::SavePath() {
  m_savedPathType = m_motionPathType;
  m_savedControl1 = m_pathControl1;
  m_savedControl2 = m_pathControl2;
}

bool CEffectBase::RestoreSavedPath() {
  // -1 is a valid saved type (automatic), so -2 marks an empty slot. Restoring empties it, and a
  // second call without a new SavePath answers false.
  if (m_savedPathType < -1) return false;
  m_motionPathType = m_savedPathType;
  m_pathControl1 = m_savedControl1;
  m_pathControl2 = m_savedControl2;
  m_savedPathType = -2;
  return true;
}

int CEffectBase::FindPathPointAt(const CDoublePoint& point, const CMatrix3& matrix, double radius,
                                 double& distance) const {
  const int controls = m_motionPathType >= 0 ? m_motionPathType : std::max(0, m_autoPathControlCount);
  const CDoublePoint c1 = m_motionPathType >= 0 ? m_pathControl1 : m_autoPathControl1;
  const CDoublePoint c2 = m_motionPathType >= 0 ? m_pathControl2 : m_autoPathControl2;
  struct Handle {
    CDoublePoint at;
    int index;
  };
  // The order settles overlaps, since the first hit wins: the end point (0), then the second
  // control (2), then the first (1). The start point is not offered.
  std::vector<Handle> handles{{m_pathEnd, 0}};
  if (controls >= 2) handles.push_back({m_pathEnd + c2, 2});
  if (controls >= 1) handles.push_back({m_pathStart + c1, 1});
  int found = -1;
  distance = 0;
  for (const Handle& h : handles) {
    const CDoublePoint p = matrix.TransformPoint(h.at);
    // Handles are rounded to whole units before the comparison. The hit area is a square, so with
    // radius 3 an offset of (3, 3) still counts, at a distance of about 4.24.
    const CDoublePoint d(std::floor(p.x + 0.5) - point.x, std::floor(p.y + 0.5) - point.y);
    if (std::fabs(d.x) <= radius && std::fabs(d.y) <= radius) {
      distance = d.Length();
      found = h.index;
      break;
    }
  }
  return found;
}
