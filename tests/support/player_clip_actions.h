// Placements with clip actions (onClipEvent handlers) for the player's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/player_actions.h"
#include "support/player_movie.h"

namespace playertest {

struct ClipHandler {
  uint32_t events;
  std::string text;  // traced
  int key = -1;      // for a key press
  std::vector<uint8_t> code = {};  // run instead of tracing the text
};

// PlaceObject2 of sprite `id` at `depth` named `name`, moved by (tx, ty)
// twips, with one record per handler (32-bit flags from SWF 6 on).
// `overrun` lengthens the last record's declared size past the tag.
inline std::vector<uint8_t> PlaceWithHandlers(int depth, int id, const std::string& name,
                                              const std::vector<ClipHandler>& handlers, int version, int overrun = 0,
                                              int tx = 0, int ty = 0) {
  BitWriter b;
  b.U8(0x02 | 0x04 | 0x20 | 0x80).U16(unsigned(depth)).U16(unsigned(id)).Matrix(0x10000, 0, 0, 0x10000, tx, ty).Str(name);
  const bool wide = version >= 6;
  uint32_t all = 0;
  for (const ClipHandler& h : handlers) all |= h.events;
  auto flags = [&](uint32_t f) -> BitWriter& { return wide ? b.U32(f) : b.U16(f & 0xFFFF); };
  b.U16(0);
  flags(all);
  for (size_t i = 0; i < handlers.size(); ++i) {
    const ClipHandler& h = handlers[i];
    const std::vector<uint8_t> code = h.code.empty() ? TraceOf(h.text).Bytes() : h.code;
    uint32_t size = uint32_t(code.size()) + (h.key >= 0 ? 1 : 0);
    if (i + 1 == handlers.size()) size += uint32_t(overrun);
    flags(h.events);
    b.U32(size);
    if (h.key >= 0) b.U8(unsigned(h.key));
    b.Raw(code);
  }
  flags(0);
  return b.Bytes();
}

}  // namespace playertest
