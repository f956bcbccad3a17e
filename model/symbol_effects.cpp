// The effect and event lists of a symbol: their place in the tree walk and
// the selection, ordering, queries and deletion; editing a symbol at the
// current frame (the edit lands in the effect that owns the frame); the
// state of a symbol at a frame; adding effects.
#include <algorithm>
#include <climits>
#include <cmath>

#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "model/symbol_change_guard.h"
#include "model/symbol_obj.h"
#include "model/cached_options.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// Visits the effects in list order until f returns false. Children that are not effects are
// skipped, and the position moves on before f runs, so f works on an effect the walk has already
// passed.
template <class F>
void ForEachEffect(const CEffectList& list, F&& f) {
  const CDorvoObjList& effects = list.GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos))) {
      if (!f(*e)) return;
    }
  }
}

// Returns a vector of its own, so a caller can loop over it while the list itself is being
// reordered.
std::vector<CEffectObj*> EffectsOf(const CEffectList& list) { return list.GetEffects(); }

// The current frame of the timeline that encloses the symbol's parent, when
// the document edits in context; -1 otherwise.
bool ContextFrame(const CSymbolObj& symbol, int& frame) {
  // A symbol that is being drawn counts as out of context, so the display getters below give its
  // stored state instead of the state at a frame.
  if (symbol.IsBeingDrawn()) return false;
  CDorvoObj* root = symbol.GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc || !doc->IsEditingInContext()) return false;
  CDorvoObj* parent = symbol.GetParentObj();
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  if (!timeline) return false;
  // The frame is written on success alone; on every false return the caller's variable keeps its
  // value.
  frame = timeline->GetCurrentFrame();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tree navigation: the effect list comes first, then the children

// The effect list is also the lead child of the base, which a walk reads
// beside the tree links instead of from far into the symbol.
CDorvoObj* CSymbolObj::GetFirstChild() const { return GetLeadChild(); }

// With no ordinary children the effect list is the first and the last child at once.
CDorvoObj* CSymbolObj::GetLastChild() const {
  CDorvoObj* last = CSimpleSymbolObj::GetLastChild();
  return last ? last : GetLeadChild();
}

// Joins the two parts of the walk: from the effect list it steps to the first ordinary child, and
// from there the base follows its own links.
CDorvoObj* CSymbolObj::GetNextChild(const CDorvoObj* child) const {
  if (child == GetLeadChild()) {
    CDorvoObj* first = CSimpleSymbolObj::GetFirstChild();
    return first ? first : CSimpleSymbolObj::GetNextChild(child);
  }
  return CSimpleSymbolObj::GetNextChild(child);
}

// When the base finds nothing before an ordinary child, the step back leads to the effect list.
// The effect list itself has nothing before it, which ends a backward walk.
CDorvoObj* CSymbolObj::GetPrevChild(const CDorvoObj* child) const {
  CDorvoObj* prev = CSimpleSymbolObj::GetPrevChild(child);
  if (prev) return prev;
  return child == GetLeadChild() ? nullptr : GetLeadChild();
}

// ---------------------------------------------------------------------------
// Selection in the sub-lists

void CSymbolObj::ClearSubListSelection(bool notifyUp) {
  // The notifyUp flag goes to the base alone; both sub-lists are cleared with false.
  CSimpleSymbolObj::ClearSubListSelection(notifyUp);
  m_effects->ClearSelectionTree(false);
  m_editEvents->ClearSelectionTree(false);
}

// When the object is one of the two lists itself, that list is left as it is, while the other one
// still gets the call.
void CSymbolObj::SelectInSubLists(CDorvoObj* object, bool notifyUp) {
  CSimpleSymbolObj::SelectInSubLists(object, notifyUp);
  if (object != m_effects.get()) m_effects->SelectOnly(object, false);
  if (object != m_editEvents.get()) m_editEvents->SelectOnly(object, false);
}

void CSymbolObj::OnBeforeClearSelection() {
  m_effects->ClearSelectionWithHook();
  m_editEvents->ClearSelectionWithHook();
}

// The reverse of SelectInSubLists: a list is cleared here just when it is the object being
// deselected.
void CSymbolObj::DeselectInSubLists(CDorvoObj* object) {
  CSimpleSymbolObj::DeselectInSubLists(object);
  if (object == m_effects.get()) m_effects->ClearSelectionTree(true);
  if (object == m_editEvents.get()) m_editEvents->ClearSelectionTree(true);
}

// A selection in the symbol itself wins over one in its effects or events. Those are cleared
// first, so the two calls after it normalize lists that are already empty of selection.
void CSymbolObj::NormalizeSelection() {
  CSimpleSymbolObj::NormalizeSelection();
  if (HasSelection()) DeselectEffectsAndEvents();
  m_effects->NormalizeSelection();
  m_editEvents->NormalizeSelection();
}

// A null position never expands the symbol. The expansion comes before the base is told of the
// selection.
void CSymbolObj::NotifySelectedAt(POSITION pos, bool invalidate) {
  if (pos && (IsPlainSymbolObj() || IsTimelineObj()) && !IsExpanded() && CanExpand()) Expand(true, false);
  CSimpleSymbolObj::NotifySelectedAt(pos, invalidate);
}

bool CSymbolObj::HasSubSelection() const { return m_effects->HasSelection() || m_editEvents->HasSelection(); }

// The effects win when both lists have a selection; null means that neither has one.
CDorvoObj* CSymbolObj::GetSelectedSubList() {
  if (m_effects->HasSelection()) return m_effects.get();
  if (m_editEvents->HasSelection()) return m_editEvents.get();
  return nullptr;
}

void CSymbolObj::DeselectEffectsAndEvents() {
  m_effects->ClearSelectionTree(true);
  m_editEvents->ClearSelectionTree(true);
}

void CSymbolObj::DropSubListSelections() {
  m_effects->SelectChildAt(nullptr);
  m_editEvents->SelectChildAt(nullptr);
}

// Counterpart of OnDeselected, which remembers the event selection that is restored here.
void CSymbolObj::OnSelected() { RestoreEventSelection(); }

namespace {
// One hook for all symbols. While it is null, RefreshScriptView does nothing.
void (*g_scriptViewHook)(CSymbolObj&) = nullptr;
}  // namespace

void CSymbolObj::SetScriptViewHook(void (*hook)(CSymbolObj&)) { g_scriptViewHook = hook; }

void CSymbolObj::RefreshScriptView() {
  if (g_scriptViewHook) g_scriptViewHook(*this);
}

// The event selection is remembered before the editor state is dropped. The editor pointer is
// merely let go here, not deleted.
void CSymbolObj::OnDeselected() {
  RememberEventSelection();
  m_scriptEditPos = 0;
  m_scriptEditor = nullptr;
}

void CSymbolObj::AfterStateRestored() {
  CSimpleSymbolObj::AfterStateRestored();
  RestoreEventSelection();
}

// The saved view position and text selection are copied back before RestoreEventSelection runs, so
// that call meets the restored values.
void CSymbolObj::AfterStateRestored2() {
  CSimpleSymbolObj::AfterStateRestored2();
  m_scriptViewPos = m_savedScriptViewPos;
  m_scriptSelStart = m_savedSelStart;
  m_scriptSelEnd = m_savedSelEnd;
  RestoreEventSelection();
}

void CSymbolObj::ConvertSnakeEffects() {
  for (CEffectObj* e : GetEffectList().GetEffects())
    if (e) e->ConvertOldSnakeFormat(*this);
  CSimpleSymbolObj::ConvertSnakeEffects();
}

void CSymbolObj::RelinkAssets(const CString& referenceFile) {
  CSimpleSymbolObj::RelinkAssets(referenceFile);
  RestoreEventSelection();
}

// While m_effectsBusy is set, no start frames are shifted. SortEffects, AddEffects and Ungroup set
// it because their lists are half arranged in between, and they normalize once at the end.
void CSymbolObj::AfterChildAddedAtHead() {
  if (!m_effectsBusy) NormalizeEffectStarts();
}

// ---------------------------------------------------------------------------
// Accessors

CEffectObj* CSymbolObj::GetEffectAt(POSITION pos) const { return DYNAMIC_DOWNCAST(CEffectObj, m_effects->GetChildAt(pos)); }
CEventObj* CSymbolObj::GetEventAt(POSITION pos) const { return DYNAMIC_DOWNCAST(CEventObj, m_editEvents->GetChildAt(pos)); }
CEventObj* CSymbolObj::GetExportEventAt(POSITION pos) const {
  return DYNAMIC_DOWNCAST(CEventObj, m_exportEvents->GetChildAt(pos));
}
void CSymbolObj::SelectEffectAt(POSITION pos) { m_effects->SelectChildAt(pos); }
void CSymbolObj::SelectEventAt(POSITION pos) { m_editEvents->SelectChildAt(pos); }
POSITION CSymbolObj::GetFirstSelectedEffectPosition() const { return m_effects->GetFirstSelectedPosition(); }
CEffectObj* CSymbolObj::GetFirstSelectedEffect() const {
  return DYNAMIC_DOWNCAST(CEffectObj, m_effects->GetFirstSelectedChild());
}
CEventObj* CSymbolObj::GetFirstSelectedEvent() const {
  return DYNAMIC_DOWNCAST(CEventObj, m_editEvents->GetFirstSelectedChild());
}

// Gives 0 both for an empty list and for a first effect that starts at frame 0.
int CSymbolObj::GetFirstEffectStart() const {
  CEffectObj* first = m_effects->GetFirstEffect();
  return first ? first->GetStartFrame() : 0;
}

// A symbol still visible after its last effect, or one without effects, lasts as long as its
// timeline, or 0 without a timeline. Otherwise the last effect decides: one that hides the symbol
// from frame 20 gives 19, another one gives its own last frame.
int CSymbolObj::GetEffectsLastFrame() {
  CEffectObj* last = m_effects->GetLastEffect();
  if (last && !last->IsVisibleAtEnd()) return last->HidesTarget() ? last->GetStartFrame() - 1 : last->GetLastFrame();
  CDorvoObj* parent = GetParentObj();
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  return timeline ? timeline->GetFrameCountForExport() : 0;
}

// ---------------------------------------------------------------------------
// Queries

bool CSymbolObj::HasEffectsList() const { return m_effects->HasChildren(); }
bool CSymbolObj::HasEvents() const { return m_editEvents->HasChildren(); }

// The lambda stores the answer in any and returns its negation, so the walk ends at the first hit.
// HasActiveEffect and UsesBlendModesOrFilters use the same form.
bool CSymbolObj::HasTextEffect() const {
  bool any = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) { return !(any = e.IsTextEffect()); });
  return any;
}

// Compares both ends of each effect with 1 on both axes, within the tolerance of IsNearValue.
// Start (1, 1) with end (1, 2) counts as scaling; the frames between the ends are not examined.
bool CSymbolObj::HasScaleEffect() const {
  bool any = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    CDoublePoint start, end;
    e.GetResolvedScales(start, end);
    any = !IsNearValue(start.x, 1.0) || !IsNearValue(start.y, 1.0) || !IsNearValue(end.x, 1.0) ||
          !IsNearValue(end.y, 1.0);
    return !any;
  });
  return any;
}

bool CSymbolObj::HasActiveEffect() const {
  bool any = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) { return !(any = e.HasTransformSettings()); });
  return any;
}

namespace {

// Runs test on the selected children that are symbols and stops at the first that passes. An empty
// selection gives false.
template <class F>
bool AnySelectedChild(const CSymbolObj& s, F&& test) {
  const CPosList& selection = s.GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    POSITION entry = p;
    selection.GetNext(p);
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, s.GetSelectedChildAt(entry));
    // A selection entry can resolve to the symbol itself instead of a child; the walk ends there,
    // so the symbol is not tested as its own child.
    if (c == &s) break;
    if (c && test(*c)) return true;
  }
  return false;
}

}  // namespace

bool CSymbolObj::AnySelectedHasEffectsOrEvents() const {
  return AnySelectedChild(*this, [](CSymbolObj& c) { return c.HasEffectsOrEvents(); });
}
bool CSymbolObj::AnySelectedHasEffects() const {
  return AnySelectedChild(*this, [](CSymbolObj& c) { return c.HasEffectsList(); });
}
bool CSymbolObj::AnySelectedHasEvents() const {
  return AnySelectedChild(*this, [](CSymbolObj& c) { return c.HasEvents(); });
}
bool CSymbolObj::AnySelectedHasColorEffect() const {
  return AnySelectedChild(*this, [](CSymbolObj& c) { return c.HasChangeBeyondMove(); });
}
bool CSymbolObj::AnySelectedIsAudio() const {
  return AnySelectedChild(*this, [](CSymbolObj& c) { return c.IsAudioObj(); });
}

int CSymbolObj::CountAnimatedChildren() const {
  int n = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c->HasVisibleContent()) ++n;
  }
  return n;
}

// Relies on the list being in order of start frame, since it gives up at the first effect that
// starts later. Several effects may start at the same frame, so one that is neither a keyframe nor
// a place effect does not end the search.
bool CSymbolObj::HasKeyframeAt(int frame) const {
  bool found = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    if (e.GetStartFrame() > frame) return false;
    if (e.GetStartFrame() == frame && (e.IsKeyframe() || e.IsPlaceEffect())) {
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

// Before the first effect the scale is that effect's start scale, and in a gap it is the end scale
// of the effect before. With effects on frames 0-9 and 20-29 and the first ending at scale 2,
// frame 15 gives 2 in both outputs. Without effects both are 1.
void CSymbolObj::GetScaleAtFrame(int frame, CDoublePoint& atFrame, CDoublePoint& atNext) const {
  CDoublePoint carried(1, 1);
  bool first = true, done = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    CDoublePoint start, end;
    e.GetResolvedScales(start, end);
    if (first) {
      carried = start;
      first = false;
    }
    if (e.GetStartFrame() <= frame && frame <= e.GetLastFrame()) {
      atFrame = e.GetScaleAtOffset(frame - e.GetStartFrame());
      // On the effect's last frame the second call asks for one offset past the end: frame 9 of an
      // effect on 0-9 reads offsets 9 and 10.
      atNext = e.GetScaleAtOffset(frame - e.GetStartFrame() + 1);
      done = true;
      return false;
    }
    if (e.GetLastFrame() < frame) carried = end;
    return true;
  });
  if (!done) atFrame = atNext = carried;
}

// Blend modes 0 and 1 do not count as use. The filter handle may hold a null pointer, so it is
// tested before IsEmpty is called.
bool CSymbolObj::UsesBlendModesOrFilters() const {
  if (m_blendMode > 1 || (m_filters.GetPointer() && !m_filters->IsEmpty())) return true;
  bool any = false;
  ForEachEffect(*m_effects, [&](CEffectObj& e) { return !(any = e.UsesBlendModesOrFilters()); });
  return any;
}

// The first effect in list order with a path point near enough wins, even if a later one is
// nearer. The outputs are left untouched when null is returned.
CEffectObj* CSymbolObj::FindEffectPathPointAt(const CDoublePoint& point, int& outIndex, double& outDistance) {
  CMatrix3 m;
  // The points are compared through the parent's view matrix; the symbol's own serves when it has
  // no parent symbol.
  if (auto* parent = GetParentSymbol()) {
    parent->GetViewMatrix(m, false);
  } else {
    GetViewMatrix(m, false);
  }
  CEffectObj* previous = nullptr;
  CEffectObj* found = nullptr;
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    double distance = 0;
    const int index = e.FindPathPointAt(point, m, 60.0, distance);
    if (index >= 0) {
      found = &e;
      outIndex = index;
      outDistance = distance;
      // An exact hit on the start of a path is credited to the effect before it, as distance 1
      // with the index still 0. The point shared by two neighbours thus belongs to the earlier
      // one.
      if (index == 0 && IsNearZero(distance) && previous) {
        outDistance = 1;
        found = previous;
      }
      return false;
    }
    previous = &e;
    return true;
  });
  return found;
}

// ---------------------------------------------------------------------------
// Ordering

void CSymbolObj::NormalizeEffectStarts() {
  CEffectObj* previous = nullptr;
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    if (previous && e.GetStartFrame() < previous->GetEndFrame()) e.SetStartFrame(previous->GetEndFrame());
    previous = &e;
    return true;
  });
}

// Swaps the first neighbouring pair that is out of order and searches again from the front. Starts
// 0, 20, 10, 5 become 0, 10, 20, 5, then 0, 10, 5, 20, then 0, 5, 10, 20. Equal starts keep their
// order. The result tells whether the order changed, not whether start frames were shifted
// afterwards.
bool CSymbolObj::SortEffects() {
  // The old flag is put back at the end instead of being cleared, because AddEffects calls this
  // with the flag already set.
  const bool wasBusy = m_effectsBusy;
  m_effectsBusy = true;
  bool moved = false;
  // Each pass moves one effect one place to the front; n^2 passes at most.
  for (;;) {
    // Read anew on each pass, because the move at the end of the last pass made the earlier vector
    // out of date.
    std::vector<CEffectObj*> effects = EffectsOf(*m_effects);
    size_t i = 1;
    while (i < effects.size() && effects[i]->GetStartFrame() >= effects[i - 1]->GetStartFrame()) ++i;
    if (i >= effects.size()) break;
    // The order r, s, t becomes s, r, t. The t after the pair may be missing.
    CEffectObj* r = effects[i - 1];
    CEffectObj* s = effects[i];
    CEffectObj* t = i + 1 < effects.size() ? effects[i + 1] : nullptr;
    // For path types above 1 the control points are recomputed first, so that the exchange below
    // copies current values.
    if (r->GetKeyframePathType() > 1 || s->GetKeyframePathType() > 1) {
      r->UpdateMotionPathControlPoints();
      s->UpdateMotionPathControlPoints();
      if (t && s->GetKeyframePathType() > 1) t->UpdateMotionPathControlPoints();
    }
    // The first control point goes with the effect that comes before it. After the swap s follows
    // what r followed and takes r's point, r follows s as t did and takes t's, and t follows r as
    // s did and takes s's old one.
    if (r->GetKeyframePathType() > 0) {
      // Kept aside because the next line overwrites it, while t may still need the old value.
      const CDoublePoint sFirst = s->GetControlPoint(0);
      s->SetControlPoint(0, r->GetControlPoint(0));
      if (t) {
        if (t->GetKeyframePathType() > 0) {
          r->SetControlPoint(0, t->GetControlPoint(0));
          // An effect that is given a control point needs a path type of at least 1; a higher type
          // is kept.
          r->SetKeyframePathType(std::max(r->GetKeyframePathType(), 1));
        }
        if (s->GetKeyframePathType() > 0) {
          t->SetControlPoint(0, sFirst);
          t->SetKeyframePathType(std::max(t->GetKeyframePathType(), 1));
        }
      } else if (s->GetKeyframePathType() < 2) {
        r->SetControlPoint(0, CDoublePoint());
        r->SetMotionPathTypeAtKeyframe(0);
        if (r->GetKeyframePathType() == 1) r->SetKeyframePathType(0);
      } else {
        // Mirrors the second control point of s, which the exchange above has not touched: (3, -2)
        // there gives (-3, 2) for r.
        r->SetControlPoint(0, -s->GetControlPoint(1));
        s->SetMotionPathTypeAtKeyframe(2);
      }
      s->SetKeyframePathType(std::max(s->GetKeyframePathType(), 1));
    }
    POSITION ps = m_effects->FindChild(s);
    POSITION pr = m_effects->FindChild(r);
    m_effects->MoveChildBefore(ps, pr);
    // GetMatrixAtFrame keeps the matrix of the last frame asked for, which was worked out in the
    // old order.
    ResetFrameMatrixCache();
    moved = true;
  }
  // The starts are normalized once, when the order is final; doing it during the passes would
  // compare effects with the wrong predecessor.
  NormalizeEffectStarts();
  m_effectsBusy = wasBusy;
  return moved;
}

// A negative path type marks an effect whose path is still to be restored. The walk ends at the
// first effect that has a type already, and one without a saved path is passed over.
void CSymbolObj::RestoreEffectPaths() {
  ForEachEffect(*m_effects, [&](CEffectObj& e) {
    if (e.GetKeyframePathType() >= 0) return false;
    if (e.GetSavedPathType() >= 0) e.RestoreSavedPath();
    return true;
  });
}

// Puts events with a negative key first, in the order they had, and the others after them by
// rising key: 3, -1, 1, -1 becomes -1, -1, 1, 3. The script lock is held until the return, so it
// covers the moves and the deletions at the end.
void CSymbolObj::SortEvents() {
  if (!m_editEvents->HasChildren()) return;
  CSymbolScriptLock lock(this);
  // True when an event must go before its predecessor. Two negative keys or two equal keys give
  // false, which keeps their order and lets the loop below come to an end.
  auto after = [](int predecessor, int key) {
    return (key < 0 && predecessor >= 0) || (key >= 0 && predecessor >= 0 && key < predecessor);
  };
  for (;;) {
    // The walk starts from the head again after each move, since the positions noted before it no
    // longer describe the order.
    const CDorvoObjList& events = m_editEvents->GetChildren();
    POSITION found = nullptr, before = nullptr;
    POSITION prevPos = nullptr;
    for (POSITION pos = events.GetHeadPosition(); pos;) {
      POSITION here = pos;
      auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
      // A child that is not an event leaves p or e null, so no event is moved across it.
      auto* p = prevPos ? DYNAMIC_DOWNCAST(CEventObj, events.GetAt(prevPos)) : nullptr;
      if (e && p && after(p->GetOrderKey(), e->GetOrderKey())) {
        found = here;
        before = prevPos;
        break;
      }
      prevPos = here;
    }
    if (!found) break;
    m_editEvents->MoveChildBefore(found, before);
  }
  // The children of all events are deleted even when no event had to move. An empty list has
  // returned before this.
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    if (CDorvoObj* e = events.GetNext(pos)) e->DeleteAllChildren();
  }
}

// ---------------------------------------------------------------------------
// Deleting

void CSymbolObj::DeleteAllEffects() {
  for (POSITION pos = m_effects->GetChildren().GetHeadPosition(); pos;) {
    // The walk steps on before the deletion, because the position of a deleted child cannot lead
    // to the next one.
    POSITION here = pos;
    m_effects->GetChildren().GetNext(pos);
    m_effects->DeleteChildAt(here);
  }
}

void CSymbolObj::DeleteAllEffectsOfSelection() {
  const CPosList& selection = GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    POSITION entry = p;
    selection.GetNext(p);
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, GetSelectedChildAt(entry));
    // As in AnySelectedChild, an entry that resolves to this symbol ends the walk, so the symbol's
    // own effects are kept.
    if (c == this) break;
    if (c) c->DeleteAllEffects();
  }
}

// Collects the positions first and deletes afterwards, so the walk never runs over a changing
// list. This needs the remaining positions to stay valid while others are deleted. Returns whether
// an effect started at the frame.
bool CSymbolObj::DeleteEffectsStartingAt(int frame) {
  std::vector<POSITION> positions;
  const CDorvoObjList& effects = m_effects->GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
    if (e && e->GetStartFrame() == frame) positions.push_back(here);
  }
  for (POSITION p : positions) m_effects->DeleteChildAt(p);
  return !positions.empty();
}

// Deletes the events that DeleteOtherEvents keeps, and the reverse. Children of the list that are
// not events survive both calls.
void CSymbolObj::DeleteOnEvents() {
  CSymbolScriptLock lock(this);
  std::vector<POSITION> positions;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && (e->IsOnEvent() || e->IsOnSelfEvent())) positions.push_back(here);
  }
  for (POSITION p : positions) m_editEvents->DeleteChildAt(p);
}

void CSymbolObj::DeleteOtherEvents() {
  CSymbolScriptLock lock(this);
  std::vector<POSITION> positions;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && !(e->IsOnEvent() || e->IsOnSelfEvent())) positions.push_back(here);
  }
  for (POSITION p : positions) m_editEvents->DeleteChildAt(p);
}

// ---------------------------------------------------------------------------
// Editing at the current frame

CEffectObj* CSymbolObj::EffectAtFrameForEdit(bool forMatrix, CEffectObj*& previous) {
  previous = nullptr;
  int cur = 0;
  if (!ContextFrame(*this, cur)) return nullptr;
  std::vector<CEffectObj*> effects = EffectsOf(*m_effects);
  CEffectObj* p = nullptr;
  for (CEffectObj* e : effects) {
    if (e->GetLastActiveFrame() == cur) {
      previous = p;
      return e;
    }
    // In the gap between two effects the earlier one still determines what is shown, so it takes
    // the edit.
    if (p && p->GetLastActiveFrame() < cur && cur < e->GetStartFrame()) {
      // Stays null when p is the first effect.
      CEffectObj* before = nullptr;
      for (CEffectObj* x : effects) {
        if (x == p) break;
        before = x;
      }
      previous = before;
      return p;
    }
    p = e;
  }
  if (forMatrix && !effects.empty() && effects.back()->GetLastActiveFrame() < cur) {
    previous = effects.size() > 1 ? effects[effects.size() - 2] : nullptr;
    return effects.back();
  }
  return nullptr;
}

void CSymbolObj::SetMatrix(const CMatrix3& matrix) {
  CEffectObj* previous = nullptr;
  CEffectObj* taker = EffectAtFrameForEdit(true, previous);
  if (!taker) {
    // Without this GetMatrixAtFrame could go on returning a matrix worked out from the old
    // placement.
    ResetFrameMatrixCache();
    m_frameMatrix.SetIdentity();
    SetPlacementMatrix(matrix);
    return;
  }
  // The new matrix is put in the frame cache under the last frame of the effect, so the next query
  // for that frame returns it without a walk.
  m_frameMatrix = matrix;
  m_frameMatrixKey = taker->GetLastActiveFrame();
  // The first effect has no predecessor to hold the state before it, so when ApplyEndMatrix
  // returns true the symbol's own placement is brought into line too. The setters below do the
  // same for color, blend mode and filters.
  if (taker->ApplyEndMatrix(matrix, previous) && taker == m_effects->GetFirstEffect()) {
    OverwritePlacementMatrix(matrix);
  }
}

void CSymbolObj::SetColorTransformInContext(const CColorTransform& cx) {
  CEffectObj* previous = nullptr;
  // Passing false leaves out the time after the last effect: there a color edit changes the symbol
  // itself, while a matrix edit still goes to the last effect.
  CEffectObj* taker = EffectAtFrameForEdit(false, previous);
  if (!taker) {
    SetColorTransform(cx);
    return;
  }
  if (taker->ApplyEndColor(cx, previous) && taker == m_effects->GetFirstEffect()) OverwriteColorTransform(cx);
}

void CSymbolObj::SetBlendModeInContext(int blendMode) {
  CEffectObj* previous = nullptr;
  CEffectObj* taker = EffectAtFrameForEdit(false, previous);
  if (!taker) {
    SetBlendMode(blendMode);
    return;
  }
  if (taker->ApplyEndBlendMode(blendMode) && taker == m_effects->GetFirstEffect()) SetBlendMode(blendMode);
}

// Chooses the effect by the rules of EffectAtFrameForEdit without the matrix case; no previous
// effect is needed here. Once an effect is found the symbol's own list changes only through the
// first effect.
void CSymbolObj::SetFilterListInContext(const CFilterListHandle& filters) {
  int cur = 0;
  if (ContextFrame(*this, cur)) {
    CEffectObj* p = nullptr;
    CEffectObj* taker = nullptr;
    for (CEffectObj* e : EffectsOf(*m_effects)) {
      if (e->GetLastActiveFrame() == cur) {
        taker = e;
        break;
      }
      if (p && p->GetLastActiveFrame() < cur && cur < e->GetStartFrame()) {
        taker = p;
        break;
      }
      p = e;
    }
    if (taker) {
      if (taker->SetFilterList(filters) && taker == m_effects->GetFirstEffect()) SetFilterListFrom(filters);
      return;
    }
  }
  SetFilterList(filters);
}

// Plays the effects in order up to the frame and keeps the result for that one frame. A negative
// frame asks for the placement matrix without effects. Code that changes effects or placement has
// to reset the cache, or the old matrix comes back.
CMatrix3 CSymbolObj::GetMatrixAtFrame(CMatrix3& out, int frame, double* outRatio) {
  if (outRatio) *outRatio = 0;
  if (frame < 0) {
    out = GetPlacementMatrix();
    return out;
  }
  if (frame != m_frameMatrixKey) {
    m_frameMatrixKey = frame;
    // The walk uses m_place.startMatrix as its running value, which effects can read through the
    // symbol passed to them. Both matrices are therefore put back after the loop.
    const CMatrix3 savedStart = m_place.startMatrix, savedBase = m_place.baseMatrix;
    ResetCachedMatrices();
    m_frameMatrix = GetPlacementMatrix();
    ResetCachedTransforms();
    for (CEffectObj* e : EffectsOf(*m_effects)) {
      e->ResolveKeys(*this);
      if (e->GetLastFrame() < frame) {
        // A finished effect contributes the matrix of its last offset, which the next effect
        // starts from. With effects on frames 0-9 and 20-29, frame 15 gives the first at offset 9,
        // and frame 22 gives the second at offset 2.
        e->GetMatrixAtOffset(*this, e->GetDuration() - 1, m_frameMatrix, nullptr);
        m_place.startMatrix = m_frameMatrix;
      } else if (e->GetStartFrame() <= frame) {
        e->GetMatrixAtOffset(*this, frame - e->GetStartFrame(), m_frameMatrix, outRatio);
        break;
      } else {
        break;
      }
    }
    m_place.startMatrix = savedStart;
    m_place.baseMatrix = savedBase;
  }
  out = m_frameMatrix;
  return out;
}

// Each finished effect receives the value so far and may change it; the effect that covers the
// frame has the last word. In a gap the value of the last finished effect stays.
int CSymbolObj::GetBlendModeAtFrame(int frame) {
  int value = m_blendMode;
  if (frame < 0) return value;
  for (CEffectObj* e : EffectsOf(*m_effects)) {
    if (e->GetLastFrame() < frame) {
      value = e->GetEndBlendMode(value);
    } else if (e->GetStartFrame() <= frame) {
      return e->GetBlendModeAtOffset(frame - e->GetStartFrame(), value);
    } else {
      break;
    }
  }
  return value;
}

// Gives the state in which the effect at the frame begins. The caller passes starting values in
// blend and filters, and only effects that ended before the frame change them; the one covering
// the frame is left out.
void CSymbolObj::GetStateCarriedIntoFrame(int frame, int& blend, CFilterListHandle& filters) const {
  if (frame < 0) return;
  for (CEffectObj* e : EffectsOf(*m_effects)) {
    if (e->GetStartFrame() > frame) break;
    if (e->GetLastFrame() >= frame) continue;
    blend = e->GetEndBlendMode(blend);
    if (e->HasFilters()) filters = e->GetEndFilters(filters);
  }
}

// Works like GetMatrixAtFrame but runs the whole walk on each call, since no result is kept.
CColorTransform CSymbolObj::GetColorTransformAtFrame(CColorTransform& out, int frame) {
  if (frame < 0) {
    out = GetColorTransform();
    return out;
  }
  // The whole place record is copied because the loop moves startCx along for the effects to read;
  // it is restored before the return.
  const CPlaceInfo saved(m_place);
  m_place.baseCx = m_colorTransform;
  m_place.startCx = m_colorTransform;
  CColorTransform value = m_colorTransform;
  for (CEffectObj* e : EffectsOf(*m_effects)) {
    e->ResolveKeys(*this);
    if (e->GetLastFrame() < frame) {
      e->GetEndColorTransform(*this, value);
      m_place.startCx = value;
    } else if (e->GetStartFrame() <= frame) {
      e->GetColorTransformAtOffset(*this, frame - e->GetStartFrame(), value);
      break;
    } else {
      break;
    }
  }
  m_place = saved;
  out = value;
  return out;
}

// The optional effectOut names the effect that last determined the filters, or null when the
// symbol's own list applies.
CFilterListHandle CSymbolObj::GetFilterListAtFrame(int frame, CEffectObj** effectOut) {
  if (effectOut) *effectOut = nullptr;
  if (frame < 0) return m_filters;
  CFilterListHandle value = m_filters;
  for (CEffectObj* e : EffectsOf(*m_effects)) {
    // Effects without filters are passed over before the frame test, so one that covers the frame
    // does not end the walk or hide the filters of an earlier one.
    if (!e->HasFilters()) continue;
    if (e->GetLastFrame() < frame) {
      value = e->GetEndFilters(value);
      if (effectOut) *effectOut = e;
    } else if (e->GetStartFrame() <= frame) {
      if (effectOut) *effectOut = e;
      return e->GetFiltersAtOffset(frame - e->GetStartFrame(), value);
    } else {
      break;
    }
  }
  return value;
}

// With a null effect the output keeps the caller's value; GetEffectEndMatrix does the same.
void CSymbolObj::GetEffectStartMatrix(CEffectObj* effect, CMatrix3& out) const {
  if (effect) effect->GetStartMatrix(*this, out);
}

void CSymbolObj::GetEffectEndMatrix(CEffectObj* effect, CMatrix3& out) const {
  if (effect) effect->GetEndMatrix(*this, out);
}

// The displayed state: at the current frame of the timeline while the
// document edits in context.
void CSymbolObj::GetMatrix(CMatrix3& out) const {
  int cur = 0;
  if (!ContextFrame(*this, cur)) {
    out = GetPlacementMatrix();
    return;
  }
  CDorvoObj* parent = GetParentObj();
  // Effects are played just for a symbol that stands directly on the timeline. One nested deeper
  // takes its base matrix, because the frame counts for its ancestor on the timeline, not for
  // itself.
  if (parent && parent->GetEnclosingTimeline() == parent) {
    // The cast is needed because GetMatrixAtFrame fills the frame cache and changes m_place for
    // the length of the walk.
    const_cast<CSymbolObj*>(this)->GetMatrixAtFrame(out, cur, nullptr);
  } else {
    out = m_place.baseMatrix;
  }
}

void CSymbolObj::GetDisplayColorTransform(CColorTransform& out) {
  int cur = 0;
  if (!ContextFrame(*this, cur)) {
    out = GetColorTransform();
    return;
  }
  CDorvoObj* parent = GetParentObj();
  if (parent && parent->GetEnclosingTimeline() == parent) {
    GetColorTransformAtFrame(out, cur);
  } else {
    out = m_place.baseCx;
  }
}

int CSymbolObj::GetDisplayBlendMode() {
  int cur = 0;
  CDorvoObj* parent = GetParentObj();
  // A symbol nested below another one falls back to its stored blend mode here, and to its stored
  // filters in GetDisplayFilterList.
  if (ContextFrame(*this, cur) && parent && parent->GetEnclosingTimeline() == parent) return GetBlendModeAtFrame(cur);
  return m_blendMode;
}

void CSymbolObj::GetDisplayFilterList(CFilterListHandle& out) {
  int cur = 0;
  CDorvoObj* parent = GetParentObj();
  if (ContextFrame(*this, cur) && parent && parent->GetEnclosingTimeline() == parent) {
    out = GetFilterListAtFrame(cur, nullptr);
    return;
  }
  out = m_filters;
}

// Moves the symbol and both ends of each effect by the same amount, so the animation keeps its
// shape and shifts as a whole. A zero offset leaves everything in place.
void CSymbolObj::OffsetWithEffects(const CDoublePoint& offset) {
  if (!offset.IsZero()) {
    m_place.startMatrix.Translate(offset);
    m_place.writtenMatrix.Translate(offset);
    m_place.baseMatrix.Translate(offset);
    CMatrix3 m = GetPlacementMatrix();
    m.Translate(offset);
    SetPlacementMatrix(m);
  }
  for (CEffectObj* e : EffectsOf(*m_effects)) {
    e->SetStartPosition(e->GetStartPosition() + offset);
    e->SetEndPosition(e->GetEndPosition() + offset);
  }
}

// Dissolves the group into its parent. With children 1 and 2 in G, a parent list of A, G, B
// becomes A, 1, 2, B. A null parent means the parent symbol, and a null position means the group's
// own. A group without children is left as it is and gives false.
bool CSymbolObj::Ungroup(CSymbolObj* parent, POSITION pos) {
  ModelServices().RefreshAllTrees();
  if (!parent) parent = GetParentSymbol();
  if (parent && !pos) pos = parent->FindChild(this);
  if (!HasChildren()) return false;
  bool wasSelected = false;
  bool wasBusy = false;
  if (parent) {
    parent->Invalidate();
    wasBusy = parent->m_effectsBusy;
    // Keeps the parent from shifting its effect starts while children are being added.
    parent->m_effectsBusy = true;
    // Read before the group leaves the parent, so that the children can take over its selection.
    wasSelected = parent->IsChildSelected(pos);
  }
  // A copy, so each child is combined with the same matrix whatever happens to the group
  // meanwhile.
  const CMatrix3 placement = GetPlacementMatrix();
  auto moveIntoParentSpace = [&placement](CDorvoObj* child) {
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, child)) {
      // A button state loses its state kind on leaving the button, and its effects are not
      // transformed; its placement matrix still is.
      if (s->IsButtonState()) {
        s->SetButtonStateKind(kNoState);
      } else {
        // The effects are converted while the child still has its old placement, which
        // GetStartMatrix and GetEndMatrix can read through the symbol passed to them. Both ends
        // are read before either is written.
        for (CEffectObj* e : EffectsOf(s->GetEffectList())) {
          CMatrix3 start, end;
          e->GetStartMatrix(*s, start);
          e->GetEndMatrix(*s, end);
          e->SetStartTransform(start.Multiply(placement), true);
          e->SetEndTransform(end.Multiply(placement), true);
        }
      }
    }
    if (auto* placed = DYNAMIC_DOWNCAST(CSimpleSymbolObj, child)) {
      placed->SetPlacementMatrix(placed->GetPlacementMatrix().Multiply(placement));
    }
  };
  bool any = false;
  // With no parent to move to, the children stay in this symbol and only their matrices change.
  if (!parent) {
    const CDorvoObjList& children = GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;) {
      moveIntoParentSpace(children.GetNext(p));
      any = true;
    }
    return any;
  }
  // One child at a time: the list changes as they leave.
  while (HasChildren()) {
    POSITION head = GetChildren().GetHeadPosition();
    CDorvoObj* child = GetChildAt(head);
    any = true;
    moveIntoParentSpace(child);
    {
      // The guard on the group ends with this block, before the one on the parent begins.
      SymbolChangeGuard guard1(this);
      RemoveChildAtPosition(head);
    }
    if (!child) continue;
    SymbolChangeGuard guard2(parent);
    // Each child goes in front of the group's own position, which stays put, so taking them from
    // the head keeps their order.
    POSITION inserted = parent->InsertChildBefore(pos, child);
    if (wasSelected) parent->AddToSelection(inserted, false);
  }
  // The scene is told while the group is still in its list, because the index passed is looked up
  // there.
  if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, parent)) {
    scene->OnChildTakenOut(parent->GetChildIndex(parent->FindChild(this)));
  }
  POSITION mine = parent->FindChild(this);
  if (mine) {
    parent->RemoveChildAtPosition(mine);
    // The emptied group stands nowhere now; whoever ungrouped it deletes it.
    SetParent(nullptr);
  }
  parent->Invalidate();
  // Makes up for the calls that the busy flag held back, before the flag returns to its former
  // value.
  parent->NormalizeEffectStarts();
  parent->m_effectsBusy = wasBusy;
  return any;
}

// Ungroups the selected children that are symbols and tells whether any was dissolved. With
// skipLocked, a child whose own children are read-only stays a group.
bool CSymbolObj::UngroupSelection(bool skipLocked) {
  if (!HasSelection()) return false;
  bool any = false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    POSITION here = pos;
    // The walk moves on first, because Ungroup takes the child out of this list. The released
    // children go in before that place, so the walk does not meet them.
    children.GetNext(pos);
    if (!IsChildSelected(here)) continue;
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, GetChildAt(here));
    if (!c || (skipLocked && c->IsReadonlyChildren())) continue;
    if (!c->Ungroup(this, here)) continue;
    any = true;
    // Ungroup sets the parent to null when it has taken the emptied group out; that marks the
    // group as ours to delete.
    if (!c->GetParentObj()) DeleteLater(c);
  }
  return any;
}

// Each object goes to the head, so the list a, b, c ends up as c, b, a in front of the existing
// children. The result is true if the symbol has children at all, including earlier ones.
bool CSymbolObj::AddChildrenFromTemplates(const std::vector<CDorvoObj*>& created) {
  for (CDorvoObj* c : created) {
    if (!c) continue;
    c->SetParent(this);
    AddChildHead(c);
  }
  if (!HasChildren()) return false;
  MoveOriginToReferencePoint();
  return true;
}

// ---------------------------------------------------------------------------
// Adding effects

POSITION CSymbolObj::AddEffect(CEffectObj* effect) {
  if (!effect) return nullptr;
  std::vector<CEffectObj*> list{effect};
  AddEffects(list);
  // Looked up again because sorting may have moved the effect away from the tail where it was
  // added.
  return m_effects->FindChild(effect);
}

// Takes over the effects and sets each entry to null once the list holds it, so the caller is left
// with nothing to delete. Null entries are skipped. Returns whether sorting changed the order.
bool CSymbolObj::AddEffects(std::vector<CEffectObj*>& effects) {
  CDorvoObj* parent = GetParentObj();
  m_effects->ClearSelectionTree(true);
  const bool wasBusy = m_effectsBusy;
  m_effectsBusy = true;
  for (CEffectObj*& e : effects) {
    if (!e) continue;
    // A target shape that this symbol does not accept is cleared before the effect joins the list.
    if (e->HasTargetShape() && !AcceptsTargetShape(*e)) e->ClearTargetShape();
    POSITION pos = m_effects->AddChildTail(e);
    e = nullptr;
    // New effects are selected when the symbol has no parent or is the parent's sole selected
    // child; with several symbols selected none of them is.
    if (!parent || (parent->IsChildObjectSelected(this) && parent->GetSelection().GetCount() <= 1)) {
      m_effects->AddToSelection(pos, true);
    }
  }
  // Sorting comes after all effects are in, and while the flag is still set, so it runs once for
  // the whole batch.
  const bool sorted = SortEffects();
  m_effectsBusy = wasBusy;
  return sorted;
}

// Used when an effect may stand at the wrong place for its start frame: it is taken out and added
// again, which sorts it in. The old position is invalid afterwards; use the returned one.
POSITION CSymbolObj::ReinsertEffect(POSITION pos) {
  auto* e = DYNAMIC_DOWNCAST(CEffectObj, m_effects->GetChildAt(pos));
  if (!pos || !e) return nullptr;
  m_effects->RemoveChildAtPosition(pos);
  return AddEffect(e);
}

// Without force, nothing is added when the last effect already leaves the symbol hidden. With no
// effects the symbol counts as visible, so the effect is added.
bool CSymbolObj::AddHideEffectAt(int frame, bool force) {
  CEffectObj* last = m_effects->GetLastEffect();
  if (!force && last && !last->IsVisibleAtEnd()) return false;
  CEffectObj* e = ::CreateEffectForCommand(kCommandRemoveEffect, m_effects.get());
  if (!e) return false;
  e->SetStartFrame(frame);
  AddEffect(e);
  return true;
}

// The mirror of AddHideEffectAt, except that a symbol without effects gets the effect here too.
bool CSymbolObj::AddShowEffectAt(int frame, bool force) {
  CEffectObj* last = m_effects->GetLastEffect();
  if (!force && last && last->IsVisibleAtEnd()) return false;
  CEffectObj* e = ::CreateEffectForCommand(kCommandPlaceEffect, m_effects.get());
  if (!e) return false;
  e->SetStartFrame(frame);
  AddEffect(e);
  return true;
}

bool CSymbolObj::AddShowKeyframe(int frame, const CMatrix3& matrix, const CColorTransform& cx, bool force,
                                 const CFilterListHandle* filters) {
  CEffectObj* last = m_effects->GetLastEffect();
  // Without force and without filters, a keyframe that would repeat the visible end state of the
  // last effect is left out. Passing a filter list skips this comparison, whatever the list holds.
  if (!force && !filters && last && last->IsVisibleAtEnd()) {
    CMatrix3 end;
    last->GetEndMatrix(*this, end);
    CColorTransform endCx;
    last->GetEndColorTransform(*this, endCx);
    if (!(matrix != end) && !cx.IsDifferent(endCx)) return false;
  }
  CEffectObj* e = ::CreateEffectForCommand(kCommandPlaceEffect, m_effects.get());
  if (!e) return false;
  e->SetStartFrame(frame);
  // Start and end get the same values, so the effect holds this state instead of moving toward
  // another.
  e->SetStartTransform(matrix, false);
  e->SetStartColor(cx);
  e->SetEndTransform(matrix, false);
  e->SetEndColor(cx);
  if (filters) e->SetFilterList(*filters);
  AddEffect(e);
  return true;
}

// A fixed set of command ids with gaps: 35005 and 35007 are accepted, 35006 is not. An effect
// command outside the set stays disabled through IsAddEffectCommandEnabled even if the factory can
// make the effect.
bool CSymbolObj::AcceptsEffectCommand(int id) {
  if (!CanBeTarget()) return false;
  return (id >= 35001 && id <= 35005) || id == 35007 || id == 35008 || id == 35010 || id == 35014 ||
         (id >= 35018 && id <= 35038) || id == 35040 || (id >= 35043 && id <= 35048) || (id >= 38000 && id <= 39999);
}

bool CSymbolObj::IsAddEffectCommandEnabled(int id) {
  // Only what the effect engine can make: a command without an effect
  // would add nothing.
  return AcceptsEffectCommand(id) && ::CanCreateEffectForCommand(id);
}

// With flag set, mode 0 replaces a selected effect at the current frame without asking; otherwise
// mode 2 asks first.
bool CSymbolObj::AddEffectByCommand(int id, bool flag) { return CreateEffectForCommand(id, flag ? 0 : 2) != nullptr; }

// Makes an effect, fits it to the frame selection or the current frame, and adds it. In modes
// other than 0 and 2 a selected effect at that frame is kept and the new one is sorted in beside
// it.
CEffectObj* CSymbolObj::CreateEffectForCommand(int id, int mode) {
  if (!CanBeTarget()) return nullptr;
  CEffectObj* effect = ::CreateEffectForCommand(id, m_effects.get());
  if (!effect) return nullptr;
  effect->UpgradeOldFormat();
  CDorvoObj* parent = GetParentObj();
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  if (!timeline) {
    // Nobody takes an effect that was made but not added: it goes with the
    // next deferred deletion, whatever the caller does with the pointer.
    effect->SetParent(nullptr);
    DeleteLater(effect);
    return nullptr;
  }
  int selStart = -1, selEnd = -1;
  timeline->GetFrameSelection(selStart, selEnd);
  if (parent->GetEditableTimeline() == timeline && selStart >= 0) {
    // The selection can run in either direction, so the smaller end is the start and both ends
    // count: from 14 back to 5 gives frame 5 and a duration of 10.
    timeline->SetCurrentFrame(std::min(selStart, selEnd), true);
    if (effect->HasDuration()) effect->SetDuration(std::abs(selEnd - selStart) + 1);
  }
  int frame = std::max(0, timeline->GetCurrentFrame());
  CEffectObj* selected = GetFirstSelectedEffect();
  if (selected && selected->GetStartFrame() <= frame && frame <= selected->GetLastFrame()) {
    bool replace = mode == 0;
    if (mode == 2) {
      // Frames count from 0 inside and are shown to the user from 1.
      const CString text = FormatString(6211, selected->GetName(), selected->GetStartFrame() + 1,
                                        selected->GetLastFrame() + 1, effect->GetName());
      replace = AfxMessageBox(text, MB_YESNO) == IDYES;
    }
    if (replace) {
      // The duration and start are read before the deletion, which removes the object that
      // selected points to. The deletion takes all selected effects, not just the first.
      if (effect->HasDuration()) effect->SetDuration(selected->GetDuration());
      frame = selected->GetStartFrame();
      m_effects->DeleteSelectedChildren();
    }
  }
  effect->SetStartFrame(frame);
  POSITION pos = AddEffect(effect);
  if (!(parent->GetSelection().GetCount() > 1)) m_effects->SelectChildAt(pos);
  // Read after AddEffect, since normalizing may have moved the start and with it the last frame.
  timeline->SetCurrentFrame(effect->GetLastFrame(), true);
  if (IsShowEffectSettingsOn() && effect->HidesTransformPages()) ModelServices().RefreshEffectSheet(effect);
  return effect;
}

// Brings the scenes of source in as sprites, each with its own timeline. Returns whether this
// symbol has children at the end, except in the single-scene case, which returns the result of the
// copy.
bool CSymbolObj::ConvertScenesToSprites(CDorvoObj* source) {
  if (!source) return false;
  const CDorvoObjList& scenes = source->GetChildren();
  const int n = int(scenes.GetCount());
  // A single scene going into a sprite is copied straight into its timeline, but only if no child
  // of the scene has effects; otherwise it becomes a nested sprite like the others.
  if (n == 1 && IsSpriteObj()) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetHead());
    bool childEffects = false;
    if (scene) {
      const CDorvoObjList& children = scene->GetChildren();
      for (POSITION pos = children.GetHeadPosition(); pos;) {
        auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
        if (c && c->HasEffectsList()) childEffects = true;
      }
      if (!childEffects) return static_cast<CSceneObj*>(this)->CopyTimelineFrom(scene);
    }
  }
  int start = 0, i = 0;
  // The counter also advances for children that are not scenes, so it stays comparable with n in
  // the test for the last one.
  for (POSITION pos = scenes.GetHeadPosition(); pos; ++i) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos));
    if (!scene) continue;
    auto* sprite = new CSpriteObj(this, true);
    sprite->SetName(scene->GetQuotedName());
    sprite->SetStopAtEnd(true);
    if (sprite->CopyTimelineFrom(scene)) {
      AddChildHead(sprite);
      if (IsSpriteObj()) {
        // Inside a sprite the scenes play one after another. With 30 and 20 frames, the first is
        // shown at 0 and hidden at 30, where the second is shown. The last child and background
        // scenes are not hidden.
        sprite->AddShowKeyframe(start, sprite->GetPlacementMatrix(), CColorTransform(), false);
        start += scene->GetContentFrameCount();
        if (!scene->IsBackgroundScene() && i < n - 1) sprite->AddHideEffectAt(start, false);
      }
    } else {
      // The copy failed before the sprite was added as a child, so it is deleted here.
      DeleteLater(sprite);
    }
  }
  if (!HasChildren()) return false;
  MoveOriginToReferencePoint();
  return true;
}
