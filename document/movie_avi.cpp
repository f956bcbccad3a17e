// Export of a movie as a video file: the movie is compiled to SWF, played
// frame by frame by the built-in player at the stage's size and each frame
// encoded (MPEG-4 in AVI), with the sound the player mixes as 16-bit PCM.
#include <cmath>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "platform/media_decoding.h"
#include "platform/progress.h"

bool ExportMovieToAvi(CDocObj& movie, const CString& path, CString* error) {
  CMovieFrameRenderer renderer;
  renderer.CaptureSound();
  if (!renderer.Open(movie, path, 0, 0, error)) return false;
  auto fail = [&](const std::string& why) {
    if (error) *error = CString::FromUtf8(why);
    return false;
  };
  CVideoFileWriter writer;
  std::string why;
  if (!writer.Open(path.ToUtf8(), renderer.Width(), renderer.Height(), renderer.Rate(), why, renderer.SoundRate(), 2))
    return fail(why);
  // The sound each frame step mixed, in the order the frames show. The
  // mixer is quiet while nothing plays: silence up to the frame's start
  // keeps a later sound in step with its pictures.
  long long written = 0;
  auto addSound = [&](int frame) {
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
  const int frames = renderer.MovieFrames();
  ProgressScope progress(CString(u"Exporting video"), true);
  for (int f = 0; f < frames; ++f) {
    // A cancelled export leaves no file: the writer shows it only on Close.
    if (!progress.Report(size_t(f), size_t(frames))) return fail("The export was cancelled.");
    if (!writer.AddPicture(reinterpret_cast<const BYTE*>(renderer.Render()), renderer.Width()))
      return fail("A frame cannot be encoded.");
    // The step past the last frame plays that frame's sound (the movie
    // does not loop, so its picture stays).
    renderer.Advance();
    if (!addSound(f)) return fail("The sound cannot be written.");
  }
  if (!writer.Close(why)) return fail(why);
  return true;
}
