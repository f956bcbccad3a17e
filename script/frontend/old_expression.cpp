// The old-expression conversion of action texts from older movies, on the
// script lexer: property names lowered, "a.[b]" and "a.(b)" made subscripts,
// "a[b, c]" made "a[b][c]" and a parenthesised dynamic target made eval(...).
#include "script/frontend/old_expression.h"

#include <algorithm>
#include <vector>

#include "actions/old_script_text.h"
#include "model/util/target_paths.h"
#include "platform/resources.h"
#include "script/frontend/script_language.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

struct SToken {
  int kind;
  CString text;
  int start;
  int end;
  // The innermost bracket open at this token is a subscript (not an array
  // literal, a call or a block).
  bool inSubscript = false;
  bool Punct(char16_t c) const { return kind == CScriptToken::kPunctuator && text.GetLength() == 1 && text[0] == c; }
};

// Method names that a parenthesised expression may be followed by without
// being a dynamic target.
bool IsKnownMethod(const CString& name) {
  static const char16_t* const kMethods[] = {
      u"charAt", u"charCodeAt", u"concat", u"getDate", u"getDay", u"getFullYear", u"getHours", u"getMilliseconds",
      u"getMinutes", u"getMonth", u"getSeconds", u"getTime", u"getTimezoneOffset", u"getUTCDate", u"getUTCDay",
      u"getUTCFullYear", u"getUTCHours", u"getUTCMilliseconds", u"getUTCMinutes", u"getUTCMonth", u"getUTCSeconds",
      u"getYear", u"indexOf", u"join", u"lastIndexOf", u"push", u"pop", u"setDate", u"setFullYear", u"setHours",
      u"setMilliseconds", u"setMinutes", u"setMonth", u"setSeconds", u"setTime", u"setUTCDate", u"setUTCFullYear",
      u"setUTCHours", u"setUTCMilliseconds", u"setUTCMinutes", u"setUTCMonth", u"setUTCSeconds", u"setYear",
      u"shift", u"slice", u"substr", u"sort", u"sorton", u"splice", u"split", u"substring", u"reverse",
      u"toLowerCase", u"toString", u"toUpperCase", u"trim", u"trimLeft", u"trimRight", u"unshift"};
  for (const char16_t* m : kMethods)
    if (name == CString(m)) return true;
  return false;
}

bool IsLowerCase(const CString& s) {
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] >= u'A' && s[i] <= u'Z') return false;
  return true;
}

// Words whose spelling older texts already wrote as the current language
// wants, or that name things of the player rather than of the language.
bool IsExemptFromSpelling(const CString& word) {
  static const char16_t* const kExempt[] = {u"Function", u"function", u"null",    u"Null",    u"StyleSheet", u"styleSheet",
                                            u"color",    u"Color",    u"decimal", u"DECIMAL", u"e"};
  for (const char16_t* w : kExempt)
    if (word == CString(w)) return true;
  return false;
}

// 9: a declared name that is now a class name, or a word the language has
// reserved since, spelt exactly so: its first letter changes case to keep it
// a name of the user's. 8: a word of the language written in another letter
// case: it takes the language's spelling. 0: nothing to do.
int SpellingCode(const CString& word, bool declared, bool member) {
  CString spelling;
  if (declared && FindScriptWordInTable(EScriptWordTable::kClassNames, word, spelling)) return word == spelling ? 9 : 0;
  if (FindScriptWordInTable(EScriptWordTable::kReservedWords, word, spelling)) return word == spelling ? 9 : 0;
  const bool classNames = !declared && !member;
  const EScriptWordTable order[] = {EScriptWordTable::kClassNames,     EScriptWordTable::kBuiltinNames,
                                    EScriptWordTable::kClassMembers,   EScriptWordTable::kOperatorWords,
                                    EScriptWordTable::kStatementWords, EScriptWordTable::kKeywords};
  for (EScriptWordTable table : order) {
    if (table == EScriptWordTable::kClassNames && !classNames) continue;
    if (FindScriptWordInTable(table, word, spelling)) return spelling != word ? 8 : 0;
  }
  return 0;
}

bool RewrittenSpelling(const CString& word, CString& spelling) {
  const EScriptWordTable order[] = {EScriptWordTable::kClassNames,     EScriptWordTable::kClassMembers,
                                    EScriptWordTable::kStatementWords, EScriptWordTable::kOperatorWords,
                                    EScriptWordTable::kKeywords,       EScriptWordTable::kConstantNames,
                                    EScriptWordTable::kBuiltinNames};
  for (EScriptWordTable table : order)
    if (FindScriptWordInTable(table, word, spelling)) return true;
  return false;
}

}  // namespace

// Old texts let a string run on over line breaks: each line break inside a
// string becomes the escape backslash-n, so that the lexer reads the string to its
// closing quote and the rest of the text is converted too. Each repaired
// line goes to the conversion record.
static CString RepairUnterminatedStrings(const CString& text) {
  const CString unmatched = LoadString(7071);
  CString work = text;
  int resume = 0;
  for (int repairs = 0; repairs < 100000; ++repairs) {
    CScriptSourceReader reader(work);
    reader.m_expandIncludes = false;
    reader.Restart();
    CScriptLexer lexer(&reader);
    lexer.m_readOriginal = true;
    lexer.m_keepComments = true;
    lexer.Reset();
    if (resume > 0) {
      lexer.SetOffset(resume);
      lexer.NextToken();
    }
    int previousStart = resume;
    int breakAt = -1;
    for (int guard = 0; !lexer.Token().IsEnd() && guard < 10000000; ++guard) {
      const CScriptToken& t = lexer.Token();
      const int at = lexer.GetOffset();
      if (t.kind == CScriptToken::kError && t.GetText() == unmatched && at < work.GetLength() &&
          (work[at] == u'\n' || work[at] == u'\r')) {
        breakAt = at;
        break;
      }
      const int start = lexer.OffsetOf(lexer.TokenStart());
      if (t.kind != CScriptToken::kError) previousStart = start;
      lexer.NextToken();
      if (lexer.GetOffset() <= at && !lexer.Token().IsEnd()) {
        lexer.SetOffset(at + 1);
        lexer.NextToken();
      }
    }
    if (breakAt < 0) return work;
    // A CR LF pair, or a lone CR or LF, becomes the two characters "\n".
    const int breakLength = work[breakAt] == u'\r' && breakAt + 1 < work.GetLength() && work[breakAt + 1] == u'\n' ? 2 : 1;
    int lineStart = breakAt;
    while (lineStart > 0 && work[lineStart - 1] != u'\n' && work[lineStart - 1] != u'\r') --lineStart;
    auto lineEnd = [](const CString& t, int from) {
      while (from < t.GetLength() && t[from] != u'\n' && t[from] != u'\r') ++from;
      return from;
    };
    const int oldEnd = lineEnd(work, breakAt + breakLength);
    const CString before =
        work.Mid(lineStart, breakAt - lineStart) + work.Mid(breakAt + breakLength, oldEnd - breakAt - breakLength);
    work = work.Left(breakAt) + u"\\n" + work.Mid(breakAt + breakLength);
    const CString after = work.Mid(lineStart, lineEnd(work, breakAt + 2) - lineStart);
    RecordScriptConversion(before, after);
    resume = previousStart < breakAt ? previousStart : 0;
  }
  return work;
}

CString ConvertOldExpressionText(const CString& original) {
  if (original.IsEmpty()) return original;
  const CString text = RepairUnterminatedStrings(original);
  std::vector<SToken> tokens;
  {
    CScriptSourceReader reader(text);
    reader.m_expandIncludes = false;
    reader.Restart();
    CScriptLexer lexer(&reader);
    lexer.m_readOriginal = true;
    lexer.Reset();
    CScriptToken previous;
    std::vector<WORD> brackets;
    // A lexical error ends nothing: its token is passed over and the rest of
    // the text is still converted.
    for (int guard = 0; !lexer.Token().IsEnd() && guard < 10000000; ++guard) {
      const CScriptToken& t = lexer.Token();
      const int at = lexer.GetOffset();
      if (t.kind != CScriptToken::kError) {
        const bool inSubscript = TrackBracketNesting(previous, brackets, t);
        tokens.push_back({t.kind, t.GetText(), lexer.OffsetOf(lexer.TokenStart()), at, inSubscript});
        previous = t;
      }
      lexer.NextToken();
      if (lexer.GetOffset() <= at && !lexer.Token().IsEnd()) {
        lexer.SetOffset(at + 1);
        lexer.NextToken();
      }
    }
  }
  const int n = int(tokens.size());
  // The matching bracket of each opening one.
  std::vector<int> match(size_t(n), -1);
  {
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
      const SToken& t = tokens[size_t(i)];
      if (t.Punct(u'(') || t.Punct(u'[') || t.Punct(u'{')) {
        stack.push_back(i);
      } else if ((t.Punct(u')') || t.Punct(u']') || t.Punct(u'}')) && !stack.empty()) {
        match[size_t(stack.back())] = i;
        stack.pop_back();
      }
    }
  }
  std::vector<int> code(size_t(text.GetLength()) + 1, 0);
  std::vector<int> length(size_t(text.GetLength()) + 1, 0);  // of the identifier a code 8 or 9 marks
  for (int i = 0; i < n; ++i) {
    const SToken& t = tokens[size_t(i)];
    const SToken* next = i + 1 < n ? &tokens[size_t(i + 1)] : nullptr;
    if (t.Punct(u',') && t.inSubscript) {
      code[size_t(t.start)] = 3;
    } else if (t.Punct(u'.') && next && next->Punct(u'[')) {
      code[size_t(t.start)] = 2;
    } else if (t.Punct(u'.') && next && next->Punct(u'(') && match[size_t(i + 1)] >= 0) {
      code[size_t(t.start)] = 2;
      code[size_t(next->start)] = 4;
      code[size_t(tokens[size_t(match[size_t(i + 1)])].start)] = 5;
    } else if ((t.Punct(u'(') || t.Punct(u'[')) && match[size_t(i)] >= 0) {
      const SToken* prev = i > 0 ? &tokens[size_t(i - 1)] : nullptr;
      const bool operand = !prev || (prev->kind == CScriptToken::kPunctuator && !prev->Punct(u')') && !prev->Punct(u']'));
      const int close = match[size_t(i)];
      const SToken* after = close + 1 < n ? &tokens[size_t(close + 1)] : nullptr;
      const SToken* member = close + 2 < n ? &tokens[size_t(close + 2)] : nullptr;
      const bool dynamicTarget =
          after && (after->Punct(u'[') ||
                    (after->Punct(u'.') && member && member->kind == CScriptToken::kIdentifier && !IsKnownMethod(member->text)));
      if (operand && dynamicTarget && code[size_t(t.start)] == 0) {
        code[size_t(t.start)] = 1;
        code[size_t(tokens[size_t(close)].start)] = 6;
      }
    } else if (t.kind == CScriptToken::kIdentifier && GetMovieClipPropertyIndex(t.text) >= 0) {
      if (!IsLowerCase(t.text)) code[size_t(t.start)] = 7;
    } else if (t.kind == CScriptToken::kIdentifier && !IsExemptFromSpelling(t.text)) {
      const SToken* prev = i > 0 ? &tokens[size_t(i - 1)] : nullptr;
      const bool declared = prev && prev->kind == CScriptToken::kIdentifier &&
                            (prev->text == CString(u"var") || prev->text == CString(u"const"));
      const bool member = prev && (prev->Punct(u'.') || prev->Punct(u']'));
      const int mark = SpellingCode(t.text, declared, member);
      if (mark != 0) {
        code[size_t(t.start)] = mark;
        length[size_t(t.start)] = t.end - t.start;
      }
    }
  }
  CString out = text;
  for (int p = text.GetLength() - 1; p >= 0; --p) {
    switch (code[size_t(p)]) {
      case 1:
        out = out.Left(p) + u"eval(" + out.Mid(p + 1);
        break;
      case 2:
        out = out.Left(p) + out.Mid(p + 1);
        break;
      case 3: {
        int q = p + 1;
        while (q < out.GetLength() && (out[q] == u' ' || out[q] == u'\t')) ++q;
        out = out.Left(p) + u"][" + out.Mid(q);
        break;
      }
      case 4:
        out = out.Left(p) + u"[" + out.Mid(p + 1);
        break;
      case 5:
        out = out.Left(p) + u"]" + out.Mid(p + 1);
        break;
      case 6:
        out = out.Left(p) + u")" + out.Mid(p + 1);
        break;
      case 7: {
        CString lowered = out;
        for (int k = p; k < lowered.GetLength() && (lowered[k] == u'_' || (lowered[k] >= u'A' && lowered[k] <= u'Z')); ++k)
          lowered.SetAt(k, lowered[k] == u'_' ? u'_' : char16_t(lowered[k] - u'A' + u'a'));
        out = lowered;
        break;
      }
      case 8: {
        const int len = length[size_t(p)];
        CString spelling;
        if (RewrittenSpelling(out.Mid(p, len), spelling)) out = out.Left(p) + spelling + out.Mid(p + len);
        break;
      }
      case 9: {
        const char16_t c = out[p];
        if (c >= u'a' && c <= u'z')
          out.SetAt(p, char16_t(c - u'a' + u'A'));
        else if (c >= u'A' && c <= u'Z')
          out.SetAt(p, char16_t(c - u'A' + u'a'));
        break;
      }
      default:
        break;
    }
  }
  return out;
}

void InstallOldExpressionConversion() { SetOldExpressionConverter(&ConvertOldExpressionText); }
