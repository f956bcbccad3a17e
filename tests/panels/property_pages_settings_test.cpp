// The property pages' further settings without a display: the shape page's
// line look (style, caps, join, miter, flags), image fills, gradient
// interpolation and focal point, fill overlaps and the drawing tools'
// template; the text page's character, paragraph and field options; the
// scene page's anchor, background role, overlap and click action; the clip
// page's closed display and background. Each page's read over one object,
// a mixed selection and the template, its apply as one undo entry, and what
// it refuses. The exported movie is read back by the independent parser of
// scripts/.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <string>

#include "panel_fixtures.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "geometry/shape_with_style.h"
#include "model/doc_root.h"
#include "model/symbol_new_shapes.h"
#include "properties/pages/timeline_pages.h"
#include "properties/shape/shape_page_model.h"
#include "properties/text/text_page_model.h"
#include "styles/gradient.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/produced_swf.h"
#include "text/text_obj.h"

namespace page_settings_test {

using panels_test::AddShape;
using panels_test::Movie;

// Two colours that differ, so that a pair of shapes filled with one each reads as a mixed fill
// colour.
const CColor kRed(255, 0, 0), kBlue(0, 0, 255);

// Looks at the first part and its first line style only. It returns null when that part holds no
// line, which is how the tests tell "None" from a solid line. The object must have a part already,
// since GetFirstShape() is used unchecked. The tests call this again after each Apply instead of
// keeping the pointer, so they don't depend on the style object outliving an edit.
CLineStyle* LineOf(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFirstLineStyle(); }
CFillStyle* FillOf(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false); }

// Copies the first line's dash lengths in order. The result is empty both for a solid line and for
// a shape without a line, so a test that must tell the two apart checks LineOf as well.
std::vector<DWORD> DashesOf(CGraphicObj* g) {
  std::vector<DWORD> out;
  if (CLineStyle* l = LineOf(g))
    for (int i = 0; i < l->GetDashCount(); ++i) out.push_back(l->GetDashAt(i));
  return out;
}

// A small PNG file in `dir`; its path.
CString WritePng(const kovrin::test::TempDir& dir, const char* name) {
  // The image is 8 pixels wide and 6 high; the image fill test checks the 8 again on the decoded
  // bits.
  const auto bytes = kovrin::test::MakePng(kovrin::test::RampImage(8, 6, false), kovrin::test::EPngKind::kRgb, false);
  const std::string path = dir.File(name);
  // Binary mode keeps line-feed bytes inside the PNG from being rewritten on Windows. The stream
  // is a temporary that closes at the end of this statement, so the file is complete before its
  // path is handed out.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return CString::FromUtf8(path);
}

TEST(ShapePageSettings, LineStylesReadFromTheirDashPatterns) {
  Movie movie;
  struct Case {
    std::vector<DWORD> dashes;
    int kind;
  };
  // The whole list has to match, length included: {9, 6, 3} is the dash-dot pattern {9, 6, 3, 6}
  // without its last entry and reads as custom. An empty list is a solid line.
  const Case cases[] = {
      {{}, kLineSolid},          {{18, 6}, kLineDash},  {{9, 3}, kLineGDash},
      {{3, 3}, kLineDot},        {{9, 6, 3, 6}, kLineDashDot}, {{9, 3, 3, 3, 3, 3}, kLineDashDotDot},
      {{1, 1}, kLineAlternative}, {{9, 6, 3}, kLineCustom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(shape_page::LineStyleOf(c.dashes), c.kind);
    // Each case gets a new shape, because AddDash appends and a shared line would gather the
    // patterns of the earlier cases. The third argument is the line's width; 0, as used for the
    // bare shape below, gives a shape with no line at all.
    CGraphicObj* g = AddShape(*movie.scene, kRed, 20, u"g");
    for (DWORD d : c.dashes) LineOf(g)->AddDash(d);
    // The kind is checked twice: above from the bare list, and here through a real line, where
    // Read has to collect the dashes before it names them.
    const ShapePageValues v = shape_page::Read({g});
    EXPECT_TRUE(v.lineStyle.Is(c.kind));
    EXPECT_TRUE(v.dashes.Is(c.dashes));
  }
  // A shape without a line reads as "None".
  EXPECT_TRUE(shape_page::Read({AddShape(*movie.scene, kRed, 0, u"bare")}).lineStyle.Is(kLineNone));
}

TEST(ShapePageSettings, MixedLineLookShowsUndeterminedAndAppliesOnlyTheEditedField) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 60, u"b");
  // Each of these calls makes one property differ between the shapes: the start cap on a, the
  // no-h-scale flag and the dashes on b. What isn't touched, such as the end cap and the
  // no-v-scale flag, stays equal and must still read as determined.
  LineOf(a)->SetStartCap(CStrokeStyle::kCapSquare);
  LineOf(b)->SetNoHScale(true);
  LineOf(b)->AddDash(18);
  LineOf(b)->AddDash(6);
  ShapePageValues v = shape_page::Read({a, b});
  // A value is determined when the selected objects agree on it. Start and end cap are compared
  // separately, so the mixed start cap leaves the end cap known.
  EXPECT_FALSE(v.startCap.determined);
  EXPECT_TRUE(v.endCap.Is(CStrokeStyle::kCapRound));
  EXPECT_FALSE(v.noHScale.determined);
  EXPECT_TRUE(v.noVScale.Is(false));
  EXPECT_FALSE(v.lineStyle.determined);
  EXPECT_FALSE(v.fillColor.determined);

  // Each edit of the line's look: one undo entry, both shapes take it, the
  // fields not edited stay as each shape had them.
  struct Case {
    const char* what;
    std::function<void(ShapePageEdits&)> edit;
    std::function<bool(CLineStyle&)> holds;
  };
  const Case cases[] = {
      {"join", [](ShapePageEdits& e) { e.join = CStrokeStyle::kJoinMiter; },
       [](CLineStyle& l) { return l.GetJoinStyle() == CStrokeStyle::kJoinMiter; }},
      {"miter", [](ShapePageEdits& e) { e.miterLimit = 3.5; }, [](CLineStyle& l) { return l.GetMiterLimit() == 3.5; }},
      {"end cap", [](ShapePageEdits& e) { e.endCap = CStrokeStyle::kCapNone; },
       [](CLineStyle& l) { return l.GetEndCap() == CStrokeStyle::kCapNone; }},
      {"no v-scale", [](ShapePageEdits& e) { e.noVScale = true; }, [](CLineStyle& l) { return l.GetNoVScale(); }},
      {"pixel hinting", [](ShapePageEdits& e) { e.pixelHinting = true; },
       [](CLineStyle& l) { return l.GetPixelHinting(); }},
      {"no close", [](ShapePageEdits& e) { e.noClose = true; }, [](CLineStyle& l) { return l.GetNoClose(); }},
  };
  // Nothing is undone between the cases, so the edits pile up on the same two shapes. The checks
  // after the loop therefore cover the whole series: a field that any one of the six edits
  // overwrote by mistake would show there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = movie.UndoCount();
    // A new edits object has no field set, and a field not set means "leave as it is". Reusing one
    // across the cases would send the earlier fields again and hide what a single edit does.
    ShapePageEdits edits;
    c.edit(edits);
    ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, edits));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_TRUE(c.holds(*LineOf(a)));
    EXPECT_TRUE(c.holds(*LineOf(b)));
  }
  // The start cap was set on a alone before the loop and survives the edit of the end cap. In the
  // same way the no-h-scale flag still differs between the shapes after both took the no-v-scale
  // flag.
  EXPECT_EQ(LineOf(a)->GetStartCap(), CStrokeStyle::kCapSquare);
  EXPECT_FALSE(LineOf(a)->GetNoHScale());
  EXPECT_TRUE(LineOf(b)->GetNoHScale());
  EXPECT_EQ(LineOf(a)->GetStrokeWidth(), 20);
  EXPECT_EQ(LineOf(b)->GetStrokeWidth(), 60);

  // Refused edits write nothing and record nothing.
  const int before = movie.UndoCount();
  // Values outside what a field takes: a cap and a join beyond their constants, the count used as
  // a line kind, a negative miter limit, a focal point past 1 and a line width above 65535, the
  // most that 16 bits hold. The not-a-number width needs a check of its own in Apply, since NaN
  // compares false with both ends of a range.
  const std::function<void(ShapePageEdits&)> refused[] = {
      [](ShapePageEdits& e) { e.startCap = 3; },
      [](ShapePageEdits& e) { e.join = -1; },
      [](ShapePageEdits& e) { e.lineStyle = kLineStyleCount; },
      [](ShapePageEdits& e) { e.miterLimit = -1; },
      [](ShapePageEdits& e) { e.focalPoint = 1.5; },
      [](ShapePageEdits& e) { e.width = std::nan(""); },
      [](ShapePageEdits& e) { e.lineWidth = 70000; },
      [](ShapePageEdits& e) {
        // The kind and the dashes are each of an accepted sort here; the zero length in the second
        // entry is what makes the edit fail, although the first entry is fine.
        e.lineStyle = kLineCustom;
        e.dashes = std::vector<DWORD>{4, 0};
      },
  };
  // Both shapes are passed each time, and the undo count is compared once after the loop, so an
  // entry recorded by any one of the refused edits is enough to fail the test.
  for (const auto& r : refused) {
    ShapePageEdits edits;
    r(edits);
    EXPECT_FALSE(shape_page::Apply(&movie.doc, {a, b}, edits));
  }
  EXPECT_EQ(movie.UndoCount(), before);
}

TEST(ShapePageSettings, LineStylesGiveTheirPatternsAndNoneRemovesTheLines) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* bare = AddShape(*movie.scene, kBlue, 0, u"bare");
  // Walks the line kinds with a fixed pattern, which relies on their enumerators being consecutive
  // from kLineDash to kLineAlternative. The same shape goes through them in turn, so each pattern
  // must replace the one before; appending would leave the second kind with both lists.
  for (int kind = kLineDash; kind <= kLineAlternative; ++kind) {
    ShapePageEdits edits;
    edits.lineStyle = kind;
    ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, edits));
    EXPECT_EQ(DashesOf(a), shape_page::DashesOf(kind));
    EXPECT_EQ(LineOf(a)->GetStrokeWidth(), 20) << "the width stays";
  }
  ShapePageEdits custom;
  // A custom line has no pattern of its own to look up, so the edit carries the kind and the
  // dashes together.
  custom.lineStyle = kLineCustom;
  custom.dashes = std::vector<DWORD>{5, 2, 1, 2};
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, bare}, custom));
  EXPECT_EQ(DashesOf(a), (std::vector<DWORD>{5, 2, 1, 2}));
  // The shape without a line gets one (a black pixel) with the pattern.
  ASSERT_NE(LineOf(bare), nullptr);
  // 20 twips are one pixel, the unit SWF measures in being a twentieth of a pixel.
  EXPECT_EQ(LineOf(bare)->GetStrokeWidth(), 20);
  EXPECT_EQ(DashesOf(bare), (std::vector<DWORD>{5, 2, 1, 2}));

  ShapePageEdits none;
  none.lineStyle = kLineNone;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, bare}, none));
  // "None" takes the line style out of the shape instead of setting its width to 0, hence the null
  // here. Read then reports kLineNone for both shapes, a determined value and not a missing one.
  EXPECT_EQ(LineOf(a), nullptr);
  EXPECT_EQ(LineOf(bare), nullptr);
  EXPECT_TRUE(shape_page::Read({a, bare}).lineStyle.Is(kLineNone));
  ShapePageEdits solid;
  solid.lineStyle = kLineSolid;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, solid));
  // Choosing solid on a shape without a line creates one again. This check has to come before the
  // dashes are looked at, because DashesOf is also empty when there is no line. The custom pattern
  // removed with the old line must not come back.
  ASSERT_NE(LineOf(a), nullptr);
  EXPECT_TRUE(DashesOf(a).empty());
}

// A part drawn with two lines given a dash pattern holds one line after
// it, of the first line's look, and every stroked edge draws it.
TEST(ShapePageSettings, APartOfTwoLinesTakesOneLineWithThePattern) {
  Movie movie;
  auto* g = new CGraphicObj(movie.scene);
  movie.scene->AddChildTail(g);
  g->SetName(CString(u"two lines"));
  auto* part = new CShapeWithStyle();
  // The part is built by hand because this test needs two line styles in one part. The pointer is
  // kept and read after Apply, so the test also expects the edit to work on this same part.
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, kRed);
  part->GetLineStyles().AddSolid(nullptr, kBlue, 40);
  part->GetLineStyles().AddSolid(nullptr, kRed, 100);
  // The fifth argument is the index of the line style and the last two are fill indices. Indices
  // count from 1, and 0 means none: the first rectangle is drawn with the 40 wide line, the second
  // with the 100 wide one and the third with no line.
  part->AddRectangle(0, 0, 400, 200, 1, 1, 0);
  part->AddRectangle(600, 0, 1000, 200, 2, 0, 1);
  part->AddRectangle(0, 400, 400, 600, 0, 1, 0);
  ASSERT_EQ(part->GetLineStyleCount(), 2);
  ShapePageEdits dash;
  dash.lineStyle = kLineDash;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, dash));
  // The table shrinks from two lines to one, so an edge still holding index 2 would point past its
  // end. Every such edge has to be renumbered in the same edit.
  ASSERT_EQ(part->GetLineStyleCount(), 1);
  EXPECT_EQ(DashesOf(g), shape_page::DashesOf(kLineDash));
  EXPECT_EQ(LineOf(g)->GetStrokeWidth(), 40) << "the first line's look";
  // Collects the line index of each edge in list order. The record list also holds records that
  // aren't edges, and these must be skipped before the cast to CEdge.
  std::vector<int> lines;
  for (POSITION p = part->GetHeadPosition(); p;)
    if (CShapeRecord* r = part->GetNext(p); r->IsEdge()) lines.push_back(static_cast<CEdge*>(r)->GetLineStyleIndex());
  // Four edges for each rectangle: before the edit the indices were 1 four times, 2 four times and
  // 0 four times. The 2s became 1, while the 0s stay, since renumbering them would give the third
  // rectangle an outline it never had.
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0})) << "the unstroked edges stay so";
  EXPECT_TRUE(g->GetOwnCore()->HasValidStyleIndices());
}

TEST(ShapePageSettings, AnImageFillsEveryShapeAndTilingFollows) {
  Movie movie;
  kovrin::test::TempDir dir;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  // b has a gradient: the selection's fills are mixed.
  ShapePageEdits gradient;
  // The kind alone is enough to turn a solid fill into a gradient; Apply supplies the gradient
  // itself.
  gradient.fillKind = FillKind::Linear;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {b}, gradient));
  EXPECT_FALSE(shape_page::Read({a, b}).fillKind.determined);

  const CString png = WritePng(dir, "ramp.png");
  const int before = movie.UndoCount();
  ShapePageEdits image;
  // The kind and the file travel in one edit, and the two shapes start from different fills, one
  // solid and one gradient. Both have to be replaced under a single undo entry.
  image.fillKind = FillKind::Bitmap;
  image.imageFile = png;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, image));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  ShapePageValues v = shape_page::Read({a, b});
  EXPECT_TRUE(v.fillKind.Is(FillKind::Bitmap));
  // A new image fill isn't tiled until it is asked for; the export test below relies on this too.
  EXPECT_TRUE(v.bitmapTiled.Is(false));
  EXPECT_TRUE(v.imageFile.Is(png));
  // The cast gives null both for a missing fill and for a fill of another class, so the next check
  // covers both before the bits are used.
  auto* bitmap = dynamic_cast<CFillBitmap*>(FillOf(a));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetBits()->GetWidth(), 8);

  ShapePageEdits tiled;
  // Tiling is sent without a kind or a file, so Apply must keep the image that each shape already
  // has.
  tiled.bitmapTiled = true;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, tiled));
  EXPECT_TRUE(shape_page::Read({a, b}).bitmapTiled.Is(true));

  // A file that is no image changes nothing.
  const std::string junk = dir.File("junk.png");
  // The name ends in .png but the content is plain text, so the refusal has to come from decoding
  // the file and not from its extension.
  std::ofstream(junk) << "not an image";
  ShapePageEdits bad;
  bad.fillKind = FillKind::Bitmap;
  bad.imageFile = CString::FromUtf8(junk);
  const int count = movie.UndoCount();
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {a}, bad));
  EXPECT_EQ(movie.UndoCount(), count);
  // The earlier image is still the fill, so a file that fails to decode must be found out before
  // the old fill is given up.
  EXPECT_TRUE(shape_page::Read({a}).imageFile.Is(png));
}

TEST(ShapePageSettings, GradientInterpolationFocalPointAndOverlaps) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  ShapePageEdits radial;
  radial.fillKind = FillKind::Radial;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, radial));
  // The fill became a gradient in an edit of its own, so these two fields are applied to a
  // gradient that already exists. The focal point runs from -1 to 1; the edit with 1.5 further up
  // is refused.
  ShapePageEdits mode;
  mode.linearRgb = true;
  mode.focalPoint = -0.5;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, mode));
  const ShapePageValues v = shape_page::Read({a});
  EXPECT_TRUE(v.linearRgb.Is(true));
  EXPECT_TRUE(v.focalPoint.Is(-0.5));
  // A solid fill has neither, but fills its overlaps.
  CGraphicObj* solid = AddShape(*movie.scene, kRed, 20, u"s");
  // "seen" is false when no selected object has such a value at all. That differs from
  // "determined" being false, where objects do have the value but disagree.
  EXPECT_FALSE(shape_page::Read({solid}).linearRgb.seen);
  ShapePageEdits overlaps;
  overlaps.fillOverlaps = true;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {solid}, overlaps));
  EXPECT_TRUE(shape_page::Read({solid}).fillOverlaps.Is(true));
}

// Only a solid fill of closed contours fills its overlaps: a gradient or a
// contour left open shows the box off, disabled, and takes no edit.
TEST(ShapePageSettings, FillOverlapsNeedASolidFillOfClosedContours) {
  Movie movie;
  struct Case {
    const char* what;
    std::function<void(CGraphicObj&)> make;
    bool editable;
  };
  const Case cases[] = {
      {"closed solid", [](CGraphicObj&) {}, true},
      {"gradient", [&movie](CGraphicObj& g) {
         // The page's own edit makes the gradient, which leaves an undo entry behind. That is why
         // the count is taken later, just before the edit under test.
         ShapePageEdits radial;
         radial.fillKind = FillKind::Radial;
         shape_page::Apply(&movie.doc, {&g}, radial);
       }, false},
      {"open contour", [](CGraphicObj& g) {
         // Moving the end of the last edge means the contour no longer returns to where it began.
         // The cast is unchecked and relies on the last record of the part being an edge.
         CShapeWithStyle* part = g.GetOwnCore()->GetFirstShape();
         static_cast<CEdge*>(part->GetTail())->SetEndPoint({1, 0});
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGraphicObj* g = AddShape(*movie.scene, kRed, 0, u"g");
    c.make(*g);
    // The flag is set on the object itself, past the page, so that Read has a true flag to report.
    // Where the overlaps can't be filled it must show the box off even so.
    g->SetFillOverlaps(true);
    const ShapePageValues v = shape_page::Read({g});
    EXPECT_EQ(v.fillOverlapsEditable, c.editable);
    EXPECT_EQ(v.fillOverlaps.Is(true), c.editable) << "shown off where it cannot fill";
    // Cleared again before the edit, since otherwise the last check of the loop couldn't tell a
    // flag set by Apply from the one set above.
    g->SetFillOverlaps(false);
    ShapePageEdits on;
    on.fillOverlaps = true;
    const int before = movie.UndoCount();
    EXPECT_EQ(shape_page::Apply(&movie.doc, {g}, on), c.editable);
    EXPECT_EQ(movie.UndoCount(), before + (c.editable ? 1 : 0));
    EXPECT_EQ(g->GetFillOverlaps(), c.editable);
  }
}

// "Fit to Shape": a gradient moved off its shape comes back over the
// shape's bounds; a solid fill has no transform to fit.
TEST(ShapePageSettings, FitToShapeFitsTheGradientToTheShape) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, linear));
  // This is the transform that Apply chose when it made the gradient, kept as the measure for the
  // fit at the end.
  const CMatrix3 first = shape_page::Read({a}).fillMatrix.value;
  ShapePageEdits moved;
  moved.fillMatrix = CMatrix3();
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, moved));
  // Makes sure the gradient really left its place. Without this the last check would pass even if
  // fitting did nothing.
  ASSERT_FALSE(shape_page::Read({a}).fillMatrix.value == first);
  const int before = movie.UndoCount();
  ShapePageEdits fit;
  // This field is a command and not a value to store: no matrix is sent, and Apply works it out
  // from the shape's bounds.
  fit.fitToShape = true;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, fit));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(shape_page::Read({a}).fillMatrix.value == first) << "as the new gradient was fitted";
}

TEST(ShapePageSettings, TheTemplateTakesEditsWithoutUndoAndNewShapesCopyIt) {
  Movie movie;
  CGraphicObj* templ = shape_page::Template(&movie.doc);
  ASSERT_NE(templ, nullptr);
  const ShapePageValues shown = shape_page::Read({templ});
  EXPECT_TRUE(shown.fillKind.Is(FillKind::Solid));
  // The template has a look but no extent, so its size counts as not seen, and an edit that
  // carries a size is refused further down.
  EXPECT_FALSE(shown.width.seen) << "the template has no size";
  EXPECT_TRUE(shown.fillOverlapsEditable) << "a solid fill without open contours";

  const int before = movie.UndoCount();
  ShapePageEdits edits;
  edits.lineStyle = kLineDash;
  edits.lineWidth = 60;
  edits.lineColor = kRed;
  // The two caps get different values, so an end cap taken from the start cap would read as round
  // below and fail.
  edits.startCap = CStrokeStyle::kCapRound;
  edits.endCap = CStrokeStyle::kCapSquare;
  ASSERT_TRUE(shape_page::ApplyToTemplate(&movie.doc, edits));
  EXPECT_EQ(movie.UndoCount(), before);
  ShapePageEdits size;
  size.width = 10;
  EXPECT_FALSE(shape_page::ApplyToTemplate(&movie.doc, size));

  // The rectangle is made through the scene's own call and not through AddShape, because this is
  // the path that copies the template's look. The cast is needed to reach the shape through the
  // object that the call returns.
  auto* drawn = dynamic_cast<CGraphicObj*>(movie.scene->AddRectangleShape(CRect(0, 0, 800, 400)));
  ASSERT_NE(drawn, nullptr);
  const ShapePageValues v = shape_page::Read({drawn});
  EXPECT_TRUE(v.lineStyle.Is(kLineDash));
  EXPECT_TRUE(v.lineWidth.Is(60));
  EXPECT_TRUE(v.lineColor.Is(kRed));
  EXPECT_TRUE(v.endCap.Is(CStrokeStyle::kCapSquare));
}

// A new text is static, so kStatic needs no call here; the other two types are set once the text
// is in the scene.
CTextObj* AddText(Movie& movie, const char16_t* characters, int type) {
  auto* t = new CTextObj(characters, movie.scene);
  movie.scene->AddChildTail(t);
  if (type == CTextContent::kDynamic) t->SetDynamicText();
  if (type == CTextContent::kInput) t->SetInputText();
  return t;
}

TEST(TextPageSettings, EachOptionReadsMixedAndAppliesAsOneUndoEntry) {
  Movie movie;
  // Both texts are input fields, the one type that takes the whole table below: the character
  // limit is refused for dynamic text, and the border and the variable for static text.
  CTextObj* a = AddText(movie, u"Hello", CTextContent::kInput);
  CTextObj* b = AddText(movie, u"World", CTextContent::kInput);
  a->SetBorder(true);
  // The range covers all five letters of "World", so each text has one colour throughout and the
  // mixed colour comes from comparing the two texts.
  b->SetColorInRange(0, 5, kBlue);
  TextPageValues v = text_page::Read({a, b});
  EXPECT_FALSE(v.border.determined);
  EXPECT_FALSE(v.color.determined);
  EXPECT_TRUE(v.textType.Is(CTextContent::kInput));
  EXPECT_TRUE(v.fieldOptionsEditable);
  EXPECT_TRUE(v.maxCharsEditable);

  // Unlike the line cases above, these are checked by reading the page back. Is() holds only for a
  // determined value, so it also proves that both texts took the edit.
  struct Case {
    const char* what;
    std::function<void(TextPageEdits&)> edit;
    std::function<bool(const TextPageValues&)> holds;
  };
  const Case cases[] = {
      {"colour", [](TextPageEdits& e) { e.color = kRed; }, [](const TextPageValues& v) { return v.color.Is(kRed); }},
      {"bold", [](TextPageEdits& e) { e.bold = true; }, [](const TextPageValues& v) { return v.bold.Is(true); }},
      {"italic", [](TextPageEdits& e) { e.italic = true; }, [](const TextPageValues& v) { return v.italic.Is(true); }},
      {"alignment", [](TextPageEdits& e) { e.alignment = 2; },
       [](const TextPageValues& v) { return v.alignment.Is(2); }},
      {"indent", [](TextPageEdits& e) { e.indent = 12; }, [](const TextPageValues& v) { return v.indent.Is(12); }},
      {"leading", [](TextPageEdits& e) { e.leading = 25; }, [](const TextPageValues& v) { return v.leading.Is(25); }},
      {"word wrap", [](TextPageEdits& e) { e.wordWrap = false; },
       [](const TextPageValues& v) { return v.wordWrap.Is(false); }},
      {"border", [](TextPageEdits& e) { e.border = true; }, [](const TextPageValues& v) { return v.border.Is(true); }},
      {"selectable", [](TextPageEdits& e) { e.selectable = true; },
       [](const TextPageValues& v) { return v.selectable.Is(true); }},
      {"password", [](TextPageEdits& e) { e.password = true; },
       [](const TextPageValues& v) { return v.password.Is(true); }},
      {"multiline", [](TextPageEdits& e) { e.multiline = false; },
       [](const TextPageValues& v) { return v.multiline.Is(false); }},
      {"HTML", [](TextPageEdits& e) { e.html = true; }, [](const TextPageValues& v) { return v.html.Is(true); }},
      {"variable", [](TextPageEdits& e) { e.variable = CString(u"score"); },
       [](const TextPageValues& v) { return v.variable.Is(CString(u"score")); }},
      {"max chars", [](TextPageEdits& e) { e.maxChars = 8; },
       [](const TextPageValues& v) { return v.maxChars.Is(8); }},
      {"track as menu", [](TextPageEdits& e) { e.trackAsMenu = true; },
       [](const TextPageValues& v) { return v.trackAsMenu.Is(true); }},
      {"bounds as hit area", [](TextPageEdits& e) { e.boundsAsHitArea = true; },
       [](const TextPageValues& v) { return v.boundsAsHitArea.Is(true); }},
  };
  // The edits add up on the same texts, so each one must be accepted with the earlier options in
  // place. The HTML case also needs the fixture's movie to be SWF 5 or later, because the option
  // is refused before that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = movie.UndoCount();
    TextPageEdits edits;
    c.edit(edits);
    ASSERT_TRUE(text_page::Apply(&movie.doc, {a, b}, edits));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_TRUE(c.holds(text_page::Read({a, b})));
  }
}

// A text locked here or inside a parent whose children are locked shows its values and takes no edit of the page: not
// the formatting either, nor the typing style.
TEST(TextPageSettings, AReadOnlyTextTakesNoEdit) {
  struct Case {
    const char* what;
    std::function<void(Movie&, CTextObj&)> lock;
  };
  const Case cases[] = {
      {"locked", [](Movie&, CTextObj& t) { t.SetReadonlyProperties(true); }},
      {"children of a locked parent", [](Movie& m, CTextObj&) { m.scene->SetReadonlyChildren(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new movie for each case, since the second one locks the scene's children and would
    // otherwise reach into any case that followed.
    Movie movie;
    CTextObj* fine = AddText(movie, u"fine", CTextContent::kStatic);
    CTextObj* t = AddText(movie, u"held", CTextContent::kStatic);
    EXPECT_FALSE(text_page::Read({fine, t}).readOnly);
    c.lock(movie, *t);
    // One read-only text is enough to make the whole selection read-only. In the first case the
    // other text isn't locked at all.
    EXPECT_TRUE(text_page::Read({fine, t}).readOnly);
    const int before = movie.UndoCount();
    // The list's type is spelled out because each lambda has a type of its own, and a plain braced
    // list of them would have no common type to deduce. The edits cover character formatting,
    // paragraph formatting, the text type and the font option.
    for (const std::function<void(TextPageEdits&)>& edit : std::initializer_list<std::function<void(TextPageEdits&)>>{
             [](TextPageEdits& e) { e.color = kRed; }, [](TextPageEdits& e) { e.bold = true; },
             [](TextPageEdits& e) { e.alignment = 1; }, [](TextPageEdits& e) { e.textType = CTextContent::kDynamic; },
             [](TextPageEdits& e) { e.leading = 20; }, [](TextPageEdits& e) { e.deviceFonts = true; }}) {
      TextPageEdits edits;
      edit(edits);
      // Tried with an unlocked text first in the selection, so Apply has to check each text before
      // it writes to any. The second call tries the locked text alone.
      EXPECT_FALSE(text_page::Apply(&movie.doc, {fine, t}, edits));
      EXPECT_FALSE(text_page::Apply(&movie.doc, {t}, edits));
    }
    EXPECT_EQ(movie.UndoCount(), before);
    EXPECT_FALSE(t->GetBoldInRange(0, t->text.GetLength()));
    EXPECT_TRUE(t->IsStaticText());
    // The caret standing in it changes no typing style.
    t->caretPos = t->anchorPos = 1;
    // The typing style goes through a function of its own and not through Apply, so the lock has
    // to be respected there separately.
    TextPageEdits style;
    style.italic = true;
    EXPECT_FALSE(text_page::ApplyTypingStyle(&movie.doc, t, style));
  }
}

// "Track as menu" is for texts that export as buttons (they handle a mouse
// event of their own).
TEST(TextPageSettings, TrackAsMenuNeedsAButtonText) {
  Movie movie;
  CTextObj* plain = AddText(movie, u"plain", CTextContent::kStatic);
  CTextObj* clicked = AddText(movie, u"clicked", CTextContent::kStatic);
  // The handler for a mouse event is what makes this text export as a button. Its type is the same
  // as that of the plain one, so the script alone makes the difference.
  clicked->SetScriptText(CString(u"on (press) {\n}\n"), false);
  EXPECT_FALSE(text_page::Read({plain}).trackAsMenuEditable);
  EXPECT_TRUE(text_page::Read({clicked}).trackAsMenuEditable);
  // Every text of the selection has to qualify: one plain text turns the option off. The lock
  // below turns it off again for a text that does qualify.
  EXPECT_FALSE(text_page::Read({clicked, plain}).trackAsMenuEditable);
  clicked->SetReadonlyProperties(true);
  EXPECT_FALSE(text_page::Read({clicked}).trackAsMenuEditable);
}

TEST(TextPageSettings, FieldOptionsNeedFieldsAndBadValuesAreRefused) {
  Movie movie;
  CTextObj* plain = AddText(movie, u"static", CTextContent::kStatic);
  CTextObj* dynamic = AddText(movie, u"dynamic", CTextContent::kDynamic);
  const TextPageValues v = text_page::Read({plain, dynamic});
  EXPECT_FALSE(v.fieldOptionsEditable);
  EXPECT_FALSE(text_page::Read({dynamic}).maxCharsEditable) << "only input text limits its characters";
  struct Case {
    const char* what;
    std::vector<CTextObj*> texts;
    std::function<void(TextPageEdits&)> edit;
  };
  // Each case is meant to have one reason to fail. Where two fields are set, the first prepares
  // the ground: letter spacing alone is accepted on the static text, so device fonts or HTML cause
  // the refusal, and the text is made an input field so that -1 is refused as a number and not for
  // the type.
  const Case refused[] = {
      {"border on static text", {plain, dynamic}, [](TextPageEdits& e) { e.border = true; }},
      {"variable on static text", {plain}, [](TextPageEdits& e) { e.variable = CString(u"v"); }},
      {"max chars on dynamic text", {dynamic}, [](TextPageEdits& e) { e.maxChars = 4; }},
      {"parent's name on a field", {dynamic}, [](TextPageEdits& e) { e.textFromParent = true; }},
      {"letter spacing on a field", {dynamic}, [](TextPageEdits& e) { e.letterSpacing = 10; }},
      {"letter spacing with device fonts", {plain}, [](TextPageEdits& e) {
         e.deviceFonts = true;
         e.letterSpacing = 10;
       }},
      {"letter spacing on HTML text", {plain}, [](TextPageEdits& e) {
         e.html = true;
         e.letterSpacing = 10;
       }},
      {"negative max chars", {dynamic}, [](TextPageEdits& e) {
         e.textType = CTextContent::kInput;
         e.maxChars = -1;
       }},
      {"variable with a blank", {dynamic}, [](TextPageEdits& e) { e.variable = CString(u"a b"); }},
      {"alignment 4", {dynamic}, [](TextPageEdits& e) { e.alignment = 4; }},
      {"type 3", {dynamic}, [](TextPageEdits& e) { e.textType = 3; }},
      {"indent too large", {dynamic}, [](TextPageEdits& e) { e.indent = 1e6; }},
      {"leading not a number", {dynamic}, [](TextPageEdits& e) { e.leading = std::nan(""); }},
  };
  const int before = movie.UndoCount();
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    TextPageEdits edits;
    c.edit(edits);
    EXPECT_FALSE(text_page::Apply(&movie.doc, c.texts, edits));
  }
  EXPECT_EQ(movie.UndoCount(), before);
  // Letter spacing is static text's own; a field shows none, whatever it
  // was given before it became one.
  TextPageEdits spacing;
  spacing.letterSpacing = 10;
  // The same value on the same text as in the refused cases, now without device fonts or HTML,
  // which shows that the combination was at fault there.
  ASSERT_TRUE(text_page::Apply(&movie.doc, {plain}, spacing));
  EXPECT_TRUE(text_page::Read({plain}).letterSpacing.Is(10));
  EXPECT_TRUE(text_page::Read({plain}).letterSpacingEditable);
  EXPECT_FALSE(text_page::Read({plain, dynamic}).letterSpacingEditable);
  EXPECT_TRUE(text_page::Read({dynamic}).letterSpacing.Is(0));
  // Making the static text input in the same edit lets it take the options.
  TextPageEdits input;
  // Apply has to judge the options by the type the text will have after the edit. Judged by its
  // present static type, the limit and the variable would both be refused. The name with a dot
  // passes, while the one with a blank was refused above.
  input.textType = CTextContent::kInput;
  input.maxChars = 12;
  input.variable = CString(u"_root.name");
  ASSERT_TRUE(text_page::Apply(&movie.doc, {plain}, input));
  EXPECT_EQ(plain->charLimit, 12);
  EXPECT_EQ(plain->variableName, CString(u"_root.name"));
}

// A static text without a box made a field keeps the width it shows and
// starts its lines at the box's edge.
TEST(TextPageSettings, AStaticTextMadeAFieldKeepsItsWidth) {
  Movie movie;
  CTextObj* t = AddText(movie, u"A line of static text", CTextContent::kStatic);
  t->SetMarginsEnabled(false);
  // An indent other than 0, so that the check for 0 at the end shows that the change of type
  // cleared it.
  t->SetIndentInRange(0, t->text.GetLength(), 12);
  const double width = text_page::Read({t}).boxWidth.value;
  // The comparison below allows a difference of 1, so a width near 0 would match almost anything.
  // This keeps the test from passing on a text that was never measured.
  ASSERT_GT(width, 20);
  TextPageEdits edits;
  edits.textType = CTextContent::kDynamic;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {t}, edits));
  const TextPageValues v = text_page::Read({t});
  EXPECT_TRUE(v.margins.Is(true));
  // A field keeps a gutter of 2 pixels on each side of its text, 4 in all. A text that showed 100
  // wide must therefore become a box of about 96.
  EXPECT_NEAR(v.boxWidth.value + 4, width, 1.0) << "the box and its gutter are as wide as the lines were";
  EXPECT_TRUE(v.indent.Is(0));
}

// Before SWF 5 a field that scripts do not address shows its value under
// its own name: the variable field says so and takes no name; the
// placeholder typed back means no variable of its own.
TEST(TextPageSettings, BeforeSwf5AFieldNobodyAddressesGoesByItsName) {
  Movie movie;
  CTextObj* field = AddText(movie, u"12", CTextContent::kDynamic);
  // The field has a variable of its own throughout, so what Read reports below depends on the
  // version and on whether scripts address the field, not on a missing name.
  field->SetVariableName(CString(u"score"));
  struct Case {
    const char* what;
    int swf;
    bool target;
    bool byName;
  };
  const Case cases[] = {
      {"SWF 4", 4, false, true},
      {"SWF 4, a target", 4, true, false},
      {"SWF 5", 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Version and target are set anew for each case, which lets the last one go back to a field
    // that isn't addressed. The name given in the second case stays on the field, and the third
    // must not be misled by it.
    movie.root->SetSwfVersion(c.swf);
    field->SetTargetable(c.target);
    if (c.target) field->SetName(CString(u"counter"));
    EXPECT_EQ(text_page::Read({field}).variableIsObjectName, c.byName);
  }
  // The loop ended at SWF 5, so the state in which a field goes by its name is set up again. In
  // that state the static text below can only differ by its type.
  movie.root->SetSwfVersion(4);
  field->SetTargetable(false);
  EXPECT_FALSE(text_page::Read({AddText(movie, u"s", CTextContent::kStatic)}).variableIsObjectName)
      << "static text has no variable";
  TextPageEdits edits;
  // The placeholder must not be stored as if it were a name. The field still holds "score" from
  // the start, so an empty name afterwards shows that the edit was carried out.
  edits.variable = CString(kUseObjectName);
  ASSERT_TRUE(text_page::Apply(&movie.doc, {field}, edits));
  EXPECT_TRUE(field->variableName.IsEmpty());
}

// HTML needs SWF 5: before it the box is off, shows unchecked even for
// HTML text and takes no edit. Static text sizes its box to its lines:
// auto height shows checked and takes no edit.
TEST(TextPageSettings, HtmlNeedsSwf5AndStaticTextKeepsAutoHeight) {
  Movie movie;
  CTextObj* field = AddText(movie, u"<b>x</b>", CTextContent::kDynamic);
  struct Case {
    const char* what;
    int swf;
    bool editable;
    bool shown;
  };
  const Case cases[] = {{"SWF 4", 4, false, false}, {"SWF 5", 5, true, true}, {"SWF 8", 8, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    movie.root->SetSwfVersion(c.swf);
    // Set on the object directly, since the page refuses this before SWF 5. Read then has an HTML
    // text to show as unchecked in the SWF 4 case.
    field->SetHtml(true);
    const TextPageValues v = text_page::Read({field});
    EXPECT_EQ(v.htmlEditable, c.editable);
    EXPECT_EQ(v.html.Is(true), c.shown);
    // Cleared so that the last check of the loop sees only what Apply did: after a refusal the
    // flag must still be off.
    field->SetHtml(false);
    TextPageEdits on;
    on.html = true;
    EXPECT_EQ(text_page::Apply(&movie.doc, {field}, on), c.editable);
    EXPECT_EQ(field->html, c.editable);
  }
  CTextObj* plain = AddText(movie, u"static", CTextContent::kStatic);
  // The flag is really off on the object, yet Read must show it as on, because static text takes
  // its height from its lines whatever the flag says.
  plain->SetAutoSizeHeight(false);
  EXPECT_TRUE(text_page::Read({plain}).autoHeight.Is(true));
  EXPECT_FALSE(text_page::Read({plain}).autoHeightEditable);
  // A selection with one static text loses the option for the field as well, although the field
  // alone may change it.
  EXPECT_FALSE(text_page::Read({plain, field}).autoHeightEditable);
  EXPECT_TRUE(text_page::Read({field}).autoHeightEditable);
  TextPageEdits height;
  height.autoHeight = false;
  EXPECT_FALSE(text_page::Apply(&movie.doc, {plain}, height));
  EXPECT_TRUE(text_page::Apply(&movie.doc, {field}, height));
}

// "Use Parent Name as Text": static text shows the name of its parent.
TEST(TextPageSettings, StaticTextShowsItsParentsName) {
  Movie movie;
  CTextObj* t = AddText(movie, u"own", CTextContent::kStatic);
  EXPECT_TRUE(text_page::Read({t}).textFromParent.Is(false));
  const int before = movie.UndoCount();
  TextPageEdits edits;
  edits.textFromParent = true;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {t}, edits));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(text_page::Read({t}).textFromParent.Is(true));
  // "Scene 1" is the name of the fixture's scene, which is the text's parent.
  EXPECT_EQ(t->GetDisplayText(), CString(u"Scene 1"));
  edits.textFromParent = false;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {t}, edits));
  // The text's own characters come back when the option is switched off, so showing the parent's
  // name must not overwrite them.
  EXPECT_EQ(t->GetDisplayText(), CString(u"own"));
}

TEST(TextPageSettings, TheTextToolsTemplateTakesEditsWithoutUndo) {
  Movie movie;
  CTextObj* templ = text_page::Template(&movie.doc);
  ASSERT_NE(templ, nullptr);
  const int before = movie.UndoCount();
  TextPageEdits edits;
  edits.color = kRed;
  edits.leading = 20;
  ASSERT_TRUE(text_page::ApplyToTemplate(&movie.doc, edits));
  EXPECT_EQ(movie.UndoCount(), before);
  // The template is a text object like any other and is read by the same function; only the way an
  // edit reaches it differs, and that way records no undo entry.
  const TextPageValues v = text_page::Read({templ});
  EXPECT_TRUE(v.color.Is(kRed));
  EXPECT_TRUE(v.leading.Is(20));
}

TEST(ScenePageSettings, AnchorBackgroundOverlapAndClickLink) {
  Movie movie;
  CSceneObj& scene = *movie.scene;
  // Both this test and the export test label the scene before making it an anchor. In the SWF an
  // anchor is a mark on the frame's label.
  scene.SetLabelScene(true);
  struct Case {
    const char* what;
    std::function<void(ScenePageEdits&)> edit;
    std::function<bool(const ScenePageValues&)> holds;
  };
  // The order matters, as the cases build on one scene. The background role comes last and has to
  // reset the overlap, which the second case set to 5. Read takes a single scene here, so its
  // values are plain ones with no mixed state.
  const Case cases[] = {
      {"anchor", [](ScenePageEdits& e) { e.anchor = true; }, [](const ScenePageValues& v) { return v.anchor; }},
      {"overlap", [](ScenePageEdits& e) { e.overlap = 5; }, [](const ScenePageValues& v) { return v.overlap == 5; }},
      {"next scene", [](ScenePageEdits& e) { e.clickAction = 1; },
       [](const ScenePageValues& v) { return v.clickAction == 1 && v.url.IsEmpty(); }},
      {"link",
       [](ScenePageEdits& e) {
         e.clickAction = 2;
         e.url = CString(u"https://example.org/");
         e.target = CString(u"_blank");
       },
       [](const ScenePageValues& v) {
         return v.clickAction == 2 && v.url == CString(u"https://example.org/") && v.target == CString(u"_blank");
       }},
      {"background role", [](ScenePageEdits& e) { e.backgroundScene = true; },
       [](const ScenePageValues& v) { return v.backgroundScene && v.overlap == 0 && !v.stopAtEnd; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = movie.UndoCount();
    ScenePageEdits edits;
    c.edit(edits);
    ASSERT_TRUE(scene_page::Apply(&movie.doc, scene, edits));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_TRUE(c.holds(scene_page::Read(&scene)));
  }
  const int before = movie.UndoCount();
  ScenePageEdits noUrl;
  noUrl.clickAction = 2;
  // A link needs an address, and one made only of blanks counts as none.
  noUrl.url = CString(u"  ");
  EXPECT_FALSE(scene_page::Apply(&movie.doc, scene, noUrl));
  ScenePageEdits overlap;
  overlap.overlap = -1;
  EXPECT_FALSE(scene_page::Apply(&movie.doc, scene, overlap));
  EXPECT_EQ(movie.UndoCount(), before);
}

TEST(ClipPageSettings, ClosedDisplayBackgroundAndTracking) {
  Movie movie;
  auto* a = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(a);
  auto* b = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(b);
  a->SetShowAsIconWhenEditing(true);
  ClipPageValues v = clip_page::Read({a, b});
  EXPECT_FALSE(v.closedDisplay.determined);
  // The icon flag set on a reads as display 1, while b without it reads as something else, hence
  // the undetermined value above.
  EXPECT_TRUE(clip_page::Read({a}).closedDisplay.Is(1));
  const int before = movie.UndoCount();
  ClipPageEdits edits;
  edits.closedDisplay = 2;
  edits.checkerboard = false;
  edits.background = CColor(10, 20, 30);
  edits.trackAsMenu = true;
  // Four fields on two clips still make one undo entry. The first clip starts with its icon
  // display and the second without, and both must end with display 2.
  ASSERT_TRUE(clip_page::Apply(&movie.doc, {a, b}, edits));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  v = clip_page::Read({a, b});
  EXPECT_TRUE(v.closedDisplay.Is(2));
  EXPECT_TRUE(v.checkerboard.Is(false));
  EXPECT_TRUE(v.background.Is(CColor(10, 20, 30)));
  EXPECT_TRUE(v.trackAsMenu.Is(true));
  ClipPageEdits bad;
  bad.closedDisplay = 3;
  EXPECT_FALSE(clip_page::Apply(&movie.doc, {a}, bad));
}

// What the independent parser says of a movie's settings.
std::string Describe(const std::vector<BYTE>& swf, const std::string& name) {
  // Runs on the bytes before they are written out for the parser, which takes a path. The
  // temporary directory has to live until the parser has read the file, so the description is
  // returned as a string and not as anything that refers to it.
  kovrin::test::CheckProducedSwf(swf, name);
  kovrin::test::TempDir dir;
  const std::string path = dir.File("movie.swf");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
  return kovrin::test::DescribeSwfFile(path);
}

TEST(PageSettingsExport, TheSwfCarriesEachSetting) {
  // Without an interpreter the export can't be read back, so the test is skipped and not failed.
  // This stands first so that no work is done in vain.
  if (kovrin::test::CheckerPython().empty()) GTEST_SKIP() << "no python for the parser";
  Movie movie;
  kovrin::test::TempDir dir;
  // Separate start and end caps, joins, the miter limit and the scaling and hinting flags of a
  // line exist in the format from SWF 8 on; an older version has no place for them.
  movie.root->SetSwfVersion(8);
  movie.scene->SetLabelScene(true);
  CGraphicObj* shape = AddShape(*movie.scene, kRed, 60, u"shape");
  ShapePageEdits line;
  line.startCap = CStrokeStyle::kCapSquare;
  line.join = CStrokeStyle::kJoinMiter;
  line.miterLimit = 4;
  line.noHScale = true;
  line.pixelHinting = true;
  line.fillKind = FillKind::Bitmap;
  line.imageFile = WritePng(dir, "fill.png");
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {shape}, line));
  CTextObj* text = AddText(movie, u"Name", CTextContent::kInput);
  TextPageEdits options;
  options.border = true;
  options.password = true;
  options.wordWrap = true;
  options.variable = CString(u"userName");
  options.maxChars = 10;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {text}, options));
  ScenePageEdits anchor;
  anchor.anchor = true;
  ASSERT_TRUE(scene_page::Apply(&movie.doc, *movie.scene, anchor));

  std::vector<BYTE> swf;
  CString error;
  // Stops the test on failure, since the bytes wouldn't be worth describing; the compiler's own
  // message is added to the report.
  ASSERT_TRUE(CompileMovieToSwf(*movie.root, CString::FromUtf8(dir.File("out.swf")), swf, &error))
      << error.ToUtf8();
  const std::string described = Describe(swf, "PageSettingsExport");
  // "clipped" is the image fill without tiling, which is what a new image fill gets when the edit
  // says nothing about it.
  EXPECT_NE(described.find("clipped)"), std::string::npos) << described;
  // Start cap 2 is square and join 2 is miter, as set above. The end cap wasn't edited and keeps
  // the round default, 0. The width of 60 comes from AddShape, which shows that the edit left it
  // alone.
  EXPECT_NE(described.find("line(width=60 startcap=2 join=2 endcap=0 miter=4.00"), std::string::npos) << described;
  EXPECT_NE(described.find("nohscale pixelhinting"), std::string::npos) << described;
  EXPECT_NE(described.find("wordwrap"), std::string::npos) << described;
  EXPECT_NE(described.find("password"), std::string::npos) << described;
  EXPECT_NE(described.find("border"), std::string::npos) << described;
  EXPECT_NE(described.find("maxlength=10"), std::string::npos) << described;
  EXPECT_NE(described.find("variable=userName"), std::string::npos) << described;
  // The scene is named "Scene 1"; its label in the movie has an underscore in place of the blank.
  EXPECT_NE(described.find("label Scene_1 anchor"), std::string::npos) << described;
}

}  // namespace page_settings_test
