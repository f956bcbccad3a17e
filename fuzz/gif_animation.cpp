// libFuzzer entry of the animated GIF decoder: any bytes, decoded with
// small limits; every image it returns must be whole and inside the limits
// taken together.
//   mkdir -p /tmp/gifa-fuzz && scripts/fuzz gif_animation /tmp/gifa-fuzz <seed folder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SGifAnimation gif;
  SImageLimits limits;
  limits.maxPixels = 1u << 20;
  if (!DecodeGifAnimation(data, size, limits, gif)) return 0;
  size_t total = 0;
  for (const SGifFrame& f : gif.frames) {
    if (f.pixels.size() != size_t(f.width) * size_t(f.height)) std::abort();
    total += f.pixels.size();
  }
  if (gif.frames.empty() || total > limits.maxPixels) std::abort();
  return 0;
}
