#include "controls/picker_icons.h"

#include <map>

#include <wx/dcmemory.h>

namespace {

// Lines of text in a justification: lengths per line out of 12.
void DrawJustify(wxDC& dc, int kind, bool vertical) {
  // kind: 0 left, 1 center, 2 right, 3 full, 4 full all lines, 5 all but last.
  const int lines[4] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    int len = lines[i];
    const bool last = i == 3;
    if (kind == 3 || kind == 5) len = last ? lines[i] : 12;
    if (kind == 4) len = 12;
    int start = 2;
    if (kind == 1) start = 2 + (12 - len) / 2;
    if (kind == 2) start = 14 - len;
    const int at = 2 + i * 3 + (i > 0 ? 1 : 0);
    if (vertical)
      dc.DrawLine(14 - at, start, 14 - at, start + len);
    else
      dc.DrawLine(start, at, start + len, at);
  }
}

void DrawPicture(wxDC& dc, int x, int y, int w, int h) {
  dc.SetBrush(wxBrush(wxColour(120, 170, 230)));
  dc.DrawRectangle(x, y, w, h);
  dc.SetBrush(wxBrush(wxColour(80, 160, 60)));
  wxPoint hill[3] = {wxPoint(x, y + h - 1), wxPoint(x + w / 2, y + h / 2), wxPoint(x + w - 1, y + h - 1)};
  dc.DrawPolygon(3, hill);
}

void DrawLink(wxDC& dc, bool linked) {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRoundedRectangle(1, 5, 8, 6, 2);
  if (linked) {
    dc.DrawRoundedRectangle(7, 5, 8, 6, 2);
  } else {
    dc.DrawRoundedRectangle(9, 5, 6, 6, 2);
    dc.DrawLine(8, 2, 8, 4);
    dc.DrawLine(8, 12, 8, 14);
  }
}

// A key as the timeline draws one: a diamond, filled for a key the frame
// is on, hollow at both ends of a span for a frame between keys.
void DrawKeys(wxDC& dc, bool between) {
  auto diamond = [&](int cx, int cy, int r, bool filled) {
    dc.SetBrush(filled ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
    wxPoint p[4] = {wxPoint(cx, cy - r), wxPoint(cx + r, cy), wxPoint(cx, cy + r), wxPoint(cx - r, cy)};
    dc.DrawPolygon(4, p);
  };
  if (!between) {
    diamond(8, 8, 6, true);
    return;
  }
  dc.DrawLine(3, 8, 13, 8);
  diamond(3, 8, 3, false);
  diamond(13, 8, 3, false);
  dc.DrawLine(8, 4, 8, 13);
}

wxBitmap Make(int id) {
  wxBitmap bmp(16, 16, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
  dc.Clear();
  dc.SetPen(wxPen(*wxBLACK, 1));
  using namespace picker_icon;
  bool known = true;
  if (id == kAdd) {
    dc.DrawLine(8, 3, 8, 13);
    dc.DrawLine(3, 8, 13, 8);
  } else if (id == kSingleImage) {
    DrawPicture(dc, 2, 3, 12, 10);
  } else if (id == kTiledImage) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) DrawPicture(dc, 1 + 7 * x, 1 + 7 * y, 7, 7);
  } else if (id == kLibraryCopy || id == kLibraryLinked) {
    DrawLink(dc, id == kLibraryLinked);
  } else if (id == kAtKey || id == kBetweenKeys) {
    DrawKeys(dc, id == kBetweenKeys);
  } else if (id == kOutlinePane) {
    // The page, its left strip divided off, the strip's indented rows.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 2, 14, 12);
    dc.DrawLine(6, 2, 6, 14);
    for (int row = 0; row < 3; ++row) dc.DrawLine(2 + (row % 2), 5 + 3 * row, 5, 5 + 3 * row);
  } else {
    known = false;
    for (int k = 0; k < 6; ++k) {
      if (id == kJustifyHorizontal[k]) DrawJustify(dc, k, false), known = true;
      if (id == kJustifyVertical[k]) DrawJustify(dc, k, true), known = true;
    }
  }
  (void)known;
  dc.SelectObject(wxNullBitmap);
  bmp.SetMask(new wxMask(bmp, wxColour(255, 0, 255)));
  return bmp;
}

}  // namespace

wxBitmap PickerIcon(int id) {
  static std::map<int, wxBitmap> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  return cache[id] = Make(id);
}
