// Small enhanced (EMF) and Windows (WMF) metafiles made record by record,
// so that tests know every figure, pen and brush they hold.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kovrin::test {

using MetaBytes = std::vector<unsigned char>;

inline void MetaPut16(MetaBytes& b, int v) {
  b.push_back((unsigned char)(v & 0xFF));
  b.push_back((unsigned char)((v >> 8) & 0xFF));
}
inline void MetaPut32(MetaBytes& b, int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((unsigned char)((uint64_t(v) >> (8 * i)) & 0xFF));
}

// An enhanced metafile: a header for a reference device of 1000 x 1000
// pixels over 250 x 250 mm (a device pixel is 1/4 mm, 14.17 twips), `handles`
// object slots, then the records added, then the end-of-file record.
struct TEmfMaker {
  MetaBytes bytes;
  int handles = 4;
  std::vector<MetaBytes> records;
  // A record of `type` with these 32-bit parameters.
  TEmfMaker& Add(uint32_t type, std::initializer_list<int64_t> params) {
    MetaBytes r;
    MetaPut32(r, type);
    MetaPut32(r, int64_t(8 + 4 * params.size()));
    for (int64_t p : params) MetaPut32(r, p);
    records.push_back(r);
    return *this;
  }
  TEmfMaker& AddParams(uint32_t type, const std::vector<int64_t>& params) {
    MetaBytes r;
    MetaPut32(r, type);
    MetaPut32(r, int64_t(8 + 4 * params.size()));
    for (int64_t p : params) MetaPut32(r, p);
    records.push_back(r);
    return *this;
  }
  // A record whose size field says `size` whatever it holds.
  TEmfMaker& AddRaw(uint32_t type, uint32_t size, std::initializer_list<int64_t> params) {
    MetaBytes r;
    MetaPut32(r, type);
    MetaPut32(r, size);
    for (int64_t p : params) MetaPut32(r, p);
    records.push_back(r);
    return *this;
  }
  MetaBytes Bytes() const {
    MetaBytes b;
    MetaPut32(b, 1);
    MetaPut32(b, 88);
    for (int v : {0, 0, 999, 999, 0, 0, 25000, 25000}) MetaPut32(b, v);  // bounds, frame
    MetaPut32(b, 0x464D4520);                                            // " EMF"
    MetaPut32(b, 0x10000);
    MetaPut32(b, 0);  // file size, filled below
    MetaPut32(b, int64_t(records.size() + 2));
    MetaPut16(b, handles);
    MetaPut16(b, 0);
    MetaPut32(b, 0);
    MetaPut32(b, 0);
    MetaPut32(b, 0);
    for (int v : {1000, 1000, 250, 250}) MetaPut32(b, v);  // device pixels, millimetres
    for (const MetaBytes& r : records) b.insert(b.end(), r.begin(), r.end());
    for (int v : {14, 20, 0, 0, 20}) MetaPut32(b, v);
    const size_t n = b.size();
    for (int i = 0; i < 4; ++i) b[48 + i] = (unsigned char)((n >> (8 * i)) & 0xFF);
    return b;
  }
};

// A UTF-16 text packed two units to a parameter, padded with a zero.
inline std::vector<int64_t> Utf16Words(std::u16string_view text) {
  std::vector<int64_t> words;
  for (size_t i = 0; i < text.size(); i += 2)
    words.push_back(int64_t(text[i]) | (i + 1 < text.size() ? int64_t(text[i + 1]) << 16 : 0));
  return words;
}

// The parameters of an EMF font record (slot, then the logical font).
inline std::vector<int64_t> EmfFontParams(int slot, int height, int escapement, int weight, bool italic,
                                          bool underline, bool strike, std::u16string_view face) {
  std::vector<int64_t> p = {slot, height, 0, escapement, 0, weight};
  p.push_back(int64_t(italic) | int64_t(underline) << 8 | int64_t(strike) << 16);
  p.push_back(0);
  std::u16string padded(face);
  padded.resize(32, u'\0');
  for (int64_t w : Utf16Words(padded)) p.push_back(w);
  return p;
}

// The parameters of an EMF UTF-16 text record drawing `text` at (x, y).
inline std::vector<int64_t> EmfTextParams(int x, int y, std::u16string_view text) {
  std::vector<int64_t> p = {0, 0, 0, 0, 1, 0, 0, x, y, int64_t(text.size()), 76, 0, 0, 0, 0, 0, 0};
  for (int64_t w : Utf16Words(text)) p.push_back(w);
  return p;
}

// A packed 24-bit bitmap (header and rows, bottom row first) of
// `width` x `height` pixels 0xRRGGBB given top row first.
inline MetaBytes MakeDib24(int width, int height, const std::vector<uint32_t>& pixels) {
  MetaBytes b;
  for (int64_t v : {40, width, height}) MetaPut32(b, v);
  MetaPut16(b, 1);
  MetaPut16(b, 24);
  for (int i = 0; i < 6; ++i) MetaPut32(b, 0);
  const int stride = (width * 3 + 3) / 4 * 4;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      b.push_back((unsigned char)p);
      b.push_back((unsigned char)(p >> 8));
      b.push_back((unsigned char)(p >> 16));
    }
    for (int k = width * 3; k < stride; ++k) b.push_back(0);
  }
  return b;
}

// Bytes as 32-bit parameters (zero padded).
inline std::vector<int64_t> MetaWords(const MetaBytes& bytes) {
  std::vector<int64_t> words;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4 && i + k < bytes.size(); ++k) w |= uint32_t(bytes[i + k]) << (8 * k);
    words.push_back(int64_t(w));
  }
  return words;
}

// The parameters of an EMF stretched-bitmap record drawing a packed
// bitmap (a 40-byte header, no colour table) over (x, y, w, h), from the
// source rectangle (sx, sy, sw, sh).
inline std::vector<int64_t> EmfStretchDibParams(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                                                const MetaBytes& dib) {
  std::vector<int64_t> p = {0, 0, 0, 0, x, y, sx, sy, sw, sh, 80, 40, 120, int64_t(dib.size() - 40), 0, 0x00CC0020, w, h};
  for (int64_t v : MetaWords(dib)) p.push_back(v);
  return p;
}

// A Windows metafile with a placeable header of 1440 units per inch (a
// unit is a twip) over the box (0, 0)-(2000, 1000), `objects` slots.
struct TWmfMaker {
  int objects = 4;
  bool placeable = true;
  std::vector<MetaBytes> records;
  TWmfMaker& Add(int function, std::initializer_list<int> params) {
    MetaBytes r;
    MetaPut32(r, int64_t(3 + params.size()));
    MetaPut16(r, function);
    for (int p : params) MetaPut16(r, p);
    records.push_back(r);
    return *this;
  }
  TWmfMaker& AddRaw(uint32_t words, int function, std::initializer_list<int> params) {
    MetaBytes r;
    MetaPut32(r, words);
    MetaPut16(r, function);
    for (int p : params) MetaPut16(r, p);
    records.push_back(r);
    return *this;
  }
  MetaBytes Bytes() const {
    MetaBytes b;
    if (placeable) {
      MetaPut32(b, 0x9AC6CDD7);
      MetaPut16(b, 0);
      for (int v : {0, 0, 2000, 1000}) MetaPut16(b, v);
      MetaPut16(b, 1440);
      MetaPut32(b, 0);
      MetaPut16(b, 0);
    }
    MetaPut16(b, 1);
    MetaPut16(b, 9);
    MetaPut16(b, 0x300);
    MetaPut32(b, 0);
    MetaPut16(b, objects);
    MetaPut32(b, 0);
    MetaPut16(b, 0);
    for (const MetaBytes& r : records) b.insert(b.end(), r.begin(), r.end());
    MetaPut32(b, 3);
    MetaPut16(b, 0);
    return b;
  }
};

}  // namespace kovrin::test
