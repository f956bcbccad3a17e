#include "model/util/text_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/artifacts.h"

namespace kovrin::test {
namespace {

std::vector<CString> ReadLines(const std::string& path, int* encoding = nullptr) {
  CStdioFileEx f;
  EXPECT_TRUE(f.Open(CString(path), CFile::modeRead));
  if (encoding) *encoding = f.m_encoding;
  std::vector<CString> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line);
  EXPECT_TRUE(line.IsEmpty());
  return lines;
}

TEST(TextFiles, ReadsLinesByByteOrderMark) {
  TempDir dir;
  const struct {
    std::string bytes;
    int encoding;
  } cases[] = {
      {"\xEF\xBB\xBF" "caf\xC3\xA9\r\nsecond\n", CStdioFileEx::kUtf8},
      {std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0s\0e\0c\0o\0n\0d\0\n\0", 28), CStdioFileEx::kUtf16LE},
      {std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\n\0s\0e\0c\0o\0n\0d\0\r\0\n", 28), CStdioFileEx::kUtf16BE},
      {"caf\xE9\nsecond", CStdioFileEx::kAnsi},
  };
  for (const auto& c : cases) {
    std::string path = dir.File("t.txt");
    WriteFileText(path, c.bytes);
    int encoding = -1;
    std::vector<CString> lines = ReadLines(path, &encoding);
    EXPECT_EQ(encoding, c.encoding);
    ASSERT_EQ(lines.size(), 2u) << encoding;
    EXPECT_EQ(lines[0], CString(u"caf\u00e9"));
    EXPECT_EQ(lines[1], CString(u"second"));
  }
  // UTF-8 without a mark is read as ANSI.
  std::string path = dir.File("plain.txt");
  WriteFileText(path, "caf\xC3\xA9");
  std::vector<CString> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], CString(u"caf\u00c3\u00a9"));
}

TEST(TextFiles, WritesTheMarkOnce) {
  TempDir dir;
  std::string path = dir.File("out.txt");
  for (int encoding : {1, 2, 3, 0}) {
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(CString(path), CFile::modeCreate | CFile::modeWrite));
    f.m_encoding = encoding;
    f.WriteString(CString(u"\u00e9\r\n"));
    f.WriteString(CString(u"x"));
    f.Close();
    std::string bytes = ReadFileText(path);
    switch (encoding) {
      case 1: EXPECT_EQ(bytes, "\xEF\xBB\xBF\xC3\xA9\r\nx"); break;
      case 2: EXPECT_EQ(bytes, std::string("\xFF\xFE\xE9\0\r\0\n\0x\0", 10)); break;
      case 3: EXPECT_EQ(bytes, std::string("\xFE\xFF\0\xE9\0\r\0\n\0x", 10)); break;
      default: EXPECT_EQ(bytes, "\xE9\r\nx"); break;
    }
    // Read back through the same class.
    std::vector<CString> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], CString(u"\u00e9"));
  }
}

TEST(TextFiles, LineEnds) {
  TempDir dir;
  std::string path = dir.File("ends.txt");
  WriteFileText(path, "a\r\nb\n\nc\rd");
  std::vector<CString> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], CString(u"a"));
  EXPECT_EQ(lines[1], CString(u"b"));
  EXPECT_EQ(lines[2], CString());
  // The last line has no end and is returned whole.
  EXPECT_EQ(lines[3], CString(u"c\rd"));
}

TEST(TextFiles, WholeFiles) {
  TempDir dir;
  std::string path = dir.File("whole.txt");
  const struct {
    std::string bytes;
    const char16_t* text;
    bool eightBit;
  } cases[] = {
      {std::string("\xFF\xFE" "h\0i\0", 6), u"hi", false},
      {"\xEF\xBB\xBFh\xC3\xA9", u"h\u00e9", true},
      {"h\xE9", u"h\u00e9", true},
      {"\xFF\xFE", u"", false},
  };
  for (const auto& c : cases) {
    WriteFileText(path, c.bytes);
    CFile f;
    ASSERT_TRUE(f.Open(CString(path), CFile::modeRead));
    bool eightBit = !c.eightBit;
    EXPECT_EQ(ReadTextFileWithBOM(f, &eightBit), CString(c.text));
    EXPECT_EQ(eightBit, c.eightBit);
  }
  WriteFileText(path, "");
  CFile f;
  ASSERT_TRUE(f.Open(CString(path), CFile::modeRead));
  bool untouched = true;
  EXPECT_TRUE(ReadTextFileWithBOM(f, &untouched).IsEmpty());
  EXPECT_TRUE(untouched);
}

TEST(TextFiles, ValidFileNames) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"con", u"_con"}, {u"COM10", u"COM10"}, {u"...", u"___"}, {u"a/b:c", u"a_b_c"},
      {u"star*", u"star*"}, {u" x\ty ", u"x_y"}, {u"q\"<>|\\", u"q_____"}, {u"lpt9", u"_lpt9"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeValidFileName(CString(c.in)), CString(c.out)) << CString(c.in).ToUtf8();
}

TEST(TextFiles, CharactersOfCodePages) {
  EXPECT_EQ(CharCodeToString(0xE9, 1252), CString(u"\u00e9"));
  EXPECT_EQ(CharCodeToString(0x263A, 0), CString(u"\u263a"));
  EXPECT_EQ(CharCodeToString(0xC0, 1251), CString(u"\u0410"));
  EXPECT_EQ(CharCodeToString(0x81, 932), CString());  // a lead byte alone
  EXPECT_EQ(CharCodeToString(0x41, 99999), CString());  // no such code page
}

// Pretends to be the image code.
struct FakeImage : IThumbnailImaging {
  static inline double scaled = 0;
  bool Load(const CString& path, int& w, int& h) override {
    if (path != u"big.png" && path != u"small.png") return false;
    w = path == u"big.png" ? 400 : 40;
    h = path == u"big.png" ? 200 : 30;
    return true;
  }
  void Scale(double f) override { scaled = f; }
  bool EncodeJpeg(int quality, std::string& bytes) override {
    bytes = "jpeg " + std::to_string(quality);
    return true;
  }
  bool EncodePng(std::string& bytes) override {
    bytes = "png";
    return true;
  }
};

TEST(TextFiles, Thumbnails) {
  std::string written;
  const ThumbnailWriter write = [&written](const std::string& bytes) {
    written = bytes;
    return true;
  };
  EXPECT_FALSE(MakeThumbnail(CString(u"big.png"), 100, 80, ThumbnailFormat::kJpeg, write));  // no image code
  SetThumbnailImagingFactory([]() -> std::unique_ptr<IThumbnailImaging> { return std::make_unique<FakeImage>(); });
  EXPECT_FALSE(MakeThumbnail(CString(u"big.png"), 0, 80, ThumbnailFormat::kJpeg, write));
  EXPECT_FALSE(MakeThumbnail(CString(u"missing.png"), 100, 80, ThumbnailFormat::kJpeg, write));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(MakeThumbnail(CString(u"big.png"), 100, 80, ThumbnailFormat::kJpeg, write));
  EXPECT_DOUBLE_EQ(FakeImage::scaled, 0.25);
  EXPECT_EQ(written, "jpeg 80");
  FakeImage::scaled = 0;
  EXPECT_TRUE(MakeThumbnail(CString(u"small.png"), 100, 80, ThumbnailFormat::kJpeg, write));
  EXPECT_EQ(FakeImage::scaled, 0);  // never enlarged
  // A writer that fails fails the thumbnail.
  EXPECT_FALSE(MakeThumbnail(CString(u"small.png"), 100, 80, ThumbnailFormat::kPng,
                             [](const std::string&) { return false; }));
  // The extension names the format; other names have none.
  struct Case {
    const char* name;
    bool known;
    ThumbnailFormat format;
  } names[] = {{"t.png", true, ThumbnailFormat::kPng},   {"T.PNG", true, ThumbnailFormat::kPng},
               {"t.jpg", true, ThumbnailFormat::kJpeg},  {"t.JPEG", true, ThumbnailFormat::kJpeg},
               {"t.gif", false, ThumbnailFormat::kJpeg}, {"png", false, ThumbnailFormat::kJpeg},
               {"a.png/t", false, ThumbnailFormat::kJpeg}};
  for (const Case& c : names) {
    SCOPED_TRACE(c.name);
    ThumbnailFormat f = ThumbnailFormat::kJpeg;
    EXPECT_EQ(ThumbnailFormatOf(CString::FromUtf8(c.name), f), c.known);
    if (c.known) {
      EXPECT_EQ(f, c.format);
    }
  }
  EXPECT_TRUE(MakeThumbnail(CString(u"small.png"), 100, 80, ThumbnailFormat::kPng, write));
  EXPECT_EQ(written, "png");
  SetThumbnailImagingFactory(nullptr);
}

}  // namespace
}  // namespace kovrin::test
