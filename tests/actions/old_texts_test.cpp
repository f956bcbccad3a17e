// Movies of earlier versions: their action texts in the older dialect load
// converted to the current syntax (with the changes recorded for the user),
// and the transform action of old events becomes one assignment per
// property it set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "action_fixtures.h"
#include "actions/action_factory.h"
#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/declaration_actions.h"
#include "actions/old_script_text.h"
#include "actions/statement_actions.h"
#include "actions/timeline_actions.h"
#include "model/event_obj.h"
#include "script/frontend/old_expression.h"

namespace kovrin::test {
namespace {

TEST(OldActionTexts, OperatorConversion) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"a & b", u"a  add  b"},
      {u"a && b", u"a && b"},
      {u"\"x & y\" & z", u"\"x & y\"  add  z"},
      {u"'it''s & ok'", u"'it''s & ok'"},
      {u"a /* & */ + b // & c", u"a /* & */ + b // & c"},
      {u"nearTarget(x)", u"isNearTarget(x)"},
      {u"NearTarget(x) && y", u"isNearTarget(x) && y"},
      // Applied once per loaded version: an older text that already says
      // isNearTarget is changed again.
      {u"isNearTarget(x) + 1", u"isisNearTarget(x) + 1"},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertOldOperators(CString(c.in)).ToUtf8(), CString(c.out).ToUtf8());
}

TEST(OldActionTexts, ExpressionConversion) {
  InstallOldExpressionConversion();
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"_X", u"_x"},
      {u"_XSCALE + 1", u"_xscale + 1"},
      {u"_xScale", u"_xScale"},
      {u"a.[b]", u"a[b]"},
      {u"a[b, c]", u"a[b][c]"},
      // The commas of an array literal stay, also inside a subscript.
      {u"a = [1, 2]", u"a = [1, 2]"},
      {u"a[f([1, 2]), c]", u"a[f([1, 2])][c]"},
      {u"a.(b)", u"a[b]"},
      {u"(clip).play", u"eval(clip).play"},
      {u"(s).toUpperCase", u"(s).toUpperCase"},
      {u"x + y", u"x + y"},
      // A string that runs on over a line break reads to its closing quote
      // and the rest of the text is converted as well.
      {u"s = \"one\r\ntwo\"; _X = 1", u"s = \"one\\ntwo\"; _x = 1"},
      {u"s = \"one\ntwo\nthree\";\n_Y = a.[b]", u"s = \"one\\ntwo\\nthree\";\n_y = a[b]"},
      // A lexical error elsewhere ends nothing either.
      {u"a = b @ c; _ALPHA = 0", u"a = b @ c; _alpha = 0"},
      {u"_X = 1; s = \"open", u"_x = 1; s = \"open"},
      // Words of the language take its spelling; names declared with a
      // class's name, and words reserved since, change the case of their
      // first letter to stay the user's.
      {u"X = MATH.FLOOR(y)", u"X = Math.floor(y)"},
      {u"TRACE(a AND b)", u"trace(a and b)"},
      {u"var Color = 1; var Sound = 2; let = 3", u"var Color = 1; var sound = 2; Let = 3"},
      {u"o.Onload = f; null; e", u"o.onLoad = f; null; e"},
      {u"myVariable = Count", u"myVariable = Count"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertOldExpression(CString(c.in)).ToUtf8(), CString(c.out).ToUtf8());
}

TEST(OldActionTexts, TheRecordKeepsOnePairPerDifference) {
  InstallOldExpressionConversion();
  ClearScriptConversionRecord();
  ConvertOldExpression(CString(u"_X = 1; y = 2; _Y = a.[b]"));
  const auto& olds = GetConvertedOldFragments();
  const auto& news = GetConvertedNewFragments();
  ASSERT_EQ(olds.size(), 3u);
  EXPECT_EQ(olds[0].ToUtf8(), "_X");
  EXPECT_EQ(news[0].ToUtf8(), "_x");
  EXPECT_EQ(olds[1].ToUtf8(), "_Y");
  EXPECT_EQ(news[1].ToUtf8(), "_y");
  EXPECT_EQ(olds[2].ToUtf8(), "a.[b]");
  EXPECT_EQ(news[2].ToUtf8(), "a[b]");
  // The repaired line of a string that ran on is recorded without its break.
  ClearScriptConversionRecord();
  ConvertOldExpression(CString(u"s = \"one\r\ntwo\";"));
  ASSERT_FALSE(olds.empty());
  EXPECT_EQ(olds[0].ToUtf8(), "\"onetwo\";");
  EXPECT_EQ(news[0].ToUtf8(), "\"one\\ntwo\";");
  ClearScriptConversionRecord();
}

TEST(OldActionTexts, TheRecordKeepsEachChangeOnce) {
  ClearScriptConversionRecord();
  ConvertOldOperators(CString(u"a & b"));
  ConvertOldOperators(CString(u"a & b"));
  ASSERT_EQ(GetConvertedOldFragments().size(), 1u);
  EXPECT_EQ(GetConvertedOldFragments()[0].ToUtf8(), "&");
  EXPECT_EQ(GetConvertedNewFragments()[0].ToUtf8(), "add");
  SuppressScriptConversionRecord(true);
  ConvertOldOperators(CString(u"nearTarget(q)"));
  SuppressScriptConversionRecord(false);
  EXPECT_EQ(GetConvertedOldFragments().size(), 1u);
  ClearScriptConversionRecord();
}

// The record of `modern` with its own part replaced by an older version
// byte and the fields `older` writes.
template <class T>
std::unique_ptr<T> LoadOlder(T& modern, const std::function<void(CArchive&)>& current,
                             const std::function<void(CArchive&)>& older) {
  const size_t ownPart = StoreWith(current).size();
  return LoadActionRecord<T>(RecordWithOwnPart(modern, ownPart, older));
}

TEST(OldActionTexts, OlderStoredFormsLoadConverted) {
  InstallOldExpressionConversion();
  {
    CActionIf modern(nullptr);
    auto back = LoadOlder(modern, [](CArchive& ar) { ar << BYTE(CActionIf::kSchema) << CString(); },
                          [](CArchive& ar) { ar << BYTE(1) << CString(u"a & _X"); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCondition().ToUtf8(), "a  add  _x");
  }
  {
    // Version 2 of an if: only the expression conversion.
    CActionIf modern(nullptr);
    auto back = LoadOlder(modern, [](CArchive& ar) { ar << BYTE(CActionIf::kSchema) << CString(); },
                          [](CArchive& ar) { ar << BYTE(2) << CString(u"a & _X"); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCondition().ToUtf8(), "a & _x");
  }
  {
    CActionTrace modern(nullptr);
    auto back = LoadOlder(modern, [](CArchive& ar) { ar << BYTE(CActionTrace::kSchema) << CString(); },
                          [](CArchive& ar) { ar << BYTE(1) << CString(u"\"n: \" & _ALPHA"); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetScriptText().ToUtf8(), "trace(\"n: \"  add  _alpha);");
  }
  {
    CActionReturn modern(nullptr);
    auto back = LoadOlder(modern, [](CArchive& ar) { ar << BYTE(CActionReturn::kSchema) << CString(); },
                          [](CArchive& ar) { ar << BYTE(1) << CString(u"nearTarget(a.[b])"); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetScriptText().ToUtf8(), "return isNearTarget(a[b]);");
  }
  {
    // The current version is left as it is.
    CActionStatement modern;
    auto back = LoadOlder(modern, [](CArchive& ar) { ar << BYTE(CActionStatement::kSchema) << CString(); },
                          [](CArchive& ar) { ar << BYTE(CActionStatement::kSchema) << CString(u"x = a & b"); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetScriptText().ToUtf8(), "x = a & b;");
  }
  {
    CActionWhile modern(nullptr);
    auto back = LoadOlder(
        modern,
        [](CArchive& ar) { ar << BYTE(CActionWhile::kSchema) << CString() << int32_t(0) << BYTE(0); },
        [](CArchive& ar) { ar << BYTE(2) << CString(u"i < _Y & j") << int32_t(0); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCondition().ToUtf8(), "i < _y  add  j");
  }
}

// ---- the transform action ----

CString ChildTexts(const CDorvoObj& parent) {
  CString out;
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    const auto* a = dynamic_cast<const CActionObj*>(children.GetNext(p));
    if (!a) continue;
    out += a->GetScriptText() + u"|";
    if (a->HasChildren()) out += CString(u"[") + ChildTexts(*a) + u"]";
  }
  return out;
}

CActionTransform* Transform(std::initializer_list<std::tuple<int, int, double, const char16_t*>> sets) {
  auto* t = new CActionTransform();
  for (const auto& [index, mode, value, expression] : sets) {
    t->mode[index] = mode;
    t->value[index] = value;
    t->expression[index] = CString(expression);
  }
  return t;
}

void Add(CDorvoObj& parent, CDorvoObj* child) {
  parent.AddChildTail(child);
  child->SetParent(&parent);
}

TEST(OldActionTexts, TransformsBecomeAssignmentsInTheirPlace) {
  CActionParentObj parent;
  Add(parent, new CActionStop(nullptr));
  Add(parent, Transform({{0, 1, 10, u""}, {5, 1, 0, u"a * 2"}}));
  auto* block = new CActionIf(nullptr);
  block->SetCondition(CString(u"c"));
  Add(parent, block);
  Add(*block, Transform({{2, 2, 50, u""}}));
  Add(parent, Transform({{6, 1, 0, u"false"}}));
  Add(parent, Transform({}));  // sets nothing: simply goes
  Add(parent, Transform({{1, 3, 4, u""}}));
  ConvertTransformActions(&parent);
  EXPECT_EQ(ChildTexts(parent).ToUtf8(),
            "stop();|_x = 10;|_alpha = a * 2;|if (c) {|[_xscale += 50;|]_visible = false;|_y -= 4;|");
  parent.DeleteChildren();
}

TEST(OldActionTexts, AnOldEventConvertsItsTransforms) {
  InstallActionFactory();
  CEventObj modern(nullptr);
  Add(modern, Transform({{0, 1, 3, u""}}));
  // The event's own part of version 2: flags and the self form.
  const size_t ownPart = StoreWith([](CArchive& ar) {
                           ar << BYTE(9) << int32_t(0) << BYTE(0) << BYTE(1);
                         }).size();
  std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&modern); });
  bytes.resize(bytes.size() - ownPart);
  const std::vector<BYTE> tail = StoreWith([](CArchive& ar) { ar << BYTE(2) << int32_t(4) << BYTE(0); });
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  CObject* read = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEventObj)); });
  std::unique_ptr<CEventObj> back(dynamic_cast<CEventObj*>(read));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ChildTexts(*back).ToUtf8(), "_x = 3;|");
  back->DeleteChildren();
  modern.DeleteChildren();
}

}  // namespace
}  // namespace kovrin::test
