// The stage's layout aids as the movie keeps them: the grid, the guides
// and snapping to them.
#include "document/doc_obj.h"
#include "model/scene_obj.h"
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

namespace {

// The scene whose own guides the guide operations reach: the timeline the
// commands work in, when it is a scene.
CSceneObj* GuideScene(CDocObj& root) { return DYNAMIC_DOWNCAST(CSceneObj, root.GetCommandTimeline()); }

}  // namespace

bool CDocObj::HasAnyGuides() {
  CSceneObj* scene = GuideScene(*this);
  return !m_guides.empty() || (scene && !scene->GetGuideLines().empty());
}

bool CDocObj::RemoveAllGuides() {
  if (!HasAnyGuides()) return false;
  CDocEditGroup group(this);
  CSymbolObj* timeline = GetCommandTimeline();
  RecordCommandState(CString(u"Remove all guidelines from ") + (timeline ? timeline->GetNameOrTypeName() : GetName()));
  m_guides.clear();
  if (CSceneObj* scene = GuideScene(*this)) scene->RemoveAllGuidelines(false);
  UpdateAllViews();
  return true;
}

bool CDocObj::AddGuide(bool horizontal, double position, bool record, bool movieWide) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    return scene && scene->AddGuideline(horizontal, position, record);
  }
  if (record) SaveUndoStateWithoutLibrary(CString(u"Add guideline to ") + GetNameOrTypeName(), false, 0);
  m_guides.push_back(SMovieGuide{horizontal, position});
  UpdateAllViews();
  return true;
}

bool CDocObj::RemoveGuide(int index, bool movieWide, bool record) {
  if (!movieWide) {
    CSceneObj* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
    if (!scene || index < 0 || size_t(index) >= scene->GetGuideLines().size()) return false;
    scene->RemoveGuideline(index, record);
    return true;
  }
  if (index < 0 || size_t(index) >= m_guides.size()) return false;
  if (record) SaveUndoStateWithoutLibrary(CString(u"Remove guideline from ") + GetNameOrTypeName(), false, 0);
  m_guides.erase(m_guides.begin() + index);
  UpdateAllViews();
  return true;
}
