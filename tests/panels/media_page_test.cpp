// The sound page on files written by the test: importing a WAV file into a
// sound object, reading it again after the file changed, and files that
// cannot be read (the media stays, the user is told why, nothing is
// recorded for a refused import).
#include <gtest/gtest.h>

#include <string>

#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "panel_fixtures.h"
#include "properties/pages/media_page.h"
#include "support/artifacts.h"

namespace {

using panels_test::Movie;

void WriteWav(const std::string& path, double seconds) {
  kovrin::test::WriteFileText(path, panels_test::ToneWav(seconds));
}

struct SoundMovie : Movie {
  SoundMovie() {
    audio = new CAudioObj(scene);
    audio->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    scene->AddChildTail(audio);
  }
  double Seconds() {
    auto* c = dynamic_cast<CMediaCharacter*>(audio->GetMediaCore().GetPointer());
    return c ? c->GetMedia().GetAudioDuration() : -1;
  }
  ScopedServices<ScriptedServices> answers;
  kovrin::test::TempDir dir;
  CAudioObj* audio = nullptr;
};

TEST(MediaPage, ImportThenReloadAfterTheFileChanged) {
  SoundMovie movie;
  const std::string wav = movie.dir.path() + "/tone.wav";
  WriteWav(wav, 1.0);
  ASSERT_EQ(media_page::Streams({movie.scene, movie.audio}).size(), 1u);
  const int before = movie.UndoCount();
  ASSERT_TRUE(media_page::Import(&movie.doc, {movie.audio}, CString::FromUtf8(wav)));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_NEAR(movie.Seconds(), 1.0, 0.01);
  const CString info = media_page::InfoText(*movie.audio);
  EXPECT_GE(info.Find(CString(u"tone.wav")), 0) << info.ToUtf8();
  EXPECT_GE(info.Find(CString(u"8000 Hz, mono")), 0) << info.ToUtf8();
  // The file grows to two seconds: a reload reads it again.
  WriteWav(wav, 2.0);
  ASSERT_TRUE(media_page::Reload(&movie.doc, {movie.audio}));
  EXPECT_NEAR(movie.Seconds(), 2.0, 0.01);
  EXPECT_EQ(movie.UndoCount(), before + 2);
  EXPECT_TRUE(movie.answers->messages.empty());
}

TEST(MediaPage, UnreadableFilesKeepTheMediaAndSayWhy) {
  SoundMovie movie;
  const std::string wav = movie.dir.path() + "/tone.wav";
  WriteWav(wav, 1.0);
  ASSERT_TRUE(media_page::Import(&movie.doc, {movie.audio}, CString::FromUtf8(wav)));
  const int before = movie.UndoCount();
  // Not a sound: refused, nothing recorded.
  const std::string junk = movie.dir.path() + "/junk.wav";
  kovrin::test::WriteFileText(junk, "this is no sound at all");
  EXPECT_FALSE(media_page::Import(&movie.doc, {movie.audio}, CString::FromUtf8(junk)));
  EXPECT_EQ(movie.UndoCount(), before);
  ASSERT_EQ(movie.answers->messages.size(), 1u);
  EXPECT_GE(movie.answers->messages[0].text.Find(CString(u"Error reading file: junk.wav")), 0);
  // The source file is damaged: the reload keeps the old sound.
  kovrin::test::WriteFileText(wav, "RIFF");
  EXPECT_FALSE(media_page::Reload(&movie.doc, {movie.audio}));
  EXPECT_NEAR(movie.Seconds(), 1.0, 0.01);
  EXPECT_EQ(movie.answers->messages.size(), 2u);
}

}  // namespace
