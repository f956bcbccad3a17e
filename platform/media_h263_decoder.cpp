/*
 * Turns one packet into a picture. The header gives size, type and starting quantiser. The two
 * frames are built when the size changes, and macroblocks are then decoded in raster order into
 * the work frame, predicted from the reference frame. Within a macroblock the bits are taken in a
 * fixed order (type, pattern, quantiser change, vectors, six blocks), and pixels are written only
 * after that. Later macroblocks depend on the vectors and the quantiser that earlier ones left in
 * members. A picture kept as reference gets its borders filled before the two frame pointers swap,
 * since prediction reads outside the picture.
 */
#include "platform/media_h263_decoder.h"

#include <algorithm>
#include <cstring>

using h263::CBitReader;
using h263::CVlcReader;

namespace {

// A vector of -32..31 half pixels moves a macroblock at the edge at most 16 luma pixels out,
// counting the extra column or row that half-pixel averaging reads. The border must cover that,
// and the chroma border half as much.
constexpr int kLumaBorder = 32, kChromaBorder = 16;

// The lookup of one code table, built on first use.
template <const h263::SCode* kCodes, int kCount>
const CVlcReader& Codes() {
  static const CVlcReader reader(kCodes, kCount);
  return reader;
}
const CVlcReader& IntraMcbpcCodes() { return Codes<h263::kIntraMcbpc, 9>(); }
const CVlcReader& InterMcbpcCodes() { return Codes<h263::kInterMcbpc, 28>(); }
const CVlcReader& CbpyCodes() { return Codes<h263::kCbpy, 16>(); }
const CVlcReader& MvdCodes() { return Codes<h263::kMvd, 33>(); }
const CVlcReader& CoefficientCodes() { return Codes<h263::kCoefficientCode, 103>(); }

// The larger of min(a, b) and min(max(a, b), c). For 5, -3, 2 that is max(-3, min(5, 2)) = 2.
inline int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// A vector component: the prediction plus the coded difference, kept
// within -32..31 half pixels by wrapping (the coded difference is taken
// modulo 64).
bool ReadVectorComponent(CBitReader& bits, int prediction, int& value) {
  // The index of the code is the size of the difference in half pixels. Zero has no sign bit, so
  // it must return before the sign is read or the following bits would shift by one.
  const int code = MvdCodes().Read(bits);
  if (code < 0) return false;
  if (code == 0) {
    value = prediction;
    return true;
  }
  int v = bits.Get(1) ? -code : code;
  v += prediction;
  // The mask also wraps negative sums. Prediction 20 plus difference 25 gives 45: (45 + 32) & 63 =
  // 13, less 32 is -19, which is 45 - 64.
  value = ((v + 32) & 63) - 32;
  return true;
}

// The chroma vector of four luma vectors, from their sum: an eighth of it
// rounded to a half pixel the H.263 way.
inline int ChromaOfSum(int sum) {
  // The mask and the shift both round down, so negative sums work with the same table. Sum 20:
  // remainder 4 gives 1, plus 1 * 2 makes 3 (20 / 8 = 2.5). Sum -5: remainder 11 gives 1, plus -1
  // * 2 makes -1.
  static const int kRound[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
  return kRound[sum & 15] + (sum >> 4) * 2;
}

inline BYTE ClampPixel(int v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

bool CH263Decoder::ReadHeader(CBitReader& bits) {
  // The start code is searched bit by bit.
  while (bits.Show(17) != 1) {
    // Ends the search in a packet that holds no start code, which is sixteen zero bits and a one.
    if (bits.PastEnd()) return false;
    bits.Skip(1);
  }
  bits.Skip(17);
  // Kept in a member because it selects the form of the coefficient escape in ReadBlock.
  m_version = int(bits.Get(5));
  if (m_version > 1) return false;
  bits.Skip(8);  // temporal reference
  int width = 0, height = 0;
  switch (bits.Get(3)) {
    case 0:
      width = int(bits.Get(8));
      height = int(bits.Get(8));
      break;
    case 1:
      width = int(bits.Get(16));
      height = int(bits.Get(16));
      break;
    case 2: width = 352, height = 288; break;
    case 3: width = 176, height = 144; break;
    case 4: width = 128, height = 96; break;
    case 5: width = 320, height = 240; break;
    case 6: width = 160, height = 120; break;
    default: return false;
  }
  // The product is formed in 64 bits, as 65535 x 65535 does not fit an int. The size members are
  // set only after this test, so a refused size leaves the former one in place.
  if (width == 0 || height == 0 || (long long)width * height > m_maxPixels) return false;
  m_width = width;
  m_height = height;
  m_pictureType = int(bits.Get(2));
  bits.Skip(1);  // deblocking: no effect
  m_quant = int(bits.Get(5));
  // The quantiser runs from 1 to 31, and later changes are clamped to the same range.
  if (m_quant == 0) return false;
  // Optional extra bytes: a one bit announces each, a zero bit ends the list.
  while (bits.Get(1)) {
    bits.Skip(8);
    if (bits.PastEnd()) return false;
  }
  return !bits.PastEnd();
}

bool CH263Decoder::Allocate() {
  // With an unchanged size the frames must be left alone, because the reference holds the picture
  // that the next inter picture predicts from.
  if (m_allocatedWidth == m_width && m_allocatedHeight == m_height && m_reference) return true;
  // Rounded up to whole macroblocks: a height of 120 gives 135 / 16 = 8 rows, or 128 coded lines.
  m_columns = (m_width + 15) / 16;
  m_rows = (m_height + 15) / 16;
  m_lumaStride = m_columns * 16 + 2 * kLumaBorder;
  m_chromaStride = m_columns * 8 + 2 * kChromaBorder;
  const size_t lumaSize = size_t(m_lumaStride) * size_t(m_rows * 16 + 2 * kLumaBorder);
  const size_t chromaSize = size_t(m_chromaStride) * size_t(m_rows * 8 + 2 * kChromaBorder);
  try {
    for (SFrame& f : m_frames) {
      // Chroma 128 is neutral and luma is then set to 0, so an inter picture that arrives before
      // any key frame predicts from black.
      f.data.assign(lumaSize + 2 * chromaSize, 128);
      std::memset(f.data.data(), 0, lumaSize);
      // The plane pointers address pixel (0, 0) inside the border, so small negative offsets stay
      // within the buffer. They point into the frame's own vector and must be set again whenever
      // it is reassigned.
      f.y = f.data.data() + kLumaBorder * m_lumaStride + kLumaBorder;
      f.cb = f.data.data() + lumaSize + kChromaBorder * m_chromaStride + kChromaBorder;
      f.cr = f.cb + chromaSize;
    }
    // Two 8x8 blocks per macroblock plus a spare column at each end. Vector() adds 1 to x8, so x8
    // = -1 and x8 = m_columns * 2 are both valid neighbours.
    m_vectorStride = size_t(m_columns) * 2 + 2;
    m_vectors.assign(m_vectorStride * size_t(m_rows) * 2 * 2, 0);
  } catch (const std::bad_alloc&) {
    for (SFrame& f : m_frames) f = SFrame();
    m_reference = m_work = nullptr;
    m_out = nullptr;
    // No accepted picture has size 0, so the next call tries to allocate again.
    m_allocatedWidth = m_allocatedHeight = 0;
    return false;
  }
  m_reference = &m_frames[0];
  m_work = &m_frames[1];
  m_out = nullptr;
  m_allocatedWidth = m_width;
  m_allocatedHeight = m_height;
  return true;
}

bool CH263Decoder::Decode(const BYTE* data, size_t size, bool headerOnly, bool asReference) {
  if (!data || size == 0) return false;
  CBitReader bits(data, size);
  if (!ReadHeader(bits)) return false;
  if (headerOnly) return true;
  if (!Allocate()) return false;
  const bool ok = DecodeMacroblocks(bits);
  // Set before the swap below, so that the getters go on showing this picture after it has become
  // the reference. It is set for a damaged picture as well. The planes hold until a later Decode
  // writes to that frame.
  m_out = m_work;
  // A disposable picture is shown and forgotten; any other becomes the
  // reference of the next (even a damaged one, as far as it got).
  if (asReference && m_pictureType != kDisposable && m_pictureType != 3) {
    // The borders must be filled before this frame serves as reference. Type 3 is decoded like an
    // inter picture but not kept. Only pointers are swapped, no pixels.
    ExtendEdges(*m_work);
    std::swap(m_reference, m_work);
  }
  return ok;
}

void CH263Decoder::ExtendEdges(SFrame& f) {
  auto extend = [](BYTE* origin, int stride, int w, int h, int border) {
    for (int y = 0; y < h; ++y) {
      BYTE* row = origin + ptrdiff_t(y) * stride;
      std::memset(row - border, row[0], size_t(border));
      std::memset(row + w, row[w - 1], size_t(border));
    }
    // The rows are copied with their side borders already filled, which gives the corners the
    // value of the nearest corner pixel. Doing top and bottom first would leave the corners stale.
    const BYTE* top = origin - border;
    const BYTE* bottom = origin + ptrdiff_t(h - 1) * stride - border;
    for (int k = 1; k <= border; ++k) {
      std::memcpy(origin - border - ptrdiff_t(k) * stride, top, size_t(w + 2 * border));
      std::memcpy(origin - border + ptrdiff_t(h - 1 + k) * stride, bottom, size_t(w + 2 * border));
    }
  };
  // The edges repeated are those of the coded planes, in whole macroblocks, not those of the
  // visible width and height.
  extend(f.y, m_lumaStride, m_columns * 16, m_rows * 16, kLumaBorder);
  extend(f.cb, m_chromaStride, m_columns * 8, m_rows * 8, kChromaBorder);
  extend(f.cr, m_chromaStride, m_columns * 8, m_rows * 8, kChromaBorder);
}

// Takes the median of the left, above and above-right neighbours, each component by itself. Blocks
// 1 to 3 use vectors of their own macroblock, so those must be stored before the next block is
// predicted.
void CH263Decoder::PredictVector(int mbx, int mby, int block, int& px, int& py) {
  // Offset of the third neighbour in 8x8 blocks. Blocks 0 and 1 take it from the macroblock above
  // and to the right, block 2 from block 1, and block 3 from block 0, since what lies to its right
  // is not decoded yet.
  static const int kAboveRight[4] = {2, 1, 1, -1};
  const int x8 = mbx * 2 + (block & 1), y8 = mby * 2 + (block >> 1);
  const int16_t* a = Vector(x8 - 1, y8);
  if (y8 == 0) {
    // The first row has nothing above: the left vector predicts.
    px = a[0];
    py = a[1];
    return;
  }
  const int16_t* b = Vector(x8, y8 - 1);
  const int16_t* c = Vector(x8 + kAboveRight[block], y8 - 1);
  px = Median(a[0], b[0], c[0]);
  py = Median(a[1], b[1], c[1]);
}

// Leaves dequantised coefficients in raster order, ready for the inverse transform. An intra block
// has its DC value in the stream even when `coded` is false, so this must be called for all six
// blocks.
bool CH263Decoder::ReadBlock(CBitReader& bits, int16_t* block, bool intra, bool coded) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  int i = 0;
  if (intra) {
    int dc = int(bits.Get(8));
    // 128 is not a valid DC code; the value 128 is sent as 255. A code of 100 becomes coefficient
    // 800.
    if (dc == 128) return false;
    if (dc == 255) dc = 128;
    block[0] = int16_t(dc * 8);
    i = 1;
  }
  if (!coded) return true;
  // Levels are rebuilt as 2 * quant * level plus an odd offset away from zero. With quant 6 the
  // offset is 5 | 1 = 5, so level -3 gives -36 - 5 = -41.
  const int qmul = m_quant * 2, qadd = (m_quant - 1) | 1;
  for (;;) {
    const int code = CoefficientCodes().Read(bits);
    if (code < 0) return false;
    int run, level, last;
    // The escape has a code but no entry in the run, level and last tables, so it must be sorted
    // out before they are indexed.
    if (code == h263::kEscape) {
      if (m_version == 1) {
        const bool wide = bits.Get(1) != 0;
        last = int(bits.Get(1));
        run = int(bits.Get(6));
        const int n = wide ? 11 : 7;
        level = int(bits.Get(n));
        // Sign extension of an n-bit value: with 7 bits, 100 becomes 100 - 128 = -28.
        if (level >= 1 << (n - 1)) level -= 1 << n;
      } else {
        last = int(bits.Get(1));
        run = int(bits.Get(6));
        level = int(int8_t(bits.Get(8)));
        if (level == -128) {
          // The 11-bit escape of the first version.
          const int low = int(bits.Get(5));
          // The low five bits come first, then six signed high bits: low 3 and high 62 give 3 +
          // (62 - 64) * 32 = -61.
          int high = int(bits.Get(6));
          if (high >= 32) high -= 64;
          level = low + high * 32;
        }
      }
    } else {
      run = h263::kCoefficientRun[code];
      level = h263::kCoefficientLevel[code];
      last = h263::kCoefficientLast[code];
      if (bits.Get(1)) level = -level;
    }
    i += run;
    // Tested before the write, as damaged runs can lead past the last coefficient.
    if (i > 63) return false;
    // An escape can carry level 0. It takes up a position but must stay 0 and not receive the
    // offset.
    if (level) block[h263::kZigzag[i]] = int16_t(level < 0 ? level * qmul - qadd : level * qmul + qadd);
    ++i;
    if (last) break;
    if (bits.PastEnd()) return false;
  }
  return !bits.PastEnd();
}

// Reads the vectors stored for this macroblock, so these must be set first, for a skipped
// macroblock too.
void CH263Decoder::PredictInter(int mbx, int mby, bool fourVectors) {
  const SFrame& ref = *m_reference;
  SFrame& cur = *m_work;
  BYTE* dy = cur.y + ptrdiff_t(mby) * 16 * m_lumaStride + mbx * 16;
  BYTE* dcb = cur.cb + ptrdiff_t(mby) * 8 * m_chromaStride + mbx * 8;
  BYTE* dcr = cur.cr + ptrdiff_t(mby) * 8 * m_chromaStride + mbx * 8;
  if (!fourVectors) {
    const int16_t* v = Vector(mbx * 2, mby * 2);
    const int mx = v[0], my = v[1];
    // The shift rounds down and the low bit is the remaining half: -3 is -2 whole pixels plus a
    // half.
    const int sx = mbx * 16 + (mx >> 1), sy = mby * 16 + (my >> 1);
    const int halves = (mx & 1) | ((my & 1) << 1);
    h263::PredictHalfPixel(dy, m_lumaStride, ref.y + ptrdiff_t(sy) * m_lumaStride + sx, m_lumaStride, 16, halves);
    // Chroma: a quarter of the luma vector, any fraction taken as a half.
    const int chromaHalves = halves | (my & 2) | ((mx & 2) >> 1);
    // Example: mx = 5 is 2.5 luma or 1.25 chroma pixels. The whole part is 1 and the fraction
    // counts as a half, so 1.5 is used.
    const ptrdiff_t off = ptrdiff_t(sy >> 1) * m_chromaStride + (sx >> 1);
    h263::PredictHalfPixel(dcb, m_chromaStride, ref.cb + off, m_chromaStride, 8, chromaHalves);
    h263::PredictHalfPixel(dcr, m_chromaStride, ref.cr + off, m_chromaStride, 8, chromaHalves);
    return;
  }
  int sumX = 0, sumY = 0;
  for (int b = 0; b < 4; ++b) {
    const int16_t* v = Vector(mbx * 2 + (b & 1), mby * 2 + (b >> 1));
    const int mx = v[0], my = v[1];
    sumX += mx;
    sumY += my;
    // Blocks reach at most one block beyond the picture's right and lower
    // edge and no further than 16 pixels before it.
    int sx = mbx * 16 + (b & 1) * 8 + (mx >> 1), sy = mby * 16 + (b >> 1) * 8 + (my >> 1);
    int halves = 0;
    sx = std::clamp(sx, -16, m_width);
    // A block stopped at the limit also loses its half. With width 160, block 1 of column 9 and mx
    // = 31, 144 + 8 + 15 = 167 becomes 160 and the odd bit is dropped.
    if (sx != m_width) halves |= mx & 1;
    sy = std::clamp(sy, -16, m_height);
    if (sy != m_height) halves |= (my & 1) << 1;
    h263::PredictHalfPixel(dy + ptrdiff_t(b >> 1) * 8 * m_lumaStride + (b & 1) * 8, m_lumaStride,
                           ref.y + ptrdiff_t(sy) * m_lumaStride + sx, m_lumaStride, 8, halves);
  }
  const int cx = ChromaOfSum(sumX), cy = ChromaOfSum(sumY);
  int halves = (cx & 1) | ((cy & 1) << 1);
  int sx = mbx * 8 + (cx >> 1), sy = mby * 8 + (cy >> 1);
  sx = std::clamp(sx, -8, m_width >> 1);
  if (sx == m_width >> 1) halves &= ~1;
  sy = std::clamp(sy, -8, m_height >> 1);
  if (sy == m_height >> 1) halves &= ~2;
  const ptrdiff_t off = ptrdiff_t(sy) * m_chromaStride + sx;
  h263::PredictHalfPixel(dcb, m_chromaStride, ref.cb + off, m_chromaStride, 8, halves);
  h263::PredictHalfPixel(dcr, m_chromaStride, ref.cr + off, m_chromaStride, 8, halves);
}

bool CH263Decoder::DecodeMacroblocks(CBitReader& bits) {
  const bool inter = m_pictureType != kIntra;
  std::fill(m_vectors.begin(), m_vectors.end(), int16_t(0));
  SFrame& cur = *m_work;
  for (int mby = 0; mby < m_rows; ++mby) {
    for (int mbx = 0; mbx < m_columns; ++mbx) {
      int mcbpc = 0;
      bool skipped = false;
      for (;;) {
        // The skip bit is read again after each stuffing code, as stuffing stands in front of a
        // macroblock and does not replace one.
        if (inter && bits.Get(1)) {
          skipped = true;
          break;
        }
        mcbpc = inter ? InterMcbpcCodes().Read(bits) : IntraMcbpcCodes().Read(bits);
        if (mcbpc < 0) return false;
        if (mcbpc == (inter ? h263::kMcbpcStuffingInter : h263::kMcbpcStuffingIntra)) {
          if (bits.PastEnd()) return false;
          continue;
        }
        break;
      }
      int16_t* v[4] = {Vector(mbx * 2, mby * 2), Vector(mbx * 2 + 1, mby * 2), Vector(mbx * 2, mby * 2 + 1),
                       Vector(mbx * 2 + 1, mby * 2 + 1)};
      if (skipped) {
        // Neighbours predict from these entries and PredictInter reads them, so a skipped
        // macroblock must store its zero vector.
        for (int16_t* p : v) p[0] = p[1] = 0;
        PredictInter(mbx, mby, false);
        continue;
      }
      // Intra pictures' codes carry the quantiser change in bit 2.
      const bool intra = !inter || (mcbpc & h263::kMbIntra);
      const bool quant = inter ? (mcbpc & h263::kMbQuant) != 0 : (mcbpc & 4) != 0;
      const bool four = inter && !intra && (mcbpc & h263::kMbFourVectors);
      int cbpy = CbpyCodes().Read(bits);
      if (cbpy < 0) return false;
      // Inter macroblocks use the same codes with the pattern inverted: index 3 means 12.
      if (!intra) cbpy ^= 15;
      // Bit 5 is luma block 0, bit 0 is Cr. A luma pattern of 12 with chroma pattern 1 gives 49,
      // so blocks 0, 1 and 5 are coded.
      const int cbp = (mcbpc & 3) | (cbpy << 2);
      if (quant) {
        static const int kChange[4] = {-1, -2, 1, 2};
        // The change stays in force for the macroblocks that follow. It must come before
        // ReadBlock, which scales by m_quant.
        m_quant = std::clamp(m_quant + kChange[bits.Get(2)], 1, 31);
      }
      if (intra) {
        for (int16_t* p : v) p[0] = p[1] = 0;
      } else {
        for (int b = 0; b < (four ? 4 : 1); ++b) {
          int px, py, mx, my;
          PredictVector(mbx, mby, b, px, py);
          if (!ReadVectorComponent(bits, px, mx) || !ReadVectorComponent(bits, py, my)) return false;
          if (four) {
            v[b][0] = int16_t(mx), v[b][1] = int16_t(my);
          } else {
            // A single vector fills all four entries, because neighbours look up vectors by 8x8
            // block.
            for (int16_t* p : v) p[0] = int16_t(mx), p[1] = int16_t(my);
          }
        }
      }
      // All six blocks are read before any pixel is written, so a macroblock that fails here
      // leaves its area of the work frame as it was.
      for (int b = 0; b < 6; ++b)
        if (!ReadBlock(bits, m_blocks[b], intra, (cbp & (32 >> b)) != 0)) return false;
      BYTE* dy = cur.y + ptrdiff_t(mby) * 16 * m_lumaStride + mbx * 16;
      BYTE* dc[2] = {cur.cb + ptrdiff_t(mby) * 8 * m_chromaStride + mbx * 8,
                     cur.cr + ptrdiff_t(mby) * 8 * m_chromaStride + mbx * 8};
      if (!intra) PredictInter(mbx, mby, four);
      for (int b = 0; b < 6; ++b) {
        BYTE* d = b < 4 ? dy + ptrdiff_t(b >> 1) * 8 * m_lumaStride + (b & 1) * 8 : dc[b - 4];
        const int stride = b < 4 ? m_lumaStride : m_chromaStride;
        // Intra blocks are written even when not coded, since they still have a DC value. Inter
        // blocks add to the prediction made just above.
        if (intra)
          h263::InverseDctPut(m_blocks[b], d, stride);
        else if (cbp & (32 >> b))
          h263::InverseDctAdd(m_blocks[b], d, stride);
      }
    }
  }
  return true;
}

void CH263Decoder::GetPicture(std::vector<BYTE>& bgra) const {
  // BT.601 video levels (luma 16..235) to full-range colours, as the
  // encoders of this format code them.
  bgra.assign(size_t(m_width) * size_t(m_height) * 4, 255);
  // With no picture yet the result is opaque white, as the buffer was filled with 255. The same
  // fill supplies the fourth byte of each pixel below.
  if (!m_out) return;
  for (int y = 0; y < m_height; ++y) {
    const BYTE* ly = m_out->y + ptrdiff_t(y) * m_lumaStride;
    const BYTE* lcb = m_out->cb + ptrdiff_t(y >> 1) * m_chromaStride;
    const BYTE* lcr = m_out->cr + ptrdiff_t(y >> 1) * m_chromaStride;
    BYTE* d = bgra.data() + size_t(y) * size_t(m_width) * 4;
    for (int x = 0; x < m_width; ++x, d += 4) {
      // Fixed point with 8 fraction bits; 128 rounds. Luma 235 with neutral chroma gives (298 *
      // 219 + 128) >> 8 = 255, luma 16 gives 0. One chroma sample serves 2x2 pixels.
      const int c = 298 * (ly[x] - 16) + 128, u = lcb[x >> 1] - 128, v = lcr[x >> 1] - 128;
      d[0] = ClampPixel((c + 516 * u) >> 8);
      d[1] = ClampPixel((c - 100 * u - 208 * v) >> 8);
      d[2] = ClampPixel((c + 409 * v) >> 8);
    }
  }
}
