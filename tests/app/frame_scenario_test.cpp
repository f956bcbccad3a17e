// The main frame whole, in the real application window with simulated keys:
// every panel and every toolbar shown and hidden from the View menu; tool
// letters typed with the keyboard in the timeline, a panel and the stage
// (and not in a text field); Ctrl+Tab through three movies by their last
// use; a project opened and found under Recent Projects after the list is
// read again; a movie kept as the default template and a new movie made
// from it; GIF, PNG, AVI, HTML and SWF exported by their own commands; Exit
// during an upload to a local FTP server asks and No keeps the upload
// going. Every command of the menus and the toolbars has an enabling rule.
// Screenshots of each step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include <wx/accel.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app_env.h"
#include "shell/framework/about_dialog.h"
#include "stage/stage_menus.h"
#include "panels/outline/outline_panel.h"
#include "model/event_obj.h"
#include "model/sprite_obj.h"
#include "model/shape_object_factory.h"
#include "actions/events/event_factory.h"
#include "controls/dropdown_picker.h"
#include "keyboard_input.h"
#include "components/authoring_options.h"
#include "components/ui/component_commands.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/find_replace_dialog.h"
#include "document/doc_command_table.h"
#include "media/ui/media_commands.h"
#include "stage/stage_commands.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "files/file_spec.h"
#include "document/upload_publish.h"
#include "files/file_location.h"
#include "files/temp_files.h"
#include "model/cached_options.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "panels/timeline/timeline_ctrl.h"
#include "platform/command.h"
#include "platform/document_activity.h"
#include "platform/profile.h"
#include "shell/framework/layout_file.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/visual_manager.h"
#include "platform/services.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/transform_page.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_commands.h"
#include "shell/frame_toolbars.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "shell/preferences.h"
#include "shell/recent_file_list.h"
#include "shell/wizard_menus.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/wx_screenshot.h"
#include "support/find_panel.h"
#include "support/sent_input.h"
#include "upload_run.h"

namespace frame_scenario_test {

using app_test::ActiveMovie;
using app_test::App;
using app_test::Frame;
using app_test::IsEnabled;
using app_test::MenuPickByKeys;
using app_test::PointAtMiddle;
using app_test::Pump;
using app_test::PumpUntil;
using app_test::Screenshot;

// A command's enabled state and mark as the menus would show them.
class RecordingCmdUI : public CCmdUI {
 public:
  bool enabled = false;
  int check = -1;
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    enabled = on != FALSE;
  }
  void SetCheck(int c) override { check = c; }
  void SetRadio(BOOL on) override { check = on ? 1 : 0; }
};

RecordingCmdUI Update(UINT id) {
  RecordingCmdUI ui;
  ui.m_nID = id;
  Frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
  return ui;
}

class FrameScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = app_test::FrameWithNoMovies();
    ASSERT_NE(m_frame, nullptr);
    ASSERT_TRUE(app_test::OpenNewMovie());
    m_doc = ActiveMovie();
  }
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  void MenuPick(const std::string& keys) { MenuPickByKeys(m_sim, m_frame, keys, 0.3, 0.2); }
  EStageTool Tool() const { return m_frame->GetStage()->Controller().GetToolId(); }
  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  test_support::SentInput m_sim;
};

// The movie answers every id of its wide ranges (and sends on those its
// table lacks), so there only its table's rows count; elsewhere a command
// handler without an update handler is enabled by the framework.
bool HasOwnHandler(UINT id) {
  if (doccmd::FindDocumentCommand(id) || frame_cmd::FindFrameCommand(id)) return true;
  const bool movieRange = (id >= 33000 && id <= 35099) || (id >= 57632 && id <= 57642) || (id >= 35100 && id <= 35699);
  if (!movieRange) return Frame()->OnCmdMsg(id, CN_QUERY_HANDLER, nullptr) != FALSE;
  // Past the movie: the dialogs', components' and media's commands, the
  // stage's, the frame's own map and the application's.
  CDorvoDoc* doc = ActiveMovie();
  return RouteDialogCommand(id, CN_QUERY_HANDLER, nullptr, doc) ||
         RouteComponentCommand(id, CN_QUERY_HANDLER, nullptr, doc) ||
         RouteMediaCommand(id, CN_QUERY_HANDLER, nullptr, doc) ||
         Frame()->GetStage()->Commands().OnCmdMsg(id, CN_QUERY_HANDLER, nullptr) ||
         frame_cmd::RouteFrameCommand(*Frame(), id, CN_QUERY_HANDLER, nullptr) ||
         Frame()->CCmdTarget::OnCmdMsg(id, CN_QUERY_HANDLER, nullptr) ||
         static_cast<CCmdTarget*>(App())->OnCmdMsg(id, CN_QUERY_HANDLER, nullptr);
}

// Commands other parts of the program still bring (their rows come with
// them).
bool BroughtElsewhere(UINT id) { return id >= 34103 && id <= 34106; }

// Every command of the menu bar and of the twelve toolbars answers its
// update with an enabling rule, with an empty movie, with a selection and
// with a clip opened on the stage.
TEST_F(FrameScenario, EveryCommandOfTheMenusAndToolbarsHasAnEnablingRule) {
  std::vector<UINT> ids = cmd::MainMenuCommands();
  for (UINT id : cmd::WizardMenuCommands()) ids.push_back(id);
  for (const CFrameToolbars::SBarDef& bar : CFrameToolbars::Definitions())
    for (UINT id : bar.buttons)
      if (id) ids.push_back(id);
  // Commands that only context menus, keys and the second ids of pairs
  // reach: close movie clip and symbol editor, edit in place, paste here,
  // the effects' clipboard, collapse, show the script panel, the export
  // settings from the movie's shortcut.
  for (UINT id : {33305u, 33306u, 33307u, 33308u, 33321u, 33341u, 33310u, 33314u, 33338u, 33309u, 34075u, 33370u})
    ids.push_back(id);
  const std::vector<UINT> hidden = m_frame->GetHiddenCommands();
  auto walk = [&](const char* state) {
    for (UINT id : ids) {
      if (BroughtElsewhere(id) || std::find(hidden.begin(), hidden.end(), id) != hidden.end()) continue;
      const RecordingCmdUI ui = Update(id);
      EXPECT_TRUE(ui.m_bEnableChanged || HasOwnHandler(id)) << "command " << id << " has no handler (" << state << ")";
    }
  };
  walk("empty movie");
  CDocObj* root = m_doc->GetDocObj();
  auto* scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  Pump(0.2);
  EXPECT_FALSE(root->GetSelectedObjects().empty());
  walk("selection");
  // The export commands follow the movie: on with a scene.
  for (UINT id : {doccmd::kExportSwf, doccmd::kExportGif, doccmd::kExportPng, doccmd::kExportAvi, doccmd::kExportHtml,
                  doccmd::kExportHtmlSwf, doccmd::kExportHtmlClipboard, doccmd::kSaveAsMovieTemplate})
    EXPECT_TRUE(Update(id).enabled) << id;
  ASSERT_TRUE(m_frame->ExecuteCommand(33321)) << "edit in place";
  Pump(0.2);
  walk("clip opened");
  Screenshot(m_frame, "clip-opened");
  // Every button has a tip of its own, not a bare command number.
  CFrameToolbars* bars = m_frame->GetFrameToolbars();
  ASSERT_NE(bars, nullptr);
  for (int b = 0; b < bars->Count(); ++b) {
    wxToolBar* bar = bars->GetBar(b);
    if (!bar) continue;
    for (size_t t = 0; t < bar->GetToolsCount(); ++t) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(int(t));
      if (!tool || tool->IsSeparator()) continue;
      EXPECT_FALSE(tool->GetShortHelp().StartsWith("Command ")) << tool->GetShortHelp() << " on bar " << b;
    }
  }
}

// Each panel and each toolbar shows and hides through the View menu's
// submenus; its item's check mark follows.
TEST_F(FrameScenario, TheViewMenuShowsAndHidesEveryPanelAndToolbar) {
  struct Item {
    UINT id;
    char key;
  };
  // Pane&ls and Tool&bars, then each item's letter.
  const Item panels[] = {{frame_cmd::kTimelinePanel, 't'}, {frame_cmd::kOutlinePanel, 'o'},
                         {frame_cmd::kContentPanel, 'n'},  {frame_cmd::kComponentsPanel, 'm'},
                         {frame_cmd::kObjectPanel, 'p'},   {frame_cmd::kParametersPanel, 'a'},
                         {frame_cmd::kTransformPanel, 'r'}, {frame_cmd::kFiltersPanel, 'f'},
                         {frame_cmd::kEffectsBrowserPanel, 'b'}, {frame_cmd::kUndoHistoryPanel, 'u'}};
  for (const Item& p : panels) {
    SCOPED_TRACE(p.id);
    const CString panelClass = frame_cmd::PanelClassOf(p.id);
    const bool before = m_frame->IsPanelOfClassVisible(panelClass);
    EXPECT_EQ(Update(p.id).check, before ? 1 : 0);
    MenuPick(std::string("vl") + p.key);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->IsPanelOfClassVisible(panelClass) != before; }, 3));
    EXPECT_EQ(Update(p.id).check, before ? 0 : 1);
    Screenshot(m_frame, "panel-" + std::to_string(p.id) + (before ? "-hidden" : "-shown"));
    MenuPick(std::string("vl") + p.key);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->IsPanelOfClassVisible(panelClass) == before; }, 3));
  }
  const Item bars[] = {{9085, 'i'},  {9114, 'c'},  {9074, 'g'},  {9058, 'e'},  {9031, 'm'}, {9082, 'l'},
                       {34118, 't'}, {34132, 'v'}, {34068, 'a'}, {34120, 'r'}, {34107, 'u'}};
  CFrameToolbars* toolbars = m_frame->GetFrameToolbars();
  ASSERT_NE(toolbars, nullptr);
  ASSERT_EQ(toolbars->Count(), 12);
  for (const Item& b : bars) {
    SCOPED_TRACE(b.id);
    const int index = CFrameToolbars::IndexOfToggle(b.id);
    ASSERT_GE(index, 0);
    const bool before = toolbars->IsShown(index);
    MenuPick(std::string("vb") + b.key);
    EXPECT_TRUE(PumpUntil([&] { return toolbars->IsShown(index) != before; }, 3));
    EXPECT_EQ(toolbars->GetBar(index)->IsShownOnScreen(), !before);
    EXPECT_EQ(Update(b.id).check, before ? 0 : 1);
    Screenshot(m_frame, "toolbar-" + std::to_string(b.id));
    MenuPick(std::string("vb") + b.key);
    EXPECT_TRUE(PumpUntil([&] { return toolbars->IsShown(index) == before; }, 3));
  }
  // The default has Insert and Control docked at the top and shown, the
  // rest floated and hidden until the View menu shows them.
  toolbars->ResetToDefault();
  for (int i = 0; i < toolbars->Count(); ++i) {
    EXPECT_EQ(toolbars->IsShown(i), i == CFrameToolbars::kInsert || i == CFrameToolbars::kControl) << i;
    EXPECT_EQ(toolbars->GetSide(i) == CFrameToolbars::ESide::kTop,
              i == CFrameToolbars::kInsert || i == CFrameToolbars::kControl)
        << i;
  }
  toolbars->Show(CFrameToolbars::kInsert, true);
  // A toolbar's button runs its command: Insert's first inserts a scene.
  const int scenes = m_doc->GetDocObj()->GetChildren().GetCount();
  wxToolBar* insert = toolbars->GetBar(CFrameToolbars::kInsert);
  ASSERT_NE(insert, nullptr);
  Pump(0.3);
  wxCommandEvent click(wxEVT_TOOL, insert->GetToolByPos(0)->GetId());
  click.SetEventObject(insert);
  insert->ProcessWindowEvent(click);
  EXPECT_TRUE(PumpUntil([&] { return m_doc->GetDocObj()->GetChildren().GetCount() == scenes + 1; }, 3));
  Screenshot(m_frame, "insert-toolbar");
  toolbars->Show(CFrameToolbars::kInsert, false);
}

// The framework's control-bar toggle 9167 finds its bar by window id; no
// bar has that id, so it is off, unchecked and changes no bar.
TEST_F(FrameScenario, TheControlBarToggleIsOffWithoutItsBar) {
  CFrameToolbars* toolbars = m_frame->GetFrameToolbars();
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(CFrameToolbars::IndexOfBar(frame_cmd::kControlBarToggle), -1);
  EXPECT_EQ(CFrameToolbars::IndexOfBar(9168), CFrameToolbars::IndexOfToggle(34132));
  const RecordingCmdUI ui = Update(frame_cmd::kControlBarToggle);
  EXPECT_TRUE(ui.m_bEnableChanged);
  EXPECT_FALSE(ui.enabled);
  EXPECT_EQ(ui.check, 0);
  std::vector<bool> shown;
  for (int i = 0; i < toolbars->Count(); ++i) shown.push_back(toolbars->IsShown(i));
  m_frame->OnCmdMsg(frame_cmd::kControlBarToggle, CN_COMMAND, nullptr);
  for (int i = 0; i < toolbars->Count(); ++i) EXPECT_EQ(toolbars->IsShown(i), shown[size_t(i)]) << i;
}

// The Layout panel's zoom factor (its readout and its list) is command
// 2104, on by the frame's rule while the movie has content: off on the
// start screen, on with a movie.
TEST_F(FrameScenario, TheZoomFactorIsOnWhileTheMovieHasContent) {
  CStagePalette* palette = m_frame->GetPalette();
  ASSERT_NE(palette, nullptr);
  wxTextCtrl* box = palette->ZoomBox();
  ASSERT_EQ(box->GetId(), WxIdFromCommand(stage_cmd::kZoomFactor));
  EXPECT_TRUE(Update(stage_cmd::kZoomFactor).enabled);
  EXPECT_TRUE(PumpUntil([&] { return box->IsEnabled(); }, 3));
  app_test::FrameWithNoMovies();
  ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && !ActiveMovie()->HasMovieContent(); }, 3));
  EXPECT_FALSE(Update(stage_cmd::kZoomFactor).enabled);
  EXPECT_TRUE(PumpUntil([&] { return !box->IsEnabled(); }, 3));
  Screenshot(m_frame, "start-screen");
  ASSERT_TRUE(app_test::OpenNewMovie());
  EXPECT_TRUE(PumpUntil([&] { return box->IsEnabled(); }, 3));
}

// The timeline's display commands: zoom by steps and to the three widths
// and heights (their radio marks follow, 1.05 marking standard and wide),
// and the four display switches, each kept in the settings.
TEST_F(FrameScenario, TheTimelineDisplayCommandsChangeTheTimeline) {
  CTimelineCtrl* t = m_frame->GetTimelineCtrl();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kFrameWidthWide));
  EXPECT_NEAR(t->GetZoomX(), 1.5, 0.05);
  EXPECT_EQ(Update(frame_cmd::kFrameWidthWide).check, 1);
  EXPECT_EQ(Update(frame_cmd::kFrameWidthStandard).check, 0);
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kTimelineZoomOut));
  // A fifth narrower, to whole pixels.
  EXPECT_LT(t->GetZoomX(), 1.45);
  EXPECT_GT(t->GetZoomX(), 1.1);
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kRowHeightTall));
  EXPECT_NEAR(t->GetZoomY(), 1.5, 0.05);
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kFrameWidthNarrow));
  EXPECT_EQ(Update(frame_cmd::kFrameWidthNarrow).check, 1);
  EXPECT_EQ(Update(frame_cmd::kFrameWidthStandard).check, 0);
  EXPECT_EQ(Update(frame_cmd::kFrameWidthWide).check, 0);
  Screenshot(m_frame, "timeline-zoomed");
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kFrameWidthStandard));
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kRowHeightStandard));
  EXPECT_EQ(GetProfileInt(CString(u"Timeline"), CString(u"Width"), 0), 100);
  const UINT switches[] = {frame_cmd::kShowFrameLabels, frame_cmd::kShowSceneOverlaps, frame_cmd::kShowSeconds,
                           frame_cmd::kShowWaveforms};
  for (UINT id : switches) {
    SCOPED_TRACE(id);
    const int before = Update(id).check;
    ASSERT_TRUE(m_frame->ExecuteCommand(id));
    EXPECT_EQ(Update(id).check, before ? 0 : 1);
    ASSERT_TRUE(m_frame->ExecuteCommand(id));
    EXPECT_EQ(Update(id).check, before);
  }
  m_frame->ExecuteCommand(frame_cmd::kShowFrameLabels);
  EXPECT_EQ(GetProfileInt(CString(u"Timeline"), CString(u"ShowFrameLabels"), 1), 0);
  EXPECT_FALSE(t->IsShowingFrameLabels());
  m_frame->ExecuteCommand(frame_cmd::kShowFrameLabels);
}

// The whole screen (an open menu is a window of its own, over the frame)
// as "<Suite>.<Test>-<suffix>.png".
void ScreenShot(const std::string& suffix) {
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  Pump(0.1);
  wxScreenDC screen;
  const wxSize size = screen.GetSize();
  wxBitmap bmp(size.x, size.y, 24);
  {
    wxMemoryDC to(bmp);
    to.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  wxMemoryOutputStream out;
  bmp.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  kovrin::test::WriteArtifact(".png", bytes, std::string(t->test_suite_name()) + "." + t->name() + "-" + suffix);
}

// The Tools menu lists the stage's tools with a bullet on the current one
// (real switches keep their check mark), follows a tool chosen elsewhere,
// and makes the tool picked from it current. The timeline's width choices
// show bullets as well.
// Returning to the default tool without force leaves the plain select
// tool alone while it is in hand and at rest (it is not chosen afresh, so
// the stage is not drawn again); any other tool, or the select tool with a
// drag under way, gives way to it.
TEST_F(FrameScenario, TheUnforcedDefaultToolLeavesTheSelectToolAtRestAlone) {
  CStageController& stage = m_frame->GetStage()->Controller();
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kRectangleTool));
  ASSERT_EQ(Tool(), EStageTool::kRectangle);
  m_frame->RevertToDefaultTool(false);
  EXPECT_EQ(Tool(), EStageTool::kSelect) << "another tool goes";
  EXPECT_EQ(stage.GetSelectMode(), ESelectMode::kPlain);
  Pump(0.2);
  // Choosing a tool afresh draws the whole stage again.
  int redrawn = 0;
  const auto drawn = stage.onInvalidate;
  stage.onInvalidate = [&](const CRect& r) {
    ++redrawn;
    if (drawn) drawn(r);
  };
  m_frame->RevertToDefaultTool(false);
  EXPECT_EQ(redrawn, 0) << "at rest: left alone";
  m_frame->RevertToDefaultTool(true);
  EXPECT_GT(redrawn, 0) << "forced: chosen afresh";
  stage.onInvalidate = drawn;
  // A rubber band begun on the empty stage is ended.
  const CDoublePoint a = stage.DocToWindow(CDoublePoint(20 * 20, 20 * 20));
  const wxPoint at = m_frame->GetStage()->ClientToScreen(wxPoint(int(a.x), int(a.y)));
  m_sim.MouseMove(at.x, at.y);
  Pump(0.1);
  m_sim.MouseDown();
  ASSERT_TRUE(PumpUntil([&] { return stage.IsPressed(); }, 3));
  m_sim.MouseMove(at.x + 30, at.y + 20);
  Pump(0.1);
  m_frame->RevertToDefaultTool(false);
  EXPECT_FALSE(stage.IsPressed()) << "busy: chosen afresh";
  m_sim.MouseUp();
  Pump(0.2);
  EXPECT_EQ(Tool(), EStageTool::kSelect);
  Screenshot(m_frame, "default-tool");
}

TEST_F(FrameScenario, TheToolsMenuShowsTheCurrentToolWithABullet) {
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int at = bar->FindMenu("Tools");
  ASSERT_NE(at, wxNOT_FOUND);
  wxMenu* tools = bar->GetMenu(size_t(at));
  const UINT toolCommands[] = {stage_cmd::kSelectTool,  stage_cmd::kSubselectTool,  stage_cmd::kTransformTool,
                               stage_cmd::kPerspectiveTool, stage_cmd::kFillTransformTool, stage_cmd::kKeyframeTool,
                               stage_cmd::kLineTool,    stage_cmd::kPencilTool,     stage_cmd::kKnifeTool,
                               stage_cmd::kPenTool,     stage_cmd::kTextTool,       stage_cmd::kEllipseTool,
                               stage_cmd::kRectangleTool, stage_cmd::kHandTool,     stage_cmd::kZoomTool};
  auto item = [&](wxMenu* menu, UINT id) { return menu->FindItem(WxIdFromCommand(id)); };
  for (UINT id : toolCommands) {
    SCOPED_TRACE(id);
    wxMenuItem* i = item(tools, id);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->IsCheck());
    EXPECT_TRUE(IsMenuItemDrawnAsRadio(i));
  }
  wxMenuItem* statusBar = bar->FindItem(WxIdFromCommand(cmd::kToggleStatusBar));
  ASSERT_NE(statusBar, nullptr);
  EXPECT_FALSE(IsMenuItemDrawnAsRadio(statusBar));

  // A tool chosen on the palette: the menu's bullet is on it when the menu
  // opens, and on no other tool.
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kRectangleTool));
  ASSERT_EQ(Tool(), EStageTool::kRectangle);
  MenuPick("t");
  ScreenShot("rectangle");
  for (UINT id : toolCommands) EXPECT_EQ(item(tools, id)->IsChecked(), id == stage_cmd::kRectangleTool) << id;
  m_sim.Char(WXK_ESCAPE);
  m_sim.Char(WXK_ESCAPE);
  Pump(0.3);
  // Picked from the menu: Alt+T, L makes the line tool current.
  MenuPick("tl");
  EXPECT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kLine; }, 3));
  MenuPick("t");
  EXPECT_TRUE(item(tools, stage_cmd::kLineTool)->IsChecked());
  EXPECT_FALSE(item(tools, stage_cmd::kRectangleTool)->IsChecked());
  ScreenShot("line");
  m_sim.Char(WXK_ESCAPE);
  m_sim.Char(WXK_ESCAPE);
  Pump(0.3);
  // The select tool's plain mode is a tool of its own in the menu.
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
  EXPECT_EQ(Update(stage_cmd::kSelectTool).check, 1);
  EXPECT_EQ(Update(stage_cmd::kSubselectTool).check, 0);
  EXPECT_EQ(Update(stage_cmd::kLineTool).check, 0);

  // The timeline's width choices show their mark as a bullet too.
  CTimelineCtrl* t = m_frame->GetTimelineCtrl();
  ASSERT_NE(t, nullptr);
  wxMenuItem* standard = bar->FindItem(WxIdFromCommand(frame_cmd::kFrameWidthStandard));
  wxMenuItem* wide = bar->FindItem(WxIdFromCommand(frame_cmd::kFrameWidthWide));
  ASSERT_TRUE(standard && wide);
  EXPECT_TRUE(IsMenuItemDrawnAsRadio(standard));
  EXPECT_TRUE(IsMenuItemDrawnAsRadio(wide));
  ASSERT_TRUE(m_frame->ExecuteCommand(frame_cmd::kFrameWidthWide));
  standard->GetMenu()->UpdateUI(m_frame);
  EXPECT_TRUE(wide->IsChecked());
  EXPECT_FALSE(standard->IsChecked());
  m_frame->ExecuteCommand(frame_cmd::kFrameWidthStandard);
}

// A tool's letter selects it with the keyboard in the timeline, in a panel
// and on the stage; typed into a text field it is only a letter.
TEST_F(FrameScenario, ToolLettersWorkFromTheTimelineAPanelAndTheStageButNotInAField) {
  CTimelineCtrl* timeline = m_frame->GetTimelineCtrl();
  ASSERT_NE(timeline, nullptr);
  PointAtFrame();
  timeline->SetFocus();
  Pump(0.2);
  m_sim.Char('r');
  EXPECT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kRectangle; }, 3)) << "R in the timeline";
  Screenshot(m_frame, "rectangle-from-timeline");

  // A panel that is not a field: the Transform panel itself.
  auto* transform = test_support::FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  m_frame->ExecuteCommand(frame_cmd::kTransformPanel);
  if (!m_frame->IsPanelOfClassVisible(CString(u"CTransformPage"))) m_frame->ExecuteCommand(frame_cmd::kTransformPanel);
  Pump(0.2);
  transform->SetFocus();
  Pump(0.2);
  m_sim.Char('e');
  EXPECT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kEllipse; }, 3)) << "E in a panel";

  // A text field of the panel keeps the keyboard (a number field takes no
  // letter, but no tool changes either).
  auto* field = dynamic_cast<wxTextCtrl*>(transform->FindWindow(CTransformPage::kFirstId + CTransformPage::kX));
  ASSERT_NE(field, nullptr);
  field->SetFocus();
  field->SelectAll();
  Pump(0.2);
  m_sim.Char('l');
  Pump(0.3);
  EXPECT_EQ(Tool(), EStageTool::kEllipse) << "L typed into a field";
  EXPECT_EQ(wxWindow::FindFocus(), field);
  Screenshot(m_frame, "letter-in-field");

  // The stage.
  m_frame->GetStage()->SetFocus();
  Pump(0.2);
  for (auto [key, tool] : {std::pair{'l', EStageTool::kLine}, std::pair{'v', EStageTool::kSelect},
                           std::pair{'h', EStageTool::kHand}, std::pair{'x', EStageTool::kCustomComponent}}) {
    m_sim.Char(key);
    EXPECT_TRUE(PumpUntil([&] { return Tool() == tool; }, 3)) << key << " on the stage";
  }
  m_sim.Char('v');
  PumpUntil([&] { return Tool() == EStageTool::kSelect; }, 3);
  Screenshot(m_frame, "select-from-stage");
}

// A docked panel's caption shows whether the keyboard is in the panel: a
// click into the Outline panel's tree draws its caption active (its fill
// runs to the face colour at its right end), a click on the stage inactive
// again (to the shadow colour).
TEST_F(FrameScenario, APanelsCaptionIsActiveWhileTheKeyboardIsInThePanel) {
  auto* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  if (!outline->IsShownOnScreen()) m_frame->ShowPanelBar(outline);
  ASSERT_TRUE(PumpUntil([&] { return outline->IsShownOnScreen(); }, 5));
  wxWindow* tree = outline->GetTree();
  ASSERT_NE(tree, nullptr);
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CustomDockManager* dock = m_frame->GetDockManager();
  const wxColour shadow = FlooredColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
  const wxColour face = ColourAtPercent(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 80);
  auto distance = [](const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
  };
  auto caption = [&]() -> XTabWnd* {
    XTabControlBar* group = dock->GetGroupWnd(outline->GetPanelKey());
    return group ? group->GetTabWnd() : nullptr;
  };
  // The caption as it shows now: its fill just before its buttons, above
  // any tab, nearer the active end.
  auto showsActive = [&] {
    XTabWnd* c = caption();
    if (!c) return false;
    const wxImage picture = test_support::WindowPicture(c);
    const int x = c->GetButtons().back().rect.left - 2;
    const wxColour end(picture.GetRed(x, 1), picture.GetGreen(x, 1), picture.GetBlue(x, 1));
    return distance(end, face) < distance(end, shadow);
  };
  auto shot = [&](const char* suffix) {
    test_support::FrameShotWithPart(m_frame, caption(), wxBitmap(test_support::WindowPicture(caption())),
                                    std::string("FrameScenario.APanelsCaptionIsActiveWhileTheKeyboardIsInThePanel-") +
                                        suffix);
  };
  ASSERT_NE(caption(), nullptr) << "the panel is docked";
  auto keyboardOn = [](wxWindow* w) { return w->IsDescendant(wxWindow::FindFocus()); };
  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return keyboardOn(stage); }, 3)) << "the stage took the click";
  EXPECT_TRUE(PumpUntil([&] { return !showsActive(); }, 3)) << "inactive to begin with";

  PointAtMiddle(m_sim, tree);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return keyboardOn(tree); }, 3)) << "the click went into the tree";
  EXPECT_TRUE(PumpUntil(showsActive, 3)) << "active with the keyboard in the panel";
  shot("active");

  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return keyboardOn(stage); }, 3)) << "the click went to the stage";
  EXPECT_TRUE(PumpUntil([&] { return !showsActive(); }, 3)) << "inactive with the keyboard on the stage";
  shot("inactive");
}

// A drawing tool's or the text tool's letter brings the Properties panel
// up on that tool's defaults page, typed on the stage as in the timeline;
// the keyboard stays where the letter was typed, so the next letter picks
// a tool again. The select tool's letter leaves the panels as they are.
TEST_F(FrameScenario, AToolLetterShowsTheToolsDefaultsPageOnTheStageAsInTheTimeline) {
  auto* object = test_support::FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  CTimelineCtrl* timeline = m_frame->GetTimelineCtrl();
  ASSERT_NE(timeline, nullptr);
  PointAtFrame();
  const struct {
    const char* route;
    wxWindow* window;
  } routes[] = {{"stage", m_frame->GetStage()}, {"timeline", timeline}};
  const struct {
    char key;
    EStageTool tool;
    const char* name;
  } letters[] = {{'r', EStageTool::kRectangle, "Rectangle Tool"}, {'t', EStageTool::kText, "Text Tool"},
                 {'p', EStageTool::kPen, "Pen Tool"}};
  for (const auto& route : routes) {
    for (const auto& letter : letters) {
      SCOPED_TRACE(std::string(route.route) + " " + letter.key);
      m_frame->ExecuteCommand(stage_cmd::kSelectTool);
      m_frame->HidePanelBar(object);
      Pump(0.2);
      ASSERT_FALSE(object->IsShownOnScreen());
      route.window->SetFocus();
      ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == route.window; }, 3));
      m_sim.Char(letter.key);
      ASSERT_TRUE(PumpUntil([&] { return Tool() == letter.tool; }, 3));
      EXPECT_TRUE(PumpUntil([&] { return object->IsShownOnScreen(); }, 3)) << "the Properties panel came up";
      EXPECT_TRUE(object->GetValues().templateMode) << "on the tool's defaults";
      auto* toolName = dynamic_cast<wxStaticText*>(object->FindWindow(CObjectPage::kHeaderToolName));
      ASSERT_NE(toolName, nullptr);
      EXPECT_EQ(toolName->GetLabel(), letter.name);
      EXPECT_EQ(wxWindow::FindFocus(), route.window) << "the keyboard stayed";
      Screenshot(m_frame, std::string("defaults-page-from-") + route.route + "-" + letter.key);
    }
    // The select tool has no defaults: a hidden panel stays hidden.
    m_frame->HidePanelBar(object);
    Pump(0.2);
    route.window->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == route.window; }, 3));
    m_sim.Char('v');
    ASSERT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kSelect; }, 3)) << route.route;
    Pump(0.2);
    EXPECT_FALSE(object->IsShownOnScreen()) << route.route;
  }
  m_frame->ShowPanelBar(object);
}

// The project wizard offers the view tools only: their letters work, any
// other letter is taken without effect, on the stage as in the timeline.
TEST_F(FrameScenario, InTheProjectWizardOnlyTheViewToolLettersWork) {
  m_frame->SetProjectWizardMode(true);
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  CStageWindow* stage = m_frame->GetStage();
  PointAtMiddle(m_sim, stage);
  stage->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == stage; }, 3));
  m_sim.Char('z');
  EXPECT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kZoom; }, 3)) << "Z";
  m_sim.Char('r');
  Pump(0.3);
  EXPECT_EQ(Tool(), EStageTool::kZoom) << "R";
  EXPECT_TRUE(m_frame->HandleToolKey('R')) << "taken without effect";
  EXPECT_EQ(Tool(), EStageTool::kZoom);
  m_sim.Char('h');
  EXPECT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kHand; }, 3)) << "H";
  Screenshot(m_frame, "wizard-hand-from-key");
  m_frame->SetProjectWizardMode(false);
  Pump(0.3);
  EXPECT_FALSE(m_frame->IsProjectWizardMode());
}

// The project wizard has a menu and keys of its own: while it leads, a key
// of the main menus only (Insert Scene, Insert Frame) does nothing, a key
// of the wizard's menus (Undo) works; leaving it brings the main menus and
// their keys back.
TEST_F(FrameScenario, TheWizardTakesOnlyTheKeysOfItsOwnMenu) {
  CDocObj* root = m_doc->GetDocObj();
  const auto scenes = [&] { return root->GetChildCount(); };
  const auto stageKey = [&](int key, int modifiers) {
    CStageWindow* stage = m_frame->GetStage();
    PointAtMiddle(m_sim, stage);
    stage->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == stage; }, 3);
    m_sim.CharNow(key, modifiers);
  };
  const int start = scenes();
  stageKey(WXK_F5, wxMOD_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return scenes() == start + 1; }, 3)) << "Shift+F5 outside the wizard";

  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const auto titles = [&] {
    std::vector<std::string> out;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) out.push_back(bar->GetMenuLabelText(i).ToStdString());
    return out;
  };
  const std::vector<std::string> mainTitles = titles();
  const std::vector<std::string> wizardTitles = {"File", "Edit", "View", "Tools", "Help"};
  ASSERT_NE(std::find(mainTitles.begin(), mainTitles.end(), "Insert"), mainTitles.end());

  m_frame->SetProjectWizardMode(true);
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  EXPECT_EQ(titles(), wizardTitles);
  EXPECT_FALSE(bar->IsShown()) << "the wizard hides the menu bar";
  EXPECT_EQ(bar->FindItem(WxIdFromCommand(doccmd::kInsertScene)), nullptr);
  stageKey(WXK_F5, wxMOD_SHIFT);
  Pump(0.6);
  EXPECT_EQ(scenes(), start + 1) << "Shift+F5 inserted a scene in the wizard";
  // Insert Frame and Insert Keyframe neither: the undo list stays as the
  // scene's insertion left it.
  CString undoBefore, undoAfter;
  ASSERT_TRUE(m_doc->CanUndo(&undoBefore));
  stageKey(WXK_F5, wxMOD_NONE);
  stageKey(WXK_F6, wxMOD_NONE);
  Pump(0.6);
  ASSERT_TRUE(m_doc->CanUndo(&undoAfter));
  EXPECT_EQ(undoAfter, undoBefore) << "a main key edited the movie in the wizard";
  Screenshot(m_frame, "wizard-main-key-ignored");
  stageKey('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return scenes() == start; }, 3)) << "Ctrl+Z did not undo in the wizard";
  Screenshot(m_frame, "wizard-key-undone");
  // Another movie activated while the wizard leads keeps the wizard's
  // menus, hidden; customised keys leave its items as they are.
  CDorvoDoc* first = m_doc;
  ASSERT_TRUE(app_test::OpenNewMovie());
  ASSERT_NE(ActiveMovie(), first);
  Pump(0.3);
  EXPECT_EQ(titles(), wizardTitles) << "an activated movie swapped the menus in";
  EXPECT_FALSE(bar->IsShown());
  m_frame->ApplyCustomisation();
  wxMenuItem* save = bar->FindItem(WxIdFromCommand(cmd::kFileSave));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->GetItemLabel().AfterFirst('\t'), wxAcceleratorEntry(wxACCEL_CTRL, 'S').ToString());
  App()->GetMovieDocuments()->ActivateDocument(first, true);
  Pump(0.3);
  ASSERT_EQ(ActiveMovie(), first);
  EXPECT_EQ(titles(), wizardTitles);

  m_frame->SetProjectWizardMode(false);
  ASSERT_FALSE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  EXPECT_EQ(titles(), mainTitles);
  EXPECT_TRUE(bar->IsShown());
  wxMenuItem* keyframe = bar->FindItem(WxIdFromCommand(doccmd::kInsertKeyframe));
  ASSERT_NE(keyframe, nullptr);
  EXPECT_EQ(keyframe->GetItemLabel().AfterFirst('\t'), wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F6).ToString());
  stageKey(WXK_F5, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return scenes() == start + 1; }, 3)) << "Shift+F5 after the wizard";
  Screenshot(m_frame, "wizard-left-main-key-back");
  m_doc->SetModifiedFlag(FALSE);
}

// The timeline takes the tool letters itself: floating in a window of its
// own as docked, its letters pick the tools.
TEST_F(FrameScenario, ToolLettersWorkFromAFloatingTimeline) {
  m_frame->ResetToDefaultLayout();
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"));
  ASSERT_NE(bar, nullptr);
  dock->FloatPanel(bar->GetPanelKey(), CRect(60, 60, 620, 320));
  dock->Realize();
  Pump(0.3);
  CTimelineCtrl* timeline = m_frame->GetTimelineCtrl();
  ASSERT_NE(timeline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return timeline->IsShownOnScreen(); }, 3));
  EXPECT_NE(wxGetTopLevelParent(timeline), m_frame);
  for (auto [key, tool] : {std::pair{'e', EStageTool::kEllipse}, std::pair{'t', EStageTool::kText},
                           std::pair{'v', EStageTool::kSelect}}) {
    // A click makes the floating window the one the keyboard types into
    // (a tool with options hands the keyboard to the stage).
    PointAtMiddle(m_sim, timeline);
    m_sim.MouseClick();
    Pump(0.3);
    timeline->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == timeline; }, 3));
    m_sim.Char(key);
    EXPECT_TRUE(PumpUntil([&] { return Tool() == tool; }, 3)) << key << " in the floating timeline";
    if (tool == EStageTool::kText) Screenshot(wxGetTopLevelParent(timeline), "text-tool-from-floating-timeline");
  }
  m_frame->ResetToDefaultLayout();
  Pump(0.3);
}

// Ctrl+Tab walks down the movies last used while Ctrl is held; releasing
// it makes the movie reached the most recent one.
TEST_F(FrameScenario, CtrlTabGoesThroughThreeMoviesByTheirLastUse) {
  CDorvoDoc* a = m_doc;
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* b = ActiveMovie();
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* c = ActiveMovie();
  ASSERT_TRUE(a != b && b != c && a != c);
  PointAtFrame();
  m_frame->GetStage()->SetFocus();
  Pump(0.2);
  // Used last: c, b, a. One Ctrl+Tab: b.
  m_sim.Char(WXK_TAB, wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == b && !m_frame->IsSwitchingMovies(); }, 3));
  Screenshot(m_frame, "ctrl-tab-once");
  // Now b, c, a: Ctrl held for two Tabs reaches a.
  m_sim.KeyDown(WXK_CONTROL);
  Pump(0.1);
  m_sim.KeyDown(WXK_TAB);
  m_sim.KeyUp(WXK_TAB);
  Pump(0.2);
  EXPECT_EQ(ActiveMovie(), c);
  m_sim.KeyDown(WXK_TAB);
  m_sim.KeyUp(WXK_TAB);
  Pump(0.2);
  EXPECT_EQ(ActiveMovie(), a);
  m_sim.KeyUp(WXK_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsSwitchingMovies(); }, 3));
  // a is the most recent now: Ctrl+Shift+Tab goes back to the least recent.
  const std::vector<CDorvoDoc*> order = GetOpenMovieDocuments(MovieDocumentOrder::ActivationTime, false);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), a);
  m_sim.Char(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == order.back(); }, 3));
  Screenshot(m_frame, "ctrl-shift-tab");
}

// Ctrl+Tab and Ctrl+Shift+Tab go through the movies wherever the keyboard
// is in the main frame's windows: the timeline, a panel's tree, a panel's
// text field, a floating panel. Once Ctrl is up the keyboard is back where
// it was.
TEST_F(FrameScenario, CtrlTabSwitchesMoviesWithTheFocusInTheTimelineOrAPanel) {
  CDorvoDoc* a = m_doc;
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* b = ActiveMovie();
  ASSERT_NE(a, b);
  m_frame->ResetToDefaultLayout();
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  XDockingDialogBar* align = XDockingDialogBar::FindByClassName(CString(u"CAlignPage"));
  ASSERT_NE(align, nullptr);
  dock->FloatPanel(align->GetPanelKey(), CRect(60, 60, 320, 280));
  dock->Realize();
  Pump(0.3);
  auto* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  auto* transform = test_support::FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  if (!m_frame->IsPanelOfClassVisible(CString(u"CTransformPage"))) m_frame->ExecuteCommand(frame_cmd::kTransformPanel);
  Pump(0.2);
  struct Place {
    const char* name;
    std::function<wxWindow*()> window;
  };
  const Place places[] = {
      {"timeline", [&]() -> wxWindow* { return m_frame->GetTimelineCtrl(); }},
      {"outline tree", [&]() -> wxWindow* { return outline->GetTree(); }},
      {"text field",
       [&]() -> wxWindow* { return transform->FindWindow(CTransformPage::kFirstId + CTransformPage::kX); }},
      {"floating panel", [&]() -> wxWindow* { return align; }},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    wxWindow* w = place.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsShownOnScreen());
    PointAtMiddle(m_sim, w);
    w->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == w || (w->IsDescendant(wxWindow::FindFocus())); }, 3));
    wxWindow* focused = wxWindow::FindFocus();
    CDorvoDoc* before = ActiveMovie();
    CDorvoDoc* other = before == a ? b : a;
    m_sim.Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == other && !m_frame->IsSwitchingMovies(); }, 3));
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == focused; }, 2)) << "the keyboard stays";
    Screenshot(m_frame, std::string("ctrl-tab-from-") + place.name);
    m_sim.Char(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == before && !m_frame->IsSwitchingMovies(); }, 3))
        << "Ctrl+Shift+Tab";
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == focused; }, 2));
  }
  m_frame->ResetToDefaultLayout();

  // A dialog keeps Ctrl+Tab for its own controls, even one left open
  // beside the frame.
  CFindReplaceDlg* find = CFindReplaceDlg::ShowFor(ActiveMovie(), true, m_frame);
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return find->IsShownOnScreen(); }, 3));
  PointAtMiddle(m_sim, find);
  find->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == find; }, 3));
  CDorvoDoc* before = ActiveMovie();
  m_sim.Char(WXK_TAB, wxMOD_CONTROL);
  Pump(0.5);
  EXPECT_EQ(ActiveMovie(), before) << "Ctrl+Tab in a dialog";
  EXPECT_FALSE(m_frame->IsSwitchingMovies());
  Screenshot(m_frame, "ctrl-tab-in-dialog");
  find->Close();
  Pump(0.2);
}

// A project opened joins Recent Projects, which a restart reads again; its
// menu item opens it.
TEST_F(FrameScenario, AnOpenedProjectIsUnderRecentProjectsAfterARestart) {
  kovrin::test::TempDir dir;
  const CString movie = CString::FromUtf8(dir.File("site.qmv"));
  ASSERT_TRUE(m_doc->OnSaveDocument(movie, nullptr));
  const std::string project = dir.File("site.qpj");
  kovrin::test::WriteFileText(project, "name=Site\r\nopen=site.qmv\r\n");
  CMovieDocuments* movies = App()->GetMovieDocuments();
  ASSERT_NE(movies, nullptr);
  auto* opened = dynamic_cast<CDorvoDoc*>(movies->OpenDocumentFile(CString::FromUtf8(project)));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetPathName(), movie) << "the project's movie opens";
  // The list as the next run reads it.
  CXRecentFileList again(u"Recent Project List", u"Project%d", 7);
  again.ReadList();
  ASSERT_FALSE(again.GetEntries().empty());
  EXPECT_EQ(again.GetEntries().front(), CString::FromUtf8(project));
  // The File menu's submenu lists it by its shortened name.
  m_frame->PrepareMenus();
  wxMenu* recent = m_frame->GetRecentProjectsMenu();
  ASSERT_NE(recent, nullptr);
  ASSERT_GE(recent->GetMenuItemCount(), 1u);
  EXPECT_NE(recent->FindItemByPosition(0)->GetItemLabelText().Find("site.qpj"), wxNOT_FOUND);
  MenuPick("fe");
  Screenshot(m_frame, "recent-projects");
  m_sim.Char(WXK_ESCAPE);
  m_sim.Char(WXK_ESCAPE);
  Pump(0.2);
  app_test::CloseEveryMovieUnasked();
  EXPECT_TRUE(m_frame->ExecuteCommand(cmd::kRecentProjectFirst));
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName() == movie; }, 3));
}

// A recent project whose movie no longer opens leaves the list, and only
// it: its open moved it to the top first, so the other project now sits at
// the index it was picked from.
TEST_F(FrameScenario, ARecentProjectThatFailsToOpenIsTheOneRemoved) {
  kovrin::test::TempDir dir;
  const CString movie = CString::FromUtf8(dir.File("good.qmv"));
  ASSERT_TRUE(m_doc->OnSaveDocument(movie, nullptr));
  const std::string good = dir.File("good.qpj"), bad = dir.File("bad.qpj");
  kovrin::test::WriteFileText(good, "name=Good\r\nopen=good.qmv\r\n");
  kovrin::test::WriteFileText(bad, "name=Bad\r\nopen=gone.qmv\r\n");
  CXRecentFileList* recent = App()->GetRecentProjects();
  ASSERT_NE(recent, nullptr);
  const std::vector<CString> before = recent->GetEntries();
  recent->Add(CString::FromUtf8(bad));
  recent->Add(CString::FromUtf8(good));
  ASSERT_EQ(recent->GetEntries()[1], CString::FromUtf8(bad));
  int messages = 0;
  SetModalHookForTesting([&](wxDialog&) {
    ++messages;
    return int(wxID_OK);
  });
  m_frame->ExecuteCommand(cmd::kRecentProjectFirst + 1);
  Pump(0.2);
  SetModalHookForTesting(nullptr);
  EXPECT_GE(messages, 1) << "the failure is told";
  const std::vector<CString>& now = recent->GetEntries();
  EXPECT_EQ(std::count(now.begin(), now.end(), CString::FromUtf8(bad)), 0) << "the failing project left";
  EXPECT_EQ(std::count(now.begin(), now.end(), CString::FromUtf8(good)), 1) << "the other project stays";
  while (!recent->GetEntries().empty()) recent->Remove(0);
  for (auto it = before.rbegin(); it != before.rend(); ++it) recent->Add(*it);
}

// An empty recent list has no submenu in the File menu (and no item in its
// place); once it holds an entry its submenu is back after Open Project, the
// movies' before the projects'.
TEST_F(FrameScenario, AnEmptyRecentListShowsNoSubmenu) {
  CXRecentFileList* movies = App()->GetRecentMovies();
  CXRecentFileList* projects = App()->GetRecentProjects();
  ASSERT_NE(movies, nullptr);
  ASSERT_NE(projects, nullptr);
  const std::vector<CString> moviesBefore = movies->GetEntries(), projectsBefore = projects->GetEntries();
  auto empty = [](CXRecentFileList* list) {
    while (!list->GetEntries().empty()) list->Remove(0);
  };
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->FindMenu("File"), wxNOT_FOUND);
  wxMenu* file = bar->GetMenu(size_t(bar->FindMenu("File")));
  // The File menu's labels from Open Project on, up to the first separator.
  auto labelsAfterOpenProject = [&] {
    std::vector<std::string> out;
    bool after = false;
    for (wxMenuItem* item : file->GetMenuItems()) {
      if (item->IsSeparator() && after) break;
      const std::string label = item->GetItemLabelText().ToStdString();
      if (after) out.push_back(label + (item->GetSubMenu() ? ">" : ""));
      if (label == "Open Project...") after = true;
    }
    return out;
  };
  kovrin::test::TempDir dir;
  const CString movie = CString::FromUtf8(dir.File("recent.qmv")), project = CString::FromUtf8(dir.File("recent.qpj"));
  struct Case {
    bool movie, project;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {false, false, {}},
      {false, true, {"Recent Projects>"}},
      {true, true, {"Recent Movies>", "Recent Projects>"}},
      {true, false, {"Recent Movies>"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "movie " << c.movie << ", project " << c.project);
    empty(movies);
    empty(projects);
    if (c.movie) movies->Add(movie);
    if (c.project) projects->Add(project);
    m_frame->PrepareMenus();
    EXPECT_EQ(labelsAfterOpenProject(), c.want);
  }
  MenuPick("f");
  Pump(0.5);
  Screenshot(m_frame, "file-menu-without-recent-lists");
  m_sim.Char(WXK_ESCAPE);
  Pump(0.2);
  empty(movies);
  empty(projects);
  for (auto it = moviesBefore.rbegin(); it != moviesBefore.rend(); ++it) movies->Add(*it);
  for (auto it = projectsBefore.rbegin(); it != projectsBefore.rend(); ++it) projects->Add(*it);
  m_frame->PrepareMenus();
}

// A movie saved by a newer build is refused with the message that says so
// and where updates are, at every open of such a file, not only the first.
TEST_F(FrameScenario, EachOpenOfANewerBuildsMovieSaysWhereUpdatesAre) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("newer.qmv"));
  ASSERT_TRUE(m_doc->SaveCopy(path, false));
  std::string bytes = kovrin::test::ReadFileText(dir.File("newer.qmv"));
  // The movie's own record: its version byte, then the creator text.
  const CString creator = m_doc->GetDocObj()->GetCreatorString();
  std::string text;
  for (int i = 0; i < creator.GetLength(); ++i) text += char(creator[i]), text += '\0';
  const size_t at = bytes.find(text);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, 5u);
  ASSERT_EQ(BYTE(bytes[at - 5]), 28) << "the record no longer starts as expected";
  bytes[at - 5] = char(29);
  kovrin::test::WriteFileText(dir.File("newer.qmv"), bytes);
  for (int open = 1; open <= 2; ++open) {
    SCOPED_TRACE(open);
    ScopedServices<> services;
    services->fileAnswers.push_back({path});
    m_frame->ExecuteCommand(cmd::kFileOpen);
    Pump(0.2);
    ASSERT_EQ(services->messages.size(), 1u);
    const CString& message = services->messages[0].text;
    EXPECT_GE(message.Find(CString::FromUtf8(CXAboutDlg::kProductAddress)), 0) << message.ToUtf8();
    EXPECT_GE(message.Find(path), 0) << message.ToUtf8();
  }
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false))
    EXPECT_NE(doc->GetPathName(), path) << "the newer movie stays closed";
}

// Several movies picked at once in Open: each opens, and only the last is
// made active, once, when they are all open.
TEST_F(FrameScenario, SeveralMoviesOpenedAtOnceActivateOnlyTheLast) {
  kovrin::test::TempDir dir;
  std::vector<CString> paths;
  for (const char* name : {"one.qmv", "two.qmv", "three.qmv"}) {
    paths.push_back(CString::FromUtf8(dir.File(name)));
    ASSERT_TRUE(m_doc->SaveCopy(paths.back(), false));
  }
  struct Activations : DocumentActivityObserver {
    std::vector<CDocument*> seen;
    void OnDocumentActivated(CDocument* doc) override { seen.push_back(doc); }
  } activations;
  {
    ScopedServices<> chooser;
    chooser->fileAnswers.push_back(paths);
    EXPECT_TRUE(m_frame->ExecuteCommand(cmd::kFileOpen));
  }
  Pump(0.2);
  CDorvoDoc* active = ActiveMovie();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetPathName(), paths.back());
  std::vector<CString> open;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false)) open.push_back(doc->GetPathName());
  for (const CString& path : paths)
    EXPECT_EQ(std::count(open.begin(), open.end(), path), 1) << path.ToUtf8();
  ASSERT_EQ(activations.seen.size(), 1u) << "the movies before the last are not activated on the way";
  EXPECT_EQ(activations.seen[0], active);
  Screenshot(m_frame, "several-movies-opened");
  app_test::CloseEveryMovieUnasked();
}

// "Open documents at 100%" shows a movie the stage takes up at 100 %; off,
// the movie's stage is fitted into the window.
TEST_F(FrameScenario, AMovieIsShownAt100PercentOrFitted) {
  // A movie twice the usual size, then another one in front of it.
  CDorvoDoc* big = m_doc;
  big->GetDocObj()->SetStageSize(1100, 800);
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* small = ActiveMovie();
  ASSERT_NE(small, big);
  for (int setting : {1, 2}) {
    WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), setting);
    App()->GetMovieDocuments()->ActivateDocument(big, true);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetStage()->Controller().GetDocument() == big; }, 3));
    CStageView fitted = m_frame->GetStage()->Controller().View();
    fitted.ZoomToFit();
    ASSERT_LT(fitted.GetZoom(), 0.99) << "the window holds the large movie at 100 %";
    EXPECT_DOUBLE_EQ(m_frame->GetStage()->Controller().View().GetZoom(), setting == 2 ? 1.0 : fitted.GetZoom())
        << "InitialZoom " << setting;
    Screenshot(m_frame, setting == 2 ? "shown-at-100" : "shown-fitted");
    App()->GetMovieDocuments()->ActivateDocument(small, true);
    PumpUntil([&] { return m_frame->GetStage()->Controller().GetDocument() == small; }, 3);
  }
  // The other scenarios expect 100 %.
  WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 2);
  big->SetModifiedFlag(FALSE);
}

// Entering or leaving the project wizard fits the stage, except for a movie
// still being opened while movies open at 100 %: that one is shown at 100 %.
// A movie being opened also hands its zoom and scroll to every other open
// movie, hidden ones too.
TEST_F(FrameScenario, TheWizardSwitchFitsTheStageOrKeeps100PercentForAMovieBeingOpened) {
  CDorvoDoc* other = m_doc;
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* doc = ActiveMovie();
  ASSERT_NE(doc, other);
  doc->GetDocObj()->SetStageSize(1100, 800);
  struct Case {
    bool opening;
    int initialZoom;
    bool at100;
  };
  const Case cases[] = {{true, 2, true}, {true, 1, false}, {false, 2, false}, {false, 1, false}};
  CStageController& stage = m_frame->GetStage()->Controller();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opening " << c.opening << ", InitialZoom " << c.initialZoom);
    WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), c.initialZoom);
    for (bool on : {true, false}) {
      SCOPED_TRACE(on ? "entering" : "leaving");
      // Somewhere else first, so that the switch has to set the zoom.
      stage.ZoomIn();
      CMatrix3 unrelated;
      unrelated.SetIdentity();
      unrelated.SetScale(3.0, 3.0);
      other->GetDocObj()->SetViewTransform(unrelated);
      doc->SetOpening(c.opening);
      m_frame->SetProjectWizardMode(on);
      doc->SetOpening(false);
      ASSERT_EQ(m_frame->IsProjectWizardMode(), on);
      ASSERT_EQ(stage.GetDocument(), doc);
      CStageView fitted = stage.View();
      fitted.ZoomToFit();
      ASSERT_LT(fitted.GetZoom(), 0.99) << "the window holds the large movie at 100 %";
      EXPECT_DOUBLE_EQ(stage.View().GetZoom(), c.at100 ? 1.0 : fitted.GetZoom());
      const CMatrix3& shown = doc->GetDocObj()->GetViewTransform();
      const CMatrix3& handed = other->GetDocObj()->GetViewTransform();
      if (c.opening) {
        EXPECT_EQ(handed.GetScale().x, shown.GetScale().x);
        EXPECT_EQ(handed.GetTranslation().x, shown.GetTranslation().x);
        EXPECT_EQ(handed.GetTranslation().y, shown.GetTranslation().y);
      } else {
        EXPECT_EQ(handed.GetScale().x, 3.0) << "a movie not being opened hands nothing on";
      }
      Pump(0.1);
    }
  }
  Screenshot(m_frame, "wizard-left-at-fitted-zoom");
  WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 2);
  doc->SetModifiedFlag(FALSE);
  other->SetModifiedFlag(FALSE);
}

// Reset to Defaults from the View menu: on a work area (or a frame) at most
// 740 pixels high the right column holds Properties (with Parameters,
// Transform and Reshape as tabs) over Outline (with Content, Components and
// Effect); a taller one has a Transform group with its Reshape tab at the
// top, then Properties, then Outline. The history, the filter list and the
// effects browser stay hidden in both; the standard, Insert and Control
// toolbars come back along the top.
TEST_F(FrameScenario, ResetToDefaultsArrangesThePanelsForTheWorkAreasHeight) {
  struct Group {
    const char16_t* first;
    std::vector<const char16_t*> tabs;
  };
  struct Case {
    int height;
    std::vector<Group> right;
  };
  const Case cases[] = {
      {700,
       {{u"CObjectPage", {u"CPropListPage", u"CTransformPage", u"CReshapePage"}},
        {u"COutlinePage", {u"CContentPage", u"CComponentsPage", u"CEffectSheetDlg"}}}},
      {900,
       {{u"CTransformPage", {u"CReshapePage"}},
        {u"CObjectPage", {u"CPropListPage"}},
        {u"COutlinePage", {u"CContentPage", u"CComponentsPage", u"CEffectSheetDlg"}}}},
  };
  const wxRect was = m_frame->GetRect();
  CFrameToolbars* bars = m_frame->GetFrameToolbars();
  ASSERT_NE(bars, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    m_frame->SetSize(was.x, was.y, was.width, c.height);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetSize().y == c.height; }, 3));
    ASSERT_EQ(m_frame->UsesSmallWorkArea(), c.height <= 740) << "the display's work area is taller than the frame";
    // A changed arrangement first: the Outline hidden, the history shown,
    // the Insert toolbar and the standard toolbar hidden.
    if (XDockingDialogBar* outline = XDockingDialogBar::FindByClassName(CString(u"COutlinePage")))
      m_frame->HidePanelBar(outline);
    if (XDockingDialogBar* history = XDockingDialogBar::FindByClassName(CString(u"CUndoHistoryPage")))
      m_frame->ShowPanelBar(history);
    bars->Show(CFrameToolbars::kInsert, false);
    m_frame->ShowStandardToolbar(false);
    Pump(0.2);
    PointAtFrame();
    MenuPick("vr");
    const DockLayout& layout = m_frame->GetDockManager()->GetLayout();
    ASSERT_TRUE(PumpUntil([&] { return layout.IsShown(u"COutlinePage"); }, 5)) << "Reset to Defaults did not run";
    const std::vector<DockGroupState>& right = layout.sides[size_t(DockSide::Right)].groups;
    ASSERT_EQ(right.size(), c.right.size());
    for (size_t g = 0; g < c.right.size(); ++g) {
      std::vector<CString> want{CString(c.right[g].first)};
      for (const char16_t* tab : c.right[g].tabs) want.push_back(CString(tab));
      // The group's own panel first, then its tabs in their order.
      EXPECT_EQ(right[g].panels, want) << "group " << g;
    }
    EXPECT_EQ(layout.Find(u"CTimelinePage").side, int(DockSide::Top));
    for (const char16_t* hidden : {u"CUndoHistoryPage", u"CFilterListPage", u"CEffectsBrowserPage", u"CProjectWizardPage"})
      EXPECT_FALSE(layout.IsShown(hidden)) << CString(hidden).ToUtf8();
    EXPECT_TRUE(bars->IsShown(CFrameToolbars::kInsert));
    EXPECT_TRUE(bars->IsShown(CFrameToolbars::kControl));
    for (int i = 0; i < bars->Count(); ++i)
      if (i != CFrameToolbars::kInsert && i != CFrameToolbars::kControl) { EXPECT_FALSE(bars->IsShown(i)) << i; }
    ASSERT_NE(m_frame->GetStandardToolBar(), nullptr);
    EXPECT_TRUE(m_frame->GetStandardToolBar()->IsShown());
    EXPECT_TRUE(m_frame->GetStatusBar()->IsShown());
    Screenshot(m_frame, "default-arrangement-" + std::to_string(c.height));
  }
  m_frame->SetSize(was);
  PumpUntil([&] { return m_frame->GetSize() == was.GetSize(); }, 3);
  m_frame->ResetToDefaultLayout();
}

// A layout keeps which of the twelve toolbars show and where: loading it
// brings them back; a layout from before it leaves them as they are. The
// project wizard hides every one of them and brings them back after,
// without the settings ever holding its bare arrangement.
TEST_F(FrameScenario, ALayoutKeepsTheToolbarsAndTheWizardHidesThemAll) {
  CFrameToolbars* bars = m_frame->GetFrameToolbars();
  ASSERT_NE(bars, nullptr);
  constexpr int kAlignment = 8, kText = 6;
  using ESide = CFrameToolbars::ESide;
  bars->Show(CFrameToolbars::kInsert, false);
  bars->Show(CFrameToolbars::kControl, true);
  bars->Dock(kAlignment, ESide::kLeft);
  bars->Show(kAlignment, true);
  Pump(0.2);
  std::vector<BYTE> saved;
  ASSERT_TRUE(m_frame->SaveLayoutTo(&saved, CString()));
  Screenshot(m_frame, "layout-saved-insert-hidden-alignment-left");

  // Changed, then the layout loaded again.
  bars->Show(CFrameToolbars::kInsert, true);
  bars->Show(CFrameToolbars::kControl, false);
  bars->Dock(kAlignment, ESide::kTop);
  bars->Show(kAlignment, false);
  bars->Show(kText, true);
  Pump(0.2);
  ASSERT_TRUE(m_frame->LoadLayoutFrom(&saved, CString()));
  Pump(0.2);
  EXPECT_FALSE(bars->IsShown(CFrameToolbars::kInsert));
  EXPECT_TRUE(bars->IsShown(CFrameToolbars::kControl));
  EXPECT_TRUE(bars->IsShown(kAlignment));
  EXPECT_EQ(bars->GetSide(kAlignment), ESide::kLeft);
  EXPECT_FALSE(bars->IsShown(kText));
  ASSERT_NE(bars->GetBar(kAlignment), nullptr);
  EXPECT_TRUE(bars->GetBar(kAlignment)->IsShownOnScreen());
  Screenshot(m_frame, "layout-loaded-insert-hidden-alignment-left");

  // The same layout without the toolbars' key, as older files are.
  auto store = ProfileStore::CreateInMemory();
  ASSERT_TRUE(layout_file::Import(saved, *store, u"L"));
  ASSERT_TRUE(store->DeleteKey(u"L\\FrameToolbars"));
  std::vector<BYTE> older;
  ASSERT_TRUE(layout_file::Export(*store, u"L", older));
  bars->Show(kText, true);
  bars->Show(kAlignment, false);
  ASSERT_TRUE(m_frame->LoadLayoutFrom(&older, CString()));
  Pump(0.2);
  EXPECT_TRUE(bars->IsShown(kText)) << "an older layout keeps the current toolbars";
  EXPECT_FALSE(bars->IsShown(kAlignment));
  EXPECT_FALSE(bars->IsShown(CFrameToolbars::kInsert));

  // The wizard: no toolbar at all, the status bar stays.
  const std::vector<CFrameToolbars::SPlace> before = bars->GetPlaces();
  m_frame->SetProjectWizardMode(true);
  ASSERT_TRUE(m_frame->IsProjectWizardMode());
  Pump(0.3);
  for (int i = 0; i < bars->Count(); ++i) {
    EXPECT_FALSE(bars->IsShown(i)) << i;
    if (bars->GetBar(i)) { EXPECT_FALSE(bars->GetBar(i)->IsShownOnScreen()) << i; }
  }
  ASSERT_NE(m_frame->GetStandardToolBar(), nullptr);
  EXPECT_FALSE(m_frame->GetStandardToolBar()->IsShown());
  EXPECT_TRUE(m_frame->GetStatusBar()->IsShown());
  EXPECT_EQ(GetProfileInt(u"Settings\\Toolbars", u"9154Shown", -1), 1) << "the settings keep the Text bar shown";
  // A layout saved now holds the arrangement waiting for the way back.
  std::vector<BYTE> duringWizard;
  ASSERT_TRUE(m_frame->SaveLayoutTo(&duringWizard, CString()));
  Screenshot(m_frame, "wizard-without-toolbars");
  m_frame->SetProjectWizardMode(false);
  Pump(0.3);
  ASSERT_FALSE(m_frame->IsProjectWizardMode());
  const std::vector<CFrameToolbars::SPlace> after = bars->GetPlaces();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].shown, before[i].shown) << i;
    EXPECT_EQ(after[i].side, before[i].side) << i;
  }
  EXPECT_TRUE(m_frame->GetStandardToolBar()->IsShown());
  bars->Show(kText, false);
  ASSERT_TRUE(m_frame->LoadLayoutFrom(&duringWizard, CString()));
  Pump(0.2);
  EXPECT_TRUE(bars->IsShown(kText)) << "the wizard's layout kept the bars of the normal arrangement";
  Screenshot(m_frame, "wizard-left-toolbars-back");
  m_frame->ResetToDefaultLayout();
}

// The authoring panels of a layout saved while authoring was allowed stay
// hidden when it is loaded with authoring off (their toggles are off then),
// whether the layout comes from a file or from the wizard's way back.
TEST_F(FrameScenario, ALayoutLoadedWithoutAuthoringHidesTheAuthoringPanels) {
  const bool allowed = IsComponentAuthoringAllowed();
  SetComponentAuthoringAllowed(true);
  CustomDockManager* dock = m_frame->GetDockManager();
  std::vector<XDockingDialogBar*> authoring;
  for (const char16_t* panelClass : {u"CAuthorComponentPanel", u"CAuthorWizardPanel"}) {
    XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(panelClass));
    ASSERT_NE(bar, nullptr) << CString(panelClass).ToUtf8();
    m_frame->ShowPanelBar(bar);
    authoring.push_back(bar);
  }
  Pump(0.2);
  for (XDockingDialogBar* bar : authoring) ASSERT_TRUE(dock->IsPanelVisible(bar->GetPanelKey()));
  std::vector<BYTE> saved;
  ASSERT_TRUE(m_frame->SaveLayoutTo(&saved, CString()));
  kovrin::test::TempDir dir;
  const CString file = CString::FromUtf8(dir.File("authoring-panels.lyt"));
  ASSERT_TRUE(m_frame->SaveLayoutFile(file));

  SetComponentAuthoringAllowed(false);
  struct Case {
    const char* what;
    std::function<bool()> load;
  };
  const Case cases[] = {
      {"memory", [&] { return m_frame->LoadLayoutFrom(&saved, CString()); }},
      {"file", [&] { return m_frame->LoadLayoutFile(file); }},
      {"wizard's way back",
       [&] {
         SetComponentAuthoringAllowed(true);
         if (!m_frame->LoadLayoutFrom(&saved, CString())) return false;
         m_frame->SetProjectWizardMode(true);
         SetComponentAuthoringAllowed(false);
         m_frame->SetProjectWizardMode(false);
         return !m_frame->IsProjectWizardMode();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.load());
    Pump(0.2);
    for (XDockingDialogBar* bar : authoring) {
      EXPECT_FALSE(dock->IsPanelVisible(bar->GetPanelKey())) << bar->GetPanelKey().ToUtf8();
      EXPECT_FALSE(bar->IsShownOnScreen()) << bar->GetPanelKey().ToUtf8();
    }
    EXPECT_TRUE(dock->IsPanelVisible(u"COutlinePage")) << "the rest of the layout is there";
  }
  Screenshot(m_frame, "layout-without-authoring-panels");
  SetComponentAuthoringAllowed(allowed);
  m_frame->ResetToDefaultLayout();
}

// A click on the Text tool's button brings the hidden Properties panel up on
// its text page, the Rectangle tool's on the graphic page; the Hand tool's
// leaves the panel as it is.
TEST_F(FrameScenario, ChoosingTheTextOrAShapeToolShowsThePropertiesOnItsPage) {
  auto* page = dynamic_cast<CObjectPage*>(XDockingDialogBar::FindByClassName(CString(u"CObjectPage")));
  ASSERT_NE(page, nullptr);
  CustomDockManager* dock = m_frame->GetDockManager();
  test_support::SentInput sim;
  const auto click = [&](UINT command) {
    wxWindow* button = wxWindow::FindWindowById(WxIdFromCommand(command), m_frame);
    ASSERT_NE(button, nullptr) << command;
    const wxRect r = button->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.1);
    sim.MouseClick();
  };
  const auto shownPage = [&](long id) {
    wxWindow* box = page->FindWindow(id);
    return dock->IsPanelVisible(page->GetPanelKey()) && page->IsShownOnScreen() && box && box->IsShown();
  };
  struct Case {
    UINT command;
    EStageTool tool;
    long box;
    const char* shot;
  };
  const Case cases[] = {{stage_cmd::kTextTool, EStageTool::kText, CObjectPage::kTextBox, "text-tool-properties"},
                        {stage_cmd::kRectangleTool, EStageTool::kRectangle, CObjectPage::kShapeBox, "rectangle-tool-properties"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
    m_frame->HidePanelBar(page);
    ASSERT_TRUE(PumpUntil([&] { return !dock->IsPanelVisible(page->GetPanelKey()); }, 3));
    click(c.command);
    ASSERT_TRUE(PumpUntil([&] { return Tool() == c.tool; }, 5));
    EXPECT_TRUE(PumpUntil([&] { return shownPage(c.box); }, 5)) << "the Properties panel on the tool's page";
    Screenshot(m_frame, c.shot);
  }
  m_frame->HidePanelBar(page);
  ASSERT_TRUE(PumpUntil([&] { return !dock->IsPanelVisible(page->GetPanelKey()); }, 3));
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kHandTool));
  ASSERT_TRUE(PumpUntil([&] { return Tool() == EStageTool::kHand; }, 5));
  Pump(0.3);
  EXPECT_FALSE(dock->IsPanelVisible(page->GetPanelKey())) << "the Hand tool leaves the panel hidden";
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
  m_frame->ResetToDefaultLayout();
}

// An object with an event: Delete of the Edit menu, of the stage's menu
// and of the outline's menu is a sub-menu of Delete Object, Delete Effects
// and Delete Script (one builder for all); a plain shape keeps the single
// Delete. Edit Linked names the library symbol of an instance.
TEST_F(FrameScenario, DeleteOffersTheScriptAndEffectsOfAnObjectWithEvents) {
  CDocObj* root = m_doc->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);
  CSymbolObj* scripted = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 2000, 2000), CColor(200, 0, 0), CString(u"scripted"));
  scene->AddChildTail(scripted);
  CEventObj* press = CreateEventFromCommand(35604, scripted);
  ASSERT_NE(press, nullptr);
  scripted->AddEvent(press);
  CSymbolObj* plain = CreateRectangleShapeObject(scene, CDoubleRect(3000, 0, 5000, 2000), CColor(0, 0, 200), CString(u"plain"));
  scene->AddChildTail(plain);
  auto* star = new CSymbolObj(root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 1000, 1000), CColor(0, 0, 255), CString(u"point")));
  root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
  {
    DocUpdateScope scope(m_doc);
    scene->ClearSelection();
  }
  Pump(0.2);

  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->FindMenu("Edit"), wxNOT_FOUND);
  wxMenu* edit = bar->GetMenu(size_t(bar->FindMenu("Edit")));
  // The Delete sub-menu of a menu, or null when Delete is a single item.
  const auto deletePopup = [](wxMenu& menu) -> wxMenu* {
    for (size_t i = 0; i < menu.GetMenuItemCount(); ++i)
      if (wxMenu* sub = menu.FindItemByPosition(i)->GetSubMenu();
          sub && sub->FindItem(WxIdFromCommand(34917)) && sub->FindItem(WxIdFromCommand(34918)))
        return sub;
    return nullptr;
  };
  const auto linkedText = [](wxMenu& menu) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(doccmd::kEditLinked));
    return item ? item->GetItemLabelText() : wxString();
  };
  test_support::SentInput sim;
  const auto openEdit = [&] {
    PointAtFrame();
    sim.CharNow('e', wxMOD_ALT);
    Pump(0.4);
  };
  const auto closeMenu = [&] {
    sim.CharNow(WXK_ESCAPE);
    Pump(0.3);
  };
  COutlinePage* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  struct Case {
    CSymbolObj* object;
    bool popup;
    const char* linked;
    const char* shot;
  };
  // Edit Linked does not apply to an object without a link, so the Modify
  // menu leaves it out.
  const Case cases[] = {{scripted, true, "", "edit-menu-delete-popup"},
                        {plain, false, "", "edit-menu-plain-delete"},
                        {instance, false, "Edit Linked \"Star\"", "edit-menu-linked-star"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    {
      DocUpdateScope scope(m_doc);
      scene->ClearSelection();
      scene->AddChildToSelection(c.object, false);
    }
    Pump(0.2);
    openEdit();
    EXPECT_TRUE(PumpUntil([&] { return (deletePopup(*edit) != nullptr) == c.popup; }, 3)) << "the Edit menu";
    EXPECT_EQ((edit->FindItem(WxIdFromCommand(cmd::kEditClear)) != nullptr), true);
    wxMenu* modify = bar->GetMenu(size_t(bar->FindMenu("Modify")));
    EXPECT_EQ(linkedText(*modify), wxString::FromUTF8(c.linked));
    Screenshot(m_frame, c.shot);
    closeMenu();
    // The outline's menu of the object's row, built by the same code.
    bool movie = false;
    std::unique_ptr<wxMenu> menu(outline->BuildMenuFor(outline->FindItem(c.object), movie));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(deletePopup(*menu) != nullptr, c.popup) << "the outline's menu";
  }
  m_doc->SetModifiedFlag(FALSE);
}

// The Modify menu lists only the commands that apply, the Edit menu drops
// its symbol and movie clip commands that do not, and neither is left with
// separators side by side; commands this run does not offer are in no menu.
TEST_F(FrameScenario, TheMenusOfferOnlyWhatApplies) {
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  wxMenu* edit = bar->GetMenu(size_t(bar->FindMenu("Edit")));
  wxMenu* modify = bar->GetMenu(size_t(bar->FindMenu("Modify")));
  const std::vector<UINT> editDropped = {33337, 33334, 33321, 33309, 33305, 33307};
  // Every command item (recursively) passes `keep`; no separator leads,
  // trails or follows another.
  const auto check = [](wxMenu& menu, const std::function<bool(wxMenuItem&)>& keep) {
    const auto walk = [&](auto& self, wxMenu& m) -> void {
      const size_t n = m.GetMenuItemCount();
      EXPECT_GT(n, 0u) << "an empty sub-menu";
      for (size_t i = 0; i < n; ++i) {
        wxMenuItem* item = m.FindItemByPosition(i);
        if (item->IsSeparator()) {
          EXPECT_TRUE(i > 0 && i + 1 < n && !m.FindItemByPosition(i - 1)->IsSeparator()) << "separator at " << i;
        } else if (wxMenu* sub = item->GetSubMenu()) {
          self(self, *sub);
        } else {
          EXPECT_TRUE(keep(*item)) << item->GetItemLabelText() << " (" << item->GetId() << ")";
        }
      }
    };
    walk(walk, menu);
  };
  test_support::SentInput sim;
  const auto open = [&](char key, const char* shot) {
    PointAtFrame();
    sim.CharNow(key, wxMOD_ALT);
    Pump(0.4);
    Screenshot(m_frame, shot);
    sim.CharNow(WXK_ESCAPE);
    Pump(0.3);
  };
  CDocObj* root = m_doc->GetDocObj();
  struct Step {
    const char* name;
    std::function<void()> make;
  };
  const Step steps[] = {
      {"menus-nothing-selected", [] {}},
      {"menus-clip-selected", [&] { ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip)); }},
      {"menus-clip-open", [&] { ASSERT_TRUE(m_frame->ExecuteCommand(33321)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.make();
    Pump(0.2);
    open('m', step.name);
    check(*modify, [](wxMenuItem& item) { return item.IsEnabled(); });
    check(*edit, [&](wxMenuItem& item) {
      return item.IsEnabled() ||
             std::find(editDropped.begin(), editDropped.end(), CommandFromWxId(item.GetId())) == editDropped.end();
    });
  }
  EXPECT_TRUE(root->GetSelectedObjects().size() >= 1u);
  // With a clip open in place its way out is offered.
  EXPECT_NE(edit->FindItem(WxIdFromCommand(33305)), nullptr);
  // Commands this run never offers in a menu, and the Window menu's text for
  // the layout settings.
  m_frame->PrepareMenus();
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    EXPECT_EQ(bar->GetMenu(i)->FindItem(WxIdFromCommand(cmd::kResetSettings)), nullptr);
    if (!CUpwinchModule::Instance().IsLoaded()) {
      EXPECT_EQ(bar->GetMenu(i)->FindItem(WxIdFromCommand(frame_cmd::kFtpDialog)), nullptr);
    }
  }
  wxMenuItem* layouts = bar->FindItem(WxIdFromCommand(cmd::kLayoutPreferences));
  ASSERT_NE(layouts, nullptr);
  EXPECT_EQ(layouts->GetItemLabel(), "&Edit Layouts...");
  m_doc->SetModifiedFlag(FALSE);
}

// The frame's keyboard map as it was, put back when the scope ends.
struct KeysBack {
  explicit KeysBack(CDorvoFrame* f) : frame(f), keys(f->GetKeyboardMap()) {}
  ~KeysBack() {
    frame->GetKeyboardMap() = keys;
    frame->ApplyCustomisation();
  }
  CDorvoFrame* frame;
  KeyboardMap keys;
};

// Keys do not depend on the items the menus show: Group and Ungroup are
// left out of a Modify menu opened with nothing selected, and their keys
// still group and ungroup once there is something to group; a key whose
// command is disabled does nothing.
TEST_F(FrameScenario, AKeyWorksAfterItsMenuWasShownWithoutItsItem) {
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  wxMenu* modify = bar->GetMenu(size_t(bar->FindMenu("Modify")));
  test_support::SentInput sim;
  PointAtFrame();
  sim.CharNow('m', wxMOD_ALT);
  Pump(0.4);
  Screenshot(m_frame, "keys-modify-without-group");
  sim.CharNow(WXK_ESCAPE);
  Pump(0.3);
  EXPECT_EQ(modify->FindItem(WxIdFromCommand(doccmd::kGroup)), nullptr);
  EXPECT_EQ(modify->FindItem(WxIdFromCommand(doccmd::kUngroup)), nullptr);
  CDocObj* root = m_doc->GetDocObj();
  const auto selected = [&] { return root->GetSelectedObjects().size(); };
  m_frame->GetStage()->SetFocus();
  Pump(0.2);
  // Nothing to ungroup: the key does nothing.
  sim.CharNow('G', wxMOD_CONTROL | wxMOD_SHIFT);
  Pump(0.3);
  EXPECT_EQ(selected(), 0u);
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditSelectAll));
  ASSERT_EQ(selected(), 2u);
  m_frame->GetStage()->SetFocus();
  Pump(0.2);
  sim.CharNow('G', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return selected() == 1u; }, 3)) << "Ctrl+G did not group";
  Screenshot(m_frame, "keys-grouped");
  sim.CharNow('G', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == 2u; }, 3)) << "Ctrl+Shift+G did not ungroup";
  Screenshot(m_frame, "keys-ungrouped");

  // Group's key moved to Ctrl+Alt+K: the Modify menu, made again as it
  // opens, shows the new key, and the old one no longer groups.
  const KeysBack back{m_frame};
  m_frame->GetKeyboardMap().Remove(doccmd::kGroup, kKeyCtrl, 'G');
  m_frame->GetKeyboardMap().Assign(doccmd::kGroup, kKeyCtrl | kKeyAlt, 'K');
  m_frame->ApplyCustomisation();
  ASSERT_EQ(selected(), 2u);
  PointAtFrame();
  sim.CharNow('m', wxMOD_ALT);
  Pump(0.4);
  Screenshot(m_frame, "keys-modify-with-new-key");
  sim.CharNow(WXK_ESCAPE);
  Pump(0.3);
  wxMenuItem* group = modify->FindItem(WxIdFromCommand(doccmd::kGroup));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetItemLabel().AfterFirst('\t'), wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_ALT, 'K').ToString());
  m_frame->GetStage()->SetFocus();
  Pump(0.2);
  sim.CharNow('G', wxMOD_CONTROL);
  Pump(0.4);
  EXPECT_EQ(selected(), 2u) << "the old key still groups";
  sim.CharNow('K', wxMOD_CONTROL | wxMOD_ALT);
  EXPECT_TRUE(PumpUntil([&] { return selected() == 1u; }, 3)) << "Ctrl+Alt+K did not group";
  m_doc->SetModifiedFlag(FALSE);
}

// A key that reached the menus a moment ago works when typed at once,
// before the program was next idle: one given to Group in the keyboard
// map, and Group's own key once a selection brought the item back into a
// Modify menu opened without it while that menu is closed.
TEST_F(FrameScenario, AKeyWorksAtOnceAfterItReachedTheMenus) {
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  test_support::SentInput sim;
  CDocObj* root = m_doc->GetDocObj();
  const auto selected = [&] { return root->GetSelectedObjects().size(); };
  const KeysBack back{m_frame};
  // Typed while the toolkit still has the events it is sent to handle,
  // ahead of its own idle calls.
  const auto typeAtOnce = [&](int key, int modifiers) {
    sim.CharNow(key, modifiers);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  const auto showModify = [&] {
    PointAtFrame();
    sim.CharNow('m', wxMOD_ALT);
    Pump(0.4);
    sim.CharNow(WXK_ESCAPE);
    Pump(0.3);
    m_frame->GetStage()->SetFocus();
    Pump(0.2);
  };
  const struct {
    const char* name;
    std::function<void()> change;
    int key, modifiers;
  } cases[] = {
      {"an item back in a closed menu",
       [&] {
         // Shown with nothing selected, then closed.
         showModify();
         ASSERT_EQ(bar->FindItem(WxIdFromCommand(doccmd::kGroup)), nullptr);
         ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditSelectAll));
         wxTheApp->ProcessIdle();
       },
       'G', wxMOD_CONTROL},
      {"a key given in the keyboard map",
       [&] {
         // Shown with Group in it.
         ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditSelectAll));
         showModify();
         m_frame->GetKeyboardMap().Remove(doccmd::kGroup, kKeyCtrl, 'G');
         m_frame->GetKeyboardMap().Assign(doccmd::kGroup, kKeyCtrl | kKeyAlt, 'K');
         m_frame->ApplyCustomisation();
       },
       'K', wxMOD_CONTROL | wxMOD_ALT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two more clips to group, the keyboard on the stage.
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
    root->DeselectAllObjects();
    m_frame->GetStage()->SetFocus();
    Pump(0.3);
    c.change();
    if (HasFatalFailure()) return;
    ASSERT_GE(selected(), 2u);
    // The item is there, showing the key (the toolkit's key then, not the
    // frame's).
    wxMenuItem* group = bar->FindItem(WxIdFromCommand(doccmd::kGroup));
    EXPECT_NE(group, nullptr) << "Group is in the closed Modify menu";
    if (group) {
      EXPECT_EQ(group->GetItemLabel().AfterFirst('\t'), wxAcceleratorEntry(c.modifiers, c.key).ToString());
    }
    typeAtOnce(c.key, c.modifiers);
    EXPECT_TRUE(PumpUntil([&] { return selected() == 1u; }, 3)) << "the key did not group";
    Screenshot(m_frame, std::string("keys-at-once-") + (c.key == 'K' ? "map" : "item"));
  }
  m_doc->SetModifiedFlag(FALSE);
}

// The older clipboard keys on the stage: Shift+Delete cuts the selected
// object, Shift+Insert pastes it back, Ctrl+Insert copies it.
TEST_F(FrameScenario, ShiftDeleteShiftInsertAndCtrlInsertCutPasteAndCopyStageObjects) {
  CDocObj* root = m_doc->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(400, 400, 2400, 2400), CColor(0, 120, 0), CString(u"box"));
  {
    DocUpdateScope scope(m_doc);
    scene->AddChildTail(box);
    scene->ClearSelection();
    scene->AddChildToSelection(box, false);
  }
  Services().SetClipboard({});
  const auto count = [&] { return int(scene->GetChildren().GetCount()); };
  ASSERT_EQ(count(), 1);
  test_support::SentInput sim;
  CStageWindow* stage = m_frame->GetStage();
  const wxRect r = stage->GetScreenRect();
  sim.MouseMove(r.x + r.width - 30, r.y + r.height - 30);
  stage->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == stage; }, 3));
  sim.CharNow(WXK_DELETE, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return count() == 0; }, 5)) << "Shift+Delete cuts";
  EXPECT_TRUE(IsEnabled(cmd::kEditPaste)) << "the cut object is on the clipboard";
  Screenshot(m_frame, "shift-delete-cut");
  sim.CharNow(WXK_INSERT, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return count() == 1; }, 5)) << "Shift+Insert pastes";
  Screenshot(m_frame, "shift-insert-pasted");
  Services().SetClipboard({});
  ASSERT_FALSE(IsEnabled(cmd::kEditPaste));
  sim.CharNow(WXK_INSERT, wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return IsEnabled(cmd::kEditPaste); }, 5)) << "Ctrl+Insert copies";
  EXPECT_EQ(count(), 1) << "copying leaves the object";
  // In a text field the keys stay the field's.
  EXPECT_EQ(CDorvoFrame::ClipboardKeyCommand(WXK_INSERT, true, true, false), 0u);
  EXPECT_EQ(CDorvoFrame::ClipboardKeyCommand(WXK_DELETE, false, false, false), 0u);
  m_doc->SetModifiedFlag(FALSE);
}

// The movie kept as the default template: a new movie starts from it.
TEST_F(FrameScenario, ANewMovieStartsFromTheMovieSavedAsDefaultTemplate) {
  kovrin::test::TempDir dir;
  CMovieTemplateLocation location;
  location.SetMode(1);
  location.SetFolder(CString::FromUtf8(dir.path()));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  CDocObj* root = m_doc->GetDocObj();
  ASSERT_FALSE(root->GetSelectedObjects().empty());
  root->GetSelectedObjects().front()->SetName(CString(u"TemplateClip"));
  {
    ScopedServices<ScriptedServices> services;
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kSaveAsDefaultTemplate));
  }
  const CString path = location.GetActiveFolder() + u"/default.qmv";
  struct stat st {};
  ASSERT_EQ(stat(path.ToUtf8().c_str(), &st), 0) << path.ToUtf8();
  EXPECT_EQ(CMovieTemplateLocation().GetDefaultFilePath(), path);
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != m_doc; }, 3));
  CDocObj* made = ActiveMovie()->GetDocObj();
  ASSERT_NE(made, nullptr);
  auto* madeScene = dynamic_cast<CSceneObj*>(made->GetChildren().GetHead());
  ASSERT_NE(madeScene, nullptr);
  std::string names;
  bool found = false;
  for (POSITION p = madeScene->GetChildren().GetHeadPosition(); p; p = madeScene->GetChildren().Next(p)) {
    const CString name = madeScene->GetChildren().GetAt(p)->GetName();
    names += name.ToUtf8() + ";";
    found = found || name == CString(u"TemplateClip");
  }
  EXPECT_TRUE(found) << "the new movie has the clip: " << names;
  EXPECT_TRUE(ActiveMovie()->GetPathName().IsEmpty()) << "untitled";
  Screenshot(m_frame, "new-from-default-template");
  // And as a movie template of its own name, listed for New from Template.
  {
    ScopedServices<ScriptedServices> services;
    services->fileAnswers.push_back({CString::FromUtf8(dir.File("banner.qmv"))});
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kSaveAsMovieTemplate));
  }
  EXPECT_EQ(stat(dir.File("banner.qmv").c_str(), &st), 0);
  location.SetDefaultFile(CString());
  location.SetMode(0);
}

// Each export command writes its format where the user says.
TEST_F(FrameScenario, EachExportCommandWritesItsFormat) {
  kovrin::test::TempDir dir;
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  struct Export {
    UINT id;
    const char* file;
    const char* written;  // what must exist afterwards
    const char* magic;
  };
  const Export exports[] = {{doccmd::kExportSwf, "m.swf", "m.swf", "CWS"},
                            {doccmd::kExportGif, "m.gif", "m.gif", "GIF89a"},
                            {doccmd::kExportPng, "p.png", "p0001.png", "\x89PNG"},
                            {doccmd::kExportAvi, "m.avi", "m.avi", "RIFF"},
                            {doccmd::kExportHtml, "m.html", "m.html", "<"}};
  for (const Export& e : exports) {
    SCOPED_TRACE(e.file);
    ScopedServices<ScriptedServices> services;
    services->fileAnswers.push_back({CString::FromUtf8(dir.File(e.file))});
    m_frame->ExecuteCommand(e.id);
    EXPECT_TRUE(services->messages.empty()) << (services->messages.empty() ? "" : services->messages[0].text.ToUtf8());
    const std::string bytes = kovrin::test::ReadFileText(dir.File(e.written));
    ASSERT_FALSE(bytes.empty());
    const std::string magic = e.magic;
    const bool swfMagic = magic == "CWS" && (bytes.rfind("CWS", 0) == 0 || bytes.rfind("FWS", 0) == 0);
    EXPECT_TRUE(swfMagic || bytes.rfind(magic, 0) == 0 || (magic == "<" && bytes.find('<') != std::string::npos));
    const std::string extension = std::filesystem::path(e.written).extension().string();
    kovrin::test::WriteArtifact(extension, bytes, std::string("FrameScenario.Export") + extension);
  }
  // The HTML page on the clipboard names the SWF.
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kExportHtmlClipboard));
  std::vector<BYTE> clip;
  ASSERT_TRUE(Services().GetClipboard(CString(kClipboardText), clip));
  const std::string page(clip.begin(), clip.end());
  EXPECT_NE(page.find(".swf"), std::string::npos);
  Services().SetClipboard({});
  Screenshot(m_frame, "exported");
}

// Saving every changed movie before the program ends tells the windows
// once, when the saves are over, not of each movie's changed mark.
TEST_F(FrameScenario, SavingEveryMovieBeforeTheEndTellsTheWindowsOnce) {
  kovrin::test::TempDir dir;
  ASSERT_TRUE(app_test::OpenNewMovie());
  const std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  ASSERT_GE(docs.size(), 2u);
  for (size_t i = 0; i < docs.size(); ++i) {
    const CString path = CString::FromUtf8(dir.File("movie" + std::to_string(i) + ".qmv"));
    ASSERT_TRUE(docs[i]->OnSaveDocument(path, nullptr));
    docs[i]->SetPathName(path);
    docs[i]->SetModifiedFlag(TRUE);
  }
  struct Heard : DocumentActivityObserver {
    int lists = 0, marks = 0;
    void OnDocumentListChanged() override { ++lists; }
    void OnModifiedChanged(CDocument*, BOOL) override { ++marks; }
  } heard;
  {
    ScopedServices<ScriptedServices> services;
    for (size_t i = 0; i < docs.size(); ++i) services->messageAnswers.push_back({IDYES});
    EXPECT_TRUE(App()->GetMovieDocuments()->SaveAllModifiedAndStopUploads());
    EXPECT_EQ(services->messages.size(), docs.size()) << "each changed movie asked";
  }
  for (CDorvoDoc* doc : docs) EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(heard.marks, 0) << "no changed mark of each movie on its own";
  EXPECT_EQ(heard.lists, 1) << "one change of the list at the end";
}

// Each kind of export starts where the user last exported that kind, kept
// for the next run, and not where another kind went nor where an export of
// it failed.
TEST_F(FrameScenario, EachExportKindStartsInTheFolderItLastWentTo) {
  kovrin::test::TempDir dir;
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  const UINT kinds[] = {doccmd::kExportSwf, doccmd::kExportHtml, doccmd::kExportGif, doccmd::kExportPng,
                        doccmd::kExportAvi};
  const char* const files[] = {"a.swf", "b.html", "c.gif", "d.png", "e.avi"};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(files[i]);
    std::filesystem::create_directories(dir.File(std::to_string(i)));
    ScopedServices<ScriptedServices> services;
    services->fileAnswers.push_back({CString::FromUtf8(dir.File(std::to_string(i) + "/" + files[i]))});
    m_frame->ExecuteCommand(kinds[i]);
  }
  // An export that could not be written leaves its kind's folder as it was.
  for (const UINT kind : {doccmd::kExportSwf, doccmd::kExportGif}) {
    ScopedServices<ScriptedServices> services;
    services->fileAnswers.push_back({CString::FromUtf8(dir.File("never made/f"))});
    m_frame->ExecuteCommand(kind);
    EXPECT_FALSE(services->messages.empty()) << kind << ": the failed export is reported";
  }
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(files[i]);
    ScopedServices<ScriptedServices> services;
    services->fileAnswers.push_back({});  // cancelled
    m_frame->ExecuteCommand(kinds[i]);
    ASSERT_EQ(services->fileRequests.size(), 1u);
    const std::string folder = services->fileRequests[0].folder.ToUtf8();
    EXPECT_EQ(std::filesystem::path(folder).lexically_normal(),
              std::filesystem::path(dir.File(std::to_string(i)) + "/").lexically_normal());
  }
}

// Exit while an upload runs asks whether to stop it; No keeps it going and
// the program with it. Yes stops it and the program may end.
TEST_F(FrameScenario, ExitDuringAnUploadAsksAndNoKeepsItRunning) {
  app_test::RunningUpload upload;
  ASSERT_TRUE(upload.Start(400000));
  CUpwinchModule& upwinch = upload.Library();
  {
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({IDNO});
    EXPECT_FALSE(App()->GetMovieDocuments()->SaveAllModifiedAndStopUploads());
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_NE(services->messages[0].text.Find(u"FTP upload operation is still in progress"), -1);
  }
  EXPECT_GT(upwinch.GetFTPUploadCount(), 0) << "No keeps the upload running";
  EXPECT_TRUE(m_frame->IsShown());
  Screenshot(m_frame, "upload-still-running");
  {
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({IDYES});
    EXPECT_TRUE(App()->GetMovieDocuments()->SaveAllModifiedAndStopUploads());
  }
  EXPECT_TRUE(PumpUntil([&] { return upwinch.GetFTPUploadCount() == 0; }, 10)) << "Yes stops it";
}

// Movie objects handed over for deletion and not freed yet when the
// program ends are freed by its exit, and what is handed over after that is
// freed at once. The check runs after the program's own exit handler, as
// the process ends (a failure there fails the test program).
TEST_F(FrameScenario, ObjectsQueuedForDeletionAreFreedAtExit) {
  CDocObj* root = m_doc->GetDocObj();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertScene));
  Pump(0.2);
  // A scene taken out of the movie by hand, outside any edit: nothing
  // refreshes after it, so it waits in the queue until the end.
  auto* scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetTail());
  ASSERT_NE(scene, nullptr);
  root->RemoveChild(scene);
  CDorvoObj::DeleteLater(scene);
  Pump(0.3);
  ASSERT_GT(CDorvoObj::GetPendingDeletionCount(), 0u);
  std::atexit([] {
    if (CDorvoObj::GetPendingDeletionCount() != 0) {
      std::fprintf(stderr, "movie objects were still queued for deletion after the program's exit\n");
      std::_Exit(1);
    }
    const size_t live = CDorvoObj::GetLiveObjectCount();
    CDorvoObj::DeleteLater(new CSymbolObj());
    if (CDorvoObj::GetPendingDeletionCount() != 0 || CDorvoObj::GetLiveObjectCount() != live) {
      std::fprintf(stderr, "an object handed over for deletion after the exit was queued\n");
      std::_Exit(1);
    }
  });
  m_doc->SetModifiedFlag(FALSE);
}

// The program's scratch folder goes at its end, unless another running
// program still uses it.
TEST(FrameScratchFolder, TheScratchFolderGoesAtTheEndUnlessAnotherProgramUsesIt) {
  // A scratch folder of this test's own: other programs running beside it
  // share the usual one.
  kovrin::test::TempDir temp;
  setenv("TMPDIR", temp.path().c_str(), 1);
  const CString folder = GetAppTempFileName(CString(u"END"));
  ASSERT_FALSE(folder.IsEmpty());
  const CString root = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  kovrin::test::WriteFileText((folder + u"scratch.txt").ToUtf8(), "x");
  MarkAppTempFolderInUse();
  // Another program (a child that sleeps) marks the folder too.
  const pid_t other = fork();
  if (other == 0) {
    pause();
    _exit(0);
  }
  const std::string mark = root.ToUtf8() + "/.running-" + std::to_string(other);
  kovrin::test::WriteFileText(mark, "");
  EXPECT_TRUE(IsAppTempFolderUsedByOthers());
  RemoveAppTempFolder();
  struct stat st {};
  EXPECT_EQ(stat((folder + u"scratch.txt").ToUtf8().c_str(), &st), 0) << "kept while the other runs";
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  // The other ended (its mark stays behind, as after a crash).
  EXPECT_FALSE(IsAppTempFolderUsedByOthers());
  RemoveAppTempFolder();
  EXPECT_NE(stat(root.ToUtf8().c_str(), &st), 0) << "the folder is gone";
}

// The Edit menu's Select All reads as what it will take, and its key takes
// that: the objects of the scene, then the scenes when an empty scene of
// two is selected.
TEST_F(FrameScenario, SelectAllSaysWhatItTakes) {
  wxMenuBar* menus = m_frame->GetMenuBar();
  ASSERT_NE(menus, nullptr);
  auto label = [&] {
    menus->UpdateMenus();
    const wxMenuItem* item = menus->FindItem(WxIdFromCommand(cmd::kEditSelectAll));
    return item ? std::string(item->GetItemLabelText().utf8_str()) : std::string("(no item)");
  };
  CDocObj* root = m_doc->GetDocObj();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  Pump(0.2);
  EXPECT_EQ(label(), "Select All Objects");
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertScene));
  Pump(0.2);
  ASSERT_EQ(root->GetSelectedScenesToCopy().size(), 1u);
  EXPECT_EQ(label(), "Select All Scenes");
  PointAtFrame();
  // Opening the menu prepares its items again: the text stays.
  MenuPick("e");
  m_sim.Char(WXK_ESCAPE);
  Pump(0.2);
  EXPECT_EQ(label(), "Select All Scenes");
  m_frame->GetStage()->SetFocus();
  m_sim.Char('A', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return root->GetSelectedScenesToCopy().size() == 2u; }, 5)) << "Ctrl+A selects both scenes";
  Pump(0.2);
  Screenshot(m_frame, "select-all-scenes-done");
}

// A flat check box of the Appearance page turns by a click and by its
// keys (Space toggles, '-' clears, '+' sets), and the page keeps what it
// shows.
TEST_F(FrameScenario, AFlatBoxOfAPreferencesPageTakesTheMouseAndItsKeys) {
  const int before = GetProfileInt(u"Options", u"ShowBoundingBox", 1);
  bool ran = false;
  CToolsOptionsDialog dlg(m_frame, RUNTIME_CLASS(CUIPrefsPage));
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    auto* box = dynamic_cast<CCheckboxButton*>(host.FindWindow(3165));
    EXPECT_NE(box, nullptr);
    if (!box) return 0;
    EXPECT_TRUE(PumpUntil([&] { return box->IsShownOnScreen(); }, 5));
    const int start = box->GetCheck();
    // The dialog may still be placed when it first shows: the click is
    // made again where the box stands now until it takes.
    for (int tries = 0; tries < 5 && box->GetCheck() == start; ++tries) {
      Pump(0.1);
      const wxRect r = box->GetScreenRect();
      m_sim.MouseMove(r.x + 12, r.y + r.height / 2);
      m_sim.MouseClick();
      PumpUntil([&] { return box->GetCheck() != start; }, 2);
    }
    EXPECT_NE(box->GetCheck(), start) << "a click turns the box";
    Screenshot(&host, "appearance-box-clicked");
    box->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == box; }, 3));
    const int clicked = box->GetCheck();
    m_sim.Char(' ');
    EXPECT_TRUE(PumpUntil([&] { return box->GetCheck() != clicked; }, 3)) << "Space toggles";
    m_sim.Char('-');
    EXPECT_TRUE(PumpUntil([&] { return box->GetCheck() == 0; }, 3)) << "'-' clears";
    m_sim.Char('+');
    EXPECT_TRUE(PumpUntil([&] { return box->GetCheck() == 1; }, 3)) << "'+' sets";
    m_sim.Char('-');
    EXPECT_TRUE(PumpUntil([&] { return box->GetCheck() == 0; }, 3));
    Screenshot(&host, "appearance-box-keys");
    EXPECT_TRUE(dlg.PressButton(1));
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetProfileInt(u"Options", u"ShowBoundingBox", 1), 0) << "OK keeps the cleared box";
  WriteProfileInt(u"Options", u"ShowBoundingBox", before);
  ReloadCachedOptions();
}

}  // namespace frame_scenario_test
