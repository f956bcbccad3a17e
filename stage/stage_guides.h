// CStageGuides: the stage's rulers, grid and guides, and snapping to them.
// Guides and the grid are in document twips; tolerances in window pixels,
// so snapping feels the same at every zoom. Rulers label document pixels
// with a step that keeps their marks at least 5 window pixels apart.
#pragma once

#include <cstdint>
#include <vector>

#include "base/values/double_rect.h"

class CStageView;

struct SStageGuide {
  bool horizontal = true;  // a horizontal line at y = position
  double position = 0;     // twips
  bool local = false;      // the timeline's own guide (else the movie's)
};

struct SRulerMark {
  double window = 0;  // window pixel along the ruler
  double value = 0;   // document pixel
  int level = 0;      // 0 labelled, 1 half step, 2 minor
};

class CStageGuides {
 public:
  // ---- settings ----
  double gridX = 400, gridY = 400;  // twips (20 pixels)
  bool showGrid = false;
  bool snapToGrid = false;
  bool showGuides = true;
  bool snapToGuides = false;
  bool lockGuides = false;
  bool showRulers = false;
  bool snapToPixels = false;  // moved objects land on whole movie pixels
  bool gridInFront = false;   // the grid lies over the movie (else under it)
  double snapTolerance = 6;  // window pixels
  // Line colours as 0xRRGGBB.
  uint32_t gridColour = 0xCC9966;
  uint32_t guideColour = 0x4F80FF;

  // ---- guides ----
  const std::vector<SStageGuide>& GetGuides() const { return m_guides; }
  void SetGuides(std::vector<SStageGuide> guides) { m_guides = std::move(guides); }
  int AddGuide(bool horizontal, double positionTwips);
  void MoveGuide(int index, double positionTwips);
  void RemoveGuide(int index);
  // The guide under a window point within `tolerance` window pixels, the
  // nearest one when several are; -1 when none (or guides are hidden or
  // locked).
  int HitGuide(const CStageView& view, const CDoublePoint& window, double tolerance = 3) const;

  // ---- snapping ----
  // The document point moved to the nearest grid line and guide within the
  // tolerance, each axis on its own; `snapped` says which axes moved.
  CDoublePoint Snap(const CStageView& view, const CDoublePoint& docTwips, bool* snappedX = nullptr,
                    bool* snappedY = nullptr) const;
  // The correction that snaps a moved object: each candidate (its
  // reference point first, then its frame's handle points, all where the
  // move puts them) is snapped to the grid and the guides, and the nearest
  // snap decides the axes it snapped; with pixel snapping the axes still
  // free then go to whole pixels by the candidate nearest to one.
  CDoublePoint SnapMove(const CStageView& view, const std::vector<CDoublePoint>& candidates) const;

  // ---- drawing ----
  // Window positions of the grid lines that cross the window (none when the
  // lines would be closer than 4 pixels).
  void GridLines(const CStageView& view, std::vector<double>& xs, std::vector<double>& ys) const;
  // With snapping to pixels at a zoom of 400 % or more the stage shows the
  // pixels it snaps to: the lines between the movie's pixels that cross
  // the window (none otherwise).
  bool ShowsPixelGrid(const CStageView& view) const;
  void PixelGridLines(const CStageView& view, std::vector<double>& xs, std::vector<double>& ys) const;
  // The marks of a ruler along x (horizontal) or y.
  static std::vector<SRulerMark> RulerMarks(const CStageView& view, bool horizontal);
  // The step between labelled ruler marks, in document pixels, for a zoom.
  static double RulerStep(double zoom);

 private:
  std::vector<SStageGuide> m_guides;
};
