// libFuzzer entry of sound import through the platform's decoders: any
// bytes as a WAV file, opened as the import opens it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "media/media_obj.h"
#include "media/media_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoders read files: the input goes to a file of this process.
  static const std::string path = "/tmp/kovrin-fuzz-" + std::to_string(getpid()) + ".wav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CMediaObj media;
  if (OpenMediaFile(media, path, false) == 0) {
    short pcm[1024];
    media.ReadPcm(0, 512, 11025, 2, pcm);
    (void)media.GetWaveformLows().size();
  }
  std::remove(path.c_str());
  return 0;
}
