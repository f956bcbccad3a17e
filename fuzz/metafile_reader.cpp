// libFuzzer entry of the metafile reader: any bytes read as an enhanced or
// Windows metafile with small limits; whatever is read must be figures with
// finite coordinates, and a refused file must say why. Seed it with the
// .emf and .wmf files the metafile tests write to $KOVRIN_TEST_ARTIFACTS:
//   mkdir -p /tmp/wmf-fuzz && scripts/fuzz metafile_reader /tmp/wmf-fuzz <seed folder>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/metafile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SMetafile file;
  SMetafileLimits limits;
  limits.maxRecords = 20000;
  limits.maxPoints = 100000;
  if (!ReadMetafile(data, size, file, limits)) {
    if (file.error.empty() || !file.figures.empty()) std::abort();
    return 0;
  }
  for (const SMetaFigure& f : file.figures)
    for (const SMetaPath& p : f.paths) {
      if (!std::isfinite(p.start.x) || !std::isfinite(p.start.y)) std::abort();
      for (const SMetaPath::Segment& s : p.segments)
        if (!std::isfinite(s.end.x) || !std::isfinite(s.end.y)) std::abort();
    }
  return 0;
}
