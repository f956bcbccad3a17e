// Library content objects: records of every version, script properties and
// the uses of shared content below an object.
#include <gtest/gtest.h>

#include "model/content_obj.h"
#include "platform/canvas.h"
#include "model_fixtures.h"
#include "stream_bytes.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

namespace kovrin::test {
namespace {

class ContentObjTest : public ModelTest {};

Bytes BaseRecord(const std::u16string& name) {
  Bytes b;
  b.U8(28).Str(name).Str(u"").U8(0).U32(1).Count(0).U32(0).U32(14);
  for (int i = 0; i < 14; ++i) b.RawText(u"");
  for (int i = 0; i < 18; ++i) b.Count(0);
  b.Str(u"").U32(0).U64(0);
  return b;
}

TEST_F(ContentObjTest, OldRecordsOfEveryVersion) {
  for (int v = 1; v <= 5; ++v) {
    Bytes b = BaseRecord(u"item");
    b.U8(unsigned(v));
    if (v == 2 || v == 3) b.Str(u"legacy");
    if (v == 3 || v == 4) b.U32(77);
    b.U8(1).Str(u"named").I32(0).U32(0);  // colour record version 1: a name
    Owned<CSolidColorObj> item;
    LoadObject(item.get(), b.b);
    EXPECT_EQ(item->GetLegacyText(), v == 2 || v == 3 ? CString(u"legacy") : CString()) << v;
    EXPECT_EQ(item->GetName(), CString(u"named")) << v;
  }
}

TEST_F(ContentObjTest, CurrentRecordsRoundTripInTheProcess) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  auto* item = new CSolidColorObj();
  root->AddChildTail(item);
  item->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 2, 3, 4))));
  root->snapshot = true;
  std::vector<BYTE> bytes = StoreObject(item, &doc);
  auto* back = new CSolidColorObj();
  root->AddChildTail(back);
  LoadObject(back, bytes, &doc);
  // An undo snapshot shares the colour itself.
  EXPECT_EQ(back->GetSolidColor().GetIndex(), item->GetSolidColor().GetIndex());
  EXPECT_TRUE(back->IsEquivalentTo(item));
  std::vector<BYTE> again = StoreObject(back, &doc);
  // Only the identity records differ (every object has its own serial).
  EXPECT_EQ(again.size(), bytes.size());
  // The colour is shared in place: an edit after the snapshot is undone
  // by reading it back into the same colour.
  item->GetSolidColor()->SetColor(CColor(9, 8, 7, 6));
  auto* undone = new CSolidColorObj();
  root->AddChildTail(undone);
  LoadObject(undone, bytes, &doc);
  EXPECT_EQ(undone->GetSolidColor().GetIndex(), item->GetSolidColor().GetIndex());
  EXPECT_EQ(item->GetSolidColor()->GetColor(), CColor(1, 2, 3, 4));
  // Read outside a snapshot, the raw word names nothing in this process:
  // the item takes the value as a colour of its own.
  root->snapshot = false;
  auto* fromFile = new CSolidColorObj();
  root->AddChildTail(fromFile);
  LoadObject(fromFile, bytes, &doc);
  ASSERT_FALSE(fromFile->GetSolidColor().IsNull());
  EXPECT_NE(fromFile->GetSolidColor().GetIndex(), item->GetSolidColor().GetIndex());
  EXPECT_EQ(fromFile->GetSolidColor()->GetColor(), CColor(1, 2, 3, 4));
  // What a file or the clipboard gets carries the colour itself.
  std::vector<BYTE> saved = StoreObject(item, &doc);
  auto* reopened = new CSolidColorObj();
  root->AddChildTail(reopened);
  LoadObject(reopened, saved, &doc);
  ASSERT_FALSE(reopened->GetSolidColor().IsNull());
  EXPECT_NE(reopened->GetSolidColor().GetIndex(), item->GetSolidColor().GetIndex());
  EXPECT_EQ(reopened->GetSolidColor()->GetColor(), CColor(1, 2, 3, 4));
}

TEST_F(ContentObjTest, ScriptProperties) {
  Owned<TDocRoot> root;
  auto* colour = new CSolidColorObj();
  root->AddChildTail(colour);
  colour->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(0x11, 0x22, 0x33, 0x44))));
  CQJValue v;
  ASSERT_TRUE(colour->GetScriptProperty(CString(u"color"), v));
  EXPECT_EQ(v.ToUInt(), 0x44112233u);
  EXPECT_TRUE(colour->SetScriptProperty(CString(u"color"), v));
  EXPECT_FALSE(root->modified);  // the same value changes nothing
  EXPECT_TRUE(colour->SetScriptProperty(CString(u"color"), CQJValue::FromUnsigned(0xFF000000u)));
  EXPECT_EQ(colour->GetSolidColor()->GetColor().GetARGB(), 0xFF000000u);
  // A colour item does not answer the content base's names; a plain content
  // item does, and reading the import function changes nothing.
  EXPECT_FALSE(colour->GetScriptProperty(CString(u"isImage"), v));
  auto* plain = new CContentObj();
  root->AddChildTail(plain);
  root->modified = false;
  ASSERT_TRUE(plain->GetScriptProperty(CString(u"import"), v));
  ASSERT_TRUE(plain->GetScriptProperty(CString(u"isImage"), v));
  EXPECT_FALSE(v.ToBoolean());
  EXPECT_FALSE(root->modified);

  auto* stroke = new CStrokeStyleObj();
  root->AddChildTail(stroke);
  stroke->SetStrokeStyle(CSmartHandle<CStrokeStyle>(new CStrokeStyle()));
  EXPECT_TRUE(stroke->SetScriptProperty(CString(u"width"), CQJValue(100000)));
  EXPECT_EQ(stroke->GetStrokeStyle()->GetWidth(), 65535);
  EXPECT_TRUE(stroke->SetScriptProperty(CString(u"width"), CQJValue(0)));
  EXPECT_EQ(stroke->GetStrokeStyle()->GetWidth(), 0);
}

TEST_F(ContentObjTest, EquivalenceOfSharedAndEqualColours) {
  CSmartHandle<CSolidColor> a(new CSolidColor(CColor(9, 9, 9, 9)));
  CSmartHandle<CSolidColor> b(new CSolidColor(CColor(9, 9, 9, 9)));
  Owned<CSolidColorObj> x, y;
  x->SetSolidColor(a);
  y->SetSolidColor(b);
  EXPECT_TRUE(x->IsEquivalentTo(y.get()));
  b->SetColor(CColor(1, 1, 1, 1));
  EXPECT_FALSE(x->IsEquivalentTo(y.get()));
}

// A library stroke style pictures itself as its sample line, as the
// library's lists show it; without a stroke it keeps its icon.
TEST_F(ContentObjTest, AStrokeStyleItemDrawsItsSampleLine) {
  Owned<CStrokeStyleObj> empty, item;
  CSmartHandle<CStrokeStyle> stroke(new CStrokeStyle);
  stroke->SetWidth(60);
  item->SetStrokeStyle(stroke);
  const CRect r(0, 0, 40, 16);
  CCanvas icon(40, 16), drawn(40, 16), preview(40, 16);
  empty->DrawItem(icon, r, 0);
  item->DrawItem(drawn, r, 0);
  stroke->DrawPreview(preview, r);
  bool same = true, likeIcon = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) {
      same = same && drawn.GetPixel(x, y) == preview.GetPixel(x, y);
      likeIcon = likeIcon && drawn.GetPixel(x, y) == icon.GetPixel(x, y);
    }
  EXPECT_TRUE(same) << "the item draws the stroke's preview";
  EXPECT_FALSE(likeIcon) << "not only the icon";
}

}  // namespace
}  // namespace kovrin::test
