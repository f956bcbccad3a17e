// The control points the stage drags before they are stored: while the
// select tool moves control handles, bounds are computed with these
// double-precision positions in place of the stored ones.
//
// Three parallel arrays and a cursor. Entries are consumed from the end
// toward the front while edges are visited in order, so the list holds them
// in the reverse of visiting order. Whoever bounds a whole shape sets the
// cursor to the last entry first (Rewind) and back to kNone afterwards.
// Process-wide state of the user-interface thread.
#pragma once

#include <vector>

#include "base/values/double_point.h"

class CEdge;

struct PendingControlPoints {
  // No entry is pending.
  static constexpr int kNone = -1;
  // No entries, and bounds caches are neither read nor filled.
  static constexpr int kNoCache = -2;

  std::vector<const CEdge*> edges;
  std::vector<int> which;  // 1: control point 0, 2: control point 1
  std::vector<CDoublePoint> points;
  int cursor = kNone;

  void Add(const CEdge* edge, int controlIndex, const CDoublePoint& p) {
    edges.push_back(edge);
    which.push_back(controlIndex);
    points.push_back(p);
  }
  void Clear() {
    edges.clear();
    which.clear();
    points.clear();
    cursor = kNone;
  }
  int GetCount() const { return int(edges.size()); }
  // The cursor at the last entry (kNone when the list is empty).
  void Rewind() { cursor = GetCount() - 1; }
  // When the entry at the cursor replaces control point `controlIndex`
  // (1 or 2) of `edge`: its position, and the cursor moves down.
  bool Take(const CEdge* edge, int controlIndex, CDoublePoint& out) {
    if (cursor < 0 || cursor >= GetCount()) return false;
    if (edges[size_t(cursor)] != edge || which[size_t(cursor)] != controlIndex) return false;
    out = points[size_t(cursor)];
    --cursor;
    return true;
  }

  static PendingControlPoints& Get();
};

// Sets the cursor for the length of a scope and puts kNone back.
class CPendingCursorScope {
 public:
  explicit CPendingCursorScope(int cursor) { PendingControlPoints::Get().cursor = cursor; }
  ~CPendingCursorScope() { PendingControlPoints::Get().cursor = PendingControlPoints::kNone; }
  CPendingCursorScope(const CPendingCursorScope&) = delete;
  CPendingCursorScope& operator=(const CPendingCursorScope&) = delete;
};
