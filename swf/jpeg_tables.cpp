// The JPEGTables tag: quantisation and Huffman tables shared by the file's
// DefineBits images, read from and written as a JPEG marker stream.
#include <algorithm>

#include "swf/control_tags.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// Natural position of the n-th coefficient in zigzag order.
const BYTE kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                          41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                          30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard (Annex K), in natural order.
const BYTE kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                             14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                             18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                             49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const BYTE kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
                               99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                               99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
const BYTE kDcLumCounts[17] = {0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const BYTE kDcChromCounts[17] = {0, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const BYTE kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const BYTE kAcLumCounts[17] = {0, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const BYTE kAcLumValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
    0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const BYTE kAcChromCounts[17] = {0, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const BYTE kAcChromValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
    0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
    0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
    0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
    0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

void SetHuffman(CJPEGTables::Huffman& h, const BYTE counts[17], const BYTE* values, size_t n) {
  std::copy(counts, counts + 17, h.counts);
  h.values.assign(values, values + n);
}

}  // namespace

bool CJPEGTables::Huffman::IsEmpty() const {
  return values.empty() && std::all_of(counts, counts + 17, [](BYTE b) { return b == 0; });
}

void CJPEGTables::Clear() {
  for (int i = 0; i < 4; ++i) {
    quant[i].clear();
    dc[i] = Huffman();
    ac[i] = Huffman();
  }
}

void CJPEGTables::SetQuality(int quality, bool baseline) {
  Clear();
  quality = std::clamp(quality, 1, 100);
  const int factor = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  const BYTE* base[2] = {kLuminance, kChrominance};
  for (int t = 0; t < 2; ++t) {
    quant[t].assign(64, 0);
    for (int i = 0; i < 64; ++i) {
      long v = (long(factor) * base[t][i] + 50) / 100;
      v = std::clamp(v, 1L, baseline ? 255L : 32767L);
      quant[t][size_t(i)] = WORD(v);
    }
  }
  SetHuffman(dc[0], kDcLumCounts, kDcValues, 12);
  SetHuffman(dc[1], kDcChromCounts, kDcValues, 12);
  SetHuffman(ac[0], kAcLumCounts, kAcLumValues, 162);
  SetHuffman(ac[1], kAcChromCounts, kAcChromValues, 162);
}

bool CJPEGTables::ReadMarkers(const BYTE* p, size_t size) {
  Clear();
  size_t pos = 0;
  auto marker = [&](BYTE& m) {
    if (pos + 2 > size || p[pos] != 0xFF) return false;
    m = p[pos + 1];
    pos += 2;
    return true;
  };
  BYTE m = 0;
  if (!marker(m)) return false;
  if (m == 0xD9 && !marker(m)) return false;
  if (m != 0xD8) return false;
  while (pos + 2 <= size) {
    if (p[pos] != 0xFF) {
      pos += 2;  // not a marker: passed over
      continue;
    }
    m = p[pos + 1];
    pos += 2;
    if (m == 0xDA || m == 0xD9) return true;
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF || m == 0x01) continue;
    if (pos + 2 > size) return false;
    const size_t length = size_t(p[pos] << 8 | p[pos + 1]);
    if (length < 2 || pos + length > size) return false;
    const BYTE* seg = p + pos + 2;
    const size_t n = length - 2;
    if (m == 0xDB) {
      if (n < 1) return false;
      const int precision = seg[0] >> 4, index = seg[0] & 3;
      std::vector<WORD>& table = quant[index];
      table.assign(64, 0);
      const size_t entries = precision == 1 ? (n - 1) / 2 : n - 1;
      for (size_t i = 0; i < entries; ++i) {
        const WORD v = precision == 1 ? WORD(seg[1 + 2 * i] << 8 | seg[2 + 2 * i]) : seg[1 + i];
        table[kZigzag[std::min<size_t>(i, 63)]] = v;
      }
    } else if (m == 0xC4) {
      if (n < 17) return false;
      Huffman& h = (seg[0] & 0x10) ? ac[seg[0] & 3] : dc[seg[0] & 3];
      h.counts[0] = 0;
      std::copy(seg + 1, seg + 17, h.counts + 1);
      h.values.assign(seg + 17, seg + n);
    }
    pos += length;
  }
  return false;
}

std::vector<BYTE> CJPEGTables::BuildMarkers() const {
  std::vector<BYTE> out;
  auto any = [](auto pred) {
    for (int i = 0; i < 4; ++i)
      if (pred(i)) return true;
    return false;
  };
  const bool hasQuant = any([&](int i) { return !quant[i].empty(); });
  const bool hasDc = any([&](int i) { return !dc[i].IsEmpty(); });
  const bool hasAc = any([&](int i) { return !ac[i].IsEmpty(); });
  if (!hasQuant || !hasDc || !hasAc) return out;
  out = {0xFF, 0xD8};
  for (int t = 0; t < 4; ++t) {
    const std::vector<WORD>& table = quant[t];
    if (table.empty()) continue;
    const bool wide = std::any_of(table.begin(), table.end(), [](WORD v) { return v >= 256; });
    const size_t count = std::min<size_t>(table.size(), 64);
    const size_t length = 3 + (wide ? 2 * count : count);
    out.insert(out.end(), {0xFF, 0xDB, BYTE(length >> 8), BYTE(length), BYTE((wide ? 0x10 : 0) | t)});
    for (size_t i = 0; i < count; ++i) {
      const WORD v = table[kZigzag[i]];
      if (wide) out.push_back(BYTE(v >> 8));
      out.push_back(BYTE(v));
    }
  }
  for (int t = 0; t < 4; ++t) {
    for (int kind = 0; kind < 2; ++kind) {
      const Huffman& h = kind == 0 ? dc[t] : ac[t];
      if (h.IsEmpty()) continue;
      const size_t length = h.values.size() + 19;
      out.insert(out.end(), {0xFF, 0xC4, BYTE(length >> 8), BYTE(length), BYTE(kind == 0 ? t : t + 16)});
      out.insert(out.end(), h.counts + 1, h.counts + 17);
      out.insert(out.end(), h.values.begin(), h.values.end());
    }
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

bool CJPEGTables::ReadFromSwf(CSwfArchive& ar) {
  std::vector<BYTE> body(static_cast<size_t>(ar.GetRemaining()));
  if (!body.empty() && !ar.ReadBytes(body.data(), body.size())) return false;
  ar.SetJpegTableStream(body);
  return ReadMarkers(body.data(), body.size());
}

void CJPEGTables::WriteToSwf(CSwf& writer) const {
  const std::vector<BYTE> markers = BuildMarkers();
  if (markers.empty()) return;
  writer.BeginTag(SwfTag::kJPEGTables);
  writer.WriteBytes(markers.data(), markers.size());
  writer.EndTag();
}

void CJPEGTables::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  const auto* t = DYNAMIC_DOWNCAST(CJPEGTables, other);
  if (!t || t == this) return;
  for (int i = 0; i < 4; ++i) {
    quant[i] = t->quant[i];
    dc[i] = t->dc[i];
    ac[i] = t->ac[i];
  }
}

bool CJPEGTables::IsEqual(const CChild* other) const {
  const auto* t = DYNAMIC_DOWNCAST(CJPEGTables, other);
  if (!t || !CTag::IsEqual(other)) return false;
  for (int i = 0; i < 4; ++i)
    if (t->quant[i] != quant[i] || !(t->dc[i] == dc[i]) || !(t->ac[i] == ac[i])) return false;
  return true;
}
