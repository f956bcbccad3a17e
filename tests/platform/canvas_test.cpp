/*
 * Draws on in-memory CCanvas objects and checks the outcome by reading pixels back, singly or as
 * strings of '.' and '#'. Each test builds its own canvases, so no drawing state passes between
 * tests. Within a test the pen, brush, origin, clip, raster mode and current position persist from
 * call to call, so the order of calls matters. Rectangles are half-open: the right and bottom
 * coordinates name the first column and row outside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "support/artifacts.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

LOGBRUSH Brush(COLORREF c, UINT style = BS_SOLID, INT_PTR hatch = 0) {
  LOGBRUSH b;
  b.lbStyle = style;
  b.lbColor = c;
  b.lbHatch = hatch;
  return b;
}

// Which pixels of a row or column have a colour.
std::string Row(const CCanvas& c, int y, int x0, int x1) {
  // The range is half-open, so 0 to 14 gives 14 characters. Whatever is not white counts as '#',
  // including CLR_INVALID from pixels outside the canvas or clip, so reset a clip before calling
  // this.
  std::string s;
  for (int x = x0; x < x1; ++x) s += c.GetPixel(x, y) == kWhite ? '.' : '#';
  return s;
}
std::string Column(const CCanvas& c, int x, int y0, int y1) {
  std::string s;
  for (int y = y0; y < y1; ++y) s += c.GetPixel(x, y) == kWhite ? '.' : '#';
  return s;
}

TEST(CanvasTest, NewCanvasIsFilledAndPixelsReadBack) {
  CCanvas c(20, 10, RGB(10, 20, 30));
  EXPECT_EQ(c.Width(), 20);
  EXPECT_EQ(c.Height(), 10);
  EXPECT_EQ(c.GetPixel(19, 9), RGB(10, 20, 30));
  EXPECT_EQ(c.GetAlpha(19, 9), 255);
  // Valid columns are 0 to 19, so 20 is the first one outside and reads as CLR_INVALID instead of
  // wrapping into the next row.
  EXPECT_EQ(c.GetPixel(20, 0), CLR_INVALID);
  EXPECT_EQ(c.GetPixel(-1, 0), CLR_INVALID);
  EXPECT_EQ(c.SetPixel(3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(c.GetPixel(3, 4), RGB(1, 2, 3));
  EXPECT_EQ(c.SetPixel(30, 4, kRed), CLR_INVALID);
  // Memory layout: premultiplied B, G, R, A.
  const BYTE* px = c.GetBits() + 4 * c.Stride() + 3 * 4;
  EXPECT_EQ(px[0], 3);
  EXPECT_EQ(px[1], 2);
  EXPECT_EQ(px[2], 1);
  EXPECT_EQ(px[3], 255);
  c.ClearTransparent();
  EXPECT_EQ(c.GetAlpha(3, 4), 0);
  // Sizes are clamped to 0 through 32767: 100000 becomes 32767 and -5 becomes 0.
  CCanvas huge(100000, -5);
  EXPECT_EQ(huge.Width(), 32767);
  EXPECT_EQ(huge.Height(), 0);
}

TEST(CanvasTest, OnePixelLinesLeaveOutTheirLargerEnd) {
  CCanvas c(16, 16);
  // MoveTo returns the position it replaces, which is the origin on a new canvas.
  EXPECT_EQ(c.MoveTo(2, 3), CPoint(0, 0));
  EXPECT_TRUE(c.LineTo(12, 3));
  EXPECT_EQ(c.GetCurrentPosition(), CPoint(12, 3));
  // Columns 2 to 11 are painted; column 12, the larger end, is left out.
  EXPECT_EQ(Row(c, 3, 0, 14), "..##########..");
  c.LineTo(12, 9);  // continues from the end, without painting the corner twice
  // The corner (12, 3) is painted by this second line alone, as the first one left it out. Rows 3
  // to 8 are set and row 9 is not.
  EXPECT_EQ(Column(c, 12, 2, 11), ".######..");
  CCanvas d(16, 16);
  d.MoveTo(12, 9);
  // Drawn upward, the omitted pixel is the starting point (12, 9), not the end point. Which end is
  // dropped depends on the coordinates, not on the direction.
  d.LineTo(12, 3);  // upward: the same pixels as downward
  EXPECT_EQ(Column(d, 12, 2, 11), ".######..");
  EXPECT_EQ(Column(c, 12, 2, 11).substr(1, 6), Column(d, 12, 2, 11).substr(1, 6));
}

TEST(CanvasTest, PenWidthStylesAndDashes) {
  // row5 is row 5 along the line, and column cuts across it at x = 6 to show the thickness.
  struct Case { CCanvasPen pen; std::string row5, column; };
  const Case cases[] = {
      // A wide cosmetic pen has round ends reaching half its width past them.
      {CCanvasPen(PS_SOLID, 3, kBlack), ".#############", "....###...."},
      {CCanvasPen(PS_NULL, 3, kBlack), "..............", "..........."},
      {CCanvasPen(PS_SOLID | PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, kBlack), "..##########..", "....###...."},
      {CCanvasPen(PS_SOLID | PS_GEOMETRIC | PS_ENDCAP_SQUARE, 1, kBlack), "..###########.", ".....#....."},
  };
  for (const auto& k : cases) {
    CCanvas c(14, 11);
    c.SelectPen(k.pen);
    c.MoveTo(2, 5);
    c.LineTo(12, 5);
    EXPECT_EQ(Row(c, 5, 0, 14), k.row5);
    EXPECT_EQ(Column(c, 6, 0, 11), k.column) << k.pen.style;
  }
  CCanvasPen user(PS_USERSTYLE, 1, kBlack);
  // Two pixels on and three off repeat every 5, so dashes start at 0, 5, 10 and 15, the last cut
  // to one pixel by the canvas edge.
  user.dashes = {2, 3};
  CCanvas u(16, 3);
  u.SelectPen(user);
  u.MoveTo(0, 1);
  u.LineTo(16, 1);
  EXPECT_EQ(Row(u, 1, 0, 16), "##...##...##...#");
  CCanvas d(40, 3);
  d.SelectPen(CCanvasPen(PS_DASH, 1, kBlack));
  d.MoveTo(0, 1);
  d.LineTo(40, 1);
  // A PS_DASH period is 18 on and 6 off, 24 in all, which leaves 16 of the 40 columns for the
  // second dash.
  EXPECT_EQ(Row(d, 1, 0, 40), std::string(18, '#') + std::string(6, '.') + std::string(16, '#'));
}

TEST(CanvasTest, RectangleKeepsPenAndFillInside) {
  CCanvas c(12, 10);
  c.SelectBrush(Brush(kRed));
  // The outline runs through columns 2 to 8 and rows 2 to 6; column 9 and row 7 stay white.
  EXPECT_TRUE(c.Rectangle(2, 2, 9, 7));
  EXPECT_EQ(c.GetPixel(2, 2), kBlack);
  EXPECT_EQ(c.GetPixel(8, 6), kBlack);
  EXPECT_EQ(c.GetPixel(5, 4), kRed);
  EXPECT_EQ(c.GetPixel(9, 4), kWhite);
  EXPECT_EQ(c.GetPixel(5, 7), kWhite);
  // Without a pen the brush covers the same pixels; without a brush the
  // inside stays.
  CCanvas d(12, 10);
  d.SelectPen(CCanvasPen(PS_NULL, 0, 0));
  d.SelectBrush(Brush(kRed));
  d.Rectangle(CRect(2, 2, 9, 7));
  EXPECT_EQ(Row(d, 4, 0, 12), "..#######...");
  CCanvas e(12, 10, kBlue);
  // BS_NULL turns off the fill only. The canvas starts blue so that an unwanted white or black
  // fill would show.
  e.SelectBrush(Brush(0, BS_NULL));
  e.Rectangle(2, 2, 9, 7);
  EXPECT_EQ(e.GetPixel(5, 4), kBlue);
  // An inside-frame pen stays inside however wide it is.
  CCanvas f(14, 14);
  f.SelectPen(CCanvasPen(PS_INSIDEFRAME, 3, kBlack));
  f.SelectBrush(Brush(kRed));
  f.Rectangle(2, 2, 12, 12);
  EXPECT_EQ(Row(f, 6, 0, 14), "..##########..");
  // The frame takes columns 2 to 4 and the fill begins at 5. A pen centred on the edge would also
  // have painted column 1.
  EXPECT_EQ(f.GetPixel(4, 6), kBlack);
  EXPECT_EQ(f.GetPixel(5, 6), kRed);
}

TEST(CanvasTest, EllipseIsInscribed) {
  CCanvas c(22, 12);
  c.SelectBrush(Brush(kRed));
  // The box covers columns 1 to 20 and rows 1 to 10, so the outline touches columns 1 and 20 but
  // not 21.
  c.Ellipse(1, 1, 21, 11);
  EXPECT_EQ(c.GetPixel(11, 6), kRed);
  EXPECT_EQ(c.GetPixel(1, 6), kBlack);   // left extreme: the outline
  EXPECT_EQ(c.GetPixel(20, 6), kBlack);  // right extreme
  EXPECT_EQ(c.GetPixel(2, 2), kWhite);   // the corners stay
  EXPECT_EQ(c.GetPixel(21, 6), kWhite);
}

TEST(CanvasTest, PolygonFillModes) {
  // A pentagram: its centre is wound twice, so only WINDING fills it.
  const CPoint star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
  struct Case { int mode; COLORREF centre; };
  const Case cases[] = {{ALTERNATE, kWhite}, {WINDING, kRed}};
  for (const auto& k : cases) {
    CCanvas c(100, 100);
    c.SelectPen(CCanvasPen(PS_NULL, 0, 0));
    c.SelectBrush(Brush(kRed));
    c.SetPolyFillMode(k.mode);
    ASSERT_TRUE(c.Polygon(star, 5));
    EXPECT_EQ(c.GetPixel(50, 55), k.centre);
    // A point of the star is wound once, which is odd and non-zero, so both modes fill it. The
    // centre's count of two is even, so ALTERNATE leaves it white.
    EXPECT_EQ(c.GetPixel(50, 20), kRed);  // a point of the star
  }
}

TEST(CanvasTest, BeziersAndPolylines) {
  CCanvas c(40, 40);
  const CPoint bez[] = {{5, 35}, {5, 5}, {35, 5}, {35, 35}};
  ASSERT_TRUE(c.PolyBezier(bez, 4));
  EXPECT_EQ(c.GetCurrentPosition(), CPoint(0, 0));  // untouched
  // At the middle of the curve x = (5 + 3*5 + 3*35 + 35) / 8 = 20 and y = (35 + 3*5 + 3*5 + 35) /
  // 8 = 12.5, hence row 12.
  EXPECT_EQ(Column(c, 20, 0, 40).find('#'), 12u);   // the top of the arch
  EXPECT_LT(Row(c, 30, 0, 40).find('#'), 8u);       // the left flank
  // A curve needs one start point plus three for each piece, so 4 points pass and 3 do not.
  EXPECT_FALSE(c.PolyBezier(bez, 3));
  CCanvas d(40, 40);
  d.MoveTo(5, 35);
  // The current position serves as the start, so bez[0] is skipped and the count is a multiple of
  // three. Unlike PolyBezier, this call moves the position to the last point.
  ASSERT_TRUE(d.PolyBezierTo(bez + 1, 3));
  EXPECT_EQ(d.GetCurrentPosition(), CPoint(35, 35));
  for (int y = 0; y < 40; ++y) EXPECT_EQ(Row(c, y, 0, 40), Row(d, y, 0, 40)) << y;
  EXPECT_FALSE(d.PolyBezierTo(bez, 2));
  CCanvas e(10, 10);
  const CPoint zig[] = {{1, 1}, {8, 1}, {8, 8}};
  ASSERT_TRUE(e.Polyline(zig, 3));
  // The first leg leaves out (8, 1) and the second starts by painting it, giving columns 1 to 8
  // without a gap.
  EXPECT_EQ(Row(e, 1, 0, 10), ".########.");  // the corner joins the legs
  EXPECT_FALSE(e.Polyline(zig, 1));
}

TEST(CanvasTest, PathsCollectFiguresUntilUsed) {
  CCanvas c(30, 30);
  c.SelectBrush(Brush(kRed));
  // A path has to be begun, ended and then used, in that order. Using it at another stage returns
  // false.
  EXPECT_FALSE(c.FillPath());  // no path yet
  ASSERT_TRUE(c.BeginPath());
  c.MoveTo(5, 5);
  c.LineTo(25, 5);
  c.LineTo(25, 25);
  c.LineTo(5, 25);
  // Adds the left edge from (5, 25) back to (5, 5), without which the stroke would leave (5, 15)
  // unpainted by the pen.
  EXPECT_TRUE(c.CloseFigure());
  EXPECT_EQ(c.GetPixel(5, 5), kWhite);  // nothing drawn inside the bracket
  EXPECT_FALSE(c.FillPath());           // the bracket is still open
  ASSERT_TRUE(c.EndPath());
  ASSERT_TRUE(c.StrokeAndFillPath());
  EXPECT_EQ(c.GetPixel(15, 15), kRed);
  EXPECT_EQ(c.GetPixel(5, 15), kBlack);
  EXPECT_EQ(c.GetPixel(25, 15), kBlack);
  EXPECT_FALSE(c.StrokePath());  // used up

  struct Case { bool (CCanvas::*use)(); COLORREF inside, edge; };
  const Case cases[] = {
      {&CCanvas::FillPath, kRed, kWhite},
      {&CCanvas::StrokePath, kWhite, kBlack},
      {&CCanvas::AbortPath, kWhite, kWhite},
  };
  for (const auto& k : cases) {
    CCanvas d(30, 30);
    d.SelectBrush(Brush(kRed));
    d.BeginPath();
    d.Rectangle(5, 5, 26, 26);
    // AbortPath is tried with the bracket still open, whereas filling and stroking need it closed
    // first.
    if (k.use != &CCanvas::AbortPath) d.EndPath();
    EXPECT_TRUE((d.*k.use)());
    EXPECT_EQ(d.GetPixel(15, 15), k.inside);
    // Within a path the outline runs along x = 26 itself, so StrokePath blackens that column,
    // while a rectangle drawn directly would stop at 25. FillPath ends before it.
    EXPECT_EQ(d.GetPixel(26, 15), k.edge);
  }
}

TEST(CanvasTest, CurvedPathFromQuadraticPieces) {
  // A closed figure of straight and curved segments, filled as a path.
  CCanvas c(60, 60);
  c.SelectPen(CCanvasPen(PS_NULL, 0, 0));
  c.SelectBrush(Brush(kBlue));
  c.BeginPath();
  c.MoveTo(10, 50);
  const CPoint arch[] = {{10, 10}, {50, 10}, {50, 50}};
  c.PolyBezierTo(arch, 3);
  // Joins (50, 50) to (10, 50) as the base. The arch peaks at y = (50 + 3*10 + 3*10 + 50) / 8 =
  // 20, so the fill lies between rows 20 and 50.
  c.CloseFigure();
  c.EndPath();
  c.FillPath();
  EXPECT_EQ(c.GetPixel(30, 30), kBlue);
  EXPECT_EQ(c.GetPixel(30, 45), kBlue);
  EXPECT_EQ(c.GetPixel(12, 15), kWhite);  // outside the arch, inside its box
  EXPECT_EQ(c.GetPixel(30, 55), kWhite);
}

TEST(CanvasTest, ClipRectangleAndClipPath) {
  CCanvas c(20, 20);
  EXPECT_EQ(c.IntersectClipRect(5, 5, 15, 15), SIMPLEREGION);
  CRect box;
  EXPECT_EQ(c.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(5, 5, 15, 15));
  c.FillSolidRect(CRect(0, 0, 20, 20), kRed);
  EXPECT_EQ(c.SetPixel(2, 2, kBlue), CLR_INVALID);
  // Reading is clipped as well as writing, so the clip must be reset before the pixels outside it
  // can be checked.
  EXPECT_EQ(c.GetPixel(2, 2), CLR_INVALID);
  EXPECT_FALSE(c.PtVisible(2, 2));
  // A new rectangle can only narrow the clip: 16 to 18 shares nothing with 5 to 15, so the region
  // is empty.
  EXPECT_EQ(c.IntersectClipRect(16, 16, 18, 18), NULLREGION);
  c.ResetClip();
  EXPECT_EQ(Row(c, 10, 0, 20), ".....##########.....");
  EXPECT_EQ(c.GetPixel(2, 2), kWhite);

  // A triangle path as the clip: only its inside is painted.
  CCanvas d(20, 20);
  d.BeginPath();
  const CPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
  d.Polygon(tri, 3);
  d.EndPath();
  ASSERT_TRUE(d.SelectClipPath(RGN_COPY));
  EXPECT_EQ(d.GetClipBox(&box), COMPLEXREGION);
  // The box bounds the triangle and so spans the whole canvas, though half of it is clipped.
  // Inside means x + y below 20: (3, 3) passes, (17, 17) does not.
  EXPECT_EQ(box, CRect(0, 0, 20, 20));
  d.FillSolidRect(CRect(0, 0, 20, 20), kRed);
  EXPECT_EQ(d.GetPixel(3, 3), kRed);
  EXPECT_EQ(d.GetPixel(17, 17), CLR_INVALID);
  d.ResetClip();
  EXPECT_EQ(d.GetPixel(17, 17), kWhite);
  EXPECT_FALSE(d.SelectClipPath(RGN_AND));  // the path was used up
}

TEST(CanvasTest, ViewportOriginOffsetsEverything) {
  CCanvas c(20, 20);
  EXPECT_EQ(c.SetViewportOrg(10, 5), CPoint(0, 0));
  c.SetPixel(0, 0, kRed);
  c.FillSolidRect(CRect(2, 2, 4, 4), kBlue);
  // GetPixel takes logical coordinates too, so the origin goes back to zero to make the reads
  // below device positions: (2, 2) was painted at (12, 7).
  c.SetViewportOrg(0, 0);
  EXPECT_EQ(c.GetPixel(10, 5), kRed);
  EXPECT_EQ(c.GetPixel(12, 7), kBlue);
  EXPECT_EQ(c.GetPixel(2, 2), kWhite);
  c.OffsetViewportOrg(3, 4);
  CPoint p(1, 1);
  c.LPtoDP(&p);
  EXPECT_EQ(p, CPoint(4, 5));
  c.DPtoLP(&p);
  EXPECT_EQ(p, CPoint(1, 1));
  c.IntersectClipRect(0, 0, 2, 2);  // logical: device (3, 4)-(5, 6)
  CRect box;
  c.GetClipBox(&box);
  // The clip box is reported in logical coordinates, so the origin of (3, 4) does not appear in
  // it.
  EXPECT_EQ(box, CRect(0, 0, 2, 2));
  EXPECT_TRUE(c.PtVisible(1, 1));
  EXPECT_FALSE(c.PtVisible(2, 1));
}

TEST(CanvasTest, SaveAndRestoreState) {
  CCanvas c(10, 10);
  c.SelectPen(CCanvasPen(PS_DOT, 1, kRed));
  int level = c.SaveDC();
  EXPECT_EQ(level, 1);
  c.SelectPen(CCanvasPen(PS_SOLID, 4, kBlue));
  c.SetViewportOrg(3, 3);
  c.IntersectClipRect(0, 0, 1, 1);
  c.SetROP2(R2_NOT);
  c.MoveTo(7, 7);
  // This second save holds the changed state, so restoring level 1 has to pass over it.
  EXPECT_EQ(c.SaveDC(), 2);
  // Going back to level 1 also discards level 2, so no save is left for the -1 below, which asks
  // for the most recent one.
  EXPECT_TRUE(c.RestoreDC(level));
  EXPECT_EQ(c.GetCurrentPen(), CCanvasPen(PS_DOT, 1, kRed));
  EXPECT_EQ(c.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(c.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(c.GetCurrentPosition(), CPoint(0, 0));
  EXPECT_TRUE(c.PtVisible(8, 8));
  EXPECT_FALSE(c.RestoreDC(-1));  // nothing saved any more
}

TEST(CanvasTest, RasterOperations) {
  // R2_NOTCOPYPEN inverts the pen, so red gives (0, 255, 255) over white. R2_NOT ignores the pen
  // and inverts the canvas: red turns to (0, 255, 255) and white to black.
  struct Case { int rop; COLORREF pen, before, after; };
  const Case cases[] = {
      {R2_COPYPEN, kRed, kWhite, kRed},
      {R2_NOTCOPYPEN, kRed, kWhite, RGB(0, 255, 255)},
      {R2_NOT, kBlue, kRed, RGB(0, 255, 255)},
      {R2_NOT, kBlue, kWhite, kBlack},
      {R2_BLACK, kRed, kWhite, kBlack},
      {R2_WHITE, kRed, kBlack, kWhite},
      {R2_NOP, kRed, kWhite, kWhite},
  };
  for (const auto& k : cases) {
    CCanvas c(10, 5, k.before);
    c.SelectPen(CCanvasPen(PS_SOLID, 1, k.pen));
    // SetROP2 returns the mode it replaces, which also shows that a new canvas starts with
    // R2_COPYPEN.
    EXPECT_EQ(c.SetROP2(k.rop), R2_COPYPEN);
    c.MoveTo(1, 2);
    c.LineTo(9, 2);
    EXPECT_EQ(c.GetPixel(5, 2), k.after) << k.rop;
    EXPECT_EQ(c.GetPixel(5, 0), k.before) << k.rop;
  }
  // Inverting twice gives back what was there.
  CCanvas c(10, 5, kRed);
  c.SetROP2(R2_NOT);
  // Each channel goes from v to 255 - v and back. This works only if a line touches each of its
  // pixels once.
  for (int i = 0; i < 2; ++i) {
    c.MoveTo(1, 2);
    c.LineTo(9, 2);
  }
  EXPECT_EQ(c.GetPixel(5, 2), kRed);
}

TEST(CanvasTest, HatchedBrushes) {
  // The patterns repeat every 8 pixels from the canvas origin. Horizontal lines lie where y mod 8
  // is 3, so row 11 is on; for HS_FDIAGONAL x - y is a multiple of 8, as in (9, 1); for
  // HS_BDIAGONAL x + y leaves 7, as in (15, 0).
  struct Case { INT_PTR hatch; std::vector<CPoint> on, off; };
  const Case cases[] = {
      {HS_HORIZONTAL, {{0, 3}, {5, 3}, {2, 11}}, {{0, 2}, {3, 4}}},
      {HS_VERTICAL, {{3, 0}, {3, 6}, {11, 2}}, {{2, 0}, {4, 7}}},
      {HS_FDIAGONAL, {{0, 0}, {5, 5}, {9, 1}}, {{1, 0}, {0, 7}}},
      {HS_BDIAGONAL, {{7, 0}, {0, 7}, {15, 0}}, {{0, 0}, {6, 6}}},
      {HS_CROSS, {{3, 0}, {0, 3}, {3, 3}}, {{1, 1}, {5, 6}}},
      {HS_DIAGCROSS, {{0, 0}, {7, 0}, {4, 3}}, {{1, 0}, {2, 4}}},
  };
  for (const auto& k : cases) {
    CCanvas c(16, 16, kWhite);
    // With the background mode left at its default, the gaps between hatch lines are painted in
    // this colour.
    c.SetBkColor(kRed);
    c.FillRect(CRect(0, 0, 16, 16), Brush(kBlue, BS_HATCHED, k.hatch));
    for (CPoint p : k.on) EXPECT_EQ(c.GetPixel(p.x, p.y), kBlue) << k.hatch << " " << p.x << "," << p.y;
    for (CPoint p : k.off) EXPECT_EQ(c.GetPixel(p.x, p.y), kRed) << k.hatch << " " << p.x << "," << p.y;
  }
  // A transparent background leaves what was there between the lines.
  CCanvas t(8, 8, kBlack);
  t.SetBkMode(TRANSPARENT);
  t.FillRect(CRect(0, 0, 8, 8), Brush(kBlue, BS_HATCHED, HS_HORIZONTAL));
  EXPECT_EQ(t.GetPixel(0, 3), kBlue);
  EXPECT_EQ(t.GetPixel(0, 2), kBlack);
}

TEST(CanvasTest, BitBltCopiesBlocks) {
  CCanvas src(10, 10, kBlue);
  src.SetPixel(2, 3, kRed);
  CCanvas dst(20, 20);
  ASSERT_TRUE(dst.BitBlt(5, 6, 4, 4, src, 1, 1));
  EXPECT_EQ(dst.GetPixel(6, 8), kRed);  // (2, 3) of src lands at (5 + 1, 6 + 2)
  EXPECT_EQ(dst.GetPixel(5, 6), kBlue);
  // The block is 4 wide from column 5, so column 9 is the first one not copied.
  EXPECT_EQ(dst.GetPixel(9, 6), kWhite);
  EXPECT_FALSE(dst.BitBlt(0, 0, 0, 4, src, 0, 0));
  // Overlapping copies within one canvas read the source before writing.
  CCanvas self(10, 3);
  for (int x = 0; x < 5; ++x) self.SetPixel(x, 1, RGB(x * 10, 0, 0));
  // Columns 0 to 4 move to 2 to 6. Copying in place from the left would overwrite columns 2 to 4
  // before they were read, giving reds 0, 10, 0, 10, 0 instead of 0 to 40.
  ASSERT_TRUE(self.BitBlt(2, 1, 5, 1, self, 0, 1));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(self.GetPixel(x + 2, 1), RGB(x * 10, 0, 0));
}

TEST(CanvasTest, StretchDIBits) {
  // 2 x 2 pixels, 24 bits, rows padded to 8 bytes, bottom row first.
  const BYTE bottomUp[] = {
      0, 0, 255, 255, 0, 0, 0, 0,     // bottom: red, blue
      0, 255, 0, 255, 255, 255, 0, 0,  // top: green, white
  };
  CCanvas c(10, 10, kBlack);
  // Each source pixel fills a 2 x 2 block of the 4 x 4 target: green and white above, red and blue
  // below.
  ASSERT_TRUE(c.StretchDIBits(CRect(2, 2, 6, 6), 2, 2, bottomUp, 24));
  EXPECT_EQ(c.GetPixel(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(c.GetPixel(5, 3), kWhite);
  EXPECT_EQ(c.GetPixel(3, 4), kRed);
  EXPECT_EQ(c.GetPixel(5, 5), kBlue);
  EXPECT_EQ(c.GetPixel(6, 6), kBlack);
  // A negative height reads the rows top first; 32-bit pixels skip their fourth byte.
  const BYTE topDown32[] = {0, 0, 255, 0, 255, 0, 0, 7};
  ASSERT_TRUE(c.StretchDIBits(CRect(0, 0, 2, 1), 2, -1, topDown32, 32));
  EXPECT_EQ(c.GetPixel(0, 0), kRed);
  EXPECT_EQ(c.GetPixel(1, 0), kBlue);
  // A depth of 16 bits is refused, and so is the empty target on the next line.
  EXPECT_FALSE(c.StretchDIBits(CRect(0, 0, 2, 1), 2, 1, topDown32, 16));
  EXPECT_FALSE(c.StretchDIBits(CRect(0, 0, 0, 1), 2, 1, topDown32, 32));
}

TEST(CanvasTest, AntialiasingBlendsEdges) {
  CCanvas aliased(20, 20), smooth(20, 20);
  smooth.SetAntialias(true);
  for (CCanvas* c : {&aliased, &smooth}) {
    c->MoveTo(0, 0);
    c->LineTo(20, 7);
  }
  int greys = 0, aliasedGreys = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      COLORREF p = smooth.GetPixel(x, y), q = aliased.GetPixel(x, y);
      // A pixel that is neither pure white nor pure black counts as blended. The sloping line
      // crosses many pixels partly, so the smooth canvas must have some and the aliased one none.
      greys += p != kWhite && p != kBlack;
      aliasedGreys += q != kWhite && q != kBlack;
    }
  EXPECT_GT(greys, 10);
  EXPECT_EQ(aliasedGreys, 0);
}

TEST(CanvasTest, SceneEncodesAsPng) {
  CCanvas c(120, 80);
  c.SelectBrush(Brush(RGB(255, 200, 0)));
  c.SelectPen(CCanvasPen(PS_SOLID, 3, RGB(0, 0, 128)));
  c.Ellipse(10, 10, 70, 60);
  c.SetBkColor(kWhite);
  c.SelectBrush(Brush(kRed, BS_HATCHED, HS_DIAGCROSS));
  c.SelectPen(CCanvasPen(PS_DASHDOT, 1, kBlack));
  c.Rectangle(60, 30, 110, 75);
  // Switched on after the ellipse and rectangle, so the picture holds both aliased and smoothed
  // shapes.
  c.SetAntialias(true);
  c.SelectPen(CCanvasPen(PS_SOLID | PS_GEOMETRIC | PS_ENDCAP_ROUND, 4, RGB(0, 128, 0)));
  c.MoveTo(5, 75);
  // The control point at y = 120 lies below the 80 rows; it only pulls the curve, which stays on
  // the canvas.
  const CPoint wave[] = {{30, 0}, {60, 120}, {115, 5}};
  c.PolyBezierTo(wave, 3);
  std::vector<unsigned char> png = c.EncodePng();
  ASSERT_GT(png.size(), 8u);
  // The PNG signature has a non-text byte first, so the letters are read from bytes 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  kovrin::test::WriteArtifact(".png", png);
}

}  // namespace
