#include "platform/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace numtext {

namespace {

// Large enough for any double in fixed form with a precision up to kMaxPrecision.
constexpr int kMaxPrecision = 350;
constexpr size_t kBufSize = 720;

std::string ToChars(double v, std::chars_format fmt, int precision) {
  char buf[kBufSize];
  precision = std::clamp(precision, 0, kMaxPrecision);
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
  return std::string(buf, r.ptr);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Copies the leading ASCII units of a UTF-16 text; positions stay the same.
std::string AsciiPrefix(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x80) break;
    out += char(c);
  }
  return out;
}

// Blanks and sign; returns the index of the digits, sets `negative`.
size_t SkipSign(std::string_view s, bool& negative, bool& hadSign) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  negative = hadSign = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    hadSign = true;
    ++i;
  }
  return i;
}

// What a from_chars call over `s` read: no number, a number out of range
// (end past its digits), or a number to take (Ok, end past it).
ParseResult Outcome(std::string_view s, const std::from_chars_result& r) {
  ParseResult res;
  if (r.ec == std::errc::invalid_argument) return res;
  res.end = size_t(r.ptr - s.data());
  res.status = r.ec == std::errc::result_out_of_range ? ParseStatus::OutOfRange : ParseStatus::Ok;
  return res;
}

template <class T>
ParseResult ParseInteger(std::string_view s, T& out, int base) {
  bool negative, hadSign;
  size_t i = SkipSign(s, negative, hadSign);
  if constexpr (std::is_unsigned_v<T>) {
    if (negative) return {};
  }
  size_t digits = i;
  if (base == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    // "0x" counts only when a hex digit follows; otherwise the number is "0".
    if (i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) digits = i + 2;
  }
  if (digits < s.size() && (s[digits] == '+' || s[digits] == '-')) return {};
  unsigned long long magnitude = 0;
  ParseResult res = Outcome(s, std::from_chars(s.data() + digits, s.data() + s.size(), magnitude, base));
  if (!res.ok()) return res;
  if constexpr (std::is_signed_v<T>) {
    using U = std::make_unsigned_t<T>;
    U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    if (magnitude > limit) {
      res.status = ParseStatus::OutOfRange;
      return res;
    }
    out = negative ? T(U(0) - U(magnitude)) : T(magnitude);
  } else {
    if (magnitude > std::numeric_limits<T>::max()) {
      res.status = ParseStatus::OutOfRange;
      return res;
    }
    out = T(magnitude);
  }
  return res;
}

}  // namespace

std::string FromInt(long long v) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string FromUInt(unsigned long long v) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string ToHex(unsigned long long v, bool upper) {
  char buf[24];
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, 16).ptr);
  if (upper)
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string FromDouble(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string Fixed(double v, int precision) { return ToChars(v, std::chars_format::fixed, precision); }
std::string General(double v, int precision) {
  return ToChars(v, std::chars_format::general, precision == 0 ? 1 : precision);
}
std::string Scientific(double v, int precision) { return ToChars(v, std::chars_format::scientific, precision); }

CString Widen(std::string_view ascii) {
  std::u16string s(ascii.size(), u'\0');
  for (size_t i = 0; i < ascii.size(); ++i) s[i] = char16_t(static_cast<unsigned char>(ascii[i]));
  return CString(std::move(s));
}

ParseResult ParseInt(std::string_view s, long long& out, int base) { return ParseInteger(s, out, base); }
ParseResult ParseInt(std::string_view s, int& out, int base) { return ParseInteger(s, out, base); }
ParseResult ParseUInt(std::string_view s, unsigned long long& out, int base) { return ParseInteger(s, out, base); }

ParseResult ParseDouble(std::string_view s, double& out) {
  bool negative, hadSign;
  size_t i = SkipSign(s, negative, hadSign);
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return {};
  double v = 0;
  ParseResult res = Outcome(s, std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general));
  if (!res.ok()) return res;
  out = negative ? -v : v;
  return res;
}

ParseResult ParseInt(std::u16string_view s, long long& out, int base) { return ParseInt(AsciiPrefix(s), out, base); }
ParseResult ParseInt(std::u16string_view s, int& out, int base) { return ParseInt(AsciiPrefix(s), out, base); }
ParseResult ParseUInt(std::u16string_view s, unsigned long long& out, int base) {
  return ParseUInt(AsciiPrefix(s), out, base);
}
ParseResult ParseDouble(std::u16string_view s, double& out) { return ParseDouble(AsciiPrefix(s), out); }

namespace {

bool OnlyBlanksFrom(std::u16string_view s, size_t pos) {
  for (; pos < s.size(); ++pos)
    if (!(s[pos] == u' ' || (s[pos] >= u'\t' && s[pos] <= u'\r'))) return false;
  return true;
}

}  // namespace

bool ToInt(std::u16string_view s, int& out) {
  int v = 0;
  auto r = ParseInt(s, v);
  if (!r.ok() || !OnlyBlanksFrom(s, r.end)) return false;
  out = v;
  return true;
}

bool ToDouble(std::u16string_view s, double& out) {
  double v = 0;
  auto r = ParseDouble(s, v);
  if (!r.ok() || !OnlyBlanksFrom(s, r.end)) return false;
  out = v;
  return true;
}

}  // namespace numtext

// ---------------------------------------------------------------------------
// Typed printf

namespace {

struct FormatSpecifier {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;      // -2: taken from an argument
  int precision = -1;  // -2: taken from an argument
  int lengthBits = 0;  // 8 for hh, 16 for h; 0 otherwise
  char conv = 0;
};

// Reads a conversion after '%'; `pos` moves past it. False when it cannot be read.
bool ReadSpecifier(std::u16string_view p, size_t& pos, FormatSpecifier& fmt) {
  size_t i = pos;
  for (; i < p.size(); ++i) {
    char16_t c = p[i];
    if (c == u'-') fmt.left = true;
    else if (c == u'+') fmt.plus = true;
    else if (c == u' ') fmt.space = true;
    else if (c == u'#') fmt.alt = true;
    else if (c == u'0') fmt.zero = true;
    else break;
  }
  auto number = [&](int& out) {
    if (i < p.size() && p[i] == u'*') {
      out = -2;
      ++i;
      return;
    }
    if (i >= p.size() || p[i] < u'0' || p[i] > u'9') return;
    long v = 0;
    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') {
      v = std::min(v * 10 + (p[i] - u'0'), 100000L);
      ++i;
    }
    out = int(v);
  };
  number(fmt.width);
  if (i < p.size() && p[i] == u'.') {
    ++i;
    fmt.precision = 0;
    number(fmt.precision);
  }
  // Length modifiers: hh h l ll L q j z t w, I, I32, I64.
  while (i < p.size()) {
    char16_t c = p[i];
    if (c == u'h') {
      fmt.lengthBits = fmt.lengthBits == 16 ? 8 : 16;
      ++i;
    } else if (c == u'l' || c == u'L' || c == u'q' || c == u'j' || c == u'z' || c == u't' || c == u'w') {
      ++i;
    } else if (c == u'I') {
      ++i;
      if (p.substr(i, 2) == u"32" || p.substr(i, 2) == u"64") i += 2;
    } else {
      break;
    }
  }
  if (i >= p.size()) return false;
  char16_t c = p[i];
  static constexpr std::u16string_view kConversions = u"diuoxXcCsSfFeEgG";
  if (kConversions.find(c) == std::u16string_view::npos) return false;
  fmt.conv = char(c);
  pos = i + 1;
  return true;
}

void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out += char16_t(static_cast<unsigned char>(c));
}

void Pad(std::u16string& out, size_t used, const FormatSpecifier& fmt, std::u16string_view body) {
  size_t width = fmt.width > 0 ? size_t(fmt.width) : 0;
  size_t fill = width > used ? width - used : 0;
  if (!fmt.left) out.append(fill, u' ');
  out += body;
  if (fmt.left) out.append(fill, u' ');
}

// Sign or prefix, then zeros, then digits; padded to the width.
void EmitNumber(std::u16string& out, const FormatSpecifier& fmt, std::string_view prefix, std::string_view digits,
                bool zeroPadAllowed) {
  size_t len = prefix.size() + digits.size();
  size_t width = fmt.width > 0 ? size_t(fmt.width) : 0;
  std::string body(prefix);
  if (fmt.zero && !fmt.left && zeroPadAllowed && width > len) body.append(width - len, '0');
  body += digits;
  std::u16string wide;
  AppendAscii(wide, body);
  Pad(out, wide.size(), fmt, wide);
}

unsigned long long LowBits(unsigned long long v, unsigned bits) {
  return bits >= 64 ? v : (v & ((1ull << bits) - 1));
}

long long SignExtend(unsigned long long v, unsigned bits) {
  if (bits >= 64) return (long long)v;
  unsigned long long top = 1ull << (bits - 1);
  return (long long)((LowBits(v, bits) ^ top) - top);
}

void FormatInteger(std::u16string& out, const FormatSpecifier& fmt, const FormatArg& arg) {
  bool isSigned = fmt.conv == 'd' || fmt.conv == 'i';
  bool argSigned = arg.kind != FormatArg::Kind::Unsigned;
  unsigned long long raw = arg.u;
  unsigned bits = arg.bits;
  if (arg.kind == FormatArg::Kind::Double) {
    double d = std::isnan(arg.d) ? 0.0 : std::trunc(arg.d);
    raw = (unsigned long long)(long long)std::clamp(d, -9223372036854775808.0, 9223372036854774784.0);
    bits = 64;
  }
  // hh and h narrow the value, as the callee of printf would see it.
  bool narrow = fmt.lengthBits && unsigned(fmt.lengthBits) < bits;
  if (narrow) bits = unsigned(fmt.lengthBits);
  bool negative = false;
  unsigned long long magnitude;
  if (isSigned && (argSigned || narrow)) {
    long long v = SignExtend(raw, bits);
    negative = v < 0;
    magnitude = negative ? 0ull - (unsigned long long)v : (unsigned long long)v;
  } else {
    magnitude = LowBits(raw, bits);
  }
  int base = 10;
  if (fmt.conv == 'o') base = 8;
  if (fmt.conv == 'x' || fmt.conv == 'X') base = 16;
  char buf[72];
  std::string digits(buf, std::to_chars(buf, buf + sizeof buf, magnitude, base).ptr);
  if (fmt.conv == 'X')
    for (char& c : digits) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (fmt.precision >= 0) {
    if (fmt.precision == 0 && magnitude == 0) digits.clear();
    if (digits.size() < size_t(fmt.precision)) digits.insert(0, size_t(fmt.precision) - digits.size(), '0');
  }
  std::string prefix;
  if (isSigned) {
    if (negative) prefix = "-";
    else if (fmt.plus) prefix = "+";
    else if (fmt.space) prefix = " ";
  } else if (fmt.alt && magnitude != 0) {
    if (base == 16) prefix = fmt.conv == 'X' ? "0X" : "0x";
    if (base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, 1, '0');
  }
  EmitNumber(out, fmt, prefix, digits, fmt.precision < 0);
}

// %g with '#': the %g choice between %e and %f, trailing zeros kept.
std::string GeneralKeepingZeros(double v, int precision) {
  int p = precision == 0 ? 1 : precision;
  std::string e = numtext::Scientific(v, p - 1);
  int exponent = std::atoi(e.c_str() + e.find('e') + 1);
  std::string s = (exponent < p && exponent >= -4) ? numtext::Fixed(v, p - 1 - exponent) : e;
  if (s.find('.') == std::string::npos) {
    size_t at = s.find('e');
    s.insert(at == std::string::npos ? s.size() : at, 1, '.');
  }
  return s;
}

void FormatFloating(std::u16string& out, const FormatSpecifier& fmt, double v) {
  int precision = fmt.precision < 0 ? 6 : fmt.precision;
  bool upper = fmt.conv == 'F' || fmt.conv == 'E' || fmt.conv == 'G';
  bool negative = std::signbit(v);
  double a = std::fabs(v);
  std::string digits;
  bool finite = std::isfinite(a);
  if (!finite) {
    digits = std::isnan(a) ? "nan" : "inf";
  } else {
    switch (fmt.conv) {
      case 'f': case 'F':
        digits = numtext::Fixed(a, precision);
        if (fmt.alt && precision == 0) digits += '.';
        break;
      case 'e': case 'E':
        digits = numtext::Scientific(a, precision);
        if (fmt.alt && precision == 0) digits.insert(1, 1, '.');
        break;
      default:
        digits = fmt.alt ? GeneralKeepingZeros(a, precision) : numtext::General(a, precision);
        break;
    }
  }
  if (upper)
    for (char& c : digits) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string prefix;
  if (negative) prefix = "-";
  else if (fmt.plus) prefix = "+";
  else if (fmt.space) prefix = " ";
  EmitNumber(out, fmt, prefix, digits, finite);
}

std::u16string PlainText(const FormatArg& arg) {
  switch (arg.kind) {
    case FormatArg::Kind::Text16: return std::u16string(arg.text16);
    case FormatArg::Kind::Text8: return CString::FromUtf8(arg.text8).str();
    case FormatArg::Kind::Signed: return numtext::Widen(numtext::FromInt(arg.i)).str();
    case FormatArg::Kind::Unsigned: return numtext::Widen(numtext::FromUInt(arg.u)).str();
    case FormatArg::Kind::Double: return numtext::Widen(numtext::FromDouble(arg.d)).str();
  }
  return {};
}

void FormatText(std::u16string& out, const FormatSpecifier& fmt, std::u16string text) {
  if (fmt.precision >= 0 && text.size() > size_t(fmt.precision)) text.resize(size_t(fmt.precision));
  Pad(out, text.size(), fmt, text);
}

void Apply(std::u16string& out, const FormatSpecifier& fmt, const FormatArg& arg) {
  bool isText = arg.kind == FormatArg::Kind::Text16 || arg.kind == FormatArg::Kind::Text8;
  switch (fmt.conv) {
    case 's': case 'S':
      FormatText(out, fmt, PlainText(arg));
      return;
    case 'c': case 'C': {
      std::u16string one;
      if (isText) {
        std::u16string t = PlainText(arg);
        if (!t.empty()) one = t.substr(0, 1);
      } else if (arg.kind == FormatArg::Kind::Double) {
        // A number out of the character range (negative, huge, NaN) gives
        // the low bits of its integer part, as an integer argument would.
        const double d = arg.d;
        const long long whole = std::isfinite(d) && std::fabs(d) < 9.0e18 ? static_cast<long long>(d) : 0;
        one = char16_t(static_cast<unsigned long long>(whole) & 0xFFFFu);
      } else {
        one = char16_t(arg.u);
      }
      FormatSpecifier plain = fmt;
      plain.precision = -1;
      FormatText(out, plain, one);
      return;
    }
    default:
      break;
  }
  if (isText) {
    FormatText(out, FormatSpecifier{.left = fmt.left, .width = fmt.width}, PlainText(arg));
    return;
  }
  if (std::string_view("fFeEgG").find(fmt.conv) != std::string_view::npos) {
    double v = arg.kind == FormatArg::Kind::Double ? arg.d
               : arg.kind == FormatArg::Kind::Signed ? double(arg.i)
                                                      : double(arg.u);
    FormatFloating(out, fmt, v);
  } else {
    FormatInteger(out, fmt, arg);
  }
}

int IntOf(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed: return int(std::clamp(a.i, -100000LL, 100000LL));
    case FormatArg::Kind::Unsigned: return int(std::min(a.u, 100000ULL));
    case FormatArg::Kind::Double: return std::isfinite(a.d) ? int(std::clamp(a.d, -1e5, 1e5)) : 0;
    default: return 0;
  }
}

}  // namespace

bool FormatOneSpecifier(std::u16string_view fmt, const FormatArg& arg, std::u16string& out) {
  size_t pos = (!fmt.empty() && fmt[0] == u'%') ? 1 : 0;
  FormatSpecifier s;
  if (!ReadSpecifier(fmt, pos, s) || pos != fmt.size() || s.width == -2 || s.precision == -2) return false;
  Apply(out, s, arg);
  return true;
}

CString FormatPrintfArgs(std::u16string_view p, const FormatArg* args, size_t count) {
  std::u16string out;
  out.reserve(p.size() + 16);
  size_t next = 0;
  size_t i = 0;
  while (i < p.size()) {
    size_t pct = p.find(u'%', i);
    if (pct == std::u16string_view::npos) {
      out += p.substr(i);
      break;
    }
    out += p.substr(i, pct - i);
    if (pct + 1 < p.size() && p[pct + 1] == u'%') {
      out += u'%';
      i = pct + 2;
      continue;
    }
    size_t pos = pct + 1;
    FormatSpecifier fmt;
    size_t need = 1;
    bool ok = ReadSpecifier(p, pos, fmt);
    if (ok) need += (fmt.width == -2) + (fmt.precision == -2);
    if (!ok || next + need > count) {
      // Kept as written: a visible mistake rather than a read past the arguments.
      out += p.substr(pct, (ok ? pos : pct + 1) - pct);
      i = ok ? pos : pct + 1;
      continue;
    }
    if (fmt.width == -2) {
      int w = IntOf(args[next++]);
      fmt.width = w < 0 ? -w : w;
      if (w < 0) fmt.left = true;
    }
    if (fmt.precision == -2) {
      int pr = IntOf(args[next++]);
      fmt.precision = pr < 0 ? -1 : pr;
    }
    Apply(out, fmt, args[next++]);
    i = pos;
  }
  return CString(std::move(out));
}
