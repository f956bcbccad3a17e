// The movie panels of the real application, driven with simulated mouse
// and keys: the timeline shows the movie, dragging an effect's end changes
// its duration, a click on the ruler moves the frame cursor; the outline
// renames in place and reorders by drag; the shape page turns a fill into a
// two-stop gradient and changes the line width; the text page changes font
// and size; the Transform panel rotates by 45 degrees. Each is one undo
// entry and the history lists them. Screenshots of each step.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "support/find_panel.h"
#include "support/rect_shape.h"
#include "app_env.h"
#include "keyboard_input.h"
#include "controls/handles_ctrl.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/transform_as_group.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_transform.h"
#include "geometry/graphic_obj.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "base/values/matrix3.h"
#include "model/sprite_obj.h"
#include "panels/content/content_panel.h"
#include "panels/content/content_tree_model.h"
#include "panels/trees/tree_ctrl.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/outline/outline_panel.h"
#include "platform/system_fonts.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/shape_page_model.h"
#include "properties/shape/transform_page.h"
#include "properties/undo_history.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "stage/stage_commands.h"
#include "stage/stage_window.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/movie_documents.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "shell/framework/flat_controls.h"
#include "styles/line_style_array.h"
#include "text/text_obj.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

using test_support::FindPanel;

CGraphicObj* AddShape(CSymbolObj& parent, const CColor& fill, const char16_t* name) {
  return test_support::AddRectShape(parent, fill, 0, 0, 2000, 1000, true, name);
}

class PanelScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = Frame();
    CloseEveryMovieUnasked();
    m_frame->Raise();
    PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5);
    PointAtFrame();
    m_sim.Char('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    m_doc = ActiveMovie();
    CDocObj* root = m_doc->GetDocObj();
    DocUpdateScope scope(m_doc);
    m_scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    root->SelectOnly(m_scene, false);
    m_a = AddShape(*m_scene, CColor(200, 30, 30), u"a");
    m_b = AddShape(*m_scene, CColor(30, 30, 200), u"b");
    m_text = new CTextObj(u"Hello", m_scene);
    m_scene->AddChildTail(m_text);
    m_text->SetName(CString(u"greeting"));
    m_effect = new CEffectTransform(static_cast<CDorvoObj*>(&m_a->GetEffectList()));
    m_effect->SetStartFrame(0);
    m_effect->SetDuration(10);
    m_a->AddEffect(m_effect);
    CContentList* library = root->EnsureLibrary();
    m_star = new CSpriteObj(library, true);
    library->AddChildTail(m_star);
    m_star->SetName(CString(u"Star"));
    AddShape(*m_star, CColor(240, 200, 0), u"point");
    m_scene->SelectChild(m_a);
  }
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  // The panel's tab comes to the front of its group.
  void Activate(XDockingDialogBar* bar) {
    // A panel the default arrangement leaves hidden is shown as its View
    // command shows it.
    if (!m_frame->GetDockManager()->GetLayout().IsShown(bar->GetPanelKey())) m_frame->ShowPanelBar(bar);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(bar->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    Pump(0.3);
    // Points on the panel are read once its group has stopped moving.
    PumpUntil([&] { return bar->IsShownOnScreen(); }, 5);
    test_support::PumpUntilSteady(bar);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  void Select(CDorvoObj* o) {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(o);
  }
  // A press, moves in steps and a release, at screen points.
  void DragScreen(const wxPoint& from, const wxPoint& to) {
    m_sim.MouseMove(from);
    Pump(0.1);
    m_sim.MouseDown();
    Pump(0.1);
    for (int i = 1; i <= 6; ++i) {
      m_sim.MouseMove(from + (to - from) * i / 6);
      Pump(0.05);
    }
    m_sim.MouseUp();
    Pump(0.2);
  }
  void TypeInto(wxWindow* w, const char* text) {
    TypeIntoField(m_sim, w, text);
  }

  void ClickOn(wxWindow* w) { test_support::ClickMiddleOf(m_sim, w); }
  // Near-black pixels of a picture within `area`.
  static int DarkPixels(const wxImage& image, const wxRect& area) {
    int dark = 0;
    const wxRect r = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
      for (int x = r.x; x < r.GetRight() + 1; ++x)
        if (std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 100) ++dark;
    return dark;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CGraphicObj *m_a = nullptr, *m_b = nullptr;
  CTextObj* m_text = nullptr;
  CEffectObj* m_effect = nullptr;
  CSpriteObj* m_star = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(PanelScenario, EditingThroughTheTimelineTreesAndPages) {
  auto* timelinePage = FindPanel<CTimelinePage>();
  ASSERT_NE(timelinePage, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return timelinePage->IsShownOnScreen(); }, 5));
  CTimelineCtrl* timeline = timelinePage->GetTimelineCtrl();
  ASSERT_TRUE(PumpUntil([&] { return timeline->GetModel().GetChildCount() == 3; }, 3));
  // The drag below is aimed at cells: the window settles first.
  ASSERT_TRUE(test_support::PumpUntilSteady(timeline));
  Screenshot(m_frame, "01-timeline");

  // Drag the end of a's effect (row 1, last frame 9) five frames on.
  const size_t before = Undos();
  const wxPoint end = timeline->ClientToScreen(wxPoint(timeline->GetMetrics().XFromFrame(10) - 1,
                                                       timeline->PointOfCell(1, 9).y));
  DragScreen(end, end + wxPoint(5 * timeline->GetMetrics().frameWidth, 0));
  CEffectObj* effect = m_a->GetEffectList().GetFirstEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetDuration(), 15);
  EXPECT_EQ(Undos(), before + 1);
  Screenshot(m_frame, "02-effect-stretched");

  // A click on the ruler moves the frame cursor there and shows the movie
  // as it plays at that frame.
  CDocObj* root = m_doc->GetDocObj();
  ASSERT_FALSE(root->IsEditingInContext());
  const wxPoint ruler = timeline->ClientToScreen(wxPoint(timeline->GetMetrics().XFromFrame(7) + 2, 6));
  m_sim.MouseMove(ruler);
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return m_scene->GetCurrentFrame() == 7 && root->IsEditingInContext(); }, 3));
  EXPECT_EQ(Undos(), before + 1);
  // The stage shows that frame.
  ASSERT_NE(m_frame->GetStage(), nullptr);
  EXPECT_EQ(m_frame->GetStage()->Controller().GetCurrentFrame(), 7);
  Screenshot(m_frame, "03-scrubbed");
  // While the frame is previewed the pages edit keys only, and frame 7 lies
  // between a's keys: a click on the frame shown ends the preview so that
  // the pages below edit the objects themselves.
  Pump(0.8);  // not a double click
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return !root->IsEditingInContext(); }, 3));
  EXPECT_EQ(m_scene->GetCurrentFrame(), 7);
  EXPECT_EQ(Undos(), before + 1);
  Screenshot(m_frame, "03b-preview-ended");

  // The outline: rename b in place, then drag it above a.
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Activate(outline);
  CXTree* tree = outline->GetTree();
  int bItem = outline->FindItem(m_b);
  ASSERT_GE(bItem, 0);
  tree->EnsureVisible(bItem);
  tree->EditLabel(bItem);
  Pump(0.3);
  m_sim.Char('A', wxMOD_CONTROL);
  m_sim.Text("hero");
  m_sim.Char(WXK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return m_b->GetName() == CString(u"hero"); }, 3));
  Screenshot(m_frame, "04-renamed");
  const size_t afterRename = Undos();
  bItem = outline->FindItem(m_b);
  const int aItem = outline->FindItem(m_a);
  wxRect br, ar;
  if (tree->GetRowRect(bItem, br, true) && tree->GetRowRect(aItem, ar, true)) {
    DragScreen(tree->ClientToScreen(br.GetPosition() + wxPoint(br.width / 2, br.height / 2)),
               tree->ClientToScreen(ar.GetPosition() + wxPoint(ar.width / 2, ar.height / 2)));
    EXPECT_TRUE(PumpUntil([&] { return m_scene->GetChildren().GetHead() == m_b; }, 3));
    EXPECT_EQ(Undos(), afterRename + 1);
  } else {
    ADD_FAILURE() << "the outline does not show a and b";
  }
  Screenshot(m_frame, "05-reordered");
  // Ctrl+A with the keyboard in the outline: every object of the scene,
  // the caret left on the row clicked (the keys go on from there).
  Select(m_a);
  bItem = outline->FindItem(m_b);
  if (tree->GetRowRect(bItem, br, true)) {
    m_sim.MouseMove(tree->ClientToScreen(br.GetPosition() + wxPoint(br.width / 2, br.height / 2)));
    m_sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] {
      return wxWindow::FindFocus() == tree && m_scene->IsChildObjectSelected(m_b) && !m_scene->IsChildObjectSelected(m_a);
    }, 3));
    m_sim.Char('A', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(m_a) && m_scene->IsChildObjectSelected(m_b); }, 3));
    Pump(0.2);
    EXPECT_EQ(tree->GetCaret(), outline->FindItem(m_b));
    Screenshot(m_frame, "05b-all-selected-in-the-outline");
  } else {
    ADD_FAILURE() << "the outline does not show b";
  }

  // The shape page: a's fill becomes a two-stop gradient, its line 3 pixels.
  Select(m_a);
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  Activate(object);
  ASSERT_TRUE(PumpUntil([&] { return object->GetValues().shapeCount == 1; }, 3));
  const size_t beforeFill = Undos();
  auto* kind = dynamic_cast<wxChoice*>(object->FindWindow(CObjectPage::kFillKind));
  ASSERT_NE(kind, nullptr);
  kind->SetFocus();
  const int gradient = kind->FindString("Gradient");
  ASSERT_NE(gradient, wxNOT_FOUND);
  kind->SetSelection(gradient);
  wxCommandEvent picked(wxEVT_CHOICE, kind->GetId());
  picked.SetEventObject(kind);
  picked.SetInt(gradient);
  kind->GetEventHandler()->ProcessEvent(picked);
  Pump(0.2);
  EXPECT_TRUE(object->GetValues().fillKind.Is(FillKind::Linear));
  ASSERT_TRUE(object->GetValues().gradient.determined);
  EXPECT_EQ(object->GetValues().gradient.value.size(), 2u);
  EXPECT_EQ(Undos(), beforeFill + 1);
  // The line's thickness shows with the stroke style as the edit target.
  {
    auto* target = dynamic_cast<wxChoice*>(object->FindWindow(CObjectPage::kEditTarget));
    ASSERT_NE(target, nullptr);
    target->SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, target->GetId());
    chosen.SetEventObject(target);
    chosen.SetInt(0);
    target->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(PumpUntil([&] { return object->FindWindow(CObjectPage::kLineWidth)->IsShown(); }, 3));
  }
  TypeInto(object->FindWindow(CObjectPage::kLineWidth), "3");
  EXPECT_TRUE(PumpUntil([&] { return object->GetValues().lineWidth.Is(60); }, 3));
  EXPECT_EQ(Undos(), beforeFill + 2);
  Screenshot(m_frame, "06-shape-page");

  // The text page: another installed family and size 24.
  Select(m_text);
  ASSERT_TRUE(PumpUntil([&] { return object->FindWindow(CObjectPage::kTextBox)->IsShown(); }, 3));
  const std::vector<CString> families = GetInstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  CString face = families.front();
  const CString current = m_text->GetFontNameInRange(0, m_text->text.GetLength());
  for (const CString& f : families)
    if (f != current) face = f;
  const size_t beforeText = Undos();
  TypeInto(object->FindWindow(CObjectPage::kFontFace), face.ToUtf8().c_str());
  EXPECT_TRUE(PumpUntil([&] { return m_text->GetFontNameInRange(0, m_text->text.GetLength()) == face; }, 3));
  TypeInto(object->FindWindow(CObjectPage::kFontSize), "24");
  EXPECT_TRUE(PumpUntil([&] { return m_text->GetFontSizeInRange(0, m_text->text.GetLength()) == 24; }, 3));
  EXPECT_EQ(Undos(), beforeText + 2);
  Screenshot(m_frame, "07-text-page");

  // The Transform panel rotates a by 45 degrees.
  Select(m_a);
  auto* transform = FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  Activate(transform);
  const size_t beforeTurn = Undos();
  TypeInto(transform->GetField(CTransformPage::kRotation), "45");
  EXPECT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(45); }, 3));
  EXPECT_EQ(Undos(), beforeTurn + 1);
  Screenshot(m_frame, "08-rotated");

  // A library symbol dragged from the content tree onto the stage places
  // an instance there.
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  Activate(content);
  const int starRow = content->FindItem(m_star);
  if (starRow >= 0) content->GetTree()->EnsureVisible(starRow);
  Pump(0.1);
  wxRect sr;
  ASSERT_TRUE(starRow >= 0 && content->GetTree()->GetRowRect(starRow, sr, true));
  const size_t beforeDrop = Undos();
  const int children = m_scene->GetChildCount();
  const wxRect stage = m_frame->GetStage()->GetScreenRect();
  DragScreen(content->GetTree()->ClientToScreen(sr.GetPosition() + wxPoint(sr.width / 2, sr.height / 2)),
             wxPoint(stage.x + stage.width / 2, stage.y + stage.height / 2));
  EXPECT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3));
  EXPECT_TRUE(m_scene->GetChildren().GetHead()->IsLibraryInstance());
  EXPECT_EQ(Undos(), beforeDrop + 1);
  Screenshot(m_frame, "09-dropped");

  // The history lists every edit, the newest on top.
  auto* history = FindPanel<CUndoHistoryPage>();
  ASSERT_NE(history, nullptr);
  Activate(history);
  ASSERT_EQ(history->GetRows().rows.size(), Undos() + 1);
  EXPECT_TRUE(history->GetRows().rows.front().label.Find(CString(u"Add instance of Star")) == 0);
  Screenshot(m_frame, "10-history");

  // The timeline's menu over a frame of b's row offers the effects b
  // takes; Place is added at that frame as one undo entry.
  Activate(timelinePage);
  Pump(0.2);
  int row = -1;
  const auto& rows = timeline->GetModel().GetRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].object == m_b) row = int(i);
  ASSERT_GT(row, 0);
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    wxMenuItem* place = menu.FindItem(WxIdFromCommand(35021));
    offered = place && place->IsEnabled();
    return offered ? place->GetId() : wxID_NONE;
  });
  const size_t beforePlace = Undos();
  m_sim.MouseMove(timeline->ClientToScreen(timeline->PointOfCell(row, 20) + wxPoint(2, 2)));
  Pump(0.1);
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  const bool placed = PumpUntil([&] {
    for (CEffectObj* e : m_b->GetEffectList().GetEffects())
      if (e->IsPlaceEffect() && e->GetStartFrame() == 20) return true;
    return false;
  }, 5);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(placed);
  EXPECT_EQ(Undos(), beforePlace + 1);
  Screenshot(m_frame, "11-place-from-timeline-menu");
}

// The undo history panel: empty and disabled before the first edit; then
// each edit's label, the newest on top, with "Original or empty document"
// at the bottom and the row of the last edit in effect selected. A
// double-click on a row goes back (or forward) to the state after that
// edit; on the bottom row, to the movie as it was before any.
TEST_F(PanelScenario, TheUndoHistoryListsTheStatesAndJumpsOnADoubleClick) {
  auto* history = FindPanel<CUndoHistoryPage>();
  ASSERT_NE(history, nullptr);
  Activate(history);
  wxListCtrl* list = history->GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Undos(), 0u);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(list->IsEnabled()) << "nothing to step to";
  // The name of shape a as the movie has it now (an undo reads the movie
  // back: the objects are new ones).
  const auto nameOfA = [&] {
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    for (POSITION p = scene ? scene->GetChildren().GetHeadPosition() : nullptr; p;)
      if (CDorvoObj* c = scene->GetChildren().GetNext(p); c->IsGraphicObj()) return c->GetName().ToUtf8();
    return std::string();
  };
  for (const char16_t* name : {u"one", u"two", u"three"}) {
    DocUpdateScope scope(m_doc);
    m_doc->GetDocObj()->RecordCommandState(CString(u"Rename to ") + CString(name));
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    for (POSITION p = scene->GetChildren().GetHeadPosition(); p;)
      if (CDorvoObj* c = scene->GetChildren().GetNext(p); c->IsGraphicObj()) {
        c->SetName(CString(name));
        break;
      }
  }
  const auto texts = [&] {
    std::vector<std::string> out;
    for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i).utf8_string());
    return out;
  };
  const auto selected = [&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); };
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 4; }, 3));
  EXPECT_EQ(texts(), (std::vector<std::string>{"Rename to three", "Rename to two", "Rename to one",
                                               "Original or empty document"}));
  EXPECT_EQ(list->GetColumnCount(), 2);
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  list->GetColumn(0, column);
  EXPECT_EQ(column.GetText(), "State description");
  EXPECT_EQ(selected(), 0) << "every edit in effect: the top row";
  EXPECT_TRUE(list->IsEnabled());
  Screenshot(m_frame, "01-three-edits");
  const auto doubleClick = [&](long row) {
    list->EnsureVisible(row);
    Pump(0.1);
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(row, r));
    m_sim.MouseMove(list->ClientToScreen(wxPoint(r.x + 30, r.y + r.height / 2)));
    Pump(0.2);
    m_sim.MouseDblClick();
    Pump(0.5);
  };
  doubleClick(3);
  EXPECT_TRUE(PumpUntil([&] { return nameOfA() == "a"; }, 5)) << "back to the original: " << nameOfA();
  EXPECT_TRUE(PumpUntil([&] { return selected() == list->GetItemCount() - 1; }, 3)) << "nothing left to undo";
  Screenshot(m_frame, "02-original");
  doubleClick(0);
  EXPECT_TRUE(PumpUntil([&] { return nameOfA() == "three"; }, 5)) << "forward to the newest: " << nameOfA();
  EXPECT_TRUE(PumpUntil([&] { return list->GetItemCount() == 4 && selected() == 0; }, 3));
  doubleClick(2);
  EXPECT_TRUE(PumpUntil([&] { return nameOfA() == "one"; }, 5)) << "to the state after the first edit: " << nameOfA();
  EXPECT_TRUE(PumpUntil([&] { return list->GetItemText(selected()) == "Rename to one"; }, 3));
  Screenshot(m_frame, "03-after-the-first");
}

// The Transform panel's own fields and buttons, each through the mouse and
// keys: a typed width, the aspect lock that makes the height follow what is
// typed, flip and quarter turn, the transform copied from one shape and
// pasted onto another, reset, and the group option. One undo entry each.
TEST_F(PanelScenario, TheTransformPanelsFieldsAndButtons) {
  // The option is the program's: the tests after this one find it as it was.
  struct SKeepGroupOption {
    const bool was = transform_as_group::IsEnabled();
    ~SKeepGroupOption() { transform_as_group::SetEnabled(was); }
  } keep;
  transform_as_group::SetEnabled(false);
  Select(m_a);
  auto* transform = FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  Activate(transform);
  ASSERT_TRUE(PumpUntil([&] { return transform->GetValues().objectCount == 1; }, 3));
  EXPECT_EQ(transform->GetPanelName(), "Transform");
  ASSERT_TRUE(transform->GetValues().height.determined);
  const double height = transform->GetValues().height.value;
  EXPECT_NEAR(height, 50, 1.5);
  auto near = [](const Mixed<double>& v, double expected) { return v.determined && std::fabs(v.value - expected) < 0.1; };

  size_t undos = Undos();
  TypeInto(transform->GetField(CTransformPage::kWidth), "150");
  EXPECT_TRUE(PumpUntil([&] { return near(transform->GetValues().width, 150); }, 3));
  EXPECT_TRUE(near(transform->GetValues().height, height));
  EXPECT_EQ(Undos(), ++undos);

  // The aspect lock: the height follows the width while it is typed, and
  // both are applied together.
  ClickOn(transform->GetAspectLock());
  EXPECT_TRUE(PumpUntil([&] { return m_a->IsAspectLockedForScaling(); }, 3));
  EXPECT_EQ(Undos(), ++undos);
  wxTextCtrl* width = transform->GetField(CTransformPage::kWidth);
  ClickOn(width);
  width->SetFocus();
  m_sim.Char('A', wxMOD_CONTROL);
  m_sim.Text("75");
  Pump(0.3);
  const double follows = std::round(height * 100 * 75 / transform->GetValues().width.value) / 100;
  EXPECT_EQ(transform->GetField(CTransformPage::kHeight)->GetValue(), wxString::Format("%g", follows));
  EXPECT_EQ(Undos(), undos) << "nothing applied while typing";
  Screenshot(m_frame, "transform-01-locked-typing");
  m_sim.Char(WXK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return near(transform->GetValues().width, 75); }, 3));
  EXPECT_TRUE(near(transform->GetValues().height, follows));
  EXPECT_EQ(Undos(), ++undos);

  // Flip, then a quarter turn.
  ClickOn(transform->FindWindow(CTransformPage::kIdFlipH));
  CMatrix3 m;
  m_a->GetMatrix(m);
  EXPECT_LT(m[0] * m[4] - m[1] * m[3], 0) << "flipped";
  EXPECT_EQ(Undos(), ++undos);
  ClickOn(transform->FindWindow(CTransformPage::kIdFlipH));
  EXPECT_EQ(Undos(), ++undos);
  ClickOn(transform->FindWindow(CTransformPage::kIdRotate90));
  EXPECT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(90); }, 3));
  EXPECT_EQ(Undos(), ++undos);
  Screenshot(m_frame, "transform-02-turned");

  // Copied from a, pasted onto b.
  ClickOn(transform->FindWindow(CTransformPage::kIdCopy));
  EXPECT_EQ(Undos(), undos) << "copying changes nothing";
  Select(m_b);
  ASSERT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(0); }, 3));
  ClickOn(transform->FindWindow(CTransformPage::kIdPaste));
  EXPECT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(90); }, 3));
  EXPECT_TRUE(transform->GetValues().aspectLock.Is(true));
  EXPECT_EQ(Undos(), ++undos);
  Screenshot(m_frame, "transform-03-pasted");
  ClickOn(transform->FindWindow(CTransformPage::kIdReset));
  EXPECT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(0); }, 3));
  EXPECT_TRUE(transform->GetValues().scaleX.Is(100));
  EXPECT_TRUE(transform->GetValues().aspectLock.Is(false));
  EXPECT_EQ(Undos(), ++undos);

  // The group option is the one the stage reads.
  ClickOn(transform->GetGroup());
  EXPECT_TRUE(transform_as_group::IsEnabled());
  ClickOn(transform->GetGroup());
  EXPECT_FALSE(transform_as_group::IsEnabled());
  EXPECT_EQ(Undos(), undos);
  Screenshot(m_frame, "transform-04-reset");

  // With the fill transform tool the panel edits b's gradient.
  {
    ShapePageEdits gradient;
    gradient.fillKind = FillKind::Linear;
    gradient.gradient = shape_page::TwoStops(CColor(255, 255, 255), CColor(30, 30, 200));
    ASSERT_TRUE(shape_page::Apply(m_doc, {m_b}, gradient));
  }
  undos = Undos();
  auto tool = [&](unsigned command) {
    wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(command));
    m_frame->GetEventHandler()->ProcessEvent(pick);
    Pump(0.3);
  };
  tool(stage_cmd::kFillTransformTool);
  ASSERT_TRUE(PumpUntil([&] { return transform->GetValues().fill; }, 3));
  EXPECT_EQ(transform->GetLabel(), "Fill Transform");
  EXPECT_EQ(transform->GetResetTip(), "Fit to shape");
  CMatrix3 placed;
  m_b->GetMatrix(placed);
  TypeInto(transform->GetField(CTransformPage::kRotation), "30");
  EXPECT_TRUE(PumpUntil([&] { return transform->GetValues().rotation.Is(30); }, 3));
  EXPECT_EQ(Undos(), ++undos);
  CMatrix3 still;
  m_b->GetMatrix(still);
  EXPECT_TRUE(still == placed) << "the shape itself stays";
  Screenshot(m_frame, "transform-05-fill");
  tool(stage_cmd::kSelectTool);
  EXPECT_TRUE(PumpUntil([&] { return !transform->GetValues().fill; }, 3));
  EXPECT_EQ(transform->GetLabel(), "Transform");
}

// The timeline's corner leads to the scene before and after, and the
// timeline's own row heads its flag columns with their pictures.
TEST_F(PanelScenario, TheTimelinesCornerAndFlagHeadings) {
  auto* timelinePage = FindPanel<CTimelinePage>();
  ASSERT_NE(timelinePage, nullptr);
  Activate(timelinePage);
  CTimelineCtrl* timeline = timelinePage->GetTimelineCtrl();
  CSceneObj* second = nullptr;
  {
    DocUpdateScope scope(m_doc);
    second = new CSceneObj(m_doc->GetDocObj());
    m_doc->GetDocObj()->AddChildTail(second);
    second->SetName(CString(u"Finale"));
  }
  ASSERT_TRUE(PumpUntil([&] { return timeline->GetModel().GetCorner().next == second; }, 3));
  EXPECT_EQ(timeline->GetModel().GetCorner().previous, nullptr);
  EXPECT_EQ(timeline->GetModel().GetCorner().nextName, CString(u"Finale"));
  Pump(0.3);
  // Each flag column of row 0 shows its picture, as the timeline paints.
  const wxSize size = timeline->GetClientSize();
  wxBitmap painted(size.x, size.y, 24);
  {
    wxMemoryDC dc(painted);
    PaintTimeline(dc, timeline->GetMetrics(), timeline->GetModel(), TimelinePaintState());
  }
  const wxImage picture = painted.ConvertToImage();
  for (int i = 0; i < 3; ++i) {
    const CRect cell = timeline->GetMetrics().FlagColumnRect(0, i);
    EXPECT_GT(DarkPixels(picture, wxRect(cell.left, cell.top, cell.Width(), cell.Height())), 3) << "column " << i;
  }
  Screenshot(m_frame, "timeline-corner-scene-1");

  const CRect next = timeline->GetMetrics().CornerHalf(1);
  m_sim.MouseMove(timeline->ClientToScreen(wxPoint(next.CenterPoint().x, next.CenterPoint().y)));
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return timeline->GetModel().GetTimeline() == second; }, 3));
  EXPECT_EQ(timeline->GetModel().GetCorner().previous, m_scene);
  EXPECT_EQ(timeline->GetModel().GetCorner().next, nullptr);
  Screenshot(m_frame, "timeline-corner-scene-2");
  const CRect previous = timeline->GetMetrics().CornerHalf(0);
  m_sim.MouseMove(timeline->ClientToScreen(wxPoint(previous.CenterPoint().x, previous.CenterPoint().y)));
  Pump(0.1);
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return timeline->GetModel().GetTimeline() == m_scene; }, 3));

  // A movie clip opened in place: the corner closes it, with its icon.
  CSpriteObj* clip = nullptr;
  {
    // Opened on its own timeline, as the movie keeps a clip being edited.
    DocUpdateScope scope(m_doc);
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"spinner"));
    test_support::AddRectShape(*clip, CColor(0, 160, 0), 0, 0, 400, 400, false);
    m_scene->SelectChild(clip);
    clip->Expand(true, false);
    clip->SetEditedInOwnTimeline(true);
  }
  ASSERT_TRUE(PumpUntil([&] { return timeline->GetModel().GetTimeline() == clip; }, 3));
  const TimelineCorner& corner = timeline->GetModel().GetCorner();
  EXPECT_EQ(corner.kind, TimelineCorner::kClip);
  EXPECT_EQ(corner.text.ToUtf8(), "Close Movie Clip");
  EXPECT_EQ(corner.icon, TimelineCorner::kCloseClipIcon);
  Pump(0.3);
  {
    const wxSize clientSize = timeline->GetClientSize();
    wxBitmap shown(clientSize.x, clientSize.y, 24);
    {
      wxMemoryDC dc(shown);
      PaintTimeline(dc, timeline->GetMetrics(), timeline->GetModel(), TimelinePaintState());
    }
    const CRect whole = timeline->GetMetrics().CornerRect();
    wxRect leading(whole.left, whole.top, whole.Height(), whole.Height());
    EXPECT_GT(DarkPixels(shown.ConvertToImage(), leading.Deflate(3)), 5) << "the icon in the corner's leading square";
  }
  Screenshot(m_frame, "timeline-corner-clip");
  const wxPoint middle(timeline->GetMetrics().CornerRect().CenterPoint().x,
                       timeline->GetMetrics().CornerRect().CenterPoint().y);
  m_sim.MouseMove(timeline->ClientToScreen(middle));
  Pump(0.1);
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return timeline->GetModel().GetTimeline() == m_scene; }, 3)) << "the clip closed";
  EXPECT_FALSE(clip->IsExpanded());
  EXPECT_EQ(m_scene->GetFirstSelectedChild(), clip);
}

// The content panel's movie mode by the mouse: its Movie button lists the
// colours and strokes the shapes use, each group opens and closes by a
// double click on its heading, a click chooses a resource, and Reload is
// offered for the movie's own sound, not for a colour; Library goes back.
// The outline's right click on an object opens the stage's object menu,
// whose Arrange popup sends it to the back (one undo entry).
TEST_F(PanelScenario, TheContentPanelsMovieModeAndTheOutlinesObjectMenu) {
  CAudioObj* sound = nullptr;
  {
    DocUpdateScope scope(m_doc);
    sound = new CAudioObj(m_scene);
    sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    m_scene->AddChildTail(sound);
    sound->SetName(CString(u"beep"));
  }
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  Activate(content);
  ClickOn(content->FindWindow(CContentPage::kMovieModeId));
  ASSERT_TRUE(PumpUntil([&] { return !content->IsLibraryMode(); }, 3));
  const ContentTreeModel& model = content->GetModel();
  auto groupRow = [&](int group) {
    for (int row = 0; row < int(model.GetItems().size()); ++row)
      if (model.IsGroupRow(row) && model.GroupOfRow(row) == group) return row;
    return -1;
  };
  for (int group : {ContentTreeModel::kScenes, ContentTreeModel::kShapes, ContentTreeModel::kStrokes,
                    ContentTreeModel::kColors, ContentTreeModel::kSoundtracks})
    EXPECT_GE(groupRow(group), 0) << CString(ContentTreeModel::GroupLabel(group)).ToUtf8();
  Screenshot(m_frame, "content-movie-mode");
  CXTree* tree = content->GetTree();
  auto rowScreen = [&](int row) {
    tree->EnsureVisible(row);
    Pump(0.05);
    wxRect r;
    EXPECT_TRUE(tree->GetRowRect(row, r, true));
    return tree->ClientToScreen(r.GetPosition() + wxPoint(std::min(r.width / 2, 20), r.height / 2));
  };
  // A double click on the Color Resources heading closes it, another
  // opens it again.
  auto colourItems = [&] {
    int n = 0;
    for (int row = 0; row < int(model.GetItems().size()); ++row)
      if (!model.IsGroupRow(row) && model.GroupOfRow(row) == ContentTreeModel::kColors) ++n;
    return n;
  };
  const int colours = colourItems();
  EXPECT_EQ(colours, 4) << "a's and b's fills and lines";
  m_sim.MouseMove(rowScreen(groupRow(ContentTreeModel::kColors)));
  Pump(0.1);
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return colourItems() == 0; }, 3));
  Screenshot(m_frame, "content-colours-closed");
  // Clicks must not join the one before them into a double click (on a
  // colour's row that opens its editor and waits for the user).
  int dclick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, tree);
  if (dclick <= 0) dclick = 400;
  auto apartFromTheLastClick = [&] {
    const wxLongLong last = wxGetLocalTimeMillis();
    PumpUntil([&] { return wxGetLocalTimeMillis() - last > dclick * 2; }, 5);
  };
  apartFromTheLastClick();
  m_sim.MouseMove(rowScreen(groupRow(ContentTreeModel::kColors)));
  Pump(0.1);
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return colourItems() == colours; }, 3));
  // The Reload button: the movie's sound reads its file again, a colour
  // has none.
  wxButton* reload = content->GetButton(CContentPage::kReloadId);
  apartFromTheLastClick();
  m_sim.MouseMove(rowScreen(content->FindItem(sound)));
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return content->GetSelectedItem() == sound; }, 3));
  EXPECT_TRUE(reload->IsEnabled());
  Screenshot(m_frame, "content-sound-reloadable");
  const int colourRow = groupRow(ContentTreeModel::kColors) + 1;
  CDorvoObj* colour = content->ObjectOf(colourRow);
  ASSERT_NE(colour, nullptr);
  apartFromTheLastClick();
  m_sim.MouseMove(rowScreen(colourRow));
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return content->GetSelectedItem() && content->GetSelectedItem()->IsContentObj(); }, 3));
  EXPECT_FALSE(reload->IsEnabled());
  EXPECT_TRUE(content->GetButton(CContentPage::kDeleteId)->IsEnabled()) << "an unnamed fill may go";
  Screenshot(m_frame, "content-colour-chosen");
  ClickOn(content->FindWindow(CContentPage::kLibraryModeId));
  ASSERT_TRUE(PumpUntil([&] { return content->IsLibraryMode(); }, 3));
  EXPECT_GE(content->FindItem(m_star), 0);

  // The outline: the stage's object menu on b's row.
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Activate(outline);
  CXTree* outlineTree = outline->GetTree();
  const int bRow = outline->FindItem(m_b);
  ASSERT_GE(bRow, 0);
  outlineTree->EnsureVisible(bRow);
  Pump(0.1);
  wxRect br;
  ASSERT_TRUE(outlineTree->GetRowRect(bRow, br, true));
  std::vector<std::string> popups;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (item->GetSubMenu()) popups.push_back(item->GetItemLabelText().ToStdString());
    wxMenuItem* back = menu.FindItem(WxIdFromCommand(33465));
    return back ? back->GetId() : wxID_NONE;
  });
  const size_t before = Undos();
  const int first = m_scene->GetChildIndex(m_scene->FindChild(m_b));
  m_sim.MouseMove(outlineTree->ClientToScreen(br.GetPosition() + wxPoint(4, br.height / 2)));
  Pump(0.1);
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  const bool moved = PumpUntil([&] { return m_scene->GetChildIndex(m_scene->FindChild(m_b)) != first; }, 5);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(moved) << "sent to the back";
  EXPECT_EQ(Undos(), before + 1);
  for (const char* popup : {"Script", "Effect", "Library", "Grouping", "Arrange"})
    EXPECT_NE(std::find(popups.begin(), popups.end(), popup), popups.end()) << popup;
  Screenshot(m_frame, "outline-object-menu-sent-back");
}

// A static text turned to flow down in columns draws its letters within
// its box on the stage.
TEST_F(PanelScenario, AVerticalStaticTextDrawsInsideItsBox) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  {
    // Where the stage window shows it whole, away from the two shapes.
    DocUpdateScope scope(m_doc);
    const wxSize window = stage->GetClientSize();
    CMatrix3 at;
    at.SetTranslation(stage->Controller().WindowToDoc(CDoublePoint(window.x * 0.7, window.y * 0.5)));
    m_text->SetMatrix(at);
  }
  Select(m_text);
  Pump(0.3);
  wxCommandEvent flow(wxEVT_MENU, WxIdFromCommand(doccmd::text::TextFlowCommand(1)));
  m_frame->GetEventHandler()->ProcessEvent(flow);
  ASSERT_TRUE(PumpUntil([&] { return m_text->orientation == 1; }, 3));
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
  }
  Pump(0.3);
  CDoubleRect box;
  m_text->GetBoundsInParent(box, nullptr, false);
  const CDoublePoint topLeft = stage->Controller().DocToWindow(CDoublePoint(box.left, box.top));
  const CDoublePoint bottomRight = stage->Controller().DocToWindow(CDoublePoint(box.right, box.bottom));
  const wxRect inside(int(topLeft.x) - 2, int(topLeft.y) - 2, int(bottomRight.x - topLeft.x) + 4,
                      int(bottomRight.y - topLeft.y) + 4);
  ASSERT_GT(inside.width, 4);
  const wxImage picture = stage->RenderToBitmap().ConvertToImage();
  Screenshot(m_frame, "vertical-text");
  EXPECT_GT(DarkPixels(picture, inside), 20) << "the letters are drawn";
  const wxRect right(inside.GetRight() + 1, inside.y, 80, inside.height);
  const wxRect left(inside.x - 80, inside.y, 80, inside.height);
  EXPECT_LT(DarkPixels(picture, right), 3) << "nothing right of the box";
  EXPECT_LT(DarkPixels(picture, left), 3) << "nothing left of the box";
}

}  // namespace
}  // namespace app_test
