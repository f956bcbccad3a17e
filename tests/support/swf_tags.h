// The tags of a produced SWF as a tree (a DefineSprite holds its own tags),
// for tests that look at tags our reader does not keep, such as sounds.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kovrin::test {

struct SSwfTagNode {
  int code = 0;
  std::vector<uint8_t> body;
  bool longHeader = false;
  std::vector<SSwfTagNode> children;  // DefineSprite only
};

inline unsigned TagU16(const std::vector<uint8_t>& b, size_t at) { return unsigned(b.at(at) | (b.at(at + 1) << 8)); }

inline std::vector<SSwfTagNode> ParseSwfTags(const uint8_t* p, size_t n) {
  std::vector<SSwfTagNode> tags;
  size_t at = 0;
  while (at + 2 <= n) {
    const unsigned header = unsigned(p[at] | (p[at + 1] << 8));
    at += 2;
    SSwfTagNode tag;
    tag.code = int(header >> 6);
    size_t length = header & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > n) break;
      length = size_t(p[at]) | size_t(p[at + 1]) << 8 | size_t(p[at + 2]) << 16 | size_t(p[at + 3]) << 24;
      at += 4;
      tag.longHeader = true;
    }
    if (at + length > n) break;
    tag.body.assign(p + at, p + at + length);
    at += length;
    if (tag.code == 39 && length >= 4) tag.children = ParseSwfTags(tag.body.data() + 4, length - 4);
    const bool end = tag.code == 0;
    tags.push_back(std::move(tag));
    if (end) break;
  }
  return tags;
}

// The tags of an uncompressed ("FWS") movie.
inline std::vector<SSwfTagNode> ParseSwfMovieTags(const std::vector<uint8_t>& swf) {
  if (swf.size() < 9 || swf[0] != 'F') return {};
  const int nbits = swf[8] >> 3;
  const size_t rectBytes = (5 + 4 * size_t(nbits) + 7) / 8;
  const size_t start = 8 + rectBytes + 4;
  if (start > swf.size()) return {};
  return ParseSwfTags(swf.data() + start, swf.size() - start);
}

// The VideoFrame packets (61) of each video stream of a movie, by stream
// id, in the order written; `streams` counts the DefineVideoStream tags
// (60).
inline std::map<unsigned, std::vector<std::vector<uint8_t>>> VideoPacketsByStream(const std::vector<uint8_t>& swf,
                                                                                  int& streams) {
  std::map<unsigned, std::vector<std::vector<uint8_t>>> out;
  streams = 0;
  for (const auto& t : ParseSwfMovieTags(swf)) {
    if (t.code == 60) ++streams;
    // In the main timeline (a video placed there) or in a sprite.
    if (t.code == 61) out[TagU16(t.body, 0)].emplace_back(t.body.begin() + 4, t.body.end());
    for (const auto& child : t.children)
      if (child.code == 61) out[TagU16(child.body, 0)].emplace_back(child.body.begin() + 4, child.body.end());
  }
  return out;
}

}  // namespace kovrin::test
