#include "stage/stage_group_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <vector>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "media/external_obj.h"
#include "model/handle_drag.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "text/text_obj.h"

namespace {

// The group that stands for the multiple selection: one for the process,
// made when first needed. `members` and `bounds` are what it was built
// from (compared only, never followed: a member may be gone since).
// `matrices` holds the group's placement as built, then one matrix per
// member; `sizes` the sizes of the members that take one, `sizeOf` the
// entry of each member in it (-1 for none).
struct SGroupRecord {
  CSymbolObj* group = nullptr;
  std::vector<const CSymbolObj*> members;
  CDoubleRect bounds;
  std::vector<CMatrix3> matrices;
  std::vector<CDoublePoint> sizes;
  std::vector<int> sizeOf;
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

// Whether the selected objects still have the matrices and sizes the
// group kept of them. An edit may change them and leave the union of their
// bounds as it was (a flip about each object's own centre, a reset of a
// half turn); a group kept then would place them back from before it.
bool MembersUnchanged(const SGroupRecord& record, const std::vector<CSymbolObj*>& selected) {
  if (record.matrices.size() != selected.size() + 1 || record.sizeOf.size() != selected.size()) return false;
  for (size_t i = 0; i < selected.size(); ++i) {
    CMatrix3 m;
    selected[i]->GetMatrix(m);
    if (!(m == record.matrices[i + 1])) return false;
    CDoublePoint size;
    const bool sized = CGroupTransform::GetObjectSize(selected[i], size);
    const int s = record.sizeOf[i];
    if (sized != (s >= 0) || (sized && !(size == record.sizes[size_t(s)]))) return false;
  }
  return true;
}

// Window pixels around a handle that take it; a corner also turns the
// group up to this far outside the frame.
constexpr double kHandleReach = 5;
constexpr double kRotateReach = 15;

}  // namespace

bool CGroupTransform::IsEnabled() { return transform_as_group::IsEnabled(); }

void CGroupTransform::SetEnabled(bool on) {
  if (IsEnabled() == on) return;
  // The frame of the old setting goes at once, not at the next look.
  Release(false);
  transform_as_group::SetEnabled(on);
}

bool CGroupTransform::IsActiveFor(const CStageController& stage) {
  if (!IsEnabled()) return false;
  // While the selection may only be given a perspective, each object keeps
  // its own corners: a frame around them all would scale them instead.
  CDocObj* root = stage.GetDocObj();
  if (root && root->IsSelectionConstrained()) return false;
  // Only what the user sees and may move counts: one visible object with
  // a hidden one is no group (its frame would be that one's, its drag
  // would move the other too).
  int movable = 0;
  for (CSymbolObj* o : stage.GetSelectedObjects())
    if (!o->IsLocked() && !o->IsHidden()) ++movable;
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
  if (built && built->GetParentObj() == timeline && record.members == members && record.bounds == bounds &&
      MembersUnchanged(record, stage.GetSelectedObjects()))
    return built;
  Release(false);
  if (bounds.IsEmpty()) return nullptr;
  if (!record.group) record.group = NewGroupObject();
  CSymbolObj* group = record.group;
  // Made while it belongs to no movie, so that making it changes nothing
  // of the movie (no change notices, no tree refresh).
  group->SetOutlineColor(timeline->GetOutlineColor());
  group->SetStoredReferencePointKind(kCentreReference);
  group->SetTransformationPointKind(0);
  group->StoreTransformationPointOffset(CDoublePoint(0, 0));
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
  // Its box is that of the new rectangle, not of one it stood for before.
  group->InvalidateBoundsCache();
  record.members = std::move(members);
  record.bounds = bounds;
  // What the members are as the group stands for them.
  record.matrices.push_back(placement);
  for (CSymbolObj* o : stage.GetSelectedObjects()) {
    CMatrix3 m;
    o->GetMatrix(m);
    record.matrices.push_back(m);
    CDoublePoint size;
    record.sizeOf.push_back(GetObjectSize(o, size) ? int(record.sizes.size()) : -1);
    if (record.sizeOf.back() >= 0) record.sizes.push_back(size);
  }
  return group;
}

const std::vector<CMatrix3>& CGroupTransform::GetSavedMatrices() { return Record().matrices; }

const std::vector<CDoublePoint>& CGroupTransform::GetSavedSizes() { return Record().sizes; }

bool CGroupTransform::GetObjectSize(CSymbolObj* object, CDoublePoint& out) {
  if (auto* g = dynamic_cast<CGraphicObj*>(object)) {
    // The scale of a shape's points (none while it is in perspective).
    const CShapeCore* core = g->GetOwnCore();
    if (!core || core->HasPerspective()) return false;
    out = core->GetMatrix().GetScale();
    return true;
  }
  if (auto* e = dynamic_cast<CExternalObj*>(object)) {
    out = CDoublePoint(e->GetWidth(), e->GetHeight());
    return true;
  }
  if (auto* t = dynamic_cast<CTextObj*>(object); t && t->IsEditText()) {
    // A field: its width with the border of a dynamic or input field, and
    // the height of one line (pixels).
    out = CDoublePoint(t->boxWidth / 20.0 + (t->IsDynamicOrInputText() ? 4 : 0), t->HeightForLines(1) / 20.0);
    return true;
  }
  return false;
}

void CGroupTransform::SyncGroupTranslation() {
  SGroupRecord& record = Record();
  CSymbolObj* group = GetBuiltGroupObject();
  if (!group || record.matrices.empty()) return;
  CMatrix3& head = record.matrices.front();
  const CDoublePoint at = head.TransformPoint(group->GetCurrentReferencePointPos(-2));
  const CDoublePoint mapped(std::floor(at.x + 0.5), std::floor(at.y + 0.5));
  const CDoublePoint t = head.GetTranslation();
  if (!(CDoublePoint(std::floor(t.x + 0.5), std::floor(t.y + 0.5)) == mapped)) head.SetTranslation(mapped);
}

bool CGroupTransform::GetMemberMatrix(const CSymbolObj* member, const CMatrix3& group, CMatrix3& out) {
  const SGroupRecord& record = Record();
  const auto it = std::find(record.members.begin(), record.members.end(), member);
  if (it == record.members.end() || record.matrices.size() != record.members.size() + 1) return false;
  const size_t i = size_t(it - record.members.begin());
  CMatrix3 kept = record.matrices[i + 1];
  // A size changed since the group was built (a field's box, an external
  // object's width) carries the scale that made it.
  CDoublePoint now;
  const int s = record.sizeOf[i];
  if (s >= 0 && GetObjectSize(const_cast<CSymbolObj*>(member), now)) {
    const CDoublePoint k = record.sizes[size_t(s)];
    const CDoublePoint scale = kept.GetScale();
    const double fx = std::fabs(now.x) < 1e-10 ? 1 : k.x / now.x;
    const double fy = std::fabs(now.y) < 1e-10 ? 1 : k.y / now.y;
    if (fx != 1 || fy != 1) kept.SetScale(scale.x * fx, scale.y * fy);
  }
  // The group unchanged leaves the member exactly where it was kept.
  const CMatrix3& head = record.matrices.front();
  out = group.IsNear(head, 1e-12) ? kept : MatMul(MatMul(kept, head.GetInverse()), group);
  return true;
}

CSymbolObj* CGroupTransform::GetBuiltGroupObject() {
  CSymbolObj* group = Record().group;
  return group && group->HasChildren() ? group : nullptr;
}

void CGroupTransform::Release(bool fullReset) {
  SGroupRecord& record = Record();
  record.members.clear();
  record.bounds = CDoubleRect();
  record.matrices.clear();
  record.sizes.clear();
  record.sizeOf.clear();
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
