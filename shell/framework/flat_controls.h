// The flat controls the panels, pages and dialogs are built from: the keys
// of the flat check boxes and radio buttons (CCheckboxButton and
// CRadioboxButton take Space, '+' and '-' as a native box does), the
// static that draws
// an etched, bumped, sunken or raised frame, and the data exchange helpers
// that bind them to a dialog's values.
#pragma once

#include <wx/bitmap.h>

#include "shell/framework/ddx.h"
#include "shell/framework/flat.h"

// Space toggles a flat check box and checks a radio button, '+' or '='
// checks, '-' or '_' clears; a change tells the parent as a click does.
// True when the key was one of those.
bool HandleFlatCheckKey(CXFlat& flat, int key);
// Lets the focused window `w` take those keys for `flat`.
void BindFlatCheckKeys(wxWindow* w, CXFlat* flat);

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

  void DrawBackground(wxDC& dc, CRect& rect, UINT state) override;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;

 private:
  void SetLook(unsigned bit, bool on);
  unsigned m_look = 0;
};

// The exchange helpers. A check state goes into the control when loading
// and comes back from it when saving.
// `glyph` -1: a check box with its glyph and the text at the left; 0: no
// glyph, the text centred; an icon given instead shows it (toolbar look as
// `toolbarLook` says) without glyph.
void DDX_FlatCheck(CDataExchange* pDX, int id, int glyph, int& value, bool toolbarLook, const wxBitmap& icon = wxBitmap());
void DDX_FlatCheckBox(CDataExchange* pDX, int id, int& value);
void DDX_FlatCheckBool(CDataExchange* pDX, int id, bool& value);
// Joins the radio button to the group of `previous` (null: it starts one);
// with an image it shows it in the toolbar look without glyph.
void DDX_RadioboxButtonImage(CDataExchange* pDX, int id, CXFlat* previous, const wxBitmap& image);
void DDX_RadioboxButton(CDataExchange* pDX, int id, CXFlat* previous);
// The value is the index in the group of the radio button that is on.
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
