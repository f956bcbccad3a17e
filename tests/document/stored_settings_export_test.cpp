// Export settings a movie stores reach what the program writes: a movie
// saved with "Class performance vs compatibility" and "Mask off-stage
// objects" is exported by the program itself (-exportSWF, no display); the
// class methods are written as the setting says, and a device-font text
// under the stage's mask is reported on the error output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "effects/types/effect_scale_letter.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"
#include "text/text_obj.h"

namespace stored_settings_export_test {
namespace {

#ifdef KOVRIN_PROGRAM

using kovrin::test::ReadFileBytes;
using kovrin::test::ReadFileText;
using kovrin::test::TempDir;

bool Contains(const std::vector<BYTE>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A new movie of one scene, saved after `set` changed it; its path.
template <class Set>
std::string SavedMovie(TempDir& dir, const std::string& name, Set set) {
  const std::string path = dir.File(name + ".qmv");
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* movie = doc.GetDocObj();
  movie->SetStageSize(120, 90);
  movie->SetCompressSwf(0);
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, movie->GetCommandTimeline());
  EXPECT_NE(scene, nullptr);
  if (scene) set(*movie, *scene);
  EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path)));
  return path;
}

struct ScriptCase {
  const char* name;
  int classPerformance;
  int maskOffStage;
};

class StoredScriptSettings : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(StoredScriptSettings, TheBatchExportWritesWhatTheMovieStores) {
  const ScriptCase& c = GetParam();
  TempDir dir;
  const std::string movie = SavedMovie(dir, "movie", [&](CDocObj& m, CSceneObj& scene) {
    m.SetSwfVersion(6);
    SMovieExportValues v;
    m.ReadExportValues(v);
    v.classPerformance = c.classPerformance;
    v.maskOffStage = c.maskOffStage;
    m.WriteExportValues(v);
    EXPECT_TRUE(scene.SetScriptText(CString(u"class W {\n function W() {}\n function m(x) { return x; }\n}\n"), false));
    auto* text = new CTextObj(u"score", &scene);
    text->SetDynamicText();
    text->SetUseDeviceFonts(true);
    scene.AddChildTail(text);
  });
  const std::string swfPath = dir.File("out.swf"), errors = dir.File("errors.txt");
  const std::string run = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + KOVRIN_PROGRAM + " -exportSWF " + movie +
                          " " + swfPath + " > /dev/null 2> " + errors;
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  const std::vector<BYTE> swf = ReadFileBytes(swfPath);
  ASSERT_GE(swf.size(), 8u);
  kovrin::test::WriteArtifact(".swf", swf, std::string("StoredScriptSettings.") + c.name);
  swftest::CheckProducedSwf(swf, std::string("StoredScriptSettings.") + c.name);
  // "Slow, but most compatible" runs each method through a wrapper that
  // applies the body's function: the name "apply" is in the code.
  EXPECT_EQ(Contains(swf, std::string("apply\0", 6)), c.classPerformance == 1);
  EXPECT_TRUE(Contains(swf, std::string("prototype\0", 10))) << "the class is written";
  const std::string reported = ReadFileText(errors);
  EXPECT_EQ(reported.find("'Mask off-stage objects' option") != std::string::npos, c.maskOffStage == 1) << reported;
}

INSTANTIATE_TEST_SUITE_P(Movies, StoredScriptSettings,
                         ::testing::Values(ScriptCase{"FastUnmasked", 0, 0}, ScriptCase{"SlowMasked", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });


// "Text effects use": with texts defined as text, the letters of a text
// with a per-letter effect go out as glyph shapes ("Shapes") or as
// one-letter texts ("Letters").
class StoredTextEffectsUse : public ::testing::TestWithParam<int> {};

TEST_P(StoredTextEffectsUse, DecidesWhatTheLettersOfATextEffectAre) {
  const int use = GetParam();
  TempDir dir;
  const std::string movie = SavedMovie(dir, "movie", [&](CDocObj& m, CSceneObj& scene) {
    m.SetSwfVersion(8);
    SMovieExportValues v;
    m.ReadExportValues(v);
    v.textDefinedAs = 0;
    v.textEffectsUse = use;
    m.WriteExportValues(v);
    auto* text = new CTextObj(u"Hi", nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 24;
    text->InvalidateLayout();
    scene.AddChildTail(text);
    auto* effect = new CEffectScaleLetter(&text->GetEffectList());
    effect->SetDurationRaw(10);
    text->AddEffect(effect);
    EXPECT_TRUE(text->HasTextEffect());
  });
  const std::string swfPath = dir.File("out.swf");
  const std::string run = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + KOVRIN_PROGRAM + " -exportSWF " + movie +
                          " " + swfPath + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  const std::vector<BYTE> swf = ReadFileBytes(swfPath);
  kovrin::test::WriteArtifact(".swf", swf, use ? "StoredTextEffectsUse.Shapes" : "StoredTextEffectsUse.Letters");
  swftest::CheckProducedSwf(swf, use ? "StoredTextEffectsUse.Shapes" : "StoredTextEffectsUse.Letters");
  int texts = 0, shapes = 0;
  std::function<void(const std::vector<kovrin::test::SSwfTagNode>&)> count =
      [&](const std::vector<kovrin::test::SSwfTagNode>& tags) {
        for (const auto& t : tags) {
          if (t.code == 11 || t.code == 33) ++texts;
          if (t.code == 2 || t.code == 22 || t.code == 32 || t.code == 83) ++shapes;
          count(t.children);
        }
      };
  count(kovrin::test::ParseSwfMovieTags(swf));
  if (use == 1) {
    EXPECT_EQ(texts, 0);
    EXPECT_GE(shapes, 2) << "one glyph shape a letter";
  } else {
    EXPECT_GE(texts, 2) << "one text a letter";
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, StoredTextEffectsUse, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? std::string("Shapes") : std::string("Letters"); });

#endif

}  // namespace
}  // namespace stored_settings_export_test
