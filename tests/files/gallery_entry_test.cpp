// Gallery entries: the picture that stands for a file, the icon of a file
// without one, and what the description file beside it says; and the
// description files themselves (encodings, keys, bad lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/gallery_entry.h"
#include "files/template_info.h"
#include "support/artifacts.h"

namespace {

// Checks how description files are parsed and how a gallery entry picks its thumbnail, icon and
// texts. The first test passes bytes straight to the parser to cover encodings and malformed
// lines; the second fills a temporary folder with dummy files before it constructs any entry,
// because an entry looks beside its own file for a picture and a description. The dummies hold a
// few letters, so the expected results depend on file names and extensions, not on picture data.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

CString Path(const kovrin::test::TempDir& dir, const char* name) { return CString::FromUtf8(dir.File(name)); }

TEST(TemplateInfoFile, KeysAreTrimmedAndLowerCasedInEveryEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // "Open = a.qmv" and "thumbBorder=5" in each form.
  const std::string utf16le("\xFF\xFEO\0p\0e\0n\0 \0=\0 \0a\0.\0q\0m\0v\0\r\0\n\0t\0h\0u\0m\0b\0B\0o\0r\0d\0e\0r\0=\0\x35\0", 56);
  // Swaps the two bytes of each unit, mark included: FF FE becomes FE FF. The source string needs
  // its explicit length of 56 (2 for the mark, 27 characters of 2 bytes), since its first zero
  // byte would otherwise end it.
  std::string utf16be;
  for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
    utf16be += utf16le[i + 1];
    utf16be += utf16le[i];
  }
  const Case cases[] = {
      {"plain", "Open = a.qmv\r\nthumbBorder=5\n"},
      {"utf-8 mark", "\xEF\xBB\xBFOpen = a.qmv\nthumbBorder=5"},
      {"lines ended by LF CR", "Open = a.qmv\n\rthumbBorder=5\n\r"},
      {"utf-16le", utf16le},
      {"utf-16be", utf16be},
  };
  for (const Case& c : cases) {
    const auto entries = TemplateInfoFile::Parse(c.bytes);
    ASSERT_EQ(entries.size(), 2u) << c.what;
    EXPECT_EQ(entries.at(CString(u"open")), u"a.qmv") << c.what;
    EXPECT_EQ(entries.at(CString(u"thumbborder")), u"5") << c.what;
  }
  // Five lines leave two entries: the line without an equals sign and the one with an empty key
  // are dropped, key and KEY fold into one, and an empty value is kept.
  const auto odd = TemplateInfoFile::Parse("no equals sign\n=starts with equals\nkey=first\nKEY=second\nempty=\n");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd.at(CString(u"key")), u"second") << "a later line wins";
  EXPECT_EQ(odd.at(CString(u"empty")), u"");
  TemplateInfoFile missing(u"/nonexistent/none.qpj");
  CString value;
  EXPECT_FALSE(missing.Lookup(u"open", value));
  // Loaded means that reading was tried, not that a file was found.
  EXPECT_TRUE(missing.IsLoaded());
}

TEST(GalleryEntry, PicturesIconsAndTheDescriptionBesideAFile) {
  kovrin::test::TempDir dir;
  Write(dir.File("photo.png"), "png");
  Write(dir.File("banner.qmv"), "movie");
  Write(dir.File("banner.jpg"), "jpg");
  Write(dir.File("banner.gif"), "gif");
  Write(dir.File("plain.qmv"), "movie");
  Write(dir.File("song.mp3"), "mp3");
  Write(dir.File("notes.dat"), "x");
  // There is no site.png beside this file, so the picture can come only from the thumbnail key,
  // whose backslash must become a folder separator.
  Write(dir.File("site.qpj"), "open=site.qmv\nthumbnail=pictures\\site.png\n");
  std::filesystem::create_directories(dir.File("pictures"));
  Write(dir.File("pictures/site.png"), "png");
  Write(dir.File("plain.qpj"),
        "project=My Site\npreview=intro\ndescription=about.html\ndescriptiontext=Hello\nthumbborder=7\n");

  struct Case {
    const char* file;
    bool look;
    int kind;
    const char* thumbnail;  // relative to the folder
    bool valid;
    int icon;
  };
  // A kind of -1 leaves the icon to the extension; notes.dat shows a given kind deciding it
  // instead.
  const Case cases[] = {
      {"photo.png", false, -1, "photo.png", true, GalleryEntry::kIconOther},
      {"banner.qmv", true, -1, "banner.jpg", true, GalleryEntry::kIconMovie},
      {"banner.qmv", false, -1, "banner.qmv", true, GalleryEntry::kIconMovie},
      {"plain.qmv", true, -1, "plain.qmv", true, GalleryEntry::kIconMovie},
      {"song.mp3", true, -1, "song.mp3", true, GalleryEntry::kIconSound},
      {"notes.dat", false, GalleryEntry::kKindText, "notes.dat", true, GalleryEntry::kIconText},
      {"notes.dat", false, GalleryEntry::kKindVideo, "notes.dat", true, GalleryEntry::kIconVideo},
      {"site.qpj", true, -1, "pictures/site.png", true, GalleryEntry::kIconProject},
      {"gone.wav", true, GalleryEntry::kKindAudio, "gone.wav", false, GalleryEntry::kIconSound},
  };
  for (const Case& c : cases) {
    GalleryEntry e(c.kind, Path(dir, c.file), c.look);
    EXPECT_EQ(e.GetThumbnailPath(), Path(dir, c.thumbnail)) << c.file;
    EXPECT_EQ(e.IsValid(), c.valid) << c.file;
    EXPECT_EQ(e.GetIcon(), c.icon) << c.file;
  }

  GalleryEntry plain(Path(dir, "plain.qmv"), true, CString(), u"note", -1);
  EXPECT_EQ(plain.GetCaption(), u"plain") << "the name part when no caption is given";
  EXPECT_EQ(plain.GetComment(), u"note");
  EXPECT_EQ(plain.GetProject(), u"My Site");
  EXPECT_EQ(plain.GetPreview(), Path(dir, "intro.swf"));
  // The extension is replaced, so about.html comes back as about.htm, just as intro gains .swf.
  EXPECT_EQ(plain.GetDescription(), Path(dir, "about.htm"));
  EXPECT_EQ(plain.GetDescriptionText(), u"Hello");
  EXPECT_EQ(plain.GetThumbnailBorder(), 7);
  GalleryEntry photo(Path(dir, "photo.png"), false, u"Mine", CString(), -1);
  EXPECT_EQ(photo.GetCaption(), u"Mine");
  EXPECT_EQ(photo.GetThumbnailBorder(), 3) << "no description file";
  EXPECT_TRUE(photo.GetOpen().IsEmpty());
}

}  // namespace
