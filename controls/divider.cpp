/*
 * Paints an etched line two pixels thick, and moves a filled mark over a drawing by saving and
 * restoring pixels. Create selects a bitmap of the mark's size into a memory context; Draw copies
 * the pixels at the new place there before filling it, and the next Draw can copy them back.
 */
#include "controls/divider.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

Divider::Divider(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const bool horizontal = IsHorizontal();
    // In a 100 by 2 control the highlight fills both rows, then the shadow line covers row 0 and
    // leaves row 1 light.
    const wxRect strip = horizontal ? wxRect(0, 0, s.x, std::min(2, s.y)) : wxRect(0, 0, std::min(2, s.x), s.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawRectangle(strip);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    if (horizontal)
      dc.DrawLine(0, 0, strip.width - 1, 0);
    else
      dc.DrawLine(0, 0, 0, strip.height - 1);
  });
}

bool Divider::IsHorizontal() const { return IsHorizontalSize(GetSize()); }

SaveUnderMarker::SaveUnderMarker() = default;

SaveUnderMarker::~SaveUnderMarker() { Free(); }

bool SaveUnderMarker::Create(wxDC* dc, const wxSize& size, const wxColour& colour) {
  if (!dc || size.x <= 0 || size.y <= 0) return false;
  Free();
  m_size = size;
  m_colour = colour;
  m_last = wxPoint(-1, -1);
  m_saved = std::make_unique<wxBitmap>(size.x, size.y, 24);
  m_mem = std::make_unique<wxMemoryDC>();
  m_mem->SelectObject(*m_saved);
  return true;
}

bool SaveUnderMarker::IsCreated() const { return m_mem && m_saved; }

void SaveUnderMarker::Free() {
  // The bitmap must be out of the context before either is destroyed.
  if (m_mem) m_mem->SelectObject(wxNullBitmap);
  m_mem.reset();
  m_saved.reset();
}

void SaveUnderMarker::Draw(wxDC& dc, const wxPoint& at, bool restore) {
  if (!IsCreated()) return;
  if (restore && m_last != wxPoint(-1, -1)) dc.Blit(m_last, m_size, m_mem.get(), wxPoint(0, 0));
  m_last = at;
  // Saving follows the restore above; in the other order, overlapping marks would store the old
  // mark's colour as background.
  m_mem->Blit(wxPoint(0, 0), m_size, &dc, at);
  if (m_bVisible) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_colour));
    dc.DrawRectangle(wxRect(at, m_size));
  }
}
