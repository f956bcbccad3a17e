#include "stage/stage_guide_dialog.h"

#include <cmath>

namespace {
GuideDialogRunner& Runner() {
  static GuideDialogRunner runner;
  return runner;
}
}  // namespace

void SetGuideDialogRunner(GuideDialogRunner runner) { Runner() = std::move(runner); }

bool RunEditGuideDialog(wxWindow* parent, bool horizontal, bool insert, double& pixels) {
  if (!Runner()) return false;
  double value = pixels;
  if (!Runner()(parent, horizontal, insert, value) || !std::isfinite(value)) return false;
  pixels = value;
  return true;
}
