// Character definitions of the writer: ids, the duplicate search by
// category, exported and imported assets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "swf/format/swf_tag.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

// A definition with a fixed body behind its id.
class CTestCharacter : public CCharacter {
 public:
  CTestCharacter(WORD code, Bytes body) : CCharacter(code), m_body(std::move(body)) {}
  // No test sets an id, so the two bytes written first are whatever id the character holds once
  // WriteDefinition has numbered it.
  void WriteToSwf(CSwf& w) const override {
    w.BeginTag(GetCode());
    w.WriteU16(GetCharacterId());
    w.WriteBytes(m_body.data(), m_body.size());
    w.EndTag();
  }

 private:
  Bytes m_body;
};

// A plain tag of raw bytes (code, then the body as given).
void WriteTag(CSwf& w, int code, const Bytes& body) {
  w.BeginTag(code);
  w.WriteBytes(body.data(), body.size());
  w.EndTag();
}

// Low byte first, as SWF stores its 16-bit numbers: Id(300) gives 0x2C, 0x01.
Bytes Id(int id) { return {BYTE(id), BYTE(id >> 8)}; }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Steps from tag header to tag header through the current buffer, so it works only where the
// buffer starts with a tag and not with a movie header. The code sits above the low six bits of
// the header word: code 2 with 6 bytes of body is 2 << 6 | 6 = 0x86.
int CountTags(CSwf& w, int code) {
  const BYTE* p = w.GetBufferData();
  const LONG n = w.GetPosition();
  int count = 0;
  for (LONG at = 0; at + 2 <= n;) {
    const int word = p[at] | (p[at + 1] << 8);
    LONG length = word & 0x3F, header = 2;
    // A length field of 63 is a mark, not a length: the real one follows in four bytes, which
    // makes the header six bytes long.
    if (length == 0x3F) {
      length = LONG(p[at + 2] | (p[at + 3] << 8) | (p[at + 4] << 16) | (DWORD(p[at + 5]) << 24));
      header = 6;
    }
    if ((word >> 6) == code) ++count;
    at += header + length;
  }
  return count;
}

TEST(DefinitionsTest, IdenticalDefinitionsShareOneCharacter) {
  CSwf w;
  CTestCharacter a(2, {1, 2, 3, 4}), b(2, {1, 2, 3, 4}), c(2, {1, 2, 3, 5});
  w.WriteDefinition(&a, 0xFFFF, nullptr);
  w.WriteDefinition(&b, 0xFFFF, nullptr);
  EXPECT_EQ(a.GetCharacterId(), 1);
  EXPECT_EQ(b.GetCharacterId(), 1);
  EXPECT_EQ(w.GetLastCharacterId(), 1) << "the dropped definition's id is used again";
  w.WriteDefinition(&c, 0xFFFF, nullptr);
  EXPECT_EQ(c.GetCharacterId(), 2);
  EXPECT_EQ(CountTags(w, 2), 2);
  // A kept tag is a two-byte header, two bytes of id and four of body. Two are kept, which makes
  // 16, so the dropped one must not count in the total.
  EXPECT_EQ(w.GetCategoryTotal(CSwf::kCatOther), 2u * (2 + 6));
}

TEST(DefinitionsTest, DuplicatesAreFoundAcrossBuffers) {
  CSwf w;
  CTestCharacter a(2, {9, 9}), b(2, {9, 9});
  w.SelectBuffer(CSwf::kSceneDefinitions);
  w.WriteDefinition(&a, 0xFFFF, nullptr);
  w.SelectBuffer(CSwf::kMainTimeline);
  w.WriteDefinition(&b, 0xFFFF, nullptr);
  EXPECT_EQ(b.GetCharacterId(), a.GetCharacterId());
  // A duplicate may leave no byte in the buffer it was meant for, even when its twin lies in
  // another one.
  EXPECT_EQ(w.GetBuffer(CSwf::kMainTimeline).GetPosition(), 0);
}

TEST(DefinitionsTest, FontsWithGlyphsCompareWithoutTheirNames) {
  // DefineFont2 body: id, flags, language, name length, name, glyph count, rest.
  auto font = [](int id, const std::string& name, int glyphs) {
    Bytes b = Cat(Id(id), {0x00, 0x01, BYTE(name.size())});
    b.insert(b.end(), name.begin(), name.end());
    b = Cat(b, Id(glyphs));
    if (glyphs) b = Cat(b, {0x10, 0x20, 0x30});
    return b;
  };
  CSwf w;
  WriteTag(w, 48, font(1, "Arial", 1));
  // The search looks at the font written last. It returns the id of an earlier equal font, or the
  // font's own id when there is none.
  EXPECT_EQ(w.FindDuplicateFont(), 1);
  WriteTag(w, 48, font(2, "Helvetica", 1));
  EXPECT_EQ(w.FindDuplicateFont(), 1) << "same glyphs, other name";
  WriteTag(w, 48, font(3, "Arial", 0));
  EXPECT_EQ(w.FindDuplicateFont(), 3);
  WriteTag(w, 48, font(4, "Times", 0));
  EXPECT_EQ(w.FindDuplicateFont(), 4) << "device fonts differ by name";
  WriteTag(w, 48, font(5, "Times", 0));
  EXPECT_EQ(w.FindDuplicateFont(), 4);
  // Of the five fonts written, 1, 3 and 4 stay. The search itself takes the tags of 2 and 5 out
  // again.
  EXPECT_EQ(CountTags(w, 48), 3);
}

TEST(DefinitionsTest, AButtonIsADuplicateOnlyWithItsSound) {
  CSwf w;
  auto button = [&](int id, BYTE sound) {
    WriteTag(w, 34, Cat(Id(id), {0xAA, 0xBB}));
    // Writing the sound tag moves the tag start on to that tag. The search has to begin at the
    // button, so the button's start is kept here and put back afterwards.
    const LONG start = w.GetTagStart();
    WriteTag(w, 17, Cat(Id(id), {sound}));
    w.SetTagStart(start);
    return w.FindDuplicateButton();
  };
  EXPECT_EQ(button(1, 7), 1);
  EXPECT_EQ(button(2, 8), 2) << "another sound";
  // Both tags carry the new id 3, so a match with button 1 also shows that ids are left out of the
  // comparison.
  EXPECT_EQ(button(3, 7), 1);
  // A button without a sound is not the one with a sound.
  WriteTag(w, 34, Cat(Id(4), {0xAA, 0xBB}));
  EXPECT_EQ(w.FindDuplicateButton(), 4);
}

TEST(DefinitionsTest, ShortAndDamagedTagsNeverCompareEqual) {
  CSwf w;
  const Bytes a = {0x83, 0x00, 0x01, 0x00, 0x05};  // code 2, length 3
  const Bytes truncated = {0x83, 0x00, 0x01, 0x00};
  // The header still claims three bytes of body, but only two are left.
  EXPECT_FALSE(w.CompareTags(a.data(), a.size(), truncated.data(), truncated.size(), true, false));
  const Bytes longForm = {0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00};
  // Even the same bytes on both sides are unequal here: the claimed length of 0x7FFFFFFF reaches
  // far past the eight bytes given, and with the six header bytes added it no longer fits a signed
  // 32-bit number.
  EXPECT_FALSE(w.CompareTags(longForm.data(), longForm.size(), longForm.data(), longForm.size(), true, false));
  const Bytes oneByteBody = {0x81, 0x00, 0x01};
  // One byte of body cannot hold the two bytes of an id.
  EXPECT_FALSE(w.CompareTags(oneByteBody.data(), 3, oneByteBody.data(), 3, true, false));
  EXPECT_TRUE(w.CompareTags(a.data(), a.size(), a.data(), a.size(), true, false));
}

TEST(DefinitionsTest, ExportNamesAreWrittenOnce) {
  CSwf w;
  w.WriteExportAssets(5, CString("logo"), CString());
  // The same id under the same name is a harmless repeat and is dropped in silence. Id 7 below is
  // a conflict: it gets the warning, no tag, and the name stays with 5.
  w.WriteExportAssets(5, CString("logo"), CString());
  EXPECT_TRUE(w.GetTraceWarnings().empty());
  w.WriteExportAssets(7, CString("logo"), CString());
  EXPECT_EQ(CountTags(w, 56), 1);
  ASSERT_EQ(w.GetTraceWarnings().size(), 1u);
  EXPECT_EQ(w.GetTraceWarnings()[0], CString("WARNING: Multiple named assets with the same name: logo"));
  WORD id = 0;
  EXPECT_TRUE(w.LookupNameId(CString("logo"), id));
  EXPECT_EQ(id, 5);
}

TEST(DefinitionsTest, ExportWithAClassRegistersItInAnInitBlock) {
  CSwf w;
  w.SetSwfVersion(6);
  w.WriteExportAssets(3, CString("ball"), CString("Ball"));
  EXPECT_EQ(CountTags(w, 56), 1);
  // Tag 59 holds init actions, which exist from SWF 6 on; hence the version set above.
  EXPECT_EQ(CountTags(w, 59), 1);
}

TEST(DefinitionsTest, ImportsAreWrittenOncePerUrlAndName) {
  CSwf w;
  w.SetSwfVersion(8);
  EXPECT_EQ(w.WriteImportAssets(4, CString("lib.swf"), CString("btn")), 4);
  // The offered id 9 is not taken: the caller has to go on with the id of the first import.
  EXPECT_EQ(w.WriteImportAssets(9, CString("lib.swf"), CString("btn")), 4);
  const BYTE* p = w.GetBufferData();
  const Bytes out(p, p + w.GetPosition());
  // The header word 0x11D2 is 71 << 6 | 18, the second form of the import tag. The 18 bytes are
  // the url with its zero (8), the pair 1, 0, a count of one, the id 4 and the name with its zero
  // (4).
  const Bytes want = {0xD2, 0x11, 'l', 'i', 'b', '.', 's', 'w', 'f', 0x00, 0x01, 0x00,
                      0x01, 0x00, 0x04, 0x00, 'b', 't', 'n', 0x00};
  EXPECT_EQ(out, want);
}

TEST(DefinitionsTest, JpegTablesAreWrittenOnce) {
  CSwf w;
  CTag tables(8);
  class CTables : public CTag {
   public:
    CTables() : CTag(8) {}
    void WriteToSwf(CSwf& writer) const override {
      writer.BeginTag(8);
      // Written low byte first this gives FF D8, the marker that starts a JPEG stream.
      writer.WriteU16(0xD8FF);
      writer.EndTag();
    }
  } t;
  w.WriteDefinition(&t, 0xFFFF, nullptr);
  w.WriteDefinition(&t, 0xFFFF, nullptr);
  EXPECT_EQ(CountTags(w, 8), 1);
}

TEST(DefinitionsTest, CharacterIdsAndDepthsDoNotWrap) {
  CSwf w;
  for (int i = 0; i < 65535; ++i) w.NewCharacterId();
  EXPECT_EQ(w.GetLastCharacterId(), 65535);
  EXPECT_EQ(w.GetCompileError(), CSwf::kNoError);
  // One more request repeats the last id instead of wrapping round to 0, and the error is what
  // tells the caller.
  EXPECT_EQ(w.NewCharacterId(), 65535);
  EXPECT_EQ(w.GetCompileError(), CSwf::kErrorIdsExhausted);
  EXPECT_FALSE(w.GetCompileMessage().IsEmpty());

  CSwf d;
  const LONG before = d.GetPosition();
  // Depths are stored in 16 bits, where 70000 would turn into 4464 and hit another object's place.
  d.WritePlaceObject(1, nullptr, nullptr, 0, nullptr, 70000, false, nullptr, 0, 0);
  EXPECT_EQ(d.GetPosition(), before) << "no placement at a depth that does not fit";
  EXPECT_EQ(d.GetCompileError(), CSwf::kErrorDepthRange);
}

}  // namespace

namespace bitmap_shapes {

// The tags in the current buffer: code and body.
struct STag {
  int code;
  Bytes body;
};
// The same walk as CountTags, but each body is copied, so the result stays valid when the test
// writes more into the buffer.
std::vector<STag> Tags(CSwf& w) {
  const BYTE* p = w.GetBufferData();
  const LONG n = w.GetPosition();
  std::vector<STag> out;
  for (LONG at = 0; at + 2 <= n;) {
    const int word = p[at] | (p[at + 1] << 8);
    LONG length = word & 0x3F, header = 2;
    if (length == 0x3F) {
      length = LONG(p[at + 2] | (p[at + 3] << 8) | (p[at + 4] << 16) | (DWORD(p[at + 5]) << 24));
      header = 6;
    }
    out.push_back({word >> 6, Bytes(p + at + header, p + at + header + length)});
    at += header + length;
  }
  return out;
}

// Bits of a body from a byte offset, most significant first.
struct SBits {
  // Only a reference, so the body has to outlive the reader.
  const Bytes& b;
  size_t bit;
  long U(int n) {
    long v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((b[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
  }
  // Two's complement of n bits: 11000 read with n = 5 is 24, its top bit is set, and 24 - 32 gives
  // -8. The test for n > 0 avoids a shift by -1 for an empty field.
  long S(int n) {
    const long v = U(n);
    return n > 0 && (v >> (n - 1)) ? v - (1L << n) : v;
  }
};

TEST(DefinitionsTest, BitmapShapeIsARectangleFilledWithTheBitmap) {
  struct Case {
    const char* name;
    LONG width, height;          // asked for, twips
    LONG expectW, expectH;       // of the rectangle
  };
  // A size counts only when both sides are given. Otherwise the bitmap's own size is used at 20
  // twips to the pixel, so 26 by 13 pixels become 520 by 260.
  const Case cases[] = {
      {"own size", 0, 0, 26 * 20, 13 * 20},
      {"given size", 1000, 400, 1000, 400},
      {"half a size given", 1000, 0, 26 * 20, 13 * 20},
  };
  for (const Case& c : cases) {
    CSwf w;
    CTestCharacter bitmap(36, {5, 26, 0, 13, 0});
    const int id = w.WriteBitmapShape(&bitmap, 26, 13, c.width, c.height);
    const std::vector<STag> tags = Tags(w);
    ASSERT_EQ(tags.size(), 2u) << c.name;
    EXPECT_EQ(tags[0].code, 36) << c.name << ": the bitmap comes first";
    ASSERT_EQ(tags[1].code, 32) << c.name;
    const Bytes& s = tags[1].body;
    EXPECT_EQ(s[0] | s[1] << 8, id) << c.name;
    SBits r{s, 16};
    // After the two bytes of id comes a RECT: five bits that give the field size, then left,
    // right, top and bottom in that many bits each.
    const int n = int(r.U(5));
    const long x0 = r.S(n), x1 = r.S(n), y0 = r.S(n), y1 = r.S(n);
    EXPECT_EQ(x1 - x0, c.expectW) << c.name;
    EXPECT_EQ(y1 - y0, c.expectH) << c.name;
    EXPECT_EQ(x0, -c.expectW / 2) << c.name << ": centred on the origin";
    EXPECT_EQ(y0, -c.expectH / 2) << c.name;
    // The RECT is padded to a whole byte. For 520 by 260 twips a 10-bit field size ends it at bit
    // 16 + 5 + 40 = 61, so the fills start at byte 8.
    const size_t at = (r.bit + 7) / 8;
    EXPECT_EQ(s[at], 1) << c.name << ": one fill";
    EXPECT_EQ(s[at + 1], 0x41) << c.name << ": a clipped bitmap";
    EXPECT_EQ(s[at + 2] | s[at + 3] << 8, bitmap.GetCharacterId()) << c.name;
    // The fill's matrix spreads the pixels over the rectangle.
    SBits m{s, (at + 4) * 8};
    ASSERT_EQ(m.U(1), 1) << c.name << ": scaled";
    const int sn = int(m.U(5));
    // Scales are 16.16 fixed point in twips per pixel: 520 / 26 = 20, stored as 1310720.
    EXPECT_EQ(m.S(sn), std::lround(double(c.expectW) / 26 * 65536)) << c.name;
    EXPECT_EQ(m.S(sn), std::lround(double(c.expectH) / 13 * 65536)) << c.name;
    // Asked again in the same compile, the same shape.
    EXPECT_EQ(w.WriteBitmapShape(&bitmap, 26, 13, 200, 200), id) << c.name;
    EXPECT_EQ(Tags(w).size(), 2u) << c.name;
  }
}

TEST(DefinitionsTest, BitmapShapeWithoutPixelsIsFilledWithNothingVisible) {
  CSwf w;
  w.WriteBitmapShape(nullptr, 0, 0, 400, 400);
  const std::vector<STag> tags = Tags(w);
  ASSERT_EQ(tags.size(), 1u);
  ASSERT_EQ(tags[0].code, 32);
  const Bytes& s = tags[0].body;
  SBits r{s, 16};
  const int n = int(r.U(5));
  // The values are of no interest here; reading them only moves the position past the rectangle.
  r.U(4 * n);
  const size_t at = (r.bit + 7) / 8;
  EXPECT_EQ(s[at], 1);
  EXPECT_EQ(s[at + 1], 0) << "solid";
  // Count, fill type, then red, green, blue and alpha, which puts alpha five bytes after the
  // count.
  EXPECT_EQ(s[at + 5], 0) << "fully transparent";
  // Each one without a bitmap is its own.
  w.WriteBitmapShape(nullptr, 0, 0, 400, 400);
  EXPECT_EQ(Tags(w).size(), 2u);
}

}  // namespace bitmap_shapes
