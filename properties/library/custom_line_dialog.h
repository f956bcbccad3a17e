// "Custom Stroke Style": a dash pattern typed as a line of minus signs
// (ink) and blanks (gaps) with a live preview. The pattern text and the
// stroke style's dash array (alternately dash and gap lengths) convert
// into each other without a window.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "shell/framework/dialog.h"

class CLinePreview;

namespace custom_line {

// The longest run the pattern text shows for one dash or gap.
inline constexpr DWORD kMaxRun = 256;

// The runs of the text: each character that continues the current run
// (a minus sign for a dash, a blank for a gap) lengthens it; any other
// character starts the next run. Empty text gives no runs.
std::vector<DWORD> PatternToDashArray(const CString& text);
// The text of the runs: each run at least one character (and at most
// kMaxRun), minus signs for dashes, blanks for gaps.
CString DashArrayToPattern(const std::vector<DWORD>& dashes);
// The text as the edit keeps it while it is typed: blanks before the first
// dash go, and the pattern always ends with a gap (one blank is added,
// the caret put before it). Answers whether the text changed.
bool NormalizeTypedPattern(CString& text, long& caret);

}  // namespace custom_line

class CCustomLineDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5173;
  static constexpr int kIdPattern = 2993, kIdPreview = 100;

  explicit CCustomLineDlg(wxWindow* parent = nullptr) : CXDialog(kTemplateId, parent) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The caller sets the text (DashArrayToPattern) before running the dialog
  // and reads it back after OK (PatternToDashArray).
  CString m_pattern;

 private:
  void OnPatternChanged();
  CLinePreview* m_preview = nullptr;
  bool m_normalizing = false;
};
