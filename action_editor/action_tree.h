// CActionTree: the outline on the left of the script panel. It lists the
// movie's objects that carry scripts, in their hierarchy, each with the
// events of its script under it (events are the leaves: the actions inside
// them are the script pane's). A named object shows bold, one without a
// name bold italic, one without events (and not selected) grey; an event
// takes the editor's keyword colour, a comment the comment colour, a
// block's begin and end the operator colour, and with "Highlight Script
// Errors" on, the event that holds the script's syntax error (the object
// itself when it has no events) shows in the error colours. Selecting a row
// asks the panel to show that object's script, or that event in it; Ctrl
// and Shift clicks and Ctrl+A select several events of the shown object,
// which Delete, Cut and Copy then take together. The tooltip of an event
// is its source text.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "model/dorvo_obj.h"
#include "panels/trees/tree_ctrl.h"
#include "platform/cstring.h"

class CDorvoObj;
class CEventObj;
class CSymbolObj;

class CActionTree : public CXTree {
 public:
  CActionTree(wxWindow* parent, wxWindowID id);

  // Fills the rows from the objects under `root` (the root itself when it
  // is a symbol of its own, without a container); `current` is the object
  // the panel shows, whose row is selected when none of its events is.
  void Populate(CDorvoObj* root, CSymbolObj* current);
  // The topmost container of `object`: the movie, or the object itself.
  static CDorvoObj* RootOf(CDorvoObj* object);

  struct SItem {
    CSymbolObj* symbol = nullptr;
    CEventObj* event = nullptr;  // null on an object's own row
  };
  const std::vector<SItem>& GetItems() const { return m_items; }
  int FindRow(const CSymbolObj* symbol, const CEventObj* event) const;
  // The tooltip of a row: an event's source text, tabs as blanks, cut to
  // 256 characters and "..."; empty for an object's row.
  CString GetToolTipText(int row) const;
  static constexpr int kToolTipLimit = 256;

  // What the panel does with the tree's requests.
  std::function<void(CSymbolObj*)> onSelectObject;
  std::function<void(CSymbolObj*, CEventObj*)> onSelectEvent;
  std::function<void(CSymbolObj*, CEventObj*)> onEditEvent;
  // Delete, Ctrl+X (Shift+Delete) and Ctrl+C (Ctrl+Insert) on an event's
  // row: the event, or every selected event of its object when it is one
  // of them.
  std::function<void(CSymbolObj*, CEventObj*)> onDeleteEvent;
  std::function<void(CSymbolObj*, CEventObj*)> onCutEvent;
  std::function<void(CSymbolObj*, CEventObj*)> onCopyEvent;
  // Ctrl or Shift clicks, or Ctrl+A, changed which events of the shown
  // object are selected.
  std::function<void(CSymbolObj*)> onEventsSelected;
  // Tab leaves the tree for the script pane.
  std::function<void()> onLeave;
  // The context menu of a row (its object, and its event or null), at a
  // screen point.
  std::function<void(CSymbolObj*, CEventObj*, const wxPoint&)> onContextMenu;
  // The context menu away from every row.
  std::function<void(const wxPoint&)> onContextMenuAway;
  // Runs before either menu opens: text typed in place on the stage is
  // finished first, so the menu's commands act on the movie as it shows.
  std::function<void()> onBeforeContextMenu;

 protected:
  void OnSelectItem(int row, int modifiers) override;
  void OnItemDoubleClick(int row) override;
  bool OnTreeKey(const wxKeyEvent& key) override;
  void ShowContextMenu(int row, const wxPoint& screen) override;
  // An object's row folds away its events and children, or shows them.
  void OnExpandItem(int row, bool expand) override;
  CString RowTip(int row, int where, int flag) const override;

 private:
  // A Ctrl click adds the event to the selection of its list or takes it
  // out, a Shift click selects the run from the first selected one; in
  // simplified scripting the selected events stay one run (false: refused).
  bool ExtendEventSelection(const SItem& item, int modifiers);
  void AddObject(CSymbolObj* symbol, int depth, CSymbolObj* current, std::vector<XTreeRow>& rows);
  void AddChildren(CDorvoObj* container, int depth, CSymbolObj* current, std::vector<XTreeRow>& rows);
  // The children of `container` listed under the item of `shownUnder`
  // (itself, or the container a hidden child sits in); `concealed`: only
  // the children exposed as children get items.
  void AddChildrenOf(CDorvoObj* container, CDorvoObj* shownUnder, bool concealed, int depth, CSymbolObj* current,
                     std::vector<XTreeRow>& rows);
  std::vector<SItem> m_items;
  CDorvoObj* m_root = nullptr;
  CSymbolObj* m_current = nullptr;
  // The objects whose rows are folded (compared, never followed).
  std::set<const CDorvoObj*> m_collapsed;
  // The event a Shift click selects from: the one clicked last without
  // Shift (followed only while its list holds it).
  CEventObj* m_anchor = nullptr;
  // Deleted objects are about to be freed: the rows are filled again
  // without them.
  void ReleaseDeletedObjects();
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
};
