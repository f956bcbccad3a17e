// The old-expression conversion of action texts from older movies, on the
// script lexer: property names lowered, "a.[b]" and "a.(b)" made subscripts,
// "a[b, c]" made "a[b][c]" and a parenthesised dynamic target made eval(...).
#include "script/frontend/old_expression.h"

#include <algorithm>
#include <vector>

#include "actions/old_script_text.h"
#include "model/util/target_paths.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

struct SToken {
  int kind;
  CString text;
  int start;
  int end;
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

}  // namespace

CString ConvertOldExpressionText(const CString& text) {
  if (text.IsEmpty()) return text;
  std::vector<SToken> tokens;
  {
    CScriptSourceReader reader(text);
    reader.m_expandIncludes = false;
    reader.Restart();
    CScriptLexer lexer(&reader);
    lexer.m_readOriginal = true;
    lexer.Reset();
    for (int guard = 0; !lexer.Token().IsEnd() && guard < 1000000; ++guard) {
      const CScriptToken& t = lexer.Token();
      if (t.kind == CScriptToken::kError) break;
      tokens.push_back({t.kind, t.GetText(), lexer.OffsetOf(lexer.TokenStart()), lexer.GetOffset()});
      lexer.NextToken();
    }
  }
  const int n = int(tokens.size());
  // The matching bracket of each opening one.
  std::vector<int> match(size_t(n), -1);
  std::vector<int> inside(size_t(n), -1);  // the opening bracket directly around a token
  {
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
      inside[size_t(i)] = stack.empty() ? -1 : stack.back();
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
  for (int i = 0; i < n; ++i) {
    const SToken& t = tokens[size_t(i)];
    const SToken* next = i + 1 < n ? &tokens[size_t(i + 1)] : nullptr;
    if (t.Punct(u',') && inside[size_t(i)] >= 0 && tokens[size_t(inside[size_t(i)])].Punct(u'[')) {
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
    } else if (t.kind == CScriptToken::kIdentifier && GetMovieClipPropertyIndex(t.text) >= 0 && !IsLowerCase(t.text)) {
      code[size_t(t.start)] = 7;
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
      default:
        break;
    }
  }
  return out;
}

void InstallOldExpressionConversion() { SetOldExpressionConverter(&ConvertOldExpressionText); }
