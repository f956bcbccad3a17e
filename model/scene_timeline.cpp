// Editing a scene's timeline: inserting and deleting frames, guides,
// splitting a scene and appending one to another, picking objects from the
// selection and the selection's state at the cursor. Frames are not stored:
// a child's presence and motion are its effects (start frames and
// durations) and frame scripts are events at a frame, so every frame edit
// rewrites those.
#include <algorithm>
#include <vector>

#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/guide_line.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "platform/resources.h"

namespace {

std::vector<CEffectObj*> EffectsOf(const CSymbolObj& symbol) { return symbol.GetEffectList().GetEffects(); }

void DeleteEffect(CSymbolObj& symbol, CEffectObj* effect) {
  CEffectList& list = symbol.GetEffectList();
  if (POSITION pos = list.FindChild(effect)) list.DeleteChildAt(pos);
}

// The child symbols whose effects a frame edit rewrites: the selected ones
// when some are selected, else all.
std::vector<CSymbolObj*> ChildSymbols(const CSceneObj& scene, bool selectedOnly) {
  std::vector<CSymbolObj*> out;
  const CDorvoObjList& children = scene.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c && c != &scene && (!selectedOnly || scene.IsChildSelected(here))) out.push_back(c);
  }
  return out;
}

// The events of a timeline that stand at a frame (frame >= 0).
std::vector<CEventObj*> FrameEvents(const CSymbolObj& symbol) {
  std::vector<CEventObj*> out;
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->IsAtFrame() && e->GetOrderKey() >= 0) out.push_back(e);
  }
  return out;
}

std::vector<CEventObj*> AllEvents(const CSymbolObj& symbol) {
  std::vector<CEventObj*> out;
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos))) out.push_back(e);
  }
  return out;
}

// The script text of a set of events in the order the event list keeps:
// events without a frame first (in their order), then frame scripts by
// frame. The events themselves are read only; the caller sets the text
// (which parses the events again) once every text is built.
CString ScriptTextOf(std::vector<CEventObj*> events) {
  std::stable_sort(events.begin(), events.end(), [](const CEventObj* a, const CEventObj* b) {
    const int ka = a->GetOrderKey(), kb = b->GetOrderKey();
    if ((ka < 0) != (kb < 0)) return ka < 0;
    return ka >= 0 && ka < kb;
  });
  CString out;
  for (const CEventObj* e : events) out += e->GetFullText();
  out.Remove(u'\r');
  return out;
}

// Holds the timeline panel's drawing while a frame edit runs.
class CTimelineRedrawHold {
 public:
  CTimelineRedrawHold() { ModelServices().HoldTimelineRedraw(true); }
  ~CTimelineRedrawHold() { ModelServices().HoldTimelineRedraw(false); }
  CTimelineRedrawHold(const CTimelineRedrawHold&) = delete;
  CTimelineRedrawHold& operator=(const CTimelineRedrawHold&) = delete;
};

// A child's first frame (the start of its first effect, 0 without effects)
// and last frame (the end of its last effect; the frame before a closing
// hide; the scene's frame count when it never goes).
struct SChildSpan {
  CSymbolObj* child;
  int first;
  int last;
};

SChildSpan SpanOf(CSymbolObj* child, int frameCount) {
  const std::vector<CEffectObj*> effects = EffectsOf(*child);
  if (effects.empty()) return {child, 0, frameCount};
  const CEffectObj* last = effects.back();
  int end = frameCount;
  if (last->HidesTarget()) {
    end = last->GetStartFrame() - 1;
  } else if (!last->IsVisibleAtEnd()) {
    end = last->GetLastFrame();
  }
  return {child, effects.front()->GetStartFrame(), end};
}

// Children that play together: [begin, end) of the child list, their first
// and last frames.
struct SSceneGroup {
  size_t begin;
  size_t end;
  int first;
  int last;
};

std::vector<SSceneGroup> GroupChildren(const std::vector<SChildSpan>& spans) {
  std::vector<SSceneGroup> groups;
  for (size_t i = 0; i < spans.size();) {
    SSceneGroup g{i, i + 1, spans[i].first, spans[i].last};
    for (size_t j = i + 1; j < spans.size(); ++j) {
      if (spans[j].last >= g.last) {
        g.end = j + 1;
        g.last = spans[j].last;
      }
    }
    // Every member counts for the group's first frame, also those that
    // only lie between the ones that extend it: the group's frames are
    // shifted back by it, and an earlier member would start before frame 0.
    for (size_t j = g.begin; j < g.end; ++j) g.first = std::min(g.first, spans[j].first);
    groups.push_back(g);
    i = g.end;
  }
  return groups;
}

}  // namespace

// ---------------------------------------------------------------------------
// Panels

void CSceneObj::RefreshPanels(bool force) {
  ModelServices().RedrawTimeline();
  IDocRoot* doc = GetDocRootInterface();
  if (!doc || (!force && !doc->IsEditingInContext())) return;
  doc->UpdateAllViews();
  doc->RefreshPanels();
  ModelServices().RefreshFramePages();
}

// ---------------------------------------------------------------------------
// Guides

CGuideLine* CSceneObj::AddGuideline(bool horizontal, double position, bool log) {
  if (log) LogChange(CString(u"Add guideline to ") + GetFullPath(), 0, 4);
  auto* line = new CGuideLine(horizontal, position);
  AppendGuideline(line);
  return line;
}

void CSceneObj::RemoveGuideline(int index, bool log) {
  if (index < 0 || size_t(index) >= m_guides.size()) return;
  if (log) LogChange(CString(u"Remove guideline from ") + GetFullPath());
  CGuideLine* line = m_guides[size_t(index)];
  m_guides.erase(m_guides.begin() + index);
  delete line;
}

void CSceneObj::RemoveAllGuidelines(bool log) {
  if (log) LogChange(CString(u"Remove all guidelines from ") + GetFullPath());
  ClearGuidelines();
}

CGuideLine* CSceneObj::GetGuideline(int index) const {
  return index >= 0 && size_t(index) < m_guides.size() ? m_guides[size_t(index)] : nullptr;
}

// ---------------------------------------------------------------------------
// Inserting and deleting frames

void CSceneObj::InsertFrames(int count) {
  if (count <= 0) return;
  const int c = std::max(m_currentFrame, 0);
  LogChange(CString(u"Insert frame into ") + GetFullPath());
  CTimelineRedrawHold hold;
  const bool selected = HasSelection();
  if (!selected) {
    CSymbolScriptLock lock(this);
    std::vector<CEventObj*> events = FrameEvents(*this);
    bool moved = false;
    for (CEventObj* e : events) {
      const int f = e->GetOrderKey();
      if (f >= c) {
        e->SetFrame(f + count);
        moved = true;
      }
    }
    if (moved) SetScriptText(ScriptTextOf(AllEvents(*this)), false);
  }
  const int total = GetFrameCountForExport();
  for (CSymbolObj* child : ChildSymbols(*this, selected)) {
    for (CEffectObj* e : EffectsOf(*child)) {
      const int s = e->GetStartFrame(), l = e->GetLastFrame(), d = e->GetDuration();
      if (((s < c && c <= l) || (c >= total && l == total - 1)) && e->HasDuration()) e->SetDuration(d + count);
      if (s >= c) e->SetStartFrame(s + count);
    }
    child->ResetFrameMatrixCache();
  }
  SetCurrentFrame(c + count, true);
}

void CSceneObj::DeleteFrames(int count) {
  if (count <= 0) return;
  const int first = std::max(m_currentFrame, 0);
  const int last = first + count - 1;
  LogChange(CString(u"Delete frame from ") + GetFullPath());
  CTimelineRedrawHold hold;
  const bool selected = HasSelection();
  if (!selected) {
    CSymbolScriptLock lock(this);
    std::vector<CEventObj*> kept;
    bool changed = false;
    for (CEventObj* e : AllEvents(*this)) {
      const int f = e->IsAtFrame() ? e->GetOrderKey() : -1;
      if (f >= first && f <= last) {
        changed = true;
        continue;
      }
      if (f > last) {
        e->SetFrame(f - count);
        changed = true;
      }
      kept.push_back(e);
    }
    if (changed) SetScriptText(ScriptTextOf(kept), false);
  }
  for (CSymbolObj* child : ChildSymbols(*this, selected)) {
    for (CEffectObj* e : EffectsOf(*child)) {
      const int s = e->GetStartFrame(), l = e->GetLastFrame(), d = e->GetDuration();
      if (l < first) continue;
      if (s > last) {
        e->SetStartFrame(s - count);
      } else if (s >= first && l <= last) {
        DeleteEffect(*child, e);
      } else if ((s < first && l >= last) || (s == first && l > last)) {
        if (e->HasDuration()) e->SetDuration(d - count);
      } else if (s < first && first <= l && l < last) {
        if (e->HasDuration()) e->SetDuration(first - s);
      } else if (first < s && s <= last && last < l) {
        e->SetStartFrame(first);
        if (e->HasDuration()) e->SetDuration(l - last);
      }
    }
    child->ResetFrameMatrixCache();
  }
  SetCurrentFrame(first, true);
}

// ---------------------------------------------------------------------------
// Splitting and merging scenes

int CSceneObj::SplitScene() {
  const int frameCount = GetFrameCountForExport();
  std::vector<SChildSpan> spans;
  for (CSymbolObj* child : ChildSymbols(*this, false)) spans.push_back(SpanOf(child, frameCount));
  const std::vector<SSceneGroup> groups = GroupChildren(spans);
  if (groups.size() < 2) return int(groups.size());
  // Groups further down the child list play earlier: each must start no
  // later than the one above it.
  for (size_t g = 1; g < groups.size(); ++g) {
    if (groups[g].first > groups[g - 1].first) return 1;
  }
  CDorvoObj* parent = GetParentObj();
  if (!parent || IsSpriteObj()) return 1;

  const CString oldName = GetName();
  CDorvoObj* root = GetDocObj();
  auto overlapOf = [&](size_t g) { return g == 0 ? m_overlap : groups[g].last - groups[g - 1].first + 1; };
  // Moves the group to start at frame 0. The hides that close the group
  // stay: a scene has no length of its own, its children's effects make
  // it, and without them the scene would shrink to one frame.
  auto finish = [&](CSceneObj& scene, int index, const SSceneGroup&, int shift, int overlap) {
    if (root) root->Deselect(&scene);
    scene.SetName(FormatString(CString(u"%1_%2!d!"), oldName, index));
    scene.SetOverlap(overlap);
    for (CSymbolObj* child : ChildSymbols(scene, false)) {
      if (shift != 0)
        for (CEffectObj* e : EffectsOf(*child)) e->SetStartFrame(e->GetStartFrame() - shift);
      child->ResetFrameMatrixCache();
    }
  };

  const int made = int(groups.size());
  CSymbolScriptLock lock(this);
  std::vector<CEventObj*> remaining = AllEvents(*this);
  for (size_t g = 0; g + 1 < groups.size(); ++g) {
    const SSceneGroup& group = groups[g];
    auto* scene = new CSceneObj(*this, parent);
    scene->SetScriptText(CString(), false);
    parent->InsertChildAfter(parent->FindChild(this), scene);
    for (size_t i = group.begin; i < group.end; ++i) {
      CSymbolObj* child = spans[i].child;
      RemoveChildAtPosition(FindChild(child));
      scene->AddChildTail(child);
    }
    // The group's frame scripts go with it, moved to its frames.
    std::vector<CEventObj*> moved;
    for (auto it = remaining.begin(); it != remaining.end();) {
      CEventObj* e = *it;
      const int f = e->IsAtFrame() ? e->GetOrderKey() : -1;
      if (f >= group.first && f <= group.last) {
        e->SetFrame(f - group.first);
        moved.push_back(e);
        it = remaining.erase(it);
      } else {
        ++it;
      }
    }
    if (!moved.empty()) scene->SetScriptText(ScriptTextOf(moved), false);
    finish(*scene, made - int(g), group, group.first, overlapOf(g));
  }
  SetScriptText(ScriptTextOf(remaining), false);
  finish(*this, 1, groups.back(), 0, overlapOf(groups.size() - 1));
  return made;
}

void CSceneObj::AppendScene(CSceneObj* other, int frameOffset) {
  if (!other || other == this) return;
  const int total = GetFrameCountForExport();
  for (CSymbolObj* child : ChildSymbols(*this, false)) {
    if (!child->HasEffectsList()) child->AddShowEffectAt(0, true);
    const std::vector<CEffectObj*> effects = EffectsOf(*child);
    if (effects.empty() || !effects.back()->HidesTarget()) child->AddHideEffectAt(total, true);
  }
  for (CSymbolObj* child : ChildSymbols(*other, false)) {
    if (!child->HasEffectsList()) child->AddShowEffectAt(0, true);
    for (CEffectObj* e : EffectsOf(*child)) e->SetStartFrame(e->GetStartFrame() + frameOffset);
    child->ResetFrameMatrixCache();
  }
  {
    CSymbolScriptLock lockThis(this);
    CSymbolScriptLock lockOther(other);
    std::vector<CEventObj*> events = AllEvents(*this);
    for (CEventObj* e : AllEvents(*other)) {
      if (e->IsAtFrame() && e->GetOrderKey() >= 0) e->SetFrame(e->GetOrderKey() + frameOffset);
      events.push_back(e);
    }
    const CString text = ScriptTextOf(events);
    other->SetScriptText(CString(), false);
    SetScriptText(text, false);
  }
  // The other scene's children stack above this scene's, in their order.
  const CDorvoObjList& children = other->GetChildren();
  while (POSITION pos = children.GetTailPosition()) {
    CDorvoObj* child = children.GetAt(pos);
    other->RemoveChildAtPosition(pos);
    AddChildHead(child);
  }
  m_overlap = other->m_overlap;
}

// ---------------------------------------------------------------------------
// Picking and the selection at the cursor

CDorvoObj* CSceneObj::HitTestFromSelection(double x, double y) {
  const double tx = x * 20, ty = y * 20;
  CDorvoObj* start = GetSelectedLeafSymbol(false);
  for (CDorvoObj* o = start ? start : this; o;) {
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, o);
    if (symbol && !symbol->IsConcealChildren()) {
      if (CSymbolObj* hit = symbol->FindChildAt(0, tx, ty)) {
        while (hit->IsExpanded()) {
          CSymbolObj* inner = hit->FindChildAt(0, tx, ty);
          if (!inner) break;
          hit = inner;
        }
        CDorvoObj* exposing = hit->FindExposingAncestor();
        CDorvoObj* owner = exposing ? exposing->GetEnclosingSymbol() : nullptr;
        return owner ? owner : hit;
      }
    }
    if (symbol && symbol->IsSceneKind()) break;
    CDorvoObj* parent = o->GetParentObj();
    o = parent ? parent->GetEnclosingSymbol() : nullptr;
  }
  return nullptr;
}

bool CSceneObj::IsSelectionKeyedAtCurrentFrame() {
  CDorvoObj* leaf = GetSelectedLeafSymbol(false);
  if (leaf != this) return leaf && !leaf->IsSpriteObj();
  if (!HasSelection()) return false;
  const int c = m_currentFrame;
  for (CSymbolObj* child : ChildSymbols(*this, true)) {
    for (CEffectObj* e : EffectsOf(*child)) {
      if (e->GetStartFrame() <= c && c <= e->GetLastFrame() && c != e->GetLastActiveFrame()) return false;
    }
  }
  return true;
}

bool CSceneObj::IsCurrentFrameBeforeSelectionEffects() {
  if (GetSelectedLeafSymbol(false) != this || !HasSelection()) return false;
  for (CSymbolObj* child : ChildSymbols(*this, true)) {
    const std::vector<CEffectObj*> effects = EffectsOf(*child);
    if (!effects.empty() && effects.front()->GetStartFrame() <= m_currentFrame) return false;
  }
  return true;
}
