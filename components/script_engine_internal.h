// What the engine's units share: the running bounds, the classes of the
// global object, the built-in method tables and the calls between them.
#pragma once

#include "components/script_engine.h"
#include "components/values/qj_array.h"
#include "components/values/qj_classes.h"

class CScript;

// ---- bounds of the running script ----

// Stops the run: the message goes to the run's result. Not catchable by
// scripts.
struct ScriptAbort {};
// A value thrown by the script's throw statement.
struct ScriptThrow {
  CQJValue value;
  int line = 0;
};

// Counts one operation (and checks the other bounds now and then).
void ChargeScriptOperations(long long n = 1);
// Stops the run with `message`.
[[noreturn]] void AbortScript(const CString& message);
// A string that grew past the bound stops the run.
void CheckScriptStringLength(long long length);

// ---- the global object and its classes ----

enum class QJClassKind { kObject, kFunction, kArray, kMath, kFileSpec, kString, kTimer, kTextFormat };

// A class: a function whose "prototype" holds the prototype of its
// instances; Math, String, Timer, FileSpec and TextFormat answer only their
// static routines.
class CQJClass : public CQJFunctionNative {
 public:
  CQJClass(CQJObjectBase* global, QJClassKind kind) : CQJFunctionNative(global), m_kind(kind) {}
  QJClassKind GetKind() const { return m_kind; }
  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override;
  void CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name, const CQJValueArray& args) override;
  // Called as a function: "String" converts, "Array" and "Object" make a new
  // instance; the other classes give undefined.
  void Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) override;
  void FinishInitialization() override;

 private:
  QJClassKind m_kind;
};

// The process-wide global object: registers the classes, answers "trace",
// "_global" and "_app", and keeps the list of the engine objects alive.
class CQJEngineGlobal : public CQJGlobal {
 public:
  CQJEngineGlobal();
  ~CQJEngineGlobal() override;
  void Initialize() override;
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;
  void CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name, const CQJValueArray& args) override;
  void LinkLiveObject(CQJObjectBase* object) override;
  void UnlinkLiveObject(CQJObjectBase* object) override;
  void Destroy() override;

  void Reset();
  long long GetLiveCount() const { return m_liveCount; }
  CQJObjectHandle GetClass(QJClassKind kind) const;
  const CQJObjectHandle& GetObjectPrototype() const { return m_objectPrototype; }
  CQJObjectHandle m_app;

 private:
  void Clear() override;
  void Register();
  void DestroyLiveObjects(bool keepKept);

  CQJObjectHandle m_objectPrototype, m_functionPrototype;
  CQJObjectHandle m_classes[8];
  mutable CQJObjectHandle m_trace;
  CQJObjectBase* m_liveHead = nullptr;
  long long m_liveCount = 0;
};

CQJEngineGlobal* EngineGlobal();
// Links a new object to its class of the process global and initialises it.
CQJObjectHandle NewLinkedObject(CQJObjectBase* object, QJClassKind kind);

// A function written in script.
class CQJScriptFunction : public CQJFunctionScripted {
 public:
  using CQJFunctionScripted::CQJFunctionScripted;
  void Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) override;
  std::vector<CString> parameters;
  CQJValueArray defaults;
  CSmartHandle<CScript> body;
};

// Installs the engine behind the movie model's script bridge and the
// effects' expression engine, and its classes for loading.
void InstallScriptEngineHosts();

// ---- calls ----

// The general method call of a script object (installed into the objects).
void CallScriptMethod(CQJValue& result, CQJScope* callerScope, CQJObjectBase& object, const CString& name,
                      const CQJValueArray& args);
// Invokes `function` in a fresh method scope.
void InvokeInMethodScope(CQJValue& result, CQJScope* callerScope, CQJObjectBase& function,
                         const CQJObjectHandle& thisObject, const CQJValueArray& args);
// The global functions by name.
void CallGlobalFunction(CQJValue& result, CQJScope* scope, const CString& name, const CQJValueArray& args);
// Methods of a value: toString, toScript, valueOf, then string methods for a
// string and the object's CallMethod for an object.
void CallValueMethod(CQJValue& result, CQJScope* scope, const CQJValue& value, const CString& name,
                     const CQJValueArray& args);
// The built-in tables; false when the name is not in the table.
bool CallMathRoutine(CQJValue& result, const CString& name, const CQJValueArray& args);
bool CallStringStatic(CQJValue& result, const CString& name, const CQJValueArray& args);
bool CallStringMethod(CQJValue& result, const CString& text, const CString& name, const CQJValueArray& args);
bool CallArrayMethod(CQJValue& result, CQJArray& array, const CString& name, const CQJValueArray& args);
bool CallFileSpecRoutine(CQJValue& result, const CString& name, const CQJValueArray& args);
// readTextFile ... createTemporaryFolder; false when the name is none of them.
bool CallFileFunction(CQJValue& result, const CString& name, const CQJValueArray& args);
int ScriptTicks();
// The trace routine: joins the arguments' source texts with ",", writes the
// line to the trace output and answers it.
CQJValue ScriptTrace(CQJScope* scope, const CQJValueArray& args);
