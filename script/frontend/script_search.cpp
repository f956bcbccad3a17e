// Searches over a reader's original text: the statement under the caret (for
// the action panel) and the matching bracket (for the editor).
#include <algorithm>

#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

bool IsCommentToken(const CScriptToken& t) {
  return t.kind == CScriptToken::kLineComment || t.kind == CScriptToken::kBlockComment;
}

// A token that ends an operand: anything but a punctuator, and "++", "--",
// "]".
bool EndsOperand(const CScriptToken& t) {
  // A ")" is not listed because the main loop handles it in a branch of its own. A newline token
  // would pass here, so the loop tests for newline first.
  return t.kind != CScriptToken::kPunctuator || t.IsPunctuator(u"++") || t.IsPunctuator(u"--") ||
         t.IsPunctuator(u']');
}

}  // namespace

// Walks the tokens from the start of the text, closing one statement after another until the one
// that takes in offset is closed. start to end is the statement itself; outerStart to outerEnd
// adds what surrounds it. For "a; b;" and offset 3, the answer is 3 to 4 within 1 to 5, and text
// is "b".
void FindScriptStatementAt(CScriptSourceReader& reader, int offset, CString& text, int& outerStart, int& start,
                           int& end, int& outerEnd) {
  outerStart = start = end = outerEnd = 0;
  CScriptLexer lexer(&reader);
  lexer.m_readOriginal = true;
  lexer.m_keepComments = true;
  lexer.m_keepNewlines = true;
  lexer.Reset();
  const CString& source = reader.OriginalTextRef();

  int curStart = -1, curEnd = -1, prevEnd = -1, next = 0;
  int parenDepth = 0, braceDepth = 0;
  bool atStart = true, expectOperand = true, colonIsPart = false;
  bool expectCond = false, condOpen = false, condDone = false;
  bool found = false, finishing = false, again = false;
  int savedStart = 0, savedEnd = 0, savedOuterStart = 0;

  for (;;) {
    const CScriptToken& t = lexer.Token();
    // A token that is looked at a second time must not shift these offsets. next is the point
    // after the trailing blanks, where the following token starts.
    if (!again) {
      prevEnd = curEnd;
      curStart = next;
      curEnd = lexer.GetOffset();
      lexer.SkipBlanks();
      next = lexer.GetOffset();
    }
    again = false;
    const bool newline = t.kind == CScriptToken::kNewline;
    const bool terminator = t.IsPunctuator(u';') || t.IsPunctuator(u'{') || t.IsPunctuator(u'}') ||
                            (t.IsPunctuator(u':') && parenDepth == 0 && !colonIsPart) || condDone;
    // Blanks before a token count as part of it, but those after a terminator go to the statement
    // it closes: in "a; b;" offset 2 still finds "a".
    bool hit = offset >= prevEnd && (offset < curEnd || (t.kind == CScriptToken::kLineComment && offset == curEnd));
    if (!hit && terminator && offset >= curEnd) {
      hit = offset < next || (offset == next && next < source.GetLength() && source[next] == u'\n');
    }

    if (IsCommentToken(t)) {
      if (hit) {
        outerStart = prevEnd;
        start = curStart;
        end = curEnd;
        outerEnd = next;
        break;
      }
      // A comment ahead of a statement is not part of it, so the start moves past it.
      if (curStart == start) {
        outerStart = prevEnd;
        start = next;
        expectCond = condOpen = condDone = colonIsPart = false;
        atStart = true;
      }
      lexer.NextToken();
      continue;
    }

    if (hit) {
      found = true;
      if (atStart && newline) break;
    }
    // An unclosed "(" must not swallow the rest of the script: a "}" that no counted brace
    // explains ends the parentheses too.
    if (parenDepth > 0 && t.IsPunctuator(u'}') && braceDepth < 1) parenDepth = braceDepth = 0;
    if (t.IsEnd()) {
      end = outerEnd = curEnd;
      break;
    }
    // The condition's ")" has already set the range; only a "{" as the very next token widens it.
    // A newline token in between leaves the range as it was.
    if (finishing) {
      if (t.IsPunctuator(u'{') && parenDepth == 0) {
        end = prevEnd;
        outerEnd = next;
      }
      break;
    }

    bool ends = false;
    if (t.IsPunctuator(u'(')) {
      atStart = expectOperand = false;
      if (parenDepth == 0 && expectCond) {
        expectCond = false;
        condOpen = true;
        condDone = false;
      }
      ++parenDepth;
    } else if (t.IsPunctuator(u')') && !condDone) {
      atStart = expectOperand = false;
      if (parenDepth == 0 || --parenDepth == 0) {
        braceDepth = 0;
        // The ")" that closes an if, for or while condition ends a statement of its own. The same
        // token goes round again, now with condDone set, to reach the ending code below.
        if (condOpen) {
          expectCond = condOpen = false;
          condDone = true;
          again = true;
          continue;
        }
      }
    } else if (t.IsPunctuator(u'{') && (parenDepth > 0 || expectOperand)) {
      // Inside parentheses, or where an operand is due, a brace belongs to a literal. While it is
      // open, colons and newlines do not end the statement.
      ++braceDepth;
    } else if (t.IsPunctuator(u'}') && braceDepth > 0) {
      --braceDepth;
    } else if (parenDepth == 0) {
      // A newline ends a statement only if no operand is due: after "a =" the statement runs on to
      // the next line.
      ends = t.IsPunctuator(u';') || t.IsPunctuator(u'{') || t.IsPunctuator(u'}') || condDone ||
             (braceDepth == 0 && ((t.IsPunctuator(u':') && !colonIsPart) || (newline && !expectOperand && !atStart)));
      if (!ends) {
        if (newline) {
          if (atStart) start = std::max(next, start);
        } else if (t.IsPunctuator(u'?')) {
          // The ":" to come belongs to the conditional expression, not to a label such as "case
          // 1:".
          colonIsPart = true;
        } else if (EndsOperand(t)) {
          if (t.IsIdentifier(u"var") || t.IsIdentifier(u"const") || t.IsIdentifier(u"function")) colonIsPart = true;
          if (t.IsIdentifier(u"if") || t.IsIdentifier(u"for") || t.IsIdentifier(u"while")) {
            expectCond = true;
            condOpen = condDone = false;
          } else if (t.IsIdentifier(u"do")) {
            // "do" has no condition to wait for, so the next token ends it.
            condDone = true;
            expectCond = condOpen = false;
          }
          atStart = expectOperand = false;
        } else {
          atStart = false;
          expectOperand = true;
        }
      }
    }

    if (ends) {
      bool setOuterEnd = true;
      if (t.IsPunctuator(u';')) {
        // The semicolon is left out unless it is the whole, empty statement.
        end = atStart ? curEnd : prevEnd;
      } else if (t.IsPunctuator(u'{')) {
        // A brace right after a closed statement, as in "if (a) {", belongs to that statement, so
        // its saved range comes back.
        if (atStart) {
          outerStart = savedOuterStart;
          start = savedStart;
          end = savedEnd;
        } else {
          end = hit ? curEnd : prevEnd;
        }
      } else if (t.IsPunctuator(u'}')) {
        if (hit) {
          outerStart = prevEnd;
          start = curStart;
          end = curEnd;
        } else {
          end = atStart ? curEnd : prevEnd;
          outerEnd = atStart ? next : curStart;
          setOuterEnd = false;
        }
      } else if (t.IsPunctuator(u':')) {
        end = curEnd;
      } else {
        end = ((newline && !expectOperand && !atStart) || !condDone) ? prevEnd : curEnd;
      }
      if (setOuterEnd) outerEnd = next;
      if (found) {
        if (!condDone) break;
        finishing = true;
        found = false;
      } else {
        savedStart = start;
        savedEnd = end;
        savedOuterStart = outerStart;
        outerStart = prevEnd;
        start = std::max(next, start);
      }
      // With no operand due, a "{" that follows opens a block rather than a literal.
      expectOperand = condDone = condOpen = expectCond = colonIsPart = false;
      atStart = true;
    }
    lexer.NextToken();
  }
  outerStart = std::min(outerStart, start);
  // On a blank line, end may still be that of an earlier statement; raising it to start gives an
  // empty text.
  end = std::max(end, start);
  outerEnd = std::max(outerEnd, end);
  text = reader.GetOriginalTextRange(start, end);
}

int FindMatchingBracket(CScriptSourceReader& reader, const CString& open, const CString& close, int offset) {
  const CString& source = reader.OriginalTextRef();
  // Equal brackets would give no direction to search in.
  if (open == close || open.IsEmpty() || close.IsEmpty() || source.IsEmpty()) return -1;
  auto startsWith = [&](const CString& s) {
    return offset >= 0 && offset + s.GetLength() <= source.GetLength() && source.Mid(offset, s.GetLength()) == s;
  };
  const bool forward = startsWith(open);
  if (!forward && !startsWith(close)) return -1;
  CScriptLexer lexer(&reader);
  lexer.m_readOriginal = true;
  lexer.Reset();
  int depth = 0;
  std::vector<std::pair<int, int>> opened;  // (offset, depth it opens)
  for (; !lexer.Token().IsEnd(); lexer.NextToken()) {
    const CScriptToken& t = lexer.Token();
    const int at = lexer.TokenStart().sourceOffset;
    const bool isOpen = t.IsPunctuator(open.c_str());
    const bool isClose = t.IsPunctuator(close.c_str());
    if (!isOpen && !isClose) continue;
    if (forward) {
      if (at < offset) continue;
      if (isOpen) {
        ++depth;
      } else if (--depth == 0) {
        return at;
      }
    } else {
      if (at >= offset) {
        // Several openings can share a depth, so the latest wins: in "(a)(b)" offset 5 matches 3,
        // not 0. At depth 0 nothing matches.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it)
          if (it->second == depth) return it->first;
        return -1;
      }
      if (isOpen) {
        opened.emplace_back(at, ++depth);
      } else if (depth > 0) {
        --depth;
      }
    }
  }
  return -1;
}
