#include "stage/stage_bitmaps.h"

#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"

CStageBitmaps::CStageBitmaps() = default;
CStageBitmaps::~CStageBitmaps() = default;

void CStageBitmaps::BeginLoad(const CSwfObjectTokens& tokens) {
  m_tokens = tokens;
  ++m_load;
}

void CStageBitmaps::EndLoad() {
  std::vector<std::unique_ptr<Entry>> kept;
  for (auto& e : m_kept)
    if (m_load - e->lastLoad < kKeptLoads) kept.push_back(std::move(e));
  m_kept = std::move(kept);
  // Characters seen in this load only point at what is kept.
  m_last.clear();
  // The characters the tokens name may go once the compile is loaded.
  m_tokens.Clear();
}

const SBitmapCore* CStageBitmaps::ResolveBitmap(uint32_t token) {
  const auto* bits = dynamic_cast<const CBitsCore*>(m_tokens.Resolve(token));
  if (!bits) return nullptr;
  // The character's kept encoding: made once and kept while its settings
  // and pixels stay, so asking for it again costs a copy, not an encoding.
  SBitmapTag tag;
  if (!bits->EncodeTag(tag) || tag.code == 0) return nullptr;
  auto same = [&](const Entry& e) { return e.code == tag.code && e.body == tag.body; };
  Entry* found = nullptr;
  auto last = m_last.find(bits);
  if (last != m_last.end() && same(*last->second)) found = last->second;
  for (size_t i = 0; !found && i < m_kept.size(); ++i)
    if (same(*m_kept[i])) found = m_kept[i].get();
  if (!found) {
    // Decoded by the player's own decoder from the tag an export writes,
    // so that the stage shows what the movie will.
    const size_t length = 2 + tag.body.size();
    if (length > 0x7FFFFFFF) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->code = tag.code;
    std::vector<BYTE> bytes;
    bytes.reserve(6 + length);
    const unsigned header = unsigned(entry->code) << 6 | 0x3F;
    bytes.insert(bytes.end(), {BYTE(header), BYTE(header >> 8), BYTE(length), BYTE(length >> 8), BYTE(length >> 16),
                               BYTE(length >> 24), 0, 0});
    bytes.insert(bytes.end(), tag.body.begin(), tag.body.end());
    DecodeBitmapTag(entry->bitmap, bytes.data(), uint32_t(bytes.size()), nullptr);
    ++m_decodes;
    entry->body = std::move(tag.body);
    found = entry.get();
    m_kept.push_back(std::move(entry));
  }
  found->lastLoad = m_load;
  m_last[bits] = found;
  return found->bitmap.HasPixels() ? &found->bitmap : nullptr;
}
