#include "components/values/qj_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/values/qj_object.h"

namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

// Switches the number dialect for one test.
class DialectScope {
 public:
  explicit DialectScope(bool swf5) : m_old(CQJValue::SetSwf5Rules(swf5)) {}
  ~DialectScope() { CQJValue::SetSwf5Rules(m_old); }

 private:
  bool m_old;
};

// An array as the engine's array class will answer: "length" and elements by
// index name.
class TestArray : public CQJObject {
 public:
  bool IsArray() const override { return true; }
  int GetClassCode() const override { return 7; }
  void Push(const CQJValue& v) {
    SetProperty(CString::FromInt(m_n++), v, false);
    SetProperty(CString(u"length"), CQJValue(m_n), false);
    SetPropertyAttributes(CString(u"length"), QJ_ATTR_HIDDEN, 0);
  }

 private:
  int m_n = 0;
};

TEST(QJValue, DefaultIsUndefined) {
  CQJValue v;
  EXPECT_EQ(U8(v.ToString()), "undefined");
  EXPECT_TRUE(std::isnan(v.ToNumber()));
  EXPECT_FALSE(v.ToBoolean());
  EXPECT_EQ(v.ToInt(), 0);
  EXPECT_EQ(v.ToUInt(), 0u);
  EXPECT_EQ(U8(v.GetTypeName()), "undefined");
}

TEST(QJValue, NumberPrinting) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {std::nan(""), "nan"}, {1e-11, "0"},     {-1e-11, "-0"},  {100, "100"},
      {1e21, "1e+21"},       {0.1, "0.1"},     {1.0 / 3, "0.333333333333333"},
      {123.45, "123.45"},    {0.001234, "0.001234"}, {1.5e-7, "1.5e-7"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"}, {0.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(CQJValue(c.v).ToString()), c.text) << c.v;
}

TEST(QJValue, DialectsDifferInParsingAndBooleans) {
  {
    DialectScope swf4(false);
    EXPECT_EQ(CQJValue(u"abc").ToNumber(), 0);
    EXPECT_EQ(U8(CQJValue(true).ToString()), "1");
    EXPECT_EQ(U8(CQJValue(false).ToString()), "0");
    EXPECT_EQ(CQJValue(u"12abc").ToNumber(), 0);
    // A text is true by its number.
    EXPECT_FALSE(CQJValue(u"abc").ToBoolean());
    EXPECT_FALSE(CQJValue(u"0").ToBoolean());
    EXPECT_TRUE(CQJValue(u"5").ToBoolean());
  }
  {
    DialectScope swf5(true);
    EXPECT_TRUE(std::isnan(CQJValue(u"abc").ToNumber()));
    EXPECT_EQ(U8(CQJValue(true).ToString()), "true");
    EXPECT_TRUE(std::isnan(CQJValue(u"0x").ToNumber()));
    EXPECT_TRUE(std::isnan(CQJValue(u"12abc").ToNumber()));
    EXPECT_TRUE(CQJValue(u"abc").ToBoolean());
  }
  for (bool swf5 : {false, true}) {
    DialectScope d(swf5);
    EXPECT_EQ(CQJValue(u" 0x10 ").ToNumber(), 16);
    EXPECT_EQ(CQJValue(u" 0x10 ").ToInt(), 16);
    EXPECT_EQ(CQJValue(u" -12.5 ").ToNumber(), -12.5);
    EXPECT_EQ(CQJValue(u"--3").ToNumber(), 3);
    EXPECT_EQ(CQJValue(u"").ToNumber(), 0);
  }
}

TEST(QJValue, CodeForTheSwf4PlayerReadsTextsAsThatPlayerDoes) {
  // The number a text starts with, no hexadecimal; the design-time SWF 4
  // rules (parseFloat's) stay as they were. The same value read under both
  // keeps neither reading for the other.
  struct Case {
    const char16_t* text;
    double player;
    double designTime;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {u"0x10", 0, 16},   {u"12abc", 12, 0},   {u" 1.5e1x", 15, 0}, {u"-.5", -0.5, -0.5},
      {u"+7", 7, 7},      {u"1e", 1, 0},       {u"abc", 0, 0},      {u"", 0, 0},
      {u"NaN", nan, 0},   {u"Infinity", 0, std::numeric_limits<double>::infinity()},
  };
  DialectScope swf4(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(CString(c.text)));
    const CQJValue v{CString(c.text)};
    const int old = CQJValue::SetPlayerRules(4);
    const double player = v.ToNumber();
    const int playerInt = v.ToInt();
    const bool playerTrue = v.ToBoolean();
    CQJValue::SetPlayerRules(old);
    if (std::isnan(c.player)) {
      EXPECT_TRUE(std::isnan(player));
    } else {
      EXPECT_EQ(player, c.player);
      EXPECT_EQ(playerInt, int(c.player));
    }
    EXPECT_EQ(playerTrue, !std::isnan(c.player) && c.player != 0);
    EXPECT_EQ(v.ToNumber(), c.designTime);
    EXPECT_EQ(v.ToBoolean(), c.designTime != 0);
  }
}

TEST(QJValue, IntegerAndUnsignedForms) {
  EXPECT_EQ(CQJValue(4294967297.9).ToInt(), 1);
  EXPECT_EQ(CQJValue(2147483648.0).ToInt(), -2147483647 - 1);
  EXPECT_EQ(CQJValue(1e300).ToInt(), 0);
  EXPECT_EQ(CQJValue(-1.9).ToInt(), -1);
  EXPECT_EQ(CQJValue(u"12.7").ToInt(), 12);
  EXPECT_EQ(CQJValue(u"1e3").ToInt(), 1);
  EXPECT_EQ(CQJValue(u"abc").ToInt(), 0);
  EXPECT_EQ(CQJValue(u"-0x10").ToInt(), -16);
  EXPECT_EQ(CQJValue(u"-5").ToUInt(), 4294967291u);
  EXPECT_EQ(CQJValue(-1).ToUInt(), 0xFFFFFFFFu);
  EXPECT_EQ(CQJValue::FromUnsigned(0xFFFFFFFFu).ToInt(), -1);
  EXPECT_EQ(U8(CQJValue::FromUnsigned(0xFFFFFFFFu).ToString()), "4294967295");
  EXPECT_EQ(U8(CQJValue(-7).ToString()), "-7");

  EXPECT_TRUE(CQJValue(3.0).IsInteger());
  EXPECT_FALSE(CQJValue(3.5).IsInteger());
  EXPECT_FALSE(CQJValue(2147483648.0).IsInteger());
  EXPECT_TRUE(CQJValue::FromUnsigned(2147483647u).IsInteger());
  EXPECT_FALSE(CQJValue::FromUnsigned(2147483648u).IsInteger());
  EXPECT_TRUE(CQJValue(true).IsInteger());
  EXPECT_FALSE(CQJValue(u"3").IsInteger());

  EXPECT_TRUE(CQJValue(3000000000.0).IsUnsignedInteger());
  EXPECT_FALSE(CQJValue(-1.0).IsUnsignedInteger());
  EXPECT_FALSE(CQJValue(-1).IsUnsignedInteger());
  EXPECT_TRUE(CQJValue(5).IsUnsignedInteger());
  EXPECT_FALSE(CQJValue(0.5).IsUnsignedInteger());
  EXPECT_FALSE(CQJValue(std::nan("")).IsUnsignedInteger());
}

TEST(QJValue, BooleanForm) {
  EXPECT_TRUE(CQJValue(u"0").ToBoolean());
  EXPECT_TRUE(CQJValue(u"false").ToBoolean());
  EXPECT_FALSE(CQJValue(u"").ToBoolean());
  EXPECT_FALSE(CQJValue(0.00000000001).ToBoolean());
  EXPECT_TRUE(CQJValue(1e-10).ToBoolean());
  EXPECT_FALSE(CQJValue(std::nan("")).ToBoolean());
  EXPECT_TRUE(CQJValue(-2).ToBoolean());
}

TEST(QJValue, NullAndObjects) {
  CQJValue v(5);
  v.AssignObjectHandle(CQJObjectHandle());
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.ToInt(), 0);
  EXPECT_EQ(U8(v.ToString()), "null");
  EXPECT_EQ(U8(v.GetTypeName()), "null");
  EXPECT_FALSE(v.ToBoolean());

  CQJObjectHandle h(new CQJObject());
  h->SetProperty(CString(u"x"), CQJValue(2), false);
  CQJValue o(h);
  EXPECT_EQ(U8(o.GetTypeName()), "object");
  EXPECT_TRUE(o.ToBoolean());
  EXPECT_EQ(U8(o.ToString()), "[object Object]");
  EXPECT_EQ(o.GetMember(CString(u"x")).ToInt(), 2);
  EXPECT_TRUE(CQJValue(3).GetMember(CString(u"x")).IsUndefined());
}

TEST(QJValue, Equality) {
  EXPECT_TRUE(CQJValue().LooseEquals(CQJValue::Null()));
  EXPECT_TRUE(CQJValue::Null().LooseEquals(CQJValue()));
  EXPECT_TRUE(CQJValue(u"5").LooseEquals(CQJValue(5.0)));
  EXPECT_TRUE(CQJValue(5).LooseEquals(CQJValue(u"5")));
  double nan = std::nan("");
  EXPECT_FALSE(CQJValue(nan).LooseEquals(CQJValue(nan)));
  EXPECT_TRUE(CQJValue(u"a").LooseEquals(CQJValue(u"a")));
  EXPECT_FALSE(CQJValue(u"a").LooseEquals(CQJValue(u"A")));

  CQJObjectHandle a(new CQJObject()), b(new CQJObject());
  a->SetProperty(CString(u"toString"), CQJValue(u"x"), false);
  // A string whose number form was never computed does not equal an object.
  EXPECT_FALSE(CQJValue(u"[object Object]").LooseEquals(CQJValue(a)));
  // Two distinct empty objects: loosely unequal, deeply equal.
  CQJObjectHandle e1(new CQJObject()), e2(new CQJObject());
  EXPECT_FALSE(CQJValue(e1).LooseEquals(CQJValue(e2)));
  EXPECT_TRUE(CQJValue(e1).DeepEquals(CQJValue(e2)));
  EXPECT_TRUE(CQJValue(e1).LooseEquals(CQJValue(e1)));
  bool same = false;
  EXPECT_FALSE(CQJValue(1).EqualsSameType(CQJValue(1.0), same));
  EXPECT_FALSE(same);
}

TEST(QJValue, SourceText) {
  TestArray* arr = new TestArray();
  CQJObjectHandle ha(arr);
  arr->Push(CQJValue(1));
  arr->Push(CQJValue(u"a"));
  EXPECT_EQ(U8(CQJValue(ha).ToSourceText(false, 4, 0)), "[1,\"a\"]");

  CQJObjectHandle ho(new CQJObject());
  ho->SetProperty(CString(u"x"), CQJValue(2), false);
  EXPECT_EQ(U8(CQJValue(ho).ToSourceText(false, 4, 0)), "{x:2}");
  EXPECT_EQ(U8(CQJValue(ho).ToSourceText(true, 2, 0)), "{\n  x:2\n}");
  ho->SetProperty(CString(u"list"), CQJValue(ha), false);
  EXPECT_EQ(U8(CQJValue(ho).ToSourceText(false, 4, 0)), "{x:2,list:[1,\"a\"]}");
  EXPECT_EQ(U8(CQJValue(u"top").ToTraceText()), "top");
  EXPECT_EQ(U8(CQJValue(u"top").ToScriptText()), "\"top\"");
  EXPECT_EQ(U8(CQJValue::Null().ToSourceText(false, 4, 0)), "null");
}

TEST(QJValue, CyclicObjectsRenderWithoutEndlessRecursion) {
  CQJObjectHandle a(new CQJObject());
  a->SetProperty(CString(u"self"), CQJValue(a), false);
  CString text = CQJValue(a).ToSourceText(false, 4, 0);
  EXPECT_EQ(text.Left(6), CString(u"{self:"));
  EXPECT_FALSE(CQJValue(a).DeepEquals(CQJValue(CQJObjectHandle(new CQJObject()))));
  // Break the cycle so that the object can go.
  a->Clear();
}

TEST(QJValue, CopiesShareTheObject) {
  CQJObjectHandle h(new CQJObject());
  int index = h.GetIndex();
  {
    CQJValue a(h);
    CQJValue b = a;
    EXPECT_EQ(CQJObjectHandle::GetRefCount(index), 3);
  }
  EXPECT_EQ(CQJObjectHandle::GetRefCount(index), 1);
}

}  // namespace
