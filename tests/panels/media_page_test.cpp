// The sound page on files written by the test: importing a WAV file into a
// sound object, reading it again after the file changed, and files that
// cannot be read (the media stays, the user is told why, nothing is
// recorded for a refused import).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/audio_obj.h"
#include "media/external_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/video_obj.h"
#include "panel_fixtures.h"
#include "panels/trees/object_tree_model.h"
#include "support/video_files.h"
#include "properties/library/content_editing.h"
#include "properties/pages/media_page.h"
#include "properties/undo_history.h"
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
  CString LastLabel() {
    const auto entries = undo_history::Read(&doc);
    return entries.empty() ? CString() : entries.back().label;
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

struct VideoMovie : Movie {
  VideoMovie() {
    for (CVideoObj*& v : videos) {
      v = new CVideoObj(scene);
      v->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
      scene->AddChildTail(v);
    }
  }
  // The scene's videos (an undo puts new objects in place of the old).
  std::vector<CMediaStreamObj*> Streams() {
    CDorvoObj* now = root->GetChildren().IsEmpty() ? nullptr : root->GetChildren().GetHead();
    std::vector<CDorvoObj*> all;
    if (now)
      for (POSITION p = now->GetChildren().GetHeadPosition(); p;) all.push_back(now->GetChildren().GetNext(p));
    return media_page::Streams(all);
  }
  static CMediaCharacter* Of(CMediaStreamObj* s) {
    return dynamic_cast<CMediaCharacter*>(s->GetMediaCore().GetPointer());
  }
  CVideoObj* videos[2] = {};
};

TEST(MediaPage, VideoSettingsReadMixedAndApplyWithinRangeAsOneEntry) {
  VideoMovie movie;
  std::vector<CMediaStreamObj*> streams = movie.Streams();
  ASSERT_EQ(streams.size(), 2u);
  VideoMovie::Of(streams[1])->SetQuality(40);
  media_page::VideoSettingsValues v = media_page::ReadVideoSettings(streams);
  EXPECT_EQ(v.videos, 2);
  EXPECT_TRUE(v.codec.Is(CMediaCharacter::kCodecH263));
  EXPECT_FALSE(v.quality.determined);
  EXPECT_TRUE(v.exhaustiveSearch.Is(false));

  // Each edit: what is stored, by field; values out of range are clamped.
  struct Case {
    const char* what;
    void (*set)(media_page::VideoSettingsEdits&);
    bool (*stored)(const CMediaCharacter&);
  } cases[] = {
      {"exhaustive search", [](media_page::VideoSettingsEdits& e) { e.exhaustiveSearch = true; },
       [](const CMediaCharacter& c) { return c.IsDeepMotion(); }},
      {"quality above 100", [](media_page::VideoSettingsEdits& e) { e.quality = 250; },
       [](const CMediaCharacter& c) { return c.GetQuality() == 100; }},
      {"bit rate below 1", [](media_page::VideoSettingsEdits& e) { e.bitRate = -5; },
       [](const CMediaCharacter& c) { return c.GetBitRate() == 1; }},
      {"key frames not a number", [](media_page::VideoSettingsEdits& e) { e.keyframeSeconds = std::nan(""); },
       [](const CMediaCharacter& c) { return c.GetKeyframeInterval() == 1.0; }},
      {"key frames", [](media_page::VideoSettingsEdits& e) { e.keyframeSeconds = 2.5; },
       [](const CMediaCharacter& c) { return c.GetKeyframeInterval() == 2.5; }},
      {"an unknown codec is H.263", [](media_page::VideoSettingsEdits& e) { e.codec = 99; },
       [](const CMediaCharacter& c) { return c.GetVideoCodec() == CMediaCharacter::kCodecH263; }},
      {"screen video", [](media_page::VideoSettingsEdits& e) { e.codec = int(CMediaCharacter::kCodecScreen); },
       [](const CMediaCharacter& c) { return c.GetVideoCodec() == CMediaCharacter::kCodecScreen; }},
      {"compression", [](media_page::VideoSettingsEdits& e) { e.compression = 5; },
       [](const CMediaCharacter& c) { return c.GetQualityMode() == 5 && c.GetVideoByteRate() == 192000; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    streams = movie.Streams();
    media_page::VideoSettingsEdits edits;
    c.set(edits);
    const int before = movie.UndoCount();
    const bool changed = media_page::ApplyVideoSettings(&movie.doc, streams, edits);
    for (CMediaStreamObj* s : streams) EXPECT_TRUE(c.stored(*VideoMovie::Of(s)));
    EXPECT_EQ(movie.UndoCount(), before + (changed ? 1 : 0));
    // The same edit again changes nothing and records nothing.
    EXPECT_FALSE(media_page::ApplyVideoSettings(&movie.doc, streams, edits));
    EXPECT_EQ(movie.UndoCount(), before + (changed ? 1 : 0));
  }
  // Undo takes an edit back.
  movie.doc.Undo();
  streams = movie.Streams();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_NE(VideoMovie::Of(streams[0])->GetQualityMode(), 5);
  EXPECT_TRUE(VideoMovie::Of(streams[0])->IsDeepMotion());
  // Sounds have no video settings.
  EXPECT_EQ(media_page::ReadVideoSettings({}).videos, 0);
}

// A video whose properties are locked.
struct LockedVideo : CVideoObj {
  using CVideoObj::CVideoObj;
  bool IsReadonlyPropertiesOwn() const override { return true; }
};

// The Streaming box: both videos streaming, then mixed; a click turns every
// video alike as one entry; a locked video is left alone; undo takes it
// back.
TEST(MediaPage, StreamingIsReadMixedAndAppliedAsOneEntry) {
  VideoMovie movie;
  movie.videos[0]->SetName(CString(u"first"));
  std::vector<CMediaStreamObj*> streams = movie.Streams();
  EXPECT_TRUE(media_page::ReadStreaming(streams).Is(true)) << "new videos stream";
  EXPECT_FALSE(media_page::ReadStreaming({}).seen);
  movie.videos[1]->SetStreaming(false);
  EXPECT_FALSE(media_page::ReadStreaming(streams).determined);

  const int before = movie.UndoCount();
  EXPECT_TRUE(media_page::ApplyStreaming(&movie.doc, streams, false));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(media_page::ReadStreaming(movie.Streams()).Is(false));
  // The same again changes nothing and records nothing.
  EXPECT_FALSE(media_page::ApplyStreaming(&movie.doc, movie.Streams(), false));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  movie.doc.Undo();
  streams = movie.Streams();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_TRUE(static_cast<CVideoObj*>(streams[0])->IsStreaming());
  EXPECT_FALSE(static_cast<CVideoObj*>(streams[1])->IsStreaming());

  // Sounds have no streaming box, and a locked video keeps its flag.
  // (The undo put a new scene in place of the old.)
  auto* scene = dynamic_cast<CSceneObj*>(movie.root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* sound = new CAudioObj(scene);
  auto* locked = new LockedVideo(scene);
  scene->AddChildTail(sound);
  scene->AddChildTail(locked);
  EXPECT_FALSE(media_page::ReadStreaming({sound}).seen);
  EXPECT_FALSE(media_page::ApplyStreaming(&movie.doc, {sound, locked}, false));
  EXPECT_TRUE(locked->IsStreaming());
}

}  // namespace

namespace {

struct ExternalMovie : Movie {
  CExternalObj* Add(const char16_t* url, bool autoPlay) {
    auto* e = new CExternalObj(scene);
    e->SetName(CString(u"Video"));
    e->SetUrl(CString(url));
    e->SetAutoPlay(autoPlay);
    scene->AddChildTail(e);
    return e;
  }
};

TEST(MediaPage, ExternalMediaEditsReachTheSelectedObjectsOnlyWhereChanged) {
  ExternalMovie movie;
  CExternalObj* a = movie.Add(u"a.flv", true);
  CExternalObj* b = movie.Add(u"b.flv", false);
  CExternalObj* c = movie.Add(u"", true);
  ASSERT_EQ(media_page::Externals({movie.scene, a, b, c}).size(), 3u);

  // What the page shows and lets the user change.
  media_page::ExternalValues v = media_page::ReadExternal(*a);
  EXPECT_EQ(v.url, CString(u"a.flv"));
  EXPECT_EQ(v.width, 160);
  EXPECT_TRUE(media_page::ExternalLookOf(v).autoPlayEnabled);
  v.automatic = false;
  EXPECT_FALSE(media_page::ExternalLookOf(v).urlEnabled) << "no automatic scripting, no URL";
  EXPECT_FALSE(media_page::ExternalLookOf(v).autoPlayEnabled);
  EXPECT_FALSE(media_page::ExternalLookOf(media_page::ReadExternal(*c)).autoPlayEnabled) << "auto-play needs a URL";
  // A display width of 80.03 pixels shows in twentieths.
  CMatrix3 half;
  half.SetScale(0.50019, 1);
  c->SetMatrix(half);
  EXPECT_DOUBLE_EQ(media_page::ReadExternal(*c).width, 80.05);

  // Only the width edited, with all three selected: every width changes,
  // each URL and auto-play stays; one undo entry.
  const int before = movie.UndoCount();
  v = media_page::ReadExternal(*a);
  v.width = 200;
  ASSERT_TRUE(media_page::ApplyExternal(&movie.doc, {a, b, c}, *a, v));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(a->GetWidth(), 200);
  EXPECT_EQ(b->GetWidth(), 200);
  EXPECT_NEAR(c->GetDisplayWidth(), 200, 0.5) << "whole pixels under its scale";
  EXPECT_EQ(b->GetUrl(), CString(u"b.flv"));
  EXPECT_FALSE(b->IsAutoPlay());
  EXPECT_TRUE(c->GetUrl().IsEmpty());
  // Clearing automatic scripting clears it on all three.
  v = media_page::ReadExternal(*a);
  v.automatic = false;
  ASSERT_TRUE(media_page::ApplyExternal(&movie.doc, {a, b, c}, *a, v));
  EXPECT_FALSE(a->IsAutomaticScript());
  EXPECT_FALSE(b->IsAutomaticScript());
  EXPECT_FALSE(c->IsAutomaticScript());
  // Nothing changed: no entry.
  EXPECT_FALSE(media_page::ApplyExternal(&movie.doc, {a, b, c}, *a, media_page::ReadExternal(*a)));
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

// "Details...": the dialog edits copies of the media; after OK the media
// that differ take the copies as one undo entry, Cancel or an unchanged
// copy changes nothing.
TEST(MediaPage, DetailsEditCopiesAndOkWritesThemOnce) {
  SoundMovie movie;
  const std::string wav = movie.dir.path() + "/tone.wav";
  WriteWav(wav, 1.0);
  ASSERT_TRUE(media_page::Import(&movie.doc, {movie.audio}, CString::FromUtf8(wav)));
  auto* live = dynamic_cast<CMediaCharacter*>(movie.audio->GetMediaCore().GetPointer());
  ASSERT_NE(live, nullptr);
  const bool mono = live->IsMono();
  const int before = movie.UndoCount();
  EXPECT_FALSE(media_page::EditDetails(&movie.doc, {movie.audio})) << "no dialog installed";

  struct Case {
    const char* what;
    bool ok, change;
    bool changed;
  } cases[] = {{"cancelled", false, true, false}, {"nothing changed", true, false, false}, {"changed", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int shown = 0;
    media_page::SetDetailsEditor([&](const std::vector<CMediaCharacter*>& l, const std::vector<CMediaCharacter*>& w, long long) {
      ++shown;
      EXPECT_EQ(l.size(), 1u);
      EXPECT_EQ(w.size(), 1u);
      EXPECT_EQ(l.front(), live);
      EXPECT_NE(w.front(), live);
      if (c.change) w.front()->SetMono(!mono);
      EXPECT_EQ(live->IsMono(), mono) << "the copy is edited, not the movie's media";
      return c.ok;
    });
    EXPECT_EQ(media_page::EditDetails(&movie.doc, {movie.audio}), c.changed);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(live->IsMono(), c.changed ? !mono : mono);
    EXPECT_EQ(movie.UndoCount(), before + (c.changed ? 1 : 0));
  }
  media_page::SetDetailsEditor(nullptr);
}

// A library sound: its Details edit a copy as for placed sounds, Reload
// reads its file again for every object that plays it (one undo entry, a
// file that no longer reads changes nothing), and deleting it asks whether
// its users go along or keep a copy of their own.
TEST(MediaPage, LibrarySoundsEditReloadAndDelete) {
  for (const bool deleteUsers : {true, false}) {
    SCOPED_TRACE(deleteUsers ? "users deleted" : "users keep a copy");
    SoundMovie movie;
    const std::string wav = movie.dir.path() + "/beep.wav";
    WriteWav(wav, 1.0);
    UINT message = 1;
    CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(wav), false, message);
    auto* sound = dynamic_cast<CAudioObj*>(placed);
    ASSERT_NE(sound, nullptr) << message;
    auto* item = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(u"beep")));
    ASSERT_NE(item, nullptr);
    CMediaCharacter* live = item->GetCharacter();
    ASSERT_EQ(sound->GetMediaCore().GetPointer(), live);

    const int before = movie.UndoCount();
    media_page::SetDetailsEditor([&](const std::vector<CMediaCharacter*>& l, const std::vector<CMediaCharacter*>& w, long long) {
      EXPECT_EQ(l, std::vector<CMediaCharacter*>{live});
      w.front()->SetCompression(CMediaCharacter::kAdpcm);
      return true;
    });
    EXPECT_TRUE(media_page::EditItemDetails(&movie.doc, {item}));
    media_page::SetDetailsEditor(nullptr);
    EXPECT_EQ(live->GetCompression(), CMediaCharacter::kAdpcm);
    EXPECT_EQ(movie.UndoCount(), before + 1);

    WriteWav(wav, 2.0);
    ASSERT_TRUE(content_edit::ReloadContent(&movie.doc, {item}));
    EXPECT_NEAR(live->GetMedia().GetAudioDuration(), 2.0, 0.01);
    EXPECT_NEAR(dynamic_cast<CMediaCharacter*>(sound->GetMediaCore().GetPointer())->GetMedia().GetAudioDuration(), 2.0,
                0.01);
    EXPECT_EQ(movie.UndoCount(), before + 2);
    // The same sound read again: a reload all the same, with its entry.
    ASSERT_TRUE(content_edit::ReloadContent(&movie.doc, {item}));
    EXPECT_NEAR(live->GetMedia().GetAudioDuration(), 2.0, 0.01);
    EXPECT_EQ(movie.UndoCount(), before + 3);
    EXPECT_EQ(movie.LastLabel(), CString(u"Reload content"));
    kovrin::test::WriteFileText(wav, "not a sound");
    const size_t messages = movie.answers->messages.size();
    EXPECT_FALSE(content_edit::ReloadContent(&movie.doc, {item}));
    EXPECT_NEAR(live->GetMedia().GetAudioDuration(), 2.0, 0.01);
    EXPECT_EQ(movie.UndoCount(), before + 3);
    // The failed read says which file and why.
    ASSERT_EQ(movie.answers->messages.size(), messages + 1);
    EXPECT_GE(movie.answers->messages.back().text.Find(CString(u"Error reading file: beep.wav")), 0);

    const INT_PTR objects = movie.scene->GetChildren().GetCount();
    movie.answers->messageAnswers.push_back({deleteUsers ? IDYES : IDNO, false});
    ASSERT_TRUE(content_edit::DeleteContent(&movie.doc, {item}));
    EXPECT_EQ(movie.root->FindLibraryMedia(CString(u"beep")), nullptr);
    EXPECT_EQ(movie.scene->GetChildren().GetCount(), deleteUsers ? objects - 1 : objects);
    if (!deleteUsers) {
      EXPECT_TRUE(sound->GetLibraryName().IsEmpty());
      auto* own = dynamic_cast<CMediaCharacter*>(sound->GetMediaCore().GetPointer());
      ASSERT_NE(own, nullptr);
      EXPECT_NEAR(own->GetMedia().GetAudioDuration(), 2.0, 0.01) << "the sound plays on";
    }
  }
}

// Placing a library sound or video (Place on Stage, or a drop on the
// stage) adds a sound or video object that plays it by name, one undo
// entry; a video stands where it was dropped; an empty item places nothing.
TEST(MediaPage, LibraryMediaPlaceObjectsThatPlayThem) {
  SoundMovie movie;
  const std::string wav = movie.dir.path() + "/bell.wav";
  WriteWav(wav, 0.5);
  const std::string flv = movie.dir.path() + "/clip.flv";
  ASSERT_TRUE(kovrin::test::WritePatternVideo(flv, "flv", 32, 32, 5, 10));
  struct Case {
    std::string path;
    bool video;
  };
  for (const Case& c : {Case{wav, false}, Case{flv, true}}) {
    SCOPED_TRACE(c.path);
    UINT message = 1;
    auto* item = dynamic_cast<CMediaContentObj*>(movie.root->ImportFile(c.video ? 1 : 0, CString::FromUtf8(c.path),
                                                                         true, message));
    ASSERT_NE(item, nullptr) << message;
    const int before = movie.UndoCount();
    CDorvoObj* placed = tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *item, CDoublePoint(400, 300));
    auto* stream = dynamic_cast<CMediaStreamObj*>(placed);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->IsVideoObj(), c.video);
    EXPECT_EQ(stream->GetLibraryName(), item->GetName());
    EXPECT_EQ(stream->GetMediaCore().GetPointer(), item->GetMediaCore().GetPointer());
    EXPECT_TRUE(movie.scene->IsChildObjectSelected(stream));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    if (c.video) { EXPECT_EQ(stream->GetPlacementMatrix().GetTranslation(), CDoublePoint(400, 300)); }
  }
  CMediaContentObj empty;
  empty.SetName(CString(u"nothing"));
  EXPECT_EQ(tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, empty, CDoublePoint(0, 0)), nullptr);
}

// The page's library media: a picked library sound is copied into a sound
// object of its own (one undo entry, undone back), or the object is linked
// to it by name and unlinked again; "+" puts the object's media into the
// library under the name given (an empty one is asked again), linked when
// asked; a library sound does not fit a video object.
TEST(MediaPage, LibraryMediaArePickedLinkedAndAdded) {
  SoundMovie movie;
  const std::string wav = movie.dir.path() + "/beep.wav";
  WriteWav(wav, 1.0);
  UINT message = 1;
  ASSERT_NE(movie.root->ImportFile(0, CString::FromUtf8(wav), false, message), nullptr) << message;
  auto* item = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(u"beep")));
  ASSERT_NE(item, nullptr);
  auto* video = new CVideoObj(movie.scene);
  movie.scene->AddChildTail(video);
  EXPECT_TRUE(media_page::Fits(*movie.audio, *item));
  EXPECT_FALSE(media_page::Fits(*video, *item));
  EXPECT_FALSE(media_page::TakeLibraryMedium(&movie.doc, *video, *item));

  // Picked for an object of its own: a copy of the library sound.
  const int before = movie.UndoCount();
  ASSERT_TRUE(media_page::TakeLibraryMedium(&movie.doc, *movie.audio, *item));
  EXPECT_NEAR(movie.Seconds(), 1.0, 0.01);
  EXPECT_NE(movie.audio->GetMediaCore().GetPointer(), item->GetCharacter()) << "a copy, not the item's";
  EXPECT_TRUE(movie.audio->GetLibraryName().IsEmpty());
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_GE(movie.LastLabel().Find(CString(u"Change fill of ")), 0) << movie.LastLabel().ToUtf8();
  EXPECT_GE(movie.LastLabel().Find(CString(u" to beep")), 0) << movie.LastLabel().ToUtf8();

  // Linked by name, and unlinked.
  ASSERT_TRUE(media_page::LinkToLibraryMedium(&movie.doc, *movie.audio, item));
  EXPECT_EQ(movie.audio->GetLibraryName(), CString(u"beep"));
  EXPECT_EQ(movie.audio->GetMediaCore().GetPointer(), item->GetCharacter());
  EXPECT_FALSE(media_page::LinkToLibraryMedium(&movie.doc, *movie.audio, item)) << "linked already";
  ASSERT_TRUE(media_page::LinkToLibraryMedium(&movie.doc, *movie.audio, nullptr));
  EXPECT_TRUE(movie.audio->GetLibraryName().IsEmpty());
  EXPECT_EQ(movie.UndoCount(), before + 3);

  // "+": into the library under the name given, linked as asked.
  std::vector<CString> offered;
  ASSERT_TRUE(media_page::AddMediaToLibrary(&movie.doc, *movie.audio, [&](CString& name, bool& link) {
    offered.push_back(name);
    name = offered.size() == 1 ? CString() : CString(u"Tone");
    link = true;
    return true;
  }));
  ASSERT_EQ(offered.size(), 2u) << "asked again after the empty name";
  EXPECT_EQ(offered[0], CString(u"beep.wav"));
  ASSERT_FALSE(movie.answers->messages.empty());
  EXPECT_EQ(movie.answers->messages.back().text, CString(u"Content name must not be empty!"));
  auto* added = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(u"Tone")));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(movie.audio->GetLibraryName(), CString(u"Tone"));
  EXPECT_EQ(movie.LastLabel(), CString(u"Add fill Tone to library"));
  EXPECT_EQ(movie.UndoCount(), before + 4);
  // Cancel adds nothing.
  EXPECT_FALSE(media_page::AddMediaToLibrary(&movie.doc, *movie.audio, [](CString&, bool&) { return false; }));
  EXPECT_EQ(movie.UndoCount(), before + 4);

  // The copy is undone back to the silent sound.
  for (int i = 0; i < 4; ++i) movie.doc.OnEditUndo();
  movie.root = movie.doc.GetDocObj();
  EXPECT_EQ(movie.root->FindLibraryMedia(CString(u"Tone")), nullptr);
}

}  // namespace
