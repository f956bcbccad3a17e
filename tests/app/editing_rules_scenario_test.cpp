// Editing rules in Kovrin's own main frame, reached with simulated mouse and
// keys: aligning inside a clip opened in place (the stage and the clip are
// no target there); the paste commands with effects on the clipboard, and
// Paste Here; Find All, then an undo that puts a listed object back and a
// listed object deleted; a selected background that fills the stage scaled
// by its corner; Sharpen and Delete on the points of two shapes; a click
// beside a text being typed, and the caret's blink; Ctrl+Tab while a movie
// is closed; a middle press in the middle of a drag. Each edit is one undo
// entry; each step leaves a screenshot.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app_env.h"
#include "controls/mouse_anchor.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/find_replace_dialog.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_component_handles.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/movie_documents.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "stage/select_tool.h"
#include "stage/text_tool.h"
#include "panels/outline/outline_panel.h"
#include "support/find_panel.h"
#include "stage_scenario_fixture.h"
#include "support/artifacts.h"
#include "support/dialog_input.h"
#include "support/sent_input.h"
#include "support/toolkit_settings.h"
#include "support/wx_screenshot.h"
#include "styles/fill_style_array.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

class EditingRulesScenario : public StageScenarioFixture {
 protected:
  EditingRulesScenario() : StageScenarioFixture("EditingRulesScenario", 0.2) {}
  void SetUp() override {
    StageScenarioFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
    m_movie = ActiveMovie();
    m_root = m_movie->GetDocObj();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetCommandTimeline());
    ASSERT_NE(m_scene, nullptr);
    m_root->ClearSelectionQuiet();
    m_root->SelectChild(m_scene);
  }
  void TearDown() override {
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    if (CFindReplaceDlg* dlg = CFindReplaceDlg::GetOpen()) dlg->Destroy();
    CloseEveryMovieUnasked();
    Pump(0.2);
  }
  CSymbolObj* Find(const char16_t* name) {
    return DYNAMIC_DOWNCAST(CSymbolObj, m_scene->FindDescendantByName(CString(name), true, nullptr, true));
  }
  // Made by the test, as a movie opened with them would hold them.
  CSymbolObj* AddRect(const char16_t* name, const CDoubleRect& twips, const CColor& c, CSymbolObj* in = nullptr) {
    CSymbolObj* into = in ? in : m_scene;
    CSymbolObj* r = CreateRectangleShapeObject(into, twips, c, CString(name));
    into->AddChildTail(r);
    return r;
  }
  // What the test made, shown; the stage takes the keyboard (a click
  // beside the stage's objects, as a user starts).
  void Shown() {
    m_root->UpdateAllViews();
    Pump(0.3);
    Click(P(540, 400));
    m_scene->ClearSelection();
    m_root->UpdateAllViews();
    m_movie->GetStateList()->Clear();
    Pump(0.3);
  }
  size_t Undos() { return m_movie->GetStateList()->GetCount(); }

  CDorvoDoc* m_movie = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
};

// A clip opened in place by a double click: with "To Stage" (or "To
// Parent") chosen, the align commands are greyed (only the same-size ones
// stay) and their key does nothing; with "To Selection Bounds" the key
// aligns the clip's two shapes to each other, one undo entry.
TEST_F(EditingRulesScenario, AligningInsideAClipOpenedInPlace) {
  auto* clip = new CSpriteObj(m_scene, false);
  m_scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  AddRect(u"face", CDoubleRect(0, 0, 1200, 1200), CColor(30, 160, 30), clip);
  AddRect(u"eye", CDoubleRect(1600, 400, 2000, 800), CColor(30, 30, 220), clip);
  clip->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 4000, 2000, 1));
  Shown();
  Key('v');
  // Selected, then opened by a double click.
  Click(P(230, 130));
  Pump(0.8);
  MoveTo(P(230, 130));
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetOpenedObject() == clip; }, 5));
  // Both shapes by a rubber band inside it.
  Drag(P(190, 90), P(310, 170));
  ASSERT_TRUE(PumpUntil([&] { return clip->GetSelection().GetCount() == 2; }, 5));
  ASSERT_EQ(m_root->GetSelectionOwner(), clip);
  const CDoubleRect eye = Bounds(Find(u"eye"));
  for (UINT to : {doccmd::kAlignToStage, doccmd::kAlignToParent}) {
    SCOPED_TRACE(to);
    ASSERT_TRUE(Frame()->ExecuteCommand(to));
    EXPECT_FALSE(IsEnabled(doccmd::kAlignLeft));
    EXPECT_FALSE(IsEnabled(doccmd::kDistributeLeft));
    EXPECT_TRUE(IsEnabled(doccmd::kSameWidth));
    const size_t before = Undos();
    Key('1', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(Undos(), before);
    EXPECT_EQ(Bounds(Find(u"eye")), eye) << "nothing moved";
  }
  Shot("01-opened-clip-to-stage");
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kAlignToBounds));
  EXPECT_TRUE(IsEnabled(doccmd::kAlignLeft));
  const size_t before = Undos();
  Key('1', wxMOD_CONTROL | wxMOD_ALT);
  EXPECT_TRUE(PumpUntil([&] { return std::abs(Bounds(Find(u"eye")).left - Bounds(Find(u"face")).left) < 1e-6; }, 3));
  EXPECT_EQ(Undos(), before + 1);
  Shot("02-opened-clip-aligned-left");
}

// Effects on the clipboard: Paste pastes them onto the selected object,
// Paste Centered, Paste In Place and the stage's Paste Here are greyed
// (they place objects) and their key does nothing. With an object copied,
// Paste Here puts the copy where the stage's menu was opened.
TEST_F(EditingRulesScenario, PastingWithEffectsOnTheClipboard) {
  CSymbolObj* red = AddRect(u"red", CDoubleRect(1000, 1000, 3000, 2000), CColor(220, 30, 30));
  CSymbolObj* blue = AddRect(u"blue", CDoubleRect(5000, 3000, 7000, 5000), CColor(30, 30, 220));
  CSymbolObj* green = AddRect(u"green", CDoubleRect(8000, 1000, 9000, 2000), CColor(30, 160, 30));
  CEffectObj* move = CreateEffectForCommand(kCommandMoveEffect, &red->GetEffectList());
  move->SetStartFrame(0);
  move->SetDuration(10);
  red->AddEffect(move);
  Shown();
  m_scene->SelectChild(red);
  CEffectList& effects = red->GetEffectList();
  effects.AddToSelection(effects.GetChildren().GetHeadPosition(), false);
  m_root->UpdateAllViews();
  Pump(0.2);
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kCopyEffect));
  ASSERT_TRUE(PumpUntil([] { return Services().HasClipboardFormat(CString(u"Dorvo.Effect")); }, 3));
  Key('v');
  Click(P(300, 200));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(blue); }, 3));
  EXPECT_TRUE(IsEnabled(doccmd::kPaste));
  EXPECT_FALSE(IsEnabled(doccmd::kPasteCentered));
  EXPECT_FALSE(IsEnabled(doccmd::kPasteInPlace));
  const size_t before = Undos();
  Key('V', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(Undos(), before) << "Paste In Place does nothing";
  EXPECT_TRUE(blue->GetEffectList().GetEffects().empty());
  Key('V', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return blue->GetEffectList().GetEffects().size() == 1; }, 3));
  EXPECT_EQ(Undos(), before + 1);
  Shot("03-effects-pasted");
  // The stage's Paste Here places what lands in the timeline: greyed with
  // effects on the clipboard, on an object and beside the objects.
  auto pasteHereOffered = [&](CDoublePoint at, bool choose) {
    int offered = -1;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      wxMenuItem* item = menu.FindItem(WxIdFromCommand(33341));
      offered = item && item->IsEnabled() ? 1 : 0;
      return offered == 1 && choose ? item->GetId() : wxID_NONE;
    });
    MoveTo(at);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return offered >= 0; }, 5));
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    Pump(0.3);
    return offered == 1;
  };
  EXPECT_FALSE(pasteHereOffered(P(300, 200), false)) << "on an object";
  EXPECT_FALSE(pasteHereOffered(P(500, 60), false)) << "beside the objects";
  EXPECT_EQ(Undos(), before + 1);
  // The green rectangle copied: Paste Here puts the copy where the menu
  // was opened, one undo entry.
  m_scene->ClearSelection();
  m_scene->SelectChild(green);
  m_root->UpdateAllViews();
  Pump(0.2);
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kCopy));
  ASSERT_TRUE(PumpUntil([] { return !Services().HasClipboardFormat(CString(u"Dorvo.Effect")); }, 3));
  // Pasted twice, at two points: the copies lie as far apart as the points.
  auto pasteHereAt = [&](CDoublePoint at) -> CSymbolObj* {
    const int children = m_scene->GetChildCount();
    EXPECT_TRUE(pasteHereOffered(at, true));
    EXPECT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3));
    const std::vector<CSymbolObj*> selected = m_root->GetSelectedObjects();
    return selected.size() == 1 && selected.front() != green ? selected.front() : nullptr;
  };
  CSymbolObj* first = pasteHereAt(P(450, 320));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Undos(), before + 2);
  CSymbolObj* second = pasteHereAt(P(200, 300));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Undos(), before + 3);
  const CDoublePoint apart = Bounds(first).TopLeft() - Bounds(second).TopLeft();
  EXPECT_NEAR(apart.x, 250 * 20, 40);
  EXPECT_NEAR(apart.y, 20 * 20, 40);
  Shot("03b-pasted-here");
}

// An effect bar of an object selected: the Edit menu's Copy and Cut name
// the effect, and Edit > Cut from the menu bar takes the effect, not the
// object, one undo entry; Ctrl+X on the stage does the same. Paste Effect
// gives it back.
TEST_F(EditingRulesScenario, EditCutWithAnEffectSelectedTakesTheEffect) {
  CSymbolObj* red = AddRect(u"red", CDoubleRect(1000, 1000, 3000, 2000), CColor(220, 30, 30));
  auto addMove = [&] {
    CEffectObj* move = CreateEffectForCommand(kCommandMoveEffect, &red->GetEffectList());
    move->SetStartFrame(0);
    move->SetDuration(10);
    red->AddEffect(move);
  };
  addMove();
  Shown();
  CEffectList& effects = red->GetEffectList();
  auto selectTheEffect = [&] {
    m_scene->ClearSelection();
    m_scene->SelectChild(red);
    effects.AddToSelection(effects.GetChildren().GetHeadPosition(), false);
    m_root->UpdateAllViews();
    Pump(0.2);
  };
  selectTheEffect();
  // The Edit menu as it opens.
  wxMenuBar* bar = Frame()->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int editAt = bar->FindMenu("Edit");
  ASSERT_NE(editAt, wxNOT_FOUND);
  wxMenu* edit = bar->GetMenu(size_t(editAt));
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, edit);
  Frame()->GetEventHandler()->ProcessEvent(open);
  Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  Pump(0.1);
  wxMenuItem* cut = edit->FindItem(WxIdFromCommand(doccmd::kCut));
  wxMenuItem* copy = edit->FindItem(WxIdFromCommand(doccmd::kCopy));
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(copy, nullptr);
  // The items keep the object's texts: the effect is what they take.
  EXPECT_EQ(cut->GetItemLabelText(), "Cut Object");
  EXPECT_EQ(copy->GetItemLabelText(), "Copy Object");
  EXPECT_TRUE(cut->IsEnabled());
  // Chosen from the menu bar.
  const size_t before = Undos();
  wxCommandEvent choose(wxEVT_MENU, cut->GetId());
  choose.SetEventObject(edit);
  Frame()->GetEventHandler()->ProcessEvent(choose);
  ASSERT_TRUE(PumpUntil([&] { return effects.GetEffects().empty(); }, 3)) << "the effect goes";
  EXPECT_EQ(Find(u"red"), red) << "the object stays";
  EXPECT_EQ(Undos(), before + 1);
  EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Effect")));
  EXPECT_FALSE(Services().HasClipboardFormat(CString(u"Dorvo.Object")));
  Shot("23-effect-cut-from-the-menu");
  // Paste Effect puts it back on the selected object.
  ASSERT_TRUE(IsEnabled(doccmd::kPasteEffect));
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kPasteEffect));
  ASSERT_TRUE(PumpUntil([&] { return effects.GetEffects().size() == 1; }, 3));
  EXPECT_EQ(Undos(), before + 2);
  // Ctrl+X with the stage taking the keys: the effect again, not the object.
  selectTheEffect();
  Click(P(540, 400));
  selectTheEffect();
  ASSERT_TRUE(m_scene->IsChildObjectSelected(red));
  Key('X', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return effects.GetEffects().empty(); }, 3)) << "Ctrl+X takes the effect";
  EXPECT_EQ(Find(u"red"), red);
  EXPECT_EQ(Undos(), before + 3);
  Shot("24-effect-cut-by-key");
}

// Find All lists two texts. One is nudged and the nudge undone, which puts
// a new text in its place: its row still goes to it, and Replace then
// changes that text, not the other one selected before. The other text
// deleted on the stage, its row leaves the list. Each edit one undo entry.
TEST_F(EditingRulesScenario, FindAllRowsFollowTheirObjectsThroughUndoAndDeletion) {
  auto addText = [&](const char16_t* name, const char16_t* words, double x, double y) {
    auto* text = new CTextObj(words, m_scene);
    m_scene->AddChildTail(text);
    text->SetName(CString(name));
    text->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, x, y, 1));
    return text;
  };
  AddRect(u"red", CDoubleRect(1000, 1000, 3000, 2000), CColor(220, 30, 30));
  addText(u"words", u"A needle in the text", 4000, 4000);
  addText(u"other", u"Another needle", 4000, 7000);
  Shown();
  ASSERT_TRUE(Frame()->ExecuteCommand(dialog_commands::kReplace));
  CFindReplaceDlg* dlg = CFindReplaceDlg::GetOpen();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return dlg->IsShownOnScreen(); }, 3));
  dynamic_cast<wxTextCtrl*>(dlg->FindWindow(CFindReplaceDlg::kIdFind))->SetValue("needle");
  dynamic_cast<wxTextCtrl*>(dlg->FindWindow(CFindReplaceDlg::kIdReplace))->SetValue("pin");
  // Find All is among the advanced choices.
  test_support::PressControl(*dlg, CFindReplaceDlg::kIdAdvanced);
  test_support::PressControl(*dlg, CFindReplaceDlg::kIdFindAll);
  auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(CFindReplaceDlg::kIdResults));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 2; }, 3));
  // The rows as the list shows them: the object's name first.
  auto rowOf = [&](const char* name) {
    for (int i = 0; i < list->GetItemCount(); ++i)
      if (list->GetItemText(i, 0) == name) return i;
    return -1;
  };
  auto doubleClickRow = [&](const char* name) {
    // The window comes to the front first, as a user's click on it does.
    dlg->Raise();
    Pump(0.2);
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name;
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(row, r));
    const wxPoint at = list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2));
    m_sim.MouseMove(at.x, at.y);
    Pump(0.1);
    m_sim.MouseDblClick();
    Pump(0.4);
  };
  auto onStage = [&] {
    const wxRect stageRect = m_stage->GetScreenRect();
    m_sim.MouseMove(stageRect.x + stageRect.width - 30, stageRect.y + stageRect.height - 30);
    Pump(0.1);
    m_stage->SetFocus();
    Pump(0.1);
  };
  auto textOf = [&](const char16_t* name) {
    auto* t = DYNAMIC_DOWNCAST(CTextObj, Find(name));
    return t ? t->GetDisplayText() : CString();
  };
  // A row goes to its text.
  doubleClickRow("words");
  CSymbolObj* words = Find(u"words");
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(words); }, 3));
  Screenshot(dlg, "EditingRulesScenario-04-find-all");
  // Nudged by its arrow key, one undo entry; undone, a new text stands in
  // its place.
  // (The program may give the new text the old one's memory: whether the
  // text was replaced is told by the text being let go of.)
  bool wordsReplaced = false;
  CDeletedObjectsWatch replaced([&] { wordsReplaced = wordsReplaced || (words && words->IsPendingDeletion()); });
  const size_t before = Undos();
  const CDoubleRect placed = Bounds(words);
  onStage();
  Key(WXK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return Undos() == before + 1; }, 3));
  ASSERT_NE(Bounds(Find(u"words")).left, placed.left);
  wordsReplaced = false;
  Key('Z', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return wordsReplaced && Find(u"words") && Bounds(Find(u"words")).left == placed.left; }, 3));
  words = nullptr;
  // The other text selected by a click on it.
  CSymbolObj* other = Find(u"other");
  const CDoubleRect b = Bounds(other);
  Key('v');
  Click(P(b.CenterPoint().x / 20, b.CenterPoint().y / 20));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(other) && !m_scene->IsChildObjectSelected(Find(u"words")); }, 3));
  // The row of the text put back by the undo still goes to it ...
  doubleClickRow("words");
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"words")); }, 3))
      << "the row of an object an undo put back shows it";
  EXPECT_FALSE(m_scene->IsChildObjectSelected(other));
  // ... and Replace changes that text, one undo entry.
  test_support::PressControl(*dlg, CFindReplaceDlg::kIdReplaceOne);
  ASSERT_TRUE(PumpUntil([&] { return textOf(u"words") == CString(u"A pin in the text"); }, 3));
  EXPECT_EQ(textOf(u"other"), CString(u"Another needle")) << "the other text is left alone";
  EXPECT_EQ(Undos(), before + 1);
  Screenshot(dlg, "EditingRulesScenario-05-replaced-after-undo");
  EXPECT_EQ(list->GetItemCount(), 2);
  // The other text deleted from the stage (its Delete key), one undo
  // entry: its row goes, the row of the first stays.
  m_scene->ClearSelection();
  m_scene->SelectChild(Find(u"other"));
  m_root->UpdateAllViews();
  onStage();
  Key(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return Find(u"other") == nullptr; }, 3));
  EXPECT_EQ(Undos(), before + 2);
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 1; }, 3)) << "the deleted object's row goes";
  EXPECT_EQ(rowOf("other"), -1);
  EXPECT_EQ(rowOf("words"), 0);
  doubleClickRow("words");
  EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"words")); }, 3));
  Screenshot(dlg, "EditingRulesScenario-06-deleted-row-gone");
}

// A rectangle that fills the stage, selected: its bottom-right handle lies
// on the movie frame's, and dragging it scales the rectangle, not the
// movie; one undo entry.
TEST_F(EditingRulesScenario, ASelectedFullStageRectangleScalesByItsCorner) {
  double w = 0, h = 0;
  m_root->GetStageSize(w, h);
  CSymbolObj* back = AddRect(u"back", CDoubleRect(0, 0, w * 20, h * 20), CColor(240, 220, 120));
  Shown();
  Key('v');
  Click(P(w / 2, h / 2));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(back); }, 3));
  const CDoubleRect before = Bounds(back);
  const size_t undos = Undos();
  PressAndMove(P(w, h), P(w - 60, h - 40));
  Shot("06-corner-dragged");
  m_sim.MouseUp();
  Pump(0.3);
  double nw = 0, nh = 0;
  m_root->GetStageSize(nw, nh);
  EXPECT_EQ(nw, w);
  EXPECT_EQ(nh, h);
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetSelection().GetCount() == 1; }, 3));
  CSymbolObj* scaled = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetFirstSelectedChild());
  ASSERT_NE(scaled, nullptr);
  const CDoubleRect after = Bounds(scaled);
  EXPECT_LT(after.right, before.right - 600) << "narrower by its corner";
  EXPECT_LT(after.bottom, before.bottom - 400);
  EXPECT_NEAR(after.left, before.left, 1);
  EXPECT_EQ(Undos(), undos + 1);
  Shot("07-scaled-by-corner");
}

// Two curved shapes in the Subselection mode, points of both selected:
// Sharpen from a vertex's menu straightens both, one undo entry; Delete
// then takes the selected points of both and leaves both shapes.
TEST_F(EditingRulesScenario, SharpenAndDeleteThePointsOfTwoShapes) {
  Shown();
  Key('e');
  Drag(P(100, 100), P(200, 180));
  Drag(P(300, 100), P(400, 180));
  ASSERT_EQ(m_scene->GetChildCount(), 2);
  auto* first = dynamic_cast<CGraphicObj*>(m_scene->GetChildAt(m_scene->GetChildren().GetTailPosition()));
  auto* second = dynamic_cast<CGraphicObj*>(m_scene->GetChildren().GetHead());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto controls = [](CGraphicObj* g) {
    int n = 0;
    for (CShapeRecord* r : ShapePointRecords(g)) n += r->GetControlPointCount();
    return n;
  };
  ASSERT_GT(controls(first), 0);
  ASSERT_GT(controls(second), 0);
  // Both selected, then their points by a band in the Subselection mode.
  Key('v');
  Drag(P(80, 80), P(420, 200));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetSelection().GetCount() == 2; }, 3));
  Key('a');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kReshape; }, 3));
  Drag(P(80, 80), P(420, 200));
  ASSERT_TRUE(PumpUntil([&] { return Stage().PointSelection().GetRecords().size() >= 8; }, 3));
  Shot("08-points-of-two-shapes");
  // A vertex of the first: the top of its outline.
  CDoublePoint vertex;
  {
    CMatrix3 view;
    first->GetViewMatrix(view, false);
    double best = 1e300;
    for (CShapeRecord* r : ShapePointRecords(first)) {
      const CDoublePoint p = view.TransformPoint(first->GetOwnCore()->GetScaledMatrix().TransformPoint(r->GetPoint(0))) / 20.0;
      if (p.y < best) {
        best = p.y;
        vertex = p;
      }
    }
  }
  const size_t undos = Undos();
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(CStageController::kPointSharpen));
    offered = item && item->IsEnabled();
    return offered ? item->GetId() : wxID_NONE;
  });
  MoveTo(vertex);
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 5));
  Pump(0.3);
  EXPECT_EQ(controls(first), 0);
  EXPECT_EQ(controls(second), 0) << "the other shape's selected points are sharpened too";
  Shot("09-sharpened-both");
  // The points of both still selected: Delete takes points, not shapes.
  const size_t firstPoints = ShapePointRecords(first).size(), secondPoints = ShapePointRecords(second).size();
  Drag(P(80, 80), P(150, 200));
  ASSERT_TRUE(PumpUntil([&] { return !Stage().PointSelection().GetRecords().empty(); }, 3));
  Drag(P(80, 80), P(420, 125));
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<CShapeCore*> owners;
    for (CShapeRecord* r : Stage().PointSelection().GetRecords())
      if (std::find(owners.begin(), owners.end(), r->GetShapeCore()) == owners.end()) owners.push_back(r->GetShapeCore());
    return owners.size() == 2;
  }, 3));
  Key(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 2; }, 3));
  ASSERT_EQ(m_scene->GetChildCount(), 2) << "both shapes stay";
  EXPECT_LT(ShapePointRecords(first).size(), firstPoints);
  EXPECT_LT(ShapePointRecords(second).size(), secondPoints);
  Shot("10-points-deleted");
}

// Typing a text, then choosing another object in the outline: the typing
// ends there with what was typed kept, as a click beside the text ends it.
TEST_F(EditingRulesScenario, ChoosingAnotherObjectInTheOutlineEndsTheTyping) {
  CSymbolObj* box = AddRect(u"Box", CDoubleRect(4000, 4000, 6000, 6000), CColor(0, 120, 200));
  auto* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Frame()->ShowPanelBar(outline);
  Shown();
  Key('t');
  Click(P(150, 120));
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() != nullptr; }, 3));
  m_sim.Text("Hello");
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() && tool->GetEditedText()->text == CString(u"Hello"); }, 3));
  CTextObj* typed = tool->GetEditedText();
  ASSERT_TRUE(PumpUntil([&] { return outline->FindItem(box) >= 0; }, 3));
  Shot("outline-typing");
  outline->SelectRow(outline->FindItem(box), 0);
  EXPECT_TRUE(PumpUntil([&] { return tool->GetEditedText() == nullptr; }, 3)) << "the text is still being typed";
  EXPECT_TRUE(m_scene->IsChildObjectSelected(box));
  ASSERT_GE(m_scene->GetChildIndex(m_scene->FindChild(typed)), 0);
  EXPECT_EQ(typed->text, CString(u"Hello"));
  Shot("outline-typing-ended");
}

// Typing a text: its caret blinks while the stage has the keyboard and
// hides when it goes elsewhere; a click beside the text ends the typing
// and leaves nothing selected, without a new text. The text starts where
// it was clicked.
TEST_F(EditingRulesScenario, AClickBesideATextBeingTyped) {
  Shown();
  Key('t');
  const CDoublePoint at = P(150, 120);
  Click(at);
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() != nullptr; }, 3));
  m_sim.Text("Hello");
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() && tool->GetEditedText()->text == CString(u"Hello"); }, 3));
  CTextObj* typed = tool->GetEditedText();
  // Made, then typed into.
  const size_t undos = Undos();
  EXPECT_GE(undos, 1u);
  // Its box starts at the clicked point, not around it.
  const CRect box = Stage().GetObjectWindowRect(typed);
  EXPECT_NEAR(box.left, at.x, 4);
  EXPECT_NEAR(box.top, at.y, 4);
  // The caret blinks.
  ASSERT_TRUE(PumpUntil([&] { return !tool->IsCaretShown(); }, 3));
  ASSERT_TRUE(PumpUntil([&] { return tool->IsCaretShown(); }, 3));
  Shot("11-typing-caret-shown");
  // The keyboard elsewhere (a text field of the frame's panels): the
  // caret stays hidden.
  wxWindow* other = nullptr;
  std::function<void(wxWindow*)> look = [&](wxWindow* w) {
    for (wxWindow* c : w->GetChildren()) {
      if (other) return;
      if (dynamic_cast<wxTextCtrl*>(c) && c->IsShownOnScreen() && c->IsEnabled()) other = c;
      else look(c);
    }
  };
  look(m_frame);
  ASSERT_NE(other, nullptr);
  const wxRect field = other->GetScreenRect();
  m_sim.MouseMove(field.x + field.width / 2, field.y + field.height / 2);
  m_sim.MouseClick();
  Pump(0.2);
  ASSERT_TRUE(PumpUntil([&] { return !Stage().IsStageFocused(); }, 3));
  EXPECT_FALSE(tool->IsCaretShown());
  Pump(1.0);
  EXPECT_FALSE(tool->IsCaretShown()) << "no blink without the keyboard";
  Shot("12-caret-hidden-without-focus");
  // A click beside it: the typing ends, nothing selected, no new text.
  Click(P(400, 300));
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() == nullptr; }, 3));
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  EXPECT_FALSE(m_scene->HasSelection());
  EXPECT_EQ(Undos(), undos) << "ending the typing adds no entry";
  Shot("13-clicked-beside");
  // The next click starts a new text.
  Click(P(400, 300));
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() != nullptr && tool->GetEditedText() != typed; }, 3));
}

// Ctrl held and Tab pressed walks the movies last used; a movie closed
// while Ctrl is still held leaves the walk, and the next Tab goes to one
// still open.
TEST_F(EditingRulesScenario, CtrlTabPassesAMovieClosedWhileCtrlIsHeld) {
  Shown();
  CDorvoDoc* first = m_movie;
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != first; }, 5));
  CDorvoDoc* second = ActiveMovie();
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != second && ActiveMovie() != first; }, 5));
  CDorvoDoc* third = ActiveMovie();
  Pump(0.3);
  // Last used first: third, second, first.
  const wxRect r = m_stage->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  m_stage->SetFocus();
  Pump(0.2);
  m_sim.KeyDown(WXK_CONTROL);
  Pump(0.1);
  m_sim.Char(WXK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == second; }, 3))
      << "active: " << (ActiveMovie() == first ? "first" : ActiveMovie() == third ? "third" : "other");
  ASSERT_TRUE(m_frame->IsSwitchingMovies());
  // A movie of the walk closes meanwhile (the frame shows another one).
  first->SetModifiedFlag(FALSE);
  first->CloseDocument();
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == second || ActiveMovie() == third; }, 3));
  ASSERT_TRUE(m_frame->IsSwitchingMovies());
  // Each Tab goes to the other open movie; none reaches the closed one.
  for (int i = 0; i < 3; ++i) {
    CDorvoDoc* from = ActiveMovie();
    CDorvoDoc* to = from == second ? third : second;
    m_sim.Char(WXK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == to; }, 3)) << "Tab " << i;
    EXPECT_NE(ActiveMovie(), first);
  }
  m_sim.KeyUp(WXK_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsSwitchingMovies(); }, 3));
  Screenshot(m_frame, "EditingRulesScenario-14-ctrl-tab");
}

// A middle press in the middle of a rectangle's drag shows no pan anchor:
// the left release still ends the drag and makes the rectangle.
TEST_F(EditingRulesScenario, AMiddlePressDuringADragLeavesTheDragToEnd) {
  Shown();
  Key('r');
  PressAndMove(P(100, 100), P(220, 180));
  m_sim.MouseDown(wxMOUSE_BTN_MIDDLE);
  Pump(0.2);
  EXPECT_FALSE(IsMouseAnchorShown(m_stage));
  m_sim.MouseUp(wxMOUSE_BTN_MIDDLE);
  Pump(0.1);
  MoveTo(P(240, 190));
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == 1; }, 3)) << "the drag ended";
  EXPECT_EQ(Undos(), 1u);
  EXPECT_FALSE(IsMouseAnchorShown(m_stage));
  Shot("15-drag-ended");
  // Without a drag the middle press shows it still.
  MoveTo(P(400, 300));
  m_sim.MouseDown(wxMOUSE_BTN_MIDDLE);
  EXPECT_TRUE(PumpUntil([&] { return IsMouseAnchorShown(m_stage); }, 3));
  m_sim.MouseUp(wxMOUSE_BTN_MIDDLE);
  Key(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !IsMouseAnchorShown(m_stage); }, 3));
}

// A line and an ellipse selected in the Subselection mode, points of the
// ellipse selected: Remove Vertex from the menu of an end of the line (a
// point not selected) leaves the line without an edge and so takes it
// away, one undo entry; the ellipse and its selected points stay selected.
TEST_F(EditingRulesScenario, RemoveVertexThatEmptiesOneOfTwoSelectedShapes) {
  Shown();
  Key('l');
  Drag(P(100, 300), P(200, 300));
  Key('e');
  Drag(P(300, 100), P(400, 180));
  ASSERT_EQ(m_scene->GetChildCount(), 2);
  auto* line = dynamic_cast<CGraphicObj*>(m_scene->GetChildAt(m_scene->GetChildren().GetTailPosition()));
  auto* ellipse = dynamic_cast<CGraphicObj*>(m_scene->GetChildren().GetHead());
  ASSERT_NE(line, nullptr);
  ASSERT_NE(ellipse, nullptr);
  Key('v');
  Drag(P(80, 80), P(420, 320));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetSelection().GetCount() == 2; }, 3));
  Key('a');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kReshape; }, 3));
  // The points of the ellipse alone: a band over both shapes, then the
  // line's two taken out again with Shift.
  auto onlyEllipsePoints = [&] {
    const std::vector<CShapeRecord*> records = Stage().PointSelection().GetRecords();
    return !records.empty() && std::all_of(records.begin(), records.end(), [&](CShapeRecord* r) {
      return r->GetShapeCore() == ellipse->GetOwnCore();
    });
  };
  Drag(P(80, 80), P(420, 320));
  ASSERT_TRUE(PumpUntil([&] { return Stage().PointSelection().GetRecords().size() >= 6; }, 3));
  for (const CDoublePoint end : {P(100, 300), P(200, 300)}) {
    MoveTo(end);
    m_sim.KeyDown(WXK_SHIFT);
    m_sim.MouseClick();
    m_sim.KeyUp(WXK_SHIFT);
    Pump(0.2);
  }
  ASSERT_TRUE(PumpUntil(onlyEllipsePoints, 3));
  ASSERT_EQ(m_scene->GetSelection().GetCount(), 2);
  const size_t points = Stage().PointSelection().GetRecords().size();
  Shot("16-line-and-ellipse-points");
  const size_t undos = Undos();
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(CStageController::kPointRemove));
    offered = item && item->IsEnabled();
    return offered ? item->GetId() : wxID_NONE;
  });
  MoveTo(P(200, 300));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == 1; }, 5)) << "the emptied line goes";
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(m_scene->GetChildren().GetHead(), ellipse);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(ellipse)) << "the other shape stays selected";
  EXPECT_EQ(m_scene->GetSelection().GetCount(), 1);
  EXPECT_TRUE(onlyEllipsePoints());
  EXPECT_EQ(Stage().PointSelection().GetRecords().size(), points) << "its points stay selected";
  Shot("17-line-removed-ellipse-points-kept");
}

// The first Slice, on a vertex and on an edge, brings the pointer back
// from the menu to the point it was chosen for, where the slice's line
// starts; a press lets the pending slice go.
TEST_F(EditingRulesScenario, TheFirstSliceBringsThePointerBackToItsPoint) {
  Shown();
  Key('r');
  Drag(P(100, 100), P(200, 180));
  ASSERT_EQ(m_scene->GetChildCount(), 1);
  Key('v');
  Key('a');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kReshape; }, 3));
  Click(P(150, 140));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetSelection().GetCount() == 1; }, 3));
  struct Case {
    const char* name;
    CDoublePoint movie;
  };
  const Case cases[] = {{"vertex", {100, 100}}, {"edge", {150, 180}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDoublePoint at = P(c.movie.x, c.movie.y);
    const wxPoint menuItem = Screen(P(420, 330));
    bool offered = false;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      wxMenuItem* slice = menu.FindItem(WxIdFromCommand(CStageController::kPointSlice));
      offered = slice && slice->IsEnabled();
      // The user goes to the menu's item to choose it.
      m_sim.MouseMove(menuItem);
      return offered ? slice->GetId() : wxID_NONE;
    });
    MoveTo(at);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Stage().HasPendingSlice(); }, 5));
    const wxPoint want = Screen(at);
    wxPoint pointer;
    EXPECT_TRUE(PumpUntil([&] {
      pointer = wxGetMousePosition();
      return std::abs(pointer.x - want.x) <= 1 && std::abs(pointer.y - want.y) <= 1;
    }, 3)) << "the pointer is at " << pointer.x << "," << pointer.y << ", not at " << want.x << "," << want.y;
    Shot(std::string("18-slice-pending-on-") + c.name);
    // A press in the Subselection mode lets it go (after the time of a
    // double click).
    Pump(0.8);
    Click(P(150, 140));
    EXPECT_TRUE(PumpUntil([&] { return !Stage().HasPendingSlice(); }, 3));
    Pump(0.8);
  }
}

// A locked text under the text tool: a click selects it and shows that it
// may not be edited; no caret, no new text on top of it, no undo entry.
TEST_F(EditingRulesScenario, TheTextToolSelectsALockedTextWithoutEditingIt) {
  AddRect(u"red", CDoubleRect(1000, 1000, 3000, 2000), CColor(220, 30, 30));
  auto* text = new CTextObj(u"Locked words", m_scene);
  m_scene->AddChildTail(text);
  text->SetName(CString(u"locked"));
  text->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 4000, 4000, 1));
  text->SetLocked(true);
  Shown();
  Key('t');
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  const CRect box = Stage().GetObjectWindowRect(text);
  ASSERT_GT(box.Width(), 4);
  const CDoublePoint on((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
  const size_t undos = Undos();
  const int children = m_scene->GetChildCount();
  Click(on);
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(text); }, 3)) << "the locked text is selected";
  EXPECT_EQ(m_scene->GetSelection().GetCount(), 1);
  EXPECT_EQ(tool->GetEditedText(), nullptr) << "no caret in it";
  EXPECT_EQ(m_scene->GetChildCount(), children) << "no new text on top";
  EXPECT_EQ(Undos(), undos);
  EXPECT_EQ(Stage().GetCursor(), EStageCursor::kNotAllowed);
  Shot("19-locked-text-selected");
}

// A text being typed: Ctrl+Backspace and Ctrl+Delete delete nothing, and
// the pointer still tells what lies under it: a locked text may not be
// edited, a vertical text has its own cursor, the empty stage the text
// cursor.
TEST_F(EditingRulesScenario, WhileATextIsTypedCtrlDeletesNothingAndThePointerTellsWhatIsUnder) {
  auto addText = [&](const char16_t* words, double x, double y) {
    auto* text = new CTextObj(words, m_scene);
    m_scene->AddChildTail(text);
    text->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, x, y, 1));
    return text;
  };
  CTextObj* locked = addText(u"Locked words", 4000, 5000);
  locked->SetLocked(true);
  CTextObj* vertical = addText(u"Down", 9000, 1000);
  vertical->SetOrientation(1);
  Shown();
  Key('t');
  Click(P(150, 60));
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() != nullptr; }, 3));
  m_sim.Text("Hello");
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() && tool->GetEditedText()->text == CString(u"Hello"); }, 3));
  CTextObj* typed = tool->GetEditedText();
  const size_t undos = Undos();
  // From the end (Backspace) and, after Home, from the start (Delete).
  Key(WXK_BACK, wxMOD_CONTROL);
  Key(WXK_HOME);
  Key(WXK_DELETE, wxMOD_CONTROL);
  Pump(0.3);
  EXPECT_EQ(typed->text, CString(u"Hello"));
  EXPECT_EQ(Undos(), undos);
  EXPECT_EQ(tool->GetEditedText(), typed) << "still typing";
  EXPECT_EQ(m_scene->GetChildCount(), 3) << "no object deleted";
  // The pointer over the other texts, the text still edited.
  auto centreOf = [&](CTextObj* t) {
    const CRect r = Stage().GetObjectWindowRect(t);
    return CDoublePoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  };
  const struct {
    const char* where;
    CDoublePoint at;
    EStageCursor cursor;
  } hovers[] = {
      {"a locked text", centreOf(locked), EStageCursor::kNotAllowed},
      {"a vertical text", centreOf(vertical), EStageCursor::kTextVertical},
      {"the empty stage", P(500, 380), EStageCursor::kText},
  };
  for (const auto& h : hovers) {
    MoveTo(h.at);
    EXPECT_TRUE(PumpUntil([&] { return Stage().GetCursor() == h.cursor; }, 3)) << h.where;
    EXPECT_EQ(tool->GetEditedText(), typed) << h.where;
  }
  Shot("25-typing-over-other-texts");
}

// Three clicks in quick succession on a text wrapped in its box: the
// second selects the word, the third the whole line clicked (a wrapped
// line of the paragraph, not the paragraph).
TEST_F(EditingRulesScenario, ATripleClickSelectsOneLineOfAWrappedParagraph) {
  // The simulator sends each click only once the program has handled the
  // one before, and on a loaded machine handling the double click (the
  // word selected, the stage drawn, the panels told) may alone outlast the
  // desktop's double-click time of 400 ms: the third click would then come
  // late, as a slow user's. Its desktop gives this user more time.
  test_support::DesktopNumberSetting slowClicks("gtk-double-click-time", 3000);
  ASSERT_TRUE(slowClicks.Changed());
  Shown();
  Key('t');
  Drag(P(100, 100), P(190, 140));
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  m_sim.Text("one two three four");
  ASSERT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"one two three four"); }, 5));
  text->Relayout();
  ASSERT_GE(text->lineStarts.size(), 2u) << "the paragraph wraps";
  // Near the start of the text's top line (the box shows the lines it has
  // room for, scrolled to the caret).
  CMatrix3 view;
  text->GetViewMatrix(view, false);
  const double middle = (text->lineOrigins[0].x + text->lineOrigins[0].y) / 2;
  const CDoublePoint onFirst =
      view.TransformPoint(CDoublePoint((text->charPositions[1].x + text->charPositions[1].y) / 2, middle)) / 20.0;
  MoveTo(onFirst);
  m_sim.MouseDblClick();
  m_sim.MouseClick();
  // The selection is one wrapped line, from its start to its end.
  auto oneLine = [&] {
    const int from = std::min(tool->GetAnchor(), tool->GetCaret()), to = std::max(tool->GetAnchor(), tool->GetCaret());
    for (size_t k = 0; k + 1 < text->lineStarts.size(); ++k)
      if (from == text->lineStarts[k] && to == text->lineStarts[k + 1]) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil(oneLine, 3)) << "selected: " << tool->GetSelectedText().ToUtf8();
  EXPECT_LT(tool->GetSelectedText().GetLength(), text->text.GetLength()) << "not the paragraph";
  EXPECT_EQ(tool->GetEditedText(), text);
  Shot("20-triple-click-line");
}

// The pointer over a handle of the selected component shows the handle's
// tip (the Handles page's text: its trailing line feed cut, a tab as four
// spaces); away from it, or with the object not selected, no tip.
TEST_F(EditingRulesScenario, HoveringASelectedComponentsHandleShowsItsTip) {
  CSymbolObj* box = AddRect(u"box", CDoubleRect(2000, 2000, 6000, 4000), CColor(60, 160, 60));
  ASSERT_TRUE(AddHandle(*box, CString(u"corner"), CString(u"Drag to\tresize\n"), -(16 + 4), -2147483647 - 1,
                        CDoublePoint(2000, 1000)));
  Shown();
  Key('v');
  Pump(0.8);
  Click(P(200, 150));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(box); }, 3));
  Stage().SyncViewMatrix();
  const CDoublePoint handle = box->GetHandlePoint(0, true) / 20.0;
  MoveTo(handle + CDoublePoint(4, 0));
  MoveTo(handle);
  EXPECT_TRUE(PumpUntil([&] { return m_stage->GetToolTipText() == "Drag to    resize"; }, 3))
      << "the tip shows: " << m_stage->GetToolTipText().utf8_string();
  Shot("30-handle-tip");
  MoveTo(P(250, 180));
  EXPECT_TRUE(PumpUntil([&] { return m_stage->GetToolTipText().empty(); }, 3)) << "away from the handle, none";
  // Not selected: the handle is not offered.
  Click(P(520, 380));
  ASSERT_TRUE(PumpUntil([&] { return !m_scene->IsChildObjectSelected(box); }, 3));
  MoveTo(handle);
  Pump(0.3);
  EXPECT_TRUE(m_stage->GetToolTipText().empty());
  // A tip of 300 characters shows 256 and "...".
  EXPECT_EQ(CStageController::FormatStageTip(CString(std::u16string(300, u'x').c_str())),
            CString(std::u16string(256, u'x').c_str()) + CString(u"..."));
}

// A right click on a point of a selected object that has no menu of its
// own is that point's: on a component handle without a counter, on an
// auto shape's defining point that is no counter (a corner of its box), no
// menu at all shows. On the object's body beside it its menu shows as ever.
TEST_F(EditingRulesScenario, ARightClickOnAPointWithoutACounterShowsNoMenu) {
  CSymbolObj* box = AddRect(u"box", CDoubleRect(2000, 2000, 6000, 4000), CColor(200, 60, 60));
  ASSERT_TRUE(AddHandle(*box, CString(u"plain"), CString(), -(16 + 4), -2147483647 - 1, CDoublePoint(2000, 1000)));
  // A four-sided polygon in the box from (400, 100) to (500, 200), its
  // counter in the middle, its size parameter on the right side.
  auto* polygon = dynamic_cast<CGraphicObj*>(AddRect(u"polygon", CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255)));
  ASSERT_NE(polygon, nullptr);
  CShapeCore* core = polygon->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
  for (const auto& [p, value] : std::vector<std::pair<CPoint, int>>{
           {{8000, 2000}, 0}, {{10000, 4000}, 0}, {{9000, 3000}, 4}, {{10000, 3000}, -1}})
    part->AddMoveTo(p, value);
  core->SetAutoShapeKind(kAutoShapePolygon);
  polygon->SetMatrix(CMatrix3());
  ASSERT_TRUE(polygon->IsAutoShape());
  Shown();
  Key('v');
  Stage().SyncViewMatrix();
  struct Case {
    const char* name;
    CSymbolObj* object;
    CDoublePoint body;  // movie pixels
    CDoublePoint point;  // window pixels
  };
  const Case cases[] = {
      {"handle-without-counter", box, {250, 180}, box->GetHandlePoint(0, true) / 20.0},
      {"auto-shape-box-corner", polygon, {450, 125}, P(500, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pump(0.8);  // the click is no double click
    Click(P(c.body.x, c.body.y));
    ASSERT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(c.object) && m_scene->HasSingleSelection(); }, 3));
    const size_t undos = Undos();
    std::vector<wxPoint> menus;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu&, const wxPoint& at) {
      menus.push_back(at);
      return int(wxID_NONE);
    });
    MoveTo(c.point);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(0.2);
    // The body's menu comes after the point's click was handled.
    MoveTo(P(c.body.x, c.body.y));
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return !menus.empty(); }, 5));
    Pump(0.2);
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    EXPECT_EQ(menus.size(), 1u) << "a menu showed on the point";
    EXPECT_EQ(Undos(), undos);
    Shot(std::string("21-") + c.name);
  }
}

}  // namespace
}  // namespace app_test
