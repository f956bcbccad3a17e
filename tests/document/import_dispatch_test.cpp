// The import dispatcher: the importer chosen by kind and extension, the
// message each failure leaves, and the import dialog with several files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document_fixtures.h"
#include "platform/resources.h"
#include "player/frame_png.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/one_scene_movie.h"
#include "document/state_list.h"
#include "text/text_obj.h"

namespace import_dispatch_test {

namespace {

using kovrin::test::TempDir;
using kovrin::test::TMovieDoc;

TEST(ImportDispatchTest, ImporterByKindAndExtension) {
  ScopedServices<> services;
  TMovieDoc doc;
  struct Case {
    int kind;
    const char* file;
    UINT message;
  };
  // 7185: nothing takes the file (or it cannot be read, as these files do
  // not exist: the sound and video importers refuse them); 200xx: the
  // importer of that kind of file was reached and refused it (20120: the
  // image importers, for files that are not there).
  const Case cases[] = {
      {2, "photo.JPG", 20120},  {2, "a.bmp", 20120},   {-1, "a.png", 20120},  {3, "picture.png", 7185},
      {2, "a.psd", 7185},       {-1, "a.PSD", 7185},   {-1, "clip.xyz", 7185}, {1, "a.txt", 7185},
      {0, "a.swf", 7185},      {4, "notes.txt", 7185}, {-1, "notes.txt", 7185}, {5, "notes.TXT", 7185},
      {4, "a.wmf", 7185},       {-1, "a.emf", 7185},  {3, "m.qmv", 7185},    {-1, "m.QBK", 7185},
      {2, "m.qmv", 7185},       {2, "a.gif", 20120},   {3, "a.gif", 20120},   {3, "missing.swf", 7185},
      {5, "a.swf", 7185},       {6, "a.swf", 7185},
  };
  for (const Case& c : cases) {
    UINT message = 7814;
    EXPECT_EQ(doc.root->ImportFile(c.kind, CString(c.file), false, message), nullptr) << c.file;
    EXPECT_EQ(message, c.message) << c.kind << " " << c.file;
    EXPECT_FALSE(LoadString(message).IsEmpty()) << message;
  }
  EXPECT_TRUE(services->messages.empty());
}

// A text file becomes a text object named after it, one paragraph a line,
// in the middle of the stage (or in the library), as one undo entry; the
// byte-order mark decides the encoding.
TEST(ImportDispatchTest, TextFilesBecomeTextObjects) {
  ScopedServices<> services;
  TempDir dir;
  struct SCase {
    const char* file;
    std::string bytes;
    bool toLibrary;
  };
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("F\0i\0r\0s\0t\0 \0\xE9\0\r\0\n\0S\0\xE9\0", 22);
  const SCase cases[] = {
      {"notes.txt", "First \xC3\xA9\r\nS\xC3\xA9", false},
      {"plain.TXT", "\xEF\xBB\xBF" "First \xC3\xA9\nS\xC3\xA9\n", false},
      {"wide.txt", utf16, true},
  };
  for (const SCase& c : cases) {
    kovrin::test::WriteFileText(dir.File(c.file), c.bytes);
    test_support::SOneSceneMovie m;
    m.root->ClearSelectionQuiet();
    m.root->SelectChild(m.scene);
    const size_t undoBefore = m.doc.GetStateList()->GetCount();
    UINT message = 0;
    CDorvoObj* made = m.root->ImportFile(5, CString::FromUtf8(dir.File(c.file)), c.toLibrary, message);
    auto* text = dynamic_cast<CTextObj*>(made);
    ASSERT_NE(text, nullptr) << c.file << " " << message;
    EXPECT_EQ(text->GetDisplayText().ToUtf8(), "First \xC3\xA9\nS\xC3\xA9") << c.file;
    EXPECT_EQ(text->GetParagraphCount(), 2) << c.file;
    EXPECT_EQ(text->GetName(), CFile::TitleOfPath(CString::FromUtf8(c.file))) << c.file;
    EXPECT_EQ(m.doc.GetStateList()->GetCount(), undoBefore + 1) << c.file;
    if (c.toLibrary) {
      EXPECT_EQ(m.scene->GetChildCount(), 0);
      EXPECT_NE(m.root->FindLibrarySymbol(text->GetName()), nullptr);
    } else {
      EXPECT_EQ(text->GetParentObj(), m.scene);
      EXPECT_TRUE(m.scene->IsChildObjectSelected(text));
      CDoubleRect box;
      text->GetBoundsInParent(box, nullptr, true);
      double w = 0, h = 0;
      m.root->GetStageSize(w, h);
      EXPECT_NEAR(box.CenterPoint().x, w * 10, 1e-6);
      EXPECT_NEAR(box.CenterPoint().y, h * 10, 1e-6);
    }
  }
}

TEST(ImportDispatchTest, ReadableSwfWithNothingToPlaceInsertsNothing) {
  ScopedServices<> services;
  TempDir dir;
  const swftest::Bytes movie = swftest::Movie(6, 1, {0x40, 0x00, 0x00, 0x00});
  kovrin::test::WriteFileText(dir.File("clip.swf"),
                              std::string(reinterpret_cast<const char*>(movie.data()), movie.size()));
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  doc.root->SetMoviePath(CString::FromUtf8(dir.File("movie.qmv")));
  UINT message = 0;
  // A relative path is the movie's folder's.
  EXPECT_EQ(doc.root->ImportFile(3, CString(u"clip.swf"), false, message), nullptr);
  EXPECT_EQ(message, 7185u);
  ASSERT_EQ(services->statusTexts.size(), 2u);
  EXPECT_EQ(services->statusTexts[0], CString::FromUtf8("Opening " + dir.File("clip.swf") + " ..."));
  EXPECT_EQ(services->statusTexts[1], CString::FromUtf8("Opened " + dir.File("clip.swf")));
}

TEST(ImportDispatchTest, AnImageFileLoadingShowsInTheStatusBar) {
  // "Opening" while the file decodes; "Opened" only when it did.
  ScopedServices<> services;
  TempDir dir;
  const uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  const std::vector<uint8_t> png = EncodeFramePng(pixels, 2, 2, 2);
  kovrin::test::WriteFileText(dir.File("dot.png"), std::string(png.begin(), png.end()));
  kovrin::test::WriteFileText(dir.File("damaged.png"), std::string(png.begin(), png.begin() + 20));
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  struct Case {
    const char* file;
    bool placed;
  };
  for (const Case& c : {Case{"dot.png", true}, Case{"damaged.png", false}}) {
    SCOPED_TRACE(c.file);
    services->statusTexts.clear();
    const std::string path = dir.File(c.file);
    UINT message = 0;
    EXPECT_EQ(doc.root->ImportFile(2, CString::FromUtf8(path), false, message) != nullptr, c.placed) << message;
    ASSERT_EQ(services->statusTexts.size(), c.placed ? 2u : 1u);
    EXPECT_EQ(services->statusTexts[0], CString::FromUtf8("Opening " + path + " ..."));
    if (c.placed) { EXPECT_EQ(services->statusTexts[1], CString::FromUtf8("Opened " + path)); }
  }
}

TEST(ImportDispatchTest, DialogImportsEveryChosenFile) {
  ScopedServices<> services;
  TMovieDoc doc;
  doc.root->SetMoviePath(CString(u"/movies/movie.qmv"));
  // Cancelled: nothing imported, nothing shown.
  EXPECT_EQ(doc.root->ImportWithDialog(2, false), nullptr);
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_TRUE(services->fileRequests[0].multiple);
  EXPECT_EQ(services->fileRequests[0].title, CString(u"Insert Image"));
  EXPECT_TRUE(services->fileRequests[0].filter.Find(CString(u"*.jpeg")) >= 0);
  EXPECT_TRUE(services->messages.empty());

  // Each failed file of several gets its own message with its path.
  services->fileAnswers.push_back({CString(u"/in/a.png"), CString(u"b.swf"), CString(u"/in/c.jpg")});
  EXPECT_EQ(doc.root->ImportWithDialog(2, true), nullptr);
  ASSERT_EQ(services->messages.size(), 3u);
  EXPECT_EQ(services->messages[0].caption, CString(u"Insert Image"));
  EXPECT_EQ(services->messages[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(services->messages[0].text, LoadString(20120) + CString(u"\n/in/a.png"));
  EXPECT_EQ(services->messages[1].text, LoadString(7185) + CString(u"\n/movies/b.swf"));
  EXPECT_FALSE(doc.root->IsImportBatchActive());
}

}  // namespace

}  // namespace import_dispatch_test
