// The bitmaps of an imported SWF file come in as bitmap characters, so that
// the shapes filled with them keep their images: the movie exports again
// with as many bitmaps, their pixels as they were (lossless kinds exactly,
// JPEG within a bound), and plays as the file did.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bits_core.h"
#include "imaging/jpeg_pixels.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "player/bitmap.h"
#include "support/artifacts.h"
#include "support/played_frame.h"
#include "support/swf_tags.h"
#include "swf/character_map.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace swf_bitmap_import_test {
namespace {

using kovrin::test::TempDir;
using namespace swfbytes;

constexpr int kW = 24, kH = 16;

// A picture with many colours and, with `alpha`, a ramp of transparency.
std::vector<DWORD> TestPicture(bool alpha) {
  std::vector<DWORD> p;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const DWORD a = alpha ? DWORD(x * 255 / (kW - 1)) : 255;
      p.push_back(a << 24 | DWORD(x * 10) << 16 | DWORD(y * 15) << 8 | DWORD((x + y) * 6));
    }
  return p;
}

DWORD Premultiplied(DWORD p) {
  const DWORD a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto c = [a](DWORD v) { return (v & 0xFF) * (a + 1) >> 8; };
  return a << 24 | c(p >> 16) << 16 | c(p >> 8) << 8 | c(p);
}

Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

Bytes Tag(unsigned code, const Bytes& body) {
  Bytes tag;
  PutTag(tag, code, body, true);
  return tag;
}

// DefineBitsLossless (20) or 2 (36) in format 3, 4 or 5.
Bytes LosslessTag(int id, bool alpha, int format) {
  const std::vector<DWORD> pixels = TestPicture(alpha);
  Bytes body, raw;
  Put16(body, unsigned(id));
  body.push_back(BYTE(format));
  Put16(body, kW);
  Put16(body, kH);
  if (format == 3) {
    // Eight colours (with alpha: eight levels of transparency).
    const int colours = 8;
    body.push_back(BYTE(colours - 1));
    for (int i = 0; i < colours; ++i) {
      const DWORD p = Premultiplied(DWORD(alpha ? i * 36 : 255) << 24 | DWORD(i * 30) << 16 | DWORD(200 - i * 20) << 8 | 90);
      raw.insert(raw.end(), {BYTE(p >> 16), BYTE(p >> 8), BYTE(p)});
      if (alpha) raw.push_back(BYTE(p >> 24));
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < (kW + 3) / 4 * 4; ++x) raw.push_back(BYTE(x < kW ? (x + y) % colours : 0));
  } else if (format == 4) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned v = unsigned(x) << 10 | unsigned(y) << 5 | unsigned((x + y) & 31);
        raw.insert(raw.end(), {BYTE(v >> 8), BYTE(v)});
      }
  } else {
    for (DWORD p : pixels) {
      p = Premultiplied(p);
      // Without alpha the first byte pads; a writer may leave anything there.
      raw.insert(raw.end(), {BYTE(alpha ? p >> 24 : 0), BYTE(p >> 16), BYTE(p >> 8), BYTE(p)});
    }
  }
  Append(body, Deflate(raw));
  return Tag(alpha ? 36 : 20, body);
}

// A JPEG of the picture as one stream, or (`tables`) as a tables-only
// stream and an abbreviated image stream that goes without them.
void MakeJpeg(Bytes& tables, Bytes& image) {
  const std::vector<DWORD> pixels = TestPicture(false);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_mem_dest(&c, &buffer, &size);
  jpeg_write_tables(&c);
  tables.assign(buffer, buffer + size);
  std::free(buffer);
  buffer = nullptr;
  size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  jpeg_start_compress(&c, FALSE);
  std::vector<JSAMPLE> row(kW * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const DWORD p = pixels[size_t(y * kW + x)];
      row[size_t(x * 3)] = JSAMPLE(p >> 16), row[size_t(x * 3 + 1)] = JSAMPLE(p >> 8), row[size_t(x * 3 + 2)] = JSAMPLE(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  image.assign(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
}

Bytes JpegTags(int id, int code) {
  Bytes tables, image, body;
  MakeJpeg(tables, image);
  Put16(body, unsigned(id));
  if (code == 6) {
    Append(body, image);
    return Join({Tag(8, tables), Tag(6, body)});
  }
  // JPEG2 and 3 carry the tables and the image back to back.
  Bytes stream = tables;
  Append(stream, image);
  if (code == 35) {
    swftest::Put32(body, unsigned(stream.size()));
    Append(body, stream);
    Bytes plane;
    for (DWORD p : TestPicture(true)) plane.push_back(BYTE(p >> 24));
    Append(body, Deflate(plane));
  } else {
    Append(body, stream);
  }
  return Tag(BYTE(code), body);
}

// DefineShape3: a rectangle the size of the bitmap, filled with it clipped
// (one pixel 20 twips).
Bytes BitmapRect(int id, int bitmap) {
  const int w = kW * 20, h = kH * 20;
  Bytes body;
  Put16(body, unsigned(id));
  TBits b;
  b.Put(15, 5);
  for (int v : {0, w, 0, h}) b.PutSigned(v, 15);
  b.Byte(1);
  b.Byte(0x41);
  b.Byte(BYTE(bitmap));
  b.Byte(0);
  // MATRIX: scale 20 in 16.16, no turn, no translation.
  b.Put(1, 1);
  b.Put(23, 5);
  b.PutSigned(20 << 16, 23);
  b.PutSigned(20 << 16, 23);
  b.Put(0, 1);
  b.Put(0, 5);
  b.Byte(0);  // no line styles
  b.Put(1, 4);
  b.Put(0, 4);
  b.Put(0, 1);
  b.Put(0x05, 5);
  b.Put(15, 5);
  b.PutSigned(0, 15);
  b.PutSigned(0, 15);
  b.Put(1, 1);
  for (auto [dx, dy] : {std::pair{w, 0}, {0, h}, {-w, 0}, {0, -h}}) {
    b.Put(1, 1);
    b.Put(1, 1);
    b.Put(14, 4);
    b.Put(0, 1);
    b.Put(dx == 0 ? 1 : 0, 1);
    b.PutSigned(dx == 0 ? dy : dx, 16);
  }
  b.Put(0, 6);
  Append(body, b.Take());
  return Tag(32, body);
}

std::vector<uint8_t> Uncompressed(const std::vector<uint8_t>& swf) {
  if (swf.size() < 8 || swf[0] != 'C') return swf;
  uLongf size = uLongf(swf[4] | swf[5] << 8 | swf[6] << 16 | uLongf(swf[7]) << 24);
  std::vector<uint8_t> out(size);
  std::copy(swf.begin(), swf.begin() + 8, out.begin());
  out[0] = 'F';
  uLongf body = size - 8;
  if (uncompress(out.data() + 8, &body, swf.data() + 8, uLong(swf.size() - 8)) != Z_OK) return {};
  out.resize(8 + body);
  return out;
}

bool IsBitmapCode(int code) { return code == 6 || code == 20 || code == 21 || code == 35 || code == 36; }

// The bitmaps of a movie as the player decodes them (premultiplied
// 0xAARRGGBB words), in the order they are defined.
struct SDecoded {
  int code = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

std::vector<SDecoded> DecodedBitmaps(const std::vector<uint8_t>& swf) {
  std::vector<SDecoded> out;
  std::vector<uint8_t> tables;
  for (const kovrin::test::SSwfTagNode& t : kovrin::test::ParseSwfMovieTags(Uncompressed(swf))) {
    if (t.code == 8) tables = t.body;
    if (!IsBitmapCode(t.code)) continue;
    Bytes whole;
    PutTag(whole, unsigned(t.code), Bytes(t.body.begin(), t.body.end()), true);
    SBitmapCore bm;
    SJpegTables jt;
    jt.data = tables.data();
    jt.size = uint32_t(tables.size());
    DecodeBitmapTag(bm, whole.data(), uint32_t(whole.size()), &jt);
    SDecoded d;
    d.code = t.code;
    d.width = bm.width;
    d.height = bm.height;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x) {
        uint32_t lo = 0, hi = 0;
        bm.GetPixel(x, y, lo, hi);
        d.pixels.push_back((hi >> 16 & 0xFF) << 24 | (hi & 0xFF) << 16 | (lo >> 16 & 0xFF) << 8 | (lo & 0xFF));
      }
    bm.Free();
    out.push_back(std::move(d));
  }
  return out;
}

// The largest difference of a channel between two decoded bitmaps.
int LargestDifference(const SDecoded& a, const SDecoded& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int s : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int(a.pixels[i] >> s & 0xFF) - int(b.pixels[i] >> s & 0xFF)));
  return worst;
}

// The export of `original` has as many bitmaps, each as the original's of
// the same place: lossless ones exactly, JPEG ones within `jpegBound`
// per channel; played, its first frame differs from the original's by at
// most `playBound` on average per channel.
void ExpectSameBitmaps(const std::vector<uint8_t>& original, const std::vector<uint8_t>& exported, int jpegBound,
                       double playBound) {
  const std::vector<SDecoded> a = DecodedBitmaps(original), b = DecodedBitmaps(exported);
  ASSERT_EQ(a.size(), b.size()) << "as many bitmap characters";
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GT(a[i].width, 0) << "the original decodes";
    const bool jpeg = a[i].code == 6 || a[i].code == 21 || a[i].code == 35;
    EXPECT_LE(LargestDifference(a[i], b[i]), jpeg ? jpegBound : 0) << "tag " << a[i].code << " became " << b[i].code;
  }
  const auto before = kovrin::test::PlayedFirstFrame(Uncompressed(original), 550, 400);
  const auto after = kovrin::test::PlayedFirstFrame(exported, 550, 400);
  ASSERT_FALSE(before.empty());
  EXPECT_LE(kovrin::test::MeanDifference(before, after), playBound);
}

struct SKindCase {
  const char* name;
  Bytes tags;
};

TEST(SwfBitmapImport, EachBitmapTagComesInAndExportsAgainAsItWas) {
  const SKindCase cases[] = {
      {"lossless-32", LosslessTag(1, false, 5)},   {"lossless2-32-alpha", LosslessTag(1, true, 5)},
      {"lossless-8", LosslessTag(1, false, 3)},    {"lossless2-8-alpha", LosslessTag(1, true, 3)},
      {"lossless-15", LosslessTag(1, false, 4)},   {"jpeg-tables", JpegTags(1, 6)},
      {"jpeg2", JpegTags(1, 21)},                  {"jpeg3-alpha", JpegTags(1, 35)},
  };
  TempDir dir;
  for (const SKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie = Movie(8, 1, Join({c.tags, BitmapRect(2, 1), Place(1, 2, 200, 200), Tag(1, {}), Tag(0, {})}));
    const std::string path = dir.File(std::string(c.name) + ".swf");
    kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
    std::vector<BYTE> swf;
    ASSERT_NO_FATAL_FAILURE(ReexportForeignBytes(path, dir, std::string("swf-bitmap-") + c.name, swf));
    // Kept JPEG bytes go out unchanged: the bound is for the decoders alone.
    ExpectSameBitmaps(std::vector<uint8_t>(movie.begin(), movie.end()), swf, 2, 0.5);
  }
}

TEST(SwfBitmapImport, ABitmapTagReadsIntoABitmapCharacterOfTheFile) {
  TempDir dir;
  const Bytes movie = Movie(8, 1, Join({LosslessTag(7, true, 5), BitmapRect(2, 7), Place(1, 2, 0, 0), Tag(1, {}), Tag(0, {})}));
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"pictures.swf")));
  const CBitsCore* bits = DYNAMIC_DOWNCAST(CBitsCore, file.GetCharacterMap().Lookup(7));
  ASSERT_NE(bits, nullptr) << "the tag became a bitmap character";
  const CBitsObj* pixels = bits->GetBits().GetPointer();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetWidth(), kW);
  EXPECT_EQ(pixels->GetHeight(), kH);
  EXPECT_EQ(pixels->GetFileName(), CString(u"pictures.swf"));
  EXPECT_EQ(pixels->GetSourceId(), 0xC0000007u);
  // Stored premultiplied, the pixels come back straight.
  const std::vector<DWORD> expected = TestPicture(true);
  int worst = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if ((expected[i] >> 24) < 16) continue;  // too few levels left to undo
    for (int s : {0, 8, 16}) worst = std::max(worst, std::abs(int(expected[i] >> s & 0xFF) - int(pixels->GetPixelWords()[i] >> s & 0xFF)));
  }
  EXPECT_LE(worst, 16);

  // The same file read again gives a character of the same pixel object.
  CSwfFile again;
  ASSERT_TRUE(again.OpenMemory(movie.data(), movie.size(), CString(u"pictures.swf")));
  const CBitsCore* second = DYNAMIC_DOWNCAST(CBitsCore, again.GetCharacterMap().Lookup(7));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, bits);
  EXPECT_EQ(second->GetBits().GetPointer(), pixels) << "one pixel object for one bitmap of one file";
}

TEST(SwfBitmapImport, DamagedBitmapTagsLeaveTheRestOfTheFile) {
  Bytes good = LosslessTag(1, false, 5);
  struct SDamaged {
    const char* name;
    Bytes tag;
  } cases[] = {
      {"format 4 with alpha", [] {
         Bytes t = LosslessTag(1, false, 4);
         t[1] = BYTE((36 << 6) >> 8), t[0] = BYTE(((36 << 6) | 0x3F) & 0xFF);
         return t;
       }()},
      {"unknown format", [&] {
         Bytes t = good;
         t[8] = 9;
         return t;
       }()},
      {"truncated zlib", [&] {
         Bytes body(good.begin() + 6, good.end() - 20);
         return Tag(20, body);
       }()},
      {"JPEG3 alpha of the wrong size", [] {
         Bytes t = JpegTags(1, 35);
         t.resize(t.size() - 4);
         const unsigned n = unsigned(t.size() - 6);
         for (int i = 0; i < 4; ++i) t[2 + size_t(i)] = BYTE(n >> (8 * i));
         return t;
       }()},
      {"JPEG garbage", Tag(21, {1, 0, 0xFF, 0xD8, 1, 2, 3})},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie = Movie(8, 1, Join({c.tag, BitmapRect(2, 1), Place(1, 2, 0, 0), Tag(1, {}), Tag(0, {})}));
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"bad.swf")));
    // The rest of the file comes in: the bitmap is a character without
    // pixels, or (a lossless one) a transparent raster of its size.
    const CBitsCore* bits = DYNAMIC_DOWNCAST(CBitsCore, file.GetCharacterMap().Lookup(1));
    ASSERT_NE(bits, nullptr);
    const CBitsObj* pixels = bits->GetBits().GetPointer();
    ASSERT_NE(pixels, nullptr);
    for (DWORD p : pixels->GetPixelWords()) ASSERT_EQ(p, 0u);
    EXPECT_NE(file.GetCharacterMap().Lookup(2), nullptr) << "the shape after it";
  }
}

// A lossless tag's header alone: a size, and a small zlib body that holds
// far less than that size.
Bytes LosslessHeader(unsigned code, int format, unsigned width, unsigned height) {
  Bytes body;
  Put16(body, 1);
  body.push_back(BYTE(format));
  Put16(body, width);
  Put16(body, height);
  if (format == 3) body.push_back(255);
  Append(body, Deflate(Bytes(64, 0)));
  return Tag(code, body);
}

// A JPEG2 of `width` x `height` grey pixels.
Bytes JpegOfSize(int width, int height) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_mem_dest(&c, &buffer, &size);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(size_t(width), 128);
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes body;
  Put16(body, 1);
  body.insert(body.end(), buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return Tag(21, body);
}

TEST(SwfBitmapImport, BitmapsAboveTheImageLimitsAreRefusedWithoutPixels) {
  // The limits of the image files: 16384 a side, 2^26 pixels in all. The
  // file's size fields are believed no further than that. (The largest
  // sizes a tag can declare are run by the program under a memory limit.)
  const SKindCase cases[] = {
      {"lossless 8-bit 16385 wide", LosslessHeader(20, 3, 16385, 1)},
      {"lossless2 16385 high", LosslessHeader(36, 3, 1, 16385)},
      {"lossless 15-bit beyond the pixel count", LosslessHeader(20, 4, 16384, 4097)},
      {"JPEG2 16385 wide", JpegOfSize(16385, 1)},
  };
  const CString limit = LoadString(20121);
  for (const SKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie = Movie(8, 1, Join({c.tags, BitmapRect(2, 1), Place(1, 2, 0, 0), Tag(1, {}), Tag(0, {})}));
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"huge.swf")));
    const CBitsCore* bits = DYNAMIC_DOWNCAST(CBitsCore, file.GetCharacterMap().Lookup(1));
    ASSERT_NE(bits, nullptr) << "the rest of the file still refers to it";
    const CBitsObj* pixels = bits->GetBits().GetPointer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(), 0);
    EXPECT_TRUE(pixels->GetPixelWords().empty()) << "no raster of the declared size";
    EXPECT_NE(file.GetLog().Find(limit), -1) << file.GetLog().ToUtf8();
    EXPECT_TRUE(file.HasImportWarning());
    EXPECT_NE(file.GetCharacterMap().Lookup(2), nullptr) << "the shape after it";
  }
}

#ifdef KOVRIN_PROGRAM
// Every file of the corpus that holds bitmaps, exported again by the
// program from the command line.
TEST(SwfBitmapImport, CorpusFilesWithBitmapsExportTheirBitmapsAgain) {
  const std::string folder = kovrin::test::CorpusPath("swf");
  if (folder.empty() || !std::filesystem::exists(folder)) GTEST_SKIP() << "no corpus";
  TempDir dir;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".swf") continue;
    const std::vector<uint8_t> original = kovrin::test::ReadFileBytes(entry.path().string());
    const auto tags = kovrin::test::ParseSwfMovieTags(Uncompressed(original));
    if (std::none_of(tags.begin(), tags.end(), [](const auto& t) { return IsBitmapCode(t.code); })) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string out = dir.File(entry.path().stem().string() + "-out.swf");
    ProcessRequest request;
    request.argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KOVRIN_PROGRAM, "-exportSWF",
                    entry.path().string(), out};
    request.wait = true;
    const ProcessResult result = SpawnProcess(request);
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_EQ(result.exitCode, 0);
    const std::vector<uint8_t> exported = kovrin::test::ReadFileBytes(out);
    kovrin::test::WriteArtifact(".swf", exported, "swf-bitmap-corpus-" + entry.path().stem().string());
    // JPEG bitmaps go out as their own bytes; a bitmap coded again may
    // differ by the decoders' rounding.
    ExpectSameBitmaps(original, exported, 2, 1.0);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the corpus holds files with bitmaps";
}
#endif

}  // namespace
}  // namespace swf_bitmap_import_test
