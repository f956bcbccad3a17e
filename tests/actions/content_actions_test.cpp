// The play and stop of a library sound, preloadContent and the
// duplicate-movie-clip action: texts, clamps and stored forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "action_fixtures.h"
#include "actions/action_factory.h"
#include "actions/content_actions.h"

using namespace kovrin::test;

// Arguments are positional: the text runs up to the last one that differs from its default, and
// those before it are filled in with false, 100, 1, false and false. Three loops alone give
// "s",false,100,3, and a fade out alone needs five arguments after the name.
TEST(ContentActionTexts, PlaySoundArguments) {
  struct Case {
    const char* what;
    std::function<void(CActionPlaySound&)> set;
    const char16_t* script;
  };
  // An effect code without a name, 9, still writes its argument as 'None' instead of leaving it
  // out as the default does. 0x100 has a low byte of 0, so the fade in stays off and adds nothing.
  const Case cases[] = {
      {"defaults", [](CActionPlaySound&) {}, u"playSound(\"s\");"},
      {"volume only", [](CActionPlaySound& a) { a.SetVolume(50); }, u"playSound(\"s\",false,50);"},
      {"fractional volume", [](CActionPlaySound& a) { a.SetVolume(12.5); }, u"playSound(\"s\",false,12.5);"},
      {"don't restart", [](CActionPlaySound& a) { a.SetDontRestart(true); }, u"playSound(\"s\",true);"},
      {"loops", [](CActionPlaySound& a) { a.SetLoopCount(3); }, u"playSound(\"s\",false,100,3);"},
      {"fade out only", [](CActionPlaySound& a) { a.SetFadeOutLastLoop(1); },
       u"playSound(\"s\",false,100,1,false,true);"},
      {"fade in keeps the low byte", [](CActionPlaySound& a) { a.SetFadeInFirstLoop(0x100); }, u"playSound(\"s\");"},
      {"envelope", [](CActionPlaySound& a) { a.SetSoundEffect(4); },
       u"playSound(\"s\",false,100,1,false,false,'Pan Left to Right');"},
      {"unknown envelope", [](CActionPlaySound& a) { a.SetSoundEffect(9); },
       u"playSound(\"s\",false,100,1,false,false,'None');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionPlaySound a(false, nullptr);
    a.SetContentName(CString(u"s"));
    c.set(a);
    EXPECT_EQ(a.GetScriptText(), CString(c.script));
  }
  // The first constructor argument makes this the stop form: its text drops the volume set on it,
  // and its settings stay closed even though it has a name.
  CActionPlaySound stop(true, nullptr);
  stop.SetContentName(CString(u"s"));
  stop.SetVolume(20);
  EXPECT_EQ(stop.GetScriptText(), CString(u"stopSound(\"s\");"));
  EXPECT_FALSE(stop.CanEditSettings());
  CActionPlaySound unnamed(false, nullptr);
  EXPECT_FALSE(unnamed.CanEditSettings());
  // The name alone opens the settings of a play action; the media core stays null.
  unnamed.SetContentName(CString(u"x"));
  EXPECT_TRUE(unnamed.CanEditSettings());
  EXPECT_TRUE(unnamed.GetMediaCore().IsNull());

  // The loop count is held within 1 to 65535, so 0 and -5 become 1 and 70000 becomes 65535. The
  // first pair spells its type because the braced ones after it take theirs from it.
  for (const auto& [set, stored] : {std::pair{0, 1}, {-5, 1}, {70000, 65535}, {12, 12}}) {
    unnamed.SetLoopCount(set);
    EXPECT_EQ(unnamed.GetLoopCount(), stored) << set;
  }
}

TEST(ContentActionTexts, PreloadAndDuplicate) {
  CActionPreloadContent preload;
  EXPECT_EQ(preload.GetScriptText(), CString(u"preloadContent();"));
  EXPECT_FALSE(preload.HasSettings());
  CActionDuplicateSprite dup;
  dup.SetNewName(CString(u"copy"), false);
  dup.SetDepth(CString(u"5"));
  EXPECT_EQ(dup.GetScriptText(), CString(u"duplicateMovieClip(\"copy\", 5);"));
  // With true the new name is an expression and goes in unquoted; with false it was a quoted
  // literal. The depth is written as it stands in both texts, and a target moves in front as the
  // object of the call.
  dup.SetNewName(CString(u"\"c\" + i"), true);
  dup.SetTarget(CString(u"_root.a"));
  EXPECT_EQ(dup.GetScriptText(), CString(u"_root.a.duplicateMovieClip(\"c\" + i, 5);"));
  // The factory has to be installed before an action is created from a command.
  InstallActionFactory();
  std::unique_ptr<CActionObj> made(CreateActionFromCommand(kCommandDuplicateSprite, nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetScriptText(), CString(u"duplicateMovieClip(\"\", 1);"));
  std::unique_ptr<CActionObj> stopSound(CreateActionFromCommand(kCommandStopSound, nullptr));
  ASSERT_NE(stopSound, nullptr);
  EXPECT_EQ(stopSound->GetScriptText(), CString(u"stopSound(\"\");"));
}

TEST(ContentActionRecords, RoundTripAndOlderSounds) {
  CActionPlaySound sound(false, nullptr);
  sound.SetContentName(CString(u"beep"));
  sound.SetLoopCount(4);
  sound.SetVolume(80);
  sound.SetSoundEffect(2);
  auto back = LoadActionRecord<CActionPlaySound>(StoreActionRecord(sound));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetScriptText(), sound.GetScriptText());

  // A version 3 sound: the content part, then its own version, loop count
  // and stop flag; it did not restart a sound while it played.
  CActionPlaySound modern(false, nullptr);
  // 31 bytes, the size of what a default sound stores itself. A change to the stored fields has to
  // be followed here, or the older part lands in the wrong place.
  const size_t soundPart = 1 + 2 + 4 * 3 + 8 + 4 * 2;
  auto v3 = LoadActionRecord<CActionPlaySound>(
      RecordWithOwnPart(modern, soundPart, [](CArchive& ar) { ar << BYTE(3) << WORD(0) << int32_t(0); }));
  ASSERT_NE(v3, nullptr);
  EXPECT_TRUE(v3->IsDontRestart());
  // The record holds a loop count of 0, which loads as 1.
  EXPECT_EQ(v3->GetLoopCount(), 1);
  EXPECT_EQ(v3->GetScriptText(), CString(u"playSound(\"\",true);"));

  CActionDuplicateSprite dupModern;
  const size_t dupPart = 1 + 4 + 4 + (4 + 2);
  // The literal and the expression are both stored, with a flag between them. The flag is 1 here,
  // so "n + 1" becomes the name and "lit" does not show.
  auto dup2 = LoadActionRecord<CActionDuplicateSprite>(RecordWithOwnPart(dupModern, dupPart, [](CArchive& ar) {
    ar << BYTE(2) << CString(u"lit") << int32_t(1) << CString(u"n + 1") << CString(u"d");
  }));
  ASSERT_NE(dup2, nullptr);
  EXPECT_EQ(dup2->GetScriptText(), CString(u"duplicateMovieClip(n + 1, d);"));
}
