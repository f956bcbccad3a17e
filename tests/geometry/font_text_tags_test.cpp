// The SWF font and static-text tag objects: written, read back through the
// SWF reader, stored in documents, and the record queries of the import.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/font_tags.h"
#include "geometry/shape_records.h"
#include "geometry/text_tags.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"
#include "swf/swf_tag_factory.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

// A filled square glyph of side s at (x, y), in font units.
CShapeRecords* SquareGlyph(LONG x, LONG y, LONG s) {
  // The edges take absolute end points and run once around, ending where they began so that the
  // outline is closed. y grows downward, so glyphs standing on the baseline are given a negative
  // y.
  auto* g = new CShapeRecords;
  g->AddMoveTo(x, y);
  g->AddEdge(x + s, y, 0, 1, 0);
  g->AddEdge(x + s, y + s, 0, 1, 0);
  g->AddEdge(x, y + s, 0, 1, 0);
  g->AddEdge(x, y, 0, 1, 0);
  return g;
}

template <class T>
Bytes WriteTag(const T& tag, int version) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  // The version has to be set before the tag is written, because it decides the layout, for
  // instance the width of character codes.
  w.SetSwfVersion(version);
  tag.WriteToSwf(w);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  // The bytes are copied out because the buffer belongs to w, which is gone when the function
  // returns.
  Bytes out(b.Data(), b.Data() + b.GetPosition());
  kovrin::test::WriteArtifact(".tag", out);
  return out;
}

std::unique_ptr<CTag> ReadTag(const Bytes& bytes, int version, CChild* parent = nullptr) {
  // The archive reads straight from the caller's bytes, which have to outlive this call. A refused
  // tag comes back as a null pointer, and the tests of damaged input rely on that.
  CSwfArchive ar(nullptr, CString(), bytes.data(), bytes.size());
  ar.SetSwfVersion(version);
  return std::unique_ptr<CTag>(ReadSwfTag(ar, parent, -1));
}

// The body of a tag after its header.
Bytes Body(const Bytes& tag) {
  // The lower six bits of the header are the length. 0x3F there means that a four-byte length
  // follows, so the body starts at byte 6 and not at byte 2.
  const unsigned short header = WORD(tag[0] | (tag[1] << 8));
  return (header & 0x3F) == 0x3F ? Bytes(tag.begin() + 6, tag.end()) : Bytes(tag.begin() + 2, tag.end());
}

Bytes TagBytes(unsigned code, const Bytes& body) {
  // The long form is used even for tiny bodies, which keeps the helper free of cases. Code 10
  // gives 0x02BF, stored low byte first as BF 02.
  Bytes out = {BYTE(((code << 6) | 0x3F) & 0xFF), BYTE(((code << 6) | 0x3F) >> 8)};
  for (int i = 0; i < 4; ++i) out.push_back(BYTE(body.size() >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(FontTags, DefineFontOffsetsAndReadBack) {
  CDefineFont font;
  font.SetCharacterId(7);
  // The sizes differ (500, 510, 520), so a glyph read from the wrong offset would not compare
  // equal.
  for (int i = 0; i < 3; ++i) font.AddGlyph(SquareGlyph(0, -700, 500 + 10 * i));
  const Bytes bytes = WriteTag(font, 5);
  const Bytes body = Body(bytes);
  ASSERT_GE(body.size(), 8u);
  EXPECT_EQ(body[0] | (body[1] << 8), 7);
  // Three offsets: the first shape starts right after the table.
  EXPECT_EQ(body[2] | (body[3] << 8), 6);
  auto read = ReadTag(bytes, 5);
  auto* back = DYNAMIC_DOWNCAST(CDefineFont, read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCharacterId(), 7);
  // The tag holds no glyph count. It follows from the first offset: 6 bytes of table at 2 bytes
  // each make 3 glyphs.
  ASSERT_EQ(back->GetGlyphCount(), 3);
  EXPECT_TRUE(back->GetGlyph(2)->IsEqual(font.GetGlyph(2)));
}

TEST(FontTags, DefineFontWithoutGlyphsIsKept) {
  // The body is the id alone, without any offset from which a count could be taken. That has to
  // mean zero glyphs, not a damaged tag.
  auto read = ReadTag(TagBytes(10, {9, 0}), 5);
  auto* font = DYNAMIC_DOWNCAST(CDefineFont, read.get());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetCharacterId(), 9);
  EXPECT_EQ(font->GetGlyphCount(), 0);
}

TEST(FontTags, DeviceFont2WithoutCodeTableOffsetIsKept) {
  // As other tools write it: id, flags, language, "_sans", no glyphs and no
  // code-table offset.
  auto read = ReadTag(TagBytes(48, {4, 0, 0x10, 0, 5, '_', 's', 'a', 'n', 's', 0, 0}), 5);
  auto* font = DYNAMIC_DOWNCAST(CDefineFont2, read.get());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->fontName, CString(u"_sans"));
  EXPECT_EQ(font->GetGlyphCount(), 0);
}

// The sizes claimed by a tag have to be checked against its length before anything is allocated or
// read. In the first body the offset 0xFFF0 would mean 32760 glyphs, with two bytes left after it.
TEST(FontTags, DamagedFontBodiesAreRefused) {
  // An offset table that claims more glyphs than the tag holds.
  EXPECT_EQ(ReadTag(TagBytes(10, {1, 0, 0xF0, 0xFF, 0, 0}), 5), nullptr);
  // DefineFont2 with 60000 glyphs in a tag of a few bytes.
  EXPECT_EQ(ReadTag(TagBytes(48, {1, 0, 0x08, 0, 1, 'A', 0x60, 0xEA, 0, 0}), 6), nullptr);
  // DefineFontInfo with wide codes and an odd number of code bytes.
  EXPECT_EQ(ReadTag(TagBytes(13, {1, 0, 1, 'A', 0x01, 0x41, 0x00, 0x42}), 6), nullptr);
}

void FillSampleFont2(CDefineFont2& font) {
  font.SetCharacterId(3);
  font.fontName = u"Sample";
  font.bold = 1;
  // Shift-JIS is chosen because its flag depends on the SWF version, which the round trip checks
  // on both sides of version 6.
  font.encoding = CFontInfo::kCharsetShiftJis;
  font.AddGlyph(SquareGlyph(0, -600, 400));
  font.AddGlyph(SquareGlyph(50, -500, 300));
  // The code table and the advances run parallel to the glyphs: glyph 0 is A with advance 500. The
  // three lists have to keep the same length.
  font.codeTable = {u'A', u'b'};
  font.ascent = 900;
  font.descent = 200;
  font.leading = 30;
  font.advances.MakeUnique() = {500, 420};
  font.kerning.MakeUnique() = {{u'A', u'b', -40}};
}

TEST(FontTags, DefineFont2RoundTripsThroughTheReader) {
  CDefineFont2 font;
  FillSampleFont2(font);
  for (int version : {5, 6}) {
    SCOPED_TRACE(version);
    const Bytes bytes = WriteTag(font, version);
    const Bytes body = Body(bytes);
    // The flags come right after the two-byte id.
    const BYTE flags = body[2];
    EXPECT_EQ(flags & 0x08, 0x08);                     // wide offsets always
    EXPECT_EQ(flags & 0x04, version >= 6 ? 0x04 : 0);  // codes below 256
    EXPECT_EQ(flags & 0x40, version < 6 ? 0x40 : 0);   // Shift-JIS only below 6
    // This bit says that the layout part follows, without which the ascent, leading and advances
    // compared below would not be in the tag.
    EXPECT_EQ(flags & 0x80, 0x80);
    auto read = ReadTag(bytes, version);
    auto* back = DYNAMIC_DOWNCAST(CDefineFont2, read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fontName, font.fontName);
    EXPECT_EQ(back->bold, 1);
    EXPECT_EQ(back->codeTable, font.codeTable);
    EXPECT_EQ(back->ascent, 900);
    EXPECT_EQ(back->leading, 30);
    EXPECT_EQ(back->advances.Get(), font.advances.Get());
    // The kerning and bounds tables are skipped by moving to the tag's end.
    EXPECT_TRUE(back->kerning.Get().empty());
    ASSERT_EQ(back->GetGlyphCount(), 2);
    EXPECT_TRUE(back->GetGlyph(1)->IsEqual(font.GetGlyph(1)));
  }
}

TEST(FontTags, FontInfoWritesNarrowCodesBelowSwf6) {
  CDefineFontInfo2 info;
  info.fontId = 4;
  info.fontName = u"Serif";
  info.italic = 1;
  info.languageCode = 2;
  info.encoding = CFontInfo::kCharsetAnsi;
  info.codeTable = {u'x', u'y'};
  // 0x0C is 0x08 for ANSI plus 0x04 for italic. Each code takes one byte here, so x and y end the
  // tag directly.
  const Bytes v5 = Body(WriteTag(info, 5));
  // id, name, flags (italic, ANSI), language, two one-byte codes
  EXPECT_EQ(v5, (Bytes{4, 0, 5, 'S', 'e', 'r', 'i', 'f', 0x0C, 2, 'x', 'y'}));
  auto read = ReadTag(WriteTag(info, 6), 6);
  auto* back = DYNAMIC_DOWNCAST(CDefineFontInfo2, read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->codeTable, info.codeTable);
  EXPECT_EQ(back->languageCode, 2);
  // A name of length 0: the flags follow the length byte.
  auto empty = ReadTag(TagBytes(13, {4, 0, 0, 0x02, 'z'}), 5);
  auto* noName = DYNAMIC_DOWNCAST(CDefineFontInfo, empty.get());
  ASSERT_NE(noName, nullptr);
  EXPECT_TRUE(noName->fontName.IsEmpty());
  EXPECT_EQ(noName->bold, 1);
  EXPECT_EQ(noName->codeTable, std::vector<WORD>{u'z'});
}

TEST(FontTags, ArchiveFormsRoundTrip) {
  CDefineFont2 font;
  FillSampleFont2(font);
  // The sample leaves this field alone, so it is set here to give the comparison a value other
  // than the default.
  font.smallText = 1;
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&font); });
  std::unique_ptr<CObject> loaded;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) { loaded.reset(ar.ReadObject(RUNTIME_CLASS(CDefineFont2))); });
  auto* back = DYNAMIC_DOWNCAST(CDefineFont2, loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsEqual(&font));
  // Loading has to point the glyphs at the new font; a parent taken over from the stored one would
  // refer to another object.
  EXPECT_EQ(back->GetGlyph(0)->GetParent(), back);

  CDefineFontInfo2 info;
  info.fontId = 12;
  // 300 does not fit a byte, so a table stored with one-byte codes would not compare equal.
  info.codeTable = {1, 2, 300};
  info.languageCode = 5;
  const Bytes infoBytes = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&info); });
  // The reset destroys the font loaded above, so back must not be used from here on.
  kovrin::test::LoadWith(infoBytes, [&](CArchive& ar) { loaded.reset(ar.ReadObject(RUNTIME_CLASS(CDefineFontInfo2))); });
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(static_cast<CDefineFontInfo2*>(loaded.get())->IsEqual(&info));
}

// ---- static text ------------------------------------------------------------------------------

CTextRecord* Record(WORD font, LONG y, WORD height, std::vector<CTextRecord::Entry> entries,
                    CColor color = CColor(0, 0, 0)) {
  auto* r = new CTextRecord;
  r->fontId = font;
  r->y = y;
  r->height = height;
  r->color = color;
  // The entries sit in shared storage, and MakeUnique gives this record its own copy to write to.
  r->glyphs.MakeUnique() = std::move(entries);
  return r;
}

std::vector<CTextRecord::Entry> Entries(const std::vector<LONG>& glyphs, const std::vector<LONG>& xs) {
  std::vector<CTextRecord::Entry> out;
  // Glyphs and positions are paired by index, so xs needs at least as many elements as glyphs.
  for (size_t i = 0; i < glyphs.size(); ++i) out.push_back({glyphs[i], xs[i]});
  return out;
}

std::unique_ptr<CTextCore> RoundTrip(const CTextCore& text, int version, Bytes* bytesOut = nullptr) {
  const Bytes bytes = WriteTag(text, version);
  if (bytesOut) *bytesOut = bytes;
  auto read = ReadTag(bytes, version);
  auto* t = DYNAMIC_DOWNCAST(CTextCore, read.get());
  // An ASSERT would not compile here, because it returns without a value. The failure is recorded
  // instead, and callers have to test the result before using it.
  EXPECT_NE(t, nullptr);
  if (!t) return nullptr;
  // The object changes owner from read to the returned pointer. This comes after the cast has
  // succeeded, so a tag of another class is still freed by read.
  read.release();
  return std::unique_ptr<CTextCore>(t);
}

// The tag stores an advance for each glyph and not its x, so the reader has to add them up: 0,
// then 150, and 330 after the font change.
TEST(TextTags, RecordsOnOneLineKeepTheirPositions) {
  CDefineText text;
  text.SetCharacterId(5);
  text.AddRecord(Record(1, 400, 240, Entries({0, 1}, {0, 150})));
  text.AddRecord(Record(2, 400, 240, Entries({3}, {330})));  // font change, same line
  // A second line starting where the first did.
  text.AddRecord(Record(2, 700, 240, Entries({1, 2}, {0, 120})));
  auto back = RoundTrip(text, 6);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetRecords().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(back->GetRecords()[i]->IsEqual(text.GetRecords()[i])) << i;
}

TEST(TextTags, ColoursFollowTheTagKind) {
  CDefineText2 text2;
  text2.AddRecord(Record(1, 0, 200, Entries({0}, {0}), CColor(10, 20, 30, 128)));
  auto back2 = RoundTrip(text2, 6);
  ASSERT_TRUE(back2);
  EXPECT_EQ(back2->GetRecords()[0]->color, CColor(10, 20, 30, 128));
  CDefineText text;
  text.AddRecord(Record(1, 0, 200, Entries({0}, {0}), CColor(10, 20, 30, 128)));
  auto back = RoundTrip(text, 6);
  ASSERT_TRUE(back);
  // DefineText has no room for alpha in its colours, so 128 is lost and the text comes back
  // opaque. DefineText2 above keeps it.
  EXPECT_EQ(back->GetRecords()[0]->color, CColor(10, 20, 30, 255));
}

TEST(TextTags, LongRecordsAreWrittenInRunsOf127) {
  CDefineText text;
  std::vector<LONG> glyphs(300, 1), xs;
  for (int i = 0; i < 300; ++i) xs.push_back(i * 10);
  text.AddRecord(Record(1, 100, 200, Entries(glyphs, xs)));
  Bytes bytes;
  auto back = RoundTrip(text, 6, &bytes);
  ASSERT_TRUE(back);
  // The reader makes a record per run; together they hold every glyph.
  ASSERT_EQ(back->GetRecords().size(), 3u);
  EXPECT_EQ(back->GetRecords()[0]->GetGlyphCount(), 127);
  EXPECT_EQ(back->GetRecords()[2]->GetGlyphCount(), 46);
  // 300 glyphs split into 127 + 127 + 46. Entry 45 of the last run is glyph 254 + 45 = 299, placed
  // at 2990, which shows that x carries on from run to run.
  EXPECT_EQ(back->GetRecords()[2]->glyphs.Get()[45].x, 2990);
}

TEST(TextTags, HostileBitCountsAreRefused) {
  // id, RECT (nbits 0), MATRIX (no scale, no rotate, 0 translate bits),
  // GlyphBits 40, AdvanceBits 4, one record.
  const Bytes body = {1, 0, 0x00, 0x00, 40, 4, 0x80, 1, 0xFF, 0};
  // A glyph index 40 bits wide fits no 32-bit integer. The whole tag is refused, not just the
  // record.
  EXPECT_EQ(ReadTag(TagBytes(11, body), 6), nullptr);
}

TEST(TextTags, QueriesOfTheImport) {
  CCharacterMap map;
  auto* font = new CDefineFont2;
  font->SetCharacterId(1);
  font->AddGlyph(SquareGlyph(0, -1024, 1024));
  font->AddGlyph(SquareGlyph(0, -512, 512));
  font->codeTable = {u'H', u'i'};
  // The text records name their font by the id 1, so characters and outlines can be found only
  // through this map.
  map.AddCharacter(font, false, false);
  auto* text = new CDefineText;
  text->SetCharacterId(2);
  text->AddRecord(Record(1, 1000, 200, Entries({0, 1}, {100, 300})));
  text->AddRecord(Record(1, 1400, 200, Entries({1}, {100})));
  map.AddCharacter(text, false, false);
  text->SetParent(&map);

  // The second record has another y, so it starts a new line. Glyph numbers become letters through
  // the font's code table.
  EXPECT_EQ(text->GetText(), CString(u"Hi\r\ni"));
  EXPECT_EQ(text->GetWritingDirection(), 0);
  EXPECT_EQ(text->GetFirstGlyphPosition(), CPoint(100, 1000));
  // Glyph 0 is 1024 units tall, scaled by 200 / 1024; -200 + 0.5 truncates
  // toward zero to -199.
  const CDoubleRect b = text->GetRecords()[0]->GetGlyphBounds(0);
  EXPECT_EQ(b, CDoubleRect(100, 801, 300, 1000));
  EXPECT_TRUE(text->GetRecords()[0]->GetGlyphBounds(5).IsEmpty());
  // An index past the end gives the origin, which looks like a real position; the bounds at least
  // come back empty.
  EXPECT_EQ(text->GetRecords()[0]->GetGlyphPosition(9), CPoint(0, 0));
  // The last record is never measured; the first line alone fills the
  // bounds on both sides, which counts as justified.
  EXPECT_EQ(text->GetAlignment(), 3);

  // Neither this text nor the next belongs to a map, so the direction has to come from the
  // positions alone. Equal x values mean a column (1), falling ones such as 300 to 50 mean right
  // to left (2).
  CDefineText column;
  column.AddRecord(Record(1, 100, 200, Entries({0, 1, 0}, {50, 50, 50})));
  EXPECT_EQ(column.GetWritingDirection(), 1);
  CDefineText backwards;
  backwards.AddRecord(Record(1, 100, 200, Entries({0, 1}, {300, 50})));
  EXPECT_EQ(backwards.GetWritingDirection(), 2);
}

TEST(TextTags, ArchiveKeepsTheMatrixButNotTheRecordFields) {
  CDefineText2 text;
  text.SetCharacterId(8);
  CMatrix3 m;
  m.Translate(CDoublePoint(40, 60));
  text.SetMatrix(m);
  text.AddRecord(Record(1, 100, 200, Entries({0}, {0})));
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&text); });
  std::unique_ptr<CObject> loaded;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) { loaded.reset(ar.ReadObject(RUNTIME_CLASS(CDefineText2))); });
  auto* back = DYNAMIC_DOWNCAST(CDefineText2, loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMatrix(), m);
  // The number of records survives the archive but their contents do not: the record comes back
  // without glyphs. The glyphs have to be taken from the text before it is stored this way.
  ASSERT_EQ(back->GetRecords().size(), 1u);
  EXPECT_EQ(back->GetRecords()[0]->GetParent(), back);
  EXPECT_EQ(back->GetRecords()[0]->GetGlyphCount(), 0);
}

}  // namespace
