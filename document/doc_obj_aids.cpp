// The stage's layout aids as the movie keeps them: the grid, the guides
// and snapping to them.
#include <algorithm>
#include <cmath>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "model/handle_drag.h"
#include "model/scene_obj.h"
#include "model/guide_line.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

// Holds the movie's switches for grid, guides and snapping, and applies them. Guides live in two
// places, the movie's own list and a scene's, and most of the code here works across both. A guide
// drag has a fixed order: BeginGuideDrag records the objects touching the guide and their starting
// matrices, ApplyGuideDrag moves them for each new position, and RestoreGuideDrag puts them back
// from the same records. Snapping works in stage twips, 20 to a pixel, and lets handles, guides
// and grid compete by weighted distance before whole pixels are tried.
bool CDocObj::GetLayoutAid(LayoutAid aid) const {
  switch (aid) {
    case kAidShowGrid: return m_showGrid;
    case kAidSnapGrid: return m_snapGrid;
    case kAidShowGuides: return m_showGuides;
    case kAidSnapGuides: return m_snapGuides;
    case kAidLockGuides: return m_lockGuides;
    case kAidSnapHandles: return m_snapHandles;
    case kAidSnapPixels: return m_snapPixels;
  }
  return false;
}

void CDocObj::SetLayoutAid(LayoutAid aid, bool on) {
  switch (aid) {
    case kAidShowGrid: m_showGrid = on; break;
    case kAidSnapGrid: m_snapGrid = on; break;
    case kAidShowGuides: m_showGuides = on; break;
    case kAidSnapGuides: m_snapGuides = on; break;
    case kAidLockGuides: m_lockGuides = on; break;
    case kAidSnapHandles: m_snapHandles = on; break;
    case kAidSnapPixels: m_snapPixels = on; break;
  }
  UpdateAllViews();
}

namespace {

// The scene whose own guides the guide operations reach: the timeline the
// commands work in, when it is a scene.
CSceneObj* GuideScene(CDocObj& root) { return DYNAMIC_DOWNCAST(CSceneObj, root.GetCommandTimeline()); }

}  // namespace

bool CDocObj::HasAnyGuides() {
  CSceneObj* scene = GuideScene(*this);
  return !m_guides.empty() || (scene && !scene->GetGuideLines().empty());
}

bool CDocObj::RemoveAllGuides() {
  // Leaving before the group opens and the state is recorded keeps an empty removal from recording
  // a command.
  if (!HasAnyGuides()) return false;
  CDocEditGroup group(this);
  CSymbolObj* timeline = GetCommandTimeline();
  RecordCommandState(CString(u"Remove all guidelines from ") + (timeline ? timeline->GetNameOrTypeName() : GetName()));
  m_guides.clear();
  if (CSceneObj* scene = GuideScene(*this)) scene->RemoveAllGuidelines(false);
  UpdateAllViews();
  return true;
}

// Adds to the movie's list or, when movieWide is false, to the scene open as the current timeline;
// without such a scene the result is false. SnapPoint compares the position with stage twips, so
// it must be given in them.
bool CDocObj::AddGuide(bool horizontal, double position, bool record, bool movieWide) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    return scene && scene->AddGuideline(horizontal, position, record);
  }
  if (record) RecordChange(CString(u"Add guideline to ") + GetNameOrTypeName(), false);
  m_guides.push_back(SMovieGuide{horizontal, position});
  UpdateAllViews();
  return true;
}

// The index counts within the one list that movieWide picks. It is checked before anything is
// recorded, and the negative test comes before the cast to size_t, which would turn -1 into a huge
// number.
bool CDocObj::RemoveGuide(int index, bool movieWide, bool record) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    if (!scene || index < 0 || size_t(index) >= scene->GetGuideLines().size()) return false;
    scene->RemoveGuideline(index, record);
    return true;
  }
  if (index < 0 || size_t(index) >= m_guides.size()) return false;
  if (record) RecordChange(CString(u"Remove guideline from ") + GetNameOrTypeName(), false);
  m_guides.erase(m_guides.begin() + index);
  UpdateAllViews();
  return true;
}

namespace {

// Closer than this, an edge lies on a guide.
constexpr double kGuideTouch = 32;

struct SGuideEdges {
  CDoubleRect bounds;
  CDoublePoint reference;
};

// The matrix from the object's parent to the edited timeline's stage (the
// space the guides lie in): the placements of an opened group, or of a
// clip opened in place, that hold the object.
CMatrix3 ParentStageMatrix(CSymbolObj* o) {
  CMatrix3 m;
  if (CSymbolObj* parent = o->GetParentSymbol()) parent->GetStageMatrix(m, true);
  return m;
}

// The object's bounds and reference point on the stage, `parent` mapping
// its parent's space there.
bool GuideEdgesOf(CSymbolObj* o, const CMatrix3& parent, SGuideEdges& out) {
  // Bounds without a finite left or top, or turned inside out, have no edge to compare, so the
  // caller skips the object. A width or height of zero passes here.
  o->GetBoundsThroughMatrix(out.bounds, nullptr, parent, true);
  if (!std::isfinite(out.bounds.left) || !std::isfinite(out.bounds.top) || out.bounds.right < out.bounds.left ||
      out.bounds.bottom < out.bounds.top)
    return false;
  out.reference = o->GetCurrentReferencePointOnStage(false) * 20.0;
  return true;
}

// The objects a guide may carry: those of the timeline, the children of an
// opened group in place of the group (its parts are what the user edits
// there); any other symbol goes as a whole.
void GuideDragCandidates(CSymbolObj& owner, std::vector<CSymbolObj*>& out) {
  const CDorvoObjList& children = owner.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!o || o == &owner || o->IsHidden()) continue;
    // A group that passes this test is not offered itself; its children are, at any depth, through
    // the recursion. If it is locked, neither it nor its children become candidates. Sprites and
    // scenes fail the test and go in whole.
    if (o->IsExpanded() && !o->IsSpriteObj() && !o->IsSceneObj() && o->HasChildren() && !o->IsEmptyForBounds()) {
      if (!o->IsLocked()) GuideDragCandidates(*o, out);
      continue;
    }
    out.push_back(o);
  }
}

double EdgePosition(const SGuideEdges& e, bool horizontal, int edge) {
  switch (edge) {
    case CDocObj::kEdgeLeft: return e.bounds.left;
    case CDocObj::kEdgeRight: return e.bounds.right;
    case CDocObj::kEdgeTop: return e.bounds.top;
    case CDocObj::kEdgeBottom: return e.bounds.bottom;
    case CDocObj::kEdgeReference: return horizontal ? e.reference.y : e.reference.x;
    default: return horizontal ? (e.bounds.top + e.bounds.bottom) / 2 : (e.bounds.left + e.bounds.right) / 2;
  }
}

// The first edge of the object on a guide at `position`, 0 for none.
int EdgeOnGuide(const SGuideEdges& e, bool horizontal, double position) {
  // The order decides, not the distance. With a guide at 100 and an object from 75 to 125, the
  // first edge is 25 away, under kGuideTouch, and is chosen although the centre lies exactly on
  // the guide.
  const int order[] = {horizontal ? CDocObj::kEdgeTop : CDocObj::kEdgeLeft, CDocObj::kEdgeCentre,
                       horizontal ? CDocObj::kEdgeBottom : CDocObj::kEdgeRight, CDocObj::kEdgeReference};
  for (int edge : order) {
    const double at = EdgePosition(e, horizontal, edge);
    if (std::isfinite(at) && std::fabs(at - position) < kGuideTouch) return edge;
  }
  return 0;
}

// Centre and reference have no opposite, so ApplyGuideDrag moves an object held by either and does
// not stretch it.
int OppositeEdge(int edge) {
  switch (edge) {
    case CDocObj::kEdgeLeft: return CDocObj::kEdgeRight;
    case CDocObj::kEdgeRight: return CDocObj::kEdgeLeft;
    case CDocObj::kEdgeTop: return CDocObj::kEdgeBottom;
    case CDocObj::kEdgeBottom: return CDocObj::kEdgeTop;
    default: return 0;
  }
}

}  // namespace

// The old records are dropped first, so an early return leaves an empty list and ApplyGuideDrag
// then does nothing. The index counts in the movie's list when movieGuide is true, otherwise in
// the scene's.
void CDocObj::BeginGuideDrag(int index, bool movieGuide) {
  m_guideDrag.clear();
  // Every guide on the stage, the movie's first: the dragged one carries,
  // the others hold the edges that lie on them.
  std::vector<SMovieGuide> guides = m_guides;
  const CSceneObj* scene = GuideScene(*this);
  if (scene)
    for (const CGuideLine* g : scene->GetGuideLines())
      if (g) guides.push_back(SMovieGuide{g->IsHorizontal(), g->GetPosition()});
  if (!movieGuide) {
    if (!scene || index < 0 || size_t(index) >= scene->GetGuideLines().size() || !scene->GetGuideLines()[size_t(index)])
      return;
    // Its place in the list above (no null entries come before it there).
    int at = int(m_guides.size());
    // Null entries were left out of the joined list, so they are not counted. With two movie
    // guides and a scene list whose second entry is null, scene index 2 becomes 2 + 1 = 3.
    for (int i = 0; i < index; ++i) at += scene->GetGuideLines()[size_t(i)] ? 1 : 0;
    index = at;
  }
  // A movie index is held to the movie's own count; against the joined list, one past its end
  // would pick a scene guide.
  if (index < 0 || size_t(index) >= (movieGuide ? m_guides.size() : guides.size())) return;
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return;
  const SMovieGuide dragged = guides[size_t(index)];
  m_guideDragHorizontal = dragged.horizontal;
  std::vector<CSymbolObj*> candidates;
  GuideDragCandidates(*timeline, candidates);
  for (CSymbolObj* o : candidates) {
    if (o->IsLocked() || o->IsHidden() || o->ArePropertiesReadonlyOrLinked() || o->IsAudioObj()) continue;
    const CMatrix3 parent = ParentStageMatrix(o);
    // A container flattened to nothing leaves no way back into its space.
    if (parent.IsSingular()) continue;
    SGuideEdges e;
    if (!GuideEdgesOf(o, parent, e)) continue;
    CSnapDragRecord r;
    r.edge = EdgeOnGuide(e, dragged.horizontal, dragged.position);
    if (!r.edge) continue;
    // Gathers the edges held by the other guides as bits. With vertical guides at 200 and 1000 and
    // an object spanning them, dragging the first gives edge left and anchored right. A parallel
    // guide touching the dragged edge itself adds nothing.
    for (size_t i = 0; i < guides.size(); ++i) {
      if (int(i) == index) continue;
      const SMovieGuide& g = guides[i];
      const int other = EdgeOnGuide(e, g.horizontal, g.position);
      if (other != r.edge || g.horizontal != dragged.horizontal) r.anchored |= other;
    }
    r.object = o;
    r.parent = parent;
    o->GetMatrix(r.start);
    m_guideDrag.push_back(r);
  }
}

// The position is the guide's absolute place in stage twips. Each call starts over from the
// recorded matrix, so repeated calls in one drag do not add up. The result is true when at least
// one object was moved or stretched.
bool CDocObj::ApplyGuideDrag(double position) {
  if (!std::isfinite(position)) return false;
  const bool horizontal = m_guideDragHorizontal;
  bool any = false;
  for (const CSnapDragRecord& r : m_guideDrag) {
    if (!r.object) continue;
    // From where the drag found it: the object goes where the guide now is.
    r.object->SetMatrix(r.start);
    SGuideEdges e;
    if (!GuideEdgesOf(r.object, r.parent, e)) continue;
    const double offset = position - EdgePosition(e, horizontal, r.edge);
    if (offset == 0) continue;
    r.object->Invalidate();
    const int opposite = OppositeEdge(r.edge);
    CMatrix3 m = r.start;
    CMatrix3 map;
    if (opposite && (r.anchored & opposite)) {
      // Held by its other edge: stretched between the two guides (never
      // turned inside out, nor flattened).
      CDoubleRect to = e.bounds;
      // The moving edge stops one twip short of the held one. For an object from 200 to 1000, a
      // left edge moved to 400 gives a scale of 0.75, and one moved to 1200 stops at 999. Only the
      // bottom edge reaches the default.
      switch (r.edge) {
        case kEdgeLeft: to.left = std::min(position, to.right - 1); break;
        case kEdgeRight: to.right = std::max(position, to.left + 1); break;
        case kEdgeTop: to.top = std::min(position, to.bottom - 1); break;
        default: to.bottom = std::max(position, to.top + 1); break;
      }
      const CDoublePoint from[3] = {{e.bounds.left, e.bounds.top}, {e.bounds.right, e.bounds.top},
                                    {e.bounds.left, e.bounds.bottom}};
      const CDoublePoint onto[3] = {{to.left, to.top}, {to.right, to.top}, {to.left, to.bottom}};
      // Without width or height the three corners lie on one line and fix no map; such an object
      // stays at its starting matrix.
      if (e.bounds.Width() <= 0 || e.bounds.Height() <= 0 || !map.SetFromTriangles(from, onto)) continue;
    } else {
      map.Translate(horizontal ? CDoublePoint(0, offset) : CDoublePoint(offset, 0));
    }
    // The change is on the stage; inside an opened group or clip it goes
    // through the container's placement and back into its space.
    if (r.parent.IsIdentity()) {
      m = MatMul(m, map);
    } else {
      // The factors apply from left to right: the object's matrix, its container's placement, the
      // change on the stage, then the way back. BeginGuideDrag left out singular containers, so
      // the inverse exists.
      m = MatMul(MatMul(MatMul(m, r.parent), map), r.parent.GetInverse());
    }
    r.object->SetMatrix(m);
    r.object->Invalidate();
    any = true;
  }
  return any;
}

void CDocObj::RestoreGuideDrag() {
  for (const CSnapDragRecord& r : m_guideDrag) {
    if (!r.object) continue;
    r.object->Invalidate();
    r.object->SetMatrix(r.start);
  }
}

// No record is erased here; ApplyGuideDrag and RestoreGuideDrag pass over those whose object
// pointer is null.
void CDocObj::ForgetDeletedGuideDragObjects() {
  for (CSnapDragRecord& r : m_guideDrag) ForgetIfDeleted(r.object);
}

// ---------------------------------------------------------------------------
// Snapping

namespace {

// An axis still at this value has found nothing, which is how SnapMoveToObjectHandles sets its
// flags.
constexpr double kNoDistance = 2147483647.0;

// The timeline the handle search looks in, and the object the user works
// on there: the selected leaf of the selection owner, else the owner.
CSymbolObj* SnapTimeline(CDocObj& root) { return root.GetSelectionOwner(); }

// The objects whose handles a point may snap to: the visible, unselected
// ones (a sound has no handles).
std::vector<CSymbolObj*> UnselectedChildren(CSymbolObj& timeline) {
  std::vector<CSymbolObj*> out;
  const CDorvoObjList& children = timeline.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // GetNext moves pos on to the following child, while the selection test needs the position of
    // this one.
    const POSITION here = pos;
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (s && !s->IsAudioObj() && !timeline.IsChildSelected(here)) out.push_back(s);
  }
  return out;
}

}  // namespace

// The arguments best and bestDistance carry the winner from call to call, so one search can span
// many objects. With nearest, a single candidate must win on both axes. Without it each axis is
// settled alone: a point at (100, 100) can take x 110 from one handle and y 95 from another.
void CDocObj::SnapToObjectHandles(CSymbolObj* object, const CDoublePoint& point, double tolerance, CDoublePoint& best,
                                  CDoublePoint& bestDistance, bool halfWeight, bool nearest) {
  if (!object) return;
  std::vector<CDoublePoint> candidates;
  int referenceHandle = -1;
  const bool stageScene = object->IsSceneObj() && object != GetSymbolEditor();
  CDoublePoint handles[8];
  if (stageScene) {
    CDoubleRect(0.0, 0.0, m_stageWidth * 20.0, m_stageHeight * 20.0).GetHandlePoints(handles, 8);
  } else {
    object->GetHandlePoints(handles, 8, true);
    const CMatrix3 placement = object->GetPlacementMatrix();
    const CDoublePoint reference = object->GetReferencePointPos(object->GetReferencePointKind(), -2);
    for (int i = 0; i < 8; ++i) {
      // Compared before the handle is placed, since the reference point is in the object's own
      // space too. The 1 is added because candidate 0 is the centre or origin and the eight
      // handles follow it.
      if (referenceHandle < 0 && handles[i].IsNear(reference, 1e-6)) referenceHandle = i + 1;
      handles[i] = placement.TransformPoint(handles[i]);
    }
  }
  // The first candidate: the middle of the corners, or the registration
  // point (the object's origin).
  if (nearest || stageScene)
    candidates.push_back((handles[0] + handles[1] + handles[2] + handles[3]) / 4.0);
  else
    candidates.push_back(object->GetPlacementMatrix().TransformPoint(CDoublePoint(0, 0)));
  candidates.insert(candidates.end(), handles, handles + 8);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const CDoublePoint& c = candidates[i];
    // A larger weight makes a candidate count as nearer. At 40 twips an ordinary handle scores 20,
    // the reference handle 10, and 5 with halfWeight. The tolerance is tested on the true
    // distance, so weights rank candidates but do not widen the reach.
    double weight = 2;
    if (int(i) == referenceHandle) weight *= 2;
    if (halfWeight) weight *= 2;
    const double dx = std::fabs(c.x - point.x), dy = std::fabs(c.y - point.y);
    const double wx = dx / weight, wy = dy / weight;
    if (nearest) {
      if (dx < tolerance && dy < tolerance && wx * wx + wy * wy < bestDistance.x * bestDistance.x + bestDistance.y * bestDistance.y) {
        best = c;
        bestDistance = CDoublePoint(wx, wy);
      }
      continue;
    }
    if (dx < tolerance && wx < bestDistance.x) {
      best.x = c.x;
      bestDistance.x = wx;
    }
    if (dy < tolerance && wy < bestDistance.y) {
      best.y = c.y;
      bestDistance.y = wy;
    }
  }
}

// Takes a point in the object's space, or in pixels when there is no object, and gives the result
// in the same space. If nothing catches it, the result is the point itself and the quality 0.
bool CDocObj::SnapPoint(SnapRequest& r) {
  r.result = r.point;
  r.snappedX = r.snappedY = false;
  r.quality = 0;
  const bool pixelX = m_snapPixels && (r.pixelOnly || r.pixelX);
  const bool pixelY = m_snapPixels && (r.pixelOnly || r.pixelY);
  const bool grid = m_snapGrid && !r.pixelOnly;
  const bool handles = m_snapHandles && !r.pixelOnly;
  const bool constraint = m_shiftConstraint && IsShiftDown() && r.constraintObject && !r.pixelOnly;
  const bool guides = m_snapGuides && !r.pixelOnly;
  if (!pixelX && !pixelY && !grid && !handles && !constraint && !guides) return false;
  // Stage twips.
  const CMatrix3 toStage = r.object ? r.object->GetPlacementMatrix() : CMatrix3(20, 0, 0, 0, 20, 0, 0, 0, 1);
  const CDoublePoint p = toStage.TransformPoint(r.point);
  const double tolerance = m_snapTolerance * 20;
  CDoublePoint best = p, distance(kNoDistance, kNoDistance);
  if (handles) {
    if (CSymbolObj* timeline = SnapTimeline(*this)) {
      if (!timeline->IsSceneObj() || timeline != GetSymbolEditor())
        SnapToObjectHandles(timeline, p, tolerance, best, distance, r.halfWeight, false);
      for (CSymbolObj* child : UnselectedChildren(*timeline))
        if (child != r.object) SnapToObjectHandles(child, p, tolerance, best, distance, r.halfWeight, false);
    }
  }
  // This search settles both axes at once. While either axis is still at kNoDistance, a handle of
  // the constraint object within tolerance also replaces what the other axis had caught.
  if (constraint) SnapToObjectHandles(r.constraintObject, p, tolerance, best, distance, r.halfWeight, true);
  // Guides and grid weigh 1 or 2, handles at least twice that: a handle 30 twips away scores 15
  // and beats a guide at 20.
  const double w = r.halfWeight ? 2 : 1;
  auto tryX = [&](double x) {
    const double d = std::fabs(x - p.x) / w;
    if (d < tolerance / w && d < distance.x) {
      distance.x = d;
      best.x = x;
    }
  };
  auto tryY = [&](double y) {
    const double d = std::fabs(y - p.y) / w;
    if (d < tolerance / w && d < distance.y) {
      distance.y = d;
      best.y = y;
    }
  };
  if (guides) {
    for (const SMovieGuide& g : m_guides) g.horizontal ? tryY(g.position) : tryX(g.position);
    if (CSceneObj* scene = GuideScene(*this))
      for (const CGuideLine* g : scene->GetGuideLines())
        if (g) g->IsHorizontal() ? tryY(g->GetPosition()) : tryX(g->GetPosition());
  }
  // Both steps are divisors below, so they must be positive. With a step of 10 pixels, 290 twips
  // is 1.45 steps and goes to 200, if that is within tolerance and nearer than the catch so far.
  if (grid && m_gridH > 0 && m_gridV > 0) {
    tryX(std::round(p.x / (m_gridH * 20)) * m_gridH * 20);
    tryY(std::round(p.y / (m_gridV * 20)) * m_gridV * 20);
  }
  CDoublePoint out = p;
  int axes = 0;
  double sum = 0;
  if (distance.x < tolerance) {
    out.x = best.x;
    r.snappedX = true;
    sum += distance.x;
    ++axes;
  }
  if (distance.y < tolerance) {
    out.y = best.y;
    r.snappedY = true;
    sum += distance.y;
    ++axes;
  }
  // Serves only an axis nothing else caught, and has no tolerance: 47 twips becomes 40 and adds 7
  // to the sum.
  if (pixelX && !r.snappedX) {
    sum += std::fabs(std::round(out.x / 20) * 20 - out.x);
    out.x = std::round(out.x / 20) * 20;
    r.snappedX = true;
    ++axes;
  }
  if (pixelY && !r.snappedY) {
    sum += std::fabs(std::round(out.y / 20) * 20 - out.y);
    out.y = std::round(out.y / 20) * 20;
    r.snappedY = true;
    ++axes;
  }
  if (axes == 0) return false;
  // The mean is divided by the number of axes once more, so a double catch scores lower: 12 on one
  // axis gives 12, 12 on both gives 6.
  r.quality = sum / axes / axes;
  r.result = toStage.GetInverse().TransformPoint(out);
  return true;
}

// Finds one shift for a whole set of moved points. Each axis follows the point with the smallest
// weighted distance, so x and y may come from different points, but the shift is the true gap in
// twips. With nothing in reach it is zero.
CDoublePoint CDocObj::SnapMoveToObjectHandles(const std::vector<CDoublePoint>& moved, bool* snappedX, bool* snappedY) {
  CDoublePoint correction(0, 0);
  CDoublePoint bestDistance(kNoDistance, kNoDistance);
  CSymbolObj* timeline = m_snapHandles ? SnapTimeline(*this) : nullptr;
  if (timeline) {
    const double tolerance = m_snapTolerance * 20;
    std::vector<CSymbolObj*> targets;
    if (timeline != GetSymbolEditor()) targets.push_back(timeline);
    for (CSymbolObj* child : UnselectedChildren(*timeline)) targets.push_back(child);
    for (const CDoublePoint& p : moved) {
      CDoublePoint best = p, distance(kNoDistance, kNoDistance);
      for (CSymbolObj* t : targets) SnapToObjectHandles(t, p, tolerance, best, distance, false, false);
      if (distance.x < bestDistance.x) {
        bestDistance.x = distance.x;
        correction.x = best.x - p.x;
      }
      if (distance.y < bestDistance.y) {
        bestDistance.y = distance.y;
        correction.y = best.y - p.y;
      }
    }
  }
  if (snappedX) *snappedX = bestDistance.x < kNoDistance;
  if (snappedY) *snappedY = bestDistance.y < kNoDistance;
  return correction;
}
