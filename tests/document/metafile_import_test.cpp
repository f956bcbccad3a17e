// Metafiles imported into a movie: a WMF of a blue rectangle under a red
// ellipse becomes a group of two graphics named after the file, centred on
// the stage as one undo entry; the exported SWF passes the checker and the
// built-in player shows the ellipse over the rectangle. An EMF of one
// figure stands alone. A damaged file places nothing and says so.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document_fixtures.h"
#include "document/dorvo_doc.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/metafile_reader.h"
#include "text/text_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "player/frame_png.h"
#include "support/artifacts.h"
#include "support/made_metafiles.h"
#include "support/produced_swf.h"

namespace metafile_import_test {
namespace {

using kovrin::test::MetaBytes;
using kovrin::test::TempDir;
using kovrin::test::TEmfMaker;
using kovrin::test::TMovieDoc;
using kovrin::test::TWmfMaker;

// Stage size in pixels, shared by the tests. Drawings are expected centred on it, so a probe
// starts from the stage's centre (200, 150) and adds a scaled offset from the drawing's own
// centre. Changing the size moves the probes along, but a drawing must still fit and leave pixel
// (0, 0) free, since that pixel is read as the background colour.
constexpr int kStageWidth = 400, kStageHeight = 300;

// Puts the made bytes on disk, because ImportFile takes a path. The name matters: its part before
// the extension becomes the name of the placed object.
std::string WriteFile(const TempDir& dir, const std::string& name, const MetaBytes& bytes) {
  const std::string path = dir.File(name);
  // The view is given its length explicitly, so the zero bytes a metafile is full of do not end it
  // early.
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return path;
}

// Empties the movie and adds one scene, which is returned so that a test can check that the import
// landed in it. Calling it again on the same document starts over with a new scene, so scene
// pointers from before the call must not be used.
CSceneObj* NewMovie(TMovieDoc& doc) {
  doc.root->ClearMovie();
  doc.root->SetStageSize(kStageWidth, kStageHeight);
  doc.root->SetSwfVersion(8);
  doc.root->SetCompressSwf(0);
  return kovrin::test::AddScene(*doc.root, u"Scene 1");
}

TEST(MetafileImport, ADrawingBecomesAGroupOfShapesThePlayerShows) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  CSceneObj* scene = NewMovie(doc);
  // 1440 units per inch: a unit is a twip; the box is 100 x 50 pixels.
  TWmfMaker wmf;
  // Created objects take slots in order of creation, and 0x012D selects by slot. A colour is two
  // words, low word first, with red in the lowest byte: 0x0000, 0x00FF is 0x00FF0000, which is
  // blue. Figure parameters come in reverse order (bottom, right, top, left), so 1000, 2000 is a
  // box 2000 units wide and 1000 high.
  wmf.Add(0x02FC, {0, 0x0000, 0x00FF, 0})   // blue brush (slot 0)
      .Add(0x02FA, {5, 0, 0, 0, 0})         // null pen (slot 1)
      .Add(0x012D, {0})
      .Add(0x012D, {1})
      .Add(0x041B, {1000, 2000, 0, 0})      // rectangle
      .Add(0x02FC, {0, 0x00FF, 0x0000, 0})  // red brush (slot 2)
      .Add(0x012D, {2})
      .Add(0x0418, {1000, 2000, 0, 0});     // ellipse in front
  const std::string path = WriteFile(dir, "drawing.wmf", wmf.Bytes());
  UINT message = 0;
  // The result is null when nothing was placed; the reason then comes back in the message number,
  // which the assertions print.
  CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  EXPECT_EQ(placed->GetName().ToUtf8(), "drawing");
  EXPECT_EQ(placed->GetParentObj(), scene);
  EXPECT_EQ(placed->GetChildren().GetCount(), 2);
  CString label;
  // CanUndo also fills in the label of the entry that would be undone next, so this checks that
  // the import is the newest entry.
  ASSERT_TRUE(doc.undo.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Insert drawing");

  const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(swf, "metafile-drawing");
  kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
  ASSERT_TRUE(movie.Loaded());
  std::vector<uint32_t> pixels;
  // Pixels are gathered row by row, so (x, y) ends up at y * 400 + x. The alpha byte is set to
  // opaque for the picture; the comparisons below mask that byte off.
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x) pixels.push_back(0xFF000000u | movie.Pixel(x, y));
  kovrin::test::WriteArtifact(".png", EncodeFramePng(pixels.data(), kStageWidth, kStageHeight, kStageWidth),
                              "metafile-drawing-stage");
  const int cx = kStageWidth / 2, cy = kStageHeight / 2;
  EXPECT_EQ(movie.Pixel(cx, cy) & 0xFFFFFF, 0xFF0000u) << "the ellipse in front";
  // The box reaches 50 pixels to each side of the centre and 25 up and down, so (-46, -22) is
  // inside it. For the ellipse, (46/50)² + (22/25)² is about 1.62, more than 1, so the point is
  // outside and the rectangle shows.
  EXPECT_EQ(movie.Pixel(cx - 46, cy - 22) & 0xFFFFFF, 0x0000FFu) << "the rectangle's corner behind it";
  // 60 pixels to the left is past the box's half width of 50.
  EXPECT_EQ(movie.Pixel(cx - 60, cy) & 0xFFFFFF, movie.Pixel(0, 0) & 0xFFFFFF) << "nothing beside it";

  // An EMF of one figure stands alone.
  TEmfMaker emf;
  // Unlike WMF slots, EMF records name their object handle themselves: brush 1 is created, then
  // selected as 1. Rectangle parameters here run left, top, right, bottom.
  emf.Add(39, {1, 0, 0x00FF00, 0}).Add(37, {1}).Add(43, {0, 0, 40, 40});
  CDorvoObj* single = doc.root->ImportFile(-1, CString::FromUtf8(WriteFile(dir, "square.emf", emf.Bytes())), false,
                                           message);
  ASSERT_NE(single, nullptr) << message;
  // No children means that the returned object is the figure itself and not a group holding one
  // figure.
  EXPECT_EQ(single->GetChildren().GetCount(), 0);
  EXPECT_EQ(single->GetName().ToUtf8(), "square");
}

// A dashed or dotted pen draws its figure dashed or dotted; an extended
// geometric pen's square ends and miter corners come along too.
TEST(MetafileImport, APensDashesEndsAndCornersReachTheLine) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  NewMovie(doc);
  // Bits of an extended pen's style. They are combined with the dash style, which sits in the
  // lowest bits, so a geometric solid pen is these flags alone.
  constexpr uint32_t kGeometric = 0x00010000, kSquareEnds = 0x100, kMiterJoins = 0x2000;
  struct Case {
    const char* what;
    bool extended;
    uint32_t style;
    std::vector<DWORD> dashes;
    int cap, join;  // SWF: cap 0 round, 2 square; join 0 round, 2 miter
  };
  // An empty dash list stands for a solid line. Style 1 appears twice with different results: 18,
  // 6 from the plain pen record and 18, 3 from the extended one, so the two record kinds need
  // separate dash tables.
  const Case cases[] = {
      {"solid", false, 0, {}, 0, 0},
      {"dashed", false, 1, {18, 6}, 0, 0},
      {"dotted", false, 2, {3, 3}, 0, 0},
      {"dash-dot", false, 3, {9, 6, 3, 6}, 0, 0},
      {"cosmetic dashes", true, 1, {18, 3}, 0, 0},
      {"geometric, square ends, miter", true, kGeometric | kSquareEnds | kMiterJoins, {}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEmfMaker emf;
    // In the extended record four offset and size fields, zero here because there is no brush
    // bitmap, stand between the handle and the style. The plain record has the style right after
    // the handle and gives the width as a point, hence the extra 0.
    if (c.extended) emf.Add(95, {1, 0, 0, 0, 0, c.style, 1, 0, 0x0000FF, 0, 0});
    else emf.Add(38, {1, c.style, 1, 0, 0x0000FF});
    emf.Add(37, {1}).Add(43, {0, 0, 40, 40});
    UINT message = 0;
    CDorvoObj* placed =
        doc.root->ImportFile(-1, CString::FromUtf8(WriteFile(dir, "pen.emf", emf.Bytes())), false, message);
    // The cast gives null both for a failed import and for an object that is no graphic, such as a
    // group, so the one assertion below covers both.
    auto* graphic = dynamic_cast<CGraphicObj*>(placed);
    ASSERT_NE(graphic, nullptr) << message;
    const CLineStyleArray& lines = graphic->GetOwnCore()->GetFirstShape()->GetLineStyles();
    ASSERT_EQ(lines.GetCount(), 1);
    // Line styles are counted from 1, as in a SWF shape, where 0 means no line. With a count of 1,
    // the sole style is number 1.
    const CLineStyle* line = lines.GetStyle(1);
    std::vector<DWORD> dashes;
    for (int i = 0; i < line->GetDashCount(); ++i) dashes.push_back(line->GetDashAt(i));
    EXPECT_EQ(dashes, c.dashes);
    EXPECT_EQ(line->GetEndCap(), c.cap);
    EXPECT_EQ(line->GetJoinStyle(), c.join);
  }
}

TEST(MetafileImport, TheStoredOptionsMergeTheFiguresOrMakeANewScene) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  TMovieDoc doc;
  CSceneObj* scene = NewMovie(doc);
  TEmfMaker emf;
  // Two figures side by side, a square and an ellipse, so that merged and grouped results can be
  // told apart.
  emf.Add(39, {1, 0, 0x0000FF, 0}).Add(37, {1}).Add(43, {0, 0, 40, 40}).Add(42, {50, 0, 90, 40});
  const std::string path = WriteFile(dir, "pair.emf", emf.Bytes());
  // The import takes its options from the profile, so they must be written before the ImportFile
  // call they are meant for.
  WriteProfileInt(CString(u"InsertEMF"), CString(u"MergeAsOneShape"), 1);
  UINT message = 0;
  CDorvoObj* merged = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(merged, nullptr) << message;
  auto* graphic = dynamic_cast<CGraphicObj*>(merged);
  ASSERT_NE(graphic, nullptr) << "one shape";
  // Merging joins the figures into one graphic object but keeps them as two parts in its core.
  EXPECT_EQ(int(graphic->GetOwnCore()->GetPartCount()), 2);
  EXPECT_EQ(merged->GetParentObj(), scene);

  // Merging is switched off again first; otherwise the second import would still be merged and the
  // new scene would not hold a group.
  WriteProfileInt(CString(u"InsertEMF"), CString(u"MergeAsOneShape"), 0);
  WriteProfileInt(CString(u"InsertEMF"), CString(u"NewScene"), 1);
  // Counted before the import, so that the check below measures just what this import adds.
  const int scenes = int(doc.root->GetChildren().GetCount());
  CDorvoObj* group = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(group, nullptr) << message;
  EXPECT_EQ(int(doc.root->GetChildren().GetCount()), scenes + 1);
  CDorvoObj* newScene = group->GetParentObj();
  ASSERT_NE(newScene, nullptr);
  EXPECT_EQ(newScene->GetName().ToUtf8(), "pair");
  EXPECT_EQ(newScene->GetParentObj(), doc.root.get());
  CString label;
  ASSERT_TRUE(doc.undo.CanUndo(&label));
  // With a new scene the undo label carries the full path, where the import into an existing scene
  // uses just the object's name.
  EXPECT_EQ(label.ToUtf8(), "Undo Insert EMF drawing " + path);
}

TEST(MetafileImport, ADamagedFilePlacesNothing) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  CSceneObj* scene = NewMovie(doc);
  // The count is compared with its value before the loop and not with zero, so entries left by
  // setting up the movie do not matter.
  const size_t undos = doc.undo.GetCount();
  // Three kinds of damage: a malformed WMF record, an EMF brush with handle 99, and a few bytes
  // too short for a header. The list holds its own copies of the bytes, so the temporary makers
  // may go away before the loop runs.
  for (const MetaBytes& bytes : {TWmfMaker().AddRaw(90000, 0x041B, {1, 1, 0, 0}).Bytes(),
                                 TEmfMaker().Add(39, {99, 0, 0, 0}).Add(43, {0, 0, 9, 9}).Bytes(), MetaBytes(5, 1)}) {
    UINT message = 0;
    EXPECT_EQ(doc.root->ImportFile(-1, CString::FromUtf8(WriteFile(dir, "bad.emf", bytes)), false, message), nullptr);
    // The same message number is expected for all three inputs, whichever stage of reading rejects
    // them.
    EXPECT_EQ(message, 7185u);
  }
  EXPECT_EQ(scene->GetChildren().GetCount(), 0);
  EXPECT_EQ(doc.undo.GetCount(), undos);
}

TEST(MetafileImport, PiesPathsAndTextsBecomeObjectsInDrawingOrder) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  CSceneObj* scene = NewMovie(doc);
  TEmfMaker emf;
  // The pie is cut from the circle in the box (0, 0)-(200, 200). Its arc runs counterclockwise
  // from the direction of (200, 100), the right, to that of (100, 0), the top. A handle with the
  // high bit set, as in 0x80000008, names a stock object, here the null pen, and needs no create
  // record.
  emf.Add(39, {1, 0, 0x00C000, 0})            // green brush
      .Add(37, {1})
      .Add(37, {int64_t(0x80000008)})         // no outline
      .Add(47, {0, 0, 200, 200, 200, 100, 100, 0});  // the top right quarter of a circle
  emf.AddParams(82, kovrin::test::EmfFontParams(2, -24, 0, 700, false, false, false, u""))
      .Add(37, {2})
      .Add(18, {1})
      .Add(24, {0x0000FF})
      .AddParams(84, kovrin::test::EmfTextParams(0, 220, u"Hello"));
  // A blue square drawn as a filled path after the text.
  emf.Add(39, {3, 0, 0xFF0000, 0})
      .Add(37, {3})
      .Add(59, {})
      .Add(27, {0, 300})
      .Add(54, {40, 300})
      .Add(54, {40, 340})
      .Add(54, {0, 340})
      .Add(60, {})
      .Add(62, {0, 0, 0, 0});
  const std::string path = WriteFile(dir, "parts.emf", emf.Bytes());
  UINT message = 0;
  CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  EXPECT_EQ(placed->GetParentObj(), scene);
  std::vector<CDorvoObj*> parts;
  // GetNext returns the object at the position and then moves the position on, so the loop has no
  // step of its own. The order is head first, which is the rearmost object.
  for (POSITION pos = placed->GetChildren().GetHeadPosition(); pos;) parts.push_back(placed->GetChildren().GetNext(pos));
  ASSERT_EQ(parts.size(), 3u) << "the pie, the text and the square, in the order drawn";
  EXPECT_TRUE(parts[0]->IsGraphicObj());
  auto* text = dynamic_cast<CTextObj*>(parts[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, u"Hello");
  EXPECT_TRUE(text->GetSelColor().IsEqual(CColor(0xFF, 0, 0, 255)));
  EXPECT_TRUE(parts[2]->IsGraphicObj());

  const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(swf, "metafile-parts");
  kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
  ASSERT_TRUE(movie.Loaded());
  // A device pixel of the made file is 250 mm / 1000 = 14.17 twips; the
  // drawing's centre (device 100, 170) lies at the stage's centre.
  const double k = 250 * 1440.0 / 25.4 / 1000 / 20;
  // Turns a device point into a stage pixel. One device pixel is 14.17 / 20, about 0.709 stage
  // pixels, so (150, 50) becomes 200 + 50 * 0.709 = 235 across and 150 - 120 * 0.709 = 64 down.
  auto at = [&](double x, double y) {
    return movie.Pixel(int(kStageWidth / 2 + (x - 100) * k), int(kStageHeight / 2 + (y - 170) * k)) & 0xFFFFFF;
  };
  const uint32_t background = movie.Pixel(0, 0) & 0xFFFFFF;
  // Seen from the circle's centre (100, 100) with radius 100, this point is 50 right and 50 up,
  // about 71 away. The point (190, 20) below is about 120 away, in the right quarter but past the
  // arc, and (50, 50) is within the circle but in another quarter.
  EXPECT_EQ(at(150, 50), 0x00C000u) << "inside the pie";
  EXPECT_EQ(at(50, 50), background) << "the rest of the circle's box is empty";
  EXPECT_EQ(at(190, 20), background) << "outside the arc's curve";
  EXPECT_EQ(at(20, 320), 0x0000FFu) << "the filled path";

  // Merged into one shape, the figures still leave the text an object of
  // its own, in front of them.
  ScopedAppProfile profile;
  WriteProfileInt(CString(u"InsertEMF"), CString(u"MergeAsOneShape"), 1);
  CDorvoObj* merged = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(merged, nullptr) << message;
  parts.clear();
  for (POSITION pos = merged->GetChildren().GetHeadPosition(); pos;) parts.push_back(merged->GetChildren().GetNext(pos));
  // The pie and the square become one object although the text was drawn between them, so the
  // square loses its place in front of the text.
  ASSERT_EQ(parts.size(), 2u);
  auto* shape = dynamic_cast<CGraphicObj*>(parts[0]);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(int(shape->GetOwnCore()->GetPartCount()), 2);
  EXPECT_NE(dynamic_cast<CTextObj*>(parts[1]), nullptr);

  // Texts as shapes: the letters' outlines instead of a text object.
  WriteProfileInt(CString(u"InsertEMF"), CString(u"MergeAsOneShape"), 0);
  WriteProfileInt(CString(u"InsertEMF"), CString(u"TextAsShape"), 1);
  CDorvoObj* outlined = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(outlined, nullptr) << message;
  parts.clear();
  for (POSITION pos = outlined->GetChildren().GetHeadPosition(); pos;)
    parts.push_back(outlined->GetChildren().GetNext(pos));
  // Outlining keeps the number of objects and their order: the letters still stand second, between
  // the pie and the square.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(dynamic_cast<CTextObj*>(parts[1]), nullptr) << "no text object is left";
  EXPECT_TRUE(parts[1]->IsSymbolObj());
  // The two earlier imports are still in the movie, so this compile covers the plain, the merged
  // and the outlined drawing together.
  const std::vector<BYTE> outlines = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(outlines, "metafile-text-shapes");
}

TEST(MetafileImport, AClipPathCutsTheFiguresAndBitmapsDrawnUnderIt) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  NewMovie(doc);
  // Stage pixels per device pixel of the made enhanced metafiles.
  const double k = 250 * 1440.0 / 25.4 / 1000 / 20;
  // The centre is that of the whole drawing before clipping. The blue square gives (25 + 100) / 2
  // = 62.5; the bitmap case gives 260 / 2 = 130, because the hidden square at 220 to 260 still
  // counts towards the drawing's bounds.
  struct Case {
    const char* name;
    MetaBytes bytes;
    double cx, cy;  // the drawing's centre (device pixels)
    std::vector<std::pair<SMetaPoint, bool>> probes;  // device points: drawn there?
  };
  TEmfMaker square;
  // A blue square (25, 25)-(100, 100) under the clip (0, 0)-(50, 50).
  square.Add(39, {1, 0, 0xFF0000, 0}).Add(37, {1}).Add(37, {0x80000008}).Add(59, {}).Add(43, {0, 0, 50, 50}).Add(60, {});
  // Record 67 makes the finished path the clip; mode 5 replaces the clip that was there. The
  // rectangle inside the path brackets is therefore not drawn itself, while this one is drawn and
  // cut to (25, 25)-(50, 50).
  square.Add(67, {5}).Add(43, {25, 25, 100, 100});
  TEmfMaker photo;
  // A bitmap over (0, 0)-(200, 100) under the clip (0, 0)-(100, 100), and a
  // square beside it that the clip hides.
  photo.Add(59, {}).Add(43, {0, 0, 100, 100}).Add(60, {}).Add(67, {5});
  photo.AddParams(81, kovrin::test::EmfStretchDibParams(
                          0, 0, 200, 100, 0, 0, 2, 2, kovrin::test::MakeDib24(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000})));
  photo.Add(39, {1, 0, 0x000000, 0}).Add(37, {1}).Add(43, {220, 0, 260, 40});
  // Each case has one probe inside both the drawing and the clip, and others that the drawing
  // covers but the clip cuts away. Without clipping the latter would show colour and fail.
  const Case cases[] = {
      {"figure", square.Bytes(), 62.5, 62.5, {{{37, 37}, true}, {{80, 80}, false}, {{40, 80}, false}}},
      {"bitmap", photo.Bytes(), 130, 50, {{{50, 50}, true}, {{150, 50}, false}, {{240, 20}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.root->ClearMovie();
    // A fresh movie for each case keeps the previous drawing from showing through where this one
    // should be empty.
    NewMovie(doc);
    UINT message = 0;
    const std::string path = WriteFile(dir, std::string(c.name) + ".emf", c.bytes);
    ASSERT_NE(doc.root->ImportFile(-1, CString::FromUtf8(path), false, message), nullptr) << message;
    const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
    kovrin::test::CheckProducedSwf(swf, std::string("metafile-clip-") + c.name);
    kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
    ASSERT_TRUE(movie.Loaded());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kStageHeight; ++y)
      for (int x = 0; x < kStageWidth; ++x) pixels.push_back(0xFF000000u | movie.Pixel(x, y));
    kovrin::test::WriteArtifact(".png", EncodeFramePng(pixels.data(), kStageWidth, kStageHeight, kStageWidth),
                                std::string("metafile-clip-") + c.name);
    const uint32_t background = movie.Pixel(0, 0) & 0xFFFFFF;
    // Probes compare with the background and not with a colour, so the same loop serves the figure
    // and the bitmap. For the figure, (37, 37) lands at 200 - 25.5 * 0.709 = 181 in both
    // directions before the vertical centre is applied: (181, 131).
    for (const auto& [at, drawn] : c.probes) {
      const uint32_t p =
          movie.Pixel(int(kStageWidth / 2 + (at.x - c.cx) * k), int(kStageHeight / 2 + (at.y - c.cy) * k)) & 0xFFFFFF;
      if (drawn)
        EXPECT_NE(p, background) << at.x << "," << at.y;
      else
        EXPECT_EQ(p, background) << at.x << "," << at.y;
    }
  }
}

// Figures of a pattern brush or a hatch brush are filled with their tile,
// repeated; the movie exports them and the player shows the tile's
// colours.
TEST(MetafileImport, PatternAndHatchBrushesBecomeTiledBitmapFills) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  NewMovie(doc);
  // The bitmap maker takes colours with red in the highest byte, the reverse of the brush records:
  // 0xFF0000 is red here but blue in record 39.
  const MetaBytes dib = kovrin::test::MakeDib24(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  // Offsets count from the start of the record: 8 bytes of type and size plus these six 4-byte
  // fields make 32. The 40-byte bitmap header follows, so the pixels start at 72 and take up what
  // is left of the bitmap.
  std::vector<int64_t> pattern = {1, 0, 32, 40, 72, int64_t(dib.size() - 40)};
  for (int64_t w : kovrin::test::MetaWords(dib)) pattern.push_back(w);
  TEmfMaker emf;
  emf.AddParams(94, pattern).Add(37, {1}).Add(43, {0, 0, 100, 100});
  // Background mode 1 is transparent, so the gaps between the hatch lines are left unpainted.
  emf.Add(39, {2, 2, 0x00FF00, 4}).Add(37, {2}).Add(18, {1}).Add(43, {120, 0, 220, 100});  // green cross hatch
  const std::string path = WriteFile(dir, "patterns.emf", emf.Bytes());
  UINT message = 0;
  CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  ASSERT_EQ(placed->GetChildren().GetCount(), 2);
  for (POSITION pos = placed->GetChildren().GetHeadPosition(); pos;) {
    auto* graphic = dynamic_cast<CGraphicObj*>(placed->GetChildren().GetNext(pos));
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->HasTiledBitmapFill());
  }
  const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(swf, "metafile-patterns");
  kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
  ASSERT_TRUE(movie.Loaded());
  int red = 0, green = 0;
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x) {
      const uint32_t p = movie.Pixel(x, y) & 0xFFFFFF;
      // Each comparison adds 1 when it holds. Green needs no red and no blue at all but may be a
      // little dimmer than full, so a softened hatch line still counts while a white pixel does
      // not.
      red += p == 0xFF0000;
      green += (p & 0xFF00FF) == 0 && ((p >> 8) & 0xFF) > 200;
    }
  // The figure is about 71 x 71 stage pixels, some 5000 in all, so the limit is far below a full
  // fill and just proves that the tile is shown.
  EXPECT_GT(red, 100) << "the pattern's tile";
  EXPECT_GT(green, 10) << "the hatch's lines";
}

TEST(MetafileImport, ABitmapOfTheDrawingIsStretchedOverItsRectangle) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  CSceneObj* scene = NewMovie(doc);
  // Red, green over blue, white, stretched over 200 x 100 device pixels,
  // beside a black square drawn after it.
  TEmfMaker emf;
  emf.AddParams(81, kovrin::test::EmfStretchDibParams(
                        0, 0, 200, 100, 0, 0, 2, 2, kovrin::test::MakeDib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})));
  emf.Add(39, {1, 0, 0x000000, 0}).Add(37, {1}).Add(43, {220, 0, 260, 40});
  const std::string path = WriteFile(dir, "photo.emf", emf.Bytes());
  UINT message = 0;
  CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  EXPECT_EQ(placed->GetParentObj(), scene);
  ASSERT_EQ(placed->GetChildren().GetCount(), 2) << "the bitmap, then the square";
  // The head of the list is the rearmost object, here the bitmap, which was drawn first.
  auto* picture = dynamic_cast<CGraphicObj*>(placed->GetChildren().GetHead());
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->HasClippedBitmapFill());

  const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(swf, "metafile-bitmap");
  kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
  ASSERT_TRUE(movie.Loaded());
  // The drawing's centre (device 130, 50) lies at the stage's centre.
  const double k = 250 * 1440.0 / 25.4 / 1000 / 20;
  auto at = [&](double x, double y) {
    return movie.Pixel(int(kStageWidth / 2 + (x - 130) * k), int(kStageHeight / 2 + (y - 50) * k)) & 0xFFFFFF;
  };
  // Compares two colours channel by channel and allows a difference of 8 in each, since scaling a
  // bitmap can shift its values slightly.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  // Each of the four source pixels covers 100 x 50 device pixels. The probes lie towards the outer
  // corners, away from x = 100 and y = 50, where neighbouring colours may blend.
  EXPECT_TRUE(near(at(20, 20), 0xFF0000)) << std::hex << at(20, 20);
  EXPECT_TRUE(near(at(180, 20), 0x00FF00)) << std::hex << at(180, 20);
  EXPECT_TRUE(near(at(20, 80), 0x0000FF)) << std::hex << at(20, 80);
  EXPECT_TRUE(near(at(180, 80), 0xFFFFFF)) << std::hex << at(180, 80);
  EXPECT_EQ(at(240, 20), 0x000000u) << "the square in front";

  // The bitmap is saved with the movie and read back.
  CDorvoDoc saved;
  // The round trip uses a document of its own, with the same file imported again, so that what is
  // saved holds this one drawing.
  saved.OnNewDocument();
  CDocObj* root = saved.GetDocObj();
  root->ClearMovie();
  root->SetStageSize(kStageWidth, kStageHeight);
  CSceneObj* own = kovrin::test::AddScene(*root, u"Scene 1");
  root->SelectOnly(own, true);
  ASSERT_NE(root->ImportFile(-1, CString::FromUtf8(path), false, message), nullptr) << message;
  const CString stored = CString::FromUtf8(dir.File("photo.qmv"));
  ASSERT_TRUE(saved.OnSaveDocument(stored));
  CDorvoDoc reopened;
  CString error;
  ASSERT_TRUE(reopened.OpenAsUntitled(stored, &error)) << error.ToUtf8();
  // The reopened document has objects of its own, so the picture is looked up afresh by name: the
  // scene, then the group named after the file, then its first child.
  CDorvoObj* scene2 = reopened.GetDocObj()->FindChildByName(CString(u"Scene 1"), nullptr);
  ASSERT_NE(scene2, nullptr);
  CDorvoObj* group = scene2->FindChildByName(CString(u"photo"), nullptr);
  ASSERT_NE(group, nullptr);
  auto* read = dynamic_cast<CGraphicObj*>(group->GetChildren().GetHead());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->HasClippedBitmapFill());
  const std::vector<BYTE> again = kovrin::test::Compile(*reopened.GetDocObj());
  kovrin::test::TRenderedMovie shown(again, kStageWidth, kStageHeight);
  ASSERT_TRUE(shown.Loaded());
  // The helper above reads the first movie, so the point is worked out by hand: 110 left and 30 up
  // from the centre (130, 50) is device point (20, 20), in the red quarter.
  const uint32_t red = shown.Pixel(int(kStageWidth / 2 - 110 * k), int(kStageHeight / 2 - 30 * k)) & 0xFFFFFF;
  EXPECT_TRUE(near(red, 0xFF0000)) << std::hex << red << ": the bitmap's pixels came back";
}

}  // namespace
}  // namespace metafile_import_test
