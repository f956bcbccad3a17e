// libFuzzer entry of the shape readers: the first byte picks the form, the
// rest is a DefineShape tag body (codes 2, 22, 32, 83) or the archive form
// of a shape character as movie documents store it. Whatever loads is then
// measured, hit-tested and written again.
//   mkdir -p /tmp/shape-fuzz && scripts/fuzz shape_reader /tmp/shape-fuzz
#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/shape_core.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

namespace {

void Exercise(CShapeCore& core) {
  CDoubleRect r;
  core.GetBounds(r, true, true, true);
  (void)core.HitTest({100, 100}, CMatrix3());
  core.SetScaleFactor(core.ComputeScaleFactor());
  CSwf writer;
  writer.Init(CSwf::kModeExport);
  writer.SetSwfVersion(8);
  core.WriteShape(writer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE form = data[0] % 5;
  ++data;
  --size;
  if (form < 4) {
    static const WORD kCodes[4] = {2, 22, 32, 83};
    CShapeCore core(kCodes[form]);
    CSwfArchive ar(nullptr, CString(), data, size);
    if (core.ReadFromSwf(ar)) Exercise(core);
    return 0;
  }
  CMemFile file(const_cast<BYTE*>(data), UINT(size));
  try {
    CArchive ar(&file, CArchive::load);
    CShapeCore* core = nullptr;
    ar >> core;
    std::unique_ptr<CShapeCore> owned(core);
    if (owned) Exercise(*owned);
  } catch (const CException&) {
  }
  return 0;
}
