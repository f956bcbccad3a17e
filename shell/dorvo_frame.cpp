#include "shell/dorvo_frame.h"

#include "properties/shape/shape_page.h"
#include "stage/stage_menus.h"

#include "document/state_list.h"
#include "shell/tool_options.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>
#include <wx/utils.h>

#include "action_editor/debug_output.h"
#include "actions/events/add_script_menus.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "action_editor/script_prefs_page.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/component_commands.h"
#include "components/ui/component_drop.h"
#include "components/ui/component_stage_tool.h"
#include "components/ui/components_page.h"
#include "components/ui/parameters_panel.h"
#include "components/ui/project_wizard_page.h"
#include "controls/document_selector.h"
#include "dialogs/align_panel.h"
#include "action_editor/script_editor.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/guides_panel.h"
#include "dialogs/reshape_panel.h"
#include "dialogs/tint_panel.h"
#include "dialogs/new_project_dialog.h"
#include "controls/control_utils.h"
#include "effect_editor/effect_sheet_dlg.h"
#include "effect_editor/effects_browser.h"
#include "effects/ui/effect_menus.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/dorvo_doc_template.h"
#include "document/player_programs.h"
#include "files/file_location.h"
#include "media/ui/media_commands.h"
#include "model/scene_obj.h"
#include "panels/content/content_drag.h"
#include "panels/panel_set.h"
#include "panels/trees/object_tree_model.h"
#include "panels/outline/outline_panel.h"
#include "shell/frame_hooks.h"
#include "platform/docview.h"
#include "platform/document_activity.h"
#include "platform/resources.h"
#include "dialogs/report_window.h"
#include "platform/services.h"
#include "platform/status_report.h"
#include "properties/movie_panel.h"
#include "files/file_tree.h"
#include "files/ui/classic_file_dialog.h"
#include "publish/export_panel_window.h"
#include "publish/export_sheet.h"
#include "publish/publish_commands.h"
#include "shell/command_table.h"
#include "shell/dropped_files.h"
#include "shell/frame_commands.h"
#include "shell/frame_toolbars.h"
#include "shell/toolbar_pictures.h"
#include "shell/framework/app.h"
#include "shell/framework/customize_dialogs.h"
#include "document/doc_command_table.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/stc/stc.h>
#include <wx/spinctrl.h>
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "controls/menu_utils.h"
#include "components/authoring_options.h"
#include "document/upload_publish.h"
#include "shell/framework/customize.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "properties/images/import_options_dialogs.h"
#include "properties/images/image_properties_dialog.h"
#include "shell/help_dispatch.h"
#include "shell/preferences.h"
#include "shell/shape_editing_services.h"
#include "shell/movie_documents.h"
#include "shell/template_updates.h"
#include "shell/window_model_services.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "shell/recent_file_list.h"
#include "shell/dorvo_app.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/utilities.h"
#include "shell/framework/window_helpers.h"
#include "platform/profile.h"
#include "stage/document_view.h"
#include "stage/start_page.h"
#include "stage/stage_playback.h"
#include "stage/stage_palette.h"
#include "stage/stage_tool.h"
#include "stage/stage_window.h"
#include "panels/outline/outline_panel.h"
#include "stage/text_tool.h"
#include "stage/test_player_window.h"

IMPLEMENT_DYNAMIC(CDorvoFrame, CXMainFrame)

namespace {
// "Properties" of the stage's object menu.
constexpr UINT kObjectPropertiesCommand = 33344;
// "The wizard will now close.  Do you want to save your changes?"
constexpr UINT kWizardCloseQuestion = 6206;
constexpr char16_t kWizardPanelKey[] = u"CProjectWizardPage";
// The document view's own tab, and what a double click on it says.
constexpr UINT kLayoutTabTitle = 20411;
constexpr UINT kLayoutFixedMessage = 6021;
// The Layout tab's window id, whose help the tab row gives over it.
constexpr DWORD kLayoutPanelId = 5170;
// "Change Report for %1"
constexpr UINT kChangeReportTitle = 6217;

// The movies whose wizard panel the user turned off by its command (by the
// run-time serial of their root): they do not show it by themselves.
std::map<ULONGLONG, bool>& WizardPanelWanted() {
  static std::map<ULONGLONG, bool> wanted;
  return wanted;
}

// Play in place and Test in Player write their trace lines to the debug
// output, which clears for each play (unless it keeps its text), shows the
// play's state and holds the movie while paused; script errors ask whether
// to go on playing.
void AttachDebugOutput(CStagePlayback& playback) {
  playback.onDebugOutput = [](std::string_view text) { GetDebugOutputHost().DebugOutput(text); };
  playback.onStarting = [] {
    if (CDebugOutputPanel* debug = CDebugOutputPanel::Get()) debug->ClearOutput(false);
  };
  playback.onPlayingChanged = [](bool playing) {
    CDebugOutputPanel* debug = CDebugOutputPanel::Get();
    if (!debug) return;
    if (playing) debug->SetPlaying();
    else debug->SetNotPlaying();
  };
  // The movie arrives at the panel's download speed (at once without a
  // limit); its bar, or a progress window while the panel is hidden, shows
  // how much is in. Paused, the movie and its download wait.
  playback.downloadSpeed = &GetSimulatedBandwidth;
  playback.onDownloading = [](bool downloading) {
    if (downloading) BeginSimulatedDownload();
    else EndSimulatedDownload();
  };
  playback.onProgress = &SetDownloadProgress;
  playback.isPaused = [] {
    CDebugOutputPanel* debug = CDebugOutputPanel::Get();
    return debug && debug->IsPaused();
  };
  // The first script error of a play, and too many of them, ask whether to
  // go on (unless the user chose not to be asked again).
  playback.onAskContinue = [](bool tooMany) {
    enum : UINT { kErrorsText = 7351, kErrorsCaption = 7711, kTooManyText = 7800, kTooManyCaption = 7801 };
    return WarningSuppression::Show(tooMany ? kTooManyCaption : kErrorsCaption,
                                    LoadString(tooMany ? kTooManyText : kErrorsText),
                                    WarningSuppression::kYesNo) == IDYES;
  };
}
}  // namespace

// What the frame keeps while the project wizard leads.
struct CDorvoFrame::WizardStore {
  DockLayout layout;
  std::vector<CFrameToolbars::SPlace> bars;
  bool toolbar = true;
  bool statusBar = true;
};

BEGIN_COMMAND_MAP(CDorvoFrame, CXMainFrame)
  ON_COMMAND_RANGE(cmd::kWindowListFirst, cmd::kWindowListLast, &CDorvoFrame::OnWindowList)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kWindowListFirst, cmd::kWindowListLast, &CDorvoFrame::OnUpdateWindowList)
  ON_COMMAND_RANGE(cmd::kLayoutFirst, cmd::kLayoutLast, &CDorvoFrame::OnLayoutFile)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kLayoutFirst, cmd::kLayoutLast, &CDorvoFrame::OnUpdateLayoutFile)
  ON_COMMAND(start_page::kToggleCommand, &CDorvoFrame::OnToggleStartPage)
  ON_UPDATE_COMMAND_UI(start_page::kToggleCommand, &CDorvoFrame::OnUpdateAlwaysEnabled)
  ON_COMMAND(document_view::kChangeReportCommand, &CDorvoFrame::OnChangeReport)
  ON_UPDATE_COMMAND_UI(document_view::kChangeReportCommand, &CDorvoFrame::OnUpdateChangeReport)
  ON_COMMAND(cmd::kSaveLayout, &CDorvoFrame::OnSaveLayout)
  ON_UPDATE_COMMAND_UI(cmd::kSaveLayout, &CDorvoFrame::OnUpdateAlwaysEnabled)
  ON_COMMAND(cmd::kLoadLayout, &CDorvoFrame::OnLoadLayout)
  ON_UPDATE_COMMAND_UI(cmd::kLoadLayout, &CDorvoFrame::OnUpdateAlwaysEnabled)
  ON_COMMAND(cmd::kLayoutPreferences, &CDorvoFrame::OnLayoutPreferences)
  ON_UPDATE_COMMAND_UI(cmd::kLayoutPreferences, &CDorvoFrame::OnUpdateAlwaysEnabled)
  ON_COMMAND(cmd::kResetPanels, &CDorvoFrame::OnResetToDefaults)
  ON_COMMAND_RANGE(cmd::kSampleFirst, cmd::kSampleLast, &CDorvoFrame::OnSampleFile)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kSampleFirst, cmd::kSampleLast, &CDorvoFrame::OnUpdateWindowList)
  ON_COMMAND_RANGE(cmd::kSampleByIndexFirst, cmd::kSampleByIndexLast, &CDorvoFrame::OnSampleByIndex)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kSampleByIndexFirst, cmd::kSampleByIndexLast, &CDorvoFrame::OnUpdateSampleByIndex)
  ON_COMMAND(cmd::kToggleStatusBar, &CDorvoFrame::OnToggleStatusBar)
  ON_COMMAND(cmd::kScriptPanel, &CDorvoFrame::OnScriptPanel)
  ON_COMMAND(cmd::kShowScriptPanel, &CDorvoFrame::OnScriptPanel)
  ON_COMMAND(CDebugPage::kShowCommand, &CDorvoFrame::OnDebugPanel)
  ON_COMMAND(script_menus::kShowAdvancedActions, &CDorvoFrame::OnShowAdvancedActions)
  ON_UPDATE_COMMAND_UI(script_menus::kShowAdvancedActions, &CDorvoFrame::OnUpdateShowAdvancedActions)
  ON_UPDATE_COMMAND_UI(CDebugPage::kShowCommand, &CDorvoFrame::OnUpdateDebugPanel)
  ON_COMMAND(publish_cmd::kExportPanel, &CDorvoFrame::OnExportPanel)
  ON_UPDATE_COMMAND_UI(publish_cmd::kExportPanel, &CDorvoFrame::OnUpdateExportPanel)
  ON_COMMAND(dialog_commands::kAlignPanel, &CDorvoFrame::OnAlignPanel)
  ON_COMMAND(dialog_commands::kNewProject, &CDorvoFrame::OnNewProject)
  ON_COMMAND(dialog_commands::kNewMovieOrProject, &CDorvoFrame::OnNewMovieOrProject)
  ON_UPDATE_COMMAND_UI(dialog_commands::kAlignPanel, &CDorvoFrame::OnUpdateAlignPanel)
  ON_COMMAND(dialog_commands::kTintPanel, &CDorvoFrame::OnTintPanel)
  ON_UPDATE_COMMAND_UI(dialog_commands::kTintPanel, &CDorvoFrame::OnUpdateTintPanel)
  ON_COMMAND(dialog_commands::kGuidesPanel, &CDorvoFrame::OnGuidesPanel)
  ON_UPDATE_COMMAND_UI(dialog_commands::kGuidesPanel, &CDorvoFrame::OnUpdateGuidesPanel)
  ON_COMMAND(dialog_commands::kReshapePanel, &CDorvoFrame::OnReshapePanel)
  ON_UPDATE_COMMAND_UI(dialog_commands::kReshapePanel, &CDorvoFrame::OnUpdateReshapePanel)
  ON_COMMAND(component_commands::kWizardPanel, &CDorvoFrame::OnWizardPanel)
  ON_UPDATE_COMMAND_UI(component_commands::kWizardPanel, &CDorvoFrame::OnUpdateWizardPanel)
  ON_COMMAND(ID_WIZARD_EXIT, &CDorvoFrame::OnLeaveWizard)
  ON_UPDATE_COMMAND_UI(cmd::kToggleStatusBar, &CDorvoFrame::OnUpdateToggleStatusBar)
  ON_UPDATE_COMMAND_UI(StatusPanes::kPosition, &CDorvoFrame::OnUpdatePositionPane)
  ON_UPDATE_COMMAND_UI(StatusPanes::kSize, &CDorvoFrame::OnUpdateSizePane)
  ON_COMMAND(cmd::kHelpFinder, &CDorvoFrame::OnHelpTopics)
  ON_UPDATE_COMMAND_UI(cmd::kHelpFinder, &CDorvoFrame::OnUpdateHelpFinder)
  ON_COMMAND(publish_cmd::kExportSettings, &CDorvoFrame::OnExportSettings)
  ON_COMMAND(publish_cmd::kExportSettingsToo, &CDorvoFrame::OnExportSettings)
  ON_UPDATE_COMMAND_UI(publish_cmd::kExportSettingsToo, &CDorvoFrame::OnUpdatePublish)
  ON_COMMAND(publish_cmd::kPublish, &CDorvoFrame::OnPublish)
  ON_COMMAND(publish_cmd::kPublishFtp, &CDorvoFrame::OnPublishFtp)
  ON_UPDATE_COMMAND_UI(publish_cmd::kExportSettings, &CDorvoFrame::OnUpdatePublish)
  ON_UPDATE_COMMAND_UI(publish_cmd::kPublish, &CDorvoFrame::OnUpdatePublish)
  ON_UPDATE_COMMAND_UI(publish_cmd::kPublishFtp, &CDorvoFrame::OnUpdatePublishFtp)
  ON_COMMAND(publish_cmd::kTestInBrowser, &CDorvoFrame::OnTestInBrowser)
  ON_UPDATE_COMMAND_UI(publish_cmd::kTestInBrowser, &CDorvoFrame::OnUpdatePublish)
  ON_COMMAND(publish_cmd::kTestInPlayer, &CDorvoFrame::OnTestInPlayer)
  ON_COMMAND(publish_cmd::kExportProjector, &CDorvoFrame::OnExportProjector)
  ON_UPDATE_COMMAND_UI(publish_cmd::kExportProjector, &CDorvoFrame::OnUpdatePublish)
  ON_UPDATE_COMMAND_UI(publish_cmd::kTestInPlayer, &CDorvoFrame::OnUpdatePublish)
  ON_COMMAND(cmd::kEffectPanel, &CDorvoFrame::OnEffectPanel)
  ON_COMMAND(kObjectPropertiesCommand, &CDorvoFrame::OnObjectProperties)
  ON_UPDATE_COMMAND_UI(kObjectPropertiesCommand, &CDorvoFrame::OnUpdateObjectProperties)
END_COMMAND_MAP()

namespace {

// Ctrl+Tab in a floating panel's own window goes to the main frame, which
// hears only the keys typed in its own windows. A dialog keeps its keys.
class FloatingPanelMovieKeys : public wxEventFilter {
 public:
  explicit FloatingPanelMovieKeys(CDorvoFrame& frame) : m_frame(frame) {}
  int FilterEvent(wxEvent& e) override {
    if (e.GetEventType() != wxEVT_CHAR_HOOK) return Event_Skip;
    auto& key = static_cast<wxKeyEvent&>(e);
    if (key.GetKeyCode() != WXK_TAB || !key.ControlDown() || key.AltDown()) return Event_Skip;
    auto* w = wxDynamicCast(e.GetEventObject(), wxWindow);
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    if (!top || top == &m_frame || dynamic_cast<wxDialog*>(top) || !top->GetParent() ||
        wxGetTopLevelParent(top->GetParent()) != &m_frame)
      return Event_Skip;
    return m_frame.SwitchMovie(!key.ShiftDown()) ? Event_Processed : Event_Skip;
  }

 private:
  CDorvoFrame& m_frame;
};

// Notes that something happened which may change what the menus' commands
// answer: anything but the events of a window drawn, made, shown, sized or
// pointed at (a drag ends with a button released), a menu item
// highlighted, a timer's tick (a movie playing), the program's idle time
// and the calls posted for later (the status bar's update after each move
// of the pointer; a call a command posted runs before the idle time in
// which the commands are asked again).
class CommandStatesWatch : public wxEventFilter {
 public:
  explicit CommandStatesWatch(bool& changed) : m_changed(changed) {}
  int FilterEvent(wxEvent& e) override {
    if (m_changed) return Event_Skip;
    const wxEventType type = e.GetEventType();
    static const wxEventType kUnchanging[] = {
        wxEVT_IDLE,         wxEVT_UPDATE_UI,    wxEVT_PAINT,      wxEVT_ERASE_BACKGROUND, wxEVT_NC_PAINT,
        wxEVT_MOTION,       wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_SET_CURSOR,     wxEVT_SIZE,
        wxEVT_MOVE,         wxEVT_SHOW,         wxEVT_CREATE,     wxEVT_TIMER,            wxEVT_ASYNC_METHOD_CALL,
        wxEVT_MENU_OPEN,    wxEVT_MENU_HIGHLIGHT, wxEVT_MENU_CLOSE};
    if (std::find(std::begin(kUnchanging), std::end(kUnchanging), type) == std::end(kUnchanging)) m_changed = true;
    return Event_Skip;
  }

 private:
  bool& m_changed;
};

}  // namespace

CDorvoFrame::CDorvoFrame() : m_pMessages(std::make_unique<FrameMessages>(*this)) {
  m_pMessages->SetHandler(frame_msg::kQueueUpdateStatusBar, [this](long) {
    RefreshStatusBar();
    return 1L;
  });
  m_pMessages->SetHandler(frame_msg::kAutoShowProjectWizard, [this](long) {
    AutoShowProjectWizard();
    return 1L;
  });
  // Before any panel loads a menu or shows a script field.
  InstallFrameHooks(*this);
}

CDorvoFrame::~CDorvoFrame() {
  UninstallShapeEditingServices(*this);
  m_pModelServices.reset();
  CDocObj::SetInteractive(false);
  for (SRecentSubmenu* recent : {&m_recentMovies, &m_recentProjects})
    if (recent->removed) delete recent->item;
  for (const MenuAside& m : m_menusAside) delete m.menu;
  m_menusAside.clear();
  if (m_menuChoice != frame_menus::EMenuChoice::kWizard)
    for (const auto& [title, menu] : m_wizardMenus) delete menu;
  m_wizardMenus.clear();
  if (m_pMovieKeyFilter) wxEvtHandler::RemoveFilter(m_pMovieKeyFilter.get());
  if (m_pModelMenusFilter) wxEvtHandler::RemoveFilter(m_pModelMenusFilter.get());
  if (m_pSwitchTimer) m_pSwitchTimer->Stop();
  // The movies outlive the frame: they no longer reach its stage.
  if (m_pMovies) ForgetMovies();
  m_pStage = nullptr;
  // A test still playing ends while the debug output it reports to exists.
  if (CTestPlayerWindow* test = CTestPlayerWindow::Get()) test->Playback().Stop();
  CTestPlayerWindow::SetPlaybackSetup(nullptr);
  SetDrawingToolsModeListener(nullptr);
  SetScriptCaretSink(nullptr);
  CTimelineCtrl::SetToolKeyHandler(nullptr);
  CFindReplaceDlg::SetCurrentScriptShownQuery(nullptr);
  CScriptEditorCtrl::SetFindKeyHandler(nullptr);
  doccmd::edit::SetSelectAllFromTreeQuery(nullptr);
  SetMovieSizeSink(nullptr);
  UninstallImportOptionsDialogs();
  RemoveFrameHooks(*this);
}

bool CDorvoFrame::LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                            long style) {
  if (!CXMainFrame::LoadFrame(parent, title, pos, size, style)) return false;
  InstallShapeEditingServices(*this);
  m_pModelServices = std::make_unique<CWindowModelServices>(*this);
  // With a window the movies may ask and show progress as they export.
  CDocObj::SetInteractive(true);
  Bind(wxEVT_MENU_OPEN, &CDorvoFrame::OnMenuOpen, this);
  m_pModelMenusFilter = std::make_unique<CommandStatesWatch>(m_bModelMenusStale);
  wxEvtHandler::AddFilter(m_pModelMenusFilter.get());
  // The caret of the script being typed and the size of the movie last
  // compiled reach the status panes.
  SetScriptCaretSink([this](int column, int row, bool overwrite) {
    SetStatusCaret(column, row, overwrite);
    QueueStatusBarUpdate();
  });
  SetMovieSizeSink([this](long long bytes) {
    SetStatusSize(bytes);
    QueueStatusBarUpdate();
  });
  // The project wizard's panel stays while the wizard leads.
  if (CustomDockManager* dock = GetDockManager()) {
    dock->canClosePanel = [this](const CString& key) { return !(IsProjectWizardMode() && key == kWizardPanelKey); };
    // A panel docks into the view's tabs only beside a movie's content.
    dock->canDockToView = [this] {
      CDorvoDoc* doc = m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
      return doc && doc->HasMovieContent();
    };
  }
  // Files dropped from the desktop open or are imported.
  SetDropTarget(new CFrameDropTarget(*this));
  // The animated GIF and metafile imports ask their options.
  InstallImportOptionsDialogs();
  // The stage fills the document view below its tab row.
  if (ViewHostWnd* host = GetDockManager() ? GetDockManager()->GetViewHost() : nullptr) {
    // The stage carries the component tools beside its own.
    InstallComponentTools();
    m_pStage = new CStageWindow(host);
    // Components dragged from the browser are placed where they drop.
    InstallComponentDropTarget(m_pStage);
    // The outline takes components too, at the row they are dropped on.
    COutlinePage::SetTreeDropInstaller([](COutlinePage& page, wxWindow& tree) {
      InstallComponentDropTarget(&tree, {[&page](const wxPoint& p) { return page.ComponentOver(p); },
                                         [&page] { page.ComponentLeft(); },
                                         [&page](const CString& path, const wxPoint& p) {
                                           return page.DropComponentFile(path, p) != nullptr;
                                         }});
    });
    // The pointer's place on the stage, in movie pixels.
    m_pStage->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      e.Skip();
      const CDoublePoint doc = m_pStage->Controller().WindowToDoc(CDoublePoint(e.GetX(), e.GetY()));
      // The pane follows from the event loop: a mouse move never paints.
      SetStatusCoordinates(doc.x / 20.0, doc.y / 20.0);
      QueueStatusBarUpdate();
    });
    // A tool's gesture shows where it starts at once.
    m_pStage->Controller().onStatusCoordinates = [this](const CDoublePoint& p) { ShowStatusCoordinates(p.x, p.y); };
    m_pStage->Controller().onDragCoordinates = [this](const CDoublePoint& p) {
      SetStatusCoordinates(p.x, p.y);
      QueueStatusBarUpdate();
    };
    m_pStage->activeDocument = [this]() -> CDorvoDoc* {
      return m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
    };
    m_pStage->Lower();
    m_pStage->onTogglePanels = [this] { ToggleAllPanels(); };
    m_pStage->Commands().onToolChosen = [this](EStageTool) { ShowToolDefaultsPage(); };
    // A changed toolbox option reaches the current tool at once.
    SetDrawingToolsModeListener([this](bool autoRevert) {
      if (m_pStage) m_pStage->Controller().SetToolsStaySelected(!autoRevert);
    });
    // Library symbols dragged from the content tree are placed where they
    // are dropped, on the timeline the stage shows.
    // A timeline whose objects are read-only (a library instance's, a
    // locked component's) takes nothing: the drag shows it cannot drop.
    content_drag::RegisterDropSite(
        m_pStage,
        [this](CDorvoObj* item, const wxPoint& p) {
          CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
          auto* timeline = m_pStage ? dynamic_cast<CSceneObj*>(m_pStage->Controller().GetTimeline()) : nullptr;
          if (!doc || !timeline || !item) return false;
          const CDoublePoint at = m_pStage->Controller().WindowToDoc(CDoublePoint(p.x, p.y));
          return tree_edit::PlaceLibraryItem(doc, *timeline, *item, at) != nullptr;
        },
        {},
        [this](CDorvoObj* item, const wxPoint&) {
          CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
          auto* timeline = m_pStage ? dynamic_cast<CSceneObj*>(m_pStage->Controller().GetTimeline()) : nullptr;
          return doc && timeline && item && !timeline->IsReadonlyChildren();
        });
    // The tools palette stands at the stage's left edge.
    CStagePalette::SetToolLetters([](unsigned command) { return frame_cmd::ToolLetterOfCommand(command); });
    auto* palette = new CStagePalette(host, m_pStage);
    m_pPalette = palette;
    InstallToolOptions(*palette, *m_pStage);
    m_pStage->Controller().onViewChanged = [palette] { palette->UpdateZoomReadout(); };
    // The palette and the stage fill the Layout tab, the view's own.
    m_layoutView = [this, host, palette] {
      const wxRect area = host->GetContentRect();
      const bool shown = host->IsOwnTabActive();
      palette->Show(shown);
      m_pStage->Show(shown);
      if (palette->IsWizardRow()) {
        // The wizard's row above the stage.
        const int row = std::min(CStagePalette::WizardRowHeight(), area.height / 2);
        palette->SetSize(area.x, area.y, area.width, row);
        m_pStage->SetSize(area.x, area.y + row, area.width, std::max(0, area.height - row));
        return;
      }
      const int left = std::min(CStagePalette::PreferredWidth(), area.width / 2);
      palette->SetSize(area.x, area.y, left, area.height);
      m_pStage->SetSize(area.x + left, area.y, std::max(0, area.width - left), area.height);
    };
    host->SetOwnTab(ToWx(LoadString(kLayoutTabTitle)), [this](const wxRect&, bool) {
      m_layoutView();
      // The start page keeps covering the view.
      if (m_pStartPage && m_pStartPage->IsShown()) CheckStartPage();
    });
    // The start page over an empty movie; its links run the frame's commands.
    m_pStartPage = std::make_unique<start_page::CStartPageView>(host);
    m_pStartPage->commandTarget = this;
    // A movie filled or emptied without a refresh of the frame still
    // shows or takes away the page, once the frame is idle.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      e.Skip();
      // The panels show the selection the stage changed. Not while an
      // update scope keeps the frame frozen (a panel filled then is not
      // drawn again) nor while a menu is prepared: the refresh waits for
      // the next idle time after them rather than being dropped, since
      // such a scope may end without a refresh of its own.
      if (m_bSelectionRefreshPending && !m_bClosing && !m_bPreparingMenus &&
          !(m_pMovies && m_pMovies->IsInUpdateScope())) {
        m_bSelectionRefreshPending = false;
        CMoviePanel::RefreshAll();
      }
      ChooseMenuBar();
      // Not while an item's command runs: the menu keeps the item until the
      // command has ended.
      if (!m_bClosing && !m_bPreparingMenus && !IsRunningMenuCommand()) PrepareListMenus();
      RenewModelMenus();
      if (!m_pStartPage || m_bClosing || m_bStartPageCheckPending) return;
      CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
      if (start_page::ShouldShow(doc) != m_pStartPage->IsShown()) CheckStartPage();
    });
    // The Layout caption names the timeline the stage edits ("Layout:
    // Scene 1", the opened clip's name), whatever opened or renamed it.
    Bind(wxEVT_IDLE, [this, host](wxIdleEvent& e) {
      e.Skip();
      if (m_bClosing || !m_pStage) return;
      CString caption = LoadString(kLayoutTabTitle);
      const CString timeline = m_pStage->Controller().GetTimelineCaption();
      if (!timeline.IsEmpty()) caption += CString(u": ") + timeline;
      host->SetOwnTabTitle(ToWx(caption));
    });
    host->SetOwnTabHelpId(kLayoutPanelId + 0x20000);
    // The Layout tab cannot be torn off; a double click on it says so.
    host->onOwnTabDoubleClick = [] {
      WarningSuppression::Show(int(kLayoutFixedMessage), LoadString(kLayoutFixedMessage), WarningSuppression::kOk);
    };
  }
  // Tool letters work wherever the keyboard is but in a field that takes
  // text; the stage takes its own (a text typed there keeps its letters).
  // Ctrl+Tab goes through the movies by their last use.
  if (!m_pMovieKeyFilter) {
    m_pMovieKeyFilter = std::make_unique<FloatingPanelMovieKeys>(*this);
    wxEvtHandler::AddFilter(m_pMovieKeyFilter.get());
  }
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    // The older clipboard keys: Shift+Delete cuts, Ctrl+Insert copies and
    // Shift+Insert pastes the stage's objects (a field keeps its own).
    // Not in the middle of a drag on the stage, which keeps the editing keys.
    if (const UINT clip = ClipboardKeyCommand(code, e.ShiftDown(), e.ControlDown(), e.AltDown());
        clip && MayTakeToolKey(wxWindow::FindFocus()) && !(m_pStage && m_pStage->IsHoldingMouse())) {
      ExecuteCommand(clip);
      return;
    }
    // Shift+F1 asks for help on what is clicked next, where context help
    // is on; the key is the frame's either way.
    if (code == WXK_F1 && e.ShiftDown() && !e.ControlDown() && !e.AltDown()) {
      auto* app = dynamic_cast<CXWinApp*>(wxTheApp);
      if (app && app->IsContextHelpEnabled()) ExecuteCommand(ID_CONTEXT_HELP);
      return;
    }
    if (code == WXK_TAB && e.ControlDown() && !e.AltDown()) {
      if (SwitchMovie(!e.ShiftDown())) return;
    } else if (!e.ControlDown() && !e.AltDown() && !e.MetaDown() && code > 32 && code < 127) {
      // The stage and the timeline take their letters themselves.
      wxWindow* focus = wxWindow::FindFocus();
      if (!(m_pStage && focus == m_pStage) && !dynamic_cast<CTimelineCtrl*>(focus) && MayTakeToolKey(focus) &&
          HandleToolKey(code))
        return;
    }
    e.Skip();
  });
  // Docked or floating, the timeline's letters select the tools unless the
  // stage keeps them (a preview, a text being typed).
  CTimelineCtrl::SetToolKeyHandler(
      [this](CTimelineCtrl&, int key) { return !m_bClosing && StageTakesToolKeys() && HandleToolKey(key); });
  if (m_pStage) {
    // The same letters, and the same tools and panels, as anywhere else.
    m_pStage->onToolKey = [this](int key) { return HandleToolKey(key); };
    m_pStage->onTypedOverSelection = [this] {
      if (m_bClosing) return;
      if (auto* page = dynamic_cast<CObjectPage*>(XDockingDialogBar::FindByClassName(CString(u"CObjectPage")))) {
        ShowPanelBar(page);
        page->RefreshPanel();
      }
    };
    // The window cannot shrink the stage below 200 by 100 pixels.
    m_pStage->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip();
      CallAfter([this] { UpdateMinimumSize(); });
    });
  }
  // The script panel follows the stage's selection; its changes are edits
  // of the stage (one undo entry each).
  // Both start hidden: their controls are built when first wanted.
  m_pScriptBar = new CScriptPanelBar;
  m_pScriptBar->DeferBuilding();
  CreateDockingPanel(m_pScriptBar, "Script", m_pScriptBar->GetTemplateId(), 0);
  // Select All with the keyboard in the outline's tree or the timeline.
  doccmd::edit::SetSelectAllFromTreeQuery([this] {
    for (wxWindow* w = wxWindow::FindFocus(); w && w != this; w = w->GetParent())
      if (dynamic_cast<COutlinePage*>(w) || dynamic_cast<CTimelineCtrl*>(w)) return true;
    return false;
  });
  // Find's "Current script" searches the script the panel shows.
  CFindReplaceDlg::SetCurrentScriptShownQuery([this](CDorvoDoc* doc) {
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    if (!root || m_bClosing || !m_pScriptBar || !m_pScriptBar->IsBuilt() || !IsPanelVisible(m_pScriptBar)) return false;
    if (!m_pMovies || m_pMovies->GetActiveMovieDocument() != doc) return false;
    CScriptPanel* panel = m_pScriptBar->GetScriptPanel();
    CSymbolObj* shown = panel ? panel->GetObject() : nullptr;
    return shown && shown == CScriptPanel::ScriptSymbolOf(root->CurrentScriptSymbol());
  });
  // The script pane's Find, Replace and Find Next keys open or use the one
  // Find and Replace window, on the script the pane shows.
  CScriptEditorCtrl::SetFindKeyHandler([this](CScriptEditorCtrl& editor, CScriptEditorCtrl::EFindKey key) {
    CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
    if (!doc || m_bClosing) return false;
    const bool again = key == CScriptEditorCtrl::kFindNextKey || key == CScriptEditorCtrl::kFindPreviousKey;
    if (again && !CFindReplaceDlg::GetSearchText().IsEmpty()) {
      CFindReplaceDlg::SearchAgain(doc, key == CScriptEditorCtrl::kFindNextKey);
      return true;
    }
    // Before any search F3 brings up Find, as the menu's Find Next would
    // have nothing to look for.
    const CString selected = FromWx(editor.GetSelectedText());
    if (!ExecuteCommand(key == CScriptEditorCtrl::kReplaceKey ? dialog_commands::kReplace : dialog_commands::kFind))
      return false;
    if (CFindReplaceDlg* dlg = CFindReplaceDlg::GetOpen()) dlg->StartInScript(selected);
    return true;
  });
  auto* debug = new CDebugPage;
  debug->DeferBuilding();
  CreateDockingPanel(debug, "Debug", CDebugPage::kTemplateId, 0);
  if (m_pStage) {
    // Opening or closing a clip in place changes the selection too.
    m_pStage->Controller().onSelectionChanged = [this] {
      RefreshPanelsForSelection();
      UpdateScriptPanel();
      UpdateDocumentView();
      CheckStartPage();
    };
    AttachDebugOutput(m_pStage->Playback());
    // No tool works while the movie plays; the one in hand comes back when
    // it stops, however it stops (Stop, Escape, a script changed in the
    // script panel, the movie's own end).
    m_pStage->onPlayingChanged = [this](bool playing) {
      if (m_bClosing) return;
      if (playing) {
        RememberCurrentTool();
        m_pStage->Controller().ReleaseTool();
        return;
      }
      RestoreTool();
      if (m_pPalette) m_pPalette->Refresh();
      m_pStage->Refresh(false);
      m_pStage->Update();
    };
    CTestPlayerWindow::SetPlaybackSetup(&AttachDebugOutput);
    m_pScriptBar->CallWhenBuilt([this] {
      CScriptPanel* panel = m_pScriptBar->GetScriptPanel();
      if (!panel) return;
      // The panel's Settings... opens the preferences at the script editor.
      panel->SetOpenSettings([this] {
        CToolsOptionsDialog dlg(this, RUNTIME_CLASS(CScriptEditorPrefsPage));
        dlg.DoModal();
      });
      panel->SetEndStageEditing([this] {
        if (auto* text = dynamic_cast<CTextTool*>(m_pStage->Controller().GetTool()); text && text->GetEditedText()) {
          text->Commit();
          m_pStage->Refresh();
        }
      });
      panel->SetShowFrame([this](int frame) {
        if (CTimelineCtrl* timeline = GetTimelineCtrl()) timeline->EnsureFrameVisible(frame);
      });
      panel->SetChangeRunner([this, panel](const CString& label, const std::function<void()>& change) {
        if (!m_pStage) {
          change();
          return;
        }
        CStageController& stage = m_pStage->Controller();
        // A library symbol's script (an instance's, edited in its symbol)
        // lies outside the open timeline: the change is the movie's.
        CSymbolObj* edited = panel->GetObject();
        CSymbolObj* timeline = stage.GetTimeline();
        const bool inTimeline = !edited || !timeline || edited == timeline || CDorvoObj::IsAncestorOf(timeline, edited);
        const bool done = inTimeline ? stage.Edit(label, [&](CSymbolObj&) {
          change();
          return true;
        })
                                     : stage.EditMovie(label, [&](CDocObj&) {
                                         change();
                                         return true;
                                       });
        if (!done) change();
      });
      // It shows the selection as it is when it is built.
      UpdateScriptPanel();
    });
  }
  return true;
}

void CDorvoFrame::UpdateScriptPanel() {
  // A find that went to a script's match shows the script panel with it.
  CDorvoDoc* active = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  CDocObj* activeRoot = active ? active->GetDocObj() : nullptr;
  if (activeRoot && activeRoot->HasScriptReveal() && m_pScriptBar && !m_bClosing && !IsProjectWizardMode() &&
      !IsPanelVisible(m_pScriptBar))
    ShowPanelBar(m_pScriptBar);
  // A script panel still without its controls follows the selection once
  // they are built.
  CScriptPanel* panel = m_pScriptBar && m_pScriptBar->IsBuilt() ? m_pScriptBar->GetScriptPanel() : nullptr;
  if (!panel) return;
  CSymbolObj* object = nullptr;
  if (m_pStage && m_pMovies && m_pMovies->GetActiveMovieDocument()) {
    const std::vector<CSymbolObj*> selected = m_pStage->Controller().GetSelectedObjects();
    object = selected.empty() ? m_pStage->Controller().GetTimeline() : selected.front();
  }
  if (CScriptPanel::ScriptSymbolOf(object) != panel->GetObject()) panel->SetObject(object);
  else panel->SyncFromObject();
  CSymbolObj* reveal = nullptr;
  int start = 0, end = 0;
  if (activeRoot && activeRoot->TakeScriptReveal(reveal, start, end)) panel->SelectScriptRange(reveal, start, end);
}

// A close that cannot be refused closes the movie with the frame, before
// the frame's windows go: the stage and the script panel let go of it first,
// or their timers and menu updates would read it after it is deleted.
void CDorvoFrame::OnFrameClosing() {
  // The arrangement saved with the settings is the normal one.
  SetProjectWizardMode(false);
  CXMainFrame::OnFrameClosing();
  m_bClosing = true;
  if (m_pStage) m_pStage->OnDocumentChanged();
  if (CScriptPanel* panel = m_pScriptBar && m_pScriptBar->IsBuilt() ? m_pScriptBar->GetScriptPanel() : nullptr)
    panel->SetObject(nullptr);
}

// Shows the debug panel, or hides it when it shows.
void CDorvoFrame::OnDebugPanel() {
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CDebugPage"));
  if (!bar || !GetDockManager() || IsProjectWizardMode()) return;
  if (GetDockManager()->IsPanelInFront(bar->GetPanelKey())) HidePanelBar(bar);
  else ShowDebugPage(*this);
}
void CDorvoFrame::OnUpdateDebugPanel(CCmdUI* ui) {
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CDebugPage"), false);
  ui->Enable(bar != nullptr && !IsProjectWizardMode());
  ui->SetCheck(bar && GetDockManager() && GetDockManager()->IsPanelInFront(bar->GetPanelKey()));
}

// "Show Advanced Actions" of the add-script menus in simplified scripting:
// the full action menu, or the basic one.
void CDorvoFrame::OnShowAdvancedActions() { SetUseAlternateScriptMenu(!UseAlternateScriptMenu()); }
void CDorvoFrame::OnUpdateShowAdvancedActions(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(!UseAlternateScriptMenu());
}

void CDorvoFrame::OnScriptPanel() {
  if (!m_pScriptBar) return;
  ShowPanelBar(m_pScriptBar);
  UpdateScriptPanel();
}

namespace {
template <class P>
P* FindPanelOf() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<P*>(bar)) return panel;
  return nullptr;
}
CExportPanel* FindExportPanel() { return FindPanelOf<CExportPanel>(); }
}  // namespace

void CDorvoFrame::OnNewProject() { NewFromTemplates(NewProjectValues::kProjects); }
void CDorvoFrame::OnNewMovieOrProject() { NewFromTemplates(NewProjectValues::kBoth); }

// The new-project dialog; then a movie template opens as a new untitled
// movie, and a project template is copied into its new folder and its movie
// opened from there.
void CDorvoFrame::NewFromTemplates(int mode) {
  if (!m_pMovies) return;
  CNewProjectDialog dlg(mode, this);
  if (dlg.DoModal() != IDOK || !dlg.m_values.templateSelected) return;
  const NewProjectValues& v = dlg.m_values;
  if (!v.isProject) {
    auto* doc = dynamic_cast<CDorvoDoc*>(m_pMovies->OpenDocumentFile(CString()));
    if (!doc) return;
    CString error;
    if (!doc->OpenAsUntitled(v.templatePath, &error))
      AfxMessageBox(error.IsEmpty() ? CString(u"The template could not be read:\n") + v.templatePath : error,
                    MB_OK | MB_ICONWARNING);
    m_pMovies->ActivateDocument(doc, true);
    RefreshPanels();
    return;
  }
  const int slash = v.templatePath.ReverseFind(u'/');
  const CString source = slash >= 0 ? v.templatePath.Left(slash + 1) : CString();
  CString error;
  if (!CreateProjectFromTemplate(source, v.targetFolder, error)) {
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Each copied movie remembers its template, so that Update Project can
  // bring newer templates into the project later.
  UpdateMovieOrigins(source, v.targetFolder);
  CString movie = v.targetFolder + CString(u"/") + v.openName;
  movie.Replace(u'\\', u'/');
  if (ExtensionOfPath(movie).IsEmpty()) movie += CString(u".qmv");
  auto* opened = dynamic_cast<CDorvoDoc*>(m_pMovies->OpenDocumentFile(movie));
  if (!opened) {
    AfxMessageBox(CString(u"Could not open the project"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_pMovies->ActivateDocument(opened, true);
  RefreshPanels();
}

// Shows a movie panel, or hides it when it shows.
void CDorvoFrame::TogglePanel(CMoviePanel* panel) {
  if (!panel || !GetDockManager() || IsProjectWizardMode()) return;
  if (GetDockManager()->IsPanelInFront(panel->GetPanelKey())) {
    HidePanelBar(panel);
  } else {
    ShowPanelBar(panel);
    panel->RefreshPanel();
  }
}
void CDorvoFrame::UpdateTogglePanel(CCmdUI* ui, CMoviePanel* panel) {
  ui->Enable(panel != nullptr);
  ui->SetCheck(panel && GetDockManager() && GetDockManager()->IsPanelInFront(panel->GetPanelKey()));
}
// Selected images open their properties; anything else brings the panel
// that suits the selection forward, with the keyboard focus in it.
void CDorvoFrame::OnObjectProperties() {
  CDorvoDoc* movie = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  if (!movie) return;
  if (HasSelectedImages(movie)) EditSelectedImages(movie, this);
  else if (movie->HasMovieContent()) movie->ShowProperties(false, true);
}
void CDorvoFrame::OnUpdateObjectProperties(CCmdUI* ui) {
  CDorvoDoc* movie = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  ui->Enable(movie && movie->HasMovieContent());
}

void CDorvoFrame::OnAlignPanel() { TogglePanel(FindPanelOf<CAlignPage>()); }
void CDorvoFrame::OnUpdateAlignPanel(CCmdUI* ui) { UpdateTogglePanel(ui, FindPanelOf<CAlignPage>()); }
void CDorvoFrame::OnTintPanel() { TogglePanel(FindPanelOf<CColorXformPage>()); }
void CDorvoFrame::OnUpdateTintPanel(CCmdUI* ui) { UpdateTogglePanel(ui, FindPanelOf<CColorXformPage>()); }
void CDorvoFrame::OnGuidesPanel() { TogglePanel(FindPanelOf<CGuidePage>()); }
void CDorvoFrame::OnUpdateGuidesPanel(CCmdUI* ui) { UpdateTogglePanel(ui, FindPanelOf<CGuidePage>()); }
void CDorvoFrame::OnReshapePanel() { TogglePanel(FindPanelOf<CReshapePage>()); }
void CDorvoFrame::OnUpdateReshapePanel(CCmdUI* ui) { UpdateTogglePanel(ui, FindPanelOf<CReshapePage>()); }
// The wizard panel by hand: every open movie with content remembers whether
// it should show the panel by itself (not when the user just hid it).
void CDorvoFrame::OnWizardPanel() {
  CProjectWizardPage* panel = FindPanelOf<CProjectWizardPage>();
  if (!panel || !GetDockManager()) return;
  const bool visible = GetDockManager()->IsPanelVisible(panel->GetPanelKey());
  if (visible && IsProjectWizardMode()) return;
  TogglePanel(panel);
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (CDocObj* root = doc->GetDocObj(); root && root->HasChildren())
      WizardPanelWanted()[root->GetRuntimeSerial()] = !visible;
}
void CDorvoFrame::OnUpdateWizardPanel(CCmdUI* ui) {
  UpdateTogglePanel(ui, FindPanelOf<CProjectWizardPage>());
  if (IsProjectWizardMode()) ui->Enable(FALSE);
}

bool CDorvoFrame::IsWizardPanelWanted(const CDocObj* root) {
  if (!root) return false;
  const auto it = WizardPanelWanted().find(root->GetRuntimeSerial());
  return it == WizardPanelWanted().end() || it->second;
}

void CDorvoFrame::AutoShowProjectWizard() {
  CProjectWizardPage* panel = FindPanelOf<CProjectWizardPage>();
  if (!panel || !GetDockManager() || m_bClosing || GetDockManager()->IsPanelVisible(panel->GetPanelKey())) return;
  bool wanted = false;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (CDocObj* root = doc->GetDocObj(); root && root->HasAuthoring() && IsWizardPanelWanted(root)) wanted = true;
  if (!wanted) return;
  // Its place is the left edge until the user puts it elsewhere: it does
  // not come up floating over the frame, taking the keyboard.
  const CString key = panel->GetPanelKey();
  const auto& memory = GetDockManager()->GetLayout().memory;
  const auto it = memory.find(key);
  if (it == memory.end() || !it->second.everDocked) {
    GetDockManager()->DockPanel(key, DockSide::Left);
    GetDockManager()->Realize();
    panel->OnShowPanel();
  } else {
    ShowPanelBar(panel);
  }
  panel->RefreshPanel();
}

void CDorvoFrame::ShowPanel(const CObject* pageOfClass) {
  if (!IsProjectWizardMode()) CXMainFrame::ShowPanel(pageOfClass);
}

void CDorvoFrame::HidePanel(const CObject* pageOfClass) {
  if (!IsProjectWizardMode()) CXMainFrame::HidePanel(pageOfClass);
}

void CDorvoFrame::SetProjectWizardMode(bool on) {
  CustomDockManager* dock = GetDockManager();
  if (on == IsProjectWizardMode() || !dock) return;
  CDorvoDoc* doc = m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
  {
    // One refresh and no undo entry for the whole switch.
    CUndoGroupGuard guard(doc);
    DocUpdateScope scope(doc);
    wxBusyCursor wait;
    // The panels are laid out once, in the arrangement switched to.
    DeferredPanelSizing deferred;
    CProjectWizardPage* wizard = FindPanelOf<CProjectWizardPage>();
    const CString key = wizard ? wizard->GetPanelKey() : CString(kWizardPanelKey);
    const bool wasVisible = wizard && dock->IsPanelVisible(key);
    wxToolBar* toolbar = GetStandardToolBar();
    wxStatusBar* status = GetStatusBar();
    Freeze();
    // The arrangement changes whole: nothing waits for the panels' toggle.
    ForgetHiddenPanels();
    if (on) {
      // The wizard's arrangement is no layout file's.
      m_strLayoutPath.Empty();
      auto store = std::make_unique<WizardStore>();
      store->layout = dock->GetLayout();
      store->toolbar = toolbar && toolbar->IsShown();
      if (m_pToolbars) store->bars = m_pToolbars->GetPlaces();
      store->statusBar = status && status->IsShown();
      // The wizard alone, docked at the left; what each panel remembers of
      // its place stays for the way back.
      DockLayout lead;
      lead.memory = store->layout.memory;
      if (wizard) lead.DockAtSide(key, DockSide::Left);
      m_pWizardStore = std::move(store);
      dock->SetLayout(lead);
      dock->Realize();
      if (toolbar) toolbar->Hide();
      // Every bar goes with the menus: the wizard, the Layout panel and the
      // status bar are all there is.
      if (m_pToolbars) {
        std::vector<CFrameToolbars::SPlace> hidden = m_pWizardStore->bars;
        for (CFrameToolbars::SPlace& place : hidden) place.shown = false;
        m_pToolbars->SetPlaces(hidden, false);
      }
      // The wizard's menus, on a bar that stays hidden while it leads.
      ChooseMenuBar();
      if (wxMenuBar* menus = GetMenuBar()) menus->Show(false);
      if (status) status->Show();
      if (wizard) wizard->RefreshPanel();
      if (m_pStage) {
        m_pStage->Controller().SetViewToolsOnly(true);
        if (m_pStage->Commands().onToolChanged) m_pStage->Commands().onToolChanged();
      }
      if (m_pPalette) m_pPalette->SetWizardRow(true);
    } else {
      const std::unique_ptr<WizardStore> store = std::move(m_pWizardStore);
      // The menus for the active movie again, before the bar shows.
      ChooseMenuBar();
      if (wxMenuBar* menus = GetMenuBar()) menus->Show(true);
      dock->SetLayout(store->layout);
      HideAuthoringPanelsUnlessAllowed();
      dock->Realize();
      if (toolbar) toolbar->Show(store->toolbar);
      if (m_pToolbars && !store->bars.empty()) m_pToolbars->SetPlaces(store->bars);
      if (status) status->Show(store->statusBar);
      if (m_pStage) m_pStage->Controller().SetViewToolsOnly(false);
      if (m_pPalette) m_pPalette->SetWizardRow(false);
      if (wizard && wasVisible && !dock->IsPanelVisible(key)) ShowPanelBar(wizard);
    }
    dock->ClearLayoutChanged();
    if (m_layoutView) m_layoutView();
    Thaw();
    SendSizeEvent();
    if (m_pStage && doc) {
      // The stage shows the whole movie in its new room, unless the movie
      // is still being opened and movies open at 100 %.
      const bool opening = doc->IsOpening();
      const bool at100 = opening && GetProfileInt(u"Settings", u"InitialZoom", 1) == 2;
      m_pStage->Commands().ExecuteCommand(at100 ? stage_cmd::kZoom100 : stage_cmd::kFitStageOnce);
      // The movies opened with it (hidden ones too) start from the same
      // zoom and scroll.
      if (CDocObj* root = doc->GetDocObj(); opening && root)
        for (CDorvoDoc* other : GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, true))
          if (other != doc && other->GetDocObj()) other->GetDocObj()->SetViewTransform(root->GetViewTransform());
    }
  }
  UpdateDocumentView();
  DocumentActivityObserver::BroadcastWizardModeChanged();
  DocumentActivityObserver::BroadcastActivateDocument(doc);
}

namespace {
constexpr char16_t kFrameBarsKey[] = u"\\FrameToolbars";
}  // namespace

bool CDorvoFrame::SaveState(ProfileStore& store, const CString& key) {
  if (!CXMainFrame::SaveState(store, key)) return false;
  if (m_pToolbars) {
    // In the wizard mode the bars are hidden only for the while: the
    // arrangement kept for the way back is the one saved.
    const std::vector<CFrameToolbars::SPlace> places =
        m_pWizardStore && !m_pWizardStore->bars.empty() ? m_pWizardStore->bars : m_pToolbars->GetPlaces();
    CFrameToolbars::SavePlaces(places, store, key + kFrameBarsKey);
  }
  return true;
}

bool CDorvoFrame::LoadState(const ProfileStore& store, const CString& key, std::string* error) {
  std::vector<CFrameToolbars::SPlace> places;
  const bool haveBars = m_pToolbars && CFrameToolbars::LoadPlaces(store, key + kFrameBarsKey, places);
  if (!CXMainFrame::LoadState(store, key, error)) return false;
  // In the wizard mode the bars stay hidden and wait for the way back.
  if (haveBars && m_pWizardStore) m_pWizardStore->bars = places;
  else if (haveBars) m_pToolbars->SetPlaces(places);
  HideAuthoringPanelsUnlessAllowed();
  return true;
}

void CDorvoFrame::HideAuthoringPanelsUnlessAllowed() {
  CustomDockManager* dock = GetDockManager();
  if (!dock || IsComponentAuthoringAllowed()) return;
  for (const char16_t* panelClass : {u"CAuthorComponentPanel", u"CAuthorWizardPanel"}) {
    XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(panelClass), false);
    if (bar && dock->IsPanelVisible(bar->GetPanelKey())) HidePanelBar(bar);
  }
}

void CDorvoFrame::UpdateDocumentView() {
  ViewHostWnd* host = GetDockManager() ? GetDockManager()->GetViewHost() : nullptr;
  if (!host) return;
  CDorvoDoc* doc = m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
  // A clip open in place on the stage, or one opened on its own timeline:
  // the close button closes the clip rather than the movie.
  const bool clipOpen = (m_pStage && doc && m_pStage->Controller().GetDocument() == doc &&
                         m_pStage->Controller().GetOpenedObject() != nullptr) ||
                        (doc && doc->IsMovieClipOpenSeparately());
  host->SetStripButtons(document_view::TabRowButtons(doc, clipOpen, IsProjectWizardMode()));
  // The wizard's own arrangement shows no tab row over the lone stage.
  host->SetHideSingleTab(IsProjectWizardMode());
}

void CDorvoFrame::ChooseMenuBar() {
  wxMenuBar* bar = GetMenuBar();
  if (!bar || m_bClosing || m_pOpeningMenu) return;
  using frame_menus::EMenuChoice;
  CDorvoDoc* active = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  const bool wizard = IsProjectWizardMode();
  const EMenuChoice wanted = frame_menus::ChooseMenu(wizard, !wizard && start_page::ShouldShow(active));
  if (wanted == m_menuChoice) return;
  // Every main menu back first: the wizard's go aside (they are the
  // frame's again), then the others at their places, first to last.
  if (m_menuChoice == EMenuChoice::kWizard)
    for (size_t i = m_wizardMenus.size(); i-- > 0;) bar->Remove(i);
  for (const MenuAside& m : m_menusAside) {
    bar->Insert(m.position, m.menu, m.title);
    // Keys assigned meanwhile show there too.
    if (wanted != EMenuChoice::kWizard) ShowKeysInMenu(m.menu);
  }
  m_menusAside.clear();
  m_menuChoice = EMenuChoice::kMain;
  if (wanted == EMenuChoice::kStartup) {
    // A movie without scenes (the start page) is offered only the menus
    // that need no scene; the others wait aside, items and all, until a
    // movie with scenes is active.
    static constexpr UINT kStartupMenus[] = {cmd::kMenuFile, cmd::kMenuView, cmd::kMenuTools, cmd::kMenuWindow,
                                             cmd::kMenuHelp};
    for (size_t i = bar->GetMenuCount(); i-- > 0;) {
      if (std::find(std::begin(kStartupMenus), std::end(kStartupMenus), MenuIdOf(bar->GetMenu(i))) !=
          std::end(kStartupMenus))
        continue;
      const wxString title = bar->GetMenuLabel(i);
      m_menusAside.insert(m_menusAside.begin(), {i, title, bar->Remove(i)});
    }
  } else if (wanted == EMenuChoice::kWizard) {
    // The wizard's menus after the main ones, which then all wait aside:
    // their items and keys are gone from the bar while the wizard leads.
    BuildWizardMenus();
    const size_t mainCount = bar->GetMenuCount();
    for (const auto& [title, menu] : m_wizardMenus) {
      bar->Append(menu, title);
      ShowKeysInMenu(menu);
    }
    for (size_t i = mainCount; i-- > 0;) {
      const wxString title = bar->GetMenuLabel(i);
      m_menusAside.insert(m_menusAside.begin(), {i, title, bar->Remove(i)});
    }
  }
  m_menuChoice = wanted;
}

const KeyboardMap& CDorvoFrame::GetDefaultAccelerator() const {
  // The wizard's table replaces the frame's while the wizard leads: a key
  // its menus do not show does nothing then.
  if (IsProjectWizardMode()) return frame_menus::WizardKeyTable();
  return CXMainFrame::GetDefaultAccelerator();
}

void CDorvoFrame::CheckStartPage() {
  ChooseMenuBar();
  if (!m_pStartPage) return;
  // A movie that has content (or the page turned off) uncovers the stage at
  // once: the pointer's next press goes to the window under it then, and
  // that must be the stage.
  CDorvoDoc* active = m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
  if (!start_page::ShouldShow(active)) {
    m_pStartPage->Hide();
    return;
  }
  // Many changes in a row build the page once, after them.
  if (m_bStartPageCheckPending) return;
  m_bStartPageCheckPending = true;
  CallAfter([this] {
    m_bStartPageCheckPending = false;
    ViewHostWnd* host = GetDockManager() ? GetDockManager()->GetViewHost() : nullptr;
    if (!host || !m_pStartPage || m_bClosing) return;
    CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
    start_page::Values values;
    values.programName = GetProgramPath().Mid(GetProgramPath().ReverseFind(u'/') + 1);
    values.currentDir = FromWx(wxGetCwd());
    if (CDorvoApp* app = CDorvoApp::Get()) {
      if (app->GetRecentMovies()) values.recentMovies = app->GetRecentMovies()->GetEntries();
      if (app->GetRecentProjects()) values.recentProjects = app->GetRecentProjects()->GetEntries();
    }
    // A missing setting leaves its place empty.
    values.readSetting = [](const CString& key, const CString& name, CString& out) {
      out = GetProfileString(key, name);
      return true;
    };
    m_pStartPage->Update(start_page::ShouldShow(doc), host->GetContentRect(), values);
  });
}

void CDorvoFrame::OnToggleStartPage() {
  // Off when the page would show now, else on again.
  SetShowStartPage(!ShouldDisplayMessage5168());
  CheckStartPage();
}

void CDorvoFrame::OnChangeReport() {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  if (!root || root->GetChangeReport().IsEmpty()) return;
  CDetailsDlg* window = CDetailsDlg::GetReportWindow(doc);
  if (!window) return;
  window->SetReportText(root->GetChangeReport());
  window->ShowReportWindow();
  window->SetTitle(ToWx(FormatString(kChangeReportTitle, root->GetName())));
}

void CDorvoFrame::OnUpdateChangeReport(CCmdUI* ui) {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  ui->Enable(root && !root->GetChangeReport().IsEmpty());
}

// Leaving the wizard closes its movies: changed ones are saved first when
// the user wants (without exporting them on the way).
void CDorvoFrame::OnLeaveWizard() {
  if (!m_pMovies) return;
  bool modified = false;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (doc->IsModified()) modified = true;
  if (modified) {
    const int answer = AfxMessageBox(LoadString(kWizardCloseQuestion), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES) {
      ScopedExportOnSave noExport(false);
      RecentListSuppressScope noRecent;
      for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
        if (doc->IsModified() && !doc->DoFileSave()) return;
    } else {
      // No: the changes go with the movies, without a second question.
      for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) doc->SetModifiedFlag(FALSE);
    }
  }
  if (!m_pMovies->CloseAllMovies()) return;
  DocumentActivityObserver::BroadcastDocumentListChanged();
  SetProjectWizardMode(false);
}

void CDorvoFrame::OnExportPanel() { TogglePanel(FindExportPanel()); }
void CDorvoFrame::OnUpdateExportPanel(CCmdUI* ui) { UpdateTogglePanel(ui, FindExportPanel()); }

void CDorvoFrame::OnExportSettings() {
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) RunExportSettings(doc, this);
}
void CDorvoFrame::OnPublish() {
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) PublishMovie(doc);
}
void CDorvoFrame::OnTestInBrowser() {
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) TestMovieInBrowser(doc);
}
void CDorvoFrame::OnTestInPlayer() {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  if (!doc || !doc->GetDocObj()) return;
  if (IsCustomPlayerUnset()) {
    CTestPlayerWindow::Test(this, *doc->GetDocObj(), m_pStage);
    return;
  }
  // The custom player of the Player preferences: the movie is written into
  // the Test/Load movie folder and played there.
  CString error;
  if (!TestMovieInCustomPlayer(*doc->GetDocObj(), &error)) AfxMessageBox(error, MB_OK | MB_ICONWARNING);
}
void CDorvoFrame::OnExportProjector() {
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) ExportMovieProjector(doc);
}
void CDorvoFrame::OnPublishFtp() {
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) PublishMovieByFtp(doc);
}
// The start screen is a document without a movie: nothing to publish.
void CDorvoFrame::OnUpdatePublish(CCmdUI* ui) {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  ui->Enable(doc && doc->HasMovieContent());
}
void CDorvoFrame::OnUpdatePublishFtp(CCmdUI* ui) {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  ui->Enable(doc && doc->HasMovieContent() && CanPublishByFtp());
}

void CDorvoFrame::ForgetMovies() {
  COutlinePage::SetTextEditEnder(nullptr);
  // The movies may be deleted once the frame lets them go: the stage must
  // not keep showing one, or a later resize of the frame reads a deleted
  // movie.
  if (m_pStage) m_pStage->OnDocumentClosed(m_pStage->Controller().GetDocument());
  m_pMovies->onMoviesChanged = nullptr;
  m_pMovies->onStartPlaying = nullptr;
  m_pMovies->onStopPlaying = nullptr;
  m_pMovies->onEditEnded = nullptr;
  m_pMovies->canPlay = nullptr;
  m_pMovies->getStageZoom = nullptr;
  m_pMovies->isTypingText = nullptr;
  m_pMovies->typeIntoText = nullptr;
  m_pMovies->keepTypingCaret = nullptr;
  m_pMovies->setStageZoom = nullptr;
  m_pMovies->refreshPanels = nullptr;
  m_pMovies->runFrameCommand = nullptr;
  m_pMovies->getSelectToolState = nullptr;
}

std::tuple<size_t, int, const void*> CDorvoFrame::EditMark(CDorvoDoc* doc) {
  CStateList* states = doc ? doc->GetStateList() : nullptr;
  if (!states) return {0, 0, nullptr};
  return {states->GetCount(), states->GetCurrentIndex(),
          states->GetCount() ? states->GetState(states->GetCount() - 1) : nullptr};
}

void CDorvoFrame::RestartPreviewAfterEdit(CDorvoDoc* doc) {
  if (!m_pStage || !doc || !m_pStage->IsPlaying() || m_pStage->Controller().GetDocument() != doc) return;
  CDocObj* root = doc->GetDocObj();
  if (!root || EditMark(doc) == m_previewEditMark) return;
  root->StopPreviewToRestart();
  // Once the edit is shown: the same kind of preview, on the changed movie.
  CallAfter([this, doc] {
    if (m_bClosing || !m_pMovies || m_pMovies->GetActiveMovieDocument() != doc || !m_pStage || m_pStage->IsPlaying())
      return;
    // The preview starts again with the default tool in hand.
    RevertToDefaultTool(false);
    if (CDocObj* r = doc->GetDocObj()) r->RestartStagePreview();
  });
}

void CDorvoFrame::SetMovies(CMovieDocuments* movies) {
  if (m_pMovies) ForgetMovies();
  m_pMovies = movies;
  if (m_pMovies) {
    // The stage plays the movie it shows, the active one.
    m_pMovies->canPlay = [this](CDorvoDoc* doc) {
      return m_pStage && doc && doc == m_pMovies->GetActiveMovieDocument();
    };
    m_pMovies->onStartPlaying = [this](CDorvoDoc* doc) {
      if (!m_pMovies->canPlay(doc)) return false;
      m_pStage->StopPlaying();
      // The tool is let go before the movie is compiled: a text being
      // typed on the stage is finished and plays as typed.
      RememberCurrentTool();
      m_pStage->Controller().ReleaseTool();
      m_previewEditMark = EditMark(doc);
      if (m_pStage->StartPlaying()) return true;
      RestoreTool();
      return false;
    };
    m_pMovies->onEditEnded = [this](CDorvoDoc* doc) { RestartPreviewAfterEdit(doc); };
    m_pMovies->onStopPlaying = [this](CDorvoDoc* doc) {
      if (m_pStage && doc && m_pStage->Controller().GetDocument() == doc) m_pStage->StopPlaying();
    };
    // Scripts of the movie the stage shows reach its zoom and the frame's
    // commands.
    m_pMovies->getStageZoom = [this](CDorvoDoc* doc, double& zoom) {
      if (!m_pStage || !doc || m_pStage->Controller().GetDocument() != doc) return false;
      zoom = m_pStage->Controller().View().GetZoom();
      return true;
    };
    m_pMovies->setStageZoom = [this](CDorvoDoc* doc, double zoom) {
      if (!m_pStage || !doc || m_pStage->Controller().GetDocument() != doc) return false;
      CStageController& c = m_pStage->Controller();
      c.SetZoom(std::clamp(zoom, CStageView::kMinZoom, CStageView::kMaxZoom),
                CDoublePoint(c.View().GetWindowWidth() / 2.0, c.View().GetWindowHeight() / 2.0));
      return true;
    };
    // The text page's character map types into the text the stage's text
    // tool edits.
    m_pMovies->isTypingText = [this](CDorvoDoc* doc) {
      if (!m_pStage || !doc || m_pStage->Controller().GetDocument() != doc) return false;
      CStageController& c = m_pStage->Controller();
      auto* tool = static_cast<CTextTool*>(c.GetTool(EStageTool::kText));
      return c.GetToolId() == EStageTool::kText && tool && tool->GetEditedText();
    };
    // The outline's menu acts on finished text: what the text tool types
    // is committed before it opens.
    COutlinePage::SetTextEditEnder([this] {
      if (!m_pStage) return;
      CStageController& c = m_pStage->Controller();
      auto* tool = static_cast<CTextTool*>(c.GetTool(EStageTool::kText));
      if (c.GetToolId() == EStageTool::kText && tool && tool->GetEditedText()) tool->Commit();
    });
    m_pMovies->typeIntoText = [this](CDorvoDoc* doc, const CString& chars) {
      if (!m_pMovies->isTypingText(doc)) return false;
      auto* tool = static_cast<CTextTool*>(m_pStage->Controller().GetTool(EStageTool::kText));
      for (int i = 0; i < chars.GetLength(); ++i) tool->OnChar(chars[i]);
      m_pStage->SetFocus();
      return true;
    };
    // The text page's "Enter Text" window changes the text being typed
    // into: the caret stays where it is on the stage.
    m_pMovies->keepTypingCaret = [this](CDorvoDoc* doc, const std::function<bool()>& change) {
      if (!m_pMovies->isTypingText(doc)) return change();
      auto* tool = static_cast<CTextTool*>(m_pStage->Controller().GetTool(EStageTool::kText));
      return tool->KeepCaretAcross(change);
    };
    m_pMovies->refreshPanels = [this](CDorvoDoc*) { RefreshPanels(); };
    m_pMovies->runFrameCommand = [this](CDorvoDoc* doc, UINT id) {
      return doc && doc == m_pMovies->GetActiveMovieDocument() && OnCmdMsg(id, CN_COMMAND, nullptr);
    };
    // The movie's edit permissions read the select tool of the stage that
    // shows it.
    m_pMovies->getSelectToolState = [this](CDorvoDoc* doc, SSelectToolState& state) {
      if (!m_pStage || !doc || m_pStage->Controller().GetDocument() != doc) return false;
      m_pStage->Controller().GetSelectToolState(state);
      return true;
    };
    m_pMovies->onMoviesChanged = [this] {
      if (m_pStage) {
        // The stage shows the frame the timeline's cursor is on.
        if (auto* timeline = dynamic_cast<CSceneObj*>(m_pStage->Controller().GetTimeline()))
          m_pStage->Controller().SetCurrentFrame(timeline->GetCurrentFrame());
        m_pStage->OnDocumentChanged();
      }
      // The tool's options show the movie's settings.
      if (m_pPalette) m_pPalette->UpdateOptionPage();
      UpdateScriptPanel();
      UpdateDocumentView();
      CheckStartPage();
    };
  }
}

int CDorvoFrame::CreateBars() {
  const int result = CXMainFrame::CreateBars();
  if (result < 0) return result;
  // Tabs too narrow for their panels' names show the panels' pictures.
  if (CustomDockManager* dock = GetDockManager())
    dock->SetTabPictureSource([](const CString& key) { return toolbar_pictures::DrawPanel(key); });
  // The twelve toolbars around the docking site, their tips named as the
  // commands are.
  if (CustomDockManager* dock = GetDockManager()) {
    m_pToolbars = std::make_unique<CFrameToolbars>(this, dock->GetDockSite(), [this](UINT id) {
      if (const doccmd::SDocCommand* c = doccmd::FindDocumentCommand(id)) return CString(c->name);
      if (const frame_cmd::SFrameCommand* c = frame_cmd::FindFrameCommand(id)) return CString(c->name);
      for (const MenuCommand& c : GetMenuCommands())
        if (c.id == id) return c.name;
      CString tip;
      if (HasString(id)) SplitPromptAndTip(LoadString(id), nullptr, &tip);
      return tip.IsEmpty() ? CString(u"Command ") + CString::FromUInt(id) : tip;
    });
    if (!m_pToolbars->Create(GetHiddenCommands())) return -1;
  }
  // The effect settings panel, a tab of the Object panel's group.
  if (!CreateDockingPanel(new CEffectSheetDlg, "Effect", CEffectSheetDlg::kTemplateId, 0)) return -1;
  // The effects browser, a tab of the trees' group.
  if (!CreateDockingPanel(new CEffectsBrowserPage, "Effects", CEffectsBrowserPage::kTemplateId, 0)) return -1;
  // The tab strip of the open movies at the status bar's left end.
  if (CXStatusBar* bar = GetStatusBarEx()) {
    auto* strip = new DocumentSelectorTabCtrl(bar);
    strip->SetOwnerStatusBar(bar);
    bar->SetTabStrip(strip);
  }
  if (!movie_panels::Create(*this)) return -1;
  // The components browser and the parameters of the selected component.
  if (!CreateDockingPanel(new CComponentsPage, "Components", 0, 0)) return -1;
  if (!CreateDockingPanel(new CPropListPage, "Parameters", 0, 0)) return -1;
  // File dialogs that want a preview pane or the upload box are the
  // program's own.
  SetClassicFileChooser(&RunClassicFileDialog);
  // The content the frame's menus list, read once now.
  for (EContentTree kind : {EContentTree::kSamples, EContentTree::kLayouts, EContentTree::kEffects, EContentTree::kFilters})
    ReloadContentTree(kind);
  // The panels below start hidden: each builds its controls when it is
  // first shown or reached (the start does not wait for them).
  const auto hidden = [this](XPanelBase* panel, const char* title, UINT templateId) {
    panel->DeferBuilding();
    return CreateDockingPanel(panel, title, templateId, 0);
  };
  // The component authoring panel, hidden until an object is authored.
  if (!hidden(new CAuthorComponentPanel, "Author Component", 0)) return -1;
  if (!hidden(new CAuthorWizardPanel, "Author Wizard", 0)) return -1;
  // The project wizard, hidden until its command shows it.
  if (!hidden(new CProjectWizardPage, "Wizard", 0)) return -1;
  // The Align panel, hidden until its command shows it.
  if (!hidden(new CAlignPage, "Align", CAlignPage::kTemplateId)) return -1;
  // The Tint and Guides panels, hidden until their commands show them.
  if (!hidden(new CColorXformPage, "Tint", CColorXformPage::kTemplateId)) return -1;
  if (!hidden(new CGuidePage, "Guides", CGuidePage::kTemplateId)) return -1;
  if (!hidden(new CReshapePage, "Reshape", CReshapePage::kTemplateId)) return -1;
  // The Export panel, hidden until its command shows it.
  return hidden(new CExportPanel, "Export", 0) ? result : -1;
}

namespace {
constexpr int kSmallHeight = 740, kVerySmallHeight = 640;
}  // namespace

int CDorvoFrame::DefaultLayoutHeight() const {
  const int display = wxDisplay::GetFromWindow(this);
  const int height = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().height;
  return height > kSmallHeight ? GetSize().y : height;
}

bool CDorvoFrame::UsesSmallWorkArea() const { return DefaultLayoutHeight() <= kSmallHeight; }

bool CDorvoFrame::UsesVerySmallWorkArea() const { return DefaultLayoutHeight() <= kVerySmallHeight; }

void CDorvoFrame::ResetToDefaultLayout() {
  CXMainFrame::ResetToDefaultLayout();
  if (m_pToolbars) m_pToolbars->ResetToDefault();
  ShowStandardToolbar(true);
  if (wxStatusBar* bar = GetStatusBar(); bar && !bar->IsShown()) {
    bar->Show();
    SendSizeEvent();
  }
}

void CDorvoFrame::BuildDefaultLayout() {
  if (!GetDockManager()) return;
  DockLayout layout;
  const bool small = UsesSmallWorkArea();
  movie_panels::AddToDefaultLayout(layout, small, UsesVerySmallWorkArea());
  // The reshape boxes go with the transform boxes: their own group's tab
  // on a tall screen, another tab of the Properties group on a small one.
  if (small) {
    // The Properties group's tabs read Parameters, Transform, Reshape.
    layout.DockAsTab(u"CPropListPage", u"CObjectPage");
    layout.DockAsTab(u"CTransformPage", u"CObjectPage");
    layout.DockAsTab(u"CReshapePage", u"CObjectPage");
  } else {
    layout.DockAsTab(u"CReshapePage", u"CTransformPage");
    layout.DockAsTab(u"CPropListPage", u"CObjectPage");
    layout.Activate(u"CTransformPage");
  }
  layout.DockAsTab(u"CComponentsPage", u"COutlinePage");
  layout.Activate(u"COutlinePage");
  layout.Activate(u"CObjectPage");
  layout.DockAsTab(u"CEffectSheetDlg", u"COutlinePage");
  layout.Activate(u"COutlinePage");
  // Built whole and shown once; it counts as a change of the arrangement.
  GetDockManager()->SetLayout(layout);
  GetDockManager()->SetLayoutChanged();
}

namespace {

// Commands that this run of the program does not offer at all: the hidden
// ones, Reset Settings (reached from its own dialog, not the menus), FTP
// upload without the upload library, and the component authoring commands
// while authoring is off.
// The layout commands at the top of the Window menu, below the layout
// files.
constexpr std::pair<UINT, const char*> kWindowLayoutCommands[] = {{cmd::kSaveLayout, "&Save Layout..."},
                                                                  {cmd::kLoadLayout, "L&oad Layout..."},
                                                                  {cmd::kLayoutPreferences, "&Edit Layouts..."}};

bool IsCommandLeftOutOfMenus(UINT id, const std::vector<UINT>& hidden) {
  if (!id) return false;
  if (std::find(hidden.begin(), hidden.end(), id) != hidden.end()) return true;
  if (id == cmd::kResetSettings) return true;
  if (id == frame_cmd::kFtpDialog && !CUpwinchModule::Instance().IsLoaded()) return true;
  if (!IsComponentAuthoringAllowed())
    for (UINT authoring : {UINT(component_commands::kAuthorWizard), UINT(frame_cmd::kAuthorWizardPanel),
                           UINT(component_commands::kAuthorComponent), UINT(doccmd::kSaveAsComponent),
                           UINT(frame_cmd::kAuthorComponentPanel)})
      if (id == authoring) return true;
  return false;
}

}  // namespace

void CDorvoFrame::FillMenuFromModel(wxMenu* menu, const std::vector<cmd::MenuItem>& items) {
  const std::vector<UINT> hidden = GetHiddenCommands();
  auto fill = [&](auto& self, wxMenu* menu, const std::vector<cmd::MenuItem>& items) -> void {
    for (const cmd::MenuItem& item : items) {
      if (IsCommandLeftOutOfMenus(item.id, hidden)) continue;
      // A submenu has no command of its own.
      if (!item.submenu.empty()) {
        auto* sub = new wxMenu;
        self(self, sub, item.submenu);
        menu->AppendSubMenu(sub, ToWx(cmd::MenuItemText(item)));
      } else if (!item.id) {
        menu->AppendSeparator();
      } else if (item.id == effect_menus::kPlaceholder) {
        // Filled for the selected object each time the menus open.
        m_pEffectMenu = effect_menus::MakeEffectMenuFor(nullptr);
        menu->AppendSubMenu(m_pEffectMenu, ToWx(cmd::MenuItemText(item)));
      } else if (item.id == cmd::kSamplesPlaceholder) {
        m_pSamplesMenu = new wxMenu;
        menu->AppendSubMenu(m_pSamplesMenu, ToWx(cmd::MenuItemText(item)));
      } else if (item.id == cmd::kRecentProjectsPlaceholder || item.id == cmd::kRecentMoviesPlaceholder) {
        const bool projects = item.id == cmd::kRecentProjectsPlaceholder;
        SRecentSubmenu& recent = projects ? m_recentProjects : m_recentMovies;
        // A submenu taken out of the menus it replaces is the frame's own.
        if (recent.removed) delete recent.item;
        (projects ? m_pRecentProjectsMenu : m_pRecentMenu) = new wxMenu;
        recent = {menu->AppendSubMenu(projects ? m_pRecentProjectsMenu : m_pRecentMenu, ToWx(cmd::MenuItemText(item))),
                  false};
        m_pRecentParent = menu;
      } else if (item.check) {
        wxMenuItem* added = menu->AppendCheckItem(WxIdFromCommand(item.id), ToWx(cmd::MenuItemText(item)));
        if (item.radio) DrawMenuItemAsRadio(added);
      } else {
        menu->Append(WxIdFromCommand(item.id), ToWx(cmd::MenuItemText(item)));
      }
    }
  };
  fill(fill, menu, items);
  // Left-out commands must not leave separators side by side (the lists
  // filled later start empty, so empty sub-menus stay).
  TidyMenuSeparators(menu);
  if (menu == m_pRecentParent && m_recentMovies.item) {
    // The recent lists go back after the item in front of them.
    const wxMenuItemList& list = menu->GetMenuItems();
    const int at = list.IndexOf(m_recentMovies.item);
    m_pRecentAnchor = at > 0 ? list.Item(size_t(at - 1))->GetData() : nullptr;
  }
}

void CDorvoFrame::PlaceRecentSubmenus() {
  if (!m_pRecentParent) return;
  // An empty list shows no submenu at all; a filled one is back at its
  // place, the movies before the projects.
  const wxMenuItemList& list = m_pRecentParent->GetMenuItems();
  const int anchor = m_pRecentAnchor ? list.IndexOf(m_pRecentAnchor) : wxNOT_FOUND;
  size_t at = anchor == wxNOT_FOUND ? 0 : size_t(anchor + 1);
  for (SRecentSubmenu* recent : {&m_recentMovies, &m_recentProjects}) {
    if (!recent->item || !recent->item->GetSubMenu()) continue;
    const bool filled = recent->item->GetSubMenu()->GetMenuItemCount() > 0;
    if (filled && recent->removed) {
      m_pRecentParent->Insert(std::min(at, m_pRecentParent->GetMenuItemCount()), recent->item);
      recent->removed = false;
    } else if (!filled && !recent->removed) {
      m_pRecentParent->Remove(recent->item);
      recent->removed = true;
    }
    if (!recent->removed) ++at;
  }
}

std::vector<MenuCommand> CDorvoFrame::GetMenuCommands() {
  // From the command table, not the menu bar: the bar may be the short
  // start-up one, and the Edit and Modify menus drop what does not apply.
  if (!m_menuCommands.empty()) return m_menuCommands;
  const std::vector<UINT> hidden = GetHiddenCommands();
  std::vector<MenuCommand> out;
  auto walk = [&](auto& self, const std::vector<cmd::MenuItem>& items, const CString& category) -> void {
    for (const cmd::MenuItem& item : items) {
      if (!item.submenu.empty()) {
        self(self, item.submenu, category);
        continue;
      }
      if (!item.id || !item.text || !IsCustomisableCommand(item.id) || IsCommandLeftOutOfMenus(item.id, hidden))
        continue;
      if (item.id == cmd::kRecentMoviesPlaceholder || item.id == cmd::kRecentProjectsPlaceholder ||
          item.id == cmd::kSamplesPlaceholder)
        continue;
      out.push_back({category, item.id, FromWx(wxMenuItem::GetLabelText(ToWx(cmd::MenuItemText(item))))});
    }
  };
  CString window;
  for (const cmd::Menu& m : cmd::MainMenus()) {
    const CString title = FromWx(wxMenuItem::GetLabelText(ToWx(cmd::MenuTitle(m))));
    walk(walk, m.items, title);
    if (m.id == cmd::kMenuWindow) window = title;
  }
  // The Window menu's own commands (the menu fills itself as it opens).
  for (const auto& [id, text] : kWindowLayoutCommands)
    out.push_back({window, id, FromWx(wxMenuItem::GetLabelText(ToWx(cmd::CommandMenuText(id, text))))});
  m_menuCommands = out;
  return out;
}

wxMenuBar* CDorvoFrame::BuildMenuBar() {
  auto* bar = new wxMenuBar;
  for (const cmd::Menu& m : cmd::MainMenus()) {
    auto* menu = new wxMenu;
    FillMenuFromModel(menu, m.items);
    if (m.id == cmd::kMenuWindow) m_pWindowMenu = menu;
    m_menuIds[menu] = m.id;
    bar->Append(menu, ToWx(cmd::MenuTitle(m)));
  }
  // The wizard's menus wait aside until the wizard leads.
  BuildWizardMenus();
  return bar;
}

void CDorvoFrame::BuildWizardMenus() {
  if (!m_wizardMenus.empty()) return;
  for (const cmd::Menu& m : cmd::WizardMenus()) {
    auto* menu = new wxMenu;
    FillMenuFromModel(menu, m.items);
    m_wizardMenus.emplace_back(ToWx(cmd::MenuTitle(m)), menu);
  }
}

UINT CDorvoFrame::MenuIdOf(wxMenu* menu) const {
  const auto it = m_menuIds.find(menu);
  return it == m_menuIds.end() ? 0 : it->second;
}

wxMenu* CDorvoFrame::MainMenuOnBar(UINT id) const {
  // By the menu's id, never its title: a language library names it.
  if (wxMenuBar* bar = GetMenuBar())
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
      if (MenuIdOf(bar->GetMenu(i)) == id) return bar->GetMenu(i);
  return nullptr;
}

std::vector<UINT> CDorvoFrame::GetStandardToolbarButtons() {
  return {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, 0, cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, 0,
          cmd::kEditUndo, cmd::kEditRedo};
}

void CDorvoFrame::AddBasicCommands(std::vector<UINT>& list) {
  for (UINT id : {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, cmd::kAppExit, cmd::kEditCut, cmd::kEditCopy,
                  cmd::kEditPaste, cmd::kEditUndo, cmd::kEditRedo, cmd::kAppAbout, cmd::kToggleToolbar,
                  cmd::kPreferences, cmd::kCustomize})
    list.push_back(id);
}

BOOL CDorvoFrame::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
  // Select All in a text field (also the text of a combo box or a spin
  // field) selects the field's text; the script editor (not a plain field)
  // leaves it to the movie, which selects the script's events.
  if (nID == cmd::kEditSelectAll && nCode != CN_QUERY_HANDLER) {
    wxWindow* field = wxWindow::FindFocus();
    wxString text;
    if (field && wxGetTopLevelParent(field) == this && GetTextFieldText(field, &text)) {
      if (nCode == CN_UPDATE_COMMAND_UI && pCmdUI) {
        pCmdUI->Enable(!text.IsEmpty());
      } else if (nCode == CN_COMMAND) {
        SelectAllTextFieldText(field);
      }
      return TRUE;
    }
  }
  // Copy, Cut and Paste from the menus or the toolbar while the keyboard is
  // in the script editor act on its text, as its own keys do, and are on as
  // its context menu offers them.
  if ((nID == cmd::kEditCopy || nID == cmd::kEditCut || nID == cmd::kEditPaste) && nCode != CN_QUERY_HANDLER) {
    auto* editor = dynamic_cast<CScriptEditorCtrl*>(wxWindow::FindFocus());
    if (editor && wxGetTopLevelParent(editor) == this) {
      const int item = nID == cmd::kEditCopy  ? CScriptEditorCtrl::kMenuCopy
                       : nID == cmd::kEditCut ? CScriptEditorCtrl::kMenuCut
                                              : CScriptEditorCtrl::kMenuPaste;
      const bool on = editor->IsClipboardCommandOn(item);
      if (nCode == CN_UPDATE_COMMAND_UI && pCmdUI)
        pCmdUI->Enable(on);
      else if (nCode == CN_COMMAND && on)
        editor->RunContextCommand(item);
      return TRUE;
    }
  }
  // Without a view of its own the active movie sees the command first, as a
  // view would hand it to its document.
  // The commands that open a dialog first (a dialog may also hand its
  // command on to the movie).
  if (m_pMovies && RouteDialogCommand(nID, nCode, pCmdUI, m_pMovies->GetActiveMovieDocument())) return TRUE;
  if (m_pMovies && RouteComponentCommand(nID, nCode, pCmdUI, m_pMovies->GetActiveMovieDocument())) return TRUE;
  if (m_pMovies && RouteMediaCommand(nID, nCode, pCmdUI, m_pMovies->GetActiveMovieDocument())) return TRUE;
  if (m_pStage && m_pStage->Commands().OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  if (!m_pActiveView && m_pMovies)
    if (CDorvoDoc* doc = m_pMovies->GetActiveMovieDocument(); doc && doc->OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  if (frame_cmd::RouteFrameCommand(*this, nID, nCode, pCmdUI)) return TRUE;
  return CXMainFrame::OnCmdMsg(nID, nCode, pCmdUI);
}

void CDorvoFrame::OnMenuOpen(wxMenuEvent& e) {
  // Preparing asks every command whether it applies, and one that asks the
  // clipboard waits in a loop of the toolkit's, where the keys already
  // typed open the next menu: that one is not prepared again while this one
  // is, since preparing rebuilds the menus whose items the first is walking.
  // A window's own popup is prepared by its window: the menu bar's menus
  // are left as they are (rebuilding them there only asked the clipboard
  // while the popup was opening, and keys typed into it meanwhile were lost).
  const wxMenu* opening = e.GetMenu();
  if (m_bPreparingMenus || (opening && GetMenuBar() && opening->GetMenuBar() != GetMenuBar())) {
    e.Skip();
    return;
  }
  {
    // Both are put back however preparing ends: a failure there must not
    // leave every later menu unprepared.
    CScopedValueRestore<bool> preparing(m_bPreparingMenus, true);
    CScopedValueRestore<wxMenu*> menu(m_pOpeningMenu, e.GetMenu());
    ForgetClipboardAnswers();
    PrepareMenus();
  }
  e.Skip();
}

namespace {

std::vector<CDorvoDoc*> WindowListDocuments() {
  return GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, false);
}

// The menu items of a content tree's menu model, sub-folders as submenus
// (`checkable`: the files' items can carry a check mark).
void AppendContentFileMenu(wxMenu& menu, const SFileMenu& model, bool checkable) {
  for (const SFileMenuItem& item : model.items) {
    if (item.popup) {
      auto* sub = new wxMenu;
      AppendContentFileMenu(*sub, *item.popup, checkable);
      menu.AppendSubMenu(sub, ToWx(item.text));
    } else if (item.IsSeparator()) {
      menu.AppendSeparator();
    } else if (checkable) {
      menu.AppendCheckItem(WxIdFromCommand(item.id), ToWx(item.text));
    } else {
      menu.Append(WxIdFromCommand(item.id), ToWx(item.text));
    }
  }
}

// Whether `menu` is `outer` or lies inside it: a menu that is opening keeps
// its items.
bool IsMenuWithin(const wxMenu* menu, const wxMenu* outer) {
  for (; menu; menu = menu->GetParent())
    if (menu == outer) return true;
  return false;
}

// Empties `menu` and fills it with the kind's tree (scanned when it is
// still empty), its files as the commands first..last; one disabled item
// says when there is nothing to list.
void FillContentFileMenu(wxMenu& menu, EContentTree kind, UINT placeholder, UINT first, UINT last,
                         bool checkable = false) {
  while (menu.GetMenuItemCount()) menu.Destroy(menu.FindItemByPosition(0));
  LoadContentTreeIfEmpty(kind);
  SFileMenu model;
  model.Add(CString(u"-"), placeholder);
  GetContentTree(kind).FillMenu(model, placeholder, first, last);
  AppendContentFileMenu(menu, model, checkable);
  // Named in the language by the list's placeholder command.
  if (!menu.GetMenuItemCount()) menu.Append(wxID_ANY, ToWx(cmd::CommandMenuText(placeholder, "(None)")))->Enable(false);
}

}  // namespace

CDocument* CDorvoFrame::GetWindowListDocument(int index) {
  const std::vector<CDorvoDoc*> docs = WindowListDocuments();
  const int count = int(docs.size());
  CDorvoDoc* active = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  // With more than nine movies, the ninth item shows the active one and
  // the tenth is not a movie.
  if (count > 9 && index == 8 && active) return active;
  if (count > 9 && index == 9) return nullptr;
  return index >= 0 && index < count ? docs[size_t(index)] : nullptr;
}

namespace {

const std::vector<UINT>& EditCommandsDroppedWhenDisabled() {
  static const std::vector<UINT> kDropped = {stage_cmd::kCloseMovieClip, doccmd::kEditLinked,
                                             doccmd::kEditInLayout,      stage_cmd::kEditInPlace,
                                             stage_cmd::kCollapse,       doccmd::kCloseSymbolEditor};
  return kDropped;
}

// The same as the menu items' ids, which the toolkit's items carry.
const std::vector<UINT>& EditItemsDroppedWhenDisabled() {
  static const std::vector<UINT> kDropped = [] {
    std::vector<UINT> ids;
    for (UINT command : EditCommandsDroppedWhenDisabled()) ids.push_back(UINT(WxIdFromCommand(command)));
    return ids;
  }();
  return kDropped;
}

// What the commands of `items` (those of `only`, when given) answer now:
// whether each is enabled and the text it asks for, as one text.
void AnswersOfItems(const std::vector<cmd::MenuItem>& items, CCmdTarget* target, const std::vector<UINT>* only,
                    std::string& out) {
  for (const cmd::MenuItem& item : items) {
    if (!item.submenu.empty()) {
      out += '[';
      AnswersOfItems(item.submenu, target, only, out);
      out += ']';
      continue;
    }
    if (!item.id || (only && std::find(only->begin(), only->end(), item.id) == only->end())) continue;
    wxUpdateUIEvent e(WxIdFromCommand(item.id));
    const bool routed = RouteUpdateUI(target, e, true);
    out += std::to_string(item.id);
    out += routed && e.GetSetEnabled() && !e.GetEnabled() ? '-' : '+';
    if (routed && e.GetSetText()) out += e.GetText().utf8_string();
    out += ';';
  }
}

}  // namespace

void CDorvoFrame::RenewModelMenus() {
  // Once something happened, and not while a menu is prepared or an item's
  // command runs (the menu keeps the item until the command has ended).
  if (!m_bModelMenusStale || m_bClosing || m_bPreparingMenus || IsRunningMenuCommand()) return;
  m_bModelMenusStale = false;
  if (PrepareModelMenus(false)) TakeMenuKeysNow(this);
}

bool CDorvoFrame::PrepareModelMenus(bool opening) {
  // The Modify menu offers only what applies now, and the Edit menu drops
  // its symbol and movie clip commands that do not: both are made afresh
  // from their model when that changes, so that a command that applies
  // again comes back. The wizard's own Edit menu is not theirs.
  if (m_menuChoice == frame_menus::EMenuChoice::kWizard) return false;
  bool made = false;
  for (const cmd::Menu& m : cmd::MainMenus()) {
    const bool isModify = m.id == cmd::kMenuModify, isEdit = m.id == cmd::kMenuEdit;
    if (!isModify && !isEdit) continue;
    wxMenu* menu = MainMenuOnBar(m.id);
    if (!menu) continue;
    if (IsMenuWithin(m_pOpeningMenu, menu) && m_pOpeningMenu != menu) continue;
    // Not under the user's pointer: a menu on the screen waits until it
    // has closed.
    if (!opening && IsMenuOnScreen(menu)) {
      m_bModelMenusStale = true;
      continue;
    }
    // The Edit menu asks only its dropped commands: the others stay, and
    // some (Paste) would ask the clipboard.
    std::string answers;
    AnswersOfItems(m.items, this, isEdit ? &EditCommandsDroppedWhenDisabled() : nullptr, answers);
    std::string& last = m_modelMenuAnswers[menu];
    if (menu->GetMenuItemCount() && last == answers) {
      // As it opens, with the keys and marks as they are now.
      if (opening) {
        ShowKeysInMenu(menu);
        UpdateMenuCmdUI(menu, this);
      }
      continue;
    }
    last = answers;
    ClearMenu(menu);
    FillMenuFromModel(menu, m.items);
    // With the keys the user gave the commands.
    ShowKeysInMenu(menu);
    UpdateMenuCmdUI(menu, this);
    RemoveDisabledMenuItems(menu, isModify ? nullptr : &EditItemsDroppedWhenDisabled());
    made = true;
  }
  return made;
}

void CDorvoFrame::PrepareMenus() {
  const bool mainMenus = m_menuChoice != frame_menus::EMenuChoice::kWizard;
  PrepareModelMenus(true);
  // Delete of the Edit menu offers to clear just the scripts or effects of
  // the selection, and Edit Linked names the symbol, as the stage's menu.
  wxMenu* edit = mainMenus ? MainMenuOnBar(cmd::kMenuEdit) : nullptr;
  if (wxMenuBar* bar = GetMenuBar(); bar && edit) {
    CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    const std::vector<CSymbolObj*> selected =
        root && root->GetChildCount() ? root->GetSelectedObjects() : std::vector<CSymbolObj*>();
    const bool scriptText = doc && m_pMovies->HasScriptTextSelection(doc);
    if (!IsMenuWithin(m_pOpeningMenu, edit) || m_pOpeningMenu == edit)
      stage_menus::PrepareDeleteMenu(*edit, selected, scriptText);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
      stage_menus::NameLinkedSymbol(*bar->GetMenu(i), selected.empty() ? nullptr : selected.front(),
                                    ToWx(cmd::CommandMenuText(doccmd::kEditLinked, "Edit Linke&d Symbol")));
  }
  if (m_pEffectMenu) {
    CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
    CSymbolObj* object = nullptr;
    if (CDocObj* root = doc ? doc->GetDocObj() : nullptr) {
      const std::vector<CSymbolObj*> selected = root->GetSelectedObjects();
      if (!selected.empty()) object = selected.front();
    }
    effect_menus::RefillEffectMenu(*m_pEffectMenu, object);
  }
  // The content menus are refilled before they open, never while they (or
  // a folder inside them) are opening.
  if (m_pSamplesMenu && !IsMenuWithin(m_pOpeningMenu, m_pSamplesMenu))
    FillContentFileMenu(*m_pSamplesMenu, EContentTree::kSamples, cmd::kSamplesPlaceholder, cmd::kSampleFirst,
                        cmd::kSampleLast);
  PrepareListMenus();
  if (m_pWindowMenu && m_pLayoutsMenu && !IsMenuWithin(m_pOpeningMenu, m_pLayoutsMenu))
    FillContentFileMenu(*m_pLayoutsMenu, EContentTree::kLayouts, cmd::kLayoutsPlaceholder, cmd::kLayoutFirst,
                        cmd::kLayoutLast, true);
}

namespace {

using ListMenuItems = std::vector<std::tuple<int, wxString, wxString>>;

// Makes `menu` from item `from` on hold `items` (command, text, help),
// touching it only when it holds something else than it was given last
// (`last`).
void FillMenuFrom(wxMenu& menu, size_t from, const ListMenuItems& items, bool checkable, ListMenuItems& last) {
  if (menu.GetMenuItemCount() == from + items.size() && last == items) return;
  while (menu.GetMenuItemCount() > from) menu.Destroy(menu.FindItemByPosition(from));
  for (const auto& [id, text, help] : items)
    checkable ? menu.AppendCheckItem(id, text, help) : menu.Append(id, text, help);
  last = items;
}

}  // namespace

void CDorvoFrame::PrepareListMenus() {
  // The lists that grow and shrink (the recent movies and projects, the
  // open movies) are brought up to date whenever the frame is idle, not as
  // their menu opens: the toolkit sizes a menu before it says that it
  // opens, and one that gained items then shows scroll arrows over its
  // last items (the movie list, Exit). A list that is up to date is not
  // touched.
  if (m_pRecentMenu) {
    ListMenuItems items;
    if (m_pRecent)
      for (int i = 0; i < int(m_pRecent->GetEntries().size()) && i < 8; ++i)
        items.emplace_back(WxIdFromCommand(cmd::kRecentFirst + UINT(i)), ToWx(m_pRecent->GetMenuText(i)), wxString());
    FillMenuFrom(*m_pRecentMenu, 0, items, false, m_listMenus[m_pRecentMenu]);
  }
  if (m_pRecentProjectsMenu) {
    // Each project by its shortened name; the full path in its help text.
    ListMenuItems items;
    const CString folder = m_pRecentProjects ? FromWx(wxGetCwd()) : CString();
    if (m_pRecentProjects)
      for (int i = 0; i < int(m_pRecentProjects->GetEntries().size()) && i < 8; ++i)
        items.emplace_back(WxIdFromCommand(cmd::kRecentProjectFirst + UINT(i)),
                           ToWx(CString(u"&") + CString::FromUInt(UINT(i + 1)) + u" " +
                                m_pRecentProjects->GetDisplayName(i, folder)),
                           ToWx(m_pRecentProjects->GetEntries()[size_t(i)]));
    FillMenuFrom(*m_pRecentProjectsMenu, 0, items, false, m_listMenus[m_pRecentProjectsMenu]);
  }
  PlaceRecentSubmenus();
  if (m_pWindowMenu) {
    // The layout files (a submenu that stays) and the layout commands
    // first, then the open movies.
    constexpr size_t kFixedItems = 2 + std::size(kWindowLayoutCommands);
    if (!m_pLayoutsMenu) {
      m_pLayoutsMenu = new wxMenu;
      m_pWindowMenu->Insert(0, wxID_ANY, ToWx(cmd::MenuItemText(cmd::Submenu(cmd::kMenuLayouts, "&Layouts", {}))),
                            m_pLayoutsMenu);
      size_t at = 1;
      for (const auto& [id, text] : kWindowLayoutCommands)
        m_pWindowMenu->Insert(at++, WxIdFromCommand(id), ToWx(cmd::CommandMenuText(id, text)));
      m_pWindowMenu->InsertSeparator(at);
      FillContentFileMenu(*m_pLayoutsMenu, EContentTree::kLayouts, cmd::kLayoutsPlaceholder, cmd::kLayoutFirst,
                          cmd::kLayoutLast, true);
    }
    const std::vector<CDorvoDoc*> docs = WindowListDocuments();
    CDorvoDoc* active = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
    ListMenuItems items;
    for (int i = 0; i < int(docs.size()) && i < 10; ++i) {
      const UINT id = cmd::kWindowListFirst + UINT(i);
      CString text;
      if (docs.size() > 9 && i == 9) {
        text = LoadString(cmd::kWindowListLast);
      } else {
        text = (i == 9 ? CString(u"1&0 ") : CString(u"&") + CString::FromUInt(UINT(i + 1)) + u" ") +
               MakeDocumentLabel(GetWindowListDocument(i));
      }
      items.emplace_back(WxIdFromCommand(id), ToWx(text), wxString());
    }
    FillMenuFrom(*m_pWindowMenu, kFixedItems, items, true, m_listMenus[m_pWindowMenu]);
    for (int i = 0; i < int(items.size()); ++i) {
      wxMenuItem* item = m_pWindowMenu->FindItemByPosition(kFixedItems + size_t(i));
      const bool on = active && GetWindowListDocument(i) == active;
      if (item->IsChecked() != on) item->Check(on);
    }
  }
}

void CDorvoFrame::OnWindowList(UINT id) {
  const int index = int(id - cmd::kWindowListFirst);
  auto* doc = static_cast<CDorvoDoc*>(GetWindowListDocument(index));
  // The tenth item of a long list lists them all.
  if (index == 9 && WindowListDocuments().size() > 9) {
    DocumentSelectorDialog dlg(this);
    dlg.DoModal();
    return;
  }
  if (!doc || !m_pMovies || doc == m_pMovies->GetActiveMovieDocument()) return;
  m_pMovies->ActivateDocument(doc, true);
}

void CDorvoFrame::OnUpdateWindowList(CCmdUI* ui) { ui->Enable(TRUE); }

void CDorvoFrame::OnSampleFile(UINT id) {
  CFileSpec file;
  if (!GetFileForCommand(id, file) || !m_pMovies) return;
  // Samples added since the menu was made show the next time it opens.
  ReloadContentTree(EContentTree::kSamples);
  OpenSampleFile(file);
}

void CDorvoFrame::OpenSampleFile(const CFileSpec& file) {
  if (!FileExists(file)) {
    AfxMessageBox(file.GetFullPath() + u"\n" + LoadString(6151), MB_OK | MB_ICONWARNING);
    return;
  }
  m_pMovies->OpenDocumentFile(file.GetFullPath());
}

void CDorvoFrame::OnSampleByIndex(UINT id) {
  CFileSpec file;
  // Only an entry the tree has: the links outnumber the samples installed.
  if (!m_pMovies || !GetSampleFilePath(int(id - cmd::kSampleByIndexFirst), file)) return;
  OpenSampleFile(file);
}

void CDorvoFrame::OnUpdateSampleByIndex(CCmdUI* ui) {
  ui->Enable(int(ui->m_nID - cmd::kSampleByIndexFirst) < GetSampleTreeRoot());
}

void CDorvoFrame::OnToggleStatusBar() {
  if (wxStatusBar* s = GetStatusBar()) {
    s->Show(!s->IsShown());
    SendSizeEvent();
  }
}

void CDorvoFrame::GetStatusIndicators(UINT* ids, int& count) {
  CXMainFrame::GetStatusIndicators(ids, count);
  for (UINT id : {StatusPanes::kTabSpace, StatusPanes::kPosition, StatusPanes::kSize}) ids[count++] = id;
}

void CDorvoFrame::ShowStatusCoordinates(double x, double y) {
  SetStatusCoordinates(x, y);
  RefreshStatusBar();
}

void CDorvoFrame::QueueStatusBarUpdate() { m_pMessages->Post(frame_msg::kQueueUpdateStatusBar); }

void CDorvoFrame::RefreshStatusBar() {
  if (CXStatusBar* bar = GetStatusBarEx()) bar->UpdatePanes(this);
}

void CDorvoFrame::SetPaneText(CCmdUI* ui, const CString& text) {
  if (CXStatusBar* bar = GetStatusBarEx()) {
    const int index = int(ui->m_nIndex);
    // Room for the field's frame and, in the last pane, the size grip.
    bar->SetPaneWidth(index, bar->GetTextExtent(ToWx(text)).x + 44);
  }
  ui->SetText(text);
  ui->Enable(!text.IsEmpty());
}

void CDorvoFrame::OnUpdatePositionPane(CCmdUI* ui) {
  if (std::optional<CString> text = m_status.PositionText(false)) SetPaneText(ui, *text);
}

void CDorvoFrame::OnUpdateSizePane(CCmdUI* ui) {
  if (std::optional<CString> text = m_status.SizeText()) SetPaneText(ui, *text);
}

void CDorvoFrame::OnUpdateToggleStatusBar(CCmdUI* ui) { ui->SetCheck(GetStatusBar() && GetStatusBar()->IsShown()); }

CString CDorvoFrame::FindHelpFile() { return help::CurrentHelpFile(); }

// ---- the frame's command table ----------------------------------------------

bool CDorvoFrame::HasPanelOfClass(const CString& panelClass) const {
  return !panelClass.IsEmpty() && XDockingDialogBar::FindByClassName(panelClass, false) != nullptr;
}

bool CDorvoFrame::IsPanelOfClassVisible(const CString& panelClass) const {
  XDockingDialogBar* bar = panelClass.IsEmpty() ? nullptr : XDockingDialogBar::FindByClassName(panelClass, false);
  return bar && GetDockManager() && GetDockManager()->IsPanelInFront(bar->GetPanelKey());
}

void CDorvoFrame::TogglePanelOfClass(const CString& panelClass) {
  if (IsProjectWizardMode() || !GetDockManager()) return;
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(panelClass);
  if (!bar) return;
  if (GetDockManager()->IsPanelInFront(bar->GetPanelKey())) {
    HidePanelBar(bar);
  } else {
    ShowPanelBar(bar);
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar)) panel->RefreshPanel();
    if (bar == m_pScriptBar) UpdateScriptPanel();
  }
}

void CDorvoFrame::ShowLayoutTab() {
  if (ViewHostWnd* host = GetDockManager() ? GetDockManager()->GetViewHost() : nullptr) host->SetOwnTabActive(true);
}

bool CDorvoFrame::IsLayoutTabShown() const {
  ViewHostWnd* host = GetDockManager() ? GetDockManager()->GetViewHost() : nullptr;
  return host && host->IsOwnTabActive();
}

CTimelineCtrl* CDorvoFrame::GetTimelineCtrl() const {
  auto* page = dynamic_cast<CTimelinePage*>(XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"), false));
  return page ? page->GetTimelineCtrl() : nullptr;
}

std::vector<UINT> CDorvoFrame::GetHiddenCommands() const {
  std::vector<UINT> hidden;
  if (LoadString(7115).CompareNoCase(CString(u"TRUE")) != 0) hidden.push_back(frame_cmd::kUndoHistoryPanel);
  auto* app = dynamic_cast<CXWinApp*>(wxTheApp);
  if (!app || !app->IsContextHelpEnabled()) hidden.push_back(57669);
  return hidden;
}

UINT CDorvoFrame::ClipboardKeyCommand(int code, bool shift, bool ctrl, bool alt) {
  if (alt) return 0;
  const bool del = code == WXK_DELETE || code == WXK_NUMPAD_DELETE;
  const bool ins = code == WXK_INSERT || code == WXK_NUMPAD_INSERT;
  if (del && shift && !ctrl) return cmd::kEditCut;
  if (ins && shift && !ctrl) return cmd::kEditPaste;
  if (ins && ctrl && !shift) return cmd::kEditCopy;
  return 0;
}

bool CDorvoFrame::MayTakeToolKey(wxWindow* focus) const {
  if (!IsFrameKeyFocus(focus)) return false;
  // A movie playing on the stage keeps its letters.
  return !(m_pStage && m_pStage->IsPlaying());
}

bool CDorvoFrame::IsFrameKeyFocus(wxWindow* focus) const {
  // Grids start editing a cell with the letter typed on it.
  // So do the combo boxes drawn by the program (a font name is typed).
  static const wxClassInfo* const kTypedInto[] = {
      wxClassInfo::FindClass("wxGrid"),          wxClassInfo::FindClass("wxPropertyGrid"),
      wxClassInfo::FindClass("wxDataViewCtrl"),  wxClassInfo::FindClass("wxComboCtrl"),
      wxClassInfo::FindClass("wxComboCtrlBase"), wxClassInfo::FindClass("wxOwnerDrawnComboBox"),
      wxClassInfo::FindClass("wxBitmapComboBox"), wxClassInfo::FindClass("wxSearchCtrl")};
  // Typing goes to the field that has the keyboard.
  for (wxWindow* w = focus; w && w != this; w = w->GetParent()) {
    for (const wxClassInfo* kind : kTypedInto)
      if (kind && w->IsKindOf(kind)) return false;
    if (dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxComboBox*>(w) || dynamic_cast<wxStyledTextCtrl*>(w) ||
        dynamic_cast<wxSpinCtrl*>(w) || dynamic_cast<wxSpinCtrlDouble*>(w) || dynamic_cast<wxToolBar*>(w) ||
        IsScriptEditorWindow(w))
      return false;
    // A window that is not the frame's own (a dialog) keeps its keys.
    if (w->IsTopLevel()) return false;
  }
  return StageTakesToolKeys();
}

bool CDorvoFrame::StageTakesToolKeys() const {
  if (!m_pStage) return true;
  if (m_pStage->IsPlaying()) return false;
  // A text typed on the stage takes its letters.
  return !(m_pStage->Controller().GetToolId() == EStageTool::kText && m_pStage->Controller().GetTool() &&
           m_pStage->Controller().GetTool()->IsDragging());
}

void CDorvoFrame::UpdateMinimumSize() {
  if (m_bClosing) return;
  wxSize least(400, 350);
  CustomDockManager* dock = GetDockManager();
  wxWindow* site = dock ? dock->GetSite() : nullptr;
  wxWindow* view = dock ? dock->GetViewHost() : nullptr;
  if (m_pStage && m_pStage->IsShownOnScreen() && site && view && m_pStage->GetParent() == view) {
    // What is around the stage in its view stays; the stage itself keeps
    // 200 by 100. The docked panels give way to them (they fold), so what
    // the window needs is the rest of it (the menus, toolbars, status
    // bar) with that view: a small screen still takes it.
    const wxSize stage = m_pStage->GetSize();
    wxSize inView(view->GetSize().x - stage.x + 200, view->GetSize().y - stage.y + 100);
    // The tools beside the stage keep their View group and a column that
    // can show its scroll bar.
    if (CStagePalette* palette = GetPalette(); palette && palette->GetParent() == view && !palette->IsWizardRow())
      inView.y = std::max(inView.y, view->GetSize().y - palette->GetSize().y + palette->LeastHeight());
    dock->SetLeastViewSize(inView);
    const wxSize frame = GetSize(), room = site->GetSize();
    const wxSize leastSite = dock->GetLeastSiteSize();
    least.IncTo(wxSize(frame.x - room.x + leastSite.x, frame.y - room.y + leastSite.y));
  } else if (m_pStage && m_pStage->IsShownOnScreen()) {
    // What is around the stage stays; the stage itself keeps 200 by 100.
    const wxSize frame = GetSize(), stage = m_pStage->GetSize();
    least = wxSize(frame.x - std::max(0, stage.x - 200), frame.y - std::max(0, stage.y - 100));
  }
  if (least != GetMinSize()) SetMinSize(least);
}

bool CDorvoFrame::SwitchMovie(bool forward) {
  CDorvoDoc* active = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  // A dialog keeps its own Ctrl+Tab; the frame's windows and its floating
  // panels do not. (A checked cast: the toolkit's cast macro converts the
  // pointer before it checks the class.)
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    if (dynamic_cast<wxDialog*>(w)) return false;
  std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::ActivationTime, false);
  if (!active || docs.size() < 2) return false;
  // The order is taken when the switching starts: Tab after Tab with Ctrl
  // held walks further down the movies last used.
  if (!m_bDocSwitching) m_switchOrder = docs;
  // A movie closed while Ctrl is held (its tab's Close, a script) leaves
  // the walk: only the movies still open are compared, none is reached.
  std::erase_if(m_switchOrder, [&](CDorvoDoc* d) { return std::find(docs.begin(), docs.end(), d) == docs.end(); });
  if (m_switchOrder.size() < 2) return false;
  const auto it = std::find(m_switchOrder.begin(), m_switchOrder.end(), active);
  if (it == m_switchOrder.end()) return false;
  const size_t n = m_switchOrder.size();
  size_t at = size_t(it - m_switchOrder.begin());
  at = forward ? (at + 1) % n : (at + n - 1) % n;
  // The keyboard goes back where it was once Ctrl is released: showing
  // another movie rebuilds what the panels show.
  if (!m_bDocSwitching) m_switchFocus = wxWindow::FindFocus();
  m_pMovies->ActivateDocument(m_switchOrder[at], false);
  if (wxWindow* focus = m_switchFocus.get(); focus && focus->IsShownOnScreen() && wxWindow::FindFocus() != focus)
    focus->SetFocus();
  if (!m_bDocSwitching) {
    m_bDocSwitching = true;
    // Releasing Ctrl makes the movie reached the most recent one.
    if (!m_pSwitchTimer) {
      m_pSwitchTimer = std::make_unique<wxTimer>();
      m_pSwitchTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (wxGetKeyState(WXK_CONTROL)) return;
        EndMovieSwitching();
      });
    }
    m_pSwitchTimer->Start(40);
  }
  return true;
}

void CDorvoFrame::EndMovieSwitching() {
  if (m_pSwitchTimer) m_pSwitchTimer->Stop();
  if (!m_bDocSwitching) return;
  m_bDocSwitching = false;
  m_switchOrder.clear();
  if (CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr) doc->TouchActivationTime();
  wxWindow* focus = m_switchFocus.get();
  m_switchFocus = nullptr;
  if (focus && focus->IsShownOnScreen() && wxWindow::FindFocus() != focus) focus->SetFocus();
}

void CDorvoFrame::RememberCurrentTool() {
  if (!m_pStage) return;
  // Played again while playing (or with the tool already let go), the tool
  // remembered first stays.
  if (m_pStage->Controller().IsToolReleased() && m_hasRememberedTool) return;
  m_rememberedTool = int(m_pStage->Controller().GetToolId());
  m_hasRememberedTool = true;
}

void CDorvoFrame::RestoreTool() {
  if (!m_pStage) return;
  CStageController& c = m_pStage->Controller();
  const bool had = m_hasRememberedTool;
  m_hasRememberedTool = false;
  // A tool the user chose while the movie played is the one in hand now.
  if (!c.IsToolReleased()) return;
  if (had && c.ReselectTool(EStageTool(m_rememberedTool), false)) return;
  RevertToDefaultTool();
}

void CDorvoFrame::RevertToDefaultTool(bool force) {
  if (!m_pStage) return;
  CStageController& c = m_pStage->Controller();
  // The select tool in its plain mode (the hand while the project wizard
  // offers only the view tools).
  const EStageTool tool = IsProjectWizardMode() ? EStageTool::kHand : EStageTool::kSelect;
  // Unforced, the default tool already in hand and at rest is left alone:
  // choosing it afresh would end what it shows (its hover, its handles).
  if (!force && !c.IsToolReleased() && c.GetToolId() == tool && !c.IsPressed() &&
      (tool != EStageTool::kSelect || c.GetSelectMode() == ESelectMode::kPlain))
    return;
  c.ReselectTool(tool, true);
}

bool CDorvoFrame::HandleToolKey(int keyCode) {
  const UINT command = frame_cmd::ToolCommandOfKey(keyCode);
  if (!command) return false;
  // The wizard offers the hand and the zoom only; other letters do nothing.
  if (IsProjectWizardMode() && command != stage_cmd::kHandTool && command != stage_cmd::kZoomTool) return true;
  OnCmdMsg(command, CN_COMMAND, nullptr);
  if (m_pPalette) m_pPalette->Refresh();
  return true;
}

void CDorvoFrame::ShowToolDefaultsPage() {
  // A drawing tool or the text tool brings the Properties panel up on the
  // page of what it makes (the page follows the tool in hand), however the
  // tool was chosen. The keyboard stays where the choice was made: the next
  // letter typed on the stage or the timeline picks a tool again.
  CDorvoDoc* doc = m_pMovies && !m_bClosing ? m_pMovies->GetActiveMovieDocument() : nullptr;
  if (!doc || doc->GetToolTemplate() == CDorvoDoc::ToolTemplate::kNone) return;
  auto* page = dynamic_cast<CObjectPage*>(XDockingDialogBar::FindByClassName(CString(u"CObjectPage")));
  if (!page) return;
  // Showing a hidden panel builds the docked windows again: a docked
  // window that had the keyboard (the timeline) loses it on the way.
  const wxWeakRef<wxWindow> typedIn(wxWindow::FindFocus());
  ShowPanelBar(page);
  page->RefreshPanel();
  wxWindow* back = typedIn.get();
  wxWindow* now = wxWindow::FindFocus();
  if (back && back != now && back->IsShownOnScreen() && (!now || wxGetTopLevelParent(now) == this))
    back->SetFocus();
}

void CDorvoFrame::OnHelpTopics() { help::DispatchHelp(help::kFinder, this, 0); }

// Help Topics opens the installed help; an install without help offers
// nothing to open, so the command is disabled rather than silent.
void CDorvoFrame::OnUpdateHelpFinder(CCmdUI* ui) { ui->Enable(!FindHelpFile().IsEmpty()); }

CDocument* CDorvoFrame::GetActiveDocument() const {
  if (m_pActiveView) return CXMainFrame::GetActiveDocument();
  return m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
}

void CDorvoFrame::RefreshFromDocument() { OnUpdateFrameTitle(TRUE); }

void CDorvoFrame::RefreshPanelsForSelection() {
  // A selection the stage changes reaches every panel once the events now
  // queued are handled (one refresh for the many changes of a gesture).
  m_bSelectionRefreshPending = true;
  m_bModelMenusStale = true;
  wxWakeUpIdle();
}

void CDorvoFrame::RefreshPanels() {
  if (m_pStage) {
    m_pStage->ApplyAppearance();
    m_pStage->OnDocumentChanged();
  }
  CMoviePanel::RefreshAll();
  UpdateScriptPanel();
}

void CDorvoFrame::OnEffectPanel() {
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg"));
  if (!bar) return;
  ShowPanelBar(bar);
  if (auto* panel = dynamic_cast<CMoviePanel*>(bar)) panel->RefreshPanel();
}
