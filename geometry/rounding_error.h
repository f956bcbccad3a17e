// What writing a shape on a coarser grid costs: the squared displacement, in
// square twips, that a point, a curve or a stroke width suffers when its
// coordinates are rounded at scale s (s = 1 / precision factor) instead of
// at whole twips. For cubic edges the measure follows the decisions of the
// SWF writer's cubic-to-quadratic approximation, whose control points are
// what gets rounded.
#pragma once

#include <vector>

#include "base/values/double_point.h"

double PointRoundingError(const CDoublePoint& p, double scale);
double CubicRoundingError(double scale, const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                          const CDoublePoint& e, int depth);
// The points whose rounding CubicRoundingError measures. Which points the
// cubic-to-quadratic approximation produces does not depend on the scale,
// so a search over many scales collects them once.
void CollectCubicRoundingPoints(const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                                const CDoublePoint& e, int depth, std::vector<CDoublePoint>& out);
// The error of a stroke width w at scale s.
double StrokeRoundingError(int width, double scale);
