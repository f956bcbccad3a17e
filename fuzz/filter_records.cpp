// libFuzzer entry of the SWF filter-list reader: any bytes; a list that
// reads must write back to a record that reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/filter_list.h"
#include "imaging/filter_records.h"
#include "swf/format/swf_writer.h"

namespace {

std::vector<BYTE> Write(const CFilterList& list) {
  CSwf w;
  w.SetSwfVersion(8);
  CFilterListSource source(&list);
  w.WriteU8(DWORD(source.GetFilterCount()));
  for (int i = 0; i < source.GetFilterCount(); ++i) source.WriteFilter(w, i);
  const BYTE* p = w.GetBufferData();
  return std::vector<BYTE>(p, p + w.GetPosition());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFilterList list;
  size_t used = 0;
  if (!ReadFilterListRecord(data, size, list, used)) return 0;
  if (used > size) std::abort();
  const std::vector<BYTE> once = Write(list);
  CFilterList again;
  if (!ReadFilterListRecord(once.data(), once.size(), again, used) || Write(again) != once) std::abort();
  return 0;
}
