/*
 * Keeps the list of guides and does the arithmetic between document twips, movie pixels (20 twips
 * each) and window pixels that hit testing, snapping and line drawing need. Snap handles one
 * point, and SnapMove runs it over several candidates to get one shift for a moved object. The
 * line and ruler methods walk the view's visible rectangle and return window positions without
 * drawing. Apart from the three methods that edit the list, nothing here changes state: zoom and
 * visible area are read from the view on each call.
 */
#include "stage/stage_guides.h"

#include <algorithm>
#include <cmath>

#include "stage/stage_view.h"

// The new guide counts as the movie's, since `local` keeps its default of false. The returned
// index holds until a guide is removed or the list is replaced.
int CStageGuides::AddGuide(bool horizontal, double position) {
  m_guides.push_back({horizontal, position});
  return int(m_guides.size()) - 1;
}

// A bad index or a non-finite position leaves the list as it was.
void CStageGuides::MoveGuide(int index, double position) {
  if (index >= 0 && index < int(m_guides.size()) && std::isfinite(position)) m_guides[size_t(index)].position = position;
}

// Indices above the removed one drop by one, so an index kept by a caller must be looked up again.
void CStageGuides::RemoveGuide(int index) {
  if (index >= 0 && index < int(m_guides.size())) m_guides.erase(m_guides.begin() + index);
}

int CStageGuides::HitGuide(const CStageView& view, const CDoublePoint& window, double tolerance) const {
  if (!showGuides || lockGuides) return -1;
  // The nearest guide less than `tolerance` away; of guides at the same
  // distance the first (the movie's before the timeline's) wins.
  int best = -1;
  // Starting at the tolerance makes the limit exclusive: with 3, a guide exactly 3 window pixels
  // away is not hit.
  double bestDistance = tolerance;
  for (size_t i = 0; i < m_guides.size(); ++i) {
    const SStageGuide& g = m_guides[i];
    const CDoublePoint at = view.DocToWindow(CDoublePoint(g.position, g.position));
    const double d = std::fabs(g.horizontal ? window.y - at.y : window.x - at.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

CDoublePoint CStageGuides::Snap(const CStageView& view, const CDoublePoint& p, bool* snappedX, bool* snappedY) const {
  // At zoom 2, 6 window pixels become 6 * 20 / 2 = 60 twips.
  const double tolerance = snapTolerance * 20.0 / view.GetZoom();  // twips
  double bestX = tolerance, bestY = tolerance;
  CDoublePoint out = p;
  bool sx = false, sy = false;
  auto tryX = [&](double x) {
    const double d = std::fabs(x - p.x);
    // At equal distance the later try wins, so a guide beats a grid line because guides are tried
    // second. A point already on a line also counts as snapped, with a distance of 0.
    if (d <= bestX) {
      bestX = d;
      out.x = x;
      sx = true;
    }
  };
  auto tryY = [&](double y) {
    const double d = std::fabs(y - p.y);
    if (d <= bestY) {
      bestY = d;
      out.y = y;
      sy = true;
    }
  };
  // The grid attracts points even while it is not shown, whereas guides must be visible to do so.
  if (snapToGrid && gridX > 0 && gridY > 0) {
    tryX(std::round(p.x / gridX) * gridX);
    tryY(std::round(p.y / gridY) * gridY);
  }
  if (snapToGuides && showGuides) {
    for (const SStageGuide& g : m_guides) {
      if (g.horizontal) tryY(g.position);
      else tryX(g.position);
    }
  }
  if (snappedX) *snappedX = sx;
  if (snappedY) *snappedY = sy;
  return out;
}

CDoublePoint CStageGuides::SnapMove(const CStageView& view, const std::vector<CDoublePoint>& candidates) const {
  CDoublePoint correction(0, 0);
  bool doneX = false, doneY = false;
  double best = 1e30;
  for (const CDoublePoint& c : candidates) {
    bool sx = false, sy = false;
    const CDoublePoint s = Snap(view, c, &sx, &sy);
    if (!sx && !sy) continue;
    const double d = s.Distance(c);
    // On a tie the earlier candidate stays. The distance spans both axes, so a candidate snapped
    // by 30 and 40 twips (50) loses to one snapped by 45 on x alone, and y then stays free.
    if (!(d < best)) continue;
    best = d;
    correction = CDoublePoint(sx ? s.x - c.x : 0.0, sy ? s.y - c.y : 0.0);
    doneX = sx;
    doneY = sy;
  }
  if (snapToPixels && !(doneX && doneY)) {
    // Only the axes no guide or grid line took; the distance counts those.
    double bestPixel = 1e30;
    CDoublePoint pixel(0, 0);
    for (const CDoublePoint& c : candidates) {
      // For example, x = 47 twips rounds to 40, a correction of -7.
      const CDoublePoint r(std::round(c.x / 20.0) * 20.0, std::round(c.y / 20.0) * 20.0);
      const double dx = doneX ? 0.0 : r.x - c.x, dy = doneY ? 0.0 : r.y - c.y;
      const double d = std::hypot(dx, dy);
      if (d < bestPixel) {
        bestPixel = d;
        pixel = CDoublePoint(dx, dy);
      }
    }
    if (!doneX) correction.x = pixel.x;
    if (!doneY) correction.y = pixel.y;
  }
  return correction;
}

void CStageGuides::GridLines(const CStageView& view, std::vector<double>& xs, std::vector<double>& ys) const {
  xs.clear();
  ys.clear();
  // A spacing of zero would divide by zero below and keep the loops from advancing.
  if (gridX <= 0 || gridY <= 0) return;
  const double z = view.GetZoom() / 20.0;  // window pixels per twip
  // One axis that is too dense drops the lines of both: 400 twips at zoom 0.1 are only 2 window
  // pixels.
  if (gridX * z < 4 || gridY * z < 4) return;
  const CDoubleRect r = view.GetVisibleDocRect();
  // Starts at the first multiple inside the view: a left edge of 450 with spacing 400 gives 800.
  for (double x = std::ceil(r.left / gridX) * gridX; x <= r.right; x += gridX) xs.push_back(view.DocToWindow(CDoublePoint(x, 0)).x);
  for (double y = std::ceil(r.top / gridY) * gridY; y <= r.bottom; y += gridY) ys.push_back(view.DocToWindow(CDoublePoint(0, y)).y);
}

bool CStageGuides::ShowsPixelGrid(const CStageView& view) const { return snapToPixels && view.GetZoom() >= 4; }

void CStageGuides::PixelGridLines(const CStageView& view, std::vector<double>& xs, std::vector<double>& ys) const {
  xs.clear();
  ys.clear();
  if (!ShowsPixelGrid(view)) return;
  const CDoubleRect r = view.GetVisibleDocRect();
  for (double x = std::ceil(r.left / 20) * 20; x <= r.right; x += 20) xs.push_back(view.DocToWindow(CDoublePoint(x, 0)).x);
  for (double y = std::ceil(r.top / 20) * 20; y <= r.bottom; y += 20) ys.push_back(view.DocToWindow(CDoublePoint(0, y)).y);
}

double CStageGuides::RulerStep(double zoom) {
  // Labelled marks at least 50 window pixels apart, on 1, 2, 5 times a power
  // of ten document pixels.
  const double minimum = 50.0 / std::max(zoom, 1e-6);
  double step = 1;
  // At zoom 4 the minimum is 12.5: 1, 2 and 5 fall short, step becomes 10, and 20 is returned. The
  // result never goes below 1, however large the zoom.
  while (step < minimum) {
    if (step * 2 >= minimum) return step * 2;
    if (step * 5 >= minimum) return step * 5;
    step *= 10;
  }
  return step;
}

std::vector<SRulerMark> CStageGuides::RulerMarks(const CStageView& view, bool horizontal) {
  std::vector<SRulerMark> out;
  const double step = RulerStep(view.GetZoom());
  const double minor = step / 10.0 * view.GetZoom() >= 5 ? step / 10.0 : step / 2.0;
  const CDoubleRect r = view.GetVisibleDocRect() / 20.0;
  const double from = horizontal ? r.left : r.top, to = horizontal ? r.right : r.bottom;
  // Starting at or before the edge may put the first mark just outside the view: from -7 with
  // minor 5 starts at -10.
  for (double v = std::floor(from / minor) * minor; v <= to; v += minor) {
    // Rounding back to a multiple removes the error that repeated addition builds up in `v`.
    const double rounded = std::round(v / minor) * minor;
    const CDoublePoint w = view.DocToWindow(CDoublePoint(rounded * 20.0, rounded * 20.0));
    SRulerMark m;
    m.window = horizontal ? w.x : w.y;
    m.value = rounded;
    const double inStep = std::fabs(std::remainder(rounded, step));
    // With step 50, 100 is level 0, 75 is level 1 and 30 is level 2.
    m.level = inStep < 1e-6 ? 0 : std::fabs(std::remainder(rounded, step / 2)) < 1e-6 ? 1 : 2;
    out.push_back(m);
  }
  return out;
}
