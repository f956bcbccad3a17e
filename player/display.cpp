/*
 * Keeps a tree of placed objects, sorted by depth under root, and turns edits to it into queued
 * script actions and painted pixels. Place, Move, Remove and SwapDepth change the tree and mark
 * objects; UpdateScreen then brings the tree up to date, merges the dirty rectangles, cuts
 * overlaps apart and paints them through RenderRect. BeginUpdate and EndUpdate bracket the
 * rebuilding of one timeline: placements made between them form a new child list, which EndUpdate
 * merges with the old one. Timelines hang in the list threads, and StepThreads shares its cursor
 * stepNext with RemoveThread so that stepping one timeline may remove another. Handlers are not
 * run here but pushed into actions, so the order of the pushes is the order in which they come
 * out.
 */
#include "player/display.h"

#include <algorithm>
#include <vector>

#include "player/edit_text.h"
#include "player/level.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/video.h"
#include "swf/format/swf_codes.h"

namespace {

// Pool ceilings (blocks): a hostile movie runs the pools dry long before
// memory.
constexpr size_t kMaxEdgeBlocks = 2048;    // x 600 edges
constexpr size_t kMaxObjectBlocks = 4096;  // x 32 placed objects
constexpr size_t kMaxFillBlocks = 2048;    // x 64 fills
// Placed objects nest at most this deep (a sprite or button that places
// itself stops here).
constexpr int kMaxNesting = 64;

// An empty rectangle counts 0 whatever its bounds hold, so it adds nothing to a merge cost. The
// bounds are widened before they are subtracted, which keeps both the sides and the product out of
// 32-bit overflow.
int64_t Area(const SFixedRect& r) {
  if (r.IsEmpty()) return 0;
  return (int64_t(r.xhi) - r.xlo) * (int64_t(r.yhi) - r.ylo);
}

// Counts the object itself and its ancestors: null gives 0, a child of the root gives 2. Place
// refuses a container whose parent already counts more than kMaxNesting.
int Nesting(const SPlacedObject* o) {
  int n = 0;
  for (; o; o = o->parent) ++n;
  return n;
}

bool SameMatrix(const SFixedMatrix& a, const SFixedMatrix& b) { return a == b; }

}  // namespace

// ---------------------------------------------------------------- queue

SActionQueue::SActionQueue() : m_entries(32), m_mask(31) {}

// A ring whose size is a power of two. Head and tail are running indexes, and only the mask turns
// them into slots. A full ring doubles up to 4096 entries; beyond that the entry is refused and
// the caller gets false.
bool SActionQueue::Push(const SActionEntry& e) {
  if (m_tail - m_head >= m_entries.size()) {
    const size_t cap = m_entries.size() * 2;
    if (cap <= 4096) {
      std::vector<SActionEntry> grown(cap);
      // An entry's slot depends on the size, so each one is placed anew under the new mask: with
      // 32 slots index 36 sits in slot 4, with 64 it sits in slot 36. Head and tail themselves
      // stay as they are.
      for (size_t i = m_head; i < m_tail; ++i) grown[i & (cap - 1)] = m_entries[i & m_mask];
      m_entries.swap(grown);
      m_mask = cap - 1;
    }
  }
  if (m_tail - m_head >= m_entries.size()) return false;
  m_entries[m_tail & m_mask] = e;
  ++m_tail;
  return true;
}

// Copies the oldest entry out; false when nothing waits. The entry may be a blank one that
// PurgeThread or TakeConstruct left behind.
bool SActionQueue::Pop(SActionEntry& e) {
  if (m_head == m_tail) return false;
  e = m_entries[m_head & m_mask];
  ++m_head;
  if (m_head == m_tail) m_head = m_tail = 0;
  return true;
}

// Entries are blanked in their slots, not taken out, so the indexes and the order of the others
// stay valid. An entry found among the running ones loses only its thread and keeps its action
// bytes.
void SActionQueue::PurgeThread(const SSpriteThread* thread, const std::vector<const SActionEntry*>& running) {
  for (size_t i = m_head; i < m_tail; ++i) {
    SActionEntry& e = m_entries[i & m_mask];
    if (e.thread != thread) continue;
    if (std::find(running.begin(), running.end(), &e) != running.end()) {
      e.thread = nullptr;
    } else {
      e = SActionEntry();
    }
  }
}

// Hands out the first waiting constructor call for the instance ahead of its turn. The slot is
// blanked so that the same call does not come out of Pop again.
bool SActionQueue::TakeConstruct(const SObjectInstance* instance, SActionEntry& out) {
  for (size_t i = m_head; i < m_tail; ++i) {
    SActionEntry& e = m_entries[i & m_mask];
    if (!e.construct || e.instance != instance) continue;
    out = e;
    e = SActionEntry();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- display

SPlayerDisplay::SPlayerDisplay(SPlayer* p)
    : player(p),
      // Records are built with New (constructed) or filled in whole by the
      // edge sink, so the pools need not clear them.
      edgePool(sizeof(SRasterEdge), 600, 0x22222222, true, kMaxEdgeBlocks, false),
      objectPool(sizeof(SPlacedObject), 32, 0x55555555, true, kMaxObjectBlocks, false),
      fillPool(sizeof(SFillRecord), 64, 0x44444444, true, kMaxFillBlocks, false) {
  root.display = this;
  RectSetEmpty(screenDirty);
  RectSetEmpty(dirtyUnion);
  RectSetEmpty(focusRect);
}

// The tree goes first, while the display's pools and lists still exist. Timelines still listed
// after that are only unlinked, not deleted, and lose their pointer to this display.
SPlayerDisplay::~SPlayerDisplay() {
  ReleaseChildren(&root);
  while (threads) {
    SSpriteThread* t = threads;
    threads = t->nextThread;
    t->nextThread = t->prevThread = nullptr;
    t->inThreadList = false;
    t->display = nullptr;
  }
  stepNext = nullptr;
}

// The bitmap is borrowed: the display does not delete it. RecomputeBounds skips its invalidation
// when drawing directly, so the whole area is marked here for that case too.
void SPlayerDisplay::AttachBitmap(SOffscreen* target) {
  bitmap = target;
  RecomputeBounds();
  Invalidate(deviceBounds);
}

// Device coordinates are quarter pixels when antialiasing, so a 320 by 240 bitmap spans 1280 by
// 960. Without pixels a 2000 by 2000 area is assumed, which gives Invalidate bounds to clip
// against.
void SPlayerDisplay::RecomputeBounds() {
  const int s = antialias ? 4 : 1;
  if (bitmap && bitmap->HasPixels()) {
    deviceBounds = {0, bitmap->width * s, 0, bitmap->height * s};
  } else {
    deviceBounds = {0, 2000 * s, 0, 2000 * s};
  }
  if (!directDraw) Invalidate(deviceBounds);
  MarkChanged(&root);
}

// Builds the view matrix that maps the movie frame onto the window. The low four bits of flags
// choose the scale, and the higher ones choose which edges are lined up. The window is given in
// pixels and scaled by four here when antialiasing.
void SPlayerDisplay::SetCamera(const SFixedRect& frame, const SFixedRect& windowIn, bool aa, uint32_t flags) {
  SFixedRect window = windowIn;
  if (aa) window = {window.xlo * 4, window.xhi * 4, window.ylo * 4, window.yhi * 4};
  // The floor of 16 keeps an empty or reversed rectangle from giving a zero divisor or a negative
  // scale below.
  const int64_t W = std::max<int64_t>(int64_t(window.xhi) - window.xlo, 16);
  const int64_t H = std::max<int64_t>(int64_t(window.yhi) - window.ylo, 16);
  const int64_t F = std::max<int64_t>(int64_t(frame.xhi) - frame.xlo, 16);
  const int64_t G = std::max<int64_t>(int64_t(frame.yhi) - frame.ylo, 16);
  // Scales are 16.16 fixed point. A window 550 wide over a frame 11000 wide gives 550 * 65536 /
  // 11000 = 3276. Case 0 takes the smaller scale so the whole frame fits, case 1 the larger so the
  // window is filled, and case 2 stretches each axis by itself.
  int64_t sx = (W << 16) / F, sy = (H << 16) / G;
  switch (flags & 0x0F) {
    case 0: sx = sy = std::min(sx, sy); break;
    case 1: sx = sy = std::max(sx, sy); break;
    case 2: break;
    // These are 65536 / 5 and 65536 / 20, rounded down: twenty frame units make one pixel whatever
    // the window's size, and the antialiased scale is four times the plain one.
    default: sx = sy = aa ? 13107 : 3276; break;
  }
  sx = std::min<int64_t>(sx, INT32_MAX);
  sy = std::min<int64_t>(sy, INT32_MAX);
  // For each axis, pick a window point and the frame point that must land on it: the low edges,
  // the high edges or, with neither bit set, the two centres.
  int64_t wx, fx, wy, fy;
  if (flags & 0x10) {
    wx = window.xlo;
    fx = frame.xlo;
  } else if (flags & 0x20) {
    wx = window.xhi;
    fx = frame.xhi;
  } else {
    wx = (int64_t(window.xlo) + window.xhi) >> 1;
    fx = (int64_t(frame.xlo) + frame.xhi) >> 1;
  }
  if (flags & 0x40) {
    wy = window.ylo;
    fy = frame.ylo;
  } else if (flags & 0x80) {
    wy = window.yhi;
    fy = frame.yhi;
  } else {
    wy = (int64_t(window.ylo) + window.yhi) >> 1;
    fy = (int64_t(frame.ylo) + frame.yhi) >> 1;
  }
  SFixedMatrix m;
  m.a = int32_t(sx);
  m.d = int32_t(sy);
  // Solves w = scale * f + t for t, rounding to nearest. With centres 275 and 5500 and scale 3276,
  // the product shifts down to 275 and the offset is 0.
  m.tx = int32_t(wx - ((sx * fx + 0x8000) >> 16));
  m.ty = int32_t(wy - ((sy * fy + 0x8000) >> 16));
  // Set before the early return below, so a change of smoothingOff reaches the raster even when
  // the view stays the same.
  raster.smoothBitmaps = (aa && !smoothingOff) ? 1 : 0;
  raster.ditherMode = aa ? 2 : 1;
  // An unchanged view must not go on to RecomputeBounds, which can mark the whole area dirty and
  // so repaint everything.
  if (SameMatrix(m, viewMatrix) && aa == antialias) return;
  viewMatrix = m;
  antialias = aa;
  RecomputeBounds();
}

// A colour is taken only from a level above the one that set the current colour, so the first
// setter of a level wins and later ones of that level or lower are ignored. The level rises even
// when the colour is the same.
void SPlayerDisplay::SetBackgroundColor(uint32_t colour, int level) {
  if (backgroundLevel >= level) return;
  if (colour != backgroundColour) {
    backgroundColour = colour;
    Invalidate(deviceBounds);
  }
  backgroundLevel = level;
}

// Goes back to white and opens the way for a new colour, unless the present one was set at a level
// above 1.
void SPlayerDisplay::ResetBackground() {
  if (backgroundLevel > 1) return;
  backgroundLevel = 0;
  backgroundColour = kBackgroundWhite;
  Invalidate(deviceBounds);
}

// Adds a device rectangle to the dirty list after widening it by two pixels, which is 8 units when
// antialiasing, and clipping it to the bounds. The answer tells whether two rectangles were
// merged, not whether this one was accepted.
bool SPlayerDisplay::Invalidate(const SFixedRect& rectIn) {
  if (rectIn.IsEmpty()) return false;
  SFixedRect r = rectIn;
  if (!directDraw) RectInset(antialias ? -8 : -2, r);
  if (!RectsTouch(r, deviceBounds)) return false;
  r = RectIntersect(r, deviceBounds);
  if (r.IsEmpty()) return false;
  dirty[dirtyCount] = r;
  dirtyArea[dirtyCount] = Area(r);
  dirtyUnion = RectUnion(dirtyUnion, r);
  ++dirtyCount;
  // The fourth rectangle forces a merge, which leaves three, so the next call finds a free slot
  // again.
  return MergePass(dirtyCount == 4);
}

// Joins the one pair whose union costs least beyond the two areas. Unforced, only a pair that
// saves area is joined; forced, the cheapest pair is joined even at a loss. False means nothing
// was joined, which ends the loop in UpdateScreen.
bool SPlayerDisplay::MergePass(bool forced) {
  if (dirtyCount < 2) return false;
  int bi = -1, bk = -1;
  int64_t best = 0;
  for (int i = 0; i < dirtyCount; ++i) {
    for (int k = i + 1; k < dirtyCount; ++k) {
      // Two 10 by 10 squares overlapping by half have a union of 150, so the cost is 150 - 200 =
      // -50 and they join. Lying side by side they cost 0 and stay apart unless forced.
      const int64_t cost = Area(RectUnion(dirty[i], dirty[k])) - dirtyArea[i] - dirtyArea[k];
      if (!forced && cost >= 0) continue;
      if (bi < 0 || cost < best) {
        best = cost;
        bi = i;
        bk = k;
      }
    }
  }
  if (bi < 0) return false;
  dirty[bi] = RectUnion(dirty[bi], dirty[bk]);
  dirtyArea[bi] = Area(dirty[bi]);
  // bk is greater than bi, so closing the gap at bk does not move the merged rectangle.
  for (int k = bk; k + 1 < dirtyCount; ++k) {
    dirty[k] = dirty[k + 1];
    dirtyArea[k] = dirtyArea[k + 1];
  }
  --dirtyCount;
  return true;
}

// Replaces two overlapping rectangles by two that cover the same ground without overlapping, so
// shared pixels are not painted twice. The pair is cut into a top, a middle and a bottom band, and
// the middle one joins the neighbour with which it wastes less.
void SPlayerDisplay::SplitOverlaps() {
  for (int i = 0; i < dirtyCount; ++i) {
    for (int k = i + 1; k < dirtyCount; ++k) {
      SFixedRect& a = dirty[i];
      SFixedRect& b = dirty[k];
      const bool overlap = a.xlo < b.xhi && b.xlo < a.xhi && a.ylo < b.yhi && b.ylo < a.yhi;
      if (!overlap) continue;
      const SFixedRect& upper = a.ylo <= b.ylo ? a : b;
      const SFixedRect& lowerReach = a.yhi >= b.yhi ? a : b;
      const SFixedRect& other1 = &upper == &a ? b : a;
      const SFixedRect& other3 = &lowerReach == &a ? b : a;
      // Take a as 0..10 by 0..10 and b as 5..15 by 5..15. r1 is 0..10 by 0..5, r3 is 5..15 by
      // 10..15, and r2 is 0..15 by 5..10. Both joins waste 25, so the tie goes to r2 with r3,
      // giving 0..15 by 5..15.
      SFixedRect r1{upper.xlo, upper.xhi, upper.ylo, other1.ylo};
      SFixedRect r3{lowerReach.xlo, lowerReach.xhi, other3.yhi, lowerReach.yhi};
      SFixedRect r2{std::min(a.xlo, b.xlo), std::max(a.xhi, b.xhi), r1.yhi, r3.ylo};
      RectValidate(r1);
      RectValidate(r3);
      RectValidate(r2);
      const int64_t gain12 = Area(r1) + Area(r2) - Area(RectUnion(r1, r2));
      const int64_t gain23 = Area(r2) + Area(r3) - Area(RectUnion(r2, r3));
      SFixedRect ni, nk;
      if (gain12 > gain23) {
        ni = RectUnion(r1, r2);
        nk = r3;
      } else {
        ni = r1;
        nk = RectUnion(r2, r3);
      }
      // upper, lowerReach and the others are references to a and b, so the bands had to be worked
      // out as copies before these writes.
      a = ni;
      b = nk;
      dirtyArea[i] = Area(a);
      dirtyArea[k] = Area(b);
    }
  }
}

// Forgets pending changes without painting them, and also empties screenDirty, which UpdateScreen
// leaves to add up from call to call.
void SPlayerDisplay::ClearDirtyArea() {
  RectSetEmpty(screenDirty);
  RectSetEmpty(dirtyUnion);
  dirtyCount = 0;
}

void SPlayerDisplay::FlushDirtyTree() {
  if (!needsUpdate) return;
  // Cleared before the walk, so that a mark set during it is kept and asks for another pass.
  needsUpdate = false;
  UpdateTree(&root, viewMatrix, false);
}

// The tree is flushed first because that step can add dirty rectangles. Those left at the end are
// dropped even when rendering is off.
void SPlayerDisplay::UpdateScreen() {
  FlushDirtyTree();
  if (dirtyCount > 0 && renderEnabled) {
    while (MergePass(false)) {
    }
    SplitOverlaps();
    for (int i = 0; i < dirtyCount; ++i) {
      SFixedRect r = dirty[i];
      if (r.IsEmpty()) continue;
      // Back to whole pixels, the low side rounded down and the high side up, so that partly
      // touched pixels are included: 5..9 becomes 1..3.
      if (antialias) r = {r.xlo / 4, (r.xhi + 3) / 4, r.ylo / 4, (r.yhi + 3) / 4};
      screenDirty = RectUnion(screenDirty, r);
      RenderRect(r);
    }
  }
  RectSetEmpty(dirtyUnion);
  dirtyCount = 0;
}

// Collects the edges of the background, the tree and the focus frame in that order, then paints
// them in one go. The rectangle is in whole pixels. The edges and fills made here must live until
// Paint has run, which is why they are freed only at the end.
void SPlayerDisplay::RenderRect(const SFixedRect& rect) {
  if (!bitmap || !bitmap->HasPixels()) return;
  drawRaster = &raster;
  filterNesting = 0;
  raster.Attach(bitmap, rect, antialias ? 1 : 0);
  raster.ResetBuckets();
  const SFixedRect& c = raster.clip;
  if (c.IsEmpty()) return;
  // The background is the bottom fill of the rectangle: two vertical edges
  // at its sides, so that only what no opaque layer covers is painted.
  SFillRecord* background = nullptr;
  SRasterEdge* backgroundEdges = nullptr;
  // A clear backdrop, a missing background colour and the direct fill below rely on what the
  // bitmap holds, so they set destinationValid. The branch with a background fill leaves it alone.
  if (transparentBackdrop) {
    for (int y = c.ylo; y < c.yhi; ++y) {
      uint32_t* row = bitmap->bits + size_t(y) * size_t(bitmap->stride);
      std::fill(row + c.xlo, row + c.xhi, 0u);
    }
    raster.destinationValid = 1;
  } else if (backgroundColour != kBackgroundNone) {
    // Edges store 16-bit coordinates. When the raster reaches past 32767, or the pool has no fill
    // to give, the colour is written straight into the rows instead.
    const bool fits = raster.xhi <= 32767 && raster.yhi <= 32767;
    background = fits ? fillPool.New<SFillRecord>() : nullptr;
    if (background) {
      InitFill(background, &raster);
      const uint8_t rgba[4] = {uint8_t(backgroundColour), uint8_t(backgroundColour >> 8),
                               uint8_t(backgroundColour >> 16), 255};
      SetSolidColour(background, rgba);
      for (int side = 0; side < 2; ++side) {
        SRasterEdge* e = edgePool.New<SRasterEdge>();
        if (!e) break;
        // A vertical line has its start, control and end points on the same x, with the control
        // point halfway down.
        e->x0 = e->cx = e->x2 = int16_t(side ? raster.xhi : raster.xlo);
        e->y0 = int16_t(raster.ylo);
        e->y2 = int16_t(raster.yhi);
        e->cy = int16_t((raster.ylo + raster.yhi) / 2);
        e->isLine = 1;
        e->rule = 1;
        e->fill0 = background;
        e->next = backgroundEdges;
        backgroundEdges = e;
      }
      raster.AddObjectEdges(backgroundEdges, background, nullptr);
    } else {
      const uint32_t r = backgroundColour & 0xFF, g = (backgroundColour >> 8) & 0xFF,
                     b = (backgroundColour >> 16) & 0xFF;
      // backgroundColour keeps red in its lowest byte, while the bitmap wants alpha, red, green,
      // blue from the top: 0x0000FF becomes 0xFFFF0000.
      const uint32_t v = 0xFF000000u | (r << 16) | (g << 8) | b;
      for (int y = c.ylo; y < c.yhi; ++y) {
        uint32_t* row = bitmap->bits + size_t(y) * size_t(bitmap->stride);
        for (int x = c.xlo; x < c.xhi; ++x) row[x] = v;
      }
      raster.destinationValid = 1;
    }
  } else {
    raster.destinationValid = 1;
  }
  SDrawState state;
  state.matrix = viewMatrix;
  state.cx = rootCx;
  DrawTree(&root, state, nullptr);
  SRasterEdge* focusEdges = nullptr;
  SFillRecord* focusFill = nullptr;
  // Added after the tree, so the frame comes last in the order of the layers.
  if (drawFocusRect && !focusRect.IsEmpty()) {
    focusFill = fillPool.New<SFillRecord>();
    if (focusFill) {
      InitFill(focusFill, &raster);
      const uint8_t yellow[4] = {255, 255, 0, 255};
      SetSolidColour(focusFill, yellow);
      // Three pixels in either mode, since a pixel is four units when antialiasing.
      const int32_t w = antialias ? 12 : 3;
      const SFixedRect f = focusRect;
      // The side bars leave out the height of the top and bottom bars, so the corners are not
      // covered twice. In a rectangle only 5 high with bars of 3, the side bars would run from 3
      // to 2 and are skipped below.
      const SFixedRect bars[4] = {{f.xlo, f.xhi, f.ylo, f.ylo + w},
                                  {f.xlo, f.xhi, f.yhi - w, f.yhi},
                                  {f.xlo, f.xlo + w, f.ylo + w, f.yhi - w},
                                  {f.xhi - w, f.xhi, f.ylo + w, f.yhi - w}};
      for (const SFixedRect& b : bars) {
        if (b.yhi <= b.ylo || b.xhi <= b.xlo) continue;
        for (int side = 0; side < 2; ++side) {
          SRasterEdge* e = edgePool.New<SRasterEdge>();
          if (!e) break;
          const int32_t x = side ? b.xhi : b.xlo;
          // Unlike the background, the focus frame has no direct way to be drawn, so its
          // coordinates are held within the 16-bit range.
          e->x0 = e->cx = e->x2 = int16_t(std::clamp(x, -32768, 32767));
          e->y0 = int16_t(std::clamp(b.ylo, -32768, 32767));
          e->y2 = int16_t(std::clamp(b.yhi, -32768, 32767));
          e->cy = int16_t((e->y0 + e->y2) / 2);
          e->isLine = 1;
          e->rule = 1;
          e->fill0 = focusFill;
          e->next = focusEdges;
          focusEdges = e;
        }
      }
      raster.AddObjectEdges(focusEdges, focusFill, nullptr);
    }
  }
  raster.Paint();
  FreeFilterOutputs();
  for (SRasterEdge* e = backgroundEdges; e;) {
    SRasterEdge* n = e->next;
    edgePool.Delete(e);
    e = n;
  }
  if (background) {
    ReleaseFill(background);
    fillPool.Delete(background);
  }
  while (focusEdges) {
    SRasterEdge* n = focusEdges->next;
    edgePool.Delete(focusEdges);
    focusEdges = n;
  }
  if (focusFill) {
    ReleaseFill(focusFill);
    fillPool.Delete(focusFill);
  }
  raster.Detach();
}

// ---------------------------------------------------------------- clip events

namespace {

// One event record of a placement's clip actions.
struct SClipEventRecord {
  uint32_t flags = 0;
  int key = -1;
  // Points into the movie's own bytes. Nothing is copied, so those bytes must outlive the record
  // and the queue entries made from it.
  const uint8_t* actions = nullptr;
  uint32_t length = 0;
};

// Steps through the records; false at the end or at a malformed record.
class SClipEventReader {
 public:
  explicit SClipEventReader(const SClipActions& a) : m_at(a.records), m_end(a.records + a.length), m_wide(a.wide) {}
  // A record is its flags (2 or 4 bytes), a 4-byte size, a key byte when the key press flag is
  // set, and the actions. The size counts the key byte: a size of 10 with a key leaves 9 bytes of
  // actions. Lengths are compared with what is left before the pointer moves.
  bool Next(SClipEventRecord& r) {
    if (!m_at) return false;
    const size_t flagBytes = m_wide ? 4 : 2;
    if (size_t(m_end - m_at) < flagBytes) return false;
    r.flags = Read(flagBytes);
    // Zero flags are the end marker. Remembering it lets Ended tell a proper end from bytes that
    // ran out, since both make Next answer false.
    m_ended = r.flags == 0;
    if (r.flags == 0 || m_end - m_at < 4) return false;
    uint32_t size = Read(4);
    r.key = -1;
    if (r.flags & kClipEventKeyPress) {
      if (size == 0 || m_at >= m_end) return false;
      r.key = *m_at++;
      --size;
    }
    if (size > uint32_t(m_end - m_at)) return false;
    r.actions = m_at;
    r.length = size;
    m_at += size;
    return true;
  }
  // Whether the records ended with their end marker.
  bool Ended() const { return m_ended; }

 private:
  // Reads low byte first: the bytes 04 01 give 0x0104. The caller has already checked that n bytes
  // are there.
  uint32_t Read(size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint32_t(m_at[i]) << (8 * i);
    m_at += n;
    return v;
  }
  const uint8_t* m_at;
  const uint8_t* m_end;
  bool m_wide;
  bool m_ended = false;
};

}  // namespace

// Checks the whole list once and notes which events it holds. `out` is emptied first and filled
// only on success, so after a malformed list it names no events.
bool ReadClipActions(const uint8_t* at, const uint8_t* end, bool wide, SClipActions& out) {
  out = SClipActions();
  const size_t header = wide ? 6 : 4;  // reserved word, then every event's flags
  if (!at || end < at || size_t(end - at) < header) return false;
  SClipActions a;
  a.records = at + header;
  a.length = uint32_t(end - a.records);
  a.wide = wide;
  // The events are those the records give (the summary word may lie), and
  // the records must hold together up to their end marker.
  SClipEventReader reader(a);
  SClipEventRecord r;
  const uint8_t* last = a.records;
  while (reader.Next(r)) {
    a.events |= r.flags;
    last = r.actions + r.length;
  }
  if (!reader.Ended()) return false;
  // The length stops behind the last record, leaving out the end marker. A later reader of these
  // records therefore stops because the bytes are used up, and its Ended stays false.
  a.length = uint32_t(last - a.records);
  out = a;
  return true;
}

// With runIn given, the handlers are queued on that timeline and no script method is asked for.
// Answers how many actions were queued; null queues none.
int SPlayerDisplay::QueueClipEvent(SPlacedObject* o, uint32_t event, int key, SSpriteThread* runIn) {
  if (!o) return 0;
  // The placement's handlers run first, then the method a script gave the
  // clip for the event.
  const int handlers = QueueClipHandlers(o, event, key, runIn);
  return handlers + (player && !runIn ? player->QueueClipMethod(o, event) : 0);
}

int SPlayerDisplay::QueueClipHandlers(SPlacedObject* o, uint32_t event, int key, SSpriteThread* runIn) {
  // The events gathered by ReadClipActions spare a walk through the records when no handler wants
  // this one.
  if (!(o->clipActions.events & event)) return 0;
  SSpriteThread* t = runIn ? runIn : o->thread;
  if (!t) return 0;
  SScriptEngine* engine = player ? player->Engine() : nullptr;
  int queued = 0;
  SClipEventReader reader(o->clipActions);
  SClipEventRecord r;
  while (reader.Next(r)) {
    if (!(r.flags & event) || r.length == 0) continue;
    // One placement may have several key handlers, each for its own key; the others are passed
    // over.
    if (event == kClipEventKeyPress && r.key != key) continue;
    SActionEntry e;
    e.actions = r.actions;
    e.length = r.length;
    e.thread = t;
    if (engine) e.instance = engine->ViewOfThread(t);
    // A full queue refuses the entry, and then it is not counted.
    if (actions.Push(e)) ++queued;
  }
  return queued;
}

int SPlayerDisplay::BroadcastClipEvent(uint32_t event, int key) {
  int queued = 0;
  for (SSpriteThread* t = threads; t; t = t->nextThread) {
    // Many objects share their parent's timeline, so only an object that is the root of this one
    // and still runs it gets the event.
    SPlacedObject* o = t->rootObject;
    if (o && o->thread == t) queued += QueueClipEvent(o, event, key);
  }
  return queued;
}

// Must be called while the object is still linked to its parent and before it is freed, because it
// reads the parent's timeline and the handlers of the whole subtree.
void SPlayerDisplay::QueueUnload(SPlacedObject* o) {
  // The clip is gone when its handlers run: they run on the timeline that
  // held it. Only handlers of that timeline's movie: another movie's bytes
  // may go with the clip.
  SSpriteThread* runIn = o && o->parent ? o->parent->thread : nullptr;
  if (!runIn) return;
  // An explicit stack replaces recursion. A clip comes before the clips inside it, and among
  // siblings the last one comes first.
  std::vector<SPlacedObject*> stack{o};
  while (!stack.empty()) {
    SPlacedObject* c = stack.back();
    stack.pop_back();
    if (c->character && c->character->level == runIn->level) QueueClipEvent(c, kClipEventUnload, -1, runIn);
    for (SPlacedObject* k = c->firstChild; k; k = k->next) stack.push_back(k);
  }
}

// ---------------------------------------------------------------- placing

void SPlayerDisplay::AttachSpriteThread(SPlacedObject* o) {
  SSpriteThread* t = NewSpriteThread(o, o->character);
  o->thread = t;
  o->ownsThread = true;
  AddThread(t);
  // The clip's initialisation handlers run before its first frame's
  // actions, its load handlers after them (and after those of the clips
  // its first frame placed).
  // A clip of a registered class takes the class's prototype at once and
  // runs the constructor before its first frame.
  SObjectInstance* cls = o->character ? o->character->scriptClass : nullptr;
  SScriptEngine* engine = player ? player->Engine() : nullptr;
  SObjectInstance* view = cls && engine ? engine->ViewOf(o) : nullptr;
  if (view) {
    SValue proto;
    if (cls->Get("prototype", proto) && proto.IsObject()) view->classProto = proto.object;
  }
  QueueClipEvent(o, kClipEventInitialize);
  QueueClipEvent(o, kClipEventConstruct);
  if (view) {
    // This entry has no action bytes; the class in construct says what to run. TakeConstruct can
    // pull it out early by its instance.
    SActionEntry e;
    e.thread = t;
    e.instance = view;
    e.construct = cls;
    actions.Push(e);
  }
  t->Seek(0, false);
  // The seek runs the first frame's placements, so load is queued only if the object still has
  // this timeline afterwards.
  if (o->thread == t) QueueClipEvent(o, kClipEventLoad);
}

// Compares remembered values, not the old object, which may be gone by now. A match also has an
// effect: the new object becomes the tracked one.
bool SPlayerDisplay::IsTrackedAgain(SPlacedObject* o) {
  // The same button placed again (a goto rebuilt its timeline) keeps the
  // mouse's state.
  if (!trackedButton.valid || trackedButton.depth != o->depth || trackedButton.parent != o->parent ||
      trackedButton.character != o->character || trackedButton.ratio != o->ratio)
    return false;
  tracking = o;
  return true;
}

// Adds a new object to the parent's list and brings it to life according to its type. Null comes
// back for a missing parent or character, too deep nesting or an empty pool, and the list is then
// unchanged.
SPlacedObject* SPlayerDisplay::Place(SPlacedObject* parent, SPlaceInfo& info) {
  if (!parent || !info.character) return nullptr;
  const uint8_t type = info.character->type;
  if ((type == kCharSprite || type == kCharButton || type == kCharLoadedMovie) && Nesting(parent) > kMaxNesting)
    return nullptr;
  // Placements mostly come in rising depth, so the search starts behind the last one placed if
  // that lies lower. With depths 1, 3 and 7 and 3 placed last, depth 5 starts at 7 and stops
  // there. An object of equal depth found by the search ends up behind the new one.
  SPlacedObject* after = parent->lastPlaced;
  SPlacedObject** link = after && after->depth < info.depth ? &after->next : &parent->firstChild;
  while (*link && (*link)->depth < info.depth) link = &(*link)->next;
  SPlacedObject* o = objectPool.New<SPlacedObject>();
  if (!o) return nullptr;
  o->display = this;
  o->parent = parent;
  o->next = *link;
  *link = o;
  parent->lastPlaced = o;
  o->character = info.character;
  o->matrix = (info.flags & kPlaceMatrix) ? info.matrix : SFixedMatrix();
  o->cx = (info.flags & kPlaceCxform) ? info.cx : SColorTransform();
  o->blendMode = info.blendMode;
  if (info.flags & kPlaceFilters) o->filters = info.filters;
  o->depth = info.depth;
  o->ratio = (info.flags & kPlaceRatio) ? info.ratio : 0;
  o->scriptControlled = info.scriptControlled;
  if (info.flags & kPlaceName) o->name = info.name;
  // Scripts reach clips by name, so an unnamed sprite gets a numbered one; the counter moves only
  // for these.
  if (type == kCharSprite && o->name.empty()) o->name = "instance" + std::to_string(++instanceCounter);
  // Objects start out on the parent's timeline. A sprite, or a loaded movie placed without
  // kPlacePrivateCopy, swaps it for its own further down.
  o->thread = parent->thread;
  o->clipDepth = (info.flags & kPlaceClipDepth) ? info.clipDepth : 0;
  if (type == kCharSprite) o->clipActions = info.clipActions;
  MarkChanged(o);
  // The object is linked and filled in before this point, because the cases below may place
  // children in it or queue handlers that use its fields.
  switch (type) {
    case kCharButton: {
      int state = 1;
      if (IsTrackedAgain(o)) state = trackedButton.state;
      SetButtonState(o, state);
      break;
    }
    case kCharSprite:
      if (IsTrackedAgain(o)) o->buttonState = trackedButton.state;
      AttachSpriteThread(o);
      break;
    case kCharEditText: {
      auto* field = new SEditText();
      if (field->Create(o, player ? player->RootVersion() : 6)) {
        o->editText = field;
        // Counts the live fields so that RefreshTextFields can skip its walk when there are none.
        // A field that cannot be created is deleted, and the placement stays without one.
        ++textFields;
        field->UpdateFromVariable(player);
      } else {
        delete field;
      }
      break;
    }
    case kCharVideo:
      if (info.flags & kPlaceRatio) ShowVideoStreamFrame(o->character, o->ratio);
      break;
    case kCharLoadedMovie: {
      SMovieLevel* lv = o->character->level;
      if (lv && !(info.flags & kPlacePrivateCopy)) {
        o->thread = lv;
        lv->rootObject = o;
        lv->Seek(0, false);
      }
      break;
    }
    default:
      break;
  }
  return o;
}

// Changes the object at the given depth, touching only the parts the flags name. Null when nothing
// stands there or a script has taken control of the object, whose position the timeline must then
// leave alone.
SPlacedObject* SPlayerDisplay::Move(SPlacedObject* parent, const SPlaceInfo& info) {
  if (!parent) return nullptr;
  SPlacedObject* o = parent->firstChild;
  while (o && o->depth < info.depth) o = o->next;
  if (!o || o->depth != info.depth || o->scriptControlled) return nullptr;
  MarkChanged(o);
  if ((info.flags & kPlaceCharacter) && info.character && info.character != o->character) {
    const uint8_t a = o->character ? o->character->type : 0, b = info.character->type;
    const bool special = a == kCharButton || a == kCharSprite || b == kCharButton || b == kCharSprite;
    // Buttons and sprites carry state that Place built for their type, so they take only a
    // character of the same type. Other types may replace one another.
    if (a == b || !special) {
      FreeRenderData(o);
      o->character = info.character;
    }
  }
  if (info.flags & kPlaceMatrix) {
    o->matrix = info.matrix;
    // The cached rotation and skew belong to the old matrix.
    o->rotationValid = o->skewValid = false;
  }
  if (info.flags & kPlaceCxform) o->cx = info.cx;
  // New filters change what every object inside draws on (their render
  // data belongs to the raster of the layer they are drawn on).
  if ((info.flags & kPlaceFilters) && !(info.filters == o->filters)) {
    o->filters = info.filters;
    FreeRenderData(o);
  }
  if (info.flags & kPlaceRatio) {
    o->ratio = info.ratio;
    if (o->character && o->character->type == kCharVideo) ShowVideoStreamFrame(o->character, o->ratio);
  }
  return o;
}

// Walks the whole tree to let the fields pick up new values of their variables, and marks only
// those that report an update.
void SPlayerDisplay::RefreshTextFields() {
  if (textFields <= 0) return;
  std::vector<SPlacedObject*> stack{&root};
  while (!stack.empty()) {
    SPlacedObject* o = stack.back();
    stack.pop_back();
    if (o->editText && o->editText->UpdateFromVariable(player)) MarkChanged(o);
    for (SPlacedObject* c = o->firstChild; c; c = c->next) stack.push_back(c);
  }
}

// The caller must have unlinked the object already. Its area is invalidated first, while its
// children still count towards the bounds, and the tracked pointer is dropped before the memory
// goes back to the pool.
void SPlayerDisplay::FreeObject(SPlacedObject* o) {
  if (o->drawn) Invalidate(ReachBounds(o));
  ReleaseChildren(o);
  if (tracking == o) tracking = nullptr;
  ReleaseObject(o);
  objectPool.Delete(o);
}

void SPlayerDisplay::Remove(SPlacedObject* parent, uint16_t depth) {
  if (!parent) return;
  for (SPlacedObject** link = &parent->firstChild; *link; link = &(*link)->next) {
    SPlacedObject* o = *link;
    // The list is sorted, so a greater depth means that nothing stands at the wanted one.
    if (o->depth > depth) return;
    if (o->depth == depth) {
      QueueUnload(o);
      *link = o->next;
      o->next = nullptr;
      FreeObject(o);
      return;
    }
  }
}

// Like Remove, but finds the object by identity, so neither its depth nor another object at that
// depth matters. The root has no parent and is left alone.
void SPlayerDisplay::RemoveObject(SPlacedObject* o) {
  if (!o || !o->parent) return;
  for (SPlacedObject** link = &o->parent->firstChild; *link; link = &(*link)->next) {
    if (*link == o) {
      QueueUnload(o);
      *link = o->next;
      o->next = nullptr;
      FreeObject(o);
      return;
    }
  }
}

SPlacedObject* SPlayerDisplay::FindAtDepth(SPlacedObject* parent, uint16_t depth) const {
  if (!parent) return nullptr;
  for (SPlacedObject* o = parent->firstChild; o; o = o->next)
    if (o->depth == depth) return o;
  return nullptr;
}

// Moves the object to a new depth, trading places with whatever stands there. Answers 1 when done
// or already there, 0 when the object is in no parent's list.
int SPlayerDisplay::SwapDepth(SPlacedObject* o, uint16_t newDepth) {
  if (!o || !o->parent) return 0;
  if (o->depth == newDepth) return 1;
  SPlacedObject* parent = o->parent;
  SPlacedObject** objLink = nullptr;
  for (SPlacedObject** l = &parent->firstChild; *l; l = &(*l)->next)
    if (*l == o) objLink = l;
  if (!objLink) return 0;
  SPlacedObject* other = FindAtDepth(parent, newDepth);
  if (other) {
    // Must come before the object takes its new depth, which would overwrite the value the other
    // one needs.
    other->depth = o->depth;
    MarkChanged(other);
  }
  *objLink = o->next;
  o->depth = newDepth;
  MarkChanged(o);
  // Re-insert both by depth (the list stays sorted).
  if (other) {
    // The other object still sits at its old place with its new depth, which breaks the sorting.
    // It is taken out before the depth searches below, which rely on a sorted list.
    for (SPlacedObject** l = &parent->firstChild; *l; l = &(*l)->next) {
      if (*l == other) {
        *l = other->next;
        break;
      }
    }
    SPlacedObject** l = &parent->firstChild;
    while (*l && (*l)->depth < other->depth) l = &(*l)->next;
    other->next = *l;
    *l = other;
  }
  SPlacedObject** l = &parent->firstChild;
  while (*l && (*l)->depth < newDepth) l = &(*l)->next;
  o->next = *l;
  *l = o;
  return 1;
}

// Sets the present children aside so that the placements that follow build a fresh list. There is
// one updateParent and one oldChildren, so updates cannot be nested. lastPlaced is cleared because
// it would point into the list just taken away.
void SPlayerDisplay::BeginUpdate(SPlacedObject* parent) {
  updateParent = parent;
  oldChildren = parent->firstChild;
  parent->firstChild = nullptr;
  parent->lastPlaced = nullptr;
}

// Merges the old children into the new list. Both are sorted, so one pass with a link that only
// moves forward is enough. A clip found again keeps its old object, and with it its timeline and
// state, while the freshly placed double is dropped.
void SPlayerDisplay::EndUpdate() {
  SPlacedObject* parent = updateParent;
  if (!parent) return;
  SPlacedObject* old = oldChildren;
  oldChildren = nullptr;
  SPlacedObject** link = &parent->firstChild;
  auto takePlacement = [this](SPlacedObject* keep, SPlacedObject* from) {
    // An object a script has moved keeps the placement the script gave it.
    if (keep->scriptControlled) return;
    keep->matrix = from->matrix;
    keep->cx = from->cx;
    keep->blendMode = from->blendMode;
    keep->filters = from->filters;
    keep->rotationValid = keep->skewValid = false;
    MarkChanged(keep);
  };
  auto replace = [&](SPlacedObject* keep, SPlacedObject* drop) {
    // The kept object takes over the slot in the list. The dropped one is cut loose before it is
    // freed, and no unload event is queued for it, since the clip itself lives on.
    keep->next = drop->next;
    *link = keep;
    drop->next = nullptr;
    FreeObject(drop);
  };
  while (old) {
    // Read now, because the old object may be freed or linked into the other list before the round
    // ends.
    SPlacedObject* nextOld = old->next;
    old->next = nullptr;
    while (*link && (*link)->depth < old->depth) link = &(*link)->next;
    SPlacedObject* cur = *link;
    const auto isClip = [](const SPlacedObject* o) {
      return o->character && (o->character->type == kCharSprite || o->character->type == kCharLoadedMovie);
    };
    if (cur && cur->depth == old->depth) {
      const bool same = cur->character == old->character && cur->ratio == old->ratio && cur->clipDepth == old->clipDepth;
      const bool placementDiffers =
          !(cur->matrix == old->matrix) || !CxEqual(cur->cx, old->cx) || cur->blendMode != old->blendMode ||
          !(cur->filters == old->filters);
      if (same) {
        // A plain object has no state worth keeping, so when its placement differs the new object
        // simply stays.
        if (placementDiffers && !isClip(old)) {
          QueueUnload(old);
          FreeObject(old);
        } else {
          if (placementDiffers) takePlacement(old, cur);
          // Must happen before the replacement: FreeObject clears tracking when it frees the
          // tracked object, and the mouse's state would be lost.
          if (tracking == cur) tracking = old;
          replace(old, cur);
        }
      } else if (cur->ratio != old->ratio || !isClip(cur) || !isClip(old)) {
        QueueUnload(old);
        FreeObject(old);
      } else {
        if (placementDiffers) takePlacement(old, cur);
        replace(old, cur);
      }
    } else if (old->depth < 0x4000) {
      // Nothing was placed at this depth. Below 0x4000 (16384) the old object goes; from there up
      // it is put back into the list at its place.
      QueueUnload(old);
      FreeObject(old);
    } else {
      old->next = *link;
      *link = old;
      link = &old->next;
    }
    old = nextOld;
  }
  updateParent = nullptr;
}

// Shows the parts of a button that belong to the state. Parts present in both states are left
// untouched, so a clip inside them goes on running.
void SPlayerDisplay::SetButtonState(SPlacedObject* button, int state) {
  // Indexed by state, giving the flag bit its records carry. State 0 shows nothing. States 2 and 4
  // share a bit, so going from one to the other changes no part.
  static const uint8_t kMasks[5] = {0, 0x01, 0x02, 0x04, 0x02};
  if (state < 0 || state > 4) state = 0;
  const int oldState = button->buttonState;
  if (oldState == state) return;
  const uint8_t oldMask = kMasks[oldState], newMask = kMasks[state];
  SCharacter* ch = button->character;
  // A clip acting as a button keeps its state and shows no other.
  if (!ch || !ch->data || ch->type != kCharButton) {
    button->buttonState = uint8_t(state);
    return;
  }
  // The first pass removes and the second places, so a depth used by both states is free before it
  // is filled. Going from 1 to 2, a part flagged 0x01 is removed, one flagged 0x02 is placed and
  // one flagged 0x03 stays.
  for (int pass = 0; pass < 2; ++pass) {
    SStreamCursor c;
    c.Attach(ch->data, ch->dataLength, 0, ch->dataLength);
    if (ch->tagCode == SwfTag::kDefineButton2) c.ReadU16();  // action offset
    SStreamCursor cx;
    const bool table = ch->tagCode == SwfTag::kDefineButton && ch->buttonCxform;
    if (table) cx.Attach(ch->buttonCxform, ch->buttonCxformLength, 0, ch->buttonCxformLength);
    for (int guard = 0; guard < 65536; ++guard) {
      const int flags = c.ReadByte();
      if (flags == 0) break;
      const uint16_t id = c.ReadU16();
      const uint16_t depth = c.ReadU16();
      SPlaceInfo info;
      info.matrix = c.ReadMatrix();
      if (ch->tagCode == SwfTag::kDefineButton2) {
        info.cx = c.ReadColorTransform(true);
        if (flags & 0x10) ReadFilterList(c, info.filters);
        if (flags & 0x20) c.ReadByte();
      } else if (table) {
        // These transforms lie in a table of their own, one per record. One is read for each
        // record, shown or not, or the two cursors would fall out of step.
        info.cx = cx.ReadColorTransform(false);
      }
      const bool wasOn = (flags & oldMask) != 0, isOn = (flags & newMask) != 0;
      // The parts' depths are offset by the button's own: part 2 of a button at 10 stands at 12.
      // Both passes must compute it alike for the removal to find what was placed.
      const uint16_t at = uint16_t(button->depth + depth);
      if (pass == 0 && wasOn && !isOn) Remove(button, at);
      if (pass == 1 && isOn && !wasOn) {
        info.character = ch->level ? ch->level->FindCharacter(id) : nullptr;
        if (!info.character) continue;
        info.depth = at;
        info.flags = kPlaceCharacter | kPlaceMatrix | kPlaceCxform | kPlaceFilters;
        Place(button, info);
      }
    }
  }
  button->buttonState = uint8_t(state);
}

// Takes a point in window pixels. The pending tree changes are flushed first so that the test sees
// the present positions. An object with a clip depth is handled by HitTestMasked, which answers
// where the walk goes on.
SPlacedObject* SPlayerDisplay::HitTest(SFixedPoint p) {
  if (antialias) p = {p.x * 4, p.y * 4};
  FlushDirtyTree();
  SDrawState state;
  state.matrix = viewMatrix;
  SPlacedObject* result = nullptr;
  for (SPlacedObject* c = root.firstChild; c;) {
    if (c->clipDepth) {
      c = HitTestMasked(c, state, p);
      continue;
    }
    HitTestTree(c, state, p, result);
    c = c->next;
  }
  return result;
}

// Tests one object and what it holds. The ancestors are gathered from the inside out and combined
// from the outside in, because each state builds on the one around it. The point is in movie
// coordinates and goes through the view matrix first.
bool SPlayerDisplay::HitsTree(SPlacedObject* o, SFixedPoint moviePoint) {
  if (!o) return false;
  FlushDirtyTree();
  std::vector<SPlacedObject*> above;
  for (SPlacedObject* x = o->parent; x && x != &root; x = x->parent) above.push_back(x);
  SDrawState state;
  state.matrix = viewMatrix;
  for (auto it = above.rbegin(); it != above.rend(); ++it) state = DrawStateCombine(state, *it);
  SPlacedObject* result = nullptr;
  return HitTestTree(o, state, MatrixTransformPoint(viewMatrix, moviePoint), result);
}

void SPlayerDisplay::AddThread(SSpriteThread* t) {
  t->display = this;
  // Adding a listed timeline again changes nothing in the list; linking it twice would make a
  // loop.
  if (t->inThreadList) return;
  t->prevThread = nullptr;
  t->nextThread = threads;
  if (threads) threads->prevThread = t;
  threads = t;
  t->inThreadList = true;
}

void SPlayerDisplay::RemoveThread(SSpriteThread* t) {
  // A clip that goes while its actions run (it removed itself, or a
  // timeline it told to move did) lets them run to their end, as movies
  // expect; its other queued actions go.
  const std::vector<const SActionEntry*> running =
      player && player->Engine() ? player->Engine()->RunningEntries() : std::vector<const SActionEntry*>();
  // Queued actions are purged even for a timeline that is not in the list, so no entry is left
  // pointing to it.
  actions.PurgeThread(t, running);
  initActions.PurgeThread(t, running);
  if (player && player->Engine()) player->Engine()->ForgetThread(t);
  if (!t->inThreadList) return;
  // StepThreads may be in the middle of its walk with this timeline next in line. The cursor moves
  // on before the links are cleared.
  if (stepNext == t) stepNext = t->nextThread;
  if (t->prevThread) t->prevThread->nextThread = t->nextThread;
  else threads = t->nextThread;
  if (t->nextThread) t->nextThread->prevThread = t->prevThread;
  t->nextThread = t->prevThread = nullptr;
  t->inThreadList = false;
}

void SPlayerDisplay::StepThreads() {
  // Stepping one timeline may remove others (RemoveThread moves the cursor
  // past them) and start new ones, which join at the head and first step in
  // the next frame.
  for (SSpriteThread* t = threads; t; t = stepNext) {
    // Taken before the step, since a timeline that removes itself loses its nextThread.
    stepNext = t->nextThread;
    // A clip's enterFrame handlers run before its frame's actions, whether
    // it plays or not.
    if (t->rootObject && t->rootObject->thread == t) QueueClipEvent(t->rootObject, kClipEventEnterFrame);
    t->StepFrame();
  }
  stepNext = nullptr;
}
