// The actions that hold single statements: assignment, var and const
// declarations, a call of another frame's script, a call of a function,
// comments and fscommand.
//
// A literal-or-expression field is a text with a flag: a literal is written
// as a quoted script string, an expression as it stands.
#pragma once

#include <vector>

#include "actions/action_fields.h"
#include "model/action_obj.h"

// An assignment to a variable, reached through the action's target if it has one. Variable and
// expression are script text written without quoting, so a string value must carry its own quotes.
class CActionAssign : public CActionObj {
  DECLARE_SERIAL(CActionAssign)
 public:
  // Raise this when the stored fields change, and keep the reading branch for the previous layout,
  // as saved documents still hold it.
  static constexpr BYTE kSchema = 8;
  // The operators: 0 "=", 1 "+=", 2 "-=", 3 "*=", 4 "/=", 5 "%=", 6 "=",
  // 7 "++", 8 "--" (postfix), 9 "|=", 10 "&=", 11 "^=", 12 "<<=", 13
  // ">>=", 14 ">>>=", 15 and 16 the prefix "++" and "--".
  enum : int { kIncrementPrefix = 15, kDecrementPrefix = 16 };

  CActionAssign() = default;
  explicit CActionAssign(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  bool IsTargetSetter() const override { return true; }
  // Takes any number; one that matches no operator is written without one. Loading assigns
  // m_operator directly, so an override is not called for a loaded action.
  virtual void SetOperator(int op) { m_operator = op; }

  int GetOperator() const { return m_operator; }
  const CString& GetVariable() const { return m_variable; }
  void SetVariable(const CString& name) { m_variable = name; }
  const CString& GetExpression() const { return m_expression; }
  void SetExpression(const CString& text) { m_expression = text; }

 private:
  // Takes the texts as parameters so that the list can pass placeholders.
  CString BuildText(const CString& variable, const CString& expression) const;
  // Call it right after the schema byte has been read. Besides the three fields it may clear the
  // target, when that has been merged into the variable.
  void LoadOlderLayout(CArchive& ar, BYTE version);

  // Can be more than a plain name: loading an old action may leave a member access such as clip[n]
  // or a variable(...) call here.
  CString m_variable;
  int m_operator = 0;
  CString m_expression;
};

// A var or const statement with its modifiers. Const is kept as one more flag beside the
// modifiers, so one array and one pair of accessors serve both.
class CActionDeclaration : public CActionObj {
  DECLARE_SERIAL(CActionDeclaration)
 public:
  static constexpr BYTE kSchema = 3;
  // The modifiers, then the const flag.
  using EModifier = int;
  // Takes the slot after the last modifier, which is why m_flags has one element more than there
  // are modifiers. A new modifier shifts it.
  static constexpr EModifier kConst = kModifierCount;

  CActionDeclaration() = default;
  CActionDeclaration(CDorvoObj* owner, bool isConst) : CActionObj(owner) { m_flags[kConst] = isConst ? 1 : 0; }
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  CString GetShortListText() const override;
  // A declaration has no target.
  void SetTarget(const CString&) override {}

  // No range check: a -1 from the dialog has to come in through HasModifier.
  bool Has(EModifier m) const { return m_flags[m] != 0; }
  // Public or private clears the other access modifiers.
  void Set(EModifier m, bool on);
  // The dialog's flags: a modifier, or -1 for const (as the declaration
  // event has them).
  bool HasModifier(int m) const { return Has(m < 0 ? kConst : m); }
  // Goes through Set, so choosing Public or Private here clears the other access flags as well.
  void SetModifier(int m, bool on) { Set(m < 0 ? kConst : m, on); }
  const CString& GetVariableName() const { return m_name; }
  void SetVariableName(const CString& name) { m_name = name; }
  const CString& GetType() const { return m_type; }
  void SetType(const CString& type) { m_type = type; }
  const CString& GetValue() const { return m_value; }
  void SetValue(const CString& value) { m_value = value; }

 private:
  CString BuildText(const CString& name, const CString& type, const CString& value) const;

  // Each element is 0 or 1; both Set and loading reduce other values to that.
  BYTE m_flags[kModifierCount + 1] = {};
  CString m_name, m_type, m_value;
};

// Runs the script of another frame, named by a literal-or-expression field.
class CActionCall : public CActionObj {
  DECLARE_SERIAL(CActionCall)
 public:
  static constexpr BYTE kSchema = 3;
  CActionCall() = default;
  explicit CActionCall(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;

  const CString& GetFrame() const { return m_frame; }
  bool IsFrameExpression() const { return m_frameIsExpression != 0; }
  // Text and flag are set together because the flag decides whether the text is quoted; changing
  // one alone would alter the written call.
  void SetFrame(const CString& frame, bool isExpression) {
    m_frame = frame;
    m_frameIsExpression = isExpression ? 1 : 0;
  }

 private:
  int m_frameIsExpression = 0;
  CString m_frame;
};

// A function call as a statement, optionally on a target. The arguments are script expressions, so
// a string argument includes its quotes.
class CActionCallFunction : public CActionObj {
  DECLARE_SERIAL(CActionCallFunction)
 public:
  static constexpr BYTE kSchema = 3;
  CActionCallFunction() = default;
  explicit CActionCallFunction(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;

  const CString& GetFunctionName() const { return m_functionName; }
  void SetFunctionName(const CString& name) { m_functionName = name; }
  int GetArgumentCount() const { return int(m_arguments.size()); }
  // Empty past the end.
  CString GetArgument(int index) const;
  // Replaces the whole list. The vector is taken by value and moved in, so a caller done with its
  // own can pass it with std::move and avoid a copy.
  void SetArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }

 private:
  CString BuildText(const CString& name) const;

  CString m_functionName;
  std::vector<CString> m_arguments;
};

// A comment as an action. The text excludes the comment marks, which GetScriptText adds according
// to the form.
class CActionComment : public CActionObj {
  DECLARE_SERIAL(CActionComment)
 public:
  static constexpr BYTE kSchema = 2;
  CActionComment() = default;
  CActionComment(CDorvoObj* owner, bool isBlock) : CActionObj(owner), m_isBlock(isBlock ? 1 : 0) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  // This and IsBlockComment test the same flag, so exactly one of them is true.
  bool IsSingleLineComment() const override { return m_isBlock == 0; }
  bool IsBlockComment() const override { return m_isBlock != 0; }

  const CString& GetText() const { return m_text; }
  void SetText(const CString& text) { m_text = text; }
  bool IsBlockForm() const { return m_isBlock != 0; }
  // An inline (block) comment or an end-of-line one, with its text.
  void SetComment(const CString& text, bool block) {
    m_text = text;
    m_isBlock = block ? 1 : 0;
  }

 private:
  CString m_text;
  // Kept as a byte because it is streamed as it is; a wider type would change the stored layout.
  BYTE m_isBlock = 0;
};

// An fscommand call with two independent literal-or-expression fields, each with its own flag.
class CActionFSCommand : public CActionObj {
  DECLARE_SERIAL(CActionFSCommand)
 public:
  static constexpr BYTE kSchema = 4;
  CActionFSCommand() = default;
  explicit CActionFSCommand(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;

  void SetCommand(const CString& command, bool isExpression) {
    m_command = command;
    m_commandIsExpression = isExpression ? 1 : 0;
  }
  // An empty literal here makes the written call take the command alone.
  void SetArguments(const CString& arguments, bool isExpression) {
    m_arguments = arguments;
    m_argumentsIsExpression = isExpression ? 1 : 0;
  }
  const CString& GetCommand() const { return m_command; }
  const CString& GetArguments() const { return m_arguments; }
  bool IsCommandExpression() const { return m_commandIsExpression != 0; }
  bool IsArgumentsExpression() const { return m_argumentsIsExpression != 0; }

 private:
  // Held as int but loaded as 0 or 1, and stored in 32 bits.
  int m_commandIsExpression = 0;
  CString m_command;
  int m_argumentsIsExpression = 0;
  CString m_arguments;
};

// A literal-or-expression field as script text.
CString LiteralOrExpressionText(const CString& text, int isExpression);
