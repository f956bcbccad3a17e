// Reads a movie object record (with its children, hook texts, component
// arrays and script values) from arbitrary bytes, then writes it again.
// Every failure must be an exception of the framework, never a crash, and
// nothing may leak.
#include <cstddef>
#include <cstdint>

#include "base/content/object_stream.h"
#include "model/dorvo_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CDorvoObj* object = new CDorvoObj();
  bool failed = false;
  try {
    CMemFile file(const_cast<BYTE*>(data), UINT(size));
    CArchive ar(&file, CArchive::load);
    object->Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    failed = true;
  }
  if (failed) {
    // The object is left to the load-failure guard when it is still on its
    // stack; otherwise it is ours.
    bool guarded = false;
    for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == object;
    CLoadFailObjs::DeletePartlyLoaded(0);
    if (!guarded) delete object;
  } else {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    object->Serialize(ar);
    ar.Close();
    delete object;
  }
  CDorvoObj::DeletePendingObjects();
  return 0;
}
