// The dock manager of a main frame: it owns the layout (which panels are
// where), shows it through the docking windows, runs the drags that move
// panels, and saves and loads the layout with the workspace.
#pragma once

#include <array>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>

#include "platform/cstring.h"
#include "shell/framework/dock_layout.h"

class CCmdTarget;
class CustomDockManager;
class DockSideWnd;
class DockSiteWnd;
class ProfileStore;
class ViewHostWnd;
class XDockingDialogBar;
class XMultiMiniFrame;
class XSlider;
class XTabControlBar;
class wxFrame;
class wxWindow;

// Where a drag would put what it moves.
struct DockTarget {
  enum Kind { kNone, kFloat, kSide, kTab, kBefore, kAfter, kView } kind = kNone;
  DockSide side = DockSide::Left;
  CString panel;  // the target group's panel (kTab, kBefore, kAfter)
  CRect hint;     // screen rectangle that shows the result
};

class DockDragController {
 public:
  enum class Source { kPanel, kGroup, kFrame };
  explicit DockDragController(CustomDockManager& manager) : m_manager(manager) {}
  ~DockDragController();

  // A drag of a panel (torn off its group), of a whole group (named by one
  // of its panels) or of floating frame `frame`, starting at `screenPt`
  // with the dragged window's rectangle `rect`. Without `byGripper`
  // docking is suspended: the drag only moves or floats.
  void Begin(Source source, const CString& panel, int frame, bool byGripper, const CPoint& screenPt,
             const CRect& rect);
  bool IsActive() const { return m_active; }
  void Move(const CPoint& screenPt);
  // Applies the target under the point; answers what was done.
  DockTarget End(const CPoint& screenPt);
  void Cancel();
  // What a release at the point would do.
  DockTarget HitTest(const CPoint& screenPt) const;
  const DockTarget& CurrentTarget() const { return m_target; }
  bool IsByGripper() const { return m_byGripper; }

 private:
  void ShowHint(const CRect& r);
  void HideHint();
  CustomDockManager& m_manager;
  bool m_active = false;
  Source m_source = Source::kPanel;
  CString m_panel;
  int m_frame = -1;
  bool m_byGripper = false;
  CPoint m_start;
  CRect m_rect;
  CPoint m_offset;  // pointer minus the dragged rectangle's top-left
  DockTarget m_target;
  std::array<wxWindow*, 4> m_hint{};
};

class CustomDockManager {
 public:
  // `frame` gets the dock site as its client window; commands of panels
  // route to `commandTarget`.
  CustomDockManager(wxFrame* frame, CCmdTarget* commandTarget);
  ~CustomDockManager();
  CustomDockManager(const CustomDockManager&) = delete;
  CustomDockManager& operator=(const CustomDockManager&) = delete;

  wxFrame* GetFrame() const { return m_pFrame; }
  wxWindow* GetDockSite() const;
  wxWindow* GetParkingWindow() const { return m_pParking; }
  CCmdTarget* GetCommandTarget() const { return m_pCommandTarget; }
  ViewHostWnd* GetViewHost() const { return m_pViewHost; }

  // Panels register themselves when their window is made.
  void AddPanel(XDockingDialogBar* panel);
  void OnPanelDestroyed(XDockingDialogBar* panel);
  void OnPanelTitleChanged(XDockingDialogBar* panel);
  XDockingDialogBar* FindPanel(const CString& key) const;
  // The pictures that stand for panels on tabs too narrow for their names,
  // by panel key (drawn once each); an invalid bitmap without a source.
  void SetTabPictureSource(std::function<wxBitmap(const CString& panelKey)> source);
  wxBitmap TabPicture(const CString& panelKey);
  const std::vector<XDockingDialogBar*>& Panels() const { return m_panels; }

  // The arrangement.
  const DockLayout& GetLayout() const { return m_layout; }
  // Replaces the arrangement (unknown panels dropped) and shows it.
  void SetLayout(const DockLayout& layout);
  // Changes the arrangement through `edit` and shows the result later (the
  // windows are rebuilt outside the event that asked).
  void Edit(const std::function<void(DockLayout&)>& edit);
  void RequestRealize();
  // Shows the arrangement now.
  void Realize();
  bool IsRealizePending() const { return m_realizePending; }
  // How many times the arrangement was shown: a caller that may have shown
  // it already does not build every window again.
  int RealizeCount() const { return m_realizeCount; }

  void ShowPanel(const CString& key);
  void HidePanel(const CString& key);
  bool IsPanelVisible(const CString& key) const { return m_layout.IsShown(key); }
  bool IsPanelInFront(const CString& key) const { return m_layout.IsInFront(key); }
  void FloatPanel(const CString& key, const CRect& rect);
  void DockPanel(const CString& key, DockSide side);
  void HideAllPanels();

  // Collapsing a side's column through its main slider.
  void SetCollapsed(DockSide side, bool collapse);
  bool IsCollapsed(DockSide side) const { return m_layout.sides[size_t(side)].IsCollapsed(); }
  // The shown extent of a side (0 when collapsed or empty).
  int GetShownExtent(DockSide side) const;
  // Sets the side's extent (the main slider's drag).
  void SetSideExtent(DockSide side, int extent, bool realizeNow = true);
  // The least room the view in the middle keeps: the docked sides give
  // way to it (their extents stay as set, for a larger window) when the
  // window is too small for both.
  void SetLeastViewSize(const wxSize& size);
  const wxSize& GetLeastViewSize() const { return m_leastView; }
  // The room the docking area needs at least: the view's, and the
  // dividers of the shown sides.
  wxSize GetLeastSiteSize() const;
  // The docking area (the sides and the view between them).
  wxWindow* GetSite() const;
  // Moves the divider between groups `index` and `index + 1` of a side.
  void SetGroupLengths(DockSide side, int index, int lengthA, int lengthB);
  void SetFloatGroupLengths(int frame, int index, int lengthA, int lengthB);
  void SetFloatRect(int frame, const CRect& rect);
  void SetActiveTab(const CString& key);

  DockDragController& Drag() { return m_drag; }
  // Whether a panel may dock into the document view's tabs now (the
  // application says: a movie with content is open).
  std::function<bool()> canDockToView;
  // Whether a panel may be closed now (the project wizard refuses).
  std::function<bool(const CString& key)> canClosePanel;

  // The windows, for the frame and for tests.
  DockSideWnd* GetSideWnd(DockSide side) const { return m_sideWnds[size_t(side)]; }
  XSlider* GetMainSlider(DockSide side) const { return m_mainSliders[size_t(side)]; }
  XTabControlBar* GetGroupWnd(const CString& key) const;
  XMultiMiniFrame* GetFloatFrame(int index) const;
  std::vector<XMultiMiniFrame*> GetFloatFrames() const { return m_floatFrames; }

  // Persistence: the arrangement under `key` (and the sliders' records).
  bool SaveState(ProfileStore& store, const CString& key);
  bool LoadState(const ProfileStore& store, const CString& key, std::string* error);
  // Keep a collapsed side collapsed in saved layouts (by default a layout
  // saves its sides expanded).
  static void SetKeepCollapseOnSave(bool keep);

  void SetLayoutChanged() { m_bLayoutChanged = true; }
  bool IsLayoutChanged() const { return m_bLayoutChanged; }
  void ClearLayoutChanged() { m_bLayoutChanged = false; }

  // What a floating frame adds around its panels: its borders, and in
  // height its caption.
  static CSize FloatMargins();
  // A floating frame's size at its panels' minimum sizes and at their
  // design sizes, both with the margins: a panel floated smaller than the
  // first comes up at the second.
  CSize FloatMinimumSize(const FloatFrameState& frame) const;
  CSize FloatDesignSize(const FloatFrameState& frame) const;
  // The least size the frame may be given: its panels' minimum width, and
  // in height the least room a group lays its panel out in (less than it
  // the panel folds, as in a docked column), with the margins.
  CSize FloatLeastSize(const FloatFrameState& frame) const;

  // Default extents when a side has none stored.
  int DefaultExtent(DockSide side) const;
  // The smallest extent the side's panels accept.
  int MinimumExtent(DockSide side) const;

 private:
  friend class DockSiteWnd;
  friend class DockSideWnd;
  void DestroyWindows();
  // A frame floated narrower or lower than its minimum size comes up at its
  // design width or height (its left and top edges kept), and so does the
  // place its panels remember. A place the user gave a frame himself is
  // left as it is.
  void FitFloatingFrames();
  // The frame's panels' minimum (or design) sizes, stacked as its groups.
  CSize FloatPanelsSize(const FloatFrameState& frame, bool design) const;
  XTabControlBar* BuildGroup(wxWindow* parent, const DockGroupState& g, bool floating);

  wxFrame* m_pFrame;
  CCmdTarget* m_pCommandTarget;
  std::function<wxBitmap(const CString&)> m_tabPictureSource;
  std::map<CString, wxBitmap> m_tabPictures;
  DockSiteWnd* m_pSite = nullptr;
  wxSize m_leastView{0, 0};
  wxWindow* m_pParking = nullptr;
  ViewHostWnd* m_pViewHost = nullptr;
  std::vector<XDockingDialogBar*> m_panels;
  DockLayout m_layout;
  std::array<DockSideWnd*, kDockSideCount> m_sideWnds{};
  std::array<XSlider*, kDockSideCount> m_mainSliders{};
  std::vector<XMultiMiniFrame*> m_floatFrames;
  std::vector<XTabControlBar*> m_groupWnds;
  DockDragController m_drag;
  // The panels the last Realize showed: those that no longer show are told.
  std::vector<CString> m_shown;
  bool m_realizePending = false;
  int m_realizeCount = 0;
  bool m_bLayoutChanged = false;
  // The places the user gave floating frames (by moving or sizing them).
  std::vector<CRect> m_userFloatRects;
  bool m_bDestroying = false;
};
