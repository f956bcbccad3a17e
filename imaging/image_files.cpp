/*
 * Decodes PNG, JPEG, GIF and BMP bytes into rows of 32-bit pixels, top row first, with alpha in
 * the high byte. File-level calls read the whole file into memory and pass it to DecodeImageBytes,
 * which tries the decoders one after another, starting with the caller's hint. A decoder resets
 * the result, checks the signature, holds the size against the caller's limits, and then reserves
 * pixel memory. Failures carry an error code and a reason, and the reason text also steers
 * DecodeImageBytes. No state outlives a call; the library handles are released by destructors on
 * every return path.
 */
#include "imaging/image_files.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "imaging/jpeg_pixels.h"

namespace {

// Packs a pixel as 0xAARRGGBB: Word(255, 1, 2, 3) gives 0xFF010203. The casts come before the
// shifts so that an alpha of 128 or more does not shift into the sign bit of an int.
constexpr DWORD Word(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (DWORD(a) << 24) | (DWORD(r) << 16) | (DWORD(g) << 8) | DWORD(b);
}

// Empties everything a decoder may already have filled, so a failure halfway through the pixels
// leaves no partial image behind. It returns false so that callers can report and leave in one
// statement.
bool Fail(SDecodedImage& out, EImageError error, const std::string& reason) {
  out.width = out.height = out.sourceBits = 0;
  out.pixels.clear();
  out.jpegBytes.clear();
  out.formatText.clear();
  out.frameCount = 0;
  out.error = error;
  out.reason = reason;
  return false;
}

bool TooLarge(SDecodedImage& out, ULONGLONG w, ULONGLONG h) {
  return Fail(out, EImageError::kTooLarge,
              "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than can be imported");
}

// Decoders call this before their first check, because the same object may still hold the result
// of an earlier attempt, as it does in the loop of DecodeImageBytes.
void Start(SDecodedImage& out) {
  out = SDecodedImage();
}

// ---- PNG -------------------------------------------------------------------------------------

// Everything the libpng callbacks and the recovery point share lives on
// the heap, out of reach of the jump's register restore.
struct SPngState {
  const BYTE* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  std::string message;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<BYTE> rows;
  std::vector<png_bytep> rowPointers;
  // Runs on every way out of DecodePngImage, early refusals and library errors included. The info
  // struct may not exist yet if its creation failed, so its address is passed only when there is
  // one.
  ~SPngState() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Feeds libpng from memory. pos never passes size, so the subtraction cannot wrap, whereas adding
// n to pos could. png_error does not return, so the copy runs only when all n bytes are there.
void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<SPngState*>(png_get_io_ptr(png));
  if (s->size - s->pos < n) png_error(png, "the file ends too early");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

// libpng requires its error handler not to return, hence the jump back to the setjmp in
// DecodePngImage. The first message is kept, as it is the one nearest the cause.
void PngError(png_structp png, png_const_charp message) {
  auto* s = static_cast<SPngState*>(png_get_error_ptr(png));
  if (s->message.empty()) s->message = message ? message : "damaged data";
  png_longjmp(png, 1);
}

// Given to libpng in place of its default handler, which would print warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

// An alpha of anything but 255 counts, so one pixel at 254 is enough. An image without pixels
// gives false.
bool SDecodedImage::HasTransparency() const {
  return std::any_of(pixels.begin(), pixels.end(), [](DWORD w) { return (w >> 24) != 0xFF; });
}

bool DecodePngImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out) {
  Start(out);
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Fail(out, EImageError::kUnreadable, "not a PNG file");
  // The header chunk comes first: its size is refused before the library
  // reads any further.
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    // The 8 signature bytes are followed by a 4-byte chunk length and the 4-byte type, so width
    // sits at offset 16 and height at 20, both big-endian. Reading up to offset 23 is why 24 bytes
    // are asked for above.
    auto be32 = [&](size_t at) {
      return (ULONGLONG(data[at]) << 24) | (ULONGLONG(data[at + 1]) << 16) | (ULONGLONG(data[at + 2]) << 8) | data[at + 3];
    };
    // A zero width or height is let through here and left for libpng to reject as a damaged
    // header.
    if (be32(16) && be32(20) && !limits.Allows(be32(16), be32(20))) return TooLarge(out, be32(16), be32(20));
  }
  auto state = std::make_unique<SPngState>();
  SPngState* s = state.get();
  s->data = data;
  s->size = size;
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, PngError, PngWarning);
  if (!s->png) return Fail(out, EImageError::kUnreadable, "out of memory");
  s->info = png_create_info_struct(s->png);
  if (!s->info) return Fail(out, EImageError::kUnreadable, "out of memory");
  png_set_read_fn(s->png, s, PngRead);
  // A damaged stream can ask for any amount of ancillary data; pixels are
  // bounded by the size check below.
  png_set_chunk_malloc_max(s->png, 8u << 20);
  bool tooLarge = false;
  png_uint_32 width = 0, height = 0;
  // Errors raised by libpng from here on land in this branch. longjmp runs no destructors, so no
  // object with a destructor may be created between this point and a later libpng call that can
  // fail; buffers that must grow belong in SPngState instead.
  if (setjmp(png_jmpbuf(s->png))) {
    if (tooLarge) return TooLarge(out, width, height);
    return Fail(out, EImageError::kUnreadable, "the PNG data is damaged: " + s->message);
  }
  png_read_info(s->png, s->info);
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!limits.Allows(width, height)) return TooLarge(out, width, height);
  const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
  const bool transparencyChunk = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_strip_16(s->png);
  // The transformations below leave two layouts: one index byte a pixel for palette images, or
  // four bytes in red, green, blue, alpha order for the rest. Palette transparency is not expanded
  // here but looked up by hand further down. Images with neither an alpha channel nor a
  // transparency chunk get a filler byte of 255, so they come out opaque.
  if (palette) {
    png_set_packing(s->png);
  } else {
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_expand_gray_1_2_4_to_8(s->png);
      png_set_gray_to_rgb(s->png);
    }
    if (transparencyChunk) png_set_tRNS_to_alpha(s->png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !transparencyChunk) png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(s->png);
  // Must follow all the png_set calls: the channel count and row size read next describe the
  // transformed rows only after this update.
  png_read_update_info(s->png, s->info);
  const size_t channels = png_get_channels(s->png, s->info);
  const size_t rowBytes = png_get_rowbytes(s->png, s->info);
  // Later code walks the rows as one unbroken array, index i for pixel i, which holds only if the
  // rows carry no padding and have exactly the expected channels.
  if (rowBytes != size_t(width) * channels || channels != (palette ? 1u : 4u))
    return Fail(out, EImageError::kUnsupported, "an unsupported PNG layout");
  s->rows.resize(rowBytes * height);
  s->rowPointers.resize(height);
  // libpng wants one pointer per row. They point into rows, so rows must not be resized after
  // this.
  for (png_uint_32 y = 0; y < height; ++y) s->rowPointers[y] = s->rows.data() + rowBytes * y;
  png_read_image(s->png, s->rowPointers.data());
  // Reads on to the end chunk. A file cut off after its last pixel row still raises an error here
  // and is refused as damaged.
  png_read_end(s->png, nullptr);

  out.width = LONG(width);
  out.height = LONG(height);
  // The depth stored in the file, not that of the result: a 16-bit PNG reports 16 although its
  // samples were cut to 8 bits.
  out.sourceBits = depth;
  out.formatText = "PNG";
  out.pixels.resize(size_t(width) * height);
  if (palette) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(s->png, s->info, &entries, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (transparencyChunk) png_get_tRNS(s->png, s->info, &alphas, &alphaCount, nullptr);
    DWORD table[256];
    for (int i = 0; i < count && i < 256; ++i) {
      // The transparency chunk may be shorter than the palette, and colours past its end are
      // opaque. With four colours and the alphas 0 and 128, colours 2 and 3 get 255.
      const unsigned a = (alphas && i < alphaCount) ? alphas[i] : 255;
      table[i] = Word(a, entries[i].red, entries[i].green, entries[i].blue);
    }
    for (size_t i = 0; i < out.pixels.size(); ++i) {
      const BYTE index = s->rows[i];
      // Only the first count entries of table were filled, so this check also keeps uninitialised
      // entries from being read.
      if (index >= count) return Fail(out, EImageError::kBadIndex, "a pixel names colour " + std::to_string(index) +
                                                                        " of a palette of " + std::to_string(count));
      out.pixels[i] = table[index];
    }
  } else {
    for (size_t i = 0; i < out.pixels.size(); ++i) {
      const BYTE* p = &s->rows[i * 4];
      out.pixels[i] = Word(p[3], p[0], p[1], p[2]);
    }
  }
  return true;
}

// ---- JPEG ------------------------------------------------------------------------------------

bool DecodeJpegImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out) {
  Start(out);
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return Fail(out, EImageError::kUnreadable, "not a JPEG file");
  // The helpers take a vector, and the copy can later be handed over whole as jpegBytes.
  std::vector<BYTE> stream(data, data + size);
  LONG width = 0, height = 0;
  // The size is taken from the header first, so that an oversized picture is refused before any
  // pixels are decoded.
  if (!ProbeJpegSize(stream, width, height)) return Fail(out, EImageError::kUnreadable, "the JPEG header is damaged");
  if (!limits.Allows(ULONGLONG(width), ULONGLONG(height))) return TooLarge(out, ULONGLONG(width), ULONGLONG(height));
  SJpegPixels decoded;
  if (!DecodeJpegPixels(stream, limits.maxPixels, decoded) || decoded.pixels.empty())
    return Fail(out, EImageError::kUnreadable, "the JPEG data is damaged or of an unsupported kind");
  out.width = decoded.width;
  out.height = decoded.height;
  out.sourceBits = decoded.bitsPerPixel;
  out.pixels = std::move(decoded.pixels);
  // Only baseline colour streams go into a SWF file as they are.
  const bool unchanged = decoded.swfReady && decoded.bitsPerPixel == 24;
  // "JPEG" goes with a filled jpegBytes; "JPEG+" means that only the decoded pixels are available,
  // as for a grey image or one that is not swfReady. bitsPerPixel is still valid here, since only
  // the pixel vector was moved out of decoded.
  out.formatText = unchanged ? "JPEG" : "JPEG+";
  if (unchanged) out.jpegBytes = std::move(stream);
  return true;
}

// ---- GIF -------------------------------------------------------------------------------------

namespace {

struct SGifSource {
  const BYTE* data;
  size_t size;
  size_t pos;
};

// Gives giflib what is left when fewer than n bytes remain. giflib takes a short count as a failed
// read, so a truncated file surfaces as an error from whichever call was reading.
int GifRead(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<SGifSource*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t take = std::min(size_t(n), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, take);
  src->pos += take;
  return int(take);
}

// Closes the GIF handle on every return. It is declared after the SGifSource the handle refers to,
// so it is destroyed before it.
struct SGifCloser {
  GifFileType* gif;
  ~SGifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

}  // namespace

// Decodes image number frame, counted from 0, at that image's own size and without placing it on
// the GIF's screen. After the wanted image the loop carries on through the records to count the
// rest, which is why the error branches test done: before that image an error is fatal, after it
// the loop may end early and still succeed.
bool DecodeGifImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out, int frame) {
  Start(out);
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return Fail(out, EImageError::kUnreadable, "not a GIF file");
  SGifSource source{data, size, 0};
  int error = 0;
  SGifCloser closer{DGifOpen(&source, GifRead, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) return Fail(out, EImageError::kUnreadable, "the GIF header is damaged");
  auto damaged = [&]() { return Fail(out, EImageError::kUnreadable, "the GIF data is damaged or ends too early"); };
  int images = 0;
  // The transparent index announced for the next image, or -1 for none. A graphic control
  // extension covers only the image after it, so the value is reset after decoded and skipped
  // images alike.
  int transparent = -1;
  bool done = false;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) {
      // Trailing damage after the wanted frame costs only the frame count.
      if (done) break;
      return damaged();
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        if (done) break;
        return damaged();
      }
      // giflib puts the length of the block in block[0], so the flags are in block[1] and the
      // transparent index in block[4]. The index means something only when bit 0 of the flags is
      // set.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks have to be read up to the terminator, where giflib sets block to
      // null; only then does the next record begin.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
          if (done) break;
          return damaged();
        }
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) {
      if (done) break;
      return damaged();
    }
    if (DGifGetImageDesc(gif) != GIF_OK) {
      if (done) break;
      return damaged();
    }
    // Counted as soon as the descriptor has been read, so a later image whose pixel data is cut
    // off is still part of frameCount.
    const int index = images++;
    const GifImageDesc desc = gif->Image;
    if (index != frame) {
      // Skip the frame's compressed data without decoding it.
      int codeSize = 0;
      GifByteType* code = nullptr;
      if (DGifGetCode(gif, &codeSize, &code) != GIF_OK) {
        if (done) break;
        return damaged();
      }
      bool ok = true;
      while (code && ok) ok = DGifGetCodeNext(gif, &code) == GIF_OK;
      if (!ok) {
        if (done) break;
        return damaged();
      }
      transparent = -1;
      continue;
    }
    // Only the wanted frame is held against the limits; frames that are skipped need no pixel
    // memory.
    if (desc.Width <= 0 || desc.Height <= 0 || !limits.Allows(ULONGLONG(desc.Width), ULONGLONG(desc.Height)))
      return TooLarge(out, ULONGLONG(std::max(desc.Width, 0)), ULONGLONG(std::max(desc.Height, 0)));
    // A frame's own colour table replaces the global one, and a GIF may have either, both or
    // neither.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0)
      return Fail(out, EImageError::kUnreadable, "the GIF frame has no colour table");
    const int width = desc.Width, height = desc.Height;
    std::vector<GifPixelType> indexes(size_t(width) * size_t(height));
    auto readRow = [&](int y) {
      return DGifGetLine(gif, indexes.data() + size_t(y) * size_t(width), width) == GIF_OK;
    };
    // Interlaced rows arrive in four passes. For a height of 8 they are 0, then 4, then 2 and 6,
    // then 1, 3, 5 and 7, and each one is written straight to its final place.
    if (desc.Interlace) {
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
          if (!readRow(y)) return damaged();
    } else {
      for (int y = 0; y < height; ++y)
        if (!readRow(y)) return damaged();
    }
    out.pixels.resize(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i) {
      const int k = indexes[i];
      if (k >= map->ColorCount)
        return Fail(out, EImageError::kBadIndex, "a pixel names colour " + std::to_string(k) + " of a table of " +
                                                     std::to_string(map->ColorCount));
      const GifColorType& c = map->Colors[k];
      // A transparent pixel gets alpha 0 but keeps the red, green and blue of its table entry.
      out.pixels[i] = Word(k == transparent ? 0 : 255, c.Red, c.Green, c.Blue);
    }
    out.width = width;
    out.height = height;
    out.sourceBits = 8;
    out.formatText = "GIF";
    done = true;
    transparent = -1;
  }
  if (!done) return Fail(out, EImageError::kUnreadable, images ? "the GIF has no such frame" : "the GIF has no image");
  out.frameCount = images;
  return true;
}

// Reads every image of a GIF together with its position, delay and disposal. The frames are kept
// as stored, each at its own size, and are not drawn over one another. Damage after the first
// whole frame still returns true with the frames read so far, while an excess of pixels or a bad
// colour index drops them all and returns false.
bool DecodeGifAnimation(const BYTE* data, size_t size, const SImageLimits& limits, SGifAnimation& out) {
  out = SGifAnimation();
  auto fail = [&](EImageError error, const std::string& reason) {
    out.frames.clear();
    out.error = error;
    out.reason = reason;
    return false;
  };
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return fail(EImageError::kUnreadable, "not a GIF file");
  SGifSource source{data, size, 0};
  int error = 0;
  SGifCloser closer{DGifOpen(&source, GifRead, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) return fail(EImageError::kUnreadable, "the GIF header is damaged");
  if (!limits.Allows(ULONGLONG(std::max(gif->SWidth, 0)), ULONGLONG(std::max(gif->SHeight, 0))))
    return fail(EImageError::kTooLarge, "the GIF screen is " + std::to_string(gif->SWidth) + " x " +
                                            std::to_string(gif->SHeight) + " pixels, more than can be imported");
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.bitsPerColour = gif->SColorResolution;
  out.backgroundIndex = gif->SBackGroundColor;
  out.globalColourMap = gif->SColorMap != nullptr;
  // The background is an index into the global table, so without that table, or with an index past
  // its end, hasBackground is not set.
  if (gif->SColorMap && gif->SColorMap->Colors && out.backgroundIndex >= 0 &&
      out.backgroundIndex < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[out.backgroundIndex];
    out.hasBackground = true;
    out.background = Word(255, c.Red, c.Green, c.Blue);
  }
  // Pixels held by the frames so far. Frames that are small one by one can still add up: with
  // maxPixels at 1,000,000, six frames of 400 x 400 take 960,000 and a seventh is refused.
  ULONGLONG total = 0;
  // Gathers what the extensions say ahead of an image, then moves into that image's frame.
  // Extensions after the last image are dropped with it.
  SGifFrame pending;
  // After a whole image, damage ends the list instead of failing it.
  auto damaged = [&]() {
    if (!out.frames.empty()) return true;
    return fail(EImageError::kUnreadable, "the GIF data is damaged or ends too early");
  };
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return damaged();
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return damaged();
      ++pending.extensionCount;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        // Flags of 0x09 give disposal 2 (bits 2 to 4) and a transparent index (bit 0). The delay
        // is little-endian in hundredths of a second: the bytes 0x2C and 0x01 make 300, or three
        // seconds.
        pending.transparent = (block[1] & 1) ? block[4] : -1;
        pending.disposal = (block[1] >> 2) & 7;
        pending.delay = block[2] | (block[3] << 8);
      }
      // block[0] is checked to be 11 before the comparison, so the 11 characters are known to be
      // present.
      const bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                           std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
      bool first = true;
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return damaged();
        // The loop count is in the first sub-block after the application name: a length of at
        // least 3, the id 1, then the count in two bytes, low byte first. The bytes 3, 1, 5, 0
        // give a loopCount of 5.
        if (looping && first && block && block[0] >= 3 && block[1] == 1) out.loopCount = block[2] | (block[3] << 8);
        first = false;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return damaged();
    const GifImageDesc desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || !limits.Allows(ULONGLONG(desc.Width), ULONGLONG(desc.Height)) ||
        total + ULONGLONG(desc.Width) * ULONGLONG(desc.Height) > limits.maxPixels)
      return fail(EImageError::kTooLarge, "the GIF's images hold more pixels than can be imported");
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) return damaged();
    const int width = desc.Width, height = desc.Height;
    std::vector<GifPixelType> indexes(size_t(width) * size_t(height));
    bool ok = true;
    if (desc.Interlace) {
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && ok; ++pass)
        for (int y = kStart[pass]; y < height && ok; y += kStep[pass])
          ok = DGifGetLine(gif, indexes.data() + size_t(y) * size_t(width), width) == GIF_OK;
    } else {
      for (int y = 0; y < height && ok; ++y)
        ok = DGifGetLine(gif, indexes.data() + size_t(y) * size_t(width), width) == GIF_OK;
    }
    if (!ok) return damaged();
    // Done only once every row has been read, so a frame that breaks off never reaches the list.
    // pending is then reset, or this image's delay and transparency would carry over to the next.
    SGifFrame frame = std::move(pending);
    pending = SGifFrame();
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = width;
    frame.height = height;
    frame.interlaced = desc.Interlace;
    frame.localColourMap = desc.ColorMap != nullptr;
    frame.pixels.resize(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i) {
      const int k = indexes[i];
      if (k >= map->ColorCount)
        return fail(EImageError::kBadIndex, "a pixel names colour " + std::to_string(k) + " of a table of " +
                                                std::to_string(map->ColorCount));
      const GifColorType& c = map->Colors[k];
      frame.pixels[i] = Word(k == frame.transparent ? 0 : 255, c.Red, c.Green, c.Blue);
    }
    total += indexes.size();
    out.frames.push_back(std::move(frame));
  }
  if (out.frames.empty()) return fail(EImageError::kUnreadable, "the GIF has no image");
  return true;
}

// ---- BMP -------------------------------------------------------------------------------------

namespace {

unsigned U16At(const BYTE* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
// Each byte is widened before its shift; a plain p[3] << 24 would be done in int and could reach
// the sign bit.
DWORD U32At(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

// 5 bits to 8 as the rest of the program expands them.
unsigned Expand5(unsigned v) { return v ? ((v << 3) | 7) : 0; }

// A channel under a colour mask, scaled to 8 bits.
unsigned MaskedChannel(DWORD value, DWORD mask) {
  // A colour without a mask reads as 0. The return is also needed because the search for the
  // lowest set bit below would never end on an empty mask.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const DWORD m = mask >> shift;
  int bits = 0;
  while ((m >> bits) & 1) ++bits;
  const DWORD v = (value >> shift) & m;
  // Channels of 8 bits or more drop their low bits. Narrower ones are scaled with rounding: under
  // the mask 0x7C00 the shift is 10 and m is 31, so a value of 16 becomes (16 * 255 + 15) / 31 =
  // 132, and 31 becomes 255.
  if (bits >= 8) return unsigned(v >> (bits - 8));
  return unsigned((v * 255 + m / 2) / m);
}

// Run-length rows into one index a pixel, bottom row first as the file has
// them; false for data that runs out or leaves the image.
bool ExpandRle(const BYTE* p, size_t n, int bits, LONG width, LONG height, std::vector<BYTE>& indexes) {
  // Pixels the stream never draws, such as those jumped over by a delta, keep index 0.
  indexes.assign(size_t(width) * size_t(height), 0);
  LONG x = 0, y = 0;
  size_t i = 0;
  auto put = [&](BYTE v) {
    // x may rest at width after a full row, and y at height after the last one; only drawing
    // another pixel there is an error.
    if (x >= width || y >= height) return false;
    indexes[size_t(y) * size_t(width) + size_t(x)] = v;
    ++x;
    return true;
  };
  while (i + 1 < n) {
    const BYTE count = p[i], value = p[i + 1];
    i += 2;
    if (count) {
      for (int k = 0; k < count; ++k) {
        // In the 4-bit form the two halves of the byte alternate, high half first: count 5 with
        // value 0x12 draws 1, 2, 1, 2, 1.
        const BYTE v = bits == 8 ? value : BYTE((k & 1) ? (value & 15) : (value >> 4));
        if (!put(v)) return false;
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 1 >= n) return false;
      // A delta only moves forward. Landing exactly on the right or upper edge is accepted, since
      // put refuses anything drawn from there.
      x += p[i];
      y += p[i + 1];
      i += 2;
      if (x > width || y > height) return false;
    } else {  // absolute run
      // Two pixels share a byte in the 4-bit form, so 5 pixels take 3 bytes.
      const size_t bytes = bits == 8 ? value : (size_t(value) + 1) / 2;
      if (i + bytes > n) return false;
      for (int k = 0; k < value; ++k) {
        const BYTE b = bits == 8 ? p[i + size_t(k)] : p[i + size_t(k) / 2];
        const BYTE v = bits == 8 ? b : BYTE((k & 1) ? (b & 15) : (b >> 4));
        if (!put(v)) return false;
      }
      // Absolute runs are padded to an even length: 3 bytes of pixels move i on by 4. Without this
      // the next count and value pair would be read one byte off.
      i += (bytes + 1) & ~size_t(1);
    }
  }
  // A stream without its end mark keeps what it drew.
  return true;
}

}  // namespace

// Reads the headers and colour table, then either expands run-length data or walks the padded
// rows. Every pixel comes out opaque, whatever a fourth byte holds. Offsets in the file count from
// its start, while h points past the 14-byte file header.
bool DecodeBmpImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out) {
  Start(out);
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return Fail(out, EImageError::kUnreadable, "not a BMP file");
  auto damaged = [&](const char* why) { return Fail(out, EImageError::kUnreadable, std::string("the BMP file ") + why); };
  const DWORD bitsOffset = U32At(data + 10);
  const DWORD headerSize = U32At(data + 14);
  const bool core = headerSize == 12;
  if (!core && (headerSize < 40 || headerSize > 1024)) return damaged("has an unknown header");
  // Covers all the header fields read below, including the masks inside a header of 52 bytes or
  // more.
  if (size < 14 + size_t(headerSize)) return damaged("ends inside its header");
  const BYTE* h = data + 14;
  LONGLONG width = 0, height = 0;
  unsigned bits = 0;
  DWORD compression = 0, used = 0;
  DWORD masks[3] = {0, 0, 0};
  size_t tableAt = 14 + size_t(headerSize), entrySize = 4;
  // The 12-byte header has 16-bit sizes and three bytes for each table entry instead of four.
  if (core) {
    width = U16At(h + 4);
    height = int16_t(U16At(h + 6));
    bits = U16At(h + 10);
    entrySize = 3;
  } else {
    width = int32_t(U32At(h + 4));
    height = int32_t(U32At(h + 8));
    bits = U16At(h + 14);
    compression = U32At(h + 16);
    used = U32At(h + 32);
    if (compression == 3) {
      // Headers of 52 bytes and more hold the masks; after a shorter one
      // they follow it.
      const BYTE* m = h + 40;
      if (headerSize < 52) {
        if (size < tableAt + 12) return damaged("ends inside its colour masks");
        m = data + tableAt;
        tableAt += 12;
      }
      masks[0] = U32At(m);
      masks[1] = U32At(m + 4);
      masks[2] = U32At(m + 8);
    }
  }
  const bool topDown = height < 0;
  // A negative height means the top row is stored first. The 64-bit type lets even the lowest
  // 32-bit height be negated without overflow.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return damaged("has no pixels");
  if (!limits.Allows(ULONGLONG(width), ULONGLONG(height))) return TooLarge(out, ULONGLONG(width), ULONGLONG(height));
  const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  const bool bitfields = compression == 3 && (bits == 16 || bits == 32);
  if (!(compression == 0 || rle || bitfields) || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
    return Fail(out, EImageError::kUnsupported, "a BMP of an unsupported kind (" + std::to_string(bits) + " bits, compression " +
                                                    std::to_string(compression) + ")");
  std::vector<DWORD> table;
  if (bits <= 8) {
    // A count of 0 stands for the full table, 256 entries for 8 bits. A shorter table is allowed,
    // and pixels that point past it are caught by indexed.
    const size_t count = used ? used : (size_t(1) << bits);
    if (count > 256) return damaged("has more than 256 colours in its table");
    if (size < tableAt + count * entrySize) return damaged("ends inside its colour table");
    for (size_t i = 0; i < count; ++i) {
      const BYTE* e = data + tableAt + i * entrySize;
      // Table entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
      table.push_back(Word(255, e[2], e[1], e[0]));
    }
  }
  if (bitsOffset > size) return damaged("ends before its pixels");
  const BYTE* pixelData = data + bitsOffset;
  const size_t available = size - bitsOffset;
  const LONG w = LONG(width), hgt = LONG(height);
  out.pixels.resize(size_t(w) * size_t(hgt));
  // Maps an output row to its row in the file. In a bottom-up image of height 4, output row 0
  // comes from file row 3.
  auto rowOf = [&](LONG y) { return topDown ? y : hgt - 1 - y; };
  auto indexed = [&](size_t i, unsigned k) {
    if (k >= table.size()) return false;
    out.pixels[i] = table[k];
    return true;
  };
  auto badIndex = [&]() {
    return Fail(out, EImageError::kBadIndex, "a pixel names a colour beyond the table of " + std::to_string(table.size()));
  };
  if (rle) {
    if (topDown) return damaged("is compressed and top-down");
    std::vector<BYTE> indexes;
    if (!ExpandRle(pixelData, available, int(bits), w, hgt, indexes)) return damaged("has damaged compressed rows");
    for (LONG y = 0; y < hgt; ++y)
      for (LONG x = 0; x < w; ++x) {
        const size_t dst = size_t(y) * size_t(w) + size_t(x);
        if (!indexed(dst, indexes[size_t(rowOf(y)) * size_t(w) + size_t(x)])) return badIndex();
      }
  } else {
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16. As
    // the width is at least 1, the stride is never 0 in the division below.
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    // Dividing avoids the overflow that stride times height could run into. Once this holds, every
    // row can be read without further checks.
    if (available / stride < size_t(hgt)) return damaged("ends before its last row");
    // The top bit belongs to red in the 5-6-5 layout (mask 0xF800) and is unused in 5-5-5 (mask
    // 0x7C00), so testing it tells the two apart.
    const bool is565 = bitfields && bits == 16 && (masks[0] & 0x8000);
    for (LONG y = 0; y < hgt; ++y) {
      const BYTE* row = pixelData + size_t(rowOf(y)) * stride;
      DWORD* dst = &out.pixels[size_t(y) * size_t(w)];
      const size_t base = size_t(y) * size_t(w);
      for (LONG x = 0; x < w; ++x) {
        switch (bits) {
          case 1:
            // The leftmost pixel is the highest bit: pixel 0 is bit 7 of the first byte and pixel
            // 8 is bit 7 of the second.
            if (!indexed(base + size_t(x), (row[x >> 3] >> (7 - (x & 7))) & 1)) return badIndex();
            break;
          case 4:
            if (!indexed(base + size_t(x), (x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4))) return badIndex();
            break;
          case 8:
            if (!indexed(base + size_t(x), row[x])) return badIndex();
            break;
          case 16: {
            unsigned v = U16At(row + 2 * x);
            // Turns 5-6-5 into 5-5-5 by moving red and green down one bit and dropping the lowest
            // green bit. Pure green 0x07E0 becomes 0x03E0, and blue stays where it is.
            if (is565) v = (v & 0x1F) | ((v >> 1) & 0x7FE0);
            dst[x] = Word(255, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
            break;
          }
          case 24:
            dst[x] = Word(255, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
          default: {
            const BYTE* p = row + 4 * x;
            if (bitfields) {
              const DWORD v = U32At(p);
              dst[x] = Word(255, MaskedChannel(v, masks[0]), MaskedChannel(v, masks[1]), MaskedChannel(v, masks[2]));
            } else {
              // The fourth byte is not alpha in the files this reads.
              dst[x] = Word(255, p[2], p[1], p[0]);
            }
          }
        }
      }
    }
  }
  out.width = w;
  out.height = hgt;
  out.sourceBits = LONG(bits);
  out.formatText = "BMP";
  return true;
}

// ---- by kind ---------------------------------------------------------------------------------

bool ImageKindOfExtension(const std::string& ext, EImageFileKind& kind) {
  // The comparison is exact, so the extension must be in lower case and include its dot. For an
  // unknown one kind is left as it was.
  if (ext == ".bmp" || ext == ".dib" || ext == ".rle") kind = EImageFileKind::kBmp;
  else if (ext == ".png") kind = EImageFileKind::kPng;
  else if (ext == ".jpg" || ext == ".jif" || ext == ".jpeg" || ext == ".jpe") kind = EImageFileKind::kJpeg;
  else if (ext == ".gif") kind = EImageFileKind::kGif;
  else return false;
  return true;
}

// Handles a bitmap that begins at its info header, with no 14-byte file header in front. It works
// out where the pixels start, builds that file header in a copy, and leaves the remaining checks
// and the decoding to DecodeBmpImage.
bool DecodePackedDib(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out) {
  auto u16 = [&](size_t at) { return unsigned(data[at] | data[at + 1] << 8); };
  auto u32 = [&](size_t at) { return uint32_t(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t(data[at + 3]) << 24); };
  const uint32_t header = size >= 4 ? u32(0) : 0;
  // With at least 16 bytes and the whole header present, the fields read below are in range: the
  // furthest for a 12-byte header ends at byte 11, and the colour count of the others at byte 35.
  if (size < 16 || !(header == 12 || header == 40 || header == 52 || header == 56 || header == 108 || header == 124) ||
      size < header) {
    Fail(out, EImageError::kUnreadable, "not a packed bitmap");
    return false;
  }
  // Where the pixel rows start: after the header, the bit masks a
  // 40-byte header of the bit-field kinds has after it, and the colours.
  const unsigned bits = header == 12 ? u16(10) : u16(14);
  const uint32_t compression = header == 12 ? 0 : u32(16);
  // A stored count matters even above 8 bits, because such a table still lies between the header
  // and the pixels and has to be stepped over.
  uint32_t colours = header >= 40 ? u32(32) : 0;
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  if (colours > 256) {
    Fail(out, EImageError::kUnreadable, "a packed bitmap of too many colours");
    return false;
  }
  const size_t entry = header == 12 ? 3 : 4;
  const size_t masks = header == 40 && (compression == 3 || compression == 6) ? (compression == 3 ? 12 : 16) : 0;
  // Counted from the start of the rebuilt file. A 40-byte header with 8 bits and no stored count
  // gives 14 + 40 + 0 + 256 * 4 = 1078. An offset past the end of the data is refused by
  // DecodeBmpImage.
  const size_t offset = 14 + size_t(header) + masks + size_t(colours) * entry;
  std::vector<BYTE> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  auto put32 = [&](size_t at, size_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = BYTE(v >> (8 * i));
  };
  put32(2, file.size());
  put32(10, offset);
  std::memcpy(file.data() + 14, data, size);
  return DecodeBmpImage(file.data(), file.size(), limits, out);
}

// Tries the hinted decoder first and then the others, so a file with the wrong extension still
// opens. A hint outside 0..3 simply leaves the standard order.
bool DecodeImageBytes(const std::vector<BYTE>& bytes, int hint, const SImageLimits& limits, SDecodedImage& out) {
  using Decoder = bool (*)(const BYTE*, size_t, const SImageLimits&, SDecodedImage&);
  // The hint indexes this table, and DecodeThumbnailBeside passes an EImageFileKind as the hint,
  // so the order here has to agree with that enum for the hint to pick the matching decoder.
  static const Decoder kDecoders[4] = {
      DecodeBmpImage, DecodePngImage, DecodeJpegImage,
      [](const BYTE* d, size_t n, const SImageLimits& l, SDecodedImage& o) { return DecodeGifImage(d, n, l, o, 0); }};
  // These must match, letter for letter, the reasons the decoders give for a wrong signature. If
  // one differed, any foreign file would count as recognised by that decoder, and its message
  // would hide the real outcome.
  static const char* const kSignatureFailures[4] = {"not a BMP file", "not a PNG file", "not a JPEG file", "not a GIF file"};
  std::vector<int> order;
  if (hint >= 0 && hint < 4) order.push_back(hint);
  for (int k = 0; k < 4; ++k)
    if (k != hint) order.push_back(k);
  // Each attempt overwrites out, so the failure of the first decoder that recognised the file is
  // kept here and reported once the others have failed too.
  SDecodedImage first;
  bool recognised = false;
  for (int k : order) {
    if (kDecoders[k](bytes.data(), bytes.size(), limits, out)) return true;
    // A file that one decoder recognised and refused is not another kind.
    if (out.reason != kSignatureFailures[k]) {
      if (!recognised) first = out;
      recognised = true;
      // Too many pixels or a bad colour index are final verdicts on a file that was understood, so
      // no other decoder is tried.
      if (out.error == EImageError::kTooLarge || out.error == EImageError::kBadIndex) return false;
    }
  }
  if (recognised) {
    out = std::move(first);
    return false;
  }
  // Other programs' clipboard pictures may be bitmaps without a file header.
  if (DecodePackedDib(bytes.data(), bytes.size(), limits, out)) return true;
  // Only the reason for a wrong start is replaced by the general message; a packed bitmap that was
  // recognised but damaged keeps its own.
  if (out.reason == "not a packed bitmap") Fail(out, EImageError::kUnreadable, "not an image file of a known kind");
  return false;
}

// Gives the whole file or nothing: bytes is empty after any failure. An empty file counts as read,
// and DecodeImageBytes then refuses it as an unknown kind.
bool ReadImageFileBytes(const std::string& path, std::vector<BYTE>& bytes) {
  bytes.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  // Refuses files above 1 GiB (1L << 30 bytes) before memory is reserved, along with a length of
  // -1 from a failed ftell.
  ok = ok && length >= 0 && length <= (1L << 30) && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(size_t(length));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) bytes.clear();
  return ok;
}

bool DecodeImageFile(const std::string& path, int hint, const SImageLimits& limits, SDecodedImage& out) {
  Start(out);
  std::vector<BYTE> bytes;
  if (!ReadImageFileBytes(path, bytes)) return Fail(out, EImageError::kUnreadable, "the file cannot be read");
  return DecodeImageBytes(bytes, hint, limits, out);
}

// Looks for a picture with the same name and a .png extension, so "a/b.swf" leads to "a/b.png".
// When the path is empty or there is no such file, it returns false without touching out.
bool DecodeThumbnailBeside(const std::string& path, const SImageLimits& limits, SDecodedImage& out) {
  if (path.empty()) return false;
  std::filesystem::path thumb(path);
  thumb.replace_extension(".png");
  std::error_code ec;
  // The error_code overload reports a missing or unreachable file as false instead of throwing.
  // The PNG hint only sets the order of attempts, so a thumbnail of another known kind under that
  // name is accepted too.
  return std::filesystem::is_regular_file(thumb, ec) &&
         DecodeImageFile(thumb.string(), int(EImageFileKind::kPng), limits, out) && out.width > 0 && out.height > 0;
}
