/*
 * Checks line styles and their arrays: the archive form of each supported version, links to shared
 * strokes in a document's library, and the SWF records for each shape tag. A line owns a fill and
 * either holds its own stroke or reaches one through a library name, so width and join are read
 * through whichever is in effect. Arrays own their lines, merge equal ones and pass change notices
 * up to the parent part. Expected bytes are mostly written out by hand, and some tests read the
 * output back as well.
 */
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "swf/format/swf_archive.h"

namespace {

using namespace styletest;

// Returns a new line that holds its new fill. The caller must pass it on to an owner: a
// unique_ptr, a style array or WriteLine.
CLineStyle* SolidLine(const CColor& color, WORD width) {
  return new CLineStyle(nullptr, new CFillSolid(nullptr, color), width);
}

// ---------------------------------------------------------------- archive

TEST(LineStyleArchiveTest, CurrentFormRoundTrips) {
  std::unique_ptr<CLineStyle> line(SolidLine(CColor(1, 2, 3, 4), 40));
  line->AddDash(5);
  const Bytes stored = StoreObject(line.get());
  ArchiveBytes expected;
  // The empty string is the library link. The fill comes next, then the stroke with its width of
  // 40 as the last field, then the dash count and dashes.
  expected.NewClass("CLineStyle", 5).Child().U8(5).Str(u"");
  expected.NewClass("CFillSolid", 2).Child().U8(3).Str(u"").U8(2).NewClass("CSolidColor", 1).RGBA(1, 2, 3, 4).U8(1);
  expected.NewClass("CStrokeStyle", 1).Child().U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16(0).U16(40);
  expected.Count(1).U32(5);
  EXPECT_TRUE(SameBytes(stored, expected.b));
  auto loaded = LoadObject<CLineStyle>(stored);
  EXPECT_TRUE(loaded->IsEqual(line.get()));
  // The parent pointer is not part of the bytes, so loading has to set it again on the new fill.
  EXPECT_EQ(loaded->GetFill()->GetParent(), loaded.get());
}

// Version 1 holds just a colour and a width, and version 3 adds the dash list. Both load into a
// solid fill and a stroke with default settings.
TEST(LineStyleArchiveTest, OlderVersions) {
  ArchiveBytes v1;
  v1.NewClass("CLineStyle", 5).Child().U8(1).RGBA(9, 8, 7, 6).U16(60);
  auto l1 = LoadObject<CLineStyle>(v1.b);
  EXPECT_EQ(l1->GetStrokeWidth(), 60);
  EXPECT_EQ(l1->GetDashCount(), 0);
  EXPECT_TRUE(static_cast<CFillSolid*>(l1->GetFill())->GetFillSolidColor().IsEqual(CColor(9, 8, 7, 6)));

  ArchiveBytes v3;
  v3.NewClass("CLineStyle", 5).Child().U8(3).RGBA(1, 1, 1, 255).U16(20).Count(2).U32(4).U32(2);
  auto l3 = LoadObject<CLineStyle>(v3.b);
  EXPECT_EQ(l3->GetDashCount(), 2);
  EXPECT_EQ(l3->GetDashAt(0), 4u);
  EXPECT_EQ(l3->GetJoinStyle(), 0);

  // Version 4: a colour reference wins over the fill stored beside it.
  ArchiveBytes v4;
  v4.NewClass("CLineStyle", 5).Child().U8(4);
  v4.NewClass("CRGBA", 2).RGBA(50, 60, 70, 255);
  v4.NewClass("CFillSolid", 2).Child().U8(3).Str(u"").U8(2).NewClass("CSolidColor", 1).RGBA(0, 0, 0, 255).U8(1);
  v4.U8(1).U8(2).U8(1).U8(0).U8(0).U8(1).U8(2).U16(3).U16(80).Count(0);
  auto l4 = LoadObject<CLineStyle>(v4.b);
  EXPECT_TRUE(static_cast<CFillSolid*>(l4->GetFill())->GetFillSolidColor().IsEqual(CColor(50, 60, 70)));
  EXPECT_EQ(l4->GetMiterLimit(), 3.0);
  // Version 4 stores the miter limit as a whole number, while the stroke keeps it in 1/256 steps:
  // 3 * 256 = 768.
  EXPECT_EQ(l4->GetOwnStrokeStyle()->GetMiterLimitFactor(), 768);
  EXPECT_EQ(l4->GetJoinStyle(), 2);
  EXPECT_TRUE(l4->GetNoHScale());
  EXPECT_TRUE(l4->GetNoClose());
  EXPECT_EQ(l4->GetStrokeWidth(), 80);

  ArchiveBytes v6;
  // The data ends at the version byte, so the version must be refused before any further field is
  // read.
  v6.NewClass("CLineStyle", 5).Child().U8(6);
  EXPECT_THROW(LoadObject<CLineStyle>(v6.b), CUserException);
}

TEST(LineStyleArchiveTest, LinkedStrokeIsStoredInFull) {
  TestDocument doc;
  CSmartHandle<CStrokeStyle> thick(new CStrokeStyle);
  thick->SetWidth(200);
  thick->SetJoin(CStrokeStyle::kJoinBevel);
  doc.strokes[u"thick"] = thick;
  std::unique_ptr<CLineStyle> line(SolidLine(CColor(), 20));
  line->SetOwner(&doc);
  line->SetLibraryLink(u"thick");
  EXPECT_EQ(line->GetStrokeWidth(), 200);
  // While the link holds, the line has no stroke of its own and width 200 comes from the library
  // item. Storing writes that stroke out too, so the line can still be drawn in a document without
  // the item.
  EXPECT_TRUE(line->GetOwnStrokeStyle().IsNull());
  const Bytes stored = StoreObject(line.get(), &doc);

  auto same = LoadObject<CLineStyle>(stored, &doc);
  EXPECT_EQ(same->GetLibraryLink(), CString("thick"));
  EXPECT_TRUE(same->GetOwnStrokeStyle().IsNull());
  EXPECT_EQ(same->GetStrokeStyle().GetIndex(), thick.GetIndex());

  TestDocument other;
  // This document has no item of that name, so the stored stroke becomes the line's own.
  auto elsewhere = LoadObject<CLineStyle>(stored, &other);
  EXPECT_EQ(elsewhere->GetOwnStrokeStyle()->GetWidth(), 200);
  EXPECT_EQ(elsewhere->GetJoinStyle(), CStrokeStyle::kJoinBevel);
  EXPECT_TRUE(elsewhere->GetLibraryLink().IsEmpty());  // cleared on that first use

  // Pasting where the name holds other settings: renaming links to a new item.
  TestDocument target;
  target.clipboard = true;
  target.strokes[u"thick"] = CSmartHandle<CStrokeStyle>(new CStrokeStyle);
  // The target's own item has default settings, so the names clash. Renaming leaves that item
  // alone and adds the pasted stroke under a new name, which the line then links to.
  target.paste.choice = IPasteInstanceDialog::kRenameLibraryContent;
  auto pasted = LoadObject<CLineStyle>(stored, &target);
  EXPECT_EQ(pasted->GetLibraryLink(), CString("renamed"));
  EXPECT_EQ(target.strokes[u"renamed"]->GetWidth(), 200);
  EXPECT_EQ(pasted->GetStrokeWidth(), 200);
}

// ---------------------------------------------------------------- behaviour

TEST(LineStyleTest, LinksAndEquality) {
  TestDocument doc;
  CSmartHandle<CStrokeStyle> shared(new CStrokeStyle);
  shared->SetWidth(30);
  doc.strokes[u"s"] = shared;
  std::unique_ptr<CLineStyle> linked(SolidLine(CColor(1, 2, 3), 0));
  linked->SetOwner(&doc);
  linked->SetLibraryLink(u"s");
  std::unique_ptr<CLineStyle> plain(SolidLine(CColor(1, 2, 3), 30));
  // Equality looks at the stroke in effect, not at the link: the linked line was built with width
  // 0 but counts as 30 through the library item.
  EXPECT_TRUE(linked->IsEqual(plain.get()));
  linked->SetWidth(50);  // changes the library item
  EXPECT_EQ(shared->GetWidth(), 50);
  // The library item is renamed; the line follows.
  doc.strokes[u"t"] = shared;
  doc.strokes.erase(u"s");
  // The old name is given as S although the link is s, so the match ignores case.
  linked->RenameLibraryLink(u"S", u"t");
  EXPECT_EQ(linked->GetLibraryLink(), CString("t"));
  linked->SetLibraryLink(CString());
  // Unlinking keeps a copy of the stroke that was in effect.
  EXPECT_TRUE(linked->GetLibraryLink().IsEmpty());
  EXPECT_NE(linked->GetStrokeStyle().GetIndex(), shared.GetIndex());
  EXPECT_EQ(linked->GetStrokeWidth(), 50);
  // A linked line whose item vanishes has no stroke left: it draws nothing.
  linked->SetLibraryLink(u"t");
  EXPECT_TRUE(linked->GetOwnStrokeStyle().IsNull() || linked->GetStrokeWidth() == 50);
  EXPECT_EQ(linked->GetStrokeWidth(), 50);
  doc.strokes.clear();
  EXPECT_EQ(linked->GetStrokeWidth(), 0);
  EXPECT_TRUE(linked->GetLibraryLink().IsEmpty());
  // With no stroke left to copy, the line still gets one, so later code has a stroke to work on.
  linked->MakeStrokeStyleOwn();
  EXPECT_FALSE(linked->GetStrokeStyle().IsNull());

  // A name the document does not know is not kept as a link.
  linked->SetLibraryLink(u"missing");
  EXPECT_TRUE(linked->GetLibraryLink().IsEmpty());
  std::unique_ptr<CLineStyle> noFill(new CLineStyle(nullptr, nullptr, 30));
  EXPECT_FALSE(noFill->IsEqual(plain.get()));
}

TEST(LineStyleTest, JoinAndMiterChangesMarkBoundsStale) {
  TestPart part;
  CLineStyleArray array;
  array.SetParent(&part);
  array.AddStyle(SolidLine(CColor(), 20));
  CLineStyle* line = array.GetAt(0);
  line->SetMiterLimit(1.0);
  // The counter is reset after the setup calls, since adding the line and setting the limit may
  // have raised it already.
  part.invalidations = 0;
  // A miter join with limit 1.0 reaches no further than the line's half width, so the bounds stay
  // valid. The limit of 1.5 set below has no effect either while the join is round; only the
  // switch back to miter makes it count.
  line->SetJoinStyle(CStrokeStyle::kJoinMiter);
  EXPECT_EQ(part.invalidations, 0);
  line->SetJoinStyle(CStrokeStyle::kJoinRound);
  line->SetMiterLimit(1.5);
  EXPECT_EQ(part.invalidations, 0);
  line->SetJoinStyle(CStrokeStyle::kJoinMiter);
  EXPECT_EQ(part.invalidations, 1);
  line->SetMiterLimit(1.5);  // unchanged
  EXPECT_EQ(part.invalidations, 1);
  line->SetMiterLimit(2.0);
  EXPECT_EQ(part.invalidations, 2);
  line->SetWidth(20);  // always, even unchanged
  EXPECT_EQ(part.invalidations, 3);
}

TEST(LineStyleTest, BlendingWidths) {
  std::unique_ptr<CLineStyle> a(SolidLine(CColor(0, 0, 0), 20)), b(SolidLine(CColor(100, 0, 0), 40));
  std::unique_ptr<CLineStyle> r(SolidLine(CColor(), 0));
  r->AddDash(3);
  // Width and colour are blended half way, 20 and 40 to 30, red 0 and 100 to 50. The dash that r
  // had before is dropped, as neither source has one.
  ASSERT_TRUE(r->Interpolate(a.get(), b.get(), 0.5));
  EXPECT_EQ(r->GetStrokeWidth(), 30);
  EXPECT_EQ(r->GetDashCount(), 0);
  EXPECT_EQ(static_cast<CFillSolid*>(r->GetFill())->GetFillSolidColor().GetRed(), 50);

  std::unique_ptr<CLineStyle> z1(SolidLine(CColor(), 0)), z2(SolidLine(CColor(), 0));
  r->Interpolate(z1.get(), z2.get(), 0.5);
  // When both widths are 0 the result is left without a fill, so callers must expect a null here.
  EXPECT_EQ(r->GetFill(), nullptr);
  EXPECT_FALSE(r->Interpolate(nullptr, z2.get(), 0.5));
}

// ---------------------------------------------------------------- SWF

Bytes WriteLine(CLineStyle* line, TestHost& host, int version = 8) {
  // The returned bytes start at the line record itself, with no style count in front, as the
  // expectations below show.
  return WriteInArray<CLineStyleArray>(line, host, version);
}

TEST(LineStyleSwfTest, RecordSizesByTag) {
  TestHost shape(2), shape2(22), shape3(32), shape4(83);
  EXPECT_EQ(WriteLine(SolidLine(CColor(1, 2, 3, 4), 20), shape), (Bytes{20, 0, 1, 2, 3}));
  EXPECT_EQ(WriteLine(SolidLine(CColor(1, 2, 3, 4), 20), shape2), (Bytes{20, 0, 1, 2, 3}));
  EXPECT_EQ(WriteLine(SolidLine(CColor(1, 2, 3, 4), 20), shape3), (Bytes{20, 0, 1, 2, 3, 4}));
  // Tag 83 uses the longer record: two flag bytes sit between the width and the RGBA colour. Tags
  // 2 and 22 drop the alpha, and tag 32 keeps it.
  EXPECT_EQ(WriteLine(SolidLine(CColor(1, 2, 3, 4), 20), shape4), (Bytes{20, 0, 0, 0, 1, 2, 3, 4}));
  CLineStyle* miter = SolidLine(CColor(1, 2, 3, 4), 20);
  miter->SetJoinStyle(CStrokeStyle::kJoinMiter);
  miter->SetMiterLimit(3.0);
  // 0x20 puts the miter join into the first flag byte, and only then does a limit follow the
  // flags: 3.0 in 8.8 fixed point, low byte first, is 00 03.
  EXPECT_EQ(WriteLine(miter, shape4), (Bytes{20, 0, 0x20, 0x00, 0x00, 0x03, 1, 2, 3, 4}));
  // A line without a fill still needs a colour in the record and gets transparent black.
  EXPECT_EQ(WriteLine(new CLineStyle(nullptr, nullptr, 20), shape3), (Bytes{20, 0, 0, 0, 0, 0}));
}

TEST(LineStyleSwfTest, BitmapFilledLines) {
  TestHost shape3(32), shape4(83);
  auto bitmapLine = [] {
    auto* fill = new CFillBitmap(nullptr, true);
    fill->GetBits()->SetCharacterId(9);
    return new CLineStyle(nullptr, fill, 40);
  };
  // The older record has room for a colour only, so a bitmap fill is replaced by opaque black.
  EXPECT_EQ(WriteLine(bitmapLine(), shape3), (Bytes{40, 0, 0, 0, 0, 255}));
  // LINESTYLE2 with HasFillFlag, then the FILLSTYLE (a bitmap without pixels).
  const Bytes out = WriteLine(bitmapLine(), shape4);
  ASSERT_GE(out.size(), 7u);
  EXPECT_EQ((Bytes(out.begin(), out.begin() + 7)), (Bytes{40, 0, 0x08, 0x00, 0x42, 9, 0}));
}

TEST(LineStyleSwfTest, ScaleFactorDividesTheWidth) {
  TestHost host(32);
  host.scaleFactor = 2;
  EXPECT_EQ(WriteLine(SolidLine(CColor(), 100), host), (Bytes{50, 0, 0, 0, 0, 255}));
}

TEST(LineStyleSwfTest, ReadsLineStylesBack) {
  TestHost shape4(83);
  CLineStyleArray array;
  array.SetParent(&shape4);
  CLineStyle* line = SolidLine(CColor(10, 20, 30, 40), 60);
  line->SetJoinStyle(CStrokeStyle::kJoinMiter);
  // 2.5 is exact in 8.8 fixed point (640 / 256), so the line read back can be compared for
  // equality. The array owns the line from AddStyle on, but the pointer stays usable for as long
  // as the array keeps it.
  line->SetMiterLimit(2.5);
  array.AddStyle(line);
  auto* gradLine = new CLineStyle(nullptr, new CFillGrad(nullptr, true), 80);
  array.AddStyle(gradLine);
  CSwf w;
  w.SetSwfVersion(8);
  array.WriteToSwf(w);
  const Bytes out = Written(w);

  CLineStyleArray back;
  back.SetParent(&shape4);
  CSwfArchive ar(nullptr, CString(), out.data(), out.size());
  ASSERT_TRUE(back.ReadFromSwf(ar));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_TRUE(back.GetAt(0)->IsEqual(line));
  EXPECT_TRUE(back.GetAt(1)->GetFill()->IsGradient());
  EXPECT_EQ(back.GetAt(1)->GetStrokeWidth(), 80);

  CSwfArchive cut(nullptr, CString(), out.data(), out.size() - 1);
  EXPECT_FALSE(back.ReadFromSwf(cut));
}

TEST(LineStyleSwfTest, MorphLineStyles) {
  TestHost morph(46);
  CLineStyleArray start, end;
  start.SetParent(&morph);
  end.SetParent(&morph);
  start.AddStyle(SolidLine(CColor(1, 2, 3, 4), 20));
  end.AddStyle(SolidLine(CColor(5, 6, 7, 8), 40));
  CSwf w;
  start.WriteToSwfMorph(w, &end);
  // After the count come both widths, then both colours, start before end each time.
  EXPECT_EQ(Written(w), (Bytes{1, 20, 0, 40, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---------------------------------------------------------------- arrays

TEST(LineStyleArrayTest, AddingReusesEqualLines) {
  CLineStyleArray array;
  array.AddSolid(nullptr, CColor(1, 1, 1), 20);
  array.AddSolid(nullptr, CColor(2, 2, 2), 20);
  array.AddSolid(nullptr, CColor(3, 3, 3), 20);
  // Results are positions counted from 1, while GetAt counts from 0. An equal line is found again
  // at 2 and nothing is added; passing true below skips that search and appends a fourth line.
  EXPECT_EQ(array.AddSolid(nullptr, CColor(2, 2, 2), 20), 2);
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.AddStyle(SolidLine(CColor(2, 2, 2), 20), true), 4);
  CLineStyleArray other;
  other.AddSolid(nullptr, CColor(1, 1, 1), 20);
  other.AddSolid(nullptr, CColor(9, 9, 9), 20);
  // Both lines leave the source and the result is 2, but the first equals a line already here, so
  // the count rises only from 4 to 5.
  EXPECT_EQ(array.MoveAllFrom(other), 2);
  EXPECT_EQ(array.GetCount(), 5);
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_THROW(array.TakeStyleFrom(other, 0), CInvalidArgException);
}

TEST(LineStyleArrayTest, StyleCountsByShapeTag) {
  // A count byte of 0xFF announces a 16-bit count for tags 22 and 32: 300 is 0x012C, stored as 2C
  // 01, and even 255 needs the long form. Tag 2 has no long form, so 0xFF there is the count
  // itself and lines past 255 are left out. Reading back must make the same distinction.
  struct Case {
    WORD tag;
    int lines;
    Bytes head;
    size_t records;
  } cases[] = {
      {32, 300, {0xFF, 0x2C, 0x01}, 300},
      {2, 300, {0xFF}, 255},
      {22, 255, {0xFF, 0xFF, 0x00}, 255},
  };
  for (const Case& c : cases) {
    TestHost host(c.tag);
    CLineStyleArray array;
    array.SetParent(&host);
    // The index is spread over red and green, so all 300 colours differ; equal lines would be
    // merged and the count would fall short.
    for (int i = 0; i < c.lines; ++i) array.AddSolid(nullptr, CColor(BYTE(i), BYTE(i >> 8), 0), 20);
    CSwf w;
    array.WriteToSwf(w);
    const Bytes out = Written(w);
    const size_t recordSize = c.tag == 32 ? 6 : 5;
    ASSERT_EQ(out.size(), c.head.size() + c.records * recordSize) << c.tag;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + std::ptrdiff_t(c.head.size())), c.head);
    CLineStyleArray back;
    back.SetParent(&host);
    CSwfArchive ar(nullptr, CString(), out.data(), out.size());
    ASSERT_TRUE(back.ReadFromSwf(ar));
    EXPECT_EQ(back.GetCount(), int(c.records));
  }
}

TEST(LineStyleArrayTest, LinesFromPens) {
  CLineStyleArray array;
  SPenDescription dash;
  dash.style = 1;
  dash.width = 0;
  ASSERT_EQ(array.AddFromPen(nullptr, dash, 1, 1), 1);
  EXPECT_EQ(array.GetAt(0)->GetStrokeWidth(), 0);
  EXPECT_EQ(array.GetAt(0)->GetDashCount(), 2);
  EXPECT_EQ(array.GetAt(0)->GetDashAt(0), 18u);
  EXPECT_EQ(array.GetAt(0)->GetDashAt(1), 6u);

  SPenDescription cosmetic = dash;
  cosmetic.extended = true;
  // Only the extended flag differs from the pen before. It shortens the gap from 6 to 3, so the
  // line is not equal to the first and gets its own position.
  ASSERT_EQ(array.AddFromPen(nullptr, cosmetic, 1, 1), 2);
  EXPECT_EQ(array.GetAt(1)->GetDashAt(1), 3u);

  SPenDescription dot;
  dot.extended = true;
  dot.style = 0x00010000 | 2;
  dot.width = 60;
  ASSERT_EQ(array.AddFromPen(nullptr, dot, 1, 1), 3);
  EXPECT_EQ(array.GetAt(2)->GetStrokeWidth(), 60);
  EXPECT_EQ(array.GetAt(2)->GetDashAt(0), 1u);
  EXPECT_EQ(array.GetAt(2)->GetDashAt(1), 5u);

  SPenDescription thin;
  thin.width = 1;
  array.RemoveAll();
  array.AddFromPen(nullptr, thin, 20, 20);
  EXPECT_EQ(array.GetAt(0)->GetStrokeWidth(), 20);
  // 1 * 0.2 would round down to nothing, so the width is held at 1; a pen of width 0 stays at 0,
  // as seen above.
  array.AddFromPen(nullptr, thin, 0.2, 0.2);
  EXPECT_EQ(array.GetAt(1)->GetStrokeWidth(), 1);
  SPenDescription null;
  null.style = 5;
  // This pen draws no line, and 0 can report that because positions start at 1.
  EXPECT_EQ(array.AddFromPen(nullptr, null, 1, 1), 0);

  // The pen selected into a canvas: a geometric user-style pen.
  CCanvas canvas(4, 4);
  CCanvasPen pen(PS_GEOMETRIC | PS_USERSTYLE, 2, RGB(0, 0, 255));
  pen.dashes = {40, 20};
  canvas.SelectPen(pen);
  // The width of 2 is multiplied by the scale of 20, giving 40. The result is a position from 1,
  // which GetStyle takes as it is.
  const int n = array.AddFromCurrentPen(nullptr, canvas, 20, 20);
  ASSERT_GT(n, 0);
  CLineStyle* line = array.GetStyle(n);
  EXPECT_EQ(line->GetStrokeWidth(), 40);
  EXPECT_EQ(line->GetDashAt(0), 40u);  // 40 units at scale 20 are 800 twips, 40 pixels
  EXPECT_EQ(line->GetDashAt(1), 20u);
}

TEST(LineStyleArrayTest, ScalingBlendingAndQuestions) {
  CLineStyleArray array;
  array.AddSolid(nullptr, CColor(1, 1, 1), 100);
  CMatrix3 m;
  m.SetScale(2, 1);
  array.ScaleWidths(m);
  // Unequal scales are joined into one factor that matches their root mean square: sqrt((4 + 1) /
  // 2) is about 1.58, so 100 becomes 158.
  EXPECT_EQ(array.GetAt(0)->GetStrokeWidth(), 158);
  EXPECT_EQ(array.GetScalingKinds(), 1);
  EXPECT_FALSE(array.HasTransparentLine());
  EXPECT_FALSE(array.NeedsLineStyle2());
  array.AddSolid(nullptr, CColor(1, 1, 1, 10), 0);
  // The value covers the array as a whole: the added line of width 0 brings it from 1 to 3.
  EXPECT_EQ(array.GetScalingKinds(), 3);
  EXPECT_TRUE(array.HasTransparentLine());
  // The older line record has no field for a join, so a bevel calls for the newer one.
  array.GetAt(0)->SetJoinStyle(CStrokeStyle::kJoinBevel);
  EXPECT_TRUE(array.NeedsLineStyle2());

  CLineStyleArray two, three, result;
  two.AddSolid(nullptr, CColor(0, 0, 0), 10);
  two.AddSolid(nullptr, CColor(0, 0, 0), 20);
  three.AddSolid(nullptr, CColor(0, 0, 0), 30);
  three.AddSolid(nullptr, CColor(0, 0, 0), 40);
  three.AddSolid(nullptr, CColor(0, 0, 0), 50);
  // Lines are blended by position and the shorter list sets the count, so the third line of three
  // is dropped. The second pair gives (20 + 40) / 2 = 30.
  EXPECT_TRUE(result.Interpolate(&two, &three, 0.5));  // the second pair's outcome
  EXPECT_EQ(result.GetCount(), 2);
  EXPECT_EQ(result.GetAt(1)->GetStrokeWidth(), 30);
}

}  // namespace
