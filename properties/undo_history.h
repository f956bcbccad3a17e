// The undo history: the document's undo states as the list the panel shows
// (each edit's label, done or undone), and the step to any of them by undo
// and redo. CUndoHistoryPage is the docked panel that lists them.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "properties/movie_panel.h"

class CDorvoDoc;
class wxListBox;

struct UndoHistoryEntry {
  CString label;
  bool done = true;
};

namespace undo_history {

std::vector<UndoHistoryEntry> Read(CDorvoDoc* doc);
// Undoes or redoes until the edits up to `index` are done and those after
// it undone (-1: every edit undone). False when nothing changed.
bool GoTo(CDorvoDoc* doc, int index);

}  // namespace undo_history

class CUndoHistoryPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CUndoHistoryPage, CMoviePanel, "CUndoHistoryPage")

 public:
  static constexpr int kListId = 12350;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  wxListBox* GetList() const { return m_pList; }
  const std::vector<UndoHistoryEntry>& GetEntries() const { return m_entries; }

 private:
  wxListBox* m_pList = nullptr;
  std::vector<UndoHistoryEntry> m_entries;
};
