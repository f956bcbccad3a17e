// Transforming a multiple selection as one: while the option is on
// ("Options"/"TransformAsGroup", on unless the user turned it off) and
// more than one object is selected, the stage shows one frame around them
// all, and its handles scale, turn and skew them together about the
// frame's centre; each object shows its own outline only. With the option
// off every object shows its own handles.
//
// The frame is that of a temporary group object that stands for the
// selection: a symbol whose parent is the timeline the objects are selected
// in (without being one of its children) and whose one child is a rectangle
// shape around them all, centred on the group's origin, the group placed at
// the rectangle's centre. It is built when it is first asked for, made again
// when the selection or the objects' bounds change, and let go when the
// selection changes, the option changes, or the select tool's operation
// ends. The movie stores a group that is built with the timeline it
// belongs to (and the option with it), and lets go of it again as it loads.
//
// As it is built the group keeps what the objects were: its own placement
// first, then each selected object's matrix and size (a shape's scale of
// its points, an external object's width and height, a text field's width
// and line height), in selection order. A drag of the group's frame works
// from those alone, so that each step starts from the state the drag began
// with and the objects end where the group's change takes them.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "base/values/matrix3.h"

class CStageController;
class CSymbolObj;

class CGroupTransform {
 public:
  // The option (read from the options once, then kept).
  static bool IsEnabled();
  // Changes and stores the option; a change lets the group go at once.
  static void SetEnabled(bool on);
  // The option is on, the stage has more than one visible, unlocked object
  // selected, and its movie does not constrain the selection (the select
  // tool's perspective mode).
  static bool IsActiveFor(const CStageController& stage);
  // The frame around the selected objects (window pixels: corners 0-3
  // from the top-left clockwise, edge midpoints 4-7); false when nothing
  // selected has bounds.
  static bool GetFrame(const CStageController& stage, CDoublePoint out[8]);
  // The frame's handle under a window point: 0-7, or -1; `rotate` tells a
  // press just outside a corner, which turns the group.
  static int HitHandle(const CDoublePoint frame[8], const CDoublePoint& window, bool& rotate);

  // The group object of the stage's multiple selection, built on demand;
  // null (and the group let go) while the option is not active for the
  // stage or nothing selected has bounds.
  static CSymbolObj* GetGroupObject(const CStageController& stage);
  // The group object when it is built, without building it.
  static CSymbolObj* GetBuiltGroupObject();
  // Lets go of the group: it leaves its timeline and its rectangle goes.
  // With `fullReset` its own settings (reference point and the like) are
  // those of a new group again.
  static void Release(bool fullReset);
  // Takes over a group object read from a movie (its settings are kept; it
  // must have no parent nor children); false for null.
  static bool Adopt(CSymbolObj* group);
  // Lets go of the group and deletes the group object (the frame goes).
  static void DestroyGroupObject();

  // What the group kept as it was built: the group's placement, then one
  // matrix per selected object (selection order); empty while it is not
  // built.
  static const std::vector<CMatrix3>& GetSavedMatrices();
  // The sizes of the selected objects that have one, in selection order.
  static const std::vector<CDoublePoint>& GetSavedSizes();
  // The size an object takes in that list, or false when it takes none.
  static bool GetObjectSize(CSymbolObj* object, CDoublePoint& out);
  // The group's origin moved onto its reference point (its placement
  // changed, its rectangle moved back): the kept placement moves with it,
  // so that the group's change since it was built stays what it was.
  static void SyncGroupTranslation();
  // Where a selected object goes when the group's placement is `group`:
  // its kept matrix carried by the group's change since it was built (a
  // text or external object whose size changed since then first scaled
  // back to it). False when the object is no member of the built group.
  static bool GetMemberMatrix(const CSymbolObj* member, const CMatrix3& group, CMatrix3& out);
};
