// The movie's snap operation: whole pixels, the grid, guides and the handles
// of other objects pull a point as the movie's settings say, each axis on
// its own; a move of the selection snaps by the handles of the objects it
// is not moving.
#include <gtest/gtest.h>

#include <cmath>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "support/one_scene_movie.h"

namespace {

using namespace doccmd;

struct SSnapMovie : test_support::SOneSceneMovie {
  SSnapMovie() {
    // "a" has its reference point at its top left corner, "b" in its centre.
    a = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0), CString(u"a"));
    b = CreateRectangleShapeObject(scene, CDoubleRect(100, 600, 300, 800), CColor(0, 0, 255), CString(u"b"));
    scene->AddChildTail(a);
    scene->AddChildTail(b);
    a->SetStoredReferencePointKind(1);
    b->SetStoredReferencePointKind(5);
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    scene->ClearSelection();
    for (auto aid : {CDocObj::kAidSnapGrid, CDocObj::kAidSnapGuides, CDocObj::kAidSnapHandles, CDocObj::kAidSnapPixels})
      root->SetLayoutAid(aid, false);
    root->SetSnapTolerance(6);
    root->SetGridSpacing(20, 20);
  }
  // The point (stage pixels) snapped; `snapped` false when nothing pulled it.
  CDoublePoint Snap(double x, double y, bool* snapped = nullptr) {
    CDocObj::SnapRequest r;
    r.point = CDoublePoint(x, y);
    const bool any = root->SnapPoint(r);
    if (snapped) *snapped = any;
    return r.result;
  }
  CSymbolObj* a = nullptr;
  CSymbolObj* b = nullptr;
};

TEST(MovieSnapping, EachSettingPullsThePointItsWay) {
  struct SCase {
    const char* what;
    std::vector<CDocObj::LayoutAid> on;
    CDoublePoint point, expected;  // stage pixels
    bool snapped;
  };
  const SCase cases[] = {
      {"nothing on", {}, {12.37, 40.5}, {12.37, 40.5}, false},
      {"pixels", {CDocObj::kAidSnapPixels}, {12.37, 40.5}, {12, 41}, true},
      // Grid of 20 pixels, tolerance 6 pixels.
      {"grid near", {CDocObj::kAidSnapGrid}, {25, 300}, {20, 300}, true},
      {"grid too far", {CDocObj::kAidSnapGrid}, {27, 310}, {27, 310}, false},
      // a's top left corner is its reference handle: it wins over b's left
      // edge although b is nearer (3 pixels against 2).
      {"reference handle", {CDocObj::kAidSnapHandles}, {3, 0}, {0, 0}, true},
      // b's left edge at 5 pixels, far from a's handles but for the stage's.
      {"other handle", {CDocObj::kAidSnapHandles}, {7, 36}, {5, 35}, true},
      {"handles off", {}, {7, 36}, {7, 36}, false},
  };
  for (const SCase& c : cases) {
    SSnapMovie m;
    for (auto aid : c.on) m.root->SetLayoutAid(aid, true);
    bool snapped = false;
    const CDoublePoint r = m.Snap(c.point.x, c.point.y, &snapped);
    EXPECT_EQ(snapped, c.snapped) << c.what;
    EXPECT_NEAR(r.x, c.expected.x, 1e-9) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-9) << c.what;
  }
}

// A guide and a grid line as near as each other: the guide, seen first,
// stays.
TEST(MovieSnapping, GuidesComeBeforeTheGrid) {
  SSnapMovie m;
  m.root->SetLayoutAid(CDocObj::kAidSnapGrid, true);
  m.root->SetLayoutAid(CDocObj::kAidSnapGuides, true);
  m.root->GetGuidesMutable().push_back({false, 24 * 20.0});  // vertical, x = 24 pixels
  const CDoublePoint r = m.Snap(22, 300);
  EXPECT_NEAR(r.x, 24, 1e-9);
}

// The select tool's move: the moved frame's corner lands on b's handle.
TEST(MovieSnapping, AMoveSnapsByTheHandlesOfObjectsItLeaves) {
  SSnapMovie m;
  m.scene->AddChildToSelection(m.a, false);
  // a moved so that its bottom right corner (400, 200) sits at (95, 590):
  // 5 twips from b's top left corner (100, 600) on x, 10 on y.
  const std::vector<CDoublePoint> moved = {CDoublePoint(-305, 390), CDoublePoint(95, 590)};
  bool x = false, y = false;
  EXPECT_TRUE(m.root->SnapMoveToObjectHandles(moved, &x, &y).IsZero()) << "off, nothing moves";
  EXPECT_FALSE(x || y);
  m.root->SetLayoutAid(CDocObj::kAidSnapHandles, true);
  const CDoublePoint correction = m.root->SnapMoveToObjectHandles(moved, &x, &y);
  EXPECT_TRUE(x && y);
  EXPECT_NEAR(correction.x, 5, 1e-9);
  EXPECT_NEAR(correction.y, 10, 1e-9);
}

// The toggles are commands: each checks while its setting is on.
TEST(MovieSnapping, TheToggleCommandsSwitchTheSettings) {
  SSnapMovie m;
  for (UINT id : {doccmd::kSnapHandlesFirst, doccmd::kSnapPixelsFirst}) {
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, id));
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, id), 0);
    RunDocumentCommand(m.doc, id);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, id), 1);
  }
  EXPECT_TRUE(m.root->IsSnapToObjectHandles());
  EXPECT_TRUE(m.root->IsSnapToPixels());
}

}  // namespace
