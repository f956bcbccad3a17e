// CXMainFrame: the framework's main window. It makes the menu bar, the
// standard toolbar and the status bar, owns the dock manager that arranges
// the docked panels, finds, shows, hides and creates panels by the class of
// their page, keeps the title in step with the active movie, remembers the
// screen size between runs and saves its layout with the workspace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/framework/mti_frame.h"

class CustomDockManager;
class ProfileStore;
class CXStatusBar;
class CXWorkspace;
class XDockingDialogBar;
class XPanelBase;
class XToolbarCustomize;
class wxKeyEvent;
class wxMenu;
class wxToolBar;
class wxWindow;
struct KeyboardMap;
struct MenuCommand;
struct ToolbarSet;

// Command ids the frame handles.
enum : UINT {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_APP_EXIT = 57665,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,
  ID_EDIT_COPY = 57634,
  ID_APP_ABOUT = 57664,
  ID_VIEW_TOOLBAR = 59392,
  ID_HELP_FINDER = 57667,
  ID_CONTEXT_HELP = 57669,
  ID_HELP = 57670,
  ID_DEFAULT_HELP = 57671,
  ID_VIEW_CUSTOMIZE = 34098,
  ID_VIEW_KEYMAP = 33496,
  ID_VIEW_RESET_PANELS = 33605,
  // Hides all docked panels or brings them back (also Tab on the stage).
  ID_VIEW_TOGGLE_ALL_PANELS = 34110,
  ID_STATUS_BAR = 59393,
  ID_MENU_BAR = 59398,
  // Leaves the project wizard (asks to save, closes the movies).
  ID_WIZARD_EXIT = 33064,
};

class CXMainFrame : public CXMTIFrameWnd {
  DECLARE_DYNAMIC(CXMainFrame)
  DECLARE_COMMAND_MAP()

 public:
  CXMainFrame();
  ~CXMainFrame() override;

  // Makes the window with its bars and dock manager; false when a bar
  // cannot be made.
  bool LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE) override;

  CustomDockManager* GetDockManager() const { return m_pDockManager.get(); }
  CXStatusBar* GetStatusBarEx() const { return m_pStatusBar; }
  wxToolBar* GetStandardToolBar() const { return m_pToolBar; }
  CXWorkspace& GetWorkspace();

  virtual void HideAllPanels();
  virtual void ResetToDefaultLayout();
  // Shows or hides the standard toolbar, as its View menu toggle does.
  void ShowStandardToolbar(bool show);
  virtual void OnCustomizeToolbars(XToolbarCustomize*) {}
  // Text of the focused toolbar edit box of that command.
  virtual bool GetToolbarEditText(UINT cmd, CString& text);
  virtual bool GetToolbarComboSelection(UINT cmd, int& index);
  // The panel that holds the focus, or null.
  virtual XDockingDialogBar* GetFocusedPanel();
  // The panel of exactly the class of `pageOfClass`.
  virtual XDockingDialogBar* FindPanelPage(const CObject* pageOfClass);
  virtual bool IsPanelVisible(const CObject* pageOfClass);
  virtual bool IsViewOrFocusedPanelKindOf(const CRuntimeClass* cls);
  virtual void ShowPanel(const CObject* pageOfClass);
  virtual void HidePanel(const CObject* pageOfClass);
  virtual void ShowPanelBar(XDockingDialogBar* bar);
  virtual void HidePanelBar(XDockingDialogBar* bar);
  virtual bool CreatePanel(XPanelBase* page, DWORD alignment);
  virtual bool CreateDockingPanel(XPanelBase* page, const wxString& title, UINT templateId, DWORD alignment);
  virtual void AddBasicCommands(std::vector<UINT>& list);
  virtual void GetStatusIndicators(UINT* /*ids*/, int& /*count*/) {}
  virtual int CreateBars();
  virtual void DockBars() {}
  virtual void EnablePanelDocking() {}
  virtual bool SetStatusIndicators(const UINT* ids, int count, int paneWidth = 60);
  // The menu bar; derived frames give their own.
  virtual wxMenuBar* BuildMenuBar();
  // The toolbar's buttons (command ids; 0 a separator).
  virtual std::vector<UINT> GetStandardToolbarButtons();

  void OnUpdateFrameTitle(BOOL addToTitle) override;

  // The project wizard mode: the wizard panel leads alone (menus, toolbars
  // and the other panels hidden) while the normal arrangement waits in
  // memory. Derived frames that have a wizard give it.
  virtual bool IsProjectWizardMode() const { return false; }
  virtual void SetProjectWizardMode(bool /*on*/) {}

  // The default arrangement of the panels (derived frames give theirs).
  virtual void BuildDefaultLayout() {}
  // The layout: the dock state, the frame's place, the toolbars and keys.
  virtual bool SaveState(ProfileStore& store, const CString& key);
  virtual bool LoadState(const ProfileStore& store, const CString& key, std::string* error);
  // Loads the saved layout at start-up; the default arrangement when there
  // is none or it is refused (with a message).
  void RestoreLayout();
  // The window centred on the work area of its screen, no larger than it,
  // and maximised: how it opens without a stored layout.
  void FitFirstWindowToWorkArea();
  // Maximises the window, which comes back from maximised as `normal`.
  void MaximizeFrom(const wxRect& normal);
  // A window back from maximised lies whole on the work area.
  void BringRestoredOntoWorkArea();
  // The window's rectangle as it is when neither maximised nor minimised:
  // where it comes back to from there, and what a next start opens it at.
  wxRect NormalRect() const;
  // The arrangement into `stream` and/or the layout file `path`; false
  // with neither (or when it cannot be written). On success the current
  // layout path becomes `path` (empty when none was given).
  bool SaveLayoutTo(std::vector<BYTE>* stream, const CString& path, std::string* error = nullptr);
  bool SaveLayoutFile(const CString& path) { return SaveLayoutTo(nullptr, path); }
  // The arrangement from `stream`, else from the layout file `path` (which
  // must name a file). A stream or file that cannot be used leaves the
  // arrangement as it was. On success a given path becomes the current
  // layout path and the arrangement counts as unchanged.
  bool LoadLayoutFrom(const std::vector<BYTE>* stream, const CString& path, std::string* error = nullptr);
  bool LoadLayoutFile(const CString& path) { return LoadLayoutFrom(nullptr, path); }
  // The layout file last saved or loaded; empty when none is, or after the
  // default arrangement replaced it.
  const CString& GetLayoutPath() const { return m_strLayoutPath; }
  // Whether the panels were moved, shown or hidden since the arrangement
  // was last saved, loaded or reset.
  bool IsLayoutChanged() const;
  // A layout file: exported, or imported (a file that cannot be used is
  // refused with a message and the default arrangement is used).
  bool ExportLayoutFile(const CString& path);
  bool ImportLayoutFile(const CString& path);

  // Hides every panel docked at the frame's sides, or, when they are all
  // hidden, brings back those it hid, each where it was (floating panels
  // and the view's tabs stay as they are).
  void ToggleAllPanels();
  // No side shows an expanded column of panels, and the toggle has panels
  // to bring back or a side is collapsed.
  bool AreAllPanelsHidden() const;
  // The panels the toggle hid and will bring back.
  const std::vector<CString>& GetHiddenPanels() const { return m_hiddenPanels; }

  // The screen size remembered between runs.
  CSize GetLastKnownScreenSize() const { return m_lastScreen; }
  // A change of the screen size moves floating frames back on screen.
  void OnDisplayChanged(const CSize& newScreen);

  KeyboardMap& GetKeyboardMap();
  // The key table the frame works by now: the keyboard map; derived frames
  // may give another for a mode of theirs. The menu items show its keys.
  virtual const KeyboardMap& GetDefaultAccelerator() const;
  ToolbarSet& GetToolbars();
  // Rebuilds the toolbar and the menu items' keys from the customised sets.
  void ApplyCustomisation();
  // The items of `menu` (and its sub-menus) show the first key the current
  // key table gives their command, and no other.
  void ShowKeysInMenu(wxMenu* menu);
  // Every customisable command the menus offer, menu by menu, whatever the
  // menu bar shows now (derived frames answer from their command table).
  virtual std::vector<MenuCommand> GetMenuCommands();
  // The keys of the current key table (GetDefaultAccelerator), whether or
  // not a menu shows their command: a key whose command has an item in the
  // menu bar showing it is left to that item (so that a field or tree with
  // the keyboard takes the key first), any other key runs its command here
  // when the command is enabled, as its menu item would. True when the key
  // was used.
  bool DispatchFrameKey(wxKeyEvent& e);

 protected:
  void OnCustomize();
  void OnKeyboardMap();
  void OnResetPanels();
  void OnToggleAllPanels();
  void OnUpdateToggleAllPanels(CCmdUI* ui);
  void OnToggleToolbar();
  void OnUpdateToggleToolbar(CCmdUI* ui);
  void OnHelpFinder();
  void OnContextHelp();
  void OnExit();
  void OnDestroyFrame(wxWindowDestroyEvent& e);
  // A highlighted menu item shows its command's prompt in the message pane
  // while it is highlighted; the pane's text comes back when the menu
  // closes. Toolbar buttons give their prompt (their long help) the same way.
  void OnMenuHighlight(wxMenuEvent& e);
  void DoGiveHelp(const wxString& text, bool show) override;
  // The prompt of item `id` of `menu` in the message pane.
  void ShowMenuItemPrompt(int id, wxMenu* menu);
  // Context menus (popped up by a window, not the menu bar's) tell their
  // highlight to the frame of their window through this filter.
  class PopupPromptFilter;
  std::unique_ptr<PopupPromptFilter> m_pPopupPrompts;
  // Whether a key typed in `focus` may run a command of the keyboard map:
  // not in a field that takes typing, nor in a window of its own (a
  // dialog). Derived frames know more such windows.
  virtual bool IsFrameKeyFocus(wxWindow* focus) const;
  void OnFrameClosing() override;

  std::unique_ptr<CustomDockManager> m_pDockManager;
  std::unique_ptr<CXWorkspace> m_pWorkspace;
  std::unique_ptr<KeyboardMap> m_pKeys;
  std::unique_ptr<ToolbarSet> m_pToolbars;
  CXStatusBar* m_pStatusBar = nullptr;
  // The message pane's text before a prompt took its place (shown: a prompt
  // is in the pane).
  wxString m_textBeforePrompt;
  bool m_bPromptShown = false;
  wxToolBar* m_pToolBar = nullptr;
  CSize m_lastScreen;
  // The rectangle the window comes back to from maximised (empty: as the
  // desktop keeps it), and whether it was maximised when last sized.
  wxRect m_restoredRect;
  bool m_bWasMaximized = false;
  // The window's last two rectangles while neither maximised nor
  // minimised: a desktop may tell the maximised size before it tells the
  // window is maximised, and the one before is then the normal one.
  wxRect m_normalRect, m_earlierNormalRect;
  void KeepNormalRect();
  int m_nUserData = -1;
  CString m_strUser;
  CString m_strTitle;
  // The toggle has nothing to bring back (a layout replaced the panels).
  void ForgetHiddenPanels();
  // The current layout file.
  CString m_strLayoutPath;
  // What ToggleAllPanels hid: the panels, and the sides as they were.
  std::vector<CString> m_hiddenPanels;
  struct HiddenSides;
  std::unique_ptr<HiddenSides> m_pHiddenSides;
};
