// A media character over 16-bit PCM samples, as a sound file would give it.
#pragma once

#include <memory>
#include <vector>

#include "media/media_character.h"
#include "media/media_obj.h"

inline std::unique_ptr<CMediaCharacter> PcmCharacter(const std::vector<short>& samples, int rate, int channels) {
  auto core = std::make_unique<CMediaCharacter>();
  core->EditMedia().OpenPcm(samples.data(), int(samples.size()) / channels, rate, channels, 2);
  core->TakeSettingsFromSource();
  core->SetCharacterId(5);
  return core;
}
