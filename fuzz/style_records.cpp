// libFuzzer entry of the style readers: fill and line style arrays (with
// their fills, gradients, colours, stroke styles and bitmaps) read from a
// movie-document archive, and FILLSTYLEARRAY and LINESTYLEARRAY records read
// from SWF data inside a shape of any tag code. Bad data must end in an
// exception or a false result, never in a crash, a leak or a read outside the
// input.
//
// The first byte picks the form (even: archive, odd: SWF) and, for SWF, the
// shape tag code; the rest is the data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"
#include "styles/shape_style_host.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"

namespace {

class FuzzShape : public CTag, public IShapeStyleHost {
 public:
  explicit FuzzShape(WORD code) : CTag(code) {}
  int GetShapeTagCode() const override { return GetCode(); }
  CDoublePoint GetMatrixScale() const override { return {1, 1}; }
  int GetScaleFactor() const override { return 1; }
  CDoublePoint GetExportOffset() const override { return {}; }
  IStyleDocument* GetStyleDocument() const override { return nullptr; }
  void NotifyStylesChanged() override {}
};

void ReadArchive(const uint8_t* data, size_t size) {
  std::vector<BYTE> copy(data, data + size);
  CMemFile file(copy.data(), UINT(copy.size()));
  // Both objects live until the archive ends, as in a document: the second
  // may refer to what the first one read.
  std::unique_ptr<CObject> first, second;
  try {
    CArchive ar(&file, CArchive::load);
    first.reset(ar.ReadObject(RUNTIME_CLASS(CFillStyleArray)));
    second.reset(ar.ReadObject(RUNTIME_CLASS(CLineStyleArray)));
  } catch (CException&) {
  }
}

void ReadSwf(WORD code, const uint8_t* data, size_t size) {
  CCharacterMap map;
  FuzzShape shape(code);
  shape.SetParent(&map);
  CFillStyleArray fills;
  CLineStyleArray lines;
  fills.SetParent(&shape);
  lines.SetParent(&shape);
  CSwfArchive ar(nullptr, CString(), data, size);
  if (fills.ReadFromSwf(ar)) lines.ReadFromSwf(ar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const WORD kCodes[] = {2, 22, 32, 83, 46, 84, 0};
  if (data[0] % 2 == 0) ReadArchive(data + 1, size - 1);
  else ReadSwf(kCodes[(data[0] / 2) % 7], data + 1, size - 1);
  return 0;
}
