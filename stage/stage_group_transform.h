// Transforming a multiple selection as one: while the option is on
// ("Options"/"TransformAsGroup", on unless the user turned it off) and
// more than one object is selected, the stage shows one frame around them
// all, and its handles scale, turn and skew them together about the
// frame's centre; each object shows its own outline only. With the option
// off every object shows its own handles.
#pragma once

#include "base/values/double_point.h"

class CStageController;

class CGroupTransform {
 public:
  // The option (read from the options once, then kept).
  static bool IsEnabled();
  // Changes and stores the option.
  static void SetEnabled(bool on);
  // The option is on and the stage has more than one unlocked object
  // selected.
  static bool IsActiveFor(const CStageController& stage);
  // The frame around the selected objects (window pixels: corners 0-3
  // from the top-left clockwise, edge midpoints 4-7); false when nothing
  // selected has bounds.
  static bool GetFrame(const CStageController& stage, CDoublePoint out[8]);
  // The frame's handle under a window point: 0-7, or -1; `rotate` tells a
  // press just outside a corner, which turns the group.
  static int HitHandle(const CDoublePoint frame[8], const CDoublePoint& window, bool& rotate);
};
