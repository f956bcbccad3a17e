// The editing context of the document's commands and their undo state: the
// timeline a command works in, the symbol whose selected children it acts
// on, and the one state every command records before its first change.
#include <unordered_set>

#include "document/doc_obj.h"
#include "document/doc_script_props.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

CSymbolObj* CDocObj::GetCommandTimeline() {
  if (CDorvoObj* open = GetCurrentTimelineOpen())
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, open)) return s;
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, GetFirstSelectedChild())) return s;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  return scenes.IsEmpty() ? nullptr : DYNAMIC_DOWNCAST(CSymbolObj, scenes.GetHead());
}

CSymbolObj* CDocObj::GetSelectionOwner() {
  // A script's symbol runs a selection command on its own selection.
  if (CSymbolObj* scripted = ScriptSelectionOwner::Current(); scripted && scripted->GetDocObj() == this)
    return scripted;
  CSymbolObj* owner = GetCommandTimeline();
  // An object opened for editing in place keeps its own selection: the
  // commands act inside it.
  while (owner && owner->HasSingleSelection()) {
    auto* inner = DYNAMIC_DOWNCAST(CSymbolObj, owner->GetFirstSelectedChild());
    if (!inner || !inner->HasSelection() || !inner->GetExpandedFlag()) break;
    owner = inner;
  }
  return owner;
}

std::vector<CSymbolObj*> CDocObj::GetSelectedObjects() { return GetSelectedChildren(GetSelectionOwner()); }

std::vector<CSymbolObj*> CDocObj::GetSelectedChildren(CSymbolObj* owner) {
  std::vector<CSymbolObj*> out;
  if (!owner || !owner->HasSelection()) return out;
  // The selection is a list of positions: looked up once each, in a set,
  // a large selection stays linear.
  std::unordered_set<POSITION> selected;
  const CPosList& selection = owner->GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) selected.insert(selection.GetNext(p));
  const CDorvoObjList& children = owner->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (s && selected.count(here)) out.push_back(s);
  }
  return out;
}

void CDocObj::RecordCommandState(const CString& label) {
  // Inside the symbol editor a command changes what the editor holds: its
  // state is what an undo there gives back.
  if (m_bEditingSymbol)
    if (CSymbolObj* editor = GetSymbolEditor()) {
      SaveUndoStateForObject(0, label, editor, 0, 0);
      return;
    }
  RecordChange(label);
}
