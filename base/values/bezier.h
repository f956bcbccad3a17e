// Cubic Bezier mathematics on four points (start, control 1, control 2, end):
// evaluation, distances, the number of halvings after which a cubic can be
// written as quadratic edges, and the fitting of a chain of cubics to
// digitized points (the pencil and knife tools and the smoothing command
// turn freehand strokes into curved outlines with it).
//
// Coordinates are twips; tolerances are squared distances in square twips
// unless said otherwise. No function reports an error: degenerate input ends
// in a defined fallback (the first end point as the nearest point, a
// straight cubic answering the current depth, a singular fit replaced by a
// large factor).
#pragma once

#include <vector>

#include "base/values/double_point.h"

class CCanvas;

CDoublePoint CubicBezierPoint(const CDoublePoint cubic[4], double t);
CDoublePoint CubicBezierDerivative(const CDoublePoint cubic[4], double t);
CDoublePoint CubicBezierSecondDerivative(const CDoublePoint cubic[4], double t);

// de Casteljau split at t: left runs from 0 to t, right from t to 1; both
// share the point at t.
void SplitCubic(const CDoublePoint cubic[4], double t, CDoublePoint left[4], CDoublePoint right[4]);

// Squared distance from p to the segment a-b; t (0..1) and closest receive
// the nearest point when given.
double DistanceSquaredToSegment(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b,
                                double* t = nullptr, CDoublePoint* closest = nullptr);

// Squared distance from p to the cubic (0 when within the tolerance), by the
// root-finding method for the nearest point on a Bezier curve; t and closest
// receive the nearest point when given.
double NearestPointOnCubic(const CDoublePoint& p, const CDoublePoint cubic[4], double* t = nullptr,
                           CDoublePoint* closest = nullptr);

// Roots in [0, 1] of the degree-5 Bezier function whose control points are
// w[k] = (k/5, value); eps is the parameter tolerance. Appends them to roots
// in increasing order and returns how many were appended.
int BezierFindRoots(const CDoublePoint w[6], std::vector<double>& roots, double eps);

// How many halvings (0 to 4) a cubic needs before each piece can be written
// as one quadratic edge; callers start with depth 0.
int CubicToQuadraticDepth(const CDoublePoint& p0, const CDoublePoint& p1, const CDoublePoint& p2,
                          const CDoublePoint& p3, int depth = 0);

// Fits a chain of cubics to the n digitized points within the squared
// tolerance tol and inserts, at index of out and flags, the two control
// points of each cubic (flag 0) and the points where the fit was split
// (flag 1), rounded to whole twips. The first and last digitized points are
// not inserted. tanStart and tanEnd, when given and not of zero length, hold
// the end tangents. Returns the number of points inserted; 0 for n < 3.
int FitCurve(const CDoublePoint* points, int n, std::vector<CPoint>& out, std::vector<BYTE>& flags, int index,
             double tol, const CDoublePoint* tanStart = nullptr, const CDoublePoint* tanEnd = nullptr);

// The same fit under the name the drawing tools use for it.
inline int FitCubicBezier(const CDoublePoint* points, int n, std::vector<CPoint>& out, std::vector<BYTE>& flags,
                          int index, double tol, const CDoublePoint* tanStart = nullptr,
                          const CDoublePoint* tanEnd = nullptr) {
  return FitCurve(points, n, out, flags, index, tol, tanStart, tanEnd);
}

// Smooths a drawn stroke of `count` points (twips). `breaks`, when given,
// holds one byte per point: a non-zero byte at k > 0 starts a new run there
// (the pen was lifted). Each run becomes its first point and, from two
// points on, its last point (flag 1), with the cubics fitted between them
// within the squared tolerance amount * amount (their control points flag
// 0, their split points flag 1). The results are appended; amount below 0
// counts as 0.
void SmoothStroke(const CDoublePoint* points, int count, const BYTE* breaks, int amount, std::vector<CPoint>& out,
                  std::vector<BYTE>& flags);

// One cubic through the points with the parameters u (updated in place);
// false for n < 2.
bool FitCubicSegment(const CDoublePoint* points, int n, double* u, CDoublePoint cubic[4],
                     const CDoublePoint* tanStart = nullptr, const CDoublePoint* tanEnd = nullptr);

// Chord-length parameters: u[i] grows by |p[i] - p[i-1]| ^ power and is then
// scaled to 0..1 (all 0 when the points have no length). False for n < 2.
bool BezierChordParameterize(const CDoublePoint* points, int n, double* u, double power);

// Newton-Raphson improvement of the parameters of the inner points; false
// (and no change) for fewer than 5 points.
bool BezierReparameterize(const CDoublePoint* points, int n, double* u, const CDoublePoint cubic[4]);

// Index of the inner point farthest from the cubic (0 when none) and its
// squared distance in worstErr.
int BezierWorstFitError(const CDoublePoint* points, int n, const double* u, const CDoublePoint cubic[4],
                        double& worstErr);
double BezierTotalFitError(const CDoublePoint* points, int n, const double* u, const CDoublePoint cubic[4]);

// Draws the quadratic from the canvas's current position through control to
// end as the equivalent cubic.
void DrawQuadraticTo(CCanvas& dc, const CDoublePoint& control, const CDoublePoint& end);
void DrawCubicTo(CCanvas& dc, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end);
