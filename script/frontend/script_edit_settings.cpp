#include "script/frontend/script_edit_settings.h"

#include <string>

#include "platform/profile.h"

namespace {

constexpr char16_t kSection[] = u"ScriptPanel";

}  // namespace

void ScriptEditSettings::SetDefaults() {
  keepTabs = false;
  indent = 4;
  userKeywords.clear();
}

void ScriptEditSettings::Load() {
  SetDefaults();
  if (!GetAppProfile()) return;
  keepTabs = GetProfileInt(kSection, u"Tabs", keepTabs ? 1 : 0) != 0;
  indent = GetProfileInt(kSection, u"Indent", indent);
  SetKeywordsText(GetProfileString(kSection, u"UDK", CString()));
}

void ScriptEditSettings::Save() const {
  if (!GetAppProfile()) return;
  WriteProfileInt(kSection, u"Tabs", keepTabs ? 1 : 0);
  WriteProfileInt(kSection, u"Indent", indent);
  WriteProfileString(kSection, u"UDK", KeywordsText());
}

CString ScriptEditSettings::KeywordsText() const {
  CString text;
  for (const CString& k : userKeywords) text += k + u'\n';
  return text;
}

void ScriptEditSettings::SetKeywordsText(const CString& text) {
  int start = 0;
  const int n = text.GetLength();
  for (int i = 0; i <= n; ++i) {
    if (i == n || text[i] == u'\n') {
      if (i > start) userKeywords.insert(text.Mid(start, i - start));
      start = i + 1;
    }
  }
}

ScriptEditSettings& GetScriptEditSettings() {
  static ScriptEditSettings settings;
  return settings;
}
