// The script editor settings: the colours of text, selections, margins,
// syntax classes and markers, the editing flags, the indent width, the font
// and the user's keyword set, kept in the profile section "ScriptPanel".
// The core reads the indent, tabs and keywords; the editor controls read
// the rest.
#pragma once

#include <cstddef>
#include <functional>
#include <set>

#include "platform/cstring.h"
#include "platform/types.h"

// The desktop's colours some defaults follow; the UI installs the real ones
// (plain defaults without a display).
struct SScriptSystemColours {
  COLORREF windowText = RGB(0, 0, 0);
  COLORREF window = RGB(255, 255, 255);
  COLORREF highlightText = RGB(255, 255, 255);
  COLORREF highlight = RGB(0, 120, 215);
  COLORREF buttonFace = RGB(240, 240, 240);
  COLORREF light3d = RGB(227, 227, 227);
};
void SetScriptSystemColours(const SScriptSystemColours& colours);
const SScriptSystemColours& GetScriptSystemColours();

struct ScriptEditSettings {
  ScriptEditSettings() { SetDefaults(); }

  void SetDefaults();
  // Reads the values (the defaults for missing ones); without a profile the
  // defaults stay. Outlining always starts off.
  void Load();
  // Writes every value, then tells the editors (SetScriptEditSettingsSaved).
  void Save() const;

  // ---- user keywords (exact comparison, sorted) ----
  bool IsUserKeyword(const CString& word) const { return userKeywords.count(word) != 0; }
  // The profile form: every keyword followed by a line feed.
  CString KeywordsText() const;
  // Adds the non-empty lines of a profile string.
  void SetKeywordsText(const CString& text);

  // The colours by their profile names, in the profile's order.
  struct SColourEntry {
    const char16_t* name;
    COLORREF ScriptEditSettings::*field;
  };
  static const SColourEntry kColours[24];

  COLORREF textColour = 0;              // "TxtCol"
  COLORREF backColour = 0;              // "StrBG"
  COLORREF activeSelText = 0;           // "TSACol"
  COLORREF activeSelBack = 0;           // "BSACol"
  COLORREF inactiveSelText = 0;         // "TSIACol"
  COLORREF inactiveSelBack = 0;         // "BSIACol1"
  COLORREF outlineColour = 0;           // "LOCol"
  COLORREF outlineBack = 0;             // "BOCol"
  COLORREF lineNumberText = 0;          // "TLNCol"
  COLORREF lineNumberBack = 0;          // "BLNCol"
  COLORREF keywordColour = 0;           // "KwdCol"
  COLORREF commentColour = 0;           // "CmtCol"
  COLORREF numberColour = 0;            // "NumTxt"
  COLORREF operatorColour = 0;          // "OpTxt"
  COLORREF stringColour = 0;            // "StrCol"
  COLORREF sidebarColour = 0;           // "SBCol"
  COLORREF errorText = 0;               // "SEfg"
  COLORREF errorBack = 0;               // "SEbg"
  COLORREF assistantBack = 0;           // "SAbg"
  COLORREF currentLineMarker = 0;       // "SBbg"
  COLORREF bracketText = 0;             // "MCFgCol"
  COLORREF bracketBack = 0;             // "MCBgCol"
  COLORREF findSelText = 0;             // "FRSelFgCol"
  COLORREF findSelBack = 0;             // "FRSelBgCol"

  bool outlining = false;               // "OutL"
  bool lineNumbers = true;              // "LNum"
  bool margin = true;                   // "Margin"
  bool keepTabs = false;                // "Tabs"
  bool autoSyntaxCheck = true;          // "AutoSyn"
  bool assistantHighlight = false;      // "SAHighlight"
  bool bracketMatching = true;          // "BrMtch"
  bool simplifiedScripting = false;     // "SimpScript"
  bool reformatOnLoad = false;          // "RefmtOnLoad"
  int indent = 4;                       // "Indent": columns per level, also the tab width
  int fontSize = 9;                     // "FontSize", points
  CString fontName;                     // "Font"
  std::set<CString> userKeywords;       // "UDK"
};

// The process-wide current settings.
ScriptEditSettings& GetScriptEditSettings();
// Called after every Save (the editors apply the fonts and colours again).
void SetScriptEditSettingsSaved(std::function<void()> hook);
