// libFuzzer entry of the stored form of graphic objects: a whole graphic
// record (the symbol part, then the graphic's version, shape and quality)
// read from arbitrary bytes. Failures must be exceptions of the framework,
// never crashes or leaks; what loads is measured, exported and stored again.
#include <cstddef>
#include <cstdint>

#include "base/content/object_stream.h"
#include "geometry/graphic_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "swf/format/swf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto* graphic = new CGraphicObj();
  bool failed = false;
  try {
    CMemFile file(const_cast<BYTE*>(data), UINT(size));
    CArchive ar(&file, CArchive::load);
    graphic->Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    failed = true;
  }
  if (failed) {
    bool guarded = false;
    for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == graphic;
    CLoadFailObjs::DeletePartlyLoaded(0);
    if (!guarded) delete graphic;
  } else {
    try {
      CSwf writer;
      writer.Init(CSwf::kModeExport);
      writer.SetSwfVersion(8);
      graphic->WriteDefinition(&writer, false, 0);
      CMemFile out;
      CArchive ar(&out, CArchive::store);
      graphic->Serialize(ar);
      ar.Close();
    } catch (const CException&) {
    }
    delete graphic;
  }
  CDorvoObj::DeletePendingObjects();
  return 0;
}
