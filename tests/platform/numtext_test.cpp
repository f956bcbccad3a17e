/*
 * Checks the conversion of numbers to text and back, and the printf-like formatter. Expected texts
 * come from fixed tables, from the C library's own printf, or from a round trip in which a double
 * is written and parsed again. Parsing is checked on three results together: the status, the
 * position where reading stopped, and the value. The printf comparison depends on the process
 * using the "C" numeric locale.
 */
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/random.h"

namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

TEST(NumTextTest, IntegersAndDoublesToText) {
  // The minimum is built as -max - 1, because 9223372036854775808 by itself does not fit a long
  // long.
  EXPECT_EQ(numtext::FromInt(-9223372036854775807LL - 1), "-9223372036854775808");
  EXPECT_EQ(numtext::FromUInt(18446744073709551615ULL), "18446744073709551615");
  EXPECT_EQ(numtext::ToHex(0xBEEF), "beef");
  EXPECT_EQ(numtext::ToHex(0xBEEF, true), "BEEF");
  EXPECT_EQ(numtext::FromDouble(0.1), "0.1");
  EXPECT_EQ(numtext::FromDouble(1e20), "1e+20");
  EXPECT_EQ(numtext::FromDouble(-0.0), "-0");
  EXPECT_EQ(numtext::FromDouble(123456.5), "123456.5");
  EXPECT_EQ(numtext::Fixed(2.5, 0), "2");  // round half to even, as printf
  // The double nearest to 1.005 lies slightly below it, so this is no tie and rounds down.
  EXPECT_EQ(numtext::Fixed(1.005, 2), "1.00");
  EXPECT_EQ(numtext::General(0.0001234, 3), "0.000123");
  EXPECT_EQ(numtext::General(1234567.0), "1.23457e+06");
  // A precision of 0 counts as one significant digit, as with %g, so 100 needs the exponent form.
  EXPECT_EQ(numtext::General(100.0, 0), "1e+02");
  // 12.5 is 1.25e+01 exactly, a true tie, and goes to the even digit 2.
  EXPECT_EQ(numtext::Scientific(12.5, 1), "1.2e+01");
  // Every finite double survives the shortest form.
  MsvcRandom r(7);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = 0;
    // Five steps of 15 bits make 75, enough to reach all 64 bits; the surplus is shifted out at
    // the top.
    for (int k = 0; k < 5; ++k) bits = (bits << 15) ^ std::uint64_t(r.Next());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits also form infinities and NaN; a NaN would fail the comparison below, since it
    // never equals itself.
    if (!std::isfinite(v)) continue;
    double back = 0;
    ASSERT_TRUE(numtext::ParseDouble(numtext::FromDouble(v), back).ok());
    EXPECT_EQ(back, v);
  }
}

TEST(NumTextTest, FloatingConversionsMatchCLocalePrintf) {
  // snprintf follows the process locale; one with a decimal comma would spoil the expected texts.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  const double values[] = {0.0, -0.0, 1.0, -1.5, 0.5, 2.5, 1e-7, 123.456, 999.9995, 1e15, 1.7976931348623157e308,
                           4.9e-324, 0.1, 1.0 / 3, 1e21, 65536.0, -123456789.125};
  const char* formats[] = {"%f", "%.0f", "%.2f", "%.10f", "%e", "%.0e", "%.3E", "%g", "%.0g", "%.1g", "%.15g",
                         "%.17g", "%G", "%#g", "%#.3g", "%#.0f", "%+.1f", "% .1f", "%012.3f", "%-12.3f|", "%12g"};
  for (double v : values)
    for (const char* fmt : formats) {
      // The C library drops the zeros of "%#.3g" when rounding reaches the
      // next power of ten ("1.e+03"); the table below holds the right form.
      if (v == 999.9995 && std::string_view(fmt).starts_with("%#")) continue;
      // The longest result is the largest double with "%.10f": 309 digits, the point and 10
      // decimals, 320 characters.
      char expected[512];
      std::snprintf(expected, sizeof expected, fmt, v);
      EXPECT_EQ(Utf8(FormatPrintf(fmt, v)), expected) << fmt << " of " << v;
    }
}

TEST(NumTextTest, PrintfTable) {
  // The argument's own type decides where C would demand a match: "%x" of -1 gives 8 digits for an
  // int and 16 for a long long, "%d" of an unsigned stays positive, and "%s" accepts numbers. The
  // h sizes still cut the value: 70000 - 65536 = 4464 and 300 - 256 = 44.
  struct Case {
    CString got;
    const char* expected;
  } cases[] = {
      {FormatPrintf("%d", -42), "-42"},
      {FormatPrintf("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
      {FormatPrintf("%+d % d", 5, 5), "+5  5"},
      {FormatPrintf("%.3d", 7), "007"},
      {FormatPrintf("%.0d", 0), ""},
      {FormatPrintf("%x %X %#x %o %#o", 255, 255, 255, 8, 8), "ff FF 0xff 10 010"},
      {FormatPrintf("%x", -1), "ffffffff"},
      {FormatPrintf("%x", -1LL), "ffffffffffffffff"},
      {FormatPrintf("%u", -1), "4294967295"},
      {FormatPrintf("%hd %hhu", 70000, 300), "4464 44"},
      {FormatPrintf("%d", 4294967295u), "4294967295"},
      {FormatPrintf("%I64d %lld %ld", 1LL << 40, 1LL << 40, 3L), "1099511627776 1099511627776 3"},
      {FormatPrintf("%d", 3.99), "3"},
      {FormatPrintf("%.2f", 3), "3.00"},
      {FormatPrintf("%s|%ls|%S", u"wide", CString(u"cs"), "utf8 \xC3\xA9"), "wide|cs|utf8 \xC3\xA9"},
      {FormatPrintf("%5s|%-5s|%.2s", "ab", "ab", "abcdef"), "   ab|ab   |ab"},
      {FormatPrintf("%12.12s", "short"), "       short"},
      {FormatPrintf("%s %s", 12, 0.25), "12 0.25"},
      {FormatPrintf("%d", "text"), "text"},
      {FormatPrintf("%c%c", u'A', 0x263A), "A\xE2\x98\xBA"},
      {FormatPrintf("%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), "   1|2  |3.14"},
      {FormatPrintf("100%% %d%%", 50), "100% 50%"},
      {FormatPrintf("dx=%.1f dy=%.1f len=%.1f", 1.25, -0.05, 12.0), "dx=1.2 dy=-0.1 len=12.0"},
      {FormatPrintf("%10u%10u%5u%%", 1u, 22u, 33u), "         1        22   33%"},
      // Missing arguments and unknown conversions stay as written.
      {FormatPrintf("%d and %d", 1), "1 and %d"},
      {FormatPrintf("%q %n %p", 1), "%q %n %p"},
      {FormatPrintf("end %", 1), "end %"},
      {FormatPrintf("%f %F", INFINITY, -NAN), "inf -NAN"},
      {FormatPrintf("%#.3g|%#g|%#.0e", 999.9995, 1.0, 2.0), "1.00e+03|1.00000|2.e+00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(c.got), c.expected);
}

TEST(NumTextTest, FormatOneSpecifier) {
  std::u16string out;
  EXPECT_TRUE(FormatOneSpecifier(u"%08X", 0xABCu, out));
  // The percent sign may be left out, and the result is appended to out, not put in its place.
  EXPECT_TRUE(FormatOneSpecifier(u".2f", 1.0 / 3, out));
  EXPECT_EQ(out, u"00000ABC0.33");
  // The text must be exactly one specifier, so trailing words are refused. A star is refused too,
  // as it would need a second argument for the width.
  EXPECT_FALSE(FormatOneSpecifier(u"d extra", 1, out));
  EXPECT_FALSE(FormatOneSpecifier(u"*d", 1, out));
}

TEST(NumTextTest, ParsingReportsEndAndFailure) {
  struct IntCase {
    std::string_view text;
    int base;
    numtext::ParseStatus status;
    long long value;
    // Index of the first character not consumed, leading blanks and sign included: "  -17px" stops
    // at 5. For "0xg" only the 0 counts, because no hex digit follows the x, so it is 1. An
    // out-of-range number is still read to its end.
    size_t end;
  } ints[] = {
      {"42", 10, numtext::ParseStatus::Ok, 42, 2},
      {"  -17px", 10, numtext::ParseStatus::Ok, -17, 5},
      {"+8", 10, numtext::ParseStatus::Ok, 8, 2},
      {"0x1F", 16, numtext::ParseStatus::Ok, 31, 4},
      {"ff", 16, numtext::ParseStatus::Ok, 255, 2},
      {"0xg", 16, numtext::ParseStatus::Ok, 0, 1},
      {"-9223372036854775808", 10, numtext::ParseStatus::Ok, std::numeric_limits<long long>::min(), 20},
      {"9223372036854775808", 10, numtext::ParseStatus::OutOfRange, 0, 19},
      {"", 10, numtext::ParseStatus::NoNumber, 0, 0},
      {"abc", 10, numtext::ParseStatus::NoNumber, 0, 0},
      {"+-1", 10, numtext::ParseStatus::NoNumber, 0, 0},
      {"- 1", 10, numtext::ParseStatus::NoNumber, 0, 0},
  };
  for (const auto& c : ints) {
    // A marker value: a failed parse must leave the output untouched, and the check below expects
    // to find it again.
    long long v = -12345;
    auto r = numtext::ParseInt(c.text, v, c.base);
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_EQ(r.end, c.end) << c.text;
    EXPECT_EQ(v, r.ok() ? c.value : -12345) << c.text;
  }
  int small = 0;
  // The type of the output sets the range, so one above the largest int fails although it would
  // fit a long long.
  EXPECT_EQ(numtext::ParseInt("2147483648", small).status, numtext::ParseStatus::OutOfRange);
  EXPECT_TRUE(numtext::ParseInt("-2147483648", small).ok());
  EXPECT_EQ(small, std::numeric_limits<int>::min());
  unsigned long long u = 0;
  // A minus sign is refused, where the C function strtoull would wrap it to a huge value.
  EXPECT_FALSE(numtext::ParseUInt("-1", u).ok());

  double d = 0;
  auto r = numtext::ParseDouble(u" 1.5e3xyz", d);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(d, 1500.0);
  EXPECT_EQ(r.end, 6u);
  EXPECT_TRUE(numtext::ParseDouble("-.5", d).ok());
  EXPECT_EQ(d, -0.5);
  // An exponent without digits is not part of the number, so just the "1" is read.
  EXPECT_TRUE(numtext::ParseDouble("1e", d).ok());
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(numtext::ParseDouble("1e999", d).status, numtext::ParseStatus::OutOfRange);
  EXPECT_EQ(numtext::ParseDouble(".", d).status, numtext::ParseStatus::NoNumber);
  EXPECT_TRUE(numtext::ParseDouble(u"3,5", d).ok());  // the comma of some locales is not a decimal point
  EXPECT_EQ(d, 3.0);
  // Non-ASCII text ends a number and is never misread.
  EXPECT_EQ(numtext::ParseInt(u"12\u0663", small).end, 2u);

  // Unlike ParseInt, this form wants the whole text to be a number. Blanks around it are accepted,
  // but "12a" fails instead of giving 12.
  EXPECT_TRUE(numtext::ToInt(u" 12 ", small));
  EXPECT_EQ(small, 12);
  EXPECT_FALSE(numtext::ToInt(u"12a", small));
  EXPECT_TRUE(numtext::ToDouble(u"2.25", d));
  EXPECT_FALSE(numtext::ToDouble(u"", d));
}

}  // namespace
