// The stage's layout aids as the movie keeps them: the grid, the guides
// and snapping to them.
#include <algorithm>
#include <cmath>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "model/handle_drag.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

bool CDocObj::GetLayoutAid(LayoutAid aid) const {
  switch (aid) {
    case kAidShowGrid: return m_showGrid;
    case kAidSnapGrid: return m_snapGrid;
    case kAidShowGuides: return m_showGuides;
    case kAidSnapGuides: return m_snapGuides;
    case kAidLockGuides: return m_lockGuides;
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
  if (!HasAnyGuides()) return false;
  CDocEditGroup group(this);
  CSymbolObj* timeline = GetCommandTimeline();
  RecordCommandState(CString(u"Remove all guidelines from ") + (timeline ? timeline->GetNameOrTypeName() : GetName()));
  m_guides.clear();
  if (CSceneObj* scene = GuideScene(*this)) scene->RemoveAllGuidelines(false);
  UpdateAllViews();
  return true;
}

bool CDocObj::AddGuide(bool horizontal, double position, bool record, bool movieWide) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    return scene && scene->AddGuideline(horizontal, position, record);
  }
  if (record) SaveUndoStateWithoutLibrary(CString(u"Add guideline to ") + GetNameOrTypeName(), false, 0);
  m_guides.push_back(SMovieGuide{horizontal, position});
  UpdateAllViews();
  return true;
}

bool CDocObj::RemoveGuide(int index, bool movieWide, bool record) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    if (!scene || index < 0 || size_t(index) >= scene->GetGuideLines().size()) return false;
    scene->RemoveGuideline(index, record);
    return true;
  }
  if (index < 0 || size_t(index) >= m_guides.size()) return false;
  if (record) SaveUndoStateWithoutLibrary(CString(u"Remove guideline from ") + GetNameOrTypeName(), false, 0);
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

bool GuideEdgesOf(CSymbolObj* o, SGuideEdges& out) {
  o->GetBoundsInParent(out.bounds, nullptr, true);
  if (!std::isfinite(out.bounds.left) || !std::isfinite(out.bounds.top) || out.bounds.right < out.bounds.left ||
      out.bounds.bottom < out.bounds.top)
    return false;
  out.reference = o->GetCurrentReferencePointOnStage(false) * 20.0;
  return true;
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
  const int order[] = {horizontal ? CDocObj::kEdgeTop : CDocObj::kEdgeLeft, CDocObj::kEdgeCentre,
                       horizontal ? CDocObj::kEdgeBottom : CDocObj::kEdgeRight, CDocObj::kEdgeReference};
  for (int edge : order) {
    const double at = EdgePosition(e, horizontal, edge);
    if (std::isfinite(at) && std::fabs(at - position) < kGuideTouch) return edge;
  }
  return 0;
}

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

void CDocObj::BeginGuideDrag(int index) {
  m_guideDrag.clear();
  if (index < 0 || size_t(index) >= m_guides.size()) return;
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return;
  const SMovieGuide dragged = m_guides[size_t(index)];
  m_guideDragHorizontal = dragged.horizontal;
  const CDorvoObjList& children = timeline->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!o || o->IsLocked() || o->IsHidden() || o->ArePropertiesReadonlyOrLinked()) continue;
    SGuideEdges e;
    if (!GuideEdgesOf(o, e)) continue;
    CSnapDragRecord r;
    r.edge = EdgeOnGuide(e, dragged.horizontal, dragged.position);
    if (!r.edge) continue;
    for (size_t i = 0; i < m_guides.size(); ++i) {
      if (int(i) == index) continue;
      const SMovieGuide& g = m_guides[i];
      const int other = EdgeOnGuide(e, g.horizontal, g.position);
      if (other != r.edge || g.horizontal != dragged.horizontal) r.anchored |= other;
    }
    r.object = o;
    o->GetMatrix(r.start);
    m_guideDrag.push_back(r);
  }
}

bool CDocObj::ApplyGuideDrag(double position) {
  if (!std::isfinite(position)) return false;
  const bool horizontal = m_guideDragHorizontal;
  bool any = false;
  for (const CSnapDragRecord& r : m_guideDrag) {
    if (!r.object) continue;
    // From where the drag found it: the object goes where the guide now is.
    r.object->SetMatrix(r.start);
    SGuideEdges e;
    if (!GuideEdgesOf(r.object, e)) continue;
    const double offset = position - EdgePosition(e, horizontal, r.edge);
    if (offset == 0) continue;
    r.object->Invalidate();
    const int opposite = OppositeEdge(r.edge);
    CMatrix3 m = r.start;
    if (opposite && (r.anchored & opposite)) {
      // Held by its other edge: stretched between the two guides (never
      // turned inside out, nor flattened).
      CDoubleRect to = e.bounds;
      switch (r.edge) {
        case kEdgeLeft: to.left = std::min(position, to.right - 1); break;
        case kEdgeRight: to.right = std::max(position, to.left + 1); break;
        case kEdgeTop: to.top = std::min(position, to.bottom - 1); break;
        default: to.bottom = std::max(position, to.top + 1); break;
      }
      const CDoublePoint from[3] = {{e.bounds.left, e.bounds.top}, {e.bounds.right, e.bounds.top},
                                    {e.bounds.left, e.bounds.bottom}};
      const CDoublePoint onto[3] = {{to.left, to.top}, {to.right, to.top}, {to.left, to.bottom}};
      CMatrix3 map;
      if (e.bounds.Width() <= 0 || e.bounds.Height() <= 0 || !map.SetFromTriangles(from, onto)) continue;
      m = MatMul(m, map);
    } else {
      m.Translate(horizontal ? CDoublePoint(0, offset) : CDoublePoint(offset, 0));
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

void CDocObj::ForgetDeletedGuideDragObjects() {
  for (CSnapDragRecord& r : m_guideDrag) ForgetIfDeleted(r.object);
}
