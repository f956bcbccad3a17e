// The design-time script engine: runs script text inside the editor (the
// hooks of components, the script properties of movie objects, the
// expressions of effects) over the script front end's syntax tree, in a
// CQJScope (components/values/qj_scope.h). Every run is bounded: it stops
// with a message when it exceeds its operations, time, call depth, live
// objects or string length, so that a hostile script cannot hang or crash
// the editor.
#pragma once

#include "components/values/qj_scope.h"
#include "platform/cstring.h"

// Bounds of one run (a nested run shares the bounds of the run around it).
struct ScriptRunLimits {
  long long maxOperations = 50000000;  // node evaluations and loop turns
  int maxMilliseconds = 10000;         // wall time
  int maxCallDepth = 200;              // nested function calls
  long long maxLiveObjects = 2000000;  // engine objects alive at once
  int maxStringLength = 1 << 24;       // UTF-16 units of one string
};

// The outcome of a run: the value, or the error with its line (1-based in the
// run's text; 0 when the error has no place).
struct ScriptRunResult {
  bool ok = true;
  CQJValue value;
  CString message;
  int line = 0;
};

// Installs the engine: the scope services, the script-engine bridge of the
// movie object model, the effects' expression engine and the engine's
// object classes for loading. Idempotent; the program calls it at start.
void InstallDesignTimeScriptEngine();

// The process-wide global object (created and registered on first use).
CQJObjectHandle GetScriptEngineGlobal();
// Clears the global object (destroying every engine object still alive,
// cycles included) and registers the built-in classes again.
void ResetScriptEngineGlobal();
// Adds or replaces a name on the global object (the document, the
// application, the selection ...); a null value removes it.
void SetScriptGlobalName(const CString& name, const CQJValue& value);
// The object "_app" reads (null: none).
void SetScriptApplicationObject(const CQJObjectHandle& app);

// New engine objects of the process-wide global, linked to their classes.
CQJObjectHandle NewScriptObject();
CQJObjectHandle NewScriptArray();
// A native function; `callback` gets the scope it was called in.
using ScriptNativeFunction = CQJValue (*)(CQJScope* scope, const CQJValueArray& args);
CQJValue MakeScriptFunction(ScriptNativeFunction callback);

// Runs `text` (statements, or one expression) in `scope`. `sourceName` names
// the script in messages ("update", "idle" ...).
ScriptRunResult RunScriptInScope(CQJScope& scope, const CString& text, bool asStatements,
                                 const CString& sourceName = CString());
// Runs a hook or application script the way every host does: a scope on
// `host` (its script object) with the process-wide global.
ScriptRunResult RunScriptOnObject(const CQJObjectHandle& host, const CString& text,
                                  const CString& sourceName = CString());
// Calls a function value with "this" = `thisObject` (may be null).
ScriptRunResult CallScriptFunction(const CQJValue& function, const CQJObjectHandle& thisObject,
                                   const CQJValueArray& args);

// The bounds of the next outermost runs.
void SetScriptRunLimits(const ScriptRunLimits& limits);
const ScriptRunLimits& GetScriptRunLimits();
