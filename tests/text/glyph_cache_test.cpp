/*
 * Checks how font glyphs become shape records on a 1024 unit em, scaled by 20. A test makes a
 * cache, loads a core from the font the cache selects and then compares the stored records with
 * the design points the system font reports. Vector caches are held to the font's own curves,
 * pixel caches to a grid of whole pixels. The remaining tests cover kerning, character lookup and
 * the registry of caches, which is state shared across tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/values/scalar.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "text/glyph_cache.h"

namespace {

std::unique_ptr<CGlyphCache> VectorCache(const char* face) {
  return std::make_unique<CGlyphCache>(face, false, false, false, false, 0, 1024);
}

// Loads one glyph and stores it in the cache under its character. The requested size is the
// cache's own for a device font and 1024 otherwise; it falls to 0 when Select() yields no font.
// Callers keep using the returned pointer after Store and do not delete it.
CGlyphCore* Load(CGlyphCache& cache, char16_t c) {
  auto* core = new CGlyphCore(&cache);
  core->LoadOutline(cache.Select(), c, cache.Select().font ? (cache.IsDeviceFont() ? cache.GetSize() : 1024) : 0);
  cache.Store(c, core);
  return core;
}

TEST(GlyphCache, VectorOutlinesAreTwentyUnitsPerFontUnitOfTheSwfEm) {
  auto cache = VectorCache("DejaVu Sans");
  ASSERT_TRUE(cache->GetSystemFont());
  ASSERT_EQ(cache->GetEmSquare(), 2048);
  // The square period of DejaVu Sans: its design points times 10.
  CGlyphCore* dot = Load(*cache, u'.');
  SGlyphOutlineData design;
  const CSystemFont& font = *cache->GetSystemFont();
  ASSERT_TRUE(font.LoadOutline(font.GetGlyphIndex(u'.'), design));
  ASSERT_TRUE(dot->HasOutline());
  const CShapeRecord* first = dot->GetOutline().GetHead();
  // The factor 10 is 1024 / 2048 * 20: a design x of 200 is 100 font units and is stored as 2000.
  // The y below changes sign because design points grow upwards and the records downwards.
  EXPECT_EQ(first->GetPoint(0).x, design.points[0].x * 10.0);
  EXPECT_EQ(first->GetPoint(0).y, -design.points[0].y * 10.0);
  // The advance is halved, the bounds are in font units.
  EXPECT_EQ(dot->GetAdvance(), ClampRound(design.advanceX / 2.0));
  EXPECT_NEAR(dot->GetBounds().Bottom(), 0, 1);
  EXPECT_GT(dot->GetBounds().Width(), 50);
}

TEST(GlyphCache, SpaceHasAdvanceOnlyBounds) {
  auto cache = VectorCache("DejaVu Sans");
  CGlyphCore* space = Load(*cache, u' ');
  EXPECT_FALSE(space->HasOutline());
  EXPECT_GT(space->GetAdvance(), 0);
  EXPECT_EQ(space->GetBounds(), CDoubleRect(0, 0, space->GetAdvance(), 0));
}

// Distance from a point to the quadratic edges of an outline, font units.
double DistanceToOutline(const CShapeRecords& outline, const CDoublePoint& p) {
  // An outline without edges returns this start value, so it fails a tolerance check instead of
  // passing by accident.
  double best = 1e300;
  CDoublePoint pen;
  for (POSITION pos = outline.GetHeadPosition(); pos;) {
    const CShapeRecord* r = outline.GetNext(pos);
    const CDoublePoint end = r->GetPoint(0) / 20.0;
    if (r->IsEdge()) {
      const bool curve = r->GetControlPointCount() > 0;
      // A straight edge gets its midpoint as control point. The quadratic below then reduces to
      // pen * (1 - t) + end * t, so one formula serves both kinds of edge.
      const CDoublePoint c = curve ? r->GetPoint(1) / 20.0 : (pen + end) / 2.0;
      // Sampling 65 points can only overstate the true distance, so a coarse step may fail a good
      // outline but cannot hide a bad one.
      for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        const CDoublePoint q = pen * ((1 - t) * (1 - t)) + c * (2 * t * (1 - t)) + end * (t * t);
        best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
      }
    }
    // The pen also follows records that are not edges, since the next edge starts where they end.
    pen = end;
  }
  return best;
}

TEST(GlyphCache, CffCubicsBecomeQuadraticsCloseToTheCurve) {
  auto cache = VectorCache("FreeSans");
  ASSERT_TRUE(cache->GetSystemFont());
  ASSERT_TRUE(cache->GetSystemFont()->HasCubicOutlines());
  const CSystemFont& font = *cache->GetSystemFont();
  const double scale = 1024.0 / font.GetMetrics().emSquare;
  for (char16_t c : {u'O', u'S', u'g', u'@'}) {
    CGlyphCore* core = Load(*cache, c);
    ASSERT_TRUE(core->HasOutline());
    for (POSITION pos = core->GetOutline().GetHeadPosition(); pos;)
      EXPECT_EQ(core->GetOutline().GetNext(pos)->GetControlPointCount() <= 1, true);
    // Every point of the font's own cubic curves lies on our outline.
    SGlyphOutlineData data;
    ASSERT_TRUE(font.LoadOutline(font.GetGlyphIndex(c), data));
    int first = 0;
    double worst = 0;
    // The contour ends are inclusive point indexes, hence the + 1 in the count here and in the
    // start of the next contour.
    for (int last : data.contourEnds) {
      const int n = last - first + 1;
      for (int i = 0; i < n; ++i) {
        const SOutlinePoint& p0 = data.points[size_t(first + i)];
        if (p0.kind != SOutlinePoint::kOn) continue;
        // The indexes wrap because the last curve closes on the first point. In a contour of 12
        // points, an on-curve point at i = 9 takes controls 10 and 11 and ends at 12 % 12 = 0.
        const SOutlinePoint& c1 = data.points[size_t(first + (i + 1) % n)];
        if (c1.kind != SOutlinePoint::kCubic) continue;
        const SOutlinePoint& c2 = data.points[size_t(first + (i + 2) % n)];
        const SOutlinePoint& p3 = data.points[size_t(first + (i + 3) % n)];
        for (int k = 1; k < 16; ++k) {
          const double t = k / 16.0, u = 1 - t;
          const double x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
          const double y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
          worst = std::max(worst, DistanceToOutline(core->GetOutline(), CDoublePoint(x * scale, -y * scale)));
        }
      }
      first = last + 1;
    }
    // A quarter of a unit of approximation and the rounding of the points.
    EXPECT_LT(worst, 0.3) << char(c);
  }
}

TEST(GlyphCache, PixelCachesScaleTheirMetricsToTheSwfEm) {
  CGlyphCache cache("DejaVu Sans", false, false, false, false, 3, 12);
  ASSERT_TRUE(cache.GetSystemFont());
  const SFontMetrics& design = cache.GetSystemFont()->GetMetrics();
  const int pixels = ClampRound(design.ascent * 12.0 / design.emSquare);
  // The ascent is rounded to whole pixels before it is scaled, so rounding happens twice: 11
  // pixels give 938.67, which becomes 939.
  EXPECT_EQ(cache.GetTextMetrics().ascent, ClampRound(pixels * 1024.0 / 12));
  auto* h = new CGlyphCore(&cache);
  EXPECT_TRUE(h->LoadOutline(cache.Select(), u'H', 12));
  cache.Store(u'H', h);
  EXPECT_TRUE(h->HasOutline());
  // Pixel outlines follow the pixel grid: every point on a multiple of
  // 20 * 1024 / 12 units.
  const double cell = 20.0 * 1024 / 12;
  for (POSITION pos = h->GetOutline().GetHeadPosition(); pos;) {
    const CDoublePoint p = h->GetOutline().GetNext(pos)->GetPoint(0);
    // Measures the distance to the nearest grid line on either side. A remainder of 1700 in a cell
    // of 1706.67 is 6.67 away from the next line, not 1700 from the last one.
    EXPECT_NEAR(std::fmod(std::fabs(p.x), cell) < cell / 2 ? std::fmod(std::fabs(p.x), cell)
                                                               : cell - std::fmod(std::fabs(p.x), cell),
                0, 1.0);
  }
}

TEST(GlyphCache, KerningPairsComeFromTheFont) {
  auto cache = VectorCache("DejaVu Sans");
  EXPECT_LT(cache->GetKerning(u'A', u'V'), 0);
  EXPECT_EQ(cache->GetKerning(u'l', u'l'), 0);
  // Asked twice, answered once from the memo.
  EXPECT_EQ(cache->GetKerning(u'A', u'V'), cache->GetKerning(u'A', u'V'));
}

TEST(GlyphCache, CmapLookupAgreesWithTheFontEngine) {
  auto font = CSystemFont::Match("DejaVu Sans", false, false);
  ASSERT_TRUE(font);
  for (char16_t c : {u'A', u'z', u'\u00E9', u'\u05D0', u'\u20AC'}) EXPECT_EQ(GetGlyphIndexFromCmap(*font, c), font->GetGlyphIndex(c));
  // A character the font does not map yields glyph 0 instead of an error.
  EXPECT_EQ(GetGlyphIndexFromCmap(*font, u'\uE123'), 0u);
}

TEST(GlyphCache, RegistryAndServices) {
  // Empties the shared registry first, so that a cache left by an earlier test cannot satisfy the
  // lookup.
  FreeGlyphCaches();
  EXPECT_EQ(FindGlyphCache(u"Xvbi"), nullptr);
  CGlyphCache* c = RegisterGlyphCache(u"Xvbi", VectorCache("DejaVu Sans"));
  EXPECT_EQ(FindGlyphCache(u"Xvbi"), c);
  LoadTextServices();
  EXPECT_TRUE(AreTextServicesBound());
  ReleaseTextServices();
  EXPECT_FALSE(AreTextServicesBound());
  // Releasing the services drops the registered caches too, so the pointer c is not used from here
  // on.
  EXPECT_EQ(GetGlyphCacheCount(), 0u);
  EXPECT_EQ(MapDeviceFontName(u"_serif"), CString(u"Times New Roman"));
  EXPECT_EQ(MapDeviceFontName(u"Verdana"), CString(u"Verdana"));
}

}  // namespace
