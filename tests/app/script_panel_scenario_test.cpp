// A user writes a script in the application's own window, by simulated
// input only: draws a square and makes it a clip, selects the clip with a
// click, opens the script panel from the View menu, adds an on (press)
// handler and a goto from the panel's Add Script menu (the frame typed
// into the goto's dialog), types a trace line into the handler, sees the
// syntax error's line turn red and the message name it, fixes it, plays
// the movie in place with Ctrl+Return and clicks the clip: its handler
// writes the trace line to the debug output. Each script step is one undo
// entry; Ctrl+Z takes them back one by one. A screenshot after each step
// goes to the artifacts.
#include <gtest/gtest.h>

#include <wx/gauge.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/dialog.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_editor/action_dialog.h"
#include "action_editor/action_tree.h"
#include "action_editor/debug_output.h"
#include "action_editor/event_header_dialog.h"
#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "dialogs/find_replace_dialog.h"
#include "action_editor/script_panel_bar.h"
#include "action_editor/script_prefs_page.h"
#include "controls/library_picker.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_content_obj.h"
#include "app_env.h"
#include "action_editor/expression_editor.h"
#include "shell/framework/flat_controls.h"
#include "support/popup_watch.h"
#include "support/artifacts.h"
#include "support/dialog_input.h"
#include "support/sent_input.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "model/event_list.h"
#include "model/sprite_obj.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "script/frontend/script_edit_context.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/script_edit.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/progress_dialog.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_services.h"
#include "shell/status_panes.h"
#include "stage/stage_playback.h"
#include "stage/stage_window.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

size_t UndoCount(CDorvoDoc* doc) { return doc && doc->GetStateList() ? doc->GetStateList()->GetCount() : 0; }

using test_support::Later;
using test_support::MenuWatch;

// Waits until a dialog's OK button is on the screen and holds its place:
// on a loaded machine a dialog may still be settling when its timer fires.
void WaitUntilStill(wxWindow* ok) {
  wxPoint placed = ok->GetScreenPosition();
  int still = 0;
  PumpUntil([&] {
    const wxPoint now = ok->GetScreenPosition();
    still = ok->IsShownOnScreen() && now == placed ? still + 1 : 0;
    placed = now;
    return still >= 3;
  }, 3);
}

class ScriptPanelScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    m_stage = m_frame->GetStage();
    ASSERT_NE(m_stage, nullptr);
    m_later = std::make_unique<Later>();
    m_guard = std::make_unique<Later>();
    m_menuGuard = std::make_unique<Later>();
    // Modal dialogs show as for a user; the test's timer answers them.
    SetModalHookForTesting([this](wxDialog& dialog) {
      // A dialog opened over another (a popup over an action dialog) gives
      // the one below back when it closes.
      wxDialog* const below = m_dialog;
      const int belowId = m_dialogId;
      m_dialog = &dialog;
      m_dialogId = ++m_dialogCount;
      const int id = m_dialogId;
      if (m_onDialog) {
        m_later->Run([this, id] {
            // A dialog that closed before the test's answer came fails the
            // test; the answer never runs on a window that is gone.
            if (m_dialogId != id) {
              ADD_FAILURE() << "the dialog closed before the test answered it";
              m_onDialog = nullptr;
              return;
            }
            if (auto a = std::move(m_onDialog)) a(*m_dialog);
          }, m_dialogDelay);
      } else {
        // A dialog the test did not ask for (a click that a loaded machine
        // delivered somewhere else) fails the test instead of holding it.
        m_guard->Run([this, id] {
            if (m_dialogId == id && m_dialog->IsShown()) {
              ADD_FAILURE() << "a dialog opened that the test did not ask for: " << m_dialog->GetTitle();
              m_dialog->EndModal(wxID_CANCEL);
            }
          }, 5000);
      }
      const int r = dialog.ShowModal();
      m_dialog = below;
      m_dialogId = belowId;
      return r;
    });
    Pump(0.3);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    if (m_stage) m_stage->StopPlaying();
    if (CDorvoDoc* doc = ActiveMovie()) doc->SetModifiedFlag(FALSE);
  }

  void MoveTo(const wxPoint& screen) {
    m_sim.MouseMove(screen);
    Pump(0.05);
  }
  void Click(const wxPoint& screen) {
    MoveTo(screen);
    m_sim.MouseClick();
    Pump(0.2);
  }
  // A click on a button of a dialog that has just opened: the pointer
  // comes in from outside it, since a button under a pointer that was
  // already there when its window appeared has not seen it enter and
  // takes no click.
  void ClickButton(wxWindow* button) {
    MoveTo(button->GetScreenRect().GetTopLeft() - wxPoint(8, 8));
    Click(Centre(button));
  }
  wxPoint Centre(wxWindow* w) { return w->GetScreenRect().GetPosition() + w->GetScreenRect().GetSize() / 2; }
  // The middle of the stage window, inside it however little room the
  // panels leave it (a click there gives the stage the keyboard).
  wxPoint StageMiddle() {
    const wxSize s = m_stage->GetClientSize();
    return m_stage->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
  }
  wxPoint StagePoint(double x, double y) {
    const CDoublePoint w = m_stage->Controller().DocToWindow(CDoublePoint(x * 20, y * 20));
    return m_stage->ClientToScreen(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    m_sim.Char(key, modifiers);
    Pump(0.2);
  }
  // A menu of the frame by its mnemonics, as a keyboard user picks it.
  void MenuPick(const std::string& keys) {
    m_sim.Char(keys[0], wxMOD_ALT);
    Pump(0.4);
    for (size_t i = 1; i < keys.size(); ++i) {
      m_sim.Char(keys[i] == '\n' ? int(WXK_RETURN) : keys[i]);
      Pump(0.4);
    }
    Pump(0.3);
  }
  // A click on a button that pops up a menu; `keys` are typed into the
  // menu while it is open.
  void PopupPick(wxWindow* button, const std::string& keys) {
    std::vector<int> codes;
    for (char c : keys) codes.push_back(c == '\n' ? int(WXK_RETURN) : c);
    PopupPick(button, codes);
  }
  // A key the loaded machine lost on its way to the menu leaves the menu
  // open: it is closed with Escape and the pick made again, as a user does
  // whose key went nowhere; a third time fails the test.
  void PopupPick(wxWindow* button, const std::vector<int>& keys) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      m_pickLastTry = attempt == 2;
      TypeIntoMenu(keys);
      Click(Centre(button));
      PumpUntil([&] { return m_pickEnded && !m_menus.IsOpen(); }, 20);
      if (!m_pickLeftOpen) return;
      Pump(0.3);
    }
  }
  // Types `keys` into the popup menu the next click opens, once the menu is
  // open: on a loaded machine the click may take longer to arrive than the
  // timer, and keys typed before the menu is there would leave it waiting.
  // A menu that never opens fails the test instead of holding it.
  void TypeIntoMenu(const std::vector<int>& keys, int tries = 40) {
    if (tries == 40) {
      m_menus.Reset();
      ++m_menuPicks;
      m_pickEnded = m_pickLeftOpen = false;
    }
    m_later->Run([this, keys, tries] {
      if (!m_menus.IsOpen()) {
        if (tries > 0) {
          TypeIntoMenu(keys, tries - 1);
        } else {
          ADD_FAILURE() << "the menu did not open";
          m_pickEnded = true;
        }
        return;
      }
      // The menu draws itself first (and asks the clipboard whether Paste
      // applies, which takes a moment on a loaded machine).
      m_later->Run([this, keys] { TypeMenuKey(keys, 0); }, 300);
    }, tries == 40 ? 600 : 250);
  }
  // One key at a time, each from the menu's own loop: the menu handles a
  // key before the next is sent, and a key that opens a sub-menu is
  // followed by the next only once that sub-menu is on the screen (a burst
  // of keys reaches a sub-menu that is not there yet and is lost). Each
  // key is sent at once: one left waiting in the display connection would
  // reach the menu only with the test's next request, after it closed.
  void TypeMenuKey(const std::vector<int>& keys, size_t i) {
    const int depth = m_menus.Depth();
    m_sim.CharNow(keys[i]);
    if (i + 1 == keys.size()) {
      m_pickEnded = true;
      CloseMenuLeftOpen(8);
      return;
    }
    WaitForMenuKey(keys, i + 1, depth, 0);
  }
  void WaitForMenuKey(const std::vector<int>& keys, size_t next, int depth, int ticks) {
    m_later->Run([this, keys, next, depth, ticks] {
      if (m_menus.Depth() == depth && ticks < 12) {
        WaitForMenuKey(keys, next, depth, ticks + 1);
      } else if (m_menus.IsOpen()) {
        m_later->Run([this, keys, next] { TypeMenuKey(keys, next); }, 100);
      } else {
        m_pickEnded = true;
      }
    }, 100);
  }
  // A menu still open a while after its keys (a key the machine lost) is
  // closed as a user would, instead of holding the test in its loop.
  void CloseMenuLeftOpen(int tries) {
    const int pick = m_menuPicks;
    m_menuGuard->Run([this, tries, pick] {
      if (!m_menus.IsOpen() || pick != m_menuPicks) return;
      if (tries == 8) {
        m_pickLeftOpen = true;
        if (m_pickLastTry) ADD_FAILURE() << "the menu stayed open after its keys";
      }
      m_sim.CharNow(WXK_ESCAPE);
      if (tries > 0) CloseMenuLeftOpen(tries - 1);
    }, tries == 8 ? 3000 : 300);
  }
  // A new movie by Ctrl+N, shown on the stage.
  bool NewMovie() {
    MoveTo(Centre(m_frame));
    Key('N', wxMOD_CONTROL);
    return PumpUntil([&] { return ActiveMovie() && m_stage->Controller().GetDocument() == ActiveMovie(); }, 5);
  }
  bool DebugPanelShown() {
    XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CDebugPage"));
    return bar && m_frame->GetDockManager()->IsPanelVisible(bar->GetPanelKey());
  }
  // A new movie; a square drawn with the rectangle tool and made a clip
  // with F8 (selected).
  CSymbolObj* MakeClip() {
    if (!NewMovie()) return nullptr;
    Click(StagePoint(175, 250));  // the stage takes the keyboard
    Key('r');
    MoveTo(StagePoint(40, 40));
    m_sim.MouseDown();
    Pump(0.05);
    for (int i = 1; i <= 6; ++i) MoveTo(StagePoint(40 + 20 * i, 40 + 20 * i));
    m_sim.MouseUp();
    Pump(0.2);
    Key('v');
    Click(StagePoint(100, 100));
    Key(WXK_F8);
    if (!PumpUntil([&] { return Selected() && Selected()->IsSpriteObj(); }, 5)) return nullptr;
    return Selected();
  }
  // The script panel by the View menu ("c" is also Customize's mnemonic:
  // the second press reaches the panel's item).
  CScriptPanel* OpenScriptPanel(CSymbolObj* object) {
    CScriptPanelBar* bar = m_frame->GetScriptPanelBar();
    CScriptPanel* panel = bar ? bar->GetScriptPanel() : nullptr;
    if (!panel) return nullptr;
    MoveTo(Centre(m_frame));
    MenuPick("vcc\n");
    if (!PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetObject() == object; }, 5)) return nullptr;
    return panel;
  }
  // A new clip (MakeClip) with the script panel open on it; null when
  // either step failed.
  CScriptPanel* ClipInScriptPanel(CSymbolObj*& clip) {
    clip = MakeClip();
    return clip ? OpenScriptPanel(clip) : nullptr;
  }
  // The same with the clip's script an empty frame event, the caret inside
  // it, where the add menu's statements go.
  CScriptPanel* ClipAtEmptyFrameScript(CSymbolObj*& clip) {
    CScriptPanel* panel = ClipInScriptPanel(clip);
    if (!panel) return nullptr;
    CScriptEditorCtrl* editor = panel->GetEditor();
    editor->SetText("onFrame (1) {\n}\n");
    if (!panel->ApplyNow()) return nullptr;
    editor->GotoPos(editor->GetLineEndPosition(0));
    return panel;
  }
  CSymbolObj* Selected() {
    const auto s = m_stage->Controller().GetSelectedObjects();
    return s.size() == 1 ? s.front() : nullptr;
  }

  CDorvoFrame* m_frame = nullptr;
  CStageWindow* m_stage = nullptr;
  test_support::SentInput m_sim;
  std::unique_ptr<Later> m_later;
  std::unique_ptr<Later> m_guard;
  std::unique_ptr<Later> m_menuGuard;
  int m_menuPicks = 0;
  // The pick under way: its keys all typed (or the menu gone), the menu
  // left open after them, and whether another try follows.
  bool m_pickEnded = false;
  bool m_pickLeftOpen = false;
  bool m_pickLastTry = true;
  MenuWatch m_menus;
  // The modal dialog up now, and its number (0: none).
  wxDialog* m_dialog = nullptr;
  int m_dialogId = 0;
  std::function<void(wxDialog&)> m_onDialog;
  // How long after a modal dialog opens m_onDialog runs (a test that waits
  // for the dialog to hold still itself may take less).
  int m_dialogDelay = 600;
  int m_dialogCount = 0;  // modal dialogs opened so far
  // The next modal dialog, when it is an action dialog, goes to `act`
  // (`seen` set); any other is cancelled.
  void OnActionDialog(bool& seen, std::function<void(CActionDialog&, wxDialog&)> act) {
    seen = false;
    m_onDialog = [&seen, act = std::move(act)](wxDialog& dialog) {
      auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
      if (!actionDialog) {
        dialog.EndModal(wxID_CANCEL);
        return;
      }
      seen = true;
      act(*actionDialog, dialog);
    };
  }

  // The next modal dialog, when it is the expression editor, goes to
  // `typing` once its editor has the keyboard; any other is cancelled.
  void OnExpressionEditor(std::function<void(ExpressionEditDialog&, CScriptEditorCtrl&)> typing) {
    m_onDialog = [typing = std::move(typing)](wxDialog& shown) {
      auto* popup = dynamic_cast<ExpressionEditDialog*>(&shown);
      if (!popup) {
        shown.EndModal(wxID_CANCEL);
        return;
      }
      CScriptEditorCtrl* box = popup->GetEditor();
      if (!PumpUntil([&] { return box->HasFocus(); }, 3)) {
        ADD_FAILURE() << "the editor has the keyboard";
        popup->EndModal(wxID_CANCEL);
        return;
      }
      typing(*popup, *box);
    };
  }

  // Clicks a dialog's OK once the dialog holds still on the screen. The
  // click is taken by the dialog's own loop once the test's timer returns
  // to it; should the dialog still be open a while later, the test fails
  // and the dialog is cancelled rather than left waiting.
  // A loaded machine may lose the press: the click is made once more.
  void ClickOk(wxDialog& dialog, const std::string& name, int tries = 1) {
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr) << name;
    WaitUntilStill(ok);
    ClickButton(ok);
    const int id = m_dialogId;
    m_later->Run([this, id, name, tries] {
      if (id && m_dialogId == id && m_dialog->IsShown()) {
        if (tries > 0) {
          ClickOk(*m_dialog, name, tries - 1);
          return;
        }
        ADD_FAILURE() << name << ": OK did not close the dialog";
        m_dialog->EndModal(wxID_CANCEL);
      }
    }, 3000);
  }
};

TEST_F(ScriptPanelScenario, AClipGetsAHandlerAGotoAndATraceLineAndAClickRunsIt) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  CDorvoDoc* doc = ActiveMovie();
  // Selected again with a click on it after a click beside it.
  Click(StagePoint(175, 250));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == nullptr; }, 3));
  Click(StagePoint(100, 100));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == clip; }, 3)) << "the click selects the clip";
  Screenshot(m_frame, "01-clip-selected");

  // View > Script Panel shows the clip's script.
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  ClearDebugOutput();
  Screenshot(m_frame, "02-script-panel");

  // Add Script > Events > Button > on (press).
  const size_t before = UndoCount(doc);
  wxWindow* addScript = panel->GetAddButton();
  ASSERT_TRUE(addScript && addScript->IsEnabled());
  EXPECT_EQ(addScript->GetLabel(), wxString::FromUTF8("Add Script \u25BE"));
  PopupPick(addScript, "ebp");
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"on (press)")) >= 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(UndoCount(doc), before + 1);
  Screenshot(m_frame, "03-on-press");

  // Add Script > Frame > Goto Frame Number: its dialog takes 5 in its
  // frame field, then OK.
  bool dialogSeen = false;
  m_onDialog = [&](wxDialog& dialog) {
    dialogSeen = true;
    auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
    wxWindow* field = actionDialog ? actionDialog->GetFieldControl(CString(u"Frame:")) : nullptr;
    if (!field) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    Click(Centre(field));
    m_sim.Char('A', wxMOD_CONTROL);
    wxYield();
    m_sim.Text("5");
    wxMilliSleep(200);
    wxYield();
    Screenshot(&dialog, "04-goto-dialog");
    ClickOk(dialog, "goto");
  };
  PopupPick(addScript, "f\n");
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"gotoAndPlay(5);")) >= 0; }, 8))
      << "dialog seen " << dialogSeen << ": " << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(UndoCount(doc), before + 2);
  Screenshot(m_frame, "05-goto-added");

  // A trace line typed below the goto, its ")" missing: the line turns red
  // and the message under the script names the fault.
  CScriptEditorCtrl* editor = panel->GetEditor();
  const int gotoLine = editor->LineFromPosition(editor->GetText().Find("gotoAndPlay"));
  ASSERT_GE(gotoLine, 0);
  // A click into the goto's line, End, Return.
  const wxPoint lineStart = editor->PointFromPosition(editor->PositionFromLine(gotoLine));
  Click(editor->ClientToScreen(lineStart + wxPoint(4, editor->TextHeight(gotoLine) / 2)));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  Key(WXK_END);
  // One burst of typing: the pane applies it once, a moment after the
  // last key.
  m_sim.Char(WXK_RETURN);
  m_sim.Text("trace(\"pressed\";");
  ASSERT_TRUE(PumpUntil([&] { return editor->GetErrorLine() >= 0; }, 10)) << editor->GetText().utf8_str();
  EXPECT_EQ(editor->GetErrorLine(), gotoLine + 1);
  EXPECT_NE(panel->GetStatusText().Find(CString(u")")), -1) << panel->GetStatusText().ToUtf8();
  // The error stays in the pane: the debug panel does not come up while
  // the script is being typed, and the keyboard stays in the pane.
  Pump(0.3);
  EXPECT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  if (CDebugOutputPanel* debug = CDebugOutputPanel::Get()) {
    EXPECT_EQ(debug->GetText().Find(CString(u"line 4")), -1) << debug->GetText().ToUtf8();
  }
  EXPECT_EQ(UndoCount(doc), before + 3);
  // The status bar shows where the caret is in the script.
  CXStatusBar* status = m_frame->GetStatusBarEx();
  ASSERT_NE(status, nullptr);
  const int caretPane = status->CommandToIndex(StatusPanes::kPosition);
  const std::string row = ", Row " + std::to_string(gotoLine + 2) + " INS";
  EXPECT_TRUE(PumpUntil([&] { return status->GetPaneText(caretPane).StartsWith("Col ") &&
                                     status->GetPaneText(caretPane).Contains(row); }, 5))
      << status->GetPaneText(caretPane);
  Screenshot(m_frame, "06-syntax-error");

  // Fixed: the caret before the ";" and a ")" typed.
  Key(WXK_LEFT);
  Key(')');
  ASSERT_TRUE(PumpUntil([&] { return editor->GetErrorLine() < 0; }, 10));
  EXPECT_TRUE(panel->GetStatusText().IsEmpty());
  EXPECT_EQ(UndoCount(doc), before + 4);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"trace(\"pressed\");")), -1) << clip->GetScriptText().ToUtf8();
  Screenshot(m_frame, "07-fixed");

  // Ctrl+H in the pane opens the one Replace window, the movie's, on the
  // script the pane shows; Ctrl+F then turns it into Find.
  m_sim.Char('H', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() && CFindReplaceDlg::GetOpen()->IsShownOnScreen(); }, 5));
  if (CFindReplaceDlg* find = CFindReplaceDlg::GetOpen()) {
    EXPECT_NE(find->FindWindow(CFindReplaceDlg::kIdReplace), nullptr) << "Replace, not Find";
    EXPECT_EQ(find->m_scope, int(CFindReplaceDlg::kCurrentScript));
    EXPECT_TRUE(find->FindWindow(CFindReplaceDlg::kIdCurrentScript)->IsEnabled());
    auto* current = dynamic_cast<CFlatRadioButton*>(find->FindWindow(CFindReplaceDlg::kIdCurrentScript));
    EXPECT_TRUE(PumpUntil([&] { return current && current->GetValue(); }, 2)) << "the radio button shows it";
    Pump(0.2);
    Screenshot(find, "06b-replace-from-the-script");
    find->CloseWindow();
  }
  m_onDialog = nullptr;
  Click(editor->ClientToScreen(lineStart + wxPoint(4, editor->TextHeight(gotoLine) / 2)));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  {
    // A selection of several lines is the part of the script searched.
    editor->SetSelection(0, editor->PositionFromLine(2));
    ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptSelEnd() > clip->GetScriptSelStart(); }, 3));
    m_sim.Char('F', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() && CFindReplaceDlg::GetOpen()->IsShownOnScreen(); }, 5));
    if (CFindReplaceDlg* find = CFindReplaceDlg::GetOpen()) {
      EXPECT_EQ(find->FindWindow(CFindReplaceDlg::kIdReplace), nullptr) << "Find";
      EXPECT_EQ(find->m_scope, int(CFindReplaceDlg::kSelectedScript));
      find->CloseWindow();
    }
    Click(editor->ClientToScreen(lineStart + wxPoint(4, editor->TextHeight(gotoLine) / 2)));
    ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  }

  // Played in place with Ctrl+Return; a click on the clip runs its
  // handler, whose trace line reaches the debug output below the script.
  Click(StagePoint(175, 250));
  Click(StagePoint(100, 100));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == clip; }, 3));
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5)) << m_stage->Playback().LastError().ToUtf8();
  Pump(0.3);
  const auto& lines = GetDebugOutputLines();
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), CString(u"pressed")) == lines.end()) << "not before the click";
  Click(StagePoint(100, 100));
  EXPECT_TRUE(PumpUntil([&] { return std::find(lines.begin(), lines.end(), CString(u"pressed")) != lines.end(); }, 5))
      << "frames " << m_stage->Playback().FramesPlayed() << " script " << clip->GetScriptText().ToUtf8();
  // The debug panel showed itself with the line.
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  EXPECT_NE(debug->GetText().Find(CString(u"pressed")), -1);
  EXPECT_TRUE(debug->IsPlaying());
  EXPECT_TRUE(PumpUntil([&] { return debug->IsShownOnScreen(); }, 3));
  Screenshot(m_frame, "08-played-and-clicked");
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));

  // Ctrl+Z four times takes the steps back one by one (the undo rebuilds
  // the objects: the clip is found again).
  auto script = [&]() -> CString {
    CSymbolObj* timeline = m_stage->Controller().GetTimeline();
    if (!timeline) return CString(u"(no timeline)");
    const CDorvoObjList& children = timeline->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
      if (auto* o = dynamic_cast<CSpriteObj*>(children.GetNext(p))) return o->GetScriptText();
    return CString(u"(no clip)");
  };
  const char16_t* const kAfterUndo[] = {u"trace(\"pressed\";", u"gotoAndPlay(5);", u"on (press)", nullptr};
  for (int i = 0; i < 4; ++i) {
    Key('Z', wxMOD_CONTROL);
    const char16_t* gone = i == 0 ? u"trace(\"pressed\");" : kAfterUndo[i - 1];
    EXPECT_TRUE(PumpUntil([&] { return script().Find(CString(gone)) < 0; }, 3)) << "undo " << i << ": " << script().ToUtf8();
    if (kAfterUndo[i]) { EXPECT_GE(script().Find(CString(kAfterUndo[i])), 0) << "undo " << i << ": " << script().ToUtf8(); }
  }
  EXPECT_TRUE(script().IsEmpty()) << script().ToUtf8();
  // The panel shows the script as it is now, so typing on does not bring
  // back what was undone.
  ASSERT_NE(panel->GetObject(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return panel->GetEditor()->GetScriptText() == panel->GetObject()->GetScriptText(); }, 3));
  Screenshot(m_frame, "09-undone");
}


// Simplified scripting: whole statements by keys and clicks. A click puts
// the caret in a statement; Down steps to the next statement, Shift+Down
// grows the statement selection and Shift+Up shrinks it; Ctrl+C copies the
// statements, Delete removes them and Ctrl+V pastes them after the
// statement at the caret; a Shift click on another handler's header
// selects both handlers; Ctrl+Up steps over a whole block. Each change is
// one undo entry; steps and selections change nothing in the movie.
// Edit > Paste from the menu or the toolbar with the keyboard in the script
// editor pastes the clipboard's text there, not objects into the movie.
// The sidebar shows an arrow beside the line the caret is on, and it
// follows the caret as the keys move it.
// With tabs kept, an action picked from the Add Script menu comes on its
// own line indented with tabs, as the lines typed around it are.
TEST_F(ScriptPanelScenario, AnActionFromTheMenuIsIndentedWithTabsWhenTabsAreKept) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  struct KeepTabs {
    KeepTabs() { Set(true); }
    ~KeepTabs() { Set(false); }
    static void Set(bool on) {
      ScriptEditSettings& s = GetScriptEditSettings();
      s.keepTabs = on;
      s.Save();
    }
  } keepTabs;
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  clip->SetScriptText(CString(u"on (press) {\n\tx = 1;\n}\n"), false);
  panel->SyncFromObject();
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_EQ(editor->GetScriptText(), clip->GetScriptText());
  // A click into the body's line, End: the caret ends that line.
  const wxPoint lineStart = editor->PointFromPosition(editor->PositionFromLine(1));
  Click(editor->ClientToScreen(lineStart + wxPoint(4, editor->TextHeight(1) / 2)));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  Key(WXK_END);
  // Add Script > Frame > nextFrameAndPlay(), the fifth entry; its dialog
  // is taken as it comes.
  m_onDialog = [&](wxDialog& dialog) { ClickOk(dialog, "skip"); };
  PopupPick(panel->GetAddButton(), std::vector<int>{'f', WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN});
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"nextFrameAndPlay")) >= 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().ToUtf8(), "on (press) {\n\tx = 1;\n\tnextFrameAndPlay();\n}\n");
  Screenshot(m_frame, "action-indented-with-tabs");
}

TEST_F(ScriptPanelScenario, TheSidebarsArrowFollowsTheCaretsLine) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  clip->SetScriptText(CString(u"a = 1;\nb = 2;\nc = 3;\n"), false);
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_NE(editor, nullptr);
  Click(editor->ClientToScreen(wxPoint(editor->GetClientSize().x / 2, 4)));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  editor->GotoPos(0);
  Pump(0.2);
  EXPECT_EQ(editor->GetCurrentLineMarkerLine(), 0);
  wxUIActionSimulator keys;
  keys.Char(WXK_DOWN);
  keys.Char(WXK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return editor->GetCurrentLine() == 2; }, 3));
  Pump(0.2);
  EXPECT_EQ(editor->GetCurrentLineMarkerLine(), 2);
  EXPECT_EQ(editor->GetMarkerSymbolDefined(2), wxSTC_MARK_ARROW);
  // The marker colour is the setting's; the picture shows it.
  Screenshot(m_frame, "current-line-arrow");
}

TEST_F(ScriptPanelScenario, TheEditMenusPasteGoesToTheScriptEditorWithTheKeyboard) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_NE(editor, nullptr);
  Click(editor->ClientToScreen(wxPoint(editor->GetClientSize().x / 2, 8)));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  const size_t children = clip->GetParent()->GetChildren().GetCount();
  const std::string text = "stop();";
  ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(text.begin(), text.end())}}));
  CCmdUIState update(57637);
  ASSERT_TRUE(m_frame->OnCmdMsg(57637, CN_UPDATE_COMMAND_UI, &update));
  EXPECT_EQ(update.enabled, std::optional<bool>(true));
  EXPECT_TRUE(m_frame->ExecuteCommand(57637));
  EXPECT_TRUE(PumpUntil([&] { return editor->GetText().Find("stop();") != wxNOT_FOUND; }, 3)) << editor->GetText();
  EXPECT_EQ(clip->GetParent()->GetChildren().GetCount(), children) << "nothing pasted into the movie";
  Screenshot(m_frame, "paste-into-script-editor");
}

TEST_F(ScriptPanelScenario, SimplifiedScriptingEditsWholeStatementsByKeysAndClicks) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  // The debug panel an earlier play brought up leaves the script its room.
  if (DebugPanelShown()) MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return !DebugPanelShown(); }, 5));
  CDorvoDoc* doc = ActiveMovie();
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  // The panel's caption says so.
  const auto caption = [&] {
    wxString title;
    m_frame->GetScriptPanelBar()->GetTitle(title);
    return title;
  };
  EXPECT_TRUE(PumpUntil([&] { return caption() == "Actions"; }, 3)) << caption();
  // The toolbar follows at once: Del instead of the assistant's toggle.
  EXPECT_TRUE(PumpUntil([&] { return panel->GetDeleteButton()->IsShownOnScreen(); }, 3));
  EXPECT_FALSE(panel->GetToolbarControl(CScriptPanel::kAssistantToggleId)->IsShown());
  clip->SetScriptText(CString(u"on (press) {\n"
                              u"    x = 1;\n"
                              u"    if (x) {\n"
                              u"        trace(x);\n"
                              u"    }\n"
                              u"    gotoAndPlay(5);\n"
                              u"}\n"
                              u"onFrame (1) {\n"
                              u"    stop();\n"
                              u"}\n"),
                      false);
  panel->SyncFromObject();
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_EQ(editor->GetScriptText(), clip->GetScriptText());
  const auto offsetOf = [&](const char* what) { return clip->GetScriptText().Find(CString::FromUtf8(what)); };
  const auto clickAt = [&](int offset, int modifiers = wxMOD_NONE) {
    const int position = editor->OffsetToPosition(offset);
    const int line = editor->LineFromPosition(position);
    // A plain click that a loaded machine delivered while the pane was
    // still laying itself out (the assistant bar coming or going moves the
    // text) is made again: it only puts the caret.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The line scrolled into the pane first (the assistant leaves it low).
      if (line < editor->GetFirstVisibleLine() || line >= editor->GetFirstVisibleLine() + editor->LinesOnScreen()) {
        editor->ScrollToLine(std::max(0, line - 1));
        Pump(0.1);
      }
      // The point is the editor's on the screen before the click is made:
      // the assistant bar may still be moving the pane when it first shows.
      wxPoint at;
      PumpUntil([&] {
        at = editor->ClientToScreen(editor->PointFromPosition(position) + wxPoint(2, editor->TextHeight(0) / 2));
        return wxFindWindowAtPoint(at) == editor;
      }, 2);
      MoveTo(at);
      if (modifiers & wxMOD_SHIFT) m_sim.KeyDown(WXK_SHIFT);
      m_sim.MouseClick();
      if (modifiers & wxMOD_SHIFT) m_sim.KeyUp(WXK_SHIFT);
      Pump(0.3);
      if (modifiers & wxMOD_SHIFT) return;
      if (PumpUntil([&] { return editor->LineFromPosition(editor->GetCurrentPos()) == line; }, 1)) return;
      Pump(0.5);
    }
  };
  const auto selected = [&]() -> std::string {
    const auto& r = editor->GetSelectedActionRange();
    return r.IsEmpty() ? std::string("<none>") : editor->GetScriptText().Mid(r.start, r.end - r.start).ToUtf8();
  };
  const size_t before = UndoCount(doc);

  // A click into "x = 1": the assistant takes the statement; the Del
  // button shows.
  clickAt(offsetOf("x = 1") + 2);
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus() && panel->GetStatementKind() == CScriptEditContext::kFirstStatement; }, 5))
      << panel->GetStatementKind();
  EXPECT_EQ(panel->GetAddButtonMode(), CScriptPanel::kAddAction);
  ASSERT_NE(panel->GetDeleteButton(), nullptr);
  EXPECT_TRUE(panel->GetDeleteButton()->IsShownOnScreen());
  EXPECT_EQ(selected(), "x = 1;");

  // Down: the caret steps to the if; Shift+Down takes the goto in too,
  // Shift+Up gives it back, Shift+Down again.
  Key(WXK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return editor->GetCaretOffset() == offsetOf("if (x)"); }, 3)) << editor->GetCaretOffset();
  ASSERT_TRUE(PumpUntil([&] { return selected().rfind("if (x) {", 0) == 0; }, 3)) << selected();
  Key(WXK_DOWN, wxMOD_SHIFT);
  EXPECT_EQ(selected(), "if (x) {\n        trace(x);\n    }\n    gotoAndPlay(5);");
  Screenshot(m_frame, "guided-01-two-statements");
  Key(WXK_UP, wxMOD_SHIFT);
  EXPECT_EQ(selected(), "if (x) {\n        trace(x);\n    }");
  Key(WXK_DOWN, wxMOD_SHIFT);
  // The selection never leaves the handler's body.
  Key(WXK_DOWN, wxMOD_SHIFT);
  EXPECT_EQ(selected(), "if (x) {\n        trace(x);\n    }\n    gotoAndPlay(5);");
  EXPECT_EQ(UndoCount(doc), before) << "steps and selections change nothing";

  // Ctrl+C copies both statements; Delete removes them: one undo entry.
  Key('C', wxMOD_CONTROL);
  EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Action")));
  Key(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"gotoAndPlay")) < 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().ToUtf8(), "on (press) {\n    x = 1;\n}\nonFrame (1) {\n    stop();\n}\n");
  EXPECT_EQ(UndoCount(doc), before + 1);
  Screenshot(m_frame, "guided-02-deleted");

  // A click on stop(), Ctrl+V: the statements follow it, indented as it is.
  clickAt(offsetOf("stop()") + 1);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetStatementKind() == CScriptEditContext::kOnlyStatement; }, 5));
  Key('V', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"gotoAndPlay")) >= 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().ToUtf8(),
            "on (press) {\n    x = 1;\n}\nonFrame (1) {\n    stop();\n    if (x) {\n        trace(x);\n    }\n"
            "    gotoAndPlay(5);\n}\n");
  EXPECT_EQ(UndoCount(doc), before + 2);
  Screenshot(m_frame, "guided-03-pasted");

  // Ctrl+Up from the goto steps over the whole if block.
  clickAt(offsetOf("gotoAndPlay") + 2);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetStatementKind() == CScriptEditContext::kLastStatement; }, 5));
  Key(WXK_UP, wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return editor->GetCaretOffset() == offsetOf("if (x)"); }, 3)) << editor->GetCaretOffset();

  // On a header (Ctrl+Home): a Shift click on the other handler's header
  // selects both handlers in the object.
  Key(WXK_HOME, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetStatementKind() == CScriptEditContext::kFirstEventHeader; }, 5))
      << panel->GetStatementKind() << " caret " << editor->GetCaretOffset() << " first line " << editor->GetFirstVisibleLine();
  EXPECT_EQ(panel->GetAddButtonMode(), CScriptPanel::kAddAction);
  clickAt(offsetOf("onFrame") + 2, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == clip->GetScriptText().Left(clip->GetScriptText().GetLength() - 1).ToUtf8(); }, 3))
      << selected();
  int selectedEvents = 0;
  const CDorvoObjList& events = clip->GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p;)
    if (clip->GetEditEvents().IsChildObjectSelected(events.GetNext(p))) ++selectedEvents;
  EXPECT_EQ(selectedEvents, 2);
  Screenshot(m_frame, "guided-04-both-handlers");
  EXPECT_EQ(UndoCount(doc), before + 2);

  // The Del button deletes the handler at the caret.
  Click(Centre(panel->GetDeleteButton()));
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"on (press)")) < 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().Left(11).ToUtf8(), "onFrame (1)");
  EXPECT_EQ(UndoCount(doc), before + 3);
  Screenshot(m_frame, "guided-05-handler-deleted");

  // The add-script button follows the caret: in a body it adds actions,
  // on the handler's closing brace events (the second item of its menu,
  // On Every Frame, picked by keys).
  wxWindow* add = panel->GetAddButton();
  clickAt(offsetOf("stop()") + 1);
  ASSERT_TRUE(PumpUntil([&] { return add->GetLabel() == wxString::FromUTF8("Add Action \u25BE"); }, 5))
      << add->GetLabel();
  clickAt(clip->GetScriptText().ReverseFind(u'}'));
  ASSERT_TRUE(PumpUntil([&] { return add->GetLabel() == wxString::FromUTF8("Add Event \u25BE"); }, 5))
      << add->GetLabel();
  Screenshot(m_frame, "guided-06-add-event");
  PopupPick(add, std::vector<int>{WXK_DOWN, WXK_DOWN, WXK_RETURN});
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"onSelfEvent (enterFrame)")) >= 0; }, 5))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(UndoCount(doc), before + 4);
}

// Simplified scripting with the caret on a blank line of a handler's body:
// Shift+Down takes the statement below in, a second Shift+Down the next,
// Shift+Up gives one back and, stepped back over the caret, takes the
// statement above instead; Shift+Up from the blank line at the body's end
// takes the last statement.
TEST_F(ScriptPanelScenario, ShiftStepsFromABlankLineSelectTheStatementsAroundIt) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  if (DebugPanelShown()) MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return !DebugPanelShown(); }, 5));
  CDorvoDoc* doc = ActiveMovie();
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  clip->SetScriptText(CString(u"on (press) {\n"
                              u"    x = 1;\n"
                              u"\n"
                              u"    y = 2;\n"
                              u"    z = 3;\n"
                              u"\n"
                              u"}\n"),
                      false);
  panel->SyncFromObject();
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_EQ(editor->GetScriptText(), clip->GetScriptText());
  const CString text = clip->GetScriptText();
  const auto clickOnLine = [&](int line) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int position = editor->PositionFromLine(line);
      wxPoint at;
      PumpUntil([&] {
        at = editor->ClientToScreen(editor->PointFromPosition(position) + wxPoint(2, editor->TextHeight(0) / 2));
        return wxFindWindowAtPoint(at) == editor;
      }, 2);
      MoveTo(at);
      m_sim.MouseClick();
      if (PumpUntil([&] { return editor->LineFromPosition(editor->GetCurrentPos()) == line; }, 1)) return true;
      Pump(0.5);
    }
    return false;
  };
  const auto selected = [&]() -> std::string {
    const auto& r = editor->GetSelectedActionRange();
    return r.IsEmpty() ? std::string("<none>") : editor->GetScriptText().Mid(r.start, r.end - r.start).ToUtf8();
  };
  const size_t before = UndoCount(doc);

  ASSERT_TRUE(clickOnLine(2)) << editor->GetCaretOffset();
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 5));
  const int caret = editor->GetCaretOffset();
  ASSERT_EQ(caret, text.Find(CString(u"\n\n")) + 1);
  Key(WXK_DOWN, wxMOD_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return selected() == "y = 2;"; }, 3)) << selected();
  Key(WXK_DOWN, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == "y = 2;\n    z = 3;"; }, 3)) << selected();
  Screenshot(m_frame, "blank-01-two-below");
  // Ctrl+C copies the statements selected, not the blank line.
  const auto clipboardText = [] {
    std::vector<BYTE> bytes;
    if (!Services().GetClipboard(CString(kClipboardText), bytes)) return std::string("<none>");
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string stale = "not copied";
  Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(stale.begin(), stale.end())}});
  Key('C', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return clipboardText().rfind("y = 2;\nz = 3;", 0) == 0; }, 3)) << clipboardText();
  Key(WXK_UP, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == "y = 2;"; }, 3)) << selected();
  Key(WXK_UP, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == "x = 1;"; }, 3)) << selected();
  EXPECT_EQ(editor->GetCaretOffset(), caret) << "the caret stays on its line";
  Screenshot(m_frame, "blank-02-one-above");

  // The blank line that ends the body: the last statement is the nearest.
  ASSERT_TRUE(clickOnLine(5)) << editor->GetCaretOffset();
  Key(WXK_UP, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == "z = 3;"; }, 3)) << selected();
  Screenshot(m_frame, "blank-03-last");
  EXPECT_EQ(UndoCount(doc), before) << "selections change nothing";
  EXPECT_EQ(clip->GetScriptText(), text);
}

// With the script editor keeping tabs, an action added from the Add Script
// menu at the end of a handler's first line goes onto a line of its own,
// indented with a tab like the line it comes before.
TEST_F(ScriptPanelScenario, AnActionFromTheMenuIsIndentedWithTheEditorsTabs) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  struct TabsKept {
    TabsKept() {
      GetScriptEditSettings().keepTabs = true;
      GetScriptEditSettings().indent = 4;
    }
    ~TabsKept() { GetScriptEditSettings().SetDefaults(); }
  } tabs;
  clip->SetScriptText(CString(u"onFrame (1) {\n\tplay();\n}\n"), false);
  panel->SyncFromObject();
  CScriptEditorCtrl* editor = panel->GetEditor();
  ASSERT_EQ(editor->GetScriptText(), clip->GetScriptText());
  // A click at the end of the handler's first line.
  const int position = editor->OffsetToPosition(clip->GetScriptText().Find(u'{') + 1);
  wxPoint at;
  PumpUntil([&] {
    at = editor->ClientToScreen(editor->PointFromPosition(position) + wxPoint(2, editor->TextHeight(0) / 2));
    return wxFindWindowAtPoint(at) == editor;
  }, 2);
  Click(at);
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus() && editor->GetCurrentPos() == position; }, 5))
      << editor->GetCurrentPos() << " " << position;
  // Add Script > Blocks > {..}, its dialog confirmed as it comes.
  m_onDialog = [&](wxDialog& dialog) { ClickOk(dialog, "block"); };
  PopupPick(panel->GetAddButton(), "k\n");
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"\t}")) >= 0; }, 8))
      << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().ToUtf8(), "onFrame (1) {\n\t{\n\t}\n\tplay();\n}\n");
  Screenshot(m_frame, "tabs-kept-block-added");
}

TEST_F(ScriptPanelScenario, ADoubleClickOnAnEventEditsItsHeader) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CDorvoDoc* doc = ActiveMovie();
  PopupPick(panel->GetAddButton(), "ebp");
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"on (press)")) >= 0; }, 5));
  const size_t before = UndoCount(doc);

  // A double click on the event in the tree; its dialog gets Release ticked
  // with a click, then OK.
  CActionTree* tree = panel->GetTree();
  ASSERT_TRUE(PumpUntil([&] { return tree->FindRow(clip, nullptr) >= 0; }, 3));
  const int item = tree->FindRow(clip, nullptr) + 1;
  ASSERT_LT(item, tree->GetCount());
  ASSERT_NE(tree->GetItems()[size_t(item)].event, nullptr);
  wxRect r;
  ASSERT_TRUE(tree->GetRowRect(item, r, true));
  bool seen = false;
  m_onDialog = [&](wxDialog& dialog) {
    seen = true;
    auto* header = dynamic_cast<CEventHeaderDialog*>(&dialog);
    wxWindow* release = header ? header->GetFieldControl(2295) : nullptr;
    if (!release) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    WaitUntilStill(release);
    ClickButton(release);
    Screenshot(&dialog, "header-dialog");
    ClickOk(dialog, "event header");
  };
  MoveTo(tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"on (press,release)")) >= 0; }, 8))
      << "dialog seen " << seen << ": " << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(UndoCount(doc), before + 1);
  EXPECT_NE(panel->GetEditor()->GetScriptText().Find(CString(u"on (press,release)")), -1)
      << "the pane shows the new header";
  Screenshot(m_frame, "header-changed");
}

// Every kind of dialog the user opens from the panel's add menu: the
// fields changed as a user does (a radio that empties another field, a
// toggle that hides a menu, a list grown with Add), OK, and the statement
// lands in the clip's frame script; the movie exported and played, its
// traces print what the statements computed.
TEST_F(ScriptPanelScenario, EachActionDialogWritesItsStatementAndTheMovieRunsIt) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  auto text = [](CActionFields& f, int id, const char* value) {
    auto* entry = dynamic_cast<wxTextEntry*>(f.GetControlById(id));
    ASSERT_NE(entry, nullptr) << id;
    entry->ChangeValue(wxString::FromUTF8(value));
  };
  auto choose = [](CActionFields& f, int id, int index) {
    auto* choice = dynamic_cast<wxChoice*>(f.GetControlById(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetInt(index);
    e.SetEventObject(choice);
    choice->ProcessWindowEvent(e);
  };
  struct Case {
    unsigned command;
    const char* name;
    std::function<void(CActionFields&)> edit;
    const char* line;  // the statement written
  };
  const Case cases[] = {
      {35154, "trace", [&](CActionFields& f) { text(f, 3093, "\"dialogs\""); }, "trace(\"dialogs\");"},
      {35101, "assign",
       [&](CActionFields& f) {
         text(f, 1156, "n");
         text(f, 1161, "5");
       },
       "n = 5;"},
      {35101, "increment",
       [&](CActionFields& f) {
         text(f, 1156, "n");
         text(f, 1161, "7");
         choose(f, 1159, 6);
         EXPECT_FALSE(f.GetControlById(1161)->IsEnabled()) << "++ takes no value";
       },
       "n++;"},
      {35170, "var",
       [&](CActionFields& f) {
         EXPECT_FALSE(f.GetControlById(2046)->IsShown()) << "no Public outside a class";
         text(f, 2245, "m");
         text(f, 3147, "n * 2");
       },
       "var m = n * 2;"},
      {35154, "trace m", [&](CActionFields& f) { text(f, 3093, "\"m=\" + m"); }, "trace(\"m=\" + m);"},
      {35119, "getURL",
       [&](CActionFields& f) {
         text(f, 1038, "page.html");
         EXPECT_TRUE(f.GetMenuButton(CString(u"Window:"))->IsShown());
         f.ClickControl(1017);
         EXPECT_FALSE(f.GetMenuButton(CString(u"Window:"))->IsShown()) << "an expression has no menu";
         EXPECT_EQ(f.GetMarkText(CString(u"Window:"), false).ToUtf8(), "(");
         text(f, 1032, "w");
       },
       "getURL(\"page.html\", w);"},
      {35114, "fscommand",
       [&](CActionFields& f) {
         f.PickEntry(CString(u"Command:"), CString(u"FullScreen"));
         text(f, 1857, "true");
       },
       "fscommand(\"FullScreen\",\"true\");"},
      {35104, "call a function",
       [&](CActionFields& f) {
         text(f, 1276, "f");
         f.ClickControl(1041);
       },
       "f(\"\");"},
      {35127, "loadMovie into a level",
       [&](CActionFields& f) {
         text(f, 2147, "a.swf");
         choose(f, 2036, 0);
         EXPECT_FALSE(f.GetControlById(1029)->IsShown());
         EXPECT_TRUE(f.GetControlById(2146)->IsShown());
       },
       "loadMovieNum(\"a.swf\",0);"},
      {35115, "goto a label",
       [&](CActionFields& f) {
         f.ClickControl(2624);  // Scene: the target empties
         f.ClickControl(1883);  // a label: back to a target, _root
         EXPECT_EQ(f.GetMarkText(CString(u"Frame:"), true).ToUtf8(), "\"");
         text(f, 1880, "intro");
       },
       "_root.gotoAndPlay(\"intro\");"},
  };
  for (const Case& c : cases) {
    bool seen = false;
    m_onDialog = [&](wxDialog& dialog) {
      auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
      if (!actionDialog) {
        dialog.EndModal(wxID_CANCEL);
        return;
      }
      seen = true;
      c.edit(actionDialog->GetFields());
      Pump(0.1);
      Screenshot(&dialog, std::string("dialog-") + c.name);
      ClickOk(dialog, c.name);
    };
    EXPECT_TRUE(panel->OnAddMenuCommand(c.command)) << c.name;
    EXPECT_TRUE(seen) << c.name;
    EXPECT_NE(clip->GetScriptText().Find(CString::FromUtf8(c.line)), -1) << c.name << ": " << clip->GetScriptText().ToUtf8();
  }
  Screenshot(m_frame, "dialogs-script");

  // Exported and played: the traces show what the statements computed.
  kovrin::test::TempDir dir;
  const std::string swf = dir.File("dialogs.swf");
  CString error;
  // With its trace actions, as the export settings' tracing keeps them.
  ActiveMovie()->GetDocObj()->SetIncludeTracing(1);
  ASSERT_TRUE(ExportMovieToSwf(*ActiveMovie()->GetDocObj(), CString::FromUtf8(swf), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf));
  const std::string program = KOVRIN_PROGRAM;
  const std::string run = program.substr(0, program.rfind('/')) + "/tools/swfplay --frames 2 --errors " + swf + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(run.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  EXPECT_NE(output.find("dialogs"), std::string::npos) << output;
  EXPECT_NE(output.find("m=12"), std::string::npos) << output;
  EXPECT_NE(output.find("FSCOMMAND cmd=\"FullScreen\" arg=\"true\""), std::string::npos) << output;
  EXPECT_NE(output.find("url=\"a.swf\""), std::string::npos) << output;
}

// A text that is literal or an expression (getURL's window): literal, it
// is plain text, not checked as script (an unbalanced parenthesis is a
// window's name like any other); with its "(e)" toggle on it is script,
// checked and coloured as typed, and its right click shows the script
// menu.
TEST_F(ScriptPanelScenario, ALiteralTextIsPlainAndTurnsToCheckedScriptWithItsToggle) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  int menus = 0;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu&, const wxPoint&) {
    ++menus;
    return int(wxID_NONE);
  });
  bool seen = false;
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    CActionFields& f = action.GetFields();
    auto* window = dynamic_cast<CXEditForScript*>(f.GetControlById(1032));
    ASSERT_NE(window, nullptr) << "the window's text is no script field";
    WaitUntilStill(window);
    EXPECT_FALSE(window->IsScriptMode()) << "a literal window name shows as script";
    Click(window->GetScreenRect().GetLeftTop() + wxPoint(12, window->GetSize().y / 2));
    m_sim.Text("a(");
    ASSERT_TRUE(PumpUntil([&] { return window->GetValue() == "a(" && !window->IsCheckPending(); }, 3));
    EXPECT_FALSE(window->IsInvalid()) << "literal text is checked as script";
    Screenshot(&dialog, "dialog-literal");
    f.ClickControl(1017);  // Window is an expression
    Pump(0.1);
    EXPECT_TRUE(window->IsScriptMode());
    EXPECT_TRUE(PumpUntil([&] { return window->IsInvalid(); }, 3)) << "the expression \"a(\" passes its check";
    MoveTo(Centre(window));
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return menus > 0; }, 5)) << "the right click shows no script menu";
    Screenshot(&dialog, "dialog-expression");
    dialog.EndModal(wxID_CANCEL);
  });
  panel->OnAddMenuCommand(35119);  // getURL, cancelled
  EXPECT_TRUE(seen);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
}

// The button beside an assignment's value opens the expression editor over
// the field: an expression typed there over two lines and closed with
// Escape, Tab or a click on the dialog's name field lands in the field,
// and OK writes it into the clip's script.
TEST_F(ScriptPanelScenario, TheExpressionEditorBesideAnAssignmentsValueTakesTwoLines) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  struct Case {
    const char* how;
    int key;  // 0: a click on the name field instead
  } const cases[] = {{"escape", WXK_ESCAPE}, {"tab", WXK_TAB}, {"click", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    editor->SetText("onFrame (1) {\n}\n");
    ASSERT_TRUE(panel->ApplyNow());
    editor->GotoPos(editor->GetLineEndPosition(0));
    bool seen = false, typed = false;
    OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
      CActionFields& f = action.GetFields();
      auto* name = dynamic_cast<wxTextEntry*>(f.GetControlById(1156));
      auto* value = dynamic_cast<wxTextEntry*>(f.GetFieldControl(CString(u"Expression:")));
      wxWindow* button = f.GetExpressionButton(CString(u"Expression:"));
      ASSERT_TRUE(name && value && button) << "the name, the value and the value's button";
      name->ChangeValue("total");
      // The popup's own run: typed into as the user types.
      OnExpressionEditor([&](ExpressionEditDialog& shown, CScriptEditorCtrl& box) {
        ExpressionEditDialog* popup = &shown;
        m_sim.Text("1 +");
        m_sim.Char(WXK_RETURN);
        m_sim.Text("2");
        typed = PumpUntil([&] { return box.GetText() == "1 +\n2"; }, 3);
        Screenshot(popup, std::string("expression-editor-") + c.how);
        if (c.key) {
          m_sim.Char(c.key);
        } else {
          m_sim.MouseMove(Centre(f.GetControlById(1156)));
          Pump(0.1);
          m_sim.MouseClick();
        }
        if (!PumpUntil([&] { return !popup->IsShown(); }, 3)) {
          ADD_FAILURE() << "the editor closes";
          popup->EndModal(wxID_CANCEL);
        }
      });
      WaitUntilStill(button);
      ClickButton(button);
      EXPECT_TRUE(PumpUntil([&] { return value->GetValue() == "1 + 2"; }, 5)) << value->GetValue();
      EXPECT_EQ(name->GetValue(), "total") << "the click outside went nowhere else";
      ClickOk(dialog, c.how);
    });
    EXPECT_TRUE(panel->OnAddMenuCommand(35101));  // assign
    EXPECT_TRUE(seen);
    EXPECT_TRUE(typed);
    EXPECT_NE(clip->GetScriptText().Find(CString(u"total = 1 +\n")), -1) << clip->GetScriptText().ToUtf8();
  }
}

// A call's arguments typed cell after cell: Add opens the first cell, Tab
// keeps its text and opens a new one past the last, Shift+Tab goes back to
// the first with the second's text kept, and OK clicked while a cell is
// still open keeps what it holds.
TEST_F(ScriptPanelScenario, TabMovesBetweenArgumentCellsKeepingWhatWasTyped) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  bool seen = false;
  m_onDialog = [&](wxDialog& dialog) {
    auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
    if (!actionDialog) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    seen = true;
    CActionFields& f = actionDialog->GetFields();
    auto* name = dynamic_cast<wxTextEntry*>(f.GetControlById(1276));
    ASSERT_NE(name, nullptr);
    name->ChangeValue("move");
    auto* list = dynamic_cast<wxDataViewListCtrl*>(f.GetControlById(2131));
    ASSERT_NE(list, nullptr);
    wxWindow* add = f.GetControlById(1041);
    ASSERT_NE(add, nullptr);
    WaitUntilStill(add);
    ClickButton(add);
    // The cell is open once its field has the keyboard (a lost click is
    // made again).
    auto cellOpen = [&](int row) {
      return f.GetCellEditor() && f.GetEditedRow() == row && f.GetCellEditor()->HasFocus();
    };
    if (!PumpUntil([&] { return cellOpen(0); }, 3) && list->GetItemCount() == 0) ClickButton(add);
    ASSERT_TRUE(PumpUntil([&] { return cellOpen(0); }, 5)) << "Add opens the new argument's cell";
    m_sim.Text("10");
    ASSERT_TRUE(PumpUntil([&] { return f.GetCellEditor()->GetValue() == "10"; }, 3));
    m_sim.CharNow(WXK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return cellOpen(1); }, 5)) << "Tab past the last cell adds one";
    EXPECT_EQ(list->GetTextValue(0, 1), "10") << "Tab keeps the text typed";
    m_sim.Text("y");
    ASSERT_TRUE(PumpUntil([&] { return f.GetCellEditor()->GetValue() == "y"; }, 3));
    m_sim.CharNow(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return cellOpen(0); }, 5)) << "Shift+Tab opens the cell before";
    EXPECT_EQ(list->GetTextValue(1, 1), "y");
    EXPECT_EQ(f.GetCellEditor()->GetValue(), "10") << "the cell opens on its text";
    m_sim.Text("0");
    ASSERT_TRUE(PumpUntil([&] { return f.GetCellEditor()->GetValue() == "100"; }, 3));
    Screenshot(&dialog, "dialog-arguments-typed");
    ClickOk(dialog, "call with arguments");
  };
  EXPECT_TRUE(panel->OnAddMenuCommand(35104));
  EXPECT_TRUE(seen);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"move(100, y);")), -1) << clip->GetScriptText().ToUtf8();
  Screenshot(m_frame, "arguments-script");
}

// A right click in a script field of an action dialog shows the dialog's
// script menu with its snippet popups; a snippet chosen there goes into
// the field with the parts to fill in left out. The dialog's target is the
// script combo box, red while its path does not parse.
TEST_F(ScriptPanelScenario, AScriptFieldsRightClickShowsTheScriptMenuAndItsSnippetGoesIntoTheField) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  std::vector<wxString> popups;
  int menus = 0;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    ++menus;
    int chosen = wxID_NONE;
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (!item->IsSubMenu()) continue;
      popups.push_back(item->GetItemLabelText());
      if (item->GetItemLabelText() != "Operators") continue;
      for (wxMenuItem* group : item->GetSubMenu()->GetMenuItems())
        if (group->IsSubMenu())
          for (wxMenuItem* snippet : group->GetSubMenu()->GetMenuItems())
            if (snippet->GetItemLabelText() == "{cond} ? {then} : {else}") chosen = snippet->GetId();
    }
    return chosen;
  });
  bool seen = false;
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    CActionFields& f = action.GetFields();
    auto* field = dynamic_cast<CXEditForScript*>(f.GetControlById(2022));
    ASSERT_NE(field, nullptr) << "the loop's first clause is a script field";
    WaitUntilStill(field);
    field->SetFocus();
    field->ChangeValue("a");
    field->SetInsertionPointEnd();
    MoveTo(Centre(field));
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return menus > 0; }, 5)) << "the right click shows the dialog's script menu";
    for (const char* popup : {"Operators", "Functions", "Math", "Object"})
      EXPECT_NE(std::find(popups.begin(), popups.end(), wxString(popup)), popups.end()) << popup;
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "a?:"; }, 3)) << field->GetValue();
    Screenshot(&dialog, "dialog-snippet-inserted");
    dialog.EndModal(wxID_CANCEL);
  });
  panel->OnAddMenuCommand(35113);  // for, cancelled
  EXPECT_TRUE(seen);
  EXPECT_EQ(menus, 1);

  // The same in a field that always holds an expression: the assignment's
  // name.
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    wxWindow* name = action.GetFields().GetControlById(1156);
    auto* entry = dynamic_cast<wxTextEntry*>(name);
    ASSERT_NE(entry, nullptr);
    WaitUntilStill(name);
    name->SetFocus();
    entry->ChangeValue("b");
    entry->SetInsertionPointEnd();
    MoveTo(Centre(name));
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return menus > 1; }, 5)) << "the name's right click shows the script menu";
    EXPECT_TRUE(PumpUntil([&] { return entry->GetValue() == "b?:"; }, 3)) << entry->GetValue();
    dialog.EndModal(wxID_CANCEL);
  });
  panel->OnAddMenuCommand(35101);  // assign, cancelled
  EXPECT_TRUE(seen);
  EXPECT_EQ(menus, 2);

  // The call's target: typed into its combo box, coloured by whether it
  // parses.
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    auto* target = dynamic_cast<CXComboBoxForScript*>(action.GetFields().GetControlById(1029));
    ASSERT_NE(target, nullptr) << "the target is the script combo box";
    WaitUntilStill(target);
    Click(target->GetScreenRect().GetLeftTop() + wxPoint(12, target->GetSize().y / 2));
    m_sim.Text("_root.(");
    EXPECT_TRUE(PumpUntil([&] { return target->GetValue() == "_root.(" && target->IsInvalid(); }, 3))
        << target->GetValue();
    EXPECT_EQ(target->GetForegroundColour(), CXEditForScript::InvalidColour());
    Screenshot(&dialog, "dialog-target-invalid");
    m_sim.Char(WXK_BACK);
    m_sim.Text("ball");
    EXPECT_TRUE(PumpUntil([&] { return target->GetValue() == "_root.ball" && !target->IsInvalid(); }, 3))
        << target->GetValue();
    EXPECT_EQ(target->GetForegroundColour(), CXEditForScript::ValidColour());
    dialog.EndModal(wxID_CANCEL);
  });
  panel->OnAddMenuCommand(35104);  // call, cancelled
  EXPECT_TRUE(seen);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
}

// The trace dialog opens with the keyboard in its field: a message typed at
// once lands there whole (its space does not press OK, its letters pick no
// tool). A text that is not an expression is refused at OK with the
// check's message, and the field keeps the keyboard; quoted, it is taken.
TEST_F(ScriptPanelScenario, TheTraceDialogTakesTheTypedMessageAndRefusesANonExpression) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  bool seen = false;
  wxString refusal;
  bool refusedWhileOpen = false;
  wxWindow* field = nullptr;
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    field = action.GetFieldControl(CString(u"Expression:"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), field) << "the field has the keyboard";
    // Typed at once, no click first.
    m_sim.Text("hello bye");
    auto* entry = dynamic_cast<wxTextEntry*>(field);
    ASSERT_TRUE(PumpUntil([&] { return entry->GetValue() == "hello bye"; }, 5)) << entry->GetValue();
    EXPECT_TRUE(dialog.IsShown()) << "the space did not press OK";
    Screenshot(&dialog, "trace-typed");
    wxDialog* trace = &dialog;
    // OK: the message box says why, the dialog stays.
    m_onDialog = [&, trace, entry](wxDialog& box) {
      if (auto* message = dynamic_cast<wxMessageDialogBase*>(&box)) refusal = message->GetMessage();
      refusedWhileOpen = trace->IsShown();
      Screenshot(&box, "trace-refused");
      box.EndModal(wxID_OK);
      m_later->Run([this, trace, entry] {
        entry->SetValue("\"hello bye\"");
        ClickOk(*trace, "trace quoted");
      }, 300);
    };
    m_later->Run([this] { m_sim.Char(WXK_RETURN); }, 300);
  });
  EXPECT_TRUE(panel->OnAddMenuCommand(35154));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(refusedWhileOpen) << "OK refused the text";
  EXPECT_FALSE(refusal.IsEmpty()) << "with the check's message";
  EXPECT_NE(clip->GetScriptText().Find(CString(u"trace(\"hello bye\");")), -1) << clip->GetScriptText().ToUtf8();
  EXPECT_EQ(clip->GetScriptText().Find(CString(u"trace(hello bye)")), -1) << clip->GetScriptText().ToUtf8();
}

// The assignment's name and value are script fields, as the loop's
// clauses are: a value that does not parse turns red a moment after it is
// typed, OK refuses it with the check's message and gives the keyboard
// back to it; mended there it turns blue again and OK writes it.
TEST_F(ScriptPanelScenario, TheAssignmentsValueTurnsRedWhileItDoesNotParseAndOkRefusesIt) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipAtEmptyFrameScript(clip);
  ASSERT_NE(panel, nullptr);
  bool seen = false, refusedWhileOpen = false, mended = false;
  wxString refusal;
  OnActionDialog(seen, [&](CActionDialog& action, wxDialog& dialog) {
    CActionFields& f = action.GetFields();
    auto* name = dynamic_cast<CXEditForScript*>(f.GetControlById(1156));
    auto* value = dynamic_cast<CXEditForScript*>(f.GetControlById(1161));
    if (!name || !value) {
      ADD_FAILURE() << "the name and the value are script fields";
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    EXPECT_TRUE(name->IsScriptMode());
    EXPECT_TRUE(value->IsScriptMode());
    WaitUntilStill(value);
    Click(name->GetScreenRect().GetLeftTop() + wxPoint(12, name->GetSize().y / 2));
    m_sim.Text("n");
    EXPECT_TRUE(PumpUntil([&] { return name->GetValue() == "n"; }, 3)) << name->GetValue();
    Click(value->GetScreenRect().GetLeftTop() + wxPoint(12, value->GetSize().y / 2));
    m_sim.Text("1 +");
    EXPECT_TRUE(PumpUntil([&] { return value->GetValue() == "1 +"; }, 3)) << value->GetValue();
    EXPECT_TRUE(PumpUntil([&] { return value->IsInvalid(); }, 3)) << "\"1 +\" passes its check";
    EXPECT_EQ(value->GetForegroundColour(), CXEditForScript::InvalidColour());
    EXPECT_FALSE(name->IsInvalid());
    Pump(0.2);
    Screenshot(&dialog, "assign-value-invalid");
    wxDialog* assign = &dialog;
    m_onDialog = [&, assign, value](wxDialog& box) {
      if (auto* message = dynamic_cast<wxMessageDialogBase*>(&box)) refusal = message->GetMessage();
      refusedWhileOpen = assign->IsShown();
      Screenshot(&box, "assign-value-refused");
      box.EndModal(wxID_OK);
      m_later->Run([&, assign, value] {
        // Typed on at the end of the text, where the keyboard went back to.
        if (!PumpUntil([&] { return value->HasFocus(); }, 3)) ADD_FAILURE() << "the value has the keyboard back";
        Key(WXK_END);
        m_sim.Text(" 2");
        mended = PumpUntil([&] {
          return value->GetValue() == "1 + 2" && !value->IsCheckPending() && !value->IsInvalid() &&
                 value->GetForegroundColour() == CXEditForScript::ValidColour();
        }, 3);
        Pump(0.2);
        Screenshot(assign, "assign-value-mended");
        ClickOk(*assign, "assign mended");
      }, 300);
    };
    m_later->Run([this] { m_sim.Char(WXK_RETURN); }, 300);
  });
  EXPECT_TRUE(panel->OnAddMenuCommand(35101));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(refusedWhileOpen) << "OK refused the value";
  EXPECT_FALSE(refusal.IsEmpty()) << "with the check's message";
  EXPECT_TRUE(mended) << "blue again once it parses";
  EXPECT_NE(clip->GetScriptText().Find(CString(u"n = 1 + 2;")), -1) << clip->GetScriptText().ToUtf8();
}

// An event's own dialog, opened by a double click on its row of the
// outline, checks against the object whose script holds it: in simplified
// scripting the expression editor beside a declaration's value refuses a
// value that does not parse.
TEST_F(ScriptPanelScenario, AnEventsDialogChecksItsValueAgainstItsObject) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetText("var speed = 4;\nonFrame (1) {\n}\n");
  ASSERT_TRUE(panel->ApplyNow());
  CActionTree* tree = panel->GetTree();
  int row = -1;
  ASSERT_TRUE(PumpUntil([&] {
    for (size_t i = 0; i < tree->GetItems().size() && row < 0; ++i)
      if (CEventObj* e = tree->GetItems()[i].event; e && e->GetHeaderText().ToUtf8().rfind("var speed", 0) == 0) row = int(i);
    return row >= 0;
  }, 3));
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  bool seen = false, refused = false, kept = false;
  m_onDialog = [&](wxDialog& dialog) {
    auto* declaration = dynamic_cast<CActionDialog*>(&dialog);
    if (!declaration) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    seen = true;
    CActionFields& f = declaration->GetFields();
    EXPECT_EQ(f.GetSymbol(), clip) << "the dialog knows the clip";
    auto* value = dynamic_cast<wxTextEntry*>(f.GetFieldControl(CString(u"Value:")));
    wxWindow* button = f.GetExpressionButton(CString(u"Value:"));
    if (!value || !button) {
      ADD_FAILURE() << "the value and its button";
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    OnExpressionEditor([&](ExpressionEditDialog& shown, CScriptEditorCtrl& box) {
      ExpressionEditDialog* popup = &shown;
      // The message that refuses it: given up.
      m_onDialog = [&](wxDialog& message) {
        refused = dynamic_cast<wxMessageDialogBase*>(&message) != nullptr;
        Screenshot(&message, "event-value-refused");
        message.EndModal(wxID_CANCEL);
      };
      m_sim.Text("4 +");
      PumpUntil([&] { return box.GetText() == "4 +"; }, 3);
      m_sim.Char(WXK_TAB);
      if (!PumpUntil([&] { return !popup->IsShown(); }, 5)) {
        ADD_FAILURE() << "the editor closes";
        popup->EndModal(wxID_CANCEL);
      }
    });
    WaitUntilStill(button);
    ClickButton(button);
    PumpUntil([&] { return refused; }, 5);
    Pump(0.3);
    kept = value->GetValue() == "4";
    Screenshot(&dialog, "event-value-kept");
    dialog.EndModal(wxID_CANCEL);
  };
  tree->EnsureVisible(row);
  WaitUntilStill(tree);
  wxRect r;
  ASSERT_TRUE(tree->GetRowRect(row, r, true));
  const wxPoint at = tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
  MoveTo(at);
  Pump(0.2);
  // A loaded machine may take the two clicks for two single ones: the user
  // then double-clicks again.
  for (int attempt = 0; attempt < 2 && !seen; ++attempt) {
    m_sim.MouseDblClick();
    PumpUntil([&] { return seen; }, 5);
  }
  EXPECT_TRUE(PumpUntil([&] { return seen && !m_dialog; }, 15));
  m_onDialog = nullptr;
  EXPECT_TRUE(seen);
  EXPECT_TRUE(refused) << "a value that does not parse is taken";
  EXPECT_TRUE(kept) << "the value field keeps its value";
  EXPECT_NE(clip->GetScriptText().Find(CString(u"var speed = 4;")), -1) << clip->GetScriptText().ToUtf8();
}

// Sets a dialog's field as its user does: types its text, ticks or clears
// its box, picks its radio button or its choice by index, or adds the
// rows of a list ("|" between them) with Add and types each in place.
void SetDialogField(CActionFields& f, const char* label, const char* value) {
  const CActionDialogModel& model = f.GetModel();
  const int i = model.FindField(CString::FromUtf8(label));
  ASSERT_GE(i, 0) << label;
  const SActionDialogField& field = model.GetFields()[size_t(i)];
  wxWindow* control = f.GetFieldControl(field.label);
  ASSERT_NE(control, nullptr) << label;
  const std::string v(value);
  switch (field.kind) {
    case SActionDialogField::kToggle: {
      auto* box = dynamic_cast<CFlatCheckBox*>(control);
      ASSERT_NE(box, nullptr) << label;
      if (box->GetValue() != (v == "1")) f.ClickControl(field.id);
      break;
    }
    case SActionDialogField::kRadio:
      ASSERT_LT(size_t(std::stoi(v)), field.choiceIds.size()) << label;
      f.ClickControl(field.choiceIds[size_t(std::stoi(v))]);
      break;
    case SActionDialogField::kChoice: {
      auto* choice = dynamic_cast<wxChoice*>(control);
      ASSERT_NE(choice, nullptr) << label;
      choice->SetSelection(std::stoi(v));
      wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
      e.SetInt(std::stoi(v));
      e.SetEventObject(choice);
      choice->ProcessWindowEvent(e);
      break;
    }
    case SActionDialogField::kList: {
      // Add opens the new row's cell: the text is typed there and Return
      // ends it.
      auto* list = dynamic_cast<wxDataViewListCtrl*>(control);
      ASSERT_NE(list, nullptr) << label;
      wxUIActionSimulator sim;
      size_t start = 0;
      while (start <= v.size()) {
        const size_t bar = std::min(v.find('|', start), v.size());
        const int rows = list->GetItemCount();
        f.ClickControl(1041);
        ASSERT_EQ(list->GetItemCount(), rows + 1) << label;
        // The new row's cell opens once the add button's click is over.
        ASSERT_TRUE(PumpUntil([&] { return f.GetCellEditor() && f.GetCellEditor()->HasFocus(); }, 5)) << label;
        const std::string item = v.substr(start, bar - start);
        if (!item.empty()) sim.Text(item.c_str());
        sim.Char(WXK_RETURN);
        PumpUntil([&] {
          return !f.GetCellEditor() &&
                 list->GetTextValue(unsigned(list->GetSelectedRow()), 1) == wxString::FromUTF8(item);
        }, 3);
        Pump(0.1);
        start = bar + 1;
      }
      break;
    }
    default: {
      auto* entry = dynamic_cast<wxTextEntry*>(control);
      ASSERT_NE(entry, nullptr) << label;
      entry->ChangeValue(wxString::FromUTF8(value));
    }
  }
}

// What a field's row shows after the edits: whether it is shown and
// whether it can be changed.
struct SRuleCheck {
  const char* label;
  bool shown, enabled;
};

// Checks a dialog in the window against its rules: every field shown and
// greyed as the rules say for its present values, and the rows a case
// names as it names them.
void CheckDialogRules(CActionFields& f, const std::vector<SRuleCheck>& checks, const std::string& name) {
  CActionDialogModel& model = f.GetModel();
  for (size_t i = 0; i < model.GetFields().size(); ++i) {
    wxWindow* control = f.GetFieldControl(model.GetFields()[i].label);
    if (!control) continue;
    EXPECT_EQ(control->IsShown(), model.IsShown(int(i))) << name << " " << model.GetFields()[i].label.ToUtf8();
  }
  for (const SRuleCheck& c : checks) {
    wxWindow* control = f.GetFieldControl(CString::FromUtf8(c.label));
    ASSERT_NE(control, nullptr) << name << " " << c.label;
    EXPECT_EQ(control->IsShown(), c.shown) << name << " " << c.label << " shown";
    EXPECT_EQ(control->IsEnabled(), c.enabled) << name << " " << c.label << " enabled";
  }
}

// The other action kinds, each opened from the panel's add menu at the
// caret into one frame script: its fields set in the window as a user sets
// them, its greyed and hidden rows checked against the rules, OK, and the
// statement found in the script; the movie exported and played prints
// what the loops, tests and handlers ran. Then each kind of event of the
// clip is opened by a double click on its row of the outline and changed,
// and the clip made a component that conceals its script shows nothing.
TEST_F(ScriptPanelScenario, EveryOtherActionAndEventDialogWritesItsText) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetText("onFrame (1) {\n}\n");
  ASSERT_TRUE(panel->ApplyNow());
  m_dialogDelay = 100;

  using Edits = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    unsigned command;
    const char* name;
    bool inside;  // at the caret the last statement left (in its block)
    bool dialog;  // the kind has settings to show
    Edits edits;
    std::vector<SRuleCheck> rules;
    const char* line;  // the statement written
    // An else's, a try's or a catch's statement is only its opening line:
    // the panel closes its block below it.
    bool close = false;
  };
  const Case cases[] = {
      {35165, "const", false, true, {{"Name:", "K"}, {"Value:", "2"}}, {}, "const K = 2;"},
      {35170, "var", false, true, {{"Name:", "i"}, {"Value:", "0"}}, {{"Public", false, true}}, "var i = 0;"},
      {35158, "while", false, true, {{"Condition:", "i < K"}}, {}, "while (i < K) {"},
      {35101, "increment", true, true, {{"Name:", "i"}, {"Operator:", "6"}}, {{"Expression:", true, false}}, "i++;"},
      {35120, "if", false, true, {{"Condition:", "i == K"}}, {}, "if (i == K) {"},
      {35154, "trace in if", true, true, {{"Expression:", "\"while \" + i"}}, {}, "trace(\"while \" + i);"},
      {35112, "else if", false, true, {{"Condition:", "i > K"}}, {{"Condition:", true, true}}, "else if (i > K) {", true},
      {35111, "else", false, true, {}, {{"Condition:", true, false}}, "else {", true},
      {35153, "switch", false, true, {{"Value:", "i"}}, {}, "switch (i) {"},
      {35105, "case", true, true, {{"Value:", "2"}}, {}, "case 2 :"},
      {35154, "trace in case", true, true, {{"Expression:", "\"case \" + K"}}, {}, "trace(\"case \" + K);"},
      {35113, "for", false, true, {{"Initialise:", "j = 0"}, {"Condition:", "j < 1"}, {"Next:", "j++"}},
       {{"Condition:", true, true}}, "for (j = 0; j < 1; j++) {"},
      {35159, "for in", false, true, {{"For Name in Object", "1"}, {"Initialise:", "p"}, {"Next:", "this"}},
       {{"Condition:", false, true}}, "for (p in this) {"},
      {35160, "with", false, true, {{"Object:", "this"}}, {}, "with (this) {"},
      {35122, "if frame loaded", false, true, {{"Target or scene", "1"}, {"Frame:", "1"}},
       {{"Target:", true, false}, {"Scene:", true, true}}, "if (sceneFrameLoaded(\"<current scene>\", 1)) {"},
      {35124, "if random", false, true, {{"Chance:", "100"}}, {}, "if (chance(100)) {"},
      {35123, "if near", false, true, {{"Target:", "this"}, {"Near:", "_root"}, {"Criteria:", "1"}, {"Distance:", "10"}},
       {{"Distance:", true, true}, {"Y distance:", false, true}}, "if (this.isNearTarget(_root, 10)) {"},
      {35121, "if dropped on", false, true, {{"Target:", "_root"}}, {}, "if (_droptarget==_root._target) {"},
      {35145, "tell target", false, true, {{"Target:", "ghost"}}, {}, "tellTarget (ghost) {"},
      {35110, "duplicate", false, true, {{"Target:", "ghost"}, {"New name:", "copy"}, {"Depth:", "5"}}, {},
       "ghost.duplicateMovieClip(\"copy\", 5);"},
      {35143, "remove", false, true, {{"Target:", "copy"}}, {}, "copy.removeMovieClip();"},
      {35146, "drag", false, true,
       {{"Target:", "this"}, {"Lock to centre:", "true"}, {"Constrain to rectangle", "1"}, {"Left:", "0"},
        {"Top:", "0"}, {"Right:", "100"}, {"Bottom:", "50"}},
       {{"Left:", true, true}, {"Bottom:", true, true}}, "this.startDrag(true, 0, 0, 100, 50);"},
      {35150, "stop drag", false, false, {}, {}, "stopDrag();"},
      {35126, "label", false, true, {{"Label:", "start"}}, {}, "setLabel(\"start\");"},
      {35103, "call", false, true, {{"Label:", "nowhere"}}, {}, "call(\"nowhere\");"},
      {35125, "javascript", false, true, {{"Javascript:", "alert(1);\nalert(2);"}}, {}, "javascript("},
      {35131, "mailto", false, true, {{"To:", "a@b.c"}, {"Subject:", "hi"}}, {}, "mailTo(\"a@b.c\", \"\", \"hi\", \"\");"},
      {35129, "load variables", false, true, {{"URL:", "v.txt"}, {"Target:", "this"}, {"Variables:", "1"}},
       {{"Level:", false, true}, {"Target:", true, true}}, "this.loadVariables(\"v.txt\",'GET');"},
      {35155, "unload", false, true, {{"Into:", "0"}, {"Level:", "5"}},
       {{"URL:", false, true}, {"Variables:", false, true}, {"Level:", true, true}}, "unloadMovieNum(5);"},
      {35115, "skip frames", false, true, {{"Go to:", "2"}, {"Frame:", "2"}}, {}, "skipFrameAndPlay(2);"},
      {35106, "comment", false, true, {{"Comment:", " all dialogs "}}, {}, "/* all dialogs */"},
      {35163, "end of line comment", false, true, {{"//", " the end"}}, {}, "// the end"},
      {35166, "try", false, true, {}, {}, "try {", true},
      {35169, "throw", true, true, {{"Value:", "\"oops\""}}, {}, "throw \"oops\";"},
      {35167, "catch", false, true, {{"Variable:", "e"}}, {}, "catch (e) {", true},
      {35154, "trace in catch", true, true, {{"Expression:", "\"caught \" + e"}}, {}, "trace(\"caught \" + e);"},
  };
  for (const Case& c : cases) {
    // A new statement after the last one, or inside the block just added.
    if (!c.inside) editor->GotoPos(editor->GetLineEndPosition(editor->GetLineCount() - 3));
    bool seen = false;
    m_onDialog = [&](wxDialog& dialog) {
      auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
      if (!actionDialog) {
        dialog.EndModal(wxID_CANCEL);
        return;
      }
      seen = true;
      wxWindow* ok = dialog.FindWindow(wxID_OK);
      WaitUntilStill(ok);
      CActionFields& f = actionDialog->GetFields();
      for (const auto& [label, value] : c.edits) SetDialogField(f, label, value);
      // Painted before its screenshot.
      Pump(0.15);
      CheckDialogRules(f, c.rules, c.name);
      Screenshot(&dialog, std::string("dialog-") + c.name);
      ClickOk(dialog, c.name);
    };
    EXPECT_TRUE(panel->OnAddMenuCommand(c.command)) << c.name;
    EXPECT_EQ(seen, c.dialog) << c.name;
    EXPECT_NE(clip->GetScriptText().Find(CString::FromUtf8(c.line)), -1) << c.name << ": " << clip->GetScriptText().ToUtf8();
    if (c.close) {
      // The panel closes the block it opened, on the line below it.
      const CString text = clip->GetScriptText();
      const int lineEnd = text.Find(u'\n', text.Find(CString::FromUtf8(c.line)));
      ASSERT_GE(lineEnd, 0) << c.name;
      const int nextEnd = text.Find(u'\n', lineEnd + 1);
      CString closing = text.Mid(lineEnd + 1, (nextEnd < 0 ? text.GetLength() : nextEnd) - lineEnd - 1);
      EXPECT_EQ(closing.Trim().ToUtf8(), "}") << c.name << ": " << text.ToUtf8();
    }
  }
  m_onDialog = nullptr;
  Screenshot(m_frame, "other-dialogs-script");

  // Exported and played: the loop ran twice, the switch took its case and
  // the catch its exception; the javascript and the variables' load with
  // the clip's variables went to the player.
  kovrin::test::TempDir dir;
  const std::string swf = dir.File("other-dialogs.swf");
  CString error;
  ActiveMovie()->GetDocObj()->SetIncludeTracing(1);
  ClearDebugOutput();
  ASSERT_TRUE(ExportMovieToSwf(*ActiveMovie()->GetDocObj(), CString::FromUtf8(swf), &error)) << error.ToUtf8();
  // Every statement the dialogs wrote compiles.
  for (const CString& line : GetDebugOutputLines()) ADD_FAILURE() << line.ToUtf8() << "\n" << clip->GetScriptText().ToUtf8();
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf));
  const std::string program = KOVRIN_PROGRAM;
  const std::string run =
      "timeout 60 " + program.substr(0, program.rfind('/')) + "/tools/swfplay --frames 2 --errors " + swf + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(run.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  for (const char* expected :
       {"while 2", "case 2", "caught oops", "JAVASCRIPT alert(1);alert(2);", "LOADING URL (GET) url=\"v.txt?K=2&i=2"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << " in:\n" << output;

  // Each kind of event, opened by a double click on its row of the
  // outline: a comment, an import, an include, a declaration, a function,
  // a clip event, a frame event and a class, and a method added between the
  // class's braces.
  editor->SetText("// about\nimport a.b.C;\ninclude \"lib.as\"\nvar speed = 4;\nfunction move(a) {\n}\n"
                  "onSelfEvent (enterFrame) {\n}\nonFrame (2) {\n}\nclass Ball {\n}\n");
  ASSERT_TRUE(panel->ApplyNow());
  struct EventCase {
    const char* name;
    const char* header;  // the event's text before
    Edits edits;         // an action-like event's fields
    std::vector<int> ticks;  // a header dialog's boxes clicked
    std::pair<int, const char*> typed;  // a header dialog's text typed
    const char* text;    // the script afterwards holds this
  };
  const EventCase events[] = {
      {"comment", "// about", {{"Comment form", "0"}, {"Comment:", " about "}}, {}, {0, nullptr}, "/* about */\n"},
      {"import", "import a.b.C", {{"Class:", "x.y.Z"}}, {}, {0, nullptr}, "import x.y.Z;\n"},
      {"include", "include", {{"File:", "other.as"}}, {}, {0, nullptr}, "include \"other.as\""},
      {"declaration", "var speed", {{"Name:", "rate"}, {"Static", "1"}}, {}, {0, nullptr}, "static var rate = 4;"},
      {"function", "function move", {{"Name:", "jump"}, {"Arguments:", "b"}}, {}, {0, nullptr}, "function jump (a, b) {"},
      {"clip event", "onSelfEvent (enterFrame)", {}, {1683}, {0, nullptr}, "onSelfEvent (enterFrame"},
      {"frame event", "onFrame (2)", {}, {}, {1684, "3"}, "onFrame (3) {"},
      {"class", "class Ball", {}, {1524}, {1523, "Bat"}, "dynamic class Bat {"},
  };
  CActionTree* tree = panel->GetTree();
  for (const EventCase& c : events) {
    // The event's row by its header.
    int row = -1;
    for (size_t i = 0; i < tree->GetItems().size() && row < 0; ++i) {
      CEventObj* e = tree->GetItems()[i].event;
      if (e && e->GetHeaderText().ToUtf8().rfind(c.header, 0) == 0) row = int(i);
    }
    ASSERT_GE(row, 0) << c.name << ": " << clip->GetScriptText().ToUtf8();
    const CString before = clip->GetScriptText();
    bool seen = false;
    m_onDialog = [&](wxDialog& dialog) {
      seen = true;
      wxWindow* ok = dialog.FindWindow(wxID_OK);
      WaitUntilStill(ok);
      if (auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog)) {
        for (const auto& [label, value] : c.edits) SetDialogField(actionDialog->GetFields(), label, value);
        CheckDialogRules(actionDialog->GetFields(), {}, c.name);
      } else {
        EXPECT_NE(dynamic_cast<CEventHeaderDialog*>(&dialog), nullptr) << c.name;
        for (int id : c.ticks) {
          wxWindow* box = dialog.FindWindow(id);
          EXPECT_NE(box, nullptr) << c.name << " " << id;
          if (box) Click(Centre(box));
        }
        if (c.typed.second) {
          auto* entry = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(c.typed.first));
          EXPECT_NE(entry, nullptr) << c.name;
          if (entry) entry->ChangeValue(c.typed.second);
        }
      }
      Pump(0.15);
      Screenshot(&dialog, std::string("event-") + c.name);
      ClickOk(dialog, c.name);
    };
    // Scrolled into view, as the user scrolls the outline to it.
    tree->EnsureVisible(row);
    Pump(0.05);
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(row, r, true)) << c.name;
    MoveTo(tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
    const wxPoint at = tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    ASSERT_EQ(wxFindWindowAtPoint(at), tree) << c.name << ": the row is not in view";
    const int opened = m_dialogCount;
    m_sim.MouseDblClick();
    EXPECT_TRUE(PumpUntil([&] { return clip->GetScriptText() != before; }, 8))
        << c.name << " (dialog seen " << seen << ", opened " << (m_dialogCount - opened) << ", row " << row << " at "
        << r.x << "," << r.y << " in " << tree->GetClientSize().y << "): " << clip->GetScriptText().ToUtf8();
    m_onDialog = nullptr;
    EXPECT_NE(clip->GetScriptText().Find(CString::FromUtf8(c.text)), -1) << c.name << ": " << clip->GetScriptText().ToUtf8();
  }

  // A method between the class's braces offers its access and static
  // boxes.
  const int classLine = editor->LineFromPosition(editor->OffsetToPosition(clip->GetScriptText().Find(CString(u"class Bat"))));
  editor->GotoPos(editor->GetLineEndPosition(classLine));
  bool seen = false;
  m_onDialog = [&](wxDialog& dialog) {
    auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
    if (!actionDialog) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    seen = true;
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    WaitUntilStill(ok);
    CActionFields& f = actionDialog->GetFields();
    for (const auto& [label, value] :
         Edits{{"Name:", "kick"}, {"Arguments:", "p"}, {"Public", "1"}, {"Static", "1"}, {"Get", "1"}})
      SetDialogField(f, label, value);
    Pump(0.15);
    CheckDialogRules(f, {{"Public", true, true}, {"Private", true, true}, {"Static", true, true}}, "method");
    Screenshot(&dialog, "dialog-method");
    ClickOk(dialog, "method");
  };
  EXPECT_TRUE(panel->OnAddMenuCommand(35174));
  EXPECT_TRUE(seen);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"public static function get kick (p)")), -1)
      << clip->GetScriptText().ToUtf8();
  Screenshot(m_frame, "event-dialogs-script");

  // Made a component that conceals its script and its children, the clip
  // shows an empty pane that takes no typing and an outline of itself
  // alone, once the frame brings the panel up to date with the movie.
  const CString script = clip->GetScriptText();
  clip->SetConcealScript(true);
  clip->SetConcealChildren(true);
  m_frame->UpdateScriptPanel();
  ASSERT_EQ(panel->GetObject(), clip);
  EXPECT_TRUE(editor->GetScriptText().IsEmpty()) << editor->GetScriptText().ToUtf8();
  EXPECT_TRUE(editor->IsInert());
  Click(Centre(editor));
  Key('x');
  EXPECT_TRUE(editor->GetScriptText().IsEmpty());
  EXPECT_EQ(clip->GetScriptText(), script) << "the concealed script is kept";
  // The outline: the scene, then the component's row without its events.
  std::vector<CEventObj*> listed;
  bool row = false;
  for (const CActionTree::SItem& item : tree->GetItems()) {
    if (item.symbol == clip && !item.event) row = true;
    if (item.symbol == clip && item.event) listed.push_back(item.event);
  }
  EXPECT_TRUE(row);
  EXPECT_TRUE(listed.empty()) << listed.size() << " events listed";
  Screenshot(m_frame, "concealed-component");
}

// The play-sound dialog lists the library's sounds as icons: with none
// chosen the buttons that act on one are grey and a right click shows no
// menu; a click on an icon names that sound, the picker's menu then offers
// Reload, Delete and Details..., and OK writes the statement.
TEST_F(ScriptPanelScenario, ThePlaySoundDialogChoosesASoundFromTheLibrarysIcons) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CDocObj* root = ActiveMovie()->GetDocObj();
  for (const char16_t* name : {u"beep", u"chime"}) {
    auto* core = new CMediaCharacter(root);
    std::vector<short> pcm(2205);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(6000 * std::sin(double(i) * 0.3));
    core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 11025, 1, 2);
    core->TakeSettingsFromSource();
    core->SetCompression(CMediaCharacter::kPcm);
    auto* item = new CMediaContentObj;
    CContentList* library = root->EnsureLibrary();
    item->SetParent(library);
    library->AddChildTail(item);
    item->SetCore(CSmartHandle<CMediaCore>(core));
    item->SetName(CString(name));
  }
  CLibraryPicker::InvalidateAll();
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetText("onFrame (1) {\n}\n");
  ASSERT_TRUE(panel->ApplyNow());
  editor->GotoPos(editor->GetLineEndPosition(0));

  std::vector<wxString> menuItems;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) menuItems.push_back(item->GetItemLabel());
    return 0;
  });
  bool seen = false;
  m_onDialog = [&](wxDialog& dialog) {
    auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
    if (!actionDialog) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    seen = true;
    CActionFields& f = actionDialog->GetFields();
    CLibraryPicker* picker = f.GetSoundPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->GetItems().size(), 2u);
    EXPECT_EQ(picker->GetItems()[1].name, u"chime");
    for (int id : {CActionFields::kIdSoundReload, CActionFields::kIdSoundDelete, CActionFields::kIdSoundDetails,
                   CActionFields::kIdSoundEffect})
      EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled())
          << id << ": no sound chosen";
    EXPECT_TRUE(dialog.FindWindow(CActionFields::kIdSoundImport)->IsEnabled());
    f.SoundContextMenu(Centre(picker));
    EXPECT_TRUE(menuItems.empty()) << "no menu without a chosen sound";
    Screenshot(&dialog, "play-sound-none");

    // On a loaded machine the dialog may still be settling on the screen
    // when its timer fires: click once its place holds still, then give the
    // press time to arrive.
    WaitUntilStill(picker);
    // A press that the server delivered before the dialog took the pointer
    // is lost; the click is made again, well past the double-click time, until
    // one arrives (a second click on the chosen icon changes nothing).
    // Every release is counted: a retried click whose events are still on
    // their way would otherwise choose "chime" again after the name is typed.
    int clicks = 0, releases = 0;
    auto countRelease = [&](wxMouseEvent& e) {
      ++releases;
      e.Skip();
    };
    picker->Bind(wxEVT_LEFT_UP, countRelease);
    for (int attempt = 0; attempt < 2 && picker->GetCurrent() != 1; ++attempt) {
      const wxRect second = picker->ItemRect(1);
      Click(picker->ClientToScreen(second.GetPosition() + second.GetSize() / 2 - wxSize(0, picker->GetScrollOffset())));
      ++clicks;
        PumpUntil([&] { return picker->GetCurrent() == 1; }, 4);
    }
    // Whatever a loaded machine still holds of the clicks arrives before the
    // name is typed, well apart from any later click.
    // On a machine this busy the events of a retried click have been seen to
    // take over ten seconds to arrive.
    PumpUntil([&] { return releases >= clicks; }, 30);
    Pump(0.8);
    picker->Unbind(wxEVT_LEFT_UP, countRelease);
    EXPECT_EQ(picker->GetCurrent(), 1);
    auto* field = dynamic_cast<wxTextEntry*>(f.GetFieldControl(CString(u"Sound:")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), "chime");
    for (int id : {CActionFields::kIdSoundReload, CActionFields::kIdSoundDelete, CActionFields::kIdSoundDetails,
                   CActionFields::kIdSoundEffect})
      EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id << ": a sound chosen";
    f.SoundContextMenu(Centre(picker));
    EXPECT_EQ(menuItems, (std::vector<wxString>{"&Reload", "&Delete", "", "&Details..."}));
    // The name typed chooses its icon.
    f.SetFieldText(CString(u"Sound:"), CString(u"beep"));
    EXPECT_EQ(picker->GetCurrent(), 0);
    Pump(0.1);
    Screenshot(&dialog, "play-sound-chosen");
    ClickOk(dialog, "play sound");
  };
  EXPECT_TRUE(panel->OnAddMenuCommand(35137));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"playSound(\"beep\");")), -1) << clip->GetScriptText().ToUtf8();
}

// The panel's Settings... opens the preferences at the script editor's
// page.
TEST_F(ScriptPanelScenario, SettingsOpensTheScriptEditorsPreferences) {
  CSymbolObj* clip = MakeClip();
  ASSERT_NE(clip, nullptr);
  CScriptPanel* panel = OpenScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  wxWindow* settings = panel->GetToolbarControl(CScriptPanel::kSettingsButtonId);
  ASSERT_TRUE(PumpUntil([&] { return settings->IsShownOnScreen() && settings->IsEnabled(); }, 3));
  bool page = false;
  m_onDialog = [&](wxDialog& dialog) {
    page = dialog.FindWindow(CScriptEditorPrefsPage::kIdKeepTabs) != nullptr;
    Screenshot(&dialog, "script-settings");
    dialog.EndModal(wxID_CANCEL);
  };
  Click(Centre(settings));
  ASSERT_TRUE(PumpUntil([&] { return m_dialog == nullptr && !m_onDialog; }, 5));
  EXPECT_TRUE(page) << "the script editor's page is the one shown";
  EXPECT_TRUE(PumpUntil([&] { return panel->GetEditor()->HasFocus(); }, 3));

  // A right click in the pane: its menu shows its items as the editor set
  // them (the frame greys the commands it does not know when the toolkit
  // asks it about a menu's items), and Settings... there opens the page too.
  CScriptEditorCtrl* editor = panel->GetEditor();
  std::vector<std::string> set, shown;
  auto enabled = [](wxMenu& menu) {
    std::vector<std::string> out;
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && !item->IsSubMenu() && item->IsEnabled())
        out.push_back(item->GetItemLabelText().ToStdString());
    return out;
  };
  bool asked = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    asked = true;
    set = enabled(menu);
    menu.UpdateUI(editor->GetEventHandler());
    shown = enabled(menu);
    Screenshot(m_frame, "pane-menu");
    return menu.FindItem(CScriptEditorCtrl::kMenuSettings) ? int(CScriptEditorCtrl::kMenuSettings) : 0;
  });
  page = false;
  m_onDialog = [&](wxDialog& dialog) {
    page = dialog.FindWindow(CScriptEditorPrefsPage::kIdKeepTabs) != nullptr;
    dialog.EndModal(wxID_CANCEL);
  };
  MoveTo(Centre(editor));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return asked && m_dialog == nullptr && !m_onDialog; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(page) << "Settings... of the pane's menu";
  EXPECT_EQ(shown, set);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Settings..."), shown.end());

  // The outline's menu on the object's row keeps its own states too: with
  // no events on the clipboard there is nothing to paste.
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject("plain text"));
    wxTheClipboard->Close();
  }
  CActionTree* tree = panel->GetTree();
  ASSERT_TRUE(PumpUntil([&] { return tree->FindRow(clip, nullptr) >= 0; }, 3));
  wxRect row;
  ASSERT_TRUE(tree->GetRowRect(tree->FindRow(clip, nullptr), row, true));
  asked = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    asked = true;
    set = enabled(menu);
    menu.UpdateUI(tree->GetEventHandler());
    shown = enabled(menu);
    return 0;
  });
  MoveTo(tree->ClientToScreen(row.GetPosition() + wxPoint(4, row.height / 2)));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return asked; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_EQ(shown, set);
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Paste Script"), shown.end());
}


// Tab indents in the pane's editor and leaves the keys there. The script
// editor's settings changed in the preferences reach the open pane at once
// (simplified scripting's toolbar, before any caret move); and in
// simplified scripting a script that did not read as events and actions is
// shown but never written back.
TEST_F(ScriptPanelScenario, PreferencesReachThePaneAtOnceAndAnUnreadScriptIsNotWrittenBack) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CScriptEditorCtrl* editor = panel->GetEditor();
  Click(Centre(editor));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  Key('x');
  Key(WXK_HOME);
  Key(WXK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return editor->GetLineIndentation(0) > 0; }, 3)) << editor->GetText();
  EXPECT_NE(editor->GetText().Find("x"), wxNOT_FOUND);
  EXPECT_TRUE(editor->HasFocus()) << "Tab stays in the editor";
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptText().Find(CString(u"x")) >= 0; }, 5));

  struct Restore {
    ~Restore() {
      ScriptEditSettings& s = GetScriptEditSettings();
      s.simplifiedScripting = false;
      s.Save();
    }
  } restore;
  wxWindow* settings = panel->GetToolbarControl(CScriptPanel::kSettingsButtonId);
  ASSERT_TRUE(PumpUntil([&] { return settings->IsShownOnScreen() && settings->IsEnabled(); }, 3));
  ASSERT_TRUE(panel->GetToolbarControl(CScriptPanel::kAssistantToggleId)->IsShown());
  bool ticked = false;
  m_onDialog = [&](wxDialog& dialog) {
    wxWindow* box = dialog.FindWindow(CScriptEditorPrefsPage::kIdSimplified);
    if (auto* check = dynamic_cast<CFlatCheckBox*>(box)) {
      check->SetValue(true);
      ticked = true;
    } else if (box) {
      test_support::PressControl(dialog, CScriptEditorPrefsPage::kIdSimplified);
      ticked = true;
    }
    test_support::PressControl(dialog, kIdOk);
  };
  Click(Centre(settings));
  ASSERT_TRUE(PumpUntil([&] { return m_dialog == nullptr && !m_onDialog; }, 5));
  ASSERT_TRUE(ticked);
  ASSERT_TRUE(GetScriptEditSettings().simplifiedScripting);
  // No caret move, no pumping for a later update: the pane shows it now.
  EXPECT_TRUE(panel->GetToolbarControl(CScriptPanel::kLineNumberToggleId)->IsShown());
  EXPECT_FALSE(panel->GetToolbarControl(CScriptPanel::kAssistantToggleId)->IsShown());
  Pump(0.2);
  Screenshot(m_frame, "simplified-from-preferences");
  {
    // The same without the dialog's focus changes: the settings saved (as
    // the page's OK saves them) and the toolbar checked before any event.
    ScriptEditSettings& s = GetScriptEditSettings();
    s.simplifiedScripting = false;
    s.Save();
    EXPECT_TRUE(panel->GetToolbarControl(CScriptPanel::kAssistantToggleId)->IsShown());
    EXPECT_FALSE(panel->GetToolbarControl(CScriptPanel::kLineNumberToggleId)->IsShown());
    s.simplifiedScripting = true;
    s.Save();
    EXPECT_TRUE(panel->GetToolbarControl(CScriptPanel::kLineNumberToggleId)->IsShown());
  }

  // A script that did not read as events and actions: shown, not edited.
  const CString kept = clip->GetScriptText();
  clip->SetStructuredView(false);
  panel->SetObject(nullptr);
  panel->SetObject(clip);
  Click(Centre(editor));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  EXPECT_TRUE(PumpUntil([&] { return editor->GetReadOnly(); }, 3));
  Key('y');
  panel->ApplyNow();
  Pump(0.3);
  EXPECT_EQ(clip->GetScriptText(), kept);
  EXPECT_EQ(editor->GetText().Find("y"), wxNOT_FOUND);
  // Nor is a change that reached the editor some other way applied.
  editor->SetReadOnly(false);
  editor->AppendText("z = 1;\n");
  EXPECT_FALSE(panel->ApplyNow());
  EXPECT_EQ(clip->GetScriptText(), kept);
  clip->SetStructuredView(true);
}

// Folding in the script pane: Show Outlining from the pane's menu, a click
// on a block's sign in the outline margin folds it as one undo entry kept
// with the clip's script; the clip selected again shows it folded; Ctrl+Z
// unfolds it; Collapse All and Expand All from the menu.
TEST_F(ScriptPanelScenario, BlocksFoldInTheOutlineMarginAndStayFoldedWithTheClip) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CDorvoDoc* doc = ActiveMovie();
  CScriptEditorCtrl* editor = panel->GetEditor();
  // The script typed into the pane.
  Click(Centre(editor));
  for (const char* line : {"on (press) {", "trace(1);", "}", "on (release) {", "trace(2);", "}"}) {
    m_sim.Text(line);
    Key(WXK_RETURN);
  }
  // Every key typed has reached the pane and the pane's text has been
  // applied to the clip: a loaded machine may still hold the last keys or
  // the apply timer when the first lines have arrived.
  const auto typedAndApplied = [&] {
    const std::string text = editor->GetScriptText().ToUtf8();
    return std::count(text.begin(), text.end(), '}') == 2 && text.find("trace(2)") != std::string::npos &&
           text.back() == '\n' && editor->GetScriptText() == clip->GetScriptText();
  };
  ASSERT_TRUE(PumpUntil(typedAndApplied, 5)) << clip->GetScriptText().ToUtf8();
  Pump(0.2);
  ASSERT_TRUE(typedAndApplied());
  const size_t before = UndoCount(doc);

  // Show Outlining from the pane's menu.
  // Each menu is asked for a little lower than the one before: two right
  // clicks on one spot within the double-click time make a double click,
  // which opens no menu.
  int picks = 0;
  auto pick = [&](int id) {
    bool asked = false;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      asked = true;
      wxMenuItem* item = menu.FindItem(id);
      return item && item->IsEnabled() ? id : 0;
    });
    MoveTo(Centre(editor) + wxPoint(0, 12 * picks++));
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    const bool ok = PumpUntil([&] { return asked; }, 5);
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    Pump(0.2);
    return ok;
  };
  ASSERT_TRUE(pick(CScriptEditorCtrl::kMenuShowOutlining));
  ASSERT_TRUE(CScriptEditorCtrl::IsOutliningShown());
  ASSERT_GT(editor->GetMarginWidth(2), 0);
  EXPECT_EQ(UndoCount(doc), before) << "showing the margin changes nothing in the movie";

  // A click on the sign of "on (press) {" (the script shown from its top)
  // folds it.
  Click(Centre(editor));
  Key(WXK_HOME, wxMOD_CONTROL);
  Screenshot(m_frame, "fold-00-margin");
  const int lineHeight = editor->TextHeight(0);
  const int marginX = editor->GetMarginWidth(0) + editor->GetMarginWidth(1) + editor->GetMarginWidth(2) / 2;
  Click(editor->ClientToScreen(wxPoint(marginX, editor->PointFromPosition(0).y + lineHeight / 2)));
  ASSERT_TRUE(PumpUntil([&] { return !editor->GetLineVisible(1); }, 3))
      << editor->GetScriptText().ToUtf8() << "\nfirst line shown " << editor->GetFirstVisibleLine() << ", level "
      << std::hex << editor->GetFoldLevel(0);
  EXPECT_TRUE(editor->GetLineVisible(3));
  ASSERT_TRUE(PumpUntil([&] { return UndoCount(doc) == before + 1; }, 3)) << "the fold is one undo entry";
  ASSERT_EQ(clip->GetFoldRegions().size(), 1u);
  EXPECT_TRUE(clip->GetFoldRegions().begin()->collapsed);
  Screenshot(m_frame, "fold-01-folded");

  // Away and back: the clip's script shows folded again.
  Click(StagePoint(175, 250));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == nullptr; }, 3));
  Click(StagePoint(100, 100));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == clip && panel->GetObject() == clip; }, 3));
  EXPECT_TRUE(PumpUntil([&] { return !editor->GetLineVisible(1); }, 3)) << "folded again";
  EXPECT_TRUE(editor->GetLineVisible(4));

  // Ctrl+Z takes the fold back.
  Click(StagePoint(175, 250));
  Key('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return editor->GetLineVisible(1) && !editor->HasCollapsedBlock(); }, 3));
  Screenshot(m_frame, "fold-02-undone");

  // Collapse All, then Expand All: each one undo entry.
  ASSERT_NE(panel->GetObject(), nullptr);
  ASSERT_TRUE(pick(CScriptEditorCtrl::kMenuCollapseAll));
  EXPECT_TRUE(PumpUntil([&] { return !editor->GetLineVisible(1) && !editor->GetLineVisible(4); }, 3));
  CString label;
  ASSERT_TRUE(doc->GetStateList()->CanUndo(&label));
  EXPECT_GE(label.Find(CString(u"Event script for")), 0) << label.ToUtf8();
  const size_t collapsed = UndoCount(doc);
  Screenshot(m_frame, "fold-03-collapsed");
  ASSERT_TRUE(pick(CScriptEditorCtrl::kMenuExpandAll));
  EXPECT_TRUE(PumpUntil([&] { return editor->GetLineVisible(1) && editor->GetLineVisible(4); }, 3));
  EXPECT_EQ(UndoCount(doc), collapsed + 1);
  CScriptEditorCtrl::ShowOutlining(false);
}

// The debug panel by the View menu: its own toggle stops it showing itself,
// so a play's trace lines arrive while it stays hidden; with the option on
// again a play shows it (docked under the stage) with only that play's
// lines. Its Pause holds the movie (no new lines) and Play lets it go on.
TEST_F(ScriptPanelScenario, TheDebugPanelFollowsPlayInPlace) {
  ASSERT_TRUE(NewMovie());
  CSymbolObj* scene = m_stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  scene->SetScriptText(CString(u"onSelfEvent (load) {\n  n = 0;\n}\nonSelfEvent (enterFrame) {\n  n++;\n  trace(\"tick \" + n);\n}\n"), false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  auto shown = [&] { return DebugPanelShown(); };
  auto ticks = [&] {
    const std::string text = debug->GetText().ToUtf8();
    size_t n = 0;
    for (size_t at = text.find("tick"); at != std::string::npos; at = text.find("tick", at + 1)) ++n;
    return n;
  };
  // How many plays' first lines the output holds.
  auto firstLines = [&] {
    const std::string text = "\n" + debug->GetText().ToUtf8();
    size_t n = 0;
    for (size_t at = text.find("\ntick 1\n"); at != std::string::npos; at = text.find("\ntick 1\n", at + 1)) ++n;
    return n;
  };
  if (!debug->IsAutoShow()) debug->OnCommand(CDebugOutputPanel::kIdAutoShow);

  // View > Debug Panel shows it; a click on its toggle turns showing
  // itself off; View > Debug Panel again hides it.
  if (!shown()) MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return shown() && debug->IsShownOnScreen(); }, 5));
  // The panel's side is laid out in steps once it shows: a click aimed
  // before its toggle stands still lands beside it.
  ASSERT_TRUE(test_support::PumpUntilSteady(debug->GetControl(CDebugOutputPanel::kIdAutoShow)));
  Click(Centre(debug->GetControl(CDebugOutputPanel::kIdAutoShow)));
  ASSERT_TRUE(PumpUntil([&] { return !debug->IsAutoShow(); }, 3));
  Screenshot(m_frame, "debug-01-shown");
  MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return !shown(); }, 5));

  // Played in place: the lines arrive, the panel stays hidden.
  Click(StageMiddle());
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5)) << m_stage->Playback().LastError().ToUtf8();
  ASSERT_TRUE(PumpUntil([&] { return ticks() >= 2; }, 5)) << debug->GetText().ToUtf8();
  EXPECT_FALSE(shown());
  EXPECT_TRUE(debug->IsPlaying());
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  EXPECT_FALSE(debug->IsPlaying());
  EXPECT_EQ(firstLines(), 1u) << debug->GetText().ToUtf8();

  // Showing itself again: the next play clears the output and brings the
  // panel up.
  SetAutoShowDebug(true);
  EXPECT_TRUE(debug->IsAutoShow());
  Click(StageMiddle());
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5));
  ASSERT_TRUE(PumpUntil([&] { return shown() && debug->IsShownOnScreen() && ticks() >= 1; }, 5));
  EXPECT_EQ(firstLines(), 1u) << "the first play's lines were cleared: " << debug->GetText().ToUtf8();
  // Docked under the stage, as wide as the frame's middle.
  EXPECT_GT(debug->GetScreenRect().GetTop(), m_stage->GetScreenRect().GetTop());

  // Pause holds the movie: no lines while paused; Play goes on.
  wxWindow* pause = debug->GetControl(CDebugOutputPanel::kIdPause);
  ASSERT_TRUE(PumpUntil([&] { return pause->IsShownOnScreen(); }, 3));
  ASSERT_TRUE(test_support::PumpUntilSteady(pause));
  Click(Centre(pause));
  ASSERT_TRUE(PumpUntil([&] { return debug->IsPaused(); }, 3));
  // Lines the movie sent before the pause may still be on their way: the
  // count is taken once it has stood still a while (a movie not held never
  // stands still).
  {
    size_t last = ticks();
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] {
      if (const size_t now = ticks(); now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(300);
    }, 5)) << "the lines go on while paused";
  }
  const size_t held = ticks();
  Pump(0.6);
  EXPECT_EQ(ticks(), held);
  EXPECT_EQ(pause->GetLabel(), "Play");
  Screenshot(m_frame, "debug-02-paused");
  Click(Centre(pause));
  ASSERT_TRUE(PumpUntil([&] { return !debug->IsPaused(); }, 3));
  EXPECT_TRUE(PumpUntil([&] { return ticks() > held; }, 5));
  Screenshot(m_frame, "debug-03-playing");

  // A new movie leaves the last movie's lines behind.
  Click(StageMiddle());
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  CDorvoDoc* before = ActiveMovie();
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != before; }, 5));
  EXPECT_EQ(ticks(), 0u) << debug->GetText().ToUtf8();
  Screenshot(m_frame, "debug-04-new-movie");

  // A custom speed of 16 kb/s typed into its box: the next play's movie
  // arrives over seconds, the bar climbs, and the movie's one frame plays
  // once all of it is in. (The choice is made without its menu: the
  // simulated keys do not reach that popup on the test's display.)
  m_stage->Controller().GetTimeline()->SetScriptText(
      CString(u"onSelfEvent (enterFrame) {\n  trace(\"tick\");\n}\n"), false);
  debug->SetSpeedSetting(CDebugOutputPanel::kCustomSpeed);
  wxWindow* custom = debug->GetControl(CDebugOutputPanel::kIdCustomSpeed);
  ASSERT_TRUE(PumpUntil([&] { return custom->IsEnabled(); }, 3));
  ASSERT_TRUE(test_support::PumpUntilSteady(custom));
  Click(Centre(custom));
  Key('A', wxMOD_CONTROL);
  m_sim.Text("16");
  Key(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return debug->GetCustomSpeed() == 16.0f; }, 3)) << debug->GetCustomSpeed();
  Click(StageMiddle());
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5)) << m_stage->Playback().LastError().ToUtf8();
  auto* gauge = dynamic_cast<wxGauge*>(debug->GetControl(CDebugOutputPanel::kIdProgress));
  ASSERT_NE(gauge, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return debug->GetProgress() > 0.2f; }, 10))
      << debug->GetProgress() << " " << m_stage->Playback().Progress() << " " << m_stage->Playback().IsDownloading();
  EXPECT_LT(debug->GetProgress(), 1.0f);
  EXPECT_TRUE(m_stage->Playback().IsDownloading());
  EXPECT_EQ(gauge->GetValue(), int(debug->GetProgress() * 1000.0f + 0.5f));
  EXPECT_EQ(ticks(), 0u) << "the frame is not in yet: " << debug->GetText().ToUtf8();
  Screenshot(m_frame, "debug-05-downloading");
  ASSERT_TRUE(PumpUntil([&] { return ticks() >= 1; }, 30)) << debug->GetProgress();
  EXPECT_FLOAT_EQ(debug->GetProgress(), 1.0f);
  EXPECT_EQ(gauge->GetValue(), 1000);
  Click(StageMiddle());
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  debug->SetSpeedSetting(CDebugOutputPanel::kNoLimit);
}

// With the debug panel hidden, a play at a slow download speed opens a
// progress window over the frame: it names the speed the movie arrives
// at and its bar climbs; its Cancel stops the play before the frame is in.
TEST_F(ScriptPanelScenario, AHiddenDebugPanelLeavesASlowDownloadToAProgressWindow) {
  ASSERT_TRUE(NewMovie());
  // The frame carries a long text, so that it takes the best part of a
  // minute to arrive: a loaded machine still clicks Cancel before it is in.
  m_stage->Controller().GetTimeline()->SetScriptText(
      CString(u"onSelfEvent (enterFrame) {\n  trace(\"arrived\");\n  var padding = \"") +
          CString(std::u16string(2500, u'x')) + CString(u"\";\n}\n"),
      false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  auto shown = [&] { return DebugPanelShown(); };
  if (shown()) MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return !shown(); }, 5));
  debug->SetSpeedSetting(CDebugOutputPanel::kCustomSpeed);
  debug->SetCustomSpeed(0.5);
  auto window = [] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<CProgressDlg*>(w); dlg && dlg->IsShown()) return dlg;
    return static_cast<CProgressDlg*>(nullptr);
  };

  Click(StageMiddle());
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5)) << m_stage->Playback().LastError().ToUtf8();
  ASSERT_TRUE(PumpUntil([&] { return window() != nullptr; }, 10)) << m_stage->Playback().Progress();
  CProgressDlg* dlg = window();
  EXPECT_EQ(dlg->GetTitle(), m_frame->m_strAppTitle);
  EXPECT_EQ(dlg->GetMessage().ToUtf8(), "Simulating download speed at 0.5 kbit/s");
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetBar() > 0; }, 3));
  EXPECT_TRUE(m_stage->Playback().IsDownloading());
  EXPECT_FALSE(shown());
  Screenshot(dlg, "debug-06-download-window");

  wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
  ASSERT_NE(cancel, nullptr);
  // The window may still be finding its place on a loaded machine: click
  // once it holds still, and again when the press was lost.
  WaitUntilStill(cancel);
  for (int attempt = 0; attempt < 3 && m_stage->IsPlaying(); ++attempt) {
    if (window() == nullptr) break;
    Click(Centre(cancel));
    PumpUntil([&] { return !m_stage->IsPlaying(); }, 5);
  }
  ASSERT_FALSE(m_stage->IsPlaying());
  EXPECT_TRUE(PumpUntil([&] { return window() == nullptr; }, 3));
  EXPECT_FALSE(IsProgressActive());
  EXPECT_FALSE(debug->IsPlaying());
  EXPECT_EQ(debug->GetText().ToUtf8().find("arrived"), std::string::npos) << debug->GetText().ToUtf8();
  Screenshot(m_frame, "debug-07-download-cancelled");
  debug->SetSpeedSetting(CDebugOutputPanel::kNoLimit);
}

// A movie whose timeline may not be changed fixes the custom speed (its box
// greyed although the choice is Custom speed) and shows the output on the
// plain window colour instead of the read-only shade; both come back when
// the movie may be changed again.
TEST_F(ScriptPanelScenario, AMovieThatMayNotBeChangedFixesTheCustomSpeed) {
  ASSERT_TRUE(NewMovie());
  CSymbolObj* scene = m_stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  auto shown = [&] { return DebugPanelShown(); };
  if (!shown()) MenuPick("vd");
  ASSERT_TRUE(PumpUntil([&] { return shown() && debug->IsShownOnScreen(); }, 5));
  debug->SetSpeedSetting(CDebugOutputPanel::kCustomSpeed);
  DebugOutput(CString(u"a line of output"));
  wxWindow* custom = debug->GetControl(CDebugOutputPanel::kIdCustomSpeed);
  ASSERT_NE(custom, nullptr);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  ASSERT_NE(ReadOnlyShade(), window) << "the theme gives no shade to tell the two looks apart";
  Pump(0.2);
  EXPECT_FALSE(debug->IsMovieReadOnly());
  EXPECT_TRUE(custom->IsEnabled());
  EXPECT_EQ(debug->GetOutputBox()->GetBackgroundColour(), ReadOnlyShade());

  scene->SetReadonlyChildren(true);
  ASSERT_TRUE(PumpUntil([&] { return debug->IsMovieReadOnly(); }, 3));
  EXPECT_FALSE(custom->IsEnabled());
  EXPECT_FALSE(debug->GetControl(CDebugOutputPanel::kIdUnitLabel)->IsEnabled());
  EXPECT_EQ(debug->GetOutputBox()->GetBackgroundColour(), window);
  EXPECT_EQ(debug->GetSpeedSetting(), CDebugOutputPanel::kCustomSpeed) << "the choice itself stays";
  Screenshot(m_frame, "debug-08-read-only-movie");

  scene->SetReadonlyChildren(false);
  ASSERT_TRUE(PumpUntil([&] { return !debug->IsMovieReadOnly(); }, 3));
  EXPECT_TRUE(custom->IsEnabled());
  EXPECT_EQ(debug->GetOutputBox()->GetBackgroundColour(), ReadOnlyShade());
  debug->SetSpeedSetting(CDebugOutputPanel::kNoLimit);
  EXPECT_FALSE(custom->IsEnabled());
}

// No tool works while the movie plays on the stage: the one in hand is let
// go and comes back when the playing stops, as it was left (the select
// tool in its transform mode stays in it). Typing into the script panel
// while the movie plays stops it there and then: the stage has its tool
// again, is drawn at once, and the typing goes on in the editor.
TEST_F(ScriptPanelScenario, PlayingLetsTheToolGoAndAScriptChangeGivesItBack) {
  CSymbolObj* clip = nullptr;
  CScriptPanel* panel = ClipInScriptPanel(clip);
  ASSERT_NE(panel, nullptr);
  CStageController& c = m_stage->Controller();
  auto play = [&] {
    Click(StagePoint(175, 250));
    Key(WXK_RETURN, wxMOD_CONTROL);
    return PumpUntil([&] { return m_stage->IsPlaying(); }, 5);
  };

  // The rectangle tool, played and stopped with Escape.
  Click(StagePoint(175, 250));
  Key('r');
  ASSERT_EQ(c.GetToolId(), EStageTool::kRectangle);
  ASSERT_TRUE(play()) << m_stage->Playback().LastError().ToUtf8();
  EXPECT_TRUE(c.IsToolReleased());
  EXPECT_TRUE(m_frame->HasRememberedTool());
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  EXPECT_EQ(c.GetToolId(), EStageTool::kRectangle);
  EXPECT_FALSE(c.IsToolReleased());
  EXPECT_FALSE(m_frame->HasRememberedTool());

  // A text being typed when the movie starts is finished first: it is in
  // the movie that plays, and the text tool comes back.
  Key('t');
  Click(StagePoint(200, 60));
  m_sim.Text("Hi");
  Pump(0.2);
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5));
  CTextObj* typed = nullptr;
  for (POSITION p = c.GetTimeline()->GetChildren().GetHeadPosition(); p;)
    if (auto* t = dynamic_cast<CTextObj*>(c.GetTimeline()->GetChildren().GetNext(p))) typed = t;
  ASSERT_NE(typed, nullptr) << "the text was finished as the movie started";
  EXPECT_EQ(typed->GetDisplayText(), CString(u"Hi"));
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  EXPECT_EQ(c.GetToolId(), EStageTool::kText);

  // The select tool in its transform mode, played and stopped by the
  // Stop command.
  Key('v');
  Click(StagePoint(100, 100));
  ASSERT_TRUE(PumpUntil([&] { return Selected() == clip; }, 3));
  Key('q');
  ASSERT_TRUE(PumpUntil([&] { return c.GetSelectMode() == ESelectMode::kTransform; }, 3));
  Key(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsPlaying(); }, 5));
  EXPECT_TRUE(c.IsToolReleased());
  m_frame->OnCmdMsg(doccmd::kStopPlaying, CN_COMMAND, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 3));
  EXPECT_EQ(c.GetToolId(), EStageTool::kSelect);
  EXPECT_EQ(c.GetSelectMode(), ESelectMode::kTransform) << "taken up again as it was left";
  EXPECT_FALSE(c.IsToolReleased());

  // Played again; a character typed into the script stops the movie.
  ASSERT_TRUE(play());
  EXPECT_TRUE(c.IsToolReleased());
  Screenshot(m_frame, "tool-01-playing");
  CScriptEditorCtrl* editor = panel->GetEditor();
  Click(Centre(editor));
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3));
  // (The click beside the clip that gave the stage the keys shows the
  // scene's script.)
  CSymbolObj* shown = panel->GetObject();
  ASSERT_NE(shown, nullptr);
  const CString before = shown->GetScriptText();
  m_sim.Text("//");
  ASSERT_TRUE(PumpUntil([&] { return !m_stage->IsPlaying(); }, 5)) << "typing stops the playing";
  EXPECT_TRUE(PumpUntil([&] { return shown->GetScriptText() != before; }, 3))
      << "editor: " << editor->GetText().ToStdString() << " script: " << shown->GetScriptText().ToUtf8();
  EXPECT_EQ(c.GetToolId(), EStageTool::kSelect);
  EXPECT_EQ(c.GetSelectMode(), ESelectMode::kTransform);
  EXPECT_FALSE(c.IsToolReleased());
  EXPECT_TRUE(PumpUntil([&] { return editor->HasFocus(); }, 3)) << "the editor keeps the keyboard";
  Screenshot(m_frame, "tool-02-stopped-by-typing");
}

}  // namespace
}  // namespace app_test
