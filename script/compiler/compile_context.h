// CScriptCompileContext: the state of one compile, check or evaluation run
// of script text: the SWF writer that receives the action code (or none), the
// compile mode, the value bookkeeping the node operations share, the names,
// constants and declared types seen so far, and the loops being compiled.
#pragma once

#include <map>
#include <vector>

#include "components/values/qj_value.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_node.h"
#include "swf/format/swf_writer.h"

class CDorvoObj;
class CQJScope;

class CScriptCompileContext {
 public:
  CScriptCompileContext() = default;
  explicit CScriptCompileContext(CSwf* writer, int mode = 0) : writer(writer), mode(mode) {}
  CScriptCompileContext(const CScriptCompileContext&) = delete;
  CScriptCompileContext& operator=(const CScriptCompileContext&) = delete;

  // The target SWF version; 0 without a writer.
  int Version() const;

  bool ok = true;
  // Statements refused so far: each clears `ok` again for what follows it
  // (whose code is still written whole); the compile fails when any was.
  int refusedStatements = 0;
  bool objectScript = false;
  // Where the parsed statements sit (an event's body, or none).
  SScriptPlace place;
  CSwf* writer = nullptr;
  CDorvoObj* owner = nullptr;
  CDorvoObj* timelineParent = nullptr;
  CDorvoObj* actionOwner = nullptr;
  CDorvoObj* enclosingSymbol = nullptr;
  CQJScope* scope = nullptr;
  int valueCount = 0;
  bool valueWanted = false;
  bool usesStop = false;
  bool usesFrameNavigation = false;
  bool usesPreloadContent = false;
  bool returning = false;
  bool breaking = false;
  bool continuing = false;
  int forInDepth = 0;
  // Inside the body of a with statement below SWF 5, which runs with the
  // object as its target: a call must name what it calls there.
  bool inTargetBody = false;
  bool foldingDisabled = false;
  // The imports of the owning symbol's script are open around the
  // outermost statement list being compiled.
  bool symbolImportsOpen = false;
  CQJValue returnValue;
  std::vector<CString> names;
  // Mode 4: the labels among `names` that are named anchors.
  std::vector<CString> anchorNames;
  std::vector<CString> declaredNames;
  // Declared constants and types by name: read freely, written through
  // SetConstant and SetNameText so that a scope can take its own back.
  std::map<CString, CScriptHandle> constants;
  std::map<CString, CString> nameTexts;
  void SetConstant(const CString& name, const CScriptHandle& value);
  void SetNameText(const CString& name, const CString& type);
  int mode = 0;
  CString definitionTarget;
  CString functionName;
  // Bound of compile-time runs: loop iterations and nested calls.
  long long evaluationSteps = 0;
  int evaluationDepth = 0;

  // ---- loops and switches being compiled, innermost last ----
  struct Loop {
    std::vector<LONG> breaks;     // branches to the end
    std::vector<LONG> continues;  // forward branches to the continue point
    LONG continueTarget = -1;     // a continue point already written
    bool isSwitch = false;
    bool isForIn = false;  // its enumeration is on the action stack
    // Not a loop: a tellTarget body inside one. break and continue leave
    // it through the reset of the target (breaks and continues above).
    bool isTargetBlock = false;
  };
  std::vector<Loop> loops;
  // Function bodies being compiled (return is legal, loops outside are not
  // reachable from inside).
  int functionDepth = 0;
  // Below SWF 5 a return stores its value in "/:_" and jumps to the end of
  // the script or event body being compiled: the jumps to patch there.
  std::vector<LONG> returnJumps;

  // What the open declaration scopes changed, oldest first: the value each
  // name had before (or that it had none), so that closing a scope costs
  // what the scope declared, not what the whole script declared.
  struct DeclarationChange {
    bool isType = false;
    bool existed = false;
    CString name;
    CScriptHandle constant;
    CString type;
  };
  std::vector<DeclarationChange> declarationChanges;
  int openDeclarationScopes = 0;
};

// The constants and declared types a function body adds or changes end with
// the body: the guard takes them back when it goes.
class CScopedDeclarations {
 public:
  explicit CScopedDeclarations(CScriptCompileContext& ctx);
  ~CScopedDeclarations();
  CScopedDeclarations(const CScopedDeclarations&) = delete;
  CScopedDeclarations& operator=(const CScopedDeclarations&) = delete;

 private:
  CScriptCompileContext& m_ctx;
  size_t m_mark;
};

// Where a statement's code begins. A statement refused part way through
// has written some of its actions (an operand, a name to store into); the
// compile takes them back, so that the code kept never runs half a
// statement with a stack it did not expect.
class CStatementMark {
 public:
  explicit CStatementMark(CScriptCompileContext& ctx);
  // Takes back the code written since the mark and the jumps recorded into
  // it; false (nothing changed) when that cannot be done.
  bool Rewind();

 private:
  CScriptCompileContext& m_ctx;
  bool m_active = false;
  CSwf::SActionMark m_mark;
  size_t m_loops = 0;
};

// Brings the values the last emission left on the stack to `wanted`: pops
// the extra ones, pushes undefined for missing ones (nothing in a pass or
// after an error). Answers the number of actions written.
int BalanceStack(CScriptCompileContext& ctx, int wanted);
inline int BalanceStackToOne(CScriptCompileContext& ctx) { return BalanceStack(ctx, 1); }
inline int BalanceStackToZero(CScriptCompileContext& ctx) { return BalanceStack(ctx, 0); }

// Pushes a compile-time value by its kind (boolean, integer, number, string,
// null, undefined). Answers the actions begun.
int PushScriptValue(CSwf& writer, const CQJValue& value);

// The script names compare as the context's SWF version compares them
// (exactly without a writer).
bool ScriptNamesEqualInContext(const CString& a, const CString& b, const CScriptCompileContext* ctx);
// Whether `name` is the reserved name (this, $version, $export,
// $internal) as the context's version spells names.
bool IsReservedVariableName(const CString& name, std::u16string_view reserved, const CScriptCompileContext* ctx);
