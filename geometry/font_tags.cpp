/*
 * Reads, writes, compares, copies and archives the font tags of an SWF file. A static object
 * registers one creator for the four tag codes at start-up, and a created tag then fills itself
 * through ReadFromSwf, field by field in stream order. The font core owns its glyph shapes, and
 * reading, loading and copying replace them through DeleteGlyphs and AddGlyph. Writing reserves an
 * offset table, writes the glyphs behind it and patches the offsets in afterwards. Archiving runs
 * the base class first and each class adds its own version byte, so loading and storing must keep
 * the same field order.
 */
#include "geometry/font_tags.h"

#include <algorithm>

#include "geometry/shape_records.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/system_fonts.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_tag_factory.h"
#include "swf/format/swf_writer.h"

// VERSIONABLE_SCHEMA lets Serialize run on objects stored under an older class schema, where MFC
// would otherwise reject them. This schema is separate from the version bytes that the Serialize
// methods write themselves.
IMPLEMENT_SERIAL(CFontCore, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineFont, CFontCore, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineFont2, CFontCore, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CDefineFontInfo, CTag, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CDefineFontInfo2, CDefineFontInfo, VERSIONABLE_SCHEMA | 1)

namespace {

// The tag comes back with only its constructor defaults; the archive is not read here. A code
// outside the four gives null.
CTag* CreateFontTag(WORD code, CSwfArchive&) {
  switch (code) {
    case SwfTag::kDefineFont: return new CDefineFont;
    case SwfTag::kDefineFont2: return new CDefineFont2;
    case SwfTag::kDefineFontInfo: return new CDefineFontInfo;
    case SwfTag::kDefineFontInfo2: return new CDefineFontInfo2;
    default: return nullptr;
  }
}

// The constructor runs during static initialization, so no explicit call is needed. A new font tag
// needs an entry both in this list and in the switch of CreateFontTag.
struct RegisterFontTags {
  RegisterFontTags() {
    for (WORD code : {SwfTag::kDefineFont, SwfTag::kDefineFont2, SwfTag::kDefineFontInfo, SwfTag::kDefineFontInfo2})
      RegisterSwfTagCreator(code, CreateFontTag);
  }
} const g_registerFontTags;

// Overwrites two bytes already reserved at `at`, low byte first as SWF stores integers: 0x0123
// becomes 23 01.
void PatchU16(CSwf& writer, LONG at, DWORD v) {
  BYTE* p = writer.PointerAt(at);
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

void PatchU32(CSwf& writer, LONG at, DWORD v) {
  BYTE* p = writer.PointerAt(at);
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

// Skips bytes of the tag body; false when they are not all there.
bool SkipInTag(CSwfArchive& ar, LONGLONG n) {
  // The range is checked before the seek, so a count from a damaged tag cannot carry the reader
  // beyond the tag body.
  return n >= 0 && n <= ar.GetRemaining() && ar.Seek(n, CSwfArchive::current);
}

[[noreturn]] void ThrowDamaged() { AfxThrowArchiveException(CArchiveException::genericException, CString()); }

// One function serves both directions, which keeps the layout the same: the count, then the words.
// Loading replaces the old contents; the 2 is the stored size of one WORD.
void SerializeWords(CArchive& ar, std::vector<WORD>& words) {
  if (ar.IsStoring()) {
    ar.WriteCount(words.size());
    for (WORD w : words) ar << w;
    return;
  }
  words.assign(ar.ReadCountFor(2), 0);
  for (WORD& w : words) ar >> w;
}

// `field` moves one item in either direction and asks the archive which one it is. bytesPerElement
// has to agree with the bytes `field` moves, since the count is read against it.
template <class T, class F>
void SerializeShared(CArchive& ar, CSharedArray<T>& array, size_t bytesPerElement, F field) {
  if (ar.IsStoring()) {
    const std::vector<T>& items = array.Get();
    ar.WriteCount(items.size());
    // The const_cast only serves the common signature of `field`; when storing, the callbacks read
    // the item and leave it unchanged.
    for (const T& item : items) field(ar, const_cast<T&>(item));
    return;
  }
  const DWORD_PTR n = ar.ReadCountFor(bytesPerElement);
  array.SetSize(n);
  if (n == 0) return;
  for (T& item : array.MakeUnique()) field(ar, item);
}

}  // namespace

// ---- CFontCore --------------------------------------------------------------------------------

CFontCore::~CFontCore() { DeleteGlyphs(); }

// Pointers obtained earlier from GetGlyph dangle after this call.
void CFontCore::DeleteGlyphs() {
  for (CShapeRecords* glyph : m_glyphs) delete glyph;
  m_glyphs.clear();
}

// The glyph must not be null and must come from new, because DeleteGlyphs deletes it.
int CFontCore::AddGlyph(CShapeRecords* glyph) {
  glyph->SetParent(this);
  m_glyphs.push_back(glyph);
  return int(m_glyphs.size()) - 1;
}

CShapeRecords* CFontCore::GetGlyph(int index) const {
  return index >= 0 && size_t(index) < m_glyphs.size() ? m_glyphs[size_t(index)] : nullptr;
}

void CFontCore::CopyGlyphsFrom(const CFontCore& other) {
  // Without this test a self-copy would delete the very glyphs it is about to copy.
  if (&other == this) return;
  CCharacter::CopyFrom(&other);
  DeleteGlyphs();
  for (const CShapeRecords* glyph : other.m_glyphs) {
    // Each font deletes its own glyphs, so sharing the pointers would free them twice.
    auto* copy = new CShapeRecords;
    copy->CopyFrom(glyph);
    AddGlyph(copy);
  }
}

void CFontCore::CopyFrom(const CChild* other) {
  const auto* font = DYNAMIC_DOWNCAST(CFontCore, other);
  if (!font || font == this) return;
  CopyGlyphsFrom(*font);
}

bool CFontCore::IsEqual(const CChild* other) const {
  const auto* font = DYNAMIC_DOWNCAST(CFontCore, other);
  // Equal counts are established first; the loop below indexes both lists with the same i.
  if (!font || font->m_glyphs.size() != m_glyphs.size()) return false;
  for (size_t i = 0; i < m_glyphs.size(); ++i)
    if (!m_glyphs[i]->IsEqual(font->m_glyphs[i])) return false;
  return CCharacter::IsEqual(other);
}

bool CFontCore::ReadGlyphShapes(CSwfArchive& ar, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    auto* glyph = new CShapeRecords;
    // A shape is read as a bit stream and starts on a byte boundary, so bits left over from the
    // previous glyph are dropped first.
    ar.DropBits();
    if (!glyph->ReadFromSwf(ar)) {
      // The font does not own the glyph until AddGlyph, so a failed one is deleted here.
      delete glyph;
      return false;
    }
    AddGlyph(glyph);
  }
  ar.DropBits();
  return true;
}

bool CFontCore::ReadFromSwf(CSwfArchive& ar) {
  DeleteGlyphs();
  if (!CCharacter::ReadFromSwf(ar)) return false;
  // A font without glyphs (device text) ends right after its id.
  if (ar.GetRemaining() == 0) return true;
  WORD first = 0;
  if (!ar.ReadU16(first)) return false;
  // The table has no count of its own. Its first entry is the distance from the table start to the
  // first glyph, which is the table's size: a first offset of 6 means 3 two-byte entries, thus 3
  // glyphs, and the 4 bytes of the other two entries are skipped.
  const size_t count = first / 2;
  if (count == 0) return true;
  if (!SkipInTag(ar, LONGLONG(count - 1) * 2)) return false;
  return ReadGlyphShapes(ar, count);
}

// Placeholders are written first because a glyph's offset is known only once the glyphs before it
// are written. Offsets count from the table start, not from the tag start: with 3 glyphs the first
// is 6.
void CFontCore::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(GetCode());
  writer.WriteU16(GetCharacterId());
  const LONG table = writer.GetPosition();
  for (size_t i = 0; i < m_glyphs.size(); ++i) writer.WriteU16(0);
  std::vector<LONG> offsets;
  for (const CShapeRecords* glyph : m_glyphs) {
    offsets.push_back(writer.GetPosition() - table);
    glyph->WriteToSwf(writer, true);
  }
  writer.FlushBits();
  // Patching goes straight into the output bytes, so it is left out when the writer produces no
  // output.
  if (writer.IsOutputEnabled())
    for (size_t i = 0; i < offsets.size(); ++i) PatchU16(writer, table + LONG(i * 2), DWORD(offsets[i]));
  writer.EndTag();
}

void CFontCore::Serialize(CArchive& ar) {
  // AddGlyph appends, so without this the loaded glyphs would follow the old ones.
  if (ar.IsLoading()) DeleteGlyphs();
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    // The object is entered in the archive's map at the same point when storing and loading,
    // before its glyphs, so that object numbers agree in both directions.
    ar.MapObject(this);
    ar.WriteCount(m_glyphs.size());
    for (const CShapeRecords* glyph : m_glyphs) ar.WriteObject(glyph);
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  ar.MapObject(this);
  // A glyph takes at least its class reference.
  const DWORD_PTR n = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < n; ++i) {
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CShapeRecords));
    auto* glyph = DYNAMIC_DOWNCAST(CShapeRecords, object);
    if (!glyph) ThrowDamaged();
    AddGlyph(glyph);
  }
}

// ---- CFontInfo --------------------------------------------------------------------------------

bool CFontInfo::HasCodesAbove255() const {
  return std::any_of(codeTable.begin(), codeTable.end(), [](WORD c) { return c > 255; });
}

bool CFontInfo::IsEqual(const CFontInfo& o) const {
  return bold == o.bold && italic == o.italic && smallText == o.smallText && languageCode == o.languageCode &&
         encoding == o.encoding && fontName == o.fontName && codeTable == o.codeTable;
}

void CFontInfo::Copy(const CFontInfo& o) {
  fontName = o.fontName;
  italic = o.italic;
  bold = o.bold;
  smallText = o.smallText;
  encoding = o.encoding;
  languageCode = o.languageCode;
  codeTable = o.codeTable;
}

// The :: is needed: inside the class the plain name finds this method, which takes no argument.
bool CFontInfo::IsFontInstalled() const { return !fontName.IsEmpty() && ::IsFontInstalled(fontName); }

// The order is the archive format, with bold before italic, unlike the declaration. smallText is
// left to the callers, which store it last because older versions lack it.
void CFontInfo::SerializeNameAndFlags(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << fontName << bold << italic << languageCode << encoding;
  } else {
    ar >> fontName >> bold >> italic >> languageCode >> encoding;
  }
}

void CFontInfo::WriteFontName(CSwf& writer, const CString& name) {
  std::string bytes = writer.EncodeString(name);
  // The length has to fit the single byte in front of the name.
  if (bytes.size() > 255) bytes.resize(255);
  writer.WriteU8(DWORD(bytes.size()));
  writer.WriteBytes(bytes.data(), bytes.size());
}

// ---- CDefineFont ------------------------------------------------------------------------------

void CDefineFont::Serialize(CArchive& ar) {
  // DefineFont has no data beyond the core; it only adds its own version byte.
  CFontCore::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kVersion;
    return;
  }
  ReadSchemaVersion(ar, kVersion);
}

// ---- CDefineFont2 -----------------------------------------------------------------------------

bool CDefineFont2::HasLayout() const {
  // Decides whether WriteToSwf sets flag 0x80 and writes the metrics, advances, bounds and
  // kerning.
  return ascent != 0 || descent != 0 || leading != 0 || advances.GetSize() != 0;
}

// Fields are assigned as they are read, so a false result leaves the font partly filled.
bool CDefineFont2::ReadFromSwf(CSwfArchive& ar) {
  DeleteGlyphs();
  // Taken up front, this is where the reader is placed when parts of the tag are passed over.
  const LONGLONG bodyEnd = ar.GetLimit();
  if (!CCharacter::ReadFromSwf(ar)) return false;
  BYTE flags = 0;
  if (!ar.ReadU8(flags)) return false;
  bold = flags & 0x01;
  italic = (flags & 0x02) >> 1;
  const bool wideCodes = (flags & 0x04) != 0;
  const bool wideOffsets = (flags & 0x08) != 0;
  smallText = (flags & 0x20) ? 1 : 0;
  encoding = (flags & 0x10) ? kCharsetAnsi : ((flags & 0x40) ? kCharsetShiftJis : kCharsetAnsi);
  const bool hasLayout = (flags & 0x80) != 0;
  WORD count = 0;
  if (!ar.ReadU8(languageCode) || !ar.ReadString(fontName, 0) || !ar.ReadU16(count)) return false;
  // The offset table and the code-table offset are not used: the glyph
  // shapes are read one after another.
  // A font without glyphs (device text) usually ends before the code-table
  // offset; other tools write it that way.
  const LONGLONG tableBytes = LONGLONG(count + 1) * (wideOffsets ? 4 : 2);
  // With no glyphs the table is just the code-table offset, 2 or 4 bytes. If fewer remain, the tag
  // counts as a complete device font; the tables are emptied so that no values from an earlier
  // read survive.
  if (count == 0 && ar.GetRemaining() < tableBytes) {
    ar.Seek(bodyEnd, CSwfArchive::begin);
    codeTable.clear();
    ascent = descent = leading = 0;
    advances.Release();
    boundsTable.Release();
    kerning.Release();
    return true;
  }
  if (!SkipInTag(ar, tableBytes)) return false;
  if (!ReadGlyphShapes(ar, count)) return false;
  // There is one code per glyph, in glyph order, stored as two bytes or one depending on flag
  // 0x04.
  codeTable.assign(count, 0);
  for (WORD& code : codeTable) {
    if (wideCodes) {
      WCHAR c = 0;
      if (!ar.ReadCharCode(c)) return false;
      code = WORD(c);
    } else {
      BYTE c = 0;
      if (!ar.ReadU8(c)) return false;
      code = c;
    }
  }
  // The layout is reset before the flag is tested, so a tag without layout does not keep old
  // metrics.
  ascent = descent = leading = 0;
  advances.Release();
  boundsTable.Release();
  kerning.Release();
  if (!hasLayout) return true;
  WORD a = 0, d = 0, l = 0;
  if (!ar.ReadU16(a) || !ar.ReadU16(d) || !ar.ReadU16(l)) return false;
  // The metrics are signed but read as raw words: 0xFFF6 becomes -10.
  ascent = short(a);
  descent = short(d);
  leading = short(l);
  if (count) {
    std::vector<short>& table = advances.MakeUnique(true);
    table.assign(count, 0);
    for (short& advance : table) {
      WORD v = 0;
      if (!ar.ReadU16(v)) return false;
      advance = short(v);
    }
  }
  // The bounds and kerning tables are not kept; the reader moves on to the
  // end of the tag.
  ar.Seek(bodyEnd, CSwfArchive::begin);
  return true;
}

void CDefineFont2::WriteToSwf(CSwf& writer) const {
  const int version = writer.GetSwfVersion();
  // From version 6 codes are always two bytes wide; below that only when some code does not fit in
  // one byte. The reader depends on flag 0x04 matching this choice.
  const bool wideCodes = version > 5 || HasCodesAbove255();
  // Flag 0x08 announces four-byte offsets. It is always set, to match the WriteU32 placeholders
  // and PatchU32 below.
  BYTE flags = 0x08;
  if (wideCodes) flags |= 0x04;
  if (bold) flags |= 0x01;
  if (italic) flags |= 0x02;
  if (smallText) flags |= 0x20;
  if (version < 6) {
    if (encoding == kCharsetAnsi) flags |= 0x10;
    else if (encoding == kCharsetShiftJis) flags |= 0x40;
  }
  const bool layout = HasLayout();
  if (layout) flags |= 0x80;
  const int count = GetGlyphCount();
  writer.BeginTag(GetCode());
  writer.WriteU16(GetCharacterId());
  writer.WriteU8(flags);
  writer.WriteU8(languageCode);
  WriteFontName(writer, fontName);
  writer.WriteU16(DWORD(count));
  const LONG table = writer.GetPosition();
  // The loop runs to count inclusive, as the extra entry holds the offset of the code table. With
  // 2 glyphs the table has 3 entries, 12 bytes, and the first glyph's offset is 12.
  for (int i = 0; i <= count; ++i) writer.WriteU32(0);
  std::vector<LONG> offsets;
  for (int i = 0; i < count; ++i) {
    offsets.push_back(writer.GetPosition() - table);
    GetGlyph(i)->WriteToSwf(writer, true);
  }
  offsets.push_back(writer.GetPosition() - table);
  if (writer.IsOutputEnabled())
    for (size_t i = 0; i < offsets.size(); ++i) PatchU32(writer, table + LONG(i * 4), DWORD(offsets[i]));
  for (int i = 0; i < count; ++i) {
    // The code table may be shorter than the glyph list; missing codes are written as 0 to keep
    // one entry per glyph.
    const WORD code = size_t(i) < codeTable.size() ? codeTable[size_t(i)] : 0;
    if (wideCodes) writer.WriteU16(code);
    else writer.WriteU8(code & 0xFF);
  }
  if (layout) {
    writer.WriteU16(WORD(ascent));
    writer.WriteU16(WORD(descent));
    writer.WriteU16(WORD(leading));
    const std::vector<short>& a = advances.Get();
    for (int i = 0; i < count; ++i) writer.WriteU16(WORD(size_t(i) < a.size() ? a[size_t(i)] : 0));
    // ReadFromSwf keeps neither bounds nor kerning, so a font that came from a tag writes zero
    // rectangles and a kerning count of 0 here.
    const std::vector<Rect>& b = boundsTable.Get();
    for (int i = 0; i < count; ++i) {
      const Rect r = size_t(i) < b.size() ? b[size_t(i)] : Rect();
      writer.WriteRect(r.left, r.top, r.right, r.bottom);
    }
    writer.FlushBits();
    const std::vector<KerningRecord>& k = kerning.Get();
    writer.WriteU16(DWORD(k.size()));
    for (const KerningRecord& record : k) {
      // Kerning pairs use the same code width as the code table.
      if (wideCodes) {
        writer.WriteU16(record.first);
        writer.WriteU16(record.second);
      } else {
        writer.WriteU8(record.first & 0xFF);
        writer.WriteU8(record.second & 0xFF);
      }
      writer.WriteU16(WORD(record.adjustment));
    }
  }
  writer.EndTag();
}

void CDefineFont2::CopyFrom(const CChild* other) {
  if (other == this) return;
  CFontCore::CopyFrom(other);
  if (const auto* font = DYNAMIC_DOWNCAST(CDefineFont2, other)) {
    Copy(*font);
    ascent = font->ascent;
    descent = font->descent;
    leading = font->leading;
    advances = font->advances;
    boundsTable = font->boundsTable;
    kerning = font->kerning;
    return;
  }
  // Another kind of font core has supplied its glyphs above but has no layout, so the old one is
  // cleared. Anything that is not a font leaves this object unchanged.
  if (!DYNAMIC_DOWNCAST(CFontCore, other)) return;
  ascent = descent = leading = 0;
  advances.Release();
  boundsTable.Release();
  kerning.Release();
}

bool CDefineFont2::IsEqual(const CChild* other) const {
  const auto* font = DYNAMIC_DOWNCAST(CDefineFont2, other);
  return font && CFontCore::IsEqual(other) && CFontInfo::IsEqual(*font) && ascent == font->ascent &&
         descent == font->descent && leading == font->leading && advances.Get() == font->advances.Get() &&
         boundsTable.Get() == font->boundsTable.Get() && kerning.Get() == font->kerning.Get();
}

// The order is core, version byte, code table, advances, bounds, kerning, name and flags, metrics,
// smallText.
void CDefineFont2::Serialize(CArchive& ar) {
  CFontCore::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  BYTE version = kVersion;
  if (ar.IsStoring()) ar << kVersion;
  else version = ReadSchemaVersion(ar, kVersion);
  SerializeWords(ar, codeTable);
  SerializeShared(ar, advances, 2, [](CArchive& a, short& v) {
    if (a.IsStoring()) a << v;
    else a >> v;
  });
  // 16 bytes are four 32-bit LONGs; a kerning record below takes 6, three 16-bit values.
  SerializeShared(ar, boundsTable, 16, [](CArchive& a, Rect& r) {
    if (a.IsStoring()) a << r.left << r.top << r.right << r.bottom;
    else a >> r.left >> r.top >> r.right >> r.bottom;
  });
  SerializeShared(ar, kerning, 6, [](CArchive& a, KerningRecord& k) {
    if (a.IsStoring()) a << k.first << k.second << k.adjustment;
    else a >> k.first >> k.second >> k.adjustment;
  });
  SerializeNameAndFlags(ar);
  if (ar.IsStoring()) {
    ar << ascent << descent << leading << smallText;
    return;
  }
  ar >> ascent >> descent >> leading;
  // Version 1 archives end before smallText, so it gets a defined value instead of keeping the one
  // the object had.
  smallText = 0;
  if (version >= 2) ar >> smallText;
}

// ---- CDefineFontInfo --------------------------------------------------------------------------

bool CDefineFontInfo::ReadFromSwf(CSwfArchive& ar) {
  BYTE length = 0;
  if (!ar.ReadU16(fontId) || !ar.ReadU8(length)) return false;
  fontName.Empty();
  // A zero length skips the call, because DefineFont2 passes 0 for a name whose length has not
  // been read beforehand.
  if (length != 0 && !ar.ReadString(fontName, length)) return false;
  BYTE flags = 0;
  if (!ar.ReadU8(flags)) return false;
  const bool wideCodes = (flags & 0x01) != 0;
  bold = (flags & 0x02) ? 1 : 0;
  italic = (flags & 0x04) ? 1 : 0;
  encoding = (flags & 0x08) ? kCharsetAnsi : ((flags & 0x10) ? kCharsetShiftJis : kCharsetNone);
  smallText = (flags & 0x20) ? 1 : 0;
  // DefineFontInfo2 inherits this reader and its writer, so the tag code decides whether the
  // language byte is present.
  if (GetCode() == SwfTag::kDefineFontInfo2 && !ar.ReadU8(languageCode)) return false;
  // The code table fills the rest of the tag.
  const LONGLONG n = ar.GetRemaining();
  codeTable.clear();
  if (wideCodes) {
    // Two-byte codes need an even rest: 8 bytes give 4 codes, 7 mean a damaged tag.
    if (n % 2 != 0) return false;
    codeTable.reserve(size_t(n / 2));
    for (LONGLONG i = 0; i < n / 2; ++i) {
      WCHAR c = 0;
      if (!ar.ReadCharCode(c)) return false;
      codeTable.push_back(WORD(c));
    }
  } else {
    codeTable.reserve(size_t(n));
    for (LONGLONG i = 0; i < n; ++i) {
      BYTE c = 0;
      if (!ar.ReadU8(c)) return false;
      codeTable.push_back(c);
    }
  }
  return true;
}

void CDefineFontInfo::WriteToSwf(CSwf& writer) const {
  const int version = writer.GetSwfVersion();
  // The width rule is that of DefineFont2. No count is written; the reader takes it from the bytes
  // left in the tag.
  const bool wideCodes = version > 5 || HasCodesAbove255();
  BYTE flags = 0;
  if (wideCodes) flags |= 0x01;
  if (bold) flags |= 0x02;
  if (italic) flags |= 0x04;
  if (smallText) flags |= 0x20;
  if (version < 6) {
    if (encoding == kCharsetAnsi) flags |= 0x08;
    else if (encoding == kCharsetShiftJis) flags |= 0x10;
  }
  writer.BeginTag(GetCode());
  writer.WriteU16(fontId);
  WriteFontName(writer, fontName);
  writer.WriteU8(flags);
  if (GetCode() == SwfTag::kDefineFontInfo2) writer.WriteU8(languageCode);
  for (WORD code : codeTable) {
    if (wideCodes) writer.WriteU16(code);
    else writer.WriteU8(code & 0xFF);
  }
  writer.EndTag();
}

void CDefineFontInfo::CopyFrom(const CChild* other) {
  // The tag part is copied before the type check, so it is taken over even from a tag that is not
  // a font info.
  CTag::CopyFrom(other);
  const auto* info = DYNAMIC_DOWNCAST(CDefineFontInfo, other);
  if (!info || info == this) return;
  Copy(*info);
  fontId = info->fontId;
}

bool CDefineFontInfo::IsEqual(const CChild* other) const {
  const auto* info = DYNAMIC_DOWNCAST(CDefineFontInfo, other);
  // Comparing the codes keeps a DefineFontInfo from equalling a DefineFontInfo2, which the
  // downcast alone would accept.
  return info && info->GetCode() == GetCode() && CFontInfo::IsEqual(*info) && info->fontId == fontId;
}

void CDefineFontInfo::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  BYTE version = kVersion;
  if (ar.IsStoring()) ar << kVersion;
  else version = ReadSchemaVersion(ar, kVersion);
  // Here the code table comes before the font id, the reverse of the SWF tag.
  SerializeWords(ar, codeTable);
  if (ar.IsStoring()) ar << fontId;
  else ar >> fontId;
  SerializeNameAndFlags(ar);
  if (ar.IsStoring()) {
    ar << smallText;
    return;
  }
  smallText = 0;
  if (version >= 2) ar >> smallText;
}

void CDefineFontInfo2::Serialize(CArchive& ar) {
  CDefineFontInfo::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The base part has already stored languageCode with the name and flags; on loading, the value
    // read here is the one that stays.
    ar << kVersion << languageCode;
    return;
  }
  ReadSchemaVersion(ar, kVersion);
  ar >> languageCode;
}

bool CDefineFontInfo2::IsEqual(const CChild* other) const {
  const auto* info = DYNAMIC_DOWNCAST(CDefineFontInfo2, other);
  return info && CDefineFontInfo::IsEqual(other) && info->languageCode == languageCode;
}
