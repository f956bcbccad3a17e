// Expressions: the comma level, the operator ladder from assignment down to
// member access and calls, and the primary expressions.
#include <climits>
#include <limits>

#include "model/util/target_paths.h"
#include "script/frontend/parser_internal.h"
#include "script/frontend/script_language.h"

namespace {

bool IsWord(const CScriptToken& t, std::initializer_list<const char16_t*> words) {
  if (!t.IsIdentifier()) return false;
  for (const char16_t* w : words)
    if (t.IsIdentifier(w)) return true;
  return false;
}

// A name beginning with "_" that is a movie-clip property or target.
bool IsPropertyName(const CString& name) {
  if (IsMovieClipPropertyName(name)) return true;
  if (name == u"_parent" || name == u"_root") return true;
  if (name.CompareNoCase(CString(u"_xmouseglobal")) == 0 || name.CompareNoCase(CString(u"_ymouseglobal")) == 0)
    return true;
  return name.GetLength() >= 7 && name.Left(6) == u"_level";
}

}  // namespace

// ---------------------------------------------------------------------------
// Comma level

CScriptHandle CScriptParser::ParseExpression(bool noIn) {
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{++m_expressionDepth};
  if (m_expressionDepth > kMaxExpressionDepth) {
    ReportTooComplex(m_lexer, TokenText());
    return CScriptHandle();
  }
  const Mark mark(*m_lexer);
  CScriptHandle result = ParseAssignmentExpression(noIn);
  while (!result.IsNull() && Tok().IsPunctuator(u',')) {
    Next();
    CScriptHandle right = ParseAssignmentExpression(false);
    if (right.IsNull()) return right;
    result = Checked(MakeNode<CScript_Comma>(result, right), mark.position, mark.offset);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Type checks

void CScriptParser::NumericPairCheck(const CScriptHandle& left, const CScriptHandle& right, const CString& op) {
  if (!ScriptTyping().IsOfType(*left, u"Number")) {
    ExpectFoundBefore(Phrase(8836), false, TypedText(left), op);
  } else if (!ScriptTyping().IsOfType(*right, u"Number")) {
    ExpectFoundAfter(Phrase(8836), false, TypedText(right), op);
  }
}

void CScriptParser::BooleanPairCheck(const CScriptHandle& left, const CScriptHandle& right, const CString& op) {
  if (!ScriptTyping().IsOfType(*left, u"Boolean")) {
    ExpectFoundBefore(Phrase(8800), false, TypedText(left), op);
  } else if (!ScriptTyping().IsOfType(*right, u"Boolean")) {
    ExpectFoundAfter(Phrase(8800), false, TypedText(right), op);
  }
}

// ---------------------------------------------------------------------------
// Assignment and conditional

CScriptHandle CScriptParser::ParseAssignmentExpression(bool noIn) {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseConditionalExpression(noIn);
  if (left.IsNull()) return left;
  const CScriptToken& t = Tok();
  if (t.kind != CScriptToken::kPunctuator) return left;
  struct Compound {
    const char16_t* op;
    int kind;
  };
  static const Compound kCompound[] = {{u"*=", 1}, {u"/=", 2},  {u"%=", 3},  {u"+=", 4},  {u"-=", 5},  {u"<<=", 6},
                                       {u">>=", 7}, {u">>>=", 8}, {u"&=", 9}, {u"^=", 10}, {u"|=", 11}};
  int kind = -1;
  CString op;
  if (t.IsPunctuator(u'=')) {
    kind = 0;
    op = u"=";
  } else {
    for (const Compound& c : kCompound) {
      if (t.IsPunctuator(c.op)) {
        kind = c.kind;
        op = c.op;
        break;
      }
    }
  }
  if (kind < 0) return left;
  if (!Writable(left)) {
    const CString text = QuoteScriptText(left->GetText(), kQuoteLimitTwo);
    if (kind == 11) {
      ExpectFoundAfter(Phrase(8828), false, text, op);
    } else {
      ExpectFoundBefore(Phrase(8828), false, text, op);
    }
    return CScriptHandle();
  }
  Next();
  CScriptHandle right = ParseAssignmentExpression(noIn);
  if (right.IsNull()) return right;
  if (kind != 0 && kind != 4) NumericPairCheck(left, right, op);
  CScriptHandle node;
  if (left->IsPlaceholder() || right->IsPlaceholder()) {
    node = MakeNode<CScript_Placeholder>();
  } else {
    switch (kind) {
      case 0: node = MakeNode<CScript_Assign>(left, right); break;
      case 1: node = MakeNode<CScript_MultiplyBy>(left, right); break;
      case 2: node = MakeNode<CScript_DivideBy>(left, right); break;
      case 3: node = MakeNode<CScript_ModBy>(left, right); break;
      case 4: node = MakeNode<CScript_AddTo>(left, right, false, false); break;
      case 5: node = MakeNode<CScript_SubtractFrom>(left, right); break;
      case 6: node = MakeNode<CScript_BitwiseLShiftBy>(left, right); break;
      case 7: node = MakeNode<CScript_BitwiseRShiftBy>(left, right); break;
      case 8: node = MakeNode<CScript_BitwiseURShiftBy>(left, right); break;
      case 9: node = MakeNode<CScript_BitAndBy>(left, right); break;
      case 10: node = MakeNode<CScript_BitXorBy>(left, right); break;
      default: node = MakeNode<CScript_BitOrBy>(left, right); break;
    }
  }
  return Checked(node, mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseConditionalExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle condition = ParseLogicalOrExpression(noIn);
  if (condition.IsNull() || !Tok().IsPunctuator(u'?')) return condition;
  if (!ScriptTyping().IsOfType(*condition, u"Boolean"))
    ExpectFoundAfter(Phrase(8800), false, TypedText(condition), u"?");
  Next();
  CScriptHandle then = ParseAssignmentExpression(false);
  if (then.IsNull()) return then;
  if (!Tok().IsPunctuator(u':')) {
    ExpectAfter(u":", true, then->GetText());
    return CScriptHandle();
  }
  Next();
  CScriptHandle otherwise = ParseAssignmentExpression(noIn);
  if (otherwise.IsNull()) return otherwise;
  return Checked(MakeNode<CScript_Conditional>(condition, then, otherwise), mark.position, mark.offset);
}

// ---------------------------------------------------------------------------
// Logical and bitwise levels

CScriptHandle CScriptParser::ParseLogicalOrExpression(bool noIn) {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseLogicalAndExpression(noIn);
  if (left.IsNull()) return left;
  const CScriptToken& t = Tok();
  if (!(t.IsPunctuator(u"||") || IsWord(t, {u"or", u"OR"}))) return left;
  const CString op = TokenText();
  Next();
  CScriptHandle right = ParseLogicalOrExpression(noIn);
  if (right.IsNull()) return right;
  BooleanPairCheck(left, right, op);
  return Checked(MakeNode<CScript_LogicalOR>(left, right), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseLogicalAndExpression(bool noIn) {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseBitwiseOrExpression(noIn);
  if (left.IsNull()) return left;
  const CScriptToken& t = Tok();
  if (!(t.IsPunctuator(u"&&") || IsWord(t, {u"and", u"AND"}))) return left;
  const CString op = TokenText();
  Next();
  CScriptHandle right = ParseLogicalAndExpression(noIn);
  if (right.IsNull()) return right;
  BooleanPairCheck(left, right, op);
  return Checked(MakeNode<CScript_LogicalAND>(left, right), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseBitwiseOrExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseBitwiseXorExpression(noIn);
  while (!left.IsNull() && Tok().IsPunctuator(u'|')) {
    Next();
    CScriptHandle right = ParseBitwiseXorExpression(false);
    if (right.IsNull()) return right;
    NumericPairCheck(left, right, u"|");
    left = Checked(MakeNode<CScript_BitwiseOR>(left, right), mark.position, mark.offset);
  }
  return left;
}

CScriptHandle CScriptParser::ParseBitwiseXorExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseBitwiseAndExpression(noIn);
  while (!left.IsNull() && Tok().IsPunctuator(u'^')) {
    Next();
    CScriptHandle right = ParseBitwiseAndExpression(noIn);
    if (right.IsNull()) return right;
    NumericPairCheck(left, right, u"^");
    left = Checked(MakeNode<CScript_BitwiseXOR>(left, right), mark.position, mark.offset);
  }
  return left;
}

CScriptHandle CScriptParser::ParseBitwiseAndExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseEqualityExpression(noIn);
  while (!left.IsNull() && Tok().IsPunctuator(u'&')) {
    Next();
    CScriptHandle right = ParseEqualityExpression(noIn);
    if (right.IsNull()) return right;
    NumericPairCheck(left, right, u"&");
    left = Checked(MakeNode<CScript_BitwiseAND>(left, right), mark.position, mark.offset);
  }
  return left;
}

// ---------------------------------------------------------------------------
// Comparisons

CScriptHandle CScriptParser::ParseEqualityExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseRelationalExpression(noIn);
  while (!left.IsNull()) {
    const CScriptToken& t = Tok();
    int kind;
    if (t.IsPunctuator(u"==")) {
      kind = 0;
    } else if (t.IsPunctuator(u"!=") || t.IsPunctuator(u"<>")) {
      kind = 1;
    } else if (t.IsPunctuator(u"===")) {
      kind = 2;
    } else if (t.IsPunctuator(u"!==")) {
      kind = 3;
    } else if (IsWord(t, {u"eq", u"EQ"})) {
      kind = 4;
    } else if (IsWord(t, {u"ne", u"NE"})) {
      kind = 5;
    } else {
      break;
    }
    Next();
    CScriptHandle right = ParseRelationalExpression(noIn);
    if (right.IsNull()) return right;
    CScriptHandle node;
    switch (kind) {
      case 0: node = MakeNode<CScript_EQ>(left, right); break;
      case 1: node = MakeNode<CScript_NE>(left, right); break;
      case 2: node = MakeNode<CScript_EQStrict>(left, right); break;
      case 3: node = MakeNode<CScript_NEStrict>(left, right); break;
      case 4: node = MakeNode<CScript_EQString>(left, right); break;
      default: node = MakeNode<CScript_NEString>(left, right); break;
    }
    left = Checked(node, mark.position, mark.offset);
  }
  return left;
}

CScriptHandle CScriptParser::ParseRelationalExpression(bool noIn) {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseShiftExpression();
  while (!left.IsNull()) {
    const CScriptToken& t = Tok();
    if (t.kind != CScriptToken::kIdentifier && t.kind != CScriptToken::kPunctuator) break;
    CScriptHandle node;
    if (t.IsIdentifier(u"instanceof") || t.IsIdentifier(u"is")) {
      const bool isIs = t.IsIdentifier(u"is");
      const CString op = t.GetText();
      Next();
      CScriptHandle right = ParseTypeOperand();
      if (right.IsNull()) return right;
      if (!ScriptTyping().IsOfType(*right, u"Function")) ExpectFoundAfter(Phrase(8841), false, TypedText(right), op);
      node = isIs ? MakeNode<CScript_Is>(left, right) : MakeNode<CScript_Instanceof>(left, right);
    } else if (t.IsIdentifier(u"as")) {
      Next();
      CScriptHandle type = ParseTypeOperand();
      if (type.IsNull()) return type;
      continue;  // a cast leaves its operand as it is
    } else if (t.IsIdentifier(u"in") && !noIn) {
      Next();
      CScriptHandle right = ParseShiftExpression();
      if (right.IsNull()) return right;
      node = MakeNode<CScript_In>(left, right);
    } else {
      int kind;
      if (t.IsPunctuator(u'<')) {
        kind = 0;
      } else if (t.IsPunctuator(u'>')) {
        kind = 1;
      } else if (t.IsPunctuator(u"<=")) {
        kind = 2;
      } else if (t.IsPunctuator(u">=")) {
        kind = 3;
      } else if (IsWord(t, {u"lt", u"LT"})) {
        kind = 4;
      } else if (IsWord(t, {u"gt", u"GT"})) {
        kind = 5;
      } else if (IsWord(t, {u"le", u"LE"})) {
        kind = 6;
      } else if (IsWord(t, {u"ge", u"GE"})) {
        kind = 7;
      } else {
        break;
      }
      Next();
      CScriptHandle right = ParseShiftExpression();
      if (right.IsNull()) return right;
      switch (kind) {
        case 0: node = MakeNode<CScript_LT>(left, right); break;
        case 1: node = MakeNode<CScript_GT>(left, right); break;
        case 2: node = MakeNode<CScript_LE>(left, right); break;
        case 3: node = MakeNode<CScript_GE>(left, right); break;
        case 4: node = MakeNode<CScript_LTString>(left, right); break;
        case 5: node = MakeNode<CScript_GTString>(left, right); break;
        case 6: node = MakeNode<CScript_LEString>(left, right); break;
        default: node = MakeNode<CScript_GEString>(left, right); break;
      }
    }
    left = Checked(node, mark.position, mark.offset);
  }
  return left;
}

// ---------------------------------------------------------------------------
// Arithmetic

CScriptHandle CScriptParser::ParseShiftExpression() {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseAdditiveExpression();
  while (!left.IsNull()) {
    const CScriptToken& t = Tok();
    int kind;
    if (t.IsPunctuator(u"<<")) {
      kind = 0;
    } else if (t.IsPunctuator(u">>")) {
      kind = 1;
    } else if (t.IsPunctuator(u">>>")) {
      kind = 2;
    } else {
      break;
    }
    const CString op = TokenText();
    Next();
    CScriptHandle right = ParseAdditiveExpression();
    if (right.IsNull()) return right;
    NumericPairCheck(left, right, op);
    CScriptHandle node = kind == 0   ? MakeNode<CScript_BitwiseLShift>(left, right)
                         : kind == 1 ? MakeNode<CScript_BitwiseRShift>(left, right)
                                     : MakeNode<CScript_BitwiseURShift>(left, right);
    left = Checked(node, mark.position, mark.offset);
  }
  return left;
}

CScriptHandle CScriptParser::ParseAdditiveExpression() {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseMultiplicativeExpression();
  while (!left.IsNull()) {
    const CScriptToken& t = Tok();
    int kind;
    if (t.IsPunctuator(u'+')) {
      kind = 0;
    } else if (t.IsPunctuator(u'-')) {
      kind = 1;
    } else if (IsWord(t, {u"plus", u"PLUS"})) {
      kind = 2;
    } else if (IsWord(t, {u"add", u"ADD"})) {
      kind = 3;
    } else {
      break;
    }
    Next();
    CScriptHandle right = ParseMultiplicativeExpression();
    if (right.IsNull()) return right;
    CScriptHandle node;
    if (kind == 1) {
      NumericPairCheck(left, right, u"-");
      node = MakeNode<CScript_Subtract>(left, right);
    } else {
      node = MakeNode<CScript_Add>(left, right, kind == 2, kind == 3);
    }
    left = Checked(node, mark.position, mark.offset);
  }
  return left;
}

CScriptHandle CScriptParser::ParseMultiplicativeExpression() {
  const Mark mark(*m_lexer);
  CScriptHandle left = ParseUnaryExpression();
  while (!left.IsNull()) {
    const CScriptToken& t = Tok();
    int kind;
    if (t.IsPunctuator(u'*')) {
      kind = 0;
    } else if (t.IsPunctuator(u'/')) {
      kind = 1;
    } else if (t.IsPunctuator(u'%')) {
      kind = 2;
    } else {
      break;
    }
    const CString op = TokenText();
    Next();
    CScriptHandle right = ParseUnaryExpression();
    if (right.IsNull()) return right;
    NumericPairCheck(left, right, op);
    CScriptHandle node = kind == 0   ? MakeNode<CScript_Multiply>(left, right)
                         : kind == 1 ? MakeNode<CScript_Divide>(left, right)
                                     : MakeNode<CScript_Mod>(left, right);
    left = Checked(node, mark.position, mark.offset);
  }
  return left;
}

// ---------------------------------------------------------------------------
// Unary and postfix

CScriptHandle CScriptParser::ParseUnaryExpression() {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  const CScriptToken& t = Tok();
  if (t.kind != CScriptToken::kIdentifier && t.kind != CScriptToken::kPunctuator) return ParsePostfixExpression();
  // The operator's text, for messages only.
  const CString op = t.kind == CScriptToken::kPunctuator || (t.kind == CScriptToken::kIdentifier && IsWord(t, {u"delete", u"void", u"VOID", u"typeof", u"not", u"NOT"}))
                         ? t.GetText()
                         : CString();
  if (t.kind == CScriptToken::kIdentifier) {
    if (t.IsIdentifier(u"delete")) {
      Next();
      CScriptHandle operand = ParseUnaryExpression();
      if (operand.IsNull()) return operand;
      if (!Writable(operand)) {
        ExpectFoundAfter(Phrase(8828), false, QuoteScriptText(operand->GetText(), kQuoteLimitTwo), op);
        return CScriptHandle();
      }
      return Checked(MakeNode<CScript_Delete>(operand), mark.position, mark.offset);
    }
    if (IsWord(t, {u"void", u"VOID"})) {
      Next();
      if (Tok().kind == CScriptToken::kPunctuator && !Tok().IsPunctuator(u'(')) {
        return Checked(MakeNode<CScript_VoidConstant>(), mark.position, mark.offset);
      }
      CScriptHandle operand = ParseUnaryExpression();
      if (operand.IsNull()) return operand;
      return Checked(MakeNode<CScript_Void>(operand), mark.position, mark.offset);
    }
    if (t.IsIdentifier(u"typeof")) {
      Next();
      CScriptHandle operand = ParseUnaryExpression();
      if (operand.IsNull()) return operand;
      return Checked(MakeNode<CScript_TypeOf>(operand), mark.position, mark.offset);
    }
    if (IsWord(t, {u"not", u"NOT"})) {
      Next();
      CScriptHandle operand = ParseUnaryExpression();
      if (operand.IsNull()) return operand;
      if (!ScriptTyping().IsOfType(*operand, u"Boolean")) ExpectFoundAfter(Phrase(8800), false, TypedText(operand), op);
      return Checked(MakeNode<CScript_LogicalNOT>(operand), mark.position, mark.offset);
    }
    return ParsePostfixExpression();
  }
  if (t.kind != CScriptToken::kPunctuator) return ParsePostfixExpression();
  if (t.IsPunctuator(u"++") || t.IsPunctuator(u"--")) {
    const bool increment = t.IsPunctuator(u"++");
    Next();
    CScriptHandle operand = ParseUnaryExpression();
    if (operand.IsNull()) return operand;
    if (!Writable(operand)) {
      ExpectFoundAfter(Phrase(8828), false, QuoteScriptText(operand->GetText(), kQuoteLimitTwo), op);
      return CScriptHandle();
    }
    if (!ScriptTyping().IsOfType(*operand, u"Number")) ExpectFoundAfter(Phrase(8836), false, TypedText(operand), op);
    CScriptHandle node =
        increment ? MakeNode<CScript_PreIncrement>(operand) : MakeNode<CScript_PreDecrement>(operand);
    return Checked(node, mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'+')) {
    Next();
    CScriptHandle operand = ParseUnaryExpression();
    if (operand.IsNull()) return operand;
    if (!ScriptTyping().IsOfType(*operand, u"Number") && !ScriptTyping().IsOfType(*operand, u"String"))
      ExpectFoundAfter(Phrase(8836), false, TypedText(operand), op);
    return Checked(MakeNode<CScript_Positive>(operand), mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'-') || t.IsPunctuator(u'~')) {
    const bool negative = t.IsPunctuator(u'-');
    Next();
    CScriptHandle operand = ParseUnaryExpression();
    if (operand.IsNull()) return operand;
    if (!ScriptTyping().IsOfType(*operand, u"Number")) ExpectFoundAfter(Phrase(8836), false, TypedText(operand), op);
    CScriptHandle node = negative ? MakeNode<CScript_Negative>(operand) : MakeNode<CScript_BitwiseNOT>(operand);
    return Checked(node, mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'!')) {
    Next();
    CScriptHandle operand = ParseUnaryExpression();
    if (operand.IsNull()) return operand;
    if (!ScriptTyping().IsOfType(*operand, u"Number") && !ScriptTyping().IsOfType(*operand, u"Boolean"))
      ExpectFoundAfter(Phrase(8800), false, TypedText(operand), op);
    return Checked(MakeNode<CScript_LogicalNOT>(operand), mark.position, mark.offset);
  }
  return ParsePostfixExpression();
}

CScriptHandle CScriptParser::ParsePostfixExpression() {
  const Mark mark(*m_lexer);
  CScriptHandle operand = ParseMemberExpression(false);
  while (!operand.IsNull() && Tok().kind == CScriptToken::kPunctuator && !EndsExpressionAtLineBreak()) {
    const CScriptToken& t = Tok();
    if (!t.IsPunctuator(u"++") && !t.IsPunctuator(u"--")) break;
    const bool increment = t.IsPunctuator(u"++");
    const CString op = TokenText();
    Next();
    if (!Writable(operand)) {
      ExpectFoundBefore(Phrase(8828), false, QuoteScriptText(operand->GetText(), kQuoteLimitTwo), op);
      return CScriptHandle();
    }
    if (!ScriptTyping().IsOfType(*operand, u"Number")) ExpectFoundAfter(Phrase(8836), false, TypedText(operand), op);
    CScriptHandle node =
        increment ? MakeNode<CScript_PostIncrement>(operand) : MakeNode<CScript_PostDecrement>(operand);
    operand = Checked(node, mark.position, mark.offset);
  }
  return operand;
}

// ---------------------------------------------------------------------------
// Member access and calls

CScriptHandle CScriptParser::ParseMemberExpression(bool noCall) {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  const CScriptToken& t = Tok();
  CScriptHandle result;
  bool folded = false;
  if (t.IsIdentifier(u"new")) {
    result = ParseNewExpression();
  } else if (t.IsIdentifier(u"variable")) {
    result = ParseVariableCall();
  } else if (t.IsIdentifier(u"eval")) {
    result = ParseEvalCall();
  } else if (t.IsIdentifier(u"function")) {
    result = ParseFunction(false, true, false);
  } else {
    result = ParsePrimaryExpression(CString());
    if (!result.IsNull()) {
      CScriptHandle constant = FoldBuiltInConstant(CScriptHandle(), result);
      if (!constant.IsNull()) {
        result = Checked(constant, mark.position, mark.offset);
        folded = true;
      }
    }
  }
  while (!result.IsNull() && !folded) {
    const CScriptToken& t2 = Tok();
    if (t2.IsPunctuator(u'.')) {
      Next();
      if (Tok().kind != CScriptToken::kIdentifier) {
        ExpectAfter(Phrase(8827), false, u".");
        return CScriptHandle();
      }
      const Mark memberMark(*m_lexer);
      CScriptHandle member = ParsePrimaryExpression(u".");
      if (member.IsNull()) return member;
      // A word with a fixed meaning ("null", "true" ...) names a member here.
      if (!member->IsIdentifier()) member = MakeNode<CScript_Variable>(member->GetText());
      member = Checked(member, memberMark.position, memberMark.offset);
      if (member.IsNull()) return member;
      CScriptHandle constant = FoldBuiltInConstant(result, member);
      if (!constant.IsNull()) {
        result = Checked(constant, mark.position, mark.offset);
        folded = true;
      } else {
        result = Checked(MakeNode<CScript_Dot>(result, member), mark.position, mark.offset);
      }
      continue;
    }
    if (t2.IsPunctuator(u'[') && !EndsExpressionAtLineBreak()) {
      Next();
      CScriptHandle index = ParseAssignmentExpression(false);
      if (index.IsNull()) return index;
      if (!Tok().IsPunctuator(u']')) {
        ExpectAfter(u"]", true, index->GetText());
        return CScriptHandle();
      }
      Next();
      if (ScriptTyping().IsConstant(*index) && ScriptTyping().GetStaticTypeName(*index) == u"String") {
        // A constant string subscript is a member access with that name.
        CQJValue value;
        value = ScriptTyping().EvaluateConstant(*index);
        CScriptHandle member = MakeNode<CScript_Variable>(value.ToString());
        member->SetSource(index->GetSourcePosition(), index->GetText());
        result = Checked(MakeNode<CScript_Dot>(result, member), mark.position, mark.offset);
      } else {
        result = Checked(MakeNode<CScript_Subscript>(result, index), mark.position, mark.offset);
      }
      continue;
    }
    if (noCall) break;
    if (t2.IsPunctuator(u'(') && !EndsExpressionAtLineBreak()) {
      CScriptNodeArray arguments;
      if (!ParseArguments(arguments, u'(', u')')) return CScriptHandle();
      result = Checked(MakeNode<CScript_MethodCall>(result, arguments), mark.position, mark.offset);
      continue;
    }
    break;
  }
  return result;
}

CScriptHandle CScriptParser::ParseTypeOperand() { return ParseMemberExpression(true); }

// ---------------------------------------------------------------------------
// Primary expressions

CScriptHandle CScriptParser::ParsePrimaryExpression(const CString& context) {
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const Mark mark(*m_lexer);
  const CScriptToken& t = Tok();
  // Identifier form.
  switch (t.kind) {
    case CScriptToken::kEnd:
      ExpectFound(Phrase(8829), false, Phrase(8803));
      return CScriptHandle();
    case CScriptToken::kError:
      ReportScriptErrorText(m_lexer, t.GetText());
      return CScriptHandle();
    case CScriptToken::kBackquoted:
      Next();
      return Checked(MakeNode<CScript_Placeholder>(), mark.position, mark.offset);
    case CScriptToken::kIdentifier: {
      const CString name = t.GetText();
      if (name == u"this") {
        Next();
        return Checked(MakeNode<CScript_Variable>(name), mark.position, mark.offset);
      }
      if (IsWord(t, {u"true", u"false", u"newline", u"tab", u"null", u"undefined"})) break;
      CScriptHandle node;
      if (!name.IsEmpty() && name[0] == u'_' && IsPropertyName(name)) {
        node = MakeNode<CScript_Property>(name);
      } else if (IsClassName(name)) {
        node = MakeNode<CScript_TypeName>(name);
      } else {
        node = MakeNode<CScript_Variable>(name);
      }
      Next();
      return Checked(node, mark.position, mark.offset);
    }
    default:
      break;
  }
  // Literal form.
  CScriptHandle literal;
  if (t.IsIdentifier(u"null")) {
    literal = MakeNode<CScript_Null>();
  } else if (t.IsIdentifier(u"true")) {
    literal = MakeNode<CScript_True>();
  } else if (t.IsIdentifier(u"false")) {
    literal = MakeNode<CScript_False>();
  } else if (t.kind == CScriptToken::kNumber) {
    const CQJValue& v = t.value;
    CScript_Number* number;
    if (v.GetKind() == CQJValue::kUnsigned) {
      const DWORD u = v.ToUInt();
      number = u <= DWORD(INT_MAX) ? new CScript_Number(std::int32_t(u)) : new CScript_Number(std::uint32_t(u));
    } else {
      number = new CScript_Number(v.ToNumber());
    }
    number->SetLiteralText(TokenText());  // shown as written ("1e3", "0x1F")
    literal = CScriptHandle(number);
  } else if (t.kind == CScriptToken::kString) {
    literal = MakeNode<CScript_String>(t.GetText());
  } else if (t.IsIdentifier(u"newline")) {
    literal = MakeNode<CScript_Newline>();
  } else if (t.IsIdentifier(u"tab")) {
    literal = MakeNode<CScript_Tab>();
  } else if (t.IsIdentifier(u"undefined")) {
    literal = MakeNode<CScript_Undefined>();
  }
  if (!literal.IsNull()) {
    Next();
    return Checked(literal, mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'[')) {
    CScriptNodeArray elements;
    if (!ParseArguments(elements, u'[', u']')) return CScriptHandle();
    return Checked(MakeNode<CScript_MethodCall>(MakeNode<CScript_Id>(u"["), elements), mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'{')) {
    Next();
    CScriptNodeArray arguments;
    while (!Tok().IsPunctuator(u'}')) {
      const Mark keyMark(*m_lexer);
      const CScriptToken& k = Tok();
      CScriptHandle key;
      if (k.kind == CScriptToken::kIdentifier) {
        key = MakeNode<CScript_Id>(k.GetText());
      } else if (k.kind == CScriptToken::kString) {
        key = MakeNode<CScript_String>(k.GetText());
      } else if (k.kind == CScriptToken::kNumber) {
        key = MakeNode<CScript_Number>(TokenText());
      } else {
        ExpectAfter(Phrase(8827), false, u"{");
        return CScriptHandle();
      }
      Next();
      key = Checked(key, keyMark.position, keyMark.offset);
      arguments.push_back(key);
      if (!Tok().IsPunctuator(u':')) {
        ExpectAfter(u":", true, key->GetText());
        return CScriptHandle();
      }
      Next();
      CScriptHandle value = ParseAssignmentExpression(false);
      if (value.IsNull()) return value;
      arguments.push_back(value);
      if (!Tok().IsPunctuator(u',')) break;
      Next();
    }
    if (!Tok().IsPunctuator(u'}')) {
      Expect(u"}", true);
      return CScriptHandle();
    }
    Next();
    return Checked(MakeNode<CScript_MethodCall>(MakeNode<CScript_Id>(u"{"), arguments), mark.position, mark.offset);
  }
  if (t.IsPunctuator(u'(')) {
    Next();
    CScriptHandle inner = ParseExpression(false);
    if (inner.IsNull()) return inner;
    if (!Tok().IsPunctuator(u')')) {
      ExpectAfter(u")", true, inner->GetText());
      return CScriptHandle();
    }
    Next();
    return Checked(MakeNode<CScript_Paren>(inner), mark.position, mark.offset);
  }
  ExpectAfter(Phrase(8829), false, context);
  return CScriptHandle();
}

CScriptHandle CScriptParser::ParsePrimaryAfter(const CScriptToken& token) {
  return ParsePrimaryExpression(token.kind == CScriptToken::kEnd ? CString() : token.GetText());
}

CScriptHandle CScriptParser::ParseVariableOperand(const CScriptToken& token) {
  const CScriptToken& t = Tok();
  if (t.kind != CScriptToken::kIdentifier && t.kind != CScriptToken::kBackquoted) {
    ExpectAfter(Phrase(8827), false, token.GetText());
    return CScriptHandle();
  }
  if (IsWord(t, {u"true", u"false", u"newline", u"tab", u"null", u"undefined"})) {
    ExpectAfter(Phrase(8827), false, token.GetText());
    return CScriptHandle();
  }
  return ParsePrimaryAfter(token);
}

bool CScriptParser::ParseArguments(CScriptNodeArray& list, char16_t open, char16_t close) {
  if (!Tok().IsPunctuator(open)) return true;
  Next();
  if (Tok().IsPunctuator(close)) {
    Next();
    return true;
  }
  for (;;) {
    CScriptHandle element;
    if (Tok().IsPunctuator(u',')) {
      element = MakeNode<CScript_Undefined>();
    } else {
      element = ParseAssignmentExpression(false);
      if (element.IsNull()) return false;
    }
    list.push_back(element);
    if (!Tok().IsPunctuator(u',')) break;
    Next();
  }
  if (!Tok().IsPunctuator(close)) {
    Expect(CString(close), true);
    return false;
  }
  Next();
  return true;
}

CScriptHandle CScriptParser::ParseNewExpression() {
  const Mark mark(*m_lexer);
  Next();
  CScriptHandle classExpression = ParseTypeOperand();
  if (classExpression.IsNull()) return classExpression;
  // A class whose type is not known here (a user class, a package path)
  // passes; only an expression known to be no class is refused.
  if (!ScriptTyping().IsOfType(*classExpression, u"Function")) {
    ExpectFoundAfter(Phrase(8841), false, TypedText(classExpression), u"new");
    return CScriptHandle();
  }
  CScriptNodeArray arguments{classExpression};
  if (!EndsExpressionAtLineBreak() && !ParseArguments(arguments, u'(', u')')) return CScriptHandle();
  return Checked(MakeNode<CScript_MethodCall>(MakeNode<CScript_New>(), arguments), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseVariableCall() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle inner = ParseExpression(false);
  if (inner.IsNull()) return inner;
  if (!Tok().IsPunctuator(u')')) {
    Expect(u")", true);
    return CScriptHandle();
  }
  Next();
  return Checked(MakeNode<CScript_VariableCall>(inner), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseEvalCall() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle inner = ParseExpression(false);
  if (inner.IsNull()) return inner;
  if (!Tok().IsPunctuator(u')')) {
    Expect(u")", true);
    return CScriptHandle();
  }
  Next();
  return Checked(MakeNode<CScript_EvalCall>(inner), mark.position, mark.offset);
}

CScriptHandle CScriptParser::FoldBuiltInConstant(const CScriptHandle& object, const CScriptHandle& member) {
  if (member.IsNull() || !member->IsVariable()) return CScriptHandle();
  const CString& name = static_cast<const CScript_Id*>(member.GetPointer())->NameRef();
  // Every constant name begins with a capital.
  if (name.IsEmpty() || name[0] < u'A' || name[0] > u'Z') return CScriptHandle();
  const CString objectName = !object.IsNull() && object->IsVariable() ? object->GetName() : CString();
  if (object.IsNull() || objectName == u"Math") {
    if (name == u"PI") return MakeNode<CScript_PI>();
    if (name == u"E") return MakeNode<CScript_E>();
    if (name == u"LN10") return MakeNode<CScript_LN10>();
    if (name == u"LN2") return MakeNode<CScript_LN2>();
    if (name == u"LOG2E") return MakeNode<CScript_LOG2E>();
    if (name == u"LOG10E") return MakeNode<CScript_LOG10E>();
    if (name == u"SQRT2") return MakeNode<CScript_SQRT2>();
    if (name == u"SQRT1_2") return MakeNode<CScript_SQRT1_2>();
    return CScriptHandle();
  }
  if (objectName == u"Number" && name == u"NaN") return MakeNode<CScript_NaN>();
  // The infinities are as constant as NaN, and SWF 4 players have no Number
  // object to read them from.
  if (objectName == u"Number" && name == u"POSITIVE_INFINITY")
    return MakeNode<CScript_Number>(std::numeric_limits<double>::infinity());
  if (objectName == u"Number" && name == u"NEGATIVE_INFINITY")
    return MakeNode<CScript_Number>(-std::numeric_limits<double>::infinity());
  if (objectName == u"Array") {
    static const struct {
      const char16_t* name;
      std::int32_t value;
    } kArray[] = {{u"CASEINSENSITIVE", 1}, {u"DESCENDING", 2}, {u"UNIQUESORT", 4}, {u"RETURNINDEXEDARRAY", 8},
                  {u"NUMERIC", 16}};
    for (const auto& a : kArray)
      if (name == a.name) return MakeNode<CScript_Number>(a.value);
  }
  return CScriptHandle();
}

// ---------------------------------------------------------------------------
// Functions

bool CScriptParser::IsAssignmentOperatorToken(const CScriptToken& token) {
  if (token.kind != CScriptToken::kPunctuator) return false;
  if (token.IsPunctuator(u'=')) return true;
  for (const char16_t* op : {u"+=", u"-=", u"*=", u"/=", u"%=", u"&=", u"^=", u"|=", u"<<=", u">>=", u">>>="})
    if (token.IsPunctuator(op)) return true;
  return false;
}

CScriptHandle CScriptParser::ParseFunctionDeclaration(bool allowGetSet, bool nameOptional) {
  return ParseFunction(allowGetSet, nameOptional, true);
}

CScriptHandle CScriptParser::ParseFunction(bool allowGetSet, bool nameOptional, bool isDeclaration) {
  const Mark mark(*m_lexer);
  const CString functionWord = TokenText();
  Next();
  bool isGetter = false, isSetter = false;
  CString name;
  if (allowGetSet && (Tok().IsIdentifier(u"get") || Tok().IsIdentifier(u"set"))) {
    // "get" or "set" followed by a name is an accessor; alone it is the name.
    const CString word = Tok().GetText();
    Next();
    if (Tok().kind == CScriptToken::kIdentifier) {
      isGetter = word == u"get";
      isSetter = !isGetter;
    } else {
      name = word;
    }
  }
  if (!name.IsEmpty()) {
  } else if (Tok().kind == CScriptToken::kIdentifier) {
    name = Tok().GetText();
    Next();
  } else if (!nameOptional) {
    ExpectAfter(Phrase(8806), false, functionWord);
    return CScriptHandle();
  }
  if (!Tok().IsPunctuator(u'(')) {
    Expect(u"(", true);
    return CScriptHandle();
  }
  Next();
  CScriptNodeArray parameters, defaults;
  std::vector<CString> types;
  CScriptHandle restParameter;
  if (Tok().IsPunctuator(u')')) {
    Next();
  } else {
    for (;;) {
      bool rest = false;
      CScriptToken before = Tok();
      if (Tok().IsPunctuator(u"...")) {
        rest = true;
        before = Tok();
        Next();
      }
      CScriptHandle parameter = ParsePrimaryAfter(before);
      if (parameter.IsNull()) return parameter;
      CString typeName;
      if (Tok().IsPunctuator(u':')) {
        Next();
        if (Tok().IsPunctuator(u'*') || Tok().kind == CScriptToken::kBackquoted) {
          Next();
        } else {
          CScriptHandle type = ParseTypeOperand();
          if (type.IsNull()) return type;
          if (!ScriptTyping().IsOfType(*type, u"Function")) {
            ExpectFoundAfter(Phrase(8841), false, TypedText(type), u":");
            return CScriptHandle();
          }
          typeName = ScriptTypeName(ScriptTyping().GetReferenceText(*type));
        }
      }
      CScriptHandle defaultValue;
      if (Tok().IsPunctuator(u'=')) {
        Next();
        defaultValue = ParseAssignmentExpression(false);
        if (defaultValue.IsNull()) return defaultValue;
        if (!typeName.IsEmpty() && !defaultValue->IsPlaceholder() &&
            !ScriptTyping().IsOfType(*defaultValue, typeName)) {
          ExpectFoundAfter(FormatString(8612, typeName), false,
                           QuoteScriptText(defaultValue->GetText(), kQuoteLimitTwo), u"=");
        }
      }
      if (rest) {
        // The rest parameter takes the arguments after the declared ones; it
        // is not one of them.
        restParameter = parameter;
      } else {
        parameters.push_back(parameter);
        types.push_back(typeName);
        defaults.push_back(defaultValue);
      }
      if (Tok().IsPunctuator(u')') ) {
        Next();
        break;
      }
      if (rest || !Tok().IsPunctuator(u',')) {
        Expect(u")", true);
        return CScriptHandle();
      }
      Next();
    }
  }
  CScriptHandle returnType;
  CString returnTypeName;
  if (Tok().IsPunctuator(u':')) {
    Next();
    if (Tok().IsPunctuator(u'*')) {
      Next();
    } else {
      returnType = ParseTypeOperand();
      if (returnType.IsNull()) return returnType;
      if (!ScriptTyping().IsOfType(*returnType, u"Function")) {
        ExpectFoundAfter(Phrase(8841), false, TypedText(returnType), u":");
        return CScriptHandle();
      }
      returnTypeName = ScriptTypeName(ScriptTyping().GetReferenceText(*returnType));
      if (returnTypeName == u"Void") returnTypeName = u"void";
    }
  }
  const int headerEnd = PreviousEnd();
  if (!Tok().IsPunctuator(u'{')) {
    ExpectAfter(u"{", true, u")");
    return CScriptHandle();
  }
  CScriptHandle body;
  bool returned = false;
  {
    Flags flags(*this);
    const bool savedReturned = m_returnedValue;
    m_inFunction = true;
    m_inFrameOrMouseEvent = m_inFrameEvent = m_breakAllowed = m_continueAllowed = false;
    m_returnedValue = false;
    m_expectedReturnType = returnTypeName;
    body = ParseStatement();
    returned = m_returnedValue;
    m_returnedValue = savedReturned;
  }
  if (body.IsNull()) return body;
  if (returned && returnTypeName == u"void") {
    ReportFunctionMustNotReturnValue(m_lexer);
    return CScriptHandle();
  }
  if (!returned && !returnTypeName.IsEmpty() && returnTypeName != u"void") {
    ReportMustReturnType(m_lexer, returnTypeName);
    return CScriptHandle();
  }
  CScriptHandle node(new CScript_Function(name, parameters, types, defaults, isGetter, isSetter));
  auto* function = static_cast<CScript_Function*>(node.GetPointer());
  function->SetBody(body);
  function->SetRestParameter(restParameter);
  function->SetReturnType(returnType);
  function->SetReturnTypeName(returnTypeName);
  function->m_isDeclaration = isDeclaration;
  node = Checked(node, mark.position, mark.offset);
  // The source of a function is its header, without the body.
  SetNodeSourceTo(node, mark.offset, mark.position, headerEnd);
  return node;
}

CString CScriptParser::ParseQualifiedName(bool allowStar, const CScriptToken& first) {
  CString name;
  CString previous = first.GetText();
  for (;;) {
    if (allowStar && !name.IsEmpty() && Tok().IsPunctuator(u'*')) {
      name += u".*";
      Next();
      return name;
    }
    const CScriptToken& t = Tok();
    bool refused = t.kind != CScriptToken::kIdentifier;
    if (!refused) {
      const CString word = t.GetText();
      refused = IsMovieClipPropertyName(word) || word == u"_parent" || word == u"_root" ||
                word.CompareNoCase(CString(u"_xmouseglobal")) == 0 ||
                word.CompareNoCase(CString(u"_ymouseglobal")) == 0 ||
                (word.GetLength() >= 7 && word.Left(6) == u"_level") ||
                IsWord(t, {u"this", u"true", u"false", u"newline", u"tab", u"null", u"undefined", u"new",
                           u"function", u"not", u"NOT", u"typeof", u"delete", u"eval", u"set"});
    }
    if (refused) {
      ExpectAfter(Phrase(8822), false, previous);
      return CString();
    }
    if (!name.IsEmpty()) name += u'.';
    name += t.GetText();
    previous = t.GetText();
    Next();
    if (!Tok().IsPunctuator(u'.')) return name;
    previous = u".";
    Next();
  }
}
