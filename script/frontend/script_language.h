// What the parser, the colouring and the source reader ask of the language's
// name tables and of the include settings (script_names.cpp and
// include_options.cpp of this folder): the few questions they need, without
// the whole tables' header.
#pragma once

#include "platform/cstring.h"

// The identifier names a known class (the built-in class-name table, exact).
bool IsClassName(const CString& word);
// A movie-clip property name ("_x" ... "_ymouse", any letter case).
bool IsMovieClipPropertyName(const CString& word);

// The folder that #include names are resolved against after the movie's own
// folder: the chosen includes folder (Options/IncludesMode 1) or the user's
// documents folder followed by "includes"; with a trailing '/'.
CString GetIncludesBaseFolder();
// The user's documents folder, with a trailing '/'; empty when unknown.
CString GetUserDocumentsFolder();

// The case-insensitive name tables, asked by the conversion of
// older action texts: true and the table's own spelling of `word` when the
// table knows it in any letter case.
enum class EScriptWordTable {
  kReservedWords,  // words kept for later versions of the language (cast, enum, let ...)
  kClassNames,
  kClassMembers,   // members of the built-in classes (_alpha, attachMovie, onLoad ...)
  kBuiltinNames,   // built-in functions and names (eval, floor, getBounds ...)
  kOperatorWords,  // add, and, le ...
  kStatementWords, // on, trace, tellTarget ...
  kKeywords,       // break, class, delete ...
  kConstantNames,  // PI, NaN, _root ...: consulted only when a word is rewritten
};
bool FindScriptWordInTable(EScriptWordTable table, const CString& word, CString& spelling);
