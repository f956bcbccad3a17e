// The Script Editor page of the preferences in the application, by
// simulated input: Convert tabs to spaces turns the tabs of the movie's
// scripts into blanks as one undo step, Reset to defaults keeps the
// keep-tabs choice, a tab size of 0 is refused with a note, line numbers
// turned off grey their colours, and OK stores the settings, which the
// script panel's editor takes at once.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "shell/framework/flat.h"
#include "shell/framework/script_edit.h"
#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "action_editor/script_prefs_page.h"
#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"

namespace app_test {
namespace {

using Page = CScriptEditorPrefsPage;

// The settings and one tabbed script are prepared first, the page is then worked by mouse and
// keyboard from a hook that runs during DoModal, and the stored results are checked after the
// dialog has closed.
TEST(ScriptEditorPreferences, ResetKeepsTabsATabSizeOfZeroIsRefusedAndOkReachesTheEditor) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  // A copy, kept to restore the settings at the end, while current is a reference to the live
  // settings, so the checks after OK read what the dialog stored there.
  const ScriptEditSettings saved = GetScriptEditSettings();
  ScriptEditSettings& current = GetScriptEditSettings();
  // Font size, line numbers, indent and the reformat flag start at values other than those
  // expected after OK (20 against 9, on against off, 4 against 2, 1 against 0), so a page that
  // stored nothing would fail.
  current.keepTabs = true;
  current.fontSize = 20;
  current.lineNumbers = true;
  current.indent = 4;
  current.Save();
  SetScriptIndentUnit(4);
  WriteProfileInt(u"ScriptPanel", u"RefmtOnLoad", 1);
  // A movie whose scene script is indented with a tab.
  ASSERT_TRUE(FrameWithNoMovies());
  ASSERT_TRUE(OpenNewMovie());
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* scene = dynamic_cast<CSymbolObj*>(root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  scene->SetScriptText(CString(u"onFrame (1) {\n\ttrace(1);\n}\n"), false);
  // A movie may have no state list, which counts as no undo steps.
  auto undoCount = [] { return ActiveMovie()->GetStateList() ? ActiveMovie()->GetStateList()->GetCount() : 0; };
  // Counted after the script is set, so that setting it is not taken for part of the conversion.
  const size_t undoBefore = undoCount();
  CScriptPanelBar* bar = Frame()->GetScriptPanelBar();
  ASSERT_NE(bar, nullptr);
  CScriptEditorCtrl* editor = bar->GetScriptPanel()->GetEditor();
  // Line numbers must be showing now, or the margin width of 0 expected after OK would prove
  // nothing.
  ASSERT_GT(editor->GetMarginWidth(0), 0);

  wxUIActionSimulator sim;
  // The simulator works in screen coordinates, hence the screen rectangle and its centre. The
  // ASSERT leaves only this lambda, not the test.
  auto click = [&](wxWindow* w) {
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.05);
    sim.MouseClick();
    Pump(0.2);
  };
  auto type = [&](wxWindow* field, const char* text) {
    click(field);
    PumpUntil([&] { return field->HasFocus(); }, 3);
    // Selecting everything first makes the typed text replace the old value instead of joining it.
    sim.Char('A', wxMOD_CONTROL);
    Pump(0.05);
    sim.Text(text);
    Pump(0.2);
  };
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CScriptEditorPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    host.Raise();
    // Simulated input goes to whatever is on the screen, so the dialog has to be visible and
    // active before the first click.
    PumpUntil([&] { return host.IsShownOnScreen() && host.IsActive(); }, 3);
    Pump(0.3);
    auto* size = dynamic_cast<wxTextCtrl*>(host.FindWindow(Page::kIdFontSize));
    auto* tabs = dynamic_cast<CXFlatButton*>(host.FindWindow(Page::kIdKeepTabs));
    auto* numbers = dynamic_cast<CXFlatButton*>(host.FindWindow(Page::kIdLineNumbers));
    EXPECT_TRUE(size && tabs && numbers);
    // The lambda returns an int, so the ASSERT macros, which return nothing, cannot be used here;
    // the controls are checked with EXPECT and a plain return.
    if (!size || !tabs || !numbers) return 0;
    EXPECT_EQ(size->GetValue(), "20");
    EXPECT_TRUE(host.FindWindow(Page::kIdSimplified)->IsEnabled()) << "every open script parses";
    // Convert tabs to spaces is offered while keep tabs is off, once.
    wxWindow* convert = host.FindWindow(Page::kIdConvertTabs);
    EXPECT_FALSE(convert->IsEnabled()) << "keep tabs is on";
    click(tabs);
    EXPECT_TRUE(PumpUntil([&] { return convert->IsEnabled(); }, 2));
    click(convert);
    EXPECT_TRUE(PumpUntil([&] { return !convert->IsEnabled(); }, 2)) << "converted once";
    // With an indent of 4 the single tab becomes four blanks. The script has already changed here,
    // while the dialog is still open and before OK.
    EXPECT_EQ(scene->GetRawScriptText().ToUtf8(), "onFrame (1) {\n    trace(1);\n}\n");
    // Keep tabs goes back on, the state that the reset must leave alone and OK must store.
    click(tabs);
    EXPECT_TRUE(PumpUntil([&] { return (tabs->GetCheck() > 0); }, 2));
    EXPECT_FALSE(convert->IsEnabled());
    // The size menu's choice shows in the size field.
    dynamic_cast<Page*>(host.FindWindow(Page::kIdFontSize)->GetParent())->ChooseFontSize(14);
    // 14 is neither the starting 20 nor the default 9, so the next check shows that the reset
    // itself changed the field.
    EXPECT_EQ(size->GetValue(), "14");
    click(host.FindWindow(Page::kIdReset));
    EXPECT_EQ(size->GetValue(), "9") << "the default size";
    EXPECT_TRUE((tabs->GetCheck() > 0)) << "keep tabs stays as it was";
    type(host.FindWindow(Page::kIdTabSize), "0");
    // The refused press must leave the dialog open, since the same controls are used again below
    // to enter a valid size.
    EXPECT_FALSE(dlg.PressButton(1)) << "a tab size of 0 is refused";
    EXPECT_EQ(host.FindWindow(Page::kIdTabSizeNote)->GetLabel(), "Enter an integer between 1 and 99.");
    type(host.FindWindow(Page::kIdTabSize), "2");
    // This one click is expected to clear the box, so it relies on the reset having left line
    // numbers on.
    click(numbers);
    EXPECT_TRUE(PumpUntil([&] { return (numbers->GetCheck() == 0); }, 2));
    EXPECT_FALSE(host.FindWindow(2124)->IsEnabled()) << "the line number colours follow their box";
    Screenshot(&host, "script-editor-page");
    EXPECT_TRUE(dlg.PressButton(1));
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(current.indent, 2);
  EXPECT_EQ(GetScriptIndentUnit(), 2) << "the dialogs' script fields indent by the new width at once";
  EXPECT_EQ(current.fontSize, 9);
  EXPECT_TRUE(current.keepTabs);
  EXPECT_FALSE(current.lineNumbers);
  // The fallback passed to each of these reads differs from the expected value, so a key that was
  // never written fails the check too.
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"Indent", 0), 2);
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"LNum", 1), 0);
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"RefmtOnLoad", 1), 0) << "applying writes reformat on load off";
  // This is the editor fetched before the dialog opened, so the new settings must reach an
  // existing control.
  EXPECT_EQ(editor->GetMarginWidth(0), 0) << "the editor hides its line numbers at once";
  EXPECT_EQ(editor->GetTabWidth(), 2);
  // Neither the refused press nor the accepted OK may add an undo step of its own.
  EXPECT_EQ(undoCount(), undoBefore + 1) << "the conversion is one undo step";
  CString undoText;
  EXPECT_TRUE(ActiveMovie()->CanUndo(&undoText));
  EXPECT_NE(undoText.Find(CString(u"Untabify")), -1) << undoText.ToUtf8();

  // A script that does not parse in an open movie keeps simplified
  // scripting off.
  EXPECT_TRUE(Page::AllOpenScriptsValid());
  // The assignment has no right-hand side, which is enough to make the script fail to parse.
  scene->SetScriptText(CString(u"onFrame (1) {\n    x = ;\n}\n"), false);
  EXPECT_FALSE(Page::AllOpenScriptsValid());

  current = saved;
  current.Save();
  SetScriptIndentUnit(saved.indent);
}

// Turning simplified scripting on and applying it lays out the scripts of
// every open movie, not only the active one's, in its own layout.
TEST(ScriptEditorPreferences, ApplyingSimplifiedScriptingLaysOutTheScriptsOfEveryOpenMovie) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  const ScriptEditSettings saved = GetScriptEditSettings();
  ScriptEditSettings& current = GetScriptEditSettings();
  // Starts off, so that the single click below turns it on.
  current.simplifiedScripting = false;
  current.Save();
  ASSERT_TRUE(FrameWithNoMovies());
  std::vector<CSymbolObj*> scenes;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(OpenNewMovie());
    // Each new movie is the active one right after it opens, which is how both scenes are
    // collected; by the time of OK only the second is active.
    auto* scene = dynamic_cast<CSymbolObj*>(ActiveMovie()->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(scene, nullptr);
    // The brace touches the parenthesis and the statement shares its line with the closing brace,
    // so a layout pass has something to change.
    scene->SetScriptText(CString(u"onFrame (1){\ntrace(1);}\n"), false);
    scenes.push_back(scene);
  }
  wxUIActionSimulator sim;
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CScriptEditorPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    host.Raise();
    PumpUntil([&] { return host.IsShownOnScreen() && host.IsActive(); }, 3);
    Pump(0.3);
    auto* simplified = dynamic_cast<CXFlatButton*>(host.FindWindow(Page::kIdSimplified));
    EXPECT_NE(simplified, nullptr);
    if (!simplified) return 0;
    EXPECT_TRUE(simplified->IsEnabled());
    const wxRect r = simplified->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.05);
    sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return simplified->GetCheck() > 0; }, 2));
    EXPECT_TRUE(dlg.PressButton(1));
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(current.simplifiedScripting);
  // The exact layout is not fixed here: the brace must have moved away from the parenthesis, the
  // statement must survive, and the text must differ from the original.
  for (CSymbolObj* scene : scenes) {
    const std::string text = scene->GetRawScriptText().ToUtf8();
    EXPECT_EQ(text.find("){"), std::string::npos) << text;
    EXPECT_NE(text.find("trace(1);"), std::string::npos) << text;
    EXPECT_NE(text, "onFrame (1){\ntrace(1);}\n");
  }
  // Clears the modified mark on both movies, since a modified document normally asks about saving
  // when it is closed.
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) d->SetModifiedFlag(FALSE);
  current = saved;
  current.Save();
}

}  // namespace
}  // namespace app_test
