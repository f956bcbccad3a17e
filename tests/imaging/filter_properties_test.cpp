// The filters' properties as the filter panel reads and sets them: each
// kind lists its labels in panel order, every property reads back what was
// set (numbers clamped to the SWF record), values of the wrong form change
// nothing, and a filter written as a preset file loads back equal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "imaging/filter_kinds.h"
#include "imaging/filter_properties.h"
#include "imaging/filter_records.h"
#include "support/swf_written.h"
#include "platform/resources.h"
#include "support/artifacts.h"

namespace filter_properties_test {
namespace {

using T = EFilterValueType;

// The ids are walked by index, and each id is then used in two further ways: as the number of the
// string resource that labels the row and as the key that reads the value. A new property
// therefore needs its place in this table, a string under the same number and a value that is not
// empty.
TEST(FilterProperties, EveryKindListsItsRowsInPanelOrder) {
  struct Case {
    int kind;
    const char* name;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {0, "Drop Shadow", {7719, 7077, 7078, 7030, 7240, 7770, 7457, 7485, 7876, 7576}},
      {1, "Blur", {7077, 7078, 7576}},
      {2, "Glow", {7719, 7077, 7078, 7770, 7457, 7485, 7876, 7576}},
      {3, "Bevel", {7719, 7425, 7077, 7078, 7030, 7240, 7770, 7457, 7485, 7876, 7565, 7576}},
      {4, "Gradient Glow", {7413, 7077, 7078, 7030, 7240, 7770, 7457, 7485, 7876, 7565, 7576}},
      {5, "Convolution", {7514, 7244, 7075, 7223, 7126, 7621}},
      {6, "Color Matrix", {7704, 7418, 7093, 7038}},
      {7, "Gradient Bevel", {7413, 7077, 7078, 7030, 7240, 7770, 7457, 7485, 7876, 7565, 7576}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CreateFilterOfKind hands back a raw pointer that the caller has to free, hence the
    // unique_ptr. For a kind it does not know it gives null, which is checked before the filter is
    // used.
    std::unique_ptr<CFilter> f(CreateFilterOfKind(c.kind));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetKind(), c.kind);
    EXPECT_EQ(GetFilterDisplayName(*f).ToUtf8(), c.name);
    // The count must match before the loop runs, since the loop goes by the expected list and not
    // by the filter's own count.
    ASSERT_EQ(GetFilterPropertyCount(*f), int(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(GetFilterPropertyId(*f, int(i)), c.ids[i]);
      EXPECT_FALSE(LoadString(UINT(c.ids[i])).IsEmpty()) << c.ids[i];
      EXPECT_NE(GetFilterProperty(*f, c.ids[i]).type, T::kEmpty) << c.ids[i];
    }
    // One step past the last row gives id 0, so 0 cannot serve as the id of a real property.
    EXPECT_EQ(GetFilterPropertyId(*f, int(c.ids.size())), 0);
  }
  // Kinds run from 0 to 7, so 8 is the first number without a filter.
  EXPECT_EQ(CreateFilterOfKind(8), nullptr);
  EXPECT_TRUE(GetFilterDisplayName(CFilter()).IsEmpty());
}

// One bevel goes through the whole table, so each value stays set while the later ones are
// written. The refusals further down rely on this: they expect the 12.5 of the first case to be
// still there.
TEST(FilterProperties, ValuesReadBackClampedAndWrongFormsChangeNothing) {
  std::unique_ptr<CFilter> bevel(CreateFilterOfKind(3));
  struct Case {
    int id;
    SFilterValue set;
    SFilterValue want;
  };
  // Two cases ask for more than the record can hold. 40000 comes back as 32767.99998474121, which
  // is 0x7FFFFFFF / 65536, the largest signed 16.16 fixed-point number, and 50 comes back as 31.
  // The -30 shows that a negative number keeps its sign.
  const Case cases[] = {
      {7077, SFilterValue::Number(T::kDouble, 12.5), SFilterValue::Number(T::kDouble, 12.5)},
      {7078, SFilterValue::Number(T::kDouble, 40000), SFilterValue::Number(T::kDouble, 32767.99998474121)},
      {7576, SFilterValue::Number(T::kWord16, 50), SFilterValue::Number(T::kWord16, 31)},
      {7030, SFilterValue::Number(T::kDouble, -30), SFilterValue::Number(T::kDouble, -30)},
      {7770, SFilterValue::Number(T::kFloat, 250), SFilterValue::Number(T::kFloat, 250)},
      {7719, SFilterValue::Colour(0x80102030u), SFilterValue::Colour(0x80102030u)},
      {7425, SFilterValue::Colour(0xFFFFEE00u), SFilterValue::Colour(0xFFFFEE00u)},
      {7565, SFilterValue::Flag(true), SFilterValue::Flag(true)},
      {7485, SFilterValue::Flag(true), SFilterValue::Flag(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A clamped number still counts as set: the call returns true for 40000 and 50 too. False is
    // kept for values that are refused.
    EXPECT_TRUE(SetFilterProperty(*bevel, c.id, c.set));
    EXPECT_EQ(GetFilterProperty(*bevel, c.id), c.want);
  }
  // Wrong forms and foreign ids.
  EXPECT_FALSE(SetFilterProperty(*bevel, 7077, SFilterValue::Flag(true)));
  // NaN has the right form but compares false with any bound, so a clamp made of comparisons alone
  // would let it through. It has to be refused by itself.
  EXPECT_FALSE(SetFilterProperty(*bevel, 7077, SFilterValue::Number(T::kDouble, std::nan(""))));
  // 7514 is a row of the convolution filter, kind 5, and a bevel has no such property. Setting it
  // fails, and reading it below gives an empty value.
  EXPECT_FALSE(SetFilterProperty(*bevel, 7514, SFilterValue::Number(T::kDouble, 1)));
  EXPECT_EQ(GetFilterProperty(*bevel, 7077), SFilterValue::Number(T::kDouble, 12.5));
  EXPECT_EQ(GetFilterProperty(*bevel, 7514).type, T::kEmpty);

  // The array properties.
  std::unique_ptr<CFilter> matrix(CreateFilterOfKind(6));
  SFilterValue row;
  row.type = T::kFloatRow;
  // A row holds five numbers. Giving two is allowed, and the other three become 0 instead of
  // keeping what they held.
  row.numbers = {0.5, 0.25};
  ASSERT_TRUE(SetFilterProperty(*matrix, 7418, row));
  EXPECT_EQ(GetFilterProperty(*matrix, 7418).numbers, (std::vector<double>{0.5, 0.25, 0, 0, 0}));
  // The row next to it was not set and still has its default, 1 followed by zeros, so writing one
  // row leaves this one alone.
  EXPECT_EQ(GetFilterProperty(*matrix, 7704).numbers, (std::vector<double>{1, 0, 0, 0, 0}));
  std::unique_ptr<CFilter> convolution(CreateFilterOfKind(5));
  SFilterValue kernel;
  kernel.type = T::kFloatMatrix;
  kernel.columns = 3;
  kernel.rows = 2;
  // The numbers must fill columns times rows exactly: 3 x 2 takes these six. Once the last is
  // popped below, five remain for the same size and the set fails.
  kernel.numbers = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(SetFilterProperty(*convolution, 7514, kernel));
  EXPECT_EQ(GetFilterProperty(*convolution, 7514), kernel);
  // The cast relies on kind 5 being a CConvolutionFilter. m_rowExpanded must follow the new kernel
  // with one entry for each of its 2 rows.
  EXPECT_EQ(static_cast<CConvolutionFilter&>(*convolution).m_rowExpanded.size(), 2u);
  kernel.numbers.pop_back();  // a size that does not fit is refused
  EXPECT_FALSE(SetFilterProperty(*convolution, 7514, kernel));
  std::unique_ptr<CFilter> gradient(CreateFilterOfKind(4));
  SFilterValue stops;
  stops.type = T::kGradient;
  stops.colours = {0xFF000000u, 0x80FF0000u};
  // A stop's position ends at 255, so 300 is accepted and stored as 255. The same value object is
  // then corrected to {0, 255} and serves as the expected result, colours included.
  stops.numbers = {0, 300};
  ASSERT_TRUE(SetFilterProperty(*gradient, 7413, stops));
  stops.numbers = {0, 255};
  EXPECT_EQ(GetFilterProperty(*gradient, 7413), stops);
}

TEST(FilterProperties, APresetWrittenLoadsBackEqual) {
  kovrin::test::TempDir dir;
  std::unique_ptr<CFilter> shadow(CreateFilterOfKind(0));
  SetFilterProperty(*shadow, 7240, SFilterValue::Number(T::kDouble, 9));
  SetFilterProperty(*shadow, 7719, SFilterValue::Colour(0xC0336699u));
  const CString path = CString::FromUtf8(dir.File("deep shadow.qft"));
  ASSERT_TRUE(WriteFilterPresetFile(*shadow, path));
  std::unique_ptr<CFilter> back(LoadFilterPreset(path));
  ASSERT_NE(back, nullptr);
  // Loading stores the file's path as the preset name, which the filter that was written never
  // had. The name is cleared before IsEqual so that only the filters' own settings are compared.
  EXPECT_EQ(back->GetPresetName(), path);
  back->SetPresetName(CString());
  EXPECT_TRUE(back->IsEqual(shadow.get()));
  // A folder that does not exist: nothing written, false.
  EXPECT_FALSE(WriteFilterPresetFile(*shadow, CString::FromUtf8(dir.File("missing/x.qft"))));
}

// Every kind, with values away from its defaults, written as a SWF filter
// list and read back gives the same record and the same values (to the
// record's precision); damaged lists read as nothing.
TEST(FilterRecordsRead, EveryKindReadsBackEqual) {
  CFilterList list;
  for (int kind = 0; kind < 8; ++kind) {
    // No unique_ptr holds this filter: it is passed to the list by Add below, and the test does
    // not delete it.
    CFilter* f = CreateFilterOfKind(kind);
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      SFilterValue v = GetFilterProperty(*f, id);
      // The change depends on the value's type, so a new property of a known type is covered
      // without an edit here. A number of 5 becomes 5.75, and 0 becomes 3.25.
      if (v.type == T::kDouble || v.type == T::kFloat) v.number = v.number * 0.5 + 3.25;
      if (v.type == T::kWord16) v.number = 2;
      if (v.type == T::kBool) v.flag = !v.flag;
      // Adding the row number makes the colours of one filter differ, 0x80112233 in row 0 and
      // 0x80112234 in row 1, so two colours read in the wrong order would show.
      if (v.type == T::kColour) v.colour = 0x80112233u + DWORD(k);
      if (v.type == T::kFloatRow) v.numbers = {0.5, 1, 0, 0, 16};
      // The whole value is replaced, because the size and the numbers have to agree. Columns and
      // rows differ, 2 and 3, so a reader that swaps them is caught.
      if (v.type == T::kFloatMatrix) v = [] {
        SFilterValue m;
        m.type = T::kFloatMatrix;
        m.columns = 2, m.rows = 3, m.numbers = {1, 2, 3, 4, 5, 6};
        return m;
      }();
      if (v.type == T::kGradient) v.colours = {0xFF000000u, 0x40FFFFFFu}, v.numbers = {0, 200};
      EXPECT_TRUE(SetFilterProperty(*f, id, v)) << kind << " " << id;
    }
    list.Add(f);
  }
  CSwf w;
  w.SetSwfVersion(8);
  CFilterListSource source(&list);
  // WriteFilter writes one record without any count, so the byte with the number of filters has to
  // go out first, as the list reader expects.
  w.WriteU8(DWORD(source.GetFilterCount()));
  for (int i = 0; i < source.GetFilterCount(); ++i) source.WriteFilter(w, i);
  const std::vector<BYTE> written = kovrin::test::Written(w);
  CFilterList back;
  size_t used = 0;
  ASSERT_TRUE(ReadFilterListRecord(written.data(), written.size(), back, used));
  // The reader reports how many bytes it took. Anything short of the full size would mean that a
  // record was read with the wrong length.
  EXPECT_EQ(used, written.size());
  ASSERT_EQ(back.GetCount(), 8);
  CSwf again;
  again.SetSwfVersion(8);
  CFilterListSource backSource(&back);
  again.WriteU8(DWORD(backSource.GetFilterCount()));
  for (int i = 0; i < backSource.GetFilterCount(); ++i) backSource.WriteFilter(again, i);
  // Writing the list again must give the same bytes. This is the strict check, and it also covers
  // parts of a record that no property shows.
  EXPECT_EQ(kovrin::test::Written(again), written);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const CFilter& a = *list.GetAt(i);
    const CFilter& b = *back.GetAt(i);
    EXPECT_EQ(a.GetKind(), b.GetKind());
    for (int k = 0; k < GetFilterPropertyCount(a); ++k) {
      const int id = GetFilterPropertyId(a, k);
      const SFilterValue va = GetFilterProperty(a, id), vb = GetFilterProperty(b, id);
      if (va.type == T::kDouble || va.type == T::kFloat) {
        // Numbers may lose a little when they are stored in the record, so they are compared
        // within 0.5. The other types must match exactly.
        EXPECT_NEAR(va.number, vb.number, 0.5) << id;
      } else {
        EXPECT_EQ(va, vb) << id;
      }
    }
  }
  // Cut short or of an unknown kind: nothing.
  for (size_t cut : {size_t(1), written.size() / 2, written.size() - 1}) {
    EXPECT_FALSE(ReadFilterListRecord(written.data(), cut, back, used)) << cut;
    // The list still holds the eight filters of the good read when the first cut is tried, so a
    // count of 0 shows that a failed read empties it.
    EXPECT_EQ(back.GetCount(), 0);
  }
  // A count of one, then kind 9, which lies beyond the last known kind 7.
  const BYTE unknown[] = {1, 9, 0, 0, 0, 0};
  EXPECT_FALSE(ReadFilterListRecord(unknown, sizeof unknown, back, used));
}

// A bevel record starts with its highlight, then its shadow: players read
// it so, whatever the format's documents say.
TEST(FilterRecords, ABevelRecordHoldsItsHighlightFirst) {
  auto* bevel = new CBevelFilter();
  // Green for the highlight and blue for the shadow, with different alphas, so that swapped
  // colours change the bytes.
  bevel->m_highlight = CColor(0, 255, 0, 255);
  bevel->m_color = CColor(0, 0, 255, 128);
  CFilterList list;
  list.Add(bevel);
  CSwf w;
  w.SetSwfVersion(8);
  CFilterListSource(&list).WriteFilter(w, 0);
  const std::vector<BYTE> written = kovrin::test::Written(w);
  ASSERT_GE(written.size(), 9u);
  // Nine bytes are the kind, 3, and two colours of four bytes each in the order red, green, blue,
  // alpha.
  EXPECT_EQ(std::vector<BYTE>(written.begin(), written.begin() + 9),
            (std::vector<BYTE>{3, 0, 255, 0, 255, 0, 0, 255, 128}));
  // The list reader wants a count first, and WriteFilter gave none, so a 1 is put in front by
  // hand.
  std::vector<BYTE> record{1};
  record.insert(record.end(), written.begin(), written.end());
  CFilterList back;
  size_t used = 0;
  ASSERT_TRUE(ReadFilterListRecord(record.data(), record.size(), back, used));
  const auto* read = dynamic_cast<const CBevelFilter*>(back.GetAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_highlight.GetGreen(), 255);
  EXPECT_EQ(read->m_color.GetBlue(), 255);
  EXPECT_EQ(read->m_color.GetAlpha(), 128);
}

}  // namespace
}  // namespace filter_properties_test
