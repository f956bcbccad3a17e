// The graphic object's geometry: the current shape and the shape at a frame
// through morph effects, the pivot and handle points, recentring on the
// origin, baking transforms into the shape, and its bounds.
#include <cmath>
#include <vector>

#include "base/values/double_rect.h"
#include "base/values/handle_constraints.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_morph_effect.h"
#include "geometry/shape_with_style.h"
#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/util/script_text.h"
#include "styles/fill_style.h"

namespace {

// Snaps a point to a grid of half units: x = 10.3 doubles to 20.6, rounds to 21 and comes back as
// 10.5.
CDoublePoint RoundToHalf(const CDoublePoint& p) { return (p * 2.0).Round() / 2.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Current shape and shape at a frame

CSmartHandle<CShapeCore> CGraphicObj::GetShapeCore() {
  // While the document is edited in context and the parent is its own enclosing timeline, the
  // current shape is the one at the parent's current frame, which may be an in-between built by
  // GetShapeAtFrame. Otherwise it is m_core. Callers that write through the returned handle change
  // whichever shape they were given.
  IDocRoot* doc = GetDocRootInterface();
  CDorvoObj* parent = GetParentObj();
  if (doc && parent && doc->IsEditingInContext() && parent->GetEnclosingTimeline() == parent) {
    if (auto* timeline = dynamic_cast<CSceneObj*>(parent)) return GetShapeAtFrame(timeline->GetCurrentFrame());
  }
  return m_core;
}

// Needed after a change to m_core or to the effects, because GetShapeAtFrame hands back the stored
// shape for a repeated frame without looking at either. The value -1 matches no lookup, since
// negative frames are answered before the cache is compared.
void CGraphicObj::ResetShapeAtFrameCache() {
  m_frameShape.Reset();
  m_cachedFrame = -1;
}

// Walks the effects in list order and carries along the last key shape reached, so it relies on
// the list standing in frame order. With morphs over frames 0 to 10 and 11 to 20, frame 15 first
// takes over the target of the first, then blends from it towards the second at step 4 of 10.
CSmartHandle<CShapeCore> CGraphicObj::GetShapeAtFrame(int frame) {
  if (frame < 0) {
    m_frameShape = m_core;
    m_cachedFrame = -1;
    return m_frameShape;
  }
  if (frame == m_cachedFrame && m_frameShape.GetPointer()) return m_frameShape;
  m_cachedFrame = frame;
  m_frameShape = m_core;
  const CEffectList& list = GetEffectList();
  for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
    CEffectObj* effect = list.GetEffectAt(pos);
    // Advances before the null check, so that the continue below cannot stay on the same entry
    // forever.
    list.GetChildren().GetNext(pos);
    if (!effect) continue;
    const int last = effect->GetLastFrame();
    IShapeMorphEffect* morph = AsShapeMorphEffect(effect);
    CSmartHandle<CShapeCore> target;
    if (morph) target = morph->GetMorphTargetShape();
    if (frame < last) {
      const int start = effect->GetStartFrame();
      // A target exists only when morph is not null, so the easing calls below need no check of
      // their own. A frame before the start keeps the shape reached so far.
      if (start <= frame && target.GetPointer()) {
        CSmartHandle<CShapeCore> from = m_frameShape;
        auto* between = new CShapeCore(0);
        between->SetOwner(this);
        CSmartHandle<CShapeCore> result;
        // The handle takes the new shape before the attempt, so that a shape Interpolate cannot
        // fill is released at the end of this block.
        result.SetPointer(between);
        const double t = EasingValue(frame - start, last - start + 1, false, morph->GetMorphEasing(),
                                     morph->IsMorphEaseIn(), morph->IsMorphEaseOut());
        if (between->Interpolate(from.GetPointer(), target.GetPointer(), t)) {
          CDoubleRect bounds;
          between->GetBounds(bounds, false, false, true);
          const int kind = GetReferencePointKind();
          const CDoublePoint a = from->GetReferencePoint(kind);
          const CDoublePoint b = target->GetReferencePoint(kind);
          // The blended reference point is stored relative to the centre of the in-between's
          // bounds: with a.x = 0, b.x = 100, t = 0.25 and the centre at 20, the stored x is 25 -
          // 20 = 5.
          between->SetCustomReferencePoint(a * (1.0 - t) + b * t - bounds.CenterPoint());
          m_frameShape = result;
        }
        // Key shapes of different structure do not tween: the start shape
        // shows until the morph completes.
      }
      break;
    }
    // On its last frame a morph shows the target itself, not a blend. The target also becomes the
    // start shape for the next morph in the list.
    if (target.GetPointer()) m_frameShape = target;
    if (frame == last) break;
  }
  return m_frameShape;
}

// Decides by trial: the target fits if Interpolate can blend it with m_core at the halfway point.
// An effect that is no morph, or a missing shape on either side, is refused. The frame cache is
// not touched.
bool CGraphicObj::AcceptsTargetShape(CEffectObj& effect) {
  IShapeMorphEffect* morph = AsShapeMorphEffect(&effect);
  const CSmartHandle<CShapeCore> target = morph ? morph->GetMorphTargetShape() : CSmartHandle<CShapeCore>();
  const CSmartHandle<CShapeCore> own = m_core;
  if (!target.GetPointer() || !own.GetPointer()) return false;
  // A scratch shape half-way, released again.
  CSmartHandle<CShapeCore> scratch;
  auto* between = new CShapeCore(0);
  between->SetOwner(this);
  scratch.SetPointer(between);
  return between->Interpolate(own.GetPointer(), target.GetPointer(), 0.5);
}

// A negative index asks for the shape's first contour, and an index past the end gives null. The
// caller does not own the result; a contour of an in-between shape lasts only as long as that
// shape is held.
CShapeWithStyle* CGraphicObj::GetContourAt(int index) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return nullptr;
  if (index < 0) return shape->GetFirstShape();
  int i = 0;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos; ++i) {
    CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    if (i == index) return part;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Pivot and handles

CDoublePoint CGraphicObj::GetPivot(int frame) {
  // Frame -2 means the current shape, which can depend on the timeline. Other negative frames
  // reach GetShapeAtFrame and give m_core.
  CSmartHandle<CShapeCore> shape = frame == -2 ? GetShapeCore() : GetShapeAtFrame(frame);
  return shape.GetPointer() ? shape->GetCustomReferencePoint() : CDoublePoint();
}

void CGraphicObj::SetPivot(double x, double y) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (shape.GetPointer()) shape->SetCustomReferencePoint({x, y});
}

CDoublePoint CGraphicObj::GetHandlePoint(int index, bool inView) {
  if (index < 0 || index >= int(GetHandlePointArray().size())) return {kUndefinedCoordinate, kUndefinedCoordinate};
  CDoublePoint p = GetHandlePointArray()[size_t(index)];
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  // Handle points are stored in shape space. The shape's scaled matrix brings them into the
  // object's space, and the view matrix is added on request.
  if (shape.GetPointer()) p = shape->GetScaledMatrix().TransformPointPerspective(p);
  if (inView) {
    CMatrix3 view;
    GetViewMatrix(view, false);
    p = view.TransformPoint(p);
  }
  return p;
}

// Takes the point in the space that GetHandlePoint returns with inView false, so the two can be
// paired to read, change and write back. False means a bad index; a point that ends up unchanged
// still gives true.
bool CGraphicObj::SetHandlePoint(int index, const CDoublePoint& point) {
  const auto& codes = GetHandleFirstCodes();
  if (index < 0 || index >= int(GetHandlePointArray().size())) return false;
  CDoublePoint p = RoundToHalf(point);
  // The list of codes may be shorter than the list of points; a handle without a code is
  // constrained with code 0.
  const int code = index < int(codes.size()) ? codes[size_t(index)] : 0;
  ConstrainAutoShapeHandle(p, code, GetBoundsRect(nullptr, true, false, -2));
  // Rounded a second time because the constraint may have moved the point off the half-unit grid.
  p = RoundToHalf(p);
  if (p != GetHandlePoint(index, false)) {
    CSmartHandle<CShapeCore> shape = GetShapeCore();
    CDoublePoint scale(1, 1);
    if (shape.GetPointer()) scale = shape->GetScaledMatrix().GetScale();
    // A degenerate shape matrix leaves the point in shape space as it is.
    if (!IsNearZero(scale.x)) p.x /= scale.x;
    // Undoes the scale that GetHandlePoint applies: with a scale of 2, a requested 30 is stored as
    // 15.
    if (!IsNearZero(scale.y)) p.y /= scale.y;
    // The qualified name calls the base class version directly, bypassing any override.
    CSymbolObj::MoveAnchorPoint(index, p);
  }
  return true;
}

void CGraphicObj::ResetHandleState() { ResetShapeAtFrameCache(); }

// The handles are read while the shape's matrix still applies and written back once it is baked
// in. Reading them afterwards would give positions under the changed matrix. Writing goes through
// SetHandlePoint, so they are rounded and constrained again.
void CGraphicObj::BakeTransformKeepingHandles() {
  const int n = int(GetHandlePointArray().size());
  std::vector<CDoublePoint> handles;
  handles.reserve(size_t(n));
  for (int i = 0; i < n; ++i) handles.push_back(GetHandlePoint(i, false));
  if (CShapeCore* core = GetOwnCore()) core->BakeMatrix();
  for (int i = 0; i < n; ++i) SetHandlePoint(i, handles[size_t(i)]);
}

// Returns true only if there was a pending matrix to bake, in which case the frame shape and the
// bounds are out of date and are dropped.
bool CGraphicObj::NormalizePendingShape() {
  CShapeCore* core = GetOwnCore();
  if (!core || !core->HasPendingMatrix()) return false;
  BakeTransformKeepingHandles();
  ResetShapeAtFrameCache();
  MarkBoundsStale();
  return true;
}

// ---------------------------------------------------------------------------
// Recentring and transforms

namespace {

// The tolerance absorbs floating-point noise: 12.00000001 counts as whole, 12.001 does not.
bool IsWholeTwips(double v) { return std::abs(v - std::round(v)) < 1e-7; }

// The whole point nearest `c` that the placement's linear part maps to
// whole twips, searched a few twips around it; `c` itself when none is.
CPoint NearestExactCentre(const CMatrix3& m, const CPoint& c) {
  constexpr int kReach = 64;
  auto fits = [&](int x, int y) { return IsWholeTwips(m[0] * x + m[3] * y) && IsWholeTwips(m[1] * x + m[4] * y); };
  if (fits(c.x, c.y)) return c;
  std::vector<int> steps;
  for (int i = 1; i <= kReach; ++i) {
    steps.push_back(-i);
    steps.push_back(i);
  }
  // The offsets now run 0, -1, 1, -2, 2 and so on, so the first match is the nearest, and the
  // lower one wins a tie.
  steps.insert(steps.begin(), 0);
  if (m[1] == 0 && m[3] == 0) {
    // No rotation or skew: each axis on its own.
    int x = c.x, y = c.y;
    bool fx = IsWholeTwips(m[0] * x), fy = IsWholeTwips(m[4] * y);
    for (int d : steps) {
      // With m[0] = 0.25 and c.x = 10, the offsets 0, -1 and 1 give 2.5, 2.25 and 2.75; -2 gives x
      // = 8, which maps to 2.
      if (!fx && IsWholeTwips(m[0] * (c.x + d))) x = c.x + d, fx = true;
      if (!fy && IsWholeTwips(m[4] * (c.y + d))) y = c.y + d, fy = true;
    }
    // Both axes must succeed; otherwise the original centre is kept whole, not half adjusted.
    return fx && fy ? CPoint(x, y) : c;
  }
  constexpr int kTurnedReach = 8;
  // Tests square rings of growing radius. The check on dx and dy skips the inside of a ring, which
  // smaller radii have covered.
  for (int r = 1; r <= kTurnedReach; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if ((std::abs(dx) == r || std::abs(dy) == r) && fits(c.x + dx, c.y + dy)) return CPoint(c.x + dx, c.y + dy);
  return c;
}

}  // namespace

// Makes the centre of the bounds the shape's origin and moves the placement to make up for it.
// With scale 2, translation 100 and centre 10, the new translation is 120; a point at 15 showed at
// 130 and, now at 5, still does.
void CGraphicObj::CenterSymbolOnOrigin(const CMatrix3* placement) {
  CShapeCore* core = GetOwnCore();
  if (!core) return;
  CPoint middle = GetBoundsRect(nullptr, true, false, -2).CenterPoint().ToPoint();
  if (placement) middle = NearestExactCentre(*placement, middle);
  const CDoublePoint c(middle);
  // A centre that comes out as the zero point needs no move, so shape, placement and effects stay
  // as they are.
  if (c.IsZero()) {
    MarkBoundsStale();
    return;
  }
  CMatrix3 m = GetPlacementMatrix();
  const CDoublePoint mapped(m.TransformIntPoint(c.ToPoint()));
  const CDoublePoint d = m.GetTranslation() - mapped;
  for (int i = 0; i < int(GetHandlePointArray().size()); ++i) SetHandlePoint(i, GetHandlePoint(i, false) + d);
  core->Offset(c.x, c.y);
  ResetShapeAtFrameCache();
  m.SetTranslation(mapped);
  SetPlacementMatrix(m);
  // The keys of every effect keep the shape where it was on the stage.
  const CEffectList& list = GetEffectList();
  for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
    CEffectObj* effect = list.GetEffectAt(pos);
    list.GetChildren().GetNext(pos);
    if (!effect) continue;
    CMatrix3 end;
    CMatrix3 start;
    // Both key matrices are read before either position is written, so the start is worked out
    // from the keys as they were.
    effect->GetEndMatrix(*this, end);
    effect->GetStartMatrix(*this, start);
    effect->SetEndPosition(end.TransformPoint(c));
    effect->SetStartPosition(start.TransformPoint(c));
  }
  MarkBoundsStale();
}

// Bakes the step from oldMatrix to newMatrix into the geometry: from scale 2 to scale 3 the shape
// itself grows by 1.5. The points and bounds needed later are measured before the shape changes.
// The inverse requires an oldMatrix that is not singular.
bool CGraphicObj::ApplyMatrixToShape(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, CMatrix3& result,
                                     bool handles, bool pinReference, bool fitBounds, bool withFills) {
  BakeTransformKeepingHandles();
  CMatrix3 d = newMatrix.Multiply(oldMatrix.GetInverse());
  CDoublePoint s = GetCurrentTransformationPoint();
  CDoublePoint e = GetCurrentReferencePointPos(-2);
  const CDoubleRect before = GetBoundsRect(nullptr, true, false, -2);
  if (pinReference && fitBounds) d.SetTranslation(e - d.TransformPoint(e));
  // Copied before FitMatrixToBounds rewrites d, so the result keeps the real transform while the
  // fills follow the fitted one.
  result.Assign(d);
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (shape.GetPointer()) shape->ApplyMatrix(d, withFills);
  ResetShapeAtFrameCache();
  MarkBoundsStale();
  if (handles && withFills) {
    s = d.TransformPoint(s);
    e = d.TransformPoint(e);
    for (int i = 0; i < int(GetHandlePointArray().size()); ++i) SetHandlePoint(i, d.TransformPoint(GetHandlePoint(i, false)));
  }
  const CDoubleRect after = GetBoundsRect(nullptr, true, false, -2);
  const CDoublePoint c = after.CenterPoint();
  if (fitBounds) FitMatrixToBounds(d, before, after);
  if (withFills) TransformFills(shape.GetPointer(), d);
  // For kind 10 the point is stored as an offset from the new centre: a point at 30 with the
  // centre at 20 is kept as 10.
  if (GetTransformationPointKind() == 10) SetCustomTransformationPoint(s - c);
  if (GetReferencePointKind() == 10) SetReferencePointOffset(e - c);
  CMatrix3 current;
  GetMatrix(current);
  result *= current;
  return true;
}

// Replaces the matrix's scale and translation with those that take one box onto the other. From
// 10..30 to 40..80 the scale is 2 and the translation 40 - 10 * 2 = 20. An axis on which the old
// box is flat keeps its scale, which avoids a division by zero.
void CGraphicObj::FitMatrixToBounds(CMatrix3& m, const CDoubleRect& before, const CDoubleRect& after) {
  CDoublePoint scale = m.GetScale();
  if (!IsNearZero(before.Width())) scale.x = after.Width() / before.Width();
  if (!IsNearZero(before.Height())) scale.y = after.Height() / before.Height();
  m.SetScale(scale.x, scale.y);
  m.SetTranslation(after.TopLeft() - before.TopLeft() * scale);
}

void CGraphicObj::TransformFills(const CShapeCore* shape, const CMatrix3& m) {
  if (!shape) return;
  std::vector<CFillStyle*> fills;
  shape->CollectTransformableFills(fills);
  for (CFillStyle* fill : fills) {
    // A fill without a matrix of its own is left alone; the others get the transform appended to
    // theirs.
    if (const CMatrix3* own = fill->GetMatrix()) {
      CMatrix3 changed = *own;
      changed *= m;
      fill->SetMatrix(changed);
    }
  }
}

bool CGraphicObj::ResizeGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix) {
  if (!GetOwnCore() || oldMatrix.IsSingular()) return false;
  CMatrix3 unused;
  // The combined matrix is not wanted here: the change lives in the geometry, and the recentring
  // below adjusts the placement.
  ApplyMatrixToShape(oldMatrix, newMatrix, unused, true, false, false, true);
  // It stands about its own centre again (as every shape the program makes).
  CenterSymbolOnOrigin();
  ResetFrameMatrixCache();
  InvalidateBoundsCache();
  return true;
}

bool CGraphicObj::TransformGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool a, bool b, bool c) {
  CMatrix3 result;
  // The first flag does double duty: it moves the handles and, negated, turns off the pinning of
  // the reference point.
  return ApplyMatrixToShape(oldMatrix, newMatrix, result, a, !a, b, c);
}

// ---------------------------------------------------------------------------
// Bounds

void CGraphicObj::ComputeBounds(CDoubleRect& out, CSwf* /*writer*/, bool /*variant*/, int frame) {
  // Without a shape the caller gets a default rectangle, not its old contents.
  out = CDoubleRect();
  CSmartHandle<CShapeCore> shape = frame == -2 ? GetShapeCore() : GetShapeAtFrame(frame);
  if (shape.GetPointer()) shape->GetBounds(out, false, false, true);
}

void CGraphicObj::GetCornerPointsOnStage(std::vector<CDoublePoint>& points) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return;
  CMatrix3 view;
  GetViewMatrix(view, false);
  shape->GetCornerPoints(points, &view);
}

namespace {

// The last element tells whether a matrix was filled in: an identity has 1 there and counts as
// set.
bool IsMatrixSet(const CMatrix3& m) { return !IsNearZero(m[8]); }

}  // namespace

void CGraphicObj::GetBoundsOnStage(CDoubleRect& out, CSwf* /*writer*/, int /*extra*/, bool usePendingTransform) {
  out = CDoubleRect();
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  CShapeCore* own = GetOwnCore();
  if (!shape.GetPointer() || !own) return;
  const bool ctl = IsAutoShape();
  // Measures the shape as it stands at the moment of the call, which is why the matrix can be
  // swapped between two calls below.
  auto boundsUnder = [&](const CMatrix3& m) {
    CDoubleRect r;
    shape->GetMatrixBounds(r, &m, true, ctl, nullptr, true, true);
    return r;
  };
  const bool pending = usePendingTransform && IsMatrixSet(GetPendingTransform());
  const CMatrix3 reference = own->GetReferenceMatrix();
  const bool hasReference = IsMatrixSet(reference);
  CMatrix3 m;
  if (!pending && !hasReference) {
    GetViewMatrix(m, usePendingTransform);
    out = boundsUnder(m);
  } else {
    CMatrix3 current;
    CMatrix3 parentView;
    GetMatrix(current);
    GetParentViewMatrix(parentView);
    m = current.Multiply(parentView);
    out = boundsUnder(m);
    CMatrix3 n = m;
    bool back = false;
    if (pending) {
      IGraphicDocument* doc = GetGraphicDocument();
      if (doc && doc->IsSelectionEditable()) {
        // With an editable selection the pending transform stands in for the object's own matrix.
        // Otherwise it is taken relative to the current matrix, and the box is brought back
        // through m afterwards.
        n = GetPendingTransform().Multiply(parentView);
      } else {
        n = GetPendingTransform().Multiply(current.GetInverse());
        back = true;
      }
    }
    const CMatrix3 saved = shape->GetMatrix();
    if (hasReference) shape->SetMatrixOnly(reference);
    CDoubleRect b = boundsUnder(n);
    if (back) b = m.TransformRect(b);
    // The shape is shared with the rest of the object, so its own matrix must be put back before
    // anything else reads it.
    shape->SetMatrixOnly(saved);
    out |= b;
  }
  IDocRoot* doc = GetDocRootInterface();
  if (doc && doc->IsSelectionConstrained()) {
    const CMatrix3 t = shape->GetMatrix();
    if (IsMatrixSet(t) || hasReference) {
      // Measures the plain box with the shape's matrix cleared, then sends its four corners
      // through that matrix (or the reference matrix) and m. The upright box around the moved
      // corners is added to the result.
      shape->SetMatrixOnly(CMatrix3());
      CDoubleRect r;
      shape->GetBounds(r, false, false, true);
      shape->SetMatrixOnly(t);
      CDoublePoint corners[4];
      r.GetHandlePoints(corners, 4);
      (hasReference ? reference : t).TransformPointsPerspective(corners, 4);
      m.TransformAffineArray(corners, 4);
      CDoubleRect box(corners[0]);
      for (int i = 1; i < 4; ++i) box |= CDoubleRect(corners[i]);
      out |= box;
    }
  }
}
