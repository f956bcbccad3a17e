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
// With `pivot` the scale is about that point of the quad's plane instead
// (the object's reference point, which the Alt key picks).
// `factors` receives the scale along the quad's own axes.
CMatrix3 HandleScaleMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& to, bool constrain,
                           const CDoublePoint* pivot = nullptr, CDoublePoint* factors = nullptr);
// Scales a quad's plane by `factors` along the quad's own axes about
// handle `anchor` of the quad, or about `pivot` when given (the identity
// for a degenerate quad).
CMatrix3 QuadScaleMatrix(const SHandleQuad& quad, int anchor, const CDoublePoint& factors,
                         const CDoublePoint* pivot = nullptr);
// Rotation about `centre` by the angle from `from` to `to`; `constrain`
// rounds the resulting angle (`startDegrees`, the object's own angle at the
// press, plus the turn) to a multiple of 45 degrees; a turn smaller than
// 1/65536 degree is left as it is.
CMatrix3 HandleRotateMatrix(const CDoublePoint& centre, const CDoublePoint& from, const CDoublePoint& to,
                            bool constrain, double startDegrees = 0);
// Shear along edge `handle` (4-7) that moves it by the drag from `from` to
// `to`, about the opposite edge, or about the line through `pivot`
// parallel to it when given.
CMatrix3 HandleSkewMatrix(const SHandleQuad& quad, int handle, const CDoublePoint& from, const CDoublePoint& to,
                          const CDoublePoint* pivot = nullptr);
// `p` moved onto the nearest multiple of 45 degrees about `origin`: the
// larger component of the offset keeps its value, the smaller becomes 0
// when it is at most two thirds of the larger, else the larger's
// magnitude; signs stay. Undefined points stay as they are.
CDoublePoint ConstrainTo45(const CDoublePoint& p, const CDoublePoint& origin);
// The angle of a matrix's x axis in degrees (-180, 180].
double MatrixXAngle(const CMatrix3& m);
// Translation by d.
CMatrix3 TranslationMatrix(const CDoublePoint& d);
// M under a change of units: p -> p / factor, M, then * factor.
CMatrix3 ScaledUnits(const CMatrix3& m, double factor);
// Whether a point lies inside the quad of corners 0-3.
bool PointInHandleQuad(const SHandleQuad& quad, const CDoublePoint& p);
