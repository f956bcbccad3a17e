/*
 * Turns numbers, strings and names into script, XML or URL text and back, and computes the easing
 * of animated values. Number parsing ends in one of two scanners, ToULong32 and ParseDecimal,
 * which report through `end` how far they read, so that a caller can insist on a full match or
 * accept a prefix. The identifier and object name makers start from MakeIdentifier and differ in
 * which word tests make them append "_". Those tests sit in g_wordTests, the one piece of shared
 * state, so the same name can give another result once SetScriptWordTests has run.
 * EaseLerpColorTransform takes its factors from EasingValue, which turns a step number into the
 * argument of EaseCurve.
 */
#include "model/util/script_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/hex_digits.h"
#include "platform/file.h"

namespace {

ScriptWordTests g_wordTests;

// A null pointer counts as "no", so callers need not check whether the tests have been registered.
bool Test(bool (*fn)(const CString&), const CString& word) { return fn != nullptr && fn(word); }

bool EqualsNoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(CString(b)) == 0; }

bool StartsWithNoCase(const CString& s, const char16_t* prefix) {
  CString p(prefix);
  return s.GetLength() >= p.GetLength() && s.Left(p.GetLength()).CompareNoCase(p) == 0;
}

// The C library's unsigned long conversion of a 32-bit platform: optional
// white space and sign, an optional "0x" in base 16, digits; saturates at
// 0xFFFFFFFF; a minus sign negates modulo 2^32. `end` receives the index
// after the last character used (0 when no digit was read).
DWORD ToULong32(const std::u16string_view s, int base, size_t& end) {
  size_t i = 0;
  while (i < s.size() && IsSpaceUnit(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  // The prefix is skipped only when a hex digit follows it. For "0x" or "0xg" the scan reads just
  // the "0" and `end` becomes 1, which a caller that needs the whole text sees as a failure.
  if (base == 16 && i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') && i + 2 < s.size() &&
      IsHexDigit(s[i + 2])) {
    i += 2;
  }
  unsigned long long value = 0;
  bool overflow = false;
  size_t digitsStart = i;
  for (; i < s.size(); ++i) {
    int d;
    char16_t c = s[i];
    if (base == 16) {
      d = HexDigitValue(c);
      if (d < 0) break;
    } else {
      if (c < u'0' || c > u'9') break;
      d = c - u'0';
    }
    // Once the limit is passed the value is frozen, but the digits are still consumed so that
    // `end` lies behind the whole number. The 64-bit accumulator cannot wrap, because it is at
    // most 0xFFFFFFFF before each multiplication.
    if (!overflow) {
      value = value * unsigned(base) + unsigned(d);
      if (value > 0xFFFFFFFFull) overflow = true;
    }
  }
  // Compared with the start of the digits, not of the text, so white space, a sign or both without
  // a digit also report 0.
  if (i == digitsStart) {
    end = 0;
    return 0;
  }
  end = i;
  // Saturation is decided before the sign: "-4294967296" gives 0xFFFFFFFF, while "-4294967295"
  // still fits and is negated to 1.
  if (overflow) return 0xFFFFFFFFu;
  DWORD v = DWORD(value);
  return negative ? DWORD(0u - v) : v;
}

// A decimal floating-point number with optional fraction and exponent, after
// optional white space. Returns false when no number starts there; `end` is
// the index after the number.
bool ParseDecimal(std::u16string_view s, double& out, size_t& end) {
  size_t i = 0;
  while (i < s.size() && IsSpaceUnit(s[i])) ++i;
  // Collects only characters that the number grammar allows, as plain chars for from_chars. Words
  // such as "inf" or "nan", which from_chars would take, never reach it.
  std::string ascii;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += char(s[i++]);
  size_t mantissaDigits = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    ascii += char(s[i++]);
    ++mantissaDigits;
  }
  if (i < s.size() && s[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      ascii += char(s[i++]);
      ++mantissaDigits;
    }
  }
  // Digits on either side of the point are enough: ".5" and "5." are numbers, "." and "+" are not.
  // On failure `out` and `end` keep the caller's values.
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    // The exponent is read with its own index and taken over only when it has a digit. In "2em"
    // the number is 2 and `end` is 1, in front of the "e".
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += char(s[j++]);
    size_t expDigits = 0;
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
      exp += char(s[j++]);
      ++expDigits;
    }
    if (expDigits > 0) {
      ascii += exp;
      i = j;
    }
  }
  end = i;
  const char* first = ascii.data();
  // from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  double v = 0;
  auto res = std::from_chars(first, ascii.data() + ascii.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as the C library does: the
    // decimal magnitude tells which.
    long long magnitude = 0;
    // The magnitude is the place of the decimal point relative to the first nonzero digit, plus
    // the exponent. "12e400" gives 2 + 400 = 402, hence infinity; "0.001e-400" gives -2 - 400 =
    // -402, hence zero.
    size_t p = ascii[0] == '-' || ascii[0] == '+' ? 1 : 0;
    size_t ePos = ascii.find('e');
    std::string mantissa = ascii.substr(p, ePos == std::string::npos ? std::string::npos : ePos - p);
    size_t dot = mantissa.find('.');
    std::string intPart = mantissa.substr(0, dot);
    size_t firstNonZero = intPart.find_first_not_of('0');
    if (firstNonZero != std::string::npos) {
      magnitude = (long long)(intPart.size() - firstNonZero);
    } else if (dot != std::string::npos) {
      std::string frac = mantissa.substr(dot + 1);
      size_t nz = frac.find_first_not_of('0');
      magnitude = nz == std::string::npos ? -1000000 : -(long long)nz;
    }
    if (ePos != std::string::npos) {
      const char* e = ascii.c_str() + ePos + 1;
      long long ev = 0;
      bool eneg = *e == '-';
      if (*e == '-' || *e == '+') ++e;
      // Stops accumulating once the exponent has reached 100000000, so that a very long one cannot
      // overflow; its size is beyond doubt by then.
      for (; *e && ev < 100000000; ++e) ev = ev * 10 + (*e - '0');
      magnitude += eneg ? -ev : ev;
    }
    v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (ascii[0] == '-') v = -v;
  }
  out = v;
  return true;
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2. NaN gives 0. The limits are
// tested before the cast because converting a double outside the range of int is undefined.
int ClampRoundHalfUp(double v) {
  double r = std::floor(v + 0.5);
  if (std::isnan(r)) return 0;
  if (r >= double(INT_MAX)) return INT_MAX;
  if (r <= double(INT_MIN)) return INT_MIN;
  return int(r);
}

bool IsIdentifierUnit(char16_t c) { return IsLetterUnit(c) || IsDigitUnit(c) || c == u'_' || c == u'$'; }

}  // namespace

// Replaces the whole set at once; a member left null in `tests` switches that test off, even if it
// was set before.
void SetScriptWordTests(const ScriptWordTests& tests) { g_wordTests = tests; }
const ScriptWordTests& GetScriptWordTests() { return g_wordTests; }

CString FormatScriptNumber(double value) {
  if (std::isnan(value)) return CString(u"NaN");
  // Also catches negative zero, which compares equal to 0 and is written without a sign.
  if (value == 0) return CString(u"0");
  // Recurses once at most, as the negated value is positive; the code below can then rely on a
  // value above zero.
  if (value < 0) return CString(u"-") + FormatScriptNumber(-value);
  if (std::isinf(value)) return CString(u"Infinity");

  char buf[64];
  // One digit before the point and 14 after it make 15 significant digits. This hides binary
  // rounding noise: 0.1 + 0.2 is written as "0.3".
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string text(buf, res.ptr);
  // d.dddddddddddddde[+-]xx
  size_t ePos = text.find('e');
  std::string digits;
  for (size_t i = 0; i < ePos; ++i) {
    if (text[i] >= '0' && text[i] <= '9') digits += text[i];
  }
  int exponent = std::atoi(text.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // k is the number of digits without trailing zeros, n the place of the decimal point counted
  // from the first digit. For 1250 the digits are "125", k is 3 and n is 4, so one zero is
  // appended. For 12.5 n is 2 and the point falls inside; for 0.00125 n is -2 and two zeros go in
  // after "0.".
  int k = int(digits.size());
  int n = exponent + 1;

  std::string out;
  // Whole numbers are written out up to 21 digits: 1e20 has n = 21 and appears in full, 1e21 has n
  // = 22 and becomes "1e+21".
  if (k <= n && n <= 21) {
    out = digits + std::string(size_t(n - k), '0');
  } else if (1 <= n && n <= 21) {
    out = digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
  } else if (-5 <= n && n <= 0) {
    out = "0." + std::string(size_t(-n), '0') + digits;
  } else {
    // Reached for very large and very small values. 0.000001 has n = -5 and is still written out,
    // while 0.00000015 has n = -6 and becomes "1.5e-7".
    out = digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    int e = n - 1;
    out += e >= 0 ? "e+" : "e-";
    out += std::to_string(e >= 0 ? e : -e);
  }
  return CString(out);
}

double ParseScriptNumber(const CString& textIn, bool nanOnFailure) {
  CString text = textIn;
  text.Trim();
  bool negative = false;
  // Any run of signs is taken off and each minus flips the result: "--5" is 5, "+-5" is -5. The
  // tests for "Infinity" and "0x" below rely on the signs being gone.
  while (!text.IsEmpty() && (text[0] == u'-' || text[0] == u'+')) {
    if (text[0] == u'-') negative = !negative;
    text.Delete(0);
  }
  double value;
  // Empty text, or text made of signs only, counts as zero and not as malformed, even when
  // `nanOnFailure` is set.
  if (text.IsEmpty()) {
    value = 0;
  } else if (text.CompareNoCase(CString(u"Infinity")) == 0) {
    value = std::numeric_limits<double>::infinity();
  } else {
    const double failure = nanOnFailure ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    size_t end = 0;
    std::u16string_view v = text.view();
    if (v.size() >= 2 && v[0] == u'0' && (v[1] == u'x' || v[1] == u'X')) {
      DWORD u = ToULong32(v, 16, end);
      // The scan must use up the whole text, so "12px" and "0x1G" are failures here, whereas
      // ParseHexOrDecimal accepts their leading digits.
      value = end == v.size() ? double(u) : failure;
    } else {
      double d = 0;
      value = ParseDecimal(v, d, end) && end == v.size() ? d : failure;
    }
  }
  if (negative && !std::isnan(value)) value = -value;
  return value;
}

double ParseNumber(const CString& text) { return ParseScriptNumber(text, false); }
double ParseNumberOrNaN(const CString& text) { return ParseScriptNumber(text, true); }

DWORD ParseHexOrDecimal(const CString& textIn) {
  CString text = textIn;
  text.Trim();
  // Plus signs have to go before the prefix test, which looks at index 0: "+0x1F" is then
  // recognized and gives 31.
  text.TrimLeft(u'+');
  if (text.IsEmpty()) return 0;
  size_t end = 0;
  bool hex = text.GetLength() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
  // `end` is ignored on purpose of a prefix match: "12px" gives 12, and text without a leading
  // digit gives 0. Values beyond 32 bits come back as 0xFFFFFFFF.
  return ToULong32(text.view(), hex ? 16 : 10, end);
}

// Takes off all signs itself and leaves only the bare number to ParseHexOrDecimal, whose prefix
// test would not see "0x" behind a minus. "-0x10" gives -16 and "--3" gives 3.
LONG ParseSignedHexOrDecimal(const CString& textIn) {
  CString text = textIn;
  text.Trim();
  bool negative = false;
  int i = 0;
  while (i < text.GetLength() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') negative = !negative;
    ++i;
  }
  DWORD v = ParseHexOrDecimal(text.Mid(i));
  // Negated as an unsigned value, where wrapping is defined; negating the lowest signed value
  // would overflow.
  return negative ? LONG(0u - v) : LONG(v);
}

CString FormatInt(int value) { return CString::FromInt(value); }
CString FormatUnsigned(unsigned value) { return CString::FromUInt(value); }

CString EscapeScriptString(const CString& textIn) {
  CString text = textIn;
  // Quotes that are already escaped are reduced to bare ones first. Otherwise the doubling of
  // backslashes below would turn \" into an escaped backslash followed by a bare quote.
  text.Replace(CString(u"\\\""), CString(u"\""));
  text.Replace(CString(u"\\'"), CString(u"'"));
  // Must come before the control characters are replaced, or the backslashes of the new "\n" and
  // "\t" would be doubled too.
  text.Replace(CString(u"\\"), CString(u"\\\\"));
  static const struct {
    char16_t c;
    const char16_t* esc;
  } kControls[] = {{0x07, u"\\a"}, {0x08, u"\\b"}, {0x0C, u"\\f"}, {0x0A, u"\\n"},
                   {0x0D, u"\\r"}, {0x09, u"\\t"}, {0x0B, u"\\v"}};
  for (const auto& k : kControls) text.Replace(CString(k.c), CString(k.esc));
  // Picks the quote mark that needs no escaping: double quotes by default, single ones when the
  // text holds only double quotes, so say "hi" becomes 'say "hi"'. Only a text with both kinds
  // gets its double quotes escaped.
  if (text.Find(u'"') < 0) return u'"' + text + u'"';
  if (text.Find(u'\'') < 0) return u'\'' + text + u'\'';
  text.Replace(CString(u"\""), CString(u"\\\""));
  return u'"' + text + u'"';
}

CString EscapeXmlAttribute(const CString& textIn) {
  CString text = textIn;
  // The ampersand goes first; later it would also hit the "&" of the entities inserted by the
  // following replacements.
  text.Replace(CString(u"&"), CString(u"&amp;"));
  text.Replace(CString(u"\""), CString(u"&quot;"));
  text.Replace(CString(u"'"), CString(u"&apos;"));
  text.Replace(CString(u"<"), CString(u"&lt;"));
  text.Replace(CString(u">"), CString(u"&gt;"));
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    // An XML parser turns a literal tab or line break in an attribute into a space, but keeps one
    // given as a character reference. A line feed therefore becomes "&#10;". This runs after the
    // "&" replacement so that the references stay intact.
    if (c >= 1 && c <= 31) {
      out += u"&#" + CString::FromInt(c) + u";";
    } else {
      out += c;
    }
  }
  return u'"' + out + u'"';
}

namespace {

bool IsUrlUnsafe(char16_t c) {
  static const std::u16string kUnsafe = u" %<>${}|^[]'\"\\";
  return kUnsafe.find(c) != std::u16string::npos;
}

// The path made absolute against the current folder, with "." and ".."
// segments resolved and "/" as the separator.
CString MakeAbsoluteLocalPath(const CString& pathIn) {
  const CString path = NormalizeStoredPath(pathIn);
  bool hasDrive = path.GetLength() >= 2 && path[1] == u':';
  std::u16string full;
  // A path with neither a leading "/" nor a drive is placed below the current folder. If that
  // folder cannot be determined its text is empty, and the path is resolved from "/".
  if (!hasDrive && (path.IsEmpty() || path[0] != u'/')) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    full = CString(cwd).str();
    if (full.empty() || full.back() != u'/') full += u'/';
  }
  full += path.str();
  // Resolve the segments.
  std::vector<std::u16string> parts;
  // The root, "/" or a drive such as "C:/", is kept apart from the segments so that ".." can never
  // remove it: "/a/../../b" gives "/b".
  std::u16string prefix;
  size_t start = 0;
  if (!full.empty() && full[0] == u'/') {
    prefix = u"/";
    start = 1;
  } else if (hasDrive) {
    size_t slash = full.find(u'/');
    prefix = slash == std::u16string::npos ? full + u"/" : full.substr(0, slash + 1);
    start = slash == std::u16string::npos ? full.size() : slash + 1;
  }
  // Remembered here because the loop drops empty segments, and with them the sign that the path
  // named a folder.
  bool trailingSlash = full.size() > start && full.back() == u'/';
  while (start <= full.size()) {
    size_t slash = full.find(u'/', start);
    if (slash == std::u16string::npos) slash = full.size();
    std::u16string seg = full.substr(start, slash - start);
    if (seg == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != u".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::u16string out = prefix;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += u'/';
    out += parts[i];
  }
  if (trailingSlash && !parts.empty()) out += u'/';
  return CString(out);
}

}  // namespace

CString EscapeUrl(const CString& text, bool localPathMode) {
  if (text.IsEmpty()) return CString();
  const int len = text.GetLength();
  // Script URLs leave early with only their control characters removed; they are neither
  // percent-escaped nor turned into a file path.
  if (len >= 11 && StartsWithNoCase(text, u"javascript:")) {
    CString out;
    for (int i = 0; i < len; ++i) {
      if (text[i] >= u' ') out += text[i];
    }
    return out;
  }
  bool inQuery = false, driveColon = false, hasScheme = false;
  int queryPos = 0;
  CString out;
  for (int i = 0; i < len; ++i) {
    char16_t c = text[i];
    // An escape that is already well formed is copied, so "%20" does not grow into "%2520"; a lone
    // "%" as in "100%" becomes "%25".
    bool validEscape = c == u'%' && i + 2 < len && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
    if (c == u'?') {
      inQuery = true;
      queryPos = i;
    }
    if (!inQuery && c == u':') {
      if (i <= 1) {
        driveColon = true;
      } else if (!driveColon) {
        hasScheme = true;
      }
    }
    // Units above 0xFF pass unchanged, so whatever is escaped fits in the two hex digits written
    // below.
    bool needsEscape = (c >= 0x80 && c <= 0xFF) || c < u' ' || IsUrlUnsafe(c);
    // In local-path mode the part before "?" is copied raw, since a file path must keep its spaces
    // and other characters.
    if (!needsEscape || validEscape || (!inQuery && localPathMode)) {
      out += c;
    } else {
      out += u'%';
      out += char16_t(kLowerHexDigits[(c >> 4) & 0xF]);
      out += char16_t(kLowerHexDigits[c & 0xF]);
    }
  }
  if (!localPathMode) return out;
  // With a scheme the text is a URL after all, so a second pass escapes the part that was copied
  // raw. Escapes already made in the query are recognized as well formed and not escaped again.
  if (hasScheme) return EscapeUrl(out, false);
  CString pathPart = out;
  CString queryPart;
  if (inQuery) {
    pathPart = out.Left(queryPos);
    queryPart = out.Mid(queryPos);
  }
  return MakeAbsoluteLocalPath(pathPart) + queryPart;
}

CString ConvertCrLfToLf(const CString& textIn) {
  CString text = textIn;
  text.Replace(CString(u"\r\n"), CString(u"\n"));
  return text;
}

CString ConvertCrLfToCr(const CString& textIn) {
  CString text = textIn;
  text.Replace(CString(u"\r\n"), CString(u"\r"));
  return text;
}

CString ConvertLfToCrLf(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    // Only a line feed without a carriage return before it gets one, so text that already has CR
    // LF stays as it is and a repeated conversion changes nothing.
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}

CString ConvertCrToCrLf(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    out += text[i];
    // The mirror case: looks ahead, and a carriage return at the very end of the text also gets
    // its line feed.
    if (text[i] == u'\r' && (i + 1 == text.GetLength() || text[i + 1] != u'\n')) out += u'\n';
  }
  return out;
}

// Never returns an empty string. The "_" is inserted before unfit characters are replaced, so an
// unfit first character is kept as a second "_": "1 up" becomes "_1_up" and "-a" becomes "__a".
CString MakeIdentifier(const CString& textIn) {
  CString text = textIn;
  text.Trim();
  if (text.IsEmpty()) return CString(u"_");
  char16_t first = text[0];
  if (!IsLetterUnit(first) && first != u'_' && first != u'$') text.Insert(0, u'_');
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!IsIdentifierUnit(text[i])) text.SetAt(i, u'_');
  }
  return text;
}

// Emptiness is tested without trimming, so a text of blanks still becomes "_".
CString MakeIdentifierOrEmpty(const CString& text) { return text.IsEmpty() ? CString() : MakeIdentifier(text); }

CString MakeTargetIdentifier(const CString& text) {
  CString r = MakeIdentifier(text);
  // Names with a meaning of their own in a target path are returned before the word test, which
  // might otherwise append "_" and make them point elsewhere.
  if (EqualsNoCase(r, u"_parent") || EqualsNoCase(r, u"_root") || EqualsNoCase(r, u"this") ||
      StartsWithNoCase(r, u"_level")) {
    return r;
  }
  if (Test(g_wordTests.isKeywordOrBuiltin, r)) r += u'_';
  return r;
}

// Uses narrower tests than MakeTargetIdentifier: a word known only to isKeywordOrBuiltin is left
// alone here. "this", "super" and "void" are kept even if a test reports them.
CString MakeMemberIdentifier(const CString& text) {
  CString r = MakeIdentifier(text);
  if ((Test(g_wordTests.isStatementKeyword, r) || Test(g_wordTests.isReservedWord, r)) && !EqualsNoCase(r, u"this") &&
      !EqualsNoCase(r, u"super") && !EqualsNoCase(r, u"void")) {
    r += u'_';
  }
  return r;
}

CString MakeMemberIdentifierOrEmpty(const CString& text) {
  return text.IsEmpty() ? CString() : MakeMemberIdentifier(text);
}

CString MakeObjectName(const CString& text, bool* memberClash) {
  CString r = MakeIdentifier(text);
  if (memberClash) *memberClash = false;
  if (Test(g_wordTests.isKeywordOrBuiltin, r)) {
    r += u'_';
  } else if (Test(g_wordTests.isObjectMemberName, r)) {
    if (memberClash) *memberClash = true;
  }
  return r;
}

CString MakeObjectNameOrEmpty(const CString& text, bool* memberClash) {
  if (text.IsEmpty()) {
    if (memberClash) *memberClash = false;
    return CString();
  }
  return MakeObjectName(text, memberClash);
}

// Unlike the identifier makers this neither trims nor replaces blanks, and empty text stays empty.
// "1.5 s" becomes "_1_5 s".
CString MakeFrameLabel(const CString& textIn) {
  CString text = textIn;
  if (text.IsEmpty()) return text;
  if (text[0] >= u'0' && text[0] <= u'9') text.Insert(0, u'_');
  text.Replace(u'.', u'_');
  text.Replace(u'/', u'_');
  text.Replace(u':', u'_');
  return text;
}

double EaseCurve(double t, double strength, bool easeIn, bool easeOut) {
  if (strength == 0 || (!easeIn && !easeOut)) return t;
  // Ease-out is ease-in mirrored at both axes. With strength 2 and t = 0.25 ease-in gives 0.0625,
  // and ease-out gives 1 - 0.75 * 0.75 = 0.4375.
  if (!easeIn) return 1 - EaseCurve(1 - t, strength, true, false);
  if (easeOut) {
    // With both ends eased, each half of the range runs one curve at half size, so the halves meet
    // at 0.5. With strength 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (t < 0.5) return EaseCurve(2 * t, strength, true, false) * 0.5;
    return (EaseCurve(2 * t - 1, strength, false, true) + 1) * 0.5;
  }
  double g;
  if (strength < -32) {
    g = 0;
  } else if (strength > 32) {
    g = 2147483647.0;
  } else {
    // The curve is t to the power of g. Strength 2 gives g = 2, a slow start; strength -2 gives g
    // = 0.5, a fast one. Strengths outside -32..32 skip the power and lead to the constant results
    // below.
    g = std::pow(2.0, strength * 0.5);
  }
  if (std::fabs(g) <= 1e-10) return 1;
  if (g >= 2147483647.0) return 0;
  double r = std::pow(t, g);
  // Results within 1e-10 of the ends are snapped to exactly 0 or 1.
  if (std::fabs(r) <= 1e-10) return 0;
  if (std::fabs(r - 1) <= 1e-10) return 1;
  return r;
}

// When inclusive, the steps 0 to count - 1 reach both ends: with count 5 the inputs are 0, 0.25,
// 0.5, 0.75 and 1. Otherwise they run 0.2, 0.4 up to 1 and leave out the start. The count checks
// prevent a division by zero and give the end value.
double EasingValue(double step, double count, bool inclusive, double strength, bool easeIn, bool easeOut) {
  if (inclusive) {
    if (count <= 1) return 1;
    return EaseCurve(step / (count - 1), strength, easeIn, easeOut);
  }
  if (count <= 0) return 1;
  return EaseCurve((step + 1) / count, strength, easeIn, easeOut);
}

CColorTransform EaseLerpColorTransform(const CColorTransform& fromIn, const CColorTransform& toIn, double step,
                                       double count, bool reverse, bool inclusive, double strength, bool easeIn,
                                       bool easeOut, double alphaStrength, bool alphaEaseIn, bool alphaEaseOut) {
  // Reversing swaps the end points but not the curve, so the easing still starts at step 0.
  const CColorTransform& from = reverse ? toIn : fromIn;
  const CColorTransform& to = reverse ? fromIn : toIn;
  if (count <= 1) return to;
  const double f = EasingValue(step, count, inclusive, strength, easeIn, easeOut);
  const double fa = EasingValue(step, count, inclusive, alphaStrength, alphaEaseIn, alphaEaseOut);
  // The difference is taken in double so that it cannot overflow LONG. From 0 to 255 at k = 0.5
  // the result is 127.5, rounded to 128.
  auto lerp = [](LONG a, LONG b, double k) { return LONG(ClampRoundHalfUp(a + (double(b) - a) * k)); };
  CColorTransform out;
  // Relies on the channel constants running without a gap from kAlpha to kBlue.
  for (int channel = CColorTransform::kAlpha; channel <= CColorTransform::kBlue; ++channel) {
    const double k = channel == CColorTransform::kAlpha ? fa : f;  // the alpha pair eases on its own
    out.SetMult(channel, lerp(from.GetMult(channel), to.GetMult(channel), k));
    out.SetAdd(channel, lerp(from.GetAdd(channel), to.GetAdd(channel), k));
  }
  return out;
}

// pow may land slightly beside a whole number; adding 0.5 before floor stops 124.999... from
// becoming 124. The result has to fit in an int.
int IntPow(int base, int exponent) { return int(std::floor(std::pow(double(base), double(exponent)) + 0.5)); }

// Applies the same rules as MakeFrameLabel, so a change to one of them belongs in the other as
// well.
CString MakeValidLabelName(const CString& text) {
  CString label = text;
  if (!label.IsEmpty() && label[0] >= u'0' && label[0] <= u'9') label.Insert(0, u'_');
  label.Replace(u'.', u'_');
  label.Replace(u'/', u'_');
  label.Replace(u':', u'_');
  return label;
}
