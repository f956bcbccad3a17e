// The editing context of a movie and what the select tool, the shape pages
// and the commands may change in it: the select tool's working mode kept
// with the movie, and the tests that combine it with where the user works.
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/simple_symbol_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"

namespace {

const char16_t kMovieSection[] = u"Movie";
const char16_t kSelectToolModeKey[] = u"SelectToolMode";

// Text counts only when it is dynamic or input text; other text is not drawable here.
bool IsDrawable(CDorvoObj& o) {
  if (o.IsGraphicObj() || o.IsExternalObj()) return true;
  auto* text = o.IsTextObj() ? DYNAMIC_DOWNCAST(CSimpleSymbolObj, &o) : nullptr;
  return text && text->IsDynamicOrInputText();
}

}  // namespace

void CDocObj::SetSelectToolMode(int mode) {
  // The range test relies on kSelectTransform being the lowest mode and kSelectPerspective the
  // highest. An unchanged mode returns early and saves a profile write.
  if (mode < kSelectTransform || mode > kSelectPerspective || mode == m_selectToolMode) return;
  m_selectToolMode = mode;
  WriteProfileInt(CString(kMovieSection), CString(kSelectToolModeKey), mode);
}

void CDocObj::ReadSelectToolMode() {
  // The reset comes first, so a missing or out-of-range stored value leaves the transform mode in
  // force.
  m_selectToolMode = kSelectTransform;
  const int stored = GetProfileInt(CString(kMovieSection), CString(kSelectToolModeKey), m_selectToolMode);
  if (stored >= kSelectTransform && stored <= kSelectPerspective) m_selectToolMode = stored;
}

bool CDocObj::GetSelectToolState(SSelectToolState& state) {
  // The state is cleared before anything can fail, so a caller that gets false without the windows
  // being asked holds default values.
  state = SSelectToolState();
  auto* doc = dynamic_cast<CDorvoDoc*>(GetMovieDocument());
  return doc && doc->GetWindows().GetSelectToolState(doc, state);
}

CSymbolObj* CDocObj::GetCurrentTimeline() {
  // As the commands do, the first scene stands for a selected one.
  CDorvoObj* inner = GetFirstSelectedChild();
  if (!inner && HasChildren()) inner = CDorvoObj::GetChildren().GetHead();
  if (!inner) return nullptr;
  // The starting scene is remembered so that the step up to the parent below is left out when
  // nothing inside it was followed; otherwise the walk would end at the scene's own parent.
  CDorvoObj* const scene = inner;
  // Follows the selection down while exactly one object is selected at each level. With a shape
  // selected in a clip in a scene, it ends at the shape, and the clip is then asked for its
  // editable timeline.
  while (inner->HasSingleSelection()) {
    CDorvoObj* child = inner->GetFirstSelectedChild();
    if (!child) break;
    inner = child;
  }
  // The timeline that holds the innermost selected object (an opened clip
  // selected there is not itself the timeline).
  if (inner != scene && inner->GetParentObj()) inner = inner->GetParentObj();
  // The result can be null even when the movie has scenes, so callers test it.
  return DYNAMIC_DOWNCAST(CSymbolObj, inner->GetEditableTimeline());
}

CSymbolObj* CDocObj::GetCurrentTimelineSelection() {
  CSymbolObj* timeline = GetCurrentTimeline();
  return timeline ? DYNAMIC_DOWNCAST(CSymbolObj, timeline->GetFirstSelectedSymbol()) : nullptr;
}

CSymbolObj* CDocObj::GetCurrentTimelineSymbol() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return nullptr;
  // Starts at the selected child itself and climbs to the nearest symbol; with nothing selected,
  // the timeline stands for it.
  for (CDorvoObj* o = timeline->GetFirstSelectedChild(); o; o = o->GetParentObj())
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) return s;
  return timeline;
}

// Differs from IsInExpandedContext only when there is no current timeline: this gives true, the
// other false.
bool CDocObj::IsNotInCollapsedSprite() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline || !timeline->IsSymbolEditor()) return true;
  CSymbolObj* q = GetCurrentTimelineSelection();
  return !(q && q->IsSpriteObj() && !q->IsExpanded());
}

bool CDocObj::IsInExpandedContext() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return false;
  if (!timeline->IsSymbolEditor()) return true;
  CSymbolObj* q = GetCurrentTimelineSelection();
  return !q || !q->IsSpriteObj() || q->IsExpanded();
}

bool CDocObj::IsInExpandedContextOrNone() { return !GetCurrentTimeline() || IsInExpandedContext(); }

bool CDocObj::IsPlainEditContext() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline || !timeline->IsSymbolEditor()) return true;
  CSymbolObj* q = GetCurrentTimelineSelection();
  // In the symbol editor an empty selection is not a plain context, whereas IsInExpandedContext
  // accepts it.
  return q && (q->IsButtonObj() || q->IsPlainSymbolObj());
}

// One drawable child is enough. With `skipReadOnly`, a symbol whose children are read-only fails
// at once, and read-only or linked children are passed over.
bool CDocObj::SelectionHasDrawableContent(CDorvoObj* symbol, bool skipReadOnly) {
  if (!symbol || (skipReadOnly && symbol->IsReadonlyChildren())) return false;
  const CPosList& selection = symbol->GetSelection();
  for (POSITION e = selection.GetHeadPosition(); e; e = selection.Next(e)) {
    CDorvoObj* child = symbol->GetSelectedChildAt(e);
    if (!child || (skipReadOnly && child->ArePropertiesReadonlyOrLinked())) continue;
    if (IsDrawable(*child)) return true;
  }
  return false;
}

// For an effect on frames 10 to 20 whose last active frame is 20, frames 10 to 19 give true and
// frame 20 gives false. One such effect on one selected symbol suffices, and a timeline that is
// not a scene gives false.
bool CDocObj::IsSelectionBetweenKeyframes(CDorvoObj* timeline) {
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, timeline);
  if (!scene) return false;
  const int frame = scene->GetCurrentFrame();
  const CPosList& selection = scene->GetSelection();
  for (POSITION e = selection.GetHeadPosition(); e; e = selection.Next(e)) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, scene->GetSelectedChildAt(e));
    if (!s || !s->HasEffectsList()) continue;
    const CDorvoObjList& effects = s->GetEffectList().GetChildren();
    for (POSITION pos = effects.GetHeadPosition(); pos;) {
      auto* effect = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
      if (effect && frame >= effect->GetStartFrame() && frame <= effect->GetLastFrame() &&
          frame != effect->GetLastActiveFrame())
        return true;
    }
  }
  return false;
}

bool CDocObj::CanEditCurrentTimeline() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return false;
  if (IsFramePreviewActive() && IsSelectionBetweenKeyframes(timeline)) return false;
  // The innermost selected symbol decides, with the timeline standing in when there is none. If
  // that object has a selection, something in it must be drawable and writable; if not, only a
  // scene can be edited.
  CDorvoObj* leaf = timeline->GetSelectedLeafSymbol(false);
  if (!leaf) leaf = timeline;
  if (leaf->HasSelection()) return SelectionHasDrawableContent(leaf, true);
  return timeline->IsSceneObj();
}

// Leaves out the test of the selected content that CanEditCurrentTimeline makes, so only the frame
// preview can forbid the edit once a timeline exists.
bool CDocObj::CanEditSelectionInContext() {
  CSymbolObj* timeline = GetCurrentTimeline();
  if (!timeline) return false;
  return !IsFramePreviewActive() || !IsSelectionBetweenKeyframes(timeline);
}

// Never true together with IsSelectionMovable: in transform mode the two need opposite answers
// from IsPlainEditContext, and in the other modes opposite answers from CanEditCurrentTimeline.
// Without a current timeline this is true in every mode.
bool CDocObj::IsSelectionEditable() {
  if (!IsPlainEditContext()) return false;
  switch (m_selectToolMode) {
    case kSelectTransform: return true;
    case kSelectPlain: return !CanEditCurrentTimeline();
    default: return !IsInExpandedContext() && !CanEditCurrentTimeline();
  }
}

bool CDocObj::IsSelectionMovable() {
  if (!CanEditCurrentTimeline()) return false;
  SSelectToolState tool;
  // While the select tool is current and reports its transform state, nothing is movable, whatever
  // the stored mode says.
  if (GetSelectToolState(tool) && tool.current && tool.transform) return false;
  switch (m_selectToolMode) {
    case kSelectPlain: return true;
    case kSelectTransform: return !IsPlainEditContext();
    default: return !IsInExpandedContext();
  }
}

bool CDocObj::IsSelectionConstrained() {
  if (!IsInExpandedContext()) return false;
  SSelectToolState tool;
  // Without a tool state the stored mode decides alone; with one, the current tool must report
  // perspective as well.
  if (!GetSelectToolState(tool)) return m_selectToolMode == kSelectPerspective;
  return tool.current && tool.perspective && m_selectToolMode == kSelectPerspective;
}

bool CDocObj::CanUseSelectToolHandles() {
  if (!IsInExpandedContextOrNone()) return false;
  SSelectToolState tool;
  // Here a missing tool state allows the handles, and no working mode is consulted.
  if (!GetSelectToolState(tool)) return true;
  return tool.current && tool.reshape;
}

// One unlocked, writable graphic or text object is enough, even if the rest of the selection
// cannot be reshaped.
bool CDocObj::CanReshapeSelection() {
  for (CSymbolObj* o : GetSelectedObjects())
    if (!o->IsLocked() && !o->ArePropertiesReadonlyOrLinked() && (o->IsGraphicObj() || o->IsTextObj())) return true;
  return false;
}

// Unlike CanReshapeSelection, text alone does not qualify.
bool CDocObj::CanPerspectiveSelection() {
  for (CSymbolObj* o : GetSelectedObjects())
    if (!o->IsLocked() && !o->ArePropertiesReadonlyOrLinked() && o->IsGraphicObj()) return true;
  return false;
}
