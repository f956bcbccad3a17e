/*
 * Font lookup, metrics, bitmaps and file checks are tested against fonts installed on the machine,
 * so DejaVu Sans, DejaVu Serif and FreeSans are expected to be there. The damaged-file cases start
 * from the bytes of the real DejaVu Sans file and write altered copies to a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/system_fonts.h"
#include "support/artifacts.h"

namespace {

std::vector<unsigned char> DejaVuBytes() {
  auto font = CSystemFont::Match("DejaVu Sans", false, false);
  EXPECT_TRUE(font);
  return font ? kovrin::test::ReadFileBytes(font->GetFilePath()) : std::vector<unsigned char>();
}

// Font files store numbers with the high byte first. The caller must make sure that at + 3 lies
// inside b. Widening to DWORD before the shift keeps a high byte such as 0xFF out of the sign bit
// of an int.
DWORD Be32(const std::vector<unsigned char>& b, size_t at) {
  return (DWORD(b[at]) << 24) | (DWORD(b[at + 1]) << 16) | (DWORD(b[at + 2]) << 8) | b[at + 3];
}

// Offset of an sfnt table in the file, from the table directory.
size_t TableOffset(const std::vector<unsigned char>& b, const char* tag) {
  // The table count sits at offset 4 and the 16-byte records begin at 12. A record holds tag,
  // checksum, offset and length, so the offset is at rec + 8. A result of 0 means not found, as
  // the file header occupies that place.
  const size_t count = (size_t(b[4]) << 8) | b[5];
  for (size_t i = 0; i < count; ++i) {
    const size_t rec = 12 + i * 16;
    if (std::equal(tag, tag + 4, b.begin() + long(rec))) return Be32(b, rec + 8);
  }
  return 0;
}

std::string Write(const kovrin::test::TempDir& dir, const char* name, const std::vector<unsigned char>& bytes) {
  const std::string path = dir.File(name);
  kovrin::test::WriteFileText(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

TEST(SystemFonts, InstalledFamiliesCompareExactly) {
  EXPECT_TRUE(IsFontInstalled(u"DejaVu Sans"));
  EXPECT_FALSE(IsFontInstalled(u"dejavu sans"));
  EXPECT_FALSE(IsFontInstalled(u""));
  EXPECT_FALSE(IsFontInstalled(nullptr));
}

TEST(SystemFonts, MissingFamilyFallsBackToAnInstalledOne) {
  auto font = CSystemFont::Match("No Such Family 12345", false, false);
  ASSERT_TRUE(font);
  EXPECT_TRUE(IsFontInstalled(font->GetFamilyName()));
  auto bold = CSystemFont::Match("DejaVu Sans", true, false);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->GetMetrics().weight, 700);
  auto covering = CSystemFont::MatchCovering(U'\u05D0', "DejaVu Serif", false, false);
  ASSERT_TRUE(covering);
  EXPECT_TRUE(covering->HasGlyph(U'\u05D0'));
}

TEST(SystemFonts, MetricsFollowTheFontTables) {
  auto font = CSystemFont::Match("DejaVu Sans", false, false);
  ASSERT_TRUE(font);
  const SFontMetrics& m = font->GetMetrics();
  EXPECT_EQ(m.emSquare, 2048);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(m.internalLeading, m.height - m.emSquare);
  EXPECT_FALSE(font->HasCubicOutlines());
  auto cff = CSystemFont::Match("FreeSans", false, false);
  ASSERT_TRUE(cff);
  EXPECT_TRUE(cff->HasCubicOutlines());
}

TEST(SystemFonts, DamagedFontFilesAreRefusedWithAMessage) {
  const std::vector<unsigned char> good = DejaVuBytes();
  ASSERT_GT(good.size(), 4096u);
  kovrin::test::TempDir dir;
  CString error;
  ASSERT_TRUE(CSystemFont::OpenFile(Write(dir, "good.ttf", good), 0, error)) << error.ToUtf8();

  std::vector<unsigned char> truncated(good.begin(), good.begin() + 1000);
  EXPECT_FALSE(CSystemFont::OpenFile(Write(dir, "truncated.ttf", truncated), 0, error));
  EXPECT_NE(error.Find(u"truncated.ttf"), -1);

  std::vector<unsigned char> notFont(3000, 0x41);
  EXPECT_FALSE(CSystemFont::OpenFile(Write(dir, "text.ttf", notFont), 0, error));
  EXPECT_FALSE(error.IsEmpty());

  // The first encoding record of 'cmap' points far outside the table.
  std::vector<unsigned char> badCmap = good;
  const size_t cmap = TableOffset(badCmap, "cmap");
  ASSERT_NE(cmap, 0u);
  // The table header takes 4 bytes and the record's platform and encoding numbers 4 more, so its
  // offset field starts at 8. It becomes 0x7F7F7F7F, far beyond the file's end.
  for (int k = 0; k < 4; ++k) badCmap[cmap + 8 + size_t(k)] = 0x7F;
  EXPECT_FALSE(CSystemFont::OpenFile(Write(dir, "cmap.ttf", badCmap), 0, error));
  EXPECT_NE(error.Find(u"character map"), -1);
}

TEST(SystemFonts, BitmapsArePaddedTo32Bits) {
  auto font = CSystemFont::Match("DejaVu Sans", false, false);
  ASSERT_TRUE(font);
  SGlyphBitmap bitmap;
  ASSERT_TRUE(font->RenderBitmap(font->GetGlyphIndex(U'H'), 12, bitmap));
  EXPECT_GT(bitmap.width, 3);
  EXPECT_EQ(bitmap.pitch % 4, 0);
  EXPECT_EQ(bitmap.bits.size(), size_t(bitmap.pitch) * size_t(bitmap.height));
  // A blank renders successfully with no bits. The bitmap is reused on purpose: the rows of the H
  // must not remain in it.
  EXPECT_TRUE(font->RenderBitmap(font->GetGlyphIndex(U' '), 12, bitmap));
  EXPECT_TRUE(bitmap.bits.empty());
}

}  // namespace
