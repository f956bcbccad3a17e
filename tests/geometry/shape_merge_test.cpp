// The selection merged into one shape: outlines and styles of the selected
// shapes (and of those inside selected groups, or of broken texts) in one new
// shape where they were, with what cannot be merged left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "model/scene_obj.h"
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

}  // namespace
