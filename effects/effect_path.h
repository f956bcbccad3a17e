// Evaluation of a motion path's control polygon: a straight line, a
// quadratic or a cubic Bezier (two to four points).
#pragma once

#include <vector>

#include "base/values/double_point.h"

// The point at fraction t of the path. Without constant speed (or with fewer
// than three points) t is the curve parameter; with it the curve is
// flattened to `tolerance` twips and the point at fraction t of its length is
// taken. `tangent` is the curve's direction there, `parameter` the curve
// parameter of the point.
CDoublePoint EvaluatePath(const std::vector<CDoublePoint>& polygon, double t, bool constantSpeed, double tolerance,
                          CDoublePoint& tangent, double& parameter);
// The Bezier point and derivative at parameter u.
CDoublePoint BezierPoint(const std::vector<CDoublePoint>& polygon, double u);
CDoublePoint BezierDerivative(const std::vector<CDoublePoint>& polygon, double u);
