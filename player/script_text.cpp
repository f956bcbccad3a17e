/*
 * Converts script text between the engine's bytes and UTF-16 and, on top of that, counts, cuts,
 * escapes and hashes it. The `utf8` flag picks the reading throughout: UTF-8 when set, the ANSI
 * code page when not. Character positions are UTF-16 units in the first case and bytes in the
 * second, so counting and cutting must agree on that unit. The SText methods at the end keep
 * converted units and counts in the block shared by copies of a text, so repeated string
 * operations don't convert again.
 */
#include "player/script_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cstring.h"
#include "player/script_value.h"

// A text that parses as a number is judged by that number, so "0" is false, and a NaN result
// counts as true. The words are tried when parsing fails.
bool ToBoolean(std::string_view text) {
  double x;
  if (StringToNumber(text, x, true)) return x != 0 || std::isnan(x);
  return EqualsNoCase(text, "true") || EqualsNoCase(text, "yes");
}

// Folds A-Z alone; bytes from 0x80 up must match exactly, whatever the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

// Both conversions write into a string sized for the longest result and
// cut it to what they wrote: a script's long text (a log grown a line a
// frame) is converted at memory speed, not a character push at a time.
std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out(s.size(), u'\0');  // never more units than bytes
  char16_t* o = out.data();
  size_t j = 0;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = uint8_t(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) {
      o[j++] = c;
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else {
      o[j++] = 0xFFFD;
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text becomes a single U+FFFD and ends the loop, so the
    // reads below stay inside `s`.
    if (i + size_t(n) > s.size()) {
      o[j++] = 0xFFFD;
      break;
    }
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      const uint8_t t = uint8_t(s[i + size_t(k)]);
      if ((t & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (t & 0x3F);
    }
    if (!ok) {
      o[j++] = 0xFFFD;
      // Skips the lead byte alone, so the byte that broke the sequence is read afresh: E2 41 gives
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    i += size_t(n);
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose high bits 0x3D give D83D and
      // low ten bits 0x200 give DE00.
      cp -= 0x10000;
      o[j++] = char16_t(0xD800 + (cp >> 10));
      o[j++] = char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      o[j++] = char16_t(cp);
    }
  }
  out.resize(j);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out(s.size() * 3, '\0');  // three bytes a unit at most (a pair takes four)
  char* o = out.data();
  size_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp < 0x80) {
      o[j++] = char(cp);
      continue;
    }
    // A surrogate without its partner falls through to the three-byte form, which Utf8ToUtf16
    // reads back as the same unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x800) {
      o[j++] = char(0xC0 | (cp >> 6));
      o[j++] = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      o[j++] = char(0xE0 | (cp >> 12));
      o[j++] = char(0x80 | ((cp >> 6) & 0x3F));
      o[j++] = char(0x80 | (cp & 0x3F));
    } else {
      o[j++] = char(0xF0 | (cp >> 18));
      o[j++] = char(0x80 | ((cp >> 12) & 0x3F));
      o[j++] = char(0x80 | ((cp >> 6) & 0x3F));
      o[j++] = char(0x80 | (cp & 0x3F));
    }
  }
  out.resize(j);
  return out;
}

std::u16string AnsiToUtf16(std::string_view s) {
  bool ascii = true;
  for (char c : s)
    if (uint8_t(c) >= 0x80) ascii = false;
  // Pure ASCII is the same in both forms, so it skips the code page conversion.
  if (ascii) return std::u16string(s.begin(), s.end());
  const CString w = CString::FromAnsi(s);
  return std::u16string(w.c_str(), size_t(w.GetLength()));
}

std::string Utf16ToAnsi(std::u16string_view s) {
  bool ascii = true;
  for (char16_t c : s)
    if (c >= 0x80) ascii = false;
  if (ascii) return std::string(s.begin(), s.end());
  return CString(s.data(), int(s.size())).ToAnsi();
}

std::u16string EngineToWide(std::string_view s, bool utf8) { return utf8 ? Utf8ToUtf16(s) : AnsiToUtf16(s); }
std::string WideToEngine(std::u16string_view s, bool utf8) { return utf8 ? Utf16ToUtf8(s) : Utf16ToAnsi(s); }

std::string CharOfCode(double number, bool utf8, bool multibyte) {
  // The range is tested before the cast because converting NaN or an out-of-range double to an
  // integer is undefined in C++. 65.9 gives 65.
  const int32_t code = number == number && number < 2147483648.0 && number >= -2147483648.0 ? int32_t(number) : 0;
  if (utf8) {
    const char16_t c = char16_t(code & 0xFFFF);
    return c ? Utf16ToUtf8(std::u16string(1, c)) : std::string();
  }
  // High byte first: 0x8140 becomes the bytes 81 40.
  if (multibyte && code >= 256) return std::string{char((code >> 8) & 0xFF), char(code & 0xFF)};
  const char c = char(code & 0xFF);
  return c ? std::string(1, c) : std::string();
}

int TextCharCount(std::string_view s, bool utf8) {
  if (!utf8) return int(s.size());
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t c = uint8_t(s[i]);
    // Continuation bytes add nothing and a four-byte lead adds two, matching the units Utf8ToUtf16
    // makes of well-formed text.
    if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

std::string TextSubstring(std::string_view s, int start, int count, bool utf8) {
  const int c = TextCharCount(s, utf8);
  if (start < 0) start = 0;
  if (start > c) start = c;
  const int remaining = c - start;
  // A negative count means up to the end. Comparing with `remaining` avoids a `start + count` that
  // could overflow: "hello" from 3 for 10 gives "lo".
  if (count < 0 || count > remaining) count = remaining;
  if (!utf8) return std::string(s.substr(size_t(start), size_t(count)));
  const std::u16string w = Utf8ToUtf16(s);
  return Utf16ToUtf8(std::u16string_view(w).substr(size_t(start), size_t(count)));
}

bool HasSchemeWithoutPath(std::string_view url) {
  const size_t p = url.find("://");
  if (p == std::string_view::npos) return false;
  return url.find('/', p + 3) == std::string_view::npos;
}

std::string UrlEncode(std::string_view s, bool plusForSpace) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // Unsigned, so that `c >> 4` stays within 0 to 15 as an index for bytes from 0x80 up.
    const uint8_t c = uint8_t(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(char(c));
    } else if (c == ' ' && plusForSpace) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string PercentDecode(std::string_view s) {
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must exist and be hex; otherwise the '%' is copied as it stands, as in "100%" or
    // "%4".
    if (s[i] == '%' && i + 2 < s.size() && digit(s[i + 1]) >= 0 && digit(s[i + 2]) >= 0) {
      out += char(digit(s[i + 1]) * 16 + digit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string UrlEncodeVariables(const std::vector<std::pair<std::string, std::string>>& vars) {
  std::string out;
  bool first = true;
  for (const auto& [name, value] : vars) {
    // Skipped before `first` is cleared, so a nameless leading pair leaves no stray '&'.
    if (name.empty()) continue;
    if (!first) out.push_back('&');
    first = false;
    out += UrlEncode(name);
    out.push_back('=');
    out += UrlEncode(value);
  }
  return out;
}

namespace {
// Multiplies and adds in unsigned arithmetic, where overflow wraps; in signed arithmetic it would
// be undefined.
int32_t HashNoise(int32_t x) {
  auto u32 = [](int64_t v) { return uint32_t(v); };
  const int32_t t = int32_t(u32((int64_t(uint32_t(x) << 13) ^ x)) - u32(x >> 21));
  const uint32_t tt = uint32_t(t);
  const uint32_t inner = (tt * tt * 15731u + 789221u) * tt - 771171059u;
  const int32_t u = int32_t((inner & 0x7FFFFFFFu) + tt);
  return int32_t(((uint32_t(u) << 13) ^ uint32_t(u)) - uint32_t(u >> 21));
}
}  // namespace

int SRandom::Next(int n) {
  // Zero would shift to zero forever, so it can't be a state.
  if (m_state == 0) m_state = 1;
  // Steps even when `n` gives no range, so such a call still moves the sequence on. State 2
  // becomes 1, and 1 becomes 0xA3000000.
  m_state = (m_state & 1) ? ((m_state >> 1) ^ 0xA3000000u) : (m_state >> 1);
  if (n <= 0) return 0;
  // Clearing the top bit before the remainder keeps the result within 0 to n - 1.
  return int((uint32_t(HashNoise(int32_t(m_state * 71u))) & 0x7FFFFFFFu) % uint32_t(n));
}

void AppendXmlEscaped(std::string_view s, std::string& out) {
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c; break;
    }
  }
}

// ---- shared texts ----

const std::string& SText::Empty() {
  // str() hands out a reference, so an empty text needs a string that outlives the call.
  static const std::string empty;
  return empty;
}

std::string SText::Release() {
  std::string out;
  // Moves the bytes when this is the sole holder; otherwise copies, since the other holders still
  // read them.
  if (m_shared && m_shared.use_count() == 1) out = std::move(m_shared->bytes);
  else out = str();
  m_shared.reset();
  return out;
}

std::shared_ptr<const std::u16string> SText::Wide(bool utf8) const {
  if (!m_shared) return std::make_shared<const std::u16string>();
  // A reference into the shared block, so filling it serves the copies of this text too. The
  // returned pointer keeps the units alive even if the text is then reassigned.
  std::shared_ptr<const std::u16string>& kept = m_shared->wide[utf8 ? 1 : 0];
  if (!kept) kept = std::make_shared<const std::u16string>(EngineToWide(m_shared->bytes, utf8));
  return kept;
}

int SText::CharCount(bool utf8) const {
  if (!m_shared) return 0;
  int& kept = m_shared->count[utf8 ? 1 : 0];
  // -1 marks a count not yet made; zero can't serve as the mark, being a possible result.
  if (kept < 0) kept = TextCharCount(m_shared->bytes, utf8);
  return kept;
}
