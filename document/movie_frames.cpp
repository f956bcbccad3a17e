// Pictures of a movie through the built-in player: the movie is compiled to
// SWF in memory, played with a virtual clock and each frame rendered into a
// buffer of the chosen size.
#include "document/movie_frames.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "document/doc_obj.h"
#include "document/export_settings.h"
#include "document/movie_export.h"
#include "imaging/gif_encoder.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "player/sound.h"

// Adds nothing to SPlayerTarget. It lets the header get by with a forward declaration, so code
// that includes it needs no player headers.
struct CMovieFrameRenderer::STarget : SPlayerTarget {};

CMovieFrameRenderer::CMovieFrameRenderer() = default;
// Defined here, where NativePlayerWnd and STarget are complete types, because the unique_ptr
// members need that to delete them.
CMovieFrameRenderer::~CMovieFrameRenderer() = default;

// The movie is compiled once and loaded twice. A first player only tells the stage size and the
// frame count, which must be known before the pixel buffer and the real player are set up.
// CaptureSound and KeepTransparency have to come before this call, since their flags are read here
// only.
bool CMovieFrameRenderer::Open(CDocObj& movie, const CString& outputPath, int width, int height, CString* error) {
  if (!CompileMovieToSwf(movie, outputPath, m_swf, error)) return false;
  NativePlayerWnd probe;
  if (!probe.LoadMovieFromBytes(m_swf.data(), m_swf.size(), "movie.swf")) {
    if (error) *error = CString(u"The movie cannot be played.");
    return false;
  }
  const SFixedRect& r = probe.rootLevel.frameRect;
  if (width <= 0 || height <= 0) {
    // Stage rectangles are in twips, 20 to the pixel, rounded to the nearest pixel: a width of
    // 11010 twips gives 550.5 + 0.5, so 551. One missing dimension is enough to replace both.
    width = int((r.xhi - r.xlo) / 20.0 + 0.5);
    height = int((r.yhi - r.ylo) / 20.0 + 0.5);
  }
  m_width = std::clamp(width, 1, 10000);
  m_height = std::clamp(height, 1, 10000);
  // At least one frame, so the export loops always have a picture to write.
  m_frames = std::max(1, int(probe.rootLevel.frameCount));
  m_rate = movie.GetFrameRate() > 0 ? movie.GetFrameRate() : 12.0;

  m_player = std::make_unique<NativePlayerWnd>();
  m_player->noHttp = true;
  m_player->SetLoop(false);
  m_player->UseVirtualClock();
  m_player->display.transparentBackdrop = m_transparent;
  m_player->SetClientRect({0, m_width, 0, m_height});
  m_pixels.assign(size_t(m_width) * size_t(m_height), 0xFFFFFFFFu);
  m_target = std::make_unique<STarget>();
  m_target->width = m_width;
  m_target->height = m_height;
  m_target->stride = m_width;
  // The target holds a bare pointer into m_pixels, so the vector must keep its size and storage as
  // long as the player draws into it.
  m_target->bits = m_pixels.data();
  m_player->target = m_target.get();
  if (m_captureSound) {
    auto device = std::make_unique<SCaptureSoundDevice>();
    device->lockStep = true;
    // The bare pointer is taken before ownership moves to the player, so that TakeSound can still
    // reach the samples.
    m_sound = device.get();
    m_player->SetSoundDevice(std::move(device));
  }
  if (!m_player->LoadMovieFromBytes(m_swf.data(), m_swf.size(), "movie.swf")) {
    if (error) *error = CString(u"The movie cannot be played.");
    return false;
  }
  return true;
}

// Draws into m_pixels and returns that same buffer, so the next call overwrites the picture. Open
// must have succeeded first, as there is no player before it.
const uint32_t* CMovieFrameRenderer::Render() {
  m_player->RenderArea(m_player->GetClientRect());
  return m_pixels.data();
}

void CMovieFrameRenderer::Advance() { m_player->DoVirtualFrame(); }

int CMovieFrameRenderer::SoundRate() const { return SSoundMix::kDeviceRate; }

std::vector<int16_t> CMovieFrameRenderer::TakeSound() {
  std::vector<int16_t> out;
  // Swapping with an empty vector also clears the device's buffer, so no sample is handed out
  // twice. Without CaptureSound the result is empty.
  if (m_sound) out.swap(m_sound->samples);
  return out;
}

namespace {

void SettingsSize(int useMovieSize, int width, int height, int& outWidth, int& outHeight) {
  if (useMovieSize) {
    // Open takes 0 x 0 as the request for the stage's size.
    outWidth = outHeight = 0;  // the stage's own size
  } else {
    outWidth = ClampExportSize(width);
    outHeight = ClampExportSize(height);
  }
}

bool FailFrames(CString* error, const CString& why) {
  if (error) *error = why;
  return false;
}

// Progress of a frame export; false once the user cancelled.
class CFrameProgress {
 public:
  CFrameProgress(const char16_t* title, int frames)
      : m_display(Services().BeginProgress(CString(title), true)) {
    if (m_display) m_display->SetRange(0, frames);
  }
  bool Step(int done) {
    // Without a progress display nobody can cancel, so the export goes on.
    if (!m_display) return true;
    m_display->SetPos(done);
    return !m_display->IsCancelled();
  }

 private:
  std::unique_ptr<ProgressDisplay> m_display;
};

}  // namespace

void MovieGifSize(const CDocObj& movie, int& width, int& height) {
  SMovieExportValues v;
  movie.ReadExportValues(v);
  SettingsSize(v.gifUseMovieSize, v.gifWidth, v.gifHeight, width, height);
}

void MoviePngSize(const CDocObj& movie, int& width, int& height) {
  SMovieExportValues v;
  movie.ReadExportValues(v);
  SettingsSize(v.pngUseMovieSize, v.pngWidth, v.pngHeight, width, height);
}

// All frames are encoded in memory and the file is written after the last one, so a failure or a
// cancel on the way leaves `path` untouched.
bool ExportMovieToGif(CDocObj& movie, const CString& path, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    SMovieExportValues v;
    movie.ReadExportValues(v);
    int width = 0, height = 0;
    MovieGifSize(movie, width, height);
    CMovieFrameRenderer renderer;
    if (v.gifExportAlpha) renderer.KeepTransparency();
    if (!renderer.Open(movie, path, width, height, error)) return false;
    // Loop: 0 forever; a count of plays otherwise (one play writes no loop
    // block, as a GIF without one plays once).
    int loop = -1;
    // The count is capped at 65535, the largest a 16-bit field holds: 70000 becomes 65535, 3 stays
    // 3.
    if (v.gifLoop) loop = v.gifLoopCount == 0 ? 0 : int(std::min(v.gifLoopCount, 65535u));
    CGifAnimationEncoder encoder(renderer.Width(), renderer.Height(), v.gifColorBits, loop, v.gifExportAlpha != 0);
    CGifFrameClock clock(renderer.Rate(), v.gifAllowChangeFps != 0);
    // A movie of 10 frames with 5 extra ones gives 15 pictures; a negative setting counts as 0.
    const int total = renderer.MovieFrames() + std::max(0, v.gifExtraFrames);
    CFrameProgress progress(u"Exporting GIF animation", total);
    std::string why;
    for (int f = 0; f < total; ++f) {
      if (!encoder.AddFrame(renderer.Render(), renderer.Width(), clock.Next(), why))
        return FailFrames(error, CString::FromUtf8(why));
      if (!progress.Step(f + 1)) return FailFrames(error, CString(u"The export was cancelled."));
      // Skipped after the last picture, where playing on would prepare a frame that nothing
      // renders.
      if (f + 1 < total) renderer.Advance();
    }
    const std::vector<uint8_t> bytes = encoder.Finish(why);
    if (bytes.empty()) return FailFrames(error, CString::FromUtf8(why));
    return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
  });
}

// Each picture is written as soon as it is rendered. After a failure or a cancel the files already
// finished stay on disk, and `written` names exactly those.
bool ExportMovieToPngSequence(CDocObj& movie, const CString& path, CString* error, std::vector<CString>* written) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    SMovieExportValues v;
    movie.ReadExportValues(v);
    int width = 0, height = 0;
    MoviePngSize(movie, width, height);
    CMovieFrameRenderer renderer;
    if (v.pngExportAlpha) renderer.KeepTransparency();
    if (!renderer.Open(movie, path, width, height, error)) return false;
    std::u16string base(path.c_str());
    const size_t slash = base.find_last_of(u'/');
    const size_t dot = base.find_last_of(u'.');
    // Only a dot after the last slash starts an extension: "/a.b/pic.png" becomes "/a.b/pic",
    // while "/a.b/pic" stays whole.
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) base.resize(dot);
    const int total = renderer.MovieFrames() + std::max(0, v.pngExtraFrames);
    CFrameProgress progress(u"Exporting PNG sequence", total);
    for (int f = 0; f < total; ++f) {
      const std::vector<uint8_t> png = EncodeFramePng(renderer.Render(), renderer.Width(), renderer.Height(), renderer.Width());
      if (png.empty()) return FailFrames(error, CString(u"A frame cannot be encoded as PNG."));
      char number[16];
      // Four digits are the minimum, not a limit: frame 7 gives "0007.png" and frame 12000 gives
      // "12000.png". Even the largest int needs 14 characters and the terminator, which fit.
      std::snprintf(number, sizeof number, "%04d.png", f + 1);
      const CString file = CString(base.c_str()) + CString::FromUtf8(number);
      // Compared for each file, because the number makes its name differ from the path the user
      // chose.
      if (IsSameFile(file, movie.GetMoviePath())) return FailFrames(error, CString(u"The export would write over the movie."));
      if (!CheckMadeUpOutputName(file, error) || !WriteFileAtomically(file, png.data(), png.size(), error)) return false;
      // Noted before the cancel check, so a cancel at this frame still reports its file.
      if (written) written->push_back(file);
      if (!progress.Step(f + 1)) return FailFrames(error, CString(u"The export was cancelled."));
      if (f + 1 < total) renderer.Advance();
    }
    return true;
  });
}
