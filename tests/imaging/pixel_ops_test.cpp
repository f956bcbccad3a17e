// The pixel operations, the four-channel colour tree behind palette
// reduction, and zlib over byte blocks: cropping and resampling keep the
// right pixels, each effect and adjustment gives the value worked out by
// hand, palettes keep what fits and merge what does not, and damaged or
// oversized compressed blocks give nothing instead of a partial result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/compressed_bytes.h"
#include "imaging/hextree.h"
#include "imaging/pixel_ops.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "support/memory_archive.h"

namespace pixel_ops_test {
namespace {

using Words = std::vector<DWORD>;

DWORD Argb(int a, int r, int g, int b) { return DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b); }

// A raster whose pixel at (x, y) is 0xFF00YYXX, so every word tells where
// it came from.
Words Numbered(LONG w, LONG h) {
  Words p;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) p.push_back(Argb(255, 0, y, x));
  return p;
}

TEST(PixelOps, CropAndCutKeepTheInnerPixels) {
  struct Case {
    LONG l, t, r, b;
    LONG w, h;
    DWORD first;
  };
  const Case cases[] = {
      {1, 2, 3, 0, 6, 6, Argb(255, 0, 2, 1)},
      {0, 0, 0, 0, 10, 8, Argb(255, 0, 0, 0)},
      {-4, 0, 0, 0, 10, 8, Argb(255, 0, 0, 0)},  // negative margins count as 0
      {5, 0, 5, 0, 1, 8, Argb(255, 0, 0, 5)},    // a vanished side keeps one pixel
      {20, 0, 0, 30, 1, 1, Argb(255, 0, 0, 9)},  // margins beyond the raster
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
    Words p = Numbered(10, 8);
    LONG w = 10, h = 8;
    CropPixels(p, w, h, c.l, c.t, c.r, c.b);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    ASSERT_EQ(p.size(), size_t(w * h));
    EXPECT_EQ(p[0], c.first);
  }
  Words p = Numbered(10, 8);
  LONG w = 10, h = 8;
  CutToRect(p, w, h, 7, 6, 10, 10);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(p.back(), Argb(255, 0, 7, 9));
  CutToRect(p, w, h, 3, 0, 4, 4);
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(p.empty());
}

TEST(PixelOps, ResamplingNearestAndByAreaAverage) {
  // Halving 4 x 2 by area: each destination pixel is the mean of two columns.
  const Words src = {Argb(255, 0, 0, 0), Argb(255, 100, 0, 0), Argb(255, 200, 0, 0), Argb(255, 255, 0, 0),
                     Argb(255, 0, 0, 0), Argb(255, 100, 0, 0), Argb(255, 200, 0, 0), Argb(255, 255, 0, 0)};
  Words half(2);
  ResamplePixels(src.data(), 4, 2, half.data(), 2, 1, true);
  EXPECT_EQ(half[0], Argb(255, 50, 0, 0));
  EXPECT_EQ(half[1], Argb(255, 228, 0, 0));  // (200 + 255) / 2 = 227.5, half up
  ResamplePixels(src.data(), 4, 2, half.data(), 2, 1, false);
  EXPECT_EQ(half[0], src[0]);
  EXPECT_EQ(half[1], src[2]);

  // Growing and shrinking in place through ResizePixels and ScalePixels.
  Words p = Numbered(4, 4);
  LONG w = 4, h = 4;
  ResizePixels(p, w, h, 8, 6, false);
  EXPECT_EQ(p.size(), 48u);
  EXPECT_EQ(p[size_t(7)], Argb(255, 0, 0, 3));  // the last column repeats
  ScalePixels(p, w, h, 0.5, true);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(p.size(), 12u);
  ScalePixels(p, w, h, -2.0, true);  // ignored
  EXPECT_EQ(w, 4);
  // Alpha is averaged like the colours.
  const Words clear = {Argb(0, 0, 0, 0), Argb(255, 0, 0, 0)};
  Words one(1);
  ResamplePixels(clear.data(), 2, 1, one.data(), 1, 1, true);
  EXPECT_EQ(one[0] >> 24, 128u);
}

TEST(PixelOps, ImageEffectsOnAHandWorkedRaster) {
  // A 3 x 3 raster with a bright centre: the centre's new red for each effect.
  auto centre = [](int effect, double strength) {
    Words p(9, Argb(200, 10, 20, 30));
    p[4] = Argb(200, 100, 20, 30);
    ApplyImageEffect(p.data(), 3, 3, strength, effect);
    EXPECT_EQ(p[4] >> 24, 200u) << "alpha untouched";
    return int((p[4] >> 16) & 0xFF);
  };
  EXPECT_EQ(centre(1, 1.0), 10);         // soften: (120 + 6) / 12 = 10
  EXPECT_EQ(centre(2, 1.0), 255);        // sharpen: (1400 - 120 + 1) / 2 clamped
  EXPECT_EQ(centre(4, 1.0), 128);        // emboss: the weights cancel, + 128
  EXPECT_EQ(centre(5, 1.0), 0);          // edges: 120 - 1200 clamped to 0
  EXPECT_EQ(centre(6, 1.0), 100);        // max
  EXPECT_EQ(centre(7, 1.0), 10);         // min
  EXPECT_EQ(centre(9, 1.0), 10);         // median
  EXPECT_EQ(centre(8, 1.0), 100);        // speckle: the far outlier wins
  EXPECT_EQ(centre(6, 0.5), 100);        // half the max is still the max
  EXPECT_EQ(centre(7, 0.5), 55);         // half way between 10 and 100
  EXPECT_EQ(centre(0, 1.0), 100);        // no effect
  EXPECT_EQ(centre(3, 1e-12), 100);      // no strength
  EXPECT_EQ(centre(42, 1.0), 10);        // limited to the last effect (despeckle)
  EXPECT_EQ(std::u16string(GetImageEffectKernel(3).name), u"Emboss");
}

TEST(PixelOps, ColourAdjustmentsKeyAndPosterize) {
  // Levels: invert, contrast, brightness on one grey.
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, 0, 0, 0, true), 0.75);
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, 0.5, 0, 0, false), 0.625);
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, -0.5, 0, 0, false), 0.125);
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, 0, -0.5, 0, false), 0.375);
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, 0, 1.0, 0, false), 0.0);  // full contrast clamps
  EXPECT_DOUBLE_EQ(AdjustLevel(0.25, 0, 0, 0.5, false), 0.375);

  Words p = {Argb(7, 255, 0, 0), Argb(255, 10, 20, 30)};
  AdjustColours(p.data(), p.size(), 0, 0, 0, false, 120, 0, 0);  // red turns green
  EXPECT_EQ(p[0], Argb(7, 0, 255, 0));
  Words inverted = {Argb(255, 10, 20, 30)};
  AdjustColours(inverted.data(), 1, 0, 0, 0, true, 0, 0, 0);
  EXPECT_EQ(inverted[0], Argb(255, 245, 235, 225));
  Words grey = {Argb(255, 100, 50, 50)};
  AdjustColours(grey.data(), 1, 0, 0, 0, false, 0, -1.0, 0);  // no saturation left
  EXPECT_EQ(grey[0], Argb(255, 100, 100, 100));

  Words k = {Argb(255, 10, 10, 10), Argb(255, 12, 10, 10), Argb(255, 40, 10, 10)};
  KeyOutColour(k.data(), k.size(), true, Argb(255, 10, 10, 10));  // exact colour only
  EXPECT_EQ(k[0] >> 24, 0u);
  EXPECT_EQ(k[1] >> 24, 255u);
  KeyOutColour(k.data(), k.size(), true, Argb(250, 10, 10, 10));  // tolerance 5
  EXPECT_EQ(k[1] >> 24, 0u);
  EXPECT_EQ(k[2] >> 24, 255u);
  EXPECT_EQ(k[1] & 0xFFFFFFu, 0x0C0A0Au) << "colour kept";

  Words q = {Argb(9, 0, 100, 255)};
  PosterizePixels(q.data(), 1, 1);
  EXPECT_EQ(q[0], Argb(9, 0, 135, 255));  // 100 -> 0x80 | 7; 255 -> 0x100 | 7, limited
  PosterizePixels(q.data(), 1, 8);       // out of range: nothing
  EXPECT_EQ(q[0], Argb(9, 0, 135, 255));
}

TEST(PixelOps, PremultiplyCompositeFillCompare) {
  Words p = {Argb(255, 200, 100, 50), Argb(0, 200, 100, 50), Argb(128, 200, 100, 50)};
  EXPECT_TRUE(PremultiplyPixels(p.data(), p.size()));
  EXPECT_EQ(p[0], Argb(255, 200, 100, 50));
  EXPECT_EQ(p[1], 0u);
  EXPECT_EQ(p[2], Argb(128, 100, 50, 25));
  EXPECT_TRUE(UnpremultiplyPixels(p.data(), p.size()));
  EXPECT_EQ(p[2], Argb(128, 199, 100, 50));
  Words opaque = {Argb(255, 1, 2, 3)};
  EXPECT_FALSE(PremultiplyPixels(opaque.data(), 1));

  Words dest(16, Argb(255, 0, 0, 255));
  const Words src = {Argb(255, 255, 0, 0), Argb(0, 255, 0, 0), Argb(128, 255, 0, 0), Argb(255, 255, 0, 0)};
  EXPECT_TRUE(CompositePixels(dest.data(), 4, 4, 3, 3, src.data(), 2, 2));  // only one pixel overlaps
  EXPECT_EQ(dest[15], Argb(255, 255, 0, 0));
  EXPECT_EQ(dest[14], Argb(255, 0, 0, 255));
  EXPECT_FALSE(CompositePixels(dest.data(), 4, 4, 4, 0, src.data(), 2, 2));
  EXPECT_TRUE(CompositePixels(dest.data(), 4, 4, -1, -1, src.data(), 2, 2));
  EXPECT_EQ(dest[0], Argb(255, 255, 0, 0));
  dest[0] = Argb(255, 0, 0, 255);
  EXPECT_TRUE(CompositePixels(dest.data(), 4, 4, 0, -1, src.data(), 2, 2));
  EXPECT_EQ(dest[0], Argb(255, 128, 0, 127));  // half red over blue

  EXPECT_TRUE(FillPixelRect(dest.data(), 4, 4, 2, 2, 10, 10, 7));
  EXPECT_EQ(dest[10], 7u);
  EXPECT_EQ(dest[15], 7u);
  EXPECT_FALSE(FillPixelRect(dest.data(), 4, 4, 4, 0, 2, 2, 7));
  EXPECT_TRUE(AllPixelsEqual(dest.data() + 10, 2, 7));
  EXPECT_FALSE(AllPixelsEqual(dest.data(), 16, 7));
  SetAlphaBytes(dest.data(), 2, {0x11, 0x22, 0x33});
  EXPECT_EQ(dest[1] >> 24, 0x22u);
}

TEST(PixelOps, DrawingShowsACheckerboardBehindTransparency) {
  const Words p = {Argb(255, 255, 0, 0), Argb(0, 0, 0, 0), Argb(0, 0, 0, 0), Argb(255, 0, 0, 255)};
  CCanvas dc(40, 20);
  dc.Clear(RGB(0, 255, 0));
  ASSERT_TRUE(DrawPixels(p.data(), 2, 2, dc, CRect(0, 0, 40, 20), true, false, false));
  // Kept aspect: a 20 x 20 square in the middle, green left and right.
  EXPECT_EQ(dc.GetPixel(2, 10), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(12, 4), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(26, 15), RGB(0, 0, 255));
  const COLORREF checker = dc.GetPixel(26, 4);
  EXPECT_TRUE(checker == RGB(255, 255, 255) || checker == RGB(192, 192, 192));
  EXPECT_FALSE(DrawPixels(p.data(), 2, 2, dc, CRect(5, 5, 5, 9), true, false, false));
  // Tiled: copies at three quarters of the size fill the whole rectangle.
  dc.Clear(RGB(0, 255, 0));
  ASSERT_TRUE(DrawPixels(p.data(), 2, 2, dc, CRect(0, 0, 40, 40), false, true, true));
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) ASSERT_NE(dc.GetPixel(x, y), RGB(0, 255, 0)) << x << "," << y;
}

TEST(ColourTree, KeepsWhatFitsAndMergesTheNewestDeepestNode) {
  // At most 256 colours stay exact, alpha included.
  CHextree tree(256, 8);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(tree.AddColour(i, 255 - i, i / 2, i % 2 ? 255 : 254));
  EXPECT_EQ(tree.GetColourCount(), 256);
  std::vector<DWORD> table;
  tree.BuildPalette(table);
  ASSERT_EQ(table.size(), 256u);
  for (int i = 0; i < 256; i += 17) {
    const int index = tree.FindIndex(i, 255 - i, i / 2, i % 2 ? 255 : 254);
    EXPECT_EQ(table[size_t(index)], Argb(i % 2 ? 255 : 254, i, 255 - i, i / 2)) << i;
  }
  // A 257th colour merges the children of the last inner node at level 7
  // into their truncated average.
  EXPECT_FALSE(tree.AddColour(3, 3, 3, 3));
  EXPECT_LE(tree.GetColourCount(), 256);

  CHextree two(1, 8);
  two.AddColour(10, 0, 0, 255);
  EXPECT_FALSE(two.AddColour(11, 0, 0, 255));
  EXPECT_EQ(two.GetColourCount(), 1);
  std::vector<DWORD> merged;
  two.BuildPalette(merged);
  EXPECT_EQ(merged[0], Argb(255, 10, 0, 0));  // (10 + 11) / 2 truncated

  // A shallow tree shares one entry between colours that agree in their top
  // three bits; colours differing in alpha alone stay apart at depth 8.
  CHextree shallow(256, 3);
  shallow.AddColour(0x20, 0x40, 0x60, 0xE0);
  shallow.AddColour(0x3F, 0x5F, 0x7F, 0xFF);
  EXPECT_EQ(shallow.GetColourCount(), 1);
  CHextree alpha(256, 8);
  alpha.AddColour(1, 2, 3, 4);
  alpha.AddColour(1, 2, 3, 5);
  EXPECT_EQ(alpha.GetColourCount(), 2);
  EXPECT_EQ(alpha.FindIndex(9, 9, 9, 9), 0) << "a path that ends gives 0";

  // Palette reduction of an image: at most that many colours come out.
  Words gradient;
  for (int i = 0; i < 1000; ++i) gradient.push_back(Argb(255, i % 256, (i * 7) % 256, (i * 13) % 256));
  ReduceColours(gradient.data(), gradient.size(), 16);
  std::vector<DWORD> distinct(gradient);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_LE(distinct.size(), 16u);
  EXPECT_GT(distinct.size(), 1u);
}

TEST(CompressedBytes, WholeResultOrNothing) {
  CSharedArray<BYTE> empty, packed;
  ASSERT_TRUE(CompressArray(empty, packed));
  EXPECT_GT(packed.GetSize(), 0u);
  EXPECT_LT(packed.GetSize(), 16u);

  std::vector<BYTE> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i * 31 / 7);
  std::vector<BYTE> z;
  ASSERT_TRUE(CompressBytes(data.data(), data.size(), z));
  std::vector<BYTE> out;
  EXPECT_TRUE(UncompressBytes(z, out, data.size()));
  EXPECT_EQ(out, data);
  // One byte short of what the block holds: nothing comes out.
  EXPECT_FALSE(UncompressBytes(z, out, data.size() - 1));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(InflateBlock(z, out, data.size() - 1), 0u);
  EXPECT_TRUE(out.empty());
  // At most: a larger room gives the real length.
  EXPECT_EQ(InflateBlock(z, out, data.size() + 100), data.size());
  EXPECT_FALSE(UncompressBytes(z, out, data.size() + 1));
  // Damage and truncation.
  std::vector<BYTE> cut(z.begin(), z.begin() + long(z.size() / 2));
  EXPECT_EQ(InflateBlock(cut, out, data.size()), 0u);
  std::vector<BYTE> bad = z;
  bad[0] ^= 0xFF;
  EXPECT_FALSE(UncompressBytes(bad, out, data.size()));
  // A bomb: 64 MB of zeros claimed into a small room costs only the room.
  std::vector<BYTE> zeros(size_t(64) << 20), bomb;
  ASSERT_TRUE(CompressBytes(zeros.data(), zeros.size(), bomb));
  EXPECT_EQ(InflateBlock(bomb, out, 1000), 0u);
  EXPECT_EQ(out.capacity(), 0u);
  CSharedArray<BYTE> in, result;
  in.MakeUnique() = z;
  EXPECT_TRUE(UncompressBytes(in, result, data.size()));
  EXPECT_EQ(result.Get(), data);
  EXPECT_EQ(InflateBlock(in, result, 10), 0u);
  EXPECT_EQ(result.GetSize(), 0u);
}

TEST(CompressedBytes, DibStoredFormRoundTripsAndRefusesDamage) {
  CDib dib(CRect(1, 2, 4, 4));
  ASSERT_TRUE(dib.IsValid());
  for (size_t i = 0; i < dib.GetBitBytes().size(); ++i) dib.GetBits()[i] = BYTE(i);
  const std::vector<BYTE> stored = kovrin::test::StoreWith([&](CArchive& ar) { dib.Serialize(ar); });
  ASSERT_EQ(stored.size(), 1u + 16u + 24u);
  CDib back;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetRect(), CRect(1, 2, 4, 4));
  EXPECT_EQ(back.GetBitBytes(), dib.GetBitBytes());

  CDib none;
  const std::vector<BYTE> one = kovrin::test::StoreWith([&](CArchive& ar) { none.Serialize(ar); });
  EXPECT_EQ(one, std::vector<BYTE>{0});
  CDib readNone;
  kovrin::test::LoadWith(one, [&](CArchive& ar) { readNone.Serialize(ar); });
  EXPECT_FALSE(readNone.IsValid());

  // Short data and a huge rectangle fail with the archive's exception.
  std::vector<BYTE> shortData(stored.begin(), stored.end() - 5);
  EXPECT_THROW(kovrin::test::LoadWith(shortData, [&](CArchive& ar) { back.Serialize(ar); }), CArchiveException);
  std::vector<BYTE> huge = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0, 1, 2, 3};
  EXPECT_THROW(kovrin::test::LoadWith(huge, [&](CArchive& ar) { back.Serialize(ar); }), CArchiveException);
  EXPECT_THROW(CDib(CRect(0, 0, 0, 5)), CMemoryException);
}

}  // namespace
}  // namespace pixel_ops_test
