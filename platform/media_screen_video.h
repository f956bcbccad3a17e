// Screen video: the lossless video codec of SWF and FLV files for pictures
// of a screen. A frame is a grid of blocks (16 to 256 pixels a side), each
// block its blue, green and red bytes compressed with zlib, rows from the
// bottom of the block up, blocks from the bottom left of the picture; an
// inter frame leaves out the blocks that did not change.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

class CScreenVideoEncoder {
 public:
  // Block size in pixels, a multiple of 16 from 16 to 256.
  CScreenVideoEncoder(int blockWidth = 64, int blockHeight = 64);
  // One frame of a `width` x `height` picture of 32-bit pixels (bytes blue,
  // green, red, any; rows top down). A key frame holds every block; an inter
  // frame only the blocks that differ from the previous frame encoded. The
  // frame's bytes (without the FLV kind byte) go into `out`; false when the
  // size is outside 1..4095 or an inter frame has no earlier frame of that
  // size.
  bool Encode(const BYTE* bgra, int width, int height, bool keyFrame, std::vector<BYTE>& out);
  // The block size of the frames coded from now on (each frame says its
  // own); brought to a multiple of 16 from 16 to 256.
  void SetBlockSize(int blockWidth, int blockHeight);

 private:
  int m_blockWidth, m_blockHeight;
  int m_width = 0, m_height = 0;
  std::vector<BYTE> m_previous;  // BGR rows top down
};

class CScreenVideoDecoder {
 public:
  // Decodes one frame onto the picture kept from the frames before (a key
  // frame replaces it). False when the data is damaged or the frame is an
  // inter frame of another size than the picture; the picture is then
  // left as it was.
  bool Decode(const BYTE* data, size_t size);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The picture as 32-bit pixels (blue, green, red, 255), rows top down.
  const std::vector<BYTE>& GetPicture() const { return m_picture; }

 private:
  int m_width = 0, m_height = 0;
  std::vector<BYTE> m_picture;
};
