// CScriptParser: the recursive-descent parser of the script language. A
// short-lived value built on the caller's stack over a lexer that stands on
// the first token: set the context flags, call one top-level operation, then
// look at the lexer to see whether all input was used. Every failure reports
// one diagnostic (first error wins) and answers a null handle.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "script/frontend/script_node.h"

class CScriptLexer;
struct CScriptToken;

class CScriptParser {
 public:
  // Nesting limits: statements within statements, comma expressions within
  // comma expressions, recursive descent through the operator levels, and the
  // depth of a finished tree (so that every later walk of it is bounded).
  static constexpr int kMaxStatementDepth = 40;
  static constexpr int kMaxExpressionDepth = 20;
  static constexpr int kMaxRecursion = 256;
  static constexpr int kMaxTreeDepth = 1000;

  explicit CScriptParser(CScriptLexer* lexer);
  CScriptParser(const CScriptParser&) = delete;
  CScriptParser& operator=(const CScriptParser&) = delete;

  void SetExpectedReturnType(const CString& type) { m_expectedReturnType = type; }

  // ---- top-level operations ----
  CScriptHandle ParseExpression(bool noIn);
  CScriptHandle ParseStatement();
  CScriptHandle ParseStatementList();
  CScriptHandle ParseClassMember();
  CScriptHandle ParseClassBody();
  // A dotted package and class name; empty after a reported failure.
  CString ParseQualifiedName(bool allowStar, const CScriptToken& first);

  // ---- expressions ----
  CScriptHandle ParseAssignmentExpression(bool noIn);
  CScriptHandle ParseConditionalExpression(bool noIn);
  CScriptHandle ParseLogicalOrExpression(bool noIn);
  CScriptHandle ParseLogicalAndExpression(bool noIn);
  CScriptHandle ParseBitwiseOrExpression(bool noIn);
  CScriptHandle ParseBitwiseXorExpression(bool noIn);
  CScriptHandle ParseBitwiseAndExpression(bool noIn);
  CScriptHandle ParseEqualityExpression(bool noIn);
  CScriptHandle ParseRelationalExpression(bool noIn);
  CScriptHandle ParseShiftExpression();
  CScriptHandle ParseAdditiveExpression();
  CScriptHandle ParseMultiplicativeExpression();
  CScriptHandle ParseUnaryExpression();
  CScriptHandle ParsePostfixExpression();
  CScriptHandle ParseMemberExpression(bool noCall);
  CScriptHandle ParseTypeOperand();

  CScriptHandle ParsePrimaryExpression(const CString& context);
  CScriptHandle ParsePrimaryAfter(const CScriptToken& token);
  CScriptHandle ParseVariableOperand(const CScriptToken& token);
  bool ParseArguments(CScriptNodeArray& list, char16_t open, char16_t close);
  CScriptHandle ParseNewExpression();
  CScriptHandle ParseVariableCall();
  CScriptHandle ParseEvalCall();
  CScriptHandle FoldBuiltInConstant(const CScriptHandle& object, const CScriptHandle& member);

  // ---- functions and declarations ----
  CScriptHandle ParseFunction(bool allowGetSet, bool nameOptional, bool isDeclaration);
  CScriptHandle ParseFunctionDeclaration(bool allowGetSet, bool nameOptional);
  CScriptHandle ParseVariableDeclarations();
  static bool IsAssignmentOperatorToken(const CScriptToken& token);

  // ---- context flags ----
  bool m_inConditionalOrLoop = false;
  bool m_inFunction = false;
  bool m_inFrameOrMouseEvent = false;
  bool m_inFrameEvent = false;
  bool m_breakAllowed = false;
  bool m_continueAllowed = false;
  int m_statementDepth = 0;
  int m_expressionDepth = 0;
  CString m_expectedReturnType;
  bool m_returnedValue = false;
  bool m_noWarnAssignInConditional = false;
  bool m_noWarnCalculationOnly = false;
  bool m_noWarnExactArgCount = false;

 private:
  class Mark;
  class Recursion;
  struct Flags;

  // ---- statements ----
  CScriptHandle EndStatement(const CScriptHandle& statement);
  CScriptHandle ParseBlock();
  CScriptHandle ParseCondition();
  CScriptHandle ParseEmptyStatement();
  CScriptHandle ParseExpressionStatement();
  CScriptHandle ParseIf();
  CScriptHandle ParseFor();
  CScriptHandle ParseWhile();
  CScriptHandle ParseDoWhile();
  CScriptHandle ParseJump(bool isContinue);
  CScriptHandle ParseReturn();
  CScriptHandle ParseWithOrTellTarget(bool isTellTarget);
  CScriptHandle ParseSwitch();
  CScriptHandle ParseThrow();
  CScriptHandle ParseTry();
  CScriptHandle ParseImport();
  CScriptHandle ParseInclude();
  CScriptHandle ParsePragma();
  CScriptHandle ParseSetLabel();
  CScriptHandle ParsePreloadContent();
  CScriptHandle ParseStopSound();
  CScriptHandle ParsePlaySound();
  CScriptHandle ParseTrace();
  // The type after ':' in a declaration; false after a reported failure.
  bool ParseTypeAnnotation(const CString& after, CString& typeName, bool& placeholder);

  // ---- helpers ----
  const CScriptToken& Tok() const;
  void Next();
  bool EndsExpressionAtLineBreak() const;
  // Gives a node its source: from the mark to the end of the last token read.
  void SetNodeSource(const CScriptHandle& node, int markOffset, const CScriptPositionInfo& markPosition);
  void SetNodeSourceTo(const CScriptHandle& node, int markOffset, const CScriptPositionInfo& markPosition, int end);
  int PreviousEnd() const;
  // Refuses a node whose tree is too deep (reported); answers it otherwise.
  CScriptHandle Checked(CScriptHandle node, const CScriptPositionInfo& start, int startOffset);
  CString TokenText() const;
  CString FoundText() const;
  // Expect(x) forms: a literal punctuator or keyword, or a phrase id.
  void Expect(const CString& expected, bool literal);
  void ExpectAfter(const CString& expected, bool literal, const CString& after);
  void ExpectBefore(const CString& expected, bool literal, const CString& before);
  void ExpectFoundAfter(const CString& expected, bool literal, const CString& found, const CString& after);
  void ExpectFoundBefore(const CString& expected, bool literal, const CString& found, const CString& before);
  void ExpectFound(const CString& expected, bool literal, const CString& found);
  CString TypedText(const CScriptHandle& node) const;
  void NumericPairCheck(const CScriptHandle& left, const CScriptHandle& right, const CString& op);
  void BooleanPairCheck(const CScriptHandle& left, const CScriptHandle& right, const CString& op);
  bool Writable(const CScriptHandle& node) const;
  void SkipTo(bool semicolonToo);

  CScriptLexer* m_lexer;
  // The text that node sources are taken from (shared with every node).
  std::shared_ptr<const CString> m_text;
  int m_recursion = 0;
  bool m_failedDeep = false;
};
