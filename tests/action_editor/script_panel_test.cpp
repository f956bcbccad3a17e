// The script panel on a clip: an on (press) handler and a gotoAndPlay(5)
// added through their dialogs, a trace line typed with a syntax error that
// turns its line red and is named, then fixed; every step is one change
// recorded for undo. Also every action dialog opening on its action, and
// the debug output.
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <cstring>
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
#include "actions/action_factory.h"
#include "actions/events/add_script_menus.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "editor_env.h"
#include "model/action_obj.h"
#include "model/button_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "actions/events/event_header_fields.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/script_edit.h"
#include "shell/framework/split_panes.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "script/frontend/script_edit_context.h"
#include "script/frontend/script_edit_settings.h"

namespace editor_test {
namespace {

class ScriptPanelTest : public EditorWindowTest {
 protected:
  CScriptPanel* Make() {
    auto* panel = new CScriptPanel(Frame());
    FillFrame(panel);
    return panel;
  }
  // A panel for a clip whose handler holds a goto and a trace; the undo
  // label of each change goes to `undo`.
  CScriptPanel* MakeOnGotoAndTrace(CSpriteObj& clip, std::vector<CString>& undo) {
    clip.SetName(CString(u"clip"));
    clip.SetScriptText(CString(u"on (press) {\n    gotoAndPlay(2);\n    trace(\"x\");\n}\n"), false);
    CScriptPanel* panel = Make();
    panel->SetBeforeChange([&undo](const CString& label) { undo.push_back(label); });
    return panel;
  }
  // An action's dialog answered as a person would: a frame typed into its
  // "Frame:" field (when it has one), then OK.
  static std::function<bool(CActionObj&)> AnswerWithFrame(const char* typed) {
    return [typed](CActionObj& action) {
      CActionDialog dialog(nullptr, action);
      if (auto* frame = dynamic_cast<wxTextEntry*>(dialog.GetFieldControl(CString(u"Frame:"))))
        frame->ChangeValue(typed);
      return dialog.ApplyToAction() || dialog.GetLastMessage().IsEmpty();
    };
  }
};

TEST_F(ScriptPanelTest, AddsAHandlerAndAGotoThroughTheirDialogsAndMarksSyntaxErrors) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  // The dialog of each new action is answered as a person would: the goto
  // takes frame 5.
  panel->SetActionEditor(AnswerWithFrame("5"));
  panel->SetObject(&clip);
  EXPECT_TRUE(panel->IsEnabled());

  ASSERT_TRUE(panel->AddEvent(35404));
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    \n}\n");
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(undo.back().ToUtf8(), "Event script for clip");

  ASSERT_TRUE(panel->AddAction(35115));
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    \n    gotoAndPlay(5);\n}\n");
  EXPECT_EQ(undo.size(), 2u);
  // The outline shows the clip with its handler under it (the actions
  // inside the handler are the pane's).
  CActionTree* tree = panel->GetTree();
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(tree->GetItems()[0].symbol, &clip);
  EXPECT_EQ(tree->GetItems()[0].event, nullptr);
  EXPECT_EQ(tree->GetRows()[1].text.ToUtf8(), "on (press)");
  EXPECT_EQ(tree->GetRows()[1].depth, tree->GetRows()[0].depth + 1);
  EXPECT_EQ(tree->GetItems()[1].event, clip.GetEditEvents().GetChildAt(clip.GetEditEvents().GetChildren().GetHeadPosition()));
  Pump(0.2);
  Screenshot(Frame(), "added");

  // A trace line typed with its closing parenthesis missing.
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->GotoPos(editor->GetLineEndPosition(2));
  editor->AddText("\n    trace(\"pressed\";");
  ASSERT_TRUE(PumpUntil([&] { return undo.size() == 3; }, 5)) << "typing is applied after a moment";
  EXPECT_EQ(editor->GetErrorLine(), 3);
  EXPECT_NE(editor->MarkerGet(3), 0);
  EXPECT_FALSE(panel->GetStatusText().IsEmpty());
  EXPECT_NE(panel->GetStatusText().Find(CString(u")")), -1) << panel->GetStatusText().ToUtf8();
  Pump(0.2);
  Screenshot(Frame(), "error");

  // Fixed: the red line goes.
  const int semicolon = editor->GetLineEndPosition(3) - 1;
  editor->InsertText(semicolon, ")");
  EXPECT_TRUE(panel->ApplyNow());
  EXPECT_EQ(undo.size(), 4u);
  EXPECT_EQ(editor->GetErrorLine(), -1);
  EXPECT_TRUE(panel->GetStatusText().IsEmpty());
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    \n    gotoAndPlay(5);\n    trace(\"pressed\");\n}\n");
  EXPECT_FALSE(panel->ApplyNow()) << "nothing left to apply";
  Pump(0.2);
  Screenshot(Frame(), "fixed");

  // An object without a name is named by its kind in the undo label.
  clip.SetName(CString());
  ASSERT_TRUE(panel->AddAction(35115));
  ASSERT_EQ(undo.size(), 5u);
  EXPECT_EQ(undo.back(), CString(u"Event script for ") + clip.GetTypeDisplayName());
  EXPECT_FALSE(clip.GetTypeDisplayName().IsEmpty());
  panel->SetObject(nullptr);
}

// The tree and the object share the selected event: the object's choice
// selects the tree item and puts the caret at the event's header (and a
// frame event moves the frame cursor); a click on a tree item selects its
// event in the object.
TEST_F(ScriptPanelTest, TheTreeAndTheObjectShareTheSelectedEvent) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\nonFrame (3) {\n    stop();\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  CActionTree* tree = panel->GetTree();
  CScriptEditorCtrl* editor = panel->GetEditor();
  auto eventAt = [&](int i) { return clip.GetEditEvents().GetChildAt(clip.GetEditEvents().GetChildren().FindIndex(i)); };
  auto selectedRow = [&] {
    for (int i = 0; i < tree->GetCount(); ++i)
      if (tree->GetRows()[size_t(i)].selected) return tree->GetRows()[size_t(i)].text.ToUtf8();
    return std::string("(none)");
  };
  clip.GetEditEvents().SelectChild(eventAt(1));
  EXPECT_EQ(selectedRow(), "onFrame (3)");
  EXPECT_EQ(editor->GetCurrentPos(), editor->GetText().Find("onFrame"));
  EXPECT_EQ(clip.GetCurrentFrame(), 2);
  Pump(0.1);
  Screenshot(Frame(), "frame-event");

  const int press = tree->FindRow(&clip, static_cast<CEventObj*>(eventAt(0)));
  ASSERT_GE(press, 0);
  wxRect rect;
  ASSERT_TRUE(tree->GetRowRect(press, rect, true));
  wxUIActionSimulator sim;
  sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return clip.GetEditEvents().GetFirstSelectedChild() == eventAt(0); }, 5))
      << "the click selects on (press) in the object";
  EXPECT_EQ(editor->GetCurrentPos(), 0);
  EXPECT_EQ(selectedRow(), "on (press)");
  panel->SetObject(nullptr);
}

// The outline lists the objects under the movie's top with their events:
// a named object bold, an unnamed one bold italic, one without events grey;
// events in the keyword colour, the one holding a syntax error in the
// error colours (an object without events takes them itself). A row shows
// its object's script (the caret at its end) or its event; an event's
// tooltip is its text cut at 256 characters; Delete deletes the event as
// one undo entry.
TEST_F(ScriptPanelTest, TheOutlineListsTheObjectsAndTheirEvents) {
  CSpriteObj parent;
  parent.SetName(CString(u"parent"));
  parent.SetScriptText(CString(u"on (press) {\n    play();\n}\nonFrame (2) {\n    stop();\n}\n"), false);
  auto* named = new CSpriteObj;
  named->SetName(CString(u"quiet"));
  auto* unnamed = new CSpriteObj;
  const std::string longText(300, 'x');
  unnamed->SetScriptText(CString::FromUtf8("on (release) {\n    trace(\"" + longText + "\");\n}\n"), false);
  parent.AddChildTail(named);
  parent.AddChildTail(unnamed);
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&parent);
  CActionTree* tree = panel->GetTree();
  const ScriptEditSettings& settings = GetScriptEditSettings();
  struct Row {
    const char* text;
    int depth;
    bool bold, italic, grey;
    bool event;
  };
  const Row rows[] = {
      {"parent", 0, true, false, false, false}, {"on (press)", 1, false, false, false, true},
      {"onFrame (2)", 1, false, false, false, true}, {"quiet", 1, true, false, true, false},
      {nullptr, 1, true, true, false, false},   {"on (release)", 2, false, false, false, true},
  };
  ASSERT_EQ(tree->GetCount(), int(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const XTreeRow& r = tree->GetRows()[i];
    if (rows[i].text) { EXPECT_EQ(r.text.ToUtf8(), rows[i].text) << i; }
    EXPECT_EQ(r.depth, rows[i].depth) << i;
    EXPECT_EQ(r.bold, rows[i].bold) << i;
    EXPECT_EQ(r.italic, rows[i].italic) << i;
    EXPECT_EQ(r.grey, rows[i].grey) << i;
    EXPECT_EQ(tree->GetItems()[i].event != nullptr, rows[i].event) << i;
    if (rows[i].event) { EXPECT_EQ(r.textColour, int(settings.keywordColour)) << i; }
    EXPECT_EQ(r.backColour, -1) << i;
  }
  // The tooltips: an event's text, 256 characters and "..."; none for an
  // object.
  const CString tip = tree->GetToolTipText(5);
  EXPECT_EQ(tip.GetLength(), CActionTree::kToolTipLimit + 3);
  EXPECT_EQ(tip.Left(12).ToUtf8(), "on (release)");
  EXPECT_EQ(tip.Right(3).ToUtf8(), "...");
  EXPECT_TRUE(tree->GetToolTipText(0).IsEmpty());
  EXPECT_EQ(tree->GetToolTipText(1).ToUtf8(), "on (press) {\n    play();\n}");
  // The pointer resting on the event's label shows it.
  wxRect label;
  ASSERT_TRUE(tree->GetRowRect(1, label, true));
  EXPECT_EQ(tree->TipAt(label.GetPosition() + wxPoint(2, 2)).ToUtf8(), "on (press) {\n    play();\n}");

  // The unnamed clip's event row: the panel shows that clip with the event
  // selected; its own row: the whole script, the caret at its end.
  wxUIActionSimulator sim;
  auto click = [&](int row) {
    wxRect rect;
    ASSERT_TRUE(tree->GetRowRect(row, rect, true));
    sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
    Pump(0.02);
    sim.MouseClick();
    Pump(0.1);
  };
  click(5);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetObject() == unnamed; }, 5));
  EXPECT_NE(unnamed->GetEditEvents().GetFirstSelectedChild(), nullptr);
  EXPECT_TRUE(tree->GetRows()[5].selected);
  EXPECT_TRUE(parent.IsChildObjectSelected(unnamed)) << "the clip is the selected object";
  click(0);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetObject() == &parent; }, 5));
  EXPECT_EQ(parent.GetEditEvents().GetFirstSelectedChild(), nullptr);
  EXPECT_EQ(panel->GetEditor()->GetCurrentPos(), panel->GetEditor()->GetLength());
  EXPECT_TRUE(tree->GetRows()[0].selected);
  Screenshot(Frame(), "outline");

  // The context menu on an event: Copy and Delete event, then the add
  // menus; Copy puts the event's text on the clipboard.
  click(2);
  {
    std::unique_ptr<wxMenu> menu(panel->BuildOutlineMenu(true));
    for (unsigned id : {unsigned(CScriptPanel::kOutlineCopyEvent), unsigned(CScriptPanel::kOutlineDeleteEvent)}) {
      wxMenuItem* item = menu->FindItem(WxIdFromCommand(id));
      ASSERT_NE(item, nullptr) << id;
      EXPECT_TRUE(item->IsEnabled()) << id;
    }
    EXPECT_NE(menu->FindItem(menu->FindItem("Add Event")), nullptr);
    std::unique_ptr<wxMenu> objectMenu(panel->BuildOutlineMenu(false));
    EXPECT_EQ(objectMenu->FindItem(WxIdFromCommand(CScriptPanel::kOutlineDeleteEvent)), nullptr);
  }
  (*m_services)->clipboard.clear();
  EXPECT_TRUE(panel->OnOutlineMenuCommand(CScriptPanel::kOutlineCopyEvent));
  const auto copied = (*m_services)->clipboard.find(CString(kClipboardText));
  ASSERT_NE(copied, (*m_services)->clipboard.end());
  EXPECT_EQ(std::string(copied->second.begin(), copied->second.end()), "onFrame (2) {\n    stop();\n}\n");
  EXPECT_TRUE(undo.empty()) << "copying changes nothing";

  // Delete on onFrame (2): the event goes, one undo entry.
  tree->SetFocus();
  Pump(0.05);
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return parent.GetScriptText().Find(CString(u"onFrame")) < 0; }, 5))
      << parent.GetScriptText().ToUtf8();
  EXPECT_EQ(parent.GetScriptText().ToUtf8(), "on (press) {\n    play();\n}\n");
  EXPECT_EQ(undo.size(), 1u);
  ASSERT_EQ(tree->GetCount(), int(std::size(rows)) - 1);

  // The parent's row folds its events and children away (a click on its
  // button) and shows them again.
  {
    wxRect rect;
    ASSERT_TRUE(tree->GetRowRect(0, rect, true));
    const int rows = tree->GetCount();
    sim.MouseMove(tree->ClientToScreen(wxPoint(rect.GetLeft() - tree->GetLineHeight() / 2, rect.y + rect.height / 2)));
    Pump(0.02);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return tree->GetCount() == 1; }, 3)) << tree->GetCount();
    EXPECT_FALSE(tree->GetRows()[0].expanded);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return tree->GetCount() == rows; }, 3)) << tree->GetCount();
  }

  // A script that does not parse: without events the object's row shows
  // the error colours.
  named->SetScriptText(CString(u"trace("), false);
  panel->SetObject(named);
  const int quiet = tree->FindRow(named, nullptr);
  ASSERT_GE(quiet, 0);
  if (!named->IsScriptSyntaxValid() && named->GetEditEvents().GetChildren().IsEmpty()) {
    EXPECT_NE(tree->GetRows()[size_t(quiet)].backColour, -1);
  }
  panel->SetObject(nullptr);
}

// Several events of one object are selected in the outline (Ctrl click
// adds or takes away, Shift click selects a run, Ctrl+A all of them) and
// Copy, Cut, Delete and the menu's Paste Script take them together, each
// change one undo entry; in simplified scripting the selection stays one
// run of neighbours (an event elsewhere is refused); a read-only script
// is neither cut nor pasted into.
TEST_F(ScriptPanelTest, SeveralEventsOfTheOutlineAreCutCopiedAndPastedTogether) {
  const CString script(
      u"on (press) {\n    a = 1;\n}\non (release) {\n    b = 2;\n}\nonFrame (2) {\n    c = 3;\n}\n"
      u"onFrame (3) {\n    d = 4;\n}\n");
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  clip.SetScriptText(script, false);
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&clip);
  CActionTree* tree = panel->GetTree();
  ASSERT_EQ(tree->GetCount(), 5);
  wxUIActionSimulator sim;
  int lastRow = -1;
  auto click = [&](int row, int modifiers = wxMOD_NONE) {
    // Two quick clicks on one row would be a double click.
    if (row == lastRow) Pump(0.6);
    lastRow = row;
    wxRect rect;
    ASSERT_TRUE(tree->GetRowRect(row, rect, true));
    sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
    Pump(0.02);
    if (modifiers & wxMOD_CONTROL) sim.KeyDown(WXK_CONTROL);
    if (modifiers & wxMOD_SHIFT) sim.KeyDown(WXK_SHIFT);
    sim.MouseClick();
    if (modifiers & wxMOD_SHIFT) sim.KeyUp(WXK_SHIFT);
    if (modifiers & wxMOD_CONTROL) sim.KeyUp(WXK_CONTROL);
    Pump(0.1);
  };
  // Which event rows show selected, as "1.3." for rows 1 and 3.
  auto selected = [&] {
    std::string out;
    for (int i = 0; i < tree->GetCount(); ++i)
      out += tree->GetItems()[size_t(i)].event && tree->GetRows()[size_t(i)].selected ? char('0' + i) : '.';
    return out;
  };
  // Which events the object holds selected. A row also shows selected
  // while it holds the pane's caret, so a click has been taken only once
  // the object's selection says so.
  auto chosen = [&] {
    std::string out;
    for (int i = 0; i < tree->GetCount(); ++i) {
      const CEventObj* event = tree->GetItems()[size_t(i)].event;
      out += event && clip.GetEditEvents().IsChildObjectSelected(event) ? char('0' + i) : '.';
    }
    return out;
  };
  auto clipboard = [&] {
    const auto it = (*m_services)->clipboard.find(CString(CScriptPanel::kEventClipboardFormat));
    return it == (*m_services)->clipboard.end() ? std::string() : std::string(it->second.begin(), it->second.end());
  };
  auto key = [&](int code, int modifiers) {
    tree->SetFocus();
    Pump(0.05);
    sim.Char(code, modifiers);
    Pump(0.1);
  };

  click(1);
  ASSERT_TRUE(PumpUntil([&] { return selected() == ".1..."; }, 3)) << selected();
  click(3, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return selected() == ".1.3."; }, 3)) << selected();
  key('C', wxMOD_CONTROL);
  EXPECT_EQ(clipboard(), "on (press) {\n    a = 1;\n}\nonFrame (2) {\n    c = 3;\n}\n");
  EXPECT_TRUE(undo.empty());
  // Shift selects the run from the event clicked last without it.
  click(4, wxMOD_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return selected() == "...34"; }, 3)) << selected();
  click(1);
  click(4, wxMOD_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return selected() == ".1234"; }, 3)) << selected();
  click(2, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return selected() == ".1.34"; }, 3)) << selected();
  // The pane's caret moved onto an event no list selects: a Shift click on
  // its row starts the run there.
  {
    const std::string before = chosen();
    clip.GetEditEvents().ClearSelection();
    tree->SetCaret(3);
    click(3, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return chosen() == "...3."; }, 3)) << chosen() << ", not from row 2 clicked last";
    click(1);
    click(3, wxMOD_CONTROL);
    click(4, wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return chosen() == before; }, 3)) << chosen();
  }

  // Cut: the three go as one change; the clipboard holds them in order.
  key('X', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"onFrame")) < 0; }, 3))
      << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (release) {\n    b = 2;\n}\n");
  EXPECT_EQ(undo.size(), 1u);
  EXPECT_EQ(clipboard(),
            "on (press) {\n    a = 1;\n}\nonFrame (2) {\n    c = 3;\n}\nonFrame (3) {\n    d = 4;\n}\n");
  ASSERT_EQ(tree->GetCount(), 2);

  // Paste Script from the menu of the event's row: after that event.
  click(1);
  {
    std::unique_ptr<wxMenu> menu(panel->BuildOutlineMenu(true));
    for (unsigned id : {unsigned(CScriptPanel::kOutlineCutEvent), unsigned(CScriptPanel::kOutlineCopyEvent),
                        unsigned(CScriptPanel::kOutlinePasteScript), unsigned(CScriptPanel::kOutlineDeleteEvent)}) {
      wxMenuItem* item = menu->FindItem(WxIdFromCommand(id));
      ASSERT_NE(item, nullptr) << id;
      EXPECT_TRUE(item->IsEnabled()) << id;
    }
  }
  EXPECT_TRUE(panel->OnOutlineMenuCommand(CScriptPanel::kOutlinePasteScript));
  EXPECT_EQ(clip.GetScriptText().ToUtf8(),
            "on (release) {\n    b = 2;\n}\non (press) {\n    a = 1;\n}\nonFrame (2) {\n    c = 3;\n}\n"
            "onFrame (3) {\n    d = 4;\n}\n");
  EXPECT_EQ(undo.size(), 2u);
  ASSERT_EQ(tree->GetCount(), 5);
  // Away from the rows only Paste Script is offered.
  {
    std::unique_ptr<wxMenu> away(panel->BuildOutlineMenu(false, false));
    ASSERT_NE(away->FindItem(WxIdFromCommand(CScriptPanel::kOutlinePasteScript)), nullptr);
    EXPECT_TRUE(away->FindItem(WxIdFromCommand(CScriptPanel::kOutlinePasteScript))->IsEnabled());
    EXPECT_EQ(away->FindItem(WxIdFromCommand(CScriptPanel::kOutlineCutEvent)), nullptr);
    EXPECT_FALSE(away->FindItem(away->FindItem("Add Event"))->IsEnabled());
  }

  // Ctrl+A selects every event of the object; Delete takes them all.
  click(2);
  key('A', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return selected() == ".1234"; }, 3)) << selected();
  key(WXK_DELETE, wxMOD_NONE);
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"on")) < 0; }, 3))
      << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(undo.size(), 3u);

  // Simplified scripting: an event joins only next to a selected one and
  // leaves only from either end of the run.
  {
    struct SimplifiedOn {
      SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
      ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
    } simplified;
    clip.SetScriptText(script, false);
    panel->SetObject(&clip);
    ASSERT_EQ(tree->GetCount(), 5);
    click(1);
    // The caret at the top already marks row 1: the click counts once the
    // event is selected, before any Ctrl click is judged against it.
    ASSERT_TRUE(PumpUntil([&] { return chosen() == ".1..." && selected() == ".1..."; }, 5)) << chosen();
    const struct {
      int row;
      const char* after;
    } steps[] = {{3, ".1..."}, {2, ".12.."}, {3, ".123."}, {2, ".123."}, {1, "..23."}, {4, "..234"}, {4, "..23."}};
    for (const auto& step : steps) {
      click(step.row, wxMOD_CONTROL);
      EXPECT_TRUE(PumpUntil([&] { return chosen() == step.after && selected() == step.after; }, 5))
          << step.row << " " << chosen() << " " << selected();
    }
  }

  // A read-only script: Cut does nothing, the menu offers neither Cut,
  // Delete nor Paste Script.
  clip.SetScriptText(script, false);
  panel->SetObject(&clip);
  clip.SetReadonlyScript(true);
  click(1);
  key('X', wxMOD_CONTROL);
  EXPECT_EQ(clip.GetScriptText(), script);
  {
    std::unique_ptr<wxMenu> menu(panel->BuildOutlineMenu(true));
    EXPECT_FALSE(menu->FindItem(WxIdFromCommand(CScriptPanel::kOutlineCutEvent))->IsEnabled());
    EXPECT_FALSE(menu->FindItem(WxIdFromCommand(CScriptPanel::kOutlineDeleteEvent))->IsEnabled());
    EXPECT_FALSE(menu->FindItem(WxIdFromCommand(CScriptPanel::kOutlinePasteScript))->IsEnabled());
    EXPECT_TRUE(menu->FindItem(WxIdFromCommand(CScriptPanel::kOutlineCopyEvent))->IsEnabled());
  }
  EXPECT_EQ(undo.size(), 3u);
  clip.SetReadonlyScript(false);
  // A concealed script is not copied, whoever asks.
  ASSERT_NE(clip.GetEditEvents().GetFirstSelectedChild(), nullptr);
  clip.SetConcealScript(true);
  (*m_services)->clipboard.clear();
  EXPECT_FALSE(panel->OnOutlineMenuCommand(CScriptPanel::kOutlineCopyEvent));
  EXPECT_TRUE(clipboard().empty());
  clip.SetConcealScript(false);
  panel->SetObject(nullptr);
}

// Without a selected event the outline marks the event that holds the
// pane's caret (the object's own row where no event does); a selected
// event is marked instead.
TEST_F(ScriptPanelTest, TheOutlineMarksTheEventAtTheCaret) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  const CString script(u"on (press) {\n    play();\n}\non (release) {\n    stop();\n}\n");
  clip.SetScriptText(script, false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  CActionTree* tree = panel->GetTree();
  ASSERT_EQ(tree->GetCount(), 3);
  auto marked = [&] {
    std::string out;
    for (const XTreeRow& r : tree->GetRows()) out += r.selected ? '#' : '.';
    return out;
  };
  const struct {
    const char16_t* at;
    const char* rows;
  } cases[] = {{u"stop", "..#"}, {u"play", ".#."}, {u"on (release)", "..#"}};
  for (const auto& c : cases) {
    panel->GetEditor()->SetCaretOffset(script.Find(CString(c.at)));
    EXPECT_TRUE(PumpUntil([&] { return marked() == c.rows; }, 3)) << CString(c.at).ToUtf8() << " " << marked();
  }
  panel->GetEditor()->SetCaretOffset(script.GetLength());
  EXPECT_TRUE(PumpUntil([&] { return marked() == "#.."; }, 3)) << marked();
  // A selected event is the one marked wherever the caret is.
  panel->SelectEventFromTree(&clip, dynamic_cast<CEventObj*>(clip.GetEditEvents().GetChildren().GetHead()));
  panel->GetEditor()->SetCaretOffset(script.Find(CString(u"stop")));
  Pump(0.3);
  EXPECT_EQ(marked(), ".#.");
  panel->SetObject(nullptr);
}

// The outline keeps where it is scrolled to when it is filled again: a
// click on a row far down shows that object's script and leaves the rows
// where they were.
TEST_F(ScriptPanelTest, TheOutlineKeepsItsScrollPlaceAcrossRefills) {
  CSpriteObj parent;
  parent.SetName(CString(u"parent"));
  for (int i = 0; i < 60; ++i) {
    auto* child = new CSpriteObj;
    child->SetName(CString::FromUtf8("clip" + std::to_string(i)));
    child->SetScriptText(CString(u"on (press) {\n    play();\n}\n"), false);
    parent.AddChildTail(child);
  }
  CScriptPanel* panel = Make();
  panel->SetObject(&parent);
  CActionTree* tree = panel->GetTree();
  ASSERT_GT(tree->GetCount(), 100);
  tree->Scroll(0, tree->GetCount() / 2);
  Pump(0.1);
  int x = 0, top = 0;
  tree->GetViewStart(&x, &top);
  ASSERT_GT(top, 0);
  const int row = tree->HitTest(wxPoint(20, tree->GetClientSize().y / 2));
  ASSERT_GE(row, 0);
  wxRect rect;
  ASSERT_TRUE(tree->GetRowRect(row, rect, true));
  wxUIActionSimulator sim;
  sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return panel->GetObject() == tree->GetItems()[size_t(row)].symbol; }, 3));
  int after = 0;
  tree->GetViewStart(&x, &after);
  EXPECT_EQ(after, top);
  EXPECT_TRUE(tree->GetRows()[size_t(row)].selected);
  panel->SetObject(nullptr);
}

// The toolbar shows the assistant and error toggles outside simplified
// scripting, the line-number toggle and Del in it; the error and line
// number toggles flip their editor settings (the error lines go and come
// back); Settings... opens what the program installed.
TEST_F(ScriptPanelTest, TheToolbarTogglesFollowTheirSettings) {
  ScriptEditSettings& settings = GetScriptEditSettings();
  const ScriptEditSettings saved = settings;
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  clip.SetScriptText(CString(u"on (press) {\n    trace(\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  auto shown = [&](int id) { return panel->GetToolbarControl(id)->IsShown(); };
  for (const bool simplified : {false, true}) {
    settings.simplifiedScripting = simplified;
    panel->UpdateAssistant();
    EXPECT_EQ(shown(CScriptPanel::kAssistantToggleId), !simplified);
    EXPECT_EQ(shown(CScriptPanel::kErrorToggleId), !simplified);
    EXPECT_EQ(shown(CScriptPanel::kLineNumberToggleId), simplified);
    EXPECT_EQ(panel->GetDeleteButton()->IsShown(), simplified);
    EXPECT_EQ(panel->IsAssistantShown(), simplified) << "the assistant is always on in simplified scripting";
    EXPECT_TRUE(shown(CScriptPanel::kOutlineToggleId));
  }
  Screenshot(Frame(), "toolbar-simplified");
  // The print button's label whatever the locale (its arrow is not ASCII).
  EXPECT_EQ(panel->GetPrintButton()->GetLabel().utf8_string().rfind("Print", 0), 0u)
      << panel->GetPrintButton()->GetLabel().utf8_string();
  settings.simplifiedScripting = false;
  panel->UpdateAssistant();

  wxUIActionSimulator sim;
  auto click = [&](int id) {
    wxWindow* w = panel->GetToolbarControl(id);
    sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    Pump(0.02);
    sim.MouseClick();
    Pump(0.2);
  };
  auto* errorToggle = dynamic_cast<CXFlat*>(panel->GetToolbarControl(CScriptPanel::kErrorToggleId));
  ASSERT_NE(errorToggle, nullptr);
  settings.autoSyntaxCheck = true;
  panel->UpdateAssistant();
  EXPECT_EQ(errorToggle->GetCheck(), 1);
  auto errorRow = [&] {
    const int row = panel->GetTree()->FindRow(&clip, dynamic_cast<CEventObj*>(clip.GetEditEvents().GetChildren().IsEmpty()
                                                                                  ? nullptr
                                                                                  : clip.GetEditEvents().GetChildren().GetHead()));
    return row >= 0 && panel->GetTree()->GetRows()[size_t(row)].backColour != -1;
  };
  const bool coloured = errorRow();
  EXPECT_TRUE(coloured) << "the broken script shows in the error colours";
  click(CScriptPanel::kErrorToggleId);
  EXPECT_FALSE(settings.autoSyntaxCheck);
  EXPECT_EQ(errorToggle->GetCheck(), 0);
  EXPECT_FALSE(errorRow()) << "no error colours while errors are not highlighted";
  click(CScriptPanel::kErrorToggleId);
  EXPECT_TRUE(settings.autoSyntaxCheck);
  EXPECT_EQ(errorRow(), coloured);

  settings.simplifiedScripting = true;
  panel->UpdateAssistant();
  const bool numbers = settings.lineNumbers;
  click(CScriptPanel::kLineNumberToggleId);
  EXPECT_EQ(settings.lineNumbers, !numbers);
  EXPECT_EQ(panel->GetEditor()->GetMarginWidth(0) > 0, !numbers);
  settings.simplifiedScripting = false;
  panel->UpdateAssistant();

  // Settings...: greyed without a handler, else it runs it.
  EXPECT_FALSE(panel->GetToolbarControl(CScriptPanel::kSettingsButtonId)->IsEnabled());
  int opened = 0;
  panel->SetOpenSettings([&] { ++opened; });
  ASSERT_TRUE(panel->GetToolbarControl(CScriptPanel::kSettingsButtonId)->IsEnabled());
  click(CScriptPanel::kSettingsButtonId);
  EXPECT_EQ(opened, 1);
  panel->SetObject(nullptr);
  settings = saved;
  settings.Save();
}

// The toolbar's outline toggle shows and hides the outline beside the
// pane (kept in the profile, the tree refilled when it comes back); the
// split a user drags is kept as a share of the width and a new panel
// takes it up; a panel too narrow for both leaves the outline off; in
// simplified scripting the outline starts hidden.
TEST_F(ScriptPanelTest, TheOutlineToggleAndTheSplitAreKept) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  CActionTree* tree = panel->GetTree();
  auto* split = dynamic_cast<CXSplitPanes*>(tree->GetParent());
  ASSERT_NE(split, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return split->GetSashPosition() == 210; }, 3))
      << "the first split is 210 pixels in: " << split->GetSashPosition();
  EXPECT_TRUE(panel->IsOutlineShown());
  EXPECT_TRUE(tree->IsShownOnScreen());
  wxUIActionSimulator sim;
  auto clickToggle = [&] {
    sim.MouseMove(panel->GetOutlineToggle()->GetScreenRect().GetPosition() + wxPoint(8, 8));
    Pump(0.05);
    sim.MouseClick();
    Pump(0.2);
  };
  clickToggle();
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsOutlineShown(); }, 3));
  EXPECT_FALSE(split->IsSplit());
  EXPECT_FALSE(tree->IsShownOnScreen());
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"ExpertSplitterMode", -1), 0);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == panel->GetEditor(); }, 3)) << "the keyboard is the pane's";
  Screenshot(Frame(), "outline-off");
  // Back: the outline shows what changed meanwhile.
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\non (release) {\n    stop();\n}\n"), false);
  clickToggle();
  ASSERT_TRUE(PumpUntil([&] { return panel->IsOutlineShown() && tree->IsShownOnScreen(); }, 3));
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"ExpertSplitterMode", -1), 1);
  EXPECT_EQ(tree->GetCount(), 3);
  EXPECT_EQ(split->GetSashPosition(), 210);

  // The sash dragged 60 pixels to the right: its share of the width is kept.
  const wxPoint sash = split->ClientToScreen(wxPoint(split->GetSashPosition() + split->GetSashSize() / 2, 40));
  sim.MouseMove(sash);
  Pump(0.05);
  sim.MouseDown();
  Pump(0.05);
  for (int dx = 10; dx <= 60; dx += 10) {
    sim.MouseMove(sash + wxPoint(dx, 0));
    Pump(0.03);
  }
  sim.MouseUp();
  Pump(0.2);
  ASSERT_TRUE(PumpUntil([&] { return split->GetSashPosition() >= 260 && !split->HasCapture(); }, 3))
      << split->GetSashPosition();
  const int width = split->GetClientSize().x;
  const int kept = GetProfileInt(u"ScriptPanel", u"SplitterExpertVertical", -1);
  EXPECT_NEAR(kept, double(split->GetSashPosition()) / width * 16384.0, 1.0);

  // A new panel takes the outline and the split up again.
  Frame()->SetSizer(nullptr);
  panel->Destroy();
  Pump(0.05);
  panel = Make();
  split = dynamic_cast<CXSplitPanes*>(panel->GetTree()->GetParent());
  EXPECT_TRUE(panel->IsOutlineShown());
  EXPECT_TRUE(PumpUntil([&] { return std::abs(split->GetSashPosition() - kept * width / 16384) <= 1; }, 3))
      << split->GetSashPosition();

  // Too narrow for both: the outline goes, and stays off; the keyboard
  // stays where it was.
  panel->GetTree()->SetFocus();
  Pump(0.05);
  Frame()->SetClientSize(180, 400);
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsOutlineShown(); }, 3)) << panel->GetClientSize().x;
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"ExpertSplitterMode", -1), 0);
  EXPECT_NE(wxWindow::FindFocus(), panel->GetEditor());
  Frame()->SetClientSize(760, 480);
  Pump(0.2);
  EXPECT_FALSE(panel->IsOutlineShown());
  // Too low for the assistant's row and a pane: the assistant goes.
  panel->ShowAssistant(true);
  ASSERT_TRUE(panel->IsAssistantShown());
  Frame()->SetClientSize(760, 120);
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsAssistantShown(); }, 3)) << panel->GetClientSize().y;
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"MuggleMode", -1), 0);
  Frame()->SetClientSize(760, 480);
  Pump(0.2);

  // Without a stored choice, simplified scripting starts without it.
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  DeleteProfileEntry(u"ScriptPanel", u"ExpertSplitterMode");
  for (const int stored : {-1, 1}) {
    if (stored >= 0) WriteProfileInt(u"ScriptPanel", u"ExpertSplitterMode", stored);
    Frame()->SetSizer(nullptr);
    panel->Destroy();
    Pump(0.05);
    panel = Make();
    EXPECT_EQ(panel->IsOutlineShown(), stored == 1) << stored;
  }
}

// A declaration added in a class block offers Public, Private and Static;
// one added in a frame event does not.
TEST_F(ScriptPanelTest, ADeclarationInAClassBlockOffersItsAccessFlags) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"onFrame (1) {\n}\nclass C {\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  for (const int line : {0, 2}) {
    panel->GetEditor()->GotoPos(panel->GetEditor()->GetLineEndPosition(line));
    Pump(0.05);
    int shown = -1;
    SetModalHookForTesting([&](wxDialog& dialog) {
      dialog.Show();
      Pump(0.05);
      shown = 0;
      for (int id : {2046, 2045, 2048})
        if (wxWindow* w = dialog.FindWindow(id); w && w->IsShown()) ++shown;
      if (line == 2) Screenshot(&dialog, "class-declaration");
      dialog.Hide();
      return int(wxID_CANCEL);
    });
    panel->OnAddMenuCommand(35170);
    SetModalHookForTesting(nullptr);
    EXPECT_EQ(shown, line == 2 ? 3 : 0) << "line " << line;
  }
  panel->SetObject(nullptr);
}

// A class's header dialog: its name (with the package), extends,
// implements and the three flags, written back as one change.
TEST_F(ScriptPanelTest, AClassHeaderIsEditedThroughItsDialog) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"class a.b.C extends D {\n}\n"), false);
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&clip);
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dialog) {
    seen = true;
    dialog.Show();
    Pump(0.05);
    auto* name = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1523));
    auto* implements = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1527));
    auto* dynamic = dynamic_cast<CFlatCheckBox*>(dialog.FindWindow(1524));
    EXPECT_TRUE(name && implements && dynamic && dialog.FindWindow(1525) && dialog.FindWindow(1529) &&
                dialog.FindWindow(1530));
    if (!name || !implements || !dynamic) return int(wxID_CANCEL);
    EXPECT_EQ(name->GetValue(), "a.b.C");
    name->ChangeValue("x.Shape");
    implements->ChangeValue("IDrawable");
    dynamic->SetValue(true);
    Screenshot(&dialog, "class");
    dialog.Hide();
    return int(wxID_OK);
  });
  const bool edited = panel->EditEventHeader(0);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(seen);
  ASSERT_TRUE(edited);
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "dynamic class x.Shape extends D implements IDrawable {\n}\n");
  EXPECT_EQ(undo.size(), 1u);
  panel->SetObject(nullptr);
}

// The script assistant follows the caret: a click in a statement names it
// and highlights it; its button opens the statement's dialog and writes the
// result over the statement as one change. A block's header is not edited
// there.
TEST_F(ScriptPanelTest, TheAssistantFollowsTheCaretAndEditsTheStatementUnderIt) {
  GetScriptEditSettings().assistantHighlight = true;
  CSpriteObj clip;
  std::vector<CString> undo;
  CScriptPanel* panel = MakeOnGotoAndTrace(clip, undo);
  panel->SetActionEditor(AnswerWithFrame("7"));
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  const int go = editor->GetText().Find("gotoAndPlay");
  wxUIActionSimulator sim;
  // The assistant's row shows once its toggle is on (it starts off).
  EXPECT_FALSE(panel->IsAssistantShown());
  EXPECT_FALSE(panel->GetAssistantButton()->IsShownOnScreen());
  wxWindow* toggle = panel->GetToolbarControl(CScriptPanel::kAssistantToggleId);
  sim.MouseMove(toggle->GetScreenRect().GetPosition() + wxPoint(8, 8));
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return panel->GetAssistantButton()->IsShownOnScreen(); }, 3));
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"MuggleMode", -1), 1);
  Pump(0.2);  // the pane moves down under the assistant
  sim.MouseMove(editor->ClientToScreen(editor->PointFromPosition(go + 3)) + wxPoint(2, 4));
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return panel->GetAssistantStart() == go; }, 5)) << panel->GetAssistantStart();
  EXPECT_EQ(panel->GetAssistantEnd(), go + int(strlen("gotoAndPlay(2);")));
  EXPECT_FALSE(panel->GetAssistantCaption().IsEmpty());
  EXPECT_TRUE(panel->CanEditStatement());
  int start = 0, end = 0;
  ASSERT_TRUE(editor->GetAssistantRange(start, end)) << "highlighted";
  EXPECT_EQ(start, go);
  Pump(0.1);
  Screenshot(Frame(), "assistant");
  wxWindow* button = panel->GetAssistantButton();
  ASSERT_TRUE(button->IsEnabled());
  sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
  Pump(0.02);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"gotoAndPlay(7);")) >= 0; }, 5))
      << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    gotoAndPlay(7);\n    trace(\"x\");\n}\n");
  EXPECT_EQ(undo.size(), 1u);
  // On the handler's closing brace the assistant names the handler
  // without editing it; on its header Edit opens the header's dialog.
  editor->GotoPos(editor->GetText().Find("}\n"));
  panel->UpdateAssistant();
  EXPECT_EQ(panel->GetStatementKind(), CScriptEditContext::kEventClose);
  EXPECT_EQ(panel->GetAssistantCaption().ToUtf8(), " on (press)");
  EXPECT_FALSE(panel->CanEditStatement());
  EXPECT_FALSE(panel->EditStatement());
  EXPECT_EQ(undo.size(), 1u);
  editor->GotoPos(2);
  panel->UpdateAssistant();
  EXPECT_EQ(panel->GetStatementKind(), CScriptEditContext::kOnlyEventHeader);
  EXPECT_TRUE(panel->CanEditStatement());
  GetScriptEditSettings().assistantHighlight = false;
  panel->SetObject(nullptr);
}

// Simplified scripting's guided commands at the places that matter: a
// paste in the middle of a line and at a line's end, a delete that would
// leave an empty line, a selection that cannot grow past the last event or
// out of its block (nothing changes), a caret outside every event (actions
// to add, nothing to edit), and a commit with the caret after the
// statement (the caret goes to the statement's start).
// The assistant shows the fields of the statement under the caret above
// the pane: a value typed and finished with Enter, or a field left with a
// new value, is written over the statement as one undo entry; the fields
// follow the caret to another kind of statement, a header to its own; an
// event's closing brace and the assistant switched off show none; a
// read-only script greys them; a value refused keeps the user's text with
// its message.
TEST_F(ScriptPanelTest, TheAssistantsFieldsEditTheStatementUnderTheCaret) {
  CSpriteObj clip;
  std::vector<CString> undo;
  CScriptPanel* panel = MakeOnGotoAndTrace(clip, undo);
  panel->SetObject(&clip);
  panel->ShowAssistant(true);
  CScriptEditorCtrl* editor = panel->GetEditor();
  wxUIActionSimulator sim;
  const auto caretAt = [&](const char16_t* text, int delta) {
    editor->SetCaretOffset(clip.GetScriptText().Find(CString(text)) + delta);
    panel->UpdateAssistant();
    Pump(0.1);
  };
  const auto field = [&](const char16_t* label) -> wxTextEntry* {
    CActionFields* fields = panel->GetAssistantFields();
    return fields ? dynamic_cast<wxTextEntry*>(fields->GetFieldControl(CString(label))) : nullptr;
  };
  // The keyboard into the field (it scrolls into view), its text
  // replaced by typing, then `finish` pressed.
  const auto typeInto = [&](wxTextEntry* entry, const char* text, int finish) {
    auto* w = dynamic_cast<wxWindow*>(entry);
    w->SetFocus();
    Pump(0.05);
    entry->SelectAll();
    sim.Text(text);
    Pump(0.05);
    sim.Char(finish);
    Pump(0.2);
  };

  caretAt(u"gotoAndPlay", 3);
  ASSERT_NE(panel->GetAssistantFields(), nullptr);
  wxTextEntry* frame = field(u"Frame:");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetValue(), "2");
  auto* frameWindow = dynamic_cast<wxWindow*>(frame);
  EXPECT_TRUE(frameWindow->IsShownOnScreen());
  EXPECT_LT(panel->GetAssistantFields()->GetParent()->GetScreenRect().GetBottom(), editor->GetScreenRect().GetTop())
      << "above the pane";
  EXPECT_TRUE(frameWindow->IsEnabled());
  // The fields scroll: the one that takes the keyboard comes into view.
  frameWindow->SetFocus();
  Pump(0.1);
  const wxRect area = panel->GetAssistantFields()->GetParent()->GetScreenRect();
  EXPECT_TRUE(area.Contains(frameWindow->GetScreenRect().GetTopLeft()) &&
              area.Contains(frameWindow->GetScreenRect().GetBottomLeft()))
      << area.y << " " << area.height << " " << frameWindow->GetScreenRect().y;
  Screenshot(Frame(), "assistant-fields");

  // Enter writes the statement back; the caret stays in the statement.
  typeInto(frame, "7", WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"gotoAndPlay(7);")) >= 0; }, 3))
      << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    gotoAndPlay(7);\n    trace(\"x\");\n}\n");
  EXPECT_EQ(undo.size(), 1u);
  EXPECT_EQ(field(u"Frame:"), frame) << "the same fields, showing the new value";
  EXPECT_EQ(frame->GetValue(), "7");
  // Enter again with nothing changed writes nothing.
  typeInto(frame, "7", WXK_RETURN);
  EXPECT_EQ(undo.size(), 1u);

  // Another kind of statement: its own fields. Leaving a changed field
  // (Tab) writes it back.
  caretAt(u"trace", 2);
  EXPECT_EQ(field(u"Frame:"), nullptr);
  wxTextEntry* expression = field(u"Expression:");
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(expression->GetValue(), "\"x\"");
  typeInto(expression, "\"y\"", WXK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"trace(\"y\");")) >= 0; }, 3))
      << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(undo.size(), 2u);

  // Typing in the fields that is not finished stays while the assistant
  // follows the same statement.
  field(u"Expression:")->ChangeValue("\"half typed\"");
  panel->UpdateAssistant();
  EXPECT_EQ(field(u"Expression:")->GetValue(), "\"half typed\"");

  // A value refused (in simplified scripting a change may not break a
  // script that parses): its message, the text kept, the script unchanged.
  GetScriptEditSettings().simplifiedScripting = true;
  caretAt(u"trace", 2);
  const CString before = clip.GetScriptText();
  const size_t messages = (*m_services)->messages.size();
  typeInto(field(u"Expression:"), "\"open", WXK_RETURN);
  Pump(0.2);
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), before.ToUtf8());
  ASSERT_EQ((*m_services)->messages.size(), messages + 1);
  EXPECT_NE((*m_services)->messages.back().text.Find(CString(u"This action would result in script containing errors")), -1)
      << (*m_services)->messages.back().text.ToUtf8();
  EXPECT_EQ(field(u"Expression:")->GetValue(), "\"open");
  // The same text again is not refused a second time; mended, it goes in.
  typeInto(field(u"Expression:"), "\"open", WXK_RETURN);
  EXPECT_EQ((*m_services)->messages.size(), messages + 1);
  typeInto(field(u"Expression:"), "\"shut\"", WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"trace(\"shut\");")) >= 0; }, 3))
      << clip.GetScriptText().ToUtf8();
  GetScriptEditSettings().simplifiedScripting = false;

  // On the header: the header's fields; a click on Release rewrites it.
  caretAt(u"on (press)", 1);
  EXPECT_EQ(panel->GetAssistantFields(), nullptr);
  ASSERT_NE(panel->GetAssistantHeaderFields(), nullptr);
  const size_t entries = undo.size();
  // The click is made once the box holds its place under the pointer, and
  // again should a loaded machine have lost it (the form is laid out anew
  // as the caret arrives).
  const auto released = [&] { return clip.GetScriptText().Find(CString(u"on (press,release)")) >= 0; };
  for (int attempt = 0; attempt < 2 && !released(); ++attempt) {
    wxWindow* release = panel->GetAssistantHeaderFields()->FindWindow(2295);
    ASSERT_NE(dynamic_cast<CFlatCheckBox*>(release), nullptr);
    wxPoint at;
    int still = 0;
    PumpUntil([&] {
      const wxPoint now = release->GetScreenRect().GetPosition() + wxPoint(8, release->GetSize().y / 2);
      still = now == at && wxFindWindowAtPoint(now) == release ? still + 1 : 0;
      at = now;
      return still >= 3;
    }, 3);
    sim.MouseMove(at);
    Pump(0.05);
    sim.MouseClick();
    PumpUntil(released, 3);
  }
  ASSERT_TRUE(released()) << clip.GetScriptText().ToUtf8();
  EXPECT_EQ(undo.size(), entries + 1);
  ASSERT_NE(panel->GetAssistantHeaderFields(), nullptr);
  EXPECT_TRUE(dynamic_cast<CFlatCheckBox*>(panel->GetAssistantHeaderFields()->FindWindow(2295))->GetValue());
  Pump(0.3);
  Screenshot(Frame(), "assistant-header");
  // No fields on an event's closing brace, nor with the assistant off.
  caretAt(u"}\n", 0);
  EXPECT_EQ(panel->GetAssistantFields(), nullptr);
  EXPECT_EQ(panel->GetAssistantHeaderFields(), nullptr);
  caretAt(u"trace", 2);
  ASSERT_NE(panel->GetAssistantFields(), nullptr);
  panel->ShowAssistant(false);
  EXPECT_EQ(panel->GetAssistantFields(), nullptr);
  panel->ShowAssistant(true);
  ASSERT_NE(panel->GetAssistantFields(), nullptr);
  // A read-only script: the fields show, greyed.
  clip.SetReadonlyScript(true);
  panel->UpdateAssistant();
  ASSERT_NE(panel->GetAssistantFields(), nullptr);
  EXPECT_FALSE(panel->GetAssistantFields()->IsEnabled());
  clip.SetReadonlyScript(false);
  panel->ShowAssistant(false);
  panel->SetObject(nullptr);
}

TEST_F(ScriptPanelTest, GuidedCommandsAtTheirEdges) {
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  struct Case {
    const char* name;
    const char16_t* script;
    const char16_t* at;  // the caret before this text
    int delta;
    int code;
    const char* clipboard;  // statements on the clipboard (null: none)
    const char* after;      // the script afterwards (null: unchanged)
  } const cases[] = {
      {"paste in the middle of a line", u"on (press) {\n    a = 1; b = 2;\n}\n", u"a = 1", 0,
       CScriptEditorCtrl::kGuidedPaste, "stop();", "on (press) {\n    a = 1; stop();  b = 2;\n}\n"},
      {"paste at a line end", u"on (press) {\n    if (a) {\n        b = 2;\n    }\n}\n", u"b = 2", 0,
       CScriptEditorCtrl::kGuidedPaste, "stop();\nplay();",
       "on (press) {\n    if (a) {\n        b = 2;\n        stop();\n        play();\n    }\n}\n"},
      {"paste on an event's closing brace", u"on (press) {\n    a = 1;\n}\n", u"}", 0, CScriptEditorCtrl::kGuidedPaste,
       "stop();", nullptr},
      {"delete the only statement", u"on (press) {\n    a = 1;\n}\n", u"a = 1", 1, CScriptEditorCtrl::kGuidedDelete,
       nullptr, "on (press) {\n}\n"},
      {"cut a block", u"on (press) {\n    x = 0;\n    if (a) {\n        b = 2;\n    }\n}\n", u"if (a)", 0,
       CScriptEditorCtrl::kGuidedCut, nullptr, "on (press) {\n    x = 0;\n}\n"},
      {"grow past the last event", u"on (press) {\n}\nonFrame (1) {\n}\n", u"onFrame", 0,
       CScriptEditorCtrl::kGuidedDown | CScriptEditorCtrl::kGuidedShift, nullptr, nullptr},
      {"grow before the first event", u"on (press) {\n}\nonFrame (1) {\n}\n", u"on (press)", 0,
       CScriptEditorCtrl::kGuidedUp | CScriptEditorCtrl::kGuidedShift, nullptr, nullptr},
      {"grow out of a block", u"on (press) {\n    if (a) {\n        b = 2;\n    }\n}\n", u"b = 2", 0,
       CScriptEditorCtrl::kGuidedDown | CScriptEditorCtrl::kGuidedShift, nullptr, nullptr},
      {"step before the first event", u"on (press) {\n}\n", u"on (press)", 0, CScriptEditorCtrl::kGuidedBlockUp,
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clip.SetScriptText(CString(c.script), false);
    panel->SyncFromObject();
    (*m_services)->clipboard.clear();
    if (c.clipboard) {
      const std::string text(c.clipboard);
      (*m_services)->clipboard[CString(u"Dorvo.Action")] = std::vector<BYTE>(text.begin(), text.end());
    }
    editor->SetCaretOffset(clip.GetScriptText().Find(CString(c.at)) + c.delta);
    panel->GuidedClick(editor->GetCaretOffset(), 0);
    const auto rangesBefore = editor->GetSelectedActionRange();
    const int caretBefore = editor->GetCaretOffset();
    const size_t undoBefore = undo.size();
    panel->GuidedKey(c.code);
    if (c.after) {
      EXPECT_EQ(clip.GetScriptText().ToUtf8(), c.after);
      EXPECT_EQ(undo.size(), undoBefore + 1);
    } else {
      EXPECT_EQ(clip.GetScriptText(), CString(c.script));
      EXPECT_EQ(undo.size(), undoBefore);
      EXPECT_EQ(editor->GetCaretOffset(), caretBefore);
      EXPECT_TRUE(editor->GetSelectedActionRange() == rangesBefore);
    }
    EXPECT_EQ(editor->GetScriptText(), clip.GetScriptText());
  }

  // A click on a do loop's closing brace puts the caret on its while.
  clip.SetScriptText(CString(u"on (press) {\n    do {\n        i++;\n    } while (i < 3);\n}\n"), false);
  panel->SyncFromObject();
  const int brace = clip.GetScriptText().Find(CString(u"} while"));
  editor->SetCaretOffset(brace);
  panel->GuidedClick(brace, 0);
  EXPECT_EQ(editor->GetCaretOffset(), clip.GetScriptText().Find(CString(u"while")));

  // Outside every event: actions to add, nothing to edit.
  clip.SetScriptText(CString(u"on (press) {\n}\n\nonFrame (1) {\n}\n"), false);
  panel->SyncFromObject();
  editor->SetCaretOffset(clip.GetScriptText().Find(CString(u"\n\n")) + 1);
  panel->UpdateAssistant();
  EXPECT_EQ(panel->GetStatementKind(), CScriptEditContext::kOutside);
  EXPECT_EQ(panel->GetAddButtonMode(), CScriptPanel::kAddAction);
  EXPECT_FALSE(panel->CanEditStatement());
  EXPECT_TRUE(panel->GetAssistantCaption().IsEmpty());

  // A commit with the caret after the statement: the caret goes to its
  // start.
  clip.SetScriptText(CString(u"on (press) {\n    gotoAndPlay(2);\n}\n"), false);
  panel->SyncFromObject();
  panel->SetActionEditor(AnswerWithFrame("7"));
  const int go = clip.GetScriptText().Find(CString(u"gotoAndPlay"));
  editor->SetCaretOffset(clip.GetScriptText().Find(CString(u";")) + 1);
  ASSERT_TRUE(panel->EditStatement());
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "on (press) {\n    gotoAndPlay(7);\n}\n");
  EXPECT_EQ(editor->GetCaretOffset(), go);
  panel->SetObject(nullptr);
}

// The editor's own paste in simplified scripting is on only where the
// clipboard's content can go: events anywhere, statements inside an event
// but not on its closing brace; never without a clipboard or in a read-only
// script. A paste handed to the panel is not handed again at once (a key
// that repeats pastes once). Outside simplified scripting it is always on.
TEST_F(ScriptPanelTest, TheEditorsPasteIsOnWhereTheClipboardCanGo) {
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  CSpriteObj clip;
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  const CString script(u"on (press) {\n    a = 1;\n}\n");
  struct Case {
    const char* name;
    const char16_t* format;  // on the clipboard (null: nothing)
    const char16_t* at;      // the caret before this text
    bool readOnly;
    bool blocked;
  } const cases[] = {
      {"nothing to paste", nullptr, u"a = 1", false, true},
      {"statements inside an event", u"Dorvo.Action", u"a = 1", false, false},
      {"statements on the closing brace", u"Dorvo.Action", u"}", false, true},
      {"an event on the closing brace", u"Dorvo.Event", u"}", false, false},
      {"plain text only", u"Text", u"a = 1", false, true},
      {"a read-only script", u"Dorvo.Event", u"a = 1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clip.SetReadonlyScript(c.readOnly);
    clip.SetScriptText(script, false);
    panel->SyncFromObject();
    (*m_services)->clipboard.clear();
    if (c.format) (*m_services)->clipboard[CString(c.format)] = std::vector<BYTE>{'x'};
    editor->SetCaretOffset(script.Find(CString(c.at)));
    panel->UpdateAssistant();
    EXPECT_EQ(editor->IsPasteBlocked(), c.blocked);
  }
  clip.SetReadonlyScript(false);
  // Handed on once, not again straight after.
  (*m_services)->clipboard[CString(u"Dorvo.Event")] = std::vector<BYTE>{'x'};
  panel->UpdateAssistant();
  ASSERT_FALSE(editor->IsPasteBlocked());
  EXPECT_TRUE(editor->ForwardGuidedPaste());
  EXPECT_FALSE(editor->ForwardGuidedPaste());
  // Later it is handed on again, unless the switch is off.
  Pump(0.6);
  editor->SetPasteBlocked(true);
  EXPECT_FALSE(editor->ForwardGuidedPaste()) << "blocked";
  editor->SetPasteBlocked(false);
  EXPECT_TRUE(editor->ForwardGuidedPaste());
  // Outside simplified scripting the editor pastes as it likes.
  GetScriptEditSettings().simplifiedScripting = false;
  (*m_services)->clipboard.clear();
  panel->UpdateAssistant();
  EXPECT_FALSE(editor->IsPasteBlocked());
  panel->SetObject(nullptr);
}

TEST_F(ScriptPanelTest, ShowsAScriptChangedElsewhereUnlessTypingWaits) {
  CSpriteObj clip;
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  clip.SetScriptText(CString(u"stop();\n"), false);
  panel->SyncFromObject();
  EXPECT_EQ(panel->GetEditor()->GetScriptText().ToUtf8(), "stop();\n");
  // Typing waits to be applied: what the user typed stays, and is applied.
  panel->GetEditor()->AppendText("play();\n");
  clip.SetScriptText(CString(u"gotoAndStop(2);\n"), false);
  panel->SyncFromObject();
  EXPECT_EQ(panel->GetEditor()->GetScriptText().ToUtf8(), "stop();\nplay();\n");
  EXPECT_TRUE(panel->ApplyNow());
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "stop();\nplay();\n");
  panel->SetObject(nullptr);
}

// Typing in a frame event brings its frame into the timeline's view once
// the pause applies it, also when the typing came back to the same text
// (nothing to apply, but the user worked there).
TEST_F(ScriptPanelTest, TypingInAFrameEventShowsItsFrameEvenWhenTheTextComesBack) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\nonFrame (3) {\n    stop();\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  std::vector<int> shown;
  panel->SetShowFrame([&](int frame) { shown.push_back(frame); });
  clip.GetEditEvents().SelectChild(
      clip.GetEditEvents().GetChildAt(clip.GetEditEvents().GetChildren().FindIndex(1)));
  shown.clear();
  CScriptEditorCtrl* editor = panel->GetEditor();
  const int body = editor->GetText().Find("stop");
  ASSERT_GT(body, 0);
  const unsigned before = editor->GetModificationCount();
  editor->InsertText(body, "x");
  editor->DeleteRange(body, 1);
  EXPECT_EQ(editor->GetModificationCount(), before + 2);
  EXPECT_EQ(editor->GetScriptText(), clip.GetScriptText());
  ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }, 5)) << "the typing was seen";
  EXPECT_EQ(shown.back(), 2);
  panel->SetObject(nullptr);
}

TEST_F(ScriptPanelTest, TheAddActionMenuGreysWhatTheObjectCannotTake) {
  CSpriteObj clip;
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  std::unique_ptr<wxMenu> menu(panel->BuildAddActionMenu());
  wxMenuItem* gotoItem = menu->FindItem(WxIdFromCommand(35115));
  ASSERT_NE(gotoItem, nullptr);
  EXPECT_TRUE(gotoItem->IsEnabled());
  panel->SetObject(nullptr);
  std::unique_ptr<wxMenu> none(panel->BuildAddActionMenu());
  EXPECT_FALSE(none->FindItem(WxIdFromCommand(35115))->IsEnabled());
}

// Expert scripting: events by where they happen, actions in script
// syntax. Simplified scripting: plain words, and "Show Advanced Actions"
// switching the action menu between the full and the basic one (kept in
// the settings); the event menu greys what the clip cannot take.
TEST_F(ScriptPanelTest, TheAddMenusFollowTheScriptingMode) {
  CSpriteObj clip;
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  ScriptEditSettings& settings = GetScriptEditSettings();
  const bool simplified = settings.simplifiedScripting;
  SetUseAlternateScriptMenu(false);
  auto label = [](wxMenu& menu, unsigned id) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(id));
    return item ? std::string(item->GetItemLabelText().utf8_str()) : std::string("(none)");
  };

  settings.simplifiedScripting = false;
  std::unique_ptr<wxMenu> events(panel->BuildAddEventMenu());
  EXPECT_EQ(label(*events, 35404), "on (press)");
  EXPECT_EQ(label(*events, 35604), "onSelfEvent (press)");
  EXPECT_EQ(events->FindItemByPosition(1)->GetItemLabelText(), "Button");
  EXPECT_FALSE(events->FindItem(WxIdFromCommand(35313))->IsEnabled()) << "imports are never added from here";
  std::unique_ptr<wxMenu> actions(panel->BuildAddActionMenu());
  EXPECT_EQ(label(*actions, 35115), "gotoAndPlay(FRAME)");
  EXPECT_EQ(label(*actions, script_menus::kShowAdvancedActions), "(none)");

  settings.simplifiedScripting = true;
  events.reset(panel->BuildAddEventMenu());
  EXPECT_EQ(label(*events, 35404), "On a Mouse Event");
  EXPECT_EQ(label(*events, 35604), "(none)");
  actions.reset(panel->BuildAddActionMenu());
  EXPECT_EQ(label(*actions, 35115), "Goto Frame");
  EXPECT_EQ(label(*actions, 35101), "Assign Value to Variable");
  EXPECT_TRUE(actions->FindItem(WxIdFromCommand(script_menus::kShowAdvancedActions))->IsChecked());
  // Advanced actions turned off: the basic menu, without assignments.
  EXPECT_TRUE(panel->OnAddMenuCommand(script_menus::kShowAdvancedActions));
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"shMenu", 0), 1);
  actions.reset(panel->BuildAddActionMenu());
  EXPECT_EQ(label(*actions, 35101), "(none)");
  EXPECT_EQ(label(*actions, 35154), "Trace to Debug Panel");
  EXPECT_FALSE(actions->FindItem(WxIdFromCommand(script_menus::kShowAdvancedActions))->IsChecked());
  panel->OnAddMenuCommand(script_menus::kShowAdvancedActions);
  EXPECT_FALSE(UseAlternateScriptMenu());
  settings.simplifiedScripting = simplified;
  panel->SetObject(nullptr);
}

// One add-script button: in expert scripting "Add Script" with the whole
// script menu (events and actions); in simplified scripting its name and
// menu follow the caret: events on an event's closing brace and in an
// empty script, actions elsewhere. It is greyed where the script may not
// be edited.
TEST_F(ScriptPanelTest, TheAddScriptButtonFollowsTheCaret) {
  ScriptEditSettings& settings = GetScriptEditSettings();
  const bool simplified = settings.simplifiedScripting;
  SetUseAlternateScriptMenu(false);
  CSpriteObj clip;
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\n\nonFrame (1) {\n}\n"), false);
  CScriptPanel* panel = Make();
  wxWindow* button = panel->GetAddButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetId(), CScriptPanel::kAddScriptButtonId);
  EXPECT_FALSE(button->IsEnabled()) << "no object";
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  auto name = [&] { return std::string(button->GetLabel().utf8_str()); };
  auto has = [](wxMenu& menu, unsigned id) { return menu.FindItem(WxIdFromCommand(id)) != nullptr; };
  const std::string arrow = " \u25BE";

  settings.simplifiedScripting = false;
  panel->UpdateAssistant();
  EXPECT_EQ(name(), "Add Script" + arrow);
  EXPECT_TRUE(button->IsEnabled());
  std::unique_ptr<wxMenu> menu(panel->BuildAddScriptMenu());
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Events");
  EXPECT_TRUE(has(*menu, 35404)) << "on (press)";
  EXPECT_TRUE(has(*menu, 35115)) << "gotoAndPlay";
  EXPECT_TRUE(menu->FindItem(WxIdFromCommand(35404))->IsEnabled());
  EXPECT_FALSE(menu->FindItem(WxIdFromCommand(35313))->IsEnabled()) << "imports are never added from here";
  // The caret's place changes nothing in expert scripting.
  editor->SetCaretOffset(clip.GetScriptText().Find(CString(u"play")));
  panel->UpdateAssistant();
  EXPECT_EQ(name(), "Add Script" + arrow);

  settings.simplifiedScripting = true;
  struct Case {
    const char16_t* at;  // the caret before this text
    int delta;
    int mode;
    const char* name;
    unsigned present, absent;
  } const cases[] = {
      {u"on (press)", 2, CScriptPanel::kAddAction, "Add Action", 35115, 35404},
      {u"play", 1, CScriptPanel::kAddAction, "Add Action", 35115, 35404},
      {u"}\n\n", 0, CScriptPanel::kAddEvent, "Add Event", 35404, 35115},
      {u"\nonFrame", 0, CScriptPanel::kAddAction, "Add Action", 35115, 35404},
      {u"onFrame", 0, CScriptPanel::kAddAction, "Add Action", 35115, 35404},
  };
  for (const Case& c : cases) {
    editor->SetCaretOffset(clip.GetScriptText().Find(CString(c.at)) + c.delta);
    panel->UpdateAssistant();
    EXPECT_EQ(panel->GetAddButtonMode(), c.mode) << CString(c.at).ToUtf8();
    EXPECT_EQ(name(), c.name + arrow) << CString(c.at).ToUtf8();
    menu.reset(panel->BuildAddScriptMenu());
    EXPECT_TRUE(has(*menu, c.present)) << CString(c.at).ToUtf8();
    EXPECT_FALSE(has(*menu, c.absent)) << CString(c.at).ToUtf8();
  }
  // The action menu in a body: the full one, or the basic one while
  // advanced actions are off.
  editor->SetCaretOffset(clip.GetScriptText().Find(CString(u"play")));
  panel->UpdateAssistant();
  menu.reset(panel->BuildAddScriptMenu());
  EXPECT_TRUE(has(*menu, 35101)) << "assignments in the full menu";
  EXPECT_TRUE(menu->FindItem(WxIdFromCommand(script_menus::kShowAdvancedActions))->IsChecked());
  ASSERT_TRUE(panel->OnAddMenuCommand(script_menus::kShowAdvancedActions));
  menu.reset(panel->BuildAddScriptMenu());
  EXPECT_FALSE(has(*menu, 35101));
  EXPECT_TRUE(has(*menu, 35154)) << "trace";
  panel->OnAddMenuCommand(script_menus::kShowAdvancedActions);
  // An empty script takes events.
  clip.SetScriptText(CString(), false);
  panel->SyncFromObject();
  panel->UpdateAssistant();
  EXPECT_EQ(name(), "Add Event" + arrow);
  clip.SetScriptText(CString(u"on (press) {\n    play();\n}\n"), false);
  panel->SyncFromObject();
  editor->SetCaretOffset(clip.GetScriptText().Find(CString(u"play")));
  panel->UpdateAssistant();
  // A pick from the menu adds the action after the caret's line.
  panel->SetActionEditor([](CActionObj&) { return true; });
  EXPECT_TRUE(panel->OnAddMenuCommand(35149));
  EXPECT_GE(clip.GetScriptText().Find(CString(u"stop();")), 0) << clip.GetScriptText().ToUtf8();

  // Greyed where the script may not be edited: a script simplified
  // scripting cannot show as statements, a read-only script.
  const struct {
    bool simplified;
    std::function<void(bool)> lock;
  } locks[] = {
      {true, [&](bool on) { clip.SetStructuredView(!on); }},
      {false, [&](bool on) { clip.SetReadonlyScript(on); }},
  };
  for (const auto& l : locks) {
    settings.simplifiedScripting = l.simplified;
    for (bool on : {true, false}) {
      l.lock(on);
      panel->UpdateAssistant();
      EXPECT_EQ(button->IsEnabled(), !on) << l.simplified;
      EXPECT_EQ(panel->GetToolbarControl(CScriptPanel::kErrorToggleId)->IsEnabled(), !on) << l.simplified;
    }
  }
  settings.simplifiedScripting = simplified;
  panel->SetObject(nullptr);
}

// A read-only script shows without colours and takes no typing; made
// writable again, it is coloured and typing is applied.
TEST_F(ScriptPanelTest, AReadOnlyScriptTakesNoTypingAndShowsWithoutColours) {
  CSpriteObj clip;
  const CString script(u"on (press) {\n    play();\n}\n");
  clip.SetScriptText(script, false);
  clip.SetReadonlyScript(true);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  EXPECT_EQ(editor->GetScriptText(), script);
  EXPECT_FALSE(editor->IsScriptEditable());
  Pump(0.1);
  const int keyword = editor->GetText().Find("play");
  editor->Colourise(0, -1);
  EXPECT_EQ(editor->GetStyleAt(0), 0) << "no colours";
  wxUIActionSimulator sim;
  editor->SetFocus();
  editor->GotoPos(keyword);
  Pump(0.05);
  sim.Text("x");
  Pump(0.1);
  EXPECT_EQ(editor->GetScriptText(), script);
  EXPECT_FALSE(panel->ApplyNow());
  EXPECT_EQ(clip.GetScriptText(), script);

  clip.SetReadonlyScript(false);
  panel->UpdateAssistant();
  EXPECT_TRUE(editor->IsScriptEditable());
  editor->Colourise(0, -1);
  EXPECT_NE(editor->GetStyleAt(0), 0) << "coloured again (\"on\" a keyword)";
  editor->GotoPos(keyword);
  sim.Text("x");
  // Outside a movie nothing waits on the typing: applied at once.
  EXPECT_TRUE(PumpUntil([&] { return clip.GetScriptText().Find(CString(u"xplay")) >= 0; }, 5))
      << clip.GetScriptText().ToUtf8();
  EXPECT_FALSE(panel->ApplyNow()) << "nothing left to apply";
  panel->SetObject(nullptr);
}

// The script editor taking the keyboard while the movie does not play asks
// the movie to start its preview again once an edit interrupts it; while
// the movie plays the request is left as it is.
TEST_F(ScriptPanelTest, TheEditorTakingTheKeyboardAsksForThePreviewsRestart) {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* clip = new CSpriteObj(scene, false);
  scene->AddChildTail(clip);
  clip->SetScriptText(CString(u"onFrame (1) {\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  // The focus as the toolkit reports it to the editor.
  auto focus = [&] {
    wxFocusEvent e(wxEVT_SET_FOCUS, editor->GetId());
    e.SetEventObject(editor);
    editor->ProcessWindowEvent(e);
  };
  ASSERT_FALSE(root->IsPreviewRestartPending());
  focus();
  EXPECT_TRUE(root->IsPreviewRestartPending());
  root->OnPreviewStarted();
  ASSERT_TRUE(root->IsPlaying());
  root->SetPreviewRestartPending(false);
  focus();
  EXPECT_FALSE(root->IsPreviewRestartPending()) << "not while the movie plays";
  // A stop by the user is not undone.
  root->StopPlaying();
  EXPECT_FALSE(root->IsPreviewRestartPending());
  panel->SetObject(nullptr);
}

// A library instance on the stage carries its library symbol's script:
// the pane shows and edits that one (an instance's own copy is not
// editable). A button's state symbol has no script of its own: nothing
// shows. Typing applied while the movie plays stops the playing.
TEST_F(ScriptPanelTest, AnInstanceEditsItsLibrarySymbolsScriptAndAButtonStateShowsNothing) {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* master = new CSpriteObj(root, false);
  master->SetName(CString(u"Knob"));
  root->AddSymbolToLibrary(master, 0);
  master->SetScriptText(CString(u"onClipEvent (load) {\n    stop();\n}\n"), false);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  ASSERT_NE(instance->SetLibraryLink(CString(u"Knob")), nullptr);
  ASSERT_TRUE(instance->IsLibraryInstance());
  ASSERT_TRUE(instance->IsReadonlyScript()) << "the instance's own copy cannot be edited";

  CScriptPanel* panel = Make();
  EXPECT_EQ(CScriptPanel::ScriptSymbolOf(instance), master);
  panel->SetObject(instance);
  EXPECT_EQ(panel->GetObject(), master);
  CScriptEditorCtrl* editor = panel->GetEditor();
  EXPECT_TRUE(editor->IsScriptEditable());
  EXPECT_EQ(editor->GetScriptText(), master->GetScriptText());

  // Typed while the movie plays on the stage: applied, and the playing ends.
  root->OnPreviewStarted();
  ASSERT_TRUE(root->IsPlaying());
  editor->GotoPos(editor->GetText().Find("stop"));
  editor->AddText("play();");
  EXPECT_TRUE(PumpUntil([&] { return master->GetScriptText().Find(CString(u"play();")) >= 0; }, 5))
      << "applied at once while playing";
  EXPECT_FALSE(root->IsPlaying());

  // A button state symbol: the pane has no object.
  CSymbolObj state;
  state.SetButtonStateKind(CSymbolObj::kUpState);
  state.SetScriptText(CString(u"on (press) {\n}\n"), false);
  EXPECT_EQ(CScriptPanel::ScriptSymbolOf(&state), nullptr);
  panel->SetObject(&state);
  EXPECT_EQ(panel->GetObject(), nullptr);
  EXPECT_TRUE(editor->GetScriptText().IsEmpty());
  EXPECT_FALSE(panel->IsEnabled());
  panel->SetObject(nullptr);
}

// A component whose author concealed its script or its children shows
// nothing of them: the pane is empty, grey and takes no typing (nothing
// can be copied out of it), and the outline lists only the children the
// component exposes (with what they hold).
TEST_F(ScriptPanelTest, AConcealedScriptOrConcealedChildrenShowNothing) {
  CSpriteObj component;
  component.SetName(CString(u"component"));
  const CString secret(u"on (press) {\n    trace(\"secret\");\n}\n");
  component.SetScriptText(secret, false);
  component.SetConcealScript(true);
  auto* hidden = new CSpriteObj;
  hidden->SetName(CString(u"inner"));
  hidden->SetScriptText(CString(u"on (release) {\n    stop();\n}\n"), false);
  auto* exposed = new CSpriteObj;
  exposed->SetName(CString(u"handle"));
  exposed->SetExposeAsChild(true);
  auto* holder = new CSpriteObj;
  holder->SetName(CString(u"holder"));
  auto* deep = new CSpriteObj;
  deep->SetName(CString(u"deep"));
  deep->SetExposeAsChild(true);
  holder->AddChildTail(deep);
  component.AddChildTail(hidden);
  component.AddChildTail(exposed);
  component.AddChildTail(holder);
  component.SetConcealChildren(true);

  CScriptPanel* panel = Make();
  panel->SetObject(&component);
  CScriptEditorCtrl* editor = panel->GetEditor();
  EXPECT_TRUE(editor->GetScriptText().IsEmpty()) << editor->GetScriptText().ToUtf8();
  EXPECT_TRUE(editor->IsInert());
  EXPECT_FALSE(editor->IsScriptEditable());
  EXPECT_TRUE(editor->GetReadOnly());
  wxUIActionSimulator sim;
  editor->SetFocus();
  Pump(0.05);
  sim.Text("x");
  Pump(0.1);
  EXPECT_TRUE(editor->GetScriptText().IsEmpty());
  EXPECT_FALSE(panel->ApplyNow());
  EXPECT_EQ(component.GetScriptText(), secret) << "the concealed script is kept";
  panel->SyncFromObject();
  EXPECT_TRUE(editor->GetScriptText().IsEmpty());

  // The outline: the component without its events, then only the exposed
  // children (a concealed child's exposed child under the component).
  std::vector<std::string> texts;
  for (const XTreeRow& row : panel->GetTree()->GetRows()) texts.push_back(row.text.ToUtf8());
  EXPECT_EQ(texts, (std::vector<std::string>{"component", "handle", "deep"}));
  Pump(0.1);
  Screenshot(Frame(), "concealed");

  // Revealed, the pane shows the script again in its own colours.
  component.SetConcealScript(false);
  component.SetConcealChildren(false);
  panel->SetObject(&component);
  EXPECT_EQ(editor->GetScriptText(), secret);
  EXPECT_FALSE(editor->IsInert());
  EXPECT_TRUE(editor->IsScriptEditable());
  texts.clear();
  for (const XTreeRow& row : panel->GetTree()->GetRows()) texts.push_back(row.text.ToUtf8());
  EXPECT_EQ(texts, (std::vector<std::string>{"component", "on (press)", "inner", "on (release)", "handle", "holder",
                                             "deep"}));
  panel->SetObject(nullptr);
}

// An event added after text with characters outside ASCII gets its caret
// in its own body: the editor counts bytes, the template UTF-16 units.
TEST_F(ScriptPanelTest, AnEventAddedAfterNonAsciiTextGetsTheCaretInItsBody) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  clip.SetScriptText(CString(u"// \u00e9t\u00e9 \u2013 \U0001F600 caf\u00e9\nonFrame (1) {\n    trace(\"\u00fc\");\n}\n"), false);
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  ASSERT_TRUE(panel->AddEvent(35404));
  const std::string expected =
      "// \u00e9t\u00e9 \u2013 \U0001F600 caf\u00e9\nonFrame (1) {\n    trace(\"\u00fc\");\n}\non (press) {\n    \n}\n";
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), expected);
  // The caret sits on the handler's empty body line, after its indent.
  const CString text = clip.GetScriptText();
  const int body = text.Find(CString(u"on (press) {\n")) + 13 + 4;
  EXPECT_EQ(panel->GetEditor()->GetCaretOffset(), body);
  panel->SetObject(nullptr);
}

// The events edited like actions open their own dialogs from the panel
// (a double click in the outline does the same): a comment, an import, a
// declaration and a function, each written as one undo entry with its own
// label; a frame event given a later frame moves among the frame events and
// takes the timeline to its frame.
TEST_F(ScriptPanelTest, EventDialogsWriteTheirEventsWithTheirOwnUndoLabels) {
  CSceneObj scene;
  scene.SetName(CString(u"main"));
  ASSERT_TRUE(scene.SetScriptText(CString(u"// about\nimport a.b.C;\nvar speed : Number = 4;\nfunction move(a) {\n}\n"
                                          u"onFrame (1) {\n    stop();\n}\nonFrame (3) {\n    play();\n}\n"),
                                  false));
  CScriptPanel* panel = Make();
  std::vector<CString> undo;
  panel->SetBeforeChange([&](const CString& label) { undo.push_back(label); });
  panel->SetObject(&scene);
  struct Step {
    int index;
    const char* name;
    std::function<void(CActionFields&)> edit;
    const char* undoLabel;
  };
  const auto text = [](CActionFields& f, int id, const char* value) {
    auto* entry = dynamic_cast<wxTextCtrl*>(f.GetControlById(id));
    ASSERT_NE(entry, nullptr) << id;
    entry->ChangeValue(wxString::FromUTF8(value));
  };
  const Step steps[] = {
      {0, "comment",
       [&](CActionFields& f) {
         EXPECT_TRUE(f.GetControlById(1325)->IsShown());
         EXPECT_FALSE(f.GetControlById(1324)->IsShown());
         f.ClickControl(1328);  // inline: the text moves to the block field
         EXPECT_TRUE(f.GetControlById(1324)->IsShown());
         text(f, 1324, " about\nthis ");
       },
       "Change comment "},
      {1, "import", [&](CActionFields& f) { text(f, 2013, "x.y.Z"); }, "Change import "},
      {2, "declaration",
       [&](CActionFields& f) {
         EXPECT_TRUE(f.GetControlById(2046)->IsShown()) << "an event offers Public";
         text(f, 2245, "rate");
         f.ClickControl(2048);
       },
       "Change event "},
      {3, "function",
       [&](CActionFields& f) {
         text(f, 1685, "jump");
         f.ClickControl(1041);  // a parameter added after a, left empty
       },
       "Change Function "},
  };
  for (const Step& step : steps) {
    bool seen = false;
    SetModalHookForTesting([&](wxDialog& dialog) {
      auto* actionDialog = dynamic_cast<CActionDialog*>(&dialog);
      EXPECT_NE(actionDialog, nullptr) << step.name;
      if (!actionDialog) return int(wxID_CANCEL);
      seen = true;
      dialog.Show();
      Pump(0.05);
      step.edit(actionDialog->GetFields());
      Pump(0.05);
      Screenshot(&dialog, std::string("event-") + step.name);
      dialog.Hide();
      return int(wxID_OK);
    });
    const size_t before = undo.size();
    EXPECT_TRUE(panel->EditEventHeader(step.index)) << step.name;
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(seen) << step.name;
    ASSERT_EQ(undo.size(), before + 1) << step.name;
    EXPECT_EQ(undo.back().Left(CString(step.undoLabel).GetLength()).ToUtf8(), step.undoLabel) << step.name;
  }
  EXPECT_EQ(scene.GetScriptText().ToUtf8(),
            "/* about\nthis */\nimport x.y.Z;\nstatic var rate : Number = 4;\nfunction jump (a, unnamed) {\n}\n"
            "onFrame (1) {\n    stop();\n}\nonFrame (3) {\n    play();\n}\n");

  // onFrame (1) given frame 5: after onFrame (3), selected, the timeline at
  // its frame.
  SetModalHookForTesting([&](wxDialog& dialog) {
    auto* frame = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1684));
    EXPECT_NE(frame, nullptr);
    if (frame) frame->ChangeValue("5");
    return int(wxID_OK);
  });
  EXPECT_TRUE(panel->EditEventHeader(4));
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(undo.back().Left(13).ToUtf8(), "Change event ");
  EXPECT_NE(scene.GetScriptText().Find(CString(u"onFrame (3) {\n    play();\n}\nonFrame (5)")), -1)
      << scene.GetScriptText().ToUtf8();
  EXPECT_EQ(scene.GetCurrentFrame(), 4);
  auto* moved = dynamic_cast<CEventObj*>(scene.GetEditEvents().GetFirstSelectedChild());
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetHeaderText().ToUtf8(), "onFrame (5)");
  panel->SetObject(nullptr);
}

// In simplified scripting a function header that would break a script
// that parses is refused with its message and the event keeps its name; a
// valid one is written.
TEST_F(ScriptPanelTest, SimplifiedScriptingRefusesAFunctionHeaderThatBreaksTheScript) {
  struct SimplifiedOn {
    SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = true; }
    ~SimplifiedOn() { GetScriptEditSettings().simplifiedScripting = false; }
  } simplified;
  CSpriteObj clip;
  const CString script(u"function move(a) {\n    trace(a);\n}\n");
  ASSERT_TRUE(clip.SetScriptText(script, false));
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  const auto rename = [&](const char* name) {
    SetModalHookForTesting([&](wxDialog& dialog) {
      auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1685));
      EXPECT_NE(field, nullptr);
      if (field) field->ChangeValue(name);
      return int(wxID_OK);
    });
    const bool written = panel->EditEventHeader(0);
    SetModalHookForTesting(nullptr);
    return written;
  };
  const size_t before = (*m_services)->messages.size();
  EXPECT_FALSE(rename("1 bad"));
  EXPECT_EQ(clip.GetScriptText(), script);
  EXPECT_EQ((*m_services)->messages.size(), before + 1) << "the refusal says why";
  EXPECT_TRUE(rename("jump"));
  EXPECT_NE(clip.GetScriptText().Find(CString(u"function jump")), -1) << clip.GetScriptText().ToUtf8();
  panel->SetObject(nullptr);
}

// A button tracked as a menu item never sees a release outside: its
// handler's dialog does not offer it; a clip inside a button takes no mouse
// events, so its handler shows no mouse boxes.
TEST_F(ScriptPanelTest, TheHeaderDialogOffersOnlyTheMouseEventsTheObjectTakes) {
  CButtonObj button;
  button.SetTrackAsMenu(true);
  ASSERT_TRUE(button.SetScriptText(CString(u"on (press) {\n    play();\n}\n"), false));
  CScriptPanel* panel = Make();
  panel->SetObject(&button);
  std::vector<bool> shown;
  SetModalHookForTesting([&](wxDialog& dialog) {
    dialog.Show();
    Pump(0.05);
    for (int id : {2294, 2295, 2296, 2298, 2291, 2297, 2290}) {
      wxWindow* box = dialog.FindWindow(id);
      shown.push_back(box && box->IsShown());
    }
    Screenshot(&dialog, "menu-button-header");
    dialog.Hide();
    return int(wxID_CANCEL);
  });
  panel->EditEventHeader(0);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, true, true}));
  button.SetTrackAsMenu(false);
  shown.clear();
  panel->EditEventHeader(0);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true}));
  SetModalHookForTesting(nullptr);
  panel->SetObject(nullptr);
}

// The assistant's header form is kept from one mouse event to the next:
// showing another event asks the rules again (Release outside goes on a
// button tracked as a menu and comes back off it), each control carries
// its tip, and a key chosen in the menu shows as the header writes it.
TEST_F(ScriptPanelTest, TheHeaderFormAsksItsRulesAgainForEachEvent) {
  CButtonObj button;
  ASSERT_TRUE(button.SetScriptText(CString(u"on (press) {\n}\non (release) {\n}\n"), false));
  const CDorvoObjList& events = button.GetEditEvents().GetChildren();
  ASSERT_EQ(events.GetCount(), 2);
  auto* first = dynamic_cast<CEventObj*>(events.GetHead());
  auto* second = dynamic_cast<CEventObj*>(events.GetTail());
  ASSERT_TRUE(first && second);
  const SEventHeaderDialog form = EventHeaderDialogFor(*first);
  auto* fields = new CEventHeaderFields(Frame(), form, *first, true);
  FillFrame(fields);
  auto shown = [&](int id) {
    wxWindow* w = fields->FindWindow(id);
    return w && w->IsShown();
  };
  EXPECT_TRUE(shown(2296));
  button.SetTrackAsMenu(true);
  fields->Reload(*second);
  EXPECT_FALSE(shown(2296)) << "a menu-tracked button sees no release outside";
  EXPECT_TRUE(shown(2295));
  EXPECT_EQ(fields->GetValues()[1], CString(u"1")) << "the second event's values";
  button.SetTrackAsMenu(false);
  fields->Reload(*first);
  EXPECT_TRUE(shown(2296));
  const struct {
    int id;
    const char* tip;
  } tips[] = {{2294, "When user presses the mouse button over this"},
              {2296, "When user releases the mouse button outside this"},
              {2291, "When user drags the mouse outside and back over this"},
              {2292, "When user presses a key"},
              {CEventHeaderDialog::kIdKeyMenu, "Select a key"},
              {CEventHeaderDialog::kIdThisObject, "Script within this event refers to this object"},
              {2642, "Script within this event refers to the parent object"}};
  for (const auto& t : tips) {
    wxWindow* w = fields->FindWindow(t.id);
    ASSERT_NE(w, nullptr) << t.id;
    EXPECT_EQ(w->GetToolTipText().ToStdString(), t.tip) << t.id;
  }
  // A key stored in the flags shows quoted, a code without a name in hex.
  first->SetFlags(kEventPress | ParseKeyPressKey(CString(u"Left")));
  fields->Reload(*first);
  EXPECT_EQ(fields->GetValues()[7].ToUtf8(), "\"<Left>\"");
  first->SetFlags(kEventPress | (DWORD(7) << kEventKeyShift));
  fields->Reload(*first);
  EXPECT_EQ(fields->GetValues()[7].ToUtf8(), "0x07");
  fields->Destroy();
}

// A dialog's text is a script field when it holds script: always (an
// assignment's name and value, a condition, a returned value, a goto's
// frame), or behind its "(e)" toggle, the multi-line javascript and mail
// body among them, in which Enter keeps the indent of the line and adds a
// level after "{". Names that are never expressions, labels and comments
// stay plain text.
TEST_F(ScriptPanelTest, TheDialogTextsThatHoldScriptAreScriptFields) {
  const struct {
    unsigned command;
    const char* label;
    bool script;
  } cases[] = {
      {kCommandAssign, "Name:", true},        {kCommandAssign, "Expression:", true},
      {kCommandIf, "Condition:", true},       {kCommandWhile, "Condition:", true},
      {kCommandReturn, "Value:", true},       {kCommandThrow, "Value:", true},
      {kCommandWith, "Object:", true},        {kCommandGotoFrame, "Frame:", true},
      {kCommandIfRandom, "Chance:", true}, {kCommandJavascript, "Javascript:", true},
      {kCommandMailto, "Body:", true},        {kCommandMailto, "To:", true},
      {kCommandDeclareVar, "Name:", false}, {kCommandDeclareVar, "Value:", false},
      {kCommandCatch, "Variable:", false},    {kCommandCallFunction, "Function:", false},
      {kCommandSetLabel, "Label:", false}, {kCommandComment, "Comment:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " of " + std::to_string(c.command));
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr);
    auto* fields = new CActionFields(Frame(), *action, false);
    wxWindow* control = fields->GetFieldControl(CString::FromUtf8(c.label));
    ASSERT_NE(control, nullptr);
    auto* script = dynamic_cast<CXEditForScript*>(control);
    EXPECT_EQ(script != nullptr, c.script);
    auto* text = dynamic_cast<wxTextCtrl*>(control);
    ASSERT_NE(text, nullptr);
    if (script && text->IsMultiLine()) {
      script->ChangeValue("if (a) {");
      script->SetInsertionPointEnd();
      EXPECT_TRUE(script->HandleChar(WXK_RETURN, false, false));
      EXPECT_EQ(script->GetValue(), "if (a) {\n" + wxString(' ', size_t(GetScriptIndentUnit())));
    }
    fields->Destroy();
  }
}

// Tab in the assistant's form: one that moves the keyboard on, even for a
// moment and back into the same field, applies the new text once, as
// leaving the field does; one that leaves the keyboard in the field (its
// press and release both there) applies it too, and over the text shown
// nothing.
TEST_F(ScriptPanelTest, TabInTheAssistantsFieldAppliesItsTextOnce) {
  std::unique_ptr<CActionObj> trace(CreateActionFromCommand(kCommandTrace, nullptr));
  ASSERT_NE(trace, nullptr);
  auto* fields = new CActionFields(Frame(), *trace, true);
  FillFrame(fields);
  int changes = 0;
  fields->SetOnChange([&] { ++changes; });
  auto* field = dynamic_cast<CXEditForScript*>(fields->GetFieldControl(CString(u"Expression:")));
  ASSERT_NE(field, nullptr);
  Frame()->Raise();
  field->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 3));
  wxUIActionSimulator sim;
  sim.Text("2");
  ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == "2"; }, 3)) << field->GetValue();
  sim.Char(WXK_TAB);
  Pump(0.3);
  EXPECT_EQ(changes, 1) << "a Tab that moved the keyboard";
  // Tab pressed and released while the field keeps the keyboard.
  const auto keptTab = [&] {
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
      wxKeyEvent key(type);
      key.m_keyCode = WXK_TAB;
      key.SetEventObject(field);
      field->ProcessWindowEvent(key);
    }
  };
  field->ChangeValue("3");
  keptTab();
  EXPECT_EQ(changes, 2) << "a Tab that left the keyboard in the field";
  fields->Reload();
  keptTab();
  EXPECT_EQ(changes, 2) << "nothing new typed";
  fields->Destroy();
}

// The function menu lists nothing outside a movie and is greyed; each menu
// and radio button carries its tip.
TEST_F(ScriptPanelTest, EmptyMenusAreGreyedAndMenusAndModesCarryTheirTips) {
  std::unique_ptr<CActionObj> call(CreateActionFromCommand(35104, nullptr));
  ASSERT_NE(call, nullptr);
  auto* fields = new CActionFields(Frame(), *call, false);
  FillFrame(fields);
  wxWindow* menu = fields->GetMenuButton(CString(u"Function:"));
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->IsEnabled()) << "no functions to offer";
  EXPECT_EQ(menu->GetToolTipText().ToStdString(), "Choose a function to call");
  fields->Destroy();

  // The radio buttons of a goto's frame mode carry their own tips.
  std::unique_ptr<CActionObj> go(CreateActionFromCommand(35115, nullptr));
  ASSERT_NE(go, nullptr);
  auto* gotoFields = new CActionFields(Frame(), *go, false);
  const struct {
    int id;
    const char* tip;
  } tips[] = {{1879, "Go to a frame, either by number or calculated"},
              {1883, "Go to a frame with the specified label"},
              {1885, "Go to a frame relative to the current frame"}};
  for (const auto& t : tips) {
    wxWindow* w = gotoFields->GetControlById(t.id);
    ASSERT_NE(w, nullptr) << t.id;
    EXPECT_EQ(w->GetToolTipText().ToStdString(), t.tip);
  }
  gotoFields->Destroy();
}

// An event's row is indented by four blanks for each of its two nesting
// marks (inside a block, inside a class body): a class's members by
// eight, its braces and the events outside it by none.
TEST_F(ScriptPanelTest, TheOutlineIndentsEventsByTheirBlocks) {
  CSpriteObj clip;
  ASSERT_TRUE(clip.SetScriptText(
      CString(u"class A {\n    var n : Number;\n    function f() {\n    }\n}\nonFrame (1) {\n}\n"), false));
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  std::vector<std::string> rows;
  for (const XTreeRow& row : panel->GetTree()->GetRows()) rows.push_back(row.text.ToUtf8());
  ASSERT_FALSE(rows.empty());
  rows.erase(rows.begin());  // the clip itself
  EXPECT_EQ(rows, (std::vector<std::string>{"class A", "{", "        var n : Number", "        function f ()", "}",
                                            "onFrame (1)"}));
  panel->SetObject(nullptr);
}

// An object's row offers the ordinary edit commands beside the outline's
// own; an event's row does not.
TEST_F(ScriptPanelTest, AnObjectsRowOffersTheEditCommands) {
  CSpriteObj clip;
  ASSERT_TRUE(clip.SetScriptText(CString(u"onFrame (1) {\n}\n"), false));
  CScriptPanel* panel = Make();
  panel->SetObject(&clip);
  wxMenu menu;
  panel->AddObjectEditCommands(menu);
  for (unsigned id : {57635u, 57634u, 57637u, 57632u}) EXPECT_NE(menu.FindItem(WxIdFromCommand(id)), nullptr) << id;
  EXPECT_TRUE(CScriptPanel::IsObjectEditCommand(57632));
  EXPECT_FALSE(CScriptPanel::IsObjectEditCommand(33302)) << "Delete event is the outline's own";
  panel->SetObject(nullptr);
}

TEST_F(ScriptPanelTest, EveryActionDialogOpensOnItsAction) {
  int opened = 0;
  for (unsigned id = 35101; id <= 35176; ++id) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(id, nullptr));
    if (!action) continue;
    auto* dialog = new CActionDialog(Frame(), *action);
    dialog->Show();
    Pump(0.01);
    const auto& fields = dialog->GetModel().GetFields();
    for (size_t i = 0; i < fields.size(); ++i) {
      wxWindow* control = dialog->GetFieldControl(fields[i].label);
      ASSERT_NE(control, nullptr) << id;
      EXPECT_EQ(control->IsShown(), dialog->GetModel().IsShown(int(i))) << id << " " << fields[i].label.ToUtf8();
    }
    // Shown as it is and applied, the action's text stays.
    const CString before = action->GetScriptText();
    dialog->ApplyToAction();
    EXPECT_EQ(action->GetScriptText(), before) << id;
    if (id == 35115 || id == 35119 || id == 35137 || id == 35146) Screenshot(dialog, std::to_string(id));
    dialog->Destroy();
    ++opened;
  }
  EXPECT_GE(opened, 60);
}

TEST_F(ScriptPanelTest, TraceLinesReachTheDebugOutput) {
  ClearDebugOutput();
  auto* panel = new CDebugOutputPanel(Frame());
  FillFrame(panel);
  DebugOutput(CString(u"first"));
  // The player's trace lines come through the host the stage hands it.
  GetDebugOutputHost().DebugOutput("second\n");
  EXPECT_EQ(panel->GetText().ToUtf8(), "first\nsecond\n");
  ASSERT_EQ(GetDebugOutputLines().size(), 2u);
  EXPECT_EQ(GetDebugOutputLines()[1].ToUtf8(), "second");
  // A compile message of the object's own script (a source without a
  // name): its place stays on the script name's line.
  ClearDebugOutput();
  DebugOutput(CString(u"')' expected") + LoadString(8832) + CString(u"clip\r\n") +
              FormatString(8632, CString(), 3, CString(u"trace(\"pressed\";")));
  EXPECT_EQ(panel->GetText().ToUtf8(), "')' expected in script:\nclip, line 3: trace(\"pressed\";\n");
  Screenshot(Frame());
  ClearDebugOutput();
  EXPECT_TRUE(panel->GetText().IsEmpty());
}

// Each object reopens where the user left it: another object shown in
// between keeps the first one's caret and the line at the top.
TEST_F(ScriptPanelTest, AnObjectShownAgainKeepsItsCaretAndTopLine) {
  CSpriteObj first, second;
  CString script(u"on (press) {\n");
  for (int i = 0; i < 80; ++i) script += CString(u"    trace(\"") + CString(std::to_string(i).c_str()) + CString(u"\");\n");
  script += CString(u"}\n");
  first.SetScriptText(script, false);
  second.SetScriptText(script, false);
  CScriptPanel* panel = Make();
  CScriptEditorCtrl* editor = panel->GetEditor();
  panel->SetObject(&first);
  const int caret = script.Find(CString(u"\"57\""));
  editor->SetCaretOffset(caret);
  editor->SetFirstVisibleLine(40);
  panel->SetObject(&second);
  EXPECT_EQ(editor->GetCaretOffset(), 0);
  EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
  editor->SetCaretOffset(5);
  panel->SetObject(&first);
  EXPECT_EQ(editor->GetCaretOffset(), caret);
  EXPECT_EQ(editor->GetFirstVisibleLine(), 40);
  panel->SetObject(&second);
  EXPECT_EQ(editor->GetCaretOffset(), 5);
  // Typing not yet applied is applied to its object before another shows,
  // noting the caret for an undo of it.
  panel->SetObject(&first);
  editor->SetCaretOffset(0);
  editor->AddText("stop();\n");
  panel->SetObject(&second);
  EXPECT_EQ(first.GetScriptText().Left(8).ToUtf8(), "stop();\n");
  panel->SetObject(nullptr);
}

// Leaving the editor applies what was typed at once, without waiting for
// the pause; the caret is kept in the object.
TEST_F(ScriptPanelTest, LeavingTheEditorAppliesTheTypingAtOnce) {
  CSpriteObj clip;
  clip.SetScriptText(CString(u"stop();\n"), false);
  std::vector<CString> undo;
  CScriptPanel* panel = Make();
  panel->SetBeforeChange([&undo](const CString& label) { undo.push_back(label); });
  panel->SetObject(&clip);
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetCaretOffset(editor->GetScriptText().GetLength());
  editor->AddText("play();\n");
  ASSERT_EQ(clip.GetScriptText().ToUtf8(), "stop();\n") << "the apply waits for a pause";
  wxFocusEvent lost(wxEVT_KILL_FOCUS, editor->GetId());
  lost.SetEventObject(editor);
  editor->ProcessWindowEvent(lost);
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "stop();\nplay();\n");
  EXPECT_EQ(clip.GetScriptSelStart(), 16);
  ASSERT_EQ(undo.size(), 1u);
  // Nothing typed since: another focus loss records no change.
  editor->ProcessWindowEvent(lost);
  EXPECT_EQ(undo.size(), 1u);
  panel->SetObject(nullptr);
}

// Applying typing waits while a key is held: letters and digits, and the
// punctuation and function keys as well; a held modifier does not count.
TEST_F(ScriptPanelTest, AHeldKeyHoldsBackTheApply) {
  CScriptPanel* panel = Make();
  panel->GetEditor()->SetFocus();
  wxUIActionSimulator sim;
  ASSERT_TRUE(PumpUntil([] { return !CScriptPanel::IsUserBusy(); }, 3));
  const struct {
    int key;
    bool busy;
  } cases[] = {{'K', true}, {';', true}, {'/', true}, {'[', true}, {'\'', true}, {'`', true},
               {WXK_F1, true}, {WXK_F12, true}, {WXK_SHIFT, false}, {WXK_CONTROL, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(sim.KeyDown(c.key)) << c.key;
    if (c.busy) EXPECT_TRUE(PumpUntil([] { return CScriptPanel::IsUserBusy(); }, 3)) << c.key;
    else {
      Pump(0.1);
      EXPECT_FALSE(CScriptPanel::IsUserBusy()) << c.key;
    }
    sim.KeyUp(c.key);
    EXPECT_TRUE(PumpUntil([] { return !CScriptPanel::IsUserBusy(); }, 3)) << c.key;
  }
  panel->SetObject(nullptr);
}

// The caret moved by the user selects the event it lies in (the edit
// commands on events take that one); a frame event reached by the caret
// or chosen in the outline brings its frame into view on the timeline.
TEST_F(ScriptPanelTest, TheCaretSelectsItsEventAndAFrameEventShowsItsFrame) {
  CSpriteObj clip;
  clip.SetName(CString(u"clip"));
  const CString script(u"onFrame (5) {\n    play();\n}\non (release) {\n    stop();\n}\n");
  clip.SetScriptText(script, false);
  CScriptPanel* panel = Make();
  std::vector<int> shown;
  panel->SetShowFrame([&shown](int frame) { shown.push_back(frame); });
  panel->SetObject(&clip);
  const CDorvoObjList& events = clip.GetEditEvents().GetChildren();
  ASSERT_EQ(events.GetCount(), 2);
  auto* atFrame = dynamic_cast<CEventObj*>(events.GetHead());
  auto* release = dynamic_cast<CEventObj*>(events.GetTail());
  ASSERT_TRUE(atFrame && atFrame->IsAtFrame() && release);
  const int frame = atFrame->GetOrderKey();
  auto selected = [&] { return dynamic_cast<CEventObj*>(clip.GetEditEvents().GetFirstSelectedChild()); };
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == editor; }, 5));
  editor->SetCaretOffset(script.Find(CString(u"stop")));
  EXPECT_TRUE(PumpUntil([&] { return selected() == release; }, 3));
  EXPECT_TRUE(clip.GetEditEvents().HasSingleSelection());
  EXPECT_TRUE(shown.empty());
  editor->SetCaretOffset(script.Find(CString(u"play")));
  EXPECT_TRUE(PumpUntil([&] { return selected() == atFrame; }, 3));
  EXPECT_EQ(shown, std::vector<int>{frame});
  // Past the last event: none is selected.
  editor->SetCaretOffset(script.GetLength());
  EXPECT_TRUE(PumpUntil([&] { return selected() == nullptr; }, 3));
  // The frame event's row chosen in the outline.
  shown.clear();
  panel->SelectEventFromTree(&clip, atFrame);
  EXPECT_EQ(selected(), atFrame);
  EXPECT_EQ(shown, std::vector<int>{frame});
  panel->SetObject(nullptr);
}

}  // namespace
}  // namespace editor_test
