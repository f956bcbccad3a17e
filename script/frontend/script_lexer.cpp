/*
 * Cuts the text of a source reader into tokens, one per call, for the script dialect or for XML.
 * Each token leaves its kind and value in one shared token object, along with the position where
 * it starts and the position where the gap before it began. The offset moves together with the
 * index of a line record, through which a place is translated between the source text and the text
 * with includes expanded. Marks remember token starts on a stack so that a caller can later take
 * the text read since. Reset must run before the first token is used, and it already reads that
 * token.
 */
#include "script/frontend/script_lexer.h"

#include <climits>
#include <cmath>

#include "model/util/script_text.h"
#include "platform/hex_digits.h"
#include "platform/resources.h"
#include "script/frontend/script_source.h"

namespace {

// Returned by reference when there is no reader, no line or no mark, so it has to outlive the
// calls.
const CScriptPositionInfo kNoRecord{};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }
bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }
// In XML names a dot and a hyphen belong to the name; in script they are operators and end it.
bool IsNameChar(char16_t c, bool xml) {
  return IsLetterUnit(c) || c == u'_' || c == u'$' || IsDigit(c) || (xml && (c == u'.' || c == u'-'));
}

// An offending character as the text of an error token: printable ones as
// they are, control characters and lone surrogates as an escape, so that the
// message shows something readable.
CString OffendingCharText(char16_t c) {
  if (c >= 0x20 && !(c >= 0xD800 && c <= 0xDFFF) && c != 0x7F) return CString(c);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  CString s(u"\\u");
  for (int shift = 12; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 0xF];
  return s;
}

// Operator forms by first character, longest first.
struct OperatorForms {
  char16_t first;
  const char16_t* forms[5];
};
// ReadOperator takes the first form that fits, so a shorter form placed before a longer one would
// cut the operator in two. Unused slots are null and are skipped.
const OperatorForms kOperators[] = {
    {u'!', {u"!==", u"!=", u"!", nullptr}},
    {u'%', {u"%=", u"%", nullptr}},
    {u'&', {u"&&=", u"&=", u"&&", u"&", nullptr}},
    {u'*', {u"*=", u"*", nullptr}},
    {u'+', {u"+=", u"++", u"+", nullptr}},
    {u'-', {u"-=", u"--", u"-", nullptr}},
    {u'.', {u"...", u"..", u".", nullptr}},
    {u'/', {u"/=", u"/", nullptr}},
    {u':', {u"::", u":", nullptr}},
    {u'<', {u"<<=", u"<<", u"<>", u"<=", u"<"}},
    {u'=', {u"===", u"==", u"=", nullptr}},
    {u'^', {u"^^=", u"^=", u"^^", u"^", nullptr}},
    {u'|', {u"||=", u"|=", u"||", u"|", nullptr}},
};
// Six forms do not fit the five slots of OperatorForms, so this character has its own list, also
// longest first.
const char16_t* const kGreaterForms[] = {u">>>=", u">>=", u">>>", u">=", u">>", u">"};
const char16_t kSingleOperators[] = u"()[]{}~,;?";

}  // namespace

// ---------------------------------------------------------------------------
// Tokens

bool CScriptToken::IsIdentifierNoCase(const char16_t* text) const {
  return kind == kIdentifier && value.GetString().CompareNoCase(CString(text)) == 0;
}

bool CScriptToken::IsDirective(const char16_t* text) const {
  return kind == kDirective && value.GetString().CompareNoCase(CString(text)) == 0;
}

bool IsSingleCharString(const CString& text, char16_t ch) { return text.GetLength() == 1 && text[0] == ch; }

// ---------------------------------------------------------------------------
// Construction and positions

CScriptLexer::CScriptLexer(CScriptSourceReader* reader) : m_reader(reader) {
  if (reader) m_readOriginal = !reader->m_expandIncludes;
}

// The text that m_offset counts in. The position methods below depend on the same m_readOriginal
// choice.
const CString* CScriptLexer::Text() const {
  if (!m_reader) return nullptr;
  return m_readOriginal ? &m_reader->OriginalTextRef() : &m_reader->WorkingTextRef();
}

const CScriptPositionInfo& CScriptLexer::LineRecord() const {
  if (!m_reader) return kNoRecord;
  return m_reader->GetLineRecord(m_lineIndex);
}

bool CScriptLexer::OnEndRecord() const {
  return !m_reader || m_reader->GetLineCount() == 0 || m_lineIndex >= m_reader->GetLineCount() - 1;
}

// Goes back to the start of the range, drops all marks and reads the first token. The dialect and
// the keep flags stay as they were set; only the state of being inside a tag is cleared.
void CScriptLexer::Reset() {
  for (CScriptPositionInfo* p : {&m_gapStart, &m_tokenStart}) {
    p->fileLine = p->fileOffset = 0;
    p->sourceLine = p->sourceOffset = 0;
    p->expandedLine = p->expandedOffset = 0;
  }
  m_markCount = 0;
  m_markOffsets.clear();
  m_markPositions.clear();
  m_markNumbers.clear();
  m_lineIndex = 0;
  m_inMarkup = false;
  m_token = CScriptToken();
  SetOffset(RangeBegin());
  NextToken();
}

// Caches the raw character pointer and the range limits for the fast loops. They hold only as long
// as the text and the range do not change, so SetOffset and NextToken renew them.
void CScriptLexer::Refresh() {
  const CString* t = Text();
  m_chars = t ? t->c_str() : nullptr;
  m_begin = RangeBegin();
  m_end = t ? GetRangeEnd() : 0;
}

// Moves to any offset, forward or back, and brings the line record along. The search starts at the
// present record, so short moves cost little. With records that start at 0, 10, 25 and an end
// record at 30, offset 12 selects the second record and sets the limit to 25.
void CScriptLexer::SetOffset(int offset) {
  Refresh();
  m_offset = offset;
  if (!m_reader) return;
  const auto& lines = m_reader->GetLines();
  // The end record (the last one) is never entered: a position at the very end
  // of the text belongs to the last line.
  const int last = int(lines.size()) - 2;
  if (last < 0) {
    m_lineIndex = 0;
    m_lineLimit = INT_MAX;
    return;
  }
  if (m_lineIndex > last) m_lineIndex = last;
  while (m_lineIndex > 0 && RecordStart(lines[size_t(m_lineIndex)]) > offset) --m_lineIndex;
  while (m_lineIndex < last && RecordStart(lines[size_t(m_lineIndex) + 1]) <= offset) ++m_lineIndex;
  UpdateLineLimit();
}

// m_lineLimit is the offset at which Advance must look for a new record. On the last line it is
// INT_MAX, so that test does not succeed there.
void CScriptLexer::UpdateLineLimit() {
  const auto& lines = m_reader->GetLines();
  const int last = int(lines.size()) - 2;
  m_lineLimit = m_lineIndex < last ? RecordStart(lines[size_t(m_lineIndex) + 1]) : INT_MAX;
}

// Reading the expanded text, the distance from the line's start there is added to its start in the
// source: record starts 100 and 40 turn offset 107 into 47. An included line has no text of its
// own in the source, so all its offsets give the same place.
int CScriptLexer::GetSourceOffset() const {
  if (m_readOriginal || !m_reader || m_reader->GetLineCount() == 0) return m_offset;
  const CScriptPositionInfo& r = LineRecord();
  if (r.sourceOffset < 0) return m_offset;
  if (r.included) return r.sourceOffset;
  return r.sourceOffset + (m_offset - r.expandedOffset);
}

// The opposite direction, needed only while the original text is read.
int CScriptLexer::GetExpandedOffset() const {
  if (!m_readOriginal || !m_reader || m_reader->GetLineCount() == 0) return m_offset;
  const CScriptPositionInfo& r = LineRecord();
  if (r.expandedOffset < 0) return m_offset;
  return r.expandedOffset + (m_offset - r.sourceOffset);
}

int CScriptLexer::GetSourceLine() const { return m_reader && m_reader->GetLineCount() ? LineRecord().sourceLine : -1; }

int CScriptLexer::GetExpandedLine() const {
  return m_reader && m_reader->GetLineCount() ? LineRecord().expandedLine : -1;
}

int CScriptLexer::GetLineFileOffset() const {
  return m_reader && m_reader->GetLineCount() ? LineRecord().fileOffset : -1;
}

// The line's record with both offsets moved from the line start to the current character; the line
// numbers and file fields stay those of the line.
CScriptPositionInfo CScriptLexer::GetPosition() const {
  CScriptPositionInfo p = LineRecord();
  p.sourceOffset = GetSourceOffset();
  p.expandedOffset = GetExpandedOffset();
  return p;
}

CString CScriptLexer::GetSourceFileName() const {
  return m_reader && m_reader->GetLineCount() ? GetIncludeFileName(LineRecord().sourceFileIndex) : CString();
}

CString CScriptLexer::GetExpandedFileName() const {
  return m_reader && m_reader->GetLineCount() ? GetIncludeFileName(LineRecord().expandedFileIndex) : CString();
}

int CScriptLexer::GetTextLength() const {
  const CString* t = Text();
  return t ? t->GetLength() : 0;
}

// A range end that is negative or lies beyond the text means the end of the text.
int CScriptLexer::GetRangeEnd() const {
  const int length = GetTextLength();
  return m_rangeEnd >= 0 && m_rangeEnd <= length ? m_rangeEnd : length;
}

CString CScriptLexer::GetText(int from, int to) const {
  if (!m_reader) return CString();
  return m_readOriginal ? m_reader->GetOriginalTextRange(from, to) : m_reader->GetTextRange(from, to);
}

CString CScriptLexer::GetRangeText() const { return GetText(RangeBegin(), GetRangeEnd()); }

// What was passed over before the current token: blanks, and the line breaks and comments that
// were not kept.
CString CScriptLexer::GetGapText() const { return GetText(OffsetOf(m_gapStart), OffsetOf(m_tokenStart)); }

// ---------------------------------------------------------------------------
// Marks

int CScriptLexer::PushMark() {
  m_markOffsets.push_back(OffsetOf(m_tokenStart));
  m_markPositions.push_back(m_tokenStart);
  m_markNumbers.push_back(m_markCount);
  return m_markCount++;
}

// Removes the top entry whatever number the handle holds, so marks have to be given back in the
// reverse order of their making. A handle that is already kNoMark does nothing, which makes a
// second drop harmless.
void CScriptLexer::DropMark(int& handle) {
  if (handle != kNoMark && !m_markOffsets.empty()) {
    m_markOffsets.pop_back();
    m_markPositions.pop_back();
    m_markNumbers.pop_back();
    handle = kNoMark;
  }
}

// The text from the mark to the start of the current token: that token is left out, but the gap
// before it is included. The offset is copied first because DropMark removes it.
CString CScriptLexer::TakeMarkText(int& handle) {
  if (handle == kNoMark || m_markOffsets.empty()) return CString();
  const int from = m_markOffsets.back();
  DropMark(handle);
  return GetText(from, OffsetOf(m_tokenStart));
}

const CScriptPositionInfo& CScriptLexer::TopMarkPosition() const {
  return m_markPositions.empty() ? kNoRecord : m_markPositions.back();
}

// ---------------------------------------------------------------------------
// Characters

char16_t CScriptLexer::Current() const {
  // 0 stands for a place outside the range, but the text may also hold a real 0; loops that must
  // tell them apart compare the offset with m_end as well.
  return m_offset >= m_begin && m_offset < m_end ? m_chars[m_offset] : 0;
}

char16_t CScriptLexer::PeekNext() const {
  const int next = m_offset + 1;
  return next >= m_begin && next < m_end ? m_chars[next] : 0;
}

// Steps one character and returns the new current one. At the range end it stays put and returns
// 0.
char16_t CScriptLexer::Advance() {
  if (m_offset < m_end) {
    ++m_offset;
    if (m_offset >= m_lineLimit) {
      const auto& lines = m_reader->GetLines();
      const int last = int(lines.size()) - 2;
      while (m_lineIndex < last && RecordStart(lines[size_t(m_lineIndex) + 1]) <= m_offset) ++m_lineIndex;
      UpdateLineLimit();
    }
  }
  return Current();
}

// Gives an empty string when fewer than n characters are left, so a comparison with a longer form
// fails instead of reading past the range.
CString CScriptLexer::Peek(int n) const {
  if (!m_chars || n < 0 || m_offset < m_begin || m_offset + n > m_end) return CString();
  return CString(m_chars + m_offset, n);
}

// Stops at a line break, which is a token of its own in script.
char16_t CScriptLexer::SkipBlanks() {
  char16_t c = Current();
  while (c != 0 && !IsLineBreak(c) && IsSpaceUnit(c)) c = Advance();
  return c;
}

// ---------------------------------------------------------------------------
// Tokens

void CScriptLexer::SetError(const CQJValue& value) {
  m_token.kind = CScriptToken::kError;
  m_token.value = value;
}

// Reads until a token comes that the flags do not tell it to skip. The gap start is taken once,
// before the loop, while the token start is renewed on each round; so the gap covers all skipped
// tokens, and the token start belongs to the one that is returned.
void CScriptLexer::NextToken() {
  Refresh();
  const CScriptPositionInfo gap = GetPosition();
  bool newlineSeen = false;
  for (;;) {
    m_token = CScriptToken();
    char16_t c = SkipBlanks();
    const CScriptPositionInfo start = GetPosition();
    m_tokenStart = start;
    if (m_offset >= m_end || !m_chars) {
      m_token.kind = CScriptToken::kEnd;
      break;
    }
    if (!m_xmlMode) {
      if (IsLineBreak(c)) {
        ReadNewline();
      } else if (c == u'"' || c == u'\'') {
        // A dot goes to ReadNumber, which alone can tell .5 from the dot operators.
        ReadString(c);
      } else if (c == u'.' || IsDigit(c)) {
        ReadNumber();
      } else if (c == u'/' && PeekNext() == u'/') {
        ReadLineComment();
      } else if (c == u'/' && PeekNext() == u'*') {
        ReadBlockComment();
      } else if (c == u'`') {
        ReadBackquoted();
      } else if (c == u'#') {
        ReadDirective();
      } else if (c == u'$' || c == u'\\' || c == u'_' || IsLetterUnit(c)) {
        ReadIdentifier();
      } else {
        ReadOperator();
      }
      const int k = m_token.kind;
      // Line breaks are noted before the skip test, so the token after a dropped one still reports
      // newlineBefore.
      if (k == CScriptToken::kNewline) newlineSeen = true;
      const bool skip = ((k == CScriptToken::kLineComment || k == CScriptToken::kBlockComment) && !m_keepComments) ||
                        (k == CScriptToken::kBackquoted && !m_keepComments && !m_keepBackquoted) ||
                        (k == CScriptToken::kNewline && !m_keepNewlines);
      if (skip) continue;
      break;
    }
    // XML dialect.
    if (m_inMarkup) {
      // A line break inside a tag is no markup token: an error, as any other
      // stray character there.
      if (c == u'"' || c == u'\'') {
        ReadString(c);
      } else if (c == u'$' || c == u'_' || IsLetterUnit(c)) {
        ReadIdentifier();
      } else {
        ReadMarkup();
      }
    } else if (c == u'<') {
      ReadMarkup();
    } else {
      ReadXmlText();
    }
    if (m_token.kind == CScriptToken::kNewline && !m_keepNewlines) {
      newlineSeen = true;
      continue;
    }
    break;
  }
  // Stored only now, since GetGapText needs the start of the whole gap and not that of the last
  // round.
  m_gapStart = gap;
  m_token.newlineBefore = newlineSeen;
}

// A carriage return and line feed in either order make one token; two line feeds make two. The
// value is 10 in each case.
void CScriptLexer::ReadNewline() {
  if (Current() == u'\r') Advance();
  if (Current() == u'\n') Advance();
  if (Current() == u'\r') Advance();
  m_token.kind = CScriptToken::kNewline;
  m_token.value = CQJValue(10);
}

// An unclosed string becomes an error token, and reading goes on from the line break or range end
// where it stopped.
void CScriptLexer::ReadString(char16_t quote) {
  Advance();
  CString text;
  if (ReadQuoted(quote, false, text)) {
    Advance();
    m_token.kind = CScriptToken::kString;
    m_token.value = CQJValue(text);
  } else {
    SetError(CQJValue(LoadString(7071)));
  }
}

// Appends the decoded text to out and returns true with the closing character still current, so
// the caller decides whether to consume it. False means the range, a 0 character or a forbidden
// line break came first. Script decodes backslash escapes, XML decodes entities.
bool CScriptLexer::ReadQuoted(char16_t closing, bool allowLineBreaks, CString& out) {
  std::u16string& text = out.str();
  for (;;) {
    const char16_t c = Current();
    if (m_offset >= m_end || c == 0) break;
    if (c == closing) return true;
    if (!allowLineBreaks && IsLineBreak(c)) break;
    if (!m_xmlMode && c == u'\\') {
      Advance();
      ReadEscape(out);
    } else if (m_xmlMode && c == u'&') {
      ReadEntity(out);
    } else {
      // A run of plain characters at once.
      int run = m_offset + 1;
      // The first character has passed the tests above, so the run starts with the one after it.
      while (run < m_end) {
        const char16_t r = m_chars[run];
        if (r == closing || r == 0 || (!allowLineBreaks && IsLineBreak(r)) || r == (m_xmlMode ? u'&' : u'\\')) break;
        ++run;
      }
      text.append(m_chars + m_offset, size_t(run - m_offset));
      // SetOffset rather than a plain assignment: XML text can cross lines, and the line record
      // has to follow.
      SetOffset(run);
    }
  }
  return false;
}

// Called with the backslash already consumed. False means that nothing was added to out: either
// the range ended or a line break was skipped.
bool CScriptLexer::ReadEscape(CString& out) {
  const char16_t c = Current();
  if (m_offset >= m_end) return false;
  if (IsLineBreak(c)) {
    // A backslash at the end of a line continues the text on the next one.
    if (Current() == u'\r') Advance();
    if (Current() == u'\n') Advance();
    return false;
  }
  switch (c) {
    case u'a': out += char16_t(7); Advance(); return true;
    case u'b': out += char16_t(8); Advance(); return true;
    case u'f': out += char16_t(12); Advance(); return true;
    case u'n': out += char16_t(10); Advance(); return true;
    case u'r': out += char16_t(13); Advance(); return true;
    case u't': out += char16_t(9); Advance(); return true;
    case u'v': out += char16_t(11); Advance(); return true;
    default: break;
  }
  int digits = 0, base = 0;
  // Octal needs three digits after the 0, so \0101 gives 1 * 64 + 0 * 8 + 1 = 65, the letter A.
  if (c == u'0') {
    digits = 3;
    base = 8;
  } else if (c == u'x') {
    digits = 2;
    base = 16;
  } else if (c == u'u') {
    digits = 4;
    base = 16;
  }
  // Any other character stands for itself; this is how an escaped quote or backslash gets into a
  // string.
  if (digits == 0) {
    out += c;
    Advance();
    return true;
  }
  // Exactly `digits` digits make the character; fewer leave the escape letter
  // and the digits as plain text.
  CString read(c);
  Advance();
  unsigned code = 0;
  int n = 0;
  while (n < digits) {
    const char16_t d = Current();
    const bool ok = base == 8 ? IsOctalDigit(d) : IsHexDigit(d);
    if (!ok || m_offset >= m_end) break;
    read += d;
    code = code * unsigned(base) + unsigned(base == 8 ? d - u'0' : HexDigitValue(d));
    ++n;
    Advance();
  }
  if (n == digits) {
    out += char16_t(code & 0xFFFF);
  } else {
    // \x4 followed by g leaves "x4" in the text, and the g is read next as an ordinary character.
    out += read;
  }
  return true;
}

void CScriptLexer::ReadEntity(CString& out) {
  // Current() is '&'.
  Advance();
  // The semicolon is part of each name, so an entity without it is not recognized.
  static const struct {
    const char16_t* name;
    char16_t c;
  } kEntities[] = {{u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"apos;", u'\''}, {u"quot;", u'"'}};
  for (const auto& e : kEntities) {
    const int n = int(std::char_traits<char16_t>::length(e.name));
    if (Peek(n) == e.name) {
      for (int i = 0; i < n; ++i) Advance();
      out += e.c;
      return;
    }
  }
  if (Current() == u'#') {
    // A character reference: digits, then ";". One that is cut short or
    // names no character (0, a surrogate, beyond U+10FFFF) stays in the
    // text as it was written; nothing after it is lost or taken with it.
    const int start = m_offset - 1;
    Advance();
    bool hex = false;
    if (Current() == u'x' || Current() == u'X') {
      hex = true;
      Advance();
    }
    unsigned code = 0;
    int n = 0;
    for (; m_offset < m_end; ++n) {
      const char16_t d = Current();
      if (hex ? !IsHexDigit(d) : !IsDigit(d)) break;
      code = code * (hex ? 16u : 10u) + unsigned(hex ? HexDigitValue(d) : d - u'0');
      if (code > 0x10FFFF) code = 0x110000;  // saturate; out of range below
      Advance();
    }
    const bool terminated = m_offset < m_end && Current() == u';';
    const bool character = code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (n > 0 && terminated && character) {
      Advance();
      // Beyond 16 bits the character takes two units: 0x1F600 less 0x10000 is 0xF600, which gives
      // 0xD83D and 0xDE00.
      if (code > 0xFFFF) {
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
      } else {
        out += char16_t(code);
      }
    } else {
      // "&#12x" leaves "&#12" here; the x has not been consumed and follows as plain text.
      out += CString(m_chars + start, m_offset - start);
    }
    return;
  }
  // An ampersand that starts nothing known is dropped; the next character is
  // taken as it is.
  if (m_offset < m_end) {
    out += Current();
    Advance();
  }
}

// Reads decimal, octal (leading 0) and hex (0x) numbers, and also the operators made of dots. text
// collects the digits without the x; the flags then choose the conversion. So 0x1F gives 31, 017
// gives 15, and 0.5 is decimal because the dot clears octal.
void CScriptLexer::ReadNumber() {
  CString text;
  bool dotSeen = false, octal = false, hex = false, digitsSeen = false;
  char16_t c = Current();
  if (c == u'.') {
    text += c;
    dotSeen = true;
    Advance();
  } else if (c == u'0') {
    text += c;
    Advance();
    if (Current() == u'x' || Current() == u'X') {
      hex = true;
      Advance();
    } else {
      octal = true;
      digitsSeen = true;
    }
  }
  for (;;) {
    c = Current();
    if (m_offset >= m_end) break;
    if (IsDigit(c) || (hex && IsHexDigit(c))) {
      text += c;
      if (IsDigit(c)) digitsSeen = true;
      Advance();
    } else if (!hex && !dotSeen && c == u'.') {
      text += c;
      dotSeen = true;
      octal = false;
      Advance();
    } else {
      break;
    }
  }
  // An exponent makes a number with a leading 0 decimal, as in 0e5.
  if (octal && (Current() == u'e' || Current() == u'E')) octal = false;
  // The first dot is already in text. Up to two more are taken, and the result is a punctuator.
  if (dotSeen && !digitsSeen) {
    // Not a number: ".", ".." or "...".
    CString dots(u'.');
    for (int i = 0; i < 2 && Current() == u'.'; ++i) {
      dots += u'.';
      Advance();
    }
    m_token.kind = CScriptToken::kPunctuator;
    m_token.value = CQJValue(dots);
    return;
  }
  double value = 0;
  if (octal || hex) {
    for (int i = 0; i < text.GetLength(); ++i) {
      const char16_t d = text[i];
      if (hex) {
        value = value * 16 + HexDigitValue(d);
      } else if (IsOctalDigit(d)) {
        value = value * 8 + (d - u'0');
      }
    }
  } else if (Current() == u'e' || Current() == u'E') {
    text += Current();
    Advance();
    if (Current() == u'+' || Current() == u'-') {
      text += Current();
      Advance();
    }
    while (IsDigit(Current()) && m_offset < m_end) {
      text += Current();
      Advance();
    }
    value = ParseNumber(text);
  } else if (dotSeen || text.GetLength() >= 10) {
    value = ParseNumber(text);
  } else {
    m_token.kind = CScriptToken::kNumber;
    m_token.value = CQJValue::FromUnsigned(ParseHexOrDecimal(text));
    return;
  }
  m_token.kind = CScriptToken::kNumber;
  // Whole values from 0 to 4294967295 are stored as unsigned, so 5.0 and 5 give the same value,
  // while 2.5 stays a double. The range tests must precede the cast, because converting a double
  // outside the range to DWORD is undefined; NaN fails the second test.
  if (!(value > 4294967295.0) && value >= 0 && double(DWORD(value)) == value) {
    m_token.value = CQJValue::FromUnsigned(DWORD(value));
  } else {
    m_token.value = CQJValue(value);
  }
}

// One character of a name, decoded if it is written as an escape. The result is 0 when the escape
// does not yield exactly one character; fromEscape tells the caller that its text has been
// consumed all the same.
char16_t CScriptLexer::ReadChar(bool& fromEscape) {
  fromEscape = false;
  const char16_t c = Current();
  if (m_xmlMode || c != u'\\') {
    Advance();
    return c;
  }
  fromEscape = true;
  Advance();
  CString out;
  if (!ReadEscape(out) || out.GetLength() != 1) return 0;
  return out[0];
}

// Compares in place, without building a string as Peek does; ReadOperator calls it for each form
// it tries.
bool CScriptLexer::TextAtOffsetIs(const char16_t* form, int n) const {
  if (!m_chars || m_offset < m_begin || m_offset + n > m_end) return false;
  return std::char_traits<char16_t>::compare(m_chars + m_offset, form, std::size_t(n)) == 0;
}

void CScriptLexer::ReadIdentifier() {
  // Most names are plain characters on one line: take them as one run.
  const int limit = m_lineLimit < m_end ? m_lineLimit : m_end;
  int end = m_offset;
  while (end < limit && IsNameChar(m_chars[end], m_xmlMode)) ++end;
  if (end > m_offset && (end >= m_end || (m_chars[end] != u'\\' && end < limit))) {
    m_token.kind = CScriptToken::kIdentifier;
    m_token.value = CQJValue(CString(m_chars + m_offset, end - m_offset));
    SetOffset(end);
    return;
  }
  CString name;
  while (m_offset < m_end) {
    const int before = m_offset;
    const char16_t c = Current();
    if (!(c == u'\\' && !m_xmlMode) && !IsNameChar(c, m_xmlMode)) break;
    bool fromEscape = false;
    const char16_t r = ReadChar(fromEscape);
    if (r != 0 && IsNameChar(r, m_xmlMode)) {
      name += r;
      continue;
    }
    // An escape that gives no name character is dropped and ends the name; a
    // plain character is left for the next token.
    if (!fromEscape) SetOffset(before);
    break;
  }
  // The name can be empty, for instance when a lone backslash gave no name character. At least the
  // backslash has been consumed by then, so the next call moves on.
  m_token.kind = CScriptToken::kIdentifier;
  m_token.value = CQJValue(name);
}

void CScriptLexer::ReadLineComment() {
  Advance();
  Advance();
  int end = m_offset;
  while (end < m_end && !IsLineBreak(m_chars[end])) ++end;
  // A comment that will be skipped needs no text.
  if (m_keepComments) m_token.value = CQJValue(CString(m_chars + m_offset, end - m_offset));
  // Stops before the line break, so that it is still read as a token and sets newlineBefore.
  SetOffset(end);
  m_token.kind = CScriptToken::kLineComment;
}

void CScriptLexer::ReadBlockComment() {
  Advance();
  Advance();
  int end = m_offset;
  while (end + 1 < m_end && !(m_chars[end] == u'*' && m_chars[end + 1] == u'/')) ++end;
  // An unclosed comment uses up the rest of the range, so the token after the error is the end.
  if (end + 1 >= m_end) {
    SetOffset(m_end);
    SetError(CQJValue(LoadString(7068)));
    return;
  }
  if (m_keepComments) m_token.value = CQJValue(CString(m_chars + m_offset, end - m_offset));
  SetOffset(end + 2);
  m_token.kind = CScriptToken::kBlockComment;
}

// Ends at the closing backquote or, if there is none, before the line break or at the range end;
// neither case is an error.
void CScriptLexer::ReadBackquoted() {
  Advance();
  CString text;
  for (;;) {
    const char16_t c = Current();
    if (m_offset >= m_end || IsLineBreak(c)) break;
    Advance();
    if (c == u'`') break;
    text += c;
  }
  m_token.kind = CScriptToken::kBackquoted;
  m_token.value = CQJValue(text);
}

void CScriptLexer::ReadDirective() {
  Advance();
  ReadIdentifier();
  // Set after ReadIdentifier, which has just marked the token as an identifier. Its value, the
  // name without the #, is kept.
  m_token.kind = CScriptToken::kDirective;
}

void CScriptLexer::ReadOperator() {
  const char16_t c = Current();
  auto take = [&](const char16_t* form) {
    const int n = int(std::char_traits<char16_t>::length(form));
    if (!TextAtOffsetIs(form, n)) return false;
    for (int i = 0; i < n; ++i) Advance();
    m_token.kind = CScriptToken::kPunctuator;
    m_token.value = CQJValue(form);
    return true;
  };
  if (c == u'>') {
    for (const char16_t* f : kGreaterForms)
      if (take(f)) return;
  }
  for (const OperatorForms& o : kOperators) {
    if (o.first != c) continue;
    for (const char16_t* f : o.forms)
      if (f && take(f)) return;
  }
  for (const char16_t* s = kSingleOperators; *s; ++s) {
    if (*s == c) {
      Advance();
      m_token.kind = CScriptToken::kPunctuator;
      m_token.value = CQJValue(CString(c));
      return;
    }
  }
  // The stray character is consumed before the error is set; otherwise the next call would meet it
  // again and never get further.
  Advance();
  SetError(CQJValue(OffendingCharText(c)));
}

// The opening forms switch to tag reading and the closing forms switch back, which decides how
// NextToken treats what follows. The longer opening forms come first, since "<" alone would fit
// them all.
void CScriptLexer::ReadMarkup() {
  auto take = [&](const char16_t* form, bool enter, bool leave) {
    const int n = int(std::char_traits<char16_t>::length(form));
    if (Peek(n) != form) return false;
    for (int i = 0; i < n; ++i) Advance();
    m_token.kind = CScriptToken::kPunctuator;
    m_token.value = CQJValue(form);
    if (enter) m_inMarkup = true;
    if (leave) m_inMarkup = false;
    return true;
  };
  if (Current() == u'<') {
    for (const char16_t* f : {u"<!--", u"<![", u"</", u"<?", u"<!", u"<"})
      if (take(f, true, false)) return;
  }
  if (m_inMarkup) {
    for (const char16_t* f : {u"-->", u"?>", u"!>", u"/>"})
      if (take(f, false, true)) return;
    if (take(u">", false, true) || take(u"=", false, false) || take(u"[", false, false)) return;
  }
  const char16_t c = Current();
  Advance();
  SetError(CQJValue(OffendingCharText(c)));
}

// The text must run up to a "<", which is left for ReadMarkup; reaching the range end first gives
// an error. A line break between two tags yields a text token that is empty after trimming.
void CScriptLexer::ReadXmlText() {
  CString text;
  if (!ReadQuoted(u'<', true, text)) {
    SetError(CQJValue(LoadString(7071)));
    return;
  }
  static const CString kTrim(u" \t\r\n");
  text.TrimLeft(kTrim);
  text.TrimRight(kTrim);
  m_token.kind = CScriptToken::kXmlText;
  m_token.value = CQJValue(text);
}

// ---------------------------------------------------------------------------

bool TrackBracketNesting(const CScriptToken& previous, std::vector<WORD>& stack, const CScriptToken& token) {
  if (token.IsPunctuator(u'[') && previous.kind == CScriptToken::kPunctuator && !previous.IsPunctuator(u')') &&
      !previous.IsPunctuator(u']')) {
    stack.push_back(u'A');
  } else if (token.IsPunctuator(u'[')) {
    stack.push_back(u'[');
  } else if (token.IsPunctuator(u'(')) {
    stack.push_back(u'(');
  } else if (token.IsPunctuator(u'{')) {
    stack.push_back(u'{');
  } else if (!stack.empty()) {
    const WORD top = stack.back();
    // A closing bracket that does not match the top leaves the stack as it is.
    if ((token.IsPunctuator(u']') && (top == u'[' || top == u'A')) || (token.IsPunctuator(u')') && top == u'(') ||
        (token.IsPunctuator(u'}') && top == u'{')) {
      stack.pop_back();
    }
  }
  return !stack.empty() && stack.back() == u'[';
}
