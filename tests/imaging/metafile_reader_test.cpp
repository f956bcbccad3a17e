// The metafile reader on EMF and WMF files made record by record: figures
// take the selected brush and pen (stock and null ones included), points
// follow the reference device's size and the window/viewport mapping, the
// placeable header's units per inch; damaged and hostile records are
// refused with a reason, nothing half read.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace metafile_reader_test
