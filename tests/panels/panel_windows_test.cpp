// The movie panels in Kovrin's own main frame (under Xvfb): they follow the
// selection and the current frame through the frame's refresh walk, once
// per update scope and never per object, and their controls edit through
// the document (one undo entry each).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "document/content_list.h"
#include "document/doc_update_scope.h"
#include "panel_fixtures.h"
#include "panels/content/content_drag.h"
#include "panels/content/content_panel.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/trees/outline_panel.h"
#include "properties/shape/shape_page.h"
#include "properties/transform/transform_page.h"
#include "properties/undo_history.h"
#include "shell/dorvo_frame.h"
#include "styles/ui/gradient_bar.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

using panels_test::AddEffect;
using panels_test::AddShape;
using test_support::Pump;
using test_support::Screenshot;

class PanelApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

template <class P>
P* FindPanel() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<P*>(bar)) return p;
  return nullptr;
}

class PanelWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StartToolkit("panels-test", [] { return new PanelApp(); }))
        << "no display to run window tests on";
    m_frame = new CDorvoFrame;
    ASSERT_TRUE(m_frame->LoadFrame(nullptr, "Kovrin", wxPoint(0, 0), wxSize(1100, 800)));
    m_movies = std::make_unique<CMovieDocuments>(m_frame);
    m_frame->SetMovies(m_movies.get());
    m_frame->Show();
    m_frame->ResetToDefaultLayout();
    m_frame->GetDockManager()->Realize();
    m_doc = dynamic_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString()));
    ASSERT_NE(m_doc, nullptr);
    m_movies->ActivateDocument(m_doc, true);
    CDocObj* root = m_doc->GetDocObj();
    root->ClearMovie();
    m_scene = new CSceneObj(root);
    root->AddChildTail(m_scene);
    m_scene->SetName(CString(u"Scene 1"));
    root->ClearSelection();
    root->AddChildToSelection(m_scene, false);
    Pump(0.2);
  }
  void TearDown() override {
    if (m_frame) m_frame->SetMovies(nullptr);
    m_movies.reset();
    if (m_frame) m_frame->Destroy();
    Pump(0.05);
    CDorvoObj::DeletePendingObjects();
  }
  // An edit of the document as a command makes it: inside one scope.
  template <class F>
  void Edit(F&& f) {
    DocUpdateScope scope(m_doc);
    f();
  }

  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  CDorvoFrame* m_frame = nullptr;
  std::unique_ptr<CMovieDocuments> m_movies;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
};

TEST_F(PanelWindows, SelectingAThousandObjectsRefreshesEachPanelOnce) {
  Edit([&] {
    for (int i = 0; i < 1000; ++i) AddShape(*m_scene, CColor(255, 0, 0), 20, nullptr);
  });
  auto* timeline = FindPanel<CTimelinePage>();
  auto* outline = FindPanel<COutlinePage>();
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(timeline, nullptr);
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(object, nullptr);
  const int walks = CMoviePanel::GetRefreshWalkCount();
  const int timelineRefreshes = timeline->GetRefreshCount();
  const int objectRefreshes = object->GetRefreshCount();
  Edit([&] { m_scene->SelectAllChildren(true); });
  EXPECT_EQ(CMoviePanel::GetRefreshWalkCount(), walks + 1);
  EXPECT_EQ(timeline->GetRefreshCount(), timelineRefreshes + 1);
  EXPECT_EQ(object->GetRefreshCount(), objectRefreshes + 1);
  // And they show the new selection.
  EXPECT_EQ(object->GetValues().shapeCount, 1000);
  EXPECT_TRUE(object->GetValues().fillColor.Is(CColor(255, 0, 0)));
  EXPECT_EQ(timeline->GetTimelineCtrl()->GetModel().GetChildCount(), 1000);
  EXPECT_TRUE(timeline->GetTimelineCtrl()->GetModel().GetRows()[1].selected);
  EXPECT_EQ(outline->GetModel().GetItems().size(), 1001u);
  Screenshot(m_frame, "thousand");
  // Moving the frame cursor changes nothing the outline shows: its tree
  // keeps its items instead of being filled again.
  const wxTreeItemId first = outline->FindItem(m_scene->GetChildren().GetHead());
  ASSERT_TRUE(first.IsOk());
  Edit([&] { m_scene->SetCurrentFrame(12, false); });
  EXPECT_EQ(timeline->GetRefreshCount(), timelineRefreshes + 2);
  EXPECT_TRUE(outline->FindItem(m_scene->GetChildren().GetHead()) == first);
}

TEST_F(PanelWindows, PanelsFollowTheFrameAndEditThroughTheDocument) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(0, 0, 255), 20, u"a");
    AddShape(*m_scene, CColor(0, 255, 0), 40, u"b");
    AddEffect(*a, 0, 10);
    m_scene->SelectChild(a);
    m_scene->SetCurrentFrame(4, false);
  });
  auto* timeline = FindPanel<CTimelinePage>();
  ASSERT_NE(timeline, nullptr);
  CTimelineCtrl* ctrl = timeline->GetTimelineCtrl();
  ASSERT_EQ(ctrl->GetModel().GetChildCount(), 2);
  EXPECT_EQ(ctrl->GetModel().GetRows()[1].bars.size(), 1u);

  // The Transform panel writes a typed rotation as one undo entry.
  auto* transform = FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  EXPECT_TRUE(transform->GetValues().rotation.Is(0));
  const size_t undo = m_doc->GetStateList()->GetCount();
  wxTextCtrl* rotation = transform->GetField(CTransformPage::kRotation);
  rotation->ChangeValue("45");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, rotation->GetId());
  enter.SetEventObject(rotation);
  rotation->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  EXPECT_TRUE(transform->GetValues().rotation.Is(45));

  // The history lists the edit.
  auto* history = FindPanel<CUndoHistoryPage>();
  ASSERT_NE(history, nullptr);
  ASSERT_FALSE(history->GetEntries().empty());
  EXPECT_EQ(history->GetList()->GetCount(), history->GetEntries().size());
  Screenshot(m_frame, "edited");
}

TEST_F(PanelWindows, TheObjectPanelShowsOnePageForTheSelection) {
  CSpriteObj* clip = nullptr;
  CGraphicObj* shape = nullptr;
  Edit([&] {
    clip = new CSpriteObj(m_scene, true);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    shape = AddShape(*m_scene, CColor(1, 2, 3), 20, u"shape");
    m_scene->ClearSelection();
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto shown = [&](int id) { return object->FindWindow(id)->IsShown(); };
  // Nothing selected: the scene page.
  EXPECT_TRUE(shown(CObjectPage::kSceneBox));
  EXPECT_FALSE(shown(CObjectPage::kShapeBox));
  Edit([&] { m_scene->SelectChild(clip); });
  EXPECT_TRUE(shown(CObjectPage::kClipBox));
  EXPECT_FALSE(shown(CObjectPage::kSceneBox));
  // A click on Loop writes it to the clip as one undo entry.
  auto* loop = dynamic_cast<wxCheckBox*>(object->FindWindow(CObjectPage::kClipLoop));
  ASSERT_NE(loop, nullptr);
  const bool was = !clip->IsStopAtEnd();
  const size_t undo = m_doc->GetStateList()->GetCount();
  loop->SetValue(!was);
  wxCommandEvent click(wxEVT_CHECKBOX, loop->GetId());
  click.SetEventObject(loop);
  click.SetInt(!was);
  loop->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(!clip->IsStopAtEnd(), !was);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  // A clip and a shape: the shape page.
  Edit([&] { m_scene->AddChildToSelection(shape, false); });
  EXPECT_TRUE(shown(CObjectPage::kShapeBox));
  EXPECT_FALSE(shown(CObjectPage::kClipBox));
}

TEST_F(PanelWindows, TheGradientBarsStopsBecomeTheFillsGradient) {
  CGraphicObj* shape = nullptr;
  Edit([&] {
    shape = AddShape(*m_scene, CColor(200, 0, 0), 20, u"shape");
    m_scene->SelectChild(shape);
  });
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  linear.gradient = shape_page::TwoStops(CColor(200, 0, 0), CColor(255, 255, 255));
  ASSERT_TRUE(shape_page::Apply(m_doc, {shape}, linear));
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto* bar = dynamic_cast<CGradientBar*>(object->FindWindow(CObjectPage::kGradientBar));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetModel().GetStops().size(), 2u);
  // A click in the middle of the bar adds a stop: one undo entry, three
  // stops in the fill.
  const size_t undo = m_doc->GetStateList()->GetCount();
  bar->GetModel().AddStopAt(bar->GetModel().XFromRatio(128));
  wxCommandEvent changed(wxEVT_GRADIENT_BAR_CHANGED, bar->GetId());
  changed.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(changed);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  ASSERT_TRUE(object->GetValues().gradient.determined);
  EXPECT_EQ(object->GetValues().gradient.value.size(), 3u);
  EXPECT_EQ(shape_page::Read({shape}).gradient.value.size(), 3u);
}

TEST_F(PanelWindows, ALibrarySymbolDroppedOnADropSitePlacesAnInstance) {
  CSpriteObj* star = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    star = new CSpriteObj(library, true);
    library->AddChildTail(star);
    star->SetName(CString(u"Star"));
    AddShape(*star, CColor(9, 9, 9), 0, u"point");
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->FindItem(star).IsOk());
  // A site that places at its client point (in pixels) on the current
  // timeline, as the stage does.
  auto* siteFrame = new wxFrame(nullptr, wxID_ANY, "site", wxPoint(300, 300), wxSize(200, 200));
  siteFrame->Show();
  wxWindow* site = new wxWindow(siteFrame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  content_drag::RegisterDropSite(site, [&](CDorvoObj* item, const wxPoint& p) {
    return tree_edit::PlaceLibraryItem(m_doc, *m_scene, *item, CDoublePoint(p.x * 20.0, p.y * 20.0)) != nullptr;
  });
  Pump(0.1);
  const wxPoint screen = site->ClientToScreen(wxPoint(30, 40));
  EXPECT_EQ(content_drag::FindDropSite(screen), site);
  ASSERT_TRUE(content_drag::DropAt(star, screen));
  ASSERT_EQ(m_scene->GetChildCount(), 1);
  CDorvoObj* placed = m_scene->GetChildren().GetHead();
  EXPECT_TRUE(placed->IsLibraryInstance());
  EXPECT_EQ(placed->GetPlacementMatrix().GetTranslation(), CDoublePoint(600, 800));
  // Over a window that is no drop site (the timeline) nothing happens.
  wxWindow* timeline = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const wxRect tr = timeline->GetScreenRect();
  EXPECT_FALSE(content_drag::DropAt(star, wxPoint(tr.x + tr.width / 2, tr.y + tr.height / 2)));
  siteFrame->Destroy();
  Pump(0.1);
  EXPECT_NE(content_drag::FindDropSite(screen), site);
}

}  // namespace
