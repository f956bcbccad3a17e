// The object trees' model: the items a tree shows, in display order, each
// with its depth, its object, whether it has children and is expanded, and
// whether it is selected. The outline tree shows the movie's scenes and the
// objects placed in them; the content tree shows the library. Trees are
// filled again from the document each time they refresh and never keep
// names or the selection of their own. The edits (rename in place, reorder
// by drag, place a library item) are each one undo entry. No toolkit header.
#pragma once

#include <vector>

#include "panels/trees/tree_expansion.h"
#include "platform/cstring.h"

class CDorvoDoc;
class CDorvoObj;
class CSceneObj;
struct CDoublePoint;

struct TreeItem {
  CDorvoObj* object = nullptr;
  int depth = 0;
  int parent = -1;  // index of the parent item, -1 for a top item
  bool hasChildren = false;
  bool expanded = false;
  bool selected = false;
  CString text;
  // How the outline marks the row: an object without a name of its own
  // (its type name shows), one left out of the movie, one that is not a
  // symbol (drawn grey), one outside the timeline being edited (grey).
  bool unnamed = false;
  bool excluded = false;
  bool symbol = true;
  bool dimmed = false;
  // The object's own show/hide, lock and outline-view flags (1, 2, 4), and
  // whether the outline offers them (placed objects with visible content,
  // not scenes).
  int flags = 0;
  bool hasFlags = false;
  // The colour (0x00BBGGRR) the object is drawn in while in outline view.
  int outlineColour = 0;
  // The object is being authored as a component: the outline shows it in
  // the author-component colour.
  bool authored = false;
  // The icon of the object's kind (0: none).
  int icon = 0;
  bool operator==(const TreeItem&) const = default;
};

// The movie objects queued for deletion, for a tree about to let go of
// them (compared only: a pointer a tree holds may not be followed).
class PendingDeletions {
 public:
  PendingDeletions();
  ~PendingDeletions();
  bool Holds(const CDorvoObj* object) const;
  // Some item shows an object about to be freed.
  bool AnyIn(const std::vector<TreeItem>& items) const;

 private:
  std::vector<const CDorvoObj*> m_sorted;
};

class ObjectTreeModel {
 public:
  // The items under `top` (its children are the top items): the outline
  // passes the movie root, the content tree the library. The expansion
  // state decides which items show their children; with `expandTop` the
  // top items (the scenes of the outline) always show theirs. Objects
  // outside `context` (the timeline being edited), when given, are dimmed.
  void Fill(CDorvoObj* top, const TreeExpansionState& expansion, bool expandTop, const CDorvoObj* context = nullptr);
  const std::vector<TreeItem>& GetItems() const { return m_items; }
  int Find(const CDorvoObj* object) const;
  // The item's path for the expansion state (texts from the top item).
  CString PathOf(int index) const;
  // Every item that has children and shows them is in `out`.
  void Capture(TreeExpansionState& out) const;

 private:
  void AddChildren(CDorvoObj* parent, int parentIndex, int depth, const TreeExpansionState& expansion,
                   bool expandTop, bool parentDimmed);
  std::vector<TreeItem> m_items;
  const CDorvoObj* m_context = nullptr;
  const CDorvoObj* m_authored = nullptr;
};

namespace tree_edit {

// Renames the object (the name is trimmed; an empty name is refused); one
// undo entry "Change name of " and the name shown before. A name of
// several lines, or one the tree shows otherwise than it is stored, is
// not renamed here: `refusal` (when given) says to use the object's panel.
// False when nothing changed.
bool Rename(CDorvoDoc* doc, CDorvoObj& object, const CString& name, CString* refusal = nullptr);
// Moves `object` to the place of `target` among their parent's children:
// before it, or after it when `after`. Both must share the parent.
bool MoveTo(CDorvoDoc* doc, CDorvoObj& object, CDorvoObj& target, bool after);
// Places an instance of the library item on the timeline at a point of the
// stage (twips) and selects it; null when the item cannot be placed. An
// object of the movie itself (not the library's) is placed as a copy, its
// origin on the point.
CDorvoObj* PlaceLibraryItem(CDorvoDoc* doc, CSceneObj& timeline, CDorvoObj& item, const CDoublePoint& at);
// The middle of the movie's stage in twips (where "Place on Stage" puts an
// instance); the origin without a movie.
CDoublePoint StageCentre(CDorvoDoc* doc);
// Selects the item's object in its parent (the outline's click).
void SelectObject(CDorvoDoc* doc, CDorvoObj& object, bool add);

}  // namespace tree_edit
