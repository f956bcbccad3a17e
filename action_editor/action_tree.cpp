#include "action_editor/action_tree.h"

#include <algorithm>


#include "model/button_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_convert.h"

CActionTree::CActionTree(wxWindow* parent, wxWindowID id) : CXTree(parent, id) {
  SetName("action tree");
}

CString CActionTree::RowTip(int row, int where, int flag) const {
  // An event's label shows its script.
  const CString script = (where & kOnLabel) ? GetToolTipText(row) : CString();
  return script.IsEmpty() ? CXTree::RowTip(row, where, flag) : script;
}

CDorvoObj* CActionTree::RootOf(CDorvoObj* object) {
  while (object && object->GetParent()) object = object->GetParent();
  return object;
}

void CActionTree::Populate(CDorvoObj* root, CSymbolObj* current) {
  m_root = root;
  m_current = current;
  std::vector<XTreeRow> rows;
  m_items.clear();
  auto* own = dynamic_cast<CSymbolObj*>(root);
  if (own && !root->GetParent()) AddObject(own, 0, current, rows);
  else if (root) AddChildren(root, 0, current, rows);
  SetRows(std::move(rows));
  for (size_t i = 0; i < m_items.size(); ++i)
    if (GetRows()[i].selected) {
      SetCaret(int(i));
      break;
    }
}

void CActionTree::ReleaseDeletedObjects() {
  for (const CDorvoObj* o : CDorvoObj::GetPendingDeletions()) m_collapsed.erase(o);
  ForgetIfDeleted(m_anchor);
  bool stale = ForgetIfDeleted(m_root) | ForgetIfDeleted(m_current);
  for (const SItem& item : m_items)
    stale = stale || (item.symbol && item.symbol->IsPendingDeletion()) || (item.event && item.event->IsPendingDeletion());
  if (!stale) return;
  if (!m_root) m_current = nullptr;
  // The rows go at once; they are filled again once the event loop runs
  // (the movie may be half restored now: an undo frees what it replaces
  // before it reads the rest).
  CDorvoObj* root = m_root;
  CSymbolObj* current = m_current;
  Populate(nullptr, nullptr);
  m_root = root;
  m_current = current;
  CallAfter([this] {
    if (m_items.empty() && m_root) Populate(m_root, m_current);
  });
}

// A text object lists nothing; a container that conceals its children
// lists only those exposed as children (and what leads to them).
static bool CanListChildren(const CDorvoObj* container) {
  return container && !container->IsTextObj() &&
         (!container->IsConcealChildren() || container->HasVisibleExposedChild());
}

// A button does not list the symbols of its up, over and down states: what
// they hold is listed under the button itself.
static bool IsHiddenStateChild(const CDorvoObj* container, const CSymbolObj* child) {
  const auto* button = dynamic_cast<const CButtonObj*>(container);
  if (!button || !child->IsButtonState()) return false;
  return child == button->GetUpState() || child == button->GetOverState() || child == button->GetDownState();
}

void CActionTree::AddChildren(CDorvoObj* container, int depth, CSymbolObj* current, std::vector<XTreeRow>& rows) {
  if (!CanListChildren(container)) return;
  AddChildrenOf(container, container, container->IsConcealChildren(), depth, current, rows);
}

void CActionTree::AddChildrenOf(CDorvoObj* container, CDorvoObj* shownUnder, bool concealed, int depth,
                                CSymbolObj* current, std::vector<XTreeRow>& rows) {
  const CDorvoObjList& children = container->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* symbol = dynamic_cast<CSymbolObj*>(children.GetNext(pos));
    if (!symbol) continue;
    const bool hidden = IsHiddenStateChild(shownUnder, symbol);
    if (!hidden && (!concealed || symbol->IsExposeAsChild())) {
      AddObject(symbol, depth, current, rows);
    } else if (!symbol->IsConcealChildren() && !symbol->IsTextObj()) {
      // What a hidden or concealed child holds shows under the container,
      // as far as the container lets it.
      AddChildrenOf(symbol, shownUnder, concealed, depth, current, rows);
    }
  }
}

void CActionTree::AddObject(CSymbolObj* symbol, int depth, CSymbolObj* current, std::vector<XTreeRow>& rows) {
  const ScriptEditSettings& settings = GetScriptEditSettings();
  CEventList& events = symbol->GetEditEvents();
  const bool concealed = symbol->IsConcealScript();
  const bool hasEvents = !concealed && !events.GetChildren().IsEmpty();
  // The event that holds the script's syntax error, when errors are shown.
  bool broken = false;
  CEventObj* errorEvent = nullptr;
  if (settings.autoSyntaxCheck && !concealed && !symbol->IsScriptSyntaxValid()) {
    broken = true;
    errorEvent = symbol->GetEventAtScriptPosition(symbol->GetScriptErrorPosition(), false);
  }
  auto errorColours = [&](XTreeRow& row) {
    // The error colours, exchanged on a selected row.
    row.textColour = int(row.selected ? settings.errorBack : settings.errorText);
    row.backColour = int(row.selected ? settings.errorText : settings.errorBack);
  };

  XTreeRow own;
  const CString name = symbol->GetName();
  own.text = name.IsEmpty() ? symbol->GetTypeDisplayName() : name;
  own.depth = depth;
  own.bold = true;
  own.italic = name.IsEmpty();
  own.hasChildren = hasEvents || (CanListChildren(symbol) && symbol->HasChildren());
  const bool folded = m_collapsed.count(symbol) != 0;
  own.expanded = own.hasChildren && !folded;
  // Without a selected event, the event that holds the script's caret
  // stands for the shown object.
  CEventObj* caretEvent =
      symbol == current && hasEvents && !events.GetFirstSelectedChild() ? symbol->GetEventAtCaret() : nullptr;
  own.selected = symbol == current && (!hasEvents || (!events.GetFirstSelectedChild() && !caretEvent));
  own.grey = !own.selected && !hasEvents;
  if (broken && !hasEvents) errorColours(own);
  rows.push_back(own);
  m_items.push_back({symbol, nullptr});
  if (folded) return;

  if (hasEvents) {
    int blockDepth = 0;
    const CDorvoObjList& list = events.GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* e = dynamic_cast<CEventObj*>(list.GetNext(pos));
      if (!e) continue;
      if (e->IsBlockEnd() && blockDepth > 0) --blockDepth;
      XTreeRow row;
      CString header = e->GetHeaderText();
      header.Trim();
      // Four blanks for an event inside a block, four more inside a second
      // one or a class: 0, 4 or 8.
      const int indent = 4 * ((blockDepth >= 1 ? 1 : 0) + (blockDepth >= 2 || e->IsInClassBody() ? 1 : 0));
      row.text = CString(std::u16string(size_t(indent), u' ')) + header;
      row.depth = depth + 1;
      row.selected = symbol == current && (events.IsChildObjectSelected(e) || e == caretEvent);
      if (broken && e == errorEvent) {
        errorColours(row);
      } else {
        COLORREF colour = settings.keywordColour;
        if (e->IsComment()) colour = settings.commentColour;
        else if (e->IsBlockBegin() || e->IsBlockEnd()) colour = settings.operatorColour;
        row.textColour = int(colour);
      }
      rows.push_back(row);
      m_items.push_back({symbol, e});
      if (e->IsBlockBegin()) ++blockDepth;
    }
  }
  AddChildren(symbol, depth + 1, current, rows);
}

int CActionTree::FindRow(const CSymbolObj* symbol, const CEventObj* event) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].symbol == symbol && m_items[i].event == event) return int(i);
  return -1;
}

CString CActionTree::GetToolTipText(int row) const {
  if (row < 0 || row >= int(m_items.size()) || !m_items[size_t(row)].event) return CString();
  const std::u16string source = m_items[size_t(row)].event->GetSourceText().str();
  const size_t tab = size_t(std::max(1, GetScriptEditSettings().indent));
  std::u16string text;
  for (char16_t c : source) {
    if (c == u'\t') text.append(tab, u' ');
    else if (c != u'\r') text += c;
  }
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  if (text.size() > size_t(kToolTipLimit)) {
    text.resize(size_t(kToolTipLimit));
    text += u"...";
  }
  return CString(text);
}

void CActionTree::OnSelectItem(int row, int modifiers) {
  if (row < 0 || row >= int(m_items.size())) return;
  const SItem item = m_items[size_t(row)];
  if (item.event && item.symbol == m_current && (modifiers & (wxMOD_CONTROL | wxMOD_SHIFT))) {
    // The row shown selected holds an event its list does not select (the
    // pane's caret moved onto it): clicked again with Shift, the run starts
    // from it rather than from the event clicked before.
    if (row == GetCaretBeforeClick() && (modifiers & wxMOD_SHIFT) &&
        !item.symbol->GetEditEvents().IsChildObjectSelected(item.event))
      m_anchor = item.event;
    if (!ExtendEventSelection(item, modifiers)) {
      wxBell();
      return;
    }
    SetCaret(row);
    if (onEventsSelected) onEventsSelected(item.symbol);
    return;
  }
  m_anchor = item.event;
  SetCaret(row);
  if (item.event) {
    if (onSelectEvent) onSelectEvent(item.symbol, item.event);
  } else if (onSelectObject) {
    onSelectObject(item.symbol);
  }
}

bool CActionTree::ExtendEventSelection(const SItem& item, int modifiers) {
  CEventList& events = item.symbol->GetEditEvents();
  const CDorvoObjList& list = events.GetChildren();
  if (modifiers & wxMOD_SHIFT) {
    // From the event clicked last without Shift (while it is still in the
    // list), else from the first selected one.
    CDorvoObj* from = m_anchor && list.Find(m_anchor) ? m_anchor : nullptr;
    for (POSITION p = list.GetHeadPosition(); p && !from;) {
      CDorvoObj* e = list.GetNext(p);
      if (events.IsChildObjectSelected(e)) from = e;
    }
    if (from) events.SelectRange(from, item.event, true);
    else events.SelectChild(item.event);
    return true;
  }
  m_anchor = item.event;
  const bool selected = events.IsChildObjectSelected(item.event);
  // The one selected event, clicked again: the object's row is the
  // selection.
  if (selected && events.GetSelection().GetCount() == 1) {
    events.ClearSelection();
    return true;
  }
  if (GetScriptEditSettings().simplifiedScripting && events.GetFirstSelectedChild()) {
    // The selection stays one run of events: an event joins next to a
    // selected one, and leaves only from either end.
    const POSITION at = list.Find(item.event);
    POSITION before = at, after = at;
    list.GetPrev(before);
    list.GetNext(after);
    const bool selectedBefore = before && events.IsChildObjectSelected(list.GetAt(before));
    const bool selectedAfter = after && events.IsChildObjectSelected(list.GetAt(after));
    if ((!selectedBefore && !selectedAfter) || (selected && selectedBefore && selectedAfter)) return false;
  }
  events.ToggleChildSelection(item.event);
  return true;
}

void CActionTree::OnItemDoubleClick(int row) {
  if (row < 0 || row >= int(m_items.size())) return;
  const SItem item = m_items[size_t(row)];
  if (item.event && onEditEvent) onEditEvent(item.symbol, item.event);
  else CXTree::OnItemDoubleClick(row);
}

bool CActionTree::OnTreeKey(const wxKeyEvent& key) {
  const int row = GetCaret();
  const SItem item = row >= 0 && row < int(m_items.size()) ? m_items[size_t(row)] : SItem();
  const int code = key.GetKeyCode();
  if (code == WXK_TAB && !key.ControlDown()) {
    if (onLeave) onLeave();
    return true;
  }
  if (!item.event) return false;
  if (code == WXK_DELETE && !key.ControlDown() && !key.ShiftDown()) {
    if (!item.symbol->IsReadonlyScript() && onDeleteEvent) onDeleteEvent(item.symbol, item.event);
    return true;
  }
  if ((key.ControlDown() && !key.ShiftDown() && code == 'X') || (key.ShiftDown() && !key.ControlDown() && code == WXK_DELETE)) {
    if (!item.symbol->IsReadonlyScript() && onCutEvent) onCutEvent(item.symbol, item.event);
    return true;
  }
  if (key.ControlDown() && !key.ShiftDown() && code == 'A') {
    if (item.symbol == m_current) {
      item.symbol->GetEditEvents().SelectAllChildren(true);
      if (onEventsSelected) onEventsSelected(item.symbol);
    }
    return true;
  }
  if (key.ControlDown() && (code == 'C' || code == WXK_INSERT)) {
    if (!item.symbol->IsConcealScript() && onCopyEvent) onCopyEvent(item.symbol, item.event);
    return true;
  }
  return false;
}

void CActionTree::ShowContextMenu(int row, const wxPoint& screen) {
  if (onBeforeContextMenu) onBeforeContextMenu();
  if (row < 0 || row >= int(m_items.size())) {
    if (m_current && onContextMenuAway) onContextMenuAway(screen);
    return;
  }
  if (!onContextMenu) return;
  const SItem item = m_items[size_t(row)];
  onContextMenu(item.symbol, item.event, screen);
}

void CActionTree::OnExpandItem(int row, bool expand) {
  if (row < 0 || row >= int(m_items.size()) || m_items[size_t(row)].event) return;
  const CSymbolObj* symbol = m_items[size_t(row)].symbol;
  if (expand) m_collapsed.erase(symbol);
  else m_collapsed.insert(symbol);
  Populate(m_root, m_current);
}
