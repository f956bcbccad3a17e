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

// How one line changes the depth of the script's outline blocks: a brace
// outside strings and comments opens or closes a block, and so does a block
// comment that runs on past the line's end (it opens) or began on a line
// before (it closes where it ends). `change` is the depth after the line
// relative to its start; `low` the lowest depth the line reaches on the way
// (0 or below), so that "} else {" both ends a block and starts one.
struct SScriptFoldStep {
  int change = 0;
  int low = 0;
};
// `styles` are the line's styles from ColourScriptText; `startState` and
// `endState` the line states before and after it.
SScriptFoldStep ScriptFoldStep(const char16_t* text, const uint8_t* styles, int length, int startState, int endState);
