/*
 * Shows gallery entries as a scrolling grid of thumbnails with captions, and lets the user select,
 * reorder, rename and activate them. The item list holds the state: layout turns an index into a
 * client rectangle, and painting, hit testing, arrow keys and drop marking work from that
 * rectangle. Mouse and key handlers change the selected and focused flags and report to the parent
 * through events. The parent carries out deletes, moves and renames; the list changes no entry
 * itself. The collected selection is a snapshot of the flags, so it must be collected again before
 * it is read. Thumbnails are made when an item is first painted.
 */
#include "properties/images/gallery_list.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "imaging/bits_core.h"
#include "platform/docview.h"
#include "properties/images/picture_preview.h"
#include "properties/images/prop_file_entry.h"
#include "shell/framework/wx_convert.h"

// Sent once per item whose selected state changed; GetInt() is that item's index.
wxDEFINE_EVENT(wxEVT_GALLERY_SELECTION, wxCommandEvent);
// Posted to the parent with GetExtraLong() 0 when a drag begins, and with 1 when it is dropped,
// GetInt() then being the index to insert at.
wxDEFINE_EVENT(wxEVT_GALLERY_DROP, wxCommandEvent);
// A notify event, so the parent can veto it and keep the caption from being edited.
wxDEFINE_EVENT(wxEVT_GALLERY_BEGIN_LABEL_EDIT, wxNotifyEvent);
// GetInt() is the item, GetString() the typed text, and GetExtraLong() is 1 when the edit was
// cancelled. The text is filled in for a cancelled edit too, so check the flag first.
wxDEFINE_EVENT(wxEVT_GALLERY_END_LABEL_EDIT, wxCommandEvent);
// GetInt() is the item. For Enter it matters whether a handler takes the event: an untaken one
// lets the key go on.
wxDEFINE_EVENT(wxEVT_GALLERY_ACTIVATE, wxCommandEvent);

namespace {

// Pixels of scrolling per scroll unit.
constexpr int kScrollUnit = 8;
// How far the mouse moves with the button down before a drag begins.
constexpr int kDragDistance = 4;

// Asked for at each drawing and not kept, so changed system colours show with the next paint.
wxColour SysColour(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

// Lines of a caption drawn centred in `box`, clipped to it.
void DrawWrappedCentred(wxDC& dc, const wxString& text, const wxRect& box) {
  wxSize block;
  const std::vector<wxString> lines = WrapTextLines(dc, text, box.width, &block);
  // A caption can have more lines than the box has room for; the clip keeps them off the item
  // below.
  wxDCClipper clip(dc, box);
  int y = box.y;
  for (const wxString& line : lines) {
    const wxSize extent = dc.GetTextExtent(line);
    dc.DrawText(line, box.x + (box.width - extent.x) / 2, y);
    y += extent.y;
  }
}

}  // namespace

// Breaks text greedily at blanks and newlines and returns at least one line, an empty one for
// empty text. A newline at the very end adds no further line. With 10-pixel characters and a width
// of 50, "ab cdefghij" gives "ab", "cdefg" and "hij". SetFittedItemText measures with it and the
// drawing code draws with it, so both agree on the breaks.
std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& text, int width, wxSize* blockSize) {
  std::vector<wxString> lines;
  int widest = 0, height = 0;
  const int lineHeight = dc.GetCharHeight();
  auto push = [&](const wxString& line) {
    lines.push_back(line);
    widest = std::max(widest, dc.GetTextExtent(line).x);
    height += lineHeight;
  };
  wxString line;
  size_t i = 0;
  const size_t n = text.length();
  while (i < n) {
    if (text[i] == '\n') {
      push(line);
      line.clear();
      ++i;
      continue;
    }
    // The next word with the blanks before it.
    size_t end = i;
    while (end < n && text[end] == ' ') ++end;
    while (end < n && text[end] != ' ' && text[end] != '\n') ++end;
    const wxString word = text.Mid(i, end - i);
    // The blanks before the word are measured with it, so blanks inside a line are kept as typed.
    if (dc.GetTextExtent(line + word).x <= width) {
      line += word;
      i = end;
      continue;
    }
    wxString trimmed = word;
    // Blanks at a break are dropped. When only trailing blanks are left over, the trimmed word is
    // empty and adds no line.
    trimmed.Trim(false);
    if (!line.empty() && dc.GetTextExtent(trimmed).x <= width) {
      // The word starts the next line.
      push(line);
      line = trimmed;
      i = end;
      continue;
    }
    // A word wider than a line is broken between characters.
    if (!line.empty()) {
      push(line);
      line.clear();
    }
    size_t k = 0;
    while (k < trimmed.length()) {
      wxString part;
      // The check for an empty part lets one character through even when it is wider than the
      // line; without it a very small width would loop forever.
      while (k < trimmed.length() && (part.empty() || dc.GetTextExtent(part + trimmed[k]).x <= width))
        part += trimmed[k++];
      // Full parts become lines of their own, but the last part stays open, so the next word can
      // still join it.
      if (k < trimmed.length())
        push(part);
      else
        line = part;
    }
    i = end;
  }
  // An empty last line is pushed only when there is no other, which keeps the result from being
  // empty.
  if (!line.empty() || lines.empty()) push(line);
  if (blockSize) *blockSize = wxSize(widest, height);
  return lines;
}

// wxWANTS_CHARS brings the arrow keys and Enter to OnKeyDown, where the dialog would otherwise use
// them to move between controls. Scrolling is vertical only, since the columns are chosen to fit
// the width.
ImageGalleryDialogListCtrl::ImageGalleryDialogListCtrl(wxWindow* parent, int id, const wxPoint& pos,
                                                       const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxBORDER_SUNKEN | wxVSCROLL | wxWANTS_CHARS) {
  // Needed by the buffered DC in OnPaint: the system erases no background, so OnPaint has to cover
  // the whole client area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetScrollRate(0, kScrollUnit);
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  m_lastAutoScroll = std::chrono::steady_clock::now();
  Bind(wxEVT_PAINT, &ImageGalleryDialogListCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &ImageGalleryDialogListCtrl::OnSize, this);
  Bind(wxEVT_KEY_DOWN, &ImageGalleryDialogListCtrl::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &ImageGalleryDialogListCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &ImageGalleryDialogListCtrl::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &ImageGalleryDialogListCtrl::OnLeftDouble, this);
  Bind(wxEVT_MOTION, &ImageGalleryDialogListCtrl::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &ImageGalleryDialogListCtrl::OnCaptureLost, this);
  Bind(wxEVT_SET_FOCUS, &ImageGalleryDialogListCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &ImageGalleryDialogListCtrl::OnFocus, this);
}

// wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
ImageGalleryDialogListCtrl::~ImageGalleryDialogListCtrl() {
  if (HasCapture()) ReleaseMouse();
}

// Sizes under 16 are raised to 16. Dropping the bitmaps makes the next paint build them at the new
// size.
void ImageGalleryDialogListCtrl::SetItemSize(int size) {
  m_lastAutoScroll = std::chrono::steady_clock::now();
  m_itemSize = std::max(16, size);
  for (Item& item : m_items) item.thumb = wxBitmap();
  UpdateLayout();
}

// Returns an invalid image for a null entry or one without a thumbnail, so callers test IsOk().
// Painting and the drag image both get their pictures here.
wxImage ImageGalleryDialogListCtrl::MakeThumbnailImage(CPropFileEntry* entry, const wxSize& box) {
  CBitsJPEG* bits = entry ? entry->GetThumbnail() : nullptr;
  return bits ? FittedBitsImage(*bits, true, box, 1e9) : wxImage();
}

// The fill behind thumbnails that have a border; the others are drawn on the plain window colour.
wxBrush ImageGalleryDialogListCtrl::CreateBackgroundBrush() const { return wxBrush(SysColour(wxSYS_COLOUR_WINDOW)); }

// Three lines: name, information and size. The name comes from the picture's own file and falls
// back to the entry's path; without pixels the other two lines are empty.
CString ImageGalleryDialogListCtrl::GetToolTipText(CPropFileEntry* entry) {
  if (!entry) return CString();
  CBitsJPEG* thumb = entry->GetThumbnail();
  const CBitsObj* pixels = thumb ? thumb->GetBits().GetPointer() : nullptr;
  CString name = pixels ? FileNameOfPath(pixels->GetFileName()) : CString();
  if (name.IsEmpty()) name = FileNameOfPath(entry->GetPath());
  return name + u"\n" + (pixels ? pixels->GetInfoText() : CString()) + u"\n" +
         (pixels ? pixels->GetSizeText() : CString());
}

// ---- items ----------------------------------------------------------------------------------

void ImageGalleryDialogListCtrl::FillList(const std::vector<CPropFileEntry*>& entries) {
  // InsertEntry lays out and refreshes after each entry; freezing holds the painting back until
  // the list is full.
  Freeze();
  DeleteAllItems();
  for (CPropFileEntry* e : entries) InsertEntry(e, false);
  Thaw();
  Refresh();
}

void ImageGalleryDialogListCtrl::DeleteAllItems() {
  // Ends the edit while the items still exist, because the end event names an item by its index.
  if (m_editor) EndLabelEdit(true);
  m_items.clear();
  m_selection.clear();
  // These are indices into the emptied list and would point at other items once it is filled
  // again.
  m_anchor = m_toolTipItem = m_downItem = -1;
  UnsetToolTip();
  UpdateLayout();
  Refresh();
}

// A null entry is skipped and takes no index. The item has to be in the list before its caption is
// fitted, since the fitting finds it by index.
void ImageGalleryDialogListCtrl::InsertEntry(CPropFileEntry* entry, bool selected) {
  if (!entry) return;
  Item item;
  item.entry = entry;
  item.text = entry->GetCaption();
  m_items.push_back(item);
  const int index = int(m_items.size()) - 1;
  SetFittedItemText(index, entry->GetCaption());
  UpdateLayout();
  if (selected) SetItemSelected(index, true);
  Refresh();
}

// Stores the caption whole when it fits, otherwise the longest prefix found to fit, with "..."
// behind it. The box is as wide as the item and a quarter as high plus 2: for size 96 that is 96
// by 26. GetItemText() returns this shortened text, so the full caption has to come from the
// entry.
void ImageGalleryDialogListCtrl::SetFittedItemText(int index, const CString& caption) {
  if (index < 0 || index >= GetItemCount()) return;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const int boxWidth = m_itemSize, boxHeight = m_itemSize / 4 + 2;
  auto measure = [&](const wxString& text) {
    wxSize block;
    WrapTextLines(dc, text, boxWidth, &block);
    return block;
  };
  const wxString whole = ToWx(caption);
  const wxSize full = measure(whole);
  if (full.x <= boxWidth && full.y <= boxHeight) {
    m_items[size_t(index)].text = caption;
    RefreshRect(GetItemRect(index));
    return;
  }
  // The longest prefix that fits with "..." behind it: the step halves each
  // time it overshoots, so the search ends after a few measurements.
  const int length = int(whole.length());
  int n = length;
  // Example with 40 characters of which 22 fit: the step starts at -10 and tries 40, 30 and 20. 20
  // fits, so it goes up by 5 to 25, back to 20, up by 2 to 22, which fits, and up by 1 to 23,
  // which does not. A miss right after a fit at step 1 ends the search with 22.
  int step = -std::max(1, length / 4);
  bool previousFitted = false;
  wxString best;
  bool anyFitted = false;
  while (true) {
    const wxString candidate = whole.Left(size_t(std::max(0, n))) + "...";
    const wxSize size = measure(candidate);
    if (size.y < boxHeight && size.x < boxWidth) {
      best = candidate;
      anyFitted = true;
      previousFitted = true;
      step = std::abs(step);
      // The step halves after a fit and stays at least 1, so the search cannot stall.
      if (step > 1) step /= 2;
    } else {
      // The second test catches a candidate that is just the dots: nothing shorter is left to try.
      if ((previousFitted && std::abs(step) == 1) || candidate.length() < 4) break;
      step = -std::abs(step);
      previousFitted = false;
    }
    n += step;
    if (n > length) break;  // the whole text with "..." fitted: nothing longer to try
  }
  // A box too small even for the dots still gets them, so the caption is not left blank.
  m_items[size_t(index)].text = FromWx(anyFitted ? best : wxString("..."));
  RefreshRect(GetItemRect(index));
}

// An index out of range gives null, so the -1 that HitTest() returns for a miss can be passed in.
CPropFileEntry* ImageGalleryDialogListCtrl::GetItemEntry(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].entry : nullptr;
}

CString ImageGalleryDialogListCtrl::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].text : CString();
}

wxBitmap ImageGalleryDialogListCtrl::GetShownThumbnail(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].thumb : wxBitmap();
}

bool ImageGalleryDialogListCtrl::IsItemSelected(int index) const {
  return index >= 0 && index < GetItemCount() && m_items[size_t(index)].selected;
}

bool ImageGalleryDialogListCtrl::IsItemFocused(int index) const {
  return index >= 0 && index < GetItemCount() && m_items[size_t(index)].focused;
}

// Returns early when nothing changes, so selecting an already selected item sends no event.
void ImageGalleryDialogListCtrl::SetItemSelected(int index, bool selected) {
  if (index < 0 || index >= GetItemCount() || m_items[size_t(index)].selected == selected) return;
  m_items[size_t(index)].selected = selected;
  RefreshRect(GetItemRect(index));
  // Sent after the flag is stored, and handled before this returns, so a handler that asks
  // IsItemSelected() sees the new state.
  NotifySelection(index);
}

// Setting the focus takes it from the other items, so at most one has it. It marks where the arrow
// keys start and is not drawn, hence no refresh.
void ImageGalleryDialogListCtrl::SetItemFocused(int index, bool focused) {
  if (index < 0 || index >= GetItemCount()) return;
  if (focused)
    for (Item& item : m_items) item.focused = false;
  m_items[size_t(index)].focused = focused;
}

// Deselects the others first, then selects this one, with an event per change: going from items 2
// and 5 to 3 reports 2, 5 and 3. An index of -1 clears selection and focus but leaves the Shift
// anchor as it was.
void ImageGalleryDialogListCtrl::SelectOnly(int index) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (i != index) {
      m_items[size_t(i)].focused = false;
      SetItemSelected(i, false);
    }
  if (index < 0 || index >= GetItemCount()) return;
  SetItemFocused(index, true);
  SetItemSelected(index, true);
  m_anchor = index;
}

void ImageGalleryDialogListCtrl::NotifySelection(int index) {
  wxCommandEvent e(wxEVT_GALLERY_SELECTION, GetId());
  e.SetEventObject(this);
  e.SetInt(index);
  ProcessWindowEvent(e);
}

// Rebuilds the snapshot in ascending order, so its front is the first selected item in the list.
void ImageGalleryDialogListCtrl::CollectSelection() {
  m_selection.clear();
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[size_t(i)].selected) m_selection.push_back(i);
}

// ---- layout ---------------------------------------------------------------------------------

int ImageGalleryDialogListCtrl::Columns() const {
  const int cell = m_itemSize + GetItemMargin().x;
  // At least one column, even in a window narrower than a cell; the layout divides by this number.
  return std::max(1, GetClientSize().x / std::max(1, cell));
}

void ImageGalleryDialogListCtrl::UpdateLayout() {
  const int columns = Columns();
  // Rounds up to whole rows: 7 items in 3 columns take (7 + 2) / 3 = 3 rows.
  const int rows = (GetItemCount() + columns - 1) / columns;
  const wxSize cell(m_itemSize + GetItemMargin().x, m_itemSize + GetItemMargin().y);
  SetVirtualSize(columns * cell.x, rows * cell.y);
}

// The square is in client coordinates with the scroll position applied, and without the margin. It
// moves when the list scrolls, so ask again after scrolling. Rows above the view have a negative
// y, and a bad index gives an empty rectangle.
wxRect ImageGalleryDialogListCtrl::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return wxRect();
  const int columns = Columns();
  const wxSize cell(m_itemSize + GetItemMargin().x, m_itemSize + GetItemMargin().y);
  const wxPoint at = CalcScrolledPosition(wxPoint(index % columns * cell.x, index / columns * cell.y));
  return wxRect(at, wxSize(m_itemSize, m_itemSize));
}

// Margins belong to no item, so a point between two squares gives -1.
int ImageGalleryDialogListCtrl::HitTest(const wxPoint& point) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemRect(i).Contains(point)) return i;
  return -1;
}

int ImageGalleryDialogListCtrl::GetScrollPixelY() const {
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  return y * kScrollUnit;
}

void ImageGalleryDialogListCtrl::ScrollByPixels(int dy) {
  if (dy == 0) return;
  // Rounds away from zero to whole units, so the scroll does not fall short: 17 pixels become 3
  // units (24 pixels), and -9 become -2 units (-16 pixels).
  const int units = dy > 0 ? (dy + kScrollUnit - 1) / kScrollUnit : -((-dy + kScrollUnit - 1) / kScrollUnit);
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  Scroll(x, std::max(0, y + units));
  // The editor is placed over its item's caption, which has just moved; the edit ends with its
  // text kept.
  if (m_editor) EndLabelEdit(false);
  Refresh();
}

// Scrolls just far enough to show the item and tells whether the view moved. Scrolling closes an
// open caption editor.
bool ImageGalleryDialogListCtrl::EnsureItemVisible(int index) {
  const wxRect r = GetItemRect(index);
  if (r.IsEmpty()) return false;
  const int before = GetScrollPixelY();
  if (r.GetTop() < 0)
    ScrollByPixels(r.GetTop());
  else if (r.GetBottom() + 1 > GetClientSize().y)
    ScrollByPixels(r.GetBottom() + 1 - GetClientSize().y);
  return GetScrollPixelY() != before;
}

void ImageGalleryDialogListCtrl::OnSize(wxSizeEvent& e) {
  e.Skip();
  // The column count follows the width, so a resize can move items to other rows.
  UpdateLayout();
  Refresh();
}

// ---- drawing --------------------------------------------------------------------------------

wxRect ImageGalleryDialogListCtrl::FrameRect(const wxRect& square, bool selected) const {
  wxRect frame(square.x, square.y, square.width, m_itemSize * 3 / 4 - 2);
  return frame.Deflate(selected ? 4 : 6);
}

wxRect ImageGalleryDialogListCtrl::CaptionRect(const wxRect& square, bool selected) const {
  // The inset is 4 + 3 when selected and 6 + 1 when not, 7 both ways, so the caption does not move
  // with the selection. For size 96 the inner box ends at row 62 and the caption starts at 68, 28
  // high. DrawItem insets the picture by the same sums; change them together.
  const wxRect inner = FrameRect(square, selected).Deflate(selected ? 3 : 1);
  const int top = inner.GetBottom() + 1 + 5;
  return wxRect(inner.x, top, inner.width, std::max(0, square.GetBottom() + 1 - top));
}

// Keeps the bitmap with the size it was made for and builds it again when that size changes.
// Selecting leaves the picture's size alone, so it costs no rebuild. An entry that gave no image
// is asked again at the next paint.
void ImageGalleryDialogListCtrl::DrawThumbnail(wxDC& dc, Item& item, const wxRect& picture) {
  if (!item.entry || picture.width <= 0 || picture.height <= 0) return;
  if (!item.thumb.IsOk() || item.thumbBox != picture.GetSize()) {
    item.thumbBox = picture.GetSize();
    item.thumb = wxBitmap();
    const wxImage image = MakeThumbnailImage(item.entry, picture.GetSize());
    if (image.IsOk()) item.thumb = wxBitmap(image);
  }
  if (!item.thumb.IsOk()) return;
  dc.DrawBitmap(item.thumb, picture.x + (picture.width - item.thumb.GetWidth()) / 2,
                picture.y + (picture.height - item.thumb.GetHeight()) / 2);
}

void ImageGalleryDialogListCtrl::DrawItem(wxDC& dc, int index, const wxRect& square) {
  Item& item = m_items[size_t(index)];
  const bool selected = item.selected;
  // The editor is a child window and takes the focus from the list; counting it keeps the edited
  // item highlighted.
  const bool focused = HasFocus() || (m_editor && m_editor->HasFocus());
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(SysColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(square);
  const wxRect frame = FrameRect(square, selected);
  dc.SetBrush(wxBrush(SysColour(selected && focused ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(frame);
  // These insets make up for the different frame insets, so the picture stays in place when the
  // selection changes.
  wxRect picture = wxRect(frame).Deflate(selected ? 3 : 1);
  const int border = item.entry ? item.entry->GetThumbnailBorder() : 0;
  if (border != 0) {
    dc.SetBrush(CreateBackgroundBrush());
    dc.DrawRectangle(picture);
    picture.Deflate(border);
  } else {
    dc.SetBrush(wxBrush(SysColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(picture);
  }
  DrawThumbnail(dc, item, picture);
  const wxRect caption = CaptionRect(square, selected);
  // The caption's editor covers the caption while it is open.
  if (m_editor && m_editor->IsShown() && square.Contains(m_editor->GetRect().GetPosition() +
                                                         m_editor->GetRect().GetSize() / 2)) {
    dc.SetBrush(wxBrush(SysColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(caption);
  } else if (!caption.IsEmpty()) {
    wxColour text = SysColour(wxSYS_COLOUR_WINDOWTEXT), back = SysColour(wxSYS_COLOUR_WINDOW);
    if (selected && focused) {
      text = SysColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
      back = SysColour(wxSYS_COLOUR_HIGHLIGHT);
    } else if (selected) {
      back = SysColour(wxSYS_COLOUR_BTNFACE);
    }
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(caption);
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawWrappedCentred(dc, ToWx(item.text), caption);
  }
  // The marker sits on the edge between squares. Each square it touches draws it again, because a
  // square painted later would cover part of it.
  if (!m_dropMarker.IsEmpty() && m_dropMarker.Intersects(square)) {
    dc.SetBrush(wxBrush(SysColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawRectangle(m_dropMarker);
  }
}

// Draws in client coordinates without shifting the DC, since GetItemRect() has the scroll position
// in it already.
void ImageGalleryDialogListCtrl::OnPaint(wxPaintEvent&) {
  // Painted off-screen in one piece, so the thumbnails never flicker.
  wxAutoBufferedPaintDC dc(this);
  dc.SetFont(GetFont());
  const wxSize client = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(SysColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(0, 0, client.x, client.y);
  for (int i = 0; i < GetItemCount(); ++i) {
    const wxRect square = GetItemRect(i);
    // Items outside the view are skipped, which also puts off making their thumbnails until they
    // scroll into view.
    if (square.GetBottom() < 0 || square.GetTop() > client.y) continue;
    DrawItem(dc, i, square);
  }
  if (m_dragImage.IsOk()) {
    // The dragged items follow the pointer, see-through where they are white.
    wxMemoryDC from(m_dragImage);
    const wxPoint at = m_dragPoint - m_dragHotSpot;
    // ANDing with white leaves the window's pixels unchanged, and darker pixels show on top.
    dc.Blit(at.x, at.y, m_dragImage.GetWidth(), m_dragImage.GetHeight(), &from, 0, 0, wxAND);
  }
}

// ---- keyboard -------------------------------------------------------------------------------

bool ImageGalleryDialogListCtrl::HandleNavigationKey(int key) {
  switch (key) {
    case WXK_PAGEUP:
    case WXK_PAGEDOWN: return true;
    case WXK_DELETE: {
      if (wxWindow* parent = GetParent()) {
        wxCommandEvent e(wxEVT_BUTTON, kDeleteCommand);
        // Posted and not run at once, so the parent deletes after this key handler has finished.
        wxPostEvent(parent->GetEventHandler(), e);
      }
      return true;
    }
    case WXK_F2: {
      CollectSelection();
      // Renaming needs exactly one selected item; with none or several the key does nothing.
      if (m_selection.size() == 1) EditLabel(m_selection.front());
      return true;
    }
    case WXK_END:
    case WXK_HOME:
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN: break;
    default: return false;
  }
  const int count = GetItemCount();
  int current = -1;
  // Movement starts at the focused item, or at the first selected one when none has the focus.
  for (int i = 0; i < count && current < 0; ++i)
    if (m_items[size_t(i)].focused) current = i;
  for (int i = 0; i < count && current < 0; ++i)
    if (m_items[size_t(i)].selected) current = i;
  if (count == 0 || current < 0) return true;
  int target = -1;
  const wxRect from = GetItemRect(current);
  switch (key) {
    case WXK_END: target = count - 1; break;
    case WXK_HOME: target = 0; break;
    // Right and Left wrap around between the last item and the first.
    case WXK_RIGHT: target = current + 1 < count ? current + 1 : 0; break;
    case WXK_LEFT: target = current > 0 ? current - 1 : count - 1; break;
    case WXK_UP:
      // Searches backwards for the nearest item in the same column; from the top row there is none
      // and the selection stays.
      for (int i = current - 1; i >= 0 && target < 0; --i)
        if (GetItemRect(i).x == from.x) target = i;
      break;
    // With 5 items in 3 columns, Down from item 0 finds item 3 in the same column. From item 2
    // nothing lies below, but items 3 and 4 are in the next row further left, so it goes to 4.
    // From the last row nothing is found and the selection stays.
    case WXK_DOWN: {
      int shorterRow = -1;
      for (int i = current + 1; i < count && target < 0; ++i) {
        const wxRect r = GetItemRect(i);
        if (r.x == from.x)
          target = i;
        else if (r.y >= from.GetBottom() + 1 && r.x < from.x)
          shorterRow = i;
      }
      // The next row is shorter than this column: its last item.
      if (target < 0) target = shorterRow;
      break;
    }
  }
  if (target < 0) return true;
  SelectOnly(target);
  EnsureItemVisible(target);
  return true;
}

void ImageGalleryDialogListCtrl::OnKeyDown(wxKeyEvent& e) {
  if (m_dragImage.IsOk() && e.GetKeyCode() == WXK_ESCAPE) {
    // A drag dropped with Escape moves nothing.
    m_dragImage = wxBitmap();
    m_dropMarker = wxRect();
    if (HasCapture()) ReleaseMouse();
    Refresh();
    return;
  }
  if (e.GetModifiers() == wxMOD_NONE && HandleNavigationKey(e.GetKeyCode())) return;
  if (e.GetModifiers() == wxMOD_NONE && (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)) {
    // Enter acts on the selected item when the parent takes it, else it goes
    // on to the dialog's default button.
    CollectSelection();
    if (!m_selection.empty()) {
      wxCommandEvent activate(wxEVT_GALLERY_ACTIVATE, GetId());
      activate.SetEventObject(this);
      activate.SetInt(m_selection.front());
      if (ProcessWindowEvent(activate)) return;
    }
  }
  e.Skip();
}

void ImageGalleryDialogListCtrl::OnFocus(wxFocusEvent& e) {
  e.Skip();
  // Selected items change colour with the focus.
  Refresh();
}

// ---- mouse ----------------------------------------------------------------------------------

void ImageGalleryDialogListCtrl::OnLeftDown(wxMouseEvent& e) {
  SetFocus();
  // Ends an open edit with its text kept before the click is looked at.
  if (m_editor) EndLabelEdit(false);
  const int hit = HitTest(e.GetPosition());
  m_downPoint = e.GetPosition();
  m_downItem = hit;
  m_selectOnUp = false;
  m_mouseDown = true;
  if (!HasCapture()) CaptureMouse();
  if (hit < 0) {
    if (!e.ControlDown() && !e.ShiftDown()) SelectOnly(-1);
    return;
  }
  // Tested before Shift, so Ctrl with Shift toggles one item.
  if (e.ControlDown()) {
    SetItemSelected(hit, !IsItemSelected(hit));
    SetItemFocused(hit, true);
    m_anchor = hit;
    return;
  }
  // The anchor stays where it is, so further Shift clicks stretch from the same item: with anchor
  // 2, a click on 5 selects 2 to 5, and one on 0 then selects 0 to 2. Without an anchor it counts
  // as a plain click.
  if (e.ShiftDown() && m_anchor >= 0) {
    const int lo = std::min(m_anchor, hit), hi = std::max(m_anchor, hit);
    for (int i = 0; i < GetItemCount(); ++i) SetItemSelected(i, i >= lo && i <= hi);
    SetItemFocused(hit, true);
    return;
  }
  CollectSelection();
  if (IsItemSelected(hit)) {
    // A click on the caption of the only selected item edits it; a click on
    // one of several selected items may start a drag of them all.
    if (m_selection.size() == 1 && CaptionRect(GetItemRect(hit), true).Contains(e.GetPosition())) {
      // The press is over as far as the list is concerned: the editor needs the mouse, and moving
      // it must not start a drag.
      m_mouseDown = false;
      if (HasCapture()) ReleaseMouse();
      EditLabel(hit);
      return;
    }
    // The others stay selected until the button comes up, so a drag can take them along; OnLeftUp
    // reduces the selection to this item if no drag began.
    m_selectOnUp = true;
    return;
  }
  SelectOnly(hit);
}

void ImageGalleryDialogListCtrl::OnLeftDouble(wxMouseEvent& e) {
  // The second press of a double click arrives as this event and not as a button down, so it is
  // handled as a press first. On a selected item's caption that opens the editor, and the item is
  // then not activated.
  OnLeftDown(e);
  const int hit = HitTest(e.GetPosition());
  if (hit < 0 || m_editor) return;
  wxCommandEvent activate(wxEVT_GALLERY_ACTIVATE, GetId());
  activate.SetEventObject(this);
  activate.SetInt(hit);
  ProcessWindowEvent(activate);
}

void ImageGalleryDialogListCtrl::OnMotion(wxMouseEvent& e) {
  if (m_dragImage.IsOk()) {
    DragMove(e.GetPosition());
    return;
  }
  if (m_mouseDown && e.LeftIsDown() && m_downItem >= 0 && IsItemSelected(m_downItem)) {
    const wxPoint d = e.GetPosition() - m_downPoint;
    if (std::abs(d.x) > kDragDistance || std::abs(d.y) > kDragDistance) {
      // Once the mouse has moved this far it is no longer a click, so the release keeps the
      // selection even when BeginDrag() refuses.
      m_selectOnUp = false;
      // Begins at the point of the press, so the picture is held where the item was grasped, then
      // catches up with the pointer.
      if (BeginDrag(m_downPoint)) DragMove(e.GetPosition());
      return;
    }
  }
  if (!e.LeftIsDown()) UpdateToolTip(e.GetPosition());
}

void ImageGalleryDialogListCtrl::OnLeftUp(wxMouseEvent& e) {
  if (m_dragImage.IsOk()) {
    DragMove(e.GetPosition());
    EndDrag();
  } else if (m_selectOnUp && m_downItem >= 0) {
    SelectOnly(m_downItem);
  }
  m_selectOnUp = false;
  m_mouseDown = false;
  if (HasCapture()) ReleaseMouse();
}

// The capture is already gone here, so it is not released again. The drag ends without a drop
// event.
void ImageGalleryDialogListCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_mouseDown = false;
  m_selectOnUp = false;
  if (m_dragImage.IsOk()) {
    m_dragImage = wxBitmap();
    m_dropMarker = wxRect();
    Refresh();
  }
}

void ImageGalleryDialogListCtrl::UpdateToolTip(const wxPoint& point) {
  const int hit = HitTest(point);
  // Setting the tip on every move would restart it, so it changes only when the pointer reaches
  // another item or leaves them.
  if (hit == m_toolTipItem) return;
  m_toolTipItem = hit;
  if (hit < 0)
    UnsetToolTip();
  else
    SetToolTip(ToWx(GetToolTipText(GetItemEntry(hit))));
}

// ---- dragging -------------------------------------------------------------------------------

void ImageGalleryDialogListCtrl::BuildDragImage() {
  m_dragImage = wxBitmap();
  CollectSelection();
  if (m_selection.empty() || !GetItemEntry(m_selection.front())) return;
  const int size = m_itemSize;
  wxBitmap image(size * int(m_selection.size()), size, 24);
  wxMemoryDC dc(image);
  dc.SetFont(GetFont());
  // White is the see-through colour when OnPaint blends the image in.
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(SysColour(wxSYS_COLOUR_WINDOWTEXT));
  for (size_t k = 0; k < m_selection.size(); ++k) {
    Item& item = m_items[size_t(m_selection[k])];
    if (!item.entry) continue;
    const int x = int(k) * size;
    const wxImage picture = MakeThumbnailImage(item.entry, wxSize(size, size * 3 / 4));
    if (picture.IsOk())
      dc.DrawBitmap(wxBitmap(picture), x + (size - picture.GetWidth()) / 2, (size * 3 / 4 - picture.GetHeight()) / 2);
    DrawWrappedCentred(dc, ToWx(item.text), wxRect(x, size * 3 / 4, size, size / 4));
  }
  // The bitmap has to be let go by this DC before OnPaint can select it into another.
  dc.SelectObject(wxNullBitmap);
  m_dragImage = image;
}

bool ImageGalleryDialogListCtrl::BeginDrag(const wxPoint& point) {
  CollectSelection();
  // With all items selected there is no other place to move them to.
  if (!m_reorderable || m_selection.empty() || int(m_selection.size()) == GetItemCount()) return false;
  if (wxWindow* parent = GetParent()) {
    wxCommandEvent e(wxEVT_GALLERY_DROP, GetId());
    e.SetEventObject(this);
    e.SetInt(0);
    e.SetExtraLong(0);
    wxPostEvent(parent->GetEventHandler(), e);
  }
  BuildDragImage();
  if (!m_dragImage.IsOk()) return false;
  // The pointer holds the dragged picture where it held the item.
  m_dragHotSpot = wxPoint(m_itemSize * int(m_selection.size()) / 2, m_itemSize / 2);
  for (size_t k = 0; k < m_selection.size(); ++k) {
    const wxRect r = GetItemRect(m_selection[k]);
    if (r.Contains(point)) {
      // The dragged squares are packed together, so the hot spot counts from the item's place in
      // the selection: the second selected item of size 96, held 10 pixels in, gives 96 + 10 =
      // 106.
      m_dragHotSpot = wxPoint(int(k) * m_itemSize + point.x - r.x, point.y - r.y);
      break;
    }
  }
  m_dragPoint = point;
  m_lastAutoScroll = std::chrono::steady_clock::now();
  if (!HasCapture()) CaptureMouse();
  Refresh();
  return true;
}

// Puts a bar 2 pixels wide at the edge where a drop would insert: the left edge when the pointer
// is in an item's left half, the right edge otherwise. An item at x 100 of size 96 gives a bar
// from 99 or from 195.
void ImageGalleryDialogListCtrl::UpdateDropMarker(int x, int y) {
  if (!m_dragImage.IsOk() || m_itemSize == 0) return;
  const int columns = std::max(1, GetClientSize().x / m_itemSize);
  x = std::max(x, 5);
  if (columns * m_itemSize < x) x = columns * m_itemSize - 5;
  wxRect marker;
  int marked = -1;
  bool after = true;
  for (int i = 0; i < GetItemCount() && marked < 0; ++i) {
    wxRect r = GetItemRect(i);
    // Widened by 5 on each side, so a point in the gap beside an item still counts as that item.
    r.Inflate(5, 0);
    if (r.Contains(x, y)) {
      marked = i;
      after = x >= r.x + r.width / 2;
    }
  }
  // A point on no item means the end of the list.
  if (marked < 0 && GetItemCount() > 0) marked = GetItemCount() - 1, after = true;
  if (marked >= 0) {
    const wxRect r = GetItemRect(marked);
    const int edge = after ? r.GetRight() + 1 : r.x;
    marker = wxRect(edge - 1, r.y, 2, m_itemSize * 3 / 4);
  }
  if (marker == m_dropMarker) return;
  m_dropMarker = marker;
  Refresh();
}

void ImageGalleryDialogListCtrl::DragMove(const wxPoint& point) {
  if (!m_dragImage.IsOk()) return;
  m_dragPoint = point;
  UpdateDropMarker(point.x, point.y);
  // Near the top or bottom the list scrolls by itself, at most once a
  // second, by whole rows, so the marker stays on the item it was on.
  const int rows = m_itemSize > 0 ? m_itemSize : 1;
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - m_lastAutoScroll).count();
  // The rounding sets the wait: after 1.4 seconds the value is 1 and nothing scrolls, after 1.5 it
  // is 2 and the list may scroll.
  if (HasScrollbar(wxVERTICAL) && int(seconds + 0.5) > 1 && !m_dropMarker.IsEmpty()) {
    int shift = 0;
    if (m_dropMarker.GetTop() < 0) {
      // Rounds up to whole item sizes: a marker 10 pixels above the view at size 96 scrolls by
      // -96.
      shift = -((-m_dropMarker.GetTop() + rows - 1) / rows) * rows;
    } else if (m_dropMarker.GetBottom() + 1 > GetClientSize().y) {
      shift = ((m_dropMarker.GetBottom() + 1 - GetClientSize().y + rows - 1) / rows) * rows;
    }
    if (shift != 0) {
      m_lastAutoScroll = now;
      ScrollByPixels(shift);
      // The marker is in client coordinates and stale after the scroll; clearing it forces a new
      // one from the moved items.
      m_dropMarker = wxRect();
      UpdateDropMarker(point.x, point.y);
    }
  }
  Refresh();
}

// Returns the index to insert before, from 0 to the item count, with the dragged items still
// counted. It takes the first item that lies below the marker's centre, or in its row with its
// middle to the right. With 3 columns, a marker after item 2 at the row's end gives 3, and one on
// either side of the gap between items 0 and 1 gives 1.
int ImageGalleryDialogListCtrl::DropIndexOfMarker() const {
  const wxPoint centre(m_dropMarker.x + m_dropMarker.width / 2, m_dropMarker.y + m_dropMarker.height / 2);
  for (int i = 0; i < GetItemCount(); ++i) {
    const wxRect r = GetItemRect(i);
    if (centre.y < r.y || (centre.x < r.x + r.width / 2 && centre.y <= r.GetBottom())) return i;
  }
  return GetItemCount();
}

void ImageGalleryDialogListCtrl::EndDrag() {
  if (!m_dragImage.IsOk()) return;
  m_dragImage = wxBitmap();
  // Read before the marker is cleared below, since the index comes from the marker's position.
  const int index = DropIndexOfMarker();
  if (wxWindow* parent = GetParent()) {
    wxCommandEvent e(wxEVT_GALLERY_DROP, GetId());
    e.SetEventObject(this);
    e.SetInt(index);
    e.SetExtraLong(1);
    wxPostEvent(parent->GetEventHandler(), e);
  }
  m_dropMarker = wxRect();
  if (HasCapture()) ReleaseMouse();
  Refresh();
}

// ---- caption editing ------------------------------------------------------------------------

bool ImageGalleryDialogListCtrl::EditLabel(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  if (m_editor) EndLabelEdit(false);
  // Comes before the caption is measured, because scrolling moves the item and would also close an
  // editor opened earlier.
  EnsureItemVisible(index);
  wxNotifyEvent begin(wxEVT_GALLERY_BEGIN_LABEL_EDIT, GetId());
  begin.SetEventObject(this);
  begin.SetInt(index);
  // The editor starts with the item's text; the parent may give it another.
  m_editedItem = index;
  // The selected form of the rectangle can be used whatever the item's state, as both forms come
  // out the same.
  const wxRect caption = CaptionRect(GetItemRect(index), true);
  m_editor = new wxTextCtrl(this, wxID_ANY, ToWx(GetItemText(index)), wxPoint(caption.x - 2, caption.y),
                            wxSize(caption.width + 4, -1), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
  // Hidden while the parent decides, so a vetoed edit shows nothing.
  m_editor->Hide();
  ProcessWindowEvent(begin);
  if (!begin.IsAllowed()) {
    m_editor->Destroy();
    m_editor = nullptr;
    m_editedItem = -1;
    return false;
  }
  m_editor->Show();
  m_editor->SetFocus();
  m_editor->SelectAll();
  m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndLabelEdit(false); });
  m_editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& k) {
    if (k.GetKeyCode() == WXK_ESCAPE)
      CallAfter([this] { EndLabelEdit(true); });
    else
      k.Skip();
  });
  m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& f) {
    f.Skip();
    // Put off until the focus event is done, because ending the edit destroys the editor. By then
    // the edit may have ended another way, hence the check.
    CallAfter([this] {
      if (m_editor) EndLabelEdit(false);
    });
  });
  Refresh();
  return true;
}

// Reports the text to the parent and takes the editor down. The item's caption is not changed
// here; that is up to the handler of the end event.
void ImageGalleryDialogListCtrl::EndLabelEdit(bool cancel) {
  // A handler of the end event may take the focus or scroll the list, which leads back here; the
  // flag keeps that from sending a second end event.
  if (!m_editor || m_endingEdit) return;
  m_endingEdit = true;
  wxCommandEvent end(wxEVT_GALLERY_END_LABEL_EDIT, GetId());
  end.SetEventObject(this);
  end.SetInt(m_editedItem);
  end.SetString(m_editor->GetValue());
  end.SetExtraLong(cancel ? 1 : 0);
  ProcessWindowEvent(end);
  wxTextCtrl* editor = m_editor;
  // Cleared before the editor is hidden, so a focus event caused by hiding it finds no edit to
  // end.
  m_editor = nullptr;
  m_editedItem = -1;
  editor->Hide();
  editor->Destroy();
  m_endingEdit = false;
  Refresh();
}
