// The component tools: the Component Tool's list of recent components (nine
// at most, by path, the oldest replaced), the active component kept across
// a restart and dropped when its file goes, the rectangle's proportions, and
// the tools on the real frame's stage: a click places the component's
// reference point there at 100 %, a drag fits it to the rectangle, each as
// one undo entry; without a component a click deselects.
#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "components/ui/component_drop.h"
#include "components/ui/component_stage_tool.h"
#include "components/ui/component_tool.h"
#include "components/ui/components_page.h"
#include "components/ui/components_page_modal.h"
#include "components/ui/components_tree.h"
#include "document/doc_update_scope.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "shell/framework/wx_services.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/popup_watch.h"
#include "support/sent_input.h"
#include "support/made_images.h"
#include "support/produced_swf.h"
#include "properties/images/browser_preview.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

using kovrin::test::TempDir;

// A component file: a movie whose scene holds one filled rectangle of
// `w` x `h` pixels, named `shape`.
std::string WriteComponent(const TempDir& dir, const std::string& name, int w = 20, int h = 10,
                           const char16_t* shape = u"box") {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, root->GetChildren().GetHead());
  if (!scene) return std::string();
  CGraphicObj* g = AddShape(*scene, shape);
  if (w != 20 || h != 10) {
    CMatrix3 m;
    g->GetMatrix(m);
    m.SetScale(w / 20.0, h / 10.0);
    g->SetMatrix(m);
  }
  const std::string path = dir.File(name);
  if (!doc.OnSaveDocument(CString::FromUtf8(path), nullptr)) return std::string();
  return path;
}

// The user's components folder is `path` while it lives (kept in the
// settings as the application keeps it).
class ScopedComponentsFolder {
 public:
  explicit ScopedComponentsFolder(const std::string& path) : m_application(HasApplicationObject()) {
    SetApplicationObject(true);
    CComponentsLocation location;
    m_mode = location.GetMode();
    m_folder = location.GetFolder();
    location.SetMode(1);
    location.SetFolder(CString::FromUtf8(path));
  }
  ~ScopedComponentsFolder() {
    CComponentsLocation location;
    location.SetMode(m_mode);
    location.SetFolder(m_folder);
    SetApplicationObject(m_application);
  }

 private:
  bool m_application;
  int m_mode = 0;
  CString m_folder;
};

int64_t g_now = 0;
int64_t TestClock() { return ++g_now; }

class ComponentToolModel : public testing::Test {
 protected:
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  TempDir m_dir;
};

TEST_F(ComponentToolModel, TheRecentListKeepsNineByPathAndReplacesTheOldest) {
  std::vector<std::string> files;
  // Loaded in this order: "c9" first, so it is the oldest.
  for (const char* name : {"c9.qmv", "c1.qmv", "c2.qmv", "c3.qmv", "c4.qmv", "c5.qmv", "c6.qmv", "c7.qmv", "c8.qmv",
                           "c0.qmv"})
    files.push_back(WriteComponent(m_dir, name));
  CCustomComponentTool tool;
  tool.SetClockForTesting(&TestClock);
  tool.InitComponentList();
  for (const std::string& f : files) ASSERT_TRUE(tool.LoadComponent(CString::FromUtf8(f))) << f;
  ASSERT_EQ(tool.GetRecent().size(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_EQ(CFileSpec(tool.GetRecent()[i].path).GetName(), CString::FromUtf8("c" + std::to_string(i))) << i;
  EXPECT_EQ(tool.GetActiveComponentPath(), CString::FromUtf8(files.back()));
  const std::vector<SFileMenuItem> menu = std::move(tool.GetComponentMenu().items);
  ASSERT_EQ(menu.size(), 9u + 4u);
  EXPECT_TRUE(menu[0].checked) << "c0 is active";
  EXPECT_FALSE(menu[1].checked);
  EXPECT_TRUE(menu[9].IsSeparator());
  EXPECT_EQ(menu[10].text, CString(u"Add Component to Component Tool..."));
  EXPECT_EQ(menu[11].id, CComponentTool::kClearListCommand);
  EXPECT_EQ(menu[12].id, CComponentTool::kRemoveActiveCommand);
  EXPECT_EQ(tool.GetComponentPathForCommand(CComponentTool::kFirstCommand + 3), tool.GetRecent()[3].path);
  EXPECT_TRUE(tool.GetComponentPathForCommand(CComponentTool::kFirstCommand + 9).IsEmpty());

  // A restart: the list and the active component come back; a file that
  // went away and a damaged time value are dropped.
  tool.Shutdown();
  std::filesystem::remove(files[3]);  // c3
  WriteProfileBinary(u"CompTool", u"MRUTime5", std::vector<BYTE>(7, 1));
  CCustomComponentTool again;
  again.InitComponentList();
  ASSERT_EQ(again.GetRecent().size(), 7u);
  EXPECT_EQ(again.GetActiveComponentPath(), CString::FromUtf8(files.back()));
  EXPECT_TRUE(again.HasActiveComponent());
  EXPECT_TRUE(again.GetToolTip().Find(u"\nc0\n") >= 0) << again.GetToolTip().ToUtf8();

  // A component whose file went away: no component, out of the list.
  std::filesystem::remove(files[2]);  // c2
  EXPECT_FALSE(again.LoadComponentForCommand(CComponentTool::kFirstCommand + 2));
  EXPECT_FALSE(again.HasActiveComponent());
  EXPECT_EQ(again.GetRecent().size(), 6u);
  again.ClearRecentComponents();
  EXPECT_TRUE(again.GetRecent().empty());
  EXPECT_EQ(again.GetComponentMenu().items.size(), 1u) << "only Add Component is left";
}

TEST_F(ComponentToolModel, FilesWithoutAComponentAreRefused) {
  const std::string junk = m_dir.File("junk.qmv");
  std::ofstream(junk) << "not a movie";
  CDorvoDoc doc;
  doc.GetDocObj()->ResetToSingleScene();
  const std::string empty = m_dir.File("empty.qmv");
  ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(empty), nullptr));
  CCustomComponentTool tool;
  tool.InitComponentList();
  for (const std::string& f : {junk, empty, m_dir.File("missing.qmv")}) {
    EXPECT_FALSE(tool.LoadComponent(CString::FromUtf8(f))) << f;
    EXPECT_FALSE(tool.HasActiveComponent());
    EXPECT_TRUE(tool.GetRecent().empty());
  }
}

TEST_F(ComponentToolModel, DraggedRectanglesKeepTheComponentsProportions) {
  CCustomComponentTool tool;
  tool.InitComponentList();
  // No component: nothing to follow.
  EXPECT_EQ(tool.ConstrainDragPoint(CDoublePoint(50, 70), CDoublePoint(0, 0)), CDoublePoint(50, 70));
  ASSERT_TRUE(tool.LoadComponent(CString::FromUtf8(WriteComponent(m_dir, "wide.qmv", 40, 10))));
  const CDoubleRect b = tool.GetBounds();
  ASSERT_GT(b.Width(), 0);
  const double ratio = b.Height() / b.Width();
  const CDoublePoint p = tool.ConstrainDragPoint(CDoublePoint(1100, 5000), CDoublePoint(100, 200));
  EXPECT_EQ(p.x, 1100);
  EXPECT_NEAR(p.y, 200 + 1000 * ratio, 1);
  // Dragging left: the rectangle grows upwards.
  EXPECT_LT(tool.ConstrainDragPoint(CDoublePoint(-900, 0), CDoublePoint(100, 200)).y, 200);
  EXPECT_TRUE(tool.IsProportional(true));
  EXPECT_FALSE(tool.IsProportional(false));
}

class ComponentToolsOnStage : public FrameTest {
 protected:
  CStageController& Stage() { return m_frame->GetStage()->Controller(); }
  CComponentStageTool* CustomTool() {
    return dynamic_cast<CComponentStageTool*>(Stage().GetTool(EStageTool::kCustomComponent));
  }
  void Drag(const CDoublePoint& fromDoc, const CDoublePoint& toDoc, bool shift) {
    SStageMouse m;
    m.window = Stage().DocToWindow(fromDoc);
    m.shift = shift;
    Stage().MouseDown(m);
    m.window = Stage().DocToWindow(toDoc);
    Stage().MouseMove(m, true);
    Stage().MouseUp(m);
  }
  TempDir m_dir;
};

TEST_F(ComponentToolsOnStage, AClickAndADragPlaceTheComponentAsOneUndoEntryEach) {
  ASSERT_NE(m_frame->GetStage(), nullptr);
  ASSERT_NE(CustomTool(), nullptr) << "the frame's stage carries the component tools";
  ASSERT_NE(Stage().GetTool(EStageTool::kStandardComponent), nullptr);
  EXPECT_TRUE(m_frame->ExecuteCommand(stage_cmd::kCustomComponentTool));
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kCustomComponent);
  EXPECT_TRUE(CustomTool()->WantsMenuOnClick()) << "no component yet";
  EXPECT_EQ(CustomTool()->GetCursor(), EStageCursor::kNotAllowed);
  const std::string file = WriteComponent(m_dir, "box.qmv", 40, 20);
  ASSERT_TRUE(CustomTool()->Tool().LoadComponent(CString::FromUtf8(file)));
  EXPECT_FALSE(CustomTool()->WantsMenuOnClick());
  const SFileMenu menu = CustomTool()->GetMenu();
  ASSERT_FALSE(menu.items.empty());
  EXPECT_TRUE(menu.items.front().checked);

  // A click: the reference point where it was clicked, at 100 %.
  const int undo = UndoCount();
  const CDoublePoint click(2000, 1600);
  Drag(click, click, false);
  ASSERT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(m_scene->GetChildren().GetCount(), 1);
  auto* placed = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetChildren().GetTail());
  ASSERT_NE(placed, nullptr);
  CMatrix3 m;
  placed->GetMatrix(m);
  EXPECT_NEAR(m.GetScale().x, 1, 1e-9);
  EXPECT_NEAR(m.GetScale().y, 1, 1e-9);
  const CDoublePoint ref = placed->GetCurrentReferencePointOnStage(false);
  EXPECT_NEAR(ref.x * 20, click.x, 1);
  EXPECT_NEAR(ref.y * 20, click.y, 1);
  CDoubleRect b;
  placed->GetBoundsInParent(b, nullptr, true);
  EXPECT_TRUE(b.left <= click.x + 1 && click.x - 1 <= b.right && b.top <= click.y + 1 && click.y - 1 <= b.bottom)
      << b.left << "," << b.top << " " << b.right << "," << b.bottom;

  // A drag: fitted to the rectangle, one more entry, recorded as the
  // rectangle tool records its shape.
  Drag(CDoublePoint(400, 400), CDoublePoint(2400, 1400), false);
  ASSERT_EQ(UndoCount(), undo + 2);
  CString label;
  ASSERT_TRUE(m_doc->CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), (CString(u"Undo Add rectangle to ") + m_scene->GetNameOrTypeName()).ToUtf8());
  ASSERT_EQ(m_scene->GetChildren().GetCount(), 2);
  CSymbolObj* fitted = m_doc->GetDocObj()->GetSelectedObjects().front();
  fitted->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.left, 400, 2);
  EXPECT_NEAR(b.top, 400, 2);
  EXPECT_NEAR(b.Width(), 2000, 4);
  EXPECT_NEAR(b.Height(), 1000, 4);
  // With Shift: the component's own proportions (2:1).
  Drag(CDoublePoint(3000, 3000), CDoublePoint(5000, 3100), true);
  CSymbolObj* proportional = m_doc->GetDocObj()->GetSelectedObjects().front();
  proportional->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.Width() / b.Height(), 2, 0.05);
  test_support::Pump(0.2);
  test_support::Screenshot(m_frame->GetStage(), "placed");
  // Without a component, a click places nothing: it lets go of the
  // selection inside the timeline being edited, which stays open.
  CSymbolObj* edited = Stage().GetTimeline();
  ASSERT_TRUE(m_scene->HasSelection());
  CustomTool()->Tool().RemoveComponent(CString());
  ASSERT_FALSE(CustomTool()->Tool().HasActiveComponent());
  const int before = UndoCount();
  Drag(CDoublePoint(6000, 400), CDoublePoint(6000, 400), false);
  EXPECT_FALSE(m_scene->HasSelection());
  EXPECT_EQ(m_scene->GetChildren().GetCount(), 3);
  EXPECT_EQ(UndoCount(), before);
  EXPECT_EQ(Stage().GetTimeline(), edited);
  // Undo takes the last placement away.
  m_doc->OnEditUndo();
  auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetChildren().GetCount(), 2);
}

TEST_F(ComponentToolsOnStage, TheBrowserAndTheToolMenuAddComponentsToTheTool) {
  ASSERT_NE(CustomTool(), nullptr);
  EXPECT_EQ(GetProgramComponentTool(), &CustomTool()->Tool());
  CComponentsPage* browser = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CComponentsPage*>(bar)) browser = p;
  ASSERT_NE(browser, nullptr);
  const std::string a = WriteComponent(m_dir, "a.qmv"), b = WriteComponent(m_dir, "b.qmv");
  EXPECT_TRUE(browser->AddToComponentTool(CString::FromUtf8(a)));
  EXPECT_EQ(CustomTool()->Tool().GetActiveComponentPath(), CString::FromUtf8(a));
  EXPECT_FALSE(browser->AddToComponentTool(CString::FromUtf8(m_dir.File("none.qmv"))));
  // "Add Component to Component Tool..." opens "Add Components to Tool" on
  // the components folder: the files picked (a folder among them is
  // ignored) join the list in the tree's order, the last one active.
  const std::filesystem::path sub = std::filesystem::path(m_dir.path()) / "More";
  std::filesystem::create_directories(sub);
  const std::string c = WriteComponent(m_dir, "More/c.qmv");
  ScopedComponentsFolder folder(m_dir.path());
  int shown = 0;
  SetModalHookForTesting([&](wxDialog& dlg) {
    ++shown;
    auto* modal = dynamic_cast<CComponentsPageModal*>(&dlg);
    EXPECT_NE(modal, nullptr);
    if (!modal) return int(wxID_CANCEL);
    EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Add Components to Tool");
    wxTreeCtrl& tree = *modal->GetTree();
    const wxTreeItemId itemA = components_tree::Find(tree, CString::FromUtf8(a));
    const wxTreeItemId itemB = components_tree::Find(tree, CString::FromUtf8(b));
    const wxTreeItemId itemC = components_tree::Find(tree, CString::FromUtf8(c));
    EXPECT_TRUE(itemA.IsOk() && itemB.IsOk() && itemC.IsOk());
    if (!itemA.IsOk() || !itemB.IsOk() || !itemC.IsOk()) return int(wxID_CANCEL);
    // Picked b first, then a and the folder holding c.
    tree.UnselectAll();
    tree.SelectItem(itemB);
    tree.SelectItem(itemA);
    tree.SelectItem(tree.GetItemParent(itemC));
    dlg.Show();
    test_support::Pump(0.2);
    test_support::Screenshot(&dlg, "add-components");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    dlg.Hide();
    return dlg.GetReturnCode();
  });
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kAddComponentCommand));
  EXPECT_EQ(shown, 1);
  auto* custom = dynamic_cast<CCustomComponentTool*>(&CustomTool()->Tool());
  ASSERT_NE(custom, nullptr);
  ASSERT_EQ(custom->GetRecent().size(), 2u);
  EXPECT_EQ(custom->GetActiveComponentPath(), CString::FromUtf8(b));
  // Cancel adds nothing; a double-click on a file confirms it alone.
  SetModalHookForTesting([&](wxDialog&) { return int(wxID_CANCEL); });
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kAddComponentCommand));
  EXPECT_EQ(custom->GetRecent().size(), 2u);
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* modal = dynamic_cast<CComponentsPageModal*>(&dlg);
    if (!modal) return int(wxID_CANCEL);
    wxTreeCtrl& tree = *modal->GetTree();
    const wxTreeItemId itemC = components_tree::Find(tree, CString::FromUtf8(c));
    EXPECT_TRUE(itemC.IsOk());
    wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, &tree, itemC);
    tree.GetEventHandler()->ProcessEvent(activated);
    return dlg.GetReturnCode();
  });
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kAddComponentCommand));
  SetModalHookForTesting(nullptr);
  ASSERT_EQ(custom->GetRecent().size(), 3u);
  EXPECT_EQ(custom->GetActiveComponentPath(), CString::FromUtf8(c));
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kRemoveActiveCommand));
  EXPECT_EQ(custom->GetRecent().size(), 2u);
  // "Remove selected component from list": another one becomes active.
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kRemoveActiveCommand));
  EXPECT_EQ(custom->GetRecent().size(), 1u);
  EXPECT_TRUE(custom->HasActiveComponent());
  EXPECT_TRUE(CustomTool()->RunMenuCommand(CComponentTool::kClearListCommand));
  EXPECT_FALSE(custom->HasActiveComponent());
}

// The browser's context menu: which commands the item clicked offers, and
// what the folding ones do to the tree.
TEST_F(ComponentToolsOnStage, TheBrowsersMenuFoldsTheTreeAroundTheItemClicked) {
  CComponentsPage* browser = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CComponentsPage*>(bar)) browser = p;
  ASSERT_NE(browser, nullptr);
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(m_dir.path()) / "Deep" / "Inner");
  fs::create_directories(fs::path(m_dir.path()) / "More");
  const std::string a = WriteComponent(m_dir, "a.qmv");
  const std::string c = WriteComponent(m_dir, "More/c.qmv");
  const std::string d = WriteComponent(m_dir, "Deep/Inner/d.qmv");
  ScopedComponentsFolder folder(m_dir.path());
  browser->Reload();
  wxTreeCtrl& tree = *browser->GetTree();
  const wxTreeItemId file = browser->FindItem(CString::FromUtf8(a));
  const wxTreeItemId more = tree.GetItemParent(browser->FindItem(CString::FromUtf8(c)));
  const wxTreeItemId inner = tree.GetItemParent(browser->FindItem(CString::FromUtf8(d)));
  ASSERT_TRUE(file.IsOk() && more.IsOk() && inner.IsOk());
  const wxTreeItemId deep = tree.GetItemParent(inner);

  const struct {
    int command;
    bool onFile, onFolder, onNothing;
  } rows[] = {
      {CComponentsPage::kCollapseAll, true, true, true},
      {CComponentsPage::kExpandAllSubitems, true, true, true},
      {CComponentsPage::kCollapseAllExcept, false, true, false},
      {CComponentsPage::kExpandAllExcept, false, true, false},
      {CComponentsPage::kAddToStage, true, false, false},
      {CComponentsPage::kAddToComponentTool, true, false, false},
      {CComponentsPage::kReload, true, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(browser->IsTreeCommandEnabled(row.command, file), row.onFile);
    EXPECT_EQ(browser->IsTreeCommandEnabled(row.command, more), row.onFolder);
    EXPECT_EQ(browser->IsTreeCommandEnabled(row.command, wxTreeItemId()), row.onNothing);
  }

  browser->RunTreeCommand(CComponentsPage::kExpandAll, wxTreeItemId());
  EXPECT_TRUE(tree.IsExpanded(more) && tree.IsExpanded(deep) && tree.IsExpanded(inner));
  browser->RunTreeCommand(CComponentsPage::kCollapseAllExcept, more);
  EXPECT_TRUE(tree.IsExpanded(more));
  EXPECT_FALSE(tree.IsExpanded(deep));
  browser->RunTreeCommand(CComponentsPage::kExpandAllExcept, more);
  EXPECT_FALSE(tree.IsExpanded(more));
  EXPECT_TRUE(tree.IsExpanded(deep) && tree.IsExpanded(inner));
  // Below the item only: the item itself stays open.
  browser->RunTreeCommand(CComponentsPage::kCollapseAllSubitems, deep);
  EXPECT_TRUE(tree.IsExpanded(deep));
  EXPECT_FALSE(tree.IsExpanded(inner));
  browser->RunTreeCommand(CComponentsPage::kCollapseAll, wxTreeItemId());
  EXPECT_FALSE(tree.IsExpanded(deep));
  browser->RunTreeCommand(CComponentsPage::kExpandAllSubitems, deep);
  EXPECT_TRUE(tree.IsExpanded(deep) && tree.IsExpanded(inner));
  EXPECT_FALSE(tree.IsExpanded(more));
  // An "Except" command asked for on a file does nothing.
  browser->RunTreeCommand(CComponentsPage::kCollapseAllExcept, file);
  EXPECT_TRUE(tree.IsExpanded(deep));

  // A right click on a file's label gives the file's menu; beside the
  // label or below the items, the menu of no item, whose commands act on
  // the whole tree.
  m_frame->ShowPanelBar(browser);
  ASSERT_TRUE(test_support::PumpUntil([&] { return browser->IsShownOnScreen(); }, 5));
  browser->RunTreeCommand(CComponentsPage::kCollapseAll, wxTreeItemId());
  test_support::Pump(0.1);
  std::vector<bool> placing;
  int answer = wxID_NONE;
  browser->chooseFromMenu = [&](wxMenu& menu) {
    placing.push_back(menu.IsEnabled(WxIdFromCommand(CComponentsPage::kAddToStage)));
    EXPECT_TRUE(menu.IsEnabled(WxIdFromCommand(CComponentsPage::kReload)));
    return answer == wxID_NONE ? answer : WxIdFromCommand(UINT(answer));
  };
  auto rightClick = [&](const wxPoint& client) {
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, tree.GetId(), tree.ClientToScreen(client));
    e.SetEventObject(&tree);
    tree.GetEventHandler()->ProcessEvent(e);
  };
  wxRect label;
  ASSERT_TRUE(tree.GetBoundingRect(file, label, true));
  rightClick(wxPoint(label.x + 2, label.y + label.height / 2));
  ASSERT_LT(label.GetRight() + 40, tree.GetClientSize().x);
  rightClick(wxPoint(label.GetRight() + 30, label.y + label.height / 2));
  answer = CComponentsPage::kExpandAll;
  ASSERT_LT(label.GetBottom() + 4, tree.GetClientSize().y - 2) << "the file is the last item";
  rightClick(wxPoint(4, tree.GetClientSize().y - 2));
  EXPECT_EQ(placing, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(tree.IsExpanded(more) && tree.IsExpanded(deep) && tree.IsExpanded(inner)) << "Expand All below the items";
  browser->chooseFromMenu = nullptr;
}

// Sizing the "Add Components to Tool" dialog shares a change of its height
// half and half between the tree and the preview, the extra pixel of an
// odd change going to the tree every other time.
TEST_F(ComponentToolsOnStage, TheDialogsSplitSharesAResizeHalfAndHalf) {
  CComponentsPageModal dialog(m_frame);
  dialog.Show();
  ASSERT_TRUE(test_support::PumpUntil([&] { return dialog.IsShownOnScreen(); }, 5));
  test_support::Pump(0.2);
  std::vector<int> toTree;
  wxSize size = dialog.GetSize();
  for (const int step : {11, 11, -11, -11, 10}) {
    SCOPED_TRACE(step);
    const int t = dialog.GetTree()->GetSize().y, p = dialog.GetPreview()->GetSize().y;
    const int h = dialog.GetTree()->GetParent()->GetSize().y;
    size.y += step;
    dialog.SetSize(size);
    ASSERT_TRUE(test_support::PumpUntil([&] { return dialog.GetTree()->GetParent()->GetSize().y == h + step; }, 5));
    test_support::Pump(0.05);
    const int dt = dialog.GetTree()->GetSize().y - t, dp = dialog.GetPreview()->GetSize().y - p;
    EXPECT_EQ(dt + dp, step);
    EXPECT_LE(std::abs(dt - dp), 1);
    toTree.push_back(dt);
  }
  EXPECT_NE(toTree[0], toTree[1]) << "the odd pixel alternates growing";
  EXPECT_NE(toTree[2], toTree[3]) << "and shrinking";
  EXPECT_EQ(toTree[4], 5);
  dialog.Hide();
}

// The split between the tree and the preview is kept in the profile as a
// multiple of 16384 of the height: a stored value places the sash, one
// beyond 16384 is ignored (0.9), and the dialog stores its split as it
// closes.
TEST_F(ComponentToolsOnStage, TheDialogsSplitComesFromTheProfileAndGoesBack) {
  const CString section(u"CComponentsPageModal"), key(u"SplitPos");
  struct Case {
    int stored;     // -1: none
    double share;   // of the splitter's height above the sash
  };
  for (const Case& c : {Case{-1, 0.9}, Case{8192, 0.5}, Case{20000, 0.9}, Case{4096, 0.25}}) {
    SCOPED_TRACE(c.stored);
    WriteProfileInt(section, key, c.stored);
    auto* dialog = new CComponentsPageModal(m_frame);
    dialog->Show();
    ASSERT_TRUE(test_support::PumpUntil([&] { return dialog->IsShownOnScreen(); }, 5));
    test_support::Pump(0.1);
    const int h = dialog->GetTree()->GetParent()->GetSize().y;
    EXPECT_NEAR(dialog->GetTree()->GetSize().y, c.share * h, 2);
    dialog->Destroy();
    test_support::Pump(0.1);
    EXPECT_NEAR(GetProfileInt(section, key, -1), c.share * 16384, 16384 * 2.0 / h) << "stored as it closes";
  }
}

// Sizing the Components panel keeps the preview's height: the tree takes
// the change until it is down to 30 pixels, then the preview gives way and
// takes its height back as the panel grows again; a sash the user drags
// sets the height kept.
TEST_F(ComponentToolsOnStage, ThePanelsPreviewKeepsItsHeightWhenThePanelIsSized) {
  CComponentsPage* browser = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CComponentsPage*>(bar)) browser = p;
  ASSERT_NE(browser, nullptr);
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  dock->FloatPanel(browser->GetPanelKey(), CRect(60, 60, 320, 620));
  dock->Realize();
  ASSERT_TRUE(test_support::PumpUntil([&] { return browser->IsShownOnScreen() && dock->GetFloatFrames().size() == 1; }, 5));
  test_support::Pump(0.3);
  wxFrame* floating = dock->GetFloatFrames()[0];
  wxWindow& tree = *browser->GetTree();
  wxWindow& preview = *browser->GetPreview();
  wxWindow& splitter = *tree.GetParent();
  const int first = splitter.GetSize().y;
  ASSERT_GT(first, 300);
  // At first the sash stands at the stored share of the height (the tree
  // takes most of it).
  EXPECT_GT(tree.GetSize().y, first / 2);
  const int sash = first - tree.GetSize().y - preview.GetSize().y;
  auto resize = [&](int change) {
    const int h = splitter.GetSize().y;
    wxSize size = floating->GetSize();
    size.y += change;
    floating->SetSize(size);
    ASSERT_TRUE(test_support::PumpUntil([&] { return splitter.GetSize().y == h + change; }, 5)) << change;
    test_support::Pump(0.05);
  };

  // The user drags the sash 150 pixels up: the preview keeps that height.
  int treeNow = tree.GetSize().y;
  const int previewBefore = preview.GetSize().y;
  {
    const wxPoint grip = splitter.ClientToScreen(wxPoint(splitter.GetSize().x / 2, treeNow + sash / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(grip);
    test_support::Pump(0.1);
    sim.MouseDown();
    test_support::Pump(0.1);
    for (int up = 30; up <= 150; up += 30) {
      sim.MouseMove(grip.x, grip.y - up);
      test_support::Pump(0.05);
    }
    sim.MouseUp();
    ASSERT_TRUE(test_support::PumpUntil([&] { return tree.GetSize().y == treeNow - 150; }, 5)) << tree.GetSize().y;
    test_support::Pump(0.05);
  }
  const int kept = preview.GetSize().y;
  EXPECT_EQ(kept, previewBefore + 150);
  treeNow = tree.GetSize().y;
  // Shrinking and growing: the tree takes the change, the preview keeps its
  // height, the sash its thickness.
  for (const int change : {-100, 37, -1, 64}) {
    SCOPED_TRACE(change);
    resize(change);
    EXPECT_EQ(preview.GetSize().y, kept);
    EXPECT_EQ(tree.GetSize().y, treeNow + change);
    EXPECT_EQ(splitter.GetSize().y - tree.GetSize().y - preview.GetSize().y, sash);
    treeNow = tree.GetSize().y;
  }
  // Down to a tree of 30 pixels the preview gives way ...
  resize(-(treeNow - 30) - 40);
  EXPECT_EQ(tree.GetSize().y, 30);
  EXPECT_EQ(preview.GetSize().y, kept - 40);
  test_support::Screenshot(floating, "components-panel-small");
  // ... and takes its height back first as the panel grows.
  resize(40 + 25);
  EXPECT_EQ(preview.GetSize().y, kept);
  EXPECT_EQ(tree.GetSize().y, 30 + 25);
  resize(200);
  EXPECT_EQ(preview.GetSize().y, kept);
  test_support::Screenshot(floating, "components-panel-sized");
  dock->DockPanel(browser->GetPanelKey(), DockSide::Right);
  dock->Realize();
}

// The browser's tree shows folders as folders (open while expanded) and
// files by their thumbnail, else by the picture of a component; the
// preview shows the thumbnail, else plays the movie beside the file, else
// shows that picture, and nothing for a folder; what it read is kept until
// a reload.
TEST_F(ComponentToolsOnStage, TheBrowserShowsThumbnailsMoviesOrTheComponentPicture) {
  CComponentsPage* browser = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CComponentsPage*>(bar)) browser = p;
  ASSERT_NE(browser, nullptr);
  std::filesystem::create_directories(std::filesystem::path(m_dir.path()) / "More");
  const std::string a = WriteComponent(m_dir, "a.qmv"), b = WriteComponent(m_dir, "More/b.qmv");
  const std::string c = WriteComponent(m_dir, "c.qmv");
  const kovrin::test::ImageBytes png =
      kovrin::test::MakePng(kovrin::test::RampImage(64, 32, false), kovrin::test::EPngKind::kRgb, false);
  ASSERT_FALSE(png.empty());
  kovrin::test::WriteFileText(m_dir.File("a.png"), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  // Beside c, a movie of two frames on a red background.
  const kovrin::test::Bytes swf = kovrin::test::TwoFramesOn(0xE0, 0x10, 0x10);
  kovrin::test::WriteFileText(m_dir.File("c.swf"), std::string_view(reinterpret_cast<const char*>(swf.data()), swf.size()));
  ScopedComponentsFolder folder(m_dir.path());
  browser->Reload();
  wxTreeCtrl& tree = *browser->GetTree();
  const wxTreeItemId itemA = browser->FindItem(CString::FromUtf8(a)), itemB = browser->FindItem(CString::FromUtf8(b));
  const wxTreeItemId itemC = browser->FindItem(CString::FromUtf8(c));
  ASSERT_TRUE(itemA.IsOk() && itemB.IsOk() && itemC.IsOk());
  const wxTreeItemId more = tree.GetItemParent(itemB);
  EXPECT_EQ(tree.GetItemImage(more), 0);
  EXPECT_EQ(tree.GetItemImage(more, wxTreeItemIcon_Expanded), 1);
  EXPECT_EQ(tree.GetItemImage(itemB), 2);
  EXPECT_EQ(tree.GetItemImage(itemC), 2);
  EXPECT_GE(tree.GetItemImage(itemA), 3) << "a picture of its own";
  ASSERT_NE(tree.GetImageList(), nullptr);
  EXPECT_EQ(tree.GetImageList()->GetImageCount(), 4);

  CBrowserPreview& preview = *browser->GetPreview();
  auto centre = [&] {
    const wxImage& shown = preview.GetPicture();
    const int x = shown.GetWidth() / 2, y = shown.GetHeight() / 2;
    return shown.GetRed(x, y) * 65536 + shown.GetGreen(x, y) * 256 + shown.GetBlue(x, y);
  };
  m_frame->ShowPanelBar(browser);
  test_support::PumpUntil([&] { return browser->IsShownOnScreen(); }, 5);
  tree.SelectItem(itemA);
  EXPECT_TRUE(browser->PreviewShowsThumbnail());
  EXPECT_EQ(preview.GetPicture().GetWidth(), 64);
  tree.SelectItem(itemC);
  EXPECT_EQ(browser->GetPreviewKind(), components_tree::EPreview::kMovie);
  ASSERT_TRUE(test_support::PumpUntil([&] { return preview.GetFramesPlayed() >= 2; }, 5));
  EXPECT_EQ(centre(), 0xE01010) << "the movie's background";
  tree.SelectItem(itemB);
  EXPECT_EQ(browser->GetPreviewKind(), components_tree::EPreview::kComponentPicture);
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_NE(centre(), 0xFFFFFF) << "the picture of a component";
  test_support::Pump(0.2);
  test_support::Screenshot(browser, "component-picture");
  tree.SelectItem(more);
  EXPECT_FALSE(preview.HasPicture()) << "a folder has no preview";

  // What a file showed is kept with its item: the thumbnail and the movie
  // gone from the folder, the items show them still, until a reload reads
  // the folder again.
  std::filesystem::remove(m_dir.File("a.png"));
  std::filesystem::remove(m_dir.File("c.swf"));
  tree.SelectItem(itemA);
  EXPECT_TRUE(browser->PreviewShowsThumbnail());
  tree.SelectItem(itemC);
  EXPECT_EQ(browser->GetPreviewKind(), components_tree::EPreview::kMovie);
  browser->Reload();
  tree.SelectItem(browser->FindItem(CString::FromUtf8(a)));
  EXPECT_EQ(browser->GetPreviewKind(), components_tree::EPreview::kComponentPicture);
  tree.SelectItem(browser->FindItem(CString::FromUtf8(c)));
  EXPECT_EQ(browser->GetPreviewKind(), components_tree::EPreview::kComponentPicture);
}

// Moving through the Component Tool's menu previews the highlighted
// component: its ".swf" played, else its ".png", above the menu (beside it
// near the top of the screen); anything else, and the closing menu, hide it.
TEST_F(ComponentToolsOnStage, TheToolMenuPreviewsTheHighlightedComponent) {
  ASSERT_NE(CustomTool(), nullptr);
  const std::string pictured = WriteComponent(m_dir, "pictured.qmv"), played = WriteComponent(m_dir, "played.qmv");
  const std::string plain = WriteComponent(m_dir, "plain.qmv");
  const kovrin::test::ImageBytes png =
      kovrin::test::MakePng(kovrin::test::RampImage(64, 32, false), kovrin::test::EPngKind::kRgb, false);
  kovrin::test::WriteFileText(m_dir.File("pictured.png"), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  const kovrin::test::Bytes swf = kovrin::test::TwoFramesOn(0x10, 0xE0, 0x10);
  kovrin::test::WriteFileText(m_dir.File("played.swf"), std::string_view(reinterpret_cast<const char*>(swf.data()), swf.size()));
  for (const std::string& f : {plain, played, pictured}) ASSERT_TRUE(CustomTool()->Tool().LoadComponent(CString::FromUtf8(f)));
  auto commandOf = [&](const std::string& file) {
    for (const SFileMenuItem& item : CustomTool()->GetMenu().items)
      if (item.id && CustomTool()->Tool().GetComponentPathForCommand(item.id) == CString::FromUtf8(file))
        return item.id;
    return 0u;
  };
  ASSERT_NE(commandOf(pictured), 0u);

  CComponentStageTool& tool = *CustomTool();
  tool.OnMenuHighlight(commandOf(plain), 300, 400);
  EXPECT_EQ(tool.GetMenuPreviewWindow(), nullptr) << "nothing to show";
  tool.OnMenuHighlight(commandOf(pictured), 300, 400);
  ASSERT_NE(tool.GetMenuPreviewWindow(), nullptr);
  EXPECT_TRUE(tool.GetMenuPreviewWindow()->IsShown());
  EXPECT_EQ(tool.GetMenuPreview()->GetPicture().GetWidth(), 64);
  EXPECT_EQ(tool.GetMenuPreviewWindow()->GetPosition(), wxPoint(300, 240)) << "above the menu";
  EXPECT_EQ(tool.GetMenuPreviewWindow()->GetSize().y, 160);
  tool.OnMenuHighlight(commandOf(played), 300, 100);
  EXPECT_TRUE(tool.GetMenuPreview()->IsPlaying());
  EXPECT_EQ(tool.GetMenuPreviewWindow()->GetPosition().y, 100) << "beside a menu near the top";
  tool.OnMenuHighlight(CComponentTool::kAddComponentCommand, 300, 100);
  EXPECT_FALSE(tool.GetMenuPreviewWindow()->IsShown());
  EXPECT_FALSE(tool.GetMenuPreview()->IsPlaying());
  tool.OnMenuHighlight(commandOf(pictured), 300, 400);
  EXPECT_TRUE(tool.GetMenuPreviewWindow()->IsShown());
  tool.OnMenuHighlight(0, 300, 400);
  EXPECT_FALSE(tool.GetMenuPreviewWindow()->IsShown()) << "the menu closed";
}

// The Autoshape Tool's menu is the standard folder's tree: a submenu per
// folder (before the files), a long folder in balanced columns, each file
// a command of its own. Opened with the right button on the tool's palette
// button, a file picked in a submenu becomes the tool's component, which a
// click then places on the stage.
TEST_F(ComponentToolsOnStage, TheAutoshapeMenuOffersEachFolderAsASubmenuInColumns) {
  const std::filesystem::path shapes = std::filesystem::path(m_dir.path()) / "Autoshapes";
  std::filesystem::create_directories(shapes / "Arrows");
  std::filesystem::create_directories(shapes / "Many");
  const std::string star = WriteComponent(m_dir, "Autoshapes/star.qmv");
  WriteComponent(m_dir, "Autoshapes/Arrows/left.qmv");
  const std::string right = WriteComponent(m_dir, "Autoshapes/Arrows/right.qmv", 20, 10, u"right arrow");
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Autoshapes/Many/m%02d.qmv", i);
    WriteComponent(m_dir, name);
  }
  ScopedComponentsFolder folder(m_dir.path());
  auto* standard = dynamic_cast<CComponentStageTool*>(Stage().GetTool(EStageTool::kStandardComponent));
  ASSERT_NE(standard, nullptr);
  // As the frame reads the folders when it is built.
  standard->Tool().InitComponentList();

  auto find = [](const SFileMenu& menu, const char16_t* text) -> int {
    for (size_t i = 0; i < menu.items.size(); ++i)
      if (menu.items[i].text == CString(text)) return int(i);
    return -1;
  };
  {
    const SFileMenu menu = standard->GetMenu();
    const int arrows = find(menu, u"Arrows"), many = find(menu, u"Many"), top = find(menu, u"star");
    ASSERT_GE(arrows, 0);
    ASSERT_GE(many, 0);
    ASSERT_GE(top, 0);
    EXPECT_LT(arrows, top) << "folders come before the files";
    ASSERT_TRUE(menu.items[size_t(arrows)].popup);
    const SFileMenu& arrowItems = *menu.items[size_t(arrows)].popup;
    ASSERT_EQ(arrowItems.items.size(), 2u);
    EXPECT_EQ(standard->Tool().GetComponentPathForCommand(arrowItems.items[1].id), CString::FromUtf8(right));
    EXPECT_EQ(standard->Tool().GetComponentPathForCommand(menu.items[size_t(top)].id), CString::FromUtf8(star));
    // 40 files: three columns of at most 14.
    ASSERT_TRUE(menu.items[size_t(many)].popup);
    const SFileMenu& manyItems = *menu.items[size_t(many)].popup;
    ASSERT_EQ(manyItems.items.size(), 40u);
    std::vector<int> breaks;
    for (size_t i = 0; i < manyItems.items.size(); ++i)
      if (manyItems.items[i].newColumn) breaks.push_back(int(i));
    EXPECT_EQ(breaks, (std::vector<int>{14, 28}));
    // Every file its own command of the tool's range.
    std::vector<UINT> ids;
    std::function<void(const SFileMenu&)> collect = [&](const SFileMenu& m) {
      for (const SFileMenuItem& item : m.items) {
        if (item.popup) collect(*item.popup);
        else if (!item.IsSeparator()) ids.push_back(item.id);
      }
    };
    collect(menu);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    ASSERT_GE(ids.size(), 43u);
    EXPECT_GE(ids.front(), CComponentTool::kFirstCommand);
    EXPECT_LE(ids.back(), CComponentTool::kLastCommand);
  }

  // The user opens the menu with a right click on the tool's button and
  // types `keys` into it; the screen is taken with the last submenu open,
  // then `last` is typed.
  wxWindow* button = m_frame->GetPalette()->FindWindow(WxIdFromCommand(stage_cmd::kStandardComponentTool));
  ASSERT_NE(button, nullptr);
  wxWindow* shown = m_frame->GetStage()->GetParent();
  test_support::MenuWatch menus;
  test_support::Later later;
  test_support::SentInput sim;
  auto pick = [&](const std::vector<int>& keys, const std::vector<int>& last, const std::string& shot) {
    bool ended = false;
    int waited = 0;
    std::function<void(size_t)> step = [&](size_t i) {
      later.Run([&, i] {
        if (!menus.IsOpen() && i == 0 && ++waited < 40) return step(0);  // the menu is on its way
        if (!menus.IsOpen()) {
          ended = true;
          return;
        }
        if (i < keys.size()) {
          sim.CharNow(keys[i]);
          return step(i + 1);
        }
        test_support::Screenshot(shown, shot);
        EXPECT_EQ(menus.Depth(), 2) << "the folder's submenu is open";
        for (int key : last) sim.CharNow(key);
        ended = true;
      }, i == 0 ? 400 : 250);
    };
    menus.Reset();
    step(0);
    sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    test_support::PumpUntil([&] { return ended && !menus.IsOpen(); }, 20);
    for (int tries = 0; menus.IsOpen() && tries < 5; ++tries) {
      sim.CharNow(WXK_ESCAPE);  // a key lost on a loaded machine: the menu does not hold the test
      test_support::Pump(0.3);
    }
    later.Stop();
  };
  const SFileMenu model = standard->GetMenu();
  const int arrows = find(model, u"Arrows"), many = find(model, u"Many");
  // The long folder shows its columns; Escape twice closes the menu.
  std::vector<int> keys(size_t(many) + 1, WXK_DOWN);
  keys.push_back(WXK_RIGHT);
  pick(keys, {WXK_ESCAPE, WXK_ESCAPE}, "columns");
  EXPECT_TRUE(standard->Tool().GetActiveComponentPath().IsEmpty());
  // Down to "Arrows", Right into it, Down to "right", Return.
  keys.assign(size_t(arrows) + 1, WXK_DOWN);
  keys.push_back(WXK_RIGHT);
  keys.push_back(WXK_DOWN);
  pick(keys, {WXK_RETURN}, "submenu");
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kStandardComponent);
  EXPECT_EQ(standard->Tool().GetActiveComponentPath(), CString::FromUtf8(right));
  {
    const SFileMenu again = standard->GetMenu();
    const SFileMenu& arrowItems = *again.items[size_t(arrows)].popup;
    EXPECT_TRUE(arrowItems.items[1].checked) << "the menu marks the chosen file";
    EXPECT_FALSE(arrowItems.items[0].checked);
  }

  // A click on the stage places that component.
  const int children = m_scene->GetChildren().GetCount();
  Drag(CDoublePoint(2000, 2000), CDoublePoint(2000, 2000), false);
  ASSERT_EQ(m_scene->GetChildren().GetCount(), children + 1);
  auto* placed = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetChildren().GetTail());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetName(), CString(u"right arrow"));
  test_support::Pump(0.2);
  test_support::Screenshot(m_frame, "placed");

  // The long folder taken away and the folders read again: the commands
  // its files had answer for nothing now.
  UINT last = 0;
  {
    const SFileMenu before = standard->GetMenu();
    for (const SFileMenuItem& item : before.items[size_t(many)].popup->items) last = std::max(last, item.id);
  }
  ASSERT_FALSE(standard->Tool().GetComponentPathForCommand(last).IsEmpty());
  std::filesystem::remove_all(shapes / "Many");
  standard->Tool().InitComponentList();
  EXPECT_TRUE(standard->Tool().GetComponentPathForCommand(last).IsEmpty())
      << standard->Tool().GetComponentPathForCommand(last).ToUtf8();
  EXPECT_EQ(find(standard->GetMenu(), u"Many"), -1);
}

TEST_F(ComponentToolsOnStage, AComponentDroppedOnTheStageIsCentredWhereItDrops) {
  ASSERT_NE(m_frame->GetStage(), nullptr);
  EXPECT_NE(m_frame->GetStage()->GetDropTarget(), nullptr) << "the stage takes drops";
  const std::string file = WriteComponent(m_dir, "drop.qmv", 40, 20);
  const int undo = UndoCount();
  const CDoublePoint window = Stage().DocToWindow(CDoublePoint(3000, 2000));
  CSymbolObj* placed =
      PlaceDroppedComponent(*m_frame->GetStage(), CString::FromUtf8(file), int(window.x), int(window.y));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(UndoCount(), undo + 1);
  CDoubleRect b;
  placed->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.CenterPoint().x, 3000, 25);
  EXPECT_NEAR(b.CenterPoint().y, 2000, 25);
  EXPECT_EQ(PlaceDroppedComponent(*m_frame->GetStage(), CString::FromUtf8(m_dir.File("gone.qmv")), 10, 10), nullptr);
  EXPECT_EQ(UndoCount(), undo + 1) << "nothing placed, nothing to undo";
}

// A component dragged from the browser onto the outline: the tree takes the
// drag where a drop may go, and the component goes right after the row's
// object, or at the end of the last scene below the rows, one undo entry
// each; a file without a component places nothing.
TEST_F(ComponentToolsOnStage, AComponentDroppedOnTheOutlineGoesWhereItIsDropped) {
  auto* outline = dynamic_cast<COutlinePage*>(XDockingDialogBar::FindByClassName(CString(u"COutlinePage")));
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(outline->GetPanelKey()); });
  m_frame->GetDockManager()->Realize();
  test_support::Pump(0.3);
  CXTree* tree = outline->GetTree();
  EXPECT_NE(tree->GetDropTarget(), nullptr) << "the tree takes dropped components";
  auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  CGraphicObj *first = nullptr, *last = nullptr;
  {
    DocUpdateScope scope(m_doc);
    first = AddShape(*scene, u"first");
    last = AddShape(*scene, u"last");
  }
  test_support::Pump(0.2);
  const std::string file = WriteComponent(m_dir, "outline.qmv");
  auto rowPoint = [&](CDorvoObj* o) {
    wxRect r;
    EXPECT_TRUE(tree->GetRowRect(outline->FindItem(o), r, true));
    return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
  };
  const int undo = UndoCount();
  EXPECT_TRUE(outline->ComponentOver(rowPoint(first)));
  CSymbolObj* placed = outline->DropComponentFile(CString::FromUtf8(file), rowPoint(first));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetParent(), scene);
  POSITION after = scene->FindChild(first);
  scene->GetChildren().GetNext(after);
  EXPECT_EQ(after ? scene->GetChildren().GetAt(after) : nullptr, placed) << "right after the row's object";
  EXPECT_TRUE(scene->IsChildObjectSelected(placed));
  EXPECT_EQ(UndoCount(), undo + 1);
  test_support::Pump(0.2);
  // Below the rows: the end of the last scene.
  const wxPoint below(4, tree->GetClientSize().y - 4);
  CSymbolObj* atEnd = outline->DropComponentFile(CString::FromUtf8(file), below);
  ASSERT_NE(atEnd, nullptr);
  EXPECT_EQ(scene->GetChildren().GetTail(), atEnd);
  EXPECT_EQ(UndoCount(), undo + 2);
  EXPECT_EQ(outline->DropComponentFile(CString::FromUtf8(m_dir.File("gone.qmv")), rowPoint(last)), nullptr);
  EXPECT_EQ(UndoCount(), undo + 2) << "nothing placed, nothing to undo";
  // Where the objects are read-only nothing goes.
  scene->SetReadonlyChildren(true);
  EXPECT_FALSE(outline->ComponentOver(rowPoint(last)));
  EXPECT_EQ(outline->DropComponentFile(CString::FromUtf8(file), rowPoint(last)), nullptr);
  scene->SetReadonlyChildren(false);
  outline->ComponentLeft();
  test_support::Screenshot(m_frame, "outline-components-dropped");
}

}  // namespace

}  // namespace component_windows
