// What the native classes' files share: one call of a native method, the
// natives' data of an object, the number of an argument, the warnings of a
// wrong call, the elements of an array as text and the date conversions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "player/data_classes.h"
#include "player/display.h"
#include "player/host_objects.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"

namespace nativeshared __attribute__((visibility("hidden"))) {

// A date field or time from a script's number: NaN is 0 and anything beyond what a
// calendar can hold is clamped, so a hostile argument never overflows the conversion
// or the year arithmetic after it.
inline int DateField(double v) { return v == v ? int(std::clamp(v, -1.0e7, 1.0e7)) : 0; }
inline int64_t DateMilliseconds(double v) { return v == v ? int64_t(std::clamp(v, -8.64e15, 8.64e15)) : 0; }

enum { kArrayConcat = 72, kArrayJoin, kArrayPop, kArrayPush, kArrayReverse, kArrayShift, kArraySlice, kArraySort,
       kArraySortOn, kArraySplice, kArrayUnshift, kArrayLength, kArrayToString };

inline SArrayData* ArrayOf(SObjectInstance* o) {
  return o && o->native && o->native->IsArray() ? static_cast<SArrayData*>(o->native.get()) : nullptr;
}
inline SDateData* DateOf(SObjectInstance* o) { return o ? dynamic_cast<SDateData*>(o->native.get()) : nullptr; }
inline SColorData* ColorOf(SObjectInstance* o) { return o ? dynamic_cast<SColorData*>(o->native.get()) : nullptr; }

inline double Num(SScriptEngine* e, const SValue& v) { return e->ToNumber(v); }

// One call of a native method, as each method's function reads it: the
// engine, the object the method runs on, the clip it runs in, the name it
// was called by, the arguments and the result (undefined until set).
struct NativeCall {
  SScriptEngine* engine;
  SObjectInstance* self;
  SSpriteThread* clip;
  std::string_view name;
  std::vector<SValue>& args;
  SValue& r;
  size_t n;
  // Where errors are reported: the clip's placed object.
  SPlacedObject* where;

  NativeCall(SScriptEngine* e, SObjectInstance* s, SSpriteThread* c, std::string_view nm, std::vector<SValue>& a,
             SValue& result)
      : engine(e), self(s), clip(c), name(nm), args(a), r(result), n(a.size()),
        where(c ? c->rootObject : nullptr) {}
  double Number(size_t i) const { return engine->ToNumber(args[i]); }
  void Error(int id) const { engine->ReportError(id, name, where); }
  void TooMany() const { Error(kErrTooManyArgs); }
};

inline void Warn(SScriptEngine* e, const char* format, std::string_view name, SSpriteThread* clip) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, std::string(name).c_str());
  e->ReportWarning(buf, clip ? clip->rootObject : nullptr);
}

// The elements as text; an array that holds itself is written once (the
// caller has set the guard when it comes through the value conversion).
inline std::string JoinArray(SScriptEngine* e, SObjectInstance* o, const std::string& sep, bool guard = true) {
  SArrayData* a = ArrayOf(o);
  if (!a || (guard && o->converting)) return std::string();
  const bool was = o->converting;
  o->converting = true;
  std::string out;
  for (size_t i = 0; i < a->elements.size(); ++i) {
    if (i) out += sep;
    // A copy: an element's toString may change the array.
    const SValue v = a->elements[i];
    out += e->KindText(v);
    if (out.size() > SScriptEngine::kMaxText) break;
  }
  o->converting = was;
  return out;
}

inline void NowDate(SDateData& d, const SPlayer* player) {
  int64_t ms;
  if (player && player->DateNow(ms)) {
    d.seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    d.milliseconds = uint16_t(ms - d.seconds * 1000);
  } else {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    d.seconds = ts.tv_sec;
    d.milliseconds = uint16_t(ts.tv_nsec / 1000000);
  }
  struct tm lt;
  const time_t t = time_t(d.seconds);
  localtime_r(&t, &lt);
  d.zoneMinutes = int16_t(-lt.tm_gmtoff / 60);
  d.daylight = lt.tm_isdst > 0;
}

inline bool Broken(const SDateData& d, bool utc, struct tm& out) {
  if (d.seconds < 0) {
    out = tm();
    return false;
  }
  const time_t t = time_t(d.seconds);
  if (utc) {
    gmtime_r(&t, &out);
  } else {
    localtime_r(&t, &out);
  }
  return true;
}

inline void FromLocal(SDateData& d, struct tm& t) {
  t.tm_isdst = -1;
  const time_t v = mktime(&t);
  d.seconds = int64_t(v);
}

}  // namespace nativeshared
