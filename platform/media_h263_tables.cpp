/*
 * Supplies the decoder's code tables and pixel arithmetic. Each code table lists bit patterns by
 * symbol number, and CVlcReader expands such a list into a direct lookup, so the position of an
 * entry is its meaning and must not change. Coefficient symbols are resolved through three
 * parallel tables, while FindCoefficient goes the opposite way. The inverse transform works on a
 * block in place, rows before columns, and either writes the pixels or adds them to a prediction
 * made by PredictHalfPixel.
 */
#include "platform/media_h263_tables.h"

#include <algorithm>
#include <cstring>

namespace h263 {

// Entries are {code, length in bits}. In the index, the low two bits are the chroma pattern and 4
// marks a quantiser change; the last entry is stuffing.
const SCode kIntraMcbpc[9] = {{1, 1}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {1, 6}, {2, 6}, {3, 6}, {1, 9}};

// Each row of four is one macroblock type and the column is the chroma pattern: index 5 is intra
// with pattern 1. Entries of length 0 are no codes and only keep the numbering.
const SCode kInterMcbpc[28] = {
    {1, 1},  {3, 4},  {2, 4},  {5, 6},   // inter
    {3, 5},  {4, 8},  {3, 8},  {3, 7},   // intra
    {3, 3},  {7, 7},  {6, 7},  {5, 9},   // inter, quantiser change
    {4, 6},  {4, 9},  {3, 9},  {2, 9},   // intra, quantiser change
    {2, 3},  {5, 7},  {4, 7},  {5, 8},   // four vectors
    {1, 9},  {0, 0},  {0, 0},  {0, 0},   // stuffing
    {2, 11}, {12, 13}, {14, 13}, {15, 13},  // four vectors, quantiser change
};

// The index is the luma pattern of an intra macroblock, block 0 in bit 3. The two-bit code 3 thus
// means all four blocks coded.
const SCode kCbpy[16] = {{3, 4}, {5, 5}, {4, 5}, {9, 4}, {3, 5}, {7, 4},  {2, 6}, {11, 4},
                         {2, 5}, {3, 6}, {5, 4}, {10, 4}, {4, 4}, {8, 4}, {6, 4}, {3, 2}};

// The index is the size of the vector difference in half pixels, 0 to 32; the sign follows as a
// separate bit.
const SCode kMvd[33] = {{1, 1},   {1, 2},   {1, 3},   {1, 4},   {3, 6},   {5, 7},   {4, 7},   {3, 7},   {11, 9},
                        {10, 9},  {9, 9},   {17, 10}, {16, 10}, {15, 10}, {14, 10}, {13, 10}, {12, 10}, {11, 10},
                        {10, 10}, {9, 10},  {8, 10},  {7, 10},  {6, 10},  {5, 10},  {4, 10},  {7, 11},  {6, 11},
                        {5, 11},  {4, 11},  {3, 11},  {2, 11},  {3, 12},  {2, 12}};

// Indexed in step with the run, level and last tables below: entry 12 is run 1, level 1, not last,
// and entries from 58 on end the block. The final entry is the escape, which those tables do not
// have.
const SCode kCoefficientCode[103] = {
    {0x2, 2},   {0xf, 4},   {0x15, 6},  {0x17, 7},  {0x1f, 8},  {0x25, 9},  {0x24, 9},  {0x21, 10}, {0x20, 10},
    {0x7, 11},  {0x6, 11},  {0x20, 11}, {0x6, 3},   {0x14, 6},  {0x1e, 8},  {0xf, 10},  {0x21, 11}, {0x50, 12},
    {0xe, 4},   {0x1d, 8},  {0xe, 10},  {0x51, 12}, {0xd, 5},   {0x23, 9},  {0xd, 10},  {0xc, 5},   {0x22, 9},
    {0x52, 12}, {0xb, 5},   {0xc, 10},  {0x53, 12}, {0x13, 6},  {0xb, 10},  {0x54, 12}, {0x12, 6},  {0xa, 10},
    {0x11, 6},  {0x9, 10},  {0x10, 6},  {0x8, 10},  {0x16, 7},  {0x55, 12}, {0x15, 7},  {0x14, 7},  {0x1c, 8},
    {0x1b, 8},  {0x21, 9},  {0x20, 9},  {0x1f, 9},  {0x1e, 9},  {0x1d, 9},  {0x1c, 9},  {0x1b, 9},  {0x1a, 9},
    {0x22, 11}, {0x23, 11}, {0x56, 12}, {0x57, 12}, {0x7, 4},   {0x19, 9},  {0x5, 11},  {0xf, 6},   {0x4, 11},
    {0xe, 6},   {0xd, 6},   {0xc, 6},   {0x13, 7},  {0x12, 7},  {0x11, 7},  {0x10, 7},  {0x1a, 8},  {0x19, 8},
    {0x18, 8},  {0x17, 8},  {0x16, 8},  {0x15, 8},  {0x14, 8},  {0x13, 8},  {0x18, 9},  {0x17, 9},  {0x16, 9},
    {0x15, 9},  {0x14, 9},  {0x13, 9},  {0x12, 9},  {0x11, 9},  {0x7, 10},  {0x6, 10},  {0x5, 10},  {0x4, 10},
    {0x24, 11}, {0x25, 11}, {0x26, 11}, {0x27, 11}, {0x58, 12}, {0x59, 12}, {0x5a, 12}, {0x5b, 12}, {0x5c, 12},
    {0x5d, 12}, {0x5e, 12}, {0x5f, 12}, {0x3, 7},
};

const uint8_t kCoefficientRun[102] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4,
    4,  4,  5,  5,  5,  6,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 0,  0,  0,  1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
};

const uint8_t kCoefficientLevel[102] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3,
    1, 2, 1, 2, 1, 2, 1, 2, 1, 1,  1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 2, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

const uint8_t kCoefficientLast[102] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

namespace {

struct SCoefficientIndex {
  // [last][run][level] for the levels the table codes (at most 12).
  int8_t index[2][64][13];
  // Inverts the three tables. Filling with -1 marks triples that have no code, and the highest
  // index, 101, fits an int8_t.
  SCoefficientIndex() {
    std::memset(index, -1, sizeof index);
    for (int i = 0; i < 102; ++i) index[kCoefficientLast[i]][kCoefficientRun[i]][kCoefficientLevel[i]] = int8_t(i);
  }
};

}  // namespace

// Takes the level without its sign and returns the index into kCoefficientCode, or -1 if the
// triple has no code. Run 0, level 12, not last gives 11; level 13 gives -1.
int FindCoefficient(int last, int run, int level) {
  static const SCoefficientIndex table;
  if (run < 0 || run > 63 || level < 1 || level > 12) return -1;
  return table.index[last ? 1 : 0][run][level];
}

// Maps scan position to raster index (row * 8 + column): position 2 is 8, the first coefficient of
// the second row.
const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Builds a table indexed by the next m_bits bits of the stream, so one lookup finds a code of any
// length. Slots that no code reaches keep 0xFFFF.
CVlcReader::CVlcReader(const SCode* codes, int count) {
  for (int i = 0; i < count; ++i) m_bits = std::max(m_bits, int(codes[i].bits));
  m_table.assign(size_t(1) << m_bits, 0xFFFF);
  for (int i = 0; i < count; ++i) {
    const int b = codes[i].bits;
    // A length of 0 would otherwise claim the whole table and overwrite the codes before it.
    if (b == 0) continue;
    // A short code owns every slot that begins with it. In the intra table, with 9 bits at most,
    // code 3 of 3 bits fills slots 192 to 255.
    const size_t first = size_t(codes[i].code) << (m_bits - b);
    const size_t n = size_t(1) << (m_bits - b);
    // Length in the high byte, symbol in the low byte, so a table can hold at most 256 symbols.
    // The example above stores 3 * 256 + 3 = 771.
    for (size_t k = 0; k < n; ++k) m_table[first + k] = uint16_t((b << 8) | i);
  }
}

// ---- the inverse DCT ----
// A separable integer transform (rows with 11 bits of rounding, columns
// with 20), exact to the last bit with the reference decoders of the
// format, including their short cut for rows without AC terms. The
// arithmetic wraps as 32-bit unsigned values do, so that even damaged
// coefficients give a defined result.

namespace {

// Wk is cos(k * pi / 16) scaled by 16384 * sqrt(2), except that W4 is 16383 where this gives
// 16384. Correcting it would change output bits.
constexpr int W1 = 22725, W2 = 21407, W3 = 19266, W4 = 16383, W5 = 12873, W6 = 8867, W7 = 4520;

inline void InverseRow(int16_t* row) {
  // Not merely a faster path: a DC of 2000 gives 16000 here, while the full sum would give 15999.
  // Removing it would change pictures.
  if (!(row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7])) {
    const int16_t dc = int16_t(uint16_t(unsigned(row[0]) << 3));
    for (int i = 0; i < 8; ++i) row[i] = dc;
    return;
  }
  // The added 1 << 10 is half of the final divisor 2048, for rounding. Products stay unsigned so
  // that overflow wraps.
  uint32_t a0 = uint32_t(W4) * uint32_t(int32_t(row[0])) + (1u << 10);
  uint32_t a1 = a0, a2 = a0, a3 = a0;
  const uint32_t r1 = uint32_t(int32_t(row[1])), r2 = uint32_t(int32_t(row[2])), r3 = uint32_t(int32_t(row[3]));
  a0 += W2 * r2;
  a1 += W6 * r2;
  a2 -= W6 * r2;
  a3 -= W2 * r2;
  uint32_t b0 = W1 * r1 + W3 * r3;
  uint32_t b1 = W3 * r1 - W7 * r3;
  uint32_t b2 = W5 * r1 - W1 * r3;
  uint32_t b3 = W7 * r1 - W5 * r3;
  // Only saves work; with these four at zero the added terms are zero.
  if (row[4] | row[5] | row[6] | row[7]) {
    const uint32_t r4 = uint32_t(int32_t(row[4])), r5 = uint32_t(int32_t(row[5])), r6 = uint32_t(int32_t(row[6])),
                   r7 = uint32_t(int32_t(row[7]));
    a0 += W4 * r4 + W6 * r6;
    a1 += -W4 * r4 - W2 * r6;
    a2 += -W4 * r4 + W2 * r6;
    a3 += W4 * r4 - W6 * r6;
    b0 += W5 * r5 + W7 * r7;
    b1 += -W1 * r5 - W5 * r7;
    b2 += W7 * r5 + W3 * r7;
    b3 += W3 * r5 - W1 * r7;
  }
  // The a sums hold the even and the b sums the odd coefficients, so a + b and a - b give two
  // mirrored outputs. The cast to signed must come before the shift, or negative sums would not
  // keep their sign.
  row[0] = int16_t(int32_t(a0 + b0) >> 11);
  row[7] = int16_t(int32_t(a0 - b0) >> 11);
  row[1] = int16_t(int32_t(a1 + b1) >> 11);
  row[6] = int16_t(int32_t(a1 - b1) >> 11);
  row[2] = int16_t(int32_t(a2 + b2) >> 11);
  row[5] = int16_t(int32_t(a2 - b2) >> 11);
  row[3] = int16_t(int32_t(a3 + b3) >> 11);
  row[4] = int16_t(int32_t(a3 - b3) >> 11);
}

inline BYTE Clamp255(int v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); }

template <bool kAdd>
inline void InverseColumn(const int16_t* col, BYTE* dest, int stride) {
  auto c = [col](int k) { return uint32_t(int32_t(col[8 * k])); };
  // Rounding is folded into the DC term: 32 * 16383 is just under half of 1 << 20. A block with
  // only DC 800 has 6400 here after the row pass, and 16383 * 6432 >> 20 = 100.
  uint32_t a0 = W4 * (c(0) + 32u);
  uint32_t a1 = a0, a2 = a0, a3 = a0;
  a0 += W2 * c(2);
  a1 += W6 * c(2);
  a2 += -W6 * c(2);
  a3 += -W2 * c(2);
  uint32_t b0 = W1 * c(1) + W3 * c(3);
  uint32_t b1 = W3 * c(1) - W7 * c(3);
  uint32_t b2 = W5 * c(1) - W1 * c(3);
  uint32_t b3 = W7 * c(1) - W5 * c(3);
  a0 += W4 * c(4);
  a1 += -W4 * c(4);
  a2 += -W4 * c(4);
  a3 += W4 * c(4);
  b0 += W5 * c(5);
  b1 += -W1 * c(5);
  b2 += W7 * c(5);
  b3 += W3 * c(5);
  a0 += W6 * c(6);
  a1 += -W2 * c(6);
  a2 += W2 * c(6);
  a3 += -W6 * c(6);
  b0 += W7 * c(7);
  b1 += -W5 * c(7);
  b2 += W3 * c(7);
  b3 += -W1 * c(7);
  const int out[8] = {int32_t(a0 + b0) >> 20, int32_t(a1 + b1) >> 20, int32_t(a2 + b2) >> 20, int32_t(a3 + b3) >> 20,
                      int32_t(a3 - b3) >> 20, int32_t(a2 - b2) >> 20, int32_t(a1 - b1) >> 20, int32_t(a0 - b0) >> 20};
  // Writes one pixel per line down the column. When adding, the sum with the prediction is
  // clamped, not the residual alone.
  for (int i = 0; i < 8; ++i) {
    BYTE* d = dest + ptrdiff_t(i) * stride;
    *d = Clamp255(kAdd ? *d + out[i] : out[i]);
  }
}

}  // namespace

// The row pass overwrites `block`, so its coefficients are gone afterwards. The columns need all
// eight rows finished.
void InverseDctPut(int16_t* block, BYTE* dest, int stride) {
  for (int i = 0; i < 8; ++i) InverseRow(block + 8 * i);
  for (int i = 0; i < 8; ++i) InverseColumn<false>(block + i, dest + i, stride);
}

// `dest` must already hold the predicted pixels.
void InverseDctAdd(int16_t* block, BYTE* dest, int stride) {
  for (int i = 0; i < 8; ++i) InverseRow(block + 8 * i);
  for (int i = 0; i < 8; ++i) InverseColumn<true>(block + i, dest + i, stride);
}

// Bit 0 of `halves` asks for a half pixel to the right, bit 1 for one down. The source must then
// have one more column or row than `size`, and must not overlap the destination.
void PredictHalfPixel(BYTE* dest, int destStride, const BYTE* src, int srcStride, int size, int halves) {
  for (int y = 0; y < size; ++y) {
    const BYTE* s = src + ptrdiff_t(y) * srcStride;
    const BYTE* t = s + srcStride;
    BYTE* d = dest + ptrdiff_t(y) * destStride;
    switch (halves) {
      case 0: std::memcpy(d, s, size_t(size)); break;
      case 1:
        // Ties round up: 10 and 11 give 11. The four-pixel case adds 2 for the same reason.
        for (int x = 0; x < size; ++x) d[x] = BYTE((s[x] + s[x + 1] + 1) >> 1);
        break;
      case 2:
        for (int x = 0; x < size; ++x) d[x] = BYTE((s[x] + t[x] + 1) >> 1);
        break;
      default:
        for (int x = 0; x < size; ++x) d[x] = BYTE((s[x] + s[x + 1] + t[x] + t[x + 1] + 2) >> 2);
        break;
    }
  }
}

// Gives the size code that ReadHeader understands. The fixed sizes are tried first, so 160 x 120
// is 6 although it would fit in bytes.
int PictureSizeCode(int width, int height) {
  static const int kSizes[5][3] = {{352, 288, 2}, {176, 144, 3}, {128, 96, 4}, {320, 240, 5}, {160, 120, 6}};
  for (const auto& s : kSizes)
    if (s[0] == width && s[1] == height) return s[2];
  // Code 0 stores each side in 8 bits, code 1 in 16. 255 x 255 still gives 0, while 256 x 100
  // needs 1.
  return width < 256 && height < 256 ? 0 : 1;
}

}  // namespace h263
