// The matrices of the select tool's handle gestures. A selection shows a
// quadrilateral of eight handles (corners 0-3 from the top-left clockwise,
// edge midpoints 4-7: top, right, bottom, left). Dragging a handle scales
// about the opposite handle along the quad's own axes (so a rotated object
// scales along its sides), rotating turns about a centre, and skewing an
// edge shears along that edge about the opposite one. The answers map the
// plane the quad lies in onto itself (row vectors: p' = p * M).
#pragma once

#include "base/values/double_point.h"
#include "base/values/matrix3.h"

// The matrix of a, then b (row vectors: p * a * b).
inline CMatrix3 MatMul(const CMatrix3& a, const CMatrix3& b) { return a.Multiply(b); }

struct SHandleQuad {
  CDoublePoint h[8];
};

// The handle opposite `handle` (corner to corner, edge to edge).
int OppositeHandle(int handle);
// Scale about the opposite handle that takes `handle` to `to`; an edge
// handle scales one axis. `constrain` keeps the proportions (corners) .
// A degenerate quad gives the identity.
CMatrix3 HandleScaleMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& to, bool constrain);
// Rotation about `centre` by the angle from `from` to `to`; `constrain`
// rounds it to steps of 45 degrees.
CMatrix3 HandleRotateMatrix(const CDoublePoint& centre, const CDoublePoint& from, const CDoublePoint& to,
                            bool constrain);
// Shear along edge `handle` (4-7) that moves it by the drag from `from` to
// `to`, about the opposite edge.
CMatrix3 HandleSkewMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& from, const CDoublePoint& to);
// Translation by d.
CMatrix3 TranslationMatrix(const CDoublePoint& d);
// M under a change of units: p -> p / factor, M, then * factor.
CMatrix3 ScaledUnits(const CMatrix3& m, double factor);
// Whether a point lies inside the quad of corners 0-3.
bool PointInHandleQuad(const SHandleQuad& quad, const CDoublePoint& p);
