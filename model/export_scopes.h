// Writer state that a symbol's output changes for a while and gives back:
// the output stream, and the offset that placements inside a definition are
// moved by; and the whole-twip rectangle a placeholder picture covers.
#pragma once

#include <algorithm>
#include <cmath>

#include "base/values/double_point.h"
#include "base/values/double_rect.h"
#include "swf/format/swf_writer.h"

// Selects the writer's current stream again when it goes.
class CStreamScope {
 public:
  explicit CStreamScope(CSwf& writer)
      : m_writer(writer), m_kind(writer.GetCurrentBufferKind()), m_frame(writer.GetCurrentFrameSelection()) {}
  ~CStreamScope() { m_writer.SelectBufferOf(m_kind, m_frame); }
  CStreamScope(const CStreamScope&) = delete;
  CStreamScope& operator=(const CStreamScope&) = delete;

 private:
  CSwf& m_writer;
  int m_kind, m_frame;
};

// Moves the placements written while it lives by minus `shift`: a
// definition whose origin is placed on the symbol's reference point keeps
// its children where they are in the symbol.
class CPlacementOffsetScope {
 public:
  CPlacementOffsetScope(CSwf& writer, const CDoublePoint& shift)
      : m_writer(writer), m_saved(writer.GetOriginOffset()) {
    writer.SetOriginOffset(m_saved + shift);
  }
  ~CPlacementOffsetScope() { m_writer.SetOriginOffset(m_saved); }
  CPlacementOffsetScope(const CPlacementOffsetScope&) = delete;
  CPlacementOffsetScope& operator=(const CPlacementOffsetScope&) = delete;

 private:
  CSwf& m_writer;
  CDoublePoint m_saved;
};

// The rectangle of whole twips that covers `bounds`, for the picture the
// stage shows in place of a symbol. Bounds that are not numbers (a matrix
// of a damaged file) give none: the picture is left out rather than written
// at a made-up place. Coordinates beyond what a SWF rectangle holds are
// held where their difference still fits one.
inline bool PlaceholderTwips(const CDoubleRect& bounds, CRect& out) {
  const double edges[] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  for (double e : edges)
    if (!std::isfinite(e)) return false;
  constexpr double kLimit = 1 << 29;
  auto twips = [&](double v, bool up) { return LONG(std::clamp(up ? std::ceil(v) : std::floor(v), -kLimit, kLimit)); };
  out = CRect(twips(bounds.left, false), twips(bounds.top, false), twips(bounds.right, true), twips(bounds.bottom, true));
  return true;
}
