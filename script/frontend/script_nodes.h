// The syntax-tree node classes: one class per construct of the language.
// Constructors take their children as handles in field order and copy them
// (taking a reference); node arrays are copied element by element.
#pragma once

#include <cstdint>

#include "script/frontend/script_node.h"

class CSwf;
struct SSwfSoundSource;

// ===========================================================================
// Statement skeletons

class CScript_Statement : public CScript {
 public:
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};

class CScript_NullaryStatement : public CScript_Statement {};
class CScript_NullaryStatementBlock : public CScript_NullaryStatement {};

class CScript_UnaryStatement : public CScript_NullaryStatement {
 public:
  explicit CScript_UnaryStatement(const CScriptHandle& first);
  bool IsComplete() const override;
  const CScriptHandle& GetFirst() const { return m_first; }

 protected:
  CScriptHandle m_first;
};

class CScript_UnaryStatementBlock : public CScript_UnaryStatement {
 public:
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

class CScript_UnaryStatementBlockSimple : public CScript_UnaryStatementBlock {
 public:
  using CScript_UnaryStatementBlock::CScript_UnaryStatementBlock;
  bool IsComplete() const override;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

 protected:
  CScriptHandle m_body;
};

class CScript_BinaryStatement : public CScript_UnaryStatement {
 public:
  CScript_BinaryStatement(const CScriptHandle& first, const CScriptHandle& second);
  bool IsComplete() const override;
  const CScriptHandle& GetSecond() const { return m_second; }

 protected:
  CScriptHandle m_second;
};

class CScript_BinaryStatementBlock : public CScript_BinaryStatement {
 public:
  using CScript_BinaryStatement::CScript_BinaryStatement;
};

class CScript_BinaryStatementBlockSimple : public CScript_BinaryStatementBlock {
 public:
  using CScript_BinaryStatementBlock::CScript_BinaryStatementBlock;
  bool IsComplete() const override;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

 protected:
  CScriptHandle m_body;
};

class CScript_TernaryStatement : public CScript_BinaryStatement {
 public:
  CScript_TernaryStatement(const CScriptHandle& first, const CScriptHandle& second, const CScriptHandle& third);
  bool IsComplete() const override;
  const CScriptHandle& GetThird() const { return m_third; }

 protected:
  CScriptHandle m_third;
};

class CScript_TernaryStatementBlock : public CScript_TernaryStatement {
 public:
  using CScript_TernaryStatement::CScript_TernaryStatement;
};

class CScript_TernaryStatementBlockSimple : public CScript_TernaryStatementBlock {
 public:
  using CScript_TernaryStatementBlock::CScript_TernaryStatementBlock;
  bool IsComplete() const override;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

 protected:
  CScriptHandle m_body;
};

class CScript_NaryStatement : public CScript_NullaryStatement {
 public:
  explicit CScript_NaryStatement(const CScriptNodeArray& statements);
  bool IsComplete() const override;
  int GetCount() const { return int(m_statements.size()); }
  CScriptHandle GetStatement(int i) const { return m_statements[size_t(i)]; }
  const CScriptNodeArray& GetStatements() const { return m_statements; }

 protected:
  CScriptNodeArray m_statements;
};

class CScript_NaryStatementBlock : public CScript_NaryStatement {
 public:
  using CScript_NaryStatement::CScript_NaryStatement;
};

class CScript_NaryStatementBlockSimple : public CScript_NaryStatementBlock {
 public:
  using CScript_NaryStatementBlock::CScript_NaryStatementBlock;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

 protected:
  CScriptHandle m_body;
};

// ===========================================================================
// Statements

class CScript_Empty : public CScript_NullaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
};

class CScript_Break : public CScript_NullaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  bool IsJumpStatement() const override { return true; }
};

class CScript_Continue : public CScript_NullaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  bool IsJumpStatement() const override { return true; }
};

class CScript_ExpressionStatement : public CScript_UnaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

// One "var" or "const" declarator: the name (child 1) and the initialiser
// (child 2, absent for "var x;").
class CScript_VariableStatement : public CScript_UnaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  CScript_VariableStatement(const CScriptHandle& name, const CScriptHandle& initializer, const CString& typeName,
                            bool isConst);
  const CScriptHandle& GetInitializer() const { return m_initializer; }
  const CString& GetTypeName() const { return m_typeName; }
  bool IsConst() const { return m_isConst; }
  // Where a declaration puts its variable: a local of the function (or
  // timeline), a member of "this", or a member of the class being compiled.
  enum class Form { kLocal, kInstance, kStatic };
  int EmitDeclaration(CScriptCompileContext& ctx, Form form);
  // The declaration agrees with earlier ones and its initializer with its
  // type; otherwise reports why and fails the run.
  bool CheckDeclaration(CScriptCompileContext& ctx);
  void RecordConstant(CScriptCompileContext& ctx, const CString& name);
  void RecordDeclaredType(CScriptCompileContext& ctx, const CString& name);

 protected:
  CScriptHandle m_initializer;
  CScriptHandle m_type;
  CString m_typeName;
  bool m_isConst = false;
};

class CScript_Trace : public CScript_UnaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

class CScript_Return : public CScript_UnaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatement::CScript_UnaryStatement;
  bool IsComplete() const override { return true; }
  bool IsJumpStatement() const override { return true; }
};

class CScript_Throw : public CScript_UnaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatement::CScript_UnaryStatement;
  bool IsJumpStatement() const override { return true; }
};

class CScript_While : public CScript_UnaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

class CScript_DoWhile : public CScript_UnaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

class CScript_TellTarget : public CScript_UnaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

class CScript_With : public CScript_UnaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

// One "catch" clause: the caught variable, its type and its body.
class CScript_Catch : public CScript_UnaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
  void SetCondition(const CScriptHandle& condition);
  const CScriptHandle& GetCondition() const { return m_condition; }
  void SetTypeName(const CString& typeName) { m_typeName = typeName; }
  const CString& GetTypeName() const { return m_typeName; }

 protected:
  CScriptHandle m_condition;
  CString m_typeName;
};

class CScript_ForIn : public CScript_BinaryStatementBlockSimple {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_BinaryStatementBlockSimple::CScript_BinaryStatementBlockSimple;
  bool m_isForEach = false;
};

// The three-part "for" loop: initialiser and step may be absent; an absent
// condition is a node of the plain base class.
class CScript_For : public CScript_TernaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_TernaryStatementBlockSimple::CScript_TernaryStatementBlockSimple;
  bool IsComplete() const override { return !m_body.IsNull(); }
};

// "switch": the discriminant, then one (label, statement) pair per item in
// source order: a default label (null, null), a case (value, null) or a
// statement (null, statement).
class CScript_Switch : public CScript_UnaryStatementBlock {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryStatementBlock::CScript_UnaryStatementBlock;
  void AddDefault();
  void AddCase(const CScriptHandle& value);
  void AddStatement(const CScriptHandle& statement);
  const CScriptNodeArray& GetCases() const { return m_cases; }
  const CScriptNodeArray& GetCaseBodies() const { return m_caseBodies; }

 protected:
  CScriptNodeArray m_cases;
  CScriptNodeArray m_caseBodies;
};

class CScript_Try : public CScript_NullaryStatementBlock {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  void SetTryBody(const CScriptHandle& body);
  void SetFinallyBody(const CScriptHandle& body);
  void AddCatch(const CScriptHandle& clause);
  const CScriptHandle& GetTryBody() const { return m_tryBody; }
  const CScriptHandle& GetFinallyBody() const { return m_finallyBody; }
  const CScriptNodeArray& GetCatches() const { return m_catches; }

 protected:
  CScriptHandle m_tryBody;
  CScriptNodeArray m_catches;
  CScriptHandle m_finallyBody;
};

// An "if" with its "else if" and "else" parts: parallel lists of conditions
// and branches; the "else" branch has a null condition.
class CScript_IfElse : public CScript_NullaryStatementBlock {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  void AddClause(const CScriptHandle& condition, const CScriptHandle& statement);
  void SetElse(const CScriptHandle& statement);
  const CScriptNodeArray& GetConditions() const { return m_conditions; }
  const CScriptNodeArray& GetBranches() const { return m_branches; }

 protected:
  CScriptNodeArray m_conditions;
  CScriptNodeArray m_branches;
};

// A statement list.
class CScript_Semicolon : public CScript_NaryStatementBlockSimple {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_NaryStatementBlockSimple::CScript_NaryStatementBlockSimple;
};

class CScript_Include : public CScript {
 public:
  explicit CScript_Include(const CScriptHandle& included);
  int Emit(CScriptCompileContext& ctx) override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  bool IsComplete() const override { return !m_included.IsNull(); }
  const CScriptHandle& GetIncluded() const { return m_included; }

 protected:
  CScriptHandle m_included;
};

class CScript_Attribute : public CScript {
 public:
  explicit CScript_Attribute(const CScriptHandle& target);
  bool IsComplete() const override { return !m_target.IsNull(); }
  const CScriptHandle& GetTarget() const { return m_target; }

 protected:
  CScriptHandle m_target;
};

class CScript_Static : public CScript_Attribute {
 public:
  using CScript_Attribute::CScript_Attribute;
};

class CScript_Intrinsic : public CScript_Attribute {
 public:
  using CScript_Attribute::CScript_Attribute;
};

// ---- pragmas ----
class CScript_Pragma : public CScript_NullaryStatement {
 public:
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  int Emit(CScriptCompileContext& ctx) override;
  explicit CScript_Pragma(int setting) : m_setting(setting) {}
  bool IsPragma() const override { return true; }
  int GetSetting() const { return m_setting; }

 protected:
  int m_setting;  // 1 on, 0 off
};

class CScript_PragmaOptimize : public CScript_Pragma {
 public:
  using CScript_Pragma::CScript_Pragma;
};
class CScript_PragmaWarning : public CScript_Pragma {
 public:
  using CScript_Pragma::CScript_Pragma;
};
class CScript_PragmaOptimizeConstants : public CScript_PragmaOptimize {
 public:
  using CScript_PragmaOptimize::CScript_PragmaOptimize;
};
class CScript_PragmaWarningAssignInConditional : public CScript_PragmaWarning {
 public:
  using CScript_PragmaWarning::CScript_PragmaWarning;
};
class CScript_PragmaWarningCalculationOnly : public CScript_PragmaWarning {
 public:
  using CScript_PragmaWarning::CScript_PragmaWarning;
};
class CScript_PragmaWarningExactArgCount : public CScript_PragmaWarning {
 public:
  using CScript_PragmaWarning::CScript_PragmaWarning;
};

// ---- tag statements: describe the frame rather than run ----
class CScript_Tag : public CScript {};

class CScript_SetLabel : public CScript_Tag {
 public:
  CScript_SetLabel(const CScriptHandle& label, bool isAnchor);
  int Emit(CScriptCompileContext& ctx) override;
  bool IsComplete() const override { return !m_label.IsNull(); }
  const CScriptHandle& GetLabel() const { return m_label; }
  bool IsAnchor() const { return m_isAnchor; }

 protected:
  CScriptHandle m_label;
  bool m_isAnchor;
};

class CScript_StopSound : public CScript_Tag {
 public:
  explicit CScript_StopSound(const CScriptHandle& sound);
  int Emit(CScriptCompileContext& ctx) override;
  bool IsComplete() const override { return !m_sound.IsNull(); }
  const CScriptHandle& GetSound() const { return m_sound; }

 protected:
  // The StartSound record of the statement (a whole tag with the header).
  virtual void WriteSoundRecord(CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                                CScriptCompileContext& ctx);

  CScriptHandle m_sound;
};

// "playSound": the sound name and six options in argument order.
class CScript_PlaySound : public CScript_StopSound {
 public:
  static constexpr int kOptionCount = 6;
  CScript_PlaySound(const CScriptHandle& sound, const CScriptHandle (&options)[kOptionCount]);
  CScriptHandle GetOption(int i) const { return m_options[i]; }

 protected:
  void WriteSoundRecord(CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                        CScriptCompileContext& ctx) override;

  CScriptHandle m_options[kOptionCount];
};

class CScript_PreloadContent : public CScript_Tag {
 public:
  int Emit(CScriptCompileContext& ctx) override;
};

// ===========================================================================
// Operators

class CScript_Op : public CScript {
 public:
  bool IsOperator() const override { return true; }
};

class CScript_NullaryOp : public CScript_Op {};

class CScript_UnaryOp : public CScript_NullaryOp {
 public:
  explicit CScript_UnaryOp(const CScriptHandle& operand);
  bool IsComplete() const override { return !m_operand.IsNull(); }
  const CScriptHandle& GetOperand() const { return m_operand; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  bool IsSideEffectFree() const override;
  bool IsCalculationOnly() const override;
  bool IsConstant(CScriptCompileContext* ctx) const override;
  // The operator applied to an evaluated operand.
  virtual void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx);

 protected:
  CScriptHandle m_operand;
};

class CScript_UnaryOpReturningSameTypeAsArg : public CScript_UnaryOp {
 public:
  using CScript_UnaryOp::CScript_UnaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};
class CScript_UnaryOpReturningVoid : public CScript_UnaryOp {
 public:
  using CScript_UnaryOp::CScript_UnaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};
class CScript_UnaryOpReturningBoolean : public CScript_UnaryOp {
 public:
  using CScript_UnaryOp::CScript_UnaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};
class CScript_UnaryOpReturningNumeric : public CScript_UnaryOp {
 public:
  using CScript_UnaryOp::CScript_UnaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};
class CScript_UnaryOpReturningString : public CScript_UnaryOp {
 public:
  using CScript_UnaryOp::CScript_UnaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};

class CScript_PrePostOp : public CScript_UnaryOpReturningNumeric {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
  bool IsConstant(CScriptCompileContext*) const override { return false; }
  bool IsSideEffectFree() const override { return false; }
  bool IsCalculationOnly() const override { return false; }
};

class CScript_Paren : public CScript_UnaryOpReturningSameTypeAsArg {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningSameTypeAsArg::CScript_UnaryOpReturningSameTypeAsArg;
  bool IsWritable() const override { return !m_operand.IsNull() && m_operand->IsWritable(); }
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
};
class CScript_Void : public CScript_UnaryOpReturningVoid {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningVoid::CScript_UnaryOpReturningVoid;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
};
class CScript_LogicalNOT : public CScript_UnaryOpReturningBoolean {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
  int EmitNot(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningBoolean::CScript_UnaryOpReturningBoolean;
};
class CScript_Delete : public CScript_UnaryOpReturningBoolean {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningBoolean::CScript_UnaryOpReturningBoolean;
  bool IsConstant(CScriptCompileContext*) const override { return false; }
  bool IsSideEffectFree() const override { return false; }
  bool IsCalculationOnly() const override { return false; }
};
class CScript_TypeOf : public CScript_UnaryOpReturningString {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_UnaryOpReturningString::CScript_UnaryOpReturningString;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
};
class CScript_BitwiseNOT : public CScript_UnaryOpReturningNumeric {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_Negative : public CScript_UnaryOpReturningNumeric {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_Positive : public CScript_UnaryOpReturningNumeric {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_PreIncrement : public CScript_PrePostOp {
 public:
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PreDecrement : public CScript_PrePostOp {
 public:
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PostIncrement : public CScript_PrePostOp {
 public:
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PostDecrement : public CScript_PrePostOp {
 public:
  using CScript_PrePostOp::CScript_PrePostOp;
};

class CScript_EvalCall : public CScript_UnaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_UnaryOp::CScript_UnaryOp;
  bool IsEvalCall() const override { return true; }
  bool IsConstant(CScriptCompileContext*) const override { return false; }
};

// A variable named by a computed text: variable(expression).
class CScript_VariableCall : public CScript_UnaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_UnaryOp::CScript_UnaryOp;
  bool IsEvalCall() const override { return true; }
  // Unlike eval(...), variable(...) may be assigned, updated and deleted.
  bool IsWritable() const override { return !m_operand.IsNull(); }
  bool IsConstant(CScriptCompileContext*) const override { return false; }
};

class CScript_ArgPlusNaryOp : public CScript_UnaryOp {
 public:
  CScript_ArgPlusNaryOp(const CScriptHandle& operand, const CScriptNodeArray& arguments);
  const CScriptNodeArray& GetArguments() const { return m_arguments; }
  CScriptHandle GetArgument(int i) const;
  bool IsComplete() const override;
  bool IsConstant(CScriptCompileContext*) const override { return false; }
  bool IsSideEffectFree() const override { return false; }
  bool IsCalculationOnly() const override { return false; }

 protected:
  CScriptNodeArray m_arguments;
};

// A call: the operand is the callee. Array and object literals and "new"
// are calls of the identifiers "[", "{" and "new".
class CScript_MethodCall : public CScript_ArgPlusNaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_ArgPlusNaryOp::CScript_ArgPlusNaryOp;
  bool IsMethodCall() const override { return true; }
  bool IsConstant(CScriptCompileContext* ctx) const override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  // The name of the called function: the callee's identifier name.
  CString GetCalledName() const;
  bool m_callFlag = false;
};

class CScript_BinaryOp : public CScript_UnaryOp {
 public:
  CScript_BinaryOp(const CScriptHandle& left, const CScriptHandle& right);
  bool IsComplete() const override { return !m_operand.IsNull() && !m_right.IsNull(); }
  const CScriptHandle& GetRight() const { return m_right; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  bool IsSideEffectFree() const override;
  bool IsCalculationOnly() const override;
  bool IsConstant(CScriptCompileContext* ctx) const override;
  void ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) override;
  // The operator applied to two evaluated operands.
  virtual void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx);

 protected:
  CScriptHandle m_right;
};

class CScript_TernaryOp : public CScript_BinaryOp {
 public:
  CScript_TernaryOp(const CScriptHandle& first, const CScriptHandle& second, const CScriptHandle& third);
  bool IsComplete() const override { return CScript_BinaryOp::IsComplete() && !m_third.IsNull(); }
  const CScriptHandle& GetThird() const { return m_third; }
  bool IsSideEffectFree() const override;
  bool IsCalculationOnly() const override;
  bool IsConstant(CScriptCompileContext* ctx) const override;

 protected:
  CScriptHandle m_third;
};

class CScript_Arithmetic : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};

// "+": with "plus" a numeric addition, with "add" a string concatenation.
class CScript_Add : public CScript_Arithmetic {
 public:
  CScript_Add(const CScriptHandle& left, const CScriptHandle& right, bool isNumericAdd, bool isStringAdd)
      : CScript_Arithmetic(left, right), m_isNumericAdd(isNumericAdd), m_isStringAdd(isStringAdd) {}
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx) override;
  bool m_isNumericAdd;
  bool m_isStringAdd;
};

#define KOVRIN_SCRIPT_BINARY(Name, Base)  \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  };

KOVRIN_SCRIPT_BINARY(CScript_Subtract, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_Multiply, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_Divide, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_Mod, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseAND, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseOR, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseLShift, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseXOR, CScript_BitwiseOR)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseRShift, CScript_BitwiseLShift)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseURShift, CScript_BitwiseRShift)

class CScript_Comparison : public CScript_Arithmetic {
 public:
  using CScript_Arithmetic::CScript_Arithmetic;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  int EmitNot(CScriptCompileContext& ctx) override;
  void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx) override;
  // Below SWF 5: the operands' static types choose the string or the
  // numeric form of the comparison.
  bool UsesStringCompare(CScriptCompileContext& ctx) const;
  bool UsesNumericCompare(CScriptCompileContext& ctx) const;
  // Set while the comparison is compiled or evaluated negated.
  bool m_comparisonFlag = false;
};

KOVRIN_SCRIPT_BINARY(CScript_EQ, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_NE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_EQStrict, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_NEStrict, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_EQString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_NEString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_LT, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_GT, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_LE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_GE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_LTString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_GTString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_LEString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(CScript_GEString, CScript_Comparison)

class CScript_Logical : public CScript_BinaryOp {
 public:
  using CScript_BinaryOp::CScript_BinaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  bool IsSideEffectFree() const override { return false; }
};

class CScript_LogicalAND : public CScript_Logical {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_Logical::CScript_Logical;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

class CScript_LogicalOR : public CScript_Logical {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_Logical::CScript_Logical;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

class CScript_Comma : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

class CScript_Instanceof : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  // A compile-time test is never known to hold.
  void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx) override;
  // The test once the left value is placed (on the stack from SWF 5, in
  // register 0 below).
  virtual int EmitTypeTest(CScriptCompileContext& ctx);
};

class CScript_Is : public CScript_Instanceof {
 public:
  using CScript_Instanceof::CScript_Instanceof;
  int EmitTypeTest(CScriptCompileContext& ctx) override;
};

class CScript_In : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  // A constant is never an object with members.
  void ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext* ctx) override;
};

// Member access: the right operand is the member name.
class CScript_Dot : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  bool IsDot() const override { return true; }
  bool IsWritable() const override;
  bool IsConstant(CScriptCompileContext* ctx) const override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  CString GetReferenceText() const override;
  // `Key.LEFT`, `Key.a`, `Key.N5`: the key code the access stands for, or
  // -1 when it is no key constant.
  int FoldKeyConstant() const;
};

class CScript_Subscript : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  bool IsSubscript() const override { return true; }
  bool IsWritable() const override { return true; }
  bool IsConstant(CScriptCompileContext*) const override { return false; }
};

class CScript_Assign : public CScript_BinaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_BinaryOp::CScript_BinaryOp;
  bool IsConstant(CScriptCompileContext*) const override { return false; }
  bool IsSideEffectFree() const override { return false; }
  bool IsCalculationOnly() const override { return false; }
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
};

class CScript_OpAssign : public CScript_Assign {
 public:
  using CScript_Assign::CScript_Assign;
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"Number"; }
};

class CScript_AddTo : public CScript_OpAssign {
 public:
  CScript_AddTo(const CScriptHandle& left, const CScriptHandle& right, bool isNumericAdd, bool isStringAdd)
      : CScript_OpAssign(left, right), m_isNumericAdd(isNumericAdd), m_isStringAdd(isStringAdd) {}
  bool m_isNumericAdd;
  bool m_isStringAdd;
};

KOVRIN_SCRIPT_BINARY(CScript_SubtractFrom, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_MultiplyBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_DivideBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_ModBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_BitAndBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_BitOrBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseLShiftBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(CScript_BitXorBy, CScript_BitOrBy)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseRShiftBy, CScript_BitwiseLShiftBy)
KOVRIN_SCRIPT_BINARY(CScript_BitwiseURShiftBy, CScript_BitwiseRShiftBy)

#undef KOVRIN_SCRIPT_BINARY

class CScript_Conditional : public CScript_TernaryOp {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  using CScript_TernaryOp::CScript_TernaryOp;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

// ===========================================================================
// Leaves

class CScript_Literal : public CScript {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  explicit CScript_Literal(const CString& literalText) : m_literalText(literalText) {}
  bool IsLiteral() const override { return true; }
  bool IsSideEffectFree() const override { return true; }
  bool IsCalculationOnly() const override { return true; }
  bool IsConstant(CScriptCompileContext*) const override { return true; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  const CString& GetLiteralText() const { return m_literalText; }

 protected:
  CString m_literalText;
};

class CScript_Number : public CScript_Literal {
 public:
  CScript_Number(const CString& text);  // a number written in script
  explicit CScript_Number(double value);
  explicit CScript_Number(std::int32_t value);
  explicit CScript_Number(std::uint32_t value);
  bool IsNumberLiteral() const override { return true; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  double GetDouble() const;
  void SetLiteralText(const CString& text) { m_literalText = text; }
  bool IsInt() const { return m_isInt; }
  bool IsUnsigned() const { return m_isUnsigned; }
  std::int32_t GetIntBits() const { return m_int; }

 protected:
  double m_value = 0;
  std::int32_t m_int = 0;  // the value when it is an integer (unsigned: its bits)
  bool m_isInt = false;
  bool m_isUnsigned = false;
};

class CScript_Boolean : public CScript_Literal {
 public:
  explicit CScript_Boolean(bool value) : CScript_Literal(value ? u"true" : u"false"), m_value(value) {}
  bool IsBooleanLiteral() const override { return true; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"Boolean"; }
  bool GetValue() const { return m_value; }

 protected:
  bool m_value;
};

class CScript_True : public CScript_Boolean {
 public:
  CScript_True() : CScript_Boolean(true) {}
};
class CScript_False : public CScript_Boolean {
 public:
  CScript_False() : CScript_Boolean(false) {}
};

class CScript_String : public CScript_Literal {
 public:
  using CScript_Literal::CScript_Literal;
  bool IsStringLiteral() const override { return true; }
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"String"; }
};

class CScript_Newline : public CScript_String {
 public:
  CScript_Newline() : CScript_String(CString(u'\n')) {}
};
class CScript_Tab : public CScript_String {
 public:
  CScript_Tab() : CScript_String(CString(u'\t')) {}
};
class CScript_TargetString : public CScript_String {
 public:
  using CScript_String::CScript_String;
};

class CScript_Null : public CScript_Literal {
 public:
  CScript_Null() : CScript_Literal(CString()) {}
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"Null"; }
  bool IsOfType(CScriptCompileContext* ctx, const CString& typeName) const override;
};
class CScript_VoidConstant : public CScript_Literal {
 public:
  CScript_VoidConstant() : CScript_Literal(CString()) {}
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"void"; }
  bool IsOfType(CScriptCompileContext*, const CString&) const override { return false; }
};
class CScript_Undefined : public CScript_Literal {
 public:
  CScript_Undefined() : CScript_Literal(CString()) {}
  bool IsUndefinedLiteral() const override { return true; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

// Named constants of Math and Number.
#define KOVRIN_SCRIPT_CONSTANT(Name)              \
  class Name : public CScript_Number {            \
   public:                                        \
    Name();                                       \
  };
KOVRIN_SCRIPT_CONSTANT(CScript_PI)
KOVRIN_SCRIPT_CONSTANT(CScript_E)
KOVRIN_SCRIPT_CONSTANT(CScript_LN2)
KOVRIN_SCRIPT_CONSTANT(CScript_LN10)
KOVRIN_SCRIPT_CONSTANT(CScript_LOG2E)
KOVRIN_SCRIPT_CONSTANT(CScript_LOG10E)
KOVRIN_SCRIPT_CONSTANT(CScript_SQRT2)
KOVRIN_SCRIPT_CONSTANT(CScript_SQRT1_2)
KOVRIN_SCRIPT_CONSTANT(CScript_NaN)
#undef KOVRIN_SCRIPT_CONSTANT

class CScript_Id : public CScript {
 public:
  explicit CScript_Id(const CString& name) : m_name(name) {}
  bool IsIdentifier() const override { return true; }
  CString GetName() const override { return m_name; }
  const CString& NameRef() const { return m_name; }
  CString GetReferenceText() const override { return m_name; }
  bool IsSideEffectFree() const override { return true; }
  bool IsCalculationOnly() const override { return true; }

 protected:
  CString m_name;
};

class CScript_Variable : public CScript_Id {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  using CScript_Id::CScript_Id;
  bool IsVariable() const override { return true; }
  bool IsWritable() const override;
  bool IsConstant(CScriptCompileContext* ctx) const override;
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

class CScript_TypeName : public CScript_Variable {
 public:
  using CScript_Variable::CScript_Variable;
  bool IsConstant(CScriptCompileContext*) const override { return false; }
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"Function"; }
};

class CScript_New : public CScript_Id {
 public:
  CScript_New() : CScript_Id(u"new") {}
  bool IsNew() const override { return true; }
};

// A movie-clip property or target name beginning with "_".
class CScript_Property : public CScript_Id {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  int EmitStoreReference(CScriptCompileContext& ctx) override;
  int EmitUpdateReference(CScriptCompileContext& ctx) override;
  int EmitStore(CScriptCompileContext& ctx) override;
  int EmitLoad(CScriptCompileContext& ctx) override;
  int EmitDeleteReference(CScriptCompileContext& ctx) override;
  int EmitDelete(CScriptCompileContext& ctx) override;
  explicit CScript_Property(const CString& name);
  bool IsProperty() const override { return true; }
  bool IsWritable() const override { return true; }
  bool IsSideEffectFree() const override { return false; }
  CString GetStaticTypeName(CScriptCompileContext* ctx) const override;
  int GetPropertyIndex() const { return m_propertyIndex; }

 protected:
  int m_propertyIndex;
};

// A class named with its package: the name split at its last '.' or '/'.
class CScript_PackageAndClass : public CScript_Id {
 public:
  explicit CScript_PackageAndClass(const CString& qualifiedName);
  bool IsPackageAndClass() const override { return true; }
  const CString& GetPackageName() const { return m_packageName; }
  const CString& GetClassName() const { return m_className; }

 protected:
  CString m_packageName;
  CString m_className;
};

// Stands for a field still empty (the action editor's back-quoted token).
class CScript_Placeholder : public CScript {
 public:
  bool IsPlaceholder() const override { return true; }
  void Evaluate(CQJValue& out, CScriptCompileContext* ctx) override;
};

// A function literal or declaration.
class CScript_Function : public CScript {
 public:
  int Emit(CScriptCompileContext& ctx) override;
  CScript_Function(const CString& name, const CScriptNodeArray& parameters, const std::vector<CString>& parameterTypes,
                   const CScriptNodeArray& defaults, bool isGetter, bool isSetter);
  bool IsFunction() const override { return true; }
  bool IsNamedFunction() const override { return !m_name.IsEmpty(); }
  bool IsCalculationOnly() const override { return true; }
  CString GetStaticTypeName(CScriptCompileContext*) const override { return u"Function"; }

  void SetBody(const CScriptHandle& body);
  void SetRestParameter(const CScriptHandle& rest);
  const CScriptHandle& GetRestParameter() const { return m_restParameter; }
  void SetReturnType(const CScriptHandle& type);
  void SetReturnTypeName(const CString& name) { m_returnTypeName = name; }
  const CScriptHandle& GetBody() const { return m_body; }
  const CScriptHandle& GetReturnType() const { return m_returnType; }
  const CString& GetReturnTypeName() const { return m_returnTypeName; }
  const CString& GetFunctionName() const { return m_name; }
  const CScriptNodeArray& GetParameters() const { return m_parameters; }
  const std::vector<CString>& GetParameterTypes() const { return m_parameterTypes; }
  const CScriptNodeArray& GetDefaults() const { return m_defaults; }

  bool m_isGetter;
  bool m_isSetter;
  bool m_isDeclaration = false;

 protected:
  CScriptNodeArray m_parameters;
  std::vector<CString> m_parameterTypes;
  CScriptNodeArray m_defaults;
  CScriptHandle m_returnType;
  CScriptHandle m_compiled;  // the compiler's
  CString m_name;
  CString m_returnTypeName;
  CScriptHandle m_body;
  CScriptHandle m_restParameter;
};
