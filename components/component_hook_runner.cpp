// Running author-component hooks in the design-time script engine.
#include "components/component_hook_runner.h"

#include "components/design_time_access.h"

#include <optional>
#include <utility>
#include <vector>

#include "components/script_engine.h"
#include "components/values/qj_scope.h"
#include "model/component_hooks.h"
#include "model/component_texts.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/dorvo_script_object.h"
#include "model/object_id.h"
#include "model/script_bridge.h"
#include "model/symbol_change_guard.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"

namespace {

bool g_hookRunning = false;
CString g_lastError;
// Runs of the runner in progress: a hook's update travels on to the
// ancestors, whose runs must not clear the error the first one left.
int g_depth = 0;

class Nested {
 public:
  Nested() {
    if (g_depth++ == 0) g_lastError.Empty();
  }
  ~Nested() { --g_depth; }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;
};

const char16_t* HookLabel(int hook) {
  switch (hook) {
    case HOOK_UPDATE: return u"Update";
    case HOOK_WHEN_IDLE: return u"Idle";
    case HOOK_APPLY_BEFORE: return u"Apply Before";
    case HOOK_APPLY_AFTER: return u"Apply After";
    case HOOK_AFTER_OPEN: return u"After Open";
    case HOOK_BEFORE_SAVE: return u"Before Save";
    case HOOK_BEFORE_CLOSE: return u"Before Close";
    case HOOK_BEFORE_EXPORT: return u"Before Export";
    case HOOK_BEFORE_UPLOAD: return u"Before Upload";
    case HOOK_BUTTON1: return u"Button1";
    case HOOK_BUTTON2: return u"Button2";
    case HOOK_BUTTON3: return u"Button3";
    case HOOK_BUTTON4: return u"Button4";
    case HOOK_BUTTON5: return u"Button5";
    default: return u"";
  }
}

IDocRoot* DocOf(CDorvoObj& o) {
  CDorvoObj* root = o.GetDocObj();
  return root ? root->AsDocRoot() : nullptr;
}

// No hook runs on an object being deleted, nor on a document root whose
// document ignores component scripts.
bool MaySkip(CDorvoObj& o) {
  if (o.IsMarkedOrBeingDeleted()) return true;
  IDocRoot* doc = DocOf(o);
  return doc && o.GetDocObj() == &o && doc->IgnoresComponentScripts();
}

// Keeps the process-wide running flag for the time of one run.
class RunningFlag {
 public:
  RunningFlag() : m_old(g_hookRunning) { g_hookRunning = true; }
  ~RunningFlag() { g_hookRunning = m_old; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool m_old;
};

CString ContextName(CDorvoObj& o, int hook) {
  const CDorvoObj* symbol = &o;
  while (symbol && !symbol->IsSymbolObj()) symbol = symbol->GetParentObj();
  CString name = symbol ? symbol->GetFullPath() : CString();
  name += u"::";
  name += o.GetNameOrTypeName();
  name += u" ";
  name += HookLabel(hook);
  return name;
}

// What the user was editing when a hook began: the open timeline with its
// ancestors from the movie's root down, and that timeline's selected
// children in order with their expanded states. A hook may select, add and
// delete objects, so they are kept by run-time id, never by pointer.
struct EditingState {
  std::vector<ULONGLONG> chain;
  std::vector<std::pair<ULONGLONG, bool>> selected;
};

EditingState CaptureEditingState(CDorvoObj& o) {
  EditingState state;
  CDorvoObj* root = o.GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  CDorvoObj* timeline = doc ? doc->GetCurrentTimelineOpen() : nullptr;
  if (!timeline) return state;
  std::vector<ULONGLONG> up;
  CDorvoObj* top = nullptr;
  for (CDorvoObj* p = timeline; p; p = p->GetParentObj()) {
    up.push_back(p->GetRuntimeSerial());
    top = p;
  }
  if (top != root) return state;
  state.chain.assign(up.rbegin(), up.rend());
  CDorvoObjList list;
  timeline->CollectSelectionInOrder(list);
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CDorvoObj* c = list.GetNext(pos);
    state.selected.emplace_back(c->GetRuntimeSerial(), c->IsExpanded());
  }
  return state;
}

void SetExpandedAsBefore(CDorvoObj& c, bool expanded) {
  if (c.IsExpanded() != expanded) c.SetExpanded(expanded);
}

// Puts the open timeline and its selection back as the hook found them,
// as far as the objects are still there.
void RestoreEditingState(CDorvoObj& o, const EditingState& state) {
  if (state.chain.empty() || state.selected.empty()) return;
  CDorvoObj* above = FindObjectById(state.chain.front());
  if (!above || above != o.GetDocObj()) return;
  for (size_t i = 1; i < state.chain.size(); ++i) {
    CDorvoObj* entry = FindObjectById(state.chain[i]);
    POSITION pos = entry ? above->FindChild(entry) : nullptr;
    if (!pos) return;
    if (!above->HasSingleSelection() || above->GetFirstSelectedChild() != entry) above->SelectChildAt(pos);
    above = entry;
  }
  CDorvoObj* timeline = above;
  CDorvoObjList now;
  timeline->CollectSelectionInOrder(now);
  bool same = size_t(now.GetCount()) == state.selected.size();
  for (size_t i = 0; same && i < state.selected.size(); ++i) {
    CDorvoObj* c = FindObjectById(state.selected[i].first);
    same = c && timeline->IsChildObjectSelected(c);
  }
  if (same) {
    for (const auto& [id, expanded] : state.selected) {
      CDorvoObj* c = FindObjectById(id);
      if (c && c->HasSelection()) {
        c->ClearSelectionTree(false);
        SetExpandedAsBefore(*c, expanded);
      }
    }
    return;
  }
  timeline->ClearSelectionTree(false);
  // Each addition goes to the head of the selection: the last recorded
  // first gives the recorded order back.
  for (auto it = state.selected.rbegin(); it != state.selected.rend(); ++it) {
    const auto& [id, expanded] = *it;
    CDorvoObj* c = FindObjectById(id);
    POSITION pos = c ? timeline->FindChild(c) : nullptr;
    if (!pos) continue;
    timeline->AddToSelection(pos, true);
    SetExpandedAsBefore(*c, expanded);
  }
}

// Runs one hook's code in the scope; an empty code succeeds.
bool RunHookCode(CDorvoObj& o, CQJScope& scope, int hook, const CString& code) {
  bool ok = true;
  if (!code.IsEmpty()) {
    RunningFlag running;
    const EditingState editing = CaptureEditingState(o);
    ScriptRunResult r = RunScriptInScope(scope, code, true, ContextName(o, hook));
    RestoreEditingState(o, editing);
    ok = r.ok;
    if (!ok) {
      g_lastError = ContextName(o, hook) + u": " + r.message;
      if (r.line > 0) g_lastError += CString(u" (line ") + CString(std::to_string(r.line)) + u")";
      // Whoever ran the hook, the user learns that it failed: the message
      // goes to the script output and the status bar.
      TraceMessage(g_lastError);
      Services().SetStatusText(g_lastError);
    }
  }
  if (CQJObjectBase* p = o.GetParametersObject(false)) p->ClearChangedProperties();
  return ok;
}

bool ScopedStep(CDorvoObj& o, CQJScope& scope, int hook) {
  if (o.HooksFailed()) {
    // The hooks stay stopped until one of them is changed; the caller
    // still learns why nothing ran.
    if (g_lastError.IsEmpty())
      g_lastError = ContextName(o, hook) + u": not run, an earlier hook of this object failed";
    return false;
  }
  const bool epilogue = hook != HOOK_UPDATE && hook != HOOK_APPLY_AFTER && hook != HOOK_WHEN_IDLE;
  const CString code = BuildHookCode(o, o.GetHookText(hook), epilogue, hook == HOOK_UPDATE);
  // The hook's changes to the object's content are one change of the
  // object: its reference and transformation points are kept once around
  // the run, not around each child the hook adds or removes. Without code
  // nothing changes and the points are left alone: taking them off and
  // putting them back is not free of traces on the object and on every
  // instance of its library master (the origin an empty instance keeps).
  std::optional<SymbolChangeGuard> oneChange;
  if (!code.IsEmpty()) oneChange.emplace(&o);
  const bool ok = RunHookCode(o, scope, hook, code);
  o.SetHooksFailed(!ok);
  return ok;
}

bool RunWithScope(CDorvoObj& o, int hook) {
  o.SetScriptContextName(CString(HookLabel(hook)));
  // The hook's files and openers are those of its component.
  const ScriptAccessScope access(ScriptAccessOf(o));
  CQJScope scope;
  scope.Init(GetScriptObjectOf(o), nullptr);
  bool ok = true;
  if (hook == HOOK_UPDATE) {
    // An update travels from the master to the instance, then up through
    // every ancestor.
    if (o.IsLibraryInstance()) {
      if (CDorvoObj* master = o.GetLibraryMaster(); master && master != &o) master->RunUpdateEvent();
    }
    // Writes the update makes to the parameters are no changes to apply.
    CQJObjectBase* params = o.GetParametersObject(false);
    if (params) {
      params->ClearChangedProperties();
      params->SetTrackChanges(false);
    }
    ok = ScopedStep(o, scope, hook);
    if (params) {
      params->ClearChangedProperties();
      params->SetTrackChanges(true);
    }
    o.InvalidateHookCache();
    ScriptFrontEnd().SetScriptErrorSource(CString());
    if (CDorvoObj* parent = o.GetParentObj()) parent->RunUpdateEvent();
    return ok;
  }
  if (hook == HOOK_WHEN_IDLE) {
    const CString text = o.GetHookText(hook);
    if (!text.IsEmpty()) {
      RunningFlag running;
      ok = RunScriptInScope(scope, text, true, ContextName(o, hook)).ok;
    }
  } else {
    ok = ScopedStep(o, scope, hook);
  }
  o.InvalidateHookCache();
  ScriptFrontEnd().SetScriptErrorSource(CString());
  return ok;
}

class CComponentHookRunner : public IComponentHookRunner {
 public:
  bool RunHook(CDorvoObj* object, int hook) override {
    if (!object || hook < 0 || hook >= HOOK_COUNT || MaySkip(*object)) return true;
    Nested nested;
    return RunWithScope(*object, hook);
  }

  bool ApplyParameterChanges(CDorvoObj* object) override {
    if (!object || MaySkip(*object)) return true;
    Nested nested;
    CQJObjectBase* params = object->GetParametersObject(false);
    const CString kept = object->GetChangedParameterName();
    std::vector<CString> changed;
    if (params) params->GetChangedProperties(changed);
    bool ok = Apply(object);
    object->InvalidateHookCache();
    object->SetChangedParameterName(CString());
    object->SetLastParameterValue(CQJValue());
    for (const CString& name : changed) {
      if (name == kept || name.IsEmpty()) continue;
      object->SetChangedParameterName(name);
      ok = Apply(object) && ok;
    }
    object->SetChangedParameterName(CString());
    object->SetLastParameterValue(CQJValue());
    if (params) params->ClearChangedProperties();
    return ok;
  }

  bool Apply(CDorvoObj* object) override {
    if (!object || MaySkip(*object)) return true;
    Nested nested;
    if (object->IsLibraryInstance()) {
      if (CDorvoObj* master = object->GetLibraryMaster(); master && master != object) master->ApplyParameterChanges();
    }
    bool ok = RunWithScope(*object, HOOK_APPLY_BEFORE);
    object->ApplyChildren();
    ok = RunWithScope(*object, HOOK_APPLY_AFTER) && ok;
    return ok;
  }
};

}  // namespace

void InstallComponentHookRunner() {
  static CComponentHookRunner runner;
  // A runner already in place (a test's recorder of hook runs) stays.
  if (!GetComponentHookRunner()) SetComponentHookRunner(&runner);
}

CString GetLastComponentHookError() { return g_lastError; }
bool IsComponentHookRunning() { return g_hookRunning; }
