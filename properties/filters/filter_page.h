// CFilterListPage: the Filters panel. A property grid shows each filter of
// the selected object as a row naming its preset file (its button drops
// down the filter menu that replaces it) whose rows are its properties,
// a matrix's cells in rows under the matrix's row;
// A gradient's stops and a convolution matrix selected in the grid are
// also edited under it, on the gradient bar (a gradient's row, double
// clicked, also opens its bar in a popup under the cell) or in the matrix's grid of
// fields (filter_value_editors.h), each finished edit one undo entry.
// Insert drops a menu of the filter kinds, the preset files of the filter
// folders, "Browse..." for another preset file and "Save As..." for the
// selected filter; Delete, Up and Down act on the filter of the selected row. Every
// change is one undo entry "Change filter for <name>" (filter_model.h).
// While the frame is previewed the panel shows the filters at that frame
// with the sign of a key (values in the key-frame colour, edits land in
// the key) or of a frame between two keys (nothing can be changed).
#pragma once

#include <wx/string.h>

#include "imaging/filter_list.h"
#include "properties/key_signs.h"
#include "model/dorvo_obj.h"
#include "properties/movie_panel.h"

class CSymbolObj;
class wxButton;
class wxMenu;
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
    kSaveAs = 34510,
    kFirstKind = 34501,  // + the SWF filter id, to 34508
    kTreePlaceholder = 33413,
    kFirstPreset = 34600,  // the preset files of the filter folders, to 34799
    kLastPreset = 34799,
  };
  void OnCreatePanel() override;
  void RefreshPanel() override;
  void ReleaseObject(const CDorvoObj* object) override;
  bool CanArrange() override { return false; }

  wxPropertyGrid* GetGrid() const { return m_grid; }
  const CKeySigns& GetKeySigns() const { return m_keySigns; }
  // The row of property `id` of the filter at `index`; null when none.
  wxPGProperty* FindRow(int index, int id) const;
  // Index of the filter whose row (or one of whose property rows) is
  // selected; -1 without a selection.
  int GetSelectedFilterIndex() const;
  // The command of the Insert menu (a kind, a preset file, "Browse..." or
  // "Save As..." of the selected filter).
  void OnInsertCommand(int command);
  // The Insert menu as it pops up: "Browse...", "Save As..." (with a
  // filter selected), the kinds, then the preset files by folder; its
  // items carry the commands' toolkit ids (WxIdFromCommand).
  wxMenu* BuildInsertMenu();
  // The editor under the grid of the selected row's stops or matrix
  // (a CFilterGradientEditor or CFilterMatrixEditor); null while the
  // selected row holds another value.
  wxWindow* GetValueEditor() const { return m_valueEditor; }
  // The gradient popup of property `id` of the filter at `index`, under
  // its cell (a double click on the row opens it); OK with other stops
  // changes the filter as one undo entry. True when it did.
  bool OpenGradientPopup(int index, int id);
  // A filter row's drop-down: the filter menu, whose choice replaces the
  // filter at `index` in its place ("Save As..." saves it).
  wxMenu* BuildFilterRowMenu(int index);
  void ShowFilterRowMenu(int index);
  // The filter the menu's next command replaces (-1: it inserts).
  void SetReplaceIndex(int index) { m_replaceIndex = index; }

 private:
  void OnChanged(wxPropertyGridEvent& e);
  void ShowInsertMenu();
  void UpdateButtons();
  // The row the next rebuild selects (after an edit of the panel's own).
  void SelectAfterEdit(int index, int id);
  void MoveSelected(int delta);
  // Shows the editor of the selected row's stops or matrix, or hides it.
  void ShowValueEditor();
  // `continuing`: a later step of a gesture (a dragged gradient stop).
  void OnValueEdited(bool continuing);
  // The present gesture of the value editor recorded its undo entry.
  bool m_bGestureLogged = false;
  // A filter's row opened or closed by the user sets the filter's flag.
  void OnExpandedChanged(wxPGProperty* row, bool expanded);
  // The selected row as the shown list's row path, and back.
  void StoreRowPath();
  void RestoreRowPath();

  wxPropertyGrid* m_grid = nullptr;
  wxButton *m_insert = nullptr, *m_delete = nullptr, *m_up = nullptr, *m_down = nullptr;
  wxStaticText* m_note = nullptr;
  wxStaticText* m_valueHeading = nullptr;
  wxWindow* m_valueEditor = nullptr;
  int m_editorFilter = -1, m_editorId = 0;
  CSymbolObj* m_shown = nullptr;
  // A shown object about to be freed is no longer the shown one (the next
  // refresh reads the selection again).
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
  void ReleaseDeletedObjects();
  // The filters shown: the object's own, or those its effects give it at
  // the previewed frame.
  CFilterListHandle m_shownList;
  // The shown filters take edits (an object drawn on the stage, not a
  // sound, video or external media; a movie of SWF 8 or later; not
  // between two keys).
  bool m_editable = false;
  CKeySigns m_keySigns;
  int m_selectedFilter = -1;
  int m_selectedId = 0;
  bool m_pendingSelection = false;
  int m_replaceIndex = -1;
  // The full name of the selected matrix cell (empty: none).
  wxString m_selectedCell;
};
