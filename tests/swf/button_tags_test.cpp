// The SWF button tags: DefineButton and DefineButton2 read from their SWF
// bytes (records, SWF 8 filters and blend modes, condition actions), the
// colour transform a DefineButtonCxform gives its button in a file, and the
// movie-document forms of the three tags, damaged ones included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive_bytes.h"
#include "base/values/color.h"
#include "platform/exceptions.h"
#include "support/memory_archive.h"
#include "swf/button_tags.h"
#include "swf/character_map.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_tag_factory.h"
#include "swf_test_util.h"

namespace {

using swftest::Bytes;
using swftest::Movie;
using swftest::Put16;
using swftest::PutTag;

// SWF bit fields, most significant bit first.
class ButtonBits {
 public:
  // Appends the low bits of value, the highest of them first. m_used counts the bits taken in the
  // last byte; at 0 a new zero byte is begun, so whatever is not filled stays zero. Put(5, 3) on
  // an empty object sets 101 at the top of the byte, 0xA0.
  ButtonBits& Put(unsigned long value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (m_used == 0) m_bytes.push_back(0);
      if ((value >> i) & 1) m_bytes.back() |= BYTE(0x80 >> m_used);
      m_used = (m_used + 1) & 7;
    }
    return *this;
  }
  // Cuts the two's complement form down to the field: -40 in 15 bits becomes 0x7FD8. The width
  // must be smaller than that of unsigned long, or the shift is undefined.
  ButtonBits& Signed(long value, int bits) { return Put(static_cast<unsigned long>(value) & ((1ul << bits) - 1), bits); }
  // The last byte is already padded with zero bits, so what is appended next starts on a byte
  // boundary.
  Bytes Take() { return m_bytes; }

 private:
  Bytes m_bytes;
  int m_used = 0;
};

// A MATRIX with a translation only (15-bit fields).
Bytes TranslateMatrix(int tx, int ty) { return ButtonBits().Put(0, 2).Put(15, 5).Signed(tx, 15).Signed(ty, 15).Take(); }
// A CXFORM(WITHALPHA) with multiply terms only (11-bit fields).
Bytes MultCxform(std::initializer_list<int> mult) {
  ButtonBits b;
  // No add terms, multiply terms present, each 11 bits wide. A term of 256 stands for 1, so 512
  // doubles a channel and 128 halves it.
  b.Put(0, 1).Put(1, 1).Put(11, 4);
  for (int m : mult) b.Signed(m, 11);
  return b.Take();
}
// Two clear flags and a field width of 0 take 6 bits, padded to one byte.
const Bytes kIdentityCxform = {0x00};

void AppendButtonBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A BUTTONRECORD: flags, id, depth, matrix, then what follows (colour
// transform, filters, blend mode).
Bytes ButtonRecordBytes(BYTE flags, unsigned id, unsigned depth, const Bytes& matrix, const Bytes& after = {}) {
  // The caller has to keep flags and the trailing bytes in step: 0x10 in flags announces a filter
  // list and 0x20 a blend mode, and nothing here checks that they follow.
  Bytes b = {flags};
  Put16(b, id);
  Put16(b, depth);
  AppendButtonBytes(b, matrix);
  AppendButtonBytes(b, after);
  return b;
}

Bytes ButtonTag(unsigned code, const Bytes& body) {
  Bytes tag;
  PutTag(tag, code, body, true);
  return tag;
}

// Reads one tag and passes its ownership to the caller. Both button tags come back through the
// CDefineButton pointer; a refused tag, or one of another class, gives null.
std::unique_ptr<CDefineButton> ReadButton(const Bytes& tag, int version) {
  CSwfArchive ar(nullptr, CString(), tag.data(), tag.size());
  ar.SetSwfVersion(version);
  std::unique_ptr<CTag> read(ReadSwfTag(ar, nullptr, -1));
  auto* button = DYNAMIC_DOWNCAST(CDefineButton, read.get());
  // Ownership is given up only once the cast has succeeded; otherwise the unique_ptr still deletes
  // the tag.
  if (button) read.release();
  return std::unique_ptr<CDefineButton>(button);
}

// ---- reading -----------------------------------------------------------------------------------

struct SButtonReadCase {
  const char* name;
  unsigned code;
  int version;
  Bytes body;
  // What the reader should find. Entry i of conditions belongs to entry i of actions, so the two
  // have the same length.
  size_t records;
  std::vector<WORD> conditions;
  std::vector<CActionRecords> actions;
};

Bytes ButtonBytes(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) AppendButtonBytes(out, p);
  return out;
}

TEST(ButtonTagsTest, ReadsRecordsAndConditionActions) {
  const Bytes matrix = TranslateMatrix(20, -40);
  // A blur and a two-colour gradient glow: bodies of 9 and 5 * 2 + 19 bytes.
  Bytes filters = {2, 1};
  // The list begins with its count, 2, and each filter with its kind. The whole is 1 + (1 + 9) +
  // (1 + 1 + 29) = 42 bytes; the fill values only make the bodies recognisable.
  filters.resize(filters.size() + 9, 0x11);
  AppendButtonBytes(filters, {4, 2});
  filters.resize(filters.size() + 29, 0x22);
  // Bodies start with the id, 3. A DefineButton has one action list and no condition field, so its
  // list is expected under 8, release. In a DefineButton2 a menu byte and a 16-bit action offset
  // come before the records, and offset 0 means no actions. A size of 0 marks the last condition
  // action. Action codes from 0x80 up carry a 16-bit length and data, so 0x81 keeps 04 00 while
  // 0x06 and 0x07 keep nothing.
  const SButtonReadCase cases[] = {
      {"button with play and end", 7, 5,
       ButtonBytes({{3, 0}, ButtonRecordBytes(0x01, 1, 1, matrix), {0x00, 0x06, 0x00}}),
       1, {8}, {{{0x06, {}}}}},
      {"button without actions", 7, 5, ButtonBytes({{3, 0}, ButtonRecordBytes(0x0F, 1, 1, matrix), {0x00, 0x00}}), 1, {}, {}},
      {"button2 with action offset 0", 34, 6,
       ButtonBytes({{3, 0, 0x01, 0, 0}, ButtonRecordBytes(0x0F, 1, 2, matrix, kIdentityCxform), {0x00}}), 1, {}, {}},
      {"button2 with two conditions", 34, 6,
       ButtonBytes({{3, 0, 0x00, 9, 0},
               ButtonRecordBytes(0x01, 1, 1, matrix, kIdentityCxform),
               {0x00},
               {8, 0, 0x08, 0x00, 0x07, 0x00},                                    // release: stop
               {0, 0, 0x01, 0x00, 0x81, 0x02, 0x00, 0x04, 0x00, 0x06, 0x00}}),  // roll over: goto 4, play
       1, {8, 1}, {{{0x07, {}}}, {{0x81, {0x04, 0x00}}, {0x06, {}}}}},
      {"SWF 8 records with filters and a blend mode", 34, 8,
       ButtonBytes({{3, 0, 0x00, 0, 0},
               ButtonRecordBytes(0x31, 1, 1, matrix, ButtonBytes({kIdentityCxform, filters, {3}})),
               ButtonRecordBytes(0x02, 9, 4, matrix, kIdentityCxform),
               {0x00}}),
       2, {}, {}},
  };
  for (const SButtonReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = ReadButton(ButtonTag(c.code, c.body), c.version);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCode(), c.code);
    EXPECT_EQ(button->GetCharacterId(), 3);
    // This has to be an ASSERT, because front() below needs a record; each row expects one or two.
    ASSERT_EQ(button->records.GetSize(), c.records);
    const SButtonRecord& first = button->records.Get().front();
    EXPECT_EQ(first.characterId, 1);
    EXPECT_EQ(first.matrix.GetTranslation().x, 20);
    EXPECT_EQ(first.matrix.GetTranslation().y, -40);
    EXPECT_EQ(button->conditions.Get(), c.conditions);
    EXPECT_EQ(button->actionLists.Get(), c.actions);
    // Only DefineButton2 records carry a colour transform, one for each record; for a DefineButton
    // the list stays empty.
    EXPECT_EQ(button->cxforms.GetSize(), c.code == 34 ? c.records : 0u);
  }
  // The filters and blend mode are kept, and the next record is found behind them.
  auto swf8 = ReadButton(ButtonTag(34, cases[4].body), 8);
  ASSERT_NE(swf8, nullptr);
  // Flags 0x31 combine the up state (0x01) with the filter (0x10) and blend mode (0x20) bits.
  const SButtonRecord& filtered = swf8->records.Get()[0];
  EXPECT_EQ(filtered.flags, 0x31);
  EXPECT_EQ(filtered.blendMode, 3);
  // The filters are kept as raw bytes, count byte included.
  EXPECT_EQ(filtered.filters, filters);
  // Id 9 and depth 4 come out right only if the reader measured all 42 filter bytes and the blend
  // mode byte; one byte off would shift these fields.
  EXPECT_EQ(swf8->records.Get()[1].characterId, 9);
  EXPECT_EQ(swf8->records.Get()[1].depth, 4);
  // Rows are picked by their position in the table, so this makes sure that row 2 is still the one
  // whose menu byte is 1 before TracksAsMenu is asked.
  EXPECT_EQ(cases[2].body[2], 0x01);
  EXPECT_TRUE(ReadButton(ButtonTag(34, cases[2].body), 6)->TracksAsMenu());
}

TEST(ButtonTagsTest, Button2RecordsKeepTheirColourTransforms) {
  const Bytes body = ButtonBytes({{3, 0, 0x00, 0, 0},
                             ButtonRecordBytes(0x01, 1, 1, TranslateMatrix(0, 0), MultCxform({512, 256, 256, 128})),
                             ButtonRecordBytes(0x08, 2, 2, TranslateMatrix(0, 0), kIdentityCxform),
                             {0x00}});
  auto button = ReadButton(ButtonTag(34, body), 6);
  ASSERT_NE(button, nullptr);
  const CColorTransform first = button->GetRecordCxform(0);
  // CColorTransform takes alpha first, while the record stores red, green, blue, alpha. So 512,
  // 256, 256, 128 is expected as 128, 512, 256, 256, followed by four add terms of 0.
  EXPECT_TRUE(first.IsEqual(CColorTransform(128, 512, 256, 256, 0, 0, 0, 0)));
  EXPECT_TRUE(button->GetRecordCxform(1).IsIdentity());
  // The button has records 0 and 1 only; an index behind the last one answers with the identity.
  EXPECT_TRUE(button->GetRecordCxform(2).IsIdentity());
}

TEST(ButtonTagsTest, DamagedBodiesAreRefused) {
  const Bytes matrix = TranslateMatrix(20, -40);
  struct SCase {
    const char* name;
    unsigned code;
    Bytes body;
  };
  // Each row breaks one thing. The filter count of 5 is followed by a single blur body. Kind 9 has
  // 40 bytes behind it, so it is the kind and not the length that is refused. The 255 by 255
  // convolution would need 65025 four-byte values that are not there. In the last row a nonzero
  // action offset is followed by no action bytes.
  const SCase cases[] = {
      {"record cut before its matrix", 7, {3, 0, 0x01, 1, 0, 1, 0}},
      {"records without their end", 7, ButtonBytes({{3, 0}, ButtonRecordBytes(0x01, 1, 1, matrix)})},
      {"button2 record without its colour transform", 34, ButtonBytes({{3, 0, 0, 0, 0}, ButtonRecordBytes(0x01, 1, 1, matrix)})},
      {"more filters than there are", 34,
       ButtonBytes({{3, 0, 0, 0, 0}, ButtonRecordBytes(0x11, 1, 1, matrix, ButtonBytes({kIdentityCxform, {5, 1}, Bytes(9, 0)})), {0}})},
      {"a filter of no known kind", 34,
       ButtonBytes({{3, 0, 0, 0, 0}, ButtonRecordBytes(0x11, 1, 1, matrix, ButtonBytes({kIdentityCxform, {1, 9}, Bytes(40, 0)})), {0}})},
      {"a convolution larger than the tag", 34,
       ButtonBytes({{3, 0, 0, 0, 0}, ButtonRecordBytes(0x11, 1, 1, matrix, ButtonBytes({kIdentityCxform, {1, 5, 255, 255}})), {0}})},
      {"a condition announced and missing", 34,
       ButtonBytes({{3, 0, 0, 5, 0}, ButtonRecordBytes(0x01, 1, 1, matrix, kIdentityCxform), {0x00}})},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes tag = ButtonTag(c.code, c.body);
    CSwfArchive ar(nullptr, CString(), tag.data(), tag.size());
    ar.SetSwfVersion(8);
    EXPECT_EQ(ReadSwfTag(ar, nullptr, -1), nullptr);
    // Even a refused tag has to be skipped as a whole, or the next read would start in the middle
    // of its body.
    EXPECT_EQ(ar.GetPosition(), LONGLONG(tag.size())) << "the reader goes on behind the tag";
  }
}

// ---- DefineButtonCxform ------------------------------------------------------------------------

Bytes ButtonCxformTag(unsigned id, const Bytes& cxform) {
  Bytes body;
  Put16(body, id);
  AppendButtonBytes(body, cxform);
  Bytes tag;
  PutTag(tag, 23, body);
  return tag;
}

TEST(ButtonTagsTest, ButtonCxformWritesWhatItReads) {
  const Bytes tag = ButtonCxformTag(12, MultCxform({512, 256, 128}));
  CSwfArchive ar(nullptr, CString(), tag.data(), tag.size());
  ar.SetSwfVersion(6);
  std::unique_ptr<CTag> read(ReadSwfTag(ar, nullptr, -1));
  auto* cx = DYNAMIC_DOWNCAST(CDefineButtonCxform, read.get());
  ASSERT_NE(cx, nullptr);
  EXPECT_EQ(cx->buttonId, 12);
  EXPECT_EQ(cx->cxform.GetMult(CCXform::kRed), 512);
  EXPECT_EQ(cx->cxform.GetMult(CCXform::kBlue), 128);
  // The tag holds only red, green and blue, so alpha stays at 256, which leaves it unchanged.
  EXPECT_EQ(cx->cxform.GetMult(CCXform::kAlpha), 256);
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(6);
  cx->WriteToSwf(w);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  // Header, field widths and padding are compared too. The writer has to choose 11 bits as
  // MultCxform does: 10 signed bits end at 511, and the red term is 512.
  EXPECT_EQ(Bytes(b.Data(), b.Data() + b.GetPosition()), tag);
}

// In a file, the transform goes to its DefineButton and colours every record
// of it; a DefineButton2 keeps the transforms of its own records.
TEST(ButtonTagsTest, FileAppliesButtonCxformToItsDefineButton) {
  const Bytes matrix = TranslateMatrix(0, 0);
  Bytes tags;
  AppendButtonBytes(tags, ButtonTag(7, ButtonBytes({{5, 0}, ButtonRecordBytes(0x01, 1, 1, matrix), ButtonRecordBytes(0x02, 1, 2, matrix), {0, 0}})));
  AppendButtonBytes(tags, ButtonTag(34, ButtonBytes({{6, 0, 0, 0, 0}, ButtonRecordBytes(0x01, 1, 1, matrix, kIdentityCxform), {0}})));
  AppendButtonBytes(tags, ButtonCxformTag(5, MultCxform({512, 256, 256})));
  // Button 6 is a DefineButton2, so this tag must have no effect on it; the tag after it names an
  // id that is not in the file and must not make opening fail.
  AppendButtonBytes(tags, ButtonCxformTag(6, MultCxform({512, 256, 256})));
  AppendButtonBytes(tags, ButtonCxformTag(40, MultCxform({512, 256, 256})));  // no such button
  // Tag 1 shows the frame and tag 0 ends the file.
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(5, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("cxform.swf")));
  auto* first = DYNAMIC_DOWNCAST(CDefineButton, file.GetCharacterMap().Lookup(5));
  auto* second = DYNAMIC_DOWNCAST(CDefineButton2, file.GetCharacterMap().Lookup(6));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Alpha first again: only red is doubled. The button has two records, and both must get the
  // transform.
  const CColorTransform red(256, 512, 256, 256, 0, 0, 0, 0);
  EXPECT_TRUE(first->GetRecordCxform(0).IsEqual(red));
  EXPECT_TRUE(first->GetRecordCxform(1).IsEqual(red));
  EXPECT_TRUE(second->GetRecordCxform(0).IsIdentity());
}

// The file's counters take each action list and its records, by whether
// the action import knows them.
TEST(ButtonTagsTest, FileCountsButtonActions) {
  Bytes tags;
  AppendButtonBytes(tags, ButtonTag(34, ButtonBytes({{6, 0, 0, 7, 0},
                                     ButtonRecordBytes(0x01, 1, 1, TranslateMatrix(0, 0), kIdentityCxform),
                                     {0x00},
                                     {8, 0, 0x08, 0x00, 0x07, 0x00},           // release: stop
                                     {0, 0, 0x01, 0x00, 0x2C, 0x06, 0x00}})));  // roll over: implements, play
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("counted.swf")));
  // Expected from the bytes above: one button, two action lists and three actions. Stop and play
  // count as known, and 0x2C goes to the unsupported counter.
  const SSwfImportCounters& c = file.GetRootSprite()->GetCounters();
  EXPECT_EQ(c.count[SSwfImportCounters::kButtons], 1u);
  EXPECT_EQ(c.buttonActionLists, 2u);
  EXPECT_EQ(c.buttonActions, 2u);
  EXPECT_EQ(c.buttonActionsUnsupported, 1u);
}

// ---- movie-document forms ----------------------------------------------------------------------

std::unique_ptr<CDefineButton2> SampleButton2() {
  // Builds the button for the archive tests. Its lists go in pairs, a colour transform for each
  // record and an action list for each condition, so a change to one needs the same change in its
  // partner.
  auto b = std::make_unique<CDefineButton2>();
  b->SetCharacterId(4);
  b->menuFlags = 1;
  SButtonRecord r;
  r.flags = 0x31;
  r.characterId = 2;
  r.depth = 3;
  r.matrix.SetAffine(100, -60, 2, 2, 0, 0);
  r.blendMode = 5;
  // One filter of kind 1 with its 9 body bytes. Flags 0x31 announce both the filter list and the
  // blend mode; the plain record's 0x08 announces neither.
  r.filters = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  SButtonRecord plain;
  plain.flags = 0x08;
  plain.characterId = 7;
  plain.depth = 1;
  // MakeUnique gives the list to be written to, apart from any copy that shares it, whereas Get
  // only reads.
  b->records.MakeUnique() = {r, plain};
  CCXform cx;
  cx.SetMult(CCXform::kAlpha, 128);
  // A negative term checks that the sign survives storing.
  cx.SetAdd(CCXform::kRed, -20);
  b->cxforms.MakeUnique() = {cx, CCXform()};
  // 0x0200 lies above the low byte, so a condition stored in 8 bits would be lost.
  b->conditions.MakeUnique() = {8, 0x0200};
  b->actionLists.MakeUnique() = {{{0x07, {}}}, {{0x81, {1, 0}}, {0x06, {}}}};
  return b;
}

TEST(ButtonTagsTest, ArchiveFormsRoundTrip) {
  auto button2 = SampleButton2();
  CDefineButton button;
  // The copy goes from a DefineButton2 to a DefineButton, so the class and code stay those of the
  // target while the lists come from the source.
  button.CopyFrom(button2.get());
  button.SetCharacterId(9);
  CDefineButtonCxform cx;
  cx.buttonId = 9;
  cx.cxform.SetMult(CCXform::kGreen, 300);
  const CTag* tags[] = {button2.get(), &button, &cx};
  for (const CTag* tag : tags) {
    SCOPED_TRACE(tag->GetRuntimeClass()->m_lpszClassName);
    const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(tag); });
    std::unique_ptr<CObject> loaded;
    kovrin::test::LoadWith(stored, [&](CArchive& ar) { loaded.reset(ar.ReadObject(tag->GetRuntimeClass())); });
    ASSERT_NE(loaded, nullptr);
    // The casts below rely on this check of the class.
    ASSERT_EQ(loaded->GetRuntimeClass(), tag->GetRuntimeClass());
    EXPECT_TRUE(static_cast<CTag*>(loaded.get())->IsEqual(tag));
    EXPECT_EQ(static_cast<CTag*>(loaded.get())->GetCode(), tag->GetCode());
    // Stored again, the same bytes.
    const Bytes again = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(loaded.get()); });
    // Sizes first, since the loop indexes stored with the positions of again.
    ASSERT_EQ(again.size(), stored.size());
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], stored[i]) << "at " << i;
  }
  // A copy shares the lists and equals its original until one changes.
  EXPECT_EQ(&button.records.Get(), &button2->records.Get());
  CDefineButton2 other;
  other.CopyFrom(button2.get());
  EXPECT_TRUE(other.IsEqual(button2.get()));
  // Other gets its own list before the write, so button2's second record keeps depth 1, as checked
  // below.
  other.records.MakeUnique()[1].depth = 2;
  EXPECT_FALSE(other.IsEqual(button2.get()));
  EXPECT_EQ(button2->records.Get()[1].depth, 1);
  EXPECT_FALSE(button.IsEqual(button2.get())) << "a DefineButton is not a DefineButton2";
}

// Every cut of a stored button ends in an archive error, and counts larger
// than the data are refused before anything is allocated for them.
TEST(ButtonTagsTest, DamagedArchivesFailCleanly) {
  auto button2 = SampleButton2();
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(button2.get()); });
  // The whole length is left out, because an uncut button loads without an error.
  for (size_t cut = 1; cut < stored.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(stored.begin(), stored.begin() + ptrdiff_t(cut));
    EXPECT_ANY_THROW(kovrin::test::LoadWith(part, [](CArchive& ar) {
      // The temporary unique_ptr deletes the object if a read succeeds after all, so a failing
      // expectation does not leak it.
      std::unique_ptr<CObject>(ar.ReadObject(RUNTIME_CLASS(CDefineButton2)));
    }));
    // Run after each failed load, so that nothing left over from one cut is carried into the next.
    CLoadFailObjs::DeletePartlyLoaded(0);
  }

  using swfarchive::ArchiveBytes;
  auto load = [](const Bytes& bytes) {
    kovrin::test::LoadWith(bytes, [](CArchive& ar) {
      std::unique_ptr<CObject>(ar.ReadObject(RUNTIME_CLASS(CDefineButton)));
    });
  };
  struct SCase {
    const char* name;
    std::function<void(ArchiveBytes&)> after;  // behind the character part
  };
  // The first byte is the version, 2, except in the last row. A 16-bit count of 0xFFFF says that
  // the real count follows in 32 bits, here 0x7FFFFFF0, over two thousand million entries with no
  // data behind them. The second row first gives 0 records so that the reader gets as far as the
  // action count.
  const SCase cases[] = {
      {"a huge record count", [](ArchiveBytes& b) { b.U8(2).U16(0xFFFF).U32(0x7FFFFFF0); }},
      {"a huge action count", [](ArchiveBytes& b) { b.U8(2).U16(0).U16(0xFFFF).U32(0x7FFFFFF0); }},
      {"an action list without its condition", [](ArchiveBytes& b) { b.U8(2).U16(0).U16(1).U16(0).U16(0).U16(0).U8(0); }},
      {"a newer version", [](ArchiveBytes& b) { b.U8(3).U16(0).U16(0).U16(0).U16(0).U8(0); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveBytes b;
    // This beginning is the same in every row, so the rows differ only in what c.after appends.
    b.NewClass("CDefineButton", 2).Character(7, 3);
    c.after(b);
    EXPECT_ANY_THROW(load(b.b));
    CLoadFailObjs::DeletePartlyLoaded(0);
  }
}

}  // namespace
