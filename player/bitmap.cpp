/*
 * Turns the body of a bitmap tag into a pixel buffer and reads single or blended pixels back out
 * of it. DecodeBitmapTag picks a JPEG or zlib path by tag code; both set up the bitmap through
 * Init, which zeroes the pixels, so a damaged stream still leaves a usable picture. JPEG output is
 * stored as 32-bit pixels, while lossless images keep their own depth and palette. The readers
 * return a colour as two words, blue and green in `lo`, red and alpha in `hi`, so that blending
 * can work on two channels at once.
 */
#include "player/bitmap.h"
#include "swf/format/jpeg_rows.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <zlib.h>

#include "player/stream.h"
#include "swf/format/swf_codes.h"

// Rows are padded to a multiple of 4 bytes. At depth code 4 and width 5, (10 + 3) & ~3 gives 12
// bytes for 10 bytes of pixels. The 0 for an unknown code makes Init fail.
int BitmapRowBytes(int depthCode, int w) {
  switch (depthCode) {
    case 0: return ((w + 31) >> 3) & ~3;
    case 1: return ((w + 15) >> 2) & ~3;
    case 2: return ((w + 7) >> 1) & ~3;
    case 3: return (w + 3) & ~3;
    case 4: return (2 * w + 3) & ~3;
    case 5: return 4 * w;
    default: return 0;
  }
}

// `count` is in bytes, not pixels. Depth code 4 swaps byte pairs and code 5 reverses groups of
// four; other depths are left alone, as is an incomplete group at the end.
void SwapPixelBytes(uint8_t* bytes, uint32_t count, int depthCode) {
  if (depthCode == 4) {
    for (uint32_t i = 0; i + 1 < count; i += 2) {
      const uint8_t t = bytes[i];
      bytes[i] = bytes[i + 1];
      bytes[i + 1] = t;
    }
  } else if (depthCode == 5) {
    for (uint32_t i = 0; i + 3 < count; i += 4) {
      uint8_t* p = bytes + i;
      uint8_t t = p[0];
      p[0] = p[3];
      p[3] = t;
      t = p[1];
      p[1] = p[2];
      p[2] = t;
    }
  }
}

bool SBitmapCore::Init(int code, int w, int h, const uint32_t* pal) {
  // Old buffers must be released before the assignment below overwrites their pointers. `pal`
  // therefore must not point into this bitmap's own palette.
  Free();
  *this = SBitmapCore();
  // The product is taken in 64 bits so that large sides cannot overflow past the limit check.
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxBitmapPixels) return false;
  depthCode = code;
  width = w;
  height = h;
  rowBytes = BitmapRowBytes(code, w);
  if (rowBytes == 0) return false;
  if (code <= 3) {
    // Slot 0 holds the number of colours and slots 1 to 256 the colours, hence 257. Without `pal`
    // the count stays 0 and PaletteEntry returns 0 for each index.
    palette = static_cast<uint32_t*>(std::calloc(257, sizeof(uint32_t)));
    if (!palette) return false;
    if (pal) {
      uint32_t n = pal[0] > 256 ? 256 : pal[0];
      palette[0] = n;
      std::memcpy(palette + 1, pal + 1, n * sizeof(uint32_t));
      for (uint32_t i = 0; i < n; ++i)
        if ((palette[1 + i] >> 24) < 255) hasAlpha = true;
    }
  }
  pixels = static_cast<uint8_t*>(std::calloc(size_t(rowBytes) * size_t(h), 1));
  if (!pixels) {
    Free();
    return false;
  }
  return true;
}

// Borrowed buffers belong to someone else, so only the pointers are dropped. Clearing them in both
// cases makes a repeated call harmless. The width, height and other fields keep their values.
void SBitmapCore::Free() {
  if (!borrowed) {
    std::free(pixels);
    std::free(palette);
  }
  pixels = nullptr;
  palette = nullptr;
}

uint32_t SBitmapCore::PaletteEntry(int index) const {
  if (!palette || index < 0 || uint32_t(index) >= palette[0]) return 0;
  return palette[1 + index];
}

// Coordinates outside the picture are clamped to the nearest edge pixel; a bitmap without pixels
// gives 0 in both words.
void SBitmapCore::GetPixel(int x, int y, uint32_t& lo, uint32_t& hi) const {
  lo = hi = 0;
  if (!pixels || width <= 0 || height <= 0) return;
  if (x < 0) x = 0;
  if (x >= width) x = width - 1;
  if (y < 0) y = 0;
  if (y >= height) y = height - 1;
  const uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
  uint32_t v;
  switch (depthCode) {
    // The leftmost pixel sits in the highest bits of its byte. For x = 10 this reads byte 1 and
    // shifts it right by 5.
    case 0: v = PaletteEntry((row[x >> 3] >> (7 - (x & 7))) & 1); break;
    case 1: v = PaletteEntry((row[x >> 2] >> (6 - 2 * (x & 3))) & 3); break;
    case 2: v = PaletteEntry((row[x >> 1] >> (4 - 4 * (x & 1))) & 15); break;
    case 3: v = PaletteEntry(row[x]); break;
    case 4: {
      const uint32_t w = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
      // Widens 5 bits to 8 so that both ends are exact: 0 stays 0, 1 becomes 15 and 31 becomes
      // 255.
      auto expand = [](uint32_t c) { return c == 0 ? 0u : c * 8 + 7; };
      lo = expand(w & 0x1F) | (expand((w >> 5) & 0x1F) << 16);
      hi = expand((w >> 10) & 0x1F) | (255u << 16);
      return;
    }
    case 5: std::memcpy(&v, row + 4 * size_t(x), 4); break;
    default: return;
  }
  // Spreads the channels 16 bits apart: 0x80402010 gives lo = 0x00200010 and hi = 0x00800040.
  lo = (v & 0xFF) | ((v & 0xFF00) << 8);
  hi = ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000);
}

namespace {
// Four corner weights, in eighths, for each of the 64 positions inside a pixel cell. They must add
// up to exactly 8, or a flat colour would change when blended.
struct WeightTable {
  uint8_t w[64][4];
  WeightTable() {
    for (int fy = 0; fy < 8; ++fy) {
      for (int fx = 0; fx < 8; ++fx) {
        const int raw[4] = {(8 - fx) * (8 - fy), fx * (8 - fy), (8 - fx) * fy, fx * fy};
        int sum = 0, largest = 0;
        uint8_t* out = w[fy * 8 + fx];
        for (int k = 0; k < 4; ++k) {
          out[k] = uint8_t((raw[k] + 4) / 8);
          sum += out[k];
          if (raw[k] > raw[largest]) largest = k;
        }
        // Rounding can miss the total of 8, so the largest weight takes the difference. For fx =
        // fy = 2 the raw values 36, 12, 12, 4 round to 5, 2, 2, 1, which is 10, and the first
        // becomes 3.
        out[largest] = uint8_t(out[largest] + 8 - sum);
      }
    }
  }
};
}  // namespace

const uint8_t* BilinearWeights(int fx, int fy) {
  static const WeightTable table;
  return table.w[(fy & 7) * 8 + (fx & 7)];
}

// `x` and `y` are 16.16 fixed point, of which the top three fraction bits are used: 0x00018000
// means column 1 and fx = 4. A whole coordinate returns that pixel unblended.
void SBitmapCore::GetPixelBilinear(int32_t x, int32_t y, uint32_t& lo, uint32_t& hi) const {
  lo = hi = 0;
  if (!pixels || width <= 0 || height <= 0) return;
  int x0 = x >> 16, y0 = y >> 16;
  int fx = (x & 0xFFFF) >> 13, fy = (y & 0xFFFF) >> 13;
  int x1 = x0 + 1, y1 = y0 + 1;
  // Beyond an edge, and on the last column or row, both neighbours become the edge pixel and the
  // fraction is dropped, so nothing is blended from outside.
  if (x0 < 0) {
    x0 = x1 = 0;
    fx = 0;
  } else if (x0 >= width - 1) {
    x0 = x1 = width - 1;
    fx = 0;
  }
  if (y0 < 0) {
    y0 = y1 = 0;
    fy = 0;
  } else if (y0 >= height - 1) {
    y0 = y1 = height - 1;
    fy = 0;
  }
  const uint8_t* w = BilinearWeights(fx, fy);
  uint32_t l[4], h[4];
  GetPixel(x0, y0, l[0], h[0]);
  GetPixel(x1, y0, l[1], h[1]);
  GetPixel(x0, y1, l[2], h[2]);
  GetPixel(x1, y1, l[3], h[3]);
  uint32_t sl = 0, sh = 0;
  for (int k = 0; k < 4; ++k) {
    sl += l[k] * w[k];
    sh += h[k] * w[k];
  }
  // A channel sum is at most 255 * 8 = 2040, so it cannot spill into the channel 16 bits above.
  // The mask removes the low bits of the upper channel that the shift moves down.
  lo = (sl >> 3) & 0x00FF00FF;
  hi = (sh >> 3) & 0x00FF00FF;
}

// ---------------------------------------------------------------- JPEG

namespace {

// `mgr` must stay the first member, because JpegErrorExit casts the library's manager pointer back
// to this struct. JpegSource relies on the same layout.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// A damaged stream ends the decode; what was decoded stays.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(e->jump, 1);
}
void JpegOutputMessage(j_common_ptr) {}
void JpegEmitMessage(j_common_ptr, int) {}

// The source hands out one span; at its end it supplies an end-of-image
// marker, so a truncated stream finishes instead of waiting.
struct JpegSource {
  jpeg_source_mgr mgr;
  const uint8_t* data;
  size_t size;
  bool used;
};
const JOCTET kEoi[2] = {0xFF, 0xD9};

void SourceInit(j_decompress_ptr) {}
// The first call hands out the whole span and later ones the two marker bytes. It returns TRUE
// each time, so the library never suspends to wait for input.
boolean SourceFill(j_decompress_ptr cinfo) {
  JpegSource* s = reinterpret_cast<JpegSource*>(cinfo->src);
  if (!s->used && s->size > 0) {
    s->mgr.next_input_byte = s->data;
    s->mgr.bytes_in_buffer = s->size;
    s->used = true;
  } else {
    s->mgr.next_input_byte = kEoi;
    s->mgr.bytes_in_buffer = 2;
  }
  return TRUE;
}
void SourceSkip(j_decompress_ptr cinfo, long n) {
  JpegSource* s = reinterpret_cast<JpegSource*>(cinfo->src);
  while (n > 0) {
    if (s->mgr.bytes_in_buffer == 0) SourceFill(cinfo);
    const long take = long(s->mgr.bytes_in_buffer) < n ? long(s->mgr.bytes_in_buffer) : n;
    s->mgr.next_input_byte += take;
    s->mgr.bytes_in_buffer -= size_t(take);
    n -= take;
    // Once the made-up marker has been skipped there is no real data left, so the rest of the
    // count is dropped.
    if (s->mgr.next_input_byte == kEoi + 2) break;
  }
}
void SourceTerm(j_decompress_ptr) {}

void SetSource(JpegSource& src, const uint8_t* data, size_t size) {
  // Old writers put an end-of-image and start-of-image pair in front.
  if (size >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8) {
    data += 2;
    size -= 2;
  }
  src.data = data;
  src.size = size;
  src.used = false;
  src.mgr.next_input_byte = nullptr;
  // An empty buffer makes the library's first read go through SourceFill, which then supplies the
  // span.
  src.mgr.bytes_in_buffer = 0;
}

}  // namespace

// Returns true once the bitmap has pixels, even if the stream fails later and only some rows
// arrived. Any earlier failure returns false.
bool DecodeJpeg(SBitmapCore& bm, const uint8_t* tables, uint32_t tablesSize, const uint8_t* data, uint32_t size) {
  bm.Free();
  if (!data || size == 0) return false;
  jpeg_decompress_struct cinfo;
  JpegError err;
  JpegSource src;
  // Zeroing lets the error path destroy the struct even when creating it fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegOutputMessage;
  err.mgr.emit_message = JpegEmitMessage;
  // `started` and `row` change after setjmp and are read after the jump back; without volatile
  // their values there would be indeterminate.
  volatile bool started = false;
  uint8_t* volatile row = nullptr;
  if (setjmp(err.jump)) {
    std::free(row);
    jpeg_destroy_decompress(&cinfo);
    bm.lockCount = 0;
    return started;
  }
  jpeg_create_decompress(&cinfo);
  src.mgr.init_source = SourceInit;
  src.mgr.fill_input_buffer = SourceFill;
  src.mgr.skip_input_data = SourceSkip;
  src.mgr.resync_to_restart = jpeg_resync_to_restart;
  src.mgr.term_source = SourceTerm;
  cinfo.src = &src.mgr;
  if (tables && tablesSize > 0) {
    SetSource(src, tables, tablesSize);
    // The tables read here stay in `cinfo` for the image stream that follows. FALSE lets a stream
    // without an image count as a valid result.
    jpeg_read_header(&cinfo, FALSE);
  }
  SetSource(src, data, size);
  // A stream may carry its own tables first, as an abbreviated stream.
  int header = jpeg_read_header(&cinfo, FALSE);
  for (int guard = 0; header == JPEG_HEADER_TABLES_ONLY && guard < 4; ++guard)
    header = jpeg_read_header(&cinfo, FALSE);
  if (header != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // The library does not convert CMYK to RGB, so such images come out with four components and
  // JpegRowToArgb gets the count. This must be set after the header is read, which fills in the
  // defaults, and before decompression starts.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (int64_t(cinfo.image_width) * cinfo.image_height > kMaxBitmapPixels || cinfo.image_width == 0 ||
      cinfo.image_height == 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  const int w = int(cinfo.output_width), h = int(cinfo.output_height), comps = cinfo.output_components;
  if (!bm.Init(5, w, h, nullptr)) {
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // From here on an error keeps the picture, so the jump handler returns true.
  started = true;
  // Rows that never arrive stay opaque black.
  for (int y = 0; y < h; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(bm.pixels + size_t(y) * size_t(bm.rowBytes));
    for (int x = 0; x < w; ++x) out[x] = 0xFF000000u;
  }
  row = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(comps)));
  if (!row) {
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  bm.lockCount++;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row};
    const int y = int(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint32_t* out = reinterpret_cast<uint32_t*>(bm.pixels + size_t(y) * size_t(bm.rowBytes));
    JpegRowToArgb(row, comps, w, out);
  }
  bm.lockCount--;
  // This can still raise an error and jump to the handler, which frees `row`. The row is therefore
  // freed only afterwards, and cleared so that a later jump cannot free it twice.
  jpeg_finish_decompress(&cinfo);
  std::free(row);
  row = nullptr;
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// ---------------------------------------------------------------- tags

namespace {

// Inflates into out; returns the bytes produced (a stream that ends early
// leaves the rest as it was).
struct Inflater {
  z_stream z;
  bool ok = false;
  Inflater(const uint8_t* data, uint32_t size) {
    std::memset(&z, 0, sizeof z);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = size;
    ok = inflateInit(&z) == Z_OK;
  }
  ~Inflater() {
    if (ok) inflateEnd(&z);
  }
  // Successive calls continue in the same stream, so a caller can take a palette first and the
  // pixels next. A stream end or an error stops the loop, and the count may be less than `n`.
  uint32_t Read(uint8_t* out, uint32_t n) {
    if (!ok || n == 0) return 0;
    z.next_out = out;
    z.avail_out = n;
    while (z.avail_out > 0) {
      const int r = inflate(&z, Z_SYNC_FLUSH);
      if (r != Z_OK) break;
    }
    return n - z.avail_out;
  }
};

void DecodeLossless(SBitmapCore& bm, SStreamCursor& c, bool withAlpha) {
  const int format = c.ReadByte();
  const int w = c.ReadU16();
  const int h = c.ReadU16();
  int tableSize = 0;
  // The byte holds the number of colours minus one, so 255 means 256.
  if (format <= 3) tableSize = c.ReadByte() + 1;
  if (format != 3 && format != 4 && format != 5) return;
  if (format == 4 && withAlpha) return;
  Inflater inf(c.data + c.pos, c.RemainingInTag());
  if (!inf.ok) return;
  uint32_t pal[257] = {0};
  if (format <= 3) {
    const uint32_t entry = withAlpha ? 4 : 3;
    uint8_t table[256 * 4] = {0};
    inf.Read(table, uint32_t(tableSize) * entry);
    pal[0] = uint32_t(tableSize);
    for (int i = 0; i < tableSize; ++i) {
      const uint8_t* p = table + size_t(i) * entry;
      const uint32_t a = withAlpha ? p[3] : 255;
      // Entries are stored as red, green, blue and, with alpha, a fourth byte. Bytes 10 20 30
      // (hex) without alpha become 0xFF102030.
      pal[1 + i] = (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  }
  // The accepted format numbers 3, 4 and 5 serve directly as depth codes.
  if (!bm.Init(format, w, h, format <= 3 ? pal : nullptr)) return;
  if (withAlpha) bm.hasAlpha = true;
  const uint32_t total = uint32_t(bm.rowBytes) * uint32_t(h);
  inf.Read(bm.pixels, total);
  // The stream has the high byte of each pixel first, while GetPixel expects the low byte first.
  // After the swap the alpha of a 32-bit pixel is byte 3, which the loops below depend on.
  SwapPixelBytes(bm.pixels, total, format);
  if (format == 5 && !withAlpha) {
    // DefineBitsLossless has no alpha: its first byte of each pixel pads.
    for (uint32_t i = 3; i < total; i += 4) bm.pixels[i] = 0xFF;
  }
  if (format == 5 && withAlpha) {
    // Many images stored with alpha are opaque throughout: they paint as
    // opaque fills (straight writes, hiding what lies below).
    uint8_t all = 0xFF;
    // The AND stays 0xFF only if each alpha byte is 0xFF. Pixels missing from a short stream are
    // zero, so they keep the alpha flag on.
    for (uint32_t i = 3; i < total; i += 4) all &= bm.pixels[i];
    if (all == 0xFF) bm.hasAlpha = false;
  }
}

}  // namespace

// Does nothing if the bitmap already has pixels, so repeated calls decode only once. On failure
// the bitmap is left without pixels and nothing is reported.
void DecodeBitmapTag(SBitmapCore& bm, const uint8_t* tag, uint32_t size, const SJpegTables* tables) {
  if (bm.HasPixels()) return;
  bm.Free();
  if (!tag || size == 0) return;
  SStreamCursor c;
  c.Attach(tag, size, 0, size);
  const int code = c.ReadTagHeader(size);
  if (code < 0) return;
  c.ReadU16();  // id
  switch (code) {
    case SwfTag::kDefineBits:
      if (tables && tables->data) DecodeJpeg(bm, tables->data, tables->size, c.data + c.pos, c.RemainingInTag());
      break;
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsLossless2:
      DecodeLossless(bm, c, code == SwfTag::kDefineBitsLossless2);
      break;
    case SwfTag::kDefineBitsJPEG2:
      DecodeJpeg(bm, nullptr, 0, c.data + c.pos, c.RemainingInTag());
      break;
    case SwfTag::kDefineBitsJPEG3: {
      uint32_t jpegSize = c.ReadU32();
      const uint32_t rest = c.RemainingInTag();
      // A length beyond the end of the tag is cut to what is there; no bytes then remain for the
      // alpha data.
      if (jpegSize > rest) jpegSize = rest;
      if (!DecodeJpeg(bm, nullptr, 0, c.data + c.pos, jpegSize)) break;
      c.pos += jpegSize;
      Inflater inf(c.data + c.pos, c.RemainingInTag());
      if (!inf.ok) break;
      uint8_t buf[2048];
      const size_t count = size_t(bm.width) * size_t(bm.height);
      size_t done = 0;
      // The alpha data is one byte per pixel without row padding, so the row and column follow
      // from the running index. If it ends early, the remaining pixels keep the values from the
      // JPEG decode.
      while (done < count) {
        const uint32_t want = uint32_t(count - done < sizeof buf ? count - done : sizeof buf);
        const uint32_t got = inf.Read(buf, want);
        for (uint32_t i = 0; i < got; ++i, ++done) {
          const size_t y = done / size_t(bm.width), x = done % size_t(bm.width);
          uint8_t* p = bm.pixels + y * size_t(bm.rowBytes) + 4 * x;
          const uint8_t a = buf[i];
          // Keeps each colour channel no larger than its alpha, as premultiplied pixels require:
          // with alpha 0x40, a channel of 0xFF becomes 0x40 and one of 0x20 stays.
          for (int k = 0; k < 3; ++k)
            if (p[k] > a) p[k] = a;
          p[3] = a;
        }
        if (got < want) break;
      }
      bm.hasAlpha = true;
      break;
    }
    default:
      break;
  }
}
