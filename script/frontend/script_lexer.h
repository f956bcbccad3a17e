// CScriptLexer: the token stream over the text of a script source reader,
// one token at a time, with each token's position in every coordinate system
// of the reader. A plain ActionScript dialect and an XML dialect (markup
// tokens, entities, no C escapes) for the component XML reader.
#pragma once

#include <vector>

#include "components/values/qj_value.h"
#include "platform/cstring.h"
#include "model/util/script_position.h"

class CScriptSourceReader;

struct CScriptToken {
  enum Kind : int {
    kError = 0,         // value: the message of a lexical error, or the offending character
    kEnd = 1,           // end of the text or of the lexer's range
    kNumber = 2,        // uint when integral and at most 4294967295, else double
    kString = 3,        // the decoded text between the quotes
    kIdentifier = 4,    // keywords are identifiers too
    kPunctuator = 5,
    kNewline = 6,       // the int 10
    kLineComment = 7,   // the text after "//"
    kBlockComment = 8,  // the text between "/*" and "*/"
    kBackquoted = 9,    // the text between two back-quotes on one line
    kDirective = 10,    // the name after '#'
    kXmlText = 11,      // character data between markup (XML mode)
  };

  int kind = kError;
  CQJValue value;
  bool newlineBefore = false;

  CString GetText() const { return value.GetString(); }
  bool IsEnd() const { return kind == kEnd; }
  bool IsIdentifier() const { return kind == kIdentifier; }
  // The parser asks these of every token, many times over: they compare in
  // place, without building text.
  bool IsIdentifier(const char16_t* text) const { return kind == kIdentifier && TextIs(text); }
  bool IsIdentifierNoCase(const char16_t* text) const;
  bool IsPunctuator(char16_t c) const {
    if (kind != kPunctuator) return false;
    const CString& s = value.GetString();
    return s.GetLength() == 1 && s[0] == c;
  }
  // Punctuators hold no letters: equal ignoring case is equal.
  bool IsPunctuator(const char16_t* text) const { return kind == kPunctuator && TextIs(text); }
  bool IsDirective(const char16_t* text) const;
  // ")", "}", "]" or ";".
  bool IsClosingPunctuator() const {
    return IsPunctuator(u')') || IsPunctuator(u'}') || IsPunctuator(u']') || IsPunctuator(u';');
  }
  // Whether an expression that could end here does end at the line break
  // before this token: a word or literal, or "(", "[", "{", "++", "--".
  bool EndsExpressionAtLineBreak() const {
    if (!newlineBefore) return false;
    return kind != kPunctuator || IsPunctuator(u'(') || IsPunctuator(u'[') || IsPunctuator(u'{') ||
           IsPunctuator(u"++") || IsPunctuator(u"--");
  }

 private:
  bool TextIs(const char16_t* text) const {
    const CString& s = value.GetString();
    const int n = s.GetLength();
    const char16_t* p = s.c_str();
    for (int i = 0; i < n; ++i) {
      if (text[i] == 0 || p[i] != text[i]) return false;
    }
    return text[n] == 0;
  }
};

bool IsSingleCharString(const CString& text, char16_t ch);
inline bool IsNotSingleCharString(const CString& text, char16_t ch) { return !IsSingleCharString(text, ch); }

class CScriptLexer {
 public:
  // Reads nothing yet; set the flags and the range, then Reset.
  explicit CScriptLexer(CScriptSourceReader* reader);
  CScriptLexer(const CScriptLexer&) = delete;
  CScriptLexer& operator=(const CScriptLexer&) = delete;

  void Reset();
  void NextToken();
  const CScriptToken& Token() const { return m_token; }
  CScriptToken GetToken() const { return m_token; }
  CScriptSourceReader* GetReader() const { return m_reader; }

  // ---- positions (in the lexer's coordinates unless named) ----
  void SetOffset(int offset);
  int GetOffset() const { return m_offset; }
  int GetSourceOffset() const;
  int GetExpandedOffset() const;
  int GetSourceLine() const;
  int GetExpandedLine() const;
  int GetLineFileOffset() const;
  int GetLineIndex() const { return m_lineIndex; }
  CScriptPositionInfo GetPosition() const;
  CString GetSourceFileName() const;
  CString GetExpandedFileName() const;
  int GetTextLength() const;
  int GetRangeEnd() const;
  CString GetText(int from, int to) const;
  CString GetRangeText() const;
  CString GetGapText() const;
  const CScriptPositionInfo& GapStart() const { return m_gapStart; }
  const CScriptPositionInfo& TokenStart() const { return m_tokenStart; }
  // Offset of a position in the lexer's coordinates.
  int OffsetOf(const CScriptPositionInfo& p) const { return m_readOriginal ? p.sourceOffset : p.expandedOffset; }

  // ---- marks ----
  static constexpr int kNoMark = 2147483647;
  int PushMark();
  void DropMark(int& handle);
  CString TakeMarkText(int& handle);
  int GetMarkCount() const { return int(m_markOffsets.size()); }
  // Offset and position of the innermost mark.
  int TopMarkOffset() const { return m_markOffsets.empty() ? 0 : m_markOffsets.back(); }
  const CScriptPositionInfo& TopMarkPosition() const;

  // ---- characters ----
  char16_t Current() const;
  char16_t PeekNext() const;
  char16_t Advance();
  CString Peek(int n) const;
  char16_t SkipBlanks();

  bool m_keepComments = false;
  bool m_keepNewlines = false;
  bool m_keepBackquoted = false;
  bool m_xmlMode = false;
  bool m_inMarkup = false;
  bool m_readOriginal = false;
  int m_rangeStart = 0;
  int m_rangeEnd = -1;

 private:
  const CString* Text() const;
  // Caches the text, the range and the next line start for the character
  // loop; every public entry that reads calls it first.
  void Refresh();
  void UpdateLineLimit();
  const CScriptPositionInfo& LineRecord() const;
  bool OnEndRecord() const;
  int RecordStart(const CScriptPositionInfo& r) const { return m_readOriginal ? r.sourceOffset : r.expandedOffset; }
  int RangeBegin() const { return m_rangeStart < 0 ? 0 : m_rangeStart; }

  void ReadNewline();
  void ReadString(char16_t quote);
  bool ReadQuoted(char16_t closing, bool allowLineBreaks, CString& out);
  // One escape after a backslash (the backslash consumed); false when it was
  // a line continuation, which yields nothing.
  bool ReadEscape(CString& out);
  void ReadEntity(CString& out);
  void ReadNumber();
  void ReadIdentifier();
  // Whether the `n` characters at the offset are `form`.
  bool TextAtOffsetIs(const char16_t* form, int n) const;
  char16_t ReadChar(bool& fromEscape);
  void ReadLineComment();
  void ReadBlockComment();
  void ReadBackquoted();
  void ReadDirective();
  void ReadOperator();
  void ReadMarkup();
  void ReadXmlText();
  void SetError(const CQJValue& value);

  CScriptSourceReader* m_reader;
  const char16_t* m_chars = nullptr;
  int m_begin = 0;
  int m_end = 0;
  int m_lineLimit = 0;  // where the next line record starts
  int m_offset = 0;
  int m_lineIndex = 0;
  CScriptPositionInfo m_gapStart;
  CScriptPositionInfo m_tokenStart;
  CScriptToken m_token;
  int m_markCount = 0;
  std::vector<int> m_markOffsets;
  std::vector<CScriptPositionInfo> m_markPositions;
  std::vector<int> m_markNumbers;
};

// Keeps a stack of bracket marks across a token walk and says whether the
// innermost open bracket is a subscript ('[' after an operand; 'A' marks an
// array literal).
bool TrackBracketNesting(const CScriptToken& previous, std::vector<WORD>& stack, const CScriptToken& token);
