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

TEST(QJArchive, RegisteredClassCodesLoad) {
  struct Arr : CQJObject {
    bool IsArray() const override { return true; }
    int GetClassCode() const override { return 7; }
  };
  RegisterQJObjectFactory(7, []() -> CQJObjectBase* { return new Arr(); });
  CQJObjectHandle h(new Arr());
  h->SetProperty(CString(u"0"), CQJValue(5), false);
  CQJValue back = Load(Store(CQJValue(h)));
  EXPECT_TRUE(back.IsArray());
  EXPECT_EQ(back.GetMember(CString(u"0")).ToInt(), 5);
  RegisterQJObjectFactory(7, nullptr);
  EXPECT_THROW(Load(Store(CQJValue(h))), CArchiveException);
}

}  // namespace
