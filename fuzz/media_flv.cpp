// libFuzzer entry of the FLV reader: any bytes as an FLV file, with and
// without its video; what it keeps is written out as FLV again and read
// back, and its pictures are decoded.
#include <cstddef>
#include <cstdint>

#include "media/flv_writer.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/media_screen_video.h"
#include "media/flv_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool withVideo : {true, false}) {
    CMediaObj media;
    if (OpenFlvBytes(media, data, size, withVideo) != 0 && media.GetVideoSampleCount() == 0) continue;
    (void)media.GetSampleCount();
    (void)media.GetSampleRate();
    int w = 0, h = 0;
    (void)media.GetFrameSize(w, h);
    CScreenVideoDecoder decoder;
    for (int i = 0; i < media.GetVideoSampleCount() && i < 64; ++i) {
      const CFLVTag* t = media.GetVideoSample(i);
      decoder.Decode(t->GetData(), t->GetSize());
    }
    const std::vector<BYTE> again = BuildFlvFile(media);
    CMediaObj back;
    OpenFlvBytes(back, again.data(), again.size(), withVideo);
  }
  int w = 0, h = 0;
  ReadFlvMetaSize(data, size, w, h);
  return 0;
}
