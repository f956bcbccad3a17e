// Small enhanced (EMF) and Windows (WMF) metafiles made record by record,
// so that tests know every figure, pen and brush they hold.
#pragma once

#include <cstdint>
#include <initializer_list>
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
