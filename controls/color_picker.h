// The full colour chooser ("Color Picker"): four views of colours (the
// whole colour space as a field and slider, the web-safe palette, the 140
// named colours, the movie library's colours), number fields for red,
// green, blue, hue, saturation and brightness, a hex field and an alpha
// field, a swatch of the initial and the new colour, an eyedropper and the
// strip of recently used colours. The view and the slider's axis are kept
// in the profile ("MColPicker": "View", "Mode").
#pragma once

#include <vector>

#include <wx/vlbox.h>

#include "base/values/color.h"
#include "shell/framework/dialog.h"

class CLibraryPicker;
class CColorPaletteButton;
class GradientSlider1D;
class GradientSlider2D;
class MRUColorPaletteButton;
class XColorButton;
class CXFlatButton;
class wxComboBox;

// Dialog and control ids.
namespace colour_picker_ids {
inline constexpr UINT kDialog = 5080;
inline constexpr int kViewAll = 2688, kViewWebSafe = 2711, kViewStandard = 2708, kViewLibrary = 2697;
inline constexpr int kModeRed = 2433, kModeGreen = 1900, kModeBlue = 1223;
inline constexpr int kModeHue = 1953, kModeSaturation = 2516, kModeBrightness = 1241;
inline constexpr int kRed = 2508, kGreen = 1874, kBlue = 1195;
inline constexpr int kHue = 1940, kSaturation = 2913, kBrightness = 1197;
inline constexpr int kHex = 1937, kAlpha = 1070, kAlphaLabel = 1079, kAlphaPercentLabel = 1080;
inline constexpr int kSwatch = 2994, kEyedropper = 1792, kAddDelete = 1797, kRecent = 2234;
inline constexpr int kList = 2914, kField = 1001, kPalette = 2324, kSlider = 1000, kLibrary = 2113;
// The library context menu's items.
inline constexpr int kLibraryProperties = 2115, kLibraryDuplicate = 33734, kLibraryDelete = 33732;
}  // namespace colour_picker_ids

// The list of named colours, each item drawn with its swatch and name.
class ColourListCtrl : public wxVListBox {
 public:
  ColourListCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  // Selects every item of that colour, shows the last of them and
  // remembers the colour.
  void SelectColor(COLORREF colour);
  COLORREF GetCurrentColor() const { return m_current; }
  COLORREF GetItemColor(size_t i) const { return i < m_colors.size() ? m_colors[i] : 0; }
  // The first item visible at the top.
  size_t GetTopItem() const { return GetVisibleBegin(); }

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  std::vector<COLORREF> m_colors;
  COLORREF m_current = 0;
  wxFont m_itemFont;
  int m_textOffset = 0;
};

class ModalColourPickerDialog : public CXDialog {
 public:
  ModalColourPickerDialog(const CColor& initial, wxWindow* parent);

  // Set by the opener before DoModal.
  bool m_bHideLibrary = false;
  bool m_bAlphaEnabled = true;
  bool m_bBasicColors = false;
  // The chosen colour, read by the opener after OK.
  CColor m_resultColor;

  int GetView() const { return m_nView; }
  int GetMode() const { return m_nMode; }
  int GetAlphaPercent() const { return m_nAlphaPercent; }
  // Every view shows the colour.
  void ShowColor(const CColor& colour);
  void RelinkSliders();
  // Takes the chosen colour (OK and the double clicks).
  void Apply();
  void SetView(int view);
  void SetMode(int mode);
  void SetEyedropper(bool on);
  bool IsEyedropperOn() const { return m_bEyedropper; }
  // The eyedropper picks the colour of a screen pixel.
  void TakeEyedropperColor(COLORREF pixel);

  // What the typed values do, once the user has typed into the group.
  void TakeTypedHSB();
  void TakeTypedRGB();
  void TakeTypedHex();
  void TakeTypedAlpha();
  void TakeAlphaChoice(int index, bool clamp);
  void TakePaletteClick();
  void TakeRecentClick();
  void TakeListSelection(int item);
  // A colour of the movie's library was clicked.
  void TakeLibraryChoice();
  void TakeSliderMove(int id);
  // The add/delete button: deletes the chosen library colour, or adds the
  // swatch's colour to the library and chooses it there.
  void AddOrDeleteLibraryColor();
  // Whether a library colour is chosen (the button then deletes).
  bool IsLibraryColorChosen() const;

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void SaveViewAndMode();
  int CurrentAlpha() const;
  void ApplyView();
  void ApplyMode();
  void BindHandlers();
  bool IsFocusIn(std::initializer_list<int> ids) const;
  void UpdateAddDelete();

  CColor m_initialColor;
  bool m_bEyedropper = false;
  bool m_bUpdating = false;
  int m_nView = 0;
  int m_nMode = 5;
  int m_nHue = 0, m_nSaturation = 0, m_nBrightness = 0;
  int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
  int m_nAlphaPercent = 100;
  CString m_strHex;

  ColourListCtrl* m_pList = nullptr;
  CLibraryPicker* m_pLibrary = nullptr;
  CXFlatButton* m_pEyedropper = nullptr;
  XColorButton* m_pSwatch = nullptr;
  CColorPaletteButton* m_pPalette = nullptr;
  MRUColorPaletteButton* m_pRecent = nullptr;
  GradientSlider2D* m_pField = nullptr;
  GradientSlider1D* m_pSlider = nullptr;
  CXFlatButton* m_pAddDelete = nullptr;
  wxComboBox* m_pAlpha = nullptr;
  wxSizer* m_pViews = nullptr;
};

// The hex field's text as a colour value 0xRRGGBB: upper-cased, trimmed,
// cut to six characters and read as base 16 up to the first other
// character.
DWORD ParseHexColorText(const CString& text);
// The alpha percentage shown for an alpha 0..255 (rounded halves up), and
// the alpha a percentage gives (truncated).
int AlphaToPercent(int alpha);
int PercentToAlpha(int percent);
