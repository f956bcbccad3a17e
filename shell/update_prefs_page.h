// The Check for Update page of the preferences: whether and how often the
// program looks for a newer version at start-up, whether test versions
// count, and a button that looks now.
#pragma once

#include "shell/framework/property_page.h"

class CUpdatePrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CUpdatePrefsPage)

 public:
  static constexpr UINT kTemplateId = 5236;
  static constexpr int kIdAutomated = 3123;
  // The frequency buttons in the order of their values 0 to 3.
  static constexpr int kIdFrequency[4] = {3126, 3125, 3132, 3127};
  static constexpr int kIdPreReleases = 3129;
  static constexpr int kIdCheckNow = 3124;
  static constexpr UINT kCheckCommand = 33504;

  CUpdatePrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  bool m_bAutomated = true;
  int m_nFrequency = 2;
  bool m_bPreReleases = false;

 private:
  void OnControl();
};
