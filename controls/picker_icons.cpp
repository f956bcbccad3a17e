#include "controls/picker_icons.h"

#include <algorithm>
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

// A ramp of grey from black to white across columns x0..x1 (or rings
// round the centre for a radial one).
void DrawRamp(wxDC& dc, int x0, int x1, bool dark2light) {
  for (int x = x0; x <= x1; ++x) {
    const int t = (x - x0) * 255 / std::max(1, x1 - x0);
    const int v = dark2light ? t : 255 - t;
    dc.SetPen(wxPen(wxColour(v, v, v)));
    dc.DrawLine(x, 3, x, 13);
  }
}

void DrawGradientIcon(wxDC& dc, int id) {
  using namespace picker_icon;
  if (id == kLinearGradient) {
    DrawRamp(dc, 1, 14, true);
  } else if (id == kRadialGradient) {
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, 14, 14);
    for (int r = 6; r >= 1; --r) {
      const int v = r * 255 / 6;
      dc.SetPen(wxPen(wxColour(v, v, v)));
      dc.SetBrush(wxBrush(wxColour(v, v, v)));
      dc.DrawCircle(8, 8, r);
    }
  } else {
    // The ramp in the middle, what lies past its ends on either side:
    // its end colours (pad), mirrored (reflect) or repeated (repeat).
    DrawRamp(dc, 5, 10, true);
    const bool reflect = id == kSpreadReflect, repeat = id == kSpreadRepeat;
    if (reflect) {
      DrawRamp(dc, 0, 4, false);
      DrawRamp(dc, 11, 15, false);
    } else if (repeat) {
      DrawRamp(dc, 0, 4, true);
      DrawRamp(dc, 11, 15, true);
    } else {
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxBLACK_BRUSH);
      dc.DrawRectangle(0, 3, 5, 11);
      dc.SetPen(*wxWHITE_PEN);
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(11, 3, 5, 11);
    }
  }
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  if (id != kRadialGradient) dc.DrawRectangle(0, 2, 16, 12);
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
  } else if (id == kLibraryOptions) {
    const wxColour spines[3] = {wxColour(200, 60, 50), wxColour(60, 110, 200), wxColour(70, 150, 70)};
    for (int k = 0; k < 3; ++k) {
      dc.SetBrush(wxBrush(spines[k]));
      dc.DrawRectangle(2 + 4 * k, 3 + (k == 1 ? 1 : 0), 4, 10 - (k == 1 ? 1 : 0));
    }
    dc.DrawLine(1, 13, 15, 13);
  } else if (id == kLibraryCopy || id == kLibraryLinked) {
    DrawLink(dc, id == kLibraryLinked);
  } else if (id == kLinearGradient || id == kRadialGradient || id == kSpreadPad || id == kSpreadReflect ||
             id == kSpreadRepeat) {
    DrawGradientIcon(dc, id);
  } else if (id == kAtKey || id == kBetweenKeys) {
    DrawKeys(dc, id == kBetweenKeys);
  } else if (id == kOutlinePane) {
    // The page, its left strip divided off, the strip's indented rows.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 2, 14, 12);
    dc.DrawLine(6, 2, 6, 14);
    for (int row = 0; row < 3; ++row) dc.DrawLine(2 + (row % 2), 5 + 3 * row, 5, 5 + 3 * row);
  } else if (id == kAssistantPane) {
    // A form over the page: its title bar and two fields.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, 14, 9);
    dc.DrawLine(1, 3, 15, 3);
    dc.DrawRectangle(6, 5, 7, 2);
    dc.DrawLine(3, 6, 5, 6);
    for (int y = 12; y <= 14; y += 2) dc.DrawLine(1, y, 12, y);
  } else if (id == kScriptErrors) {
    // Lines of script, one underlined by a red wave.
    for (int y = 2; y <= 6; y += 4) dc.DrawLine(1, y, 14, y);
    dc.DrawLine(1, 10, 10, 10);
    dc.SetPen(wxPen(wxColour(220, 0, 0), 1));
    for (int x = 1; x < 11; x += 2) dc.DrawLine(x, 13, x + 1, 12), dc.DrawLine(x + 1, 12, x + 2, 13);
  } else if (id == kLineNumbers) {
    // A column of numbers beside the lines.
    for (int y = 2; y <= 12; y += 5) {
      dc.DrawLine(2, y, 2, y + 3);
      dc.DrawLine(6, y + 1, 15, y + 1);
    }
    dc.DrawLine(4, 1, 4, 15);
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
