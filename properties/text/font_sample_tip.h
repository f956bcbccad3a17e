// The sample of a face that shows beside the font list while it is open: a
// small window in the tool-tip colours with a line of text in that face,
// placed right of the list (left of it when the screen ends there) at the
// height of the row under the mouse.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/popupwin.h>

#include "platform/cstring.h"

// The text a sample shows: line breaks and tabs become blanks, blanks at
// both ends go, at most 32 characters; nothing left gives the default
// sample of capitals, small letters and digits.
CString FontSampleText(const CString& sample);
// Where a sample of `size` goes: its left edge at `rightX` unless its right
// edge would pass the monitor's, then its right edge at `leftX`; its top at
// `topY`, raised so that its bottom stays on the monitor.
wxPoint PlaceFontSample(int leftX, int rightX, int topY, const wxSize& size, const wxRect& monitor);

class CTipWnd : public wxPopupWindow {
 public:
  explicit CTipWnd(wxWindow* parent);
  // Shows `face` with `sample` (see FontSampleText) beside the edges given
  // in screen coordinates, without taking the focus.
  void ShowSample(int leftX, int rightX, int topY, const CString& face, const CString& sample);
  const CString& GetFace() const { return m_face; }
  const CString& GetSample() const { return m_sample; }

 private:
  void OnPaint(wxPaintEvent& e);
  wxFont m_font;
  CString m_face;
  CString m_sample;
  bool m_made = false;
};
