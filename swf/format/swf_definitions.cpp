// Character definitions of the writer: ids, the buffer each definition goes
// to, the search for an identical earlier definition, export and import of
// assets by name, and the names recorded for ids.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/content/has_asset_attributes.h"
#include "platform/resources.h"
#include "swf/format/swf_tag.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {

// The category of a character by its class (the classes live above the
// writer; their names are fixed by the stored form).
int CategoryOfClass(const CCharacter& character, bool& media) {
  media = false;
  // Walks from the object's own class up to its bases, so a class derived from CShapeCore counts
  // as a shape. media is set only for a CMediaCore that has more than sound; such a character
  // still falls in kCatOther.
  for (const CRuntimeClass* c = character.GetRuntimeClass(); c; c = c->m_pBaseClass) {
    const char* name = c->m_lpszClassName;
    if (std::strcmp(name, "CBitsJPEG") == 0) return CSwf::kCatJpegs;
    if (std::strcmp(name, "CShapeCore") == 0) return CSwf::kCatShapes;
    if (std::strcmp(name, "CFontCore") == 0) return CSwf::kCatFonts;
    if (std::strcmp(name, "CTextCore") == 0) return CSwf::kCatTextCores;
    if (std::strcmp(name, "CMediaCore") == 0) {
      if (character.IsAudioOnlyMedia()) return CSwf::kCatAudio;
      media = true;
      return CSwf::kCatOther;
    }
  }
  return CSwf::kCatOther;
}

// 64-bit FNV-1a.
struct KeyHash {
  ULONGLONG h = 1469598103934665603ULL;
  void Add(const BYTE* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ULL;
    }
  }
  void Add(ULONGLONG v) {
    BYTE b[8];
    // The bytes are fed lowest first, whatever the machine's order: 0x0102 goes in as 02, 01 and
    // six zeros.
    for (int i = 0; i < 8; ++i) b[i] = BYTE(v >> (8 * i));
    Add(b, 8);
  }
};

bool IsFontWithName(int code) { return code == 48 || code == 75; }

// Where the compared part of a DefineFont2/3 body starts: from the glyph
// count when the font has glyphs (names ignored), else from the name length.
// False when the body is too short to hold it.
bool FontComparedPart(const BYTE* body, size_t length, size_t& from, bool& glyphs) {
  // Offsets in the body: id at 0, two bytes at 2 that are compared separately, name length at 4,
  // the name from 5, then a two-byte glyph count. With a name of 5 bytes the count is at 10, so
  // the body needs at least 12 bytes.
  if (length < 5) return false;
  const size_t nameLength = body[4];
  const size_t countAt = 5 + nameLength;
  if (countAt + 2 > length) return false;
  glyphs = (body[countAt] | (body[countAt + 1] << 8)) != 0;
  from = glyphs ? countAt : 4;
  return true;
}

}  // namespace

// ---- tag access --------------------------------------------------------------------

bool CSwf::TagBounds(const BYTE* tag, size_t room, size_t& header, size_t& body) const {
  // Splits a tag header: the low six bits hold the length, the upper ten the code. Bytes 43 02
  // make 0x0243, which is code 9, length 3, header 2. A length of 0x3F means that a 32-bit length
  // follows and the header is 6 bytes. False when header and body do not fit in the room, so
  // callers may read the whole body after true.
  if (!tag || room < 2) return false;
  const WORD word = WORD(tag[0] | (tag[1] << 8));
  body = word & 0x3F;
  header = 2;
  if (body == 0x3F) {
    if (room < 6) return false;
    body = size_t(tag[2]) | (size_t(tag[3]) << 8) | (size_t(tag[4]) << 16) | (size_t(tag[5]) << 24);
    header = 6;
  }
  return header + body <= room;
}

int CSwf::GetTagCode(int kind, int frame, LONG position) {
  CSwfBuffer* b = FindBuffer(kind, frame);
  // Returns 0 when there is no buffer or fewer than two written bytes at the position. An End tag
  // also has code 0, so the two cases look alike to the caller.
  if (!b || !b->Data() || position < 0 || position + 2 > b->GetPosition()) return 0;
  const BYTE* p = b->Data() + position;
  return (p[0] | (p[1] << 8)) >> 6;
}

int CSwf::GetTagCharacterId(int kind, int frame, LONG position) {
  CSwfBuffer* b = FindBuffer(kind, frame);
  if (!b || !b->Data() || position < 0) return 0;
  size_t header = 0, body = 0;
  // Read as the first two bytes of the body, which is right only for tags that begin with a
  // character id; a shorter body gives 0.
  if (!TagBounds(b->Data() + position, size_t(b->GetPosition() - position), header, body) || body < 2) return 0;
  const BYTE* p = b->Data() + position + header;
  return p[0] | (p[1] << 8);
}

// Hash under which a definition is recorded and looked up. It must leave out whatever CompareTags
// ignores, or two tags that compare equal would get different keys and not be found. With
// compareIds the two id bytes are left out, so definitions that differ only in their id share a
// key.
ULONGLONG CSwf::DefinitionKey(const BYTE* tag, size_t room, bool compareIds) const {
  size_t header = 0, length = 0;
  if (!TagBounds(tag, room, header, length)) return 0;
  const int code = (tag[0] | (tag[1] << 8)) >> 6;
  const BYTE* body = tag + header;
  KeyHash k;
  k.Add(ULONGLONG(code));
  if (!compareIds) {
    k.Add(length);
    k.Add(body, length);
    return k.h;
  }
  // The body length is not hashed for these fonts, since it varies with the ignored name; the
  // remaining part is hashed from the same start that CompareTags uses.
  if (IsFontWithName(code)) {
    size_t from = 0;
    bool glyphs = false;
    if (!FontComparedPart(body, length, from, glyphs)) return k.h;
    k.Add(body + 2, 2);
    k.Add(glyphs ? 1 : 0);
    k.Add(body + from, length - from);
    return k.h;
  }
  k.Add(length);
  if (length > 2) k.Add(body + 2, length - 2);
  return k.h;
}

// Decides whether two tags define the same thing. compareIds means that the ids are expected to
// differ: the first two body bytes are skipped. Without it the whole bodies must match.
bool CSwf::CompareTags(const BYTE* newTag, size_t newRoom, const BYTE* oldTag, size_t oldRoom, bool compareIds,
                       bool skipMediaHeader) {
  size_t newHeader = 0, newLength = 0, oldHeader = 0, oldLength = 0;
  if (!TagBounds(newTag, newRoom, newHeader, newLength) || !TagBounds(oldTag, oldRoom, oldHeader, oldLength))
    return false;
  const int code = (newTag[0] | (newTag[1] << 8)) >> 6;
  if (code != ((oldTag[0] | (oldTag[1] << 8)) >> 6)) return false;
  const BYTE* a = newTag + newHeader;
  const BYTE* b = oldTag + oldHeader;
  const bool font = compareIds && IsFontWithName(code);
  // Apart from fonts, equal lengths are required here, which is what keeps the memcmp calls below
  // within both bodies.
  if (newLength != oldLength && !font) return false;
  if (compareIds && (newLength < 2 || oldLength < 2)) return false;
  bool equal;
  if (!compareIds) {
    equal = std::memcmp(a, b, newLength) == 0;
  } else if (font) {
    // Names may differ; the compared parts are bounded by both bodies.
    size_t fromA = 0, fromB = 0;
    bool glyphsA = false, glyphsB = false;
    if (!FontComparedPart(a, newLength, fromA, glyphsA) || !FontComparedPart(b, oldLength, fromB, glyphsB))
      return false;
    if (a[2] != b[2] || a[3] != b[3]) return false;
    if (glyphsA) {
      if (!glyphsB) return false;
    } else {
      fromB = 4;
    }
    // With names of 2 and 4 bytes, bodies of 100 and 102 bytes are compared from 7 and 9. Both
    // leave 93 bytes, so the fonts can still match.
    if (newLength - fromA != oldLength - fromB) return false;
    equal = std::memcmp(a + fromA, b + fromB, newLength - fromA) == 0;
  } else {
    const size_t from = skipMediaHeader ? std::min<size_t>(5, newLength) : 2;
    equal = std::memcmp(a + from, b + from, newLength - from) == 0;
  }
  if (!equal) return false;
  if (code == 7 || code == 34) {
    // A button's sound definition follows it: both must match.
    const BYTE* nextA = a + newLength;
    const BYTE* nextB = b + oldLength;
    const size_t roomA = newRoom - newHeader - newLength;
    const size_t roomB = oldRoom - oldHeader - oldLength;
    const bool soundA = roomA >= 2 && ((nextA[0] | (nextA[1] << 8)) >> 6) == 17;
    const bool soundB = roomB >= 2 && ((nextB[0] | (nextB[1] << 8)) >> 6) == 17;
    // Entered when either side has a sound, so a button with one does not match a button without:
    // the codes then differ, or no tag is left to read. Ids are skipped again because the sound
    // refers to its own button's id.
    if (soundA || soundB) return CompareTags(nextA, roomA, nextB, roomB, true, false);
  }
  return true;
}

// ---- the duplicate search ---------------------------------------------------------------

int CSwf::FindDuplicateTag(int category, bool compareIds, const CCharacter* media, CDorvoObj* owner,
                           unsigned long long variant) {
  // Looks for an earlier definition equal to the tag just written, which must start at m_nTagStart
  // and reach to the end of the current buffer. If one is found the new tag is removed and the old
  // id returned; otherwise the tag is recorded and its own id returned. 0 means that nothing could
  // be examined.
  if (category < 0 || category >= kCategoryCount) return 0;
  // Bits still held back would be missing from the position and the bytes compared below.
  FlushBits();
  CSwfBuffer& current = CurrentBuffer();
  const LONG start = m_nTagStart;
  if (start < 0 || start >= current.GetPosition() || !current.Data()) return 0;
  const BYTE* newTag = current.Data() + start;
  const size_t newRoom = size_t(current.GetPosition() - start);
  size_t header = 0, length = 0;
  if (!TagBounds(newTag, newRoom, header, length)) return 0;
  const int code = (newTag[0] | (newTag[1] << 8)) >> 6;
  const int newId = compareIds ? (length >= 2 ? newTag[header] | (newTag[header + 1] << 8) : 0) : 0;
  const ULONGLONG key = DefinitionKey(newTag, newRoom, compareIds);

  auto drop = [&]() {
    // Only the dropped bytes are cleared: the buffer beyond them is zero.
    const LONG end = current.GetPosition();
    // Zeroing back to start keeps the rule that bytes past the position are zero. Clearing
    // m_nTagStart makes a second search without a new tag return 0.
    std::memset(current.Data() + start, 0, size_t(end - start));
    current.SetPositionRaw(start);
    m_nBitOffset = 0;
    m_nTagStart = -1;
  };

  std::vector<DWORD> positions;
  // Returns -1 for no match, because the callers below treat zero and above as found.
  auto search = [&](CSwfBuffer* buffer) -> int {
    if (!buffer || !buffer->Data()) return -1;
    buffer->FindDefinitions(category, key, positions);
    for (DWORD position : positions) {
      if (buffer == &current && LONG(position) == start) continue;
      // A recorded position at or past the end no longer points at written bytes, so it is not
      // read.
      if (LONG(position) >= buffer->GetPosition()) continue;
      const BYTE* oldTag = buffer->Data() + position;
      const size_t oldRoom = size_t(buffer->GetPosition() - LONG(position));
      // The key is only a hash; the bytes decide.
      if (!CompareTags(newTag, newRoom, oldTag, oldRoom, compareIds, false)) continue;
      size_t oldHeader = 0, oldLength = 0;
      TagBounds(oldTag, oldRoom, oldHeader, oldLength);
      // Without id comparison there is no id to hand back, so the tag code serves as the sign of a
      // match, and 1 stands in when the code is 0.
      if (!compareIds) return code ? code : 1;
      const int oldId = oldTag[oldHeader] | (oldTag[oldHeader + 1] << 8);
      if (media) {
        // A video's definition holds no pictures: equal bytes say nothing
        // of what its frames show. Only the same media, coded alike, for
        // the same variant of its pictures shares it.
        const auto record = m_definitions->media.find(oldId);
        if (record == m_definitions->media.end() || record->second.variant != variant) continue;
        const CCharacter* before = record->second.media;
        if (!before || (before != media && !before->IsEqual(media))) continue;
      }
      return oldId;
    }
    return -1;
  };

  int found = -1;
  // The fixed buffers are searched before the frame buffers, so a match in one of them wins over a
  // match in a frame.
  for (int kind = 0; kind <= kActions && found < 0; ++kind) found = search(&m_buffers[kind]);
  for (size_t f = 0; f < m_frameBuffers.size() && found < 0; ++f) {
    CSwfBuffer* fb = m_frameBuffers[f].get();
    if (fb && fb->GetPosition() != 0) found = search(fb);
  }
  if (found >= 0) {
    // The id is given back only if it was the last one taken: with 42 as both new id and counter,
    // the counter returns to 41. If further ids were taken since, they may be in use and the
    // counter stays.
    if (compareIds && newId == m_nCharacterId && m_nCharacterId > 0) --m_nCharacterId;
    drop();
    return found;
  }
  // Reached only by definitions that are kept, so dropped duplicates do not add to the totals.
  // Recording after the search also keeps the tag from being its own candidate.
  m_definitions->categoryTotals[category] += DWORD(current.GetPosition() - start);
  current.RecordDefinition(category, DWORD(start), key);
  if (media && compareIds) m_definitions->media[newId] = DefinitionState::MediaRecord{media, owner, variant};
  return newId;
}

void CSwf::ResetCategoryTotals() {
  std::fill(std::begin(m_definitions->categoryTotals), std::end(m_definitions->categoryTotals), 0);
}

DWORD CSwf::GetCategoryTotal(int category) const {
  return category >= 0 && category < kCategoryCount ? m_definitions->categoryTotals[category] : 0;
}

// ---- definitions -------------------------------------------------------------------------

void CSwf::WriteDefinition(CTag* tag, int id, CDorvoObj* owner, unsigned long long variant) {
  // Writes one character with what it depends on and leaves its final id on the character. Callers
  // read that id afterwards, since the duplicate search may have replaced the one first assigned.
  // Tags that are not characters are written straight to the selected buffer.
  if (!tag) return;
  CCharacter* character = DYNAMIC_DOWNCAST(CCharacter, tag);
  if (!character) {
    if (tag->GetCode() == 8) {
      // The JPEG tables are shared by the movie's JPEG bitmaps, so they are written once and later
      // requests are skipped.
      if (m_bJpegTablesWritten) return;
      m_bJpegTablesWritten = true;
    }
    tag->WriteToSwf(*this);
    return;
  }
  const std::pair<int, int> saved{m_nCurKind, m_nCurFrame};
  const bool whole = m_nMode == kModeExport;
  // Only an export spreads definitions over buffers by preload mode; the stage modes write to the
  // buffer already selected.
  if (whole) SelectStream(int(character->GetPreloadMode()), -1);
  CDorvoObj* const savedOwner = m_pDefinitionOwner;
  m_pDefinitionOwner = owner;
  // Dependencies come before this character takes its id: SWF needs a definition ahead of its use,
  // and the id then stays the newest one, which lets FindDuplicateTag give it back.
  character->WriteDependencies(*this);
  const bool newId = id < 0 || id == 0xFFFF;
  const WORD useId = newId ? NewCharacterId() : WORD(id);
  character->SetCompileCharacterId(useId);
  // Reset so that a value still negative after WriteToSwf shows that the character wrote no tag.
  m_nTagStart = -1;
  character->WriteToSwf(*this);
  m_pDefinitionOwner = savedOwner;
  if (whole) {
    if (m_nTagStart < 0) {
      // 0xFFFF marks a character without a definition; WriteBitmapRectangleShape tests for it
      // before using the bitmap as a fill.
      character->SetCompileCharacterId(0xFFFF);
    } else if (newId) {
      // Import-linked characters skip the duplicate search and keep the id they were given.
      const bool imported = character->IsImportEnabled() && !character->GetAssetImportName().IsEmpty() &&
                            !character->GetAssetSwfFile().IsEmpty();
      if (!imported) {
        bool media = false;
        const int category = CategoryOfClass(*character, media);
        const int found =
            FindDuplicateTag(category, true, media ? character : nullptr, media ? owner : nullptr, variant);
        if (found > 0) character->SetCompileCharacterId(WORD(found));
      }
      // Has to follow the duplicate search: the export must name the id that was kept, and its own
      // tag would move m_nTagStart away from the definition.
      if (m_nSwfVersion > 4 && character->IsAssetEnabled()) {
        const CString name = character->GetAssetName();
        if (!name.IsEmpty()) WriteExportAssets(character->GetCharacterId(), name, character->GetAssetClassName());
      }
    }
  }
  // Dependencies and routing may have changed the selection, so the caller's buffer is put back.
  SelectBufferOf(saved.first, saved.second);
}

// ---- assets ----------------------------------------------------------------------------------

void CSwf::WriteExportAssets(int id, const CString& name, const CString& className) {
  // A name is exported once. Asking again with the same id does nothing; with another id it adds a
  // warning and the first id keeps the name.
  auto it = m_definitions->exportNames.find(name);
  if (it != m_definitions->exportNames.end()) {
    if (it->second != WORD(id)) AddTraceWarning(FormatString(6097u, name));
    return;
  }
  BeginTag(SwfTag::kExportAssets);
  WriteU16(1);
  WriteU16(DWORD(id));
  WriteString(name);
  EndTag();
  if (!className.IsEmpty()) {
    // Collects Object.registerClass(name, class) in the sprite's own action buffer, apart from the
    // main actions. Arguments are pushed last first: the class, looked up as a variable, then the
    // name. The flush puts the main actions back before the init action tag is written for the
    // same id.
    BeginSpriteActionBuffer(id);
    ActionPushString(className);
    ActionGetVariable();
    ActionPushString(name);
    CallMethodOnPathAndPop(2, CString(u"Object"), CString(u"registerClass"));
    FlushSpriteActionBuffers(id);
    WriteDoInitActionTag(id);
  }
  m_definitions->exportNames[name] = WORD(id);
}

int CSwf::WriteImportAssets(int id, const CString& url, const CString& name) {
  // The same name from the same url is imported once; a later call writes no tag and returns the
  // first id, so the caller must use the result and not the id it passed.
  const CString key = url + u',' + name;
  auto it = m_definitions->importKeys.find(key);
  if (it != m_definitions->importKeys.end()) return it->second;
  const bool two = m_nSwfVersion >= 8;
  BeginTag(two ? SwfTag::kImportAssets2 : SwfTag::kImportAssets);
  WriteString(url);
  // The second form of the tag has two more bytes between the url and the count.
  if (two) {
    WriteU8(1);
    WriteU8(0);
  }
  WriteU16(1);
  WriteU16(DWORD(id));
  WriteString(name);
  EndTag();
  m_definitions->importKeys[key] = WORD(id);
  return id;
}

int CSwf::ResolveAssetLinkage(int id, CHasAssetAttributes* attributes) {
  if (!attributes) return id;
  const CString url = attributes->GetAssetSwfFile();
  const CString importName = attributes->GetAssetImportName();
  // Import takes precedence over export. An import that lacks its url or name is passed over, and
  // the export settings are then tried.
  if (attributes->IsImportEnabled() && !url.IsEmpty() && !importName.IsEmpty()) {
    const int used = WriteImportAssets(id, url, importName);
    if (used != id) return used;
  } else if (attributes->IsAssetEnabled()) {
    const CString name = attributes->GetAssetName();
    if (!name.IsEmpty()) WriteExportAssets(id, name, attributes->GetAssetClassName());
  }
  return id;
}

void CSwf::AddNamedId(int id, const CString& name) { m_definitions->namesById[id] = name; }

CString CSwf::GetNamedId(int id) const {
  auto it = m_definitions->namesById.find(id);
  return it == m_definitions->namesById.end() ? CString() : it->second;
}

// Exports are looked up before imports. id is left untouched when false is returned.
bool CSwf::LookupNameId(const CString& name, WORD& id) const {
  auto it = m_definitions->exportNames.find(name);
  if (it != m_definitions->exportNames.end()) {
    id = it->second;
    return true;
  }
  auto imported = m_definitions->importKeys.find(name);
  if (imported != m_definitions->importKeys.end()) {
    id = imported->second;
    return true;
  }
  return false;
}

CString FormatHexSuffix(int id) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  CString out(u"_");
  char16_t buf[8];
  int n = 0;
  unsigned v = unsigned(id);
  // Digits come out lowest first and are reversed below: 300 gives c, 2, 1 and so "_12c". The loop
  // body runs once for 0, giving "_0", and a negative id fills the eight places of buf.
  do {
    buf[n++] = kDigits[v & 0xF];
    v >>= 4;
  } while (v && n < 8);
  while (n > 0) out += buf[--n];
  return out;
}

int CSwf::WriteFilledRectangleShape(LONG left, LONG top, LONG right, LONG bottom, DWORD rgba) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int id = NewCharacterId();
  BeginTag(SwfTag::kDefineShape3);
  WriteU16(DWORD(id));
  WriteRect(left, top, right, bottom);
  // The rectangle record is packed in bits while the style fields start on a byte.
  FlushBits();
  WriteU8(1);  // one fill style: solid RGBA
  WriteU8(0);
  // Red is in the lowest byte and alpha in the highest: 0x80FF0000 is half-transparent blue.
  WriteU8(rgba & 0xFF);
  WriteU8((rgba >> 8) & 0xFF);
  WriteU8((rgba >> 16) & 0xFF);
  WriteU8((rgba >> 24) & 0xFF);
  WriteU8(0);  // no line style
  WriteBits(1, 4, false);  // fill index bits
  WriteBits(0, 4, false);  // line index bits
  WriteRectangleRecords(left, top, right, bottom, false);
  EndTag();
  if (m_nMode != kModeExport) return id;
  // As with FindDuplicateTag, the shape may be replaced by an earlier equal one, so callers must
  // place the returned id.
  const int found = FindDuplicateShape();
  return found > 0 ? found : id;
}

int CSwf::WriteBitmapShape(CCharacter* bitmap, LONG pixelWidth, LONG pixelHeight, LONG width, LONG height,
                           int id) {
  auto& shapes = m_definitions->bitmapShapes;
  if (bitmap) {
    // One shape is kept per bitmap object. A later call gets the first shape back whatever size or
    // id it passes.
    if (auto found = shapes.find(bitmap); found != shapes.end()) return found->second;
  }
  // With no usable size the shape takes the bitmap's own, at 20 twips to the pixel: 100 by 50
  // pixels become 2000 by 1000.
  if (width <= 0 || height <= 0) {
    width = 20 * std::max<LONG>(pixelWidth, 1);
    height = 20 * std::max<LONG>(pixelHeight, 1);
  }
  const LONG left = -width / 2, top = -height / 2;
  // Right and bottom are derived from left and top so that odd sizes are not cut: a width of 2001
  // runs from -1000 to 1001.
  const int shapeId = WriteBitmapRectangleShape(bitmap, pixelWidth, pixelHeight, left, top, left + width, top + height, id);
  if (bitmap) shapes[bitmap] = shapeId;
  return shapeId;
}

int CSwf::WriteBitmapRectangleShape(CCharacter* bitmap, LONG pixelWidth, LONG pixelHeight, LONG left, LONG top,
                                    LONG right, LONG bottom, int id) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // An empty side is widened to one twip, so the shape has an area and the fill scale is not zero.
  if (right == left) ++right;
  if (bottom == top) ++bottom;
  const LONG width = right - left, height = bottom - top;
  const bool hasPixels = bitmap && pixelWidth > 0 && pixelHeight > 0;
  int bitmapId = 0;
  if (hasPixels) {
    // Written before BeginTag, since the bitmap's definition is a tag of its own and cannot sit
    // inside the shape's. Its id is read back only afterwards, when a duplicate may have replaced
    // it.
    WriteDefinition(bitmap, 0xFFFF, nullptr);
    bitmapId = bitmap->GetCharacterId();
  }
  // Without a defined bitmap the rectangle is still written, with a transparent fill, so the
  // returned id is valid to place.
  const bool filled = hasPixels && bitmapId > 0 && bitmapId != 0xFFFF;
  const int shapeId = id < 0 || id == 0xFFFF ? NewCharacterId() : id;
  BeginTag(SwfTag::kDefineShape3);
  WriteU16(DWORD(shapeId));
  WriteRect(left, top, right, bottom);
  FlushBits();
  WriteU8(1);  // one fill style
  if (filled) {
    // A clipped bitmap, its pixels spread over the rectangle from its
    // top-left corner.
    WriteU8(0x41);
    WriteU16(DWORD(bitmapId));
    SSwfMatrixRecord m;
    // Scale is twips per pixel in 16.16 fixed point: 2000 twips over 100 pixels is 20, stored as
    // 1310720.
    m.scaleX = LONG(std::lround(65536.0 * double(width) / double(pixelWidth)));
    m.scaleY = LONG(std::lround(65536.0 * double(height) / double(pixelHeight)));
    m.translateX = left;
    m.translateY = top;
    WriteMatrixRecord(&m);
  } else {
    WriteU8(0);  // solid, fully transparent
    WriteU8(0), WriteU8(0), WriteU8(0), WriteU8(0);
  }
  WriteU8(0);  // no line style
  WriteBits(1, 4, false);
  WriteBits(0, 4, false);
  WriteRectangleRecords(left, top, right, bottom, false);
  EndTag();
  return shapeId;
}

int CSwf::WriteOutlinedRectangleShape(LONG left, LONG top, LONG right, LONG bottom, int lineWidth, DWORD rgba) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The width is stored in 16 bits. Half of it is rounded up for the bounds, so a width of 5 adds
  // 3 on each side.
  lineWidth = std::clamp(lineWidth, 0, 0xFFFF);
  const LONG half = (lineWidth + 1) / 2;
  const int id = NewCharacterId();
  BeginTag(SwfTag::kDefineShape3);
  WriteU16(DWORD(id));
  // The bounds take in half the line on every side.
  WriteRect(left - half, top - half, right + half, bottom + half);
  FlushBits();
  WriteU8(0);  // no fill style
  WriteU8(1);  // one line style: width, solid RGBA
  WriteU16(DWORD(lineWidth));
  WriteU8(rgba & 0xFF);
  WriteU8((rgba >> 8) & 0xFF);
  WriteU8((rgba >> 16) & 0xFF);
  WriteU8((rgba >> 24) & 0xFF);
  WriteBits(0, 4, false);  // fill index bits
  WriteBits(1, 4, false);  // line index bits
  WriteRectangleRecords(left, top, right, bottom, true);
  EndTag();
  return id;
}

void CSwf::WriteRectangleRecords(LONG left, LONG top, LONG right, LONG bottom, bool outlined) {
  // Move to the top-left corner with style 1 (the line, or the fill on the
  // right of the edges), then around clockwise.
  WriteBits(0, 1, false);
  // The flags have a fixed order after the record type bit: new styles, line, fill 1, fill 0,
  // move. Exactly one style is set, and it must be the one for which the caller wrote an index
  // width of 1.
  WriteBits(0, 1, false);  // new styles
  WriteBits(outlined ? 1 : 0, 1, false);  // line style
  WriteBits(outlined ? 0 : 1, 1, false);  // fill style 1
  WriteBits(0, 1, false);  // fill style 0
  WriteBits(1, 1, false);  // move to
  WriteSignedPairBits(left, top);
  // One bit wide to match the index width that the callers wrote just before; a wider index there
  // needs a wider write here.
  WriteBits(1, 1, false);  // style index 1
  WriteStraightEdge(right - left, 0);
  WriteStraightEdge(0, bottom - top);
  WriteStraightEdge(left - right, 0);
  // The four edges add up to zero, so the outline closes on its starting corner.
  WriteStraightEdge(0, top - bottom);
  WriteBits(0, 6, false);  // end of shape
  FlushBits();
}
