// The picture of a file as the templates dialog and the preview windows
// show it: a picture file decoded, a metafile's figures drawn, a SWF
// movie's first frame played by the built-in player, or a movie template's
// first frame compiled and played. Fitted into a square box, keeping its
// proportions.
#pragma once

#include <cstdint>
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
