// CDorvoFrame: Kovrin's main window. It builds the application's menus and
// toolbar from the command table, routes commands to the active movie
// before its own table (there is one view, the stage, and the movie it
// shows is the active document), fills the recent-movie submenu and the
// window list when a menu opens, and refreshes once when the outermost
// update scope of a movie ends.
#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/weakref.h>

#include "shell/frame_messages.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/main_frame.h"
#include "shell/status_panes.h"
#include "shell/wizard_menus.h"

class CFileSpec;
class CDorvoDoc;
class CFrameToolbars;
class CMovieDocuments;
class CTimelineCtrl;
class CWindowModelServices;
class CStagePalette;
class CStageWindow;
class CScriptPanelBar;
class CXRecentFileList;
class wxMenu;
class wxMenuEvent;
class wxMenuItem;
class wxWindow;
namespace cmd {
struct MenuItem;
}
namespace start_page {
class CStartPageView;
}

class CDorvoFrame : public CXMainFrame {
  DECLARE_DYNAMIC(CDorvoFrame)
  DECLARE_COMMAND_MAP()

 public:
  // The new-movie-or-project dialog in one of its modes (NewProjectValues:
  // movie templates, project templates or both), then the movie or project
  // the user chose.
  void NewFromTemplates(int mode);
  CDorvoFrame();
  ~CDorvoFrame() override;

  bool LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE) override;

  // The application's movies and recent list (not owned; null before the
  // application set them and after it went).
  void SetMovies(CMovieDocuments* movies);
  void SetRecentMovies(CXRecentFileList* list) { m_pRecent = list; }

  wxMenuBar* BuildMenuBar() override;
  std::vector<MenuCommand> GetMenuCommands() override;
  // Fills `menu` with the model's items, less the commands this run does
  // not offer.
  void FillMenuFromModel(wxMenu* menu, const std::vector<cmd::MenuItem>& items);
  // The bars, then the movie panels (timeline, trees, Object, Transform,
  // history); the default layout docks them.
  int CreateBars() override;
  void BuildDefaultLayout() override;
  // The default panels, and the standard, Insert and Control toolbars
  // docked along the top with the status bar below (the others hidden).
  void ResetToDefaultLayout() override;
  std::vector<UINT> GetStandardToolbarButtons() override;
  void AddBasicCommands(std::vector<UINT>& list) override;
  BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

  // The recent-movie submenu and the window list, as the menus show them
  // when they open.
  void PrepareMenus();
  // The movie of window-list item `index` (0 for 35900), null when none.
  CDocument* GetWindowListDocument(int index);
  // The frame shows the active movie's state (title, modified mark).
  void RefreshFromDocument();
  // The stage and the panels read their options again (after the
  // preferences changed them).
  void RefreshPanels();
  // The movie the frame shows.
  CDocument* GetActiveDocument() const override;
  // The stage in the document view (null before the frame is loaded). The
  // panels reach the current frame and the selection through its
  // controller.
  CStageWindow* GetStage() const { return m_pStage; }
  // The default arrangement's tests: the work area of the frame's monitor,
  // or the frame when that is taller, is at most 740 pixels high (small),
  // or at most 640 (very small: an 800 by 600 screen).
  bool UsesSmallWorkArea() const;
  bool UsesVerySmallWorkArea() const;
  // The tools palette beside the stage (a row above it in the wizard mode).
  CStagePalette* GetPalette() const { return m_pPalette; }
  // The script panel with the debug output below it (null before the frame
  // is loaded); it shows the script of the selected object, or of the open
  // timeline when nothing is selected.
  CScriptPanelBar* GetScriptPanelBar() const { return m_pScriptBar; }
  // Shows the script of the stage's selection in the script panel.
  void UpdateScriptPanel();
  // The document view's tab row follows the active movie: its close and
  // change report buttons, hidden while the project wizard leads.
  void UpdateDocumentView();
  // Shows the start page over the view while the active movie is empty
  // (unless the user turned it off), else hides it; once after a row of
  // changes.
  void CheckStartPage();
  start_page::CStartPageView* GetStartPage() const { return m_pStartPage.get(); }
  void OnFrameClosing() override;
  // The status panes: the pointer's place on the stage (movie pixels), the
  // caret of a script field, the movie's size as last compiled (-1:
  // unknown).
  void SetStatusCoordinates(double x, double y) { m_status.SetCoordinates(x, y); }
  void ShowStatusCoordinates(double x, double y);
  void SetStatusCaret(int column, int row, bool overwrite) { m_status.SetCaret(column, row, overwrite); }
  void SetStatusSize(long long bytes) { m_status.SetSize(bytes); }
  // The panes update now, or once the event loop comes round (several
  // requests before then update once).
  void RefreshStatusBar();
  void QueueStatusBarUpdate();
  // The frame's registered messages (posted requests that run later).
  FrameMessages& Messages() { return *m_pMessages; }
  void GetStatusIndicators(UINT* ids, int& count) override;

  // ---- the project wizard mode ----
  // On: the arrangement of the panels, the toolbar and the status bar are
  // kept in memory; the wizard panel alone is docked at the left, the menu
  // bar and the toolbar hide, the status bar shows, the stage offers only
  // the hand and zoom tools and the palette becomes a row above it. Off:
  // all of that comes back as it was kept. Nothing when the mode already is
  // as asked.
  bool IsProjectWizardMode() const override { return m_pWizardStore != nullptr; }
  void SetProjectWizardMode(bool on) override;
  // The layout holds the twelve bars' places beside the panels; a layout
  // without them (an older file) leaves the bars as they are.
  bool SaveState(ProfileStore& store, const CString& key) override;
  bool LoadState(const ProfileStore& store, const CString& key, std::string* error) override;
  // Panel commands and the panel overrides do nothing in the wizard mode.
  void ShowPanel(const CObject* pageOfClass) override;
  void HidePanel(const CObject* pageOfClass) override;
  // Shows the project wizard when an open movie authored as a wizard wants
  // it and it is hidden (posted after a movie opened or closed).
  void AutoShowProjectWizard();
  // Whether the wizard panel shows by itself for the movie of this root
  // (its command, used by hand, turns that off and on again).
  static bool IsWizardPanelWanted(const class CDocObj* root);

  // The installed help's first page; empty when the install has none.
  static CString FindHelpFile();

  // ---- panels, toolbars and keys of the frame's command table ----
  // The docked panel of a run-time class ("COutlinePage"): whether the
  // frame has it, shows it, and showing it or hiding it when it shows.
  bool HasPanelOfClass(const CString& panelClass) const;
  bool IsPanelOfClassVisible(const CString& panelClass) const;
  void TogglePanelOfClass(const CString& panelClass);
  // The document view's own tab (the stage) brought forward.
  void ShowLayoutTab();
  bool IsLayoutTabShown() const;
  // The twelve toolbars (null before the frame is loaded).
  CFrameToolbars* GetFrameToolbars() const { return m_pToolbars.get(); }
  // The timeline control of the Timeline panel, null while the panel has
  // not built it.
  CTimelineCtrl* GetTimelineCtrl() const;
  // A tool's letter key selects its tool (in the project wizard only the
  // hand and the zoom); false for other keys. The timeline and the stage
  // hand their keys here too, so a letter does the same wherever it is
  // typed.
  bool HandleToolKey(int keyCode);
  // The stage's tools around playing the movie on the stage: the tool in
  // hand is remembered as the movie starts (and let go while it plays);
  // RestoreTool takes the remembered one up again as it was left (the
  // select tool keeps its mode), or the default tool when none is
  // remembered: the plain select tool, the hand in the project wizard.
  // After a stopped playing the stage is drawn again at once.
  void RememberCurrentTool();
  void RestoreTool();
  // The default tool made current afresh; unforced, nothing happens when it
  // is already in hand and at rest (the select tool in its plain mode).
  void RevertToDefaultTool(bool force = true);
  bool HasRememberedTool() const { return m_hasRememberedTool; }
  // Ctrl+Tab (forward) and Ctrl+Shift+Tab: the next movie by last use; the
  // movie reached becomes the most recent when Ctrl is released (or
  // EndMovieSwitching runs). False when there is nothing to switch to.
  bool SwitchMovie(bool forward);
  void EndMovieSwitching();
  bool IsSwitchingMovies() const { return m_bDocSwitching; }
  // The frame's least size keeps the stage at 200 by 100 pixels.
  void UpdateMinimumSize();
  // Whether a key typed with the focus in `focus` may be a tool key: not
  // in a text field, a combo box or a script, not while a text is typed
  // on the stage or the stage plays.
  bool MayTakeToolKey(wxWindow* focus) const;
  // Command keys work but in a field that takes typing, a dialog, or a
  // text typed on the stage.
  bool IsFrameKeyFocus(wxWindow* focus) const override;
  // The menu bar for the state of the frame: the project wizard's own
  // menus while it leads, File, View, Tools, Window and Help for a movie
  // without scenes, every menu otherwise.
  void ChooseMenuBar();
  // The wizard's own key table while it leads, else the keyboard map (a
  // movie has no key table of its own).
  const KeyboardMap& GetDefaultAccelerator() const override;
  // The stage's part of it: not while it plays or a text is typed on it.
  bool StageTakesToolKeys() const;
  // Shift+Delete, Shift+Insert and Ctrl+Insert: the Cut, Paste and Copy
  // commands they stand for (0 for any other key).
  static UINT ClipboardKeyCommand(int code, bool shift, bool ctrl, bool alt);
  // The commands no toolbar and no menu shows: the undo history's toggle
  // unless the resources enable it, click-for-help without context help.
  std::vector<UINT> GetHiddenCommands() const;
  // The Recent Projects submenu (for tests: null until the menus open).
  wxMenu* GetRecentProjectsMenu() const { return m_pRecentProjectsMenu; }
  void SetRecentProjects(CXRecentFileList* list) { m_pRecentProjects = list; }

 protected:
  void OnWindowList(UINT id);
  void OnUpdateWindowList(CCmdUI* ui);
  // ---- layouts ----
  // A layout file of the Window menu's Layouts: the panels as it holds them.
  void OnLayoutFile(UINT id);
  // The current layout file's item is checked, the default one names
  // itself as the default, and a changed arrangement marks its item "*".
  void OnUpdateLayoutFile(CCmdUI* ui);
  // Save Layout: a layout file, proposed in the layouts folder (made when
  // the user agrees) unless a layout file is current.
  void OnSaveLayout();
  // Load Layout: a layout file from the layouts folder; one that cannot be
  // used is reported and the default arrangement taken.
  void OnLoadLayout();
  // The preferences, on their Layouts page.
  void OnLayoutPreferences();
  // Reset to Defaults: the default layout file when the preferences name
  // one and it loads, else the built-in arrangement.
  void OnResetToDefaults();
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  // A sample movie of the Help menu's Samples: it opens.
  void OnSampleFile(UINT id);
  // The sample file opened as a movie; a missing one is reported.
  void OpenSampleFile(const CFileSpec& file);
  void OnSampleByIndex(UINT id);
  void OnUpdateSampleByIndex(CCmdUI* ui);
  void OnChangeReport();
  void OnToggleStartPage();
  void OnUpdateChangeReport(CCmdUI* ui);
  void OnToggleStatusBar();
  void OnUpdateToggleStatusBar(CCmdUI* ui);
  void OnUpdatePositionPane(CCmdUI* ui);
  void OnUpdateSizePane(CCmdUI* ui);
  // A pane shows `text` at exactly its width, greyed when empty.
  void SetPaneText(CCmdUI* ui, const CString& text);
  void OnHelpTopics();
  // Shows the effect settings panel with the selected effect.
  void OnEffectPanel();
  // Properties of the selection: the image details of selected images.
  void OnObjectProperties();
  void OnUpdateObjectProperties(CCmdUI* ui);
  void OnUpdateHelpFinder(CCmdUI* ui);
  void OnMenuOpen(wxMenuEvent& e);
  void OnScriptPanel();
  void OnDebugPanel();
  void OnShowAdvancedActions();
  void OnUpdateShowAdvancedActions(CCmdUI* ui);
  void OnUpdateDebugPanel(CCmdUI* ui);
  void OnExportPanel();
  void OnUpdateExportPanel(CCmdUI* ui);
  void TogglePanel(class CMoviePanel* panel);
  void UpdateTogglePanel(CCmdUI* ui, class CMoviePanel* panel);
  void OnAlignPanel();
  void OnNewProject();
  void OnNewMovieOrProject();
  void OnUpdateAlignPanel(CCmdUI* ui);
  void OnTintPanel();
  void OnUpdateTintPanel(CCmdUI* ui);
  void OnGuidesPanel();
  void OnUpdateGuidesPanel(CCmdUI* ui);
  void OnReshapePanel();
  void OnUpdateReshapePanel(CCmdUI* ui);
  void OnWizardPanel();
  void OnUpdateWizardPanel(CCmdUI* ui);
  // Leaves the project wizard: asks to save changed movies, closes them all
  // and turns the wizard mode off.
  void OnLeaveWizard();
  // The export settings sheet and publishing (publish/).
  void OnExportSettings();
  void OnPublish();
  void OnPublishFtp();
  void OnTestInBrowser();
  void OnTestInPlayer();
  void OnExportProjector();
  void OnUpdatePublish(CCmdUI* ui);
  void OnUpdatePublishFtp(CCmdUI* ui);

 private:
  // The height the default arrangement is made for (see UsesSmallWorkArea).
  int DefaultLayoutHeight() const;
  // The component authoring panels go when authoring is not allowed: a
  // layout from a time it was leaves them where no toggle reaches.
  void HideAuthoringPanelsUnlessAllowed();
  // A shape or text tool just made current shows its defaults' page of the
  // Properties panel; the keyboard focus stays where it was.
  void ShowToolDefaultsPage();
  // The movies no longer reach this frame.
  void ForgetMovies();
  // An edit of the movie the stage plays ends the preview and starts it
  // again on the changed movie (what the undo list holds tells an edit
  // from a mere refresh).
  void RestartPreviewAfterEdit(CDorvoDoc* doc);
  static std::tuple<size_t, int, const void*> EditMark(CDorvoDoc* doc);
  std::tuple<size_t, int, const void*> m_previewEditMark{0, 0, nullptr};
  // The stage tool in hand when the movie began playing (an EStageTool).
  bool m_hasRememberedTool = false;
  int m_rememberedTool = 0;
  CMovieDocuments* m_pMovies = nullptr;
  CXRecentFileList* m_pRecent = nullptr;
  CXRecentFileList* m_pRecentProjects = nullptr;
  wxMenu* m_pRecentMenu = nullptr;
  wxMenu* m_pRecentProjectsMenu = nullptr;
  std::unique_ptr<CFrameToolbars> m_pToolbars;
  // Ctrl+Tab: the movies in their order of use when the switching began.
  bool m_bDocSwitching = false;
  std::vector<class CDorvoDoc*> m_switchOrder;
  std::unique_ptr<class wxTimer> m_pSwitchTimer;
  // The window that had the keyboard when the switching began: it has it
  // again when Ctrl is released.
  wxWeakRef<wxWindow> m_switchFocus;
  // Ctrl+Tab typed in a floating panel (a window of its own) reaches the
  // frame through the application's events.
  std::unique_ptr<class wxEventFilter> m_pMovieKeyFilter;
  // The Insert menu's effect popup.
  wxMenu* m_pEffectMenu = nullptr;
  // The two recent lists' submenus of the File menu, out of it while
  // their list is empty; the item in front of them, where they go back.
  struct SRecentSubmenu {
    wxMenuItem* item = nullptr;
    bool removed = false;
  };
  SRecentSubmenu m_recentMovies, m_recentProjects;
  wxMenu* m_pRecentParent = nullptr;
  wxMenuItem* m_pRecentAnchor = nullptr;
  void PlaceRecentSubmenus();
  // The recent lists and the Window menu's movies, up to date.
  void PrepareListMenus();
  wxMenu* m_pWindowMenu = nullptr;
  // What the list menus (recent movies and projects, the open movies) were
  // last given (command, text, help), by menu.
  std::map<const wxMenu*, std::vector<std::tuple<int, wxString, wxString>>> m_listMenus;
  // The Edit and Modify menus made afresh from their model when what their
  // commands answer changed (on idle, so that the toolkit sizes them for
  // what they hold when they open); what each was last made for.
  // `opening`: the menus are about to show (their keys and marks renewed).
  // True when a menu was made afresh.
  bool PrepareModelMenus(bool opening);
  // Edit and Modify as their commands answer now when something happened
  // since they were made, with their keys taken by the toolkit at once.
  void RenewModelMenus();
  std::map<const wxMenu*, std::string> m_modelMenuAnswers;
  // Whether something happened since the commands were last asked (an
  // event that may change what they answer): an idle frame asks nothing.
  bool m_bModelMenusStale = true;
  std::unique_ptr<class wxEventFilter> m_pModelMenusFilter;
  // The main menus' ids (cmd::MenuId), by their menus: the frame finds
  // them so, whatever their titles say.
  std::map<wxMenu*, UINT> m_menuIds;
  UINT MenuIdOf(wxMenu* menu) const;
  // The main menu `id` where the bar carries it now; null while it is aside.
  wxMenu* MainMenuOnBar(UINT id) const;
  // The menus a movie without scenes is not offered, with their places.
  struct MenuAside {
    size_t position;
    wxString title;
    wxMenu* menu;
  };
  std::vector<MenuAside> m_menusAside;
  // The wizard's menus from the command table, once.
  void BuildWizardMenus();
  // What the menu bar carries, and the wizard's menus (made with the menu
  // bar; the bar owns them while it carries them).
  frame_menus::EMenuChoice m_menuChoice = frame_menus::EMenuChoice::kMain;
  std::vector<std::pair<wxString, wxMenu*>> m_wizardMenus;
  // The commands of the menus as the command table lists them.
  std::vector<MenuCommand> m_menuCommands;
  // The Help menu's samples and the Window menu's layouts, filled from
  // their trees when the menus open.
  wxMenu* m_pSamplesMenu = nullptr;
  wxMenu* m_pLayoutsMenu = nullptr;
  // The menu whose opening is being prepared.
  wxMenu* m_pOpeningMenu = nullptr;
  bool m_bPreparingMenus = false;
  bool m_bSelectionRefreshPending = false;
  // The panels show the selection the stage changed (posted, coalesced).
  void RefreshPanelsForSelection();
  CStageWindow* m_pStage = nullptr;
  CStagePalette* m_pPalette = nullptr;
  CScriptPanelBar* m_pScriptBar = nullptr;
  // Set once the frame is going: the stage and the panels show no movie.
  bool m_bClosing = false;
  // What the wizard mode keeps for its end; null while the mode is off.
  struct WizardStore;
  std::unique_ptr<WizardStore> m_pWizardStore;
  // Places the palette and the stage in the document view.
  std::function<void()> m_layoutView;
  std::unique_ptr<start_page::CStartPageView> m_pStartPage;
  bool m_bStartPageCheckPending = false;
  StatusPanes m_status;
  std::unique_ptr<FrameMessages> m_pMessages;
  // What the movie model tells and asks the windows, from LoadFrame on.
  friend class CWindowModelServices;
  std::unique_ptr<CWindowModelServices> m_pModelServices;
};
