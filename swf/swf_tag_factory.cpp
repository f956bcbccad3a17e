/*
 * Turns the bytes at the reader's position into one tag object that the caller owns. ReadSwfTag
 * decodes the header, CreateTag picks the class, asking registered creators before the built-in
 * switch, and the body is then either parsed by the tag's own ReadFromSwf or stepped over. A code
 * that nothing recognises still yields a plain CTag carrying its code and length, so a tag loop
 * can go on past it.
 */
#include "swf/swf_tag_factory.h"

#include <map>

#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_sprite.h"

namespace {

std::map<WORD, SwfTagCreator>& Creators() {
  // A function-local static is built on first use, so a creator may register from another file's
  // static initializer.
  static std::map<WORD, SwfTagCreator> creators;
  return creators;
}

// Defining tags whose own classes are not in this subsystem are kept as
// plain characters with their code and id until their owners register.
bool IsForeignCharacterCode(int code) {
  switch (code) {
    case SwfTag::kDefineShape:
    case SwfTag::kDefineShape2:
    case SwfTag::kDefineShape3:
    case SwfTag::kShapeCode67:
    case SwfTag::kDefineShape4:  // shapes
    case SwfTag::kDefineBits:
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsJPEG2:
    case SwfTag::kDefineBitsJPEG3:
    case SwfTag::kDefineBitsLossless2:  // bitmaps
    case SwfTag::kDefineFont:
    case SwfTag::kDefineFont2:  // fonts
    case SwfTag::kDefineText:
    case SwfTag::kDefineText2:  // texts
      return true;
    default: return false;
  }
}

CTag* CreateTag(WORD code, CSwfArchive& ar) {
  auto it = Creators().find(code);
  if (it != Creators().end()) {
    // A null result falls through to the switch, so a creator can decline a code without hiding
    // its built-in class.
    if (CTag* tag = it->second(code, ar)) return tag;
  }
  switch (code) {
    case SwfTag::kEnd: case SwfTag::kShowFrame: return new CTag(code);
    case SwfTag::kFreeCharacter: return new CFreeCharacter;
    case SwfTag::kPlaceObject: return new CPlaceObject;
    case SwfTag::kRemoveObject: return new CRemoveObject;
    case SwfTag::kJPEGTables: return new CJPEGTables;
    case SwfTag::kSetBackgroundColor: return new CSetBackgroundColor;
    case SwfTag::kDoAction: return new CDoAction;
    case SwfTag::kPlaceObject2: return new CPlaceObject2;
    case SwfTag::kPlaceObject3: {
      auto* place = new CPlaceObject2;
      place->SetCode(SwfTag::kPlaceObject3);  // read as the third form, kept as the second
      return place;
    }
    case SwfTag::kRemoveObject2: return new CRemoveObject2;
    case SwfTag::kDefineEditText: return new CDefineEditText;
    case SwfTag::kDefineSprite: return new CDefineSprite;
    case SwfTag::kFrameLabel: return new CFrameLabel;
    case SwfTag::kImportAssets: case SwfTag::kImportAssets2: return new CImportAssetTag(code);
    case SwfTag::kDoInitAction: return new CDoInitAction;
    case SwfTag::kExportAssets: return new CExportAssetsTag;
    case SwfTag::kDefineButton: return new CDefineButton;
    case SwfTag::kDefineButton2: return new CDefineButton2;
    case SwfTag::kDefineButtonCxform: return new CDefineButtonCxform;
    default: break;
  }
  if (IsForeignCharacterCode(code)) {
    auto* c = new CCharacter(code);
    // A plain CCharacter starts with mode 0, so the bitmap default has to be set here.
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
  // The upper ten bits are the code and the lower six the length: 0x0243 gives code 9 and a 3-byte
  // body.
  const WORD code = WORD(header >> 6);
  DWORD length = header & 0x3F;
  if (length == 0x3F && !ar.ReadU32(length)) return nullptr;
  const LONGLONG bodyStart = ar.GetPosition();
  // The sum is 64-bit, so a large length cannot wrap. It may still lie beyond the data, which is
  // why the seeks below clamp it to the archive's length.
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
    // The qualified call bypasses the override and reads just the id. On a match the reader goes
    // back to the body's start, because the full ReadFromSwf reads the id again.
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
  // A body reader may stop early, so the position is forced to the tag's end before the result is
  // checked.
  if (ar.GetPosition() != end) ar.Seek(std::min(end, ar.GetLength()), CSwfArchive::begin);
  tag->SetFileSize(DWORD(ar.GetPosition() - start));
  if (!ok) {
    delete tag;
    return nullptr;
  }
  return tag;
}
