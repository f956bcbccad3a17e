// CProgressDlg: the window of the program's one progress display. It is
// made hidden and shows itself only when the work turns out to be long
// (platform/progress.h decides); Cancel and the close box ask the work to
// stop, and the dialog never closes itself.
#pragma once

#include <wx/dialog.h>

#include "platform/progress.h"

class wxGauge;
class wxStaticText;
class wxButton;

class CProgressDlg : public wxDialog, public ProgressWindow {
 public:
  static constexpr int kIdMessage = 2395;
  static constexpr int kIdBar = 2393;
  static constexpr int kIdElapsed = 2392;
  static constexpr int kIdRemaining = 2394;
  static constexpr int kIdPercent = 1511;

  explicit CProgressDlg(wxWindow* parent);
  ~CProgressDlg() override;

  void SetCaption(const CString& text) override;
  void ShowCancel(bool show) override;
  void ShowPercent(bool show) override;
  CString GetMessage() const override;
  void SetMessage(const CString& text) override;
  int GetBar() const override;
  void SetBar(int pos) override;
  void SetTimes(const CString& elapsed, const CString& remaining, const CString& percent) override;
  void Show() override;
  bool IsShown() const override { return wxDialog::IsShown(); }
  void Pump() override;
  bool IsCancelRequested() const override { return m_bCancel; }

  // The user's Cancel (the button, Escape or the close box).
  void RequestCancel() { m_bCancel = true; }

  // Makes the program's displays from these windows, under the top window.
  static void Install();

 private:
  wxStaticText* m_pMessage = nullptr;
  wxGauge* m_pBar = nullptr;
  wxStaticText* m_pElapsed = nullptr;
  wxStaticText* m_pRemaining = nullptr;
  wxStaticText* m_pPercent = nullptr;
  wxButton* m_pCancel = nullptr;
  bool m_bCancel = false;
  long long m_lastPump = 0;
};
