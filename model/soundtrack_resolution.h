// The automatic soundtrack rate and channel count of a timeline: the lowest
// or highest found among the sounds that stream in it, moved to a rate an
// MP3 encoder offers when the sounds cannot be copied through as MP3.
#pragma once

#include <vector>

class CMediaCore;
class CSymbolObj;

struct SSoundtrackUse {
  CSymbolObj* object = nullptr;
  CMediaCore* core = nullptr;
  int first = 0, last = 0;  // frames of the timeline, the last inclusive
  bool scaled = false;      // a scale effect changes its sound
};

// The object that carries a placed object's streamed sound: its library
// master's export proxy, or the master, when that one has the sound.
CSymbolObj* SoundtrackCarrier(CSymbolObj* object);

// The streamed sound of a timeline object (for `current` even without one:
// it stands in with another setting), its frames moved by `offset`; false
// when it has none. `withScale` notes whether a scale effect changes it.
bool SoundtrackUseOf(CSymbolObj* object, const CSymbolObj* current, int offset, bool withScale, SSoundtrackUse& use);

// 5512, 11025, 22050 or 44100 Hz for the rate kinds 1..4; 0 for the
// automatic kinds.
int SoundtrackRateOfKind(int kind);

// The value of the uses, starting from 2 channels or 44100 Hz for the
// lowest and 1 channel or 5512 Hz for the highest. For `current` the value
// of `currentIndex` (a rate index 0..3, or channels - 1) stands in for its
// core's own. MP3 streams (`mp3`) whose sounds are not all MP3 of one rate
// and channel count, unscaled and apart in time, are encoded: without an
// encoder for the rate found, 5512 Hz becomes 11025 Hz and 44100 Hz
// 22050 Hz.
int ResolveAutoSoundtrackValue(const std::vector<SSoundtrackUse>& uses, bool mp3, bool high, bool wantChannels,
                               const CSymbolObj* current, int currentIndex);
