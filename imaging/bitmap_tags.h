// The SWF definition of a bitmap character: which tag carries the pixels
// and the bytes of its body after the character id.
#pragma once

#include <vector>

#include "platform/types.h"

class CBitsObj;

struct SBitmapTag {
  WORD code = 0;  // 20, 21, 35 or 36; 0 when nothing can be written
  std::vector<BYTE> body;
};

// JPEG sources go out as JPEG (their own bytes when they can go unchanged,
// else encoded again at `quality`), in DefineBitsJPEG3 with an alpha plane
// when any pixel is not opaque, else in DefineBitsJPEG2. Other sources go
// out lossless: colour-mapped up to 256 colours, else 32-bit; in
// DefineBitsLossless2 with premultiplied colour when any pixel is not
// opaque, else in DefineBitsLossless.
bool EncodeBitmapTag(const CBitsObj& bits, int quality, SBitmapTag& out);

// Pixels (0xAARRGGBB words, width x height) as a JPEG tag encoded at
// `quality`, or as a lossless tag, by the same rules.
bool EncodePixelsTag(const std::vector<DWORD>& pixels, LONG width, LONG height, bool asJpeg, int quality,
                     SBitmapTag& out);
