// The flat owner-drawn control: its look (push button, toolbar button,
// check box, radio button, combo drop button, drop-down menu button), its
// click behaviour and radio rings. CXFlat holds the state and draws;
// TXFlat<T> joins it to a window class and forwards paint, mouse and focus
// events.
#pragma once

#include <memory>
#include <utility>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>

#include "shell/framework/resizable.h"

class wxDC;

// Owner-draw state bits.
inline constexpr UINT ODS_SELECTED = 0x01;
inline constexpr UINT ODS_DISABLED = 0x04;
inline constexpr UINT ODS_CHECKED = 0x08;
inline constexpr UINT ODS_FOCUS = 0x10;
inline constexpr UINT ODS_DEFAULT = 0x20;

// Button state bits, as a native button reports them.
inline constexpr UINT BST_CHECKED = 0x1;
inline constexpr UINT BST_PUSHED = 0x4;
inline constexpr UINT BST_FOCUS = 0x8;

// A double click on a flat button that asks for it (SetDoubleClick), told to
// the parent when the button notifies it.
wxDECLARE_EVENT(EVT_FLAT_DOUBLECLICKED, wxCommandEvent);

class CXFlat : public CXWndMultipleInheritance {
 public:
  explicit CXFlat(wxWindow* w);
  ~CXFlat() override;

  // Style bits: byte index and bit.
  enum Bit : unsigned {
    kToolbarLook = 0x0001,
    kCheckBox = 0x0002,
    kRadio = 0x0004,
    kToolbarCheckedLook = 0x0008,
    kComboLook = 0x0010,
    kCheckGlyph = 0x0020,
    kLeftText = 0x0040,
    kDropdownMenu = 0x0080,
    kDropdownArrow = 0x0100,
    kMenuDown = 0x0200,
    kScaleFont = 0x0400,
    kWordWrap = 0x0800,
    kEllipsis = 0x1000,
    kPressed = 0x2000,
    kNotifyParent = 0x4000,
    kReleaseCommand = 0x8000,
    kHot = 0x10000,
    kMenuDown2 = 0x20000,
    kTakeFocus = 0x40000,
    kFocusRect = 0x80000,
    kEnterPresses = 0x100000,
    kIdle = 0x200000,
    kNoPrefix = 0x400000,
    kAutoCheck = 0x800000,
    kSizeIcon = 0x1000000,
    kCentreImage = 0x2000000,
    kNeverPressedLook = 0x4000000,
    // A check box whose click or Space goes on from checked to mixed.
    kUserThirdState = 0x8000000,
  };
  bool Has(unsigned bit) const { return (m_style & bit) != 0; }
  // Changes one bit; with `repaint` the control is redrawn when it changed.
  void SetBit(unsigned bit, bool on, bool repaint = true);

  void SetToolbarLook(bool on) { SetBit(kToolbarLook, on); }
  void SetCheckBox(bool on);
  void SetRadioButton(bool on);
  void SetComboLook(bool on);
  void SetCheckGlyph(bool on) { SetBit(kCheckGlyph, on); }
  void SetLeftText(bool on) { SetBit(kLeftText, on); }
  void SetDropdownMenu(bool on) { SetBit(kDropdownMenu, on); }
  void SetDropdownArrow(bool on) { SetBit(kDropdownArrow, on); }
  void SetPressed(bool on) { SetBit(kPressed, on); }
  void SetWordWrap(bool on) { SetBit(kWordWrap, on); }
  void SetEllipsis(bool on) { SetBit(kEllipsis, on); }
  void SetStyleBit3(bool on) { SetBit(kToolbarCheckedLook, on); }
  void SetHot(bool on) { SetBit(kHot, on); }
  void SetNeverPressedLook(bool on) { SetBit(kNeverPressedLook, on); }
  void SetNotifyParent(bool on) { SetBit(kNotifyParent, on, false); }
  void SetReleaseCommand(bool on) { SetBit(kReleaseCommand, on, false); }
  void SetTakeFocus(bool on) { SetBit(kTakeFocus, on, false); }
  void SetSizeIcon(bool on) { SetBit(kSizeIcon, on, false); }
  void SetIcon(const wxBitmap& icon);
  void SetBitmap(const wxBitmap& bitmap);
  virtual void SetFlatFont(const wxFont* font);
  void SetCommandOnPress(bool on) { m_bCommandOnPress = on; }
  // On, a click or key that leaves the check as it was tells nobody (as a
  // native radio button clicked again).
  void SetNotifyOnChangeOnly(bool on) { m_bNotifyOnChangeOnly = on; }
  bool NotifiesOnChangeOnly() const { return m_bNotifyOnChangeOnly; }
  // Off (the default), a double click is a second click; on, it is one
  // double click.
  void SetDoubleClick(bool on) { m_bDoubleClick = on; }
  void OnLButtonDoubleClick(const wxPoint& pt);

  // Checks and radio rings.
  // 0 clear, 1 checked, 2 mixed (a check box showing a selection whose
  // items differ).
  int GetCheck() const { return m_check; }
  // What a click or Space makes of a check box's state: checked and mixed
  // clear, clear checks; with the third state for the user checked goes to
  // mixed.
  int NextToggledCheck() const;
  void SetCheck(int value) { SetCheckInGroup(value); }
  // Ignored while a mouse button is held on the control.
  void SetCheckInGroup(int value);
  // BST_CHECKED while checked (or mixed), BST_FOCUS while the control has
  // the focus, BST_PUSHED while it is held down.
  UINT GetButtonState() const;
  // Makes this a radio button placed right after `previous` in its ring;
  // null starts a group of its own: a button already in a ring leaves it
  // (the ring it left is numbered again from its first button).
  void JoinRadioRing(CXFlat* previous);
  int GetRadioIndex() const { return m_radioIndex; }
  // The ring's neighbours (itself when alone), in the order of the group.
  CXFlat* NextInRing() const { return m_next; }
  CXFlat* PreviousInRing() const { return m_prev; }

  // Drawing.
  virtual void DrawItem(wxDC& dc, CRect rect, UINT state);
  virtual void DrawFace(wxDC& dc, CRect& rect, UINT state);
  virtual void DrawBackground(wxDC& dc, CRect& rect, UINT state);
  // The button's face alone, in its push or toolbar look, for the
  // owner-draw state and the hot look; `rect` shrinks to what lies inside.
  void DrawButtonFace(wxDC& dc, CRect& rect, UINT state, bool hot);
  virtual void DrawExtra(wxDC& dc, CRect& rect, UINT state);
  virtual void DrawIcon(wxDC& dc, CRect& rect, UINT state, bool hasText);
  virtual void DrawBitmap(wxDC& dc, CRect& rect, UINT state, bool hasText);
  virtual void DrawText(wxDC& dc, CRect& rect, UINT state, const CString& text);
  // Called when a drop-down menu button goes down.
  virtual void OnDrop() {}

  // Mouse, for the template.
  void OnMouseMove(const wxPoint& pt);
  void OnMouseLeave();
  void OnLButtonDown(const wxPoint& pt);
  void OnLButtonUp(const wxPoint& pt);
  // The control's own owner-draw state.
  UINT CurrentState() const;

 protected:
  void PostCommand();
  void LeaveRadioRing();
  // What the parent hears of a click: a button's click, or a native check
  // box's toggle for the stand-in of one.
  wxEventType m_commandEvent;

  std::unique_ptr<wxFont> m_font;
  bool m_bCommandOnPress = false;
  bool m_bDoubleClick = false;
  bool m_bNotifyOnChangeOnly = false;
  wxBitmap m_icon;
  wxBitmap m_bitmap;
  int m_radioIndex = 0;
  int m_check = 0;
  unsigned m_style;
  CXFlat* m_next;
  CXFlat* m_prev;
};

// How a text too wide for its rectangle is drawn.
enum class FlatTextMode { SingleLine, Wrapped, Ellipsis };
// The decision of the flat text drawing from the measured sizes: `line`
// (the text on one line), `wrapped` (word-wrapped to the width) and
// `ellipsis` (one line with an end ellipsis).
FlatTextMode ChooseFlatTextMode(const CSize& rect, const CSize& line, const CSize& wrapped, const CSize& ellipsis,
                                bool wordWrap, bool ellipsisAllowed);
// The font height that makes text of `measured` size fill `rect` in its
// limiting direction.
int ScaleFontHeight(int height, const CSize& rect, const CSize& measured);

// The flat control window: a custom control that draws itself through CXFlat.
template <class T>
class TXFlat : public T, public CXFlat {
 public:
  template <class... A>
  explicit TXFlat(A&&... args) : T(std::forward<A>(args)...), CXFlat(this) {
    BindFlatEvents(this, this);
  }
};

// Binds paint, mouse and focus events of `w` to `flat`.
void BindFlatEvents(wxWindow* w, CXFlat* flat);

// A flat button: a plain control drawn by CXFlat.
class CXFlatButton : public TXFlat<wxControl> {
 public:
  CXFlatButton() = default;
  CXFlatButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // The look a button without a font or colour of its own takes: asked on
  // every measure and paint, and the toolkit answers it by styling a widget
  // each time, so it is kept for all buttons until the desktop's look changes.
  wxVisualAttributes GetDefaultAttributes() const override;
  static void ForgetDefaultAttributes();

 protected:
  wxSize DoGetBestSize() const override;
};

// Drawing helpers used by many controls.
void DrawAlphaColourSwatch(wxDC& dc, const CRect& rect, COLORREF colour, int alpha, bool fill);
void DrawDropdownCorner(wxDC& dc, const CRect& rect, UINT state, const wxColour* colour = nullptr);
void DrawArrowDown(wxDC& dc, const CRect& rect, bool disabled);
void DrawArrowLeft(wxDC& dc, const CRect& rect, bool disabled);
void DrawArrowRight(wxDC& dc, const CRect& rect, bool disabled);
// Colour blended over a background as the swatch draws it.
COLORREF BlendOver(COLORREF colour, int alpha, BYTE background);
