/*
 * Colours script text in one left-to-right scan and then works out from the colours how a line
 * changes the outline depth. The only thing carried from one line to the next is whether a block
 * comment is still open: ColourScriptText returns that state and its caller passes it back in for
 * the following line. ScriptFoldStep reads the styles instead of parsing again, so a line has to
 * be coloured before it is folded, with the same start and end states.
 */
#include "script/frontend/script_colouring.h"

#include <algorithm>
#include <cstring>

#include "script/frontend/script_language.h"

namespace {

// Anything above 0x7F counts as a letter, so a name with accented letters stays one word instead
// of breaking into operators.
bool IsWordStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c > 0x7F; }
bool IsWordChar(char16_t c) { return IsWordStart(c) || (c >= u'0' && c <= u'9'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

const char16_t* const kKeywords[] = {
    u"add",       u"and",       u"break",     u"case",      u"catch",     u"class",    u"const",     u"continue",
    u"default",   u"delete",    u"do",        u"dynamic",   u"else",      u"eq",       u"extends",   u"false",
    u"finally",   u"for",       u"function",  u"ge",        u"get",       u"gt",       u"if",        u"ifFrameLoaded",
    u"implements", u"import",   u"in",        u"instanceof", u"interface", u"intrinsic", u"le",       u"lt",
    u"ne",        u"new",       u"not",       u"null",      u"on",        u"onClipEvent", u"onSelfEvent", u"onFrame",
    u"or",        u"private",   u"public",    u"return",    u"set",       u"static",   u"super",     u"switch",
    u"tellTarget", u"this",     u"throw",     u"true",      u"try",       u"typeof",   u"undefined", u"var",
    u"void",      u"while",     u"with",      u"include",   u"each",      u"native",   u"internal",  u"protected",
    u"override",  u"final"};

}  // namespace

// `word` needs no terminator. The final test for the keyword's own end rejects mere prefixes:
// "onC" runs out at i = 3 while "onClipEvent" still has characters left, so that entry does not
// match.
bool IsScriptLanguageKeyword(const char16_t* word, int length) {
  for (const char16_t* k : kKeywords) {
    int i = 0;
    while (i < length && k[i] && k[i] == word[i]) ++i;
    if (i == length && k[i] == 0) return true;
  }
  return false;
}

// Each pass of the loop consumes at least one character and styles what it consumed, so no entry
// of `styles` below `length` is left unset. The comment tests have to come before the operator
// fallback, which would otherwise take the "/".
int ColourScriptText(const char16_t* text, int length, int state, const std::set<CString>* userKeywords,
                     uint8_t* styles) {
  int i = 0;
  while (i < length) {
    if (state == kScriptLineInComment) {
      const int start = i;
      while (i < length && !(text[i] == u'*' && i + 1 < length && text[i + 1] == u'/')) ++i;
      if (i < length) {
        i += 2;
        state = kScriptLineNormal;
      }
      std::memset(styles + start, kScriptStyleComment, size_t(i - start));
      continue;
    }
    const char16_t c = text[i];
    if (c == u'/' && i + 1 < length && text[i + 1] == u'/') {
      const int start = i;
      while (i < length && text[i] != u'\n') ++i;
      std::memset(styles + start, kScriptStyleComment, size_t(i - start));
      continue;
    }
    if (c == u'/' && i + 1 < length && text[i + 1] == u'*') {
      styles[i] = styles[i + 1] = kScriptStyleComment;
      i += 2;
      state = kScriptLineInComment;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      const int start = i++;
      // A string ends at the line break even when its quote is missing, so an unfinished string
      // cannot spill its colour onto later lines and needs no line state of its own.
      while (i < length && text[i] != c && text[i] != u'\n') {
        // Skips an escaped character so that \" does not end the string; a backslash right before
        // a line break is not allowed to carry the string over it.
        if (text[i] == u'\\' && i + 1 < length && text[i + 1] != u'\n') ++i;
        ++i;
      }
      if (i < length && text[i] == c) ++i;
      std::memset(styles + start, kScriptStyleString, size_t(i - start));
      continue;
    }
    // Letters and dots are swallowed with the digits, so 0xFF and 1.5 are each one number, while
    // 1e+5 splits into the number 1e, an operator and the number 5.
    if (IsDigit(c) || (c == u'.' && i + 1 < length && IsDigit(text[i + 1]))) {
      const int start = i;
      while (i < length && (IsWordChar(text[i]) || text[i] == u'.')) ++i;
      std::memset(styles + start, kScriptStyleNumber, size_t(i - start));
      continue;
    }
    if (IsWordStart(c)) {
      const int start = i;
      while (i < length && IsWordChar(text[i])) ++i;
      const int n = i - start;
      uint8_t style = kScriptStyleDefault;
      if (IsScriptLanguageKeyword(text + start, n)) {
        style = kScriptStyleKeyword;
      } else {
        const CString word(std::u16string_view(text + start, size_t(n)));
        // The first match wins: a language keyword, then a user keyword, then a property, then a
        // class. A user keyword may therefore recolour a built-in property or class name, but not
        // a keyword of the language.
        if (userKeywords && userKeywords->count(word)) style = kScriptStyleUserKeyword;
        else if (text[start] == u'_' && IsMovieClipPropertyName(word)) style = kScriptStyleProperty;
        else if (text[start] >= u'A' && text[start] <= u'Z' && IsClassName(word)) style = kScriptStyleClass;
      }
      std::memset(styles + start, style, size_t(n));
      continue;
    }
    // Braces get the operator style only here, and ScriptFoldStep depends on that to recognise
    // them.
    styles[i] = (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') ? kScriptStyleDefault : kScriptStyleOperator;
    ++i;
  }
  return state;
}

// For "} else {" the depth goes 0, -1, 0, which gives change 0 and low -1. Since `low` starts at
// 0, a line that only opens blocks reports 0.
SScriptFoldStep ScriptFoldStep(const char16_t* text, const uint8_t* styles, int length, int startState,
                               int endState) {
  SScriptFoldStep step;
  int depth = 0;
  auto move = [&](int by) {
    depth += by;
    step.low = std::min(step.low, depth);
  };
  // A comment from an earlier line ends here, before anything on the line
  // can open a block.
  if (startState == kScriptLineInComment && endState != kScriptLineInComment) move(-1);
  for (int i = 0; i < length; ++i) {
    // Braces within strings and comments carry other styles and are passed over here.
    if (styles[i] != kScriptStyleOperator) continue;
    if (text[i] == u'{') move(1);
    else if (text[i] == u'}') move(-1);
  }
  // Only the states at the two ends count: a comment opened and closed on this line moves nothing,
  // nor does a line that closes one comment and leaves another open.
  if (startState != kScriptLineInComment && endState == kScriptLineInComment) move(1);
  step.change = depth;
  return step;
}
