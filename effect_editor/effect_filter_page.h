// CEffectFilterPage: the "Filter" page of the effect settings panel. The
// filters the effect animates, one group box each headed by the filter's
// name, with a table of its properties in "Start" and "End" columns
// ("Start" left empty where the effect has no start of its own or its
// start filter is of another kind): numbers are fields, flags check boxes, colours
// colour buttons, a gradient's stops a gradient bar with the selected
// stop's colour button, a convolution matrix a grid of its entries under
// its column and row counts. A heading over the list names the columns
// "Name", "Start" and "End"; dragging the end of "Name" sets how wide the
// property names are (kept in the profile, "Settings" "EFPColWid", half the
// list's width until the user sets it). "Insert" drops the menu of filter
// kinds and preset files, "Delete", "Up" and "Down" act on the selected
// filter (the one the focus or a click on its box is in; its heading is
// bold). Below SWF 8 the filters give way to a note that filters need
// SWF 8. The edits go through the owning panel: the list edits as one undo
// entry "Change filter for" the target, a value by the panel's rule into
// every effect it shows.
#pragma once

#include <vector>

#include <wx/panel.h>

#include "imaging/filter_properties.h"

class CEffectBase;
class CEffectSettingsPanel;
class CFilterColumnsHeader;
class wxButton;
class wxFlexGridSizer;
class wxMenu;
class wxSizerItem;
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
  // Keeps the width of the names' column.
  ~CEffectFilterPage() override;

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
  // The heading over the list ("Name", "Start", "End").
  wxWindow* GetHeader() const;
  // The width of the names' column: the user's (or the one kept from the
  // last page), else half the list's width; -1 before the list has a
  // width.
  int GetNameWidth() const;
  void SetNameWidth(int width);
  // The label of a filter's property as laid out.
  wxWindow* GetLabel(int index, int id) const;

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
  // `continuing`: a later step of a gesture whose first step was committed.
  void Commit(Cell& cell, bool continuing = false);
  void ShowSelection();
  void UpdateButtons();
  void ShowInsertMenu();
  // The columns' widths from the name width and the widest value of
  // each column, in the tables and the heading.
  void ApplyWidths();
  // The heading follows the list's sideways scrolling.
  void SyncHeader();

  CEffectSettingsPanel& m_owner;
  wxButton* m_insert = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_up = nullptr;
  wxButton* m_down = nullptr;
  wxStaticText* m_note = nullptr;
  wxScrolledWindow* m_list = nullptr;
  CFilterColumnsHeader* m_header = nullptr;
  std::vector<Cell> m_cells;
  struct Label {
    int index = 0;
    int id = 0;
    wxStaticText* text = nullptr;
  };
  std::vector<Label> m_labels;
  // A row of spacers in each table holds the start and end columns at the
  // width of the widest value among all tables, so that the columns line
  // up under the heading.
  struct Table {
    wxFlexGridSizer* sizer = nullptr;
    wxSizerItem* start = nullptr;
    wxSizerItem* end = nullptr;
  };
  std::vector<Table> m_tables;
  bool m_anyStart = false;
  int m_nameWidth = -1;
  int m_headerScroll = 0;
  std::vector<Group> m_groups;
  std::vector<int> m_shape;
  bool m_built = false;
  int m_selected = -1;
  int m_count = 0;
  bool m_filling = false;
};
