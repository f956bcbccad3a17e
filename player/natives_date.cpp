// The Date class of the player's scripts: its constructor, Date.UTC, and the
// methods that read and set a date's fields, one function each called
// through a table by the method's id.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "player/natives_shared.h"
#include "player/data_classes.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/host_objects.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/sound_object.h"
#include "player/text_format.h"

using namespace nativeshared;

namespace {

enum { kDateFirstMethod = 34, kDateLastMethod = 70 };

// A call of a date method: the date and its fields, broken down in local
// time or in UTC as the method reads them.
struct DateCall : NativeCall {
  SDateData& d;
  struct tm t;

  DateCall(NativeCall c, SDateData& date, struct tm fields) : NativeCall(c), d(date), t(fields) {}
  // An argument as a date field (0 when missing).
  int Arg(size_t i) const { return i < n ? DateField(Number(i)) : 0; }
  // The fields were set: the date takes them, read as local time.
  void Store() { FromLocal(d, t); }
};

void DateGetDate(DateCall& c) { c.r = SValue::Number(c.t.tm_mday); }
void DateGetDay(DateCall& c) { c.r = SValue::Number(c.t.tm_wday); }
void DateGetFullYear(DateCall& c) { c.r = SValue::Number(c.t.tm_year + 1900); }
void DateGetHours(DateCall& c) { c.r = SValue::Number(c.t.tm_hour); }
void DateGetMilliseconds(DateCall& c) { c.r = SValue::Number(c.d.milliseconds); }
void DateGetMinutes(DateCall& c) { c.r = SValue::Number(c.t.tm_min); }
void DateGetMonth(DateCall& c) { c.r = SValue::Number(c.t.tm_mon); }
void DateGetSeconds(DateCall& c) { c.r = SValue::Number(c.t.tm_sec); }
void DateGetTime(DateCall& c) { c.r = SValue::Number(double(c.d.seconds) * 1000 + c.d.milliseconds); }
void DateGetTimezoneOffset(DateCall& c) { c.r = SValue::Number(c.d.zoneMinutes); }
void DateToString(DateCall& c) { c.r = SValue::String(c.engine->NativeText(c.self)); }

void DateSetMilliseconds(DateCall& c) { c.d.milliseconds = uint16_t(c.Arg(0)); }

void DateSetTime(DateCall& c) {
  const int64_t ms = c.n ? DateMilliseconds(c.Number(0)) : 0;
  c.d.seconds = ms / 1000;
  c.d.milliseconds = uint16_t(((ms % 1000) + 1000) % 1000);
}

void DateSetDate(DateCall& c) {
  c.t.tm_mday = c.Arg(0);
  c.Store();
}

void DateSetHours(DateCall& c) {
  c.t.tm_hour = c.Arg(0);
  c.Store();
}

void DateSetMinutes(DateCall& c) {
  c.t.tm_min = c.Arg(0);
  c.Store();
}

void DateSetMonth(DateCall& c) {
  c.t.tm_mon = c.Arg(0);
  c.Store();
}

void DateSetSeconds(DateCall& c) {
  c.t.tm_sec = c.Arg(0);
  c.Store();
}

// setFullYear(year[, month[, day]])
void DateSetFullYear(DateCall& c) {
  if (c.n >= 1) c.t.tm_year = c.Arg(0) - 1900;
  if (c.n >= 2) c.t.tm_mon = c.Arg(1);
  if (c.n >= 3) c.t.tm_mday = c.Arg(2);
  c.Store();
}

// setYear: a year below 100 counts from 1900.
void DateSetYear(DateCall& c) {
  if (c.n >= 1) {
    const int y = c.Arg(0);
    c.t.tm_year = y < 100 ? y : y - 1900;
  }
  c.Store();
}

struct DateMethod {
  void (*run)(DateCall& c);  // null: not supported
  bool utc;                  // the fields are read in UTC
};

// By id, from kDateFirstMethod on.
constexpr DateMethod kDateMethods[] = {
    {DateGetDate, false},            // 34 getDate
    {DateGetDay, false},             // 35 getDay
    {DateGetFullYear, false},        // 36 getFullYear
    {DateGetHours, false},           // 37 getHours
    {DateGetMilliseconds, false},    // 38 getMilliseconds
    {DateGetMinutes, false},         // 39 getMinutes
    {DateGetMonth, false},           // 40 getMonth
    {DateGetSeconds, false},         // 41 getSeconds
    {DateGetTime, false},            // 42 getTime
    {DateGetTimezoneOffset, false},  // 43 getTimezoneOffset
    {DateGetDate, true},             // 44 getUTCDate
    {DateGetDay, true},              // 45 getUTCDay
    {DateGetFullYear, true},         // 46 getUTCFullYear
    {DateGetHours, true},            // 47 getUTCHours
    {DateGetMilliseconds, true},     // 48 getUTCMilliseconds
    {DateGetMinutes, true},          // 49 getUTCMinutes
    {DateGetMonth, true},            // 50 getUTCMonth
    {DateGetSeconds, true},          // 51 getUTCSeconds
    {nullptr, false},                // 52 getYear
    {DateSetDate, false},            // 53 setDate
    {DateSetFullYear, false},        // 54 setFullYear
    {DateSetHours, false},           // 55 setHours
    {DateSetMilliseconds, false},    // 56 setMilliseconds
    {DateSetMinutes, false},         // 57 setMinutes
    {DateSetMonth, false},           // 58 setMonths
    {DateSetSeconds, false},         // 59 setSeconds
    {DateSetTime, false},            // 60 setTime
    {DateSetDate, true},             // 61 setUTCDate
    {DateSetDate, true},             // 62 setUTCDay
    {DateSetFullYear, true},         // 63 setUTCFullYear
    {DateSetHours, true},            // 64 setUTCHours
    {DateSetMilliseconds, true},     // 65 setUTCMilliseconds
    {DateSetMinutes, true},          // 66
    {DateSetMonth, true},            // 67 setUTCMonth
    {DateSetSeconds, true},          // 68 setUTCSeconds
    {DateSetYear, false},            // 69 setYear
    {DateToString, false},           // 70 toString
};
static_assert(std::size(kDateMethods) == kDateLastMethod - kDateFirstMethod + 1);

}  // namespace

bool SScriptEngine::NativeDate(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                               bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  if (id == kSpecialDate) {
    if (!construct) {
      if (n == 0) {
        SDateData d;
        NowDate(d, Player());
        SObjectInstance tmp(this);
        tmp.native = std::make_unique<SDateData>(d);
        r = SValue::String(NativeText(&tmp));
      } else {
        Warn(this, "'%s' is a constructor function, or a function with zero args - invalid call", name, clip);
      }
      return true;
    }
    auto d = std::make_unique<SDateData>();
    NowDate(*d, Player());
    if (n == 1 && args[0].IsObject() && DateOf(args[0].object)) {
      *d = *DateOf(args[0].object);
    } else if (n == 1) {
      const int64_t v = DateMilliseconds(Num(this, args[0]));
      d->seconds = v / 1000;
      d->milliseconds = uint16_t(((v % 1000) + 1000) % 1000);
    } else if (n >= 2) {
      struct tm t = tm();
      double year = Num(this, args[0]);
      if (year >= 1900) year -= 1900;
      t.tm_year = DateField(year);
      t.tm_mon = DateField(Num(this, args[1]));
      t.tm_mday = n > 2 ? DateField(Num(this, args[2])) : 1;
      t.tm_hour = n > 3 ? DateField(Num(this, args[3])) : 0;
      t.tm_min = n > 4 ? DateField(Num(this, args[4])) : 0;
      t.tm_sec = n > 5 ? DateField(Num(this, args[5])) : 0;
      FromLocal(*d, t);
      d->milliseconds = n > 6 ? uint16_t(DateField(Num(this, args[6]))) : 0;
    }
    SObjectInstance* o = self ? self : NewObject();
    o->native = std::move(d);
    static const std::pair<const char*, int> kMethods[] = {
        {"getDate", 34},        {"getDay", 35},          {"getFullYear", 36},     {"getHours", 37},
        {"getMilliseconds", 38}, {"getMinutes", 39},      {"getMonth", 40},        {"getSeconds", 41},
        {"getTime", 42},        {"getTimezoneOffset", 43}, {"getUTCDate", 44},      {"getUTCDay", 45},
        {"getUTCFullYear", 46}, {"getUTCHours", 47},     {"getUTCMilliseconds", 48}, {"getUTCMinutes", 49}, {"getUTCMonth", 50},
        {"getUTCSeconds", 51},  {"getYear", 52},         {"setDate", 53},         {"setFullYear", 54},
        {"setHours", 55},       {"setMilliseconds", 56}, {"setMinutes", 57},      {"setMonths", 58},
        {"setSeconds", 59},     {"setTime", 60},         {"setUTCDate", 61},      {"setUTCDay", 62},
        {"setUTCFullYear", 63}, {"setUTCHours", 64},     {"setUTCMilliseconds", 65}, {"setUTCMonth", 67},
        {"setUTCSeconds", 68},  {"setYear", 69},         {"toString", 70}};
    for (const auto& [m, mid] : kMethods) o->SetMember(m, SValue::Object(Special(mid)));
    r = SValue::Object(o);
    return true;
  }
  if (id == 33) {
    if (construct) {
      Warn(this, "'%s' is not a constructor function - invalid call", name, clip);
      return true;
    }
    struct tm t = tm();
    double year = n > 0 ? Num(this, args[0]) : 70;
    if (year >= 1900) year -= 1900;
    t.tm_year = DateField(year);
    t.tm_mon = n > 1 ? DateField(Num(this, args[1])) : 0;
    t.tm_mday = n > 2 ? DateField(Num(this, args[2])) : 1;
    t.tm_hour = n > 3 ? DateField(Num(this, args[3])) : 0;
    t.tm_min = n > 4 ? DateField(Num(this, args[4])) : 0;
    t.tm_sec = n > 5 ? DateField(Num(this, args[5])) : 0;
    t.tm_isdst = -1;
    const double ms = n > 6 ? Num(this, args[6]) : 0;
    r = SValue::Number((double(mktime(&t)) - 28800) * 1000 + ms);
    return true;
  }
  if (id >= kDateFirstMethod && id <= kDateLastMethod) {
    SDateData* d = DateOf(self);
    if (construct || !d) {
      Warn(this, "context.mstrMethod '%s' being called on a non-date object - invalid call", name, clip);
      return true;
    }
    const DateMethod& method = kDateMethods[id - kDateFirstMethod];
    DateCall call{NativeCall(this, self, clip, name, args, r), *d, tm()};
    Broken(*d, method.utc, call.t);
    if (!method.run) {
      call.Error(kErrNotSupported);
      return true;
    }
    method.run(call);
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}
