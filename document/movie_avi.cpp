// Export of a movie as a video file: the movie is compiled to SWF, played
// frame by frame by the built-in player at the size the AVI settings ask
// for, each frame encoded with the chosen compressor and its quality, key
// frame interval and data rate, with the sound the player mixes as 16-bit
// PCM when the settings export audio.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/export_settings.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "platform/exceptions.h"
#include "platform/media_decoding.h"
#include "platform/progress.h"
#include "platform/resources.h"
#include "platform/services.h"

void MovieAviSize(const CDocObj& movie, int& width, int& height) {
  SMovieExportValues v;
  movie.ReadExportValues(v);
  if (v.aviUseMovieSize) {
    width = height = 0;  // the stage's own size
  } else {
    width = ClampExportSize(v.aviWidth);
    height = ClampExportSize(v.aviHeight);
  }
}

SVideoEncoding MovieAviEncoding(const CDocObj& movie) {
  SMovieExportValues v;
  movie.ReadExportValues(v);
  SVideoEncoding e;
  e.fourcc = v.aviCodec ? DWORD(v.aviCodec) : kUncompressedFourCC;
  e.quality = v.aviQuality;
  e.keyFrameRate = v.aviKeyFrameRate;
  e.dataRate = v.aviDataRate;
  e.alpha = v.aviExportAlpha != 0;
  return e;
}

bool ExportMovieToAvi(CDocObj& movie, const CString& path, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    SMovieExportValues settings;
    movie.ReadExportValues(settings);
    SVideoEncoding encoding = MovieAviEncoding(movie);
    if (!FindVideoCompressor(encoding.fourcc)) {
      // A movie made where another compressor was installed: as when such a
      // movie is opened, the uncompressed one takes its place.
      AfxMessageBox(settings.aviCodecName.IsEmpty() ? LoadString(7525) : FormatString(7524, settings.aviCodecName),
                    MB_OK | MB_ICONWARNING);
      encoding.fourcc = kUncompressedFourCC;
    }
    int width = 0, height = 0;
    MovieAviSize(movie, width, height);
    const bool audio = settings.aviExportAudio != 0;
    CMovieFrameRenderer renderer;
    if (audio) renderer.CaptureSound();
    if (settings.aviExportAlpha) renderer.KeepTransparency();
    if (!renderer.Open(movie, path, width, height, error)) return false;
    auto fail = [&](const std::string& why) {
      if (error) *error = CString::FromUtf8(why);
      return false;
    };
    std::string why;
    if (!IsVideoCompressorInputSupported(encoding.fourcc, renderer.Width(), renderer.Height(), false, &why))
      return fail(why);
    CVideoFileWriter writer;
    if (!writer.Open(path.ToUtf8(), renderer.Width(), renderer.Height(), renderer.Rate(), encoding, why,
                     audio ? renderer.SoundRate() : 0, 2))
      return fail(why);
    // The sound each frame step mixed, in the order the frames show. The
    // mixer is quiet while nothing plays: silence up to the frame's start
    // keeps a later sound in step with its pictures.
    long long written = 0;
    auto addSound = [&](int frame) {
      if (!audio) return true;
      const auto start = (long long)std::llround(frame * double(renderer.SoundRate()) / renderer.Rate());
      if (written < start) {
        const std::vector<short> silence(size_t(start - written) * 2, 0);
        if (!writer.AddSound(silence.data(), silence.size() / 2)) return false;
        written = start;
      }
      const std::vector<int16_t> sound = renderer.TakeSound();
      written += (long long)(sound.size() / 2);
      return writer.AddSound(reinterpret_cast<const short*>(sound.data()), sound.size() / 2);
    };
    // The movie, then its last frame again as often as the settings make
    // the video longer.
    const int frames = renderer.MovieFrames() + std::max(0, settings.aviExtraFrames);
    std::vector<uint32_t> straight;
    ProgressScope progress(CString(u"Exporting video"), true);
    for (int f = 0; f < frames; ++f) {
      // A cancelled export leaves no file: the writer shows it only on Close.
      if (!progress.Report(size_t(f), size_t(frames))) return fail("The export was cancelled.");
      const uint32_t* picture = renderer.Render();
      if (encoding.alpha) {
        // The player's pixels carry their colour multiplied by their
        // coverage; a video with transparency keeps the colour itself.
        straight.assign(picture, picture + size_t(renderer.Width()) * size_t(renderer.Height()));
        for (uint32_t& p : straight) {
          const uint32_t a = p >> 24;
          if (a == 0 || a == 255) continue;
          const auto un = [&](int shift) { return std::min(255u, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
          p = (a << 24) | un(16) | un(8) | un(0);
        }
        picture = straight.data();
      }
      if (!writer.AddPicture(reinterpret_cast<const BYTE*>(picture), renderer.Width()))
        return fail("A frame cannot be encoded.");
      // The step past the last frame plays that frame's sound (the movie
      // does not loop, so its picture stays).
      renderer.Advance();
      if (!addSound(f)) return fail("The sound cannot be written.");
    }
    if (!writer.Close(why)) return fail(why);
    return true;
  });
}
