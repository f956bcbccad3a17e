// Export of a movie as a video file: the movie is compiled to SWF, played
// frame by frame by the built-in player at the stage's size and each frame
// encoded (MPEG-4 in AVI).
#include <string>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "platform/media_decoding.h"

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
  for (int f = 0; f < renderer.MovieFrames(); ++f) {
    if (!writer.AddPicture(reinterpret_cast<const BYTE*>(renderer.Render()), renderer.Width()))
      return fail("A frame cannot be encoded.");
    if (f + 1 < renderer.MovieFrames()) renderer.Advance();
  }
  if (!writer.Close(why)) return fail(why);
  return true;
}
