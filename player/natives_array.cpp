// The Array class of the player's scripts: its constructor and methods.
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

bool SScriptEngine::NativeArray(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  auto tooMany = [&]() { ReportError(kErrTooManyArgs, name, where); };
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
  ReportError(kErrNotSupported, name, where);
  return true;
}
