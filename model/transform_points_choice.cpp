/*
 * Holds one flag, initially false, that callers read and write by reference.
 */
#include "model/transform_points_choice.h"

bool& MoveTransformationPointsTogether() {
  static bool together = false;
  return together;
}
