/*
 * Converts between pixels and the timeline's frames and rows, and derives the scroll limits, hit
 * rectangles and time marks from the same few sizes. SetZoom sets the cell sizes and what depends
 * on them; the conversions then combine these with the client size and the first visible frame and
 * row. Scrolling changes only those first positions, so rectangles and marks obtained earlier no
 * longer fit after a scroll or zoom.
 */
#include "panels/timeline/timeline_metrics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Division rounding toward minus infinity (a point left of the frames is in
// the column before the first visible one, not in it).
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// The cell sizes come first because the ruler, gutter and name column are computed from them. From
// the defaults, SetZoom(1.1, 0) rounds 8.8 to a frame width of 9, keeps the rows at 16, and moves
// the name column's right from 120 to 9 + 7 * 16 = 121. The minimum of 1 pixel keeps the divisions
// by these sizes valid.
void TimelineMetrics::SetZoom(double width, double height) {
  if (std::fabs(height) >= 1e-10) rowHeight = std::max(1, int(std::lround(height * kBaseRowHeight)));
  if (std::fabs(width) >= 1e-10) frameWidth = std::max(1, int(std::lround(width * kBaseFrameWidth)));
  rulerHeight = rowHeight + 4;
  gutter = std::min(frameWidth, rowHeight);
  nameColumnRight = std::max(nameColumnRight, gutter + 7 * rowHeight);
}

void TimelineMetrics::ZoomStep(int wheelDelta) {
  const double w = GetZoomX();
  if (wheelDelta > 0 && w < 40) SetZoom(w * 1.1, 0);
  else if (wheelDelta < 0 && w > 0.1) SetZoom(w / 1.1, 0);
}

int TimelineMetrics::FramesRight() const {
  // The - 1 stops an exact fit from gaining a column: with the columns starting at 120 and 8 wide,
  // client widths 500 and 504 both give 504.
  return nameColumnRight + frameWidth * ((clientWidth - nameColumnRight - 1) / frameWidth + 1);
}

int TimelineMetrics::RowsBottom() const {
  const int h = HeaderHeight();
  return h + rowHeight * ((clientHeight - h - 1) / rowHeight + 1);
}

int TimelineMetrics::FrameFromX(int x, int offset) const {
  return FloorDiv(x - nameColumnRight - offset, frameWidth) + firstFrame;
}

int TimelineMetrics::XFromFrame(int frame, int offset) const {
  return (frame - firstFrame) * frameWidth + nameColumnRight + offset;
}

int TimelineMetrics::RowFromY(int y) const {
  const int r = FloorDiv(y - HeaderHeight(), rowHeight);
  // Only rows below row 0 are shifted by the scroll; a point in the header gives a negative row.
  return r > 0 ? r + firstRow : r;
}

int TimelineMetrics::YFromRow(int row) const {
  int r = row;
  if (row > 0) {
    r = row - firstRow;
    // Skips row 0's band, which a scrolled-out child would otherwise share. With firstRow 3, row 4
    // lies directly below row 0, while row 3 gets r = -1, one row above it.
    if (r <= 0) --r;
  }
  return HeaderHeight() + r * rowHeight;
}

int TimelineMetrics::VisibleFrameCount(int* leftover) const {
  const int w = std::max(0, clientWidth - nameColumnRight);
  if (leftover) *leftover = w % frameWidth;
  return w / frameWidth;
}

int TimelineMetrics::VisibleRowCount() const { return std::max(0, clientHeight - HeaderHeight()) / rowHeight; }

CRect TimelineMetrics::BarRect(int row, int first, int count) const {
  const int top = YFromRow(row);
  const int left = XFromFrame(first);
  return CRect(left, top, left + count * frameWidth, top + rowHeight);
}

CRect TimelineMetrics::CornerHalf(int half) const {
  CRect r = CornerRect();
  if (showOverlapStrip) {
    const int middle = (r.top + r.bottom) / 2;
    (half == 0 ? r.bottom : r.top) = middle;
  } else {
    const int middle = (r.left + r.right) / 2;
    (half == 0 ? r.right : r.left) = middle;
  }
  return r;
}

CRect TimelineMetrics::FlagColumnRect(int row, int index) const {
  // Index 2 ends at the gutter and each lower index lies one row height further left; by default
  // index 0 spans x 64 to 80.
  const int right = nameColumnRight - gutter - (2 - index) * rowHeight;
  const int top = YFromRow(row);
  return CRect(right - rowHeight, top, right, top + rowHeight);
}

bool TimelineMetrics::ScrollFrames(int delta) {
  const int next = std::clamp(firstFrame + delta, 0, kMaxFirstFrame);
  if (next == firstFrame) return false;
  firstFrame = next;
  return true;
}

bool TimelineMetrics::ScrollRows(int delta, int childCount) {
  // The visible count includes the fixed row 0, hence the + 1: 20 children with 10 visible rows
  // allow firstRow 11, which leaves children 12 to 20 below row 0.
  const int limit = std::max(0, childCount - VisibleRowCount() + 1);
  const int next = std::clamp(firstRow + delta, 0, limit);
  if (next == firstRow) return false;
  firstRow = next;
  return true;
}

// The last whole column does not count as visible. With 10 columns from frame 0, frame 20 scrolls
// the view to 12, where it is the last frame that counts. For a range too long to fit, `f` wins
// over `last`.
bool TimelineMetrics::EnsureFrameVisible(int f, int last, int anchor) {
  const int pos = firstFrame;
  const int n = VisibleFrameCount();
  if (pos <= f && f < pos + n - 1 && (last < 0 || last < pos + n - 1)) return false;
  int p = pos;
  if (f > pos) {
    // The frame lands in the last column that counts as visible (the one
    // before the partly shown one), also when it lay just right of the view.
    if (anchor < 0 && last > f) p = std::min(last - n + 2, f);
    else p = f >= pos + n - 1 ? f - n + 2 : pos;
    // `anchor` is used as a frame number: `f` takes the place where that frame stood. From first
    // frame 10, anchor 12 and f 30 give 28, so 30 lies two columns in, as 12 did.
    if (anchor >= 0) p = pos + f - anchor;
  } else if (f < pos) {
    p = anchor >= 0 ? pos - anchor + f : f;
  }
  return ScrollFrames(p - pos);
}

int TimelineMetrics::HorizontalRange(int frameCount) const {
  const int page = VisibleFrameCount();
  const long long end = (long long)std::max(frameCount, firstFrame + page) + page - 1;
  return end > kMaxScrollFrames || end < 0 ? kMaxScrollFrames : int(end);
}

void TimelineMetrics::SetNameColumnFromDrag(int x) {
  const int lowest = 7 * rowHeight + gutter;
  // Centres the gutter on the pointer: x 200 with a gutter of 8 puts it at 196 to 204.
  nameColumnRight = std::max(lowest, x + gutter / 2);
  if (clientWidth > lowest) nameColumnRight = std::min(nameColumnRight, clientWidth);
}

int SubSecondSteps(double rate) { return rate > 10 ? 10 : rate > 5 ? 5 : rate > 2 ? 2 : 1; }

int SecondLabelStep(double rate) { return rate > 5.5 ? 1 : rate > 2.5 ? 2 : 5; }

SecondsRuler LayoutSeconds(const TimelineMetrics& m, double rate) {
  SecondsRuler out;
  if (!(rate > 0) || m.frameWidth <= 0) return out;
  const double sub = rate / SubSecondSteps(rate);
  const double labelPeriod = SecondLabelStep(rate) * rate;
  // One column past the partly shown one, because each column's marks lie in the column before it.
  const int columns = m.VisibleFrameCount() + 1;
  for (int c = 0; c <= columns; ++c) {
    const int frame = m.firstFrame + c;
    const int left = m.XFromFrame(frame);
    // A mark lies where the sub-second boundary falls inside the column
    // before this one's left edge (the remainder, in frames).
    const double r = std::fmod(double(frame), sub);
    // At 12 frames per second a mark falls every 1.2 frames; frame 2 leaves 0.8, so its mark lies
    // 0.8 of a column left of its edge, at frame 1.2.
    if (c > 0 && r <= 1) {
      // A boundary on a column edge is reached from both of its columns.
      const int x = int(std::lround(left - m.frameWidth * r));
      if (out.marks.empty() || out.marks.back().x != x) out.marks.push_back({x, -1});
    }
    const double lr = std::fmod(double(frame), labelPeriod);
    // The strict test takes a label on a column edge from one column only, so labels need no
    // duplicate check.
    if (c > 1 && lr < 1) {
      const int seconds = int(std::lround((frame - lr) / rate));
      out.labels.push_back({int(std::lround(left - m.frameWidth * lr)), seconds});
    }
  }
  return out;
}

CString SecondsLabelText(int seconds) {
  std::string text = std::to_string(seconds);
  if (seconds >= 1) text += ".0";
  return CString(text);
}
