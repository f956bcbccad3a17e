// The Assets page without a window: the frame a typed text stands for, the
// enabling of the two check boxes, and what is written to an object: an
// asset or import without its names stored disabled, and to the other
// objects of a selection only what the user changed.
#include <gtest/gtest.h>

#include "../document/document_fixtures.h"
#include "properties/pages/assets_page.h"
#include "model/symbol_obj.h"

namespace assets_page_test {
namespace {

TEST(AssetsPageValues, AFrameThatIsNoFrameIsTheFirst) {
  struct Case {
    const char16_t* text;
    int frame;
  };
  const Case cases[] = {{u"12", 12}, {u" 7 ", 7},  {u"", 1},     {u"0", 1},
                        {u"-3", 1},  {u"abc", 1}, {u"99999999999", 0x7FFFFFFF}, {u"4x", 4}};
  for (const Case& c : cases) EXPECT_EQ(AssetsPageValues::FrameOfText(CString(c.text)), c.frame) << CString(c.text).ToUtf8();
}

TEST(AssetsPageValues, TheCheckBoxesNeedTheirNames) {
  AssetsPageValues v;
  v.defineFrameText = CString(u"1");
  EXPECT_FALSE(v.CanEnableAsset()) << "no asset name";
  v.assetName = CString(u"Logo");
  EXPECT_TRUE(v.CanEnableAsset());
  v.defineFrameText.Empty();
  EXPECT_FALSE(v.CanEnableAsset()) << "no frame";
  EXPECT_FALSE(v.CanEnableImport());
  v.importSwfFile = CString(u"shared.swf");
  EXPECT_FALSE(v.CanEnableImport());
  v.importName = CString(u"Logo");
  EXPECT_TRUE(v.CanEnableImport());
}

TEST(AssetsPageValues, LoadAndWriteAnObjectsAttributes) {
  kovrin::test::TMovieDoc doc;
  CSymbolObj object(doc.root.get());
  object.SetAssetEnabled(true);
  object.SetAssetName(CString(u"Logo"));
  object.SetDefineFrame(3);
  AssetsPageValues v;
  v.Load(object);
  EXPECT_TRUE(v.assetEnabled);
  EXPECT_EQ(v.defineFrameText, CString(u"3"));
  EXPECT_TRUE(v.classAllowed) << "a movie object may have a class";
  EXPECT_FALSE(v.Differs(object));

  // Ticked with the name cleared: stored disabled.
  v.assetName.Empty();
  EXPECT_TRUE(v.Differs(object));
  v.ApplyTo(object);
  EXPECT_FALSE(object.IsAssetEnabled());
  EXPECT_TRUE(object.GetAssetName().IsEmpty());
  // An import ticked without its file: stored disabled, the name kept.
  v.Load(object);
  v.importEnabled = true;
  v.importName = CString(u"Shared");
  v.ApplyTo(object);
  EXPECT_FALSE(object.IsImportEnabled());
  EXPECT_EQ(object.GetAssetImportName(), CString(u"Shared"));
  v.importSwfFile = CString(u"lib.swf");
  v.ApplyTo(object);
  EXPECT_TRUE(object.IsImportEnabled());
  EXPECT_EQ(object.GetAssetSwfFile(), CString(u"lib.swf"));
}

TEST(AssetsPageValues, OtherObjectsOfASelectionTakeOnlyWhatChanged) {
  kovrin::test::TMovieDoc doc;
  CSymbolObj edited(doc.root.get()), other(doc.root.get());
  edited.SetAssetName(CString(u"A"));
  edited.SetAssetEnabled(true);
  other.SetAssetName(CString(u"B"));
  other.SetDefineFrame(5);
  AssetsPageValues before;
  before.Load(edited);
  AssetsPageValues v = before;
  v.className = CString(u"Widget");
  v.ApplyTo(other, before);
  v.ApplyTo(edited);
  EXPECT_EQ(other.GetAssetClassName(), CString(u"Widget"));
  EXPECT_EQ(other.GetAssetName(), CString(u"B")) << "its own name stays";
  EXPECT_EQ(other.GetDefineFrame(), 5);
  EXPECT_FALSE(other.IsAssetEnabled());
  EXPECT_EQ(edited.GetAssetClassName(), CString(u"Widget"));
  EXPECT_EQ(edited.GetAssetName(), CString(u"A"));
}

}  // namespace
}  // namespace assets_page_test
