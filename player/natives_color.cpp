// The Color class of the player's scripts: its constructor and the
// methods that read and set a clip's colour transform.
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

bool SScriptEngine::NativeColor(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                bool construct, std::vector<SValue>& args, SValue& r) {
  const size_t n = args.size();
  SPlacedObject* where = clip ? clip->rootObject : nullptr;
  auto tooMany = [&]() { ReportError(kErrTooManyArgs, name, where); };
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
  ReportError(kErrNotSupported, name, where);
  return true;
}
