// The script editor control: colouring by the language's and the user's
// keywords, auto-indent and "}" alignment, brace matching, templates, the
// error line, and find and replace with regular expressions and whole words.
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action_editor/script_editor.h"
#include "action_editor/script_templates.h"
#include "controls/mouse_anchor.h"
#include "editor_env.h"
#include "script/frontend/script_colouring.h"
#include "platform/profile.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_convert.h"

namespace editor_test {
namespace {

class ScriptEditor : public EditorWindowTest {
 protected:
  CScriptEditorCtrl* Make(const char16_t* text) {
    auto* editor = new CScriptEditorCtrl(Frame());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND);
    Frame()->SetSizer(sizer);
    Frame()->Layout();
    editor->SetScriptText(CString(text));
    editor->Colourise(0, -1);
    Pump();
    return editor;
  }
  int StyleOf(CScriptEditorCtrl* e, const char16_t* word, int nth = 0) {
    const CString text = e->GetScriptText();
    int at = -1;
    for (int i = 0; i <= nth; ++i) at = text.Find(CString(word), at + 1);
    return at < 0 ? -1 : e->GetStyleAt(at);
  }
};

TEST_F(ScriptEditor, ColoursByTheLanguageAndTheUsersKeywords) {
  GetScriptEditSettings().userKeywords = {CString(u"myWord")};
  CScriptEditorCtrl* e = Make(u"if (myWord) {\n  trace(\"text\"); // note\n}\n/* a\n block */ x = 12;\n");
  EXPECT_EQ(StyleOf(e, u"if"), kScriptStyleKeyword);
  EXPECT_EQ(StyleOf(e, u"myWord"), kScriptStyleUserKeyword);
  EXPECT_EQ(StyleOf(e, u"\"text\""), kScriptStyleString);
  EXPECT_EQ(StyleOf(e, u"// note"), kScriptStyleComment);
  EXPECT_EQ(StyleOf(e, u"block"), kScriptStyleComment) << "a block comment over lines";
  EXPECT_EQ(StyleOf(e, u"x ="), kScriptStyleDefault);
  EXPECT_EQ(StyleOf(e, u"12"), kScriptStyleNumber);
  // Closing the comment early re-colours the lines after it.
  e->InsertText(e->PositionFromLine(3) + 4, "*/");
  e->Colourise(0, -1);
  EXPECT_EQ(StyleOf(e, u"block"), kScriptStyleDefault);
  Screenshot(Frame());
  GetScriptEditSettings().SetDefaults();
}

// A click between the backticks of a placeholder selects it whole, the
// backticks too; right before the opening backtick it does not.
TEST_F(ScriptEditor, AClickInAPlaceholderSelectsItWhole) {
  struct SCase {
    const char16_t* line;
    int column;
    int start, end;  // -1: no placeholder
  };
  const SCase cases[] = {
      {u"if (`condition`) {", 5, 4, 15},   {u"if (`condition`) {", 10, 4, 15},
      {u"if (`condition`) {", 14, 4, 15},  {u"if (`condition`) {", 4, -1, -1},
      {u"if (`condition`) {", 15, -1, -1}, {u"`a` + `b`", 7, 6, 9},
      {u"`a` + `b`", 4, -1, -1},           {u"only ` one", 7, -1, -1},
  };
  for (const SCase& c : cases) {
    int start = -1, end = -1;
    const bool found = FindPlaceholderAt(CString(c.line), c.column, start, end);
    EXPECT_EQ(found, c.start >= 0) << CString(c.line).ToUtf8() << " at " << c.column;
    if (found) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(end, c.end);
    }
  }
  // With the mouse in the editor.
  CScriptEditorCtrl* e = Make(u"x = 1;\nif (`condition`) {\n}\n");
  const int at = e->PositionFromLine(1) + 8;
  const wxPoint p = e->ClientToScreen(e->PointFromPosition(at)) + wxPoint(2, e->TextHeight(1) / 2);
  wxUIActionSimulator sim;
  sim.MouseMove(p);
  Pump();
  sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return e->GetSelectedText() == "`condition`"; }, 3))
      << e->GetSelectedText().utf8_str();
  Screenshot(Frame());
}

TEST_F(ScriptEditor, IndentsNewLinesAndAlignsClosingBraces) {
  CScriptEditorCtrl* e = Make(u"on (press) {");
  e->GotoPos(e->GetLength());
  e->SetFocus();
  e->CmdKeyExecute(wxSTC_CMD_NEWLINE);
  Pump();
  EXPECT_EQ(e->GetLineIndentation(1), 4);
  e->AddText("stop();");
  e->CmdKeyExecute(wxSTC_CMD_NEWLINE);
  Pump();
  EXPECT_EQ(e->GetLineIndentation(2), 4);
  // The control sends the character-added notice for typed keys only.
  wxStyledTextEvent typed(wxEVT_STC_CHARADDED, e->GetId());
  e->AddText("}");
  typed.SetKey('}');
  typed.SetEventObject(e);
  e->ProcessWindowEvent(typed);
  EXPECT_EQ(e->GetLineIndentation(2), 0);
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "on (press) {\n    stop();\n}");
}

TEST_F(ScriptEditor, MatchesBraces) {
  CScriptEditorCtrl* e = Make(u"f(a[1], {b: 2});");
  e->GotoPos(1);  // after "f", before "("
  e->SetFocus();
  wxStyledTextEvent update(wxEVT_STC_UPDATEUI, e->GetId());
  update.SetEventObject(e);
  e->ProcessWindowEvent(update);
  EXPECT_EQ(e->GetBraceA(), 1);
  EXPECT_EQ(e->GetBraceB(), 14);
  e->GotoPos(4);  // after "["
  e->ProcessWindowEvent(update);
  EXPECT_EQ(e->GetBraceA(), 3);
  EXPECT_EQ(e->GetBraceB(), 5);
  e->SetScriptText(CString(u"f(a;"));
  e->GotoPos(2);
  e->ProcessWindowEvent(update);
  EXPECT_EQ(e->GetBraceA(), 1);
  EXPECT_EQ(e->GetBraceB(), -1) << "an unmatched brace is shown bad";
}

// A template inserts its caption without blanks and without the parts the
// user fills in, in place of the selection; the caret waits after its
// first "(" or "?" (at the end without one).
TEST_F(ScriptEditor, TemplatesInsertTheirTextWithTheCaretInTheFirstBlank) {
  struct Case {
    const char16_t* popup;
    const char16_t* caption;
    const char* before;  // the inserted text up to the caret
    const char* after;   // and after it
  } const cases[] = {
      {u"Functions", u"substring({string},{from},{to})", "substring(", ",,)"},
      {u"Operators>Logical", u"{cond} ? {then} : {else}", "?", ":"},
      {u"Operators>Logical", u"&&&& { and }", "&&", ""},
      {u"Operators>Arithmetic", u"&& { bitwise and }", "&", ""},
      {u"Operators>Type", u"typeof {value}", "typeof", ""},
      {u"Special Names", u"_level{number}", "_level", ""},
      {u"Math", u"Math.clamp({number},{lo},{hi})", "Math.clamp(", ",,)"},
      {u"Object>Target Object>Movie Control>Load/unload", u"{targetobject}.loadMovie({url},'GET')", ".loadMovie(",
       ",'GET')"},
  };
  int count = 0;
  const SScriptTemplate* templates = ScriptTemplates(count);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.caption).ToUtf8());
    int index = -1;
    for (int i = 0; i < count; ++i)
      if (CString(templates[i].popup) == CString(c.popup) && CString(templates[i].caption) == CString(c.caption))
        index = i;
    ASSERT_GE(index, 0) << "in its popup";
    // "x" is selected: the template takes its place.
    CScriptEditorCtrl* e = Make(u"a = x;");
    e->SetSelection(4, 5);
    e->InsertTemplate(index);
    EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), std::string("a = ") + c.before + c.after + ";");
    EXPECT_EQ(e->GetCurrentPos(), int(4 + std::strlen(c.before)));
    EXPECT_EQ(e->GetSelectionStart(), e->GetSelectionEnd());
  }
}

// The right click's menu follows the script: editable and coloured, it
// offers the editing commands, the custom keywords, the template popups,
// the line numbers, Reformat Text and Settings...; read-only (uncoloured)
// only what changes nothing; in simplified scripting whole statements and
// only what can act. Its items do what they say.
TEST_F(ScriptEditor, TheContextMenuFollowsTheScript) {
  using E = CScriptEditorCtrl;
  // The top level's items: id -> enabled; a popup by its label.
  auto items = [](wxMenu& menu) {
    std::map<int, bool> out;
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && !item->IsSubMenu()) out[item->GetId()] = item->IsEnabled();
    return out;
  };
  auto popup = [](wxMenu& menu, const char* label) -> wxMenu* {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (item->IsSubMenu() && item->GetItemLabelText() == label) return item->GetSubMenu();
    return nullptr;
  };
  ScriptEditSettings& settings = GetScriptEditSettings();
  const ScriptEditSettings kept = settings;
  settings.userKeywords.clear();
  CScriptEditorCtrl* e = Make(u"myWord = 1;\nif (a) {\nb();\n}");
  bool opened = false;
  e->SetOpenSettings([&] { opened = true; });
  // The menu's items, and the frame's Cut, Copy and Paste agree with it:
  // on exactly when the menu offers them able to act.
  auto offered = [&](wxMenu& menu) {
    std::map<int, bool> got = items(menu);
    for (int id : {E::kMenuCut, E::kMenuCopy, E::kMenuPaste})
      EXPECT_EQ(e->IsClipboardCommandOn(id), got.count(id) && got.at(id)) << "item " << id;
    return got;
  };

  // Coloured, the caret in "myWord", nothing selected: no Cut, Copy,
  // Delete or Deselect All; the word may become a keyword.
  e->GotoPos(2);
  std::unique_ptr<wxMenu> menu(e->BuildContextMenu());
  std::map<int, bool> got = offered(*menu);
  const std::map<int, bool> coloured = {
      {E::kMenuUndo, false},       {E::kMenuRedo, false},      {E::kMenuPaste, e->CanPaste()},
      {E::kMenuSelectAll, true},   {E::kMenuAddKeyword, true}, {E::kMenuRemoveKeyword, false},
      {E::kMenuLineNumbers, true}, {E::kMenuReformat, true},   {E::kMenuSettings, true},
      {E::kMenuShowOutlining, true},
  };
  EXPECT_EQ(got, coloured);
  for (const char* name : {"Operators", "Functions", "Math", "Object", "Constants", "Special Names"})
    EXPECT_NE(popup(*menu, name), nullptr) << name;
  wxMenu* physics = popup(*popup(*popup(*popup(*menu, "Object"), "Target Object"), "Properties"), "Physics");
  ASSERT_NE(physics, nullptr);
  EXPECT_NE(popup(*physics, "Velocity"), nullptr);
  // Add To Custom Keywords: the word is the user's now, and coloured so.
  e->RunContextCommand(E::kMenuAddKeyword);
  EXPECT_TRUE(settings.IsUserKeyword(CString(u"myWord")));
  menu.reset(e->BuildContextMenu());
  EXPECT_FALSE(offered(*menu)[E::kMenuAddKeyword]);
  EXPECT_TRUE(offered(*menu)[E::kMenuRemoveKeyword]);
  e->RunContextCommand(E::kMenuRemoveKeyword);
  EXPECT_FALSE(settings.IsUserKeyword(CString(u"myWord")));

  // A selection: Cut, Copy, Delete and Deselect All come; a selection
  // that is no word takes no keyword item.
  e->SetSelection(0, 8);
  menu.reset(e->BuildContextMenu());
  got = offered(*menu);
  for (int id : {E::kMenuCut, E::kMenuCopy, E::kMenuDelete, E::kMenuDeselectAll}) EXPECT_TRUE(got[id]) << id;
  EXPECT_FALSE(got[E::kMenuAddKeyword]);
  EXPECT_FALSE(got[E::kMenuRemoveKeyword]);
  // Everything selected: no Select All.
  e->SelectAll();
  menu.reset(e->BuildContextMenu());
  EXPECT_EQ(offered(*menu).count(E::kMenuSelectAll), 0u);

  // Reformat Text indents by braces, as one undo step.
  e->GotoPos(0);
  e->RunContextCommand(E::kMenuReformat);
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "myWord = 1;\nif (a) {\n    b();\n}");
  e->Undo();
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "myWord = 1;\nif (a) {\nb();\n}");
  // Show Line Numbers switches the setting (every editor follows).
  const bool numbers = settings.lineNumbers;
  e->RunContextCommand(E::kMenuLineNumbers);
  EXPECT_NE(settings.lineNumbers, numbers);
  EXPECT_EQ(e->GetMarginWidth(0) > 0, settings.lineNumbers);
  e->RunContextCommand(E::kMenuLineNumbers);
  e->RunContextCommand(E::kMenuSettings);
  EXPECT_TRUE(opened);

  // Read-only, so uncoloured: Copy (with a selection), Select All, the
  // keywords, the line numbers and Settings...; no templates.
  e->SetScriptEditable(false);
  e->SetSelection(0, 6);
  menu.reset(e->BuildContextMenu());
  got = offered(*menu);
  const std::map<int, bool> readOnly = {
      {E::kMenuCopy, true},           {E::kMenuSelectAll, true},   {E::kMenuAddKeyword, true},
      {E::kMenuRemoveKeyword, false}, {E::kMenuLineNumbers, true}, {E::kMenuSettings, true},
      {E::kMenuShowOutlining, true},
  };
  EXPECT_EQ(got, readOnly);
  EXPECT_EQ(popup(*menu, "Operators"), nullptr);
  e->SetScriptEditable(true);

  // Simplified scripting: whole statements. Without a statement selected
  // only Paste and Show Line Numbers are offered; with one Cut, Copy and Delete
  // go to the panel.
  settings.simplifiedScripting = true;
  std::vector<int> guided;
  e->SetGuidedHandlers([&](int code) { return guided.push_back(code), true; }, nullptr);
  e->SetEmptySelection(0);
  e->EmptyUndoBuffer();
  menu.reset(e->BuildContextMenu());
  EXPECT_EQ(offered(*menu), (std::map<int, bool>{{E::kMenuPaste, true}, {E::kMenuLineNumbers, true}}))
      << "Show Margin is greyed, so left out with the rest that cannot act";
  e->SetFocus();
  Pump();
  e->SetSelectedActionRange({0, 11});
  menu.reset(e->BuildContextMenu());
  got = offered(*menu);
  for (int id : {E::kMenuCut, E::kMenuCopy, E::kMenuDelete}) EXPECT_TRUE(got[id]) << id;
  e->RunContextCommand(E::kMenuCopy);
  e->RunContextCommand(E::kMenuDelete);
  EXPECT_EQ(guided, (std::vector<int>{E::kGuidedCopy, E::kGuidedDelete}));
  e->SetPasteBlocked(true);
  menu.reset(e->BuildContextMenu());
  EXPECT_EQ(offered(*menu).count(E::kMenuPaste), 0u) << "blocked: left out";
  e->SetGuidedHandlers(nullptr, nullptr);
  settings = kept;
}

TEST_F(ScriptEditor, FindsAndReplacesWithRegularExpressionsAndWholeWords) {
  CScriptEditorCtrl* e = Make(u"count = 1;\ncounter = count + 2;\ntrace(count);\n");
  SScriptFind find;
  find.what = CString(u"count");
  find.wholeWord = true;
  e->GotoPos(0);
  ASSERT_TRUE(e->FindNext(find));
  EXPECT_EQ(e->GetSelectionStart(), 0);
  ASSERT_TRUE(e->FindNext(find));
  EXPECT_EQ(e->GetSelectionStart(), e->PositionFromLine(1) + 10) << "counter is not the word count";
  find.replacement = CString(u"total");
  EXPECT_EQ(e->ReplaceAll(find), 3);
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "total = 1;\ncounter = total + 2;\ntrace(total);\n");
  e->Undo();
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "count = 1;\ncounter = count + 2;\ntrace(count);\n") << "one undo step";

  SScriptFind regex;
  regex.what = CString(u"^([a-z]+) = ([0-9]+)");
  regex.replacement = CString(u"var \\1 = \\2");
  regex.regularExpression = true;
  EXPECT_EQ(e->ReplaceAll(regex), 1);
  EXPECT_EQ(FromWx(e->GetLine(0)).ToUtf8(), "var count = 1;\n");
  SScriptFind none;
  none.what = CString(u"absent");
  EXPECT_FALSE(e->FindNext(none));
  Screenshot(Frame());
}

// Show Outlining gives every editor its outline margin; a click there
// folds a block, Collapse All and Expand All fold them all, a fold state is
// restored where its blocks still are, and a find opens the block its match
// is in.
TEST_F(ScriptEditor, FoldsBlocksFromTheOutlineMarginAndItsMenu) {
  using E = CScriptEditorCtrl;
  using B = CScriptEditorCtrl::SFoldBlock;
  ScriptEditSettings& settings = GetScriptEditSettings();
  const ScriptEditSettings kept = settings;
  ASSERT_FALSE(E::IsOutliningShown()) << "the program starts with outlining off";
  const char16_t* kText =
      u"on (press) {\n"          // 0
      u"    if (a) {\n"          // 1
      u"        b();\n"          // 2
      u"    } else {\n"          // 3
      u"        c();\n"          // 4
      u"    }\n"                 // 5
      u"}\n"                     // 6
      u"/* one\n"                // 7
      u"   two */\n"             // 8
      u"if (d) { e(); }\n"       // 9: a block on one line folds nothing
      u"x = \"{\";\n";           // 10
  CScriptEditorCtrl* e = Make(kText);
  int changes = 0;
  e->SetFoldChanged([&] { ++changes; });
  auto start = [&](int line) { return e->PositionToOffset(e->PositionFromLine(line)); };
  auto end = [&](int line) { return e->PositionToOffset(e->GetLineEndPosition(line)); };
  auto ids = [](wxMenu& menu) {
    std::map<int, bool> out;
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && !item->IsSubMenu()) out[item->GetId()] = item->IsEnabled();
    return out;
  };

  // Off: the menu offers Show Outlining alone; no margin.
  std::unique_ptr<wxMenu> menu(e->BuildContextMenu());
  EXPECT_TRUE(ids(*menu).count(E::kMenuShowOutlining));
  EXPECT_FALSE(menu->IsChecked(E::kMenuShowOutlining));
  EXPECT_EQ(ids(*menu).count(E::kMenuCollapseAll) + ids(*menu).count(E::kMenuExpandAll), 0u);
  EXPECT_EQ(e->GetMarginWidth(2), 0);

  e->RunContextCommand(E::kMenuShowOutlining);
  EXPECT_TRUE(E::IsOutliningShown());
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"OutL", -1), 1);
  EXPECT_GT(e->GetMarginWidth(2), 0);
  const std::vector<B> all = {{start(0), end(6), false}, {start(1), end(2), false}, {start(3), end(5), false},
                              {start(7), end(8), false}};
  EXPECT_EQ(e->GetFoldingState(), all);
  menu.reset(e->BuildContextMenu());
  EXPECT_TRUE(menu->IsChecked(E::kMenuShowOutlining));
  EXPECT_TRUE(ids(*menu)[E::kMenuCollapseAll]);
  EXPECT_FALSE(ids(*menu)[E::kMenuExpandAll]);

  // A click on the minus sign of "if (a) {" folds its branch: "} else {"
  // stays in view.
  Frame()->Raise();
  Pump(0.05);
  const int lineHeight = e->TextHeight(1);
  const int marginX = e->GetMarginWidth(0) + e->GetMarginWidth(1) + e->GetMarginWidth(2) / 2;
  const wxPoint at = e->ClientToScreen(wxPoint(marginX, e->PointFromPosition(e->PositionFromLine(1)).y + lineHeight / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return changes == 1; }, 5)) << "the click folds the block and says so";
  EXPECT_FALSE(e->GetLineVisible(2));
  EXPECT_TRUE(e->GetLineVisible(3));
  EXPECT_EQ(e->GetCollapsedBlocks(), (std::vector<B>{{start(1), end(2), true}}));
  menu.reset(e->BuildContextMenu());
  EXPECT_TRUE(ids(*menu)[E::kMenuCollapseAll]);
  EXPECT_TRUE(ids(*menu)[E::kMenuExpandAll]);
  Pump(0.05);
  Screenshot(Frame(), "one-block-folded");

  // Collapse All: every block; the caret leaves the lines it hid for the
  // start of a line in view.
  e->GotoPos(e->PositionFromLine(4) + 9);
  e->RunContextCommand(E::kMenuCollapseAll);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(e->GetCollapsedBlocks().size(), 4u);
  EXPECT_TRUE(e->GetLineVisible(0));
  EXPECT_FALSE(e->GetLineVisible(3));
  EXPECT_TRUE(e->GetLineVisible(7));
  EXPECT_FALSE(e->GetLineVisible(8));
  EXPECT_TRUE(e->GetLineVisible(9));
  EXPECT_TRUE(e->GetLineVisible(e->GetCurrentLine()));
  EXPECT_EQ(e->GetCurrentPos(), e->PositionFromLine(e->GetCurrentLine()));
  menu.reset(e->BuildContextMenu());
  EXPECT_FALSE(ids(*menu)[E::kMenuCollapseAll]);
  EXPECT_TRUE(ids(*menu)[E::kMenuExpandAll]);
  Pump(0.05);
  Screenshot(Frame(), "all-collapsed");
  e->RunContextCommand(E::kMenuExpandAll);
  EXPECT_EQ(changes, 3);
  for (int line = 0; line < e->GetLineCount(); ++line) EXPECT_TRUE(e->GetLineVisible(line)) << line;

  // A kept state: the blocks that still are where it says fold again; one
  // that is gone is passed over.
  e->RestoreFolding({{start(3), end(5), true}, {start(2), end(9), true}});
  EXPECT_EQ(e->GetCollapsedBlocks(), (std::vector<B>{{start(3), end(5), true}}));
  EXPECT_EQ(changes, 3) << "restoring is not the user's folding";

  // Off: every line shows and the margin goes; on again, the folding is back.
  e->RunContextCommand(E::kMenuShowOutlining);
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"OutL", -1), 0);
  EXPECT_EQ(e->GetMarginWidth(2), 0);
  EXPECT_TRUE(e->GetLineVisible(4));
  menu.reset(e->BuildContextMenu());
  EXPECT_EQ(ids(*menu).count(E::kMenuExpandAll), 0u);
  e->RunContextCommand(E::kMenuShowOutlining);
  EXPECT_FALSE(e->GetLineVisible(4));

  // A match inside a folded block opens it.
  e->GotoPos(0);
  SScriptFind find;
  find.what = CString(u"c()");
  ASSERT_TRUE(e->FindNext(find));
  EXPECT_TRUE(e->GetLineVisible(4));

  // Typing a brace makes a block that folds at once.
  e->SetEmptySelection(e->GetLineEndPosition(10));
  e->AddText("\nif (f) {\n    g();\n}");
  e->Colourise(0, -1);
  EXPECT_EQ(e->GetFoldingState().back(), (B{start(11), end(13), false}));
  EXPECT_TRUE(e->ToggleBlock(11));
  EXPECT_FALSE(e->GetLineVisible(12));
  EXPECT_FALSE(e->ToggleBlock(10));

  E::ShowOutlining(false);
  settings = kept;
}

TEST_F(ScriptEditor, MarksTheErrorLine) {
  CScriptEditorCtrl* e = Make(u"a = 1;\nb = ;\n");
  // The error marker's bit (the caret's line carries the current-line
  // arrow beside it).
  const int error = 1 << 1;
  e->SetErrorLine(1, CString(u"Expecting an expression"));
  EXPECT_NE(e->MarkerGet(1) & error, 0);
  EXPECT_EQ(e->MarkerGet(0) & error, 0);
  e->SetErrorLine(-1, CString());
  EXPECT_EQ(e->MarkerGet(1) & error, 0);
}

// The middle button's anchor in the script editor and in a list: a press
// shows it, the pointer held below it scrolls down, a click ends it; a
// script that fits shows none (and the press goes on as usual).
TEST_F(ScriptEditor, TheMiddleButtonAnchorScrollsTheScriptAndAList) {
  auto middleDown = [](wxWindow* w, wxPoint at) {
    wxMouseEvent e(wxEVT_MIDDLE_DOWN);
    e.SetPosition(at);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  };
  auto leftDown = [](wxWindow* w, wxPoint at) {
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(at);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  };
  std::u16string script;
  for (int i = 0; i < 300; ++i) script += u"trace(" + std::u16string(1, char16_t(u'a' + i % 26)) + u");\n";
  CScriptEditorCtrl* e = Make(script.c_str());
  ASSERT_EQ(e->GetFirstVisibleLine(), 0);
  middleDown(e, wxPoint(60, 60));
  ASSERT_TRUE(IsMouseAnchorShown(e));
  for (int i = 0; i < 3; ++i) StepMouseAnchor(e, wxPoint(60, 60 + 100));
  EXPECT_GT(e->GetFirstVisibleLine(), 3);
  leftDown(e, wxPoint(60, 60));
  EXPECT_FALSE(IsMouseAnchorShown(e));

  e->SetScriptText(CString(u"x = 1;"));
  Pump();
  middleDown(e, wxPoint(60, 20));
  EXPECT_FALSE(IsMouseAnchorShown(e)) << "nothing to scroll";

  auto* list = new wxListCtrl(Frame(), wxID_ANY, wxDefaultPosition, wxSize(200, 120), wxLC_REPORT);
  list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 150);
  for (int i = 0; i < 100; ++i) list->InsertItem(i, wxString::Format("item %d", i));
  Pump();
  wxWindow* rows = AttachListMouseAnchor(list);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(list->GetTopItem(), 0);
  middleDown(rows, wxPoint(50, 30));
  ASSERT_TRUE(IsMouseAnchorShown(rows));
  for (int i = 0; i < 3; ++i) StepMouseAnchor(rows, wxPoint(50, 30 + 60));
  Pump();
  EXPECT_GT(list->GetTopItem(), 3);
  leftDown(rows, wxPoint(50, 30));
  EXPECT_FALSE(IsMouseAnchorShown(rows));
  list->Destroy();
}

}  // namespace
}  // namespace editor_test
