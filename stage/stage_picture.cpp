#include "stage/stage_picture.h"

#include "player/pixel_formats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "document/doc_obj.h"
#include "model/cached_options.h"
#include "model/compile_filter.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/exceptions.h"
#include "player/script_engine.h"
#include "stage/stage_view.h"
#include "swf/format/swf_writer.h"

CStagePicture::CStagePicture() = default;
CStagePicture::~CStagePicture() = default;

void CStagePicture::InvalidateContent(const CRect& r) {
  m_recompile = true;
  if (r.right > r.left && r.bottom > r.top) m_dirty.push_back(r);
}

void CStagePicture::InvalidateAllContent() {
  m_recompile = true;
  m_fullRender = true;
}

void CStagePicture::InvalidateView() { m_fullRender = true; }

void CStagePicture::SetCheckerboard(bool on) {
  if (on == m_checkerboard) return;
  m_checkerboard = on;
  // The player paints the background colour or leaves it to the picture:
  // a new compile and a whole render.
  m_recompile = m_fullRender = true;
}

uint32_t CStagePicture::CheckerboardColourAt(double x, double y) {
  // Squares of 1000 twips from the origin, the parity taken of the square's
  // index (rounded down, so the squares left of and above the origin keep
  // the pattern going).
  const long long col = (long long)std::floor(x / 1000.0), row = (long long)std::floor(y / 1000.0);
  return ((col ^ row) & 1) ? 0xE0E0E0u : 0xFFFFFFu;
}

size_t CStagePicture::MemoryBytes() const {
  const size_t picture = m_pixels.capacity() * sizeof(uint32_t);
  // The player's offscreen holds a buffer of the same size.
  const size_t offscreen = m_player ? size_t(m_width) * size_t(m_height) * 4u : 0u;
  return picture + offscreen + m_swf.capacity();
}

namespace {

// Window pixels around an object's bounds that antialiasing and strokes
// may still reach.
constexpr double kCullMargin = 4;

// The children of `timeline` that cannot draw into any of `rects` (window
// pixels): wholly outside all of them. Masks, objects with filters or blend
// modes and objects without bounds always stay.
std::unordered_set<const CDorvoObj*> ChildrenOutside(CDorvoObj* timeline, const std::vector<CRect>& rects) {
  std::unordered_set<const CDorvoObj*> out;
  if (!timeline) return out;
  const CDorvoObjList& children = timeline->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* child = dynamic_cast<CSymbolObj*>(children.GetNext(pos));
    if (!child || child == timeline || child->IsMask() || child->UsesBlendModesOrFilters()) continue;
    if (!child->GetFilterList().IsNull() || child->GetBlendMode() > 1) continue;
    CDoubleRect b;
    child->GetBoundsOnStage(b, nullptr, 0, false);
    if (b.IsEmpty() || !std::isfinite(b.left) || !std::isfinite(b.right) || !std::isfinite(b.top) ||
        !std::isfinite(b.bottom))
      continue;
    b /= 20.0;
    bool touches = false;
    for (const CRect& r : rects) {
      if (b.right + kCullMargin > r.left && b.left - kCullMargin < r.right && b.bottom + kCullMargin > r.top &&
          b.top - kCullMargin < r.bottom) {
        touches = true;
        break;
      }
    }
    if (!touches) out.insert(child);
  }
  return out;
}

}  // namespace

bool CStagePicture::Compile(CDocObj& doc, CDorvoObj* timeline, int frame, const std::vector<CRect>* only) {
  std::unordered_set<const CDorvoObj*> skipped;
  if (only) skipped = ChildrenOutside(timeline, *only);
  const CCompileChildFilter filter([&skipped](const CDorvoObj& c) { return skipped.count(&c) != 0; });
  // The timeline is compiled as it stands at the stage's frame: with the
  // frame preview, each object as its effects show it there; without it,
  // each in its own placement. The stage marks its edge.
  // The timeline goes back to its own frame however the compile ends.
  struct SFrameScope {
    CSceneObj* scene;
    int current;
    ~SFrameScope() {
      if (scene) scene->SetCurrentFrame(current, false);
    }
  };
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, timeline);
  const SFrameScope frameScope{scene, scene ? scene->GetCurrentFrame() : -1};
  if (scene) scene->SetCurrentFrame(frame, false);
  std::vector<BYTE> swf;
  CSwfObjectTokens tokens;
  try {
    CSwf writer(&doc, timeline, timeline, CRect(0, 0, m_width, m_height), doc.IsEditingInContext(),
                CSwf::kStageBorders | CSwf::kStageDefinitionsAsExported | CSwf::kStageBitmapsByToken);
    if (!writer.GetResult()) {
      m_error = writer.GetCompileMessage();
      if (m_error.IsEmpty()) m_error = CString(u"The movie cannot be compiled.");
      return false;
    }
    swf = writer.GetOutput();
    tokens = writer.GetObjectTokens();
  } catch (const CException& e) {
    m_error = e.GetErrorMessage();
    return false;
  }
  ++m_compiles;
  m_partial = !skipped.empty();
  m_lastSkipped = int(skipped.size());
  m_error.Empty();
  m_swf = std::move(swf);
  // The new player draws into the old one's bitmap: a window-sized bitmap
  // allocated and cleared for every compile costs more than the few
  // rectangles an edit repaints.
  std::unique_ptr<NativePlayerWnd> previous = std::move(m_player);
  m_player = std::make_unique<NativePlayerWnd>();
  if (previous) {
    m_player->spareOffscreen.TakeOver(previous->offscreen, m_width, m_height);
    previous.reset();
  }
  // Smoothed edges and images unless the user chose speed over quality.
  m_player->highQuality = GetSmoothEdgesAndImages();
  m_player->SetLoop(false);
  m_player->UseVirtualClock();
  m_player->SetClientRect({0, m_width, 0, m_height});
  m_player->target = &m_target;
  // The stage shows the movie as authored: its scripts never run while it
  // paints (nor can a script that never ends hold the window).
  if (m_player->Engine()) m_player->Engine()->actionLimit = 0;
  // The bitmaps come by token from the characters' kept pixels.
  m_bitmaps.BeginLoad(tokens);
  const bool loaded = m_player->LoadMovieFromBytes(m_swf.data(), m_swf.size(), "stage.swf", &m_bitmaps);
  m_bitmaps.EndLoad();
  if (!loaded) {
    m_error = CString(u"The compiled stage is not a movie.");
    m_player.reset();
    return false;
  }
  m_player->rootLevel.Stop();
  // Behind a checkerboard the player paints no background of its own:
  // the movie draws over the squares the picture puts there first.
  if (m_checkerboard) {
    m_player->display.backgroundColour = kBackgroundNone;
    m_player->display.backgroundLevel = std::numeric_limits<int>::max();
    m_player->display.InvalidateAll();
  }
  return true;
}

void CStagePicture::Resize(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (w == m_width && h == m_height) return;
  m_width = w;
  m_height = h;
  m_pixels.assign(size_t(w) * size_t(h), 0xFF000000u | m_pasteboard);
  m_target.bits = m_pixels.data();
  m_target.width = w;
  m_target.height = h;
  m_target.stride = w;
  // The player's offscreen has the client's size: a new size plays the
  // compile in a new player.
  m_fullRender = true;
  m_recompile = true;
}

void CStagePicture::Render(const CRect& rect, const CStageView& view) {
  CRect r(std::max<LONG>(0, rect.left), std::max<LONG>(0, rect.top), std::min<LONG>(m_width, rect.right),
          std::min<LONG>(m_height, rect.bottom));
  if (r.right <= r.left || r.bottom <= r.top || !m_player) return;
  ++m_renders;
  m_lastArea += (long long)(r.right - r.left) * (r.bottom - r.top);
  if (m_checkerboard) {
    // The squares first, in the player's own bitmap, which the movie then
    // draws over; the clip has no stage edge, so no pasteboard either.
    m_player->EnsureOffscreen(false);
    SOffscreen& off = m_player->offscreen;
    if (off.HasPixels()) {
      const LONG right = std::min<LONG>(r.right, off.width), bottom = std::min<LONG>(r.bottom, off.height);
      for (LONG y = r.top; y < bottom; ++y) {
        uint32_t* row = off.bits + size_t(y) * size_t(off.stride);
        for (LONG x = r.left; x < right; ++x) {
          const CDoublePoint d = view.WindowToDoc(CDoublePoint(x + 0.5, y + 0.5));
          row[x] = 0xFF000000u | CheckerboardColourAt(d.x, d.y);
        }
      }
    }
    m_player->RenderArea({int32_t(r.left), int32_t(r.right), int32_t(r.top), int32_t(r.bottom)});
    if (m_screenFormat < kPixel24)
      ReducePixels(m_screenFormat, m_pixels.data(), m_width, int(r.left), int(r.top), int(r.right - r.left),
                   int(r.bottom - r.top), kDitherOrdered, m_palette.get());
    return;
  }
  m_player->RenderArea({int32_t(r.left), int32_t(r.right), int32_t(r.top), int32_t(r.bottom)});
  // Outside the movie's stage the pasteboard shows.
  const CDoubleRect stage = view.DocToWindow(CDoubleRect(0.0, 0.0, view.GetStageWidth() * 20.0, view.GetStageHeight() * 20.0));
  const int sl = int(std::lround(stage.left)), st = int(std::lround(stage.top));
  const int sr = int(std::lround(stage.right)), sb = int(std::lround(stage.bottom));
  const uint32_t pb = 0xFF000000u | m_pasteboard;
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint32_t* row = m_pixels.data() + size_t(y) * size_t(m_width);
    if (y < st || y >= sb) {
      std::fill(row + r.left, row + r.right, pb);
      continue;
    }
    for (LONG x = r.left; x < std::min<LONG>(r.right, sl); ++x) row[x] = pb;
    for (LONG x = std::max<LONG>(r.left, sr); x < r.right; ++x) row[x] = pb;
  }
  // A 24-bit screen shows every colour of the picture as it is.
  if (m_screenFormat < kPixel24)
    ReducePixels(m_screenFormat, m_pixels.data(), m_width, int(r.left), int(r.top), int(r.right - r.left),
                 int(r.bottom - r.top), kDitherOrdered, m_palette.get());
}

void CStagePicture::SetScreenFormat(int format) {
  if (format < kPixelIndex1 || format > kPixel32Other || format == m_screenFormat) return;
  m_screenFormat = format;
  m_palette.reset();
  if (IsPaletteFormat(format)) {
    const std::vector<uint32_t> colours = StandardPalette(format);
    m_palette = std::make_unique<SPaletteMap>();
    BuildPaletteMap(*m_palette, colours.data(), int(colours.size()));
  }
  m_fullRender = true;
}

bool CStagePicture::Update(CDocObj& doc, CDorvoObj* timeline, int frame, const CStageView& view,
                           std::vector<CRect>* changed) {
  m_lastArea = 0;
  // While the movie compiles for an export (whose progress display lets the
  // window repaint), the picture stays as it was: a compile for the stage
  // would run inside the export's.
  if (doc.GetActiveWriter()) return true;
  Resize(view.GetWindowWidth(), view.GetWindowHeight());
  const CDoubleRect visible = view.GetVisibleDocRect();
  if (!(visible == m_visible)) m_fullRender = true;
  if (frame != m_frame) m_recompile = m_fullRender = true;
  // A compile that left children out cannot show the whole window.
  if (m_fullRender && m_partial) m_recompile = true;
  bool ok = true;
  bool fresh = false;
  if (m_recompile || !m_player) {
    // Only dirty rectangles to paint: only what may draw into them.
    const bool onlyDirty = !m_fullRender && m_player && !m_dirty.empty();
    ok = Compile(doc, timeline, frame, onlyDirty ? &m_dirty : nullptr);
    if (!ok) m_fullRender = true;
    fresh = ok;
    m_frame = frame;
  }
  m_recompile = false;
  // A new player starts with the movie's own frame as its view.
  if (m_player && (fresh || m_fullRender || !(visible == m_visible))) {
    m_player->SetZoomRect(int32_t(std::lround(visible.left)), int32_t(std::lround(visible.top)),
                          int32_t(std::lround(visible.right)), int32_t(std::lround(visible.bottom)));
  }
  m_visible = visible;
  if (fresh && !m_fullRender && m_player) {
    // A new compile for a few dirty rectangles: the new player draws only
    // them (everything else of the picture is what it was).
    m_player->EnsureOffscreen(false);
    m_player->display.FlushDirtyTree();
    m_player->display.ClearDirtyArea();
  }
  if (m_fullRender) {
    if (!m_player) std::fill(m_pixels.begin(), m_pixels.end(), 0xFF000000u | m_pasteboard);
    Render(CRect(0, 0, m_width, m_height), view);
    if (changed) changed->push_back(CRect(0, 0, m_width, m_height));
  } else {
    for (const CRect& r : m_dirty) {
      Render(r, view);
      if (changed) changed->push_back(r);
    }
  }
  m_fullRender = false;
  m_dirty.clear();
  return ok;
}
