/*
 * Collects names from the movie's object tree as lists of text: target paths, frame labels,
 * scenes, script functions and library sounds. Most lists climb from an owner object to its
 * enclosing symbol, timeline or scene, then walk down through child lists, while the sounds come
 * from the library of the owner's document. The walks over nested clips and library folders
 * recurse under one shared depth limit. Labels and functions are read from a symbol's edit events
 * while a script lock is held. A null owner gives an empty list, except for target paths, which
 * still return their two fixed entries.
 */
#include "actions/action_suggestions.h"

#include <algorithm>

#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/media_core.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "model/util/target_paths.h"

namespace {

// Movies nest clips a few levels deep; a deeper chain (a damaged file) is
// not listed further.
constexpr int kMaxTargetDepth = 64;

bool CanAddress(const CDorvoObj* o) { return o->IsTimelineObj() || o->IsTarget(0); }

// A timeline whose names the paths run through: not a plain symbol, not a
// button state, and a timeline or a target.
bool IsTargetScope(const CDorvoObj* o) {
  // Null is tested first, so the result of EnclosingSymbol can be passed in unchecked.
  return o && !o->IsPlainSymbolObj() && !o->IsButtonState() && CanAddress(o);
}

// A name made of blanks alone comes back empty, and the callers skip it.
CString TrimmedName(const CDorvoObj* o) {
  CString name = o->GetQuotedName();
  name.Trim();
  return name;
}

// The targets of a container under a prefix: first the container's own
// targets, then, clip by clip, the deeper ones with their full relative
// paths; `exclude` is not descended into.
void ListContainerTargets(const CDorvoObj* container, const CString& prefix, const CDorvoObj* exclude,
                          bool spritesOnly, int depth, std::vector<CString>& out) {
  if (depth > kMaxTargetDepth) return;
  const CDorvoObjList& children = const_cast<CDorvoObj*>(container)->GetChildren();
  auto considered = [spritesOnly](const CDorvoObj* c) {
    return c && c->CanBeTarget() && (!spritesOnly || c->IsSpriteObj());
  };
  // Two passes put near targets before deep ones: named clips a (holding b) and c give "a", "c",
  // "a.b".
  for (POSITION p = children.GetHeadPosition(); p;) {
    const CDorvoObj* child = children.GetNext(p);
    if (!considered(child)) continue;
    const CString name = TrimmedName(child);
    if (!name.IsEmpty()) out.push_back(prefix + name);
  }
  for (POSITION p = children.GetHeadPosition(); p;) {
    const CDorvoObj* child = children.GetNext(p);
    // The excluded clip was still listed by name in the first pass; only its inside is left out.
    // Targets that are not sprites are never descended into.
    if (!considered(child) || !child->IsSpriteObj() || child == exclude) continue;
    const CString name = TrimmedName(child);
    // A clip without a name hides everything below it, because no path can be written through it.
    if (name.IsEmpty()) continue;
    ListContainerTargets(child, prefix + name + u".", exclude, spritesOnly, depth + 1, out);
  }
}

// Passing null through lets a caller hand in GetParent() directly, even at the top of the tree.
CDorvoObj* EnclosingSymbol(CDorvoObj* o) { return o ? o->GetEnclosingSymbol() : nullptr; }

// Appends to the list without looking for duplicates, so a label defined in two events appears
// twice. A label scene contributes its own name ahead of the labels in its events.
void AddTimelineLabels(CDorvoObj* timeline, std::vector<CString>& out) {
  if (const auto* scene = dynamic_cast<const CSceneObj*>(timeline); scene && scene->IsSceneObj() && scene->IsLabelScene()) {
    const CString name = scene->GetQuotedName();
    if (!name.IsEmpty()) out.push_back(name);
  }
  auto* symbol = dynamic_cast<CSymbolObj*>(timeline);
  if (!symbol) return;
  // Held until the function returns, so it covers the whole walk over the events.
  CSymbolScriptLock lock(symbol);
  CDorvoObjList& events = symbol->GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p;) {
    auto* event = dynamic_cast<CEventObj*>(events.GetNext(p));
    if (!event) continue;
    std::vector<CString> names;
    event->GetDefinedLabels(names);
    for (CString& n : names)
      if (!n.IsEmpty()) out.push_back(std::move(n));
  }
}

void AddLibrarySounds(CDorvoObj* folder, int depth, std::vector<CString>& out) {
  if (!folder || depth > kMaxTargetDepth) return;
  CDorvoObjList& items = folder->GetChildren();
  for (POSITION p = items.GetHeadPosition(); p;) {
    CDorvoObj* item = items.GetNext(p);
    if (!item) continue;
    const CSmartHandle<CMediaCore> core = item->GetMediaCoreOfItem();
    if (!core.IsNull()) {
      // Media with both sound and video frames is left out. An item that has a media core is never
      // searched for children.
      if (core->HasAudio() && core->GetVideoFrameCount() <= 0 && !item->GetName().IsEmpty())
        out.push_back(item->GetName());
    } else if (item->HasChildren()) {
      AddLibrarySounds(item, depth + 1, out);
    }
  }
}

}  // namespace

CDorvoObj* TargetListBase(CDorvoObj* owner) {
  CDorvoObj* o = owner;
  // The owner itself is tested first, so an addressable owner is its own base. The guard ends the
  // climb if the parent chain loops or is absurdly long; the owner is then returned unchanged.
  for (int guard = 0; o && guard < 1000; ++guard, o = o->GetParent())
    if (CanAddress(o)) return o;
  return owner;
}

std::vector<CString> ListTargetPaths(CDorvoObj* owner, bool spritesOnly) {
  std::vector<CString> out{CString(u"this"), CString()};
  CDorvoObj* base = TargetListBase(owner);
  if (!base) return out;
  CDorvoObj* scope = EnclosingSymbol(base);
  // Without a usable scope the relative paths are skipped, but the "_root" part below still runs.
  if (!IsTargetScope(scope)) scope = nullptr;
  if (scope) {
    ListContainerTargets(scope, CString(), nullptr, spritesOnly, 0, out);
    // Up the chain of timelines: each level adds "_parent".
    CString prefix;
    CDorvoObj* from = scope;
    for (int level = 0; level < kMaxTargetDepth; ++level) {
      CDorvoObj* next = EnclosingSymbol(from->GetParent());
      if (!next || next == from || next->IsPlainSymbolObj() || next->IsButtonState() || next->IsButtonObj() ||
          !CanAddress(next))
        break;
      // The prefix grows by one step per level and keeps its trailing dot: "_parent." first, then
      // "_parent._parent.".
      prefix += u"_parent";
      if (!prefix.IsEmpty() && prefix != u".") prefix += u".";
      // Left() cuts the trailing dot to name the parent itself. A parent that fails this test
      // still has its targets listed below.
      if (next->IsTarget(0) && (next->IsTimelineObj() || !spritesOnly)) out.push_back(prefix.Left(prefix.GetLength() - 1));
      // The timeline just left is excluded, since its contents were already listed with shorter
      // paths: "x" rather than "_parent.clip.x".
      ListContainerTargets(next, prefix, from, spritesOnly, 0, out);
      from = next;
    }
  }
  // "_root", and under it the background scene the current scene shows.
  CDorvoObj* scene = base->GetEnclosingScene();
  if (scene) {
    out.push_back(CString(u"_root"));
    const auto* sceneObj = dynamic_cast<const CSceneObj*>(scene);
    CDorvoObj* parent = scene->GetParent();
    if (sceneObj && !sceneObj->IsBackgroundScene() && parent) {
      CDorvoObjList& scenes = parent->GetChildren();
      const CDorvoObj* background = nullptr;
      for (POSITION p = scenes.GetHeadPosition(); p;) {
        const CDorvoObj* s = scenes.GetNext(p);
        // Stopping at the current scene, with later finds replacing earlier ones, picks the
        // nearest background before it. In the order B1, A, B2, C, with B1 and B2 as backgrounds,
        // A gets B1 and C gets B2.
        if (s == scene) break;
        const auto* candidate = dynamic_cast<const CSceneObj*>(s);
        if (candidate && candidate->IsSceneObj() && candidate->IsBackgroundScene()) background = candidate;
      }
      if (background) ListContainerTargets(background, CString(u"_root."), nullptr, spritesOnly, 0, out);
    }
  }
  return out;
}

std::vector<CString> ListFrameLabels(CDorvoObj* owner, const CString& target) {
  std::vector<CString> out;
  if (!owner) return out;
  CDorvoObj* timeline = owner->GetEnclosingTimeline();
  if (!timeline) return out;
  CDorvoObj* addressed = timeline;
  CString path = target;
  path.Trim();
  // An empty target and "this" both mean the owner's own timeline, so no lookup is made.
  if (!path.IsEmpty() && path != u"this") {
    addressed = timeline->FindObjectByTargetPath(MakeSlashTargetPath(path, false));
    // The movie's root is no timeline of its own.
    if (!addressed || (!addressed->GetParent() && !addressed->IsSymbolObj())) return out;
  }
  // The path may lead to an object that is not a timeline; the labels then come from the timeline
  // around it.
  CDorvoObj* t = addressed->GetEnclosingTimeline();
  if (!t) return out;
  // For a scene, the labels of all its sibling scenes are listed in order, not just its own.
  if (t->IsSceneObj()) {
    CDorvoObj* root = t->GetParent();
    if (!root) {
      AddTimelineLabels(t, out);
      return out;
    }
    CDorvoObjList& scenes = root->GetChildren();
    for (POSITION p = scenes.GetHeadPosition(); p;) {
      CDorvoObj* s = scenes.GetNext(p);
      if (s && s->IsSceneObj()) AddTimelineLabels(s, out);
    }
  } else {
    AddTimelineLabels(t, out);
  }
  return out;
}

std::vector<CString> ListSceneChoices(CDorvoObj* owner) {
  std::vector<CString> out;
  CDorvoObj* scene = owner ? owner->GetEnclosingScene() : nullptr;
  CDorvoObj* root = scene ? scene->GetParent() : nullptr;
  if (!root) return out;
  // Both count scenes only, including unnamed ones that are not listed. With three scenes, an
  // owner that is the second has position 1 and gets both previous and next; the first (0) gets no
  // previous, the third (2) no next.
  int position = -1, count = 0;
  CDorvoObjList& scenes = root->GetChildren();
  for (POSITION p = scenes.GetHeadPosition(); p;) {
    CDorvoObj* s = scenes.GetNext(p);
    if (!s || !s->IsSceneObj()) continue;
    if (s == owner) position = count;
    ++count;
    const CString name = s->GetName();
    if (!name.IsEmpty()) out.push_back(name);
  }
  if (count > 1) {
    out.emplace_back(u"<current scene>");
    out.emplace_back(u"<first scene>");
    out.emplace_back(u"<last scene>");
    if (position > 0) out.emplace_back(u"<previous scene>");
    // Not one of the scenes (an object inside one): the next scene is
    // still offered, as the position (-1) is below the last.
    if (position < count - 1) out.emplace_back(u"<next scene>");
  }
  return out;
}

std::vector<CString> ListScriptFunctions(CDorvoObj* owner) {
  std::vector<CString> out;
  // The movie's own script calls the functions of the scene it shows: the
  // selected scene, else the first.
  if (owner && owner->IsDocObj()) {
    CDorvoObj* scene = owner->GetFirstSelectedChild();
    if (!scene || !scene->IsSceneObj()) {
      scene = nullptr;
      CDorvoObjList& scenes = owner->GetChildren();
      for (POSITION p = scenes.GetHeadPosition(); p && !scene;) {
        CDorvoObj* child = scenes.GetNext(p);
        if (child && child->IsSceneObj()) scene = child;
      }
    }
    // Null when the movie has no scene; the lookups below then end in an empty list.
    owner = scene;
  }
  CDorvoObj* scope = EnclosingSymbol(owner);
  // An instance's functions are those of the library symbol it shows.
  if (scope && scope->IsLibraryInstance()) scope = scope->GetLibraryMasterDeep();
  auto* symbol = dynamic_cast<CSymbolObj*>(scope);
  if (!symbol) return out;
  CSymbolScriptLock lock(symbol);
  CDorvoObjList& events = symbol->GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p;) {
    auto* event = dynamic_cast<CEventObj*>(events.GetNext(p));
    if (!event || !event->IsFunction()) continue;
    // The header from the name on: "move (dx, dy) : Number", "unnamed ()".
    const CString header = event->GetHeaderText();
    const int at = header.Find(CString(u"function "));
    if (at < 0) continue;
    // "function " is 9 characters long, so "function move (dx)" found at 0 leaves "move (dx)".
    CString entry = header.Mid(at + 9);
    entry.Trim();
    // Whole headers are compared, so two functions of the same name with different parameters both
    // stay.
    if (!entry.IsEmpty() && std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  }
  return out;
}

std::vector<CString> ListLibrarySounds(CDorvoObj* anyObjectOfTheMovie) {
  std::vector<CString> out;
  IDocRoot* doc = anyObjectOfTheMovie ? anyObjectOfTheMovie->GetDocRootInterface() : nullptr;
  if (doc) AddLibrarySounds(doc->GetLibrary(), 0, out);
  return out;
}
