#include "model/soundtrack_resolution.h"

#include <algorithm>

#include "model/media_core.h"
#include "model/mp3_formats.h"
#include "model/symbol_obj.h"

namespace {

constexpr int kMp3SourceFormat = 0x20;

}  // namespace

CSymbolObj* SoundtrackCarrier(CSymbolObj* object) {
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, object->GetSprite());
  if (!master || master == object || !master->HasStreamAudio()) return object;
  // The copy a compile makes of the master for an instance with effects
  // holds the master's media and the instance's effects; the soundtrack is
  // gathered before the timeline makes this compile's copy (the last one is
  // on its way out), so the media is read from the master and the effects
  // from the instance itself.
  return master;
}

bool SoundtrackUseOf(CSymbolObj* object, const CSymbolObj* current, int offset, bool withScale, SSoundtrackUse& use) {
  const bool isCurrent = object == current;
  CSymbolObj* carrier = SoundtrackCarrier(object);
  if (!isCurrent && !carrier->HasStreamAudio()) return false;
  CMediaCore* core = carrier->GetMediaCore().GetPointer();
  if (!core) return false;
  use.object = object;
  use.core = core;
  use.first = offset + object->GetFirstEffectStart();
  use.last = offset + object->GetLastFrame(nullptr, false, false) - 1;
  use.scaled = withScale && object->HasScaleEffect();
  return true;
}

int SoundtrackRateOfKind(int kind) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return kind >= 1 && kind <= 4 ? kRates[kind - 1] : 0;
}

int ResolveAutoSoundtrackValue(const std::vector<SSoundtrackUse>& uses, bool mp3, bool high, bool wantChannels,
                               const CSymbolObj* current, int currentIndex) {
  bool encode = false;
  if (mp3 && !wantChannels) {
    const CMediaCore* firstMp3 = nullptr;
    for (const SSoundtrackUse& u : uses) {
      if (u.core->GetSourceAudioFormat() != kMp3SourceFormat || u.scaled) {
        encode = true;
      } else if (!firstMp3) {
        firstMp3 = u.core;
      } else if (u.core->GetChannels(false) != firstMp3->GetChannels(false) ||
                 u.core->GetSampleRate(false) != firstMp3->GetSampleRate(false)) {
        encode = true;
      }
    }
    for (size_t i = 0; i < uses.size() && !encode; ++i) {
      for (size_t j = i + 1; j < uses.size() && !encode; ++j) {
        encode = uses[i].first <= uses[j].last && uses[j].first <= uses[i].last;
      }
    }
  }
  int value = wantChannels ? (high ? 1 : 2) : (high ? 5512 : 44100);
  for (const SSoundtrackUse& u : uses) {
    int d;
    if (current && u.object == current) {
      d = wantChannels ? currentIndex + 1 : SoundtrackRateOfKind(std::clamp(currentIndex, 0, 3) + 1);
    } else {
      d = wantChannels ? u.core->GetChannels(true) : u.core->GetSampleRate(true);
    }
    value = high ? std::max(value, d) : std::min(value, d);
  }
  if (encode && !wantChannels && !IsMP3SampleRateAvailable(value)) {
    if (value == 5512) value = 11025;
    if (value == 44100) value = 22050;
  }
  return value;
}
