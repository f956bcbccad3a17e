/*
 * Checks single fills: how they follow a library item, compare, blend and fit a rectangle, and the
 * exact bytes they give in SWF. A linked fill looks its item up when its content is fetched, so
 * several tests change the library between two calls and the order of the checks matters. The SWF
 * tests put a fill into an array under a TestHost, whose tag decides the record layout, and
 * compare the result with a bit string built by hand. Reading goes the same way back through
 * CFillStyle::CreateFromSwf.
 */
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"

namespace {

using namespace styletest;

// The two stops sit at the ends of the ratio range, 0 and 255. The red value of the first tells
// gradients apart in the tests.
CSmartHandle<CGradient> MakeGradient(BYTE red, bool radial = false) {
  auto* g = new CGradient(radial);
  g->AddColorStop(CColor(red, 0, 0), 0, true);
  g->AddColorStop(CColor(0, 0, 255), 255, true);
  return CSmartHandle<CGradient>(g);
}

// A bitmap character of w x h opaque pixels of one colour.
CSmartHandle<CBitsJPEG> MakeBitmap(LONG w, LONG h, WORD id = 7, DWORD pixel = 0xFF336699u) {
  auto* pixels = new CBitsObj;
  std::vector<DWORD> words(size_t(w * h), pixel);
  pixels->SetPixelData(words.data(), w, h);
  auto* bits = new CBitsJPEG;
  bits->SetBits(CSmartHandle<CBitsObj>(pixels));
  bits->SetCharacterId(id);
  return CSmartHandle<CBitsJPEG>(bits);
}

// ---------------------------------------------------------------- library links

TEST(FillStyleTest, LinkedGradientFillShowsTheLibraryGradient) {
  TestDocument doc;
  doc.gradients[u"sky"] = MakeGradient(10);
  CFillGrad fill(&doc, false);
  fill.SetName(u"sky");
  EXPECT_EQ(fill.GetName(), CString("sky"));
  EXPECT_EQ(fill.GetGradient().GetIndex(), doc.gradients[u"sky"].GetIndex());
  EXPECT_TRUE(fill.GetOwnGradient().IsNull());  // no private copy while linked

  doc.gradients.clear();
  // The failed lookup clears the name, so the name is checked after the fetch. A gradient fill has
  // no private copy to fall back on and returns a null handle.
  EXPECT_TRUE(fill.GetGradient().IsNull());
  EXPECT_TRUE(fill.GetName().IsEmpty());
}

TEST(FillStyleTest, LinkedSolidFillKeepsItsOwnColour) {
  TestDocument doc;
  doc.colors[u"brand"] = CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 2, 3)));
  CFillSolid fill(&doc, CColor(200, 100, 50));
  fill.SetName(u"brand");
  EXPECT_TRUE(fill.GetFillSolidColor().IsEqual(CColor(1, 2, 3)));
  // While linked, a colour change goes to the library item and so reaches every fill linked to it.
  // The fill's own colour stays at (200, 100, 50) and comes back once the item is gone.
  fill.SetColor(CColor(4, 5, 6));  // changes the library colour
  EXPECT_TRUE(doc.colors[u"brand"]->GetColor().IsEqual(CColor(4, 5, 6)));
  doc.colors.clear();
  EXPECT_TRUE(fill.GetFillSolidColor().IsEqual(CColor(200, 100, 50)));
  EXPECT_TRUE(fill.GetName().IsEmpty());
}

TEST(FillStyleTest, NamesWithoutLibraryItemsAreRefusedAndRenamesFollow) {
  TestDocument doc;
  doc.colors[u"a"] = CSmartHandle<CSolidColor>(new CSolidColor);
  // An entry with a null handle is as good as no entry: linking to it is refused and the fill
  // stays without a name.
  doc.colors[u"empty"] = CSmartHandle<CSolidColor>();
  CFillSolid fill(&doc, CColor());
  fill.SetName(u"missing");
  fill.SetName(u"empty");
  EXPECT_TRUE(fill.GetName().IsEmpty());
  fill.SetName(u"a");
  doc.colors.clear();
  fill.SetName(u"a");  // the current name: nothing happens, not even a lookup
  EXPECT_EQ(fill.GetName(), CString("a"));
  // The old name is matched without regard to case, so "A" renames the link "a". The library is
  // empty here, which shows that a rename does no lookup either. A rename of some other item
  // leaves the link alone.
  fill.RenameLibraryLink(u"A", u"b");
  EXPECT_EQ(fill.GetName(), CString("b"));
  fill.RenameLibraryLink(u"c", u"d");
  EXPECT_EQ(fill.GetName(), CString("b"));
}

TEST(FillStyleTest, UnlinkingABitmapFillKeepsACopyOfTheImage) {
  TestDocument doc;
  doc.images[u"photo"] = MakeBitmap(4, 2, 33);
  CFillBitmap fill(&doc, false);
  fill.SetName(u"photo");
  EXPECT_EQ(fill.GetBits().GetIndex(), doc.images[u"photo"].GetIndex());
  // An empty name ends the link. The fill then needs content of its own, so it takes a copy of the
  // character with the same id.
  fill.SetName(CString());
  CSmartHandle<CBitsJPEG> own = fill.GetBits();
  ASSERT_FALSE(own.IsNull());
  EXPECT_NE(own.GetIndex(), doc.images[u"photo"].GetIndex());
  EXPECT_EQ(own->GetCharacterId(), 33);
  // Only the character is copied. The pixel object inside is shared, which keeps unlinking cheap
  // even for a large image.
  EXPECT_EQ(own->GetBits().GetIndex(), doc.images[u"photo"]->GetBits().GetIndex());
  EXPECT_EQ(own->GetWidth(), 4);
}

// ---------------------------------------------------------------- values

TEST(FillStyleTest, EqualityAndBlending) {
  CFillSolid a(nullptr, CColor(0, 0, 0, 0)), b(nullptr, CColor(255, 255, 255, 255)), r(nullptr, CColor());
  ASSERT_TRUE(r.Interpolate(&a, &b, 0.5));
  // Halfway between 0 and 255 is 127.5, which is rounded up to 128, and alpha is blended like the
  // other channels.
  EXPECT_TRUE(r.GetFillSolidColor().IsEqual(CColor(128, 128, 128, 128)));
  CFillSolid same(nullptr, CColor(128, 128, 128, 128));
  EXPECT_TRUE(r.IsEqual(&same));
  CFillGrad grad;
  EXPECT_FALSE(r.IsEqual(&grad));
  EXPECT_FALSE(r.Interpolate(&a, &grad, 0.5));

  CFillClippedBitmap clipped;
  CFillTiledBitmap tiled;
  EXPECT_TRUE(clipped.IsBitmap() && clipped.IsClippedBitmap() && !clipped.IsTiledBitmap());
  EXPECT_TRUE(tiled.IsTiledBitmap() && !tiled.IsClippedBitmap());
  // Even a bitmap fill made without arguments has a bitmap, and its tiled state already agrees
  // with the class of the fill.
  EXPECT_TRUE(tiled.GetBits()->IsTiled());
  EXPECT_FALSE(clipped.GetBits()->IsTiled());
}

TEST(FillStyleTest, BitmapFillsSharingABitmapAreEqualWhateverTheirClass) {
  // A fill made from a bitmap handle shares it only through the library.
  TestDocument doc;
  doc.images[u"img"] = MakeBitmap(2, 2);
  auto c = std::make_unique<CFillClippedBitmap>();
  auto t = std::make_unique<CFillTiledBitmap>();
  c->SetOwner(&doc);
  t->SetOwner(&doc);
  c->SetName(u"img");
  t->SetName(u"img");
  // Equality looks at the shared bitmap and the matrix, not at clipped against tiled. A search for
  // an equal fill can therefore treat the two classes as the same.
  EXPECT_TRUE(c->IsEqual(t.get()));
  CMatrix3 m;
  m.SetScale(2, 2);
  t->SetMatrix(m);
  EXPECT_FALSE(c->IsEqual(t.get()));
}

TEST(FillStyleTest, BitmapFillsMadeClippedOrTiledAnswerTheirKind) {
  // Each maker of a bitmap fill: tiled or clipped, appended or set in place
  // of the first entry.
  struct Case {
    const char* maker;
    bool tiled, at;
  };
  const Case cases[] = {{"add clipped", false, false}, {"add tiled", true, false},
                        {"set clipped", false, true},  {"set tiled", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker);
    CFillStyleArray fills;
    const CSmartHandle<CBitsJPEG> bits = MakeBitmap(2, 2);
    int index = 0;
    if (c.at) {
      // The set calls get an entry of another kind to replace. Slot 0 is passed in, and the
      // returned number is one-based, as GetStyle expects.
      fills.AddSolidFill(nullptr, CColor(0, 0, 0));
      index = c.tiled ? fills.SetTiledBitmapFillAt(0, nullptr, bits, CMatrix3())
                      : fills.SetClippedBitmapFillAt(0, nullptr, bits, CMatrix3());
    } else {
      index = c.tiled ? fills.AddTiledBitmapFill(nullptr, bits, CMatrix3())
                      : fills.AddClippedBitmapFill(nullptr, bits, CMatrix3());
    }
    const CFillStyle* fill = fills.GetStyle(index);
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->IsBitmap());
    EXPECT_EQ(fill->IsClippedBitmap(), !c.tiled);
    EXPECT_EQ(fill->IsTiledBitmap(), c.tiled);
    const auto* bitmap = dynamic_cast<const CFillBitmap*>(fill);
    ASSERT_NE(bitmap, nullptr);
    // MakeBitmap leaves the image untiled, so the tiled cases pass only if making the fill also
    // changes the setting of its bitmap.
    EXPECT_EQ(bitmap->GetBits()->IsTiled(), c.tiled) << "the writer reads the bitmap's own setting";
  }
}

TEST(FillStyleTest, ReferenceRectanglesAndFitting) {
  CFillBitmap fill(nullptr, false, MakeBitmap(3, 5), CMatrix3());
  CRect r;
  ASSERT_TRUE(fill.GetReferenceRect(r));
  // A pixel is 20 twips and the rectangle is centred on the origin: 3 x 5 pixels are 60 x 100
  // twips, from -30 to 30 and from -50 to 50.
  EXPECT_EQ(r, CRect(-30, -50, 30, 50));
  // The scale is 120 / 60 = 2 across and 200 / 100 = 2 down, and the translation is the centre of
  // the target, 60 across.
  fill.FitMatrixToRect(CRect(0, 0, 120, 200));
  EXPECT_DOUBLE_EQ(fill.GetMatrix()->GetScale().x, 2.0);
  EXPECT_NEAR(fill.GetMatrix()->GetTranslation().x, 60.0, 1e-9);

  CFillBitmap empty;
  ASSERT_TRUE(empty.GetReferenceRect(r));
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
  CMatrix3 m;
  m.SetScale(3, 3);
  empty.SetMatrix(m);
  // An image without size gives no scale to compute, so the matrix is reset to identity. The scale
  // of 3 set before shows that the old matrix is not simply kept.
  empty.FitMatrixToRect(CRect(0, 0, 10, 10));
  EXPECT_TRUE(empty.GetMatrix()->IsIdentity());

  CFillGrad grad;
  ASSERT_TRUE(grad.GetReferenceRect(r));
  EXPECT_EQ(r, CRect(-16384, -16384, 16384, 16384));
  CFillSolid solid;
  r = CRect(1, 2, 3, 4);
  // A solid fill has no reference rectangle: the call returns false and leaves the caller's
  // rectangle as it was.
  EXPECT_FALSE(solid.GetReferenceRect(r));
  EXPECT_EQ(r, CRect(1, 2, 3, 4));
  solid.FitMatrixToRect(CRect(0, 0, 5, 5));  // no matrix: nothing
  EXPECT_EQ(solid.GetMatrix(), nullptr);
}

TEST(FillStyleTest, MatrixOperationsFollowTheShapeScale) {
  TestHost host(32);
  host.matrixScale = CDoublePoint(2, 4);
  CFillStyleArray array;
  array.SetParent(&host);
  auto* fill = new CFillGrad;
  array.AddStyle(fill);
  fill->Offset(CDoublePoint(10, 20));  // divided by the shape scale
  // The offset moves against its sign after division by the scale: -10 / 2 = -5 and -20 / 4 = -5.
  EXPECT_EQ(fill->GetMatrix()->GetTranslation(), CDoublePoint(-5, -5));
  CMatrix3 m;
  m.SetScale(2, 2);
  fill->SetMatrix(m);
  fill->CompensateScale();  // S x M x S^-1 keeps a pure scale
  EXPECT_EQ(fill->GetMatrix()->GetScale(), CDoublePoint(2, 2));
  CRect bounds;
  fill->SetMatrix(CMatrix3());
  fill->GetFillBounds(bounds);
  // The gradient square of 16384 to each side is multiplied by the shape scale: 16384 * 2 = 32768
  // across and 16384 * 4 = 65536 down.
  EXPECT_EQ(bounds, CRect(-32768, -65536, 32768, 65536));
}

// ---------------------------------------------------------------- SWF

Bytes WriteFill(CFillStyle* fill, TestHost& host, int version = 8) {
  return WriteInArray<CFillStyleArray>(fill, host, version);
}

TEST(FillStyleSwfTest, SolidFillColourWidthFollowsTheTag) {
  TestHost shape2(22), shape3(32);
  // DefineShape2 has no alpha in its colours, so the 4 is dropped. DefineShape3 writes it as a
  // fourth byte.
  EXPECT_EQ(WriteFill(new CFillSolid(nullptr, CColor(1, 2, 3, 4)), shape2), (Bytes{0x00, 1, 2, 3}));
  EXPECT_EQ(WriteFill(new CFillSolid(nullptr, CColor(1, 2, 3, 4)), shape3), (Bytes{0x00, 1, 2, 3, 4}));
}

TEST(FillStyleSwfTest, GradientMatrixTakesTheExportOffset) {
  TestHost host(32);
  host.exportOffset = CDoublePoint(100, 0);
  auto* fill = new CFillGrad(nullptr, MakeGradient(255), CMatrix3());
  // The translation needs 8 bits, since 100 takes 7 and the sign one more. The matrix comes to 1 +
  // 1 + 5 + 8 + 8 = 23 bits and is padded to a whole byte before the stop count. Each stop is its
  // ratio followed by RGBA.
  const Bytes expected = BitBytes()
                             .U8(0x10)
                             .Bits(0, 1)  // no scale
                             .Bits(0, 1)  // no rotation
                             .Bits(8, 5).Bits(100, 8).Bits(0, 8)
                             .U8(2)
                             .U8(0).U8(255).U8(0).U8(0).U8(255)
                             .U8(255).U8(0).U8(0).U8(255).U8(255)
                             .Data();
  EXPECT_EQ(WriteFill(fill, host), expected);
}

TEST(FillStyleSwfTest, FocalGradientInDefineShape4) {
  TestHost host(83);
  CSmartHandle<CGradient> g = MakeGradient(255, true);
  g->SetFocalPoint(0.5);
  auto* fill = new CFillGrad(nullptr, g, CMatrix3());
  const Bytes out = WriteFill(fill, host);
  EXPECT_EQ(out[0], 0x13);
  // The focal value closes the record as an 8.8 fixed-point number, low byte first: 0.5 is 0x0080
  // and gives 80 00. DefineShape3 cannot hold it, so there the same gradient is written as a plain
  // radial one.
  EXPECT_EQ((Bytes(out.end() - 2, out.end())), (Bytes{0x80, 0x00}));
  TestHost shape3(32);
  auto* fill3 = new CFillGrad(nullptr, g, CMatrix3());
  EXPECT_EQ(WriteFill(fill3, shape3)[0], 0x12);
}

TEST(FillStyleSwfTest, BitmapMatrixCentresTheImage) {
  TestHost host(32);
  auto* fill = new CFillBitmap(nullptr, false, MakeBitmap(10, 10, 7), CMatrix3());
  // The scale of 20 twips per pixel is stored in 16.16 form and takes 21 bits and a sign. Half the
  // image is 100 twips, and the unscaled image is placed at -101, one twip further out.
  EXPECT_EQ(WriteFill(fill, host), BitBytes()
                                       .U8(0x43)  // clipped, not smoothed
                                       .U16(7)
                                       .Bits(1, 1).Bits(22, 5).Bits(20 << 16, 22).Bits(20 << 16, 22)
                                       .Bits(0, 1)
                                       .Bits(8, 5).Bits(-101, 8).Bits(-101, 8)
                                       .Data());
  CMatrix3 twice;
  twice.SetScale(2, 2);
  auto* scaled = new CFillBitmap(nullptr, false, MakeBitmap(10, 10, 7), twice);
  // Doubling the scale needs one more bit for each number. The offset is exactly -200 here,
  // without the extra twip of the unscaled case.
  EXPECT_EQ(WriteFill(scaled, host), BitBytes()
                                         .U8(0x43)
                                         .U16(7)
                                         .Bits(1, 1).Bits(23, 5).Bits(40 << 16, 23).Bits(40 << 16, 23)
                                         .Bits(0, 1)
                                         .Bits(9, 5).Bits(-200, 9).Bits(-200, 9)
                                         .Data());
}

TEST(FillStyleSwfTest, FarClippedBitmapBecomesTiledNearTheOrigin) {
  TestHost host(32);
  CMatrix3 far;
  far.SetTranslation(CDoublePoint(-40000, 0));
  auto* fill = new CFillBitmap(nullptr, false, MakeBitmap(10, 10, 7), far);
  fill->SetSmoothing(1);
  CMatrix3 m;
  // Asked before WriteFill, which takes the fill over. The fill was made as clipped, yet the
  // reported type is the tiled one; smoothing is on, so it is 0x40 and not 0x42.
  EXPECT_EQ(fill->GetSwfMatrix(m, true), 0x40);
  const Bytes out = WriteFill(fill, host);
  // The left edge is at -40000 - 100 = -40100, and 201 tiles of 200 twips bring it to 100.
  // Downwards one tile takes -100 to 100. A repeated image looks the same after a shift by whole
  // tiles.
  EXPECT_EQ(out, BitBytes()
                     .U8(0x40)  // tiled, smoothed
                     .U16(7)
                     .Bits(1, 1).Bits(22, 5).Bits(20 << 16, 22).Bits(20 << 16, 22)
                     .Bits(0, 1)
                     .Bits(8, 5).Bits(100, 8).Bits(100, 8)  // moved by 201 tiles of 200 twips
                     .Data());
}

TEST(FillStyleSwfTest, ReadsFillStylesBack) {
  TestHost host(22);
  CFillStyleArray array;
  array.SetParent(&host);
  // Type 0x02 is read as a solid fill too. Tag 22 has no alpha in the data, so the colour becomes
  // opaque.
  const Bytes solid = {0x02, 9, 8, 7};
  CSwfArchive ar(nullptr, CString(), solid.data(), solid.size());
  // The caller owns the fill that is returned, hence the unique_ptr. An unknown type or a cut
  // record gives null and leaves nothing to delete.
  std::unique_ptr<CFillStyle> fill(CFillStyle::CreateFromSwf(ar, &array));
  ASSERT_TRUE(fill && fill->IsSolid());
  EXPECT_TRUE(static_cast<CFillSolid*>(fill.get())->GetFillSolidColor().IsEqual(CColor(9, 8, 7, 255)));

  const Bytes bad = {0x11, 0, 0};
  CSwfArchive ar2(nullptr, CString(), bad.data(), bad.size());
  EXPECT_EQ(CFillStyle::CreateFromSwf(ar2, &array), nullptr);
  const Bytes cut = {0x00, 1};
  CSwfArchive ar3(nullptr, CString(), cut.data(), cut.size());
  EXPECT_EQ(CFillStyle::CreateFromSwf(ar3, &array), nullptr);

  // A gradient written in DefineShape3 reads back equal.
  TestHost shape3(32);
  CMatrix3 m;
  m.SetAffine(100, -50, 0.5, 2, 30, 90);
  auto* grad = new CFillGrad(nullptr, MakeGradient(77, true), m);
  const Bytes out = WriteFill(grad, shape3);
  CFillStyleArray back;
  back.SetParent(&shape3);
  CSwfArchive ar4(nullptr, CString(), out.data(), out.size());
  std::unique_ptr<CFillStyle> read(CFillStyle::CreateFromSwf(ar4, &back));
  ASSERT_TRUE(read && read->IsGradient());
  EXPECT_TRUE(static_cast<CFillGrad*>(read.get())->IsRadial());
  CSmartHandle<CGradient> a = static_cast<CFillGrad*>(read.get())->GetGradient();
  EXPECT_EQ(a->GetRecordCount(), 2);
  EXPECT_TRUE(a->GetRecord(0)->GetColor().IsEqual(CColor(77, 0, 0)));
  // The tolerance is needed because SWF stores scale and rotation in 16.16 form, in steps of about
  // 0.000015.
  EXPECT_TRUE(read->GetMatrix()->IsNear(m, 1e-4));
}

TEST(FillStyleSwfTest, BitmapFillReadBeforeItsBitmapWaitsInTheMap) {
  CCharacterMap map;
  TestHost host(32);
  // The fill reaches the character map through its parents, from the array to the host to the map.
  // The array without a parent at the end breaks this chain, and there the same record cannot be
  // read.
  host.SetParent(&map);
  CFillStyleArray array;
  array.SetParent(&host);
  // Type 0x41, bitmap 5, the SWF matrix of a 4 x 4 image at the origin.
  const Bytes record = BitBytes()
                           .U8(0x41)
                           .U16(5)
                           .Bits(1, 1).Bits(22, 5).Bits(20 << 16, 22).Bits(20 << 16, 22)
                           .Bits(0, 1)
                           .Bits(7, 5).Bits(-40, 7).Bits(-40, 7)
                           .Data();
  CSwfArchive ar(nullptr, CString(), record.data(), record.size());
  std::unique_ptr<CFillStyle> fill(CFillStyle::CreateFromSwf(ar, &array));
  ASSERT_TRUE(fill && fill->IsBitmap());
  // The centred matrix depends on the image size, which is unknown until the bitmap arrives. Until
  // then the fill keeps the scale of 20 it was read with.
  EXPECT_DOUBLE_EQ(fill->GetMatrix()->GetScale().x, 20.0);  // still the SWF matrix

  CSmartHandle<CBitsJPEG> source = MakeBitmap(4, 4, 5);
  auto* character = new CBitsJPEG;
  character->Copy(*source);
  character->SetCharacterId(5);
  // Adding character 5 completes the waiting fill: scale 20 / 20 = 1, and the offset -40 plus half
  // of the 80 twip image is 0, so the matrix becomes identity.
  map.AddCharacter(character, true, true);
  EXPECT_TRUE(fill->GetMatrix()->IsIdentity());
  EXPECT_EQ(static_cast<CFillBitmap*>(fill.get())->GetBits()->GetWidth(), 4);

  // Outside a character map a bitmap fill cannot be read.
  CFillStyleArray loose;
  CSwfArchive ar2(nullptr, CString(), record.data(), record.size());
  EXPECT_EQ(CFillStyle::CreateFromSwf(ar2, &loose), nullptr);
}

TEST(FillStyleSwfTest, MorphFillStyles) {
  TestHost host(46);
  CFillStyleArray start, end;
  start.SetParent(&host);
  end.SetParent(&host);
  start.AddSolidFill(nullptr, CColor(1, 2, 3, 4));
  end.AddSolidFill(nullptr, CColor(5, 6, 7, 8));
  CSwf w;
  start.WriteToSwfMorph(w, &end);
  // A morph record holds both states of a fill together: the count, the type, the start colour and
  // then the end colour. Alpha is written for both.
  EXPECT_EQ(Written(w), (Bytes{1, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
  CFillStyleArray shorter;
  // The fills are paired by position, so an end array with fewer entries is refused with an
  // exception.
  EXPECT_THROW(start.WriteToSwfMorph(w, &shorter), CInvalidArgException);
}

}  // namespace
