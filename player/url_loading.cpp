/*
 * Turns bytes fetched from a URL into a form the player can read, and handles the text and paths
 * that go with loading. NormalizeLoadedData works in place: it re-encodes text that carries a byte
 * order mark, inflates compressed movies through InflateMovie, and wraps a JPEG accepted by
 * ProbeJpeg into a one-frame movie built by JpegMovie. Variable text is split by
 * ParseUrlVariables, decoded piece by piece by DecodeUrlText and handed to a callback, which
 * ParseVariables points at a script thread. The path functions turn names into locations and test
 * whether a path lies within a set of folders.
 */
#include "player/url_loading.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

#include "player/bit_writer.h"
#include "player/level.h"
#include "player/script_text.h"
#include "player/script_value.h"
#include "swf/format/swf_codes.h"

namespace {

// 256 MiB. InflateMovie allocates the whole declared length up front, so this also bounds what an
// eight-byte header can make it reserve.
constexpr uint32_t kMaxInflated = uint32_t(256) << 20;

// ---------------------------------------------------------------- SWF bytes

void Tag(std::vector<uint8_t>& swf, int code, const std::vector<uint8_t>& body, bool forceLong) {
  // A tag header packs the code above a six-bit length, low byte first. Length 63 (0x3F) is the
  // mark for a 32-bit length that follows, so 62 is the longest body the short form can carry:
  // code 1 with 5 bytes gives 0x0045, written as 45 00.
  const size_t n = body.size();
  if (n <= 62 && !forceLong) {
    const uint16_t head = uint16_t((code << 6) | int(n));
    swf.push_back(uint8_t(head & 0xFF));
    swf.push_back(uint8_t(head >> 8));
  } else {
    const uint16_t head = uint16_t((code << 6) | 0x3F);
    swf.push_back(uint8_t(head & 0xFF));
    swf.push_back(uint8_t(head >> 8));
    for (int i = 0; i < 4; ++i) swf.push_back(uint8_t(n >> (8 * i)));
  }
  swf.insert(swf.end(), body.begin(), body.end());
}

// ---------------------------------------------------------------- JPEG

struct JpegProbeError {
  // Must stay the first member: libjpeg hands back a pointer to mgr, which ProbeErrorExit casts to
  // the whole struct to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default ends the process. The jump lands in
// ProbeJpeg's setjmp branch instead.
[[noreturn]] void ProbeErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegProbeError*>(cinfo->err)->jump, 1);
}

// Replaces libjpeg's default, which prints messages to stderr.
void ProbeQuiet(j_common_ptr) {}

enum class JpegKind { kNotJpeg, kUnsupported, kBaselineColour };

// Reads just the header and decodes no pixels. The size is written once the header parses, so it
// means nothing after an early kNotJpeg.
JpegKind ProbeJpeg(const std::vector<uint8_t>& bytes, int& width, int& height) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return JpegKind::kNotJpeg;
  jpeg_decompress_struct cinfo;
  JpegProbeError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ProbeErrorExit;
  err.mgr.output_message = ProbeQuiet;
  jpeg_create_decompress(&cinfo);
  // Reached a second time, with a nonzero value, when libjpeg fails in a call below. The
  // decompressor has to exist by then, since this branch destroys it.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return JpegKind::kNotJpeg;
  }
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return JpegKind::kNotJpeg;
  }
  width = int(cinfo.image_width);
  height = int(cinfo.image_height);
  // Read before the destroy call, while cinfo still holds the header's values.
  const bool unsupported = cinfo.progressive_mode || cinfo.jpeg_color_space == JCS_GRAYSCALE ||
                           cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  jpeg_destroy_decompress(&cinfo);
  if (width <= 0 || height <= 0) return JpegKind::kNotJpeg;
  return unsupported ? JpegKind::kUnsupported : JpegKind::kBaselineColour;
}

// The value 0 to 15, or -1 for a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Turns a "CWS" movie into its "FWS" form. The first eight bytes are stored uncompressed and hold
// the signature, a version byte and the full inflated length, header included; zlib data follows.
// On false, `out` may already have been overwritten.
bool InflateMovie(const uint8_t* bytes, size_t size, uint32_t maxLength, std::vector<uint8_t>& out) {
  if (size < 8 || bytes[0] != 'C' || bytes[1] != 'W' || bytes[2] != 'S') return false;
  const uint32_t declared =
      uint32_t(bytes[4]) | (uint32_t(bytes[5]) << 8) | (uint32_t(bytes[6]) << 16) | (uint32_t(bytes[7]) << 24);
  // A length below 8 would make the `declared - 8` below wrap around.
  if (declared < 8 || declared > maxLength) return false;
  out.assign(declared, 0);
  std::memcpy(out.data(), bytes, 8);
  out[0] = 'F';
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(bytes + 8);
  z.avail_in = uInt(size - 8);
  z.next_out = out.data() + 8;
  z.avail_out = declared - 8;
  int r = Z_OK;
  while (r == Z_OK && z.avail_out > 0) r = inflate(&z, Z_SYNC_FLUSH);
  // Counted from the space left over, so the resize below drops the unused zero-filled tail.
  const size_t produced = size_t(declared - 8) - z.avail_out;
  inflateEnd(&z);
  // A stream cut short keeps what arrived.
  out.resize(8 + produced);
  return true;
}

// Builds an uncompressed movie around the image: the bitmap as character 1, a rectangle filled
// with it as character 2, and one frame that places the rectangle. Sizes are in twips, 20 to a
// pixel, so a 100 by 50 image gives a 2000 by 1000 stage.
std::vector<uint8_t> JpegMovie(const std::vector<uint8_t>& jpeg, int width, int height) {
  const int32_t w = width * 20, h = height * 20;
  SwfBitWriter head;
  head.Rect(w, h);
  head.U16(256);  // one frame a second
  head.U16(1);
  std::vector<uint8_t> swf(8 + head.out.size());
  const uint8_t signature[8] = {'F', 'W', 'S', 6, 0, 0, 0, 0};
  std::memcpy(swf.data(), signature, 8);
  std::memcpy(swf.data() + 8, head.out.data(), head.out.size());

  // Character id 1, low byte first; the shape's fill refers to it by that number.
  std::vector<uint8_t> bitmap = {1, 0};
  bitmap.insert(bitmap.end(), jpeg.begin(), jpeg.end());
  Tag(swf, SwfTag::kDefineBitsJPEG2, bitmap, true);

  SwfBitWriter shape;
  shape.U16(2);
  shape.Rect(w, h);
  shape.U8(1);     // one fill style
  shape.U8(0x41);  // clipped bitmap
  shape.U16(1);
  // 20 in 16.16 fixed point: one bitmap pixel covers 20 twips, which brings the image back to its
  // own size on the stage.
  const int32_t scale = 20 << 16;
  const int sb = SwfBitWriter::SignedBits(scale);
  shape.Put(1, 1);
  shape.Put(sb, 5);
  shape.Put(scale, sb);
  shape.Put(scale, sb);
  shape.Put(0, 1);  // no rotation
  shape.Put(0, 5);  // no translation
  shape.Align();
  shape.U8(0);  // no line styles
  // One bit each for fill and line style indexes in the records that follow.
  shape.Put(1, 4);
  shape.Put(1, 4);
  // Fill 1 on the left of the outline, then four straight edges.
  shape.Put(0b000010, 6);
  shape.Put(1, 1);
  shape.Line(w, 0);
  shape.Line(0, h);
  shape.Line(-w, 0);
  shape.Line(0, -h);
  // Six zero bits end the shape records.
  shape.Put(0, 6);
  shape.Align();
  Tag(swf, SwfTag::kDefineShape, shape.out, false);
  // The flag byte 0x02 says a character id is present; then come depth 1 and character 2, both low
  // byte first.
  Tag(swf, SwfTag::kPlaceObject2, {0x02, 1, 0, 2, 0}, false);
  Tag(swf, SwfTag::kShowFrame, {}, false);
  // Two zero bytes are the end tag: code 0, length 0.
  swf.push_back(0);
  swf.push_back(0);
  // The length field was left zero in the signature because the total is known only now.
  const uint32_t n = uint32_t(swf.size());
  for (int i = 0; i < 4; ++i) swf[4 + size_t(i)] = uint8_t(n >> (8 * i));
  return swf;
}

// The order matters: text marks first, then inflation, so that the "FWS" test also sees movies
// just unpacked. Data that matches nothing, or that fails to inflate, stays as it came and gives
// kNone. A JPEG that gets a note other than kNone is also left unconverted.
SLoadedDataNote NormalizeLoadedData(std::vector<uint8_t>& bytes, bool version6) {
  if (version6 && bytes.size() >= 2) {
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      // Big-endian UTF-16: swapped to little-endian, then as below.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      std::u16string text;
      // Starts past the two-byte mark; an odd last byte is ignored.
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char16_t(bytes[i] | (bytes[i + 1] << 8));
      const std::string utf8 = Utf16ToUtf8(text);
      bytes.assign(utf8.begin(), utf8.end());
      bytes.push_back(0);
      return SLoadedDataNote::kNone;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      bytes.erase(bytes.begin(), bytes.begin() + 3);
      return SLoadedDataNote::kNone;
    }
  }
  if (bytes.size() >= 8 && bytes[0] == 'C' && bytes[1] == 'W' && bytes[2] == 'S') {
    std::vector<uint8_t> out;
    if (InflateMovie(bytes.data(), bytes.size(), kMaxInflated, out)) bytes.swap(out);
  }
  if (bytes.size() >= 4 && bytes[0] == 'F' && bytes[1] == 'W' && bytes[2] == 'S') return SLoadedDataNote::kNone;
  int w = 0, h = 0;
  switch (ProbeJpeg(bytes, w, h)) {
    case JpegKind::kNotJpeg:
      return SLoadedDataNote::kNone;
    case JpegKind::kUnsupported:
      return SLoadedDataNote::kUnsupportedJpeg;
    case JpegKind::kBaselineColour:
      if (!version6) return SLoadedDataNote::kJpegNeedsVersion6;
      // The twip rectangle must fit the 32-bit fields of the movie.
      if (w > 0x3FFFFFF / 20 || h > 0x3FFFFFF / 20) return SLoadedDataNote::kUnsupportedJpeg;
      bytes = JpegMovie(bytes, w, h);
      return SLoadedDataNote::kNone;
  }
  return SLoadedDataNote::kNone;
}

// '+' becomes a space and %XX a byte: "a%41+b" gives "aA b". Malformed escapes shrink the text
// rather than fail: "%G1" leaves "1", "%4G" leaves nothing, and "x%4" ends as "x".
std::string DecodeUrlText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A cut-off escape ends the text.
      if (i + 1 >= text.size()) break;
      const int hi = HexDigit(text[i + 1]);
      if (hi < 0) {
        ++i;  // '%' and the bad character are dropped
        continue;
      }
      if (i + 2 >= text.size()) break;
      const int lo = HexDigit(text[i + 2]);
      i += 2;
      if (lo < 0) continue;  // all three dropped
      out += char(hi * 16 + lo);
    } else {
      out += c;
    }
  }
  return out;
}

void ParseVariables(SSpriteThread* thread, std::string_view text) {
  if (!thread) return;
  ParseUrlVariables(text, [&](const std::string& name, const std::string& value) {
    thread->SetVariable(name, SValue::String(value));
  });
}

// Pairs are split before decoding, so an escaped %26 or %3D stays inside its name or value. Only
// the first '=' of a pair separates: "a=1&b&c=x=y" puts a as "1", b as an empty string and c as
// "x=y". Pairs with an empty name are skipped, and a repeated name is put again, in text order.
void ParseUrlVariables(std::string_view text, const std::function<void(const std::string&, const std::string&)>& put) {
  size_t i = 0;
  while (i < text.size()) {
    size_t nameEnd = i;
    while (nameEnd < text.size() && text[nameEnd] != '=' && text[nameEnd] != '&') ++nameEnd;
    const std::string name = DecodeUrlText(text.substr(i, nameEnd - i));
    std::string value;
    i = nameEnd;
    if (i < text.size() && text[i] == '=') {
      ++i;
      size_t valueEnd = i;
      while (valueEnd < text.size() && text[valueEnd] != '&') ++valueEnd;
      value = DecodeUrlText(text.substr(i, valueEnd - i));
      i = valueEnd;
    }
    if (i < text.size() && text[i] == '&') ++i;
    // A zero byte ends the loaded text.
    const size_t zero = value.find('\0');
    if (zero != std::string::npos) value.resize(zero);
    if (!name.empty() && name.find('\0') == std::string::npos) put(name, value);
  }
}

std::string FileToURL(std::string_view path) {
  // A colon anywhere counts as an address that is already complete.
  if (path.find(':') != std::string_view::npos) return std::string(path);
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (!path.empty() && path[0] == '/') return std::string(path);
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  // Drops just the dot, so the slash that stays joins the two parts: "./a.swf" in /home/m gives
  // "/home/m/a.swf".
  if (path.substr(0, 2) == "./") return dir + std::string(path.substr(1));
  return dir + "/" + std::string(path);
}

std::string LocalPathOf(std::string_view url) {
  if (StartsWithNoCase(url, "file://")) {
    std::string_view p = url.substr(7);
    // "file://localhost/x" and "file:///x" name the same file.
    if (StartsWithNoCase(p, "localhost/")) p.remove_prefix(9);
    return DecodeUrlText(std::string(p));
  }
  const size_t colon = url.find(':');
  const size_t slash = url.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) return {};
  return std::string(url);
}

// True when `path`, taken relative to `baseFolder` if it isn't absolute, is one of `folders` or
// lies below one. `resolved` is written only then, and holds the resolved form that was compared.
// Empty folder entries, and those that can't be resolved, match nothing.
bool PathInsideFolders(const std::string& path, const std::string& baseFolder, const std::vector<std::string>& folders,
                       std::string& resolved) {
  namespace fs = std::filesystem;
  // File system calls taking C strings would stop at a zero byte and so see a different path from
  // the one compared here.
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  std::error_code ec;
  fs::path p(path);
  if (p.is_relative()) {
    if (baseFolder.empty()) return false;
    p = fs::path(baseFolder) / p;
  }
  // Symbolic links and ".." are resolved before the comparison.
  const fs::path real = fs::weakly_canonical(p, ec);
  if (ec) return false;
  for (const std::string& f : folders) {
    if (f.empty()) continue;
    const fs::path root = fs::weakly_canonical(fs::path(f), ec);
    if (ec) continue;
    auto r = root.begin();
    auto q = real.begin();
    // Compares whole path elements rather than characters, so folder "/data" matches "/data/x" but
    // not "/database".
    for (; r != root.end() && q != real.end() && *r == *q; ++r, ++q) {
    }
    // An empty last element stands for a trailing separator of the folder.
    if (r == root.end() || (std::next(r) == root.end() && r->empty())) {
      resolved = real.string();
      return true;
    }
  }
  return false;
}
