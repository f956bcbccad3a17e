// The text page's font list on family lists given by the test (never the
// machine's): which faces and device names it lists, the recent section at
// its top, which item a face selects and what a commit takes.
#include <gtest/gtest.h>

#include "properties/text/font_combo.h"

namespace {

std::vector<CString> Names(const std::vector<FontComboModel::Face>& faces) {
  std::vector<CString> out;
  for (const auto& f : faces) out.push_back(f.name);
  return out;
}

FontComboModel Filled() {
  FontComboModel m;
  // "_sans" stands for Serra here, "_serif" for a face that is missing.
  m.Fill({CString(u"Serra"), CString(u"@Mincho"), CString(u"Arial"), CString(u"Mono"), CString(u"Bold Face"),
          CString(u"Caps"), CString(u"Dots"), CString(u"Edge"), CString(u"Fine")},
         [](const CString& name) {
           if (name == CString(u"_sans")) return CString(u"serra");
           if (name == CString(u"_serif")) return CString(u"Missing");
           return name;
         });
  return m;
}

TEST(FontCombo, ListsFamiliesAndTheDeviceNamesWhoseFaceIsInstalled) {
  const FontComboModel m = Filled();
  const std::vector<CString> items = Names(m.Items());
  EXPECT_EQ(items.front(), CString(u"_sans"));
  EXPECT_TRUE(m.Contains(CString(u"serra")));
  EXPECT_FALSE(m.Contains(CString(u"@Mincho")));
  EXPECT_FALSE(m.Contains(CString(u"_serif")));
  EXPECT_FALSE(m.Contains(CString(u"_typewriter")));
  EXPECT_EQ(m.Items()[0].kind, FontComboModel::kDeviceName);
  EXPECT_EQ(items.size(), 9u);
}

TEST(FontCombo, TheRecentSectionHoldsTheLastSixPicksNewestFirst) {
  FontComboModel m = Filled();
  for (const char16_t* f : {u"Arial", u"Mono", u"Caps", u"Dots", u"Edge", u"Fine"}) m.AddToRecent(CString(f));
  ASSERT_EQ(m.RecentCount(), 6);
  EXPECT_EQ(m.GetRecent().front(), CString(u"Fine"));
  // A recent face picked again moves to the top; it stays in the full
  // list, where a selection lands.
  m.AddToRecent(CString(u"mono"));
  EXPECT_EQ(m.GetRecent().front(), CString(u"Mono"));
  EXPECT_EQ(m.RecentCount(), 6);
  const std::vector<CString> items = Names(m.Items());
  const int selected = m.IndexToSelect(CString(u"Mono"), CString(u"Arial"));
  ASSERT_GE(selected, m.RecentCount());
  EXPECT_EQ(items[size_t(selected)], CString(u"Mono"));
  // A seventh face pushes the oldest out of the section, not the list.
  m.AddToRecent(CString(u"Serra"));
  EXPECT_EQ(m.RecentCount(), 6);
  EXPECT_EQ(std::count(m.GetRecent().begin(), m.GetRecent().end(), CString(u"Arial")), 0);
  EXPECT_TRUE(m.Contains(CString(u"Arial")));
  // Faces that are not listed never enter it.
  m.AddToRecent(CString(u"Nowhere"));
  EXPECT_EQ(m.GetRecent().front(), CString(u"Serra"));
  // A refill keeps the recent faces still installed.
  m.Fill({CString(u"Serra"), CString(u"Arial")}, nullptr);
  EXPECT_EQ(m.GetRecent(), std::vector<CString>{CString(u"Serra")});
}

TEST(FontCombo, SelectionFallsBackToTheDefaultAndCommitsOnlyListedFaces) {
  const FontComboModel m = Filled();
  const int arial = m.IndexToSelect(CString(u"Arial"), CString(u"Arial"));
  EXPECT_EQ(m.IndexToSelect(CString(u"Not installed"), CString(u"Arial")), arial);
  EXPECT_EQ(m.IndexToSelect(CString(u"Not installed"), CString(u"Gone too")), -1);
  // Typed text takes the list's spelling, or goes back to the face shown
  // when the control got the focus.
  EXPECT_EQ(m.Commit(CString(u"mono"), CString(u"Arial")), CString(u"Mono"));
  EXPECT_EQ(m.Commit(CString(u"Mon"), CString(u"Arial")), CString(u"Arial"));
}

}  // namespace
