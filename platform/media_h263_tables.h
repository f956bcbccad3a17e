// Code tables and shared kernels of the Sorenson H.263 video codec (the
// H.263 baseline variant of FLV and SWF video): the macroblock and
// coefficient codes of ITU-T H.263, the zig-zag scan, the bit reader and
// writer, the 8x8 inverse DCT and the half-pixel interpolation that the
// decoder and the encoder's reconstruction share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace h263 {

// Macroblock kinds as the MCBPC codes carry them: bit 2 intra, bit 3
// quantiser change, bit 4 four vectors; bits 0-1 the chroma coded bits.
enum : int { kMbIntra = 4, kMbQuant = 8, kMbFourVectors = 16 };
constexpr int kMcbpcStuffingIntra = 8;
constexpr int kMcbpcStuffingInter = 20;
constexpr int kEscape = 102;  // the escape entry of the coefficient table

struct SCode {
  uint16_t code;
  uint8_t bits;
};

// MCBPC of intra pictures: index = (quantiser change ? 4 : 0) + chroma
// bits, 8 = stuffing.
extern const SCode kIntraMcbpc[9];
// MCBPC of inter pictures: index = the kind bits above | chroma bits,
// 20 = stuffing; 21-23 unused (no code).
extern const SCode kInterMcbpc[28];
// CBPY by the four luminance coded bits (first block most significant).
extern const SCode kCbpy[16];
// Motion vector differences by magnitude 0..32 (a sign bit follows all but 0).
extern const SCode kMvd[33];
// Transform coefficients: 102 events and the escape; a sign bit follows
// each event.
extern const SCode kCoefficientCode[103];
extern const uint8_t kCoefficientRun[102];
extern const uint8_t kCoefficientLevel[102];
extern const uint8_t kCoefficientLast[102];
// Index of the event (last, run, level) in the tables above, or -1.
int FindCoefficient(int last, int run, int level);
extern const uint8_t kZigzag[64];

// Reads most significant bit first; bits past the end read as 0.
class CBitReader {
 public:
  CBitReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  unsigned Show(int n) const {
    // n <= 24
    const size_t byte = m_pos >> 3;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | (byte + i < m_size ? m_data[byte + i] : 0u);
    return (v << (m_pos & 7)) >> (32 - n);
  }
  void Skip(int n) { m_pos += size_t(n); }
  unsigned Get(int n) {
    const unsigned v = Show(n);
    Skip(n);
    return v;
  }
  size_t Position() const { return m_pos; }
  bool PastEnd() const { return m_pos > m_size * 8; }

 private:
  const BYTE* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// A lookup of one code table: the value of the code starting at the
// reader's position and its length, or -1.
class CVlcReader {
 public:
  CVlcReader(const SCode* codes, int count);
  int Read(CBitReader& bits) const {
    const uint16_t e = m_table[bits.Show(m_bits)];
    if (e == 0xFFFF) return -1;
    bits.Skip(e >> 8);
    return e & 0xFF;
  }

 private:
  int m_bits = 0;
  std::vector<uint16_t> m_table;
};

class CBitWriter {
 public:
  void Put(int bits, unsigned value) {
    for (int i = bits - 1; i >= 0; --i) {
      m_current = BYTE((m_current << 1) | ((value >> i) & 1u));
      if (++m_count == 8) {
        m_bytes.push_back(m_current);
        m_current = 0;
        m_count = 0;
      }
    }
  }
  void Put(const SCode& c) { Put(c.bits, c.code); }
  size_t BitCount() const { return m_bytes.size() * 8 + size_t(m_count); }
  // Pads the last byte with zero bits.
  void Flush() {
    if (m_count) Put(8 - m_count, 0);
  }
  struct SMark {
    size_t bytes;
    BYTE current;
    int count;
  };
  SMark Mark() const { return {m_bytes.size(), m_current, m_count}; }
  void Restore(const SMark& m) {
    m_bytes.resize(m.bytes);
    m_current = m.current;
    m_count = m.count;
  }
  void Clear() { Restore({0, 0, 0}); }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
  BYTE m_current = 0;
  int m_count = 0;
};

// The 8x8 inverse DCT (coefficients in raster order, changed in place),
// its result written with clamping to 0..255 (Put) or added to the pixels
// with clamping (Add).
void InverseDctPut(int16_t* block, BYTE* dest, int stride);
void InverseDctAdd(int16_t* block, BYTE* dest, int stride);

// A block of `size` x `size` pixels from `src` at a half-pixel position
// (bit 0 horizontal half, bit 1 vertical half), rounded up at halves.
void PredictHalfPixel(BYTE* dest, int destStride, const BYTE* src, int srcStride, int size, int halves);

// The picture size code of a width and height: 2..6 for the common sizes,
// 0 when both fit 8 bits, else 1.
int PictureSizeCode(int width, int height);

}  // namespace h263
