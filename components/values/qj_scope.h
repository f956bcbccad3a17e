// CQJScope: the name-resolution context of one evaluation, hook run or call of
// the design-time script engine. Unqualified names are looked up in "this",
// the locals, the locals of the scope the running function was made in, the
// scope object and last the global object; assignment never creates a name
// on the global. A scope lives on its caller's stack and is never shared.
//
// The running of script text, the process-wide global object and the global
// functions belong to the engine (components/script_engine.h), which installs
// them here; without the engine a scope still resolves names.
#pragma once

#include "components/values/qj_object.h"

class CQJScope {
 public:
  CQJScope() = default;
  CQJScope(const CQJScope&) = delete;
  CQJScope& operator=(const CQJScope&) = delete;
  virtual ~CQJScope() = default;

  // Scope object and "this" become `object`; fresh empty locals. A null
  // `global` takes the process-wide global object (kept alive by the scope).
  void Init(const CQJObjectHandle& object, CQJObjectBase* global);
  // Evaluation inside one object: no global, no locals.
  void InitForObject(const CQJObjectHandle& object);

  // The object on which the name was found (null: not found, `out`
  // unchanged). "a.b.c" resolves part by part.
  virtual CQJObjectHandle LookupVariable(const CString& name, CQJValue& out);
  // The object that took the value (null: refused).
  virtual CQJObjectHandle AssignVariable(const CString& name, const CQJValue& value);
  virtual CQJValue GetVariable(const CString& name);
  // The function found under the name, or else the global function of that
  // name.
  virtual CQJValue CallFunction(const CString& name, const CQJValueArray& args);
  CQJValue CallFunctionWithoutArguments(const CString& name) { return CallFunction(name, CQJValueArray()); }
  // An expression: an empty text fails. Statements: an empty text succeeds.
  virtual CQJValue Evaluate(const CString& text, bool& success);
  virtual CQJValue Execute(const CString& text, bool& success);

  // The global object names resolve in last: the given one or the
  // process-wide one (null for a scope made for one object).
  CQJObjectBase* GetGlobal() const;
  // The global given to Init (null when the process-wide one was taken).
  CQJObjectBase* GetGivenGlobal() const { return m_global; }
  bool HoldsProcessGlobal() const { return m_processGlobal.GetPointer() != nullptr; }
  const CQJObjectHandle& GetScopeObject() const { return m_scopeObject; }
  const CQJObjectHandle& GetLocals() const { return m_locals; }
  // The locals object itself (held by the scope), without asking the
  // handle registry: name lookups ask for it on every access.
  CQJObjectBase* GetLocalsObject() const { return m_pLocals; }
  const CQJObjectHandle& GetThis() const { return m_this; }
  const CQJObjectHandle& GetActiveFunction() const { return m_activeFunction; }
  void SetScopeObject(const CQJObjectHandle& h) { m_scopeObject = h; }
  void SetThis(const CQJObjectHandle& h) { m_this = h; }
  void SetLocals(const CQJObjectHandle& h) {
    m_locals = h;
    m_pLocals = m_locals.GetPointer();
  }
  void SetActiveFunction(const CQJObjectHandle& h) { m_activeFunction = h; }

 private:
  CQJObjectBase* m_global = nullptr;
  CQJObjectHandle m_processGlobal;
  CQJObjectHandle m_scopeObject;
  CQJObjectHandle m_locals;
  CQJObjectBase* m_pLocals = nullptr;
  CQJObjectHandle m_this;
  CQJObjectHandle m_activeFunction;
};

// What the engine installs into scopes and objects.
struct QJEngineServices {
  // The process-wide global object, made on first use.
  CQJObjectHandle (*processGlobal)() = nullptr;
  // A plain function name that no variable holds.
  void (*callGlobalFunction)(CQJValue& result, CQJScope* scope, const CString& name,
                             const CQJValueArray& args) = nullptr;
  // Runs text in the scope as an expression or as statements; false on an
  // error (reported by the engine).
  bool (*runText)(CQJValue& result, CQJScope& scope, const CString& text, bool asStatements) = nullptr;
  // The general method call of a script object: its built-in methods, then
  // the function found under the name, invoked in a method scope.
  void (*callMethod)(CQJValue& result, CQJScope* callerScope, CQJObjectBase& object, const CString& name,
                     const CQJValueArray& args) = nullptr;
};
void SetQJEngineServices(const QJEngineServices& services);
const QJEngineServices& GetQJEngineServices();
