// The Array class of the player's scripts: its constructor, and one
// function per method called through a table by the method's id.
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

constexpr size_t kMaxArrayElements = SScriptEngine::kMaxArray;

// An index argument held in the array: NaN is 0, a negative one counts from
// the end.
size_t HeldIndex(double v, double count) {
  if (v != v) v = 0;
  if (v < 0) v = std::max(0.0, count + v);
  return size_t(std::min(v, count));
}

void ArrayLength(NativeCall& c, std::vector<SValue>& el) {
  if (c.n) c.TooMany();
  c.r = SValue::Number(double(el.size()), kValueInteger);
}

void ArrayPush(NativeCall& c, std::vector<SValue>& el) {
  for (SValue& v : c.args)
    if (el.size() < kMaxArrayElements) el.push_back(v);
  c.r = SValue::Number(double(el.size()), kValueInteger);
}

void ArrayUnshift(NativeCall& c, std::vector<SValue>& el) {
  if (el.size() + c.args.size() <= kMaxArrayElements) el.insert(el.begin(), c.args.begin(), c.args.end());
  c.r = SValue::Number(double(el.size()), kValueInteger);
}

void ArrayPop(NativeCall& c, std::vector<SValue>& el) {
  if (c.n) c.TooMany();
  if (!el.empty()) {
    c.r = el.back().IsHole() ? SValue() : el.back();
    el.pop_back();
  }
}

void ArrayShift(NativeCall& c, std::vector<SValue>& el) {
  if (c.n) c.TooMany();
  if (!el.empty()) {
    c.r = el.front().IsHole() ? SValue() : el.front();
    el.erase(el.begin());
  }
}

void ArrayReverse(NativeCall& c, std::vector<SValue>& el) {
  if (c.n) c.TooMany();
  std::reverse(el.begin(), el.end());
  c.r = SValue::Object(c.self);
}

void ArrayJoin(NativeCall& c, std::vector<SValue>&) {
  if (c.n > 1) return;
  c.r = SValue::String(JoinArray(c.engine, c.self, c.n ? c.engine->ToText(c.args[0]) : std::string(",")));
}

void ArrayToString(NativeCall& c, std::vector<SValue>&) {
  if (c.n) {
    c.TooMany();
    return;
  }
  c.r = SValue::String(JoinArray(c.engine, c.self, ","));
}

void ArraySlice(NativeCall& c, std::vector<SValue>& el) {
  if (c.n < 1 || c.n > 2) {
    c.TooMany();
    return;
  }
  const double count = double(el.size());
  const double s = c.Number(0);
  const size_t start = HeldIndex(s != s ? 0 : s, count);
  const size_t end = c.n == 2 ? HeldIndex(c.Number(1), count) : el.size();
  std::vector<SValue> part;
  for (size_t i = start; i < end; ++i) part.push_back(el[i]);
  c.r = SValue::Object(c.engine->NewArray(std::move(part)));
}

// With no start (none given, or undefined), an undefined count or a
// negative one, nothing changes and the result is undefined; with a start
// alone, the rest of the array goes.
void ArraySplice(NativeCall& c, std::vector<SValue>& el) {
  if (c.n == 0 || c.args[0].kind == kValueUndefined) return;
  const double count = double(el.size());
  const size_t start = HeldIndex(c.Number(0), count);
  size_t cnt = el.size() - start;
  if (c.n >= 2) {
    const double d = c.Number(1);
    if (c.args[1].kind == kValueUndefined || d < 0) return;
    if (d == d) cnt = size_t(std::min(d, double(cnt)));
  }
  std::vector<SValue> removed(el.begin() + long(start), el.begin() + long(start + cnt));
  el.erase(el.begin() + long(start), el.begin() + long(start + cnt));
  if (c.n > 2 && el.size() + c.n - 2 <= kMaxArrayElements)
    el.insert(el.begin() + long(start), c.args.begin() + 2, c.args.end());
  c.r = SValue::Object(c.engine->NewArray(std::move(removed)));
}

void ArrayConcat(NativeCall& c, std::vector<SValue>& el) {
  std::vector<SValue> out = el;
  for (SValue& v : c.args) {
    SArrayData* other = c.engine->Version() >= 5 && v.IsObject() ? ArrayOf(v.object) : nullptr;
    if (other) {
      out.insert(out.end(), other->elements.begin(), other->elements.end());
    } else {
      out.push_back(v);
    }
    if (out.size() > kMaxArrayElements) out.resize(kMaxArrayElements);
  }
  c.r = SValue::Object(c.engine->NewArray(std::move(out)));
}

void ArraySort(NativeCall& c, std::vector<SValue>& el) {
  if (c.n > 1) {
    c.TooMany();
    return;
  }
  if (c.n == 0) {
    std::vector<std::pair<std::u16string, SValue>> keyed;
    for (SValue& v : el) keyed.emplace_back(c.engine->ToWide(v), v);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < el.size(); ++i) el[i] = keyed[i].second;
  }
}

void ArraySortOn(NativeCall& c, std::vector<SValue>& el) {
  if (c.n != 1) {
    c.TooMany();
    return;
  }
  SScriptEngine* e = c.engine;
  const std::string prop = e->ToText(c.args[0]);
  auto key = [&](const SValue& v) {
    SValue m;
    if (v.IsObject() && v.object->Get(prop, m)) return e->ToWide(m);
    return e->ToWide(v);
  };
  std::stable_sort(el.begin(), el.end(), [&](const SValue& x, const SValue& y) { return key(x) < key(y); });
}

struct ArrayMethod {
  void (*run)(NativeCall& c, std::vector<SValue>& elements);
  // The method moves elements and sets every one it passes: the array's
  // gaps become undefined elements first.
  bool fillsGaps;
};

// By id, from kArrayConcat on.
constexpr ArrayMethod kArrayMethods[] = {
    {ArrayConcat, false}, {ArrayJoin, false},  {ArrayPop, false},    {ArrayPush, false},    {ArrayReverse, true},
    {ArrayShift, true},   {ArraySlice, false}, {ArraySort, true},    {ArraySortOn, true},   {ArraySplice, true},
    {ArrayUnshift, true}, {ArrayLength, false}, {ArrayToString, false}};
static_assert(std::size(kArrayMethods) == kArrayToString - kArrayConcat + 1);

}  // namespace

bool SScriptEngine::NativeArray(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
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
    const ArrayMethod& method = kArrayMethods[id - kArrayConcat];
    if (method.fillsGaps)
      for (SValue& v : a->elements)
        if (v.IsHole()) v = SValue();
    NativeCall call(this, self, clip, name, args, r);
    method.run(call, a->elements);
    return true;
  }
  ReportError(kErrNotSupported, name, clip ? clip->rootObject : nullptr);
  return true;
}
