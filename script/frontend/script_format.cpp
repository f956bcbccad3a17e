/*
 * Measures and rewrites the indentation of script text by looking at its characters alone. The
 * queries walk back from a position, clamped to the text, to a line break or a bracket; the
 * reformatter makes one pass forward and builds a new string while it follows braces, strings and
 * comments. Widths come from the indent value of the editor settings, read again at each call, and
 * a tab advances to the next multiple of it. Nothing is kept between calls.
 */
#include "script/frontend/script_format.h"

#include <algorithm>
#include <string>

#include "model/util/script_text.h"
#include "script/frontend/script_edit_settings.h"

namespace {

// At least 1, because the callers divide by the result.
int IndentWidth() {
  const int w = GetScriptEditSettings().indent;
  return w > 0 ? w : 1;
}

bool IsBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

bool IsNamePart(char16_t c) { return IsLetterUnit(c) || IsDigitUnit(c) || c == u'_' || c == u'$'; }

// The line that starts at `i` begins (after blanks and tabs) with a closing
// brace or a case or default label: it sits one level left.
bool StartsOutdented(const std::u16string& s, size_t i) {
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  if (i >= s.size()) return false;
  if (s[i] == u'}') return true;
  // The character after the word must be one that cannot continue a name, so caseSensitive is not
  // taken for a label.
  auto word = [&](const char16_t* w, size_t n) {
    return i + n < s.size() && s.compare(i, n, w) == 0 && !IsNamePart(s[i + n]);
  };
  return word(u"case", 4) || word(u"default", 7);
}

}  // namespace

CString MakeScriptIndent(int columns) {
  if (columns <= 0) return CString();
  const int indent = IndentWidth();
  if (!GetScriptEditSettings().keepTabs) return CString(u' ', columns);
  // With a width of 4, 10 columns become two tabs and two blanks.
  return CString(u'\t', columns / indent) + CString(u' ', columns % indent);
}

int ScriptLineStart(const CString& text, int pos) {
  for (int i = std::min(pos, text.GetLength() - 1); i >= 0; --i)
    if (IsBreak(text[i])) return i + 1;
  return 0;
}

bool OnlyBlanksBefore(const CString& text, int pos) {
  for (int i = std::min(pos - 1, text.GetLength() - 1); i >= 0; --i) {
    const char16_t c = text[i];
    if (IsBreak(c)) return true;
    if (c != u' ' && c != u'\t') return false;
  }
  return true;
}

int LineIndentWidth(const CString& text, int pos) {
  const int indent = IndentWidth();
  int count = 0;
  for (int i = ScriptLineStart(text, pos); i < text.GetLength(); ++i) {
    if (text[i] == u' ') {
      ++count;
    } else if (text[i] == u'\t') {
      // With a width of 4, a tab at column 2 leads to column 4 and one at column 4 leads to 8.
      count = indent * (count / indent + 1);
    } else {
      break;
    }
  }
  return count;
}

int FindLineCommentStart(const CString& text, int pos) {
  char16_t skipUntil = 0;  // a quote, or '*' standing for "/*"
  for (int i = std::min(pos, text.GetLength() - 1); i >= 0; --i) {
    const char16_t c = text[i];
    if (IsBreak(c)) return -1;
    const char16_t before = i > 0 ? text[i - 1] : 0;
    if (skipUntil) {
      if (skipUntil == u'*' ? (c == u'*' && before == u'/') : c == skipUntil) {
        // Steps over the slash of the opening mark too; otherwise it could pair up with the
        // character to its left.
        if (skipUntil == u'*') --i;
        skipUntil = 0;
      }
      continue;
    }
    if (c == u'"' || c == u'\'') {
      skipUntil = c;
    } else if (c == u'/' && before == u'*') {
      skipUntil = u'*';
      --i;
    } else if (c == u'/' && before == u'/') {
      return i - 1;
    }
  }
  return -1;
}

int FindOpeningBracket(const CString& text, int pos, char16_t open, char16_t close) {
  const int comment = FindLineCommentStart(text, pos);
  // From inside a line comment the scan starts at the comment's first slash, so brackets in the
  // comment do not count.
  int i = comment >= 0 ? comment : std::min(pos, text.GetLength() - 1);
  // Stands for the closing bracket whose partner is wanted; the loop steps left before its first
  // read and so does not count it again.
  int count = 1;
  char16_t skipUntil = 0;
  while (--i >= 0) {
    const char16_t c = text[i];
    const char16_t before = i > 0 ? text[i - 1] : 0;
    if (skipUntil) {
      if (skipUntil == u'*' ? (c == u'*' && before == u'/') : c == skipUntil) {
        if (skipUntil == u'*') --i;
        skipUntil = 0;
      }
      continue;
    }
    if (c == u'"' || c == u'\'') {
      skipUntil = c;
    } else if (c == u'/' && before == u'*') {
      skipUntil = u'*';
      --i;
    } else if (c == open) {
      if (--count == 0) return i;
    } else if (c == close) {
      ++count;
    } else if (IsBreak(c)) {
      // The line this step enters: its comment does not count.
      const int lineComment = FindLineCommentStart(text, i - 1);
      if (lineComment >= 0) i = lineComment;
    }
  }
  return 0;
}

bool ReformatScriptText(CString& textInOut, bool reindent, int* caretA, int* caretB) {
  const std::u16string& s = textInOut.str();
  const int indent = IndentWidth();
  const bool keepTabs = GetScriptEditSettings().keepTabs;
  std::u16string out;
  out.reserve(s.size() + s.size() / 8);
  int depth = 0;
  bool inLineComment = false, inBlockComment = false, inString = false;
  // When re-indenting, the old leading blanks and tabs are dropped until another character comes,
  // since the line break has already written the new indentation. Otherwise they count as content.
  bool seenNonBlank = !reindent;
  int column = 0;
  int newA = -1, newB = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    // Mapped before the character is written, so a caret in front of it stays in front. A caret
    // within dropped leading blanks lands at the end of the new indentation.
    if (caretA && size_t(*caretA) == i) newA = int(out.size());
    if (caretB && size_t(*caretB) == i) newB = int(out.size());
    const char16_t c = s[i];
    const char16_t next = i + 1 < s.size() ? s[i + 1] : 0;
    const bool escaped = i > 0 && s[i - 1] == u'\\';
    // Lexical state.
    if (inLineComment) {
      if (c == u'*' && next == u'/' && inBlockComment) inBlockComment = false;
    } else if (inBlockComment) {
      if (c == u'*' && next == u'/') inBlockComment = false;
    } else if (inString) {
      if (c == u'"' && !escaped) inString = false;
    } else {
      if (reindent && c == u'{') ++depth;
      if (reindent && c == u'}' && depth > 0) --depth;
      if (c == u'/' && next == u'/') {
        inLineComment = true;
      } else if (c == u'/' && next == u'*') {
        inBlockComment = true;
      } else if (c == u'"' && !escaped) {
        inString = true;
      }
    }
    // Output.
    if (c == u' ') {
      if (seenNonBlank) {
        out += c;
        ++column;
      }
    } else if (c == u'\n') {
      inLineComment = inString = false;
      seenNonBlank = !reindent;
      out += c;
      column = 0;
      // Without reindent the depth stays 0 and nothing is added here.
      if (!inBlockComment && depth > 0) {
        int levels = depth;
        // The closing brace of the coming line has not been read yet, so depth still includes its
        // block. With one open brace and a width of 2, a line that starts with "}" gets 0 columns
        // instead of 2.
        if (StartsOutdented(s, i + 1)) levels = std::max(0, levels - 1);
        if (keepTabs) {
          out.append(size_t(levels), u'\t');
        } else {
          out.append(size_t(levels * indent), u' ');
        }
        column = levels * indent;
      }
    } else if (c == u'\t') {
      if (seenNonBlank) {
        // From column 5 with a width of 4 the tab reaches column 8, which makes three blanks.
        const int to = indent * (column / indent + 1);
        if (keepTabs) {
          out += c;
        } else {
          out.append(size_t(to - column), u' ');
        }
        column = to;
      }
    } else {
      out += c;
      seenNonBlank = true;
      ++column;
    }
  }
  // The loop does not visit the position behind the last character, so carets there are mapped
  // here.
  if (caretA && size_t(*caretA) >= s.size()) newA = int(out.size());
  if (caretB && size_t(*caretB) >= s.size()) newB = int(out.size());
  // Re-indenting a text of nothing but blanks and tabs also ends here, with text and carets
  // unchanged.
  if (out.empty()) return false;
  // s refers to the text being replaced, so the comparisons with its size have to come first.
  textInOut = CString(std::move(out));
  if (caretA && newA >= 0) *caretA = newA;
  if (caretB && newB >= 0) *caretB = newB;
  return true;
}
