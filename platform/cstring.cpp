/*
 * Implements a string of UTF-16 units: conversion from and to UTF-8, Latin-1 and an ANSI code
 * page, and searching, slicing and editing by unit index. UTF-8 input is decoded to code points
 * and stored through AppendUtf16, and ToUtf8 reverses this through AppendUtf8; code-page text goes
 * through iconv unless it is pure ASCII. Since positions count units, a slice can split a
 * surrogate pair, and ToUtf8 then writes U+FFFD for the lone half. The state shared between
 * strings is the code page name, guarded by a mutex, and a locale object built on first use.
 */
#include "platform/cstring.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <vector>

namespace {

locale_t Utf8Locale() {
  // Case mapping must not depend on the user's locale; C.UTF-8 gives the
  // plain Unicode simple mappings everywhere.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    // Where C.UTF-8 is not installed, the plain C locale still gives the calls a locale, though
    // letters beyond ASCII may then stay unmapped.
    if (!l) l = newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr));
    return l;
  }();
  return loc;
}

// Guards g_codePage. Readers take a copy under the lock, so the conversion itself runs without
// holding it.
std::mutex g_codePageMutex;
std::string g_codePage = "WINDOWS-1252";

// Converts with iconv; characters that do not convert become `bad`.
std::string IconvConvert(const std::string& to, const std::string& from, const char* in, size_t inLen,
                         size_t unit, const char* bad, size_t badLen) {
  std::string out;
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  // A code page name that iconv does not know gives an empty result, not an error.
  if (cd == iconv_t(-1)) return out;
  // Four output bytes per input byte plus 16, so 3 bytes of input get room for 28; longer output
  // is handled by the E2BIG turn below.
  std::vector<char> buf(inLen * 4 + 16);
  char* src = const_cast<char*>(in);
  size_t left = inLen;
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf.data(), size_t(dst - buf.data()));
    if (r == size_t(-1)) {
      // iconv has already advanced src and left past what it converted, and that output is in
      // `out`, so the next turn resumes with the buffer free again.
      if (errno == E2BIG) continue;
      // Invalid or unconvertible input: substitute and skip one unit.
      out.append(bad, badLen);
      // The minimum keeps `left` from wrapping when the input ends in half a unit. A surrogate
      // pair the code page cannot hold takes two turns, one per half, and so becomes two
      // replacements.
      size_t skip = std::min(unit, left);
      src += skip;
      left -= skip;
      // Puts the converter back in its initial state, so the skipped unit does not affect the next
      // one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 02 and 2C, giving the bytes E2 82 AC.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves F600: the upper ten bits, 3D, give D83D and the lower ten, 200, give DE00.
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
  } else {
    out += char16_t(cp);
  }
}

char16_t ToLowerUnit(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
  // Half of a surrogate pair is no letter by itself, so letters beyond the BMP keep their case.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  wint_t r = towlower_l(wint_t(c), Utf8Locale());
  // A mapping that does not fit one unit is dropped, so changing case never changes a string's
  // length.
  return r <= 0xFFFF ? char16_t(r) : c;
}

char16_t ToUpperUnit(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  wint_t r = towupper_l(wint_t(c), Utf8Locale());
  return r <= 0xFFFF ? char16_t(r) : c;
}

bool IsSpaceUnit(char16_t c) {
  if (c < 0x80) return c == ' ' || (c >= 9 && c <= 13);
  return iswspace_l(wint_t(c), Utf8Locale()) != 0;
}

// The lead byte gives the sequence length and the top bits. Malformed input yields one U+FFFD and
// advances a single byte, so decoding picks up again at the next valid lead: E2 82 41 becomes
// U+FFFD, U+FFFD, "A".
CString CString::FromUtf8(std::string_view s) {
  CString r;
  r.m_s.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
    else { r.m_s += u'\xFFFD'; ++i; continue; }
    // Must come before the loop below, which reads up to n - 1 bytes beyond i.
    if (i + n > s.size()) { r.m_s += u'\xFFFD'; ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are invalid.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is the smallest value that needs n bytes: C0 80 decodes to 0 with n = 2, below 0x80,
    // and is rejected.
    if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      r.m_s += u'\xFFFD';
      ++i;
      continue;
    }
    AppendUtf16(r.m_s, cp);
    i += n;
  }
  return r;
}

std::string CString::ToUtf8() const {
  std::string out;
  out.reserve(m_s.size());
  for (size_t i = 0; i < m_s.size(); ++i) {
    char32_t c = m_s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < m_s.size() && m_s[i + 1] >= 0xDC00 && m_s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (m_s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

CString CString::FromLatin1(std::string_view bytes) {
  CString r;
  r.m_s.resize(bytes.size());
  // The cast prevents sign extension where char is signed: byte E9 must become 00E9, not FFE9.
  for (size_t i = 0; i < bytes.size(); ++i) r.m_s[i] = static_cast<unsigned char>(bytes[i]);
  return r;
}

// Applies to later conversions in the whole process; an empty name restores the default. Existing
// strings hold UTF-16 and do not change.
void CString::SetAnsiCodePage(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  g_codePage = name.empty() ? "WINDOWS-1252" : name;
}

std::string CString::GetAnsiCodePage() {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  return g_codePage;
}

CString CString::FromAnsi(std::string_view bytes) {
  // Pure ASCII, including empty input, bypasses iconv. This relies on the code page agreeing with
  // ASCII below 0x80.
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return FromLatin1(bytes);
  static const char kReplacement[] = "\xFD\xFF";  // U+FFFD in UTF-16LE
  std::string u16 = IconvConvert("UTF-16LE", GetAnsiCodePage(), bytes.data(), bytes.size(), 1, kReplacement, 2);
  CString r;
  r.m_s.resize(u16.size() / 2);
  for (size_t i = 0; i < r.m_s.size(); ++i)
    r.m_s[i] = char16_t(static_cast<unsigned char>(u16[2 * i]) | (static_cast<unsigned char>(u16[2 * i + 1]) << 8));
  return r;
}

std::string CString::ToAnsi() const {
  bool ascii = std::all_of(m_s.begin(), m_s.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) return std::string(m_s.begin(), m_s.end());
  std::string le;
  le.reserve(m_s.size() * 2);
  for (char16_t c : m_s) {
    // Low byte first, to match the "UTF-16LE" named below whatever the host's byte order.
    le += char(c & 0xFF);
    le += char(c >> 8);
  }
  return IconvConvert(GetAnsiCodePage(), "UTF-16LE", le.data(), le.size(), 2, "?", 1);
}

// The order is by unit, so characters beyond the BMP, stored as D800 to DFFF, sort before U+E000
// to U+FFFF.
int CString::Compare(const CString& o) const {
  int c = m_s.compare(o.m_s);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Units are compared in lower case, so "_" (5F) sorts before "A" (taken as 61), the reverse of
// Compare. When one string is a prefix of the other, the shorter comes first.
int CString::CompareNoCase(const CString& o) const {
  size_t n = std::min(m_s.size(), o.m_s.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t a = ToLowerUnit(m_s[i]);
    char16_t b = ToLowerUnit(o.m_s[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_s.size() == o.m_s.size()) return 0;
  return m_s.size() < o.m_s.size() ? -1 : 1;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// A negative `first` becomes 0 without shortening `count`: Mid(-2, 3) of "abcdef" is "abc". A
// count past the end is cut by substr.
CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  return CString(m_s.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_s.substr(0, size_t(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  // Also keeps the subtraction below from wrapping.
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - size_t(count)));
}

int CString::Find(char16_t c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = m_s.find(c, size_t(start));
  return p == std::u16string::npos ? -1 : int(p);
}

int CString::Find(const CString& sub, int start) const {
  // Unlike the single-unit search, a start equal to the length is allowed, so an empty `sub` is
  // found at the very end.
  if (start < 0 || start > GetLength()) return -1;
  size_t p = m_s.find(sub.m_s, size_t(start));
  return p == std::u16string::npos ? -1 : int(p);
}

int CString::ReverseFind(char16_t c) const {
  size_t p = m_s.rfind(c);
  return p == std::u16string::npos ? -1 : int(p);
}

int CString::FindOneOf(const CString& set) const {
  size_t p = m_s.find_first_of(set.m_s);
  return p == std::u16string::npos ? -1 : int(p);
}

int CString::Replace(char16_t from, char16_t to) {
  int n = 0;
  for (auto& c : m_s)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(const CString& from, const CString& to) {
  // An empty pattern would match without moving `pos`, and the loop would never end.
  if (from.IsEmpty()) return 0;
  int n = 0;
  std::u16string out;
  size_t pos = 0;
  for (;;) {
    size_t p = m_s.find(from.m_s, pos);
    if (p == std::u16string::npos) break;
    out.append(m_s, pos, p - pos);
    out += to.m_s;
    // The search resumes after the match in the old text, so inserted text is not searched again:
    // "a" to "aa" in "aba" gives "aabaa" and returns 2.
    pos = p + from.m_s.size();
    ++n;
  }
  if (n) {
    out.append(m_s, pos, std::u16string::npos);
    m_s.swap(out);
  }
  return n;
}

int CString::Remove(char16_t c) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return int(before - m_s.size());
}

int CString::Insert(int index, char16_t c) { return Insert(index, CString(c)); }

// An index outside the string is clamped to the nearer end. Returns the new length, as Delete
// does.
int CString::Insert(int index, const CString& s) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_s.insert(size_t(index), s.m_s);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_s.erase(size_t(index), size_t(count));
  return GetLength();
}

CString& CString::MakeUpper() {
  for (auto& c : m_s) c = ToUpperUnit(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_s) c = ToLowerUnit(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsSpaceUnit(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && IsSpaceUnit(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

// Trimming the right end first leaves TrimLeft fewer units to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t c) { return TrimRight(c).TrimLeft(c); }
CString& CString::TrimLeft(char16_t c) { return TrimLeft(CString(c)); }
CString& CString::TrimRight(char16_t c) { return TrimRight(CString(c)); }

CString& CString::TrimLeft(const CString& set) {
  size_t p = m_s.find_first_not_of(set.m_s);
  m_s.erase(0, p == std::u16string::npos ? m_s.size() : p);
  return *this;
}

CString& CString::TrimRight(const CString& set) {
  size_t p = m_s.find_last_not_of(set.m_s);
  m_s.resize(p == std::u16string::npos ? 0 : p + 1);
  return *this;
}

// Runs of delimiters count as one, so no empty token is returned: "a,,b" split at "," gives "a"
// with start 2, then "b" with start 4, then an empty string with start -1. Callers loop until
// start is negative; further calls then leave it so.
CString CString::Tokenize(const CString& delims, int& start) const {
  if (start < 0) return CString();
  size_t b = m_s.find_first_not_of(delims.m_s, size_t(start));
  if (b == std::u16string::npos || start >= GetLength()) {
    start = -1;
    return CString();
  }
  size_t e = m_s.find_first_of(delims.m_s, b);
  if (e == std::u16string::npos) e = m_s.size();
  // Steps over the delimiter that ended the token; at the end of the string there is none to step
  // over.
  start = int(e + (e < m_s.size() ? 1 : 0));
  return CString(m_s.substr(b, e - b));
}

CString CString::SpanIncluding(const CString& set) const {
  size_t p = m_s.find_first_not_of(set.m_s);
  return Left(p == std::u16string::npos ? GetLength() : int(p));
}

CString CString::SpanExcluding(const CString& set) const {
  size_t p = m_s.find_first_of(set.m_s);
  return Left(p == std::u16string::npos ? GetLength() : int(p));
}

// Growing fills with zeros and changes the length at once, so "abc" with minLength 10 has length
// 10 until ReleaseBuffer cuts it. The pointer holds only until the string is next resized or
// reallocated.
char16_t* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_s.resize(size_t(minLength));
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    size_t z = m_s.find(u'\0');
    if (z != std::u16string::npos) m_s.resize(z);
  } else if (size_t(newLength) <= m_s.size()) {
    m_s.resize(size_t(newLength));
  }
}

// Sets the exact length, cutting or zero-filling, so the caller can fill the units without a
// terminator or a ReleaseBuffer call.
char16_t* CString::GetBufferSetLength(int length) {
  m_s.resize(size_t(length < 0 ? 0 : length));
  return m_s.data();
}

CString CString::FromInt(long long v) {
  char buf[32];
  // A 64-bit value needs at most 20 characters, sign included, so the buffer suffices. to_chars
  // writes no terminator; r.ptr marks the end.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return FromLatin1(std::string_view(buf, size_t(r.ptr - buf)));
}

CString CString::FromUInt(unsigned long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return FromLatin1(std::string_view(buf, size_t(r.ptr - buf)));
}
