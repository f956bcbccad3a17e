// libFuzzer entry of the MP3 frame walk: any bytes as an MP3 file (ID3
// tags, junk, frames); the frames kept are walked again as export reads
// them and decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/media_obj.h"
#include "media/media_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMediaObj media;
  if (OpenMp3Bytes(media, data, size) != 0) return 0;
  (void)media.GetAudioSampleCount(0);
  (void)media.GetMp3BitRate();
  size_t position = 0;
  std::vector<BYTE> frames;
  while (media.ReadMp3Frames(position, 16, frames) > 0 && frames.size() < (1u << 22)) {
  }
  if (size < 65536) {
    short pcm[2048];
    media.ReadPcm(0, 1024, 22050, 2, pcm);
  }
  return 0;
}
