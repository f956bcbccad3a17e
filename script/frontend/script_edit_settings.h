// The script editor settings that the core reads: the indent width, the
// keep-tabs choice and the user's keyword set, kept in the profile section
// "ScriptPanel". The colours, fonts and editor flags of the same record live
// with the editor controls.
#pragma once

#include <set>

#include "platform/cstring.h"

struct ScriptEditSettings {
  ScriptEditSettings() { SetDefaults(); }

  void SetDefaults();
  // Reads the values (defaults for missing ones); without a profile the
  // defaults stay.
  void Load();
  void Save() const;

  // ---- user keywords (exact comparison, sorted) ----
  bool IsUserKeyword(const CString& word) const { return userKeywords.count(word) != 0; }
  // The profile form: every keyword followed by a line feed.
  CString KeywordsText() const;
  // Adds the non-empty lines of a profile string.
  void SetKeywordsText(const CString& text);

  bool keepTabs = false;  // "Tabs"
  int indent = 4;         // "Indent": columns per level, also the tab width
  std::set<CString> userKeywords;  // "UDK"
};

// The process-wide current settings.
ScriptEditSettings& GetScriptEditSettings();
