// Docking windows and docked panels.
//
// XDockingCommonBase is the part every docking window shares (panel groups,
// floating frames): it is on one process-wide list, has a gripper at the
// left of its caption, and remembers whether the current drag began on the
// gripper, because only a drag by the gripper docks; a drag by the bare
// title bar moves or floats.
//
// XDockingDialogBar is the window of one docked panel: it keeps its design,
// previous, current and minimum sizes and lays its child controls out by
// anchor rules when it is resized. XPanelBase adds the panel protocol
// (title, redraw lock, editable state, showing and enabling items by id)
// that every panel of the application derives from.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <wx/panel.h>

#include "platform/command.h"
#include "shell/framework/anchor_layout.h"
#include "shell/framework/document_access.h"
#include "shell/framework/timer.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/window_helpers.h"

class CustomDockManager;
class XDockingDialogBar;

class XDockingCommonBase {
 public:
  XDockingCommonBase();
  virtual ~XDockingCommonBase();
  XDockingCommonBase(const XDockingCommonBase&) = delete;
  XDockingCommonBase& operator=(const XDockingCommonBase&) = delete;

  // The docking list, newest first.
  static XDockingCommonBase* GetFirst() { return s_first; }
  XDockingCommonBase* GetNext() const { return m_next; }

  // The point (screen) lies on the gripper.
  virtual bool HitTestGripper(const CPoint& screenPt) const;
  // Floating windows draw the gripper one pixel lower.
  virtual bool IsGripperShifted() const { return false; }
  virtual void RefreshGripper() {}
  // Docking is off for the rest of the current drag (a drag by the title
  // bar), and back on when it ends.
  virtual void SuspendDocking();
  virtual void ResumeDocking();
  bool IsDockingSuspended() const { return m_bDockingSuspended; }
  // Stores the caption's gripper rectangles (relative to the window) and
  // draws the gripper.
  virtual void DrawGripper(wxDC& dc, const CRect& captionSquare, const CRect& hit);
  virtual wxWindow* GetDockingWnd() = 0;

  bool m_bDragByGripper = false;
  bool m_bGripperPressed = false;

 protected:
  CRect m_rcGripper;     // drawing rectangle, window coordinates
  CRect m_rcGripperHit;  // hit rectangle, window coordinates
  bool m_bDockingSuspended = false;

 private:
  static XDockingCommonBase* s_first;
  XDockingCommonBase* m_next = nullptr;
};

// The gripper hint (process-wide): for the first drags by a gripper the
// caption tips come at once. The count lives in the profile; the user sees
// and sets the hint as the display state of message 6085 on the Warnings
// page of the preferences.
inline constexpr int kGripperTipsMessage = 6085;
// On: the count back at 5; off: 0. Stores both, and the message's state.
void SetDockGrippers(bool on);
// A drag that began on a gripper ended: one less; at 0 the hint goes off.
void CountDownGripper();
int GetDockGripperCount();
// The count is above 0 and message 6085 is shown.
bool IsGripperHintActive();
// The wait before a caption tip shows: short while the hint is active.
int GetGripperTipDelay();
int GetCaptionTipDelay();

// Panel sizes and the anchor re-layout of a panel's controls.
class XDockingPanel {
 public:
  virtual ~XDockingPanel() = default;

  CRect GetPreviousRect() const { return CRect(CPoint(), m_previous); }
  CRect GetDesignRect() const { return CRect(CPoint(), m_design); }
  CRect GetCurrentRect() const { return CRect(CPoint(), m_current); }
  CSize GetDesignSize() const { return m_design; }
  CSize GetPanelMinSize() const { return m_minimum; }
  virtual bool CanArrange() { return true; }
  virtual void ArrangeControls();
  // Percent of the design size (x, y).
  virtual CSize GetDesignScale() { return CSize(100, 100); }
  virtual CSize GetMinimumScale() { return CSize(100, 100); }
  virtual UINT GetAnchorCode(int id, wxWindow* control, const CRect& rect, const anchor::Step& step,
                             const CRect& mainRect);
  virtual void LayoutControls(const CRect& oldRect, const CRect& newRect, const CRect& designRect);
  virtual bool IsMainAreaControl(int id, wxWindow*) { return id == 12320; }
  // The window whose children are laid out.
  virtual wxWindow* GetPanelWnd() = 0;

  // Records a new size; re-lays out the controls (see the size rules).
  void SetPanelSize(int cx, int cy);
  // Design and minimum sizes from a first size, scaled by the percentages.
  void InitDesignSize(int cx, int cy);

 protected:
  CSize m_design, m_previous, m_current, m_minimum;
};

// While deferred, panel sizes are only recorded; ending it re-lays out each
// recorded panel once, with its real client size. Nested: the outermost end
// applies the sizes.
void SetDeferredPanelSizing(bool on);
bool IsPanelSizingDeferred();
// Defers the panel sizing for its lifetime (a whole change of the
// arrangement: the windows are built and sized several times over, the
// panels' controls are laid out once, at the end).
class DeferredPanelSizing {
 public:
  DeferredPanelSizing() { SetDeferredPanelSizing(true); }
  ~DeferredPanelSizing() { SetDeferredPanelSizing(false); }
  DeferredPanelSizing(const DeferredPanelSizing&) = delete;
  DeferredPanelSizing& operator=(const DeferredPanelSizing&) = delete;
};

// A cover over a panel's client area that keeps its picture while the
// layout changes under it.
class CCoverWnd : public wxWindow {
 public:
  explicit CCoverWnd(wxWindow* parent);
};

class XDockingDialogBar : public wxPanel, public CCmdTarget, public XDockingPanel, public XTimerBase {
  DECLARE_DYNAMIC(XDockingDialogBar)

 public:
  XDockingDialogBar();
  ~XDockingDialogBar() override;

  // The first bar on the docking list whose class is exactly that of `x`,
  // with its controls (built now when they were waiting); `build` false
  // only asks whether the panel is there (its place, whether it shows).
  static XDockingDialogBar* FindByClass(const CObject* x, bool build = true);
  static XDockingDialogBar* FindByClassName(const CString& name, bool build = true);
  // Every panel bar alive, oldest first, built or not: a caller that
  // reaches a panel's controls through the list calls EnsureBuilt first.
  static std::vector<XDockingDialogBar*> AllBars();

  // The key that names the panel in layouts: its class name.
  CString GetPanelKey() const;
  virtual wxString GetPanelTitle() const { return GetLabel(); }

  // Makes the window under the dock manager's parking window (hidden until
  // the manager places it), builds the controls (OnCreatePanel) and takes
  // the design size from them.
  bool CreateBar(CustomDockManager* manager, const wxString& title, int id);
  // A panel that is hidden when the program starts need not build its
  // controls before it is first wanted. Called before CreateBar: the window
  // is made, listed and found by class as any other, but OnCreatePanel
  // waits until EnsureBuilt, which the dock manager calls as the panel
  // enters the arrangement (shown, docked, floated or made a view tab) and
  // every caller that reaches the panel's controls calls first.
  void DeferBuilding() { m_bBuildDeferred = true; }
  bool IsBuilt() const { return m_bBuilt; }
  bool WasBuildingDeferred() const { return m_bBuildDeferred; }
  // Builds the controls now unless they are built (nothing for a panel
  // whose window is not made yet).
  void EnsureBuilt();
  // Runs `f` once the controls are built: now when they are.
  void CallWhenBuilt(std::function<void()> f);
  // Makes the window as a plain child of `parent` (a dialog that shows the
  // panel's controls for objects of its own), laid out by its sizer. Such
  // a panel is never docked, and the searches by class leave it out.
  bool CreateHosted(wxWindow* parent, int id);
  bool IsHosted() const { return m_bHosted; }
  CustomDockManager* GetDockManager() const { return m_pManager; }

  CSize GetMinimumSize() const { return m_minimum; }
  void SetCover(bool on);
  bool HasCover() const { return m_pCover != nullptr; }
  // Builds the panel's children; runs once, when the window exists (or,
  // deferred, when the panel is first wanted).
  virtual void OnCreatePanel() {}

  // The panel menu's commands reach the panel first (33999 Dock, 34002
  // Float, 34004 Hide); false lets the group or the frame handle them.
  virtual bool OnPanelCommand(UINT /*id*/) { return false; }
  // The panel may add items to its caption menu; false refuses the menu.
  virtual bool OnPanelMenu(class wxMenu&) { return true; }

  wxWindow* GetPanelWnd() override { return this; }
  bool OnTimer() override { return false; }

  bool m_bRememberedTabs = false;
  bool m_bWasInViewTabs = false;

 protected:
  friend class CustomDockManager;
  // Right after OnCreatePanel, before the controls are laid out.
  virtual void OnPanelControlsMade() {}
  // After OnCreatePanel, once the design size is known.
  virtual void OnPanelBuilt() {}

  CCoverWnd* m_pCover = nullptr;
  CustomDockManager* m_pManager = nullptr;
  bool m_bHosted = false;

 private:
  void BuildControls();
  void OnSizeEvent(wxSizeEvent& e);

  bool m_bBuildDeferred = false;
  bool m_bBuilt = false;
  std::vector<std::function<void()>> m_whenBuilt;
};

class XPanelBase : public TXAutoToolTips<XDockingDialogBar>, public CXGetDocument, public IXEditable {
  DECLARE_DYNAMIC(XPanelBase)

 public:
  XPanelBase();
  ~XPanelBase() override;

  virtual void OnPanelHook(int) {}
  // Makes the panel (template id 0: GetTemplateId) under the frame's dock
  // manager; the panel starts hidden.
  virtual bool CreatePanel(const wxString& title, UINT templateId, CustomDockManager* manager);
  virtual void SetTitle(const wxString& text);
  virtual void GetTitle(wxString& text) const { text = GetLabel(); }
  bool GetUserFlag() const { return m_bUserFlag; }
  void SetUserFlag(bool on) { m_bUserFlag = on; }
  // Called each time the frame shows the panel.
  virtual void OnShowPanel();
  // Called by the dock manager once the panel no longer shows, however it
  // was hidden (its caption, a command, a new arrangement).
  virtual void OnHidePanel() {}
  // Nested: only the outermost pair turns drawing off and on.
  virtual void LockRedraw(bool unlock);
  int GetRedrawLockCount() const { return m_nLockCount; }
  virtual void ShowItem(UINT id, BOOL show) { ShowControl(FindWindow(int(id)), show); }
  virtual void ShowControl(wxWindow* w, BOOL show) { ::ShowControl(w, show); }
  virtual void EnableItem(UINT id, BOOL enable) { EnableControl(FindWindow(int(id)), enable); }
  virtual void EnableControl(wxWindow* w, BOOL enable) { ::EnableControl(w, IsEditable() ? enable : FALSE); }
  void SetEditable(BOOL editable) override;
  BOOL CanEdit() override { return TRUE; }
  BOOL IsEditable() const override { return m_bEditable; }
  virtual UINT GetTemplateId() const { return 0; }
  // The template by which a language library names the panel's texts (its
  // own, or ours from dialog_templates.h); 0 before CreatePanel.
  UINT GetTextsTemplateId() const;
  // Gives the controls the language's labels; a panel that makes its
  // controls anew calls it again once they are made.
  void ApplyLanguageTexts();

  // Commands of the panel's controls: the panel's own handlers, then the
  // main frame's route.
  BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

 protected:
  // The tooltips of the controls; a panel made not editable before its
  // controls existed greys them now.
  void OnPanelBuilt() override;
  void OnPanelControlsMade() override { ApplyLanguageTexts(); }

  BOOL m_bEditable = TRUE;
  UINT m_nTextsTemplateId = 0;
  bool m_bUserFlag = false;
  int m_nLockCount = 0;
};
