// Helpers shared by the parser's source files.
#pragma once

#include "platform/resources.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_nodes.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_typing.h"

// Where a construct starts: the current token when it was taken.
class CScriptParser::Mark {
 public:
  explicit Mark(const CScriptLexer& lexer) : position(lexer.TokenStart()), offset(lexer.OffsetOf(position)) {}
  CScriptPositionInfo position;
  int offset;
};

// One level of recursive descent; refused (reported once) beyond the limit.
class CScriptParser::Recursion {
 public:
  explicit Recursion(CScriptParser& parser) : m_parser(parser) {
    if (++m_parser.m_recursion > kMaxRecursion) {
      if (!m_parser.m_failedDeep) ReportTooComplex(m_parser.m_lexer, m_parser.TokenText());
      m_parser.m_failedDeep = true;
      m_ok = false;
    }
  }
  ~Recursion() { --m_parser.m_recursion; }
  Recursion(const Recursion&) = delete;
  Recursion& operator=(const Recursion&) = delete;
  bool ok() const { return m_ok; }

 private:
  CScriptParser& m_parser;
  bool m_ok = true;
};

// The context flags a construct changes for its body, restored on every way
// out (the returned-value flag is the function literal's own business).
struct CScriptParser::Flags {
  explicit Flags(CScriptParser& p)
      : parser(p),
        inConditionalOrLoop(p.m_inConditionalOrLoop),
        inFunction(p.m_inFunction),
        inFrameOrMouseEvent(p.m_inFrameOrMouseEvent),
        inFrameEvent(p.m_inFrameEvent),
        breakAllowed(p.m_breakAllowed),
        continueAllowed(p.m_continueAllowed),
        expectedReturnType(p.m_expectedReturnType) {}
  ~Flags() {
    parser.m_inConditionalOrLoop = inConditionalOrLoop;
    parser.m_inFunction = inFunction;
    parser.m_inFrameOrMouseEvent = inFrameOrMouseEvent;
    parser.m_inFrameEvent = inFrameEvent;
    parser.m_breakAllowed = breakAllowed;
    parser.m_continueAllowed = continueAllowed;
    parser.m_expectedReturnType = expectedReturnType;
  }
  Flags(const Flags&) = delete;
  Flags& operator=(const Flags&) = delete;

  CScriptParser& parser;
  bool inConditionalOrLoop, inFunction, inFrameOrMouseEvent, inFrameEvent, breakAllowed, continueAllowed;
  CString expectedReturnType;
};

template <class T, class... A>
CScriptHandle MakeNode(A&&... args) {
  return CScriptHandle(new T(std::forward<A>(args)...));
}

inline CString Phrase(UINT id) { return LoadString(id); }
