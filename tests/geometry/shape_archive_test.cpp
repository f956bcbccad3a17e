// Archive forms of shape records, record lists, parts and shape cores:
// every stored schema read from hand-built bytes, the current schema
// written and read back, and damaged input refused.
#include <gtest/gtest.h>

#include "base/values/color.h"
#include "geometry/auto_shapes.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "platform/exceptions.h"
#include "shape_test_util.h"
#include "styles/fill_style.h"
#include "support/artifacts.h"

using kovrin::test::ArchiveBytes;
using shapetest::Describe;
using shapetest::LoadObject;
using shapetest::StoreObject;

namespace {

// The CShapeRecord part of a record stored with version v.
void RecordPart(ArchiveBytes& b, unsigned v, int x, int y, long long type) {
  b.U8(2).U8(v).I32(x).I32(y);
  if (v >= 2) b.I32(type);
  if (v >= 4) b.U8(0).U8(0);
}

// A record list holding a move-to and a cubic edge, records stored with
// version v and the edge part with version e. Map indices: list class 1,
// list 2, its mapping 3, record class 4, move-to 5, edge class 6, edge 7.
ArchiveBytes RecordListBytes(unsigned v, unsigned e, long long type) {
  ArchiveBytes b;
  b.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(2);
  b.NewClass("CShapeRecord", v);
  RecordPart(b, v, 10, 20, type);
  b.NewClass("CEdge", e);
  RecordPart(b, v, 110, 20, type);
  b.U8(e);
  if (e >= 2) {
    b.U8(2);
  } else {
    b.Count(2);
  }
  b.I32(40).I32(0).I32(80).I32(40);
  b.I32(1).I32(-2).I32(3);  // fill 0, fill 1, line
  return b;
}

}  // namespace

TEST(ShapeArchive, RecordsOfEverySchema) {
  struct Case {
    unsigned v;
    long long storedType;
    int type;
  };
  const Case cases[] = {
      {1, 0, kVertexCusp}, {2, 32823, kVertexSmooth}, {2, 32824, kVertexSymmetrical}, {2, 5, kVertexCusp},
      {3, 2, kVertexSymmetrical}, {4, 1, kVertexSmooth},
  };
  for (const Case& c : cases) {
    for (unsigned e : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << "record version " << c.v << ", edge version " << e);
      std::unique_ptr<CShapeRecords> list = LoadObject<CShapeRecords>(RecordListBytes(c.v, e, c.storedType).Get());
      ASSERT_TRUE(list);
      EXPECT_EQ(Describe(*list), "M10,20 [40,0 80,40]110,20");
      const CEdge* edge = static_cast<const CEdge*>(list->GetTail());
      EXPECT_EQ(edge->GetVertexType(), c.type);
      EXPECT_EQ(edge->GetFillStyle0(), 1);
      EXPECT_EQ(edge->GetFillStyle1(), 0);  // negative indices load as 0
      EXPECT_EQ(edge->GetLineStyleIndex(), 3);
      EXPECT_EQ(edge->GetOwnerList(), list.get());
      // The current schema reads back the same.
      std::unique_ptr<CShapeRecords> again = LoadObject<CShapeRecords>(StoreObject(list.get()));
      ASSERT_TRUE(again);
      EXPECT_TRUE(again->IsEqual(list.get()));
    }
  }
}

TEST(ShapeArchive, CurrentRecordLayout) {
  CShapeRecords list;
  list.AddMoveTo(10, 20, kVertexSmooth);
  CEdge* e = list.AddEdge(110, 20, -3, 1, 0);
  const std::vector<BYTE> stored = StoreObject(&list);
  EXPECT_EQ(e->GetLineStyleIndex(), 0);  // stored as 0 and set so
  ArchiveBytes expect;
  expect.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(2);
  expect.NewClass("CShapeRecord", 4).U8(2).U8(4).I32(10).I32(20).I32(1).U8(0).U8(0);
  expect.NewClass("CEdge", 2).U8(2).U8(4).I32(110).I32(20).I32(0).U8(0).U8(0);
  expect.U8(2).U8(0).I32(1).I32(0).I32(0);
  EXPECT_EQ(stored, expect.Get());
}

TEST(ShapeArchive, QuadraticEdgesLoadAsCubics) {
  CShapeRecords list;
  list.AddMoveTo(0, 0);
  list.AddCurveEdge({90, 0}, {30, 60}, 0, 1, 0, false);
  std::unique_ptr<CShapeRecords> again = LoadObject<CShapeRecords>(StoreObject(&list));
  ASSERT_TRUE(again);
  EXPECT_EQ(Describe(*again), "M0,0 [20,40 50,40]90,0");
}

TEST(ShapeArchive, DamagedRecordsAreRefused) {
  // More than two control points in either form.
  ArchiveBytes three;
  three.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(1);
  three.NewClass("CEdge", 2);
  RecordPart(three, 4, 0, 0, 0);
  three.U8(2).U8(3).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  EXPECT_THROW(LoadObject<CShapeRecords>(three.Get()), CArchiveException);
  ArchiveBytes oldThree;
  oldThree.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(1);
  oldThree.NewClass("CEdge", 1);
  RecordPart(oldThree, 4, 0, 0, 0);
  oldThree.U8(1).Count(3).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  EXPECT_THROW(LoadObject<CShapeRecords>(oldThree.Get()), CArchiveException);
  // A newer record version.
  ArchiveBytes newer;
  newer.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(1);
  newer.NewClass("CShapeRecord", 5).U8(2).U8(5).I32(0).I32(0).I32(0).U8(0).U8(0);
  EXPECT_THROW(LoadObject<CShapeRecords>(newer.Get()), CUserException);
  // The same record twice in a list (a reference to the one read before).
  ArchiveBytes twice;
  twice.NewClass("CShapeRecords", 1).U8(2).U8(1).Count(2);
  twice.NewClass("CShapeRecord", 4);
  RecordPart(twice, 4, 0, 0, 0);
  twice.ObjectRef(5);
  EXPECT_THROW(LoadObject<CShapeRecords>(twice.Get()), CArchiveException);
  // A count the data cannot hold.
  ArchiveBytes count;
  count.NewClass("CShapeRecords", 1).U8(2).U8(1).U16(0xFFFF).I32(0x7FFFFFFF);
  EXPECT_THROW(LoadObject<CShapeRecords>(count.Get()), CArchiveException);
}

namespace {

// The CCharacter part of a shape core (character version 5).
void CharacterPart(ArchiveBytes& b, unsigned code, unsigned id) {
  b.U8(2).U8(1).U16(code);
  b.U8(5).U16(id).I32(0).U8(0).EmptyString().I32(1).EmptyString().U8(0).EmptyString().EmptyString();
}

// An empty style array (CChild part, version, count 0).
void EmptyArray(ArchiveBytes& b) { b.U8(2).U8(1).Count(0); }

void MatrixForm(ArchiveBytes& b, double sx, double sy, double tx, double ty, double m2 = 0) {
  b.U8(2);
  for (double v : {sx, 0.0, m2, 0.0, sy, 0.0, tx, ty, 1.0}) b.F64(v);
  b.F64(0).F64(90).F64(sx).F64(sy).U8(3);
}

struct CoreOptions {
  double sx = 1, sy = 1;
  double perspective = 0;
  int kind = 0;
  bool fillOverlaps = false;
  bool winding = false;
  double refX = 0, refY = 0;
  int fill0 = 0;
  int autoPoints = 5;
  bool pending = false;
};

// A shape core stored with version v holding one part: a move-to and a
// straight edge, or for an auto shape five move-tos.
ArchiveBytes CoreBytes(unsigned v, const CoreOptions& o) {
  ArchiveBytes b;
  b.NewClass("CShapeCore", v);
  CharacterPart(b, 0, 7);
  b.U8(v).Count(1);
  b.NewClass("CShapeWithStyle", 1).U8(2).U8(1);
  if (o.kind) {
    b.Count(unsigned(o.autoPoints)).NewClass("CShapeRecord", 4);
    const int pts[7][3] = {{0, 0, 0}, {1000, 600, 0}, {200, 100, -1}, {300, 200, -2},
                           {400, 100, -1}, {0, 0, 1},    {0, 0, 0}};
    for (int i = 0; i < o.autoPoints; ++i) {
      if (i) b.ClassRef(7);
      RecordPart(b, 4, pts[i][0], pts[i][1], i == 2 ? 5 : pts[i][2]);
    }
  } else {
    b.Count(2).NewClass("CShapeRecord", 4);
    RecordPart(b, 4, 0, 0, 0);
    b.NewClass("CEdge", 2);
    RecordPart(b, 4, 100, 0, 0);
    b.U8(2).U8(0).I32(o.fill0).I32(0).I32(0);
  }
  b.U8(1);
  EmptyArray(b);
  EmptyArray(b);
  if (v >= 2 && v <= 6) b.F64(o.sx).F64(o.sy);
  if (v >= 7) MatrixForm(b, o.sx, o.sy, 0, 0, o.perspective);
  if (v >= 9) b.I32(o.perspective != 0 ? 1 : 0);
  if (v >= 3 && v <= 9) b.I32(12345);
  if (v >= 5) b.I32(o.kind);
  if (v >= 8) b.I32(o.fillOverlaps ? 1 : 0);
  if (v >= 12) b.I32(o.winding ? 1 : 0);
  if (v >= 13) b.F64(o.refX).F64(o.refY);
  if (v >= 14) b.I32(o.pending ? 1 : 0);
  return b;
}

}  // namespace

TEST(ShapeArchive, CoresOfEverySchema) {
  for (unsigned v = 0; v <= CShapeCore::kSchema; ++v) {
    SCOPED_TRACE(testing::Message() << "core version " << v);
    CoreOptions o;
    o.sx = 2;
    o.sy = 3;
    o.fillOverlaps = true;
    o.winding = true;
    o.refX = 1.5;
    o.refY = -2;
    std::unique_ptr<CShapeCore> core = LoadObject<CShapeCore>(CoreBytes(v, o).Get());
    ASSERT_TRUE(core);
    EXPECT_EQ(core->GetCharacterId(), 7);
    EXPECT_EQ(core->GetScaleFactor(), 1);
    ASSERT_EQ(core->GetPartCount(), 1);
    EXPECT_EQ(Describe(*core->GetParts().GetHead()), "M0,0 100,0");
    const CDoublePoint scale = core->GetMatrix().GetScale();
    if (v < 2) {
      EXPECT_TRUE(core->GetMatrix().IsIdentity());
    } else {
      EXPECT_NEAR(scale.x, 2, 1e-12);
      EXPECT_NEAR(scale.y, 3, 1e-12);
    }
    EXPECT_EQ(core->GetFillOverlaps(), v >= 8);
    EXPECT_EQ(core->GetWindingFill(), v >= 12);
    EXPECT_EQ(core->GetCustomReferencePoint(), v >= 13 ? CDoublePoint(1.5, -2) : CDoublePoint(0, 0));
    EXPECT_FALSE(core->HasPerspective());
    std::unique_ptr<CShapeCore> again = LoadObject<CShapeCore>(StoreObject(core.get()));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsEqual(core.get()));
    EXPECT_EQ(again->GetCustomReferencePoint(), core->GetCustomReferencePoint());
  }
}

TEST(ShapeArchive, PerspectiveOfVersionsSevenAndEight) {
  for (unsigned v : {7u, 8u, 9u}) {
    CoreOptions o;
    o.perspective = 0.001;
    std::unique_ptr<CShapeCore> core = LoadObject<CShapeCore>(CoreBytes(v, o).Get());
    ASSERT_TRUE(core);
    EXPECT_TRUE(core->HasPerspective()) << v;
  }
}

// A perspective kept as the shape matrix waiting to be baked into the
// points: stored from version 14 on, and only ever with a perspective
// matrix; older versions load without it (their drags were baked).
TEST(ShapeArchive, APendingPerspectiveMatrixIsStoredFromVersionFourteen) {
  struct Case {
    unsigned v;
    double perspective;
    bool stored;
    bool pending;
  };
  const Case cases[] = {
      {13, 0.001, true, false}, {14, 0.001, true, true}, {14, 0.001, false, false}, {14, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.v << " perspective " << c.perspective << " stored " << c.stored);
    CoreOptions o;
    o.perspective = c.perspective;
    o.pending = c.stored;
    std::unique_ptr<CShapeCore> core = LoadObject<CShapeCore>(CoreBytes(c.v, o).Get());
    ASSERT_TRUE(core);
    EXPECT_EQ(core->HasPendingMatrix(), c.pending);
    std::unique_ptr<CShapeCore> again = LoadObject<CShapeCore>(StoreObject(core.get()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->HasPendingMatrix(), c.pending);
    EXPECT_TRUE(again->IsEqual(core.get()));
    EXPECT_NEAR(again->GetMatrix()[2], c.perspective, 1e-15);
  }
}

TEST(ShapeArchive, AutoShapesOfVersionFiveAndLater) {
  CoreOptions o;
  o.kind = kAutoShapeStar;
  std::unique_ptr<CShapeCore> core = LoadObject<CShapeCore>(CoreBytes(13, o).Get());
  ASSERT_TRUE(core);
  EXPECT_EQ(core->GetAutoShapeKind(), kAutoShapeStar);
  EXPECT_TRUE(core->GetParts().GetHead()->IsClosed());
  // Version 5 migrates the button's handles: a light handle is added.
  o.kind = kAutoShapeButton;
  core = LoadObject<CShapeCore>(CoreBytes(5, o).Get());
  ASSERT_TRUE(core);
  const CShapeWithStyle* first = core->GetParts().GetHead();
  ASSERT_EQ(first->GetCount(), 6);
  EXPECT_EQ(first->GetTail()->GetEndPoint(), CPoint(125, 38));
  EXPECT_EQ(first->GetTail()->GetVertexType(), -6);
  // The cube of version 5 had seven points; it keeps five, the fifth
  // moved from the sixth and seventh's flags.
  o.kind = kAutoShapeCube;
  o.autoPoints = 7;
  core = LoadObject<CShapeCore>(CoreBytes(5, o).Get());
  ASSERT_TRUE(core);
  first = core->GetParts().GetHead();
  ASSERT_EQ(first->GetCount(), 5);
  EXPECT_EQ(first->GetTail()->GetEndPoint(), CPoint(625, 375));
  EXPECT_EQ(first->GetTail()->GetVertexType(), -2);
  // With fewer than seven it is refused.
  o.autoPoints = 5;
  EXPECT_THROW(LoadObject<CShapeCore>(CoreBytes(5, o).Get()), CArchiveException);
}

TEST(ShapeArchive, BadKindsCountsAndIndicesAreRefused) {
  CoreOptions o;
  o.kind = 11;
  EXPECT_THROW(LoadObject<CShapeCore>(CoreBytes(13, o).Get()), CArchiveException);
  o.kind = -1;
  EXPECT_THROW(LoadObject<CShapeCore>(CoreBytes(13, o).Get()), CArchiveException);
  // A fill index beyond the part's (empty) fill array.
  o = CoreOptions();
  o.fill0 = 1;
  EXPECT_THROW(LoadObject<CShapeCore>(CoreBytes(13, o).Get()), CArchiveException);
  // A newer core version.
  const unsigned current = CShapeCore::kSchema;
  ArchiveBytes newer = CoreBytes(current, CoreOptions());
  std::vector<BYTE> bytes = newer.Get();
  // The core's version byte follows the class tag (2 + 2 + 2 + 10) and the
  // character part.
  ArchiveBytes head;
  head.NewClass("CShapeCore", current);
  CharacterPart(head, 0, 7);
  ASSERT_EQ(bytes[head.Size()], current);
  bytes[head.Size()] = BYTE(current + 1);
  EXPECT_THROW(LoadObject<CShapeCore>(bytes), CUserException);
  // Too few control points for the kind.
  ArchiveBytes few;
  few.NewClass("CShapeCore", 13);
  CharacterPart(few, 0, 7);
  few.U8(13).Count(1).NewClass("CShapeWithStyle", 1).U8(2).U8(1).Count(1).NewClass("CShapeRecord", 4);
  RecordPart(few, 4, 0, 0, 0);
  few.U8(1);
  EmptyArray(few);
  EmptyArray(few);
  MatrixForm(few, 1, 1, 0, 0);
  few.I32(0).I32(kAutoShapeStar).I32(0).I32(0).F64(0).F64(0);
  EXPECT_THROW(LoadObject<CShapeCore>(few.Get()), CArchiveException);
}

TEST(ShapeArchive, PartsWithStylesRoundTrip) {
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 128));
  part->AddRectangle(0, 0, 100, 100, 0, 1, 0);
  auto* second = new CShapeWithStyle;
  core.AddShape(second);
  second->AddRectangle(200, 0, 300, 100, 0, 1, 0);
  CMatrix3 m;
  m.SetAffine(10, 20, 2, 2, 30, 120);
  core.SetMatrix(m);
  core.SetFillOverlaps(true);
  core.SetCustomReferencePoint({3.3, 4.4});
  const std::vector<BYTE> stored = StoreObject(&core);
  kovrin::test::WriteArtifact(".bin", stored);
  std::unique_ptr<CShapeCore> again = LoadObject<CShapeCore>(stored);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->IsEqual(&core));
  EXPECT_EQ(again->GetCustomReferencePoint(), CDoublePoint(3.5, 4.5));
  ASSERT_EQ(again->GetPartCount(), 2);
  const CShapeWithStyle* p = again->GetParts().GetHead();
  ASSERT_EQ(p->GetFillStyleCount(), 1);
  const CFillSolid* fill = DYNAMIC_DOWNCAST(CFillSolid, p->GetFillStyle(1));
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->GetFillSolidColor().GetAlpha(), 128);
  EXPECT_EQ(p->GetShapeCore(), again.get());
  EXPECT_EQ(again->GetParts().GetTail()->GetPreviousPart(), p);
}
