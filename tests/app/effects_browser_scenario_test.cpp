// The Effects panel in the real application, driven with simulated clicks
// and keys: its tree lists the effect menu's entries with the preset files
// of the user's effects folder in the menu's preset place; a click on an
// entry adds an effect to the selected shape when it has none selected and
// replaces the selected one otherwise, Alt+click inserts another, and the
// arrow keys apply each entry they reach; each is one undo entry. A preset
// file shows the PNG beside it, else plays the SWF beside it, else a
// default picture. The context menu, F5 and a preset saved from the effect
// panel fill the tree again.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/framework/flat.h"
#include "app_env.h"
#include "controls/menu_utils.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/effect_preset_files.h"
#include "document/state_list.h"
#include "effect_editor/effect_prefs_page.h"
#include "effect_editor/effects_browser.h"
#include "properties/images/browser_preview.h"
#include "effects/effect_base.h"
#include "effects/types/effect_blur.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_zoom.h"
#include "files/file_location.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/split_panes.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/wx_loop.h"
#include "support/made_images.h"
#include "support/produced_swf.h"

namespace app_test {
namespace {

using kovrin::test::TempDir;

class EffectsBrowserScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    // The user's effects folder: a preset with a PNG preview, one in a
    // sub-folder with an SWF preview, one with neither.
    CEffectsLocation location;
    m_oldMode = location.GetMode();
    m_oldFolder = location.GetFolder();
    location.SetMode(1);
    location.SetFolder(CString::FromUtf8(m_dir.path()));
    CEffectList spare;
    CEffectZoom zoom(&spare, true);
    ASSERT_TRUE(SaveEffectFile(zoom, CString::FromUtf8(m_dir.File("Spin around.qfx"))));
    const kovrin::test::ImageBytes png =
        kovrin::test::MakePng(kovrin::test::RampImage(64, 32, false), kovrin::test::EPngKind::kRgb, false);
    kovrin::test::WriteFileText(m_dir.File("Spin around.png"),
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    std::filesystem::create_directories(m_dir.File("Sub"));
    CEffectFade fade(&spare, true);
    ASSERT_TRUE(SaveEffectFile(fade, CString::FromUtf8(m_dir.File("Sub/Drift.qfx"))));
    // A movie of two frames on a red background.
    const kovrin::test::Bytes swf = kovrin::test::TwoFramesOn(0xE0, 0x10, 0x10);
    kovrin::test::WriteFileText(m_dir.File("Sub/Drift.swf"),
                                std::string_view(reinterpret_cast<const char*>(swf.data()), swf.size()));
    CEffectBlur blur(&spare);
    ASSERT_TRUE(SaveEffectFile(blur, CString::FromUtf8(m_dir.File("Plain.qfx"))));

    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    m_scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    {
      DocUpdateScope scope(m_doc);
      m_shape = CreateRectangleShapeObject(m_scene, CDoubleRect(2000, 2000, 6000, 5000), CColor(40, 160, 60),
                                           CString(u"box"));
      ASSERT_NE(m_shape, nullptr);
      m_scene->AddChildTail(m_shape);
      m_scene->SelectChild(m_shape);
    }
    m_browser = dynamic_cast<CEffectsBrowserPage*>(XDockingDialogBar::FindByClassName(CString(u"CEffectsBrowserPage")));
    ASSERT_NE(m_browser, nullptr);
    m_frame->ShowPanelBar(m_browser);
    ASSERT_TRUE(PumpUntil([&] { return m_browser->IsShownOnScreen(); }, 5));
    m_tree = m_browser->GetTree();
    // The folder was set after the tree was first filled.
    m_tree->Reload();
    ASSERT_TRUE(PumpUntil([&] { return m_tree->IsEnabled(); }, 3));
    // The panel settles its split once it has its size.
    Pump(0.5);
  }
  void TearDown() override {
    SetMenuTrackHookForTesting(nullptr);
    CEffectsLocation location;
    location.SetMode(m_oldMode);
    location.SetFolder(m_oldFolder);
    if (App()) CloseEveryMovieUnasked();
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  std::vector<CEffectObj*> Effects() const { return m_shape->GetEffectList().GetEffects(); }
  // The texts of the items under `parent` (the root: the top level).
  std::vector<wxString> Children(wxTreeItemId parent = wxTreeItemId()) const {
    if (!parent.IsOk()) parent = m_tree->GetRootItem();
    std::vector<wxString> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk(); c = m_tree->GetNextChild(parent, cookie))
      out.push_back(m_tree->GetItemText(c));
    return out;
  }
  wxTreeItemId Item(const char* text) {
    const wxTreeItemId item = m_tree->FindItemByText(text);
    if (item.IsOk()) {
      m_tree->EnsureVisible(item);
      Pump(0.1);
    }
    return item;
  }
  wxPoint ScreenPointOf(const wxTreeItemId& item) {
    wxRect box;
    m_tree->GetBoundingRect(item, box, true);
    return m_tree->ClientToScreen(wxPoint(box.x + box.width / 2, box.y + box.height / 2));
  }
  void ClickItem(const char* text, int modifiers = 0) {
    const wxTreeItemId item = Item(text);
    ASSERT_TRUE(item.IsOk()) << text;
    m_sim.MouseMove(ScreenPointOf(item));
    Pump(0.1);
    if (modifiers & wxMOD_ALT) m_sim.KeyDown(WXK_ALT);
    m_sim.MouseClick();
    if (modifiers & wxMOD_ALT) m_sim.KeyUp(WXK_ALT);
    // Apart by more than a double-click.
    Pump(0.6);
  }

  // The panel's panes and their bar, once the preview shows and the panes
  // have a height to share.
  void ShownSplit(CXSplitPanes*& panes, CXSplitterWnd*& bar) {
    panes = m_browser->GetSplitPanes();
    ASSERT_NE(panes, nullptr);
    bar = panes->GetSplitter();
    ASSERT_NE(bar, nullptr);
    wxWindow* preview = m_browser->GetPreview();
    ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen() && panes->GetClientSize().y > 200; }, 5));
  }
  // Presses the panel's bar beside its button and drags it `up` pixels up
  // in `steps` moves, the button still held; gives the press's place.
  wxPoint PressAndDragBarUp(CXSplitterWnd* bar, int up, int steps) {
    const wxPoint grip = bar->GetScreenPosition() + wxPoint(6, bar->GetSize().y / 2);
    m_sim.MouseMove(grip);
    Pump(0.1);
    m_sim.MouseDown();
    Pump(0.1);
    for (int i = 1; i <= steps; ++i) {
      m_sim.MouseMove(grip.x, grip.y - up * i / steps);
      Pump(0.05);
    }
    return grip;
  }

  TempDir m_dir;
  int m_oldMode = 0;
  CString m_oldFolder;
  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CSymbolObj* m_shape = nullptr;
  CEffectsBrowserPage* m_browser = nullptr;
  CEffectsTree* m_tree = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(EffectsBrowserScenario, ClickReplacesAltClickInsertsArrowKeysApply) {
  // The menu's entries, the preset files in the preset place, the core
  // effects last.
  const std::vector<wxString> top = Children();
  const std::vector<wxString> expected = {"Browse...", "Place", "Remove", "Move", "Fade", "Zoom", "Slide",
                                          "Blur", "Repeat Frames", "Revert", "Plain", "Spin around", "Sub",
                                          "Core Effects"};
  EXPECT_EQ(top, expected);
  EXPECT_EQ(Children(Item("Sub")), std::vector<wxString>{"Drift"});
  EXPECT_EQ(Children(Item("Fade")), (std::vector<wxString>{"Fade In", "Fade Out"}));
  Screenshot(m_frame, "01-tree");

  // No effect selected: the click adds one.
  size_t undos = Undos();
  ClickItem("Fade In");
  ASSERT_TRUE(PumpUntil([&] { return Effects().size() == 1; }, 3));
  EXPECT_NE(dynamic_cast<CEffectFade*>(Effects()[0]), nullptr);
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_NE(m_shape->GetFirstSelectedEffect(), nullptr);

  // With the new effect selected, a click on another entry replaces it.
  undos = Undos();
  ClickItem("Blur");
  ASSERT_TRUE(PumpUntil([&] { return !Effects().empty() && dynamic_cast<CEffectBlur*>(Effects()[0]); }, 3));
  EXPECT_EQ(Effects().size(), 1u);
  EXPECT_EQ(Undos(), undos + 1);

  // Alt+click inserts: the preset joins the blur.
  undos = Undos();
  ClickItem("Spin around", wxMOD_ALT);
  ASSERT_TRUE(PumpUntil([&] { return Effects().size() == 2; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  bool zoomed = false;
  for (CEffectObj* e : Effects()) zoomed = zoomed || dynamic_cast<CEffectZoom*>(e);
  EXPECT_TRUE(zoomed);
  Screenshot(m_frame, "02-inserted");

  // The arrow key moves to the next entry and applies it as a click would:
  // "Repeat Frames" follows "Blur".
  ClickItem("Blur");
  undos = Undos();
  const size_t count = Effects().size();
  m_sim.Char(WXK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 3));
  EXPECT_EQ(m_tree->GetItemText(m_tree->GetSelection()), "Repeat Frames");
  EXPECT_EQ(Effects().size(), count) << "the selected effect was replaced";

  // Without a selected object the tree is greyed.
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
  }
  ASSERT_TRUE(PumpUntil([&] { return !m_tree->IsEnabled(); }, 3));
  Screenshot(m_frame, "03-disabled");
}

TEST_F(EffectsBrowserScenario, PreviewsShowThePictureThePlayedMovieOrTheDefault) {
  CBrowserPreview* preview = m_browser->GetPreview();
  m_browser->ShowPreviewOf(Item("Spin around"));
  ASSERT_TRUE(preview->HasPicture());
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_EQ(preview->GetPicture().GetWidth(), 64);
  EXPECT_EQ(preview->GetPicture().GetHeight(), 32);
  Screenshot(m_frame, "01-png");

  m_browser->ShowPreviewOf(Item("Drift"));
  ASSERT_TRUE(preview->IsPlaying());
  ASSERT_TRUE(PumpUntil([&] { return preview->GetFramesPlayed() >= 2; }, 5));
  const wxImage movie = preview->GetPicture();
  ASSERT_TRUE(movie.IsOk());
  EXPECT_EQ(movie.GetRed(movie.GetWidth() / 2, movie.GetHeight() / 2), 0xE0) << "the movie's background";
  EXPECT_EQ(movie.GetGreen(movie.GetWidth() / 2, movie.GetHeight() / 2), 0x10);
  Screenshot(m_frame, "02-swf");

  m_browser->ShowPreviewOf(Item("Plain"));
  EXPECT_FALSE(preview->IsPlaying()) << "the movie stopped";
  EXPECT_TRUE(preview->HasPicture()) << "the default picture";
  Screenshot(m_frame, "03-default");

  m_browser->ShowPreviewOf(Item("Place"));
  EXPECT_FALSE(preview->HasPicture()) << "a menu entry has no preview";

  // A damaged picture and a damaged movie beside a preset: the default
  // picture, nothing played.
  CEffectList spare;
  CEffectFade fade(&spare, false);
  ASSERT_TRUE(SaveEffectFile(fade, CString::FromUtf8(m_dir.File("Broken.qfx"))));
  kovrin::test::WriteFileText(m_dir.File("Broken.png"), "\x89PNG\r\n\x1a\n not a picture");
  kovrin::test::WriteFileText(m_dir.File("Broken.swf"), "FWS\x06\xff\xff\xff\x7f truncated");
  m_tree->Reload();
  m_browser->ShowPreviewOf(Item("Broken"));
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_TRUE(preview->HasPicture()) << "the default picture";
}

TEST_F(EffectsBrowserScenario, ContextMenuReloadAndSavedPresets) {
  // Over a popup: nothing to replace or insert, but the "except" commands.
  std::vector<std::pair<int, bool>> enabled;
  int answer = 0;
  SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
    enabled.clear();
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) enabled.emplace_back(int(CommandFromWxId(item->GetId())), item->IsEnabled());
    return answer ? WxIdFromCommand(UINT(answer)) : 0;
  });
  auto isEnabled = [&](int command) {
    for (const auto& [id, on] : enabled)
      if (id == command) return on;
    ADD_FAILURE() << "no item " << command;
    return false;
  };
  answer = CEffectsTree::kExpandAll;
  const wxTreeItemId slide = Item("Slide");
  m_tree->ShowContextMenu(m_tree->ScreenToClient(ScreenPointOf(slide)));
  EXPECT_FALSE(isEnabled(CEffectsTree::kReplaceCommand));
  EXPECT_FALSE(isEnabled(CEffectsTree::kInsertCommand));
  EXPECT_TRUE(isEnabled(CEffectsTree::kCollapseAllExcept));
  EXPECT_TRUE(m_tree->IsExpanded(slide));
  EXPECT_TRUE(m_tree->IsExpanded(Item("Core Effects")));
  // "Collapse All Except" keeps the hit folder open.
  answer = CEffectsTree::kCollapseAllExcept;
  m_tree->ShowContextMenu(m_tree->ScreenToClient(ScreenPointOf(Item("Slide"))));
  EXPECT_TRUE(m_tree->IsExpanded(m_tree->FindItemByText("Slide")));
  EXPECT_FALSE(m_tree->IsExpanded(m_tree->FindItemByText("Core Effects")));
  Screenshot(m_frame, "01-collapsed-except");

  // Over a leaf without a selected effect: no replace or insert either.
  answer = 0;
  m_tree->ShowContextMenu(m_tree->ScreenToClient(ScreenPointOf(Item("Blur"))));
  EXPECT_FALSE(isEnabled(CEffectsTree::kReplaceCommand));
  EXPECT_FALSE(isEnabled(CEffectsTree::kCollapseAllExcept));

  // A new preset file shows after F5.
  CEffectList spare;
  CEffectFade fade(&spare, false);
  ASSERT_TRUE(SaveEffectFile(fade, CString::FromUtf8(m_dir.File("Arrive.qfx"))));
  EXPECT_FALSE(m_tree->FindItemByText("Arrive").IsOk());
  m_tree->SetFocus();
  Pump(0.1);
  const size_t undos = Undos();
  m_sim.Char(WXK_F5);
  ASSERT_TRUE(PumpUntil([&] { return m_tree->FindItemByText("Arrive").IsOk(); }, 3));
  EXPECT_EQ(Undos(), undos) << "F5 in the tree inserts no frame";

  // A file that went is dropped by "Reload".
  std::filesystem::remove(m_dir.File("Arrive.qfx"));
  answer = CEffectsTree::kReload;
  m_tree->ShowContextMenu(wxPoint(2, 2));
  EXPECT_FALSE(m_tree->FindItemByText("Arrive").IsOk());
  EXPECT_TRUE(m_tree->FindItemByText("Plain").IsOk());
}

// The Effects page of the preferences: an additional effects folder is
// chosen with "..." (the installation's own folder is refused), and on OK
// the Effects panel lists that folder's presets; the authoring option is
// stored.
TEST_F(EffectsBrowserScenario, ThePreferencesChooseTheEffectsFolder) {
  CEffectsLocation location;
  location.SetMode(0);
  m_tree->Reload();
  EXPECT_FALSE(m_tree->FindItemByText("Plain").IsOk());
  const int oldAuthoring = GetProfileInt(u"Options", u"AllowAuthoring", 0);
  WriteProfileInt(u"Options", u"AllowAuthoring", 0);
  ScopedServices<ScriptedServices> services;
  CToolsOptionsDialog dlg(m_frame, RUNTIME_CLASS(CEffectPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* page = dynamic_cast<CEffectPrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
    EXPECT_NE(page, nullptr) << "the Effects page is one of the preferences";
    if (!page) return int(IDCANCEL);
    EXPECT_FALSE(page->FindWindow(CEffectPrefsPage::kIdBrowse)->IsEnabled()) << "the default folder: no browsing";
    // The default folder's choice says what it does and names the folder.
    wxWindow* useDefault = page->FindWindow(CEffectPrefsPage::kIdDefaultFolder);
    EXPECT_EQ(useDefault->GetLabel(), "Use default effects folder");
    EXPECT_EQ(useDefault->GetToolTipText(),
              "Use the default effect folder\n" + wxString::FromUTF8(CEffectsLocation().GetDefaultFolder().ToUtf8()));
    auto click = [&](int id, wxEventType type) {
      wxCommandEvent e(type, id);
      e.SetEventObject(page->FindWindow(id));
      page->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
    };
    dynamic_cast<CXFlatButton*>(page->FindWindow(CEffectPrefsPage::kIdOwnFolder))->SetCheck(1);
    click(CEffectPrefsPage::kIdOwnFolder, wxEVT_BUTTON);
    EXPECT_TRUE(page->FindWindow(CEffectPrefsPage::kIdBrowse)->IsEnabled());
    // The installation's folder is refused with a message.
    const CString builtIn = CEffectsLocation().GetBuiltInFolder();
    if (!builtIn.IsEmpty()) {
      services->folderAnswers.push_back(builtIn + u"/");
      click(CEffectPrefsPage::kIdBrowse, wxEVT_BUTTON);
      EXPECT_EQ(services->messages.size(), 1u);
      if (!services->messages.empty()) { EXPECT_NE(services->messages[0].text.Find(u"installation folder"), -1); }
      EXPECT_NE(page->m_values.folderText, builtIn);
    }
    services->folderAnswers.push_back(CString::FromUtf8(m_dir.path()));
    click(CEffectPrefsPage::kIdBrowse, wxEVT_BUTTON);
    EXPECT_EQ(page->m_values.folderText, CString::FromUtf8(m_dir.path()));
    dynamic_cast<CXFlatButton*>(page->FindWindow(CEffectPrefsPage::kIdAllowAuthoring))->SetCheck(1);
    click(CEffectPrefsPage::kIdAllowAuthoring, wxEVT_BUTTON);
    host.Show();
    Pump(0.3);
    EXPECT_EQ(dynamic_cast<CXFlatButton*>(page->FindWindow(CEffectPrefsPage::kIdAllowAuthoring))->GetCheck(), 1);
    Screenshot(&host, "effects-page");
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  CEffectsLocation stored;
  EXPECT_EQ(stored.GetMode(), 1);
  EXPECT_EQ(stored.GetFolder(), CString::FromUtf8(m_dir.path()));
  EXPECT_EQ(GetProfileInt(u"Options", u"AllowAuthoring", 0), 1);
  EXPECT_TRUE(PumpUntil([&] { return m_tree->FindItemByText("Plain").IsOk(); }, 3)) << "the panel lists the folder";
  WriteProfileInt(u"Options", u"AllowAuthoring", oldAuthoring);
}

// The bar between the tree and the preview: dragged with the mouse, it
// moves with a frame and places the panes where it is let go; its collapse
// button takes the preview out of sight and brings it back where it was.
// Both are kept for the next run: the split the panel starts with and the
// place the button brings the preview back to.
TEST_F(EffectsBrowserScenario, TheBarIsDraggedAndCollapsedAndKeptForTheNextRun) {
  CXSplitPanes* panes = nullptr;
  CXSplitterWnd* bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShownSplit(panes, bar));
  wxWindow* preview = m_browser->GetPreview();
  const int height = panes->GetClientSize().y;
  const int before = panes->GetSashPosition();
  Screenshot(m_frame, "split-before");
  // A press beside the button and a drag of 80 pixels up.
  PressAndDragBarUp(bar, 80, 4);
  Screenshot(m_frame, "split-dragging");
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return !bar->HasCapture() && panes->GetSashPosition() != before; }, 3));
  EXPECT_NEAR(panes->GetSashPosition(), before - 80, 1);
  EXPECT_NEAR(m_browser->GetTree()->GetSize().y, before - 80, 1) << "the tree ends at the bar";
  EXPECT_NEAR(preview->GetSize().y, height - (before - 80) - panes->GetSashSize(), 1) << "the preview below it";
  const int dragged = panes->GetSashPosition();
  const int keptPlace = GetProfileInt(u"Splitter1353", u"collPos", -1);
  EXPECT_NE(keptPlace, -1) << "the bar keeps its place";
  EXPECT_NEAR(GetProfileInt(u"EffectsPanel", u"SplitterPreviewHorizontal", -1), 16384.0 * dragged / height, 2);
  Screenshot(m_frame, "split-dragged");

  // The button in the middle of the bar: the preview goes.
  const wxPoint button = bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, bar->GetSize().y / 2);
  m_sim.MouseMove(button);
  Pump(0.2);
  EXPECT_EQ(bar->GetButtonState(), 1) << "the button lights under the pointer";
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return !preview->IsShown(); }, 3)) << "the preview is out of sight";
  EXPECT_EQ(panes->GetSashPosition(), height - panes->GetSashSize()) << "the bar at the bottom";
  EXPECT_DOUBLE_EQ(m_browser->GetSplitPosition(), 1.0);
  EXPECT_EQ(GetProfileInt(u"EffectsPanel", u"SplitterPreviewHorizontal", -1), 16384);
  EXPECT_EQ(GetProfileInt(u"Splitter1353", u"collPos", -1), keptPlace) << "where the button brings it back";
  Pump(0.3);
  Screenshot(m_frame, "split-collapsed");

  // The next run: a panel made from the settings starts collapsed, and its
  // button brings the preview back where the drag left it.
  auto* host = new wxFrame(nullptr, wxID_ANY, "next run", m_frame->GetPosition() + wxPoint(40, 40), wxSize(260, height + 60));
  auto* next = new CEffectsBrowserPage;
  ASSERT_TRUE(next->CreateHosted(host, CEffectsBrowserPage::kTemplateId));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(next, 1, wxEXPAND);
  host->SetSizer(sizer);
  host->Show();
  host->Raise();
  CXSplitPanes* nextPanes = next->GetSplitPanes();
  ASSERT_TRUE(PumpUntil([&] { return host->IsShownOnScreen() && nextPanes->GetClientSize().y > 200; }, 5));
  ASSERT_TRUE(PumpUntil([&] {
    return nextPanes->GetSashPosition() == nextPanes->GetClientSize().y - nextPanes->GetSashSize();
  }, 3)) << "collapsed at the start: " << nextPanes->GetSashPosition();
  EXPECT_FALSE(next->GetPreview()->IsShown());
  Screenshot(host, "split-next-run-collapsed");
  CXSplitterWnd* nextBar = nextPanes->GetSplitter();
  m_sim.MouseMove(nextBar->GetScreenPosition() + wxPoint(nextBar->GetSize().x / 2, nextBar->GetSize().y / 2));
  Pump(0.2);
  m_sim.MouseClick();
  const int expected = int(std::lround(30 + (nextPanes->GetClientSize().y - 30 - 8) * (keptPlace / 16384.0)));
  ASSERT_TRUE(PumpUntil([&] { return next->GetPreview()->IsShown(); }, 3)) << "the button brings the preview back";
  EXPECT_NEAR(nextPanes->GetSashPosition(), expected, 1);
  Screenshot(host, "split-next-run-restored");
  host->Destroy();
  Pump(0.2);
}

// Esc during a drag of the bar ends it where the pointer is, while the
// keyboard stays with the tree the user was in: the panes are placed there
// and letting go of the mouse afterwards moves nothing.
TEST_F(EffectsBrowserScenario, EscEndsADragOfTheBarWhereThePointerIs) {
  CXSplitPanes* panes = nullptr;
  CXSplitterWnd* bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShownSplit(panes, bar));
  m_tree->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_tree; }, 3));
  const int before = panes->GetSashPosition();
  ASSERT_GT(before, 100);
  const wxPoint grip = PressAndDragBarUp(bar, 60, 3);
  ASSERT_TRUE(bar->HasCapture()) << "the drag goes on";
  EXPECT_EQ(wxWindow::FindFocus(), m_tree) << "the bar takes no keyboard";
  Screenshot(m_frame, "esc-dragging");
  m_sim.CharNow(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !bar->HasCapture() && panes->GetSashPosition() != before; }, 3))
      << "Esc ended the drag";
  EXPECT_NEAR(panes->GetSashPosition(), before - 60, 1) << "where the pointer was";
  m_sim.MouseMove(grip.x, grip.y - 90);
  Pump(0.1);
  m_sim.MouseUp();
  Pump(0.3);
  EXPECT_NEAR(panes->GetSashPosition(), before - 60, 1) << "letting go later moves nothing";
  EXPECT_EQ(wxWindow::FindFocus(), m_tree);
  Screenshot(m_frame, "esc-ended");
}

// The main frame made shorter, then taller again: the Effects panel's tree
// takes the whole change of height, the preview keeps its own, and the
// share of the height the panel keeps for the tree follows the bar.
TEST_F(EffectsBrowserScenario, AResizedPanelGivesTheChangeToTheTree) {
  CXSplitPanes* panes = m_browser->GetSplitPanes();
  ASSERT_NE(panes, nullptr);
  wxWindow* preview = m_browser->GetPreview();
  ASSERT_TRUE(PumpUntil([&] { return panes->IsShownOnScreen() && panes->GetClientSize().y > 200; }, 5));
  // A preview collapsed before comes back through the bar's button.
  if (m_browser->GetSplitPosition() >= 1.0) {
    CXSplitterWnd* bar = panes->GetSplitter();
    m_sim.MouseMove(bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, bar->GetSize().y / 2));
    Pump(0.2);
    m_sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }, 3));
  }
  // The bar dragged 100 pixels up: a preview taller than it starts.
  {
    CXSplitterWnd* bar = panes->GetSplitter();
    const int before = panes->GetSashPosition();
    PressAndDragBarUp(bar, 100, 4);
    m_sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !bar->HasCapture() && panes->GetSashPosition() != before; }, 3));
  }
  const wxRect was = m_frame->GetRect();
  const int previewHeight = preview->GetSize().y;
  ASSERT_GT(previewHeight, 100);
  Screenshot(m_frame, "resize-01-before");
  struct Step {
    const char* name;
    int frameHeight;
  };
  const Step steps[] = {{"shorter", was.height - 120}, {"taller again", was.height}, {"taller", was.height + 60}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int height = panes->GetClientSize().y;
    const int tree = m_browser->GetTree()->GetSize().y;
    m_frame->SetSize(was.x, was.y, was.width, step.frameHeight);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetSize().y == step.frameHeight; }, 3)) << "the frame kept its size";
    ASSERT_TRUE(PumpUntil([&] { return panes->GetClientSize().y != height; }, 3)) << "the panel kept its height";
    test_support::PumpUntilSteady(m_browser);
    Pump(0.2);
    const int now = panes->GetClientSize().y;
    EXPECT_EQ(preview->GetSize().y, previewHeight) << "the preview's height changed with the panel's";
    EXPECT_EQ(m_browser->GetTree()->GetSize().y, tree + (now - height)) << "the tree did not take the change";
    EXPECT_EQ(panes->GetSashPosition(), m_browser->GetTree()->GetSize().y) << "the bar left the tree's end";
    EXPECT_NEAR(m_browser->GetSplitPosition(), double(panes->GetSashPosition()) / now, 1e-9)
        << "the share was not taken from the bar's new place";
    Screenshot(m_frame, std::string("resize-02-") + step.name);
  }
  m_frame->SetSize(was);
  Pump(0.3);
}

// The tree is usable while the current object takes the effect commands,
// whether or not a preset file stands for one: with no preset files at
// all the selected box still gets an effect from the tree.
TEST_F(EffectsBrowserScenario, WithoutPresetFilesTheTreeStillServesTheSelectedObject) {
  CEffectsLocation location;
  location.SetMode(0);
  m_tree->Reload();
  ASSERT_FALSE(m_tree->FindItemByText("Plain").IsOk());
  ASSERT_TRUE(effect_preset_files::ListPresetFiles().empty());
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
  }
  ASSERT_TRUE(PumpUntil([&] { return !m_tree->IsEnabled(); }, 3)) << "nothing selected: the scene takes no effect";
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(m_shape);
  }
  EXPECT_TRUE(PumpUntil([&] { return m_tree->IsEnabled(); }, 3)) << "without preset files the tree stays greyed";
  Screenshot(m_frame, "no-presets-01-usable");
  const size_t undos = Undos();
  ClickItem("Blur");
  ASSERT_TRUE(PumpUntil([&] { return Effects().size() == 1; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
}

// A stored split above the whole height is not used.
TEST(EffectsBrowserSplit, AStoredSplitAboveTheWholeIsIgnored) {
  ASSERT_NE(App(), nullptr);
  WriteProfileInt(u"EffectsPanel", u"SplitterPreviewHorizontal", 20000);
  {
    CEffectsBrowserPage page;
    EXPECT_DOUBLE_EQ(page.GetSplitPosition(), 0.9);
  }
  WriteProfileInt(u"EffectsPanel", u"SplitterPreviewHorizontal", 8192);
  {
    CEffectsBrowserPage page;
    EXPECT_DOUBLE_EQ(page.GetSplitPosition(), 0.5);
  }
}

}  // namespace
}  // namespace app_test
