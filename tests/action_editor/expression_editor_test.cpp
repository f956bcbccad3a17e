// The expression editor: where its popup opens and the size it keeps,
// typing and closing it with Esc or Tab, the check of simplified scripting
// (refuse, edit on or give up), and the button beside an assignment's
// expression in its action dialog.
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_editor/action_dialog.h"
#include "action_editor/expression_editor.h"
#include "action_editor/script_editor.h"
#include "actions/statement_actions.h"
#include "editor_env.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_convert.h"

namespace editor_test {
namespace {

class ExpressionEditor : public EditorWindowTest {
 protected:
  void TearDown() override {
    GetScriptEditSettings().simplifiedScripting = false;
    EditorWindowTest::TearDown();
  }
  std::unique_ptr<ExpressionEditDialog> Popup(const char* text, CSymbolObj* symbol = nullptr) {
    auto popup = std::make_unique<ExpressionEditDialog>(Frame(), CString::FromUtf8(text),
                                                        wxRect(Frame()->GetScreenPosition() + wxPoint(40, 60), wxSize(240, 24)),
                                                        symbol);
    popup->Show();
    popup->InitDialog();
    return popup;
  }
  void PointAt(wxWindow* w) {
    m_sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    Pump(0.02);
    m_sim.MouseClick();
  }
  wxUIActionSimulator m_sim;
};

TEST_F(ExpressionEditor, OpensOverTheFieldAtTheSizeLastLeft) {
  const wxRect area(0, 0, 1280, 1000);
  struct Case {
    wxRect field;
    int storedW, storedH;
    wxRect expected;
  } const cases[] = {
      {{100, 100, 200, 20}, 0, 0, {100, 100, 200, 100}},     // first use: five times as tall
      {{100, 100, 200, 20}, 400, 200, {100, 100, 400, 200}},  // the size last left
      {{100, 100, 200, 20}, 20, 15, {100, 100, 200, 100}},    // 20 pixels or less: ignored
      {{1200, 100, 200, 20}, 0, 0, {1080, 100, 200, 100}},    // kept left of the right edge
      {{100, 950, 200, 20}, 0, 0, {100, 900, 200, 100}},      // and above the bottom
      {{-50, -10, 200, 20}, 0, 0, {0, 0, 200, 100}},          // and inside at the top left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpressionEditDialog::PopupRect(c.field, c.storedW, c.storedH, area), c.expected)
        << c.field.x << "," << c.field.y << " stored " << c.storedW << "x" << c.storedH;
  }
}

TEST_F(ExpressionEditor, EscKeepsWhatWasTypedAndTheSizeIsRemembered) {
  auto popup = Popup("");
  CScriptEditorCtrl* editor = popup->GetEditor();
  PointAt(editor);
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 5));
  m_sim.Text("a +");
  m_sim.Char(WXK_RETURN);
  m_sim.Text("b");
  ASSERT_TRUE(PumpUntil([&] { return editor->GetText() == "a +\nb"; }, 5)) << editor->GetText();
  Screenshot(popup.get(), "typed");
  popup->SetSize(400, 200);
  Pump();
  m_sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !popup->IsShown(); }, 5)) << "Esc closes";
  EXPECT_EQ(popup->GetResult(), IDOK) << "Esc commits";
  EXPECT_EQ(popup->GetText().ToUtf8(), "a +\nb");
  EXPECT_EQ(GetProfileInt(CString(u"ScriptPanel"), CString(u"ExpW"), 0), 400);
  EXPECT_EQ(GetProfileInt(CString(u"ScriptPanel"), CString(u"ExpH"), 0), 200);
  auto again = Popup("x");
  EXPECT_EQ(again->GetSize(), wxSize(400, 200)) << "opens at the size last left";
  // Tab closes too.
  PointAt(again->GetEditor());
  ASSERT_TRUE(PumpUntil([&] { return again->GetEditor()->HasFocus(); }, 5));
  m_sim.Char(WXK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return !again->IsShown(); }, 5)) << "Tab closes";
  EXPECT_EQ(again->GetText().ToUtf8(), "x");
}

// The focus gone from the popup closes it with its text; a tick that comes
// before the shown popup has the keyboard, the focus still on the button
// that opened it (as on a busy machine), leaves it open.
TEST_F(ExpressionEditor, TheFocusLeavingClosesItOnlyOnceItHasCome) {
  auto* opener = new wxButton(Frame(), wxID_ANY, "...");
  opener->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == opener; }, 5));
  auto popup = Popup("x");
  const wxPoint inside = popup->GetScreenRect().GetPosition() + popup->GetSize() / 2;
  popup->HandleTick(inside, false);
  EXPECT_TRUE(popup->IsShown()) << "closed before it had the keyboard";
  EXPECT_EQ(popup->GetResult(), 0);
  ASSERT_TRUE(PumpUntil([&] { return popup->GetEditor()->HasFocus(); }, 5));
  popup->HandleTick(inside, false);
  EXPECT_TRUE(popup->IsShown()) << "closed with the keyboard in it";
  opener->SetFocus();
  ASSERT_EQ(wxWindow::FindFocus(), opener);
  popup->HandleTick(inside, false);
  EXPECT_FALSE(popup->IsShown()) << "open after the focus left";
  EXPECT_EQ(popup->GetResult(), IDOK);
  EXPECT_EQ(popup->GetText().ToUtf8(), "x");
  opener->Destroy();
}

TEST_F(ExpressionEditor, SimplifiedScriptingRefusesAnExpressionThatDoesNotParse) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"onSelfEvent (load) {\n    x = 1;\n}\n"), false);
  auto popup = Popup("a +", &clip);
  // Without simplified scripting anything goes.
  EXPECT_EQ(popup->ValidateExpression(), ExpressionEditDialog::kAccept);
  GetScriptEditSettings().simplifiedScripting = true;
  // Retry: the popup stays open with the text.
  (*m_services)->messageAnswers.push_back({IDRETRY, false});
  popup->Decide();
  ASSERT_EQ((*m_services)->messages.size(), 1u);
  EXPECT_EQ((*m_services)->messages[0].text.Left(53).ToUtf8(), "This action would result in script containing errors.");
  EXPECT_NE((*m_services)->messages[0].text.Find(CString(u"The error was \"")), -1);
  EXPECT_TRUE(popup->IsShown());
  // Cancel gives up: closed without the text.
  (*m_services)->messageAnswers.push_back({IDCANCEL, false});
  popup->Decide();
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(popup->GetResult(), IDCANCEL);
  EXPECT_EQ(popup->GetText().ToUtf8(), "a +");

  struct Case {
    const char* expression;
    const char* script;  // the object's script
    int expected;
  } const cases[] = {
      {"a + 1", "onSelfEvent (load) {\n}\n", ExpressionEditDialog::kAccept},
      {"  \n\t", "onSelfEvent (load) {\n}\n", ExpressionEditDialog::kAccept},  // empty
      {"a +", "onSelfEvent (load) {\n  x = ;\n}\n", ExpressionEditDialog::kAccept},  // broken already
      {"f(1,\n  2)", "onSelfEvent (load) {\n}\n", ExpressionEditDialog::kAccept},
      {")", "onSelfEvent (load) {\n}\n", ExpressionEditDialog::kGiveUp},
  };
  for (const Case& c : cases) {
    clip.SetScriptText(CString::FromUtf8(c.script), false);
    auto p = Popup(c.expression, &clip);
    (*m_services)->messageAnswers.push_back({IDCANCEL, false});
    EXPECT_EQ(p->ValidateExpression(), c.expected) << c.expression;
  }
}

// The "..." button beside an assignment's expression opens the popup over
// the field; what is typed there and closed with Esc lands in the field and
// in the action.
TEST_F(ExpressionEditor, TheButtonBesideAnExpressionFieldOpensIt) {
  CActionAssign assign;
  assign.SetVariable(CString(u"total"));
  assign.SetExpression(CString(u"0"));
  auto* dialog = new CActionDialog(Frame(), assign);
  dialog->Show();
  Pump();
  wxWindow* button = dialog->GetExpressionButton(CString(u"Expression:"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(dialog->GetExpressionButton(CString(u"Name:")), nullptr);
  EXPECT_EQ(button->GetToolTipText(), "Click here to edit an expression spanning multiple lines");
  // While the popup runs its own loop, a timer plays the user.
  int step = 0;
  ExpressionEditDialog* seen = nullptr;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (test_support::InsideToolkitWait()) return;
    auto* popup = dynamic_cast<ExpressionEditDialog*>(wxWindow::FindFocus() ? wxGetTopLevelParent(wxWindow::FindFocus()) : nullptr);
    if (!popup) return;
    seen = popup;
    CScriptEditorCtrl* editor = popup->GetEditor();
    if (step == 0 && editor->HasFocus()) {
      m_sim.MouseMove(editor->GetScreenRect().GetPosition() + wxPoint(20, 10));
      m_sim.Text("a +");
      m_sim.Char(WXK_RETURN);
      m_sim.Text("b");
      step = 1;
    } else if (step == 1 && editor->GetText().EndsWith("b")) {
      Screenshot(popup, "over-the-field");
      m_sim.Char(WXK_ESCAPE);
      step = 2;
    }
  });
  timer.Start(50);
  // A stuck step ends the popup's run rather than hanging the test.
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* open = dynamic_cast<ExpressionEditDialog*>(w); open && open->IsModal()) open->EndModal(wxID_CANCEL);
  });
  guard.StartOnce(8000);
  m_sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
  Pump(0.02);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return step == 2 && wxGetTopLevelParent(wxWindow::FindFocus()) != seen; }, 10)) << step;
  timer.Stop();
  guard.Stop();
  auto* field = dynamic_cast<wxTextCtrl*>(dialog->GetFieldControl(CString(u"Expression:")));
  ASSERT_TRUE(PumpUntil([&] { return field->GetValue().StartsWith("a +"); }, 5)) << field->GetValue();
  EXPECT_EQ(FromWx(field->GetValue()).ToUtf8(), "a + b") << "the field shows the lines joined";
  ASSERT_TRUE(dialog->ApplyToAction());
  EXPECT_EQ(assign.GetExpression().ToUtf8(), "a +\nb");
  dialog->Destroy();
}

// Over a modal action dialog: a click outside the popup closes it and
// keeps the text, and the click does nothing else; in simplified scripting
// an expression that would not parse keeps the popup open at such a click
// (Retry), and Cancel closes it leaving the field as it was; a right click
// outside is checked as a left one is.
TEST_F(ExpressionEditor, AClickOutsideClosesItAndIsSwallowed) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"onSelfEvent (load) {\n    x = 1;\n}\n"), false);
  struct Case {
    bool simplified;
    const char* typed;
    std::vector<int> answers;  // to the refusal's message
    const char* field;         // the expression field afterwards
    size_t messages;
    wxMouseButton button = wxMOUSE_BTN_LEFT;
  } const cases[] = {
      {false, "a + 1", {}, "a + 1", 0},
      {true, "a +", {IDRETRY, IDCANCEL}, "0", 2},
      {true, "a +", {IDRETRY, IDCANCEL}, "0", 2, wxMOUSE_BTN_RIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.button == wxMOUSE_BTN_RIGHT ? " (right click)" : ""));
    GetScriptEditSettings().simplifiedScripting = c.simplified;
    (*m_services)->messages.clear();
    for (int answer : c.answers) (*m_services)->messageAnswers.push_back({answer, false});
    CActionAssign assign;
    assign.SetVariable(CString(u"total"));
    assign.SetExpression(CString(u"0"));
    CActionDialog dialog(Frame(), assign);
    dialog.SetSymbol(&clip);
    wxWindow* button = dialog.GetExpressionButton(CString(u"Expression:"));
    wxWindow* name = dialog.GetFieldControl(CString(u"Name:"));
    ASSERT_TRUE(button && name);
    int step = 0;
    bool stillOpenAfterRetry = false;
    // The popup lives on the stack of the button's handler: gone once closed.
    wxWeakRef<ExpressionEditDialog> popup;
    bool busy = false;
    wxTimer timer;
    const auto outside = [&](int dx) {
      m_sim.MouseMove(name->GetScreenRect().GetPosition() + name->GetSize() / 2 + wxPoint(dx, 0));
      wxYield();
      m_sim.MouseClick(c.button);
    };
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (busy) return;
      busy = true;
      wxWindow* focus = wxWindow::FindFocus();
      auto* open = dynamic_cast<ExpressionEditDialog*>(focus ? wxGetTopLevelParent(focus) : nullptr);
      if (step == 0 && dialog.IsShown() && !open) {
        PointAt(button);
        step = 1;
      } else if (step == 1 && open && open->GetEditor()->HasFocus()) {
        popup = open;
        m_sim.Text(c.typed);
        step = 2;
      } else if (step == 2 && popup && popup->GetEditor()->GetText() == c.typed) {
        Screenshot(popup, c.simplified ? "refused-before-click" : "before-click");
        outside(0);
        step = c.simplified ? 3 : 5;
      } else if (step == 3 && (*m_services)->messages.size() == 1 && popup && popup->IsHoldingMouse()) {
        // Retry: still open, the click went nowhere.
        stillOpenAfterRetry = popup && popup->IsShown() && !name->HasFocus();
        outside(6);
        step = 4;
      } else if (step == 4 && (*m_services)->messages.size() == 2) {
        step = 5;
      } else if (step == 5 && !open && (!popup || !popup->IsShown())) {
        step = 6;
        dialog.EndModal(wxID_OK);
      }
      busy = false;
    });
    timer.Start(60);
    // A stuck step ends the dialog rather than hanging the run.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (popup && popup->IsShown()) popup->EndModal(wxID_CANCEL);
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    guard.StartOnce(15000);
    dialog.ShowModal();
    timer.Stop();
    guard.Stop();
    EXPECT_EQ(step, 6);
    EXPECT_FALSE(name->HasFocus()) << "the click outside went nowhere else";
    if (c.simplified) { EXPECT_TRUE(stillOpenAfterRetry); }
    EXPECT_EQ((*m_services)->messages.size(), c.messages);
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.GetFieldControl(CString(u"Expression:")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(FromWx(field->GetValue()).ToUtf8(), c.field);
  }
}

}  // namespace
}  // namespace editor_test
