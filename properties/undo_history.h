// The undo history: the document's undo states as the list the panel shows
// (newest on top, "Original or empty document" at the bottom), and the
// jump to any row by undo and redo steps. CUndoHistoryPage is the docked
// panel that lists them.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "properties/movie_panel.h"

class CDorvoDoc;
class CStateList;
class wxListCtrl;

struct UndoHistoryEntry {
  CString label;
  bool done = true;
};

namespace undo_history {

// The edits of the undo list, oldest first, each done or undone.
std::vector<UndoHistoryEntry> Read(CDorvoDoc* doc);

// The rows of the panel, top to bottom: each undo state, the newest first,
// then the original document (state -1). `selected` is the row of the
// state before the current one (the last state when every change is in
// effect), or the bottom row when nothing can be undone. No rows for a
// movie without content or without undo states.
struct Row {
  CString label;
  int state = -1;  // index in the undo list; -1: the original document
};
struct Rows {
  std::vector<Row> rows;
  int selected = -1;
};
Rows BuildRows(CDorvoDoc* doc);
// The steps from the current state to the row of `state` (-1: the original
// document): negative undo steps, positive redo steps, 0 when that row is
// where the list stands.
int StepsTo(const CStateList& list, int state);
// Takes those steps in one update of the views; false when none.
bool JumpTo(CDorvoDoc* doc, int state);

}  // namespace undo_history

class CUndoHistoryPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CUndoHistoryPage, CMoviePanel, "CUndoHistoryPage")

 public:
  static constexpr int kListId = 3276;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  wxListCtrl* GetList() const { return m_pList; }
  const undo_history::Rows& GetRows() const { return m_rows; }

 private:
  void OnDoubleClick(long row);
  wxListCtrl* m_pList = nullptr;
  undo_history::Rows m_rows;
};
