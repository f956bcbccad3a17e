/*
 * Runs the Object panel's page in a modal dialog for objects named by target paths.
 * EditNamedObjects resolves the names and opens the dialog when the first object found is a
 * symbol; another kind can go to EditObjectProperties instead. The page asks the dialog for its
 * targets through a callback, and a hook disables the named controls after each refresh. A timer
 * holds the mouse capture while the pointer is outside, so that a press there reaches OnLeftDown,
 * which ends the dialog.
 */
#include "properties/shape/object_page_modal.h"

#include <algorithm>
#include <functional>
#include <set>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "controls/menu_utils.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "model/symbol_obj.h"
#include "platform/docview.h"
#include "properties/shape/object_properties_editor.h"
#include "properties/shape/object_page_named_controls.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/wx_convert.h"

namespace {

// Set once a dialog is initialised. Each dialog clears it only while it still points to itself, so
// one that closes late does not wipe out another's entry.
CObjectPageModal* g_active = nullptr;

// The parts of a ";"-separated text, trimmed, empty ones left out.
std::vector<CString> NameList(const CString& text) {
  std::vector<CString> out;
  int start = 0;
  // After the last part `start` is one past the length, which ends the loop. "a; ;b" has length 5:
  // `start` goes 0, 2, 4, 6 and the parts kept are "a" and "b".
  while (start <= text.GetLength()) {
    int end = text.Find(u';', start);
    if (end < 0) end = text.GetLength();
    CString part = text.Mid(start, end - start);
    part.Trim();
    if (!part.IsEmpty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

// Panels are only containers here: they are searched but not listed themselves. Any other window
// is listed without looking at its children.
void CollectControls(wxWindow* w, std::vector<wxWindow*>& out) {
  for (wxWindow* child : w->GetChildren()) {
    if (dynamic_cast<wxPanel*>(child)) {
      CollectControls(child, out);
      continue;
    }
    out.push_back(child);
  }
}

// The page showing now: the id of its box.
int ShownBoxId(wxWindow* page) {
  // The first shown box in this order wins; 0 means that none is shown.
  for (int id : {CObjectPage::kShapeBox, CObjectPage::kTextBox, CObjectPage::kSceneBox, CObjectPage::kClipBox,
                 CObjectPage::kButtonBox, CObjectPage::kGroupBox, CObjectPage::kMediaBox, CObjectPage::kExternalBox})
    if (wxWindow* box = page->FindWindow(id); box && box->IsShown()) return id;
  return 0;
}

// The windows a disabled-controls text names (grammar and names in
// object_page_named_controls.h).
std::set<wxWindow*> DisabledControls(wxWindow* page, const CString& list) {
  std::vector<wxWindow*> controls;
  CollectControls(page, controls);
  std::vector<int> ids;
  ids.reserve(controls.size());
  for (wxWindow* c : controls) ids.push_back(c->GetId());
  // The answers are matched to `controls` by index, so `ids` must keep the same order and length.
  const std::vector<bool> off = named_controls::Disabled(ShownBoxId(page), list, ids);
  std::set<wxWindow*> set;
  for (size_t i = 0; i < controls.size(); ++i)
    if (off[i]) set.insert(controls[i]);
  return set;
}

}  // namespace

// A null point, or one with a negative coordinate, counts as no position, and the dialog is then
// centred on its parent.
CObjectPageModal::CObjectPageModal(CDorvoObj* root, const CString& names, const wxPoint* at, const CString& disabled,
                                   wxWindow* parent)
    : CXDialog(kTemplateId, parent),
      m_pRoot(root),
      m_names(names),
      m_at(at ? *at : wxPoint(-1, -1)),
      m_bAt(at && at->x >= 0 && at->y >= 0),
      m_disabled(disabled) {}

CObjectPageModal::~CObjectPageModal() {
  // The destroy handler uses this dialog's members: it must run while the
  // dialog is still whole, not from the base window's destructor.
  SendDestroyEvent();
  if (g_active == this) g_active = nullptr;
  if (m_pTimer) m_pTimer->Stop();
  delete m_pTimer;
}

CObjectPageModal* CObjectPageModal::GetActive() { return g_active; }

// The names are looked up again on each call, so no object pointer is kept between calls. The
// result follows the order of the names; names that find nothing are dropped, and a repeated name
// gives its object twice. Without a root the search starts at the document's movie.
std::vector<CDorvoObj*> CObjectPageModal::GetSelectedTargets() const {
  std::vector<CDorvoObj*> out;
  CDorvoObj* root = m_pRoot;
  if (!root && m_names.IsEmpty()) return out;
  if (!root) {
    auto* movie = dynamic_cast<CDorvoDoc*>(const_cast<CObjectPageModal*>(this)->GetDocument());
    root = movie ? movie->GetDocObj() : nullptr;
  }
  if (!root) return out;
  for (const CString& name : NameList(m_names))
    if (CDorvoObj* o = root->FindObjectByTargetPath(name)) out.push_back(o);
  return out;
}

CDorvoObj* CObjectPageModal::GetEditTarget() const {
  const std::vector<CDorvoObj*> targets = GetSelectedTargets();
  return targets.empty() ? nullptr : targets.front();
}

wxPoint CObjectPageModal::KeepOnMonitor(const wxPoint& at, const wxSize& size, const CRect& monitor) {
  wxPoint p = at;
  // With a right edge of 1920, a dialog 400 wide asked for at x 1700 would end at 2100, so it
  // moves back by 180 to 1520.
  if (p.x < monitor.left) p.x = monitor.left;
  else if (p.x + size.x > monitor.right) p.x -= p.x + size.x - monitor.right;
  if (p.y < monitor.top) p.y = monitor.top;
  else if (p.y + size.y > monitor.bottom) p.y -= p.y + size.y - monitor.bottom;
  return p;
}

void CObjectPageModal::CreateControls() {
  SetTitle("Properties");
  auto* s = new wxBoxSizer(wxVERTICAL);
  m_pPage = new CObjectPage;
  m_pPage->SetTargetSource([this] { return GetSelectedTargets(); });
  if (m_pPage->CreateHosted(this, kIdPlaceholder)) {
    s->Add(m_pPage, 1, wxEXPAND | wxTOP, 5);
  } else {
    delete m_pPage;
    // The null is what OnInitDialog and OnLeftDown test before they use the page.
    m_pPage = nullptr;
    s->Add(new wxStaticText(this, kIdPlaceholder, "Nothing to view"), 1, wxALL, 8);
  }
  s->Add(new wxButton(this, kIdOk, "Close"), 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizer(s);
}

BOOL CObjectPageModal::OnInitDialog() {
  CXDialog::OnInitDialog();
  g_active = this;
  if (m_pPage) {
    // The page keeps disabled what its opener asked, after each refresh.
    m_pPage->SetAfterRefresh([this] {
      // Worked out afresh each time, since the list is read against the box showing at that
      // moment.
      for (wxWindow* w : DisabledControls(m_pPage, m_disabled)) w->Enable(false);
    });
    m_pPage->RefreshPanel();
  }
  // Fitted after the page is filled and before placing, because KeepOnMonitor needs the final
  // size.
  Fit();
  if (m_bAt) {
    const wxPoint p = KeepOnMonitor(m_at, GetSize(), GetMonitorWorkRect());
    Move(p);
  } else {
    CentreOnParent();
  }
  Bind(wxEVT_LEFT_DOWN, &CObjectPageModal::OnLeftDown, this);
  // wxWidgets expects a window that captures the mouse to handle losing it; there is nothing to
  // undo here.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    e.Skip();
    // Destroy events of child windows also travel up to this handler and must not end the
    // tracking.
    if (e.GetEventObject() != this) return;
    ReleasePointer();
    if (g_active == this) g_active = nullptr;
  });
  m_pTimer = new wxTimer;
  m_pTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TrackPointer(); });
  m_pTimer->Start(100);
  return TRUE;
}

void CObjectPageModal::ReleasePointer() {
  // Releasing a capture that is not held is an error in wxWidgets.
  if (HasCapture()) ReleaseMouse();
}

void CObjectPageModal::TrackPointer() {
  if (!IsShown()) return;
  // Nothing while the movie is in the middle of a change.
  if (DocUpdateScope::IsOpen(dynamic_cast<CDorvoDoc*>(GetDocument()))) return;
  wxWindow* holder = wxWindow::GetCapture();
  // Another window's capture, such as a drag in progress, is left alone.
  if (holder && holder != this) return;
  const wxPoint pointer = wxGetMousePosition();
  bool inside = GetScreenRect().Contains(pointer);
  // A window that reaches beyond the dialog's rectangle still counts as inside when its chain of
  // parents leads to the dialog.
  if (!inside)
    if (wxWindow* under = wxFindWindowAtPoint(pointer))
      for (wxWindow* w = under; w; w = w->GetParent())
        if (w == this) inside = true;
  if (HasCapture() && inside) ReleaseMouse();
  else if (!HasCapture() && !inside) CaptureMouse();
}

// A press outside the dialog (it holds the mouse then) or on its
// background ends it; the page applied its edits as they were made.
void CObjectPageModal::OnLeftDown(wxMouseEvent& e) {
  const wxPoint screen = ClientToScreen(e.GetPosition());
  wxWindow* under = nullptr;
  if (GetScreenRect().Contains(screen)) {
    // Goes down to the innermost child under the pointer, following the first match at each level.
    // For a press outside the dialog `under` stays null, which counts as background.
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
      for (wxWindow* child : w->GetChildren()) {
        if (!child->GetScreenRect().Contains(screen)) continue;
        under = child;
        find(child);
        return;
      }
    };
    find(this);
  }
  const bool background = !under || under == this || !under->IsShown() || dynamic_cast<wxStaticText*>(under) ||
                          (m_pPage && under == m_pPage);
  if (background) {
    ReleasePointer();
    EndDialog(kIdCancel);
    return;
  }
  e.Skip();
}

bool EditNamedObjects(CDorvoObj* root, const CString& names, const wxPoint& at, const CString& disabled,
                      wxWindow* parent, bool othersWhereTheyLive) {
  CObjectPageModal dlg(root, names, &at, disabled, parent);
  CDorvoObj* target = dlg.GetEditTarget();
  // The cast also gives null for a null target, so this branch handles both no object and one of
  // another kind. True means that an editor was opened, not that anything changed.
  if (!dynamic_cast<CSymbolObj*>(target)) {
    if (!target || !othersWhereTheyLive) return false;
    EditObjectProperties(target, dynamic_cast<CDocObj*>(root ? root->GetDocObj() : nullptr));
    return true;
  }
  dlg.DoModal();
  return true;
}
