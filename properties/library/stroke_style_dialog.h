// The stroke style dialog: the thickness, caps, join, scaling, closing and
// hinting flags, miter limit and dash pattern of one stroke style, edited on
// a working copy. StrokeForm is what the dialog shows, read from and
// written to a stroke style without a toolkit; the dialog holds one and the
// library's stroke items are edited through EditStrokeStyles (one undo
// entry).
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoDoc;
class CStrokeStyle;
class CStrokeStyleObj;
class CLineStyleComboBox;
class CLineTypeButton;
class CFlatCheckBox;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// The dash presets of the line style list, in its order.
enum StrokePreset { kSolid = 0, kDash, kGDash, kDot, kDashDot, kDashDotDot, kAlternative, kCustom };

struct StrokeForm {
  double thickness = 0;  // pixels
  int startCap = 0, join = 0, endCap = 0;
  bool noHScale = false, noVScale = false, noClose = false, pixelHinting = false;
  double miter = 0;
  int preset = kSolid;
  // The custom pattern (dash, gap, ... in pixels), kept while another
  // preset is shown.
  std::vector<DWORD> custom;
};

namespace stroke_form {

StrokeForm Read(const CStrokeStyle& style);
// Width in whole twips, miter x 256 within 0..65535, the preset's pattern
// (the custom one for Custom).
void Write(const StrokeForm& form, CStrokeStyle& style);
int PresetOf(const std::vector<DWORD>& dashes);
std::vector<DWORD> PresetPattern(int preset);
// The thickness after one step of the spin arrows (delta -1 or +1): steps
// lie on a grid of 3276.75 / 32767 px, the first step down lands on the grid
// point below, and the result is snapped to whole twips.
double StepThickness(double thickness, int delta);
// The caps, join and flags need SWF 8; the miter only with a miter join.
inline bool CapsEnabled(int swfVersion) { return swfVersion >= 8; }
inline bool MiterEnabled(int swfVersion, int join) { return swfVersion >= 8 && join == 2; }
// A custom pattern as the pattern edit shows it ("-" ink, blanks gaps) and
// back.
CString PatternText(const std::vector<DWORD>& dashes);
std::vector<DWORD> PatternFromText(const CString& text);

}  // namespace stroke_form

// Copies `style` into every item's stroke style as one undo entry ("StrokeStyle
// properties changed"); false when there is no item or nothing changed.
bool EditStrokeStyles(CDorvoDoc* doc, const std::vector<CStrokeStyleObj*>& items, const CStrokeStyle& style);
// Opens the dialog on the first item and applies it to all on OK.
bool EditStrokeStyleItems(CDorvoDoc* doc, const std::vector<CStrokeStyleObj*>& items, wxWindow* parent);

class StrokeStylePropertiesDialog : public wxDialog {
 public:
  enum Id : int {
    kName = 2245,
    kStartCap = 3261,
    kJoin = 3262,
    kEndCap = 3254,
    kNoHScale = 3255,
    kNoVScale = 3256,
    kNoClose = 3265,
    kPixelHinting = 3264,
    kLineStyle = 2120,
    kSpin = 3139,
    kThickness = 2121,
    kMiter = 3267,
    kMiterLabel = 3266,
  };
  // Works on a copy of `from`; `swfVersion` decides which controls apply.
  StrokeStylePropertiesDialog(wxWindow* parent, const CStrokeStyle& from, const CString& name, int swfVersion);
  ~StrokeStylePropertiesDialog() override;
  // The working style as the controls left it.
  const CStrokeStyle& GetStrokeStyle() const;
  const StrokeForm& GetForm() const { return m_form; }
  // Reads every control into the working style (what each control change
  // runs).
  void Apply();
  // The custom pattern the "Custom" choice asks for; tests replace it.
  void SetCustomPatternAsker(std::function<bool(CString&)> ask) { m_askPattern = std::move(ask); }

 private:
  void Load();
  void OnLineStyle();
  void OnSpin(wxSpinEvent& e);
  bool AskCustomPattern(CString& text);

  CSmartHandle<CStrokeStyle> m_style;
  StrokeForm m_form;
  int m_swfVersion;
  CLineTypeButton* m_caps[3] = {};
  CFlatCheckBox* m_flags[4] = {};
  CLineStyleComboBox* m_lineStyle = nullptr;
  wxTextCtrl* m_thickness = nullptr;
  wxSpinButton* m_spin = nullptr;
  wxTextCtrl* m_miter = nullptr;
  wxStaticText* m_miterLabel = nullptr;
  bool m_loading = false;
  std::function<bool(CString&)> m_askPattern;
};
