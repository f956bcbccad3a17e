// The stage's layout aids as the movie keeps them: the grid, the guides
// and snapping to them.
#include "document/doc_obj.h"
#include "model/symbol_obj.h"

bool CDocObj::GetLayoutAid(LayoutAid aid) const {
  switch (aid) {
    case kAidShowGrid: return m_showGrid;
    case kAidSnapGrid: return m_snapGrid;
    case kAidShowGuides: return m_showGuides;
    case kAidSnapGuides: return m_snapGuides;
    case kAidLockGuides: return m_lockGuides;
  }
  return false;
}

void CDocObj::SetLayoutAid(LayoutAid aid, bool on) {
  switch (aid) {
    case kAidShowGrid: m_showGrid = on; break;
    case kAidSnapGrid: m_snapGrid = on; break;
    case kAidShowGuides: m_showGuides = on; break;
    case kAidSnapGuides: m_snapGuides = on; break;
    case kAidLockGuides: m_lockGuides = on; break;
  }
  UpdateAllViews();
}

bool CDocObj::RemoveAllGuides() {
  if (m_guides.empty()) return false;
  CDocEditGroup group(this);
  CSymbolObj* timeline = GetCommandTimeline();
  RecordCommandState(CString(u"Remove all guidelines from ") + (timeline ? timeline->GetNameOrTypeName() : GetName()));
  m_guides.clear();
  UpdateAllViews();
  return true;
}
