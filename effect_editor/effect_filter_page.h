// CEffectFilterPage: the "Filter" page of the effect settings panel. The
// filters the effect animates, one group of rows each, every property with
// its value at the effect's start and at its end (only the end for an
// effect without a start of its own); "Insert" drops the menu of filter
// kinds and preset files, "Delete", "Up" and "Down" act on the filter of
// the selected row. Below SWF 8 the list gives way to a note that filters
// need SWF 8. The edits go through the owning panel: the list edits as one
// undo entry "Change filter for" the target, a typed value by the panel's
// rule into every effect it shows.
#pragma once

#include <wx/panel.h>

class CEffectBase;
class CEffectSettingsPanel;
class wxButton;
class wxMenu;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;

class CEffectFilterPage : public wxPanel {
 public:
  enum : int {
    kInsertId = 2023,
    kDeleteId = 1472,
    kUpId = 1836,
    kDownId = 1837,
    kListId = 2404,
    kSwfNoteId = 3250,
  };

  CEffectFilterPage(wxWindow* parent, CEffectSettingsPanel& owner);

  // Shows the effect's filters; `filtersWork` tells whether the movie is
  // exported as SWF 8 or later. The selected row stays selected.
  void Fill(const CEffectBase& effect, bool filtersWork);
  wxPropertyGrid* GetGrid() const { return m_grid; }
  // The filter whose rows hold the selection; -1 without one.
  int GetSelectedFilter() const;
  void SelectFilter(int index);
  // The Insert menu (the filter kinds, "Browse...", the preset files).
  wxMenu* BuildInsertMenu() const;

  // Row names: "f<index>" for a filter, "f<index>_<id>" for a property
  // and "f<index>_<id>.s" / ".e" for its start and end values.
  static bool ParseRowName(const wxString& name, int& index, int& id, bool& end);

 private:
  void OnChanged(wxPropertyGridEvent& event);
  void UpdateButtons();
  void ShowInsertMenu();

  CEffectSettingsPanel& m_owner;
  wxButton* m_insert = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_up = nullptr;
  wxButton* m_down = nullptr;
  wxStaticText* m_note = nullptr;
  wxPropertyGrid* m_grid = nullptr;
  int m_count = 0;
  bool m_filling = false;
};
