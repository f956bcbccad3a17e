/*
 * Runs a movie from its arriving bytes to the pixels in the host's buffer. StreamInNew ties a load
 * request to a level, PushData feeds the bytes to it, and DataArrived starts the timers and the
 * first actions once frame 0 can be shown. From then on OnFrameTimer decides how many frames are
 * due, StepTimelines runs sound, loads, timelines and scripts in that order, and RecomputeView
 * hands the changed area to the host or draws it. The `started` flag gates the stepping and the
 * scripts, and the offscreen bitmap is made when first needed. Clips made by scripts pass through
 * the display's Place, with ownership of their characters settled here.
 */
#include "player/player.h"

#include "player/actions.h"
#include "player/edit_text.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/sound.h"
#include "player/sound_object.h"
#include "player/url_loading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>


namespace {

// 268435456 bytes, the limit given to InflateMovie for a compressed movie.
constexpr uint32_t kMaxInflatedMovie = uint32_t(256) << 20;

}  // namespace

SPlayer::SPlayer()
    : display(this), rootLevel(this, 0), m_engine(std::make_unique<SScriptEngine>(this)),
      m_soundDevice(std::make_unique<SNullSoundDevice>()), m_mixer(std::make_unique<SSoundMix>(m_soundDevice.get())) {
  // The root level is a member of the player, so it joins the display's threads here; the other
  // levels join when FindOrCreateLevel or CreateClipMovie allocates them.
  display.AddThread(&rootLevel);
}

// The levels and the queued actions go first, while the mixer and the script engine still exist.
// The mixer goes before the sound device it points to.
SPlayer::~SPlayer() {
  RemoveAllLevels();
  display.actions.Clear();
  display.initActions.Clear();
  m_mixer->Shutdown();
  m_mixer.reset();
  m_engine.reset();
}

// The mixer holds a plain pointer to the device, so it is shut down and destroyed before the
// assignment frees the old device. A null argument becomes the silent device, which keeps that
// pointer valid.
void SPlayer::SetSoundDevice(std::unique_ptr<SSoundDevice> device) {
  if (!device) device = std::make_unique<SNullSoundDevice>();
  m_mixer->Shutdown();
  m_mixer.reset();
  m_soundDevice = std::move(device);
  m_mixer = std::make_unique<SSoundMix>(m_soundDevice.get());
}

void SPlayer::SetMessageSink(SPlayerMessageSink* sink) { m_engine->SetMessageSink(sink); }

uint32_t SPlayer::ClockMs() const { return m_virtualClock ? m_clockNow : PlayerClockMs(); }

// The arguments come as left, top, right, bottom but the rectangle is stored as x low, x high, y
// low, y high. An empty or inverted rectangle ends the zoom instead.
void SPlayer::SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left < right && top < bottom) {
    zoomRect = {left, right, top, bottom};
    RecomputeView(0);
    return;
  }
  ClearZoom();
}

void SPlayer::ClearZoom() {
  // Mode 3 (noScale) falls back to mode 0 (showAll), and the alignment bits stay.
  if ((scaleFlags & 0x0F) == 3) scaleFlags &= ~0x0Fu;
  RectSetEmpty(zoomRect);
  RecomputeView(0);
}

// A call with an unchanged size does nothing, so the bitmap and its picture are kept. Otherwise
// the spare goes too, as it was made for an earlier size. RecomputeView is called here as well
// because EnsureOffscreen returns early for an empty client area.
void SPlayer::ClientResized() {
  const SFixedRect client = GetClientRect();
  if (offscreen.HasPixels() && offscreen.width == client.xhi - client.xlo && offscreen.height == client.yhi - client.ylo)
    return;
  offscreen.Destroy();
  spareOffscreen.Destroy();
  EnsureOffscreen(false);
  RecomputeView(0);
  // A movie that is not scaled sees the stage's new size.
  if (started && (scaleFlags & 0x0F) == 3 && m_engine->BroadcastToToken("Stage", "onResize")) RunFrameActions();
}

// Each mode sets the camera. Mode 0 stops there, mode 1 draws and copies the changed area at once,
// and mode 2 just reports that area to the host, to be painted later. Both of the latter empty
// dirtyUnion when they are done with it.
void SPlayer::RecomputeView(int mode) {
  const SFixedRect client = GetClientRect();
  display.smoothingOff = !smoothImages || (rootLevel.frameCount >= 2 && !bestQuality);
  // An unscaled movie ignores the zoom rectangle and is shown by its own frame.
  const bool useFrame = zoomRect.IsEmpty() || (scaleFlags & 0x0F) == 3;
  display.SetCamera(useFrame ? rootLevel.frameRect : zoomRect, client, highQuality, scaleFlags);
  if (mode == 1) {
    display.FlushDirtyTree();
    SFixedRect u = display.dirtyUnion;
    // With antialiasing the display counts four units to a pixel. The low edge is rounded down and
    // the high edge up, so that partly touched pixels are included: 5..9 becomes 1..3.
    if (!u.IsEmpty() && display.antialias) u = {u.xlo / 4, (u.xhi + 3) / 4, u.ylo / 4, (u.yhi + 3) / 4};
    display.screenDirty = RectUnion(display.screenDirty, u);
    Blit();
    RectSetEmpty(display.dirtyUnion);
  } else if (mode == 2) {
    display.FlushDirtyTree();
    if (!display.dirtyUnion.IsEmpty()) {
      SFixedRect u = display.dirtyUnion;
      if (display.antialias) u = {u.xlo / 4, (u.xhi + 3) / 4, u.ylo / 4, (u.yhi + 3) / 4};
      InvalidateScreenArea(u);
      RectSetEmpty(display.dirtyUnion);
    }
  }
}

// Makes the bitmap if there is none and, with `draw`, renders into it. False means that the memory
// could not be had; an empty client area returns true without a bitmap, so callers must still test
// HasPixels.
bool SPlayer::EnsureOffscreen(bool draw) {
  if (!offscreen.HasPixels()) {
    const SFixedRect client = GetClientRect();
    const int w = client.xhi - client.xlo, h = client.yhi - client.ylo;
    if (client.IsEmpty() || w <= 0 || h <= 0) return true;
    // The spare is tried first to save an allocation. Its pixels still hold an older picture,
    // which is one reason why the whole display is invalidated below.
    if (!offscreen.TakeOver(spareOffscreen, w, h) && !offscreen.Create(w, h)) return false;
    if (display.backgroundColour == kBackgroundNone && paintHook && paintHook->callback)
      paintHook->callback(paintHook->owner, offscreen);
    display.AttachBitmap(&offscreen);
    // Mode 0 is needed here: mode 1 would come back into this function through Blit.
    RecomputeView(0);
    display.InvalidateAll();
    InvalidateScreenArea(client);
  }
  if (draw) display.UpdateScreen();
  return true;
}

// The offscreen is brought up to date even when there is no target to copy to. Without a bitmap
// the client area is painted white instead.
void SPlayer::Blit() {
  const bool ok = EnsureOffscreen(true);
  if (!target) return;
  if (ok && offscreen.HasPixels()) {
    if (zoomOutline && !display.directDraw && !zoomRect.IsEmpty()) DrawZoomOutline();
    // The same coordinates serve both buffers. The rectangle is not emptied here; RenderArea does
    // that after its copy.
    const SFixedRect& r = display.screenDirty;
    if (!r.IsEmpty()) OffscreenBlit(offscreen, *target, r.xlo, r.ylo, r.xhi - r.xlo, r.yhi - r.ylo, r.xlo, r.ylo);
    return;
  }
  const SFixedRect c = GetClientRect();
  // The extra column and row are cut off by TargetClear if the target ends before them.
  if (!c.IsEmpty()) TargetClear(*target, c.xlo, c.ylo, c.xhi - c.xlo + 1, c.yhi - c.ylo + 1);
}

// Draws a dotted frame straight into the offscreen's pixels, in a colour that contrasts with the
// background.
void SPlayer::DrawZoomOutline() {
  SFixedRect r = MatrixTransformRect(display.viewMatrix, zoomRect);
  if (display.antialias) r = {r.xlo >> 2, r.xhi >> 2, r.ylo >> 2, r.yhi >> 2};
  // The two words order their channels differently, so red and blue change places: a red
  // background, 0x0000FF in its low three bytes, gives the ink 0xFF00FFFF, which is cyan.
  const uint32_t bg = display.backgroundColour;  // R, G, B, A bytes
  // The background's inverse as the offscreen's B, G, R, A word.
  const uint32_t ink = 0xFF000000u | (~(bg & 0xFF) & 0xFF) << 16 | (~(bg >> 8) & 0xFF) << 8 | (~(bg >> 16) & 0xFF);
  // Points outside the bitmap are dropped one by one, since a zoomed rectangle can reach past its
  // edges.
  auto plot = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= offscreen.width || y >= offscreen.height) return;
    offscreen.bits[size_t(y) * size_t(offscreen.stride) + size_t(x)] = ink;
  };
  // Every other pixel along the four sides, the dots running on around the
  // corners.
  const int32_t x0 = r.xlo, x1 = std::max(r.xlo, r.xhi - 1), y0 = r.ylo, y1 = std::max(r.ylo, r.yhi - 1);
  // Taken in 64 bits so that far-apart edges do not overflow the subtraction. A side longer than
  // 65536 pixels would cost a long loop of mostly unseen points, so no outline is drawn.
  const int64_t width = int64_t(x1) - x0, height = int64_t(y1) - y0;
  if (width > 1 << 16 || height > 1 << 16) return;
  // One counter runs through the four loops. For corners 0 and 2 on both axes the eight border
  // pixels are steps 0 to 7, and the even ones fall on the four corners.
  int64_t step = 0;
  for (int32_t x = x0; x <= x1; ++x, ++step)
    if (!(step & 1)) plot(x, y0);
  for (int32_t y = y0 + 1; y <= y1; ++y, ++step)
    if (!(step & 1)) plot(x1, y);
  // The test of y1 against y0 keeps a one-row outline from being walked again backwards, which
  // would fill its gaps; the last loop does the same for one column.
  for (int32_t x = x1 - 1; x >= x0 && y1 > y0; --x, ++step)
    if (!(step & 1)) plot(x, y1);
  for (int32_t y = y1 - 1; y > y0 && x1 > x0; --y, ++step)
    if (!(step & 1)) plot(x0, y);
}

// Takes the area in host pixels and scales it by four when the display is antialiased. Once
// copied, the dirty rectangle is emptied so that the next call does not copy it again.
void SPlayer::RenderArea(const SFixedRect& rect) {
  SFixedRect r = rect;
  if (display.antialias) r = {r.xlo * 4, r.xhi * 4, r.ylo * 4, r.yhi * 4};
  display.Invalidate(r);
  Blit();
  RectSetEmpty(display.screenDirty);
}

void SPlayer::TogglePlay() {
  if (rootLevel.playing) {
    rootLevel.Stop();
  } else {
    rootLevel.Play(true);
  }
}

// The target pointer is dropped last; after that Blit still renders but copies nothing.
void SPlayer::EndMovie() {
  StopAllSounds();
  UnloadMovie();
  target = nullptr;
}

// The timers stop first, because EngineStopTimers walks the threads to end their streams and the
// levels among them are freed next. The drag and focus pointers are then cleared, as they may name
// objects of the removed levels.
void SPlayer::UnloadMovie() {
  EngineStopTimers();
  RemoveAllLevels();
  started = false;
  m_soundDue = 0;
  dragged = nullptr;
  focusedText = nullptr;
  textFocus = STextFocus();
  RecomputeView(2);
}

void SPlayer::EngineStartTimers() {
  if (timersRunning) return;
  // The host's timer ticks about ten times a frame, so a frame of 83 ms gives an interval of 8.
  // OnFrameTimer decides on which tick a frame is really due.
  frameInterval = rootLevel.frameDuration / 10;
  if (frameInterval < 1) frameInterval = 1;
  // A host that returns 0 leaves the state untouched, so a later call can try again.
  if (StartTimers(frameInterval, 400)) {
    timersRunning = true;
    timerStart = ClockMs();
    // The first frame is already showing, so the next one is due a whole frame time from now.
    m_nextFrame = timerStart + uint32_t(FrameMs());
    // Streams whose first frame ran before the timers start with it now.
    for (SSpriteThread* t = display.threads; t; t = t->nextThread)
      if (t->streamPending) t->StartStreamSound(t->streamPendingTag, t->currentFrame < 0 ? 0 : t->currentFrame);
  }
}

// The streams are stopped as well, or their sound would run on while the frames stand still.
void SPlayer::EngineStopTimers() {
  if (!timersRunning) return;
  StopTimers();
  timersRunning = false;
  for (SSpriteThread* t = display.threads; t; t = t->nextThread) {
    t->StopStreamSound();
    if (m_mixer) m_mixer->StopThread(t);
  }
}

// A call made while actions are running returns at once, so queued actions are not run inside one
// another. The outermost call works the queue and then does the cleanup that must wait for it.
void SPlayer::RunFrameActions() {
  if (!started || actionNesting > 0) return;
  ++actionNesting;
  RunQueuedActions(this);
  NotifySoundObjects(this);
  --actionNesting;
  // Levels that scripts unloaded go once no action of theirs runs.
  std::vector<int> pending;
  // The list is swapped out first, so that a removal queued during the loop goes into the fresh
  // list and not into the one being walked.
  pending.swap(m_pendingLevelRemovals);
  for (int level : pending) RemoveLevel(level);
  display.RefreshTextFields();
}

void SPlayer::DispatchUrl(const SUrlRequest& request) {
  DispatchGetURL(request.url, request.target, request.hasPost ? std::string_view(request.postData) : std::string_view(),
                 request.method);
}

void SPlayer::StopAllSounds() {
  if (m_mixer) m_mixer->StopAll();
}

// Takes over info.character in both outcomes: the placed object owns it on success, and it is
// deleted here on failure. Callers must not touch it after a null result.
SPlacedObject* SPlayer::PlaceOwnCharacter(SSpriteThread* parent, SPlaceInfo& info) {
  SPlacedObject* o = display.Place(parent->rootObject, info);
  if (!o) {
    delete info.character;
    return nullptr;
  }
  o->ownsCharacter = true;
  return o;
}

// Whatever stands at this depth in the parent is removed first, so the new clip replaces it. Null
// when the parent has no placed object to hold it.
SPlacedObject* SPlayer::CreateEmptyClip(SSpriteThread* parent, std::string_view name, uint16_t depth) {
  if (!parent || !parent->rootObject) return nullptr;
  SCharacter* ch = new SCharacter();
  ch->heap = true;
  ch->id = kEmptySpriteId;
  ch->type = kCharSprite;
  ch->level = parent->level;
  display.Remove(parent->rootObject, depth);
  SPlaceInfo info;
  info.flags = kPlaceCharacter | kPlaceName | kPlaceRatio;
  info.character = ch;
  info.depth = depth;
  info.ratio = 0xFFFF;
  info.name.assign(name);
  return PlaceOwnCharacter(parent, info);
}

SPlacedObject* SPlayer::CreateTextField(SSpriteThread* parent, std::string_view name, uint16_t depth, double x,
                                       double y, double width, double height) {
  if (!parent || !parent->rootObject) return nullptr;
  // The field's record: a dynamic field (read-only to the keyboard) with no
  // font, text or variable of its own.
  static const uint8_t kDynamicField[] = {uint8_t(SEditText::kReadOnly), 0, 0};
  // There are 20 twips to a pixel. The limit times 20 is 2147483640, just inside 32 bits, so large
  // script numbers do not overflow the conversion.
  auto twips = [](double v) { return int32_t(std::clamp(v, -107374182.0, 107374182.0) * 20); };
  SCharacter* ch = new SCharacter();
  ch->heap = true;
  ch->id = kClipMovieId;
  ch->type = kCharEditText;
  ch->level = parent->level;
  // The character keeps a pointer to this record and not a copy, which is why the record is
  // static.
  ch->data = kDynamicField;
  ch->dataLength = sizeof kDynamicField;
  const int32_t w = twips(width), h = twips(height);
  // A negative size reaches left or up from the origin: a width of -100 gives x bounds of -2000 to
  // 0.
  ch->bounds = SFixedRect{std::min(0, w), std::max(0, w), std::min(0, h), std::max(0, h)};
  display.Remove(parent->rootObject, depth);
  SPlaceInfo info;
  info.flags = kPlaceCharacter | kPlaceName | kPlaceMatrix;
  info.character = ch;
  info.depth = depth;
  info.matrix.tx = twips(x);
  info.matrix.ty = twips(y);
  info.name.assign(name);
  info.scriptControlled = true;
  return PlaceOwnCharacter(parent, info);
}

// The sprite stays its definer's: it is placed without ownsCharacter and is not deleted when the
// placing fails, unlike the characters of CreateEmptyClip and CreateTextField.
SPlacedObject* SPlayer::AttachClip(SSpriteThread* parent, SCharacter* sprite, std::string_view name, uint16_t depth) {
  if (!parent || !parent->rootObject || !sprite || sprite->type != kCharSprite) return nullptr;
  display.Remove(parent->rootObject, depth);
  SPlaceInfo info;
  info.flags = kPlaceCharacter | kPlaceName | kPlaceRatio;
  info.character = sprite;
  info.depth = depth;
  info.ratio = 0xFFFF;
  info.name.assign(name);
  return display.Place(parent->rootObject, info);
}

// Levels, objects without a parent and loaded movies cannot be copied and give null. The copy
// starts with its source's matrix, colour transform, blend mode and mask depth.
SPlacedObject* SPlayer::DuplicateClip(SSpriteThread* clip, std::string_view name, uint16_t depth) {
  if (!clip || clip->isLevel || !clip->rootObject || !clip->rootObject->parent) return nullptr;
  SPlacedObject* src = clip->rootObject;
  SPlacedObject* parent = src->parent;
  if (!src->character || src->character->type == kCharLoadedMovie) return nullptr;
  SPlaceInfo info;
  info.flags = kPlaceCharacter | kPlaceMatrix | kPlaceCxform | kPlaceName | kPlaceRatio;
  info.character = src->character;
  info.matrix = src->matrix;
  info.cx = src->cx;
  info.blendMode = src->blendMode;
  info.depth = depth;
  info.ratio = 0xFFFF;
  info.name.assign(name);
  if (src->clipDepth) {
    info.flags |= kPlaceClipDepth;
    info.clipDepth = src->clipDepth;
  }
  // A copy handles the clip events its source handles.
  info.clipActions = src->clipActions;
  if (src->ownsCharacter) {
    // An empty clip's character belongs to its clip: the copy gets its own.
    SCharacter* ch = new SCharacter(*src->character);
    // The copied link would otherwise tie the new character into the list its source is in.
    ch->next = nullptr;
    info.character = ch;
  }
  // A copy into the source's own depth replaces the source: nothing of it
  // is read once it is gone.
  const bool ownCharacter = src->ownsCharacter;
  src = nullptr;
  display.Remove(parent, depth);
  SPlacedObject* o = display.Place(parent, info);
  if (o && ownCharacter) o->ownsCharacter = true;
  // The cloned character has no owner when the placing fails. A shared one is left alone.
  if (!o && ownCharacter) delete info.character;
  return o;
}

// A level is just queued, since a script of its own may be running; RunFrameActions removes it
// when the actions are done. Other clips are removed or replaced at once.
void SPlayer::RemoveClip(SSpriteThread* clip, bool keepPlacement) {
  if (!clip || !clip->rootObject) return;
  SPlacedObject* o = clip->rootObject;
  if (o->parent == &display.root) {
    m_pendingLevelRemovals.push_back(clip->levelNumber);
    return;
  }
  if (keepPlacement) {
    // An empty clip takes the place, so that a movie can load into it.
    SCharacter* ch = new SCharacter();
    ch->heap = true;
    ch->id = kEmptySpriteId;
    ch->type = kCharSprite;
    ch->level = clip->level;
    // The empty clip keeps the bounds of what it replaces.
    if (o->character) ch->bounds = o->character->bounds;
    // ReplaceObject gives its result ownership of the character, so it is freed here just when
    // there is no result.
    if (!ReplaceObject(o, ch, false)) delete ch;
    return;
  }
  display.RemoveObject(o);
}

// Puts a new character in the place of `old`, with its depth, matrix, colours and name. After a
// non-null result `old` must not be used, and the new object owns the character. On null the
// caller still owns the character, but `old` may already be gone: it survives just when it had no
// parent.
SPlacedObject* SPlayer::ReplaceObject(SPlacedObject* old, SCharacter* character, bool keepClipDepth) {
  SPlacedObject* parent = old->parent;
  if (!parent) return nullptr;
  SPlaceInfo info;
  info.flags = kPlaceCharacter | kPlaceMatrix | kPlaceRatio | kPlaceCxform;
  info.character = character;
  info.depth = old->depth;
  info.matrix = old->matrix;
  info.ratio = old->ratio;
  info.cx = old->cx;
  info.blendMode = old->blendMode;
  info.scriptControlled = old->scriptControlled;
  if (!old->name.empty()) {
    info.flags |= kPlaceName;
    info.name = old->name;
  }
  if (keepClipDepth && old->clipDepth) {
    info.flags |= kPlaceClipDepth;
    info.clipDepth = old->clipDepth;
  }
  // The clip keeps its handlers (its data handlers follow a load into it),
  // set after the placing so that they do not run as for a new clip. They
  // are the placement's bytes, which stay with the timeline holding it.
  const SClipActions handlers = old->clipActions;
  // What is needed from `old` has been copied by now, so nothing below reads it.
  display.RemoveObject(old);
  SPlacedObject* o = display.Place(parent, info);
  if (o) {
    o->ownsCharacter = true;
    o->scriptControlled = info.scriptControlled;
    o->clipActions = handlers;
  }
  return o;
}

SValue SPlayer::StageMember(std::string_view name) {
  const int mode = int(scaleFlags & 0x0F);
  if (EqualsNoCase(name, "width") || EqualsNoCase(name, "height")) {
    const bool w = EqualsNoCase(name, "width");
    double v;
    // An unscaled movie sees the size of the window in pixels, the antialiased units divided by 4.
    // In the other modes it sees its own frame, where 11000 twips give 550.
    if (mode == 3) {
      const SFixedRect& b = display.deviceBounds;
      v = (w ? b.xhi - b.xlo : b.yhi - b.ylo) / (display.antialias ? 4.0 : 1.0);
    } else {
      const SFixedRect& f = rootLevel.frameRect;
      v = (w ? f.xhi - f.xlo : f.yhi - f.ylo) / 20.0;
    }
    return SValue::Number(v, kValueInteger);
  }
  if (EqualsNoCase(name, "align")) {
    // The letters come in a fixed order, so an alignment set as "TL" (0x50) reads back as "LT".
    std::string a;
    if (scaleFlags & 0x10) a += 'L';
    if (scaleFlags & 0x20) a += 'R';
    if (scaleFlags & 0x40) a += 'T';
    if (scaleFlags & 0x80) a += 'B';
    return SValue::String(a);
  }
  if (EqualsNoCase(name, "scaleMode")) {
    static const char* const kModes[] = {"showAll", "noBorder", "exactFit", "noScale"};
    return mode <= 3 ? SValue::String(kModes[mode]) : SValue();
  }
  m_engine->ReportError(kErrCannotFind, name, nullptr);
  return SValue();
}

// The scale mode is the low four bits and the alignment the next four, and each is set without
// disturbing the other: 0x53 with "exactFit" becomes 0x52. An unknown mode means showAll, an
// unknown alignment clears the alignment bits, and another member name is ignored without an
// error.
void SPlayer::SetStageMember(std::string_view name, std::string_view value) {
  if (EqualsNoCase(name, "scaleMode")) {
    int mode = 0;
    if (EqualsNoCase(value, "noBorder")) mode = 1;
    if (EqualsNoCase(value, "exactFit")) mode = 2;
    if (EqualsNoCase(value, "noScale")) mode = 3;
    scaleFlags = (scaleFlags & ~0x0Fu) | uint32_t(mode);
  } else if (EqualsNoCase(name, "align")) {
    uint32_t bits = 0;
    const std::string v = ToLowerAscii(value);
    if (v == "t") bits = 0x40;
    else if (v == "b") bits = 0x80;
    else if (v == "l") bits = 0x10;
    else if (v == "r") bits = 0x20;
    else if (v == "tl" || v == "lt") bits = 0x50;
    else if (v == "tr" || v == "rt") bits = 0x60;
    else if (v == "bl" || v == "lb") bits = 0x90;
    else if (v == "br" || v == "rb") bits = 0xA0;
    scaleFlags = (scaleFlags & ~0xF0u) | bits;
  } else {
    return;
  }
  RecomputeView(2);
}

// Steps one frame whatever the clock says, for a host that keeps its own time.
void SPlayer::DoFrame() {
  if (!started) return;
  StepTimelines();
  RecomputeView(2);
}

void SPlayer::StepTimelines() {
  // A device that hears one frame's sound per frame step hears the frame
  // being left before the next one shows, rounded up to whole buffers so
  // that a stream's feed is never behind its timeline.
  if (m_mixer && m_soundDevice && m_soundDevice->Pulled() && m_soundDevice->LockStep()) {
    // Counts sound in buffers and carries the rounding over. At 2.4 buffers a frame, the first
    // step plays 3 and carries -0.6, the next has 1.8 due and plays 2, and five steps play 12 in
    // all. The tiny subtraction stops floating-point noise from costing an extra buffer.
    m_soundDue += double(FrameMs()) * SSoundMix::kDeviceRate / 1000.0 / SSoundMix::kBufferFrames;
    const int n = int(std::ceil(m_soundDue - 1e-9));
    m_soundDue -= n;
    if (n > 0) m_mixer->Pump(n);
  }
  // Loads come before the step, so that new data is there for the timelines; the scripts queued by
  // the step run after it.
  ProcessPendingLoads();
  display.StepThreads();
  RunFrameActions();
  // A selection dragged outside its field goes on scrolling while the mouse
  // is held there.
  if (focusedText && focusedText->selecting) MouseMove(mouse.x, mouse.y);
}

// Before a movie's header gives a duration the default is used, so callers can divide time by a
// positive length.
int SPlayer::FrameMs() const { return rootLevel.frameDuration > 0 ? rootLevel.frameDuration : kDefaultFrameMs; }

// Finds how many frames the sound being heard is ahead of its timeline, from the first playing
// thread whose stream has a position. A lock-step device is fed by the frames themselves and so
// cannot serve as their clock.
bool SPlayer::SoundClockLead(uint32_t now, int& lead) {
  if (!m_mixer || !m_soundDevice || m_soundDevice->LockStep()) return false;
  for (SSpriteThread* t = display.threads; t; t = t->nextThread) {
    const SSoundChannel* ch = t->streamChannel.get();
    if (!ch || !t->playing || ch->info.sampleCount == 0) continue;
    const int64_t heard = m_mixer->StreamPosition(ch, now);
    if (heard < 0) continue;
    // With a stream started at frame 10, 1000 samples a frame and 5000 heard, the sound is at
    // frame 15. A timeline at frame 12 then has a lead of 3.
    const int64_t frame = ch->startFrame + heard / int64_t(ch->info.sampleCount);
    lead = int(std::clamp<int64_t>(frame - t->currentFrame, -16000, 16000));
    return true;
  }
  return false;
}

// Returns the number of frames stepped, which is 0 on a tick where none is due. Drawing is
// requested once, after the last step.
int SPlayer::OnFrameTimer(uint32_t now) {
  if (!started || !timersRunning) return 0;
  const int duration = FrameMs();
  int steps = 0;
  int lead = 0;
  if (SoundClockLead(now, lead)) {
    // A stream is the clock: frames wait while its sound is behind them and
    // are skipped (stepped without drawing) to catch up when it is ahead.
    steps = std::clamp(lead, 0, kMaxCatchUpFrames);
    // Kept one frame ahead, so that the plain clock takes over smoothly when the stream ends.
    m_nextFrame = now + uint32_t(duration);
  } else if (int32_t(now - m_nextFrame) >= 0) {
    // The due time moves on by a whole frame from the old due time, not from now, so late ticks do
    // not add up: due at 1000, ticked at 1006, the next is 1083 for 83 ms. The signed difference
    // also holds when the 32-bit clock wraps.
    steps = 1;
    m_nextFrame += uint32_t(duration);
    // Too far behind (a slow frame): the lost time is dropped rather than
    // run as a burst of frames.
    if (int32_t(now - m_nextFrame) >= 0) m_nextFrame = now + uint32_t(duration);
  }
  // `started` is tested each time because a script in one step can unload the movie.
  for (int i = 0; i < steps && started; ++i) StepTimelines();
  if (steps > 0) RecomputeView(2);
  return steps;
}

int SPlayer::OnFrameTimer() { return OnFrameTimer(ClockMs()); }

// At least 1, even for an overdue frame, and at most one frame, so the result can serve directly
// as a waiting time.
int SPlayer::MsToNextFrame(uint32_t now) const {
  const int duration = std::max(1, FrameMs());
  return std::clamp(int(int32_t(m_nextFrame - now)), 1, duration);
}

// ---------------------------------------------------------------- levels

SMovieLevel* SPlayer::FindLevel(int number) {
  // Movies loaded into clips and variable loaders are not linked into this list, so they are not
  // found by number although they carry one.
  for (SMovieLevel* l = &rootLevel; l; l = l->nextLevel)
    if (l->levelNumber == number) return l;
  return nullptr;
}

// With `keep` an existing level is returned as it is, as for loading variables into it. Without it
// the level is emptied for a new movie, and replacing a loaded level 0 unloads the other levels
// too.
SMovieLevel* SPlayer::FindOrCreateLevel(int number, bool keep) {
  if (number == 0 && rootLevel.buffer && !keep) UnloadMovie();
  SMovieLevel* l = FindLevel(number);
  if (l) {
    if (!keep && (l->buffer || number != 0)) l->FreeLevel();
    return l;
  }
  l = new SMovieLevel(this, number);
  // A new level is linked right behind the root, which stays the head of the list.
  l->nextLevel = rootLevel.nextLevel;
  rootLevel.nextLevel = l;
  display.AddThread(l);
  return l;
}

// The root level is a member and cannot be deleted, so removing level 0 unloads the whole movie. A
// number that is not in the list does nothing.
void SPlayer::RemoveLevel(int number) {
  if (number == 0) {
    UnloadMovie();
    return;
  }
  for (SMovieLevel* l = &rootLevel; l->nextLevel; l = l->nextLevel) {
    if (l->nextLevel->levelNumber == number) {
      SMovieLevel* dead = l->nextLevel;
      l->nextLevel = dead->nextLevel;
      delete dead;
      return;
    }
  }
}

void SPlayer::RemoveAllLevels() {
  // Each level is unlinked before it is deleted, so the list stays walkable during its destructor.
  while (rootLevel.nextLevel) {
    SMovieLevel* dead = rootLevel.nextLevel;
    rootLevel.nextLevel = dead->nextLevel;
    delete dead;
  }
  rootLevel.FreeLevel();
}

// Chooses the level that receives the data: level 0 on a first load whatever the target says,
// otherwise a variables loader, a clip's movie or a numbered level. When none can be had,
// request.level stays null and PushData answers -1.
void SPlayer::StreamInNew(SLoadRequest& request, std::string_view url, SLoadTarget* target) {
  request.url.assign(url);
  request.level = nullptr;
  SMovieLevel* level = nullptr;
  if (firstLoad) {
    request.resize = true;
    level = FindOrCreateLevel(0, false);
  } else {
    request.resize = false;
    if (target) {
      if (target->level < 0 && !target->hasPath) return;
      if (target->variables) {
        level = CreateVariablesLoader(target->level, target->hasPath ? std::string_view(target->path) : "");
      } else if (target->hasPath) {
        SPlacedObject* o = ResolveTarget(this, nullptr, target->path, false);
        if (!o || !o->thread) return;
        level = CreateClipMovie(o->thread);
      } else {
        level = FindOrCreateLevel(target->level, false);
      }
    } else {
      level = FindOrCreateLevel(0, false);
    }
  }
  if (!level) return;
  if (!level->variablesLoader) {
    // The query part sets variables in the level before its data arrives: "a.swf?x=1" passes on
    // "x=1". A variables loader is skipped, as it just collects text.
    const size_t q = url.find('?');
    if (q != std::string_view::npos) ParseVariables(level, url.substr(q + 1));
  }
  level->request = &request;
  request.level = level;
  level->url.assign(url);
  // The first movie's address becomes the base address, and later loads leave it alone.
  if (firstLoad) {
    firstLoad = false;
    baseUrl.assign(url);
  }
}

// The loader is in neither the level list nor the display, so the request holds the way to it;
// StreamClosed deletes it.
SMovieLevel* SPlayer::CreateVariablesLoader(int levelNumber, std::string_view path) {
  auto* l = new SMovieLevel(this, levelNumber);
  // A text buffer only: not on the display, not stepped.
  l->display = nullptr;
  l->variablesLoader = true;
  l->targetLevel = levelNumber;
  l->targetPath.assign(path);
  return l;
}

// The clip's object is replaced by one holding the new movie at the same depth, with its matrix,
// name and handlers. The clip passed in must not be used after success.
SMovieLevel* SPlayer::CreateClipMovie(SSpriteThread* clip) {
  if (!clip || clip->isLevel || !clip->rootObject || !clip->rootObject->parent) return nullptr;
  auto* lv = new SMovieLevel(this, clip->levelNumber);
  SCharacter* ch = new SCharacter();
  ch->heap = true;
  ch->id = kClipMovieId;
  ch->type = kCharLoadedMovie;
  ch->level = lv;
  if (clip->rootObject->character) ch->bounds = clip->rootObject->character->bounds;
  SPlacedObject* o = ReplaceObject(clip->rootObject, ch, true);
  if (!o) {
    // Nothing has taken over the character or the movie yet, so both are freed here.
    delete ch;
    delete lv;
    return nullptr;
  }
  // The object owns the movie: removing it ends the movie.
  o->ownsThread = true;
  o->thread = lv;
  lv->rootObject = o;
  display.AddThread(lv);
  return lv;
}

// Text ends at the first zero byte, and an empty text changes nothing and runs no data handler. A
// path is looked up as a clip first and then as a level's name.
void SPlayer::FinishVariables(SMovieLevel* loader) {
  std::string text(loader->variablesText.begin(), loader->variablesText.end());
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  if (text.empty()) return;
  SSpriteThread* target = nullptr;
  if (!loader->targetPath.empty()) {
    SPlacedObject* o = ResolveTarget(this, nullptr, loader->targetPath, false);
    if (o && o->thread) {
      target = o->thread;
    } else {
      const int n = GetLevelNumber(loader->targetPath);
      if (n >= 0) {
        // `keep` is true so that a movie already in the level is not unloaded by the variables
        // arriving for it.
        SMovieLevel* lv = FindOrCreateLevel(n, true);
        if (lv && lv->EnsureRootObject()) target = lv;
      }
    }
  } else if (loader->targetLevel >= 0) {
    SMovieLevel* lv = FindOrCreateLevel(loader->targetLevel, true);
    if (lv && lv->EnsureRootObject()) target = lv;
  }
  ParseVariables(target, text);
  // The clip's data handlers run once its variables are in.
  if (target && target->rootObject && target->rootObject->thread == target)
    display.QueueClipEvent(target->rootObject, kClipEventData);
}

// Can be called with any split of the data. The return value is -1 when the request has no level,
// as after StreamClosed or CloseStream.
int SPlayer::PushData(SLoadRequest& request, const uint8_t* bytes, size_t length) {
  SMovieLevel* level = request.level;
  if (!level) return -1;
  level->Append(bytes, length);
  DataArrived(level);
  // A clip loading a movie runs its data handlers as the bytes arrive.
  SPlacedObject* clip = level->rootObject;
  if (length && clip && clip->thread == level && clip->parent && clip->parent != &display.root)
    display.QueueClipEvent(clip, kClipEventData);
  // The window is fitted once, as soon as the header gives the frame's size; 11000 twips are 550
  // pixels. Clearing the flag keeps later pieces from resizing it again.
  if (request.resize && level->headerParsed) {
    AdjustWindowForMovie((level->frameRect.xhi - level->frameRect.xlo) / 20,
                         (level->frameRect.yhi - level->frameRect.ylo) / 20);
    request.resize = false;
  }
  return 0;
}

// Cuts the links between request and level in both directions, so neither is left pointing to the
// other. For variables this is the point where the collected text is applied and the loader
// deleted.
void SPlayer::StreamClosed(SLoadRequest& request) {
  SMovieLevel* level = request.level;
  if (level && level->variablesLoader) {
    level->request = nullptr;
    FinishVariables(level);
    delete level;
    request.level = nullptr;
    request.url.clear();
    return;
  }
  if (level) {
    level->request = nullptr;
    if (level->streamChannel) level->PublishLoaded();
    if (request.resize && level->headerParsed)
      AdjustWindowForMovie((level->frameRect.xhi - level->frameRect.xlo) / 20,
                           (level->frameRect.yhi - level->frameRect.ylo) / 20);
  }
  request.level = nullptr;
  request.url.clear();
}

// Acts for the root level until the movie has started. It starts when the seek to frame 0 returns
// 0, or when no more data will come.
void SPlayer::DataArrived(SMovieLevel* level) {
  if (level != &rootLevel || started) return;
  const int r = level->Seek(0, true);
  if (r == 0 || level->IsFullyLoaded()) {
    // Set before the timers start: NativePlayerWnd::StartTimers refuses while `started` is false,
    // and RunFrameActions would return at once.
    started = true;
    if (level->frameCount <= 1 && autoQuality) highQuality = true;
    EngineStartTimers();
    RunFrameActions();
  }
  RecomputeView(2);
}

// The request lives on this stack, which works because StreamClosed detaches it from the level
// before the return.
void SPlayer::LoadMovieFromMemory(const uint8_t* swf, size_t size, SEditorObjects* editor) {
  display.ResetBackground();
  UnloadMovie();
  firstLoad = false;
  SLoadRequest request;
  request.url = "pipe";
  request.resize = true;
  SMovieLevel* level = FindOrCreateLevel(0, false);
  level->request = &request;
  request.level = level;
  level->url = "pipe";
  // Set before PushData, which may already build and run the first frame.
  level->editorObjects = editor;
  PushData(request, swf, size);
  StreamClosed(request);
  level->url.clear();
}

// The size and signature checks and the inflating come before BeginMovieStream, so data refused
// there leaves the current movie running. "CWS" data is inflated first and "FWS" data is used as
// it is.
bool SPlayer::LoadMovieFromBytes(const uint8_t* bytes, size_t size, std::string_view url, SEditorObjects* editor) {
  if (size < 8) return false;
  std::vector<uint8_t> inflated;
  const uint8_t* data = bytes;
  size_t length = size;
  if (bytes[0] == 'C' && bytes[1] == 'W' && bytes[2] == 'S') {
    if (!InflateMovie(bytes, size, kMaxInflatedMovie, inflated)) return false;
    data = inflated.data();
    length = inflated.size();
  } else if (!(bytes[0] == 'F' && bytes[1] == 'W' && bytes[2] == 'S')) {
    return false;
  }
  SLoadRequest request;
  BeginMovieStream(request, url);
  if (editor && request.level) request.level->editorObjects = editor;
  PushData(request, data, length);
  // Read before StreamClosed, which clears request.level.
  const bool ok = request.level && request.level->error == 0;
  StreamClosed(request);
  return ok;
}

// Raising firstLoad makes StreamInNew use level 0, ask for a window resize and take the URL as the
// new base.
void SPlayer::BeginMovieStream(SLoadRequest& request, std::string_view url) {
  display.ResetBackground();
  UnloadMovie();
  firstLoad = true;
  StreamInNew(request, url, nullptr);
}

// ---------------------------------------------------------------- host

NativePlayerWnd::~NativePlayerWnd() { UnloadMovie(); }

// Just notes the interval. The 0 before the movie has started keeps EngineStartTimers from marking
// the timers as running.
int NativePlayerWnd::StartTimers(int frameInterval, int) {
  if (!started) return 0;
  m_timers = frameInterval;
  return 1;
}

void NativePlayerWnd::StopTimers() { m_timers = 0; }

// Detaches the request, so that data still coming for it is turned away by PushData with -1.
void NativePlayerWnd::CloseStream(SLoadRequest* request) {
  if (request) request->level = nullptr;
}

int NativePlayerWnd::FSCommand(std::string_view command, std::string_view) {
  // Command names are case-sensitive from movie version 7 on: "Quit" matches in version 6 but not
  // in 7. A match is answered with 1 and nothing else is done here.
  const bool exact = RootVersion() >= 7;
  auto is = [&](std::string_view name) { return exact ? command == name : EqualsNoCase(command, name); };
  // "exec" would start a program on behalf of the movie: it is refused.
  if (is("quit") || is("fullscreen") || is("allowscale") || is("showmenu")) return 1;
  return 0;
}
