// Script edit fields: indentation on Enter and "}", snippets, colouring by
// validity, the popup editor and the script combo box.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <functional>

#include "shell/framework/script_edit.h"
#include "shell/framework/wx_convert.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Checks script fields in two layers: first the plain text functions behind indentation and
// snippets, then real controls on a frame. The ScriptFields fixture sets a syntax checker of its
// own, so the colours follow from two simple rules and not from a real parser. An edit field
// changes colour through the delayed check after a text change or through CheckNow, while the
// combo box is expected to have its colour as soon as SetValue returns.
TEST(ScriptEditText, IndentBracesAndSnippets) {
  using namespace script_edit;
  EXPECT_EQ(LeadingWidth(u"  \tx"), 8);
  EXPECT_EQ(LeadingWidth(u"    x"), 4);
  const CString text = u"  if (a) {";
  EXPECT_EQ(AutoIndentWidth(text, text.GetLength(), 4), 6) << "one unit more after \"{\"";
  EXPECT_EQ(AutoIndentWidth(u"  x = 1;", 8, 4), 2);
  // Caret 5 is just behind the line break, where the line is still empty, so the 2 comes from "
  // x;".
  EXPECT_EQ(AutoIndentWidth(u"  x;\n", 5, 4), 2) << "at a line start: the line before";
  EXPECT_EQ(AutoIndentWidth(CString(), 0, 4), 0);

  struct Case {
    const char16_t* text;
    int expected;
  } cases[] = {
      {u"  if (a) {\n      x = \"}\"; // }\n      /* } */\n", 2},
      {u"f() {\n    while (b) {\n        y;\n    }\n", 0},
      {u"no braces\n", -1},
      {u"    g('{');\n", -1},
  };
  // -1 means that no open brace was found. In the first case the braces in the string and in both
  // comments do not count, which leaves the "{" of the line indented by 2. In the second the inner
  // "}" closes the while, so the brace of f() at 0 is left. The quoted brace of the last case
  // opens nothing.
  for (const Case& c : cases) {
    const CString t = c.text;
    EXPECT_EQ(MatchingBraceIndent(t, t.GetLength()), c.expected) << t.ToUtf8();
  }

  int caret = -1;
  // Hints in braces and the spaces around them are dropped, and "&&" stands for one "&", so four
  // give two.
  EXPECT_EQ(SnippetText(u"{cond} ? {then} : {else}", &caret), u"?:");
  EXPECT_EQ(SnippetText(u" % { mod } ", &caret), u"%");
  EXPECT_EQ(SnippetText(u"&&&& {and}", &caret), u"&&");
  EXPECT_EQ(SnippetText(u"trace(? {value})", &caret), u"trace(?)");
  EXPECT_EQ(caret, 6) << "after the \"(\"";
}

class ScriptFields : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Text parses unless it holds "@"; expressions have no ";".
    SetScriptSyntaxChecker([this](const CString& text, ScriptCheckMode mode, const CSymbolObj*, CString* message) {
      ++checks;
      if (message) *message = u"checked";
      if (text.Find(u'@') >= 0) return false;
      return mode != ScriptCheckMode::Expression || text.Find(u';') < 0;
    });
    frame = new wxFrame(nullptr, wxID_ANY, "script", wxDefaultPosition, wxSize(400, 300));
    panel = new wxPanel(frame);
    frame->Show();
  }
  void TearDown() override {
    // The checker captures this fixture, so it is withdrawn before the fixture goes.
    SetScriptSyntaxChecker(nullptr);
    frame->Destroy();
    // Destroy only queues a frame for deletion; the event loop has to run for it to go, and the
    // fields go with it.
    Pump();
    WindowTest::TearDown();
  }
  int checks = 0;
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

// Points at no object and must never be dereferenced. The fixture's checker ignores its symbol
// argument, so all that counts here is that it is not null.
const CSymbolObj* const kSymbol = reinterpret_cast<const CSymbolObj*>(0x1000);

TEST_F(ScriptFields, TypingIndentsAndAlignsBraces) {
  auto* field = new CXEditForScript;
  ASSERT_TRUE(field->Create(panel, 500, "  if (a) {", wxPoint(0, 0), wxSize(300, 120)));
  field->SetInsertionPointEnd();
  EXPECT_TRUE(field->HandleChar(WXK_RETURN, false, false));
  EXPECT_EQ(field->GetValue(), "  if (a) {\n      ");
  field->WriteText("x;");
  field->HandleChar(WXK_RETURN, false, false);
  EXPECT_EQ(field->GetValue(), "  if (a) {\n      x;\n      ");
  // The brace replaces the six spaces of its line by the two of the "if" line.
  EXPECT_TRUE(field->HandleChar('}', false, false));
  EXPECT_EQ(field->GetValue(), "  if (a) {\n      x;\n  }") << "aligned with the line of \"{\"";
  // Snippets go in at the caret.
  field->ChangeValue("a");
  field->SetInsertionPointEnd();
  field->InsertSnippet(u"{cond} ? {then} : {else}");
  EXPECT_EQ(field->GetValue(), "a?:");
}

TEST_F(ScriptFields, TextTurnsRedWhenItDoesNotParseAndBlueAgain) {
  auto* field = new CXEditForScript;
  ASSERT_TRUE(field->Create(panel, 501, "", wxPoint(0, 0), wxSize(300, 60)));
  field->ChangeValue("x = @;");
  // CheckNow returns true for a text that is invalid, so false here does not mean that "x = @;"
  // parsed; the count shows that the checker was not even asked.
  EXPECT_FALSE(field->CheckNow()) << "without an owning symbol nothing turns red";
  EXPECT_EQ(checks, 0);
  field->SetOwningSymbol(kSymbol);
  // ChangeValue sends no text event, so this makes the text differ without starting a check, and
  // the SetValue below is a real change.
  field->ChangeValue("x = @@;");
  field->SetValue("x = @;");  // a change starts the delayed check
  EXPECT_TRUE(field->IsCheckPending());
  EXPECT_TRUE(PumpUntil([&] { return field->IsInvalid(); }, 3)) << "red a double-click time later";
  EXPECT_EQ(field->GetForegroundColour(), CXEditForScript::InvalidColour());
  field->SetValue("x = 1;");
  EXPECT_TRUE(PumpUntil([&] { return !field->IsInvalid(); }, 3));
  EXPECT_EQ(field->GetForegroundColour(), CXEditForScript::ValidColour());
  // An expression check refuses statements; statements-or-expression takes
  // either.
  field->ValidateAsExpression();
  // "x = 1;" holds a ";", which the checker refuses in Expression mode only.
  EXPECT_TRUE(field->CheckNow());
  field->ValidateAsStatementsOrExpression();
  EXPECT_FALSE(field->CheckNow());
  field->ChangeValue("");
  EXPECT_FALSE(field->CheckNow()) << "an empty text is never red";
}

TEST_F(ScriptFields, PopupEditorCommitsOrCancels) {
  auto* target = new wxPanel(panel, wxID_ANY, wxPoint(10, 10), wxSize(120, 24));
  int finishedId = 0;
  panel->Bind(EVT_EDITPOPUP_FINISHED, [&](wxCommandEvent& e) { finishedId = e.GetInt(); });
  CString text = u"old";
  CXEditPopup* popup = nullptr;
  // The constructor stores the new popup in the pointer it is given, and the pointer turns null
  // once the popup is gone. The number is what a commit reports in its event (78 further down),
  // while the window's own id is kControlId.
  new CXEditPopup(&popup, 77, &text);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->CreateOver(target, panel));
  EXPECT_EQ(popup->GetId(), CXEditPopup::kControlId);
  popup->ChangeValue("changed");
  popup->Finish(true);
  EXPECT_EQ(text, u"old") << "Escape leaves the string";
  EXPECT_EQ(finishedId, 0) << "and says nothing";
  PumpUntil([&] { return popup == nullptr; }, 1);
  EXPECT_EQ(popup, nullptr);

  new CXEditPopup(&popup, 78, &text);
  ASSERT_TRUE(popup->CreateOver(target, panel));
  popup->ChangeValue("a much longer text than the control is wide");
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  popup->ProcessWindowEvent(enter);
  EXPECT_EQ(text, u"a much longer text than the control is wide");
  EXPECT_EQ(finishedId, 78);
}

// A field greyed after it was drawn, by itself or with its whole form,
// takes the greyed colours, a read-only one grey text; given back, it shows
// its script colour again. A combo box whose text turns literal drops the
// script colour.
// A fresh multi-line field that holds more lines than it shows is entered
// at its top when the keyboard comes to it other than by a click; one that
// shows all its lines keeps its caret.
TEST_F(ScriptFields, AFreshLongFieldIsEnteredAtItsTop) {
  wxString lines;
  for (int i = 0; i < 60; ++i) lines += wxString::Format("line%d = %d;\n", i, i);
  const struct {
    const char* what;
    wxString text;
    bool toTop;
  } cases[] = {{"more lines than it shows", lines, true}, {"all lines shown", "a = 1;\nb = 2;", false}};
  // Takes the keyboard focus first, so that the field under test gains it without a click.
  auto* other = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 200), wxSize(100, -1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* field = new CXEditForScript;
    ASSERT_TRUE(field->Create(panel, 505, c.text, wxPoint(0, 0), wxSize(300, 80), wxTE_MULTILINE));
    Pump();
    field->SetInsertionPointEnd();
    const long end = field->GetInsertionPoint();
    // With the caret at 0 already, both outcomes would look the same.
    ASSERT_GT(end, 0);
    other->SetFocus();
    Pump();
    field->SetFocus();
    Pump();
    EXPECT_EQ(field->GetInsertionPoint(), c.toTop ? 0 : end);
    field->Destroy();
    Pump();
  }
}

TEST_F(ScriptFields, GreyedAndReadOnlyFieldsChangeTheirColours) {
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  auto* field = new CXEditForScript;
  ASSERT_TRUE(field->Create(panel, 503, "x = 1;", wxPoint(0, 0), wxSize(300, -1), 0));
  Pump();
  EXPECT_EQ(field->GetForegroundColour(), CXEditForScript::ValidColour());
  const struct {
    const char* what;
    std::function<void(bool)> turn;
    wxColour text, back;
  } cases[] = {
      {"the field greyed", [&](bool on) { field->Enable(on); }, grey, face},
      {"its form greyed", [&](bool on) { panel->Enable(on); }, grey, face},
      {"the field read-only", [&](bool on) { field->SetEditable(on); }, grey, window},
  };
  // Each case switches off and on again, so the next one starts from an enabled, editable field in
  // its script colour.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.turn(false);
    Pump();
    EXPECT_EQ(field->GetForegroundColour(), c.text);
    EXPECT_EQ(field->GetBackgroundColour(), c.back);
    c.turn(true);
    Pump();
    EXPECT_EQ(field->GetForegroundColour(), CXEditForScript::ValidColour());
    EXPECT_EQ(field->GetBackgroundColour(), window);
  }

  auto* combo = new CXComboBoxForScript;
  ASSERT_TRUE(combo->Create(panel, 504, "", wxPoint(0, 40), wxSize(200, -1)));
  combo->SetValue("x @");
  EXPECT_EQ(combo->GetForegroundColour(), CXEditForScript::InvalidColour());
  combo->SetScriptMode(false);
  EXPECT_EQ(combo->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))
      << "literal text in the script colour";
  // The text has not changed, so the switch alone must bring back the red.
  combo->SetScriptMode(true);
  EXPECT_EQ(combo->GetForegroundColour(), CXEditForScript::InvalidColour());
}

TEST_F(ScriptFields, ComboBoxColoursItsText) {
  auto* combo = new CXComboBoxForScript;
  ASSERT_TRUE(combo->Create(panel, 502, "", wxPoint(0, 0), wxSize(200, -1)));
  combo->SetValue("x @");
  EXPECT_TRUE(combo->IsInvalid());
  EXPECT_EQ(combo->GetForegroundColour(), CXEditForScript::InvalidColour());
  combo->SetValue("x + 1");
  EXPECT_FALSE(combo->IsInvalid());
  // "x;" would pass as a statement; with this set before the text, it fails as an expression.
  combo->m_bCheckAsExpression = true;
  combo->SetValue("x;");
  EXPECT_TRUE(combo->IsInvalid());
}

}  // namespace
}  // namespace fw_test
