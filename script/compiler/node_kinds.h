// The function of each node kind for each of the compiler's operations on
// the syntax tree (node_operations.h dispatches to them): a kind without
// its own function has the one of the nearest kind it extends.
#pragma once

#include "platform/cstring.h"
#include "script/frontend/script_nodes.h"

class CQJValue;
class CScriptCompileContext;
class CSwf;
struct SSwfSoundSource;

void Evaluate_Node(CScript&, CQJValue& out, CScriptCompileContext*);
void EvaluateConstant_Node(CScript&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_Node(const CScript&, CScriptCompileContext*);
CString GetStaticTypeName_Node(const CScript&, CScriptCompileContext*);
bool IsOfType_Node(const CScript&, CScriptCompileContext* ctx, const CString& expected);
CString GetReferenceText_Node(const CScript&);
bool IsSideEffectFree_Node(const CScript&);
bool IsCalculationOnly_Node(const CScript&);
bool IsWritable_Node(const CScript&);
int Emit_Node(CScript&, CScriptCompileContext& ctx);
int EmitNot_Node(CScript&, CScriptCompileContext& ctx);
int EmitStoreReference_Node(CScript&, CScriptCompileContext& ctx);
int EmitUpdateReference_Node(CScript&, CScriptCompileContext& ctx);
int EmitStore_Node(CScript&, CScriptCompileContext& ctx);
int EmitLoad_Node(CScript&, CScriptCompileContext& ctx);
int EmitDeleteReference_Node(CScript&, CScriptCompileContext& ctx);
int EmitDelete_Node(CScript&, CScriptCompileContext& ctx);

CString GetStaticTypeName_Statement(const CScript_Statement&, CScriptCompileContext*);

void Evaluate_Empty(CScript_Empty&, CQJValue& out, CScriptCompileContext*);
int Emit_Empty(CScript_Empty&, CScriptCompileContext& ctx);

void Evaluate_Break(CScript_Break&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Break(CScript_Break&, CScriptCompileContext& ctx);

void Evaluate_Continue(CScript_Continue&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Continue(CScript_Continue&, CScriptCompileContext& ctx);

void Evaluate_ExpressionStatement(CScript_ExpressionStatement&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_ExpressionStatement(CScript_ExpressionStatement&, CScriptCompileContext& ctx);

void Evaluate_VariableStatement(CScript_VariableStatement&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_VariableStatement(CScript_VariableStatement&, CScriptCompileContext& ctx);
// Declares the variable where the form puts it.
int EmitDeclaration(CScript_VariableStatement&, CScriptCompileContext& ctx, CScript_VariableStatement::Form form);
// The declaration agrees with earlier ones and its initializer with its
// type; otherwise reports why and fails the run.
bool CheckDeclaration(CScript_VariableStatement&, CScriptCompileContext& ctx);
void RecordConstant(CScript_VariableStatement&, CScriptCompileContext& ctx, const CString& name);
void RecordDeclaredType(CScript_VariableStatement&, CScriptCompileContext& ctx, const CString& name);

void Evaluate_Trace(CScript_Trace&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Trace(CScript_Trace&, CScriptCompileContext& ctx);

void Evaluate_Return(CScript_Return&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Return(CScript_Return&, CScriptCompileContext& ctx);

void Evaluate_Throw(CScript_Throw&, CQJValue& out, CScriptCompileContext*);
int Emit_Throw(CScript_Throw&, CScriptCompileContext& ctx);

void Evaluate_While(CScript_While&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_While(CScript_While&, CScriptCompileContext& ctx);

void Evaluate_DoWhile(CScript_DoWhile&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_DoWhile(CScript_DoWhile&, CScriptCompileContext& ctx);

void Evaluate_TellTarget(CScript_TellTarget&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_TellTarget(CScript_TellTarget&, CScriptCompileContext& ctx);

void Evaluate_With(CScript_With&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_With(CScript_With&, CScriptCompileContext& ctx);

void Evaluate_Catch(CScript_Catch&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Catch(CScript_Catch&, CScriptCompileContext& ctx);

int Emit_ForIn(CScript_ForIn&, CScriptCompileContext& ctx);

void Evaluate_For(CScript_For&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_For(CScript_For&, CScriptCompileContext& ctx);

void Evaluate_Switch(CScript_Switch&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Switch(CScript_Switch&, CScriptCompileContext& ctx);

void Evaluate_Try(CScript_Try&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Try(CScript_Try&, CScriptCompileContext& ctx);

void Evaluate_IfElse(CScript_IfElse&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_IfElse(CScript_IfElse&, CScriptCompileContext& ctx);

void Evaluate_Semicolon(CScript_Semicolon&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_Semicolon(CScript_Semicolon&, CScriptCompileContext& ctx);

void Evaluate_Include(CScript_Include&, CQJValue& out, CScriptCompileContext*);
int Emit_Include(CScript_Include&, CScriptCompileContext& ctx);

void Evaluate_Pragma(CScript_Pragma&, CQJValue& out, CScriptCompileContext*);
int Emit_Pragma(CScript_Pragma&, CScriptCompileContext& ctx);

int Emit_SetLabel(CScript_SetLabel&, CScriptCompileContext& ctx);

int Emit_StopSound(CScript_StopSound&, CScriptCompileContext& ctx);
void WriteSoundRecord_StopSound(CScript_StopSound&, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                                CScriptCompileContext&);

void WriteSoundRecord_PlaySound(CScript_PlaySound&, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                                CScriptCompileContext& ctx);

int Emit_PreloadContent(CScript_PreloadContent&, CScriptCompileContext& ctx);

void Evaluate_UnaryOp(CScript_UnaryOp&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_UnaryOp(const CScript_UnaryOp&, CScriptCompileContext* ctx);
bool IsSideEffectFree_UnaryOp(const CScript_UnaryOp&);
bool IsCalculationOnly_UnaryOp(const CScript_UnaryOp&);
void ApplyUnary_UnaryOp(CScript_UnaryOp&, CQJValue& out, const CQJValue&, CScriptCompileContext*);

CString GetStaticTypeName_UnaryOpReturningSameTypeAsArg(const CScript_UnaryOpReturningSameTypeAsArg&,
                                                        CScriptCompileContext* ctx);

CString GetStaticTypeName_UnaryOpReturningVoid(const CScript_UnaryOpReturningVoid&, CScriptCompileContext*);

CString GetStaticTypeName_UnaryOpReturningBoolean(const CScript_UnaryOpReturningBoolean&, CScriptCompileContext*);

CString GetStaticTypeName_UnaryOpReturningNumeric(const CScript_UnaryOpReturningNumeric&, CScriptCompileContext*);

CString GetStaticTypeName_UnaryOpReturningString(const CScript_UnaryOpReturningString&, CScriptCompileContext*);

bool IsConstant_PrePostOp(const CScript_PrePostOp&, CScriptCompileContext*);
bool IsSideEffectFree_PrePostOp(const CScript_PrePostOp&);
bool IsCalculationOnly_PrePostOp(const CScript_PrePostOp&);
int Emit_PrePostOp(CScript_PrePostOp&, CScriptCompileContext& ctx);

bool IsWritable_Paren(const CScript_Paren&);
int Emit_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitStoreReference_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitUpdateReference_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitStore_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitLoad_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitDeleteReference_Paren(CScript_Paren&, CScriptCompileContext& ctx);
int EmitDelete_Paren(CScript_Paren&, CScriptCompileContext& ctx);
void ApplyUnary_Paren(CScript_Paren&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

int Emit_Void(CScript_Void&, CScriptCompileContext& ctx);
void ApplyUnary_Void(CScript_Void&, CQJValue& out, const CQJValue&, CScriptCompileContext*);

int Emit_LogicalNOT(CScript_LogicalNOT&, CScriptCompileContext& ctx);
int EmitNot_LogicalNOT(CScript_LogicalNOT&, CScriptCompileContext& ctx);
void ApplyUnary_LogicalNOT(CScript_LogicalNOT&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

bool IsConstant_Delete(const CScript_Delete&, CScriptCompileContext*);
bool IsSideEffectFree_Delete(const CScript_Delete&);
bool IsCalculationOnly_Delete(const CScript_Delete&);
int Emit_Delete(CScript_Delete&, CScriptCompileContext& ctx);

int Emit_TypeOf(CScript_TypeOf&, CScriptCompileContext& ctx);
void ApplyUnary_TypeOf(CScript_TypeOf&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

CString GetStaticTypeName_BitwiseNOT(const CScript_BitwiseNOT&, CScriptCompileContext* ctx);
int Emit_BitwiseNOT(CScript_BitwiseNOT&, CScriptCompileContext& ctx);
void ApplyUnary_BitwiseNOT(CScript_BitwiseNOT&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

CString GetStaticTypeName_Negative(const CScript_Negative&, CScriptCompileContext* ctx);
int Emit_Negative(CScript_Negative&, CScriptCompileContext& ctx);
void ApplyUnary_Negative(CScript_Negative&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

CString GetStaticTypeName_Positive(const CScript_Positive&, CScriptCompileContext* ctx);
int Emit_Positive(CScript_Positive&, CScriptCompileContext& ctx);
void ApplyUnary_Positive(CScript_Positive&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);

bool IsConstant_EvalCall(const CScript_EvalCall&, CScriptCompileContext*);
int Emit_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitStoreReference_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitUpdateReference_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitStore_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitLoad_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitDeleteReference_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);
int EmitDelete_ComputedVariable(CScript_UnaryOp&, CScriptCompileContext& ctx);

bool IsConstant_VariableCall(const CScript_VariableCall&, CScriptCompileContext*);
bool IsWritable_VariableCall(const CScript_VariableCall&);

bool IsConstant_ArgPlusNaryOp(const CScript_ArgPlusNaryOp&, CScriptCompileContext*);
bool IsSideEffectFree_ArgPlusNaryOp(const CScript_ArgPlusNaryOp&);
bool IsCalculationOnly_ArgPlusNaryOp(const CScript_ArgPlusNaryOp&);

void Evaluate_MethodCall(CScript_MethodCall&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_MethodCall(const CScript_MethodCall&, CScriptCompileContext* ctx);
CString GetStaticTypeName_MethodCall(const CScript_MethodCall&, CScriptCompileContext* ctx);
int Emit_MethodCall(CScript_MethodCall&, CScriptCompileContext& ctx);
// The name of the called function: the callee's identifier name.
CString GetCalledName(const CScript_MethodCall&);

void Evaluate_BinaryOp(CScript_BinaryOp&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_BinaryOp(const CScript_BinaryOp&, CScriptCompileContext* ctx);
bool IsSideEffectFree_BinaryOp(const CScript_BinaryOp&);
bool IsCalculationOnly_BinaryOp(const CScript_BinaryOp&);
void ApplyUnary_BinaryOp(CScript_BinaryOp&, CQJValue& out, const CQJValue& operand, CScriptCompileContext*);
void ApplyBinary_BinaryOp(CScript_BinaryOp&, CQJValue& out, const CQJValue&, const CQJValue&, CScriptCompileContext*);

bool IsConstant_TernaryOp(const CScript_TernaryOp&, CScriptCompileContext* ctx);
bool IsSideEffectFree_TernaryOp(const CScript_TernaryOp&);
bool IsCalculationOnly_TernaryOp(const CScript_TernaryOp&);

CString GetStaticTypeName_Arithmetic(const CScript_Arithmetic&, CScriptCompileContext*);
int Emit_Arithmetic(CScript_Arithmetic&, CScriptCompileContext& ctx);
void ApplyBinary_Arithmetic(CScript_Arithmetic&, CQJValue& out, const CQJValue& givenLeft, const CQJValue& givenRight,
                            CScriptCompileContext* ctx);

CString GetStaticTypeName_Add(const CScript_Add&, CScriptCompileContext* ctx);
void ApplyBinary_Add(CScript_Add&, CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext*);

CString GetStaticTypeName_Comparison(const CScript_Comparison&, CScriptCompileContext*);
int EmitNot_Comparison(CScript_Comparison&, CScriptCompileContext& ctx);
void ApplyBinary_Comparison(CScript_Comparison&, CQJValue& out, const CQJValue& left, const CQJValue& right,
                            CScriptCompileContext*);
// Below SWF 5: the operands' static types choose the string or the
// numeric form of the comparison.
bool UsesStringCompare(const CScript_Comparison&, CScriptCompileContext& ctx);
bool UsesNumericCompare(const CScript_Comparison&, CScriptCompileContext& ctx);

CString GetStaticTypeName_Logical(const CScript_Logical&, CScriptCompileContext* ctx);
bool IsSideEffectFree_Logical(const CScript_Logical&);

void Evaluate_LogicalAND(CScript_LogicalAND&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_LogicalAND(CScript_LogicalAND&, CScriptCompileContext& ctx);

void Evaluate_LogicalOR(CScript_LogicalOR&, CQJValue& out, CScriptCompileContext* ctx);
int Emit_LogicalOR(CScript_LogicalOR&, CScriptCompileContext& ctx);

void Evaluate_Comma(CScript_Comma&, CQJValue& out, CScriptCompileContext* ctx);
CString GetStaticTypeName_Comma(const CScript_Comma&, CScriptCompileContext* ctx);
int Emit_Comma(CScript_Comma&, CScriptCompileContext& ctx);

CString GetStaticTypeName_Instanceof(const CScript_Instanceof&, CScriptCompileContext*);
int Emit_Instanceof(CScript_Instanceof&, CScriptCompileContext& ctx);
void ApplyBinary_Instanceof(CScript_Instanceof&, CQJValue& out, const CQJValue&, const CQJValue&,
                            CScriptCompileContext*);
int EmitTypeTest_Instanceof(CScript_Instanceof&, CScriptCompileContext& ctx);

int EmitTypeTest_Is(CScript_Is&, CScriptCompileContext& ctx);

CString GetStaticTypeName_In(const CScript_In&, CScriptCompileContext*);
int Emit_In(CScript_In&, CScriptCompileContext& ctx);
void ApplyBinary_In(CScript_In&, CQJValue& out, const CQJValue&, const CQJValue&, CScriptCompileContext*);

void Evaluate_Dot(CScript_Dot&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_Dot(const CScript_Dot&, CScriptCompileContext* ctx);
CString GetStaticTypeName_Dot(const CScript_Dot&, CScriptCompileContext* ctx);
CString GetReferenceText_Dot(const CScript_Dot&);
bool IsWritable_Dot(const CScript_Dot&);
int Emit_Dot(CScript_Dot&, CScriptCompileContext& ctx);
int EmitStoreReference_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
int EmitUpdateReference_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
int EmitStore_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
int EmitLoad_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
int EmitDeleteReference_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
int EmitDelete_MemberAccess(CScript_BinaryOp&, CScriptCompileContext& ctx);
// `Key.LEFT`, `Key.a`, `Key.N5`: the key code the access stands for, or
// -1 when it is no key constant.
int FoldKeyConstant(const CScript_Dot&);

bool IsConstant_Subscript(const CScript_Subscript&, CScriptCompileContext*);
bool IsWritable_Subscript(const CScript_Subscript&);
int Emit_Subscript(CScript_Subscript&, CScriptCompileContext& ctx);

bool IsConstant_Assign(const CScript_Assign&, CScriptCompileContext*);
CString GetStaticTypeName_Assign(const CScript_Assign&, CScriptCompileContext* ctx);
bool IsSideEffectFree_Assign(const CScript_Assign&);
bool IsCalculationOnly_Assign(const CScript_Assign&);
int Emit_Assign(CScript_Assign&, CScriptCompileContext& ctx);

CString GetStaticTypeName_OpAssign(const CScript_OpAssign&, CScriptCompileContext*);

void Evaluate_Conditional(CScript_Conditional&, CQJValue& out, CScriptCompileContext* ctx);
CString GetStaticTypeName_Conditional(const CScript_Conditional&, CScriptCompileContext* ctx);
int Emit_Conditional(CScript_Conditional&, CScriptCompileContext& ctx);

void Evaluate_Literal(CScript_Literal&, CQJValue& out, CScriptCompileContext*);
bool IsConstant_Literal(const CScript_Literal&, CScriptCompileContext*);
bool IsSideEffectFree_Literal(const CScript_Literal&);
bool IsCalculationOnly_Literal(const CScript_Literal&);
int Emit_Literal(CScript_Literal&, CScriptCompileContext& ctx);

void Evaluate_Number(CScript_Number&, CQJValue& out, CScriptCompileContext*);
CString GetStaticTypeName_Number(const CScript_Number&, CScriptCompileContext*);

void Evaluate_Boolean(CScript_Boolean&, CQJValue& out, CScriptCompileContext*);
CString GetStaticTypeName_Boolean(const CScript_Boolean&, CScriptCompileContext*);

CString GetStaticTypeName_String(const CScript_String&, CScriptCompileContext*);

void Evaluate_Null(CScript_Null&, CQJValue& out, CScriptCompileContext*);
CString GetStaticTypeName_Null(const CScript_Null&, CScriptCompileContext*);
bool IsOfType_Null(const CScript_Null&, CScriptCompileContext*, const CString& type);

void Evaluate_VoidConstant(CScript_VoidConstant&, CQJValue& out, CScriptCompileContext*);
CString GetStaticTypeName_VoidConstant(const CScript_VoidConstant&, CScriptCompileContext*);
bool IsOfType_VoidConstant(const CScript_VoidConstant&, CScriptCompileContext*, const CString&);

void Evaluate_Undefined(CScript_Undefined&, CQJValue& out, CScriptCompileContext*);

CString GetReferenceText_Id(const CScript_Id&);
bool IsSideEffectFree_Id(const CScript_Id&);
bool IsCalculationOnly_Id(const CScript_Id&);

void Evaluate_Variable(CScript_Variable&, CQJValue& out, CScriptCompileContext* ctx);
bool IsConstant_Variable(const CScript_Variable&, CScriptCompileContext* ctx);
CString GetStaticTypeName_Variable(const CScript_Variable&, CScriptCompileContext* ctx);
bool IsWritable_Variable(const CScript_Variable&);
int Emit_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitStoreReference_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitUpdateReference_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitStore_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitLoad_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitDeleteReference_Variable(CScript_Variable&, CScriptCompileContext& ctx);
int EmitDelete_Variable(CScript_Variable&, CScriptCompileContext& ctx);

bool IsConstant_TypeName(const CScript_TypeName&, CScriptCompileContext*);
CString GetStaticTypeName_TypeName(const CScript_TypeName&, CScriptCompileContext*);

CString GetStaticTypeName_Property(const CScript_Property&, CScriptCompileContext*);
bool IsSideEffectFree_Property(const CScript_Property&);
bool IsWritable_Property(const CScript_Property&);
int Emit_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitStoreReference_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitUpdateReference_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitStore_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitLoad_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitDeleteReference_Property(CScript_Property&, CScriptCompileContext& ctx);
int EmitDelete_Property(CScript_Property&, CScriptCompileContext& ctx);

void Evaluate_Placeholder(CScript_Placeholder&, CQJValue& out, CScriptCompileContext*);

CString GetStaticTypeName_Function(const CScript_Function&, CScriptCompileContext*);
bool IsCalculationOnly_Function(const CScript_Function&);
int Emit_Function(CScript_Function&, CScriptCompileContext& ctx);
