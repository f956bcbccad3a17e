// Transforms, reference and transformation points, bounds, the change
// guard, hit tests and handles of symbols.
#include <gtest/gtest.h>

#include "model/symbol_change_guard.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

class SymbolGeometryTest : public ModelTest {};

CMatrix3 Translation(double x, double y) {
  CMatrix3 m;
  m.SetTranslation({x, y});
  return m;
}

TEST_F(SymbolGeometryTest, EmptyGroupsAreABoxPlacedByTheirReferencePoint) {
  struct Case {
    int kind;
    CDoubleRect bounds;
  } cases[] = {
      {1, {0, 0, 520, 520}}, {5, {-260, -260, 260, 260}}, {9, {-520, -520, 0, 0}}, {10, {-260, -260, 260, 260}}};
  for (const Case& c : cases) {
    Owned<CSymbolObj> g;
    g->SetStoredReferencePointKind(c.kind);
    EXPECT_EQ(g->GetBoundsRect(nullptr, true, false, -2), c.bounds) << c.kind;
  }
  // A sound is no visual content: the group stays empty.
  Owned<CSymbolObj> g;
  g->AddChildTail(new TSound(g.get()));
  EXPECT_TRUE(g->IsEmptyForBounds());
}

TEST_F(SymbolGeometryTest, BoundsInParentUniteTheChildrenThroughThePlacement) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 100, 100});
  AddBox(g.get(), {0, 0, 100, 100}, 200, 200);
  g->SetPlacementMatrix(Translation(1000, 0));
  CDoubleRect r;
  g->GetBoundsInParent(r, nullptr, false);
  EXPECT_EQ(r, CDoubleRect(1000, 0, 1300, 300));
}

TEST_F(SymbolGeometryTest, AMaskedSpriteMeasuresOnlyItsMask) {
  Owned<CSpriteObj> clip;
  AddBox(clip.get(), {0, 0, 1000, 1000});
  AddBox(clip.get(), {0, 0, 50, 50}, 10, 10);  // the bottom child is the mask
  clip->SetMasked(true);
  clip->InvalidateBoundsCache();
  CDoubleRect r;
  clip->GetBoundsInParent(r, nullptr, false);
  EXPECT_EQ(r.Width(), 50);
  EXPECT_EQ(r.Height(), 50);
  clip->SetMasked(false);
  clip->InvalidateBoundsCache();
  clip->GetBoundsInParent(r, nullptr, false);
  EXPECT_EQ(r.Width(), 1000);
}

TEST_F(SymbolGeometryTest, RectangleReferencePoints) {
  const CDoubleRect r(0, 0, 100, 50);
  const CDoublePoint expected[] = {{0, 0},  {0, 0},  {50, 0},  {100, 0}, {0, 25}, {50, 25},
                                   {100, 25}, {0, 50}, {50, 50}, {100, 50}, {0, 0}, {0, 0}};
  for (int kind = 0; kind <= 11; ++kind) {
    EXPECT_EQ(CSimpleSymbolObj::GetRectReferencePoint(kind, r), expected[kind]) << kind;
    EXPECT_EQ(CSimpleSymbolObj::GetRectReferencePoint(kind, CDoubleRect()), CDoublePoint()) << kind;
  }
}

TEST_F(SymbolGeometryTest, TransformationPoints) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 200, 100});
  // Kind 0 keeps the point where it was and makes it absolute.
  g->SetTransformationPointKind(3);
  const CDoublePoint before = g->GetCurrentTransformationPoint();
  g->SetTransformationPointKind(0);
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 0);
  EXPECT_EQ(g->GetCurrentTransformationPoint(), before);
  // Names are compared without regard to case; unknown names change nothing.
  g->SetTransformationPointByName(CString(u"CENTER"));
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 10);
  EXPECT_EQ(g->GetCurrentTransformationPoint(), g->GetBoundsRect(nullptr, true, false, -2).CenterPoint());
  g->SetTransformationPointByName(CString(u"middle"));
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 10);
  // Custom points are kept to half twips.
  EXPECT_TRUE(g->SetCustomTransformationPoint({0.3, 0.2}));
  EXPECT_EQ(g->GetTransformationPointOffset(), CDoublePoint(0.5, 0.0));
  EXPECT_FALSE(g->SetCustomTransformationPoint({0.4, 0.1}));

  // A movie clip that shows no master never keeps a grid kind.
  Owned<CSpriteObj> clip;
  AddBox(clip.get(), {0, 0, 200, 100});
  clip->SetTransformationPointKind(4);
  EXPECT_EQ(clip->GetStoredTransformationPointKind(), 0);
  EXPECT_EQ(clip->GetCurrentTransformationPoint(), CDoublePoint(0, 50));
}

TEST_F(SymbolGeometryTest, SymbolEditorsReportReferenceKindZero) {
  Owned<CSymbolEditor> editor;
  editor->SetStoredReferencePointKind(5);
  EXPECT_EQ(editor->GetReferencePointKind(), 0);
  EXPECT_EQ(editor->GetNameOrTypeName(), CString(u"Symbol Editor"));
}

TEST_F(SymbolGeometryTest, ChangeBeyondMove) {
  struct Case {
    CMatrix3 m;
    bool colour;
    bool expected;
  } cases[] = {{CMatrix3(), false, true},
               {Translation(5, 7), false, false},
               {Translation(0, 7), false, true},
               {Translation(5, 7), true, true}};
  for (const Case& c : cases) {
    Owned<CSymbolObj> s;
    s->SetPlacementMatrix(c.m);
    if (c.colour) s->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 0, 0, 0));
    EXPECT_EQ(s->HasChangeBeyondMove(), c.expected);
  }
}

TEST_F(SymbolGeometryTest, MatrixChainsToStageAndView) {
  Owned<TSymbolDoc> root;
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  scene->SetPlacementMatrix(Translation(1, 2));
  auto* outer = new CSymbolObj(scene);
  scene->AddChildTail(outer);
  outer->SetPlacementMatrix(Translation(10, 0));
  auto* inner = new CSymbolObj(outer);
  outer->AddChildTail(inner);
  inner->SetPlacementMatrix(Translation(0, 100));
  root->view.SetScaleRotation(2, 2, 0, 90);

  CMatrix3 m;
  // The stage chain stops below the root: the scene's matrix is the last.
  EXPECT_EQ(inner->GetStageMatrix(m, false).TransformPoint({0, 0}), CDoublePoint(11, 102));
  // The view chain ends with the document's view matrix.
  EXPECT_EQ(inner->GetViewMatrix(m, false).TransformPoint({0, 0}), CDoublePoint(22, 204));
  // Pending transforms: only the innermost one counts.
  CMatrix3 pending = Translation(0, 500);
  inner->SetPendingTransform(pending);
  outer->SetPendingTransform(Translation(9999, 0));
  EXPECT_EQ(inner->GetViewMatrix(m, true).TransformPoint({0, 0}), CDoublePoint(22, 1004));
  // Inside a sprite open for editing the chain stops at the sprite.
  auto* clip = new CSpriteObj(scene, true);
  scene->AddChildTail(clip);
  clip->SetPlacementMatrix(Translation(300, 300));
  auto* child = new CSymbolObj(clip);
  clip->AddChildTail(child);
  child->SetPlacementMatrix(Translation(5, 5));
  root->openTimeline = clip;
  EXPECT_EQ(child->GetViewMatrix(m, false).TransformPoint({0, 0}), CDoublePoint(10, 10));
}

TEST_F(SymbolGeometryTest, ChangeGuardKeepsPointsOnTheStage) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 100, 100});
  g->SetReferencePointKind(9, false);
  const CDoublePoint before = g->TransformByPlacement(g->GetCurrentReferencePointPos(-2));
  {
    SymbolChangeGuard guard(g.get());
    EXPECT_TRUE(g->GetChangeMark());
    EXPECT_EQ(g->GetStoredReferencePointKind(), 0);
    AddBox(g.get(), {0, 0, 10, 10}, 500, 500);
    EXPECT_EQ(g->TransformByPlacement(g->GetCurrentReferencePointPos(-2)), before);
  }
  EXPECT_FALSE(g->GetChangeMark());
  EXPECT_EQ(g->GetStoredReferencePointKind(), 9);

  // A custom reference point stays in place when a child goes.
  Owned<CSymbolObj> c;
  AddBox(c.get(), {0, 0, 100, 100});
  TBox* second = AddBox(c.get(), {0, 0, 100, 100}, 300, 0);
  c->SetReferencePointOffsetKeepingOrigin({40, 0}, false);
  const CDoublePoint stage = c->TransformByPlacement(c->GetCurrentReferencePointPos(-2));
  c->DeleteChildAt(c->FindChild(second));
  EXPECT_EQ(c->GetStoredReferencePointKind(), 10);
  EXPECT_EQ(c->TransformByPlacement(c->GetCurrentReferencePointPos(-2)), stage);

  // Scenes are not guarded; a guard on a guarded symbol does nothing.
  Owned<CSceneObj> scene;
  {
    SymbolChangeGuard guard(scene.get());
    EXPECT_FALSE(scene->GetChangeMark());
  }
  Owned<CSpriteObj> clip;
  auto* group = new CSymbolObj(clip.get());
  clip->AddChildTail(group);
  {
    SymbolChangeGuard outer(group);
    EXPECT_TRUE(group->GetChangeMark());
    EXPECT_TRUE(clip->GetChangeMark());
    SymbolChangeGuard inner(group);
  }
  EXPECT_FALSE(group->GetChangeMark());
  EXPECT_FALSE(clip->GetChangeMark());
  EXPECT_EQ(SymbolChangeGuard::GetDepth(), 0);
}

TEST_F(SymbolGeometryTest, UngroupingMovesChildrenIntoTheParent) {
  Owned<CSymbolObj> parent;
  auto* group = new CSymbolObj(parent.get());
  parent->AddChildTail(new CSymbolObj(parent.get()));
  parent->AddChildTail(group);
  TBox* child = AddBox(group, {0, 0, 10, 10}, 10, 10);
  group->SetPlacementMatrix(Translation(100, 0));
  ASSERT_TRUE(group->Ungroup(nullptr, nullptr));
  EXPECT_EQ(child->GetParentObj(), parent.get());
  EXPECT_EQ(child->GetPlacementTranslation(), CDoublePoint(110, 10));
  EXPECT_EQ(parent->GetChildIndex(parent->FindChild(child)), 1);
  EXPECT_EQ(parent->FindChild(group), nullptr);
  CDorvoObj::DeleteLater(group);
}

TEST_F(SymbolGeometryTest, ReferencePointByNameAndMoves) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 200, 100});
  g->SetReferencePointByName(CString(u"BOTTOMRIGHT"));
  EXPECT_EQ(g->GetStoredReferencePointKind(), 10);
  // The reference point is the symbol's origin: it lies at the corner.
  EXPECT_EQ(g->TransformByPlacement(g->GetCurrentReferencePointPos(-2)), g->GetPlacementTranslation());
  g->MoveReferencePointTo({50, 25});  // pixels
  EXPECT_EQ(g->GetCurrentReferencePointOnStage(false), CDoublePoint(50, 25));
  g->SetReferencePointByName(CString(u"nowhere"));
  EXPECT_EQ(g->GetCurrentReferencePointOnStage(false), CDoublePoint(50, 25));
}

TEST_F(SymbolGeometryTest, HandleTests) {
  Owned<TSymbolDoc> root;
  TDocument doc(root.get());
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  auto* box = AddBox(scene, {0, 0, 2000, 1000});
  CDoublePoint h[8];
  box->GetHandlePointsOnStage(h, 8, 0);
  EXPECT_EQ(h[0], CDoublePoint(0, 0));
  EXPECT_EQ(h[2], CDoublePoint(2000, 1000));
  // Near the top-left corner, just outside: the corner handle for scaling.
  EXPECT_EQ(box->HitTestHandle({-40, -40}, false), 0);
  EXPECT_FALSE(root->rotate);
  // Further out along the diagonal: rotation; refused when constrained.
  EXPECT_EQ(box->HitTestHandle({-300, -300}, false), 0);
  EXPECT_TRUE(root->rotate);
  root->constrained = true;
  EXPECT_EQ(box->HitTestHandle({-300, -300}, false), kNoHandle);
  root->constrained = false;
  // The transformation point square wins over a near handle.
  box->SetTransformationPointKind(1);
  EXPECT_EQ(box->HitTestHandle({0, 0}, true), kTransformPointHandle);
  // Far away: nothing.
  EXPECT_EQ(box->HitTestHandle({1000, 500}, false), kNoHandle);
}

TEST_F(SymbolGeometryTest, FindSelectedChildPrefersTheEarlierSelection) {
  Owned<CSymbolObj> g;
  g->Expand(true, false);
  TBox* a = AddBox(g.get(), {0, 0, 2000, 2000});
  TBox* b = AddBox(g.get(), {0, 0, 2000, 2000}, 1000, 1000);
  g->SelectChild(a);
  g->AddChildToSelection(b, false);
  int handle = 0;
  // Away from every handle, both are hit: the one earlier in the selection.
  CDorvoObj* first = g->GetSelectedChildAt(g->GetSelection().GetHeadPosition());
  EXPECT_EQ(g->FindSelectedChildAt(1500, 1500, handle, false), first);
  EXPECT_EQ(handle, kNoHandle);
  // On a handle of the later one: that one, with the handle.
  EXPECT_EQ(g->FindSelectedChildAt(3000, 3000, handle, false), b);
  EXPECT_EQ(handle, 2);
}

TEST_F(SymbolGeometryTest, MarqueeSelection) {
  Owned<CSymbolObj> g;
  TBox* a = AddBox(g.get(), {0, 0, 100, 100});
  AddBox(g.get(), {0, 0, 100, 100}, 500, 500);
  EXPECT_EQ(g->SelectChildrenInRect({-10, -10, 200, 200}, true, 0, 0), 1);
  EXPECT_TRUE(g->IsChildObjectSelected(a));
  EXPECT_EQ(g->SelectChildrenInRect({1000, 1000, 2000, 2000}, false, 4, 0), 0);
  EXPECT_TRUE(g->IsChildObjectSelected(a));
  EXPECT_EQ(g->SelectChildrenInRect({1000, 1000, 2000, 2000}, false, 0, 0), 0);
  EXPECT_FALSE(g->HasSelection());
}

}  // namespace
}  // namespace kovrin::test
