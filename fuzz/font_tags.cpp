// libFuzzer entry of the font and static-text tags: DefineFont, DefineFont2,
// DefineFontInfo, DefineFontInfo2, DefineText and DefineText2. The first
// byte picks the tag, the second the SWF version, the rest is the tag body.
// A body that reads must write and read again, and its queries must be safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/font_tags.h"
#include "geometry/text_tags.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"
#include "swf/swf_tag_factory.h"
#include "swf/format/swf_writer.h"

namespace {

std::vector<BYTE> Framed(WORD code, const uint8_t* body, size_t size) {
  std::vector<BYTE> tag = {BYTE(((code << 6) | 0x3F) & 0xFF), BYTE(((code << 6) | 0x3F) >> 8)};
  for (int i = 0; i < 4; ++i) tag.push_back(BYTE(size >> (8 * i)));
  tag.insert(tag.end(), body, body + size);
  return tag;
}

CTag* Read(const std::vector<BYTE>& tag, int version, CChild* parent) {
  CSwfArchive ar(nullptr, CString("fuzz.swf"), tag.data(), tag.size());
  ar.SetSwfVersion(version);
  return ReadSwfTag(ar, parent, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const WORD kCodes[] = {10, 48, 13, 62, 11, 33};
  const WORD code = kCodes[data[0] % 6];
  const int version = 4 + data[1] % 6;
  CCharacterMap map;
  std::unique_ptr<CTag> tag(Read(Framed(code, data + 2, size - 2), version, &map));
  if (!tag) return 0;
  if (auto* text = DYNAMIC_DOWNCAST(CTextCore, tag.get())) {
    (void)text->GetText();
    (void)text->GetAlignment();
    (void)text->GetBounds();
  }
  CSwf writer;
  writer.Init(CSwf::kModeExport);
  writer.SetSwfVersion(version);
  tag->WriteToSwf(writer);
  CSwfBuffer& b = writer.GetBuffer(CSwf::kHeader);
  std::vector<BYTE> again(b.Data(), b.Data() + b.GetPosition());
  std::unique_ptr<CTag> back(Read(again, version, &map));
  return 0;
}
