// Syntax colouring of script text for the script editor: one style per
// character (keywords of the language, the user's keywords, class and
// property names, strings, numbers, comments, operators), line by line so
// that an edit re-colours only the lines from the edited one on until the
// state at a line end matches what it was.
#pragma once

#include <cstdint>
#include <set>

#include "platform/cstring.h"

enum EScriptStyle : uint8_t {
  kScriptStyleDefault = 0,
  kScriptStyleKeyword = 1,
  kScriptStyleUserKeyword = 2,
  kScriptStyleClass = 3,
  kScriptStyleString = 4,
  kScriptStyleNumber = 5,
  kScriptStyleComment = 6,
  kScriptStyleOperator = 7,
  kScriptStyleProperty = 8,
  kScriptStyleCount = 9,
};

// The state a line starts in: inside a block comment or not.
enum EScriptLineState : int { kScriptLineNormal = 0, kScriptLineInComment = 1 };

bool IsScriptLanguageKeyword(const char16_t* word, int length);

// Colours `length` characters of one or more lines starting in `state`;
// writes one style per character and answers the state at the end.
// `userKeywords` may be null.
int ColourScriptText(const char16_t* text, int length, int state, const std::set<CString>* userKeywords,
                     uint8_t* styles);
