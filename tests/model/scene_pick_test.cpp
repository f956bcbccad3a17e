// What a click on the stage picks, searching from the deepest selection
// outwards: a closed group as a whole, the inside of an open one, the
// children of the group being edited before those of the scene.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

class ScenePickTest : public ModelTest {};

TEST_F(ScenePickTest, AClickPicksFromTheSelectionOutwards) {
  Owned<TSymbolDoc> root;
  TDocument doc(root.get());
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene");
  auto* group = AddNamed<CSymbolObj>(scene, u"group");
  group->SetPlacementMatrix(Translation(1000, 0));
  TBox* a = AddBox(group, {0, 0, 100, 100});
  TBox* b = AddBox(group, {0, 0, 100, 100}, 500, 0);
  TBox* loose = AddBox(scene, {0, 0, 100, 100}, 3000, 0);
  group->SetExpanded(false);

  struct Step {
    const char* what;
    std::function<void()> change;
    CDoublePoint pixels;
    CDorvoObj* expected;
  };
  const std::vector<Step> steps = {
      {"a closed group as a whole", [] {}, {52.5, 2.5}, group},
      {"a child of the scene", [] {}, {152.5, 2.5}, loose},
      {"nothing there", [] {}, {500, 500}, nullptr},
      {"inside an open group", [&] { group->SetExpanded(true); }, {52.5, 2.5}, a},
      {"an open group that hides its children", [&] { group->SetConcealChildren(true); }, {52.5, 2.5}, group},
      {"editing in the group: its other child", [&] {
         group->SetConcealChildren(false);
         group->SetExpanded(false);
         scene->SelectChild(group);
         group->SelectChild(a);
       }, {77.5, 2.5}, b},
      {"editing in the group: outside it, the scene's child", [] {}, {152.5, 2.5}, loose},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(scene->HitTestFromSelection(step.pixels.x, step.pixels.y), step.expected);
  }
}

}  // namespace
}  // namespace kovrin::test
