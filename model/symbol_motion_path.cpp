// "Convert to Motion Path": a chain of move effects that carries a symbol
// along the outline of a shape object.
#include <cmath>

#include "base/values/double_point_array.h"
#include "model/doc_root.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"

namespace {

// The longest move effect a path step makes: a step this long at any sane
// velocity is already far beyond a movie's length.
constexpr double kMaxStepFrames = 16000.0;

// The points of the step from record i-1 to record i: the start, the
// control points in travel order and the end; empty when the edge that the
// step travels has no stroke.
bool StepPoints(const std::vector<SPathRecordPoints>& records, size_t i, bool reverse,
                std::vector<CDoublePoint>& points, bool& discontinuous) {
  points.clear();
  const SPathRecordPoints& before = records[i - 1];
  const SPathRecordPoints& at = records[i];
  if (before.points.empty() || at.points.empty()) return false;
  if (!reverse) {
    if (!at.strokedEdge) return false;
    points.push_back(before.points[0]);
    for (size_t k = 1; k < at.points.size(); ++k) points.push_back(at.points[k]);
    points.push_back(at.points[0]);
    discontinuous = !before.strokedEdge;
  } else {
    if (!before.strokedEdge) return false;
    points.push_back(before.points[0]);
    for (size_t k = before.points.size() - 1; k >= 1; --k) points.push_back(before.points[k]);
    points.push_back(at.points[0]);
    discontinuous = !at.strokedEdge;
  }
  return true;
}

CEffectObj* EffectBefore(CEffectList& list, CEffectObj* effect) {
  POSITION pos = list.FindChild(effect);
  if (!pos) return nullptr;
  list.GetChildren().GetPrev(pos);
  return pos ? DYNAMIC_DOWNCAST(CEffectObj, list.GetChildren().GetAt(pos)) : nullptr;
}

}  // namespace

void CSymbolObj::AddMotionEffectsAlongPath(CSymbolObj* path, double velocity, bool reverse, double easeStart,
                                           double easeEnd, double acceleration, int orientToPath,
                                           int overrideAngle) {
  if (!path) return;
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, GetEditableTimeline());
  path->ClearComponentData();
  std::vector<SPathRecordPoints> gathered;
  if (!ReadPathRecords(path, gathered) || !timeline) return;
  // A velocity of zero or less (or not a number) gives no length of time.
  if (!(velocity > 0) || !std::isfinite(velocity)) return;
  std::vector<SPathRecordPoints> records;
  if (reverse) {
    records.assign(gathered.rbegin(), gathered.rend());
  } else {
    records = std::move(gathered);
  }
  const CDoublePoint ref = GetCurrentReferencePointPos(-2);
  const CMatrix3 placementOfPath = path->GetPlacementMatrix();
  std::vector<CDoublePoint> points;
  for (size_t i = 1; i < records.size(); ++i) {
    bool discontinuous = false;
    if (!StepPoints(records, i, reverse, points, discontinuous) || points.size() < 2) continue;
    for (CDoublePoint& p : points) p = placementOfPath.TransformPoint(p);
    CEffectObj* effect = ::CreateEffectForCommand(kCommandMoveEffect, m_effects.get());
    if (!effect) return;
    effect->SetStartFrame(std::max(0, timeline->GetCurrentFrame()));
    const CDoublePointArray curve(points.data(), int(points.size()));
    const double d = std::min(curve.CurveLength(5.0) / 20.0 / velocity, kMaxStepFrames);
    if (effect->HasDuration()) effect->SetDuration(d > 1 ? int(std::lround(d)) : 1);
    effect->SetOrientToPath(orientToPath != 0);
    effect->SetOverrideAngle(overrideAngle != 0);
    effect->SetEasing(easeStart, easeEnd, acceleration);
    AddEffect(effect);

    CMatrix3 m;
    GetMatrixAtFrame(m, effect->GetLastFrame(), nullptr);
    CMatrix3 linear = m;
    linear.SetTranslation(CDoublePoint());
    const CDoublePoint mappedRef = linear.TransformPoint(ref);
    const CDoublePoint& first = points.front();
    const CDoublePoint& last = points.back();
    effect->SetPathEndPoint(last);
    m.SetTranslation(last - mappedRef);
    CEffectObj* previous = EffectBefore(*m_effects, effect);
    effect->ApplyEndMatrix(m, previous);
    effect->SetMotionPathTypeAtKeyframe(records[i].vertexType);
    ResetFrameMatrixCache();
    if (previous) {
      if (discontinuous) {
        previous->SetMotionPathTypeAtKeyframe(0);
        effect->SetContinueFromPrevious(false);
        CMatrix3 start = m;
        start.SetTranslation(first - mappedRef);
        effect->SetStartTransform(start, false);
      }
    } else if (!first.IsNear(mappedRef + GetPlacementTranslation(), 1e-10)) {
      // The symbol starts on the path.
      SetPlacementTranslation(first - mappedRef);
    }
    effect->SetPathStartPoint(first);
    const int controls = int(points.size()) - 2;
    effect->SetPathControlCount(controls);
    if (controls >= 1) effect->SetPathControlOffset(0, points[1] - points[0]);
    if (controls >= 2) effect->SetPathControlOffset(1, points[2] - points[3]);
    timeline->SetCurrentFrame(effect->GetLastActiveFrame(), true);
  }
  UpdateAllViews();
  if (IDocRoot* doc = GetDocRootInterface()) doc->RefreshPanels();
}
