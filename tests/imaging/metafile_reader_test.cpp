// The metafile reader on EMF and WMF files made record by record: figures
// take the selected brush and pen (stock and null ones included), points
// follow the reference device's size and the window/viewport mapping, the
// placeable header's units per inch; damaged and hostile records are
// refused with a reason, nothing half read.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/metafile_reader.h"
#include "support/artifacts.h"
#include "support/made_metafiles.h"

namespace metafile_reader_test {
namespace {

using kovrin::test::MetaBytes;
using kovrin::test::TEmfMaker;
using kovrin::test::TWmfMaker;

// Two 16-bit values in one 32-bit parameter (x low, y high).
int64_t Pack(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }
constexpr double kTwipsPerPixel = 250 * 1440.0 / 25.4 / 1000;  // the made EMF's reference device

SMetafile Read(const MetaBytes& bytes) {
  SMetafile file;
  ReadMetafile(bytes.data(), bytes.size(), file);
  return file;
}

TEST(MetafileReader, EnhancedFiguresTakeTheSelectedBrushAndPen) {
  TEmfMaker emf;
  emf.Add(39, {1, 0, 0x0000FF, 0})          // red brush in slot 1
      .Add(38, {2, 0, 4, 0, 0x00FF00})      // green pen, 4 pixels wide, slot 2
      .Add(37, {1})
      .Add(37, {2})
      .Add(43, {100, 100, 300, 200})        // rectangle
      .Add(86, {0, 0, 0, 0, 3, Pack(0, 0), Pack(50, 0), Pack(0, 50)})  // polygon of 16-bit points
      .Add(42, {0, 0, 100, 50})             // ellipse
      .Add(37, {int64_t(0x80000005)})       // stock hollow brush
      .Add(37, {int64_t(0x80000008)})       // stock null pen
      .Add(43, {0, 0, 10, 10})              // neither filled nor stroked: nothing
      .Add(37, {int64_t(0x80000007)})       // stock black pen
      .Add(4, {0, 0, 0, 0, 2, 10, 10, 20, 30});  // polyline of 32-bit points
  const MetaBytes bytes = emf.Bytes();
  kovrin::test::WriteArtifact(".emf", bytes);
  const SMetafile file = Read(bytes);
  ASSERT_TRUE(file.error.empty()) << file.error;
  EXPECT_TRUE(file.enhanced);
  ASSERT_EQ(file.figures.size(), 4u);
  const SMetaFigure& rect = file.figures[0];
  EXPECT_TRUE(rect.filled);
  EXPECT_EQ(rect.fill, 0x0000FFu);
  EXPECT_TRUE(rect.stroked);
  EXPECT_EQ(rect.line, 0x00FF00u);
  EXPECT_NEAR(rect.lineWidth, 4 * kTwipsPerPixel, 1e-6);
  ASSERT_EQ(rect.paths.size(), 1u);
  EXPECT_TRUE(rect.paths[0].closed);
  EXPECT_NEAR(rect.paths[0].start.x, 100 * kTwipsPerPixel, 1e-6);
  EXPECT_NEAR(rect.paths[0].segments[1].end.y, 200 * kTwipsPerPixel, 1e-6);
  EXPECT_EQ(file.figures[1].paths[0].segments.size(), 2u) << "the polygon's two further points";
  const SMetaFigure& ellipse = file.figures[2];
  ASSERT_EQ(ellipse.paths[0].segments.size(), 4u);
  EXPECT_TRUE(ellipse.paths[0].segments[0].cubic);
  EXPECT_NEAR(ellipse.paths[0].segments[0].end.y, 0, 1e-6) << "the top of the ellipse";
  const SMetaFigure& line = file.figures[3];
  EXPECT_FALSE(line.filled) << "a polyline is never filled";
  EXPECT_TRUE(line.stroked);
  EXPECT_EQ(line.line, 0u);
}

TEST(MetafileReader, WindowAndViewportMappingAndPlaceableUnits) {
  TEmfMaker emf;
  emf.Add(9, {200, 200}).Add(11, {100, 100}).Add(10, {50, 0}).Add(43, {50, 0, 250, 200});
  SMetafile file = Read(emf.Bytes());
  ASSERT_EQ(file.figures.size(), 1u) << file.error;
  EXPECT_NEAR(file.figures[0].paths[0].start.x, 0, 1e-6);
  EXPECT_NEAR(file.figures[0].paths[0].segments[1].end.x, 100 * kTwipsPerPixel, 1e-6);

  // A placeable WMF of 1440 units per inch: a unit is a twip; a window of
  // 4000 units over the 2000-unit box halves them.
  TWmfMaker wmf;
  wmf.Add(0x02FC, {0, 0x3412, 0x0056, 0})  // brush 0x563412
      .Add(0x012D, {0})
      .Add(0x041B, {1000, 2000, 0, 0})     // rectangle: bottom, right, top, left
      .Add(0x0324, {3, 0, 0, 100, 0, 0, 100})
      .Add(0x020C, {2000, 4000})            // window extent (y, x)
      .Add(0x0418, {1000, 2000, 0, 0});     // ellipse
  const MetaBytes bytes = wmf.Bytes();
  kovrin::test::WriteArtifact(".wmf", bytes);
  file = Read(bytes);
  ASSERT_EQ(file.figures.size(), 3u) << file.error;
  EXPECT_FALSE(file.enhanced);
  EXPECT_EQ(file.figures[0].fill, 0x563412u);
  EXPECT_NEAR(file.figures[0].paths[0].segments[0].end.x, 2000, 1e-6);
  EXPECT_NEAR(file.figures[0].paths[0].segments[1].end.y, 1000, 1e-6);
  EXPECT_NEAR(file.figures[2].paths[0].segments[1].end.x, 1000, 1e-6) << "the right of the halved ellipse";
}

TEST(MetafileReader, DamagedAndHostileFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    MetaBytes bytes;
    const char* reason;
  };
  MetaBytes badSignature = TEmfMaker().Add(43, {0, 0, 9, 9}).Bytes();
  badSignature[40] = 'X';
  MetaBytes cut = TEmfMaker().Add(43, {0, 0, 9, 9}).Bytes();
  cut.resize(60);
  const Case cases[] = {
      {"empty picture", TEmfMaker().Bytes(), "draws nothing"},
      {"record size zero", TEmfMaker().AddRaw(43, 0, {0, 0, 9, 9}).Bytes(), "size is wrong"},
      {"record past the end", TEmfMaker().AddRaw(43, 4000, {0, 0, 9, 9}).Bytes(), "size is wrong"},
      {"record cut short", TEmfMaker().AddRaw(43, 16, {0, 0}).Bytes(), "cut short"},
      {"huge point count", TEmfMaker().Add(3, {0, 0, 0, 0, 0x7FFFFFFF, 1, 2}).Bytes(), "point count"},
      {"huge polygon count", TEmfMaker().Add(8, {0, 0, 0, 0, 0x40000000, 3, 3}).Bytes(), "polygon count"},
      {"polygons past their points", TEmfMaker().Add(8, {0, 0, 0, 0, 1, 1, 9, 0, 0}).Bytes(), "more points"},
      {"object index beyond the table", TEmfMaker().Add(39, {99, 0, 0, 0}).Bytes(), "out of range"},
      {"selecting a deleted object", TEmfMaker().Add(39, {1, 0, 0, 0}).Add(40, {1}).Add(37, {1}).Bytes(),
       "does not exist"},
      {"no signature", badSignature, "no Windows metafile header"},
      {"header cut short", cut, "cut short"},
      {"wmf record of no words", TWmfMaker().AddRaw(0, 0x041B, {1, 1, 0, 0}).Bytes(), "size is wrong"},
      {"wmf record past the end", TWmfMaker().AddRaw(90000, 0x041B, {1, 1, 0, 0}).Bytes(), "size is wrong"},
      {"wmf points past the record", TWmfMaker().Add(0x0324, {50, 0, 0, 1, 1}).Bytes(), "point count"},
      {"wmf full object table", [] {
         TWmfMaker w;
         w.objects = 1;
         return w.Add(0x02FC, {0, 0, 0, 0}).Add(0x02FC, {0, 0, 0, 0}).Bytes();
       }(), "table is full"},
      {"wmf select beyond the table", TWmfMaker().Add(0x012D, {50}).Bytes(), "out of range"},
      {"too short", MetaBytes(10, 0), "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMetafile file;
    EXPECT_FALSE(ReadMetafile(c.bytes.data(), c.bytes.size(), file));
    EXPECT_TRUE(file.figures.empty());
    EXPECT_NE(file.error.find(c.reason), std::string::npos) << file.error;
  }
  // The limits hold whatever the file asks for.
  SMetafileLimits limits;
  limits.maxPoints = 5;
  SMetafile file;
  const MetaBytes many = TEmfMaker().Add(4, {0, 0, 0, 0, 3, 1, 1, 2, 2, 3, 3}).Add(4, {0, 0, 0, 0, 3, 1, 1, 2, 2, 3, 3}).Bytes();
  EXPECT_FALSE(ReadMetafile(many.data(), many.size(), file, limits));
  EXPECT_EQ(file.error, "too many points");
}

// ---- arcs, paths and texts -----------------------------------------------------------------

// A point of a cubic segment at parameter u.
SMetaPoint CubicAt(const SMetaPoint& p0, const SMetaPath::Segment& s, double u) {
  const double v = 1 - u;
  return {v * v * v * p0.x + 3 * v * v * u * s.c0.x + 3 * v * u * u * s.c1.x + u * u * u * s.end.x,
          v * v * v * p0.y + 3 * v * v * u * s.c0.y + 3 * v * u * u * s.c1.y + u * u * u * s.end.y};
}

// Whole reference-device pixels of a twips point.
SMetaPoint Pixels(const SMetaPoint& p) { return {std::round(p.x / kTwipsPerPixel), std::round(p.y / kTwipsPerPixel)}; }

int64_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return int64_t(u);
}

TEST(MetafileReader, ArcsChordsPiesAndRoundedRectanglesFollowTheArcDirection) {
  struct Case {
    const char* name;
    MetaBytes bytes;
    bool closed, filled;
    size_t curves, lines;
    SMetaPoint start, end;  // pixels
  };
  // The box (0, 0)-(100, 100); the start point on the right, the end point
  // at the top. Counter-clockwise (the default) that is a quarter turn,
  // clockwise three quarters.
  const Case cases[] = {
      {"arc", TEmfMaker().Add(45, {0, 0, 100, 100, 100, 50, 50, 0}).Bytes(), false, false, 1, 0, {100, 50}, {50, 0}},
      {"clockwise arc", TEmfMaker().Add(57, {2}).Add(45, {0, 0, 100, 100, 100, 50, 50, 0}).Bytes(), false, false, 3,
       0, {100, 50}, {50, 0}},
      {"chord", TEmfMaker().Add(46, {0, 0, 100, 100, 100, 50, 50, 0}).Bytes(), true, true, 1, 0, {100, 50}, {50, 0}},
      {"pie", TEmfMaker().Add(47, {0, 0, 100, 100, 100, 50, 50, 0}).Bytes(), true, true, 1, 1, {100, 50}, {50, 50}},
      {"whole turn", TEmfMaker().Add(45, {0, 0, 100, 100, 100, 50, 100, 50}).Bytes(), false, false, 4, 0, {100, 50},
       {100, 50}},
      {"arc drawn on", TEmfMaker().Add(27, {0, 0}).Add(55, {0, 0, 100, 100, 100, 50, 50, 0}).Bytes(), false, false, 1,
       1, {0, 0}, {50, 0}},
      {"angle arc", TEmfMaker().Add(27, {0, 0}).Add(41, {50, 50, 50, FloatBits(0), FloatBits(90)}).Bytes(), false,
       false, 1, 1, {0, 0}, {50, 0}},
      {"rounded rectangle", TEmfMaker().Add(44, {0, 0, 100, 60, 20, 10}).Bytes(), true, true, 4, 4, {10, 0}, {10, 0}},
      // A corner larger than the box is as large as the box allows.
      {"round corner past the box", TEmfMaker().Add(44, {0, 0, 100, 60, 400, 400}).Bytes(), true, true, 4, 4,
       {50, 0}, {50, 0}},
      // The older format gives the points last first: end y, x, start y, x,
      // then the box bottom, right, top, left.
      {"wmf arc", TWmfMaker().Add(0x0817, {0, 1000, 1000, 2000, 2000, 2000, 0, 0}).Bytes(), false, false, 1, 0,
       {2000 / kTwipsPerPixel, 1000 / kTwipsPerPixel}, {1000 / kTwipsPerPixel, 0}},
      {"wmf pie", TWmfMaker().Add(0x081A, {0, 1000, 1000, 2000, 2000, 2000, 0, 0}).Bytes(), true, true, 1, 1,
       {2000 / kTwipsPerPixel, 1000 / kTwipsPerPixel}, {1000 / kTwipsPerPixel, 1000 / kTwipsPerPixel}},
      {"wmf rounded rectangle", TWmfMaker().Add(0x061C, {200, 400, 1000, 2000, 0, 0}).Bytes(), true, true, 4, 4,
       {200 / kTwipsPerPixel, 0}, {200 / kTwipsPerPixel, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SMetafile file = Read(c.bytes);
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.figures.size(), 1u);
    const SMetaFigure& f = file.figures[0];
    ASSERT_EQ(f.paths.size(), 1u);
    const SMetaPath& path = f.paths[0];
    EXPECT_EQ(path.closed, c.closed);
    EXPECT_EQ(f.filled, c.filled);
    size_t curves = 0, lines = 0;
    for (const SMetaPath::Segment& s : path.segments) ++(s.cubic ? curves : lines);
    EXPECT_EQ(curves, c.curves);
    EXPECT_EQ(lines, c.lines);
    auto near = [](const SMetaPoint& a, const SMetaPoint& b) { return std::fabs(a.x - b.x) < 0.6 && std::fabs(a.y - b.y) < 0.6; };
    const SMetaPoint start = Pixels(path.start), end = Pixels(path.segments.back().end);
    EXPECT_TRUE(near(start, c.start)) << start.x << "," << start.y;
    EXPECT_TRUE(near(end, c.end)) << end.x << "," << end.y;
  }
  // Each piece of an arc keeps to its circle (within a thousandth of the
  // radius) and the pieces of a turn meet.
  const SMetafile circle = Read(TEmfMaker().Add(45, {0, 0, 100, 100, 100, 50, 100, 50}).Bytes());
  ASSERT_EQ(circle.figures.size(), 1u);
  const SMetaPath& turn = circle.figures[0].paths[0];
  const double cx = 50 * kTwipsPerPixel, cy = 50 * kTwipsPerPixel, radius = 50 * kTwipsPerPixel;
  SMetaPoint from = turn.start;
  for (const SMetaPath::Segment& s : turn.segments) {
    for (double u : {0.25, 0.5, 0.75}) {
      const SMetaPoint p = CubicAt(from, s, u);
      EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), radius, radius / 1000);
    }
    // Counter-clockwise on the screen: the first piece goes up from the right.
    from = s.end;
  }
  EXPECT_LT(turn.segments[0].end.y, cy);
}

TEST(MetafileReader, AWindowsMetafilesArcsTurnOnTheDeviceWhateverItsMappingMirrors) {
  // The box (0, 0)-(1000, 1000), from its right middle to its top middle.
  // A Windows metafile draws arcs counter-clockwise on the device, so where
  // the window mirrors the picture the arc runs the other way in logical
  // units; an enhanced metafile's arc is mirrored with the rest of it.
  struct Case {
    const char* name;
    MetaBytes bytes;
    bool counterClockwise;  // on the device (y down)
    size_t curves;
  };
  auto wmf = [](int16_t extX, int16_t extY) {
    return TWmfMaker()
        .Add(0x020C, {uint16_t(extY), uint16_t(extX)})
        .Add(0x0817, {0, 500, 500, 1000, 1000, 1000, 0, 0})
        .Bytes();
  };
  auto emf = [](int64_t viewportY) {
    return TEmfMaker()
        .Add(17, {8})  // anisotropic mapping
        .Add(9, {1000, 1000})
        .Add(11, {1000, viewportY})
        .Add(45, {0, 0, 1000, 1000, 1000, 500, 500, 0})
        .Bytes();
  };
  const Case cases[] = {
      {"wmf", wmf(1000, 1000), true, 1},
      {"wmf mirrored upside down", wmf(1000, -1000), true, 3},
      {"wmf mirrored sideways", wmf(-1000, 1000), true, 3},
      {"wmf turned round", wmf(-1000, -1000), true, 1},
      {"emf", emf(1000), true, 1},
      {"emf mirrored upside down", emf(-1000), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SMetafile file = Read(c.bytes);
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.figures.size(), 1u);
    const SMetaPath& path = file.figures[0].paths.at(0);
    ASSERT_FALSE(path.segments.empty());
    EXPECT_EQ(path.segments.size(), c.curves);
    // The signed area of the arc's points and controls, closed by its chord:
    // negative when it turns counter-clockwise on the device (y down).
    std::vector<SMetaPoint> points{path.start};
    for (const SMetaPath::Segment& seg : path.segments) points.insert(points.end(), {seg.c0, seg.c1, seg.end});
    double cross = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const SMetaPoint& p = points[i];
      const SMetaPoint& q = points[(i + 1) % points.size()];
      cross += p.x * q.y - q.x * p.y;
    }
    EXPECT_EQ(cross < 0, c.counterClockwise) << cross;
  }
}

TEST(MetafileReader, ClipPathsCutWhatIsDrawnUnderThemAndSavedStatesBringThemBack) {
  // A path bracket of one rectangle, made the clip path with a mode.
  auto clipTo = [](TEmfMaker& emf, std::initializer_list<int64_t> box, int64_t mode) -> TEmfMaker& {
    return emf.Add(59, {}).Add(43, box).Add(60, {}).Add(67, {mode});
  };
  TEmfMaker emf;
  emf.Add(43, {0, 0, 10, 10});              // before any clip
  clipTo(emf, {0, 0, 50, 50}, 5);           // copy
  emf.Add(43, {25, 25, 100, 100});
  emf.Add(33, {});                          // save
  clipTo(emf, {0, 0, 30, 30}, 1);           // and: both cut
  emf.Add(43, {25, 25, 100, 100});
  emf.Add(34, {-1});                        // restore: the first clip alone
  emf.Add(43, {25, 25, 100, 100});
  clipTo(emf, {60, 60, 90, 90}, 5);         // copy replaces
  emf.Add(43, {25, 25, 100, 100});
  emf.Add(59, {}).Add(60, {}).Add(67, {5});  // an empty path changes nothing
  emf.Add(43, {25, 25, 100, 100});
  const SMetafile file = Read(emf.Bytes());
  ASSERT_TRUE(file.error.empty()) << file.error;
  ASSERT_EQ(file.figures.size(), 6u) << "the bracketed rectangles draw nothing themselves";
  const std::vector<size_t> counts = {0, 1, 2, 1, 1, 1};
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(file.figures[i].clips.size(), counts[i]) << i;
  // Each clip is the closed outline of its rectangle (pixels).
  auto right = [](const SMetaClip& clip) {
    double x = -1e9;
    for (const SMetaPath& p : clip) {
      EXPECT_TRUE(p.closed);
      for (const SMetaPath::Segment& seg : p.segments) x = std::max(x, seg.end.x);
    }
    return std::round(x / kTwipsPerPixel);
  };
  EXPECT_EQ(right(file.figures[1].clips[0]), 50);
  EXPECT_EQ(right(file.figures[2].clips[1]), 30);
  EXPECT_EQ(right(file.figures[3].clips[0]), 50);
  EXPECT_EQ(right(file.figures[4].clips[0]), 90);
}

// A Windows metafile that keeps the rectangle (0, 0)-(900, 400) and then
// stretches the bitmap over (0, 0)-(2000, 1000) (twips).
MetaBytes WmfClippedStretch(const MetaBytes& dib) {
  TWmfMaker wmf;
  wmf.Add(0x0416, {400, 900, 0, 0});  // bottom, right, top, left
  // META_STRETCHDIB: rop, usage, source h, w, y, x, destination h, w, y, x, bitmap.
  std::vector<int> params = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 1000, 2000, 0, 0};
  for (size_t i = 0; i < dib.size(); i += 2) params.push_back(dib[i] | (i + 1 < dib.size() ? dib[i + 1] << 8 : 0));
  MetaBytes rec;
  kovrin::test::MetaPut32(rec, int64_t(3 + params.size()));
  kovrin::test::MetaPut16(rec, 0x0F43);
  for (int p : params) kovrin::test::MetaPut16(rec, p);
  wmf.records.push_back(rec);
  return wmf.Bytes();
}

TEST(MetafileReader, PixelsOfABitmapOutsideTheClipRegionAreSeeThrough) {
  using kovrin::test::EmfStretchDibParams;
  using kovrin::test::MakeDib24;
  // Red, green over blue, white, stretched over (10, 20)-(110, 70): each
  // pixel covers 50 x 25 device pixels.
  const MetaBytes dib = MakeDib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  const auto params = EmfStretchDibParams(10, 20, 100, 50, 0, 0, 2, 2, dib);
  constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
  struct Case {
    const char* name;
    MetaBytes bytes;
    std::vector<DWORD> pixels;
  };
  // A region of one device rectangle as the region record carries it.
  auto region = [](int64_t mode, int64_t l, int64_t t, int64_t r, int64_t b) {
    return std::vector<int64_t>{48, mode, 32, 1, 1, 16, l, t, r, b, l, t, r, b};
  };
  const Case cases[] = {
      // The right column lies wholly outside; the bottom row only partly.
      {"intersected", TEmfMaker().Add(30, {0, 0, 55, 50}).AddParams(81, params).Bytes(), {kRed, 0, kBlue, 0}},
      {"excluded", TEmfMaker().Add(29, {0, 0, 60, 200}).AddParams(81, params).Bytes(), {0, kGreen, 0, kWhite}},
      {"selected", TEmfMaker().AddParams(75, region(5, 0, 0, 55, 50)).AddParams(81, params).Bytes(), {kRed, 0, kBlue, 0}},
      {"moved", TEmfMaker().Add(30, {0, 0, 55, 50}).Add(26, {60, 0}).AddParams(81, params).Bytes(),
       {0, kGreen, 0, kWhite}},
      {"no region", TEmfMaker().Add(30, {0, 0, 55, 50}).Add(75, {0, 5}).AddParams(81, params).Bytes(),
       {kRed, kGreen, kBlue, kWhite}},
      {"restored", TEmfMaker().Add(33, {}).Add(30, {0, 0, 55, 50}).Add(34, {-1}).AddParams(81, params).Bytes(),
       {kRed, kGreen, kBlue, kWhite}},
      {"wmf", WmfClippedStretch(dib), {kRed, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SMetafile file = Read(c.bytes);
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.bitmaps.size(), 1u);
    EXPECT_EQ(file.bitmaps[0].pixels, c.pixels);
  }
}

TEST(MetafileReader, PathsAreDrawnByTheirFillOrStrokeAlone) {
  // A figure built in a path bracket: a line run and a rectangle.
  auto bracket = [](TEmfMaker& emf) -> TEmfMaker& {
    return emf.Add(39, {1, 0, 0x0000FF, 0})
        .Add(37, {1})
        .Add(59, {})
        .Add(27, {0, 0})
        .Add(54, {100, 0})
        .Add(54, {100, 100})
        .Add(61, {})
        .Add(43, {200, 0, 300, 100})
        .Add(60, {});
  };
  struct Case {
    const char* name;
    uint32_t draw;  // 0: none
    bool filled, stroked;
  };
  const Case cases[] = {
      {"fill", 62, true, false}, {"stroke", 64, false, true}, {"stroke and fill", 63, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEmfMaker emf;
    bracket(emf).Add(c.draw, {0, 0, 0, 0}).Add(c.draw, {0, 0, 0, 0});
    const SMetafile file = Read(emf.Bytes());
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.figures.size(), 1u) << "the path draws once, then it is used up";
    const SMetaFigure& f = file.figures[0];
    EXPECT_EQ(f.filled, c.filled);
    EXPECT_EQ(f.stroked, c.stroked);
    EXPECT_EQ(f.fill, 0x0000FFu);
    ASSERT_EQ(f.paths.size(), 2u);
    EXPECT_EQ(f.paths[0].segments.size(), 2u) << "the lines drawn on make one figure";
    EXPECT_TRUE(f.paths[0].closed) << "closed by the close-figure record";
    EXPECT_TRUE(f.paths[1].closed);
  }
  // A path that is dropped, or only made a clip path, draws nothing.
  for (uint32_t end : {68u, 67u}) {
    TEmfMaker emf;
    bracket(emf).Add(end, {0}).Add(62, {0, 0, 0, 0}).Add(43, {0, 0, 5, 5});
    const SMetafile file = Read(emf.Bytes());
    ASSERT_EQ(file.figures.size(), 1u) << end;
    EXPECT_EQ(file.figures[0].paths[0].segments.size(), 4u) << "only the rectangle after the bracket";
  }
  // Point kinds: move, line, a Bezier curve closing the figure, a second
  // figure that starts with a move.
  const BYTE kinds[] = {6, 2, 4, 4, 5, 6, 2, 0};
  int64_t packed[2] = {0, 0};
  for (int i = 0; i < 8; ++i) packed[i / 4] |= int64_t(kinds[i]) << (8 * (i % 4));
  const SMetafile drawn = Read(TEmfMaker()
                                   .Add(56, {0, 0, 0, 0, 7, 0, 0, 50, 0, 60, 10, 60, 40, 50, 50, 200, 0, 300, 0,
                                             packed[0], packed[1]})
                                   .Bytes());
  ASSERT_TRUE(drawn.error.empty()) << drawn.error;
  ASSERT_EQ(drawn.figures.size(), 1u);
  const SMetaFigure& poly = drawn.figures[0];
  EXPECT_FALSE(poly.filled);
  ASSERT_EQ(poly.paths.size(), 2u);
  ASSERT_EQ(poly.paths[0].segments.size(), 2u);
  EXPECT_FALSE(poly.paths[0].segments[0].cubic);
  EXPECT_TRUE(poly.paths[0].segments[1].cubic);
  EXPECT_TRUE(poly.paths[0].closed);
  EXPECT_FALSE(poly.paths[1].closed);
}

TEST(MetafileReader, TextsKeepTheirFontColourAlignmentAndPlaceInTheDrawing) {
  TEmfMaker emf;
  emf.Add(43, {0, 0, 10, 10});  // a figure before the texts
  emf.AddParams(82, kovrin::test::EmfFontParams(1, -20, 900, 700, true, true, false, u"Serif"));
  emf.Add(37, {1}).Add(24, {0x0000FF}).Add(18, {1}).Add(22, {24 | 6});
  emf.AddParams(84, kovrin::test::EmfTextParams(100, 200, u"Hi\u00e9"));
  // With the current-position flag the text goes where the last move went;
  // the default background mode is opaque.
  emf.Add(40, {1}).Add(18, {2}).Add(25, {0x00FFFF}).Add(22, {1}).Add(27, {30, 40});
  emf.AddParams(84, kovrin::test::EmfTextParams(999, 999, u"Two"));
  emf.AddParams(84, kovrin::test::EmfTextParams(5, 5, u""));  // an empty text draws nothing
  emf.Add(43, {0, 0, 10, 10});
  const MetaBytes bytes = emf.Bytes();
  kovrin::test::WriteArtifact("-texts.emf", bytes);
  const SMetafile file = Read(bytes);
  ASSERT_TRUE(file.error.empty()) << file.error;
  EXPECT_EQ(file.figures.size(), 2u);
  ASSERT_EQ(file.texts.size(), 2u);
  const SMetaText& first = file.texts[0];
  EXPECT_EQ(first.text, u"Hi\u00e9");
  EXPECT_NEAR(first.at.x, 100 * kTwipsPerPixel, 1e-6);
  EXPECT_NEAR(first.at.y, 200 * kTwipsPerPixel, 1e-6);
  EXPECT_NEAR(first.height, 20 * kTwipsPerPixel, 1e-6);
  EXPECT_EQ(first.face, u"Serif");
  EXPECT_TRUE(first.bold);
  EXPECT_TRUE(first.italic);
  EXPECT_TRUE(first.underline);
  EXPECT_FALSE(first.strikeOut);
  EXPECT_DOUBLE_EQ(first.angle, 90);
  EXPECT_EQ(first.colour, 0x0000FFu);
  EXPECT_FALSE(first.opaque);
  EXPECT_EQ(first.align, 30);
  EXPECT_EQ(first.figuresBefore, 1u);
  const SMetaText& second = file.texts[1];
  EXPECT_EQ(second.text, u"Two");
  EXPECT_NEAR(second.at.x, 30 * kTwipsPerPixel, 1e-6);
  EXPECT_TRUE(second.face.empty()) << "the deleted font is no longer selected";
  EXPECT_TRUE(second.opaque);
  EXPECT_EQ(second.background, 0x00FFFFu);
  EXPECT_EQ(second.figuresBefore, 1u);

  // The older format: a font, then both text records (bytes of the ANSI
  // code page, the plain one padded to a word).
  TWmfMaker wmf;
  wmf.Add(0x02FB, {-200, 0, 0, 0, 400, 0x0100, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'})
      .Add(0x012D, {0})
      .Add(0x0209, {0x00FF, 0})
      .Add(0x0521, {3, 'a' | 'b' << 8, 'c' | 0xE9 << 8, 500, 1000})
      .Add(0x0A32, {500, 1000, 2, 0, 'x' | 'y' << 8});
  const SMetafile old = Read(wmf.Bytes());
  ASSERT_TRUE(old.error.empty()) << old.error;
  ASSERT_EQ(old.texts.size(), 2u);
  EXPECT_EQ(old.texts[0].text, u"abc");
  EXPECT_EQ(old.texts[1].text, u"xy");
  EXPECT_EQ(old.texts[0].face, u"Arial");
  EXPECT_TRUE(old.texts[0].underline);
  EXPECT_NEAR(old.texts[0].height, 200, 1e-6) << "a unit is a twip";
  EXPECT_NEAR(old.texts[0].at.x, 1000, 1e-6);
  EXPECT_NEAR(old.texts[0].at.y, 500, 1e-6);
  EXPECT_EQ(old.texts[1].colour, 0x0000FFu);

  // Texts that run past their record, or more text than the limits allow.
  TEmfMaker past;
  std::vector<int64_t> bad = kovrin::test::EmfTextParams(0, 0, u"abcd");
  bad[9] = 4000;
  past.AddParams(84, bad);
  SMetafile refused;
  const MetaBytes pastBytes = past.Bytes();
  EXPECT_FALSE(ReadMetafile(pastBytes.data(), pastBytes.size(), refused));
  EXPECT_NE(refused.error.find("runs past"), std::string::npos) << refused.error;
  EXPECT_FALSE(ReadMetafile(bytes.data(), bytes.size(), refused, SMetafileLimits{.maxTextUnits = 4}));
  EXPECT_EQ(refused.error, "too much text");
  EXPECT_TRUE(refused.texts.empty());
}

// A pixel set to a colour becomes a square of that colour, whatever brush
// is selected; a record of several texts gives each of them.
TEST(MetafileReader, PixelsAndTextRunsAreRead) {
  TEmfMaker emf;
  emf.Add(39, {1, 0, 0x00FF00, 0}).Add(37, {1});  // a green brush, which the pixel does not take
  emf.Add(15, {5, 6, 0x0000FF});
  // Two texts: bounds, mode, two scales, the count, then each text's
  // point, length, offset, options, box and spacing offset; then the
  // characters (record offsets 120 and 124).
  emf.Add(97, {0, 0, 0, 0, 1, 0, 0, 2, 10, 20, 2, 120, 0, 0, 0, 0, 0, 0, 30, 40, 2, 124, 0, 0, 0, 0, 0, 0,
               int64_t('A' | 'b' << 16), int64_t('C' | 'd' << 16)});
  const MetaBytes bytes = emf.Bytes();
  kovrin::test::WriteArtifact("-pixel-texts.emf", bytes);
  SMetafile file = Read(bytes);
  ASSERT_TRUE(file.error.empty()) << file.error;
  ASSERT_EQ(file.figures.size(), 1u);
  EXPECT_TRUE(file.figures[0].filled);
  EXPECT_FALSE(file.figures[0].stroked);
  EXPECT_EQ(file.figures[0].fill, 0x0000FFu);
  EXPECT_NEAR(file.figures[0].paths[0].start.x, 5 * kTwipsPerPixel, 1e-6);
  EXPECT_NEAR(file.figures[0].paths[0].segments[1].end.y, 7 * kTwipsPerPixel, 1e-6);
  ASSERT_EQ(file.texts.size(), 2u);
  EXPECT_EQ(file.texts[0].text, u"Ab");
  EXPECT_EQ(file.texts[1].text, u"Cd");
  EXPECT_NEAR(file.texts[1].at.x, 30 * kTwipsPerPixel, 1e-6);
  EXPECT_NEAR(file.texts[1].at.y, 40 * kTwipsPerPixel, 1e-6);
  // A text run past its record is refused.
  file = Read(TEmfMaker().Add(97, {0, 0, 0, 0, 1, 0, 0, 1, 10, 20, 50, 80, 0, 0, 0, 0, 0, 0}).Bytes());
  EXPECT_NE(file.error.find("runs past"), std::string::npos) << file.error;
  file = Read(TEmfMaker().Add(97, {0, 0, 0, 0, 1, 0, 0, 0x10000000}).Bytes());
  EXPECT_NE(file.error.find("runs past"), std::string::npos) << file.error;

  // A Windows metafile's pixel: colour, y, x.
  TWmfMaker wmf;
  wmf.Add(0x041F, {0x3412, 0x0056, 60, 50});
  file = Read(wmf.Bytes());
  ASSERT_EQ(file.figures.size(), 1u) << file.error;
  EXPECT_EQ(file.figures[0].fill, 0x563412u);
}

// A bitmap pattern brush fills with its bitmap as a tile, a hatch brush
// with its lines over the background (see-through in transparent mode).
TEST(MetafileReader, PatternAndHatchBrushesFillWithTheirTiles) {
  const MetaBytes dib = kovrin::test::MakeDib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  std::vector<int64_t> pattern = {1, 0, 32, 40, 72, int64_t(dib.size() - 40)};
  for (int64_t w : kovrin::test::MetaWords(dib)) pattern.push_back(w);
  TEmfMaker emf;
  emf.AddParams(94, pattern).Add(37, {1}).Add(43, {0, 0, 100, 100});
  emf.Add(39, {2, 2, 0x0000FF, 4}).Add(37, {2}).Add(18, {1}).Add(43, {0, 0, 100, 100});  // red cross hatch
  emf.Add(18, {2}).Add(25, {0x00FFFF}).Add(43, {0, 0, 100, 100});  // opaque over yellow
  const MetaBytes bytes = emf.Bytes();
  kovrin::test::WriteArtifact("-patterns.emf", bytes);
  const SMetafile file = Read(bytes);
  ASSERT_TRUE(file.error.empty()) << file.error;
  ASSERT_EQ(file.figures.size(), 3u);
  ASSERT_TRUE(file.figures[0].pattern);
  EXPECT_EQ(file.figures[0].pattern->width, 2);
  EXPECT_EQ(file.figures[0].pattern->pixels,
            (std::vector<DWORD>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
  for (size_t k : {size_t(1), size_t(2)}) {
    ASSERT_TRUE(file.figures[k].pattern) << k;
    const SMetaPattern& hatch = *file.figures[k].pattern;
    ASSERT_EQ(hatch.width, 8);
    EXPECT_EQ(hatch.pixels[4 * 8 + 1], 0xFFFF0000u) << "on the horizontal line";
    EXPECT_EQ(hatch.pixels[1 * 8 + 4], 0xFFFF0000u) << "on the vertical line";
    EXPECT_EQ(hatch.pixels[1 * 8 + 1], k == 1 ? 0u : 0xFFFFFF00u) << "between the lines";
  }
  // A block transfer without a bitmap: the brush's tile for PATCOPY, a
  // see-through rectangle for another raster operation.
  auto blit = [](int64_t op) {
    return std::vector<int64_t>{0, 0, 0, 0, 0, 0, 50, 50, op, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  };
  const SMetafile blits =
      Read(TEmfMaker().AddParams(94, pattern).Add(37, {1}).AddParams(76, blit(0x00F00021)).AddParams(76, blit(0x00CC0020)).Bytes());
  ASSERT_EQ(blits.figures.size(), 2u) << blits.error;
  EXPECT_TRUE(blits.figures[0].pattern);
  EXPECT_EQ(blits.figures[0].fillAlpha, 255);
  EXPECT_TRUE(blits.figures[1].filled);
  EXPECT_FALSE(blits.figures[1].pattern);
  EXPECT_EQ(blits.figures[1].fillAlpha, 0);
  // A pattern brush whose bitmap does not decode fills with a colour.
  const SMetafile broken =
      Read(TEmfMaker().Add(94, {1, 0, 32, 4, 36, 0, 0}).Add(37, {1}).Add(43, {0, 0, 10, 10}).Bytes());
  ASSERT_EQ(broken.figures.size(), 1u) << broken.error;
  EXPECT_FALSE(broken.figures[0].pattern);
  // One whose bitmap runs past the record is refused.
  const SMetafile past = Read(TEmfMaker().Add(94, {1, 0, 32, 400, 72, 0}).Bytes());
  EXPECT_NE(past.error.find("runs past"), std::string::npos) << past.error;
}

TEST(MetafileReader, DamageAnywhereInArcsPathsAndTextsIsReadSafely) {
  // Every truncation, and every byte set to 0x00 and to 0xFF, of files that
  // hold each of the records: read or refused, never read past the data,
  // and nothing kept when refused.
  TEmfMaker emf;
  emf.Add(57, {2})
      .Add(33, {})
      .Add(35, {FloatBits(0.5f), FloatBits(0.5f), FloatBits(-0.5f), FloatBits(0.5f), FloatBits(3), FloatBits(4)})
      .Add(44, {0, 0, 100, 60, 20, 10})
      .Add(34, {-1})
      .Add(47, {0, 0, 100, 100, 100, 50, 50, 0})
      .Add(41, {50, 50, 50, FloatBits(10), FloatBits(700)})
      .Add(59, {})
      .Add(56, {0, 0, 0, 0, 3, 0, 0, 5, 5, 9, 9, 0x00020206})
      .Add(60, {})
      .Add(63, {0, 0, 0, 0});
  emf.AddParams(82, kovrin::test::EmfFontParams(1, -20, 450, 400, false, true, true, u"Mono"))
      .Add(37, {1})
      .AddParams(84, kovrin::test::EmfTextParams(1, 2, u"text"))
      .AddParams(81, kovrin::test::EmfStretchDibParams(0, 0, 9, 9, 0, 0, 2, 2,
                                                       kovrin::test::MakeDib24(2, 2, {1, 2, 3, 4})));
  TWmfMaker wmf;
  wmf.Add(0x02FB, {-200, 0, 0, 0, 400, 0, 0, 0, 0, 'A'})
      .Add(0x012D, {0})
      .Add(0x061C, {200, 400, 1000, 2000, 0, 0})
      .Add(0x081A, {0, 1000, 1000, 2000, 2000, 2000, 0, 0})
      .Add(0x0521, {3, 'a' | 'b' << 8, 'c', 500, 1000})
      .Add(0x0A32, {500, 1000, 2, 6, 0, 0, 9, 9, 'x' | 'y' << 8});
  for (const MetaBytes& whole : {emf.Bytes(), wmf.Bytes()}) {
    ASSERT_TRUE(Read(whole).error.empty()) << Read(whole).error;
    auto check = [](const MetaBytes& bytes) {
      SMetafile file;
      // An exact-size copy, so that a read past the end shows under the
      // address checker.
      const std::unique_ptr<BYTE[]> copy(new BYTE[bytes.size()]);
      if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
      if (!ReadMetafile(copy.get(), bytes.size(), file)) {
        EXPECT_TRUE(file.figures.empty() && file.texts.empty());
        EXPECT_FALSE(file.error.empty());
      }
    };
    for (size_t n = 0; n < whole.size(); ++n) check(MetaBytes(whole.begin(), whole.begin() + long(n)));
    for (size_t i = 0; i < whole.size(); ++i)
      for (BYTE v : {BYTE(0x00), BYTE(0xFF), BYTE(0x7F)}) {
        MetaBytes changed = whole;
        changed[i] = v;
        check(changed);
      }
  }
}

TEST(MetafileReader, BitmapsKeepTheirPixelsAndTheRectangleTheyCover) {
  using kovrin::test::EmfStretchDibParams;
  using kovrin::test::MakeDib24;
  // Red, green over blue, white.
  const MetaBytes dib = MakeDib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  struct Case {
    const char* name;
    MetaBytes bytes;
    LONG width, height;
    std::vector<DWORD> pixels;
    SMetaPoint topLeft, bottomRight;  // pixels of the reference device
  };
  TEmfMaker whole, part, blit;
  whole.AddParams(81, EmfStretchDibParams(10, 20, 100, 50, 0, 0, 2, 2, dib));
  // The source's bottom right pixel (rows counted from the bottom).
  part.AddParams(81, EmfStretchDibParams(0, 0, 10, 10, 1, 0, 1, 1, dib));
  // A plain transfer of no bitmap fills with the brush.
  blit.Add(39, {1, 0, 0x123456, 0}).Add(37, {1});
  blit.Add(76, {0, 0, 0, 0, 5, 5, 10, 10, 0x00F00021, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  TWmfMaker wmf;
  {
    // META_STRETCHDIB: rop, usage, source h, w, y, x, destination h, w, y, x, bitmap.
    std::vector<int> params = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 1000, 2000, 0, 0};
    for (size_t i = 0; i < dib.size(); i += 2) params.push_back(dib[i] | (i + 1 < dib.size() ? dib[i + 1] << 8 : 0));
    MetaBytes rec;
    kovrin::test::MetaPut32(rec, int64_t(3 + params.size()));
    kovrin::test::MetaPut16(rec, 0x0F43);
    for (int p : params) kovrin::test::MetaPut16(rec, p);
    wmf.records.push_back(rec);
  }
  const double t = kTwipsPerPixel;
  const Case cases[] = {
      {"stretched", whole.Bytes(), 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, {10, 20}, {110, 70}},
      {"a part", part.Bytes(), 1, 1, {0xFFFFFFFF}, {0, 0}, {10, 10}},
      {"wmf", wmf.Bytes(), 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, {0, 0}, {2000 / t, 1000 / t}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SMetafile file = Read(c.bytes);
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.bitmaps.size(), 1u);
    const SMetaBitmap& b = file.bitmaps[0];
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    EXPECT_EQ(b.pixels, c.pixels);
    EXPECT_NEAR(b.topLeft.x / t, c.topLeft.x, 1e-6);
    EXPECT_NEAR(b.topLeft.y / t, c.topLeft.y, 1e-6);
    EXPECT_NEAR(b.bottomRight.x / t, c.bottomRight.x, 1e-6);
    EXPECT_NEAR(b.bottomRight.y / t, c.bottomRight.y, 1e-6);
  }
  const SMetafile filled = Read(blit.Bytes());
  ASSERT_EQ(filled.figures.size(), 1u);
  EXPECT_EQ(filled.figures[0].fill, 0x123456u);
  EXPECT_FALSE(filled.figures[0].stroked);

  // A bitmap past its record, and more pixels than the limits allow.
  std::vector<int64_t> bad = EmfStretchDibParams(0, 0, 10, 10, 0, 0, 2, 2, dib);
  bad[12] = 5000;
  const MetaBytes past = TEmfMaker().AddParams(81, bad).Bytes();
  SMetafile refused;
  EXPECT_FALSE(ReadMetafile(past.data(), past.size(), refused));
  EXPECT_NE(refused.error.find("runs past"), std::string::npos) << refused.error;
  const MetaBytes two = TEmfMaker()
                            .AddParams(81, EmfStretchDibParams(0, 0, 10, 10, 0, 0, 2, 2, dib))
                            .AddParams(81, EmfStretchDibParams(0, 0, 10, 10, 0, 0, 2, 2, dib))
                            .Bytes();
  EXPECT_FALSE(ReadMetafile(two.data(), two.size(), refused, SMetafileLimits{.maxBitmapPixels = 6}));
  EXPECT_NE(refused.error.find("too many pixels"), std::string::npos) << refused.error;
  EXPECT_TRUE(refused.bitmaps.empty());
}

TEST(MetafileReader, WorldTransformsTurnAndScaleTheDrawingAndSavedStatesComeBack) {
  auto xform = [](float m11, float m12, float m21, float m22, float dx, float dy) {
    return std::vector<int64_t>{FloatBits(m11), FloatBits(m12), FloatBits(m21), FloatBits(m22), FloatBits(dx),
                                FloatBits(dy)};
  };
  TEmfMaker emf;
  emf.Add(33, {});                                      // save
  emf.AddParams(35, xform(0, 1, -1, 0, 100, 0));        // a quarter turn, then 100 to the right
  emf.Add(38, {1, 0, 2, 0, 0}).Add(37, {1});            // a pen 2 wide
  emf.Add(43, {0, 0, 10, 20});
  emf.AddParams(82, kovrin::test::EmfFontParams(2, -10, 0, 400, false, false, false, u"")).Add(37, {2});
  emf.AddParams(84, kovrin::test::EmfTextParams(0, 0, u"up"));
  emf.Add(34, {-1});                                    // back to no transform, the first pen
  emf.Add(43, {0, 0, 10, 20});
  std::vector<int64_t> scale = xform(2, 0, 0, 2, 0, 0);
  scale.push_back(2);                                   // before the transform there is (none): doubled
  emf.AddParams(36, scale);
  std::vector<int64_t> move = xform(1, 0, 0, 1, 5, 0);
  move.push_back(3);                                    // after it: doubled, then 5 to the right
  emf.AddParams(36, move);
  emf.Add(43, {0, 0, 10, 20});
  emf.Add(34, {-5});                                    // no such saved state: nothing changes
  emf.Add(43, {0, 0, 1, 1});
  const SMetafile file = Read(emf.Bytes());
  ASSERT_TRUE(file.error.empty()) << file.error;
  ASSERT_EQ(file.figures.size(), 4u);
  auto corners = [](const SMetaFigure& f) {
    std::vector<SMetaPoint> out = {Pixels(f.paths[0].start)};
    for (const SMetaPath::Segment& s : f.paths[0].segments) out.push_back(Pixels(s.end));
    return out;
  };
  auto same = [](const std::vector<SMetaPoint>& got, const std::vector<SMetaPoint>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (std::fabs(got[i].x - want[i].x) > 0.01 || std::fabs(got[i].y - want[i].y) > 0.01) return false;
    return true;
  };
  EXPECT_TRUE(same(corners(file.figures[0]), {{100, 0}, {100, 10}, {80, 10}, {80, 0}, {100, 0}})) << "turned";
  EXPECT_NEAR(file.figures[0].lineWidth, 2 * kTwipsPerPixel, 1e-6);
  EXPECT_TRUE(same(corners(file.figures[1]), {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}})) << "restored";
  EXPECT_NEAR(file.figures[1].lineWidth, 20, 1e-6) << "the pen before the save: the stock one";
  EXPECT_TRUE(same(corners(file.figures[2]), {{5, 0}, {25, 0}, {25, 40}, {5, 40}, {5, 0}})) << "scaled, then moved";
  EXPECT_NEAR(file.figures[2].lineWidth, 20, 1e-6);
  EXPECT_TRUE(same(corners(file.figures[3]), {{5, 0}, {7, 0}, {7, 2}, {5, 2}, {5, 0}}));
  ASSERT_EQ(file.texts.size(), 1u);
  EXPECT_DOUBLE_EQ(file.texts[0].angle, -90) << "a text turns with the world";
  EXPECT_NEAR(file.texts[0].at.x / kTwipsPerPixel, 100, 1e-6);
}

}  // namespace
}  // namespace metafile_reader_test
