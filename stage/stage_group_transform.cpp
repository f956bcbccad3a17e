#include "stage/stage_group_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <vector>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/handle_drag.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"

namespace {

// The group that stands for the multiple selection: one for the process,
// made when first needed. `members` and `bounds` are what it was built
// from (compared only, never followed: a member may be gone since).
struct SGroupRecord {
  CSymbolObj* group = nullptr;
  std::vector<const CSymbolObj*> members;
  CDoubleRect bounds;
};

SGroupRecord& Record() {
  static SGroupRecord record;
  return record;
}

// The reference point at the centre of the bounds.
constexpr int kCentreReference = 5;

CSymbolObj* NewGroupObject() {
  auto* group = new CSymbolObj();
  group->SetStoredReferencePointKind(kCentreReference);
  return group;
}

// Window pixels around a handle that take it; a corner also turns the
// group up to this far outside the frame.
constexpr double kHandleReach = 5;
constexpr double kRotateReach = 15;

}  // namespace

bool CGroupTransform::IsEnabled() { return transform_as_group::IsEnabled(); }

void CGroupTransform::SetEnabled(bool on) { transform_as_group::SetEnabled(on); }

bool CGroupTransform::IsActiveFor(const CStageController& stage) {
  if (!IsEnabled()) return false;
  int movable = 0;
  for (CSymbolObj* o : stage.GetSelectedObjects())
    if (!o->IsLocked()) ++movable;
  return movable > 1;
}

bool CGroupTransform::GetFrame(const CStageController& stage, CDoublePoint out[8]) {
  CSymbolObj* group = GetGroupObject(stage);
  return group && stage.GetObjectHandles(group, out);
}

CSymbolObj* CGroupTransform::GetGroupObject(const CStageController& stage) {
  SGroupRecord& record = Record();
  CSymbolObj* timeline = stage.GetTimeline();
  if (!timeline || !IsActiveFor(stage)) {
    Release(false);
    return nullptr;
  }
  // What the group would be built from now: the selected objects in
  // selection order and the union of their bounds in the timeline.
  std::vector<const CSymbolObj*> members;
  CDoubleRect bounds;
  for (CSymbolObj* o : stage.GetSelectedObjects()) {
    members.push_back(o);
    if (o->IsHidden()) continue;
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    if (!b.IsEmpty()) bounds.UnionWith(b);
  }
  CSymbolObj* built = GetBuiltGroupObject();
  if (built && built->GetParentObj() == timeline && record.members == members && record.bounds == bounds)
    return built;
  Release(false);
  if (bounds.IsEmpty()) return nullptr;
  if (!record.group) record.group = NewGroupObject();
  CSymbolObj* group = record.group;
  // Made while it belongs to no movie, so that making it changes nothing
  // of the movie (no change notices, no tree refresh).
  group->SetOutlineColor(timeline->GetOutlineColor());
  group->SetStoredReferencePointKind(kCentreReference);
  // The rectangle around them all, centred on the group's origin; the
  // group stands at the centre (whole twips).
  const CDoublePoint centre(std::floor(bounds.CenterPoint().x + 0.5), std::floor(bounds.CenterPoint().y + 0.5));
  auto* frame = new CGraphicObj(group);
  auto* part = new CShapeWithStyle();
  frame->GetOwnCore()->AddShape(part);
  part->AddRectangle(LONG(std::lround(bounds.left - centre.x)), LONG(std::lround(bounds.top - centre.y)),
                     LONG(std::lround(bounds.right - centre.x)), LONG(std::lround(bounds.bottom - centre.y)), 0, 0, 0);
  group->AddChildTail(frame);
  CMatrix3 placement;
  placement.SetTranslation(centre);
  group->SetMatrix(placement);
  group->SetParent(timeline);
  group->ResetFrameMatrixCache();
  record.members = std::move(members);
  record.bounds = bounds;
  return group;
}

CSymbolObj* CGroupTransform::GetBuiltGroupObject() {
  CSymbolObj* group = Record().group;
  return group && group->HasChildren() ? group : nullptr;
}

void CGroupTransform::Release(bool fullReset) {
  SGroupRecord& record = Record();
  record.members.clear();
  record.bounds = CDoubleRect();
  CSymbolObj* group = record.group;
  if (!group) return;
  group->SetParent(nullptr);
  if (group->HasChildren()) {
    std::vector<CDorvoObj*> children;
    const CDorvoObjList& list = group->GetChildren();
    for (POSITION p = list.GetHeadPosition(); p; p = list.Next(p)) children.push_back(list.GetAt(p));
    group->RemoveAllChildren();
    for (CDorvoObj* child : children) CDorvoObj::DeleteLater(child);
    group->SetMatrix(CMatrix3());
    group->SetColorTransform(CColorTransform());
  }
  if (fullReset) {
    CDorvoObj::DeleteLater(group);
    record.group = NewGroupObject();
  }
  record.group->ResetFrameMatrixCache();
}

bool CGroupTransform::Adopt(CSymbolObj* group) {
  if (!group || group == Record().group) return group != nullptr;
  Release(false);
  if (Record().group) CDorvoObj::DeleteLater(Record().group);
  Record().group = group;
  group->SetParent(nullptr);
  group->ResetFrameMatrixCache();
  return true;
}

void CGroupTransform::DestroyGroupObject() {
  Release(false);
  if (CSymbolObj* group = std::exchange(Record().group, nullptr)) CDorvoObj::DeleteLater(group);
}

int CGroupTransform::HitHandle(const CDoublePoint frame[8], const CDoublePoint& window, bool& rotate) {
  rotate = false;
  int nearest = -1;
  double best = 0;
  for (int i = 0; i < 8; ++i) {
    const double d = frame[i].Distance(window);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  if (nearest < 0) return -1;
  if (best <= kHandleReach) return nearest;
  SHandleQuad q;
  for (int i = 0; i < 8; ++i) q.h[i] = frame[i];
  // Just outside a corner the frame turns, outside an edge's middle it
  // skews.
  if (best <= kRotateReach && !PointInHandleQuad(q, window)) {
    rotate = true;
    return nearest;
  }
  return -1;
}
