// Effects of a sound object rather than of something visible. The one type
// is "Play", which older movies used to start a sound at a frame: it lasts
// as long as its sound, shows no settings, and turns into a Move effect when
// such a movie is opened. It still loads and stores so that those movies
// open.
#pragma once

#include "effects/effect_base.h"

class CSoundEffectObj : public CEffectBase {
  DECLARE_SERIAL(CSoundEffectObj)
 public:
  static constexpr BYTE kSchema = 1;
  CSoundEffectObj() = default;
  explicit CSoundEffectObj(CDorvoObj* owner) : CEffectBase(owner) {}
  void Serialize(CArchive& ar) override;

  // A sound leaves nothing visible, and no frame of it carries a state into
  // later effects.
  bool KeepsTargetVisible() const override { return false; }
  int GetLastActiveFrame() const override;
};

class CEffectSoundPlay : public CSoundEffectObj {
  DECLARE_SERIAL(CEffectSoundPlay)
 public:
  static constexpr BYTE kSchema = 1;
  CEffectSoundPlay() = default;
  explicit CEffectSoundPlay(CDorvoObj* owner) : CSoundEffectObj(owner) {}
  // The start frame is written twice: in the effect part and after the
  // type's schema; the second one wins on loading.
  void Serialize(CArchive& ar) override;

  bool IsSoundPlayEffect() const override { return true; }
  void PrepareKeyStates(CSwf*, bool) override {}
  void EmitIfNeeded(CSwf*) override {}
  int GetDisplayNameId() const override { return 7609; }
  bool HasDuration() const override { return false; }
  bool HidesTransformPages() const override { return false; }
  bool HasPages() const override { return false; }
  // The sound's length in frames; 0 on anything but a sound object.
  int GetDuration() const override;
  // The colour of its bar in the timeline (0x00BBGGRR).
  static constexpr DWORD kTimelineBarColor = 0xFF9999;
};
