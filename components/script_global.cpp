// The process-wide global object of the design-time engine and its classes.
#include <limits>
#include <utility>

#include "components/script_engine_internal.h"

namespace {

// EngineGlobal tests and returns the raw pointer; the handle beside it is set together with it and
// is what GetScriptEngineGlobal gives out.
CQJEngineGlobal* g_global = nullptr;
CQJObjectHandle g_globalHandle;

// The position of a name is its QJClassKind value: Register publishes m_classes[i] under
// kClassNames[i], so this order has to follow the enumeration.
const char16_t* const kClassNames[] = {u"Object", u"Function", u"Array", u"Math",
                                       u"FileSpec", u"String", u"Timer", u"TextFormat"};

}  // namespace

CQJEngineGlobal* EngineGlobal() {
  if (!g_global) {
    // Whatever reaches the global first (a host making an object, a scope)
    // finds the engine's services in place.
    InstallDesignTimeScriptEngine();
    // Pointer and handle are set before Initialize runs, so a call that comes back to EngineGlobal
    // while the classes are being registered gets this object instead of making a second one.
    g_global = new CQJEngineGlobal();
    g_globalHandle.SetPointer(g_global);
    g_global->Initialize();
  }
  return g_global;
}

CQJObjectHandle GetScriptEngineGlobal() {
  // Called for its side effect: without it the handle could still be empty.
  EngineGlobal();
  return g_globalHandle;
}

CQJObjectHandle NewLinkedObject(CQJObjectBase* object, QJClassKind kind) {
  // The handle is taken before anything else, so the new object has a holder while its class is
  // looked up and linked.
  CQJObjectHandle h(object);
  if (auto* o = dynamic_cast<CQJObject*>(object)) {
    // Between Clear and Register the class handles are empty; an object made then, or one that is
    // no CQJObject, gets a plain Initialize instead of a class link.
    const CQJObjectHandle cls = EngineGlobal()->GetClass(kind);
    if (cls.GetPointer()) {
      o->LinkToClass(cls);
      return h;
    }
  }
  object->Initialize();
  return h;
}

CQJObjectHandle NewScriptObject() { return NewLinkedObject(new CQJObject(EngineGlobal()), QJClassKind::kObject); }
CQJObjectHandle NewScriptArray() { return NewLinkedObject(new CQJArray(EngineGlobal()), QJClassKind::kArray); }

CQJValue MakeScriptFunction(ScriptNativeFunction callback) {
  CQJEngineGlobal* global = EngineGlobal();
  auto* f = new CQJFunctionNative(global, callback);
  CQJObjectHandle h(f);
  f->LinkToClass(global->GetClass(QJClassKind::kFunction));
  return CQJValue(h);
}

// Empties and refills the same object, so pointers and handles obtained earlier still refer to the
// global.
void ResetScriptEngineGlobal() { EngineGlobal()->Reset(); }

void SetScriptGlobalName(const CString& name, const CQJValue& value) {
  CQJEngineGlobal* g = EngineGlobal();
  // The second argument sets attributes and the third clears them. An earlier call left the name
  // permanent, so that is lifted before the value is replaced or deleted.
  g->SetPropertyAttributes(name, 0, QJ_ATTR_READONLY | QJ_ATTR_PERMANENT);
  // Null and undefined remove the name instead of storing such a value.
  if (value.IsNull() || value.IsUndefined()) {
    g->DeleteProperty(name, true);
    return;
  }
  g->SetProperty(name, value, false);
  g->SetPropertyAttributes(name, QJ_ATTR_PERMANENT | QJ_ATTR_HIDDEN, 0);
}

// Scripts read this handle as _app. Clear does not touch m_app, so the handle itself outlasts a
// Reset.
void SetScriptApplicationObject(const CQJObjectHandle& app) { EngineGlobal()->m_app = app; }

// ---------------------------------------------------------------------------
// Classes

CQJObjectBase* CQJClass::CreateInstance(CQJObjectBase* global) const {
  // The four kinds listed can be instantiated; for the others, such as Math or Timer, the result
  // is nullptr and has to be tested.
  switch (m_kind) {
    case QJClassKind::kObject: return new CQJObject(global);
    case QJClassKind::kArray: return new CQJArray(global);
    case QJClassKind::kFunction: return new CQJFunction(global);
    case QJClassKind::kTextFormat: return new CQJTextFormat(global);
    default: return nullptr;
  }
}

void CQJClass::CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name, const CQJValueArray& args) {
  result = CQJValue();
  switch (m_kind) {
    case QJClassKind::kMath: CallMathRoutine(result, name, args); return;
    case QJClassKind::kString: CallStringStatic(result, name, args); return;
    case QJClassKind::kTimer:
      // A name other than ticks leaves the default value set above, and the call is not passed on
      // to CQJFunction.
      if (name == u"ticks") result = CQJValue(ScriptTicks());
      return;
    case QJClassKind::kFileSpec: CallFileSpecRoutine(result, name, args); return;
    case QJClassKind::kTextFormat: return;
    default: CQJFunction::CallMethod(result, callerScope, name, args); return;
  }
}

void CQJClass::Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) {
  result = CQJValue();
  switch (m_kind) {
    case QJClassKind::kString: CallGlobalFunction(result, scope, CString(u"String"), args); return;
    case QJClassKind::kObject: result = CQJValue(NewScriptObject()); return;
    case QJClassKind::kArray: {
      CQJObjectHandle h = NewScriptArray();
      auto* a = static_cast<CQJArray*>(h.GetPointer());
      // Arguments become elements in order, so Array(5) gives one element holding 5, not five
      // empty ones.
      for (size_t i = 0; i < args.size(); ++i) a->SetElement(int(i), args[i]);
      result = CQJValue(h);
      return;
    }
    default: return;
  }
}

void CQJClass::FinishInitialization() {
  if (m_kind == QJClassKind::kArray) {
    // The values are separate bits and can be combined: NUMERIC with DESCENDING is 16 + 2 = 18.
    static const std::pair<const char16_t*, int> constants[] = {
        {u"CASEINSENSITIVE", 1}, {u"DESCENDING", 2}, {u"UNIQUESORT", 4}, {u"RETURNINDEXEDARRAY", 8}, {u"NUMERIC", 16}};
    for (const auto& c : constants) CQJObjectBase::SetProperty(CString(c.first), CQJValue(c.second), false);
  }
  CQJFunctionNative::FinishInitialization();
}

// ---------------------------------------------------------------------------
// The global object

CQJEngineGlobal::CQJEngineGlobal() : CQJGlobal(nullptr) {}

CQJEngineGlobal::~CQJEngineGlobal() = default;

// The global object lives until the process ends: engine objects that
// outlive the registry's clean-up still unlink themselves from it.
void CQJEngineGlobal::Destroy() { CQJObjectBase::Clear(); }

void CQJEngineGlobal::Initialize() { Register(); }

// The kind is used directly as the index, so it must be one of the eight that Register fills.
CQJObjectHandle CQJEngineGlobal::GetClass(QJClassKind kind) const { return m_classes[int(kind)]; }

void CQJEngineGlobal::Register() {
  SetAllPropertyAttributes(QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT, 0);
  // Made once and reused by later calls: DestroyLiveObjects(true) passes over both prototypes when
  // Reset clears the engine.
  if (!m_objectPrototype.GetPointer()) {
    m_objectPrototype = CQJObjectHandle(new CQJObject(this));
    m_functionPrototype = CQJObjectHandle(new CQJObject(this));
  }
  // All eight classes have to exist before the next loop, which links each of them, Function
  // included, to the Function class.
  for (int i = 0; i < 8; ++i) m_classes[i] = CQJObjectHandle(new CQJClass(this, QJClassKind(i)));
  const CQJObjectHandle& objectClass = m_classes[int(QJClassKind::kObject)];
  const CQJObjectHandle& functionClass = m_classes[int(QJClassKind::kFunction)];
  m_objectPrototype->SetConstructor(objectClass);
  // Lookups on a function go on from the function prototype to the object prototype.
  m_functionPrototype->SetProto(m_objectPrototype);
  for (int i = 0; i < 8; ++i) {
    auto* cls = static_cast<CQJClass*>(m_classes[i].GetPointer());
    const QJClassKind kind = QJClassKind(i);
    if (kind == QJClassKind::kFunction) {
      cls->SetPrototype(m_functionPrototype);
    } else if (kind == QJClassKind::kArray) {
      // Array gets a prototype of its own, so what is added for arrays does not show on other
      // objects; its chain still ends at the object prototype.
      CQJObjectHandle proto(new CQJObject(this));
      proto->SetConstructor(m_classes[i]);
      proto->SetProto(m_objectPrototype);
      proto->SetAllPropertyAttributes(QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT | QJ_ATTR_READONLY, 0);
      cls->SetPrototype(proto);
    } else {
      // The remaining kinds share one prototype, whose constructor stays Object.
      cls->SetPrototype(m_objectPrototype);
    }
    cls->LinkToClass(functionClass);
  }
  for (int i = 0; i < 8; ++i) {
    const CString name(kClassNames[i]);
    // Each name is unlocked, written here and locked again by the loop at the end of this method.
    SetPropertyAttributes(name, 0, QJ_ATTR_READONLY | QJ_ATTR_PERMANENT);
    CQJObjectBase::SetProperty(name, CQJValue(m_classes[i]), false);
  }
  // The number values every script knows by name.
  for (const auto& [name, value] : {std::pair<const char16_t*, double>{u"NaN", std::numeric_limits<double>::quiet_NaN()},
                                    {u"Infinity", std::numeric_limits<double>::infinity()}}) {
    SetPropertyAttributes(CString(name), 0, QJ_ATTR_READONLY | QJ_ATTR_PERMANENT);
    CQJObjectBase::SetProperty(CString(name), CQJValue(value), false);
    SetPropertyAttributes(CString(name), QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT | QJ_ATTR_READONLY, 0);
  }
  for (int i = 0; i < 8; ++i) SetPropertyAttributes(CString(kClassNames[i]), QJ_ATTR_PERMANENT | QJ_ATTR_READONLY, 0);
}

bool CQJEngineGlobal::GetProperty(const CString& name, CQJValue& out, bool ownOnly) const {
  if (name == u"trace") {
    // The function object is built on the first read. Clear drops it, so after a Reset a new one
    // is linked to the new Function class.
    if (!m_trace.GetPointer()) {
      m_trace = CQJObjectHandle(new CQJFunctionNative(const_cast<CQJEngineGlobal*>(this), &ScriptTrace));
      static_cast<CQJObject*>(m_trace.GetPointer())->LinkToClass(m_classes[int(QJClassKind::kFunction)]);
    }
    out = CQJValue(m_trace);
    return true;
  }
  if (name == u"_app") {
    out = CQJValue(m_app);
    return true;
  }
  return CQJGlobal::GetProperty(name, out, ownOnly);
}

void CQJEngineGlobal::CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name,
                                 const CQJValueArray& args) {
  // A direct call needs no function object and hands ScriptTrace the caller's scope.
  if (name == u"trace") {
    result = ScriptTrace(callerScope, args);
    return;
  }
  CQJGlobal::CallMethod(result, callerScope, name, args);
}

void CQJEngineGlobal::LinkLiveObject(CQJObjectBase* object) {
  // New objects go in at the head. The links are raw pointers and keep nothing alive, so an object
  // has to be unlinked before it goes.
  object->m_pPrevLive = nullptr;
  object->m_pNextLive = m_liveHead;
  if (m_liveHead) m_liveHead->m_pPrevLive = object;
  m_liveHead = object;
  ++m_liveCount;
}

void CQJEngineGlobal::UnlinkLiveObject(CQJObjectBase* object) {
  if (object->m_pPrevLive) {
    object->m_pPrevLive->m_pNextLive = object->m_pNextLive;
  } else if (m_liveHead == object) {
    m_liveHead = object->m_pNextLive;
  } else {
    // With no predecessor and not at the head, the object is not listed; a second unlink therefore
    // ends here and leaves the count right.
    return;  // not in the list
  }
  if (object->m_pNextLive) object->m_pNextLive->m_pPrevLive = object->m_pPrevLive;
  object->m_pNextLive = object->m_pPrevLive = nullptr;
  --m_liveCount;
}

void CQJEngineGlobal::Clear() {
  CQJObjectBase::Clear();
  // The engine's own handles go first, so they do not keep the old classes alive through the
  // clean-up below.
  for (CQJObjectHandle& c : m_classes) c.Reset();
  m_trace.Reset();
  DestroyLiveObjects(true);
}

// Objects that refer to one another in a cycle never lose their last
// handle: emptying every live object breaks the cycles, and what no one
// outside holds then goes. Objects still held from outside stay, empty.
void CQJEngineGlobal::DestroyLiveObjects(bool keepKept) {
  // Handles are collected before anything is emptied: clearing one object can release others and
  // change the list during the walk. They hold every collected object until live.clear().
  std::vector<CQJObjectHandle> live;
  live.reserve(size_t(m_liveCount));
  for (CQJObjectBase* o = m_liveHead; o; o = o->m_pNextLive) {
    if (keepKept && (o == m_objectPrototype.GetPointer() || o == m_functionPrototype.GetPointer())) continue;
    live.emplace_back(o);
  }
  for (CQJObjectHandle& h : live) {
    if (CQJObjectBase* o = h.GetPointer()) o->Clear();
  }
  live.clear();
}

void CQJEngineGlobal::Reset() {
  Clear();
  Register();
}
