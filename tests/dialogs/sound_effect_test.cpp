// The Sound Effect dialog without a window: the settings it takes from and
// writes into a play-sound action (loop count and volume kept in range),
// its list of effects, the options put back when it is cancelled, the size
// of the sound's definition and the one-frame movie that plays the action.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "actions/content_actions.h"
#include "dialogs/sound_effect_dialog.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_content_obj.h"
#include "player/player.h"
#include "player/sound.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"

namespace sound_effect_test {
namespace {

using kovrin::test::ParseSwfMovieTags;
using kovrin::test::SSwfTagNode;

TEST(SoundEffectValues, LoopCountAndVolumeStayInRange) {
  struct Case {
    int loops;
    double volume;
    int wantLoops;
    double wantVolume;
  };
  const Case cases[] = {{0, 150, 1, 100}, {70000, -5, 65535, 0}, {-3, 50.5, 1, 50.5}, {65535, 0, 65535, 0},
                        {7, NAN, 7, 100}};
  for (const Case& c : cases) {
    PlaySoundSettingsValues v;
    v.loopCount = c.loops;
    v.volume = c.volume;
    CActionPlaySound action(false, nullptr);
    v.ApplyTo(action);
    EXPECT_EQ(action.GetLoopCount(), c.wantLoops) << c.loops;
    EXPECT_EQ(action.GetVolume(), c.wantVolume) << c.volume;
  }
}

TEST(SoundEffectValues, TakeTheActionsSettingsAndWriteThemBack) {
  PlaySoundSettingsValues none;
  none.Load(nullptr);
  EXPECT_EQ(none.volume, 100);
  EXPECT_EQ(none.loopCount, 1);
  EXPECT_EQ(none.dontRestart, 1) << "a new dialog does not restart a playing sound";

  CActionPlaySound action(false, nullptr);
  action.SetDontRestart(false);
  action.SetLoopCount(4);
  action.SetVolume(250);  // out of range in the action itself
  action.SetSoundEffect(3);
  action.SetFadeInFirstLoop(1);
  PlaySoundSettingsValues v;
  v.Load(&action);
  EXPECT_EQ(v.dontRestart, 0);
  EXPECT_EQ(v.loopCount, 4);
  EXPECT_EQ(v.volume, 100);
  EXPECT_EQ(v.effect, 3);
  EXPECT_EQ(v.fadeIn, 1);
  EXPECT_EQ(v.fadeOut, 0);
  v.fadeOut = 1;
  v.effect = 6;
  v.ApplyTo(action);
  EXPECT_EQ(action.GetScriptText(), CString(u"playSound(\"\",false,100,4,true,true,'Left Channel Only');"));

  const std::vector<CString> names = PlaySoundSettingsValues::EffectNames();
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[0], CString(u"None"));
  EXPECT_TRUE(names[1].IsEmpty()) << "the separator";
  EXPECT_EQ(names[2], CString(u"Fade in"));
  EXPECT_EQ(names[7], CString(u"Right channel only"));
}

// EditSettings hands the action to the installed dialog, which edits it
// directly; anything but OK puts the options back as they were.
TEST(SoundEffectValues, ACancelledDialogLeavesTheActionAsItWas) {
  CActionPlaySound action(false, nullptr);
  action.SetContentName(CString(u"beep"));
  action.SetLoopCount(2);
  action.SetVolume(40);
  bool accept = false;
  int asked = 0;
  SetPlaySoundSettingsEditor([&](CActionPlaySound& a, const CSmartHandle<CMediaCore>&, void*) {
    ++asked;
    PlaySoundSettingsValues v;
    v.Load(&a);
    v.loopCount = 9;
    v.volume = 75;
    v.effect = 4;
    v.fadeIn = v.fadeOut = 1;
    v.dontRestart = 0;
    v.ApplyTo(a);
    return accept;
  });
  const CString before = action.GetScriptText();
  EXPECT_FALSE(action.EditSettings(nullptr));
  EXPECT_EQ(action.GetScriptText(), before);
  accept = true;
  EXPECT_TRUE(action.EditSettings(nullptr));
  EXPECT_EQ(action.GetScriptText(), CString(u"playSound(\"beep\",false,75,9,true,true,'Pan Left to Right');"));
  CActionPlaySound stop(true, nullptr);
  EXPECT_FALSE(stop.EditSettings(nullptr));
  EXPECT_EQ(asked, 2) << "a stop action has no playing options";
  SetPlaySoundSettingsEditor(nullptr);
}

// A movie whose library holds the sound "beep": a quarter second of a tone.
struct SSoundMovie {
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CMediaContentObj* item = nullptr;
  SSoundMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(6);
    auto* core = new CMediaCharacter(root);
    std::vector<short> pcm(2756);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i) * 0.2));
    core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 11025, 1, 2);
    core->TakeSettingsFromSource();
    core->SetCompression(CMediaCharacter::kPcm);  // no encoder needed
    item = new CMediaContentObj;
    CContentList* library = root->EnsureLibrary();
    item->SetParent(library);
    library->AddChildTail(item);
    item->SetCore(CSmartHandle<CMediaCore>(core));
    item->SetName(CString(u"beep"));
  }
};

TEST(SoundEffectPreview, TheSizeIsThatOfTheSoundsDefinition) {
  SSoundMovie movie;
  const CString size = SoundDefinitionSize(movie.item->GetMediaCoreOfItem());
  ASSERT_FALSE(size.IsEmpty());
  // A DefineSound of 2756 16-bit samples: the samples, the id, the format
  // byte and the sample count, in a tag with a long header.
  const int bytes = std::stoi(size.ToUtf8());
  EXPECT_GE(bytes, 2756 * 2 + 2 + 1 + 4);
  EXPECT_LE(bytes, 2756 * 2 + 2 + 1 + 4 + 6);
  EXPECT_TRUE(SoundDefinitionSize(CSmartHandle<CMediaCore>()).IsEmpty());
}

// The preview is a movie of one frame that starts the sound with the
// action's settings; played, the sound is heard.
TEST(SoundEffectPreview, TheMoviePlaysTheSoundWithTheActionsSettings) {
  ScopedServices<> services;
  SSoundMovie movie;
  CActionPlaySound action(false, nullptr);  // being written: in no movie yet
  action.SetContentName(CString(u"beep"));
  action.SetLoopCount(3);
  action.SetDontRestart(true);
  action.SetSoundEffect(2);  // fade in
  EXPECT_EQ(FindActionSound(action, movie.root), movie.item);
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompilePlaySoundPreview(action, *movie.root, swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact("swf", swf);
  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  const SSwfTagNode* start = nullptr;
  int defines = 0;
  for (const SSwfTagNode& t : tags) {
    if (t.code == 14) ++defines;
    if (t.code == 15) start = &t;
  }
  EXPECT_EQ(defines, 1);
  ASSERT_NE(start, nullptr);
  ASSERT_GE(start->body.size(), 5u);
  const uint8_t flags = start->body[2];
  EXPECT_TRUE(flags & 0x10) << "not restarted while it plays";
  EXPECT_TRUE(flags & 0x08) << "the fade's envelope";
  ASSERT_TRUE(flags & 0x04);
  EXPECT_EQ(kovrin::test::TagU16(start->body, 3), 3u) << "three loops";
  EXPECT_EQ(movie.root->FindLibraryContent(CString(u"beep"), nullptr), movie.item) << "the movie keeps its sound";

  // Played, the sound comes out.
  auto capture = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* heard = capture.get();
  SetSoundPreviewDeviceFactory([&]() -> std::unique_ptr<SSoundDevice> { return std::move(capture); });
  {
    CSoundPreviewPlayer preview;
    ASSERT_TRUE(preview.Start(swf));
    for (int i = 0; i < 12; ++i) preview.Tick(84);
    int loudest = 0;
    for (int16_t s : heard->samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_GT(loudest, 1000) << heard->samples.size() << " samples";
    preview.Stop();
    EXPECT_EQ(preview.GetPlayer(), nullptr);
  }
  SetSoundPreviewDeviceFactory(nullptr);

  // A stop action, or a sound the movie does not hold, makes no preview.
  CActionPlaySound other(false, nullptr);
  other.SetContentName(CString(u"nothing"));
  EXPECT_FALSE(CompilePlaySoundPreview(other, *movie.root, swf, &error));
  CActionPlaySound stop(true, nullptr);
  stop.SetContentName(CString(u"beep"));
  EXPECT_FALSE(CompilePlaySoundPreview(stop, *movie.root, swf, &error));
}

}  // namespace
}  // namespace sound_effect_test
