// The Sound class: target clips found by path at each call, sound
// transforms kept on the clips, library sounds started through the mixer.
#include "player/sound_object.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_object.h"
#include "player/script_paths.h"
#include "player/script_value.h"
#include "player/sound.h"

namespace {

class SSoundData : public SNativeData {
 public:
  // Without a target the object speaks for every sound of the player;
  // otherwise its target is found again at each call (a renamed or
  // removed clip is no target until one of that path is back).
  bool global = true;
  std::string scopePath;  // the clip the object was made in
  std::string target;     // the path given, from that clip
  SCharacter* sound = nullptr;  // the library sound attached
  std::shared_ptr<SSoundChannel> channel;
  bool loadFailed = false;
};

SSoundData* SoundOf(SObjectInstance* o) { return o ? dynamic_cast<SSoundData*>(o->native.get()) : nullptr; }

// The object's target clip; null with `found` false when it names no clip
// now (and for the global sound, with `found` true).
SPlacedObject* TargetOf(SPlayer* p, const SSoundData& d, bool& found) {
  found = true;
  if (d.global) return nullptr;
  SPlacedObject* scope = d.scopePath.empty() ? nullptr : ResolveTarget(p, nullptr, d.scopePath, false);
  if (!d.scopePath.empty() && !scope) {
    found = false;
    return nullptr;
  }
  SPlacedObject* o = ResolveTarget(p, scope, d.target, false);
  found = o != nullptr;
  return o;
}

// The method natives of the class, by name; the two properties (duration,
// position) are getters.
struct SSoundMethod {
  const char* name;
  int id;
};
enum : int {
  kSoundAttach = kNativeSound + 1,
  kSoundStart,
  kSoundStop,
  kSoundSetVolume,
  kSoundGetVolume,
  kSoundSetPan,
  kSoundGetPan,
  kSoundSetTransform,
  kSoundGetTransform,
  kSoundGetDuration,
  kSoundGetPosition,
  kSoundLoad,
  kSoundBytesLoaded,
  kSoundBytesTotal,
  kSoundDuration,
  kSoundPosition,
};
const SSoundMethod kSoundMethods[] = {
    {"attachSound", kSoundAttach},         {"start", kSoundStart},
    {"stop", kSoundStop},                  {"setVolume", kSoundSetVolume},
    {"getVolume", kSoundGetVolume},        {"setPan", kSoundSetPan},
    {"getPan", kSoundGetPan},              {"setTransform", kSoundSetTransform},
    {"getTransform", kSoundGetTransform},  {"getDuration", kSoundGetDuration},
    {"getPosition", kSoundGetPosition},    {"loadSound", kSoundLoad},
    {"getBytesLoaded", kSoundBytesLoaded}, {"getBytesTotal", kSoundBytesTotal},
};

// Milliseconds of source frames at the sound's rate.
double SoundMs(const SSoundInfo& info, int64_t frames) {
  const int rate = SoundRate(info.format);
  return rate > 0 ? std::round(double(frames) * 1000.0 / rate) : 0;
}

// Gains of one transform (percent) applied after `inner`'s.
void Compose(const SSoundTransform& t, float& ll, float& lr, float& rr, float& rl) {
  const float v = float(t.volume / 100.0);
  const float a = float(t.ll / 100.0) * v, b = float(t.rl / 100.0) * v;  // left out from left, right in
  const float c = float(t.rr / 100.0) * v, d = float(t.lr / 100.0) * v;  // right out from right, left in
  // out = T * in, where in = (l, r) after `inner`: l' = ll l + rl r, r' = lr l + rr r.
  const float nll = a * ll + b * lr, nrl = a * rl + b * rr;
  const float nlr = d * ll + c * lr, nrr = d * rl + c * rr;
  ll = nll;
  rl = nrl;
  lr = nlr;
  rr = nrr;
}

void UpdateAllChannels(SPlayer* p) {
  if (SSoundMix* mixer = p->Mixer()) mixer->ForEachChannel([&](SSoundChannel& c) {
      if (!c.done) SetChannelMix(p, c);
    });
}

}  // namespace

void SetChannelMix(SPlayer* p, SSoundChannel& channel) {
  float ll = 1, lr = 0, rr = 1, rl = 0;
  // The clip's own first, then each clip around it, then the player's.
  int guard = 0;
  for (SPlacedObject* o = channel.owner ? channel.owner->rootObject : nullptr; o && guard < 1024; o = o->parent, ++guard)
    Compose(o->sound, ll, lr, rr, rl);
  Compose(p->globalSound, ll, lr, rr, rl);
  channel.mixLL = ll;
  channel.mixLR = lr;
  channel.mixRR = rr;
  channel.mixRL = rl;
}

void InstallSoundClass(SScriptEngine* e, SObjectInstance* global) {
  SObjectInstance* cls = e->NewNativeFunction(kNativeSound);
  SObjectInstance* proto = e->NewObject(nullptr, false);
  proto->SetHiddenMember("__proto__", SValue::Object(e->Special(kSpecialObjectProto)));
  proto->SetHiddenMember("constructor", SValue::Object(cls));
  for (const SSoundMethod& m : kSoundMethods) proto->SetHiddenMember(m.name, SValue::Object(e->NewNativeFunction(m.id)));
  for (const auto& [name, id] : {std::pair{"duration", int(kSoundDuration)}, std::pair{"position", int(kSoundPosition)}}) {
    proto->AddProperty(name, SValue::Object(e->NewNativeFunction(id)), SValue::Null());
    const auto it = proto->index.find(NormalizeMemberName(name));
    if (it != proto->index.end()) proto->members[it->second].hidden = true;
  }
  cls->SetHiddenMember("prototype", SValue::Object(proto));
  e->soundClass = cls;
  global->SetHiddenMember("Sound", SValue::Object(cls));
}

bool CallSoundNative(SScriptEngine* e, int id, SObjectInstance* self, SSpriteThread* clip, bool construct,
                     std::vector<SValue>& args, SValue& r) {
  r = SValue();
  SPlayer* p = e->Player();
  if (!p) return true;
  if (id == kNativeSound) {
    if (!construct || !self) return true;
    auto data = std::make_unique<SSoundData>();
    if (!args.empty() && args[0].kind != kValueUndefined && args[0].kind != kValueNull) {
      data->global = false;
      const SValue& t = args[0];
      if (t.IsObject() && t.object->isClipView && t.object->display) {
        // A clip: found again by its full path.
        data->target = DotTargetPath(t.object->display);
      } else {
        data->target = e->ToText(t);
        if (clip && clip->rootObject) data->scopePath = DotTargetPath(clip->rootObject);
      }
    }
    self->native = std::move(data);
    return true;
  }
  SSoundData* d = SoundOf(self);
  if (!d) return true;  // called on another object: undefined
  bool found = false;
  SPlacedObject* target = TargetOf(p, *d, found);
  SSoundTransform* transform = !found ? nullptr : target ? &target->sound : &p->globalSound;
  SSoundMix* mixer = p->Mixer();
  auto number = [&](size_t i, double fallback) {
    if (i >= args.size()) return fallback;
    const double v = e->ToNumber(args[i]);
    return std::isfinite(v) ? v : fallback;
  };
  switch (id) {
    case kSoundAttach: {
      if (args.empty()) return true;
      SMovieLevel* level = target && target->thread ? target->thread->level : &p->rootLevel;
      SCharacter* ch = level ? level->FindExported(e->ToText(args[0])) : nullptr;
      if (!ch && level != &p->rootLevel) ch = p->rootLevel.FindExported(e->ToText(args[0]));
      if (ch && ch->type == kCharSound) d->sound = ch;
      return true;
    }
    case kSoundStart: {
      if (!d->sound || !mixer || !found) return true;
      auto channel = std::make_shared<SSoundChannel>();
      channel->info = d->sound->sound;
      channel->owner = target && target->thread ? target->thread : static_cast<SSpriteThread*>(&p->rootLevel);
      // The offset in seconds, as the in point counts (44.1 kHz).
      const double offset = std::clamp(number(0, 0), 0.0, 4.0e4);
      channel->inPoint = uint32_t(offset * 44100);
      channel->loops = int(std::clamp(number(1, 1), 1.0, 32767.0));
      SetChannelMix(p, *channel);
      if (mixer->Play(channel)) {
        d->channel = channel;
        if (std::find(e->soundsToNotify.begin(), e->soundsToNotify.end(), self) == e->soundsToNotify.end())
          e->soundsToNotify.push_back(self);
      }
      return true;
    }
    case kSoundStop: {
      if (!mixer || !found) return true;
      if (!args.empty()) {
        // One library sound by its name.
        SCharacter* ch = p->rootLevel.FindExported(e->ToText(args[0]));
        if (ch && ch->type == kCharSound) mixer->StopSound(&ch->sound);
      } else if (target && target->thread) {
        mixer->StopThread(target->thread);
      } else if (!target) {
        mixer->StopAll();
      }
      return true;
    }
    case kSoundSetVolume:
      if (transform && !args.empty()) {
        transform->volume = std::trunc(number(0, transform->volume));
        UpdateAllChannels(p);
      }
      return true;
    case kSoundGetVolume:
      if (transform) r = SValue::Number(transform->volume);
      return true;
    case kSoundSetPan:
      if (transform && !args.empty()) {
        const double pan = std::clamp(std::trunc(number(0, 0)), -100.0, 100.0);
        transform->ll = pan > 0 ? 100 - pan : 100;
        transform->rr = pan < 0 ? 100 + pan : 100;
        transform->lr = transform->rl = 0;
        UpdateAllChannels(p);
      }
      return true;
    case kSoundGetPan:
      if (transform) r = SValue::Number(transform->ll != 100 ? 100 - transform->ll : transform->rr - 100);
      return true;
    case kSoundSetTransform:
      if (transform && !args.empty() && args[0].IsObject()) {
        for (const auto& [name, slot] : {std::pair{"ll", &transform->ll}, std::pair{"lr", &transform->lr},
                                         std::pair{"rr", &transform->rr}, std::pair{"rl", &transform->rl}}) {
          SValue v;
          if (!args[0].object->Get(name, v) || v.kind == kValueUndefined) continue;
          const double x = e->ToNumber(v);
          if (std::isfinite(x)) *slot = std::trunc(x);
        }
        UpdateAllChannels(p);
      }
      return true;
    case kSoundGetTransform:
      if (transform) {
        SObjectInstance* o = e->NewObject();
        o->SetMember("ll", SValue::Number(transform->ll));
        o->SetMember("lr", SValue::Number(transform->lr));
        o->SetMember("rr", SValue::Number(transform->rr));
        o->SetMember("rl", SValue::Number(transform->rl));
        r = SValue::Object(o);
      }
      return true;
    case kSoundGetDuration:
    case kSoundDuration:
      if (d->sound) r = SValue::Number(SoundMs(d->sound->sound, d->sound->sound.sampleCount));
      return true;
    case kSoundGetPosition:
    case kSoundPosition: {
      if (!d->sound) return true;
      int64_t frames = 0;
      if (d->channel && mixer) {
        SSoundChannel* c = d->channel.get();
        // The source frames decoded, within the sound (a loop starts
        // again); a sound played out stands at its end.
        bool held = false;
        mixer->ForEachChannel([&](SSoundChannel& each) {
          if (&each != c) return;
          held = true;
          frames = each.done ? each.end : each.position;
        });
        if (!held) frames = c->end;
      }
      r = SValue::Number(SoundMs(d->sound->sound, frames));
      return true;
    }
    case kSoundLoad:
      // The player streams no sound from addresses: the load fails, and
      // the object hears so after this frame's actions.
      d->loadFailed = true;
      if (std::find(e->soundsToNotify.begin(), e->soundsToNotify.end(), self) == e->soundsToNotify.end())
        e->soundsToNotify.push_back(self);
      return true;
    case kSoundBytesLoaded:
    case kSoundBytesTotal:
      if (d->sound) r = SValue::Number(double(d->sound->sound.length));
      return true;
    default:
      return false;
  }
}

void NotifySoundObjects(SPlayer* p) {
  SScriptEngine* e = p->Engine();
  if (!e || e->soundsToNotify.empty() || e->depth != 0) return;
  SSoundMix* mixer = p->Mixer();
  std::vector<SObjectInstance*> due;
  std::vector<SObjectInstance*> waiting;
  std::vector<bool> loads;
  for (SObjectInstance* o : e->soundsToNotify) {
    SSoundData* d = SoundOf(o);
    if (!d) continue;
    bool ended = d->loadFailed;
    if (!ended && d->channel && mixer) {
      // Ended, or no longer held by the mixer.
      bool held = false;
      const SSoundChannel* c = d->channel.get();
      mixer->ForEachChannel([&](SSoundChannel& each) {
        if (&each == c) held = !each.done;
      });
      ended = !held;
    }
    if (ended) {
      due.push_back(o);
      loads.push_back(d->loadFailed);
      d->loadFailed = false;
      d->channel.reset();
    } else {
      waiting.push_back(o);
    }
  }
  e->soundsToNotify.swap(waiting);
  for (size_t i = 0; i < due.size(); ++i) {
    if (loads[i]) {
      std::vector<SValue> args{SValue::Boolean(false)};
      SValue f, result;
      if (due[i]->Get("onLoad", f) && f.IsObject()) {
        e->depth = 1;
        e->actionCount = 0;
        e->CallAccessor(due[i], f.object, args, result);
        e->depth = 0;
        e->stack.clear();
      }
      continue;
    }
    SValue f, result;
    if (due[i]->Get("onSoundComplete", f) && f.IsObject()) {
      std::vector<SValue> none;
      e->depth = 1;
      e->actionCount = 0;
      e->CallAccessor(due[i], f.object, none, result);
      e->depth = 0;
      e->stack.clear();
    }
  }
}
