// The image settings of a bitmap character reach its pixels and its SWF
// tag: crop and resolution change the exported size, the adjustments and
// the key colour change the pixels, "as imported" leaves the source alone,
// forcing JPEG turns a lossless source into a JPEG tag, and baking makes the
// processed pixels the new source with neutral settings.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"
#include "imaging/pixel_ops.h"
#include "platform/canvas.h"

namespace bits_settings_test {
namespace {

DWORD Argb(int a, int r, int g, int b) { return DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b); }

// A 20 x 10 opaque image: red left half, blue right half, a grey pixel at (0, 0).
void MakeImage(CBitsJPEG& bits) {
  std::vector<DWORD> pixels;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) pixels.push_back(x < 10 ? Argb(255, 200, 0, 0) : Argb(255, 0, 0, 200));
  pixels[0] = Argb(255, 100, 100, 100);
  bits.GetBitsForWrite()->SetPixelData(pixels.data(), 20, 10);
}

// Width and height of a lossless tag body (format byte, then the sizes).
std::pair<int, int> LosslessSize(const SBitmapTag& tag) {
  if (tag.body.size() < 5) return {0, 0};
  return {tag.body[1] | tag.body[2] << 8, tag.body[3] | tag.body[4] << 8};
}

TEST(BitsSettings, CropAndResolutionShapeTheExportedImage) {
  struct Case {
    const char* name;
    LONG l, t, r, b;
    int resolution;
    int w, h;
  };
  const Case cases[] = {
      {"untouched", 0, 0, 0, 0, 100, 20, 10},
      {"cropped", 2, 1, 3, 4, 100, 15, 5},
      {"half resolution", 0, 0, 0, 0, 50, 10, 5},
      {"cropped then halved", 0, 0, 10, 0, 50, 5, 5},
      {"resolution 0 keeps a pixel", 0, 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBitsJPEG bits;
    MakeImage(bits);
    bits.SetCrop(c.l, c.t, c.r, c.b);
    bits.SetResolutionPercent(c.resolution);
    std::vector<DWORD> px;
    LONG w = 0, h = 0;
    bits.GetProcessedPixels(px, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(px.size(), size_t(w) * size_t(h));
    EXPECT_EQ(bits.GetEncodedWidth(), c.w);
    EXPECT_EQ(bits.GetEncodedHeight(), c.h);
    SBitmapTag tag;
    ASSERT_TRUE(bits.EncodeTag(tag));
    EXPECT_EQ(tag.code, 20);
    EXPECT_EQ(LosslessSize(tag), std::make_pair(c.w, c.h));
  }
}

TEST(BitsSettings, AdjustmentsAndKeyColourChangeThePixelsUnlessAsImported) {
  CBitsJPEG bits;
  MakeImage(bits);
  EXPECT_FALSE(bits.HasProcessing());
  bits.SetBrightness(50);
  ASSERT_TRUE(bits.HasProcessing());
  std::vector<DWORD> px;
  LONG w = 0, h = 0;
  bits.GetProcessedPixels(px, w, h);
  ASSERT_EQ(px.size(), 200u);
  EXPECT_GT((px[0] >> 16) & 0xFF, 100u) << "brighter";
  EXPECT_EQ(bits.GetBits()->GetPixel(0, 0), Argb(255, 100, 100, 100)) << "the source stays";

  // The key colour: the blue half becomes transparent, the rest stays opaque.
  bits.SetBrightness(0);
  bits.SetUseTransparentColor(true);
  bits.SetTransparentColorAndTolerance(RGB(0, 0, 200), 10);
  bits.GetProcessedPixels(px, w, h);
  EXPECT_EQ(px[15] >> 24, 0u);
  EXPECT_EQ(px[5] >> 24, 255u);
  SBitmapTag tag;
  ASSERT_TRUE(bits.EncodeTag(tag));
  EXPECT_EQ(tag.code, 36) << "transparent pixels go out with alpha";

  // As imported: no processing at all.
  bits.SetCompression(254);
  EXPECT_FALSE(bits.HasProcessing());
  bits.GetProcessedPixels(px, w, h);
  EXPECT_EQ(px, bits.GetBits()->GetPixelWords());
  ASSERT_TRUE(bits.EncodeTag(tag));
  EXPECT_EQ(tag.code, 20);
}

TEST(BitsSettings, TransparentColourWordAndTolerance) {
  CBitsJPEG bits;
  struct Case {
    COLORREF colour;
    int tolerance;
    DWORD word;
    int kept;
  };
  const Case cases[] = {
      {RGB(1, 2, 3), 0, 0xFF010203u, 0},
      {RGB(255, 0, 16), 255, 0x00FF0010u, 255},
      {RGB(9, 8, 7), 300, 0x00090807u, 255},  // clamped
      {RGB(9, 8, 7), -5, 0xFF090807u, 0},
  };
  for (const Case& c : cases) {
    bits.SetTransparentColorAndTolerance(c.colour, c.tolerance);
    EXPECT_EQ(bits.GetTransparentColor(), c.word);
    EXPECT_EQ(bits.GetTransparentCOLORREF(), c.colour);
    EXPECT_EQ(bits.GetTolerance(), c.kept);
  }
}

TEST(BitsSettings, ForcedJpegAndBakingTheSettings) {
  CBitsJPEG bits;
  MakeImage(bits);
  bits.SetCompression(0);
  SBitmapTag tag;
  ASSERT_TRUE(bits.EncodeTag(tag));
  EXPECT_EQ(tag.code, 21) << "a lossless source forced to JPEG";
  bits.SetCompression(255);

  bits.SetCrop(10, 0, 0, 0);
  bits.SetContrast(20);
  bits.SetQuality(60);
  bits.SetEffect(1);
  std::vector<DWORD> processed;
  LONG w = 0, h = 0;
  bits.GetProcessedPixels(processed, w, h);
  const CBitsObj* before = bits.GetBits().GetPointer();
  bits.BakeSettings();
  EXPECT_NE(bits.GetBits().GetPointer(), before) << "the baked pixels are private";
  EXPECT_EQ(bits.GetWidth(), 10);
  EXPECT_EQ(bits.GetBits()->GetPixelWords(), processed);
  EXPECT_FALSE(bits.HasProcessing());
  EXPECT_EQ(bits.GetCropLeft(), 0);
  EXPECT_EQ(bits.GetContrast(), 0);
  EXPECT_EQ(bits.GetEffect(), 0);
  EXPECT_EQ(bits.GetQuality(), 60) << "the quality survives";

  // ResetSettings keeps the compression choice.
  bits.SetCompression(3);
  bits.SetTry8Bit(true);
  bits.SetHue(40);
  bits.ResetSettings();
  EXPECT_EQ(bits.GetHue(), 0);
  EXPECT_EQ(bits.GetCompression(), 3);
  EXPECT_TRUE(bits.GetTry8Bit());
}

TEST(BitsSettings, InformationTexts) {
  CBitsJPEG bits;
  EXPECT_TRUE(bits.GetImportedInfoText().IsEmpty());
  EXPECT_TRUE(bits.GetFullInfoText().IsEmpty());
  MakeImage(bits);
  bits.GetBitsForWrite()->SetFormatText(CString(u"PNG"));
  EXPECT_EQ(bits.GetImportedInfoText().ToUtf8(), "20x10 PNG 0 bpp Size: 0 bytes");
  bits.SetCrop(0, 0, 10, 0);
  bits.SetCompression(3);
  const std::string exported = bits.GetFullInfoText().ToUtf8();
  EXPECT_EQ(exported.rfind("10x10 GIF 8 bpp Size: ", 0), 0u) << exported;
}

}  // namespace
}  // namespace bits_settings_test

// A picture drawn smaller than half its size (a library thumbnail, say) is
// drawn from a scaled copy that is made once for that size and looks as the
// picture averaged down would; new pixels are drawn, not the old copy; at
// about its own size the picture is drawn directly.
TEST(BitsSettings, SmallDrawingsComeFromAKeptScaledCopy) {
  auto stripes = [](DWORD a, DWORD b) {
    std::vector<DWORD> p(64 * 32);
    for (size_t i = 0; i < p.size(); ++i) p[i] = (i % 64) < 32 ? a : b;
    return p;
  };
  const std::vector<DWORD> first = stripes(0xFFFF0000, 0xFF0000FF), second = stripes(0xFF00FF00, 0xFFFFFFFF);
  CBitsObj bits;
  bits.SetPixelData(first.data(), 64, 32);
  struct Case {
    const char* name;
    CRect rect;
    bool keepAspect, smooth;
    size_t copies;
  };
  const Case cases[] = {
      {"a quarter, smoothed", CRect(0, 0, 16, 8), false, true, 1},
      {"a quarter in a square, aspect kept", CRect(0, 0, 16, 16), true, true, 1},
      {"half the size", CRect(0, 0, 32, 16), false, true, 0},
      {"not smoothed", CRect(0, 0, 16, 8), false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bits.ClearCache();
    CCanvas direct(20, 20), kept(20, 20);
    direct.Clear(RGB(0, 0, 0));
    kept.Clear(RGB(0, 0, 0));
    ASSERT_TRUE(DrawPixels(first.data(), 64, 32, direct, c.rect, c.keepAspect, c.smooth, false));
    ASSERT_TRUE(bits.Draw(kept, c.rect, c.keepAspect, c.smooth));
    ASSERT_TRUE(bits.Draw(kept, c.rect, c.keepAspect, c.smooth));
    EXPECT_EQ(bits.GetScaledCopyCount(), c.copies) << "one copy, drawn again";
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(kept.GetPixel(x, y), direct.GetPixel(x, y)) << x << "," << y;
  }
  // New pixels: the next drawing shows them, from a new copy.
  bits.ClearCache();
  CCanvas dc(20, 20);
  ASSERT_TRUE(bits.Draw(dc, CRect(0, 0, 16, 8), false, true));
  EXPECT_EQ(dc.GetPixel(2, 4), RGB(255, 0, 0));
  bits.SetPixelData(second.data(), 64, 32);
  ASSERT_TRUE(bits.Draw(dc, CRect(0, 0, 16, 8), false, true));
  EXPECT_EQ(dc.GetPixel(2, 4), RGB(0, 255, 0));
  EXPECT_EQ(bits.GetScaledCopyCount(), 1u) << "the copy of the old pixels went";
  CBitsObj::ClearAllCaches();
  EXPECT_EQ(bits.GetScaledCopyCount(), 0u);
}
