// The program's export switches end to end: a movie made in memory and
// saved, exported by the program itself without a display to SWF and to an
// HTML page, the SWF checked by the outside checker, read back by our reader
// and played by the built-in player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "swf/swf_file.h"
#include "model/scene_obj.h"
#include "text/text_obj.h"

namespace command_line_export_test {

#ifdef KOVRIN_PROGRAM

namespace {

using kovrin::test::TempDir;

class CountingSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view) override {}
  void Report(std::string_view text, bool isError, bool) override {
    if (isError) errors.emplace_back(text);
  }
  std::vector<std::string> errors;
};

// Runs the program with no display at all; answers its exit status.
int RunProgram(const std::vector<std::string>& args) {
  ProcessRequest request;
  request.argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KOVRIN_PROGRAM};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.wait = true;
  const ProcessResult result = SpawnProcess(request);
  EXPECT_TRUE(result.started) << result.error;
  return result.exitCode;
}

struct MovieCase {
  const char* name;
  int version;
  bool compress;
  // The support clips the movie asks for (mouse and maths need SWF 4).
  bool supportClips;
};

class CommandLineExportTest : public ::testing::TestWithParam<MovieCase> {};

TEST_P(CommandLineExportTest, ExportsSwfAndPageThatPlay) {
  const MovieCase& c = GetParam();
  TempDir dir;
  const std::string moviePath = dir.File("movie.qmv");
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* movie = doc.GetDocObj();
    movie->SetStageSize(160, 120);
    movie->SetFrameRate(24);
    movie->SetBackgroundColor(CColor(0x20, 0x80, 0xC0));
    movie->SetSwfVersion(c.version);
    movie->SetCompressSwf(c.compress ? 1 : 0);
    movie->SetGlobalMouseProperties(c.supportClips ? 1 : 0);
    movie->SetSharedMathLibrary(c.supportClips ? 1 : 0);
    movie->SetPhysicsSupport(c.supportClips ? 1 : 0);
    movie->SetHtmlQuality(CString(u"best"));
    movie->SetHtmlLoop(false);
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(moviePath)));
  }
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(moviePath), std::string("CommandLineExport.") + c.name);

  // The switch before and after the file name, in any case.
  ASSERT_EQ(RunProgram({"-exportSWF", moviePath, dir.File("out.swf")}), 0);
  ASSERT_EQ(RunProgram({moviePath, "-EXPORThtml", dir.File("page.html")}), 0);

  const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(dir.File("out.swf"));
  ASSERT_GE(swf.size(), 8u);
  EXPECT_EQ(swf[0], c.compress ? 'C' : 'F');
  EXPECT_EQ(swf[3], c.version);
  swftest::CheckProducedSwf(swf, std::string("CommandLineExport.") + c.name);

  // The page names its SWF, written beside it with the same bytes, and
  // carries the movie's publishing parameters.
  const std::string page = kovrin::test::ReadFileText(dir.File("page.html"));
  kovrin::test::WriteArtifact(".html", page, std::string("CommandLineExport.") + c.name);
  EXPECT_NE(page.find("page.swf"), std::string::npos) << page;
  EXPECT_NE(page.find("value=\"best\""), std::string::npos) << page;
  EXPECT_NE(page.find("<param name=\"loop\" value=\"false\">"), std::string::npos) << page;
  EXPECT_EQ(page.find("[["), std::string::npos);
  EXPECT_EQ(kovrin::test::ReadFileBytes(dir.File("page.swf")), swf);

  // Our reader sees the movie's settings.
  CSwfFile file;
  ASSERT_TRUE(file.Open(CString::FromUtf8(dir.File("out.swf"))));
  EXPECT_EQ(file.GetSwfVersion(), c.version);
  EXPECT_EQ(file.GetFrameRate(), 24 * 256);
  EXPECT_EQ(file.GetFrameRect(), CRect(0, 0, 160 * 20, 120 * 20));
  EXPECT_GE(file.GetFrameCount(), 1);

  // The built-in player loads and plays it: the stage shows the background
  // and the support clips' scripts run without an error.
  NativePlayerWnd player;
  CountingSink sink;
  player.SetMessageSink(&sink);
  player.SetClientRect({0, 160, 0, 120});
  std::vector<uint32_t> pixels(160 * 120, 0);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = 160;
  target.height = 120;
  target.stride = 160;
  player.target = &target;
  ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "out.swf"));
  EXPECT_EQ(player.RootVersion(), c.version);
  for (int i = 0; i < 3; ++i) player.DoFrame();
  player.RenderArea({0, 160, 0, 120});
  EXPECT_EQ(pixels[60 * 160 + 80] & 0xFFFFFFu, 0x2080C0u);
  EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();

  // The same movie exports the same bytes again.
  ASSERT_EQ(RunProgram({"-exportswf", moviePath, dir.File("again.swf")}), 0);
  EXPECT_EQ(kovrin::test::ReadFileBytes(dir.File("again.swf")), swf);
}

INSTANTIATE_TEST_SUITE_P(Movies, CommandLineExportTest,
                         ::testing::Values(MovieCase{"Swf4SupportClips", 4, false, true},
                                           MovieCase{"Swf6Compressed", 6, true, false},
                                           MovieCase{"Swf8", 8, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program exports a text field's font naming the language of its
// characters (Latin for these), as the text services it starts with tell;
// without them the byte says nothing.
TEST(CommandLineExportText, AnEmbeddedFontNamesTheLanguageOfItsCharacters) {
  TempDir dir;
  const std::string moviePath = dir.File("text.qmv");
  {
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    root.SetSwfVersion(6);
    root.SetCompressSwf(0);
    root.SetStageSize(200, 100);
    auto* scene = new CSceneObj(&root);
    root.AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    auto* text = new CTextObj(u"Hello", scene);
    scene->AddChildTail(text);
    text->SetDynamicText();
    text->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 200, 400, 1));
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(moviePath)));
  }
  ASSERT_EQ(RunProgram({"-exportSWF", moviePath, dir.File("text.swf")}), 0);
  const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(dir.File("text.swf"));
  kovrin::test::WriteArtifact(".swf", swf, "CommandLineExportText.Language");
  ASSERT_GE(swf.size(), 21u);
  ASSERT_EQ(swf[0], 'F');
  // The DefineFont2 tags of the top level: id, flags, then the language
  // code.
  std::vector<int> languages;
  size_t i = 8 + size_t((5 + 4 * (swf[8] >> 3) + 7) / 8) + 4;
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
    if (code == 0 || i + length > swf.size()) break;
    if (code == 48 && length > 3) languages.push_back(swf[i + 3]);
    i += length;
  }
  EXPECT_EQ(languages, std::vector<int>{1});
}

// Files that once ended the export by a fault or gave a file a player
// cannot read: each exports with status 0 to an SWF the checker passes.
// A morph whose outlines have different edge counts (its tag must pair the
// start's edge records with the end's one by one), and an MP3 behind a
// damaged ID3 header whose frames change from two channels to one.
TEST(CommandLineExportFaults, FilesThatBrokeTheExportExportWhole) {
  struct Case {
    const char* name;
    const char* file;
  };
  for (const Case& c : {Case{"MorphOfUnequalEdgeCounts", "document/morph_unequal_edge_counts.qmv"},
                        Case{"Mp3ChannelsChange", "document/mp3_channels_change_mid_stream.mp3"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string input = kovrin::test::DataPath(c.file);
    ASSERT_EQ(RunProgram({"-exportSWF", input, dir.File("out.swf")}), 0);
    const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(dir.File("out.swf"));
    swftest::CheckProducedSwf(swf, std::string("CommandLineExportFaults.") + c.name);
  }
}

}  // namespace

#endif

}  // namespace command_line_export_test
