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
                        bool* across, const GuideTypedListener& typed) {
  if (!Runner()) return false;
  double value = pixels;
  bool direction = horizontal;
  bool wide = across ? *across : true;
  // A new guide keeps its command's direction whatever is typed.
  GuideTypedListener heard;
  if (typed)
    heard = [&typed, insert, horizontal](bool h, double px) {
      if (std::isfinite(px)) typed(insert ? horizontal : h, px);
    };
  if (!Runner()(parent, direction, insert, value, across ? &wide : nullptr, heard) || !std::isfinite(value))
    return false;
  pixels = value;
  if (across) *across = wide;
  // A new guide keeps the direction its command gave it.
  if (chosenHorizontal) *chosenHorizontal = insert ? horizontal : direction;
  return true;
}
