// Numbers to text and back, independent of the locale (the decimal point is
// always '.'), with the results printf gives in the C locale.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cstring.h"

namespace numtext {

std::string FromInt(long long v);                                   // "%lld"
std::string FromUInt(unsigned long long v);                         // "%llu"
std::string ToHex(unsigned long long v, bool upper = false);        // "%llx" / "%llX"
// Shortest text that reads back as the same double: "0.1", "1e+20", "-0".
std::string FromDouble(double v);
std::string Fixed(double v, int precision = 6);                     // "%.*f"
std::string General(double v, int precision = 6);                   // "%.*g"
std::string Scientific(double v, int precision = 6);                // "%.*e"

// ASCII text as a CString.
CString Widen(std::string_view ascii);

enum class ParseStatus { Ok, NoNumber, OutOfRange };

struct ParseResult {
  ParseStatus status = ParseStatus::NoNumber;
  // Index just past the number (0 when there is none).
  size_t end = 0;
  bool ok() const { return status == ParseStatus::Ok; }
};

// Leading blanks and a '+' or '-' sign are accepted; base 16 also takes a
// "0x" prefix. The value is left alone unless the result is Ok. Parsing
// stops at the first character that cannot continue the number.
ParseResult ParseInt(std::string_view s, long long& out, int base = 10);
ParseResult ParseInt(std::string_view s, int& out, int base = 10);
ParseResult ParseUInt(std::string_view s, unsigned long long& out, int base = 10);
// Decimal or exponent form, "inf" and "nan" (not hexadecimal floats).
ParseResult ParseDouble(std::string_view s, double& out);
ParseResult ParseInt(std::u16string_view s, long long& out, int base = 10);
ParseResult ParseInt(std::u16string_view s, int& out, int base = 10);
ParseResult ParseUInt(std::u16string_view s, unsigned long long& out, int base = 10);
ParseResult ParseDouble(std::u16string_view s, double& out);

// True when the whole text, blanks around it aside, is one number.
bool ToInt(std::u16string_view s, int& out);
bool ToDouble(std::u16string_view s, double& out);

}  // namespace numtext

// One argument of the typed printf and message formatters: integers keep
// their width (so "%x" of -1 as int is ffffffff), doubles, and UTF-16 or
// UTF-8 text. Text arguments refer to the caller's storage.
struct FormatArg {
  enum class Kind : unsigned char { Signed, Unsigned, Double, Text16, Text8 };
  Kind kind = Kind::Signed;
  unsigned char bits = 32;
  union {
    long long i;
    unsigned long long u;
    double d;
  };
  std::u16string_view text16;
  std::string_view text8;

  FormatArg() : i(0) {}
  FormatArg(bool v) : kind(Kind::Signed), bits(32), i(v ? 1 : 0) {}
  template <std::integral T>
  FormatArg(T v)
      : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bits(sizeof(T) * 8) {
    if constexpr (std::is_signed_v<T>) i = v;
    else u = v;
  }
  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(double v) : kind(Kind::Double), d(v) {}
  FormatArg(float v) : kind(Kind::Double), d(v) {}
  FormatArg(const CString& s) : kind(Kind::Text16), i(0), text16(s.view()) {}
  FormatArg(const char16_t* s) : kind(Kind::Text16), i(0), text16(s ? s : u"") {}
  FormatArg(std::u16string_view s) : kind(Kind::Text16), i(0), text16(s) {}
  FormatArg(const std::u16string& s) : kind(Kind::Text16), i(0), text16(s) {}
  FormatArg(const char* utf8) : kind(Kind::Text8), i(0), text8(utf8 ? utf8 : "") {}
  FormatArg(std::string_view utf8) : kind(Kind::Text8), i(0), text8(utf8) {}
  FormatArg(const std::string& utf8) : kind(Kind::Text8), i(0), text8(utf8) {}
};

// printf over typed arguments, in UTF-16: flags "-+ #0", width and precision
// (also '*'), length modifiers (accepted; hh and h narrow), conversions
// d i u o x X c s S f F e E g G, and "%%". A conversion that does not fit its
// argument converts the argument (a double for %d is truncated, a number for
// %s is written in its plain form, text for a number conversion is written
// as text). A conversion without an argument, or one that cannot be read,
// stays in the result as written.
CString FormatPrintfArgs(std::u16string_view pattern, const FormatArg* args, size_t count);

template <class... A>
CString FormatPrintf(const CString& pattern, const A&... args) {
  const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)...};
  return FormatPrintfArgs(pattern.view(), list, sizeof...(A));
}

// One printf conversion ("%" is optional: "5.2f", "%08X", "ls"), applied to
// one argument; false when the conversion cannot be read.
bool FormatOneSpecifier(std::u16string_view fmt, const FormatArg& arg, std::u16string& out);
