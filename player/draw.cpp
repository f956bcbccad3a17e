// Drawing placed objects by character type, masks, bounds and hit tests.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "player/bit_writer.h"
#include "player/display.h"
#include "player/edit_text.h"
#include "player/editor_shapes.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/shape_parser.h"
#include "player/text_format.h"
#include "swf/format/swf_codes.h"

// Turns the tree of placed objects into edges and fills for a raster, and answers bounds and point
// queries over the same tree. UpdateTree comes first: it drops stale render data, recomputes
// device bounds and invalidates the areas that changed. DrawTree then walks the children in list
// order, handing matrix, colour transform and blend mode down in SDrawState values. BuildEdges
// fills an object's two lists only while both are empty, so draws and hit tests share them until
// FreeRenderData clears them. A mask gathers its content into one clip fill, and a filtered object
// is drawn by pointing drawRaster at a layer, then returns as a bitmap fill.
SDrawState DrawStateCombine(const SDrawState& state, const SPlacedObject* child) {
  SDrawState s;
  // The child's matrix applies first, the parent's after it. This is done for a filtered object
  // too, since its layer uses the same device coordinates as the display.
  s.matrix = MatrixConcat(child->matrix, state.matrix);
  // A filtered object draws plainly on its layer: its colour transform,
  // those above it and its blend mode apply to the filtered layer.
  if (!child->filters.empty()) return s;
  s.cx = state.cx;
  CxConcat(s.cx, child->cx);
  // The blend mode is the child's own and replaces the parent's, while the colour transforms above
  // accumulate.
  s.blendMode = uint8_t(child->blendMode);
  return s;
}

// `m` must already contain the object's own matrix. The result covers the object's character
// alone, so a clip's box says nothing about where its children lie.
void ComputeDeviceBounds(SPlacedObject* o, const SFixedMatrix& m) {
  if (!o->character) {
    RectSetEmpty(o->lastBounds);
    return;
  }
  SFixedRect b = o->character->bounds;
  // A morph's box depends on its ratio, so a new ratio needs the bounds computed again as a new
  // matrix does.
  if (o->character->type == kCharMorph) b = LerpRect(o->character->bounds, o->character->endBounds, o->ratio);
  o->lastBounds = MatrixTransformRect(m, b);
}

// Finds the picture of a bitmap or video character, decoding a bitmap tag on first use. The
// character keeps the pixels, so the pointer is good only as long as the character. A video
// without a frame gives null, but a bitmap that has no data comes back without pixels, so callers
// still have to ask HasPixels.
SBitmapCore* LevelBitmap(SMovieLevel* level, int id) {
  if (!level) return nullptr;
  SCharacter* c = level->FindCharacter(uint16_t(id));
  if (c && c->type == kCharVideo) return c->bitmap.HasPixels() ? &c->bitmap : nullptr;
  if (!c || c->type != kCharBitmap) return nullptr;
  if (!c->bitmap.HasPixels() && c->data) DecodeBitmapTag(c->bitmap, c->data, c->dataLength, &level->jpegTables);
  return &c->bitmap;
}

void SPlayerDisplay::RenderContextFor(SPlacedObject* o, SRenderContext& ctx) {
  ctx.edgePool = &edgePool;
  ctx.fillPool = &fillPool;
  // Taken from drawRaster rather than `raster`: while a filter layer is being drawn, new fills
  // have to belong to the layer's raster.
  ctx.raster = drawRaster;
  ctx.antialias = antialias;
  ctx.level = o && o->character ? o->character->level : nullptr;
}

// Empties both lists, which lets BuildEdges build them again. Edges are chained by `next` and
// fills by `nextInObject`; the link is read before the record goes back to its pool.
void SPlayerDisplay::FreeRenderData(SPlacedObject* o) {
  SRasterEdge* e = o->edges;
  while (e) {
    SRasterEdge* n = e->next;
    edgePool.Delete(e);
    e = n;
  }
  o->edges = nullptr;
  SFillRecord* f = o->fills;
  while (f) {
    SFillRecord* n = f->nextInObject;
    ReleaseFill(f);
    fillPool.Delete(f);
    f = n;
  }
  // A masking clip's fill is what everything inside it draws into: their
  // edges go with it rather than point at a fill that is gone.
  const uint8_t type = o->character ? o->character->type : 0;
  // Has to be worked out before `fills` is cleared below. A container gets a fill of its own only
  // when BuildEdges made it a mask, so a fill here means that edges further down point at it.
  const bool heldClip = o->fills && (type == kCharButton || type == kCharSprite || type == kCharLoadedMovie);
  o->fills = nullptr;
  if (heldClip) FreeInnerRenderData(o);
}

// The walk goes through the whole subtree because a mask's clip fill is handed down through nested
// containers. Where FreeRenderData has already emptied a nested mask, the second descent finds
// empty lists.
void SPlayerDisplay::FreeInnerRenderData(SPlacedObject* o) {
  for (SPlacedObject* c = o->firstChild; c; c = c->next) {
    FreeRenderData(c);
    FreeInnerRenderData(c);
  }
}

void SPlayerDisplay::ReleaseChildren(SPlacedObject* o) {
  SPlacedObject* c = o->firstChild;
  // The list is detached before the children go, so nothing that looks at `o` meanwhile walks into
  // a freed child.
  o->firstChild = nullptr;
  o->lastPlaced = nullptr;
  while (c) {
    SPlacedObject* n = c->next;
    ReleaseChildren(c);
    // Only a child that was drawn has left pixels to repaint. This needs its last bounds, so it
    // comes before the object returns to the pool.
    if (c->drawn) Invalidate(ReachBounds(c));
    if (tracking == c) tracking = nullptr;
    ReleaseObject(c);
    objectPool.Delete(c);
    c = n;
  }
}

// Cuts the ties other parts have to the object and frees what it owns. It neither unlinks the
// object from its parent's list nor returns it to the pool; ReleaseChildren shows the order:
// children first, then this, then the pool.
void SPlayerDisplay::ReleaseObject(SPlacedObject* o) {
  if (o->parent && o->parent->lastPlaced == o) o->parent->lastPlaced = nullptr;
  // A field goes with its object, whichever way the object goes: the focus
  // and the caret must never reach a freed field.
  if (o->editText) {
    if (player && player->focusedText == o->editText) player->focusedText = nullptr;
    --textFields;
    delete o->editText;
    o->editText = nullptr;
  }
  FreeRenderData(o);
  if (player && player->Engine()) player->Engine()->ForgetDisplay(o);
  if (player) {
    if (player->dragged == o) player->dragged = nullptr;
    if (player->markedObject == o) player->markedObject = nullptr;
  }
  if (o->ownsThread && o->thread) {
    SSpriteThread* t = o->thread;
    // Cleared before the delete, so whatever the thread's destruction reaches through the object
    // finds no thread there.
    o->thread = nullptr;
    // A movie loaded into a clip lives with its object: it lets go of the
    // object first, and the character forgets it.
    if (o->character && o->character->type == kCharLoadedMovie && o->character->level == t) {
      t->rootObject = nullptr;
      // The blocks below read the character's level again; left set, it would point at the thread
      // just deleted.
      o->character->level = nullptr;
    }
    delete t;
  }
  if (o->character && o->character->type == kCharLoadedMovie) {
    SMovieLevel* lv = o->character->level;
    if (lv && lv->rootObject == o) lv->rootObject = nullptr;
  }
  if (o->character && o->character->level && o->character->level->rootObject == o)
    o->character->level->rootObject = nullptr;
  // Comes last because the steps above still read the character's type and level.
  if (o->ownsCharacter && o->character) {
    delete o->character;
    o->character = nullptr;
  }
}

// Brings the subtree's bounds up to date and answers whether anything in it changed. `force` is
// handed down, so a changed parent redoes its children. A changed child also forces its siblings:
// with A, B, C and only B dirty, A is passed over, B reports a change, A is then redone with force
// and C follows with force. The true answer makes the parent do the same among its own children.
bool SPlayerDisplay::UpdateTree(SPlacedObject* o, const SFixedMatrix& parentMatrix, bool force) {
  const SFixedMatrix local = MatrixConcat(o->matrix, parentMatrix);
  force = force || o->dirty;
  if (force) {
    FreeRenderData(o);
    if (o->drawn) {
      // Invalidates the old place while lastBounds and filterReach still describe it; the call
      // further down covers the new place.
      Invalidate(ReachBounds(o));
      o->drawn = false;
    }
    ComputeDeviceBounds(o, local);
    // Filters carry what an object draws, and what its children draw, out
    // of its bounds.
    int32_t reach = o->parent ? o->parent->filterReach : 0;
    if (!o->filters.empty()) {
      // Device units are quarter pixels with antialiasing. A filter reaching 5 by 3 pixels adds (5
      // + 1) * 4 = 24 units to what the parent passed down, whose reach is already current because
      // parents are updated first. The cap keeps deep nesting from overflowing the sum.
      const SFilterReach r = FilterListReach(o->filters, FilterScale());
      const int32_t unit = antialias ? 4 : 1;
      reach = std::min<int32_t>(reach + (std::max(r.x, r.y) + 1) * unit, 1 << 20);
    }
    o->filterReach = reach;
    if (!directDraw) Invalidate(ReachBounds(o));
    o->dirty = false;
  }
  for (SPlacedObject* c = o->firstChild; c; c = c->next) {
    const bool changed = UpdateTree(c, local, force);
    if (changed && !force) {
      force = true;
      // A container used as a mask holds the clip fill its children's edges were built into, so a
      // change inside it means building the whole mask again.
      if (o->clipDepth) FreeRenderData(o);
      // The children before `c` were visited without force; this catches them up and stops at `c`,
      // which is already done.
      for (SPlacedObject* e = o->firstChild; e != c; e = e->next) UpdateTree(e, local, true);
    }
  }
  return force;
}

void SPlayerDisplay::DrawTree(SPlacedObject* o, const SDrawState& parentState, SFillRecord* clip) {
  if (!o->visible) return;
  // True also covers a filtered object of which nothing shows. False means nothing was drawn, and
  // the object goes on to the plain path.
  if (o != &root && !o->filters.empty() && DrawFiltered(o, parentState, clip)) return;
  // The root takes the state as it is given and its own matrix is left out, as LocalToGlobal and
  // GlobalToLocal also leave it out.
  DrawTreeBody(o, o == &root ? parentState : DrawStateCombine(parentState, o), clip);
}

// `state` already includes the object's matrix. The children are walked even when the object's own
// box misses the raster, because lastBounds leaves them out.
void SPlayerDisplay::DrawTreeBody(SPlacedObject* o, const SDrawState& state, SFillRecord* clip) {
  SRaster& target = *drawRaster;
  const SFixedRect rclip{target.xlo, target.xhi, target.ylo, target.yhi};
  if (o != &root && RectsTouch(o->lastBounds, rclip)) {
    if (clip && o->editText && !(o->editText->flags & SEditText::kUseOutlines)) {
      // Device-font text cannot be masked: it is left out, and said so.
      ReportMaskedDeviceText(o);
    } else {
      // The edges are built without the clip, which goes to the raster with them instead. The
      // lists therefore stay usable whichever mask covers the object.
      BuildEdges(o, state, nullptr);
      target.AddObjectEdges(o->edges, o->fills, clip);
    }
    // Tells UpdateTree and ReleaseChildren that this area has to be repainted when the object
    // changes or goes.
    o->drawn = true;
  }
  for (SPlacedObject* c = o->firstChild; c;) {
    if (c->clipDepth) {
      // Draws the mask together with the siblings it covers and answers the first one still to be
      // drawn.
      c = DrawClipLayer(c, state, clip);
    } else {
      DrawTree(c, state, clip);
      c = c->next;
    }
  }
}

void SPlayerDisplay::ReportMaskedDeviceText(SPlacedObject* o) {
  if (!player) return;
  if (!maskedDeviceTextNoticed) {
    maskedDeviceTextNoticed = true;
    player->PlayerMessage(
        "Some device font text objects can't be shown possibly because the Mask off-stage objects is enabled (see "
        "Export Panel > Export options for SWF)");
  }
  // The frame of the timeline the field is on (1-based).
  int frame = 0;
  for (SPlacedObject* p = o->parent; p; p = p->parent) {
    if (p->thread) {
      frame = p->thread->currentFrame;
      break;
    }
  }
  // The frame counter starts at 0 and the message adds 1: a counter of 4 reads as frame 5, and a
  // negative one as frame 1.
  if (frame < 0) frame = 0;
  const SMovieLevel* level = o->character ? o->character->level : nullptr;
  std::string name = DescribeObject(o, (level ? level->version : player->RootVersion()) >= 6);
  // The message is the script engine's text: ANSI below SWF 6.
  if (player->RootVersion() < 6) name = Utf16ToAnsi(Utf8ToUtf16(name));
  player->PlayerMessage(name + " can't be shown at frame " + std::to_string(frame + 1) + " because it is masked");
}

namespace {
SFillRecord* ClipFillOf(SPlacedObject* o) {
  for (SFillRecord* f = o->fills; f; f = f->nextInObject)
    if (f->type == kFillClip) return f;
  return nullptr;
}
}  // namespace

// Relies on siblings being in depth order. With a mask at depth 2, a clipDepth of 5 and siblings
// at 3, 5 and 8, those at 3 and 5 are drawn into the mask's clip fill and the one at 8 is returned
// to the caller.
SPlacedObject* SPlayerDisplay::DrawClipLayer(SPlacedObject* mask, const SDrawState& state, SFillRecord* clip) {
  // An invisible mask hides the siblings it covers as well, so they are stepped over.
  if (!mask->visible) {
    SPlacedObject* s = mask->next;
    while (s && s->depth <= mask->clipDepth) s = s->next;
    return s;
  }
  const SDrawState ms = DrawStateCombine(state, mask);
  BuildEdges(mask, ms, nullptr);
  SFillRecord* clipFill = ClipFillOf(mask);
  // Unlike an invisible mask, one that built no clip fill does not hide anything: the caller goes
  // on with the next sibling as ordinary content.
  if (!mask->fills || !clipFill) return mask->next;
  SPlacedObject* s = mask->next;
  while (s && s->depth <= mask->clipDepth) {
    if (s->clipDepth) {
      // An inner mask gets this mask's fill as its outer clip, so its content is cut by both. It
      // may answer a sibling beyond this mask's range, which the loop condition then catches.
      s = DrawClipLayer(s, state, clipFill);
    } else {
      DrawTree(s, state, clipFill);
      s = s->next;
    }
  }
  // `clip` is the clip around this mask, not its own fill; this is what chains nested masks
  // together.
  AddMaskEdges(mask, mask->fills, clip);
  return s;
}

// ---------------------------------------------------------------- filters

struct SPlayerDisplay::SFilterOutput {
  // `fill` points at this bitmap, so the record is allocated on its own to keep its address and
  // must outlive the painting.
  SBitmapCore bitmap;
  SFillRecord* fill = nullptr;
  SRasterEdge* edges = nullptr;
};

namespace {
// Filtered objects inside filtered objects deeper than this are drawn
// without their filters.
constexpr int kMaxFilterNesting = 8;

// The device bounds of what an object and everything inside it draws.
SFixedRect DrawnBounds(const SPlacedObject* o) {
  SFixedRect r = o->lastBounds;
  // Invisible children are left out along with everything inside them, as DrawTree leaves them
  // out.
  for (const SPlacedObject* c = o->firstChild; c; c = c->next)
    if (c->visible) r = RectUnion(r, DrawnBounds(c));
  return r;
}

// Rounds towards minus infinity for a positive `d`, where plain division rounds towards zero: -5
// by 4 gives -2, not -1. Without it, boxes left of or above the origin would lose a pixel.
int32_t FloorDiv(int32_t v, int32_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// Half open: x1 and y1 lie just outside. Cutting two rectangles that do not meet gives ends at or
// before the starts, which Empty reports.
struct SPixelRect {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  SPixelRect Grown(int32_t dx, int32_t dy) const { return {x0 - dx, x1 + dx, y0 - dy, y1 + dy}; }
  SPixelRect Cut(const SPixelRect& o) const {
    return {std::max(x0, o.x0), std::min(x1, o.x1), std::max(y0, o.y0), std::min(y1, o.y1)};
  }
};
}  // namespace

double SPlayerDisplay::FilterScale() const {
  // The matrix entries are 16.16 fixed point. The root of the determinant is the mean scale and
  // does not change when the view is turned. For a = d = 0.05 and no skew it is 0.05, times 20
  // gives 1 device pixel to a stage pixel.
  const double a = viewMatrix.a / 65536.0, b = viewMatrix.b / 65536.0, c = viewMatrix.c / 65536.0,
               d = viewMatrix.d / 65536.0;
  // Movie units are twips: 20 to a stage pixel.
  const double s = std::sqrt(std::fabs(a * d - b * c)) * 20.0;
  return antialias ? s / 4 : s;
}

SFixedRect SPlayerDisplay::ReachBounds(const SPlacedObject* o) const {
  SFixedRect r = o->lastBounds;
  // A negative inset grows the rectangle.
  if (o->filterReach > 0) RectInset(-o->filterReach, r);
  return r;
}

// Draws the subtree on a layer, filters it there, copies the part that shows into a bitmap of its
// own and hands that to the outer raster as a rectangle. The copy is needed because the next
// filtered object at the same nesting level reuses the layer before the outer raster has painted.
bool SPlayerDisplay::DrawFiltered(SPlacedObject* o, const SDrawState& parentState, SFillRecord* clip) {
  if (!bitmap || !bitmap->HasPixels() || filterNesting >= kMaxFilterNesting) return false;
  SRaster* outer = drawRaster;
  const SFixedRect drawn = DrawnBounds(o);
  if (drawn.IsEmpty() || outer->clip.IsEmpty()) return true;
  const int32_t unit = antialias ? 4 : 1;
  const double scale = FilterScale();
  const SFilterReach reach = FilterListReach(o->filters, scale);
  // Low sides round down and high sides round up to whole pixels: with antialiasing, device units
  // 5 to 9 become pixels 1 to 3.
  const SPixelRect object{FloorDiv(drawn.xlo, unit), FloorDiv(drawn.xhi + unit - 1, unit), FloorDiv(drawn.ylo, unit),
                          FloorDiv(drawn.yhi + unit - 1, unit)};
  const SPixelRect filtered = object.Grown(reach.x, reach.y);
  const SPixelRect target{outer->clip.xlo, outer->clip.xhi, outer->clip.ylo, outer->clip.yhi};
  // What shows of the filtered object here, and what of it can reach that.
  const SPixelRect out = filtered.Cut(target);
  if (out.Empty()) return true;
  // Filters draw on pixels from around a place, so the layer needs a margin. With a reach of 10
  // and pixels 100 to 200 showing, 90 to 210 are drawn, cut to the filtered object and to the
  // bitmap.
  const SPixelRect layer = out.Grown(reach.x, reach.y).Cut(filtered).Cut({0, bitmap->width, 0, bitmap->height});
  if (layer.Empty()) return true;
  // Layers are indexed by nesting, so an inner filtered object never draws over the layer its
  // holder is still using. Nesting grows by one at a time, so adding one entry is enough.
  if (filterLayers.size() <= size_t(filterNesting)) {
    auto l = std::make_unique<SFilterLayer>();
    l->raster = std::make_unique<SRaster>();
    filterLayers.push_back(std::move(l));
  }
  SFilterLayer& L = *filterLayers[size_t(filterNesting)];
  // A layer is as large as the display's bitmap, so device coordinates need no shifting. A change
  // of the bitmap's size means creating it again.
  if (L.pixels.width != bitmap->width || L.pixels.height != bitmap->height) {
    L.pixels.Destroy();
    if (!L.pixels.Create(bitmap->width, bitmap->height)) return false;
  }
  const int lw = layer.x1 - layer.x0, lh = layer.y1 - layer.y0;
  uint32_t* const origin = L.pixels.bits + size_t(layer.y0) * size_t(L.pixels.stride) + size_t(layer.x0);
  // Clears the rectangle in use to transparent; the rest of the layer may still hold an earlier
  // object's picture.
  for (int y = 0; y < lh; ++y) std::fill_n(origin + size_t(y) * size_t(L.pixels.stride), lw, 0u);

  SRaster& lr = *L.raster;
  lr.smoothBitmaps = raster.smoothBitmaps;
  lr.ditherMode = raster.ditherMode;
  lr.solidDither = raster.solidDither;
  lr.Attach(&L.pixels, {layer.x0, layer.x1, layer.y0, layer.y1}, antialias ? 1 : 0);
  lr.ResetBuckets();
  lr.destinationValid = 1;
  // From here until it is restored, everything drawn or built goes to the layer. There must be no
  // return in between, or the raster and the nesting count would stay wrong for later objects.
  drawRaster = &lr;
  ++filterNesting;
  // DrawTreeBody and not DrawTree, which would come straight back here. The clip is left out
  // because it cuts the filtered picture when that is added to the outer raster.
  DrawTreeBody(o, DrawStateCombine(parentState, o), nullptr);
  lr.Paint();
  lr.Detach();
  --filterNesting;
  drawRaster = outer;

  ApplyFilterList(o->filters, scale, origin, lw, lh, L.pixels.stride);

  auto* output = new SFilterOutput;
  // Recorded before anything can fail, so the early returns below leave the output to
  // FreeFilterOutputs.
  filterOutputs.push_back(output);
  const int ow = out.x1 - out.x0, oh = out.y1 - out.y0;
  if (!output->bitmap.Init(5, ow, oh, nullptr)) return true;
  output->bitmap.hasAlpha = true;
  for (int y = 0; y < oh; ++y) {
    const uint32_t* from = L.pixels.bits + size_t(out.y0 + y) * size_t(L.pixels.stride) + size_t(out.x0);
    std::memcpy(output->bitmap.pixels + size_t(y) * size_t(output->bitmap.rowBytes), from, size_t(ow) * 4);
  }
  SFillRecord* fill = fillPool.New<SFillRecord>();
  if (!fill) return true;
  output->fill = fill;
  InitFill(fill, outer);
  fill->type = kFillBitmap;
  fill->fillType = 0x43;  // clipped, not smoothed
  fill->bitmap = &output->bitmap;
  fill->transparent = 1;
  fill->blendMode = uint8_t(o->blendMode);
  fill->colourTransform = parentState.cx;
  CxConcat(fill->colourTransform, o->cx);
  fill->styleIndex = 1;
  // One bitmap pixel covers `unit` device units. With antialiasing and out.x0 at 25, the scale is
  // 4 and the offset 100.
  SetBitmapDeviceMatrix(fill, {unit << 16, 0, 0, unit << 16, out.x0 * unit, out.y0 * unit}, antialias);
  // Two upright edges, the left and the right side, enclose the rectangle. Under rule 1 an edge
  // toggles its one fill, so the first switches it on and the second off.
  for (int side = 0; side < 2; ++side) {
    SRasterEdge* e = edgePool.New<SRasterEdge>();
    if (!e) break;
    // Edges keep 16-bit coordinates; without the clamp a far side would wrap round to the opposite
    // end.
    e->x0 = e->cx = e->x2 = int16_t(std::clamp((side ? out.x1 : out.x0) * unit, -32768, 32767));
    e->y0 = int16_t(std::clamp(out.y0 * unit, -32768, 32767));
    e->y2 = int16_t(std::clamp(out.y1 * unit, -32768, 32767));
    e->cy = int16_t((e->y0 + e->y2) / 2);
    e->isLine = 1;
    e->rule = 1;
    e->fill0 = fill;
    e->next = output->edges;
    output->edges = e;
  }
  outer->AddObjectEdges(output->edges, fill, clip);
  o->drawn = true;
  return true;
}

// May run only after the rasters have painted, since their edges and fills refer to these records.
// A fill is released before the bitmap it points at is freed.
void SPlayerDisplay::FreeFilterOutputs() {
  for (SFilterOutput* output : filterOutputs) {
    for (SRasterEdge* e = output->edges; e;) {
      SRasterEdge* n = e->next;
      edgePool.Delete(e);
      e = n;
    }
    if (output->fill) {
      ReleaseFill(output->fill);
      fillPool.Delete(output->fill);
    }
    output->bitmap.Free();
    delete output;
  }
  filterOutputs.clear();
}

void SPlayerDisplay::AddMaskEdges(SPlacedObject* o, SFillRecord* maskFills, SFillRecord* outerClip) {
  const uint8_t type = o->character ? o->character->type : 0;
  // A container holds the mask's fill but no edges. Those sit on its children, so the walk goes
  // down and adds them under the same fill.
  if (type == kCharButton || type == kCharSprite || type == kCharLoadedMovie || type == kCharLevelRoot) {
    for (SPlacedObject* c = o->firstChild; c; c = c->next) AddMaskEdges(c, maskFills, outerClip);
    return;
  }
  o->drawn = true;
  // With no outer clip this passes kClipChainEnd, not the null that unmasked content passes, so
  // mask edges can be told from ordinary ones.
  drawRaster->AddObjectEdges(o->edges, maskFills, outerClip ? outerClip : kClipChainEnd);
}

namespace {

// Walks the text records of the tag. Font, colour, position and height carry over from record to
// record until a flag replaces them, so they live outside the loop.
void BuildText(SPlayerDisplay* d, SPlacedObject* o, const SDrawState& state, SFillRecord* clipFill,
               const SRenderContext& ctx) {
  SCharacter* ch = o->character;
  SStreamCursor c;
  c.Attach(ch->data, ch->dataLength, 0, ch->dataLength);
  const SFixedMatrix textMatrix = MatrixConcat(c.ReadMatrix(), state.matrix);
  const int glyphBits = c.ReadByte();
  const int advanceBits = c.ReadByte();
  const bool rgba = ch->tagCode == SwfTag::kDefineText2;
  const bool mask = o->clipDepth != 0;
  SFillRecord* clip = clipFill;
  SFillRecord* fill = nullptr;
  SShapeParser helper;
  // Parses nothing; it is there to make fills that are linked into the object's list.
  helper.Init(&ctx, nullptr, 0, 0, state.matrix, &o->edges, &o->fills);
  if (mask && !clip) clip = helper.NewClipFill();
  SCharacter* font = nullptr;
  int32_t x = 0, y = 0, height = 0;
  uint16_t fillIndex = 0;
  // The bound ends the loop on data in which the closing zero byte never comes.
  for (int guard = 0; guard < 65536; ++guard) {
    const int flags = c.ReadByte();
    if (flags == 0) break;
    if (flags & 0x08) font = ch->level ? ch->level->FindCharacter(c.ReadU16()) : nullptr;
    if (flags & 0x04) {
      uint8_t rgbaBytes[4];
      // Read even when a clip makes the colour useless, because the cursor has to move past it.
      c.ReadColorBytes(rgbaBytes, rgba);
      if (!clip) {
        fill = helper.NewFill();
        if (fill) {
          CxApplyBytes(state.cx, rgbaBytes);
          SetSolidColour(fill, rgbaBytes);
          fill->blendMode = state.blendMode;
          fill->styleIndex = ++fillIndex;
        }
      }
    }
    // The order of reads is the order of the fields in the record: font, colour, x, y, height.
    // That is why the font flag is tested a second time for the height.
    if (flags & 0x01) x = c.ReadS16();
    if (flags & 0x02) y = c.ReadS16();
    if (flags & 0x08) height = c.ReadU16();
    const int count = c.ReadByte();
    for (int i = 0; i < count; ++i) {
      // Index and advance are read for glyphs that cannot be drawn too; otherwise the bit cursor
      // and the pen position would go out of step.
      const uint32_t glyph = c.ReadBits(glyphBits);
      const int32_t advance = c.ReadSignedBits(advanceBits);
      if (font && font->type == kCharFont && font->data && (fill || clip)) {
        const bool wide = font->tagCode == SwfTag::kDefineFont2 && (font->fontFlags & 0x08);
        const uint32_t entry = wide ? 4 : 2;
        uint32_t glyphs = font->tagCode == SwfTag::kDefineFont2 ? font->glyphCount : 0;
        // This font tag stores no glyph count. Its offset table begins with the offset of the
        // first glyph, which is also the size of the table: a first offset of 20 means 10 entries
        // of 2 bytes.
        if (font->tagCode == SwfTag::kDefineFont && font->dataLength >= 2) glyphs = (font->data[0] | (font->data[1] << 8)) / 2;
        if (glyph < glyphs && (glyph + 1) * entry <= font->dataLength) {
          const uint8_t* p = font->data + glyph * entry;
          const uint32_t off = wide ? (p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)) : (p[0] | (p[1] << 8));
          if (off < font->dataLength) {
            // Glyphs are drawn on a square of 1024 units, so the 16.16 scale is height * 65536 /
            // 1024, or height * 64. A height of 240 makes 1024 units come out as 240.
            const int32_t scale = height << 6;
            SFixedMatrix gm{scale, 0, 0, scale, x, y};
            SShapeParser parser;
            parser.Init(&ctx, font->data, font->dataLength, off, MatrixConcat(gm, textMatrix), &o->edges, &o->fills);
            parser.BuildGlyphEdges(fill, nullptr, clip);
          }
        }
      }
      x += advance;
    }
    // The next record starts on a whole byte.
    c.FlushBits();
  }
  (void)d;
}

// A square of 1024 units as glyph records: scaled, it draws the border and
// background rectangles of text fields.
const std::vector<uint8_t>& UnitSquareGlyph() {
  static const std::vector<uint8_t> records = [] {
    SwfBitWriter w;
    // One bit for fill indexes and none for line indexes, as glyph records are laid out.
    w.Put(1, 4);
    w.Put(0, 4);
    w.RectangleRecords(1024, 1024);
    return w.out;
  }();
  return records;
}

void BuildEditText(SPlayerDisplay* d, SPlacedObject* o, const SDrawState& state, SFillRecord* clipFill,
                   const SRenderContext& ctx) {
  SEditText* e = o->editText;
  // Layout has to succeed first: the line starts, widths and positions read below come from it.
  if (!e || !e->Layout(d->player)) return;
  const bool mask = o->clipDepth != 0;
  SShapeParser helper;
  helper.Init(&ctx, nullptr, 0, 0, state.matrix, &o->edges, &o->fills);
  SFillRecord* clip = clipFill;
  if (mask && !clip) clip = helper.NewClipFill();
  uint16_t styleIndex = 0;
  // The order of calls sets what lies over what, as each fill gets the next styleIndex. Under a
  // clip it answers null, and the shapes go into the clip instead.
  auto solid = [&](const uint8_t rgba[4]) -> SFillRecord* {
    if (clip) return nullptr;
    SFillRecord* f = helper.NewFill();
    if (!f) return nullptr;
    uint8_t b[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    CxApplyBytes(state.cx, b);
    SetSolidColour(f, b);
    f->blendMode = state.blendMode;
    f->styleIndex = ++styleIndex;
    return f;
  };
  auto shape = [&](const uint8_t* data, uint32_t size, uint32_t at, const SFixedMatrix& m, SFillRecord* fill,
                   const SFixedRect* deviceClip = nullptr) {
    if (!fill && !clip) return;
    SShapeParser parser;
    parser.Init(&ctx, data, size, at, MatrixConcat(m, state.matrix), &o->edges, &o->fills);
    parser.BuildGlyphEdges(fill, deviceClip, clip);
  };
  auto rect = [&](const SFixedRect& r, SFillRecord* fill, const SFixedRect* deviceClip = nullptr) {
    if (r.xhi <= r.xlo || r.yhi <= r.ylo) return;
    const std::vector<uint8_t>& sq = UnitSquareGlyph();
    // The square has sides of 1024, so a factor of 64 in 16.16 gives back the wanted length: for a
    // width of 2000, 1024 * 128000 / 65536 = 2000.
    const SFixedMatrix m{(r.xhi - r.xlo) * 64, 0, 0, (r.yhi - r.ylo) * 64, r.xlo, r.ylo};
    shape(sq.data(), uint32_t(sq.size()), 0, m, fill, deviceClip);
  };
  static const uint8_t kBlack[4] = {0, 0, 0, 255}, kWhite[4] = {255, 255, 255, 255};
  auto rgb = [](uint32_t c, uint8_t out[4]) {
    out[0] = uint8_t(c >> 16);
    out[1] = uint8_t(c >> 8);
    out[2] = uint8_t(c);
    out[3] = 255;
  };
  uint8_t borderColour[4], backgroundColour[4];
  rgb(e->borderColor, borderColour);
  rgb(e->backgroundColor, backgroundColour);
  const bool border = (e->flags & SEditText::kBorder) != 0;
  const SFixedRect& b = e->bounds;
  if (!mask && border && e->background) {
    // The border's colour under all, the background inside it.
    rect(b, solid(borderColour));
    rect({b.xlo + 20, b.xhi - 20, b.ylo + 20, b.yhi - 20}, solid(backgroundColour));
  } else if (!mask && border) {
    // A border alone is its four sides.
    SFillRecord* f = solid(borderColour);
    rect({b.xlo, b.xhi, b.ylo, b.ylo + 20}, f);
    rect({b.xlo, b.xhi, b.yhi - 20, b.yhi}, f);
    // The upright sides stop 20 twips, one pixel, short of both ends, so the shared fill does not
    // cover the corners twice.
    rect({b.xlo, b.xlo + 20, b.ylo + 20, b.yhi - 20}, f);
    rect({b.xhi - 20, b.xhi, b.ylo + 20, b.yhi - 20}, f);
  } else if (!mask && e->background) {
    rect(b, solid(backgroundColour));
  }
  // The focused field shows its selection (black under white glyphs) and
  // its caret.
  const bool focused = d->player && d->player->focusedText == e && !mask;
  const int selLo = e->SelectionStart(), selHi = e->SelectionEnd();
  const bool selection = focused && selLo < selHi;
  const bool caretShown = focused && !d->player->caretHidden && !(e->flags & SEditText::kReadOnly);
  // Made before the text's fill so that it lies under the glyphs, although its rectangle is added
  // after them.
  SFillRecord* highlightFill = selection ? solid(kBlack) : nullptr;
  SFillRecord* textFill = solid(e->colour);
  // One fill per colour of the runs (the field's own colour first).
  std::vector<std::pair<uint32_t, SFillRecord*>> runFills;
  const uint32_t fieldRgb = (uint32_t(e->colour[0]) << 16) | (uint32_t(e->colour[1]) << 8) | e->colour[2];
  runFills.emplace_back(fieldRgb, textFill);
  auto runFill = [&](const STextFormat* run) -> SFillRecord* {
    if (!run || !run->color) return textFill;
    for (const auto& [rgb, fill] : runFills)
      if (rgb == *run->color) return fill;
    // Holds the field's own colour and up to 64 others; runs in further colours are drawn in the
    // field's colour.
    if (runFills.size() > 64) return textFill;
    // Runs carry no alpha, so the field's is used.
    uint8_t bytes[4] = {uint8_t(*run->color >> 16), uint8_t(*run->color >> 8), uint8_t(*run->color), e->colour[3]};
    SFillRecord* fill = solid(bytes);
    runFills.emplace_back(*run->color, fill);
    return fill;
  };
  SFillRecord* selectedFill = selection ? solid(kWhite) : nullptr;
  // Glyphs stay inside the layout rectangle: device-font glyphs always,
  // embedded ones when a line is wider than the room.
  const SFixedRect layoutDevice = MatrixTransformRect(state.matrix, e->layout);
  const SFixedRect* glyphClip = (!e->useEmbedded || e->wide) ? &layoutDevice : nullptr;
  SFixedRect widened = e->layout;
  widened.xlo -= 100;
  const SFixedRect widenedDevice = MatrixTransformRect(state.matrix, widened);
  // This replaces either choice above with a box that is 100 twips, five pixels, wider on the
  // left.
  if (e->version >= 8 && (e->flags & SEditText::kClipToLayout)) glyphClip = &widenedDevice;
  const std::u16string shown = e->Shown();
  const int lines = e->LineCount();
  const int32_t scale = e->fontHeight << 6;
  const int32_t right = e->layout.xhi - e->rightMargin;
  const bool wrap = (e->flags & SEditText::kWordWrap) != 0;
  const int caretLine = caretShown ? e->LineOf(e->caret) : -1;
  // Upright and not flipped, the lines go down the screen in order: those
  // above it are passed over at once (two lines short, for the rounding)
  // and the first below it ends the field.
  const SFixedMatrix& m = state.matrix;
  const bool upright = m.b == 0 && m.c == 0 && m.d > 0;
  int firstRow = 0;
  if (upright && e->lineHeight > 0 && int64_t(m.d) * e->lineHeight >= 4 * int64_t(kFixedOne)) {
    const int64_t screenTop = (int64_t(d->deviceBounds.ylo) - m.ty) * kFixedOne / m.d;
    const int64_t above = (screenTop - e->layout.ylo - 2 * int64_t(e->lineHeight)) / e->lineHeight - 2;
    firstRow = int(std::clamp<int64_t>(above, 0, std::max(0, lines - e->vscroll - e->extraLines)));
  }
  SRunCursor runs(e->runs);
  for (int line = e->vscroll + e->extraLines + firstRow, row = firstRow; line < lines; ++line, ++row) {
    const int32_t top = e->layout.ylo + row * e->lineHeight;
    // Row 0 is exempt, so a field too low for a single line still shows its first.
    if (row > 0 && top + e->ascent > e->layout.yhi) break;
    // A line off the screen draws nothing: a field grown far past it (a
    // log a line longer each frame) costs what it shows.
    {
      const int64_t width = e->LineWidth(line);
      // The width is capped before it is narrowed, so a very long line cannot overflow the box.
      // The margin leaves room for what hangs over a line's sides.
      const int32_t reach = int32_t(std::min<int64_t>(width, 1 << 24)) + 2 * std::max(e->fontHeight, e->lineHeight);
      const SFixedRect lineBox{std::min(e->layout.xlo, e->lineX[size_t(line)]) - reach,
                               std::max(e->layout.xhi, e->lineX[size_t(line)]) + reach, top - e->lineHeight,
                               top + 2 * e->lineHeight};
      const SFixedRect box = MatrixTransformRect(state.matrix, lineBox);
      if (upright && box.ylo > d->deviceBounds.yhi) break;
      // Skipped rather than ending the loop: in a turned or flipped field a later line may still
      // be on the screen.
      if (!RectsTouch(box, d->deviceBounds)) continue;
    }
    const int32_t baseline = top + e->ascent;
    const int start = e->FirstShown(line), end = e->lineStarts[size_t(line) + 1];
    int32_t x = e->lineX[size_t(line)];
    int visibleEnd = end;
    while (visibleEnd > start && (shown[size_t(visibleEnd) - 1] == u'\r' || shown[size_t(visibleEnd) - 1] == u'\n'))
      --visibleEnd;
    int32_t selX0 = 0, selX1 = 0;
    bool selOnLine = false;
    for (int i = start; i < visibleEnd && size_t(i) < e->widths.size(); ++i) {
      const int32_t w = e->widths[size_t(i)];
      // Without wrapping, the line ends at the first character that starts beyond the right
      // margin; one that straddles it is still drawn.
      if (!wrap && x > right) break;
      const bool selected = selection && i >= selLo && i < selHi;
      if (selected) {
        // The selected characters of a line are neighbours, so one span from the first to the last
        // is enough for the highlight.
        if (!selOnLine) selX0 = x;
        selOnLine = true;
        selX1 = x + w;
      }
      const char16_t c = shown[size_t(i)];
      // The character's run: its colour, size and style.
      const STextFormat* run = runs.At(i);
      SFillRecord* fill = selected ? selectedFill : runFill(run);
      // Run sizes are in points and heights in twips: 12 becomes 240. A run without a size keeps
      // the field's height.
      const int32_t height = !run || !run->size ? e->fontHeight : int32_t(std::clamp(*run->size, 0.0, 3000.0) * 20);
      const int32_t glyphScale = height == e->fontHeight ? scale : height << 6;
      // Italic leans the glyph; bold draws it twice, a little apart.
      const bool italic = run && run->italic.value_or(false) && !e->useEmbedded;
      const bool bold = run && run->bold.value_or(false) && !e->useEmbedded;
      // Glyph y grows downwards, so the negative term moves the parts above the baseline to the
      // right, by one unit for every five of height.
      const SFixedMatrix gm{glyphScale, 0, italic ? -glyphScale / 5 : 0, glyphScale, x, baseline};
      auto glyph = [&](const SFixedMatrix& m) {
        if (e->useEmbedded) {
          const uint32_t g = e->embedded.GlyphOf(c);
          const SCharacter* font = e->embedded.character;
          if (g < e->embedded.offsets.size() && e->embedded.offsets[g] < font->dataLength)
            shape(font->data, font->dataLength, e->embedded.offsets[g], m, fill, glyphClip);
        } else if (const std::vector<uint8_t>* records = e->DeviceGlyph(c); records && !records->empty()) {
          shape(records->data(), uint32_t(records->size()), 0, m, fill, glyphClip);
        }
      };
      glyph(gm);
      if (bold) {
        SFixedMatrix heavier = gm;
        // At a height of 240 the second copy lies 10 twips to the right, the minimum; at 600 it
        // lies 20.
        heavier.tx += std::max<int32_t>(10, height / 30);
        glyph(heavier);
      }
      if (run && run->underline.value_or(false)) {
        // At a height of 480 the line lies 40 below the baseline and is 24 thick; at 240 both
        // values are at their minimum of 20.
        const int32_t under = baseline + std::max<int32_t>(20, height / 12);
        rect({x, x + w, under, under + std::max<int32_t>(20, height / 20)}, fill, &layoutDevice);
      }
      x += w;
    }
    if (selOnLine) rect({selX0, selX1, top, top + e->lineHeight}, highlightFill, &layoutDevice);
    if (line == caretLine) {
      const int32_t cx = e->CharX(e->caret);
      rect({cx, cx + 20, top, top + e->lineHeight}, textFill, &layoutDevice);
    }
  }
}

}  // namespace

void SPlayerDisplay::BuildEdges(SPlacedObject* o, const SDrawState& state, SFillRecord* clipFill) {
  // Lists already built are kept whatever `state` and `clipFill` are now. A caller that needs them
  // built differently has to call FreeRenderData first, as the container case below does.
  if (o->edges || o->fills) return;
  SCharacter* ch = o->character;
  if (!ch || (ch->level && ch->level->error)) return;
  SRenderContext ctx;
  RenderContextFor(o, ctx);
  const bool mask = o->clipDepth != 0;
  switch (ch->type) {
    case kCharShape: {
      if (ch->tagCode == SwfTag::kShapeByToken) {
        DrawEditorShape(this, o, state, clipFill, ctx);
        break;
      }
      SShapeParser p;
      p.Init(&ctx, ch->data, ch->dataLength, 0, state.matrix, &o->edges, &o->fills);
      p.SetColorTransform(state.cx);
      p.SetBlendMode(state.blendMode);
      p.SetWithAlpha(ch->tagCode >= SwfTag::kDefineShape3);
      p.SetTagCode(ch->tagCode);
      // Shapes that go into a clip fill always use the winding rule.
      p.SetWinding(ch->windingRule || clipFill != nullptr);
      p.SetMask(mask);
      p.SetDeviceBounds(o->lastBounds);
      p.BuildShapeEdges(true, nullptr, clipFill);
      break;
    }
    case kCharVideo: {
      if (!ch->video || !ch->bitmap.HasPixels()) break;
      SShapeParser p;
      p.Init(&ctx, ch->data, ch->dataLength, 0, state.matrix, &o->edges, &o->fills);
      p.SetColorTransform(state.cx);
      p.SetBlendMode(state.blendMode);
      p.SetTagCode(SwfTag::kDefineShape);
      p.SetWinding(clipFill != nullptr);
      p.SetMask(mask);
      p.SetDeviceBounds(o->lastBounds);
      p.BuildShapeEdges(true, nullptr, clipFill);
      break;
    }
    case kCharMorph: {
      SShapeParser p;
      p.Init(&ctx, ch->data, ch->dataLength, 0, state.matrix, &o->edges, &o->fills);
      const uint32_t offset = p.Cursor().ReadU32();
      // The stored offset counts from just after itself, so `pos` must be read after ReadU32 has
      // moved it: an offset of 100 at the start of the data leads to 104.
      const uint32_t endPos = p.Cursor().pos + offset;
      p.SetColorTransform(state.cx);
      p.SetBlendMode(state.blendMode);
      p.SetWithAlpha(true);
      p.SetTagCode(ch->tagCode);
      p.SetRatio(o->ratio);
      p.SetWinding(clipFill != nullptr);
      p.SetMask(mask);
      p.SetDeviceBounds(o->lastBounds);
      p.BuildMorphEdges(endPos, clipFill);
      break;
    }
    case kCharButton:
    case kCharSprite:
    case kCharLoadedMovie: {
      // A container that is no mask and lies in none has nothing of its own to build; the tree
      // walk visits its children.
      if (!mask && !clipFill) break;
      SFillRecord* clip = clipFill;
      // Only the outermost mask makes a fill. Containers inside it pass the same one on, so the
      // whole subtree ends up in one clip.
      if (!clip) {
        SShapeParser helper;
        helper.Init(&ctx, nullptr, 0, 0, state.matrix, &o->edges, &o->fills);
        clip = helper.NewClipFill();
        if (!clip) break;
      }
      // The children draw into the mask's clip fill: edges a child built
      // for itself (to be drawn or hit-tested on its own) point at fills
      // the mask never paints, and are built again for the mask.
      for (SPlacedObject* c = o->firstChild; c; c = c->next) {
        FreeRenderData(c);
        BuildEdges(c, DrawStateCombine(state, c), clip);
      }
      break;
    }
    case kCharEditText:
      BuildEditText(this, o, state, clipFill, ctx);
      break;
    case kCharText:
      if (ch->tagCode == SwfTag::kTextByToken) {
        if (!mask) DrawEditorText(this, o, state, ctx);
        break;
      }
      BuildText(this, o, state, clipFill, ctx);
      break;
    default:
      break;
  }
}

// Counts how the object's edges are crossed from the point and keeps the tally in each fill's
// `inside`. It relies on lastBounds being current and on those fields being zero on entry. The
// edges built here stay for the next draw.
bool SPlayerDisplay::HitTestObject(SPlacedObject* o, const SDrawState& state, SFixedPoint p) {
  if (!RectContains(o->lastBounds, p) || o->lastBounds.IsEmpty()) return false;
  BuildEdges(o, state, nullptr);
  bool crossed = false;
  SFillRecord* clip = nullptr;
  for (SRasterEdge* e = o->edges; e; e = e->next) {
    // Half open, so a point level with a joint counts once: at y 10, an edge from 0 to 10 is
    // passed over and one from 10 to 20 is taken.
    if (!(e->y0 <= p.y && p.y < e->y2)) continue;
    SCurve q;
    q.x0 = e->x0;
    q.y0 = e->y0;
    q.cx = e->cx;
    q.cy = e->cy;
    q.x2 = e->x2;
    q.y2 = e->y2;
    q.isLine = e->isLine != 0;
    if (CurveCrossings(q, p) == 0) continue;
    crossed = true;
    // Rule 0 toggles the fills on both sides of the edge and rule 1 its single fill. Otherwise the
    // edge's direction is added up, and a sum other than zero means inside.
    switch (e->rule) {
      case 0:
        if (e->fill0) e->fill0->inside ^= 1;
        if (e->fill1) e->fill1->inside ^= 1;
        break;
      case 1:
        if (e->fill0) e->fill0->inside ^= 1;
        break;
      default:
        if (e->fill0) e->fill0->inside = int8_t(e->fill0->inside + e->dir);
        break;
    }
    if (!clip && e->fill0 && e->fill0->type == kFillClip) clip = e->fill0;
  }
  bool result = false;
  if (crossed) {
    if (clip) {
      result = clip->inside != 0;
    } else {
      for (SFillRecord* f = o->fills; f; f = f->nextInObject)
        if (f->inside) result = true;
    }
  }
  for (SFillRecord* f = o->fills; f; f = f->nextInObject) f->inside = 0;
  // Edges may point at a clip fill that belongs to a mask higher up and is not in this object's
  // list, so the tallies are cleared through the edges as well.
  for (SRasterEdge* e = o->edges; e; e = e->next) {
    if (e->fill0) e->fill0->inside = 0;
    if (e->fill1) e->fill1->inside = 0;
  }
  return result;
}

// Tests in drawing order and lets later hits overwrite `result`, so the topmost object wins and a
// child wins over the clip holding it. `result` is left alone when nothing is hit.
bool SPlayerDisplay::HitTestTree(SPlacedObject* o, const SDrawState& parentState, SFixedPoint p,
                                 SPlacedObject*& result) {
  if (!o->visible) return false;
  const SDrawState state = DrawStateCombine(parentState, o);
  bool hit = false;
  if (HitTestObject(o, state, p)) {
    result = o;
    hit = true;
  }
  for (SPlacedObject* c = o->firstChild; c;) {
    if (c->clipDepth) {
      c = HitTestMasked(c, state, p);
      continue;
    }
    if (HitTestTree(c, state, p, result)) hit = true;
    c = c->next;
  }
  return hit;
}

// Decides whether the siblings under a mask are tested at all. A miss skips them up to clipDepth;
// a hit sends the caller on to the next sibling. The mask itself is not reported, as `own` is
// dropped. An invisible mask counts as missed, which matches drawing.
SPlacedObject* SPlayerDisplay::HitTestMasked(SPlacedObject* mask, const SDrawState& state, SFixedPoint p) {
  SPlacedObject* own = nullptr;
  if (!HitTestTree(mask, state, p, own) || !own) {
    SPlacedObject* s = mask->next;
    while (s && s->depth <= mask->clipDepth) s = s->next;
    return s;
  }
  return mask->next;
}

// Each level's box is mapped into its parent's space as a box, as the
// player always measured clips: a child moved within a turned clip measures
// the same as the content drawn there without the move.
SFixedRect SPlayerDisplay::SubtreeBounds(SPlacedObject* o, const SFixedMatrix& m) {
  return MatrixTransformRect(MatrixConcat(o->matrix, m), OwnBounds(o));
}

SFixedRect SPlayerDisplay::OwnBounds(SPlacedObject* o) {
  SFixedRect r;
  if (o->character) r = o->character->bounds;
  // Children are measured in this object's space, hence the identity matrix. A child 0 to 100 wide
  // moved by 50 widens a box of 0 to 80 to 0 to 150. Visibility and masks play no part.
  for (SPlacedObject* c = o->firstChild; c; c = c->next) r = RectUnion(r, SubtreeBounds(c, SFixedMatrix()));
  return r;
}

SFixedPoint SPlayerDisplay::LocalToGlobal(SPlacedObject* o, SFixedPoint p) {
  // Applies the matrices from the object outwards and stops before the root's. The result is in
  // the movie's space, not in device units; a null object leaves the point as it is.
  for (; o && o != &root; o = o->parent) p = MatrixTransformPoint(o->matrix, p);
  return p;
}

SFixedPoint SPlayerDisplay::GlobalToLocal(SPlacedObject* o, SFixedPoint p) {
  SFixedMatrix m;
  // Gathers the same chain as LocalToGlobal into one matrix and inverts it once, so rounding does
  // not add up from an inverse at each level.
  for (SPlacedObject* x = o; x && x != &root; x = x->parent) m = MatrixConcat(m, x->matrix);
  return MatrixTransformPoint(MatrixInvert(m), p);
}
