// The export version a movie derives when it stores none: SWF 6 as soon as
// something in it needs SWF 6 (with the reason the messages name), else 4;
// the version setter that leaves an effective version alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/external_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "text/text_obj.h"
#include "support/one_scene_movie.h"

namespace movie_version_test {

namespace {

// Each test builds a fresh one-scene movie whose red rectangle needs nothing beyond SWF 4, then
// adds content and asks the root which version results. The constructor ends by storing -1, so
// GetSwfVersion has to derive its answer from the content. The table test walks through constructs
// that do or do not need 6, and the last test uses the same movie to tell the stored version from
// the effective one.
struct SVersionMovie : test_support::SOneSceneMovie {
  SVersionMovie() {
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0), CString(u"red")));
    root->SetSwfVersion(-1);
  }

  // A masked clip whose mask (its first child) `mask` makes.
  CSpriteObj* MaskedClip(const std::function<CDorvoObj*(CSpriteObj*)>& mask) {
    auto* clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"window"));
    // The callback only creates the mask with the clip as its parent; adding it is left to this
    // function, which must do so before the "seen" rectangle so that the mask is the first child.
    // The name given here replaces the callback's own, such as "m", and is the one the reason is
    // searched for.
    CDorvoObj* first = mask(clip);
    first->SetName(CString(u"mask"));
    clip->AddChildTail(first);
    clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 90, 90), CColor(1, 2, 3), CString(u"seen")));
    clip->SetMasked(true);
    return clip;
  }
};

class MovieVersionTest : public ::testing::Test {
 protected:
  ScopedServices<> services;
};

TEST_F(MovieVersionTest, AStoredMinusOneDerivesSixFromWhatTheMovieUses) {
  struct SCase {
    const char* what;
    std::function<void(SVersionMovie&)> build;
    int version;
    // A string resource id; the loaded text must open the reason.
    UINT reason;  // 0: none
    const char16_t* path;
  };
  const std::vector<SCase> cases = {
      {"shapes only", [](SVersionMovie&) {}, 4, 0, nullptr},
      {"external media", [](SVersionMovie& m) {
         auto* media = new CExternalObj(m.scene);
         m.scene->AddChildTail(media);
         media->SetName(CString(u"stream"));
       },
       6, 7776, u"stream"},
      {"a plain graphic mask", [](SVersionMovie& m) {
         m.MaskedClip([](CSpriteObj* clip) {
           return CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 50, 50), CColor(0, 0, 0), CString(u"m"));
         });
       },
       4, 0, nullptr},
      {"a clip as mask", [](SVersionMovie& m) {
         m.MaskedClip([](CSpriteObj* clip) { return new CSpriteObj(clip, false); });
       },
       6, 7774, u"mask"},
      {"text beyond the code page", [](SVersionMovie& m) {
         auto* text = new CTextObj(u"\u041c\u0438\u0440", m.scene);
         m.scene->AddChildTail(text);
         text->SetName(CString(u"greeting"));
       },
       6, 7775, u"greeting"},
      {"text of the code page", [](SVersionMovie& m) {
         auto* text = new CTextObj(u"caf\u00e9", m.scene);
         m.scene->AddChildTail(text);
       },
       4, 0, nullptr},
      {"an object inside a class", [](SVersionMovie& m) {
         auto* clip = new CSpriteObj(m.scene, false);
         m.scene->AddChildTail(clip);
         clip->SetName(CString(u"ball"));
         // The class script makes the clip itself a class, so the rectangle added below becomes an
         // object inside it. The reason is expected to name the clip, "ball".
         clip->SetScriptText(CString(u"class kov.Ball {\n  function Ball() {\n  }\n}\n"), false);
         clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 50, 50), CColor(0, 0, 0), CString(u"face")));
       },
       6, 7772, u"ball"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SVersionMovie m;
    c.build(m);
    EXPECT_EQ(m.root->GetSwfVersion(), c.version);
    EXPECT_EQ(m.root->HasSwf6Reason(), c.reason != 0);
    EXPECT_EQ(m.root->IsSwfVersionSufficient(), true);
    if (c.reason == 0) continue;
    // GetSwf6Reason is static and takes no movie, so only the order of calls ties its text to this
    // one: read it right after the queries above.
    const CString reason = CDocObj::GetSwf6Reason();
    // Find returning 0 means the reason starts with the resource text; the results above 0 below
    // put a line break and the object's path after it.
    EXPECT_EQ(reason.Find(LoadString(c.reason)), 0) << reason.ToUtf8();
    EXPECT_GT(reason.Find(CString(u"\n")), 0);
    EXPECT_GT(reason.Find(CString(c.path)), 0) << reason.ToUtf8();
    // A movie that needs 6 and is told to export 5 cannot carry it.
    m.root->SetSwfVersion(5);
    EXPECT_FALSE(m.root->IsSwfVersionSufficient());
  }
}

TEST_F(MovieVersionTest, SettingTheEffectiveVersionStoresNothing) {
  SVersionMovie m;
  auto* media = new CExternalObj(m.scene);
  m.scene->AddChildTail(media);
  ASSERT_EQ(m.root->GetSwfVersion(), 6);
  // The setter returns the effective version from before the call. Here 6 is already derived, so
  // -1 stays stored and the version keeps following the content.
  EXPECT_EQ(m.root->SetSwfVersion(6), 6);
  EXPECT_EQ(m.root->GetStoredSwfVersion(), -1);
  EXPECT_EQ(m.root->SetSwfVersion(8), 6);
  EXPECT_EQ(m.root->GetStoredSwfVersion(), 8);
  // Returns the 8 that was in force until now; with -1 stored again, the external media brings the
  // derived 6 back.
  EXPECT_EQ(m.root->SetSwfVersion(-1), 8);
  EXPECT_EQ(m.root->GetSwfVersion(), 6);
}

}  // namespace

}  // namespace movie_version_test
