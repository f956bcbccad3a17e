/*
 * Requests single glyph outlines by face name and checks their contours, segment kinds and
 * advance. TrueType letters must arrive as quadratics and CFF letters as cubics, without
 * conversion between the two.
 */
#include <gtest/gtest.h>

#include "text/glyph_outline.h"

namespace {

int CountKind(const SGlyphOutline& o, SGlyphSegment::Kind kind) {
  int n = 0;
  for (const SGlyphContour& c : o.contours)
    for (const SGlyphSegment& s : c.segments) n += s.kind == kind;
  return n;
}

TEST(GlyphOutline, TrueTypeLetterHasClosedQuadraticContours) {
  SGlyphOutline o;
  ASSERT_TRUE(GetGlyphOutline("DejaVu Sans", false, false, U'O', 1000, o));
  ASSERT_EQ(o.contours.size(), 2u);
  EXPECT_GT(CountKind(o, SGlyphSegment::kQuadratic), 0);
  EXPECT_EQ(CountKind(o, SGlyphSegment::kCubic), 0);
  for (const SGlyphContour& c : o.contours) {
    ASSERT_FALSE(c.segments.empty());
    // Each contour closes explicitly: its last segment ends exactly on the start point, so no
    // closing line has to be added.
    EXPECT_EQ(c.segments.back().end, c.start);
    // Letters stand on the baseline, y pointing down.
    for (const SGlyphSegment& s : c.segments) EXPECT_LT(s.end.y, 20.0);
  }
  EXPECT_GT(o.advance, 500);
  EXPECT_LT(o.advance, 1000);
}

TEST(GlyphOutline, CffLetterKeepsItsCubics) {
  SGlyphOutline o;
  ASSERT_TRUE(GetGlyphOutline("FreeSans", false, false, U'O', 1000, o));
  EXPECT_EQ(o.contours.size(), 2u);
  EXPECT_GT(CountKind(o, SGlyphSegment::kCubic), 0);
}

TEST(GlyphOutline, SpaceHasNoContoursAndMissingGlyphFails) {
  SGlyphOutline o;
  EXPECT_TRUE(GetGlyphOutline("DejaVu Sans", false, false, U' ', 100, o));
  EXPECT_TRUE(o.contours.empty());
  EXPECT_GT(o.advance, 0);
  // A glyph without contours still succeeds with an advance, while a character the font lacks
  // returns false. Callers must not take empty contours for a failure.
  EXPECT_FALSE(GetGlyphOutline("DejaVu Sans", false, false, char32_t(0x10FFFD), 100, o));
}

}  // namespace
