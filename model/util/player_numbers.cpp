/*
 * Converts between numbers and text by scanning ASCII characters itself. StringToNumber tries the
 * NaN word, then ParseInteger, then a decimal scan whose accepted span goes to DecimalValue;
 * PlayerTextNumber chooses the radix forms and the failure result by version. NumberToText lets
 * snprintf round once and then places the point itself.
 */
#include "model/util/player_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsNaNText(std::string_view text) {
  if (text.size() != 3) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return lower(text[0]) == 'n' && lower(text[1]) == 'a' && lower(text[2]) == 'n';
}

// The value of a decimal number text (a sign, digits with one '.', an
// exponent) in the C locale's reading whatever the process's locale: a
// magnitude beyond the doubles is an infinity, one below them 0, and one
// among the smallest keeps its few digits.
double DecimalValue(std::string_view number) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  // The copy supplies the terminating null that strtod_l needs and a string_view lacks.
  const std::string text(number);
  return strtod_l(text.c_str(), nullptr, c);
}

}  // namespace

std::string IntToText(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return buf;
}

std::string NumberToText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  // Also true for negative zero, which therefore loses its sign.
  if (x == 0) return "0";
  std::string out;
  if (x < 0) {
    out = "-";
    x = -x;
  }
  // Fifteen significant digits, correctly rounded, and the decimal exponent.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  std::string digits;
  const char* p = buf;
  // Keeping digits only drops whatever decimal separator the current locale printed.
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  const int d = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Plain notation covers exponents -5 to 14: 0.00001 stays "0.00001", while 0.000001 becomes
  // "1e-6" and 1e15 becomes "1e15".
  if (d >= 15 || d <= -6) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += IntToText(d);
    return out;
  }
  if (d < 0) {
    out += "0.";
    out.append(size_t(-d - 1), '0');
    out += digits;
    return out;
  }
  // No fraction is left, so zeros fill up to the units: 1200 has digits "12" and d = 3, and gets 3
  // + 1 - 2 = 2 zeros.
  if (digits.size() <= size_t(d) + 1) {
    out += digits;
    out.append(size_t(d) + 1 - digits.size(), '0');
    return out;
  }
  // For 1234.5 the digits are "12345" and d = 3: four go before the point and "5" after it.
  out.append(digits, 0, size_t(d) + 1);
  out += '.';
  out.append(digits, size_t(d) + 1, std::string::npos);
  return out;
}

bool ParseInteger(std::string_view text, int32_t& value, bool radixPrefixes) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  const size_t afterSign = i;
  int base = 10;
  if (radixPrefixes && text[i] == '0') {
    if (i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
      // The sign may also follow the prefix ("0x-10" is -16).
      if (afterSign == 0 && i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
      }
    } else {
      base = 8;
      // A lone "0" leaves the loop nothing to read and still succeeds with 0.
      i += 1;
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    int32_t v = 0;
    bool ok = true;
    size_t j = i;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'z') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'Z') {
        digit = c - 'A' + 10;
      } else {
        // Larger than any base used here, so the scan stops at this character.
        digit = 99;
      }
      if (digit >= base) {
        ok = false;
        break;
      }
      // Worked out in 64 bits so the range test comes before narrowing. On overflow `value` keeps
      // the digits before the one that did not fit.
      const int64_t next = int64_t(v) * base + digit;
      if (next > INT32_MAX) {
        value = negative ? -v : v;
        return false;
      }
      v = int32_t(next);
    }
    if (ok) {
      value = negative ? -v : v;
      return true;
    }
    // In base 8 a '.' restarts in base 10 after the leading "0".
    if (base == 8 && pass == 0 && text[j] == '.') {
      base = 10;
      i = afterSign + 1;
      continue;
    }
    value = negative ? -v : v;
    return false;
  }
  return false;
}

bool StringToNumber(std::string_view text, double& x, bool radixPrefixes) {
  if (text.empty()) {
    x = 0;
    return false;
  }
  if (IsNaNText(text)) {
    x = std::nan("");
    return true;
  }
  int32_t whole = 0;
  // On failure the partial integer is dropped and the text is scanned again from its start as a
  // decimal.
  if (ParseInteger(text, whole, radixPrefixes)) {
    x = whole;
    return true;
  }
  // A decimal number (no hexadecimal or infinity forms): blanks, a sign,
  // digits with one '.', and an exponent.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  size_t end = i;
  if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // An exponent counts only if it has a digit: "2e+" gives 2 with the end before the "e", hence
    // false.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits) end = j;
  }
  if (digits == 0) {
    x = 0;
    return false;
  }
  x = DecimalValue(text.substr(start, end - start));
  // Trailing characters make this false, but x keeps the number read: "12px" leaves 12.
  return end == text.size();
}

double PlayerTextNumber(std::string_view text, int version) {
  double x = 0;
  const bool whole = StringToNumber(text, x, version >= 6);
  // "12px" is thus NaN from version 5 on and 12 before it; an empty text gives NaN or 0 in the
  // same way.
  if (!whole && version >= 5) return std::nan("");
  return x;
}

int32_t NumberToInt32(double d) {
  // Tested before the cast, because converting NaN or an out-of-range double to an integer is
  // undefined in C++. The cast then truncates toward zero: -3.7 gives -3.
  if (!(d == d) || d >= 2147483648.0 || d < -2147483648.0) return INT32_MIN;
  return int32_t(d);
}
