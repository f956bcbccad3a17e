// Entry points of the compiler: script text to action code in a writer, and
// a one-frame movie that runs a script (for tools and tests).
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CScriptCompileContext;
class CScriptLexer;

// Parses the lexer's text as statements and compiles them into the
// context's writer (mode 0). Errors are reported once, with the suffix
// " in statement:"; the context's ok flag tells the outcome. Answers the
// number of actions written.
int CompileStatementsFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx);
// The same for script text (an empty text compiles to nothing).
int CompileStatementsText(const CString& text, CScriptCompileContext& ctx);

// A finished action block (constant pool first, the end action last) of the
// script compiled for the SWF version. False when the script has an error
// (reported through the diagnostics) or the code does not fit its branches.
bool CompileScriptActions(const CString& text, int swfVersion, std::vector<BYTE>& actions);
// An uncompressed one-frame movie of the version whose frame runs the action
// block.
std::vector<BYTE> BuildScriptMovie(int swfVersion, const std::vector<BYTE>& actions);
