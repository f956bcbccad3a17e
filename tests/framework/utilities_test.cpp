// The framework's small pieces: the tips file and its dialog, launching
// with the desktop's programs and the messages for failures, version
// information, the start-page preference, the folder browser, the about
// box and the scoped restore.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/about_dialog.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/folder_dialog.h"
#include "shell/framework/mti_frame.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/splash.h"
#include "shell/framework/tip_of_the_day.h"
#include "shell/framework/utilities.h"
#include "shell/framework/wx_convert.h"
#include "support/artifacts.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Fixture for the tests that read or write settings or files. The test framework builds a new
// object for each test, so stored values, recorded calls and the temporary folder do not carry
// over from one test to the next.
class Settings : public testing::Test {
 protected:
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  kovrin::test::TempDir m_dir;

  // Replaces the whole file. Binary mode keeps the line endings exactly as the test spells them,
  // and the unnamed stream is closed at the end of its statement, so the text is on disk before a
  // reader opens the path.
  std::string WriteTips(const std::string& name, const std::string& text) {
    const std::string path = m_dir.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

using TipsFiles = Settings;

// The reading place has to survive in the settings, not in the object: each block builds its own
// reader on the same file, and the second goes on where the first saved.
TEST_F(TipsFiles, ConsecutiveTipsSkipCommentsAndWrap) {
  // The endings are mixed on purpose, and the last tip has none. The expected texts carry no
  // carriage return, so the reader has to strip it.
  const std::string path = WriteTips("program.tip",
                                     "; a comment\r\n"
                                     "First tip\r\n"
                                     "\tindented, not a tip\n"
                                     " blank-led, not a tip\n"
                                     "\n"
                                     "Second tip\n"
                                     "Third tip");
  const CString file = CString::FromUtf8(path);
  {
    TipsFile tips(file);
    ASSERT_TRUE(tips.IsOpen());
    EXPECT_EQ(tips.GetTip(), u"First tip");
    tips.Next();
    EXPECT_EQ(tips.GetTip(), u"Second tip");
    // Saved while the second tip is current, so the stored place is the one after it and the next
    // reader opens on the third.
    tips.SavePosition();
  }
  {
    TipsFile tips(file);
    EXPECT_EQ(tips.GetTip(), u"Third tip") << "the next showing goes on where the last one stopped";
    tips.Next();
    EXPECT_EQ(tips.GetTip(), u"First tip") << "after the last tip, the first";
    // Moves off the first tip before saving. With the place at the start of the file, the replaced
    // file below would show its first tip even if the time stamp were ignored.
    tips.Next();
    tips.SavePosition();
  }
  // A replaced file (another time stamp) starts again with its first tip.
  WriteTips("program.tip", "New first\nNew second\n");
  // The first entry leaves the access time alone, the second sets the modification time to
  // 1,000,000 seconds after the epoch. Rewriting the file alone might leave a stamp too close to
  // the old one to be told apart.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  TipsFile renewed(file);
  EXPECT_EQ(renewed.GetTip(), u"New first");
  // The new text has 21 bytes, while the saved place belonged to a tip that began beyond that in
  // the old one. An empty list shows that the old place was dropped because of the stamp, not
  // tried and reported as trouble.
  EXPECT_TRUE(m_services->messages.empty());
}

TEST_F(TipsFiles, MissingEmptyAndDamagedPlaces) {
  TipsFile missing(CString::FromUtf8(m_dir.File("none.tip")));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.GetTip(), u"Tips file does not exist in the prescribed directory");
  // No tip at all: the reader stops after one pass.
  TipsFile empty(CString::FromUtf8(WriteTips("empty.tip", "; only\n\n  comments\n")));
  EXPECT_TRUE(empty.GetTip().IsEmpty());
  // Advancing wraps round at the end of the file, so without a limit of one pass this call would
  // search for ever in a file that holds only comments and indented lines.
  empty.Next();
  EXPECT_TRUE(empty.GetTip().IsEmpty());
  // A stored place past the end is reported once, and reading starts over.
  const std::string path = WriteTips("short.tip", "Only tip\n");
  {
    TipsFile first(CString::FromUtf8(path));  // takes the file's stamp
  }
  // Written only after a reader has recorded this file's stamp. The other way round, the file
  // would count as replaced, reading would start over quietly and the 5000, far past the nine
  // bytes of the text, would never be tried.
  WriteProfileInt(u"Tip", u"FilePos", 5000);
  TipsFile tips(CString::FromUtf8(path));
  EXPECT_EQ(tips.GetTip(), u"Only tip");
  // An assertion that ends the test, because the next line indexes the list.
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_EQ(m_services->messages[0].text, u"Trouble reading the tips file");
}

// The codes follow the shell's convention that values above 32 mean success. So 33 has no text and
// shows no message, while 17, a failure without a text of its own, is reported with its number.
TEST(ShellErrors, TextsByCode) {
  ScopedServices<ScriptedServices> services;
  EXPECT_EQ(GetShellErrorText(31), u"There is no application associated with the given filename extension.");
  EXPECT_EQ(GetShellErrorText(2), u"The specified file was not found.");
  EXPECT_EQ(GetShellErrorText(17), u"Unknown Error (17) occurred.");
  EXPECT_TRUE(GetShellErrorText(33).IsEmpty());
  ShowShellError(33);
  EXPECT_TRUE(services->messages.empty()) << "a success shows nothing";
  ShowShellError(2);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, u"Unable to open\n\nThe specified file was not found.  ");
  services->messageAnswers.push_back({IDYES, false});
  EXPECT_TRUE(AskAfterShellError(31, 6151));
  EXPECT_FALSE(AskAfterShellError(40, 6151));
}

TEST_F(Settings, LaunchingGoesThroughTheDesktopWithoutACommandInterpreter) {
  const std::string doc = WriteTips("notes.txt", "x");
  EXPECT_EQ(ShellOpen(CString::FromUtf8(doc)), kShellSuccess);
  EXPECT_EQ(ShellOpen(u"https://example.org/a b"), kShellSuccess) << "addresses need no file";
  EXPECT_EQ(EditFile(CString::FromUtf8(doc)), kShellSuccess);
  // The document, the address and the edited file all end up in the same record. The count is
  // checked again after the two failures, which must not add to it.
  ASSERT_EQ(m_services->opened.size(), 3u);
  EXPECT_EQ(m_services->opened[1], u"https://example.org/a b");
  // A missing file gives 2 and a missing working folder gives 3, although the document itself
  // exists in the second case.
  EXPECT_EQ(ShellOpen(CString::FromUtf8(m_dir.File("gone.txt"))), 2);
  EXPECT_EQ(ShellOpenVerb(CString::FromUtf8(doc), CString::FromUtf8(m_dir.File("nowhere"))), 3);
  EXPECT_EQ(m_services->opened.size(), 3u) << "failures open nothing";

  // A command line becomes words; quotes group, and nothing is expanded.
  EXPECT_EQ(RunInDirectory(u"\"/opt/my editor/edit\" /x \"a b.txt\" $HOME;rm", CString::FromUtf8(m_dir.path())),
            kShellSuccess);
  ASSERT_EQ(m_services->processes.size(), 1u);
  // The quotes are gone, yet the quoted words keep their blanks. The last word arrives as one
  // literal argument, dollar sign and semicolon included, because no shell reads the line.
  EXPECT_EQ(m_services->processes[0].argv,
            (std::vector<std::string>{"/opt/my editor/edit", "/x", "a b.txt", "$HOME;rm"}));
  EXPECT_EQ(m_services->processes[0].workingFolder, m_dir.path());
  // From here on the scripted service reports that the program did not start, which the caller
  // sees as 2, the code of a missing file.
  m_services->processResult.started = false;
  EXPECT_EQ(RunInDirectory(u"missing-program", CString()), 2);
}

TEST_F(Settings, VersionInformationAndTheStartPage) {
  FileVersionInfo other(CString::FromUtf8(WriteTips("data.bin", "x")));
  EXPECT_TRUE(other.GetFileVersion().IsEmpty());
  EXPECT_TRUE(other.GetCompanyName().IsEmpty());
  // A file without version data gives -1 in each place, so it cannot be mistaken for a real
  // version 0.0.0.0.
  EXPECT_EQ(other.FileVersionNumbers(), (std::array<int, 4>{-1, -1, -1, -1}));
  FileVersionInfo& program = FileVersionInfo::Program();
  EXPECT_FALSE(program.GetFileVersion().IsEmpty());
  EXPECT_GE(program.FileVersionNumbers()[0], 0);
  EXPECT_EQ(program.GetExtraString(), u"ENU");

  EXPECT_TRUE(ShouldDisplayMessage5168()) << "shown until the user says otherwise";
  SetShowStartPage(false);
  EXPECT_FALSE(ShouldDisplayMessage5168());
  SetShowStartPage(true);
  EXPECT_TRUE(ShouldDisplayMessage5168());
}

TEST_F(Settings, FolderBrowserCreatesATypedFolderAndStaysOpen) {
  CXFolderDialog browser(u"Choose");
  browser.SetPath(u"/kept");
  EXPECT_EQ(browser.DoModal(), -1) << "cancelled";
  EXPECT_EQ(browser.GetPath(), u"/kept");

  const CString typed = CString::FromUtf8(m_dir.File("new/inner"));
  // The first answer names a folder that does not exist, so the browser asks and, on the scripted
  // yes, creates it along with its missing parent. It then opens again and takes the second
  // answer, which is the path it returns.
  m_services->folderAnswers = {typed, CString::FromUtf8(m_dir.path())};
  m_services->messageAnswers.push_back({IDYES, false});
  browser.SetPath(CString::FromUtf8(m_dir.path()));
  EXPECT_EQ(browser.DoModal(), IDOK);
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("new/inner")));
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_NE(m_services->messages[0].text.Find(typed), -1);
  // One request comes from the cancelled call above and two from this one.
  EXPECT_EQ(m_services->folderRequests.size(), 3u) << "the browser opened again after the creation";
  EXPECT_EQ(browser.GetPath(), CString::FromUtf8(m_dir.path()));

  // Without the button, a folder that is not there is no choice.
  browser.SetNewFolderButton(false);
  // Assigning replaces the list of answers, so this call sees just the missing folder.
  m_services->folderAnswers = {typed + u"/more"};
  EXPECT_EQ(browser.DoModal(), IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("new/inner/more")));
}

TEST(SmallUtilities, ScopedRestoreCanonicalPathsAndTheProgram) {
  bool flag = false;
  {
    CScopedValueRestore<bool> restore(flag, true);
    EXPECT_TRUE(flag);
  }
  EXPECT_FALSE(flag);
  {
    CScopedValueRestore<bool> restore(flag, true);
    restore.Dismiss();
  }
  EXPECT_TRUE(flag) << "a dismissed restore leaves the scope's change";

  kovrin::test::TempDir dir;
  std::filesystem::create_directories(dir.File("a/b"));
  EXPECT_EQ(GetCanonicalPath(CString::FromUtf8(dir.File("a/b/../b"))), CString::FromUtf8(dir.File("a/b")));
  EXPECT_EQ(GetCanonicalPath(u"/plain/path"), u"/plain/path");
  EXPECT_TRUE(GetCanonicalPath(CString()).IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(GetProgramPath().ToUtf8()));
  // Checks that the folder is a true prefix of the path and has no slash at its end. For
  // /opt/x/prog the folder /opt/x has 6 characters, Mid(7) gives prog, and joining them with one
  // slash restores the path.
  EXPECT_EQ(GetProgramFolder() + u"/" + GetProgramPath().Mid(GetProgramFolder().GetLength() + 1), GetProgramPath());
  EXPECT_TRUE(TipsFile::DefaultPath().Find(u".tip") > 0);

  EnableFpuOverflowChecks(true);
  EXPECT_EQ(GetFpuExceptionMask(), 0x80013u);
  // Volatile keeps the compiler from working out the division in advance, so it really runs under
  // the mask just set.
  volatile double zero = 0;
  EXPECT_TRUE(std::isinf(1.0 / zero)) << "still masked: no signal";
  // Masks everything again, so that later tests in the same process do not inherit the overflow
  // setting.
  EnableFpuExceptions(false);
  EXPECT_EQ(GetFpuExceptionMask(), kFpuAllMasked);
}

class SmallDialogs : public WindowTest {};

TEST_F(SmallDialogs, TipOfTheDayShowsTipsAndRemembersTheStartupChoice) {
  kovrin::test::TempDir dir;
  const std::string path = dir.File("k.tip");
  std::ofstream(path) << "One\nTwo\n";
  auto* dlg = new CXTipOfTheDayDialog(nullptr, CString::FromUtf8(path));
  ASSERT_TRUE(dlg->Create());
  // The cast gives null both for a missing control and for one of another type, and the assertion
  // stops the test before the pointer is used.
  auto* tip = dynamic_cast<wxStaticText*>(dlg->FindWindow(CXTipOfTheDayDialog::kIdTip));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetLabel(), "One");
  EXPECT_TRUE(dlg->FindWindow(CXTipOfTheDayDialog::kIdNext)->IsEnabled());
  dlg->OnNextTip();
  EXPECT_EQ(tip->GetLabel(), "Two");
  auto* box = dynamic_cast<CFlatCheckBox*>(dlg->FindWindow(CXTipOfTheDayDialog::kIdShowAtStartup));
  EXPECT_TRUE(box->GetValue());
  box->SetValue(false);
  dlg->OnOK();
  // The stored value is the reverse of the box: unticked is kept as 1. The default of 0 passed
  // here makes the check fail if nothing was written.
  EXPECT_EQ(GetProfileInt(u"Tip", u"StartUp", 0), 1);
  EXPECT_FALSE(CXTipOfTheDayDialog::ShowAtStartup());
  delete dlg;

  auto* none = new CXTipOfTheDayDialog(nullptr, CString::FromUtf8(dir.File("missing.tip")));
  ASSERT_TRUE(none->Create());
  EXPECT_FALSE(none->FindWindow(CXTipOfTheDayDialog::kIdNext)->IsEnabled());
  delete none;
}

TEST_F(SmallDialogs, AboutBoxShowsTheProgramsTexts) {
  auto* dlg = new CXAboutDlg;
  ASSERT_TRUE(dlg->Create(nullptr, "About"));
  EXPECT_TRUE(dlg->GetTitle().StartsWith("About "));
  EXPECT_NE(dlg->GetText(0).Find(u" (UNICODE) ENU"), -1);
  EXPECT_EQ(dlg->FindWindow(4913)->GetLabel(), ToWx(dlg->GetText(7)));
  EXPECT_TRUE(dlg->GetText(7).Find(u"Version ") == 0);
  // The build date line names a day, not the version.
  const std::string date = dlg->GetText(4).ToUtf8();
  // The prefix has 12 characters, which is what substr(12) cuts off below. The test stops here if
  // the prefix is absent, as substr throws on a text shorter than that.
  ASSERT_EQ(date.rfind("Build Date: ", 0), 0u) << date;
  EXPECT_TRUE(std::regex_match(date.substr(12), std::regex(R"(\d{4}\.\d{2}\.\d{2})"))) << date;
  EXPECT_EQ(dlg->GetText(4).Find(FileVersionInfo::Program().GetProductVersion()), -1) << date;
  delete dlg;
}

}  // namespace
}  // namespace fw_test

namespace fw_test {
namespace {

TEST(ContextMenus, RightEdgeAlignment) {
  EXPECT_EQ(ContextMenuLeft(100, 200, 1280, false), 100);
  // A menu 200 wide at 1200 would end at 1400, past the edge at 1280, so it moves left to 1280 -
  // 200 = 1080. At 100 it ends at 300 and stays.
  EXPECT_EQ(ContextMenuLeft(1200, 200, 1280, false), 1080) << "ends on the monitor's edge";
  EXPECT_EQ(ContextMenuLeft(1200, 200, 1280, true), 1200) << "right alignment is the caller's";
}

// A dialog whose handlers disable 40001 and check 40002; it carries out
// 40002 and Properties.
class MenuTarget : public CXDialog {
 public:
  void OnUpdateOff(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUpdateTicked(CCmdUI* ui) { ui->SetCheck(1); }
  // The body is empty because the entry in the command map is what counts: a command with a
  // handler can be chosen, even without an update handler, as 33344 shows.
  void OnRun() {}
  DECLARE_COMMAND_MAP()
};
BEGIN_COMMAND_MAP(MenuTarget, CXDialog)
  ON_COMMAND(40002, &MenuTarget::OnRun)
  ON_COMMAND(33344, &MenuTarget::OnRun)
  ON_UPDATE_COMMAND_UI(40001, &MenuTarget::OnUpdateOff)
  ON_UPDATE_COMMAND_UI(40002, &MenuTarget::OnUpdateTicked)
END_COMMAND_MAP()

TEST_F(SmallDialogs, ContextMenusTakeTheirStatesFromTheTargetAndTidySeparators) {
  auto* dlg = new MenuTarget;
  ASSERT_TRUE(dlg->Create(nullptr, "Menus"));
  wxMenu menu;
  menu.AppendSeparator();
  menu.Append(WxIdFromCommand(40001), "Off");
  menu.AppendSeparator();
  menu.AppendSeparator();
  menu.AppendCheckItem(WxIdFromCommand(40002), "Ticked");
  menu.AppendSeparator();
  // Both start as the opposite of what is expected, so the checks also fail if the hook never
  // runs.
  bool off = true, ticked = false;
  size_t count = 0;
  // The hook takes the place of the popup on the screen. It sees the menu as it would be shown,
  // after states and separators are settled, and returns the toolkit's id of the chosen item,
  // which ShowPopupMenu turns back into the command.
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& m, const wxPoint&) {
    off = m.IsEnabled(WxIdFromCommand(40001));
    ticked = m.IsChecked(WxIdFromCommand(40002));
    count = m.GetMenuItemCount();
    return WxIdFromCommand(40002);
  });
  XContextMenuManager manager;
  EXPECT_EQ(manager.ShowPopupMenu(&menu, 10, 10, dlg), 40002u);
  // The hook is shared by the whole process and refers to locals of this test, so it has to be
  // cleared before they go.
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_FALSE(off);
  EXPECT_TRUE(ticked);
  // Six entries went in; the leading separator, one of the middle pair and the trailing one are
  // dropped.
  EXPECT_EQ(count, 3u) << "Off, one separator, Ticked";
  delete dlg;
}

// A text a handler gives an item while the program runs (a language's
// "Objekt kopieren") shows the item's own key, never one the text names:
// the key shown is the one that works.
TEST(ContextMenus, ARunTimeTextKeepsTheItemsOwnKey) {
  wxMenu menu;
  menu.Append(WxIdFromCommand(40011), "&Copy\tCtrl+C");
  menu.Append(WxIdFromCommand(40012), "&Delete");
  // The first text loses its Ctrl+K for the item's Ctrl+C. The second has no letter marked, so it
  // gets the C of Copy. The third belongs to an item without a key, so its Ctrl+E goes and nothing
  // replaces it.
  const struct {
    UINT command;
    const char* text;
    const char* shown;
  } cases[] = {
      {40011, "Objekt &kopieren\tCtrl+K", "Objekt &kopieren\tCtrl+C"},
      {40011, "Clone", "&Clone\tCtrl+C"},  // the item's letter where the text has it
      {40012, "Objekt &entfernen\tCtrl+E", "Objekt &entfernen"},
  };
  for (const auto& c : cases) {
    wxUpdateUIEvent e(WxIdFromCommand(c.command));
    e.SetText(c.text);
    KeepMenuItemKey(&menu, e);
    EXPECT_EQ(e.GetText().utf8_string(), c.shown) << c.text;
  }
}

// An object's menu shows only what can be chosen: disabled items go, and
// so do the sub-menus and separators they leave empty. "Properties" stays
// while the panel it would bring forward is not showing.
TEST_F(SmallDialogs, ObjectMenusLeaveOutDisabledItems) {
  auto* dlg = new MenuTarget;
  ASSERT_TRUE(dlg->Create(nullptr, "Menus"));
  wxMenu menu;
  menu.Append(WxIdFromCommand(40001), "Off");
  menu.AppendSeparator();
  // Allocated on the heap without a delete, since the menu it is appended to takes ownership of
  // it.
  auto* sub = new wxMenu;
  sub->Append(WxIdFromCommand(40001), "Off too");
  menu.AppendSubMenu(sub, "Only off");
  // A sub-menu whose commands all go keeps its separator, and a nested one
  // keeps only such a sub-menu: both go with them.
  auto* separated = new wxMenu;
  separated->Append(WxIdFromCommand(40001), "Off");
  separated->AppendSeparator();
  auto* nested = new wxMenu;
  nested->Append(WxIdFromCommand(40001), "Off");
  nested->AppendSeparator();
  nested->Append(WxIdFromCommand(40001), "Off");
  separated->AppendSubMenu(nested, "Nested");
  separated->AppendSeparator();
  separated->Append(WxIdFromCommand(40001), "Off");
  menu.AppendSubMenu(separated, "Library");
  menu.AppendSeparator();
  menu.AppendCheckItem(WxIdFromCommand(40002), "Ticked");
  menu.AppendSeparator();
  menu.Append(WxIdFromCommand(33344), "Properties");
  std::vector<wxString> shown;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& m, const wxPoint&) {
    // Lists the top level only, which is enough: a sub-menu that wrongly survived would appear
    // here by its label.
    for (wxMenuItem* item : m.GetMenuItems()) shown.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    return 0;
  });
  XContextMenuManager manager;
  EXPECT_EQ(manager.ShowObjectMenu(&menu, 10, 10, dlg, CString(u"CNoSuchPanel")), 0u);
  // Off and both sub-menus go, which leaves the first separators at the head of the menu, so they
  // go as well. Only the one between the two remaining items still separates something.
  EXPECT_EQ(shown, (std::vector<wxString>{"Ticked", "-", "Properties"}));
  // Nothing left: nothing shows.
  wxMenu empty;
  empty.Append(WxIdFromCommand(40001), "Off");
  shown.clear();
  EXPECT_EQ(manager.ShowObjectMenu(&empty, 10, 10, dlg, CString()), 0u);
  EXPECT_TRUE(shown.empty());
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  delete dlg;
}

// A menu whose items its window enabled itself keeps them when the toolkit
// asks the window and its parents (here, as the frame does, they grey
// what they do not handle) before showing it; the window gets its own
// handlers back afterwards, and a window that goes while its menu shows is
// no fault.
TEST_F(SmallDialogs, AnOwnMenuKeepsTheStatesItsWindowGaveIt) {
  auto* dlg = new MenuTarget;
  ASSERT_TRUE(dlg->Create(nullptr, "Menus"));
  // Update events travel from a window up to its parents, so this handler greys any item that a
  // child of the dialog is asked about and does not answer itself.
  dlg->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); });
  auto* child = new wxStaticText(dlg, wxID_ANY, "child");
  wxMenu menu;
  menu.Append(WxIdFromCommand(40001), "Own");
  bool enabled = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& m, const wxPoint&) {
    // Does by hand what the toolkit does before it shows a menu: it asks the window's current
    // event handler about each item.
    m.UpdateUI(child->GetEventHandler());
    enabled = m.IsEnabled(WxIdFromCommand(40001));
    return WxIdFromCommand(40001);
  });
  EXPECT_EQ(XContextMenuManager::ShowOwnMenu(&menu, 10, 10, child), 40001u);
  EXPECT_TRUE(enabled);
  // A window with no handler pushed on it is its own event handler, so this shows that the
  // temporary one has been taken off.
  EXPECT_EQ(child->GetEventHandler(), child);
  // The same menu asked through the window's handlers is greyed.
  menu.UpdateUI(child->GetEventHandler());
  // Proves that the parent's greying works, without which the enabled item above would show
  // nothing.
  EXPECT_FALSE(menu.IsEnabled(WxIdFromCommand(40001)));

  auto* doomed = new wxStaticText(dlg, wxID_ANY, "doomed");
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu&, const wxPoint&) {
    // The temporary handler has to come off before the window is deleted, because the toolkit does
    // not allow a window to go with handlers still pushed. ShowOwnMenu must then notice that the
    // window is gone and not restore anything on it.
    doomed->PopEventHandler();
    delete doomed;
    return 0;
  });
  EXPECT_EQ(XContextMenuManager::ShowOwnMenu(&menu, 10, 10, doomed), 0u);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  delete dlg;
}

}  // namespace
}  // namespace fw_test

namespace fw_test {
namespace {

TEST(Splash, NotForAutomationOrEmbedding) {
  EXPECT_TRUE(SplashWanted({"movie.qmv"}));
  EXPECT_FALSE(SplashWanted({"/Automation"}));
  EXPECT_FALSE(SplashWanted({"-Embedding"}));
  // The switch has to match as a whole word; a longer one that merely begins with it is an
  // ordinary argument.
  EXPECT_TRUE(SplashWanted({"/automationx"}));
}

TEST_F(SmallDialogs, SplashStaysUntilTheMainWindowExists) {
  wxWindow* previous = AfxGetMainWnd();
  // The main window is shared by the process. One left by another test would let the splash close
  // at once, so it is put aside here and given back at the end.
  AfxSetMainWnd(nullptr);
  CXSplash* splash = new CXSplash(0, 50, &splash);
  ASSERT_NE(splash->GetDialog(), nullptr);
  CXSplashDialog* dlg = splash->GetDialog();
  EXPECT_EQ(dlg->GetTemplateId(), 5902u);
  EXPECT_TRUE(PumpUntil([&] { return dlg->GetTicks() >= 3; }, 3)) << "checks again every 100 ms";
  EXPECT_EQ(splash->GetDialog(), dlg) << "still there without a main window";
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  AfxSetMainWnd(frame);
  // Only the dialog closes by itself. The splash object stays until it is deleted, and that is
  // when it clears the pointer whose address it was given.
  EXPECT_TRUE(PumpUntil([&] { return splash->GetDialog() == nullptr; }, 3));
  delete splash;
  EXPECT_EQ(splash, nullptr) << "the owner's pointer is cleared";
  // Put back before the frame is destroyed, so that the main window never refers to a frame on its
  // way out.
  AfxSetMainWnd(previous);
  frame->Destroy();
  // With the last argument false no dialog is made, and a null owner pointer means there is
  // nothing to clear.
  CXSplash quiet(0, 50, nullptr, false);
  EXPECT_EQ(quiet.GetDialog(), nullptr);
}

}  // namespace
}  // namespace fw_test
