/*
 * Hands the caller's key vector to one replaceable function; with none installed, it stays
 * unchanged.
 */
#include "model/video_key_frames.h"

namespace {
VideoKeyFramePlanner g_planner = nullptr;
}  // namespace

void SetVideoKeyFramePlanner(VideoKeyFramePlanner planner) { g_planner = planner; }

void PlanVideoKeyFrames(CSymbolObj& object, std::vector<bool>& keys) {
  if (g_planner) g_planner(object, keys);
}
