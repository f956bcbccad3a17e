// Names of the script language: the comparison of identifiers by SWF version
// and the word lists that the compiler, the lexer's users, the object model
// and the script editor recognise. Exact forms compare every character; the
// canonical forms fold the ASCII letters A-Z to lower case and give back the
// list's own spelling.
#pragma once

#include "platform/cstring.h"
#include "script/frontend/script_language.h"

// 0 when equal: exactly for no SWF version (0) and from SWF 7, with the ASCII
// letters folded for SWF 6 and below.
int CompareScriptNames(const CString& a, const CString& b, int swfVersion);
bool ScriptNamesEqual(const CString& a, const CString& b, int swfVersion);

bool IsReservedWord(const CString& word);
bool IsReservedWord(const CString& word, CString& canonical);
bool IsFutureReservedWord(const CString& word, CString& canonical);
bool IsContextualWord(const CString& word);
bool IsContextualWord(const CString& word, CString& canonical);
bool IsOperatorWord(const CString& word);
bool IsOperatorWord(const CString& word, CString& canonical);
bool IsMathConstantName(const CString& word);
bool IsMathConstantName(const CString& word, CString& canonical);
bool IsExtensionKeyword(const CString& word);
bool IsExtensionKeyword(const CString& word, CString& canonical);
// IsClassName (word) is declared with the front end's questions.
bool IsClassName(const CString& word, CString& canonical);
bool IsClassOrConstantName(const CString& word);
bool IsClassOrConstantName(const CString& word, CString& canonical);
bool IsBuiltinName(const CString& word, CString& canonical);
bool IsScriptObjectMemberName(const CString& word);

// Hands the word tests to the object model, which names objects and cleans
// target paths with them (the program calls it once at start-up).
void RegisterScriptWordTests();

// The editor's colouring and the object model's name checks.
bool IsScriptKeywordOrBuiltin(const CString& word);
bool IsScriptHighlightWord(const CString& word);
