// The text page's render mode and FlashType settings on texts built by
// code: mixed modes read as undetermined, an edit reaches every run of
// every selected text as one undo entry, values out of range are refused.
#include <gtest/gtest.h>

#include "panel_fixtures.h"
#include "properties/text/font_type.h"
#include "properties/text/text_page_model.h"
#include "text/text_obj.h"

namespace {

using panels_test::Movie;

TEST(TextPageRender, ModesAndFlashTypeSettings) {
  Movie movie;
  auto* hello = new CTextObj(u"Hello", movie.scene);
  movie.scene->AddChildTail(hello);
  auto* world = new CTextObj(u"World", movie.scene);
  movie.scene->AddChildTail(world);
  world->SetFontTypeInRange(0, 2, 4);
  EXPECT_FALSE(text_page::Read({world}).fontType.determined);
  EXPECT_FALSE(text_page::Read({hello, world}).fontType.determined);
  EXPECT_TRUE(text_page::Read({hello}).fontType.Is(hello->GetFontTypeInRange(0, 5)));

  const int before = movie.UndoCount();
  TextPageEdits flash;
  flash.fontType = 5;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {hello, world}, flash));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(text_page::Read({hello, world}).fontType.Is(5));
  TextPageEdits aa;
  aa.thickness = -150;
  aa.sharpness = 400;
  ASSERT_TRUE(text_page::Apply(&movie.doc, {hello, world}, aa));
  EXPECT_EQ(movie.UndoCount(), before + 2);
  const TextPageValues v = text_page::Read({hello, world});
  EXPECT_TRUE(v.thickness.Is(-150));
  EXPECT_TRUE(v.sharpness.Is(400));

  // Out of range: nothing written.
  struct Bad {
    const char* what;
    TextPageEdits edits;
  };
  std::vector<Bad> bad(4);
  bad[0] = {"mode 6", {}};
  bad[0].edits.fontType = 6;
  bad[1] = {"mode -1", {}};
  bad[1].edits.fontType = -1;
  bad[2] = {"thickness 201", {}};
  bad[2].edits.thickness = 201;
  bad[3] = {"sharpness -401", {}};
  bad[3].edits.sharpness = -401;
  for (const Bad& b : bad) EXPECT_FALSE(text_page::Apply(&movie.doc, {hello}, b.edits)) << b.what;
  EXPECT_EQ(movie.UndoCount(), before + 2);
  EXPECT_EQ(hello->thickness, -150);
}

TEST(TextPageRender, TheDropDownOffersAllModesOnlyWhenAsked) {
  EXPECT_EQ(FontTypeModes(false), (std::vector<int>{0, 1}));
  EXPECT_EQ(FontTypeModes(true), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
