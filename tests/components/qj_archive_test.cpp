#include <gtest/gtest.h>

#include <cmath>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace {

std::vector<BYTE> Store(const CQJValue& v) {
  return kovrin::test::StoreWith([&](CArchive& ar) { v.Store(ar); });
}

CQJValue Load(const std::vector<BYTE>& bytes) {
  CQJValue v;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { v.Load(ar); });
  return v;
}

TEST(QJArchive, ScalarForms) {
  EXPECT_EQ(Store(CQJValue()), (std::vector<BYTE>{0x00}));
  EXPECT_EQ(Store(CQJValue(true)), (std::vector<BYTE>{0x08, 1}));
  EXPECT_EQ(Store(CQJValue(-2)), (std::vector<BYTE>{0x04, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Store(CQJValue::FromUnsigned(0x01020304u)), (std::vector<BYTE>{0x20, 4, 3, 2, 1}));
  std::vector<BYTE> d = Store(CQJValue(1.5));
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[0], 0x02);
  EXPECT_EQ(d[8], 0x3F);
  std::vector<BYTE> s = Store(CQJValue(u"hi"));
  EXPECT_EQ(s, (std::vector<BYTE>{0x01, 0xFF, 0xFE, 0xFF, 2, 'h', 0, 'i', 0}));
  EXPECT_EQ(Store(CQJValue::Null()), (std::vector<BYTE>{0x10, 0}));

  for (const CQJValue& v : {CQJValue(), CQJValue(true), CQJValue(-2), CQJValue::FromUnsigned(7), CQJValue(0.25),
                            CQJValue(u"text \u263a"), CQJValue::Null()}) {
    CQJValue back = Load(Store(v));
    bool same = false;
    EXPECT_TRUE(back.EqualsSameType(v, same) || (v.IsNull() && back.IsNull()));
    EXPECT_TRUE(same);
  }
  // A value whose cached forms were filled is stored by its kind.
  CQJValue n(3.0);
  n.ToString();
  n.ToInt();
  EXPECT_EQ(Load(Store(n)).GetKind(), CQJValue::kNumber);
}

TEST(QJArchive, ObjectsStoreTheirVisibleProperties) {
  CQJObjectHandle inner(new CQJObject());
  inner->SetProperty(CString(u"deep"), CQJValue(1), false);
  CQJObjectHandle h(new CQJObject());
  h->SetProperty(CString(u"a"), CQJValue(u"x"), false);
  h->SetProperty(CString(u"hidden"), CQJValue(2), false);
  h->SetPropertyAttributes(CString(u"hidden"), QJ_ATTR_HIDDEN, 0);
  h->SetProperty(CString(u"o"), CQJValue(inner), false);
  CQJValue back = Load(Store(CQJValue(h)));
  ASSERT_TRUE(back.IsObject());
  CQJObjectBase* o = back.GetObject();
  EXPECT_EQ(o->GetClassCode(), 3);
  EXPECT_EQ(o->GetPropertyCount(), 2);
  EXPECT_EQ(o->GetMember(CString(u"a")).ToString(), CString(u"x"));
  EXPECT_EQ(o->GetMember(CString(u"o")).GetMember(CString(u"deep")).ToInt(), 1);
  EXPECT_TRUE(CQJValue(h).DeepEquals(back) == false);  // the hidden one is not stored
}

TEST(QJArchive, DamagedValuesEndInArchiveExceptions) {
  // No such kind; no such object class; a count beyond the data; the data
  // ends early; objects nested beyond the limit.
  std::vector<std::vector<BYTE>> cases = {
      {0x40},
      {0x10, 0x63},
      {0x10, 0x03, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x02, 1, 2, 3},
  };
  std::vector<BYTE> deep;
  for (int i = 0; i < 200; ++i) {
    std::vector<BYTE> level = {0x10, 0x03, 1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'k', 0};
    deep.insert(deep.end(), level.begin(), level.end());
  }
  deep.push_back(0x00);
  cases.push_back(deep);
  for (const auto& bytes : cases) EXPECT_THROW(Load(bytes), CArchiveException);
}

// Every class code a stored value can carry loads without anything
// registered, into an object of that class with its properties.
TEST(QJArchive, EveryStoredClassCodeLoads) {
  struct Case {
    BYTE code;
    const char16_t* className;
    int codeAfter;  // the code the loaded object stores again
    bool function;
    const char16_t* text;
  };
  for (const Case& c : {Case{1, u"CQJArray", 7, false, u"v"}, Case{2, u"CQJGlobal", 2, false, u"[type Object]"},
                        Case{3, u"CQJObject", 3, false, u"[object Object]"},
                        Case{4, u"CQJFunction", 4, true, u"[type Function]"},
                        Case{5, u"CQJFunctionNative", 5, true, u"[type Function]"},
                        Case{6, u"CQJFunctionScripted", 6, true, u"[type Function]"},
                        Case{7, u"CQJArray", 7, false, u"v"},
                        Case{8, u"CQJTextFormat", 8, false, u"[object Object]"}}) {
    SCOPED_TRACE(int(c.code));
    // An object of the code with the properties "0" = "v" and "size" = 12.
    const std::vector<BYTE> bytes = {0x10, c.code, 2, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, '0', 0, 0x01, 0xFF, 0xFE, 0xFF,
                                     1, 'v', 0, 0xFF, 0xFE, 0xFF, 4, 's', 0, 'i', 0, 'z', 0, 'e', 0, 0x04, 12, 0, 0, 0};
    const CQJValue back = Load(bytes);
    ASSERT_TRUE(back.IsObject());
    CQJObjectBase* o = back.GetObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetClassName(), CString(c.className));
    EXPECT_EQ(o->GetClassCode(), c.codeAfter);
    EXPECT_EQ(o->IsFunction(), c.function);
    EXPECT_EQ(back.GetTypeName(), CString(c.function ? u"function" : u"object"));
    EXPECT_EQ(o->ToString(), CString(c.text));
    EXPECT_EQ(back.GetMember(CString(u"size")).ToInt(), 12);
    CQJValue invoked(5);
    back.Call(invoked, nullptr, CQJValueArray());
    EXPECT_TRUE(invoked.IsUndefined()) << "a loaded function has no body or callback";

    const CQJValue again = Load(Store(back));
    EXPECT_TRUE(again.DeepEquals(back));
    EXPECT_EQ(again.GetObject()->GetClassName(), CString(c.className));
  }
  EXPECT_THROW(Load({0x10, 9, 0, 0, 0, 0}), CArchiveException);
}

TEST(QJArchive, RegisteredFactoryTakesThePlaceOfTheBuiltInClass) {
  struct Arr : CQJObject {
    bool IsArray() const override { return true; }
    int GetClassCode() const override { return 7; }
    CString GetClassName() const override { return CString(u"Arr"); }
  };
  RegisterQJObjectFactory(7, []() -> CQJObjectBase* { return new Arr(); });
  CQJObjectHandle h(new Arr());
  h->SetProperty(CString(u"0"), CQJValue(5), false);
  CQJValue back = Load(Store(CQJValue(h)));
  EXPECT_EQ(back.GetObject()->GetClassName(), CString(u"Arr"));
  EXPECT_EQ(back.GetMember(CString(u"0")).ToInt(), 5);
  RegisterQJObjectFactory(7, nullptr);
  back = Load(Store(CQJValue(h)));
  EXPECT_EQ(back.GetObject()->GetClassName(), CString(u"CQJArray"));
  EXPECT_EQ(back.GetMember(CString(u"length")).ToInt(), 1);
}

}  // namespace
