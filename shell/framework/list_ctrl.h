// CXListCtrl: a report list used as a small property grid. Cells open in
// place in an edit box or a drop-down list; Tab, the arrows, Page keys and
// Enter move between editable cells; Escape leaves a cell unchanged. The
// parent window hears of changes through the EVT_XLIST_* events. Derived
// lists decide which cells are editable and how (IsEditBoxCell,
// IsComboCell, FillCombo, GetLastColumn).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <wx/listctrl.h>

#include "platform/cstring.h"
#include "platform/types.h"

class wxComboBox;
class wxTextCtrl;

// Posted to the parent: a left press in the list (before anything else);
// the edit box ended; the drop-down list closed or lost the focus; Enter
// in the last row or a click below the rows (the parent may add a row);
// an edit ended or a drop-down list closed (a value may have changed).
wxDECLARE_EVENT(EVT_XLIST_SELCHANGE, wxCommandEvent);
wxDECLARE_EVENT(EVT_XLIST_ENDEDIT, wxCommandEvent);
wxDECLARE_EVENT(EVT_XLIST_ENDCOMBO, wxCommandEvent);
wxDECLARE_EVENT(EVT_XLIST_AUTOINSERT, wxCommandEvent);
wxDECLARE_EVENT(EVT_PROPERTYEDIT_ITEMCHANGE, wxCommandEvent);

namespace xlist {
using Cell = std::pair<int, int>;  // row, column
// The next (or previous) cell after `from` in row-by-row order over columns
// 0..lastColumn, wrapping around the table, for which `editable` holds;
// nothing when no cell does.
std::optional<Cell> StepCell(int rows, int lastColumn, Cell from, bool forward,
                             const std::function<bool(int, int)>& editable);
// The row above or below, wrapping round (only with more than one row).
int StepRow(int rows, int row, bool down);
}  // namespace xlist

class CXListCtrl : public wxListCtrl {
 public:
  CXListCtrl() = default;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxLC_REPORT | wxLC_SINGLE_SEL);
  ~CXListCtrl() override;

  // Opens the cell's editor (keys: the mouse flags of a click; click: where
  // it was, in list coordinates, or null).
  virtual void BeginEdit(int row, int col, UINT keys = 0, const wxPoint* click = nullptr);
  virtual bool CanEditCell(int /*row*/, int /*col*/) { return true; }
  virtual void GetCellEditRect(wxRect& /*rect*/, int /*row*/, int /*col*/) {}
  // True when the derived list opened an editor of its own.
  virtual bool OnBeginEditCell(int /*row*/, int /*col*/, CString& /*text*/, wxRect& /*cell*/, UINT /*keys*/,
                               const wxPoint* /*click*/) {
    return false;
  }
  virtual int GetLastColumn() = 0;
  virtual bool IsEditBoxCell(int row, int col) = 0;
  virtual bool IsComboCell(int row, int col) = 0;
  virtual void FillCombo(int row, int col, wxComboBox* combo) = 0;
  // The open editor's text goes into the cell and the parent takes its data.
  virtual void StoreEdit();
  virtual void DrawGrid();

  void SelectItem(int row);
  void EndEdit();
  void CancelEdit();
  void EndEditIfActive();
  // The cell's rectangle in list coordinates; column 0 stops where column 1
  // starts.
  bool GetCellRect(wxRect& rect, int row, int col) const;
  wxSize EnsureCellVisible(int row, int col);
  void RedrawCell(int row, int col);

  int GetCurrentRow() const { return m_nRow; }
  int GetCurrentColumn() const { return m_nCol; }
  wxWindow* GetActiveEditor() const { return m_pActive; }
  wxTextCtrl* GetEditBox() const { return m_pEdit; }
  wxComboBox* GetComboBox() const { return m_pCombo; }
  // The window that draws the rows and gets their mouse events.
  wxWindow* GetRowsWindow() const { return m_pRows ? m_pRows : const_cast<CXListCtrl*>(this); }

  // Keys for the list or one of its editors; true when taken.
  bool HandleKey(int keyCode, bool shift, wxWindow* from);
  // A left press at `pt` in the rows window's coordinates.
  void HandleLeftDown(const wxPoint& pt, UINT keys);

  bool m_bVerticalLines = true;
  bool m_bHorizontalLines = true;
  int m_nUser = 0;

 protected:
  void Post(wxEventType type);
  void ParentTakesData();
  void OnEditorKillFocus(wxFocusEvent& e);
  void MoveTo(std::optional<xlist::Cell> cell);
  bool IsInList(wxWindow* w) const;

  wxTextCtrl* m_pEdit = nullptr;
  wxComboBox* m_pCombo = nullptr;
  wxWindow* m_pActive = nullptr;
  wxWindow* m_pRows = nullptr;
  int m_nRow = -1;
  int m_nCol = -1;
  bool m_bHeaderTracking = false;
  bool m_bEnding = false;
};
