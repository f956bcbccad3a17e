// The windows of the docking layer: the dock site that fills the main
// frame, the column of groups at each side, the panel groups with their
// caption or tab strip, the dividers (sliders) with the collapse button of
// the main ones, and the floating frames. They show what the dock
// manager's layout says and hand mouse drags to its drag controller.
#pragma once

#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_panel.h"

class CustomDockManager;
class XTabControlBar;
class wxPopupWindow;
class wxStaticText;

// Window ids of the docking layer's own windows (tests find them by id).
enum DockWindowId : int {
  kIdDockSite = 19100,
  kIdViewHost = 19101,
  kIdSideWnd = 19110,      // + side
  kIdMainSlider = 19120,   // + side
  kIdInnerSlider = 19130,
  kIdGroupWnd = 19140,
  kIdTabWnd = 19141,
  kIdFloatFrame = 19150,
};

// Caption buttons and their ids (the panel-menu button is 36).
inline constexpr int kCaptionMenuButton = 36;
inline constexpr int kCaptionCloseButton = 19;

struct XCaptionButton {
  explicit XCaptionButton(int i = 0) : id(i) {}
  int id = 0;
  CRect rect;  // client coordinates of the window that draws it
  bool hot = false;
  bool pressed = false;
  bool keepPressed = false;
  bool hidden = false;
};

// The tip of a docking window's caption, which the window shows itself:
// the toolkit's tips wait as long as the desktop says, a caption's come
// after GetGripperTipDelay while the gripper hint is active, else after
// GetCaptionTipDelay. It goes when the pointer leaves the window, presses
// a button or moves onto a part with another tip.
class CaptionTip : private wxTimer {
 public:
  explicit CaptionTip(wxWindow* owner) : m_owner(owner) {}
  ~CaptionTip() override;
  CaptionTip(const CaptionTip&) = delete;
  CaptionTip& operator=(const CaptionTip&) = delete;
  // The pointer is at `pt` (client coordinates of the owner) over a part
  // whose tip is `text` (empty: none). The same text keeps its wait.
  void Track(const wxString& text, const wxPoint& pt);
  // Hides the tip and forgets its text.
  void Cancel();
  const wxString& GetText() const { return m_text; }
  bool IsShown() const;
  bool IsWaiting() const { return IsRunning(); }
  // The wait the current text was given.
  int GetDelay() const { return m_delay; }

 private:
  void Notify() override;
  wxWindow* m_owner;
  wxPopupWindow* m_popup = nullptr;
  wxStaticText* m_label = nullptr;
  wxString m_text;
  wxPoint m_at;
  int m_delay = 0;
};

// A divider between docked panels. The main slider between a side and the
// centre carries the collapse button; inner sliders separate the groups of
// one column.
class XSlider : public wxWindow {
 public:
  // `frame` is the floating frame of an inner slider (-1 in a side).
  XSlider(wxWindow* parent, CustomDockManager* manager, bool mainSlider, DockSide side, int index, int frame = -1);

  static constexpr int kThickness = 8;
  static constexpr int kInnerThickness = 5;
  bool IsMainSlider() const { return m_bMain; }
  DockSide GetSide() const { return m_side; }
  // Along x (a vertical bar between side-by-side windows).
  bool MovesHorizontally() const;
  bool IsCollapsed() const;
  // Main sliders: collapse or expand the side's panels.
  void SetCollapsed(bool collapse);
  // The collapse button, centred along the slider, 50 pixels long.
  CRect GetButtonRect() const;
  // The arrow direction of the button (0 left, 1 up, 2 right, 3 down).
  int GetArrowDirection() const;
  int GetButtonState() const { return m_nButtonState; }

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  CustomDockManager* m_pManager;
  bool m_bMain;
  DockSide m_side;
  int m_index;  // inner: the group before the slider
  int m_frame;
  int m_nButtonState = 0;  // 0 normal, 1 hot, 2 pressed
  bool m_bDragging = false;
  bool m_bDragFromCollapsed = false;
  wxPoint m_pressScreen;
  int m_startExtent = 0, m_startA = 0, m_startB = 0;
};

// The tab strip of a group; with one panel it is the panel's caption.
class XTabWnd : public wxWindow, public XDockingCommonBase {
 public:
  XTabWnd(XTabControlBar* group);
  ~XTabWnd() override;

  static int CaptionHeight();
  // What a tab shows: its rectangle (client coordinates) and its panel's
  // name, or, on a row too short for every name, the panel's picture (its
  // tip then names the panel). The first tabs keep their names as far as
  // the row has room; a row too short for the pictures (or a manager without
  // them) cuts the names to share it.
  struct TabFace {
    CRect rect;
    wxString text;
    wxBitmap picture;
    bool cut = false;
  };
  std::vector<TabFace> GetTabFaces() const;
  // Tab rectangles (client coordinates), one per panel of the group.
  std::vector<CRect> GetTabRects() const;
  CRect GetTitleTabRect() const { return m_rcTitleTab; }
  const std::vector<XCaptionButton>& GetButtons() const { return m_buttons; }
  int TabAt(const wxPoint& pt) const;
  // Places the caption buttons at the right end.
  void LayoutButtons();
  XCaptionButton* ButtonAt(const wxPoint& pt);
  wxWindow* GetDockingWnd() override { return this; }
  bool IsGripperShifted() const override;
  void RefreshGripper() override { Refresh(); }
  const CaptionTip& GetCaptionTip() const { return m_tip; }
  // The caption is drawn active while the keyboard focus is in its group
  // (one of its panels, or the caption itself), inactive otherwise.
  bool IsCaptionActive() const { return HoldsFocus(wxWindow::FindFocus()); }

 private:
  // One watch of the keyboard focus for every caption (no event reaches a
  // group when the focus leaves it for a window elsewhere).
  class FocusWatch;
  bool HoldsFocus(const wxWindow* focus) const;
  // Repaints when the focus, now on `focus` (null: outside the program),
  // entered or left the group since the last paint.
  void OnFocusMoved(const wxWindow* focus);
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  void UpdateTip(const wxPoint& pt);
  XTabControlBar* m_pGroup;
  CaptionTip m_tip{this};
  bool m_bPaintedActive = false;
  std::vector<XCaptionButton> m_buttons;
  CRect m_rcTitleTab;
  int m_nHotTab = -1;
  bool m_bPressed = false;
  wxPoint m_pressPos;
  int m_nPressTab = -1;
};

// A group of panels shown as tabs (one panel: with a caption).
class XTabControlBar : public wxWindow, public XDockingCommonBase {
 public:
  XTabControlBar(wxWindow* parent, CustomDockManager* manager, const DockGroupState& group, bool floating);
  ~XTabControlBar() override;

  // Without its caption (the only panel of a floating frame, whose own
  // caption serves).
  void SetCaptionShown(bool shown);
  CustomDockManager* GetManager() const { return m_pManager; }
  const std::vector<CString>& GetPanelKeys() const { return m_panels; }
  int GetActiveTab() const { return m_active; }
  XDockingDialogBar* GetActivePanel() const;
  bool IsFloating() const { return m_bFloating; }
  XTabWnd* GetTabWnd() const { return m_pTabs; }
  void SetActiveTab(int index);
  // The group menu and its commands (Float, Dock, Hide of panel and group).
  void ShowGroupMenu(const wxPoint& at);
  bool OnGroupCommand(UINT id);
  // Builds the menu for the active panel; false when the panel refused it.
  bool BuildGroupMenu(wxMenu& menu);
  wxWindow* GetDockingWnd() override { return this; }
  bool HitTestGripper(const CPoint& screenPt) const override;
  void Layout2();
  // The least room below the caption in which a panel is laid out: its
  // first row and a scroll bar of the toolkit's least length. A group
  // given less shows its caption only (folded), its panel hidden.
  // (`probe` lends its window to measure the toolkit's scroll bar once.)
  static int LeastPanelRoom(wxWindow* probe);
  // The least length of a group along a stack of groups (a column's
  // height: with the caption; a row's width), and what a folded one keeps.
  static int LeastLength(bool column, wxWindow* probe) {
    return (column ? XTabWnd::CaptionHeight() : 0) + LeastPanelRoom(probe);
  }
  static int FoldedLength(bool column) { return column ? XTabWnd::CaptionHeight() : 0; }
  // The manager is going: the window stops asking it anything.
  void Orphan() { m_pManager = nullptr; }

 private:
  CustomDockManager* m_pManager;
  std::vector<CString> m_panels;
  int m_active;
  bool m_bFloating;
  bool m_bCaptionShown = true;
  XTabWnd* m_pTabs;
};

// A floating frame of one or several panel groups, stacked.
class XMultiMiniFrame : public wxFrame, public XDockingCommonBase {
 public:
  XMultiMiniFrame(wxWindow* parent, CustomDockManager* manager, int index, const FloatFrameState& state);

  static int CaptionHeight();
  int GetIndex() const { return m_index; }
  CRect GetCaptionRect() const;
  const std::vector<XCaptionButton>& GetButtons() const { return m_buttons; }
  std::vector<XTabControlBar*> GetGroups() const { return m_groups; }
  wxWindow* GetDockingWnd() override { return this; }
  bool IsGripperShifted() const override { return true; }
  // The close button: hides every panel of the frame (refused with a beep
  // when one of them may not be closed now).
  void ClosePanels();
  // The frame's caption tip for the point (client coordinates).
  CString CaptionTipAt(const wxPoint& pt) const;
  const CaptionTip& GetCaptionTip() const { return m_tip; }
  void LayoutGroups();
  // The manager is going: the frame and its groups stop asking it anything.
  void Orphan();

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  CustomDockManager* m_pManager;
  int m_index;
  std::vector<XTabControlBar*> m_groups;
  std::vector<XSlider*> m_sliders;
  std::vector<XCaptionButton> m_buttons;
  bool m_bPressed = false;
  wxPoint m_pressPos;
  CaptionTip m_tip{this};
};

// The column of groups at one side of the dock site.
class DockSideWnd : public wxWindow {
 public:
  DockSideWnd(wxWindow* parent, CustomDockManager* manager, DockSide side);
  DockSide GetSide() const { return m_side; }
  std::vector<XTabControlBar*>& Groups() { return m_groups; }
  std::vector<XSlider*>& Sliders() { return m_sliders; }
  void LayoutGroups();

 private:
  CustomDockManager* m_pManager;
  DockSide m_side;
  std::vector<XTabControlBar*> m_groups;
  std::vector<XSlider*> m_sliders;
};

// The centre: the document view's tab window, holding the panels docked
// as tabs of the view (and the view itself when the frame has one).
class ViewHostWnd : public wxWindow {
 public:
  ViewHostWnd(wxWindow* parent, CustomDockManager* manager);
  static int TabRowHeight();
  // The band over the tab row in which a panel dragged by its gripper
  // docks as a view tab (screen coordinates).
  CRect GetDockBand() const;
  // The tabs from the left: the view's own tab first (when it has one),
  // then the docked panels'.
  std::vector<CRect> GetTabRects() const;
  void LayoutTabs();

  // The view's own tab, always the first: the document's own windows,
  // which `layout` places in the area below the tab row and shows or
  // hides. It cannot be torn off or floated.
  void SetOwnTab(const wxString& title, std::function<void(const wxRect& area, bool shown)> layout);
  bool HasOwnTab() const { return !m_ownTitle.empty(); }
  const wxString& GetOwnTabTitle() const { return m_ownTitle; }
  // A new title for the own tab (its tab widens or narrows with it).
  void SetOwnTabTitle(const wxString& title);
  // Whether the own tab is the one shown (always while no panel is a tab).
  bool IsOwnTabActive() const;
  void SetOwnTabActive(bool active);
  // The index among GetTabRects of the tab shown.
  int GetActiveTabIndex() const;
  // The tab under a point of the window, -1 for none.
  int TabAt(const wxPoint& pt) const;
  // A single tab hides the tab row while this is set.
  void SetHideSingleTab(bool hide);
  bool IsTabRowShown() const;
  // The area below the tab row.
  wxRect GetContentRect() const;

  // Buttons at the right end of the tab row; a click sends the button's
  // command to the frame's command target.
  struct StripButton {
    UINT command = 0;
    int glyph = 0;  // a TessalVisualManager::CaptionGlyph
    wxString tip;
    friend bool operator==(const StripButton&, const StripButton&) = default;
  };
  void SetStripButtons(std::vector<StripButton> buttons);
  const std::vector<StripButton>& GetStripButtons() const { return m_buttons; }
  std::vector<CRect> GetButtonRects() const;
  // A double click on the own tab, which stays where it is.
  std::function<void()> onOwnTabDoubleClick;

  // The menu of a tab: for a panel's tab "Float %name% Panel" and "Hide
  // %name% Panel" (and the panel's own items); false for the own tab,
  // which has none.
  bool BuildTabMenu(int tab, wxMenu& menu) const;
  // A command of that menu: Float and Hide here, any other offered to the
  // panel and then the frame. False when nothing took it.
  bool OnTabMenuCommand(int tab, UINT command);
  // The help asked for at a point of the window: the tab's panel's (its
  // window id plus 0x20000), over the tab row outside the tabs the shown
  // tab's; 0 below the tab row.
  DWORD HelpIdAt(const wxPoint& pt) const;
  // The help id of the own tab's content.
  void SetOwnTabHelpId(DWORD id) { m_ownHelpId = id; }

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  void OnDoubleClick(wxMouseEvent&);
  void OnContextMenu(wxContextMenuEvent&);
  // Floats the panel of a tab where it last floated (or over the view).
  void FloatTab(int tab);
  void UpdateTip(const wxPoint& pt);
  CString PanelKeyOfTab(int tab) const;
  CustomDockManager* m_pManager;
  wxString m_ownTitle;
  std::function<void(const wxRect&, bool)> m_layoutOwn;
  bool m_ownActive = true;
  bool m_hideSingleTab = false;
  std::vector<StripButton> m_buttons;
  int m_hotButton = -1;
  int m_pressButton = -1;
  DWORD m_ownHelpId = 0;
};

// The frame's client window: sides, main sliders and the view host.
class DockSiteWnd : public wxWindow {
 public:
  DockSiteWnd(wxWindow* parent, CustomDockManager* manager);
  void LayoutSite();

 private:
  CustomDockManager* m_pManager;
};
