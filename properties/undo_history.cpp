#include "properties/undo_history.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "shell/framework/wx_convert.h"

namespace undo_history {

namespace {

// After the first undo the list also holds the state it was undone from,
// at its end: that is no edit of its own.
int EditCount(const CStateList& list) {
  const int n = int(list.GetCount());
  return list.GetCurrentIndex() < 0 ? n : n - 1;
}

int DoneCount(const CStateList& list) {
  return list.GetCurrentIndex() < 0 ? int(list.GetCount()) : list.GetCurrentIndex();
}

}  // namespace

std::vector<UndoHistoryEntry> Read(CDorvoDoc* doc) {
  std::vector<UndoHistoryEntry> out;
  CStateList* list = doc ? doc->GetStateList() : nullptr;
  if (!list) return out;
  const int edits = EditCount(*list), done = DoneCount(*list);
  for (int i = 0; i < edits; ++i) out.push_back({list->GetState(size_t(i))->label, i < done});
  return out;
}

bool GoTo(CDorvoDoc* doc, int index) {
  CStateList* list = doc ? doc->GetStateList() : nullptr;
  if (!list) return false;
  const int target = std::max(0, std::min(index + 1, EditCount(*list)));
  bool changed = false;
  // Each step moves the done count by one; a step that does not (a state
  // that could not be restored) ends the walk.
  for (int guard = EditCount(*list) + 1; guard > 0 && DoneCount(*list) != target; --guard) {
    const int before = DoneCount(*list);
    if (before > target) {
      if (!doc->CanUndo()) break;
      doc->OnEditUndo();
    } else {
      if (!doc->CanRedo()) break;
      doc->OnEditRedo();
    }
    if (DoneCount(*list) == before) break;
    changed = true;
  }
  return changed;
}

}  // namespace undo_history

void CUndoHistoryPage::OnCreatePanel() {
  m_pList = new wxListBox(this, kListId);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pList, 1, wxEXPAND);
  s->SetMinSize(wxSize(160, 120));
  SetSizer(s);
  m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    if (m_bFilling) return;
    const int index = e.GetSelection();
    CallAfter([this, index] { undo_history::GoTo(GetMovie(), index); });
  });
}

void CUndoHistoryPage::RefreshPanel() {
  if (!m_pList) return;
  PanelFillGuard guard(m_bFilling);
  m_entries = undo_history::Read(GetMovie());
  wxArrayString items;
  int last = -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    items.Add((m_entries[i].done ? wxString() : wxString("(undone) ")) + ToWx(m_entries[i].label));
    if (m_entries[i].done) last = int(i);
  }
  m_pList->Set(items);
  if (last >= 0) m_pList->SetSelection(last);
}
