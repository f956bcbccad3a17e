/*
 * Builds the dockable panels, scales their controls when they are resized, and passes their
 * commands on. A panel's window is made under the manager's parking window, its controls are built
 * there at once or when first asked for, and only then do size events run through OnSizeEvent,
 * SetPanelSize, ArrangeControls and LayoutControls. A hosted panel sits directly in another window
 * instead and has no manager. Process-wide state ties the panels together: the linked list of
 * docking windows, the gripper count kept in the profile, the list of bars searched by class, and
 * the sizes held back while sizing is deferred.
 */
#include "shell/framework/dock_panel.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNAMIC(XDockingDialogBar, CCmdTarget)
IMPLEMENT_DYNAMIC(XPanelBase, XDockingDialogBar)

// ---------------------------------------------------------------------------
// The docking list and the process-wide docking state.

XDockingCommonBase* XDockingCommonBase::s_first = nullptr;

namespace {

int g_gripperCount = -1;  // read from the profile on first use

// Returns a reference, so callers change the cached count through it; writing the profile is left
// to them. The -1 start value marks a count not read yet, and 5 applies when the profile has no
// entry.
int& GripperCount() {
  if (g_gripperCount < 0) g_gripperCount = GetProfileInt(u"Settings", u"DockGripperCount", 5);
  return g_gripperCount;
}

// While this is above 0, SetPanelSize only records the panel in g_pendingSizes.
int g_deferSizing = 0;  // nesting depth
std::map<XDockingPanel*, CSize> g_pendingSizes;

}  // namespace

XDockingCommonBase::XDockingCommonBase() : m_next(s_first) {
  s_first = this;
  GripperCount();
}

// Walks the links rather than the nodes, so removing the first entry changes s_first by the same
// assignment as any other.
XDockingCommonBase::~XDockingCommonBase() {
  for (XDockingCommonBase** p = &s_first; *p; p = &(*p)->m_next)
    if (*p == this) {
      *p = m_next;
      break;
    }
}

// The hit rectangle is relative to the docking window and is moved to screen coordinates here. It
// comes from the last DrawGripper, so before the first drawing it is empty and nothing hits.
bool XDockingCommonBase::HitTestGripper(const CPoint& screenPt) const {
  auto* self = const_cast<XDockingCommonBase*>(this);
  wxWindow* w = self->GetDockingWnd();
  if (!w || m_rcGripperHit.IsRectEmpty()) return false;
  const wxPoint origin = w->GetScreenPosition();
  CRect hit = m_rcGripperHit;
  hit.OffsetRect(origin.x, origin.y);
  return hit.PtInRect(screenPt);
}

void XDockingCommonBase::SuspendDocking() { m_bDockingSuspended = true; }

void XDockingCommonBase::ResumeDocking() { m_bDockingSuspended = false; }

void XDockingCommonBase::DrawGripper(wxDC& dc, const CRect& square, const CRect& hit) {
  // A 9-pixel column centred in the square, shifted by a pixel when floating.
  CRect g(square.left, square.top > 0 ? square.top - 1 : square.top, square.left + 9, square.bottom + 1);
  // For a square from (0,0) to (19,19) the column ends up at x 5 to 14 and y 2 to 17, or y 4 to 19
  // when the gripper is shifted.
  g.OffsetRect(0, IsGripperShifted() ? 1 : -1);
  g.top += 3;
  g.bottom -= 2;
  g.OffsetRect((square.Width() - 9) / 2, 0);
  m_rcGripper = g;
  m_rcGripperHit = hit;
  TessalVisualManager::Get().DrawGripper(dc, g);
}

void SetDockGrippers(bool on) {
  GripperCount() = on ? 5 : 0;
  WriteProfileInt(u"Settings", u"DockGripperCount", GripperCount());
  WarningSuppression::SetEnabled(kGripperTipsMessage, on);
  for (XDockingCommonBase* d = XDockingCommonBase::GetFirst(); d; d = d->GetNext()) d->RefreshGripper();
}

// Uses up one showing of the gripper. From 5, the fifth call reaches 0 and goes through
// SetDockGrippers(false), which also turns the tip message off and refreshes the docking windows;
// further calls do nothing.
void CountDownGripper() {
  int& count = GripperCount();
  if (count <= 0) return;
  --count;
  WriteProfileInt(u"Settings", u"DockGripperCount", count);
  if (count == 0) SetDockGrippers(false);
}

int GetDockGripperCount() { return GripperCount(); }
bool IsGripperHintActive() { return GripperCount() > 0 && WarningSuppression::ShouldDisplay(kGripperTipsMessage); }
int GetGripperTipDelay() { return 100; }
int GetCaptionTipDelay() { return 2 * DoubleClickTime(); }

// ---------------------------------------------------------------------------
// Panel sizes.

void XDockingPanel::InitDesignSize(int cx, int cy) {
  // The scales are percentages and the division drops the fraction: a width of 202 at a scale of
  // 50 gives 101, and 151 gives 75.
  const CSize d = GetDesignScale(), m = GetMinimumScale();
  m_design = CSize(cx * d.cx / 100, cy * d.cy / 100);
  m_minimum = CSize(cx * m.cx / 100, cy * m.cy / 100);
}

void XDockingPanel::SetPanelSize(int cx, int cy) {
  if (g_deferSizing) {
    g_pendingSizes[this] = CSize(cx, cy);
    return;
  }
  // The old size is kept because the controls are moved by the step from it to the new one. It
  // must be saved before m_current changes.
  m_previous = m_current;
  m_current = CSize(cx, cy);
  if (m_design.cx == 0 || m_design.cy == 0 || m_minimum.cx == 0 || m_minimum.cy == 0) InitDesignSize(cx, cy);
  // Below the minimum the controls stay laid out at the minimum and the window cuts them off. With
  // a minimum width of 101, a window 80 wide is arranged as 101.
  m_current.cx = std::max(m_current.cx, m_minimum.cx);
  m_current.cy = std::max(m_current.cy, m_minimum.cy);
  if (CanArrange()) ArrangeControls();
}

void XDockingPanel::ArrangeControls() {
  const CRect prev = GetPreviousRect(), cur = GetCurrentRect();
  // An empty rectangle gives no proportions to scale from, and equal ones would move nothing.
  if (prev.IsRectEmpty() || cur.IsRectEmpty() || prev == cur) return;
  LayoutControls(prev, cur, GetDesignRect());
  if (wxWindow* w = GetPanelWnd()) w->Refresh();
}

UINT XDockingPanel::GetAnchorCode(int, wxWindow* control, const CRect& rect, const anchor::Step&,
                                  const CRect& mainRect) {
  // An icon keeps its size where a control there would scale.
  return anchor::ComputeAnchorFlags(mainRect, rect, dynamic_cast<wxStaticBitmap*>(control) != nullptr);
}

void XDockingPanel::LayoutControls(const CRect& oldRect, const CRect& newRect, const CRect& designRect) {
  wxWindow* w = GetPanelWnd();
  if (!w) return;
  anchor::Step step{newRect.Size(), oldRect.Size(), designRect.Size()};
  // Without a usable design size the old size serves as the base of the step.
  if (step.baseSize.cx <= 0 || step.baseSize.cy <= 0) step.baseSize = step.oldSize;
  CRect main;
  // The main area is gathered before any control moves, because the anchors of every control are
  // worked out against this one rectangle in its old position.
  for (wxWindow* c : w->GetChildren())
    if (!c->IsTopLevel() && IsMainAreaControl(c->GetId(), c)) main.UnionRect(main, FromWx(c->GetRect()));
  for (wxWindow* c : w->GetChildren()) {
    if (c->IsTopLevel() || dynamic_cast<CCoverWnd*>(c)) continue;
    const CRect r = FromWx(c->GetRect());
    const CRect placed = anchor::ApplyAnchors(GetAnchorCode(c->GetId(), c, r, step, main), r, step);
    if (!(placed == r)) c->SetSize(placed.left, placed.top, placed.Width(), placed.Height());
  }
}

// Calls nest: after on, on, off the sizes are still held back, and the second off applies them. An
// off without a matching on is ignored.
void SetDeferredPanelSizing(bool on) {
  if (on) {
    ++g_deferSizing;
    return;
  }
  if (g_deferSizing == 0 || --g_deferSizing > 0) return;
  // The list is emptied and the depth is already 0 here, so the SetPanelSize calls below take
  // effect instead of recording again.
  const std::map<XDockingPanel*, CSize> pending = std::move(g_pendingSizes);
  g_pendingSizes.clear();
  for (auto& [panel, size] : pending)
    if (wxWindow* w = panel->GetPanelWnd()) {
      // The recorded size only marks the panel; its present client size is what counts. A panel
      // that went from 200 to 300 to 250 wide still has 200 as its current size, so its controls
      // move once, from 200 to 250.
      const wxSize s = w->GetClientSize();
      panel->SetPanelSize(s.x, s.y);
    }
}

bool IsPanelSizingDeferred() { return g_deferSizing > 0; }

// ---------------------------------------------------------------------------

CCoverWnd::CCoverWnd(wxWindow* parent) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxBORDER_NONE);
  SetName("Cover");
  SetLabel("Cover");
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    // A paint handler must create the paint DC even when it draws nothing, or the system may keep
    // asking for the same area to be painted.
    wxPaintDC dc(this);
    // Tiny covers are filled; others leave the picture as it was.
    const wxSize s = GetClientSize();
    if (s.x < 2 || s.y < 2) {
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(0, 0, s.x, s.y);
    }
  });
  Raise();
}

// ---------------------------------------------------------------------------

namespace {
// A local static exists from the first call on, so a bar constructed during static initialization
// can already register.
std::vector<XDockingDialogBar*>& BarList() {
  static std::vector<XDockingDialogBar*> bars;
  return bars;
}
}  // namespace

XDockingDialogBar::XDockingDialogBar() { BarList().push_back(this); }

XDockingDialogBar::~XDockingDialogBar() {
  auto& bars = BarList();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  // A panel destroyed while sizing is deferred must leave the map, or the final
  // SetDeferredPanelSizing(false) would use a dangling pointer.
  g_pendingSizes.erase(this);
  if (m_pManager) m_pManager->OnPanelDestroyed(this);
}

std::vector<XDockingDialogBar*> XDockingDialogBar::AllBars() { return BarList(); }

namespace {
// The newest unhosted bar that `match` takes, as the docking list has them.
template <class F>
XDockingDialogBar* FindBar(F match, bool build) {
  auto& bars = BarList();
  for (auto it = bars.rbegin(); it != bars.rend(); ++it)
    if (!(*it)->IsHosted() && match(**it)) {
      if (build) (*it)->EnsureBuilt();
      return *it;
    }
  return nullptr;
}
}  // namespace

XDockingDialogBar* XDockingDialogBar::FindByClass(const CObject* x, bool build) {
  if (!x) return nullptr;
  // Compares the exact runtime class: a bar of a class derived from that of `x` does not match.
  return FindBar([x](XDockingDialogBar& b) { return b.GetRuntimeClass() == x->GetRuntimeClass(); }, build);
}

XDockingDialogBar* XDockingDialogBar::FindByClassName(const CString& name, bool build) {
  return FindBar([&name](XDockingDialogBar& b) { return b.GetPanelKey() == name; }, build);
}

// The class name identifies the panel in the layout and in lookups, so renaming a panel class
// changes its key. A derived class without its own runtime class information shares the key of its
// base.
CString XDockingDialogBar::GetPanelKey() const { return CString(GetRuntimeClass()->m_lpszClassName); }

bool XDockingDialogBar::CreateBar(CustomDockManager* manager, const wxString& title, int id) {
  if (!manager) return false;
  m_pManager = manager;
  if (!wxPanel::Create(manager->GetParkingWindow(), id, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE))
    return false;
  Hide();
  SetLabel(title);
  // Built before AddPanel, so the manager receives a panel whose design and minimum sizes are set.
  // A deferred panel is registered without controls and gets them from EnsureBuilt.
  if (!m_bBuildDeferred) BuildControls();
  manager->AddPanel(this);
  return true;
}

void XDockingDialogBar::EnsureBuilt() {
  if (!m_bBuilt && !m_bHosted && GetHandle()) BuildControls();
}

// Runs `f` at once on a built panel and otherwise queues it for the end of BuildControls. As the
// built mark is set at the start of building, a call made during building runs immediately.
void XDockingDialogBar::CallWhenBuilt(std::function<void()> f) {
  if (!f) return;
  if (m_bBuilt) f();
  else m_whenBuilt.push_back(std::move(f));
}

void XDockingDialogBar::BuildControls() {
  // Marked first: what the building calls may ask for the panel again.
  m_bBuilt = true;
  OnCreatePanel();
  OnPanelControlsMade();
  // Built with sizers: laid out once at its fitting size, which becomes the
  // design size; the anchors move the controls from then on.
  wxSize size = GetSize();
  if (wxSizer* sizer = GetSizer()) {
    size.IncTo(sizer->GetMinSize());
    SetSize(size);
    Layout();
    // Removing the sizer deletes it, so it cannot lay the controls out again over the anchors'
    // work. A panel that does not arrange itself keeps its sizer.
    if (CanArrange()) SetSizer(nullptr);
  }
  // A panel left without a width or height gets 200 by 150, since a zero design size could not
  // serve as a base for scaling.
  if (size.x <= 0 || size.y <= 0) size = wxSize(200, 150);
  SetSize(size);
  InitDesignSize(size.x + 2, size.y + 2);
  m_current = CSize(size.x, size.y);
  // Bound only after the sizing above and after m_current is set, so the panel's own building is
  // not taken for a resize that changes the layout. A late event with this same size is dropped by
  // OnSizeEvent.
  Bind(wxEVT_SIZE, &XDockingDialogBar::OnSizeEvent, this);
  OnPanelBuilt();
  // The queue is emptied before the callbacks run, so each runs once, in the order it was added.
  for (auto& f : std::exchange(m_whenBuilt, {})) f();
}

bool XDockingDialogBar::CreateHosted(wxWindow* parent, int id) {
  if (!parent) return false;
  // Set before the window and controls are made, so the class lookups and EnsureBuilt already pass
  // over this panel.
  m_bHosted = true;
  if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE))
    return false;
  m_bBuilt = true;
  OnCreatePanel();
  OnPanelControlsMade();
  // The sizer stays in place here and gives the minimum size; no size handler is bound, so the
  // anchors do not move a hosted panel's controls.
  if (wxSizer* sizer = GetSizer()) SetMinSize(sizer->GetMinSize());
  const wxSize size = GetBestSize();
  InitDesignSize(size.x, size.y);
  m_current = CSize(size.x, size.y);
  return true;
}

void XDockingDialogBar::OnSizeEvent(wxSizeEvent& e) {
  const wxSize s = e.GetSize();
  // Growing by exactly one pixel in width alone is not a real resize.
  if (s.y == m_current.cy && (s.x == m_current.cx || s.x == m_current.cx + 1)) return;
  if (!CanArrange()) {
    // Skipping lets the default handling lay the panel out with the sizer it kept.
    e.Skip();
    return;
  }
  // A size recorded for later is no change the user made.
  const bool deferred = IsPanelSizingDeferred();
  SetPanelSize(s.x, s.y);
  if (m_pManager && !deferred) m_pManager->SetLayoutChanged();
}

// Repeated calls with the same value change nothing. Destroy deletes the window, so the pointer is
// cleared for the next cover.
void XDockingDialogBar::SetCover(bool on) {
  if (on && !m_pCover) {
    m_pCover = new CCoverWnd(this);
  } else if (!on && m_pCover) {
    m_pCover->Destroy();
    m_pCover = nullptr;
  }
}

// ---------------------------------------------------------------------------

XPanelBase::XPanelBase() {
  auto route = [this](wxCommandEvent& e) {
    const UINT id = CommandFromWxId(e.GetId());
    // An id that is no command, or a command nobody handles, is skipped so that it travels on to
    // the parent windows.
    if (!id || !OnCmdMsg(id, CN_COMMAND, nullptr)) e.Skip();
  };
  Bind(wxEVT_BUTTON, route);
  Bind(wxEVT_MENU, route);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    if (!RouteUpdateUI(this, e, false)) e.Skip();
  });
}

XPanelBase::~XPanelBase() = default;

// The panel's own handlers come first, then the manager's command target. A hosted panel has no
// manager, so what it does not handle itself is reported as unhandled.
BOOL XPanelBase::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  CCmdTarget* frame = m_pManager ? m_pManager->GetCommandTarget() : nullptr;
  return frame ? frame->OnCmdMsg(nID, nCode, pCmdUI) : FALSE;
}

bool XPanelBase::CreatePanel(const wxString& title, UINT templateId, CustomDockManager* manager) {
  if (templateId == 0) templateId = GetTemplateId();
  // Must be set before the caption is looked up, because GetTextsTemplateId answers with it first.
  m_nTextsTemplateId = templateId;
  // The title is the language's caption of the panel's template.
  CString caption;
  const wxString shown = LookupDialogText(GetTextsTemplateId(), 0, &caption) ? ToWx(caption) : title;
  return CreateBar(manager, shown, int(templateId));
}

// The template given to CreatePanel wins, then the class's own, then the table entry whose class
// name equals the panel key. 0 means none was found.
UINT XPanelBase::GetTextsTemplateId() const {
  if (m_nTextsTemplateId) return m_nTextsTemplateId;
  if (const UINT own = GetTemplateId()) return own;
  const CString key = GetPanelKey();
  for (const dialog_template::PanelTemplate& p : dialog_template::kPanels)
    if (key == p.panelClass) return p.templateId;
  return 0;
}

void XPanelBase::ApplyLanguageTexts() {
  // A hosted panel (inside a dialog) has its controls' texts as a docked one.
  ApplyDialogTexts(this, GetTextsTemplateId(), nullptr);
}

void XPanelBase::OnPanelBuilt() {
  InitToolTips();
  if (!m_bEditable) {
    // Read-only may have been asked for before the controls existed. Setting the state to editable
    // first makes the next call a real change, which then reaches the controls just built.
    m_bEditable = TRUE;
    SetEditable(FALSE);
  }
}

void XPanelBase::SetTitle(const wxString& text) {
  if (!GetHandle()) return;
  SetLabel(text);
  if (m_pManager) m_pManager->OnPanelTitleChanged(this);
}

void XPanelBase::OnShowPanel() {
  // Makes the event loop pass through its idle processing again, which
  // refreshes the command states of the panel's controls.
  wxWakeUpIdle();
}

// The argument reads the other way round from the name: false locks and true unlocks. Locks nest,
// so after two locks the first unlock leaves the panel frozen and the second thaws and repaints it
// at once.
void XPanelBase::LockRedraw(bool unlock) {
  if (!GetHandle()) return;
  if (!unlock) {
    if (m_nLockCount <= 0) Freeze();
    ++m_nLockCount;
    return;
  }
  --m_nLockCount;
  if (m_nLockCount > 0) return;
  // An unlock without a lock would leave -1; resetting to 0 keeps the next lock and unlock paired.
  m_nLockCount = 0;
  if (IsFrozen()) Thaw();
  Refresh();
  Update();
}

void XPanelBase::SetEditable(BOOL editable) {
  if (!GetHandle()) return;
  ChangeEditableState(this, m_bEditable, editable, [this](wxWindow* c) {
    // IsThisEnabled looks at the control's own state, not that of its parents, so a control inside
    // a disabled parent is still judged correctly, and one already in the right state is not
    // repainted.
    if (c->IsThisEnabled() == (m_bEditable != FALSE)) return;
    EnableControl(c, m_bEditable);
    c->Refresh();
    c->Update();
  });
}
