// CString: a string of UTF-16 code units. File formats, script semantics,
// caret positions and digests all count UTF-16 units, so this is the one
// text type of the core. Conversions to UTF-8 happen at OS and UI borders,
// and to the legacy ANSI code page where files store 8-bit text.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

class CString {
 public:
  using value_type = char16_t;

  CString() = default;
  CString(const char16_t* s) : m_s(s ? s : u"") {}
  CString(const char16_t* s, int n) : m_s(s, s + (n < 0 ? 0 : n)) {}
  CString(std::u16string_view s) : m_s(s) {}
  CString(const std::u16string& s) : m_s(s) {}
  CString(std::u16string&& s) : m_s(std::move(s)) {}
  CString(char16_t ch, int repeat = 1) : m_s(repeat < 0 ? 0 : repeat, ch) {}
  // Narrow literals are taken as UTF-8 so that sources can write "text".
  CString(const char* utf8) { *this = FromUtf8(utf8 ? std::string_view(utf8) : std::string_view()); }
  CString(const std::string& utf8) { *this = FromUtf8(utf8); }

  static CString FromUtf8(std::string_view utf8);
  // Bytes in the configured ANSI code page (Windows-1252 unless set otherwise).
  static CString FromAnsi(std::string_view bytes);
  // Latin-1: each byte is one code unit.
  static CString FromLatin1(std::string_view bytes);

  std::string ToUtf8() const;
  // Characters the code page cannot hold become '?'.
  std::string ToAnsi() const;

  // The code page used by FromAnsi/ToAnsi; an iconv name, "WINDOWS-1252" by default.
  static void SetAnsiCodePage(const std::string& iconvName);
  static std::string GetAnsiCodePage();

  int GetLength() const { return int(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char16_t GetAt(int i) const { return m_s[size_t(i)]; }
  void SetAt(int i, char16_t c) { m_s[size_t(i)] = c; }
  char16_t operator[](int i) const { return m_s[size_t(i)]; }
  const char16_t* c_str() const { return m_s.c_str(); }
  operator const char16_t*() const { return m_s.c_str(); }
  const std::u16string& str() const { return m_s; }
  std::u16string& str() { return m_s; }
  std::u16string_view view() const { return m_s; }

  CString& operator=(const char16_t* s) { m_s = s ? s : u""; return *this; }
  CString& operator=(char16_t c) { m_s.assign(1, c); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char16_t* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char16_t c) { m_s += c; return *this; }
  CString& operator+=(const char* utf8) { return *this += CString(utf8); }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char16_t* b) { return CString(a.m_s + (b ? b : u"")); }
  friend CString operator+(const char16_t* a, const CString& b) { return CString((a ? a : u"") + b.m_s); }
  friend CString operator+(const CString& a, char16_t b) { return CString(a.m_s + b); }
  friend CString operator+(char16_t a, const CString& b) { return CString(a + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
  friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
  friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

  // Ordinal comparison of code units: <0, 0, >0.
  int Compare(const CString& o) const;
  // Case-insensitive comparison (simple case folding of the BMP letters).
  int CompareNoCase(const CString& o) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  int Find(char16_t c, int start = 0) const;
  int Find(const CString& sub, int start = 0) const;
  int ReverseFind(char16_t c) const;
  int FindOneOf(const CString& set) const;

  int Replace(char16_t from, char16_t to);
  int Replace(const CString& from, const CString& to);
  int Remove(char16_t c);
  int Insert(int index, char16_t c);
  int Insert(int index, const CString& s);
  int Delete(int index, int count = 1);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char16_t c);
  CString& TrimLeft(char16_t c);
  CString& TrimRight(char16_t c);
  CString& TrimLeft(const CString& set);
  CString& TrimRight(const CString& set);

  // Token after `start` separated by any of `delims`; `start` moves past it,
  // and becomes -1 when there are no more tokens.
  CString Tokenize(const CString& delims, int& start) const;

  CString SpanIncluding(const CString& set) const;
  CString SpanExcluding(const CString& set) const;

  // Writable buffer of at least `minLength` units; ReleaseBuffer(-1) cuts at the first zero.
  char16_t* GetBuffer(int minLength = 0);
  void ReleaseBuffer(int newLength = -1);
  char16_t* GetBufferSetLength(int length);
  void Truncate(int length) { if (length >= 0 && size_t(length) < m_s.size()) m_s.resize(size_t(length)); }

  // Decimal text of an integer, independent of the locale.
  static CString FromInt(long long v);
  static CString FromUInt(unsigned long long v);

 private:
  std::u16string m_s;
};

// One code point appended in UTF-8 (1 to 4 bytes) or in UTF-16 (a unit, or a
// surrogate pair beyond the BMP). The point is not checked.
void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf16(std::u16string& out, char32_t cp);

// Lower and upper case of one UTF-16 unit (letters of the BMP, simple mapping).
char16_t ToLowerUnit(char16_t c);
char16_t ToUpperUnit(char16_t c);
bool IsSpaceUnit(char16_t c);

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
