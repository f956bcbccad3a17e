// The stored form of text content: version 45 stored and read back, and
// fixtures of older versions laid out field by field from the documented
// layouts (the single style of version 36, the first run lists of 37, an
// early edit field of 20), and damaged data.
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"
#include "text/glyph_cache.h"
#include "text/text_content.h"
#include "text/text_obj.h"

namespace {

using Bytes = std::vector<BYTE>;

class ArchiveText : public CTextContent {
 public:
  CString GetObjectName() const override { return name; }
  void SetObjectName(const CString& n) override { name = n; }
  void MakeTargetable() override { targetable = true; }
  void SetSymbolExportOption(bool on) override { exportOption = on ? 1 : 0; }
  CString name;
  bool targetable = false;
  int exportOption = -1;
};

class Builder : public kovrin::test::BasicArchiveBytes<Builder> {
 public:
  Builder& Colour(const CColor& c) {
    const Bytes b = kovrin::test::StoreWith([&](CArchive& ar) { const_cast<CColor&>(c).Serialize(ar); });
    return Raw(b);
  }
  Builder& Line(const std::u16string& face) {  // a face stored as a text line
    for (char16_t c : face) U16(c);
    return U16(u'\n');
  }
};

void Load(ArchiveText& t, const std::vector<uint8_t>& bytes, BYTE version, bool editing = false) {
  kovrin::test::LoadWith(Bytes(bytes.begin(), bytes.end()), [&](CArchive& ar) { t.LoadFields(ar, version, editing); });
}

TEST(TextArchive, CurrentVersionReadsBackEverything) {
  ArchiveText t;
  t.ResetContent(u"first\rsecond line");
  t.fontRuns[0].SetFaceName(u"DejaVu Sans");
  t.fontRuns[0].fontType = 5;  // FlashType Aligned, kept by every run split below
  t.SetBoldInRange(0, 3, true);
  t.SetColorInRange(6, 12, CColor(200, 10, 10, 128));
  t.SetCharacterSpacingInRange(2, 4, 3.5);
  t.boxWidth = 300 * 20;
  t.SetIndentInRange(6, 7, 12);
  t.SetAlignmentInRange(0, 1, 2);
  t.SetLineSpacingInRange(6, 7, 40);
  t.textType = CTextContent::kInput;
  t.variableName = u"_root.score";
  t.embedFlags = 16 | 4;
  t.embedCharacters = u"xyz";
  t.html = t.border = t.customAntiAlias = true;
  t.thickness = -20;
  t.sharpness = 100;
  t.caretPos = 3;
  t.anchorPos = 5;
  t.caretLine = t.anchorLine = 0;
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { t.StoreFields(ar, true); });
  for (bool editing : {true, false}) {
    ArchiveText back;
    Load(back, std::vector<uint8_t>(stored.begin(), stored.end()), CTextContent::kSchema, editing);
    EXPECT_EQ(back.text, t.text);
    EXPECT_TRUE(back.FontRunsEqual(t));
    for (const CFontStyle& run : back.fontRuns) EXPECT_EQ(run.fontType, 5);
    EXPECT_TRUE(back.KernRunsEqual(t));
    EXPECT_TRUE(back.ColorRunsEqual(t));
    EXPECT_EQ(back.paraIndent, t.paraIndent);
    EXPECT_EQ(back.paraAlignment, t.paraAlignment);
    EXPECT_EQ(back.paraLineSpacing, t.paraLineSpacing);
    EXPECT_EQ(back.variableName, t.variableName);
    EXPECT_EQ(back.embedCharacters, CString(u"xyz"));
    EXPECT_EQ(back.embedFlags, 20);
    EXPECT_TRUE(back.html && back.border && back.customAntiAlias);
    EXPECT_EQ(back.thickness, -20);
    EXPECT_EQ(back.boxWidth, 6000);
    EXPECT_EQ(back.textType, CTextContent::kInput);
    // The caret comes back only while the text is being edited.
    EXPECT_EQ(back.caretPos, editing ? 3 : -1);
    EXPECT_EQ(back.anchorPos, editing ? 5 : -1);
  }
}

// The choice of the box as hit area is the last field: a file of
// version 44 ends before it and loads with the letters as hit area.
TEST(TextArchive, BoundsAsHitAreaIsKeptAndOlderFilesTakeTheDefault) {
  ArchiveText t;
  t.ResetContent(u"hit me");
  t.boundsAsHitArea = true;
  t.sharpness = 7;
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { t.StoreFields(ar, false); });
  ArchiveText back;
  Load(back, std::vector<uint8_t>(stored.begin(), stored.end()), CTextContent::kSchema);
  EXPECT_TRUE(back.boundsAsHitArea);
  EXPECT_TRUE(back.IsSameTextAs(t));

  const std::vector<uint8_t> older(stored.begin(), stored.end() - 4);
  ArchiveText old;
  old.boundsAsHitArea = true;  // loading resets whatever was there
  Load(old, older, 44);
  EXPECT_FALSE(old.boundsAsHitArea);
  EXPECT_EQ(old.sharpness, 7) << "the fields before it are read as before";
  EXPECT_EQ(old.text, t.text);
}

// The fields of version 36 after its single style: a static text with
// CR LF line ends, stored while it was being edited.
Builder Version36(int alignment) {
  Builder b;
  b.Str(u"DejaVu Sans").I32(30).I32(1).I32(0).I32(alignment).Colour(CColor(1, 2, 3));
  b.I32(0);                     // text defined as
  b.F64(12.5).F64(25);          // character and line spacing
  b.Str(u"ab\r\ncd");           // text
  b.I32(1);                     // share fonts
  b.I32(0);                     // orientation
  b.I32(1).I32(4000).I32(-60);  // margins, box width, indent
  b.I32(0).I32(0).I32(0);       // text from parent, text type, device fonts
  b.F64(80);                    // shape quality
  b.I32(1).I32(1).I32(0).I32(0).I32(1).I32(0);  // wrap, multiline, password, border, lines, limit
  b.U8(47).EmptyString();       // embedding
  b.I32(50).I32(0);             // box height, fixed height
  b.I32(0);                     // auto-kern off
  b.I32(0);                     // selectable
  b.I32(1);                     // auto size height
  b.I32(0);                     // the old flag
  b.EmptyString();              // variable
  b.I32(0).I32(0);              // device font name, html
  b.I32(1).I32(0);              // render mode: aligned
  b.I32(1);                     // selectable in timeline
  b.I32(1);                     // symbol export option
  b.U8(1).I32(1).I32(0).I32(1).I32(0);  // the caret of in-place editing
  return b;
}

TEST(TextArchive, Version36SingleStyleCoversTheWholeText) {
  ArchiveText t;
  Load(t, Version36(2).Get(), 36);
  EXPECT_EQ(t.text, CString(u"ab\rcd"));
  ASSERT_EQ(t.fontRuns.size(), 1u);
  EXPECT_EQ(t.fontRuns[0].length, 5);
  EXPECT_EQ(t.fontRuns[0].size, 30);
  EXPECT_EQ(t.fontRuns[0].bold, 1);
  EXPECT_EQ(t.fontRuns[0].fontType, 1);
  EXPECT_EQ(t.kernRuns[0].length, 5);
  EXPECT_EQ(t.kernRuns[0].spacing, 12.5);
  EXPECT_EQ(t.kernRuns[0].autoKern, 0);
  EXPECT_EQ(t.colorRuns[0].color, CColor(1, 2, 3));
  // The one format goes to every paragraph.
  EXPECT_EQ(t.paraAlignment, (std::vector<int>{2, 2}));
  EXPECT_EQ(t.paraLineSpacing, (std::vector<double>{25, 25}));
  EXPECT_EQ(t.paraIndent, (std::vector<int>{-60, -60}));
  EXPECT_EQ(t.shareFonts, 1);
  EXPECT_EQ(t.textDefinedAs, 0);
  EXPECT_EQ(t.shapeQuality, 80);
  EXPECT_EQ(t.exportOption, 1);
  EXPECT_EQ(t.caretPos, -1);  // not being edited now: the caret is skipped
}

// A text object of version 36 keeps the symbol option its record held: the
// option reaches the symbol, whose record stores it from then on, and wins
// over what the symbol part before it said.
TEST(TextArchive, Version36SymbolOptionSurvivesSavingAgain) {
  LoadTextServices();
  for (bool option : {true, false}) {
    SCOPED_TRACE(option);
    CTextObj source(u"ab", nullptr);
    source.SetPhysics(!option);
    Bytes bytes = kovrin::test::StoreWith([&](CArchive& ar) { source.CSymbolObj::Serialize(ar); });
    Builder fields = Version36(2);
    Bytes old = fields.Get();
    // The option is the sixth value from the end (before the caret).
    const size_t at = old.size() - 1 - 4 * 4 - 4;
    ASSERT_EQ(old[at], 1);
    old[at] = option ? 1 : 0;
    bytes.push_back(36);
    bytes.insert(bytes.end(), old.begin(), old.end());

    CTextObj loaded;
    kovrin::test::LoadWith(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.text, CString(u"ab\rcd"));
    EXPECT_EQ(loaded.HasPhysics(), option);
    const Bytes saved = kovrin::test::StoreWith([&](CArchive& ar) { loaded.Serialize(ar); });
    CTextObj again;
    kovrin::test::LoadWith(saved, [&](CArchive& ar) { again.Serialize(ar); });
    EXPECT_EQ(again.HasPhysics(), option);
    EXPECT_TRUE(again.IsSameTextAs(&loaded));
  }
  ReleaseTextServices();
}

TEST(TextArchive, Version37RunsAreTrimmedAndLineFeedsBecomeReturns) {
  Builder b;
  b.I32(2);  // font runs, old form: length, face line, size, bold, italic
  b.I32(3).Line(u"DejaVu Sans").I32(20).U8(0).U8(0);
  b.I32(9).Line(u"DejaVu Serif").I32(24).U8(1).U8(0);
  b.I32(1).I32(20).U8(1).F64(0);  // one kerning run, too long
  b.I32(1).I32(20).Colour(CColor(0, 0, 0));
  b.Count(2).F64(0).F64(10).Count(2).I32(0).I32(0).Count(2).I32(0).I32(1);
  b.U8(2).U8(0);  // render mode 2 for every run: stored + 1
  b.I32(0);       // text defined as
  b.Str(u"ab\ncd\n\rx");
  b.I32(3).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).F64(100);
  b.I32(1).I32(1).I32(0).I32(0).I32(1).I32(0).U8(47).EmptyString().I32(50).I32(0);
  b.I32(0).I32(0).I32(0).EmptyString().I32(0).I32(0).I32(1).I32(0).U8(0);
  ArchiveText t;
  Load(t, b.Get(), 37);
  EXPECT_EQ(t.text, CString(u"ab\rcd\rx"));
  ASSERT_EQ(t.fontRuns.size(), 2u);
  EXPECT_EQ(t.fontRuns[0].length, 3);
  EXPECT_EQ(t.fontRuns[1].length, 4);  // 9 less the LF of the LF CR pair, cut at the end
  EXPECT_EQ(t.fontRuns[1].GetFaceName(), CString(u"DejaVu Serif"));
  EXPECT_EQ(t.fontRuns[0].fontType, 3);
  EXPECT_EQ(t.kernRuns[0].length, 7);
  EXPECT_EQ(t.paragraphStarts, (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(t.paraAlignment.size(), 3u);
}

TEST(TextArchive, Version20EditFieldTakesTheDefaultsOfItsTime) {
  Builder b;
  b.Str(u"DejaVu Sans").I32(12).I32(0).I32(0).I32(2).Colour(CColor(0, 0, 0));
  b.I32(4);                // text defined as: 4 gives 2
  b.F64(0).F64(0);
  b.Str(u"hello");
  b.I32(2);                // share fonts
  b.I32(0);                // orientation
  b.I32(0).I32(0).I32(0);  // margins, box width, indent
  b.I32(0).I32(1).I32(0);  // from parent, dynamic text, device fonts
  b.F64(100);
  b.I32(7);                // skipped
  b.I32(1).I32(0).I32(0).I32(1).I32(2).I32(0);
  b.U8(5).Str(u"ab");
  ArchiveText t;
  t.name = u"field";
  Load(t, b.Get(), 20);
  EXPECT_EQ(t.textDefinedAs, 2);
  EXPECT_EQ(t.shareFonts, 2);
  EXPECT_EQ(t.textType, CTextContent::kDynamic);
  EXPECT_TRUE(t.targetable);
  EXPECT_FALSE(t.selectable);
  EXPECT_FALSE(t.autoSizeHeight);
  EXPECT_EQ(t.boxHeight, 50);
  EXPECT_EQ(t.kernRuns[0].autoKern, 1);
  EXPECT_EQ(t.paraAlignment, (std::vector<int>{2}));
  EXPECT_EQ(t.embedFlags, 5);
  // An edit field of those days without a variable points at its name.
  EXPECT_EQ(t.variableName, CString(char16_t(0x0008)));
}

TEST(TextArchive, DamagedDataEndsTheLoadWithAnError) {
  Builder negative;
  negative.I32(-5);
  ArchiveText t;
  EXPECT_THROW(Load(t, negative.Get(), 44), CArchiveException);
  Builder huge;
  huge.I32(0x3FFFFFFF);
  EXPECT_THROW(Load(t, huge.Get(), 44), CArchiveException);
  Builder cut = Version36(0);
  std::vector<uint8_t> bytes = cut.Get();
  bytes.resize(bytes.size() / 2);
  EXPECT_THROW(Load(t, bytes, 36), CArchiveException);
}

TEST(TextArchive, RunsThatMissTheTextAreRepaired) {
  ArchiveText t;
  t.ResetContent(u"abcdef");
  t.fontRuns[0].length = 2;
  const Bytes stored = kovrin::test::StoreWith([&](CArchive& ar) { t.StoreFields(ar, false); });
  ArchiveText back;
  Load(back, std::vector<uint8_t>(stored.begin(), stored.end()), 44);
  EXPECT_EQ(back.fontRuns[0].length, 6);
}

}  // namespace
