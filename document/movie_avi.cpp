// Export of a movie as a video file: the movie is compiled to SWF, played
// frame by frame by the built-in player at the stage's size and each frame
// encoded (MPEG-4 in AVI).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "platform/media_decoding.h"
#include "platform/progress.h"
#include "player/offscreen.h"
#include "player/player.h"

bool ExportMovieToAvi(CDocObj& movie, const CString& path, CString* error) {
  std::vector<BYTE> swf;
  if (!CompileMovieToSwf(movie, path, swf, error)) return false;
  auto fail = [&](const std::string& why) {
    if (error) *error = CString::FromUtf8(why);
    return false;
  };
  // The stage's size from the movie's header, as the player reads it.
  NativePlayerWnd probe;
  if (!probe.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return fail("The movie cannot be played.");
  const SFixedRect& r = probe.rootLevel.frameRect;
  const int width = std::clamp(int((r.xhi - r.xlo) / 20.0 + 0.5), 1, 4096);
  const int height = std::clamp(int((r.yhi - r.ylo) / 20.0 + 0.5), 1, 4096);
  const int frames = std::max(1, int(probe.rootLevel.frameCount));
  const double rate = movie.GetFrameRate() > 0 ? movie.GetFrameRate() : 12.0;

  NativePlayerWnd player;
  player.noHttp = true;
  player.SetLoop(false);
  player.UseVirtualClock();
  player.SetClientRect({0, width, 0, height});
  SPlayerTarget target;
  target.width = width;
  target.height = height;
  target.stride = width;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFFFFFFFFu);
  target.bits = pixels.data();
  player.target = &target;
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return fail("The movie cannot be played.");

  CVideoFileWriter writer;
  std::string why;
  if (!writer.Open(path.ToUtf8(), width, height, rate, why)) return fail(why);
  const SFixedRect all = player.GetClientRect();
  ProgressScope progress(CString(u"Exporting video"), true);
  for (int f = 0; f < frames; ++f) {
    // A cancelled export leaves no file: the writer shows it only on Close.
    if (!progress.Report(size_t(f), size_t(frames))) return fail("The export was cancelled.");
    player.RenderArea(all);
    if (!writer.AddPicture(reinterpret_cast<const BYTE*>(pixels.data()), width)) return fail("A frame cannot be encoded.");
    if (f + 1 < frames) player.DoVirtualFrame();
  }
  if (!writer.Close(why)) return fail(why);
  return true;
}
