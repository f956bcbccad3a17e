// A symbol whose children go out inline, restarted at the first frame of an
// effect that resets it: the children leave the display list and start again
// from their own placements; the definition is written again only when a
// child no longer stands where the symbol's last effect left it.
#include <gtest/gtest.h>

#include "swf/format/swf_writer.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

// Exports its children inline and counts the definitions it writes.
class TInlineGroup : public CSymbolObj {
 public:
  bool ExportsChildrenInline(CSwf* /*writer*/) override { return true; }
  bool WriteAssetDefinition(CSwf* /*writer*/, int /*frame*/) override {
    ++definitions;
    return true;
  }
  int definitions = 0;
};

CMatrix3 RestartShift(double x, double y) {
  CMatrix3 m;
  m.SetTranslation({x, y});
  return m;
}

void PutOnDisplayList(CSimpleSymbolObj& obj, int id, int depth) {
  CPlaceInfo& info = obj.GetPlaceInfo();
  info.characterId = id;
  info.placed = 1;
  info.depth = depth;
}

class InlineRestartTest : public ModelTest {};

TEST_F(InlineRestartTest, ChildrenStartOverAndAMovedChildRewritesTheDefinition) {
  struct Case {
    const char* name;
    bool groupPlaced;
    bool childMoved;      // its base placement is not its own any more
    bool childRecoloured;  // its base colour is not its own any more
    bool rewritten;
  } cases[] = {
      {"children where they were", true, false, false, false},
      {"a child moved by an earlier effect", true, true, false, true},
      {"a child recoloured by an earlier effect", true, false, true, true},
      {"a group not placed is not checked", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<TInlineGroup> group;
    TBox* first = AddBox(group.get(), CDoubleRect(0, 0, 100, 100), 20, 40);
    TBox* second = AddBox(group.get(), CDoubleRect(0, 0, 100, 100), 200, 0);
    PutOnDisplayList(*group.get(), 7, 0);
    group->GetPlaceInfo().placed = c.groupPlaced ? 1 : 0;
    PutOnDisplayList(*first, 8, 2);
    PutOnDisplayList(*second, 9, 3);
    first->ResetCachedColorTransforms();
    second->ResetCachedColorTransforms();
    if (c.childMoved) second->GetPlaceInfo().baseMatrix = RestartShift(260, 0);
    if (c.childRecoloured) {
      CColorTransform red;
      red.SetIdentity();
      red.SetAdd(CColorTransform::kRed, 64);
      second->GetPlaceInfo().baseCx = red;
    }
    second->GetPlaceInfo().startMatrix = RestartShift(999, 999);
    group->GetPlaceInfo().effectEndCx.SetIdentity();

    CSwf writer;
    group->RestartInlineExport(&writer);

    for (TBox* child : {first, second}) {
      const CPlaceInfo& info = child->GetPlaceInfo();
      EXPECT_EQ(info.depth, 0) << "off the display list";
      EXPECT_EQ(info.startMatrix, child->GetPlacementMatrix());
      EXPECT_EQ(info.baseMatrix, child->GetPlacementMatrix());
      EXPECT_EQ(info.baseCx, child->GetColorTransform());
    }
    EXPECT_EQ(group->definitions, c.rewritten ? 1 : 0);
    EXPECT_EQ(group->GetPlaceInfo().characterId, c.rewritten ? 0 : 7);
  }
}

}  // namespace
}  // namespace kovrin::test
