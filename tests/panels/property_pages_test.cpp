// The property pages' read and apply steps on movies built by code: shared
// values show, values that differ across the selection are undetermined and
// left alone on apply, and each apply is one undo entry.
#include <optional>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "panel_fixtures.h"
#include "document/document_windows.h"
#include "document/dorvo_doc_template.h"
#include "document/transform_as_group.h"
#include "effects/effect_base.h"
#include "media/audio_obj.h"
#include "media/external_obj.h"
#include "media/video_obj.h"
#include "imaging/filter_kinds.h"
#include "dialogs/tint_values.h"
#include "properties/filters/filter_model.h"
#include "properties/page_values.h"
#include "properties/shape/shape_page_model.h"
#include "base/values/matrix3.h"
#include "properties/text/character_options.h"
#include "properties/text/font_sample_tip.h"
#include "properties/text/text_entry_popup.h"
#include "properties/text/text_page_model.h"
#include "properties/shape/transform_model.h"
#include "properties/undo_history.h"
#include "document/state_list.h"
#include "platform/system_fonts.h"
#include "text/text_content.h"
#include "text/text_obj.h"
#include "styles/gradient.h"

namespace {

using panels_test::AddShape;
using panels_test::Movie;

const CColor kRed(255, 0, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

CFillStyle* FirstFill(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFillStyle(1); }
CLineStyle* FirstLine(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFirstLineStyle(); }

TEST(ShapePage, ReadsSharedValuesAndMarksTheOnesThatDiffer) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kRed, 40, u"b");
  CGraphicObj* c = AddShape(*movie.scene, kBlue, 40, u"c");
  struct Case {
    const char* what;
    std::vector<CGraphicObj*> shapes;
    bool colorDetermined;
    bool widthDetermined;
  };
  const Case cases[] = {
      {"one", {a}, true, true},
      {"same colour, other widths", {a, b}, true, false},
      {"other colours, same width", {b, c}, false, true},
      {"all differ", {a, b, c}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const ShapePageValues v = shape_page::Read(k.shapes);
    EXPECT_TRUE(v.fillKind.Is(FillKind::Solid));
    EXPECT_EQ(v.fillColor.determined, k.colorDetermined);
    EXPECT_EQ(v.lineWidth.determined, k.widthDetermined);
    EXPECT_EQ(v.shapeCount, int(k.shapes.size()));
  }
  EXPECT_TRUE(shape_page::Read({a}).fillColor.Is(kRed));
  EXPECT_TRUE(shape_page::Read({a}).lineWidth.Is(20));
  // Only graphics are shapes.
  EXPECT_EQ(shape_page::Shapes({movie.scene, a, c}).size(), 2u);
}

TEST(ShapePage, ApplyWritesOnlyWhatChangedAsOneUndoEntry) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 40, u"b");
  const int before = movie.UndoCount();

  // A new line width for both: the fills, which differ, stay as they were.
  ShapePageEdits width;
  width.lineWidth = 60;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, width));
  EXPECT_EQ(FirstLine(a)->GetStrokeWidth(), 60);
  EXPECT_EQ(FirstLine(b)->GetStrokeWidth(), 60);
  EXPECT_EQ(static_cast<CFillSolid*>(FirstFill(a))->GetFillSolidColor(), kRed);
  EXPECT_EQ(static_cast<CFillSolid*>(FirstFill(b))->GetFillSolidColor(), kBlue);
  EXPECT_EQ(movie.UndoCount(), before + 1);

  // The fill becomes a two-stop linear gradient.
  ShapePageEdits gradient;
  gradient.fillKind = FillKind::Linear;
  gradient.gradient = shape_page::TwoStops(kRed, kWhite);
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, gradient));
  ASSERT_TRUE(FirstFill(a)->IsGradient());
  EXPECT_FALSE(static_cast<CFillGrad*>(FirstFill(a))->IsRadial());
  const ShapePageValues v = shape_page::Read({a});
  EXPECT_TRUE(v.fillKind.Is(FillKind::Linear));
  ASSERT_TRUE(v.gradient.determined);
  EXPECT_EQ(v.gradient.value, shape_page::TwoStops(kRed, kWhite));
  // The gradient square covers the shape.
  ASSERT_NE(FirstFill(a)->GetMatrix(), nullptr);
  EXPECT_FALSE(FirstFill(a)->GetMatrix()->IsIdentity());
  EXPECT_TRUE(FirstLine(a)->GetStrokeWidth() == 60);
  EXPECT_EQ(movie.UndoCount(), before + 2);

  // The next shape drawn takes the styles just given.
  {
    auto* drawn = dynamic_cast<CGraphicObj*>(movie.scene->AddRectangleShape(CRect(0, 0, 100, 100)));
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(FirstFill(drawn)->IsGradient());
    EXPECT_EQ(FirstLine(drawn)->GetStrokeWidth(), 60);
    movie.scene->DeleteChildAt(movie.scene->FindChild(drawn));
  }

  // Nothing set: no entry.
  EXPECT_FALSE(shape_page::Apply(&movie.doc, {a, b}, ShapePageEdits()));
  EXPECT_EQ(movie.UndoCount(), before + 2);

  // Undo brings the solid fill back.
  movie.doc.Undo();
  auto* again = dynamic_cast<CGraphicObj*>(movie.root->GetChildren().GetHead()->GetChildren().GetHead());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(FirstFill(again)->IsSolid());
}

TEST(ShapePage, SpreadModeAloneKeepsTheRamp) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  ShapePageEdits gradient;
  gradient.fillKind = FillKind::Radial;
  gradient.gradient = shape_page::TwoStops(kRed, kWhite);
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, gradient));
  const int before = movie.UndoCount();
  ShapePageEdits spread;
  spread.gradientSpread = 2;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a, b}, spread));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  const ShapePageValues v = shape_page::Read({a});
  EXPECT_TRUE(v.fillKind.Is(FillKind::Radial));
  EXPECT_TRUE(v.gradientSpread.Is(2));
  EXPECT_EQ(v.gradient.value, shape_page::TwoStops(kRed, kWhite));
  // A solid fill has no spread: it stays solid.
  EXPECT_TRUE(shape_page::Read({b}).fillKind.Is(FillKind::Solid));
}

// An image fill made without an image shows the movie's placeholder
// picture: pixels of its own, from no file (nothing to reload), and the
// movie's picture stays as it was; a gradient keeps the single stop the
// bar may leave.
TEST(ShapePage, AnImageFillWithoutAnImageTakesThePlaceholder) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CBitsJPEG* picture = movie.doc.GetDocObj()->GetDefaultImage();
  ASSERT_NE(picture, nullptr);
  const CString pictureName = picture->GetFileName();
  const int before = movie.UndoCount();
  ShapePageEdits image;
  image.fillKind = FillKind::Bitmap;
  image.placeholderImage = true;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, image));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  const ShapePageValues v = shape_page::Read({a});
  EXPECT_TRUE(v.fillKind.Is(FillKind::Bitmap));
  EXPECT_TRUE(v.imageFile.Is(CString()));
  auto* fill = dynamic_cast<CFillBitmap*>(a->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false));
  ASSERT_NE(fill, nullptr);
  ASSERT_FALSE(fill->GetBits().IsNull());
  EXPECT_EQ(fill->GetBits()->GetWidth(), picture->GetWidth());
  EXPECT_GT(fill->GetBits()->GetHeight(), 0);
  EXPECT_EQ(picture->GetFileName(), pictureName) << "the movie's picture keeps its name";

  ShapePageEdits one;
  one.fillKind = FillKind::Linear;
  one.gradient = std::vector<GradientStop>{{kBlue, 40}};
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, one));
  ASSERT_TRUE(shape_page::Read({a}).gradient.determined);
  EXPECT_EQ(shape_page::Read({a}).gradient.value, (std::vector<GradientStop>{{kBlue, 40}}));
}

TEST(ShapePage, ReadingAThousandShapesOfOneFill) {
  Movie movie;
  std::vector<CDorvoObj*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(AddShape(*movie.scene, kRed, 20, nullptr));
  AddShape(*movie.scene, kBlue, 20, nullptr);
  const std::vector<CGraphicObj*> shapes = shape_page::Shapes(objects);
  ASSERT_EQ(shapes.size(), 1000u);
  EXPECT_TRUE(shape_page::Read(shapes).fillColor.Is(kRed));
}

TEST(TransformPanel, ReadsAndRotatesAsOneUndoEntry) {
  Movie movie;
  transform_as_group::SetEnabled(false);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  CMatrix3 m;
  m.SetAffine(200, 400, 1, 1, 0, 90);
  a->SetPlacementMatrix(m);
  m.SetAffine(200, 800, 2, 1, 30, 120);
  b->SetPlacementMatrix(m);
  // x and y are the reference point's: here the origin of each.
  for (CGraphicObj* g : {a, b}) g->SetReferencePointKind(0, false);
  const std::vector<CSymbolObj*> both = transform_panel::Placed({a, b, movie.scene});
  ASSERT_EQ(both.size(), 2u);
  const TransformValues v = transform_panel::Read(both);
  EXPECT_TRUE(v.x.Is(10));
  EXPECT_FALSE(v.y.determined);
  EXPECT_FALSE(v.scaleX.determined);
  EXPECT_TRUE(v.scaleY.Is(100));
  EXPECT_FALSE(v.rotation.determined);
  EXPECT_TRUE(v.skew.Is(0));

  const int before = movie.UndoCount();
  auto pivotOf = [](CSymbolObj* o) {
    CMatrix3 placed;
    o->GetMatrix(placed);
    return placed.TransformPoint(o->GetCurrentTransformationPoint());
  };
  const CDoublePoint pivotB = pivotOf(b);
  TransformEdits turn;
  turn.rotateBy = 45;
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, both, turn));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(transform_panel::Read({a}).rotation.Is(45));
  EXPECT_TRUE(transform_panel::Read({b}).rotation.Is(75));
  // What was not edited stays, also where it differed; each turns about
  // its own transformation point.
  EXPECT_NEAR(pivotOf(b).x, pivotB.x, 0.5);
  EXPECT_NEAR(pivotOf(b).y, pivotB.y, 0.5);
  EXPECT_TRUE(transform_panel::Read({b}).scaleX.Is(200));
  EXPECT_TRUE(transform_panel::Read(both).skew.Is(0));

  TransformEdits place;
  place.x = 50;
  place.rotation = -90;
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {a}, place));
  EXPECT_TRUE(transform_panel::Read({a}).x.Is(50));
  EXPECT_TRUE(transform_panel::Read({a}).rotation.Is(-90));
  EXPECT_EQ(movie.UndoCount(), before + 2);
  EXPECT_FALSE(transform_panel::Apply(&movie.doc, {a}, TransformEdits()));
}

// Placed at (x, y) pixels with scale (sx, sy): the 20 x 10 pixel shape of
// the fixture is then 20 sx wide.
void Place(CGraphicObj* g, double x, double y, double sx, double sy, double rotation = 0) {
  CMatrix3 m;
  m.SetAffine(x * 20, y * 20, sx, sy, rotation, rotation + 90);
  g->SetPlacementMatrix(m);
}

CDoublePoint OnStage(CSymbolObj* o, const CDoublePoint& local) {
  CMatrix3 m;
  o->GetMatrix(m);
  return m.TransformPoint(local);
}

// A typed width or height reaches every selected object by its own factor
// (the group option off); the other side keeps its size; one undo entry
// named after the parent.
TEST(TransformPanel, ATypedSizeReachesEachObjectByItsOwnFactor) {
  Movie movie;
  transform_as_group::SetEnabled(false);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kRed, 0, u"b");
  CGraphicObj* c = AddShape(*movie.scene, kRed, 0, u"c");
  Place(a, 0, 0, 0.5, 1);
  Place(b, 50, 0, 1, 1);
  Place(c, 100, 0, 2, 2);
  const std::vector<CSymbolObj*> all = transform_panel::Placed({a, b, c});
  const TransformValues before = transform_panel::Read(all);
  EXPECT_FALSE(before.width.determined);
  EXPECT_TRUE(transform_panel::Read({a}).width.Is(10));
  EXPECT_TRUE(transform_panel::Read({c}).height.Is(20));

  struct Case {
    const char* what;
    bool width;
    double typed;
  };
  const Case cases[] = {{"width 30", true, 30}, {"height 15", false, 15}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const double heightOfC = transform_panel::Read({c}).height.value;
    const int undos = movie.UndoCount();
    TransformEdits e;
    (k.width ? e.width : e.height) = k.typed;
    ASSERT_TRUE(transform_panel::Apply(&movie.doc, all, e));
    EXPECT_EQ(movie.UndoCount(), undos + 1);
    const TransformValues after = transform_panel::Read(all);
    EXPECT_TRUE((k.width ? after.width : after.height).Is(k.typed));
    if (k.width) {
      EXPECT_TRUE(transform_panel::Read({c}).height.Is(heightOfC)) << "the other side keeps its size";
    }
    // The same value again changes nothing and records nothing.
    EXPECT_FALSE(transform_panel::Apply(&movie.doc, all, e));
    EXPECT_EQ(movie.UndoCount(), undos + 1);
  }
  EXPECT_EQ(undo_history::Read(&movie.doc).back().label,
            CString(u"Change transform within ") + movie.scene->GetNameOrTypeName());
  TransformEdits one;
  one.width = 12;
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {a}, one));
  EXPECT_EQ(undo_history::Read(&movie.doc).back().label, CString(u"Change transform for a"));
}

// A typed rotation, skew or scale turns the object about its transformation
// point, which stays where it was.
TEST(TransformPanel, TurnsAndScalesKeepTheTransformationPointInPlace) {
  Movie movie;
  transform_as_group::SetEnabled(false);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  struct Case {
    const char* what;
    int handle;  // the transformation point's kind: 1-9 of the bounds
    std::function<void(TransformEdits&)> edit;
  };
  const Case cases[] = {
      {"rotation about the top left corner", 1, [](TransformEdits& e) { e.rotation = 90; }},
      {"rotation about the middle", 9, [](TransformEdits& e) { e.rotation = 30; }},
      {"skew about the bottom right", 5, [](TransformEdits& e) { e.skew = 20; }},
      {"scale about the top right", 3, [](TransformEdits& e) { e.scaleX = 250; }},
      {"width about the middle", 9, [](TransformEdits& e) { e.width = 55; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Place(a, 100, 100, 1, 1);
    a->SetTransformationPointKind(k.handle);
    const CDoublePoint pivot = a->GetCurrentTransformationPoint();
    const CDoublePoint before = OnStage(a, pivot);
    TransformEdits e;
    k.edit(e);
    ASSERT_TRUE(transform_panel::Apply(&movie.doc, {a}, e));
    const CDoublePoint after = OnStage(a, a->GetCurrentTransformationPoint());
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
  }
  EXPECT_TRUE(transform_panel::Read({a}).width.Is(55));
}

// With the group option on the first object's change carries the other
// selected objects along: the same relative change for each.
TEST(TransformPanel, AsAGroupTheFirstObjectsChangeCarriesTheOthers) {
  Movie movie;
  transform_as_group::SetEnabled(true);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 0, u"b");
  Place(a, 0, 0, 1, 1);
  Place(b, 100, 40, 0.5, 1, 30);
  CMatrix3 aBefore, bBefore;
  a->GetMatrix(aBefore);
  b->GetMatrix(bBefore);
  const int undos = movie.UndoCount();
  TransformEdits e;
  e.scaleX = 200;
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, transform_panel::Placed({a, b}), e));
  EXPECT_EQ(movie.UndoCount(), undos + 1);
  CMatrix3 aAfter, bAfter;
  a->GetMatrix(aAfter);
  b->GetMatrix(bAfter);
  const CMatrix3 delta = aBefore.GetInverse().Multiply(aAfter);
  const CMatrix3 expected = bBefore.Multiply(delta);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(bAfter[i], expected[i], 1e-6) << "value " << i;
  EXPECT_TRUE(transform_panel::Read({a}).scaleX.Is(200));
  transform_as_group::SetEnabled(false);
}

// The aspect lock's partner field: kept in proportion to the given places;
// nothing to follow from a zero.
TEST(TransformPanel, TheAspectLockKeepsThePartnerInProportion) {
  struct Case {
    double own, partner, typed;
    int decimals;
    bool follows;
    double expected;
  };
  const Case cases[] = {
      {200, 100, 50, 2, true, 25},         // width 200 -> 50, height 100 -> 25
      {100, 100, 33.3333, 3, true, 33.333},
      {3, 7, 1, 2, true, 2.33},
      {0, 50, 10, 2, false, 0},            // a line has no width to keep
      {1e-12, 50, 10, 2, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.own << " " << k.partner << " " << k.typed);
    double out = -1;
    EXPECT_EQ(transform_panel::CoupledValue(k.own, k.partner, k.typed, k.decimals, out), k.follows);
    if (k.follows) {
      EXPECT_DOUBLE_EQ(out, k.expected);
    }
  }
}

// x and y are where the reference point stands, not the origin: a shape's
// bottom right corner as its reference point shows that corner, and a typed
// x or y puts each selected object's corner there (the other side keeps
// its own), one undo entry; the value already shown changes nothing.
TEST(TransformPanel, XAndYPlaceTheReferencePoint) {
  Movie movie;
  transform_as_group::SetEnabled(false);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 0, u"b");
  Place(a, 30, 40, 1, 1);
  Place(b, 100, 70, 2, 1, 30);
  for (CGraphicObj* g : {a, b}) g->SetReferencePointKind(9, false);
  auto corner = [](CSymbolObj* o) {
    const CDoublePoint p = transform_panel::ReferencePosition(*o);
    return CDoublePoint(transform_panel::ToTwip(p.x), transform_panel::ToTwip(p.y));
  };
  const CDoublePoint ca = corner(a), cb = corner(b);
  ASSERT_GT(std::fabs(ca.x - 30) + std::fabs(ca.y - 40), 1) << "the corner is not the origin";
  TransformValues v = transform_panel::Read({a});
  EXPECT_TRUE(v.x.Is(ca.x));
  EXPECT_TRUE(v.y.Is(ca.y));
  const CDoublePoint size = transform_panel::SizeOnStage(*a);

  struct Case {
    const char* what;
    std::vector<CSymbolObj*> objects;
    double x, y;  // NAN: not typed
  };
  const Case cases[] = {
      {"x of one", {a}, 200, NAN},
      {"y of one", {a}, NAN, -15.5},
      {"y of two", {a, b}, NAN, 300},
      {"both of two", {a, b}, 10, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<CDoublePoint> was;
    for (CSymbolObj* o : k.objects) was.push_back(corner(o));
    TransformEdits e;
    if (!std::isnan(k.x)) e.x = k.x;
    if (!std::isnan(k.y)) e.y = k.y;
    const int undo = movie.UndoCount();
    ASSERT_TRUE(transform_panel::Apply(&movie.doc, k.objects, e));
    EXPECT_EQ(movie.UndoCount(), undo + 1);
    for (size_t i = 0; i < k.objects.size(); ++i) {
      const CDoublePoint now = corner(k.objects[i]);
      EXPECT_NEAR(now.x, std::isnan(k.x) ? was[i].x : k.x, 1e-9);
      EXPECT_NEAR(now.y, std::isnan(k.y) ? was[i].y : k.y, 1e-9);
    }
    EXPECT_FALSE(transform_panel::Apply(&movie.doc, k.objects, e)) << "already there";
    EXPECT_EQ(movie.UndoCount(), undo + 1);
  }
  const CDoublePoint after = transform_panel::SizeOnStage(*a);
  EXPECT_DOUBLE_EQ(after.x, size.x) << "moving changes no size";
  EXPECT_DOUBLE_EQ(after.y, size.y);
  EXPECT_NE(corner(b).x, cb.x);
}

// Copy keeps the shown transform; paste gives position, scale, angles and
// aspect lock (not the size) to other objects; before any copy it gives
// the default placement; reset gives 100 % without turn or skew.
TEST(TransformPanel, CopyPasteAndReset) {
  Movie movie;
  transform_as_group::SetEnabled(false);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 0, u"b");
  Place(a, 30, 40, 1.5, 2, 30);
  Place(b, 100, 40, 0.5, 1);
  a->SetOwnAspectLockForScaling(true);

  transform_panel::Clipboard() = TransformClipboard();
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {b}, transform_panel::PasteEdits()));
  TransformValues v = transform_panel::Read({b});
  EXPECT_TRUE(v.x.Is(0));
  EXPECT_TRUE(v.scaleX.Is(100));
  EXPECT_TRUE(v.rotation.Is(0));
  EXPECT_TRUE(v.aspectLock.Is(false));

  transform_panel::CopyToClipboard(transform_panel::Read({a}));
  EXPECT_DOUBLE_EQ(transform_panel::Clipboard().width, transform_panel::Read({a}).width.value);
  const int undos = movie.UndoCount();
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {b}, transform_panel::PasteEdits()));
  EXPECT_EQ(movie.UndoCount(), undos + 1);
  v = transform_panel::Read({b});
  const TransformValues va = transform_panel::Read({a});
  EXPECT_TRUE(v.x.Is(va.x.value));
  EXPECT_TRUE(v.y.Is(va.y.value));
  EXPECT_TRUE(v.scaleX.Is(150));
  EXPECT_TRUE(v.scaleY.Is(200));
  EXPECT_TRUE(v.rotation.Is(30));
  EXPECT_TRUE(v.aspectLock.Is(true));

  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {b}, transform_panel::ResetEdits()));
  v = transform_panel::Read({b});
  EXPECT_TRUE(v.scaleX.Is(100));
  EXPECT_TRUE(v.scaleY.Is(100));
  EXPECT_TRUE(v.rotation.Is(0));
  EXPECT_TRUE(v.skew.Is(0));
  EXPECT_TRUE(v.aspectLock.Is(false));
  EXPECT_TRUE(v.width.Is(20));
  EXPECT_FALSE(transform_panel::Apply(&movie.doc, {b}, transform_panel::ResetEdits())) << "already reset";
}

// The stage's side for the fill transform tool.
class FillToolWindows : public IMovieDocumentWindows {
 public:
  bool GetSelectToolState(CDorvoDoc*, SSelectToolState& out) override {
    out = SSelectToolState();
    out.fillTransform = fillTool;
    return true;
  }
  bool fillTool = false;
};

// While the fill transform tool is on, the panel reads and writes the
// selected shape's gradient: its size is the gradient square's (1638.4
// pixels at 100 %), a typed size sets the stretch, and reset fits the
// gradient to the shape.
TEST(TransformPanel, InFillTransformModeTheGradientIsEdited) {
  Movie movie;
  FillToolWindows windows;
  DorvoDocTemplate tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr});
  tmpl.SetWindows(&windows);
  tmpl.AddDocument(&movie.doc);
  CGraphicObj* a = AddShape(*movie.scene, kRed, 0, u"a");
  CGraphicObj* solid = AddShape(*movie.scene, kBlue, 0, u"solid");
  ShapePageEdits gradient;
  gradient.fillKind = FillKind::Linear;
  gradient.gradient = shape_page::TwoStops(kRed, kBlue);
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, gradient));
  CMatrix3 unit;
  ShapePageEdits square;
  square.fillMatrix = unit;
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, square));

  EXPECT_EQ(transform_panel::TransformableFill(&movie.doc, a), nullptr) << "the tool is off";
  windows.fillTool = true;
  EXPECT_EQ(transform_panel::TransformableFill(&movie.doc, a), a);
  EXPECT_EQ(transform_panel::TransformableFill(&movie.doc, solid), nullptr) << "a solid fill has no transform";

  TransformValues v = transform_panel::ReadFill(*a);
  EXPECT_TRUE(v.fill);
  EXPECT_TRUE(v.width.Is(1638.4));
  EXPECT_TRUE(v.scaleX.Is(100));

  const int undos = movie.UndoCount();
  TransformEdits e;
  e.width = 163.84;
  e.rotation = 45;
  ASSERT_TRUE(transform_panel::ApplyFill(&movie.doc, *a, e));
  EXPECT_EQ(movie.UndoCount(), undos + 1);
  v = transform_panel::ReadFill(*a);
  EXPECT_TRUE(v.scaleX.Is(10));
  EXPECT_TRUE(v.scaleY.Is(100));
  EXPECT_TRUE(v.rotation.Is(45));
  CMatrix3 placed;
  a->GetMatrix(placed);
  EXPECT_TRUE(placed == CMatrix3()) << "the shape itself stays";

  ASSERT_TRUE(transform_panel::ResetFill(&movie.doc, *a));
  v = transform_panel::ReadFill(*a);
  EXPECT_TRUE(v.rotation.Is(0));
  EXPECT_NEAR(v.width.value, 20, 0.05) << "fitted to the 20 x 10 pixel shape";
  EXPECT_NEAR(v.height.value, 10, 0.05);
  tmpl.RemoveDocument(&movie.doc);
}

// While the frame is previewed the panel shows the object where the frame
// has it: at the key a move ends in (frame 5) an edit lands in the key and
// the placement stays; between the keys nothing is written.
TEST(TransformPanel, WhileTheFrameIsPreviewedOnlyAKeyTakesAnEdit) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CMatrix3 m;
  m.SetAffine(200, 400, 1, 1, 0, 90);
  a->SetPlacementMatrix(m);
  // x is the reference point's: here the origin.
  a->SetReferencePointKind(0, false);
  movie.SelectAll({a});
  movie.scene->SetCurrentFrame(5, false);
  ASSERT_TRUE(movie.root->InsertKeyframeAtCursor());
  ASSERT_TRUE(movie.root->IsEditingInContext());

  const int before = movie.UndoCount();
  TransformEdits move;
  move.x = 50;
  // Upside down: the height edits below (about the middle) keep x.
  move.rotation = 180;
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {a}, move));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(transform_panel::Read({a}).x.Is(50));
  EXPECT_TRUE(transform_panel::Read({a}).rotation.Is(180));
  EXPECT_DOUBLE_EQ(a->GetPlacementMatrix().GetTranslation().x, 200) << "the placement stays where it was";

  struct Case {
    int frame;
    bool preview;
    double x;  // shown; 0: on the way from the placement to the key
    bool takesEdit;
  };
  const Case cases[] = {{5, true, 50, true}, {8, true, 50, true}, {0, true, 0, false}, {3, false, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.preview ? " previewed" : ""));
    movie.root->SetFramePreviewMode(c.preview ? 1 : 0);
    movie.scene->SetCurrentFrame(c.frame, false);
    const Mixed<double> x = transform_panel::Read({a}).x;
    ASSERT_TRUE(x.determined);
    if (c.x) {
      EXPECT_DOUBLE_EQ(x.value, c.x);
    } else {
      EXPECT_GT(x.value, 10);
      EXPECT_LT(x.value, 50);
    }
    const int steps = movie.UndoCount();
    TransformEdits scale;
    scale.scaleY = 100 + 10 * (c.frame + 1);
    EXPECT_EQ(transform_panel::Apply(&movie.doc, {a}, scale), c.takesEdit);
    EXPECT_EQ(movie.UndoCount(), steps + (c.takesEdit ? 1 : 0));
    if (c.takesEdit) {
      EXPECT_TRUE(transform_panel::Read({a}).scaleY.Is(scale.scaleY.value));
    }
  }
}

// An object whose properties are locked (its own lock, or its parent's on
// its children) keeps its placement: the panels take no edit while it is
// the first selected object, and pass it by among the others.
TEST(TransformPanel, ALockedObjectKeepsItsPlacement) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  b->SetReadonlyProperties(true);
  EXPECT_TRUE(transform_panel::CanEdit(a));
  EXPECT_FALSE(transform_panel::CanEdit(b));
  EXPECT_FALSE(transform_panel::CanEdit(nullptr));
  const int before = movie.UndoCount();
  TransformEdits turn;
  turn.rotation = 30;
  EXPECT_FALSE(transform_panel::Apply(&movie.doc, {b, a}, turn));
  EXPECT_EQ(movie.UndoCount(), before);
  ASSERT_TRUE(transform_panel::Apply(&movie.doc, {a, b}, turn));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(transform_panel::Read({a}).rotation.Is(30));
  EXPECT_TRUE(transform_panel::Read({b}).rotation.Is(0)) << "the locked one stays";
  movie.scene->SetReadonlyChildren(true);
  EXPECT_FALSE(transform_panel::CanEdit(a)) << "the scene keeps its children";
  EXPECT_FALSE(transform_panel::Apply(&movie.doc, {a}, turn));
}

// While the frame is previewed the Filters panel edits the filters of the
// key the frame stands at: a filter added, moved or taken away changes the
// key's start and end lists alike (the effect's filters blend filter by
// filter), a value the end alone; the object's own list stays. Between two
// keys nothing is written; without the preview the object's list is.
TEST(FilterPanel, WhileTheFrameIsPreviewedTheKeyTakesTheEdits) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  movie.SelectAll({a});
  movie.scene->SetCurrentFrame(5, false);
  ASSERT_TRUE(movie.root->InsertKeyframeAtCursor());
  ASSERT_TRUE(movie.root->IsEditingInContext());
  auto* key = dynamic_cast<CEffectBase*>(a->GetEffectEditedAtCurrentFrame());
  ASSERT_NE(key, nullptr);
  ASSERT_FALSE(key->HasFilters());
  auto count = [](const CFilterListHandle& h) { return h.GetPointer() ? h.GetPointer()->GetCount() : 0; };
  auto blurX = [](const CFilterListHandle& h, int i) { return GetFilterProperty(*h.GetPointer()->GetAt(i), 7077).number; };
  const int before = movie.UndoCount();

  ASSERT_TRUE(filter_panel::InsertFilter(&movie.doc, a, kFilterBlur));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(count(key->EndKey().filters), 1);
  EXPECT_EQ(count(key->StartKey().filters), 1) << "the start list keeps the same filters";
  EXPECT_EQ(count(a->GetFilterList()), 0) << "the object's own list stays";
  EXPECT_EQ(count(filter_panel::ShownFilters(a)), 1);
  const double startBlur = blurX(key->StartKey().filters, 0);
  ASSERT_TRUE(filter_panel::SetProperty(&movie.doc, a, 0, 7077,
                                        SFilterValue::Number(GetFilterProperty(*key->EndKey().filters.GetPointer()->GetAt(0), 7077).type, 40)));
  EXPECT_DOUBLE_EQ(blurX(key->EndKey().filters, 0), 40);
  EXPECT_DOUBLE_EQ(blurX(key->StartKey().filters, 0), startBlur) << "a value is the end key's";
  EXPECT_DOUBLE_EQ(blurX(filter_panel::ShownFilters(a), 0), 40);

  // Between the keys the frame's filters blend and take no edit.
  movie.scene->SetCurrentFrame(3, false);
  const double between = blurX(filter_panel::ShownFilters(a), 0);
  EXPECT_GT(between, startBlur);
  EXPECT_LT(between, 40);
  const int steps = movie.UndoCount();
  EXPECT_FALSE(filter_panel::InsertFilter(&movie.doc, a, kFilterGlow));
  EXPECT_FALSE(filter_panel::DeleteFilter(&movie.doc, a, 0));
  EXPECT_EQ(movie.UndoCount(), steps);

  // After the key the last key still takes the edits.
  movie.scene->SetCurrentFrame(8, false);
  ASSERT_TRUE(filter_panel::InsertFilter(&movie.doc, a, kFilterGlow));
  EXPECT_EQ(count(key->EndKey().filters), 2);
  EXPECT_EQ(count(key->StartKey().filters), 2);
  ASSERT_TRUE(filter_panel::MoveFilter(&movie.doc, a, 1, -1));
  EXPECT_EQ(key->StartKey().filters.GetPointer()->GetAt(0)->GetKind(), kFilterGlow);
  EXPECT_EQ(key->EndKey().filters.GetPointer()->GetAt(0)->GetKind(), kFilterGlow);
  ASSERT_TRUE(filter_panel::DeleteFilter(&movie.doc, a, 0));
  EXPECT_EQ(count(key->EndKey().filters), 1);
  EXPECT_EQ(count(key->StartKey().filters), 1);
  EXPECT_EQ(movie.UndoCount(), steps + 3);

  // Without the preview the object's own list takes them.
  movie.root->SetFramePreviewMode(0);
  ASSERT_TRUE(filter_panel::InsertFilter(&movie.doc, a, kFilterGlow));
  EXPECT_EQ(count(a->GetFilterList()), 1);
  EXPECT_EQ(count(key->EndKey().filters), 1);
}

// Filters apply to what is drawn: sounds, videos and external media take
// none.
TEST(FilterPanel, OnlyObjectsDrawnOnTheStageTakeFilters) {
  Movie movie;
  CSymbolObj* sound = new CAudioObj(movie.scene);
  movie.scene->AddChildTail(sound);
  CSymbolObj* video = new CVideoObj(movie.scene);
  movie.scene->AddChildTail(video);
  CSymbolObj* media = new CExternalObj(movie.scene);
  movie.scene->AddChildTail(media);
  CSymbolObj* shape = AddShape(*movie.scene, kRed, 20, u"shape");
  const int before = movie.UndoCount();
  for (CSymbolObj* o : {sound, video, media}) {
    SCOPED_TRACE(o->GetRuntimeClass()->m_lpszClassName);
    EXPECT_FALSE(o->AcceptsFilters());
    EXPECT_FALSE(filter_panel::InsertFilter(&movie.doc, o, kFilterBlur));
  }
  EXPECT_EQ(movie.UndoCount(), before);
  EXPECT_TRUE(shape->AcceptsFilters());
  EXPECT_TRUE(filter_panel::InsertFilter(&movie.doc, shape, kFilterBlur));
}

// The symbol editor shows a library symbol by itself as the library keeps
// it: the symbol it holds has no placement, colours or filters of its own
// there (closing the editor keeps none), so the panels show it but change
// only its transformation point; what lies inside a symbol stays editable.
TEST(PanelsInTheSymbolEditor, TheEditedSymbolItselfIsShownButOnlyItsInsideIsChanged) {
  struct Case {
    const char* what;
    bool movieClip;  // the symbol has a timeline of its own
  };
  for (const Case c : {Case{"a shape symbol", false}, Case{"a movie clip symbol", true}}) {
    SCOPED_TRACE(c.what);
    Movie movie;
    CSymbolObj* symbol = c.movieClip ? new CSpriteObj(movie.root, false) : new CSymbolObj(movie.root);
    AddShape(*symbol, kRed, 20, u"inside");
    movie.AddLibraryInstance(symbol, u"Star", u"star1");
    ASSERT_TRUE(movie.root->StartDirectEditing(symbol));
    CSymbolObj* editor = movie.root->GetSymbolEditor();
    ASSERT_NE(editor, nullptr);
    auto* copy = dynamic_cast<CSymbolObj*>(editor->GetChildren().GetHead());
    ASSERT_NE(copy, nullptr);
    auto* inside = dynamic_cast<CSymbolObj*>(copy->FindChildByName(CString(u"inside"), nullptr));
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(copy->IsInSymbolEditor());
    EXPECT_FALSE(inside->IsInSymbolEditor()) << "an object inside the edited symbol";

    // A symbol without a timeline of its own is selected on the editor's,
    // as the stage shows it; a movie clip is edited on its own timeline.
    const std::vector<CDorvoObj*> shown = page_edit::SelectedObjects(&movie.doc);
    if (c.movieClip) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown.front(), copy);
    }
    const int before = movie.UndoCount();
    EXPECT_FALSE(transform_panel::CanEdit(copy));
    EXPECT_FALSE(transform_panel::CanResize(copy));
    EXPECT_TRUE(transform_panel::CanChangeHandle(copy)) << "its transformation point may be chosen";
    TransformEdits turn;
    turn.rotation = 30;
    EXPECT_FALSE(transform_panel::Apply(&movie.doc, {copy}, turn));
    EXPECT_FALSE(tint_panel::CanEdit(copy));
    TintValues transparent;
    tint_panel::ChooseAlphaMode(transparent, 1);
    EXPECT_FALSE(tint_panel::Apply(&movie.doc, {copy}, transparent, true));
    EXPECT_FALSE(filter_panel::TakesFilters(copy));
    EXPECT_FALSE(filter_panel::InsertFilter(&movie.doc, copy, kFilterBlur));
    EXPECT_EQ(movie.UndoCount(), before) << "nothing written";
    CColorTransform cx;
    copy->GetDisplayColorTransform(cx);
    EXPECT_EQ(cx, CColorTransform());

    // Inside the symbol every panel edits.
    copy->ClearSelection();
    copy->AddChildToSelection(inside, false);
    if (c.movieClip) {
      EXPECT_EQ(page_edit::SelectedObjects(&movie.doc), std::vector<CDorvoObj*>{inside});
    }
    EXPECT_TRUE(transform_panel::CanResize(inside));
    EXPECT_TRUE(transform_panel::Apply(&movie.doc, {inside}, turn));
    EXPECT_TRUE(tint_panel::Apply(&movie.doc, {inside}, transparent, true));
    EXPECT_TRUE(filter_panel::InsertFilter(&movie.doc, inside, kFilterBlur));
    inside->GetDisplayColorTransform(cx);
    EXPECT_EQ(cx.GetMult(CColorTransform::kAlpha), 0);
  }
}

// The Reshape panel sizes and turns no instance linked to a library
// symbol (the Transform panel still places it); its transformation point
// may be chosen.
// The handles show where an object's transformation point sits: the handle
// picked, also where handles coincide (a line without width: the top three
// are one point) and where the point is kept as a point of its own (a movie
// clip keeps absolute points). The pick is kept with the object.
TEST(TransformPanel, TheHandlesShowThePickedHandle) {
  Movie movie;
  CGraphicObj* box = AddShape(*movie.scene, kRed, 20, u"box");
  auto* line = new CGraphicObj(movie.scene);
  {
    auto* part = new CShapeWithStyle();
    line->GetOwnCore()->AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, kBlue);
    part->AddRectangle(0, 0, 0, 200, 0, 1, 0);
    movie.scene->AddChildTail(line);
    line->SetName(CString(u"line"));
  }
  auto* clip = new CSpriteObj(movie.scene, false);
  movie.scene->AddChildTail(clip);
  AddShape(*clip, kBlue, 0, u"inside");
  clip->SetName(CString(u"clip"));
  for (CSymbolObj* o : std::vector<CSymbolObj*>{box, line, clip}) {
    SCOPED_TRACE(o->GetName().ToUtf8());
    movie.SelectAll({o});
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE(n);
      transform_panel::PickHandle(&movie.doc, {o}, n, false);
      EXPECT_EQ(o->GetTransformHandle(), n);
      EXPECT_EQ(transform_panel::ShownHandle(o, false), n);
      if (o == clip) {
        EXPECT_EQ(o->GetStoredTransformationPointKind(), 0) << "kept as a point of its own";
      }
      // Without the kept pick the last handle at that point shows.
      o->SetTransformHandle(0);
      EXPECT_EQ(transform_panel::ShownHandle(o, false), o == line ? (n - 1) / 3 * 3 + 3 : n);
    }
  }
  // A point on none of the handles.
  box->SetTransformationPointKind(10);
  box->SetCustomTransformationPoint(CDoublePoint(7, 13));
  EXPECT_EQ(transform_panel::ShownHandle(box, false), 0);
  EXPECT_EQ(box->GetTransformHandle(), 0);
  EXPECT_EQ(transform_panel::ShownHandle(nullptr, false), 0);
}

// With the points moving together a picked handle takes both points, one
// undo entry; joining them puts the transformation point on the reference
// point. A library item's toggle shows off.
TEST(TransformPanel, MovingThePointsTogether) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, kBlue, 20, u"b");
  movie.SelectAll({a, b});
  const std::vector<CSymbolObj*> both = {a, b};
  int undo = movie.UndoCount();
  ASSERT_TRUE(transform_panel::PickHandle(&movie.doc, both, 9, false));
  EXPECT_EQ(movie.UndoCount(), ++undo);
  for (CSymbolObj* o : both) EXPECT_TRUE(transform_panel::PointsApart(*o));
  transform_panel::MoveTogetherChoice() = true;
  EXPECT_FALSE(transform_panel::MovesTogether(a)) << "the points stand apart";
  EXPECT_TRUE(transform_panel::MovesTogether(a, true)) << "apart only while a drag moves one of them";
  ASSERT_TRUE(transform_panel::MovePoints(&movie.doc, both, 0));
  EXPECT_EQ(movie.UndoCount(), ++undo);
  for (CSymbolObj* o : both) EXPECT_FALSE(transform_panel::PointsApart(*o));
  EXPECT_TRUE(transform_panel::MovesTogether(a));
  EXPECT_FALSE(transform_panel::MovePoints(&movie.doc, both, 0)) << "nothing to join";
  EXPECT_EQ(movie.UndoCount(), undo);

  ASSERT_TRUE(transform_panel::PickHandle(&movie.doc, both, 1, true));
  EXPECT_EQ(movie.UndoCount(), ++undo);
  for (CSymbolObj* o : both) {
    EXPECT_EQ(o->GetStoredReferencePointKind(), 1);
    EXPECT_EQ(o->GetStoredTransformationPointKind(), 1);
    EXPECT_EQ(o->GetTransformHandle(), 1);
    EXPECT_EQ(o->GetReferenceHandle(), 1);
  }
  EXPECT_FALSE(transform_panel::PickHandle(&movie.doc, both, 1, true)) << "already there";
  EXPECT_EQ(movie.UndoCount(), undo);
  auto* clip = new CSpriteObj(movie.root, false);
  AddShape(*clip, kBlue, 0, u"inside");
  CSpriteObj* instance = movie.AddLibraryInstance(clip, u"Clip", u"clip1");
  instance->SetAssetName(CString(u"linked"));
  EXPECT_FALSE(transform_panel::MovesTogether(instance)) << "a library item";
  EXPECT_FALSE(transform_panel::MovesTogether(instance, true)) << "a library item, also during a drag";
  transform_panel::MoveTogetherChoice() = false;

  movie.doc.OnEditUndo();
  int restored = 0;
  for (CDorvoObj* o = movie.doc.GetDocObj(); o; o = o->GetNextInTree()) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o);
    if (!s || (s->GetName() != CString(u"a") && s->GetName() != CString(u"b"))) continue;
    ++restored;
    EXPECT_NE(s->GetStoredReferencePointKind(), 1) << "one step takes both points back";
    EXPECT_NE(s->GetStoredTransformationPointKind(), 1);
  }
  EXPECT_EQ(restored, 2);
}

TEST(ReshapePanel, ALibraryInstanceKeepsItsSizeButTakesATransformationPoint) {
  Movie movie;
  auto* clip = new CSpriteObj(movie.root, false);
  AddShape(*clip, kBlue, 0, u"inside");
  CSpriteObj* instance = movie.AddLibraryInstance(clip, u"Clip", u"clip1");
  CGraphicObj* shape = AddShape(*movie.scene, kRed, 20, u"shape");
  struct Case {
    CSymbolObj* object;
    bool resize;
  } const cases[] = {{instance, false}, {shape, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object->GetName().ToUtf8());
    EXPECT_EQ(transform_panel::CanResize(c.object), c.resize);
    EXPECT_TRUE(transform_panel::CanEdit(c.object));
    EXPECT_TRUE(transform_panel::CanChangeHandle(c.object));
  }
  instance->SetReadonlyProperties(true);
  EXPECT_FALSE(transform_panel::CanChangeHandle(instance)) << "a locked object takes no point either";
}

}  // namespace

namespace {

// The characters of the selected texts: shared or undetermined; typed over
// as one undo entry keeping the first run's look; refused while a text
// shows its parent's name, is locked or mixes looks.
CTextObj* AddText(Movie& movie, const char16_t* characters) {
  auto* t = new CTextObj(characters, movie.scene);
  movie.scene->AddChildTail(t);
  return t;
}

// Texts an edit must not reach, each made by its case from a new text:
// with `fine` the page shows them as not editable (the `editable` field of
// the values) and the apply refuses them.
struct RefusedText {
  const char* name;
  std::function<void(CTextObj&)> set;
};
void ExpectRefused(Movie& movie, CTextObj* fine, const TextPageEdits& edits, bool TextPageValues::*editable,
                   std::initializer_list<RefusedText> cases) {
  for (const RefusedText& c : cases) {
    SCOPED_TRACE(c.name);
    CTextObj* t = AddText(movie, u"t");
    c.set(*t);
    EXPECT_FALSE(text_page::Read({fine, t}).*editable);
    EXPECT_FALSE(text_page::Apply(&movie.doc, {fine, t}, edits));
  }
}

TEST(TextPage, TheCharactersAreTypedOverAsOneUndoEntry) {
  Movie movie;
  CTextObj* hello = AddText(movie, u"Hello");
  CTextObj* world = AddText(movie, u"World");
  hello->SetFontSizeInRange(0, hello->text.GetLength(), 40);
  EXPECT_TRUE(text_page::Read({hello}).text.Is(CString(u"Hello")));
  EXPECT_FALSE(text_page::Read({hello, world}).text.determined);
  EXPECT_TRUE(text_page::Read({hello, world}).textEditable);
  const int undo = movie.UndoCount();
  TextPageEdits edits;
  edits.text = CString(u"Two\rlines");
  ASSERT_TRUE(text_page::Apply(&movie.doc, {hello, world}, edits));
  EXPECT_EQ(movie.UndoCount(), undo + 1);
  for (CTextObj* t : {hello, world}) EXPECT_EQ(t->text, CString(u"Two\rlines"));
  EXPECT_EQ(hello->GetFontSizeInRange(0, hello->text.GetLength()), 40) << "the look stays";
  EXPECT_TRUE(text_page::Read({hello, world}).text.Is(CString(u"Two\rlines")));

  ExpectRefused(movie, hello, edits, &TextPageValues::textEditable,
                {{"shows its parent's name", [](CTextObj& t) { t.textFromParent = true; }},
                 {"locked", [](CTextObj& t) { t.SetReadonlyProperties(true); }},
                 {"mixes two sizes",
                  [](CTextObj& t) {
                    t.SetText(CString(u"two"));
                    t.SetFontSizeInRange(0, 1, 40);
                  }},
                 {"aligns its paragraphs apart", [](CTextObj& t) {
                    t.SetText(CString(u"one\rtwo"));
                    t.SetAlignmentInRange(4, 7, 2);
                  }}});
  EXPECT_EQ(movie.UndoCount(), undo + 1);
}

// While the text tool's caret stands in a static text with nothing
// selected, the page's character values are the template's (the style the
// next typed characters take): a face, size or bold chosen then changes
// the template alone, without an undo entry, and the text waits for the
// typing; a selection, a field or no caret show and change the text.
TEST(TextPage, TheTypingStyleIsTheTemplatesFormat) {
  Movie movie;
  CTextObj* text = AddText(movie, u"Hello");
  CTextObj* templ = text_page::Template(&movie.doc);
  ASSERT_NE(templ, nullptr);
  templ->SetStaticText();
  templ->SetFontSizeInRange(0, 0, 30);
  text->SetFontSizeInRange(0, 5, 12);
  struct Case {
    const char* what;
    int caret, anchor;
    bool field;
    bool typing;
  } cases[] = {{"no caret", -1, -1, false, false},
               {"a caret, nothing selected", 3, 3, false, true},
               {"characters selected", 1, 4, false, false},
               {"a field", 3, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.field) text->SetDynamicText();
    text->caretPos = c.caret;
    text->anchorPos = c.anchor;
    EXPECT_EQ(text_page::IsTypingStyle(&movie.doc, {text}), c.typing);
    TextPageValues v = text_page::Read({text});
    if (c.typing) text_page::ReadTypingStyle(v, *templ);
    EXPECT_TRUE(v.size.Is(c.typing ? 30 : 12));
  }
  text->SetStaticText();
  text->caretPos = text->anchorPos = 5;
  const int undo = movie.UndoCount();
  TextPageEdits edits;
  edits.size = 48;
  edits.bold = true;
  edits.alignment = 1;  // a paragraph value: the text's own
  ASSERT_TRUE(text_page::ApplyTypingStyle(&movie.doc, text, edits));
  EXPECT_EQ(templ->GetFontSizeInRange(0, 0), 48);
  EXPECT_EQ(templ->GetBoldInRange(0, 0), 1);
  EXPECT_EQ(text->GetFontSizeInRange(0, 5), 12) << "the text keeps its format";
  EXPECT_EQ(text->GetBoldInRange(0, 5), 0);
  EXPECT_EQ(text->GetAlignmentInRange(0, 5), 1);
  EXPECT_EQ(CTextObj::GetTypingStyleText(), text);
  // Only the paragraph value recorded (the template is no part of the movie).
  EXPECT_EQ(movie.UndoCount(), undo + 1);
  // What is typed next takes the template's format; the rest stays.
  text->ReplaceRange(5, 5, CString(u"!"));
  text->TakeTypingStyle(*templ, 5, 6);
  EXPECT_EQ(text->GetFontSizeInRange(5, 6), 48);
  EXPECT_EQ(text->GetBoldInRange(5, 6), 1);
  EXPECT_EQ(text->GetFontSizeInRange(0, 5), 12);
  CTextObj::SetTypingStyleText(nullptr);
}

// A new face, bold or italic given to a text is what the text tool gives
// the next text: the template takes the text's settings. Other edits
// leave the template as it is.
TEST(TextPage, ANewFontOnATextBecomesTheTextToolsDefault) {
  Movie movie;
  CTextObj* text = AddText(movie, u"Hello");
  CTextObj* templ = text_page::Template(&movie.doc);
  ASSERT_NE(templ, nullptr);
  templ->SetFontSizeInRange(0, 0, 30);
  text->SetFontSizeInRange(0, 5, 12);
  TextPageEdits size;
  size.size = 14;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {text}, size));
  EXPECT_EQ(templ->GetFontSizeInRange(0, 0), 30) << "a size alone is no new font";
  TextPageEdits bold;
  bold.bold = true;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {text}, bold));
  EXPECT_EQ(templ->GetBoldInRange(0, 0), 1);
  EXPECT_EQ(templ->GetFontSizeInRange(0, 0), 14) << "the text's settings with it";
  EXPECT_TRUE(templ->text.IsEmpty()) << "not its characters";
}

// The spins of the indent, letter spacing and leading: one step from the
// shown value (0 when mixed), within their range; a field's indent (or a
// device-font text's) starts at 0.
TEST(TextPage, TheNumberSpinsStepWithinTheirRange) {
  const auto shown = [](std::optional<double> v) {
    Mixed<double> m;
    if (v) {
      m.Take(*v);
    } else {
      m.Take(1);
      m.Take(2);
    }
    return m;
  };
  struct Case {
    const char* what;
    std::optional<double> value;
    int step;
    double minimum, expected;
  } cases[] = {
      {"up", 2.5, 1, -32767, 3.5},
      {"down below zero", 0, -1, -32767, -1},
      {"down at the field's minimum", 0, -1, 0, 0},
      {"mixed counts as zero", std::nullopt, 1, -32767, 1},
      {"at the top", 32767, 1, -32767, 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(text_page::SpinStep(shown(c.value), c.step, c.minimum), c.expected) << c.what;

  TextPageValues staticText;
  staticText.textType.Take(CTextContent::kStatic);
  staticText.deviceFonts.Take(false);
  TextPageValues field = staticText;
  field.textType = Mixed<int>();
  field.textType.Take(CTextContent::kInput);
  TextPageValues deviceFonts = staticText;
  deviceFonts.deviceFonts = Mixed<bool>();
  deviceFonts.deviceFonts.Take(true);
  EXPECT_EQ(text_page::SpinMinimum(staticText, true), -32767);
  EXPECT_EQ(text_page::SpinMinimum(field, true), 0);
  EXPECT_EQ(text_page::SpinMinimum(deviceFonts, true), 0);
  EXPECT_EQ(text_page::SpinMinimum(field, false), -32767) << "spacing and leading go below 0";
}

// A field's height is kept in pixels or in lines: the choice reads as
// shared (mixed over fields of both), a number of lines sets the lines
// (the pixels follow), and static text takes neither.
TEST(TextPage, AFieldsHeightIsInPixelsOrInLines) {
  Movie movie;
  CTextObj* a = AddText(movie, u"a");
  CTextObj* b = AddText(movie, u"b");
  for (CTextObj* t : {a, b}) {
    t->SetDynamicText();
    t->SetAutoSizeHeight(false);
  }
  a->SetFixedHeight(true);
  b->SetFixedHeight(false);
  EXPECT_FALSE(text_page::Read({a, b}).heightInPixels.determined);
  EXPECT_TRUE(text_page::Read({a}).heightInPixels.Is(true));
  TextPageEdits units;
  units.heightInPixels = false;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {a, b}, units));
  EXPECT_TRUE(text_page::Read({a, b}).heightInPixels.Is(false));
  TextPageEdits lines;
  lines.boxLines = 3;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {a, b}, lines));
  for (CTextObj* t : {a, b}) {
    EXPECT_EQ(t->boxLines, 3);
    EXPECT_EQ(t->boxHeight, int(t->HeightForLines(3) / 20));
  }
  EXPECT_TRUE(text_page::Read({a, b}).boxLines.Is(3));
  struct Refused {
    const char* what;
    int lines;
    bool staticText;
  } refused[] = {{"no lines", 0, false}, {"too many", kMaxBoxLines + 1, false}, {"static text", 2, true}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    CTextObj* t = AddText(movie, u"t");
    if (!r.staticText) t->SetDynamicText();
    TextPageEdits e;
    e.boxLines = r.lines;
    EXPECT_FALSE(text_page::Apply(&movie.doc, {t}, e));
  }
}

// The characters a field embeds: read as shared values, set as one undo
// entry; static text, device fonts and a locked field take no set.
TEST(TextPage, EmbeddedCharactersOfFields) {
  Movie movie;
  CTextObj* a = AddText(movie, u"a");
  CTextObj* b = AddText(movie, u"b");
  for (CTextObj* t : {a, b}) t->SetDynamicText();
  TextPageValues v = text_page::Read({a, b});
  EXPECT_TRUE(v.embedEditable);
  EXPECT_TRUE(v.embedFlags.Is(kEmbedAll));
  const int undo = movie.UndoCount();
  TextPageEdits edits;
  edits.embedFlags = kEmbedDigits | kEmbedListed;
  edits.embedCharacters = CString(u"$%");
  ASSERT_TRUE(text_page::Apply(&movie.doc, {a, b}, edits));
  EXPECT_EQ(movie.UndoCount(), undo + 1);
  v = text_page::Read({a, b});
  EXPECT_TRUE(v.embedFlags.Is(kEmbedDigits | kEmbedListed));
  EXPECT_TRUE(v.embedCharacters.Is(CString(u"$%")));
  a->SetEmbedCharacters(CString(u"#"));
  EXPECT_FALSE(text_page::Read({a, b}).embedCharacters.determined);

  ExpectRefused(movie, a, edits, &TextPageValues::embedEditable,
                {{"static", [](CTextObj&) {}},
                 {"device fonts",
                  [](CTextObj& t) {
                    t.SetDynamicText();
                    t.deviceFonts = true;
                  }},
                 {"locked", [](CTextObj& t) {
                    t.SetDynamicText();
                    t.SetReadonlyProperties(true);
                  }}});
  EXPECT_EQ(movie.UndoCount(), undo + 1);
}

// Static text flows in one of four directions, as one undo entry; fields
// (and static text with device fonts) flow left to right only.
TEST(TextPage, StaticTextTakesADirectionOfFlow) {
  Movie movie;
  CTextObj* a = AddText(movie, u"a");
  CTextObj* b = AddText(movie, u"b");
  TextPageValues v = text_page::Read({a, b});
  EXPECT_TRUE(v.flowEditable);
  EXPECT_TRUE(v.textFlow.Is(0));
  const int undo = movie.UndoCount();
  TextPageEdits edits;
  edits.textFlow = 3;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {a, b}, edits));
  EXPECT_EQ(movie.UndoCount(), undo + 1);
  EXPECT_TRUE(text_page::Read({a, b}).textFlow.Is(3));
  EXPECT_TRUE(a->IsVerticalOrientation());
  TextPageEdits outside;
  outside.textFlow = 4;
  EXPECT_FALSE(text_page::Apply(&movie.doc, {a}, outside));
  ExpectRefused(movie, a, edits, &TextPageValues::flowEditable,
                {{"a field", [](CTextObj& t) { t.SetDynamicText(); }},
                 {"device fonts", [](CTextObj& t) { t.deviceFonts = true; }},
                 {"locked", [](CTextObj& t) { t.SetReadonlyProperties(true); }}});
  EXPECT_EQ(movie.UndoCount(), undo + 1);
}

// The "Enter Text" window shows line ends as the edit does and hands back
// single CR line ends, whatever a paste brought.
TEST(TextPage, ThePopupsLineEnds) {
  struct Case {
    const char16_t* text;
    const char* shown;
  } const toEdit[] = {{u"a\rb", "a\nb"}, {u"a\r\nb", "a\nb"}, {u"a\r", "a\n"}, {u"", ""}, {u"\r\r", "\n\n"}};
  for (const Case& c : toEdit) EXPECT_EQ(TextEntryPopupDialog::ToEditText(CString(c.text)), c.shown) << c.shown;
  struct Back {
    const char* typed;
    const char16_t* text;
  } const fromEdit[] = {{"a\nb", u"a\rb"}, {"a\r\nb", u"a\rb"}, {"a\rb", u"a\rb"}, {"\n", u"\r"}, {"x", u"x"}};
  for (const Back& b : fromEdit) EXPECT_EQ(TextEntryPopupDialog::FromEditText(b.typed), CString(b.text)) << b.typed;
}

// The font sample beside the open font list: its text and where it goes.
TEST(TextPage, TheFontSampleTextAndPlace) {
  const struct {
    const char16_t* sample;
    const char16_t* shown;
  } texts[] = {
      {u"", u"ABCDEFGHIJ abcdefghij 0123456789"},
      {u"   \t\r\n ", u"ABCDEFGHIJ abcdefghij 0123456789"},
      {u"  two\r\nlines\tand a tab ", u"two  lines and a tab"},
      {u"0123456789012345678901234567890123456789", u"01234567890123456789012345678901"},
  };
  for (const auto& t : texts) EXPECT_EQ(FontSampleText(CString(t.sample)), CString(t.shown)) << CString(t.sample).ToUtf8();

  const wxRect monitor(0, 0, 1280, 1024);
  const struct {
    int leftX, rightX, topY;
    wxSize size;
    wxPoint at;
  } places[] = {
      {100, 300, 200, {150, 30}, {300, 200}},    // right of the list
      {900, 1200, 200, {150, 30}, {750, 200}},   // no room on the right: left of it
      {900, 1130, 200, {150, 30}, {1130, 200}},  // just fits on the right
      {100, 300, 1000, {150, 30}, {300, 994}},   // raised to stay on the monitor
  };
  for (const auto& p : places) EXPECT_EQ(PlaceFontSample(p.leftX, p.rightX, p.topY, p.size, monitor), p.at) << p.rightX;
}

TEST(TextPage, ReadsFaceAndSizeAndAppliesOverTheWholeText) {
  Movie movie;
  CTextObj* hello = AddText(movie, u"Hello");
  CTextObj* world = AddText(movie, u"World");
  const int end = world->text.GetLength();
  world->SetFontSizeInRange(0, end, 40);
  const std::vector<CTextObj*> both = text_page::Texts({hello, movie.scene, world});
  ASSERT_EQ(both.size(), 2u);
  TextPageValues v = text_page::Read(both);
  EXPECT_TRUE(v.face.determined);
  EXPECT_FALSE(v.size.determined);
  // Sizes that differ inside one text are undetermined too.
  world->SetFontSizeInRange(0, 2, 12);
  EXPECT_FALSE(text_page::Read({world}).size.determined);

  EXPECT_EQ(world->GetFontSizeInRange(2, end), 40);
  const std::vector<CString> families = GetInstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  const CString family = families.back();
  const int before = movie.UndoCount();
  TextPageEdits face;
  face.face = family;
  ASSERT_TRUE(text_page::Apply(&movie.doc, both, face));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  v = text_page::Read(both);
  EXPECT_TRUE(v.face.Is(family));
  // The size, which differed, is left as it was.
  EXPECT_EQ(world->GetFontSizeInRange(0, 2), 12);
  EXPECT_EQ(world->GetFontSizeInRange(2, end), 40);
  TextPageEdits size;
  size.size = 24;
  ASSERT_TRUE(text_page::Apply(&movie.doc, both, size));
  EXPECT_TRUE(text_page::Read(both).size.Is(24));
  // An empty face or a size below 1 is refused without an undo entry.
  TextPageEdits bad;
  bad.face = CString(u"  ");
  EXPECT_FALSE(text_page::Apply(&movie.doc, both, bad));
  TextPageEdits zero;
  zero.size = 0;
  EXPECT_FALSE(text_page::Apply(&movie.doc, both, zero));
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

// The box fields: a width gives every text a box of its own at its scale,
// a height only fields take, one undo entry each; values out of range are
// refused without one.
TEST(TextPage, BoxWidthAndHeightAtEachTextsScale) {
  Movie movie;
  CTextObj* plain = AddText(movie, u"Plain");
  CTextObj* wide = AddText(movie, u"Wide");
  wide->SetMatrix(CMatrix3(2, 0, 0, 0, 2, 0, 0, 0, 1));
  const std::vector<CTextObj*> both{plain, wide};
  // A box that follows its text shows the laid-out width.
  TextPageValues v = text_page::Read({plain});
  ASSERT_TRUE(v.boxWidth.determined);
  EXPECT_GT(v.boxWidth.value, 0);
  EXPECT_FALSE(v.boxHeightEditable);

  const int before = movie.UndoCount();
  TextPageEdits width;
  width.boxWidth = 150;
  ASSERT_TRUE(text_page::Apply(&movie.doc, both, width));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(plain->marginsEnabled);
  EXPECT_EQ(plain->boxWidth, 3000);
  EXPECT_EQ(wide->boxWidth, 1500);  // 150 pixels on the stage at twice the size
  EXPECT_TRUE(text_page::Read(both).boxWidth.Is(150));

  struct Refused {
    const char* name;
    bool width;
    double value;
  } refused[] = {
      {"negative width", true, -1},
      {"width not a number", true, std::nan("")},
      {"width beyond the coordinates", true, kMaxBoxPixels + 1},
      {"height of static text", false, 40},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    TextPageEdits e;
    if (r.width) e.boxWidth = r.value;
    else e.boxHeight = r.value;
    EXPECT_FALSE(text_page::Apply(&movie.doc, both, e));
    EXPECT_EQ(plain->boxWidth, 3000);
  }
  EXPECT_EQ(movie.UndoCount(), before + 1);

  plain->SetDynamicText();
  wide->SetInputText();
  ASSERT_TRUE(text_page::Read(both).boxHeightEditable);
  TextPageEdits height;
  height.boxHeight = 80;
  ASSERT_TRUE(text_page::Apply(&movie.doc, both, height));
  EXPECT_EQ(plain->boxHeight, 80);
  EXPECT_EQ(wide->boxHeight, 40);
  EXPECT_TRUE(text_page::Read(both).boxHeight.Is(80));
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

TEST(UndoHistory, ListsTheEditsAndStepsToAnyOfThem) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, kRed, 20, u"a");
  EXPECT_TRUE(undo_history::BuildRows(&movie.doc).rows.empty()) << "no states, no rows";
  for (int width : {40, 60, 80}) {
    ShapePageEdits e;
    e.lineWidth = width;
    ASSERT_TRUE(shape_page::Apply(&movie.doc, {a}, e));
  }
  auto entries = undo_history::Read(&movie.doc);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].label, CString(u"Changes to a"));
  EXPECT_TRUE(entries[2].done);
  // Three states, every change in effect: the newest on top and selected,
  // the original document at the bottom.
  undo_history::Rows rows = undo_history::BuildRows(&movie.doc);
  ASSERT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.rows[0].state, 2);
  EXPECT_EQ(rows.rows[3].state, -1);
  EXPECT_EQ(rows.rows[3].label, CString(u"Original or empty document"));
  EXPECT_EQ(rows.selected, 0);
  const CStateList& list = *movie.doc.GetStateList();
  // With no current state (k = 3): the bottom row undoes 3 times, the row
  // of s0 twice, the top row nothing.
  EXPECT_EQ(undo_history::StepsTo(list, -1), -3);
  EXPECT_EQ(undo_history::StepsTo(list, 0), -2);
  EXPECT_EQ(undo_history::StepsTo(list, 2), 0);
  auto width = [&] {
    auto* g = dynamic_cast<CGraphicObj*>(movie.root->GetChildren().GetHead()->GetChildren().GetHead());
    return g ? int(FirstLine(g)->GetStrokeWidth()) : -1;
  };
  // Back to the state after the first edit: two undos.
  EXPECT_TRUE(undo_history::JumpTo(&movie.doc, 0));
  EXPECT_EQ(width(), 40);
  entries = undo_history::Read(&movie.doc);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].done);
  EXPECT_FALSE(entries[1].done);
  EXPECT_FALSE(entries[2].done);
  // The list now also holds the state undone from (s3), current s1: the
  // row of s0 is selected; s3's row redoes 3 times, s2's twice, s1's own
  // once, s0's nothing, the bottom row undoes once.
  rows = undo_history::BuildRows(&movie.doc);
  ASSERT_EQ(rows.rows.size(), 5u);
  EXPECT_EQ(rows.rows[size_t(rows.selected)].state, 0);
  EXPECT_EQ(undo_history::StepsTo(list, 3), 3);
  EXPECT_EQ(undo_history::StepsTo(list, 2), 2);
  EXPECT_EQ(undo_history::StepsTo(list, 1), 1);
  EXPECT_EQ(undo_history::StepsTo(list, 0), 0);
  EXPECT_EQ(undo_history::StepsTo(list, -1), -1);
  // Forward again to the newest (the top row), then everything undone.
  EXPECT_TRUE(undo_history::JumpTo(&movie.doc, rows.rows[0].state));
  EXPECT_EQ(width(), 80);
  EXPECT_FALSE(undo_history::JumpTo(&movie.doc, undo_history::BuildRows(&movie.doc).rows[0].state))
      << "the top row is where the list stands";
  EXPECT_TRUE(undo_history::JumpTo(&movie.doc, -1));
  EXPECT_EQ(width(), 20);
  rows = undo_history::BuildRows(&movie.doc);
  EXPECT_EQ(rows.selected, int(rows.rows.size()) - 1) << "nothing left to undo: the bottom row";
  EXPECT_FALSE(undo_history::JumpTo(nullptr, 0));
}

}  // namespace
