// Drop-down pickers: a small flat button whose face shows the current
// choice opens, right below itself, a popup with one icon button per
// possible value. Choosing one closes the popup and gives the button its
// value; a click anywhere outside closes it and changes nothing (the click
// then goes on to the window that was clicked). The owning page reads and
// writes the button's value through its data exchange.
#pragma once

#include <initializer_list>
#include <vector>

#include <wx/timer.h>

#include "shell/framework/dialog.h"
#include "shell/framework/flat.h"

// Flat check boxes and radio buttons.
class CCheckboxButton : public CXFlatButton {
 public:
  CCheckboxButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
};
// The look a dialog gives one of its flat check boxes: with `icon` > 0 that
// icon on a toolbar-like button, its text left of the icon and no check
// glyph; with a negative `icon` the check glyph and its text on the left;
// with 0 neither.
void DdxCheckboxButton(CDataExchange* pDX, int id, int icon);

// A flat radio button of a ring joined by hand (JoinRadioboxGroup or the
// DDX_Radiobox helpers). As CFlatRadioButton does, a click on the button
// already checked tells nobody and Tab stops once per ring; it tells its
// parent with a button event.
class CRadioboxButton : public CXFlatButton {
 public:
  CRadioboxButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
  bool AcceptsFocusFromKeyboard() const override;
};
// Joins the flat radio buttons of `parent` with these ids, in this order,
// into one group: choosing one clears the others.
void JoinRadioboxGroup(wxWindow* parent, std::initializer_list<int> ids);

// The opener: a flat drop-down button with an integer value (0 at first).
class CDropdownButton : public CXFlatButton {
 public:
  CDropdownButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(26, 24));
  int GetValue() const { return m_nValue; }
  virtual void SetValue(int value) { m_nValue = value; }

 protected:
  int m_nValue = 0;
};

// Stores the value and repaints the button.
void SetControlValueAndInvalidate(CDropdownButton* button, int value);
// Binds a drop-down button by id to an int.
void DDX_DropdownButton(CDataExchange* pDX, int id, int& value);

// One choice of a popup: its control id, icon and tip.
struct DropdownItem {
  int id;
  int icon;
  const char* tip;
};

class DropdownButtonDlg : public CXDialog {
 public:
  DropdownButtonDlg(UINT dialogId, wxWindow* ownerButton);
  ~DropdownButtonDlg() override;

  // The index of the chosen item.
  int m_nValue = 0;

  int DoModal() override;
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The closing rules, given the cursor in screen coordinates.
  void HandleLeftDown(const wxPoint& screen);
  void HandleLeftUp(const wxPoint& screen);
  void HandleTick(const wxPoint& screen, bool buttonDown);
  // A choice was clicked.
  virtual void OnItemCommand(int id);
  const std::vector<DropdownItem>& Items() const { return m_items; }

  // Ends the popup, giving the mouse back.
  void Close(int result);

 protected:
  // The closing rules' mouse and timer handlers (for popups that make
  // their own controls).
  void BindPopupHandlers();
  // No capture while this answers true (an eyedropper, an open list).
  virtual bool IsCaptureSuspended() const { return false; }
  // The items this popup offers, top to bottom.
  std::vector<DropdownItem> m_items;

 private:
  wxRect ScreenRect();
  wxRect m_screenRect;
  bool m_bPressedInside = false;
  wxTimer m_timer;
};

// Bitmap fill mode: 0 single image, 1 tiled.
class CBitmapTypeDlg : public DropdownButtonDlg {
 public:
  explicit CBitmapTypeDlg(wxWindow* owner);
};
class CBitmapTypeButton : public CDropdownButton {
 public:
  using CDropdownButton::CDropdownButton;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void OnDrop() override;
};

// Text justification 0..5 (left, center, right, full, full all lines, full
// all but the last line); only 0..2 without full justification.
class CJustifyDlg : public DropdownButtonDlg {
 public:
  CJustifyDlg(wxWindow* owner, bool vertical, bool fullJustify);
  void OnItemCommand(int id) override;
};
class CJustifyButton : public CDropdownButton {
 public:
  using CDropdownButton::CDropdownButton;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void OnDrop() override;
  bool m_bVertical = false;
  bool m_bFullJustify = true;
};

// Gradient kind: 0 linear, 1 radial (any other value shows and focuses
// linear).
class CGradientTypeDlg : public DropdownButtonDlg {
 public:
  explicit CGradientTypeDlg(wxWindow* owner);
};
class CGradientTypeButton : public CDropdownButton {
 public:
  // Its click (after the popup closed) reaches the parent as its command.
  CGradientTypeButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(26, 24));
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void OnDrop() override;
};

// How a gradient goes on past its end stops: 0 pad, 1 reflect, 2 repeat
// (any other value shows and focuses pad).
class CSpreadModeDlg : public DropdownButtonDlg {
 public:
  explicit CSpreadModeDlg(wxWindow* owner);
};
class CSpreadModeButton : public CDropdownButton {
 public:
  // Its click (after the popup closed) reaches the parent as its command.
  CSpreadModeButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(26, 24));
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void OnDrop() override;
};

// Library link state of a property: 0 none, 1 a copy, 2 linked.
class LibFillDlg : public DropdownButtonDlg {
 public:
  explicit LibFillDlg(wxWindow* owner);
};
class LibFillButton : public CDropdownButton {
 public:
  LibFillButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(26, 24));
  void SetValue(int value) override;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void OnDrop() override;
};
void DDX_LibFillButton(CDataExchange* pDX, int id, int& value);
