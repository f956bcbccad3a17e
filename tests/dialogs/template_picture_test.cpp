// The pictures of templates in the templates dialog: a movie template's
// and a SWF's first frame, fitted into the box with their proportions, and
// nothing (no crash) for a missing file or a SWF that is not one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "document/template_picture.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/made_metafiles.h"
#include "swf/format/executable_image.h"

namespace {

class TemplatePictures : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    m_doc.OnNewDocument();
    CDocObj* root = m_doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(400, 200);
    auto* scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    // A red band over the middle of a white stage.
    scene->AddChildTail(
        CreateRectangleShapeObject(scene, CDoubleRect(100 * 20, 50 * 20, 300 * 20, 150 * 20), CColor(255, 0, 0),
                                   CString(u"Band")));
  }
  void TearDown() override {
    SetApplicationObject(false);
    CDorvoObj::DeletePendingObjects();
  }
  static uint32_t At(const STemplatePicture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  CDorvoDoc m_doc;
  kovrin::test::TempDir m_dir;
};

TEST_F(TemplatePictures, AMovieTemplateAndASwfShowTheirFirstFrameFittedIntoTheBox) {
  const std::string qmv = m_dir.File("band.qmv"), swf = m_dir.File("band.swf");
  ASSERT_TRUE(m_doc.OnSaveDocument(CString::FromUtf8(qmv)));
  std::vector<BYTE> bytes;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m_doc.GetDocObj(), CString::FromUtf8(swf), bytes, &error)) << error.ToUtf8();
  kovrin::test::WriteFileText(swf, std::string(bytes.begin(), bytes.end()));
  for (const std::string& path : {qmv, swf}) {
    STemplatePicture picture;
    ASSERT_TRUE(RenderTemplatePicture(CString::FromUtf8(path), 160, picture)) << path;
    EXPECT_EQ(picture.width, 160) << path;
    EXPECT_EQ(picture.height, 80) << path << ": the stage's proportions";
    EXPECT_EQ(At(picture, 80, 40), 0xFFFF0000u) << path << ": the band in the middle";
    EXPECT_EQ(At(picture, 5, 5), 0xFFFFFFFFu) << path << ": the white stage";
  }
}

// The preview windows play a SWF file, and the movie a projector carries
// (read from the program as the projector reads it): a movie smaller than
// the window at its own size (the window centres it), a larger one fitted.
TEST_F(TemplatePictures, PreviewsShowASmallMovieAtItsOwnSizeAndAProjectorsMovie) {
  const std::string swf = m_dir.File("band.swf"), exe = m_dir.File("band.exe");
  std::vector<BYTE> bytes;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m_doc.GetDocObj(), CString::FromUtf8(swf), bytes, &error)) << error.ToUtf8();
  kovrin::test::WriteFileText(swf, std::string(bytes.begin(), bytes.end()));
  // A program with the movie after its image, as a projector is made.
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::vector<BYTE> program((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
  const uint64_t image = ExecutableImageEnd(program.data(), program.size());
  ASSERT_GT(image, 0u);
  program.resize(size_t(image));
  program.insert(program.end(), bytes.begin(), bytes.end());
  kovrin::test::WriteFileText(exe, std::string(program.begin(), program.end()));
  struct Case {
    std::string path;
    int box, width, height;
  };
  for (const Case& c : {Case{swf, 800, 400, 200}, Case{exe, 800, 400, 200}, Case{swf, 200, 200, 100}}) {
    CSwfPicturePlayer player;
    ASSERT_TRUE(player.OpenFile(CString::FromUtf8(c.path), c.box)) << c.path;
    STemplatePicture picture;
    player.Render(picture);
    EXPECT_EQ(picture.width, c.width) << c.path << " in " << c.box;
    EXPECT_EQ(picture.height, c.height) << c.path << " in " << c.box;
    EXPECT_EQ(At(picture, picture.width / 2, picture.height / 2), 0xFFFF0000u) << c.path << ": the band";
  }
  // A program that carries no movie shows none.
  program.resize(size_t(image));
  kovrin::test::WriteFileText(exe, std::string(program.begin(), program.end()));
  CSwfPicturePlayer none;
  EXPECT_FALSE(none.OpenFile(CString::FromUtf8(exe), 800));
}

TEST_F(TemplatePictures, AMissingOrBrokenFileHasNoPicture) {
  const std::string broken = m_dir.File("broken.swf");
  kovrin::test::WriteFileText(broken, "FWS\x08 this is no movie");
  const std::string text = m_dir.File("notes.qmv");
  kovrin::test::WriteFileText(text, "not a movie either");
  for (const std::string& path : {m_dir.File("missing.swf"), broken, text, m_dir.path()}) {
    STemplatePicture picture;
    picture.width = 3;
    EXPECT_FALSE(RenderTemplatePicture(CString::FromUtf8(path), 160, picture)) << path;
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.pixels.empty());
  }
  EXPECT_TRUE(m_services->messages.empty()) << "a picture that cannot be made is no message";
}

TEST_F(TemplatePictures, AMetafileShowsItsFiguresWithTheirBrushes) {
  // A blue square beside a green disc on white.
  kovrin::test::TEmfMaker emf;
  emf.Add(39, {1, 0, 0xFF0000, 0}).Add(37, {1}).Add(37, {int64_t(0x80000008)}).Add(43, {0, 0, 100, 100});
  emf.Add(39, {2, 0, 0x00FF00, 0}).Add(37, {2}).Add(42, {200, 0, 300, 100});
  const std::string path = m_dir.File("shapes.emf");
  const kovrin::test::MetaBytes bytes = emf.Bytes();
  kovrin::test::WriteFileText(path, std::string(bytes.begin(), bytes.end()));
  STemplatePicture picture;
  ASSERT_TRUE(RenderTemplatePicture(CString::FromUtf8(path), 150, picture));
  EXPECT_EQ(picture.width, 150);
  EXPECT_NEAR(picture.height, 50, 1) << "the drawing's proportions";
  EXPECT_EQ(At(picture, 25, 25), 0xFF0000FFu) << "the square";
  EXPECT_EQ(At(picture, 125, 25), 0xFF00FF00u) << "the disc's middle";
  EXPECT_EQ(At(picture, 75, 25), 0xFFFFFFFFu) << "white between them";
  EXPECT_EQ(At(picture, 101, 2), 0xFFFFFFFFu) << "the disc's corner is outside it";
}

}  // namespace
