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

// Appending many elements at once continues after the highest element,
// writes the length once, records each change when changes are tracked,
// and past the highest index leaves ordinary properties as writing would.
TEST(QJArray, AppendedElementsFollowTheLast) {
  CQJObjectHandle h = GetScriptGlobalArray();
  auto* a = static_cast<CQJArray*>(h.GetPointer());
  a->SetProperty(CString(u"4"), CQJValue(7), false);
  a->AppendElements({CQJValue(8), CQJValue(u"nine")});
  EXPECT_EQ(a->GetLength(), 7);
  EXPECT_EQ(a->GetMember(CString(u"length")).ToInt(), 7);
  EXPECT_EQ(a->GetElement(6).ToString(), CString(u"nine"));
  std::vector<CString> names;
  a->GetPropertyNames(names);
  EXPECT_EQ(names, (std::vector<CString>{CString(u"4"), CString(u"5"), CString(u"6")}));
  EXPECT_EQ(a->ToString(), CString(u",,,,7,8,nine"));

  CQJObjectHandle tracked = GetScriptGlobalArray();
  auto* b = static_cast<CQJArray*>(tracked.GetPointer());
  b->SetTrackChanges(true);
  b->AppendElements({CQJValue(1), CQJValue(2)});
  EXPECT_TRUE(b->WasPropertyChanged(CString(u"0")));
  EXPECT_TRUE(b->WasPropertyChanged(CString(u"1")));
  EXPECT_EQ(b->GetLength(), 2);

  CQJObjectHandle full = GetScriptGlobalArray();
  auto* c = static_cast<CQJArray*>(full.GetPointer());
  c->SetProperty(CString(u"2147483646"), CQJValue(1), false);
  c->AppendElements({CQJValue(2)});
  EXPECT_EQ(c->GetLength(), 2147483647);
  EXPECT_EQ(c->GetMember(CString(u"2147483647")).ToInt(), 2);
}

// The length is a signed 32-bit integer: the name one above the highest
// index is an ordinary property, and the one below makes the largest length.
TEST(QJArray, HighestIndexKeepsTheLengthInRange) {
  struct Case {
    const char16_t* name;
    int length;  // after writing the name into an empty array
  };
  for (const Case& c : {Case{u"2147483646", 2147483647}, Case{u"2147483647", 0}, Case{u"0x7FFFFFFF", 0},
                        Case{u"4294967295", 0}, Case{u"-5", 0}}) {
    CQJObjectHandle h = GetScriptGlobalArray();
    auto* a = static_cast<CQJArray*>(h.GetPointer());
    a->SetProperty(CString(c.name), CQJValue(1), false);
    EXPECT_EQ(a->GetLength(), c.length) << CString(c.name).ToUtf8();
    EXPECT_EQ(a->GetMember(CString(u"length")).ToInt(), c.length) << CString(c.name).ToUtf8();
    EXPECT_EQ(a->GetMember(CString(c.name)).ToInt(), 1) << CString(c.name).ToUtf8();
  }
}

// The texts of an array walk the elements it holds: a gap costs one
// separator (or one "undefined") each, and a gap of two billion elements
// stops at the text limit instead of running for minutes.
TEST(QJArray, TextsOfSparseArrays) {
  CQJObjectHandle h = GetScriptGlobalArray();
  auto* a = static_cast<CQJArray*>(h.GetPointer());
  a->SetElement(1, CQJValue(u"b"));
  a->SetElement(4, CQJValue(2));
  EXPECT_EQ(a->ToString(), CString(u",b,,,2"));
  EXPECT_EQ(CQJValue(h).ToSourceText(false, 4, 0), CString(u"[undefined,\"b\",undefined,undefined,2]"));
  a->SetElement(6, CQJValue());
  EXPECT_EQ(a->ToString(), CString(u",b,,,2,,"));

  CQJObjectHandle sparse = GetScriptGlobalArray();
  auto* s = static_cast<CQJArray*>(sparse.GetPointer());
  s->SetElement(int(CQJArray::kMaxIndex), CQJValue(u"last"));
  s->SetElement(0, CQJValue(u"first"));
  const CString text = s->ToString();
  EXPECT_EQ(text.GetLength(), kMaxArrayTextLength);
  EXPECT_EQ(text.Left(7), CString(u"first,,"));
  const CString source = CQJValue(sparse).ToSourceText(false, 4, 0);
  EXPECT_LE(source.GetLength(), kMaxArrayTextLength + 16);
  EXPECT_EQ(source.Left(18), CString(u"[\"first\",undefined"));
  EXPECT_EQ(source.Right(1), CString(u"]"));
}
