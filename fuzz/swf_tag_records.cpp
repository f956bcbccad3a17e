// libFuzzer entry of the movie-document forms of the SWF tag records:
// placements, frames, sprites, frame lists, action tags, buttons, JPEG tables,
// characters, colour records and the colour and matrix values they embed.
// The first byte picks the class, the rest is the archive data that one
// object of it reads. Bad data must end in an exception, never in a crash,
// a leak or a read outside the input; whatever loads must store and load
// again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/format/value_records.h"
#include "swf/swf_sprite.h"

namespace {

const CRuntimeClass* ClassOf(uint8_t pick) {
  static const CRuntimeClass* const kClasses[] = {
      RUNTIME_CLASS(CPlaceObject),   RUNTIME_CLASS(CPlaceObject2),   RUNTIME_CLASS(CFrame),
      RUNTIME_CLASS(CDefineSprite),  RUNTIME_CLASS(CDisplayList),    RUNTIME_CLASS(CDoAction),
      RUNTIME_CLASS(CDoInitAction),  RUNTIME_CLASS(CJPEGTables),     RUNTIME_CLASS(CCharacter),
      RUNTIME_CLASS(CCXform),        RUNTIME_CLASS(CRGBA),           RUNTIME_CLASS(CImportAssetTag),
      RUNTIME_CLASS(CFrameLabel),    RUNTIME_CLASS(CRemoveObject),   RUNTIME_CLASS(CFreeCharacter),
      RUNTIME_CLASS(CTag),           RUNTIME_CLASS(CColor),          RUNTIME_CLASS(CColorTransform),
      RUNTIME_CLASS(CMatrix3),       RUNTIME_CLASS(CDefineButton),   RUNTIME_CLASS(CDefineButton2),
      RUNTIME_CLASS(CDefineButtonCxform),
  };
  return kClasses[pick % (sizeof kClasses / sizeof kClasses[0])];
}

// Loads one object of the class from the bytes; null when the data is bad
// (the object is then disposed of as a failed document load would).
CObject* Load(const CRuntimeClass* rc, std::vector<BYTE>& bytes) {
  CObject* object = rc->CreateObject();
  try {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object->Serialize(ar);
    ar.Close();
    return object;
  } catch (const CException&) {
  }
  bool guarded = false;
  for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == object;
  // Records without a parent go with the guard; values stay with us.
  const bool takenByGuard = guarded && object->IsKindOf(RUNTIME_CLASS(CChild));
  CLoadFailObjs::DeletePartlyLoaded(0);
  if (!takenByGuard) delete object;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const CRuntimeClass* rc = ClassOf(data[0]);
  std::vector<BYTE> bytes(data + 1, data + size);
  CObject* object = Load(rc, bytes);
  if (!object) return 0;
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    object->Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> stored(out.GetData(), out.GetData() + out.GetLength());
  delete object;
  CObject* again = Load(rc, stored);
  if (!again) __builtin_trap();  // what was stored must load
  delete again;
  return 0;
}
