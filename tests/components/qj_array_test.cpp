// The script array: element names in any integer notation, the length kept
// one above the highest element, "length" hidden from enumeration.
#include <gtest/gtest.h>

#include "components/values/qj_array.h"

TEST(QJArray, ElementsAndLength) {
  CQJObjectHandle h = GetScriptGlobalArray();
  auto* a = static_cast<CQJArray*>(h.GetPointer());
  EXPECT_TRUE(a->IsArray());
  EXPECT_EQ(a->GetLength(), 0);
  a->SetProperty(CString(u"0x4"), CQJValue(7), false);
  EXPECT_EQ(a->GetLength(), 5);
  EXPECT_EQ(a->GetElement(4).ToInt(), 7);
  CQJValue length;
  ASSERT_TRUE(a->GetProperty(CString(u"length"), length, false));
  EXPECT_EQ(length.ToInt(), 5);
  a->SetProperty(CString(u"name"), CQJValue(u"x"), false);
  EXPECT_EQ(a->GetLength(), 5);
  std::vector<CString> names;
  a->GetPropertyNames(names);
  EXPECT_EQ(names, (std::vector<CString>{CString(u"4"), CString(u"name")}));
  EXPECT_EQ(a->ToString(), CString(u",,,,7"));
  a->Clear();
  EXPECT_EQ(a->GetLength(), 0);
}
