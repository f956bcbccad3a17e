// The interpreter's built-in methods, shared by their files: one call's
// arguments and result as every method sees them, and one function per
// method or family of methods (builtins.cpp: toString, a text field's and
// any object's own methods and the global functions; builtin_strings.cpp:
// the string methods and those of Key and Mouse; builtin_clips.cpp: the
// clip methods). Nothing outside the interpreter includes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/actions.h"
#include "player/fixed.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_text.h"

namespace builtinrun __attribute__((visibility("hidden"))) {

inline int ArgInt(SScriptEngine* e, const std::vector<SValue>& args, size_t i, int fallback) {
  if (i >= args.size()) return fallback;
  const SValue& v = args[i];
  if (v.IsNumberKind()) {
    const double d = v.number;
    if (!(d == d) || d >= 2147483648.0 || d < -2147483648.0) return fallback;
    return int(d);
  }
  int32_t n;
  if (ParseInteger(e->StoredText(v), n, e->Version() >= 6)) return n;
  return fallback;
}

inline std::string Radix(int64_t v, int radix) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
  std::string out;
  while (u) {
    const int d = int(u % uint64_t(radix));
    out.insert(out.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
    u /= uint64_t(radix);
  }
  if (negative) out.insert(out.begin(), '-');
  return out;
}

// A stage coordinate in pixels as twips: a script may pass any number.
inline int32_t PixelsToTwips(double pixels) { return SaturatingRound(pixels * 20); }

inline char16_t Lower(char16_t c) {
  if (c >= 'A' && c <= 'Z') return char16_t(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  return c;
}
inline char16_t Upper(char16_t c) {
  if (c >= 'a' && c <= 'z') return char16_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  return c;
}


// One call of a built-in method: what it was called on and with, and where
// its result goes. Each method answers whether it took the call.
struct SBuiltInCall {
  SBuiltInCall(SActionContext& context, const std::string& name, const SValue& objectValue, bool isMethod,
               SSpriteThread* thisClip, SSpriteThread* listClip, std::vector<SValue>& args, SValue& result,
               bool& hasResult, bool& noTarget);

  SActionContext& context;
  const std::string& name;
  const SValue& objectValue;
  const bool isMethod;
  SSpriteThread* const thisClip;
  SSpriteThread* const listClip;
  std::vector<SValue>& args;
  SValue& result;
  bool& hasResult;
  bool& noTarget;
  SPlayer* const p;
  SScriptEngine* const e;
  const int version;
  const bool utf8;
  const size_t n;
  SPlacedObject* const where;
  // The object of the clip a clip method is called on.
  SPlacedObject* const o;

  void Text(std::string s);
  void Number(double d);
  void Boolean(bool b);
  void NotFound(bool undefinedResult);
  void QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* target,
                       SSpriteThread* clip);

  // builtins.cpp
  bool ToStringMethod();
  bool OwnTextFieldMethod();
  bool HasOwnProperty();
  bool GlobalEscape();
  bool GlobalUnescape();
  bool GlobalParseFloat();
  bool GlobalParseInt();
  // builtin_strings.cpp: the string methods (tried in turn on the text's
  // units), then those of Key and Mouse.
  bool StringOrTokenMethod();
  bool StringCase(const std::u16string& s);
  bool StringCharAt(const std::u16string& s);
  bool StringCharCodeAt(const std::u16string& s);
  bool StringConcat(const std::u16string& s);
  bool StringIndexOf(const std::u16string& s);
  bool StringLastIndexOf(const std::u16string& s);
  bool StringSlice(const std::u16string& s);
  bool StringSplit(const std::u16string& s);
  bool StringSubstr(const std::u16string& s);
  bool StringSubstring(const std::u16string& s);
  using StringHandler = bool (SBuiltInCall::*)(const std::u16string& s);
  // builtin_clips.cpp
  bool ClipBytesLoaded();
  bool ClipDuplicateOrCreateEmpty();
  bool ClipAttachMovie();
  bool ClipStop();
  bool ClipGoto();
  bool ClipLoad();
  bool ClipUnload();
  bool ClipRemove();
  bool ClipStartDrag();
  bool ClipStopDrag();
  bool ClipPlayOrStep();
  bool ClipCreateTextField();
  bool ClipNextHighestDepth();
  bool ClipDepth();
  bool ClipSwapDepths();
  bool ClipHitTest();
  bool ClipBounds();
  bool ClipLocalGlobal();

  using Handler = bool (SBuiltInCall::*)();
};

}  // namespace builtinrun
