// Geometry of the shape character: matrices, bounds, transforms of the
// whole shape or of selected points, hit tests, the reference point, the
// precision scale factor and drawing on a canvas.
#include <algorithm>
#include <cmath>

#include "base/values/bezier.h"
#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/pending_control_points.h"
#include "geometry/rounding_error.h"
#include "geometry/shape_owner.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "geometry/shape_services.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/dorvo_obj.h"
#include "platform/canvas.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

// Measures, transforms, hit-tests and draws a shape kept as a list of parts, each a list of
// records with an end point and control points. The points are seen through one shape matrix
// divided by an integer scale factor; baking writes both into the points and resets them to
// neutral. Auto shapes are not baked: several methods build a temporary regenerated core and run
// themselves on that instead. Pending control points come through one shared cursor, so code that
// wants them rewinds it, walks the parts from the head and parks it at kNone afterwards.
CDoubleRect RoundShapeBounds(const CDoubleRect& r) {
  if (r.IsEmpty()) return CDoubleRect(0, 0, 0, 0);
  return CDoubleRect(r.ToRect());
}

// The fourth power makes the tolerance fall quickly as quality rises: 0 gives 100, 50 gives 0.5^4
// * 100 = 6.25, and 100 gives 0. Input outside 0 to 100 is clamped first.
double SmoothingToTolerance(double quality) {
  const double q = std::clamp(quality, 0.0, 100.0);
  const double f = (100.0 - q) / 100.0;
  return f * f * f * f * 100.0;
}

// ---- matrices -----------------------------------------------------------------------------

CMatrix3 CShapeCore::GetScaledMatrix() const {
  CMatrix3 m = m_matrix;
  if (m_scaleFactor != 1 && !m.IsAffine()) {
    // The output is 1/N of the drawing: with perspective terms the whole
    // projected point is divided, its translation too (the columns that
    // give x and y).
    const double* v = m.Values();
    const double k = 1.0 / m_scaleFactor;
    m.SetValues(v[0] * k, v[1] * k, v[2], v[3] * k, v[4] * k, v[5], v[6] * k, v[7] * k, v[8]);
  } else if (m_scaleFactor != 1) {
    // An affine matrix only has its scale divided, so its translation stays in undivided units,
    // unlike the perspective branch above.
    const CDoublePoint s = m.GetScale();
    m.SetScale(s.x / m_scaleFactor, s.y / m_scaleFactor);
  }
  return m;
}

CDoublePoint CShapeCore::GetMatrixScale() const {
  CDoublePoint s(1, 1);
  // With perspective there is no single scale to extract, so (1, 1) stands in for it and only the
  // scale factor is divided out.
  if (!m_hasPerspective) s = m_matrix.GetScale();
  if (m_scaleFactor != 1) s = s / double(m_scaleFactor);
  return s;
}

void CShapeCore::BakeMatrixWith(const CMatrix3* scaled, const CDoublePoint& scale) {
  if (IsAutoShape()) return;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->TransformAllPerspective(scaled, scale);
}

void CShapeCore::TransformWith(const CMatrix3* matrix, const CMatrix3* scaled, const CDoublePoint& scale) {
  if (IsAutoShape()) return;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;)
    m_parts.GetNext(pos)->TransformAllWithMatrices(matrix, scaled, scale);
}

bool CShapeCore::BakeMatrix() {
  if (IsAutoShape()) return false;
  // Both values depend on m_matrix and m_scaleFactor, so they must be taken before the members are
  // reset below.
  const CMatrix3 scaled = GetScaledMatrix();
  const CDoublePoint scale = GetMatrixScale();
  // The point walk is skipped when it would change nothing, but the members are still reset. The
  // scale is tested as well as the matrix because both are handed to the parts.
  if (!(scaled.IsIdentity() && IsNearValue(scale.x, 1) && IsNearValue(scale.y, 1))) BakeMatrixWith(&scaled, scale);
  m_matrix.SetIdentity();
  m_hasPerspective = false;
  m_pendingMatrix = false;
  m_scaleFactor = 1;
  // True means that the shape has parts, not that any point moved; an auto shape has already
  // returned false with its matrix untouched.
  return !m_parts.IsEmpty();
}

bool CShapeCore::NormalizePendingMatrix() {
  if (!m_pendingMatrix) return false;
  BakeMatrix();
  // BakeMatrix returns early for an auto shape without clearing the flag, so it is cleared here
  // too. Otherwise an auto shape would report a pending matrix on every call.
  m_pendingMatrix = false;
  return true;
}

void CShapeCore::TransformBy(const CMatrix3* matrix) {
  if (IsAutoShape()) return;
  // No extra matrix still means that the shape's own matrix goes into the points, so the end state
  // is the same on both paths: identity matrix, factor 1, nothing pending.
  if (!matrix || matrix->IsIdentity()) {
    BakeMatrix();
    return;
  }
  const CMatrix3 scaled = GetScaledMatrix();
  // The shape matrix and the given one go into the points in a single pass. The reset must follow
  // it, or the old matrix would be applied again on top of the baked points.
  TransformWith(matrix, &scaled, GetMatrixScale());
  m_matrix.SetIdentity();
  m_hasPerspective = false;
  m_pendingMatrix = false;
  m_scaleFactor = 1;
}

void CShapeCore::ApplyMatrix(const CMatrix3& matrix, bool allPoints) {
  // The moves below take the shape matrix as a scale: a perspective one
  // goes into the points first.
  if (m_pendingMatrix || !m_matrix.IsAffine()) BakeMatrix();
  const CMatrix3 m = GetScaledMatrix();
  const CDoublePoint origin = matrix.TransformPoint({0, 0});
  // The part of the translation that whole coordinates cannot hold. It is taken off every moved
  // point, so the image of the origin lands on a whole position.
  const CDoublePoint f = origin - CDoublePoint(origin.ToPoint());
  const CDoublePoint mscale = m.GetScale();
  struct Moved {
    CShapeRecord* record;
    int index;
    CDoublePoint p;
  };
  std::vector<Moved> collected;
  bool previousMoved = false;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = m_parts.GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      bool moves = allPoints || r->IsSelected();
      // A move-to record also travels when the record before it is selected, so a contour start
      // does not stay behind the point it follows.
      if (!moves && !r->IsEdge()) {
        const CShapeRecord* prev = r->GetPrevious();
        moves = prev && prev->IsSelected();
      }
      auto move = [&](int index) {
        const CDoublePoint p = matrix.TransformPoint(r->GetPointWithMatrix(index, &m)) - f;
        // When everything moves, the results are only collected, since the final correction needs
        // the box of all of them. They are divided by the matrix scale because SetPoint below is
        // given no matrix to undo.
        if (allPoints) collected.push_back({r, index, p / mscale});
        else r->SetPointWithMatrix(index, p, &m);
      };
      const int controls = r->GetControlPointCount();
      if (controls == 2) {
        // Control point 1 of a cubic belongs to the start of the edge, so it follows the previous
        // record's end point; control point 2 follows this record's own. The single control point
        // of a quadratic follows either end. DrawOutline uses the same rules, so the two must
        // change together.
        if (previousMoved) move(1);
        if (moves) move(2);
      } else if (controls == 1) {
        if (previousMoved || moves) move(1);
      }
      if (moves) move(0);
      previousMoved = moves;
    }
  }
  if (!allPoints || collected.empty()) return;
  CDoubleRect box(collected[0].p);
  for (const Moved& mv : collected) box.UnionWith(CDoubleRect(mv.p));
  auto correction = [](double lo, double hi) {
    // Picks the smaller shift that brings one side of the box to a whole number. For sides 0.3 and
    // 10.6 the candidates are -0.3 and +0.4, so -0.3 is used and the low side lands on 0.
    const double a = std::round(lo) - lo, b = std::round(hi) - hi;
    return std::fabs(b) < std::fabs(a) ? b : a;
  };
  const CDoublePoint c(correction(box.left, box.right), correction(box.top, box.bottom));
  // One common shift goes to every point, so the distances between them are kept; rounding each
  // point separately would distort the shape.
  for (const Moved& mv : collected) mv.record->SetPoint(mv.index, mv.p + c);
}

void CShapeCore::Offset(double dx, double dy) {
  CMatrix3 m = m_matrix;
  if (!m_matrix.IsAffine()) {
    CDoubleRect b;
    // The bounds are measured before any part is translated, because the quads below describe the
    // shape at its old position.
    GetBounds(b, false, false, true);
    CDoublePoint c[4], src[4], dst[4];
    b.GetCorners(c);
    for (int i = 0; i < 4; ++i) {
      src[i] = c[i] - CDoublePoint(dx, dy);
      dst[i] = m_matrix.TransformPointPerspective(c[i]) - CDoublePoint(dx, dy);
    }
    // Points that shift cannot simply share the old perspective matrix, as the division varies
    // with position. The matrix is refitted so that each corner less (dx, dy) maps to its old
    // image less (dx, dy), which keeps the visible form unchanged.
    m.SetPerspectiveFromQuads(src, dst);
  }
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->Translate({dx, dy}, &m);
  // Stored only after the loop: until then the parts get the new matrix as an argument while the
  // member still holds the old one.
  m_matrix = m;
}

// ---- bounds -------------------------------------------------------------------------------

std::unique_ptr<CShapeCore> CShapeCore::Regenerated(bool withControlPart) const {
  // Null means "not an auto shape", so callers test IsAutoShape before using the result. The
  // caller owns the returned core.
  if (!IsAutoShape()) return nullptr;
  auto core = std::make_unique<CShapeCore>();
  core->RegenerateAutoShape(*this);
  if (withControlPart && !m_parts.IsEmpty()) {
    auto* copy = new CShapeWithStyle;
    copy->CopyFromPart(*m_parts.GetHead());
    const CDoublePoint s = m_matrix.GetScale();
    for (POSITION pos = copy->GetHeadPosition(); pos;) {
      CShapeRecord* r = copy->GetNext(pos);
      // The control part is stored unscaled, so its end points are multiplied by the matrix scale
      // and made whole to match the regenerated outline.
      r->SetEndPoint((r->GetPoint(0) * s).ToPoint());
    }
    core->AddShape(copy);
  }
  return core;
}

void CShapeCore::GetPointBounds(CDoubleRect& out, bool withStroke) const {
  out.SetEmpty();
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = m_parts.GetNext(pos);
    // Records of one list share their core's matrix: it is made once per
    // list, not for every point (shapes are measured for every compile).
    // (The parent is compared: it decides the owner list, which is slower to ask.)
    const void* matrixOwner = nullptr;
    bool haveMatrix = false;
    CMatrix3 m;
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      const CShapeRecord* r = part->GetNext(rp);
      if (!haveMatrix || r->GetParent() != matrixOwner) {
        matrixOwner = r->GetParent();
        m = r->GetShapeMatrix();
        haveMatrix = true;
      }
      const int extent = withStroke ? r->GetStrokeExtent() : 0;
      // Control points are counted along with end points. A curve lies inside the hull of its
      // points, so the box holds the curve but may be larger than it.
      for (int i = 0; i < r->GetPointCount(); ++i) {
        CDoubleRect one(r->GetPointWithMatrix(i, &m));
        // Half the stroke lies on each side of the line: an extent of 40 grows the point's box by
        // 20 on every side.
        if (extent != 0) one.Inflate(extent / 2.0);
        out.UnionWith(one);
      }
    }
  }
}

void CShapeCore::GetBounds(CDoubleRect& out, bool withStrokes, bool withControls, bool round) {
  if (withStrokes && IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(withControls);
    // The control part, if wanted, is already a part of the new core, so the inner call passes
    // false. That core must not report itself as an auto shape, or this would recurse without end.
    core->GetBounds(out, true, false, round);
    return;
  }
  CPendingCursorScope cursor(PendingControlPoints::kNone);
  CDoubleRect r;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    r.UnionWith(withStrokes ? part->GetStrokeBounds() : part->GetBounds());
  }
  // An empty union is turned into the zero rectangle, so callers never receive the internal empty
  // marker.
  out = round ? RoundShapeBounds(r) : (r.IsEmpty() ? CDoubleRect(0, 0, 0, 0) : r);
}

void CShapeCore::GetTransformedBounds(CDoubleRect& out, const CMatrix3* matrix, bool round) {
  // The cursor is shared by the whole program, so it is rewound before the walk and parked after
  // it. Without the last step, later code would carry on from where this walk stopped.
  PendingControlPoints::Get().Rewind();
  CDoubleRect r;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    r.UnionWith(matrix ? part->GetBoundsEx(matrix, false, false, nullptr) : part->GetBounds());
  }
  PendingControlPoints::Get().cursor = PendingControlPoints::kNone;
  out = round ? RoundShapeBounds(r) : (r.IsEmpty() ? CDoubleRect(0, 0, 0, 0) : r);
}

CDoubleRect CShapeCore::UnionOfPartBounds(const CMatrix3* prescale, bool withStrokes, bool withControls,
                                          const CMatrix3* extra) {
  // Neither rewinds nor parks the pending cursor; callers do so around it, which lets
  // GetMatrixBounds run it twice with different cursor settings.
  CDoubleRect r;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;)
    r.UnionWith(m_parts.GetNext(pos)->GetBoundsEx(prescale, withStrokes, withControls, extra));
  return r;
}

namespace {

// A pure scale matrix of a matrix's non-uniform scale, or false when the
// scale is uniform (or there is no matrix).
bool NonUniformPrescale(const CMatrix3* matrix, CMatrix3& prescale) {
  if (!matrix) return false;
  const CDoublePoint s = matrix->GetScale();
  // For a scale of (2, 1) the prescale becomes (2, 1) and the caller must then set its own
  // matrix's scale to (1, 1), or the stretch would count twice. For (3, 3) the result is false,
  // prescale stays untouched and the full matrix is applied later.
  if (IsNearValue(s.x, s.y)) return false;
  prescale.SetIdentity();
  prescale.SetScale(s.x, s.y);
  return true;
}

}  // namespace

void CShapeCore::GetMatrixBounds(CDoubleRect& out, const CMatrix3* matrix, bool withStrokes, bool withControls,
                                 const CMatrix3* extra, bool round, bool twoPass) {
  if (withStrokes && IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(withControls);
    core->GetMatrixBounds(out, matrix, true, false, nullptr, round, false);
    return;
  }
  CMatrix3 prescale;
  const bool pre = NonUniformPrescale(matrix, prescale);
  PendingControlPoints& pending = PendingControlPoints::Get();
  pending.Rewind();
  // Read before the passes, since it decides whether a second one is worth making: with nothing
  // pending, the first result stands alone.
  const bool hadPending = pending.GetCount() > 0;
  CDoubleRect r = UnionOfPartBounds(pre ? &prescale : nullptr, withStrokes, withControls, extra);
  if (twoPass && hadPending) {
    pending.cursor = PendingControlPoints::kNoCache;
    // The result is the union of both passes, so it can only grow with the second one.
    r.UnionWith(UnionOfPartBounds(pre ? &prescale : nullptr, withStrokes, withControls, extra));
  }
  pending.cursor = PendingControlPoints::kNone;
  if (matrix && !r.IsEmpty()) {
    CMatrix3 m = *matrix;
    if (pre) m.SetScale(1, 1);
    // The box is transformed, not the points, and the answer is upright again. Under rotation it
    // can therefore be larger than the tight bounds: a square box of side 10 turned by 45 degrees
    // gives one of about 14.1.
    r = m.TransformRect(r);
  }
  out = round ? RoundShapeBounds(r) : (r.IsEmpty() ? CDoubleRect(0, 0, 0, 0) : r);
}

void CShapeCore::GetCornerPoints(std::vector<CDoublePoint>& points, const CMatrix3* matrix) {
  points.clear();
  // The regenerated outline is used only while the select tool is busy; when it is idle, the auto
  // shape's stored parts are measured.
  if (IsAutoShape() && !ShapeEditingServices().IsSelectToolIdle()) {
    std::unique_ptr<CShapeCore> core = Regenerated(false);
    core->GetCornerPoints(points, matrix);
    return;
  }
  CMatrix3 prescale;
  const bool pre = NonUniformPrescale(matrix, prescale);
  PendingControlPoints::Get().Rewind();
  const CDoubleRect r = UnionOfPartBounds(pre ? &prescale : nullptr, true, false, nullptr);
  PendingControlPoints::Get().cursor = PendingControlPoints::kNone;
  // Callers get either four points or none; an empty shape leaves the vector cleared.
  if (r.IsEmpty()) return;
  CDoublePoint c[4];
  r.GetCorners(c);
  CMatrix3 m;
  if (matrix) {
    m = *matrix;
    if (pre) m.SetScale(1, 1);
  }
  // Corners are transformed one by one, so a rotated matrix yields a rotated quad, where
  // GetMatrixBounds would give its upright box.
  for (const CDoublePoint& p : c) points.push_back(matrix ? m.TransformPoint(p) : p);
}

void CShapeCore::GetUntransformedBounds(CDoubleRect& out, bool round) {
  const int factor = m_scaleFactor;
  const CMatrix3 matrix = m_matrix;
  // The shape's matrix and factor are made neutral for the one GetBounds call and put back after
  // it. Code reached from that call sees the neutral values, so nothing there may rely on the real
  // ones.
  m_scaleFactor = 1;
  m_matrix.SetIdentity();
  GetBounds(out, false, false, round);
  m_scaleFactor = factor;
  m_matrix = matrix;
}

// ---- hit tests ----------------------------------------------------------------------------

CShapeWithStyle* CShapeCore::HitTestRecords(const CPoint& point, const CMatrix3* extra, CShapeRecord*& record,
                                            int& code, double& t, int mode) {
  record = nullptr;
  code = -1;
  t = 0.0;
  const CMatrix3 scaled = GetScaledMatrix();
  const CMatrix3 view = extra ? *extra : CMatrix3();
  // Walks from the tail because DrawWithGdi paints from the head: the last part lies on top, so it
  // is the first to be offered the hit. On a miss the record is null and the result is null.
  for (POSITION pos = m_parts.GetTailPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetPrev(pos);
    CShapeRecord* r = part->HitTest(NonIdentity(&scaled), point, view, code, t, kHitTolerance, mode);
    if (r) {
      record = r;
      return part;
    }
  }
  return nullptr;
}

bool CShapeCore::HitTest(const CPoint& point, const CMatrix3& matrix) {
  if (IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(false);
    return core->HitTest(point, matrix);
  }
  CDorvoObj* graphic = GetOwnerGraphic();
  const bool testFills = !(graphic && graphic->IsOutline());
  const CMatrix3 scaled = GetScaledMatrix();
  int fillCount = 0;
  std::vector<int> counts;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    // The count carries over to following parts without styles of their own, just as DrawWithGdi
    // draws them with the styles of an earlier part.
    if (part->HasStyles()) fillCount = part->GetFillStyleCount();
    if (fillCount != 0 && testFills) {
      counts.assign(size_t(fillCount), 0);
      part->AccumulateCrossings(point, matrix, m_fillOverlaps, counts);
      for (int c : counts) {
        // One counter per fill. With overlaps filled, any non-zero count is a hit; otherwise only
        // an odd one is. A count of 2 hits in the first case and misses in the second.
        if (m_fillOverlaps ? c != 0 : (c & 1) != 0) return true;
      }
    }
    int code = -1;
    double t = 0;
    // Edges are tested even when the fill is not, so an outlined graphic or a part without fills
    // can still be hit on its lines.
    if (part->HitTest(NonIdentity(&scaled), point, matrix, code, t, kHitTolerance, kHitModeNormal)) return true;
  }
  return false;
}

CDoublePoint CShapeCore::GetReferencePoint(int kind) {
  // The origin needs no bounds, so this returns before measuring. Kinds 1 to 9 run row by row from
  // top left to bottom right: for a box from (0, 0) to (100, 40), kind 6 is (100, 20).
  if (kind == 0) return {0, 0};
  CDoubleRect b;
  GetBounds(b, false, false, true);
  switch (kind) {
    case 1: return b.TopLeft();
    case 2: return {b.CenterPoint().x, b.Top()};
    case 3: return b.TopRight();
    case 4: return {b.Left(), b.CenterPoint().y};
    case 5: return b.CenterPoint();
    case 6: return {b.Right(), b.CenterPoint().y};
    case 7: return b.BottomLeft();
    case 8: return {b.CenterPoint().x, b.Bottom()};
    case 9: return b.BottomRight();
    // The custom point is an offset from the centre, so it follows the shape when the bounds move.
    case 10: return b.CenterPoint() + m_customReference;
    default: return {0, 0};
  }
}

void CShapeCore::FitFills(CFillStyle* fill) {
  CDoubleRect b;
  GetUntransformedBounds(b, true);
  CDoublePoint q[4];
  b.GetCorners(q);
  // The corners come from bounds measured without the matrix, so perspective has to be applied to
  // them here; an affine matrix is left out of the quad.
  if (m_hasPerspective) m_matrix.TransformPointsPerspective(q, 4);
  if (m_autoShapeKind != kAutoShapeCube) {
    if (fill) {
      fill->MapReferenceToQuad(q);
      return;
    }
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
      CShapeWithStyle* part = m_parts.GetNext(pos);
      // With no fill given, the first fill of each part and the first fill of its lines are
      // fitted, all to the quad of the whole shape.
      if (CFillStyle* f = part->GetFirstFillStyle(false)) f->MapReferenceToQuad(q);
      if (CFillStyle* f = part->GetFirstFillStyle(true)) f->MapReferenceToQuad(q);
    }
    return;
  }
  if (m_parts.IsEmpty()) return;
  CShapeWithStyle* first = m_parts.GetHead();
  if (!fill) fill = first->GetFirstFillStyle(false);
  if (first->GetFillStyleCount() == 0) return;
  std::vector<CDoublePoint> p;
  // Only the end points of the first part's first four records are used; they describe the cube
  // face that the fill is fitted to.
  for (POSITION pos = first->GetHeadPosition(); pos && p.size() < 4;) {
    CDoublePoint pt = first->GetNext(pos)->GetPoint(0);
    if (m_hasPerspective) pt = m_matrix.TransformPointPerspective(pt);
    p.push_back(pt);
  }
  if (p.size() < 3) return;
  // When points 1 and 2 differ in both x and y they are opposite corners of an upright rectangle,
  // so three points are enough. Otherwise the face is slanted and needs all four.
  if (p[1].x != p[2].x && p[1].y != p[2].y) {
    if (fill) {
      const CPoint tl = p[2].ToPoint(), br = p[1].ToPoint();
      fill->FitMatrixToRect(CRect(tl.x, tl.y, br.x, br.y));
    }
  } else if (p.size() >= 4) {
    const double d = p[1].y - p[2].y + p[3].y - p[0].y;
    // e adds the lengths of two horizontal sides, so e / 2 is their average; d does the same for
    // vertical sides. For points (0, 20), (130, 0), (30, 0), (100, 20), e is 200 and the quad
    // becomes (0, 20), (100, 20), (130, 0), (30, 0).
    const double e = p[3].x - p[0].x + p[1].x - p[2].x;
    CDoublePoint quad[4];
    if (p[0].x == p[2].x || (p[1].y == p[2].y && p[0].y == p[3].y)) {
      quad[0] = p[0];
      quad[1] = {p[0].x + e / 2, p[0].y};
      quad[2] = {p[1].x, p[2].y};
      quad[3] = {p[1].x - e / 2, p[2].y};
    } else {
      quad[0] = p[0];
      quad[1] = {p[2].x, p[1].y - d / 2};
      quad[2] = {p[2].x, p[1].y};
      quad[3] = {p[0].x, p[0].y + d / 2};
    }
    if (fill) fill->MapReferenceToQuad(quad);
  }
  // The line fill is fitted to the quad of the whole shape, not to the face used for the area
  // fill.
  if (CFillStyle* lineFill = first->GetFirstFillStyle(true)) lineFill->MapReferenceToQuad(q);
}

// ---- precision scale factor ----------------------------------------------------------------

namespace {

// The smallest factor that keeps coordinates within bounds `r` (with the
// export offset added) in the record's range.
int MinimumScaleFactorFor(const CDoubleRect& r) {
  const double b = std::max(r.Width(), r.Height());
  // Saturated: a damaged matrix can make the bounds astronomically large.
  const double n = 1 - std::trunc(b / -65535.0);
  // Written as a negated test so that NaN also takes this branch; converting such a value to int
  // would be undefined.
  if (!(n < 2147483647.0)) return 2147483647;
  return std::max(int(n), 1);
}

}  // namespace

int CShapeCore::GetMinimumScaleFactor() const {
  CDoubleRect r;
  GetPointBounds(r);
  r += m_exportOffset;
  return MinimumScaleFactorFor(r);
}

double CShapeCore::GetLargestError(double step, double limit) const {
  double largest = 0;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    const double e = m_parts.GetNext(pos)->GetLargestRoundingError(step, limit);
    // Above the limit the exact error no longer matters, so the walk stops and returns a value
    // certain to exceed the limit: 3 for a limit of 0.5. Compare the result with the limit only.
    if (e > limit) return (limit + 1) * 2;
    largest = std::max(largest, e);
  }
  return largest;
}

int CShapeCore::ComputeScaleFactor() {
  if (IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(false);
    return core->ComputeScaleFactor();
  }
  CDoubleRect r;
  GetPointBounds(r);
  r += m_exportOffset;
  const double h = r.Height(), w = r.Width();
  const double b = std::max(h, w);
  // The tolerance is a percentage of the larger side, squared to compare with the error values: 1
  // percent of 200 gives 2 * 2 = 4.
  const double limit = (m_tolerance * b / 100) * (m_tolerance * b / 100);
  // Candidates must stay below a quarter of the smaller side, so a thin shape is never divided
  // until little of it remains.
  const int q = ClampRound(std::min(h, w) * 0.25);
  // The same bounds give the minimum: measuring every point again would
  // double the work of a compile of many small shapes.
  const int nmin = MinimumScaleFactorFor(r);
  int result = nmin;
  const bool hasPoints = GetPointCount() > 0;
  // The points and widths measured do not depend on the candidate step:
  // they are gathered once and each candidate only rounds them.
  std::vector<CDoublePoint> samples;
  std::vector<int> widths;
  bool gathered = false;
  auto largestError = [&](double step) {
    if (!gathered) {
      const CMatrix3 m = GetScaledMatrix();
      for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
        const CShapeWithStyle* part = m_parts.GetNext(pp);
        for (POSITION pos = part->GetHeadPosition(); pos;) {
          int w = 0;
          part->GetNext(pos)->CollectRoundingSamples(m, m_exportOffset, samples, w);
          // Equal widths give equal errors, so each width is kept once; 0 means that the record
          // reported none.
          if (w != 0 && std::find(widths.begin(), widths.end(), w) == widths.end()) widths.push_back(w);
        }
      }
      gathered = true;
    }
    double largest = 0;
    for (int w : widths) {
      largest = std::max(largest, StrokeRoundingError(w, step));
      // Stops at the first error above the limit, so the value is the true maximum only when it is
      // within the limit.
      if (largest > limit) return largest;
    }
    for (const CDoublePoint& p : samples) {
      largest = std::max(largest, PointRoundingError(p, step));
      if (largest > limit) return largest;
    }
    return largest;
  };
  // With no points, no size, or a tolerance near zero on a shape with a bitmap fill, the search is
  // skipped and the minimum factor is used.
  if (hasPoints && b > 0 && !(IsNearZero(m_tolerance) && HasBitmapFill())) {
    bool done = false;
    for (int k = 16; k >= 1 && !done; --k) {
      // Candidates run strictly downward: 7/4, 6/4, 5/4 and 4/4 of each power of two, then 3 and
      // 2. For a smaller side of 100, q is 25, so the tries are 24, 20, 16, 14, 12 and so on. The
      // first to pass is thus the largest that passes.
      const int d = k == 1 ? 2 : 4;
      const LONGLONG p = LONGLONG(1) << k;
      if (!(p < q)) continue;
      for (int j = 2 * d - 1; j >= d; --j) {
        const LONGLONG n = (LONGLONG(j) * p) / d;
        if (n >= q) continue;
        // Every later candidate is smaller still, so the whole search ends here and the minimum
        // factor stands.
        if (n < nmin) {
          done = true;
          break;
        }
        if (largestError(1.0 / double(n)) <= limit) {
          result = int(n);
          done = true;
          break;
        }
      }
    }
  }
  return std::max(result, nmin);
}

// ---- drawing --------------------------------------------------------------------------------

void CShapeCore::DrawOutline(CCanvas& dc, const CMatrix3* moving, const CMatrix3* still, bool selectedOnly) {
  if (IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(false);
    // A regenerated outline has no selection to go by, so the whole of it is drawn with the moving
    // matrix.
    core->DrawOutline(dc, moving, nullptr, false);
    return;
  }
  const CMatrix3 scaled = GetScaledMatrix();
  PendingControlPoints& pending = PendingControlPoints::Get();
  pending.Rewind();
  bool previousMoves = false;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = m_parts.GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      bool moves = !selectedOnly || r->IsSelected();
      if (!moves && !r->IsEdge()) {
        const CShapeRecord* prev = r->GetPrevious();
        moves = prev && prev->IsSelected();
      }
      auto device = [&](int index, bool pointMoves) {
        CDoublePoint p(r->GetPointWithMatrix(index, &scaled).ToPoint());
        if (index > 0 && r->IsEdge()) {
          CDoublePoint over;
          // A pending position replaces the stored control point, and it still goes through the
          // moving or still matrix below.
          if (pending.Take(static_cast<const CEdge*>(r), index, over)) p = CDoublePoint(over.ToPoint());
        }
        const CMatrix3* m = pointMoves ? moving : still;
        if (m) p = m->TransformPoint(p);
        return p / 20.0;
      };
      const int controls = r->GetControlPointCount();
      if (!r->IsEdge()) {
        dc.MoveTo(device(0, moves).ToPoint());
      } else if (controls == 0) {
        dc.LineTo(device(0, moves).ToPoint());
      } else if (controls == 1) {
        DrawQuadraticTo(dc, device(1, moves || previousMoves), device(0, moves));
      } else {
        DrawCubicTo(dc, device(1, previousMoves), device(2, moves), device(0, moves));
      }
      previousMoves = moves;
    }
  }
  pending.cursor = PendingControlPoints::kNone;
}

namespace {

// A colour through the colour transform, blended over the background by its
// alpha (drawing on a device without alpha).
COLORREF OpaqueColour(CColor c, const CColorTransform* transform, COLORREF background) {
  // The colour was passed by value, so the transform changes only this copy.
  if (transform) transform->Apply(c);
  const int a = c.GetAlpha();
  if (a == 0) return background;
  if (a == 255) return RGB(c.GetRed(), c.GetGreen(), c.GetBlue());
  // Alpha 51 is a fifth: background 200 and colour 100 mix to about 180. The conversion to BYTE
  // drops the fraction.
  auto mix = [a](int bg, int fg) { return BYTE(std::min(255.0, (1 - a / 255.0) * bg + (a / 255.0) * fg)); };
  return RGB(mix(GetRValue(background), c.GetRed()), mix(GetGValue(background), c.GetGreen()),
             mix(GetBValue(background), c.GetBlue()));
}

CColor FillColour(const CFillStyle* fill) {
  if (const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, fill)) return solid->GetFillSolidColor();
  // A gradient, a bitmap or a missing fill has no single colour, so opaque black is used; lines
  // with such fills are therefore drawn black.
  return CColor(0, 0, 0, 255);
}

CCanvasPen PenFor(const CLineStyle* line, const CColorTransform* transform, COLORREF background) {
  if (!line || !line->GetFill()) return CCanvasPen(PS_NULL, 0, 0);
  const COLORREF colour = OpaqueColour(FillColour(line->GetFill()), transform, background);
  const int width = line->GetStrokeWidth();
  const int dashes = line->GetDashCount();
  // Width 0 is a hairline: a pen of width 1 without PS_GEOMETRIC. Other widths are divided by 20,
  // so 40 gives a pen of 2.
  CCanvasPen pen(dashes > 0 ? PS_USERSTYLE : PS_SOLID, width == 0 ? 1 : ClampRound(width / 20.0), colour);
  if (width != 0) pen.style |= PS_GEOMETRIC;
  for (int i = 0; i < dashes; ++i) pen.dashes.push_back(line->GetDashAt(i));
  return pen;
}

}  // namespace

void CShapeCore::DrawWithGdi(CCanvas& dc, const CMatrix3& matrix, const CColorTransform* transform,
                             COLORREF background) {
  if (IsAutoShape()) {
    std::unique_ptr<CShapeCore> core = Regenerated(false);
    core->DrawWithGdi(dc, matrix, transform, background);
    return;
  }
  LOGBRUSH nullBrush;
  nullBrush.lbStyle = BS_NULL;
  const CCanvasPen oldPen = dc.SelectPen(CCanvasPen(PS_NULL, 0, 0));
  const LOGBRUSH oldBrush = dc.SelectBrush(nullBrush);
  const CLineStyle* currentLine = nullptr;
  const CFillStyle* currentFill = nullptr;
  bool first = true;
  const CShapeWithStyle* styled = nullptr;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = m_parts.GetNext(pp);
    // A part without styles of its own is drawn with those of its group.
    if (part->HasStyles() || !styled) styled = part;
    const CLineStyle* line = styled->GetFirstLineStyle();
    const CFillStyle* fill = styled->GetFirstFillStyle(false);
    // The first part always selects its pen, because a null line would otherwise equal the initial
    // null currentLine and the choice would be skipped. The brush below works the same way.
    if (first || !(line == currentLine || (line && currentLine && line->IsEqual(currentLine)))) {
      dc.SelectPen(PenFor(line, transform, background));
      currentLine = line;
    }
    if (first || !(fill == currentFill || (fill && currentFill && fill->IsEqual(currentFill)))) {
      LOGBRUSH brush = nullBrush;
      if (fill && fill->IsSolid()) {
        brush.lbStyle = BS_SOLID;
        brush.lbColor = OpaqueColour(FillColour(fill), transform, background);
      }
      dc.SelectBrush(brush);
      currentFill = fill;
    }
    first = false;
    // Asked of the canvas, since the selection above may have been skipped. Gradient and bitmap
    // fills leave the null brush in place and are painted separately.
    const bool haveBrush = dc.GetCurrentBrush().lbStyle != BS_NULL;
    const bool havePen = !dc.GetCurrentPen().IsNull();

    auto tracePath = [&] {
      dc.BeginPath();
      CPoint contourStart;
      for (POSITION pos = part->GetHeadPosition(); pos;) {
        const CShapeRecord* r = part->GetNext(pos);
        auto device = [&](int i) { return CDoublePoint(matrix.TransformPoint(r->GetTransformedEndPoint(i)) / 20.0); };
        if (!r->IsEdge()) {
          dc.MoveTo(device(0).ToPoint());
          contourStart = r->GetEndPoint();
          continue;
        }
        const CDoublePoint end = device(0);
        if (r->GetControlPointCount() == 0) {
          dc.LineTo(end.ToPoint());
        } else if (r->GetControlPointCount() == 1) {
          // The canvas draws cubics only, so the quadratic is raised to one: its controls lie two
          // thirds of the way from each end to c. With start 0, c 30 and end 60 they are 20 and
          // 40. The start is read back from the canvas, so every earlier record must already be
          // drawn.
          const CDoublePoint start(dc.GetCurrentPosition());
          const CDoublePoint c = device(1);
          const CPoint pts[3] = {((start + c * 2.0) / 3.0).ToPoint(), ((c * 2.0 + end) / 3.0).ToPoint(),
                                 end.ToPoint()};
          dc.PolyBezierTo(pts, 3);
        } else {
          const CPoint pts[3] = {device(1).ToPoint(), device(2).ToPoint(), end.ToPoint()};
          dc.PolyBezierTo(pts, 3);
        }
        // Compares the stored end points, not the device ones, so rounding cannot close an open
        // contour. Closing gives the seam a line join instead of two end caps.
        if (r->GetEndPoint() == contourStart) dc.CloseFigure();
      }
      dc.EndPath();
    };
    tracePath();
    const bool painted = fill && (fill->IsGradient() || fill->IsBitmap());
    if (painted) {
      // The path clips the fill's own painting; the outline goes over it.
      const int saved = dc.SaveDC();
      dc.SelectClipPath(RGN_AND);
      CRect box;
      // An empty clip region means that nothing of the fill would show, so painting is skipped;
      // the one-unit margin covers the edges of the box.
      if (dc.GetClipBox(&box) != NULLREGION) {
        box.InflateRect(1, 1);
        if (const CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, fill)) {
          IShapeCoreOwner* owner = AsShapeCoreOwner(GetOwner());
          grad->PaintToDC(dc, box, matrix, transform, background, owner && owner->HasEffectWithFilters());
        } else if (const CFillBitmap* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, fill)) {
          bitmap->PaintToDC(dc, box, matrix, transform, background);
        }
      }
      // The clip has to go before stroking, or the outer half of the outline would be cut off.
      dc.RestoreDC(saved);
      if (havePen) {
        // Selecting the path as the clip used it up, so it is traced again for the stroke.
        tracePath();
        dc.StrokePath();
      }
    } else if (havePen && haveBrush) {
      dc.StrokeAndFillPath();
    } else if (haveBrush) {
      dc.FillPath();
    } else if (havePen) {
      dc.StrokePath();
    } else {
      // With neither pen nor brush, the path is discarded so that it does not stay on the canvas.
      dc.AbortPath();
    }
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}
