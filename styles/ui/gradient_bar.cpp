#include "styles/ui/gradient_bar.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "controls/color_button.h"
#include "controls/color_menu.h"
#include "controls/color_picker.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/flat.h"
#include "shell/framework/utilities.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "styles/gradient.h"
#include "styles/ui/gradient_point_dialog.h"

wxDEFINE_EVENT(wxEVT_GRADIENT_BAR_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_GRADIENT_BAR_SELECTED, wxCommandEvent);

void GradientBarModel::SetStops(std::vector<GradientBarStop> stops) {
  m_stops = std::move(stops);
  for (GradientBarStop& s : m_stops) s.ratio = std::clamp(s.ratio, 0, 255);
  Sort();
  if (m_selected >= int(m_stops.size())) m_selected = m_stops.empty() ? -1 : 0;
}

void GradientBarModel::Select(int index) { m_selected = index >= 0 && index < int(m_stops.size()) ? index : -1; }

void GradientBarModel::Sort() {
  const GradientBarStop* selected = m_selected >= 0 && m_selected < int(m_stops.size()) ? &m_stops[size_t(m_selected)] : nullptr;
  const GradientBarStop keep = selected ? *selected : GradientBarStop();
  std::stable_sort(m_stops.begin(), m_stops.end(),
                   [](const GradientBarStop& a, const GradientBarStop& b) { return a.ratio < b.ratio; });
  if (selected)
    for (size_t i = 0; i < m_stops.size(); ++i)
      if (m_stops[i] == keep) m_selected = int(i);
}

int GradientBarModel::XFromRatio(int ratio) const {
  const int span = std::max(1, m_width - kMarkerWidth);
  return kMarkerWidth / 2 + int(std::lround(double(ratio) * span / 255.0));
}

int GradientBarModel::RatioFromX(int x) const {
  const int span = std::max(1, m_width - kMarkerWidth);
  return std::clamp(int(std::lround(double(x - kMarkerWidth / 2) * 255.0 / span)), 0, 255);
}

CColor GradientBarModel::ColorAt(int ratio) const {
  if (m_stops.empty()) return CColor(0, 0, 0);
  if (ratio <= m_stops.front().ratio) return m_stops.front().color;
  if (ratio >= m_stops.back().ratio) return m_stops.back().color;
  for (size_t i = 1; i < m_stops.size(); ++i) {
    const GradientBarStop& a = m_stops[i - 1];
    const GradientBarStop& b = m_stops[i];
    if (ratio > b.ratio) continue;
    const double t = b.ratio == a.ratio ? 0.0 : double(ratio - a.ratio) / (b.ratio - a.ratio);
    auto mix = [t](int p, int q) { return BYTE(std::lround(p + (q - p) * t)); };
    return CColor(mix(a.color.GetRed(), b.color.GetRed()), mix(a.color.GetGreen(), b.color.GetGreen()),
                  mix(a.color.GetBlue(), b.color.GetBlue()), mix(a.color.GetAlpha(), b.color.GetAlpha()));
  }
  return m_stops.back().color;
}

CColor GradientBarModel::ColourAtX(int x) const {
  if (!m_colourSource) return ColorAt(RatioFromX(x));
  const int span = std::max(1, m_width - kMarkerWidth);
  return m_colourSource(std::max(0.0, double(x - kMarkerWidth / 2) / span));
}

int GradientBarModel::HitMarker(int x, int y) const {
  // The marker's outline: its tip 10 pixels above the bar's bottom, its
  // shoulders 4 pixels to each side 3 pixels lower, down to the last row.
  const int bottom = m_height;
  auto holds = [&](int i) {
    const int dx = std::abs(x - XFromRatio(m_stops[size_t(i)].ratio));
    const int down = y - (bottom - kMarkerHeight);
    if (down < 0 || y > bottom - 1 || dx > kMarkerWidth / 2) return false;
    return down >= 3 || dx * 3 <= down * 4;
  };
  for (int i = int(m_stops.size()) - 1; i >= 0; --i)
    if (holds(i)) return i;
  return -1;
}

int GradientBarModel::SnapRatio(int ratio) { return std::min(255, int(std::lround(ratio / 8.0)) * 8); }

int GradientBarModel::MoveStop(int index, int x, bool snap) {
  return SetStopRatio(index, snap ? SnapRatio(RatioFromX(x)) : RatioFromX(x));
}

int GradientBarModel::AddStopAt(int x, bool snap) {
  if (int(m_stops.size()) >= m_maxStops) return -1;
  const int ratio = snap ? SnapRatio(RatioFromX(x)) : RatioFromX(x);
  m_stops.push_back({ColourAtX(x), ratio});
  m_selected = int(m_stops.size()) - 1;
  Sort();
  return m_selected;
}

bool GradientBarModel::RemoveStop(int index) {
  if (!CanRemoveStop() || index < 0 || index >= int(m_stops.size())) return false;
  m_stops.erase(m_stops.begin() + index);
  m_selected = std::min(index, int(m_stops.size()) - 1);
  return true;
}

std::vector<GradientBarStop> GradientBarModel::DefaultStops() {
  return {{CColor(0, 0, 0, 255), 0}, {CColor(255, 255, 255, 255), 255}};
}

bool GradientBarModel::SetStopColor(int index, const CColor& color) {
  if (index < 0 || index >= int(m_stops.size()) || m_stops[size_t(index)].color == color) return false;
  m_stops[size_t(index)].color = color;
  return true;
}

int GradientBarModel::SetStopRatio(int index, int ratio) {
  if (index < 0 || index >= int(m_stops.size())) return -1;
  // The stop goes after every stop already at its new ratio, as the
  // gradient places it: which colour lies left of a hard edge, and which
  // marker is on top, follow the move.
  GradientBarStop stop = m_stops[size_t(index)];
  stop.ratio = std::clamp(ratio, 0, 255);
  m_stops.erase(m_stops.begin() + index);
  const auto at = std::upper_bound(m_stops.begin(), m_stops.end(), stop.ratio,
                                   [](int r, const GradientBarStop& s) { return r < s.ratio; });
  m_selected = int(at - m_stops.begin());
  m_stops.insert(at, stop);
  return m_selected;
}

int GradientBarModel::SideOfZone(int x, int monitorLeft, int monitorRight) const {
  const int first = XFromRatio(0), last = XFromRatio(255);
  int left = first - kZoneMargin, right = last + kZoneMargin;
  if (std::abs(x - first) <= 1 || std::abs(x - last) <= 1) {
    left = std::max(left, monitorLeft + 1);
    right = std::min(right, monitorRight - 1);
  }
  if (x < left) return -1;
  if (x > right) return 1;
  return 0;
}

void GradientBarModel::BeginDrag(int x) {
  m_parked.reset();
  m_dragOffset = m_selected >= 0 ? RatioFromX(x) - m_stops[size_t(m_selected)].ratio : 0;
}

bool GradientBarModel::DragTo(int x, int side, bool snap) {
  const int span = std::max(1, m_width - kMarkerWidth);
  int r = std::clamp(int(std::lround(double(x - kMarkerWidth / 2) * 255.0 / span)) - m_dragOffset, 0, 255);
  if (snap) r = SnapRatio(r);
  const int n = int(m_stops.size());
  const int dragged = m_parked ? -1 : m_selected;
  if (side == 0) {
    // End stops: a stop other than the first stays off 0 while the first
    // holds it, and one other than the last stays below the stops at 255.
    if (r == 0 && dragged != 0) {
      int at = 0;
      for (int i = 1; i < n; ++i)
        if (m_stops[size_t(i)].ratio != 0) {
          at = i;
          break;
        }
      r = at;
    }
    if (r == 255 && dragged != n - 1) {
      for (int j = n - 1; j > dragged && j >= 0 && m_stops[size_t(j)].ratio == r; --j) --r;
    }
    const bool blocked = n > 0 && ((r == 0 && m_stops.front().ratio == 0) || (r == 255 && m_stops.back().ratio == 255));
    if (blocked) return false;
    if (m_parked) {
      m_stops.push_back({*m_parked, r});
      m_parked.reset();
      m_selected = int(m_stops.size()) - 1;
      Sort();
      return true;
    }
    if (dragged < 0 || m_stops[size_t(dragged)].ratio == r) return false;
    SetStopRatio(dragged, r);
    return true;
  }
  if (dragged < 0 || m_parked) return false;
  if (n > 1) {
    m_parked = m_stops[size_t(dragged)].color;
    m_stops.erase(m_stops.begin() + dragged);
    m_selected = -1;
    return true;
  }
  // The only stop is parked at the end it left by.
  const int end = side < 0 ? 0 : 255;
  if (m_stops.front().ratio == end) return false;
  m_stops.front().ratio = end;
  return true;
}

wxCursor MoveStopCursor() {
  // 16 by 16: the arrow's tip at the top centre, a marker below it and a
  // small arrowhead to each side.
  static const char* const kRows[16] = {
      "       X        ", "      X.X       ", "     X...X      ", "    X.....X     ", "   XXX...XXX    ",
      "     X...X      ", "  X  X...X  X   ", " X.X X...X X.X  ", "X..XXX...XXX..X ", " X.X X...X X.X  ",
      "  X  X...X  X   ", "     X...X      ", "    X.....X     ", "    X.....X     ", "    XXXXXXX     ",
      "                "};
  // Made once and kept for the process: the toolkit may be gone by the
  // time static objects are destroyed.
  static const wxCursor* const cursor = [] {
    wxImage image(16, 16);
    image.SetMask(true);
    image.SetMaskColour(255, 0, 255);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const char c = kRows[y][x];
        if (c == 'X') image.SetRGB(x, y, 0, 0, 0);
        else if (c == '.') image.SetRGB(x, y, 255, 255, 255);
        else image.SetRGB(x, y, 255, 0, 255);
      }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 7);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return new wxCursor(image);
  }();
  return *cursor;
}

std::string GradientPointLabel(const char* action, int index) {
  // The undo list's texts, one per action of the bar.
  static const std::pair<std::string_view, const char*> kFormats[] = {
      {"added", "Gradient point %d added"},
      {"moved", "Gradient point %d moved"},
      {"colour changed", "Gradient point %d colour changed"},
  };
  std::string format = std::string("Gradient point %d ") + action;
  for (const auto& [name, text] : kFormats)
    if (name == action) format = text;
  const size_t at = format.find("%d");
  return format.substr(0, at) + std::to_string(index) + format.substr(at + 2);
}

CGradientBar::CGradientBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS);
  SetMinSize(size);
  m_model.SetWidth(size.x);
  m_model.SetHeight(size.y);
  // Two gradients of the bar's own, black to white: the one shown until the
  // owner hands one over, and the copy that copy mode edits.
  const CColor ends[2] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  m_gradient = CSmartHandle<CGradient>(new CGradient(false, ends, ratios, 2));
  m_copy = CSmartHandle<CGradient>(new CGradient(false, ends, ratios, 2));
  ShowGradientStops();
  // The ramp shows the gradient's own colours, by its interpolation and
  // the movie's version, as the fill paints them.
  m_model.SetColourSource([this](double t) {
    CColor c(0, 0, 0);
    if (!m_gradient.IsNull()) m_gradient->GetColorAt(c, t, false);
    return c;
  });
  Bind(wxEVT_PAINT, &CGradientBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CGradientBar::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CGradientBar::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CGradientBar::OnLeftUp, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    m_model.SetWidth(e.GetSize().x);
    m_model.SetHeight(e.GetSize().y);
    Refresh(false);
    e.Skip();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_dragging = -1;
    m_model.EndDrag();
  });
  Bind(wxEVT_CONTEXT_MENU, &CGradientBar::OnContextMenu, this);
  SetCursor(wxCursor(wxCURSOR_ARROW));
  Bind(wxEVT_KEY_DOWN, &CGradientBar::OnKeyDown, this);
  // The keyboard's stop is shown only while the bar has the keys.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    Refresh(false);
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    Refresh(false);
    e.Skip();
  });
}

CGradientBar::~CGradientBar() = default;

void CGradientBar::SetStops(std::vector<GradientBarStop> stops) {
  if (m_dragging >= 0) return;
  if (stops != m_model.GetStops()) m_keyStop = -1;
  m_model.SetStops(std::move(stops));
  WriteGradientStops();
  Refresh(false);
}

void CGradientBar::SetGradient(const CSmartHandle<CGradient>& gradient) {
  if (gradient.IsNull() || m_dragging >= 0) return;
  if (m_bEditCopy) {
    m_copy->CopyFrom(gradient.GetPointer(), false);
    m_copy->SetParent(nullptr);
    m_gradient = m_copy;
  } else {
    m_gradient = gradient;
  }
  ShowGradientStops();
  Refresh(false);
}

void CGradientBar::SetEditCopy(bool on) {
  m_bEditCopy = on;
  if (!on) return;
  m_gradient = m_copy;
  ShowGradientStops();
  Refresh(false);
}

void CGradientBar::ShowGradientStops() {
  std::vector<GradientBarStop> stops;
  for (int i = 0; i < m_gradient->GetRecordCount(); ++i)
    if (const CGradRecord* r = m_gradient->GetRecord(i)) stops.push_back({r->GetColor(), r->GetRatio()});
  // Other stops (an undo, another selection): the keys' stop is forgotten;
  // the owner showing the stops the bar just gave it keeps it.
  if (stops != m_model.GetStops()) m_keyStop = -1;
  m_model.SetStops(std::move(stops));
}

void CGradientBar::WriteGradientStops() {
  // The stops replace the gradient's; its kind, spread, interpolation and
  // focal point stay.
  if (m_gradient.IsNull()) return;
  CGradient& g = *m_gradient;
  g.RemoveAll();
  for (const GradientBarStop& s : m_model.GetStops()) g.AddColorStop(s.color, BYTE(std::clamp(s.ratio, 0, 255)), true);
}

void CGradientBar::SetSelectedColor(const CColor& color) {
  const int i = m_model.GetSelected();
  if (i < 0) return;
  std::vector<GradientBarStop> stops = m_model.GetStops();
  stops[size_t(i)].color = color;
  m_model.SetStops(std::move(stops));
  m_label = GradientPointLabel("colour changed", i);
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_CHANGED);
}

// A press's changes are one undo entry (the owner continues the entry the
// first one opened); every change outside a press, from the context menu
// or the keys, opens an entry of its own, so that each can be undone.
void CGradientBar::SendGestureChange() {
  m_bContinuing = m_bReported;
  m_bReported = true;
  Send(wxEVT_GRADIENT_BAR_CHANGED);
  m_bContinuing = false;
}

void CGradientBar::Send(const wxEventType& type) {
  // The shown gradient has the stops before anyone hears of the change.
  if (type == wxEVT_GRADIENT_BAR_CHANGED) WriteGradientStops();
  wxCommandEvent e(type, GetId());
  e.SetEventObject(this);
  e.SetInt(m_model.GetSelected());
  e.SetString(m_label);
  ProcessWindowEvent(e);
}

void CGradientBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  m_model.SetWidth(s.x);
  m_model.SetHeight(s.y);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const bool enabled = IsEnabled();
  const wxColour lineColour = enabled ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                      : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  // A gradient without stops shows nothing.
  if (m_model.GetStops().empty()) return;
  // The ramp fills the rows from 2 to 10 above the bottom, the bar's
  // columns (4 pixels in from each side); the markers hang below it.
  const int rampTop = 2, rampEnd = std::max(rampTop + 1, s.y - 10);
  const int left = m_model.XFromRatio(0), right = m_model.XFromRatio(255);
  // A translucent colour shows over a diagonal hatch, so its opacity can
  // be seen.
  auto over = [](int channel, int background, int alpha) {
    const double a = alpha / 255.0;
    return std::min(255, int(background * (1 - a) + a * channel + 0.5));
  };
  for (int x = left; x <= right; ++x) {
    const CColor c = m_model.ColourAtX(x);
    if (c.GetAlpha() >= 255) {
      dc.SetPen(wxPen(wxColour(c.GetRed(), c.GetGreen(), c.GetBlue())));
      dc.DrawLine(x, rampTop, x, rampEnd);
      continue;
    }
    for (int y = rampTop; y < rampEnd; ++y) {
      // The hatch is the bar's own: its column and row within the ramp.
      const int i = (x - left) % 8, j = (y - rampTop) % 8;
      const int bg = (i == j || i == 8 - j) ? 192 : 255;
      dc.SetPen(wxPen(wxColour(over(c.GetRed(), bg, c.GetAlpha()), over(c.GetGreen(), bg, c.GetAlpha()),
                               over(c.GetBlue(), bg, c.GetAlpha()))));
      dc.DrawPoint(x, y);
    }
  }
  // A sunken edge, two pixels deep, around (L - 2, 1) to (R + 2, bottom -
  // 8): shadow above and to the left, light below and to the right.
  {
    const int x0 = left - 2, y0 = 1, x1 = right + 3, y1 = s.y - 9;
    const auto edge = [&](int inset, wxSystemColour dark, wxSystemColour light) {
      const int l = x0 + inset, t = y0 + inset, r = x1 - inset, b = y1 - inset;
      dc.SetPen(wxPen(wxSystemSettings::GetColour(dark)));
      dc.DrawLine(l, b, l, t);
      dc.DrawLine(l, t, r + 1, t);
      dc.SetPen(wxPen(wxSystemSettings::GetColour(light)));
      dc.DrawLine(r, t + 1, r, b);
      dc.DrawLine(l, b, r + 1, b);
    };
    edge(0, wxSYS_COLOUR_BTNSHADOW, wxSYS_COLOUR_BTNHIGHLIGHT);
    edge(1, wxSYS_COLOUR_3DDKSHADOW, wxSYS_COLOUR_3DLIGHT);
  }
  // Ticks every 8 ratio units, longer every 16 and 64.
  dc.SetPen(wxPen(lineColour));
  for (int k = 0; k <= 256; k += 8) {
    const int x = m_model.XFromRatio(std::min(k, 255));
    const int length = k % 64 == 0 ? 8 : k % 16 == 0 ? 5 : 2;
    dc.DrawLine(x, s.y - 11, x, s.y - 11 + length);
  }
  // A disabled bar shows no markers.
  if (!enabled) return;
  const std::vector<GradientBarStop>& stops = m_model.GetStops();
  // With the keyboard in the bar, a dotted frame shows the stop Delete
  // would take when none is selected.
  const int keyStop = HasFocus() && m_model.GetSelected() < 0 ? GetKeyStop() : -1;
  for (size_t i = 0; i < stops.size(); ++i) {
    const int x = m_model.XFromRatio(stops[i].ratio);
    const int half = GradientBarModel::kMarkerWidth / 2;
    const wxPoint marker[] = {{x, s.y - 10}, {x + half, s.y - 6}, {x + half, s.y - 1},
                              {x - half, s.y - 1}, {x - half, s.y - 6}};
    const CColor& c = stops[i].color;
    dc.SetBrush(wxBrush(wxColour(c.GetRed(), c.GetGreen(), c.GetBlue())));
    // The selected stop (the filter pages' colour button edits it) has the
    // heavier outline.
    dc.SetPen(wxPen(lineColour, int(i) == m_model.GetSelected() ? 2 : 1));
    dc.DrawPolygon(5, marker);
    // The swatch inside shows the colour with its opacity.
    DrawAlphaColourSwatch(dc, CRect(x - 3, s.y - 5, x + 4, s.y - 1), RGB(c.GetRed(), c.GetGreen(), c.GetBlue()),
                          c.GetAlpha(), true);
    if (int(i) == keyStop) {
      dc.SetPen(wxPen(lineColour, 1, wxPENSTYLE_DOT));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(x - half - 1, s.y - 11, 2 * half + 3, 11);
    }
  }
}

void CGradientBar::OnLeftDown(wxMouseEvent& e) {
  SetFocus();
  m_dragged = false;
  m_bReported = false;
  m_pressX = e.GetX();
  m_pressY = e.GetY();
  int hit = m_model.HitMarker(e.GetX(), e.GetY());
  if (hit < 0) {
    const int before = int(m_model.GetStops().size());
    hit = m_model.AddStopAt(e.GetX(), e.ShiftDown());
    if (hit >= 0) {
      // The new stop is reported at once; a drag that follows moves it
      // within the same undo entry.
      m_label = GradientPointLabel("added", before);
      Refresh(false);
      SendGestureChange();
    }
    if (hit >= 0 && m_editColourOnClick) {
      // Then its colour is asked for; the colour chosen belongs to the
      // same press, so the addition and its colour are one undo entry.
      // The press ends with the menu: no stop stays selected, so the tip
      // offers a new one again.
      PickStopColour(hit, true);
      m_bReported = false;
      m_keyStop = hit;
      LetGoOfStop();
      return;
    }
  }
  if (hit < 0) return;
  m_keyStop = hit;
  m_model.Select(hit);
  m_model.BeginDrag(e.GetX());
  m_dragging = hit;
  SetCursor(MoveStopCursor());
  CaptureMouse();
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_SELECTED);
}

void CGradientBar::OnMotion(wxMouseEvent& e) {
  // What a click does here; the text is only replaced when it differs.
  const bool overMarker = m_model.HitMarker(e.GetX(), e.GetY()) >= 0;
  const wxString tip = overMarker ? (m_editColourOnClick ? wxString("Click to change color, drag to move")
                                                        : wxString("Click to select, drag to move"))
                       : m_model.GetSelected() < 0 && m_model.CanAddStop() ? wxString("Click to add new color")
                                                     : wxString();
  if (GetToolTipText() != tip) {
    if (tip.empty()) UnsetToolTip();
    else SetToolTip(tip);
  }
  SetCursor(overMarker || m_dragging >= 0 ? MoveStopCursor() : wxCursor(wxCURSOR_ARROW));
  if (m_dragging < 0 || !e.LeftIsDown()) return;
  // A drag begins once the pointer leaves the system's drag rectangle
  // around the press, up or down as well as sideways.
  if (!m_dragged) {
    const int cx = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int cy = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    if (2 * std::abs(e.GetX() - m_pressX) <= cx && 2 * std::abs(e.GetY() - m_pressY) <= cy) return;
  }
  if (!m_dragged) m_label = GradientPointLabel("moved", m_model.GetSelected());
  m_dragged = true;
  // The monitor that holds the bar, in the bar's coordinates.
  const int display = wxDisplay::GetFromWindow(this);
  const wxRect monitor = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
  const int monitorLeft = ScreenToClient(monitor.GetTopLeft()).x;
  const int monitorRight = ScreenToClient(monitor.GetTopRight()).x;
  if (m_model.DragTo(e.GetX(), m_model.SideOfZone(e.GetX(), monitorLeft, monitorRight), e.ShiftDown())) {
    // The owner hears of every step, so that the shape, a preview or a
    // filter follows the drag; the first step opens the undo entry.
    Refresh(false);
    SendGestureChange();
  }
}

int CGradientBar::GetKeyStop() const {
  const int n = int(m_model.GetStops().size());
  if (m_model.GetSelected() >= 0) return m_model.GetSelected();
  return m_keyStop >= 0 && m_keyStop < n ? m_keyStop : -1;
}

void CGradientBar::OnKeyDown(wxKeyEvent& e) {
  // Delete (or Backspace) removes the selected stop, or the one last
  // clicked or dragged, as dragging it off does.
  const int key = e.GetKeyCode();
  if (key != WXK_DELETE && key != WXK_NUMPAD_DELETE && key != WXK_BACK) {
    e.Skip();
    return;
  }
  // The key stays with the bar even when no stop is there to take, or on
  // the last stop, which is kept: passed on, it would delete the shape the
  // gradient belongs to.
  const int stop = GetKeyStop();
  if (m_dragging >= 0 || stop < 0 || !m_model.RemoveStop(stop)) return;
  m_keyStop = -1;
  m_model.Select(-1);
  m_label.clear();
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_CHANGED);
}

void CGradientBar::OnLeftUp(wxMouseEvent& e) {
  if (HasCapture()) ReleaseMouse();
  const int index = m_dragging;
  m_dragging = -1;
  // A stop dragged out of the zone and released there stays deleted; only
  // the pointer's x decides that, a release above or below the bar leaves
  // the stop where the drag put it.
  m_model.EndDrag();
  Refresh(false);
  m_bReported = false;
  if (index >= 0 && m_dragged) {
    // A drag lets go of its stop: the next click on the ramp adds one
    // again, as the tooltip tells. The keys still act on it where it
    // landed (a stop dragged off is gone).
    m_dragged = false;
    m_keyStop = m_model.GetSelected();
    LetGoOfStop();
    return;
  }
  m_dragged = false;
  // A click on a marker without a drag asks for its colour, and lets go of
  // the stop once the colour is chosen (or not).
  if (index >= 0 && m_editColourOnClick) {
    const int hit = m_model.HitMarker(e.GetX(), e.GetY());
    if (hit >= 0) {
      m_model.Select(hit);
      EditPointColour(hit);
    }
    LetGoOfStop();
  }
}

void CGradientBar::LetGoOfStop() {
  m_model.Select(-1);
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_SELECTED);
}

bool CGradientBar::PickStopColour(int index, bool inGesture) {
  if (index < 0 || index >= int(m_model.GetStops().size())) return false;
  const CColor current = m_model.GetStops()[size_t(index)].color;
  CColor chosen;
  int result = 0;
  {
    CColorMenuDlg menu(this, true, false);
    menu.SetColor(current);
    m_bPicking = true;
    result = menu.DoModal();
    chosen = menu.GetColor();
  }
  // "More Colors..." in the menu: the full picker, on the stop's colour,
  // once the menu has gone.
  if (result == colour_menu_ids::kMoreColors) {
    ModalColourPickerDialog picker(current, this);
    picker.m_bAlphaEnabled = true;
    result = picker.DoModal();
    chosen = picker.m_resultColor;
  }
  m_bPicking = false;
  if (result != IDOK) return false;
  // The colour goes to the stop it was asked for, also when another stop
  // shares its ratio (a stop added at an end where one sits already).
  if (!m_model.SetStopColor(index, chosen)) return false;
  m_model.Select(index);
  Refresh(false);
  if (inGesture) {
    // The label stays the addition's.
    SendGestureChange();
    return true;
  }
  m_label = GradientPointLabel("colour changed", index);
  Send(wxEVT_GRADIENT_BAR_CHANGED);
  return true;
}

void CGradientBar::OnContextMenu(wxContextMenuEvent& e) {
  wxPoint at = e.GetPosition();
  // From the keyboard: the menu of the keys' stop, else of the ramp.
  if (at == wxDefaultPosition) {
    const int key = GetKeyStop();
    at = key >= 0 ? wxPoint(m_model.XFromRatio(m_model.GetStops()[size_t(key)].ratio), GetClientSize().y - 3)
                  : wxPoint(m_model.XFromRatio(128), 2);
  } else {
    at = ScreenToClient(at);
  }
  const int hit = m_model.HitMarker(at.x, at.y);
  m_model.Select(hit);
  Refresh(false);
  wxMenu menu;
  if (hit < 0 && m_model.CanAddStop()) menu.Append(WxIdFromCommand(kInsertPoint), "Insert Point...");
  if (hit >= 0) {
    // The last stop is never deleted: a gradient keeps one at least, as
    // dragging the only stop off the bar parks it at an end.
    menu.Append(WxIdFromCommand(kDeletePoint), "Delete Point")->Enable(m_model.CanRemoveStop());
    menu.Append(WxIdFromCommand(kAdjustColor), "Adjust Color...");
    menu.Append(WxIdFromCommand(kPointDetails), "Point Details...");
  }
  if (!ShowsDefaultGradient()) menu.Append(WxIdFromCommand(kReset), "Reset");
  if (!menu.GetMenuItemCount()) return;
  ApplyContextMenuTexts(menu, context_menu_id::kGradientBar);
  const wxPoint screen = ClientToScreen(at);
  int command = 0;
  {
    const CScopedValueRestore<bool> up(m_bOwnWindowUp, true);
    command = int(XContextMenuManager::ShowOwnMenu(&menu, screen.x, screen.y, this));
  }
  RunCommand(command, at.x);
}

void CGradientBar::RunCommand(int command, int x) {
  const int selected = m_model.GetSelected();
  switch (command) {
    case kAdjustColor: EditPointColour(selected); break;
    case kDeletePoint:
      if (m_model.RemoveStop(selected)) {
        m_keyStop = -1;
        m_model.Select(-1);
        m_label.clear();
        Refresh(false);
        Send(wxEVT_GRADIENT_BAR_CHANGED);
      }
      break;
    case kInsertPoint: {
      const int before = int(m_model.GetStops().size());
      const int added = m_model.AddStopAt(x, false);
      if (added < 0) break;
      // The point and the colour chosen for it are one change.
      m_bReported = false;
      m_label = GradientPointLabel("added", before);
      Refresh(false);
      SendGestureChange();
      PickStopColour(added, true);
      m_bReported = false;
      break;
    }
    case kPointDetails: {
      if (selected < 0) break;
      const GradientBarStop stop = m_model.GetStops()[size_t(selected)];
      CGradientPointDlg dialog(this, stop.color, stop.ratio);
      int result = 0;
      {
        const CScopedValueRestore<bool> up(m_bOwnWindowUp, true);
        result = dialog.DoModal();
      }
      if (result != IDOK) break;
      bool changed = m_model.SetStopColor(selected, dialog.GetColor());
      if (dialog.GetPosition() != stop.ratio) {
        m_model.SetStopRatio(selected, dialog.GetPosition());
        changed = true;
      }
      if (changed) {
        m_label.clear();
        Refresh(false);
        Send(wxEVT_GRADIENT_BAR_CHANGED);
      }
      break;
    }
    case kReset: {
      if (ShowsDefaultGradient()) break;
      // The default gradient's points and its settings: linear, padded,
      // mixed in sRGB, no focal shift.
      const CColor ends[2] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
      const BYTE ratios[2] = {0, 255};
      const CGradient standard(false, ends, ratios, 2);
      if (!m_gradient.IsNull()) m_gradient->CopyFrom(&standard, false);
      m_model.SetStops(GradientBarModel::DefaultStops());
      m_model.Select(-1);
      m_keyStop = -1;
      m_label.clear();
      Refresh(false);
      Send(wxEVT_GRADIENT_BAR_CHANGED);
      break;
    }
    default: break;
  }
}

bool CGradientBar::ShowsDefaultGradient() const {
  // The stops alone decide: every owner keeps the kind, spread,
  // interpolation and focal point in controls of its own and gives them
  // back to the gradient after Reset, so a Reset of the default stops
  // would change nothing.
  return m_model.IsDefault();
}

void ShowSelectedStopColour(CGradientBar& bar, XColorButton& button) {
  const std::vector<GradientBarStop>& stops = bar.GetModel().GetStops();
  const int selected = bar.GetModel().GetSelected();
  const bool on = selected >= 0 && selected < int(stops.size());
  button.Enable(on && bar.IsEnabled());
  if (on) button.SetColor(stops[size_t(selected)].color);
}

void LinkStopColourButton(CGradientBar* bar, XColorButton* button) {
  auto show = [bar, button](wxCommandEvent& e) {
    e.Skip();
    ShowSelectedStopColour(*bar, *button);
  };
  bar->Bind(wxEVT_GRADIENT_BAR_CHANGED, show);
  bar->Bind(wxEVT_GRADIENT_BAR_SELECTED, show);
  // The choice is the bar's change: the button's own event stops here.
  button->Bind(wxEVT_BUTTON, [bar, button](wxCommandEvent&) {
    const CColor c = button->GetColor();
    if (!c.IsUndefined() && bar->GetModel().GetSelected() >= 0) bar->SetSelectedColor(c);
  });
  ShowSelectedStopColour(*bar, *button);
}
