// The soundtrack settings of a movie clip's own timeline and the automatic
// rate, channels and sample size taken from the sounds streaming in it.
#include <algorithm>
#include <vector>

#include "model/doc_root.h"
#include "model/media_core.h"
#include "model/soundtrack_resolution.h"
#include "model/sprite_obj.h"

namespace {

// The value of a setting: the document's, else the settings clip's, else
// the clip's own.
template <class T>
T SettingOf(const CSpriteObj& clip, IDocRoot::SoundtrackSetting which, T (CSpriteObj::*own)() const) {
  if (IDocRoot* doc = clip.GetDocRootInterface()) return T(doc->GetSoundtrackSetting(which));
  if (clip.UsesParentSettings()) {
    if (const CSpriteObj* settings = clip.FindSettingsSprite()) return (settings->*own)();
  }
  return (clip.*own)();
}

template <class F>
void ForEachChildSymbol(const CSpriteObj& clip, F f) {
  const CDorvoObjList& children = clip.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) f(o);
  }
}

// The sounds streaming at the top of the clip. A targetable sound streams
// in its own sprite: it is resolved alone, and the others without it.
std::vector<SSoundtrackUse> StreamedSounds(const CSpriteObj& clip, const CSymbolObj* current) {
  std::vector<SSoundtrackUse> uses;
  const bool exclusive = current && current->IsTargetableFlag();
  ForEachChildSymbol(clip, [&](CSymbolObj* o) {
    if (o->IsExcludedOwn()) return;
    const bool isCurrent = o == current;
    if (!isCurrent && (exclusive || o->IsTargetableFlag())) return;
    SSoundtrackUse use;
    if (!SoundtrackUseOf(o, current, 0, true, use)) return;
    uses.push_back(use);
  });
  return uses;
}

}  // namespace

const CSpriteObj* CSpriteObj::FindSettingsSprite() const {
  const CSpriteObj* clip = this;
  while (clip && clip->UsesParentSettings()) {
    CDorvoObj* parent = clip->GetParentObj();
    clip = parent ? DYNAMIC_DOWNCAST(CSpriteObj, parent->GetEnclosingSprite()) : nullptr;
  }
  return clip;
}

int CSpriteObj::GetResolvedSampleRateIndex() const {
  return SettingOf(*this, IDocRoot::kSampleRateKind, &CSpriteObj::GetSampleRateIndex);
}
int CSpriteObj::GetResolvedChannelsIndex() const {
  return SettingOf(*this, IDocRoot::kChannelKind, &CSpriteObj::GetChannelsIndex);
}
int CSpriteObj::GetResolvedBytesPerSampleIndex() const {
  return SettingOf(*this, IDocRoot::kSampleSizeKind, &CSpriteObj::GetBytesPerSampleIndex);
}
int CSpriteObj::GetSoundtrackMP3Format() const {
  return SettingOf(*this, IDocRoot::kMp3Format, &CSpriteObj::GetMp3FormatIndex);
}
int CSpriteObj::GetSoundtrackCompression() const {
  return SettingOf(*this, IDocRoot::kCompression, &CSpriteObj::GetCompressionSetting);
}
int CSpriteObj::GetSoundtrackADPCMBits() const {
  return SettingOf(*this, IDocRoot::kAdpcmBits, &CSpriteObj::GetAdpcmBitsSetting);
}
bool CSpriteObj::GetSoundtrackUseLAME() const {
  return SettingOf(*this, IDocRoot::kUseLame, &CSpriteObj::GetUseLameSetting);
}

int CSpriteObj::ResolveSoundtrackSampleRate(int kind, bool mp3, const CSymbolObj* current, int index) const {
  int rate = SoundtrackRateOfKind(kind);
  if (rate == 0) {
    rate = ResolveAutoSoundtrackValue(StreamedSounds(*this, current), mp3, kind != 0, false, current, index);
  }
  // MP3 has no 5512 Hz.
  if (GetSoundtrackCompression() == 2 && rate == 5512) rate = 11025;
  return rate;
}

int CSpriteObj::ResolveSoundtrackChannels(int kind, bool mp3, const CSymbolObj* current, int index) const {
  if (kind == 1 || kind == 2) return kind;
  return ResolveAutoSoundtrackValue(StreamedSounds(*this, current), mp3, kind != 0, true, current, index);
}

int CSpriteObj::GetSoundtrackSampleRate() const {
  return ResolveSoundtrackSampleRate(GetResolvedSampleRateIndex(), GetSoundtrackCompression() == 2, nullptr, 0);
}

int CSpriteObj::GetSoundtrackChannels() const {
  return ResolveSoundtrackChannels(GetResolvedChannelsIndex(), GetSoundtrackCompression() == 2, nullptr, 0);
}

bool CSpriteObj::IsSoundtrack8Bit() const {
  const int kind = GetResolvedBytesPerSampleIndex();
  if (kind == 1) return true;
  if (kind == 2) return false;
  // Automatic: the smallest sample size of the sounds (8-bit when any is),
  // or the largest (8-bit when none is 16-bit, so also without sounds).
  const bool lowest = kind == 0;
  int bytes = lowest ? 2 : 1;
  ForEachChildSymbol(*this, [&](CSymbolObj* o) {
    CSymbolObj* shown = DYNAMIC_DOWNCAST(CSymbolObj, o->GetSprite());
    CMediaCore* core = (shown ? shown : o)->GetMediaCore().GetPointer();
    if (!core || !core->HasAudio()) return;
    const int b = core->GetBytesPerSample(false);
    bytes = lowest ? std::min(bytes, b) : std::max(bytes, b);
  });
  return bytes == 1;
}
