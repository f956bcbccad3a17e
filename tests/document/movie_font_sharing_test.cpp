// The texts of a movie share their embedded fonts as the movie's setting
// asks: one font per face across the movie, one per scene, or one per text;
// the movie shows the same either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "text/text_obj.h"
#include "movie_compile.h"
#include "movie_render.h"

namespace movie_font_sharing_test {

namespace {

using kovrin::test::AddScene;
using kovrin::test::Compile;

// DefineFont, DefineFont2, DefineFont3 and DefineFont4 tags of an
// uncompressed movie's top level.
int CountFontTags(const std::vector<BYTE>& swf) {
  const int rectBits = swf[8] >> 3;
  size_t i = 8 + size_t((5 + 4 * rectBits + 7) / 8) + 4;
  int fonts = 0;
  while (i + 2 <= swf.size()) {
    const int header = swf[i] | (swf[i + 1] << 8);
    i += 2;
    size_t length = header & 0x3F;
    if (length == 0x3F) {
      if (i + 4 > swf.size()) break;
      length = size_t(swf[i]) | size_t(swf[i + 1]) << 8 | size_t(swf[i + 2]) << 16 | size_t(swf[i + 3]) << 24;
      i += 4;
    }
    const int code = header >> 6;
    if (code == 0) break;
    fonts += code == 10 || code == 48 || code == 62 || code == 75;
    i += length;
  }
  return fonts;
}

TEST(MovieFontSharing, TextsShareFontsAsTheMovieSaysAndLookTheSame) {
  ScopedServices<> services;
  struct Case {
    const char* name;
    int share;  // 0 disabled, 1 across the scene, 2 across the movie
    int fonts;
  };
  // Two scenes with two static texts each, all in one face, each text with
  // letters of its own.
  const Case cases[] = {{"across the movie", 2, 1}, {"across each scene", 1, 2}, {"disabled", 0, 4}};
  std::vector<std::vector<uint32_t>> pictures;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    root.SetSwfVersion(6);
    root.SetCompressSwf(0);
    root.SetStageSize(200, 100);
    root.SetShareFonts(c.share);
    const char16_t* const words[2][2] = {{u"abc", u"def"}, {u"ghi", u"jkl"}};
    for (int s = 0; s < 2; ++s) {
      CSceneObj* scene = AddScene(root, s ? u"Two" : u"One");
      int y = 200;
      for (const char16_t* word : words[s]) {
        auto* text = new CTextObj(word, scene);
        scene->AddChildTail(text);
        text->fontRuns[0].SetFaceName(u"DejaVu Sans");
        text->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 200, y, 1));
        y += 800;
      }
    }
    const std::vector<BYTE> swf = Compile(root);
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()),
                                std::string("MovieFontSharing.") + std::to_string(c.share));
    EXPECT_EQ(CountFontTags(swf), c.fonts);
    kovrin::test::TRenderedMovie movie(swf, 200, 100);
    ASSERT_TRUE(movie.Loaded());
    std::vector<uint32_t> both;
    for (int frame = 0; frame < 2; ++frame) {
      if (frame) movie.Step();
      int inked = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
          const uint32_t p = movie.Pixel(x, y);
          both.push_back(p);
          inked += p != 0xFFFFFF;
        }
      EXPECT_GT(inked, 50) << "frame " << frame << " shows its texts";
    }
    pictures.push_back(both);
  }
  for (size_t i = 1; i < pictures.size(); ++i) {
    ASSERT_EQ(pictures[i].size(), pictures[0].size());
    int differing = 0;
    for (size_t k = 0; k < pictures[0].size(); ++k) differing += pictures[i][k] != pictures[0][k];
    EXPECT_EQ(differing, 0) << cases[i].name;
  }
}

}  // namespace

}  // namespace movie_font_sharing_test
