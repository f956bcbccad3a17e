// Small image files made in memory with the image libraries' own writers
// (and a BMP writer of the format's plain layout), so that tests know every
// pixel they decode. Pixels are 0xAARRGGBB, rows top first.
#pragma once

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kovrin::test {

using ImageBytes = std::vector<unsigned char>;

struct TMadeImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A picture with smooth colour ramps, a darker square and, with `alpha`,
// a transparency ramp from left to right.
inline TMadeImage RampImage(int width, int height, bool alpha) {
  TMadeImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t r = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
      uint32_t g = uint32_t(y * 255 / (height > 1 ? height - 1 : 1));
      uint32_t b = 128;
      if (x >= width / 4 && x < width / 2 && y >= height / 4 && y < height / 2) r = g = b = 40;
      const uint32_t a = alpha ? uint32_t(255 - x * 200 / (width > 1 ? width - 1 : 1)) : 255;
      image.pixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
  return image;
}

// An image of `colours` (0xAARRGGBB) with pixel (x, y) taking colour
// (x + 2y) modulo the count.
inline TMadeImage PaletteImage(int width, int height, const std::vector<uint32_t>& colours,
                               std::vector<unsigned char>* indexes = nullptr) {
  TMadeImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t k = size_t(x + 2 * y) % colours.size();
      image.pixels.push_back(colours[k]);
      if (indexes) indexes->push_back((unsigned char)k);
    }
  return image;
}

namespace made_detail {
inline void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<ImageBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
inline void PngFlush(png_structp) {}
}  // namespace made_detail

// PNG kinds the maker writes.
enum class EPngKind { kRgba, kRgb, kPalette, kGrey2, kRgb16 };

// For kPalette, `palette` holds the entries (their alpha goes into a
// transparency chunk when any is below 255) and `indexes` one index a pixel;
// kGrey2 keeps the top two bits of green. `headerOnly` stops after the
// header (for size tests).
inline ImageBytes MakePng(const TMadeImage& image, EPngKind kind, bool interlace,
                          const std::vector<uint32_t>& palette = {}, const std::vector<unsigned char>& indexes = {},
                          bool headerOnly = false) {
  ImageBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, made_detail::PngWrite, made_detail::PngFlush);
  png_set_compression_level(png, 9);
  const int type = kind == EPngKind::kRgba                           ? PNG_COLOR_TYPE_RGBA
                   : kind == EPngKind::kPalette                      ? PNG_COLOR_TYPE_PALETTE
                   : kind == EPngKind::kGrey2                        ? PNG_COLOR_TYPE_GRAY
                                                                     : PNG_COLOR_TYPE_RGB;
  const int depth = kind == EPngKind::kGrey2 ? 2 : kind == EPngKind::kRgb16 ? 16 : 8;
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), depth, type,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (kind == EPngKind::kPalette) {
    std::vector<png_color> entries;
    std::vector<png_byte> alphas;
    bool anyAlpha = false;
    for (uint32_t c : palette) {
      entries.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
      alphas.push_back(png_byte(c >> 24));
      anyAlpha = anyAlpha || (c >> 24) != 255;
    }
    png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (anyAlpha) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    // The hostile cases name colours beyond the palette on purpose.
    png_set_check_for_invalid_index(png, 0);
  }
  png_write_info(png, info);
  if (headerOnly) {
    png_destroy_write_struct(&png, &info);
    return out;
  }
  const int channels = kind == EPngKind::kRgba ? 4 : (kind == EPngKind::kPalette || kind == EPngKind::kGrey2) ? 1 : 3;
  const int bytesPerSample = kind == EPngKind::kRgb16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    std::vector<png_byte>& row = rows[size_t(y)];
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.At(x, y);
      const png_byte rgba[4] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c), png_byte(c >> 24)};
      if (kind == EPngKind::kPalette) {
        row.push_back(indexes[size_t(y) * size_t(image.width) + size_t(x)]);
      } else if (kind == EPngKind::kGrey2) {
        const int level = rgba[1] >> 6;
        if (x % 4 == 0) row.push_back(0);
        row.back() |= png_byte(level << (6 - 2 * (x % 4)));
      } else {
        for (int ch = 0; ch < channels; ++ch) {
          row.push_back(rgba[ch]);
          // The low byte of a 16-bit sample is dropped when read.
          if (bytesPerSample == 2) row.push_back(png_byte(0x5A));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace made_detail {
inline int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<ImageBytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}
}  // namespace made_detail

// A GIF of `frames` copies of the image (indexes into `palette`, whose
// size is a power of two up to 256), its transparent index (or -1) in a
// graphic control block before each frame.
inline ImageBytes MakeGif(int width, int height, const std::vector<uint32_t>& palette,
                          const std::vector<unsigned char>& indexes, int transparent, bool interlace, int frames = 1) {
  ImageBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, made_detail::GifWrite, &error);
  if (!gif) return {};
  std::vector<GifColorType> colours;
  for (uint32_t c : palette) colours.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, map ? map->BitsPerPixel : 8, 0, map);
  for (int f = 0; f < frames; ++f) {
    if (transparent >= 0) {
      const GifByteType gce[4] = {1, 10, 0, GifByteType(transparent)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, interlace, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    auto putRow = [&](int y) {
      for (int x = 0; x < width; ++x) row[size_t(x)] = indexes[size_t(y) * size_t(width) + size_t(x)];
      EGifPutLine(gif, row.data(), width);
    };
    if (interlace) {
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) putRow(y);
    } else {
      for (int y = 0; y < height; ++y) putRow(y);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A BMP of 1, 4 or 8 bits (with `palette` and `indexes`) or 24 bits (of
// the image), bottom-up unless `topDown`.
inline ImageBytes MakeBmp(const TMadeImage& image, int bits, bool topDown, const std::vector<uint32_t>& palette = {},
                          const std::vector<unsigned char>& indexes = {}) {
  const size_t stride = ((size_t(image.width) * size_t(bits) + 31) / 32) * 4;
  const size_t tableBytes = bits <= 8 ? palette.size() * 4 : 0;
  const size_t offset = 14 + 40 + tableBytes;
  ImageBytes b;
  auto u16 = [&](unsigned v) { b.push_back((unsigned char)v), b.push_back((unsigned char)(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b.push_back('B'), b.push_back('M');
  u32(uint32_t(offset + stride * size_t(image.height))), u32(0), u32(uint32_t(offset));
  u32(40), u32(uint32_t(image.width)), u32(uint32_t(topDown ? -image.height : image.height)), u16(1), u16(unsigned(bits));
  u32(0), u32(uint32_t(stride * size_t(image.height))), u32(2835), u32(2835);
  u32(bits <= 8 ? uint32_t(palette.size()) : 0), u32(0);
  for (size_t i = 0; i < palette.size() && bits <= 8; ++i) {
    const uint32_t c = palette[i];
    b.push_back((unsigned char)c), b.push_back((unsigned char)(c >> 8)), b.push_back((unsigned char)(c >> 16)), b.push_back(0);
  }
  for (int r = 0; r < image.height; ++r) {
    const int y = topDown ? r : image.height - 1 - r;
    std::vector<unsigned char> row(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.At(x, y);
      const unsigned k = bits <= 8 ? indexes[size_t(y) * size_t(image.width) + size_t(x)] : 0;
      if (bits == 24) {
        row[size_t(x) * 3] = (unsigned char)c, row[size_t(x) * 3 + 1] = (unsigned char)(c >> 8),
                     row[size_t(x) * 3 + 2] = (unsigned char)(c >> 16);
      } else if (bits == 8) {
        row[size_t(x)] = (unsigned char)k;
      } else if (bits == 4) {
        row[size_t(x) / 2] |= (unsigned char)((x & 1) ? k : (k << 4));
      } else {
        row[size_t(x) / 8] |= (unsigned char)((k & 1) << (7 - (x & 7)));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// A JPEG of the image written by libjpeg: `configure` sets what the
// defaults do not, `pixel` writes one pixel's `components` samples.
template <typename Configure, typename Pixel>
ImageBytes CompressJpeg(const TMadeImage& image, int components, J_COLOR_SPACE space, int quality,
                        Configure configure, Pixel pixel) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(image.width);
  cinfo.image_height = JDIMENSION(image.height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  configure(cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(image.width) * size_t(components));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) pixel(image.At(x, y), &row[size_t(x) * size_t(components)]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  ImageBytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return out;
}

// A JPEG of the image's colour (baseline or progressive, colour or grey).
inline ImageBytes MakeJpeg(const TMadeImage& image, int quality, bool progressive = false, bool grey = false) {
  return CompressJpeg(
      image, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB, quality,
      [&](jpeg_compress_struct& cinfo) {
        if (progressive) jpeg_simple_progression(&cinfo);
      },
      [&](uint32_t c, JSAMPLE* p) {
        if (grey) {
          p[0] = JSAMPLE((c >> 8) & 0xFF);
        } else {
          p[0] = JSAMPLE(c >> 16), p[1] = JSAMPLE(c >> 8), p[2] = JSAMPLE(c);
        }
      });
}

}  // namespace kovrin::test
