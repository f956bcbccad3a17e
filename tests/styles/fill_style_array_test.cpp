/*
 * Checks the list of fills of a shape: adding, replacing, taking and copying entries, the SWF
 * form, blending and matrix changes. Calls that add or set a fill return its one-based index, as
 * shape records use it, with 0 for no fill; GetAt and the setters count slots from zero. The array
 * asks its parent for the shape tag and scale, so tests that depend on them attach a TestHost
 * first. Slots may be empty, and GetAt then returns null.
 */
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "swf/format/swf_archive.h"

namespace {

using namespace styletest;

// The fills must differ because AddSolidFill reuses equal ones. The second byte takes over when
// the first wraps: entry 0 is (0, 0, 7) and entry 256 is (0, 1, 7), so 65536 entries stay
// distinct.
void AddDistinctSolids(CFillStyleArray& array, int n) {
  for (int i = 0; i < n; ++i) array.AddSolidFill(nullptr, CColor(BYTE(i), BYTE(i >> 8), 7));
}

TEST(FillStyleArrayTest, AddingReusesEqualFills) {
  CFillStyleArray array;
  EXPECT_EQ(array.AddSolidFill(nullptr, CColor(1, 2, 3)), 1);
  EXPECT_EQ(array.AddSolidFill(nullptr, CColor(4, 5, 6)), 2);
  // The third call finds the first fill and returns its index. The next call passes true and
  // appends an equal fill as number 3.
  EXPECT_EQ(array.AddSolidFill(nullptr, CColor(1, 2, 3)), 1);
  EXPECT_EQ(array.AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3)), true), 3);
  EXPECT_EQ(array.AddStyle(nullptr), 0);
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetStyle(0), nullptr);
  EXPECT_EQ(array.GetStyle(4), nullptr);
  EXPECT_EQ(array.GetStyle(2)->GetParent(), &array);
}

TEST(FillStyleArrayTest, IndicesOutsideTheListAreRefused) {
  CFillStyleArray array, other;
  AddDistinctSolids(other, 2);
  // Taking from a bad slot throws, while setting at a bad slot only returns 0. Callers have to
  // handle the two differently.
  EXPECT_THROW(array.TakeStyleFrom(other, 2), CInvalidArgException);
  EXPECT_THROW(array.TakeStyleFrom(other, -1), CInvalidArgException);
  // Slot 1 of the other array becomes number 1 here. The source keeps an empty slot instead of
  // closing the gap, so the indices of its later fills stay valid.
  EXPECT_EQ(array.TakeStyleFrom(other, 1), 1);
  EXPECT_EQ(other.GetAt(1), nullptr);

  EXPECT_EQ(array.SetSolidFillAt(-1, nullptr, CColor()), 0);
  EXPECT_EQ(array.SetSolidFillAt(CFillStyleArray::kMaxStyles, nullptr, CColor()), 0);
  // The array holds one fill at this point. Setting slot 3 extends it to four entries, leaves
  // slots 1 and 2 null and returns 3 + 1.
  EXPECT_EQ(array.SetSolidFillAt(3, nullptr, CColor(9, 9, 9)), 4);
  EXPECT_EQ(array.GetCount(), 4);
  EXPECT_EQ(array.GetAt(2), nullptr);
  // A fill of another kind takes the place of the old one.
  const CColor colors[] = {CColor(1, 1, 1), CColor(2, 2, 2)};
  const BYTE ratios[] = {0, 255};
  EXPECT_EQ(array.SetRadialGradientFillAt(3, nullptr, colors, ratios, 2, CMatrix3()), 4);
  EXPECT_TRUE(array.GetAt(3)->IsGradient());
  EXPECT_TRUE(static_cast<CFillGrad*>(array.GetAt(3))->IsRadial());
}

TEST(FillStyleArrayTest, CopyingSkipsEmptySlotsAndRemovingNotifiesTheShape) {
  TestHost host(22);
  CFillStyleArray source, copy;
  copy.SetParent(&host);
  AddDistinctSolids(source, 3);
  source.SetStyleAt(1, new CFillSolid(nullptr, CColor(50, 50, 50)));
  CFillStyleArray taken;
  // Taking the fill is the way to get an empty slot in the middle of the source. The copy then
  // holds the fills of slots 0 and 2 as its slots 0 and 1, so copying can change indices.
  taken.TakeStyleFrom(source, 1);
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetAt(1)->GetParent(), &copy);
  // Cleared so that the count covers the removals alone: one notification for each fill removed.
  // Passing true suppresses them, and the count stays at 2.
  host.notifications = 0;
  copy.RemoveAll(false);
  EXPECT_EQ(host.notifications, 2);
  AddDistinctSolids(copy, 2);
  copy.RemoveAll(true);
  EXPECT_EQ(host.notifications, 2);
}

TEST(FillStyleArrayTest, StyleCountsByShapeTag) {
  struct Case {
    WORD tag;
    int fills;
    Bytes head;
    size_t records;
  } cases[] = {
      {22, 254, {254}, 254},
      {22, 255, {0xFF, 255, 0}, 255},
      {32, 300, {0xFF, 0x2C, 0x01}, 300},
      {2, 300, {0xFF}, 255},
  };
  for (const Case& c : cases) {
    TestHost host(c.tag);
    CFillStyleArray array;
    array.SetParent(&host);
    AddDistinctSolids(array, c.fills);
    CSwf w;
    array.WriteToSwf(w);
    const Bytes out = Written(w);
    // A solid record is the type byte and three colour bytes, plus alpha for DefineShape3. For tag
    // 32 and 300 fills that is 3 + 300 * 5 = 1503 bytes.
    const size_t recordSize = c.tag == 32 ? 5 : 4;
    ASSERT_EQ(out.size(), c.head.size() + c.records * recordSize) << c.tag << " " << c.fills;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + std::ptrdiff_t(c.head.size())), c.head);

    CFillStyleArray back;
    back.SetParent(&host);
    CSwfArchive ar(nullptr, CString(), out.data(), out.size());
    ASSERT_TRUE(back.ReadFromSwf(ar));
    EXPECT_EQ(back.GetCount(), int(c.records));
    // Nothing may be left over: a reader that took 0xFF for an extended count under tag 2 would
    // eat into the first record.
    EXPECT_EQ(ar.GetRemaining(), 0);
  }
}

TEST(FillStyleArrayTest, ReadingStopsAtTheFirstBadFill) {
  TestHost host(22);
  CFillStyleArray array;
  array.SetParent(&host);
  // The count promises three fills. The first is a whole solid record, and the second has the
  // unknown type 0x11, after which the reader cannot tell where the next record starts. The fill
  // already read stays in the array.
  const Bytes data = {3, 0x00, 1, 2, 3, 0x11, 0, 0, 0};
  CSwfArchive ar(nullptr, CString(), data.data(), data.size());
  EXPECT_FALSE(array.ReadFromSwf(ar));
  EXPECT_EQ(array.GetCount(), 1);
  // The marker 0xFF needs two more bytes, and only one is there.
  const Bytes cut = {0xFF, 1};
  CSwfArchive ar2(nullptr, CString(), cut.data(), cut.size());
  EXPECT_FALSE(array.ReadFromSwf(ar2));
}

TEST(FillStyleArrayTest, InterpolationCopiesWhenTooShort) {
  CFillStyleArray three, two, result;
  three.AddSolidFill(nullptr, CColor(0, 0, 0));
  three.AddSolidFill(nullptr, CColor(100, 0, 0));
  three.AddSolidFill(nullptr, CColor(200, 0, 0));
  two.AddSolidFill(nullptr, CColor(10, 0, 0));
  two.AddStyle(new CFillGrad);  // the second pair cannot blend
  // The first pair blends red 0 and 10 to 5. The second pair mixes kinds and the third fill has no
  // partner, so the call reports false but still leaves three fills in the result.
  EXPECT_FALSE(result.Interpolate(&three, &two, 0.5));
  EXPECT_EQ(result.GetCount(), 3);
  EXPECT_EQ(static_cast<CFillSolid*>(result.GetAt(0))->GetFillSolidColor().GetRed(), 5);

  CFillStyleArray a, b;
  a.AddSolidFill(nullptr, CColor(0, 0, 0));
  b.AddSolidFill(nullptr, CColor(255, 0, 0));
  CFillStyleArray r;
  // The result gets a solid fill beforehand, the same kind as the pair to be blended. A ratio of 1
  // gives the end colour exactly.
  r.AddSolidFill(nullptr, CColor());
  EXPECT_TRUE(r.Interpolate(&a, &b, 1.0));
  EXPECT_EQ(static_cast<CFillSolid*>(r.GetAt(0))->GetFillSolidColor().GetRed(), 255);
}

TEST(FillStyleArrayTest, HatchedBrushGivesATiledPattern) {
  CFillStyleArray array;
  LOGBRUSH brush;
  brush.lbStyle = BS_HATCHED;
  brush.lbColor = RGB(255, 0, 0);
  brush.lbHatch = HS_CROSS;
  ASSERT_EQ(array.AddFromBrush(nullptr, brush, RGB(255, 255, 255)), 1);
  auto* fill = static_cast<CFillBitmap*>(array.GetAt(0));
  ASSERT_TRUE(fill->IsBitmap());
  CSmartHandle<CBitsJPEG> bits = fill->GetBits();
  EXPECT_TRUE(bits->IsTiled());
  const CBitsObj* pixels = bits->GetBits().GetPointer();
  ASSERT_EQ(pixels->GetWidth(), 8);
  // The cross lies on row 3 and column 3 of the 8 x 8 pattern, so (5, 3) and (3, 6) are lines and
  // (5, 5) is background. RGB keeps red in its low byte while a pixel word has it above green and
  // blue, so the colour must be converted, not copied.
  EXPECT_EQ(pixels->GetPixel(5, 3), 0xFFFF0000u);
  EXPECT_EQ(pixels->GetPixel(3, 6), 0xFFFF0000u);
  EXPECT_EQ(pixels->GetPixel(5, 5), 0xFFFFFFFFu);

  brush.lbStyle = BS_SOLID;
  brush.lbColor = RGB(1, 2, 3);
  EXPECT_EQ(array.AddFromBrush(nullptr, brush, 0), 2);
  // The brush selected into a canvas, over the canvas's background colour.
  CCanvas canvas(2, 2);
  LOGBRUSH diagonal;
  diagonal.lbStyle = BS_HATCHED;
  diagonal.lbColor = RGB(0, 0, 0);
  diagonal.lbHatch = HS_BDIAGONAL;
  canvas.SelectBrush(diagonal);
  canvas.SetBkColor(RGB(0, 255, 0));
  ASSERT_EQ(array.AddFromCurrentBrush(nullptr, canvas), 3);
  const CBitsObj* hatch = static_cast<CFillBitmap*>(array.GetAt(2))->GetBits()->GetBits().GetPointer();
  // This hatch rises from the lower left corner, so (0, 7) is on the line and (0, 0) shows the
  // canvas background.
  EXPECT_EQ(hatch->GetPixel(0, 7), 0xFF000000u);
  EXPECT_EQ(hatch->GetPixel(0, 0), 0xFF00FF00u);
  brush.lbStyle = BS_NULL;
  EXPECT_EQ(array.GetCount(), 3);
  // A null brush and an unknown hatch number both give 0, the index for no fill, and a caller can
  // use the result directly.
  EXPECT_EQ(array.AddFromBrush(nullptr, brush, 0), 0);
  brush.lbStyle = BS_HATCHED;
  brush.lbHatch = 99;
  EXPECT_EQ(array.AddFromBrush(nullptr, brush, 0), 0);
}

TEST(FillStyleArrayTest, TransparencyAndShape4Questions) {
  CFillStyleArray array;
  array.AddSolidFill(nullptr, CColor(1, 2, 3, 255));
  EXPECT_FALSE(array.HasTransparency());
  EXPECT_FALSE(array.NeedsShape4Features());
  const CColor colors[] = {CColor(1, 1, 1, 255), CColor(2, 2, 2, 100)};
  const BYTE ratios[] = {0, 255};
  // Only the second stop is translucent, with alpha 100, so every colour stop has to be examined
  // and not just the first.
  array.AddLinearGradientFill(nullptr, colors, ratios, 2, CMatrix3());
  EXPECT_TRUE(array.HasTransparency());
  static_cast<CFillGrad*>(array.GetAt(1))->GetGradient()->SetSpreadMode(CGradient::kSpreadRepeat);
  EXPECT_TRUE(array.NeedsShape4Features());
}

TEST(FillStyleArrayTest, MatrixOperationsReachEveryFill) {
  TestHost host(32);
  host.matrixScale = CDoublePoint(2, 2);
  CFillStyleArray array;
  array.SetParent(&host);
  array.AddStyle(new CFillGrad);
  array.AddSolidFill(nullptr, CColor());
  array.ApplyShapeScale();
  EXPECT_EQ(array.GetAt(0)->GetMatrix()->GetScale(), CDoublePoint(2, 2));
  CMatrix3 move;
  move.SetTranslation(CDoublePoint(10, 0));
  // The scale goes from 2 to 4 and the translation is 10. With the steps the other way round the
  // translation would be doubled to 20.
  array.ApplyMatrix(&move);  // scale by the shape, then the matrix
  EXPECT_EQ(array.GetAt(0)->GetMatrix()->GetScale(), CDoublePoint(4, 4));
  EXPECT_EQ(array.GetAt(0)->GetMatrix()->GetTranslation(), CDoublePoint(10, 0));
  // The offset is divided by the shape scale and subtracted: 10 - 20 / 2 = 0. The solid fill has
  // no matrix and must pass through these calls unchanged.
  array.Offset(20, 0);
  EXPECT_EQ(array.GetAt(0)->GetMatrix()->GetTranslation(), CDoublePoint(0, 0));
}

}  // namespace
