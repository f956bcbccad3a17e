// A movie holding the library sounds and soundtracks of older movies opens
// with library sounds of the current kind in their place and sound objects
// in the place of the soundtracks, which play the same sound and export it;
// a soundtrack whose sound the library lacks stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/sound_content_objs.h"
#include "media/soundtrack_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "movie_compile.h"

namespace old_sounds_movie_test {
namespace {

// Shared by both halves of the test: one document is filled with an old-style sound and two
// soundtracks and saved, then a second document opens that file and its objects are checked and
// compiled. The helper returns the first scene among the root's children, skipping children of
// other types, or null when there is none.
CSceneObj* FirstScene(CDocObj& root) {
  for (POSITION pos = root.GetChildren().GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CSceneObj*>(root.GetChildren().GetNext(pos))) return s;
  return nullptr;
}

TEST(OldSoundsMovie, LibrarySoundsAndSoundtracksBecomeTheirCurrentKinds) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("old.qmv"));
  std::vector<short> samples(11025);
  // A sine with a peak of 9000 stays well inside the range of a short; one period is about 31
  // samples.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(std::lround(std::sin(double(i) / 5.0) * 9000));
  {
    // This scope destroys the first document before the file is opened again, so the checks below
    // see only what was saved and loaded.
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.SetSwfVersion(6);
    root.SetCompressSwf(0);
    CContentList* library = root.EnsureLibrary();
    auto* voice = new CSoundPCM();
    voice->SetName(CString(u"voice"));
    voice->SetSamples(samples, 11025, 1, 2);
    // These settings have to survive the conversion: the reopened sound is expected to be ADPCM
    // with 4 bits.
    voice->SetExportSettings(1, 4, 1, false, true);
    voice->SetParent(library);
    library->AddChildTail(voice);
    CSceneObj* scene = FirstScene(root);
    ASSERT_NE(scene, nullptr);
    // Both tracks are built alike, but only "voice" names a sound in the library. "gone" matches
    // nothing there, which is the case where the soundtrack must be kept.
    for (const char16_t* sound : {u"voice", u"gone"}) {
      auto* track = new CSoundtrackObj(scene);
      track->SetName(CString(sound) + CString(u" track"));
      track->SetSoundName(CString(sound));
      track->SetParent(scene);
      scene->AddChildTail(track);
      // The start frame 3 and duration 7 are looked for on the converted object, to show that a
      // track's effects move over with it.
      if (CEffectObj* move = ::CreateEffectForCommand(kCommandMoveEffect, &track->GetEffectList())) {
        move->SetStartFrame(3);
        move->SetDuration(7);
        track->GetEffectList().AddChildTail(move);
      }
    }
    ASSERT_TRUE(doc.OnSaveDocument(path));
    kovrin::test::WriteArtifact("qmv", kovrin::test::ReadFileBytes(dir.File("old.qmv")));
  }
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.ToUtf8();
  CDocObj& root = *again.GetDocObj();
  auto* item = dynamic_cast<CMediaContentObj*>(root.FindLibraryMedia(CString(u"voice")));
  ASSERT_NE(item, nullptr) << "the library sound is of the current kind";
  EXPECT_EQ(item->GetCharacter()->GetCompression(), CMediaCharacter::kAdpcm);
  EXPECT_EQ(item->GetCharacter()->GetAdpcmBits(), 4);
  EXPECT_EQ(item->GetCharacter()->GetMedia().GetSampleCount(), 11025);
  CSceneObj* scene = FirstScene(root);
  ASSERT_NE(scene, nullptr);
  // Still two children, so the conversion replaced the track rather than adding a sound object
  // beside it. Order counts too: the head is the converted "voice track", the tail the untouched
  // "gone track".
  ASSERT_EQ(scene->GetChildren().GetCount(), 2);
  auto* audio = dynamic_cast<CAudioObj*>(scene->GetChildren().GetHead());
  ASSERT_NE(audio, nullptr) << "the soundtrack became a sound object in its place";
  EXPECT_EQ(audio->GetName(), CString(u"voice track"));
  EXPECT_EQ(audio->GetLibraryName(), CString(u"voice"));
  // Equal pointers show that the sound object shares the library item's media core instead of
  // holding a second copy.
  EXPECT_EQ(audio->GetMediaCore().GetPointer(), item->GetMediaCore().GetPointer());
  const POSITION head = audio->GetEffectList().GetChildren().GetHeadPosition();
  auto* move = head ? dynamic_cast<CEffectObj*>(audio->GetEffectList().GetChildAt(head)) : nullptr;
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->GetStartFrame(), 3);
  EXPECT_EQ(move->GetDuration(), 7);
  auto* kept = dynamic_cast<CSoundtrackObj*>(scene->GetChildren().GetTail());
  ASSERT_NE(kept, nullptr) << "a soundtrack without its sound stays";
  EXPECT_EQ(kept->GetName(), CString(u"gone track"));

  // The export streams the sound.
  const std::vector<BYTE> swf = kovrin::test::Compile(root);
  int heads = 0;
  // Adds 1 for each stream head tag. One is expected in total, from the converted sound, so the
  // kept soundtrack must contribute none.
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) heads += t.code == SwfTag::kSoundStreamHead2;
  EXPECT_EQ(heads, 1);
  // Deletes the queued objects while the reopened document and the services, both locals of this
  // test, still exist.
  CDorvoObj::DeletePendingObjects();
}

}  // namespace
}  // namespace old_sounds_movie_test
