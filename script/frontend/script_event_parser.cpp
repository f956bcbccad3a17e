/*
 * Reads a script as a sequence of event blocks and creates an event object for each, or merely
 * checks the text. ParseEvents drives the walk: ParseEventHeader recognises a header and builds
 * its event, then the body is skipped by counting braces or, in a check run, parsed as statements.
 * Kept events gather in a local list and are merged into the symbol's own list at the end. All
 * steps share one lexer, whose m_keepComments flag decides whether the next token may be a
 * comment, and failure travels in run.ok while messages go to the global error record.
 * CEventParsingFrontEnd wraps this for the movie objects.
 */
#include "script/frontend/script_event_parser.h"

#include <algorithm>
#include <cwctype>

#include "actions/events/event_kinds.h"
#include "model/event_obj.h"
#include "model/event_list.h"
#include "model/model_services.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "actions/old_script_text.h"
#include "platform/profile.h"
#include "script/frontend/old_expression.h"
#include "script/frontend/script_edit_settings.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_format.h"
#include "script/frontend/script_statement_actions.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"

namespace {

// Zero-based frame of the latest onFrame header, the base for the "+n" form. It is process-wide
// and is not reset between scripts.
int g_lastOnFrameNumber = 0;

// Separate bits, so that a header's modifiers can be collected in one value and tested in groups.
enum : unsigned {
  kModDynamic = 1,
  kModIntrinsic = 2,
  kModNative = 4,
  kModFinal = 8,
  kModOverride = 16,
  kModStatic = 32,
};

struct SModifierWord {
  const char16_t* word;
  unsigned flag;
};
constexpr SModifierWord kModifierWords[] = {
    {u"dynamic", kModDynamic}, {u"intrinsic", kModIntrinsic}, {u"native", kModNative},
    {u"final", kModFinal},     {u"override", kModOverride},   {u"static", kModStatic},
};

// These words end the modifier sequence in ParseEventHeader.
bool IsHeaderKeyword(const CScriptToken& t) {
  return t.IsIdentifier(u"function") || t.IsIdentifier(u"var") || t.IsIdentifier(u"const") ||
         t.IsIdentifier(u"class") || t.IsIdentifier(u"interface");
}

bool IsComment(const CScriptToken& t) {
  return t.kind == CScriptToken::kLineComment || t.kind == CScriptToken::kBlockComment;
}

// What an error report names as the token found.
CString FoundText(const CScriptToken& t) {
  if (t.IsEnd()) return CString(u"end of script");
  if (t.kind == CScriptToken::kString) return QuoteScriptText(t.GetText());
  return t.value.ToString();
}

// Events are deleted with their places reset, so that their destruction
// queues no edit of the symbol's text.
void DiscardEvent(CEventObj*& e) {
  if (!e) return;
  e->ResetScriptPositions();
  delete e;
  e = nullptr;
}

// The setters of an event being built rewrite its header when it has a
// place in the text; it has none yet, but the lock also keeps the symbol's
// pending edits from landing while the run reads the text.
template <class T>
T* MakeEvent(SScriptEventRun& run) {
  // The edit list is passed as owner even for an export run; the event is attached to its final
  // list later. A check run or a run without a symbol builds it without an owner.
  CEventList* owner = (run.object && !run.checkOnly) ? &run.object->GetEditEvents() : nullptr;
  return new T(owner);
}

}  // namespace

int LastOnFrameNumber() { return g_lastOnFrameNumber; }

void CScriptEventParser::Step() { m_lexer->NextToken(); }

// Steps over the last token of a block whose successor starts a new one. The flag is set before
// the step because it governs the token about to be read: a comment right after the block then
// becomes an event of its own, except in an export run.
void CScriptEventParser::StepLast() {
  m_lexer->m_keepComments = !m_queryList;
  m_lexer->NextToken();
}

void CScriptEventParser::Fail(SScriptEventRun& run) { run.ok = false; }

// A refusal is reported but leaves run.ok alone, so the event is still built and the walk goes on.
// Without a symbol there is nothing to ask.
void CScriptEventParser::Refuse(SScriptEventRun& run, bool accepted, const CString& word) {
  if (accepted || !run.object) return;
  ReportEventNotAllowed(m_lexer, word, run.object->GetFullPath());
}

// Returns false, with nothing consumed, if the current token is no identifier. "a.b.*" is read
// whole with `wildcard`; without it the name is "a.b" and the star stays current, its dot already
// consumed. A trailing dot is likewise passed and dropped.
bool CScriptEventParser::ReadQualifiedName(CString& name, bool wildcard) {
  name.Empty();
  if (!m_lexer->Token().IsIdentifier()) return false;
  name = m_lexer->Token().GetText();
  Step();
  while (m_lexer->Token().IsPunctuator(u'.')) {
    Step();
    const CScriptToken& t = m_lexer->Token();
    if (t.IsIdentifier()) {
      name += u".";
      name += t.GetText();
      Step();
    } else if (wildcard && t.IsPunctuator(u'*')) {
      name += u".*";
      Step();
      break;
    } else {
      break;
    }
  }
  return true;
}

// Counts this one pair of brackets and ignores others. It does nothing unless the opening one is
// current, and stops at the end of the script if the pair stays open.
void CScriptEventParser::SkipBalanced(char16_t open, char16_t close) {
  if (!m_lexer->Token().IsPunctuator(open)) return;
  int depth = 0;
  while (!m_lexer->Token().IsEnd()) {
    if (m_lexer->Token().IsPunctuator(open)) ++depth;
    if (m_lexer->Token().IsPunctuator(close) && --depth == 0) {
      Step();
      return;
    }
    Step();
  }
}

// The star is taken here because ScanExpression would see an operator still waiting for its
// operand and read on.
CString CScriptEventParser::ReadTypeText(const CString& terminator) {
  if (m_lexer->Token().IsPunctuator(u'*')) {
    Step();
    return CString(u"*");
  }
  bool literal = false;
  return ScanExpression(terminator, literal, nullptr);
}

// A zero character means no terminator: the scan then ends at a comma, a semicolon, an unmatched
// closing bracket or a line break after a complete expression.
CString CScriptEventParser::ScanExpression(char16_t terminator, bool& singleLiteral, CQJValue* literal) {
  CString t;
  if (terminator) t = CString(std::u16string(1, terminator));
  return ScanExpression(t, singleLiteral, literal);
}

// Returns the trimmed source text up to the token that ends the expression, which stays current
// for the caller. The text is cut from the source and not rebuilt from tokens, so inner spacing
// and comments survive. `literal` is meaningful only while `singleLiteral` is true: for "5+1" it
// still holds 5 although the flag was cleared at the plus.
CString CScriptEventParser::ScanExpression(const CString& terminator, bool& singleLiteral, CQJValue* literal) {
  const int start = m_lexer->OffsetOf(m_lexer->GapStart());
  singleLiteral = false;
  if (literal) *literal = CQJValue();
  int parens = 0, braces = 0, brackets = 0;
  // Tells whether the expression is incomplete. "a +" followed by a line break reads on, while "a"
  // followed by one can end there.
  bool operandExpected = true;
  bool first = true;
  // With a dot as terminator any punctuator outside brackets ends the scan, so that
  // SplitTargetCall gets one name at a time and sees the "(" after it.
  const bool dotStops = terminator == CString(u".");
  while (!m_lexer->Token().IsEnd()) {
    const CScriptToken& t = m_lexer->Token();
    const bool punct = t.kind == CScriptToken::kPunctuator;
    const int depth = parens + braces + brackets;
    // The terminator counts outside brackets only. Scanning "f(x))" for ")" passes the first one,
    // which closes depth 1, and stops at the second.
    if (depth == 0 && !terminator.IsEmpty()) {
      if (punct && (dotStops || t.GetText().CompareNoCase(terminator) == 0)) break;
      if (t.IsIdentifier() && t.GetText() == terminator) break;
    }
    if (t.kind == CScriptToken::kError) break;
    if (IsComment(t)) {
      Step();
      continue;
    }
    bool stop = false;
    if (depth == 0 && !operandExpected && t.EndsExpressionAtLineBreak()) break;
    if (t.IsPunctuator(u'(') || t.IsPunctuator(u'{') || t.IsPunctuator(u'[')) {
      (t.IsPunctuator(u'(') ? parens : t.IsPunctuator(u'{') ? braces : brackets)++;
      operandExpected = true;
    } else if (t.IsPunctuator(u')') || t.IsPunctuator(u'}') || t.IsPunctuator(u']')) {
      int& counter = t.IsPunctuator(u')') ? parens : t.IsPunctuator(u'}') ? braces : brackets;
      // A closing bracket that was not opened within this expression belongs to the caller and is
      // left unread.
      if (counter == 0) break;
      --counter;
      operandExpected = false;
    } else if (depth > 0) {
      operandExpected = true;
    } else if (t.IsPunctuator(u',')) {
      // Commas separate arguments when scanning up to ")", so "a, b)" yields "a, b"; in other
      // scans a top-level comma ends the expression.
      if (terminator != CString(u")")) break;
      operandExpected = true;
    } else if (t.IsPunctuator(u';')) {
      stop = true;
    }
    if (stop) break;
    // `depth` was taken before this token was counted, so an opening bracket at the top level
    // comes through here. A literal qualifies only as the very first token: "-5" starts with a
    // punctuator and is not a single literal.
    if (depth == 0 && !(t.IsPunctuator(u')') || t.IsPunctuator(u'}') || t.IsPunctuator(u']'))) {
      if (first && (t.kind == CScriptToken::kNumber || t.kind == CScriptToken::kString)) {
        singleLiteral = true;
        if (literal) *literal = t.value;
        operandExpected = false;
      } else if (first && (t.IsIdentifier(u"true") || t.IsIdentifier(u"false"))) {
        singleLiteral = true;
        if (literal) *literal = CQJValue(t.IsIdentifier(u"true"));
        operandExpected = false;
      } else {
        singleLiteral = false;
        // After "++" or "--" the operand counts as complete, so a line break following "i++" can
        // end the expression.
        if (!punct || t.IsPunctuator(u"++") || t.IsPunctuator(u"--")) {
          operandExpected = false;
        } else if (!t.IsPunctuator(u'(') && !t.IsPunctuator(u'{') && !t.IsPunctuator(u'[')) {
          operandExpected = true;
        }
      }
    } else {
      singleLiteral = false;
    }
    first = false;
    Step();
  }
  CString text = m_lexer->GetText(start, m_lexer->OffsetOf(m_lexer->TokenStart()));
  text.Trim();
  return text;
}

// Takes a target expression apart at its dots. "a.b.f(x, y)" gives path "a.b", name "f" and
// arguments "x, y": a segment followed by a dot waits in `pending` and joins the path once the
// next segment has been read, so the last one is left over as the name.
void CScriptEventParser::SplitTargetCall(STargetCall& out) {
  out = STargetCall();
  CString pending;
  bool hasPending = false;
  while (!m_lexer->Token().IsEnd()) {
    CString segment;
    bool segmentLiteral = false;
    // A call result that is itself called has no name between the brackets, so the gap text stands
    // in as the segment: "f(1)(2)" gives path "f(1)", an empty name and arguments "2".
    if (hasPending && m_lexer->Token().IsPunctuator(u'(')) {
      segment = m_lexer->GetGapText();
    } else if (m_lexer->Token().IsPunctuator(u'(')) {
      // A leading parenthesis starts a computed target, which is scanned as one expression and not
      // split at its dots.
      segment = ScanExpression(char16_t(0), segmentLiteral, &out.literal);
    } else {
      segment = ScanExpression(CString(u"."), segmentLiteral, &out.literal);
    }
    if (hasPending) {
      if (!out.path.IsEmpty()) out.path += u".";
      out.path += pending;
      hasPending = false;
    }
    const CScriptToken& t = m_lexer->Token();
    if (t.IsPunctuator(u'.')) {
      pending = segment;
      hasPending = true;
      Step();
      continue;
    }
    if (t.IsPunctuator(u'(')) {
      out.isCall = true;
      out.nameIsLiteral = segmentLiteral;
      out.name = segment;
      Step();
      bool argsLiteral = false;
      out.arguments = ScanExpression(CString(u")"), argsLiteral, &out.literal);
      out.argumentsAreLiteral = argsLiteral;
      if (!m_lexer->Token().IsPunctuator(u')')) break;
      Step();
      const CScriptToken& n = m_lexer->Token();
      // Something follows the call, so it was not the final one. It is put back together as text
      // and becomes a path segment: "f(1).g(2)" ends with path "f(1)", name "g" and arguments "2".
      if (n.IsPunctuator(u'.') || n.IsPunctuator(u'[') || n.IsPunctuator(u'(')) {
        pending = out.name + u"(" + out.arguments + u")";
        hasPending = true;
        out.name.Empty();
        out.arguments.Empty();
        if (n.IsPunctuator(u'.')) Step();
        continue;
      }
      break;
    }
    out.isCall = false;
    out.name = segment;
    break;
  }
  // Reached when the text ends right after a dot: "a." gives path "a" and an empty name.
  if (hasPending) {
    if (!out.path.IsEmpty()) out.path += u".";
    out.path += pending;
  }
  out.path.Trim();
  out.name.Trim();
  out.arguments.Trim();
}

// ---------------------------------------------------------------------------
// Headers

CEventObj* CScriptEventParser::ParseOnHeader(SScriptEventRun& run, bool self) {
  // On success the closing parenthesis is still current and the caller steps over it; null is
  // returned after a syntax error, which has then been reported.
  const CString word = m_lexer->Token().GetText();
  Step();
  if (!m_lexer->Token().IsPunctuator(u'(')) {
    Fail(run);
    ReportExpectingAfter(m_lexer, CString(u"("), FoundText(m_lexer->Token()), word);
    return nullptr;
  }
  Step();
  bool load = false, enterFrame = false, including = false, changed = false, mouse = false;
  DWORD mask = 0;
  CSymbolObj* object = run.object;
  if (self) {
    while (!m_lexer->Token().IsEnd()) {
      const CScriptToken& t = m_lexer->Token();
      if (t.IsPunctuator(u',')) {
        Step();
      } else if (t.IsIdentifierNoCase(u"enterFrame")) {
        // "load" and "enterFrame" together, in either order, become one enterFrame event that
        // includes the first frame; load alone remains a load event.
        if (load) {
          load = false;
          including = true;
        }
        enterFrame = true;
        Step();
      } else if (t.IsIdentifierNoCase(u"load")) {
        if (enterFrame) {
          including = true;
        } else {
          load = true;
        }
        Step();
      } else if (t.IsIdentifierNoCase(u"includingFirstFrame")) {
        enterFrame = including = true;
        Step();
      } else if (t.IsIdentifierNoCase(u"excludingFirstFrame")) {
        enterFrame = true;
        including = false;
        Step();
      } else if (t.IsIdentifierNoCase(u"changed")) {
        changed = true;
        Step();
        // In the self form nothing may follow "changed" but the closing parenthesis checked below.
        break;
      } else {
        // An unknown word is not consumed; the mouse loop below reads it as its first condition.
        mouse = true;
        break;
      }
    }
  } else {
    while (!m_lexer->Token().IsEnd()) {
      const CScriptToken& t = m_lexer->Token();
      if (t.IsIdentifierNoCase(u"changed")) {
        changed = true;
        Step();
      } else if (t.IsPunctuator(u',')) {
        Step();
      } else {
        mouse = true;
        break;
      }
    }
  }
  if (mouse) {
    while (!m_lexer->Token().IsEnd()) {
      const CScriptToken& t = m_lexer->Token();
      if (t.IsPunctuator(u',')) {
        Step();
        continue;
      }
      if (t.IsIdentifierNoCase(u"keyPress")) {
        Step();
        if (!m_lexer->Token().IsPunctuator(u'(')) {
          Fail(run);
          ReportExpectingAfter(m_lexer, CString(u"("), FoundText(m_lexer->Token()), CString(u"keyPress"));
          return nullptr;
        }
        Step();
        bool literal = false;
        CQJValue value;
        const CString keyText = ScanExpression(CString(u")"), literal, &value);
        if (!m_lexer->Token().IsPunctuator(u')')) {
          Fail(run);
          ReportExpectingAfter(m_lexer, CString(u")"), FoundText(m_lexer->Token()), keyText);
          return nullptr;
        }
        Step();
        // A literal key contributes its string value, without the quotes; any other expression
        // contributes its source text. The bits join the same mask as the mouse conditions.
        mask |= ParseKeyPressKey(literal ? value.ToString() : keyText);
        continue;
      }
      const SMouseCondition* found = nullptr;
      if (t.IsIdentifier()) {
        for (const SMouseCondition& m : kMouseConditions) {
          if (t.IsIdentifierNoCase(m.name)) found = &m;
        }
      }
      // A word that is no known condition ends the list and is then reported by the test for ")".
      if (!found) break;
      mask |= found->mask;
      if (object) {
        // Checked word by word, so the report names the condition that is refused. The bit is in
        // the mask already and stays there.
        Refuse(run, self ? object->AcceptsEventCategory5() : object->AcceptsEventCategory4(), CString(found->name));
      }
      Step();
    }
  }
  if (!m_lexer->Token().IsPunctuator(u')')) {
    Fail(run);
    ReportExpecting(m_lexer, CString(u")"), FoundText(m_lexer->Token()));
    return nullptr;
  }
  if (object) {
    if (load || enterFrame) Refuse(run, object->AcceptsEventCategory9(), load ? CString(u"load") : CString(u"enterFrame"));
    if (changed) {
      Refuse(run, object->AcceptsEventCategory13() || object->AcceptsEventCategory14(), CString(u"changed"));
    }
  }
  if (!run.ok) return nullptr;
  // Held while the event is built and its setters run; a check run passes null.
  CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
  CEventObj* e = nullptr;
  // The order sets the precedence when a header names several kinds: load alone, then enterFrame,
  // then changed, then the plain mouse and key event.
  if (load && !enterFrame) {
    e = MakeEvent<CEventLoad>(run);
  } else if (enterFrame) {
    auto* f = MakeEvent<CEventEnterFrame>(run);
    f->SetIncludingFirstFrame(including);
    e = f;
  } else if (changed) {
    auto* c = MakeEvent<CEventChanged>(run);
    c->SetSelfForm(self);
    e = c;
  } else {
    e = MakeEvent<CEventObj>(run);
    e->SetFlags(mask);
    if (self) {
      e->SetOnSelfEvent(true);
    } else {
      e->SetOnEvent(true);
    }
  }
  return e;
}

// Consumes "onFrame" and, on success, leaves the closing parenthesis current, as ParseOnHeader
// does.
CEventObj* CScriptEventParser::ParseOnFrameHeader(SScriptEventRun& run) {
  Step();
  int frame = 0;
  bool afterPlaced = false;
  bool initClip = false;
  if (!m_lexer->Token().IsPunctuator(u'(')) {
    Fail(run);
    ReportExpectingAfter(m_lexer, CString(u"("), FoundText(m_lexer->Token()), CString(u"onFrame"));
    return nullptr;
  }
  Step();
  const CScriptToken& t = m_lexer->Token();
  if (t.kind == CScriptToken::kString) {
    const CString label = t.GetText();
    Step();
    if (!m_lexer->Token().IsPunctuator(u',')) {
      Fail(run);
      ReportExpectingAfter(m_lexer, CString(u","), FoundText(m_lexer->Token()), QuoteScriptText(label));
      return nullptr;
    }
    Step();
  } else if (t.IsPunctuator(u'+')) {
    Step();
    if (m_lexer->Token().kind == CScriptToken::kNumber) {
      // Relative to the previous onFrame: after onFrame(5), stored as 4, onFrame(+3) gives 7, the
      // eighth frame.
      frame = g_lastOnFrameNumber + m_lexer->Token().value.ToInt();
      Step();
    }
  } else if (t.kind == CScriptToken::kNumber) {
    // Scripts count frames from 1, the event from 0.
    frame = t.value.ToInt() - 1;
    Step();
  }
  // Remembered before the rest of the header is checked, so a header that fails further on still
  // moves the base for a later "+n".
  g_lastOnFrameNumber = frame;
  if (m_lexer->Token().IsPunctuator(u',')) Step();
  const CScriptToken& w = m_lexer->Token();
  if (w.IsIdentifierNoCase(u"afterPlacedObjectEvents")) {
    afterPlaced = true;
    Step();
  } else if (w.IsIdentifierNoCase(u"beforePlacedObjectEvents")) {
    // This is the default order, so the word is merely passed over.
    Step();
  } else if (w.IsIdentifierNoCase(u"initClip")) {
    initClip = true;
    Step();
  } else if (w.IsIdentifier()) {
    Fail(run);
    ReportExpecting(m_lexer, CString(u"before/afterPlacedObjectEvents or initClip"), FoundText(w));
    return nullptr;
  }
  if (!m_lexer->Token().IsPunctuator(u')')) {
    Fail(run);
    ReportExpecting(m_lexer, CString(u")"), FoundText(m_lexer->Token()));
    return nullptr;
  }
  if (run.object) Refuse(run, run.object->AcceptsEventCategory1(), CString(u"onFrame"));
  CSymbolScriptLock lock(run.checkOnly ? nullptr : run.object);
  auto* e = MakeEvent<CEventAtFrame>(run);
  e->SetFrame(frame);
  e->SetAfterPlacedObjectEvents(afterPlaced, false);
  e->SetInitClip(initClip, false);
  return e;
}

// On success the token after the header is current, normally the body's opening brace. Access
// words other than public and internal leave both flags false.
CEventObj* CScriptEventParser::ParseFunctionHeader(SScriptEventRun& run, unsigned modifiers, const CString& access) {
  if (modifiers & kModDynamic) {
    Fail(run);
    ReportUnexpected(m_lexer, CString(u"function"));
    return nullptr;
  }
  Step();
  if (!m_lexer->Token().IsIdentifier()) {
    Fail(run);
    ReportExpecting(m_lexer, LoadString(8806), FoundText(m_lexer->Token()));
    return nullptr;
  }
  const CString name = m_lexer->Token().GetText();
  Step();
  CString restName;
  std::vector<CString> arguments;
  // The parameter list is optional here; without a parenthesis the function simply has no
  // arguments.
  if (m_lexer->Token().IsPunctuator(u'(')) {
    Step();
    while (!m_lexer->Token().IsEnd() && !m_lexer->Token().IsPunctuator(u')')) {
      const CScriptToken& t = m_lexer->Token();
      if (t.IsPunctuator(u',')) {
        Step();
      } else if (t.IsPunctuator(u"...")) {
        // The rest parameter ends the list, so only the closing parenthesis may follow. Without a
        // name after the dots `restName` stays empty.
        Step();
        if (m_lexer->Token().IsIdentifier()) {
          restName = m_lexer->Token().GetText();
          Step();
        }
        break;
      } else if (t.IsIdentifier()) {
        CString argument = t.GetText();
        Step();
        // Name, type and default value are kept as one string without spaces around the signs: "x
        // : Number = 5" is stored as "x:Number=5".
        if (m_lexer->Token().IsPunctuator(u':')) {
          Step();
          argument += u":";
          argument += ReadTypeText(CString(u"="));
        }
        if (m_lexer->Token().IsPunctuator(u'=')) {
          Step();
          bool literal = false;
          argument += u"=";
          // No terminator is needed, since the scan stops by itself at the next comma or the
          // closing parenthesis.
          argument += ScanExpression(char16_t(0), literal, nullptr);
        }
        arguments.push_back(argument);
      } else {
        break;
      }
    }
    if (!m_lexer->Token().IsPunctuator(u')')) {
      Fail(run);
      ReportExpecting(m_lexer, CString(u")"), FoundText(m_lexer->Token()));
      return nullptr;
    }
    Step();
  }
  CString returnType;
  if (m_lexer->Token().IsPunctuator(u':')) {
    Step();
    // The opening brace must be given as terminator; otherwise it would be taken as the start of a
    // bracketed expression and the body read as part of the type.
    returnType = ReadTypeText(CString(u"{"));
  }
  if (run.object) Refuse(run, run.object->AcceptsEventCategory10(), CString(u"function"));
  CSymbolScriptLock lock(run.checkOnly ? nullptr : run.object);
  auto* e = MakeEvent<CEventFunction>(run);
  e->SetIntrinsic((modifiers & kModIntrinsic) != 0);
  e->SetPublic(access == CString(u"public"));
  e->SetInternal(access == CString(u"internal"));
  e->SetNative((modifiers & kModNative) != 0);
  e->SetFunctionName(name);
  e->SetReturnType(returnType);
  e->SetRestName(restName);
  for (const CString& a : arguments) e->AddArgument(a);
  return e;
}

CEventObj* CScriptEventParser::ParseDeclarationHeader(SScriptEventRun& run, unsigned modifiers,
                                                      const CString& access) {
  const CString keyword = m_lexer->Token().GetText();
  // These three modifiers are errors on a variable or constant; the others pass.
  if (modifiers & (kModDynamic | kModFinal | kModOverride)) {
    Fail(run);
    ReportUnexpected(m_lexer, keyword);
    return nullptr;
  }
  Step();
  // The name ends at ':' or '=' (a type or a value follows), which the
  // splitter's expression scan would run through.
  CString name;
  if (m_lexer->Token().IsIdentifier()) {
    name = m_lexer->Token().GetText();
    Step();
    while (m_lexer->Token().IsPunctuator(u'.')) {
      Step();
      if (!m_lexer->Token().IsIdentifier()) break;
      // A dotted name overwrites what was read before, so "a.b.c" leaves "c".
      name = m_lexer->Token().GetText();
      Step();
    }
  }
  CString type, value;
  if (m_lexer->Token().IsPunctuator(u':')) {
    Step();
    type = ReadTypeText(CString(u"="));
  }
  if (m_lexer->Token().IsPunctuator(u'=')) {
    Step();
    bool literal = false;
    // The value runs to a comma, a semicolon or a line break after a complete expression, and is
    // stored as source text.
    value = ScanExpression(char16_t(0), literal, nullptr);
  }
  if (run.object) Refuse(run, run.object->AcceptsEventCategory11(), keyword);
  CSymbolScriptLock lock(run.checkOnly ? nullptr : run.object);
  auto* e = MakeEvent<CEventDeclaration>(run);
  e->SetConst(keyword == CString(u"const"));
  e->SetIntrinsic((modifiers & kModIntrinsic) != 0);
  e->SetPublic(access == CString(u"public"));
  e->SetInternal(access == CString(u"internal"));
  e->SetName(name);
  e->SetType(type);
  e->SetValue(value);
  return e;
}

// Reads the header up to, but not including, the opening brace. That brace becomes an event of its
// own on the next pass of ParseEvents.
CEventObj* CScriptEventParser::ParseClassHeader(SScriptEventRun& run, unsigned modifiers, const CString& access) {
  const CString keyword = m_lexer->Token().GetText();
  const bool isInterface = keyword == CString(u"interface");
  // An empty access word is fine; any word other than public and internal is refused, as are
  // native, override and static.
  const bool badAccess = !access.IsEmpty() && access != CString(u"public") && access != CString(u"internal");
  if (badAccess || (modifiers & (kModNative | kModOverride | kModStatic))) {
    Fail(run);
    ReportUnexpected(m_lexer, keyword);
    return nullptr;
  }
  Step();
  const UINT nameId = isInterface ? 8807 : 8804;
  CString name;
  if (!ReadQualifiedName(name, false)) {
    Fail(run);
    ReportExpecting(m_lexer, LoadString(nameId), FoundText(m_lexer->Token()));
    return nullptr;
  }
  CString extends, implements;
  // Joins the names with bare commas, so "A, b.C" becomes "A,b.C". A missing name, also after a
  // trailing comma, fails the run and is reported here, so callers just return null.
  auto readList = [&](CString& out) {
    for (;;) {
      CString item;
      if (!ReadQualifiedName(item, false)) {
        Fail(run);
        ReportExpecting(m_lexer, LoadString(8807), FoundText(m_lexer->Token()));
        return false;
      }
      if (!out.IsEmpty()) out += u",";
      out += item;
      if (!m_lexer->Token().IsPunctuator(u',')) return true;
      Step();
    }
  };
  if (m_lexer->Token().IsIdentifier(u"extends")) {
    Step();
    // An interface may extend several others, a class just one.
    if (isInterface) {
      if (!readList(extends)) return nullptr;
    } else if (!ReadQualifiedName(extends, false)) {
      Fail(run);
      ReportExpecting(m_lexer, LoadString(8804), FoundText(m_lexer->Token()));
      return nullptr;
    }
  }
  if (!isInterface && m_lexer->Token().IsIdentifier(u"implements")) {
    Step();
    if (!readList(implements)) return nullptr;
  }
  if (run.object) Refuse(run, run.object->AcceptsEventCategory12(), keyword);
  CSymbolScriptLock lock(run.checkOnly ? nullptr : run.object);
  auto* e = MakeEvent<CEventClass>(run);
  e->SetQualifiedName(name);
  e->SetExtends(extends);
  e->SetImplements(implements);
  e->SetInterface(isInterface);
  e->SetDynamic((modifiers & kModDynamic) != 0);
  e->SetFinal((modifiers & kModFinal) != 0);
  e->SetPublic(access == CString(u"public"));
  e->SetInternal(access == CString(u"internal"));
  e->SetIntrinsic((modifiers & kModIntrinsic) != 0);
  return e;
}

// Returns the next event with the token after its header current, or null at the end of the script
// or after a failure. `classPending` means a class header was read and its "{" is due;
// `inClassBody` is cleared here at the closing brace, while ParseEvents sets it.
CEventObj* CScriptEventParser::ParseEventHeader(SScriptEventRun& run, bool queryList, bool& inClassBody,
                                                bool classPending) {
  CScriptLexer& lx = *m_lexer;
  // Each pass of the loop either returns or consumes at least one token.
  for (;;) {
    // Comments are let through between blocks, so that one following a semicolon is returned as an
    // event.
    lx.m_keepComments = !queryList;
    while (lx.Token().IsPunctuator(u';')) Step();
    if (!run.ok || lx.Token().IsEnd()) return nullptr;
    // Noted before any token of the header is consumed; ParseEvents copies it into the event's
    // positions once this method has returned.
    m_headerBegin = lx.TokenStart();
    const CScriptToken& t = lx.Token();
    // Within a header comments are dropped, so the header methods need not expect one between two
    // words.
    lx.m_keepComments = false;
    CEventObj* e = nullptr;
    CSymbolObj* object = run.object;
    if (t.kind == CScriptToken::kError) {
      Fail(run);
      ReportUnexpected(m_lexer, t.GetText());
      return nullptr;
    }
    if (classPending && t.IsPunctuator(u'{')) {
      // StepLast, because a comment directly after the brace is already the first event of the
      // class body.
      StepLast();
      CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
      e = MakeEvent<CEventBlockBegin>(run);
    } else if (inClassBody && t.IsPunctuator(u'}')) {
      StepLast();
      inClassBody = false;
      CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
      e = MakeEvent<CEventBlockEnd>(run);
    } else if (!classPending && !inClassBody && t.IsIdentifier(u"import")) {
      Step();
      CString name;
      if (!ReadQualifiedName(name, true)) {
        Fail(run);
        ReportExpecting(m_lexer, LoadString(8822), FoundText(lx.Token()));
        return nullptr;
      }
      if (object) Refuse(run, object->AcceptsEventCategory8(), CString(u"import"));
      CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
      auto* i = MakeEvent<CEventImport>(run);
      i->SetQualifiedName(name);
      e = i;
    } else if (!classPending && (t.IsDirective(u"include") || t.IsIdentifier(u"include"))) {
      // Tells the reader that the text has includes; ReportPendingScriptError looks at this mark
      // to choose the text its offsets point into.
      if (lx.GetReader()) lx.GetReader()->m_hasIncludes = true;
      Step();
      if (lx.Token().kind != CScriptToken::kString) {
        Fail(run);
        ReportExpecting(m_lexer, LoadString(8837), FoundText(lx.Token()));
        return nullptr;
      }
      const CString file = lx.Token().GetText();
      StepLast();
      if (object) Refuse(run, object->AcceptsEventCategory7(), CString(u"#include"));
      CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
      auto* i = MakeEvent<CEventInclude>(run);
      i->SetFileName(file);
      e = i;
    } else if (IsComment(t)) {
      const CString text = t.GetText();
      const bool block = t.kind == CScriptToken::kBlockComment;
      if (object) Refuse(run, object->AcceptsEventCategory6(), text);
      {
        CSymbolScriptLock lock(run.checkOnly ? nullptr : object);
        auto* c = MakeEvent<CEventComment>(run);
        c->SetComment(text, block);
        e = c;
      }
      StepLast();
    } else if (!classPending && !inClassBody && (t.IsIdentifier(u"onSelfEvent") || t.IsIdentifier(u"on"))) {
      e = ParseOnHeader(run, t.IsIdentifier(u"onSelfEvent"));
      // A plain Step with comments still off: a comment between ")" and "{" is dropped, and
      // ParseEvents finds the body's brace as the current token.
      if (e) Step();
    } else if (!classPending && !inClassBody && t.IsIdentifier(u"onFrame")) {
      e = ParseOnFrameHeader(run);
      if (e) Step();
    } else if (t.IsIdentifierNoCase(u"onload") || t.IsIdentifierNoCase(u"onenterframe") ||
               t.IsIdentifierNoCase(u"onchange")) {
      if (t.IsIdentifierNoCase(u"onload")) {
        // Reported without failing the run; no event is made, and the loop goes on with what
        // follows the handler.
        ReportDeprecatedOnLoad(m_lexer);
      } else if (t.IsIdentifierNoCase(u"onenterframe")) {
        ReportDeprecatedOnEnterFrame(m_lexer);
      } else {
        ReportDeprecatedOnChange(m_lexer);
      }
      // The old handler's parameters and body go with it, so that the
      // blocks after it are read as blocks.
      Step();
      SkipBalanced(u'(', u')');
      SkipBalanced(u'{', u'}');
      continue;
    } else {
      // The modifier sequence, then the declaration it qualifies.
      unsigned modifiers = 0;
      // The first identifier that is no modifier is taken as the access word, whatever it is.
      // "private static function" gives access "private" and the static bit; a second unknown word
      // is reported as unexpected.
      CString access;
      bool consumed = false;
      while (!lx.Token().IsEnd() && !IsHeaderKeyword(lx.Token())) {
        const CScriptToken& m = lx.Token();
        const SModifierWord* flag = nullptr;
        if (m.IsIdentifier()) {
          for (const SModifierWord& w : kModifierWords) {
            if (m.IsIdentifier(w.word)) flag = &w;
          }
        }
        if (flag) {
          modifiers |= flag->flag;
        } else if (m.IsIdentifier() && access.IsEmpty()) {
          access = m.GetText();
        } else {
          ReportUnexpected(m_lexer, FoundText(m));
          // A check stops at the stray token. A loading run reports it, passes over it and still
          // tries to read the declaration behind it.
          if (run.checkOnly) {
            Fail(run);
            return nullptr;
          }
        }
        Step();
        consumed = true;
      }
      const CScriptToken& k = lx.Token();
      if (!classPending && k.IsIdentifier(u"function")) {
        e = ParseFunctionHeader(run, modifiers, access);
      } else if (!classPending && (k.IsIdentifier(u"var") || k.IsIdentifier(u"const"))) {
        e = ParseDeclarationHeader(run, modifiers, access);
      } else if (!classPending && !inClassBody && (k.IsIdentifier(u"class") || k.IsIdentifier(u"interface"))) {
        e = ParseClassHeader(run, modifiers, access);
      } else if (!k.IsEnd() && !consumed) {
        // A keyword the state refuses (a declaration while a class waits
        // for its brace, a class inside a class): it is reported and
        // passed so that the walk always moves on.
        Fail(run);
        ReportUnexpected(m_lexer, FoundText(k));
        return nullptr;
      } else {
        // Also reached when modifiers were consumed before a keyword not allowed here. The next
        // pass starts at that keyword with nothing consumed and refuses it, so "static class"
        // inside a class body fails on its second pass.
        continue;
      }
    }
    lx.m_keepComments = !queryList;
    if (e) {
      // The flag is already cleared for the closing brace and not yet set for the opening one, so
      // neither brace event counts as inside the class.
      e->SetInClassBody(inClassBody);
    }
    return e;
  }
}

// ---------------------------------------------------------------------------
// The whole script

namespace {

// For these kinds ParseEvents looks for no body. A class is among them because its braces and
// members arrive as separate events.
bool HasNoBody(const CEventObj& e) {
  return e.IsComment() || e.IsImport() || e.IsInclude() || e.IsBlockBegin() || e.IsBlockEnd() ||
         e.IsDeclaration() || e.IsClass();
}

// Moves the events of `fresh` into `target` place by place: an event of the
// same kind at the same place takes the new fields and stays.
void MergeEvents(CEventList& target, CEventList& fresh, bool queryList) {
  // The new events are gathered and detached from `fresh` first. After that this function is
  // responsible for each: it is copied from and discarded, or handed to `target`.
  std::vector<CEventObj*> made;
  const CDorvoObjList& freshChildren = fresh.GetChildren();
  for (POSITION p = freshChildren.GetHeadPosition(); p;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, freshChildren.GetNext(p))) made.push_back(e);
  }
  fresh.RemoveAllChildren();
  const CDorvoObjList& old = target.GetChildren();
  POSITION pos = old.GetHeadPosition();
  bool changed = false;
  for (CEventObj* e : made) {
    if (pos) {
      // The position is advanced before the list is changed at `here`, so the walk does not depend
      // on the place being replaced.
      POSITION here = pos;
      CDorvoObj* o = old.GetAt(here);
      pos = old.Next(here);
      auto* current = DYNAMIC_DOWNCAST(CEventObj, o);
      if (current && current->GetRuntimeClass() == e->GetRuntimeClass()) {
        // Copying the fields keeps the existing object, so whatever refers to it stays valid.
        current->CopyFrom(*e);
        DiscardEvent(e);
        if (!queryList) ModelServices().TreesRefreshObject(current);
        continue;
      }
      target.ReplaceChildAt(here, e);
      if (current) {
        DiscardEvent(current);
      } else {
        delete o;
      }
      changed = true;
      continue;
    }
    target.AddChildTail(e);
    changed = true;
  }
  // More old events than new ones: the surplus goes. With old A, B, C and new A, D of another
  // kind, A is updated in place, B is replaced by D and C is removed here.
  while (pos) {
    POSITION here = pos;
    CDorvoObj* o = old.GetAt(here);
    pos = old.Next(here);
    target.RemoveChildAtPosition(here);
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, o)) {
      DiscardEvent(e);
    } else {
      delete o;
    }
    changed = true;
  }
  // The list as a whole is refreshed only when events were added, replaced or removed; updated
  // events were refreshed singly above.
  if (changed && !queryList) ModelServices().TreesRefreshObject(&target);
}

}  // namespace

// Returns the number of events read, or -1 after a failure. In a loading run -1 does not mean that
// the symbol is unchanged: the events gathered before the failure are still merged.
int CScriptEventParser::ParseEvents(SScriptEventRun& run, bool queryList) {
  CScriptLexer& lx = *m_lexer;
  m_queryList = queryList;
  CEventList fresh;
  bool classPending = false, inClassBody = false;
  int count = 0;
  // Events are kept only when there is a symbol and the run is no check; otherwise each is
  // discarded at the end of its pass.
  const bool keep = run.object && !run.checkOnly;
  while (!lx.Token().IsEnd()) {
    const int before = lx.GetOffset();
    CScriptPositionInfo positions[CEventObj::kPositionCount];
    CEventObj* e = ParseEventHeader(run, queryList, inClassBody, classPending);
    // Taken straight after the header: its end is where the gap before the current token starts,
    // and the body is assumed to begin at that token until it has been read.
    positions[CEventObj::kHeaderBegin] = m_headerBegin;
    positions[CEventObj::kHeaderEnd] = lx.GapStart();
    positions[CEventObj::kBodyBegin] = positions[CEventObj::kBodyEnd] = lx.TokenStart();
    if (e) {
      // A class header waits for its brace, and the brace opens the body. Setting both flags after
      // the event is built is what leaves the brace itself outside the body.
      if (classPending && e->IsBlockBegin()) {
        inClassBody = true;
        classPending = false;
      } else if (!classPending && !inClassBody && e->IsClass()) {
        classPending = true;
      }
      if (!HasNoBody(*e) && lx.Token().IsPunctuator(u'{')) {
        // A check parses the statements, while loading just finds the matching brace, so a body
        // with faulty statements still loads as text.
        if (run.checkOnly) {
          CheckBody(run, *e);
        } else {
          SkipBody(run);
        }
      } else if (!HasNoBody(*e) && run.checkOnly) {
        Fail(run);
        ReportExpecting(m_lexer, CString(u"{"), FoundText(lx.Token()));
      }
    } else if (run.ok && !lx.Token().IsEnd()) {
      Fail(run);
      ReportExpecting(m_lexer, CString(u"}"), FoundText(lx.Token()));
    }
    positions[CEventObj::kBodyEnd] = lx.GapStart();
    // Without a body the block ends where its header ends, so the gap before the next block is not
    // counted as part of it.
    if (e && HasNoBody(*e)) positions[CEventObj::kBodyEnd] = positions[CEventObj::kHeaderEnd];
    lx.m_keepComments = !queryList;
    while (lx.Token().IsPunctuator(u';')) Step();
    if (e) e->SetScriptPositions(positions);
    if (!keep) {
      DiscardEvent(e);
      // A check ends at the first failure. A loading run adds the event just read, and the next
      // ParseEventHeader returns null at once because run.ok is false.
      if (!run.ok) break;
    } else {
      if (!e) break;
      CSymbolScriptLock lock(run.object);
      fresh.AddChildTail(e);
    }
    ++count;
    // Every pass reads at least one token; a header that read nothing
    // would otherwise be met again forever.
    if (lx.GetOffset() == before && !lx.Token().IsEnd()) {
      Fail(run);
      ReportUnexpected(m_lexer, FoundText(lx.Token()));
      break;
    }
  }
  lx.m_keepComments = !queryList;
  if (!run.ok) count = -1;
  if (keep) {
    CEventList& target = queryList ? run.object->GetExportEvents() : run.object->GetEditEvents();
    CSymbolScriptLock lock(run.object);
    if (queryList) {
      const CDorvoObjList& events = target.GetChildren();
      for (POSITION p = events.GetHeadPosition(); p;) {
        // The export events are deleted just below, and with their places reset first their
        // destruction queues no edit of the symbol's text.
        if (auto* old = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(p))) old->ResetScriptPositions();
      }
      target.DeleteAllChildren();
    }
    if (!fresh.HasChildren()) {
      // The script has no events left. The edit list is cleared through the symbol; an export list
      // was emptied above.
      if (target.HasChildren() && !queryList) run.object->ClearEvents();
    } else {
      MergeEvents(target, fresh, queryList);
    }
  } else {
    fresh.DeleteAllChildren();
  }
  return count;
}

// Parses the body as a single statement, the braced block, with a parser working on the same
// lexer, so that the walk continues after it.
void CScriptEventParser::CheckBody(SScriptEventRun& run, const CEventObj& e) {
  CScriptLexer& lx = *m_lexer;
  lx.m_keepComments = false;
  CScriptParser parser(m_lexer);
  CString returnType;
  if (auto* f = dynamic_cast<const CEventFunction*>(&e)) {
    returnType = f->GetReturnType();
    // The older spelling is folded into "void" before the parser sees it, so the tests below need
    // to know one form.
    if (returnType == CString(u"Void")) returnType = CString(u"void");
  }
  parser.SetExpectedReturnType(returnType);
  // These tell the statement parser where it is, for statements that are allowed only in
  // functions, in frame events, or in frame, on and onSelfEvent blocks.
  parser.m_inFunction = e.IsFunction();
  parser.m_inFrameEvent = e.IsAtFrame();
  parser.m_inFrameOrMouseEvent = e.IsAtFrame() || e.IsOnEvent() || e.IsOnSelfEvent();
  const CScriptHandle body = parser.ParseStatement();
  if (body.IsNull()) {
    Fail(run);
    return;
  }
  // A declared type calls for a return with a value somewhere in the body; functions with no type,
  // "void" or "*" are exempt.
  if (!returnType.IsEmpty() && returnType != CString(u"void") && returnType != CString(u"*") &&
      !parser.m_returnedValue) {
    Fail(run);
    ReportMustReturnType(m_lexer, returnType);
  }
}

// Expects the opening brace as the current token. Braces are counted by token, so one inside a
// string literal does not count.
void CScriptEventParser::SkipBody(SScriptEventRun& run) {
  CScriptLexer& lx = *m_lexer;
  lx.m_keepComments = false;
  Step();
  int depth = 1;
  while (!lx.Token().IsEnd()) {
    if (lx.Token().IsPunctuator(u'{')) {
      ++depth;
    } else if (lx.Token().IsPunctuator(u'}')) {
      // Leaves the closing brace current, so that the StepLast below can pass it with comments
      // enabled and a comment after the body is kept as an event.
      if (--depth == 0) break;
    }
    Step();
  }
  if (lx.Token().IsPunctuator(u'}')) {
    StepLast();
    return;
  }
  Fail(run);
  ReportExpecting(m_lexer, CString(u"}"), FoundText(lx.Token()));
}

// The comment flag is set before Reset, after which the first token is already current: a comment
// opening the script would otherwise be lost.
int ParseEventsInContext(CScriptLexer* lexer, SScriptEventRun& run, bool queryList) {
  if (!lexer) return 0;
  lexer->m_keepComments = !queryList;
  lexer->Reset();
  CScriptEventParser parser(lexer);
  return parser.ParseEvents(run, queryList);
}

// A null lexer gives 0, the same as a script without events. The run's outcome beyond that number
// is dropped.
int ParseScriptToEvents(CScriptLexer* lexer, CSymbolObj* object, bool queryList) {
  if (!lexer) return 0;
  SScriptEventRun run;
  run.object = object;
  return ParseEventsInContext(lexer, run, queryList);
}

// Works on a reader and lexer of its own, so the position of a lexer the caller may be using does
// not move.
void SplitTargetCallText(const CString& text, CScriptEventParser::STargetCall& out) {
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptEventParser parser(&lexer);
  parser.SplitTargetCall(out);
}

// ---------------------------------------------------------------------------
// The front end the movie objects call

namespace {

// Parses the events of `text`, the object's own blocks only (an #include
// stays one event and its file is not read here), under a report of its
// own: a report an earlier run left waiting is not ours to take or clear.
// True when this run reported an error, given in `message` and `position`.
// " in script:" and a line break, between the error and where it is.
constexpr UINT kInScriptText = 8832;

bool ParseOwnText(const CString& text, const CString& sourceName, SScriptEventRun& run, bool queryList, int& result,
                  CString& message, int& position) {
  CScriptSourceReader reader(text);
  // Set before Restart prepares the text, so that offsets found in this run are offsets into
  // `text`.
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  // If a report was already waiting, false is returned even when this run met errors: the record
  // keeps the first message, and it could not be told whose it is.
  const bool earlier = HasScriptError();
  if (!earlier) SetScriptErrorSource(sourceName);
  result = ParseEventsInContext(&lexer, run, queryList);
  if (earlier || !HasScriptError()) return false;
  // Message and offset are copied out before the record is cleared.
  message = GetScriptErrorState().errorMessage;
  position = GetScriptErrorState().sourceOffset;
  ClearScriptError();
  return true;
}

// Holds no data of its own; the methods that read a script build a reader and lexer for the call,
// so one shared instance serves all symbols.
class CEventParsingFrontEnd : public IScriptFrontEnd {
 public:
  bool CheckScriptTextSyntax(const CString& text, CSymbolObj& symbol, CString& message, int& position) override {
    SScriptEventRun run;
    run.checkOnly = true;
    run.object = &symbol;
    int result = 0;
    CString reported;
    int at = -1;
    // `message` and `position` are set only if the run failed and reported. An event the symbol
    // merely refuses leaves the result true and both untouched.
    if (ParseOwnText(text, symbol.GetFullPath(), run, false, result, reported, at) && !run.ok) {
      message = reported;
      position = at;
    }
    return run.ok;
  }

  int ParseScriptToEvents(CSymbolObj& symbol, const CString& text, const CString& sourceName, bool exportList,
                          CString& error) override {
    SScriptEventRun run;
    run.object = &symbol;
    int result = 0;
    CString reported;
    int at = -1;
    // Unlike the check above, this passes on any report, including a refused event in a run that
    // otherwise succeeded.
    if (ParseOwnText(text, sourceName, run, exportList, result, reported, at)) {
      error = reported;
      // A load that read this script reports it when it ends.
      SetScriptErrorNotice();
    }
    return result;
  }

  void ConvertEventsToActions(CSymbolObj& symbol) override { ConvertSymbolEventsToActions(symbol); }

  bool IsSimpleScriptOn() const override {
    // Asks the profile and not the settings object, so a changed setting counts here once it has
    // been saved.
    return GetAppProfile() && GetProfileInt(u"ScriptPanel", u"SimpScript", 0) != 0;
  }

  // An indent of 0 or less from the profile is raised to 1.
  int GetIndentWidth() const override { return std::max(1, GetScriptEditSettings().indent); }
  CString MakeIndent(int columns) const override { return MakeScriptIndent(columns); }

  void SuppressScriptFixupNotice(bool on) override {
    ::SuppressScriptFixupNotice(on);
    SuppressScriptConversionRecord(on);
  }

  void RaiseScriptFixupNotice() override { SetScriptFixupNotice(true); }
  bool SplitLongScriptLines(CString& text) override {
    const int before = text.GetLength();
    ::SplitLongScriptLines(text);
    // Whether the text was changed is judged by its length.
    return text.GetLength() != before;
  }
  void RaiseScriptErrorNotice() override { SetScriptErrorNotice(); }

  void ReportScriptParseError(CSymbolObj& symbol, const CString& text) override {
    // The text is read again only to check it: the error and its position
    // are what the parse records, written as one line of the report.
    if (HasScriptError()) return;
    SScriptEventRun run;
    run.checkOnly = true;
    run.object = &symbol;
    CScriptSourceReader reader(text);
    reader.m_expandIncludes = false;
    reader.Restart();
    CScriptLexer lexer(&reader);
    SetScriptErrorSource(symbol.GetFullPath());
    ParseEventsInContext(&lexer, run, false);
    // The recorded offset refers to `text`, because includes were not expanded, and so it can be
    // used to cut the excerpt. Reporting also clears the record.
    if (HasScriptError()) ReportScriptErrorAt(LoadString(kInScriptText), text);
  }

  CString ReindentScript(const CString& text) override {
    CString out = text;
    ReformatScriptText(out, true);
    return out;
  }

  bool FindScriptStatementAt(const CString& text, int position, Statement& out) override {
    if (position < 0 || position > text.GetLength()) return false;
    CScriptSourceReader reader(text);
    reader.m_expandIncludes = false;
    reader.Restart();
    CString statement;
    int outerStart = 0, start = 0, end = 0, outerEnd = 0;
    ::FindScriptStatementAt(reader, position, statement, outerStart, start, end, outerEnd);
    const int n = text.GetLength();
    // The clamps run in this order so that start <= end <= outerEnd <= n holds afterwards, which
    // the scan and the results below rely on.
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    outerEnd = std::clamp(outerEnd, end, n);
    // Looks for a semicolon after blanks and tabs. In "a = 1 ;" with end 5 it moves to 6, finds
    // the semicolon and gives 7; without one it falls back to `end`, so the blanks are not
    // counted.
    int terminator = end;
    while (terminator < outerEnd && (text[terminator] == u' ' || text[terminator] == u'\t')) ++terminator;
    if (terminator < outerEnd && text[terminator] == u';') ++terminator;
    else terminator = end;
    CString trimmed = statement;
    trimmed.Trim();
    // The kind is the leading word of the statement: "gotoAndPlay(5)" gives "gotoAndPlay", and a
    // statement starting with a sign or bracket gives an empty string.
    int w = 0;
    while (w < trimmed.GetLength() && (std::iswalnum(wint_t(trimmed[w])) || trimmed[w] == u'_')) ++w;
    out.kind = trimmed.Left(w);
    out.start = start;
    out.contentEnd = end;
    out.terminatorEnd = terminator;
    out.next = outerEnd;
    return true;
  }

  void SetScriptErrorSource(const CString& name) override { ::SetScriptErrorSource(name); }
};

}  // namespace

// May be called repeatedly. The front end is static and so outlives the call, and setting it
// returns the one installed before, which is put straight back if there was one.
void InstallScriptEventParser() {
  static CEventParsingFrontEnd frontEnd;
  // Older movies' action texts are converted with the script lexer.
  InstallOldExpressionConversion();
  // One installed by the program or a test stays.
  IScriptFrontEnd* previous = SetScriptFrontEnd(&frontEnd);
  if (previous) SetScriptFrontEnd(previous);
}
