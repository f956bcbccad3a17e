// The script editor control: colouring by the language's and the user's
// keywords, auto-indent and "}" alignment, brace matching, templates, the
// error line, and find and replace with regular expressions and whole words.
#include <wx/frame.h>
#include <wx/sizer.h>

#include "action_editor/script_editor.h"
#include "editor_env.h"
#include "script/frontend/script_colouring.h"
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

TEST_F(ScriptEditor, InsertsTemplatesAtTheCaret) {
  CScriptEditorCtrl* e = Make(u"on (press) {\n    \n}");
  e->GotoPos(e->GetLineEndPosition(1));
  int index = -1;
  for (int i = 0; i < CScriptEditorCtrl::GetTemplateCount(); ++i)
    if (CScriptEditorCtrl::GetTemplateLabel(i) == CString(u"if (...) {...}")) index = i;
  ASSERT_GE(index, 0);
  e->InsertTemplate(index);
  EXPECT_EQ(FromWx(e->GetText()).ToUtf8(), "on (press) {\n    if () {\n    }\n}");
  EXPECT_EQ(e->GetCurrentPos(), e->PositionFromLine(1) + 8) << "the caret waits in the condition";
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

TEST_F(ScriptEditor, MarksTheErrorLine) {
  CScriptEditorCtrl* e = Make(u"a = 1;\nb = ;\n");
  e->SetErrorLine(1, CString(u"Expecting an expression"));
  EXPECT_NE(e->MarkerGet(1), 0);
  EXPECT_EQ(e->MarkerGet(0), 0);
  e->SetErrorLine(-1, CString());
  EXPECT_EQ(e->MarkerGet(1), 0);
}

}  // namespace
}  // namespace editor_test
