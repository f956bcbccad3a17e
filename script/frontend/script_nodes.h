// The syntax-tree node classes: one class per construct of the language.
// Constructors take their children as handles in field order and copy them
// (taking a reference); node arrays are copied element by element. A class
// holds its kind and its structure, open to the compiler that walks it.
#pragma once

#include <cstdint>

#include "script/frontend/script_node.h"

// ===========================================================================
// Statement skeletons

class CScript_Statement : public CScript {
 public:
  KOVRIN_SCRIPT_KIND(Statement)
};

// The skeletons form a chain by number of children: nullary, unary, binary and ternary, each
// adding one handle to the class before it. A binary statement is therefore also a unary one, and
// its first child stays in m_first. The n-ary skeleton branches off here with an array instead.
class CScript_NullaryStatement : public CScript_Statement {
 public:
  KOVRIN_SCRIPT_KIND(NullaryStatement)
};
// The plain Block skeletons add no data, only a kind and a place in the hierarchy. The BlockSimple
// ones below them add the body.
class CScript_NullaryStatementBlock : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(NullaryStatementBlock)
};

// The handle may be null: the node can still be built, and IsComplete then reports the gap.
class CScript_UnaryStatement : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(UnaryStatement)
  explicit CScript_UnaryStatement(const CScriptHandle& first);
  // Asks only whether the handle is null, not whether the child is itself complete. A check of a
  // whole tree has to visit every node.
  bool IsComplete() const override;
  // A reference into the node, valid only while the node lives. Copy the handle to keep the child
  // longer.
  const CScriptHandle& GetFirst() const { return m_first; }

  CScriptHandle m_first;
};

class CScript_UnaryStatementBlock : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(UnaryStatementBlock)
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

// The constructor sets only the first child, so a node of this class stays incomplete until
// SetBody has been given a non-null body.
class CScript_UnaryStatementBlockSimple : public CScript_UnaryStatementBlock {
 public:
  KOVRIN_SCRIPT_KIND(UnaryStatementBlockSimple)
  using CScript_UnaryStatementBlock::CScript_UnaryStatementBlock;
  bool IsComplete() const override;
  // Attach the body through this method rather than by writing m_body: the setter also raises the
  // tree depth, which the parser's depth limit relies on. The body must be fully built by then,
  // since later growth is not seen.
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

  CScriptHandle m_body;
};

// The second child is kept here and the first in the base class, where GetFirst still finds it.
class CScript_BinaryStatement : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(BinaryStatement)
  CScript_BinaryStatement(const CScriptHandle& first, const CScriptHandle& second);
  bool IsComplete() const override;
  const CScriptHandle& GetSecond() const { return m_second; }

  CScriptHandle m_second;
};

class CScript_BinaryStatementBlock : public CScript_BinaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(BinaryStatementBlock)
  using CScript_BinaryStatement::CScript_BinaryStatement;
};

// The body is a field of this class. The unary, binary, ternary and n-ary BlockSimple classes
// share no base that holds one, so code looking for a body must first know which of them it has.
class CScript_BinaryStatementBlockSimple : public CScript_BinaryStatementBlock {
 public:
  KOVRIN_SCRIPT_KIND(BinaryStatementBlockSimple)
  using CScript_BinaryStatementBlock::CScript_BinaryStatementBlock;
  bool IsComplete() const override;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

  CScriptHandle m_body;
};

class CScript_TernaryStatement : public CScript_BinaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(TernaryStatement)
  CScript_TernaryStatement(const CScriptHandle& first, const CScriptHandle& second, const CScriptHandle& third);
  bool IsComplete() const override;
  const CScriptHandle& GetThird() const { return m_third; }

  CScriptHandle m_third;
};

class CScript_TernaryStatementBlock : public CScript_TernaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(TernaryStatementBlock)
  using CScript_TernaryStatement::CScript_TernaryStatement;
};

class CScript_TernaryStatementBlockSimple : public CScript_TernaryStatementBlock {
 public:
  KOVRIN_SCRIPT_KIND(TernaryStatementBlockSimple)
  using CScript_TernaryStatementBlock::CScript_TernaryStatementBlock;
  bool IsComplete() const override;
  // Replaces an earlier body. The tree depth only ever rises, so it does not fall when the new
  // body is shallower.
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

  CScriptHandle m_body;
};

// Owns a copy of the array of handles, so changing the caller's array afterwards does not affect
// the node. The statements themselves are shared, not copied.
class CScript_NaryStatement : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(NaryStatement)
  explicit CScript_NaryStatement(const CScriptNodeArray& statements);
  bool IsComplete() const override;
  int GetCount() const { return int(m_statements.size()); }
  // There is no range check: i must be from 0 to GetCount() - 1. An empty list has no valid index.
  CScriptHandle GetStatement(int i) const { return m_statements[size_t(i)]; }
  const CScriptNodeArray& GetStatements() const { return m_statements; }

  CScriptNodeArray m_statements;
};

class CScript_NaryStatementBlock : public CScript_NaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(NaryStatementBlock)
  using CScript_NaryStatement::CScript_NaryStatement;
};

// Completeness is still that of the list: every entry must be non-null, while the body may be
// absent.
class CScript_NaryStatementBlockSimple : public CScript_NaryStatementBlock {
 public:
  KOVRIN_SCRIPT_KIND(NaryStatementBlockSimple)
  using CScript_NaryStatementBlock::CScript_NaryStatementBlock;
  void SetBody(const CScriptHandle& body);
  const CScriptHandle& GetBody() const { return m_body; }

  CScriptHandle m_body;
};

// ===========================================================================
// Statements

class CScript_Empty : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Empty)
};

// Break, continue, return and throw are the statements that answer true to IsJumpStatement. They
// pass control elsewhere instead of to the next statement.
class CScript_Break : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Break)
  bool IsJumpStatement() const override { return true; }
};

class CScript_Continue : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Continue)
  bool IsJumpStatement() const override { return true; }
};

// Holds an expression used as a statement in m_first. The inherited check makes it incomplete
// without one.
class CScript_ExpressionStatement : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(ExpressionStatement)
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

// One "var" or "const" declarator: the name (child 1) and the initialiser
// (child 2, absent for "var x;").
class CScript_VariableStatement : public CScript_UnaryStatement {
 public:
  // Complete as soon as the name is present, because the check comes from the unary skeleton,
  // which looks at m_first alone.
  KOVRIN_SCRIPT_KIND(VariableStatement)
  CScript_VariableStatement(const CScriptHandle& name, const CScriptHandle& initializer, const CString& typeName,
                            bool isConst);
  // Null when the declaration has no initialiser, so test the handle before following it.
  const CScriptHandle& GetInitializer() const { return m_initializer; }
  const CString& GetTypeName() const { return m_typeName; }
  bool IsConst() const { return m_isConst; }
  // Where a declaration puts its variable: a local of the function (or
  // timeline), a member of "this", or a member of the class being compiled.
  enum class Form { kLocal, kInstance, kStatic };

  CScriptHandle m_initializer;
  // Left null by the constructor, which takes the type as text only.
  CScriptHandle m_type;
  CString m_typeName;
  bool m_isConst = false;
};

class CScript_Trace : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Trace)
  using CScript_UnaryStatement::CScript_UnaryStatement;
};

class CScript_Return : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Return)
  using CScript_UnaryStatement::CScript_UnaryStatement;
  // A bare "return;" has no value, so a null m_first is valid here and the unary check has to be
  // overridden.
  bool IsComplete() const override { return true; }
  bool IsJumpStatement() const override { return true; }
};

class CScript_Throw : public CScript_UnaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Throw)
  using CScript_UnaryStatement::CScript_UnaryStatement;
  // Unlike return, throw keeps the unary check: without an expression the statement is incomplete.
  bool IsJumpStatement() const override { return true; }
};

class CScript_While : public CScript_UnaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(While)
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

// Stored exactly like CScript_While. Only the kind says that the body runs before the first test.
class CScript_DoWhile : public CScript_UnaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(DoWhile)
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

class CScript_TellTarget : public CScript_UnaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(TellTarget)
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

class CScript_With : public CScript_UnaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(With)
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
};

// One "catch" clause: the caught variable, its type and its body.
class CScript_Catch : public CScript_UnaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(Catch)
  using CScript_UnaryStatementBlockSimple::CScript_UnaryStatementBlockSimple;
  // Optional for IsComplete, which is inherited and looks at m_first and m_body. The condition
  // does count towards the tree depth.
  void SetCondition(const CScriptHandle& condition);
  const CScriptHandle& GetCondition() const { return m_condition; }
  // The type is kept as text, not as a node, so it adds nothing to the tree depth.
  void SetTypeName(const CString& typeName) { m_typeName = typeName; }
  const CString& GetTypeName() const { return m_typeName; }

  CScriptHandle m_condition;
  CString m_typeName;
};

class CScript_ForIn : public CScript_BinaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(ForIn)
  using CScript_BinaryStatementBlockSimple::CScript_BinaryStatementBlockSimple;
  // Set from outside after construction, because the inherited constructors take only the two
  // children. False until then.
  bool m_isForEach = false;
};

// The three-part "for" loop: initialiser and step may be absent; an absent
// condition is a node of the plain base class.
class CScript_For : public CScript_TernaryStatementBlockSimple {
 public:
  KOVRIN_SCRIPT_KIND(For)
  using CScript_TernaryStatementBlockSimple::CScript_TernaryStatementBlockSimple;
  // The three header parts may be missing, as in "for (;;)", so the body alone decides. The
  // inherited check would ask for the first two parts as well.
  bool IsComplete() const override { return !m_body.IsNull(); }
};

// "switch": the discriminant, then one (label, statement) pair per item in
// source order: a default label (null, null), a case (value, null) or a
// statement (null, statement).
class CScript_Switch : public CScript_UnaryStatementBlock {
 public:
  // The inherited check covers the discriminant alone: a switch without items is complete.
  KOVRIN_SCRIPT_KIND(Switch)
  using CScript_UnaryStatementBlock::CScript_UnaryStatementBlock;
  void AddDefault();
  void AddCase(const CScriptHandle& value);
  void AddStatement(const CScriptHandle& statement);
  // Has the same length as GetCaseBodies and is read together with it. A null entry here does not
  // by itself mean "default": statements have one too, so the body at the same index must also be
  // null.
  const CScriptNodeArray& GetCases() const { return m_cases; }
  const CScriptNodeArray& GetCaseBodies() const { return m_caseBodies; }

  CScriptNodeArray m_cases;
  CScriptNodeArray m_caseBodies;
};

class CScript_Try : public CScript_NullaryStatementBlock {
 public:
  // Built empty and filled through the setters in any order, apart from the catches, which keep
  // the order in which they were added. IsComplete is CScript's own and answers true whatever has
  // been set.
  KOVRIN_SCRIPT_KIND(Try)
  void SetTryBody(const CScriptHandle& body);
  void SetFinallyBody(const CScriptHandle& body);
  void AddCatch(const CScriptHandle& clause);
  const CScriptHandle& GetTryBody() const { return m_tryBody; }
  // Null when no finally body was set.
  const CScriptHandle& GetFinallyBody() const { return m_finallyBody; }
  const CScriptNodeArray& GetCatches() const { return m_catches; }

  CScriptHandle m_tryBody;
  CScriptNodeArray m_catches;
  CScriptHandle m_finallyBody;
};

// An "if" with its "else if" and "else" parts: parallel lists of conditions
// and branches; the "else" branch has a null condition.
class CScript_IfElse : public CScript_NullaryStatementBlock {
 public:
  // Both arrays grow together, so index i names one condition and its branch. The entries stand in
  // the order of the calls, which must therefore follow the source.
  KOVRIN_SCRIPT_KIND(IfElse)
  void AddClause(const CScriptHandle& condition, const CScriptHandle& statement);
  void SetElse(const CScriptHandle& statement);
  const CScriptNodeArray& GetConditions() const { return m_conditions; }
  const CScriptNodeArray& GetBranches() const { return m_branches; }

  CScriptNodeArray m_conditions;
  CScriptNodeArray m_branches;
};

// A statement list.
class CScript_Semicolon : public CScript_NaryStatementBlockSimple {
 public:
  // The statements are the entries of m_statements in source order. An empty list is allowed and
  // counts as complete.
  KOVRIN_SCRIPT_KIND(Semicolon)
  using CScript_NaryStatementBlockSimple::CScript_NaryStatementBlockSimple;
};

class CScript_Include : public CScript {
 public:
  KOVRIN_SCRIPT_KIND(Include)
  explicit CScript_Include(const CScriptHandle& included);
  // A null handle, meaning that there is no included tree, makes the node incomplete.
  bool IsComplete() const override { return !m_included.IsNull(); }
  const CScriptHandle& GetIncluded() const { return m_included; }

  CScriptHandle m_included;
};

// Wraps the node it applies to instead of setting a flag on it. The target may be any node,
// another attribute included, so code looking for the declaration has to step through the
// wrappers.
class CScript_Attribute : public CScript {
 public:
  KOVRIN_SCRIPT_KIND(Attribute)
  explicit CScript_Attribute(const CScriptHandle& target);
  bool IsComplete() const override { return !m_target.IsNull(); }
  const CScriptHandle& GetTarget() const { return m_target; }

  CScriptHandle m_target;
};

class CScript_Static : public CScript_Attribute {
 public:
  KOVRIN_SCRIPT_KIND(Static)
  using CScript_Attribute::CScript_Attribute;
};

class CScript_Intrinsic : public CScript_Attribute {
 public:
  KOVRIN_SCRIPT_KIND(Intrinsic)
  using CScript_Attribute::CScript_Attribute;
};

// ---- pragmas ----
class CScript_Pragma : public CScript_NullaryStatement {
 public:
  KOVRIN_SCRIPT_KIND(Pragma)
  explicit CScript_Pragma(int setting) : m_setting(setting) {}
  bool IsPragma() const override { return true; }
  int GetSetting() const { return m_setting; }

  int m_setting;  // 1 on, 0 off
};

class CScript_PragmaOptimize : public CScript_Pragma {
 public:
  KOVRIN_SCRIPT_KIND(PragmaOptimize)
  using CScript_Pragma::CScript_Pragma;
};
class CScript_PragmaWarning : public CScript_Pragma {
 public:
  KOVRIN_SCRIPT_KIND(PragmaWarning)
  using CScript_Pragma::CScript_Pragma;
};
class CScript_PragmaOptimizeConstants : public CScript_PragmaOptimize {
 public:
  KOVRIN_SCRIPT_KIND(PragmaOptimizeConstants)
  using CScript_PragmaOptimize::CScript_PragmaOptimize;
};
class CScript_PragmaWarningAssignInConditional : public CScript_PragmaWarning {
 public:
  KOVRIN_SCRIPT_KIND(PragmaWarningAssignInConditional)
  using CScript_PragmaWarning::CScript_PragmaWarning;
};
class CScript_PragmaWarningCalculationOnly : public CScript_PragmaWarning {
 public:
  KOVRIN_SCRIPT_KIND(PragmaWarningCalculationOnly)
  using CScript_PragmaWarning::CScript_PragmaWarning;
};
class CScript_PragmaWarningExactArgCount : public CScript_PragmaWarning {
 public:
  KOVRIN_SCRIPT_KIND(PragmaWarningExactArgCount)
  using CScript_PragmaWarning::CScript_PragmaWarning;
};

// ---- tag statements: describe the frame rather than run ----
class CScript_Tag : public CScript {
 public:
  // Derives from CScript and not from CScript_Statement, although these nodes are written as
  // statements.
  KOVRIN_SCRIPT_KIND(Tag)
};

class CScript_SetLabel : public CScript_Tag {
 public:
  KOVRIN_SCRIPT_KIND(SetLabel)
  CScript_SetLabel(const CScriptHandle& label, bool isAnchor);
  bool IsComplete() const override { return !m_label.IsNull(); }
  const CScriptHandle& GetLabel() const { return m_label; }
  bool IsAnchor() const { return m_isAnchor; }

  CScriptHandle m_label;
  // Has no default value; the class's only constructor sets it.
  bool m_isAnchor;
};

// Also the base of CScript_PlaySound, which uses the same m_sound. A cast to this class matches
// both, so use the kind to tell stopping from playing.
class CScript_StopSound : public CScript_Tag {
 public:
  KOVRIN_SCRIPT_KIND(StopSound)
  explicit CScript_StopSound(const CScriptHandle& sound);
  bool IsComplete() const override { return !m_sound.IsNull(); }
  const CScriptHandle& GetSound() const { return m_sound; }

  CScriptHandle m_sound;
};

// "playSound": the sound name and six options in argument order.
class CScript_PlaySound : public CScript_StopSound {
 public:
  // Complete with the sound name alone, since the check is inherited from CScript_StopSound.
  // Options not given are null handles.
  KOVRIN_SCRIPT_KIND(PlaySound)
  static constexpr int kOptionCount = 6;
  // Takes a reference to an array of exactly six handles, so an array of another length does not
  // compile. All six are copied.
  CScript_PlaySound(const CScriptHandle& sound, const CScriptHandle (&options)[kOptionCount]);
  // There is no range check: i must be from 0 to kOptionCount - 1.
  CScriptHandle GetOption(int i) const { return m_options[i]; }

  CScriptHandle m_options[kOptionCount];
};

class CScript_PreloadContent : public CScript_Tag {
 public:
  KOVRIN_SCRIPT_KIND(PreloadContent)
};

// ===========================================================================
// Operators

class CScript_Op : public CScript {
 public:
  // Everything derived from here answers true to IsOperator: not only arithmetic but also calls,
  // member access, assignments and the conditional.
  KOVRIN_SCRIPT_KIND(Op)
  bool IsOperator() const override { return true; }
};

class CScript_NullaryOp : public CScript_Op {
 public:
  KOVRIN_SCRIPT_KIND(NullaryOp)
};

// The operators form a chain like the statements: unary, binary and ternary each add one operand
// to the class before. The operand of a unary operator, the left side of a binary one and the
// condition of a conditional are all m_operand.
class CScript_UnaryOp : public CScript_NullaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOp)
  explicit CScript_UnaryOp(const CScriptHandle& operand);
  bool IsComplete() const override { return !m_operand.IsNull(); }
  const CScriptHandle& GetOperand() const { return m_operand; }

  CScriptHandle m_operand;
};

// This class and the four after it sort the unary operators by the type of their result. They add
// no data.
class CScript_UnaryOpReturningSameTypeAsArg : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOpReturningSameTypeAsArg)
  using CScript_UnaryOp::CScript_UnaryOp;
};
class CScript_UnaryOpReturningVoid : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOpReturningVoid)
  using CScript_UnaryOp::CScript_UnaryOp;
};
class CScript_UnaryOpReturningBoolean : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOpReturningBoolean)
  using CScript_UnaryOp::CScript_UnaryOp;
};
class CScript_UnaryOpReturningNumeric : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOpReturningNumeric)
  using CScript_UnaryOp::CScript_UnaryOp;
};
class CScript_UnaryOpReturningString : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(UnaryOpReturningString)
  using CScript_UnaryOp::CScript_UnaryOp;
};

// The common base of the four increment and decrement operators, which hold only their operand.
// Prefix and postfix forms differ by kind alone.
class CScript_PrePostOp : public CScript_UnaryOpReturningNumeric {
 public:
  KOVRIN_SCRIPT_KIND(PrePostOp)
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};

// Parentheses stay in the tree as a node of their own, so code that looks for a particular operand
// kind must step through them. The value and type are those of the operand.
class CScript_Paren : public CScript_UnaryOpReturningSameTypeAsArg {
 public:
  KOVRIN_SCRIPT_KIND(Paren)
  using CScript_UnaryOpReturningSameTypeAsArg::CScript_UnaryOpReturningSameTypeAsArg;
};
class CScript_Void : public CScript_UnaryOpReturningVoid {
 public:
  KOVRIN_SCRIPT_KIND(Void)
  using CScript_UnaryOpReturningVoid::CScript_UnaryOpReturningVoid;
};
class CScript_LogicalNOT : public CScript_UnaryOpReturningBoolean {
 public:
  KOVRIN_SCRIPT_KIND(LogicalNOT)
  using CScript_UnaryOpReturningBoolean::CScript_UnaryOpReturningBoolean;
};
class CScript_Delete : public CScript_UnaryOpReturningBoolean {
 public:
  KOVRIN_SCRIPT_KIND(Delete)
  using CScript_UnaryOpReturningBoolean::CScript_UnaryOpReturningBoolean;
};
class CScript_TypeOf : public CScript_UnaryOpReturningString {
 public:
  KOVRIN_SCRIPT_KIND(TypeOf)
  using CScript_UnaryOpReturningString::CScript_UnaryOpReturningString;
};
class CScript_BitwiseNOT : public CScript_UnaryOpReturningNumeric {
 public:
  KOVRIN_SCRIPT_KIND(BitwiseNOT)
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_Negative : public CScript_UnaryOpReturningNumeric {
 public:
  KOVRIN_SCRIPT_KIND(Negative)
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_Positive : public CScript_UnaryOpReturningNumeric {
 public:
  KOVRIN_SCRIPT_KIND(Positive)
  using CScript_UnaryOpReturningNumeric::CScript_UnaryOpReturningNumeric;
};
class CScript_PreIncrement : public CScript_PrePostOp {
 public:
  KOVRIN_SCRIPT_KIND(PreIncrement)
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PreDecrement : public CScript_PrePostOp {
 public:
  KOVRIN_SCRIPT_KIND(PreDecrement)
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PostIncrement : public CScript_PrePostOp {
 public:
  KOVRIN_SCRIPT_KIND(PostIncrement)
  using CScript_PrePostOp::CScript_PrePostOp;
};
class CScript_PostDecrement : public CScript_PrePostOp {
 public:
  KOVRIN_SCRIPT_KIND(PostDecrement)
  using CScript_PrePostOp::CScript_PrePostOp;
};

class CScript_EvalCall : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(EvalCall)
  using CScript_UnaryOp::CScript_UnaryOp;
  // CScript_VariableCall answers true as well, so this test finds both forms and the kind
  // separates them.
  bool IsEvalCall() const override { return true; }
};

// A variable named by a computed text: variable(expression).
class CScript_VariableCall : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(VariableCall)
  using CScript_UnaryOp::CScript_UnaryOp;
  bool IsEvalCall() const override { return true; }
};

// One operand plus a list of arguments. The argument array is copied, and IsComplete asks for the
// operand and every argument, so a call without arguments needs only its operand.
class CScript_ArgPlusNaryOp : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(ArgPlusNaryOp)
  CScript_ArgPlusNaryOp(const CScriptHandle& operand, const CScriptNodeArray& arguments);
  const CScriptNodeArray& GetArguments() const { return m_arguments; }
  CScriptHandle GetArgument(int i) const;
  bool IsComplete() const override;

  CScriptNodeArray m_arguments;
};

// A call: the operand is the callee. Array and object literals and "new"
// are calls of the identifiers "[", "{" and "new".
class CScript_MethodCall : public CScript_ArgPlusNaryOp {
 public:
  // For the array literal [1, 2] the operand is the identifier "[" and the arguments are 1 and 2.
  // IsMethodCall is therefore true for literals and "new" too, and code that wants a real function
  // call must look at the operand.
  KOVRIN_SCRIPT_KIND(MethodCall)
  using CScript_ArgPlusNaryOp::CScript_ArgPlusNaryOp;
  bool IsMethodCall() const override { return true; }
  bool m_callFlag = false;
};

// The left operand is the base's m_operand, read with GetOperand; only the right one is added
// here.
class CScript_BinaryOp : public CScript_UnaryOp {
 public:
  KOVRIN_SCRIPT_KIND(BinaryOp)
  CScript_BinaryOp(const CScriptHandle& left, const CScriptHandle& right);
  bool IsComplete() const override { return !m_operand.IsNull() && !m_right.IsNull(); }
  const CScriptHandle& GetRight() const { return m_right; }

  CScriptHandle m_right;
};

class CScript_TernaryOp : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(TernaryOp)
  CScript_TernaryOp(const CScriptHandle& first, const CScriptHandle& second, const CScriptHandle& third);
  // Calls the two-operand check by its qualified name, which avoids a virtual call back into this
  // method and covers m_operand and m_right.
  bool IsComplete() const override { return CScript_BinaryOp::IsComplete() && !m_third.IsNull(); }
  const CScriptHandle& GetThird() const { return m_third; }

  CScriptHandle m_third;
};

// The base of the bitwise and comparison operators as well as of the arithmetic proper. A cast to
// it says only that the node is one of these, not that its result is a number.
class CScript_Arithmetic : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(Arithmetic)
  using CScript_BinaryOp::CScript_BinaryOp;
};

// "+": with "plus" a numeric addition, with "add" a string concatenation.
class CScript_Add : public CScript_Arithmetic {
 public:
  KOVRIN_SCRIPT_KIND(Add)
  CScript_Add(const CScriptHandle& left, const CScriptHandle& right, bool isNumericAdd, bool isStringAdd)
      : CScript_Arithmetic(left, right), m_isNumericAdd(isNumericAdd), m_isStringAdd(isStringAdd) {}
  // The two flags are independent constructor arguments without defaults. They hold which spelling
  // was used, because the node's kind is kAdd in either case.
  bool m_isNumericAdd;
  bool m_isStringAdd;
};

// Writes a class that adds nothing to its base but a kind and takes over the constructor with two
// operands. The base must already be defined, so the order of the lines that use the macro
// matters. Classes with fields of their own, such as CScript_Add, are written out.
#define KOVRIN_SCRIPT_BINARY(Name, Base)  \
  class CScript_##Name : public Base {    \
   public:                                \
    KOVRIN_SCRIPT_KIND(Name)              \
    using Base::Base;                     \
  };

// Some of these derive from a sibling: XOR from OR, the right shift from the left shift, and the
// unsigned right shift from the right shift. A cast to CScript_BitwiseLShift thus matches all
// three shifts; only the kind tells them apart.
KOVRIN_SCRIPT_BINARY(Subtract, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(Multiply, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(Divide, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(Mod, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(BitwiseAND, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(BitwiseOR, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(BitwiseLShift, CScript_Arithmetic)
KOVRIN_SCRIPT_BINARY(BitwiseXOR, CScript_BitwiseOR)
KOVRIN_SCRIPT_BINARY(BitwiseRShift, CScript_BitwiseLShift)
KOVRIN_SCRIPT_BINARY(BitwiseURShift, CScript_BitwiseRShift)

class CScript_Comparison : public CScript_Arithmetic {
 public:
  // The flag below is working state on a shared node, not part of its structure. Whoever sets it
  // has to put it back, or the next pass over the same node would see the comparison negated.
  KOVRIN_SCRIPT_KIND(Comparison)
  using CScript_Arithmetic::CScript_Arithmetic;
  // Set while the comparison is compiled or evaluated negated.
  bool m_comparisonFlag = false;
};

// The string comparisons are classes of their own, so here the kind alone selects the operation,
// whereas CScript_Add needs its flags.
KOVRIN_SCRIPT_BINARY(EQ, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(NE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(EQStrict, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(NEStrict, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(EQString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(NEString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(LT, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(GT, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(LE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(GE, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(LTString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(GTString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(LEString, CScript_Comparison)
KOVRIN_SCRIPT_BINARY(GEString, CScript_Comparison)

class CScript_Logical : public CScript_BinaryOp {
 public:
  // Not an arithmetic operator: the right side may be left unevaluated, so code that evaluates
  // both operands first must not treat these nodes like CScript_Arithmetic.
  KOVRIN_SCRIPT_KIND(Logical)
  using CScript_BinaryOp::CScript_BinaryOp;
};

class CScript_LogicalAND : public CScript_Logical {
 public:
  KOVRIN_SCRIPT_KIND(LogicalAND)
  using CScript_Logical::CScript_Logical;
};

class CScript_LogicalOR : public CScript_Logical {
 public:
  KOVRIN_SCRIPT_KIND(LogicalOR)
  using CScript_Logical::CScript_Logical;
};

// Evaluates both sides from left to right and yields the right one. A longer list is a nest of
// these two-operand nodes.
class CScript_Comma : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(Comma)
  using CScript_BinaryOp::CScript_BinaryOp;
};

class CScript_Instanceof : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(Instanceof)
  using CScript_BinaryOp::CScript_BinaryOp;
};

// Derives from CScript_Instanceof, so a cast to that class matches "is" too. Compare kinds where
// the two must be handled differently.
class CScript_Is : public CScript_Instanceof {
 public:
  KOVRIN_SCRIPT_KIND(Is)
  using CScript_Instanceof::CScript_Instanceof;
};

class CScript_In : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(In)
  using CScript_BinaryOp::CScript_BinaryOp;
};

// Member access: the right operand is the member name.
class CScript_Dot : public CScript_BinaryOp {
 public:
  // For a.b the object a is m_operand and the name b is m_right. The right side names a member and
  // is not an expression to be evaluated as a variable.
  KOVRIN_SCRIPT_KIND(Dot)
  using CScript_BinaryOp::CScript_BinaryOp;
  bool IsDot() const override { return true; }
};

// For a[i] the object is m_operand and the index is m_right. Unlike the name in CScript_Dot, the
// index is an expression whose value selects the member.
class CScript_Subscript : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(Subscript)
  using CScript_BinaryOp::CScript_BinaryOp;
  bool IsSubscript() const override { return true; }
};

// The left side, which is assigned to, is m_operand, and the new value is m_right.
class CScript_Assign : public CScript_BinaryOp {
 public:
  KOVRIN_SCRIPT_KIND(Assign)
  using CScript_BinaryOp::CScript_BinaryOp;
};

// The base of the compound assignments, which read the left side before writing it. They are also
// CScript_Assign nodes, so a cast to that class does not mean a plain "=".
class CScript_OpAssign : public CScript_Assign {
 public:
  KOVRIN_SCRIPT_KIND(OpAssign)
  using CScript_Assign::CScript_Assign;
};

class CScript_AddTo : public CScript_OpAssign {
 public:
  KOVRIN_SCRIPT_KIND(AddTo)
  CScript_AddTo(const CScriptHandle& left, const CScriptHandle& right, bool isNumericAdd, bool isStringAdd)
      : CScript_OpAssign(left, right), m_isNumericAdd(isNumericAdd), m_isStringAdd(isStringAdd) {}
  // The same pair of flags as in CScript_Add, needed because both spellings share the kind kAddTo.
  bool m_isNumericAdd;
  bool m_isStringAdd;
};

// The sibling bases mirror those of the plain operators: XOR derives from OR and the right shifts
// from the left shift.
KOVRIN_SCRIPT_BINARY(SubtractFrom, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(MultiplyBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(DivideBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(ModBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(BitAndBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(BitOrBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(BitwiseLShiftBy, CScript_OpAssign)
KOVRIN_SCRIPT_BINARY(BitXorBy, CScript_BitOrBy)
KOVRIN_SCRIPT_BINARY(BitwiseRShiftBy, CScript_BitwiseLShiftBy)
KOVRIN_SCRIPT_BINARY(BitwiseURShiftBy, CScript_BitwiseRShiftBy)

#undef KOVRIN_SCRIPT_BINARY

class CScript_Conditional : public CScript_TernaryOp {
 public:
  // For a ? b : c the fields are m_operand a, m_right b and m_third c; all three must be present.
  KOVRIN_SCRIPT_KIND(Conditional)
  using CScript_TernaryOp::CScript_TernaryOp;
};

// ===========================================================================
// Leaves

class CScript_Literal : public CScript {
 public:
  // Keeps the text of the literal. The derived classes with a typed value, numbers and booleans,
  // store that value beside it.
  KOVRIN_SCRIPT_KIND(Literal)
  explicit CScript_Literal(const CString& literalText) : m_literalText(literalText) {}
  bool IsLiteral() const override { return true; }
  const CString& GetLiteralText() const { return m_literalText; }

  CString m_literalText;
};

// Keeps the value as a double and, where it was recognised as an integer, also as 32 bits with
// flags for how to read them. The constructor from text looks for integers itself; the numeric
// ones go by the type of their argument.
class CScript_Number : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(Number)
  CScript_Number(const CString& text);  // a number written in script
  // The type of the argument picks the constructor and so the flags: 3.0 gives a plain double,
  // while 3 gives an integer. Cast the argument where the distinction matters.
  explicit CScript_Number(double value);
  explicit CScript_Number(std::int32_t value);
  explicit CScript_Number(std::uint32_t value);
  bool IsNumberLiteral() const override { return true; }
  double GetDouble() const;
  // Changes the text only. The value, the bits and the flags stay as they were, so the caller must
  // pass text that still stands for the same number.
  void SetLiteralText(const CString& text) { m_literalText = text; }
  bool IsInt() const { return m_isInt; }
  bool IsUnsigned() const { return m_isUnsigned; }
  // Meaningful only when IsInt or IsUnsigned is true; otherwise it is 0. The unsigned value
  // 4294967295 comes back as -1.
  std::int32_t GetIntBits() const { return m_int; }

  double m_value = 0;
  std::int32_t m_int = 0;  // the value when it is an integer (unsigned: its bits)
  bool m_isInt = false;
  bool m_isUnsigned = false;
};

class CScript_Boolean : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(Boolean)
  explicit CScript_Boolean(bool value) : CScript_Literal(value ? u"true" : u"false"), m_value(value) {}
  bool IsBooleanLiteral() const override { return true; }
  bool GetValue() const { return m_value; }

  bool m_value;
};

// Has the kind kTrue, while CScript_Boolean(true) has kBoolean. Code that handles boolean literals
// by kind has to allow for kTrue, kFalse and kBoolean.
class CScript_True : public CScript_Boolean {
 public:
  KOVRIN_SCRIPT_KIND(True)
  CScript_True() : CScript_Boolean(true) {}
};
class CScript_False : public CScript_Boolean {
 public:
  KOVRIN_SCRIPT_KIND(False)
  CScript_False() : CScript_Boolean(false) {}
};

class CScript_String : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(String)
  using CScript_Literal::CScript_Literal;
  bool IsStringLiteral() const override { return true; }
};

// The text is the line-feed character itself, not the two characters of an escape. It counts as a
// string literal but has its own kind; CScript_Tab works the same way.
class CScript_Newline : public CScript_String {
 public:
  KOVRIN_SCRIPT_KIND(Newline)
  CScript_Newline() : CScript_String(CString(u'\n')) {}
};
class CScript_Tab : public CScript_String {
 public:
  KOVRIN_SCRIPT_KIND(Tab)
  CScript_Tab() : CScript_String(CString(u'\t')) {}
};
class CScript_TargetString : public CScript_String {
 public:
  KOVRIN_SCRIPT_KIND(TargetString)
  using CScript_String::CScript_String;
};

// Null, void and undefined are built with the same default text, so only their kinds tell them
// apart, never GetLiteralText.
class CScript_Null : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(Null)
  CScript_Null() : CScript_Literal(CString()) {}
};
class CScript_VoidConstant : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(VoidConstant)
  CScript_VoidConstant() : CScript_Literal(CString()) {}
};
class CScript_Undefined : public CScript_Literal {
 public:
  KOVRIN_SCRIPT_KIND(Undefined)
  CScript_Undefined() : CScript_Literal(CString()) {}
  // True for this class alone; CScript_VoidConstant keeps the base's answer, false.
  bool IsUndefinedLiteral() const override { return true; }
};

// Named constants of Math and Number.
#define KOVRIN_SCRIPT_CONSTANT(Name)              \
  class CScript_##Name : public CScript_Number {  \
   public:                                        \
    KOVRIN_SCRIPT_KIND(Name)                      \
    CScript_##Name();                             \
  };
// Each constant is a number literal with a kind of its own. This macro declares the constructors
// and is undefined afterwards, which lets script_nodes.cpp reuse its name to define them.
KOVRIN_SCRIPT_CONSTANT(PI)
KOVRIN_SCRIPT_CONSTANT(E)
KOVRIN_SCRIPT_CONSTANT(LN2)
KOVRIN_SCRIPT_CONSTANT(LN10)
KOVRIN_SCRIPT_CONSTANT(LOG2E)
KOVRIN_SCRIPT_CONSTANT(LOG10E)
KOVRIN_SCRIPT_CONSTANT(SQRT2)
KOVRIN_SCRIPT_CONSTANT(SQRT1_2)
KOVRIN_SCRIPT_CONSTANT(NaN)
#undef KOVRIN_SCRIPT_CONSTANT

class CScript_Id : public CScript {
 public:
  // The base of the named leaves. IsIdentifier is also true for variables, type names, properties,
  // qualified classes and "new", so use the narrower tests to separate them.
  KOVRIN_SCRIPT_KIND(Id)
  explicit CScript_Id(const CString& name) : m_name(name) {}
  bool IsIdentifier() const override { return true; }
  CString GetName() const override { return m_name; }
  // Avoids the copy that GetName makes. The reference is valid only while the node lives.
  const CString& NameRef() const { return m_name; }

  CString m_name;
};

class CScript_Variable : public CScript_Id {
 public:
  KOVRIN_SCRIPT_KIND(Variable)
  using CScript_Id::CScript_Id;
  bool IsVariable() const override { return true; }
};

// Answers true to IsVariable as well, because it derives from CScript_Variable. Check the kind
// where a type must not be taken for a variable.
class CScript_TypeName : public CScript_Variable {
 public:
  KOVRIN_SCRIPT_KIND(TypeName)
  using CScript_Variable::CScript_Variable;
};

// The callee of a "new" call: a CScript_MethodCall has this node as its operand. IsNew lets the
// caller recognise it without comparing names.
class CScript_New : public CScript_Id {
 public:
  KOVRIN_SCRIPT_KIND(New)
  CScript_New() : CScript_Id(u"new") {}
  bool IsNew() const override { return true; }
};

// A movie-clip property or target name beginning with "_".
class CScript_Property : public CScript_Id {
 public:
  KOVRIN_SCRIPT_KIND(Property)
  explicit CScript_Property(const CString& name);
  bool IsProperty() const override { return true; }
  int GetPropertyIndex() const { return m_propertyIndex; }

  // Looked up once from the name when the node is built. A later change to m_name would not update
  // it.
  int m_propertyIndex;
};

// A class named with its package: the name split at its last '.' or '/'.
class CScript_PackageAndClass : public CScript_Id {
 public:
  // GetName still gives the full name as written. The two parts are separate copies made by the
  // constructor, and the package name is empty for a name without a separator.
  KOVRIN_SCRIPT_KIND(PackageAndClass)
  explicit CScript_PackageAndClass(const CString& qualifiedName);
  bool IsPackageAndClass() const override { return true; }
  const CString& GetPackageName() const { return m_packageName; }
  const CString& GetClassName() const { return m_className; }

  CString m_packageName;
  CString m_className;
};

// Stands for a field still empty (the action editor's back-quoted token).
class CScript_Placeholder : public CScript {
 public:
  // A handle to this node is not null, so a parent whose child is a placeholder passes the null
  // tests of IsComplete. Ask IsPlaceholder to find fields still to be filled in.
  KOVRIN_SCRIPT_KIND(Placeholder)
  bool IsPlaceholder() const override { return true; }
};

// A function literal or declaration.
class CScript_Function : public CScript {
 public:
  // Not a CScript_Id: the inherited GetName gives an empty text even for a named function, so use
  // GetFunctionName. The body, the rest parameter and the return type are null until their setters
  // are called.
  KOVRIN_SCRIPT_KIND(Function)
  CScript_Function(const CString& name, const CScriptNodeArray& parameters, const std::vector<CString>& parameterTypes,
                   const CScriptNodeArray& defaults, bool isGetter, bool isSetter);
  bool IsFunction() const override { return true; }
  // A function literal without a name answers false here but still true to IsFunction.
  bool IsNamedFunction() const override { return !m_name.IsEmpty(); }

  void SetBody(const CScriptHandle& body);
  void SetRestParameter(const CScriptHandle& rest);
  const CScriptHandle& GetRestParameter() const { return m_restParameter; }
  // Sets the node alone. The type's text is separate and comes from SetReturnTypeName; neither
  // setter updates the other.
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
  // The constructor has no argument for this; it stays false until it is set from outside.
  bool m_isDeclaration = false;

  CScriptNodeArray m_parameters;
  // The types are held as text and so do not count towards the tree depth. The list is stored as
  // given, without comparing its length with that of the parameters.
  std::vector<CString> m_parameterTypes;
  CScriptNodeArray m_defaults;
  CScriptHandle m_returnType;
  CScriptHandle m_compiled;  // the compiler's
  CString m_name;
  CString m_returnTypeName;
  CScriptHandle m_body;
  // Kept apart from m_parameters, so a loop over GetParameters does not meet it. Null when the
  // function has none.
  CScriptHandle m_restParameter;
};
