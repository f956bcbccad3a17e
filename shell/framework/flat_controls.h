// The flat controls the panels, pages and dialogs are built from: the keys
// of the flat check boxes and radio buttons (CCheckboxButton and
// CRadioboxButton take Space, '+' and '-' as a native box does), the
// static that draws
// an etched, bumped, sunken or raised frame, and the data exchange helpers
// that bind them to a dialog's values.
#pragma once

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <vector>

#include "shell/framework/ddx.h"
#include "shell/framework/flat.h"

// Space toggles a flat check box and checks a radio button, '+' or '='
// checks, '-' or '_' clears; a change tells the parent as a click does.
// True when the key was one of those.
bool HandleFlatCheckKey(CXFlat& flat, int key);
// Lets the focused window `w` take those keys for `flat`; in a dialog the
// label's access key (Alt and the letter after '&') also turns it.
void BindFlatCheckKeys(wxWindow* w, CXFlat* flat);
// Gives `flat` the look and keys of a check box: the glyph with its text
// beside it, a change told to the parent.
void MakeFlatCheckBox(wxWindow* w, CXFlat* flat);
// The same for a radio button, which tells only a change of its check.
void MakeFlatRadioButton(wxWindow* w, CXFlat* flat);
// True when Alt and `key` are the access key of `label`, in either case.
bool IsFlatAccessKey(const wxString& label, int modifiers, int key);

// The flat check box where a page or dialog had a native one: the native
// box's value calls and its wxEVT_CHECKBOX (the event's int is the new
// state), so the page's handlers and data exchange stay as they are. With
// wxCHK_3STATE it shows a mixed state (a selection whose items differ);
// wxCHK_ALLOW_3RD_STATE_FOR_USER lets a click or Space reach that state.
// Setting the value never notifies, as with the native box.
class CFlatCheckBox : public CXFlatButton {
 public:
  CFlatCheckBox(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

  bool GetValue() const { return GetCheck() == 1; }
  bool IsChecked() const { return GetValue(); }
  void SetValue(bool on) { SetCheck(on ? 1 : 0); }
  wxCheckBoxState Get3StateValue() const;
  // A two-state box shows a mixed value as clear.
  void Set3StateValue(wxCheckBoxState state);
  bool Is3State() const { return m_threeState; }
  bool Is3rdStateAllowedForUser() const { return Has(kUserThirdState); }

 private:
  bool m_threeState;
};

// The flat radio button where a page or dialog had a native one: the native
// button's value calls and its wxEVT_RADIOBUTTON, so the page's handlers and
// data exchange stay as they are. As with the native button, wxRB_GROUP
// starts a group and a button without it joins the group of the last radio
// button made before it in the same parent (other controls between them do
// not end the group); the first button of a group starts checked; wxRB_SINGLE
// stands alone. Tab reaches a group at its checked button, the arrow keys
// move to the next or previous button of the group and check it, Space or a
// click checks; a button already checked stays so and tells nobody. Setting
// the value never notifies.
class CFlatRadioButton : public CXFlatButton {
 public:
  CFlatRadioButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

  bool GetValue() const { return GetCheck() > 0; }
  // On clears the other buttons of the group.
  void SetValue(bool on) { SetCheck(on ? 1 : 0); }
  bool AcceptsFocusFromKeyboard() const override;

 private:
  bool m_single = false;
};

// Whether Tab stops at this flat radio button: the group's checked one, or
// with none checked (or it out of reach) the first that can be chosen; one
// stop for the whole group.
bool FlatRadioTakesTabStop(const CXFlat& flat);

// The button of `flat`'s group `step` places on (+1 next, -1 previous, in
// the group's order, round from the end to the start) that can be chosen
// (shown and enabled); null when there is none but `flat` itself.
CXFlat* FlatRadioNeighbour(const CXFlat& flat, int step);

// A static drawn flat: sunken or raised (setting one clears the other),
// with a border, or only a frame (etched when sunken, bumped when raised).
class CFlatStatic : public TXFlat<wxControl> {
 public:
  enum : unsigned { kSunken = 1, kRaised = 2, kBorder = 4, kFrameOnly = 8 };
  CFlatStatic(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  bool IsSunken() const { return (m_look & kSunken) != 0; }
  bool IsRaised() const { return (m_look & kRaised) != 0; }
  bool HasBorder() const { return (m_look & kBorder) != 0; }
  bool IsFrameOnly() const { return (m_look & kFrameOnly) != 0; }
  void SetSunken(bool on);
  void SetRaised(bool on);
  void SetBorder(bool on) { SetLook(kBorder, on); }
  void SetFrameOnly(bool on) { SetLook(kFrameOnly, on); }
  unsigned GetLook() const { return m_look; }
  // A frame or label is passed over by Tab.
  bool AcceptsFocus() const override { return false; }

  void DrawBackground(wxDC& dc, CRect& rect, UINT state) override;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;

 private:
  void SetLook(unsigned bit, bool on);
  unsigned m_look = 0;
};

// Gives the plain frame lines of `dialog` (wxStaticLine anywhere in it) the
// flat etched look: each becomes a sunken, frame-only CFlatStatic with the
// same id, in the same place of its sizer. The window tree owns the new
// statics; they are returned. Run when a dialog or page has made its
// controls.
std::vector<CFlatStatic*> SubclassFrameStatics(wxWindow* dialog);

// The exchange helpers. A check state goes into the control when loading
// and comes back from it when saving.
// `glyph` -1: a check box with its glyph and the text at the left; 0: no
// glyph, the text centred; an icon given instead shows it (toolbar look as
// `toolbarLook` says) without glyph.
void DDX_FlatCheck(CDataExchange* pDX, int id, int glyph, int& value, bool toolbarLook, const wxBitmap& icon = wxBitmap());
void DDX_FlatCheckBox(CDataExchange* pDX, int id, int& value);
void DDX_FlatCheckBool(CDataExchange* pDX, int id, bool& value);
// Joins the radio button to the group of `previous` (null: it starts one,
// leaving any group it was in); with an image it shows it in the toolbar
// look without glyph.
void DDX_RadioboxButtonImage(CDataExchange* pDX, int id, CXFlat* previous, const wxBitmap& image);
void DDX_RadioboxButton(CDataExchange* pDX, int id, CXFlat* previous);
// As DDX_RadioboxButtonImage, then the value is this button's own check:
// loading 1 checks it (and clears the others of its group), 0 clears it;
// saving gives 1 when it is on, else 0. A page that keeps one choice for a
// group exchanges each button (the last loaded 1 wins).
void DDX_RadioboxCheckImage(CDataExchange* pDX, int id, CXFlat* previous, int& value, const wxBitmap& image);
void DDX_RadioboxCheck(CDataExchange* pDX, int id, CXFlat* previous, int& value);
// A flat button with `icon` (none when not valid), without check glyph; the
// push form without the toolbar look; the centred forms centre the text.
void DDX_FlatButton(CDataExchange* pDX, int id, const wxBitmap& icon);
void DDX_FlatPushButton(CDataExchange* pDX, int id, const wxBitmap& icon);
void DDX_FlatButtonCentred(CDataExchange* pDX, int id);
void DDX_FlatPushButtonCentred(CDataExchange* pDX, int id);
// A flat static with an icon (its frame-only look off).
void DDX_FlatStaticWithIcon(CDataExchange* pDX, int id, const wxBitmap& icon);
void DDX_FlatStatic(CDataExchange* pDX, int id);
