/*
 * Lays out the timeline control with its two scroll bars and a column of Add, Delete and width
 * buttons, and carries out what those buttons ask for. The control owns the view: its change
 * handler refreshes the scroll bars, and moving a scroll bar goes back through the control's
 * ScrollTo. The buttons' labels and enabled states are worked out from the current selection at
 * each refresh, which also records whether Delete means objects. Edits go to the document through
 * the control, the command target or the editing helpers.
 */
#include "panels/timeline/timeline_panel.h"

#include <algorithm>

#include <memory>
#include <vector>

#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_menus.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "properties/library/content_editing.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/flat.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// The timeline's buttons: labels and tips of the string table.
enum : UINT {
  // Texts passed through atFrame in UpdateButtons, kAddActionTip and kAddEffectTip, have their
  // first %d replaced by the frame number.
  kAddActionTip = 7009,
  kAddEffectText = 7010,
  kAddEffectTip = 7011,
  kAddScriptText = 7014,
  kAddText = 7015,
  kDelScriptText = 7224,
  kDelEffectText = 7225,
  kDelEffectTip = 7226,
  kDelObjectText = 7228,
  kDelObjectTip = 7229,
  kDelSceneText = 7230,
  kDelEventTip = 7231,
  kMaximizeButtonsTip = 7516,
  kMinimizeButtonsTip = 7523,
  kShrinkText = 7749,
};

const CString kTimelineSection(u"Timeline");
const CString kSmallButtons(u"SmallButtons");
constexpr int kWideButton = 96, kButtonHeight = 22;

}  // namespace

void CTimelinePage::OnCreatePanel() {
  m_pCtrl = new CTimelineCtrl(this, kTimelineId, [this] { return GetMovie(); });
  m_pHorizontal = new wxScrollBar(this, kHorizontalId, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
  m_pVertical = new wxScrollBar(this, kVerticalId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  // Must be read before ArrangeButtons and UpdateButtons at the end, which choose sizes and labels
  // by it.
  m_small = GetProfileInt(kTimelineSection, kSmallButtons, 0) == 1;
  // These labels last until UpdateButtons at the end of this method puts the string table's texts
  // in their place.
  m_pAdd = new CXFlatButton(this, kAddId, "Add");
  m_pDelete = new CXFlatButton(this, kDeleteId, "Delete");
  m_pWidth = new CXFlatButton(this, kWidthId, "Shrink");
  for (CXFlatButton* b : {m_pAdd, m_pDelete, m_pWidth}) {
    b->SetToolbarLook(false);
    b->SetNotifyParent(true);
  }
  m_pButtons = new wxBoxSizer(wxVERTICAL);
  m_pButtons->Add(m_pAdd, 0, wxEXPAND);
  m_pButtons->Add(m_pDelete, 0, wxEXPAND);
  m_pButtons->AddStretchSpacer();
  m_pButtons->Add(m_pWidth, 0, wxEXPAND);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAddId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleSmallButtons(); }, kWidthId);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pButtons, 0, wxEXPAND);
  row->Add(m_pCtrl, 1, wxEXPAND);
  row->Add(m_pVertical, 0, wxEXPAND);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(row, 1, wxEXPAND);
  s->Add(m_pHorizontal, 0, wxEXPAND);
  s->SetMinSize(wxSize(400, 120));
  SetSizer(s);
  m_pCtrl->SetViewChangedHandler([this] { UpdateScrollBars(); });
  m_pCtrl->SetPanelCommandHandler([this](UINT command) { return RunPanelCommand(command); });
  // A scroll bar moves the view; the control keeps it as the timeline's.
  auto scrolled = [this](wxScrollEvent&) {
    m_pCtrl->ScrollTo(m_pHorizontal->GetThumbPosition(), m_pVertical->GetThumbPosition());
    UpdateScrollBars();
  };
  m_pHorizontal->Bind(wxEVT_SCROLL_CHANGED, scrolled);
  m_pHorizontal->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);
  m_pVertical->Bind(wxEVT_SCROLL_CHANGED, scrolled);
  m_pVertical->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);
  m_pCtrl->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Skipping lets the control's own size handling run too. The scroll bars are updated after the
    // event, when the control has had the chance to take its new size into its metrics.
    e.Skip();
    CallAfter([this] { UpdateScrollBars(); });
  });
  ArrangeButtons();
  UpdateButtons();
}

// The control must reread the document first, because the scroll bars and buttons are worked out
// from its model and timeline. Before OnCreatePanel has run there is no control and nothing
// happens.
void CTimelinePage::RefreshPanel() {
  if (!m_pCtrl) return;
  m_pCtrl->RefreshFromDocument();
  UpdateScrollBars();
  UpdateButtons();
}

// ---- the button column ----

CXFlatButton* CTimelinePage::GetButton(int id) const {
  return id == kAddId ? m_pAdd : id == kDeleteId ? m_pDelete : id == kWidthId ? m_pWidth : nullptr;
}

// The first selected child decides: none means the timeline's own script, a symbol means its
// effects, and a child of another class offers nothing to add. Any mode but kNone implies a
// timeline, which the callers rely on when they use it without a null check.
CTimelinePage::EButtonMode CTimelinePage::GetButtonMode() const {
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  if (!timeline) return EButtonMode::kNone;
  if (!timeline->GetFirstSelectedChild()) return EButtonMode::kTimeline;
  return dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild()) ? EButtonMode::kObject : EButtonMode::kNone;
}

// The caller owns the menu returned. A menu without items is deleted here and reported as null, so
// callers have one case to test.
wxMenu* CTimelinePage::BuildAddMenu() const {
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  wxMenu* menu = nullptr;
  switch (GetButtonMode()) {
    case EButtonMode::kObject: menu = timeline_menus::BuildAddEffectMenu(timeline->GetFirstSelectedChild()); break;
    case EButtonMode::kTimeline: menu = timeline_menus::BuildAddScriptMenu(); break;
    case EButtonMode::kNone: return nullptr;
  }
  if (menu && menu->GetMenuItemCount() == 0) {
    delete menu;
    return nullptr;
  }
  return menu;
}

// Must agree with BuildAddMenu for each mode: it decides whether Add is enabled, and OnAdd quietly
// returns when the menu then turns out to be null.
bool CTimelinePage::HasAddMenu() const {
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  switch (GetButtonMode()) {
    case EButtonMode::kObject: return timeline_menus::AddEffectMenuHasItems(timeline->GetFirstSelectedChild());
    case EButtonMode::kTimeline: return timeline_menus::AddScriptMenuHasItems();
    case EButtonMode::kNone: return false;
  }
  return false;
}

void CTimelinePage::UpdateButtons() {
  if (!m_pAdd) return;
  CSceneObj* timeline = m_pCtrl->GetTimeline();
  const EButtonMode mode = GetButtonMode();
  // The model counts frames from 0 while the tips count from 1, so current frame 11 is shown as
  // 12.
  const int frame = timeline ? timeline->GetCurrentFrame() + 1 : 0;
  // The small labels are symbols outside ASCII: read as UTF-8, never through the locale.
  auto show = [this](CXFlatButton* b, const wxString& wide, const char* small, const wxString& tip, bool on) {
    const wxString label = m_small ? wxString::FromUTF8(small) : wide;
    // This runs at every refresh, so the label, tip and state are written only when they differ,
    // which spares needless repaints.
    if (b->GetLabel() != label) {
      b->SetLabel(label);
      b->Refresh();
    }
    if (b->GetToolTipText() != tip) b->SetToolTip(tip);
    if (b->IsEnabled() != on) b->Enable(on);
  };
  // Add: effects for a selected object, the timeline's script otherwise.
  // Asked at every refresh: the menu itself is built only when it opens.
  const bool hasMenu = HasAddMenu();
  // The texts are the string table's, so a language library names them;
  // a frame number goes in by replacement, never through a format the
  // library's text could steer.
  auto text = [](UINT id) { return ToWx(LoadString(id)); };
  auto atFrame = [&text, frame](UINT id) {
    wxString s = text(id);
    // The false limits the replacement to the first %d.
    s.Replace("%d", wxString::Format("%d", frame), false);
    return s;
  };
  const wxString add = mode == EButtonMode::kObject     ? text(kAddEffectText)
                       : mode == EButtonMode::kTimeline ? text(kAddScriptText)
                                                        : text(kAddText);
  const wxString addTip = !timeline                       ? wxString()
                          : mode == EButtonMode::kTimeline ? atFrame(kAddActionTip)
                                                           : atFrame(kAddEffectTip);
  // The arrow is not ASCII: read it as UTF-8, not through the locale.
  show(m_pAdd, add + (hasMenu ? wxString::FromUTF8(" \u25BE") : wxString()), "+", addTip, hasMenu);
  // Delete: the selected effect, event or object.
  wxString del = text(kDelObjectText), delTip = text(kDelObjectTip);
  bool canDelete = false, objects = true;
  if (mode == EButtonMode::kObject) {
    auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
    // An effect selected within the object takes precedence: Delete then removes the effect and
    // leaves the object.
    const bool effect = child && child->GetFirstSelectedEffect();
    if (effect) {
      del = text(kDelEffectText);
      delTip = text(kDelEffectTip);
    }
    objects = !effect;
    canDelete = child != nullptr;
  } else if (mode == EButtonMode::kTimeline) {
    const bool event = timeline->GetFirstSelectedEvent() != nullptr;
    del = text(event ? kDelScriptText : kDelSceneText);
    if (event) delTip = text(kDelEventTip);
    objects = !event;
    canDelete = event;
  } else {
    // A selected child that is not a symbol offers nothing to add but can still be deleted as an
    // object.
    canDelete = timeline && timeline->GetFirstSelectedChild();
  }
  // OnDelete reads this to choose between effects and whole objects, so it has to match the label
  // shown.
  m_deleteObjects = objects;
  show(m_pDelete, del, "\u2715", delTip, canDelete);
  show(m_pWidth, text(kShrinkText), "\u2194", text(m_small ? kMaximizeButtonsTip : kMinimizeButtonsTip), true);
}

void CTimelinePage::OnAdd() {
  // The menu is held here until the method returns, so it outlives the popup that shows it.
  std::unique_ptr<wxMenu> menu(BuildAddMenu());
  if (!menu || !m_pAdd) return;
  ApplyContextMenuTexts(*menu, context_menu_id::kTimelineAdd);
  const wxRect r = m_pAdd->GetRect();
  const wxPoint screen = ClientToScreen(wxPoint(r.GetLeft(), r.GetBottom()));
  XContextMenuManager manager;
  const UINT command = manager.ShowPopupMenu(menu.get(), screen.x, screen.y, this);
  // Zero means that the menu closed without a choice.
  if (command) RunAddCommand(command);
}

bool CTimelinePage::RunAddCommand(UINT command) {
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  if (!timeline) return false;
  // An action chosen while an "on" event (one without a frame) is selected
  // starts a script of its own at the current frame.
  if (command >= 35100 && command <= 35199) {
    CEventObj* event = timeline->GetFirstSelectedEvent();
    // A negative order key marks the event as one without a frame. Deselecting it keeps the new
    // action from joining its script.
    if (event && event->GetOrderKey() < 0) {
      CSymbolScriptLock lock(timeline);
      timeline->DeselectEffectsAndEvents();
    }
  }
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(m_pCtrl);
  const bool done = target && target->ExecuteCommand(command);
  UpdateButtons();
  return done;
}

bool CTimelinePage::OnDelete() {
  CDorvoDoc* doc = GetMovie();
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  if (!doc || !timeline) return false;
  // The selection may have changed since the last refresh, so the enabled state and
  // m_deleteObjects are brought up to date before both are relied on below.
  UpdateButtons();
  if (!m_pDelete || !m_pDelete->IsEnabled()) return false;
  bool done = false;
  const EButtonMode mode = GetButtonMode();
  if (mode == EButtonMode::kTimeline) {
    // The timeline's selected events.
    std::vector<CDorvoObj*> events;
    // The events are gathered first and deleted together afterwards, so the list is not changed
    // while its positions are being walked.
    CEventList& list = timeline->GetEditEvents();
    for (POSITION p = list.GetChildren().GetHeadPosition(); p; p = list.GetChildren().Next(p))
      if (list.IsChildSelected(p) && list.GetChildren().GetAt(p)) events.push_back(list.GetChildren().GetAt(p));
    done = content_edit::DeleteContent(doc, events);
  } else if (!m_deleteObjects) {
    done = m_pCtrl->DeleteEffectsOfSelection();
  } else if (CDocObj* root = doc->GetDocObj()) {
    DocUpdateScope scope(doc);
    // No effect is selected on this path, but the object may still hold selected events; they are
    // deselected before the document deletes its selection.
    if (auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild())) child->DeselectEffectsAndEvents();
    done = root->DeleteSelection();
    // Set only after something was deleted, so a deletion that did nothing does not mark the
    // document as changed.
    if (done) doc->SetModifiedFlag(TRUE);
  }
  UpdateButtons();
  return done;
}

void CTimelinePage::ToggleSmallButtons() {
  m_small = !m_small;
  WriteProfileInt(kTimelineSection, kSmallButtons, m_small ? 1 : 0);
  UpdateButtons();
  ArrangeButtons();
}

void CTimelinePage::ArrangeButtons() {
  if (!m_pButtons) return;
  // Small buttons are square; wide ones show their text.
  const wxSize size = m_small ? wxSize(kButtonHeight, kButtonHeight) : wxSize(kWideButton, kButtonHeight);
  for (CXFlatButton* b : {m_pAdd, m_pDelete, m_pWidth}) {
    // The minimum size is what the sizer goes by in Layout below; setting the size alone would be
    // undone there.
    b->SetMinSize(size);
    b->SetSize(size);
  }
  Layout();
  Refresh(false);
  // Deferred because the new column width also changes the width left to the control, and with it
  // the number of visible frames.
  CallAfter([this] { UpdateScrollBars(); });
}

void CTimelinePage::UpdateScrollBars() {
  if (!m_pCtrl || !m_pHorizontal) return;
  const TimelineMetrics& m = m_pCtrl->GetMetrics();
  const TimelineModel& model = m_pCtrl->GetModel();
  // Frames: the timeline's frames plus a page to grow into.
  const int page = std::max(1, m.VisibleFrameCount());
  // The range also covers the present view, so a timeline scrolled past its end keeps a valid
  // thumb. With a content range of 100, firstFrame 90 and a page of 40, the range becomes 130.
  const int range = std::max(m.HorizontalRange(model.GetFrameCount()), m.firstFrame + page);
  // A page step is one frame less than the page, so one frame stays in view as a landmark.
  m_pHorizontal->SetScrollbar(m.firstFrame, page, range + 1, std::max(1, page - 1));
  // Rows: the children below row 0.
  const int rows = std::max(1, m.VisibleRowCount() - 1);
  const int children = model.GetChildCount();
  // With fewer children than visible rows the range follows the rows: 3 children and 10 rows give
  // a range of 11 and a thumb of 10. The position is held to the child count in case rows have
  // gone since the last scroll.
  m_pVertical->SetScrollbar(std::min(m.firstRow, std::max(0, children)), rows, std::max(children, rows) + 1, rows);
}

// The result tells whether the command was handled, not whether it changed anything.
bool CTimelinePage::RunPanelCommand(UINT command) {
  CDorvoDoc* doc = GetMovie();
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  if (!doc || !timeline) return false;
  CDorvoObj* selected = timeline->GetFirstSelectedChild();
  switch (command) {
    case CTimelineCtrl::kExpandCommand:
    case CTimelineCtrl::kContractCommand: {
      // With no child selected the command applies to the timeline itself.
      CDorvoObj* object = selected ? selected : timeline;
      timeline_edit::SetExpanded(doc, *object, command == CTimelineCtrl::kExpandCommand);
      return true;
    }
    case CTimelineCtrl::kPropertiesCommand: {
      auto* frame = dynamic_cast<CXMainFrame*>(wxGetTopLevelParent(this));
      if (!frame) return false;
      // An effect's settings live in the effect panel (its View command).
      auto* symbol = dynamic_cast<CSymbolObj*>(selected);
      constexpr UINT kEffectPanel = 34084;
      // When the command does not succeed, control goes on to the search for the object page
      // below, as it does for an object without a selected effect.
      if (symbol && symbol->GetFirstSelectedEffect() && frame->ExecuteCommand(kEffectPanel)) return true;
      for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
        if (dynamic_cast<CObjectPage*>(bar)) {
          frame->ShowPanelBar(bar);
          return true;
        }
      return false;
    }
    default:
      return false;
  }
}
