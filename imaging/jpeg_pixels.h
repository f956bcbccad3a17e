// Decoding of the JPEG streams that pixel objects keep, into 32-bit pixel
// words (0xAARRGGBB, opaque).
#pragma once

#include <vector>

#include "platform/types.h"

struct SJpegPixels {
  LONG width = 0;
  LONG height = 0;
  LONG bitsPerPixel = 0;
  // The stream can go into a SWF file as it is (a baseline stream; a
  // progressive one must be encoded again).
  bool swfReady = false;
  std::vector<DWORD> pixels;
};

// The size of the stream's image without decoding it; false when the stream
// has no readable header.
bool ProbeJpegSize(const std::vector<BYTE>& stream, LONG& width, LONG& height);
// The whole image; false (and `out` empty) when the stream cannot be
// decoded or its image is larger than `maxPixels`. Rows a truncated stream
// does not reach stay black.
bool DecodeJpegPixels(const std::vector<BYTE>& stream, ULONGLONG maxPixels, SJpegPixels& out);

// A baseline JPEG stream of the pixels' colour (alpha dropped) at `quality`
// (1-100); false when the library fails.
bool EncodeJpegPixels(const DWORD* pixels, LONG width, LONG height, int quality, std::vector<BYTE>& out);
