#include "panels/trees/tree_images.h"

#include <algorithm>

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
  auto it = m_icons.find(key);
  if (it != m_icons.end()) return it->second;
  ++m_drawn;
  CCanvas canvas(kSize, kSize);
  canvas.ClearTransparent();
  DrawObjectIcon(canvas, iconId, CRect(0, 0, kSize, kSize), disabled);
  return m_icons.emplace(key, BitmapOfCanvas(canvas, true)).first->second;
}

void CObjectImages::ForgetThumbnails(size_t rows) {
  m_thumbnails.clear();
  m_thumbnails.resize(rows);
}

void CObjectImages::DrawThumbnails(const ObjectTreeModel& model, int first, int last) {
  if (!IsShowFormattingOn()) return;
  const std::vector<TreeItem>& items = model.GetItems();
  if (m_thumbnails.size() != items.size()) ForgetThumbnails(items.size());
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  last = std::min(last, int(items.size()) - 1);
  for (int row = std::max(0, first); row <= last; ++row) {
    if (m_thumbnails[size_t(row)].IsOk() || !items[size_t(row)].object) continue;
    ++m_drawn;
    CCanvas canvas(kSize, kSize, RGB(window.Red(), window.Green(), window.Blue()));
    items[size_t(row)].object->DrawItem(canvas, CRect(0, 0, kSize, kSize), 0);
    m_thumbnails[size_t(row)] = BitmapOfCanvas(canvas);
  }
}

const wxBitmap* CObjectImages::ImageOf(int row, int iconId) {
  if (row >= 0 && size_t(row) < m_thumbnails.size() && m_thumbnails[size_t(row)].IsOk())
    return &m_thumbnails[size_t(row)];
  return iconId > 0 ? &IconOf(iconId) : nullptr;
}
