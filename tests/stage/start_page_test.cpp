// The start page's text: its placeholders filled from the program's state
// (names escaped for HTML), its version blocks kept or dropped, the recent
// files' short names, the page read from "splash.htm" or the program's own,
// and when it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/shell_launch.h"
#include "stage/start_page.h"
#include "support/artifacts.h"

namespace {

// The state that the placeholder test and the built-page test start from. Movies 2 and 3 carry
// quotes, angle brackets and a backslash so that escaping shows in the results. It comes back by
// value, so a test can change its own copy, as the folder test does with currentDir.
start_page::Values SampleValues() {
  start_page::Values v;
  v.programName = u"kovrin";
  v.currentDir = u"/home/ann/work";
  v.recentMovies = {u"/home/ann/movies/intro.qmv", u"/home/ann/a \"quoted\" <b>name</b>.qmv",
                    u"/home/ann/back\\slash.qmv"};
  v.recentProjects = {u"/srv/projects/site.qpj"};
  // Knows one entry only. Any other key or name returns false and leaves out untouched, which is
  // how the "Nobody" case ends up with empty text.
  v.readSetting = [](const CString& key, const CString& name, CString& out) {
    if (key == CString(u"Settings") && name == CString(u"User")) {
      out = u"Ann & Bob";
      return true;
    }
    return false;
  };
  return v;
}

TEST(StartPage, PlaceholdersAreFilledFromTheProgramsState) {
  struct SCase {
    const char16_t* page;
    const char16_t* expected;
  };
  // With three movies and one project, movie #4 and project #2 fill in as nothing, while the outer
  // brackets of "[[RECENT_MOVIE #4]]" stay as plain text. The version blocks are filled as if QAL4
  // were defined and QAL3 were not. A marker ends right after its name, so "#endif QAL4c" leaves
  // "c", and a dropped block that is never closed takes the rest of the page with it.
  const SCase cases[] = {
      {u"[EXE_FILE_NAME] in [CURRENT_DIR]", u"kovrin in /home/ann/work"},
      {u"<img src=\"[LOAD_RESOURCE]/logo.png\">", u"<img src=\"/home/ann/work/logo.png\">"},
      {u"<a>[RECENT_MOVIE #1]</a>", u"<a>/home/ann/movies/intro.qmv</a>"},
      {u"[RECENT_MOVIE_FULL_PATH #1]", u"/home/ann/movies/intro.qmv"},
      // A name cannot open markup or leave an attribute.
      {u"<a title=\"[RECENT_MOVIE_FULL_PATH #2]\">",
       u"<a title=\"/home/ann/a &quot;quoted&quot; &lt;b&gt;name&lt;/b&gt;.qmv\">"},
      {u"[RECENT_MOVIE_FULL_PATH #3]", u"/home/ann/back\\\\slash.qmv"},
      {u"[[RECENT_MOVIE #4]] [RECENT_MOVIE #8]", u"[] "},
      {u"[RECENT_PROJECT #1]|[RECENT_PROJECT_FULL_PATH #2]", u"/srv/projects/site.qpj|"},
      {u"Hello [REGISTRY_STRING][Settings][User]!", u"Hello Ann &amp; Bob!"},
      {u"Hello [REGISTRY_STRING][Settings][Nobody]!", u"Hello !"},
      {u"[REGISTRY_STRING]broken", u"broken"},
      {u"a#ifndef QAL3b#endif QAL3c", u"abc"},
      {u"a#ifdef QAL3b#endif QAL3c", u"ac"},
      {u"a#ifdef QAL4b#endif QAL4c", u"abc"},
      {u"a#ifndef QAL4b#endif QAL4c#ifndef QAL4d#endif QAL4", u"ac"},
      {u"a#ifdef QAL3 never closed", u"a"},
  };
  const start_page::Values v = SampleValues();
  for (const SCase& c : cases) {
    SCOPED_TRACE(CString(c.page).ToUtf8());
    EXPECT_EQ(start_page::FillPlaceholders(CString(c.page), v).ToUtf8(), CString(c.expected).ToUtf8());
  }
}

TEST(StartPage, RecentNamesAreShortenedInTheMiddle) {
  struct SCase {
    const char16_t* path;
    const char16_t* shown;
  };
  // The limit is 36 characters. The second path has 40, so its middle folders give way to "...".
  // The third name has 31: "/home/.../" before it would make 41, but ".../" makes 35 and fits. The
  // fourth name has 49 by itself and is shown whole, without any folder.
  const SCase cases[] = {
      {u"/home/ann/intro.qmv", u"/home/ann/intro.qmv"},
      {u"/home/ann/movies/2026/december/intro.qmv", u"/home/.../intro.qmv"},
      {u"/home/ann/a-long-movie-name-goes-here.qmv", u".../a-long-movie-name-goes-here.qmv"},
      {u"/home/ann/an-even-longer-movie-name-that-goes-on-and-on.qmv", u"an-even-longer-movie-name-that-goes-on-and-on.qmv"},
  };
  for (const SCase& c : cases) EXPECT_EQ(start_page::ShortName(CString(c.path)), CString(c.shown));
  // Every shortened name fits, unless the file's own name is longer.
  EXPECT_LE(start_page::ShortName(CString(u"/home/ann/movies/2026/december/intro.qmv")).GetLength(), 36);
}

TEST(StartPage, TheFoldersSplashPageComesFirstElseTheProgramsOwn) {
  kovrin::test::TempDir dir;
  const CString folder = CString::FromUtf8(dir.path());
  EXPECT_EQ(start_page::PageSource(folder), start_page::BuiltInPage());
  {
    // The unnamed stream is destroyed at the end of the statement, so the file is closed before
    // PageSource reads it.
    std::ofstream(dir.File("splash.htm")) << "";
  }
  EXPECT_EQ(start_page::PageSource(folder), start_page::BuiltInPage()) << "an empty file gives nothing";
  {
    std::ofstream(dir.File("splash.htm")) << "<html>Mine [EXE_FILE_NAME]</html>";
  }
  // The placeholder is still there: PageSource returns the raw text, and filling it is a later
  // step.
  EXPECT_EQ(start_page::PageSource(folder), CString(u"<html>Mine [EXE_FILE_NAME]</html>"));
  // The program's own page links to the commands its table names.
  const CString own = start_page::BuiltInPage();
  // The closing quote is part of the search, so "app:recentmovie1" cannot be satisfied by a longer
  // command name.
  for (const char16_t* name : {u"app:new\"", u"app:open\"", u"app:recentmovie1\"", u"app:dontshowagain\""})
    EXPECT_GE(own.Find(CString(name)), 0) << CString(name).ToUtf8();
  for (const auto& command : start_page::CommandTable()) EXPECT_NE(command.id, 0u) << command.name.ToUtf8();
  // Filled in, it lists the recent files there are and no empty links.
  kovrin::test::TempDir empty;
  start_page::Values v = SampleValues();
  // An empty folder holds no "splash.htm", so BuildPage has to work from the built-in page that
  // the checks below rely on.
  v.currentDir = CString::FromUtf8(empty.path());
  const CString page = start_page::BuildPage(v);
  // The text searched for stops before the backslash, so this check does not depend on how that is
  // escaped.
  EXPECT_GE(page.Find(CString(u"app:recentmovie3\">/home/ann/back")), 0) << page.ToUtf8();
  EXPECT_LT(page.Find(CString(u"app:recentmovie4")), 0) << page.ToUtf8();
  EXPECT_GE(page.Find(CString(u"app:recentproject1\">")), 0);
  EXPECT_LT(page.Find(CString(u"app:recentproject2")), 0);
  // A link without text would be a slot with no file behind it, so an unused slot must lose its
  // whole link and not just its name.
  EXPECT_LT(page.Find(CString(u"></a>")), 0);
  EXPECT_GE(page.Find(CString(u"app:new\">")), 0);
}

TEST(StartPage, ItShowsForAnEmptyMovieUnlessTurnedOff) {
  ScopedAppProfile profile;
  ScopedServices<> quiet;
  EXPECT_TRUE(ShouldDisplayMessage5168()) << "shown until the user says otherwise";
  CDorvoDoc doc;
  EXPECT_FALSE(start_page::ShouldShow(&doc)) << "no movie root yet";
  // Called for its effect: the movie root exists from here on, which turns the answer from false
  // to true.
  doc.GetDocObj();
  EXPECT_TRUE(start_page::ShouldShow(&doc)) << "an empty movie";
  doc.OnNewDocument();
  const bool content = doc.GetDocObj()->HasChildren();
  // Compared with the actual content, so the check holds whether or not a new document starts with
  // children.
  EXPECT_EQ(start_page::ShouldShow(&doc), !content);
  CDorvoDoc empty;
  empty.GetDocObj();
  // The setting is not tied to a document. This one has a root and no content, the state that
  // showed the page above, so the false below comes from the setting.
  SetShowStartPage(false);
  EXPECT_FALSE(start_page::ShouldShow(&empty)) << "turned off";
  EXPECT_FALSE(start_page::ShouldShow(nullptr));
}

}  // namespace
