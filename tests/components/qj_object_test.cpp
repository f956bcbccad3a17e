#include "components/values/qj_object.h"

#include <gtest/gtest.h>

namespace {

CString S(const char16_t* s) { return CString(s); }

// A function object that answers a fixed value; counts its calls.
class ConstFunction : public CQJObject {
 public:
  explicit ConstFunction(CQJValue v) : m_v(std::move(v)) {}
  bool IsFunction() const override { return true; }
  void Invoke(CQJValue& result, CQJScope*, const CQJValueArray& args) override {
    ++calls;
    lastArgs = args;
    result = m_v;
  }
  int calls = 0;
  CQJValueArray lastArgs;

 private:
  CQJValue m_v;
};

// A global object that is not case-sensitive and keeps its live list.
class TestGlobal : public CQJObject {
 public:
  bool IsCaseSensitive() const override { return false; }
  void LinkLiveObject(CQJObjectBase* o) override { ++live; (void)o; }
  void UnlinkLiveObject(CQJObjectBase* o) override { --live; (void)o; }
  int live = 0;
};

TEST(QJObject, ReadOnlyPropertiesKeepTheirValue) {
  CQJObjectHandle h(new CQJObject());
  h->SetProperty(S(u"a"), CQJValue(1), false);
  h->SetPropertyAttributes(S(u"a"), QJ_ATTR_READONLY, 0);
  EXPECT_FALSE(h->SetProperty(S(u"a"), CQJValue(2), false));
  EXPECT_EQ(h->GetMember(S(u"a")).ToInt(), 1);
  EXPECT_FALSE(h->SetProperty(S(u"missing"), CQJValue(2), true));
}

// A loosely equal value is no change, but it is stored: a script that
// assigns the number 5 over the text "5" reads a number back.
TEST(QJObject, ChangeTrackingSkipsLooselyEqualValues) {
  CQJObjectHandle h(new CQJObject());
  h->SetProperty(S(u"v"), CQJValue(u"5"), false);
  h->SetTrackChanges(true);
  EXPECT_TRUE(h->SetProperty(S(u"v"), CQJValue(5), false));
  std::vector<CString> changed;
  h->GetChangedProperties(changed);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(h->GetMember(S(u"v")).GetKind(), CQJValue::kInt);
  h->SetProperty(S(u"v"), CQJValue(6), false);
  h->SetProperty(S(u"v"), CQJValue(7), false);
  h->GetChangedProperties(changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(h->WasPropertyChanged(S(u"v")));
  h->ClearChangedProperties();
  EXPECT_FALSE(h->WasPropertyChanged(S(u"v")));
}

TEST(QJObject, NamesAreExactUnlessTheGlobalSaysOtherwise) {
  CQJObjectHandle h(new CQJObject());
  h->SetProperty(S(u"Width"), CQJValue(1), false);
  h->SetProperty(S(u"width"), CQJValue(2), false);
  EXPECT_EQ(h->GetPropertyCount(), 2);

  CQJObjectHandle g(new TestGlobal());
  auto* global = static_cast<TestGlobal*>(g.GetPointer());
  {
    CQJObjectHandle o(new CQJObject(global));
    EXPECT_EQ(global->live, 1);
    o->SetProperty(S(u"Width"), CQJValue(1), false);
    EXPECT_EQ(o->GetMember(S(u"WIDTH")).ToInt(), 1);
  }
  EXPECT_EQ(global->live, 0);
}

TEST(QJObject, PrototypeChain) {
  CQJObjectHandle proto(new CQJObject());
  proto->SetProperty(S(u"x"), CQJValue(9), false);
  CQJObjectHandle o(new CQJObject());
  o->SetProto(proto);
  CQJValue v;
  EXPECT_TRUE(o->GetProperty(S(u"x"), v, false));
  EXPECT_EQ(v.ToInt(), 9);
  EXPECT_FALSE(o->GetProperty(S(u"x"), v, true));
  // The link property is hidden, permanent and read-only.
  std::vector<CString> names;
  o->GetPropertyNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(o->DeleteProperty(S(u"__proto__"), false));
  // A second SetPrototype replaces the first.
  CQJObjectHandle p1(new CQJObject()), p2(new CQJObject());
  o->SetPrototype(p1);
  o->SetPrototype(p2);
  EXPECT_EQ(o->GetPrototype(), p2);
}

TEST(QJObject, ClassLinksAndInstanceTests) {
  CQJObjectHandle base(new CQJObject()), baseProto(new CQJObject());
  base->SetPrototype(baseProto);
  CQJObjectHandle derived(new CQJObject()), derivedProto(new CQJObject());
  derivedProto->SetProto(baseProto);
  derived->SetPrototype(derivedProto);

  auto* d = static_cast<CQJObject*>(derived.GetPointer());
  CQJObjectHandle inst = d->NewInstance();
  auto* i = static_cast<CQJObject*>(inst.GetPointer());
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(i->IsDirectInstanceOf(derived));
  EXPECT_FALSE(i->IsDirectInstanceOf(base));
  EXPECT_TRUE(i->IsInstanceOf(base));
  EXPECT_TRUE(d->IsDirectSubclassOf(base));
  EXPECT_TRUE(d->IsSubclassOf(base));
  EXPECT_EQ(i->GetClass(), derived);
  EXPECT_EQ(i->GetClassConstructor(), derived);
  EXPECT_FALSE(i->IsInstanceOf(CQJObjectHandle()));
  // Break the class cycles (constructor links) before the handles go.
  inst->Clear();
}

// An object whose accessors a test can install.
class AccessorObject : public CQJObject {
 public:
  void Install(const CString& n, const CQJObjectHandle& g, const CQJObjectHandle& s) {
    if (!FindEntryMutable(n)) AddEntry(n);
    SQJPropertyValue* e = FindEntryMutable(n);
    e->getter = g;
    e->setter = s;
  }
};

TEST(QJObject, GettersAndSetters) {
  auto* obj = new AccessorObject();
  CQJObjectHandle o(obj);
  auto* getter = new ConstFunction(CQJValue(42));
  CQJObjectHandle hg(getter);
  auto* setter = new ConstFunction(CQJValue());
  CQJObjectHandle hs(setter);

  obj->Install(S(u"acc"), hg, hs);
  CQJValue v;
  EXPECT_TRUE(o->GetProperty(S(u"acc"), v, false));
  EXPECT_EQ(v.ToInt(), 42);
  EXPECT_EQ(getter->calls, 1);
  o->SetTrackChanges(true);
  EXPECT_TRUE(o->SetProperty(S(u"acc"), CQJValue(5), false));
  ASSERT_EQ(setter->lastArgs.size(), 1u);
  EXPECT_EQ(setter->lastArgs[0].ToInt(), 5);
  EXPECT_TRUE(o->WasPropertyChanged(S(u"acc")));

  obj->Install(S(u"ro"), hg, CQJObjectHandle());
  EXPECT_FALSE(o->SetProperty(S(u"ro"), CQJValue(1), false));
  obj->Install(S(u"wo"), CQJObjectHandle(), hs);
  EXPECT_TRUE(o->GetProperty(S(u"wo"), v, false));
  EXPECT_TRUE(v.IsUndefined());
}

TEST(QJObject, EqualityOfProperties) {
  CQJObjectHandle a(new CQJObject()), b(new CQJObject());
  a->SetProperty(S(u"x"), CQJValue(1), false);
  b->SetProperty(S(u"x"), CQJValue(u"1"), false);
  EXPECT_TRUE(a->EqualProperties(*b));
  EXPECT_TRUE(a->EqualsByOperator(*b));
  b->SetProperty(S(u"y"), CQJValue(1), false);
  EXPECT_FALSE(a->EqualProperties(*b));
  a->CopyPropertiesFrom(*b);
  EXPECT_TRUE(a->EqualProperties(*b));
  EXPECT_EQ(a->GetPropertyCount(), 2);
}

TEST(QJObject, InitializeHidesExistingProperties) {
  CQJObjectHandle o(new CQJObject());
  o->SetProperty(S(u"builtin"), CQJValue(1), false);
  o->Initialize();
  o->SetProperty(S(u"user"), CQJValue(2), false);
  std::vector<CString> names;
  o->GetPropertyNames(names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], S(u"user"));
  EXPECT_FALSE(o->DeleteProperty(S(u"builtin"), false));
  EXPECT_TRUE(o->DeleteProperty(S(u"builtin"), true));
  EXPECT_TRUE(o->DeleteProperty(S(u"user"), false));
  EXPECT_EQ(o->GetPropertyCount(), 0);
}

}  // namespace
