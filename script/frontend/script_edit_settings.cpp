/*
 * Fills, loads and saves the process-wide ScriptEditSettings object. SetDefaults derives several
 * colours from g_system, so system colours have an effect on the settings only if they are
 * installed before the settings are built, reset or loaded. Load starts from those defaults and
 * overlays the profile values, and Save writes the fields back under the same keys and then runs
 * the installed hook. Colours pass through one shared table of key and member pointer; flags use
 * similar tables local to Load and Save, with two flags handled singly.
 */
#include "script/frontend/script_edit_settings.h"

#include <string>

#include "platform/profile.h"
#include "platform/resources.h"

namespace {

constexpr char16_t kSection[] = u"ScriptPanel";
constexpr unsigned kFontNameString = 7712;

SScriptSystemColours g_system;
std::function<void()> g_savedHook;

// (70 x face + 30 x text) / 100 per channel.
COLORREF Blend(COLORREF face, COLORREF text) {
  // The bytes are widened to int because a product such as 70 * 240 = 16800 does not fit in one.
  // With button face 240 and text 0 a channel becomes 16800 / 100 = 168.
  auto mix = [](BYTE f, BYTE t) { return BYTE((70 * int(f) + 30 * int(t)) / 100); };
  return RGB(mix(GetRValue(face), GetRValue(text)), mix(GetGValue(face), GetGValue(text)),
             mix(GetBValue(face), GetBValue(text)));
}

// Ties a profile key to a bool member, so one loop can read or write a whole group of flags.
struct SFlag {
  const char16_t* name;
  bool ScriptEditSettings::*field;
};

}  // namespace

// Stores the colours and nothing more: settings already built keep theirs until SetDefaults or
// Load runs again.
void SetScriptSystemColours(const SScriptSystemColours& colours) { g_system = colours; }
const SScriptSystemColours& GetScriptSystemColours() { return g_system; }

// The names are the stored profile keys, so renaming one loses the user's saved colour. The size
// is fixed at 24 here and in the header; with fewer rows the remaining ones would hold null names
// and null member pointers, which Load and Save would then use.
const ScriptEditSettings::SColourEntry ScriptEditSettings::kColours[24] = {
    {u"TxtCol", &ScriptEditSettings::textColour},
    {u"StrBG", &ScriptEditSettings::backColour},
    {u"TSACol", &ScriptEditSettings::activeSelText},
    {u"BSACol", &ScriptEditSettings::activeSelBack},
    {u"TSIACol", &ScriptEditSettings::inactiveSelText},
    {u"BSIACol1", &ScriptEditSettings::inactiveSelBack},
    {u"LOCol", &ScriptEditSettings::outlineColour},
    {u"BOCol", &ScriptEditSettings::outlineBack},
    {u"TLNCol", &ScriptEditSettings::lineNumberText},
    {u"BLNCol", &ScriptEditSettings::lineNumberBack},
    {u"KwdCol", &ScriptEditSettings::keywordColour},
    {u"CmtCol", &ScriptEditSettings::commentColour},
    {u"StrCol", &ScriptEditSettings::stringColour},
    {u"SBCol", &ScriptEditSettings::sidebarColour},
    {u"SEfg", &ScriptEditSettings::errorText},
    {u"SEbg", &ScriptEditSettings::errorBack},
    {u"SAbg", &ScriptEditSettings::assistantBack},
    {u"NumTxt", &ScriptEditSettings::numberColour},
    {u"OpTxt", &ScriptEditSettings::operatorColour},
    {u"SBbg", &ScriptEditSettings::currentLineMarker},
    {u"MCFgCol", &ScriptEditSettings::bracketText},
    {u"MCBgCol", &ScriptEditSettings::bracketBack},
    {u"FRSelFgCol", &ScriptEditSettings::findSelText},
    {u"FRSelBgCol", &ScriptEditSettings::findSelBack},
};

void ScriptEditSettings::SetDefaults() {
  const SScriptSystemColours& s = g_system;
  textColour = s.windowText;
  backColour = s.window;
  activeSelText = s.highlightText;
  activeSelBack = s.highlight;
  inactiveSelText = s.windowText;
  // Reads inactiveSelText, so that field has to be assigned first; operatorColour, bracketText and
  // findSelText depend on textColour in the same way.
  inactiveSelBack = Blend(s.buttonFace, inactiveSelText);
  outlineColour = RGB(128, 128, 128);
  outlineBack = s.window;
  lineNumberText = RGB(0, 153, 0);
  lineNumberBack = s.window;
  keywordColour = RGB(0, 0, 255);
  commentColour = RGB(128, 128, 128);
  numberColour = RGB(255, 0, 0);
  operatorColour = textColour;
  stringColour = RGB(0, 153, 0);
  sidebarColour = s.light3d;
  errorText = RGB(255, 0, 0);
  errorBack = RGB(255, 255, 79);
  assistantBack = RGB(238, 238, 238);
  currentLineMarker = RGB(0, 153, 0);
  bracketText = textColour;
  bracketBack = RGB(153, 255, 204);
  findSelText = textColour;
  findSelBack = RGB(200, 255, 200);
  outlining = false;
  lineNumbers = true;
  margin = true;
  keepTabs = false;
  autoSyntaxCheck = true;
  assistantHighlight = false;
  bracketMatching = true;
  simplifiedScripting = false;
  reformatOnLoad = false;
  indent = 4;
  fontSize = 9;
  fontName = CString(u"Courier New");
  // A non-empty string resource overrides the built-in font name; an empty one leaves Courier New.
  const CString named = LoadString(kFontNameString);
  if (!named.IsEmpty()) fontName = named;
  userKeywords.clear();
}

void ScriptEditSettings::Load() {
  SetDefaults();
  if (!GetAppProfile()) return;
  // The field still holds its default here and serves as the fallback for a missing key.
  for (const SColourEntry& c : kColours)
    this->*c.field = COLORREF(GetProfileInt(kSection, c.name, int(this->*c.field)));
  static const SFlag kRead[] = {{u"BrMtch", &ScriptEditSettings::bracketMatching},
                                {u"LNum", &ScriptEditSettings::lineNumbers},
                                {u"Margin", &ScriptEditSettings::margin},
                                {u"SAHighlight", &ScriptEditSettings::assistantHighlight},
                                {u"Tabs", &ScriptEditSettings::keepTabs},
                                {u"AutoSyn", &ScriptEditSettings::autoSyntaxCheck}};
  for (const SFlag& f : kRead) this->*f.field = GetProfileInt(kSection, f.name, this->*f.field ? 1 : 0) != 0;
  // Taken as stored, without a range check; GetIndentWidth in the script front end raises the
  // indent to at least 1 for its callers.
  indent = GetProfileInt(kSection, u"Indent", indent);
  fontSize = GetProfileInt(kSection, u"FontSize", fontSize);
  fontName = GetProfileString(kSection, u"Font", fontName);
  simplifiedScripting = GetProfileInt(kSection, u"SimpScript", simplifiedScripting ? 1 : 0) != 0;
  reformatOnLoad = GetProfileInt(kSection, u"RefmtOnLoad", reformatOnLoad ? 1 : 0) != 0;
  // SetKeywordsText adds to the set, so this amounts to a replacement only because SetDefaults has
  // just cleared it.
  SetKeywordsText(GetProfileString(kSection, u"UDK", CString()));
  // Block folding always starts off, whatever was stored.
  outlining = false;
}

void ScriptEditSettings::Save() const {
  if (GetAppProfile()) {
    for (const SColourEntry& c : kColours) WriteProfileInt(kSection, c.name, int(this->*c.field));
    static const SFlag kWritten[] = {{u"BrMtch", &ScriptEditSettings::bracketMatching},
                                     {u"OutL", &ScriptEditSettings::outlining},
                                     {u"LNum", &ScriptEditSettings::lineNumbers},
                                     {u"Margin", &ScriptEditSettings::margin},
                                     {u"SAHighlight", &ScriptEditSettings::assistantHighlight},
                                     {u"Tabs", &ScriptEditSettings::keepTabs},
                                     {u"AutoSyn", &ScriptEditSettings::autoSyntaxCheck}};
    for (const SFlag& f : kWritten) WriteProfileInt(kSection, f.name, this->*f.field ? 1 : 0);
    WriteProfileInt(kSection, u"Indent", indent);
    WriteProfileInt(kSection, u"FontSize", fontSize);
    WriteProfileString(kSection, u"Font", fontName);
    WriteProfileInt(kSection, u"SimpScript", simplifiedScripting ? 1 : 0);
    WriteProfileInt(kSection, u"RefmtOnLoad", reformatOnLoad ? 1 : 0);
    WriteProfileString(kSection, u"UDK", KeywordsText());
  }
  // Outside the profile test, so the editors are told of changed settings even when nothing could
  // be stored.
  if (g_savedHook) g_savedHook();
}

CString ScriptEditSettings::KeywordsText() const {
  CString text;
  for (const CString& k : userKeywords) text += k + u'\n';
  return text;
}

// The loop runs one step past the last character so that a final line without a line feed is taken
// too. For "if\n\nfoo" it inserts "if", skips the empty line because i equals start, and inserts
// "foo" at i = 7. Duplicates collapse in the set, and earlier keywords stay.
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

// Built on the first call with the defaults alone; Load has to be called to bring in the profile.
ScriptEditSettings& GetScriptEditSettings() {
  static ScriptEditSettings settings;
  return settings;
}

void SetScriptEditSettingsSaved(std::function<void()> hook) { g_savedHook = std::move(hook); }
