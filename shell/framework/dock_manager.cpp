/*
 * Turns the arrangement held as data in m_layout into windows, and turns drags, tab choices and
 * slider moves back into changes to that data. Changes of place go through Edit, which normalizes
 * the layout and queues one Realize; Realize parks the panels, destroys the side, slider and
 * floating windows and builds them anew. Changes of size, collapse or active tab write the layout
 * and adjust the windows that exist. A drag runs Begin, Move, then End or Cancel, and the layout
 * takes up a new dock place only at End. Saving works on a copy of the layout, loading on a fresh
 * one that replaces it once it has been read.
 */
#include "shell/framework/dock_manager.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/profile.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/wx_convert.h"

namespace {
// One flag for every manager in the process. SaveState reads it to choose whether a collapsed side
// is stored as collapsed or at its expanded place.
bool g_keepCollapseOnSave = false;
}

void CustomDockManager::SetKeepCollapseOnSave(bool keep) { g_keepCollapseOnSave = keep; }

// ---------------------------------------------------------------------------
// The drag controller.

DockDragController::~DockDragController() { HideHint(); }

// `frame` matters only for a frame drag; the other sources go by `panel`. The offset is the
// pointer's place inside `rect`: with rect.left at 100 and the grab at x = 130 it is 30, so a
// pointer at x = 500 later puts the left edge at 470.
void DockDragController::Begin(Source source, const CString& panel, int frame, bool byGripper, const CPoint& screenPt,
                               const CRect& rect) {
  m_active = true;
  m_source = source;
  m_panel = panel;
  m_frame = frame;
  m_byGripper = byGripper;
  m_start = screenPt;
  m_rect = rect;
  m_offset = CPoint(screenPt.x - rect.left, screenPt.y - rect.top);
  m_target = DockTarget();
}

// The first hit wins: the view's tab row, the floating groups, the docked groups, the edges of the
// dock site, the side columns, and floating when nothing else takes the point. It changes no
// state, and Move and End both use it, so the outline shown and the final drop follow the same
// rules.
DockTarget DockDragController::HitTest(const CPoint& pt) const {
  DockTarget t;
  const CRect floating(CPoint(pt.x - m_offset.x, pt.y - m_offset.y), m_rect.Size());
  auto asFloat = [&] {
    DockTarget f;
    f.kind = DockTarget::kFloat;
    f.hint = floating;
    return f;
  };
  // Only a drag by the gripper can dock; any other drag ends up floating wherever it is dropped.
  if (!m_byGripper) return asFloat();
  const DockLayout& layout = m_manager.GetLayout();
  const DockLocation from = layout.Find(m_panel);
  // The view's tab row.
  ViewHostWnd* view = m_manager.GetViewHost();
  // A whole frame cannot become view tabs, and a panel already among them has nothing to gain
  // there. An unset canDockToView counts as permission.
  if (view && view->IsShownOnScreen() && m_source != Source::kFrame && from.kind != DockLocation::kView &&
      (!m_manager.canDockToView || m_manager.canDockToView()) && view->GetDockBand().PtInRect(pt)) {
    t.kind = DockTarget::kView;
    t.hint = FromWx(view->GetScreenRect());
    return t;
  }
  // Groups, docked and floating.
  auto consider = [&](XTabControlBar* g, bool verticalStack) -> bool {
    if (!g || !g->IsShownOnScreen()) return false;
    const auto& keys = g->GetPanelKeys();
    if (keys.empty()) return false;
    const bool isOwn = std::find(keys.begin(), keys.end(), m_panel) != keys.end();
    if (isOwn && (m_source != Source::kPanel || keys.size() < 2)) return false;
    if (isOwn) return false;
    // A dragged frame follows the pointer, so its own groups lie under it and would catch the hit.
    // The first key is enough to identify the frame, as a group lies in one place.
    if (m_source == Source::kFrame) {
      const DockLocation loc = layout.Find(keys[0]);
      if (loc.kind == DockLocation::kFloat && loc.frame == m_frame) return false;
    }
    const CRect r = FromWx(g->GetScreenRect());
    if (!r.PtInRect(pt)) return false;
    t.panel = keys[0];
    // The first and last quarter along the stack mean before and after, the middle means a tab. In
    // a group 200 long, 0 to 49 is before, 50 to 149 a tab, 150 and up after. The hint covers half
    // the group, more than the zone that triggers it.
    const int along = verticalStack ? pt.y - r.top : pt.x - r.left;
    const int size = verticalStack ? r.Height() : r.Width();
    if (along < size / 4) {
      t.kind = DockTarget::kBefore;
      t.hint = verticalStack ? CRect(r.left, r.top, r.right, r.top + r.Height() / 2)
                             : CRect(r.left, r.top, r.left + r.Width() / 2, r.bottom);
    } else if (along >= size - size / 4) {
      t.kind = DockTarget::kAfter;
      t.hint = verticalStack ? CRect(r.left, r.top + r.Height() / 2, r.right, r.bottom)
                             : CRect(r.left + r.Width() / 2, r.top, r.right, r.bottom);
    } else {
      t.kind = DockTarget::kTab;
      t.hint = r;
    }
    return true;
  };
  // Floating frames can lie over the main frame, so their groups are tried before the docked ones.
  // Groups in a floating frame are always stacked vertically, hence the fixed true.
  for (XMultiMiniFrame* f : m_manager.GetFloatFrames())
    for (XTabControlBar* g : f->GetGroups())
      if (consider(g, true)) return t;
  for (int s = 0; s < kDockSideCount; ++s)
    if (DockSideWnd* w = m_manager.GetSideWnd(DockSide(s)))
      for (XTabControlBar* g : w->Groups())
        if (consider(g, IsVerticalSide(DockSide(s)))) return t;
  // The edges of the dock site, and the side columns.
  if (wxWindow* site = m_manager.GetDockSite()) {
    const CRect r = FromWx(site->GetScreenRect());
    if (r.PtInRect(pt)) {
      constexpr int kEdge = 32;
      int side = -1;
      // Left and right are tested before top and bottom, so a corner of the site goes to a
      // vertical side. An edge covered by a group never gets here, because the group has already
      // taken the hit.
      if (pt.x < r.left + kEdge)
        side = int(DockSide::Left);
      else if (pt.x >= r.right - kEdge)
        side = int(DockSide::Right);
      else if (pt.y < r.top + kEdge)
        side = int(DockSide::Top);
      else if (pt.y >= r.bottom - kEdge)
        side = int(DockSide::Bottom);
      // Runs only when no edge matched. It catches points inside a side column that no group
      // claimed, such as the dividers between groups.
      for (int s = 0; s < kDockSideCount && side < 0; ++s)
        if (DockSideWnd* w = m_manager.GetSideWnd(DockSide(s)); w && w->IsShownOnScreen())
          if (FromWx(w->GetScreenRect()).PtInRect(pt)) side = s;
      if (side >= 0) {
        t.kind = DockTarget::kSide;
        t.side = DockSide(side);
        // A side without a window has no shown extent, so the hint uses the default one, which is
        // 220 when the side holds no known panels.
        const int e = m_manager.GetSideWnd(t.side) ? m_manager.GetShownExtent(t.side)
                                                    : m_manager.DefaultExtent(t.side);
        switch (t.side) {
          case DockSide::Left: t.hint = CRect(r.left, r.top, r.left + e, r.bottom); break;
          case DockSide::Right: t.hint = CRect(r.right - e, r.top, r.right, r.bottom); break;
          case DockSide::Top: t.hint = CRect(r.left, r.top, r.right, r.top + e); break;
          case DockSide::Bottom: t.hint = CRect(r.left, r.bottom - e, r.right, r.bottom); break;
        }
        return t;
      }
    }
  }
  return asFloat();
}

// Only the windows on screen move here; the layout stays as it was until End or Cancel. A floating
// frame shows its own place, so the outline appears for it only when the drop would dock it.
void DockDragController::Move(const CPoint& pt) {
  if (!m_active) return;
  m_target = HitTest(pt);
  if (m_source == Source::kFrame) {
    // A floating frame follows the pointer.
    if (XMultiMiniFrame* f = m_manager.GetFloatFrame(m_frame)) f->Move(pt.x - m_offset.x, pt.y - m_offset.y);
    if (m_target.kind == DockTarget::kFloat)
      HideHint();
    else
      ShowHint(m_target.hint);
    return;
  }
  ShowHint(m_target.hint);
}

// Four thin popups make a hollow outline, which leaves what lies under it visible. They are
// created together on first use, so testing the first one covers all four, and they are reused
// until HideHint destroys them.
void DockDragController::ShowHint(const CRect& r) {
  if (!wxTheApp) return;
  if (!m_hint[0])
    for (auto& w : m_hint) {
      w = new wxPopupWindow(m_manager.GetFrame(), wxBORDER_NONE);
      w->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    }
  constexpr int b = 3;
  const CRect edges[4] = {CRect(r.left, r.top, r.right, r.top + b), CRect(r.left, r.bottom - b, r.right, r.bottom),
                          CRect(r.left, r.top, r.left + b, r.bottom), CRect(r.right - b, r.top, r.right, r.bottom)};
  for (int i = 0; i < 4; ++i) {
    m_hint[size_t(i)]->SetSize(ToWx(edges[i]));
    m_hint[size_t(i)]->Show();
  }
}

void DockDragController::HideHint() {
  for (auto& w : m_hint)
    if (w) {
      w->Destroy();
      w = nullptr;
    }
}

// A panel or group drag has changed nothing in the layout, so there is nothing to undo. A frame
// has already moved with the pointer; it stays where it is and that place is recorded.
void DockDragController::Cancel() {
  m_active = false;
  HideHint();
  if (m_source == Source::kFrame)
    if (XMultiMiniFrame* f = m_manager.GetFloatFrame(m_frame)) m_manager.SetFloatRect(m_frame, FromWx(f->GetScreenRect()));
}

// The target is worked out again from the release point and not taken from the last Move. The
// answer has kind kNone only when no drag was active; otherwise it tells where the drop went.
DockTarget DockDragController::End(const CPoint& pt) {
  if (!m_active) return DockTarget();
  const DockTarget t = HitTest(pt);
  m_active = false;
  HideHint();
  const DockLayout& before = m_manager.GetLayout();
  std::vector<CString> moved;
  if (m_source == Source::kPanel) {
    moved.push_back(m_panel);
  } else if (m_source == Source::kGroup) {
    // The keys are copied, because the edit below takes panels out of this very group while it
    // walks the list.
    if (const DockGroupState* g = before.GroupOf(m_panel)) moved = g->panels;
  } else if (m_frame >= 0 && m_frame < int(before.floats.size())) {
    for (const auto& g : before.floats[size_t(m_frame)].groups) moved.insert(moved.end(), g.panels.begin(), g.panels.end());
  }
  if (moved.empty()) return t;
  const Source source = m_source;
  const int frame = m_frame;
  // A frame dropped on no target keeps its groups and its window, so recording the rectangle is
  // enough and no rebuild is queued.
  if (source == Source::kFrame && t.kind == DockTarget::kFloat) {
    m_manager.SetFloatRect(frame, t.hint.IsRectEmpty() ? m_rect : t.hint);
    return t;
  }
  m_manager.Edit([&](DockLayout& l) {
    switch (t.kind) {
      case DockTarget::kFloat:
        if (source == Source::kGroup)
          l.FloatGroup(m_panel, t.hint);
        else
          l.Float(m_panel, t.hint);
        break;
      case DockTarget::kSide:
        // Docking a frame at a side keeps its groups apart. A dragged group instead makes a new
        // group from its first panel, which the rest then join as tabs.
        if (source == Source::kFrame) {
          l.DockFrameAtSide(frame, t.side);
        } else {
          l.DockAtSide(moved[0], t.side);
          for (size_t i = 1; i < moved.size(); ++i) l.DockAsTab(moved[i], moved[0]);
        }
        break;
      case DockTarget::kTab:
        for (const CString& p : moved) l.DockAsTab(p, t.panel);
        break;
      case DockTarget::kBefore:
      case DockTarget::kAfter:
        // All moved panels end in one group here, even when a frame brought several: groups {A, B}
        // and {C} become the single group A, B, C beside the target.
        l.DockBeside(moved[0], t.panel, t.kind == DockTarget::kAfter);
        for (size_t i = 1; i < moved.size(); ++i) l.DockAsTab(moved[i], moved[0]);
        break;
      case DockTarget::kView:
        for (const CString& p : moved) l.DockToView(p);
        break;
      case DockTarget::kNone:
        break;
    }
  });
  // A panel dropped on the view's tabs is the tab in front.
  if (t.kind == DockTarget::kView && m_manager.GetViewHost()) m_manager.GetViewHost()->SetOwnTabActive(false);
  return t;
}

// ---------------------------------------------------------------------------

CustomDockManager::CustomDockManager(wxFrame* frame, CCmdTarget* commandTarget)
    : m_pFrame(frame), m_pCommandTarget(commandTarget), m_drag(*this) {
  // The site comes first because the parking window and the view host are its children. The
  // parking window stays hidden and holds panels that are in no group, so that they outlive the
  // windows that showed them.
  m_pSite = new DockSiteWnd(frame, this);
  m_pParking = new wxWindow(m_pSite, wxID_ANY, wxPoint(0, 0), wxSize(1, 1));
  m_pParking->Hide();
  m_pViewHost = new ViewHostWnd(m_pSite, this);
}

CustomDockManager::~CustomDockManager() {
  // Set before anything is torn down: from here on OnPanelDestroyed only drops the panel from the
  // list, and neither RequestRealize nor Realize does anything.
  m_bDestroying = true;
  // The floating frames are top-level windows of their own.
  for (XMultiMiniFrame* f : m_floatFrames) {
    // Panels are moved out of the frame so that they are destroyed with the site below and not
    // with the frame.
    for (XTabControlBar* g : f->GetGroups())
      for (const CString& key : g->GetPanelKeys())
        if (XDockingDialogBar* p = FindPanel(key)) p->Reparent(m_pParking);
    f->Orphan();
    f->Destroy();
  }
  m_floatFrames.clear();
  // The site goes with everything in it, panels included, while the
  // windows' pointers to this manager are still good: each panel leaves
  // the list as it goes, so a tab strip that looks up its panels later in
  // the teardown never finds one that is gone.
  m_pSite->Destroy();
  // Panels still listed were not destroyed with the site and may live on, so they must lose their
  // pointer to this manager.
  for (XDockingDialogBar* p : m_panels) p->m_pManager = nullptr;
  m_panels.clear();
}

wxWindow* CustomDockManager::GetDockSite() const { return m_pSite; }

void CustomDockManager::AddPanel(XDockingDialogBar* panel) {
  if (std::find(m_panels.begin(), m_panels.end(), panel) == m_panels.end()) m_panels.push_back(panel);
}

// The pointer leaves the list first, so that no later lookup by key can return it. Only a panel
// that was placed needs a rebuild; a hidden one has no tab to take away.
void CustomDockManager::OnPanelDestroyed(XDockingDialogBar* panel) {
  m_panels.erase(std::remove(m_panels.begin(), m_panels.end(), panel), m_panels.end());
  if (!m_bDestroying && m_layout.IsShown(panel->GetPanelKey())) {
    m_layout.Remove(panel->GetPanelKey());
    RequestRealize();
  }
}

void CustomDockManager::OnPanelTitleChanged(XDockingDialogBar* panel) {
  if (XTabControlBar* g = GetGroupWnd(panel->GetPanelKey())) g->GetTabWnd()->Refresh();
  // A floating frame takes its title from the active panel of its first group only; a title
  // changed elsewhere in the frame just repaints the tabs.
  for (XMultiMiniFrame* f : m_floatFrames)
    if (!f->GetGroups().empty() && f->GetGroups()[0]->GetActivePanel() == panel) {
      f->SetTitle(panel->GetPanelTitle());
      f->Refresh();
    }
  if (m_pViewHost) m_pViewHost->Refresh();
}

// Null when no panel has the key. A layout may name panels that do not exist, so callers check the
// answer.
XDockingDialogBar* CustomDockManager::FindPanel(const CString& key) const {
  for (XDockingDialogBar* p : m_panels)
    if (p->GetPanelKey() == key) return p;
  return nullptr;
}

void CustomDockManager::SetTabPictureSource(std::function<wxBitmap(const CString&)> source) {
  m_tabPictureSource = std::move(source);
  m_tabPictures.clear();
}

// The source is asked once for each key and its answer is kept, an empty bitmap included. Setting
// a new source is what clears the kept pictures.
wxBitmap CustomDockManager::TabPicture(const CString& panelKey) {
  if (!m_tabPictureSource) return wxBitmap();
  auto it = m_tabPictures.find(panelKey);
  if (it == m_tabPictures.end()) it = m_tabPictures.emplace(panelKey, m_tabPictureSource(panelKey)).first;
  return it->second;
}

// Realizes at once instead of queuing, so the windows match the new layout on return. Normalize
// gets no list of known panels here, so keys without a panel stay in the layout.
void CustomDockManager::SetLayout(const DockLayout& layout) {
  m_layout = layout;
  m_layout.Normalize();
  // A layout comes back with the view's own tab in front.
  if (m_pViewHost) m_pViewHost->SetOwnTabActive(true);
  Realize();
}

// The data is changed on return while the windows still show the old arrangement until the queued
// Realize runs. Several edits made in one event therefore cost a single rebuild.
void CustomDockManager::Edit(const std::function<void(DockLayout&)>& edit) {
  edit(m_layout);
  m_layout.Normalize();
  m_bLayoutChanged = true;
  RequestRealize();
}

// The rebuild waits for the event loop because the caller may be a handler of a window that
// Realize destroys. If a direct Realize comes first it clears the flag, and the queued call then
// finds nothing to do. Without an application the flag just stays set until someone calls Realize.
void CustomDockManager::RequestRealize() {
  if (m_realizePending || m_bDestroying) return;
  m_realizePending = true;
  if (wxTheApp)
    m_pSite->CallAfter([this] {
      if (m_realizePending) Realize();
    });
}

void CustomDockManager::DestroyWindows() {
  // Panels leave the windows that go.
  for (XDockingDialogBar* p : m_panels)
    if (p->GetParent() != m_pParking && p->GetParent() != m_pViewHost) {
      p->Hide();
      p->Reparent(m_pParking);
    }
  for (auto& w : m_sideWnds)
    if (w) {
      w->Destroy();
      w = nullptr;
    }
  for (auto& s : m_mainSliders)
    if (s) {
      s->Destroy();
      s = nullptr;
    }
  for (XMultiMiniFrame* f : m_floatFrames) {
    f->Hide();
    f->Orphan();
    f->Destroy();
  }
  m_floatFrames.clear();
  // The group windows went with their side columns and frames, so this list would otherwise hold
  // dangling pointers.
  m_groupWnds.clear();
}

// Null when the new window ends up with no panels. Groups that stay are entered in m_groupWnds,
// where GetGroupWnd looks them up by panel key.
XTabControlBar* CustomDockManager::BuildGroup(wxWindow* parent, const DockGroupState& g, bool floating) {
  auto* group = new XTabControlBar(parent, this, g, floating);
  if (group->GetPanelKeys().empty()) {
    group->Destroy();
    return nullptr;
  }
  m_groupWnds.push_back(group);
  return group;
}

void CustomDockManager::Realize() {
  if (m_bDestroying) return;
  // Cleared before the work starts, so that a request made during the rebuild queues another pass.
  m_realizePending = false;
  ++m_realizeCount;
  // A panel that waited with its controls builds them as it enters the
  // arrangement: the groups size themselves by its design size.
  for (const CString& key : m_layout.ShownPanels())
    if (XDockingDialogBar* p = FindPanel(key)) p->EnsureBuilt();
  // Must come after the panels are built, as it reads their design sizes, and before the frames
  // are created from the rectangles it corrects.
  FitFloatingFrames();
  // The windows are built and sized more than once: the panels lay out
  // their controls once, at the size they end with.
  DeferredPanelSizing deferred;
  wxWindowUpdateLocker lock(m_pSite);
  // Panels that left the view's tabs park first.
  for (XDockingDialogBar* p : m_panels)
    if (p->GetParent() == m_pViewHost &&
        std::find(m_layout.viewTabs.begin(), m_layout.viewTabs.end(), p->GetPanelKey()) == m_layout.viewTabs.end()) {
      p->Hide();
      p->Reparent(m_pParking);
    }
  DestroyWindows();
  for (int s = 0; s < kDockSideCount; ++s) {
    const DockSideState& side = m_layout.sides[size_t(s)];
    std::vector<const DockGroupState*> groups;
    for (const auto& g : side.groups) groups.push_back(&g);
    // A side without groups gets neither window nor main slider; null in both arrays is how the
    // other methods recognize it.
    if (groups.empty()) continue;
    auto* wnd = new DockSideWnd(m_pSite, this, DockSide(s));
    for (size_t i = 0; i < groups.size(); ++i) {
      XTabControlBar* g = BuildGroup(wnd, *groups[i], false);
      if (!g) continue;
      // A divider precedes every group but the first and is numbered by the group before it: the
      // second group brings slider 0, the third slider 1. The main slider has -1, as it lies
      // between the side and the view.
      if (!wnd->Groups().empty())
        wnd->Sliders().push_back(new XSlider(wnd, this, false, DockSide(s), int(wnd->Groups().size()) - 1));
      wnd->Groups().push_back(g);
    }
    if (wnd->Groups().empty()) {
      wnd->Destroy();
      continue;
    }
    m_sideWnds[size_t(s)] = wnd;
    m_mainSliders[size_t(s)] = new XSlider(m_pSite, this, true, DockSide(s), -1);
  }
  for (size_t f = 0; f < m_layout.floats.size(); ++f) {
    auto* frame = new XMultiMiniFrame(m_pFrame, this, int(f), m_layout.floats[f]);
    for (XTabControlBar* g : frame->GetGroups()) m_groupWnds.push_back(g);
    m_floatFrames.push_back(frame);
  }
  m_pViewHost->LayoutTabs();
  m_pSite->LayoutSite();
  for (auto* w : m_sideWnds)
    if (w) w->LayoutGroups();
  for (XMultiMiniFrame* f : m_floatFrames) {
    if (!f->GetGroups().empty()) f->Show();
  }
  // The panels that went out of sight hear it once the windows are built.
  std::vector<CString> shown = m_layout.ShownPanels();
  // set_difference needs both lists sorted, and m_shown is kept sorted for the next pass. With {A,
  // B, C} before and {A, C} now, only B is told; a panel that merely moved hears nothing. m_shown
  // is updated before the calls, so a nested Realize compares with the current set.
  std::sort(shown.begin(), shown.end());
  std::vector<CString> gone;
  std::set_difference(m_shown.begin(), m_shown.end(), shown.begin(), shown.end(), std::back_inserter(gone));
  m_shown = std::move(shown);
  for (const CString& key : gone)
    if (auto* panel = dynamic_cast<XPanelBase*>(FindPanel(key))) panel->OnHidePanel();
}

// What a floating frame adds around its panels: both edges plus 4 in each direction, and the
// caption in height. A negative metric means the platform has none, and 2 is used instead. Edges
// of 2 give a width margin of 2 * 2 + 4 = 8.
CSize CustomDockManager::FloatMargins() {
  auto metric = [](wxSystemMetric m) {
    const int v = wxSystemSettings::GetMetric(m);
    return v >= 0 ? v : 2;
  };
  return CSize(2 * metric(wxSYS_EDGE_X) + 4, XMultiMiniFrame::CaptionHeight() + 2 * metric(wxSYS_EDGE_Y) + 4);
}

// Tabs share one area, so a group is as large as its largest panel in each direction; groups are
// stacked, so widths take the maximum and heights add up. Groups of 200x100 and 150x80 give 200
// wide and 180 high, plus two captions and one divider. Keys without a panel count as nothing.
CSize CustomDockManager::FloatPanelsSize(const FloatFrameState& frame, bool design) const {
  // One panel alone has the frame's caption; otherwise each group has its
  // own, and dividers lie between the groups.
  const bool captions = frame.groups.size() > 1 || (!frame.groups.empty() && frame.groups[0].panels.size() > 1);
  CSize total;
  for (size_t i = 0; i < frame.groups.size(); ++i) {
    CSize group;
    for (const CString& key : frame.groups[i].panels)
      if (const XDockingDialogBar* p = FindPanel(key)) {
        const CSize s = design ? p->GetDesignSize() : p->GetMinimumSize();
        group.cx = std::max(group.cx, s.cx);
        group.cy = std::max(group.cy, s.cy);
      }
    total.cx = std::max(total.cx, group.cx);
    total.cy += group.cy + (captions ? XTabWnd::CaptionHeight() : 0) + (i ? XSlider::kInnerThickness : 0);
  }
  return total;
}

namespace {
CSize WithFloatMargins(const CSize& s) {
  const CSize m = CustomDockManager::FloatMargins();
  return CSize(s.cx + m.cx, s.cy + m.cy);
}
}  // namespace

CSize CustomDockManager::FloatMinimumSize(const FloatFrameState& frame) const {
  return WithFloatMargins(FloatPanelsSize(frame, false));
}

// The width respects the panels' minimum widths, but the height ignores their heights and allows
// each group the same least length. The caption rule must match the one in FloatPanelsSize.
CSize CustomDockManager::FloatLeastSize(const FloatFrameState& frame) const {
  const bool captions = frame.groups.size() > 1 || (!frame.groups.empty() && frame.groups[0].panels.size() > 1);
  const int n = int(frame.groups.size());
  const int height = n * (captions ? XTabControlBar::LeastLength(true, m_pSite) : XTabControlBar::LeastPanelRoom(m_pSite)) +
                     std::max(0, n - 1) * XSlider::kInnerThickness;
  return WithFloatMargins(CSize(FloatPanelsSize(frame, false).cx, height));
}

CSize CustomDockManager::FloatDesignSize(const FloatFrameState& frame) const {
  return WithFloatMargins(FloatPanelsSize(frame, true));
}

// A frame below its minimum in one direction grows to the design size there, with the top left
// corner fixed. With minimum 200 and design 300, a width of 150 becomes 300 while 250 stays.
// Rectangles recorded by SetFloatRect are left alone, and they are matched by value, not by frame.
void CustomDockManager::FitFloatingFrames() {
  for (FloatFrameState& f : m_layout.floats) {
    if (std::find(m_userFloatRects.begin(), m_userFloatRects.end(), f.rect) != m_userFloatRects.end()) continue;
    const CSize least = FloatMinimumSize(f), design = FloatDesignSize(f);
    CRect r = f.rect;
    if (r.Width() < least.cx) r.right = r.left + design.cx;
    if (r.Height() < least.cy) r.bottom = r.top + design.cy;
    if (r == f.rect) continue;
    // Panels that remember the old rectangle get the fitted one, so they return at the size they
    // had. This has to precede the change of f.rect, which is what the memory is compared with.
    for (const DockGroupState& g : f.groups)
      for (const CString& key : g.panels)
        if (CRect& last = m_layout.memory[key].lastFloatRect; last == f.rect) last = r;
    f.rect = r;
  }
}

XTabControlBar* CustomDockManager::GetGroupWnd(const CString& key) const {
  for (XTabControlBar* g : m_groupWnds) {
    const auto& keys = g->GetPanelKeys();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return g;
  }
  return nullptr;
}

// The index is the frame's position in m_layout.floats when it was built. After an edit, frames
// keep their old numbers until Realize has run.
XMultiMiniFrame* CustomDockManager::GetFloatFrame(int index) const {
  for (XMultiMiniFrame* f : m_floatFrames)
    if (f->GetIndex() == index) return f;
  return nullptr;
}

void CustomDockManager::ShowPanel(const CString& key) {
  Edit([&](DockLayout& l) { l.Show(key); });
  // Shown as a tab of the view, it is the tab in front.
  if (m_pViewHost && m_layout.Find(key).kind == DockLocation::kView) m_pViewHost->SetOwnTabActive(false);
}

void CustomDockManager::HidePanel(const CString& key) {
  Edit([&](DockLayout& l) { l.Hide(key); });
}

void CustomDockManager::FloatPanel(const CString& key, const CRect& rect) {
  Edit([&](DockLayout& l) { l.Float(key, rect); });
}

void CustomDockManager::DockPanel(const CString& key, DockSide side) {
  Edit([&](DockLayout& l) { l.DockAtSide(key, side); });
}

void CustomDockManager::HideAllPanels() {
  Edit([&](DockLayout& l) {
    // ShownPanels returns a list of its own, so hiding panels while walking it is fine.
    for (const CString& key : l.ShownPanels()) l.Hide(key);
  });
}

// Counts every tab of the side, not just those in front, so switching tabs does not change the
// default. Top and bottom add the caption height, since captions take room across those sides.
int CustomDockManager::DefaultExtent(DockSide side) const {
  int e = 0;
  for (const auto& g : m_layout.sides[size_t(side)].groups)
    for (const CString& key : g.panels)
      if (XDockingDialogBar* p = FindPanel(key)) {
        const CSize d = p->GetDesignSize();
        e = std::max(e, int(IsVerticalSide(side) ? d.cx : d.cy + XTabWnd::CaptionHeight()));
      }
  return e > 0 ? e : 220;
}

int CustomDockManager::MinimumExtent(DockSide side) const {
  int e = 0;
  for (const auto& g : m_layout.sides[size_t(side)].groups)
    for (const CString& key : g.panels)
      if (XDockingDialogBar* p = FindPanel(key)) {
        const CSize m = p->GetMinimumSize();
        e = std::max(e, int(IsVerticalSide(side) ? m.cx : m.cy + XTabWnd::CaptionHeight()));
      }
  return e;
}

// 0 for an empty or collapsed side. A stored extent of 0 means no size was chosen, and the design
// sizes of the panels decide.
int CustomDockManager::GetShownExtent(DockSide side) const {
  const DockSideState& s = m_layout.sides[size_t(side)];
  if (s.groups.empty() || s.IsCollapsed()) return 0;
  return s.extent > 0 ? s.extent : DefaultExtent(side);
}

// Negative values become 0, which GetShownExtent reads as the default. A positive extent also
// expands a collapsed side. With `realizeNow` false only the data changes, and the layout of the
// windows is left for later.
void CustomDockManager::SetSideExtent(DockSide side, int extent, bool realizeNow) {
  DockSideState& s = m_layout.sides[size_t(side)];
  s.extent = std::clamp(extent, 0, DockLayout::kMaxExtent);
  if (s.IsCollapsed() && extent > 0) s.collapseOffset = 0;
  m_bLayoutChanged = true;
  if (realizeNow) {
    m_pSite->LayoutSite();
    m_pSite->Update();
  }
}

void CustomDockManager::SetLeastViewSize(const wxSize& size) {
  if (size == m_leastView) return;
  m_leastView = size;
  if (m_pSite) m_pSite->LayoutSite();
}

// Counts the least view size and the main slider of each side that has a window, but not the
// columns themselves. Left and right sliders add to the width, top and bottom ones to the height.
wxSize CustomDockManager::GetLeastSiteSize() const {
  wxSize least = m_leastView;
  for (DockSide side : {DockSide::Left, DockSide::Top, DockSide::Right, DockSide::Bottom})
    if (m_sideWnds[size_t(side)]) (IsVerticalSide(side) ? least.x : least.y) += XSlider::kThickness;
  return least;
}

wxWindow* CustomDockManager::GetSite() const { return m_pSite; }

void CustomDockManager::SetCollapsed(DockSide side, bool collapse) {
  DockSideState& s = m_layout.sides[size_t(side)];
  if (s.groups.empty() || s.IsCollapsed() == collapse) return;
  if (collapse) {
    // Read before the offset is set, because a collapsed side reports 0. Storing it also pins a
    // default extent, so the side expands to the same size. The extra 1 keeps the offset nonzero,
    // which is what marks the collapse: an extent of 200 gives 201 on the left and -201 on the
    // right.
    const int e = GetShownExtent(side);
    s.extent = e;
    // Moving back by the offset restores the column.
    s.collapseOffset = (side == DockSide::Left || side == DockSide::Top) ? e + 1 : -(e + 1);
  } else {
    s.collapseOffset = 0;
  }
  m_bLayoutChanged = true;
  if (DockSideWnd* w = m_sideWnds[size_t(side)])
    for (XTabControlBar* g : w->Groups())
      for (const CString& key : g->GetPanelKeys())
        if (XDockingDialogBar* p = FindPanel(key)) p->SetCover(collapse);
  m_pSite->LayoutSite();
  if (m_mainSliders[size_t(side)]) m_mainSliders[size_t(side)]->Refresh();
}

// `index` is the group before the divider, and `a` and `b` are the new lengths of that group and
// the next. With three groups, 0 and 1 are valid and 2 is refused. The existing windows are laid
// out again without a rebuild.
void CustomDockManager::SetGroupLengths(DockSide side, int index, int a, int b) {
  auto& groups = m_layout.sides[size_t(side)].groups;
  if (index < 0 || index + 1 >= int(groups.size())) return;
  groups[size_t(index)].length = a;
  groups[size_t(index) + 1].length = b;
  m_bLayoutChanged = true;
  if (DockSideWnd* w = m_sideWnds[size_t(side)]) w->LayoutGroups();
}

void CustomDockManager::SetFloatGroupLengths(int frame, int index, int a, int b) {
  if (frame < 0 || frame >= int(m_layout.floats.size())) return;
  auto& groups = m_layout.floats[size_t(frame)].groups;
  if (index < 0 || index + 1 >= int(groups.size())) return;
  groups[size_t(index)].length = a;
  groups[size_t(index) + 1].length = b;
  if (XMultiMiniFrame* f = GetFloatFrame(frame)) f->LayoutGroups();
}

// Records a place without moving the window. Every panel in the frame remembers it, and its entry
// in m_userFloatRects keeps FitFloatingFrames from enlarging it.
void CustomDockManager::SetFloatRect(int frame, const CRect& rect) {
  if (frame < 0 || frame >= int(m_layout.floats.size())) return;
  m_layout.floats[size_t(frame)].rect = rect;
  if (std::find(m_userFloatRects.begin(), m_userFloatRects.end(), rect) == m_userFloatRects.end()) {
    // The last places are enough: a frame is on one of them.
    if (m_userFloatRects.size() >= 64) m_userFloatRects.erase(m_userFloatRects.begin());
    m_userFloatRects.push_back(rect);
  }
  for (const auto& g : m_layout.floats[size_t(frame)].groups)
    for (const CString& p : g.panels) m_layout.memory[p].lastFloatRect = rect;
  m_bLayoutChanged = true;
}

void CustomDockManager::SetActiveTab(const CString& key) {
  m_layout.Activate(key);
  if (XTabControlBar* g = GetGroupWnd(key)) {
    // The index comes from the window's own keys, because a layout that was edited but not yet
    // realized may order the tabs differently.
    const auto& keys = g->GetPanelKeys();
    const int i = int(std::find(keys.begin(), keys.end(), key) - keys.begin());
    if (i != g->GetActiveTab()) g->SetActiveTab(i);
  }
  // A panel's tab chosen in the view is shown in place of the view's own.
  if (m_layout.Find(key).kind == DockLocation::kView) {
    m_pViewHost->SetOwnTabActive(false);
    m_pViewHost->LayoutTabs();
  }
}

bool CustomDockManager::SaveState(ProfileStore& store, const CString& key) {
  // The stored form differs from the live one in its slider rectangles and collapse state, so the
  // changes are made to a copy and the screen keeps its state.
  DockLayout copy = m_layout;
  for (int s = 0; s < kDockSideCount; ++s) {
    DockSideState& side = copy.sides[size_t(s)];
    if (XSlider* sl = m_mainSliders[size_t(s)]) {
      CRect r = FromWx(sl->GetRect());
      // A collapsed column is stored at its expanded place unless asked.
      if (side.IsCollapsed() && !g_keepCollapseOnSave) {
        if (IsVerticalSide(DockSide(s)))
          r.OffsetRect(side.collapseOffset, 0);
        else
          r.OffsetRect(0, side.collapseOffset);
      }
      side.restore = r;
    }
    // Comes after the shift above, which still needs the offset, and applies to sides without a
    // slider too.
    if (!g_keepCollapseOnSave) side.collapseOffset = 0;
  }
  copy.Save(store, key);
  return true;
}

bool CustomDockManager::LoadState(const ProfileStore& store, const CString& key, std::string* error) {
  // Loading into a separate layout leaves the current arrangement and its windows untouched when
  // it fails. After success the layout counts as unchanged, since it has just come from the store.
  DockLayout l;
  if (!l.Load(store, key, error)) return false;
  SetLayout(l);
  m_bLayoutChanged = false;
  return true;
}
