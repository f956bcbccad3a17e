// The preferences dialog in the application: its pages come from the page
// list (Appearance first), it opens on the page asked for, and the Check for
// Update page keeps its settings and runs the application's check, which
// asks the address from the settings.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/radiobut.h>

#include "app_env.h"
#include "components/authoring_options.h"
#include "controls/dropdown_picker.h"
#include "shell/framework/flat_controls.h"
#include "controls/backup_prefs_page.h"
#include "controls/color_menu.h"
#include "controls/menu_utils.h"
#include "model/cached_options.h"
#include "model/stage_options.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"
#include "shell/template_prefs_page.h"
#include "shell/file_tree_button.h"
#include "files/file_tree.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/update_check.h"
#include "shell/update_prefs_page.h"
#include "stage/stage_controller.h"
#include "stage/stage_picture.h"
#include "stage/stage_window.h"
#include "controls/menu_button.h"
#include "support/artifacts.h"
#include "files/file_location.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include "support/tiny_http_server.h"

namespace app_test {
namespace {

// The modal hook receives the dialog's window and drives it in place of a user. DoModal returns
// IDOK although the hook returns 0, so the result comes from the button pressed inside the hook.
// The tests below work the same way.
TEST(PreferencesDialog, OpensOnTheAskedPageAndTheUpdatePageFollowsItsCheckBox) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  SetAutoUpdateCheck(true);
  SetUpdateCheckFrequency(-1);
  SetUpdatePreReleases(false);
  // The raw stored value is kept for comparison after OK. Both reads use the same fallback, 5, so
  // an entry that is missing before and after also compares equal.
  const int storedFrequency = GetProfileInt(u"Options", u"Updates_Frequency", 5);
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CUpdatePrefsPage));
  bool ran = false;
  // The checks sit in a lambda of their own because ASSERT_NE leaves with a plain return, which
  // only compiles in a function returning void. The hook itself has to return an int.
  auto check = [&](wxDialog& host) {
    ran = true;
    EXPECT_NE(dynamic_cast<CUIPrefsPage*>(dlg.PageAt(0)), nullptr) << "Appearance comes first";
    CXPropertyPage* active = dlg.PageAt(dlg.GetActiveIndex());
    EXPECT_NE(dynamic_cast<CUpdatePrefsPage*>(active), nullptr);
    auto radio = [&](int i) { return dynamic_cast<CRadioboxButton*>(host.FindWindow(CUpdatePrefsPage::kIdFrequency[i])); };
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(radio(i), nullptr);
      // Exactly one of the four buttons may be on, the one at index 2. The other three are checked
      // to be off in the same loop.
      EXPECT_EQ(radio(i)->GetCheck() > 0, i == 2) << "a stored -1 shows as Weekly";
      EXPECT_TRUE(radio(i)->IsEnabled());
    }
    // The flat box takes its key as a click.
    auto* automated = dynamic_cast<CCheckboxButton*>(host.FindWindow(CUpdatePrefsPage::kIdAutomated));
    ASSERT_NE(automated, nullptr);
    EXPECT_EQ(automated->GetCheck(), 1);
    HandleFlatCheckKey(*automated, '-');
    // The page may hear of the change only when events are processed, so the test pumps until the
    // first frequency button is disabled, for a limited time, before it looks at all four.
    EXPECT_TRUE(app_test::PumpUntil([&] { return !radio(0)->IsEnabled(); }, 3)) << "the page hears the key as a click";
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(radio(i)->IsEnabled()) << "unchecked: the frequency is off at once";
    host.Show();
    Pump(0.3);
    Screenshot(&host, "update-page");
    // Button 1 is OK, which stores the page and makes DoModal return IDOK. In the other tests 2 is
    // Cancel and 12321 is Apply.
    EXPECT_TRUE(dlg.PressButton(1));
  };
  SetModalHookForTesting([&](wxDialog& host) {
    check(host);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The hook captures locals of this test by reference, so it must be removed before they go out
  // of scope. A later dialog would otherwise call into dead variables.
  SetModalHookForTesting(nullptr);
  // Without this flag, a dialog that never called the hook would skip the checks inside it
  // unnoticed.
  EXPECT_TRUE(ran);
  // The fallback is 1, so this passes only if a 0 was really written. A missing entry would read
  // as 1 and fail.
  EXPECT_EQ(GetProfileInt(u"Options", u"Updates_Automated", 1), 0);
  EXPECT_EQ(GetProfileInt(u"Options", u"Updates_Frequency", 5), storedFrequency) << "weekly stays as stored";
  EXPECT_EQ(GetUpdateCheckFrequency(), -1);
}

TEST(PreferencesDialog, AChangedBackgroundReachesTheStageAtOnce) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  const COLORREF before = GetOptionBackgroundColor();
  const wxColour chosen(0x12, 0x34, 0x56);
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CUIPrefsPage));
  SetModalHookForTesting([&](wxDialog& host) {
    // If the button is not found, nothing is changed here, and the comparison with the chosen
    // colour after DoModal reports it.
    if (auto* button = dynamic_cast<CColorMenuButton*>(host.FindWindow(1190)))
      button->SetColor(CColor(chosen.Red(), chosen.Green(), chosen.Blue()));
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  // A COLORREF holds red in its lowest byte, so red 0x12, green 0x34, blue 0x56 reads as 0x563412.
  // The stage picture's colour below has red in the highest byte, and the same colour is 0x123456
  // there.
  EXPECT_EQ(GetOptionBackgroundColor(), COLORREF(0x563412)) << "was " << before;
  // The area around the movie takes it as the dialog closes.
  CStageWindow* stage = Frame()->GetStage();
  ASSERT_NE(stage, nullptr);
  // Nothing is pumped between the closing of the dialog and this line, so the new colour must
  // already have been handed over by then.
  EXPECT_EQ(stage->Controller().Picture().GetPasteboardColour(), 0x123456u);
  stage->Refresh();
  // The screenshot has to show the new colour, so the test waits until the picture has been drawn
  // again.
  EXPECT_TRUE(PumpUntil([&] { return !stage->Controller().Picture().NeedsUpdate(); }, 5.0));
  Screenshot(Frame(), "pasteboard-colour");
  // Three steps are needed to put the colour back: the write changes only the profile, the reload
  // brings the cached options up to date, and RefreshPanels hands the colour to the stage.
  WriteProfileInt(u"Options", u"BackgroundColor", int(before));
  ReloadCachedOptions();
  Frame()->RefreshPanels();
  EXPECT_NE(stage->Controller().Picture().GetPasteboardColour(), 0x123456u);
}

// The setters of the options the stage shows refresh the main window at
// once: a background written behind the stage's back reaches it as soon as
// one of them changes, and the same value again refreshes nothing.
TEST(PreferencesDialog, TheStageOptionSettersRefreshTheMainWindowAtOnce) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CStageWindow* stage = Frame()->GetStage();
  ASSERT_NE(stage, nullptr);
  const COLORREF before = GetOptionBackgroundColor();
  // Each row pairs the getter and the setter of one option, so the same steps run for all of them
  // and the name appears in the trace of a failure.
  const struct {
    const char* name;
    std::function<bool()> get;
    std::function<void(bool)> set;
  } cases[] = {
      {"ShowBoundingBox", &IsShowBoundingBoxOn, &SetShowBoundingBox},
      {"ShowOutlines", &IsShowOutlinesOn, &SetShowOutlines},
      {"ShowOriginalPosition", &IsShowOriginalPositionOn, &SetShowOriginalPosition},
  };
  COLORREF colour = 0x00102030;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a colour not used before: 0x112131, then 0x122232, then 0x132333. If the
    // colour stayed the same, the stage would already show it from the previous case, and the
    // check that nothing was refreshed would fail.
    colour += 0x00010101;
    WriteProfileInt(u"Options", u"BackgroundColor", int(colour));
    ReloadCachedOptions();
    const bool was = c.get();
    // Setting the value it already has must leave the stage on its old colour, although the
    // profile and the cached options hold the new one.
    c.set(was);
    // The bytes are swapped to match the stage's order. For 0x112131 blue is 0x11, green 0x21 and
    // red 0x31, and RGB called with blue first gives 0x312111, which is red, green, blue from the
    // top byte down.
    EXPECT_NE(stage->Controller().Picture().GetPasteboardColour(), RGB(GetBValue(colour), GetGValue(colour),
                                                                        GetRValue(colour)))
        << "the same value refreshes nothing";
    // A real change refreshes, and the stage picks up the waiting background with it. The option
    // is put back right after the check.
    c.set(!was);
    EXPECT_EQ(stage->Controller().Picture().GetPasteboardColour(),
              RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour)));
    c.set(was);
  }
  // This setter needs neither ReloadCachedOptions nor RefreshPanels after it: it stores the colour
  // in the profile and brings it to the stage by itself, as the next two checks show.
  SetOptionBackgroundColor(0x00563412);
  EXPECT_EQ(stage->Controller().Picture().GetPasteboardColour(), 0x123456u) << "the background's own setter";
  EXPECT_EQ(GetProfileInt(u"Options", u"BackgroundColor", 0), 0x563412);
  SetOptionBackgroundColor(before);
  EXPECT_NE(stage->Controller().Picture().GetPasteboardColour(), 0x123456u);
}

// The component authoring colour shows only while component authoring is
// allowed.
TEST(PreferencesDialog, TheComponentAuthoringColourShowsOnlyWhenAuthoringIsAllowed) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  const bool was = IsComponentAuthoringAllowed();
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    // The option is set before the dialog is built, and each value gets a new dialog, so the page
    // starts out with the state under test.
    SetComponentAuthoringAllowed(allowed);
    CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CUIPrefsPage));
    bool ran = false;
    SetModalHookForTesting([&](wxDialog& host) {
      ran = true;
      wxWindow* label = host.FindWindow(1039);
      wxWindow* button = host.FindWindow(1007);
      // ASSERT macros cannot be used in a hook that returns a value, so a missing window is
      // reported here and the if below keeps it from being dereferenced.
      EXPECT_TRUE(label && button);
      if (label && button) {
        // IsShown tells a window's own state, not that of its parents, so it can be asked before
        // the dialog itself is shown.
        EXPECT_EQ(label->IsShown(), allowed);
        EXPECT_EQ(button->IsShown(), allowed);
      }
      host.Show();
      Pump(0.2);
      Screenshot(&host, allowed ? "appearance-authoring" : "appearance-no-authoring");
      // Cancel closes the dialog without storing anything from the page.
      dlg.PressButton(2);
      return 0;
    });
    dlg.DoModal();
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(ran);
  }
  SetComponentAuthoringAllowed(was);
}

// The Appearance page writes only what changed: a colour left alone is not
// stored (so a default that follows the system's colours keeps following
// them), the waveform's three colours go together, and Reset followed by
// Cancel stores nothing. The waveform colours sit in their own group box.
TEST(PreferencesDialog, TheAppearancePageWritesOnlyWhatChanged) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  struct Entry {
    const char16_t* section;
    const char16_t* entry;
  };
  const Entry entries[] = {{u"Timeline", u"WFFG"}, {u"Timeline", u"WFBG"},     {u"Timeline", u"WFCFFG"},
                           {u"Timeline", u"Grid"}, {u"Options", u"HighlightColor"}};
  // Tells whether an entry exists by reading it with two different fallbacks. A missing entry
  // gives -7 and then -8, which differ; an existing one gives its own value twice, even if that
  // value is -7.
  auto stored = [](const Entry& e) { return GetProfileInt(e.section, e.entry, -7) == GetProfileInt(e.section, e.entry, -8); };
  std::vector<std::optional<int>> before;
  for (const Entry& e : entries) {
    // The old value must be read before the entry is deleted. An empty optional records that there
    // was no entry, which is not the same as a stored 0.
    before.push_back(stored(e) ? std::optional<int>(GetProfileInt(e.section, e.entry, 0)) : std::nullopt);
    DeleteProfileEntry(e.section, e.entry);
  }
  struct Case {
    const char* what;
    bool reset;
    int changedColour;  // 0: none
    int button;
    std::vector<bool> want;  // per entry: stored afterwards
  };
  // The wanted flags follow the order of the entries above. The case that stores something comes
  // last, because the entries are not deleted between cases and its values would make the earlier
  // expectations fail.
  const Case cases[] = {
      {"OK with nothing changed", false, 0, 1, {false, false, false, false, false}},
      {"Reset, then Cancel", true, 0, 2, {false, false, false, false, false}},
      {"a waveform colour changed", false, 3207, 1, {true, true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CUIPrefsPage));
    bool ran = false;
    SetModalHookForTesting([&](wxDialog& host) {
      ran = true;
      host.Show();
      Pump(0.2);
      wxWindow* box = host.FindWindow(3081);
      EXPECT_NE(box, nullptr);
      if (box) {
        EXPECT_EQ(box->GetLabel(), "Waveform");
        for (int id : {3209, 3204, 3207}) {
          wxWindow* colour = host.FindWindow(id);
          // GetRect is relative to the parent window, so this comparison has meaning for windows
          // that share a parent, as a group box and the controls drawn inside it do.
          EXPECT_TRUE(colour && box->GetRect().Contains(colour->GetRect())) << id << " inside the Waveform box";
        }
        EXPECT_FALSE(box->GetRect().Contains(host.FindWindow(3211)->GetRect())) << "the grid colour is no waveform's";
      }
      if (c.reset) {
        // The click is built by hand and handed to the button's handler. The command id is
        // translated to its wx id both for the event and for the lookup, so that the two match.
        // ProcessEvent runs the handlers before it returns, so the reset is done when the dialog
        // button is pressed.
        wxCommandEvent click(wxEVT_BUTTON, WxIdFromCommand(CUIPrefsPage::kIdResetColours));
        wxWindow* reset = host.FindWindow(WxIdFromCommand(CUIPrefsPage::kIdResetColours));
        EXPECT_NE(reset, nullptr);
        if (reset) {
          click.SetEventObject(reset);
          reset->GetEventHandler()->ProcessEvent(click);
        }
      }
      if (c.changedColour)
        if (auto* button = dynamic_cast<CColorMenuButton*>(host.FindWindow(c.changedColour)))
          button->SetColor(CColor(0x10, 0x20, 0x30));
      Screenshot(&host, "appearance-waveform-box");
      dlg.PressButton(c.button);
      return 0;
    });
    dlg.DoModal();
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(ran);
    // Changing only the colour of control 3207 must store the first three entries, the waveform's,
    // and leave the grid and highlight colours unstored.
    for (size_t i = 0; i < std::size(entries); ++i)
      EXPECT_EQ(stored(entries[i]), c.want[i]) << CString(entries[i].entry).ToUtf8();
    // Red 0x10, green 0x20 and blue 0x30 are stored with red in the lowest byte, hence 0x302010.
    if (c.changedColour) { EXPECT_EQ(GetProfileInt(u"Timeline", u"WFCFFG", 0), 0x302010); }
  }
  // An entry that was absent is deleted again rather than written with some value, since a stored
  // value would stop it from following its default.
  for (size_t i = 0; i < std::size(entries); ++i) {
    if (before[i]) WriteProfileInt(entries[i].section, entries[i].entry, *before[i]);
    else DeleteProfileEntry(entries[i].section, entries[i].entry);
  }
  ReloadCachedOptions();
  Frame()->RefreshPanels();
}

// NeedsUpdate is the evidence used here: the stage is first brought to a fully drawn state, then
// Apply must make it out of date again.
TEST(PreferencesDialog, ApplyRefreshesTheStageWithTheDialogStillOpenAndTheButtonsReadOkCancelApply) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CStageWindow* stage = Frame()->GetStage();
  ASSERT_NE(stage, nullptr);
  stage->Refresh();
  // The picture has to be up to date before the dialog opens. A redraw still pending from here
  // could otherwise be taken for the work of Apply.
  EXPECT_TRUE(PumpUntil([&] { return !stage->Controller().Picture().NeedsUpdate(); }, 5.0));
  // No page is asked for, as the buttons belong to the dialog and not to one of its pages.
  CToolsOptionsDialog dlg(Frame());
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    Pump(0.2);
    wxWindow* ok = host.FindWindow(1);
    wxWindow* cancel = host.FindWindow(2);
    wxWindow* apply = host.FindWindow(12321);
    EXPECT_TRUE(ok && cancel && apply);
    EXPECT_EQ(host.FindWindow(9), nullptr) << "no Help button";
    if (ok && cancel && apply) {
      EXPECT_LT(ok->GetPosition().x, cancel->GetPosition().x);
      EXPECT_LT(cancel->GetPosition().x, apply->GetPosition().x) << "Apply sits rightmost";
      EXPECT_EQ(ok->GetPosition().y, apply->GetPosition().y);
    }
    Screenshot(&host, "preferences-buttons");
    // Nothing changed on any page: Apply still refreshes, before the dialog
    // closes.
    EXPECT_TRUE(dlg.PressButton(12321));
    // This is read straight after the button press with no pumping between them, because
    // processing events would let the stage draw and clear the flag.
    EXPECT_TRUE(stage->Controller().Picture().NeedsUpdate()) << "Apply refreshed the stage";
    EXPECT_TRUE(host.IsShown()) << "Apply keeps the dialog open";
    dlg.PressButton(2);
    return 0;
  });
  // Apply does not decide the dialog's result. The Cancel pressed after it does.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
}

// The stored modes are tied to the buttons from both sides: mode 1 must show as kSameFolder
// checked, and choosing kNoBackups must be stored as mode 0.
TEST(PreferencesDialog, TheBackupsPageShowsTheStoredModeAndOkStoresTheChosenOne) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  SetQBKMode(1);
  SetQBKSave(false);
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(DocumentPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* page = dynamic_cast<DocumentPrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
    EXPECT_NE(page, nullptr);
    // The return type of the lambda is deduced, so every return must have the same type. The cast
    // makes this one an int like the 0 at the end.
    if (!page) return int(IDCANCEL);
    auto flat = [&](int id) { return dynamic_cast<CXFlat*>(page->FindWindow(id)); };
    EXPECT_NE(flat(DocumentPrefsPage::kSameFolder), nullptr);
    if (!flat(DocumentPrefsPage::kSameFolder) || !flat(DocumentPrefsPage::kNoBackups)) return int(IDCANCEL);
    EXPECT_EQ(flat(DocumentPrefsPage::kSameFolder)->GetCheck(), 1);
    host.Show();
    Pump(0.3);
    // A click as the mouse makes it: down and up on the button.
    flat(DocumentPrefsPage::kNoBackups)->OnLButtonDown(wxPoint(4, 4));
    flat(DocumentPrefsPage::kNoBackups)->OnLButtonUp(wxPoint(4, 4));
    Pump(0.1);
    EXPECT_FALSE(page->FindWindow(DocumentPrefsPage::kAsOpened)->IsEnabled()) << "no backups: no kind to choose";
    Screenshot(&host, "backups-page");
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetQBKMode(), 0);
  SetQBKMode(1);
}

// Works on the page object itself as well as its windows: folders are passed to ChooseFolder
// directly, and the page's own fields are compared with what the buttons show.
TEST(PreferencesDialog, TheTemplatesPageChoosesAFolderAndADefaultTemplate) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  // Two templates, one with its extension in capitals, and a text file that must not be listed.
  for (const char* name : {"plain.qmv", "banner.QMV", "notes.txt"}) std::ofstream(dir.File(name)) << "x";
  const CString folder = CString::FromUtf8(dir.path());
  // Mode 0 is the default folder and mode 1 the user's own. The test starts from 0, so the browse
  // button is disabled until the other radio button is chosen.
  WriteProfileInt(u"Options", u"MovieTemplatesMode", 0);
  WriteProfileInt(u"Options", u"MovieTemplatesShowOnStartup", 1);
  // The scripted services collect messages in a list, so a refusal can be counted and its text
  // read.
  ScopedServices<ScriptedServices> services;
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CTemplatePrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* page = dynamic_cast<CTemplatePrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
    EXPECT_NE(page, nullptr) << "the Templates page is one of the preferences";
    if (!page) return int(IDCANCEL);
    // This is a reference into the page, so the checks further down see what ChooseFolder and
    // OnDefaultFileChosen have changed.
    auto& movie = page->m_kinds[CTemplatePrefsPage::kMovieKind];
    EXPECT_FALSE(page->FindWindow(CTemplatePrefsPage::kMovie.browse)->IsEnabled()) << "the default folder: no browsing";
    // The installed folder is refused with a message; for HTML templates
    // both their own installed folder and the movie templates' are.
    const auto& html = page->m_kinds[CTemplatePrefsPage::kHtmlKind];
    // A copy is needed here: html refers to the page's live data and would always equal itself.
    const CString htmlWas = html.folder;
    EXPECT_FALSE(movie.builtInFolder.IsEmpty());
    EXPECT_FALSE(html.builtInFolder.IsEmpty());
    CString htmlUpper = html.builtInFolder;
    htmlUpper.MakeUpper();
    // Each row tests another way of naming an installed folder: with a slash at the end, the movie
    // folder given for the HTML kind, and the HTML folder in capitals.
    const std::pair<int, CString> refused[] = {{CTemplatePrefsPage::kMovieKind, movie.builtInFolder + u"/"},
                                               {CTemplatePrefsPage::kHtmlKind, movie.builtInFolder},
                                               {CTemplatePrefsPage::kHtmlKind, htmlUpper}};
    for (const auto& [kind, chosen] : refused) {
      // Emptied for each row, so that the count of one below belongs to this call alone.
      services->messages.clear();
      EXPECT_FALSE(page->ChooseFolder(kind, chosen)) << chosen.ToUtf8();
      EXPECT_EQ(services->messages.size(), 1u);
      if (!services->messages.empty()) { EXPECT_NE(services->messages[0].text.Find(u"installation folder"), -1); }
    }
    EXPECT_EQ(html.folder, htmlWas) << "the refused folder is not taken";
    // The user's folder: its movie files (any case of the extension) join the list.
    HandleFlatCheckKey(*dynamic_cast<CRadioboxButton*>(page->FindWindow(CTemplatePrefsPage::kMovie.useFolder)), ' ');
    EXPECT_TRUE(app_test::PumpUntil([&] { return page->FindWindow(CTemplatePrefsPage::kMovie.browse)->IsEnabled(); }, 3));
    EXPECT_TRUE(page->FindWindow(CTemplatePrefsPage::kMovie.browse)->IsEnabled());
    EXPECT_TRUE(page->ChooseFolder(CTemplatePrefsPage::kMovieKind, folder));
    const std::vector<CString>& files = page->GetFiles(CTemplatePrefsPage::kMovieKind);
    const CString banner = folder + u"/banner.QMV";
    auto at = std::find(files.begin(), files.end(), banner);
    EXPECT_NE(at, files.end());
    EXPECT_EQ(std::count(files.begin(), files.end(), folder + u"/notes.txt"), 0);
    CMenuButton* button = page->GetDefaultFileButton(CTemplatePrefsPage::kMovieKind);
    // The button offers exactly one item for each file in the list.
    EXPECT_EQ(button->GetCount(), int(files.size()));
    if (at != files.end()) {
      // The command id is the kind's first command plus the file's position in the list, so a file
      // at index 2 has firstCommand + 2. The check for end() guards this sum.
      button->SelectById(int(CTemplatePrefsPage::kMovie.firstCommand + (at - files.begin())));
      // The handler is called directly. It takes the button's selection over into defaultFile.
      page->OnDefaultFileChosen(CTemplatePrefsPage::kMovieKind);
      EXPECT_EQ(movie.defaultFile, banner);
      // The label is the bare file name, without folder or extension.
      EXPECT_EQ(button->GetLabel(), "banner");
    }
    host.Show();
    Pump(0.3);
    auto* startup = dynamic_cast<CCheckboxButton*>(page->FindWindow(CTemplatePrefsPage::kShowOnStartup));
    EXPECT_NE(startup, nullptr);
    // The option was stored as 1 above, so the space key turns the box off, and OK must then store
    // false.
    if (startup) HandleFlatCheckKey(*startup, ' ');
    Pump(0.1);
    Screenshot(&host, "templates-page");
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  // A new location object is made after the dialog has closed, so it reports the stored settings
  // and not the page's copies.
  CMovieTemplateLocation stored;
  EXPECT_EQ(stored.GetMode(), 1);
  EXPECT_EQ(stored.GetFolder(), folder);
  EXPECT_EQ(stored.GetDefaultFilePath(), folder + u"/banner.QMV");
  EXPECT_FALSE(stored.GetShowOnStartup());
  stored.SetMode(0);
  stored.SetShowOnStartup(true);
}

namespace {
// Searches depth first: the files of this folder, then each sub-folder in turn, stopping at the
// first match. The full path is compared, so a file of the same name in another folder does not
// count. An empty tree gives false.
bool TreeLists(const CFileTree& tree, const CString& path) {
  for (const CFileSpec& f : tree.GetFiles())
    if (f.GetFullPath() == path) return true;
  for (const auto& sub : tree.GetSubFolders())
    if (TreeLists(*sub, path)) return true;
  return false;
}
}  // namespace

// The default movie template is chosen from the folder's tree: a template
// in a sub-folder is an item of that sub-folder's submenu. OK makes the
// program's template tree (what the New Movie dialog lists) the folder's;
// Cancel leaves it as the stored settings make it.
TEST(PreferencesDialog, TheTemplatesPageListsSubFoldersAndOkOrCancelSetsTheProgramsTree) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  // The folder has to exist before the file is written into it, since an ofstream does not create
  // directories.
  std::filesystem::create_directories(dir.File("Banners"));
  std::ofstream(dir.File("plain.qmv")) << "x";
  std::ofstream(dir.File("Banners/wide.qmv")) << "x";
  const CString folder = CString::FromUtf8(dir.path());
  const CString wide = CString::FromUtf8(dir.File("Banners/wide.qmv"));
  WriteProfileInt(u"Options", u"MovieTemplatesMode", 0);
  // The program's tree has to be rebuilt after the mode is written to the profile. The assertion
  // below then makes sure the template is not listed beforehand, so finding it later is due to OK.
  ReloadContentTree(EContentTree::kMovieTemplates);
  ASSERT_FALSE(TreeLists(GetContentTree(EContentTree::kMovieTemplates), wide));
  ScopedServices<ScriptedServices> services;
  // Cancel goes first because it must leave the tree without the template. After the OK round the
  // folder is stored and the tree lists it, so the reverse order could not show that.
  for (const int button : {2, 1}) {  // Cancel, then OK
    SCOPED_TRACE(button == 1 ? "OK" : "Cancel");
    CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CTemplatePrefsPage));
    bool ran = false;
    SetModalHookForTesting([&](wxDialog& host) {
      ran = true;
      auto* page = dynamic_cast<CTemplatePrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
      EXPECT_NE(page, nullptr);
      if (!page) return int(IDCANCEL);
      HandleFlatCheckKey(*dynamic_cast<CRadioboxButton*>(page->FindWindow(CTemplatePrefsPage::kMovie.useFolder)), ' ');
      EXPECT_TRUE(PumpUntil([&] { return page->FindWindow(CTemplatePrefsPage::kMovie.browse)->IsEnabled(); }, 3));
      EXPECT_TRUE(page->ChooseFolder(CTemplatePrefsPage::kMovieKind, folder));
      CFileTreeButton* files = page->GetDefaultFileButton(CTemplatePrefsPage::kMovieKind);
      EXPECT_NE(files, nullptr);
      if (!files) return int(IDCANCEL);
      // The sub-folder is a submenu holding its template.
      wxMenuItem* sub = nullptr;
      for (wxMenuItem* item : files->GetPopupMenu()->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabelText() == "Banners") sub = item;
      EXPECT_NE(sub, nullptr) << "the sub-folder's submenu";
      // The id is looked up by the file's full path once the folder has been chosen. The same id
      // must lead to the item in the submenu and to the selection on the button.
      const int command = FindFileCommandId(wide);
      EXPECT_TRUE(sub && sub->GetSubMenu()->FindItem(WxIdFromCommand(UINT(command))));
      const std::vector<CString>& listed = page->GetFiles(CTemplatePrefsPage::kMovieKind);
      // The page's file list is flat: it holds files from sub-folders too, by full path.
      EXPECT_NE(std::find(listed.begin(), listed.end(), wide), listed.end());
      EXPECT_TRUE(files->SelectById(command));
      // The list opens with the chosen template marked in its own folder,
      // and nothing of the top level marked in its place.
      bool dropped = false;
      // This hook receives the menu when the button drops it, so its marks can be read without a
      // user. It captures locals by reference and is removed right after OnDrop, and the dropped
      // flag proves that it ran.
      SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
        dropped = true;
        for (wxMenuItem* item : menu.GetMenuItems()) {
          // Submenus and separators are passed over. Only templates lying directly in the top
          // level are checked to be unmarked.
          if (item->IsSubMenu() || item->IsSeparator()) continue;
          EXPECT_FALSE(item->IsChecked() || IsMenuItemShownAsDefault(item)) << item->GetItemLabelText();
        }
        // The chosen item is looked for in the submenu only, and it must carry both marks, the
        // check and the default.
        const wxMenuItem* chosen = sub ? sub->GetSubMenu()->FindItem(WxIdFromCommand(UINT(command))) : nullptr;
        EXPECT_TRUE(chosen && chosen->IsChecked() && IsMenuItemShownAsDefault(chosen));
        return 0;
      });
      files->OnDrop();
      SetMenuTrackHookForTesting(nullptr);
      EXPECT_TRUE(dropped);
      page->OnDefaultFileChosen(CTemplatePrefsPage::kMovieKind);
      EXPECT_EQ(page->m_kinds[CTemplatePrefsPage::kMovieKind].defaultFile, wide);
      EXPECT_EQ(files->GetLabel(), "wide");
      host.Show();
      Pump(0.3);
      if (button == 1) Screenshot(&host, "templates-page-sub-folder");
      dlg.PressButton(button);
      return 0;
    });
    dlg.DoModal();
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(ran);
    const bool ok = button == 1;
    // The same checks serve both rounds: after OK the tree lists the template, the mode is 1 and
    // the default file is the chosen one; after Cancel none of this holds.
    EXPECT_EQ(TreeLists(GetContentTree(EContentTree::kMovieTemplates), wide), ok);
    CMovieTemplateLocation stored;
    EXPECT_EQ(stored.GetMode(), ok ? 1 : 0);
    EXPECT_EQ(stored.GetDefaultFilePath() == wide, ok);
  }
  CMovieTemplateLocation stored;
  stored.SetMode(0);
  stored.SetDefaultFile(CString());
  // The tree is rebuilt last, once the settings no longer use the user's folder, so it does not
  // keep files of a temporary directory that goes away with this test.
  ReloadContentTree(EContentTree::kMovieTemplates);
}

// Runs the whole check against a local server with a canned reply, then looks at the request the
// server received and at the message the user would have seen.
TEST(PreferencesDialog, CheckForUpdateAsksTheAddressOfTheSettings) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  test_support::TinyHttpServer server("HTTP/1.0 200 OK\r\n\r\nversion: 999.0\ndownload: https://example.test/999\n");
  WriteProfileString(u"Options", u"Updates_Host", CString::FromUtf8(server.Url("")));
  ScopedServices<ScriptedServices> services;
  // The answer is queued before the command runs, so that it is ready when the question about the
  // new version is asked.
  services->messageAnswers.push_back(MessageBoxResult{IDNO});
  ASSERT_TRUE(Frame()->ExecuteCommand(CUpdatePrefsPage::kCheckCommand));
  // The reply and the message arrive while events are processed, so the test pumps until a message
  // exists or the time is up.
  EXPECT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 15));
  // The host is cleared before the assertion on the message count, which could end the test early
  // and leave the setting pointing at this server.
  WriteProfileString(u"Options", u"Updates_Host", CString());
  // The address the check asks on the update host: the program's version,
  // its language and the product, no test versions.
  const std::string version = FileVersionInfo::Program().GetProductVersion().ToUtf8();
  // rfind with position 0 can match only at the very start, so this tests that the request begins
  // with this line. The frequency is sent empty and showprerel is 0.
  EXPECT_EQ(server.request.rfind("GET /downloadupdate.php?p=38&b=" + version + "&l=ENU&checkfreq=&showprerel=0 HTTP/", 0),
            0u)
      << server.request;
  // An assertion, not an expectation, because the next line reads the first message.
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.ToUtf8().find("999.0"), std::string::npos);
  EXPECT_TRUE(services->opened.empty()) << "No: the download page stays closed";
}

}  // namespace
}  // namespace app_test
