#include "properties/undo_history.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "platform/resources.h"
#include "shell/framework/wx_convert.h"

namespace undo_history {

namespace {

constexpr UINT kOriginalDocument = 7086;

// After the first undo the list also holds the state it was undone from,
// at its end: that is no edit of its own.
int EditCount(const CStateList& list) {
  const int n = int(list.GetCount());
  return list.GetCurrentIndex() < 0 ? n : n - 1;
}

int DoneCount(const CStateList& list) {
  return list.GetCurrentIndex() < 0 ? int(list.GetCount()) : list.GetCurrentIndex();
}

// The place of the current state in the list: the count of states when
// every change is in effect.
int CurrentPlace(const CStateList& list) {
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

Rows BuildRows(CDorvoDoc* doc) {
  Rows out;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !root->HasChildren()) return out;
  const CStateList& list = *doc->GetStateList();
  const int count = int(list.GetCount());
  if (count == 0) return out;
  for (int i = count - 1; i >= 0; --i) out.rows.push_back({list.GetState(size_t(i))->label, i});
  out.rows.push_back({LoadString(kOriginalDocument), -1});
  // The row of the state before the current one: as many rows above it as
  // states follow it.
  const int before = CurrentPlace(list) - 1;
  out.selected = list.CanUndo() ? count - 1 - before : int(out.rows.size()) - 1;
  return out;
}

int StepsTo(const CStateList& list, int state) {
  const int k = CurrentPlace(list);
  if (state < 0) return -k;
  if (state < k - 1) return -(k - state - 1);
  if (state == k - 1) return 0;
  // The row of the current state itself: one redo makes the state after it
  // current, which leaves that row selected, as for the rows above it.
  return state - k + 1;
}

bool JumpTo(CDorvoDoc* doc, int state) {
  CStateList* list = doc ? doc->GetStateList() : nullptr;
  if (!list) return false;
  int steps = StepsTo(*list, state);
  if (steps == 0) return false;
  DocUpdateScope scope(doc);
  bool changed = false;
  for (; steps < 0 && doc->CanUndo(); ++steps, changed = true) doc->OnEditUndo();
  for (; steps > 0 && doc->CanRedo(); --steps, changed = true) doc->OnEditRedo();
  return changed;
}

}  // namespace undo_history

namespace {
constexpr UINT kStateDescription = 7103;
}  // namespace

void CUndoHistoryPage::OnCreatePanel() {
  m_pList = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL);
  m_pList->InsertColumn(0, ToWx(LoadString(kStateDescription)), wxLIST_FORMAT_LEFT, 500);
  m_pList->InsertColumn(1, wxString());
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pList, 1, wxEXPAND);
  s->SetMinSize(wxSize(160, 120));
  SetSizer(s);
  m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
    if (m_bFilling) return;
    const long row = e.GetIndex();
    CallAfter([this, row] { OnDoubleClick(row); });
  });
}

void CUndoHistoryPage::OnDoubleClick(long row) {
  // The row the user picked, if the list still shows it.
  const long selected = m_pList ? m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
  if (selected < 0 || selected != row || size_t(row) >= m_rows.rows.size()) return;
  undo_history::JumpTo(GetMovie(), m_rows.rows[size_t(row)].state);
}

void CUndoHistoryPage::RefreshPanel() {
  if (!m_pList) return;
  PanelFillGuard guard(m_bFilling);
  m_rows = undo_history::BuildRows(GetMovie());
  m_pList->Freeze();
  m_pList->DeleteAllItems();
  for (size_t i = 0; i < m_rows.rows.size(); ++i) m_pList->InsertItem(long(i), ToWx(m_rows.rows[i].label));
  if (m_rows.selected >= 0) {
    m_pList->SetItemState(m_rows.selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pList->EnsureVisible(m_rows.selected);
  }
  m_pList->Thaw();
  // Nothing to step to: the list takes no clicks.
  m_pList->Enable(!m_rows.rows.empty());
}
