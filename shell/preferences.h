// The preferences: CToolsOptionsDialog, the sheet in the tree look that
// holds the pages of the program's options, and its first page, Appearance
// (CUIPrefsPage): the colours of the stage, handles and timeline and the
// display options.
#pragma once

#include <array>

#include "platform/types.h"
#include "shell/framework/property_page.h"
#include "shell/framework/property_sheet.h"

// One option of the Appearance page stored as a profile integer.
struct AppearanceOption {
  int control;
  const char* text;
  const char16_t* section;
  const char16_t* entry;
  int defaultValue;
};

// One colour of the Appearance page (stored as 0x00BBGGRR).
struct AppearanceColour {
  int control;
  const char* text;
  const char16_t* section;
  const char16_t* entry;
  COLORREF defaultValue;
};

class CUIPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CUIPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5235;
  static constexpr int kIdResetColours = 33963;
  static constexpr int kIdOpenAt100 = 2712;
  static constexpr int kIdShowStartup = 3233;

  CUIPrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  static const std::array<AppearanceOption, 6>& Options();
  static const std::array<AppearanceColour, 10>& Colours();

  // The values as the page holds them (read from the settings when made).
  std::array<int, 6> m_options{};
  std::array<COLORREF, 10> m_colours{};
  bool m_bOpenAt100 = false;
  bool m_bShowStartup = true;

 private:
  void ReadSettings();
  void ResetColours();
};

class CToolsOptionsDialog : public CPropertySheetWithTree {
 public:
  // `firstPage`: the run-time class of the page to show first (null: the
  // first page).
  explicit CToolsOptionsDialog(wxWindow* parent, const CRuntimeClass* firstPage = nullptr);
  ~CToolsOptionsDialog() override;
  BOOL OnInitDialog() override;
  int DoModal() override;
  void OnPagesApplied() override;

 private:
  const CRuntimeClass* m_pFirstPage;
};
