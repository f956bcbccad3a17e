// Entry points of the compiler: script text to action code in a writer, and
// a one-frame movie that runs a script (for tools and tests).
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoObj;
class CQJScope;
class CQJValue;
class CScriptCompileContext;
class CScriptLexer;
class CSwf;

// Where the statements being compiled sit in their script: some statements
// belong only in a function, a frame event, or a frame or mouse event.
struct SScriptPlace {
  bool function = false;
  bool frameEvent = false;
  bool frameOrMouseEvent = false;
};

// Parses the lexer's text as statements and compiles them into the
// context's writer (mode 0). Errors are reported once, with the suffix
// " in statement:"; the context's ok flag tells the outcome. Answers the
// number of actions written.
int CompileStatementsFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx);
// Parses the lexer's text as a class body and compiles it for one
// declaration pass `kind` (1 the constructor, 2 a default constructor, 3
// nothing, 4 the instance methods, 5 the static variables, 6 the static
// methods); `definitionTarget` is the class's qualified name and
// `functionName` the constructor's. Errors are reported as for statements.
int CompileEventBodyFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx, int kind);
int CompileEventBody(CScriptLexer* lexer, CSwf* writer, CDorvoObj* event, const CString& definitionTarget,
                     const CString& functionName, int kind, bool* ok = nullptr);

// A class or interface declaration in a script file:
// `[dynamic] [intrinsic] class a.b.C [extends D] [implements E, F] { ... }`.
// Offsets are in the file's own text.
struct SScriptClassDeclaration {
  CString qualifiedName;
  CString extends;
  CString implements;
  bool isInterface = false;
  bool isIntrinsic = false;
  bool isDynamic = false;
  int start = 0;      // the first modifier or the keyword
  int bodyStart = 0;  // the opening brace
  int bodyEnd = 0;    // after the closing brace
};
// The class and interface declarations at the top level of a script text,
// in their order.
void FindScriptClassDeclarations(const CString& text, std::vector<SScriptClassDeclaration>& classes);
// The text with the declarations blanked out (line breaks kept, so that
// positions in the rest stay as they were).
CString BlankScriptClassDeclarations(const CString& text, const std::vector<SScriptClassDeclaration>& classes);
// A class's registration code in the writer's current action block: the
// package objects, the constructor (its own, or one holding only the
// instance variables), the prototype link to the extended class, the
// methods, the static variables and the static methods. Interfaces and
// intrinsic classes write nothing. False after a reported error.
bool CompileClassDefinition(const CString& text, const SScriptClassDeclaration& declaration, CSwf& writer,
                            CDorvoObj* owner);

// The same for script text (an empty text compiles to nothing).
int CompileStatementsText(const CString& text, CScriptCompileContext& ctx);
// One expression whose value is left on the stack; errors are reported once
// with " in expression:".
int CompileExpressionFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx);
int CompileExpressionText(const CString& text, CScriptCompileContext& ctx);
// The compiles of an object's script or expression into the writer (mode
// 0), the context made here; `ok` receives the outcome.
int CompileStatementsForObject(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, bool* ok = nullptr);
int CompileExpressionForObject(const CString& text, CSwf* writer, CDorvoObj* owner, bool* ok = nullptr);
int CompileScriptMode0(const CString& text, CSwf* writer, CDorvoObj* owner, bool* ok = nullptr);

// True when the text parses completely: as statements, as one expression,
// or (asObjectScript) as the whole script of `object`, its events with their
// bodies (nothing is installed in the object). An empty text is valid. The
// first error is left in the diagnostics.
bool CheckScriptSyntax(const CString& text, bool asStatements, bool asObjectScript, CDorvoObj* object);
// The name a parameter text declares ("x" or "x:Type"); empty when the text
// is no such declaration.
CString ParameterNameOf(const CString& text);

// True when the text is one expression of constants only (literals,
// constant operators, Math constants); `out` (when given) receives its
// value, worked out by the rules of SWF 5 and later. The diagnostics stay as
// they were. Installed as the actions' evaluator of constant fields.
bool IsConstantText(const CString& text, CQJValue* out);
bool EvaluateScriptConstantString(const CString& text, CString& out);

// The passes of an event's script other than code (Parts of the event's
// compile): each parses the statements and runs them in its mode. Mode 1
// writes the frame's tags (labels, sounds), 2 the sound records of a button
// state, 3 only defines sounds; 4 collects labels and the use of stop,
// frame navigation and preloading; 5 the declared variable names; 6 checks
// without a writer. Errors of modes 1 to 3 are reported once; 4 to 6 report
// nothing. Answer the work done (or false for a failed check). The place
// tells the parser which event the statements are the body of.
int CompileEventScriptMode1(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place = {});
int CompileEventScriptMode2(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place = {});
int CompileEventScriptMode3(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place = {});
// The names of the library media the statements use (the sounds they start
// or stop), in the order they stand, each as often as it is used.
std::vector<CString> CollectEventMediaNames(CScriptLexer* lexer, CDorvoObj* owner, const SScriptPlace& place = {});
int CompileEventScriptMode4(CScriptLexer* lexer, std::vector<CString>& names, bool& usesStop,
                            bool& usesFrameNavigation, bool& usesPreloadContent, CDorvoObj* owner,
                            std::vector<CString>* anchors = nullptr, const SScriptPlace& place = {});
int CompileEventScriptMode5(CScriptLexer* lexer, std::vector<CString>& declaredNames, CDorvoObj* owner,
                            const SScriptPlace& place = {});
bool CheckEventScript(CScriptLexer* lexer, CDorvoObj* owner, const SScriptPlace& place = {});

// The compile-time run of script text, as an expression or as statements
// (no code is written; the context's writer only sets the version rules).
// An error is reported once with " in expression:"; the context's ok flag
// tells the outcome. With `resetDiagnostics` the diagnostic state is
// cleared first.
void EvaluateText(CQJValue& out, const CString& text, CScriptCompileContext& ctx, bool asStatements,
                  bool resetDiagnostics);
void EvaluateExpressionText(CQJValue& out, const CString& text, CScriptCompileContext& ctx);
void EvaluateStatementsText(CQJValue& out, const CString& text, CScriptCompileContext& ctx);
// The same in a scope of the design-time engine: `ok` tells the outcome (an
// empty expression fails, empty statements succeed).
void EvaluateScriptInScope(CQJValue& out, const CString& text, CQJScope* scope, bool& ok);
void EvaluateStatementsInScope(CQJValue& out, const CString& text, CQJScope* scope, bool& ok);

// Compiles the text of an expression that names a target (a drag target,
// for instance) into the writer's current action block: a path the compiler
// can know is pushed as a relative path string, anything else as its value.
// An error is reported once with " in expression:"; false then. The writer
// reaches it through its target-expression hook.
bool CompileTargetExpression(CSwf& writer, const CString& text);

// A finished action block (constant pool first, the end action last) of the
// script compiled for the SWF version; the classes the script declares are
// registered first, a base class before the classes that extend it. False when the script has an error
// (reported through the diagnostics) or the code does not fit its branches.
// Without `foldConstants` constant expressions are written as the actions
// that work them out, as `#pragma optimize constants off` asks.
bool CompileScriptActions(const CString& text, int swfVersion, std::vector<BYTE>& actions,
                          bool foldConstants = true);
// An uncompressed one-frame movie of the version whose frame runs the action
// block.
std::vector<BYTE> BuildScriptMovie(int swfVersion, const std::vector<BYTE>& actions);
