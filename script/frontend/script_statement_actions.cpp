/*
 * Turns script text into a tree of action objects and writes such a tree back as text. The reader
 * class takes one statement from a lexer, tries the keywords first, then reads a call or an
 * assignment, and maps well-known calls to their own action kinds. ConvertScriptTextToActions runs
 * that reader over a whole body with one shared lexer and hangs the actions under a stack of open
 * blocks, so the order of tokens consumed by both must agree. Where an action would not write its
 * statement back token for token, a plain statement action holding the source text takes its
 * place. GetActionTreeText walks the finished tree in the other direction and adds indents and
 * braces.
 */
#include "script/frontend/script_statement_actions.h"

#include <algorithm>
#include <memory>

#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/content_actions.h"
#include "actions/declaration_actions.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "actions/target_blocks.h"
#include "actions/timeline_actions.h"
#include "actions/url_actions.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

// The literal's text as an action field keeps it: a string without its
// quotes, a number or boolean as written.
CString LiteralText(const CQJValue& v) { return v.GetString(); }

// ---------------------------------------------------------------------------
// Token lists, for telling whether an action's text says what its statement
// said.

std::vector<CString> TokenList(const CString& text) {
  // Gives the text as comparable strings of token kind and value, so that the identifier x and the
  // string "x" differ while spacing and line breaks do not count. Comments do count. A trailing
  // semicolon or opening brace is dropped, so "this.stop();" ends up as the tokens stop, ( and ),
  // the same list as for "stop()".
  std::vector<CString> out;
  CScriptSourceReader reader(text);
  // The flag must be cleared before Restart, because Restart is what expands includes. With it
  // set, an #include directive would be replaced by the file's contents and could not be compared
  // or read as a statement. The same order holds for the other local readers below.
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_keepComments = true;
  lexer.Reset();
  for (int guard = 0; !lexer.Token().IsEnd() && guard < 100000; ++guard) {
    const CScriptToken& t = lexer.Token();
    // The marker ends the list, so two texts with an error compare equal when their tokens before
    // the error are equal.
    if (t.kind == CScriptToken::kError) {
      out.push_back(CString(u"!error"));
      break;
    }
    if (t.kind != CScriptToken::kNewline) {
      out.push_back(CString::FromInt(t.kind) + u":" + t.value.GetString());
    }
    lexer.NextToken();
  }
  // Punctuator tokens are kind 5: "5:;" is the semicolon.
  while (!out.empty() && (out.back() == CString(u"5:;") || out.back() == CString(u"5:{"))) out.pop_back();
  // A timeline call without a target is the same call on "this".
  if (out.size() >= 2 && out[0] == CString(u"4:this") && out[1] == CString(u"5:.")) out.erase(out.begin(), out.begin() + 2);
  return out;
}

bool SameTokens(const CString& a, const CString& b) { return TokenList(a) == TokenList(b); }

// ---------------------------------------------------------------------------
// The statement reader

class CStatementReader {
 public:
  // The reader and its expression scanner work on the same lexer, so an expression scanned through
  // m_scan moves the token that Tok() returns. The lexer is not owned and must outlive the reader.
  explicit CStatementReader(CScriptLexer* lexer) : m_lexer(lexer), m_scan(lexer) {}

  CActionObj* Read(bool reset = true);

 private:
  const CScriptToken& Tok() const { return m_lexer->Token(); }
  void Step() { m_lexer->NextToken(); }
  // Tests for the end without consuming anything. A token on a new line counts as the end, so
  // "return" followed by a line break has no value, and a closing bracket is left to the construct
  // that opened it.
  bool AtStatementEnd() const {
    const CScriptToken& t = Tok();
    return t.IsEnd() || t.IsPunctuator(u';') || t.newlineBefore || t.IsClosingPunctuator();
  }
  // Returns the source text of one expression and leaves the terminator as the current token; the
  // caller steps over it. The scanner may also stop early, which is why callers test for the
  // terminator before they step.
  CString Expression(const CString& terminator, bool* literal = nullptr, CQJValue* value = nullptr) {
    bool lit = false;
    CQJValue v;
    const CString text = m_scan.ScanExpression(terminator, lit, &v);
    if (literal) *literal = lit;
    if (value) *value = v;
    return text;
  }
  // "(expr)" after a keyword: the text between the parentheses.
  CString Parenthesised() {
    // Both parentheses are optional, so a header without them still yields its expression instead
    // of failing.
    if (Tok().IsPunctuator(u'(')) Step();
    CString text = Expression(CString(u")"));
    if (Tok().IsPunctuator(u')')) Step();
    return text;
  }
  // One argument after a keyword, by the argument convention.
  CString SingleArgument(bool* literal = nullptr) {
    // Steps over the keyword itself, so the caller must still stand on it. An argument on the next
    // line is not taken. A literal comes back in its string form, so setLabel("start") gives start
    // without quotes, while an expression comes back as written.
    Step();
    if (Tok().IsClosingPunctuator() || Tok().IsEnd() || Tok().newlineBefore) return CString();
    const bool paren = Tok().IsPunctuator(u'(');
    if (paren) Step();
    bool lit = false;
    CQJValue v;
    CString text = Expression(paren ? CString(u")") : CString(), &lit, &v);
    if (paren && Tok().IsPunctuator(u')')) Step();
    if (literal) *literal = lit;
    return lit ? LiteralText(v) : text;
  }
  // Fills three parallel lists that must grow together, since they are read by one shared index:
  // whether the argument is a literal, its value, and its trimmed text. For a non-literal the
  // value is just the text wrapped. Reading stops at the first token after an argument that is not
  // a comma, which also keeps the loop from spinning on a token the scanner cannot use.
  void ReadArguments(SScriptArguments& args) {
    const bool paren = Tok().IsPunctuator(u'(');
    if (paren) Step();
    while (!Tok().IsEnd()) {
      if (paren && Tok().IsPunctuator(u')')) break;
      bool lit = false;
      CQJValue v;
      const CString text = Expression(CString(u","), &lit, &v);
      args.isLiteral.push_back(lit);
      args.values.push_back(lit ? v : CQJValue(text));
      args.texts.push_back(Trimmed(text));
      if (!Tok().IsPunctuator(u',')) break;
      Step();
    }
    if (paren && Tok().IsPunctuator(u')')) Step();
  }

  // A keyword that takes no arguments, with an empty "()" after it.
  void NoArguments() {
    // When something does stand between the parentheses, the lexer is left in front of it. A
    // conversion then sees that the statement did not end and keeps the whole statement as text,
    // so the unexpected argument is not lost.
    Step();
    if (!Tok().IsPunctuator(u'(')) return;
    Step();
    if (Tok().IsPunctuator(u')')) Step();
  }

  CActionObj* Keyword(const CString& word, const BYTE* modifiers);
  CActionObj* SpecialIf(const CString& condition);
  CActionObj* If();
  CActionObj* For();
  CActionObj* Declaration(bool isConst, const BYTE* modifiers);
  CActionObj* Method(const BYTE* modifiers);
  CActionObj* CallOrAssignment();
  CActionObj* NamedCall(const CString& path, const CString& name, const SScriptArguments& args);

  CScriptLexer* m_lexer;
  CScriptEventParser m_scan;
};

// Adds the parentheses that SplitTargetCall leaves off, so that the list parser stops at the
// closing one.
void ArgumentsOf(const CString& text, SScriptArguments& out) { ParseArgumentListText(CString(u"(") + text + u")", out); }

// An index past the last argument gives an empty text, so callers may ask for optional arguments
// without testing the count.
CString ArgText(const SScriptArguments& a, int i) { return i < a.Count() ? a.texts[size_t(i)] : CString(); }

// The argument by the convention: a literal's string form and a clear
// expression flag, else the text and a set flag.
CString ArgField(const SScriptArguments& a, int i, bool& isExpression) {
  // For getURL("a.htm", w), argument 0 gives a.htm with the flag clear and argument 1 gives w with
  // the flag set. A missing argument gives an empty text with the flag clear.
  isExpression = false;
  if (i >= a.Count()) return CString();
  if (a.isLiteral[size_t(i)]) return LiteralText(a.values[size_t(i)]);
  isExpression = true;
  return a.texts[size_t(i)];
}

// Compares without quotes and without regard to case, so "post", 'POST' and a bare POST all give
// kPost. Anything else, a missing argument included, gives kNoVariables; the loadMovie branch
// relies on that to tell a clip name from a method.
int MethodOf(const SScriptArguments& a, int i) {
  const CString m = ArgText(a, i);
  CString bare = m;
  bare.Trim(u'\'');
  bare.Trim(u'"');
  if (bare.CompareNoCase(CString(u"GET")) == 0) return CActionGotoURL::kGet;
  if (bare.CompareNoCase(CString(u"POST")) == 0) return CActionGotoURL::kPost;
  return CActionGotoURL::kNoVariables;
}

// A string literal names a frame by label; a number or any other text names
// it by number, as the expression it is (a goto or a frame-loaded test).
template <class FrameAction>
void SetGotoFrame(FrameAction& g, const SScriptArguments& a, int i) {
  // Without the argument, the action keeps the frame mode and text it was constructed with.
  if (i >= a.Count()) return;
  const CQJValue& v = a.values[size_t(i)];
  if (a.isLiteral[size_t(i)] && v.IsString()) {
    g.SetFrameMode(FrameAction::kFrameLabel);
    g.SetFrameText(v.GetString());
  } else {
    g.SetFrameMode(FrameAction::kFrameNumber);
    g.SetFrameText(a.texts[size_t(i)]);
  }
}

// A field without an expression flag: a literal's string form, else the
// argument's text.
CString PlainArg(const SScriptArguments& a, int i) {
  bool isExpression = false;
  return ArgField(a, i, isExpression);
}

// The markers a goto or a frame test names other scenes by.
const char16_t kNextScene[] = u"<next scene>";
const char16_t kPreviousScene[] = u"<previous scene>";
const char16_t kCurrentScene[] = u"<current scene>";

// A setter is called just for the arguments that are present, so the rest keep the defaults of the
// new action.
CActionObj* PlaySound(const SScriptArguments& a) {
  auto* p = new CActionPlaySound(false, nullptr);
  const int n = a.Count();
  if (n > 0) p->SetContentName(PlainArg(a, 0));
  if (n > 1) p->SetDontRestart(a.values[1].ToInt() != 0);
  if (n > 2) p->SetVolume(a.values[2].ToNumber());
  if (n > 3) p->SetLoopCount(a.values[3].ToInt());
  if (n > 4) p->SetFadeInFirstLoop(a.values[4].ToBoolean() ? 1 : 0);
  if (n > 5) p->SetFadeOutLastLoop(a.values[5].ToBoolean() ? 1 : 0);
  if (n > 6) {
    // The position in this list is the number passed to SetSoundEffect, so the order must not
    // change: "Fade In" gives 2. A name that is not listed gives 0, the same as "None".
    static const char16_t* const kEffects[] = {u"None",     u"Custom",           u"Fade In",
                                               u"Fade Out", u"Pan Left to Right", u"Pan Right to Left",
                                               u"Left Channel Only", u"Right Channel Only"};
    const CString effect = PlainArg(a, 6);
    int found = 0;
    for (int i = 0; i < 8; ++i)
      if (effect.CompareNoCase(CString(kEffects[i])) == 0) found = i;
    p->SetSoundEffect(found);
  }
  return p;
}

// startDrag and its lock forms. `first` is the argument after the target
// (1 when the target is the first argument, 0 when it is the call's path).
CActionObj* StartDrag(const CString& name, const CString& path, const SScriptArguments& a, int first) {
  auto* d = new CActionStartDrag(nullptr);
  if (first == 0) {
    d->SetTarget(path);
  } else if (a.Count() > 0) {
    d->SetTarget(PlainArg(a, 0));
  }
  // Index of the first rectangle side. For startDrag(clip, true, 0, 0, 90, 50), first is 1, so
  // argument 1 is the lock flag and the sides are arguments 2 to 5. The Locked and Unlocked forms
  // carry the lock in their name, so their sides begin at first itself.
  int rect = first;
  if (name == CString(u"startDragLocked") || name == CString(u"startDragUnlocked")) {
    d->SetLocked(name == CString(u"startDragLocked"));
  } else {
    if (first < a.Count()) d->SetLockCenter(ArgText(a, first));
    rect = first + 1;
  }
  CString sides[4];
  // One side is enough to switch the constraint on; sides that were not given stay empty.
  for (int i = 0; i < 4; ++i) {
    if (rect + i >= a.Count()) break;
    sides[i] = ArgText(a, rect + i);
    d->SetConstrained(true);
  }
  d->SetRectangle(sides[0], sides[1], sides[2], sides[3]);
  return d;
}

bool IsStartDrag(const CString& name) {
  return name == CString(u"startDrag") || name == CString(u"startDragOptionalLock") ||
         name == CString(u"startDragLocked") || name == CString(u"startDragUnlocked");
}

// Reads the next statement as a new action that has no parent yet, or returns null at the end of
// the text. With reset the lexer goes back to its start; a caller that reads statement after
// statement must pass false, or it would get the first one again and again.
CActionObj* CStatementReader::Read(bool reset) {
  m_lexer->m_keepComments = true;
  m_lexer->m_keepBackquoted = true;
  m_lexer->m_keepNewlines = false;
  if (reset) m_lexer->Reset();
  for (;;) {
    while (Tok().IsPunctuator(u';') || Tok().kind == CScriptToken::kNewline) Step();
    if (Tok().IsEnd()) return nullptr;
    const CScriptToken& t = Tok();
    if (t.kind == CScriptToken::kLineComment || t.kind == CScriptToken::kBlockComment) {
      auto* c = new CActionComment(nullptr, t.kind == CScriptToken::kBlockComment);
      // The text is taken before Step, because t refers to the lexer's current token.
      c->SetText(t.GetText());
      Step();
      return c;
    }
    // A comment is an action of its own just at the start of a statement. From here on comments
    // are not delivered as tokens, so one in the middle of an expression does not cut it short.
    // ConvertScriptTextToActions sets the flag again before each statement.
    m_lexer->m_keepComments = false;
    BYTE modifiers[kModifierCount] = {};
    static const struct {
      const char16_t* word;
      int flag;
    } kModifiers[] = {{u"public", kPublic},       {u"protected", kProtected}, {u"private", kPrivate},
                      {u"internal", kInternal},   {u"intrinsic", kIntrinsic}, {u"native", kNative},
                      {u"final", kFinal},         {u"override", kOverride},   {u"static", kStatic}};
    // Goes over the table until a whole pass finds no modifier, so the words may come in any order
    // and a repeated one does no harm. The flags go to Keyword, which uses them for variables and
    // functions.
    for (bool more = true; more;) {
      more = false;
      for (const auto& m : kModifiers) {
        if (Tok().IsIdentifier(m.word)) {
          modifiers[m.flag] = 1;
          Step();
          more = true;
        }
      }
    }
    CActionObj* action = nullptr;
    if (Tok().IsPunctuator(u'{')) {
      action = new CActionBlock(nullptr);
      Step();
    } else if (Tok().IsPunctuator(u'}')) {
      action = new CActionCloseBlock(nullptr);
      Step();
    } else if (Tok().IsIdentifier() || Tok().kind == CScriptToken::kDirective) {
      // Keyword goes first because words such as if or return would otherwise be read as the start
      // of a call or an assignment.
      action = Keyword(Tok().GetText(), modifiers);
      if (!action) action = CallOrAssignment();
    } else if (Tok().IsPunctuator(u"++") || Tok().IsPunctuator(u"--")) {
      // The operator must be noted before Step, which replaces the token. This is the prefix form;
      // the postfix form is found in CallOrAssignment after the variable.
      const bool increment = Tok().IsPunctuator(u"++");
      Step();
      CScriptEventParser::STargetCall split;
      m_scan.SplitTargetCall(split);
      auto* a = new CActionAssign(nullptr);
      a->SetTarget(split.path);
      a->SetVariable(split.name);
      a->SetOperator(increment ? CActionAssign::kIncrementPrefix : CActionAssign::kDecrementPrefix);
      action = a;
    } else {
      action = CallOrAssignment();
    }
    if (action) return action;
    // Nothing could be made of the current token. It is skipped, so that the loop moves on towards
    // the end of the text.
    if (Tok().IsEnd()) return nullptr;
    Step();
  }
}

// Returns the action for a statement that starts with a keyword. When it returns null it has
// consumed nothing, and a new branch must keep that rule: Read then calls CallOrAssignment, which
// has to start at the same token.
CActionObj* CStatementReader::Keyword(const CString& word, const BYTE* modifiers) {
  auto is = [&](const char16_t* w) { return word == CString(w); };
  if (Tok().kind == CScriptToken::kDirective) {
    if (!Tok().IsDirective(u"include")) return nullptr;
    auto* a = new CActionInclude(nullptr);
    a->SetFileName(SingleArgument());
    return a;
  }
  if (is(u"include")) {
    auto* a = new CActionInclude(nullptr);
    a->SetFileName(SingleArgument());
    return a;
  }
  if (is(u"import")) {
    Step();
    auto* a = new CActionImport(nullptr);
    a->SetQualifiedName(Expression(CString(u";")));
    return a;
  }
  if (is(u"setLabel") || is(u"setLabelAnchor")) {
    auto* a = new CActionLabel(nullptr);
    a->SetAnchor(is(u"setLabelAnchor"));
    a->SetLabel(SingleArgument());
    return a;
  }
  if (is(u"trace")) {
    Step();
    auto* a = new CActionTrace(nullptr);
    a->SetExpression(Parenthesised());
    return a;
  }
  if (is(u"throw") || is(u"return")) {
    Step();
    const CString value = AtStatementEnd() ? CString() : Expression(CString(u";"));
    if (is(u"throw")) {
      auto* a = new CActionThrow(nullptr);
      a->SetValue(value);
      return a;
    }
    auto* a = new CActionReturn(nullptr);
    a->SetValue(value);
    return a;
  }
  if (is(u"break")) return Step(), new CActionBreak(nullptr);
  if (is(u"continue")) return Step(), new CActionContinue(nullptr);
  if (is(u"try")) return Step(), new CActionTry(nullptr);
  if (is(u"finally")) return Step(), new CActionFinally(nullptr);
  if (is(u"do")) return Step(), new CActionDo(nullptr);
  if (is(u"stopAllSounds")) return NoArguments(), new CActionStopSounds(nullptr);
  if (is(u"preloadContent")) return NoArguments(), new CActionPreloadContent(nullptr);
  if (is(u"stopSound")) {
    auto* a = new CActionPlaySound(true, nullptr);
    a->SetContentName(SingleArgument());
    return a;
  }
  if (is(u"playSound") || is(u"javascript") || IsStartDrag(word) || is(u"gotoSceneAndPlay") ||
      is(u"gotoSceneAndStop")) {
    Step();
    SScriptArguments args;
    // The test comes first so that a keyword without arguments does not take the next line as its
    // argument list.
    if (!AtStatementEnd()) ReadArguments(args);
    if (is(u"playSound")) return PlaySound(args);
    if (is(u"javascript")) {
      auto* a = new CActionJavascript(nullptr);
      bool x = false;
      const CString code = ArgField(args, 0, x);
      a->SetScript(code, x);
      return a;
    }
    if (IsStartDrag(word)) return StartDrag(word, CString(), args, 1);
    auto* g = new CActionGotoFrame(nullptr);
    g->SetPlay(is(u"gotoSceneAndPlay"));
    const CString scene = PlainArg(args, 0);
    g->SetScene(scene.IsEmpty() ? CString(kCurrentScene) : scene);
    SetGotoFrame(*g, args, 1);
    return g;
  }
  if (is(u"nextSceneAndPlay") || is(u"nextSceneAndStop") || is(u"nextScene") || is(u"prevSceneAndPlay") ||
      is(u"prevSceneAndStop") || is(u"prevScene")) {
    NoArguments();
    auto* g = new CActionGotoFrame(nullptr);
    // Both choices are read from the word itself: "prevSceneAndPlay" does not begin with next and
    // ends in AndPlay, so it goes to the previous scene and plays. Plain "nextScene" ends in
    // "xtScene", so it does not play. In both cases the frame is 1.
    g->SetScene(CString(word.Left(4) == CString(u"next") ? kNextScene : kPreviousScene));
    g->SetFrameNumber(1);
    g->SetPlay(word.Right(7) == CString(u"AndPlay"));
    return g;
  }
  if (is(u"unloadMovieNum")) {
    auto* a = new CActionUnloadMovie(nullptr, true);
    a->SetLevel(SingleArgument());
    return a;
  }
  if (is(u"default")) {
    Step();
    if (Tok().IsPunctuator(u':')) Step();
    return new CActionDefault(nullptr);
  }
  if (is(u"catch")) {
    Step();
    if (Tok().IsPunctuator(u'(')) Step();
    auto* a = new CActionCatch(nullptr);
    a->SetVariable(Expression(CString(u":")));
    if (Tok().IsPunctuator(u':')) {
      Step();
      a->SetType(Expression(CString(u")")));
    }
    if (Tok().IsPunctuator(u')')) Step();
    return a;
  }
  if (is(u"var") || is(u"const")) return Declaration(is(u"const"), modifiers);
  if (is(u"class") || is(u"interface")) {
    // No action kind holds a class: it stays text, its body included.
    const int start = m_lexer->OffsetOf(m_lexer->TokenStart());
    while (!Tok().IsEnd() && !Tok().IsPunctuator(u'{')) Step();
    // Counts braces by token, so a brace within a string does not matter. For "class A { function
    // f() { } }" the depth runs 1, 2, 1, 0, and the token after the last brace is where the next
    // statement starts. A body that is not closed runs to the end of the text.
    int depth = 0;
    while (!Tok().IsEnd()) {
      if (Tok().IsPunctuator(u'{')) ++depth;
      if (Tok().IsPunctuator(u'}') && --depth == 0) {
        Step();
        break;
      }
      Step();
    }
    auto* a = new CActionStatement();
    // The text ends where the gap before the current token begins, so blanks after the closing
    // brace are not part of it.
    a->SetName(Trimmed(m_lexer->GetText(start, m_lexer->OffsetOf(m_lexer->GapStart()))));
    return a;
  }
  if (is(u"function")) return Method(modifiers);
  if (is(u"if")) return If();
  if (is(u"else")) {
    Step();
    // An if directly after else is consumed here and becomes part of the same action. Left in
    // place, it would be read as a separate if nested in the else.
    const bool elseIf = Tok().IsIdentifier(u"if");
    auto* a = new CActionElse(nullptr, elseIf);
    if (elseIf) {
      Step();
      a->SetCondition(Parenthesised());
    }
    return a;
  }
  if (is(u"for")) return For();
  if (is(u"switch")) {
    Step();
    auto* a = new CActionSwitch(nullptr);
    a->SetTestValue(Parenthesised());
    return a;
  }
  if (is(u"case")) {
    Step();
    auto* a = new CActionCase(nullptr);
    a->SetValue(Expression(CString(u":")));
    if (Tok().IsPunctuator(u':')) Step();
    return a;
  }
  if (is(u"while")) {
    Step();
    auto* a = new CActionWhile(nullptr);
    a->SetCondition(Parenthesised());
    return a;
  }
  if (is(u"with")) {
    Step();
    auto* a = new CActionWith(nullptr);
    a->SetObject(Parenthesised());
    return a;
  }
  if (is(u"tellTarget")) {
    Step();
    auto* a = new CActionSetTarget(nullptr);
    const CString target = Parenthesised();
    a->SetTarget(target);
    // A path the target resolver would rewrite is kept as written.
    if (!SameTokens(a->GetScriptText(), CString(u"tellTarget(") + target + u")")) a->CActionObj::SetTarget(target);
    return a;
  }
  return nullptr;
}

CActionObj* CStatementReader::If() {
  Step();
  const CString condition = Parenthesised();
  // chance (n) alone makes the random condition.
  SScriptArguments none;
  // The condition gets its own reader and lexer, so the tests here and in SpecialIf may read ahead
  // and give up without moving the main lexer, which already stands behind the condition.
  CScriptSourceReader reader(condition);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  if (lexer.Token().IsIdentifier(u"chance")) {
    lexer.NextToken();
    if (lexer.Token().IsPunctuator(u'(')) {
      lexer.NextToken();
      CScriptEventParser scan(&lexer);
      bool lit = false;
      const CString chance = scan.ScanExpression(CString(u")"), lit, nullptr);
      if (lexer.Token().IsPunctuator(u')')) {
        lexer.NextToken();
        // The call must be the whole condition: "chance(50)" makes the random condition, while
        // "chance(50) && ready" has tokens left and falls through to the ordinary one.
        if (lexer.Token().IsEnd()) {
          auto* a = new CActionIfRandom(nullptr);
          a->SetChance(chance);
          return a;
        }
      }
    }
  }
  if (CActionObj* special = SpecialIf(condition)) return special;
  auto* a = new CActionIf(nullptr);
  a->SetCondition(condition);
  return a;
}

// The frame and proximity tests: a call, through a path or not, that is the
// whole condition.
CActionObj* CStatementReader::SpecialIf(const CString& condition) {
  CScriptSourceReader reader(condition);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptEventParser scan(&lexer);
  CScriptEventParser::STargetCall split;
  scan.SplitTargetCall(split);
  // Tokens left after the call mean that it is just part of a larger condition, as in
  // "frameLoaded(3) && ok". Null then makes If keep the condition as plain text.
  if (!split.isCall || !lexer.Token().IsEnd()) return nullptr;
  auto is = [&](const char16_t* w) { return split.name == CString(w); };
  SScriptArguments args;
  ArgumentsOf(split.arguments, args);
  // For "mc.frameLoaded(5)" the target is mc and argument 0 is the frame. The scene form puts the
  // scene first and the frame at argument 1; written with a path it is not taken here and stays an
  // ordinary condition.
  if (is(u"frameLoaded") || (is(u"sceneFrameLoaded") && split.path.IsEmpty())) {
    auto* f = new CActionIfFrameLoaded(nullptr);
    f->SetTarget(split.path);
    int frame = 0;
    if (is(u"sceneFrameLoaded")) {
      const CString scene = PlainArg(args, 0);
      f->SetSceneName(scene.IsEmpty() ? CString(kCurrentScene) : scene);
      frame = 1;
    }
    SetGotoFrame(*f, args, frame);
    return f;
  }
  if (is(u"isNearTarget") || is(u"isNearThis")) {
    auto* near = new CActionIfNear(nullptr);
    if (!split.path.IsEmpty()) near->SetTarget(split.path);
    // Index of the first distance. isNearTarget names the other object first and so moves both
    // distances up by one; isNearThis starts with them.
    int distance = 0;
    if (is(u"isNearTarget")) {
      near->SetOtherObject(ArgText(args, 0));
      distance = 1;
    }
    near->SetDistance1(ArgText(args, distance));
    near->SetDistance2(ArgText(args, distance + 1));
    return near;
  }
  return nullptr;
}

CActionObj* CStatementReader::For() {
  Step();
  const bool each = Tok().IsIdentifier(u"each");
  if (each) Step();
  if (Tok().IsPunctuator(u'(')) Step();
  const CString first = Expression(CString(u";"));
  // The first semicolon decides the form. With one, as in "i = 0; i < 3; i++", the three parts go
  // to their own fields; without one, the text read so far is the whole "v in obj" header.
  if (Tok().IsPunctuator(u';')) {
    Step();
    const CString second = Expression(CString(u";"));
    if (Tok().IsPunctuator(u';')) Step();
    const CString third = Expression(CString(u")"));
    if (Tok().IsPunctuator(u')')) Step();
    auto* a = new CActionFor(nullptr, false, each);
    a->SetFirst(first);
    a->SetSecond(second);
    a->SetThird(third);
    return a;
  }
  if (Tok().IsPunctuator(u')')) Step();
  // for (v in obj): the variable and the object.
  CString variable = first, object;
  // The blanks belong to the searched text, so a name that contains "in", such as index, is not
  // split. For "v in obj" the match is at 1, and the object starts at 1 + 4 = 5. Without a match
  // the whole text is the variable and the object stays empty.
  const int in = first.Find(CString(u" in "));
  if (in >= 0) {
    variable = Trimmed(first.Left(in));
    object = Trimmed(first.Mid(in + 4));
  }
  auto* a = new CActionFor(nullptr, true, each);
  a->SetFirst(variable);
  a->SetThird(object);
  return a;
}

CActionObj* CStatementReader::Declaration(bool isConst, const BYTE* modifiers) {
  Step();
  auto* a = new CActionDeclaration(nullptr, isConst);
  for (int m = 0; m < kModifierCount; ++m) {
    if (modifiers[m]) a->Set(m, true);
  }
  if (Tok().IsIdentifier()) {
    a->SetVariableName(Tok().GetText());
    Step();
  }
  if (Tok().IsPunctuator(u':')) {
    Step();
    // The star is an operator token and not an expression, so it is taken by itself instead of
    // being passed to the scanner.
    if (Tok().IsPunctuator(u'*')) {
      a->SetType(CString(u"*"));
      Step();
    } else {
      a->SetType(Expression(CString(u"=")));
    }
  }
  if (Tok().IsPunctuator(u'=')) {
    Step();
    // Reads one variable. When the scan stops at a comma before a second variable, a conversion
    // finds the statement unfinished and keeps the whole declaration as text.
    a->SetValue(Expression(CString(u";")));
  }
  return a;
}

CActionObj* CStatementReader::Method(const BYTE* modifiers) {
  Step();
  auto* a = new CActionMethod(nullptr);
  // In this order: of several access words the last in it is kept.
  for (int m : {kIntrinsic, kNative, kPublic, kPrivate, kProtected, kInternal, kStatic, kFinal, kOverride}) {
    if (modifiers[m]) a->SetWritten(m);
  }
  if ((Tok().IsIdentifier(u"get") || Tok().IsIdentifier(u"set"))) {
    // get and set are accessor words just when a name follows. "function get size()" makes a
    // getter called size, while "function get()" is a method whose own name is get.
    const bool getter = Tok().IsIdentifier(u"get");
    Step();
    if (Tok().IsIdentifier()) {
      a->Set(getter ? CActionMethod::kGetter : CActionMethod::kSetter, true);
    } else {
      a->SetMethodName(getter ? CString(u"get") : CString(u"set"));
    }
  }
  if (Tok().IsIdentifier()) {
    a->SetMethodName(Tok().GetText());
    Step();
  }
  std::vector<CString> arguments;
  if (Tok().IsPunctuator(u'(')) {
    Step();
    while (!Tok().IsEnd() && !Tok().IsPunctuator(u')')) {
      if (Tok().IsPunctuator(u"...")) {
        Step();
        if (Tok().IsIdentifier()) {
          a->SetRestArgument(Tok().GetText());
          Step();
        }
        continue;
      }
      const CString arg = Expression(CString(u","));
      // An empty argument, as between two commas, is left out, so the list holds names that can be
      // written back.
      if (!arg.IsEmpty()) arguments.push_back(arg);
      if (!Tok().IsPunctuator(u',')) break;
      Step();
    }
    if (Tok().IsPunctuator(u')')) Step();
  }
  a->SetArguments(std::move(arguments));
  if (Tok().IsPunctuator(u':')) {
    Step();
    // The scan stops in front of the opening brace. It must stay there, because
    // ConvertScriptTextToActions looks for it to tell a braced body from a single statement.
    a->SetReturnType(Expression(CString(u"{")));
  }
  return a;
}

CActionObj* CStatementReader::CallOrAssignment() {
  CScriptEventParser::STargetCall split;
  m_scan.SplitTargetCall(split);
  if (split.isCall) {
    SScriptArguments args;
    ArgumentsOf(split.arguments, args);
    CString name = split.name;
    // A name that still carries its empty parentheses is cut down to the bare word, since
    // NamedCall compares whole names. The length test keeps a name that is nothing but "()" as it
    // is.
    if (name.GetLength() > 2 && name.Right(2) == CString(u"()")) name = name.Left(name.GetLength() - 2);
    if (CActionObj* a = NamedCall(split.path, name, args)) return a;
    auto* c = new CActionCallFunction(nullptr);
    c->SetTarget(split.path);
    c->SetFunctionName(name);
    c->SetArguments(args.texts);
    return c;
  }
  // Nothing was read that could be a variable, so no action is made; Read then skips the token.
  if (split.name.IsEmpty() && split.path.IsEmpty()) return nullptr;
  static const struct {
    const char16_t* op;
    int code;
  } kOperators[] = {{u"=", 0},   {u"+=", 1},  {u"-=", 2},   {u"*=", 3},   {u"/=", 4},
                    {u"%=", 5},  {u"++", 7},  {u"--", 8},   {u"|=", 9},   {u"&=", 10},
                    {u"^=", 11}, {u"<<=", 12}, {u">>=", 13}, {u">>>=", 14}};
  auto* a = new CActionAssign(nullptr);
  a->SetTarget(split.path);
  a->SetVariable(split.name);
  // Code 0, plain assignment, also stands when no operator follows. The known flag tells the two
  // apart, so that an unrelated token is neither skipped nor read as the start of a value.
  int code = 0;
  bool known = false;
  for (const auto& o : kOperators) {
    if (Tok().IsPunctuator(o.op)) {
      code = o.code;
      known = true;
      break;
    }
  }
  a->SetOperator(code);
  // Increment and decrement after a variable take no right-hand side, so just the operator is
  // stepped over.
  if (code == 7 || code == 8) {
    Step();
  } else if (known) {
    Step();
    a->SetExpression(Expression(CString(u";")));
  }
  return a;
}

// Picks the action kind for a call by its exact, case-sensitive name. Null means that the call has
// no kind of its own or that its arguments do not fit, and the caller then makes a general
// function call that keeps path, name and arguments.
CActionObj* CStatementReader::NamedCall(const CString& path, const CString& name, const SScriptArguments& args) {
  auto is = [&](const char16_t* w) { return name == CString(w); };
  bool x = false, y = false;
  if (is(u"gotoAndPlay") || is(u"gotoAndStop")) {
    auto* g = new CActionGotoFrame(nullptr);
    g->SetTarget(path);
    g->SetPlay(is(u"gotoAndPlay"));
    // Two arguments are a scene and a frame, as in gotoAndPlay("Intro", 5); a single one is the
    // frame.
    if (args.Count() >= 2) {
      g->SetScene(ArgField(args, 0, x));
      SetGotoFrame(*g, args, 1);
    } else {
      SetGotoFrame(*g, args, 0);
    }
    return g;
  }
  if (is(u"nextFrame") || is(u"nextFrameAndPlay") || is(u"nextFrameAndStop") || is(u"prevFrame") ||
      is(u"prevFrameAndPlay") || is(u"prevFrameAndStop")) {
    // With arguments this is not the built-in call, so it is left to the general function call,
    // which keeps them. The play and stop group below does the same.
    if (args.Count() != 0) return nullptr;
    auto* g = new CActionGotoFrame(nullptr);
    g->SetTarget(path);
    g->SetFrameMode(CActionGotoFrame::kRelativeFrame);
    g->SetRelativeFrame(name.Left(4) == CString(u"next") ? 1 : -1);
    g->SetPlay(name.Right(7) == CString(u"AndPlay"));
    return g;
  }
  if (is(u"play") || is(u"stop") || is(u"removeMovieClip") || is(u"removeSprite") || is(u"stopDrag")) {
    if (args.Count() != 0) return nullptr;
    CActionObj* a = is(u"play")   ? static_cast<CActionObj*>(new CActionPlay(nullptr))
                    : is(u"stop") ? static_cast<CActionObj*>(new CActionStop(nullptr))
                    : is(u"stopDrag") ? static_cast<CActionObj*>(new CActionStopDrag(nullptr))
                                      : static_cast<CActionObj*>(new CActionRemoveSprite(nullptr));
    a->SetTarget(path);
    return a;
  }
  if (is(u"getURL") || is(u"getURLGet") || is(u"getURLPost")) {
    auto* u = new CActionGotoURL(nullptr);
    u->SetTarget(path);
    const CString url = ArgField(args, 0, x);
    u->SetURL(url, x);
    const CString window = ArgField(args, 1, y);
    u->SetWindow(window, y);
    u->SetMethod(is(u"getURLGet") ? CActionGotoURL::kGet : is(u"getURLPost") ? CActionGotoURL::kPost : MethodOf(args, 2));
    return u;
  }
  if (is(u"fscommand") && path.IsEmpty()) {
    auto* f = new CActionFSCommand(nullptr);
    const CString command = ArgField(args, 0, x);
    f->SetCommand(command, x);
    const CString arguments = ArgField(args, 1, y);
    f->SetArguments(arguments, y);
    return f;
  }
  if (is(u"trace") && path.IsEmpty()) {
    auto* t = new CActionTrace(nullptr);
    t->SetExpression(ArgText(args, 0));
    return t;
  }
  // With more arguments it is a function's call method.
  if (is(u"call") && args.Count() <= 1) {
    auto* c = new CActionCall(nullptr);
    c->SetTarget(path);
    const CString frame = ArgField(args, 0, x);
    c->SetFrame(frame, x);
    return c;
  }
  if (is(u"duplicateMovieClip") || is(u"duplicateSprite")) {
    auto* d = new CActionDuplicateSprite(nullptr);
    // The global form names the clip first: (target, name, depth).
    const int first = path.IsEmpty() && args.Count() >= 3 ? 1 : 0;
    // duplicateMovieClip("a", "b", 5) without a path gives first = 1: target a, new name b, depth
    // 5. For mc.duplicateMovieClip("b", 5) first is 0, the target is the path mc, and the same
    // indices are read one lower.
    d->SetTarget(first ? PlainArg(args, 0) : path);
    const CString newName = ArgField(args, first, x);
    d->SetNewName(newName, x);
    if (args.Count() > first + 1) d->SetDepth(ArgText(args, first + 1));
    return d;
  }
  if (is(u"loadMovie") || is(u"loadVariables")) {
    auto* l = new CActionLoadMovie(nullptr, false, is(u"loadVariables"));
    const CString url = ArgField(args, 0, x);
    l->SetURL(url, x);
    // The global form names the clip after the URL: (url, target, method).
    const bool global = path.IsEmpty() && args.Count() >= 2 && MethodOf(args, 1) == CActionGotoURL::kNoVariables;
    // For loadMovie("u.swf", "clip", "GET") argument 1 is no method, so it is the target and the
    // method is argument 2. For loadMovie("u.swf", "POST") argument 1 is the method and the target
    // is the empty path.
    l->SetTarget(global ? PlainArg(args, 1) : path);
    l->SetMethod(MethodOf(args, global ? 2 : 1));
    return l;
  }
  if ((is(u"loadMovieNum") || is(u"loadVariablesNum")) && path.IsEmpty()) {
    auto* l = new CActionLoadMovie(nullptr, true, is(u"loadVariablesNum"));
    const CString url = ArgField(args, 0, x);
    l->SetURL(url, x);
    if (args.Count() > 1) l->SetLevel(ArgText(args, 1));
    l->SetMethod(MethodOf(args, 2));
    return l;
  }
  if (is(u"mailto") || is(u"mailTo")) {
    auto* m = new CActionMailto(nullptr);
    m->SetTarget(path);
    // Arguments fill the fields in the order of the field enumeration; fields without an argument
    // become empty.
    for (int f = 0; f < CActionMailto::kFieldCount; ++f) {
      const CString text = ArgField(args, f, x);
      m->SetField(CActionMailto::EField(f), text, x);
    }
    return m;
  }
  if (is(u"skipFrameAndPlay") || is(u"skipFrameAndStop")) {
    auto* g = new CActionGotoFrame(nullptr);
    g->SetTarget(path);
    g->SetFrameMode(CActionGotoFrame::kRelativeFrame);
    g->SetFrameText(ArgText(args, 0));
    g->SetPlay(is(u"skipFrameAndPlay"));
    return g;
  }
  if (IsStartDrag(name)) return StartDrag(name, path, args, 0);
  if (is(u"unloadMovie")) {
    auto* u = new CActionUnloadMovie(nullptr, false);
    u->SetTarget(path.IsEmpty() ? PlainArg(args, 0) : path);
    return u;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

CActionObj* ParseScriptStatementToAction(CScriptLexer* lexer, CDorvoObj* owner) {
  // Starts at the beginning of the lexer's text, since Read resets it. With an owner the new
  // action is appended to the owner's children; without one the caller has to take care of the
  // returned object. Null means there was no lexer or no statement.
  if (!lexer) return nullptr;
  CStatementReader reader(lexer);
  CActionObj* action = reader.Read();
  if (action && owner) {
    owner->AddChildTail(action);
    action->SetParent(owner);
  }
  return action;
}

CActionObj* ParseScriptStatementText(const CString& text, CDorvoObj* owner) {
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_readOriginal = true;
  return ParseScriptStatementToAction(&lexer, owner);
}

// Splits an argument list with or without outer parentheses, after emptying the result. The list
// (a, "b") gives two entries, the first an expression and the second a literal, and () gives none.
void ParseArgumentListText(const CString& text, SScriptArguments& out) {
  out = SScriptArguments();
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptEventParser scan(&lexer);
  const bool paren = lexer.Token().IsPunctuator(u'(');
  if (paren) lexer.NextToken();
  while (!lexer.Token().IsEnd()) {
    if (paren && lexer.Token().IsPunctuator(u')')) break;
    bool lit = false;
    CQJValue v;
    const CString arg = scan.ScanExpression(CString(u","), lit, &v);
    // An empty text is kept as an argument just when a comma follows it, so "a,,b" has three
    // entries. Otherwise there is nothing more to read, and leaving here keeps a stray token from
    // becoming an argument.
    if (arg.IsEmpty() && !lexer.Token().IsPunctuator(u',')) break;
    out.isLiteral.push_back(lit);
    out.values.push_back(lit ? v : CQJValue(arg));
    out.texts.push_back(Trimmed(arg));
    if (!lexer.Token().IsPunctuator(u',')) break;
    lexer.NextToken();
  }
}

// ---------------------------------------------------------------------------
// Kinds

bool IsChainOpener(const CActionObj* a) {
  return dynamic_cast<const CActionIf*>(a) || dynamic_cast<const CActionTry*>(a) || dynamic_cast<const CActionDo*>(a);
}

bool IsChainContinuation(const CActionObj* a) {
  return dynamic_cast<const CActionElse*>(a) || dynamic_cast<const CActionCatch*>(a) ||
         dynamic_cast<const CActionFinally*>(a) || dynamic_cast<const CActionCase*>(a) ||
         dynamic_cast<const CActionDefault*>(a);
}

bool ContinuesChain(const CActionObj* opener, const CActionObj* a) {
  // Tells whether an action carries on the chain that the opener started: else for an if, the
  // while for a do, catch or finally for a try.
  if (!opener || !a) return false;
  if (dynamic_cast<const CActionIf*>(opener)) return dynamic_cast<const CActionElse*>(a) != nullptr;
  if (dynamic_cast<const CActionDo*>(opener)) return dynamic_cast<const CActionWhile*>(a) != nullptr;
  if (dynamic_cast<const CActionTry*>(opener))
    return dynamic_cast<const CActionCatch*>(a) || dynamic_cast<const CActionFinally*>(a);
  return false;
}

// Tells whether nothing more of the chain can follow the action. An else with a condition leaves
// an if chain open, a plain else ends it; a catch leaves a try open and a finally ends it.
bool EndsChain(const CActionObj* opener, const CActionObj* a) {
  if (!opener || !a) return false;
  if (dynamic_cast<const CActionIf*>(opener)) {
    const auto* e = dynamic_cast<const CActionElse*>(a);
    return e && !e->IsElseIf();
  }
  if (dynamic_cast<const CActionDo*>(opener)) return dynamic_cast<const CActionWhile*>(a) != nullptr;
  if (dynamic_cast<const CActionTry*>(opener)) return dynamic_cast<const CActionFinally*>(a) != nullptr;
  if (dynamic_cast<const CActionSwitch*>(opener)) return dynamic_cast<const CActionDefault*>(a) != nullptr;
  return false;
}

// Else, catch, while and the case labels are missing here on purpose for callers to test apart: a
// while may open a block or close a do, and a case label opens a section that has no brace. A null
// pointer gives false, as dynamic_cast of null is null.
bool IsBlockOpener(const CActionObj* a) {
  return dynamic_cast<const CActionIf*>(a) || dynamic_cast<const CActionIfRandom*>(a) ||
         dynamic_cast<const CActionSwitch*>(a) || dynamic_cast<const CActionFor*>(a) ||
         dynamic_cast<const CActionTry*>(a) || dynamic_cast<const CActionFinally*>(a) ||
         dynamic_cast<const CActionDo*>(a) || dynamic_cast<const CActionIfFrameLoaded*>(a) ||
         dynamic_cast<const CActionIfNear*>(a) || dynamic_cast<const CActionSetTarget*>(a) ||
         dynamic_cast<const CActionWith*>(a) || dynamic_cast<const CActionBlock*>(a) ||
         dynamic_cast<const CActionMethod*>(a);
}

bool IsCaseLabel(const CActionObj* a) {
  return dynamic_cast<const CActionCase*>(a) || dynamic_cast<const CActionDefault*>(a);
}

bool IsElseOrCatch(const CActionObj* a) {
  return dynamic_cast<const CActionElse*>(a) || dynamic_cast<const CActionCatch*>(a);
}

bool IsWhile(const CActionObj* a) { return dynamic_cast<const CActionWhile*>(a) != nullptr; }

// Walks back from the while over blanks and, if there is one, over a braced body. In "x; do { a();
// } while (b)" the while is at 15, the closing brace at 13 and its partner at 6, which leads to
// the do at 3. A result of -1 means that no do was found, and the caller takes the while as a loop
// with its own body.
int FindDoOfWhile(const CString& text, int whileOffset) {
  int p = std::min(whileOffset, text.GetLength()) - 1;
  while (p >= 0 && IsBlank(text[p])) --p;
  if (p >= 0 && text[p] == u'}') {
    CScriptSourceReader reader(text);
    reader.m_expandIncludes = false;
    reader.Restart();
    // The bracket search leaves out strings and comments, so a brace in a string within the body
    // does not end the walk at the wrong place.
    const int open = FindMatchingBracket(reader, CString(u"{"), CString(u"}"), p);
    if (open < 0) return -1;
    p = open - 1;
    while (p >= 0 && IsBlank(text[p])) --p;
  }
  if (p < 1 || text[p] != u'o' || text[p - 1] != u'd') return -1;
  const int d = p - 1;
  if (d == 0) return -1;
  const char16_t before = text[d - 1];
  // The character in front must end another word or statement; without this test a name that ends
  // in "do", such as undo, would pass for the keyword.
  if (IsBlank(before) || before == u'{' || before == u'}' || before == u';') return d;
  return -1;
}

// ---------------------------------------------------------------------------
// Body conversion

namespace {

// A simple statement that its action does not say again exactly keeps its
// own text as a statement action.
CActionObj* KeepExactText(CActionObj* g, const CString& statement, CActionParentObj& parent) {
  // May delete the action it is given, so the caller must go on with the returned pointer.
  // Comments, braces and block headers are returned unchanged.
  if (!g) return g;
  if (dynamic_cast<CActionComment*>(g) || dynamic_cast<CActionBlock*>(g) || dynamic_cast<CActionCloseBlock*>(g))
    return g;
  // A block header keeps its kind: its block needs it.
  if (IsBlockOpener(g) || IsElseOrCatch(g) || IsWhile(g) || IsCaseLabel(g)) return g;
  if (SameTokens(g->GetScriptText(), statement)) return g;
  auto* s = new CActionStatement();
  s->SetName(Trimmed(statement));
  POSITION pos = parent.FindChild(g);
  if (pos) {
    // The replacement goes in before the old action is removed, so it takes the same place among
    // the siblings. The old one is looked up again afterwards, and deleting it through the parent
    // keeps the child list correct.
    parent.InsertChildBefore(pos, s);
    s->SetParent(&parent);
    parent.DeleteChildAt(parent.FindChild(g));
  } else {
    delete g;
  }
  return s;
}

}  // namespace

CActionObj* ConvertScriptTextToActions(const CString& text, int base, CActionParentObj& parent, int offset) {
  // Replaces the parent's children by the actions read from the text. base is added to the offsets
  // stored in the actions, while offset refers to the text itself, and the result is the action
  // whose extent holds it, or null. Braces that do not match throw CScriptException and leave the
  // actions made so far under the parent, so the caller has to clear them.
  parent.DeleteChildren();
  std::vector<CActionParentObj*> parents{&parent};
  // Runs parallel to parents and tells how each open level ends: 3 is the root, 0 a block closed
  // by its brace, 1 a block of one statement without braces, 2 the section after a case label.
  // Both stacks must be pushed and popped together.
  std::vector<int> kinds{3};
  CActionObj* result = nullptr;
  const int n = text.GetLength();
  auto pop = [&]() {
    // The root is never popped, so a closing brace without an open block ends the conversion here.
    if (parents.size() <= 1) throw CScriptException();
    parents.pop_back();
    kinds.pop_back();
  };
  CScriptSourceReader source(text);
  source.m_expandIncludes = false;
  source.Restart();
  CScriptLexer lexer(&source);
  lexer.m_readOriginal = true;
  lexer.m_keepComments = true;
  lexer.m_keepNewlines = false;
  lexer.m_keepBackquoted = true;
  lexer.Reset();
  CScriptEventParser scan(&lexer);
  auto skipSeparators = [&]() {
    while (lexer.Token().IsPunctuator(u';') || lexer.Token().kind == CScriptToken::kNewline) lexer.NextToken();
  };
  auto startOf = [&]() { return lexer.OffsetOf(lexer.TokenStart()); };
  auto endOfLast = [&]() { return lexer.OffsetOf(lexer.GapStart()); };
  int previous = -1;
  for (;;) {
    // Reading a statement switches comments off, so they are switched on again before the next one
    // is looked for.
    lexer.m_keepComments = true;
    skipSeparators();
    if (lexer.Token().IsEnd()) break;
    if (lexer.Token().kind == CScriptToken::kError) throw CScriptException();
    const int s = startOf();
    // A statement that starts where the last one did means that nothing was consumed; without this
    // test the loop would not end.
    if (s == previous) throw CScriptException();
    previous = s;
    CActionParentObj* current = parents.back();
    CStatementReader reader(&lexer);
    // No reset, because the lexer is shared with this loop and has to go on from the current
    // token.
    CActionObj* g = reader.Read(false);
    if (!g) {
      // The reader may return nothing without having moved. One token is then skipped, so that the
      // next round starts further on.
      if (startOf() == s && !lexer.Token().IsEnd()) lexer.NextToken();
      continue;
    }
    // These kinds are followed by their body, so it is normal for them that more text comes
    // directly after the header.
    const bool opener = IsBlockOpener(g) || IsElseOrCatch(g) || IsWhile(g) || IsCaseLabel(g);
    const CScriptToken& next = lexer.Token();
    const bool atBoundary = next.IsEnd() || next.IsPunctuator(u';') || next.kind == CScriptToken::kNewline ||
                            next.IsPunctuator(u'}') || next.kind == CScriptToken::kLineComment ||
                            next.kind == CScriptToken::kBlockComment || next.newlineBefore;
    if (!opener && !atBoundary && !dynamic_cast<CActionBlock*>(g) && !dynamic_cast<CActionCloseBlock*>(g)) {
      // The reader stopped inside the statement: keep it whole as text.
      delete g;
      bool lit = false;
      lexer.m_keepComments = false;
      // Each pass reads up to a comma or the end of the statement, so that "x = 1, y = 2" stays
      // together as one text. The counter bounds the work on text where the scanner does not get
      // ahead.
      for (int guard = 0; guard < 100000; ++guard) {
        scan.ScanExpression(CString(u";"), lit, nullptr);
        if (!lexer.Token().IsPunctuator(u',')) break;
        lexer.NextToken();
      }
      auto* st = new CActionStatement();
      st->SetName(Trimmed(text.Mid(s, endOfLast() - s)));
      g = st;
    }
    int e = std::max(s, endOfLast());
    const CString statement = text.Mid(s, e - s);
    // The action is attached before KeepExactText runs, because that function finds the place for
    // a replacement through the parent's child list.
    current->AddChildTail(g);
    g->SetParent(current);
    g = KeepExactText(g, statement, *current);
    // Tested again on the new g, since the action may have been replaced.
    bool opens = IsBlockOpener(g) || IsElseOrCatch(g);
    if (IsWhile(g) && FindDoOfWhile(text, s) < 0) opens = true;
    const bool closeBlock = dynamic_cast<CActionCloseBlock*>(g) != nullptr;
    // Three things end the current level: the one statement of a block without braces, a closing
    // brace, and a case label that meets an open section. A label directly under its switch ends
    // nothing.
    if (kinds.back() == 1 || closeBlock || (IsCaseLabel(g) && !dynamic_cast<CActionSwitch*>(current))) {
      const bool closesSection =
          closeBlock && (dynamic_cast<CActionCase*>(current) || dynamic_cast<CActionDefault*>(current));
      const bool single = kinds.back() == 1;
      pop();
      // The action was added to the section it has just ended and belongs one level up. In a
      // switch, "case 2" moves out of case 1 to become its sibling, and the closing brace becomes
      // the last child of the switch itself.
      if (IsCaseLabel(g) || closesSection) {
        current->RemoveChildAtPosition(current->FindChild(g));
        parents.back()->AddChildTail(g);
        g->SetParent(parents.back());
      }
      // One closing brace ends both the last section and its switch, so a second level is popped.
      if (closesSection && dynamic_cast<CActionSwitch*>(parents.back())) pop();
      // A statement that ended a single-statement block may end the
      // single-statement blocks around it as well.
      while (single && !opens && kinds.back() == 1) pop();
    }
    // Offsets: the statement, and its line from the line start to the
    // brace of a block or the end of the statement.
    int lineStart = s;
    {
      // Goes back over blanks to the line feed or the start of the text. In "a();\n\tb();" the
      // second statement starts at 6, and the line feed at 4 makes its line start 5. In "a();
      // b();" a semicolon is met first, so the line start stays at the statement itself.
      int q = s - 1;
      while (q >= 0 && (text[q] == u' ' || text[q] == u'\t')) --q;
      if (q < 0) lineStart = 0;
      else if (text[q] == u'\n') lineStart = q + 1;
    }
    g->SetStatementRange(s + base, e + base);
    int extentEnd = e;
    bool braced = false;
    if (opens) {
      // The block's brace, on this line or a later one.
      while (lexer.Token().kind == CScriptToken::kNewline) lexer.NextToken();
      // The brace of a header has to be consumed here. Left in place, the next round would read it
      // as a separate block inside this one.
      if (lexer.Token().IsPunctuator(u'{')) {
        braced = true;
        extentEnd = startOf();
        lexer.NextToken();
      }
    } else if (lexer.Token().IsPunctuator(u';')) {
      extentEnd = lexer.GetOffset();
    }
    g->SetExtent(lineStart + base, std::min(extentEnd, n) + base);
    if (opens) {
      parents.push_back(g);
      // Read has already consumed the brace of a bare block, so that block counts as braced
      // although no brace was seen here.
      kinds.push_back(braced || dynamic_cast<CActionBlock*>(g) ? 0 : 1);
    } else if (IsCaseLabel(g)) {
      parents.push_back(g);
      kinds.push_back(2);
    }
    // Both ends count, and a later statement overwrites an earlier one, so an offset on the border
    // between two statements gives the second.
    if (offset >= 0 && offset >= lineStart && offset <= extentEnd) result = g;
  }
  // Single-statement blocks and sections still open close with the text.
  while (kinds.size() > 1 && (kinds.back() == 1 || kinds.back() == 2)) {
    parents.pop_back();
    kinds.pop_back();
  }
  // What is left beyond the root is a braced block whose closing brace is missing.
  if (kinds.size() != 1) throw CScriptException();
  // A do takes the while that closes it.
  std::vector<CActionObj*> all;
  parent.CollectActions(all);
  for (CActionObj* a : all) {
    auto* loop = dynamic_cast<CActionWhile*>(a);
    // A while with children is a loop with its own body and is not a candidate for closing a do.
    if (!loop || loop->HasChildren()) continue;
    CDorvoObj* owner = loop->GetParent();
    if (!owner) continue;
    const CDorvoObjList& siblings = owner->GetChildren();
    CActionDo* before = nullptr;
    for (POSITION pos = siblings.GetHeadPosition(); pos;) {
      CDorvoObj* o = siblings.GetNext(pos);
      if (o == loop) break;
      // Overwritten for each sibling, so after the loop it is set just when the sibling directly
      // before the while is a do. The link lets GetActionTreeText write that while with a
      // semicolon and without a block.
      before = dynamic_cast<CActionDo*>(o);
    }
    if (before) {
      before->SetClosingWhile(loop);
      loop->SetFollowsDoBlock(true);
    }
  }
  return result;
}

CActionObj* ConvertBodyToActions(CEventObj& event, int offset) {
  if (!event.HasBody()) return nullptr;
  CString body = event.GetBodyText();
  int base = event.GetBodyBeginOffset();
  CString trimmed = Trimmed(body);
  // Outer braces are taken off, as they would otherwise become a block around the whole body. For
  // a body " {a();} " with base 10 the braces are at 1 and 6, the inner text is "a();" and its
  // base is 10 + 1 + 1 = 12.
  if (!trimmed.IsEmpty() && trimmed[0] == u'{' && trimmed[trimmed.GetLength() - 1] == u'}') {
    const int open = body.Find(u'{');
    const int close = body.ReverseFind(u'}');
    body = body.Mid(open + 1, close - open - 1);
    base += open + 1;
  }
  // The caller's offset counts like the event's body offset and is turned into one within the
  // text. If it lies before the text it becomes negative, and no action is returned.
  return ConvertScriptTextToActions(body, base, event, offset >= 0 ? offset - base : -1);
}

void ConvertSymbolEventsToActions(CSymbolObj& symbol) {
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CEventObj*>(events.GetNext(pos));
    if (!e || !e->HasBody()) continue;
    // The exception is caught for each event, so one script that cannot be converted does not stop
    // the others. Its half-built actions are removed, and the event is left without children.
    try {
      ConvertBodyToActions(*e);
    } catch (const CScriptException&) {
      e->DeleteChildren();
    }
  }
}

// ---------------------------------------------------------------------------
// Writing a converted list back

CString GetActionTreeText(const CActionParentObj& parent, int level) {
  // Writes the children of one parent, one action after the other, and calls itself for their
  // children one level deeper. Children that are not actions are left out.
  CString out;
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const auto* a = dynamic_cast<const CActionObj*>(children.GetNext(pos));
    if (!a) continue;
    const bool closeBlock = dynamic_cast<const CActionCloseBlock*>(a) != nullptr;
    // A closing brace is stored as the last child of the block it ends, so it is written one level
    // further out to line up with the header. At the root the level stays 0.
    const int own = closeBlock ? std::max(0, level - 1) : level;
    CString line;
    if (const auto* w = dynamic_cast<const CActionWhile*>(a); w && w->FollowsDoBlock()) {
      line = CString(u"while (") + w->GetCondition() + u");";
    } else if (const auto* st = dynamic_cast<const CActionStatement*>(a)) {
      // A statement that ends with its own block takes no semicolon.
      line = st->GetScriptText();
      CString bare = line;
      bare.TrimRight(u';');
      bare.TrimRight();
      if (!bare.IsEmpty() && bare[bare.GetLength() - 1] == u'}' && line.Left(5) == CString(u"class")) line = bare;
      if (!bare.IsEmpty() && bare[bare.GetLength() - 1] == u'}' && line.Left(9) == CString(u"interface")) line = bare;
    } else {
      line = a->GetScriptText();
    }
    line.Remove(u'\r');
    const bool caseLabel = IsCaseLabel(a);
    // A while that follows a do closes that block and must not open one, and a case label has
    // children but takes no braces.
    const bool opens = (IsBlockOpener(a) || IsElseOrCatch(a) || (IsWhile(a) && !static_cast<const CActionWhile*>(a)->FollowsDoBlock())) && !caseLabel;
    if (opens && (line.IsEmpty() || line[line.GetLength() - 1] != u'{')) line += u" {";
    out += MakeActionIndent(own) + line + u"\n";
    if (opens || caseLabel || a->HasChildren()) {
      out += GetActionTreeText(*a, level + 1);
      // A block read without braces has no closing brace among its children, so one is added here
      // to go with the brace added to its header. If the last child is a closing brace, it has
      // been written already and a second one would unbalance the text.
      bool closed = false;
      const CDorvoObjList& inner = a->GetChildren();
      if (!inner.IsEmpty()) closed = dynamic_cast<const CActionCloseBlock*>(inner.GetTail()) != nullptr;
      if (opens && !closed) out += MakeActionIndent(level) + u"}\n";
    }
  }
  return out;
}
