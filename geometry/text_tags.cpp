/*
 * Converts static text between the packed glyph runs of an SWF tag and a list of CTextRecord
 * objects, and answers questions about that text. While reading, style and pen position carry over
 * from run to run, and a run with glyphs becomes a record with absolute x values. Writing reverses
 * this and emits just the style fields that differ from the preceding record. Records hold font
 * ids and glyph indexes, so shapes, bounds and characters are looked up through the parent chain
 * in a character map. Bounds, text and alignment therefore depend on the parent link set by
 * AddRecord and on a map above the text.
 */
#include "geometry/text_tags.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/font_tags.h"
#include "geometry/shape_records.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "swf/format/matrix_record.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_tag_factory.h"
#include "swf/format/swf_writer.h"

// As in MFC, an archive identifies the class of a stored object by the name registered here, so
// renaming one of these classes would stop existing documents from loading.
IMPLEMENT_SERIAL(CTextRecord, CChild, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTextCore, CCharacter, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CDefineText, CTextCore, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineText2, CTextCore, VERSIONABLE_SCHEMA | 1)

namespace {

CTag* CreateTextTag(WORD code, CSwfArchive&) {
  if (code == SwfTag::kDefineText) return new CDefineText;
  if (code == SwfTag::kDefineText2) return new CDefineText2;
  return nullptr;
}

// The constructor of the global object runs during static initialisation, so both tag codes reach
// the factory without an explicit call from elsewhere.
struct RegisterTextTags {
  RegisterTextTags() {
    RegisterSwfTagCreator(SwfTag::kDefineText, CreateTextTag);
    RegisterSwfTagCreator(SwfTag::kDefineText2, CreateTextTag);
  }
} const g_registerTextTags;

// A glyph entry takes at least one bit, so a tag of n bytes holds at most
// 8 n of them; records of glyphs without bits are limited the same way, so
// that a hostile tag cannot make the reader allocate without end.
LONGLONG MaxEntriesFor(LONGLONG bodyBytes) { return bodyBytes * 8 + 255; }

// Records loaded by CTextCore::Serialize have no glyphs until the tag is read again, because
// CTextRecord stores none. Code that takes entry 0 of a record has to test this first.
bool HasGlyphs(const CTextRecord* r) { return r->GetGlyphCount() > 0; }

}  // namespace

// ---- CTextRecord ------------------------------------------------------------------------------

void CTextRecord::CopyFrom(const CChild* other) {
  const auto* r = DYNAMIC_DOWNCAST(CTextRecord, other);
  if (!r || r == this) return;
  fontId = r->fontId;
  color = r->color;
  y = r->y;
  height = r->height;
  glyphs = r->glyphs;
}

bool CTextRecord::IsEqual(const CChild* other) const {
  const auto* r = DYNAMIC_DOWNCAST(CTextRecord, other);
  return r && r->fontId == fontId && r->color.IsEqual(color) && r->y == y && r->height == height &&
         r->glyphs.Get() == glyphs.Get();
}

// Walks up from the record, so the result is null for a record that has no character map above it,
// and also when the id belongs to a character that is not a font.
CFontCore* CTextRecord::GetFont() const {
  auto* map = static_cast<CCharacterMap*>(FindAncestorOfClass(RUNTIME_CLASS(CCharacterMap)));
  return map ? DYNAMIC_DOWNCAST(CFontCore, map->Lookup(fontId)) : nullptr;
}

// A font of a class other than CDefineFont2 gives null here. Its glyphs can still have shapes and
// bounds, but GetGlyphText returns an empty string for them.
const CFontInfo* CTextRecord::GetFontInfo() const {
  const auto* font2 = DYNAMIC_DOWNCAST(CDefineFont2, GetFont());
  return font2 ? static_cast<const CFontInfo*>(font2) : nullptr;
}

CShapeRecords* CTextRecord::GetGlyphShape(int i) const {
  if (i < 0 || i >= GetGlyphCount()) return nullptr;
  const CFontCore* font = GetFont();
  return font ? font->GetGlyph(glyphs.Get()[size_t(i)].glyph) : nullptr;
}

CPoint CTextRecord::GetGlyphPosition(int i) const {
  if (i < 0 || i >= GetGlyphCount()) return CPoint(0, 0);
  return CPoint(glyphs.Get()[size_t(i)].x, y);
}

CDoubleRect CTextRecord::GetGlyphBounds(int i) const {
  CShapeRecords* shape = GetGlyphShape(i);
  if (!shape) return CDoubleRect();
  const CDoubleRect b = shape->GetBounds();
  if (b.IsEmpty()) return CDoubleRect();
  // Glyph shapes use 1024 units for the full text height. At height 240 the scale is 0.234375, so
  // an edge at 512 lands 120 twips from the glyph's origin.
  const double scale = height / 1024.0;
  // Each coordinate scaled, 0.5 added and truncated toward zero.
  auto s = [scale](double v) { return double(LONG(v * scale + 0.5)); };
  const CPoint at = GetGlyphPosition(i);
  return CDoubleRect(s(b.Left()) + at.x, s(b.Top()) + at.y, s(b.Right()) + at.x, s(b.Bottom()) + at.y);
}

CDoubleRect CTextRecord::GetBounds() const {
  CDoubleRect all;
  for (int i = 0; i < GetGlyphCount(); ++i) all |= GetGlyphBounds(i);
  return all;
}

// Glyph indexes come from the tag and the code table from the font, so the index is checked
// against the table. A glyph without a code adds nothing to GetText, whose result can be shorter
// than the glyph count.
CString CTextRecord::GetGlyphText(int i) const {
  const CFontInfo* info = GetFontInfo();
  if (!info || i < 0 || i >= GetGlyphCount()) return CString();
  const LONG glyph = glyphs.Get()[size_t(i)].glyph;
  if (glyph < 0 || size_t(glyph) >= info->codeTable.size()) return CString();
  return CString(char16_t(info->codeTable[size_t(glyph)]));
}

CString CTextRecord::GetText() const {
  CString text;
  for (int i = 0; i < GetGlyphCount(); ++i) text += GetGlyphText(i);
  return text;
}

// ---- CTextCore --------------------------------------------------------------------------------

CTextCore::~CTextCore() { DeleteRecords(); }

// The parent link is what lets GetFont find the character map, so records must enter m_records
// through here.
void CTextCore::AddRecord(CTextRecord* record) {
  record->SetParent(this);
  m_records.push_back(record);
}

// Pointers taken earlier from GetRecords dangle after this call.
void CTextCore::DeleteRecords() {
  for (CTextRecord* r : m_records) delete r;
  m_records.clear();
}

void CTextCore::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  const auto* t = DYNAMIC_DOWNCAST(CTextCore, other);
  // The self test has to come before DeleteRecords, which would otherwise destroy the records
  // about to be copied.
  if (!t || t == this) return;
  m_matrix = t->m_matrix;
  DeleteRecords();
  for (const CTextRecord* r : t->m_records) {
    auto* copy = new CTextRecord;
    copy->CopyFrom(r);
    AddRecord(copy);
  }
}

bool CTextCore::IsEqual(const CChild* other) const {
  const auto* t = DYNAMIC_DOWNCAST(CTextCore, other);
  if (!t || t->m_records.size() != m_records.size()) return false;
  for (size_t i = 0; i < m_records.size(); ++i)
    if (!m_records[i]->IsEqual(t->m_records[i])) return false;
  return CCharacter::IsEqual(other) && t->m_matrix == m_matrix;
}

// Decodes the tag body in stream order: id, bounds, matrix, the two field widths, then runs until
// a zero flag byte or a zero glyph count. A false return can leave the records completed so far in
// place, as they are added while reading.
bool CTextCore::ReadFromSwf(CSwfArchive& ar) {
  DeleteRecords();
  CRect bounds;
  BYTE glyphBits = 0, advanceBits = 0;
  if (!CCharacter::ReadFromSwf(ar) || !ar.ReadRect(bounds) || !ar.ReadMatrix(m_matrix)) return false;
  ar.DropBits();
  if (!ar.ReadU8(glyphBits) || !ar.ReadU8(advanceBits)) return false;
  // Fields of more than 32 bits cannot be read; such a tag is damaged.
  if (glyphBits > 32 || advanceBits > 32) return false;
  // The added 255 is the largest count one run can state, so a short tag may still hold a full run
  // of glyphs that take no bits. With 10 bytes left the limit is 335 entries.
  const LONGLONG maxEntries = MaxEntriesFor(ar.GetRemaining());
  LONGLONG entries = 0;
  const bool withAlpha = GetCode() == SwfTag::kDefineText2;
  // Holds the style that later runs inherit. Only its glyphs are cleared between runs; font,
  // colour, y and height stay until a flag replaces them.
  CTextRecord working;
  LONG x = 0;
  auto flush = [&]() {
    if (!HasGlyphs(&working)) return;
    auto* r = new CTextRecord;
    r->CopyFrom(&working);
    AddRecord(r);
    working.glyphs.Release();
  };
  BYTE flags = 0;
  if (!ar.ReadU8(flags)) return false;
  while (flags != 0) {
    // Stores the previous run before its style is overwritten below. On the first pass there are
    // no glyphs yet and nothing is added.
    flush();
    WORD v = 0;
    if ((flags & 0x08) && !ar.ReadU16(working.fontId)) return false;
    if (flags & 0x04) {
      if (!(withAlpha ? ar.ReadRGBA(working.color) : ar.ReadRGB(working.color))) return false;
    }
    // Without this flag the pen stays where the last advance left it, so a style change in
    // mid-line continues that line. Offsets are signed 16-bit values: 0xFF38 becomes -200.
    if (flags & 0x01) {
      if (!ar.ReadU16(v)) return false;
      x = short(v);
    }
    if (flags & 0x02) {
      if (!ar.ReadU16(v)) return false;
      working.y = short(v);
    }
    // The format places the height after the offsets although it shares flag 0x08 with the font
    // id. WriteToSwf has to keep the same order.
    if ((flags & 0x08) && !ar.ReadU16(working.height)) return false;
    BYTE count = 0;
    if (!ar.ReadU8(count)) return false;
    if (count == 0) break;
    entries += count;
    if (entries > maxEntries) return false;
    std::vector<CTextRecord::Entry>& list = working.glyphs.MakeUnique();
    for (int i = 0; i < count; ++i) {
      DWORD index = 0;
      LONG advance = 0;
      if (!ar.ReadUBits(index, glyphBits) || !ar.ReadSBits(advance, advanceBits)) return false;
      // Stores the position before the advance is applied. From a pen at 100, advances 240 and -40
      // give entries at 100 and 340 and leave the pen at 300.
      list.push_back({LONG(index), x});
      x += advance;
    }
    // Flag bytes start on a byte boundary, so the unused bits after the last entry are skipped.
    ar.DropBits();
    if (!ar.ReadU8(flags)) return false;
  }
  flush();
  return true;
}

void CTextCore::WriteToSwf(CSwf& writer) const {
  // The advance of an entry reaches the next entry; the last entry of a
  // record reaches the first of the next record on the same line.
  auto advanceOf = [this](size_t r, size_t i, bool& counted) -> LONG {
    const std::vector<CTextRecord::Entry>& g = m_records[r]->glyphs.Get();
    counted = true;
    if (i + 1 < g.size()) return g[i + 1].x - g[i].x;
    if (r + 1 < m_records.size() && HasGlyphs(m_records[r + 1]) && m_records[r + 1]->y == m_records[r]->y)
      return m_records[r + 1]->glyphs.Get()[0].x - g[i].x;
    // Nothing follows on this line, so a zero advance is written and the entry does not widen the
    // advance field.
    counted = false;
    return 0;
  };
  // The tag has one glyph width and one advance width for its whole body, so a first pass finds
  // the largest needed before the header is written.
  int glyphBits = 0, advanceBits = 0;
  for (size_t r = 0; r < m_records.size(); ++r) {
    const std::vector<CTextRecord::Entry>& g = m_records[r]->glyphs.Get();
    for (size_t i = 0; i < g.size(); ++i) {
      glyphBits = std::max(glyphBits, UBitsNeeded(DWORD(g[i].glyph)));
      bool counted = false;
      const LONG a = advanceOf(r, i, counted);
      if (counted) advanceBits = std::max(advanceBits, SBitsNeeded(a));
    }
  }
  const bool withAlpha = GetCode() == SwfTag::kDefineText2;
  writer.BeginTag(GetCode());
  writer.WriteU16(GetCharacterId());
  // The rectangle is computed afresh from the glyph shapes, since ReadFromSwf does not keep the
  // one it read. Without reachable fonts it is empty and zeros are written.
  const CDoubleRect b = GetBounds();
  if (b.IsEmpty()) writer.WriteRect(0, 0, 0, 0);
  else writer.WriteRect(LONG(b.Left()), LONG(b.Top()), LONG(b.Right()), LONG(b.Bottom()));
  writer.WriteMatrix(&m_matrix, true);
  writer.WriteU8(DWORD(glyphBits));
  writer.WriteU8(DWORD(advanceBits));
  // These starting values have to match the defaults of the working record in ReadFromSwf, because
  // a field equal to them is left out of the first run.
  WORD lastFont = 0, lastHeight = 0;
  CColor lastColor;
  LONG lastY = 0;
  // Where the reader's pen stands: it moves by the advances it reads.
  LONG pen = 0;
  for (size_t r = 0; r < m_records.size(); ++r) {
    const CTextRecord* rec = m_records[r];
    const std::vector<CTextRecord::Entry>& g = rec->glyphs.Get();
    if (g.empty()) continue;
    BYTE flags = 0;
    // Font id and height share one flag, so a change in either writes both.
    if (rec->fontId != lastFont || rec->height != lastHeight) flags |= 0x08;
    if (!rec->color.IsEqual(lastColor)) flags |= 0x04;
    if (rec->y != lastY) flags |= 0x02;
    // The reader places the first glyph where its pen stands unless an x
    // offset moves it.
    if (g[0].x != pen) flags |= 0x01;
    lastFont = rec->fontId;
    lastHeight = rec->height;
    lastColor = rec->color;
    lastY = rec->y;
    // Long records are split into runs of at most 127 entries: 300 glyphs become 127, 127 and 46.
    // Later runs carry no style flags, and the reader's pen continues because advanceOf looks
    // across the split.
    for (size_t start = 0; start < g.size(); start += 127) {
      const size_t n = std::min<size_t>(127, g.size() - start);
      const BYTE runFlags = start == 0 ? flags : 0;
      writer.FlushBits();
      // The high bit keeps the byte non-zero when no style changes; a zero byte would end the text
      // for the reader.
      writer.WriteU8(0x80 | runFlags);
      if (runFlags & 0x08) writer.WriteU16(rec->fontId);
      if (runFlags & 0x04) writer.WriteColor(rec->color, withAlpha);
      if (runFlags & 0x01) writer.WriteU16(WORD(g[0].x));
      if (runFlags & 0x02) writer.WriteU16(WORD(rec->y));
      if (runFlags & 0x08) writer.WriteU16(rec->height);
      writer.WriteU8(DWORD(n));
      for (size_t i = start; i < start + n; ++i) {
        bool counted = false;
        const LONG a = advanceOf(r, i, counted);
        writer.WriteBits(g[i].glyph, glyphBits, false);
        writer.WriteBits(a, advanceBits, true);
        pen = g[i].x + a;
      }
    }
  }
  writer.FlushBits();
  writer.WriteU8(0);
  writer.EndTag();
}

void CTextCore::Serialize(CArchive& ar) {
  if (ar.IsLoading()) DeleteRecords();
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  BYTE version = kSchema;
  if (ar.IsStoring()) {
    ar << kSchema;
    ar.WriteCount(m_records.size());
    for (const CTextRecord* r : m_records) ar.WriteObject(r);
    m_matrix.Serialize(ar);
    return;
  }
  // Loading mirrors the storing branch above: schema byte, count, records, matrix. The two orders
  // must change together.
  version = ReadSchemaVersion(ar, kSchema);
  const DWORD_PTR n = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < n; ++i) {
    auto* record = DYNAMIC_DOWNCAST(CTextRecord, ar.ReadObject(RUNTIME_CLASS(CTextRecord)));
    // A null or differently classed object ends the load, so m_records holds no null pointer for
    // the loops above to dereference.
    if (!record) AfxThrowArchiveException(CArchiveException::genericException, CString());
    AddRecord(record);
  }
  if (version < 2) {
    // The first documents kept an SWF matrix record here.
    CMatrix old;
    old.Serialize(ar);
    m_matrix = old.ToMatrix3();
  } else {
    m_matrix.Serialize(ar);
  }
}

CDoubleRect CTextCore::GetBounds() const {
  CDoubleRect all;
  for (const CTextRecord* r : m_records) all |= r->GetBounds();
  return all;
}

CPoint CTextCore::GetFirstGlyphPosition() const {
  return m_records.empty() ? CPoint(0, 0) : m_records.front()->GetGlyphPosition(0);
}

CString CTextCore::GetText() const {
  const bool vertical = GetWritingDirection() == 1;
  CString text;
  bool first = true;
  LONG lineKey = 0;
  for (const CTextRecord* r : m_records) {
    // A change of key starts a new line: records with y 400, 400 and 800 give two lines, the first
    // joined from two records. Vertical text compares the x of its first glyph instead.
    const LONG key = vertical ? (HasGlyphs(r) ? r->glyphs.Get()[0].x : 0) : r->y;
    if (!first && key != lineKey) text += u"\r\n";
    first = false;
    lineKey = key;
    text += r->GetText();
  }
  return text;
}

// Compares neighbouring x values within a record, not across records. Positions 500, 300, 100 give
// 2, and 100, 300, 200 give 0 because both directions occur. Text with no pair to compare also
// counts as left to right.
int CTextCore::GetWritingDirection() const {
  bool increase = false, decrease = false, pair = false;
  for (const CTextRecord* r : m_records) {
    const std::vector<CTextRecord::Entry>& g = r->glyphs.Get();
    for (size_t i = 1; i < g.size(); ++i) {
      pair = true;
      if (g[i].x > g[i - 1].x) increase = true;
      if (g[i].x < g[i - 1].x) decrease = true;
    }
  }
  if (!pair || (increase && decrease)) return 0;
  if (increase) return 0;
  if (decrease) return 2;
  return 1;
}

int CTextCore::GetAlignment() const {
  std::vector<const CTextRecord*> records;
  // Empty records have no entry 0 for keyOf and no extent to measure.
  for (const CTextRecord* r : m_records)
    if (HasGlyphs(r)) records.push_back(r);
  if (records.empty()) return 0;
  const bool vertical = GetWritingDirection() == 1;
  const CDoubleRect bounds = GetBounds();
  const LONG nearEdge = LONG(vertical ? bounds.Top() : bounds.Left());
  const LONG farEdge = LONG(vertical ? bounds.Bottom() : bounds.Right());
  auto nearOf = [vertical](const CDoubleRect& b) { return LONG(vertical ? b.Top() : b.Left()); };
  auto farOf = [vertical](const CDoubleRect& b) { return LONG(vertical ? b.Bottom() : b.Right()); };
  auto keyOf = [vertical](const CTextRecord* r) { return vertical ? r->glyphs.Get()[0].x : r->y; };
  LONG lineStart = nearOf(records[0]->GetBounds()), lineEnd = farOf(records[0]->GetBounds());
  LONG lineKey = keyOf(records[0]);
  LONG maxNear = 0, maxFar = 0, maxFarBefore = 0, maxCentre = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const bool last = k + 1 == records.size();
    const CDoubleRect b = records[k]->GetBounds();
    if (keyOf(records[k]) != lineKey || last) {
      const LONG nearGap = std::labs(lineStart - nearEdge);
      const LONG farGap = lineEnd - farEdge;
      // The far gap is zero or negative, so for a centred line the two gaps cancel: 100 and -100
      // give 0.
      const LONG centre = std::labs((lineStart - nearEdge) + farGap) / 2;
      maxNear = std::max(maxNear, nearGap);
      if (std::labs(farGap) > maxFar) {
        // Keeps the maximum that was just exceeded, which lets the test for justified text pass
        // over a single short line.
        maxFarBefore = maxFar;
        maxFar = std::labs(farGap);
      }
      maxCentre = std::max(maxCentre, centre);
      if (last) break;
      lineStart = nearOf(b);
      lineEnd = farOf(b);
      lineKey = keyOf(records[k]);
    } else {
      lineStart = std::min(lineStart, nearOf(b));
      lineEnd = std::max(lineEnd, farOf(b));
    }
  }
  // With near gap, far gap and centre maxima of 100, 100 and 0 the result is 1; with 100, 0 and 50
  // it is 2. Near gaps of 0 with far gaps of 50 and then 100 give 0, since maxFarBefore is 50.
  if (maxCentre >= maxNear && maxNear == maxFarBefore) return 3;
  if (std::min(maxFar, maxCentre) < maxNear && std::min(maxNear, maxCentre) < maxFar) return 1;
  if (std::min(maxFar, maxCentre) < maxNear) return 2;
  return 0;
}

// ---- concrete classes ------------------------------------------------------------------------

void CDefineText::Serialize(CArchive& ar) {
  // The version byte of this class follows the CTextCore data, both when storing and when loading.
  CTextCore::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) ar << kVersion;
  else ReadSchemaVersion(ar, kVersion);
}

bool CDefineText::IsEqual(const CChild* other) const {
  // CTextCore::IsEqual casts just to CTextCore, so the concrete class is tested here.
  return DYNAMIC_DOWNCAST(CDefineText, other) && CTextCore::IsEqual(other);
}

void CDefineText2::Serialize(CArchive& ar) {
  CTextCore::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) ar << kVersion;
  else ReadSchemaVersion(ar, kVersion);
}

bool CDefineText2::IsEqual(const CChild* other) const {
  return DYNAMIC_DOWNCAST(CDefineText2, other) && CTextCore::IsEqual(other);
}
