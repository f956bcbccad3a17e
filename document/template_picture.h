// The picture of a file as the templates dialog and the preview windows
// show it: a picture file decoded, a metafile's figures drawn, a SWF
// movie's first frame played by the built-in player, or a movie template's
// first frame compiled and played. Fitted into a square box, keeping its
// proportions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cstring.h"

struct STemplatePicture {
  int width = 0, height = 0;
  // Rows top first, 0xAARRGGBB, opaque.
  std::vector<uint32_t> pixels;
};

// False (and an empty picture) when the file is missing, of no known kind
// or cannot be read or played.
bool RenderTemplatePicture(const CString& path, int box, STemplatePicture& out);

class NativePlayerWnd;

// A SWF movie played frame by frame into a picture fitted into a square
// box, looping, as the preview window plays a SWF file or a movie
// document (compiled first). The built-in player uses the system's fonts:
// it runs on the user-interface thread.
class CSwfPicturePlayer {
 public:
  CSwfPicturePlayer();
  ~CSwfPicturePlayer();
  // A ".swf" file, or a movie document compiled; false when it cannot be
  // read, compiled or played.
  bool OpenFile(const CString& path, int box);
  // A compiled movie's bytes ("FWS" or "CWS").
  bool OpenBytes(std::vector<uint8_t> swf, int box);
  // The same for an area of its own width and height (a window): a movie
  // smaller than it at its own size, a larger one fitted with its
  // proportions.
  bool OpenFile(const CString& path, int areaWidth, int areaHeight);
  bool OpenBytes(std::vector<uint8_t> swf, int areaWidth, int areaHeight);
  // The frame shown now, over white.
  void Render(STemplatePicture& out);
  // The next frame (after the last the movie starts again).
  void Advance();
  int FrameMs() const;
  int FrameCount() const { return m_frames; }

 private:
  struct STarget;
  std::unique_ptr<NativePlayerWnd> m_player;
  std::unique_ptr<STarget> m_target;
  std::vector<uint8_t> m_swf;
  std::vector<uint32_t> m_pixels;
  int m_width = 0, m_height = 0, m_frames = 0;
};
