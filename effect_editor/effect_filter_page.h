// CEffectFilterPage: the "Filter" page of the effect settings panel. The
// filters the effect animates, one group box each headed by the filter's
// name, with a table of its properties in "Start" and "End" columns (only
// "End" for an effect without a start of its own, or whose start filter
// is of another kind); "Insert" drops the menu of filter kinds and preset
// files, "Delete", "Up" and "Down" act on the selected filter (the one the
// focus or a click on its box is in; its heading is bold). Below SWF 8 the
// filters give way to a note that filters need SWF 8. The edits go through
// the owning panel: the list edits as one undo entry "Change filter for"
// the target, a value by the panel's rule into every effect it shows.
#pragma once

#include <vector>

#include <wx/panel.h>

#include "imaging/filter_properties.h"

class CEffectBase;
class CEffectSettingsPanel;
class wxButton;
class wxMenu;
class wxScrolledWindow;
class wxStaticBox;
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
  // exported as SWF 8 or later. The selected filter stays selected.
  void Fill(const CEffectBase& effect, bool filtersWork);
  // The scrolled area holding the filters' boxes.
  wxScrolledWindow* GetList() const { return m_list; }
  // The selected filter; -1 without one.
  int GetSelectedFilter() const;
  void SelectFilter(int index);
  // The control of a filter's property at the start or end (a check box
  // or a field); null when the page shows none.
  wxWindow* GetValueControl(int index, int id, bool end) const;
  // The heading of a filter's box as shown now.
  wxString GetHeading(int index) const;
  // Scrolls the list so that the control is in sight.
  void MakeVisible(wxWindow* control);
  // The Insert menu (the filter kinds, "Browse...", the preset files).
  wxMenu* BuildInsertMenu() const;

 private:
  struct Cell {
    int index = 0;
    int id = 0;
    bool end = true;
    SFilterValue value;
    wxWindow* control = nullptr;
  };
  struct Group {
    wxStaticBox* box = nullptr;
    wxString name;
  };

  // The kind of each filter and whether it shows a start column: the page
  // is built again only when this changes, else values are put in place.
  std::vector<int> ShapeOf(const CEffectBase& effect) const;
  void Build(const CEffectBase& effect);
  void PutValues(const CEffectBase& effect);
  void Commit(Cell& cell);
  void ShowSelection();
  void UpdateButtons();
  void ShowInsertMenu();

  CEffectSettingsPanel& m_owner;
  wxButton* m_insert = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_up = nullptr;
  wxButton* m_down = nullptr;
  wxStaticText* m_note = nullptr;
  wxScrolledWindow* m_list = nullptr;
  std::vector<Cell> m_cells;
  std::vector<Group> m_groups;
  std::vector<int> m_shape;
  bool m_built = false;
  int m_selected = -1;
  int m_count = 0;
  bool m_filling = false;
};
