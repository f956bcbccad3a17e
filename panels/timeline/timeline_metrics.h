// TimelineMetrics: the one mapping between frames, rows and pixels of the
// timeline. The ruler, the rows, the hit tests and the painting all ask it,
// so that every part of the timeline agrees on where frame f and row r are.
//
// Layout, top to bottom: an optional overlap strip (one row high), the ruler
// band (row height + 4), then the rows. Left to right: the name column, the
// gutter, the frame columns. Row 0 is the timeline itself and never scrolls;
// rows 1..N are its children, scrolled by the first visible row. No toolkit
// header: tests use it without a display.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct TimelineMetrics {
  // Sizes at 100 % zoom (a scroll-bar arrow's height; half a bar's width).
  static constexpr int kBaseRowHeight = 16;
  static constexpr int kBaseFrameWidth = 8;
  // The horizontal scroll range never grows beyond this many frames.
  static constexpr int kMaxScrollFrames = 16000;
  static constexpr int kMaxFirstFrame = 0x8000;

  int rowHeight = kBaseRowHeight;
  int frameWidth = kBaseFrameWidth;
  int rulerHeight = kBaseRowHeight + 4;
  int gutter = kBaseFrameWidth;
  // x at which the first frame column starts; -1 before the first zoom.
  int nameColumnRight = -1;
  bool showOverlapStrip = false;
  // The client area (pixels).
  int clientWidth = 0;
  int clientHeight = 0;
  // The view state (kept by each timeline object; copied in here).
  int firstFrame = 0;
  int firstRow = 0;

  TimelineMetrics() { SetZoom(1.0, 1.0); }

  // Zoom factors against the base sizes; a factor within 1e-10 of zero
  // leaves that dimension alone. The name column never narrows below the
  // gutter plus seven rows and never shrinks on a zoom out.
  void SetZoom(double width, double height);
  double GetZoomX() const { return double(frameWidth) / kBaseFrameWidth; }
  double GetZoomY() const { return double(rowHeight) / kBaseRowHeight; }
  // Ctrl+wheel: one step of 10 % in or out, within 0.1 .. 40.
  void ZoomStep(int wheelDelta);

  int OverlapStripHeight() const { return showOverlapStrip ? rowHeight : 0; }
  int HeaderHeight() const { return OverlapStripHeight() + rulerHeight; }
  // Right end of the frame columns (the last, partly visible one counts).
  int FramesRight() const;
  // Bottom of the rows (the last, partly visible one counts).
  int RowsBottom() const;

  // floor((x - nameColumnRight - offset) / frameWidth) + first visible frame.
  int FrameFromX(int x, int offset = 0) const;
  int XFromFrame(int frame, int offset = 0) const;
  // Row 0 stays at the top; rows below it scroll.
  int RowFromY(int y) const;
  int YFromRow(int row) const;
  int VisibleFrameCount(int* leftover = nullptr) const;
  int VisibleRowCount() const;

  CRect CornerRect() const { return CRect(0, 0, nameColumnRight - gutter, HeaderHeight()); }
  // The corner's two buttons of a scene (0 the first): one above the other
  // while the overlap strip is shown, else side by side.
  CRect CornerHalf(int half) const;
  CRect RulerRect() const { return CRect(nameColumnRight - gutter, 0, FramesRight(), HeaderHeight()); }
  CRect NamesRect() const { return CRect(0, HeaderHeight(), nameColumnRight - gutter, RowsBottom()); }
  CRect GutterRect() const { return CRect(nameColumnRight - gutter, HeaderHeight(), nameColumnRight, RowsBottom()); }
  CRect FramesRect() const { return CRect(nameColumnRight, HeaderHeight(), FramesRight(), RowsBottom()); }
  // The band of `count` frames from `first` in a row.
  CRect BarRect(int row, int first, int count) const;
  // One cell (a frame of a row), clipped to nothing.
  CRect CellRect(int row, int frame) const { return BarRect(row, frame, 1); }
  // The three flag columns (hide, lock, outline) at the right of the name
  // column: index 0..2.
  CRect FlagColumnRect(int row, int index) const;

  // Scrolling: the first visible frame moves by `delta`, within
  // 0..kMaxFirstFrame; answers whether it moved.
  bool ScrollFrames(int delta);
  // The first visible row within 0..childCount - visible rows + 1.
  bool ScrollRows(int delta, int childCount);
  // Brings frame `f` into view (a range's last frame `last`, an anchor
  // column `anchor`, -1 for none); answers whether the view moved.
  bool EnsureFrameVisible(int f, int last = -1, int anchor = -1);
  // Horizontal scroll range: its upper end for `frameCount` frames (at
  // most kMaxScrollFrames).
  int HorizontalRange(int frameCount) const;
  // The name column's width from a drag of the gutter to x.
  void SetNameColumnFromDrag(int x);
};

// The seconds the ruler marks when it shows time: tenth (or fifth, half,
// whole) seconds as small marks at the band's top and labelled seconds
// ("1.0", "2.0", ... every 1, 2 or 5 seconds as the rate falls). Positions
// are pixels of the ruler at a fractional frame, so marks fall between
// columns when a second is not a whole number of frames.
struct SecondsMark {
  int x = 0;
  // The seconds a label shows, -1 for a plain sub-second mark.
  int seconds = -1;
};
struct SecondsRuler {
  std::vector<SecondsMark> marks;
  std::vector<SecondsMark> labels;
};
// How many marks a second gets at `rate` frames per second (10, 5, 2, 1).
int SubSecondSteps(double rate);
// Every how many seconds a label falls (1, 2 or 5).
int SecondLabelStep(double rate);
// The marks and labels of the visible columns (nothing for a rate of 0).
SecondsRuler LayoutSeconds(const TimelineMetrics& m, double rate);
// The text of a second label: "1.0" from one second on, "0" before.
CString SecondsLabelText(int seconds);
