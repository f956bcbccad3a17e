// What the application does around its window at start-up: the language
// library chosen from the settings and the locale, the update check asked
// over HTTP from a server of the test's own (and failing quietly without
// one), and the optional upload library.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/shell_launch.h"
#include "shell/command_table.h"
#include "shell/language.h"
#include "shell/wizard_menus.h"
#include "shell/machine_checks.h"
#include "shell/update_check.h"
#include "document/upload_publish.h"
#include "support/artifacts.h"
#include "support/tiny_http_server.h"

namespace app_test {
namespace {

using test_support::TinyHttpServer;

// ---------------------------------------------------------------------------
// Language library

TEST(LanguageLibrary, ThreeLetterNamesFollowTheLocale) {
  // The rows cover each way a locale name can vary. The encoding and modifier are ignored, so
  // "pt_PT.UTF-8@euro" gives PTG, and a dash works like an underscore, so "es-MX" gives ESM.
  // "fr_LU" has no name of its own here and gets that of plain "fr". An unknown language, the C
  // locales and an empty name all give an empty name.
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"de_DE.UTF-8", "DEU"}, {"de_CH", "DES"}, {"pt_BR", "PTB"},    {"pt_PT.UTF-8@euro", "PTG"},
      {"en_US.UTF-8", "ENU"}, {"en_GB", "ENG"}, {"zh_TW", "CHT"},    {"zh_CN", "CHS"},
      {"fr", "FRA"},          {"fr_LU", "FRA"}, {"es-MX", "ESM"},    {"C", ""},
      {"POSIX", ""},          {"", ""},         {"xx_YY.UTF-8", ""}, {"C.UTF-8", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AbbreviatedLanguageName(c.locale), c.name) << c.locale;
}

class LanguageChoice : public testing::Test {
 protected:
  // Loaded texts outlive the call that loaded them, so they are dropped after each test. Otherwise
  // a later test expecting English would still read the last library's texts.
  void TearDown() override { ResetLanguageStrings(); }
  // A library folder with its version and one text.
  std::string MakeLibrary(const std::string& folder, const std::string& version, const std::string& text) {
    // Missing parent folders are made too, and an existing folder is kept with its other files: a
    // second call only replaces the version and texts.txt. Each stream is a temporary that closes
    // at the end of its statement, so both files are complete on disk before a test loads them.
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/version") << version << "\n";
    // One line of a table is the id, a tab and the text in double quotes. The text goes in
    // unescaped, so callers must not pass quotes or backslashes. Text 7094 is the probe of these
    // tests, since its English form "Build Date: " cannot be mistaken for a library's.
    std::ofstream(folder + "/texts.txt") << "7094\t\"" << text << "\"\n";
    return folder;
  }
  // Taken from the running program, so that the libraries made here match it whatever its version
  // is.
  std::string Version() const { return FileVersionInfo::Program().GetProductVersion().ToUtf8(); }

  ScopedServices<ScriptedServices> m_services;
  kovrin::test::TempDir m_dir;
};

TEST_F(LanguageChoice, FirstSuccessWinsInTheOrderOfSettingDefaultAndLocale) {
  struct Case {
    const char* what;
    bool iniNamesTemp;      // Tessal4.ini names "mine", present in the temp folder
    bool iniNamesAbsent;    // Tessal4.ini names a library that is not there
    bool defaultLibrary;    // strings/Tessal4res
    bool germanLibrary;     // strings/Tessal4DEU
    const char* locale;
    const char* loaded;     // the text 7094 then; "" the English one
  };
  // Each row has lower-ranked libraries present as well, where there are any, so that the order
  // decides and not mere absence. In the first row all three exist and only "temp" may win; in the
  // second the named one is gone and the default wins although a German one is there too.
  const Case cases[] = {
      {"the setting's library", true, false, true, true, "de_DE.UTF-8", "temp"},
      {"a named library that is missing falls to the default", false, true, true, true, "de_DE", "default"},
      {"the default library before the locale", false, false, true, true, "de_DE", "default"},
      {"the locale's library", false, false, false, true, "de_DE.UTF-8", "german"},
      {"US English needs none", false, false, false, true, "en_US.UTF-8", ""},
      {"no language in the C locale", false, false, false, true, "C", ""},
      {"a language without a library", false, false, false, true, "fr_FR", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, in place of the fixture's, so that a library made for one row
    // cannot be found by the next.
    kovrin::test::TempDir dir;
    LanguageSearch s;
    s.iniPath = CString::FromUtf8(dir.File("Tessal4.ini"));
    s.tempFolder = CString::FromUtf8(dir.File("tmp"));
    s.stringsFolder = CString::FromUtf8(dir.File("strings"));
    s.locale = c.locale;
    // The folder exists even in rows without a library, so those rows show a search that finds
    // nothing in it rather than a folder that cannot be read.
    std::filesystem::create_directories(dir.File("strings"));
    // In rows with neither flag the settings path points to a file that does not exist, which must
    // simply count as no library being named.
    if (c.iniNamesTemp || c.iniNamesAbsent)
      std::ofstream(dir.File("Tessal4.ini")) << "[Config]\nResourceFile=" << (c.iniNamesTemp ? "mine" : "gone") << "\n";
    if (c.iniNamesTemp) MakeLibrary(dir.File("tmp/mine"), Version(), "temp");
    if (c.defaultLibrary) MakeLibrary(dir.File("strings/Tessal4res"), Version(), "default");
    if (c.germanLibrary) MakeLibrary(dir.File("strings/Tessal4DEU"), Version(), "german");
    const CString path = LoadLanguageResources(s);
    if (*c.loaded) {
      EXPECT_FALSE(path.IsEmpty());
      EXPECT_EQ(LoadString(7094), CString::FromUtf8(c.loaded));
    } else {
      EXPECT_TRUE(path.IsEmpty()) << path.ToUtf8();
      EXPECT_EQ(LoadString(7094), u"Build Date: ");
    }
    // Nothing is told to the user in any row, not even when the settings name a library that is
    // missing: the search moves on silently.
    EXPECT_TRUE(m_services->messages.empty());
    // TearDown runs only after the last row, so the texts must be reset here. Without this the
    // "german" text loaded for the locale row would still be there in the US English row, which
    // expects "Build Date: ".
    ResetLanguageStrings();
  }
}

// The settings name a file of the temporary folder: a name that reaches out
// of it is passed over, as an absent one is.
TEST_F(LanguageChoice, ALibraryNamedOutsideTheTemporaryFolderIsPassedOver) {
  // Seen from the tmp folder, the first two names both resolve to the folder "outside" beside it.
  // The last names the parent folder itself.
  for (const char* name : {"../outside", "tmp/../../outside", ".."}) {
    SCOPED_TRACE(name);
    LanguageSearch s;
    s.iniPath = CString::FromUtf8(m_dir.File("Tessal4.ini"));
    s.tempFolder = CString::FromUtf8(m_dir.File("tmp"));
    std::filesystem::create_directories(m_dir.File("tmp"));
    std::ofstream(m_dir.File("Tessal4.ini")) << "[Config]\nResourceFile=" << name << "\n";
    // This library has the right version and a valid text, so for the names that lead to it
    // nothing but the refusal of the name can keep the English text in place.
    MakeLibrary(m_dir.File("outside"), Version(), "outside");
    EXPECT_TRUE(LoadLanguageResources(s).IsEmpty());
    EXPECT_EQ(LoadString(7094), u"Build Date: ");
    ResetLanguageStrings();
  }
}

TEST_F(LanguageChoice, ALibraryOfAnotherVersionIsRefusedWithAMessageAndTheNextTried) {
  LanguageSearch s;
  s.iniPath = CString::FromUtf8(m_dir.File("Tessal4.ini"));
  s.tempFolder = CString::FromUtf8(m_dir.File("tmp"));
  s.stringsFolder = CString::FromUtf8(m_dir.File("strings"));
  s.locale = "de_DE";
  // The default library comes before the locale's in the search, so this mismatch is met first.
  // Its version differs only by a suffix, which is enough to refuse it.
  MakeLibrary(m_dir.File("strings/Tessal4res"), Version() + "-older", "old");
  MakeLibrary(m_dir.File("strings/Tessal4DEU"), Version(), "german");
  const CString path = LoadLanguageResources(s);
  EXPECT_EQ(LoadString(7094), u"german");
  EXPECT_EQ(path, CString::FromUtf8(m_dir.File("strings/Tessal4DEU")));
  // Exactly one message: the refused library is reported, and the German one that loads after it
  // adds nothing. The message has to give both the library's name and the version it carries.
  ASSERT_EQ(m_services->messages.size(), 1u);
  const std::string text = m_services->messages[0].text.ToUtf8();
  EXPECT_NE(text.find("Tessal4res"), std::string::npos) << text;
  EXPECT_NE(text.find(Version() + "-older"), std::string::npos) << text;
  // A folder without a version is no library: silently passed over.
  std::filesystem::remove(m_dir.File("strings/Tessal4DEU/version"));
  // Both the recorded messages and the German texts of the first half have to go, so that the
  // checks below see only what loading this one folder does.
  m_services->messages.clear();
  ResetLanguageStrings();
  EXPECT_TRUE(LoadResourceLibrary(CString::FromUtf8(m_dir.File("strings/Tessal4DEU"))) == false);
  EXPECT_TRUE(m_services->messages.empty());
}

// A library with lines that cannot be read (a mistake, or a file made to
// harm) is not taken at all: the message names the library and its first
// problems, the English texts stay, and the next library is tried.
TEST_F(LanguageChoice, ALibraryWithUnreadableLinesIsRefusedWithAMessageAndEnglishStays) {
  LanguageSearch s;
  s.iniPath = CString::FromUtf8(m_dir.File("Tessal4.ini"));
  s.tempFolder = CString::FromUtf8(m_dir.File("tmp"));
  s.stringsFolder = CString::FromUtf8(m_dir.File("strings"));
  // The C locale has no language, so the broken default library is the only candidate and an empty
  // path must follow.
  s.locale = "C";
  const std::string broken = MakeLibrary(m_dir.File("strings/Tessal4res"), Version(), "broken");
  std::ofstream(broken + "/menus.txt") << "#section menus\n57665\t\"&Beenden\n"   // no closing quote
                                       << "x\t\"?\"\n"                            // no id
                                       << "57601\t\"\\q\"\n"                      // unknown escape
                                       << "1\t\"a\"\n1\t\"b\"\n"                   // twice
                                       << "2\t\"a\"\t\"b\"\n"                      // text after the text
                                       << "3\t\"\\x4\"\n";                         // short escape
  // texts.txt in the same folder is well formed and holds 7094 as "broken". That it is not used
  // either shows that one bad table refuses the whole library, not just itself.
  EXPECT_TRUE(LoadLanguageResources(s).IsEmpty());
  EXPECT_EQ(LoadString(7094), u"Build Date: ") << "nothing of the library was taken";
  CString exitText;
  EXPECT_FALSE(LookupLanguageString("menus", 57665, &exitText));
  ASSERT_EQ(m_services->messages.size(), 1u);
  const std::string text = m_services->messages[0].text.ToUtf8();
  EXPECT_NE(text.find("Tessal4res"), std::string::npos) << text;
  EXPECT_NE(text.find("menus.txt:2"), std::string::npos) << text;
  EXPECT_NE(text.find("1 more"), std::string::npos) << text;
  // A folder of the right version without a single text says so too.
  m_services->messages.clear();
  const std::string empty = m_dir.File("strings/Tessal4DEU");
  std::filesystem::create_directories(empty);
  // Unlike a folder without a version, which is passed over silently, one with the right version
  // claims to be a library, so its lack of texts is worth a message.
  std::ofstream(empty + "/version") << Version() << "\n";
  EXPECT_FALSE(LoadResourceLibrary(CString::FromUtf8(empty)));
  EXPECT_EQ(m_services->messages.size(), 1u);
  // A pipe among the tables, or as the version, is no file to wait on.
  m_services->messages.clear();
  const std::string piped = MakeLibrary(m_dir.File("strings/piped"), Version(), "piped");
  // Opening a pipe for reading blocks until somebody writes to it, and nobody does here. The
  // loader therefore has to look at the kind of file before it opens it, or this test would hang.
  ASSERT_EQ(::mkfifo((piped + "/more.txt").c_str(), 0600), 0);
  EXPECT_FALSE(LoadResourceLibrary(CString::FromUtf8(piped)));
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_NE(m_services->messages[0].text.ToUtf8().find("more.txt: not a file"), std::string::npos);
  // The regular file must go first, because mkfifo fails on a name that exists. A pipe as the
  // version then counts as no version at all, so this refusal is silent while the one before it
  // had a message.
  std::filesystem::remove(piped + "/version");
  ASSERT_EQ(::mkfifo((piped + "/version").c_str(), 0600), 0);
  m_services->messages.clear();
  EXPECT_FALSE(LoadResourceLibrary(CString::FromUtf8(piped)));
  EXPECT_TRUE(m_services->messages.empty());
}

// The menus' texts from a language library: a command's label by its id, a
// menu's or submenu's title by the menu's id, always with the program's own
// key; what the library lacks or gives unusable stays English.
TEST_F(LanguageChoice, MenuTextsComeFromTheLibraryByIdWithTheProgramsKeys) {
  const std::string library = m_dir.File("menus");
  std::filesystem::create_directories(library);
  // There is no version file in this folder: LoadLanguageStrings reads the tables without asking
  // for one. In the table a real tab separates the id from the text, while a tab inside a text is
  // written as a backslash and a "t", hence the doubled backslashes here.
  std::ofstream(library + "/menus.txt") << "#section menu titles\n"
                                        << cmd::kMenuFile << "\t\"&Datei\"\n"
                                        << cmd::kMenuQuickExport << "\t\"&Schnellexport\"\n"
                                        << "#section menus\n"
                                        << cmd::kFileOpen << "\t\"&Öffnen...\\tStrg+O\"\n"
                                        << cmd::kFileNew << "\t\"&Neu\"\n"
                                        << cmd::kFileClose << "\t\"\"\n"
                                        << cmd::kFileSave << "\t\"zwei\\nZeilen\"\n"
                                        << cmd::kFileSaveAs << "\t\"" << std::string(300, 'x') << "\"\n";
  ASSERT_TRUE(LoadLanguageStrings(library));
  // Finds a command's entry at any depth of the main menus. Entries that open a submenu are
  // skipped, as they are named by their menu id and not by a command. The inner lambda is handed
  // itself as an argument because a lambda cannot call itself by name.
  auto item = [](UINT id) -> const cmd::MenuItem* {
    const cmd::MenuItem* found = nullptr;
    auto walk = [&](auto& self, const std::vector<cmd::MenuItem>& items) -> void {
      for (const cmd::MenuItem& i : items) {
        if (i.id == id && i.submenu.empty()) found = &i;
        self(self, i.submenu);
      }
    };
    for (const cmd::Menu& m : cmd::MainMenus()) walk(walk, m.items);
    return found;
  };
  // The part after the tab is the program's key. "Strg+O" from the library is replaced by
  // "Ctrl+O", and "&Neu", which came without a key, gets "Ctrl+N". Where a text is refused, the
  // whole English entry stays, label and key together.
  const struct {
    UINT command;
    const char16_t* shown;
  } items[] = {
      {cmd::kFileOpen, u"&Öffnen...\tCtrl+O"},  // the library's key is not taken
      {cmd::kFileNew, u"&Neu\tCtrl+N"},
      {cmd::kFileClose, u"&Close"},             // empty
      {cmd::kFileSave, u"&Save\tCtrl+S"},       // a line break
      {cmd::kFileSaveAs, u"Save &As..."},       // overlong
      {cmd::kAppExit, u"E&xit"},                // not in the library
  };
  for (const auto& c : items) {
    // Stops the test if the command is missing from the menus, since the next line dereferences
    // the result.
    ASSERT_NE(item(c.command), nullptr) << c.command;
    EXPECT_EQ(cmd::MenuItemText(*item(c.command)), CString(c.shown)) << c.command;
  }
  const cmd::Menu& file = cmd::MainMenus().front();
  EXPECT_EQ(cmd::MenuTitle(file), u"&Datei");
  EXPECT_EQ(cmd::MenuTitle(cmd::MainMenus()[1]), u"&Edit");
  EXPECT_EQ(cmd::MenuTitle(cmd::WizardMenus().front()), u"&Datei") << "the wizard's File menu is the same menu";
  // A submenu's entry is looked up by its menu id. Its text comes from the section "menu titles",
  // like the title of a menu on the bar, and not from the section "menus" that serves the
  // commands.
  const auto quick = std::find_if(file.items.begin(), file.items.end(),
                                  [](const cmd::MenuItem& i) { return i.menu == cmd::kMenuQuickExport; });
  ASSERT_NE(quick, file.items.end());
  EXPECT_EQ(cmd::MenuItemText(*quick), u"&Schnellexport");
  // The same lookup without a menu entry: the caller passes the English text, and the key is taken
  // from that.
  EXPECT_EQ(cmd::CommandMenuText(cmd::kFileNew, "&New\tCtrl+N"), u"&Neu\tCtrl+N");
}

// Every menu a library can name has an id of its own: the menus of the bar
// and of the wizard's bar, and each submenu (one title each).
TEST(LanguageLibrary, EveryMenuAndSubmenuHasAnIdOfItsOwn) {
  // Maps each menu id to the first title met under it.
  std::map<UINT, std::string> titles;
  auto note = [&](UINT id, const char* title) {
    EXPECT_NE(id, 0u) << title;
    // emplace leaves an existing entry alone and returns it, so the comparison below is against
    // the first title. Meeting an id twice with the same title is allowed, as the File menu is on
    // both bars; only a second title under one id fails.
    const auto [at, fresh] = titles.emplace(id, title);
    EXPECT_EQ(at->second, title) << "menu id " << id << " names two menus";
  };
  auto walk = [&](auto& self, const std::vector<cmd::MenuItem>& items) -> void {
    // Only entries with a submenu are noted; plain commands are named by their command ids and
    // have no menu id to check.
    for (const cmd::MenuItem& i : items)
      if (!i.submenu.empty()) {
        note(i.menu, i.text);
        self(self, i.submenu);
      }
  };
  for (const auto* bar : {&cmd::MainMenus(), &cmd::WizardMenus()})
    for (const cmd::Menu& m : *bar) {
      note(m.id, m.title);
      walk(walk, m.items);
    }
}

// ---------------------------------------------------------------------------
// Update check

TEST(UpdateCheck, VersionsCompareByTheirNumbers) {
  // Parts compare as numbers, so 1.10 is above 1.9, and missing parts count as zero. A suffix puts
  // a version below its plain release but above any lower one. Suffixes themselves compare as
  // text: "beta2" is above "beta10" because "2" sorts after "1". The twenty-digit number does not
  // fit in 64 bits and must still come out as the larger.
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1.10", "1.9", 1},         {"1.2", "1.2.0", 0},         {"2.0", "10.0", -1},
      {"1.5.0-beta2", "1.5.0", -1}, {"1.5.0-beta2", "1.4.9", 1}, {"1.5.0-beta2", "1.5.0-beta10", 1},
      {"0.1.0", "0.1.0", 0},      {"99999999999999999999", "1", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // The reverse order has to give the opposite sign, which also makes equal versions equal both
    // ways round.
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(UpdateCheck, AnswersAreReadAndJudged) {
  const struct {
    const char* what;
    const char* answer;
    bool preReleases;
    UpdateCheckResult::Status status;
    const char* version;
  } cases[] = {
      {"newer", "version: 2.0.0\ndownload: https://example.test/get\n", false, UpdateCheckResult::kNewer, "2.0.0"},
      {"same", "Version: 1.0.0\r\n", false, UpdateCheckResult::kCurrent, ""},
      {"older", "version: 0.9\n", false, UpdateCheckResult::kCurrent, ""},
      {"test version ignored", "version: 1.0.0\nprerelease: 1.1.0-beta1\n", false, UpdateCheckResult::kCurrent, ""},
      {"test version wanted", "version: 1.0.0\nprerelease: 1.1.0-beta1\n", true, UpdateCheckResult::kNewer,
       "1.1.0-beta1"},
      {"an HTML page", "<html><body>version: none</body></html>", false, UpdateCheckResult::kFailed, ""},
      {"a hostile version", "version: 2.0; rm -rf /\n", false, UpdateCheckResult::kFailed, ""},
      {"empty", "", false, UpdateCheckResult::kFailed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateAnswer a;
    UpdateCheckResult r;
    // An answer that cannot be parsed is not judged, and r keeps its initial state. The rows
    // expecting kFailed thus rely on a new result counting as a failure until something sets it
    // otherwise.
    if (ParseUpdateAnswer(c.answer, a)) r = JudgeUpdateAnswer(a, "1.0.0", c.preReleases);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.version, c.version);
  }
  // Only web pages are offered for the download.
  UpdateAnswer a;
  // The answer as a whole remains usable; only the unsuitable download address is dropped from it.
  ASSERT_TRUE(ParseUpdateAnswer("version: 3\ndownload: file:///etc/passwd\n", a));
  EXPECT_TRUE(a.download.empty());
}

// The address asked is formed on the update host of the settings; a host
// that is not https (plain http only on the loopback), or that brings a
// user, a path or stray characters, gives no address, and the values go
// into the query encoded.
TEST(UpdateCheck, TheAddressIsFormedOnASafeUpdateHost) {
  // The query that follows from the arguments used for each row below: version 1.2.3, language ENU
  // and no test versions. A slash at the end of the host is dropped before it is appended, and the
  // host's upper and lower case is kept.
  const std::string query = "/downloadupdate.php?p=38&b=1.2.3&l=ENU&checkfreq=&showprerel=0";
  const struct {
    const char* host;
    std::string address;
  } cases[] = {
      {"https://updates.example.test", "https://updates.example.test" + query},
      {"https://updates.example.test:8443/", "https://updates.example.test:8443" + query},
      {"HTTPS://Updates.Example.Test", "HTTPS://Updates.Example.Test" + query},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080" + query},
      {"http://localhost", "http://localhost" + query},
      {"http://[::1]:81", "http://[::1]:81" + query},
      {"http://updates.example.test", ""},
      {"ftp://updates.example.test", ""},
      {"file:///etc/passwd", ""},
      {"https://user@updates.example.test", ""},
      {"https://updates.example.test/latest.txt", ""},
      {"https://updates.example.test?x=1", ""},
      {"https://updates.example.test:80x", ""},
      {"https://updates.example.test:", ""},
      {"https://up dates.example.test", ""},
      {"https://", ""},
      {"updates.example.test", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateCheckAddress(c.host, "1.2.3", "ENU", false), c.address) << c.host;
  // Without encoding, "&b=9" inside the version would start a second "b" parameter, and the "#" in
  // the language would begin a fragment that cuts off everything after it.
  EXPECT_EQ(UpdateCheckAddress("https://u.test", "1.0 beta&b=9", "EN#", true),
            "https://u.test/downloadupdate.php?p=38&b=1.0%20beta%26b%3D9&l=EN%23&checkfreq=&showprerel=1");
  // What the check itself refuses to ask.
  for (const char* url : {"http://updates.example.test/x", "file:///etc/passwd", "gopher://127.0.0.1/"}) {
    const UpdateCheckResult r = CheckForUpdate(url, "1.0.0", false, 2);
    EXPECT_EQ(r.status, UpdateCheckResult::kFailed) << url;
    EXPECT_NE(r.error.find("not an address the check may ask"), std::string::npos) << r.error;
  }
}

TEST(UpdateCheck, IsDueByTheChosenFrequency) {
  // Times are in seconds, and "now" is a fixed value, so the results do not depend on the clock of
  // the machine.
  constexpr int64_t kDay = 86400, kNow = 1'800'000'000;
  const struct {
    bool automated;
    int frequency;
    int64_t ago;  // -1: never checked
    // Frequency 0 means every run, 1 a day, 2 a week and 3 thirty days, each due exactly when the
    // interval is full: not at 86399 seconds, but at 86400. A last check that lies in the future,
    // as after the clock was set back, is due at once. One that never happened is not due even for
    // "every run".
    bool due;
  } cases[] = {
      {true, 0, 10, true},          {true, 1, kDay - 1, false},     {true, 1, kDay, true},
      {true, 2, 6 * kDay, false},   {true, 2, 7 * kDay, true},      {true, 3, 29 * kDay, false},
      {true, 3, 30 * kDay, true},   {true, -1, 6 * kDay, false},    {true, 2, -1, false},
      {true, 0, -1, false},
      {false, 0, 100 * kDay, false}, {true, 2, -100 * kDay, true},
  };
  for (const auto& c : cases) {
    UpdateSettings s;
    s.automated = c.automated;
    s.frequency = c.frequency;
    s.url = "https://example.test/latest";
    // A last check of 0 stands for "never", which is why -1 in the table is turned into 0 and not
    // into a time one second ahead.
    s.lastCheck = c.ago == -1 ? 0 : kNow - c.ago;
    EXPECT_EQ(IsUpdateCheckDue(s, kNow), c.due) << c.frequency << " " << c.ago;
  }
}

TEST(UpdateCheck, SettingsKeepTheirDefaultsAndWriteOnlyChanges) {
  ScopedAppProfile profile;
  UpdateSettings s = UpdateSettings::Read();
  EXPECT_TRUE(s.automated);
  EXPECT_EQ(s.frequency, 2) << "a stored -1 shows as weekly";
  EXPECT_FALSE(s.preReleases);
  EXPECT_EQ(s.host, kDefaultUpdateHost);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(s.url.rfind(std::string(kDefaultUpdateHost) + "/downloadupdate.php?p=38&b=", 0), 0u) << s.url;
  EXPECT_EQ(GetUpdateCheckFrequency(), -1) << "the option itself as stored";
  // The options one at a time: their defaults again write nothing.
  SetAutoUpdateCheck(true);
  SetUpdatePreReleases(false);
  SetUpdateCheckFrequency(-1);
  // 77 is the fallback and no value these options take, so getting it back proves that the entry
  // is not in the profile.
  for (const char16_t* entry : {u"Updates_Automated", u"Updates_PreReleases", u"Updates_Frequency"})
    EXPECT_EQ(GetProfileInt(u"Options", entry, 77), 77) << CString(entry).ToUtf8();
  SetUpdatePreReleases(true);
  EXPECT_TRUE(IsUpdatePreReleasesOn());
  EXPECT_TRUE(UpdateSettings::Read().preReleases);
  // Kept in memory from the first read: a value written behind the
  // options' back is not seen until a new profile is installed.
  ASSERT_TRUE(WriteProfileInt(u"Options", u"Updates_PreReleases", 0));
  EXPECT_TRUE(IsUpdatePreReleasesOn());
  SetUpdatePreReleases(false);
  EXPECT_FALSE(IsUpdatePreReleasesOn());
  // The settings in s were read before any change and show the frequency as 2, while the option is
  // still -1. Writing them back must recognise 2 as the shown form of -1, or merely accepting the
  // settings would store a weekly choice the user never made.
  s.WriteOptions();
  EXPECT_EQ(GetProfileInt(u"Options", u"Updates_Frequency", 77), 77) << "nothing changed, nothing written";
  s.frequency = 0;
  s.automated = false;
  s.WriteOptions();
  EXPECT_EQ(GetProfileInt(u"Options", u"Updates_Frequency", 77), 0);
  EXPECT_EQ(GetProfileInt(u"Options", u"Updates_Automated", 77), 0);
  // The value is larger than 2147483647, the highest a signed 32-bit number holds, so it cannot be
  // kept as an ordinary profile integer of that size.
  UpdateSettings::WriteLastCheck(4'000'000'000LL);
  EXPECT_EQ(UpdateSettings::Read().lastCheck, 4'000'000'000LL) << "a time past 2038 is kept";
}

// A new user's first window, and every test's fresh settings, ask no
// server: the first start only begins the interval.
TEST(UpdateCheck, TheFirstStartAsksNobodyAndStartsTheInterval) {
  ScopedAppProfile profile;
  int port = 0;
  {
    // The server is there only to obtain a free port. It is gone at the end of the block, so the
    // check started further down meets a refused connection.
    TinyHttpServer gone("");
    port = gone.Port();
  }
  WriteProfileString(u"Options", u"Updates_Host", CString::FromUtf8("http://127.0.0.1:" + std::to_string(port)));
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The stored time is held between two readings of the clock, as its exact value cannot be known.
  const int64_t before = now();
  EXPECT_FALSE(StartUpdateCheckIfDue()) << "first start";
  const int64_t first = UpdateSettings::Read().lastCheck;
  EXPECT_GE(first, before);
  EXPECT_LE(first, now());
  EXPECT_FALSE(StartUpdateCheckIfDue()) << "weekly: not due again at once";
  // Frequency 0 is due at every start, but the first start above was still refused: what counts is
  // that it stored a time.
  SetUpdateCheckFrequency(0);
  EXPECT_TRUE(StartUpdateCheckIfDue()) << "every run, once a start has been stored";
  // Switched off, a fresh start stores nothing and asks nobody.
  UpdateSettings::WriteLastCheck(0);
  SetAutoUpdateCheck(false);
  EXPECT_FALSE(StartUpdateCheckIfDue());
  EXPECT_EQ(UpdateSettings::Read().lastCheck, 0);
}

TEST(UpdateCheck, ResultsAreShownOnlyWhereTheUserWantsThem) {
  UpdateCheckResult failed;
  failed.error = "Could not resolve host: kovrin.example.org";
  UpdateCheckResult current;
  current.status = UpdateCheckResult::kCurrent;
  UpdateCheckResult newer;
  newer.status = UpdateCheckResult::kNewer;
  newer.version = "9.0.0";
  newer.download = "https://example.test/9";
  const struct {
    const char* what;
    // References to the results above, which therefore have to outlive this table.
    const UpdateCheckResult& result;
    bool manual;
    int answer;  // to a question
    size_t messages, statusLines, opened;
  } cases[] = {
      {"automatic failure: nothing at all", failed, false, IDNO, 0, 0, 0},
      {"asked-for failure: a status line", failed, true, IDNO, 0, 1, 0},
      {"automatic, nothing new", current, false, IDNO, 0, 0, 0},
      {"asked for, nothing new", current, true, IDNO, 1, 0, 0},
      {"newer, declined", newer, false, IDNO, 1, 0, 0},
      {"newer, accepted: its page opens", newer, true, IDYES, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedServices<ScriptedServices> services;
    // An answer is queued in every row, so that a question asked where none is expected shows up
    // as a wrong count of messages.
    services->messageAnswers.push_back({c.answer});
    // The failure has to stay off the error output as well. The capture must be ended in each
    // round before the next one starts it again.
    testing::internal::CaptureStderr();
    ShowUpdateCheckResult(c.result, c.manual);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(services->messages.size(), c.messages);
    EXPECT_EQ(services->statusTexts.size(), c.statusLines);
    ASSERT_EQ(services->opened.size(), c.opened);
    if (c.opened) { EXPECT_EQ(services->opened[0], CString(u"https://example.test/9")); }
    if (c.messages && c.result.status == UpdateCheckResult::kNewer) {
      EXPECT_NE(services->messages[0].text.ToUtf8().find("9.0.0"), std::string::npos);
    }
  }
}

TEST(UpdateCheck, AsksTheServerOverHttp) {
  // The length of 48 covers the version line of 15 bytes and the download line of 33, line ends
  // included.
  TinyHttpServer server(
      "HTTP/1.0 200 OK\r\nContent-Length: 48\r\n\r\nversion: 9.0.0\ndownload: https://example.test/9\n\n");
  const UpdateCheckResult r = CheckForUpdate(server.Url("/latest"), "1.0.0", false, 10);
  EXPECT_EQ(r.status, UpdateCheckResult::kNewer) << r.error;
  EXPECT_EQ(r.version, "9.0.0");
  EXPECT_EQ(r.download, "https://example.test/9");
  // The request line shows that the path of the address reaches the server unchanged and that the
  // check uses a plain GET.
  EXPECT_EQ(server.request.rfind("GET /latest HTTP/1.1\r\n", 0), 0u) << server.request;
}

TEST(UpdateCheck, FailsQuietlyWithoutAnAnswer) {
  // A port nobody listens on: the connection is refused.
  int port = 0;
  {
    TinyHttpServer gone("");
    port = gone.Port();
  }
  TinyHttpServer notFound("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  // The first line alone would be a valid answer announcing version 9. There is no Content-Length
  // to warn of the size, so the limit has to be applied to the bytes as they arrive, and passing
  // it must discard the whole answer.
  TinyHttpServer tooLong("HTTP/1.0 200 OK\r\n\r\nversion: 9\n" + std::string(64 * 1024, 'x'));
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(port) + "/latest",
      notFound.Url("/latest"),
      tooLong.Url("/latest"),
      "ftp://127.0.0.1/latest",
      "file:///etc/hostname",
      "",
  };
  for (const std::string& url : urls) {
    const UpdateCheckResult r = CheckForUpdate(url, "1.0.0", false, 5);
    EXPECT_EQ(r.status, UpdateCheckResult::kFailed) << url;
    // Quiet means that nothing is shown, not that the reason is lost: every failure has to carry a
    // text for the case where the user asked for the check.
    EXPECT_FALSE(r.error.empty()) << url;
  }
}

// A server that takes the connection and never answers: a cancelled check
// ends at once as a failure instead of waiting out its time.
TEST(UpdateCheck, ACancelledCheckEndsAtOnce) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one; getsockname then tells which.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t n = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
  // The socket listens but accept is never called. The system completes the connection on its own,
  // so the client gets through and then waits for an answer that does not come.
  ASSERT_EQ(listen(listener, 4), 0);
  // Set before the check starts, so the test needs no second thread and no timing.
  const std::atomic<bool> cancel{true};
  const UpdateCheckResult r =
      CheckForUpdate("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", "1.0.0", false, 60, &cancel);
  close(listener);
  EXPECT_EQ(r.status, UpdateCheckResult::kFailed);
  std::string error = r.error;
  // Only the word matters, not its case. The argument is an unsigned char because tolower is
  // undefined for negative values.
  std::transform(error.begin(), error.end(), error.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  EXPECT_NE(error.find("abort"), std::string::npos) << r.error;
}

// ---------------------------------------------------------------------------
// The machine

// The kernel's files of a machine, as a test folder: one processor or
// several, some memory, power supplies.
struct MachineFiles {
  kovrin::test::TempDir dir;
  std::string Proc() const { return dir.File("proc"); }
  std::string Power() const { return dir.File("power"); }
  // With 0 processors cpuinfo exists but is empty, and a null mhz leaves the clock line out. The
  // memory line stands between two others, so the reader has to find it by its name and not by its
  // place.
  void Write(int processors, const char* memTotalLine, const char* mhz = "2400.000") {
    std::filesystem::create_directories(Proc());
    std::ofstream cpu(Proc() + "/cpuinfo");
    for (int i = 0; i < processors; ++i) {
      cpu << "processor\t: " << i << "\nmodel name\t: Test CPU\n";
      if (mhz) cpu << "cpu MHz\t\t: " << mhz << "\n";
      cpu << "\n";
    }
    std::ofstream(Proc() + "/meminfo") << "MemFree:        1000 kB\n" << memTotalLine << "\nSwapTotal: 0 kB\n";
  }
  void Supply(const char* name, const char* type, const char* level) {
    std::filesystem::create_directories(Power() + "/" + name);
    // The level is optional, the type is not, because the type decides whether the supply is a
    // battery at all.
    std::ofstream(Power() + "/" + name + "/type") << type << "\n";
    if (level) std::ofstream(Power() + "/" + name + "/capacity_level") << level << "\n";
  }
};

TEST(MachineWarnings, ASlowComputerAndACriticalBatteryAreToldWithTheirReasons) {
  const CString slowCpu(u"that has a slow CPU (eg 386)\n");
  const CString littleMemory(u"that does not have enough RAM (<5M)\n");
  const struct {
    const char* what;
    int processors;
    const char* mhz;  // each processor's "cpu MHz"; null: not told
    const char* memTotal;
    const char* battery;  // capacity level of a battery; null: none
    CString reasons;
    bool batteryWarning;
  } cases[] = {
      {"a usual machine", 8, "2400.000", "MemTotal:       16318412 kB", "Normal", CString(), false},
      {"one processor of today", 1, "2400.000", "MemTotal:       16318412 kB", nullptr, CString(), false},
      {"a slow processor", 1, "33.000", "MemTotal:       16318412 kB", nullptr, slowCpu, false},
      {"several slow ones", 4, "200.5", "MemTotal:       16318412 kB", nullptr, slowCpu, false},
      {"clock not told", 1, nullptr, "MemTotal:       16318412 kB", nullptr, CString(), false},
      {"clock unreadable", 1, "fast", "MemTotal:       16318412 kB", nullptr, CString(), false},
      {"little memory", 4, "2400.000", "MemTotal:         262144 kB", nullptr, littleMemory, false},
      {"both", 1, "33.000", "MemTotal:         262144 kB", nullptr, slowCpu + littleMemory, false},
      {"memory not told", 2, "2400.000", "MemTotal: lots", nullptr, CString(), false},
      {"no processor listed", 0, nullptr, "MemTotal:       16318412 kB", nullptr, CString(), false},
      {"critical battery", 8, "2400.000", "MemTotal:       16318412 kB", "Critical", CString(), true},
      {"low is not critical", 8, "2400.000", "MemTotal:       16318412 kB", "Low", CString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MachineFiles files;
    files.Write(c.processors, c.memTotal, c.mhz);
    // A mains supply says nothing of a battery.
    files.Supply("AC", "Mains", "Critical");
    if (c.battery) files.Supply("BAT0", "Battery", c.battery);
    const MachineState machine = ReadMachineState(files.Proc(), files.Power());
    EXPECT_EQ(machine.processors, c.processors);
    EXPECT_EQ(SlowComputerReasons(machine), c.reasons);
    EXPECT_EQ(machine.batteryCritical, c.batteryWarning);
    ScopedServices<ScriptedServices> services;
    ShowMachineWarnings(machine);
    std::vector<CString> expected;
    // All reasons share one message, so the row "both" expects a single one with the processor
    // named before the memory. The battery has a message of its own, which comes after it.
    if (!c.reasons.IsEmpty())
      expected.push_back(CString(u"This is a slow computer\n") + c.reasons + u"\nPerformance may be affected");
    if (c.batteryWarning)
      expected.push_back(CString(
          u"Your batteries are critical\nI would advise not running this application for long periods of time"));
    // Stops here on a wrong count, since the loop below reads the messages by index.
    ASSERT_EQ(services->messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(services->messages[i].text, expected[i]);
      // The style also holds the buttons, so only the bits of the icon are compared.
      EXPECT_EQ(services->messages[i].style & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    }
  }
  // Files that are not there: nothing known, nothing said.
  const MachineState none = ReadMachineState("/nonexistent-proc", "/nonexistent-power");
  EXPECT_EQ(none.processors, 0);
  EXPECT_EQ(none.memoryBytes, 0u);
  EXPECT_TRUE(SlowComputerReasons(none).IsEmpty());
}

// ---------------------------------------------------------------------------
// Upload library

TEST(UploadLibrary, LoadsOnlyALibraryWithAllItsFunctions) {
  const std::string dir = KOVRIN_BINARY_DIR;
  // One module serves the program: the upload count, the connection
  // dialog and publishing by FTP.
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  ASSERT_TRUE(upwinch.LoadFrom(CString::FromUtf8(dir + "/libupwinch.so")));
  EXPECT_TRUE(upwinch.IsLoaded());
  EXPECT_EQ(upwinch.GetFTPUploadCount(), 0);
  EXPECT_NE(upwinch.AddFileToUpload, nullptr);
  // A library without the upload functions, and none at all, leave
  // publishing off, with nothing left bound.
  for (const std::string& path : {dir + "/libkovrin_core.so", dir + "/no-such-library.so"}) {
    EXPECT_FALSE(upwinch.LoadFrom(CString::FromUtf8(path))) << path;
    EXPECT_FALSE(upwinch.IsLoaded());
    EXPECT_EQ(upwinch.GetFTPUploadCount(), 0);
    EXPECT_FALSE(upwinch.StopFTPUpload());
    EXPECT_FALSE(upwinch.LaunchFTPDialog(1));
    EXPECT_EQ(upwinch.AddFileToUpload, nullptr);
    EXPECT_EQ(upwinch.StillUploading, nullptr);
  }
  // The program's own start finds the one beside it again.
  EXPECT_TRUE(upwinch.Load(CString::FromUtf8(dir)));
}

}  // namespace
}  // namespace app_test
