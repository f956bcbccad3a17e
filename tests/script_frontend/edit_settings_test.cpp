// The script editor settings in the profile: every value written and read
// back, the values that start as defaults whatever was stored, and the
// defaults that follow the desktop's colours.
#include "script/frontend/script_edit_settings.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/resources.h"

namespace kovrin::test {
namespace {

// Settings are put through the application profile and compared field by field, or the stored
// integers under this section are read directly. A ScopedAppProfile has to exist before Save or
// Load, since both work on whichever application profile is current; one test sets none on
// purpose. The desktop colours are shared state read when a settings object is constructed, so a
// test that changes them also restores them.
constexpr char16_t kSection[] = u"ScriptPanel";

TEST(ScriptEditSettingsProfile, EveryValueIsWrittenAndReadBack) {
  ScopedAppProfile profile;
  ScriptEditSettings s;
  // The steps give the entries distinct colours, (1,2,3), then (8,7,6) and so on, so two entries
  // sharing or swapping a name would fail. The direct TxtCol check also relies on that entry being
  // first in kColours.
  COLORREF c = RGB(1, 2, 3);
  for (const auto& entry : ScriptEditSettings::kColours) {
    s.*entry.field = c;
    c += RGB(7, 5, 3);
  }
  // Line numbers, margin, syntax check, bracket matching, indent and font size get values other
  // than their defaults, so a Load that restored nothing would be caught.
  s.lineNumbers = false;
  s.margin = false;
  s.keepTabs = true;
  s.autoSyntaxCheck = false;
  s.assistantHighlight = true;
  s.bracketMatching = false;
  s.simplifiedScripting = true;
  s.reformatOnLoad = true;
  s.indent = 3;
  s.fontSize = 14;
  s.fontName = CString(u"DejaVu Sans Mono");
  s.userKeywords = {u"myWord", u"other"};
  s.Save();
  // Each colour under its own name.
  EXPECT_EQ(GetProfileInt(kSection, u"TxtCol", -1), int(RGB(1, 2, 3)));
  EXPECT_EQ(GetProfileInt(kSection, u"FRSelBgCol", -1), int(s.findSelBack));

  ScriptEditSettings r;
  r.Load();
  for (const auto& entry : ScriptEditSettings::kColours)
    EXPECT_EQ(r.*entry.field, s.*entry.field) << CString(entry.name).ToUtf8();
  EXPECT_FALSE(r.lineNumbers);
  EXPECT_FALSE(r.margin);
  EXPECT_TRUE(r.keepTabs);
  EXPECT_FALSE(r.autoSyntaxCheck);
  EXPECT_TRUE(r.assistantHighlight);
  EXPECT_FALSE(r.bracketMatching);
  EXPECT_TRUE(r.simplifiedScripting);
  EXPECT_TRUE(r.reformatOnLoad);
  EXPECT_EQ(r.indent, 3);
  EXPECT_EQ(r.fontSize, 14);
  EXPECT_EQ(r.fontName, CString(u"DejaVu Sans Mono"));
  EXPECT_EQ(r.userKeywords, (std::set<CString>{u"myWord", u"other"}));
}

TEST(ScriptEditSettingsProfile, OutliningAlwaysStartsOffAndMissingValuesAreDefaults) {
  ScopedAppProfile profile;
  WriteProfileInt(kSection, u"OutL", 1);
  // Only these two keys are stored, so the other fields must fall back to their defaults in Load.
  WriteProfileInt(kSection, u"KwdCol", int(RGB(9, 9, 9)));
  ScriptEditSettings s;
  s.Load();
  EXPECT_FALSE(s.outlining);
  EXPECT_EQ(s.keywordColour, RGB(9, 9, 9));
  const ScriptEditSettings defaults;
  EXPECT_EQ(s.commentColour, defaults.commentColour);
  EXPECT_EQ(s.errorBack, RGB(255, 255, 79));
  EXPECT_EQ(s.indent, 4);
  EXPECT_EQ(s.fontSize, 9);
  EXPECT_TRUE(s.lineNumbers && s.margin && s.autoSyntaxCheck && s.bracketMatching);
  // Saving writes outlining as it is now.
  s.outlining = true;
  s.Save();
  EXPECT_EQ(GetProfileInt(kSection, u"OutL", -1), 1);
}

TEST(ScriptEditSettingsProfile, DefaultsFollowTheDesktopsColoursAndTheFontString) {
  const SScriptSystemColours saved = GetScriptSystemColours();
  SScriptSystemColours sys;
  sys.windowText = RGB(10, 20, 30);
  sys.window = RGB(250, 250, 240);
  // The mix expected below is 0.7 * 200 + 0.3 * 10 = 143 for red, 70 + 6 = 76 for green and 35 + 9
  // = 44 for blue.
  sys.buttonFace = RGB(200, 100, 50);
  SetScriptSystemColours(sys);
  ScriptEditSettings s;
  // Restored before any check, so a failure cannot leak these colours into other tests; s already
  // holds what it took at construction.
  SetScriptSystemColours(saved);
  EXPECT_EQ(s.textColour, RGB(10, 20, 30));
  EXPECT_EQ(s.backColour, RGB(250, 250, 240));
  // 70 % button face and 30 % text, each channel rounded down.
  EXPECT_EQ(s.inactiveSelBack, RGB(143, 76, 44));
  // Operators, matched brackets and find/replace text take the text colour.
  EXPECT_EQ(s.operatorColour, s.textColour);
  EXPECT_EQ(s.bracketText, s.textColour);
  EXPECT_EQ(s.findSelText, s.textColour);
  EXPECT_EQ(s.fontName, LoadString(7712));
  EXPECT_FALSE(s.fontName.IsEmpty());
}

TEST(ScriptEditSettingsProfile, WithoutAProfileTheDefaultsStayAndNothingIsWritten) {
  SetAppProfile(nullptr);
  ScriptEditSettings s;
  // With no profile the 7 is stored nowhere, and Load must still reset the field to 4 rather than
  // leave it alone.
  s.indent = 7;
  s.Save();
  s.Load();
  EXPECT_EQ(s.indent, 4);
}

}  // namespace
}  // namespace kovrin::test
