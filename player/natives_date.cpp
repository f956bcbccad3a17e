// The Date class of the player's scripts: its constructor, Date.UTC and the
// methods that read and set a date's fields.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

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
  if (id >= 34 && id <= 70) {
    SDateData* d = DateOf(self);
    if (construct || !d) {
      Warn(this, "context.mstrMethod '%s' being called on a non-date object - invalid call", name, clip);
      return true;
    }
    struct tm t;
    const bool utc = (id >= 44 && id <= 51) || (id >= 61 && id <= 68);
    Broken(*d, utc, t);
    auto arg = [&](size_t i) {
      if (i >= n) return 0;
      return DateField(Num(this, args[i]));
    };
    switch (id) {
      case 34: case 44: r = SValue::Number(t.tm_mday); return true;
      case 35: case 45: r = SValue::Number(t.tm_wday); return true;
      case 36: case 46: r = SValue::Number(t.tm_year + 1900); return true;
      case 37: case 47: r = SValue::Number(t.tm_hour); return true;
      case 38: case 48: r = SValue::Number(d->milliseconds); return true;
      case 39: case 49: r = SValue::Number(t.tm_min); return true;
      case 40: case 50: r = SValue::Number(t.tm_mon); return true;
      case 41: case 51: r = SValue::Number(t.tm_sec); return true;
      case 42: r = SValue::Number(double(d->seconds) * 1000 + d->milliseconds); return true;
      case 43: r = SValue::Number(d->zoneMinutes); return true;
      case 70: r = SValue::String(NativeText(self)); return true;
      case 56: case 65: d->milliseconds = uint16_t(arg(0)); return true;
      case 60: {
        const int64_t ms = n ? DateMilliseconds(Num(this, args[0])) : 0;
        d->seconds = ms / 1000;
        d->milliseconds = uint16_t(((ms % 1000) + 1000) % 1000);
        return true;
      }
      case 53: case 61: case 62: t.tm_mday = arg(0); break;
      case 55: case 64: t.tm_hour = arg(0); break;
      case 57: case 66: t.tm_min = arg(0); break;
      case 58: case 67: t.tm_mon = arg(0); break;
      case 59: case 68: t.tm_sec = arg(0); break;
      case 54: case 63:
        if (n >= 1) t.tm_year = arg(0) - 1900;
        if (n >= 2) t.tm_mon = arg(1);
        if (n >= 3) t.tm_mday = arg(2);
        break;
      case 69:
        if (n >= 1) {
          const int y = arg(0);
          t.tm_year = y < 100 ? y : y - 1900;
        }
        break;
      default:
        ReportError(kErrNotSupported, name, where);
        return true;
    }
    FromLocal(*d, t);
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}
