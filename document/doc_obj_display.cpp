// The document's display operations: the hidden, locked and outline flags
// that the selected objects carry while the movie is edited.
#include <algorithm>

#include "document/doc_obj.h"
#include "model/symbol_obj.h"

namespace {

// FlagOf and SetFlag handle the first two by name and send every other value to the outline flag,
// so a fourth flag needs its own case in both.
enum { kHiddenFlag, kLockedFlag, kOutlineFlag };

bool FlagOf(const CSymbolObj& s, int flag) {
  switch (flag) {
    case kHiddenFlag: return s.IsHiddenOwn();
    case kLockedFlag: return s.IsLockedOwn();
    default: return s.IsOutlineOwn();
  }
}

// An object that already has the value is left alone and not repainted.
void SetFlag(CSymbolObj& s, int flag, bool on) {
  if (FlagOf(s, flag) == on) return;
  switch (flag) {
    case kHiddenFlag: s.SetHidden(on); break;
    case kLockedFlag: s.SetLocked(on); break;
    default: s.SetOutline(on); break;
  }
  s.Invalidate();
}

}  // namespace

// Answers -1 when no selected object has the flag or nothing is selected, 1 when all have it, and
// 0 for a mixture: two hidden objects out of three give 0.
int CDocObj::GetSelectionFlagState(int flag) {
  const std::vector<CSymbolObj*> items = GetSelectedObjects();
  const auto on = std::count_if(items.begin(), items.end(), [&](CSymbolObj* s) { return FlagOf(*s, flag); });
  if (items.empty() || on == 0) return -1;
  return size_t(on) == items.size() ? 1 : 0;
}

namespace {

bool ChangeFlag(CDocObj& root, int flag, CDocObj::FlagChange change, const char16_t* label) {
  const std::vector<CSymbolObj*> items = root.GetSelectedObjects();
  if (items.empty()) return false;
  const int state = root.GetSelectionFlagState(flag);
  bool on = change == CDocObj::kFlagSet;
  // The toggle clears the flag where some have it, else sets it on all.
  if (change == CDocObj::kFlagToggle) on = state < 0;
  // Both checks come before the edit group, so a request that would change nothing records no undo
  // state.
  if (change == CDocObj::kFlagSet && state == 1) return false;
  if (change == CDocObj::kFlagClear && state < 0) return false;
  CDocEditGroup group(&root);
  // The owner cannot be null here: without one, GetSelectedObjects would have been empty.
  root.RecordCommandState(CString(label) + root.GetSelectionOwner()->GetNameOrTypeName());
  for (CSymbolObj* s : items) SetFlag(*s, flag, on);
  return true;
}

// Works on all the owner's symbol children, not just the selected ones: unselected children get
// the flag and selected ones lose it.
bool AllExcept(CDocObj& root, int flag, const char16_t* label) {
  CSymbolObj* owner = root.GetSelectionOwner();
  if (!owner || !owner->HasSelection()) return false;
  CDocEditGroup group(&root);
  root.RecordCommandState(CString(label) + owner->GetNameOrTypeName());
  const CDorvoObjList& children = owner->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the child's own position is kept for the selection test.
    POSITION here = pos;
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) SetFlag(*s, flag, !owner->IsChildSelected(here));
  }
  return true;
}

}  // namespace

bool CDocObj::ChangeSelectionHidden(FlagChange change) {
  return ChangeFlag(*this, kHiddenFlag, change, u"Hide in layout within ");
}

bool CDocObj::ChangeSelectionLocked(FlagChange change) {
  return ChangeFlag(*this, kLockedFlag, change, u"Lock in layout within ");
}

// A mixed selection is set here, whereas kFlagToggle would clear it.
bool CDocObj::ToggleSelectionOutline() {
  // Every item outlined: all are cleared; else all are set.
  return ChangeFlag(*this, kOutlineFlag, GetSelectionFlagState(kOutlineFlag) == 1 ? kFlagClear : kFlagSet,
                    u"View as outlines within ");
}

bool CDocObj::HideAllExceptSelection() { return AllExcept(*this, kHiddenFlag, u"Hide all except for "); }

bool CDocObj::LockAllExceptSelection() { return AllExcept(*this, kLockedFlag, u"Lock all except for "); }
