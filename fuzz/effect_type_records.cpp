// libFuzzer entry of the stored record of every effect type: the first byte
// chooses the type, the rest is its record (the effect part, the type's own
// fields of any version, the camera and cascade blocks). Bad data must end
// in an exception, never a crash or a hang; what loads must compute its
// letters without undefined numbers, and store and load again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/content/object_stream.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_sound_play.h"
#include "effects/types/text_effect.h"
#include "model/effect_list.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

bool Load(CEffectObj& effect, BYTE* data, size_t size) {
  try {
    CMemFile file(data, UINT(size));
    CArchive ar(&file, CArchive::load);
    effect.Serialize(ar);
    ar.Close();
    return true;
  } catch (const CException&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  // The types the program makes, and the Play effect of older movies.
  const auto types = GetEffectTypeTable();
  const size_t choice = data[0] % (types.size() + 1);
  auto make = [&]() -> CEffectObj* {
    return choice < types.size() ? types[choice].make(nullptr) : new CEffectSoundPlay(nullptr);
  };
  CEffectObj* effect = make();
  if (!Load(*effect, const_cast<BYTE*>(data + 1), size - 1)) {
    bool guarded = false;
    for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == effect;
    CLoadFailObjs::DeletePartlyLoaded(0);
    if (!guarded) delete effect;
    CDorvoObj::DeletePendingObjects();
    return 0;
  }
  // The duration, the volume handed to the sound writer, and the letters'
  // state over a few steps.
  effect->GetDuration();
  double volume[4];
  if (effect->GetVolumeRampAtOffset(1, volume[0], volume[1], volume[2], volume[3]))
    for (double v : volume)
      if (!std::isfinite(v) || v < 0) __builtin_trap();
  if (auto* text = dynamic_cast<CTextEffectWithCascadeObj*>(effect)) {
    for (int step = -1; step < 6; ++step) {
      CMatrix3 m;
      m.SetTranslation(CDoublePoint(100, 200));
      CColorTransform cx;
      text->PrepareLetters(nullptr, nullptr, step, 3, m, cx);
      text->ComputeLetterTransform(m, cx, nullptr, nullptr, step, step, 4, text->IsForwardBackward(), step, 0);
      const CDoublePoint t = m.GetTranslation();
      if (!std::isfinite(t.x) || !std::isfinite(t.y)) __builtin_trap();
    }
  }
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    effect->Serialize(ar);
    ar.Close();
  }
  std::unique_ptr<CEffectObj> again(make());
  Load(*again, out.GetData(), size_t(out.GetLength()));
  delete effect;
  CDorvoObj::DeletePendingObjects();
  return 0;
}
