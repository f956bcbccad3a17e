// Declarations, imports, includes, class members and bodies, pragmas and the
// movie statements (frame labels, preloading, sounds, trace).
#include "model/util/target_paths.h"
#include "script/frontend/parser_internal.h"

namespace {

bool IsDeclarationWord(const CScriptToken& t, std::initializer_list<const char16_t*> words) {
  if (!t.IsIdentifier()) return false;
  for (const char16_t* w : words)
    if (t.IsIdentifier(w)) return true;
  return false;
}

bool IsConstantOfType(const CScriptHandle& node, const CString& type) {
  return !node.IsNull() && ScriptTyping().IsConstant(*node) && ScriptTyping().GetStaticTypeName(*node) == type;
}

}  // namespace

// ---------------------------------------------------------------------------
// var and const

bool CScriptParser::ParseTypeAnnotation(const CString& after, CString& typeName, bool& placeholder) {
  // The current token is ':'.
  Next();
  typeName.Empty();
  if (Tok().IsPunctuator(u'*')) {
    Next();
    return true;
  }
  if (Tok().kind == CScriptToken::kBackquoted) {
    placeholder = true;
    Next();
    return true;
  }
  CScriptHandle type = ParseTypeOperand();
  if (type.IsNull()) return false;
  if (type->IsPlaceholder()) {
    placeholder = true;
    return true;
  }
  if (!ScriptTyping().IsOfType(*type, u"Function")) {
    ExpectFoundAfter(Phrase(8841), false, TypedText(type), after);
    return false;
  }
  typeName = ScriptTypeName(ScriptTyping().GetReferenceText(*type));
  if (typeName == u"Void") typeName = u"void";
  if (typeName == u"void") {
    ExpectFoundAfter(Phrase(8841), false, TypedText(type), after);
    return false;
  }
  return true;
}

CScriptHandle CScriptParser::ParseVariableDeclarations() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  const bool isConst = Tok().IsIdentifier(u"const");
  CScriptHandle result;
  bool first = true;
  for (;;) {
    Next();
    const CScriptToken& t = Tok();
    if (t.kind != CScriptToken::kIdentifier && t.kind != CScriptToken::kBackquoted) {
      ExpectAfter(Phrase(8828), false, first ? keyword : CString(u","));
      return CScriptHandle();
    }
    const Mark declaratorMark(*m_lexer);
    CScriptHandle name = ParsePrimaryExpression(keyword);
    if (name.IsNull()) return name;
    CString typeName;
    bool placeholder = name->IsPlaceholder();
    if (Tok().IsPunctuator(u':') && !ParseTypeAnnotation(u":", typeName, placeholder)) return CScriptHandle();
    if (!name->IsIdentifier() && !name->IsPlaceholder()) {
      ExpectFoundBefore(Phrase(8828), false, QuoteScriptText(name->GetText(), kQuoteLimitTwo), keyword);
      return CScriptHandle();
    }
    CScriptHandle initializer;
    if (Tok().IsPunctuator(u'=')) {
      Next();
      initializer = ParseAssignmentExpression(false);
      if (initializer.IsNull()) return initializer;
      if (initializer->IsPlaceholder()) placeholder = true;
      if (!name->IsPlaceholder() && !typeName.IsEmpty() && !ScriptTyping().IsOfType(*initializer, typeName)) {
        ExpectFoundAfter(FormatString(8612, typeName), false,
                         QuoteScriptText(initializer->GetText(), kQuoteLimitTwo), u"=");
      }
    } else if (isConst) {
      ExpectAfter(u"=", true, name->GetText());
      return CScriptHandle();
    }
    CScriptHandle declarator = placeholder
                                   ? MakeNode<CScript_Placeholder>()
                                   : MakeNode<CScript_VariableStatement>(name, initializer, typeName, isConst);
    declarator = Checked(declarator, declaratorMark.position, declaratorMark.offset);
    if (declarator.IsNull()) return declarator;
    result = first ? declarator : Checked(MakeNode<CScript_Comma>(result, declarator), mark.position, mark.offset);
    if (result.IsNull()) return result;
    first = false;
    if (!Tok().IsPunctuator(u',')) break;
  }
  SetNodeSource(result, mark.offset, mark.position);
  return result;
}

// ---------------------------------------------------------------------------
// import and include

CScriptHandle CScriptParser::ParseImport() {
  const Mark mark(*m_lexer);
  const CScriptToken importToken = Tok();
  Next();
  const CString name = ParseQualifiedName(true, importToken);
  if (name.IsEmpty()) return CScriptHandle();
  return Checked(MakeNode<CScript_PackageAndClass>(name), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseInclude() {
  const Mark mark(*m_lexer);
  const CScriptToken includeToken = Tok();
  const CString keyword = TokenText();
  Next();
  CScriptHandle argument = ParsePrimaryAfter(includeToken);
  if (argument.IsNull()) return argument;
  if (!IsConstantOfType(argument, u"String")) {
    ExpectFoundAfter(Phrase(8837), false, QuoteScriptText(argument->GetText(), kQuoteLimitTwo), keyword);
    return CScriptHandle();
  }
  return Checked(MakeNode<CScript_Include>(argument), mark.position, mark.offset);
}

// ---------------------------------------------------------------------------
// Classes

CScriptHandle CScriptParser::ParseClassMember() {
  const CScriptToken& t = Tok();
  if (t.IsPunctuator(u';') || t.IsDirective(u"include") || t.IsIdentifier(u"include") || t.IsDirective(u"pragma")) {
    CScriptHandle node = t.IsPunctuator(u';') ? ParseEmptyStatement()
                         : t.IsDirective(u"pragma") ? ParsePragma()
                                                    : ParseInclude();
    if (node.IsNull()) return node;
    return EndStatement(node);
  }
  const Mark mark(*m_lexer);
  bool accessSeen = false, attributeSeen = false, isStatic = false, isIntrinsic = false;
  while (Tok().kind == CScriptToken::kIdentifier) {
    const CScriptToken& m = Tok();
    if (IsDeclarationWord(m, {u"function", u"var", u"const"})) break;
    if (IsDeclarationWord(m, {u"public", u"protected", u"private", u"internal"})) {
      if (accessSeen || attributeSeen) {
        ReportUnexpected(m_lexer, m.GetText());
        return CScriptHandle();
      }
      accessSeen = true;
    } else if (IsDeclarationWord(m, {u"intrinsic", u"native"})) {
      isIntrinsic = true;
    } else if (IsDeclarationWord(m, {u"final", u"override"})) {
    } else if (m.IsIdentifier(u"static")) {
      isStatic = true;
    } else {
      if (accessSeen || attributeSeen) {
        ReportUnexpected(m_lexer, m.GetText());
        return CScriptHandle();
      }
      attributeSeen = true;
    }
    Next();
  }
  CScriptHandle member;
  bool isFunction = false;
  if (IsDeclarationWord(Tok(), {u"var", u"const"})) {
    member = ParseVariableDeclarations();
  } else if (Tok().IsIdentifier(u"function")) {
    member = ParseFunctionDeclaration(true, false);
    isFunction = true;
  } else {
    ReportUnexpected(m_lexer, TokenText());
    return CScriptHandle();
  }
  if (member.IsNull()) return member;
  if (isStatic) member = Checked(MakeNode<CScript_Static>(member), mark.position, mark.offset);
  if (!member.IsNull() && isIntrinsic) member = Checked(MakeNode<CScript_Intrinsic>(member), mark.position, mark.offset);
  if (member.IsNull()) return member;
  // A method ends with its body; a semicolon after it is allowed.
  if (isFunction && !Tok().IsPunctuator(u';')) return member;
  return EndStatement(member);
}

CScriptHandle CScriptParser::ParseClassBody() {
  const Mark mark(*m_lexer);
  CScriptNodeArray members;
  if (!Tok().IsPunctuator(u'{') || Tok().IsEnd()) {
    CScriptHandle empty = MakeNode<CScript_Semicolon>(members);
    SetNodeSource(empty, mark.offset, mark.position);
    return empty;
  }
  Next();
  bool failed = false;
  while (!Tok().IsPunctuator(u'}') && !Tok().IsEnd()) {
    CScriptHandle member = ParseClassMember();
    if (member.IsNull()) {
      while (!Tok().IsPunctuator(u'}') && !Tok().IsEnd()) Next();
      failed = true;
      break;
    }
    members.push_back(member);
  }
  if (!Tok().IsPunctuator(u'}') && !failed) {
    Expect(u"}", true);
    failed = true;
  }
  if (!Tok().IsEnd()) Next();
  if (failed) return CScriptHandle();
  return Checked(MakeNode<CScript_Semicolon>(members), mark.position, mark.offset);
}

// ---------------------------------------------------------------------------
// Pragmas

CScriptHandle CScriptParser::ParsePragma() {
  const Mark mark(*m_lexer);
  const CString pragmaText = TokenText();
  Next();
  auto readValue = [&](const CString& option, int& value) {
    if (Tok().IsIdentifierNoCase(u"on")) {
      value = 1;
    } else if (Tok().IsIdentifierNoCase(u"off")) {
      value = 0;
    } else {
      ExpectAfter(u"\"on\" or \"off\"", false, option);
      return false;
    }
    Next();
    return true;
  };
  CScriptHandle node;
  if (Tok().IsIdentifierNoCase(u"optimise") || Tok().IsIdentifierNoCase(u"optimize")) {
    const CString optimise = TokenText();
    Next();
    if (!Tok().IsIdentifierNoCase(u"constants")) {
      ExpectAfter(Phrase(8823), false, optimise);
      return CScriptHandle();
    }
    const CString option = TokenText();
    Next();
    int value = 0;
    if (!readValue(option, value)) return CScriptHandle();
    node = MakeNode<CScript_PragmaOptimizeConstants>(value);
  } else if (Tok().IsIdentifierNoCase(u"warning")) {
    Next();
    const CString option = TokenText();
    int which;
    if (Tok().IsIdentifierNoCase(u"assignInConditional")) {
      which = 0;
    } else if (Tok().IsIdentifierNoCase(u"calculationOnly")) {
      which = 1;
    } else if (Tok().IsIdentifierNoCase(u"exactArgCount")) {
      which = 2;
    } else {
      ExpectAfter(Phrase(8823), false, u"warning");
      return CScriptHandle();
    }
    Next();
    int value = 0;
    if (!readValue(option, value)) return CScriptHandle();
    switch (which) {
      case 0:
        m_noWarnAssignInConditional = value == 0;
        node = MakeNode<CScript_PragmaWarningAssignInConditional>(value);
        break;
      case 1:
        m_noWarnCalculationOnly = value == 0;
        node = MakeNode<CScript_PragmaWarningCalculationOnly>(value);
        break;
      default:
        m_noWarnExactArgCount = value == 0;
        node = MakeNode<CScript_PragmaWarningExactArgCount>(value);
        break;
    }
  } else {
    ExpectAfter(Phrase(8823), false, pragmaText);
    return CScriptHandle();
  }
  return Checked(node, mark.position, mark.offset);
}

// ---------------------------------------------------------------------------
// Movie statements

CScriptHandle CScriptParser::ParseSetLabel() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  const bool anchor = keyword.CompareNoCase(CString(u"setLabelAnchor")) == 0;
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle label = ParsePrimaryExpression(u"(");
  if (label.IsNull()) return label;
  if (!Tok().IsPunctuator(u')')) {
    ExpectAfter(u")", true, label->GetText());
    return CScriptHandle();
  }
  Next();
  if (!IsConstantOfType(label, u"String")) {
    ExpectFoundAfter(Phrase(8837), false, QuoteScriptText(label->GetText(), kQuoteLimitTwo), keyword);
    return CScriptHandle();
  }
  CScriptHandle node = Checked(MakeNode<CScript_SetLabel>(label, anchor), mark.position, mark.offset);
  if (node.IsNull()) return node;
  if (!m_inFrameEvent) ReportOnlyInOnFrame(m_lexer, keyword);
  if (m_inConditionalOrLoop) {
    ReportNotInConditional(m_lexer, keyword);
    return CScriptHandle();
  }
  return node;
}

CScriptHandle CScriptParser::ParsePreloadContent() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  if (!Tok().IsPunctuator(u')')) {
    ExpectAfter(u")", true, u"(");
    return CScriptHandle();
  }
  Next();
  CScriptHandle node = Checked(MakeNode<CScript_PreloadContent>(), mark.position, mark.offset);
  if (!m_inFrameEvent) ReportOnlyInOnFrame(m_lexer, keyword);
  if (m_inConditionalOrLoop) {
    ReportNotInConditional(m_lexer, keyword);
    return CScriptHandle();
  }
  return node;
}

CScriptHandle CScriptParser::ParseStopSound() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle sound = ParsePrimaryExpression(u"(");
  if (sound.IsNull()) return sound;
  if (!Tok().IsPunctuator(u')')) {
    ExpectAfter(u")", true, sound->GetText());
    return CScriptHandle();
  }
  Next();
  if (!IsConstantOfType(sound, u"String")) {
    ExpectFoundAfter(Phrase(8837), false, QuoteScriptText(sound->GetText(), kQuoteLimitTwo), keyword);
    return CScriptHandle();
  }
  CScriptHandle node = Checked(MakeNode<CScript_StopSound>(sound), mark.position, mark.offset);
  if (node.IsNull()) return node;
  if (!m_inFrameEvent && !m_inFrameOrMouseEvent) ReportOnlyInOnFrameOrMouse(m_lexer, keyword);
  if (m_inConditionalOrLoop) {
    ReportNotInConditional(m_lexer, keyword);
    return CScriptHandle();
  }
  return node;
}

CScriptHandle CScriptParser::ParsePlaySound() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle arguments[7];
  int count = 0;
  for (;;) {
    CScriptHandle a = ParsePrimaryExpression(count == 0 ? CString(u"(") : CString(u","));
    if (a.IsNull()) return a;
    arguments[count++] = a;
    if (count == 7 || !Tok().IsPunctuator(u',')) break;
    Next();
  }
  if (!Tok().IsPunctuator(u')')) {
    Expect(u")", true);
    return CScriptHandle();
  }
  Next();
  static const char16_t* const kTypes[7] = {u"String", u"Boolean", u"Number", u"Number",
                                            u"Boolean", u"Boolean", u"String"};
  for (int i = 0; i < count; ++i) {
    const CScriptHandle& a = arguments[i];
    const CString type = ScriptTyping().GetStaticTypeName(*a);
    const bool numeric = i == 2 || i == 3;
    const bool ok = ScriptTyping().IsConstant(*a) && (numeric ? IsNumericTypeName(type) : type == kTypes[i]);
    if (!ok) {
      ReportUnexpectedAfter(m_lexer, TokenText(), u")");
      return CScriptHandle();
    }
  }
  const CScriptHandle options[CScript_PlaySound::kOptionCount] = {arguments[1], arguments[2], arguments[3],
                                                                  arguments[4], arguments[5], arguments[6]};
  CScriptHandle node = Checked(MakeNode<CScript_PlaySound>(arguments[0], options), mark.position, mark.offset);
  if (node.IsNull()) return node;
  if (!m_inFrameEvent && !m_inFrameOrMouseEvent) ReportOnlyInOnFrameOrMouse(m_lexer, keyword);
  if (m_inConditionalOrLoop) {
    ReportNotInConditional(m_lexer, keyword);
    return CScriptHandle();
  }
  return node;
}

CScriptHandle CScriptParser::ParseTrace() {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle value = ParseAssignmentExpression(false);
  if (value.IsNull()) return value;
  if (!Tok().IsPunctuator(u')')) {
    ExpectAfter(u")", true, u"(");
    return CScriptHandle();
  }
  Next();
  return Checked(MakeNode<CScript_Trace>(value), mark.position, mark.offset);
}
