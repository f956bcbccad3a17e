#include "base/values/bezier.h"
#include "platform/canvas.h"

void DrawQuadraticTo(CCanvas& dc, const CDoublePoint& control, const CDoublePoint& end) {
  CDoublePoint start(dc.GetCurrentPosition());
  CPoint pts[3] = {((start + 2 * control) / 3.0).ToPoint(), ((end + 2 * control) / 3.0).ToPoint(), end.ToPoint()};
  dc.PolyBezierTo(pts, 3);
}

void DrawCubicTo(CCanvas& dc, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end) {
  CPoint pts[3] = {c1.ToPoint(), c2.ToPoint(), end.ToPoint()};
  dc.PolyBezierTo(pts, 3);
}
