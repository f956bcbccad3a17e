/*
 * Shows a line of text in a chosen face in a small window beside the font list. ShowSample
 * prepares the text, rebuilds the font if the face or text changed, measures, places the window
 * and repaints it. OnPaint draws from the font and text ShowSample left in the members.
 */
#include "properties/text/font_sample_tip.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include "shell/framework/wx_convert.h"
#include "text/glyph_cache.h"

namespace {
constexpr int kMaxSample = 32;
constexpr int kSamplePixels = 18;
constexpr int kPadding = 4;
// Face names longer than this are cut, as the font system takes them.
constexpr int kMaxFaceName = 31;
}  // namespace

CString FontSampleText(const CString& sample) {
  CString text = sample;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\t') text.SetAt(i, u' ');
  text.Trim();
  // Cut after trimming, so blanks at the start do not use up the 32 characters.
  if (text.GetLength() > kMaxSample) text = text.Left(kMaxSample);
  if (text.IsEmpty()) text = CString(u"ABCDEFGHIJ abcdefghij 0123456789");
  return text;
}

// GetRight and GetBottom give the last pixel inside, hence the + 1. On a monitor spanning 0 to
// 1919, a sample 150 wide at rightX 1800 would end at 1950, past 1920, so it starts at leftX -
// 150.
wxPoint PlaceFontSample(int leftX, int rightX, int topY, const wxSize& size, const wxRect& monitor) {
  int x = rightX;
  if (x + size.x > monitor.GetRight() + 1) x = leftX - size.x;
  int y = topY;
  if (y + size.y > monitor.GetBottom() + 1) y = monitor.GetBottom() + 1 - size.y;
  return wxPoint(x, y);
}

CTipWnd::CTipWnd(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CTipWnd::OnPaint, this);
}

void CTipWnd::ShowSample(int leftX, int rightX, int topY, const CString& face, const CString& sample) {
  const CString text = FontSampleText(sample);
  if (!m_made || face != m_face || text != m_sample) {
    // The player's device names ("_sans") show the face they stand for.
    CString mapped = MapDeviceFontName(face);
    if (mapped.IsEmpty()) mapped = face;
    if (mapped.GetLength() > kMaxFaceName) mapped = mapped.Left(kMaxFaceName);
    m_font = wxFont(wxFontInfo(wxSize(0, kSamplePixels)).FaceName(ToWx(mapped)));
    if (!m_font.IsOk()) m_font = wxFont(wxFontInfo(wxSize(0, kSamplePixels)));
    // Keeps the name as passed in, not the mapped or cut one: the next call compares its argument
    // with this to decide whether the font can stay.
    m_face = face;
    m_sample = text;
    m_made = true;
  }
  wxClientDC dc(this);
  dc.SetFont(m_font);
  const wxSize extent = dc.GetTextExtent(ToWx(m_sample));
  const wxSize size(extent.x + 2 * kPadding, extent.y + 2 * kPadding);
  int display = wxDisplay::GetFromPoint(wxPoint(rightX, topY));
  // A point outside the displays falls back to the first one.
  if (display == wxNOT_FOUND) display = 0;
  const wxRect monitor = wxDisplay(unsigned(display)).GetGeometry();
  SetSize(wxRect(PlaceFontSample(leftX, rightX, topY, size, monitor), size));
  if (!IsShown()) Show();
  Refresh();
  Update();
}

void CTipWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
  dc.Clear();
  dc.SetFont(m_font);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  dc.DrawText(ToWx(m_sample), kPadding, kPadding);
}
