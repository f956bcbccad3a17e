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
  static constexpr int kIdFontSizeMenu = 2647;
  static constexpr int kIdConvertTabs = 1395;
  // The note beside the tab size when a value is refused.
  static constexpr int kIdTabSizeNote = 2650;
  // The sizes of the font-size menu.
  static constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 80, 88, 96};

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
  // it). Without a query of its own the page asks every open movie, hidden
  // ones included; none open means yes.
  static void SetAllScriptsValidQuery(bool (*query)());
  static bool AllOpenScriptsValid();
  // The font-size menu's choice.
  void ChooseFontSize(int size);
  // Expands the tabs of every script of the active movie (one undo step
  // "Untabify"; the current settings' tab width); the button is disabled
  // afterwards. Answers how many scripts changed.
  int ConvertTabsToSpaces();

  ScriptEditSettings m_settings;  // the working copy
  bool m_rememberedHighlight = false;
  bool m_tabsConverted = false;

 private:
  void OnControl();
};
