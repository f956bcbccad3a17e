/*
 * Draws icons and thumbnails into bitmaps once and hands out the kept copies, so that painting a
 * row is only a lookup. CObjectImages caches icons by id and look, and thumbnails by row number;
 * the latter hold only until the rows change. The free functions share a second icon cache that
 * also tells sizes apart, and paint the flag cells and column headings from it.
 */
#include "panels/trees/tree_images.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include <wx/dc.h>
#include <wx/settings.h>

#include "controls/object_icons.h"
#include "model/cached_options.h"
#include "model/dorvo_obj.h"
#include "panels/trees/object_tree_model.h"
#include "platform/canvas.h"

namespace {

void DrawIcon(CCanvas& dc, int iconId, const CRect& rect, bool disabled) { DrawObjectIcon(dc, iconId, rect, disabled); }

// Objects draw their icons with the program's icon set.
[[maybe_unused]] const IconDrawer kPreviousDrawer = SetIconDrawer(&DrawIcon);

}  // namespace

const wxBitmap& CObjectImages::IconOf(int iconId, bool disabled) {
  // Both looks of an id are kept: the plain one under an even key.
  const int key = iconId * 2 + (disabled ? 1 : 0);
  // The returned reference stays good while other icons are added, since a std::map does not move
  // its elements.
  auto it = m_icons.find(key);
  if (it != m_icons.end()) return it->second;
  ++m_drawn;
  CCanvas canvas(kSize, kSize);
  canvas.ClearTransparent();
  DrawObjectIcon(canvas, iconId, CRect(0, 0, kSize, kSize), disabled);
  return m_icons.emplace(key, BitmapOfCanvas(canvas, true)).first->second;
}

void CObjectImages::ForgetThumbnails(size_t rows) {
  // Cleared before the resize because resize alone would keep the old bitmaps of the rows that
  // remain.
  m_thumbnails.clear();
  m_thumbnails.resize(rows);
}

void CObjectImages::DrawThumbnails(const std::vector<TreeItem>& items, int first, int last) {
  if (!IsShowFormattingOn()) return;
  // Only a changed row count is noticed here. A refill with the same number of rows needs its own
  // ForgetThumbnails call, or rows would show the pictures of their predecessors.
  if (m_thumbnails.size() != items.size()) ForgetThumbnails(items.size());
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  // The range may reach past the rows: with 10 items, -2 to 50 becomes 0 to 9, and with no items
  // last is -1 and nothing is drawn.
  last = std::min(last, int(items.size()) - 1);
  for (int row = std::max(0, first); row <= last; ++row) {
    if (m_thumbnails[size_t(row)].IsOk() || !items[size_t(row)].object) continue;
    ++m_drawn;
    // A thumbnail gets the window colour as its ground, unlike the icons, which are drawn on a
    // clear one.
    CCanvas canvas(kSize, kSize, RGB(window.Red(), window.Green(), window.Blue()));
    items[size_t(row)].object->DrawItem(canvas, CRect(0, 0, kSize, kSize), 0);
    m_thumbnails[size_t(row)] = BitmapOfCanvas(canvas);
  }
}

// The pointer leads into the caches, so a thumbnail's is good only until ForgetThumbnails runs.
// Ids of 0 and below mean no icon.
const wxBitmap* CObjectImages::ImageOf(int row, int iconId) {
  if (row >= 0 && size_t(row) < m_thumbnails.size() && m_thumbnails[size_t(row)].IsOk())
    return &m_thumbnails[size_t(row)];
  return iconId > 0 ? &IconOf(iconId) : nullptr;
}

const wxBitmap& IconBitmap(int iconId, int size, bool disabled) {
  static std::map<std::tuple<int, int, bool>, wxBitmap> icons;
  const auto key = std::make_tuple(iconId, size, disabled);
  auto it = icons.find(key);
  if (it != icons.end()) return it->second;
  CCanvas canvas(std::max(1, size), std::max(1, size));
  canvas.ClearTransparent();
  DrawObjectIcon(canvas, iconId, CRect(0, 0, size, size), disabled);
  return icons.emplace(key, BitmapOfCanvas(canvas, true)).first->second;
}

void PaintIcon(wxDC& dc, int iconId, const wxRect& r, bool disabled) {
  // The icon takes the shorter side and is centred along the longer one: in a rectangle 20 wide
  // and 16 high it is 16 pixels square, 2 pixels from the left.
  const int size = std::min(r.width, r.height);
  if (size <= 0) return;
  dc.DrawBitmap(IconBitmap(iconId, size, disabled), r.x + (r.width - size) / 2, r.y + (r.height - size) / 2, true);
}

namespace {

// The icons of the flag columns: the whole column's (heading row 0) and a
// set flag's.
constexpr int kFlagColumnPictures[3] = {752, 634, 661};
constexpr int kHiddenFlagPicture = 602, kLockedFlagPicture = 634;

}  // namespace

void PaintFlagCell(wxDC& dc, const wxRect& square, int flag, bool on, int outlineColour, const wxColour& background,
                   const wxColour& dot, bool greyed) {
  const int cx = square.x + square.width / 2, cy = square.y + square.height / 2;
  if (!on) {
    // A cross one pixel wide drawn as its outline round the centre.
    const wxPoint cross[] = {{cx, cy - 1},     {cx + 1, cy - 1}, {cx + 1, cy},     {cx + 2, cy},
                             {cx + 2, cy + 1}, {cx + 1, cy + 1}, {cx + 1, cy + 2}, {cx, cy + 2},
                             {cx, cy + 1},     {cx - 1, cy + 1}, {cx - 1, cy},     {cx, cy},
                             {cx, cy - 1}};
    dc.SetPen(wxPen(dot));
    // The last point repeats the first, because DrawLines does not close the outline by itself.
    dc.DrawLines(int(std::size(cross)), cross);
    return;
  }
  if (flag == 2) {
    // The outline colour as a frame: the square less 3, its inside less 5.
    const wxRect frame = wxRect(square).Deflate(3), inside = wxRect(square).Deflate(5);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Red is the low byte: 0x000080FF gives red 255, green 128, blue 0.
    dc.SetBrush(wxBrush(wxColour(outlineColour & 0xFF, outlineColour >> 8 & 0xFF, outlineColour >> 16 & 0xFF)));
    dc.DrawRectangle(frame);
    dc.SetBrush(wxBrush(background));
    // In a square of 10 pixels or less nothing is left for the inside, and the frame stays a solid
    // block.
    if (inside.width > 0 && inside.height > 0) dc.DrawRectangle(inside);
    return;
  }
  PaintIcon(dc, flag == 1 ? kLockedFlagPicture : kHiddenFlagPicture, wxRect(square).Deflate(1), greyed);
}

void PaintFlagHeader(wxDC& dc, const wxRect& square, int flag) {
  if (flag >= 0 && flag < 3) PaintIcon(dc, kFlagColumnPictures[flag], square);
}
