// The content panel, the timeline, the outline and a custom effect's
// formula in the real application, by the mouse where a user would use
// them: the content panel's modes and groups, a library image dragged onto
// the stage and dropped on the outline, a movie clip added in the middle
// of the stage; three effects chosen by clicks and Ctrl-clicks and dragged
// together (one undo entry), a frame event dragged to another frame, two
// objects reordered by their names (the object moving as the pointer
// passes rows and on to the end while held below them), one shown alone
// by an Alt-click and all again by a second; every object locked by a
// Ctrl-click; a custom parameter named on the Author page, used in a
// formula given by a right click and changed on the Custom page changes
// the exported motion; the movie is saved, opened again and exported.
// Screenshots of each step.
// (Several items deleted together, the Parameters panel on two components
// and the hook editor have their own window tests.)
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "app_env.h"
#include "components/component_parameters.h"
#include "effect_editor/effect_page_view.h"
#include "effect_editor/effect_settings_panel.h"
#include "effect_editor/effect_sheet_dlg.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/script_edit.h"
#include "effects/effect_options.h"
#include "shell/command_table.h"
#include "platform/profile.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "document/content_list.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "effects/types/effect_squeeze.h"
#include "effects/types/effect_transform.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "panels/content/content_drag.h"
#include "panels/content/content_panel.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "stage/stage_window.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/find_panel.h"
#include "support/made_images.h"
#include "support/rect_shape.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

using test_support::FindPanel;

CGraphicObj* AddBox(CSymbolObj& parent, const char16_t* name, int x) {
  return test_support::AddRectShape(parent, CColor(30, 120, 200), x, 0, x + 1000, 1000, false, name);
}

class PanelsWholeScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    m_root = m_doc->GetDocObj();
    m_scene = dynamic_cast<CSceneObj*>(m_root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
  }
  void Activate(XDockingDialogBar* bar) {
    m_frame->ShowPanelBar(bar);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(bar->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    PumpUntil([&] { return bar->IsShownOnScreen(); }, 5);
    Pump(0.2);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  void ClickOn(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    test_support::ClickMiddleOf(m_sim, w);
  }
  void DragScreen(const wxPoint& from, const wxPoint& to) {
    m_sim.MouseMove(from);
    Pump(0.1);
    m_sim.MouseDown();
    Pump(0.1);
    for (int i = 1; i <= 8; ++i) {
      m_sim.MouseMove(from + (to - from) * i / 8);
      Pump(0.05);
    }
    m_sim.MouseUp();
    Pump(0.3);
  }
  wxPoint RowPoint(CContentPage* content, CDorvoObj* item) {
    CXTree* tree = content->GetTree();
    const int row = content->FindItem(item);
    EXPECT_GE(row, 0);
    tree->EnsureVisible(row);
    wxRect r;
    tree->GetRowRect(row, r, true);
    return tree->ClientToScreen(r.GetPosition() + wxPoint(std::min(r.width / 2, 20), r.height / 2));
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
  kovrin::test::TempDir m_dir;
};

TEST_F(PanelsWholeScenario, ContentPanelTimelineOutlineFormulasAndParameters) {
  // A library image, a movie clip, and two boxes with effects.
  const std::string pngPath = m_dir.File("ramp.png");
  const kovrin::test::ImageBytes png =
      MakePng(kovrin::test::RampImage(40, 30, false), kovrin::test::EPngKind::kRgb, false);
  kovrin::test::WriteFileText(pngPath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  CImageObj* image = nullptr;
  CSpriteObj* star = nullptr;
  CGraphicObj *a = nullptr, *b = nullptr;
  {
    DocUpdateScope scope(m_doc);
    UINT message = 0;
    image = dynamic_cast<CImageObj*>(m_root->ImportFile(2, CString::FromUtf8(pngPath), true, message));
    CContentList* library = m_root->EnsureLibrary();
    star = new CSpriteObj(library, true);
    library->AddChildTail(star);
    star->SetName(CString(u"Star"));
    AddBox(*star, u"point", 0);
    a = AddBox(*m_scene, u"a", 0);
    b = AddBox(*m_scene, u"b", 2000);
  }
  ASSERT_NE(image, nullptr);

  // ---- the content panel ----
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  Activate(content);
  ClickOn(content->FindWindow(CContentPage::kMovieModeId));
  ASSERT_TRUE(PumpUntil([&] { return !content->IsLibraryMode(); }, 3));
  EXPECT_GE(content->FindItem(a), 0);
  Screenshot(m_frame, "01-content-movie-mode");
  ClickOn(content->FindWindow(CContentPage::kLibraryModeId));
  ASSERT_TRUE(PumpUntil([&] { return content->IsLibraryMode(); }, 3));
  // Each group closes and opens again.
  for (int g = 0; g < ContentTreeModel::kGroupCount; ++g) {
    content->ExpandGroup(g, false);
    content->ExpandGroup(g, true);
  }
  ASSERT_GE(content->FindItem(image), 0);
  Screenshot(m_frame, "02-content-library-mode");

  // The image dragged onto the stage becomes a picture there.
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const wxRect sr = stage->GetScreenRect();
  size_t undos = Undos();
  DragScreen(RowPoint(content, image), wxPoint(sr.x + sr.width / 3, sr.y + sr.height / 3));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == 3; }, 3)) << "the image lands on the stage";
  EXPECT_TRUE(m_scene->GetFirstSelectedChild() && m_scene->GetFirstSelectedChild()->IsGraphicObj());
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "03-image-dropped");

  // ---- the timeline: three effects of one object dragged together ----
  CEffectObj* effects[3] = {};
  {
    DocUpdateScope scope(m_doc);
    for (int i = 0; i < 3; ++i) {
      auto* e = new CEffectTransform(static_cast<CDorvoObj*>(&b->GetEffectList()));
      e->SetStartFrame(i * 12);
      e->SetDuration(10);
      b->AddEffect(e);
      effects[i] = e;
    }
    b->GetEffectList().ClearSelection();
  }
  auto* timelinePage = FindPanel<CTimelinePage>();
  Activate(timelinePage);
  CTimelineCtrl* ctrl = timelinePage->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  Pump(0.2);
  const int rowB = ctrl->GetModel().FindRow(b);
  ASSERT_GT(rowB, 0);
  // The three chosen by the mouse: a click on the first, Ctrl-clicks on
  // the others.
  auto clickCell = [&](int frame, bool control) {
    m_sim.MouseMove(ctrl->ClientToScreen(ctrl->PointOfCell(rowB, frame)));
    Pump(0.1);
    if (control) m_sim.KeyDown(WXK_CONTROL);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.1);
    if (control) m_sim.KeyUp(WXK_CONTROL);
    Pump(0.2);
  };
  clickCell(2, false);
  clickCell(14, true);
  clickCell(26, true);
  ASSERT_TRUE(PumpUntil([&] {
    return std::all_of(std::begin(effects), std::end(effects),
                       [&](CEffectObj* e) { return b->GetEffectList().IsChildObjectSelected(e); });
  }, 3)) << "three effects chosen";
  undos = Undos();
  DragScreen(ctrl->ClientToScreen(ctrl->PointOfCell(rowB, 14)), ctrl->ClientToScreen(ctrl->PointOfCell(rowB, 17)));
  EXPECT_EQ(effects[0]->GetStartFrame(), 3);
  EXPECT_EQ(effects[1]->GetStartFrame(), 15);
  EXPECT_EQ(effects[2]->GetStartFrame(), 27);
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "05-effects-dragged-together");
  // The drag is one step back and forward again (the undo list keeps the
  // box, its shape and its effects through the movie's archive).
  EXPECT_NO_THROW(m_doc->OnEditUndo());
  EXPECT_TRUE(m_doc->CanRedo());
  EXPECT_NO_THROW(m_doc->OnEditRedo());
  EXPECT_FALSE(m_doc->CanRedo());
  a = dynamic_cast<CGraphicObj*>(m_scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
  b = dynamic_cast<CGraphicObj*>(m_scene->FindDescendantByName(CString(u"b"), false, nullptr, true));
  ASSERT_TRUE(a && b);

  // ---- a frame event dragged to another frame ----
  {
    DocUpdateScope scope(m_doc);
    ASSERT_TRUE(m_scene->SetScriptText(CString(u"onFrame (3) {\n  stop();\n}\n"), false));
    m_scene->ClearSelection();
  }
  ctrl->RefreshFromDocument();
  Pump(0.2);
  ASSERT_NE(ctrl->GetModel().EventAt(2), nullptr);
  undos = Undos();
  DragScreen(ctrl->ClientToScreen(ctrl->PointOfCell(0, 2)), ctrl->ClientToScreen(ctrl->PointOfCell(0, 6)));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetScriptText().Find(u"onFrame (7)") >= 0; }, 3)) << "the event at frame 7";
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "05b-frame-event-dragged");
  EXPECT_NO_THROW(m_doc->OnEditUndo());
  EXPECT_NE(m_scene->GetScriptText().Find(u"onFrame (3)"), -1);
  EXPECT_NO_THROW(m_doc->OnEditRedo());
  EXPECT_NE(m_scene->GetScriptText().Find(u"onFrame (7)"), -1);
  a = dynamic_cast<CGraphicObj*>(m_scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
  b = dynamic_cast<CGraphicObj*>(m_scene->FindDescendantByName(CString(u"b"), false, nullptr, true));
  ASSERT_TRUE(a && b);

  // ---- two objects reordered by dragging a name ----
  ctrl->RefreshFromDocument();
  Pump(0.2);
  auto namePoint = [&](CDorvoObj* o) {
    const int row = ctrl->GetModel().FindRow(o);
    EXPECT_GT(row, 0);
    const CRect flags = ctrl->GetMetrics().FlagColumnRect(row, 0);
    return ctrl->ClientToScreen(wxPoint(flags.left / 2, (flags.top + flags.bottom) / 2));
  };
  const int aBefore = ctrl->GetModel().FindRow(a);
  ASSERT_EQ(ctrl->GetModel().FindRow(b), aBefore + 1);
  auto place = [&](CDorvoObj* o) { return m_scene->GetChildIndex(m_scene->FindChild(o)); };
  undos = Undos();
  // The name is pressed and carried over b's: a moves there while the
  // button is still held.
  const wxPoint fromA = namePoint(a), overB = namePoint(b);
  m_sim.MouseMove(fromA);
  Pump(0.1);
  m_sim.MouseDown();
  Pump(0.1);
  for (int i = 1; i <= 8; ++i) {
    m_sim.MouseMove(fromA + (overB - fromA) * i / 8);
    Pump(0.05);
  }
  ASSERT_TRUE(PumpUntil([&] { return place(a) > place(b); }, 5)) << "a goes below b before the release";
  // Carried on below the timeline's rows: a goes on to the end of the list.
  m_sim.MouseMove(ctrl->ClientToScreen(wxPoint(ctrl->ScreenToClient(overB).x, ctrl->GetClientSize().y + 12)));
  EXPECT_TRUE(PumpUntil([&] { return place(a) == m_scene->GetChildCount() - 1; }, 10)) << "a is the last";
  Screenshot(m_frame, "05c-name-held-below-the-rows");
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return !ctrl->IsDraggingNames(); }, 5));
  ctrl->RefreshFromDocument();
  EXPECT_EQ(Undos(), undos + 1) << "the whole drag is one entry";
  Screenshot(m_frame, "05c-objects-reordered");

  // ---- Alt-click on a show cell: a alone shows ----
  auto altClickShow = [&](CDorvoObj* o) {
    ctrl->RefreshFromDocument();
    const CRect cell = ctrl->GetMetrics().FlagColumnRect(ctrl->GetModel().FindRow(o), 0);
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    e.m_leftDown = true;
    e.SetAltDown(true);
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(e.GetPosition());
    up.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(up);
  };
  undos = Undos();
  altClickShow(a);
  EXPECT_FALSE(a->IsHiddenOwn());
  EXPECT_TRUE(b->IsHiddenOwn());
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "05d-solo");
  // A second Alt-click there shows them all again.
  altClickShow(a);
  EXPECT_FALSE(a->IsHiddenOwn() || b->IsHiddenOwn());
  EXPECT_EQ(Undos(), undos + 2);

  // Place on Stage: the movie clip in the middle of the stage.
  content->SelectItems({star});
  ClickOn(content->GetButton(CContentPage::kAddToStageId));
  CDorvoObj* placed = m_scene->GetFirstSelectedChild();
  ASSERT_TRUE(placed && placed->IsLibraryInstance());
  double w = 0, h = 0;
  m_root->GetStageSize(w, h);
  EXPECT_EQ(placed->GetPlacementMatrix().GetTranslation(), CDoublePoint(w * 10, h * 10));
  Screenshot(m_frame, "04-placed-in-the-middle");

  // ---- the outline: Ctrl-click on a lock cell locks every object ----
  auto* outline = FindPanel<COutlinePage>();
  Activate(outline);
  {
    CXTree* tree = outline->GetTree();
    tree->EnsureVisible(outline->FindItem(a));
    Pump(0.1);
    wxRect cell;
    ASSERT_TRUE(tree->GetFlagRect(outline->FindItem(a), 1, cell));
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    e.SetControlDown(true);
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  EXPECT_TRUE(a->IsLockedOwn() && b->IsLockedOwn());
  Screenshot(m_frame, "06-outline-all-locked");

  // The library image dropped on the outline: a picture placed after the
  // object it is dropped on. The content panel shares the outline's tab
  // group, so the drag's hover and release reach the outline as the
  // content tree sends them.
  {
    CXTree* tree = outline->GetTree();
    const int row = outline->FindItem(a);
    tree->EnsureVisible(row);
    Pump(0.1);
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    const int children = m_scene->GetChildCount();
    undos = Undos();
    const wxPoint at = tree->ClientToScreen(r.GetPosition() + wxPoint(8, r.height / 2));
    content_drag::HoverAt(image, at);
    EXPECT_EQ(tree->GetInsertLine(), row);
    Screenshot(m_frame, "06a-image-over-the-outline");
    ASSERT_TRUE(content_drag::DropAt(image, at));
    content_drag::EndHover();
    ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3)) << "the image lands in the outline";
    EXPECT_EQ(Undos(), undos + 1);
    CDorvoObj* dropped = m_scene->GetFirstSelectedChild();
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->IsGraphicObj());
    EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(dropped)), m_scene->GetChildIndex(m_scene->FindChild(a)) + 1);
    Screenshot(m_frame, "06b-image-dropped-on-the-outline");
  }

  // ---- a custom parameter reaching a formula ----
  CTextObj* text = nullptr;
  CEffectSqueeze* et = nullptr;
  {
    DocUpdateScope scope(m_doc);
    text = new CTextObj(u"Hello", m_scene);
    m_scene->AddChildTail(text);
    text->SetName(CString(u"greeting"));
    auto* e = new CEffectSqueeze(static_cast<CDorvoObj*>(&text->GetEffectList()));
    e->SetStartFrame(0);
    e->SetDuration(10);
    text->AddEffect(e);
    et = e;
  }
  // The effect's pages while authoring: the Author page names a custom
  // parameter, a formula on the X offset uses it, the Custom page changes
  // its value; each change one undo entry.
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(text);
    text->GetEffectList().ClearSelection();
    text->GetEffectList().AddChildToSelection(et, true);
  }
  // Authoring is allowed in the preferences (Options/AllowAuthoring).
  WriteProfileInt(u"Options", u"AllowAuthoring", 1);
  ResetEffectOptionsCache();
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEffectPanel));
  auto* sheet = dynamic_cast<CEffectSheetDlg*>(XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg")));
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return sheet->IsShownOnScreen(); }, 5));
  // The default arrangement keeps the effect panel's group short on this
  // window; the divider above it is dragged up, as a user would, so the
  // pages' fields have room.
  if (CustomDockManager* dock = m_frame->GetDockManager()) {
    const auto& groups = dock->GetLayout().sides[size_t(DockSide::Right)].groups;
    for (size_t g = 1; g < groups.size(); ++g)
      if (std::find(groups[g].panels.begin(), groups[g].panels.end(), CString(u"CEffectSheetDlg")) != groups[g].panels.end()) {
        dock->SetGroupLengths(DockSide::Right, int(g) - 1, 40, 0);
        break;
      }
    Pump(0.2);
  }
  CEffectSettingsPanel* settings = sheet->GetSettings();
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == et; }, 3)) << "the panel shows the text's effect";
  auto* author = dynamic_cast<CFlatCheckBox*>(settings->FindWindow(CEffectSettingsPanel::kAuthorId));
  ASSERT_NE(author, nullptr);
  if (!author->GetValue()) {
    author->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, author->GetId());
    tick.SetEventObject(author);
    tick.SetInt(1);
    author->GetEventHandler()->ProcessEvent(tick);
  }
  ASSERT_TRUE(PumpUntil([&] { return IsEffectCustomEditingEnabled(); }, 3));
  auto pageWith = [&](const wxString& name) -> CEffectPageView* {
    for (int i = 0; i < settings->GetPageCount(); ++i) {
      CEffectPageView* v = settings->GetPageView(settings->GetPageCaption(i));
      if (!v || !v->Has(name)) continue;
      settings->SelectPage(i);
      Pump(0.2);
      return settings->GetPageView(settings->GetPageCaption(i));
    }
    return nullptr;
  };
  // Typed as the user types: a click into the field, the old text
  // selected and replaced, Enter.
  auto typeInto = [&](const wxString& name, const char* typed) {
    CEffectPageView* view = pageWith(name);
    ASSERT_NE(view, nullptr) << name;
    view->MakeVisible(name);
    Pump(0.1);
    wxWindow* control = view->GetControl(name);
    ASSERT_TRUE(control && control->IsShownOnScreen()) << name;
    const wxRect r = control->GetScreenRect();
    m_sim.MouseMove(r.x + std::min(12, r.width / 4), r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.1);
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(typed);
    m_sim.Char(WXK_RETURN);
    Pump(0.3);
  };
  undos = Undos();
  typeInto("variable1", "spread");
  ASSERT_TRUE(PumpUntil([&] { return !et->CustomParameters().empty() && et->CustomParameters()[0].name == CString(u"spread"); }, 3))
      << "the Author page names the parameter";
  EXPECT_EQ(Undos(), undos + 1);
  undos = Undos();
  typeInto("value1", "20");
  ASSERT_TRUE(PumpUntil([&] { return et->CustomParameters()[0].value == CString(u"20"); }, 3)) << "the Custom page sets it";
  EXPECT_EQ(Undos(), undos + 1);
  // The formula: a right click on the setting's control opens its editor.
  CEffectPageView* motion = pageWith("_xoffsetend");
  ASSERT_NE(motion, nullptr);
  motion->MakeVisible("_xoffsetend");
  Pump(0.1);
  {
    wxWindow* control = motion->GetControl("_xoffsetend");
    ASSERT_NE(control, nullptr);
    const wxRect r = control->GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  }
  ASSERT_TRUE(PumpUntil([&] { return motion->GetFormulaEditor() != nullptr; }, 3)) << "the formula editor opens";
  motion->GetFormulaEditor()->SetValue("spread * 10");
  Screenshot(m_frame, "07-formula-editor");
  undos = Undos();
  motion->GetFormulaEditor()->Finish(false);
  Pump(0.2);
  EXPECT_EQ(et->Expressions()[CString(u"_xoffsetend")], CString(u"spread * 10"));
  EXPECT_EQ(Undos(), undos + 1);
  std::vector<BYTE> before, after;
  CString error;
  bool compiled = false;
  ASSERT_NO_THROW(compiled = CompileMovieToSwf(*m_root, CString::FromUtf8(m_dir.File("a.swf")), before, &error)) << "compile";
  ASSERT_TRUE(compiled) << error.ToUtf8();
  undos = Undos();
  typeInto("value1", "40");
  ASSERT_TRUE(PumpUntil([&] { return et->CustomParameters()[0].value == CString(u"40"); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "08-custom-parameter-changed");
  ASSERT_TRUE(CompileMovieToSwf(*m_root, CString::FromUtf8(m_dir.File("b.swf")), after, &error)) << error.ToUtf8();
  EXPECT_NE(before, after) << "the changed parameter changes the exported motion";

  // ---- save, open again, export ----
  const std::string saved = m_dir.File("whole.qmv");
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(saved));
  CDorvoDoc reloaded;
  bool opened = false;
  ASSERT_NO_THROW(opened = reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << "open";
  ASSERT_TRUE(opened) << error.ToUtf8();
  const std::string swf = m_dir.File("whole.swf");
  ASSERT_TRUE(ExportMovieToSwf(*reloaded.GetDocObj(), CString::FromUtf8(swf), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf));
  CDorvoObj* again = reloaded.GetDocObj()->GetChildren().GetHead()->FindDescendantByName(CString(u"a"), false, nullptr, true);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsLockedOwn());
}

// An effect dragged into the name column, past the frames' left edge,
// scrolls the frames on while the pointer is held still there, and lands
// on frames that were out of view at the press: one undo entry.
TEST_F(PanelsWholeScenario, AnEffectHeldPastTheTimelinesEdgeScrollsTheFrames) {
  CGraphicObj* box = nullptr;
  CEffectObj* effect = nullptr;
  {
    DocUpdateScope scope(m_doc);
    box = AddBox(*m_scene, u"box", 0);
    effect = new CEffectTransform(static_cast<CDorvoObj*>(&box->GetEffectList()));
    effect->SetStartFrame(60);
    effect->SetDuration(6);
    box->AddEffect(effect);
    box->GetEffectList().ClearSelection();
  }
  auto* timelinePage = FindPanel<CTimelinePage>();
  Activate(timelinePage);
  CTimelineCtrl* ctrl = timelinePage->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  ctrl->ScrollTo(56, 0);
  Pump(0.2);
  ASSERT_EQ(ctrl->GetMetrics().firstFrame, 56);
  const int row = ctrl->GetModel().FindRow(box);
  ASSERT_GT(row, 0);
  const size_t undos = Undos();
  const wxPoint from = ctrl->ClientToScreen(ctrl->PointOfCell(row, 62));
  const wxPoint names = ctrl->ClientToScreen(wxPoint(ctrl->GetMetrics().nameColumnRight / 2, ctrl->PointOfCell(row, 0).y));
  m_sim.MouseMove(from);
  Pump(0.1);
  m_sim.MouseDown();
  Pump(0.1);
  for (int i = 1; i <= 6; ++i) {
    m_sim.MouseMove(from + (names - from) * i / 6);
    Pump(0.05);
  }
  // Held still over the names: the frames go on scrolling to the first.
  EXPECT_TRUE(PumpUntil([&] { return ctrl->GetMetrics().firstFrame == 0; }, 10)) << ctrl->GetMetrics().firstFrame;
  EXPECT_TRUE(ctrl->IsAutoScrolling());
  Screenshot(m_frame, "09-effect-held-past-the-edge");
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return !ctrl->IsDragging(); }, 5));
  EXPECT_FALSE(ctrl->IsAutoScrolling());
  EXPECT_LT(effect->GetStartFrame(), 56) << "the effect went where the frames scrolled";
  EXPECT_GE(effect->GetStartFrame(), 0);
  EXPECT_EQ(effect->GetDuration(), 6);
  // The press showed the effect's end; the frame cursor went along.
  EXPECT_EQ(m_scene->GetCurrentFrame(), effect->GetLastActiveFrame());
  EXPECT_EQ(Undos(), undos + 1);
  Screenshot(m_frame, "09-effect-dropped-after-scrolling");
  EXPECT_NO_THROW(m_doc->OnEditUndo());
  auto* undone = dynamic_cast<CGraphicObj*>(m_scene->FindDescendantByName(CString(u"box"), false, nullptr, true));
  ASSERT_TRUE(undone && undone->GetEffectList().GetFirstEffect());
  EXPECT_EQ(undone->GetEffectList().GetFirstEffect()->GetStartFrame(), 60);
}

}  // namespace
}  // namespace app_test
