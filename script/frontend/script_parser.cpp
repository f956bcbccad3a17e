/*
 * Turns the token stream of a CScriptLexer into a tree of script nodes, one statement at a time.
 * ParseStatement looks at the current token, hands over to the parser for that construct, and then
 * applies the rule for how a statement ends; blocks, loops, switch and try call it again for their
 * bodies. Failure travels as a null handle: the place that finds a problem reports it through the
 * lexer, and callers pass the null up without building a node. Member flags carry context
 * downwards, such as whether break or continue is allowed. Finished nodes mostly pass through
 * Checked, which records their source range and limits tree depth.
 */
#include "script/frontend/script_parser.h"

#include <string>
#include <unordered_map>

#include "script/frontend/parser_internal.h"
#include "script/frontend/script_source.h"

// ---------------------------------------------------------------------------
// Core

CScriptParser::CScriptParser(CScriptLexer* lexer) : m_lexer(lexer) {
  // m_text must be the same text that the lexer's offsets index, so the choice between original
  // and working text follows the lexer's own m_readOriginal. Without a lexer or reader it becomes
  // an empty string, so m_text is never null after construction; the parsing methods still need a
  // real lexer.
  if (CScriptSourceReader* reader = lexer ? lexer->GetReader() : nullptr) {
    m_text = lexer->m_readOriginal ? reader->GetOriginalTextShared() : reader->GetWorkingTextShared();
  } else {
    m_text = std::make_shared<const CString>();
  }
}

const CScriptToken& CScriptParser::Tok() const { return m_lexer->Token(); }

void CScriptParser::Next() { m_lexer->NextToken(); }

bool CScriptParser::EndsExpressionAtLineBreak() const { return Tok().EndsExpressionAtLineBreak(); }

// The gap lies between the last consumed token and the current one, so its start is where the
// consumed text ends. In "a = 1 ;" with the semicolon current, the result is 5, just after the 1,
// and not 6, where the semicolon stands.
int CScriptParser::PreviousEnd() const { return m_lexer->OffsetOf(m_lexer->GapStart()); }

void CScriptParser::SetNodeSource(const CScriptHandle& node, int markOffset, const CScriptPositionInfo& markPosition) {
  SetNodeSourceTo(node, markOffset, markPosition, PreviousEnd());
}

// A null node is ignored. ParseFor and ParseWithOrTellTarget rely on this when they set a range on
// the result of Checked without testing it first.
void CScriptParser::SetNodeSourceTo(const CScriptHandle& node, int markOffset, const CScriptPositionInfo& markPosition,
                                    int end) {
  if (CScript* n = node.GetPointer()) n->SetSourceRange(markPosition, m_text, markOffset, end);
}

// Call this once the node's last token is consumed, because the range ends at PreviousEnd. It
// overwrites any earlier range, so a caller that wants a shorter range or another text has to set
// it afterwards. A depth equal to kMaxTreeDepth still passes.
CScriptHandle CScriptParser::Checked(CScriptHandle node, const CScriptPositionInfo& start, int startOffset) {
  if (node.IsNull()) return node;
  SetNodeSourceTo(node, startOffset, start, PreviousEnd());
  if (node->GetTreeDepth() > kMaxTreeDepth) {
    // Each enclosing construct could fail the same test, so m_failedDeep holds back further
    // reports; the later nodes still come back null.
    if (!m_failedDeep) ReportTooComplex(m_lexer, TokenText());
    m_failedDeep = true;
    return CScriptHandle();
  }
  return node;
}

// Reads the current token only, so a keyword needed for a later message has to be fetched before
// Next(). An error token supplies its own text, and the end of input supplies a phrase in place of
// source text.
CString CScriptParser::TokenText() const {
  const CScriptToken& t = Tok();
  if (t.IsEnd()) return Phrase(8803);
  if (t.kind == CScriptToken::kError) return t.GetText();
  return m_lexer->GetText(m_lexer->OffsetOf(m_lexer->TokenStart()), m_lexer->GetOffset());
}

// The end-of-input phrase is a description and stays unquoted; any other token is quoted and cut
// to the limit.
CString CScriptParser::FoundText() const {
  const CScriptToken& t = Tok();
  if (t.IsEnd()) return Phrase(8803);
  return QuoteScriptText(TokenText(), kQuoteLimitTwo);
}

namespace {

// With literal set, the expected item is script text such as "(" and gets quotes. Without it, the
// item is a worded description, for example from Phrase(), and is passed on as it is.
CString ExpectedText(const CString& expected, bool literal) {
  return literal ? QuoteScriptText(expected, kQuoteLimitTwo) : expected;
}

}  // namespace

// Reports only: neither this nor its variants consume tokens or unwind, so the caller must still
// return a null handle. The variants with "Found" take the offending text as an argument, for
// cases where the wrong part has already been parsed and the current token no longer shows it.
void CScriptParser::Expect(const CString& expected, bool literal) {
  ReportExpecting(m_lexer, ExpectedText(expected, literal), FoundText());
}

void CScriptParser::ExpectFound(const CString& expected, bool literal, const CString& found) {
  ReportExpecting(m_lexer, ExpectedText(expected, literal), found);
}

void CScriptParser::ExpectAfter(const CString& expected, bool literal, const CString& after) {
  ExpectFoundAfter(expected, literal, FoundText(), after);
}

void CScriptParser::ExpectFoundAfter(const CString& expected, bool literal, const CString& found,
                                     const CString& after) {
  // An empty "after" text is passed on as an empty string; quoting it would put an empty pair of
  // quotes into the message.
  ReportExpectingAfter(m_lexer, ExpectedText(expected, literal), found,
                       after.IsEmpty() ? CString() : QuoteScriptText(after, kQuoteLimitTwo));
}

void CScriptParser::ExpectBefore(const CString& expected, bool literal, const CString& before) {
  ExpectFoundBefore(expected, literal, FoundText(), before);
}

void CScriptParser::ExpectFoundBefore(const CString& expected, bool literal, const CString& found,
                                      const CString& before) {
  ReportExpectingBefore(m_lexer, ExpectedText(expected, literal), found, QuoteScriptText(before, kQuoteLimitTwo));
}

// Gives the static type name, a space and the quoted text, or just the quoted text when the type
// is unknown. The node is dereferenced at once, so it must not be null.
CString CScriptParser::TypedText(const CScriptHandle& node) const {
  const CString text = QuoteScriptText(node->GetText(), kQuoteLimitTwo);
  const CString type = ScriptTyping().GetStaticTypeName(*node);
  return type.IsEmpty() ? text : type + u" " + text;
}

// A placeholder counts as writable without asking the typing rules, while a null node never does.
bool CScriptParser::Writable(const CScriptHandle& node) const {
  return !node.IsNull() && (node->IsPlaceholder() || ScriptTyping().IsWritable(*node));
}

// Error recovery. It stops in front of a closing brace or the end of input and leaves that token
// for the enclosing block. With semicolonToo it also stops at a line break or just past a
// semicolon, so parsing can resume at the next statement; without it, semicolons and line breaks
// are skipped as well.
void CScriptParser::SkipTo(bool semicolonToo) {
  for (;;) {
    const CScriptToken& t = Tok();
    if (t.IsEnd() || t.IsPunctuator(u'}')) return;
    if (semicolonToo && EndsExpressionAtLineBreak()) return;
    if (semicolonToo && t.IsPunctuator(u';')) {
      Next();
      return;
    }
    Next();
  }
}

// ---------------------------------------------------------------------------
// Statement dispatcher

namespace {

bool IsAnyOf(const CScriptToken& t, std::initializer_list<const char16_t*> words) {
  for (const char16_t* w : words)
    if (t.IsIdentifier(w)) return true;
  return false;
}

// Keeps the statement depth counted for the life of one ParseStatement.
struct DepthCount {
  explicit DepthCount(int& d) : depth(d) { ++depth; }
  ~DepthCount() { --depth; }
  int& depth;
};

}  // namespace

namespace {

// The statement keywords of the dispatcher, in the exact forms it accepts.
enum class Keyword {
  kNone, kInclude, kVar, kFunction, kImport, kSetLabel, kPreload, kStopSound, kPlaySound, kTrace, kIf, kFor, kWhile,
  kDo, kContinue, kBreak, kReturn, kWith, kTellTarget, kSwitch, kThrow, kTry
};

// Matching is exact, so only the listed spellings count: "trace", "Trace" and "TRACE" are
// keywords, but "tRACE" yields kNone and is parsed as an expression. "const" shares kVar with
// "var". The table is static and built on the first call only.
Keyword StatementKeyword(const CScriptToken& t) {
  if (t.kind != CScriptToken::kIdentifier) return Keyword::kNone;
  static const std::unordered_map<std::u16string, Keyword> kWords = {
      {u"include", Keyword::kInclude},        {u"var", Keyword::kVar},
      {u"const", Keyword::kVar},              {u"function", Keyword::kFunction},
      {u"import", Keyword::kImport},          {u"setLabel", Keyword::kSetLabel},
      {u"setlabel", Keyword::kSetLabel},      {u"SetLabel", Keyword::kSetLabel},
      {u"setLabelAnchor", Keyword::kSetLabel}, {u"setlabelanchor", Keyword::kSetLabel},
      {u"SetLabelAnchor", Keyword::kSetLabel}, {u"preloadContent", Keyword::kPreload},
      {u"preloadcontent", Keyword::kPreload}, {u"PreloadContent", Keyword::kPreload},
      {u"stopSound", Keyword::kStopSound},    {u"stopsound", Keyword::kStopSound},
      {u"StopSound", Keyword::kStopSound},    {u"playSound", Keyword::kPlaySound},
      {u"playsound", Keyword::kPlaySound},    {u"PlaySound", Keyword::kPlaySound},
      {u"trace", Keyword::kTrace},            {u"Trace", Keyword::kTrace},
      {u"TRACE", Keyword::kTrace},            {u"if", Keyword::kIf},
      {u"for", Keyword::kFor},                {u"while", Keyword::kWhile},
      {u"do", Keyword::kDo},                  {u"continue", Keyword::kContinue},
      {u"break", Keyword::kBreak},            {u"return", Keyword::kReturn},
      {u"with", Keyword::kWith},              {u"tellTarget", Keyword::kTellTarget},
      {u"switch", Keyword::kSwitch},          {u"throw", Keyword::kThrow},
      {u"try", Keyword::kTry},
  };
  auto it = kWords.find(t.value.GetString().str());
  return it == kWords.end() ? Keyword::kNone : it->second;
}

}  // namespace

CScriptHandle CScriptParser::ParseStatement() {
  DepthCount depth(m_statementDepth);
  // The count already includes this statement, so kMaxStatementDepth nested statements are
  // accepted and the next one is refused before any of its tokens are consumed.
  if (m_statementDepth > kMaxStatementDepth) {
    ReportTooDeeplyNested(m_lexer, TokenText());
    return CScriptHandle();
  }
  Recursion recursion(*this);
  if (!recursion.ok()) return CScriptHandle();
  const CScriptToken& t = Tok();
  const Mark mark(*m_lexer);
  CScriptHandle node;
  // True when the statement must be closed by a semicolon, a line break, a closing brace or the
  // end of input. Blocks and statements that end in a body clear it, because the body has already
  // applied the rule to itself.
  bool endRule = true;
  if (t.IsPunctuator(u';')) {
    node = ParseEmptyStatement();
  } else if (t.IsDirective(u"include")) {
    node = ParseInclude();
  } else if (t.IsDirective(u"pragma")) {
    node = ParsePragma();
  } else if (t.IsPunctuator(u'{')) {
    node = ParseBlock();
    endRule = false;
  } else {
    // Keywords are tested only at the start of a statement and whatever follows them, so a listed
    // word in this position never reaches ParseExpressionStatement.
    switch (StatementKeyword(t)) {
      case Keyword::kInclude: node = ParseInclude(); break;
      case Keyword::kVar: node = ParseVariableDeclarations(); break;
      case Keyword::kFunction:
        node = ParseFunctionDeclaration(false, true);
        // A declaration ends with its body: the next statement may follow on
        // the same line; a semicolon after it belongs to it.
        endRule = Tok().IsPunctuator(u';');
        break;
      case Keyword::kImport: node = ParseImport(); break;
      case Keyword::kSetLabel: node = ParseSetLabel(); break;
      case Keyword::kPreload: node = ParsePreloadContent(); break;
      case Keyword::kStopSound: node = ParseStopSound(); break;
      case Keyword::kPlaySound: node = ParsePlaySound(); break;
      case Keyword::kTrace: node = ParseTrace(); break;
      case Keyword::kIf: node = ParseIf(); endRule = false; break;
      case Keyword::kFor: node = ParseFor(); endRule = false; break;
      case Keyword::kWhile: node = ParseWhile(); endRule = false; break;
      case Keyword::kDo: node = ParseDoWhile(); break;
      case Keyword::kContinue: node = ParseJump(true); break;
      case Keyword::kBreak: node = ParseJump(false); break;
      case Keyword::kReturn: node = ParseReturn(); break;
      case Keyword::kWith: node = ParseWithOrTellTarget(false); endRule = false; break;
      case Keyword::kTellTarget: node = ParseWithOrTellTarget(true); endRule = false; break;
      case Keyword::kSwitch: node = ParseSwitch(); endRule = false; break;
      case Keyword::kThrow: node = ParseThrow(); break;
      case Keyword::kTry: node = ParseTry(); endRule = false; break;
      case Keyword::kNone: node = ParseExpressionStatement(); break;
    }
  }
  if (endRule && !node.IsNull()) {
    // Noted before EndStatement, which consumes the semicolon and so removes the evidence.
    const bool semicolon = Tok().IsPunctuator(u';');
    node = EndStatement(node);
    // A statement's text takes the semicolon that ends it.
    if (semicolon && !node.IsNull() && !node->IsFunction() &&
        node->GetSourcePosition().expandedOffset == mark.position.expandedOffset) {
      SetNodeSource(node, mark.offset, mark.position);
    }
  }
  return node;
}

// "a = 1;" has its semicolon consumed; "a = 1 }" and a following line break are accepted with
// nothing consumed, so the block still sees its brace. In "a = 1 b = 2" on one line, the token b
// is reported, the rest is skipped up to a recovery point, and the parsed statement is dropped.
CScriptHandle CScriptParser::EndStatement(const CScriptHandle& statement) {
  if (Tok().IsPunctuator(u';')) {
    Next();
    return statement;
  }
  if (EndsExpressionAtLineBreak() || Tok().IsEnd() || Tok().IsPunctuator(u'}')) return statement;
  Expect(u"}", true);
  SkipTo(true);
  return CScriptHandle();
}

// ---------------------------------------------------------------------------
// Statement lists and blocks

CScriptHandle CScriptParser::ParseStatementList() {
  const Mark mark(*m_lexer);
  // A statement inside the list may change this flag. Restore puts the old value back on every way
  // out, so the change reaches the rest of the list and its nested statements but not the code
  // after it.
  const bool savedNoWarn = m_noWarnAssignInConditional;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{m_noWarnAssignInConditional, savedNoWarn};

  // An empty list yields a CScript_Empty node, because a null handle would read as a failure. "{}"
  // is therefore a valid block.
  if (Tok().IsPunctuator(u'}') || Tok().IsEnd()) {
    CScriptHandle empty = MakeNode<CScript_Empty>();
    SetNodeSource(empty, mark.offset, mark.position);
    return empty;
  }
  CScriptNodeArray statements;
  CScriptHandle first = ParseStatement();
  if (first.IsNull()) return CScriptHandle();
  statements.push_back(first);
  CScriptHandle jump;
  while (!Tok().IsEnd()) {
    if (Tok().IsPunctuator(u'}')) break;
    // With jump set, the list may only close. In "{ a; break; b; }" the loop stores the break,
    // then finds b where the brace should be, and reports that a closing brace was expected after
    // the break.
    if (!jump.IsNull()) {
      ExpectAfter(u"}", true, jump->GetText());
      return CScriptHandle();
    }
    CScriptHandle s = ParseStatement();
    if (s.IsNull()) {
      while (!Tok().IsEnd() && !Tok().IsPunctuator(u'}')) Next();
      return CScriptHandle();
    }
    if (s->IsJumpStatement()) jump = s;
    statements.push_back(s);
  }
  return Checked(MakeNode<CScript_Semicolon>(statements), mark.position, mark.offset);
}

// The current token must be the opening brace, which is skipped unchecked. The closing brace is
// consumed on success and, if the skipping below reaches one, on failure too, so the caller
// continues behind it in both cases.
CScriptHandle CScriptParser::ParseBlock() {
  Next();
  CScriptHandle list = ParseStatementList();
  // A list ends at a closing brace or at the end of input, so a good list without a brace means
  // the text ran out inside the block.
  if (!list.IsNull() && !Tok().IsPunctuator(u'}')) {
    ExpectAfter(u"}", true, list->GetText());
    list.Reset();
  }
  // Recovery also stops at an error token, leaving it as the current token for the caller.
  if (list.IsNull()) {
    while (!Tok().IsEnd() && Tok().kind != CScriptToken::kError && !Tok().IsPunctuator(u'}')) Next();
  }
  if (Tok().IsPunctuator(u'}')) Next();
  return list;
}

// ---------------------------------------------------------------------------
// Conditions

CScriptHandle CScriptParser::ParseCondition() {
  return m_noWarnAssignInConditional ? ParseExpression(false) : ParseConditionalExpression(false);
}

namespace {

// The punctuator that must follow a condition; tells an assignment written
// as a condition apart from other mistakes.
bool RequireAfterCondition(CScriptParser& p, const CScriptToken& t, char16_t punct, const CScriptHandle& cond,
                           void (CScriptParser::*expectAfter)(const CString&, bool, const CString&)) {
  if (t.IsPunctuator(punct)) return true;
  if (CScriptParser::IsAssignmentOperatorToken(t)) {
    (p.*expectAfter)(LoadString(8802), false, cond->GetText());
  } else {
    (p.*expectAfter)(CString(punct), true, cond->GetText());
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Simple statements

CScriptHandle CScriptParser::ParseEmptyStatement() {
  const Mark mark(*m_lexer);
  CScriptHandle node = MakeNode<CScript_Empty>();
  // The semicolon is still the current token here, since EndStatement consumes it later. The range
  // therefore ends at the lexer's offset, just behind the semicolon, where PreviousEnd would give
  // a point in front of it.
  SetNodeSourceTo(node, mark.offset, mark.position, m_lexer->GetOffset());
  return node;
}

CScriptHandle CScriptParser::ParseExpressionStatement() {
  const Mark mark(*m_lexer);
  CScriptHandle expr = ParseExpression(false);
  if (expr.IsNull()) return expr;
  // Only a bare identifier can be a label. The statement behind it is returned directly, so the
  // tree holds no trace of the label.
  if (expr->IsIdentifier() && Tok().IsPunctuator(u':')) {
    // A label: discarded.
    Next();
    return ParseStatement();
  }
  // A statement whose value would merely be computed and thrown away is an error, unless
  // m_noWarnCalculationOnly is set.
  if (!m_noWarnCalculationOnly && (ScriptTyping().IsConstant(*expr) || ScriptTyping().IsCalculationOnly(*expr))) {
    ExpectFound(Phrase(8821), false, QuoteScriptText(expr->GetText()));
    return CScriptHandle();
  }
  return Checked(MakeNode<CScript_ExpressionStatement>(expr), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseIf() {
  const Mark mark(*m_lexer);
  Flags flags(*this);
  Next();
  CScriptHandle node = MakeNode<CScript_IfElse>();
  auto* ifElse = static_cast<CScript_IfElse*>(node.GetPointer());
  // Each pass handles one "(condition) statement" pair, so an else-if chain becomes one flat node
  // and adds no statement depth. "if (a) x; else if (b) y; else z;" makes two passes with two
  // AddClause calls, then SetElse ends the loop.
  for (;;) {
    const Mark header(*m_lexer);
    if (!Tok().IsPunctuator(u'(')) {
      ExpectAfter(u"(", true, u"if");
      return CScriptHandle();
    }
    Next();
    CScriptHandle cond = ParseCondition();
    if (cond.IsNull()) return cond;
    if (!RequireAfterCondition(*this, Tok(), u')', cond, &CScriptParser::ExpectAfter)) return CScriptHandle();
    Next();
    // A condition known to be a String is refused. This comes before the range is widened to the
    // header, so that the message is built from the condition as it was parsed.
    if (ScriptTyping().GetStaticTypeName(*cond) == u"String") {
      ExpectFoundAfter(Phrase(8800), false, TypedText(cond), u"if");
      return CScriptHandle();
    }
    // The condition stands for the header ("if (...)") in diagnostics.
    SetNodeSourceTo(cond, ifElse->GetConditions().empty() ? mark.offset : header.offset,
                    ifElse->GetConditions().empty() ? mark.position : header.position, PreviousEnd());
    m_inConditionalOrLoop = true;
    CScriptHandle then = ParseStatement();
    if (then.IsNull()) return then;
    ifElse->AddClause(cond, then);
    // The clause body has already applied its own ending rule, so "else" on the same line needs a
    // semicolon or a block before it: "if (a) x else y" fails inside the body, before this test is
    // reached.
    if (!Tok().IsIdentifier(u"else")) break;
    Next();
    if (!Tok().IsIdentifier(u"if")) {
      CScriptHandle otherwise = ParseStatement();
      if (otherwise.IsNull()) return otherwise;
      ifElse->SetElse(otherwise);
      break;
    }
    Next();
  }
  return Checked(node, mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseFor() {
  const Mark mark(*m_lexer);
  Next();
  bool forEach = false;
  if (Tok().IsIdentifier(u"each")) {
    forEach = true;
    Next();
  }
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, forEach ? u"each" : u"for");
    return CScriptHandle();
  }
  Next();
  CScriptHandle init;
  bool withVar = false;
  if (!Tok().IsPunctuator(u';')) {
    if (IsAnyOf(Tok(), {u"var", u"const"})) {
      withVar = true;
      init = ParseVariableDeclarations();
    } else {
      // The argument is true here and false for the other expressions in this method: the
      // expression has to stop in front of "in", which the test below looks for.
      init = ParseExpression(true);
    }
    if (init.IsNull()) return init;
  }
  if (Tok().IsIdentifier(u"in")) {
    CScriptHandle variable = init;
    if (!withVar) {
      // Without var, the loop target must be something that can be assigned on each pass: a
      // member, a subscript or a variable. A placeholder stands for any of them.
      if (init.IsNull() || !(init->IsDot() || init->IsSubscript() || init->IsVariable() || init->IsPlaceholder())) {
        ExpectFoundBefore(Phrase(8828), false, init.IsNull() ? FoundText() : QuoteScriptText(init->GetText(), kQuoteLimitTwo), u"in");
        return CScriptHandle();
      }
    } else {
      // The declaration parser can return something other than a variable statement, hence the
      // checked cast. A placeholder is then kept as the loop variable itself, and anything else is
      // an error.
      auto* decl = dynamic_cast<CScript_VariableStatement*>(init.GetPointer());
      if (decl) {
        const CString& type = decl->GetTypeName();
        // The declared type must be absent, "*" or String; for example, "for (var i:Number in o)"
        // is rejected here.
        if (!(type.IsEmpty() || type == u"*" || type == u"String")) {
          ExpectFoundBefore(Phrase(8826), false, QuoteScriptText(init->GetText(), kQuoteLimitTwo), u"in");
          return CScriptHandle();
        }
        variable = decl->GetFirst();
      } else if (!init->IsPlaceholder()) {
        ExpectFoundBefore(Phrase(8828), false, QuoteScriptText(init->GetText(), kQuoteLimitTwo), u"in");
        return CScriptHandle();
      }
    }
    Next();
    CScriptHandle object = ParseExpression(false);
    if (object.IsNull()) return object;
    if (!Tok().IsPunctuator(u')')) {
      ExpectAfter(u")", true, object->GetText());
      return CScriptHandle();
    }
    Next();
    CScriptHandle body;
    {
      // The flags are raised within this scope alone, so the loop header is parsed under the
      // surrounding settings and only the body may use break and continue because of this loop.
      Flags flags(*this);
      m_inConditionalOrLoop = m_breakAllowed = m_continueAllowed = true;
      body = ParseStatement();
    }
    if (body.IsNull()) return body;
    CScriptHandle loop = MakeNode<CScript_ForIn>(variable, object);
    auto* forIn = static_cast<CScript_ForIn*>(loop.GetPointer());
    forIn->m_isForEach = forEach;
    forIn->SetBody(body);
    loop = Checked(loop, mark.position, mark.offset);
    if (loop.IsNull()) return loop;
    // Has to follow Checked, which sets the full range; the loop is then described by the text of
    // its variable.
    loop->SetSource(mark.position, variable->GetText());
    if (!withVar || variable == init) return loop;
    // CScript_ForIn holds only the variable, so a declaration is kept by pairing it with the loop
    // in a comma node, declaration first. If the declaration came back as a placeholder, variable
    // equals init and the loop is returned alone.
    return Checked(MakeNode<CScript_Comma>(init, loop), mark.position, mark.offset);
  }
  if (!Tok().IsPunctuator(u';')) {
    if (init.IsNull()) {
      Expect(u";", true);
    } else {
      ExpectAfter(u";", true, init->GetText());
    }
    return CScriptHandle();
  }
  Next();
  CScriptHandle cond;
  if (!Tok().IsPunctuator(u';')) {
    cond = ParseCondition();
    if (cond.IsNull()) return cond;
    if (!RequireAfterCondition(*this, Tok(), u';', cond, &CScriptParser::ExpectAfter)) return CScriptHandle();
    if (ScriptTyping().GetStaticTypeName(*cond) == u"String") {
      ExpectFoundAfter(Phrase(8800), false, TypedText(cond), u";");
      return CScriptHandle();
    }
  } else {
    // An omitted condition becomes a plain CScript node, while an omitted init or step stays a
    // null handle. "for (;;)" thus yields a null init, a plain condition node and a null step.
    cond = CScriptHandle(new CScript());
  }
  Next();
  CScriptHandle step;
  if (!Tok().IsPunctuator(u')')) {
    step = ParseExpression(false);
    if (step.IsNull()) return step;
  }
  if (!Tok().IsPunctuator(u')')) {
    Expect(u")", true);
    return CScriptHandle();
  }
  Next();
  // Read directly after the closing parenthesis is consumed, since PreviousEnd moves on as soon as
  // the body is parsed.
  const int headerEnd = PreviousEnd();
  CScriptHandle body;
  {
    Flags flags(*this);
    m_inConditionalOrLoop = m_breakAllowed = m_continueAllowed = true;
    body = ParseStatement();
  }
  if (body.IsNull()) return body;
  CScriptHandle loop = MakeNode<CScript_For>(init, cond, step);
  static_cast<CScript_For*>(loop.GetPointer())->SetBody(body);
  loop = Checked(loop, mark.position, mark.offset);
  // Checked has just given the node the range of the whole loop; this shortens it to the header,
  // so the two calls cannot be swapped.
  SetNodeSourceTo(loop, mark.offset, mark.position, headerEnd);
  return loop;
}

CScriptHandle CScriptParser::ParseWhile() {
  const Mark mark(*m_lexer);
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, u"while");
    return CScriptHandle();
  }
  Next();
  CScriptHandle cond = ParseCondition();
  if (cond.IsNull()) return cond;
  if (!RequireAfterCondition(*this, Tok(), u')', cond, &CScriptParser::ExpectAfter)) return CScriptHandle();
  Next();
  if (ScriptTyping().GetStaticTypeName(*cond) == u"String") {
    ExpectFoundAfter(Phrase(8800), false, TypedText(cond), u"while");
    return CScriptHandle();
  }
  CScriptHandle body;
  {
    Flags flags(*this);
    m_inConditionalOrLoop = m_breakAllowed = m_continueAllowed = true;
    body = ParseStatement();
  }
  if (body.IsNull()) return body;
  CScriptHandle loop = MakeNode<CScript_While>(cond);
  static_cast<CScript_While*>(loop.GetPointer())->SetBody(body);
  loop = Checked(loop, mark.position, mark.offset);
  if (!loop.IsNull()) loop->SetSource(mark.position, cond->GetText());
  return loop;
}

CScriptHandle CScriptParser::ParseDoWhile() {
  Next();
  CScriptHandle body;
  {
    Flags flags(*this);
    // m_inConditionalOrLoop keeps its surrounding value, unlike in the for and while loops: the
    // body of a do loop runs at least once.
    m_breakAllowed = m_continueAllowed = true;
    body = ParseStatement();
  }
  if (body.IsNull()) return body;
  // Taken after the body, so the node's range covers the closing "while (...)" and not the "do" or
  // the body.
  const Mark mark(*m_lexer);
  if (!Tok().IsIdentifier(u"while")) {
    ExpectAfter(u"while", true, body->GetText());
    return CScriptHandle();
  }
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, u"while");
    return CScriptHandle();
  }
  Next();
  CScriptHandle cond = ParseCondition();
  if (cond.IsNull()) return cond;
  if (!RequireAfterCondition(*this, Tok(), u')', cond, &CScriptParser::ExpectAfter)) return CScriptHandle();
  Next();
  if (ScriptTyping().GetStaticTypeName(*cond) == u"String") {
    ExpectFoundAfter(Phrase(8800), false, TypedText(cond), u"while");
    return CScriptHandle();
  }
  CScriptHandle loop = MakeNode<CScript_DoWhile>(cond);
  static_cast<CScript_DoWhile*>(loop.GetPointer())->SetBody(body);
  return Checked(loop, mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseJump(bool isContinue) {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  // The two flags differ inside a switch, which allows break but leaves continue to an enclosing
  // loop. The keyword was saved before Next() because the message needs it here.
  if (!(isContinue ? m_continueAllowed : m_breakAllowed)) {
    ReportUnexpected(m_lexer, keyword);
    return CScriptHandle();
  }
  const CScriptToken& t = Tok();
  // A label stands on the keyword's line: a word on the next line starts the
  // next statement (often "case" in a switch).
  if (!t.IsPunctuator(u';') && !t.IsPunctuator(u'}') && !t.IsEnd() && !t.newlineBefore) {
    if (t.kind == CScriptToken::kIdentifier) {
      Next();  // a label: skipped
    } else {
      ReportUnexpected(m_lexer, TokenText());
      return CScriptHandle();
    }
  }
  CScriptHandle node = isContinue ? MakeNode<CScript_Continue>() : MakeNode<CScript_Break>();
  return Checked(node, mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseReturn() {
  const Mark mark(*m_lexer);
  Next();
  const CString expected = m_expectedReturnType;
  CScriptHandle node;
  const CScriptToken& t = Tok();
  if (!t.IsPunctuator(u';') && !t.IsPunctuator(u'}') && !t.IsEnd()) {
    CScriptHandle value = ParseExpression(false);
    if (value.IsNull()) return value;
    m_returnedValue = true;
    if (expected == u"void") {
      ReportFunctionMustNotReturnValue(m_lexer);
      return CScriptHandle();
    }
    // An empty expected type or "*" accepts any value; otherwise the static type of the value has
    // to fit.
    if (!(expected.IsEmpty() || expected == u"*" || ScriptTyping().IsOfType(*value, expected))) {
      ReportMustReturnType(m_lexer, expected);
      return CScriptHandle();
    }
    if (!m_inFunction) {
      ReportOnlyInFunction(m_lexer, u"return");
      return CScriptHandle();
    }
    node = MakeNode<CScript_Return>(value);
  } else {
    if (!(expected.IsEmpty() || expected == u"void")) {
      ReportMustReturnType(m_lexer, expected);
      return CScriptHandle();
    }
    // A bare return carries an explicit undefined node, so CScript_Return has an operand in both
    // forms.
    node = MakeNode<CScript_Return>(MakeNode<CScript_Undefined>());
  }
  return Checked(node, mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseWithOrTellTarget(bool isTellTarget) {
  const Mark mark(*m_lexer);
  const CString keyword = TokenText();
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, keyword);
    return CScriptHandle();
  }
  Next();
  CScriptHandle target = ParseAssignmentExpression(false);
  if (target.IsNull()) {
    ExpectAfter(Phrase(8840), false, u"(");
    return target;
  }
  if (!Tok().IsPunctuator(u')')) {
    ExpectAfter(u")", true, target->GetText());
    return CScriptHandle();
  }
  Next();
  const int headerEnd = PreviousEnd();
  CScriptHandle body;
  {
    Flags flags(*this);
    // Jumps may not leave a tellTarget body, even when it stands in a loop; a loop inside the body
    // allows them again for itself. A with body keeps the surrounding permissions.
    if (isTellTarget) m_breakAllowed = m_continueAllowed = false;
    body = ParseStatement();
  }
  if (body.IsNull()) return body;
  CScriptHandle node = isTellTarget ? MakeNode<CScript_TellTarget>(target) : MakeNode<CScript_With>(target);
  // One cast serves both node types, so both must keep CScript_UnaryStatementBlockSimple as a
  // base.
  static_cast<CScript_UnaryStatementBlockSimple*>(node.GetPointer())->SetBody(body);
  node = Checked(node, mark.position, mark.offset);
  SetNodeSourceTo(node, mark.offset, mark.position, headerEnd);
  return node;
}

CScriptHandle CScriptParser::ParseSwitch() {
  const Mark mark(*m_lexer);
  Next();
  if (!Tok().IsPunctuator(u'(')) {
    ExpectAfter(u"(", true, u"switch");
    return CScriptHandle();
  }
  Next();
  CScriptHandle discriminant = ParseCondition();
  if (discriminant.IsNull()) return discriminant;
  if (!RequireAfterCondition(*this, Tok(), u')', discriminant, &CScriptParser::ExpectAfter)) return CScriptHandle();
  Next();
  const CString type = ScriptTyping().GetStaticTypeName(*discriminant);
  if (!Tok().IsPunctuator(u'{')) {
    ExpectAfter(u"{", true, u")");
    return CScriptHandle();
  }
  Next();
  CScriptHandle node = MakeNode<CScript_Switch>(discriminant);
  auto* sw = static_cast<CScript_Switch*>(node.GetPointer());
  // Set while only the header has been consumed, so the range runs from "switch" to the opening
  // brace and leaves out the cases.
  SetNodeSource(node, mark.offset, mark.position);
  Flags flags(*this);
  // m_continueAllowed is left alone: a continue in a case belongs to the loop around the switch,
  // if there is one.
  m_inConditionalOrLoop = m_breakAllowed = true;
  bool labelSeen = false, defaultSeen = false;
  for (;;) {
    if (Tok().IsPunctuator(u'}')) {
      Next();
      break;
    }
    if (Tok().IsIdentifier(u"default")) {
      if (defaultSeen) {
        ReportUnexpected(m_lexer, u"default");
        return CScriptHandle();
      }
      Next();
      if (!Tok().IsPunctuator(u':')) {
        ExpectAfter(u":", true, u"default");
        return CScriptHandle();
      }
      Next();
      sw->AddDefault();
      labelSeen = defaultSeen = true;
    } else if (Tok().IsIdentifier(u"case")) {
      Next();
      CScriptHandle value = ParseConditionalExpression(false);
      if (value.IsNull()) return value;
      // Each case value is checked against the static type of the switch expression, read once
      // before the cases.
      if (!ScriptTyping().IsOfType(*value, type)) {
        ExpectFoundAfter(FormatString(8612, type), false, QuoteScriptText(value->GetText(), kQuoteLimitTwo), u"case");
        return CScriptHandle();
      }
      if (!Tok().IsPunctuator(u':')) {
        ExpectAfter(u":", true, value->GetText());
        return CScriptHandle();
      }
      Next();
      sw->AddCase(value);
      labelSeen = true;
    } else {
      // Statements attach to the labels before them, so one that directly follows the opening
      // brace has nowhere to go. Once any label has been seen, statements and labels may mix
      // freely, and "case 1: case 2: x;" makes two AddCase calls and one AddStatement.
      if (!labelSeen) {
        ExpectAfter(u"case", true, u"{");
        return CScriptHandle();
      }
      CScriptHandle statement = ParseStatement();
      if (statement.IsNull()) return statement;
      sw->AddStatement(statement);
    }
  }
  // Checked is called only when it is going to fail, for its report and null result. On success it
  // would replace the header range set above with that of the whole switch.
  if (node->GetTreeDepth() > kMaxTreeDepth) return Checked(node, mark.position, mark.offset);
  return node;
}

CScriptHandle CScriptParser::ParseThrow() {
  const Mark mark(*m_lexer);
  Next();
  CScriptHandle value = ParseExpression(false);
  if (value.IsNull()) return value;
  return Checked(MakeNode<CScript_Throw>(value), mark.position, mark.offset);
}

CScriptHandle CScriptParser::ParseTry() {
  const Mark mark(*m_lexer);
  Next();
  if (!Tok().IsPunctuator(u'{')) {
    ExpectAfter(u"{", true, u"try");
    return CScriptHandle();
  }
  // The opening brace is tested but not consumed: ParseStatement needs it to choose ParseBlock.
  // The catch and finally bodies work the same way.
  CScriptHandle tryBody = ParseStatement();
  if (tryBody.IsNull()) return tryBody;
  CScriptHandle node = MakeNode<CScript_Try>();
  auto* tryNode = static_cast<CScript_Try*>(node.GetPointer());
  tryNode->SetTryBody(tryBody);
  bool catchAll = false;
  // An untyped "catch (e)" takes everything, so no further clause is read after it. "catch (e:*)"
  // does not set catchAll, and more clauses may follow.
  while (Tok().IsIdentifier(u"catch") && !catchAll) {
    const Mark clauseMark(*m_lexer);
    Next();
    if (!Tok().IsPunctuator(u'(')) {
      ExpectAfter(u"(", true, u"catch");
      return CScriptHandle();
    }
    Next();
    if (Tok().kind != CScriptToken::kIdentifier && Tok().kind != CScriptToken::kBackquoted) {
      ExpectAfter(Phrase(8828), false, u"(");
      return CScriptHandle();
    }
    CScriptHandle name = ParsePrimaryExpression(u"(");
    if (name.IsNull()) return name;
    if (!name->IsIdentifier() && !name->IsPlaceholder()) {
      ExpectFoundAfter(Phrase(8828), false, QuoteScriptText(name->GetText(), kQuoteLimitTwo), u"(");
      return CScriptHandle();
    }
    CScriptHandle typeNode;
    CString typeName;
    bool placeholder = name->IsPlaceholder();
    if (Tok().IsPunctuator(u':')) {
      Next();
      if (Tok().IsPunctuator(u'*')) {
        Next();
      } else if (Tok().kind == CScriptToken::kBackquoted) {
        placeholder = true;
        Next();
      } else if (Tok().IsIdentifier(u"Object")) {
        // Object is kept by name only. The type node stays null, as it does for "*" and for an
        // untyped clause, so SetCondition gets a real node only for other named types.
        typeName = u"Object";
        Next();
      } else {
        typeNode = ParseTypeOperand();
        if (typeNode.IsNull()) return typeNode;
        if (!ScriptTyping().IsOfType(*typeNode, u"Function")) {
          ExpectFoundAfter(Phrase(8841), false, TypedText(typeNode), u":");
          return CScriptHandle();
        }
        typeName = ScriptTyping().GetReferenceText(*typeNode);
      }
    } else {
      catchAll = true;
    }
    if (!Tok().IsPunctuator(u')')) {
      Expect(u")", true);
      return CScriptHandle();
    }
    Next();
    if (!Tok().IsPunctuator(u'{')) {
      ExpectAfter(u"{", true, u")");
      return CScriptHandle();
    }
    CScriptHandle body = ParseStatement();
    if (body.IsNull()) return body;
    CScriptHandle clause;
    // If the name, type or body is a placeholder, the whole clause is replaced by one, and the
    // parsed name, type and body are not stored in the tree.
    if (placeholder || body->IsPlaceholder()) {
      clause = MakeNode<CScript_Placeholder>();
    } else {
      clause = MakeNode<CScript_Catch>(name);
      auto* c = static_cast<CScript_Catch*>(clause.GetPointer());
      c->SetCondition(typeNode);
      c->SetTypeName(typeName);
      c->SetBody(body);
    }
    clause = Checked(clause, clauseMark.position, clauseMark.offset);
    if (clause.IsNull()) return clause;
    tryNode->AddCatch(clause);
  }
  if (Tok().IsIdentifier(u"finally")) {
    Next();
    if (!Tok().IsPunctuator(u'{')) {
      ExpectAfter(u"{", true, u"finally");
      return CScriptHandle();
    }
    CScriptHandle finallyBody = ParseStatement();
    if (finallyBody.IsNull()) return finallyBody;
    tryNode->SetFinallyBody(finallyBody);
  }
  node = Checked(node, mark.position, mark.offset);
  // After Checked has set the full range, the statement is described by the word "try" alone.
  if (!node.IsNull()) node->SetSource(mark.position, u"try");
  return node;
}
