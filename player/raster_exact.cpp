// Anti-aliased painting by exact area coverage, one object at a time.
//
// Each fill of the object gets the signed area its edges enclose in every
// pixel (cells accumulated per row, then summed from the left), so a pixel's
// coverage is the exact fraction of it inside the fill. The fills of one
// style group are disjoint, so they are composed together over the
// destination: every fill blends over the same destination pixel and adds
// its share; line fills are layered over the fills below them one by one.
// The objects are painted in depth order as they arrive, so nothing below
// needs to be remembered; objects inside masks go through the sampled path
// of raster.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "player/raster.h"

namespace {

constexpr int kBandRows = 16;
constexpr int kMaxExactFills = 64;
constexpr size_t kMaxExactSegments = size_t(1) << 20;
// Widest span composed at once.
constexpr int kChunk = 64;

// Adds the signed area of the segment (x0, y0)-(x1, y1), running downward,
// to the cells of `rows` rows of `stride` floats. x lies in [0, stride - 2].
void AccumulateLine(float* acc, int stride, int rows, float x0, float y0, float x1, float y1, float sign,
                    std::vector<SExactRange>& touched) {
  if (!(y0 < y1)) return;
  if (y0 < 0) {
    x0 += (x1 - x0) * (0 - y0) / (y1 - y0);
    y0 = 0;
  }
  if (y1 > float(rows)) {
    x1 -= (x1 - x0) * (y1 - float(rows)) / (y1 - y0);
    y1 = float(rows);
  }
  if (!(y0 < y1)) return;
  const float dxdy = (x1 - x0) / (y1 - y0);
  float x = x0;
  const int yEnd = std::min(rows, int(std::ceil(y1)));
  for (int yi = int(y0); yi < yEnd; ++yi) {
    const float top = std::max(float(yi), y0);
    const float bottom = std::min(float(yi + 1), y1);
    const float dy = bottom - top;
    if (dy <= 0) continue;
    float xnext = x + dxdy * dy;
    const float d = dy * sign;
    float xa = x < xnext ? x : xnext;
    float xb = x < xnext ? xnext : x;
    const float limit = float(stride - 2);
    xa = std::clamp(xa, 0.0f, limit);
    xb = std::clamp(xb, 0.0f, limit);
    float* row = acc + size_t(yi) * size_t(stride);
    const int x0i = int(xa);
    const float x0floor = float(x0i);
    int x1i = int(xb);  // xb >= 0: rounds up below
    if (float(x1i) < xb) ++x1i;
    touched.push_back(SExactRange{int32_t(yi), int32_t(x0i), int32_t(std::max(x1i, x0i + 1))});
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (xa + xb) - x0floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      const float s = 1.0f / (xb - xa);
      const float x0f = xa - x0floor;
      const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
      const float x1f = xb - float(x1i) + 1.0f;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1.0f - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + float(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1.0f - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

// Folds summed signed area into coverage: the even-odd rule of toggled
// fills or the non-zero rule of wound ones; 0..256.
inline uint32_t Weight(float a, bool winding) {
  a = std::fabs(a);
  if (winding) {
    if (a >= 1.0f) return 256;
  } else if (a > 1.0f) {
    a -= 2.0f * std::floor(a * 0.5f);
    if (a > 1.0f) a = 2.0f - a;
  }
  return uint32_t(a * 256.0f + 0.5f);
}

inline bool StoresDirectly(const SFillRecord* f) {
  return f->type == kFillSolid && !f->transparent && f->blendMode <= 1 && f->colour.Alpha() >= 255;
}

}  // namespace

bool SRaster::PaintObjectExact(SRasterEdge* edges, SFillRecord* fills) {
  // The fills in depth order (lowest first); `inside` numbers them while the
  // object is painted.
  SFillRecord* order[kMaxExactFills];
  int k = 0;
  for (SFillRecord* f = fills; f; f = f->nextInObject) {
    if (f->type == kFillClip || f->clipParent || k == kMaxExactFills) return false;
    if (!f->compositeSpan) continue;  // nothing to paint with
    order[k++] = f;
  }
  std::stable_sort(order, order + k,
                   [](const SFillRecord* a, const SFillRecord* b) { return a->styleIndex < b->styleIndex; });
  bool winding[kMaxExactFills] = {};
  bool outline[kMaxExactFills] = {};
  for (int i = 0; i < k; ++i) order[i]->inside = int8_t(i + 1);

  // Segments in pixel units relative to the painted box; curves flattened to
  // a sixteenth of a pixel.
  int32_t qx0 = INT32_MAX, qx1 = INT32_MIN, qy0 = INT32_MAX, qy1 = INT32_MIN;
  exactSegments.clear();
  for (SRasterEdge* e = edges; e; e = e->next) {
    int a = e->fill0 ? e->fill0->inside - 1 : -1;
    int b = e->fill1 ? e->fill1->inside - 1 : -1;
    float sa = 0, sb = 0;
    if (e->rule == 0) {
      sa = -float(e->dir);
      sb = float(e->dir);
    } else {
      b = -1;
      sa = float(e->dir);
      if (a >= 0) {
        outline[a] = true;
        winding[a] = winding[a] || e->rule == 2;
      }
    }
    if (a < 0 && b < 0) continue;
    if (exactSegments.size() > kMaxExactSegments) {
      // A hostile number of edges: the sampled path has its own ceilings.
      for (int i = 0; i < k; ++i) order[i]->inside = 0;
      return false;
    }
    qx0 = std::min({qx0, int32_t(e->x0), int32_t(e->x2), int32_t(e->cx)});
    qx1 = std::max({qx1, int32_t(e->x0), int32_t(e->x2), int32_t(e->cx)});
    qy0 = std::min(qy0, int32_t(e->y0));
    qy1 = std::max(qy1, int32_t(e->y2));
    const auto add = [&](float x0, float y0, float x1, float y1) {
      exactSegments.push_back(SExactSegment{x0, y0, x1, y1, sa, sb, int16_t(a), int16_t(b)});
    };
    if (e->isLine) {
      add(e->x0, e->y0, e->x2, e->y2);
      continue;
    }
    const float ddx = float(e->x0) - 2.0f * float(e->cx) + float(e->x2);
    const float ddy = float(e->y0) - 2.0f * float(e->cy) + float(e->y2);
    const float dd = std::fabs(ddx) + std::fabs(ddy);
    const int n = std::clamp(int(std::ceil(std::sqrt(dd * 2.0f))), 1, 64);
    float px = e->x0, py = e->y0;
    for (int i = 1; i <= n; ++i) {
      const float t = float(i) / float(n), u = 1.0f - t;
      const float x = u * u * e->x0 + 2 * u * t * e->cx + t * t * e->x2;
      float y = u * u * e->y0 + 2 * u * t * e->cy + t * t * e->y2;
      if (y < py) y = py;  // the control point lies between the ends
      add(px, py, x, y);
      px = x;
      py = y;
    }
  }
  for (int i = 0; i < k; ++i) order[i]->inside = 0;
  if (exactSegments.empty() || k == 0) return true;
  exactPixelWeights.resize(size_t(k) * kChunk);

  // The painted box in pixels: the object's bounds within the clip. Edges
  // left of it still count: their cells land in the first column.
  const int bx0 = std::max(clip.xlo, int(std::floor(qx0 / 4.0)));
  const int bx1 = std::min(clip.xhi, int(std::ceil(qx1 / 4.0)));
  const int by0 = std::max(clip.ylo, int(std::floor(qy0 / 4.0)));
  const int by1 = std::min(clip.yhi, int(std::ceil(qy1 / 4.0)));
  if (bx0 >= bx1 || by0 >= by1) return true;
  const int w = bx1 - bx0;
  const int stride = w + 2;
  for (SExactSegment& s : exactSegments) {
    s.x0 = s.x0 * 0.25f - float(bx0);
    s.x1 = s.x1 * 0.25f - float(bx0);
    s.y0 = s.y0 * 0.25f - float(by0);
    s.y1 = s.y1 * 0.25f - float(by0);
  }

  // Groups: runs of toggled fills are disjoint and composed together; each
  // outline fill (strokes) is a group of its own over them.
  int groupStart[kMaxExactFills + 1];
  int groups = 0;
  for (int i = 0; i < k; ++i) {
    if (i == 0 || outline[i] || outline[i - 1]) groupStart[groups++] = i;
  }
  groupStart[groups] = k;

  // The cells stay zero between uses: each is cleared as it is read.
  const size_t plane = size_t(stride) * kBandRows;
  if (exactCover.size() < plane * size_t(k)) exactCover.resize(plane * size_t(k), 0.0f);
  for (int band = by0; band < by1; band += kBandRows) {
    const int rows = std::min(kBandRows, by1 - band);
    const float top = float(band - by0), bottom = top + float(rows);
    exactRanges.clear();
    for (const SExactSegment& s : exactSegments) {
      if (s.y1 <= top || s.y0 >= bottom) continue;
      // Pieces left of the box become vertical at its left side; pieces
      // right of it cover nothing inside.
      float x0 = s.x0, y0 = s.y0 - top, x1 = s.x1, y1 = s.y1 - top;
      const auto emit = [&](float ax, float ay, float bx, float by) {
        if (s.a >= 0) Accumulate(&exactCover[plane * size_t(s.a)], stride, rows, ax, ay, bx, by, s.signA);
        if (s.b >= 0) Accumulate(&exactCover[plane * size_t(s.b)], stride, rows, ax, ay, bx, by, s.signB);
      };
      const float right = float(w);
      if ((x0 < 0) != (x1 < 0)) {
        const float yc = y0 + (y1 - y0) * (0 - x0) / (x1 - x0);
        if (x0 < 0) {
          emit(0, y0, 0, yc);
          x0 = 0;
          y0 = yc;
        } else {
          emit(x0, y0, 0, yc);
          x0 = 0;
          y0 = yc;
          x1 = 0;
        }
      }
      if (x0 < 0 && x1 < 0) {
        emit(0, y0, 0, y1);
        continue;
      }
      if ((x0 > right) != (x1 > right)) {
        const float yc = y0 + (y1 - y0) * (right - x0) / (x1 - x0);
        if (x0 > right) {
          y0 = yc;
          x0 = right;
        } else {
          y1 = yc;
          x1 = right;
        }
      }
      if (x0 >= right && x1 >= right) continue;
      emit(x0, y0, x1, y1);
    }
    // The touched cells of each row, merged into runs in x order.
    // By row (counting), then by x within a row (a handful each: insertion).
    int first[kBandRows + 1] = {};
    for (const SExactRange& g : exactRanges) ++first[g.row + 1];
    for (int r = 0; r < kBandRows; ++r) first[r + 1] += first[r];
    exactSorted.resize(exactRanges.size());
    {
      int fill[kBandRows];
      std::copy(first, first + kBandRows, fill);
      for (const SExactRange& g : exactRanges) exactSorted[size_t(fill[g.row]++)] = g;
    }
    for (int r = 0; r < rows; ++r) {
      SExactRange* a = exactSorted.data() + first[r];
      const int count = first[r + 1] - first[r];
      for (int i = 1; i < count; ++i) {
        const SExactRange v = a[i];
        int j = i;
        for (; j > 0 && a[j - 1].x0 > v.x0; --j) a[j] = a[j - 1];
        a[j] = v;
      }
    }
    for (int r = 0; r < rows; ++r) {
      exactRuns.clear();
      for (int next = first[r]; next < first[r + 1]; ++next) {
        const SExactRange& g = exactSorted[size_t(next)];
        if (!exactRuns.empty() && g.x0 <= exactRuns.back().x1 + 1) {
          exactRuns.back().x1 = std::max(exactRuns.back().x1, g.x1);
        } else {
          exactRuns.push_back(g);
        }
      }
      if (exactRuns.empty()) continue;
      SelectRow(band + r);
      for (int g = 0; g < groups; ++g) {
        const int first = groupStart[g], n = groupStart[g + 1] - first;
        SweepRow(order + first, n, &exactCover[plane * size_t(first) + size_t(r) * size_t(stride)], plane,
                 winding + first, w, bx0);
      }
    }
  }
  return true;
}

void SRaster::Accumulate(float* acc, int stride, int rows, float x0, float y0, float x1, float y1, float sign) {
  AccumulateLine(acc, stride, rows, x0, y0, x1, y1, sign, exactRanges);
}

// Walks one row of a group's cells: between runs of touched cells every
// fill's coverage stays the same, so those spans are composed whole; the
// touched cells pixel by pixel (and cleared).
void SRaster::SweepRow(SFillRecord* const* group, int n, float* cells, size_t plane, const bool* winding, int w,
                       int bx0) {
  float sums[kMaxExactFills];
  uint16_t current[kMaxExactFills];
  for (int i = 0; i < n; ++i) {
    sums[i] = 0;
    current[i] = 0;
  }
  uint16_t* perPixel = exactPixelWeights.data();
  int pos = 0;
  for (const SExactRange& run : exactRuns) {
    if (run.x0 > pos) ComposeSpan(group, n, bx0 + pos, bx0 + std::min(run.x0, w), current, 0);
    for (int x = run.x0; x <= run.x1; x += kChunk) {
      const int end = std::min(run.x1 + 1, x + kChunk);
      for (int i = 0; i < n; ++i) {
        float* c = cells + plane * size_t(i);
        uint16_t* out = perPixel + size_t(i) * kChunk;
        for (int j = x; j < end; ++j) {
          if (c[j] != 0.0f) {
            sums[i] += c[j];
            c[j] = 0.0f;
            current[i] = uint16_t(Weight(sums[i], winding[i]));
          }
          out[j - x] = current[i];
        }
      }
      const int drawEnd = std::min(end, w);
      if (x < drawEnd) ComposeSpan(group, n, bx0 + x, bx0 + drawEnd, perPixel, kChunk);
    }
    pos = run.x1 + 1;
  }
  if (pos < w) ComposeSpan(group, n, bx0 + pos, bx0 + w, current, 0);
}

// Composes [x0, x1) of the current row. Fill i covers coverage[i * step + j]
// of pixel j (step 0: the same for the whole span). The fills' regions do
// not overlap: the topmost takes its coverage first, each lower one what is
// left of the pixel, and every fill blends over the same destination pixel.
void SRaster::ComposeSpan(SFillRecord* const* group, int n, int x0, int x1, const uint16_t* coverage, int step) {
  if (x0 >= x1) return;
  uint32_t* row = rowPointer;
  if (n == 1 && group[0]->type == kFillSolid && group[0]->blendMode <= 1) {
    SolidSpan(group[0], row, x0, x1, coverage, step);
    return;
  }
  if (step == 0) {
    uint16_t share[kMaxExactFills];
    uint32_t left = 256;
    int only = -1, count = 0;
    for (int i = n - 1; i >= 0; --i) {
      share[i] = uint16_t(std::min<uint32_t>(coverage[i], left));
      left -= share[i];
      if (share[i]) {
        only = i;
        ++count;
      }
    }
    if (count == 0) return;
    if (count == 1 && share[only] == 256) {
      SFillRecord* f = group[only];
      if (StoresDirectly(f)) {
        const uint32_t v = f->colour.ToBGRA();
        for (int x = x0; x < x1; ++x) row[x] = v;
        return;
      }
      if (f->directSpan && !FillIsTransparentOrBlends(f)) {
        f->directSpan(f, x0, x1);
        return;
      }
      // Covered fully: the fill over the pixels, no weighing.
      for (int x = x0; x < x1; x += kChunk) {
        const int len = std::min(kChunk, x1 - x);
        SRasterPixel buf[kChunk];
        ReadSpan(x, len, buf);
        f->compositeSpan(f, x, x + len, buf);
        WriteSpan(x, len, buf);
      }
      return;
    }
    for (int x = x0; x < x1; x += kChunk) {
      const int len = std::min(kChunk, x1 - x);
      SRasterPixel dst[kChunk], src[kChunk];
      uint32_t lo[kChunk], hi[kChunk];
      for (int j = 0; j < len; ++j) {
        dst[j] = SRasterPixel::FromBGRA(row[x + j]);
        lo[j] = dst[j].lo * left;
        hi[j] = dst[j].hi * left;
      }
      for (int i = 0; i < n; ++i) {
        if (!share[i]) continue;
        std::memcpy(src, dst, sizeof(SRasterPixel) * size_t(len));
        group[i]->compositeSpan(group[i], x, x + len, src);
        for (int j = 0; j < len; ++j) {
          lo[j] += src[j].lo * share[i];
          hi[j] += src[j].hi * share[i];
        }
      }
      for (int j = 0; j < len; ++j) row[x + j] = SRasterPixel{(lo[j] >> 8) & kLaneMask, (hi[j] >> 8) & kLaneMask}.ToBGRA();
    }
    return;
  }
  // Pixel by pixel (the span is at most one chunk long).
  const int len = x1 - x0;
  uint16_t share[kMaxExactFills][kChunk];
  uint32_t left[kChunk];
  for (int j = 0; j < len; ++j) left[j] = 256;
  for (int i = n - 1; i >= 0; --i) {
    const uint16_t* c = coverage + size_t(i) * size_t(step);
    for (int j = 0; j < len; ++j) {
      const uint32_t v = std::min<uint32_t>(c[j], left[j]);
      share[i][j] = uint16_t(v);
      left[j] -= v;
    }
  }
  SRasterPixel dst[kChunk], src[kChunk];
  uint32_t lo[kChunk], hi[kChunk];
  for (int j = 0; j < len; ++j) {
    dst[j] = SRasterPixel::FromBGRA(row[x0 + j]);
    lo[j] = dst[j].lo * left[j];
    hi[j] = dst[j].hi * left[j];
  }
  for (int i = 0; i < n; ++i) {
    int a = 0, b = len;
    while (a < b && share[i][a] == 0) ++a;
    while (b > a && share[i][b - 1] == 0) --b;
    if (a >= b) continue;
    std::memcpy(src + a, dst + a, sizeof(SRasterPixel) * size_t(b - a));
    group[i]->compositeSpan(group[i], x0 + a, x0 + b, src + a);
    for (int j = a; j < b; ++j) {
      lo[j] += src[j].lo * share[i][j];
      hi[j] += src[j].hi * share[i][j];
    }
  }
  for (int j = 0; j < len; ++j) {
    if (left[j] == 256) continue;
    row[x0 + j] = SRasterPixel{(lo[j] >> 8) & kLaneMask, (hi[j] >> 8) & kLaneMask}.ToBGRA();
  }
}

// One solid fill of normal blending, on packed words: the same arithmetic as
// the general path (blend over the pixel, then weigh by coverage), two
// channels per multiply.
void SRaster::SolidSpan(SFillRecord* f, uint32_t* row, int x0, int x1, const uint16_t* coverage, int step) {
  const uint32_t packed = f->colour.ToBGRA();
  const uint32_t sbr = packed & kLaneMask, sga = (packed >> 8) & kLaneMask;
  const uint32_t k = 256 - f->colour.Alpha();
  const auto blend = [&](uint32_t d, uint32_t c) {
    const uint32_t dbr = d & kLaneMask, dga = (d >> 8) & kLaneMask;
    const uint32_t bbr = (((dbr * k) >> 8) & kLaneMask) + sbr;
    const uint32_t bga = (((dga * k) >> 8) & kLaneMask) + sga;
    if (c == 256) return bbr | (bga << 8);
    const uint32_t rest = 256 - c;
    const uint32_t obr = ((bbr * c + dbr * rest) >> 8) & kLaneMask;
    const uint32_t oga = ((bga * c + dga * rest) >> 8) & kLaneMask;
    return obr | (oga << 8);
  };
  if (step == 0) {
    const uint32_t c = coverage[0];
    if (c == 0) return;
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; the products stay below 65536
    // (a channel times at most 256), so the result is the scalar one.
    if (c == 256 && k == 1) {
      const __m128i v = _mm_set1_epi32(int32_t(packed));
      for (; x + 4 <= x1; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
    } else {
      const __m128i zero = _mm_setzero_si128();
      const __m128i vs = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(packed)), zero);
      const __m128i vk = _mm_set1_epi16(int16_t(k));
      const __m128i vc = _mm_set1_epi16(int16_t(c));
      const __m128i vr = _mm_set1_epi16(int16_t(256 - c));
      for (; x + 4 <= x1; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
        __m128i bl = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dl, vk), 8), vs);
        __m128i bh = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dh, vk), 8), vs);
        if (c != 256) {
          bl = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bl, vc), _mm_mullo_epi16(dl, vr)), 8);
          bh = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bh, vc), _mm_mullo_epi16(dh, vr)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(bl, bh));
      }
    }
#endif
    if (c == 256 && k == 1) {
      for (; x < x1; ++x) row[x] = packed;
      return;
    }
    for (; x < x1; ++x) row[x] = blend(row[x], c);
    return;
  }
  for (int x = x0; x < x1; ++x) {
    const uint32_t c = coverage[x - x0];
    if (c != 0) row[x] = blend(row[x], c);
  }
}
