// Number and text conversions of the player's script engine: the number
// formatting of every number shown as text, the integer and number parsers,
// truth of a text, character counts and substrings of UTF-8 text, the
// random generator of the RandomNumber action and URL encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/util/player_numbers.h"

bool ToBoolean(std::string_view text);

// UTF-16 code units of UTF-8 text, and the conversions between them.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// The engine's bytes before SWF 6 are in the ANSI code page.
std::u16string AnsiToUtf16(std::string_view s);
std::string Utf16ToAnsi(std::u16string_view s);
// Engine text to UTF-16 and back, by the movie's version.
std::u16string EngineToWide(std::string_view s, bool utf8);
std::string WideToEngine(std::u16string_view s, bool utf8);

// The text of one character code as the character actions make it: from
// SWF 6 (utf8) the code's low 16 bits as one UTF-16 unit, before it a byte,
// or two for a code above 255 of the multibyte action; code 0 is no text.
// The code counts by its whole part; one beyond 32 bits (or NaN) is 0.
std::string CharOfCode(double code, bool utf8, bool multibyte);

int TextCharCount(std::string_view s, bool utf8);
std::string TextSubstring(std::string_view s, int start, int count, bool utf8);

bool HasSchemeWithoutPath(std::string_view url);
// Every byte but letters and digits as %XX; a blank as '+' unless told
// otherwise (escape() writes %20).
std::string UrlEncode(std::string_view s, bool plusForSpace = true);
// Each %XX back to its byte, anything else (a '+' too) as it is.
std::string PercentDecode(std::string_view s);
// name=value pairs joined with '&'.
std::string UrlEncodeVariables(const std::vector<std::pair<std::string, std::string>>& vars);

// The RandomNumber generator (a shift register seeded from the clock).
class SRandom {
 public:
  int Next(int n);
  void Seed(uint32_t seed) { m_state = seed ? seed : 1; }

 private:
  uint32_t m_state = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);

// Appends `s` with the five XML characters (& < > " ') written as entities.
void AppendXmlEscaped(std::string_view s, std::string& out);
