// The library's own string table and a small printf-style formatter over
// UTF-16 text, used for messages, log lines and control texts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/cstring.h"

namespace upwinch {

// The text of string `id`: the host's, in its user's language, when it gave
// a lookup that has one, else the library's own; empty when neither has it.
CString LoadStr(int id);

// The host's texts: `lookup` writes the text of string `id` into `buffer`
// (at most `size` units) and answers its length, or -1 when it has none.
// Null goes back to the library's own texts. Called from any thread of the
// library, so the host's lookup must be safe to call from several at once.
using TextLookup = int (*)(int id, char16_t* buffer, int size);
void SetTextLookup(TextLookup lookup);

// One argument of Format: a number, a text or a single character.
struct FmtArg {
  enum class Kind { Int, Text, Char } kind;
  long long i = 0;
  CString s;
  FmtArg(int v) : kind(Kind::Int), i(v) {}
  FmtArg(long v) : kind(Kind::Int), i(v) {}
  FmtArg(long long v) : kind(Kind::Int), i(v) {}
  FmtArg(unsigned v) : kind(Kind::Int), i(v) {}
  FmtArg(unsigned long v) : kind(Kind::Int), i(static_cast<long long>(v)) {}
  FmtArg(char16_t c) : kind(Kind::Char), i(c) {}
  FmtArg(const CString& v) : kind(Kind::Text), s(v) {}
  FmtArg(const char16_t* v) : kind(Kind::Text), s(v) {}
  FmtArg(const char* v) : kind(Kind::Text), s(v) {}
};

// printf-style: %s %d %i %u %ld %lu %lld %c %%, with an optional '0' flag and
// a width ("%02d"); also the positional form "%1!d!" / "%2!s!". Missing
// arguments format as nothing; a text argument to %d formats as 0.
CString Format(const CString& fmt, std::initializer_list<FmtArg> args);
inline CString FormatId(int id, std::initializer_list<FmtArg> args) { return Format(LoadStr(id), args); }

// Size text of the upload lists: "999 B  ", "1.9 KB", "1.0 MB" (decimal
// units, tenths truncated).
CString FormatSize(long long bytes);

// A count with "," between groups of three digits: 1,234,567.
CString FormatThousands(unsigned long long value);

}  // namespace upwinch
