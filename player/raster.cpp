/*
 * Turns the edges and fills of objects into pixels of an offscreen bitmap. After Attach,
 * ResetBuckets must run before AddObjectEdges, which tries the exact path and otherwise files
 * edges under their first line; Paint then walks the lines. Edges switch fills in and out of
 * activeFills, kept topmost first, and each change that can be seen paints the span since lastX.
 * Without antialiasing, spans go straight to the bitmap; with it, each pixel has four sub-lines of
 * four columns, recorded as coverage runs that ResolveRow averages.
 */
#include "player/raster.h"

#include <algorithm>

#include "player/offscreen.h"

namespace {
// Pool ceilings: enough for any sane frame, small enough that a hostile one
// runs dry instead of exhausting memory.
constexpr size_t kMaxActiveEdgeBlocks = 1 << 16;  // x 64
constexpr size_t kMaxRunBlocks = 1 << 15;         // x 128
constexpr size_t kMaxRampBlocks = 1 << 12;        // x 16
constexpr size_t kMaxTableBlocks = 1 << 12;       // x 8

// Each half of an SRasterPixel holds two channels, 16 bits apart. For example lo = 0x00220011 and
// hi = 0x00FF0033 pack to 0xFF332211.
inline uint32_t PackPixel(SRasterPixel p) {
  return (p.lo & 0xFF) | ((p.lo >> 8) & 0xFF00) | ((p.hi & 0xFF) << 16) | ((p.hi >> 16) << 24);
}

// A clip fill is never drawn itself. Other fills need every clip up their parent chain to be
// switched on at the current x, so nested clips intersect.
inline bool IsVisible(const SFillRecord* f) {
  if (f->type == kFillClip) return false;
  for (const SFillRecord* c = f->clipParent; c && c != kClipChainEnd; c = c->clipParent) {
    if (!c->inside) return false;
  }
  return true;
}

inline bool IsOpaqueNormal(const SFillRecord* f) {
  return !f->transparent && f->blendMode <= 1 && f->type != kFillClip;
}
}  // namespace

SRaster::SRaster()
    : activeEdgePool(sizeof(SActiveEdge), 64, 0x33333333, true, kMaxActiveEdgeBlocks, false),
      runPool(sizeof(SCoverageRun), 128, 0x77777777, true, kMaxRunBlocks, false),
      rampPool(257 * sizeof(uint32_t), 16, 0x88888888, true, kMaxRampBlocks, false),
      tablePool(1025, 8, 0x99999999, true, kMaxTableBlocks, false) {
  PrepareLinearRgbTables();
  RectSetEmpty(clip);
}

SRaster::~SRaster() {
  FreeRuns();
  FreeActiveEdges();
}

void SRaster::Attach(SOffscreen* target, const SFixedRect& dirtyRect, int aa) {
  offscreen = target;
  antialias = aa;
  bits = target ? target->bits : nullptr;
  stride = target ? target->stride : 0;
  width = target ? target->width : 0;
  height = target ? target->height : 0;
  SFixedRect bounds{0, width, 0, height};
  clip = RectIntersect(bounds, dirtyRect);
  if (clip.IsEmpty() || !bits) {
    xlo = xhi = ylo = yhi = 0;
  } else {
    // The edge limits are in sub-samples while clip stays in pixels: with antialiasing, clip rows
    // 10 to 20 give ylo = 40 and yhi = 80. bucketCount is then 41, one more than the lines Paint
    // walks.
    const int s = aa ? 4 : 1;
    xlo = clip.xlo * s;
    xhi = clip.xhi * s;
    ylo = clip.ylo * s;
    yhi = clip.yhi * s;
  }
  bucketCount = yhi - ylo + 1;
  if (bucketCount < 0) bucketCount = 0;
}

void SRaster::Detach() {
  ClearExact();
  offscreen = nullptr;
  bits = nullptr;
}

void SRaster::ResetBuckets() {
  // The array only grows, so a later, smaller target reuses it. BucketEdge checks against
  // bucketCount alone and relies on this resize having run.
  if (buckets.size() < size_t(bucketCount)) buckets.resize(size_t(bucketCount));
  std::fill(buckets.begin(), buckets.begin() + bucketCount, nullptr);
  FreeActiveEdges();
  activeFills.clear();
  edgesPending = false;
  deferring = false;
  layerKey = 0;
  ClearExact();
}

void SRaster::BucketEdge(SRasterEdge* e) {
  if (bucketCount <= 0) return;
  if (!(e->y0 <= yhi && ylo < e->y2)) return;
  int b = e->y0 - ylo;
  // An edge that starts above the clip goes into the first bucket: with ylo = 40 and y0 = 30, b is
  // -10 and becomes 0.
  if (b < 0) b = 0;
  if (b >= bucketCount) return;
  e->bucketNext = buckets[size_t(b)];
  buckets[size_t(b)] = e;
}

void SRaster::AddObjectEdges(SRasterEdge* edges, SFillRecord* fills, SFillRecord* clipFill) {
  for (SFillRecord* f = fills; f; f = f->nextInObject) {
    // The object's layer sits in the high half of the key and the style in the low half, so a
    // later object lies above an earlier one whatever its styles. Style 5 of the third object
    // since the reset gets 0x20005.
    f->depthKey = uint32_t(f->styleIndex) | layerKey;
    f->clipParent = clipFill;
    f->raster = this;
    if (!f->prepared) PrepareFill(f);
  }
  // Once an object with edges has taken the sampled path, deferring sends the later ones there
  // too. Otherwise they would join the exact batch, which is painted first, and end up below that
  // object.
  if (antialias && !deferring && bits && AddObjectExact(edges, fills)) {
    destinationValid = 1;
    layerKey += 0x10000;
    return;
  }
  if (antialias && edges) deferring = true;
  for (SRasterEdge* e = edges; e; e = e->next) BucketEdge(e);
  edgesPending = edgesPending || edges != nullptr;
  layerKey += 0x10000;
}

void SRaster::SelectRow(int pixelRow) {
  row = pixelRow;
  rowPointer = bits + size_t(pixelRow) * size_t(stride);
}

void SRaster::ReadSpan(int x0, int n, SRasterPixel* out) const {
  if (!destinationValid) {
    // Until something has been painted the bitmap's content is not read: blending starts from
    // fully transparent white.
    for (int i = 0; i < n; ++i) out[i] = SRasterPixel::FromChannels(255, 255, 255, 0);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = SRasterPixel::FromBGRA(rowPointer[x0 + i]);
}

void SRaster::WriteSpan(int x0, int n, const SRasterPixel* in) {
  for (int i = 0; i < n; ++i) rowPointer[x0 + i] = PackPixel(in[i]);
}

void SRaster::DrawPixel(int x, SRasterPixel colour) {
  if (x < clip.xlo || x >= clip.xhi) return;
  if (colour.Alpha() >= 255) {
    rowPointer[x] = PackPixel(colour);
    return;
  }
  SRasterPixel d;
  ReadSpan(x, 1, &d);
  rowPointer[x] = PackPixel(BlendPixel(colour, d, 0));
}

void SRaster::CompositeRun(int x0, int x1, const SRasterPixel* pixels, int mode) {
  SRasterPixel buf[256];
  while (x0 < x1) {
    const int n = x1 - x0 > 256 ? 256 : x1 - x0;
    ReadSpan(x0, n, buf);
    BlendSpan(pixels, buf, n, mode);
    WriteSpan(x0, n, buf);
    pixels += n;
    x0 += n;
  }
}

// The topmost fill is fills[0] and the lowest is fills[n - 1]. The bitmap is read only if the
// lowest fill lets it show through. Work goes in blocks of 256 pixels to fit the buffer on the
// stack.
void SRaster::CompositeStack(int x0, int x1, SFillRecord* const* fills, int n) {
  if (n <= 0) return;
  SRasterPixel buf[256];
  SFillRecord* bottom = fills[n - 1];
  while (x0 < x1) {
    const int len = x1 - x0 > 256 ? 256 : x1 - x0;
    const int end = x0 + len;
    if (FillIsTransparentOrBlends(bottom)) {
      ReadSpan(x0, len, buf);
      for (int i = n - 1; i >= 0; --i) fills[i]->compositeSpan(fills[i], x0, end, buf);
    } else {
      int next;
      if (bottom->type != kFillSolid) {
        bottom->compositeSpan(bottom, x0, end, buf);
        next = n - 2;
      } else {
        SRasterPixel c = bottom->colour;
        next = n - 2;
        // Solid fills directly above a solid bottom are folded into one colour for the whole
        // block. With a gradient over three solids, next goes from 2 to 0, and only the gradient
        // is composited pixel by pixel.
        while (next >= 0 && fills[next]->type == kFillSolid) {
          c = BlendPixel(fills[next]->colour, c, fills[next]->blendMode);
          --next;
        }
        for (int i = 0; i < len; ++i) buf[i] = c;
      }
      for (int i = next; i >= 0; --i) fills[i]->compositeSpan(fills[i], x0, end, buf);
    }
    WriteSpan(x0, len, buf);
    x0 = end;
  }
}

// ---------------------------------------------------------------- painting

void SRaster::FreeActiveEdges() {
  SActiveEdge* e = activeEdges;
  while (e) {
    SActiveEdge* n = e->next;
    activeEdgePool.Free(e);
    e = n;
  }
  activeEdges = nullptr;
}

void SRaster::FreeRuns() {
  SCoverageRun* r = runs;
  while (r) {
    SCoverageRun* n = r->next;
    runPool.Free(r);
    r = n;
  }
  runs = runCursor = nullptr;
}

void SRaster::ActivateBucket(int index, int32_t y) {
  if (index < 0 || index >= bucketCount) return;
  newEdges.clear();
  for (SRasterEdge* e = buckets[size_t(index)]; e; e = e->bucketNext) {
    if (e->y2 <= y) continue;  // ends above the first painted line
    SActiveEdge* a = static_cast<SActiveEdge*>(activeEdgePool.Alloc());
    // When the pool has run dry, the remaining edges of this bucket are left out and painting goes
    // on.
    if (!a) break;
    ActivateEdge(a, e, y, !antialias);
    newEdges.push_back(a);
  }
  buckets[size_t(index)] = nullptr;
  // A stable insertion sort: buckets hold few edges, and std::stable_sort
  // would take a buffer from the heap on every line. The scan line merges
  // them into the active list as it walks it.
  for (size_t i = 1; i < newEdges.size(); ++i) {
    SActiveEdge* a = newEdges[i];
    size_t j = i;
    for (; j > 0 && newEdges[j - 1]->x > a->x; --j) newEdges[j] = newEdges[j - 1];
    newEdges[j] = a;
  }
}

void SRaster::SortActiveEdges() {
  // Insertion sort: the list is nearly sorted from one line to the next.
  SActiveEdge* e = activeEdges ? activeEdges->next : nullptr;
  while (e) {
    SActiveEdge* next = e->next;
    // Stepping to a new line may have changed the order of x. The strict comparison leaves edges
    // with equal x in their order, and next was saved because e is relinked here.
    if (e->prev && e->prev->x > e->x) {
      // Unlink e and move it back to its place.
      SActiveEdge* p = e->prev;
      p->next = e->next;
      if (e->next) e->next->prev = p;
      while (p->prev && p->prev->x > e->x) p = p->prev;
      e->next = p;
      e->prev = p->prev;
      if (p->prev) {
        p->prev->next = e;
      } else {
        activeEdges = e;
      }
      p->prev = e;
    }
    e = next;
  }
}

void SRaster::Paint() {
  // The exact batch lies below everything the sampled path holds.
  FlushExact();
  if (edgesPending && bucketCount > 0 && bits && xlo < xhi) {
    activeFills.clear();
    FreeActiveEdges();
    for (int32_t y = ylo; y < yhi; ++y) {
      scanLine = y;
      ActivateBucket(y - ylo, y);
      SortActiveEdges();
      PaintScanLine(y);
      // Four sub-lines make one pixel row: after y = 43 the runs hold all of row 10.
      if (antialias && (y & 3) == 3) ResolveRow(y >> 2);
    }
    if (antialias && runs) ResolveRow((yhi - 1) >> 2);
  }
  FreeActiveEdges();
  FreeRuns();
  // The fills outlive this list, so their inside counts must be back at zero before the next
  // paint.
  for (const SActiveFill& a : activeFills) a.fill->inside = 0;
  activeFills.clear();
}

// Paints what has been gathered so far, so that later drawing can blend with it. The reset
// restarts layerKey at zero, which is fine because keys only order fills within one batch.
void SRaster::PaintIfPending() {
  if (!edgesPending && exactObjects.empty()) return;
  Paint();
  ResetBuckets();
  destinationValid = 1;
}

void SRaster::PaintScanLine(int32_t y) {
  if (antialias) {
    // The first sub-line of a pixel row starts with one empty run over the full width, and later
    // spans split it. If the pool is dry, runCursor stays null and PaintSpanAA records nothing.
    if (!runs) {
      SCoverageRun* r = static_cast<SCoverageRun*>(runPool.Alloc());
      if (r) {
        r->x0 = xlo;
        r->x1 = xhi;
        r->next = nullptr;
        r->count = 0;
        r->kinds = 0;
        r->same = 1;
        r->layered = 0;
        runs = r;
      }
    }
    runCursor = runs;
  } else {
    SelectRow(y);
  }
  for (const SActiveFill& a : activeFills) a.fill->inside = 0;
  activeFills.clear();
  lastX = xlo;
  // The edges that start on this line join the sorted list as the walk
  // passes their x (after the edges already there at the same x).
  SActiveEdge* e = activeEdges;
  SActiveEdge* before = nullptr;
  size_t k = 0;
  const size_t fresh = newEdges.size();
  while (e || k < fresh) {
    SActiveEdge* cur;
    // On equal x the older edge goes first. Both lists are sorted, so one pass merges them.
    if (k < fresh && (!e || newEdges[k]->x < e->x)) {
      cur = newEdges[k++];
      cur->prev = before;
      cur->next = e;
      if (before) {
        before->next = cur;
      } else {
        activeEdges = cur;
      }
      if (e) e->prev = cur;
    } else {
      cur = e;
      e = e->next;
    }
    ApplyRule(cur);
    if (y + 1 < cur->yEnd) {
      StepActiveEdge(cur, y + 1);
      before = cur;
    } else {
      if (cur->prev) {
        cur->prev->next = cur->next;
      } else {
        activeEdges = cur->next;
      }
      if (cur->next) cur->next->prev = cur->prev;
      activeEdgePool.Free(cur);
    }
  }
  newEdges.clear();
}

inline void SRaster::ApplyRule(SActiveEdge* e) {
  const int32_t x = e->x;
  switch (e->rule) {
    case 0:
      ToggleFill(e->fill0, x);
      ToggleFill(e->fill1, x);
      break;
    case 1:
      ToggleFill(e->fill0, x);
      break;
    default:
      WindFill(e->fill0, e->dir, x);
      break;
  }
}

inline void SRaster::ToggleFill(SFillRecord* f, int32_t x) {
  if (!f) return;
  if (f->inside) {
    // The flag changes only after the call, which may paint the span to the left of x. If f is a
    // clip, IsVisible must still see its old state for that span.
    RemoveFill(f, x);
    f->inside = 0;
  } else {
    InsertFill(f, x);
    f->inside = 1;
  }
}

inline void SRaster::WindFill(SFillRecord* f, int dir, int32_t x) {
  if (!f) return;
  const int before = f->inside;
  const int after = before + dir;
  // Only the steps from and to zero matter: directions +1, +1, -1, -1 give one span from the first
  // edge to the last.
  if (before == 0 && after != 0) {
    InsertFill(f, x);
  } else if (before != 0 && after == 0) {
    RemoveFill(f, x);
  }
  f->inside = int8_t(after > 100 ? 100 : (after < -100 ? -100 : after));
}

// The searches below read only the active list: its keys and the occluding
// flag kept beside each fill.
inline size_t SRaster::Locate(const SFillRecord* f, bool present, bool& hidden) const {
  // Keys run from high to low. Take an opaque, unclipped 0x20001 above 0x10001: inserting 0x10002
  // gives slot 1 with hidden set. A fill already present is looked up by its pointer, since keys
  // may be equal; if it is not found, the result is n.
  const uint32_t key = f->depthKey;
  const SActiveFill* a = activeFills.data();
  const size_t n = activeFills.size();
  uint32_t covered = 0;
  size_t i = 0;
  if (present) {
    for (; i < n && a[i].fill != f; ++i) {
      if (a[i].key >= key) covered |= a[i].occludes;
    }
  } else {
    for (; i < n && a[i].key >= key; ++i) covered |= a[i].occludes;
  }
  hidden = covered != 0;
  return i;
}

inline void SRaster::PaintTo(int32_t x) {
  if (antialias) {
    PaintSpanAA(lastX, x);
  } else {
    PaintSpan(lastX, x);
  }
  lastX = x;
}

inline void SRaster::InsertFill(SFillRecord* f, int32_t x) {
  bool hidden;
  const size_t slot = Locate(f, false, hidden);
  // With no active fill there is nothing to paint, so the span just starts here. Under an
  // occluding fill the change cannot be seen, and the current span runs on unbroken.
  if (activeFills.empty()) {
    lastX = x;
  } else if (!hidden) {
    PaintTo(x);
  }
  // A clipped fill may be invisible at this x, so it never counts as covering those below.
  const uint32_t occludes = IsOpaqueNormal(f) && f->clipParent == nullptr;
  // The list is a few fills deep: shifting by hand beats a call to memmove.
  activeFills.emplace_back();
  SActiveFill* a = activeFills.data();
  for (size_t i = activeFills.size() - 1; i > slot; --i) a[i] = a[i - 1];
  a[slot] = SActiveFill{f->depthKey, occludes, f};
}

inline void SRaster::RemoveFill(SFillRecord* f, int32_t x) {
  bool hidden;
  const size_t slot = Locate(f, true, hidden);
  if (!hidden) PaintTo(x);
  const size_t n = activeFills.size();
  if (slot >= n) return;
  SActiveFill* a = activeFills.data();
  for (size_t i = slot + 1; i < n; ++i) a[i - 1] = a[i];
  activeFills.pop_back();
}

int SRaster::CollectVisible(SFillRecord** out, int max, bool overwriteLast) const {
  int n = 0;
  for (const SActiveFill& a : activeFills) {
    SFillRecord* f = a.fill;
    if (!IsVisible(f)) continue;
    if (n < max) {
      out[n++] = f;
    } else if (overwriteLast) {
      // Once the list is full, each lower visible fill replaces the last entry, so the base of the
      // stack is kept and the fills just above it are lost.
      out[max - 1] = f;
    } else {
      break;
    }
    if (IsOpaqueNormal(f)) break;
  }
  return n;
}

void SRaster::PaintSpan(int32_t x0, int32_t x1) {
  if (x0 < xlo) x0 = xlo;
  if (x1 > xhi) x1 = xhi;
  if (x0 >= x1) return;
  SFillRecord* stack[255];
  const int n = CollectVisible(stack, 255, false);
  if (n == 0) return;
  SFillRecord* top = stack[0];
  if (FillIsTransparentOrBlends(top) || n > 1) {
    CompositeStack(x0, x1, stack, n);
  } else {
    top->directSpan(top, x0, x1);
  }
}

// r keeps the part left of at, and the new run takes the rest with a copy of the recorded stacks.
// On null, r is unchanged.
SCoverageRun* SRaster::SplitRun(SCoverageRun* r, int32_t at) {
  SCoverageRun* n = static_cast<SCoverageRun*>(runPool.Alloc());
  if (!n) return nullptr;
  n->x0 = at;
  n->x1 = r->x1;
  n->count = r->count;
  n->kinds = r->kinds;
  n->same = r->same;
  n->layered = r->layered;
  for (int s = 0; s < r->count; ++s) {
    n->sizes[s] = r->sizes[s];
    for (int k = 0; k < r->sizes[s]; ++k) n->stacks[s][k] = r->stacks[s][k];
  }
  n->next = r->next;
  r->next = n;
  r->x1 = at;
  return n;
}

void SRaster::PaintSpanAA(int32_t x0, int32_t x1) {
  if (x0 < xlo) x0 = xlo;
  if (x1 > xhi) x1 = xhi;
  if (x0 >= x1 || !runCursor) return;
  SFillRecord* stack[kRunStackDepth];
  const int n = CollectVisible(stack, kRunStackDepth, true);
  SCoverageRun* r = runCursor;
  while (r && r->x1 <= x0) r = r->next;
  if (!r) return;
  // Spans of one sub-line come from left to right, so the next search can start at this run.
  if (n == 0) {
    runCursor = r;
    return;
  }
  if (r->x0 < x0) {
    SCoverageRun* s = SplitRun(r, x0);
    if (!s) return;
    r = s;
  }
  bool layered = false;
  uint8_t kinds = 0;
  for (int i = 0; i < n; ++i) {
    if (FillIsTransparentOrBlends(stack[i])) layered = true;
    kinds |= stack[i]->type;
  }
  if (n > 1) layered = true;
  while (r && r->x0 < x1) {
    if (r->x1 > x1) {
      if (!SplitRun(r, x1)) return;
    }
    // Each sub-line adds at most one stack to a run, so four is a full pixel row. The run stays
    // marked same while each stack equals the first.
    if (r->count < 4) {
      const int s = r->count;
      r->sizes[s] = uint8_t(n);
      for (int i = 0; i < n; ++i) r->stacks[s][i] = stack[i];
      if (s > 0 && r->same) {
        if (r->sizes[0] != n) {
          r->same = 0;
        } else {
          for (int i = 0; i < n; ++i) {
            if (r->stacks[0][i] != stack[i]) {
              r->same = 0;
              break;
            }
          }
        }
      }
      r->count = uint8_t(s + 1);
      if (layered) r->layered = 1;
      r->kinds |= kinds;
    }
    r = r->next;
  }
  runCursor = r;
}

namespace {

// The colour of one recorded stack at pixel (x, y): the bottom fill is the
// base, every fill above is blended over it with its own mode.
inline SRasterPixel StackColour(SFillRecord* const* stack, int n, int x, int y, bool layered) {
  SRasterPixel c = FillPixel(stack[n - 1], x, y);
  if (!layered) {
    c.hi = (c.hi & 0xFFFF) | 0xFF0000u;
    return c;
  }
  for (int i = n - 2; i >= 0; --i) c = BlendPixel(FillPixel(stack[i], x, y), c, stack[i]->blendMode);
  return c;
}

// Returns the sum over the recorded sub-lines, not their average; callers divide. Each channel has
// 16 bits, and four times 255 is only 1020.
inline SRasterPixel RunColour(const SCoverageRun* r, int x, int y) {
  if (r->same) {
    SRasterPixel c = StackColour(r->stacks[0], r->sizes[0], x, y, r->layered);
    return {c.lo * r->count, c.hi * r->count};
  }
  SRasterPixel sum{0, 0};
  for (int s = 0; s < r->count; ++s) {
    const SRasterPixel c = StackColour(r->stacks[s], r->sizes[s], x, y, r->layered);
    sum.lo += c.lo;
    sum.hi += c.hi;
  }
  return sum;
}

// Gathers the parts of one pixel, which must arrive in x order. The weight w counts columns, so a
// full pixel has 16 samples and the shift by 4 divides by them. An opaque fill on 3 sub-lines and
// 2 columns gives alpha 255 * 3 * 2 = 1530, and 1530 >> 4 = 95. The value -32000 marks that no
// pixel is open.
struct Accumulator {
  SRaster* raster;
  uint32_t lo = 0, hi = 0;
  int px = -32000;
  void Flush() {
    if (px != -32000) {
      SRasterPixel c{(lo >> 4) & kLaneMask, (hi >> 4) & kLaneMask};
      if (c.Alpha() != 0) raster->DrawPixel(px, c);
    }
    lo = hi = 0;
    px = -32000;
  }
  void Add(int x, SRasterPixel c, uint32_t w) {
    if (x != px) {
      Flush();
      px = x;
    }
    lo += c.lo * w;
    hi += c.hi * w;
  }
};

}  // namespace

void SRaster::ResolveRow(int pixelRow) {
  if (!runs) return;
  if (pixelRow < clip.ylo || pixelRow >= clip.yhi) {
    FreeRuns();
    return;
  }
  SelectRow(pixelRow);
  Accumulator acc{this};
  for (SCoverageRun* r = runs; r; r = r->next) {
    if (r->count == 0) continue;
    const int px0 = r->x0 >> 2, px1 = r->x1 >> 2;
    // A run inside one pixel adds just its columns: x0 = 41 and x1 = 43 both lie in pixel 10, with
    // weight 2.
    if (px0 == px1) {
      acc.Add(px0, RunColour(r, px0, pixelRow), uint32_t((r->x1 & 3) - (r->x0 & 3)));
      continue;
    }
    int start = px0;
    if (r->x0 & 3) {
      acc.Add(px0, RunColour(r, px0, pixelRow), uint32_t(4 - (r->x0 & 3)));
      start = px0 + 1;
    }
    if (start < px1) {
      // All four sub-lines hold the same stack, so these pixels are fully covered and need no
      // averaging.
      if (r->same && r->count == 4) {
        acc.Flush();
        SFillRecord* const* stack = r->stacks[0];
        const int n = r->sizes[0];
        if (r->layered || n > 1 || FillIsTransparentOrBlends(stack[0])) {
          CompositeStack(start, px1, stack, n);
        } else {
          stack[0]->directSpan(stack[0], start, px1);
        }
      } else {
        SRasterPixel buf[256];
        const bool perPixel = r->kinds != 0;
        SRasterPixel once{0, 0};
        if (!perPixel) {
          once = RunColour(r, start, pixelRow);
          // Whole pixels have full width, so only the four sub-lines are averaged: opaque on two
          // of them gives 510 >> 2 = 127.
          once.lo = (once.lo >> 2) & kLaneMask;
          once.hi = (once.hi >> 2) & kLaneMask;
        }
        // Four sub-lines, each with a single opaque fill, cover the pixel completely, so the
        // bitmap need not be read.
        const bool direct = r->count == 4 && !r->layered;
        acc.Flush();
        for (int x = start; x < px1;) {
          const int len = px1 - x > 256 ? 256 : px1 - x;
          for (int i = 0; i < len; ++i) {
            if (perPixel) {
              SRasterPixel c = RunColour(r, x + i, pixelRow);
              buf[i] = {(c.lo >> 2) & kLaneMask, (c.hi >> 2) & kLaneMask};
            } else {
              buf[i] = once;
            }
          }
          if (direct) {
            WriteSpan(x, len, buf);
          } else {
            CompositeRun(x, x + len, buf, 0);
          }
          x += len;
        }
      }
    }
    // The last, partly covered pixel stays open in acc, because the next run may add the remaining
    // columns: x1 = 46 gives pixel 11 weight 2.
    if ((r->x1 & 3) && px1 < clip.xhi) acc.Add(px1, RunColour(r, px1, pixelRow), uint32_t(r->x1 & 3));
  }
  acc.Flush();
  FreeRuns();
}
