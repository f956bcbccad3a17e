// Anti-aliased painting by exact area coverage.
//
// Each fill of an object gets the signed area its edges enclose in every
// pixel (cells accumulated per row, then summed from the left), so a pixel's
// coverage is the exact fraction of it inside the fill. The fills of one
// style group are disjoint, so they are composed together over the
// destination: every fill blends over the same destination pixel and adds
// its share; line fills are layered over the fills below them one by one.
//
// The objects of a batch are kept as straight segments cut into bands of
// rows and painted band by band, so that a band of the destination stays in
// the cache while every object paints into it. Within a row the spans are
// walked from the top object down: what an opaque span hides is never
// painted, and the rest is composed bottom up, in depth order. Objects
// inside masks go through the sampled path of raster.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "player/raster.h"

namespace {

constexpr int kBandRows = 16;
static_assert(kBandRows == 16, "band numbers are taken by shifting rows right by 4");
constexpr int kMaxExactFills = 64;
// Segments one object may have before it goes to the sampled path (a
// hostile number of edges), and the batch size that paints what is held.
constexpr size_t kMaxObjectSegments = size_t(1) << 20;
constexpr size_t kFlushSegments = size_t(1) << 19;
// Widest span composed at once.
constexpr int kChunk = 64;

enum : uint8_t { kFlagWinding = 1, kFlagOutline = 2, kFlagOccludes = 4 };

// Adds the signed area of the segment (x0, y0)-(x1, y1), running downward,
// to the cells of `rows` rows of `stride` floats, times `signA` in plane
// `a` and `signB` in plane `b` (none when null), leaving out the rows of
// `skipRows`. x lies in [0, stride - 2].
// The touched cells go to `touched`, merged with the last entry when they
// continue it.
void AccumulateLine(float* a, float signA, float* b, float signB, int stride, int rows, uint32_t skipRows,
                    float x0, float y0, float x1, float y1, std::vector<SExactRange>& touched) {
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
  const int yEnd = std::min(rows, int(std::ceil(y1)));
  if (skipRows) {
    const uint32_t spanned = ((1u << yEnd) - 1) & ~((1u << int(y0)) - 1);
    if ((skipRows & spanned) == spanned) return;
  }
  const float dxdy = (x1 - x0) / (y1 - y0);
  float x = x0;
  const float limit = float(stride - 2);
  for (int yi = int(y0); yi < yEnd; ++yi) {
    const float top = std::max(float(yi), y0);
    const float bottom = std::min(float(yi + 1), y1);
    const float dy = bottom - top;
    if (dy <= 0) continue;
    float xnext = x + dxdy * dy;
    if (skipRows >> yi & 1) {
      x = xnext;
      continue;
    }
    float xa = x < xnext ? x : xnext;
    float xb = x < xnext ? xnext : x;
    xa = std::clamp(xa, 0.0f, limit);
    xb = std::clamp(xb, 0.0f, limit);
    const size_t offset = size_t(yi) * size_t(stride);
    const int x0i = int(xa);
    const float x0floor = float(x0i);
    int x1i = int(xb);  // xb >= 0: rounds up below
    if (float(x1i) < xb) ++x1i;
    const int32_t last = std::max(x1i, x0i + 1);
    if (!touched.empty() && touched.back().row == yi && x0i <= touched.back().x1 + 1 &&
        last + 1 >= touched.back().x0) {
      SExactRange& t = touched.back();
      t.x0 = std::min(t.x0, int32_t(x0i));
      t.x1 = std::max(t.x1, last);
    } else {
      touched.push_back(SExactRange{int32_t(yi), int32_t(x0i), last});
    }
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (xa + xb) - x0floor;
      const auto apply = [&](float* row, float d) {
        row[x0i] += d - d * xmf;
        row[x0i + 1] += d * xmf;
      };
      apply(a + offset, dy * signA);
      if (b) apply(b + offset, dy * signB);
    } else {
      const float s = 1.0f / (xb - xa);
      const float x0f = xa - x0floor;
      const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
      const float x1f = xb - float(x1i) + 1.0f;
      const float am = 0.5f * s * x1f * x1f;
      const float a1 = s * (1.5f - x0f);
      const float a2 = a1 + float(x1i - x0i - 3) * s;
      const auto apply = [&](float* row, float d) {
        row[x0i] += d * a0;
        if (x1i == x0i + 2) {
          row[x0i + 1] += d * (1.0f - a0 - am);
        } else {
          row[x0i + 1] += d * (a1 - a0);
          for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
          row[x1i - 1] += d * (1.0f - a2 - am);
        }
        row[x1i] += d * am;
      };
      apply(a + offset, dy * signA);
      if (b) apply(b + offset, dy * signB);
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

// A stable counting sort of a band's entries by their row; start[r] is
// where row r begins in `out`.
template <class T>
void SortByRow(const std::vector<T>& in, std::vector<T>& out, uint32_t (&start)[kBandRows + 1]) {
  std::fill(start, start + kBandRows + 1, 0u);
  for (const T& v : in) ++start[v.row + 1];
  for (int r = 0; r < kBandRows; ++r) start[r + 1] += start[r];
  out.resize(in.size());
  uint32_t next[kBandRows];
  std::copy(start, start + kBandRows, next);
  for (const T& v : in) out[next[v.row]++] = v;
}

inline bool Occludes(const SFillRecord* f) {
  return f->type != kFillClip && !FillIsTransparentOrBlends(f) &&
         (f->type != kFillSolid || f->colour.Alpha() >= 255);
}

}  // namespace

bool SRaster::AddObjectExact(SRasterEdge* edges, SFillRecord* fills) {
  // The fills in depth order (lowest first); `inside` numbers them while the
  // object is taken in.
  SFillRecord* order[kMaxExactFills];
  int k = 0;
  for (SFillRecord* f = fills; f; f = f->nextInObject) {
    if (f->type == kFillClip || f->clipParent || k == kMaxExactFills) return false;
    if (!f->compositeSpan) continue;  // nothing to paint with
    order[k++] = f;
  }
  if (k == 0) return true;
  std::stable_sort(order, order + k,
                   [](const SFillRecord* a, const SFillRecord* b) { return a->styleIndex < b->styleIndex; });
  uint8_t flags[kMaxExactFills] = {};
  for (int i = 0; i < k; ++i) {
    order[i]->inside = int8_t(i + 1);
    if (Occludes(order[i])) flags[i] = kFlagOccludes;
  }

  // The painted box in pixels: the object's bounds within the clip. Edges
  // left of it still count: their cells land in the first column.
  int32_t qx0 = INT32_MAX, qx1 = INT32_MIN, qy0 = INT32_MAX, qy1 = INT32_MIN;
  for (SRasterEdge* e = edges; e; e = e->next) {
    if (!(e->fill0 && e->fill0->inside) && !(e->rule == 0 && e->fill1 && e->fill1->inside)) continue;
    qx0 = std::min({qx0, int32_t(e->x0), int32_t(e->x2), int32_t(e->cx)});
    qx1 = std::max({qx1, int32_t(e->x0), int32_t(e->x2), int32_t(e->cx)});
    qy0 = std::min(qy0, int32_t(e->y0));
    qy1 = std::max(qy1, int32_t(e->y2));
  }
  const auto done = [&](bool taken) {
    for (int i = 0; i < k; ++i) order[i]->inside = 0;
    return taken;
  };
  if (qx0 > qx1) return done(true);
  const int bx0 = std::max(clip.xlo, int(std::floor(qx0 / 4.0)));
  const int bx1 = std::min(clip.xhi, int(std::ceil(qx1 / 4.0)));
  const int by0 = std::max(clip.ylo, int(std::floor(qy0 / 4.0)));
  const int by1 = std::min(clip.yhi, int(std::ceil(qy1 / 4.0)));
  if (bx0 >= bx1 || by0 >= by1) return done(true);
  if (exactSegments.size() > kFlushSegments) FlushExact();

  // Segments in pixels, cut to the box sideways (pieces left of it become
  // vertical at its left side, pieces right of it cover nothing inside) and
  // entered in every band they cross; curves flattened to a sixteenth of a
  // pixel.
  const uint32_t object = uint32_t(exactObjects.size());
  const size_t first = exactSegments.size();
  const float right = float(bx1 - bx0);
  const int lastBand = (clip.yhi - clip.ylo - 1) / kBandRows;
  int a = -1, b = -1;
  int8_t sa = 0, sb = 0;
  const auto enter = [&](float x0, float y0, float x1, float y1) {
    if (!(y0 < y1)) return;
    const float ry0 = y0 - float(clip.ylo), ry1 = y1 - float(clip.ylo);
    // Bands from floor(ry0) to ceil(ry1) - 1, by integers (both lie within
    // +-2^14: edges are 16-bit quarter pixels).
    int f0 = int(ry0), c1 = int(ry1);
    if (float(f0) > ry0) --f0;
    if (float(c1) < ry1) ++c1;
    const int b0 = std::max(0, f0 >> 4);
    const int b1 = std::min(lastBand, (c1 - 1) >> 4);
    for (int band = b0; band <= b1; ++band) {
      const float top = float(band * kBandRows);
      exactSegments.push_back(SExactSegment{x0, ry0 - top, x1, ry1 - top, object, uint16_t(band), int8_t(a),
                                            int8_t(b), sa, sb});
    }
  };
  const auto add = [&](float qa, float qb, float qc, float qd) {
    float x0 = qa * 0.25f - float(bx0), y0 = qb * 0.25f, x1 = qc * 0.25f - float(bx0), y1 = qd * 0.25f;
    if ((x0 < 0) != (x1 < 0)) {
      const float yc = y0 + (y1 - y0) * (0 - x0) / (x1 - x0);
      if (x0 < 0) {
        enter(0, y0, 0, yc);
        x0 = 0;
        y0 = yc;
      } else {
        enter(x0, y0, 0, yc);
        x0 = 0;
        y0 = yc;
        x1 = 0;
      }
    }
    if (x0 < 0 && x1 < 0) {
      enter(0, y0, 0, y1);
      return;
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
    if (x0 >= right && x1 >= right) return;
    enter(x0, y0, x1, y1);
  };
  for (SRasterEdge* e = edges; e; e = e->next) {
    a = e->fill0 ? e->fill0->inside - 1 : -1;
    b = e->fill1 ? e->fill1->inside - 1 : -1;
    if (e->rule == 0) {
      sa = int8_t(-e->dir);
      sb = int8_t(e->dir);
    } else {
      b = -1;
      sa = int8_t(e->dir);
      sb = 0;
      if (a >= 0) flags[a] |= uint8_t(kFlagOutline | (e->rule == 2 ? kFlagWinding : 0));
    }
    if (a < 0 && b < 0) continue;
    if (exactSegments.size() - first > kMaxObjectSegments) {
      // A hostile number of edges: the sampled path has its own ceilings.
      exactSegments.resize(first);
      return done(false);
    }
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
  done(true);
  if (exactSegments.size() == first) return true;

  // Groups: runs of toggled fills are disjoint and composed together; each
  // outline fill (strokes) is a group of its own over them.
  SExactObject o;
  o.bx0 = bx0;
  o.w = bx1 - bx0;
  o.fills = uint32_t(exactFills.size());
  o.fillCount = uint16_t(k);
  o.groups = uint32_t(exactGroups.size());
  o.groupCount = 0;
  for (int i = 0; i < k; ++i) {
    if (i == 0 || (flags[i] & kFlagOutline) || (flags[i - 1] & kFlagOutline)) {
      exactGroups.push_back(uint8_t(i));
      ++o.groupCount;
    }
    exactFills.push_back(order[i]);
    exactFillFlags.push_back(flags[i]);
  }
  exactObjects.push_back(o);
  return true;
}

void SRaster::ClearExact() {
  exactObjects.clear();
  exactFills.clear();
  exactFillFlags.clear();
  exactGroups.clear();
  exactSegments.clear();
}

void SRaster::FlushExact() {
  if (exactObjects.empty() || !bits || clip.IsEmpty()) {
    ClearExact();
    return;
  }
  // The segments by band; within a band they stay in object order.
  const int bands = (clip.yhi - clip.ylo + kBandRows - 1) / kBandRows;
  std::vector<uint32_t> bandStart(size_t(bands) + 1, 0);
  for (const SExactSegment& s : exactSegments) ++bandStart[s.band + 1u];
  for (int i = 0; i < bands; ++i) bandStart[size_t(i) + 1] += bandStart[size_t(i)];
  exactBandOrder.resize(exactSegments.size());
  {
    std::vector<uint32_t> next(bandStart.begin(), bandStart.end() - 1);
    for (uint32_t i = 0; i < uint32_t(exactSegments.size()); ++i)
      exactBandOrder[next[exactSegments[i].band]++] = i;
  }

  for (int band = 0; band < bands; ++band) {
    const int top = clip.ylo + band * kBandRows;
    const int rows = std::min(kBandRows, clip.yhi - top);
    exactOps.clear();
    exactLayers.clear();
    exactCoverageUsed = 0;
    for (std::vector<SExactSpan>& h : exactHidden) h.clear();
    exactBandObjects.clear();
    for (uint32_t i = bandStart[size_t(band)], end = bandStart[size_t(band) + 1]; i < end;) {
      const uint32_t object = exactSegments[exactBandOrder[i]].object;
      const uint32_t begin = i;
      while (i < end && exactSegments[exactBandOrder[i]].object == object) ++i;
      exactBandObjects.push_back(SExactBandObject{object, begin, i});
    }
    // From the top object down, so that what opaque spans hide is known
    // before the objects below are swept.
    for (size_t k = exactBandObjects.size(); k-- > 0;) {
      const SExactBandObject& bo = exactBandObjects[k];
      const SExactObject& o = exactObjects[bo.object];
      // Rows of the object's box that are hidden whole take no cells.
      uint32_t hiddenRows = 0;
      for (int r = 0; r < rows; ++r) {
        const std::vector<SExactSpan>& h = exactHidden[r];
        auto it = std::lower_bound(h.begin(), h.end(), o.bx0,
                                   [](const SExactSpan& s, int32_t x) { return s.x1 <= x; });
        if (it != h.end() && it->x0 <= o.bx0 && it->x1 >= o.bx0 + o.w) hiddenRows |= 1u << r;
      }
      if (hiddenRows == (1u << rows) - 1) continue;
      const int stride = o.w + 2;
      const size_t plane = size_t(stride) * kBandRows;
      // The cells stay zero between uses: each is cleared as it is read.
      if (exactCover.size() < plane * o.fillCount) exactCover.resize(plane * o.fillCount, 0.0f);
      exactRanges.clear();
      for (uint32_t i = bo.begin; i < bo.end; ++i) {
        const SExactSegment& s = exactSegments[exactBandOrder[i]];
        float* pa = s.a >= 0 ? &exactCover[plane * size_t(s.a)] : nullptr;
        float* pb = s.b >= 0 ? &exactCover[plane * size_t(s.b)] : nullptr;
        if (pa) {
          AccumulateLine(pa, s.signA, pb, s.signB, stride, rows, hiddenRows, s.x0, s.y0, s.x1, s.y1, exactRanges);
        } else if (pb) {
          AccumulateLine(pb, s.signB, nullptr, 0, stride, rows, hiddenRows, s.x0, s.y0, s.x1, s.y1, exactRanges);
        }
      }
      SweepObjectBand(o, rows, plane);
    }
    if (exactOps.empty()) continue;
    // By row; each row's operations stay top first.
    uint32_t rowStart[kBandRows + 1];
    SortByRow(exactOps, exactRowOps, rowStart);
    for (int r = 0; r < rows; ++r) {
      if (rowStart[r] == rowStart[r + 1]) continue;
      SelectRow(top + r);
      for (uint32_t i = rowStart[r + 1]; i-- > rowStart[r];) {
        const SExactOp& v = exactRowOps[i];
        const SExactLayer& l = exactLayers[v.layer];
        ComposeSpan(&exactFills[l.fills], l.count, v.x0, v.x1, exactCoverage.data() + v.coverage, v.step);
      }
    }
  }
  ClearExact();
}

uint16_t* SRaster::CoverageSpace(size_t n, uint32_t& at) {
  if (exactCoverageUsed + n > exactCoverage.size())
    exactCoverage.resize(std::max(exactCoverage.size() * 2, exactCoverageUsed + n + 4096));
  at = uint32_t(exactCoverageUsed);
  exactCoverageUsed += n;
  return exactCoverage.data() + at;
}

// Keeps the columns of `op` that no opaque span above hides; an opaque op
// hides its columns from everything below.
void SRaster::EmitVisible(const SExactOp& op) {
  std::vector<SExactSpan>& hidden = exactHidden[op.row];
  auto it = std::lower_bound(hidden.begin(), hidden.end(), op.x0,
                             [](const SExactSpan& s, int32_t x) { return s.x1 <= x; });
  int32_t at = op.x0;
  const auto keep = [&](int32_t x0, int32_t x1) {
    SExactOp v = op;
    v.x0 = x0;
    v.x1 = x1;
    if (v.step) v.coverage += uint32_t(x0 - op.x0);
    exactOps.push_back(v);
  };
  for (auto jt = it; jt != hidden.end() && jt->x0 < op.x1; ++jt) {
    if (jt->x0 > at) keep(at, jt->x0);
    at = std::max(at, jt->x1);
  }
  if (at < op.x1) keep(at, op.x1);
  if (!op.opaque) return;
  int32_t x0 = op.x0, x1 = op.x1;
  auto jt = std::lower_bound(hidden.begin(), hidden.end(), x0,
                             [](const SExactSpan& s, int32_t x) { return s.x1 < x; });
  auto kt = jt;
  while (kt != hidden.end() && kt->x0 <= x1) {
    x0 = std::min(x0, kt->x0);
    x1 = std::max(x1, kt->x1);
    ++kt;
  }
  if (jt == kt) {
    hidden.insert(jt, SExactSpan{x0, x1});
  } else {
    *jt = SExactSpan{x0, x1};
    hidden.erase(jt + 1, kt);
  }
}

// The touched cells of each row merged into runs in x order, and every
// group of the object swept along them, the top one first.
void SRaster::SweepObjectBand(const SExactObject& o, int rows, size_t plane) {
  const uint32_t layer = uint32_t(exactLayers.size());
  for (int g = 0; g < o.groupCount; ++g) {
    const int from = exactGroups[o.groups + uint32_t(g)];
    const int to = g + 1 < o.groupCount ? exactGroups[o.groups + uint32_t(g) + 1] : o.fillCount;
    exactLayers.push_back(SExactLayer{o.fills + uint32_t(from), uint16_t(to - from)});
  }
  // By row, then by x within a row (a handful each: insertion).
  uint32_t first[kBandRows + 1];
  SortByRow(exactRanges, exactSorted, first);
  const int stride = o.w + 2;
  for (int r = 0; r < rows; ++r) {
    SExactRange* a = exactSorted.data() + first[r];
    const int count = int(first[r + 1] - first[r]);
    if (count == 0) continue;
    for (int i = 1; i < count; ++i) {
      const SExactRange v = a[i];
      int j = i;
      for (; j > 0 && a[j - 1].x0 > v.x0; --j) a[j] = a[j - 1];
      a[j] = v;
    }
    exactRuns.clear();
    for (int i = 0; i < count; ++i) {
      if (!exactRuns.empty() && a[i].x0 <= exactRuns.back().x1 + 1) {
        exactRuns.back().x1 = std::max(exactRuns.back().x1, a[i].x1);
      } else {
        exactRuns.push_back(a[i]);
      }
    }
    for (int g = o.groupCount; g-- > 0;) {
      const SExactLayer& l = exactLayers[layer + uint32_t(g)];
      const uint32_t from = l.fills - o.fills;
      SweepRow(layer + uint32_t(g), &exactFillFlags[l.fills], l.count,
               &exactCover[plane * from + size_t(r) * size_t(stride)], plane, o.w, o.bx0, r);
    }
  }
}

// Walks one row of a group's cells: between runs of touched cells every
// fill's coverage stays the same, so those spans become one operation; the
// touched cells get a coverage per pixel (and are cleared). Cells under
// hidden columns are only summed.
void SRaster::SweepRow(uint32_t layer, const uint8_t* flags, int n, float* cells, size_t plane, int w, int bx0,
                       int row) {
  float sums[kMaxExactFills];
  uint16_t current[kMaxExactFills];
  bool allOcclude = true;
  for (int i = 0; i < n; ++i) {
    sums[i] = 0;
    current[i] = 0;
    allOcclude = allOcclude && (flags[i] & kFlagOccludes);
  }
  const std::vector<SExactSpan>& hidden = exactHidden[row];
  // Whether the columns [x0, x1) of the box are hidden whole.
  const auto isHidden = [&](int x0, int x1) {
    auto it = std::lower_bound(hidden.begin(), hidden.end(), bx0 + x0,
                               [](const SExactSpan& s, int32_t x) { return s.x1 <= x; });
    return it != hidden.end() && it->x0 <= bx0 + x0 && it->x1 >= bx0 + x1;
  };
  const auto constant = [&](int x0, int x1) {
    if (x0 >= x1) return;
    // Hides what is below when the fills cover the pixels whole, opaquely.
    uint32_t left = 256;
    bool opaque = allOcclude, any = false;
    for (int i = n - 1; i >= 0; --i) {
      const uint32_t share = std::min<uint32_t>(current[i], left);
      left -= share;
      any = any || share;
    }
    if (!any || isHidden(x0, x1)) return;
    uint32_t at = 0;
    std::copy(current, current + n, CoverageSpace(size_t(n), at));
    EmitVisible(SExactOp{bx0 + x0, bx0 + x1, layer, at, 0, uint8_t(row), uint8_t(opaque && left == 0 ? 1 : 0)});
  };
  int pos = 0;
  for (const SExactRange& run : exactRuns) {
    if (run.x0 > pos) constant(pos, std::min(run.x0, w));
    for (int x = run.x0; x <= run.x1; x += kChunk) {
      const int end = std::min(run.x1 + 1, x + kChunk);
      const int drawEnd = std::min(end, w);
      if (x >= drawEnd || isHidden(x, drawEnd)) {
        for (int i = 0; i < n; ++i) {
          float* c = cells + plane * size_t(i);
          float sum = sums[i];
          for (int j = x; j < end; ++j) {
            sum += c[j];
            c[j] = 0.0f;
          }
          if (sum != sums[i]) {
            sums[i] = sum;
            current[i] = uint16_t(Weight(sum, flags[i] & kFlagWinding));
          }
        }
        continue;
      }
      const int len = end - x;
      uint32_t at = 0;
      uint16_t* perPixel = CoverageSpace(size_t(n) * size_t(len), at);
      for (int i = 0; i < n; ++i) {
        float* c = cells + plane * size_t(i);
        uint16_t* out = perPixel + size_t(i) * size_t(len);
        const bool winding = flags[i] & kFlagWinding;
        for (int j = x; j < end; ++j) {
          if (c[j] != 0.0f) {
            sums[i] += c[j];
            c[j] = 0.0f;
            current[i] = uint16_t(Weight(sums[i], winding));
          }
          out[j - x] = current[i];
        }
      }
      EmitVisible(SExactOp{bx0 + x, bx0 + drawEnd, layer, at, uint16_t(len), uint8_t(row), 0});
    }
    pos = run.x1 + 1;
  }
  if (pos < w) constant(pos, w);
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
