// CFilterListPage: the Filters panel. A property grid shows each filter of
// the selected object as a category row whose rows are its properties;
// Insert drops a menu of the filter kinds and "Browse..." for a preset
// file; Delete, Up and Down act on the filter of the selected row. Every
// change is one undo entry "Change filter for <name>" (filter_model.h).
#pragma once

#include "properties/movie_panel.h"

class CSymbolObj;
class wxButton;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;

class CFilterListPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CFilterListPage, CMoviePanel, "CFilterListPage")

 public:
  // Control and command ids.
  enum : int {
    kInsert = 2023,
    kDelete = 1472,
    kUp = 1836,
    kDown = 1837,
    kGrid = 2404,
    kSwfVersionNote = 3250,
    kBrowse = 34509,
    kFirstKind = 34501,  // + the SWF filter id, to 34508
  };
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }

  wxPropertyGrid* GetGrid() const { return m_grid; }
  // The row of property `id` of the filter at `index`; null when none.
  wxPGProperty* FindRow(int index, int id) const;
  // Index of the filter whose row (or one of whose property rows) is
  // selected; -1 without a selection.
  int GetSelectedFilterIndex() const;
  // The command of the Insert menu (a kind or "Browse...").
  void OnInsertCommand(int command);

 private:
  void OnChanged(wxPropertyGridEvent& e);
  void ShowInsertMenu();
  void UpdateButtons();
  // The row the next rebuild selects (after an edit of the panel's own).
  void SelectAfterEdit(int index, int id);
  void MoveSelected(int delta);

  wxPropertyGrid* m_grid = nullptr;
  wxButton *m_insert = nullptr, *m_delete = nullptr, *m_up = nullptr, *m_down = nullptr;
  wxStaticText* m_note = nullptr;
  CSymbolObj* m_shown = nullptr;
  int m_selectedFilter = -1;
  int m_selectedId = 0;
  bool m_pendingSelection = false;
};
