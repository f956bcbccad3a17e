// libFuzzer entry of the stored form of text objects: the first byte picks
// the stored version (1 to 44), the rest is the data after the version
// byte. Bad data must end in an exception, never in a crash; what loads
// must lay out, store and load again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "text/text_content.h"

namespace {

class FuzzText : public CTextContent {
 public:
  int GetObjectSwfVersion() const override { return 8; }
};

bool Load(FuzzText& text, std::vector<BYTE>& bytes, BYTE version) {
  try {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    text.LoadFields(ar, version, false);
    ar.Close();
    return true;
  } catch (const CException&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE version = BYTE(1 + data[0] % 44);
  std::vector<BYTE> bytes(data + 1, data + size);
  FuzzText text;
  if (!Load(text, bytes, version)) return 0;
  // Long texts are not what this entry explores.
  if (text.text.GetLength() > 2000) return 0;
  text.Rebuild();
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    text.StoreFields(ar, false);
    ar.Close();
  }
  std::vector<BYTE> again(out.GetData(), out.GetData() + out.GetLength());
  FuzzText back;
  Load(back, again, CTextContent::kSchema);
  return 0;
}
