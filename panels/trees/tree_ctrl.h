// CXTree: the tree control of the object trees. It shows rows that its
// owner fills from the document (in display order, each with its depth and
// marks) and draws only the rows in view: a row's text is measured the
// first time it is painted or asked for, so a tree of ten thousand objects
// fills as fast as one of ten. The owner decides what a click, a key, a
// rename or a drag means by overriding the hooks; the tree keeps no
// selection of its own (rows carry the document's).
#pragma once

#include <functional>
#include <vector>

#include <wx/font.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "platform/cstring.h"

class wxBitmap;
class wxTextCtrl;

struct XTreeRow {
  CString text;
  int depth = 0;
  bool hasChildren = false;
  bool expanded = false;
  bool selected = false;
  // How the label is drawn: bold, italic, struck out, in the grey text
  // colour.
  bool bold = false;
  bool italic = false;
  bool struck = false;
  bool grey = false;
  // The label's own colour (0xRRGGBB) in place of the text colours; -1
  // for none.
  int colour = -1;
  // Flag cells at the row's right end (show/hide, lock, outline view),
  // each drawn set when its bit (1, 2, 4) is; the outline-view cell in the
  // object's outline colour (0x00BBGGRR).
  bool hasFlags = false;
  int flags = 0;
  int outlineColour = 0;
  // Colours of the row's own (0x00BBGGRR, -1: the tree's): the label's
  // text, and a background that replaces the selection's highlight.
  int textColour = -1;
  int backColour = -1;
  // The picture before the label: a key of the owner's, who draws it when
  // the row comes into view (RowImage); -1 for none. A row whose key
  // changes is drawn again.
  int image = -1;
  bool operator==(const XTreeRow&) const = default;
};

class CXTree : public wxScrolledCanvas {
 public:
  // Where a point falls on a row.
  enum EHit { kNowhere = 0, kOnButton = 1, kOnIndent = 2, kOnLabel = 4, kRightOfLabel = 8, kOnFlag = 16, kOnImage = 32 };
  static constexpr int kFlagCount = 3;

  CXTree(wxWindow* parent, wxWindowID id);
  ~CXTree() override;

  // The rows to show. Rows equal to the ones shown at the same place keep
  // their measured width; the view stays where it was.
  void SetRows(std::vector<XTreeRow> rows);
  const std::vector<XTreeRow>& GetRows() const { return m_rows; }
  int GetCount() const { return int(m_rows.size()); }
  // The keyboard caret (the row the arrow keys move from), -1 for none.
  int GetCaret() const { return m_caret; }
  void SetCaret(int row);
  // While a click is handled: the caret's row before the click moved it.
  int GetCaretBeforeClick() const { return m_caretBeforeClick; }
  // The row's rectangle in client pixels (with `labelOnly` the label's).
  bool GetRowRect(int row, wxRect& out, bool labelOnly) const;
  // The row under a client point (-1 for none) and where on it; on a flag
  // cell, which one (0 show/hide, 1 lock, 2 outline view).
  int HitTest(const wxPoint& client, int* where = nullptr, int* flag = nullptr) const;
  // A flag cell of a row in client pixels.
  bool GetFlagRect(int row, int flag, wxRect& out) const;
  // The left edge and width of a flag column in client pixels (the cells
  // stay at the window's right edge).
  void GetFlagColumn(int flag, int& left, int& width) const;
  void EnsureVisible(int row);
  // The row at the top of the view (-1 without rows), and a scroll that
  // puts `row` there (as far as the rows below it allow).
  int GetFirstVisibleRow() const;
  void ScrollRowToTop(int row);
  // Told the new top row whenever the user scrolled the tree (bar, wheel
  // or keys that move the view).
  void SetScrolledHandler(std::function<void(int firstRow)> handler) { m_onScrolled = std::move(handler); }
  int GetLineHeight() const { return m_lineHeight; }
  // Room for a picture of `size` pixels square before every label (0: no
  // pictures).
  void SetImageSize(int size);
  // The tip shown while the pointer rests at a client point (empty: none).
  CString TipAt(const wxPoint& client) const;
  // In-place renaming of a row's label: Enter or leaving the field
  // commits, Escape cancels.
  void EditLabel(int row);
  bool IsEditingLabel() const { return m_editor != nullptr; }
  // The row whose label is being edited (-1 for none), and the end of that
  // edit without a rename.
  int GetEditRow() const { return m_editor ? m_editRow : -1; }
  void CancelLabelEdit() { FinishEdit(false); }
  wxTextCtrl* GetLabelEditor() const { return m_editor; }
  // Draws the rows in view into `dc` (as the window's paint does).
  void PaintRows(wxDC& dc);
  // How many label widths were measured since the tree was made.
  long long GetMeasureCount() const { return m_measured; }
  // The row under which a drag would drop now (-1 while none drags).
  int GetDropRow() const { return m_dragging ? m_dropRow : -1; }
  // Where something dragged from elsewhere would go: a line under the row
  // (-1: none).
  void SetInsertLine(int row);
  int GetInsertLine() const { return m_insertLine; }
  // A mouse press is choosing a row now (not a key that moved the caret).
  bool IsInPress() const { return m_inPress; }
  // While rows are dragged the pointer is looked at every 170 ms: beyond
  // the top or the bottom of the tree the dragged rows go one place on that
  // way and the tree scrolls to them. One look at a client point (the
  // timer's tick); true when the rows moved.
  bool DragEdgeTick(const wxPoint& client);
  static constexpr int kDragEdgeMs = 170;

 protected:
  // A click on a row's label, indent or beyond it (`modifiers`: wxMOD_*
  // keys); a keyboard caret move arrives as a plain click.
  virtual void OnSelectItem(int /*row*/, int /*modifiers*/) {}
  virtual void OnExpandItem(int /*row*/, bool /*expand*/) {}
  virtual void OnItemDoubleClick(int row);
  // A click on a row's flag cell.
  virtual void OnFlagClick(int /*row*/, int /*flag*/, int /*modifiers*/) {}
  // The second click of a double click on a flag cell (a plain click again
  // unless the tree says otherwise).
  virtual void OnFlagDoubleClick(int row, int flag) { OnFlagClick(row, flag, 0); }
  virtual bool CanEditItemLabel(int /*row*/) const { return false; }
  virtual void OnItemLabelEdited(int /*row*/, const CString& /*text*/) {}
  virtual bool CanDragItem(int /*row*/) const { return false; }
  // A drag of the row begins: true when the owner carries it on outside the
  // tree (it takes the mouse until the drag ends); false lets the tree move
  // the row within itself where CanDragItem allows.
  virtual bool OnBeginDrag(int /*row*/) { return false; }
  // A drag of `from` dropped on `to` (another row).
  virtual void OnEndDrag(int /*from*/, int /*to*/) {}
  // A drag of rows is over row `over` (-1: below the last row): true when
  // the owner moves what is dragged along with the pointer, step by step
  // (the drop then only ends the drag through OnDragFinished).
  virtual bool OnDragOver(int /*over*/) { return false; }
  virtual void OnDragFinished() {}
  // The pointer is held beyond an edge during a drag: the dragged rows go
  // one place toward the start (-1) or the end (+1); true when they moved.
  virtual bool OnDragStep(int /*direction*/) { return false; }
  // A press on a row let go without a drag.
  virtual void OnPressReleased(int /*row*/) {}
  // The context menu on a row (-1: away from the rows), at a screen point.
  virtual void ShowContextMenu(int /*row*/, const wxPoint& /*screen*/) {}
  // A key the tree does not use itself; true when it was used.
  virtual bool OnTreeKey(const wxKeyEvent& /*key*/) { return false; }
  // The rows `first` to `last` are about to be drawn (the owner may make
  // their pictures).
  virtual void PrepareRows(int /*first*/, int /*last*/) {}
  // The picture of a row whose image key is not -1 (null: none).
  virtual const wxBitmap* RowImage(int /*row*/) { return nullptr; }
  // The tip of a point of a row (`where` and `flag` as HitTest says): by
  // default the whole label where the window cuts it off or it holds line
  // breaks.
  virtual CString RowTip(int row, int where, int flag) const;

 private:
  void OnPaint(wxPaintEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  void OnLeftDouble(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeave(wxMouseEvent& e);
  void ShowTip(const CString& tip);
  void OnContextMenu(wxContextMenuEvent& e);
  void OnRightDown(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);
  void OnRenameTimer(wxTimerEvent& e);
  void OnSize(wxSizeEvent& e);
  void OnFocus(wxFocusEvent& e);

  const wxFont& FontOf(const XTreeRow& row) const;
  // Where the row's picture (or its label without pictures) starts.
  int ItemX(const XTreeRow& row) const;
  int LabelX(const XTreeRow& row) const;
  // The label's width, measured once.
  int LabelWidth(int row) const;
  void UpdateVirtualSize();
  void RefreshRow(int row);
  void EndDrag(bool drop);
  void FinishEdit(bool commit);
  void MoveCaret(int row);
  // Tells the owner of a new top row.
  void NoteScrolled();

  std::vector<XTreeRow> m_rows;
  // Measured label widths, -1 while not measured.
  mutable std::vector<int> m_widths;
  mutable long long m_measured = 0;
  mutable int m_widest = 0;
  mutable wxFont m_fonts[8];
  int m_lineHeight = 18;
  int m_indent = 16;
  int m_imageSize = 0;
  int m_charWidth = 7;
  int m_caret = -1;
  int m_caretBeforeClick = -1;
  // A press that may become a drag.
  int m_pressRow = -1;
  wxPoint m_pressAt;
  bool m_dragging = false;
  // The owner moves the dragged rows itself as the pointer goes.
  bool m_liveDrag = false;
  bool m_inPress = false;
  int m_dropRow = -1;
  int m_insertLine = -1;
  wxTimer m_renameTimer;
  wxTimer m_dragTimer;
  int m_renameRow = -1;
  wxTextCtrl* m_editor = nullptr;
  int m_editRow = -1;
  bool m_finishing = false;
  CString m_tip;
  std::function<void(int)> m_onScrolled;
  int m_reportedFirst = 0;
};
