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

}  // namespace
}  // namespace bits_archive_test
