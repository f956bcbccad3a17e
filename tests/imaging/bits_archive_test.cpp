// Stored forms of the pixel object and the bitmap characters, from bytes
// laid out by hand: JPEG-backed images decode with their alpha plane and
// keep it when stored again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "imaging/bits_core.h"
#include "platform/archive.h"
#include "support/archive_bytes.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"

namespace bits_archive_test {
namespace {

using Bytes = std::vector<BYTE>;
using Builder = kovrin::test::ArchiveBytes;

Bytes Store(CObject& object) {
  return kovrin::test::StoreWith([&](CArchive& ar) { object.Serialize(ar); });
}

void Load(const Bytes& bytes, CObject& object) {
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { object.Serialize(ar); });
}

// A zlib stream that holds `data` in stored (uncompressed) blocks.
Bytes StoredZlib(const Bytes& data) {
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    out.push_back(at + n == data.size() ? 1 : 0);
    out.push_back(BYTE(n));
    out.push_back(BYTE(n >> 8));
    out.push_back(BYTE(~n));
    out.push_back(BYTE(~n >> 8));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    at += n;
  } while (at < data.size());
  unsigned a = 1, b = 0;
  for (BYTE c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const unsigned adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(BYTE(adler >> shift));
  return out;
}

Builder& ByteArray(Builder& b, const Bytes& bytes) {
  b.Count(uint32_t(bytes.size()));
  return b.Raw(bytes);
}

Bytes Fixture(const char* name) { return kovrin::test::ReadFileBytes(kovrin::test::DataPath(std::string("images/") + name)); }

// The 8 x 8 test image: red on the left half, blue on the right.
void ExpectRedBlue(const CPixels& p) {
  ASSERT_EQ(p.GetWidth(), 8);
  ASSERT_EQ(p.GetHeight(), 8);
  auto near = [](DWORD a, DWORD b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  EXPECT_TRUE(near(p.GetPixel(1, 2), 0xFF0000)) << std::hex << p.GetPixel(1, 2);
  EXPECT_TRUE(near(p.GetPixel(6, 5), 0x0000FF)) << std::hex << p.GetPixel(6, 5);
}

// A pixel object of the current version holding a JPEG stream and an alpha
// plane (the pixel's row number times 30 as alpha).
TEST(BitsArchive, JpegBackedImagesDecodeAndKeepTheirAlpha) {
  Bytes alpha(64);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = BYTE((i / 8) * 30);
  for (const char* file : {"red_blue_8x8.jpg", "red_blue_8x8_progressive.jpg"}) {
    SCOPED_TRACE(file);
    const Bytes jpeg = Fixture(file);
    Builder b;
    b.U8(10).Str(u"photo.jpg").U32(0).U32(1).U8(1);
    ByteArray(b, jpeg).U8(1);
    ByteArray(b, StoredZlib(alpha));
    CBitsObj bits;
    Load(b.Get(), bits);
    ExpectRedBlue(bits);
    EXPECT_EQ(bits.GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(bits.GetPixel(3, 7) >> 24, 210u);
    EXPECT_EQ(bits.GetFormatText(), CString(u"JPEG"));
    EXPECT_TRUE(bits.IsFromJpeg());
    EXPECT_EQ(bits.GetSourceSize(), LONG(jpeg.size()));
    // A baseline stream goes into SWF files as it is; a progressive one is
    // encoded again, from the decoded pixels.
    const bool baseline = std::string(file) == "red_blue_8x8.jpg";
    EXPECT_EQ(bits.GetJpegBytes() == jpeg, baseline);
    EXPECT_EQ(bits.GetJpegBytes().empty(), !baseline);

    const Bytes saved = Store(bits);
    kovrin::test::WriteArtifact(baseline ? "_baseline.bin" : "_progressive.bin", saved);
    CBitsObj again;
    Load(saved, again);
    EXPECT_TRUE(again.IsSame(bits));
    EXPECT_EQ(again.GetPixel(3, 7) >> 24, 210u);
  }
}

// An alpha plane that does not inflate to one byte a pixel leaves the
// pixels empty; a stream that does not decode is kept as it is.
TEST(BitsArchive, DamagedJpegDataLosesNoStoredBytes) {
  const Bytes jpeg = Fixture("red_blue_8x8.jpg");
  Builder shortAlpha;
  shortAlpha.U8(10).Str(u"a.jpg").U32(0).U32(1).U8(1);
  ByteArray(shortAlpha, jpeg).U8(1);
  ByteArray(shortAlpha, StoredZlib(Bytes(10, 0x80)));
  CBitsObj bits;
  Load(shortAlpha.Get(), bits);
  EXPECT_EQ(bits.GetWidth(), 0);
  EXPECT_EQ(bits.GetJpegBytes(), jpeg);

  const Bytes garbage = {0xFF, 0xD8, 1, 2, 3, 4};
  Builder broken;
  broken.U8(10).Str(u"b.jpg").U32(0).U32(1).U8(1);
  ByteArray(broken, garbage).U8(0);
  CBitsObj kept;
  Load(broken.Get(), kept);
  EXPECT_EQ(kept.GetWidth(), 0);
  EXPECT_EQ(kept.GetJpegBytes(), garbage);
  CBitsObj again;
  Load(Store(kept), again);
  EXPECT_EQ(again.GetJpegBytes(), garbage);
}

// The 2 x 2 image of the legacy fixtures as pixel words, and as the stored
// forms hold it: alpha, red, green, blue bytes (format 5); 15-bit values
// (format 4, rows of two); a colour table and index rows (format 3).
const DWORD kWords[4] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u};
Bytes Argb() {
  Bytes out;
  for (DWORD w : kWords)
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(BYTE(w >> shift));
  return out;
}
// Red, green, blue and black, each channel 0 or 31, little-endian.
Bytes Rgb15() { return {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x00, 0x00}; }
const DWORD kWords15[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
// Four RGBA entries, then two rows of two indexes padded to four bytes.
Bytes Indexed() {
  Bytes out = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 0, 0, 0, 0};
  for (BYTE row : {0, 2}) out.insert(out.end(), {row, BYTE(row + 1), 0, 0});
  return out;
}

void ExpectWords(const CPixels& p, const DWORD* words) {
  ASSERT_EQ(p.GetWidth(), 2);
  ASSERT_EQ(p.GetHeight(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetPixel(i % 2, i / 2), words[i]) << i;
}

// Stores what was loaded, loads that again and stores it once more: both
// stored forms are the same.
template <class T>
void ExpectStableAfterSaving(T& loaded) {
  const Bytes saved = Store(loaded);
  T again;
  Load(saved, again);
  EXPECT_EQ(Store(again), saved);
}

// A pixel object of versions 0 to 7: the packed block, a dropped object, the
// alpha plane from 3, the name, the source id from 2, the sizes, the legacy
// compression and colour count, and skipped values.
Bytes LegacyBitsObj(BYTE version, BYTE format, const Bytes& block, WORD colours = 0, const Bytes& alpha = {},
                    WORD side = 2) {
  Builder b;
  b.U8(version);
  ByteArray(b, block).Null();
  if (version >= 3) ByteArray(b, alpha.empty() ? Bytes() : StoredZlib(alpha));
  b.Str(u"old.bmp");
  if (version >= 2) b.U32(0x80000003u);
  b.U16(side).U16(side).U8(format).U16(colours).U16(0).U16(0);
  if (version < 4) b.U32(0);
  for (int i = 4; i < version; ++i) b.U32(0);
  return b.Get();
}

TEST(BitsArchive, PixelObjectsOfEveryOlderVersionLoad) {
  for (BYTE version = 0; version <= 7; ++version) {
    SCOPED_TRACE(int(version));
    CBitsObj bits;
    Load(LegacyBitsObj(version, 5, StoredZlib(Argb())), bits);
    ExpectWords(bits, kWords);
    EXPECT_EQ(bits.GetFileName(), CString(u"old.bmp"));
    EXPECT_EQ(bits.GetSourceId(), version >= 2 ? 0x80000003u : 0u);
    EXPECT_EQ(bits.GetLegacyCompression(), 5);
    EXPECT_FALSE(bits.IsFromJpeg());
    ExpectStableAfterSaving(bits);
  }
  // The other legacy formats, in the last old version.
  CBitsObj fifteen;
  Load(LegacyBitsObj(7, 4, StoredZlib(Rgb15())), fifteen);
  ExpectWords(fifteen, kWords15);
  CBitsObj mapped;
  Load(LegacyBitsObj(7, 3, StoredZlib(Indexed()), 4), mapped);
  ExpectWords(mapped, kWords);
  ExpectStableAfterSaving(mapped);
  // Format 0 is a JPEG stream, here with an alpha plane.
  Bytes alpha(64, 0x40);
  CBitsObj jpeg;
  Load(LegacyBitsObj(7, 0, Fixture("red_blue_8x8.jpg"), 0, alpha, 8), jpeg);
  ExpectRedBlue(jpeg);
  EXPECT_EQ(jpeg.GetPixel(5, 5) >> 24, 0x40u);
  EXPECT_TRUE(jpeg.IsFromJpeg());
  EXPECT_FALSE(jpeg.GetJpegBytes().empty());
  ExpectStableAfterSaving(jpeg);
  // A block that does not hold what its sizes say gives no pixels.
  CBitsObj damaged;
  Load(LegacyBitsObj(7, 5, StoredZlib(Bytes(5, 1))), damaged);
  EXPECT_EQ(damaged.GetWidth(), 0);
}

// The character part of a bitmap character, as the current writer puts it
// before the bitmap's own version byte.
Bytes CharacterPart() {
  CBitsCore core;
  return kovrin::test::StoreWith([&](CArchive& ar) { core.CCharacter::Serialize(ar); });
}

// A pixel object as an object of the archive (the first in it).
Bytes PixelObject(const Bytes& legacy) {
  CBitsObj bits;
  Load(legacy, bits);
  return kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&bits); });
}

// Settings of a bitmap character of versions 5 to 16 after its version byte.
Bytes CoreSettings(BYTE v) {
  Builder b;
  const Bytes pixels = PixelObject(LegacyBitsObj(7, 5, StoredZlib(Argb())));
  if (v > 7) b.U32(0);
  b.Raw(pixels);
  if (v <= 11) {
    b.U32(1).U8(2).U8(1).U8(10).U8(20).U8(30).U8(250);  // use it; a CRGBA record of version 1
    if (v >= 6) b.U8(255);                        // compression: the pixel object's
    if (v > 6) {
      b.I32(5).I32(6).I32(7).I32(8).F64(49.6);
      if (v == 7 || v == 8) b.U32(0);
    }
    if (v >= 10) b.U8(1);
    if (v >= 11) b.I32(70).I32(1);
    return b.Get();
  }
  b.U32(1).U8(10).U8(20).U8(30).U8(250);
  if (v >= 14) {
    b.I32(8).I32(5).I32(33).U8(1).I32(6).I32(9).I32(7);
  } else {
    b.I32(5).I32(8).I32(33).U8(1).I32(9).I32(7).U32(0).U8(0).I32(6);
  }
  b.I32(16).I32(8).I32(0).I32(0).I32(0).I32(0).I32(50).I32(0).I32(100).U8(1);
  b.I32(70).I32(1);
  if (v >= 13) b.U8(1).U8(0).I32(3);
  b.U8(0).Str(u"spare");
  if (v == 15 || v == 16) {
    b.U8(0);
    ByteArray(b, Bytes{1, 2, 3});  // the pixel output
    b.U32(1).U32(0xFF00FF00u);     // a colour table
    b.U8(1).U32(4);
    ByteArray(b, StoredZlib(Bytes{9, 9, 9, 9}));  // main data
    b.U8(0);
    ByteArray(b, Bytes());  // alpha data
    b.U32(5).U8(0);
    if (v == 16) b.U32(2).U32(2);
  }
  return b.Get();
}

// A bitmap character of versions 0 to 4 with its own pixels.
Bytes CoreOwnPixels(BYTE v) {
  Builder b;
  if (v < 4) {
    b.Count(0);
  } else {
    b.U32(0);
  }
  if (v > 1) {
    b.U32(0);
    ByteArray(b, StoredZlib(Argb()));
  } else {
    Bytes bgra;
    for (DWORD w : kWords)
      for (int shift = 0; shift < 32; shift += 8) bgra.push_back(BYTE(w >> shift));
    ByteArray(b, bgra).Null();
  }
  b.U8(5);
  if (v < 4) {
    b.U16(2).U16(2);
  } else {
    b.U32(2).U32(2);
  }
  if (v > 2) b.Str(u"own.png");
  return b.Get();
}

TEST(BitsArchive, BitmapCharactersOfEveryOlderVersionLoad) {
  for (BYTE v = 0; v <= 16; ++v) {
    SCOPED_TRACE(int(v));
    Bytes bytes = CharacterPart();
    bytes.push_back(v);
    const Bytes body = v <= 4 ? CoreOwnPixels(v) : CoreSettings(v);
    bytes.insert(bytes.end(), body.begin(), body.end());
    CBitsCore core;
    Load(bytes, core);
    ASSERT_NE(core.GetBits().GetPointer(), nullptr);
    ExpectWords(*core.GetBits().GetPointer(), kWords);
    if (v > 2 && v <= 4) { EXPECT_EQ(core.GetFileName(), CString(u"own.png")); }
    if (v >= 11) { EXPECT_EQ(core.GetQuality(), 70); }
    if (v >= 12) { EXPECT_EQ(core.GetResolutionPercent(), 50); }
    if (v >= 7 && v <= 11) { EXPECT_EQ(core.GetResolutionPercent(), 50); }
    EXPECT_EQ(core.IsSmoothed(), v >= 10);
    ExpectStableAfterSaving(core);
  }
}

// A JPEG character of versions 0 to 9 after a current bitmap character part.
TEST(BitsArchive, JpegCharactersOfEveryOlderVersionLoad) {
  const Bytes jpeg = Fixture("red_blue_8x8.jpg");
  const Bytes alpha(64, 0x80);
  for (BYTE v = 0; v <= 9; ++v) {
    SCOPED_TRACE(int(v));
    CBitsJPEG source;
    Bytes bytes = kovrin::test::StoreWith([&](CArchive& ar) { source.CBitsCore::Serialize(ar); });
    Builder b;
    b.U8(v);
    if (v <= 7) ByteArray(b, StoredZlib(alpha));
    if (v <= 6) {
      b.I32(101);
      if (v >= 3) ByteArray(b, jpeg);
      if (v == 2) b.Null();
      if (v >= 5) b.U32(0);
      if (v >= 6) b.U32(1);
    } else {
      b.I32(80).U32(v == 8 ? 0 : 1);
    }
    bytes.insert(bytes.end(), b.Get().begin(), b.Get().end());
    CBitsJPEG loaded;
    Load(bytes, loaded);
    if (v >= 3 && v <= 6) {
      ASSERT_NE(loaded.GetBits().GetPointer(), nullptr);
      ExpectRedBlue(*loaded.GetBits().GetPointer());
      EXPECT_EQ(loaded.GetBits()->GetPixel(2, 2) >> 24, 0x80u);
      EXPECT_EQ(loaded.GetBits()->GetJpegBytes(), jpeg);
    }
    EXPECT_EQ(loaded.GetQuality(), v <= 6 ? 99 : v == 8 ? 99 : 80);
    ExpectStableAfterSaving(loaded);
  }
}

}  // namespace
}  // namespace bits_archive_test
