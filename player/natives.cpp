// The native classes of the player's scripts: Object, Math, Date, Array and
// Color, by native function id.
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

namespace {

// A date field or time from a script's number: NaN is 0 and anything beyond what a
// calendar can hold is clamped, so a hostile argument never overflows the conversion
// or the year arithmetic after it.
int DateField(double v) { return v == v ? int(std::clamp(v, -1.0e7, 1.0e7)) : 0; }
int64_t DateMilliseconds(double v) { return v == v ? int64_t(std::clamp(v, -8.64e15, 8.64e15)) : 0; }

enum { kArrayConcat = 72, kArrayJoin, kArrayPop, kArrayPush, kArrayReverse, kArrayShift, kArraySlice, kArraySort,
       kArraySortOn, kArraySplice, kArrayUnshift, kArrayLength, kArrayToString };

SArrayData* ArrayOf(SObjectInstance* o) {
  return o && o->native && o->native->IsArray() ? static_cast<SArrayData*>(o->native.get()) : nullptr;
}
SDateData* DateOf(SObjectInstance* o) { return o ? dynamic_cast<SDateData*>(o->native.get()) : nullptr; }
SColorData* ColorOf(SObjectInstance* o) { return o ? dynamic_cast<SColorData*>(o->native.get()) : nullptr; }

double Num(SScriptEngine* e, const SValue& v) { return e->ToNumber(v); }

void Warn(SScriptEngine* e, const char* format, std::string_view name, SSpriteThread* clip) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, std::string(name).c_str());
  e->ReportWarning(buf, clip ? clip->rootObject : nullptr);
}

// The elements as text; an array that holds itself is written once (the
// caller has set the guard when it comes through the value conversion).
std::string JoinArray(SScriptEngine* e, SObjectInstance* o, const std::string& sep, bool guard = true) {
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

void NowDate(SDateData& d, const SPlayer* player) {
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

bool Broken(const SDateData& d, bool utc, struct tm& out) {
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

void FromLocal(SDateData& d, struct tm& t) {
  t.tm_isdst = -1;
  const time_t v = mktime(&t);
  d.seconds = int64_t(v);
}

}  // namespace

std::string SScriptEngine::NativeText(SObjectInstance* o) {
  if (o->nativeFunction >= 0) return "[type Function]";
  if (ArrayOf(o)) return JoinArray(this, o, ",", false);
  if (XmlNodeOf(o)) return XmlText(this, o);
  if (LoadVarsOf(o)) return UrlEncodedMembers(this, o);
  if (SDateData* d = DateOf(o)) {
    if (d->seconds < 0) return "BAD DATE";
    struct tm t;
    Broken(*d, false, t);
    // Built piece by piece: one fixed buffer for the whole text could cut it
    // short, and a piece strftime finds too long for its buffer is left
    // unwritten (it returns 0), so each piece counts what it wrote.
    char piece[64];
    std::string text(piece, strftime(piece, sizeof piece, "%a %b ", &t));
    text += std::to_string(t.tm_mday);
    text.append(piece, strftime(piece, sizeof piece, " %H:%M:%S GMT", &t));
    int zone = -d->zoneMinutes;
    if (d->daylight) zone += 60;
    const int hhmm = (zone / 60) * 100 + zone % 60;
    std::snprintf(piece, sizeof piece, "%+05d", hhmm);
    text += piece;
    text.append(piece, strftime(piece, sizeof piece, " %Y", &t));
    return text;
  }
  return "Object";
}

bool SScriptEngine::CallNative(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                               bool construct, std::vector<SValue>& args, SValue& r) {
  r = SValue();
  if (id >= kNativeDataFirst && id < kNativeDataEnd) return CallDataNative(id, self, clip, name, construct, args, r);
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  auto tooMany = [&]() { ReportError(kErrTooManyArgs, name, where); };
  if (id >= kNativeTextFormat && id <= kNativeTextFormatLast) return CallTextFormatNative(this, id, self, args, r);
  if (id >= kNativeSound && id <= kNativeSoundLast) return CallSoundNative(this, id, self, clip, construct, args, r);
  if (id >= kNativeHostFirst && id <= kNativeHostLast) return CallHostNative(this, id, self, construct, args, r);
  // ---------------------------------------------------------------- Object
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
  // ------------------------------------------- String, Number, Boolean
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
  // ---------------------------------------------------------------- Math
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
  // ---------------------------------------------------------------- Array
  if (id == kSpecialArray) {
    if (!construct) {
      Warn(this, "'%s' is a constructor function - invalid call", name, clip);
      return true;
    }
    SObjectInstance* a = self ? self : NewObject();
    std::vector<SValue> elements;
    if (n == 1 && args[0].IsNumberKind()) {
      const double count = args[0].number;
      if (count > 0 && count < double(kMaxArray)) elements.resize(size_t(count), SValue::Hole());
    } else {
      elements = args;
    }
    SObjectInstance* made = NewArray(std::move(elements));
    if (self) {
      // The new object takes the array's data and methods.
      a->native = std::move(made->native);
      for (const SObjectInstance::Member& m : made->members) a->SetMember(m.name, m.value);
    } else {
      a = made;
    }
    r = SValue::Object(a);
    return true;
  }
  if (id >= kArrayConcat && id <= kArrayToString) {
    if (construct) {
      Warn(this, "'%s' being called as a constructor - ignored", name, clip);
      return true;
    }
    SArrayData* a = ArrayOf(self);
    if (!a) {
      Warn(this, "'%s' being called on a non-array object - ignored", name, clip);
      return true;
    }
    std::vector<SValue>& el = a->elements;
    const double count = double(el.size());
    // The methods that move elements set every element they pass: the
    // gaps become undefined elements.
    if (id == kArrayShift || id == kArrayUnshift || id == kArrayReverse || id == kArraySplice || id == kArraySort ||
        id == kArraySortOn)
      for (SValue& v : el)
        if (v.IsHole()) v = SValue();
    auto clampIndex = [&](double v) {
      if (v != v) v = 0;
      if (v < 0) v = std::max(0.0, count + v);
      return size_t(std::min(v, count));
    };
    switch (id) {
      case kArrayLength:
        if (n) tooMany();
        r = SValue::Number(count, kValueInteger);
        return true;
      case kArrayPush:
        for (SValue& v : args)
          if (el.size() < kMaxArray) el.push_back(v);
        r = SValue::Number(double(el.size()), kValueInteger);
        return true;
      case kArrayUnshift:
        if (el.size() + args.size() <= kMaxArray) el.insert(el.begin(), args.begin(), args.end());
        r = SValue::Number(double(el.size()), kValueInteger);
        return true;
      case kArrayPop:
        if (n) tooMany();
        if (!el.empty()) {
          r = el.back().IsHole() ? SValue() : el.back();
          el.pop_back();
        }
        return true;
      case kArrayShift:
        if (n) tooMany();
        if (!el.empty()) {
          r = el.front().IsHole() ? SValue() : el.front();
          el.erase(el.begin());
        }
        return true;
      case kArrayReverse:
        if (n) tooMany();
        std::reverse(el.begin(), el.end());
        r = SValue::Object(self);
        return true;
      case kArrayJoin:
        if (n > 1) return true;
        r = SValue::String(JoinArray(this, self, n ? ToText(args[0]) : std::string(",")));
        return true;
      case kArrayToString:
        if (n) {
          tooMany();
          return true;
        }
        r = SValue::String(JoinArray(this, self, ","));
        return true;
      case kArraySlice: {
        if (n < 1 || n > 2) {
          tooMany();
          return true;
        }
        double s = Num(this, args[0]);
        const size_t start = clampIndex(s != s ? 0 : s);
        const size_t end = n == 2 ? clampIndex(Num(this, args[1])) : el.size();
        std::vector<SValue> part;
        for (size_t i = start; i < end; ++i) part.push_back(el[i]);
        r = SValue::Object(NewArray(std::move(part)));
        return true;
      }
      case kArraySplice: {
        // With no start (none given, or undefined), an undefined count or
        // a negative one, nothing changes and the result is undefined; with
        // a start alone, the rest of the array goes.
        if (n == 0 || args[0].kind == kValueUndefined) return true;
        const size_t start = clampIndex(Num(this, args[0]));
        size_t cnt = el.size() - start;
        if (n >= 2) {
          const double c = Num(this, args[1]);
          if (args[1].kind == kValueUndefined || c < 0) return true;
          if (c == c) cnt = size_t(std::min(c, double(cnt)));
        }
        std::vector<SValue> removed(el.begin() + long(start), el.begin() + long(start + cnt));
        el.erase(el.begin() + long(start), el.begin() + long(start + cnt));
        if (n > 2 && el.size() + n - 2 <= kMaxArray) el.insert(el.begin() + long(start), args.begin() + 2, args.end());
        r = SValue::Object(NewArray(std::move(removed)));
        return true;
      }
      case kArrayConcat: {
        std::vector<SValue> out = el;
        for (SValue& v : args) {
          SArrayData* other = Version() >= 5 && v.IsObject() ? ArrayOf(v.object) : nullptr;
          if (other) {
            out.insert(out.end(), other->elements.begin(), other->elements.end());
          } else {
            out.push_back(v);
          }
          if (out.size() > kMaxArray) out.resize(kMaxArray);
        }
        r = SValue::Object(NewArray(std::move(out)));
        return true;
      }
      case kArraySort: {
        if (n > 1) {
          tooMany();
          return true;
        }
        if (n == 0) {
          std::vector<std::pair<std::u16string, SValue>> keyed;
          for (SValue& v : el) keyed.emplace_back(ToWide(v), v);
          std::stable_sort(keyed.begin(), keyed.end(),
                           [](const auto& a2, const auto& b2) { return a2.first < b2.first; });
          for (size_t i = 0; i < el.size(); ++i) el[i] = keyed[i].second;
        }
        return true;
      }
      case kArraySortOn: {
        if (n != 1) {
          tooMany();
          return true;
        }
        const std::string prop = ToText(args[0]);
        auto key = [&](const SValue& v) {
          SValue m;
          if (v.IsObject() && v.object->Get(prop, m)) return ToWide(m);
          return ToWide(v);
        };
        std::stable_sort(el.begin(), el.end(), [&](const SValue& x, const SValue& y) { return key(x) < key(y); });
        return true;
      }
      default:
        return true;
    }
  }
  // ---------------------------------------------------------------- Color
  if (id == kSpecialColor) {
    if (!construct) {
      Warn(this, "'%s' is a constructor function - invalid call", name, clip);
      return true;
    }
    if (n != 1) {
      tooMany();
      return true;
    }
    auto data = std::make_unique<SColorData>();
    const SValue& a = args[0];
    if (a.IsObject() && a.object->isClipView) {
      data->clip = a.object;
    } else if (a.IsObject() && ColorOf(a.object)) {
      data->clip = ColorOf(a.object)->clip;
    } else if (a.kind == kValueString && !a.object) {
      SPlacedObject* o = ResolveTarget(Player(), where, a.text, false);
      if (o) {
        data->clip = ViewOf(o);
      } else {
        ReportError(kErrBadValue, name, where);
      }
    } else {
      ReportError(kErrBadValue, name, where);
    }
    SObjectInstance* c = self ? self : NewObject();
    c->native = std::move(data);
    static const std::pair<const char*, int> kMethods[] = {
        {"getTransform", 86}, {"setTransform", 87}, {"getRGB", 88}, {"setRGB", 89}};
    for (const auto& [m, mid] : kMethods) c->SetMember(m, SValue::Object(Special(mid)));
    r = SValue::Object(c);
    return true;
  }
  if (id >= 86 && id <= 89) {
    SColorData* c = ColorOf(self);
    if (construct || !c) {
      Warn(this, "'%s' being called on a non-color object - invalid call", name, clip);
      return true;
    }
    SPlacedObject* target = c->clip ? c->clip->display : nullptr;
    SColorTransform cx = target ? target->cx : SColorTransform();
    auto apply = [&]() {
      if (!target) return;
      CxUpdateFlags(cx);
      target->cx = cx;
      Player()->display.MarkChanged(target);
    };
    switch (id) {
      case 88: {
        char buf[16];
        auto lim = [](int v) { return std::clamp(v, 0, 255); };
        std::snprintf(buf, sizeof buf, "0x%02x%02x%02x", lim(cx.redAdd), lim(cx.greenAdd), lim(cx.blueAdd));
        r = SValue::String(buf);
        return true;
      }
      case 89: {
        if (n != 1) {
          tooMany();
          return true;
        }
        const double d = Num(this, args[0]);
        if (d != d) {
          ReportError(kErrBadValue, name, where);
          return true;
        }
        const int32_t v = int32_t(int64_t(d));
        cx.redAdd = int16_t((v >> 16) & 0xFF);
        cx.greenAdd = int16_t((v >> 8) & 0xFF);
        cx.blueAdd = int16_t(v & 0xFF);
        cx.redMul = cx.greenMul = cx.blueMul = 0;
        apply();
        return true;
      }
      case 86: {
        SObjectInstance* t = NewObject();
        auto pct = [](int m) { return double((m * 100 + 128) >> 8); };
        t->SetMember("ra", SValue::Number(pct(cx.redMul)));
        t->SetMember("rb", SValue::Number(cx.redAdd));
        t->SetMember("ga", SValue::Number(pct(cx.greenMul)));
        t->SetMember("gb", SValue::Number(cx.greenAdd));
        t->SetMember("ba", SValue::Number(pct(cx.blueMul)));
        t->SetMember("bb", SValue::Number(cx.blueAdd));
        t->SetMember("aa", SValue::Number(pct(cx.alphaMul)));
        t->SetMember("ab", SValue::Number(cx.alphaAdd));
        r = SValue::Object(t);
        return true;
      }
      case 87: {
        if (n != 1) {
          tooMany();
          return true;
        }
        if (!args[0].IsObject()) {
          ReportError(kErrBadValue, name, where);
          return true;
        }
        SObjectInstance* t = args[0].object;
        auto term = [&](const char* k, int16_t& field, bool mul) {
          SValue v;
          if (!t->Get(k, v)) return;
          const double d = Num(this, v);
          if (d != d) return;
          // Any value past a million lands on the field's limit anyway; held
          // there first, an infinity or a huge number converts to an integer.
          const int64_t whole = int64_t(std::clamp(d, -1e6, 1e6));
          field = int16_t(std::clamp<int64_t>(mul ? whole * 256 / 100 : whole, -32768, 32767));
        };
        term("ra", cx.redMul, true);
        term("rb", cx.redAdd, false);
        term("ga", cx.greenMul, true);
        term("gb", cx.greenAdd, false);
        term("ba", cx.blueMul, true);
        term("bb", cx.blueAdd, false);
        term("aa", cx.alphaMul, true);
        term("ab", cx.alphaAdd, false);
        apply();
        return true;
      }
      default:
        return true;
    }
  }
  // ---------------------------------------------------------------- Date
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
