// The Script Editor page of the preferences: the script editor settings
// (font, tab size, keep tabs, the colours of text, selections, markers and
// syntax classes, line numbers, bracket matching, simplified scripting and
// the script assistant's highlight, the user's keywords) edited on a
// working copy and applied to the program's settings on OK or Apply.
#pragma once

#include "script/frontend/script_edit_settings.h"
#include "shell/framework/property_page.h"

class CScriptEditorPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CScriptEditorPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5211;
  static constexpr int kIdFont = 1819;
  static constexpr int kIdFontSize = 2646;
  static constexpr int kIdKeepTabs = 2062;
  static constexpr int kIdTabSize = 2649;
  static constexpr int kIdAssistantHighlight = 2707;
  static constexpr int kIdLineNumbers = 2699;
  static constexpr int kIdBracketMatching = 2689;
  static constexpr int kIdCustomKeywords = 1437;
  static constexpr int kIdReset = 2466;
  static constexpr int kIdSimplified = 2717;

  // A row of the colour table: its label and its foreground and background
  // buttons (0: none) with the settings they edit.
  struct SColourRow {
    const char* label;
    int fgId;
    COLORREF ScriptEditSettings::*fg;
    int bgId;
    COLORREF ScriptEditSettings::*bg;
  };
  static const SColourRow kColourRows[15];

  CScriptEditorPrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  // Every value but keep tabs back to its default.
  void ResetToDefaults();
  // Whether every open movie's scripts parse (simplified scripting needs
  // it); the program's movies answer, none means yes.
  static void SetAllScriptsValidQuery(bool (*query)());

  ScriptEditSettings m_settings;  // the working copy
  bool m_rememberedHighlight = false;

 private:
  void OnControl();
};
