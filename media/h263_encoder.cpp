/*
 * Turns BGRA pictures into H.263 packets, with CH263FrameEncoder choosing the quantiser and
 * CH263Encoder doing the coding. PrepareFrame converts the picture, searches motion against the
 * last reconstruction and stores unquantised DCT coefficients, so EncodeBits can be repeated on
 * one picture with different quantisers. Reconstruct measures a trial packet, while NextFrame
 * turns the packet then held in m_bits into the reference and advances the temporal number. The
 * order is therefore PrepareFrame, then SetQuantizer and EncodeBits as often as needed, then
 * NextFrame once, after the packet that is really delivered.
 */
#include "media/h263_encoder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Orthonormal 8-point DCT basis: the DC term of a block is 8 x its mean.
// Kept transposed too (t[x][u] = c[u][x]) so that the transform's inner
// loops run over eight independent outputs at once.
struct SDctBasis {
  float c[8][8];
  float t[8][8];
  SDctBasis() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x) {
        // The factor 0.5, with sqrt(0.5) more for u = 0, gives every basis row unit length, so two
        // passes need no extra scaling. A flat block of 100 becomes 282.8 after the row pass and
        // 800 after the column pass.
        c[u][x] = float(0.5 * (u == 0 ? std::sqrt(0.5) : 1.0) * std::cos((2 * x + 1) * u * M_PI / 16));
        t[x][u] = c[u][x];
      }
  }
};

const SDctBasis kDctBasis;

// lround of a float well inside the int range, without the library call:
// the fraction after truncation is exact in float there.
inline int RoundHalfAway(float s) {
  // The cast truncates towards zero, so the fraction keeps the sign of s: 2.5 splits into 2 and
  // 0.5 and gives 3, -2.5 splits into -2 and -0.5 and gives -3.
  int r = int(s);
  const float fraction = s - float(r);
  if (fraction >= 0.5f) ++r;
  else if (fraction <= -0.5f) --r;
  return r;
}

// 8x8 samples to coefficients in zig-zag order. Each output sums its
// products in the order of the sample index, whatever the loop nesting.
void ForwardDct(const int* samples, int16_t* zigzag) {
  const SDctBasis& b = kDctBasis;
  float rows[8][8];
  for (int y = 0; y < 8; ++y) {
    float acc[8] = {};
    for (int x = 0; x < 8; ++x) {
      const float v = float(samples[y * 8 + x]);
      for (int u = 0; u < 8; ++u) acc[u] += b.t[x][u] * v;
    }
    for (int u = 0; u < 8; ++u) rows[y][u] = acc[u];
  }
  int16_t raster[64];
  for (int v = 0; v < 8; ++v) {
    float acc[8] = {};
    for (int y = 0; y < 8; ++y) {
      const float w = b.c[v][y];
      for (int u = 0; u < 8; ++u) acc[u] += w * rows[y][u];
    }
    // The basis preserves the block's energy, so samples within -255..255 give at most 8 x 255 =
    // 2040 in magnitude and the narrowing to int16_t loses nothing.
    for (int u = 0; u < 8; ++u) raster[v * 8 + u] = int16_t(RoundHalfAway(acc[u]));
  }
  for (int i = 0; i < 64; ++i) zigzag[i] = raster[h263::kZigzag[i]];
}

// Clamps c between the smaller and the larger of a and b: for 3, -1 and 5 the bounds are -1 and 3,
// so the result is 3.
inline int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

}  // namespace

// Both sizes are rounded up to whole macroblocks, 50 becoming 64, so the block loops need no edge
// cases. The planes start as black in video levels (16, 128, 128).
SYuvFrame::SYuvFrame(int w, int h)
    : width(w), height(h), paddedWidth((w + 15) / 16 * 16), paddedHeight((h + 15) / 16 * 16) {
  y.assign(size_t(paddedWidth) * size_t(paddedHeight), 16);
  cb.assign(size_t(paddedWidth / 2) * size_t(paddedHeight / 2), 128);
  cr.assign(cb.size(), 128);
}

void SYuvFrame::Load(const BYTE* bgra, int stride) {
  // Video levels: each colour byte scaled into 16..235 before the BT.601
  // matrix, so luma stays within 16..235 and chroma within 16..240.
  static const struct STable {
    int v[256];
    STable() {
      // Truncating division: 0 maps to 16, 128 to 125 and 255 to 235.
      for (int i = 0; i < 256; ++i) v[i] = i * 219 / 255 + 16;
    }
  } t;
  std::vector<int> cb444(size_t(width) * size_t(height)), cr444(cb444.size());
  for (int row = 0; row < height; ++row) {
    const BYTE* s = bgra + ptrdiff_t(row) * stride;
    BYTE* ly = &y[size_t(row) * size_t(paddedWidth)];
    for (int x = 0; x < width; ++x, s += 4) {
      const int b = t.v[s[0]], g = t.v[s[1]], r = t.v[s[2]];
      // 16.16 fixed point with 32768 as the rounding half. The three weights add up to exactly
      // 65536, so a grey input keeps its level.
      ly[x] = BYTE((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
      // The chroma weights cancel to zero for grey, leaving 0x808000 >> 16 = 128, the neutral
      // value. The same constant also holds the rounding half and keeps the sum positive before
      // the shift.
      cb444[size_t(row) * size_t(width) + size_t(x)] = (32768 * b - 21709 * g - 11059 * r + 0x808000) >> 16;
      cr444[size_t(row) * size_t(width) + size_t(x)] = (32768 * r - 27439 * g - 5329 * b + 0x808000) >> 16;
    }
    for (int x = width; x < paddedWidth; ++x) ly[x] = ly[width - 1];
  }
  // Runs after the right edge is filled, so the copied last row brings its padding along and the
  // bottom right corner needs no separate step.
  for (int row = height; row < paddedHeight; ++row)
    std::memcpy(&y[size_t(row) * size_t(paddedWidth)], &y[size_t(row - 1) * size_t(paddedWidth)], size_t(paddedWidth));
  const int cw = paddedWidth / 2, ch = paddedHeight / 2;
  const int visibleCw = (width + 1) / 2, visibleCh = (height + 1) / 2;
  for (int row = 0; row < visibleCh; ++row) {
    const int r0 = 2 * row, r1 = std::min(2 * row + 1, height - 1);
    for (int x = 0; x < visibleCw; ++x) {
      // With an odd width the last chroma sample has no right neighbour; clamping counts the last
      // column twice, so the division by 4 below still holds. r1 does the same for an odd height.
      const int c0 = 2 * x, c1 = std::min(2 * x + 1, width - 1);
      auto sum = [&](const std::vector<int>& p) {
        return p[size_t(r0) * size_t(width) + size_t(c0)] + p[size_t(r0) * size_t(width) + size_t(c1)] +
               p[size_t(r1) * size_t(width) + size_t(c0)] + p[size_t(r1) * size_t(width) + size_t(c1)];
      };
      cb[size_t(row) * size_t(cw) + size_t(x)] = BYTE((sum(cb444) + 2) / 4);
      cr[size_t(row) * size_t(cw) + size_t(x)] = BYTE((sum(cr444) + 2) / 4);
    }
    for (int x = visibleCw; x < cw; ++x) {
      cb[size_t(row) * size_t(cw) + size_t(x)] = cb[size_t(row) * size_t(cw) + size_t(visibleCw - 1)];
      cr[size_t(row) * size_t(cw) + size_t(x)] = cr[size_t(row) * size_t(cw) + size_t(visibleCw - 1)];
    }
  }
  for (int row = visibleCh; row < ch; ++row) {
    std::memcpy(&cb[size_t(row) * size_t(cw)], &cb[size_t(row - 1) * size_t(cw)], size_t(cw));
    std::memcpy(&cr[size_t(row) * size_t(cw)], &cr[size_t(row - 1) * size_t(cw)], size_t(cw));
  }
}

// Members are initialised in their declaration order, and later ones use earlier ones:
// m_macroblocks needs m_columns and m_rows, and the per-macroblock vectors need
// m_macroblocks.size(). Reordering the declarations would break this.
CH263Encoder::CH263Encoder(int width, int height)
    : m_width(width),
      m_height(height),
      m_columns((width + 15) / 16),
      m_rows((height + 15) / 16),
      m_sizeCode(h263::PictureSizeCode(width, height)),
      m_current(width, height),
      m_macroblocks(size_t(m_columns) * size_t(m_rows)),
      m_chosenType(m_macroblocks.size(), 3),
      m_vectorX(m_macroblocks.size(), 0),
      m_vectorY(m_macroblocks.size(), 0) {}

void CH263Encoder::SetQuantizer(int q) {
  q = std::clamp(q, 1, 31);
  m_intraQuant = q;
  m_interQuant = std::max(q, 2);
}

void CH263Encoder::PrepareFrame(const BYTE* bgra, int stride, bool key) {
  m_current.Load(bgra, stride);
  // Without a decoded reference there is nothing to predict from, so the picture becomes intra
  // even if no key frame was asked for. Callers learn the outcome from IsKeyFrame.
  m_pictureType = key || !m_haveReference ? 0 : 1;
  if (m_pictureType == 1) {
    // The reference luma on the half-pixel grid, for the motion search.
    const int w = m_columns * 16, h = m_rows * 16, rs = m_reconstruction.GetLumaStride();
    const BYTE* p = m_reconstruction.GetReferenceY();
    // Twice the width and twice the height of the padded luma: even positions hold whole pixels,
    // odd ones the averages between them. Building it once spares Cost from interpolating for
    // every candidate.
    m_interpolated.resize(size_t(4) * size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const BYTE* a = p + ptrdiff_t(y) * rs;
      // The last row and, through x1, the last column act as their own neighbours, so averaging
      // does not read past the plane.
      const BYTE* b = y + 1 < h ? a + rs : a;
      BYTE* i0 = &m_interpolated[size_t(2 * y) * size_t(2 * w)];
      BYTE* i1 = i0 + 2 * w;
      for (int x = 0; x < w; ++x) {
        const int x1 = x + 1 < w ? x + 1 : x;
        i0[2 * x] = a[x];
        i0[2 * x + 1] = BYTE((a[x] + a[x1] + 1) >> 1);
        i1[2 * x] = BYTE((a[x] + b[x] + 1) >> 1);
        i1[2 * x + 1] = BYTE((a[x] + a[x1] + b[x] + b[x1] + 2) >> 2);
      }
    }
    // Raster order matters: SearchMotion starts from the vectors already found to the left and
    // above. Transform follows because it predicts with the vector found here.
    for (int mby = 0; mby < m_rows; ++mby)
      for (int mbx = 0; mbx < m_columns; ++mbx) SearchMotion(mbx, mby);
  }
  for (int mby = 0; mby < m_rows; ++mby)
    for (int mbx = 0; mbx < m_columns; ++mbx) Transform(mbx, mby);
}

// px and py are the absolute position of the candidate block on the half-pixel grid, not a vector;
// the vector is that position minus twice the macroblock's origin.
int CH263Encoder::Cost(int mbx, int mby, int px, int py) const {
  // Over a diamond of 144 of the 256 pixels, differences below 3 ignored.
  const int w2 = m_columns * 32;
  const BYTE* src = &m_current.y[size_t(mby * 16) * size_t(m_current.paddedWidth) + size_t(mbx * 16)];
  int cost = 0;
  for (int r = 0; r < 16; ++r) {
    // Rows widen from 2 pixels at the top to 16 in rows 7 and 8 and narrow again to 2, which makes
    // 2 x (2 + 4 + ... + 16) = 144 pixels.
    const int half = r <= 7 ? r + 1 : 16 - r;
    const BYTE* s = src + ptrdiff_t(r) * m_current.paddedWidth;
    const BYTE* ip = &m_interpolated[size_t(py + 2 * r) * size_t(w2) + size_t(px)];
    for (int c = 8 - half; c < 8 + half; ++c) {
      // Neighbouring pixels of one candidate lie two steps apart on the half-pixel grid, hence 2 *
      // c here and 2 * r above.
      const int d = std::abs(int(s[c]) - int(ip[2 * c]));
      if (d >= 3) cost += d;
    }
  }
  return cost;
}

void CH263Encoder::SearchMotion(int mbx, int mby) {
  SMacroblock& mb = m_macroblocks[size_t(mby) * size_t(m_columns) + size_t(mbx)];
  // Neighbours outside the picture count as a zero vector. There is no lower bound check because
  // the callers pass only this row or the one above.
  auto found = [&](int x, int y, int& dx, int& dy) {
    dx = dy = 0;
    if (x < 0 || y < 0 || x >= m_columns) return;
    const SMacroblock& n = m_macroblocks[size_t(y) * size_t(m_columns) + size_t(x)];
    dx = n.dx, dy = n.dy;
  };
  int ax, ay, bx, by, cx, cy;
  found(mbx - 1, mby, ax, ay);
  found(mbx, mby - 1, bx, by);
  found(mbx + 1, mby - 1, cx, cy);
  // The starting point is the average of the searched vectors. It is only a guess for the search
  // and separate from the median in PredictVector, which the bitstream depends on.
  int sx = (ax + bx + cx) / 3, sy = (ay + by + cy) / 3;
  const int x0 = mbx * 16, y0 = mby * 16, w = m_columns * 16, h = m_rows * 16;
  const int xs = std::max(2 * x0 - m_range, 0), ys = std::max(2 * y0 - m_range, 0);
  int xe = 2 * x0 + m_range, ye = 2 * y0 + m_range;
  // The end is exclusive, so the largest candidate is 2w - 35, or whole pixel w - 18. Its 16
  // pixels plus one for interpolation end at w - 2, inside the reference. The vertical limit works
  // alike.
  if (xe >= 2 * w - 32) xe = 2 * w - 34;
  if (ye >= 2 * h - 32) ye = 2 * h - 34;
  // A starting vector that leaves the allowed window falls back to zero, which is valid for every
  // macroblock.
  if (2 * x0 + sx >= xe || 2 * x0 + sx < 0 || 2 * y0 + sy >= ye || 2 * y0 + sy < 0) sx = sy = 0;
  const int startCost = Cost(mbx, mby, 2 * x0 + sx, 2 * y0 + sy);
  // The start gets a 1% head start: with a cost of 1000 another position must come in below 990.
  // That favours vectors like the neighbours', which cost few bits to code.
  int best = startCost - startCost / 100;
  int bestX = sx, bestY = sy;
  // Below 144 the difference averages less than one per compared pixel, so the full search is
  // skipped.
  if (best >= 144) {
    for (int px = xs; px < xe; ++px)
      for (int py = ys; py < ye; ++py) {
        const int c = Cost(mbx, mby, px, py);
        if (c < best) best = c, bestX = px - 2 * x0, bestY = py - 2 * y0;
      }
  }
  mb.dx = bestX;
  mb.dy = bestY;
}

void CH263Encoder::Transform(int mbx, int mby) {
  SMacroblock& mb = m_macroblocks[size_t(mby) * size_t(m_columns) + size_t(mbx)];
  const int ls = m_current.paddedWidth, cs = ls / 2;
  int samples[64];
  BYTE prediction[6][64];
  if (m_pictureType == 1) {
    const int rs = m_reconstruction.GetLumaStride(), rcs = m_reconstruction.GetChromaStride();
    // The shift floors, and the low bit is the remaining half: dx = -3 gives -2 whole pixels plus
    // a half, that is -1.5.
    const int sx = mbx * 16 + (mb.dx >> 1), sy = mby * 16 + (mb.dy >> 1);
    BYTE luma[256];
    h263::PredictHalfPixel(luma, 16, m_reconstruction.GetReferenceY() + ptrdiff_t(sy) * rs + sx, rs, 16,
                           (mb.dx & 1) | ((mb.dy & 1) << 1));
    for (int b = 0; b < 4; ++b)
      for (int i = 0; i < 64; ++i) prediction[b][i] = luma[((b >> 1) * 8 + i / 8) * 16 + (b & 1) * 8 + i % 8];
    // A luma vector in half pixels is one in quarter pixels for chroma, and every non-zero quarter
    // becomes a half. With dx = 5 chroma moves 1.25 pixels, coded as 1 + 0.5. Bit 0 is horizontal,
    // bit 1 vertical.
    const int halves = (mb.dx & 1) | ((mb.dy & 1) << 1) | (mb.dy & 2) | ((mb.dx & 2) >> 1);
    const ptrdiff_t off = ptrdiff_t(sy >> 1) * rcs + (sx >> 1);
    h263::PredictHalfPixel(prediction[4], 8, m_reconstruction.GetReferenceCb() + off, rcs, 8, halves);
    h263::PredictHalfPixel(prediction[5], 8, m_reconstruction.GetReferenceCr() + off, rcs, 8, halves);
  }
  for (int b = 0; b < 6; ++b) {
    const BYTE* src = b < 4 ? &m_current.y[size_t(mby * 16 + (b >> 1) * 8) * size_t(ls) + size_t(mbx * 16 + (b & 1) * 8)]
                            : &(b == 4 ? m_current.cb : m_current.cr)[size_t(mby * 8) * size_t(cs) + size_t(mbx * 8)];
    const int stride = b < 4 ? ls : cs;
    for (int i = 0; i < 64; ++i) samples[i] = src[(i / 8) * stride + i % 8];
    ForwardDct(samples, mb.intra[b]);
    if (m_pictureType == 1) {
      // The residual overwrites the source samples in place, so the intra transform has to come
      // first. Both sets are kept because EncodeBits decides between them only after counting
      // bits.
      for (int i = 0; i < 64; ++i) samples[i] -= prediction[b][i];
      ForwardDct(samples, mb.inter[b]);
    }
  }
}

int CH263Encoder::QuantizeBlock(const int16_t* c, bool intra, int quant, int* levels) const {
  bool coded = false;
  int start = 0;
  if (intra) {
    // The DC coefficient is 8 x the mean, so this is the mean itself, independent of the
    // quantiser. Keeping it out of 0 and 255 leaves 255 free for WriteBlock to stand for 128.
    levels[0] = std::clamp(c[0] / 8, 1, 254);
    start = 1;
  }
  // Division by 2 x quant as a multiplication: exact for every numerator
  // below 2^32 / divisor, and coefficients stay below 2^16.
  const unsigned divisor = unsigned(2 * std::max(quant, 1));
  const unsigned long long reciprocal = ((1ull << 32) + divisor - 1) / divisor;
  auto divide = [&](int a) { return int((unsigned long long)unsigned(a) * reciprocal >> 32); };
  for (int i = start; i < 64; ++i) {
    const int a = std::abs(int(c[i]));
    // Inter coefficients lose half a quantiser first, which widens the dead zone: with quant 8, 19
    // gives (19 - 4) / 16 = 0 and 20 gives 1, whereas intra already reaches 1 at 16.
    int l = intra ? divide(a) : std::max(0, a - quant / 2 >= 0 ? divide(a - quant / 2) : 0);
    l = std::min(l, 1023);
    levels[i] = c[i] < 0 ? -l : l;
    // Only the levels from `start` on count, so an intra block with nothing but its DC reports 0
    // and gets no bit in the block pattern.
    coded = coded || l != 0;
  }
  return coded ? 1 : 0;
}

void CH263Encoder::WriteBlock(const int* levels, bool intra, int /*quant*/) {
  int start = 0;
  if (intra) {
    m_bits.Put(8, levels[0] == 128 ? 255u : unsigned(levels[0]));
    start = 1;
  }
  int lastNonZero = -1;
  // The last non-zero level must be known before writing, as each code says whether it ends the
  // block. Without one the loop below writes nothing.
  for (int i = 63; i >= start; --i)
    if (levels[i]) {
      lastNonZero = i;
      break;
    }
  int run = 0;
  for (int i = start; i <= lastNonZero; ++i) {
    const int level = levels[i];
    if (!level) {
      ++run;
      continue;
    }
    const int last = i == lastNonZero ? 1 : 0;
    const int a = std::abs(level);
    // Combinations of last, run and level without a code of their own yield a negative index and
    // take the escape form.
    const int index = h263::FindCoefficient(last, run, a);
    if (index >= 0) {
      m_bits.Put(h263::kCoefficientCode[index]);
      m_bits.Put(1, level < 0 ? 1u : 0u);
    } else {
      m_bits.Put(h263::kCoefficientCode[h263::kEscape]);
      const bool wide = a >= 64;
      m_bits.Put(1, wide ? 1u : 0u);
      m_bits.Put(1, unsigned(last));
      m_bits.Put(6, unsigned(run));
      // The level goes out in two's complement, cut to the field: -3 becomes 125 in 7 bits, -100
      // becomes 1948 in 11. The limit of 1023 in QuantizeBlock makes it fit.
      m_bits.Put(wide ? 11 : 7, unsigned(level) & (wide ? 2047u : 127u));
    }
    run = 0;
  }
}

// Median of the coded vectors to the left, above and above right. It must use m_vectorX and
// m_vectorY rather than the searched vectors, because a decoder sees zero where a macroblock was
// coded intra.
void CH263Encoder::PredictVector(int mbx, int mby, int& px, int& py) const {
  auto at = [&](int x, int y, int& vx, int& vy) {
    vx = vy = 0;
    if (x < 0 || x >= m_columns) return;
    vx = m_vectorX[size_t(y) * size_t(m_columns) + size_t(x)];
    vy = m_vectorY[size_t(y) * size_t(m_columns) + size_t(x)];
  };
  int ax, ay;
  at(mbx - 1, mby, ax, ay);
  // In the first row the left vector alone is the prediction. The early return also keeps `at`
  // from being called with row -1.
  if (mby == 0) {
    px = ax, py = ay;
    return;
  }
  int bx, by, cx, cy;
  at(mbx, mby - 1, bx, by);
  at(mbx + 1, mby - 1, cx, cy);
  px = Median(ax, bx, cx);
  py = Median(ay, by, cy);
}

void CH263Encoder::WriteMacroblock(int mbx, int mby, int type, const int levels[6][64], int cbp, int mvx, int mvy) {
  // The pattern has one bit per block, from 32 for the first luma block down to 2 for Cb and 1 for
  // Cr.
  const int cbpc = cbp & 3, cbpy = cbp >> 2;
  if (m_pictureType == 0) {
    m_bits.Put(h263::kIntraMcbpc[cbpc]);
    m_bits.Put(h263::kCbpy[cbpy]);
  } else {
    m_bits.Put(1, 0);  // coded
    m_bits.Put(h263::kInterMcbpc[(type == 3 ? h263::kMbIntra : 0) | cbpc]);
    // The luma pattern is complemented for inter macroblocks: 12 (both upper blocks) is sent as
    // entry 3.
    m_bits.Put(h263::kCbpy[type == 3 ? cbpy : 15 - cbpy]);
    if (type != 3) {
      int px, py;
      PredictVector(mbx, mby, px, py);
      for (const int d : {mvx - px, mvy - py}) {
        // Differences wrap modulo 64 into -32..31: 40 is sent as -24, and the two differ by
        // exactly 64. The magnitude can reach 32, so kMvd needs entries 0 to 32.
        const int wrapped = ((d + 32) & 63) - 32;
        const int a = std::abs(wrapped);
        m_bits.Put(h263::kMvd[a]);
        if (a) m_bits.Put(1, wrapped < 0 ? 1u : 0u);
      }
    }
  }
  const int quant = m_pictureType == 0 ? m_intraQuant : m_interQuant;
  for (int b = 0; b < 6; ++b) {
    const bool coded = (cbp & (32 >> b)) != 0;
    if (type == 3) {
      // Intra blocks always carry their DC.
      int dcOnly[64] = {levels[b][0]};
      WriteBlock(coded ? levels[b] : dcOnly, true, quant);
    } else if (coded) {
      WriteBlock(levels[b], false, quant);
    }
  }
}

int CH263Encoder::EncodeBits() {
  // Each call starts an empty packet and leaves the coefficients, the reference and m_temporal
  // alone, which is what makes repeated trials possible.
  m_bits.Clear();
  m_bits.Put(17, 1);
  m_bits.Put(5, 1);  // the version with the 7/11-bit escapes
  m_bits.Put(8, unsigned(m_temporal & 255));
  m_bits.Put(3, unsigned(m_sizeCode));
  // Codes 0 and 1 carry explicit dimensions in 8 or 16 bits; with the others the code alone gives
  // the size.
  if (m_sizeCode == 0) {
    m_bits.Put(8, unsigned(m_width));
    m_bits.Put(8, unsigned(m_height));
  } else if (m_sizeCode == 1) {
    m_bits.Put(16, unsigned(m_width));
    m_bits.Put(16, unsigned(m_height));
  }
  m_bits.Put(2, unsigned(m_pictureType));
  m_bits.Put(1, m_deblocking ? 1u : 0u);
  m_bits.Put(5, unsigned(m_pictureType == 0 ? m_intraQuant : m_interQuant));
  m_bits.Put(1, 0);
  int intraLevels[6][64], interLevels[6][64];
  for (int mby = 0; mby < m_rows; ++mby) {
    for (int mbx = 0; mbx < m_columns; ++mbx) {
      const size_t index = size_t(mby) * size_t(m_columns) + size_t(mbx);
      const SMacroblock& mb = m_macroblocks[index];
      if (m_pictureType == 0) {
        int cbp = 0;
        for (int b = 0; b < 6; ++b)
          if (QuantizeBlock(mb.intra[b], true, m_intraQuant, intraLevels[b])) cbp |= 32 >> b;
        WriteMacroblock(mbx, mby, 3, intraLevels, cbp, 0, 0);
        m_chosenType[index] = 3;
        continue;
      }
      int interCbp = 0, intraCbp = 0;
      for (int b = 0; b < 6; ++b) {
        if (QuantizeBlock(mb.inter[b], false, m_interQuant, interLevels[b])) interCbp |= 32 >> b;
        // Intra macroblocks of an inter picture use the inter quantiser too, since the header
        // announces a single one for the whole picture.
        if (QuantizeBlock(mb.intra[b], true, m_interQuant, intraLevels[b])) intraCbp |= 32 >> b;
      }
      // Both versions are really written and measured, with the writer rewound in between. The
      // intra one is left in place, so only an inter win needs another rewind and rewrite.
      const auto mark = m_bits.Mark();
      const size_t before = m_bits.BitCount();
      const bool notCoded = interCbp == 0 && mb.dx == 0 && mb.dy == 0;
      if (notCoded)
        m_bits.Put(1, 1);
      else
        WriteMacroblock(mbx, mby, 0, interLevels, interCbp, mb.dx, mb.dy);
      const size_t interBits = m_bits.BitCount() - before;
      m_bits.Restore(mark);
      WriteMacroblock(mbx, mby, 3, intraLevels, intraCbp, 0, 0);
      const size_t intraBits = m_bits.BitCount() - before;
      // Inter must take less than half the bits of intra: 40 against 81 wins, 40 against 80 does
      // not.
      const bool chooseInter = 2 * interBits < intraBits;
      if (chooseInter) {
        m_bits.Restore(mark);
        if (notCoded)
          m_bits.Put(1, 1);
        else
          WriteMacroblock(mbx, mby, 0, interLevels, interCbp, mb.dx, mb.dy);
      }
      m_chosenType[index] = chooseInter ? 0 : 3;
      // Stored only after the decision, because the macroblocks that follow predict their vectors
      // from what was finally coded.
      m_vectorX[index] = chooseInter ? mb.dx : 0;
      m_vectorY[index] = chooseInter ? mb.dy : 0;
    }
  }
  m_bits.Flush();
  return int(m_bits.Bytes().size());
}

bool CH263Encoder::Reconstruct(double* psnr) {
  // Without a place for the result nothing is decoded and the call succeeds.
  if (!psnr) return true;
  const std::vector<BYTE>& out = m_bits.Bytes();
  if (!m_reconstruction.Decode(out.data(), out.size(), false, false)) return false;
  const BYTE* y = m_reconstruction.GetY();
  const int rs = m_reconstruction.GetLumaStride();
  int largest = 0, smallest = 255;
  double sse = 0;
  for (int row = 0; row < m_current.paddedHeight; ++row) {
    const BYTE* s = &m_current.y[size_t(row) * size_t(m_current.paddedWidth)];
    const BYTE* r = y + ptrdiff_t(row) * rs;
    for (int x = 0; x < m_current.paddedWidth; ++x) {
      largest = std::max(largest, int(s[x]));
      smallest = std::min(smallest, int(s[x]));
      const double d = double(s[x]) - double(r[x]);
      sse += d * d;
    }
  }
  if (sse == 0) {
    *psnr = 100;
    return true;
  }
  // The peak is the span of the source's own luma, with 255 for a flat picture. A span of 219 and
  // a mean squared error of 1 give about 46.8 dB. The padding is part of the measurement.
  const double range = largest > smallest ? largest - smallest : 255;
  *psnr = 10 * std::log10(range * range / (sse / (double(m_current.paddedWidth) * m_current.paddedHeight)));
  return true;
}

void CH263Encoder::NextFrame() {
  const std::vector<BYTE>& out = m_bits.Bytes();
  // If decoding fails, the next PrepareFrame falls back to an intra picture. m_temporal advances
  // either way and is cut to 8 bits when written.
  m_haveReference = m_reconstruction.Decode(out.data(), out.size(), false, true);
  ++m_temporal;
}

// ---- rate control ----

CH263FrameEncoder::CH263FrameEncoder(const SH263Settings& settings) : m_settings(settings) {
  // On unusable settings m_encoder stays null, and Encode then returns false. The product is taken
  // in 64 bits because 65535 x 65535 overflows an int. A negative key interval is accepted and
  // means no periodic key frames.
  if (settings.width < 1 || settings.height < 1 || settings.width > 65535 || settings.height > 65535 ||
      (long long)settings.width * settings.height > CH263Decoder::kMaxPixels || settings.keyInterval == 0)
    return;
  m_encoder = std::make_unique<CH263Encoder>(settings.width, settings.height);
  m_encoder->SetDeblocking(true);
  m_encoder->SetSearchRange(settings.deepMotion ? 8 : 2);
}

void CH263FrameEncoder::SkipFrame() {
  m_balance += m_settings.bytesPerFrame;
  // Skipped frames count towards the key frame interval as well.
  ++m_frame;
}

bool CH263FrameEncoder::Encode(const BYTE* bgra, bool& key, std::vector<BYTE>& packet, int overheadBytes) {
  if (!m_encoder || !bgra) return false;
  const int interval = m_settings.keyInterval;
  if (interval > 0 && m_frame % interval == 0) key = true;
  CH263Encoder& e = *m_encoder;
  const int stride = m_settings.width * 4;
  if (m_settings.bytesPerFrame != 0) {
    int untilKey = key ? 0 : interval - m_frame % std::max(interval, 1);
    const int left = m_settings.totalFrames - m_frame;
    // The balance is spread over the frames up to the next key frame or the end, whichever is
    // nearer. At frame 3 with interval 12 that is 9 frames; a balance of 600 and 1000 bytes per
    // frame then allow 1066 bytes.
    int m = interval < 1 ? left : std::min(left, untilKey);
    if (m < 1) m = 1;
    m_balance -= overheadBytes;
    e.PrepareFrame(bgra, stride, key);
    key = e.IsKeyFrame();
    const long long budget = m_balance / m + m_settings.bytesPerFrame;
    int q = 31;
    if (budget > 0) {
      if (interval != 1 && key) {
        // A key frame takes the average quantiser of the group before it instead of searching,
        // which keeps the picture quality even across the key frame.
        q = m_quantSum / std::max(m_quantCount, 1);
      } else {
        int lo = 1, hi = 31;
        // Bisects for the finest quantiser whose packet fits, relying on packets shrinking as the
        // quantiser grows. If even 31 is too large, q ends at 32 and is clamped below.
        while (lo <= hi) {
          const int mid = (lo + hi) / 2;
          e.SetQuantizer(mid);
          if (e.EncodeBits() > budget)
            lo = mid + 1, q = mid + 1;
          else
            hi = mid - 1, q = mid;
        }
      }
    }
    q = std::clamp(q, 1, 31);
    if (key)
      m_quantSum = q, m_quantCount = 1;
    else
      m_quantSum += q, ++m_quantCount;
    e.SetQuantizer(q);
    // The last trial need not have used q, so the packet is coded once more before NextFrame makes
    // it the reference.
    const int size = e.EncodeBits();
    e.NextFrame();
    m_balance += m_settings.bytesPerFrame - size;
  } else {
    // Quality 80 aims at 80 x 20 / 100 + 25 = 41 dB.
    const double target = m_settings.quality * 20 / 100.0 + 25;
    e.PrepareFrame(bgra, stride, key);
    key = e.IsKeyFrame();
    int lo = 1, hi = 31, q = -1, tried = -1;
    double p = 0;
    // Successive pictures tend to need similar quantisers, so the previous one is tried first and
    // kept within 2 dB of the target. Otherwise its result still cuts off one side of the search.
    if (m_lastQuant != -1) {
      e.SetQuantizer(m_lastQuant);
      e.EncodeBits();
      if (!e.Reconstruct(&p)) return false;
      tried = m_lastQuant;
      if (std::abs(p - target) <= 2) q = m_lastQuant;
      else if (p > target + 2) lo = m_lastQuant + 1;
      else hi = m_lastQuant - 1;
    }
    if (q == -1) {
      // Covers an empty range: if 31 was already too good, lo is 32, and clamping returns to 31,
      // which has just been coded.
      q = lo;
      while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        e.SetQuantizer(mid);
        e.EncodeBits();
        if (!e.Reconstruct(&p)) return false;
        tried = mid;
        if (p > target)
          lo = mid + 1, q = lo;
        else
          hi = mid - 1, q = mid;
      }
    }
    q = std::clamp(q, 1, 31);
    // m_bits holds the packet of the last trial, so coding again is needed only when another
    // quantiser was chosen.
    if (q != tried) {
      e.SetQuantizer(q);
      e.EncodeBits();
    }
    m_lastQuant = q;
    e.NextFrame();
  }
  packet = e.GetOutput();
  ++m_frame;
  return true;
}
