// The notices a movie's load gives about its scripts: a script that cannot
// be read into events is reported once, after the load, and a load of sound
// scripts reports nothing; the notice is not raised while suppressed.
#include <gtest/gtest.h>

#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "movie_compile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_source.h"
#include "support/artifacts.h"

namespace script_notices_test {

namespace {

using kovrin::test::TempDir;

TEST(ScriptLoadNotices, AScriptThatCannotBeReadIsReportedOnceAfterTheLoad) {
  struct Case {
    const char* what;
    const char16_t* script;
    bool reported;
  };
  const Case cases[] = {
      {"a handler that is never closed", u"on (press) {\n    trace(\"x\");\n", true},
      {"an event that does not exist", u"on (nonsense) {\n}\n", true},
      {"a sound handler", u"on (press) {\n    trace(\"x\");\n}\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const CString path = CString::FromUtf8(dir.File("movie.qmv"));
    kovrin::test::SaveMovieWithClip(path, u"clip", c.script);
    // A bad script typed before the load is not this load's to report.
    SetScriptErrorNotice();
    ScopedServices<> services;
    CDorvoDoc loaded;
    CString error;
    ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
    if (c.reported) {
      ASSERT_EQ(services->messages.size(), 1u) << c.what;
      EXPECT_GE(services->messages[0].text.Find(LoadString(6025)), 0) << services->messages[0].text.ToUtf8();
      EXPECT_EQ(services->messages[0].text.Find(LoadString(7689)), 0) << "the report's first line";
    } else {
      EXPECT_TRUE(services->messages.empty()) << c.what;
    }
    EXPECT_FALSE(GetScriptErrorNotice()) << "the report clears the notice: " << c.what;
  }
}

TEST(ScriptLoadNotices, NoNoticeWhileSuppressedAndTheSuppressionCanBeEnded) {
  TakeScriptLoadNotices();
  SuppressScriptFixupNotice(true);
  SetScriptErrorNotice();
  EXPECT_FALSE(GetScriptErrorNotice());
  EndScriptNoticeSuppression();
  SetScriptErrorNotice();
  EXPECT_TRUE(GetScriptErrorNotice());
  const CString text = TakeScriptLoadNotices();
  EXPECT_GE(text.Find(LoadString(6025)), 0);
  EXPECT_TRUE(TakeScriptLoadNotices().IsEmpty());
}

}  // namespace

}  // namespace script_notices_test
