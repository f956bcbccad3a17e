/*
 * Runs the script parser on a text for the tests and turns its results into plain values they can
 * compare. Parse builds a reader, a lexer and a parser, applies the context, reads in the chosen
 * mode and copies the shared error state into a ParseResult before clearing it. Class and
 * interface headers are read here in file mode, and their bodies are handed to the parser.
 * Describe and NodeClass turn a node tree into text by asking each node for its run-time class.
 */
#include "parse_helpers.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_nodes.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"

namespace kovrin::test {

namespace {

// The message sink is a plain function with no data of its own, so it leaves the line in this
// variable for Parse to pick up. Each new line replaces the one before.
std::string g_lastLine;
void CaptureLine(const CString& line) { g_lastLine = line.ToUtf8(); }

// The modifiers dynamic and intrinsic count as well, since they may stand before the word class or
// interface.
bool IsClassHeaderWord(const CScriptToken& t) {
  for (const char16_t* w : {u"class", u"interface", u"dynamic", u"intrinsic"})
    if (t.IsIdentifier(w)) return true;
  return false;
}

// A class or interface header, then its body.
CScriptHandle ParseClassDefinition(CScriptLexer& lexer, CScriptParser& parser) {
  while (lexer.Token().IsIdentifier(u"dynamic") || lexer.Token().IsIdentifier(u"intrinsic")) lexer.NextToken();
  // Remembered because the list rule differs: an interface may extend several names, a class only
  // one.
  const bool isInterface = lexer.Token().IsIdentifier(u"interface");
  CScriptToken keyword = lexer.GetToken();
  lexer.NextToken();
  if (parser.ParseQualifiedName(false, keyword).IsEmpty()) return CScriptHandle();
  // The words are tried in this order, so extends has to come before implements. In "interface A
  // extends B, C" the loop reads B, sees the comma, reads C and then finds no implements.
  for (const char16_t* word : {u"extends", u"implements"}) {
    if (!lexer.Token().IsIdentifier(word)) continue;
    do {
      // The token just before the name goes along with it: the word extends or implements on the
      // first turn, a comma on later ones.
      keyword = lexer.GetToken();
      lexer.NextToken();
      if (parser.ParseQualifiedName(false, keyword).IsEmpty()) return CScriptHandle();
    } while ((isInterface || CString(word) == u"implements") && lexer.Token().IsPunctuator(u','));
  }
  return parser.ParseClassBody();
}

}  // namespace

ParseResult Parse(const CString& text, ParseMode mode, const ParseContext& context) {
  // The error state is shared between runs, so what an earlier one left must go before this text
  // is read.
  ClearScriptError();
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = context.expandIncludes;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_keepBackquoted = true;  // the action editor's empty fields
  // Reset loads the first token, which may itself be a backquoted field, so the flag above has to
  // be set by now.
  lexer.Reset();
  CScriptParser parser(&lexer);
  parser.m_inFunction = context.inFunction;
  parser.m_inFrameOrMouseEvent = context.inFrameOrMouseEvent;
  parser.m_inFrameEvent = context.inFrameEvent;
  parser.SetExpectedReturnType(context.expectedReturnType);
  ParseResult r;
  switch (mode) {
    case ParseMode::kExpression: r.node = parser.ParseExpression(false); break;
    case ParseMode::kStatement: r.node = parser.ParseStatement(); break;
    case ParseMode::kStatementList: r.node = parser.ParseStatementList(); break;
    case ParseMode::kClassMember: r.node = parser.ParseClassMember(); break;
    case ParseMode::kClassBody: r.node = parser.ParseClassBody(); break;
    case ParseMode::kFile: {
      CScriptNodeArray parts;
      while (!lexer.Token().IsEnd()) {
        CScriptHandle part = IsClassHeaderWord(lexer.Token()) ? ParseClassDefinition(lexer, parser)
                                                              : parser.ParseStatement();
        // A part that fails ends the loop, because the parser may not have moved on and the same
        // token would come up again.
        if (part.IsNull()) break;
        parts.push_back(part);
      }
      // Text left over keeps the node null, and an empty text gives an empty list.
      if (lexer.Token().IsEnd()) r.node = CScriptHandle(new CScript_Semicolon(parts));
      break;
    }
  }
  r.atEnd = lexer.Token().IsEnd();
  // The parser's calls stop where their construct ends. Text behind that point is an error here,
  // so "x" read as a class body gives: Unexpected "x".
  if (!r.node.IsNull() && !r.atEnd) ReportUnexpected(&lexer, lexer.Token().GetText());
  const ScriptErrorState& state = GetScriptErrorState();
  r.error = state.errorMessage.ToUtf8();
  // An error may be recorded in full or still be waiting to be reported; the recorded message goes
  // first.
  if (r.error.empty()) r.error = state.pendingMessage.ToUtf8();
  r.sourceLine = state.sourceLine;
  r.sourceOffset = state.sourceOffset;
  r.fileName = state.fileName.ToUtf8();
  r.fileLine = state.fileLine;
  if (HasScriptError()) {
    // The sink is swapped for this one call and then put back, so messages from other code keep
    // going where they went.
    TraceMessageSink old = SetTraceMessageSink(&CaptureLine);
    ReportPendingScriptError(CString(), &lexer);
    SetTraceMessageSink(old);
    r.line = g_lastLine;
  }
  // Everything the caller needs has been copied into the result by now.
  ClearScriptError();
  return r;
}

std::string NodeClass(const CScript* node) {
  if (!node) return "null";
  int status = 0;
  // The demangled name is allocated with malloc, so the pointer must release it with free and not
  // with delete. If demangling fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(*node).name());
}

// Builds the picture from the node's class, a name or text where it has one, and its children,
// described in turn. A dynamic_cast also accepts derived classes, so the first test that matches
// decides which children are shown. A new test for a class derived from one listed here must stand
// before its base.
std::string Describe(const CScriptHandle& h) {
  const CScript* n = h.GetPointer();
  if (!n) return "null";
  std::string name = NodeClass(n);
  // Takes off the eight characters of "CScript_"; a node of the plain class CScript keeps its full
  // name.
  if (name.rfind("CScript_", 0) == 0) name = name.substr(8);
  std::vector<CScriptHandle> children;
  if (auto* lit = dynamic_cast<const CScript_Literal*>(n)) {
    // Quotes keep the string "1" apart from the number 1.
    if (dynamic_cast<const CScript_String*>(n)) return name + ":\"" + lit->GetLiteralText().ToUtf8() + "\"";
    return name + ":" + lit->GetLiteralText().ToUtf8();
  }
  if (n->IsIdentifier()) return name + ":" + n->GetName().ToUtf8();
  if (auto* f = dynamic_cast<const CScript_Function*>(n)) {
    name += ":" + f->GetFunctionName().ToUtf8();
    for (const auto& p : f->GetParameters()) children.push_back(p);
    children.push_back(f->GetBody());
  } else if (auto* call = dynamic_cast<const CScript_ArgPlusNaryOp*>(n)) {
    children.push_back(call->GetOperand());
    for (const auto& a : call->GetArguments()) children.push_back(a);
  } else if (auto* t = dynamic_cast<const CScript_TernaryOp*>(n)) {
    children = {t->GetOperand(), t->GetRight(), t->GetThird()};
  } else if (auto* b = dynamic_cast<const CScript_BinaryOp*>(n)) {
    children = {b->GetOperand(), b->GetRight()};
  } else if (auto* u = dynamic_cast<const CScript_UnaryOp*>(n)) {
    children = {u->GetOperand()};
  } else if (auto* ie = dynamic_cast<const CScript_IfElse*>(n)) {
    // Conditions and branches run in parallel. A last else has a null condition, so "if (a) x;
    // else y;" shows a, x, null, y.
    for (size_t i = 0; i < ie->GetConditions().size(); ++i) {
      children.push_back(ie->GetConditions()[i]);
      children.push_back(ie->GetBranches()[i]);
    }
  } else if (auto* sw = dynamic_cast<const CScript_Switch*>(n)) {
    children.push_back(sw->GetFirst());
    // Each entry pairs a label with a statement, one of which is usually null: "case 1: f();"
    // gives 1, null and then null, f(). A default label shows as null, null.
    for (size_t i = 0; i < sw->GetCases().size(); ++i) {
      children.push_back(sw->GetCases()[i]);
      children.push_back(sw->GetCaseBodies()[i]);
    }
  } else if (auto* tr = dynamic_cast<const CScript_Try*>(n)) {
    children.push_back(tr->GetTryBody());
    for (const auto& c : tr->GetCatches()) children.push_back(c);
    children.push_back(tr->GetFinallyBody());
  } else if (auto* v = dynamic_cast<const CScript_VariableStatement*>(n)) {
    children = {v->GetFirst(), v->GetInitializer()};
    // Type and const belong to the name, as in VariableStatement:Number, so they cannot be
    // mistaken for children.
    if (!v->GetTypeName().IsEmpty()) name += ":" + v->GetTypeName().ToUtf8();
    if (v->IsConst()) name += ":const";
  } else if (auto* ns = dynamic_cast<const CScript_NaryStatement*>(n)) {
    children = ns->GetStatements();
  } else if (auto* ts = dynamic_cast<const CScript_TernaryStatementBlockSimple*>(n)) {
    children = {ts->GetFirst(), ts->GetSecond(), ts->GetThird(), ts->GetBody()};
  } else if (auto* bs = dynamic_cast<const CScript_BinaryStatementBlockSimple*>(n)) {
    children = {bs->GetFirst(), bs->GetSecond(), bs->GetBody()};
  } else if (auto* us = dynamic_cast<const CScript_UnaryStatementBlockSimple*>(n)) {
    children = {us->GetFirst(), us->GetBody()};
  } else if (auto* s = dynamic_cast<const CScript_UnaryStatement*>(n)) {
    children = {s->GetFirst()};
  } else if (auto* a = dynamic_cast<const CScript_Attribute*>(n)) {
    children = {a->GetTarget()};
  } else if (auto* inc = dynamic_cast<const CScript_Include*>(n)) {
    children = {inc->GetIncluded()};
  } else if (auto* sl = dynamic_cast<const CScript_SetLabel*>(n)) {
    children = {sl->GetLabel()};
  } else if (auto* ss = dynamic_cast<const CScript_StopSound*>(n)) {
    children = {ss->GetSound()};
  } else if (auto* pr = dynamic_cast<const CScript_Pragma*>(n)) {
    name += ":" + std::to_string(pr->GetSetting());
  }
  // A list without statements shows as its bare name, with no brackets.
  if (children.empty()) return name;
  std::string out = name + "(";
  for (size_t i = 0; i < children.size(); ++i) out += (i ? ", " : "") + Describe(children[i]);
  return out + ")";
}

}  // namespace kovrin::test
