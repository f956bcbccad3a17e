// A movie opened from a SWF keeps its scripts as text when saved: loaded into
// a fresh document, the text becomes events again and the export writes the
// same frames, frame actions, clip actions and button handlers as the export
// made right after the import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/script_bridge.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "../swf/swf_test_util.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace saved_scripts_test {

namespace {

using namespace swfbytes;
using swftest::Put32;

// A movie clip (a square inside) placed with a load and an enterFrame
// handler.
Bytes PlaceWithClipActions(int depth, int id) {
  Bytes body;
  body.push_back(BYTE(0x80 | 0x02 | 0x04));
  Put16(body, unsigned(depth));
  Put16(body, unsigned(id));
  Append(body, Translation(40, 40));
  Put16(body, 0);
  Put32(body, 0x3);
  // load: n = "1"; stop()
  const Bytes load = {0x96, 0x06, 0x00, 0x00, 'n', 0x00, 0x00, '1', 0x00, 0x1D, 0x07, 0x00};
  Put32(body, 0x1);
  Put32(body, unsigned(load.size()));
  Append(body, load);
  // enterFrame: play()
  Put32(body, 0x2);
  Put32(body, 2);
  Append(body, {0x06, 0x00});
  Put32(body, 0);
  Bytes tag;
  PutTag(tag, 26, body, true);
  return tag;
}

// DefineButton2 with one state record and a release handler (NextFrame).
Bytes ButtonWithReleaseHandler(int id, int shape) {
  Bytes body;
  Put16(body, unsigned(id));
  body.push_back(0);
  Bytes records;
  records.push_back(0x0F);
  Put16(records, unsigned(shape));
  Put16(records, 1);
  Append(records, Translation(0, 0));
  records.push_back(0x00);  // colour transform without terms
  records.push_back(0);
  Put16(body, unsigned(2 + records.size()));
  Append(body, records);
  Put16(body, 0);
  Put16(body, 0x0008);
  Append(body, {0x04, 0x00});
  Bytes tag;
  PutTag(tag, 34, body, true);
  return tag;
}

std::vector<BYTE> ExportOf(CDorvoDoc& doc, const std::string& out) {
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(out), swf, &error)) << error.ToUtf8();
  return swf;
}

TEST(SavedScriptsTest, ScriptsOfAnImportedMovieExportTheSameAfterSaveAndLoad) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const Bytes movie = swftest::Movie(
      6, 2,
      Join({Square(1, 10, 20, 100), Sprite(2, 1, Join({Place(1, 1, 0, 0), ShowFrame(), End()})),
            ButtonWithReleaseHandler(3, 1), PlaceWithClipActions(1, 2), Place(2, 3, 200, 0),
            DoAction({0x96, 0x06, 0x00, 0x00, 'k', 0x00, 0x00, '2', 0x00, 0x1D}), ShowFrame(),
            DoAction({0x07}), ShowFrame(), End()}));
  const std::string path = dir.File("scripts.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

  std::vector<BYTE> before;
  {
    CDorvoDoc doc;
    ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
    before = ExportOf(doc, dir.File("before.swf"));
    CString error;
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(dir.File("movie.qmv")), &error)) << error.ToUtf8();
  }
  {
    // What the movie exports as when its scripts do not become events.
    IScriptFrontEnd none;
    IScriptFrontEnd* installed = SetScriptFrontEnd(&none);
    CDorvoDoc bare;
    CString error;
    EXPECT_TRUE(bare.OnOpenDocument(CString::FromUtf8(dir.File("movie.qmv")), &error)) << error.ToUtf8();
    const std::vector<BYTE> without = ExportOf(bare, dir.File("bare.swf"));
    SetScriptFrontEnd(installed);
    EXPECT_LT(without.size() + 100, before.size());
  }
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(CString::FromUtf8(dir.File("movie.qmv")), &error)) << error.ToUtf8();
  const std::vector<BYTE> after = ExportOf(loaded, dir.File("after.swf"));
  ASSERT_FALSE(after.empty());
  swftest::CheckProducedSwf(swftest::Bytes(after.begin(), after.end()),
                            "SavedScriptsTest.ScriptsOfAnImportedMovieExportTheSameAfterSaveAndLoad");
  const std::string saved = kovrin::test::ReadFileText(dir.File("movie.qmv"));
  kovrin::test::WriteArtifact(".qmv", saved);

  // The movie's scripts were all compiled: the same bytes as before saving.
  EXPECT_EQ(after, before);
  CSwfFile again;
  ASSERT_TRUE(again.OpenMemory(after.data(), after.size(), CString(u"after.swf")));
  ASSERT_EQ(again.GetRootSprite()->GetFrames().size(), 2u);
  EXPECT_FALSE(again.GetRootSprite()->GetFrames()[1]->GetActions().empty());
}

}  // namespace

}  // namespace saved_scripts_test
