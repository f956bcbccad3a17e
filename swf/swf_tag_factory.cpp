#include "swf/swf_tag_factory.h"

#include <map>

#include "swf/control_tags.h"
#include "swf/format/swf_archive.h"
#include "swf/swf_sprite.h"

namespace {

std::map<WORD, SwfTagCreator>& Creators() {
  static std::map<WORD, SwfTagCreator> creators;
  return creators;
}

// Defining tags whose own classes are not in this subsystem are kept as
// plain characters with their code and id until their owners register.
bool IsForeignCharacterCode(int code) {
  switch (code) {
    case 2: case 22: case 32: case 67: case 83:   // shapes
    case 6: case 20: case 21: case 35: case 36:   // bitmaps
    case 7: case 34:                              // buttons
    case 10: case 48:                             // fonts
    case 11: case 33:                             // texts
      return true;
    default:
      return false;
  }
}

CTag* CreateTag(WORD code, CSwfArchive& ar) {
  auto it = Creators().find(code);
  if (it != Creators().end()) {
    if (CTag* tag = it->second(code, ar)) return tag;
  }
  switch (code) {
    case 0: case 1: return new CTag(code);
    case 3: return new CFreeCharacter;
    case 4: return new CPlaceObject;
    case 5: return new CRemoveObject;
    case 8: return new CJPEGTables;
    case 9: return new CSetBackgroundColor;
    case 12: return new CDoAction;
    case 26: return new CPlaceObject2;
    case 28: return new CRemoveObject2;
    case 37: return new CDefineEditText;
    case 39: return new CDefineSprite;
    case 43: return new CFrameLabel;
    case 57: case 71: return new CImportAssetTag(code);
    case 59: return new CDoInitAction;
    default: break;
  }
  if (IsForeignCharacterCode(code)) {
    auto* c = new CCharacter(code);
    if (IsBitmapTagCode(code)) c->SetPreloadMode(4);
    return c;
  }
  return nullptr;
}

}  // namespace

void RegisterSwfTagCreator(WORD code, SwfTagCreator creator) { Creators()[code] = creator; }

CTag* ReadSwfTag(CSwfArchive& ar, CChild* parent, int wantedId) {
  const LONGLONG start = ar.GetPosition();
  WORD header = 0;
  if (!ar.ReadU16(header)) return nullptr;
  const WORD code = WORD(header >> 6);
  DWORD length = header & 0x3F;
  if (length == 0x3F && !ar.ReadU32(length)) return nullptr;
  const LONGLONG bodyStart = ar.GetPosition();
  const LONGLONG end = bodyStart + LONGLONG(length);
  CTag* tag = CreateTag(code, ar);
  bool skipped = false;
  if (!tag) {
    tag = new CTag(code);
    skipped = true;
  }
  tag->SetLength(length);
  tag->SetParent(parent);
  // Every body is read through the limit of its own tag.
  CSwfLimitScope scope(ar, end);
  if (!skipped && wantedId != -1) {
    auto* character = DYNAMIC_DOWNCAST(CCharacter, tag);
    bool wanted = false;
    if (character && character->CCharacter::ReadFromSwf(ar)) wanted = character->GetCharacterId() == wantedId;
    if (wanted) ar.Seek(bodyStart, CSwfArchive::begin);
    else skipped = true;
  }
  if (skipped) {
    if (!ar.Seek(std::min(end, ar.GetLength()), CSwfArchive::begin)) ar.Seek(ar.GetLength(), CSwfArchive::begin);
    tag->SetFileSize(DWORD(std::min(end, ar.GetLength()) - start));
    return tag;
  }
  const bool ok = tag->ReadFromSwf(ar);
  if (ar.GetPosition() != end) ar.Seek(std::min(end, ar.GetLength()), CSwfArchive::begin);
  tag->SetFileSize(DWORD(ar.GetPosition() - start));
  if (!ok) {
    delete tag;
    return nullptr;
  }
  return tag;
}
