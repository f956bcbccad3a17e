#include "styles/ui/gradient_bar.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>

#include "controls/color_button.h"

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

int GradientBarModel::HitMarker(int x) const {
  auto holds = [&](int i) { return std::abs(x - XFromRatio(m_stops[size_t(i)].ratio)) <= kMarkerWidth / 2; };
  if (m_selected >= 0 && holds(m_selected)) return m_selected;
  for (int i = int(m_stops.size()) - 1; i >= 0; --i)
    if (holds(i)) return i;
  return -1;
}

int GradientBarModel::SnapRatio(int ratio) { return std::min(255, int(std::lround(ratio / 8.0)) * 8); }

int GradientBarModel::MoveStop(int index, int x, bool snap) {
  if (index < 0 || index >= int(m_stops.size())) return -1;
  m_selected = index;
  m_stops[size_t(index)].ratio = snap ? SnapRatio(RatioFromX(x)) : RatioFromX(x);
  Sort();
  return m_selected;
}

int GradientBarModel::AddStopAt(int x, bool snap) {
  if (int(m_stops.size()) >= m_maxStops) return -1;
  const int ratio = snap ? SnapRatio(RatioFromX(x)) : RatioFromX(x);
  m_stops.push_back({ColorAt(ratio), ratio});
  m_selected = int(m_stops.size()) - 1;
  Sort();
  return m_selected;
}

bool GradientBarModel::RemoveStop(int index) {
  if (m_stops.size() <= 2 || index < 0 || index >= int(m_stops.size())) return false;
  m_stops.erase(m_stops.begin() + index);
  m_selected = std::min(index, int(m_stops.size()) - 1);
  return true;
}

CGradientBar::CGradientBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS);
  SetMinSize(size);
  m_model.SetWidth(size.x);
  Bind(wxEVT_PAINT, &CGradientBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CGradientBar::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CGradientBar::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CGradientBar::OnLeftUp, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    m_model.SetWidth(e.GetSize().x);
    Refresh(false);
    e.Skip();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = -1; });
  Bind(wxEVT_KEY_DOWN, &CGradientBar::OnKeyDown, this);
}

void CGradientBar::SetStops(std::vector<GradientBarStop> stops) {
  if (m_dragging >= 0) return;
  m_model.SetStops(std::move(stops));
  Refresh(false);
}

void CGradientBar::SetSelectedColor(const CColor& color) {
  const int i = m_model.GetSelected();
  if (i < 0) return;
  std::vector<GradientBarStop> stops = m_model.GetStops();
  stops[size_t(i)].color = color;
  m_model.SetStops(std::move(stops));
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_CHANGED);
}

void CGradientBar::Send(const wxEventType& type) {
  wxCommandEvent e(type, GetId());
  e.SetEventObject(this);
  e.SetInt(m_model.GetSelected());
  ProcessWindowEvent(e);
}

void CGradientBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  m_model.SetWidth(s.x);
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  const int rampBottom = std::max(4, s.y - GradientBarModel::kMarkerHeight - 1);
  const int left = m_model.XFromRatio(0), right = m_model.XFromRatio(255);
  for (int x = left; x <= right; ++x) {
    const CColor c = m_model.ColorAt(m_model.RatioFromX(x));
    dc.SetPen(wxPen(wxColour(c.GetRed(), c.GetGreen(), c.GetBlue())));
    dc.DrawLine(x, 1, x, rampBottom);
  }
  dc.SetPen(wxPen(wxColour(90, 90, 90)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(left - 1, 0, right - left + 3, rampBottom + 1);
  const std::vector<GradientBarStop>& stops = m_model.GetStops();
  for (size_t i = 0; i < stops.size(); ++i) {
    const int x = m_model.XFromRatio(stops[i].ratio);
    const int half = GradientBarModel::kMarkerWidth / 2;
    const wxPoint marker[] = {{x, rampBottom + 1}, {x + half, rampBottom + 5}, {x + half, s.y - 1},
                              {x - half, s.y - 1}, {x - half, rampBottom + 5}};
    const CColor& c = stops[i].color;
    dc.SetBrush(wxBrush(wxColour(c.GetRed(), c.GetGreen(), c.GetBlue())));
    dc.SetPen(wxPen(int(i) == m_model.GetSelected() ? *wxBLACK : wxColour(140, 140, 140), int(i) == m_model.GetSelected() ? 2 : 1));
    dc.DrawPolygon(5, marker);
  }
}

void CGradientBar::OnLeftDown(wxMouseEvent& e) {
  SetFocus();
  m_changed = false;
  int hit = m_model.HitMarker(e.GetX());
  if (hit < 0) {
    hit = m_model.AddStopAt(e.GetX(), e.ShiftDown());
    m_changed = hit >= 0;
  }
  if (hit < 0) return;
  m_model.Select(hit);
  m_dragging = hit;
  CaptureMouse();
  Refresh(false);
  Send(wxEVT_GRADIENT_BAR_SELECTED);
}

void CGradientBar::OnMotion(wxMouseEvent& e) {
  // What a click does here; the text is only replaced when it differs.
  const wxString tip = m_model.HitMarker(e.GetX()) >= 0 ? wxString("Click to change color, drag to move")
                       : m_model.GetSelected() < 0   ? wxString("Click to add new color")
                                                     : wxString();
  if (GetToolTipText() != tip) {
    if (tip.empty()) UnsetToolTip();
    else SetToolTip(tip);
  }
  if (m_dragging < 0 || !e.LeftIsDown()) return;
  m_dragging = m_model.MoveStop(m_dragging, e.GetX(), e.ShiftDown());
  m_changed = true;
  Refresh(false);
}

void CGradientBar::OnKeyDown(wxKeyEvent& e) {
  // Delete (or Backspace) removes the selected stop, as dragging it off
  // does.
  const int key = e.GetKeyCode();
  if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE || key == WXK_BACK) && m_dragging < 0 &&
      m_model.RemoveStop(m_model.GetSelected())) {
    Refresh(false);
    Send(wxEVT_GRADIENT_BAR_CHANGED);
    return;
  }
  e.Skip();
}

void CGradientBar::OnLeftUp(wxMouseEvent& e) {
  if (HasCapture()) ReleaseMouse();
  const int index = m_dragging;
  m_dragging = -1;
  // Dragged well below the bar: the stop goes.
  if (index >= 0 && e.GetY() > GetClientSize().y + 2 * GradientBarModel::kMarkerHeight && m_model.RemoveStop(index))
    m_changed = true;
  Refresh(false);
  if (m_changed) Send(wxEVT_GRADIENT_BAR_CHANGED);
  m_changed = false;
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
