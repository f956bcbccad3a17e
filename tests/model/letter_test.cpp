// Letters of a text: line-break tests, visible content and bounds from the
// glyph record, and the record that keeps older streams readable.
#include <gtest/gtest.h>

#include "model/char_obj.h"
#include "model/symbol_obj.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

TEST(LetterTest, LineBreaksComeFromTheFirstCharacter) {
  struct Case {
    const char16_t* text;
    bool cr;
    bool lf;
  } cases[] = {{u"\r", true, false}, {u"\n", false, true}, {u"\r\n", true, false}, {u"a", false, false},
               {u"", false, false}};
  for (const Case& c : cases) {
    CCharObj letter(CString(c.text), 0, nullptr, nullptr);
    EXPECT_EQ(letter.IsCarriageReturn(), c.cr) << CString(c.text).ToUtf8();
    EXPECT_EQ(letter.IsLineFeed(), c.lf) << CString(c.text).ToUtf8();
  }
}

TEST(LetterTest, GlyphGivesOriginVisibilityAndBounds) {
  CCharObj bare(CString(u"x"), 0, nullptr, nullptr);
  CDoubleRect r(1, 2, 3, 4);
  bare.ComputeBounds(r, nullptr, false, -2);
  EXPECT_EQ(r, CDoubleRect());
  EXPECT_EQ(bare.GetGlyphOrigin(), CDoublePoint(0, 0));
  EXPECT_FALSE(bare.HasVisibleContent());

  CLetterGlyph a{'a', 5, -7, CDoubleRect(0, -400, 500, 0), true, 800, 200};
  CLetterGlyph g{'g', 0, 0, CDoubleRect(0, -300, 450, 250), true, 800, 200};
  CLetterGlyph space{' ', 0, 0, CDoubleRect(0, 0, 250, 0), true, 800, 200};
  CCharObj la(CString(u"a"), 0, &a, nullptr);
  CCharObj lg(CString(u"g"), 1, &g, nullptr);
  CCharObj ls(CString(u" "), 2, &space, nullptr);
  EXPECT_EQ(la.GetGlyphOrigin(), CDoublePoint(5, -7));
  EXPECT_TRUE(la.HasVisibleContent());
  EXPECT_FALSE(ls.HasVisibleContent());

  // Letters of one line share the line box: same height, centred.
  CDoubleRect ra, rg;
  la.ComputeBounds(ra, nullptr, false, -2);
  lg.ComputeBounds(rg, nullptr, false, -2);
  EXPECT_DOUBLE_EQ(ra.Height(), 1000);
  EXPECT_DOUBLE_EQ(rg.Height(), 1000);
  EXPECT_DOUBLE_EQ(ra.top, rg.top);
  EXPECT_EQ(ra.CenterPoint(), CDoublePoint(0, 0));

  // With exact bounds the glyph's own box is used, until the placement
  // cache is updated again.
  lg.SetExactBounds(true);
  lg.ComputeBounds(rg, nullptr, false, -2);
  EXPECT_DOUBLE_EQ(rg.Height(), 550);
  EXPECT_DOUBLE_EQ(rg.Width(), 450);
}

class LetterStreamTest : public ModelTest {};

// A letter in a stream writes the record of an empty symbol, which its reader
// consumes whole: whatever follows it is read in step.
TEST_F(LetterStreamTest, ReaderStaysInStepAfterALetter) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  auto* group = new CSymbolObj(root.get());
  root->AddChildTail(group);
  group->SetName(CString(u"word"));
  for (const char16_t* t : {u"O", u"K"}) group->AddChildTail(new CCharObj(CString(t), 0, nullptr, group));
  auto* after = new CSymbolObj(group);
  group->AddChildTail(after);
  after->SetName(CString(u"after"));
  std::vector<BYTE> bytes = StoreObject(root.get(), &doc);

  Owned<TDocRoot> copy;
  TDocument copyDoc(copy.get());
  LoadObject(copy.get(), bytes, &copyDoc);
  CDorvoObj* word = copy->FindDescendantByName(CString(u"word"), true, nullptr, true);
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(word->GetChildren().GetCount(), 3);
  EXPECT_NE(DYNAMIC_DOWNCAST(CCharObj, word->GetChildren().GetHead()), nullptr);
  EXPECT_EQ(word->GetChildren().GetTail()->GetName(), CString(u"after"));
}

}  // namespace
}  // namespace kovrin::test
