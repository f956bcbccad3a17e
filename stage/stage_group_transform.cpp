#include "stage/stage_group_transform.h"

#include <algorithm>
#include <cmath>

#include "document/transform_as_group.h"
#include "model/handle_drag.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"

namespace {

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
  struct {
    double left, top, right, bottom;
  } all{0, 0, 0, 0};
  bool any = false;
  for (CSymbolObj* o : stage.GetSelectedObjects()) {
    CDoublePoint h[8];
    if (!stage.GetObjectHandles(o, h)) continue;
    for (const CDoublePoint& p : h) {
      if (!any) all = {p.x, p.y, p.x, p.y};
      all = {std::min(all.left, p.x), std::min(all.top, p.y), std::max(all.right, p.x), std::max(all.bottom, p.y)};
      any = true;
    }
  }
  if (!any) return false;
  const double cx = (all.left + all.right) / 2, cy = (all.top + all.bottom) / 2;
  const CDoublePoint frame[8] = {{all.left, all.top},    {all.right, all.top}, {all.right, all.bottom},
                                 {all.left, all.bottom}, {cx, all.top},        {all.right, cy},
                                 {cx, all.bottom},       {all.left, cy}};
  for (int i = 0; i < 8; ++i) out[i] = frame[i];
  return true;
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
