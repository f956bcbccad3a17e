// The small controls that choose how a line looks: a list of the seven
// predefined line patterns (optionally with "None" first and "Custom"
// last), a button that picks a cap or join style from a drop-down, an edit
// in which a dash pattern is typed as "-" (ink) and blanks (gaps), and a
// preview that draws a line with such a pattern. The rules they draw and
// filter by are plain functions, tested without a display.
#pragma once

#include <utility>
#include <vector>

#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "platform/cstring.h"

namespace line_style_ui {

// Whether pixel k (from 0 at the line's start) of predefined pattern 1..7
// is drawn: 1 solid, 2 dashes, 3 nine on three off, 4 dots, 5 dash-dot,
// 6 dash-dot-dot, 7 every other pixel.
bool PatternPixel(int pattern, int k);
// What the pattern list of `count` items shows at `index`: a pattern 1..7,
// 0 for "None", -1 for "Custom", -2 for the item's own text.
int ComboItemPattern(int count, int index);
// Whether a typed character reaches the pattern edit: "-", blanks and
// control characters (backspace) do, nothing else.
bool AcceptsPatternChar(int code);
// Pixel k of a preview line for a typed pattern: drawn under "-", the
// pattern repeating; an empty pattern draws a solid line.
bool PreviewPixel(const CString& pattern, int k);

}  // namespace line_style_ui

// The pattern list. Its items are the owner's; with nine or more the first
// is "None" and the ninth "Custom", with fewer the eighth is "Custom".
class CLineStyleComboBox : public wxOwnerDrawnComboBox {
 public:
  CLineStyleComboBox(wxWindow* parent, int id);
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t) const override { return 15; }
};

// A button whose value is one of a few choices, picked from the menu that
// a click drops down; a pick sends wxEVT_BUTTON with the value as the
// event's int. Derived buttons paint the value and name the choices.
class CDropChoiceButton : public wxWindow {
 public:
  int GetValue() const { return m_value; }
  // Shows a value (derived buttons keep it within their choices).
  virtual void SetValue(int value);
  // Picks a value as the drop-down does (sends the event).
  void Choose(int value);
  // The choices the drop-down offers: value and text.
  virtual std::vector<std::pair<int, wxString>> Choices() const = 0;

 protected:
  CDropChoiceButton(wxWindow* parent, int id, const wxSize& size);
  virtual void Paint(wxDC& dc, const wxSize& size) = 0;
  // The button's ground and frame.
  static void PaintFace(wxDC& dc, const wxSize& size);
  // The small drop-down arrow in the bottom right corner.
  static void PaintCornerArrow(wxDC& dc, const wxSize& size);

 private:
  void OnClick(wxMouseEvent& e);
  int m_value = 0;
};

// A cap or join button: kind 0 and 2 the start and end caps (round, none,
// square), kind 1 the join (round, bevel, miter); the value is the SWF code
// 0..2.
class CLineTypeButton : public CDropChoiceButton {
 public:
  CLineTypeButton(wxWindow* parent, int id, int kind);
  void SetValue(int value) override;
  int GetKind() const { return m_kind; }
  // The texts of the three choices, in value order.
  static const char* ChoiceText(int kind, int value);
  std::vector<std::pair<int, wxString>> Choices() const override;

 protected:
  void Paint(wxDC& dc, const wxSize& size) override;

 private:
  int m_kind;
};

// The dash pattern edit: a fixed-pitch field that takes "-" and blanks.
class CLineStyleEdit : public wxTextCtrl {
 public:
  CLineStyleEdit(wxWindow* parent, int id, const wxString& text = wxEmptyString);
};

// Draws one line across its middle with the pattern.
class CLinePreview : public wxWindow {
 public:
  CLinePreview(wxWindow* parent, int id, const wxSize& size = wxSize(120, 20));
  void SetPattern(const CString& pattern);
  const CString& GetPattern() const { return m_pattern; }

 private:
  void OnPaint(wxPaintEvent& e);
  CString m_pattern;
};
