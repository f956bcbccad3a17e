// The docking layer in a frame with a dozen panels: drags by the gripper
// and by the title bar, floating, several panels in one floating frame,
// tab groups, docking into the view's tabs, collapsing a side, splitters
// inside panels, and layouts saved, exported and imported.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/warnings_page.h"
#include "platform/command.h"
#include "platform/resources.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/layout_file.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/workspace.h"
#include "support/artifacts.h"
#include "support/wx_screenshot.h"
#include "test_frame.h"

namespace fw_test {
namespace {

class Docking : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    dock = frame->GetDockManager();
  }
  void TearDown() override {
    CloseFrame(frame);
    WindowTest::TearDown();
  }
  // Shows pending changes and paints.
  void Settle() {
    PumpUntil([&] { return !dock->IsRealizePending(); });
    Pump(0.05);
  }
  DockLocation Where(const char16_t* key) { return dock->GetLayout().Find(key); }
  // The centre of a group's gripper, in its tab window's coordinates.
  static wxPoint GripperOf(XTabControlBar*) {
    const int h = XTabWnd::CaptionHeight();
    return wxPoint(h / 2, h / 2);
  }
  static wxPoint BareCaptionOf(XTabControlBar* g) {
    XTabWnd* t = g->GetTabWnd();
    const CRect tab = t->GetTitleTabRect();
    return wxPoint((tab.right + t->GetButtons()[1].rect.left) / 2, XTabWnd::CaptionHeight() / 2);
  }
  static wxPoint CentreOf(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }
  TestFrame* frame = nullptr;
  CustomDockManager* dock = nullptr;
};

TEST_F(Docking, DefaultArrangementShowsEveryKindOfPlace) {
  Settle();
  Screenshot(frame, "frame");
  ASSERT_NE(dock->GetSideWnd(DockSide::Right), nullptr);
  EXPECT_EQ(dock->GetSideWnd(DockSide::Right)->Groups().size(), 3u);
  XTabControlBar* outline = dock->GetGroupWnd(u"COutlinePage");
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->GetTabWnd()->GetTabRects().size(), 4u) << "a tab group shows its tabs";
  EXPECT_TRUE(dock->FindPanel(u"CEffectPage")->IsShown()) << "the last tab added is active";
  EXPECT_FALSE(dock->FindPanel(u"COutlinePage")->IsShown());
  EXPECT_TRUE(dock->FindPanel(u"CActionPage")->IsShownOnScreen()) << "a panel in the view";
  ASSERT_EQ(dock->GetFloatFrames().size(), 1u);
  EXPECT_TRUE(dock->GetFloatFrames()[0]->IsShown());
  Screenshot(dock->GetFloatFrames()[0], "float");
  EXPECT_EQ(dock->GetSideWnd(DockSide::Right)->GetSize().x, 230);
  EXPECT_EQ(dock->GetSideWnd(DockSide::Top)->GetSize().y, 120);
  // A click on a tab activates its panel.
  XTabWnd* tabs = outline->GetTabWnd();
  const CRect first = tabs->GetTabRects()[0];
  MouseDown(tabs, ToWx(first.CenterPoint()));
  MouseUp(tabs, ToWx(first.CenterPoint()));
  Settle();
  EXPECT_TRUE(dock->FindPanel(u"COutlinePage")->IsShown());
  EXPECT_EQ(dock->GetLayout().GroupOf(u"COutlinePage")->active, 0);
}

TEST_F(Docking, GripperDragsDockAndTitleBarDragsOnlyFloat) {
  Settle();
  // The split panel, alone at the left, dragged by its gripper into the
  // middle of the Properties group: it becomes one of its tabs.
  XTabControlBar* left = dock->GetGroupWnd(u"CSplitPage");
  XTabControlBar* props = dock->GetGroupWnd(u"CObjectPage");
  ASSERT_TRUE(left && props);
  const int gripperCount = GetDockGripperCount();
  Drag(left->GetTabWnd(), GripperOf(left), CentreOf(props));
  Settle();
  EXPECT_EQ(Where(u"CSplitPage").side, int(DockSide::Right));
  EXPECT_EQ(Where(u"CSplitPage").group, Where(u"CObjectPage").group);
  EXPECT_EQ(GetDockGripperCount(), std::max(0, gripperCount - 1)) << "a gripper drag counts down the hint";
  Screenshot(frame, "tabbed");

  // Dragged by the bare title bar over the same place, the Timeline only
  // floats.
  XTabControlBar* timeline = dock->GetGroupWnd(u"CTimelinePage");
  props = dock->GetGroupWnd(u"CObjectPage");
  Drag(timeline->GetTabWnd(), BareCaptionOf(timeline), CentreOf(props));
  Settle();
  EXPECT_EQ(Where(u"CTimelinePage").kind, DockLocation::kFloat);
  EXPECT_EQ(dock->GetSideWnd(DockSide::Top), nullptr) << "the emptied side goes";

  // A tab dragged out of its group tears off and docks by the edge of the
  // frame: at the bottom side.
  XTabControlBar* outline = dock->GetGroupWnd(u"COutlinePage");
  const CRect tab = outline->GetTabWnd()->GetTabRects()[1];
  const wxRect site = dock->GetDockSite()->GetScreenRect();
  Drag(outline->GetTabWnd(), ToWx(tab.CenterPoint()), wxPoint(site.x + site.width / 2, site.GetBottom() - 5));
  Settle();
  EXPECT_EQ(Where(u"CContentPage").side, int(DockSide::Bottom));
  EXPECT_EQ(dock->GetLayout().GroupOf(u"COutlinePage")->panels.size(), 3u);
  Screenshot(frame, "bottom");
}

TEST_F(Docking, FloatingFramesHoldSeveralPanels) {
  Settle();
  // Double-click on a tab floats that panel, with its title as caption.
  XTabControlBar* outline = dock->GetGroupWnd(u"COutlinePage");
  const CRect tab = outline->GetTabWnd()->GetTabRects()[2];
  DoubleClick(outline->GetTabWnd(), ToWx(tab.CenterPoint()));
  Settle();
  ASSERT_EQ(Where(u"CComponentsPage").kind, DockLocation::kFloat);
  XMultiMiniFrame* floating = dock->GetFloatFrame(Where(u"CComponentsPage").frame);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->GetTitle(), "Components");

  // The Debug panel's frame, dragged by its gripper onto the lower part of
  // that frame: one frame, two panels stacked.
  XMultiMiniFrame* debug = dock->GetFloatFrame(Where(u"CDebugPage").frame);
  ASSERT_NE(debug, nullptr);
  const wxRect target = floating->GetScreenRect();
  Drag(debug, wxPoint(6, 6), wxPoint(target.x + target.width / 2, target.GetBottom() - 8));
  Settle();
  ASSERT_EQ(dock->GetLayout().floats.size(), 1u);
  EXPECT_EQ(dock->GetLayout().floats[0].groups.size(), 2u);
  EXPECT_EQ(Where(u"CDebugPage").frame, Where(u"CComponentsPage").frame);
  floating = dock->GetFloatFrames()[0];
  EXPECT_EQ(floating->GetGroups().size(), 2u);
  Screenshot(floating, "two");

  // Dragged by its title bar the frame only moves.
  const wxRect before = floating->GetScreenRect();
  Drag(floating, wxPoint(before.width / 2, 6), wxPoint(before.x + before.width / 2 - 100, before.y + 6 + 40));
  Settle();
  ASSERT_EQ(dock->GetLayout().floats.size(), 1u);
  EXPECT_EQ(dock->GetLayout().floats[0].rect.left, before.x - 100);
  EXPECT_EQ(dock->GetLayout().floats[0].rect.top, before.y + 40);

  // The close button hides both.
  XMultiMiniFrame* f = dock->GetFloatFrames()[0];
  const CPoint close = f->GetButtons()[0].rect.CenterPoint();
  MouseDown(f, ToWx(close));
  MouseUp(f, ToWx(close));
  Settle();
  EXPECT_FALSE(dock->IsPanelVisible(u"CDebugPage"));
  EXPECT_FALSE(dock->IsPanelVisible(u"CComponentsPage"));
  EXPECT_TRUE(dock->GetFloatFrames().empty());
}

TEST_F(Docking, PanelsDockIntoTheViewTabs) {
  Settle();
  bool movieHasContent = false;
  dock->canDockToView = [&] { return movieHasContent; };
  const CRect band = dock->GetViewHost()->GetDockBand();
  const wxPoint onBand(band.left + 200, band.top + band.Height() / 2 + 3);
  auto dragTab = [&](const char16_t* key) {
    XTabControlBar* g = dock->GetGroupWnd(key);
    const auto& keys = g->GetPanelKeys();
    const int i = int(std::find(keys.begin(), keys.end(), CString(key)) - keys.begin());
    Drag(g->GetTabWnd(), ToWx(g->GetTabWnd()->GetTabRects()[size_t(i)].CenterPoint()), onBand);
    Settle();
  };
  dragTab(u"CReshapePage");
  EXPECT_EQ(Where(u"CReshapePage").kind, DockLocation::kFloat) << "an empty movie is no target";
  movieHasContent = true;
  // The band is the view's tab row and 5 pixels below it: not the divider
  // above the view, nor the view's content further down.
  {
    const CRect host = FromWx(dock->GetViewHost()->GetScreenRect());
    const int row = ViewHostWnd::TabRowHeight();
    ASSERT_TRUE(dock->GetViewHost()->IsTabRowShown());
    DockDragController& drag = dock->Drag();
    const CPoint start(host.left + 200, host.top + row / 2);
    drag.Begin(DockDragController::Source::kPanel, u"CContentPage", -1, true, start, CRect(start, CSize(100, 80)));
    struct Case {
      const char* where;
      int y;
      bool intoView;
    } cases[] = {{"over the divider above", host.top - 3, false},
                 {"the row's top line", host.top, true},
                 {"the row's middle", host.top + row / 2, true},
                 {"just below the row", host.top + row + 4, true},
                 {"in the view's content", host.top + row + 5, false}};
    for (const Case& c : cases)
      EXPECT_EQ(drag.HitTest(CPoint(host.left + 200, c.y)).kind == DockTarget::kView, c.intoView) << c.where;
    drag.Cancel();
  }
  dragTab(u"CContentPage");
  EXPECT_EQ(Where(u"CContentPage").kind, DockLocation::kView);
  EXPECT_EQ(dock->GetLayout().viewTabs.size(), 2u);
  EXPECT_TRUE(dock->FindPanel(u"CContentPage")->IsShownOnScreen());
  EXPECT_FALSE(dock->FindPanel(u"CActionPage")->IsShown()) << "one view tab shows at a time";
  Screenshot(frame, "view");
}

TEST_F(Docking, SliderCollapsesAndExpandsASide) {
  Settle();
  XSlider* slider = dock->GetMainSlider(DockSide::Right);
  ASSERT_NE(slider, nullptr);
  const int width = dock->GetSideWnd(DockSide::Right)->GetSize().x;
  const wxRect viewBefore = dock->GetViewHost()->GetRect();
  EXPECT_EQ(slider->GetArrowDirection(), 2);
  const wxPoint button = ToWx(slider->GetButtonRect().CenterPoint());
  MouseDown(slider, button);
  MouseUp(slider, button);
  Pump(0.05);
  EXPECT_TRUE(dock->IsCollapsed(DockSide::Right));
  EXPECT_FALSE(dock->GetSideWnd(DockSide::Right)->IsShown());
  EXPECT_EQ(dock->GetViewHost()->GetRect().width, viewBefore.width + width);
  EXPECT_EQ(slider->GetArrowDirection(), 0);
  EXPECT_TRUE(dock->FindPanel(u"CTransformPage")->HasCover());
  Screenshot(frame, "collapsed");
  MouseDown(slider, button);
  MouseUp(slider, button);
  Pump(0.05);
  EXPECT_FALSE(dock->IsCollapsed(DockSide::Right));
  EXPECT_EQ(dock->GetSideWnd(DockSide::Right)->GetSize().x, width) << "the exact previous width";
  EXPECT_FALSE(dock->FindPanel(u"CTransformPage")->HasCover());
  // A press on the button followed by a long drag resizes instead.
  // (The slider moves under the pointer: points are given on the screen.)
  const wxPoint press = slider->ClientToScreen(button);
  MouseDown(slider, button);
  MouseMoveTo(slider, slider->ScreenToClient(press + wxPoint(-30, 0)));
  MouseMoveTo(slider, slider->ScreenToClient(press + wxPoint(-60, 0)));
  MouseUp(slider, slider->ScreenToClient(press + wxPoint(-60, 0)));
  Pump(0.05);
  EXPECT_FALSE(dock->IsCollapsed(DockSide::Right));
  EXPECT_EQ(dock->GetSideWnd(DockSide::Right)->GetSize().x, width + 60);
}

TEST_F(Docking, SplitterInsideAPanelMovesAndCollapses) {
  Settle();
  auto* page = dynamic_cast<CSplitPage*>(dock->FindPanel(u"CSplitPage"));
  ASSERT_NE(page, nullptr);
  CXSplitterWnd* s = page->splitter;
  EXPECT_EQ(s->GetSplitPosition(), CXSplitterWnd::kDefaultPosition) << "no stored value: 14000";
  const CRect track = s->GetTrackRect();
  // A drag to the middle.
  const wxPoint grab = s->GetPosition() + wxPoint(10, 3);
  s->BeginDrag(grab);
  s->DragTo(wxPoint(grab.x, track.top + track.Height() / 2 + 3));
  const int middle = s->EndDrag();
  EXPECT_NEAR(middle, 8192, 80);
  // Released far outside the panel: still within 0..16384.
  s->BeginDrag(s->GetPosition() + wxPoint(10, 3));
  s->DragTo(wxPoint(10, 5000));
  EXPECT_EQ(s->EndDrag(), 16384);
  s->BeginDrag(s->GetPosition() + wxPoint(10, 3));
  s->DragTo(wxPoint(10, -5000));
  EXPECT_EQ(s->EndDrag(), 0);
  // Back to the middle, then the button collapses and restores.
  s->BeginDrag(s->GetPosition() + wxPoint(10, 3));
  s->DragTo(wxPoint(10, track.top + track.Height() / 2 + 3));
  const int before = s->EndDrag();
  const wxPoint button = s->GetPosition() + ToWx(s->GetButtonRect().CenterPoint());
  s->BeginDrag(button);
  EXPECT_EQ(s->EndDrag(), 16384);
  const wxPoint button2 = s->GetPosition() + ToWx(s->GetButtonRect().CenterPoint());
  s->BeginDrag(button2);
  EXPECT_EQ(s->EndDrag(), before) << "the position it had before the first click";
  EXPECT_EQ(GetProfileInt(u"Splitter2100", u"collPos", -1), s->GetSplitPosition());
  Screenshot(page, "split");
}

TEST_F(Docking, LayoutsSaveExportAndImportTheSameArrangement) {
  Settle();
  // A changed arrangement: a side collapsed, a panel floated, a group resized.
  dock->SetCollapsed(DockSide::Left, true);
  dock->FloatPanel(u"CObjectPage", CRect(300, 300, 520, 480));
  dock->SetSideExtent(DockSide::Right, 260);
  Settle();
  const DockLayout arranged = dock->GetLayout();
  CXWorkspace& ws = frame->GetWorkspace();
  ASSERT_TRUE(ws.SaveLayout(nullptr, std::string()));
  kovrin::test::TempDir dir;
  const std::string file = dir.File("arranged.lyt");
  ASSERT_TRUE(ws.SaveLayout(nullptr, file));
  kovrin::test::WriteArtifact(".lyt", kovrin::test::ReadFileBytes(file));

  frame->BuildDefaultLayout();
  Settle();
  ASSERT_FALSE(dock->GetLayout() == arranged);
  std::string error;
  ASSERT_TRUE(ws.LoadLayout(nullptr, std::string(), &error)) << error;
  Settle();
  DockLayout expected = arranged;
  expected.sides[size_t(DockSide::Left)].collapseOffset = 0;  // saved expanded
  DockLayout got = dock->GetLayout();
  for (auto& s : got.sides) s.restore = CRect();
  for (auto& s : expected.sides) s.restore = CRect();
  EXPECT_EQ(got, expected);
  EXPECT_EQ(dock->GetSideWnd(DockSide::Right)->GetSize().x, 260);
  ASSERT_EQ(dock->GetFloatFrames().size(), 2u);

  frame->BuildDefaultLayout();
  Settle();
  ASSERT_TRUE(ws.LoadLayout(nullptr, file, &error)) << error;
  Settle();
  got = dock->GetLayout();
  for (auto& s : got.sides) s.restore = CRect();
  EXPECT_EQ(got, expected) << "the file restores the same arrangement";
  Screenshot(frame, "imported");

  // With the keep-collapse flag a collapsed side stays collapsed.
  CustomDockManager::SetKeepCollapseOnSave(true);
  dock->SetCollapsed(DockSide::Left, true);
  ASSERT_TRUE(ws.SaveLayout(nullptr, std::string()));
  CustomDockManager::SetKeepCollapseOnSave(false);
  frame->BuildDefaultLayout();
  ASSERT_TRUE(ws.LoadLayout(nullptr, std::string(), &error));
  Settle();
  EXPECT_TRUE(dock->IsCollapsed(DockSide::Left));
}

TEST_F(Docking, DamagedLayoutFilesAreRefusedAndTheDefaultUsed) {
  Settle();
  kovrin::test::TempDir dir;
  const std::string file = dir.File("bad.lyt");
  ASSERT_TRUE(frame->GetWorkspace().SaveLayout(nullptr, file));
  auto bytes = kovrin::test::ReadFileBytes(file);
  bytes.resize(bytes.size() / 2);
  kovrin::test::WriteFileText(file, std::string(bytes.begin(), bytes.end()));
  dock->FloatPanel(u"CTransformPage", CRect(10, 10, 200, 200));
  Settle();
  frame->defaultBuilt = false;
  EXPECT_FALSE(frame->ImportLayoutFile(CString(file)));
  Settle();
  ASSERT_FALSE((*m_services)->messages.empty());
  EXPECT_NE((*m_services)->messages.back().text.Find(u"There was an error loading the layout"), -1);
  EXPECT_TRUE(frame->defaultBuilt);
  EXPECT_EQ(Where(u"CTransformPage").side, int(DockSide::Right));
}

// Closing the frame after a tab was chosen: each panel leaves the manager's
// list as it goes, so nothing that runs later in the teardown (a tab strip
// looking up its active panel, say) finds a panel that is already gone.
TEST_F(Docking, PanelsLeaveTheManagerAsTheClosingFrameDestroysThem) {
  Settle();
  XTabControlBar* outline = dock->GetGroupWnd(u"COutlinePage");
  ASSERT_NE(outline, nullptr);
  ASSERT_GE(outline->GetTabWnd()->GetTabRects().size(), 2u);
  const CPoint second = outline->GetTabWnd()->GetTabRects()[1].CenterPoint();
  MouseDown(outline->GetTabWnd(), ToWx(second));
  MouseUp(outline->GetTabWnd(), ToWx(second));
  Settle();

  std::vector<std::string> stillListed;
  int destroyed = 0;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars()) {
    const CString key = bar->GetPanelKey();
    CustomDockManager* manager = dock;
    // A panel's children go after its own destructor has run.
    ASSERT_FALSE(bar->GetChildren().empty()) << key.ToUtf8();
    wxWindow* child = bar->GetChildren().front();
    child->Bind(wxEVT_DESTROY, [&, key, manager, child](wxWindowDestroyEvent& e) {
      if (e.GetEventObject() == child) {
        ++destroyed;
        if (manager->FindPanel(key)) stillListed.push_back(key.ToUtf8());
      }
      e.Skip();
    });
  }
  const int bars = int(XDockingDialogBar::AllBars().size());
  ASSERT_GT(bars, 2);
  CloseFrame(frame);
  frame = nullptr;
  dock = nullptr;
  PumpUntil([&] { return destroyed == bars; }, 5);
  EXPECT_EQ(destroyed, bars);
  EXPECT_TRUE(stillListed.empty()) << "listed after destruction: " << stillListed.size() << ", first "
                                   << (stillListed.empty() ? "" : stillListed[0]);
}

// A panel that builds its controls only when first wanted.
FW_TEST_PANEL(CLatePage)

TEST_F(Docking, APanelThatWaitsBuildsItsControlsWhenFirstWanted) {
  Settle();
  const CString key(u"CLatePage");
  struct Case {
    const char* how;
    std::function<void(TestFrame&, CustomDockManager&, XDockingDialogBar&)> reach;
    bool shown;
  };
  const Case cases[] = {
      {"shown by the frame", [](TestFrame& f, CustomDockManager&, XDockingDialogBar& p) { f.ShowPanelBar(&p); }, true},
      {"floated by a new arrangement",
       [&key](TestFrame&, CustomDockManager& d, XDockingDialogBar&) {
         DockLayout l = d.GetLayout();
         l.Float(key, CRect(300, 300, 520, 460));
         d.SetLayout(l);
       },
       true},
      {"docked into the view's tabs",
       [&key](TestFrame&, CustomDockManager& d, XDockingDialogBar&) {
         d.Edit([&](DockLayout& l) { l.DockToView(key); });
         d.Realize();
       },
       true},
      {"found by its class name",
       [&key](TestFrame&, CustomDockManager&, XDockingDialogBar&) { XDockingDialogBar::FindByClassName(key); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto* panel = new CLatePage;
    panel->DeferBuilding();
    ASSERT_TRUE(frame->CreateDockingPanel(panel, "Late", 0, 0));
    std::vector<std::string> heard;
    panel->CallWhenBuilt([&] { heard.push_back(panel->FindWindow(1001) ? "controls" : "none"); });
    panel->SetEditable(FALSE);
    // Asked after without building: listed, found, hidden, no controls.
    EXPECT_EQ(XDockingDialogBar::FindByClassName(key, false), panel);
    EXPECT_EQ(dock->FindPanel(key), panel);
    EXPECT_FALSE(frame->IsPanelVisible(panel));
    EXPECT_FALSE(panel->IsBuilt());
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_TRUE(heard.empty());

    c.reach(*frame, *dock, *panel);
    Settle();
    ASSERT_TRUE(panel->IsBuilt());
    EXPECT_EQ(heard, std::vector<std::string>{"controls"});
    wxWindow* edit = panel->FindWindow(1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->IsEnabled()) << "made read-only before it had controls";
    EXPECT_GE(panel->GetDesignSize().cx, 180);
    EXPECT_GE(panel->GetDesignSize().cy, 110);
    EXPECT_EQ(dock->IsPanelVisible(key), c.shown);
    if (c.shown) {
      EXPECT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }, 3));
      Screenshot(frame, "late-panel-" + std::to_string(&c - cases));
    }
    // Built once: shown again, or asked again, nothing is built twice.
    frame->HidePanelBar(panel);
    Settle();
    frame->ShowPanelBar(panel);
    Settle();
    EXPECT_EQ(heard.size(), 1u);
    panel->CallWhenBuilt([&] { heard.push_back("at once"); });
    EXPECT_EQ(heard.back(), "at once");
    int edits = 0;
    for (wxWindow* w : panel->GetChildren())
      if (w->GetId() == 1001) ++edits;
    EXPECT_EQ(edits, 1);
    frame->HidePanelBar(panel);
    Settle();
    panel->Destroy();
    Settle();
    EXPECT_EQ(dock->FindPanel(key), nullptr);
  }
}

// A column too short for its groups' least lengths keeps its first groups
// open, at least that long, and folds the last ones to their captions with
// their panels hidden (the toolkit cannot lay out a panel's scroll bar in
// less); given the height again, every group opens.
TEST_F(Docking, AColumnTooShortForItsGroupsFoldsTheLastOnes) {
  Settle();
  DockSideWnd* column = dock->GetSideWnd(DockSide::Right);
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->Groups().size(), 3u);
  const int least = XTabControlBar::LeastLength(true, column), caption = XTabWnd::CaptionHeight();
  const wxSize was = frame->GetClientSize();
  auto check = [&](const char* when, bool someFolded) {
    SCOPED_TRACE(when);
    const int height = column->GetClientSize().y;
    int sum = 0, folded = 0;
    for (XTabControlBar* g : column->Groups()) {
      const int h = g->GetSize().y;
      sum += h;
      XDockingDialogBar* panel = g->GetActivePanel();
      ASSERT_NE(panel, nullptr);
      if (h >= least) {
        EXPECT_TRUE(panel->IsShown()) << "an open group of " << h << " shows its panel";
      } else {
        ++folded;
        EXPECT_EQ(h, caption) << "a group shorter than " << least << " keeps only its caption";
        EXPECT_FALSE(panel->IsShown()) << "a folded group's panel is hidden";
      }
    }
    EXPECT_EQ(sum + 2 * XSlider::kInnerThickness, height) << "the groups fill the column";
    EXPECT_EQ(folded > 0, someFolded) << "in a column of " << height;
    EXPECT_GE(column->Groups()[0]->GetSize().y, std::min(least, height)) << "the first group stays open";
  };
  // Room for two groups' least lengths and a caption, not three.
  frame->SetClientSize(was.x, was.y - column->GetClientSize().y + 2 * least + caption + 2 * XSlider::kInnerThickness + 4);
  PumpUntil([&] { return column->GetClientSize().y < 3 * least; });
  Settle();
  Screenshot(frame, "short-column");
  check("short", true);
  frame->SetClientSize(was);
  PumpUntil([&] { return frame->GetClientSize() == was; });
  Settle();
  check("tall again", column->GetClientSize().y < 3 * least + 2 * XSlider::kInnerThickness);
}


// The tips of a caption come after a tenth of a second while the gripper
// hint is active, else after twice the double-click time, and then show.
TEST_F(Docking, CaptionTipsWaitLessWhileTheGripperHintIsActive) {
  Settle();
  XTabControlBar* left = dock->GetGroupWnd(u"CSplitPage");
  ASSERT_NE(left, nullptr);
  XTabWnd* caption = left->GetTabWnd();
  const CaptionTip& tip = caption->GetCaptionTip();
  const int slow = 2 * DoubleClickTime();
  const struct {
    const char* hint;
    std::function<void()> set;
    int wait;
  } cases[] = {
      {"active", [] { SetDockGrippers(true); }, 100},
      {"its message hidden on the Warnings page",
       [] {
         SetDockGrippers(true);
         WarningSuppression::SetEnabled(kGripperTipsMessage, false);
       },
       slow},
      {"grippers off", [] { SetDockGrippers(false); }, slow},
  };
  const struct {
    wxPoint at;
    UINT text;
  } parts[] = {{GripperOf(left), 6090}, {BareCaptionOf(left), 6096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    c.set();
    for (const auto& part : parts) {
      MouseMoveTo(caption, part.at, false);
      EXPECT_EQ(tip.GetText(), ToWx(LoadString(part.text)));
      EXPECT_EQ(tip.GetDelay(), c.wait);
      EXPECT_TRUE(tip.IsWaiting());
      EXPECT_FALSE(tip.IsShown()) << "a tip waits before it shows";
      EXPECT_TRUE(PumpUntil([&] { return tip.IsShown(); }, 5));
    }
  }
  // A press puts it away.
  MouseDown(caption, BareCaptionOf(left));
  MouseUp(caption, BareCaptionOf(left));
  EXPECT_FALSE(tip.IsShown());
  SetDockGrippers(true);
}

// Every drag begun on a gripper counts the hint down, docked or floating,
// whatever it does; drags begun elsewhere do not. At 0 the hint is off, and
// the Warnings page shows its message off.
TEST_F(Docking, EveryDragBegunOnAGripperCountsTheHintDown) {
  Settle();
  SetDockGrippers(true);
  ASSERT_EQ(GetDockGripperCount(), 5);
  // By a floating frame's title bar, and by a tab out of its group.
  XMultiMiniFrame* debug = dock->GetFloatFrame(Where(u"CDebugPage").frame);
  ASSERT_NE(debug, nullptr);
  const wxRect was = debug->GetScreenRect();
  Drag(debug, wxPoint(was.width / 2, 6), wxPoint(was.x + was.width / 2 + 40, was.y + 6 + 20));
  Settle();
  XTabControlBar* outline = dock->GetGroupWnd(u"COutlinePage");
  const wxRect site = dock->GetDockSite()->GetScreenRect();
  Drag(outline->GetTabWnd(), ToWx(outline->GetTabWnd()->GetTabRects()[1].CenterPoint()),
       wxPoint(site.x + site.width / 2, site.GetBottom() - 5));
  Settle();
  ASSERT_EQ(Where(u"CContentPage").side, int(DockSide::Bottom));
  EXPECT_EQ(GetDockGripperCount(), 5) << "no drag began on a gripper";

  // By the gripper of a docked panel, into the middle of the view: it floats.
  const wxPoint middle = CentreOf(dock->GetViewHost());
  XTabControlBar* split = dock->GetGroupWnd(u"CSplitPage");
  Drag(split->GetTabWnd(), GripperOf(split), middle);
  Settle();
  ASSERT_EQ(Where(u"CSplitPage").kind, DockLocation::kFloat);
  EXPECT_EQ(GetDockGripperCount(), 4);
  // By its floating frame's gripper: it only moves.
  for (int left = 3; left >= 0; --left) {
    XMultiMiniFrame* f = dock->GetFloatFrame(Where(u"CSplitPage").frame);
    ASSERT_NE(f, nullptr);
    const wxPoint to = middle + wxPoint(left % 2 ? 40 : -40, 0);
    Drag(f, wxPoint(6, 6), to);
    Settle();
    ASSERT_EQ(Where(u"CSplitPage").kind, DockLocation::kFloat);
    EXPECT_EQ(GetDockGripperCount(), left);
  }
  EXPECT_EQ(GetProfileInt(u"Settings", u"DockGripperCount", -1), 0);
  EXPECT_FALSE(IsGripperHintActive());
  HiddenMessages page;
  page.Load();
  bool listed = false;
  for (size_t i : page.Listed())
    if (page.entries[i].id == kGripperTipsMessage) {
      listed = true;
      EXPECT_TRUE(page.entries[i].suppressed) << "the Warnings page shows the hint off";
    }
  EXPECT_TRUE(listed);
  // Turned on again from there, it counts from 5.
  SetDockGrippers(true);
  EXPECT_TRUE(IsGripperHintActive());
  EXPECT_EQ(GetDockGripperCount(), 5);
}

// A panel floated lower (or narrower) than its minimum size plus the
// floating frame's margins comes up at its design size plus the margins,
// and its frame cannot be made too small for it.
TEST_F(Docking, APanelFloatedTooSmallComesUpAtItsDesignSize) {
  Settle();
  const CSize margins = CustomDockManager::FloatMargins();
  // The Timeline's group at the top is lower than the panel wants.
  XTabControlBar* timeline = dock->GetGroupWnd(u"CTimelinePage");
  XDockingDialogBar* panel = dock->FindPanel(u"CTimelinePage");
  ASSERT_TRUE(timeline && panel);
  const wxRect group = timeline->GetScreenRect();
  ASSERT_LT(group.height, panel->GetMinimumSize().cy + margins.cy);
  Drag(timeline->GetTabWnd(), BareCaptionOf(timeline), CentreOf(dock->GetViewHost()));
  Settle();
  ASSERT_EQ(Where(u"CTimelinePage").kind, DockLocation::kFloat);
  XMultiMiniFrame* f = dock->GetFloatFrame(Where(u"CTimelinePage").frame);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), wxSize(group.width, panel->GetDesignSize().cy + margins.cy)) << "wide enough, too low";
  EXPECT_EQ(dock->GetLayout().memory.at(u"CTimelinePage").lastFloatRect, FromWx(f->GetScreenRect()));
  Screenshot(f, "design-height");
  // Made smaller by hand, it keeps the panel's minimum width and the least
  // room its panel is laid out in.
  f->SetSize(40, 40);
  Pump(0.05);
  EXPECT_EQ(f->GetSize(), wxSize(panel->GetMinimumSize().cx + margins.cx,
                                 XTabControlBar::LeastPanelRoom(f) + margins.cy));
  // Left there by the user (as a drag of its title records it), it stays
  // that small when the layout is built again.
  const CRect placed = FromWx(f->GetScreenRect());
  dock->SetFloatRect(f->GetIndex(), placed);
  dock->Realize();
  Settle();
  f = dock->GetFloatFrame(Where(u"CTimelinePage").frame);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize().y, placed.Height()) << "a rebuild put the design height back";

  // Floated from its menu where it last floated, in a place too small both
  // ways (a layout from another screen, say).
  XDockingDialogBar* active = dock->GetGroupWnd(u"CObjectPage")->GetActivePanel();
  ASSERT_NE(active, nullptr);
  const CString key = active->GetPanelKey();
  dock->Edit([&](DockLayout& l) { l.memory[key].lastFloatRect = CRect(300, 300, 340, 330); });
  Settle();
  ASSERT_TRUE(dock->GetGroupWnd(u"CObjectPage")->OnGroupCommand(34002));
  Settle();
  ASSERT_EQ(Where(key).kind, DockLocation::kFloat);
  XMultiMiniFrame* small = dock->GetFloatFrame(Where(key).frame);
  ASSERT_NE(small, nullptr);
  const CSize design = active->GetDesignSize();
  EXPECT_EQ(FromWx(small->GetScreenRect()),
            CRect(CPoint(300, 300), CSize(design.cx + margins.cx, design.cy + margins.cy)));
}

// The panel-menu button of a caption opens its menu when it is pressed, on
// a docked group and on a floating frame; the release opens nothing more.
// Hide from that menu forgets the panel's tab companions (hidden by the
// frame, a panel goes back into its group).
TEST_F(Docking, ThePanelMenuOpensOnThePressOfItsButton) {
  Settle();
  std::vector<bool> hasHide;
  int answer = wxID_NONE;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    hasHide.push_back(menu.FindItem(WxIdFromCommand(34004)) != nullptr);
    return answer;
  });
  struct Unhook {
    ~Unhook() { XContextMenuManager::SetPopupHookForTesting(nullptr); }
  } unhook;
  XTabWnd* outline = dock->GetGroupWnd(u"COutlinePage")->GetTabWnd();
  XMultiMiniFrame* debug = dock->GetFloatFrame(Where(u"CDebugPage").frame);
  ASSERT_NE(debug, nullptr);
  const struct {
    const char* where;
    wxWindow* window;
    wxPoint button;
  } cases[] = {
      {"docked group", outline, ToWx(outline->GetButtons()[1].rect.CenterPoint())},
      {"floating frame", debug, ToWx(debug->GetButtons()[1].rect.CenterPoint())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    hasHide.clear();
    MouseDown(c.window, c.button);
    EXPECT_EQ(hasHide, std::vector<bool>{true}) << "the menu opened on the press";
    MouseUp(c.window, c.button);
    Pump(0.05);
    EXPECT_EQ(hasHide.size(), 1u) << "and not again on the release";
  }
  EXPECT_FALSE(outline->GetButtons()[1].pressed) << "drawn released again";

  // Hide from the menu of the Content tab, then shown again.
  const CPoint content = outline->GetTabRects()[1].CenterPoint();
  MouseDown(outline, ToWx(content));
  MouseUp(outline, ToWx(content));
  Settle();
  ASSERT_EQ(dock->GetGroupWnd(u"COutlinePage")->GetActivePanel()->GetPanelKey(), CString(u"CContentPage"));
  answer = WxIdFromCommand(34004);
  outline = dock->GetGroupWnd(u"COutlinePage")->GetTabWnd();
  MouseDown(outline, ToWx(outline->GetButtons()[1].rect.CenterPoint()));
  MouseUp(outline, ToWx(outline->GetButtons()[1].rect.CenterPoint()));
  Settle();
  EXPECT_FALSE(dock->IsPanelVisible(u"CContentPage"));
  XDockingDialogBar* contentPanel = dock->FindPanel(u"CContentPage");
  EXPECT_FALSE(contentPanel->m_bRememberedTabs);
  frame->ShowPanelBar(contentPanel);
  Settle();
  EXPECT_TRUE(dock->IsPanelVisible(u"CContentPage"));
  EXPECT_NE(Where(u"CContentPage").group, Where(u"COutlinePage").group) << "not back among its old tabs";
  // Hidden by the frame, a tab comes back to its group.
  XDockingDialogBar* components = dock->FindPanel(u"CComponentsPage");
  frame->HidePanelBar(components);
  Settle();
  frame->ShowPanelBar(components);
  Settle();
  EXPECT_EQ(Where(u"CComponentsPage").group, Where(u"COutlinePage").group);
  EXPECT_EQ(Where(u"CComponentsPage").side, Where(u"COutlinePage").side);
}

// A group's caption is drawn active while the keyboard focus is in one of
// its panels, and repainted as the focus comes and goes: its fill then runs
// to the face colour at its right end, else to the shadow colour. A single
// panel's caption is closed along its bottom on both sides of its title
// tab, which stays open towards the panel.
TEST_F(Docking, ACaptionIsActiveWhileTheFocusIsInItsGroup) {
  Settle();
  const wxColour shadow = FlooredColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
  const wxColour face = ColourAtPercent(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 80);
  auto distance = [](const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
  };
  auto at = [](const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  auto name = [](const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); };
  // What the caption shows now (nothing repainted for the test): its fill
  // just before the buttons, above any tab, lies nearer the active end.
  auto showsActive = [&](const char16_t* key) {
    XTabWnd* caption = dock->GetGroupWnd(key)->GetTabWnd();
    const wxImage picture = test_support::WindowPicture(caption);
    const wxColour end = at(picture, caption->GetButtons().back().rect.left - 2, 1);
    return distance(end, face) < distance(end, shadow);
  };
  auto focusField = [&](const char16_t* key) {
    wxWindow* field = dock->FindPanel(key)->FindWindow(1001);
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }, 3));
  };
  // A panel alone at the top, one alone at the left, a group of tabs.
  const char16_t* groups[] = {u"CTimelinePage", u"CSplitPage", u"CReshapePage"};
  ASSERT_GT(dock->GetGroupWnd(u"CReshapePage")->GetPanelKeys().size(), 1u);
  ASSERT_TRUE(dock->FindPanel(u"CReshapePage")->IsShown()) << "the group's shown tab";
  const struct {
    const char* where;
    const char16_t* focus;
    const char16_t* active;  // the group whose caption is active
  } cases[] = {
      {"a field of the panel at the top", u"CTimelinePage", u"CTimelinePage"},
      {"a field of a group's shown tab", u"CReshapePage", u"CReshapePage"},
      {"a field of a panel in the view", u"CActionPage", nullptr},
      {"the field at the top again", u"CTimelinePage", u"CTimelinePage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    focusField(c.focus);
    for (const char16_t* g : groups) {
      const bool want = c.active && CString(g) == CString(c.active);
      SCOPED_TRACE(CString(g).ToUtf8() + (want ? " active" : " inactive"));
      EXPECT_TRUE(PumpUntil([&] { return showsActive(g) == want; }, 3));
      EXPECT_EQ(dock->GetGroupWnd(g)->GetTabWnd()->IsCaptionActive(), want);
    }
  }

  // The bottom row of the caption at the top: the border colour under the
  // gripper and past the title tab (where the row above is the caption's
  // own), the tab's own picture under the tab.
  XTabWnd* caption = dock->GetGroupWnd(u"CTimelinePage")->GetTabWnd();
  caption->Refresh();
  caption->Update();
  const wxImage picture = test_support::WindowPicture(caption);
  // The screen may still show the caption's earlier picture: its own is
  // put over it.
  test_support::FrameShotWithPart(frame, caption, wxBitmap(picture),
                                  "Docking.ACaptionIsActiveWhileTheFocusIsInItsGroup-timeline-active");
  const wxColour border = TessalVisualManager::Get().CaptionBorder();
  const int bottom = picture.GetHeight() - 1;
  const CRect tab = caption->GetTitleTabRect();
  for (const int x : {1, int(tab.right) + 1, caption->GetButtons().back().rect.left - 2}) {
    SCOPED_TRACE("column " + std::to_string(x));
    EXPECT_EQ(name(at(picture, x, bottom)), name(border));
    EXPECT_NE(name(at(picture, x, bottom - 1)), name(border)) << "a line, not the fill";
  }
  for (int x = tab.left + 1; x < tab.right - 1; ++x)
    EXPECT_EQ(name(at(picture, x, bottom)), name(at(picture, x, bottom - 1))) << "open under the tab at " << x;
}

// A panel laid out by anchors: a main area (the id of a property sheet's
// tab control) with an icon and a label of the same size over its top
// edge. It records each re-layout of its controls.
class CIconPage : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CIconPage, XPanelBase, "CIconPage")

 public:
  static constexpr int kMain = 12320, kIcon = 3001, kLabel = 3002;
  std::vector<CRect> layouts;  // the new rectangle of each
  void OnCreatePanel() override {
    SetSize(200, 160);
    auto* main = new wxPanel(this, kMain, wxPoint(10, 40), wxSize(180, 100));
    main->SetBackgroundColour(*wxWHITE);
    wxBitmap picture(32, 32);
    new wxStaticBitmap(this, kIcon, picture, wxPoint(60, 24), wxSize(32, 32));
    new wxStaticText(this, kLabel, "label", wxPoint(110, 24), wxSize(32, 32));
  }
  void LayoutControls(const CRect& oldRect, const CRect& newRect, const CRect& designRect) override {
    layouts.push_back(newRect);
    XPanelBase::LayoutControls(oldRect, newRect, designRect);
  }
};

// Inside the main area's width, an icon keeps its size as the panel widens
// while a label placed alike widens with it.
TEST_F(Docking, AnIconKeepsItsSizeInAPanelLaidOutByAnchors) {
  Settle();
  auto* page = new CIconPage;
  ASSERT_TRUE(frame->CreateDockingPanel(page, "Icon", 0, 0));
  dock->DockPanel(u"CIconPage", DockSide::Left);
  Settle();
  wxWindow* icon = page->FindWindow(CIconPage::kIcon);
  wxWindow* label = page->FindWindow(CIconPage::kLabel);
  ASSERT_TRUE(icon && label);
  const int width = page->GetSize().x;
  const wxRect iconWas = icon->GetRect(), labelWas = label->GetRect();
  // The left column widened by its main slider, away from its button.
  XSlider* slider = dock->GetMainSlider(DockSide::Left);
  ASSERT_NE(slider, nullptr);
  const wxPoint press = slider->ClientToScreen(wxPoint(XSlider::kThickness / 2, 10));
  MouseDown(slider, slider->ScreenToClient(press));
  MouseMoveTo(slider, slider->ScreenToClient(press + wxPoint(50, 0)));
  MouseMoveTo(slider, slider->ScreenToClient(press + wxPoint(100, 0)));
  MouseUp(slider, slider->ScreenToClient(press + wxPoint(100, 0)));
  Settle();
  ASSERT_EQ(page->GetSize().x, width + 100);
  Screenshot(page, "icon");
  EXPECT_EQ(icon->GetSize(), iconWas.GetSize()) << "the icon keeps its size";
  EXPECT_GT(icon->GetPosition().x, iconWas.x) << "and follows its centre";
  EXPECT_GT(label->GetSize().x, labelWas.width) << "a label there scales";
}

// Loading a layout lays each panel out once, at its real size, though the
// panels are placed first and the frame takes its stored size after.
TEST_F(Docking, ALoadedLayoutLaysEachPanelOutOnce) {
  Settle();
  auto* page = new CIconPage;
  ASSERT_TRUE(frame->CreateDockingPanel(page, "Icon", 0, 0));
  dock->DockPanel(u"CIconPage", DockSide::Left);
  dock->SetSideExtent(DockSide::Left, 320);
  Settle();
  kovrin::test::TempDir dir;
  const std::string file = dir.File("icon.lyt");
  ASSERT_TRUE(frame->GetWorkspace().SaveLayout(nullptr, file));
  // Shown narrower and lower meanwhile.
  const wxSize was = frame->GetSize();
  frame->SetSize(was.x - 200, was.y - 200);
  PumpUntil([&] { return frame->GetSize().y == was.y - 200; });
  frame->BuildDefaultLayout();
  dock->DockPanel(u"CIconPage", DockSide::Left);
  Settle();
  ASSERT_LT(page->GetSize().x, 300);
  page->layouts.clear();
  std::string error;
  ASSERT_TRUE(frame->LoadLayoutFrom(nullptr, CString(file), &error)) << error;
  Settle();
  ASSERT_TRUE(dock->IsPanelVisible(u"CIconPage"));
  ASSERT_EQ(frame->GetSize(), was);
  ASSERT_EQ(page->layouts.size(), 1u);
  EXPECT_EQ(page->layouts[0].Size(), FromWx(page->GetClientSize()));
}

}  // namespace
}  // namespace fw_test
