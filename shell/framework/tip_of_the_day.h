// The tip-of-the-day dialog and its reader of the tips file: one tip per
// line of "<program>.tip" beside the program (lines starting with a blank,
// a control character or ";" are not tips). Where the next tip starts is
// remembered in the settings (section "Tip"), and starts over when the
// file changes.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class TipsFile {
 public:
  static constexpr char16_t kSection[] = u"Tip";
  // Opens the file (the program's own tips file when `path` is empty),
  // takes the stored place (from 0 when the file changed) and reads the
  // first tip. A place that cannot be reached is reported (6904) once and
  // reading starts over.
  explicit TipsFile(const CString& path = CString());
  ~TipsFile();
  TipsFile(const TipsFile&) = delete;
  TipsFile& operator=(const TipsFile&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  // The tip shown now: 7918 when the file does not open; empty when the
  // file holds no tip at all.
  const CString& GetTip() const { return m_tip; }
  // Reads the next tip, from the start again after the last one.
  void Next();
  // Remembers where the next tip starts ("FilePos").
  void SavePosition();
  static CString DefaultPath();

 private:
  std::FILE* m_file = nullptr;
  CString m_tip;
};

class CXTipOfTheDayDialog : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5905;
  static constexpr int kIdHeading = 4900, kIdNext = 4901, kIdShowAtStartup = 4902, kIdTip = 4903;

  explicit CXTipOfTheDayDialog(wxWindow* parent = nullptr, const CString& tipsPath = CString());
  ~CXTipOfTheDayDialog() override;
  UINT GetTemplateId() const { return kTemplateId; }

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnNextTip();
  const CString& GetTipText() const { return m_strTip; }

  // Whether the dialog is to show at start-up ("StartUp" holds 1 when not).
  static bool ShowAtStartup();

 private:
  std::unique_ptr<TipsFile> m_pTips;
  CString m_strTip;
  bool m_bShowAtStartup = true;
};
