// The selection merged into one shape: outlines and styles of the selected
// shapes (and of those inside selected groups, or of broken texts) in one new
// shape where they were, with what cannot be merged left as it was.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"
#include "model/sprite_obj.h"
#include "model/symbol_conversions.h"
#include "platform/services.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"

namespace {

using graphictest::TGraphicDoc;
using graphictest::TMorphEffect;

CMatrix3 Placement(double x, double y, double scale = 1) {
  CMatrix3 m;
  m.SetScale(scale, scale);
  m.SetTranslation({x, y});
  return m;
}

// A graphic in `parent` (at its head: drawn over what is there) whose shape
// is a rectangle with one solid fill of that colour.
CGraphicObj* AddRect(CSymbolObj* parent, const CDoubleRect& r, const CColor& colour, const CMatrix3& placement) {
  auto* g = new CGraphicObj(parent);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, colour);
  part->AddRectangle(LONG(r.left), LONG(r.top), LONG(r.right), LONG(r.bottom), 0, 1, 0);
  g->SetPlacementMatrix(placement);
  parent->AddChildTail(g);
  return g;
}

CDoubleRect StageBounds(CSymbolObj* s) {
  CDoubleRect b;
  s->GetBoundsOnStage(b, nullptr, 0, false);
  return b;
}

// The colour of each part's first fill, part after part.
std::vector<CColor> PartColours(CGraphicObj* g) {
  std::vector<CColor> out;
  const CShapePartList& parts = g->GetOwnCore()->GetParts();
  for (POSITION p = parts.GetHeadPosition(); p;) {
    const auto* fill = dynamic_cast<const CFillSolid*>(parts.GetNext(p)->GetFillStyle(1));
    out.push_back(fill ? fill->GetFillSolidColor() : CColor());
  }
  return out;
}

struct Scene {
  Scene() {
    scene = new CSceneObj(doc);
    doc->AddChildTail(scene);
  }
  ~Scene() {
    doc->DeleteContents();
    delete doc;
    CDorvoObj::DeletePendingObjects();
  }
  TGraphicDoc* doc = new TGraphicDoc();
  CSceneObj* scene = nullptr;
};

const CColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kGrey(99, 99, 99);

TEST(ShapeMerge, SelectedShapesBecomeOneShapeWhereTheyWere) {
  // Stacking order, top first: red, green (scaled), a group holding blue, a
  // movie clip, a shape with an effect, an unselected grey shape.
  struct Case {
    const char* name;
    bool keepGroups;
    std::vector<CColor> parts;  // bottom first
    int children;               // the scene's afterwards
  };
  const Case cases[] = {
      {"groups kept", true, {kGreen, kRed}, 5},
      {"groups merged", false, {kBlue, kGreen, kRed}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedServices<ScriptedServices> services;
    Scene s;
    CGraphicObj* red = AddRect(s.scene, {0, 0, 100, 100}, kRed, Placement(1000, 0));
    CGraphicObj* green = AddRect(s.scene, {-50, -50, 50, 50}, kGreen, Placement(2000, 500, 2));
    auto* group = new CSymbolObj(s.scene);
    s.scene->AddChildTail(group);
    AddRect(group, {0, 0, 40, 40}, kBlue, Placement(10, 10));
    group->SetPlacementMatrix(Placement(3000, 0));
    auto* clip = new CSpriteObj(s.scene, true);
    s.scene->AddChildTail(clip);
    AddRect(clip, {0, 0, 10, 10}, kGrey, CMatrix3());
    CGraphicObj* moving = AddRect(s.scene, {0, 0, 10, 10}, kGrey, Placement(0, 3000));
    moving->AddEffect(new TMorphEffect(0, 5, nullptr));
    CGraphicObj* other = AddRect(s.scene, {0, 0, 10, 10}, kGrey, Placement(5000, 5000));
    CDoubleRect expected = StageBounds(red);
    expected.UnionWith(StageBounds(green));
    if (!c.keepGroups) expected.UnionWith(StageBounds(group));
    for (CDorvoObj* o : std::vector<CDorvoObj*>{red, green, group, clip, moving}) s.scene->AddChildToSelection(o, false);

    auto* merged = dynamic_cast<CGraphicObj*>(MergeSelectionIntoShape(*s.scene, c.keepGroups));
    ASSERT_NE(merged, nullptr);
    // One part per merged shape, each with its own fill, bottom first.
    EXPECT_EQ(PartColours(merged), c.parts);
    const CDoubleRect b = StageBounds(merged);
    EXPECT_NEAR(b.left, expected.left, 1);
    EXPECT_NEAR(b.top, expected.top, 1);
    EXPECT_NEAR(b.right, expected.right, 1);
    EXPECT_NEAR(b.bottom, expected.bottom, 1);
    // In the place of the topmost merged shape, selected alone; the rest
    // stays, and the message names what was left out.
    EXPECT_EQ(s.scene->GetChildren().GetHead(), merged);
    EXPECT_EQ(s.scene->GetChildCount(), c.children);
    EXPECT_EQ(s.scene->GetChildren().GetTail(), other);
    EXPECT_TRUE(s.scene->IsChildObjectSelected(merged));
    EXPECT_FALSE(s.scene->IsChildObjectSelected(clip));
    EXPECT_EQ(s.scene->FindChild(red), nullptr);
    EXPECT_EQ(s.scene->FindChild(group) != nullptr, c.keepGroups);
    EXPECT_NE(s.scene->FindChild(clip), nullptr);
    EXPECT_NE(s.scene->FindChild(moving), nullptr);
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_NE(services->messages[0].text.Find(CString(u"were not included when grouping as a shape")), -1);
  }
}

TEST(ShapeMerge, NothingToMergeLeavesTheSceneAlone) {
  ScopedServices<ScriptedServices> services;
  Scene s;
  EXPECT_EQ(MergeSelectionIntoShape(*s.scene, true), nullptr);  // nothing selected
  auto* clip = new CSpriteObj(s.scene, true);
  s.scene->AddChildTail(clip);
  AddRect(clip, {0, 0, 10, 10}, kGrey, CMatrix3());
  CGraphicObj* shape = AddRect(s.scene, {0, 0, 10, 10}, kGrey, CMatrix3());
  s.scene->AddChildToSelection(clip, false);
  EXPECT_EQ(MergeSelectionIntoShape(*s.scene, false), nullptr);
  EXPECT_EQ(s.scene->GetChildCount(), 2);
  EXPECT_EQ(services->messages.size(), 1u);
  // One shape alone is merged into a new shape of its own.
  s.scene->ClearSelection();
  s.scene->AddChildToSelection(shape, false);
  CSymbolObj* merged = MergeSelectionIntoShape(*s.scene, true);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(s.scene->GetChildCount(), 2);
  EXPECT_EQ(services->messages.size(), 1u);
}


// ---------------------------------------------------------------------------
// The script methods

// The engine's side: native functions are their names, and each script
// object made by Self stands for one movie object.
class TBridge : public IScriptEngineBridge {
 public:
  TBridge() : m_previous(SetScriptEngineBridge(this)) {}
  ~TBridge() override { SetScriptEngineBridge(m_previous); }
  CQJValue MakeNativeFunction(const CString& name, NativeScriptCallback callback) override {
    callbacks[name] = callback;
    return CQJValue(name);
  }
  CDorvoObj* GetMovieObject(CQJObjectBase* object) override {
    auto it = objects.find(object);
    return it == objects.end() ? nullptr : it->second;
  }
  // Calls the method `name` of `self` as a script would.
  CQJValue Call(CSymbolObj* self, const char16_t* name, const CQJValueArray& args) {
    CQJValue f;
    EXPECT_TRUE(self->GetScriptProperty(CString(name), f));
    auto it = callbacks.find(f.ToString());
    if (it == callbacks.end()) {
      ADD_FAILURE() << "no method " << CString(name).ToUtf8();
      return {};
    }
    CQJObjectHandle object = GetScriptGlobalObject();
    objects[object.GetPointer()] = self;
    CQJValue result;
    it->second(nullptr, object.GetPointer(), args, result);
    objects.erase(object.GetPointer());
    return result;
  }
  // The method objects are made once per process.
  static inline std::map<CString, NativeScriptCallback> callbacks;
  std::map<CQJObjectBase*, CDorvoObj*> objects;

 private:
  IScriptEngineBridge* m_previous;
};

TEST(ShapeMerge, ScriptMethodsGroupAndConvert) {
  ScopedServices<ScriptedServices> services;
  TBridge bridge;
  Scene s;
  CGraphicObj* a = AddRect(s.scene, {0, 0, 100, 100}, kRed, Placement(0, 0));
  CGraphicObj* b = AddRect(s.scene, {0, 0, 100, 100}, kGreen, Placement(500, 0));
  CGraphicObj* c = AddRect(s.scene, {0, 0, 100, 100}, kBlue, Placement(1000, 0));
  s.scene->AddChildToSelection(a, false);
  s.scene->AddChildToSelection(b, false);
  // A type it does not know: undefined, nothing made.
  EXPECT_TRUE(bridge.Call(s.scene, u"groupSelection", {CQJValue(u"circle")}).IsUndefined());
  EXPECT_EQ(s.scene->GetChildCount(), 3);
  // Type names in any case; the two selected shapes become one.
  const CQJValue merged = bridge.Call(s.scene, u"groupSelection", {CQJValue(u"Shape")});
  EXPECT_EQ(merged.GetTypeName(), CString(u"boolean"));
  EXPECT_TRUE(merged.ToBoolean());
  EXPECT_EQ(s.scene->GetChildCount(), 2);
  // "group" on the third shape: it alone goes into a new group.
  EXPECT_TRUE(bridge.Call(c, u"group", {CQJValue(u"GROUP")}).ToBoolean());
  auto* group = dynamic_cast<CSymbolObj*>(s.scene->GetChildAt(s.scene->FindChild(c->GetParentObj())));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsPlainSymbolObj());
  // "convert" the group into a clip; "convertSelection" makes buttons.
  bridge.Call(group, u"convert", {CQJValue(u"movieclip")});
  EXPECT_TRUE(dynamic_cast<CSymbolObj*>(group->GetParentObj())->IsSpriteObj());
  s.scene->ClearSelection();
  for (POSITION p = s.scene->GetChildren().GetHeadPosition(); p; p = s.scene->GetChildren().Next(p)) {
    s.scene->AddToSelection(p, false);
  }
  EXPECT_TRUE(bridge.Call(s.scene, u"convertSelection", {CQJValue(u"buttons")}).ToBoolean());
  for (POSITION p = s.scene->GetChildren().GetHeadPosition(); p;) {
    EXPECT_TRUE(s.scene->GetChildren().GetNext(p)->IsButtonObj());
  }
  EXPECT_TRUE(bridge.Call(s.scene, u"convertSelection", {CQJValue(u"shapes")}).IsUndefined());
  EXPECT_TRUE(services->messages.empty());
}

}  // namespace
