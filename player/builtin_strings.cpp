// The string methods the interpreter answers itself, and those of the Key
// and Mouse tokens.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "player/fixed.h"
#include "player/actions.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/text_format.h"
#include "player/builtin_call.h"

namespace builtinrun __attribute__((visibility("hidden"))) {

// Works unit by unit through Lower and Upper, which change only ASCII and Latin-1 letters, so the
// length stays the same.
bool SBuiltInCall::StringCase(const std::u16string& s) {
  if (!((EqualsNoCase(name, "toLowerCase") || EqualsNoCase(name, "toUpperCase")) && n == 0)) return false;
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  std::u16string w = s;
  const bool lower = EqualsNoCase(name, "toLowerCase");
  for (char16_t& c : w) c = lower ? Lower(c) : Upper(c);
  Text(back(w));
  return true;
}

bool SBuiltInCall::StringCharAt(const std::u16string& s) {
  if (!(EqualsNoCase(name, "charAt") && n == 1)) return false;
  const int len = int(s.size());
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  const int i = ArgInt(e, args, 0, 0);
  // An index outside the text gives an empty string. ArgInt cuts fractions toward zero, so 1.9
  // reads unit 1 and -0.5 reads unit 0.
  Text(i >= 0 && i < len ? back(s.substr(size_t(i), 1)) : std::string());
  return true;
}

bool SBuiltInCall::StringCharCodeAt(const std::u16string& s) {
  if (!(EqualsNoCase(name, "charCodeAt") && n == 1)) return false;
  const int len = int(s.size());
  const int i = ArgInt(e, args, 0, 0);
  // The result is one 16-bit unit, so a character stored as two units is read by halves. Out of
  // range gives 0.
  Number(i >= 0 && i < len ? double(s[size_t(i)]) : 0);
  return true;
}

bool SBuiltInCall::StringConcat(const std::u16string&) {
  if (!(EqualsNoCase(name, "concat"))) return false;
  // The joined text stops growing at the bound (the run stops there),
  // however many or long the arguments are.
  std::string t = objectValue.text;
  for (size_t i = 0; i < n && e->BoundText(t); ++i) t += e->ToText(args[i]);
  // The loop checks before each append, so the last argument's text is bounded only here.
  e->BoundText(t);
  Text(std::move(t));
  return true;
}

bool SBuiltInCall::StringIndexOf(const std::u16string& s) {
  if (!(EqualsNoCase(name, "indexOf") && (n == 1 || n == 2))) return false;
  const int len = int(s.size());
  const std::u16string what = e->ToWide(args[0]);
  // A start before the text searches from its start.
  const int from = std::max(0, ArgInt(e, args, 1, 0));
  // A start at or past the end finds nothing, not even an empty search text: in "abc" that is
  // found at 2 from start 2, but gives -1 from start 3.
  if (from >= len) {
    Number(-1);
  } else {
    const size_t at = s.find(what, size_t(from));
    Number(at == std::u16string::npos ? -1 : double(at));
  }
  return true;
}

bool SBuiltInCall::StringLastIndexOf(const std::u16string& s) {
  if (!(EqualsNoCase(name, "lastIndexOf") && (n == 1 || n == 2))) return false;
  const int len = int(s.size());
  const std::u16string what = e->ToWide(args[0]);
  // The last position at or before the start (held inside the text) where
  // the text occurs, overlapping occurrences included: "aaa" has "aa" at 1.
  const int from = std::clamp(ArgInt(e, args, 1, len), 0, len);
  // The start limits where a match begins, not where it ends: "abcabc" searched for "abc" gives 0
  // from start 2 and 3 from start 3.
  const size_t at = s.rfind(what, size_t(from));
  Number(at == std::u16string::npos ? -1 : double(at));
  return true;
}

bool SBuiltInCall::StringSlice(const std::u16string& s) {
  if (!(EqualsNoCase(name, "slice") && (n == 1 || n == 2))) return false;
  const int len = int(s.size());
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  int a = ArgInt(e, args, 0, 0), b = ArgInt(e, args, 1, len);
  // Negative positions count from the end and stop at 0: "hello" with -3 and -1 becomes 2 and 4
  // and gives "ll". Unlike in StringSubstring, positions in reverse order are not swapped but give
  // an empty string.
  if (a < 0) a = std::max(0, len + a);
  if (b < 0) b = std::max(0, len + b);
  a = std::min(a, len);
  b = std::min(b, len);
  Text(a >= b ? std::string() : back(s.substr(size_t(a), size_t(b - a))));
  return true;
}

// Without a separator argument, scripts before version 6 split at commas and later ones get the
// whole text as one part. An empty separator splits into single units from version 6 on and gives
// the whole text before that.
bool SBuiltInCall::StringSplit(const std::u16string& s) {
  if (!(EqualsNoCase(name, "split") && n <= 2)) return false;
  const int len = int(s.size());
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  std::vector<SValue> parts;
  const int limit = ArgInt(e, args, 1, 2147483647);
  std::u16string sep;
  bool hasSep = n >= 1;
  if (n >= 1) sep = e->ToWide(args[0]);
  if (n == 0 && version < 6) {
    sep.assign(1, u',');
    hasSep = true;
  }
  // An empty separator must stay out of this loop: it would be found at start each time, and start
  // would not advance.
  if (hasSep && !sep.empty()) {
    size_t start = 0;
    // Text beyond the limit is dropped: "a,b,,c" split at commas with limit 3 gives "a", "b" and
    // an empty part.
    while (int(parts.size()) < limit) {
      const size_t at = s.find(sep, start);
      if (at == std::u16string::npos) {
        parts.push_back(SValue::String(back(s.substr(start))));
        break;
      }
      parts.push_back(SValue::String(back(s.substr(start, at - start))));
      start = at + sep.size();
    }
  } else if (hasSep && version >= 6) {
    for (int i = 0; i < len && int(parts.size()) < limit; ++i)
      parts.push_back(SValue::String(back(s.substr(size_t(i), 1))));
  } else {
    parts.push_back(SValue::String(objectValue.text));
  }
  result = SValue::Object(e->NewArray(std::move(parts)));
  hasResult = true;
  return true;
}

bool SBuiltInCall::StringSubstr(const std::u16string& s) {
  if (!(EqualsNoCase(name, "substr") && (n == 1 || n == 2))) return false;
  const int len = int(s.size());
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  int a = ArgInt(e, args, 0, 0), c = ArgInt(e, args, 1, len);
  if (a < 0) a = std::max(0, len + a);
  a = std::min(a, len);
  if (c < 0) c = 0;
  c = std::min(c, len);
  // The count is cut to what remains after the start: "hello" with -2 and 9 starts at 3, and the
  // count drops to 5, then 2, giving "lo".
  c = std::min(c, len - a);
  Text(a >= len || c < 1 ? std::string() : back(s.substr(size_t(a), size_t(c))));
  return true;
}

bool SBuiltInCall::StringSubstring(const std::u16string& s) {
  if (!(EqualsNoCase(name, "substring") && (n == 1 || n == 2))) return false;
  const int len = int(s.size());
  auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
  int a = ArgInt(e, args, 0, 0), b = ArgInt(e, args, 1, len);
  // After the swap a is the smaller, and the clamps below keep that order, so b - a cannot be
  // negative when cast to size_t. "hello" with 4 and -1 becomes 0 and 4 and gives "hell".
  if (b < a) std::swap(a, b);
  if (a < 1) a = 0;
  if (b < 1) b = 0;
  a = std::min(a, len);
  b = std::min(b, len);
  Text(a >= len ? std::string() : back(s.substr(size_t(a), size_t(b - a))));
  return true;
}

// Once past the test below, the call counts as taken: even an unknown name returns true, after
// NotFound. A value that carries an object is refused.
bool SBuiltInCall::StringOrTokenMethod() {
  const bool token = !objectValue.object && objectValue.text.size() > 1 && objectValue.text[0] == '\x01';
  // (The global tokens Key, Mouse ... are no strings: their value is
  // undefined with the token's text.)
  if (!(isMethod && (objectValue.kind == kValueString || token) && !objectValue.object)) return false;
  // 2. String methods.
  const std::shared_ptr<const std::u16string> units = e->WideOf(objectValue.text);
  // units must stay in scope while the handlers run, since s refers to the text it holds.
  const std::u16string& s = *units;
  // The string methods in the order they are tried.
  static constexpr StringHandler kStringMethods[] = {
      &SBuiltInCall::StringCase,
      &SBuiltInCall::StringCharAt,
      &SBuiltInCall::StringCharCodeAt,
      &SBuiltInCall::StringConcat,
      &SBuiltInCall::StringIndexOf,
      &SBuiltInCall::StringLastIndexOf,
      &SBuiltInCall::StringSlice,
      &SBuiltInCall::StringSplit,
      &SBuiltInCall::StringSubstr,
      &SBuiltInCall::StringSubstring,
  };
  // A handler refuses before touching the result when the name or argument count does not match,
  // so a wrong count ends in NotFound. Tokens pass through here too, before their own methods.
  for (const StringHandler h : kStringMethods)
    if ((this->*h)(s)) return true;
  if (!token) {
    NotFound(false);
  } else if (SObjectInstance* b = e->TokenBroadcaster(std::string_view(objectValue.text).substr(1));
             b && (EqualsNoCase(name, "addListener") || EqualsNoCase(name, "removeListener") ||
                   EqualsNoCase(name, "broadcastMessage"))) {
    // Key, Mouse and Stage keep listener lists of their own.
    e->CallMethodWith(b, name, args, result);
    hasResult = true;
  } else if (objectValue.text == "\x01Key") {
    if (EqualsNoCase(name, "getAscii") && n == 0) {
      Number(p->keyAscii);
    } else if (EqualsNoCase(name, "getCode") && n == 0) {
      Number(p->keyCode);
    } else if (EqualsNoCase(name, "isDown") && n == 1) {
      const double code = e->ToNumber(args[0]);
      // The range tests must precede the cast: a code that is not a number fails the first. A
      // fraction is cut, so 65.5 looks up 65.
      Boolean(code >= 0 && code < double(p->keysDown.size()) && p->keysDown[size_t(code)]);
    } else if (EqualsNoCase(name, "isToggled") && n == 1) {
      Boolean(false);
    } else {
      NotFound(true);
    }
  } else if (objectValue.text == "\x01Mouse") {
    if ((EqualsNoCase(name, "hide") || EqualsNoCase(name, "show")) && n == 0) {
      const bool wasHidden = p->display.hideCursor;
      // The result tells whether the pointer was visible before this call, whichever method was
      // called.
      Boolean(!wasHidden);
      p->display.hideCursor = EqualsNoCase(name, "hide");
      // The host shows the change at once, not at the pointer's next move.
      if (wasHidden != p->display.hideCursor) p->UpdateCursor();
    } else {
      NotFound(false);
    }
  } else {
    NotFound(false);
  }
  return true;
}

}  // namespace builtinrun
