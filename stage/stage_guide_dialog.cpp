#include "stage/stage_guide_dialog.h"

#include <cmath>

namespace {
GuideDialogRunner& Runner() {
  static GuideDialogRunner runner;
  return runner;
}
}  // namespace

void SetGuideDialogRunner(GuideDialogRunner runner) { Runner() = std::move(runner); }

bool RunEditGuideDialog(wxWindow* parent, bool horizontal, bool insert, double& pixels, bool* chosenHorizontal,
                        bool* across) {
  if (!Runner()) return false;
  double value = pixels;
  bool direction = horizontal;
  bool wide = across ? *across : true;
  if (!Runner()(parent, direction, insert, value, insert && across ? &wide : nullptr) || !std::isfinite(value))
    return false;
  pixels = value;
  if (across) *across = wide;
  // A new guide keeps the direction its command gave it.
  if (chosenHorizontal) *chosenHorizontal = insert ? horizontal : direction;
  return true;
}
