// The named, basic and recent colour lists, web-safe snapping and the byte
// queue: plain tables, no display.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/values/color.h"
#include "base/values/web_safe.h"
#include "controls/byte_queue.h"
#include "controls/named_colors.h"
#include "platform/profile.h"

namespace {

// Lowers only A to Z, by the ASCII distance of 32, and leaves other characters alone, to match the
// lookup, which folds ASCII case only.
CString Lower(const CString& s) {
  std::u16string t = s.str();
  for (char16_t& c : t)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return CString(t);
}

TEST(NamedColors, NameOrderIsOrdinalAndHoldsTheWebNames) {
  // The 140 names sit at positions 0 to 139; a position on either side gives an empty string.
  EXPECT_EQ(GetNamedColorNameSorted(0), u"AliceBlue");
  EXPECT_EQ(GetNamedColorNameSorted(139), u"YellowGreen");
  EXPECT_TRUE(GetNamedColorNameSorted(140).IsEmpty());
  EXPECT_TRUE(GetNamedColorNameSorted(-1).IsEmpty());
  std::set<std::u16string> names;
  int grays = 0;
  for (int i = 0; i < kNamedColorCount; ++i) {
    const CString n = GetNamedColorNameSorted(i);
    ASSERT_FALSE(n.IsEmpty()) << i;
    if (i > 0) {
      // Compares UTF-16 code units, so capitals sort before small letters. Being strict, it also
      // rules out equal neighbours.
      EXPECT_LT(GetNamedColorNameSorted(i - 1).str(), n.str()) << "ordinal order at " << i;
    }
    names.insert(n.str());
    if (n.str().ends_with(u"Gray")) ++grays;
  }
  EXPECT_EQ(names.size(), 140u) << "no name twice";
  // The six are Gray, DarkGray, DimGray, SlateGray, DarkSlateGray and LightSlateGray. LightGrey
  // keeps its odd spelling and is not counted.
  EXPECT_EQ(grays, 6);
  EXPECT_TRUE(names.count(u"Gray"));
  EXPECT_TRUE(names.count(u"LightGrey"));
  EXPECT_FALSE(names.count(u"LightGray"));
  // The list the user sees has SeaGreen before Seashell (capital G sorts first).
  int seaGreen = -1, seashell = -1;
  for (int i = 0; i < kNamedColorCount; ++i) {
    if (GetNamedColorNameSorted(i) == u"SeaGreen") seaGreen = i;
    if (GetNamedColorNameSorted(i) == u"Seashell") seashell = i;
  }
  EXPECT_LT(seaGreen, seashell);
}

TEST(NamedColors, ColoursOfKnownNames) {
  // Colour 0 marks a name that must be absent, so Black, whose colour really is 0, cannot be
  // listed among these cases.
  struct Case {
    const char16_t* name;
    COLORREF colour;
  } cases[] = {
      {u"Navy", RGB(0, 0, 0x80)},          {u"Aqua", RGB(0, 0xFF, 0xFF)},
      {u"Cyan", RGB(0, 0xFF, 0xFF)},       {u"Fuchsia", RGB(0xFF, 0, 0xFF)},
      {u"Magenta", RGB(0xFF, 0, 0xFF)},    {u"LightGrey", RGB(0xD3, 0xD3, 0xD3)},
      {u"RebeccaPurple", 0},               {u"Tomato", RGB(0xFF, 0x63, 0x47)},
      {u"LightGoldenrodYellow", RGB(0xFA, 0xFA, 0xD2)},
  };
  for (const Case& c : cases) {
    const int i = FindNamedColorByName(CString(c.name));
    if (c.colour == 0) {
      EXPECT_EQ(i, -1) << CString(c.name).ToUtf8() << " is not in the table";
      continue;
    }
    ASSERT_GE(i, 0) << CString(c.name).ToUtf8();
    EXPECT_EQ(GetNamedColor(i), c.colour) << CString(c.name).ToUtf8();
  }
  // An index out of range gives 0, which is also the value of Black; a caller has to check the
  // index and not the colour.
  EXPECT_EQ(GetNamedColor(140), 0u);
  EXPECT_EQ(GetNamedColor(-1), 0u);
}

// Every name finds its entry in any ASCII case, the entry's colour leads
// back to a name of the same colour, and that name to the same colour.
TEST(NamedColors, NameColourNameRoundTrips) {
  // Two kinds of index are in play: s is a position in the sorted names, i an index into the table
  // itself. GetNamedColor and GetNamedColorName take the second kind, and mixing them up gives the
  // wrong colour.
  for (int s = 0; s < kNamedColorCount; ++s) {
    const CString name = GetNamedColorNameSorted(s);
    const int i = FindNamedColorByName(name);
    ASSERT_GE(i, 0) << name.ToUtf8();
    EXPECT_EQ(GetNamedColorName(i), name);
    CString upper = name;
    upper.MakeUpper();
    EXPECT_EQ(FindNamedColorByName(Lower(name)), i) << name.ToUtf8();
    EXPECT_EQ(FindNamedColorByName(upper), i) << name.ToUtf8();
    const COLORREF colour = GetNamedColor(i);
    // The index may differ from i, since Aqua and Cyan, or Fuchsia and Magenta, share a colour.
    // That is why only colours are compared from here on, not names.
    const int back = FindNamedColorByColor(colour);
    ASSERT_GE(back, 0) << name.ToUtf8();
    EXPECT_EQ(GetNamedColor(back), colour);
    EXPECT_EQ(GetNamedColor(FindNamedColorByName(GetNamedColorName(back))), colour);
  }
  EXPECT_EQ(FindNamedColorByName(CString(u"navy")), FindNamedColorByName(CString(u"Navy")));
  EXPECT_EQ(FindNamedColorByColor(RGB(1, 2, 3)), -1) << "no name for an unnamed colour";
}

TEST(NamedColors, HostileNamesAreRefused) {
  std::u16string longName(100000, u'a');
  // The explicit length keeps the NUL and the x after it. A comparison that stopped at the NUL
  // would see plain "Navy" and accept it.
  const std::u16string embeddedNul(u"Navy\0x", 6);
  const std::u16string justNul(u"\0", 1);
  const std::u16string cases[] = {
      u"",           u" Navy",     u"Navy ",         u"Navy\n", embeddedNul, justNul,
      u"Nav",        u"Navyy",     u"\u212Ahaki",    // Kelvin sign, which folds to k elsewhere
      u"N\u0430vy",  // Cyrillic a
      u"L\u0131nen",  // dotless i
      u"%s%s%n",     u"../Navy",   u"\uFFFF\uFFFE",  u"\xD800", longName,
  };
  for (const std::u16string& name : cases)
    EXPECT_EQ(FindNamedColorByName(CString(name)), -1) << CString(name).Left(20).ToUtf8();
}

// Index 8 is a real black and 27 is past the end, yet both give 0, so the returned colour alone
// does not tell a valid index from a bad one.
TEST(BasicColors, TableAndEnds) {
  const std::pair<int, COLORREF> cases[] = {
      {0, RGB(0x4F, 0x80, 0xFF)}, {7, RGB(0x80, 0x80, 0x80)}, {8, 0},
      {16, RGB(0, 0, 0x88)},      {26, RGB(0xBB, 0xBB, 0xBB)}, {27, 0}, {-1, 0},
  };
  for (auto [i, c] : cases) EXPECT_EQ(GetBasicColor(i), c) << i;
}

// The palette's reverse lookup: the first index of an exact colour, every
// bit compared.
TEST(BasicColors, PaletteIndexOfAColour) {
  // Written as raw COLORREF values, with blue in the high byte and red in the low one: 0x00FF804F
  // is red 4F, green 80, blue FF. The last case differs from entry 26 only in the fourth byte and
  // must not match.
  const std::pair<COLORREF, int> cases[] = {
      {0x00FF804F, 0}, {0x004F4FFF, 1}, {0x00000000, 8}, {0x00660066, 25}, {0x00BBBBBB, 26},
      {0x00123456, -1}, {0xFF000000, -1}, {0x01BBBBBB, -1},
  };
  for (auto [c, i] : cases) EXPECT_EQ(FindPaletteColourIndex(c), i) << std::hex << c;
  // Not an equality, because a colour that occurs twice is reported at its first, lower index.
  for (int i = 0; i < kBasicColorCount; ++i) EXPECT_LE(FindPaletteColourIndex(GetBasicColor(i)), i);
}

// The profile is a member, so it exists before SetUp and until after TearDown; both resets run
// while it is in place.
class RecentColors : public testing::Test {
 protected:
  void SetUp() override { ResetRecentColors(); }
  void TearDown() override { ResetRecentColors(); }
  ScopedAppProfile m_profile;
};

// A missing colour reads as -1, which is where the 0xFFFFFFFF of the single entry comes from.
// Positions outside the list give 0xFFFFFF instead, so the two whites differ in the fourth byte.
TEST_F(RecentColors, EmptyProfileGivesOneWhiteEntry) {
  EXPECT_EQ(GetRecentColorCount(), 1);
  EXPECT_EQ(GetRecentColor(0), 0xFFFFFFFFu);
  EXPECT_EQ(GetRecentAlpha(0), 255);
  EXPECT_EQ(GetRecentColor(1), 0xFFFFFFu) << "out of range is white";
  EXPECT_EQ(GetRecentColor(-1), 0xFFFFFFu);
  EXPECT_EQ(GetRecentAlpha(5), 255);
}

TEST_F(RecentColors, AddingMovesToTheFrontAndKeepsAHundred) {
  for (int i = 0; i < 10; ++i) AddRecentColor(COLORREF(i), 255);
  // Most recent first: 9 8 7 ... 0, then the white of the empty profile.
  ASSERT_EQ(GetRecentColorCount(), 11);
  EXPECT_EQ(GetRecentColor(0), 9u);
  AddRecentColor(9, 255);
  EXPECT_EQ(GetRecentColorCount(), 11) << "the front colour again changes nothing";
  EXPECT_EQ(GetRecentColor(0), 9u);
  // Position 5 holds 4; it moves to the front and 9..5 shift down by one.
  AddRecentColor(4, 255);
  EXPECT_EQ(GetRecentColor(0), 4u);
  // Positions 1 to 5 now hold 9 down to 5, that is 10 - i. Position 6 and those after it lie
  // behind the gap left by 4 and do not move.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(GetRecentColor(i), COLORREF(10 - i)) << i;
  EXPECT_EQ(GetRecentColor(6), 3u);
  // The same colour with another alpha is another entry.
  AddRecentColor(4, 128);
  EXPECT_EQ(GetRecentColor(0), 4u);
  EXPECT_EQ(GetRecentAlpha(0), 128);
  EXPECT_EQ(GetRecentColor(1), 4u);
  EXPECT_TRUE(IsInRecentColors(4, 128));
  EXPECT_TRUE(IsInRecentColors(4, 255));
  EXPECT_FALSE(IsInRecentColors(4, 0));
  // These 150 additions overflow the limit of 100. The list keeps 249 down to 150, so the last
  // position, 99, holds 249 - 99 = 150.
  for (int i = 100; i < 250; ++i) AddRecentColor(COLORREF(i), 255);
  EXPECT_EQ(GetRecentColorCount(), kMaxRecentColors);
  EXPECT_EQ(GetRecentColor(0), 249u);
  EXPECT_EQ(GetRecentColor(99), 150u) << "the oldest went";
  CColor c(10, 20, 30, 40);
  AddRecentCColor(c);
  EXPECT_EQ(GetRecentColor(0), RGB(10, 20, 30));
  EXPECT_EQ(GetRecentAlpha(0), 40);
}

TEST_F(RecentColors, SavedListLoadsAgainInOrder) {
  AddRecentColor(RGB(1, 2, 3), 10);
  AddRecentColor(RGB(4, 5, 6), 255);
  // Colours and alphas go into two parallel sections whose keys are the positions, so key "1" in
  // the alphas belongs to the second newest colour.
  SaveRecentColors();
  EXPECT_EQ(GetProfileInt(CString(u"MRU Colors"), CString(u"0"), 0), int(RGB(4, 5, 6)));
  EXPECT_EQ(GetProfileInt(CString(u"MRU Alphas"), CString(u"1"), 0), 10);
  // Drops the list in memory, so that the next call has to load it from the profile again.
  ResetRecentColors();
  // Three saved pairs, then absent values that read as one (-1, 255) pair
  // which is the white already saved last.
  ASSERT_EQ(GetRecentColorCount(), 3);
  EXPECT_EQ(GetRecentColor(0), RGB(4, 5, 6));
  EXPECT_EQ(GetRecentColor(1), RGB(1, 2, 3));
  EXPECT_EQ(GetRecentAlpha(1), 10);
  EXPECT_EQ(GetRecentColor(2), 0xFFFFFFFFu);
}

TEST_F(RecentColors, DuplicatePairsInTheProfileLoadOnce) {
  // All hundred entries have one colour with the alphas 255 and 7 in turn, so just two different
  // pairs remain. The values are written directly to the profile and must be there before the
  // first getter loads the list.
  for (int i = 0; i < kMaxRecentColors; ++i) {
    WriteProfileInt(CString(u"MRU Colors"), CString::FromInt(i), 0x123456);
    WriteProfileInt(CString(u"MRU Alphas"), CString::FromInt(i), i % 2 ? 7 : 255);
  }
  EXPECT_EQ(GetRecentColorCount(), 2);
}

// The levels are 51 apart and the switch lies halfway between two: 25 goes down to 0, 26 up to 51;
// 76 goes down to 51, 77 up to 102.
TEST(WebSafe, SnapsEachChannelToTheNearestLevel) {
  const std::pair<BYTE, BYTE> channel[] = {{0, 0},     {25, 0},    {26, 51},   {51, 51},  {76, 51},
                                           {77, 102},  {128, 153}, {229, 204}, {230, 255}, {255, 255}};
  for (auto [in, out] : channel) {
    EXPECT_EQ(SnapToWebSafe(RGB(in, 0, 0)), RGB(out, 0, 0)) << int(in);
    EXPECT_EQ(SnapToWebSafe(RGB(0, in, 0)), RGB(0, out, 0)) << int(in);
    EXPECT_EQ(SnapToWebSafe(RGB(0, 0, in)), RGB(0, 0, out)) << int(in);
  }
  // 1A is 26 and goes to 33 hex, 4D is 77 and goes to 66, 80 is 128 and goes to 99.
  EXPECT_EQ(SnapToWebSafe(0x1A4D80), 0x336699u) << "each channel on its own";
  EXPECT_EQ(SnapToWebSafe(0xFF1A4D80), 0x336699u) << "the fourth byte is cleared";
  const std::array<BYTE, 6> levels{0, 51, 102, 153, 204, 255};
  EXPECT_EQ(GetWebSafeLevels(), levels);
  for (BYTE level : GetWebSafeLevels()) EXPECT_EQ(SnapToWebSafe(RGB(level, level, level)), RGB(level, level, level));
  ScopedAppProfile profile;
  EXPECT_EQ(SnapToWebSafeIfOn(RGB(0x12, 0x34, 0x56)), RGB(0x12, 0x34, 0x56)) << "off by default";
  SetForceWebSafe(true);
  EXPECT_EQ(SnapToWebSafeIfOn(RGB(0x12, 0x34, 0x56)), RGB(0, 51, 102));
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0), 1) << "the setter writes through";
  // Written behind the cache's back, the option is seen once it is reloaded.
  WriteProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0);
  EXPECT_TRUE(IsForceWebSafeOn());
  // The getter answers from a cached flag, so a direct profile write takes effect only after this
  // call. It also leaves the cached flag off at the end of the test.
  ReloadWebSafeOption();
  EXPECT_FALSE(IsForceWebSafeOn());
}

TEST(ByteQueue, FirstInFirstOut) {
  CByteQueue q;
  EXPECT_FALSE(q.IsInitialised());
  const BYTE a[] = {1, 2, 3};
  const BYTE b[] = {4, 5};
  q.Push(a, 3);
  q.Push(b, 2);
  BYTE out[8] = {};
  // Pop is all or nothing: asking for 6 of 5 bytes fails and changes neither the queue nor the
  // buffer. Pushing worked before this without any Init.
  EXPECT_FALSE(q.Pop(out, 6)) << "more than is queued";
  EXPECT_EQ(q.GetSize(), 5);
  EXPECT_EQ(out[0], 0) << "nothing copied";
  ASSERT_TRUE(q.Pop(out, 4));
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(q.GetSize(), 1);
  ASSERT_TRUE(q.Pop(out, 1));
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(q.GetSize(), 0);
  // A negative count or a null source is ignored and does not reach the copy.
  q.Push(a, -3);
  q.Push(nullptr, 3);
  EXPECT_EQ(q.GetSize(), 0) << "bad counts push nothing";
}

TEST(ByteQueue, SharedStorageIsCopiedBeforeAChange) {
  CByteQueue q;
  const BYTE a[] = {1, 2, 3, 4};
  q.Push(a, 4);
  // This handle shares the queue's storage. Pop must therefore give the queue its own copy before
  // removing bytes, or the holder of the handle would see them vanish.
  CSharedArray<BYTE> other = q.Data();
  BYTE out[2];
  ASSERT_TRUE(q.Pop(out, 2));
  EXPECT_EQ(other.Get(), (std::vector<BYTE>{1, 2, 3, 4})) << "the other handle keeps the old bytes";
  EXPECT_EQ(q.GetSize(), 2);
  q.Init(4096);
  // Clear removes the bytes only; the block length and the initialised state set by Init stay.
  q.Clear();
  EXPECT_TRUE(q.IsInitialised());
  EXPECT_EQ(q.GetBlockLength(), 4096);
  EXPECT_EQ(q.GetSize(), 0);
}

}  // namespace
