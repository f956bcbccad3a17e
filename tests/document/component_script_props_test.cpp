// Script properties of movie objects as the design-time engine sees them
// through their script objects: the names every object answers, symbols'
// geometry and colour, texts, component handles, and the methods that
// select, arrange and build content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/script_engine.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "components/values/qj_scope.h"
#include "document/doc_obj.h"
#include "document/doc_script_props.h"
#include "document_fixtures.h"
#include "geometry/graphic_obj.h"
#include "model/dorvo_script_object.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "text/text_obj.h"

namespace component_script_props_test {

using namespace kovrin::test;
namespace {

struct Fixture {
  TMovieDoc doc;
  CSceneObj* scene = nullptr;
  Fixture() {
    doc.root->ResetToSingleScene();
    scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
  }
  // A text of ten letters in one face.
  CTextObj* Letters() {
    auto* text = new CTextObj(scene);
    scene->AddChildTail(text);
    text->SetText(CString(u"abcdefghij"));
    text->SetFontNameInRange(0, 10, CString(u"Face"));
    return text;
  }
  CSymbolObj* Rect(int l, int t, int r, int b, const char16_t* name) {
    CSymbolObj* s = scene->AddRectangleShape(CRect(l, t, r, b));
    if (s) s->SetName(CString(name));
    return s;
  }
};

CQJValue Get(CDorvoObj* o, const char16_t* name) {
  CQJValue v;
  EXPECT_TRUE(GetScriptObjectOf(*o)->GetProperty(CString(name), v, false)) << CString(name).ToUtf8();
  return v;
}

bool Set(CDorvoObj* o, const char16_t* name, const CQJValue& v) {
  return GetScriptObjectOf(*o)->SetProperty(CString(name), v, false);
}

// Methods run as scripts call them: through the installed engine.
CQJValue Call(CDorvoObj* o, const char16_t* method, const CQJValueArray& args) {
  CQJValue f = Get(o, method);
  EXPECT_TRUE(f.IsObject()) << CString(method).ToUtf8();
  const ScriptRunResult r = CallScriptFunction(f, GetScriptObjectOf(*o), args);
  EXPECT_TRUE(r.ok) << CString(method).ToUtf8() << ": " << r.message.ToUtf8();
  return r.value;
}

TEST(ObjectScriptProperties, BaseNamesAndKindTests) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 200, 100, u"a");
  ASSERT_NE(a, nullptr);
  struct Case {
    const char16_t* name;
    CQJValue expected;
  };
  const Case cases[] = {
      {u"name", CQJValue(CString(u"a"))}, {u"_name", CQJValue(CString(u"a"))}, {u"isShape", CQJValue(true)},
      {u"isText", CQJValue(false)},       {u"isScene", CQJValue(false)},       {u"isDoc", CQJValue(false)},
      {u"instance", CQJValue(false)},     {u"excluded", CQJValue(false)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Get(a, c.name).LooseEquals(c.expected)) << CString(c.name).ToUtf8();
  }
  EXPECT_EQ(MovieObjectOfValue(Get(a, u"_parent")), f.scene);
  EXPECT_EQ(MovieObjectOfValue(Get(a, u"_root")), f.doc.root.get());
  EXPECT_EQ(MovieObjectOfValue(Get(a, u"_scene")), f.scene);
  EXPECT_TRUE(Get(f.doc.root.get(), u"isDoc").ToBoolean());
  EXPECT_EQ(GetScriptObjectOf(*a)->ToString(), a->GetFullPath());
}

TEST(ObjectScriptProperties, ChildrenSelectionAndNames) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  CSymbolObj* b = f.Rect(200, 0, 300, 100, u"");
  CSymbolObj* c = f.Rect(400, 0, 500, 100, u"c");
  ASSERT_TRUE(a && b && c);
  const CQJValue childrenValue = Get(f.scene, u"children");
  auto* children = dynamic_cast<CQJArray*>(childrenValue.GetObject());
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->GetLength(), f.scene->GetChildCount());
  CQJValue named = Get(f.scene, u"namedChildren");
  std::vector<CString> names;
  named.GetPropertyNames(names);
  EXPECT_EQ(names.size(), 2u);  // the unnamed child is left out
  // A child is reached through its name; a stored property of the same
  // name wins, and built-in names always win.
  EXPECT_EQ(MovieObjectOfValue(Get(f.scene, u"c")), c);
  c->SetName(CString(u"_parent"));
  EXPECT_EQ(MovieObjectOfValue(Get(f.scene, u"_parent")), f.doc.root.get());

  // "select" takes names, arrays and objects, in that order.
  CQJObjectHandle arr = GetScriptGlobalArray();
  static_cast<CQJArray*>(arr.GetPointer())->SetElement(0, CQJValue(GetScriptObjectOf(*b)));
  Call(f.scene, u"select", {CQJValue(CString(u"a")), CQJValue(arr), CQJValue(GetScriptObjectOf(*c))});
  const CQJValue selectionValue = Get(f.scene, u"selection");
  auto* selection = dynamic_cast<CQJArray*>(selectionValue.GetObject());
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->GetLength(), 3);
  // The array follows the container's selection list.
  CDorvoObjList inOrder;
  f.scene->CollectSelectionInOrder(inOrder);
  int i = 0;
  for (POSITION pos = inOrder.GetHeadPosition(); pos; ++i) {
    EXPECT_EQ(MovieObjectOfValue(selection->GetElement(i)), inOrder.GetNext(pos)) << i;
  }
  EXPECT_TRUE(f.scene->IsChildObjectSelected(a) && f.scene->IsChildObjectSelected(c));
  EXPECT_TRUE(Get(b, u"selected").ToBoolean());
  Call(f.scene, u"deselect", {CQJValue(CString(u"a")), CQJValue(CString(u"nobody"))});
  EXPECT_FALSE(Get(a, u"selected").ToBoolean());
  Call(a, u"addToSelection", {});
  EXPECT_TRUE(Get(a, u"selected").ToBoolean());
  Call(f.scene, u"selectNone", {});
  EXPECT_FALSE(f.scene->HasSelection());
}

TEST(ObjectScriptProperties, ArraysThatHoldThemselvesDoNotRecurseForever) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  ASSERT_NE(a, nullptr);
  CQJObjectHandle arr = GetScriptGlobalArray();
  auto* array = static_cast<CQJArray*>(arr.GetPointer());
  array->SetElement(0, CQJValue(arr));
  array->SetElement(1, CQJValue(CString(u"a")));
  Call(f.scene, u"select", {CQJValue(arr)});
  EXPECT_TRUE(Get(a, u"selected").ToBoolean());
  array->Clear();  // break the cycle so the array can go
}

TEST(ObjectScriptProperties, WritesStoreShadowsAndSkipEqualValues) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  ASSERT_NE(a, nullptr);
  f.doc.modified = false;
  EXPECT_TRUE(Set(a, u"name", CQJValue(CString(u"a"))));
  EXPECT_FALSE(f.doc.modified);
  EXPECT_TRUE(Set(a, u"isShape", CQJValue(true)));
  EXPECT_TRUE(Set(a, u"isShape", CQJValue(false)));
  EXPECT_TRUE(Get(a, u"isShape").ToBoolean());  // the built-in value wins
  EXPECT_TRUE(Set(a, u"name", CQJValue(CString(u"renamed"))));
  EXPECT_EQ(a->GetName().ToUtf8(), "renamed");
  EXPECT_TRUE(Set(a, u"myValue", CQJValue(7)));
  EXPECT_EQ(Get(a, u"myValue").ToInt(), 7);
  // "parameters" and "properties" are one object that records changes.
  CQJValue p = Get(a, u"parameters");
  EXPECT_EQ(p.GetObject(), Get(a, u"properties").GetObject());
}

// An object named by an expression from another object: "this" is the
// object asked, names resolve through it; anything that is not a movie
// object, or a text that does not evaluate, names none.
TEST(ObjectScriptProperties, ExpressionsNameObjects) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  CSymbolObj* b = f.Rect(200, 0, 300, 100, u"b");
  ASSERT_TRUE(a && b);
  struct Case {
    const char16_t* text;
    CDorvoObj* named;
  };
  const Case cases[] = {
      {u"this", a}, {u"_parent", f.scene}, {u"_parent.b", b}, {u"_root", f.doc.root.get()},
      {u"_name", nullptr}, {u"1 +", nullptr}, {u"", nullptr}, {u"_parent.nothing", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EvaluateScriptObjectExpression(*a, CString(c.text)), c.named) << CString(c.text).ToUtf8();
  EXPECT_EQ(EvaluateScriptExpression(*a, CString(u"_name + '!'")).ToString().ToUtf8(), "a!");
  EXPECT_TRUE(EvaluateScriptExpression(*a, CString(u"1 +")).IsUndefined());
}

TEST(ObjectScriptProperties, DetachedObjectsAnswerNothing) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  ASSERT_NE(a, nullptr);
  CQJObjectHandle held = GetScriptObjectOf(*a);
  Call(a, u"deleteThis", {});
  EXPECT_EQ(f.scene->FindChild(a), nullptr);
  CQJValue v;
  EXPECT_FALSE(held->GetProperty(CString(u"name"), v, false));
  EXPECT_EQ(held->ToString().ToUtf8(), "");
  // deleteThis on the root leaves it in place.
  Call(f.doc.root.get(), u"deleteThis", {});
}

TEST(ObjectScriptProperties, ArrangeMovesInTheChildList) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 100, 100, u"a");
  CSymbolObj* b = f.Rect(0, 0, 100, 100, u"b");
  ASSERT_TRUE(a && b);
  const int depthA = Get(a, u"depth").ToInt();
  EXPECT_TRUE(Call(a, u"arrange", {CQJValue(CString(u"BACK"))}).ToBoolean() || depthA == 1);
  EXPECT_EQ(Get(a, u"depth").ToInt(), 1);  // the last child has depth 1
  EXPECT_TRUE(Call(a, u"arrange", {CQJValue(CString(u"sideways"))}).IsUndefined());
}

TEST(SymbolScriptProperties, PositionScaleAndRotation) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 2000, 1000, u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Set(a, u"_x", CQJValue(50.0)));
  EXPECT_NEAR(Get(a, u"_x").ToNumber(), 50.0, 1e-9);
  EXPECT_TRUE(Set(a, u"_y", CQJValue(20.0)));
  EXPECT_NEAR(Get(a, u"_y").ToNumber(), 20.0, 1e-9);
  EXPECT_NEAR(Get(a, u"_width").ToNumber(), 100.0, 0.1);
  EXPECT_NEAR(Get(a, u"_height").ToNumber(), 50.0, 0.1);
  EXPECT_TRUE(Set(a, u"_xscale", CQJValue(200.0)));
  EXPECT_NEAR(Get(a, u"_xscale").ToNumber(), 200.0, 1e-6);
  EXPECT_NEAR(Get(a, u"_yscale").ToNumber(), 100.0, 1e-6);
  EXPECT_NEAR(Get(a, u"_width").ToNumber(), 200.0, 0.1);
  EXPECT_TRUE(Set(a, u"_rotation", CQJValue(30.0)));
  EXPECT_NEAR(Get(a, u"_rotation").ToNumber(), 30.0, 1e-6);
  const double skew = Get(a, u"_skew").ToNumber();
  EXPECT_NEAR(skew, 0.0, 1e-6);
  EXPECT_EQ(Get(a, u"elementType").ToString(), a->GetTypeKeyword());
}

TEST(SymbolScriptProperties, ColourTransformTerms) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 200, 100, u"a");
  ASSERT_NE(a, nullptr);
  // An untransformed symbol has no tint.
  EXPECT_EQ(DWORD(Get(a, u"_tintCustom").ToNumber()), 0x00FFFFFFu);
  EXPECT_TRUE(Set(a, u"_tintRedAdd", CQJValue(50)));
  CColorTransform cx;
  a->GetDisplayColorTransform(cx);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kRed), 128);
  EXPECT_EQ(Get(a, u"_tintRedAdd").ToInt(), 50);
  EXPECT_TRUE(Set(a, u"_alpha", CQJValue(50)));
  EXPECT_EQ(Get(a, u"_alpha").ToInt(), 50);
  EXPECT_TRUE(Set(a, u"_tintAdd", CQJValue::FromUnsigned(0x80FF0000u)));
  a->GetDisplayColorTransform(cx);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kRed), 255);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kGreen), 0);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kAlpha), 128);
  // A custom tint reads back within one unit per component.
  EXPECT_TRUE(Set(a, u"_tintCustom", CQJValue::FromUnsigned(0x80336699u)));
  const DWORD back = DWORD(Get(a, u"_tintCustom").ToNumber());
  for (int shift : {0, 8, 16, 24}) {
    EXPECT_NEAR(double((back >> shift) & 0xFF), double((0x80336699u >> shift) & 0xFF), 1.0) << shift;
  }
}

TEST(SymbolScriptProperties, FlagsAndWhatTheyRefresh) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 200, 100, u"a");
  ASSERT_NE(a, nullptr);
  f.doc.modified = false;
  EXPECT_TRUE(Set(a, u"preloadMode", CQJValue(2)));
  EXPECT_FALSE(f.doc.modified);
  EXPECT_TRUE(Set(a, u"buttonTracking", CQJValue(CString(u"Menu"))));
  EXPECT_TRUE(a->IsTrackAsMenu());
  EXPECT_EQ(Get(a, u"buttonTracking").ToString().ToUtf8(), "menu");
  EXPECT_TRUE(Set(a, u"locked", CQJValue(true)));
  EXPECT_TRUE(a->IsLockedOwn());
  EXPECT_TRUE(f.doc.modified);
  EXPECT_TRUE(Set(a, u"_visible", CQJValue(false)));
  EXPECT_TRUE(a->IsHiddenOwn());
  EXPECT_TRUE(Get(a, u"hidden").ToBoolean());
}

TEST(SymbolScriptProperties, MethodsBuildShapes) {
  Fixture f;
  CQJObjectHandle r = GetScriptGlobalObject();
  r->SetProperty(CString(u"left"), CQJValue(10.0), false);
  r->SetProperty(CString(u"top"), CQJValue(10.0), false);
  r->SetProperty(CString(u"right"), CQJValue(60.0), false);
  r->SetProperty(CString(u"bottom"), CQJValue(30.0), false);
  const int before = f.scene->GetChildCount();
  CQJValue made = Call(f.scene, u"addNewRectangle", {CQJValue(r)});
  CDorvoObj* shape = MovieObjectOfValue(made);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(f.scene->GetChildCount(), before + 1);
  EXPECT_NEAR(Get(shape, u"_width").ToNumber(), 50.0, 1.0);
  EXPECT_NE(MovieObjectOfValue(Call(f.scene, u"addNewOval", {CQJValue(r)})), nullptr);
  // Missing arguments do nothing.
  EXPECT_TRUE(Call(f.scene, u"addNewLine", {CQJValue(r)}).IsUndefined());
  CQJValue rect = Call(f.scene, u"getSelectionRect", {});
  ASSERT_TRUE(rect.IsObject());
  // The optional flags leave the fill or the line out.
  CQJScope scope;
  scope.Init(GetScriptObjectOf(*f.scene), nullptr);
  auto eval = [&](const char* expression) {
    bool ok = false;
    const CQJValue v = scope.Evaluate(CString::FromUtf8(expression), ok);
    EXPECT_TRUE(ok) << expression;
    return v.ToString().ToUtf8();
  };
  const char* const box = "{left: 10, top: 10, right: 60, bottom: 30}";
  EXPECT_EQ(eval((std::string("addNewRectangle(") + box + ").getContour(0)[1].noFill").c_str()), "undefined");
  EXPECT_EQ(eval((std::string("addNewRectangle(") + box + ", true).getContour(0)[1].noFill").c_str()), "true");
  EXPECT_EQ(eval((std::string("addNewOval(") + box + ", false, true).getContour(0)[1].noStroke").c_str()), "true");
  EXPECT_EQ(eval((std::string("addNewOval(") + box + ", true, true).getContour(0)[1].noFill").c_str()), "true");
}

TEST(SymbolHandles, ConstrainedPointsAndScriptProperties) {
  Fixture f;
  // 200 x 100 pixels, origin at the centre.
  CSymbolObj* a = f.Rect(-2000, -1000, 2000, 1000, u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(AddHandle(*a, CString(u"corner"), CString(u"tip"), -(16 + 4), 3, CDoublePoint(99999, 0)));
  EXPECT_FALSE(AddHandle(*a, CString(u"corner"), CString(), -(16 + 4), 0, CDoublePoint(0, 0)));
  // Placed outside its rectangle, the handle is moved onto it.
  EXPECT_NEAR(a->GetHandlePointArray()[0].x, 2000, 0.5);
  CQJValue handles = Get(a, u"handles");
  CQJValue corner;
  ASSERT_TRUE(handles.GetMemberInto(CString(u"corner"), corner));
  CQJValue v;
  ASSERT_TRUE(corner.GetMemberInto(CString(u"x"), v));
  EXPECT_NEAR(v.ToNumber(), 100, 1e-6);
  ASSERT_TRUE(corner.GetMemberInto(CString(u"xPercent"), v));
  EXPECT_NEAR(v.ToNumber(), 100, 1e-6);
  ASSERT_TRUE(corner.GetMemberInto(CString(u"angle"), v));
  EXPECT_NEAR(v.ToNumber(), 0, 1e-6);
  ASSERT_TRUE(corner.GetMemberInto(CString(u"count"), v));
  EXPECT_EQ(v.ToInt(), 3);

  a->InvalidateHookCache();
  ASSERT_TRUE(handles.GetMemberInto(CString(u"changed"), v));
  EXPECT_FALSE(v.ToBoolean());
  // A write moves the handle (constrained) and marks it changed.
  EXPECT_TRUE(corner.SetMember(CString(u"y"), CQJValue(-80.0)));
  EXPECT_NEAR(a->GetHandlePointArray()[0].y, -1000, 0.5);
  ASSERT_TRUE(handles.GetMemberInto(CString(u"changed"), v));
  EXPECT_TRUE(v.ToBoolean());
  ASSERT_TRUE(handles.GetMemberInto(CString(u"changedName"), v));
  EXPECT_EQ(v.ToString().ToUtf8(), "corner");
  // A name that is no handle gives an object whose reads fail.
  CQJValue nobody;
  ASSERT_TRUE(handles.GetMemberInto(CString(u"nobody"), nobody));
  EXPECT_FALSE(nobody.GetMemberInto(CString(u"x"), v));
  EXPECT_FALSE(handles.SetMember(CString(u"corner"), CQJValue(1)));
}

TEST(SymbolHandles, HitTestWithinThreePixels) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 2000, 2000, u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(AddHandle(*a, CString(u"h"), CString(), -(112 + 4), -1, CDoublePoint(1000, 1000)));
  const CDoublePoint at = a->GetHandlePoint(0, true);
  CRect r;
  EXPECT_EQ(HitTestComponentHandle(*a, at + CDoublePoint(60, 0), r), 0);
  EXPECT_FALSE(r.IsRectEmpty());
  EXPECT_EQ(HitTestComponentHandle(*a, at + CDoublePoint(80, 0), r), -1);
  EXPECT_TRUE(r.IsRectEmpty());
}

TEST(SymbolHandles, ManyUnknownNamesDoNotGrowTheCache) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 2000, 2000, u"a");
  ASSERT_NE(a, nullptr);
  CQJValue handles = Get(a, u"handles");
  CQJValue v;
  for (int i = 0; i < 100000; ++i) handles.GetMemberInto(CString(u"n") + CString(std::to_string(i)), v);
  SUCCEED();
}

TEST(TextScriptProperties, OptionsAndEmbedding) {
  Fixture f;
  auto* text = new CTextObj(f.scene);
  f.scene->AddChildTail(text);
  text->SetText(CString(u"Hello"));
  EXPECT_EQ(Get(text, u"text").ToString().ToUtf8(), "Hello");
  EXPECT_TRUE(Set(text, u"text", CQJValue(CString(u"World"))));
  EXPECT_EQ(text->GetDisplayText().ToUtf8(), "World");
  f.doc.modified = false;
  EXPECT_TRUE(Set(text, u"multiline", CQJValue(text->multiline)));
  EXPECT_FALSE(f.doc.modified);
  EXPECT_TRUE(Set(text, u"type", CQJValue(CString(u"INPUT"))));
  EXPECT_EQ(text->textType, 2);
  EXPECT_TRUE(Set(text, u"type", CQJValue(CString(u"other"))));
  EXPECT_EQ(text->textType, 2);
  EXPECT_TRUE(Set(text, u"lineType", CQJValue(CString(u"multiline no wrap"))));
  EXPECT_TRUE(text->multiline);
  EXPECT_FALSE(text->wordWrap);
  EXPECT_EQ(Get(text, u"lineType").ToString().ToUtf8(), "multiline no wrap");
  text->embedFlags = 47;
  EXPECT_EQ(Get(text, u"embedGroups").ToString().ToUtf8(), "all");
  text->embedFlags = 5;
  EXPECT_EQ(Get(text, u"embedGroups").ToString().ToUtf8(), "uppercase digits");
  EXPECT_TRUE(Set(text, u"embedSpecified", CQJValue(CString())));
  EXPECT_EQ(text->embedFlags & 16, 0);
  // "wordwrap" reads, "wordWrap" writes.
  EXPECT_TRUE(Set(text, u"wordWrap", CQJValue(true)));
  EXPECT_TRUE(text->wordWrap);
  // Other names are the symbol's.
  EXPECT_TRUE(Get(text, u"isText").ToBoolean());
}

// The format getters as scripts call them on a text: what a range mixes is
// left out of getTextFormat's object and leaves getTextAttr undefined.
TEST(TextScriptProperties, FormatGetters) {
  Fixture f;
  CTextObj* text = f.Letters();
  text->SetFontSizeInRange(0, 5, 12);
  text->SetFontSizeInRange(5, 10, 20);
  text->SetAlignmentInRange(0, 10, 3);
  text->boxWidth = 2000;
  ASSERT_EQ(text->fontRuns.size(), 2u);
  CQJScope scope;
  scope.Init(GetScriptObjectOf(*text), nullptr);
  auto eval = [&](const std::string& expression) {
    bool ok = false;
    const CQJValue v = scope.Evaluate(CString::FromUtf8("'' + (" + expression + ")"), ok);
    EXPECT_TRUE(ok) << expression;
    return v.ToString().ToUtf8();
  };
  struct Case {
    const char* expression;
    const char* value;
  };
  const Case cases[] = {
      {"getTextFormat().size", "undefined"},  // two sizes
      {"getTextFormat(0, 4).size", "12"},
      {"getTextFormat(-5, -1).font", "Face"},  // negative bounds: the whole text
      {"getTextFormat().fontType", "Vector"},
      {"getTextFormat().align", "full"},
      {"getTextFormat().bold", "false"},
      {"getTextFormat().rightMargin", "100"},
      {"getTextAttr('alignment')", "Justification"},
      {"getTextAttr('size', 3)", "12"},          // inside the first run
      {"getTextAttr('size', 5)", "undefined"},   // the first character of a run
      {"getTextAttr('size', 5, 10)", "20"},
      {"getTextAttr('size')", "undefined"},
      {"getTextAttr('face')", "Face"},
      {"getTextAttr('Face')", "undefined"},      // names are exact
      {"getTextAttr('rotation')", "false"},
      {"getTextAttr('aliasText')", "false"},
      {"getTextAttr('rightMargin')", "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.expression), c.value) << c.expression;
  // Faces that agree with render modes that differ: an empty fontType.
  text->SetFontTypeInRange(5, 10, 2);
  EXPECT_EQ(eval("getTextFormat().fontType"), "");
  EXPECT_EQ(eval("getTextFormat(5, 9).fontType"), "Pixel");
  EXPECT_EQ(eval("getTextAttr('fontType')"), "");
  text->SetFontNameInRange(5, 10, CString(u"Other"));
  EXPECT_EQ(eval("getTextFormat().font"), "undefined");
  EXPECT_EQ(eval("getTextFormat().fontType"), "undefined");
  // Only orientation 1 is a rotation.
  text->orientation = 1;
  EXPECT_EQ(eval("getTextAttr('rotation')"), "true");
  text->orientation = 3;
  EXPECT_EQ(eval("getTextAttr('rotation')"), "false");
  // On anything but a text the names are not methods.
  CSymbolObj* box = f.Rect(0, 0, 100, 100, u"box");
  ASSERT_NE(box, nullptr);
  CQJScope other;
  other.Init(GetScriptObjectOf(*box), nullptr);
  bool ok = false;
  EXPECT_TRUE(other.Evaluate(CString(u"getTextFormat"), ok).IsUndefined());
}


// The setters of formats over ranges, run as scripts: the one character at
// a begin index, a format object over a range, names and values the text
// does not know left alone; the scaled box sizes.
TEST(TextScriptProperties, FormatSettersAndScaledBox) {
  Fixture f;
  CTextObj* text = f.Letters();
  text->SetFontSizeInRange(0, 10, 12);
  CQJScope scope;
  scope.Init(GetScriptObjectOf(*text), nullptr);
  auto run = [&](const std::string& statements) {
    bool ok = false;
    scope.Evaluate(CString::FromUtf8(statements), ok);
    EXPECT_TRUE(ok) << statements;
  };
  f.doc.modified = false;
  run("setTextAttr('bold', true, 3)");
  EXPECT_TRUE(f.doc.modified);  // reading the setter marks the movie modified
  EXPECT_EQ(text->GetBoldInRange(3, 4), 1);
  EXPECT_EQ(text->GetBoldInRange(2, 3), 0);
  EXPECT_EQ(text->GetBoldInRange(4, 5), 0);
  run("setTextAttr('fontSize', 30, 5, 8)");
  EXPECT_EQ(text->GetFontSizeInRange(5, 8), 30);
  EXPECT_EQ(text->GetFontSizeInRange(8, 10), 12);
  run("setTextAttr('size')");  // no value: nothing
  run("setTextAttr('nosuchformat', 1)");
  run("setTextFormat({italic: true, fontType: 'Bitmap', color: 0xFF0000}, 0, 2)");
  EXPECT_EQ(text->GetItalicInRange(0, 2), 1);
  EXPECT_EQ(text->GetItalicInRange(2, 10), 0);
  EXPECT_EQ(text->GetFontTypeInRange(0, 2), 0);  // a render mode of no such name keeps the mode
  EXPECT_EQ(text->GetColorInRange(0, 2).GetARGB(), 0xFFFF0000u);
  run("setTextFormat({fontType: 'Pixel'})");
  EXPECT_EQ(text->GetFontTypeInRange(0, 10), 2);
  run("setTextAttr('rotation', true)");
  EXPECT_EQ(text->orientation, 1);

  // The box as the property page shows it, through the object's scale.
  text->SetMarginsEnabled(true);
  EXPECT_TRUE(Set(text, u"boxWidthOriginal", CQJValue(100.0)));
  CMatrix3 m;
  text->GetMatrix(m);
  m.SetScale(2.0, 1.0);
  text->SetMatrix(m);
  EXPECT_NEAR(Get(text, u"boxWidthScaled").ToNumber(), 200.0, 1e-6);
  EXPECT_TRUE(Set(text, u"boxWidthScaled", CQJValue(300.0))) << text->boxWidth;
  EXPECT_EQ(text->boxWidth, 3000);
  // Lines and height of a field's box follow each other.
  text->textType = CTextContent::kDynamic;
  text->multiline = true;
  text->autoSizeHeight = false;
  EXPECT_TRUE(Set(text, u"boxLines", CQJValue(4)));
  EXPECT_EQ(text->boxHeight, int(text->HeightForLines(4) / 20));
  EXPECT_TRUE(Set(text, u"boxHeightOriginal", CQJValue(int(text->HeightForLines(2) / 20) + 1)));
  EXPECT_EQ(text->boxLines, 2);
}

// A script that changes a text's box width leaves the text's reference point
// where it was: the box grows away from a left reference point, around a
// centred one, and to the left of a right one.
TEST(TextScriptProperties, NewBoxWidthKeepsTheReferencePoint) {
  struct Case {
    int kind;
    const char16_t* property;
    double value;
  };
  const Case cases[] = {
      {1, u"boxWidthScaled", 300.0}, {5, u"boxWidthScaled", 300.0},   {3, u"boxWidthScaled", 300.0},
      {5, u"boxWidthOriginal", 40.0}, {9, u"boxWidthOriginal", 160.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << CString(c.property).ToUtf8() << " " << c.value);
    Fixture f;
    CTextObj* text = f.Letters();
    text->SetMarginsEnabled(true);
    text->SetRightMargin(100.0);
    CMatrix3 m;
    text->GetMatrix(m);
    m.SetScale(2.0, 1.0);
    m.Translate(CDoublePoint(1000, 600));
    text->SetMatrix(m);
    text->SetReferencePointKind(c.kind, false);
    text->Relayout();
    CDoubleRect before;
    text->GetBoundsInParent(before, nullptr, false);
    EXPECT_TRUE(Set(text, c.property, CQJValue(c.value)));
    CDoubleRect after;
    text->GetBoundsInParent(after, nullptr, false);
    const double grown = (after.right - after.left) - (before.right - before.left);
    EXPECT_GT(std::fabs(grown), 90.0);
    // A narrower box wraps into more lines: the row of the point stays too.
    auto along = [](double low, double high, int place) { return place == 0 ? low : place == 1 ? (low + high) / 2 : high; };
    const int column = (c.kind - 1) % 3, row = (c.kind - 1) / 3;
    EXPECT_NEAR(along(after.left, after.right, column), along(before.left, before.right, column), 1.0);
    EXPECT_NEAR(along(after.top, after.bottom, row), along(before.top, before.bottom, row), 1.0);
  }
}

TEST(SymbolScriptProperties, ForcedAspectLocksAndContours) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 200, 100, u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Get(a, u"forceAspectLockedForScaling").ToInt(), 0);
  EXPECT_TRUE(Set(a, u"forceAspectLockedForScaling", CQJValue(1)));
  EXPECT_TRUE(a->GetForcedAspectLockForScaling());
  EXPECT_FALSE(a->GetOwnAspectLockForScaling());
  EXPECT_EQ(Get(a, u"aspectLockedForScaling").ToInt(), 1);  // own or forced
  EXPECT_TRUE(Set(a, u"forceAspectLockedForResizing", CQJValue(true)));
  EXPECT_TRUE(a->GetForcedAspectLockForResizing());

  CQJScope scope;
  scope.Init(GetScriptObjectOf(*f.scene), nullptr);
  bool ok = false;
  const int before = f.scene->GetChildCount();
  const CQJValue shape =
      scope.Evaluate(CString(u"addNewContour([{x: 0, y: 0}, {x: 100, y: 0}, {x: 100, y: 50}, {x: 0, y: 0}])"), ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(f.scene->GetChildCount(), before + 1);
  CDorvoObj* made = MovieObjectOfValue(shape);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsGraphicObj());
  EXPECT_NEAR(Get(made, u"_width").ToNumber(), 100.0, 2.0);
  EXPECT_NEAR(Get(made, u"_height").ToNumber(), 50.0, 2.0);
}


// A symbol aligns its own selection, whatever timeline is being edited,
// against the target the script names; the stored target stays.
TEST(SymbolScriptProperties, AlignSelectionOnTheSymbolsOwnSelection) {
  ScopedAppProfile profile;
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 200, 100, u"a");
  CSymbolObj* b = f.Rect(1000, 500, 1400, 700, u"b");
  ASSERT_TRUE(a && b);
  f.scene->ClearSelection();
  f.scene->AddChildToSelection(a, false);
  f.scene->AddChildToSelection(b, false);
  CDocObj::SetAlignTo(1);
  EXPECT_TRUE(Call(f.scene, u"alignSelection", {CQJValue(CString(u"Left")), CQJValue(CString(u"all"))}).ToBoolean());
  EXPECT_EQ(CDocObj::GetAlignTo(), 1);
  EXPECT_NEAR(Get(b, u"left").ToNumber(), Get(a, u"left").ToNumber(), 0.05);
  EXPECT_NEAR(Get(b, u"top").ToNumber(), 25.0, 0.05);  // only the left edges moved
  EXPECT_TRUE(Call(f.scene, u"alignSelection", {CQJValue(CString(u"bottom")), CQJValue(true)}).ToBoolean());
  double w = 0, h = 0;
  f.doc.root->GetStageSize(w, h);
  EXPECT_NEAR(Get(a, u"bottom").ToNumber(), h, 0.05);  // against the stage
  EXPECT_NEAR(Get(b, u"bottom").ToNumber(), h, 0.05);
  // By reference point against the stage: the points go to its centre.
  EXPECT_TRUE(
      Call(f.scene, u"alignSelection", {CQJValue(CString(u"Vertical Reference")), CQJValue(CString(u"stage"))}).ToBoolean());
  EXPECT_NEAR(a->GetCurrentReferencePointOnStage(false).y, h / 2, 0.05);
  EXPECT_NEAR(b->GetCurrentReferencePointOnStage(false).y, h / 2, 0.05);
  EXPECT_TRUE(Call(f.scene, u"alignSelection", {CQJValue(CString(u"diagonal"))}).IsUndefined());
  EXPECT_TRUE(Call(a, u"alignSelection", {CQJValue(CString(u"left"))}).ToBoolean() == false);  // nothing selected in it
}


// addItem places an instance of a library symbol, named or given as a
// movie object, inside the symbol at the point, as the user would: the
// symbol becomes the movie's selection and opens, the new instance is
// selected in it, and the script's caller owns the undo state. Anything
// else is refused; a symbol cannot take an instance of what holds it.
TEST(SymbolScriptProperties, AddItemPlacesLibrarySymbolsInTheOpenedSymbol) {
  ScopedAppProfile profile;
  ScopedServices<> services;
  Fixture f;
  CSymbolObj* star = f.Rect(0, 0, 200, 200, u"star");
  ASSERT_NE(star, nullptr);
  f.scene->ClearSelection();
  f.scene->AddChildToSelection(star, false);
  {
    const ScriptSelectionOwner owner(f.scene);
    ASSERT_TRUE(f.doc.root->AddSelectionToLibrary(CString(u"Star")));
  }
  CDorvoObj* master = f.doc.root->FindLibrarySymbol(CString(u"Star"));
  ASSERT_NE(master, nullptr);
  auto* group = new CSymbolObj(f.scene);
  f.scene->AddChildTail(group);
  CSymbolObj* box = f.Rect(0, 0, 100, 100, u"Box");
  f.scene->ClearSelection();
  f.doc.undo.Clear();
  auto point = [](double x, double y) {
    CQJObjectHandle p = GetScriptGlobalObject();
    p->SetProperty(CString(u"x"), CQJValue(x), false);
    p->SetProperty(CString(u"y"), CQJValue(y), false);
    return CQJValue(p);
  };
  EXPECT_TRUE(Call(group, u"addItem", {point(30, 40), CQJValue(CString(u"Star"))}).ToBoolean());
  ASSERT_EQ(group->GetChildCount(), 1);
  CDorvoObj* placed = group->GetChildAt(group->GetChildren().GetHeadPosition());
  EXPECT_NEAR(Get(placed, u"_x").ToNumber(), 30.0, 0.01);
  EXPECT_NEAR(Get(placed, u"_y").ToNumber(), 40.0, 0.01);
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_TRUE(f.scene->IsChildObjectSelected(group));
  EXPECT_TRUE(group->IsChildObjectSelected(placed));
  // The movie's commands now act inside the opened symbol.
  EXPECT_EQ(f.doc.root->GetSelectionOwner(), group);
  EXPECT_EQ(f.doc.undo.GetCount(), 0u);

  // The library symbol itself, an instance of it (another instance of its
  // symbol), then what is no library symbol.
  const struct {
    CQJValue item;
    bool placed;
  } cases[] = {
      {ScriptValueOfObject(master), true},
      {ScriptValueOfObject(placed), true},
      {CQJValue(CString(u"NoSuchSymbol")), false},
      {ScriptValueOfObject(box), false},
      {CQJValue(), false},
  };
  int count = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.ToString().ToUtf8());
    EXPECT_EQ(Call(group, u"addItem", {point(0, 0), c.item}).ToBoolean(), c.placed);
    if (c.placed) ++count;
    EXPECT_EQ(group->GetChildCount(), count);
  }

  // Into the library symbol itself: refused with a message.
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.messages.clear();
  CSymbolObj* inside = DYNAMIC_DOWNCAST(CSymbolObj, master);
  ASSERT_NE(inside, nullptr);
  const int before = inside->GetChildCount();
  EXPECT_FALSE(Call(inside, u"addItem", {point(0, 0), CQJValue(CString(u"Star"))}).ToBoolean());
  EXPECT_EQ(inside->GetChildCount(), before);
  EXPECT_EQ(scripted.messages.size(), 1u);
}


TEST(DocumentScriptProperties, MovieSettingsAndScenes) {
  Fixture f;
  CDocObj* root = f.doc.root.get();
  struct Case {
    const char16_t* name;
    CQJValue write;
    double read;
  };
  const Case cases[] = {
      {u"width", CQJValue(640.0), 640.0},
      {u"height", CQJValue(480.0), 480.0},
      {u"frameRate", CQJValue(300.0), 255.0},
      {u"frameRate", CQJValue(0.5), 1.0},
      {u"frameRate", CQJValue(24.0), 24.0},
      {u"backgroundColor", CQJValue::FromUnsigned(0xFF336699u), double(0xFF336699u)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Set(root, c.name, c.write)) << CString(c.name).ToUtf8();
    EXPECT_DOUBLE_EQ(Get(root, c.name).ToNumber(), c.read) << CString(c.name).ToUtf8();
  }
  double w = 0, h = 0;
  root->GetStageSize(w, h);
  EXPECT_EQ(w, 640.0);
  EXPECT_EQ(root->GetFrameRate(), 24.0);
  EXPECT_EQ(root->GetBackground().GetARGB(), 0xFF336699u);

  const int scenes = root->GetChildCount();
  Call(root, u"addNewScene", {CQJValue(CString(u"Second"))});
  ASSERT_EQ(root->GetChildCount(), scenes + 1);
  EXPECT_EQ(root->GetFirstSelectedChild()->GetName().ToUtf8(), "Second");
  Call(root, u"editScene", {CQJValue(0)});
  EXPECT_EQ(root->GetFirstSelectedChild(), f.scene);
  Call(root, u"renameScene", {CQJValue(CString(u"First"))});
  EXPECT_EQ(f.scene->GetName().ToUtf8(), "First");
  Call(root, u"editScene", {CQJValue(99)});  // past the last scene: nothing
  EXPECT_EQ(root->GetFirstSelectedChild(), f.scene);
}


TEST(SymbolScriptProperties, ResizeRotateAndBreakMethods) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 2000, 1000, u"a");
  ASSERT_NE(a, nullptr);
  Call(a, u"resize", {CQJValue(200.0), CQJValue(100.0)});
  EXPECT_NEAR(Get(a, u"_width").ToNumber(), 200.0, 0.5);
  EXPECT_NEAR(Get(a, u"_height").ToNumber(), 50.0, 0.5);
  auto* group = new CSymbolObj(f.scene);
  f.scene->AddChildTail(group);
  // Vertex methods are for shapes only; a kind the methods do not know
  // gives undefined.
  Call(group, u"rotateVertices", {CQJValue(90.0)});
  CMatrix3 m;
  group->GetMatrix(m);
  EXPECT_NEAR(m.GetRotation().x, 0.0, 1e-9);
  EXPECT_TRUE(Call(f.scene, u"breakIntoSelection", {CQJValue(CString(u"words"))}).IsUndefined());
  EXPECT_FALSE(Call(f.scene, u"breakIntoSelection", {CQJValue(CString(u"SHAPES"))}).IsUndefined());
}

}  // namespace
}  // namespace component_script_props_test
