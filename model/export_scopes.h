// Writer state that a symbol's output changes for a while and gives back:
// the output stream, and the offset that placements inside a definition are
// moved by.
#pragma once

#include "base/values/double_point.h"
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
