// The image export choices of a bitmap character pick the SWF encoding the
// choice asks for: automatic keeps the smallest lossless form (JPEG too
// below quality 100, or the imported JPEG's own bytes), "if smaller"
// choices allow fewer colours or bits, forced kinds give their kind. Each
// image's encoding is kept: a second export encodes nothing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "imaging/bitmap_encoders.h"
#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/pixel_ops.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace bitmap_encoding_test {
namespace {

DWORD Argb(int a, int r, int g, int b) { return DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b); }

constexpr LONG kW = 80, kH = 60;

// A photo: smooth shading with grain, loaded from a JPEG file (its bytes kept).
void MakePhoto(CBitsJPEG& bits) {
  std::vector<DWORD> p;
  unsigned seed = 7;
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      seed = seed * 214013u + 2531011u;
      const int grain = int((seed >> 16) & 15) - 8;
      auto c = [&](int v) { return std::clamp(v + grain, 0, 255); };
      p.push_back(Argb(255, c(int(x * 3)), c(int(y * 4)), c(int(128 + (x - y)))));
    }
  std::vector<BYTE> jpeg;
  ASSERT_TRUE(EncodeJpegPixels(p.data(), kW, kH, 85, jpeg));
  ASSERT_TRUE(bits.GetBitsForWrite()->LoadJpegBytes(jpeg, true));
}

// A drawing of 200 flat colours in bands.
void MakeDrawing(CBitsJPEG& bits) {
  std::vector<DWORD> p;
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      const int band = int((x / 4 + y / 6 * 20) % 200);
      p.push_back(Argb(255, band, 255 - band, (band * 7) & 0xFF));
    }
  bits.GetBitsForWrite()->SetPixelData(p.data(), kW, kH);
}

// A logo of two colours.
void MakeLogo(CBitsJPEG& bits) {
  std::vector<DWORD> p;
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) p.push_back((x - 40) * (x - 40) + (y - 30) * (y - 30) < 400 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 160));
  bits.GetBitsForWrite()->SetPixelData(p.data(), kW, kH);
}

// Many colours fading out to the right.
void MakeAlpha(CBitsJPEG& bits) {
  std::vector<DWORD> p;
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) p.push_back(Argb(int(x * 255 / (kW - 1)), int(x * 3), int(y * 4), 90));
  bits.GetBitsForWrite()->SetPixelData(p.data(), kW, kH);
}

// The choices of the image properties' compression menu.
struct SChoice {
  const char* name;
  LONG compression;
  bool try8, try16;
};
const SChoice kChoices[] = {
    {"automatic", 255, false, false}, {"allow 8", 255, true, false}, {"allow 16", 255, false, true},
    {"smallest", 255, true, true},    {"force 8", 3, false, false},  {"force 16", 4, false, false},
    {"force 32", 5, false, false},    {"force jpeg", 0, false, false},
};

struct SImage {
  const char* name;
  void (*make)(CBitsJPEG&);
};
const SImage kImages[] = {{"photo", MakePhoto}, {"drawing", MakeDrawing}, {"logo", MakeLogo}, {"alpha", MakeAlpha}};

std::shared_ptr<const SBitmapEncoding> Encoded(const SImage& image, const SChoice& choice, int quality = 100) {
  CBitsJPEG bits;
  image.make(bits);
  bits.SetCompression(choice.compression);
  bits.SetTry8Bit(choice.try8);
  bits.SetTry16Bit(choice.try16);
  bits.SetQuality(quality);
  return bits.GetEncoding();
}

TEST(BitmapEncoding, EachExportChoiceGivesItsKindForEachImage) {
  // The kind each choice ends with, by image: photo, drawing, logo, alpha.
  // The photo's automatic choices keep its own JPEG bytes, smaller than
  // any lossless form. The drawing's bands pack smaller as 32 bits than as
  // 200 palette entries and indexes; allowed to lose bits, 15 bits is
  // smaller still. Allowed fewer colours, the alpha image goes colour-
  // mapped; forcing 16 bits on it gives 32 (15 bits carry no alpha).
  const std::map<std::string, std::vector<int>> expected = {
      {"automatic", {1, 5, 3, 5}}, {"allow 8", {1, 5, 3, 3}}, {"allow 16", {1, 4, 3, 5}},
      {"smallest", {1, 4, 3, 3}},  {"force 8", {3, 3, 3, 3}}, {"force 16", {4, 4, 4, 5}},
      {"force 32", {5, 5, 5, 5}},  {"force jpeg", {1, 0, 0, 0}},
  };
  std::string sizes = "image\tchoice\tkind\ttag bytes\n";
  for (const SChoice& choice : kChoices) {
    for (size_t i = 0; i < std::size(kImages); ++i) {
      const SImage& image = kImages[i];
      SCOPED_TRACE(std::string(image.name) + " / " + choice.name);
      const auto e = Encoded(image, choice);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->kind, expected.at(choice.name)[i]);
      EXPECT_EQ(e->hasAlpha, std::string(image.name) == "alpha");
      // The smallest of what the choice allows: no allowed kind is smaller.
      CBitsJPEG bits;
      image.make(bits);
      std::vector<DWORD> px;
      LONG w = 0, h = 0;
      bits.GetProcessedPixels(px, w, h);
      PremultiplyPixels(px.data(), px.size());  // as the character encodes them
      SBitmapEncoding other;
      if (choice.compression == 255 && choice.try8) {
        ASSERT_TRUE(EncodeLossless8(px, w, h, e->hasAlpha, other));
        EXPECT_LE(e->TotalSize(), other.TotalSize());
      }
      sizes += std::string(image.name) + "\t" + choice.name + "\t" + std::to_string(e->kind) + "\t" +
               std::to_string(e->TotalSize()) + "\n";
    }
  }
  kovrin::test::WriteArtifact(".txt", sizes, "bitmap-encoding-sizes");
}

TEST(BitmapEncoding, AutomaticTriesJpegBelowQuality100AndKeepsTheSmaller) {
  const SChoice automatic = kChoices[0];
  // The drawing at quality 100: lossless only, the smaller of 8 and 32 bits.
  CBitsJPEG bits;
  MakeDrawing(bits);
  std::vector<DWORD> px;
  LONG w = 0, h = 0;
  bits.GetProcessedPixels(px, w, h);
  SBitmapEncoding indexed, full, jpeg;
  ASSERT_TRUE(EncodeLossless8(px, w, h, false, indexed));
  ASSERT_TRUE(EncodeLossless32(px, w, h, false, full));
  const SBitmapEncoding& lossless = indexed.TotalSize() <= full.TotalSize() ? indexed : full;
  const auto high = Encoded(kImages[1], automatic, 100);
  EXPECT_EQ(high->kind, lossless.kind);
  EXPECT_EQ(high->TotalSize(), lossless.TotalSize());
  // At a low quality JPEG is tried too: the smaller result is kept.
  for (int quality : {5, 30, 90}) {
    SCOPED_TRACE(quality);
    ASSERT_TRUE(EncodeJpegForSwf(px, w, h, false, quality, jpeg));
    EXPECT_EQ(Encoded(kImages[1], automatic, quality)->kind, jpeg.TotalSize() < lossless.TotalSize() ? 0 : lossless.kind);
  }
}

TEST(BitmapEncoding, ExactnessTestsOfPaletteAnd15Bits) {
  // Each channel must be (v << 3) | 7 or 0 to fit 15 bits exactly.
  struct Case {
    DWORD pixel;
    bool fits;
  } cases[] = {{Argb(255, 15, 255, 0), true},  {Argb(255, 16, 0, 0), false}, {Argb(255, 254, 0, 0), false},
               {Argb(254, 255, 255, 255), false}, {Argb(255, 7, 7, 7), true}};
  for (const Case& c : cases) EXPECT_EQ(Fits15Bit({c.pixel}), c.fits) << std::hex << c.pixel;
  std::vector<DWORD> colours;
  for (int i = 0; i < 255; ++i) colours.push_back(Argb(255, i, 0, 0));
  EXPECT_TRUE(FitsPalette(colours));
  // Fully transparent pixels all count as one colour.
  colours.push_back(Argb(0, 1, 2, 3));
  colours.push_back(Argb(0, 9, 9, 9));
  EXPECT_TRUE(FitsPalette(colours));
  colours.push_back(Argb(255, 0, 1, 0));
  EXPECT_FALSE(FitsPalette(colours));
}

TEST(BitmapEncoding, IndexedPixelsRebuildTheImageExactly) {
  CBitsJPEG bits;
  MakeDrawing(bits);
  const std::vector<DWORD>& px = bits.GetBits().GetPointer()->GetPixelWords();
  std::vector<DWORD> palette;
  std::vector<BYTE> indexes;
  BuildIndexedPixels(px, kW, kH, palette, indexes);
  EXPECT_EQ(palette.size(), 200u);
  const size_t stride = (size_t(kW) + 3) / 4 * 4;
  ASSERT_EQ(indexes.size(), stride * size_t(kH));
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x)
      ASSERT_EQ(palette.at(indexes[size_t(y) * stride + size_t(x)]), px[size_t(y * kW + x)]) << x << "," << y;
}

TEST(BitmapEncoding, AForcedKindThatCannotBeMadeIsReportedAndAnotherKept) {
  // 15 bits cannot be made of an image too large for them: string 6132
  // reports it once and the automatic choice takes over.
  std::vector<DWORD> big(size_t(2100) * 2100, Argb(255, 8, 8, 8));
  SBitmapEncodingRequest r;
  r.pixels = &big;
  r.width = r.height = 2100;
  r.requested = 5;
  r.name = CString(u"huge.png");
  ScopedServices<> services;
  SBitmapEncoding out;
  ASSERT_TRUE(ChooseBitmapEncoding(r, out));
  EXPECT_EQ(out.kind, 3) << "one colour: the colour-mapped kind";
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.ToUtf8().find("huge.png"), std::string::npos);
}

TEST(BitmapEncoding, ASecondExportOfUnchangedImagesEncodesNothingAgain) {
  CBitsJPEG a, b;
  MakeDrawing(a);
  b.Copy(a);
  SBitmapTag tag;
  const size_t before = CBitsCore::GetEncodeCount();
  ASSERT_TRUE(a.EncodeTag(tag));
  EXPECT_EQ(CBitsCore::GetEncodeCount(), before + 1);
  // Again, and a second character of the same pixels and settings: found.
  ASSERT_TRUE(a.EncodeTag(tag));
  ASSERT_TRUE(b.EncodeTag(tag));
  CBitsJPEG c;
  c.Copy(a);
  c.InvalidateCache();
  ASSERT_TRUE(c.EncodeTag(tag));
  EXPECT_EQ(CBitsCore::GetEncodeCount(), before + 1);
  EXPECT_EQ(a.GetEncoding()->main, c.GetEncoding()->main) << "one encoding shared";
  // A changed setting encodes again; so do changed pixels.
  a.SetTry16Bit(true);
  ASSERT_TRUE(a.EncodeTag(tag));
  EXPECT_EQ(CBitsCore::GetEncodeCount(), before + 2);
  MakeLogo(b);
  ASSERT_TRUE(b.EncodeTag(tag));
  EXPECT_EQ(CBitsCore::GetEncodeCount(), before + 3);
}

TEST(BitmapEncoding, EncodedGettersDescribeTheTagThatIsWritten) {
  // What the image properties and the export report show of an image is
  // what its definition tag takes in the file: the tag's body after the id,
  // the id and the long tag header.
  for (const SChoice& choice : {kChoices[0], kChoices[7]}) {
    for (const SImage& image : kImages) {
      SCOPED_TRACE(std::string(image.name) + " / " + choice.name);
      CBitsJPEG bits;
      image.make(bits);
      bits.SetCompression(choice.compression);
      bits.SetQuality(80);
      SBitmapTag tag;
      ASSERT_TRUE(bits.EncodeTag(tag));
      const auto e = bits.GetEncoding();
      EXPECT_EQ(bits.GetEncodedFormat(), e->kind);
      EXPECT_EQ(bits.GetEncodedHasAlpha(), std::string(image.name) == "alpha");
      EXPECT_EQ(bits.GetExportSize(), 6 + 2 + tag.body.size()) << "tag " << tag.code;
      EXPECT_EQ(bits.GetEncodedDataSize() + bits.GetTagHeaderSize(), bits.GetExportSize());
      for (bool compact : {false, true})
        EXPECT_EQ(bits.GetEncodedInfoText(nullptr, compact),
                  FormatEncodedSizeText(kW, kH, bits.GetExportSize(), compact));
      const std::string full = bits.GetFullInfoText().ToUtf8(), size = bits.GetEncodedInfoText().ToUtf8();
      EXPECT_EQ(full.substr(full.size() - size.size()), size);
    }
  }
  // Nothing to encode: nothing is reported.
  CBitsJPEG empty;
  EXPECT_EQ(empty.GetEncodedFormat(), int(kBitmapAutomatic));
  EXPECT_FALSE(empty.GetEncodedHasAlpha());
  EXPECT_EQ(empty.GetExportSize(), 0u);
  EXPECT_EQ(empty.GetEncodedDataSize(), 0u);
  EXPECT_TRUE(empty.GetEncodedInfoText().IsEmpty());
}

TEST(BitmapEncoding, ForgottenPixelsAreEncodedAgain) {
  // The shared cache keeps an encoding for every character of the same
  // pixel object until that object's encodings are forgotten (its pixels
  // changed or it went); other objects' encodings stay.
  CBitsJPEG a, other;
  MakeDrawing(a);
  MakeLogo(other);
  SBitmapTag tag;
  ASSERT_TRUE(a.EncodeTag(tag));
  ASSERT_TRUE(other.EncodeTag(tag));
  auto encodeCopy = [&](const CBitsJPEG& from) {
    CBitsJPEG copy;
    copy.Copy(from);
    copy.InvalidateCache();
    const size_t before = CBitsCore::GetEncodeCount();
    EXPECT_TRUE(copy.EncodeTag(tag));
    return CBitsCore::GetEncodeCount() - before;
  };
  EXPECT_EQ(encodeCopy(a), 0u) << "found in the shared cache";
  CBitsCore::ForgetPixels(a.GetBits().GetPointer());
  EXPECT_EQ(encodeCopy(a), 1u);
  EXPECT_EQ(encodeCopy(a), 0u) << "kept again";
  EXPECT_EQ(encodeCopy(other), 0u);
  // A pixel object whose pixels are replaced forgets its encodings at once:
  // the same pixels set again are encoded anew.
  CBitsObj* pixels = a.GetBitsForWrite();
  const std::vector<DWORD> same = pixels->GetPixelWords();
  pixels->SetPixelData(same.data(), kW, kH);
  EXPECT_EQ(encodeCopy(a), 1u);
  CBitsCore::ForgetPixels(nullptr);
  EXPECT_EQ(encodeCopy(other), 0u);
}

// A large image's encoding tells each step in the status bar, named by
// the image; a small one's steps are too quick to show.
TEST(BitmapEncoding, ALargeImageShowsItsEncodingStepsInTheStatusBar) {
  struct Case {
    int kind;
    bool alpha;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {kBitmapIndexed, false, {"big : Converting to 8bpp ...", "big : ZIP Compressing 8bpp ..."}},
      {kBitmap15Bit, false, {"big : Converting to 16bpp ...", "big : ZIP Compressing 16bpp..."}},
      {kBitmap32Bit, false, {"big : Converting to 32bpp ...", "big : ZIP Compressing 32bpp..."}},
      {kBitmapJpeg, true,
       {"big : JPEG Compressing 24bpp ...", "big : Extracting alpha ...", "big : ZIP Compressing alpha ...",
        "big : Decompressing JPEG ..."}},
  };
  for (const Case& c : cases) {
    for (LONG side : {LONG(300), LONG(64)}) {
      ScopedServices<> services;
      std::vector<DWORD> pixels(size_t(side) * size_t(side), c.alpha ? 0x80402010u : 0xFF808080u);
      SBitmapEncodingRequest r;
      r.pixels = &pixels;
      r.width = r.height = side;
      r.hasAlpha = c.alpha;
      r.requested = c.kind;
      r.quality = 80;
      r.name = CString(u"big");
      SBitmapEncoding out;
      ASSERT_TRUE(ChooseBitmapEncoding(r, out));
      std::vector<std::string> shown;
      for (const CString& t : services->statusTexts) shown.push_back(t.ToUtf8());
      if (side > 256)
        EXPECT_EQ(shown, c.steps) << c.kind;
      else
        EXPECT_TRUE(shown.empty()) << c.kind;
    }
  }
}

TEST(BitmapEncoding, InfoTextsNameTheKindAndSize) {
  EXPECT_EQ(FormatEncodedInfo(640, 480, 3, false, true).ToUtf8(), "640x480 GIF 8 bpp");
  EXPECT_EQ(FormatEncodedInfo(640, 480, 0, true, true).ToUtf8(), "640x480 Recompressed JPEG 32 bpp");
  EXPECT_EQ(FormatEncodedInfo(640, 480, 1, false, true).ToUtf8(), "640x480 As-Imported JPEG 24 bpp");
  EXPECT_EQ(FormatEncodedInfo(640, 480, 1, false, false).ToUtf8(), "640x480 JPEG 24 bpp");
  EXPECT_EQ(FormatEncodedInfo(10, 10, 4, false, true).ToUtf8(), "10x10 PNG 16 bpp");
  EXPECT_EQ(FormatEncodedInfo(10, 10, 2, false, true).ToUtf8(), "10x10 PNG 32 bpp");
  EXPECT_EQ(FormatEncodedSizeText(10, 10, 40, false).ToUtf8(), "Size: 40 bytes 10.0%");
}

}  // namespace
}  // namespace bitmap_encoding_test
