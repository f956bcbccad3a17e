// "Adjust Smoothing": after a freehand stroke the pencil asks how strongly
// to smooth it. The caller gives the drawn points (window twips) with the
// places where the pen was lifted, and the amount to start from; every
// Apply (and OK) smooths the stroke again with the amount typed and shows
// the result over the stage through `preview`. After OK the caller takes the
// result and the amount; Cancel changes nothing.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "base/values/double_point.h"

class wxTextCtrl;

class CSmoothDlg : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kSmooth;
  static constexpr int kAmount = 2345;
  static constexpr int kApply = 1136;
  explicit CSmoothDlg(wxWindow* parent);

  // Set before DoModal.
  int amount = 50;
  const CDoublePoint* points = nullptr;
  int count = 0;
  // One byte per point: non-zero at k > 0 starts a new run (may be null).
  const BYTE* breaks = nullptr;
  std::function<void(const std::vector<CPoint>&, const std::vector<BYTE>&)> preview;

  // The smoothed path: window twips, 1 for an anchor, 0 for a control point.
  std::vector<CPoint> resultPoints;
  std::vector<BYTE> resultFlags;

  // Smooths once with the starting amount, then runs the dialog: wxID_OK
  // or wxID_CANCEL.
  int DoModal();
  // Reads the amount typed and smooths the stroke with it; false (with a
  // message, nothing smoothed) when the text is not a whole number.
  bool Smooth();

 private:
  wxTextCtrl* m_pAmount = nullptr;
};
