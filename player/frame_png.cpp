/*
 * Encodes a frame into a PNG held in memory: libpng hands its output to WriteBytes, which appends
 * to the result vector, while EncodeFramePng converts and submits one row at a time.
 */
#include "player/frame_png.h"

#include <png.h>

namespace {
void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Given a null flush callback, libpng would use its default one, which expects a FILE.
void FlushNothing(png_structp) {}
}  // namespace

std::vector<uint8_t> EncodeFramePng(const uint32_t* pixels, int width, int height, int stride) {
  std::vector<uint8_t> out;
  if (!pixels || width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(size_t(width) * 4);
  // Errors in later libpng calls jump back here, so the row buffer is constructed beforehand;
  // partial output is dropped.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + size_t(y) * size_t(stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = src[x];
      const uint32_t a = v >> 24;
      uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      // Undoes the premultiplication with rounding: 64 at alpha 128 becomes 128. Zero alpha would
      // divide by zero.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
        if (r > 255) r = 255;
        if (g > 255) g = 255;
        if (b > 255) b = 255;
      }
      uint8_t* d = row.data() + size_t(x) * 4;
      d[0] = uint8_t(r);
      d[1] = uint8_t(g);
      d[2] = uint8_t(b);
      d[3] = uint8_t(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}
