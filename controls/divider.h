// Two small drawing aids: Divider, the etched separator line of dialogs and
// panels, and SaveUnderMarker, a small filled rectangle drawn at a moving
// place that puts back the pixels it covered (the rulers' position marks).
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/control.h>

#include "platform/types.h"

class wxDC;
class wxMemoryDC;

class Divider : public wxControl {
 public:
  Divider(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(100, 2));
  // Horizontal when less high than wide (a square one is vertical).
  bool IsHorizontal() const;
  static bool IsHorizontalSize(const wxSize& size) { return size.y < size.x; }

 protected:
  wxSize DoGetBestSize() const override { return wxSize(100, 2); }
};

class SaveUnderMarker {
 public:
  SaveUnderMarker();
  ~SaveUnderMarker();
  SaveUnderMarker(const SaveUnderMarker&) = delete;
  SaveUnderMarker& operator=(const SaveUnderMarker&) = delete;

  // Prepares a store of `size` pixels for drawing on `dc` with `colour`;
  // false without a device context or with an empty size.
  bool Create(wxDC* dc, const wxSize& size, const wxColour& colour);
  bool IsCreated() const;
  void Free();
  // Puts back what the last mark covered (with `restore`), keeps what lies
  // under the new place and, while visible, fills it.
  void Draw(wxDC& dc, const wxPoint& at, bool restore);
  void SetVisible(bool on) { m_bVisible = on; }
  bool IsVisible() const { return m_bVisible; }
  wxPoint GetLastPosition() const { return m_last; }

 private:
  bool m_bVisible = true;
  wxPoint m_last{-1, -1};
  wxSize m_size{0, 0};
  wxColour m_colour;
  std::unique_ptr<wxBitmap> m_saved;
  std::unique_ptr<wxMemoryDC> m_mem;
};
