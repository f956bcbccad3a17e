// ImageGalleryDialogListCtrl: the thumbnail list of the image gallery. Each
// item is a square cell showing one file entry's thumbnail in a frame with
// its caption underneath (shortened with "..." to fit). The list has its own
// keyboard navigation, in-place caption editing, dragging of the selected
// items to a new place with an insertion marker and automatic scrolling,
// and per-item tooltips with the file name, image information and size.
// The parent owns the entries and reorders them; the list reports what the
// user does with events:
//   wxEVT_GALLERY_SELECTION       an item's selected state changed
//   wxEVT_GALLERY_DROP            posted: int = position, extra long 0 when
//                                 a drag starts, 1 when it ends at that index
//   wxEVT_GALLERY_BEGIN_LABEL_EDIT int = item; Veto() keeps it from starting
//   wxEVT_GALLERY_END_LABEL_EDIT  int = item, string = the editor's text,
//                                 extra long 1 when the edit was dropped
//   wxEVT_GALLERY_ACTIVATE        int = item: it was double-clicked, or
//                                 Enter was pressed with it selected
// and the Delete key posts the parent the button command of id 1482.
#pragma once

#include <chrono>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/scrolwin.h>

#include "platform/cstring.h"

class CPropFileEntry;
class wxTextCtrl;
class wxDC;

wxDECLARE_EVENT(wxEVT_GALLERY_SELECTION, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_GALLERY_DROP, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_GALLERY_BEGIN_LABEL_EDIT, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_GALLERY_END_LABEL_EDIT, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_GALLERY_ACTIVATE, wxCommandEvent);

// The lines of `text` word-wrapped to `width` in the DC's font (a word wider
// than the width is broken between characters), and the block's size.
std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& text, int width, wxSize* blockSize = nullptr);

class ImageGalleryDialogListCtrl : public wxScrolledCanvas {
 public:
  // The command id the Delete key posts to the parent.
  static constexpr int kDeleteCommand = 1482;

  ImageGalleryDialogListCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize);
  ~ImageGalleryDialogListCtrl() override;

  // The side of an item's square cell (the gallery uses 128).
  virtual void SetItemSize(int size);
  int GetItemSize() const { return m_itemSize; }
  // The brush of the picture area inside a thumbnail's frame.
  virtual wxBrush CreateBackgroundBrush() const;
  // Room around each cell (none here).
  virtual wxSize GetItemMargin() const { return wxSize(0, 0); }
  // Three lines: the thumbnail's file name, its image information
  // ("WxH FORMAT n bpp") and its size text; empty for no entry.
  virtual CString GetToolTipText(CPropFileEntry* entry);
  // Whether the selected items can be dragged to a new place (a list whose
  // parent keeps its own order says no).
  void SetReorderable(bool reorderable) { m_reorderable = reorderable; }
  bool IsReorderable() const { return m_reorderable; }

  // Deletes every item and inserts the entries (not owned), unselected.
  void FillList(const std::vector<CPropFileEntry*>& entries);
  // Appends an item for the entry (nothing for null), selected when asked.
  void InsertEntry(CPropFileEntry* entry, bool selected);
  // The item's text becomes the caption, or its longest prefix that fits the
  // caption box followed by "...".
  void SetFittedItemText(int index, const CString& caption);
  void DeleteAllItems();

  int GetItemCount() const { return int(m_items.size()); }
  CPropFileEntry* GetItemEntry(int index) const;
  CString GetItemText(int index) const;
  // The thumbnail as last drawn for the item (invalid before it is drawn or
  // when the entry has no picture).
  wxBitmap GetShownThumbnail(int index) const;
  bool IsItemSelected(int index) const;
  bool IsItemFocused(int index) const;
  // Sets the item's selected state (reported when it changes).
  void SetItemSelected(int index, bool selected);
  void SetItemFocused(int index, bool focused);
  // The item alone gets the selected and focused states.
  void SelectOnly(int index);
  // Refreshes the selection list (ascending indexes) from the items.
  void CollectSelection();
  const std::vector<int>& GetSelection() const { return m_selection; }

  // The item's cell in client coordinates (empty for no such item).
  wxRect GetItemRect(int index) const;
  // The item under a client point, -1 for none.
  int HitTest(const wxPoint& point) const;
  // Scrolls the item into view: up when its top is above the client area,
  // else down when its bottom is below it. True when it scrolled.
  bool EnsureItemVisible(int index);
  // Scrolls by a number of pixels (positive: down).
  void ScrollByPixels(int dy);
  int GetScrollPixelY() const;

  // The navigation keys (End, Home, arrows, Page Up and Down, Delete, F2);
  // false for a key the list leaves to the default handling.
  bool HandleNavigationKey(int keyCode);

  // In-place caption editing of one item.
  bool EditLabel(int index);
  wxTextCtrl* GetEditControl() const { return m_editor; }
  int GetEditedItem() const { return m_editedItem; }
  // Ends the edit: reported (dropped when `cancel`), then the editor goes.
  void EndLabelEdit(bool cancel);

  // Dragging the selected items (the mouse does this; tests may too).
  bool BeginDrag(const wxPoint& clientPoint);
  void UpdateDropMarker(int x, int y);
  // Moves the drag to a client point: the marker follows and, near an edge,
  // the list scrolls by itself.
  void DragMove(const wxPoint& clientPoint);
  // Ends the drag and posts the drop at the marker's index.
  void EndDrag();
  bool IsDragging() const { return m_dragImage.IsOk(); }
  const wxRect& GetDropMarker() const { return m_dropMarker; }
  // The index a drop at the current marker goes to.
  int DropIndexOfMarker() const;
  const wxBitmap& GetDragImage() const { return m_dragImage; }

 protected:
  // The picture of an entry fitted into `box` keeping its proportions (the
  // entry's thumbnail, processed); an invalid image draws nothing.
  virtual wxImage MakeThumbnailImage(CPropFileEntry* entry, const wxSize& box);

 private:
  struct Item {
    CPropFileEntry* entry = nullptr;
    CString text;
    bool selected = false;
    bool focused = false;
    wxBitmap thumb;  // the thumbnail drawn for `thumbBox`
    wxSize thumbBox;
  };

  void OnPaint(wxPaintEvent& e);
  void OnSize(wxSizeEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  void OnLeftDouble(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);
  void OnFocus(wxFocusEvent& e);

  void DrawItem(wxDC& dc, int index, const wxRect& square);
  void DrawThumbnail(wxDC& dc, Item& item, const wxRect& picture);
  // The rectangles of an item drawn at `square`.
  wxRect FrameRect(const wxRect& square, bool selected) const;
  wxRect CaptionRect(const wxRect& square, bool selected) const;
  void UpdateLayout();
  int Columns() const;
  void BuildDragImage();
  void NotifySelection(int index);
  void UpdateToolTip(const wxPoint& point);

  std::vector<Item> m_items;
  std::vector<int> m_selection;
  int m_itemSize = 128;
  wxRect m_dropMarker;
  wxBitmap m_dragImage;
  wxPoint m_dragHotSpot, m_dragPoint;
  std::chrono::steady_clock::time_point m_lastAutoScroll;
  // Mouse: where the left button went down, on which item, and whether a
  // click without a drag selects that item alone at the release.
  wxPoint m_downPoint;
  int m_downItem = -1;
  bool m_selectOnUp = false;
  bool m_mouseDown = false;
  int m_anchor = -1;
  int m_toolTipItem = -1;
  wxTextCtrl* m_editor = nullptr;
  int m_editedItem = -1;
  bool m_endingEdit = false;
  bool m_reorderable = true;
};
