/*
 * Checks the archive form of fills from both sides: a fill stored with StoreObject must match
 * bytes built by hand, and hand-built bytes of older schemas must load into the right fill.
 * ArchiveBytes builds a record field by field, so the order of the chained calls is the order of
 * the data, and swapping two calls describes another format. The library tests also pass a
 * TestDocument to the store and the load, which brings in linked content and the questions asked
 * on pasting. A schema number that is too new is expected to raise CUserException, damaged data
 * CArchiveException.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"

namespace {

using namespace styletest;

// Steps one byte past each match rather than past the whole needle, so overlapping matches count
// too: "aa" in "aaa" gives 2. An empty needle would match at every byte and return the size of the
// data.
size_t Occurrences(const Bytes& hay, const std::string& needle) {
  size_t n = 0;
  for (auto it = hay.begin(); (it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end(); ++it) ++n;
  return n;
}

// The fill style base part: the CChild part, schema 3, the link name.
ArchiveBytes& FillBase(ArchiveBytes& b, const std::u16string& name = u"") { return b.Child().U8(3).Str(name); }

// A CBitsJPEG of w x h pixels of one word, in its archive form (without the
// class tag): the character part, the bitmap character part with the pixel
// object, and the JPEG character's version byte.
ArchiveBytes& BitsJpegBody(ArchiveBytes& b, LONG w, LONG h, DWORD pixel, BYTE tiled, BYTE smoothing, WORD id) {
  // The fields below must stay in this order, because the loader has no names or offsets to find
  // them by. Callers that need a tagged object write the class tag first; the inline form of older
  // schemas calls this function directly.
  b.Child().U8(1).U16(0);                                                    // CTag: code 0
  b.U8(5).U16(id).U32(4).U8(0).Str(u"").U32(1).Str(u"").U8(0).Str(u"").Str(u"");  // CCharacter
  b.U8(20).U32(0);
  b.NewClass("CBitsObj", 10).U8(10).Str(u"pic.png").U32(0).U32(0).U8(0);
  // The count has to equal the number of pixel words the loop writes. A mismatch would shift every
  // later field, so the smoothing and tiled bytes would be read from the wrong place.
  b.U8(3).U32(DWORD(w)).U32(DWORD(h)).U32(0).U32(0).Str(u"PNG").U8(0).Count(DWORD(w * h));
  for (LONG i = 0; i < w * h; ++i) b.U32(pixel);
  b.U8(0).U8(0).U8(0).U8(0).U8(255);                    // no transparent colour: black, tolerance 0
  b.U32(0).U32(0).U32(0).U8(0).U32(0).U32(0).U32(0);    // adjustments
  b.U32(0).U32(8).U32(0).U32(0).U32(0).U32(0).U32(100).U32(0).U32(100);  // colours, bits, crops, resolution, effect
  b.U8(smoothing).U8(tiled).U32(100).U32(0).U8(0).U8(0).U32(255).U8(0).Str(u"");
  return b.U8(10);
}

TEST(FillStyleArchiveTest, SolidFillCurrentForm) {
  CFillSolid fill(nullptr, CColor(1, 2, 3, 4));
  const Bytes stored = StoreObject(&fill);
  ArchiveBytes expected;
  // The fill's own part begins after FillBase with its schema byte 2. The last byte belongs to the
  // colour object, since a plain CFillSolid has no subclass part to close.
  FillBase(expected.NewClass("CFillSolid", 2)).U8(2).NewClass("CSolidColor", 1).RGBA(1, 2, 3, 4).U8(1);
  EXPECT_TRUE(SameBytes(stored, expected.b));
  auto loaded = LoadObject<CFillSolid>(stored);
  EXPECT_TRUE(loaded->IsEqual(&fill));
  // Equality alone would not notice a colour that was loaded but never attached, so the parent
  // link back to the new fill is checked separately.
  EXPECT_EQ(loaded->GetOwnColorHandle()->GetParent(), loaded.get());
}

TEST(FillStyleArchiveTest, SolidFillOldForms) {
  // Base schema 1 with its obsolete byte; the fill's schema 1 colour record.
  ArchiveBytes old;
  // The class tag keeps schema 2 while the bytes in the body say 1: the loader picks the old
  // layout from the body bytes. The colour here is an inline record with no class tag of its own,
  // read as 10, 20, 30, 40.
  old.NewClass("CFillSolid", 2).Child().U8(1).U8(0x5A).U8(1).Child().U8(1).U8(10).U8(20).U8(30).U8(40);
  auto loaded = LoadObject<CFillSolid>(old.b);
  EXPECT_TRUE(loaded->GetFillSolidColor().IsEqual(CColor(10, 20, 30, 40)));
  EXPECT_TRUE(loaded->GetName().IsEmpty());

  // Base schema 2 stores nothing after its byte.
  ArchiveBytes base2;
  base2.NewClass("CFillSolid", 2).Child().U8(2).U8(2).NewClass("CSolidColor", 1).RGBA(5, 6, 7, 8).U8(1);
  EXPECT_TRUE(LoadObject<CFillSolid>(base2.b)->GetFillSolidColor().IsEqual(CColor(5, 6, 7, 8)));

  // Each part has its own limit: the fill's part goes up to 2, so 3 is refused, and the base part
  // goes up to 3, so 4 is refused. Nothing follows the byte, as loading must stop there.
  ArchiveBytes newer;
  FillBase(newer.NewClass("CFillSolid", 2)).U8(3);
  EXPECT_THROW(LoadObject<CFillSolid>(newer.b), CUserException);
  ArchiveBytes newerBase;
  newerBase.NewClass("CFillSolid", 2).Child().U8(4);
  EXPECT_THROW(LoadObject<CFillSolid>(newerBase.b), CUserException);
}

TEST(FillStyleArchiveTest, GradientFillCurrentFormAndSubclasses) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(100, -50));
  auto g = CSmartHandle<CGradient>(new CGradient(false));
  g->AddColorStop(CColor(255, 0, 0), 0, true);
  CFillLinearGrad fill;
  fill.SetGradientCopy(g.GetPointer());
  fill.SetMatrix(m);
  const Bytes stored = StoreObject(&fill);
  ArchiveBytes expected;
  // After the base come schema 6, the matrix and then the gradient as a tagged object. A colour
  // made from three components is stored with alpha 255.
  FillBase(expected.NewClass("CFillLinearGrad", 1)).U8(6).Matrix3(1, 1, 100, -50);
  expected.NewClass("CGradient", 3).Child().U8(3).Count(1);
  expected.NewClass("CGradRecord", 1).RGBA(255, 0, 0, 255).U8(1).U8(0).U32(0).U32(0).U8(0).F64(0);
  // This byte is the part of the CFillLinearGrad class itself. A plain CFillGrad record ends with
  // its gradient and has no such byte, which matters when a record is followed by another one.
  expected.U8(1);
  EXPECT_TRUE(SameBytes(stored, expected.b));
  // Loading through the base type shows that the class named in the data, not the template
  // argument, decides what is created.
  auto loaded = LoadObject<CFillGrad>(stored);
  ASSERT_TRUE(loaded->IsLinearGradient());
  EXPECT_TRUE(loaded->IsEqual(&fill));
}

TEST(FillStyleArchiveTest, GradientFillOldSchemas) {
  // Schema 0: a CMatrix record and the gradient inline.
  ArchiveBytes s0;
  FillBase(s0.NewClass("CFillGrad", 6)).U8(0).OldMatrix(2, 3, 100, -50);
  // Inline means no class tag for the gradient, though its colour record still has one. Gradient
  // schema 1 ends after the records, while schema 3 adds two words, the radial byte and the focal
  // value. The last byte here is the ratio, 9.
  s0.Child().U8(1).Count(1).NewClass("CGradRecord", 1).RGBA(0, 255, 0, 255).U8(1).U8(9);
  auto f0 = LoadObject<CFillGrad>(s0.b);
  EXPECT_TRUE(f0->GetMatrix()->IsNear(CMatrix3(2, 0, 0, 0, 3, 0, 100, -50, 1), 1e-12));
  ASSERT_EQ(f0->GetGradient()->GetRecordCount(), 1);
  EXPECT_EQ(f0->GetGradient()->GetRecord(0)->GetRatio(), 9);

  // Schema 2: the CMatrix3 form, the gradient still inline.
  ArchiveBytes s2;
  FillBase(s2.NewClass("CFillGrad", 6)).U8(2).Matrix3(1, 1, 7, 8);
  // The stored radial byte is 1 on purpose, against the plain class of the fill, so the check
  // below proves that the class wins for this schema.
  s2.Child().U8(3).Count(0).U32(0).U32(0).U8(1).F64(0);
  auto f2 = LoadObject<CFillGrad>(s2.b);
  EXPECT_EQ(f2->GetMatrix()->GetTranslation(), CDoublePoint(7, 8));
  // A plain gradient fill of an old schema is made to agree with its class.
  EXPECT_FALSE(f2->IsRadial());

  // Schema 4: the raw-word form names the registry entry.
  CSmartHandle<CGradient> shared(new CGradient(false));
  ArchiveBytes s4;
  // The first word selects the form: 1 means a registry index follows, 0 means a tagged object
  // follows. An index has a meaning only while its entry is alive in this process, so the handle
  // must outlive the load.
  FillBase(s4.NewClass("CFillGrad", 6)).U8(4).Matrix3(1, 1, 0, 0).U32(1).U32(DWORD(shared.GetIndex()));
  auto f4 = LoadObject<CFillGrad>(s4.b);
  EXPECT_EQ(f4->GetOwnGradient().GetIndex(), shared.GetIndex());
  ArchiveBytes s4object;
  FillBase(s4object.NewClass("CFillGrad", 6)).U8(4).Matrix3(1, 1, 0, 0).U32(0);
  s4object.NewClass("CGradient", 3).Child().U8(3).Count(0).U32(0).U32(0).U8(0).F64(0);
  EXPECT_FALSE(LoadObject<CFillGrad>(s4object.b)->GetOwnGradient().IsNull());
}

TEST(FillStyleArchiveTest, OldRadialClassGetsARadialCopyOfASharedGradient) {
  ArchiveBytes b;
  b.NewClass("CFillStyleArray", 1).Child().U8(1).Count(2);                      // 1, 2, map 3
  FillBase(b.NewClass("CFillGrad", 6)).U8(6).Matrix3(1, 1, 0, 0);              // 4, 5, map 6
  b.NewClass("CGradient", 3).Child().U8(3).Count(1);                            // 7, 8, map 9
  b.NewClass("CGradRecord", 1).RGBA(1, 2, 3, 255).U8(1).U8(0);                 // 10, 11
  b.U32(0).U32(0).U8(0).F64(0);
  // Reference 8 is the gradient object of the first fill, counted as in the notes on the right.
  // Adding or removing an object above changes these numbers and the reference must change with
  // them.
  FillBase(b.NewClass("CFillRadialGrad", 1)).U8(5).Matrix3(1, 1, 0, 0).ObjectRef(8).U8(1);
  auto array = LoadObject<CFillStyleArray>(b.b);
  ASSERT_EQ(array->GetCount(), 2);
  auto* plain = static_cast<CFillGrad*>(array->GetAt(0));
  auto* radial = static_cast<CFillGrad*>(array->GetAt(1));
  EXPECT_FALSE(plain->IsRadial());
  EXPECT_TRUE(radial->IsRadial());
  // The radial fill needs a gradient of its own. Switching the shared one to radial would have
  // changed the plain fill as well. The copy still carries the single colour record.
  EXPECT_NE(plain->GetOwnGradient().GetIndex(), radial->GetOwnGradient().GetIndex());
  EXPECT_EQ(radial->GetGradient()->GetRecordCount(), 1);
}

TEST(FillStyleArchiveTest, SharedContentIsStoredOnce) {
  CSmartHandle<CGradient> g(new CGradient(true));
  g->AddColorStop(CColor(9, 9, 9), 0, true);
  CFillStyleArray array;
  // The second argument asks for the fill to be appended without looking for an equal one. Both
  // fills hold the same gradient handle and differ only in their matrix.
  array.AddStyle(new CFillGrad(nullptr, g, CMatrix3()), true);
  CMatrix3 m;
  m.SetScale(2, 2);
  array.AddStyle(new CFillGrad(nullptr, g, m), true);
  const Bytes stored = StoreObject(&array);
  EXPECT_EQ(Occurrences(stored, "CGradient"), 1u);
  EXPECT_EQ(Occurrences(stored, "CGradRecord"), 1u);
  auto loaded = LoadObject<CFillStyleArray>(stored);
  ASSERT_EQ(loaded->GetCount(), 2);
  auto* a = static_cast<CFillGrad*>(loaded->GetAt(0));
  auto* b = static_cast<CFillGrad*>(loaded->GetAt(1));
  // Equal indices show that both loaded fills hold one gradient object. The difference from the
  // original handle shows that loading made a new entry instead of finding the old one.
  EXPECT_EQ(a->GetOwnGradient().GetIndex(), b->GetOwnGradient().GetIndex());
  EXPECT_NE(a->GetOwnGradient().GetIndex(), g.GetIndex());
  EXPECT_TRUE(loaded->IsEqual(&array));
}

TEST(FillStyleArchiveTest, BitmapFillCurrentFormAndTiledState) {
  ArchiveBytes b;
  FillBase(b.NewClass("CFillTiledBitmap", 1)).U8(9).Matrix3(1, 1, 0, 0);
  // The bitmap is stored as not tiled inside a fill of the tiled class. Schema 9 keeps the 0 of
  // the bitmap, schema 8 below replaces it by the state of the class. The closing byte is the part
  // of the tiled subclass.
  BitsJpegBody(b.NewClass("CBitsJPEG", 10), 2, 1, 0xFF102030u, 0, 1, 12).U8(1);
  auto fill = LoadObject<CFillBitmap>(b.b);
  ASSERT_TRUE(fill && fill->IsTiledBitmap());
  CSmartHandle<CBitsJPEG> bits = fill->GetBits();
  ASSERT_FALSE(bits.IsNull());
  EXPECT_EQ(bits->GetWidth(), 2);
  EXPECT_EQ(bits->GetCharacterId(), 12);
  EXPECT_EQ(bits->GetBits()->GetPixel(1, 0), 0xFF102030u);
  EXPECT_FALSE(bits->IsTiled());  // schema 9: the bitmap's own state
  EXPECT_TRUE(bits->IsSmoothed());
  EXPECT_EQ(bits->GetParent(), fill.get());
  // Storing the loaded fill again must give the input byte for byte, so this also covers the
  // fields that have no check of their own.
  EXPECT_TRUE(SameBytes(StoreObject(fill.get()), b.b));

  // Schema 8: the tiled state comes from the fill's class.
  ArchiveBytes s8;
  FillBase(s8.NewClass("CFillTiledBitmap", 1)).U8(8).Matrix3(1, 1, 0, 0);
  BitsJpegBody(s8.NewClass("CBitsJPEG", 10), 1, 1, 0, 0, 1, 3).U8(1);
  EXPECT_TRUE(LoadObject<CFillBitmap>(s8.b)->GetBits()->IsTiled());
}

TEST(FillStyleArchiveTest, BitmapFillOldSchemas) {
  // Schema 3: the bitmap inline, then the no-smoothing flag of schema 4-6.
  ArchiveBytes s4;
  FillBase(s4.NewClass("CFillBitmap", 9)).U8(4).Matrix3(1, 1, 0, 0);
  // No class tag comes before the body in this form. The bitmap says smoothed, the word after it
  // says no smoothing, and the word wins.
  BitsJpegBody(s4, 1, 1, 0, 0, 1, 3).U32(1);
  auto f4 = LoadObject<CFillBitmap>(s4.b);
  EXPECT_FALSE(f4->GetBits()->IsSmoothed());
  EXPECT_EQ(f4->GetBits()->GetWidth(), 1);

  // Schema 6 with the raw-word flag cleared, then the object.
  ArchiveBytes s6;
  FillBase(s6.NewClass("CFillClippedBitmap", 1)).U8(6).Matrix3(1, 1, 0, 0).U32(0);
  // Both bitmap bytes are contradicted here: tiled 1 gives way to the clipped class, and smoothing
  // 0 gives way to the cleared no-smoothing word. After that word comes the byte of the clipped
  // subclass.
  BitsJpegBody(s6.NewClass("CBitsJPEG", 10), 1, 1, 0, 1, 0, 3).U32(0).U8(1);
  auto f6 = LoadObject<CFillBitmap>(s6.b);
  EXPECT_TRUE(f6->GetBits()->IsSmoothed());
  EXPECT_FALSE(f6->GetBits()->IsTiled());  // clipped class

  // Schema 1: a character id of an imported file, unknown outside it.
  ArchiveBytes s1;
  // Only a two-byte id is stored in this form. The load still succeeds, with a null bitmap handle.
  FillBase(s1.NewClass("CFillBitmap", 9)).U8(1).OldMatrix(1, 1, 0, 0).U16(5);
  auto f1 = LoadObject<CFillBitmap>(s1.b);
  EXPECT_TRUE(f1->GetBits().IsNull());

  // Schema 0 stores no bitmap.
  ArchiveBytes s0;
  FillBase(s0.NewClass("CFillBitmap", 9)).U8(0).OldMatrix(2, 2, 0, 0);
  EXPECT_DOUBLE_EQ(LoadObject<CFillBitmap>(s0.b)->GetMatrix()->GetScale().x, 2.0);
}

// ---------------------------------------------------------------- library links

TEST(FillStyleArchiveTest, LinkedFillStoresTheLibraryContent) {
  TestDocument doc;
  CSmartHandle<CGradient> sky(new CGradient(false));
  sky->AddColorStop(CColor(0, 0, 200), 0, true);
  doc.gradients[u"sky"] = sky;
  CFillGrad fill(&doc, false);
  fill.SetName(u"sky");
  // The fill has no gradient of its own while linked, so the bytes must take a copy of the library
  // gradient; otherwise the other document below would have nothing to show.
  const Bytes stored = StoreObject(&fill, &doc);

  // Another document without the item keeps the stored copy and the name,
  // and drops the name on the first fetch.
  TestDocument other;
  auto elsewhere = LoadObject<CFillGrad>(stored, &other);
  // The name must be checked before GetGradient, because that call looks the item up, fails and
  // clears the link.
  EXPECT_EQ(elsewhere->GetName(), CString("sky"));
  CSmartHandle<CGradient> shown = elsewhere->GetGradient();
  EXPECT_TRUE(elsewhere->GetName().IsEmpty());
  ASSERT_EQ(shown->GetRecordCount(), 1);
  EXPECT_EQ(shown->GetRecord(0)->GetColor().GetBlue(), 200);

  // The same document drops the stored copy and shows the item.
  auto same = LoadObject<CFillGrad>(stored, &doc);
  // A stored copy kept beside the link would hide later changes of the library item. The null own
  // gradient and the equal index show that the fill reads the library directly.
  EXPECT_TRUE(same->GetOwnGradient().IsNull());
  EXPECT_EQ(same->GetGradient().GetIndex(), sky.GetIndex());
}

// One answer to the paste question and its result: the choice and whether the dialog was
// confirmed, then the link name the fill should end with and whether it should hold a colour of
// its own. The two results go together: a fill with a name reads the library, a fill without one
// needs its own colour.
struct PasteCase {
  int choice;
  bool pressOk;
  const char16_t* expectedName;
  bool keepsOwn;
};

TEST(FillStyleArchiveTest, PastingIntoAConflictingLibrary) {
  TestDocument source;
  source.colors[u"ink"] = CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 1, 1)));
  CFillSolid fill(&source, CColor());
  fill.SetName(u"ink");
  const Bytes stored = StoreObject(&fill, &source);

  const PasteCase cases[] = {
      {IPasteInstanceDialog::kPasteCopyAndUnlink, true, u"", true},
      {IPasteInstanceDialog::kLinkToExisting, true, u"ink", false},
      {IPasteInstanceDialog::kRenameLibraryContent, true, u"renamed", false},
      // Cancelled: the pasted copy stays as it was, not linked to the library's other colour.
      {IPasteInstanceDialog::kRenameLibraryContent, false, u"", true},
  };
  for (const PasteCase& c : cases) {
    // A fresh target for each case keeps the dialog and refresh counters at one run each, and
    // stops a renamed colour from one case reaching the next.
    TestDocument target;
    target.clipboard = true;
    // The same name with another colour, (2, 2, 2) against the stored (1, 1, 1), is what makes the
    // conflict.
    target.colors[u"ink"] = CSmartHandle<CSolidColor>(new CSolidColor(CColor(2, 2, 2)));
    target.paste.choice = c.choice;
    target.paste.pressOk = c.pressOk;
    auto pasted = LoadObject<CFillSolid>(stored, &target);
    EXPECT_EQ(pasted->GetName(), CString(c.expectedName)) << c.choice;
    EXPECT_EQ(!pasted->GetOwnColorHandle().IsNull(), c.keepsOwn) << c.choice;
    EXPECT_EQ(target.paste.modalRuns, 1);
    // The refresh is expected for the cancelled dialog too.
    EXPECT_EQ(target.refreshes, 1);
    // Both conditions are needed, as the cancelled case uses the same choice but adds nothing to
    // the library. After a confirmed rename the new entry has the pasted colour.
    if (c.choice == IPasteInstanceDialog::kRenameLibraryContent && c.pressOk) {
      EXPECT_TRUE(target.colors[u"renamed"]->GetColor().IsEqual(CColor(1, 1, 1)));
      EXPECT_TRUE(pasted->GetFillSolidColor().IsEqual(CColor(1, 1, 1)));
    }
  }
}

TEST(FillStyleArchiveTest, PasteAnswersApplyToLaterConflicts) {
  TestDocument source;
  source.colors[u"ink"] = CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 1, 1)));
  CFillStyleArray array;
  for (int i = 0; i < 3; ++i) {
    auto* f = new CFillSolid(&source, CColor(BYTE(i), 0, 0));
    f->SetName(u"ink");
    // Appending without a search keeps three separate fills, so the load has three conflicts over
    // one name to settle.
    array.AddStyle(f, true);
  }
  const Bytes stored = StoreObject(&array, &source);
  TestDocument target;
  target.clipboard = true;
  target.colors[u"ink"] = CSmartHandle<CSolidColor>(new CSolidColor(CColor(2, 2, 2)));
  target.paste.choice = IPasteInstanceDialog::kPasteCopyAndUnlink;
  // The first run of the dialog sets its apply-to-all answer. The two remaining conflicts must
  // then be settled without a further run, which leaves the counter at 1.
  target.paste.setApplyToAllOnRun = true;
  auto pasted = LoadObject<CFillStyleArray>(stored, &target);
  EXPECT_EQ(target.paste.modalRuns, 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pasted->GetAt(i)->GetName().IsEmpty());

  // A name the target library does not hold: the content is added there.
  TestDocument empty;
  empty.clipboard = true;
  auto added = LoadObject<CFillStyleArray>(stored, &empty);
  // The presence check has to come first, because indexing a standard map adds a missing key.
  // Three fills carry this name, yet no question is asked.
  ASSERT_TRUE(empty.colors.count(u"ink"));
  EXPECT_TRUE(empty.colors[u"ink"]->GetColor().IsEqual(CColor(1, 1, 1)));
  EXPECT_EQ(added->GetAt(0)->GetName(), CString("ink"));
  EXPECT_EQ(empty.paste.modalRuns, 0);
}

TEST(FillStyleArchiveTest, DamagedArraysAreErrors) {
  // The same fill twice in one array.
  CFillStyleArray one;
  one.AddSolidFill(nullptr, CColor(1, 2, 3));
  Bytes stored = StoreObject(&one);
  ArchiveBytes twice;
  twice.NewClass("CFillStyleArray", 1).Child().U8(1).Count(2);
  FillBase(twice.NewClass("CFillSolid", 2)).U8(2).NewClass("CSolidColor", 1).RGBA(1, 2, 3, 255).U8(1);
  // Reference 5 is the fill itself: the array takes 1 and 2, and the fill's class and object take
  // 4 and 5. One object cannot fill two slots, as each fill has one parent.
  twice.ObjectRef(5);
  EXPECT_THROW(LoadObject<CFillStyleArray>(twice.b), CArchiveException);
  // An abstract fill class named in the data.
  ArchiveBytes abstract;
  abstract.NewClass("CFillStyleArray", 1).Child().U8(1).Count(1).NewClass("CFillStyle", 3);
  EXPECT_THROW(LoadObject<CFillStyleArray>(abstract.b), CArchiveException);
  // A truncated array.
  stored.resize(stored.size() - 3);
  EXPECT_THROW(LoadObject<CFillStyleArray>(stored), CArchiveException);
}

}  // namespace

namespace {

TEST(BitmapArchiveTest, LargeRastersAreCompressed) {
  auto* pixels = new CBitsObj;
  std::vector<DWORD> words(40 * 40);
  // Makes varied pixels whose alpha stays 255: the largest product, 1599 * 7919 = 12662481, still
  // fits in the lower 24 bits. Raw, the raster would need 6400 bytes, the bound used below.
  for (size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | DWORD(i * 7919u);
  pixels->SetPixelData(words.data(), 40, 40);
  CBitsJPEG bits;
  bits.SetBits(CSmartHandle<CBitsObj>(pixels));
  bits.SetTiled(1);
  bits.SetQuality(80);
  const Bytes stored = StoreObject(&bits);
  EXPECT_LT(stored.size(), words.size() * 4);
  auto loaded = LoadObject<CBitsJPEG>(stored);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->GetBits()->IsSamePixels(*pixels));
  EXPECT_TRUE(loaded->IsTiled());
  EXPECT_EQ(loaded->GetQuality(), 80);
  // The base type for a tiled image is 0x40, and 2 is added when smoothing is off.
  EXPECT_EQ(loaded->GetSwfFillType(), 0x42);

  // A compressed block that does not inflate to its stated size.
  Bytes damaged = stored;
  // XOR with a non-zero value is sure to change the byte, whatever was stored there.
  damaged[damaged.size() / 2] ^= 0x5A;
  EXPECT_THROW(LoadObject<CBitsJPEG>(damaged), CArchiveException);
}

}  // namespace
