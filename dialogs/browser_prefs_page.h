// The Browsers page of the preferences: whether a movie is tested in the
// desktop's default browser, or in one of the known browsers installed, or
// in another program chosen by path. BrowserPrefsValues holds the rules
// without a window.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class BrowserPrefsValues {
 public:
  static constexpr int kRows = 5;
  static constexpr int kOther = 5;

  // From the browser list and the settings.
  void Load();
  // A program chosen with "Browse...": the custom browser.
  void ChooseCustom(const CString& path);
  // A radio button (0-4 a listed browser, 5 "Other"). "Other" without a
  // custom browser is refused (false): the caller asks for a program first.
  bool ChooseRow(int row);
  bool RadiosEnabled() const { return !useSystemDefault; }
  bool PathEnabled() const { return !useSystemDefault && selection == kOther; }
  // The text of the "Use system default browser" box.
  CString SystemDefaultText() const;
  // Stores the choice.
  void Apply() const;

  std::vector<CString> rows;  // the known browsers' names, at most five
  CString customPath, customName;
  int selection = -1;
  bool showDialog = false;
  bool useSystemDefault = true;
  CString systemDefaultName;
};

class CBrowserPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CBrowserPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5073;
  enum : int { kIdUseSystem = 3137, kIdOther = 1244, kIdPath = 1245, kIdBrowse = 1243, kIdShowDialog = 2710 };
  static constexpr int kRowIds[5] = {1246, 1247, 1248, 1249, 1250};

  CBrowserPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  // "Browse...": true when a program was chosen.
  bool Browse();

  BrowserPrefsValues m_values;

 private:
  void Push();
};
