/*
 * Forwards each planning request to one installed function, or leaves the plan untouched.
 */
#include "model/video_coding_plan.h"

namespace {
VideoCodingPlanner g_planner = nullptr;
}  // namespace

void SetVideoCodingPlanner(VideoCodingPlanner planner) { g_planner = planner; }

void PlanVideoCoding(CSymbolObj& object, VideoCodingPlan& plan) {
  if (g_planner) g_planner(object, plan);
}
