// libFuzzer entry of the BMP decoder: any bytes, decoded with the import
// limits; whatever decodes must be a whole raster. Seed it with the .bmp
// files the image tests write to $KOVRIN_TEST_ARTIFACTS:
//   mkdir -p /tmp/bmp-fuzz && scripts/fuzz bmp_image /tmp/bmp-fuzz <seed folder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDecodedImage image;
  // Small limits keep each run quick; the size checks are what is tried.
  SImageLimits limits;
  limits.maxPixels = 1u << 20;
  if (DecodeBmpImage(data, size, limits, image) &&
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    std::abort();
  return 0;
}
