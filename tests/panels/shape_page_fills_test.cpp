// The shape page's fills without a display: the fill of a shape's line
// edited as a colour, gradient or image (and what a movie before SWF 8
// refuses), the colour stops a gradient may have, the preview drawn for
// fills that are no image, the image texts, and which controls take input
// under each condition (SWF version, locking, library links, shape tweens).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel_fixtures.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "properties/shape/shape_page_library.h"
#include "properties/shape/shape_page_model.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/produced_swf.h"

namespace shape_page_fills_test {

using panels_test::AddShape;
using panels_test::Movie;

const CColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 160, 0);

CShapeWithStyle* PartOf(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape(); }
CFillStyle* ShapeFill(CGraphicObj* g) { return PartOf(g)->GetFirstFillStyle(false); }
CFillStyle* LineFill(CGraphicObj* g) { return PartOf(g)->GetFirstLineStyle()->GetFill(); }

CString WritePng(const kovrin::test::TempDir& dir, const char* name) {
  const auto bytes = kovrin::test::MakePng(kovrin::test::RampImage(8, 6, false), kovrin::test::EPngKind::kRgb, false);
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return CString::FromUtf8(path);
}

CGraphicObj* Named(Movie& movie, const char16_t* name) {
  const CDorvoObjList& children = movie.scene->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;)
    if (auto* g = dynamic_cast<CGraphicObj*>(children.GetNext(p)); g && g->GetName() == CString(name)) return g;
  return nullptr;
}

// Each kind given to the lines of two shapes reaches their lines only, as
// one undo entry that Undo takes back; the SWF 8 movie carries it as the
// line's fill.
TEST(ShapePageLineFill, EachKindGoesToTheLinesAndNotTheShapes) {
  kovrin::test::TempDir dir;
  const CString png = WritePng(dir, "line.png");
  struct Case {
    const char* name;
    FillKind kind;
    const char* swf;  // what the parser says of the line's fill
  } cases[] = {
      {"colour", FillKind::Solid, nullptr},
      {"linear", FillKind::Linear, "fill=gradient(0x10"},
      {"radial", FillKind::Radial, "fill=gradient(0x12"},
      {"image", FillKind::Bitmap, "fill=bitmap("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie movie;
    movie.root->SetSwfVersion(8);
    CGraphicObj* a = AddShape(*movie.scene, kRed, 60, u"a");
    CGraphicObj* b = AddShape(*movie.scene, kBlue, 60, u"b");
    ShapePageEdits edits;
    edits.fillTarget = FillTarget::kLine;
    edits.fillKind = c.kind;
    if (c.kind == FillKind::Solid) edits.fillColor = kGreen;
    if (c.kind == FillKind::Linear || c.kind == FillKind::Radial) edits.gradient = shape_page::TwoStops(kGreen, kBlue);
    if (c.kind == FillKind::Bitmap) edits.imageFile = png;
    const int before = movie.UndoCount();
    ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, edits));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    const ShapePageValues line = shape_page::Read({a, b}, FillTarget::kLine);
    EXPECT_TRUE(line.fillKind.Is(c.kind));
    EXPECT_EQ(line.fillTarget, FillTarget::kLine);
    if (c.kind == FillKind::Solid) { EXPECT_TRUE(line.fillColor.Is(kGreen)); }
    if (c.kind == FillKind::Bitmap) { EXPECT_TRUE(line.imageFile.Is(png)); }
    // The shapes' own fills keep their colours.
    EXPECT_FALSE(shape_page::Read({a, b}).fillColor.determined);
    EXPECT_TRUE(shape_page::Read({a}).fillColor.Is(kRed));
    EXPECT_TRUE(ShapeFill(b)->IsSolid());
    if (c.swf) {
      std::vector<BYTE> swf;
      CString error;
      ASSERT_TRUE(CompileMovieToSwf(*movie.root, CString::FromUtf8(dir.File("line.swf")), swf, &error))
          << error.ToUtf8();
      kovrin::test::WriteArtifact(std::string("-") + c.name + ".swf", swf);
      if (!kovrin::test::CheckerPython().empty()) {
        kovrin::test::CheckProducedSwf(swf, c.name);
        const std::string path = dir.File("described.swf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
        const std::string described = kovrin::test::DescribeSwfFile(path);
        EXPECT_NE(described.find(c.swf), std::string::npos) << described;
        // The image line's bitmap is defined in the movie (id 0 is none).
        EXPECT_EQ(described.find("id=0 "), std::string::npos) << described;
      }
    }
    movie.doc.Undo();
    a = Named(movie, u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(LineFill(a)->IsSolid());
    EXPECT_TRUE(shape_page::Read({a}, FillTarget::kLine).fillColor.Is(CColor(0, 0, 0)));
  }
}

// Before SWF 8 a line is drawn in one colour: a gradient or image for it
// is refused and nothing is recorded; the colour still goes.
TEST(ShapePageLineFill, BeforeSwf8OnlyAColourReachesALine) {
  kovrin::test::TempDir dir;
  Movie movie;
  movie.root->SetSwfVersion(7);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 60, u"a");
  const int before = movie.UndoCount();
  ShapePageEdits gradient;
  gradient.fillTarget = FillTarget::kLine;
  gradient.fillKind = FillKind::Linear;
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {a}, gradient));
  ShapePageEdits image;
  image.fillTarget = FillTarget::kLine;
  image.fillKind = FillKind::Bitmap;
  image.imageFile = WritePng(dir, "old.png");
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {a}, image));
  EXPECT_EQ(movie.UndoCount(), before);
  EXPECT_TRUE(LineFill(a)->IsSolid());
  ShapePageEdits colour;
  colour.fillTarget = FillTarget::kLine;
  colour.fillColor = kGreen;
  EXPECT_TRUE(shape_page::Apply(&movie.doc, {a}, colour));
  EXPECT_TRUE(shape_page::Read({a}, FillTarget::kLine).fillColor.Is(kGreen));
  // The shape's own fill may still be a gradient.
  ShapePageEdits own;
  own.fillKind = FillKind::Linear;
  EXPECT_TRUE(shape_page::Apply(&movie.doc, {a}, own));
}

// A line style chosen for a line that follows a library stroke style
// gives that line its own pattern: the library's style and the other lines
// linked to it keep theirs.
TEST(ShapePageLineStyle, ALinkedLineLeavesTheLibraryStyleAlone) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 40, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 40, u"b");
  using shape_page::LibraryTarget;
  ASSERT_EQ(shape_page::AddToLibrary(&movie.doc, {a, b}, LibraryTarget::kLine, CString(u"Outline"), true),
            shape_page::AddToLibraryResult::kAdded);
  ASSERT_EQ(shape_page::LinkName(*b, LibraryTarget::kLine), CString(u"Outline"));
  ShapePageEdits dash;
  dash.lineStyle = kLineDash;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, dash));
  EXPECT_TRUE(shape_page::Read({a}).lineStyle.Is(kLineDash));
  EXPECT_TRUE(shape_page::LinkName(*a, LibraryTarget::kLine).IsEmpty());
  EXPECT_TRUE(shape_page::Read({a}).lineWidth.Is(40)) << "the look it showed";
  EXPECT_TRUE(shape_page::Read({b}).lineStyle.Is(kLineSolid)) << "the other linked line";
  EXPECT_EQ(shape_page::LinkName(*b, LibraryTarget::kLine), CString(u"Outline"));
}

// A single image covers the shape; a tiled one starts at its own size.
TEST(ShapePageImage, ASingleImageIsFittedAndATileIsNot) {
  kovrin::test::TempDir dir;
  const CString png = WritePng(dir, "tile.png");
  for (const bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiled" : "single");
    Movie movie;
    CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
    ShapePageEdits image;
    image.fillKind = FillKind::Bitmap;
    image.imageFile = png;
    image.bitmapTiled = tiled;
    ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, image));
    const CMatrix3* m = ShapeFill(a)->GetMatrix();
    ASSERT_NE(m, nullptr);
    // The shape is 400 x 200 twips, the image 8 x 6 pixels (160 x 120).
    if (tiled) EXPECT_NEAR(m->GetScale().x, 1.0, 1e-9);
    else EXPECT_NEAR(m->GetScale().x, 400.0 / 160.0, 0.05);
  }
}

// A move effect that tweens the shape; its key shape starts as a copy.
CEffectBase* AddShapeTween(CGraphicObj* g) {
  auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandMoveEffect, &g->GetEffectList()));
  EXPECT_NE(e, nullptr);
  if (!e) return nullptr;
  e->SetStartFrame(0);
  e->SetDuration(10);
  g->AddEffect(e);
  e->SetHasMorph(true);
  EXPECT_TRUE(g->HasShapeMorph());
  return e;
}

// A tween blends fills of one kind: a new kind, image or gradient mode
// reaches the key shape too.
TEST(ShapePageGradient, ANewKindReachesTheTweensKeyShape) {
  kovrin::test::TempDir dir;
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CEffectBase* tween = AddShapeTween(a);
  ASSERT_NE(tween, nullptr);
  const auto keyFill = [&] { return tween->GetMorphTargetShape()->GetFirstShape()->GetFirstFillStyle(false); };
  ASSERT_TRUE(keyFill() && keyFill()->IsSolid());
  ShapePageEdits radial;
  radial.fillKind = FillKind::Radial;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, radial));
  ASSERT_TRUE(keyFill()->IsGradient());
  EXPECT_TRUE(static_cast<CFillGrad*>(keyFill())->IsRadial());
  ShapePageEdits image;
  image.fillKind = FillKind::Bitmap;
  image.imageFile = WritePng(dir, "key.png");
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, image));
  EXPECT_TRUE(keyFill()->IsBitmap());
}

// A line style goes to the tween's key shapes in turn, keeping each key's
// width and colour, and stops at the first key that already draws the
// shape's line with the new pattern: the keys after it are left as they
// are. "None" takes every key's line; "Solid" gives every key one again.
TEST(ShapePageLine, ALineStyleReachesTheKeyShapesUpToOneThatHasIt) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CEffectBase* first = AddShapeTween(a);
  ASSERT_NE(first, nullptr);
  auto* second = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandMoveEffect, &a->GetEffectList()));
  ASSERT_NE(second, nullptr);
  second->SetStartFrame(10);
  second->SetDuration(10);
  a->AddEffect(second);
  second->SetHasMorph(true);
  std::vector<CShapeCore*> cores;
  a->CollectShapeCores(cores, nullptr);
  ASSERT_EQ(cores.size(), 3u) << "the shape and two keys";
  const auto lineOf = [&](size_t core) { return cores[core]->GetFirstShape()->GetFirstLineStyle(); };
  const auto dashes = [&](size_t core) {
    std::vector<DWORD> out;
    if (CLineStyle* l = lineOf(core))
      for (int i = 0; i < l->GetDashCount(); ++i) out.push_back(l->GetDashAt(i));
    return out;
  };
  // The last key is wider: it keeps its width.
  lineOf(2)->SetWidth(100);
  ShapePageEdits dash;
  dash.lineStyle = kLineDash;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, dash));
  for (size_t i = 0; i < cores.size(); ++i) EXPECT_EQ(dashes(i), shape_page::DashesOf(kLineDash)) << "core " << i;
  EXPECT_EQ(lineOf(2)->GetStrokeWidth(), 100);

  // The first key already has the dotted line the shape is given: the
  // last key keeps its dashes.
  CDWordArray dots;
  for (DWORD d : shape_page::DashesOf(kLineDot)) dots.Add(d);
  lineOf(1)->SetDashPattern(dots);
  ShapePageEdits dot;
  dot.lineStyle = kLineDot;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, dot));
  EXPECT_EQ(dashes(0), shape_page::DashesOf(kLineDot));
  EXPECT_EQ(dashes(2), shape_page::DashesOf(kLineDash)) << "after a key that had it";

  ShapePageEdits none;
  none.lineStyle = kLineNone;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, none));
  for (size_t i = 0; i < cores.size(); ++i) EXPECT_EQ(lineOf(i), nullptr) << "core " << i;
  ShapePageEdits solid;
  solid.lineStyle = kLineSolid;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, solid));
  for (size_t i = 0; i < cores.size(); ++i) {
    ASSERT_NE(lineOf(i), nullptr) << "core " << i;
    EXPECT_TRUE(dashes(i).empty());
  }
}

// Lines draw alike when their widths lie within the tolerance (pixels) and
// everything else of their look is the same.
TEST(ShapePageLine, SimilarLinesDifferOnlyWithinTheTolerance) {
  const auto line = [](WORD width, const CColor& colour) {
    return std::make_unique<CLineStyle>(nullptr, new CFillSolid(nullptr, colour), width);
  };
  const auto base = line(40, kRed);
  struct Case {
    const char* name;
    std::function<void(CLineStyle&)> change;
    bool similar;
  } cases[] = {
      {"the same", [](CLineStyle&) {}, true},
      {"wider by 0.5 pixels", [](CLineStyle& l) { l.SetWidth(50); }, true},
      {"wider by 0.55 pixels", [](CLineStyle& l) { l.SetWidth(51); }, false},
      {"another colour", [](CLineStyle& l) { l.SetFill(new CFillSolid(nullptr, kBlue)); }, false},
      {"another cap", [](CLineStyle& l) { l.SetStartCap(CStrokeStyle::kCapSquare); }, false},
      {"another join", [](CLineStyle& l) { l.SetJoinStyle(CStrokeStyle::kJoinMiter); }, false},
      {"pixel hinting", [](CLineStyle& l) { l.SetPixelHinting(true); }, false},
      {"dashed",
       [](CLineStyle& l) {
         CDWordArray d;
         d.Add(18);
         d.Add(6);
         l.SetDashPattern(d);
       },
       false},
  };
  for (const Case& c : cases) {
    const auto other = line(40, kRed);
    c.change(*other);
    EXPECT_EQ(base->IsSimilar(*other, 0.5), c.similar) << c.name;
    EXPECT_EQ(other->IsSimilar(*base, 0.5), c.similar) << c.name;
  }
}

// The whole-shape winding rule (the SWF 10 player fills overlaps itself)
// is kept with the shape, saved with the movie, and a change to several
// shapes gives them the first shape's.
TEST(ShapePageFill, WholeShapeWindingIsAppliedSavedAndLoaded) {
  kovrin::test::TempDir dir;
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  a->SetWholeShapeWinding(true);
  EXPECT_TRUE(shape_page::Read({a}).wholeShapeWinding.Is(true));
  EXPECT_FALSE(shape_page::Read({a, b}).wholeShapeWinding.determined);
  ShapePageEdits edits;
  edits.fillColor = kGreen;
  edits.wholeShapeWinding = true;
  const int undos = movie.UndoCount();
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, edits));
  EXPECT_EQ(movie.UndoCount(), undos + 1) << "one entry with the colour";
  EXPECT_TRUE(b->GetWholeShapeWinding());
  EXPECT_FALSE(b->GetWindingFill()) << "scripts still read the old property as false";

  const std::string path = dir.File("winding.qmv");
  CString error;
  ASSERT_TRUE(movie.doc.OnSaveDocument(CString::FromUtf8(path), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(path), "whole-shape-winding");
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(path), &error)) << error.ToUtf8();
  auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  for (const char16_t* name : {u"a", u"b"}) {
    auto* g = dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(name), false, nullptr, true));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetWholeShapeWinding());
  }
  reloaded.SetModifiedFlag(FALSE);
  movie.doc.SetModifiedFlag(FALSE);
}

// A part of two colours given a gradient (or back a colour) holds one
// fill afterwards, and every filled side of its edges uses it; a linear
// gradient turned radial is no other kind, a colour beside it is.
TEST(ShapePageGradient, TwoColoursOfOnePartBecomeOneGradient) {
  Movie movie;
  auto* g = new CGraphicObj(movie.scene);
  movie.scene->AddChildTail(g);
  g->SetName(CString(u"two"));
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, kRed);
  part->GetFillStyles().AddSolidFill(nullptr, kBlue);
  part->AddRectangle(0, 0, 400, 200, 0, 1, 0);
  part->AddRectangle(600, 0, 1000, 200, 0, 0, 2);
  const auto filledSides = [&] {
    std::vector<int> sides;
    for (POSITION p = part->GetHeadPosition(); p;)
      if (CShapeRecord* r = part->GetNext(p); r->IsEdge()) {
        auto* e = static_cast<CEdge*>(r);
        for (int f : {e->GetFillStyle0(), e->GetFillStyle1()})
          if (f) sides.push_back(f);
      }
    return sides;
  };
  ASSERT_EQ(filledSides().size(), 8u);
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, linear));
  ASSERT_EQ(part->GetFillStyleCount(), 1);
  EXPECT_TRUE(part->GetFillStyle(1)->IsGradient());
  EXPECT_EQ(filledSides(), std::vector<int>(8, 1)) << "every filled side uses the one gradient";
  ASSERT_TRUE(g->GetOwnCore()->HasValidStyleIndices());
  // Linear to radial: the gradient turns, the colour added beside it goes.
  part->GetFillStyles().AddSolidFill(nullptr, kGreen);
  ShapePageEdits radial;
  radial.fillKind = FillKind::Radial;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, radial));
  ASSERT_EQ(part->GetFillStyleCount(), 1) << "the green fill is of another kind: it goes too";
  EXPECT_TRUE(static_cast<CFillGrad*>(part->GetFillStyle(1))->IsRadial());
  // Back to a colour: again one fill.
  part->GetFillStyles().AddRadialGradientFill(nullptr, std::vector<CColor>{kRed, kBlue}.data(),
                                              std::vector<BYTE>{0, 255}.data(), 2, CMatrix3());
  ShapePageEdits solid;
  solid.fillKind = FillKind::Solid;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, solid));
  ASSERT_EQ(part->GetFillStyleCount(), 1);
  EXPECT_TRUE(part->GetFillStyle(1)->IsSolid());
  EXPECT_EQ(filledSides(), std::vector<int>(8, 1));
}

// A new kind covers the area the old fill covered: a gradient turned image
// (and back) keeps its square's place and size, scaled by the old square
// over the new one, where a colour turned gradient is fitted to the shape.
TEST(ShapePageGradient, ANewKindKeepsTheAreaTheOldFillCovered) {
  kovrin::test::TempDir dir;
  Movie movie;
  CGraphicObj* g = AddShape(*movie.scene, kRed, 20, u"g");
  const auto covered = [&] {
    CFillStyle* fill = ShapeFill(g);
    CRect square;
    EXPECT_TRUE(fill && fill->GetReferenceRect(square) && fill->GetMatrix());
    return fill->GetMatrix()->TransformRect(CDoubleRect(square.left, square.top, square.right, square.bottom));
  };
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, linear));
  // Moved and turned away from the fitted square.
  CMatrix3 turned(0.01, 0.004, 0, -0.002, 0.02, 0, 35, 70, 1);
  ShapeFill(g)->SetMatrix(turned);
  const CDoubleRect gradientArea = covered();
  ShapePageEdits image;
  image.fillKind = FillKind::Bitmap;
  image.imageFile = WritePng(dir, "area.png");
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, image));
  ASSERT_TRUE(ShapeFill(g)->IsBitmap());
  const CDoubleRect imageArea = covered();
  EXPECT_NEAR(imageArea.left, gradientArea.left, 0.5);
  EXPECT_NEAR(imageArea.top, gradientArea.top, 0.5);
  EXPECT_NEAR(imageArea.right, gradientArea.right, 0.5);
  EXPECT_NEAR(imageArea.bottom, gradientArea.bottom, 0.5);
  ShapePageEdits radial;
  radial.fillKind = FillKind::Radial;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, radial));
  ASSERT_TRUE(ShapeFill(g)->IsGradient());
  EXPECT_TRUE(ShapeFill(g)->GetMatrix()->IsNear(turned, 1e-6)) << "back to the gradient's own matrix";
}

std::vector<GradientStop> Stops(int n) {
  std::vector<GradientStop> out;
  for (int i = 0; i < n; ++i) out.push_back({CColor(BYTE(i * 20), 0, 0), n > 1 ? i * 255 / (n - 1) : 0});
  return out;
}

// Eight stops before SWF 8 and for a shape tween (its keys blend up to
// eight), fifteen otherwise; a ramp beyond the limit is refused, unless
// the fill holds more already (read from a file): then it may still be
// edited and lose stops, but gain none.
TEST(ShapePageGradient, TheStopLimitFollowsTheVersionAndShapeTweens) {
  struct Case {
    const char* name;
    int swf;
    bool tween;
    int limit;
  } cases[] = {
      {"SWF 7", 7, false, 8},
      {"SWF 8", 8, false, 15},
      {"SWF 8 with a shape tween", 8, true, 8},
      {"SWF 10", 10, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie movie;
    movie.root->SetSwfVersion(c.swf);
    CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
    if (c.tween) AddShapeTween(a);
    EXPECT_EQ(shape_page::GradientStopLimit(&movie.doc, {a}), c.limit);
    ShapePageEdits over;
    over.fillKind = FillKind::Linear;
    over.gradient = Stops(c.limit + 1);
    EXPECT_FALSE(shape_page::Apply(&movie.doc, {a}, over));
    ShapePageEdits at;
    at.fillKind = FillKind::Linear;
    at.gradient = Stops(c.limit);
    EXPECT_TRUE(shape_page::Apply(&movie.doc, {a}, at));
    EXPECT_EQ(int(shape_page::Read({a}).gradient.value.size()), c.limit);
    // A fill holds fifteen stops at most: only the lower limit can be
    // exceeded by a file.
    if (c.limit >= 15) continue;
    {
      std::vector<CColor> colours;
      std::vector<BYTE> ratios;
      for (const GradientStop& stop : Stops(c.limit + 3)) {
        colours.push_back(stop.color);
        ratios.push_back(BYTE(stop.ratio));
      }
      a->GetOwnCore()->GetFirstShape()->GetFillStyles().SetLinearGradientFillAt(0, nullptr, colours.data(), ratios.data(),
                                                                                 int(colours.size()), CMatrix3());
    }
    ASSERT_EQ(int(shape_page::Read({a}).gradient.value.size()), c.limit + 3);
    for (const auto& [count, taken] : {std::pair{c.limit + 3, true}, {c.limit + 2, true}, {c.limit + 4, false}}) {
      ShapePageEdits held;
      held.gradient = Stops(count);
      EXPECT_EQ(shape_page::Apply(&movie.doc, {a}, held), taken) << count << " stops";
    }
    EXPECT_EQ(int(shape_page::Read({a}).gradient.value.size()), c.limit + 2);
  }
}

// The preview of a fill that is no image.
TEST(ShapePagePreview, ColourRampOrCross) {
  const DWORD face = 0xFFF0F0F0u, shadow = 0xFFA0A0A0u;
  ShapePageValues solid;
  solid.fillKind.Take(FillKind::Solid);
  solid.fillColor.Take(CColor(255, 0, 0, 128));
  ShapePageValues ramp;
  ramp.fillKind.Take(FillKind::Linear);
  ramp.gradient.Take(shape_page::TwoStops(CColor(0, 0, 0), CColor(255, 255, 255)));
  ShapePageValues radial = ramp;
  radial.fillKind = Mixed<FillKind>();
  radial.fillKind.Take(FillKind::Radial);
  ShapePageValues none;
  none.fillKind.Take(FillKind::None);
  ShapePageValues mixed;
  mixed.fillKind.Take(FillKind::Solid);
  mixed.fillKind.Take(FillKind::Linear);
  struct Case {
    const char* name;
    const ShapePageValues* v;
    int x, y;
    DWORD expected;
  } cases[] = {
      // Half-transparent red over white.
      {"solid", &solid, 5, 7, 0xFFFF7F7Fu},
      {"linear, left end", &ramp, 0, 3, 0xFF000000u},
      {"linear, right end", &ramp, 15, 3, 0xFFFFFFFFu},
      {"radial, centre", &radial, 8, 8, 0xFF111111u},
      {"radial, corner", &radial, 0, 0, 0xFFFFFFFFu},
      {"no fill, diagonal", &none, 4, 4, shadow},
      {"no fill, other diagonal", &none, 11, 4, shadow},
      {"no fill, edge", &none, 8, 0, face},
      {"mixed kinds", &mixed, 0, 0, shadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DWORD> px = shape_page::PreviewPixels(*c.v, 16, 16);
    ASSERT_EQ(px.size(), 256u);
    EXPECT_EQ(px[size_t(c.y) * 16 + size_t(c.x)], c.expected) << std::hex << px[size_t(c.y) * 16 + size_t(c.x)];
  }
  EXPECT_TRUE(shape_page::PreviewPixels(solid, 0, 4).empty());
}

// An image fill names its picture as read and as encoded.
TEST(ShapePagePreview, AnImageFillHasItsTexts) {
  kovrin::test::TempDir dir;
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  ShapePageEdits image;
  image.fillKind = FillKind::Bitmap;
  image.imageFile = WritePng(dir, "texts.png");
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, image));
  const ShapePageValues v = shape_page::Read({a});
  ASSERT_TRUE(v.imageInfo.determined);
  EXPECT_EQ(v.imageInfo.value.Left(3), CString(u"8x6")) << v.imageInfo.value.ToUtf8();
  EXPECT_TRUE(v.encodedInfo.determined);
  // A colour has none.
  EXPECT_FALSE(shape_page::Read({AddShape(*movie.scene, kRed, 20, u"b")}).imageInfo.seen);
}

// Which controls take input: the values shown and the conditions.
TEST(ShapePageEnabling, EachConditionEnablesItsControls) {
  ShapePageValues solid;
  solid.fillKind.Take(FillKind::Solid);
  solid.lineStyle.Take(kLineSolid);
  solid.join.Take(0);
  solid.fillMatrix.MarkMixed();
  solid.fillOverlapsEditable = true;
  solid.fillOverlaps.Take(false);
  ShapePageValues radial = solid;
  radial.fillKind = Mixed<FillKind>();
  radial.fillKind.Take(FillKind::Radial);
  radial.fillMatrix = Mixed<CMatrix3>();
  radial.fillMatrix.Take(CMatrix3());
  ShapePageValues linear = radial;
  linear.fillKind = Mixed<FillKind>();
  linear.fillKind.Take(FillKind::Linear);
  ShapePageValues tiled = radial;
  tiled.fillKind = Mixed<FillKind>();
  tiled.fillKind.Take(FillKind::Bitmap);
  tiled.bitmapTiled.Take(true);
  tiled.imageFile.Take(CString(u"/tmp/a.png"));
  ShapePageValues single = tiled;
  single.bitmapTiled = Mixed<bool>();
  single.bitmapTiled.Take(false);
  ShapePageValues mitred = solid;
  mitred.join = Mixed<int>();
  mitred.join.Take(2);
  ShapePageValues noLine = solid;
  noLine.lineStyle = Mixed<int>();
  noLine.lineStyle.Take(kLineNone);
  ShapePageValues overlapping = solid;
  overlapping.fillOverlaps = Mixed<bool>();
  overlapping.fillOverlaps.Take(true);

  ShapePageConditions open;
  ShapePageConditions swf7 = open;
  swf7.swf8 = false;
  ShapePageConditions locked = open;
  locked.locked = true;
  ShapePageConditions fillLinked = open;
  fillLinked.fillLinked = true;
  ShapePageConditions lineLinked = open;
  lineLinked.lineLinked = true;
  ShapePageConditions lineFillLinked = open;
  lineFillLinked.lineFillLinked = true;
  ShapePageConditions tween = open;
  tween.keyframed = true;
  ShapePageConditions lineFill = open;
  lineFill.editTarget = 1;
  ShapePageConditions lineFill7 = lineFill;
  lineFill7.swf8 = false;
  ShapePageConditions templ = open;
  templ.templateMode = true;
  ShapePageConditions empty = open;
  empty.noContent = true;
  // The shape fills by the non-zero rule as a whole: the SWF 10 player
  // fills its overlaps, earlier ones need it written as glyphs.
  ShapePageConditions winding10 = open;
  winding10.swf10 = true;
  winding10.wholeShapeWinding = true;
  ShapePageConditions winding9 = winding10;
  winding9.swf10 = false;

  using E = ShapePageEnabling;
  struct Case {
    const char* name;
    const ShapePageValues* v;
    const ShapePageConditions* c;
    bool E::*control;
    bool enabled;
  } cases[] = {
      {"spread, radial, SWF 8", &radial, &open, &E::spread, true},
      {"spread, SWF 7", &radial, &swf7, &E::spread, false},
      {"linear RGB, SWF 7", &radial, &swf7, &E::linearRgb, false},
      {"focal, radial", &radial, &open, &E::focal, true},
      {"focal, linear", &linear, &open, &E::focal, false},
      {"focal, SWF 7", &radial, &swf7, &E::focal, false},
      {"gradient bar, SWF 7", &radial, &swf7, &E::gradientBar, true},
      {"gradient bar, linked fill", &radial, &fillLinked, &E::gradientBar, false},
      {"spread, linked fill", &radial, &fillLinked, &E::spread, false},
      {"spread, shape tween", &radial, &tween, &E::spread, false},
      {"transform, linked fill", &radial, &fillLinked, &E::transform, true},
      {"transform, locked", &radial, &locked, &E::transform, false},
      {"colour, solid", &solid, &open, &E::fillColor, true},
      {"colour, linked fill", &solid, &fillLinked, &E::fillColor, false},
      {"colour, locked", &solid, &locked, &E::fillColor, false},
      {"fill kind, locked", &solid, &locked, &E::fillKind, false},
      {"fill kind, no content", &solid, &empty, &E::fillKind, false},
      {"fill kind, linked fill", &solid, &fillLinked, &E::fillKind, true},
      {"fill kind, line fill SWF 8", &solid, &lineFill, &E::fillKind, true},
      {"fill kind, line fill SWF 7", &solid, &lineFill7, &E::fillKind, false},
      {"solid only, line fill SWF 7", &solid, &lineFill7, &E::fillKindSolidOnly, true},
      {"solid only, shape fill SWF 7", &solid, &swf7, &E::fillKindSolidOnly, false},
      {"fill kind, overlaps filled", &overlapping, &open, &E::fillKind, false},
      {"line style, overlaps filled", &overlapping, &open, &E::lineStyle, false},
      {"line fill target, overlaps filled", &overlapping, &open, &E::targetLineFill, false},
      {"line fill target, no line", &noLine, &open, &E::targetLineFill, false},
      {"line target, no line", &noLine, &open, &E::targetLine, true},
      {"thickness, no line", &noLine, &open, &E::thickness, false},
      {"thickness, linked line", &solid, &lineLinked, &E::thickness, false},
      {"line colour, linked stroke style", &solid, &lineLinked, &E::lineColor, true},
      {"line colour, linked line fill", &solid, &lineFillLinked, &E::lineColor, false},
      {"line colour, no line", &noLine, &open, &E::lineColor, false},
      {"caps, SWF 8", &solid, &open, &E::caps, true},
      {"caps, SWF 7", &solid, &swf7, &E::caps, false},
      {"line flags, SWF 7", &solid, &swf7, &E::lineFlags, false},
      {"line flags, linked line", &solid, &lineLinked, &E::lineFlags, false},
      {"miter, round join", &solid, &open, &E::miter, false},
      {"miter, mitred join", &mitred, &open, &E::miter, true},
      {"miter, mitred join SWF 7", &mitred, &swf7, &E::miter, false},
      {"fill overlaps, shape fill", &solid, &open, &E::fillOverlaps, true},
      {"fill overlaps, line fill", &solid, &lineFill, &E::fillOverlaps, false},
      {"fill overlaps, shape tween", &solid, &tween, &E::fillOverlaps, false},
      {"fill overlaps, SWF 10 winding rule", &solid, &winding10, &E::fillOverlaps, false},
      {"fill overlaps, winding rule before SWF 10", &solid, &winding9, &E::fillOverlaps, true},
      {"line style, overlaps by the SWF 10 winding rule", &overlapping, &winding10, &E::lineStyle, true},
      {"fill kind, overlaps by the SWF 10 winding rule", &overlapping, &winding10, &E::fillKind, true},
      {"line target, overlaps by the SWF 10 winding rule", &overlapping, &winding10, &E::targetLine, true},
      {"line style, winding rule before SWF 10", &overlapping, &winding9, &E::lineStyle, false},
      {"fit, gradient", &linear, &open, &E::fitToShape, true},
      {"fit, tiled image", &tiled, &open, &E::fitToShape, false},
      {"fit, single image", &single, &open, &E::fitToShape, true},
      {"reset, image", &tiled, &open, &E::resetTransform, true},
      {"reset, gradient", &linear, &open, &E::resetTransform, false},
      {"image open, linked fill", &single, &fillLinked, &E::imageOpen, false},
      {"image reload, file", &single, &open, &E::imageReload, true},
      {"image details, template", &single, &templ, &E::imageDetails, false},
      {"image open, line fill SWF 7", &solid, &lineFill7, &E::imageOpen, false},
      {"bitmap type, linked fill", &single, &fillLinked, &E::bitmapType, false},
      {"size, template", &solid, &templ, &E::size, false},
      {"size, locked", &solid, &locked, &E::size, false},
      {"picker, locked", &solid, &locked, &E::picker, false},
      {"library button, linked fill", &solid, &fillLinked, &E::libraryButton, true},
      {"library button, locked", &solid, &locked, &E::libraryButton, false},
      {"library button, line target without a line", &noLine, &templ, &E::libraryButton, true},
  };
  for (const Case& c : cases) {
    const ShapePageEnabling e = shape_page::EnablingOf(*c.v, *c.c);
    EXPECT_EQ(e.*c.control, c.enabled) << c.name;
  }
  // Nothing shown: nothing takes input.
  ShapePageConditions none;
  none.any = false;
  const ShapePageEnabling e = shape_page::EnablingOf(solid, none);
  EXPECT_FALSE(e.fillKind || e.fillColor || e.lineStyle || e.picker);
}

// The fill controls are shown for the shape's fill and the line's fill,
// not while the stroke style is edited; fill overlaps only for the shape's
// own fill of a shape without shape keys.
TEST(ShapePageEnabling, TheEditTargetDecidesWhichFillControlsShow) {
  ShapePageValues v;
  v.fillKind.Take(FillKind::Solid);
  v.lineStyle.Take(kLineSolid);
  struct Case {
    const char* name;
    int target;
    bool keyframed, any;
    bool fills, overlaps;
  };
  const Case cases[] = {
      {"stroke style", 0, false, true, false, false}, {"line fill", 1, false, true, true, false},
      {"shape fill", 2, false, true, true, true},     {"shape fill of a tween", 2, true, true, true, false},
      {"stroke style, nothing shown", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapePageConditions conditions;
    conditions.editTarget = c.target;
    conditions.keyframed = c.keyframed;
    conditions.any = c.any;
    const ShapePageEnabling e = shape_page::EnablingOf(v, conditions);
    EXPECT_EQ(e.fillShown, c.fills);
    EXPECT_EQ(e.fillOverlapsShown, c.overlaps);
  }
}

// Of the fill controls only those of the fill's kind show; fills of
// several kinds show them all. The stroke style's controls show while it
// is the edit target, and then no fill control does.
TEST(ShapePageEnabling, TheFillsKindDecidesWhichOfItsControlsShow) {
  struct Case {
    const char* name;
    int target;
    std::optional<FillKind> kind;  // none: the shapes' fills differ
    bool keyframed;
    bool color, gradient, gradientMode, image, overlaps, line;
  };
  const Case cases[] = {
      {"no fill", 2, FillKind::None, false, true, false, false, false, false, false},
      {"colour", 2, FillKind::Solid, false, true, false, false, false, true, false},
      {"linear gradient", 2, FillKind::Linear, false, true, true, true, false, false, false},
      {"radial gradient of a tween", 2, FillKind::Radial, true, true, true, false, false, false, false},
      {"image", 2, FillKind::Bitmap, false, false, false, false, true, false, false},
      {"mixed fills", 2, std::nullopt, false, true, true, true, true, true, false},
      {"line's gradient", 1, FillKind::Linear, false, true, true, true, false, false, false},
      {"line's image", 1, FillKind::Bitmap, false, false, false, false, true, false, false},
      {"stroke style over a gradient", 0, FillKind::Linear, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapePageValues v;
    v.lineStyle.Take(kLineSolid);
    if (c.kind) {
      v.fillKind.Take(*c.kind);
    } else {
      v.fillKind.Take(FillKind::Solid);
      v.fillKind.Take(FillKind::Bitmap);
    }
    ShapePageConditions conditions;
    conditions.editTarget = c.target;
    conditions.keyframed = c.keyframed;
    const ShapePageEnabling e = shape_page::EnablingOf(v, conditions);
    EXPECT_EQ(e.colorShown, c.color);
    EXPECT_EQ(e.gradientShown, c.gradient);
    EXPECT_EQ(e.gradientModeShown, c.gradientMode);
    EXPECT_EQ(e.imageShown, c.image);
    EXPECT_EQ(e.fillOverlapsShown, c.overlaps);
    EXPECT_EQ(e.lineShown, c.line);
  }
}

// A shape whose properties are read-only.
struct LockedShape : CGraphicObj {
  using CGraphicObj::CGraphicObj;
  bool IsReadonlyPropertiesOwn() const override { return true; }
};

// A locked shape shows its page without taking input, and in a selection
// with others it keeps its own fill while theirs change.
TEST(ShapePageEnabling, ALockedShapeKeepsItsValues) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  auto* locked = new LockedShape(movie.scene);
  auto* part = new CShapeWithStyle();
  locked->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, kBlue);
  part->AddRectangle(0, 0, 400, 200, 0, 1, 0);
  movie.scene->AddChildTail(locked);
  locked->SetName(CString(u"locked"));
  const ShapePageConditions c = shape_page::ConditionsOf(&movie.doc, {locked}, 2, false);
  EXPECT_TRUE(c.locked);
  const ShapePageEnabling e = shape_page::EnablingOf(shape_page::Read({locked}), c);
  EXPECT_FALSE(e.fillKind || e.fillColor || e.picker || e.size);
  ShapePageEdits green;
  green.fillColor = kGreen;
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {locked}, green));
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, locked}, green));
  EXPECT_TRUE(shape_page::Read({a}).fillColor.Is(kGreen));
  EXPECT_TRUE(shape_page::Read({locked}).fillColor.Is(kBlue));
}

// The conditions as the movie gives them.
TEST(ShapePageEnabling, ConditionsComeFromTheMovieAndTheShape) {
  Movie movie;
  movie.root->SetSwfVersion(7);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  ShapePageConditions c = shape_page::ConditionsOf(&movie.doc, {a}, 2, false);
  EXPECT_FALSE(c.swf8);
  EXPECT_FALSE(c.locked || c.fillLinked || c.lineLinked || c.keyframed || c.noContent);
  movie.root->SetSwfVersion(8);
  CSmartHandle<CSolidColor> ink(new CSolidColor(kBlue));
  CString kept;
  ASSERT_TRUE(movie.root->AddLibrarySolidColor(ink, CString(u"Ink"), true, &kept));
  PartOf(a)->GetFirstLineStyle()->GetFill()->SetName(CString(u"Ink"));
  ASSERT_EQ(shape_page::LinkName(*a, shape_page::LibraryTarget::kLineColor), CString(u"Ink"));
  EXPECT_FALSE(shape_page::ConditionsOf(&movie.doc, {a}, 2, false).fillLinked) << "the shape's fill is not linked";
  c = shape_page::ConditionsOf(&movie.doc, {a}, 1, false);
  EXPECT_TRUE(c.swf8);
  EXPECT_TRUE(c.fillLinked) << "the line's fill is";
  AddShapeTween(a);
  EXPECT_TRUE(shape_page::ConditionsOf(&movie.doc, {a}, 2, false).keyframed);
  EXPECT_TRUE(shape_page::ConditionsOf(nullptr, {a}, 2, false).noContent);
  EXPECT_FALSE(shape_page::ConditionsOf(&movie.doc, {}, 2, false).any);
  // A closed shape has a fill to edit, an open line none.
  c = shape_page::ConditionsOf(&movie.doc, {a}, 2, false);
  EXPECT_TRUE(c.fillClosed);
  EXPECT_TRUE(shape_page::EnablingOf(shape_page::Read({a}), c).targetFill);
  auto* line = new CGraphicObj(movie.scene);
  movie.scene->AddChildTail(line);
  auto* stroke = new CShapeWithStyle();
  line->GetOwnCore()->AddShape(stroke);
  stroke->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, kBlue), WORD(20)));
  stroke->AddMoveTo(0, 0);
  stroke->AddEdge(400, 0, 1, 0, 0);
  stroke->AddEdge(400, 300, 1, 0, 0);
  c = shape_page::ConditionsOf(&movie.doc, {line}, 2, false);
  EXPECT_FALSE(c.fillClosed);
  EXPECT_FALSE(shape_page::EnablingOf(shape_page::Read({line}), c).targetFill);
}

// The fill choice's one "Gradient": gradients of both types read as
// gradients (the type itself mixed), and the type changed on several
// shapes is one undo entry that keeps each gradient's colours, matrix,
// spread, interpolation and focal point, and leaves a colour a colour.
TEST(ShapePageGradientType, ATypeChangeKeepsTheGradientAndItsModes) {
  Movie movie;
  movie.root->SetSwfVersion(8);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  CGraphicObj* solid = AddShape(*movie.scene, kGreen, 20, u"solid");
  const std::vector<GradientStop> stops = {{kRed, 0}, {kGreen, 90}, {kBlue, 255}};
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  linear.gradient = stops;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, linear));
  ShapePageEdits modes;
  modes.gradientSpread = 2;
  modes.linearRgb = true;
  modes.focalPoint = 0.5;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, modes));
  ShapePageEdits radialA;
  radialA.fillKind = FillKind::Radial;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, radialA));
  const CMatrix3 matrixB = *ShapeFill(b)->GetMatrix();

  const ShapePageValues both = shape_page::Read({a, b});
  EXPECT_FALSE(both.fillKind.determined);
  EXPECT_TRUE(both.gradientFill.Is(true)) << "both are gradients";
  EXPECT_FALSE(both.gradientType.determined) << "of two types";
  const ShapePageValues withSolid = shape_page::Read({a, solid});
  EXPECT_FALSE(withSolid.gradientFill.determined);
  EXPECT_TRUE(withSolid.gradientType.Is(1)) << "the gradient among them is radial";
  EXPECT_TRUE(shape_page::Read({solid}).gradientFill.Is(false));
  EXPECT_FALSE(shape_page::Read({solid}).gradientType.seen);

  // Gradients of both types show the gradient's controls, editable, and
  // none of an image's; the type button goes with the fill's lock.
  ShapePageConditions c = shape_page::ConditionsOf(&movie.doc, {a, b}, 2, false);
  ShapePageEnabling e = shape_page::EnablingOf(both, c);
  EXPECT_TRUE(e.gradientShown && e.gradientBar && e.gradientType && e.spread);
  EXPECT_FALSE(e.imageShown || e.focal);
  c.fillLinked = true;
  EXPECT_FALSE(shape_page::EnablingOf(both, c).gradientType);

  const int before = movie.UndoCount();
  ShapePageEdits radial;
  radial.gradientType = 1;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b, solid}, radial));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(shape_page::Read({solid}).fillKind.Is(FillKind::Solid));
  EXPECT_TRUE(shape_page::Read({solid}).fillColor.Is(kGreen));
  const ShapePageValues after = shape_page::Read({a, b});
  EXPECT_TRUE(after.fillKind.Is(FillKind::Radial));
  EXPECT_TRUE(after.gradientType.Is(1));
  EXPECT_TRUE(after.gradient.Is(stops));
  EXPECT_TRUE(after.gradientSpread.Is(2));
  EXPECT_TRUE(after.linearRgb.Is(true));
  EXPECT_TRUE(after.focalPoint.Is(0.5));
  EXPECT_TRUE(*ShapeFill(b)->GetMatrix() == matrixB) << "the gradient covers what it covered";
  movie.doc.Undo();
  b = Named(movie, u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(shape_page::Read({b}).fillKind.Is(FillKind::Linear));
  EXPECT_TRUE(shape_page::Read({b}).gradientSpread.Is(2));
  // New colour stops keep the modes too.
  ShapePageEdits recoloured;
  recoloured.gradient = shape_page::TwoStops(kBlue, kRed);
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {b}, recoloured));
  EXPECT_TRUE(shape_page::Read({b}).gradientSpread.Is(2));
  EXPECT_TRUE(shape_page::Read({b}).linearRgb.Is(true));
  EXPECT_TRUE(shape_page::Read({b}).focalPoint.Is(0.5));
  ShapePageEdits other;
  other.gradientType = 2;
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {b}, other)) << "no third type";
}

}  // namespace shape_page_fills_test

namespace shape_page_fill_texts_test {

using panels_test::AddShape;
using shape_page_fills_test::kBlue;
using shape_page_fills_test::kGreen;
using shape_page_fills_test::kRed;

// A movie document that keeps every label its change hook is called with.
class CLabelsDoc : public CDorvoDoc {
 public:
  void AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path, int pathLength,
                    bool force, int kind) override {
    labels.push_back(label.ToUtf8());
    CDorvoDoc::AddUndoState(label, editingFlag, withLibrary, path, pathLength, force, kind);
  }
  std::vector<std::string> labels;
};

struct LabelsMovie {
  LabelsMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetSwfVersion(8);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
  }
  ~LabelsMovie() { CDorvoObj::DeletePendingObjects(); }
  ScopedServices<> services;
  ScopedAppProfile profile;
  CLabelsDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

// After the page's "Changes to" entry the fill operation that changes
// something tells the change hook what it does, for the one shape or
// within the parent of several; the undo list keeps the first state, so
// the Undo item still reads "Changes to". An edit that changes nothing of
// the fill tells nothing more.
TEST(ShapePageFillTexts, TheChangeHookHearsTheFillOperation) {
  const CColor kOrange(250, 140, 0);
  struct Case {
    const char* name;
    std::function<void(ShapePageEdits&)> edit;
    bool gradientFirst;  // the shapes start with a gradient fill
    const char* text;    // the operation's text without "for " / "within "
  } cases[] = {
      {"colour", [&](ShapePageEdits& e) { e.fillColor = kOrange; }, false, "Change fill color "},
      {"same colour", [](ShapePageEdits& e) { e.fillColor = kRed; }, false, nullptr},
      {"kind", [](ShapePageEdits& e) { e.fillKind = FillKind::Radial; }, false, "Change fill style "},
      {"stops", [](ShapePageEdits& e) { e.gradient = shape_page::TwoStops(kGreen, kBlue); }, true,
       "Change Gradient fill color "},
      {"spread", [](ShapePageEdits& e) { e.gradientSpread = 2; }, true, "Change Gradient mode "},
      {"gradient type", [](ShapePageEdits& e) { e.gradientType = 1; }, true, "Change Gradient fill color "},
      {"transform", [](ShapePageEdits& e) { e.fillMatrix = CMatrix3(2, 0, 0, 0, 2, 0, 0, 0, 1); }, true,
       "Change fill transform "},
  };
  for (const Case& c : cases)
    for (const int count : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << count << " shape(s)");
      LabelsMovie movie;
      std::vector<CGraphicObj*> shapes = {AddShape(*movie.scene, kRed, 60, u"a")};
      if (count == 2) shapes.push_back(AddShape(*movie.scene, kRed, 60, u"b"));
      if (c.gradientFirst) {
        ShapePageEdits gradient;
        gradient.fillKind = FillKind::Linear;
        ASSERT_TRUE(shape_page::Apply(&movie.doc, shapes, gradient));
      }
      ShapePageEdits edits;
      c.edit(edits);
      movie.doc.labels.clear();
      const size_t states = movie.doc.GetStateList()->GetCount();
      ASSERT_TRUE(shape_page::Apply(&movie.doc, shapes, edits));
      const std::string subject = count == 1 ? "a" : "Scene 1";
      std::vector<std::string> expected = {"Changes to " + subject};
      if (c.text) expected.push_back(std::string(c.text) + (count == 1 ? "for " : "within ") + subject);
      EXPECT_EQ(movie.doc.labels, expected);
      EXPECT_EQ(movie.doc.GetStateList()->GetCount(), states + 1) << "one state for the edit";
      CString undo;
      ASSERT_TRUE(movie.doc.GetStateList()->CanUndo(&undo));
      EXPECT_NE(undo.Find(CString::FromUtf8("Changes to " + subject)), -1) << undo.ToUtf8();
    }
}

}  // namespace shape_page_fill_texts_test
