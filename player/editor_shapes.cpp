#include "player/editor_shapes.h"

#include <cmath>

#include "player/display.h"
#include "player/shape_parser.h"

void SEditorMatrix::Transform(double x, double y, double& ox, double& oy) const {
  double w = m[2] * x + m[5] * y + m[8];
  if (std::fabs(w) < 1e-12) w = 1;
  ox = (m[0] * x + m[3] * y + m[6]) / w;
  oy = (m[1] * x + m[4] * y + m[7]) / w;
}

SEditorMatrix SEditorMatrix::Then(const SEditorMatrix& s) const {
  SEditorMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i * 3 + j] = m[i * 3 + 0] * s.m[0 * 3 + j] + m[i * 3 + 1] * s.m[1 * 3 + j] + m[i * 3 + 2] * s.m[2 * 3 + j];
  return r;
}

bool SEditorMatrix::Inverse(SEditorMatrix& out) const {
  const double* a = m;
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                     a[2] * (a[3] * a[7] - a[4] * a[6]);
  if (std::fabs(det) < 1e-10) {
    out = SEditorMatrix();
    return false;
  }
  out.m[0] = (a[4] * a[8] - a[5] * a[7]) / det;
  out.m[1] = (a[2] * a[7] - a[1] * a[8]) / det;
  out.m[2] = (a[1] * a[5] - a[2] * a[4]) / det;
  out.m[3] = (a[5] * a[6] - a[3] * a[8]) / det;
  out.m[4] = (a[0] * a[8] - a[2] * a[6]) / det;
  out.m[5] = (a[2] * a[3] - a[0] * a[5]) / det;
  out.m[6] = (a[3] * a[7] - a[4] * a[6]) / det;
  out.m[7] = (a[1] * a[6] - a[0] * a[7]) / det;
  out.m[8] = (a[0] * a[4] - a[1] * a[3]) / det;
  return true;
}

void SEditorMatrix::Scale(double& sx, double& sy) const {
  sx = std::hypot(m[0], m[1]);
  sy = std::hypot(m[3], m[4]);
}

void DrawEditorShape(SPlayerDisplay*, SPlacedObject*, const SDrawState&, SFillRecord*, const SRenderContext&) {}
void DrawEditorText(SPlayerDisplay*, SPlacedObject*, const SDrawState&, const SRenderContext&) {}
