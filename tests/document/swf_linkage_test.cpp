// The names a foreign movie exports its clips under (ExportAssets) survive
// opening and exporting again: each named clip becomes a library symbol
// with that linkage name, written from the frame that named it even when
// no frame places it, so that the movie's attachMovie calls find it as in
// the original, and not before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"
#include "swf/character_map.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace swf_linkage_test {

namespace {

using playertest::Actions;

std::vector<uint8_t> ExportAssets(const std::vector<std::pair<int, std::string>>& names, int count = -1) {
  std::vector<uint8_t> body;
  const int n = count < 0 ? int(names.size()) : count;
  body.push_back(uint8_t(n));
  body.push_back(uint8_t(n >> 8));
  for (const auto& [id, name] : names) {
    body.push_back(uint8_t(id));
    body.push_back(uint8_t(id >> 8));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
  }
  return body;
}

// _root.attachMovie(linkage, name, depth); trace(typeof name)
Actions& AttachAndTrace(Actions& a, const std::string& linkage, const std::string& name, int depth) {
  a.PushInt(depth).PushString(name).PushString(linkage).PushInt(3);
  a.PushString("_root").Op(0x1C).PushString("attachMovie").Op(0x52).Op(0x17);
  return a.PushString(name).Op(0x1C).Op(0x44).Trace();
}

std::vector<uint8_t> Code(Actions& a) {
  std::vector<uint8_t> bytes = a.Bytes();
  bytes.push_back(0);
  return bytes;
}

std::vector<std::string> Play(const std::vector<uint8_t>& swf, int frames) {
  return playertest::TracesOver(swf, frames, true);
}

// Two clips that no frame places: "Box" exported in the first frame,
// "Late" only in the second, so that attaching it in the first fails.
std::vector<uint8_t> LinkedClipsMovie() {
  playertest::ShapeRecords records;
  records.Rect(0, 0, 400, 400);
  playertest::Movie box;
  box.Place(1, 1).ShowFrame();
  playertest::Movie m(6);
  m.Shape(1, 2, {playertest::FillStyle{0x00, 0xFF0000FF}}, {}, records);
  m.Sprite(2, box, 1).Sprite(3, box, 1);
  m.Tag(56, ExportAssets({{2, "Box"}}));
  Actions first;
  AttachAndTrace(first, "Box", "b", 1);
  AttachAndTrace(first, "Late", "l", 2);
  m.Tag(12, Code(first)).ShowFrame();
  m.Tag(56, ExportAssets({{3, "Late"}}));
  Actions second;
  AttachAndTrace(second, "Late", "l", 2);
  second.Op(0x07);
  m.Tag(12, Code(second)).ShowFrame();
  return m.Bytes(2);
}

}  // namespace

TEST(SwfLinkage, ExportedClipsKeepTheirNamesThroughImportAndExport) {
  const std::vector<uint8_t> original = LinkedClipsMovie();
  const std::vector<std::string> want = {"movieclip", "undefined", "movieclip"};
  ASSERT_EQ(Play(original, 3), want);

  kovrin::test::TempDir dir;
  const std::string in = dir.File("linked.swf");
  kovrin::test::WriteFileText(in, std::string_view(reinterpret_cast<const char*>(original.data()), original.size()));
  {
    // The reader keeps each name with the frame that gave it.
    CSwfFile file;
    ASSERT_TRUE(file.Open(CString::FromUtf8(in)));
    const std::vector<CCharacterMap::SExport>& exports = file.GetCharacterMap().Exports();
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_EQ(exports[0].id, 2);
    EXPECT_EQ(exports[0].name, CString(u"Box"));
    EXPECT_EQ(exports[0].frame, 1);
    EXPECT_EQ(exports[1].id, 3);
    EXPECT_EQ(exports[1].name, CString(u"Late"));
    EXPECT_EQ(exports[1].frame, 2);
  }

  ScopedAppProfile profile;
  ScopedServices<> services;
  services->headless = true;
  CDocObj::SetInteractive(false);
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(in), &error)) << error.ToUtf8();

  // Each exported clip is a library symbol under its linkage name.
  CDorvoObj* library = doc.GetDocObj()->GetLibrary();
  ASSERT_NE(library, nullptr);
  std::vector<std::pair<CString, int>> linked;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
    if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, library->GetChildren().GetNext(pos)))
      if (symbol->IsAssetEnabled()) linked.emplace_back(symbol->GetAssetName(), symbol->GetDefineFrame());
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_EQ(linked[0], std::make_pair(CString(u"Box"), 1));
  EXPECT_EQ(linked[1], std::make_pair(CString(u"Late"), 2));

  std::vector<BYTE> again;
  const std::string out = dir.File("again.swf");
  ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(out), again, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(again.begin(), again.end()), "SwfLinkage.again");
  kovrin::test::WriteFileText(out, std::string_view(reinterpret_cast<const char*>(again.data()), again.size()));
  {
    // Each name is written once, in the frame it was given in.
    CSwfFile file;
    ASSERT_TRUE(file.Open(CString::FromUtf8(out)));
    const std::vector<CCharacterMap::SExport>& exports = file.GetCharacterMap().Exports();
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_EQ(exports[0].name, CString(u"Box"));
    EXPECT_EQ(exports[0].frame, 1);
    EXPECT_EQ(exports[1].name, CString(u"Late"));
    EXPECT_EQ(exports[1].frame, 2);
  }
  EXPECT_EQ(Play(std::vector<uint8_t>(again.begin(), again.end()), 3), want);
}

TEST(SwfLinkage, AShortExportTagKeepsTheNamesBeforeItsEnd) {
  // The tag promises three names and holds one whole one and part of the
  // next: the movie still reads, with the whole name.
  std::vector<uint8_t> tag = ExportAssets({{2, "Box"}}, 3);
  tag.push_back(3);
  playertest::Movie box;
  box.ShowFrame();
  playertest::Movie m(6);
  m.Sprite(2, box, 1).Tag(56, tag).Place(1, 2).ShowFrame();
  const std::vector<uint8_t> bytes = m.Bytes(1);
  kovrin::test::TempDir dir;
  const std::string in = dir.File("short.swf");
  kovrin::test::WriteFileText(in, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  CSwfFile file;
  ASSERT_TRUE(file.Open(CString::FromUtf8(in)));
  ASSERT_NE(file.GetRootSprite(), nullptr);
  EXPECT_EQ(file.GetRootSprite()->GetFrameCount(), 1);
  const std::vector<CCharacterMap::SExport>& exports = file.GetCharacterMap().Exports();
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].name, CString(u"Box"));
}

}  // namespace swf_linkage_test
