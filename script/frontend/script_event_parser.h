// CScriptEventParser: turns a symbol's script text into its events, one
// event per top-level block (onFrame, on, onSelfEvent, function, var/const,
// class/interface with its braces, import, #include, comments), each with the
// places of its header and body in the text. Existing event objects at the
// same place and of the same kind are kept, so that trees and editors of
// unchanged blocks stay as they are. The same walk, in check mode, parses the
// bodies and keeps nothing. Also the token-level scanners the statement
// converter shares: one expression's text, and a.b.c(args) cut in parts.
#pragma once

#include "components/values/qj_value.h"
#include "model/util/script_position.h"
#include "platform/cstring.h"

class CEventObj;
class CScriptLexer;
class CSymbolObj;
class CDorvoObj;

// The options and outcome of one run.
struct SScriptEventRun {
  bool ok = true;          // cleared by the first error; no event is made after it
  bool checkOnly = false;  // bodies are parsed, events discarded
  CSymbolObj* object = nullptr;  // null: events are parsed and discarded
};

class CScriptEventParser {
 public:
  explicit CScriptEventParser(CScriptLexer* lexer) : m_lexer(lexer) {}

  // The whole script: the number of events read, -1 after an error. With an
  // object and not in check mode, the events replace those of the object's
  // edit list (queryList false, comments included) or its query list.
  int ParseEvents(SScriptEventRun& run, bool queryList);

  // The source text of one expression from the current token on (the
  // stopping token is not consumed). `terminator` 0: none.
  CString ScanExpression(char16_t terminator, bool& singleLiteral, CQJValue* literal);
  CString ScanExpression(const CString& terminator, bool& singleLiteral, CQJValue* literal);

  // Cuts p1.p2.name(args) into its path, name and argument text.
  struct STargetCall {
    bool isCall = false;
    CString path;
    bool nameIsLiteral = true;
    CString name;
    bool argumentsAreLiteral = true;
    CString arguments;
    CQJValue literal;
  };
  void SplitTargetCall(STargetCall& out);

  CDorvoObj* m_owner = nullptr;

 private:
  CEventObj* ParseEventHeader(SScriptEventRun& run, bool queryList, bool& inClassBody, bool classPending);
  CEventObj* ParseOnHeader(SScriptEventRun& run, bool self);
  CEventObj* ParseOnFrameHeader(SScriptEventRun& run);
  CEventObj* ParseFunctionHeader(SScriptEventRun& run, unsigned modifiers, const CString& access);
  CEventObj* ParseDeclarationHeader(SScriptEventRun& run, unsigned modifiers, const CString& access);
  CEventObj* ParseClassHeader(SScriptEventRun& run, unsigned modifiers, const CString& access);
  bool ReadQualifiedName(CString& name, bool wildcard);
  CString ReadTypeText(const CString& terminator);
  void Fail(SScriptEventRun& run);
  void Refuse(SScriptEventRun& run, bool accepted, const CString& word);
  void Step();
  void SkipBody(SScriptEventRun& run);
  // Check mode: the body parsed as a block, with the event's return type
  // and context.
  void CheckBody(SScriptEventRun& run, const CEventObj& e);
  void SkipBalanced(char16_t open, char16_t close);
  // Steps past a header's last token: a comment after it is seen again.
  void StepLast();

  CScriptLexer* m_lexer;
  bool m_queryList = false;
  CScriptPositionInfo m_headerBegin;
};

// The process-wide frame number (from 0) of the last onFrame header read;
// onFrame (+n) counts from it.
int LastOnFrameNumber();

// Parses `text` into the object's edit list (queryList false) or query list.
// Negative after an error.
int ParseScriptToEvents(CScriptLexer* lexer, CSymbolObj* object, bool queryList);
int ParseEventsInContext(CScriptLexer* lexer, SScriptEventRun& run, bool queryList);
void SplitTargetCallText(const CString& text, CScriptEventParser::STargetCall& out);

// Installs the front end through which the movie objects parse their
// scripts into events.
void InstallScriptEventParser();
