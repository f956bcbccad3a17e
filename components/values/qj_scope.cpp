/*
 * Resolves script names to the objects that hold them, and hands running text and calls to global
 * functions over to the engine's installed services. Lookup and assignment walk a chain of
 * candidate objects and stop at the first that accepts the name; the handle they return is that
 * object. CallFunction rests on the same lookup and calls the method on the holder. A dotted name
 * resolves its head here and its rest in a temporary scope made for the head's object. The service
 * table and the depth counter are shared by all scopes.
 */
#include "components/values/qj_scope.h"

#include "components/values/qj_classes.h"

namespace {

QJEngineServices g_services;

// Dotted names nest scopes; a hostile name of thousands of parts would
// otherwise nest as deep.
constexpr int kMaxNameParts = 64;
int g_dottedDepth = 0;

struct DottedDepth {
  DottedDepth() { ++g_dottedDepth; }
  ~DottedDepth() { --g_dottedDepth; }
  DottedDepth(const DottedDepth&) = delete;
  DottedDepth& operator=(const DottedDepth&) = delete;
};

// Splits "head.rest" at the first '.' at position 1 or later.
bool SplitDotted(const CString& name, CString& head, CString& rest) {
  // Starting at position 1 keeps a leading dot in the head: "a.b.c" gives "a" and "b.c", ".a.b"
  // gives ".a" and "b".
  const int dot = name.Find(u'.', 1);
  if (dot < 1) return false;
  head = name.Left(dot);
  rest = name.Mid(dot + 1);
  return true;
}

CQJObjectHandle NewLocals(CQJObjectBase* global) {
  CQJObjectHandle h(new CQJObjectBase(global));
  return h;
}

}  // namespace

void SetQJEngineServices(const QJEngineServices& services) { g_services = services; }
const QJEngineServices& GetQJEngineServices() { return g_services; }

// The process-wide global is asked for only when no global is given and the engine has installed
// its service; otherwise the scope ends up without one.
void CQJScope::Init(const CQJObjectHandle& object, CQJObjectBase* global) {
  m_processGlobal.Reset();
  m_global = global;
  if (!global && g_services.processGlobal) m_processGlobal = g_services.processGlobal();
  m_scopeObject = object;
  m_this = object;
  m_activeFunction.Reset();
  // Must come after the global is settled, because the new locals object is created with
  // GetGlobal().
  SetLocals(NewLocals(GetGlobal()));
}

void CQJScope::InitForObject(const CQJObjectHandle& object) {
  m_global = nullptr;
  m_processGlobal.Reset();
  m_scopeObject = object;
  m_this = object;
  SetLocals(CQJObjectHandle());
  m_activeFunction.Reset();
}

CQJObjectBase* CQJScope::GetGlobal() const { return m_global ? m_global : m_processGlobal.GetPointer(); }

CQJObjectHandle CQJScope::LookupVariable(const CString& nameIn, CQJValue& out) {
  CString head, rest;
  if (SplitDotted(nameIn, head, rest)) {
    // Lookup and assignment share the counter, so the 65th split nested in one name is refused.
    if (g_dottedDepth >= kMaxNameParts) return CQJObjectHandle();
    DottedDepth depth;
    CQJValue headValue;
    // The head goes through the whole chain of this scope; only the rest is confined to the object
    // found.
    if (!LookupVariable(head, headValue).GetPointer()) return CQJObjectHandle();
    CQJObjectBase* o = headValue.GetObject();
    if (!o) {
      // A member of a string or number: nothing.
      return CQJObjectHandle();
    }
    // With no locals and no global, a missing member does not fall through to an outer variable of
    // the same name. "a.this" yields the object of "a".
    CQJScope inner;
    inner.InitForObject(headValue.ToObjectHandle());
    return inner.LookupVariable(rest, out);
  }
  CString buffer;
  CQJObjectBase* const global = GetGlobal();
  const CString& name = global ? global->NormalizedKey(nameIn, buffer) : nameIn;
  // Tested ahead of the locals, so no variable of that name can shadow it in a lookup.
  if (name == u"this") {
    out = CQJValue(m_this);
    return m_this.GetPointer() ? m_this : CQJObjectHandle();
  }
  if (CQJObjectBase* locals = m_locals.GetPointer()) {
    if (locals->GetProperty(name, out, false)) return m_locals;
  }
  // The cast gives null when no function is active, which skips this step.
  if (auto* f = dynamic_cast<CQJFunction*>(m_activeFunction.GetPointer())) {
    const CQJObjectHandle& defining = f->GetDefiningLocals();
    if (defining.GetPointer() && defining->GetProperty(name, out, false)) return defining;
  }
  if (CQJObjectBase* o = m_scopeObject.GetPointer()) {
    if (o->GetProperty(name, out, false)) return m_scopeObject;
  }
  if (global && global->GetProperty(name, out, false)) return CQJObjectHandle(global);
  return CQJObjectHandle();
}

// Locals and defining locals take the value only if they already have the name. The scope object
// comes last and may create it, so a new name lands there.
CQJObjectHandle CQJScope::AssignVariable(const CString& nameIn, const CQJValue& value) {
  CString head, rest;
  if (SplitDotted(nameIn, head, rest)) {
    if (g_dottedDepth >= kMaxNameParts) return CQJObjectHandle();
    DottedDepth depth;
    CQJValue headValue;
    // The returned holder can be ignored: when the head is not found, headValue stays undefined
    // and the next test refuses.
    LookupVariable(head, headValue);
    if (!headValue.GetObject()) return CQJObjectHandle();
    CQJScope inner;
    if (HoldsProcessGlobal()) {
      inner.Init(headValue.ToObjectHandle(), nullptr);
    } else {
      inner.InitForObject(headValue.ToObjectHandle());
    }
    // Drops the locals that Init has made, leaving the object itself as the target for the rest.
    inner.SetLocals(CQJObjectHandle());
    return inner.AssignVariable(rest, value);
  }
  CString buffer;
  const CQJObjectBase* const global = GetGlobal();
  const CString& name = global ? global->NormalizedKey(nameIn, buffer) : nameIn;
  if (CQJObjectBase* locals = m_locals.GetPointer()) {
    if (locals->SetProperty(name, value, true)) return m_locals;
  }
  if (auto* f = dynamic_cast<CQJFunction*>(m_activeFunction.GetPointer())) {
    const CQJObjectHandle& defining = f->GetDefiningLocals();
    if (defining.GetPointer() && defining->SetProperty(name, value, true)) return defining;
  }
  if (CQJObjectBase* o = m_scopeObject.GetPointer()) {
    if (o->SetProperty(name, value, false)) return m_scopeObject;
  }
  return CQJObjectHandle();
}

CQJValue CQJScope::GetVariable(const CString& name) {
  CQJValue v;
  LookupVariable(name, v);
  return v;
}

CQJValue CQJScope::CallFunction(const CString& name, const CQJValueArray& args) {
  CQJValue found;
  // The handle keeps the holder alive during the call; the found value itself is not used.
  CQJObjectHandle holder = LookupVariable(name, found);
  CQJValue result;
  if (CQJObjectBase* o = holder.GetPointer()) {
    o->CallMethod(result, this, name, args);
    return result;
  }
  if (g_services.callGlobalFunction) g_services.callGlobalFunction(result, this, name, args);
  return result;
}

CQJValue CQJScope::Evaluate(const CString& text, bool& success) {
  CQJValue result;
  if (text.IsEmpty() || !g_services.runText) {
    success = false;
    return result;
  }
  success = g_services.runText(result, *this, text, false);
  return result;
}

CQJValue CQJScope::Execute(const CString& text, bool& success) {
  CQJValue result;
  if (text.IsEmpty()) {
    success = true;
    return result;
  }
  // Tested after the empty text, which therefore succeeds even without an engine.
  if (!g_services.runText) {
    success = false;
    return result;
  }
  success = g_services.runText(result, *this, text, true);
  return result;
}
