// The outline and content panels of the real application by the mouse: a
// double click on an outline row brings up the panel that edits the
// object (a group opens as well), one on a flag cell leaves the flag and
// the undo history as they were and opens the object's attributes; the
// content panel's Import to Library button drops down its menu, its
// Image... item asks for a file, and the image joins the library and the
// tree. Screenshots of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "app_env.h"
#include "components/ui/object_attributes_dialog.h"
#include "controls/menu_utils.h"
#include "document/doc_command_table.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/image_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "panels/content/content_panel.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/shape/shape_page.h"
#include "shell/dorvo_frame.h"
#include "stage/stage_commands.h"
#include "stage/stage_window.h"
#include "base/values/matrix3.h"
#include "shell/framework/flat.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/flat.h"
#include "shell/framework/wx_services.h"
#include "support/popup_watch.h"
#include "support/artifacts.h"
#include "support/find_panel.h"
#include "support/made_images.h"
#include "support/rect_shape.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

using test_support::FindPanel;

using test_support::Later;
using test_support::MenuWatch;

// The screen's picture of an area (a popup menu is a window of its own,
// which a picture of the frame leaves out).
void ScreenAreaShot(wxRect area, const std::string& suffix) {
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  int width = 0, height = 0;
  wxDisplaySize(&width, &height);
  area.Intersect(wxRect(0, 0, width, height));
  if (area.IsEmpty()) return;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxBitmap picture(area.width, area.height, 24);
  {
    wxScreenDC from;
    wxMemoryDC to(picture);
    to.Blit(0, 0, area.width, area.height, &from, area.x, area.y);
  }
  wxMemoryOutputStream out;
  if (!picture.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return;
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  kovrin::test::WriteArtifact(".png", bytes, std::string(info->test_suite_name()) + "." + info->name() + "-" + suffix);
}

class TreePanelsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    m_scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    if (m_doc) m_doc->SetModifiedFlag(FALSE);
  }
  // The panel's tab at the front of its group, shown.
  void Activate(XDockingDialogBar* bar) {
    if (!m_frame->GetDockManager()->GetLayout().IsShown(bar->GetPanelKey())) m_frame->ShowPanelBar(bar);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(bar->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    Pump(0.3);
  }
  // Clicks the Outline's Insert button and hands the menu it drops to
  // `read` (the menu is not shown); false when no menu dropped.
  bool DropOutlineInsertMenu(const std::function<void(wxMenu&)>& read) {
    auto* outline = FindPanel<COutlinePage>();
    if (!outline) return false;
    Activate(outline);
    wxWindow* insert = outline->GetButton(COutlinePage::kInsertId);
    if (!insert || !PumpUntil([&] { return insert->IsShownOnScreen(); }, 3)) return false;
    bool dropped = false;
    SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
      dropped = true;
      read(menu);
      return 0;
    });
    const wxRect r = insert->GetScreenRect();
    m_sim.MouseMove(r.GetPosition() + r.GetSize() / 2);
    Pump(0.1);
    m_sim.MouseClick();
    PumpUntil([&] { return dropped; }, 3);
    SetMenuTrackHookForTesting(nullptr);
    return dropped;
  }
  // What Edit > Undo would take back ("Undo Expand Symbol"); empty when
  // nothing.
  std::string UndoText() const {
    CString text;
    return m_doc->CanUndo(&text) ? text.ToUtf8() : std::string();
  }
  // The middle of a row's label (or of a flag cell) on the screen.
  wxPoint RowPoint(CXTree* tree, int row) {
    tree->EnsureVisible(row);
    Pump(0.05);
    wxRect r;
    EXPECT_TRUE(tree->GetRowRect(row, r, true));
    return tree->ClientToScreen(r.GetPosition() + wxPoint(std::min(r.width / 2, 20), r.height / 2));
  }
  wxPoint FlagPoint(CXTree* tree, int row, int flag) {
    tree->EnsureVisible(row);
    Pump(0.05);
    wxRect r;
    EXPECT_TRUE(tree->GetFlagRect(row, flag, r));
    return tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
  }
  void DoubleClickAt(const wxPoint& p) {
    // Away from the last click's place and time first, so that this is
    // a double click of its own.
    Pump(0.8);
    m_sim.MouseMove(p);
    Pump(0.1);
    m_sim.MouseDblClick();
    Pump(0.4);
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
  static bool FocusIsIn(wxWindow* w) {
    for (wxWindow* f = wxWindow::FindFocus(); f; f = f->GetParent())
      if (f == w) return true;
    return false;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
};

// A double click on a row selects its object and shows the Properties
// panel, which was hidden, with the keyboard in it; a group's row opens as
// well (its one undo entry "Expand Symbol").
TEST_F(TreePanelsScenario, AnOutlineRowsDoubleClickBringsUpTheObjectsPanel) {
  CDorvoObj *shape = nullptr, *group = nullptr;
  {
    DocUpdateScope scope(m_doc);
    test_support::AddRectShape(*m_scene, CColor(200, 30, 30), 0, 0, 2000, 1000, true, u"first");
    shape = test_support::AddRectShape(*m_scene, CColor(30, 30, 200), 0, 1200, 2000, 2200, true, u"second");
    auto* g = new CSymbolObj(m_scene);
    m_scene->AddChildTail(g);
    g->SetName(CString(u"pair"));
    test_support::AddRectShape(*g, CColor(30, 160, 30), 2400, 0, 3400, 1000, true, u"inner");
    g->Expand(false, false);
    group = g;
    m_scene->SelectChild(m_scene->GetChildren().GetHead());
  }
  auto* outline = FindPanel<COutlinePage>();
  auto* page = FindPanel<CObjectPage>();
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(page, nullptr);
  Activate(outline);
  CXTree* tree = outline->GetTree();
  struct Case {
    CDorvoObj* object;
    bool opens;
    const char* shot;
  };
  const Case cases[] = {{shape, false, "outline-double-click-shape"}, {group, true, "outline-double-click-group"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    m_frame->HidePanelBar(page);
    Activate(outline);
    ASSERT_FALSE(page->IsShownOnScreen());
    const std::string undo = UndoText();
    const int row = outline->FindItem(c.object);
    ASSERT_GE(row, 0);
    DoubleClickAt(RowPoint(tree, row));
    EXPECT_TRUE(PumpUntil([&] { return page->IsShownOnScreen() && FocusIsIn(page); }, 5)) << "the Properties panel came up";
    EXPECT_TRUE(m_scene->IsChildObjectSelected(c.object));
    EXPECT_TRUE(m_scene->HasSingleSelection());
    EXPECT_EQ(c.object->IsExpanded(), c.opens);
    EXPECT_EQ(UndoText(), c.opens ? std::string("Undo Expand Symbol") : undo);
    Screenshot(m_frame, c.shot);
  }
}

// The outline keeps the row the user scrolled to the top of its view: the
// settings hold its text under the tree's id, for the next time the panel
// is made.
TEST_F(TreePanelsScenario, TheOutlineKeepsItsTopRowAsTheUserScrolls) {
  {
    DocUpdateScope scope(m_doc);
    for (int i = 0; i < 60; ++i) {
      const CString name = CString(u"shape") + CString::FromInt(i);
      test_support::AddRectShape(*m_scene, CColor(200, 30, 30), 0, 0, 200, 100, true, name.c_str());
    }
    m_scene->SelectChild(m_scene->GetChildren().GetHead());
  }
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Activate(outline);
  CXTree* tree = outline->GetTree();
  ASSERT_GT(tree->GetCount(), 40);
  WriteProfileString(u"ExpStates", u"12330-first", CString());
  Pump(0.8);
  // A row not selected yet: a click on the selected one would rename it.
  m_sim.MouseMove(RowPoint(tree, 2));
  Pump(0.1);
  m_sim.MouseClick();
  Pump(0.3);
  ASSERT_TRUE(FocusIsIn(tree));
  ASSERT_FALSE(tree->IsEditingLabel());
  m_sim.CharNow(WXK_END);
  Pump(0.3);
  const int top = tree->GetFirstVisibleRow();
  ASSERT_GT(top, 0) << "End did not scroll the outline";
  EXPECT_EQ(GetProfileString(u"ExpStates", u"12330-first"), tree->GetRows()[size_t(top)].text);
  Screenshot(m_frame, "outline-scrolled-to-the-end");
}

// A double click on a flag cell: its first click locks the object, the
// second takes that back with both undo entries, and the object's
// attributes open.
// The Outline's Insert button drops a menu it loaded when the panel was
// made; the frame prepared it: its items show the keys their commands have,
// as the menu bar's Insert menu does.
TEST_F(TreePanelsScenario, TheOutlinesInsertMenuShowsTheKeysOfItsCommands) {
  std::vector<std::string> shown;
  std::string keysOfScene;
  ASSERT_TRUE(DropOutlineInsertMenu([&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (item->IsSeparator()) continue;
      shown.push_back(item->GetItemLabel().ToStdString());
      if (CommandFromWxId(item->GetId()) == doccmd::kInsertScene)
        keysOfScene = item->GetItemLabel().AfterFirst('\t').ToStdString();
    }
  })) << "the button dropped its menu";
  ASSERT_FALSE(shown.empty());
  wxMenuItem* barItem = m_frame->GetMenuBar()->FindItem(WxIdFromCommand(doccmd::kInsertScene));
  ASSERT_NE(barItem, nullptr);
  const std::string barKeys = barItem->GetItemLabel().AfterFirst('\t').ToStdString();
  ASSERT_FALSE(barKeys.empty()) << "Insert > Scene has a key";
  EXPECT_EQ(keysOfScene, barKeys);
}

// The Outline's Insert button asks the commands' handlers before its menu
// drops: an item is greyed exactly when the menu bar greys its command.
TEST_F(TreePanelsScenario, TheOutlinesInsertMenuEnablesItsItemsAsTheMenuBarDoes) {
  std::vector<std::pair<int, bool>> items;  // wx id, enabled
  ASSERT_TRUE(DropOutlineInsertMenu([&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && !item->IsSubMenu()) items.push_back({item->GetId(), item->IsEnabled()});
  })) << "the button dropped its menu";
  ASSERT_FALSE(items.empty());
  wxMenuBar* bar = m_frame->GetMenuBar();
  const int at = bar->FindMenu("Insert");
  ASSERT_NE(at, wxNOT_FOUND);
  bar->GetMenu(size_t(at))->UpdateUI(m_frame);
  int greyed = 0, compared = 0;
  for (const auto& [id, enabled] : items) {
    wxMenuItem* barItem = bar->FindItem(id);
    if (!barItem) continue;
    ++compared;
    if (!barItem->IsEnabled()) ++greyed;
    EXPECT_EQ(enabled, barItem->IsEnabled()) << std::string(barItem->GetItemLabelText().utf8_str());
  }
  EXPECT_GT(compared, 0);
  EXPECT_GT(greyed, 0) << "the menu bar greys some of them now";
}

TEST_F(TreePanelsScenario, AnOutlineFlagCellsDoubleClickKeepsTheFlagAndOpensTheAttributes) {
  CDorvoObj* shape = nullptr;
  {
    DocUpdateScope scope(m_doc);
    shape = test_support::AddRectShape(*m_scene, CColor(200, 30, 30), 0, 0, 2000, 1000, true, u"box");
    m_scene->SelectChild(shape);
  }
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Activate(outline);
  bool attributes = false;
  SetModalHookForTesting([&](wxDialog& dialog) {
    attributes = dynamic_cast<CObjAttributeDlg*>(&dialog) != nullptr;
    dialog.Show();
    PumpUntil([&] { return dialog.IsShownOnScreen(); }, 5);
    Pump(0.2);
    Screenshot(&dialog, "outline-flag-double-click-attributes");
    return int(wxID_CANCEL);
  });
  const std::string undo = UndoText();
  const int row = outline->FindItem(shape);
  ASSERT_GE(row, 0);
  DoubleClickAt(FlagPoint(outline->GetTree(), row, 1));
  EXPECT_TRUE(PumpUntil([&] { return attributes; }, 5)) << "the attributes dialog opened";
  SetModalHookForTesting(nullptr);
  EXPECT_FALSE(shape->IsLockedOwn());
  EXPECT_EQ(UndoText(), undo) << "neither click left an undo entry";
  Screenshot(m_frame, "outline-flag-double-click-after");
}

// Import to Library: the button drops down the library's import menu, a
// key picks Image..., the file chooser gets a picture, and the picture is
// the library's new item, shown and chosen in the tree.
TEST_F(TreePanelsScenario, TheContentPanelsImportToLibraryButtonBringsAnImageIn) {
  kovrin::test::TempDir dir;
  const std::string path = dir.File("sunrise.png");
  {
    const kovrin::test::ImageBytes png =
        kovrin::test::MakePng(kovrin::test::RampImage(24, 16, false), kovrin::test::EPngKind::kRgb, false);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  Activate(content);
  ASSERT_TRUE(content->IsLibraryMode());
  wxButton* import = content->GetButton(CContentPage::kImportToLibraryId);
  ASSERT_NE(import, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return import->IsShownOnScreen() && import->IsEnabled(); }, 3));
  EXPECT_FALSE(content->GetButton(CContentPage::kImportToStageId)->IsShown());
  CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
  const int itemsBefore = library->GetChildCount();

  ScopedServices<> services;
  services->fileAnswers.push_back({CString::FromUtf8(path)});
  // The menu is the toolkit's: keys go to it once it is open (a loaded
  // machine may show it late; one that never opens fails the test).
  MenuWatch menus;
  Later later;
  bool shot = false;
  std::function<void(int)> pick = [&](int tries) {
    later.Run([&, tries] {
      if (!menus.IsOpen()) {
        if (tries > 0) pick(tries - 1);
        else ADD_FAILURE() << "the import menu did not open";
        return;
      }
      // The menu draws itself first.
      for (int i = 0; i < 6; ++i) {
        wxMilliSleep(50);
        wxYield();
      }
      if (!shot) {
        const wxRect button = import->GetScreenRect();
        ScreenAreaShot(wxRect(button.x - 20, button.y - 260, 320, 520), "content-import-to-library-menu");
      }
      shot = true;
      m_sim.CharNow('m');  // I&mage...
    }, tries == 40 ? 500 : 250);
  };
  pick(40);
  const wxRect r = import->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  const bool imported = PumpUntil([&] { return library->GetChildCount() == itemsBefore + 1; }, 10);
  later.Stop();
  ASSERT_TRUE(imported) << "the library took no new item";
  ASSERT_EQ(services->fileRequests.size(), 1u) << "the menu item asked for one file";
  EXPECT_FALSE(services->fileRequests[0].save);
  EXPECT_TRUE(services->messages.empty());
  CDorvoObj* image = m_doc->GetDocObj()->FindLibraryContent(CString(u"sunrise"), RUNTIME_CLASS(CImageObj));
  ASSERT_NE(image, nullptr) << "the new item is the image, named after its file";
  EXPECT_TRUE(PumpUntil([&] { return content->FindItem(image) >= 0; }, 3)) << "the tree lists it";
  EXPECT_EQ(m_scene->GetChildCount(), 0) << "nothing went onto the stage";
  Pump(0.3);
  Screenshot(m_frame, "content-import-to-library-done");
}

// In Movie mode an object of the movie dragged from the content tree onto
// the stage is copied there (not linked to the library), its origin where
// it is dropped, as one undo entry.
TEST_F(TreePanelsScenario, AMovieObjectDraggedFromTheContentTreeIsCopiedOntoTheStage) {
  CDorvoObj* shape = nullptr;
  {
    DocUpdateScope scope(m_doc);
    shape = test_support::AddRectShape(*m_scene, CColor(30, 30, 200), 0, 0, 1000, 1000, true, u"tile");
    m_scene->ClearSelection();
  }
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  Activate(content);
  const wxRect movie = content->FindWindow(CContentPage::kMovieModeId)->GetScreenRect();
  m_sim.MouseMove(movie.x + movie.width / 2, movie.y + movie.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return !content->IsLibraryMode() && content->FindItem(shape) >= 0; }, 3));
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const std::string undo = UndoText();
  const int children = m_scene->GetChildCount();
  const wxSize window = stage->GetClientSize();
  const wxPoint drop(window.x * 2 / 3, window.y / 2);
  DragScreen(RowPoint(content->GetTree(), content->FindItem(shape)), stage->ClientToScreen(drop));
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3)) << "nothing was dropped";
  CDorvoObj* copy = m_scene->GetFirstSelectedChild();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shape);
  EXPECT_TRUE(copy->IsGraphicObj());
  EXPECT_FALSE(copy->IsLibraryInstance());
  EXPECT_EQ(m_doc->GetDocObj()->GetLibrary()->GetChildCount(), 0) << "nothing joined the library";
  const CDoublePoint at = copy->GetPlacementMatrix().GetTranslation();
  const CDoublePoint expected = stage->Controller().WindowToDoc(CDoublePoint(drop.x, drop.y));
  EXPECT_NEAR(at.x, expected.x, 1);
  EXPECT_NEAR(at.y, expected.y, 1);
  EXPECT_NE(UndoText(), undo);
  Pump(0.3);
  Screenshot(m_frame, "content-movie-object-copied");
  // The movie is restored from the state before: its scene is found anew.
  m_doc->Undo();
  CDorvoObj* scene = m_doc->GetDocObj()->GetChildren().GetHead();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetChildCount(), children) << "one undo entry takes the copy back";
  EXPECT_EQ(UndoText(), undo);
}

// An object freed while the outline and the content tree show it (the
// frame frees what an edit took out once its handler returns; an undo frees
// what it replaces while it restores): the trees let go of its rows and of
// their selection at once, before any refresh, so that a pointer hovering
// over them or a paint never reads it; they show the movie again after.
TEST_F(TreePanelsScenario, TheTreesLetGoOfAnObjectFreedWhileTheyShowIt) {
  CDorvoObj* gone = nullptr;
  CDorvoObj* kept = nullptr;
  {
    DocUpdateScope scope(m_doc);
    gone = test_support::AddRectShape(*m_scene, CColor(200, 30, 30), 0, 0, 1000, 1000, true, u"gone");
    kept = test_support::AddRectShape(*m_scene, CColor(30, 30, 200), 2000, 0, 3000, 1000, true, u"kept");
    m_scene->ClearSelection();
  }
  auto* content = FindPanel<CContentPage>();
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(content, nullptr);
  ASSERT_NE(outline, nullptr);
  Activate(content);
  content->SetLibraryMode(false);
  Activate(outline);
  ASSERT_TRUE(PumpUntil([&] { return outline->FindItem(gone) >= 0 && content->FindItem(gone) >= 0; }, 3));
  content->SelectItems({gone});
  ASSERT_EQ(content->GetSelectedItem(), gone);

  const void* freed = gone;
  m_scene->DeleteChildAt(m_scene->FindChild(gone));
  CDorvoObj::DeletePendingObjects();
  gone = nullptr;
  EXPECT_LT(outline->FindItem(static_cast<const CDorvoObj*>(freed)), 0) << "the outline shows a freed object";
  EXPECT_LT(content->FindItem(static_cast<const CDorvoObj*>(freed)), 0) << "the content tree shows a freed object";
  EXPECT_EQ(content->GetSelectedItem(), nullptr) << "the content tree keeps a freed object selected";
  // The pointer over the outline's rows, and its paint.
  const wxRect rows = outline->GetTree()->GetScreenRect();
  for (int y = 4; y < std::min(rows.height, 120); y += 8) {
    m_sim.MouseMove(rows.x + 30, rows.y + y);
    Pump(0.02);
  }
  ASSERT_TRUE(PumpUntil([&] { return outline->FindItem(kept) >= 0 && content->FindItem(kept) >= 0; }, 3))
      << "the trees do not show the movie again";
  Screenshot(m_frame, "trees-after-free");
}

}  // namespace
}  // namespace app_test
