// The compiler's operations on the syntax tree: static typing, compile-time
// evaluation, emission and the reference protocol of assignments, reads and
// deletes. The tree holds only structure; each operation calls the function
// of the node's kind (node_kinds.h), or of the nearest kind it extends, from
// a table by kind (node_kinds.cpp).
#pragma once

#include "platform/cstring.h"
#include "script/frontend/script_nodes.h"

class CQJValue;
class CScriptCompileContext;
class CSwf;
struct SSwfSoundSource;

// ---- typing ----
bool IsSideEffectFree(const CScript& node);
// The expression only computes a value: no assignment, call, increment or
// deletion anywhere in it.
bool IsCalculationOnly(const CScript& node);
bool IsWritable(const CScript& node);
bool IsConstant(const CScript& node, CScriptCompileContext* ctx);
// Empty when the type is open.
CString GetStaticTypeName(const CScript& node, CScriptCompileContext* ctx);
bool IsOfType(const CScript& node, CScriptCompileContext* ctx, const CString& typeName);
// The name a type operand stands for ("Number", "flash.geom.Point").
CString GetReferenceText(const CScript& node);

inline bool IsBooleanType(const CScript& node, CScriptCompileContext* ctx) { return IsOfType(node, ctx, u"Boolean"); }
inline bool IsNumberType(const CScript& node, CScriptCompileContext* ctx) { return IsOfType(node, ctx, u"Number"); }
inline bool IsStringType(const CScript& node, CScriptCompileContext* ctx) { return IsOfType(node, ctx, u"String"); }
inline bool IsArrayType(const CScript& node, CScriptCompileContext* ctx) { return IsOfType(node, ctx, u"Array"); }
inline bool IsFunctionType(const CScript& node, CScriptCompileContext* ctx) {
  return IsOfType(node, ctx, u"Function");
}

// ---- evaluation ----
void Evaluate(CScript& node, CQJValue& out, CScriptCompileContext* ctx);
// Evaluate with only constants resolving.
void EvaluateConstant(CScript& node, CQJValue& out, CScriptCompileContext* ctx);
// The operator applied to an evaluated operand.
void ApplyUnary(CScript_UnaryOp& node, CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx);
// The operator applied to two evaluated operands.
void ApplyBinary(CScript_BinaryOp& node, CQJValue& out, const CQJValue& left, const CQJValue& right,
                 CScriptCompileContext* ctx);

// ---- emission ----
// Every emitting operation answers the number of action records it wrote
// and sets the context's value count to the values its code leaves.
// Code leaving exactly one value, with constant folding.
int EmitValue(CScript& node, CScriptCompileContext& ctx);
// Code for effect only, leaving nothing.
int EmitDiscard(CScript& node, CScriptCompileContext& ctx);
// EmitValue or EmitDiscard by the context's value-wanted flag.
int EmitAsWanted(CScript& node, CScriptCompileContext& ctx);
// The node's own code. A node kind without code reports "Cannot compile".
int Emit(CScript& node, CScriptCompileContext& ctx);
// The negated value, for conditions.
int EmitNot(CScript& node, CScriptCompileContext& ctx);

// ---- the reference protocol of assignments, reads and deletes ----
// An assignment is the store reference, the value, the store; a read the
// load reference and the load; a read-modify-write the update reference
// (the reference twice), the load, the operation and the store.
int EmitStoreReference(CScript& node, CScriptCompileContext& ctx);
int EmitUpdateReference(CScript& node, CScriptCompileContext& ctx);
int EmitStore(CScript& node, CScriptCompileContext& ctx);
int EmitLoad(CScript& node, CScriptCompileContext& ctx);
int EmitDeleteReference(CScript& node, CScriptCompileContext& ctx);
int EmitDelete(CScript& node, CScriptCompileContext& ctx);

// Makes the node the statement that compiler errors name.
void SetCurrentStatement(const CScript& node);
// What every statement writes before its code (once per node): its
// position as a debug trace line, and from SWF 6 in a file export the
// "__debugLine" member of "_global". Answers the actions written.
int EmitStatementPrologue(CScript& node, CScriptCompileContext& ctx);

// The test of "instanceof" and "is" once the left value is placed (on the
// stack from SWF 5, in register 0 below).
int EmitTypeTest(CScript_Instanceof& node, CScriptCompileContext& ctx);
// The StartSound record of a sound statement (a whole tag with the header).
void WriteSoundRecord(CScript_StopSound& node, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                      CScriptCompileContext& ctx);
