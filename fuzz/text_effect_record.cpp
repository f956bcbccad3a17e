// libFuzzer entry of the stored Transform text effect (the effect part, its
// own record of any version and the cascade block): bad data must end in an
// exception, never in a crash; what loads must time and blend its letters
// without undefined arithmetic, and store and load again.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/content/object_stream.h"
#include "effects/types/effect_scale_letter.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

bool Load(CEffectScaleLetter& effect, BYTE* data, size_t size) {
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
  if (size > (1u << 16)) return 0;
  auto* effect = new CEffectScaleLetter();
  if (!Load(*effect, const_cast<BYTE*>(data), size)) {
    bool guarded = false;
    for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == effect;
    CLoadFailObjs::DeletePartlyLoaded(0);
    if (!guarded) delete effect;
    CDorvoObj::DeletePendingObjects();
    return 0;
  }
  // The quantities and every letter's state over a few steps.
  const int duration = effect->GetDuration();
  for (int places = 0; places < 4; ++places) effect->GetCascadeTiming(places, duration);
  for (int step = -1; step < 8; ++step) {
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(100, 200));
    CColorTransform cx;
    effect->ComputeLetterTransform(m, cx, nullptr, nullptr, step, step, 4, effect->IsForwardBackward(), step, 0);
    const CDoublePoint t = m.GetTranslation();
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) __builtin_trap();
  }
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    effect->Serialize(ar);
    ar.Close();
  }
  CEffectScaleLetter again;
  Load(again, out.GetData(), size_t(out.GetLength()));
  delete effect;
  CDorvoObj::DeletePendingObjects();
  return 0;
}
