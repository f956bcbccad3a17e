// The movie's streamed soundtrack format: the root's soundtrack settings
// turned into one sample rate, channel count and sample size, fixed or the
// lowest or highest found among the movie's sounds.
#include <algorithm>
#include <vector>

#include "document/doc_obj.h"
#include "model/media_core.h"
#include "model/mp3_formats.h"
#include "model/scene_obj.h"
#include "model/soundtrack_resolution.h"
#include "model/symbol_obj.h"

namespace {

// A sound object that streams in its own sprite (a targetable one) is
// resolved on its own: the movie's other sounds do not share its stream.
bool IsExclusiveSound(CSymbolObj* o) { return o->IsTargetableFlag(); }

// Calls f(first frame of the scene in the movie, object) for the objects at
// the top level of every scene, scenes in order.
template <class F>
void ForEachTopLevelObject(CDocObj& doc, F f) {
  // Objects are handed over together with the frame their scene starts at, counted from 0. With
  // scenes of 10, 20 and 5 exported frames, f gets 0, 10 and 30. An entry that is no scene is
  // passed over and adds no frames.
  const CDorvoObjList& scenes = doc.GetSceneList();
  int first = 0;
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos));
    if (!scene) continue;
    const CDorvoObjList& children = scene->GetChildren();
    for (POSITION c = children.GetHeadPosition(); c;) {
      if (auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(c))) f(first, o);
    }
    first += scene->GetFrameCountForExport();
  }
}

}  // namespace

// The comma joins the assignment and SetModifiedUp under the one condition, so choosing the value
// already set does not mark the document as changed. The four setters below work the same way.
void CDocObj::SetSoundtrackSampleRateKind(int kind) {
  if (kind != m_sampleRateKind) m_sampleRateKind = kind, SetModifiedUp();
}
void CDocObj::SetSoundtrackChannelKind(int kind) {
  if (kind != m_channelKind) m_channelKind = kind, SetModifiedUp();
}
void CDocObj::SetSoundtrackSampleSizeKind(int kind) {
  if (kind != m_sampleSizeKind) m_sampleSizeKind = kind, SetModifiedUp();
}
void CDocObj::SetSoundtrackCompression(int compression) {
  if (compression != m_compression) m_compression = compression, SetModifiedUp();
}
void CDocObj::SetSoundtrackAdpcmBits(int bits) {
  if (bits != m_adpcmBits) m_adpcmBits = bits, SetModifiedUp();
}

// Collects the sounds that share a stream with the current one and leaves the choice to
// ResolveAutoSoundtrackValue. The current object counts even when it is excluded, and when it is
// an exclusive sound it is the sole candidate. Without a current object, the excluded and
// exclusive sounds drop out and the rest are compared.
int CDocObj::ComputeSoundFormat(bool mp3, bool highest, bool channels, CDorvoObj* current, int currentValue) {
  auto* currentSymbol = DYNAMIC_DOWNCAST(CSymbolObj, current);
  const bool exclusive = currentSymbol && IsExclusiveSound(currentSymbol);
  std::vector<SSoundtrackUse> uses;
  ForEachTopLevelObject(*this, [&](int sceneFirst, CSymbolObj* o) {
    const bool isCurrent = o == currentSymbol;
    if (!isCurrent) {
      if (exclusive || o->IsExcluded() || IsExclusiveSound(o)) return;
    }
    SSoundtrackUse use;
    if (!SoundtrackUseOf(o, currentSymbol, sceneFirst, false, use)) return;
    uses.push_back(use);
  });
  return ResolveAutoSoundtrackValue(uses, mp3, highest, channels, currentSymbol, currentValue);
}

// Kind 0 takes the lowest rate found, 1 to 4 name a fixed rate, and another value takes the
// highest. The fixed kinds never look at the sounds.
int CDocObj::ResolveSampleRate(int kind, bool mp3, CDorvoObj* current, int currentValue) {
  int rate;
  switch (kind) {
    case 0: rate = ComputeSoundFormat(mp3, false, false, current, currentValue); break;
    case 1: rate = 5512; break;
    case 2: rate = 11025; break;
    case 3: rate = 22050; break;
    case 4: rate = 44100; break;
    default: rate = ComputeSoundFormat(mp3, true, false, current, currentValue); break;
  }
  // MP3 has no 5512 Hz.
  if (m_compression == 2 && rate == 5512) rate = 11025;
  return rate;
}

// Kinds follow the pattern of the sample rate: 0 for the lowest count found, 1 and 2 for the count
// itself, another value for the highest.
int CDocObj::ResolveChannels(int kind, bool mp3, CDorvoObj* current, int currentValue) {
  switch (kind) {
    case 0: return ComputeSoundFormat(mp3, false, true, current, currentValue);
    case 1: return 1;
    case 2: return 2;
    default: return ComputeSoundFormat(mp3, true, true, current, currentValue);
  }
}

int CDocObj::GetSoundtrackSampleRate() {
  return ResolveSampleRate(m_sampleRateKind, m_compression == 2, nullptr, 0);
}

int CDocObj::GetSoundtrackChannels() { return ResolveChannels(m_channelKind, m_compression == 2, nullptr, 0); }

bool CDocObj::IsSoundtrack8Bit() {
  if (m_sampleSizeKind == 1) return true;
  if (m_sampleSizeKind == 2) return false;
  const bool lowest = m_sampleSizeKind == 0;
  // The search starts at the far end, so that one sound can move it. It also settles a movie
  // without audio: the lowest kind stays at 2 bytes and answers false, the highest stays at 1 byte
  // and answers true.
  int bytes = lowest ? 2 : 1;
  ForEachTopLevelObject(*this, [&](int, CSymbolObj* o) {
    CMediaCore* core = SoundtrackCarrier(o)->GetMediaCore().GetPointer();
    if (!core || !core->HasAudio()) return;
    const int b = core->GetBytesPerSample(false);
    bytes = lowest ? std::min(bytes, b) : std::max(bytes, b);
  });
  return bytes == 1;
}

// The first three settings are worked out from the movie's sounds when their kind asks for it, so
// they can change without a setter being called. The others are the stored members as they stand.
int CDocObj::GetSoundtrackSetting(SoundtrackSetting which) {
  switch (which) {
    case kSampleRate: return GetSoundtrackSampleRate();
    case kChannels: return GetSoundtrackChannels();
    case kEightBit: return IsSoundtrack8Bit() ? 1 : 0;
    case kCompression: return m_compression;
    case kAdpcmBits: return m_adpcmBits;
    case kUseLame: return m_useLame;
    case kMp3Format: return m_mp3FormatB;
    case kSampleRateKind: return m_sampleRateKind;
    case kChannelKind: return m_channelKind;
    case kSampleSizeKind: return m_sampleSizeKind;
  }
  return 0;
}
