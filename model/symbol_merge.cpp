// The selection merged into one shape object: its shapes (and those of
// selected plain groups when groups are not kept; texts broken into letter
// shapes first) become one shape whose outline and styles are theirs.
#include <unordered_set>
#include <vector>

#include "model/doc_root.h"
#include "model/shape_object_factory.h"
#include "model/symbol_conversions.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// "Any buttons, movie clips, or objects with effects or mouse events were
// not included when grouping as a shape."
constexpr UINT kMergeLeftOutText = 6329;

// Plain groups inside plain groups are merged too; a hostile depth of
// nesting stops here.
constexpr int kMaxGroupDepth = 64;

struct MergeWalk {
  std::vector<SShapeMergeSource> sources;
  // The groups whose shapes were taken, innermost last.
  std::vector<CSymbolObj*> groups;
  bool leftOut = false;

  // Buttons, clips and objects that play effects or answer the mouse would
  // lose what they do as part of one shape.
  static bool IsLeftOut(CSymbolObj& s) {
    return s.IsButtonObj() || s.IsSpriteObj() || s.HasEffectsList() || s.HasTopLevelOnOrSelfEvent();
  }

  // `s` stands in a container whose coordinates `outer` maps into the
  // merging container's. A text gives way to its letter shapes first.
  void Take(CSymbolObj* s, const CMatrix3& outer, bool intoGroups, int depth) {
    if (IsLeftOut(*s)) {
      leftOut = true;
      return;
    }
    const bool text = s->IsTextObj();
    if (text) {
      CDorvoObj* parent = s->GetParentObj();
      POSITION at = parent ? parent->FindChild(s) : nullptr;
      if (!at || !s->BreakIntoShapes()) return;
      // The text left the tree; what stands in its place now holds its
      // letters (a group of shapes, or one shape).
      CDorvoObj::DeleteLater(s);
      s = DYNAMIC_DOWNCAST(CSymbolObj, parent->GetChildAt(at));
      if (!s) return;
    }
    const CMatrix3 m = s->GetPlacementMatrix().Multiply(outer);
    if (s->IsGraphicObj()) {
      sources.push_back({s, m});
    } else if (s->IsPlainSymbolObj() && (intoGroups || text) && depth < kMaxGroupDepth) {
      groups.push_back(s);
      std::vector<CSymbolObj*> children;
      for (POSITION p = s->GetChildren().GetHeadPosition(); p;) {
        if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, s->GetChildren().GetNext(p))) children.push_back(c);
      }
      // Bottom first: the last child is drawn lowest.
      for (auto it = children.rbegin(); it != children.rend(); ++it) Take(*it, m, true, depth + 1);
    }
  }
};

// Takes the object out of its parent and hands it to the deferred deletion.
void Remove(CDorvoObj* o) {
  CDorvoObj* parent = o->GetParentObj();
  if (POSITION at = parent ? parent->FindChild(o) : nullptr) parent->RemoveChildAtPosition(at);
  CDorvoObj::DeleteLater(o);
}

}  // namespace

bool IsLeftOutOfShapeMerge(CSymbolObj& s) { return MergeWalk::IsLeftOut(s); }

CSymbolObj* MergeSelectionIntoShape(CSymbolObj& container, bool keepGroups) {
  if (!container.HasSelection() || !CanMergeShapeObjects()) return nullptr;
  std::unordered_set<CDorvoObj*> selected;
  {
    CDorvoObjList list;
    container.CollectSelectionInOrder(list);
    for (POSITION p = list.GetHeadPosition(); p;) selected.insert(list.GetNext(p));
  }
  // The selected children in stacking order, top first.
  std::vector<POSITION> ordered;
  for (POSITION p = container.GetChildren().GetHeadPosition(); p;) {
    POSITION here = p;
    if (selected.count(container.GetChildren().GetNext(p))) ordered.push_back(here);
  }
  // Bottom first, so that each shape is drawn over those below it. A text
  // is replaced in its list node, so positions stay good; the new shape goes
  // where the topmost object that gave shapes stands.
  MergeWalk walk;
  POSITION anchor = nullptr;
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, container.GetChildAt(*it));
    if (!s) continue;
    const size_t before = walk.sources.size();
    walk.Take(s, CMatrix3(), !keepGroups, 0);
    if (walk.sources.size() > before) anchor = *it;
  }
  CSymbolObj* shape = walk.sources.empty() ? nullptr : MergeShapeObjects(&container, walk.sources);
  if (shape) {
    container.ClearSelectionWithHook();
    container.InsertChildBefore(anchor, shape);
    for (const SShapeMergeSource& source : walk.sources) Remove(source.shape);
    // Groups that gave all they held go too, innermost first; the others
    // hold what was left out and are fitted to it.
    for (auto it = walk.groups.rbegin(); it != walk.groups.rend(); ++it) {
      CSymbolObj* group = *it;
      if (!group->HasChildren()) {
        Remove(group);
      } else {
        group->InvalidateBoundsCache();
        group->MoveOriginToReferencePoint();
      }
    }
    container.SelectChild(shape);
    container.InvalidateBoundsCache();
  }
  if (walk.leftOut) AfxMessageBox(LoadString(kMergeLeftOutText), MB_OK);
  return shape;
}
