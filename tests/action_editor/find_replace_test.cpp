// The script editor's Find and Replace window: opened by the editor's keys,
// typed into, its options (match case, whole word, regular expressions,
// direction, the "Selected Script" range), Find All's list, Replace All as
// one undo step with its count, and the choices kept in the profile.
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "action_editor/script_editor.h"
#include "action_editor/script_find_dialog.h"
#include "action_editor/script_panel.h"
#include "editor_env.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace editor_test {
namespace {

using Dialog = CustomFindReplaceDialog;

class FindReplace : public EditorWindowTest {
 protected:
  void TearDown() override {
    if (Dialog* d = Dialog::GetOpen()) d->Close();
    Pump(0.02);
    EditorWindowTest::TearDown();
  }
  CScriptEditorCtrl* Make(const char* text) {
    auto* editor = new CScriptEditorCtrl(Frame());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND);
    Frame()->SetSizer(sizer);
    Frame()->Layout();
    editor->SetScriptText(CString::FromUtf8(text));
    Pump();
    return editor;
  }
  template <class T>
  static T* Control(Dialog* d, int id) {
    return dynamic_cast<T*>(d->FindWindow(id));
  }
  static void Set(Dialog* d, const char* what, const char* with = "") {
    Control<wxTextCtrl>(d, Dialog::kIdFindWhat)->ChangeValue(wxString::FromUTF8(what));
    if (auto* r = Control<wxTextCtrl>(d, Dialog::kIdReplaceWith)) r->ChangeValue(wxString::FromUTF8(with));
    d->UpdateControls();
  }
  static void Tick(Dialog* d, int id, bool on) {
    if (auto* box = Control<CFlatCheckBox>(d, id)) box->SetValue(on);
    else Control<wxRadioButton>(d, id)->SetValue(true);
    d->UpdateControls();
  }
  static bool Enabled(Dialog* d, int id) { return d->FindWindow(id)->IsEnabled(); }
  static std::string Selected(CScriptEditorCtrl* e) { return std::string(e->GetSelectedText().utf8_str()); }
  static std::string Text(CScriptEditorCtrl* e) { return std::string(e->GetText().utf8_str()); }
  void ClickOn(wxWindow* w) {
    m_sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    Pump(0.02);
    m_sim.MouseClick();
  }
  std::vector<CString> Messages() {
    std::vector<CString> texts;
    for (const auto& m : (*m_services)->messages) texts.push_back(m.text);
    return texts;
  }
  wxUIActionSimulator m_sim;
};

// The editor's own search, without the window: each option as a user
// would combine them, the matches in text order.
TEST_F(FindReplace, TheOptionsSelectTheMatches) {
  struct Case {
    const char* what;
    bool matchCase, wholeWord, regex;
    std::vector<std::string> matches;  // the matched texts
  };
  const Case cases[] = {
      {"count", false, false, false, {"count", "Count", "count", "count", "count"}},
      {"count", true, false, false, {"count", "count", "count", "count"}},
      {"count", false, true, false, {"count", "Count", "count", "count"}},
      {"count", true, true, false, {"count", "count", "count"}},
      {"c[a-z]+t", false, false, true, {"count", "Count", "count", "count", "count"}},
      {"C[a-z]+t", true, false, true, {"Count"}},
      {"[0-9]+", false, false, true, {"1", "22", "3"}},
      {"^trace", false, false, true, {"trace"}},
      {"absent", false, false, false, {}},
  };
  CScriptEditorCtrl* e = Make("count = 1;\nCount = 22;\ncounter = count + 3;\ntrace(count);\n");
  for (const Case& c : cases) {
    SScriptFind find;
    find.what = CString::FromUtf8(c.what);
    find.matchCase = c.matchCase;
    find.wholeWord = c.wholeWord;
    find.regularExpression = c.regex;
    std::vector<std::string> found;
    for (const auto& [a, b] : e->FindAllMatches(find)) found.emplace_back(e->GetTextRange(a, b).utf8_str());
    EXPECT_EQ(found, c.matches) << c.what << " case " << c.matchCase << " word " << c.wholeWord;
  }
  // An empty match cannot stall the search.
  SScriptFind empty;
  empty.what = CString(u"x*");
  empty.regularExpression = true;
  EXPECT_LE(e->FindAllMatches(empty).size(), size_t(e->GetLength() + 1));
}

TEST_F(FindReplace, KeysOpenTheWindowAndTypingFindsOnwardsAndBack) {
  CScriptEditorCtrl* e = Make("a = 1;\nb = a;\ntrace(a);\n");
  Frame()->Raise();
  // The keys go where the pointer is (the virtual display has no window
  // manager to give a window the focus).
  ClickOn(e);
  ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(); }, 5));
  e->GotoPos(0);
  m_sim.Char('F', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Dialog::GetOpen() && Dialog::GetOpen()->IsShown(); }, 5)) << "Ctrl+F opens Find";
  Dialog* d = Dialog::GetOpen();
  EXPECT_TRUE(d->IsFindOnly());
  EXPECT_FALSE(d->FindWindow(Dialog::kIdReplaceWith)->IsShown());
  auto* what = Control<wxTextCtrl>(d, Dialog::kIdFindWhat);
  ASSERT_TRUE(PumpUntil([&] { return what->HasFocus(); }, 5)) << "the find text takes the keys";
  EXPECT_FALSE(Enabled(d, Dialog::kIdFindNext)) << "nothing to find yet";
  ClickOn(what);
  m_sim.Text("a;");
  ASSERT_TRUE(PumpUntil([&] { return what->GetValue() == "a;"; }, 5)) << "typed: " << what->GetValue() << " editor: " << Text(e);
  EXPECT_TRUE(Enabled(d, Dialog::kIdFindNext));
  // Enter finds (it puts no line break into the text); Ctrl+Enter starts a
  // second line.
  m_sim.Char(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return e->GetSelectionStart() == e->PositionFromLine(1) + 4; }, 5));
  EXPECT_EQ(Selected(e), "a;");
  EXPECT_EQ(what->GetValue(), "a;");
  Screenshot(d, "find");
  m_sim.Char(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return what->GetValue() == "a;\n"; }, 5)) << what->GetValue();
  EXPECT_EQ(e->GetSelectionStart(), e->PositionFromLine(1) + 4) << "no search for the half-typed text";
  what->ChangeValue("a;");

  // F3 in the editor goes on, round to the start; Shift+F3 goes back.
  m_sim.MouseMove(e->GetScreenRect().GetPosition() + wxPoint(200, 100));
  e->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(); }, 5));
  m_sim.Char(WXK_F3);
  // "trace(a);" has no "a;": the search wraps to the same hit again.
  ASSERT_TRUE(PumpUntil([&] { return e->GetSelectionStart() == e->PositionFromLine(1) + 4; }, 5));
  Set(d, "a");
  Tick(d, Dialog::kIdWholeWord, true);
  e->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(); }, 5));
  m_sim.Char(WXK_F3);
  ASSERT_TRUE(PumpUntil([&] { return e->GetSelectionStart() == e->PositionFromLine(2) + 6; }, 5)) << "trace(a)";
  m_sim.Char(WXK_F3);
  ASSERT_TRUE(PumpUntil([&] { return e->GetSelectionStart() == 0; }, 5)) << "wraps round to the first";
  m_sim.Char(WXK_F3, wxMOD_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return e->GetSelectionStart() == e->PositionFromLine(2) + 6; }, 5))
      << "Shift+F3 wraps back to the last";

  // Ctrl+H replaces the Find window by the Replace window.
  m_sim.Char('H', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Dialog::GetOpen() && !Dialog::GetOpen()->IsFindOnly(); }, 5));
  d = Dialog::GetOpen();
  EXPECT_TRUE(d->FindWindow(Dialog::kIdReplaceWith)->IsShown());
  EXPECT_EQ(Control<wxTextCtrl>(d, Dialog::kIdFindWhat)->GetValue(), "a") << "the selected text is the find text";
}

TEST_F(FindReplace, UpwardsWrapsFromTheFirstHitToTheLast) {
  CScriptEditorCtrl* e = Make("x1 x2 x3");
  Dialog* d = Dialog::Open(e, true);
  for (bool regex : {false, true}) {
    Set(d, regex ? "x[0-9]" : "x");
    Tick(d, Dialog::kIdRegularExpression, regex);
    Tick(d, Dialog::kIdUp, true);
    e->SetSelection(4, 4);  // inside "x2"
    ASSERT_TRUE(d->FindNext());
    EXPECT_EQ(e->GetSelectionStart(), 3) << regex;
    ASSERT_TRUE(d->FindNext());
    EXPECT_EQ(e->GetSelectionStart(), 0) << regex;
    ASSERT_TRUE(d->FindNext());
    EXPECT_EQ(e->GetSelectionStart(), 6) << "wraps to the last, regex " << regex;
  }
  Set(d, "absent");
  EXPECT_FALSE(d->FindNext());
  EXPECT_EQ(e->GetSelectionStart(), 6) << "a failed search keeps the selection";
}

TEST_F(FindReplace, ReplaceAllIsOneUndoStepAndSaysHowMany) {
  CScriptEditorCtrl* e = Make("aXbXc = 1;\nx = aXbXc;\n");
  Dialog* d = Dialog::Open(e, false);
  Set(d, "x", "YY");
  EXPECT_EQ(d->ReplaceAll(), 5);
  EXPECT_EQ(Text(e), "aYYbYYc = 1;\nYY = aYYbYYc;\n");
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back().ToUtf8(), "5 replacement(s) made");
  e->Undo();
  EXPECT_EQ(Text(e), "aXbXc = 1;\nx = aXbXc;\n") << "one undo step";

  // Match case and a regular expression with groups.
  Tick(d, Dialog::kIdMatchCase, true);
  EXPECT_EQ(d->ReplaceAll(), 1);
  EXPECT_EQ(Text(e), "aXbXc = 1;\nYY = aXbXc;\n");
  Tick(d, Dialog::kIdMatchCase, false);
  Tick(d, Dialog::kIdRegularExpression, true);
  Set(d, "^([a-zA-Z]+) = ([0-9]+)", "var \\1 = \\2");
  EXPECT_EQ(d->ReplaceAll(), 1);
  EXPECT_EQ(Text(e), "var aXbXc = 1;\nYY = aXbXc;\n");
  Set(d, "nothing here", "z");
  EXPECT_EQ(d->ReplaceAll(), 0);
  EXPECT_EQ(Messages().back().ToUtf8(), "No match found");
  EXPECT_EQ(Text(e), "var aXbXc = 1;\nYY = aXbXc;\n");
  Screenshot(d, "replace");
}

TEST_F(FindReplace, ReplaceChangesTheSelectedHitAndMovesOn) {
  CScriptEditorCtrl* e = Make("n = n + n;");
  Dialog* d = Dialog::Open(e, false);
  Tick(d, Dialog::kIdWholeWord, true);
  Set(d, "n", "total");
  e->SetSelection(0, 0);
  EXPECT_FALSE(Enabled(d, Dialog::kIdReplace)) << "nothing selected to replace";
  ASSERT_TRUE(d->FindNext());
  EXPECT_TRUE(Enabled(d, Dialog::kIdReplace));
  ASSERT_TRUE(d->Replace());
  EXPECT_EQ(Text(e), "total = n + n;");
  EXPECT_EQ(e->GetSelectionStart(), 8) << "the next hit is selected";
  ASSERT_TRUE(d->Replace());
  ASSERT_TRUE(d->Replace());
  EXPECT_EQ(Text(e), "total = total + total;");
  EXPECT_FALSE(Enabled(d, Dialog::kIdReplace));
}

TEST_F(FindReplace, SelectedScriptKeepsToTheRangeItWasGiven) {
  CScriptEditorCtrl* e = Make("a = 1;\na = 2;\na = 3;\n");
  Dialog* d = Dialog::Open(e, false);
  Set(d, "a", "b");
  e->SetSelection(0, 0);
  d->UpdateControls();
  EXPECT_FALSE(Enabled(d, Dialog::kIdSelectedScript)) << "no selection, no range";
  // The second line selected becomes the range of the search.
  e->SetSelection(e->PositionFromLine(1), e->PositionFromLine(2));
  d->UpdateControls();
  ASSERT_TRUE(Enabled(d, Dialog::kIdSelectedScript));
  Tick(d, Dialog::kIdSelectedScript, true);
  EXPECT_EQ(d->FindAll(), 1);
  int start = 0, end = 0;
  ASSERT_TRUE(e->GetFindRange(start, end));
  EXPECT_EQ(start, e->PositionFromLine(1));
  Set(d, "a", "alpha");
  EXPECT_EQ(d->ReplaceAll(), 1);
  EXPECT_EQ(Text(e), "a = 1;\nalpha = 2;\na = 3;\n");
  ASSERT_TRUE(e->GetFindRange(start, end));
  EXPECT_EQ(e->GetTextRange(start, end).utf8_str(), std::string("alpha = 2;\n")) << "the range grows with the text";
  Pump(0.1);
  Screenshot(Frame(), "range");
  // Back to the whole script: the range goes.
  Tick(d, Dialog::kIdCurrentScript, true);
  Set(d, "a", "a");
  EXPECT_EQ(d->FindAll(), 4) << "a, alpha twice, a";
  EXPECT_FALSE(e->GetFindRange(start, end));
  // With no selection and no range, "Selected Script" searches nothing.
  Tick(d, Dialog::kIdSelectedScript, true);
  e->SetSelection(0, 0);
  d->UpdateControls();
  EXPECT_FALSE(Enabled(d, Dialog::kIdFindNext));
  EXPECT_FALSE(Enabled(d, Dialog::kIdReplaceAll));
  EXPECT_FALSE(Enabled(d, Dialog::kIdReplace));
}

TEST_F(FindReplace, FindAllListsEachHitWithItsLineAndGoesToIt) {
  CScriptEditorCtrl* e = Make("on (press) {\n    x = 1;\n    trace(x);\n}\n");
  Dialog* d = Dialog::Open(e, true);
  EXPECT_FALSE(d->IsAdvanced());
  EXPECT_FALSE(d->FindWindow(Dialog::kIdResults)->IsShown());
  Set(d, "x");
  Tick(d, Dialog::kIdWholeWord, true);
  ASSERT_EQ(d->FindAll(), 2);
  EXPECT_TRUE(d->IsAdvanced());
  auto* list = Control<wxListCtrl>(d, Dialog::kIdResults);
  ASSERT_TRUE(list->IsShown());
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0, 0), "2");
  EXPECT_EQ(list->GetItemText(0, 1), "x = 1;") << "the line, trimmed";
  EXPECT_EQ(list->GetItemText(1, 0), "3");
  EXPECT_EQ(list->GetItemText(1, 1), "trace(x);");
  ASSERT_TRUE(d->GoToHit(1));
  EXPECT_EQ(e->GetSelectionStart(), e->PositionFromLine(2) + 10);
  EXPECT_FALSE(d->GoToHit(2));
  Pump(0.1);
  Screenshot(d, "list");
}

TEST_F(FindReplace, TheChoicesAndThePlaceOutliveTheWindow) {
  CScriptEditorCtrl* e = Make("text");
  Dialog* d = Dialog::Open(e, true);
  Tick(d, Dialog::kIdWholeWord, true);
  Tick(d, Dialog::kIdMatchCase, true);
  Tick(d, Dialog::kIdRegularExpression, true);
  Tick(d, Dialog::kIdUp, true);
  e->SelectAll();
  d->UpdateControls();
  Tick(d, Dialog::kIdSelectedScript, true);
  d->Close();
  Pump(0.05);
  EXPECT_EQ(Dialog::GetOpen(), nullptr);
  const CString section(u"Settings");
  EXPECT_EQ(GetProfileInt(section, CString(u"FindWd"), -1), 1);
  EXPECT_EQ(GetProfileInt(section, CString(u"FindMc"), -1), 1);
  EXPECT_EQ(GetProfileInt(section, CString(u"FindUD"), -1), 0);
  EXPECT_EQ(GetProfileInt(section, CString(u"FindIn"), -1), int(Dialog::kScopeSelectedScript));
  EXPECT_NE(GetProfileInt(section, CString(u"FindXPos"), INT_MIN), INT_MIN);

  d = Dialog::Open(e, true);
  EXPECT_TRUE(Control<CFlatCheckBox>(d, Dialog::kIdWholeWord)->GetValue());
  EXPECT_TRUE(Control<CFlatCheckBox>(d, Dialog::kIdMatchCase)->GetValue());
  EXPECT_TRUE(Control<CFlatCheckBox>(d, Dialog::kIdRegularExpression)->GetValue());
  EXPECT_TRUE(Control<wxRadioButton>(d, Dialog::kIdUp)->GetValue());
  EXPECT_EQ(d->GetScope(), int(Dialog::kScopeSelectedScript));
  d->Close();
  Pump(0.05);
  // A place beyond the desktop is not used; any other stored scope searches
  // the current script.
  WriteProfileInt(section, CString(u"FindXPos"), 100000);
  WriteProfileInt(section, CString(u"FindYPos"), 100000);
  WriteProfileInt(section, CString(u"FindIn"), 2);
  d = Dialog::Open(e, true);
  EXPECT_LT(d->GetPosition().x, 100000);
  EXPECT_EQ(d->GetScope(), int(Dialog::kScopeCurrentScript));
}

// The editor closing under an open window leaves it searching nothing;
// F3 with nothing searched yet opens Find.
TEST_F(FindReplace, AClosedEditorLeavesTheWindowWithNothingToSearch) {
  CScriptEditorCtrl* e = Make("a = 1;");
  Dialog* d = Dialog::Open(e, false);
  Set(d, "a", "b");
  ASSERT_TRUE(Enabled(d, Dialog::kIdFindNext));
  e->Destroy();
  Pump(0.05);
  EXPECT_EQ(d->GetEditor(), nullptr);
  EXPECT_FALSE(Enabled(d, Dialog::kIdFindNext));
  EXPECT_FALSE(d->FindNext());
  EXPECT_EQ(d->ReplaceAll(), 0);
  EXPECT_EQ(d->FindAll(), 0);
  d->Close();
  Pump(0.05);
  CScriptEditorCtrl* other = Make("x");
  Set(Dialog::Open(other, true), "");
  Dialog::GetOpen()->Close();
  Pump(0.05);
  EXPECT_FALSE(Dialog::FindAgain(other, false));
  ASSERT_NE(Dialog::GetOpen(), nullptr) << "F3 with nothing to find opens Find";
  EXPECT_TRUE(Dialog::GetOpen()->IsFindOnly());
}

// In the script panel, Replace All reaches the object as one undo entry.
TEST_F(FindReplace, ReplaceAllInTheScriptPanelIsOneChangeOfTheObject) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  clip.SetScriptText(CString(u"onSelfEvent (load) {\n    speed = 1;\n    speed = speed * 2;\n}\n"), false);
  auto* panel = new CScriptPanel(Frame());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel, 1, wxEXPAND);
  Frame()->SetSizer(sizer);
  Frame()->Layout();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&clip);
  Pump();
  Dialog* d = Dialog::Open(panel->GetEditor(), false);
  Set(d, "speed", "velocity");
  EXPECT_EQ(d->ReplaceAll(), 3);
  ASSERT_TRUE(PumpUntil([&] { return !undo.empty(); }, 5));
  Pump(0.3);
  EXPECT_EQ(undo.size(), 1u);
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "onSelfEvent (load) {\n    velocity = 1;\n    velocity = velocity * 2;\n}\n");
  d->Close();
  panel->SetObject(nullptr);
}

}  // namespace
}  // namespace editor_test
