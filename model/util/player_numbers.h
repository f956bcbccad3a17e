// How the built-in player turns texts into numbers and numbers into texts
// and integers. The player's conversions use them, and so does the
// compiler when it folds constants for a movie: a folded value must be the
// one the movie's player would have worked out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 15 significant digits; "NaN", "Infinity", "-Infinity".
std::string NumberToText(double x);
std::string IntToText(int64_t v);

// 1 when the whole text is an integer; on failure `value` holds what was
// read so far (nothing is stored for an empty text). With `radixPrefixes`
// "0x" starts a hexadecimal number and a leading "0" an octal one.
bool ParseInteger(std::string_view text, int32_t& value, bool radixPrefixes);
// 1 when the text is a number; `x` holds the value read (0 for empty). A
// number with a fraction or an exponent is decimal (after leading blanks);
// "NaN" is NaN; there is no form of the infinities.
bool StringToNumber(std::string_view text, double& x, bool radixPrefixes);

// A text as a number the way the player of the SWF version reads it: the
// whole text as a number (hexadecimal and octal forms from SWF 6), NaN when
// it is none; before SWF 5 the number the text starts with, 0 when none.
double PlayerTextNumber(std::string_view text, int version);

// The integer of the player's integer actions: the whole part, the
// smallest 32-bit integer for NaN and numbers outside the 32-bit range.
int32_t NumberToInt32(double d);
