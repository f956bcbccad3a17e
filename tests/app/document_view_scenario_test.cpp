// The document view in Kovrin's own main frame: the stage under its Layout
// tab, panels docked beside it as tabs (shown by a click, floated by a
// double click; the Layout tab stays), the layout saved and loaded with its
// tabs, and the tab row's buttons: close, which follows what is open (the
// movie, a movie clip open in place), and the change report of a movie
// whose load changed something. Driven with the simulated mouse; each state
// is a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/html/htmlcell.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app_env.h"
#include "keyboard_input.h"
#include "dialogs/report_window.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_compile.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "model/util/script_text.h"
#include "script/frontend/script_names.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/shell_launch.h"
#include "shell/movie_documents.h"
#include "shell/recent_file_list.h"
#include "stage/document_view.h"
#include "stage/stage_commands.h"
#include "stage/start_page.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

class DocumentViewScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    m_dock = m_frame->GetDockManager();
    ASSERT_NE(m_dock, nullptr);
    m_host = m_dock->GetViewHost();
    ASSERT_NE(m_host, nullptr);
    m_saved = m_dock->GetLayout();
    m_stage = m_frame->GetStage();
    ASSERT_NE(m_stage, nullptr);
  }
  void TearDown() override {
    if (m_dock) m_dock->SetLayout(m_saved);
    CDetailsDlg::CloseReportWindow();
    Pump(0.2);
  }
  wxPoint TabCentre(int tab) {
    const auto tabs = m_host->GetTabRects();
    EXPECT_LT(size_t(tab), tabs.size());
    return tab < int(tabs.size()) ? m_host->ClientToScreen(ToWx(tabs[size_t(tab)].CenterPoint())) : wxPoint();
  }
  wxPoint ButtonCentre(int button) {
    const auto rects = m_host->GetButtonRects();
    EXPECT_LT(size_t(button), rects.size());
    return button < int(rects.size()) ? m_host->ClientToScreen(ToWx(rects[size_t(button)].CenterPoint())) : wxPoint();
  }
  void ClickAt(const wxPoint& p, bool twice = false) {
    m_sim.MouseMove(p.x, p.y);
    Pump(0.05);
    if (twice)
      m_sim.MouseDblClick();
    else
      m_sim.MouseClick();
    Pump(0.3);
  }
  std::vector<UINT> ButtonCommands() {
    std::vector<UINT> out;
    for (const auto& b : m_host->GetStripButtons()) out.push_back(b.command);
    return out;
  }
  XDockingDialogBar* Panel(const char16_t* key) { return m_dock->FindPanel(CString(key)); }
  void DockInView(std::initializer_list<const char16_t*> keys) {
    m_dock->Edit([&](DockLayout& l) {
      for (const char16_t* k : keys) l.DockToView(CString(k));
    });
    m_dock->Realize();
    Pump(0.2);
  }

  CDorvoFrame* m_frame = nullptr;
  CustomDockManager* m_dock = nullptr;
  ViewHostWnd* m_host = nullptr;
  CStageWindow* m_stage = nullptr;
  DockLayout m_saved;
  test_support::SentInput m_sim;
};

TEST_F(DocumentViewScenario, TheLayoutTabHoldsTheStageAndPanelsSitBesideIt) {
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.3);
  ASSERT_TRUE(m_host->HasOwnTab());
  // The tab names the timeline the stage edits, the movie's scene.
  EXPECT_TRUE(PumpUntil([&] { return FromWx(m_host->GetOwnTabTitle()) == CString(u"Layout: Scene"); }, 5))
      << FromWx(m_host->GetOwnTabTitle()).ToUtf8();
  ASSERT_TRUE(m_host->IsTabRowShown()) << "the Layout tab shows even alone";
  EXPECT_EQ(m_host->GetActiveTabIndex(), 0);
  EXPECT_TRUE(m_stage->IsShown());
  EXPECT_GE(m_stage->GetPosition().y, ViewHostWnd::TabRowHeight()) << "the stage sits below the tab row";
  Screenshot(m_frame, "layout-alone");

  // Two panels docked as tabs of the view: the Layout tab stays first and
  // in front until another tab is clicked.
  DockInView({u"CReshapePage", u"CAlignPage"});
  ASSERT_EQ(m_host->GetTabRects().size(), 3u);
  EXPECT_EQ(m_host->GetActiveTabIndex(), 0);
  EXPECT_TRUE(m_stage->IsShown());
  ClickAt(TabCentre(1));
  EXPECT_EQ(m_host->GetActiveTabIndex(), 1);
  EXPECT_FALSE(m_stage->IsShown()) << "the panel's tab takes the view";
  ASSERT_NE(Panel(u"CReshapePage"), nullptr);
  EXPECT_TRUE(Panel(u"CReshapePage")->IsShown());
  EXPECT_EQ(Panel(u"CReshapePage")->GetParent(), m_host);
  Screenshot(m_frame, "panel-tab");
  ClickAt(TabCentre(0));
  EXPECT_EQ(m_host->GetActiveTabIndex(), 0);
  EXPECT_TRUE(m_stage->IsShown());
  EXPECT_FALSE(Panel(u"CReshapePage")->IsShown());

  // Dragging the Layout tab tears nothing off.
  {
    // (After the double-click time, so the press is no second click.)
    Pump(0.8);
    const wxPoint from = TabCentre(0);
    m_sim.MouseMove(from.x, from.y);
    m_sim.MouseDown();
    for (int i = 1; i <= 6; ++i) {
      m_sim.MouseMove(from.x + 20 * i, from.y + 30 * i);
      Pump(0.03);
    }
    m_sim.MouseUp();
    Pump(0.3);
    EXPECT_FALSE(m_dock->Drag().IsActive());
    EXPECT_EQ(m_host->GetTabRects().size(), 3u);
    EXPECT_TRUE(m_host->HasOwnTab());
  }

  // A double click on the Layout tab says it cannot be undocked; on a
  // panel's tab it floats the panel.
  {
    ScopedServices<ScriptedServices> services;
    Pump(0.8);
    ClickAt(TabCentre(0), true);
    ASSERT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 3));
    EXPECT_EQ(services->messages[0].text, LoadString(6021));
    EXPECT_TRUE(services->messages[0].offerDontShowAgain);
    EXPECT_EQ(m_host->GetTabRects().size(), 3u);
  }
  Pump(0.8);
  ClickAt(TabCentre(2), true);
  ASSERT_TRUE(PumpUntil([&] { return m_dock->GetLayout().Find(CString(u"CAlignPage")).kind == DockLocation::kFloat; }, 3));
  Pump(0.3);
  EXPECT_EQ(m_host->GetTabRects().size(), 2u);
  Screenshot(m_frame, "floated");
}

// A panel's tab dragged over the view's tab row docks there as a view tab
// only while the movie has content: over an empty movie it floats.
TEST_F(DocumentViewScenario, APanelDocksIntoTheViewTabsOnlyBesideAMoviesContent) {
  Pump(0.3);
  ASSERT_TRUE(ActiveMovie() == nullptr || !ActiveMovie()->HasMovieContent());
  // Two tabs of one docked group: each is dragged out by its tab.
  std::vector<CString> keys;
  for (const DockSideState& side : m_dock->GetLayout().sides)
    for (const DockGroupState& g : side.groups)
      if (keys.empty() && g.panels.size() >= 3) keys = g.panels;
  ASSERT_GE(keys.size(), 3u) << "a docked group of three panels";
  auto dragTab = [&](const CString& key) {
    XTabControlBar* group = m_dock->GetGroupWnd(key);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return group->IsShownOnScreen(); }, 3));
    const auto& panels = group->GetPanelKeys();
    const size_t i = size_t(std::find(panels.begin(), panels.end(), key) - panels.begin());
    XTabWnd* tabs = group->GetTabWnd();
    ASSERT_LT(i, tabs->GetTabRects().size());
    const wxPoint from = tabs->ClientToScreen(ToWx(tabs->GetTabRects()[i].CenterPoint()));
    const CRect band = m_host->GetDockBand();
    const wxPoint to(band.left + band.Width() / 3, band.top + band.Height() / 2);
    m_sim.MouseMove(from);
    Pump(0.1);
    m_sim.MouseDown();
    Pump(0.1);
    for (int step = 1; step <= 6; ++step) {
      m_sim.MouseMove(from + (to - from) * step / 6);
      Pump(0.08);
    }
    m_sim.MouseUp();
    Pump(0.4);
  };
  dragTab(keys[1]);
  EXPECT_NE(m_dock->GetLayout().Find(keys[1]).kind, DockLocation::kView) << "an empty movie takes no view tab";
  EXPECT_EQ(m_dock->GetLayout().Find(keys[1]).kind, DockLocation::kFloat);
  Screenshot(m_frame, "view-tabs-empty-movie");
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.3);
  dragTab(keys[2]);
  EXPECT_EQ(m_dock->GetLayout().Find(keys[2]).kind, DockLocation::kView) << "beside content it docks as a tab";
  Screenshot(m_frame, "view-tabs-movie");
  if (CDorvoDoc* doc = ActiveMovie()) doc->SetModifiedFlag(FALSE);
  CloseEveryMovieUnasked();
}

TEST_F(DocumentViewScenario, ALayoutComesBackWithItsViewTabsInOrderAndTheLayoutTabInFront) {
  ASSERT_TRUE(OpenNewMovie());
  DockInView({u"CAlignPage", u"CReshapePage", u"CGuidePage"});
  ClickAt(TabCentre(2));
  ASSERT_EQ(m_host->GetActiveTabIndex(), 2);
  auto store = ProfileStore::CreateInMemory();
  ASSERT_TRUE(m_dock->SaveState(*store, CString(u"Layouts\\Three")));
  // Rearranged, then loaded again.
  m_dock->Edit([](DockLayout& l) {
    l.DockAtSide(CString(u"CAlignPage"), DockSide::Right);
    l.Hide(CString(u"CGuidePage"));
  });
  m_dock->Realize();
  Pump(0.2);
  ASSERT_EQ(m_host->GetTabRects().size(), 2u);
  ASSERT_TRUE(m_dock->LoadState(*store, CString(u"Layouts\\Three"), nullptr));
  Pump(0.3);
  const std::vector<CString> order = {u"CAlignPage", u"CReshapePage", u"CGuidePage"};
  EXPECT_EQ(m_dock->GetLayout().viewTabs, order);
  EXPECT_EQ(m_host->GetTabRects().size(), 4u);
  EXPECT_EQ(m_host->GetActiveTabIndex(), 0) << "the Layout tab in front";
  EXPECT_TRUE(m_stage->IsShown());
  for (const CString& key : order) EXPECT_FALSE(m_dock->FindPanel(key)->IsShown()) << key.ToUtf8();
  Screenshot(m_frame, "loaded");
}

TEST_F(DocumentViewScenario, TheCloseButtonClosesTheClipOpenInPlaceThenTheMovie) {
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CStageController& stage = m_stage->Controller();
  EXPECT_EQ(ButtonCommands(), std::vector<UINT>{57602});
  EXPECT_EQ(FromWx(m_host->GetStripButtons()[0].tip), CString(u"Close this movie"));

  // A rectangle grouped as a movie clip and opened in place.
  stage.SetTool(EStageTool::kRectangle);
  const CDoublePoint a = stage.DocToWindow(CDoublePoint(100 * 20, 100 * 20));
  const CDoublePoint b = stage.DocToWindow(CDoublePoint(200 * 20, 160 * 20));
  auto screen = [&](CDoublePoint p) { return m_stage->ClientToScreen(wxPoint(int(p.x), int(p.y))); };
  m_sim.MouseMove(screen(a).x, screen(a).y);
  m_sim.MouseDown();
  for (int i = 1; i <= 5; ++i) {
    const CDoublePoint p = a + (b - a) * (i / 5.0);
    m_sim.MouseMove(screen(p).x, screen(p).y);
    Pump(0.03);
  }
  m_sim.MouseUp();
  Pump(0.2);
  stage.SetTool(EStageTool::kSelect);
  const wxPoint inside = screen((a + b) * 0.5);
  ClickAt(inside);
  ASSERT_EQ(stage.GetSelectedObjects().size(), 1u);
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kGroupAsMovieClip));
  Pump(0.2);
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kEditInPlace));
  ASSERT_TRUE(PumpUntil([&] { return stage.GetOpenedObject() != nullptr; }, 3));
  ASSERT_TRUE(PumpUntil([&] { return ButtonCommands() == std::vector<UINT>{stage_cmd::kCloseMovieClip}; }, 3));
  EXPECT_EQ(FromWx(m_host->GetStripButtons()[0].tip), CString(u"Close Movie Clip"));
  Screenshot(m_frame, "clip-open");
  ClickAt(ButtonCentre(0));
  ASSERT_TRUE(PumpUntil([&] { return stage.GetOpenedObject() == nullptr; }, 3));
  EXPECT_EQ(ButtonCommands(), std::vector<UINT>{57602});

  // Then the movie itself (its changes let go unasked): the last one
  // gives way to an empty movie.
  movie->SetModifiedFlag(FALSE);
  ClickAt(ButtonCentre(0));
  auto drawn = [] {
    CDorvoDoc* doc = ActiveMovie();
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    CDorvoObj* scene = root && root->HasChildren() ? root->GetChildren().GetHead() : nullptr;
    return scene && scene->HasChildren();
  };
  EXPECT_TRUE(PumpUntil([&] { return !drawn(); }, 3)) << "the movie is closed";
}

TEST_F(DocumentViewScenario, AMovieWhoseLoadChangedSomethingShowsItsChangeReportFromTheTabRow) {
  // The reserved words as the program knows them when it starts.
  kovrin::test::ScopedStartupWordTests words;
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("renamed.qmv"));
  {
    // A clip named with a reserved word: the load reports it.
    ScopedServices<> quiet;
    kovrin::test::SaveMovieWithClip(path, u"hitArea");
  }
  ASSERT_TRUE(OpenNewMovie());
  EXPECT_EQ(ButtonCommands(), std::vector<UINT>{57602}) << "a new movie has no report";
  EXPECT_FALSE(IsEnabled(document_view::kChangeReportCommand));
  {
    ScopedServices<ScriptedServices> services;
    ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(path), nullptr);
    Pump(0.3);
    EXPECT_EQ(services->messages.size(), 1u) << "the report after the load";
  }
  ASSERT_TRUE(PumpUntil([&] { return ButtonCommands().size() == 2u; }, 3));
  EXPECT_EQ(ButtonCommands(), (std::vector<UINT>{57602, document_view::kChangeReportCommand}));
  EXPECT_TRUE(IsEnabled(document_view::kChangeReportCommand));
  Screenshot(m_frame, "report-button");
  ClickAt(ButtonCentre(1));
  ASSERT_TRUE(PumpUntil([] { return CDetailsDlg::Existing() && CDetailsDlg::Existing()->IsShown(); }, 3));
  CDetailsDlg* window = CDetailsDlg::Existing();
  EXPECT_GE(window->GetReportText().Find(CString(u"hitArea")), 0)
      << window->GetReportText().ToUtf8();
  EXPECT_EQ(FromWx(window->GetTitle()), FormatString(6217, CString(u"renamed")));
  Screenshot(window, "report");
}

// The labels of a menu's items (separators left out).
std::vector<std::string> MenuLabels(wxMenu& menu) {
  std::vector<std::string> out;
  for (wxMenuItem* item : menu.GetMenuItems())
    if (!item->IsSeparator()) out.push_back(item->GetItemLabelText().ToStdString(wxConvUTF8));
  return out;
}

TEST_F(DocumentViewScenario, APanelsTabOffersFloatAndHideAndGivesItsHelp) {
  ASSERT_TRUE(OpenNewMovie());
  DockInView({u"CReshapePage", u"CAlignPage"});
  ASSERT_EQ(m_host->GetTabRects().size(), 3u);
  XDockingDialogBar* reshape = Panel(u"CReshapePage");
  ASSERT_NE(reshape, nullptr);
  const std::string name = reshape->GetPanelTitle().ToStdString(wxConvUTF8);
  {
    wxMenu none;
    EXPECT_FALSE(m_host->BuildTabMenu(0, none)) << "the Layout tab has no menu";
    wxMenu menu;
    ASSERT_TRUE(m_host->BuildTabMenu(1, menu));
    EXPECT_EQ(MenuLabels(menu), (std::vector<std::string>{"Float " + name + " Panel", "Hide " + name + " Panel"}));
  }

  // Help over the tab row is the help of the panel under the point; beside
  // the tabs that of the tab shown; below the row none of the row's.
  auto centre = [&](int tab) { return ToWx(m_host->GetTabRects()[size_t(tab)].CenterPoint()); };
  EXPECT_EQ(m_host->HelpIdAt(centre(1)), DWORD(reshape->GetId()) + 0x20000);
  EXPECT_EQ(m_host->HelpIdAt(centre(0)), DWORD(5170 + 0x20000));
  const wxPoint beside(m_host->GetTabRects().back().right + 40, centre(0).y);
  EXPECT_EQ(m_host->HelpIdAt(beside), DWORD(5170 + 0x20000));
  ClickAt(TabCentre(1));
  EXPECT_EQ(m_host->HelpIdAt(beside), DWORD(reshape->GetId()) + 0x20000);
  EXPECT_EQ(m_host->HelpIdAt(wxPoint(20, ViewHostWnd::TabRowHeight() + 20)), 0u);
  ClickAt(TabCentre(0));

  // A right click on a panel's tab opens its menu (with that tab shown);
  // Escape closes it and nothing changes. (The menu holds the program in
  // its own loop: a timer presses Escape once the menu is up.)
  {
    const wxPoint at = TabCentre(2);
    m_sim.MouseMove(at.x, at.y);
    Pump(0.1);
    bool shot = false;
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (m_host->GetActiveTabIndex() != 2) return;  // not up yet
      if (!shot) Screenshot(m_frame, "tab-menu");
      shot = true;
      m_sim.Char(WXK_ESCAPE);
    });
    escape.Start(300);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    const bool closed = PumpUntil([&] { return shot; }, 10);
    escape.Stop();
    ASSERT_TRUE(closed) << "the menu opened and closed";
    Pump(0.3);
    EXPECT_EQ(m_host->GetActiveTabIndex(), 2);
    EXPECT_EQ(m_host->GetTabRects().size(), 3u);
  }

  // Its commands: Float takes the panel out of the view, Hide hides it.
  ASSERT_TRUE(m_host->OnTabMenuCommand(2, 34002));
  ASSERT_TRUE(PumpUntil([&] { return m_dock->GetLayout().Find(CString(u"CAlignPage")).kind == DockLocation::kFloat; }, 3));
  ASSERT_TRUE(m_host->OnTabMenuCommand(1, 34004));
  ASSERT_TRUE(PumpUntil([&] { return m_dock->GetLayout().Find(CString(u"CReshapePage")).kind == DockLocation::kNone; }, 3));
  Pump(0.2);
  EXPECT_EQ(m_host->GetTabRects().size(), 1u);
  EXPECT_FALSE(m_host->OnTabMenuCommand(0, 34004)) << "the Layout tab stays";
  EXPECT_TRUE(m_stage->IsShown());
}

// The first cell of the page that links to `href`.
wxHtmlCell* FindLink(wxHtmlCell* cell, const wxString& href) {
  for (; cell; cell = cell->GetNext()) {
    if (auto* box = dynamic_cast<wxHtmlContainerCell*>(cell)) {
      if (wxHtmlCell* found = FindLink(box->GetFirstChild(), href)) return found;
    } else if (wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == href) {
      return cell;
    }
  }
  return nullptr;
}

// The start page while the test runs: turned on, and the recent movies as
// the test sets them; both as they were afterwards.
class StartPageScenario : public DocumentViewScenario {
 protected:
  void SetUp() override {
    DocumentViewScenario::SetUp();
    m_wasShown = ShouldDisplayMessage5168();
    SetShowStartPage(true);
    m_recent = App()->GetRecentMovies();
    ASSERT_NE(m_recent, nullptr);
    m_recentBefore = m_recent->GetEntries();
    m_page = m_frame->GetStartPage();
    ASSERT_NE(m_page, nullptr);
  }
  void TearDown() override {
    if (m_recent) {
      while (!m_recent->GetEntries().empty()) m_recent->Remove(0);
      for (auto it = m_recentBefore.rbegin(); it != m_recentBefore.rend(); ++it) m_recent->Add(*it);
    }
    SetShowStartPage(m_wasShown);
    CloseEveryMovieUnasked();
    DocumentViewScenario::TearDown();
  }
  // The page over the empty movie left when every movie closed.
  bool ShowPage() {
    CloseEveryMovieUnasked();
    m_frame->CheckStartPage();
    // (The page is built once the events queued now are handled.)
    Pump(0.1);
    return PumpUntil([&] { return m_page->IsShown() && m_page->GetControl() && m_page->GetControl()->IsShown(); }, 5);
  }
  // Clicks the page's link to `href`.
  bool ClickLink(const wxString& href) {
    CHtmlCtrl* html = m_page->GetControl();
    wxHtmlCell* link = html ? FindLink(html->GetInternalRepresentation(), href) : nullptr;
    EXPECT_NE(link, nullptr) << href;
    if (!link) return false;
    const wxPoint at = html->CalcScrolledPosition(link->GetAbsPos()) + wxPoint(link->GetWidth() / 2, link->GetHeight() / 2);
    ClickAt(html->ClientToScreen(at));
    return true;
  }
  // Draws a rectangle with the rectangle tool from stage point `a` to `b`
  // (pixels of the movie) at once, with no wait before the press; the
  // select tool is taken again after it (the frame, and its tool, outlive
  // the test).
  void DrawRectangle(CDoublePoint a, CDoublePoint b) {
    CStageController& stage = m_stage->Controller();
    stage.SetTool(EStageTool::kRectangle);
    auto screen = [&](CDoublePoint p) {
      const CDoublePoint w = stage.DocToWindow(p * 20);
      return m_stage->ClientToScreen(wxPoint(int(w.x), int(w.y)));
    };
    m_sim.MouseMove(screen(a).x, screen(a).y);
    m_sim.MouseDown();
    for (int i = 1; i <= 5; ++i) {
      const wxPoint p = screen(a + (b - a) * (i / 5.0));
      m_sim.MouseMove(p.x, p.y);
      Pump(0.03);
    }
    m_sim.MouseUp();
    Pump(0.2);
    stage.SetTool(EStageTool::kSelect);
  }
  static size_t ObjectsOnTheFirstScene() {
    CDorvoDoc* doc = ActiveMovie();
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    CDorvoObj* scene = root && root->HasChildren() ? root->GetChildren().GetHead() : nullptr;
    return scene ? scene->GetChildren().GetCount() : 0;
  }

  bool m_wasShown = true;
  CXRecentFileList* m_recent = nullptr;
  std::vector<CString> m_recentBefore;
  start_page::CStartPageView* m_page = nullptr;
};

TEST_F(StartPageScenario, AnEmptyMovieShowsThePageAndANewMovieFromItTakesAShapeAtOnce) {
  m_recent->Add(CString(u"/home/ann/movies/intro.qmv"));
  ASSERT_TRUE(ShowPage());
  // It covers the view below the tab row, with the recent movie listed.
  EXPECT_EQ(m_page->GetControl()->GetParent(), m_host);
  EXPECT_GE(m_page->GetControl()->GetPosition().y, ViewHostWnd::TabRowHeight());
  EXPECT_GE(m_page->GetText().Find(CString(u">/home/ann/movies/intro.qmv<")), 0) << m_page->GetText().ToUtf8();
  // A movie that joins the recent ones while the page shows is listed too.
  m_recent->Add(CString(u"/home/ann/movies/outro.qmv"));
  m_frame->CheckStartPage();
  ASSERT_TRUE(PumpUntil([&] { return m_page->GetText().Find(CString(u">/home/ann/movies/outro.qmv<")) >= 0; }, 3));
  Pump(0.3);
  Screenshot(m_frame, "start-page");
  // The movie without scenes is offered the menus that need none.
  const auto menus = [&] {
    std::vector<std::string> titles;
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabelText(i).ToStdString());
    return titles;
  };
  EXPECT_EQ(menus(), (std::vector<std::string>{"File", "View", "Tools", "Window", "Help"}));
  // The keyboard map still lists every command of the menus.
  bool modifyListed = false;
  for (const MenuCommand& c : m_frame->GetMenuCommands()) modifyListed |= c.category == CString(u"Modify");
  EXPECT_TRUE(modifyListed);

  // "New empty movie": the page goes as the movie comes, and the very next
  // press on the stage draws.
  ASSERT_TRUE(ClickLink("app:new"));
  ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
  EXPECT_FALSE(m_page->IsShown());
  EXPECT_FALSE(m_page->GetControl()->IsShown());
  EXPECT_TRUE(m_stage->IsShownOnScreen());
  DrawRectangle(CDoublePoint(100, 100), CDoublePoint(200, 160));
  EXPECT_EQ(ObjectsOnTheFirstScene(), 1u) << "the rectangle is drawn";
  Screenshot(m_frame, "drawn-after-new");
  // A movie with a scene has every menu again, in order.
  EXPECT_TRUE(PumpUntil([&] { return menus().size() > 5; }, 3));
  EXPECT_EQ(menus().front(), "File");
  EXPECT_EQ(menus().at(1), "Edit");
  EXPECT_EQ(menus().back(), "Help");

  // The same with the File menu's New, run while the page shows.
  ASSERT_TRUE(ShowPage());
  ASSERT_TRUE(m_frame->ExecuteCommand(57600));
  ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
  EXPECT_FALSE(m_page->IsShown()) << "hidden as the movie got its scene, not later";
  DrawRectangle(CDoublePoint(50, 50), CDoublePoint(120, 90));
  EXPECT_EQ(ObjectsOnTheFirstScene(), 1u);
}

TEST_F(StartPageScenario, ARecentMovieOpensFromThePage) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("intro.qmv"));
  {
    ScopedServices<> quiet;
    kovrin::test::SaveMovieWithClip(path, u"ball");
  }
  m_recent->Add(path);
  ASSERT_TRUE(ShowPage());
  ASSERT_TRUE(PumpUntil([&] { return m_page->GetText().Find(CString(u">") + start_page::ShortName(path) + u"<") >= 0; }, 3))
      << m_page->GetText().ToUtf8();
  ASSERT_TRUE(ClickLink("app:recentmovie1"));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName() == path; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return !m_page->IsShown(); }, 3));
  EXPECT_FALSE(m_page->GetControl()->IsShown());
  EXPECT_TRUE(m_stage->IsShownOnScreen());
  const size_t before = ObjectsOnTheFirstScene();
  EXPECT_GE(before, 1u) << "the movie's clip";
  // Its stage takes a shape at once.
  DrawRectangle(CDoublePoint(300, 200), CDoublePoint(360, 260));
  EXPECT_EQ(ObjectsOnTheFirstScene(), before + 1);
  Screenshot(m_frame, "recent-opened");
}

// The page's help links and the Help menu open the user guide shipped with
// the program in the desktop's browser: its contents, the first-movie
// tutorial, and for a movie without help of its own the guide's page about
// movies.
TEST_F(StartPageScenario, HelpOpensTheGuideInTheBrowser) {
  ScopedServices<ScriptedServices> services;
  auto opened = [&](const char* page) {
    if (services->opened.empty()) return std::string("nothing");
    const std::string last = services->opened.back().ToUtf8();
    const std::string tail = std::string("/help/") + page;
    return last.size() >= tail.size() && last.compare(last.size() - tail.size(), tail.size(), tail) == 0
               ? std::string("ok")
               : last;
  };
  ASSERT_TRUE(ShowPage());
  Screenshot(m_frame, "page-with-help");
  ASSERT_TRUE(ClickLink("app:helpfinder"));
  EXPECT_TRUE(PumpUntil([&] { return opened("index.html") == "ok"; }, 3)) << opened("index.html");
  ASSERT_TRUE(ClickLink("app:helptutorials"));
  EXPECT_TRUE(PumpUntil([&] { return opened("99039.html") == "ok"; }, 3)) << opened("99039.html");
  for (const char* page : {"index.html", "99039.html"}) {
    const std::string path = services->opened.empty() ? std::string() : services->opened.front().ToUtf8();
    EXPECT_TRUE(std::filesystem::is_regular_file(path.substr(0, path.rfind('/') + 1) + page)) << page;
  }
  // The Help menu of a movie's window.
  ASSERT_TRUE(OpenNewMovie());
  services->opened.clear();
  MenuPickByKeys(m_sim, m_frame, "hh");
  EXPECT_TRUE(PumpUntil([&] { return opened("index.html") == "ok"; }, 3)) << "Help Topics: " << opened("index.html");
  MenuPickByKeys(m_sim, m_frame, "ht");
  EXPECT_TRUE(PumpUntil([&] { return opened("99039.html") == "ok"; }, 3)) << "Tutorials: " << opened("99039.html");
  MenuPickByKeys(m_sim, m_frame, "ho");
  EXPECT_TRUE(PumpUntil([&] { return opened("movie.html") == "ok"; }, 3)) << "Movie Help: " << opened("movie.html");
}

TEST_F(StartPageScenario, ThePagesCommandTurnsItOffAndOnAgain) {
  ASSERT_TRUE(ShowPage());
  ASSERT_TRUE(m_frame->ExecuteCommand(start_page::kToggleCommand));
  EXPECT_FALSE(ShouldDisplayMessage5168());
  EXPECT_FALSE(m_page->IsShown()) << "the stage shows at once";
  ASSERT_TRUE(m_frame->ExecuteCommand(start_page::kToggleCommand));
  EXPECT_TRUE(ShouldDisplayMessage5168());
  EXPECT_TRUE(PumpUntil([&] { return m_page->IsShown(); }, 3));
}

// The project wizard's menus win over the start-up ones: entered over the
// start page it carries its own, a movie without scenes activated while it
// leads changes nothing, and leaving it gives the start-up menus back
// (the main ones once a movie with scenes is active).
TEST_F(StartPageScenario, TheWizardKeepsItsMenusOverTheStartPage) {
  ASSERT_TRUE(ShowPage());
  const auto menus = [&] {
    std::vector<std::string> titles;
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabelText(i).ToStdString());
    return titles;
  };
  const std::vector<std::string> startup = {"File", "View", "Tools", "Window", "Help"};
  const std::vector<std::string> wizard = {"File", "Edit", "View", "Tools", "Help"};
  ASSERT_EQ(menus(), startup);
  m_frame->SetProjectWizardMode(true);
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  EXPECT_EQ(menus(), wizard);
  EXPECT_FALSE(m_frame->GetMenuBar()->IsShown());
  m_frame->CheckStartPage();
  Pump(0.3);
  EXPECT_EQ(menus(), wizard) << "the empty movie brought the start-up menus in";
  Screenshot(m_frame, "wizard-over-start-page");
  m_frame->SetProjectWizardMode(false);
  ASSERT_FALSE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  EXPECT_EQ(menus(), startup);
  EXPECT_TRUE(m_frame->GetMenuBar()->IsShown());
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.3);
  const std::vector<std::string> all = menus();
  EXPECT_NE(std::find(all.begin(), all.end(), "Insert"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Edit"), all.end());
  EXPECT_EQ(std::count(all.begin(), all.end(), "File"), 1);
}

}  // namespace
}  // namespace app_test
