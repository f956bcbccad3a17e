// The browsers a movie is tested in, from a small desktop of desktop
// entries and a mimeapps.list: which are listed and which is the default,
// the Exec line turned into a command, the chosen and custom browsers as
// the profile keeps them, and how the test command opens a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/browsers.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;
namespace fs = std::filesystem;

class Browsers : public testing::Test {
 protected:
  void SetUp() override {
    browsers::ResetBrowserList();
    Entry("firefox.desktop", "[Desktop Entry]\nName=Firefox\nExec=firefox %u\nIcon=firefox\n");
    // Only "Exec" of the right group counts.
    Entry("chromium.desktop",
          "[Desktop Action new]\nExec=chromium --new\n[Desktop Entry]\nExec=\"/opt/chromium dir/chrome\" --incognito %U\n"
          "Icon=chromium\n");
    // Takes no file or address: not a browser for a page.
    Entry("opera.desktop", "[Desktop Entry]\nExec=opera\nIcon=opera\n");
    // No icon: left out.
    Entry("google-chrome.desktop", "[Desktop Entry]\nExec=google-chrome %U\n");
    MimeApps("[Default Applications]\ntext/html=chromium.desktop;firefox.desktop;\n");
  }
  void TearDown() override { browsers::ResetBrowserList(); }
  void Entry(const std::string& name, const std::string& text) {
    fs::create_directories(dir.File("apps"));
    std::ofstream(dir.File("apps/" + name), std::ios::binary) << text;
  }
  void MimeApps(const std::string& text) { std::ofstream(dir.File("mimeapps.list"), std::ios::binary) << text; }
  BrowserSources Sources() {
    BrowserSources s;
    s.applicationFolders = {CString::FromUtf8(dir.File("nowhere")), CString::FromUtf8(dir.File("apps"))};
    s.mimeAppsFiles = {CString::FromUtf8(dir.File("missing.list")), CString::FromUtf8(dir.File("mimeapps.list"))};
    return s;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const BrowserInfo& b : browsers::GetBrowserList()) out.push_back(b.name.ToUtf8());
    return out;
  }

  TempDir dir;
  ScopedAppProfile profile;
  ScopedServices<ScriptedServices> services;
};

TEST_F(Browsers, TheDesktopsBrowsersAreListedInTheirOrderWithTheDefaultMarked) {
  EXPECT_EQ(browsers::DefaultHtmlDesktopId(Sources()).ToUtf8(), "chromium.desktop");
  browsers::BuildBrowserList(Sources());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mozilla Firefox", "Chromium"}));
  const BrowserInfo* def = browsers::GetSystemDefaultBrowser();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->name.ToUtf8(), "Chromium");
  EXPECT_EQ(def->command.ToUtf8(), "\"/opt/chromium dir/chrome\" --incognito %1");
  EXPECT_EQ(browsers::CommandArguments(def->command, CString(u"/tmp/a b.html")),
            (std::vector<std::string>{"/opt/chromium dir/chrome", "--incognito", "/tmp/a b.html"}));
  // A command without "%1" takes the page at the end.
  EXPECT_EQ(browsers::CommandArguments(CString(u"run --x"), CString(u"p.html")),
            (std::vector<std::string>{"run", "--x", "p.html"}));

  // Without a desktop default for HTML no known browser is listed.
  MimeApps("[Default Applications]\nimage/png=viewer.desktop\n");
  browsers::BuildBrowserList(Sources());
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(browsers::GetTestBrowser(), nullptr);
}

TEST_F(Browsers, TheChosenBrowserTestsOnlyWhileTheSystemDefaultIsNotWanted) {
  browsers::BuildBrowserList(Sources());
  browsers::SetDefaultBrowser(CString(u"Mozilla Firefox"));
  EXPECT_TRUE(browsers::GetBrowserList()[0].selected);
  EXPECT_FALSE(browsers::GetBrowserList()[1].selected);
  ASSERT_TRUE(GetUseSysDefBrowser()) << "the system default by default";
  EXPECT_EQ(browsers::GetTestBrowser()->name.ToUtf8(), "Chromium");
  SetUseSysDefBrowser(false);
  EXPECT_EQ(browsers::GetTestBrowser()->name.ToUtf8(), "Mozilla Firefox");
  // A name no longer listed: the system default.
  browsers::SetDefaultBrowser(CString(u"Gone"));
  EXPECT_EQ(browsers::GetTestBrowser()->name.ToUtf8(), "Chromium");
}

TEST_F(Browsers, ACustomProgramIsListedLastUnlessItIsAListedBrowsersOwn) {
  browsers::BuildBrowserList(Sources());
  browsers::SetCustomBrowser(CString(u"/usr/local/bin/mybrowser.sh"));
  ASSERT_EQ(Names().size(), 3u);
  EXPECT_EQ(Names().back(), "mybrowser");
  EXPECT_TRUE(browsers::GetBrowserList().back().custom);
  // A second one replaces the first.
  browsers::SetCustomBrowser(CString(u"/opt/other"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mozilla Firefox", "Chromium", "other"}));
  // A listed browser's program (its command quoted) selects that browser.
  browsers::SetCustomBrowser(CString(u"/opt/chromium dir/chrome"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mozilla Firefox", "Chromium"}));
  EXPECT_EQ(GetProfileString(CString(u"Settings"), CString(u"DefaultBrowser")).ToUtf8(), "Chromium");
  // The profile keeps the custom program for the next start.
  browsers::SetCustomBrowser(CString(u"/opt/other"));
  browsers::ResetBrowserList();
  browsers::BuildBrowserList(Sources());
  EXPECT_EQ(Names().back(), "other");
  // Clearing it turns the system default back on.
  SetUseSysDefBrowser(false);
  browsers::SetCustomBrowser(CString());
  EXPECT_TRUE(GetUseSysDefBrowser());
}

TEST_F(Browsers, TheTestCommandOpensThePageWhereTheSettingsSay) {
  browsers::BuildBrowserList(Sources());
  const CString page(u"/tmp/movie.html");
  // The system's own program.
  EXPECT_TRUE(browsers::OpenInTestBrowser(page));
  ASSERT_EQ(services->opened.size(), 1u);
  EXPECT_EQ(services->opened[0].ToUtf8(), "/tmp/movie.html");
  // The chosen browser, by its command.
  SetUseSysDefBrowser(false);
  browsers::SetDefaultBrowser(CString(u"Mozilla Firefox"));
  EXPECT_TRUE(browsers::OpenInTestBrowser(page));
  ASSERT_EQ(services->processes.size(), 1u);
  EXPECT_EQ(services->processes[0].argv, (std::vector<std::string>{"firefox", "/tmp/movie.html"}));
  // It cannot start: Yes falls back to the system, No opens nothing.
  services->processResult = ProcessResult{false, 0, -1, "no such program"};
  services->messageAnswers.push_back(MessageBoxResult{IDYES});
  EXPECT_TRUE(browsers::OpenInTestBrowser(page));
  EXPECT_EQ(services->opened.size(), 2u);
  ASSERT_FALSE(services->messages.empty());
  EXPECT_NE(services->messages.back().text.Find(CString(u"no such program")), -1);
  services->messageAnswers.push_back(MessageBoxResult{IDNO});
  EXPECT_FALSE(browsers::OpenInTestBrowser(page));
  EXPECT_EQ(services->opened.size(), 2u);
  // None configured: asked; Yes turns the system default on.
  MimeApps("");
  browsers::BuildBrowserList(Sources());
  services->messageAnswers.push_back(MessageBoxResult{IDYES});
  EXPECT_TRUE(browsers::OpenInTestBrowser(page));
  EXPECT_EQ(services->messages.back().text.ToUtf8(),
            "You do not have a valid browser configured.  Would you like to use the default browser?");
  EXPECT_TRUE(GetUseSysDefBrowser());
}

}  // namespace
