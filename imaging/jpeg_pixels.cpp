#include "imaging/jpeg_pixels.h"

#include "imaging/large_pages.h"
#include "swf/format/jpeg_rows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr) {}
void QuietLevel(j_common_ptr, int) {}

// A reader over one stream with the library's error handling turned into a
// jump back here. The stream stays with the caller.
class JpegReader {
 public:
  explicit JpegReader(const std::vector<BYTE>& stream) {
    std::memset(&m_cinfo, 0, sizeof m_cinfo);
    m_cinfo.err = jpeg_std_error(&m_error.mgr);
    m_error.mgr.error_exit = ErrorExit;
    m_error.mgr.output_message = Quiet;
    m_error.mgr.emit_message = QuietLevel;
    jpeg_create_decompress(&m_cinfo);
    const BYTE* data = stream.data();
    size_t size = stream.size();
    // Old writers put an end-of-image and start-of-image pair in front.
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8) {
      data += 2;
      size -= 2;
    }
    jpeg_mem_src(&m_cinfo, data, static_cast<unsigned long>(size));
  }
  ~JpegReader() { jpeg_destroy_decompress(&m_cinfo); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  jpeg_decompress_struct m_cinfo;
  JpegError m_error;
};

// SWF JPEG data may carry a tables-only stream (SOI, tables, EOI) in front
// of the image's own stream; the tables it sets stay for the image.
bool ReadImageHeader(jpeg_decompress_struct& cinfo) {
  int header = jpeg_read_header(&cinfo, FALSE);
  for (int guard = 0; header == JPEG_HEADER_TABLES_ONLY && guard < 4; ++guard) header = jpeg_read_header(&cinfo, FALSE);
  return header == JPEG_HEADER_OK;
}

}  // namespace

bool ProbeJpegSize(const std::vector<BYTE>& stream, LONG& width, LONG& height) {
  width = height = 0;
  if (stream.empty()) return false;
  JpegReader reader(stream);
  if (setjmp(reader.m_error.jump)) return false;
  if (!ReadImageHeader(reader.m_cinfo)) return false;
  width = LONG(reader.m_cinfo.image_width);
  height = LONG(reader.m_cinfo.image_height);
  return width > 0 && height > 0;
}

bool DecodeJpegPixels(const std::vector<BYTE>& stream, ULONGLONG maxPixels, SJpegPixels& out) {
  out = SJpegPixels();
  if (stream.empty()) return false;
  JpegReader reader(stream);
  jpeg_decompress_struct& cinfo = reader.m_cinfo;
  std::vector<BYTE> row;
  // Everything the jump may leave behind lives in objects made before it.
  if (setjmp(reader.m_error.jump)) {
    out = SJpegPixels();
    return false;
  }
  if (!ReadImageHeader(cinfo)) return false;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      ULONGLONG(cinfo.image_width) * cinfo.image_height > maxPixels) {
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  out.swfReady = !cinfo.progressive_mode && !cmyk;
  out.bitsPerPixel = cinfo.num_components * 8;
  jpeg_start_decompress(&cinfo);
  const LONG w = LONG(cinfo.output_width), h = LONG(cinfo.output_height);
  const int comps = cinfo.output_components;
  out.width = w;
  out.height = h;
  const size_t count = size_t(w) * size_t(h);
  ReserveLarge(out.pixels, count);
  out.pixels.assign(count, 0xFF000000u);
  row.resize(size_t(w) * size_t(comps));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const size_t y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    DWORD* dest = out.pixels.data() + y * size_t(w);
    JpegRowToArgb(row.data(), comps, int(w), reinterpret_cast<uint32_t*>(dest));
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

namespace {

struct JpegWriter {
  jpeg_compress_struct cinfo;
  JpegError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> row;
  JpegWriter() {
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = ErrorExit;
    error.mgr.output_message = Quiet;
    error.mgr.emit_message = QuietLevel;
    jpeg_create_compress(&cinfo);
  }
  ~JpegWriter() {
    jpeg_destroy_compress(&cinfo);
    // A buffer the library grew into is its own; the seed is ours.
    if (buffer != seed) std::free(buffer);
    std::free(seed);
  }
  unsigned char* seed = nullptr;
  size_t seedSize = 0;
};

}  // namespace

bool EncodeJpegPixels(const DWORD* pixels, LONG width, LONG height, int quality, std::vector<BYTE>& out) {
  out.clear();
  if (!pixels || width <= 0 || height <= 0 || width > 65500 || height > 65500) return false;
  auto writer = std::make_unique<JpegWriter>();
  JpegWriter* w = writer.get();
  if (setjmp(w->error.jump)) return false;
  // A first buffer of a size the image is unlikely to outgrow, on large
  // pages, so that the library neither grows it step by step nor faults in
  // every page of it.
  w->seedSize = std::max<size_t>(size_t(width) * size_t(height) * 3 / 2, 4096);
  w->seed = static_cast<unsigned char*>(std::malloc(w->seedSize));
  if (w->seed) AdviseLargePages(w->seed, w->seedSize);
  w->buffer = w->seed;
  w->size = w->seed ? static_cast<unsigned long>(w->seedSize) : 0;
  jpeg_mem_dest(&w->cinfo, &w->buffer, &w->size);
  w->cinfo.image_width = JDIMENSION(width);
  w->cinfo.image_height = JDIMENSION(height);
  w->cinfo.input_components = 3;
  w->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&w->cinfo);
  jpeg_set_quality(&w->cinfo, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
  jpeg_start_compress(&w->cinfo, TRUE);
  w->row.resize(size_t(width) * 3);
  for (LONG y = 0; y < height; ++y) {
    const DWORD* src = pixels + size_t(y) * size_t(width);
    for (LONG x = 0; x < width; ++x) {
      w->row[size_t(x) * 3] = JSAMPLE((src[x] >> 16) & 0xFF);
      w->row[size_t(x) * 3 + 1] = JSAMPLE((src[x] >> 8) & 0xFF);
      w->row[size_t(x) * 3 + 2] = JSAMPLE(src[x] & 0xFF);
    }
    JSAMPROW rows[1] = {w->row.data()};
    jpeg_write_scanlines(&w->cinfo, rows, 1);
  }
  jpeg_finish_compress(&w->cinfo);
  ReserveLarge(out, size_t(w->size));
  out.assign(w->buffer, w->buffer + w->size);
  return !out.empty();
}
