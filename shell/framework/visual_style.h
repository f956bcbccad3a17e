// Drawing of the parts of standard controls (push, radio and check buttons,
// toolbar buttons, combo drop buttons, edit frames) for the owner-drawn flat
// controls. The themed path is the toolkit's native renderer; the classic
// mapping of part and state to frame flags serves the generic renderer and
// is kept as data so that it can be checked.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class wxDC;
class wxWindow;

class CXStyle {
 public:
  enum Class { kButton, kToolbar, kCombo, kEdit };
  CXStyle(wxWindow* w, Class cls, int part) : m_pWnd(w), m_class(cls), m_part(part) {}
  virtual ~CXStyle() = default;

  // Draws the part in `state` and shrinks `rect` to its content.
  virtual void DrawBackground(wxDC& dc, int state, CRect& rect);
  // Text of the part; disabled text is grey and the text colour stays.
  virtual void DrawText(wxDC& dc, int state, const CString& text, bool grayed, const CRect& rect);
  virtual bool IsThemed() const;
  int GetPart() const { return m_part; }

  // The classic frame type and state of a part and state (false when the
  // class does not draw that part).
  struct Classic {
    int type = 0;      // 4 button, 3 scroll
    UINT state = 0;
    bool drawsNothing = false;  // a normal toolbar button: no frame
    bool defaultFrame = false;  // a default push button: a frame first
  };
  static bool MapClassic(Class cls, int part, int state, Classic& out);

 private:
  wxWindow* m_pWnd;
  Class m_class;
  int m_part;
};

// Whether the desktop draws with a theme (always, with GTK).
bool IsThemeActive();
// The drop button of a combo box drawn without a theme.
void DrawComboDropButton(wxDC& dc, int state, CRect& rect);
