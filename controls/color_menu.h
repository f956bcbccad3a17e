// The colour button of the property panels and its popup: a swatch with a
// drop-down corner whose click opens, below it, a small popup with the
// colour's swatch, hex and alpha fields, an eyedropper, the web-safe
// palette, the recent (or basic) colours and a button for the full picker.
// A click on a colour chooses it (Shift keeps the popup open); a click
// outside closes it unchanged.
#pragma once

#include "controls/color_button.h"
#include "controls/dropdown_picker.h"

class wxComboBox;

namespace colour_menu_ids {
inline constexpr UINT kDialog = 5079;
inline constexpr int kSwatch = 2994, kHex = 1937, kAlpha = 1070, kEyedropper = 1792, kMoreColors = 2212;
inline constexpr int kPalette = 2324, kRecent = 2234, kAlphaLabel = 1079, kHexLabel = 1938, kPercentLabel = 1080;
}  // namespace colour_menu_ids

// MulDiv: a x b / c rounded half away from zero.
int MulDivRound(int a, int b, int c);

class CColorMenuDlg : public DropdownButtonDlg {
 public:
  CColorMenuDlg(wxWindow* opener, bool alphaEnabled, bool basicColors);

  CColor GetColor() const;
  void SetColor(const CColor& colour) { SetValue(colour.GetCOLORREF(), colour.GetAlpha()); }
  void SetValue(COLORREF colour, int alpha);
  COLORREF GetValue() const { return m_value; }
  int GetAlphaPercent() const { return m_nAlphaPercent; }

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool IsCaptureSuspended() const override { return m_bEyedropper || m_bAlphaDropped; }

  // What the user's actions do.
  void TakePaletteClick(bool shift);
  void TakeRecentClick(bool shift);
  void TakeSwatchClick();
  void TakeTypedHex();
  void TakeTypedAlpha();
  void TakeAlphaChoice(int index);
  void SetAlphaListDropped(bool dropped) { m_bAlphaDropped = dropped; }
  void SetEyedropper(bool on);
  // The eyedropper's pixel, and its release (over the eyedropper button or
  // not).
  void TakeEyedropperPixel(COLORREF pixel);
  void EndEyedropper(bool overButton);

 private:
  void Accept();
  bool m_bAlphaEnabled;
  bool m_bBasicColors;
  COLORREF m_value = 0;
  int m_nAlphaPercent = 100;
  CString m_strHex;
  bool m_bEyedropper = false;
  bool m_bAlphaDropped = false;
  bool m_bUpdating = false;
  XColorButton* m_pSwatch = nullptr;
  CColorPaletteButton* m_pPalette = nullptr;
  MRUColorPaletteButton* m_pRecent = nullptr;
  wxComboBox* m_pAlpha = nullptr;
  CXFlatButton* m_pEyedropper = nullptr;
};

class CColorMenuButton : public CColorButtonWithDropdown {
 public:
  CColorMenuButton(wxWindow* parent, int id, bool alphaEnabled, bool basicColors,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(40, 22));
  void SetShowColorWhenDisabled(bool on);
  // Opens the popup; a chosen colour becomes the button's, and the parent
  // hears of it (a button event).
  void OnDrop() override;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;
  void DrawBackground(wxDC& dc, CRect& rect, UINT state) override {
    CXFlatButton::DrawBackground(dc, rect, state & ~ODS_DISABLED);
  }

 private:
  bool m_bShowColorWhenDisabled = false;
};
