#include "player/player.h"

#include <chrono>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <zlib.h>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

uint32_t ClockMs() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) & 0x7FFFFFFF;
}

constexpr uint32_t kMaxInflatedMovie = uint32_t(256) << 20;

}  // namespace

SPlayer::SPlayer() : display(this), rootLevel(this, 0) {
  display.AddThread(&rootLevel);
}

SPlayer::~SPlayer() {
  RemoveAllLevels();
  display.actions.Clear();
}

void SPlayer::SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left < right && top < bottom) {
    zoomRect = {left, right, top, bottom};
    RecomputeView(0);
    return;
  }
  ClearZoom();
}

void SPlayer::ClearZoom() {
  if ((scaleFlags & 0x0F) == 3) scaleFlags &= ~0x0Fu;
  RectSetEmpty(zoomRect);
  RecomputeView(0);
}

void SPlayer::RecomputeView(int mode) {
  const SFixedRect client = GetClientRect();
  display.smoothingOff = rootLevel.frameCount >= 2 && !bestQuality;
  const bool useFrame = zoomRect.IsEmpty() || (scaleFlags & 0x0F) == 3;
  display.SetCamera(useFrame ? rootLevel.frameRect : zoomRect, client, highQuality, scaleFlags);
  if (mode == 1) {
    display.FlushDirtyTree();
    SFixedRect u = display.dirtyUnion;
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

bool SPlayer::EnsureOffscreen(bool draw) {
  if (!offscreen.HasPixels()) {
    const SFixedRect client = GetClientRect();
    const int w = client.xhi - client.xlo, h = client.yhi - client.ylo;
    if (client.IsEmpty() || w <= 0 || h <= 0) return true;
    if (!offscreen.Create(w, h)) return false;
    if (display.backgroundColour == kBackgroundNone && paintHook && paintHook->callback)
      paintHook->callback(paintHook->owner, offscreen);
    display.AttachBitmap(&offscreen);
    RecomputeView(0);
    display.InvalidateAll();
    InvalidateScreenArea(client);
  }
  if (draw) display.UpdateScreen();
  return true;
}

void SPlayer::Blit() {
  const bool ok = EnsureOffscreen(true);
  if (!target) return;
  if (ok && offscreen.HasPixels()) {
    const SFixedRect& r = display.screenDirty;
    if (!r.IsEmpty()) OffscreenBlit(offscreen, *target, r.xlo, r.ylo, r.xhi - r.xlo, r.yhi - r.ylo, r.xlo, r.ylo);
    return;
  }
  const SFixedRect c = GetClientRect();
  if (!c.IsEmpty()) TargetClear(*target, c.xlo, c.ylo, c.xhi - c.xlo + 1, c.yhi - c.ylo + 1);
}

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

void SPlayer::UnloadMovie() {
  EngineStopTimers();
  RemoveAllLevels();
  started = false;
  dragged = nullptr;
  focusedText = nullptr;
  RecomputeView(2);
}

void SPlayer::EngineStartTimers() {
  if (timersRunning) return;
  frameInterval = rootLevel.frameDuration / 10;
  if (frameInterval < 1) frameInterval = 1;
  if (StartTimers(frameInterval, 400)) {
    timersRunning = true;
    timerStart = ClockMs();
  }
}

void SPlayer::EngineStopTimers() {
  if (!timersRunning) return;
  StopTimers();
  timersRunning = false;
  for (SSpriteThread* t = display.threads; t; t = t->nextThread) t->StopStreamSound();
}

void SPlayer::RunFrameActions() {
  if (!started || actionNesting > 0) return;
  ++actionNesting;
  // No interpreter runs the queue yet: the actions are dropped in order.
  SActionEntry e;
  while (display.actions.Pop(e)) {
  }
  --actionNesting;
}

void SPlayer::DoFrame() {
  if (!started) return;
  // Stepping one timeline may remove others: each is checked against the
  // live list before it steps.
  std::vector<SSpriteThread*> order;
  for (SSpriteThread* t = display.threads; t; t = t->nextThread) order.push_back(t);
  for (SSpriteThread* t : order) {
    bool live = false;
    for (SSpriteThread* x = display.threads; x; x = x->nextThread) {
      if (x == t) {
        live = true;
        break;
      }
    }
    if (live) t->StepFrame();
  }
  RunFrameActions();
  RecomputeView(2);
}

// ---------------------------------------------------------------- levels

SMovieLevel* SPlayer::FindLevel(int number) {
  for (SMovieLevel* l = &rootLevel; l; l = l->nextLevel)
    if (l->levelNumber == number) return l;
  return nullptr;
}

SMovieLevel* SPlayer::FindOrCreateLevel(int number, bool keep) {
  if (number == 0 && rootLevel.buffer && !keep) UnloadMovie();
  SMovieLevel* l = FindLevel(number);
  if (l) {
    if (!keep && (l->buffer || number != 0)) l->FreeLevel();
    return l;
  }
  l = new SMovieLevel(this, number);
  l->nextLevel = rootLevel.nextLevel;
  rootLevel.nextLevel = l;
  display.AddThread(l);
  return l;
}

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
  while (rootLevel.nextLevel) {
    SMovieLevel* dead = rootLevel.nextLevel;
    rootLevel.nextLevel = dead->nextLevel;
    delete dead;
  }
  rootLevel.FreeLevel();
}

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
      level = FindOrCreateLevel(target->level < 0 ? 0 : target->level, false);
    } else {
      level = FindOrCreateLevel(0, false);
    }
  }
  if (!level) return;
  level->request = &request;
  request.level = level;
  level->url.assign(url);
  if (firstLoad) {
    firstLoad = false;
    baseUrl.assign(url);
  }
}

int SPlayer::PushData(SLoadRequest& request, const uint8_t* bytes, size_t length) {
  SMovieLevel* level = request.level;
  if (!level) return -1;
  level->Append(bytes, length);
  DataArrived(level);
  if (request.resize && level->headerParsed) {
    AdjustWindowForMovie((level->frameRect.xhi - level->frameRect.xlo) / 20,
                         (level->frameRect.yhi - level->frameRect.ylo) / 20);
    request.resize = false;
  }
  return 0;
}

void SPlayer::StreamClosed(SLoadRequest& request) {
  SMovieLevel* level = request.level;
  if (level) {
    level->request = nullptr;
    if (request.resize && level->headerParsed)
      AdjustWindowForMovie((level->frameRect.xhi - level->frameRect.xlo) / 20,
                           (level->frameRect.yhi - level->frameRect.ylo) / 20);
  }
  request.level = nullptr;
  request.url.clear();
}

void SPlayer::DataArrived(SMovieLevel* level) {
  if (level != &rootLevel || started) return;
  const int r = level->Seek(0, true);
  if (r == 0 || level->IsFullyLoaded()) {
    started = true;
    if (level->frameCount <= 1 && autoQuality) highQuality = true;
    EngineStartTimers();
    RunFrameActions();
  }
  RecomputeView(2);
}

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
  level->editorObjects = editor;
  PushData(request, swf, size);
  StreamClosed(request);
  level->url.clear();
}

bool SPlayer::LoadMovieFromBytes(const uint8_t* bytes, size_t size, std::string_view url) {
  if (size < 8) return false;
  std::vector<uint8_t> inflated;
  const uint8_t* data = bytes;
  size_t length = size;
  if (bytes[0] == 'C' && bytes[1] == 'W' && bytes[2] == 'S') {
    const uint32_t declared = uint32_t(bytes[4]) | (uint32_t(bytes[5]) << 8) | (uint32_t(bytes[6]) << 16) |
                              (uint32_t(bytes[7]) << 24);
    if (declared < 8 || declared > kMaxInflatedMovie) return false;
    inflated.resize(declared);
    std::memcpy(inflated.data(), bytes, 8);
    inflated[0] = 'F';
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(bytes + 8);
    z.avail_in = uInt(size - 8);
    z.next_out = inflated.data() + 8;
    z.avail_out = declared - 8;
    int r = Z_OK;
    while (r == Z_OK && z.avail_out > 0) r = inflate(&z, Z_SYNC_FLUSH);
    const size_t produced = size_t(declared - 8) - z.avail_out;
    inflateEnd(&z);
    // A stream cut short plays what arrived.
    inflated.resize(8 + produced);
    data = inflated.data();
    length = inflated.size();
  } else if (!(bytes[0] == 'F' && bytes[1] == 'W' && bytes[2] == 'S')) {
    return false;
  }
  display.ResetBackground();
  UnloadMovie();
  firstLoad = true;
  SLoadRequest request;
  StreamInNew(request, url, nullptr);
  PushData(request, data, length);
  const bool ok = request.level && request.level->error == 0;
  StreamClosed(request);
  return ok;
}

// ---------------------------------------------------------------- host

NativePlayerWnd::~NativePlayerWnd() { UnloadMovie(); }

int NativePlayerWnd::StartTimers(int frameInterval, int) {
  if (!started) return 0;
  m_timers = frameInterval;
  return 1;
}

void NativePlayerWnd::StopTimers() { m_timers = 0; }

void NativePlayerWnd::CloseStream(SLoadRequest* request) {
  if (request) request->level = nullptr;
}

int NativePlayerWnd::FSCommand(std::string_view command, std::string_view) {
  const bool exact = RootVersion() >= 7;
  auto is = [&](std::string_view name) { return exact ? command == name : EqualsNoCase(command, name); };
  // "exec" would start a program on behalf of the movie: it is refused.
  if (is("quit") || is("fullscreen") || is("allowscale") || is("showmenu")) return 1;
  return 0;
}
