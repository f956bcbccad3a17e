// The image settings of a bitmap character reach its pixels and its SWF
// tag: crop and resolution change the exported size, the adjustments and
// the key colour change the pixels, "as imported" leaves the source alone,
// forcing JPEG turns a lossless source into a JPEG tag, and baking makes the
// processed pixels the new source with neutral settings.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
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

// Reductions a resolver answers for every owner, for the life of the object.
struct ScopedReductions {
  static inline SImageReductions current;
  explicit ScopedReductions(const SImageReductions& r) {
    current = r;
    SetImageReductionsResolver([](CDorvoObj*, IStyleDocument*) { return current; });
  }
  ~ScopedReductions() { SetImageReductionsResolver(nullptr); }
};

TEST(BitsSettings, SceneAndMovieReductionsGiveTheEffectiveQualityAndResolution) {
  struct Case {
    const char* name;
    SImageReductions reductions;
    int quality, resolution;
    bool ignore;
    LONG compression;
    int effectiveQuality, effectiveResolution;
  };
  const Case cases[] = {
      {"none", {}, 80, 100, false, 255, 80, 100},
      {"scene and movie halve", {50, 50, 50, 50}, 80, 100, false, 255, 20, 25},
      {"ignored", {50, 50, 50, 50}, 80, 100, true, 255, 80, 100},
      {"as imported", {50, 50, 50, 50}, 80, 60, false, 254, 100, 100},
      // Resolution rounds at each step, quality once at the end.
      {"rounding", {33, 33, 33, 33}, 75, 75, false, 255, 34, 34},
      {"movie only", {0, 0, 10, 20}, 100, 100, false, 255, 90, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedReductions reductions(c.reductions);
    CBitsJPEG bits;
    MakeImage(bits);
    bits.SetQuality(c.quality);
    bits.SetResolutionPercent(c.resolution);
    bits.SetIgnoreQualityOverrides(c.ignore);
    bits.SetCompression(c.compression);
    EXPECT_EQ(bits.GetEffectiveQuality(), c.effectiveQuality);
    EXPECT_EQ(bits.GetEffectiveResolution(), c.effectiveResolution);
    // The exported tag has the effective size.
    SBitmapTag tag;
    ASSERT_TRUE(bits.EncodeTag(tag));
    if (tag.code == 20)
      EXPECT_EQ(LosslessSize(tag).first, std::max(1, (20 * c.effectiveResolution + 50) / 100));
  }
  // Baking puts the reductions into the pixels even for an image that
  // ignores them, and keeps the flag.
  ScopedReductions half({0, 50, 0, 0});
  CBitsJPEG bits;
  MakeImage(bits);
  bits.SetIgnoreQualityOverrides(true);
  bits.BakeSettings();
  EXPECT_EQ(bits.GetWidth(), 10);
  EXPECT_EQ(bits.GetHeight(), 5);
  EXPECT_TRUE(bits.GetIgnoreQualityOverrides());
  EXPECT_EQ(bits.GetResolutionPercent(), 100);
}

// The small preview is kept for thumbnails and dropped with a setting; a
// larger drawing is made from the processed pixels; a JPEG made here shows
// its artefacts, a lossless image its exact pixels.
TEST(BitsSettings, ThePreviewIsKeptAndTheDrawingShowsTheJpegArtefacts) {
  CBitsJPEG bits;
  std::vector<DWORD> pixels;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) pixels.push_back(Argb(255, (x * 7) & 0xFF, (y * 13) & 0xFF, ((x ^ y) * 5) & 0xFF));
  bits.GetBitsForWrite()->SetPixelData(pixels.data(), 200, 100);
  EXPECT_TRUE(bits.UpdatePreview(50, 50, true));
  LONG w = 0, h = 0;
  EXPECT_EQ(bits.GetPreview(w, h).size(), 50u * 25u);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 25);
  EXPECT_FALSE(bits.UpdatePreview(40, 20, false)) << "a smaller request uses the kept one";
  EXPECT_FALSE(bits.UpdatePreview(200, 200, true)) << "no preview above 100 x 100";
  const unsigned stamp = bits.GetChangeCount();
  bits.SetBrightness(10);
  EXPECT_TRUE(bits.GetPreview(w, h).empty()) << "a setting drops the preview";
  EXPECT_GT(bits.GetChangeCount(), stamp);
  bits.SetBrightness(0);

  std::vector<DWORD> lossless, jpeg, processed;
  LONG lw = 0, lh = 0, jw = 0, jh = 0;
  bits.SetCompression(5);
  SBitmapTag tag;
  ASSERT_TRUE(bits.EncodeTag(tag));
  ASSERT_TRUE(bits.GetDrawnPixels(200, 100, true, true, lossless, lw, lh));
  EXPECT_EQ(lw, 200);
  EXPECT_EQ(lossless, pixels) << "drawn at its own size, a lossless image is its pixels";
  bits.SetCompression(0);
  bits.SetQuality(10);
  ASSERT_TRUE(bits.EncodeTag(tag));
  ASSERT_TRUE(bits.GetDrawnPixels(200, 100, true, true, jpeg, jw, jh));
  ASSERT_EQ(jpeg.size(), pixels.size());
  size_t differ = 0;
  for (size_t i = 0; i < pixels.size(); ++i) differ += jpeg[i] != pixels[i];
  EXPECT_GT(differ, pixels.size() / 2) << "a JPEG at quality 10 shows its artefacts";
  for (DWORD p : jpeg) ASSERT_EQ(p >> 24, 0xFFu) << "the alpha is put back";
  // Without the processed flag the source is drawn.
  ASSERT_TRUE(bits.GetDrawnPixels(200, 100, true, false, processed, jw, jh));
  EXPECT_EQ(processed, pixels);
}

// Pixel objects of the same file, source and pixels are held once: a
// second character given an identical object takes the first one's; one
// of another file or other pixels keeps its own.
TEST(BitsSettings, IdenticalPixelObjectsAreFoldedIntoOne) {
  auto make = [](const char16_t* file, DWORD colour) {
    std::vector<DWORD> pixels(12, colour);
    auto* object = new CBitsObj;
    object->SetPixelData(pixels.data(), 4, 3);
    object->SetFileName(CString(file));
    CSmartHandle<CBitsObj> handle;
    handle.SetPointer(object);
    return handle;
  };
  CBitsJPEG a, b, c, d;
  a.SetBits(make(u"/p/one.png", 0xFF112233u));
  b.SetBits(make(u"/p/one.png", 0xFF112233u));
  c.SetBits(make(u"/p/two.png", 0xFF112233u));
  d.SetBits(make(u"/p/one.png", 0xFF445566u));
  ASSERT_NE(a.GetBits().GetPointer(), nullptr);
  EXPECT_EQ(a.GetBits().GetPointer(), b.GetBits().GetPointer());
  EXPECT_NE(a.GetBits().GetPointer(), c.GetBits().GetPointer()) << "another file";
  EXPECT_NE(a.GetBits().GetPointer(), d.GetBits().GetPointer()) << "other pixels";
  // Changing one character's pixels leaves the other's alone.
  std::vector<DWORD> red(12, 0xFFFF0000u);
  b.GetBitsForWrite()->SetPixelData(red.data(), 4, 3);
  EXPECT_EQ(a.GetBits()->GetPixel(0, 0), 0xFF112233u);
  EXPECT_EQ(b.GetBits()->GetPixel(0, 0), 0xFFFF0000u);

  // The images of one file are told apart by their source ids; the id's
  // second-highest bit does not count.
  auto frame = [&](DWORD id) {
    CSmartHandle<CBitsObj> handle = make(u"/p/anim.gif", 0xFF010203u);
    handle->SetSourceId(id);
    auto character = std::make_unique<CBitsJPEG>();
    character->SetBits(handle);
    return character;
  };
  const auto first = frame(0x80000000u), second = frame(0x80000001u), again = frame(0xC0000001u),
             plain = frame(0);
  EXPECT_NE(first->GetBits().GetPointer(), second->GetBits().GetPointer());
  EXPECT_EQ(second->GetBits().GetPointer(), again->GetBits().GetPointer());
  EXPECT_NE(plain->GetBits().GetPointer(), first->GetBits().GetPointer());
  // One held object renamed, or given another id, is found by its new name
  // and id.
  c.GetBits()->SetFileName(CString(u"/p/renamed.png"));
  CBitsJPEG e;
  e.SetBits(make(u"/p/renamed.png", 0xFF112233u));
  EXPECT_EQ(e.GetBits().GetPointer(), c.GetBits().GetPointer());
  first->GetBits()->SetSourceId(0x80000007u);
  EXPECT_EQ(frame(0x80000007u)->GetBits().GetPointer(), first->GetBits().GetPointer());
}

}  // namespace
}  // namespace bits_settings_test
