#include "action_editor/script_panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <set>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>
#include <wx/stattext.h>

#include "action_editor/action_dialog.h"
#include "actions/declaration_actions.h"
#include "actions/events/event_dialog_model.h"
#include "actions/events/event_kinds.h"
#include "action_editor/action_tree.h"
#include "action_editor/event_header_dialog.h"
#include "action_editor/script_editor.h"
#include "action_editor/script_print.h"
#include "actions/action_factory.h"
#include "actions/add_action_commands.h"
#include "actions/events/add_script_menus.h"
#include "actions/events/event_header_fields.h"
#include "actions/events/event_factory.h"
#include "controls/dropdown_picker.h"
#include "document/doc_obj.h"
#include "controls/picker_icons.h"
#include "model/action_factory.h"
#include "model/action_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/script_bridge.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_edit_context.h"
#include "script/frontend/script_edit_settings.h"
#include "script/frontend/script_format.h"
#include "script/frontend/script_statement_actions.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/split_panes.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// The profile section of the panel's layout.
constexpr char16_t kPanelSection[] = u"ScriptPanel";

constexpr int kPrintButtonId = 3275;

// The panels that exist, so that an object's event selection reaches the
// one showing it.
std::set<CScriptPanel*>& OpenPanels() {
  static std::set<CScriptPanel*> panels;
  return panels;
}

// An object keeps the blocks of its script that are collapsed.
std::set<CFoldRegion> CollapsedRegions(const std::vector<CScriptEditorCtrl::SFoldBlock>& blocks) {
  std::set<CFoldRegion> out;
  for (const CScriptEditorCtrl::SFoldBlock& b : blocks)
    if (b.collapsed) out.insert({b.start, b.end, true});
  return out;
}

std::set<CFoldRegion> CollapsedRegions(const std::set<CFoldRegion>& regions) {
  std::set<CFoldRegion> out;
  for (const CFoldRegion& r : regions)
    if (r.collapsed) out.insert(r);
  return out;
}

std::vector<CScriptEditorCtrl::SFoldBlock> FoldBlocks(const std::set<CFoldRegion>& regions) {
  std::vector<CScriptEditorCtrl::SFoldBlock> out;
  for (const CFoldRegion& r : regions) out.push_back({r.start, r.end, r.collapsed});
  return out;
}

// The add-action menu as the enabling walk sees it.
class CWxAddActionMenu : public IAddActionMenu {
 public:
  explicit CWxAddActionMenu(wxMenu* menu) : m_menu(menu) {}
  int GetItemCount() const override { return int(m_menu->GetMenuItemCount()); }
  unsigned GetItemId(int i) const override {
    wxMenuItem* item = m_menu->FindItemByPosition(size_t(i));
    return item->IsSubMenu() || item->IsSeparator() ? 0 : unsigned(CommandFromWxId(item->GetId()));
  }
  IAddActionMenu* GetSubMenu(int i) override {
    wxMenuItem* item = m_menu->FindItemByPosition(size_t(i));
    if (!item->IsSubMenu()) return nullptr;
    m_subs.push_back(std::make_unique<CWxAddActionMenu>(item->GetSubMenu()));
    return m_subs.back().get();
  }
  void EnableItem(int i, bool on) override { m_menu->FindItemByPosition(size_t(i))->Enable(on); }

 private:
  wxMenu* m_menu;
  std::vector<std::unique_ptr<CWxAddActionMenu>> m_subs;
};

}  // namespace

CScriptPanel::CScriptPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY), m_assistTimer(this), m_context(std::make_unique<CScriptEditContext>()),
      m_applyTimer(this) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The toolbar flows onto a second row in a narrow panel.
  auto* bar = new wxWrapSizer(wxHORIZONTAL);
  m_toolbar = bar;
  m_addButton = new wxButton(this, kAddScriptButtonId, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_addButton->SetToolTip("Add an event or an action at the caret");
  bar->Add(m_addButton, 0, wxALL, 2);
  // The toggles: the outline, the assistant and script errors (line
  // numbers in simplified scripting).
  auto toggle = [this, bar](int id, const char* name, int icon, const char* tip) {
    auto* button = new CCheckboxButton(this, id, wxString(), wxDefaultPosition, wxSize(26, 24));
    button->SetIcon(PickerIcon(icon));
    button->SetToolbarLook(true);
    button->SetCheckGlyph(false);
    button->SetName(name);
    button->SetToolTip(tip);
    bar->Add(button, 0, wxALL, 2);
    return button;
  };
  m_outlineToggle = toggle(kOutlineToggleId, "Left", picker_icon::kOutlinePane,
                           "Show the outline of the movie's objects and their events");
  m_assistantToggle = toggle(kAssistantToggleId, "MP", picker_icon::kAssistantPane,
                             "Show the statement under the caret and its Edit button");
  m_errorToggle = toggle(kErrorToggleId, "CS", picker_icon::kScriptErrors, "Highlight script errors");
  m_lineNumberToggle = toggle(kLineNumberToggleId, "LN", picker_icon::kLineNumbers, "Show line numbers");
  // Simplified scripting deletes whole statements with "Del".
  m_delete = new wxButton(this, wxID_ANY, "Del", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_delete->SetToolTip("Delete the statement or event at the caret");
  m_delete->Show(GetScriptEditSettings().simplifiedScripting);
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteStatements(CScriptEditorCtrl::kGuidedDelete); });
  bar->Add(m_delete, 0, wxALL, 2);
  m_settingsButton = new wxButton(this, kSettingsButtonId, "Settings...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_settingsButton->SetToolTip("The script editor's preferences");
  m_settingsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_openSettings) m_openSettings();
    m_editor->SetFocus();
  });
  bar->Add(m_settingsButton, 0, wxALL, 2);
  m_print = new wxButton(this, kPrintButtonId, wxString::FromUTF8("Print \u25BE"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_print->SetToolTip("Print the selected script, the current script or every script of the movie");
  m_print->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::unique_ptr<wxMenu> menu(BuildPrintMenu());
    const int chosen = GetPopupMenuSelectionFromUser(*menu, m_print->GetPosition() + wxPoint(0, m_print->GetSize().y));
    if (chosen != wxID_NONE) PrintScript(CommandFromWxId(chosen));
  });
  bar->Add(m_print, 0, wxALL, 2);
  sizer->Add(bar, 0, wxEXPAND);
  m_split = new CXSplitPanes(this, kSplitterId, 5);
  m_tree = new CActionTree(m_split, kOutlineTreeId);
  m_editor = new CScriptEditorCtrl(m_split);
  m_split->SetMinimumPaneSize(kMinPaneWidth);
  const int stored = GetProfileInt(kPanelSection, u"SplitterExpertVertical", -1);
  m_splitRatio = stored < 0 ? -1.0 : stored / 16384.0;
  m_outline = GetProfileInt(kPanelSection, u"ExpertSplitterMode", GetScriptEditSettings().simplifiedScripting ? 0 : 1) != 0;
  m_outlineToggle->SetCheck(m_outline ? 1 : 0);
  if (m_outline) m_split->SplitVertically(m_tree, m_editor, 180);
  else m_split->Initialize(m_editor);
  m_tree->Show(m_outline);
  // The toggles leave the keyboard in the pane.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ShowOutline(!m_outline);
    m_editor->SetFocus();
  }, kOutlineToggleId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ShowAssistant(!m_assistant);
    m_editor->SetFocus();
  }, kAssistantToggleId);
  // The error and line-number toggles flip their editor setting (saved:
  // every editor shows it); errors are marked again or cleared.
  for (const auto& [id, flag] : {std::pair{kErrorToggleId, &ScriptEditSettings::autoSyntaxCheck},
                                 std::pair{kLineNumberToggleId, &ScriptEditSettings::lineNumbers}}) {
    Bind(wxEVT_BUTTON, [this, flag = flag](wxCommandEvent&) {
      ScriptEditSettings& settings = GetScriptEditSettings();
      settings.*flag = !(settings.*flag);
      settings.Save();
      CheckSyntax();
      RebuildTree();
      ArrangeToolbar();
      m_editor->SetFocus();
    }, id);
  }
  // A split the user drags is kept as a share of the width.
  m_split->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    e.Skip();
    const int width = m_split->GetClientSize().x;
    if (!m_outline || width <= 0) return;
    m_splitRatio = double(e.GetSashPosition()) / width;
    WriteProfileInt(kPanelSection, u"SplitterExpertVertical", int(std::lround(m_splitRatio * 16384.0)));
  });
  // The first size the panel takes places the split; a panel made too
  // narrow for both leaves the outline off (once the layout settles).
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] {
      if (!m_splitPlaced) PlaceSplit();
      CheckRoom();
    });
  });
  // The assistant, between the toolbar and the pane: a caption line naming
  // the statement under the caret, then its fields (or its header's).
  auto* assist = new wxBoxSizer(wxVERTICAL);
  auto* captionBar = new wxPanel(this, wxID_ANY);
  captionBar->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
  m_assistCaption = new wxStaticText(captionBar, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_ELLIPSIZE_END);
  m_assistCaption->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
  auto* editStatement = new wxButton(captionBar, wxID_ANY, "&Edit statement...", wxDefaultPosition, wxDefaultSize,
                                     wxBU_EXACTFIT);
  editStatement->Enable(false);
  m_assistEdit = editStatement;
  captionRow->Add(m_assistCaption, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  captionRow->Add(editStatement, 0, wxALL, 1);
  captionBar->SetSizer(captionRow);
  assist->Add(captionBar, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
  // The fields take a fixed height and scroll (a field that takes the
  // keyboard scrolls into view): the pane below does not jump as the caret
  // goes from statement to statement.
  m_assistArea = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, FromDIP(kAssistantAreaHeight)),
                                      wxVSCROLL);
  m_assistArea->SetScrollRate(0, 8);
  m_assistArea->SetMinSize(wxSize(-1, FromDIP(kAssistantAreaHeight)));
  m_assistArea->SetSizer(new wxBoxSizer(wxVERTICAL));
  // The field that takes the keyboard, not the whole form, comes into view.
  m_assistArea->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    wxWindow* w = e.GetWindow();
    if (!w || w == m_assistArea) return;
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    m_assistArea->GetScrollPixelsPerUnit(&unitX, &unitY);
    m_assistArea->GetViewStart(&startX, &startY);
    if (unitY <= 0) return;
    const int top = m_assistArea->ScreenToClient(w->GetScreenPosition()).y;
    const int bottom = top + w->GetSize().y;
    const int height = m_assistArea->GetClientSize().y;
    if (top < 0) m_assistArea->Scroll(-1, startY + (top - unitY + 1) / unitY);
    else if (bottom > height) m_assistArea->Scroll(-1, startY + (bottom - height + unitY - 1) / unitY);
  });
  assist->Add(m_assistArea, 0, wxEXPAND | wxALL, 2);
  sizer->Add(assist, 0, wxEXPAND);
  m_assistRow = assist;
  sizer->Add(m_split, 1, wxEXPAND);
  // The assistant shows as the user left it ("MuggleMode", off at first),
  // always in simplified scripting.
  m_assistant = GetProfileInt(kPanelSection, u"MuggleMode", 0) != 0;
  editStatement->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditStatement(); });
  m_status = new wxStaticText(this, wxID_ANY, wxString());
  sizer->Add(m_status, 0, wxEXPAND | wxALL, 2);
  SetSizer(sizer);
  ArrangeToolbar();
  m_editAction = [this](CActionObj& action) {
    CActionDialog dialog(this, action);
    dialog.SetSymbol(m_symbol);
    // A declaration in a class block offers its access and static flags.
    if (InClassBlock(action)) {
      dialog.GetModel().SetInClassBlock(true);
      dialog.GetFields().Reload();
    }
    return RunModalDialog(dialog) == wxID_OK;
  };
  m_editor->Bind(wxEVT_STC_CHANGE, [this](wxStyledTextEvent&) { OnTextChanged(); });
  // Folding or unfolding blocks is a change of the object's script view,
  // kept (and undone) with the script.
  m_editor->SetFoldChanged([this] { ApplyNow(); });
  // The preferences changed the editor settings (simplified scripting, line
  // numbers...): the toolbar, the editor's mode and the tree follow now,
  // not at the next caret move.
  m_editor->SetSettingsChanged([this] {
    UpdateAssistant();
    RebuildTree();
  });
  // The outline: a row shows its object's script, or that event in it; a
  // double click on an event edits its header; Delete deletes the event.
  m_tree->onSelectObject = [this](CSymbolObj* symbol) { ShowObjectScript(symbol); };
  m_tree->onSelectEvent = [this](CSymbolObj* symbol, CEventObj* event) { SelectEventFromTree(symbol, event); };
  // (The event is taken again from the object once it shows: showing it
  // may have parsed its script anew.)
  auto selectedEvent = [this] {
    return m_symbol ? dynamic_cast<CEventObj*>(m_symbol->GetEditEvents().GetFirstSelectedChild()) : nullptr;
  };
  m_tree->onEditEvent = [this, selectedEvent](CSymbolObj* symbol, CEventObj* event) {
    SelectEventFromTree(symbol, event);
    if (CEventObj* e = symbol == m_symbol ? selectedEvent() : nullptr) EditEventHeader(EventIndex(e));
  };
  // Delete, Cut and Copy take the selected events when the row is one of
  // them, else the row's event alone.
  auto selectedEvents = [this](int code) {
    return [this, code](CSymbolObj* symbol, CEventObj* event) {
      if (!IsSelectedEvent(symbol, event)) SelectEventFromTree(symbol, event);
      if (symbol && ScriptSymbolOf(symbol) == m_symbol) SelectedEventsCommand(code);
    };
  };
  m_tree->onDeleteEvent = selectedEvents(CScriptEditorCtrl::kGuidedDelete);
  m_tree->onCutEvent = selectedEvents(CScriptEditorCtrl::kGuidedCut);
  m_tree->onCopyEvent = selectedEvents(CScriptEditorCtrl::kGuidedCopy);
  m_tree->onEventsSelected = [this](CSymbolObj* symbol) {
    if (symbol != m_symbol) return;
    ShowEventSelection();
    RebuildTree();
  };
  m_tree->onLeave = [this] { m_editor->SetFocus(); };
  // Coming to the script while the movie does not play: a preview the
  // user starts later and then interrupts by typing here starts again.
  // Leaving the editor applies the typing at once: a command chosen next
  // (a menu, another panel, the stage) works on the script as typed.
  m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Only typing still waiting is applied: a script changed elsewhere
    // since the pane showed it is not overwritten by the pane's old copy.
    const bool typingWaits = m_applyTimer.IsRunning();
    m_applyTimer.Stop();
    if (m_applying || m_loading || !m_symbol || m_symbol->IsPendingDeletion() || IsBeingDeleted()) return;
    if (typingWaits) ApplyNow();
    KeepEditorView();
  });
  m_editor->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    auto* root = m_symbol ? dynamic_cast<CDocObj*>(m_symbol->GetDocRootInterface()) : nullptr;
    if (root && !root->IsPlaying()) root->SetPreviewRestartPending(true);
  });
  m_tree->onBeforeContextMenu = [this] {
    if (m_endStageEditing) m_endStageEditing();
  };
  // Away from the rows: Paste Script into the shown object at the caret.
  m_tree->onContextMenuAway = [this](const wxPoint& screen) {
    if (!m_symbol) return;
    std::unique_ptr<wxMenu> menu(BuildOutlineMenu(false, false));
    if (const UINT chosen = XContextMenuManager::ShowOwnMenu(menu.get(), screen.x, screen.y, m_tree))
      OnOutlineMenuCommand(chosen);
  };
  m_tree->onContextMenu = [this](CSymbolObj* symbol, CEventObj* event, const wxPoint& screen) {
    if (event && !IsSelectedEvent(symbol, event)) SelectEventFromTree(symbol, event);
    else if (!event) ShowObjectScript(symbol);
    if (!symbol || ScriptSymbolOf(symbol) != m_symbol) return;
    std::unique_ptr<wxMenu> menu(BuildOutlineMenu(event != nullptr));
    // An object's row also offers the ordinary edit commands on the
    // object (now the selected one), as the document enables them; the
    // frame carries them out once the menu has closed.
    if (!event) AddObjectEditCommands(*menu);
    const UINT chosen = XContextMenuManager::ShowOwnMenu(menu.get(), screen.x, screen.y, m_tree);
    if (!chosen) return;
    if (IsObjectEditCommand(chosen)) {
      wxCommandEvent command(wxEVT_MENU, WxIdFromCommand(chosen));
      if (wxWindow* top = wxGetTopLevelParent(this)) top->GetEventHandler()->AddPendingEvent(command);
      return;
    }
    OnOutlineMenuCommand(chosen);
  };
  OpenPanels().insert(this);
  CSymbolObj::SetScriptViewHook([](CSymbolObj& symbol) {
    for (CScriptPanel* panel : OpenPanels())
      if (panel->GetObject() == &symbol) panel->ShowEventSelection();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
    if (&e.GetTimer() != &m_assistTimer) {
      // Held keys or a held mouse button are typing or dragging still:
      // the apply waits until they are let go.
      if (!GetScriptEditSettings().simplifiedScripting && IsUserBusy()) {
        m_applyTimer.StartOnce(m_applyDelay);
        return;
      }
      const unsigned counter = m_editor->GetModificationCount();
      const bool typed = counter != m_lastCounter;
      m_lastCounter = counter;
      // Typed into (even when the text came back as it was): the timeline
      // shows the frame of the frame event being edited.
      if (ApplyNow() || typed) ShowSelectedEventFrame();
      return;
    }
    // A caret moved out of the statements a guided command would act on
    // leaves them: the statement at the new place is taken afresh. A caret
    // that has not moved since the selection was made keeps it, though a
    // blank line it is on lies outside the statements.
    if (m_symbol && !m_guiding) {
      int start = -1, end = -1;
      m_symbol->GetTextRange(2, start, end);
      const int caret = m_editor->GetCaretOffset();
      if (caret != m_selectionCaret && (start < 0 || end <= start || caret < start || caret > end)) ClearRanges();
    }
    FollowCaretInTree();
    UpdateAssistant();
  });
  m_editor->SetGuidedHandlers([this](int code) { return GuidedKey(code); },
                              [this](int offset, int mode) { return GuidedClick(offset, mode); });
  // The assistant follows the caret a moment after it stops.
  m_editor->Bind(wxEVT_STC_UPDATEUI, [this](wxStyledTextEvent& e) {
    m_assistTimer.StartOnce(150);
    e.Skip();
  });
  m_addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The menu follows the caret where it is now.
    ApplyNow();
    UpdateAssistant();
    std::unique_ptr<wxMenu> menu(BuildAddScriptMenu());
    ApplyContextMenuTexts(*menu, context_menu_id::kScriptAdd);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnAddMenuCommand(CommandFromWxId(e.GetId())); });
    m_addButton->PopupMenu(menu.get(), 0, m_addButton->GetSize().y);
  });
  UpdateAddButton();
  Enable(false);
}

// The object keeps where the pane's caret is; without a selected event the
// outline marks the event that holds it.
void CScriptPanel::FollowCaretInTree() {
  // Typing not yet applied: the object's events do not match the pane.
  if (!m_symbol || m_applyTimer.IsRunning()) return;
  CEventObj* before = m_symbol->GetEventAtCaret();
  const int start = m_editor->PositionToOffset(m_editor->GetSelectionStart());
  const int end = m_editor->PositionToOffset(m_editor->GetSelectionEnd());
  const bool moved = start != m_symbol->GetScriptSelStart() || end != m_symbol->GetScriptSelEnd();
  m_symbol->SetScriptSelection(start, end);
  // The user moving the caret (the editor has the keyboard) selects the
  // event it lies in, as a click on its row would: the edit commands on
  // events then take it, and the timeline shows a frame event's frame.
  if (moved && wxWindow::FindFocus() == m_editor && !m_selectingEvent && !m_symbol->IsConcealScript() &&
      m_editor->GetScriptText() == m_symbol->GetScriptText()) {
    SyncEventSelection(start, end);
    return;
  }
  if (m_outline && !m_symbol->GetEditEvents().GetFirstSelectedChild() && m_symbol->GetEventAtCaret() != before)
    RebuildTree();
}

void CScriptPanel::SyncEventSelection(int start, int end) {
  CEventObj* event = m_symbol->GetEventAtCaret();
  CEventList& events = m_symbol->GetEditEvents();
  m_selectingEvent = true;
  m_syncingTree = true;
  if (event && start != end) {
    m_symbol->SelectEventsInRange(start, end, true);
  } else if (event) {
    // A caret: its event alone, as a click on the event's row selects it.
    if (!events.HasSingleSelection() || !events.IsChildObjectSelected(event)) {
      SelectInParent(m_symbol);
      events.SelectChild(event);
    }
  } else {
    // Past the last event, with only blanks after it: no event is selected.
    const CString text = m_symbol->GetScriptText();
    bool blankAfter = true;
    for (int i = std::max(start, end); i < text.GetLength() && blankAfter; ++i)
      blankAfter = text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r';
    if (blankAfter && events.GetFirstSelectedChild()) events.ClearSelection();
  }
  m_syncingTree = false;
  m_selectingEvent = false;
  RebuildTree();
  ShowSelectedEventFrame();
}

void CScriptPanel::ShowSelectedEventFrame() {
  auto* event = m_symbol ? dynamic_cast<CEventObj*>(m_symbol->GetEditEvents().GetFirstSelectedChild()) : nullptr;
  if (event && event->IsAtFrame() && event->GetOrderKey() >= 0 && m_showFrame) m_showFrame(event->GetOrderKey());
}

wxWindow* CScriptPanel::GetOutlineToggle() const { return m_outlineToggle; }

wxWindow* CScriptPanel::GetToolbarControl(int id) const {
  switch (id) {
    case kOutlineToggleId: return m_outlineToggle;
    case kAssistantToggleId: return m_assistantToggle;
    case kErrorToggleId: return m_errorToggle;
    case kLineNumberToggleId: return m_lineNumberToggle;
    case kSettingsButtonId: return m_settingsButton;
    default: return nullptr;
  }
}

bool CScriptPanel::IsAssistantShown() const { return m_assistant || GetScriptEditSettings().simplifiedScripting; }

void CScriptPanel::ShowAssistant(bool on) {
  if (on != m_assistant) {
    m_assistant = on;
    WriteProfileInt(kPanelSection, u"MuggleMode", on ? 1 : 0);
    UpdateAssistant();
  }
  ArrangeToolbar();
}

// Simplified scripting shows the line-number toggle and Del; the expert
// mode the assistant and error toggles. Each toggle shows its setting.
void CScriptPanel::ArrangeToolbar() {
  const ScriptEditSettings& settings = GetScriptEditSettings();
  const bool simplified = settings.simplifiedScripting;
  bool changed = false;
  auto show = [&](wxWindow* w, bool on) {
    if (w->IsShown() != on) {
      w->Show(on);
      changed = true;
    }
  };
  show(m_assistantToggle, !simplified);
  show(m_errorToggle, !simplified);
  show(m_lineNumberToggle, simplified);
  show(m_delete, simplified);
  m_outlineToggle->SetCheck(m_outline ? 1 : 0);
  m_assistantToggle->SetCheck(IsAssistantShown() ? 1 : 0);
  m_errorToggle->SetCheck(settings.autoSyntaxCheck ? 1 : 0);
  m_lineNumberToggle->SetCheck(settings.lineNumbers ? 1 : 0);
  m_settingsButton->Enable(bool(m_openSettings));
  if (m_assistRow && GetSizer() && GetSizer()->IsShown(m_assistRow) != IsAssistantShown()) {
    GetSizer()->Show(m_assistRow, IsAssistantShown());
    changed = true;
  }
  if (changed) Layout();
}

void CScriptPanel::ShowOutline(bool on) {
  if (on != m_outline) {
    m_outline = on;
    WriteProfileInt(kPanelSection, u"ExpertSplitterMode", on ? 1 : 0);
    if (on) {
      // The outline shows the movie as it is now.
      RebuildTree();
      m_tree->Show();
      m_split->SplitVertically(m_tree, m_editor, 180);
      PlaceSplit();
    } else {
      m_split->Unsplit(m_tree);
    }
  }
  m_outlineToggle->SetCheck(m_outline ? 1 : 0);
}

void CScriptPanel::PlaceSplit() {
  const int width = m_split->GetClientSize().x;
  if (width <= 0) return;
  m_splitPlaced = true;
  if (!m_outline || !m_split->IsSplit()) return;
  if (m_splitRatio < 0) {
    // Never placed: 210 pixels in, once the panel has room for it.
    if (width <= 300) return;
    m_splitRatio = 210.0 / width;
  }
  const int at = std::clamp(int(std::lround(m_splitRatio * width)), kMinPaneWidth, std::max(kMinPaneWidth, width - kMinPaneWidth - m_split->GetSashSize()));
  m_split->SetSashPosition(at);
}

void CScriptPanel::CheckRoom() {
  if (!IsShownOnScreen()) return;
  const wxSize size = GetClientSize();
  // Two panes of the least width and the sash between them.
  if (m_outline && size.x > 0 && size.x < 2 * kMinPaneWidth + 5) ShowOutline(false);
  // The assistant's row, the toolbar and a pane of the least height.
  if (m_assistant && !GetScriptEditSettings().simplifiedScripting && size.y > 0 && m_assistRow &&
      size.y < m_assistRow->GetMinSize().y + kMinPaneHeight + m_toolbar->GetMinSize().y)
    ShowAssistant(false);
}

CScriptPanel::~CScriptPanel() {
  m_applyTimer.Stop();
  m_assistTimer.Stop();
  OpenPanels().erase(this);
  // The editor's windows go after this: their focus loss applies nothing.
  m_symbol = nullptr;
}

void CScriptPanel::ShowEventSelection() {
  if (!m_symbol) return;
  SelectTreeItemOfEvent();
  if (m_selectingEvent) return;
  // The caret goes to the selected event's header, when the pane shows the
  // object's text as it is (typing waiting to be applied keeps its caret).
  auto* event = dynamic_cast<CEventObj*>(m_symbol->GetEditEvents().GetFirstSelectedChild());
  if (!event || !event->HasSourceRange() || m_applyTimer.IsRunning()) return;
  const int offset = event->GetHeaderBeginOffset();
  if (offset < 0 || offset > m_editor->GetScriptText().GetLength()) return;
  if (m_editor->GetScriptText() != m_symbol->GetScriptText()) return;
  const int at = m_editor->OffsetToPosition(offset);
  m_editor->SetSelection(at, at);
  m_editor->EnsureCaretVisible();
}

void CScriptPanel::SelectTreeItemOfEvent() {
  if (!m_symbol || m_syncingTree) return;
  m_syncingTree = true;
  m_tree->Populate(CActionTree::RootOf(m_symbol), m_symbol);
  m_syncingTree = false;
}

void CScriptPanel::ShowObjectScript(CSymbolObj* symbol) {
  if (!symbol) return;
  // The object's whole script, the caret at its end, no event selected.
  if (ScriptSymbolOf(symbol) != m_symbol) {
    if (m_applyTimer.IsRunning()) ApplyNow();
    SetObject(symbol);
  }
  m_syncingTree = true;
  SelectInParent(symbol);
  if (m_symbol) m_symbol->GetEditEvents().ClearSelection();
  m_syncingTree = false;
  if (!m_symbol) return;
  const int end = m_editor->GetLength();
  m_editor->SetSelection(end, end);
  m_editor->EnsureCaretVisible();
  m_symbol->SetScriptSelection(INT_MAX, INT_MAX);
  RebuildTree();
}

void CScriptPanel::SelectScriptRange(CSymbolObj* symbol, int start, int end) {
  if (!symbol) return;
  if (ScriptSymbolOf(symbol) != m_symbol) {
    if (m_applyTimer.IsRunning()) ApplyNow();
    SetObject(symbol);
  }
  if (!m_symbol) return;
  symbol = m_symbol;
  const int length = symbol->GetScriptText().GetLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  m_editor->SetSelection(m_editor->OffsetToPosition(start), m_editor->OffsetToPosition(end));
  m_editor->EnsureCaretVisible();
}

void CScriptPanel::SelectEventFromTree(CSymbolObj* symbol, CEventObj* event) {
  if (!symbol || !event) return;
  if (symbol != m_symbol) {
    // Showing another object may parse its script again: its event is
    // found again by its place (in the library symbol's script for an
    // instance's row).
    const CDorvoObjList& before = symbol->GetEditEvents().GetChildren();
    const POSITION at = before.Find(event);
    int index = 0;
    for (POSITION p = before.GetHeadPosition(); p && p != at; before.GetNext(p)) ++index;
    if (!at) return;
    if (ScriptSymbolOf(symbol) != m_symbol) {
      if (m_applyTimer.IsRunning()) ApplyNow();
      SetObject(symbol);
    }
    if (!m_symbol) return;
    // A syntax check still due parses the script again too: done first.
    m_symbol->IsScriptSyntaxValid();
    const CDorvoObjList& after = m_symbol->GetEditEvents().GetChildren();
    const POSITION again = after.FindIndex(index);
    event = again ? dynamic_cast<CEventObj*>(after.GetAt(again)) : nullptr;
    if (!event) return;
  }
  m_selectingEvent = true;
  m_syncingTree = true;
  SelectInParent(m_symbol);
  m_symbol->GetEditEvents().SelectChild(event);
  m_syncingTree = false;
  m_selectingEvent = false;
  ShowEventSelection();
  ShowSelectedEventFrame();
}

// The object a row stands for becomes the selected one of the timeline
// that holds it (as a click on the stage makes it); a newly selected
// object starts without a selected event, so this comes before the
// event's selection. A scene is left as the movie has it.
void CScriptPanel::SelectInParent(CSymbolObj* symbol) {
  auto* parent = symbol ? dynamic_cast<CSymbolObj*>(symbol->GetParent()) : nullptr;
  if (parent && !parent->IsChildObjectSelected(symbol)) parent->SelectChild(symbol);
}

int CScriptPanel::EventIndex(const CEventObj* event) const {
  if (!m_symbol) return -1;
  int index = 0;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p; ++index)
    if (events.GetNext(p) == event) return index;
  return -1;
}

bool CScriptPanel::IsSelectedEvent(CSymbolObj* symbol, CEventObj* event) const {
  return symbol && symbol == m_symbol && symbol->GetEditEvents().IsChildObjectSelected(event);
}

bool CScriptPanel::DeleteEvent(CEventObj* event) { return EventAtHeader(event, CScriptEditorCtrl::kGuidedDelete); }

bool CScriptPanel::CopyEvent(CEventObj* event) {
  return m_symbol && !m_symbol->IsConcealScript() && EventAtHeader(event, CScriptEditorCtrl::kGuidedCopy);
}

// The whole event with its own lines, as the guided commands take it with
// the caret at the event's header.
bool CScriptPanel::EventAtHeader(CEventObj* event, int code) {
  if (!m_symbol || !event || !event->HasSourceRange()) return false;
  if (m_applyTimer.IsRunning()) ApplyNow();
  const int offset = event->GetHeaderBeginOffset();
  if (offset < 0 || offset > m_editor->GetScriptText().GetLength()) return false;
  m_editor->SetCaretOffset(offset);
  return DeleteStatements(code);
}

wxMenu* CScriptPanel::BuildOutlineMenu(bool onEvent, bool onRow) const {
  auto* menu = new wxMenu;
  const bool readOnly = !m_symbol || m_symbol->IsReadonlyScript();
  if (onEvent) {
    menu->Append(WxIdFromCommand(kOutlineCutEvent), "Cu&t event");
    menu->Append(WxIdFromCommand(kOutlineCopyEvent), "&Copy event");
  }
  menu->Append(WxIdFromCommand(kOutlinePasteScript), "&Paste Script");
  if (onEvent) menu->Append(WxIdFromCommand(kOutlineDeleteEvent), "&Delete event");
  if (onEvent) {
    menu->Enable(WxIdFromCommand(kOutlineCutEvent), !readOnly);
    menu->Enable(WxIdFromCommand(kOutlineCopyEvent), m_symbol && !m_symbol->IsConcealScript());
    menu->Enable(WxIdFromCommand(kOutlineDeleteEvent), !readOnly);
  }
  // Events copied from a script go into one that takes events.
  menu->Enable(WxIdFromCommand(kOutlinePasteScript), !readOnly && m_symbol->AcceptsAnyEventCategory() &&
                                                          Services().HasClipboardFormat(CString(kEventClipboardFormat)));
  menu->AppendSeparator();
  wxMenuItem* events = menu->AppendSubMenu(BuildAddEventMenu(), "Add &Event");
  wxMenuItem* actions = menu->AppendSubMenu(BuildAddActionMenu(), "Add &Action");
  events->Enable(onRow && !readOnly);
  actions->Enable(onRow && !readOnly);
  ApplyContextMenuTexts(*menu, context_menu_id::kScriptOutline);
  return menu;
}

namespace {
// The edit commands of an object's row: cut, copy, paste and delete.
constexpr struct {
  unsigned id;
  const char* text;
} kObjectEditCommands[] = {{57635, "Cu&t"}, {57634, "&Copy"}, {57637, "Pa&ste"}, {57632, "&Delete"}};
}  // namespace

bool CScriptPanel::IsObjectEditCommand(unsigned command) {
  for (const auto& c : kObjectEditCommands)
    if (c.id == command) return true;
  return false;
}

void CScriptPanel::AddObjectEditCommands(wxMenu& menu) const {
  // Their states are the document's: asked on a menu of them alone (the
  // outline's own items keep theirs).
  wxMenu asked;
  for (const auto& c : kObjectEditCommands) asked.Append(WxIdFromCommand(c.id), wxString::FromUTF8(c.text));
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(const_cast<CScriptPanel*>(this));
  if (target) UpdateMenuCmdUI(&asked, target);
  size_t at = 0;
  for (const auto& c : kObjectEditCommands) {
    wxMenuItem* item =
        menu.Insert(at++, WxIdFromCommand(c.id), ToWx(ContextMenuText(context_menu_id::kScriptOutline, c.id, c.text)));
    item->Enable(target && asked.IsEnabled(WxIdFromCommand(c.id)));
  }
  menu.InsertSeparator(at);
}

bool CScriptPanel::OnOutlineMenuCommand(unsigned command) {
  if (!m_symbol) return false;
  switch (command) {
    case kOutlineDeleteEvent: return SelectedEventsCommand(CScriptEditorCtrl::kGuidedDelete);
    case kOutlineCutEvent: return SelectedEventsCommand(CScriptEditorCtrl::kGuidedCut);
    case kOutlineCopyEvent: return SelectedEventsCommand(CScriptEditorCtrl::kGuidedCopy);
    case kOutlinePasteScript: return PasteStatements();
    default: return OnAddMenuCommand(command);
  }
}

CSymbolObj* CScriptPanel::ScriptSymbolOf(CSymbolObj* object) {
  if (!object || object->IsButtonState()) return nullptr;
  if (!object->IsLibraryInstance()) return object;
  // The instance's script is its library symbol's: that is the one edited.
  auto* master = dynamic_cast<CSymbolObj*>(object->GetLibraryMaster());
  return master && !master->IsButtonState() ? master : nullptr;
}

// The object keeps where the pane's caret was and which line was at the
// top, so that it reopens where the user left it.
void CScriptPanel::KeepEditorView() {
  if (!m_symbol || m_loading || m_symbol->IsConcealScript()) return;
  if (m_editor->GetScriptText() != m_symbol->GetScriptText()) return;
  m_symbol->SetScriptSelection(m_editor->PositionToOffset(m_editor->GetSelectionStart()),
                               m_editor->PositionToOffset(m_editor->GetSelectionEnd()));
  m_symbol->SetScriptViewPosition(m_editor->GetFirstVisibleLine());
}

void CScriptPanel::RestoreEditorView() {
  if (!m_symbol || m_symbol->IsConcealScript()) return;
  const int length = m_symbol->GetScriptText().GetLength();
  const int start = std::clamp(m_symbol->GetScriptSelStart(), 0, length);
  const int end = std::clamp(m_symbol->GetScriptSelEnd(), 0, length);
  m_editor->SetSelection(m_editor->OffsetToPosition(start), m_editor->OffsetToPosition(end));
  // Scrolling down stops where the last line still ends the page.
  const int lines = m_editor->GetLineCount();
  const int page = std::max(1, m_editor->LinesOnScreen());
  const int top = std::clamp(m_symbol->GetScriptViewPosition(), 0, std::max(0, lines - page));
  m_editor->SetFirstVisibleLine(top);
}

void CScriptPanel::SetObject(CSymbolObj* symbol) {
  const bool typingWaits = m_applyTimer.IsRunning();
  m_applyTimer.Stop();
  symbol = ScriptSymbolOf(symbol);
  if (m_symbol && m_symbol != symbol && !m_symbol->IsPendingDeletion()) {
    // Typing not yet applied goes to the object it was typed into.
    if (typingWaits) ApplyNow();
    KeepEditorView();
  }
  m_symbol = symbol;
  m_loading = true;
  // A script its author concealed is neither shown nor copied: the pane
  // is empty and takes no typing.
  const bool shown = symbol && !symbol->IsConcealScript();
  m_editor->SetInert(!shown);
  m_editor->SetScriptEditable(shown && !symbol->IsReadonlyScript());
  m_editor->SetScriptText(ShownScriptText());
  if (shown) m_editor->RestoreFolding(FoldBlocks(symbol->GetFoldRegions()));
  RestoreEditorView();
  m_loading = false;
  Enable(symbol != nullptr);
  CheckSyntax();
  RebuildTree();
  UpdateAddButton();
}

CString CScriptPanel::ShownScriptText() const {
  return m_symbol && !m_symbol->IsConcealScript() ? m_symbol->GetScriptText() : CString();
}

void CScriptPanel::ReleaseDeletedObjects() {
  if (m_symbol && m_symbol->IsPendingDeletion()) SetObject(nullptr);
}

CString CScriptPanel::GetStatusText() const { return FromWx(m_status->GetLabel()); }

namespace {
wxMenu* MakeWxMenu(const std::vector<SScriptMenuItem>& items) {
  auto* menu = new wxMenu;
  for (const SScriptMenuItem& item : items) {
    if (item.IsSeparator()) menu->AppendSeparator();
    else if (item.IsPopup()) menu->AppendSubMenu(MakeWxMenu(item.items), wxString::FromUTF8(item.label));
    else if (item.id == script_menus::kShowAdvancedActions) menu->AppendCheckItem(WxIdFromCommand(item.id), wxString::FromUTF8(item.label));
    else menu->Append(WxIdFromCommand(item.id), wxString::FromUTF8(item.label));
  }
  return menu;
}
}  // namespace

// Expert scripting offers the script menu's action popups; simplified
// scripting the full action menu, or the basic one when advanced actions
// are turned off.
wxMenu* CScriptPanel::BuildAddActionMenu() const {
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  wxMenu* menu = MakeWxMenu(simplified ? GetScriptMenu(ChooseAddScriptMenu(script_menus::kActionMenu, true))
                                       : GetExpertActionItems());
  if (wxMenuItem* advanced = menu->FindItem(WxIdFromCommand(script_menus::kShowAdvancedActions)))
    advanced->Check(!UseAlternateScriptMenu());
  CWxAddActionMenu walk(menu);
  EnableAddActionMenuItems(walk, m_symbol);
  return menu;
}

// The script menu's events popup (with the declarations), or the event
// menu of simplified scripting.
wxMenu* CScriptPanel::BuildAddEventMenu() const {
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  wxMenu* menu = MakeWxMenu(simplified ? GetScriptMenu(script_menus::kEventMenu) : GetExpertEventItems());
  CWxAddActionMenu walk(menu);
  EnableAddEventMenuItems(walk, m_symbol);
  return menu;
}

wxMenu* CScriptPanel::BuildAddScriptMenu() const {
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  int id = ChooseAddScriptMenu(script_menus::kScriptMenu, simplified);
  if (m_addMode == kAddAction) id = ChooseAddScriptMenu(script_menus::kActionMenu, true);
  else if (m_addMode == kAddEvent) id = script_menus::kEventMenu;
  wxMenu* menu = MakeWxMenu(GetScriptMenu(id));
  if (wxMenuItem* advanced = menu->FindItem(WxIdFromCommand(script_menus::kShowAdvancedActions)))
    advanced->Check(!UseAlternateScriptMenu());
  CWxAddActionMenu walk(menu);
  EnableAddActionMenuItems(walk, m_symbol);
  EnableAddEventMenuItems(walk, m_symbol);
  return menu;
}

wxWindow* CScriptPanel::GetAddButton() const { return m_addButton; }

bool CScriptPanel::IsScriptEditable() const {
  return IsGuidedEditable() && (!GetScriptEditSettings().simplifiedScripting || m_symbol->IsStructuredView());
}

void CScriptPanel::UpdateAddButton() {
  const UINT text = m_addMode == kAddAction ? 7008 : m_addMode == kAddEvent ? 7013 : 7014;
  const wxString label = ToWx(LoadString(text)) + wxString::FromUTF8(" \u25BE");
  if (m_addButton->GetLabel() != label) {
    m_addButton->SetLabel(label);
    m_addButton->InvalidateBestSize();
    Layout();
  }
  // In simplified scripting a script that did not read as events and
  // actions is shown but not edited: it would not be written back.
  const bool unstructured = m_symbol && GetScriptEditSettings().simplifiedScripting && !m_symbol->IsStructuredView();
  m_editor->SetScriptEditable(m_symbol && !m_symbol->IsReadonlyScript() && !unstructured);
  const bool editable = IsScriptEditable();
  m_addButton->Enable(editable);
  m_errorToggle->Enable(editable);
}

bool CScriptPanel::OnAddMenuCommand(unsigned command) {
  if (command == script_menus::kShowAdvancedActions) {
    SetUseAlternateScriptMenu(!UseAlternateScriptMenu());
    return true;
  }
  if (IsAddEventCommand(int(command))) return AddEvent(int(command));
  return AddAction(command);
}

bool CScriptPanel::AddEvent(int commandId) {
  if (!m_symbol || !CanAddEventCommand(commandId, m_symbol)) return false;
  ApplyNow();
  std::unique_ptr<CEventObj> event(CreateEventFromCommand(commandId, m_symbol));
  if (!event) return false;
  int caret = 0;
  const CString templ = event->GetTemplateText(&caret);
  CString text = m_editor->GetScriptText();
  if (!text.IsEmpty() && text[text.GetLength() - 1] != u'\n') text += u'\n';
  const int at = text.GetLength();
  text += templ;
  m_loading = true;
  m_editor->SetText(ToWx(text));
  m_loading = false;
  // Into the body, on a line of its own, indented.
  // The template's caret counts UTF-16 units; the editor counts bytes.
  m_editor->GotoPos(m_editor->OffsetToPosition(at + caret + 1));
  m_editor->NewLine();
  const CString changed = m_editor->GetScriptText();
  RunChange([&] { m_symbol->SetScriptText(changed, false); });
  CheckSyntax();
  RebuildTree();
  return true;
}

bool CScriptPanel::AddAction(unsigned commandId) {
  if (!m_symbol || !CanAddActionCommand(commandId, m_symbol)) return false;
  ApplyNow();
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(commandId, nullptr));
  if (!action) return false;
  if (action->HasSettings() && m_editAction && !m_editAction(*action)) return false;
  // A new line after the caret's line, indented as a new line there is
  // (tabs for whole steps when the editor keeps tabs).
  const int line = m_editor->GetCurrentLine();
  const CString pad = MakeScriptIndent(m_editor->NewLineIndent(line));
  CString insert = action->GetIndentedScriptText(0);
  insert.Remove(u'\r');
  // A block that opens with nothing inside it yet gets its closing brace.
  if (!insert.IsEmpty() && insert[insert.GetLength() - 1] == u'{') insert += CString(u"\n}");
  CString indented(u'\n');
  indented += pad;
  for (int i = 0; i < insert.GetLength(); ++i) {
    indented += insert[i];
    if (insert[i] == u'\n') indented += pad;
  }
  m_loading = true;
  m_editor->InsertText(m_editor->GetLineEndPosition(line), ToWx(indented));
  m_loading = false;
  m_editor->GotoPos(m_editor->GetLineEndPosition(line + 1));
  const CString text = m_editor->GetScriptText();
  RunChange([&] { m_symbol->SetScriptText(text, false); });
  CheckSyntax();
  RebuildTree();
  return true;
}

bool CScriptPanel::InClassBlock(CActionObj& action) const {
  // The statement's own event when it has one (an edited statement lies in
  // a copy of its event).
  if (CDorvoObj* event = action.GetEnclosingEvent()) return dynamic_cast<CEventClass*>(event) != nullptr;
  // A new statement goes where the caret is: between a class's braces
  // (its header, its opening brace or a member line), not inside a
  // method's body.
  if (!m_symbol) return false;
  CScriptEditContext at;
  at.LocateAt(m_editor->GetCaretOffset(), *m_symbol);
  CEventObj* event = at.GetEvent();
  if (!event || dynamic_cast<CEventFunction*>(event)) return false;
  if (dynamic_cast<CEventClass*>(event) || event->IsInClassBody()) return true;
  if (!event->IsBlockBegin()) return false;
  CEventObj* before = nullptr;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    CDorvoObj* e = events.GetNext(pos);
    if (e == event) break;
    before = dynamic_cast<CEventObj*>(e);
  }
  return dynamic_cast<CEventClass*>(before) != nullptr;
}

bool CScriptPanel::EditEventHeader(int index) {
  if (!m_symbol) return false;
  ApplyNow();
  if (m_symbol->IsReadonlyScript()) return false;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  POSITION pos = events.FindIndex(index);
  auto* event = pos ? dynamic_cast<CEventObj*>(events.GetAt(pos)) : nullptr;
  if (!event) return false;
  const SEventHeaderDialog fields = EventHeaderDialogFor(*event);
  if (fields.templateId == 0) {
    // A declaration, comment, import, include or function: its own dialog.
    std::unique_ptr<CActionDialogModel> model = EventDialogModelFor(*event);
    if (!model) return false;
    CActionDialog dialog(this, *event, std::move(model));
    // Checked against the object whose script holds the event.
    dialog.SetSymbol(m_symbol);
    dialog.SetApplyOnOk(false);
    if (RunModalDialog(dialog) != wxID_OK) return false;
    const std::vector<CString> values = dialog.GetFields().ReadValues();
    return WriteEventDialog(index, values, &dialog.GetFields().GetModel());
  }
  std::vector<CString> values;
  {
    CEventHeaderDialog dialog(this, fields, *event);
    if (RunModalDialog(dialog) != wxID_OK) return false;
    values = dialog.GetValues();
  }
  return WriteEventHeader(index, fields, values);
}

bool CScriptPanel::WriteEventHeader(int index, const SEventHeaderDialog& fields, const std::vector<CString>& values) {
  if (!m_symbol || m_symbol->IsReadonlyScript()) return false;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  POSITION pos = events.FindIndex(index);
  auto* event = pos ? dynamic_cast<CEventObj*>(events.GetAt(pos)) : nullptr;
  if (!event || !CheckEventHeaderValues(fields, values, nullptr) || !EventHeaderValuesDiffer(fields, *event, values))
    return false;
  RunChange(CString(u"Change event ") + event->GetNameOrTypeName(), [&] {
    ApplyEventHeaderValues(fields, *event, values, nullptr);
    m_symbol->UpdateScriptText();
    // A frame event moves to its place among the frame events, stays
    // selected, and its frame becomes the timeline's current one.
    auto* timeline = dynamic_cast<CSceneObj*>(m_symbol);
    if (event->IsAtFrame() && timeline) {
      const int frame = static_cast<CEventAtFrame*>(event)->GetFrame();
      const int at = MoveFrameEventToItsPlace(index);
      if (at >= 0) {
        POSITION moved = m_symbol->GetEditEvents().GetChildren().FindIndex(at);
        if (moved) m_symbol->GetEditEvents().SelectChild(m_symbol->GetEditEvents().GetChildren().GetAt(moved));
      }
      timeline->SetCurrentFrame(frame, true);
    }
  });
  ReloadFromObject();
  return true;
}

int CScriptPanel::MoveFrameEventToItsPlace(int index) {
  const CDorvoObjList& list = m_symbol->GetEditEvents().GetChildren();
  std::vector<CEventObj*> events;
  for (POSITION p = list.GetHeadPosition(); p;) events.push_back(dynamic_cast<CEventObj*>(list.GetNext(p)));
  if (index < 0 || index >= int(events.size()) || !events[size_t(index)]) return -1;
  const CString text = m_symbol->GetScriptText();
  // Each event's text runs from its header to the next event's header.
  auto begin = [&](int i) { return i < int(events.size()) && events[size_t(i)] ? events[size_t(i)]->GetHeaderBeginOffset() : text.GetLength(); };
  const int key = events[size_t(index)]->GetOrderKey();
  // The place: before the first other frame event with a later frame.
  int target = int(events.size());
  for (int i = 0; i < int(events.size()); ++i) {
    CEventObj* e = events[size_t(i)];
    if (i != index && e && e->IsAtFrame() && e->GetOrderKey() >= 0 && e->GetOrderKey() > key) {
      target = i;
      break;
    }
  }
  if (target == int(events.size())) {
    // After the last frame event when none comes later.
    for (int i = int(events.size()) - 1; i >= 0; --i)
      if (events[size_t(i)] && events[size_t(i)]->IsAtFrame() && events[size_t(i)]->GetOrderKey() >= 0) {
        target = i + 1;
        break;
      }
  }
  if (target == index || target == index + 1) return index;
  const int from = begin(index), to = begin(index + 1);
  if (from < 0 || to < from || to > text.GetLength()) return index;
  CString chunk = text.Mid(from, to - from);
  if (!chunk.IsEmpty() && chunk[chunk.GetLength() - 1] != u'\n') chunk += u'\n';
  CString rest = text.Left(from) + text.Mid(to);
  int insert = begin(target);
  if (target > index) insert -= to - from;
  insert = std::clamp(insert, 0, rest.GetLength());
  if (insert > 0 && rest[insert - 1] != u'\n') {
    rest.Insert(insert, u'\n');
    ++insert;
  }
  rest.Insert(insert, chunk);
  m_symbol->SetScriptText(rest, false);
  return target > index ? target - 1 : target;
}

bool CScriptPanel::WriteEventDialog(int index, const std::vector<CString>& values, const CActionDialogModel* edited) {
  if (!m_symbol || m_symbol->IsReadonlyScript()) return false;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  POSITION pos = events.FindIndex(index);
  auto* event = pos ? dynamic_cast<CEventObj*>(events.GetAt(pos)) : nullptr;
  std::unique_ptr<CActionDialogModel> model = event ? EventDialogModelFor(*event) : nullptr;
  if (!model || values.size() != model->GetFields().size()) return false;
  // A text that spans lines keeps its lines while its one-line view is as
  // the form showed it.
  auto take = [&](CActionDialogModel& into) {
    for (size_t i = 0; i < values.size(); ++i) {
      into.SetValue(int(i), values[i]);
      if (edited && edited->GetFields().size() == values.size() && into.GetFields()[i].multiline &&
          values[i] == CActionDialogModel::OneLineView(edited->GetMultilineValue(int(i)), CActionDialogModel::GetTabWidth()))
        into.SetMultilineValue(int(i), edited->GetMultilineValue(int(i)));
    }
  };
  take(*model);
  // Unchanged values record nothing.
  if (!model->WouldChange(*event)) return false;
  if (GetScriptEditSettings().simplifiedScripting) {
    // A header that would break a script that parses now is refused
    // (with its message): tried on a copy of the event first.
    std::unique_ptr<CObject> made(event->GetRuntimeClass()->CreateObject());
    auto* copy = dynamic_cast<CEventObj*>(made.get());
    const CString text = m_symbol->GetScriptText();
    const int from = event->GetHeaderBeginOffset(), to = event->GetHeaderEndOffset();
    if (copy && from >= 0 && to >= from && to <= text.GetLength()) {
      copy->CopyFrom(*event);
      std::unique_ptr<CActionDialogModel> trial = EventDialogModelFor(*copy);
      if (trial) take(*trial);
      if (trial) trial->Apply(*copy);
      if (!CheckScriptSyntax(text.Left(from) + copy->GetHeaderText() + text.Mid(to))) return false;
    }
  }
  RunChange(model->GetUndoLabel() + event->GetNameOrTypeName(), [&] {
    model->Apply(*event);
    m_symbol->UpdateScriptText();
  });
  ReloadFromObject();
  return true;
}

void CScriptPanel::ReloadFromObject() {
  const int pos = m_editor->GetCurrentPos();
  m_loading = true;
  m_editor->SetInert(m_symbol->IsConcealScript());
  m_editor->SetScriptText(ShownScriptText());
  if (!m_symbol->IsConcealScript()) m_editor->RestoreFolding(FoldBlocks(m_symbol->GetFoldRegions()));
  m_loading = false;
  m_editor->GotoPos(std::min(pos, m_editor->GetLength()));
  CheckSyntax();
  RebuildTree();
}

void CScriptPanel::SyncFromObject() {
  if (!m_symbol || m_applyTimer.IsRunning()) return;
  if (ShownScriptText() == m_editor->GetScriptText() && m_editor->IsInert() == m_symbol->IsConcealScript()) {
    // An undo may have brought back other folding only.
    if (CScriptEditorCtrl::IsOutliningShown() &&
        CollapsedRegions(m_symbol->GetFoldRegions()) != CollapsedRegions(m_editor->GetCollapsedBlocks()))
      m_editor->RestoreFolding(FoldBlocks(m_symbol->GetFoldRegions()));
    return;
  }
  ReloadFromObject();
}

void CScriptPanel::RunChange(const std::function<void()>& change) {
  RunChange(CString(u"Event script for ") + m_symbol->GetNameOrTypeName(), change);
}

void CScriptPanel::RunChange(const CString& label, const std::function<void()>& change) {
  if (m_runChange) {
    m_runChange(label, change);
  } else {
    if (m_beforeChange) m_beforeChange(label);
    change();
  }
}

void CScriptPanel::SetOpenSettings(std::function<void()> open) {
  m_openSettings = std::move(open);
  m_editor->SetOpenSettings(m_openSettings);
  ArrangeToolbar();
}

void CScriptPanel::OnTextChanged() {
  if (m_loading || !m_symbol) return;
  ScheduleApply(0);
}

int CScriptPanel::ApplyDelay(int requested) {
  if (GetScriptEditSettings().simplifiedScripting) return 10;
  if (requested > 0) return requested;
  // A pause as long as a double click's applies what was typed.
  const int doubleClick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return doubleClick > 0 ? doubleClick : 500;
}

void CScriptPanel::ScheduleApply(int delay) {
  delay = ApplyDelay(delay);
  // Fast typing applies once: a running timer with no longer a period
  // keeps running.
  if (m_applyTimer.IsRunning() && m_applyDelay <= delay) return;
  // While the movie plays on the stage (or without a movie) nothing waits
  // on the typing: the change applies, and stops the playing, at once.
  CDocObj* root = m_symbol ? dynamic_cast<CDocObj*>(m_symbol->GetDocObj()) : nullptr;
  if (!root || root->IsPlaying()) delay = 1;
  m_applyDelay = delay;
  m_applyTimer.StartOnce(delay);
}

bool CScriptPanel::IsUserBusy() {
  if (wxGetMouseState().LeftIsDown()) return true;
  // Any key but the modifiers, the lock keys and the input-method keys:
  // editing, moving, function, numeric-pad, punctuation and system keys.
  static const int kKeys[] = {
      WXK_BACK, WXK_TAB, WXK_RETURN, WXK_ESCAPE, WXK_SPACE, WXK_DELETE, WXK_CLEAR, WXK_END, WXK_HOME, WXK_LEFT,
      WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_INSERT, WXK_PAGEUP, WXK_PAGEDOWN, WXK_SELECT, WXK_PRINT, WXK_EXECUTE,
      WXK_SNAPSHOT, WXK_HELP, WXK_WINDOWS_LEFT, WXK_WINDOWS_RIGHT, WXK_WINDOWS_MENU, WXK_NUMLOCK, WXK_SCROLL,
      WXK_NUMPAD0, WXK_NUMPAD1, WXK_NUMPAD2, WXK_NUMPAD3, WXK_NUMPAD4, WXK_NUMPAD5, WXK_NUMPAD6, WXK_NUMPAD7,
      WXK_NUMPAD8, WXK_NUMPAD9, WXK_MULTIPLY, WXK_ADD, WXK_SEPARATOR, WXK_SUBTRACT, WXK_DECIMAL, WXK_DIVIDE,
      WXK_NUMPAD_ENTER, WXK_NUMPAD_HOME, WXK_NUMPAD_END, WXK_NUMPAD_LEFT, WXK_NUMPAD_RIGHT, WXK_NUMPAD_UP,
      WXK_NUMPAD_DOWN, WXK_NUMPAD_PAGEUP, WXK_NUMPAD_PAGEDOWN, WXK_NUMPAD_INSERT, WXK_NUMPAD_DELETE,
      WXK_NUMPAD_BEGIN, WXK_NUMPAD_MULTIPLY, WXK_NUMPAD_ADD, WXK_NUMPAD_SUBTRACT, WXK_NUMPAD_DECIMAL,
      WXK_NUMPAD_DIVIDE, WXK_NUMPAD_SEPARATOR,
      // The punctuation keys of a US keyboard (and the extra key of a
      // 102-key one).
      ';', '=', ',', '-', '.', '/', '`', '[', '\\', ']', '\'', '<'};
  for (int key : kKeys)
    if (wxGetKeyState(wxKeyCode(key))) return true;
  for (int f = 0; f < 24; ++f)
    if (wxGetKeyState(wxKeyCode(WXK_F1 + f))) return true;
  for (int c = 'A'; c <= 'Z'; ++c)
    if (wxGetKeyState(wxKeyCode(c))) return true;
  for (int c = '0'; c <= '9'; ++c)
    if (wxGetKeyState(wxKeyCode(c))) return true;
  return false;
}

bool CScriptPanel::ApplyNow() {
  m_applyTimer.Stop();
  if (!m_symbol || m_symbol->IsReadonlyScript() || m_applying) return false;
  // Nor is an unstructured script written back in simplified scripting.
  if (GetScriptEditSettings().simplifiedScripting && !m_symbol->IsStructuredView()) return false;
  // An apply moves the focus (a stopped movie gives it back to the editor):
  // the focus loss that causes must not apply again inside this one.
  m_applying = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_applying};
  const CString text = m_editor->GetScriptText();
  const bool textChanged = text != m_symbol->GetScriptText();
  // Folding counts only while the outline margin shows it.
  std::set<CFoldRegion> folds;
  bool foldChanged = false;
  if (CScriptEditorCtrl::IsOutliningShown()) {
    folds = CollapsedRegions(m_editor->GetCollapsedBlocks());
    foldChanged = folds != CollapsedRegions(m_symbol->GetFoldRegions());
  }
  if (!textChanged && !foldChanged) return false;
  if (textChanged) {
    // A script changed under a playing movie stops it: what plays is the
    // old script. The stage takes back its tool; the typing goes on.
    auto* root = dynamic_cast<CDocObj*>(m_symbol->GetDocObj());
    if (root && root->IsPlaying()) {
      root->StopPlaying();
      m_editor->SetFocus();
    }
  }
  // An undo of this change brings back the caret and the top line as they
  // were when it was made (noted before the state is recorded).
  m_symbol->NoteScriptChangeView(m_editor->PositionToOffset(m_editor->GetSelectionStart()),
                                 m_editor->PositionToOffset(m_editor->GetSelectionEnd()),
                                 m_editor->GetFirstVisibleLine());
  RunChange([&] {
    if (textChanged) m_symbol->SetScriptText(text, false);
    if (foldChanged) m_symbol->SetFoldRegions(folds);
  });
  if (!textChanged) return true;
  // An error shows in the pane's status line and margin; the debug panel
  // hears of it when the movie is exported or tested (applied at each pause
  // in typing, every half-typed script would bring that panel up).
  CheckSyntax();
  RebuildTree();
  return true;
}

void CScriptPanel::CheckSyntax() {
  if (!m_symbol) {
    m_editor->SetErrorLine(-1, CString());
    m_status->SetLabel(wxString());
    return;
  }
  CString message;
  int position = -1;
  const CString text = m_editor->GetScriptText();
  if (ScriptFrontEnd().CheckScriptTextSyntax(text, *m_symbol, message, position)) {
    m_editor->SetErrorLine(-1, CString());
    m_status->SetLabel(wxString());
    return;
  }
  int line = 0;
  for (int i = 0; i < std::min(position, text.GetLength()); ++i)
    if (text[i] == u'\n') ++line;
  m_editor->SetErrorLine(position >= 0 ? line : -1, message);
  m_status->SetLabel(ToWx(message));
}

void CScriptPanel::RebuildTree() {
  m_syncingTree = true;
  if (m_symbol) m_tree->Populate(CActionTree::RootOf(m_symbol), m_symbol);
  else m_tree->Populate(nullptr, nullptr);
  m_syncingTree = false;
}

CString CScriptPanel::GetAssistantCaption() const { return FromWx(m_assistCaption->GetLabel()); }

// Only statements of a handler's body are actions; the pane must show the
// object's text as it is (typing not yet applied waits).
bool CScriptPanel::IsInsideEventBody(int start, int end) const {
  if (!m_symbol || m_editor->GetScriptText() != m_symbol->GetScriptText()) return false;
  const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p;) {
    auto* e = dynamic_cast<CEventObj*>(events.GetNext(p));
    if (e && e->HasBodyRange() && start > e->GetBodyBeginOffset() && end <= e->GetBodyEndOffset()) return true;
  }
  return false;
}

int CScriptPanel::GetStatementKind() const { return m_context->GetKind(); }

wxMenu* CScriptPanel::BuildPrintMenu() const {
  auto* menu = new wxMenu;
  menu->Append(WxIdFromCommand(script_print::kPrintSelected), "&Selected script");
  menu->Append(WxIdFromCommand(script_print::kPrintCurrent), "&Current script");
  menu->Append(WxIdFromCommand(script_print::kPrintAll), "&All script");
  menu->Enable(WxIdFromCommand(script_print::kPrintSelected), !m_editor->GetSelectedText().IsEmpty());
  menu->Enable(WxIdFromCommand(script_print::kPrintCurrent), !m_editor->GetText().IsEmpty());
  menu->Enable(WxIdFromCommand(script_print::kPrintAll), m_symbol && script_print::HasAnyScript(*m_symbol));
  ApplyContextMenuTexts(*menu, context_menu_id::kScriptPrint);
  return menu;
}

wxWindow* CScriptPanel::GetPrintButton() const { return m_print; }

bool CScriptPanel::PrintScript(unsigned command) {
  CString text, title;
  const CString name = m_symbol ? m_symbol->GetFullPath() : CString();
  switch (command) {
    case script_print::kPrintSelected:
      text = FromWx(m_editor->GetSelectedText());
      title = CString(u"Selected script of ") + name;
      break;
    case script_print::kPrintCurrent:
      text = m_editor->GetScriptText();
      title = CString(u"Script for ") + name;
      break;
    case script_print::kPrintAll:
      if (m_symbol) text = script_print::CollectAllScripts(*m_symbol);
      title = CString(u"All script");
      break;
    default: return false;
  }
  if (text.IsEmpty()) return false;
  return script_print::Print(this, title, text);
}

void CScriptPanel::UpdateAssistant() {
  m_assistTimer.Stop();
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  m_addMode = simplified ? kAddEvent : kAddScript;
  m_assistStart = m_assistEnd = -1;
  m_assistEditable = false;
  m_headerIndex = -1;
  m_context->Clear();
  CString caption;
  // The pane must show the object's text as it is (typing not yet applied
  // waits); simplified scripting works on scripts kept as statements.
  const bool current = m_symbol && m_editor->GetScriptText() == m_symbol->GetScriptText();
  if (!current || (simplified && !m_symbol->IsStructuredView())) {
    m_editor->SetInactiveActionRange({});
    m_editor->SetSelectedActionRange({});
    m_editor->SaveSelection(-1, -1);
  } else {
    m_context->LocateAt(m_editor->GetCaretOffset(), *m_symbol);
    const int kind = m_context->GetKind();
    const bool writable = !m_symbol->IsReadonlyScript();
    if (CActionObj* edited = m_context->GetEditedAction()) {
      if (simplified) m_addMode = kAddAction;
      caption = edited->GetName();
      const int br = caption.Find(u'\n');
      if (br >= 0) caption = caption.Mid(br + 1);
      m_assistStart = m_context->GetStatementStart();
      m_assistEnd = m_context->GetStatementEnd();
      // A closing brace stands for its block, which is edited on its own
      // line.
      const bool own = m_context->GetReplaceStart() >= m_context->GetTextStart() &&
                       m_context->GetReplaceEnd() <= m_context->GetTextEnd();
      m_assistEditable = own && edited->HasSettings() && writable;
    } else if (m_context->IsEventLevel() && m_context->GetEventCopy()) {
      if (simplified) m_addMode = kind == CScriptEditContext::kEventClose ? kAddEvent : kAddAction;
      caption = m_context->GetEventCopy()->GetName();
      m_assistStart = m_context->GetTextStart();
      m_assistEnd = m_context->GetTextEnd();
      if (kind != CScriptEditContext::kEventClose && writable &&
          (EventHeaderDialogFor(*m_context->GetEvent()).templateId != 0 || EventDialogModelFor(*m_context->GetEvent()))) {
        const CDorvoObjList& events = m_symbol->GetEditEvents().GetChildren();
        int index = 0;
        for (POSITION p = events.GetHeadPosition(); p; ++index) {
          if (events.GetNext(p) == m_context->GetEvent()) {
            m_headerIndex = index;
            break;
          }
        }
        m_assistEditable = m_headerIndex >= 0;
      }
    } else if (simplified && kind == CScriptEditContext::kOutside) {
      m_addMode = kAddAction;
    }
    UpdateHighlights();
  }
  // The caption: its first line, "&" shown as itself.
  const int br = caption.Find(u'\n');
  if (br >= 0) caption = caption.Left(br);
  caption.Replace(CString(u"&"), CString(u"&&"));
  m_assistCaption->SetLabel(caption.IsEmpty() ? wxString() : ToWx(CString(u" ") + caption));
  m_assistEdit->Enable(m_assistEditable);
  ShowAssistantFields();
  UpdateAddButton();
  ArrangeToolbar();
  m_delete->Enable(simplified && IsGuidedEditable() && !m_context->GetScriptText().IsEmpty());
  // The editor's own paste is off in simplified scripting unless the
  // clipboard holds events, or statements and the caret is where
  // statements go.
  bool paste = true;
  if (simplified) {
    const int kind = m_context->GetKind();
    paste = m_symbol && IsGuidedEditable() &&
            (Services().HasClipboardFormat(CString(kEventClipboardFormat)) ||
             (kind != CScriptEditContext::kNoText && kind != CScriptEditContext::kEventClose &&
              Services().HasClipboardFormat(CString(kActionClipboardFormat))));
  }
  m_editor->SetPasteBlocked(!paste);
  // Print is offered while there is a script to print.
  m_print->Enable(!m_editor->GetText().IsEmpty() || (m_symbol && script_print::HasAnyScript(*m_symbol)));
}

void CScriptPanel::UpdateHighlights() {
  const ScriptEditSettings& settings = GetScriptEditSettings();
  const bool simplified = settings.simplifiedScripting;
  const CScriptEditContext& c = *m_context;
  const int kind = c.GetKind();
  if (kind == CScriptEditContext::kNoText) {
    m_editor->ClearActionRanges();
    return;
  }
  // The inactive highlight: the statement a commit replaces (on a closing
  // brace in simplified scripting, the caret's range).
  CScriptEditorCtrl::SActionRange inactive{c.GetReplaceStart(), c.GetReplaceEnd()};
  if (simplified && (kind == CScriptEditContext::kEventClose || kind == CScriptEditContext::kBlockClose) &&
      m_symbol->GetScriptSelStart() >= 0)
    inactive = {m_symbol->GetScriptSelStart(), m_symbol->GetScriptSelEnd()};
  const auto empty = [](int start, int end) { return start < 0 || end <= start; };
  int start = -1, end = -1;
  m_symbol->GetTextRange(1, start, end);
  if (empty(start, end)) {
    start = c.GetTextStart();
    end = c.GetTextEnd();
    if (end == c.GetInsertOffset() && end - start > 1) --end;
    if (c.GetStatementObject() && c.GetStatementObject()->IsCloseBlock()) end = start;
    m_symbol->SetTextRange(1, start, end);
  }
  CScriptEditorCtrl::SActionRange selected;
  int savedStart = -1, savedEnd = -1;
  if (simplified) {
    m_symbol->GetTextRange(0, start, end);
    if (empty(start, end)) m_symbol->SetTextRange(0, c.GetStatementStart(), c.GetStatementEnd());
    m_symbol->GetTextRange(2, start, end);
    if (empty(start, end)) m_symbol->SetTextRange(2, c.GetFullStart(), c.GetFullEnd());
    m_symbol->GetTextRange(0, selected.start, selected.end);
    m_symbol->GetTextRange(2, savedStart, savedEnd);
  }
  if (!m_editor->GetSelectedActionRange().IsEmpty() && m_editor->GetSelectedActionRange().start == selected.start &&
      m_editor->GetSelectedActionRange().end == selected.end)
    selected = m_editor->GetSelectedActionRange();  // keeps its whole-line flags
  m_editor->SetInactiveActionRange(simplified || settings.assistantHighlight ? inactive
                                                                              : CScriptEditorCtrl::SActionRange());
  m_editor->SetSelectedActionRange(selected);
  m_editor->SaveSelection(savedStart, savedEnd);
}

bool CScriptPanel::EditStatement() {
  ApplyNow();
  UpdateAssistant();
  if (!m_assistEditable) return false;
  if (m_headerIndex >= 0) {
    const bool edited = EditEventHeader(m_headerIndex);
    UpdateAssistant();
    return edited;
  }
  CActionObj* action = m_context->GetEditedAction();
  if (!action || (m_editAction && !m_editAction(*action))) return false;
  return WriteBackStatement(*action);
}

void CScriptPanel::DestroyAssistantForm() {
  if (m_fields) m_fields->Destroy();
  if (m_headerFields) m_headerFields->Destroy();
  m_fields = nullptr;
  m_headerFields = nullptr;
  m_fieldsKind.Empty();
}

void CScriptPanel::ShowAssistantFields() {
  const bool shown = IsAssistantShown();
  CActionObj* edited = shown && m_headerIndex < 0 ? m_context->GetEditedAction() : nullptr;
  CEventObj* header = shown && m_headerIndex >= 0 ? m_context->GetEvent() : nullptr;
  // The kind of form: the same kind stays and shows the new statement's
  // values; while the statement is the one it shows, what the user is
  // typing into it stays.
  CString kind;
  SEventHeaderDialog headerForm;
  if (edited) {
    const std::unique_ptr<CActionDialogModel> model = CActionDialogModel::For(*edited);
    kind = CString(u"action\n") + model->GetTitle();
    for (const SActionDialogField& f : model->GetFields()) kind += CString(u"\n") + f.label;
  } else if (header) {
    headerForm = EventHeaderDialogFor(*header);
    if (headerForm.templateId != 0) {
      kind = CString(u"header\n") + headerForm.title;
      for (const SEventHeaderField& f : headerForm.fields) kind += CString(u"\n") + f.label;
    } else if (const std::unique_ptr<CActionDialogModel> model = EventDialogModelFor(*header)) {
      kind = CString(u"event\n") + CString::FromInt(model->GetTemplateId());
      for (const SActionDialogField& f : model->GetFields()) kind += CString(u"\n") + f.label;
    }
  }
  if (kind.IsEmpty()) {
    if (m_fields || m_headerFields) {
      DestroyAssistantForm();
      m_assistArea->FitInside();
    }
    return;
  }
  const CString statement = CString::FromInt(m_assistStart) + CString(u":") +
                            m_context->GetScriptText().Mid(m_assistStart, m_assistEnd - m_assistStart);
  const bool moved = statement != m_fieldsStatement;
  if (moved) m_refusedValues.clear();
  wxWindow* form = nullptr;
  if (kind == m_fieldsKind && m_fields) {
    if (edited) {
      m_fields->SetAction(*edited);
      m_fields->GetModel().SetInClassBlock(InClassBlock(*edited));
    } else {
      m_fields->SetAction(*header);
    }
    // A method's or a function's fields show the statement's values at
    // every refresh (its parameters may have been renamed in the pane);
    // a value refused, or a cell being typed, is left as it is.
    const bool always = edited ? dynamic_cast<CActionMethod*>(edited) != nullptr
                               : dynamic_cast<CEventFunction*>(header) != nullptr;
    if (moved || (always && m_refusedValues.empty() && !m_fields->GetCellEditor())) m_fields->Reload();
    form = m_fields;
  } else if (kind == m_fieldsKind && m_headerFields) {
    // The header's values and the rules over its fields, at every
    // refresh (a value refused is left as typed).
    if (moved || m_refusedValues.empty()) m_headerFields->Reload(*header);
    form = m_headerFields;
  } else {
    DestroyAssistantForm();
    const auto commit = [this] { CallAfter([this] { CommitAssistant(); }); };
    if (edited) {
      m_fields = new CActionFields(m_assistArea, *edited, true);
      if (InClassBlock(*edited)) {
        m_fields->GetModel().SetInClassBlock(true);
        m_fields->Reload();
      }
      m_fields->SetOnChange(commit);
      form = m_fields;
    } else if (headerForm.templateId == 0) {
      m_fields = new CActionFields(m_assistArea, *header, EventDialogModelFor(*header), true);
      m_fields->SetOnChange(commit);
      form = m_fields;
    } else {
      m_headerFields = new CEventHeaderFields(m_assistArea, headerForm, *header, true);
      m_headerFields->SetOnChange(commit);
      form = m_headerFields;
    }
    m_assistArea->GetSizer()->Add(form, 0, wxEXPAND | wxALL, 4);
    m_fieldsKind = kind;
  }
  m_fieldsStatement = statement;
  if (m_fields) m_fields->SetSymbol(m_symbol);
  form->Enable(m_assistEditable);
  m_assistArea->FitInside();
  m_assistArea->Layout();
}

bool CScriptPanel::CommitAssistant() {
  // The statement must still be where the fields found it.
  if (!m_symbol || !m_assistEditable || m_applyTimer.IsRunning() ||
      m_context->GetScriptText() != m_editor->GetScriptText())
    return false;
  if (m_headerFields && m_headerIndex >= 0) {
    const std::vector<CString> values = m_headerFields->GetValues();
    if (values == m_refusedValues) return false;
    CString message;
    if (!CheckEventHeaderValues(m_headerFields->GetHeader(), values, &message)) {
      m_refusedValues = values;
      AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    const bool written = WriteEventHeader(m_headerIndex, m_headerFields->GetHeader(), values);
    UpdateAssistant();
    return written;
  }
  if (m_fields && m_headerIndex >= 0) {
    const std::vector<CString> values = m_fields->ReadValues();
    const bool written = WriteEventDialog(m_headerIndex, values, &m_fields->GetModel());
    UpdateAssistant();
    return written;
  }
  CActionObj* action = m_fields && m_headerIndex < 0 ? m_context->GetEditedAction() : nullptr;
  if (!action) return false;
  // Values refused once are not offered again until they change (the
  // message itself takes the keyboard out of the field).
  const std::vector<CString> values = m_fields->ReadValues();
  if (values == m_refusedValues) return false;
  CString message;
  if (!m_fields->ApplyToAction(&message)) {
    // The user's text stays in the field to be mended.
    m_refusedValues = values;
    if (!message.IsEmpty()) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const CString before = m_editor->GetScriptText();
  const bool written = WriteBackStatement(*action);
  // Refused by the syntax check: the script is as it was.
  if (!written && m_editor->GetScriptText() == before) m_refusedValues = values;
  else m_refusedValues.clear();
  return written;
}

bool CScriptPanel::WriteBackStatement(CActionObj& edited) {
  CActionObj* action = &edited;
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  // The statement's new text without its ";", "{" and trailing blanks.
  CString replacement = simplified ? action->GetShortListText() : action->GetScriptText();
  replacement.Remove(u'\r');
  const int br = replacement.Find(u'\n');
  if (br >= 0 && action->HasChildren()) replacement = replacement.Left(br);
  for (;;) {
    const int n = replacement.GetLength();
    if (n == 0) break;
    const char16_t last = replacement[n - 1];
    if (last != u';' && last != u'{' && last != u' ' && last != u'\t' && last != u'\n') break;
    replacement = replacement.Left(n - 1);
  }
  const CString text = m_editor->GetScriptText();
  const int start = m_context->GetReplaceStart(), end = m_context->GetReplaceEnd();
  if (replacement.IsEmpty() || start < 0 || end < start || end > text.GetLength()) return false;
  if (replacement == text.Mid(start, end - start)) return false;
  const CString changed = text.Left(start) + replacement + text.Mid(end);
  if (!CheckScriptSyntax(changed)) return false;
  // A caret at or after the old statement's end goes to the statement's
  // start.
  const int caret = m_editor->GetCaretOffset();
  ClearRanges();
  // A method's dialog names its own step.
  CString label;
  if (const auto* method = dynamic_cast<const CActionMethod*>(action))
    label = CString(u"Change Method ") + (method->GetMethodName().IsEmpty() ? method->GetName() : method->GetMethodName());
  ChangeScript(changed, caret >= end ? start : std::min(caret, changed.GetLength()), label);
  UpdateAssistant();
  return true;
}
