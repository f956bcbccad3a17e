// The Color class of the player's scripts: its constructor, and the methods
// that read and set a clip's colour transform, one function each called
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

enum { kColorGetTransform = 86, kColorSetTransform, kColorGetRgb, kColorSetRgb };

// The colour transform a method reads and sets: the clip's (none when the
// object names no clip, and then a set changes nothing).
struct ColorTarget {
  SPlacedObject* target;
  SColorTransform cx;

  void Apply(SScriptEngine* e) {
    if (!target) return;
    CxUpdateFlags(cx);
    target->cx = cx;
    e->Player()->display.MarkChanged(target);
  }
};

void ColorGetRgb(NativeCall& c, ColorTarget& t) {
  char buf[16];
  auto lim = [](int v) { return std::clamp(v, 0, 255); };
  std::snprintf(buf, sizeof buf, "0x%02x%02x%02x", lim(t.cx.redAdd), lim(t.cx.greenAdd), lim(t.cx.blueAdd));
  c.r = SValue::String(buf);
}

void ColorSetRgb(NativeCall& c, ColorTarget& t) {
  if (c.n != 1) {
    c.TooMany();
    return;
  }
  const double d = c.Number(0);
  if (d != d) {
    c.Error(kErrBadValue);
    return;
  }
  const int32_t v = int32_t(int64_t(d));
  t.cx.redAdd = int16_t((v >> 16) & 0xFF);
  t.cx.greenAdd = int16_t((v >> 8) & 0xFF);
  t.cx.blueAdd = int16_t(v & 0xFF);
  t.cx.redMul = t.cx.greenMul = t.cx.blueMul = 0;
  t.Apply(c.engine);
}

void ColorGetTransform(NativeCall& c, ColorTarget& t) {
  SObjectInstance* o = c.engine->NewObject();
  const SColorTransform& cx = t.cx;
  auto pct = [](int m) { return double((m * 100 + 128) >> 8); };
  o->SetMember("ra", SValue::Number(pct(cx.redMul)));
  o->SetMember("rb", SValue::Number(cx.redAdd));
  o->SetMember("ga", SValue::Number(pct(cx.greenMul)));
  o->SetMember("gb", SValue::Number(cx.greenAdd));
  o->SetMember("ba", SValue::Number(pct(cx.blueMul)));
  o->SetMember("bb", SValue::Number(cx.blueAdd));
  o->SetMember("aa", SValue::Number(pct(cx.alphaMul)));
  o->SetMember("ab", SValue::Number(cx.alphaAdd));
  c.r = SValue::Object(o);
}

void ColorSetTransform(NativeCall& c, ColorTarget& t) {
  if (c.n != 1) {
    c.TooMany();
    return;
  }
  if (!c.args[0].IsObject()) {
    c.Error(kErrBadValue);
    return;
  }
  SObjectInstance* from = c.args[0].object;
  auto term = [&](const char* k, int16_t& field, bool mul) {
    SValue v;
    if (!from->Get(k, v)) return;
    const double d = Num(c.engine, v);
    if (d != d) return;
    // Any value past a million lands on the field's limit anyway; held
    // there first, an infinity or a huge number converts to an integer.
    const int64_t whole = int64_t(std::clamp(d, -1e6, 1e6));
    field = int16_t(std::clamp<int64_t>(mul ? whole * 256 / 100 : whole, -32768, 32767));
  };
  term("ra", t.cx.redMul, true);
  term("rb", t.cx.redAdd, false);
  term("ga", t.cx.greenMul, true);
  term("gb", t.cx.greenAdd, false);
  term("ba", t.cx.blueMul, true);
  term("bb", t.cx.blueAdd, false);
  term("aa", t.cx.alphaMul, true);
  term("ab", t.cx.alphaAdd, false);
  t.Apply(c.engine);
}

// By id, from kColorGetTransform on.
constexpr void (*kColorMethods[])(NativeCall& c, ColorTarget& t) = {ColorGetTransform, ColorSetTransform,
                                                                    ColorGetRgb, ColorSetRgb};
static_assert(std::size(kColorMethods) == kColorSetRgb - kColorGetTransform + 1);

}  // namespace

bool SScriptEngine::NativeColor(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  if (id == kSpecialColor) {
    if (!construct) {
      Warn(this, "'%s' is a constructor function - invalid call", name, clip);
      return true;
    }
    if (n != 1) {
      ReportError(kErrTooManyArgs, name, where);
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
    static const std::pair<const char*, int> kMethods[] = {{"getTransform", kColorGetTransform},
                                                           {"setTransform", kColorSetTransform},
                                                           {"getRGB", kColorGetRgb},
                                                           {"setRGB", kColorSetRgb}};
    for (const auto& [m, mid] : kMethods) c->SetMember(m, SValue::Object(Special(mid)));
    r = SValue::Object(c);
    return true;
  }
  if (id >= kColorGetTransform && id <= kColorSetRgb) {
    SColorData* c = ColorOf(self);
    if (construct || !c) {
      Warn(this, "'%s' being called on a non-color object - invalid call", name, clip);
      return true;
    }
    SPlacedObject* target = c->clip ? c->clip->display : nullptr;
    ColorTarget t{target, target ? target->cx : SColorTransform()};
    NativeCall call(this, self, clip, name, args, r);
    kColorMethods[id - kColorGetTransform](call, t);
    return true;
  }
  ReportError(kErrNotSupported, name, where);
  return true;
}
