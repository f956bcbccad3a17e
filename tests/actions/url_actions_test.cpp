// getURL, the movie and variable loads, unloadMovie, mailTo and the
// browser call: texts, names by form, older layouts and code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "action_fixtures.h"
#include "actions/action_factory.h"
#include "actions/url_actions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

// The bool after a text says whether it is an expression: false writes it in quotes, true writes
// it bare. A text with a double quote inside gets single quotes, as in `'say "x"'`.
TEST(UrlActionTexts, GetURLAndLoads) {
  CActionGotoURL literal;
  literal.SetURL(CString(u"http://a.b/"), false);
  CActionGotoURL expressionWindow;
  expressionWindow.SetURL(CString(u"u"), true);
  expressionWindow.SetWindow(CString(), true);
  CActionGotoURL posted;
  posted.SetURL(CString(u"say \"x\""), false);
  posted.SetWindow(CString(u"w"), true);
  posted.SetMethod(CActionGotoURL::kPost);
  CActionGotoURL emptyExpressionGet;
  emptyExpressionGet.SetURL(CString(u"u"), true);
  emptyExpressionGet.SetWindow(CString(), true);
  emptyExpressionGet.SetMethod(CActionGotoURL::kGet);
  CActionGotoURL blank;

  // The first flag picks the level form, whose name ends in Num, and the second picks variables
  // instead of a movie. No level is set here, so the text shows the default, 0.
  CActionLoadMovie level0(nullptr, true, false);
  level0.SetURL(CString(u"m.swf"), false);
  CActionLoadMovie levelExpression(nullptr, true, true);
  levelExpression.SetURL(CString(u"v.txt"), false);
  levelExpression.SetLevel(CString(u"myLevel"));
  levelExpression.SetMethod(CActionGotoURL::kGet);
  CActionLoadMovie negative(nullptr, true, false);
  // A negative level overrides the flag given to the constructor: the action turns to its target
  // form and writes `_root.clip.loadMovie("m.swf")` without a level.
  negative.SetLevel(CString(u"-1"));
  negative.SetURL(CString(u"m.swf"), false);
  negative.SetTarget(CString(u"_root.clip"));
  CActionLoadMovie clip(nullptr, false, true);
  clip.SetURL(CString(u"u"), true);
  clip.SetMethod(CActionGotoURL::kPost);
  CActionUnloadMovie unloadLevel(nullptr, true);
  unloadLevel.SetLevel(CString(u"2"));
  CActionUnloadMovie unloadClip(nullptr, false);
  unloadClip.SetTarget(CString(u"c"));

  // Each row gives the script text and then the list text. They differ only where getURL has an
  // empty URL or window, which the list fills with a placeholder. The method is in double quotes
  // for getURL but in single quotes for the loads.
  const SActionTextCase cases[] = {
      {"literal URL, empty literal window", literal, u"getURL(\"http://a.b/\", \"\");",
       u"getURL(\"http://a.b/\", \"`Target Frame`\");"},
      {"empty expression window", expressionWindow, u"getURL(u);", u"getURL(u, `Target Frame`);"},
      {"posted, quoted URL", posted, u"getURL('say \"x\"', w,\"POST\");", u"getURL('say \"x\"', w,\"POST\");"},
      {"method writes the window", emptyExpressionGet, u"getURL(u, ,\"GET\");", u"getURL(u, `Target Frame`,\"GET\");"},
      {"new getURL", blank, u"getURL(\"\", \"\");", u"getURL(\"`URL`\", \"`Target Frame`\");"},
      {"level 0", level0, u"loadMovieNum(\"m.swf\",0);", u"loadMovieNum(\"m.swf\",0);"},
      {"level expression", levelExpression, u"loadVariablesNum(\"v.txt\",myLevel,'GET');",
       u"loadVariablesNum(\"v.txt\",myLevel,'GET');"},
      {"negative level: target form", negative, u"_root.clip.loadMovie(\"m.swf\");",
       u"_root.clip.loadMovie(\"m.swf\");"},
      {"clip form without target", clip, u"loadVariables(u,'POST');", u"loadVariables(u,'POST');"},
      {"unload a level", unloadLevel, u"unloadMovieNum(2);", u"unloadMovieNum(2);"},
      {"unload a clip", unloadClip, u"c.unloadMovie();", u"c.unloadMovie();"},
  };
  ExpectActionTexts(cases);
  // Starts at 7, a value none of the actions uses, so the checks can see that HasTargetPath wrote
  // to it: 0 for a level form and -1 for a target form.
  int level = 7;
  EXPECT_FALSE(level0.HasTargetPath(level));
  EXPECT_EQ(level, 0);
  EXPECT_FALSE(levelExpression.HasTargetPath(level));
  EXPECT_TRUE(clip.HasTargetPath(level));
  EXPECT_EQ(level, -1);
}

TEST(UrlActionTexts, MailAndBrowserCall) {
  CActionMailto mail;
  mail.SetField(CActionMailto::kTo, CString(u"a@b.c"), false);
  mail.SetField(CActionMailto::kSubject, CString(u"s"), true);
  // The arguments keep their order and all four are written. A field that was never set appears as
  // an empty literal, while the subject, set as an expression, has no quotes.
  EXPECT_EQ(mail.GetScriptText(), CString(u"mailTo(\"a@b.c\", \"\", s, \"\");"));
  CActionJavascript js;
  js.SetScript(CString(u"alert(1)"), false);
  EXPECT_EQ(js.GetScriptText(), CString(u"javascript(\"alert(1)\");"));
  js.SetScript(CString(u"code"), true);
  EXPECT_EQ(js.GetListText(), CString(u"javascript(code);"));
}

TEST(UrlActionTexts, NamesFollowTheForm) {
  InstallActionFactory();
  struct Case {
    unsigned id;
    unsigned nameId;
  };
  // The loads share one class and the unloads another, so a name taken from the class alone would
  // fail half of these rows; it has to follow the flags each command sets.
  const Case cases[] = {
      {kCommandLoadMovie, kCommandLoadMovie},           {kCommandLoadMovieNum, kCommandLoadMovieNum},
      {kCommandLoadVariables, kCommandLoadVariables},   {kCommandLoadVariablesNum, kCommandLoadVariablesNum},
      {kCommandUnloadMovie, kCommandUnloadMovie},       {kCommandUnloadMovieNum, kCommandUnloadMovieNum},
      {kCommandGotoURL, kCommandGotoURL},               {kCommandMailto, kCommandMailto},
      {kCommandJavascript, kCommandJavascript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<CActionObj> a(CreateActionFromCommand(c.id, nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), GetActionCommandText(c.nameId));
  }
}

namespace {

// Replaces the last `ownPart` bytes of a default record with what `tail` writes, version byte
// included. For a derived class the count has to cover the base part too: a load uses 21 bytes for
// getURL plus 9 of its own, 30 in all.
template <class T>
std::unique_ptr<T> LoadUrlRecord(size_t ownPart, const std::function<void(CArchive&)>& tail) {
  T modern;
  return LoadActionRecord<T>(RecordWithOwnPart(modern, ownPart, tail));
}

// The getURL part of a stored record: version, two flags with empty texts,
// the method.
constexpr size_t kGotoUrlPart = 1 + 4 + 4 + 4 + 4 + 4;

}  // namespace

TEST(UrlActionRecords, RoundTripsAndOlderLayouts) {
  CActionLoadMovie load(nullptr, true, true);
  load.SetURL(CString(u"v.txt"), false);
  load.SetLevel(CString(u"3"));
  load.SetMethod(CActionGotoURL::kPost);
  auto loadBack = LoadActionRecord<CActionLoadMovie>(StoreActionRecord(load));
  ASSERT_NE(loadBack, nullptr);
  EXPECT_EQ(loadBack->GetScriptText(), CString(u"loadVariablesNum(\"v.txt\",3,'POST');"));
  CActionUnloadMovie unload(nullptr, true);
  auto unloadBack = LoadActionRecord<CActionUnloadMovie>(StoreActionRecord(unload));
  ASSERT_NE(unloadBack, nullptr);
  // No level was set, so this also pins the default: an unload in level form addresses level 0.
  EXPECT_EQ(unloadBack->GetScriptText(), CString(u"unloadMovieNum(0);"));
  CActionMailto mail;
  mail.SetField(CActionMailto::kBody, CString(u"b"), true);
  auto mailBack = LoadActionRecord<CActionMailto>(StoreActionRecord(mail));
  ASSERT_NE(mailBack, nullptr);
  EXPECT_EQ(mailBack->GetScriptText(), CString(u"mailTo(\"\", \"\", \"\", b);"));

  auto url1 = LoadUrlRecord<CActionGotoURL>(kGotoUrlPart, [](CArchive& ar) {
    // Version 1 has just two texts and no flags, so both are taken as literals and no method is
    // written.
    ar << BYTE(1) << CString(u"page.html") << CString(u"_blank");
  });
  ASSERT_NE(url1, nullptr);
  EXPECT_EQ(url1->GetScriptText(), CString(u"getURL(\"page.html\", \"_blank\");"));
  auto url3 = LoadUrlRecord<CActionGotoURL>(kGotoUrlPart, [](CArchive& ar) {
    // Both forms of each text are stored, and the flags choose between them: 0 keeps the literal
    // window "w", 1 takes the URL expression "u + 1". "lit" and "win" are dropped, and method 2 is
    // written as "POST".
    ar << BYTE(3) << CString(u"lit") << CString(u"w") << CString(u"win") << CString(u"u + 1") << int32_t(0)
       << int32_t(1) << int32_t(2);
  });
  ASSERT_NE(url3, nullptr);
  EXPECT_EQ(url3->GetScriptText(), CString(u"getURL(u + 1, \"w\",\"POST\");"));

  // A load of version 2: its getURL part, then its own version, an int32
  // level and the variables flag.
  auto load2 = LoadUrlRecord<CActionLoadMovie>(kGotoUrlPart + 1 + 4 + 4, [](CArchive& ar) {
    // The getURL part carries its own version, apart from that of the load behind it, so a current
    // base can stand before an old derived part. Its order is flag and URL, flag and window, then
    // the method.
    ar << BYTE(5) << int32_t(0) << CString(u"m.swf") << int32_t(0) << CString() << int32_t(0);
    ar << BYTE(2) << int32_t(4) << int32_t(1);
  });
  ASSERT_NE(load2, nullptr);
  EXPECT_EQ(load2->GetScriptText(), CString(u"loadVariablesNum(\"m.swf\",4);"));
  auto load1 = LoadUrlRecord<CActionLoadMovie>(kGotoUrlPart + 1 + 4 + 4, [](CArchive& ar) {
    ar << BYTE(5) << int32_t(0) << CString(u"m.swf") << int32_t(0) << CString() << int32_t(0);
    // Version 1 ends after the level, so the action loads a movie, not variables. Level -1 means
    // the target form, and with no target set the call stands alone.
    ar << BYTE(1) << int32_t(-1);
  });
  ASSERT_NE(load1, nullptr);
  EXPECT_EQ(load1->GetScriptText(), CString(u"loadMovie(\"m.swf\");"));

  auto js2 = LoadUrlRecord<CActionJavascript>(1 + 4 + 4, [](CArchive& ar) {
    // The literal comes before the flag and the expression after it; flag 1 makes "expr" win over
    // "lit".
    ar << BYTE(2) << CString(u"lit") << int32_t(1) << CString(u"expr");
  });
  ASSERT_NE(js2, nullptr);
  EXPECT_EQ(js2->GetScriptText(), CString(u"javascript(expr);"));
  auto mail1 = LoadUrlRecord<CActionMailto>(1 + 4 * (4 + 4), [](CArchive& ar) {
    // Version 1 has four literal texts in the order to, copy, subject, body. The default part they
    // replace is larger, 33 bytes, because it has a flag before each text.
    ar << BYTE(1) << CString(u"t") << CString(u"c") << CString(u"s") << CString(u"b");
  });
  ASSERT_NE(mail1, nullptr);
  EXPECT_EQ(mail1->GetScriptText(), CString(u"mailTo(\"t\", \"c\", \"s\", \"b\");"));
}

TEST(UrlActionCode, GetURLCompilesToItsAction) {
  // SWF 4: a getURL with constant texts is GetURL (83) with the URL and
  // the window as two terminated strings.
  CActionGotoURL url;
  url.SetURL(CString(u"a"), false);
  url.SetWindow(CString(u"b"), false);
  std::vector<BYTE> code;
  ASSERT_TRUE(CompileScriptActions(url.GetScriptText(), 4, code));
  // After the code come two length bytes, low byte first: 4 counts 'a', its zero, 'b' and its
  // zero. The last zero is outside that length and ends the action list.
  const std::vector<BYTE> expected{0x83, 0x04, 0x00, 'a', 0x00, 'b', 0x00, 0x00};
  EXPECT_EQ(code, expected);
}
