// Export of a movie as a video file: the movie is compiled to SWF, played
// frame by frame by the built-in player at the stage's size and each frame
// encoded (MPEG-4 in AVI).
#include <string>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "platform/media_decoding.h"
#include "platform/progress.h"

bool ExportMovieToAvi(CDocObj& movie, const CString& path, CString* error) {
  CMovieFrameRenderer renderer;
  if (!renderer.Open(movie, path, 0, 0, error)) return false;
  auto fail = [&](const std::string& why) {
    if (error) *error = CString::FromUtf8(why);
    return false;
  };
  CVideoFileWriter writer;
  std::string why;
  if (!writer.Open(path.ToUtf8(), renderer.Width(), renderer.Height(), renderer.Rate(), why)) return fail(why);
  const int frames = renderer.MovieFrames();
  ProgressScope progress(CString(u"Exporting video"), true);
  for (int f = 0; f < frames; ++f) {
    // A cancelled export leaves no file: the writer shows it only on Close.
    if (!progress.Report(size_t(f), size_t(frames))) return fail("The export was cancelled.");
    if (!writer.AddPicture(reinterpret_cast<const BYTE*>(renderer.Render()), renderer.Width()))
      return fail("A frame cannot be encoded.");
    if (f + 1 < frames) renderer.Advance();
  }
  if (!writer.Close(why)) return fail(why);
  return true;
}
