// libFuzzer entry of the action import: an SWF file (bytes starting with its
// signature) has every action list of its timelines, clip events and
// buttons imported; any other bytes are read as the body of one DoAction
// tag and imported. Seed it with the SWF corpus:
//   mkdir -p /tmp/action-fuzz && scripts/fuzz swf_action_import /tmp/action-fuzz ../shared/corpus/swf
#include <cstddef>
#include <cstdint>

#include "actions/action_factory.h"
#include "actions/action_import.h"
#include "model/action_parent_obj.h"
#include "swf/button_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace {

void Import(const CActionRecords& records) {
  {
    CActionParentObj container;
    ImportActionList(records, &container);
  }
  // A container gives its children up for deletion; free them now, as the
  // document does after each change.
  CDorvoObj::DeletePendingObjects();
}

void ImportTimeline(const CDefineSprite& sprite) {
  for (const CFrame* frame : sprite.GetFrames()) {
    if (!frame) continue;
    Import(frame->GetActions());
    for (const CFrame::Entry& place : frame->GetDisplayList())
      if (place)
        for (const CActionRecords& list : place->GetClipActions()) Import(list);
  }
}

// The records of a DoAction body, as the tag reader frames them.
CActionRecords ParseRecords(const uint8_t* data, size_t size) {
  CActionRecords records;
  size_t at = 0;
  while (at < size && data[at] != SwfAction::kEnd) {
    CActionRecord r;
    r.code = data[at++];
    if (SwfAction::HasLength(r.code)) {
      if (size - at < 2) break;
      const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
      at += 2;
      if (length > size - at) break;
      r.data.assign(data + at, data + at + length);
      at += length;
    }
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallActionFactory();
  ClearImportConstantPool();
  const bool file = size >= 3 && (data[0] == 'F' || data[0] == 'C' || data[0] == 'Z') && data[1] == 'W' && data[2] == 'S';
  if (!file) {
    Import(ParseRecords(data, size));
    return 0;
  }
  CSwfFile swf;
  swf.OpenMemory(data, size, CString("fuzz.swf"));
  if (const CDefineSprite* root = swf.GetRootSprite()) ImportTimeline(*root);
  for (const auto& [id, character] : swf.GetCharacterMap().Characters()) {
    if (const auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, character)) ImportTimeline(*sprite);
    if (const auto* button = DYNAMIC_DOWNCAST(CDefineButton, character))
      for (const CActionRecords& list : button->actionLists.Get()) Import(list);
  }
  return 0;
}
