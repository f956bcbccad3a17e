// CHandlesCtrl: the nine handles of an object's bounds (corners, edge
// middles and centre, numbered 1 to 9 row by row) in a 3 x 3 grid; a click
// picks the handle the object's transformation point sits on. The parent
// hears of a new choice as a button event of id 1911, whatever the
// control's own id, and reads GetSelection.
#pragma once

#include <wx/window.h>

class CHandlesCtrl : public wxWindow {
 public:
  // The id of the event the parent receives.
  static constexpr int kNotifyId = 1911;

  CHandlesCtrl(wxWindow* parent, int selection, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxSize(48, 48));
  // Repaints at once when it changes; 0 shows no handle chosen.
  void SetSelection(int handle);
  int GetSelection() const { return m_selection; }
  int GetHover() const { return m_hover; }

  // The handle (1-9) under a point of a client area of this size: the area
  // is cut into thirds each way, so every point inside picks one; 0
  // outside.
  static int HandleAt(int width, int height, int x, int y);
  // Where handle `n` (1-9) is drawn in a client area of this size.
  static wxPoint HandlePoint(int width, int height, int n);

 private:
  void OnPaint(wxPaintEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeave(wxMouseEvent& e);
  // The client size of the first paint: a resized control keeps it.
  wxSize m_layout{-1, -1};
  int m_selection = 0;
  int m_hover = 0;
};
