// Transforms, reference and transformation points, bounds, the change
// guard, hit tests and handles of symbols.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "model/simple_symbol_obj.h"
#include "model/symbol_change_guard.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

// Builds small trees of groups, scenes, sprites and boxes and checks exact coordinates worked out
// by hand. A point of a child passes through the child's own placement matrix, then through those
// of its ancestors below the root, and for view coordinates through the root's view matrix as
// well. Bounds, handles and hit tests are checked against that same chain, with changes made
// between measurements to show that the results follow. Each test builds its own tree, but the
// depth counter of the change guard is static and has to be back at 0 once the guards are gone.
class SymbolGeometryTest : public ModelTest {};


TEST_F(SymbolGeometryTest, EmptyGroupsAreABoxPlacedByTheirReferencePoint) {
  // The box of an empty group is 520 wide and high, and the kind says which of its points sits at
  // the origin: kind 1 the top left corner, kind 5 the centre, kind 9 the bottom right corner.
  // Kind 10 gives the same box as kind 5 here.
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

// A new object is built without running its reset: it must start exactly as a
// used object that was reset.
TEST_F(SymbolGeometryTest, ANewObjectStartsAsAResetOne) {
  Owned<CSimpleSymbolObj> fresh;
  Owned<CSimpleSymbolObj> used;
  // The used object is moved away from its start values first, so that a property the reset
  // forgets shows up in the shared checks below.
  used->SetPlacementMatrix(Translation(40, 30));
  used->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 10, 0, 0));
  used->SetBlendMode(3);
  used->SetVisibleInFrame(false);
  CPlaceInfo& p = used->GetPlaceInfo();
  p.characterId = p.firstAltId = p.secondAltId = p.placeCount = p.depth = p.firstDepth = p.nextInlineDepth = 7;
  // stateA starts at 1 while its neighbours start at 0, so 0 is the value that differs from its
  // start.
  p.stateA = 0;
  p.stateB = p.placed = p.placedAsAlt = p.stateC = 1;
  p.writtenRatio = 9;
  p.writtenBlend = 2;
  p.writtenMatrix = p.effectMatrix = p.effectEndMatrix = Translation(5, 5);
  p.writtenCx = p.effectCx = p.effectEndCx = CColorTransform(0, 0, 0, 0, 1, 1, 1, 1);
  used->ResetContents(true);
  // Both objects go through the same checks, so a start value that is changed only in the
  // constructor or only in the reset fails for one of them.
  for (CSimpleSymbolObj* o : {fresh.get(), used.get()}) {
    const CPlaceInfo& q = o->GetPlaceInfo();
    EXPECT_TRUE(o->GetPlacementMatrix().IsIdentity());
    EXPECT_EQ(o->GetColorTransform(), CColorTransform());
    EXPECT_EQ(o->GetBlendMode(), 0);
    EXPECT_TRUE(o->IsVisibleInFrame());
    EXPECT_EQ(o->GetBoundsFlags(), 0);
    // The place info has already been fetched above, so this also shows that merely asking for it
    // does not make the object count as having one.
    EXPECT_FALSE(o->HasPlaceInfo());
    // The two lists match by position: the single 1 belongs to stateA, the fifth entry. A field
    // added to one list needs its start value at the same place in the other.
    EXPECT_EQ(std::vector<int>({q.characterId, q.firstAltId, q.secondAltId, q.placeCount, q.stateA, q.stateB,
                                q.placed, q.placedAsAlt, q.stateC, q.stateD, q.depth, q.firstDepth,
                                q.nextInlineDepth, q.writtenRatio, q.writtenBlend}),
              std::vector<int>({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (const CMatrix3* m : {&q.startMatrix, &q.writtenMatrix, &q.baseMatrix, &q.effectMatrix, &q.effectEndMatrix})
      EXPECT_TRUE(m->IsIdentity());
    for (const CColorTransform* cx : {&q.startCx, &q.writtenCx, &q.baseCx, &q.effectCx, &q.effectEndCx})
      EXPECT_EQ(*cx, CColorTransform());
  }
}

// The children cover 0 to 100 and 200 to 300 on both axes, which unite to 0 to 300. The placement
// then adds 1000 to x only, giving 1000 to 1300 across and 0 to 300 down.
TEST_F(SymbolGeometryTest, BoundsInParentUniteTheChildrenThroughThePlacement) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 100, 100});
  AddBox(g.get(), {0, 0, 100, 100}, 200, 200);
  g->SetPlacementMatrix(Translation(1000, 0));
  CDoubleRect r;
  g->GetBoundsInParent(r, nullptr, false);
  EXPECT_EQ(r, CDoubleRect(1000, 0, 1300, 300));
}

// Fitting a group to its content moves its origin to the centre of its
// children's bounds without moving anything on the stage; an emptied group
// keeps its place.
TEST_F(SymbolGeometryTest, FittingAGroupCentresItsOriginOnItsContent) {
  Owned<CSymbolObj> g;
  // The boxes cover (200, 100) to (300, 200) and (400, 300) to (500, 400). Together they span
  // (200, 100) to (500, 400), with the centre at (350, 250).
  AddBox(g.get(), {0, 0, 100, 100}, 200, 100);
  AddBox(g.get(), {0, 0, 100, 100}, 400, 300);
  g->SetPlacementMatrix(Translation(1000, 500));
  g->InvalidateBoundsCache();
  CDoubleRect before;
  // The bounds in the parent are taken before the fit, because they are the value that must
  // survive it.
  g->GetBoundsInParent(before, nullptr, true);
  EXPECT_TRUE(g->FitToStage());
  CDoubleRect after, inside;
  g->GetBoundsInParent(after, nullptr, true);
  EXPECT_EQ(after, before);
  // The origin takes over the offset of the centre, (350, 250), while the children move back by
  // the same amount. The two shifts cancel out in the parent, which is why the bounds there stay
  // equal.
  EXPECT_EQ(g->GetPlacementTranslation(), CDoublePoint(1000 + 350, 500 + 250));
  g->UnionChildBounds(inside, g->GetChildren(), nullptr, true, true);
  // Seen from inside, the 300 by 300 content now lies evenly around the origin, 150 to each side.
  EXPECT_EQ(inside, CDoubleRect(-150, -150, 150, 150));
  // The return value tells whether anything moved; a second fit finds the centre at the origin and
  // reports false.
  EXPECT_FALSE(g->FitToStage()) << "already centred";
  Owned<CSymbolObj> empty;
  empty->SetPlacementMatrix(Translation(40, 30));
  EXPECT_FALSE(empty->FitToStage());
  EXPECT_EQ(empty->GetPlacementTranslation(), CDoublePoint(40, 30));
}

// The masked content is 1000 wide, yet only the 50 by 50 mask counts while masking is on.
// Switching it off brings the full width back, and the small box adds nothing since it lies inside
// the large one.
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
  // The cached bounds are dropped between the two measurements, so the second one cannot simply
  // repeat the masked result.
  clip->InvalidateBoundsCache();
  clip->GetBoundsInParent(r, nullptr, false);
  EXPECT_EQ(r.Width(), 1000);
}

TEST_F(SymbolGeometryTest, RectangleReferencePoints) {
  const CDoubleRect r(0, 0, 100, 50);
  // Indexed by kind. Kinds 1 to 9 walk the rectangle row by row, from the top left to the bottom
  // right: kind 6 is the middle of the right edge, (100, 25). Kinds 0, 10 and 11 name no grid
  // point and give (0, 0).
  const CDoublePoint expected[] = {{0, 0},  {0, 0},  {50, 0},  {100, 0}, {0, 25}, {50, 25},
                                   {100, 25}, {0, 50}, {50, 50}, {100, 50}, {0, 0}, {0, 0}};
  for (int kind = 0; kind <= 11; ++kind) {
    EXPECT_EQ(CSimpleSymbolObj::GetRectReferencePoint(kind, r), expected[kind]) << kind;
    // An empty rectangle has to give the zero point for the grid kinds too.
    EXPECT_EQ(CSimpleSymbolObj::GetRectReferencePoint(kind, CDoubleRect()), CDoublePoint()) << kind;
  }
}

TEST_F(SymbolGeometryTest, TransformationPoints) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 200, 100});
  // Kind 0 keeps the point where it was and makes it absolute.
  g->SetTransformationPointKind(3);
  // The point is read while kind 3 still derives it from the bounds, as the value to compare with
  // once kind 0 holds it as a fixed position.
  const CDoublePoint before = g->GetCurrentTransformationPoint();
  g->SetTransformationPointKind(0);
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 0);
  EXPECT_EQ(g->GetCurrentTransformationPoint(), before);
  // Names are compared without regard to case; unknown names change nothing.
  g->SetTransformationPointByName(CString(u"CENTER"));
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 10);
  // The name stores kind 10 and not the grid kind 5, though the point lies at the centre of the
  // bounds.
  EXPECT_EQ(g->GetCurrentTransformationPoint(), g->GetBoundsRect(nullptr, true, false, -2).CenterPoint());
  g->SetTransformationPointByName(CString(u"middle"));
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 10);
  // Custom points are kept to half twips.
  EXPECT_TRUE(g->SetCustomTransformationPoint({0.3, 0.2}));
  // Each coordinate goes to the nearest half: 0.3 becomes 0.5 and 0.2 becomes 0.
  EXPECT_EQ(g->GetTransformationPointOffset(), CDoublePoint(0.5, 0.0));
  // (0.4, 0.1) rounds to the same (0.5, 0) that is already stored, so the call reports no change.
  EXPECT_FALSE(g->SetCustomTransformationPoint({0.4, 0.1}));

  // A movie clip that shows no master never keeps a grid kind.
  Owned<CSpriteObj> clip;
  AddBox(clip.get(), {0, 0, 200, 100});
  clip->SetTransformationPointKind(4);
  EXPECT_EQ(clip->GetStoredTransformationPointKind(), 0);
  // The chosen kind still decides the position once, the middle of the left edge of the 200 by 100
  // box, and the result is then kept as an absolute point.
  EXPECT_EQ(clip->GetCurrentTransformationPoint(), CDoublePoint(0, 50));
}

// The stored kind 5 is hidden by the getter, so callers of GetReferencePointKind see 0 whatever
// was stored here. An editor without a name of its own falls back to its type name.
TEST_F(SymbolGeometryTest, SymbolEditorsReportReferenceKindZero) {
  Owned<CSymbolEditor> editor;
  editor->SetStoredReferencePointKind(5);
  EXPECT_EQ(editor->GetReferencePointKind(), 0);
  EXPECT_EQ(editor->GetNameOrTypeName(), CString(u"Symbol Editor"));
}

TEST_F(SymbolGeometryTest, ChangeBeyondMove) {
  // Among these cases only a shift along both axes without a colour effect counts as a plain move.
  // The identity matrix and a shift along y alone both yield true, which callers must not read as
  // proof of scaling or rotation.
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
  // Equal scales of 2 with rotation 0 and skew 90 give a plain doubling: 90 is the angle of an
  // unskewed y axis.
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
  // The pending transform takes the place of the inner symbol's own placement instead of being
  // added to it: y is (500 + 2) * 2 = 1004. The outer one's 9999 is ignored, while its ordinary
  // placement still adds the 10 to x.
  EXPECT_EQ(inner->GetViewMatrix(m, true).TransformPoint({0, 0}), CDoublePoint(22, 1004));
  // Inside a sprite open for editing the chain stops at the sprite.
  auto* clip = new CSpriteObj(scene, true);
  scene->AddChildTail(clip);
  clip->SetPlacementMatrix(Translation(300, 300));
  auto* child = new CSymbolObj(clip);
  clip->AddChildTail(child);
  child->SetPlacementMatrix(Translation(5, 5));
  root->openTimeline = clip;
  // Only the child's (5, 5) and the doubling view remain. With the clip and the scene in the chain
  // the result would be (612, 614).
  EXPECT_EQ(child->GetViewMatrix(m, false).TransformPoint({0, 0}), CDoublePoint(10, 10));
}

TEST_F(SymbolGeometryTest, ChangeGuardKeepsPointsOnTheStage) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 100, 100});
  g->SetReferencePointKind(9, false);
  // Kind 9 puts the point at the bottom right corner of the bounds, so a child added further out
  // would normally drag it along.
  const CDoublePoint before = g->TransformByPlacement(g->GetCurrentReferencePointPos(-2));
  {
    SymbolChangeGuard guard(g.get());
    EXPECT_TRUE(g->GetChangeMark());
    // While the guard lives the stored kind is 0, a fixed point instead of a corner. That is what
    // keeps the new box at (500, 500) from shifting it; the destructor puts kind 9 back.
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
  // Removing the far box shrinks the width from 400 to 100, which would shift a point that
  // depended on the bounds.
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
    // Guarding a nested group also marks the sprite that holds it, as both bounds can change.
    SymbolChangeGuard outer(group);
    EXPECT_TRUE(group->GetChangeMark());
    EXPECT_TRUE(clip->GetChangeMark());
    // The inner guard is destroyed first and must leave the marks to the outer one, which clears
    // them for the group and its parent.
    SymbolChangeGuard inner(group);
  }
  EXPECT_FALSE(group->GetChangeMark());
  EXPECT_FALSE(clip->GetChangeMark());
  // Every guard that raised the depth has to lower it again, the one on the scene and the repeated
  // one included.
  EXPECT_EQ(SymbolChangeGuard::GetDepth(), 0);
}

TEST_F(SymbolGeometryTest, UngroupingMovesChildrenIntoTheParent) {
  Owned<CSymbolObj> parent;
  auto* group = new CSymbolObj(parent.get());
  // This first child takes index 0, so the check below can tell the group's own place, index 1,
  // from the head of the list.
  parent->AddChildTail(new CSymbolObj(parent.get()));
  parent->AddChildTail(group);
  TBox* child = AddBox(group, {0, 0, 10, 10}, 10, 10);
  group->SetPlacementMatrix(Translation(100, 0));
  // The remaining checks make sense only for a dissolved group, so the test stops here on failure.
  ASSERT_TRUE(group->Ungroup(nullptr, nullptr));
  EXPECT_EQ(child->GetParentObj(), parent.get());
  // The group's placement is folded into the child's: (10, 10) + (100, 0) = (110, 10), which keeps
  // the child where it was on the stage.
  EXPECT_EQ(child->GetPlacementTranslation(), CDoublePoint(110, 10));
  EXPECT_EQ(parent->GetChildIndex(parent->FindChild(child)), 1);
  EXPECT_EQ(parent->FindChild(group), nullptr);
  // The parent no longer lists the group, so it is handed over for deletion here, after the last
  // check that compares its pointer.
  CDorvoObj::DeleteLater(group);
}

TEST_F(SymbolGeometryTest, ReferencePointByNameAndMoves) {
  Owned<CSymbolObj> g;
  AddBox(g.get(), {0, 0, 200, 100});
  g->SetReferencePointByName(CString(u"BOTTOMRIGHT"));
  // A point chosen by name is stored as the custom kind 10, not as grid kind 9.
  EXPECT_EQ(g->GetStoredReferencePointKind(), 10);
  // The reference point is the symbol's origin: it lies at the corner.
  EXPECT_EQ(g->TransformByPlacement(g->GetCurrentReferencePointPos(-2)), g->GetPlacementTranslation());
  g->MoveReferencePointTo({50, 25});  // pixels
  EXPECT_EQ(g->GetCurrentReferencePointOnStage(false), CDoublePoint(50, 25));
  g->SetReferencePointByName(CString(u"nowhere"));
  // An unknown name leaves the point where the move has put it.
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
  // Handle 2 is the corner opposite handle 0.
  EXPECT_EQ(h[2], CDoublePoint(2000, 1000));
  // Near the top-left corner, just outside: the corner handle for scaling.
  EXPECT_EQ(box->HitTestHandle({-40, -40}, false), 0);
  // The hit test returns the same index for scaling and for rotating; the root's rotate flag tells
  // the two apart, so it has to be read after each test.
  EXPECT_FALSE(root->rotate);
  // Further out along the diagonal: rotation; refused when constrained.
  EXPECT_EQ(box->HitTestHandle({-300, -300}, false), 0);
  EXPECT_TRUE(root->rotate);
  root->constrained = true;
  EXPECT_EQ(box->HitTestHandle({-300, -300}, false), kNoHandle);
  root->constrained = false;
  // The transformation point square wins over a near handle.
  box->SetTransformationPointKind(1);
  // The top left corner holds both handle 0 and the transformation point, so the answer shows
  // which one takes precedence. The earlier calls pass false and see only the handles.
  EXPECT_EQ(box->HitTestHandle({0, 0}, true), kTransformPointHandle);
  // Far away: nothing.
  EXPECT_EQ(box->HitTestHandle({1000, 500}, false), kNoHandle);
}

// The child under a point, through the whole chain of matrices up to the
// view; each step changes the chain between two tests, and the answer
// follows.
TEST_F(SymbolGeometryTest, HitTestsFollowEveryChangeOfTheMatrixChain) {
  Owned<TSymbolDoc> root;
  TDocument doc(root.get());
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  auto* group = new CSymbolObj(scene);
  scene->AddChildTail(group);
  group->SetPlacementMatrix(Translation(1000, 0));
  TBox* a = AddBox(group, {0, 0, 100, 100});
  TBox* b = AddBox(group, {0, 0, 100, 100}, 500, 0);
  auto* clip = new CSpriteObj(scene, true);
  scene->AddChildTail(clip);
  clip->SetPlacementMatrix(Translation(300, 300));
  TBox* inClip = AddBox(clip, {0, 0, 100, 100}, 5000, 0);
  root->view.SetScaleRotation(2, 2, 0, 90);
  CMatrix3 noPending;
  // The last value is 0 where a usable matrix has 1. Setting it as the pending transform ends the
  // pending state, and the placement counts again.
  noPending.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
  TBox* added = nullptr;

  struct Step {
    const char* what;
    std::function<void()> change;
    CSymbolObj* container;
    CDoublePoint point;
    // The expected child is fetched by a call after the change has run, because the box added in a
    // later step does not exist yet when the table is built.
    std::function<CSymbolObj*()> expected;
  };
  // The pointer is captured by value, since the parameter is gone by the time the returned
  // function is called.
  auto is = [](CSymbolObj* o) { return [o] { return o; }; };
  auto none = [] { return static_cast<CSymbolObj*>(nullptr); };
  // The steps build on each other and must stay in order. Points are in view coordinates: with the
  // doubling view, (2100, 100) is (1050, 50) in the scene, and less the group's 1000 it is (50,
  // 50) in the first box.
  const std::vector<Step> steps = {
      {"first child", [] {}, group, {2100, 100}, is(a)},
      {"second child", [] {}, group, {3100, 100}, is(b)},
      {"between them", [] {}, group, {2500, 100}, none},
      {"the group from the scene", [] {}, scene, {2100, 100}, is(group)},
      {"child moved", [&] { a->SetPlacementMatrix(Translation(200, 0)); }, group, {2500, 100}, is(a)},
      {"old place left", [] {}, group, {2100, 100}, none},
      {"group moved", [&] { group->SetPlacementMatrix(Translation(0, 0)); }, group, {500, 100}, is(a)},
      {"view zoomed out", [&] { root->view.SetIdentity(); }, group, {250, 50}, is(a)},
      {"pending transform of the group", [&] { group->SetPendingTransform(Translation(0, 1000)); }, group,
       {250, 1050}, is(a)},
      {"pending transform of the child", [&] { a->SetPendingTransform(Translation(0, 2000)); }, group,
       {50, 2050}, is(a)},
      {"pending transforms ended", [&] {
         a->SetPendingTransform(noPending);
         group->SetPendingTransform(noPending);
       }, group, {250, 50}, is(a)},
      {"group turned", [&] {
         CMatrix3 m;
         // A quarter turn of both axes sends (x, y) to (-y, x), so the point (250, 50) inside the
         // moved box is found at (-50, 250).
         m.SetScaleRotation(1, 1, 90, 180);
         group->SetPlacementMatrix(m);
       }, group, {-50, 250}, is(a)},
      {"group squeezed to nothing", [&] {
         CMatrix3 m;
         // Zero scales make a matrix that cannot be inverted; the search must then find nothing
         // instead of failing.
         m.SetScaleRotation(0, 0, 0, 90);
         group->SetPlacementMatrix(m);
       }, group, {-50, 250}, none},
      {"group back", [&] { group->SetPlacementMatrix(Translation(0, 0)); }, group, {250, 50}, is(a)},
      {"child removed", [&] { group->DeleteChildAt(group->FindChild(a)); }, group, {250, 50}, none},
      {"child added", [&] { added = AddBox(group, {0, 0, 100, 100}, 200, 0); }, group, {250, 50},
       [&] { return static_cast<CSymbolObj*>(added); }},
      {"clip closed", [] {}, clip, {5350, 350}, is(inClip)},
      {"clip open: its chain stops at the clip", [&] { root->openTimeline = clip; }, clip, {5050, 50}, is(inClip)},
      {"clip closed again", [&] { root->openTimeline = nullptr; }, clip, {5050, 50}, none},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // The change has to run first; the search must then use the new matrices and nothing kept from
    // the step before.
    EXPECT_EQ(step.container->FindChildAt(0, step.point.x, step.point.y), step.expected());
  }
}

// Handles on the stage come from the same chain as the view matrix, to the
// last bit, however the chain turns, skews and scales; and a hit test of
// the children finds what each child's own test finds.
TEST_F(SymbolGeometryTest, StageHandlesAndHitTestsAgreeWithTheViewMatrix) {
  Owned<TSymbolDoc> root;
  TDocument doc(root.get());
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  scene->SetPlacementMatrix(Translation(-30, 70));
  auto* group = new CSymbolObj(scene);
  scene->AddChildTail(group);
  CMatrix3 turned;
  turned.SetScaleRotation(1.5, 0.75, 30, 110);
  turned.SetTranslation({400, -200});
  group->SetPlacementMatrix(turned);
  root->view.SetScaleRotation(0.8, 1.25, -10, 85);
  std::vector<TBox*> boxes;
  for (int i = 0; i < 6; ++i) {
    boxes.push_back(AddBox(group, {0, 0, 300, 200}, 170.0 * i, 90.0 * (i % 3)));
    CMatrix3 m;
    // Scale, rotation and skew differ from box to box. For i = 0 the box is upright, for i = 3
    // both angles are 135 so its axes fall together and it has no area, and for i = 4 and 5 it is
    // mirrored.
    m.SetScaleRotation(1 + 0.1 * i, 1 - 0.05 * i, 45.0 * i, 90 + 15.0 * i);
    m.SetTranslation({170.0 * i, 90.0 * (i % 3)});
    boxes.back()->SetPlacementMatrix(m);
  }
  for (TBox* box : boxes) {
    CDoublePoint onStage[4];
    box->GetHandlePointsOnStage(onStage, 4, 1);
    CDoublePoint own[4];
    box->GetHandlePoints(own, 4, true);
    CMatrix3 view;
    box->GetViewMatrix(view, true);
    // The comparison is exact, without a tolerance, so both ways must do their arithmetic in the
    // same order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(onStage[i], view.TransformPoint(own[i]));
  }
  int hits = 0;
  for (double y = -800; y <= 1600; y += 37) {
    for (double x = -800; x <= 1600; x += 41) {
      CSymbolObj* expected = nullptr;
      // The first box hit in the order of adding is the expected one, so overlapping boxes also
      // check the order in which the group tries its children.
      for (TBox* box : boxes) {
        if (box->HitTest(0, {x, y}, true)) {
          expected = box;
          break;
        }
      }
      hits += expected ? 1 : 0;
      // The first mismatch ends the test, which spares thousands of repeated failures from the
      // grid.
      ASSERT_EQ(group->FindChildAt(0, x, y), expected) << x << ", " << y;
    }
  }
  // Without a single hit the loop would only have compared null with null.
  EXPECT_GT(hits, 0);
}

// A box that keeps the stage handles it sees while a hit test tries it.
class TProbeBox : public TBox {
 public:
  using TBox::TBox;
  // The handles are recorded before the base class runs, while the search of the parent is still
  // under way. That captures what the child is given in the middle of a search, which a call made
  // afterwards could not show.
  bool HitTest(int option, const CDoublePoint& point, bool withFillHandles) override {
    GetHandlePointsOnStage(seen, 4, 1);
    return TBox::HitTest(option, point, withFillHandles);
  }
  CDoublePoint seen[4];
};

// An ordinary comparison treats 0.0 and -0.0 as equal; comparing the bits tells them apart.
uint64_t BitsOf(double d) { return std::bit_cast<uint64_t>(d); }

CMatrix3 Turned(double sx, double sy, double rotation, double skew, double tx, double ty) {
  CMatrix3 m;
  m.SetScaleRotation(sx, sy, rotation, skew);
  m.SetTranslation({tx, ty});
  return m;
}

// The stage handles that a hit test of the children works with are the
// points of the child's full view matrix, bit for bit, whichever factors
// the chain holds: the hit test may take a shorter way to them, never to
// other values.
TEST_F(SymbolGeometryTest, HitTestHandlesAreTheViewMatrixPointsBitForBit) {
  const CMatrix3 identity;
  CMatrix3 signedZeros;
  // Adding 0.0 to -0.0 gives 0.0, so leaving a factor that looks like the identity out of the
  // chain can change the sign of a zero. These matrices bring such a difference to light.
  signedZeros.SetValues(1, -0.0, -0.0, -0.0, 1, -0.0, 250, -0.0, 1);
  CMatrix3 halfTurnAtOrigin;
  halfTurnAtOrigin.SetValues(-1, -0.0, 0, -0.0, -1, 0, -0.0, -0.0, 1);
  CMatrix3 noPending;
  noPending.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
  struct Case {
    const char* what;
    CMatrix3 view, scene, group, groupPending, box, boxPending;
    bool inOpenClip;
  } cases[] = {
      {"translations only", identity, identity, identity, noPending, Translation(170, 90), noPending, false},
      {"turned and skewed chain", Turned(0.8, 1.25, -10, 85, 3, -7), Translation(-30, 70),
       Turned(1.5, 0.75, 30, 110, 400, -200), noPending, Turned(1.2, 0.9, 45, 120, 170, 90), noPending, false},
      {"mirrored child, signed zeros", Turned(2, 2, 0, 90, 0, 0), identity, signedZeros, noPending,
       Turned(-1, 1, 0, 90, -35, 12), noPending, false},
      {"the child's own signed zeros alone", identity, identity, identity, noPending, halfTurnAtOrigin, noPending,
       false},
      {"pending transforms", Turned(0.5, 0.5, 0, 90, 11, 13), identity, Translation(1000, 0),
       Turned(1.1, 0.9, 15, 95, 0, 1000), Turned(0.7, 1.3, 200, 300, 80, -40), Translation(0, 2000), false},
      {"inside the open movie clip", Turned(1.5, 1.5, 20, 110, 5, 5), Translation(40, 40),
       Turned(3, 3, 10, 100, 300, 300), noPending, Turned(1, 2, 70, 160, 5000, 0), noPending, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owned<TSymbolDoc> root;
    TDocument doc(root.get());
    root->view = c.view;
    auto* scene = new CSceneObj(root.get());
    root->AddChildTail(scene);
    scene->SetPlacementMatrix(c.scene);
    // For the open clip case the group is itself the sprite being edited, so its own placement and
    // the scene's must drop out of the chain.
    CSymbolObj* group = c.inOpenClip ? new CSpriteObj(scene, true) : new CSymbolObj(scene);
    scene->AddChildTail(group);
    group->SetPlacementMatrix(c.group);
    group->SetPendingTransform(c.groupPending);
    if (c.inOpenClip) root->openTimeline = group;
    std::vector<TProbeBox*> boxes;
    for (int i = 0; i < 3; ++i) {
      // The left edge lies at exactly 0, so signed zeros can reach the handle points, and the
      // fractional sizes add values that are not whole numbers.
      auto* box = new TProbeBox(group, {0, -10, 300.5, 200.25});
      group->AddChildTail(box);
      CMatrix3 m = c.box;
      // The first box keeps the case's matrix untouched, signed zeros included; the others are
      // shifted so that each child has a matrix of its own.
      if (i > 0) m.Translate({130.0 * i, -70.0 * i});
      box->SetPlacementMatrix(m);
      // Only the middle box gets the pending transform of the case. Its neighbours show that
      // nothing of it carries over to the children tried before or after it.
      box->SetPendingTransform(i == 1 ? c.boxPending : noPending);
      boxes.push_back(box);
    }
    // Far from every box: each one is tried.
    ASSERT_EQ(group->FindChildAt(0, 1e9, 1e9), nullptr);
    for (TProbeBox* box : boxes) {
      CDoublePoint own[4], alone[4];
      box->GetHandlePoints(own, 4, true);
      // The same handles are asked for once more outside a search, so both ways are held to the
      // view matrix.
      box->GetHandlePointsOnStage(alone, 4, 1);
      CMatrix3 view;
      box->GetViewMatrix(view, true);
      for (int i = 0; i < 4; ++i) {
        const CDoublePoint expected = view.TransformPoint(own[i]);
        EXPECT_EQ(BitsOf(box->seen[i].x), BitsOf(expected.x)) << i;
        EXPECT_EQ(BitsOf(box->seen[i].y), BitsOf(expected.y)) << i;
        EXPECT_EQ(BitsOf(alone[i].x), BitsOf(expected.x)) << i;
        EXPECT_EQ(BitsOf(alone[i].y), BitsOf(expected.y)) << i;
      }
    }
  }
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
  // The rectangle encloses the first box and stays clear of the one at 500, so exactly one child
  // is counted.
  EXPECT_EQ(g->SelectChildrenInRect({-10, -10, 200, 200}, true, 0, 0), 1);
  EXPECT_TRUE(g->IsChildObjectSelected(a));
  // With 4 as the third argument a marquee that meets nothing leaves the old selection alone. With
  // 0, as in the next call, the same empty marquee clears it.
  EXPECT_EQ(g->SelectChildrenInRect({1000, 1000, 2000, 2000}, false, 4, 0), 0);
  EXPECT_TRUE(g->IsChildObjectSelected(a));
  EXPECT_EQ(g->SelectChildrenInRect({1000, 1000, 2000, 2000}, false, 0, 0), 0);
  EXPECT_FALSE(g->HasSelection());
}

}  // namespace
}  // namespace kovrin::test
