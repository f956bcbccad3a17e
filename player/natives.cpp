// The native classes of the player's scripts by native function id: the
// dispatch to each class (Array, Color and Date have files of their own),
// Object, the String, Number and Boolean conversions and Math.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "player/data_classes.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/host_objects.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/sound_object.h"
#include "player/text_format.h"

#include "player/natives_shared.h"

using namespace nativeshared;

std::string SScriptEngine::NativeText(SObjectInstance* o) {
  if (o->nativeFunction >= 0) return "[type Function]";
  if (ArrayOf(o)) return JoinArray(this, o, ",", false);
  if (XmlNodeOf(o)) return XmlText(this, o);
  if (LoadVarsOf(o)) return UrlEncodedMembers(this, o);
  if (SDateData* d = DateOf(o)) {
    if (d->seconds < 0) return "BAD DATE";
    struct tm t;
    Broken(*d, false, t);
    char buf[128];
    char head[64];
    strftime(head, sizeof head, "%a %b ", &t);
    int zone = -d->zoneMinutes;
    if (d->daylight) zone += 60;
    const int hhmm = (zone / 60) * 100 + zone % 60;
    char tail[64];
    strftime(tail, sizeof tail, " %H:%M:%S GMT", &t);
    char year[16];
    strftime(year, sizeof year, " %Y", &t);
    std::snprintf(buf, sizeof buf, "%s%d%s%+05d%s", head, t.tm_mday, tail, hhmm, year);
    return buf;
  }
  return "Object";
}

bool SScriptEngine::CallNative(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                               bool construct, std::vector<SValue>& args, SValue& r) {
  r = SValue();
  if (id >= kNativeDataFirst && id < kNativeDataEnd) return CallDataNative(id, self, clip, name, construct, args, r);
  if (id >= kNativeTextFormat && id <= kNativeTextFormatLast) return CallTextFormatNative(this, id, self, args, r);
  if (id >= kNativeSound && id <= kNativeSoundLast) return CallSoundNative(this, id, self, clip, construct, args, r);
  if (id >= kNativeHostFirst && id <= kNativeHostLast) return CallHostNative(this, id, self, construct, args, r);
  // The classes' ids lie in ranges of their own.
  if (id >= kSpecialObject && id <= 10) return NativeObject(id, self, clip, name, construct, args, r);
  if (id >= 12 && id <= 31) return NativeMath(id, self, clip, name, construct, args, r);
  if (id >= kSpecialDate && id <= 70) return NativeDate(id, self, clip, name, construct, args, r);
  if (id >= kSpecialArray && id <= kArrayToString) return NativeArray(id, self, clip, name, construct, args, r);
  if (id >= kSpecialColor && id <= 89) return NativeColor(id, self, clip, name, construct, args, r);
  if (id >= kNativeString && id <= kNativeStringFromCharCode) return NativeConversion(id, self, clip, name, construct, args, r);
  ReportError(kErrNotSupported, name, clip ? clip->rootObject : nullptr);
  return true;
}

bool SScriptEngine::NativeObject(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                 bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  auto tooMany = [&]() { ReportError(kErrTooManyArgs, name, where); };
  if (id == kSpecialObject) {
    if (!construct) {
      Warn(this, "'%s' is a constructor function - invalid call", name, clip);
      return true;
    }
    if (n == 0) {
      r = SValue::Object(self ? self : NewObject());
    } else if (n == 1 && args[0].IsObject()) {
      r = args[0];
    } else if (n == 1) {
      ReportError(kErrBadValue, name, where);
      r = args[0];
    } else {
      tooMany();
      r = SValue::Object(self ? self : NewObject());
    }
    return true;
  }
  if (id == 8) {
    // valueOf: a date's time, any other object itself.
    if (n) {
      tooMany();
      return true;
    }
    if (SDateData* d = DateOf(self)) {
      r = SValue::Number(double(d->seconds) * 1000 + d->milliseconds);
    } else if (self) {
      r = SValue::Object(self);
    }
    return true;
  }
  if (id == 5) {
    // addProperty(name, getter, setter)
    if (n > 3) tooMany();
    const bool made = self && n >= 3 && self->AddProperty(ToText(args[0]), args[1], args[2]);
    r = SValue::Boolean(made);
    return true;
  }
  if (id == 9) {
    // watch(name, callback[, data])
    if (n > 3) tooMany();
    r = SValue::Boolean(self && n >= 2 && self->AddWatch(ToText(args[0]), args[1], n >= 3 ? args[2] : SValue()));
    return true;
  }
  if (id == 6) {
    // Object.registerClass(linkage name, constructor): null or no function
    // takes the registration away.
    SMovieLevel* lv = clip ? clip->level : m_player ? &m_player->rootLevel : nullptr;
    SCharacter* ch = n == 2 && lv ? lv->FindExported(ToText(args[0])) : nullptr;
    if (n > 2) tooMany();
    if (ch) {
      const SValue& f = args[1];
      ch->scriptClass = f.IsObject() && f.object->isFunction && !f.object->code.empty() ? f.object : nullptr;
    }
    r = SValue::Boolean(ch != nullptr);
    return true;
  }
  if (id == 7) {
    // unwatch(name)
    if (n > 1) tooMany();
    r = SValue::Boolean(self && n >= 1 && self->RemoveWatch(ToText(args[0])));
    return true;
  }
  if (id >= 5 && id <= 9) {
    ReportError(kErrNotSupported, name, where);
    return true;
  }
  if (id == 10) {
    if (n) {
      tooMany();
      return true;
    }
    r = SValue::String(self && (self->isFunction || self->nativeFunction >= 0) ? "[type Function]" : "[object Object]");
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}

bool SScriptEngine::NativeConversion(int id, SObjectInstance*, SSpriteThread* clip, std::string_view name,
                                     bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  if (id == kNativeString || id == kNativeNumber || id == kNativeBoolean) {
    // As a constructor the new object stands as it is made; as a function
    // each converts its argument (with none: "", 0 and undefined).
    if (construct) return true;
    if (id == kNativeString) {
      r = SValue::String(n ? ToText(args[0]) : std::string());
    } else if (id == kNativeNumber) {
      r = SValue::Number(n ? ToNumber(args[0]) : 0.0);
    } else if (n) {
      r = SValue::Boolean(ToBoolean(args[0]));
    }
    return true;
  }
  if (id == kNativeStringFromCharCode) {
    // One character per code, as the character action makes it; the text
    // ends at the first code that makes none (0).
    const bool utf8 = Version() >= 6;
    std::u16string units;
    std::string text;
    for (const SValue& a : args) {
      const std::string c = CharOfCode(ToNumber(a), utf8, true);
      if (c.empty()) break;
      if (utf8) {
        units += Utf8ToUtf16(c);
      } else {
        text += c;
      }
    }
    // Units join before they become text, so that a surrogate pair given
    // as two codes is one character.
    r = SValue::String(utf8 ? Utf16ToUtf8(units) : text);
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}

bool SScriptEngine::NativeMath(int id, SObjectInstance*, SSpriteThread* clip, std::string_view name,
                               bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  if (id >= 12 && id <= 31) {
    if (construct) {
      Warn(this, "context.mstrMethod '%s' being called as a constructor - ignored", name, clip);
      return true;
    }
    // A missing argument is undefined (NaN). The Math methods convert
    // their first two arguments whatever they use (an object's valueOf
    // runs for each, in order); further ones are not read.
    const int want = id == 25 ? 0 : ((id == 16 || id == 22 || id == 23 || id == 24) ? 2 : 1);
    const int read = id <= 29 ? 2 : want;
    const double missing = std::nan("");
    double a = read >= 1 ? (n >= 1 ? Num(this, args[0]) : missing) : 0;
    double b = read >= 2 ? (n >= 2 ? Num(this, args[1]) : missing) : 0;
    // min and max of nothing are the ends of the number line.
    if ((id == 22 || id == 23) && n == 0) {
      r = SValue::Number(id == 22 ? -INFINITY : INFINITY);
      return true;
    }
    double v = 0;
    switch (id) {
      case 12: v = std::fabs(a); break;
      case 13: v = std::acos(a); break;
      case 14: v = std::asin(a); break;
      case 15: v = std::atan(a); break;
      case 16: v = std::atan2(a, b); break;
      case 17: v = std::ceil(a); break;
      case 18: v = std::cos(a); break;
      case 19: v = std::exp(a); break;
      case 20: v = std::floor(a); break;
      case 21: v = std::log(a); break;
      case 22: v = (a != a || b != b) ? std::nan("") : (b > a ? b : a); break;
      case 23: v = (a != a || b != b) ? std::nan("") : (b > a ? a : b); break;
      case 24: v = std::pow(a, b); break;
      case 25: v = random.Next(32768) / 32767.0; break;
      case 26: v = std::floor(a + 0.5); break;
      case 27: v = std::sin(a); break;
      case 28: v = std::sqrt(a); break;
      case 29: v = std::cos(a) == 0 ? std::nan("") : std::sin(a) / std::cos(a); break;
      case 30:
        r = SValue::Boolean(a != a);
        return true;
      case 31:
        r = SValue::Boolean(std::isfinite(a));
        return true;
      default: break;
    }
    r = SValue::Number(v);
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}
