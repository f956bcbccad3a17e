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
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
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
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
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
#include "support/artifacts.h"
#include "support/dialog_input.h"
#include "support/sent_input.h"
#include "support/wx_screenshot.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

class EditingRulesScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    m_stage = m_frame->GetStage();
    ASSERT_NE(m_stage, nullptr);
    Pump(0.3);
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
  CStageController& Stage() { return m_stage->Controller(); }
  CSymbolObj* Timeline() { return Stage().GetTimeline(); }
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
  // Movie pixels to the stage window's pixels.
  CDoublePoint P(double x, double y) { return Stage().DocToWindow(CDoublePoint(x * 20, y * 20)); }
  void MoveTo(CDoublePoint w) {
    const wxPoint s = m_stage->ClientToScreen(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
    m_sim.MouseMove(s.x, s.y);
    Pump(0.03);
  }
  void PressAndMove(CDoublePoint from, CDoublePoint to) {
    MoveTo(from);
    m_sim.MouseDown();
    Pump(0.05);
    for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (i / 6.0));
    Pump(0.1);
  }
  void Drag(CDoublePoint from, CDoublePoint to) {
    PressAndMove(from, to);
    m_sim.MouseUp();
    Pump(0.2);
  }
  void Click(CDoublePoint at) {
    MoveTo(at);
    m_sim.MouseClick();
    Pump(0.15);
  }
  // A key with the pointer resting on the stage.
  void Key(int key, int modifiers = wxMOD_NONE) {
    m_sim.Char(key, modifiers);
    Pump(0.2);
  }
  void Shot(const std::string& name) {
    Pump(0.2);
    m_stage->Refresh(false);
    m_stage->Update();
    Pump(0.1);
    test_support::FrameShotWithPart(m_frame, m_stage, m_stage->RenderToBitmap(), "EditingRulesScenario-" + name);
  }
  CDoubleRect Bounds(CSymbolObj* o) {
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    return b;
  }

  CDorvoFrame* m_frame = nullptr;
  CStageWindow* m_stage = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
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

}  // namespace
}  // namespace app_test
