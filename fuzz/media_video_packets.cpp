// libFuzzer entry of the video packet readers: any bytes as a Sorenson
// H.263 picture header, and as screen video frames and Sorenson H.263
// pictures decoded one after the other onto the same picture; and as
// QuickTime video and sound sample descriptions whose codec header is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media_h263_decoder.h"
#include "platform/media_screen_video.h"
#include "media/video_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  ReadVideoPictureSize(2, data, size, w, h);
  ReadVideoPictureSize(3, data, size, w, h);
  CScreenVideoDecoder decoder;
  // The input split in two frames: a key frame and what follows it. (Only
  // pictures up to 256 x 256 are decoded: larger ones take the fuzzer's
  // time filling memory, not new paths.)
  const size_t half = size / 2;
  if (ReadVideoPictureSize(3, data, half, w, h) && w * h <= 256 * 256) {
    decoder.Decode(data, half);
    decoder.Decode(data + half, size - half);
  }
  // And as Sorenson H.263 pictures (again up to 256 x 256): the whole
  // input, then its two halves predicted from it.
  CH263Decoder h263(256 * 256);
  h263.Decode(data, size);
  h263.Decode(data, half);
  h263.Decode(data + half, size - half);
  const std::vector<BYTE> description(data, data + size);
  QuickTimeVideoCodecHeader(description);
  QuickTimeSoundCodecHeader(description);
  return 0;
}
