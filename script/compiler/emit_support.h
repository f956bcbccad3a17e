// Helpers the node emitters share: the compiler's reports and version checks.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CQJValue;
class CScript;
class CScript_Function;
class CScriptCompileContext;
class CSwf;

// Action records the writer began since `before` (GetActionsBegun).
int ActionsSince(const CSwf& w, LONG before);

// "Cannot compile %1" with the node's text; the run fails.
void ReportCannotCompileNode(CScriptCompileContext& ctx, const CScript& node);
// The construct needs a newer SWF version than the movie's; the run fails.
// Answers 0 (the actions written).
int ReportUnsupportedForVersion(CScriptCompileContext& ctx, const CScript& node);
// True from SWF 5; below, reports the node and fails the run.
bool RequireSwf5(CScriptCompileContext& ctx, const CScript& node);
// True from SWF 5; below, reports "Expecting an expression but found a
// bitwise operator (not supported in SWF4) within <the node's text>" and
// fails the run.
bool RequireBitwiseOperators(CScriptCompileContext& ctx, const CScript& node);

// "Expecting <expected> but found <found> within <the node's text>": the
// node is a construct the target version cannot express (`expectedId` names
// what was expected, `foundId` what the node is). The run fails.
int ReportExpectingWithinNode(CScriptCompileContext& ctx, const CScript& node, unsigned expectedId,
                              unsigned foundId);
// "Expecting expression of type <type> but found <its static type> <its
// text> within <the text of `within`>": a value given to a name declared
// with another type. Reports only: the caller fails the run.
void ReportTypeMismatch(CScriptCompileContext& ctx, const CString& type, CScript& value, const CScript& within);
// A statement whose syntax needs a newer SWF version (`foundId` 8816 or
// 8820): "Expecting a statement but found syntax only supported in ...".
int ReportStatementNeedsVersion(CScriptCompileContext& ctx, const CScript& node, unsigned foundId);

// Uses of stop and frame navigation inside a condition, a loop, a switch, a
// with or a tellTarget are conditional: the scan keeps the two flags as
// they were before the construct.
class KeptScanFlags {
 public:
  explicit KeptScanFlags(CScriptCompileContext& ctx);
  ~KeptScanFlags();
  KeptScanFlags(const KeptScanFlags&) = delete;
  KeptScanFlags& operator=(const KeptScanFlags&) = delete;

 private:
  CScriptCompileContext& m_ctx;
  bool m_stop, m_navigation;
};

// In the passes other than code: a call of stop or of a frame or scene
// navigation function sets its scan flag.
void NoteScanCall(CScriptCompileContext& ctx, const CString& name);

// === of two compile-time values: the same kind and equal.
bool ScriptStrictEquals(const CQJValue& a, const CQJValue& b);

// A body in the passes other than code: the uses of stop and navigation in
// it are conditional, so the scan flags are kept.
int EmitBodyInPass(CScriptCompileContext& ctx, CScript& body);

// ---- functions and classes ----
// The names a DefineFunction lists (empty for a parameter that is not a
// plain name).
std::vector<CString> ParameterNames(const CScript_Function& f);
// The function value of a class constructor or method, in the form the
// writer's class setting asks for; `declarations` (the class body) puts the
// instance variables at the start of a constructor. Leaves one value.
int EmitClassFunctionValue(CScriptCompileContext& ctx, CScript_Function& f, CScript* declarations);

// The declaration passes over a class body. The first six are the kinds of
// an event body; the others are what a statement list does not pass on (a
// static attribute hands them to its declaration) or the instance variables
// a constructor starts with.
enum class ClassPass {
  kConstructor = 1,
  kDefaultConstructor = 2,
  kKind3 = 3,
  kMethods = 4,
  kStaticVariables = 5,
  kStaticMethods = 6,
  kInstanceVariables,
  kStaticVariableDeclaration,
  kStaticMethod,
};
int EmitClassPass(CScriptCompileContext& ctx, CScript& node, ClassPass pass);
// A parsed class body compiled for one declaration pass `kind` 1 to 6;
// other kinds write nothing. Leaves no value.
int EmitEventBody(CScriptCompileContext& ctx, CScript& body, int kind);

// The value of a dotted name ("a.b.C"): the first part as a variable, each
// further part as a member of the one before. Answers the actions begun.
int PushQualifiedNameValue(CSwf& w, const CString& qualified);
