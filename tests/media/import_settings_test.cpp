// The rules of the Import Video dialog without its windows: the format and
// pages a source starts with, the video page's checks and links, the sound
// page's corrections when MP3 cannot be made, the FLV output name and rate,
// and the check of the output file (which must never empty a file that is
// already there).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/flv_tag.h"
#include "media/import_settings.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "pcm_character.h"
#include "support/artifacts.h"
#include "support/mp3_catalog.h"

namespace {

using namespace import_settings;

// A character with a second of sound and/or one picture of video.
std::unique_ptr<CMediaCharacter> Media(bool video, bool sound, int codec = CMediaCharacter::kCodecH263) {
  std::unique_ptr<CMediaCharacter> core;
  if (sound) {
    core = PcmCharacter(std::vector<short>(22050, 100), 22050, 1);
  } else {
    core = std::make_unique<CMediaCharacter>();
  }
  if (video) {
    const BYTE bytes[8] = {0, 0, 0x84, 0, 0, 0, 0, 0};
    auto tag = std::make_unique<CFLVTag>(sizeof bytes, bytes);
    tag->SetKind(BYTE(0x10 | codec));
    core->EditMedia().AddVideoSample(std::move(tag));
  }
  core->SetVideoCodec(codec);
  return core;
}

TEST(ImportVideoChoices, SourceDecidesFormatSoundAndPages) {
  struct Case {
    const char* what;
    bool video, sound;
    int codec, flags;
    int format;
    bool importAudio;
  };
  const Case cases[] = {
      {"sound only (an MP3)", false, true, CMediaCharacter::kCodecH263, 3, kAudioOnly, true},
      {"silent video", true, false, CMediaCharacter::kCodecH263, 3, kMxVideo, false},
      {"video and sound", true, true, CMediaCharacter::kCodecH263, 3, kMxVideo, true},
      {"screen video", true, true, CMediaCharacter::kCodecScreen, 3, kScreenVideo, true},
      {"VP6 without its encoder", true, true, CMediaCharacter::kCodecVp6, 3, kMxVideo, true},
      {"flags keep the video only", true, true, CMediaCharacter::kCodecH263, 2, kMxVideo, false},
      {"flags keep the sound only", true, true, CMediaCharacter::kCodecH263, 1, kAudioOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto core = Media(c.video, c.sound, c.codec);
    core->SetMediaFlags(c.flags);
    SDialogChoices d;
    d.SetInitial(*core);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.importAudio, c.importAudio);
  }

  // An MP3 imported: audio only, the box cannot be cleared, no video or
  // FLV page, the sound page only.
  auto mp3 = Media(false, true);
  SDialogChoices d;
  d.SetInitial(*mp3);
  d.SetImportAudio(false);
  EXPECT_TRUE(d.importAudio);
  EXPECT_FALSE(d.ShowsImportAudio());
  EXPECT_FALSE(d.WantsVideoPage());
  EXPECT_TRUE(d.WantsAudioPage());
  EXPECT_FALSE(d.WantsFlvPage());
  EXPECT_FALSE(d.FormatEnabled(kMxVideo));

  // A silent video: no sound page; the FLV page only while the result goes
  // to a file.
  auto silent = Media(true, false);
  SDialogChoices v;
  v.SetInitial(*silent);
  EXPECT_FALSE(v.ShowsImportAudio());
  EXPECT_FALSE(v.WantsAudioPage());
  EXPECT_TRUE(v.WantsVideoPage());
  EXPECT_TRUE(v.WantsFlvPage());
  v.importAs = kEmbeddedVideo;
  EXPECT_FALSE(v.WantsFlvPage());
  v.mode = kConvert;
  EXPECT_TRUE(v.WantsFlvPage()) << "a conversion always writes a file";
  v.mode = kDetails;
  EXPECT_FALSE(v.WantsFlvPage());

  // Embedded only: the import cannot go to a file.
  SDialogChoices e;
  e.embeddedOnly = true;
  e.SetInitial(*silent);
  EXPECT_EQ(e.importAs, kEmbeddedVideo);
  EXPECT_FALSE(e.WantsFlvPage());
}

TEST(ImportVideoChoices, FormatChoiceWritesCodecAndFlags) {
  auto core = Media(true, true);
  SDialogChoices d;
  d.SetInitial(*core);
  // Flash 8 Video needs an encoder that does not exist here.
  EXPECT_FALSE(d.ChooseFormat(kFlash8Video));
  EXPECT_EQ(d.format, kMxVideo);
  EXPECT_TRUE(d.ChooseFormat(kScreenVideo));
  d.SetImportAudio(false);
  d.ApplyTo(*core);
  EXPECT_EQ(core->GetVideoCodec(), CMediaCharacter::kCodecScreen);
  EXPECT_EQ(core->GetMediaFlags(), CMediaCharacter::kExportVideo);
  // Audio only turns the sound back on.
  EXPECT_TRUE(d.ChooseFormat(kAudioOnly));
  EXPECT_TRUE(d.importAudio);
  d.ApplyTo(*core);
  EXPECT_EQ(core->GetVideoCodec(), CMediaCharacter::kCodecH263);
  EXPECT_EQ(core->GetMediaFlags(), CMediaCharacter::kExportAudio);
}

TEST(ImportVideoPage, ValuesAreClampedAndLinked) {
  struct Case {
    const char* what;
    void (*edit)(SVideoPageValues&);
    void (*check)(const SVideoPageValues&);
  };
  const Case cases[] = {
      {"block sizes", [](SVideoPageValues& v) { v.blockWidth = 17, v.blockHeight = 0; },
       [](const SVideoPageValues& v) {
         // The character keeps a block size in a byte: 15 units of 16 at most.
         EXPECT_EQ(v.blockWidth, SVideoPageValues::kLargestBlockUnit);
         EXPECT_EQ(v.blockHeight, 1);
       }},
      {"quality", [](SVideoPageValues& v) { v.quality = 0; }, [](const SVideoPageValues& v) { EXPECT_EQ(v.quality, 1); }},
      {"keyframes and bit rate", [](SVideoPageValues& v) { v.keyframeInterval = 5000, v.bitRate = -3; },
       [](const SVideoPageValues& v) {
         EXPECT_EQ(v.keyframeInterval, 1000);
         EXPECT_EQ(v.bitRate, 1);
       }},
      {"stage link in pixels", [](SVideoPageValues& v) { v.stageWidthUnit = 1, v.stageWidth = 320; },
       [](const SVideoPageValues& v) {
         EXPECT_EQ(v.stageHeightUnit, 1);
         EXPECT_EQ(v.stageHeight, 240);
       }},
      {"stage link in percent", [](SVideoPageValues& v) { v.stageWidth = 50, v.stageHeight = 80; },
       [](const SVideoPageValues& v) { EXPECT_EQ(v.stageHeight, 50); }},
      {"stage unlinked", [](SVideoPageValues& v) { v.stageLink = false, v.stageWidth = 50, v.stageHeight = 20000; },
       [](const SVideoPageValues& v) { EXPECT_EQ(v.stageHeight, 10000); }},
      {"frame link", [](SVideoPageValues& v) { v.frameWidth = 60, v.frameHeight = 10; },
       [](const SVideoPageValues& v) { EXPECT_EQ(v.frameHeight, 60); }},
      {"frame percentages", [](SVideoPageValues& v) { v.frameLink = false, v.frameWidth = 0, v.frameHeight = 500; },
       [](const SVideoPageValues& v) {
         EXPECT_EQ(v.frameWidth, 1);
         EXPECT_EQ(v.frameHeight, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SVideoPageValues v;
    c.edit(v);
    v.Validate(640, 480);
    c.check(v);
  }

  // The unit lists: pixels start at the source size, percent at 100.
  SVideoPageValues v;
  v.SetStageWidthUnit(1, 640);
  EXPECT_EQ(v.stageWidth, 640);
  v.SetStageWidthUnit(0, 640);
  EXPECT_EQ(v.stageWidth, 100);
}

TEST(ImportVideoPage, DialogChoicesShapeThePage) {
  SDialogChoices d;
  d.hasVideo = d.hasAudio = true;
  SVideoPageValues v;
  // Screen video: block sizes, no quality controls, no deep motion.
  d.format = kScreenVideo;
  SVideoPageLook look = SVideoPageLook::Of(v, d);
  EXPECT_TRUE(look.blockSize);
  EXPECT_FALSE(look.qualityMenu);
  EXPECT_FALSE(look.manualQuality);
  EXPECT_FALSE(look.bitRate);
  EXPECT_FALSE(look.deepMotionEnabled);
  // MX Video, adjusted by hand.
  d.format = kMxVideo;
  look = SVideoPageLook::Of(v, d);
  EXPECT_TRUE(look.qualityMenu && look.manualQuality && look.deepMotionEnabled);
  EXPECT_FALSE(look.blockSize || look.bitRate);
  EXPECT_FALSE(look.stageSize) << "the size on the stage belongs to embedded video";
  d.importAs = kEmbeddedVideo;
  EXPECT_TRUE(SVideoPageLook::Of(v, d).stageSize);
  // Flash 8 Video with two-pass: "Adjust manually" is refused; embedded it
  // drops two-pass.
  d.format = kFlash8Video;
  d.importAs = kExternalFlv;
  v.twoPass = true;
  v.qualityMode = 0;
  v.FollowDialog(d);
  EXPECT_FALSE(v.ManualQualityEnabled(d));
  EXPECT_EQ(v.qualityMode, 1);
  d.importAs = kEmbeddedVideo;
  v.FollowDialog(d);
  EXPECT_FALSE(v.twoPass);
  // What the export will make.
  SVideoPageValues shown;
  shown.stageWidthUnit = shown.stageHeightUnit = 1;
  shown.stageWidth = 320, shown.stageHeight = 240;
  d.format = kMxVideo;
  EXPECT_EQ(shown.ExportedText(d, 640, 480, false, 0).ToUtf8(), "MX Video 320x240 Size: unknown");
  EXPECT_EQ(shown.ExportedText(d, 640, 480, true, 5000).ToUtf8(), "MX Video 320x240 Size: 5 KB");
}

TEST(ImportVideoPage, ApplyWritesEverySetting) {
  auto core = Media(true, true);
  SVideoPageValues v;
  v.blockWidth = 3, v.blockHeight = 2, v.qualityMode = 1, v.bitRate = 700, v.quality = 55, v.deepMotion = true;
  v.keyframeInterval = 2.5, v.stageWidthUnit = 1, v.stageHeightUnit = 1, v.stageWidth = 200, v.stageHeight = 150;
  v.stageLink = false, v.frameWidth = 50, v.frameHeight = 40, v.frameLink = false;
  v.Apply(*core);
  SVideoPageValues back;
  back.Fill(*core);
  EXPECT_EQ(back.blockWidth, 3);
  EXPECT_EQ(back.blockHeight, 2);
  EXPECT_EQ(back.qualityMode, 1);
  EXPECT_EQ(back.bitRate, 700);
  EXPECT_EQ(back.quality, 55);
  EXPECT_TRUE(back.deepMotion);
  EXPECT_EQ(back.keyframeInterval, 2.5);
  EXPECT_EQ(back.stageWidth, 200);
  EXPECT_EQ(back.stageHeight, 150);
  EXPECT_FALSE(back.stageLink);
  EXPECT_EQ(back.frameWidth, 50);
  EXPECT_EQ(back.frameHeight, 40);
}

TEST(ImportAudioPage, CorrectionsFollowTheEncoderAndTheOutput) {
  auto core = Media(false, true);
  SDialogChoices d;
  d.SetInitial(*core);
  d.mode = kImport;
  d.importAs = kEmbeddedVideo;
  {
    // No MP3 encoder: MP3 becomes uncompressed and the warning shows.
    kovrin::test::TMp3Formats none({});
    SAudioPageValues a;
    a.compression = 2;
    a.Adjust(d, *core);
    EXPECT_EQ(a.compression, 0);
    EXPECT_TRUE(a.ShowsNoEncoderWarning());
    EXPECT_FALSE(a.CompressionEnabled(2, d));
  }
  {
    // An encoder without 44.1 kHz: MP3 at 44.1 kHz goes down to 22 kHz.
    kovrin::test::TMp3Formats formats({{CString(u"Enc"), 4000, 22050, 1, 0}, {CString(u"Enc"), 2000, 11025, 1, 0}});
    SAudioPageValues a;
    a.compression = 2, a.rateIndex = 3;
    a.Adjust(d, *core);
    EXPECT_EQ(a.rateIndex, 2);
    EXPECT_TRUE(a.ShowsRateWarning());
    a.rateIndex = 0;
    a.Adjust(d, *core);
    EXPECT_EQ(a.rateIndex, 1) << "no 5.5 kHz format either";
    // ADPCM cannot go into an FLV file beside the movie.
    SDialogChoices external = d;
    external.importAs = kExternalFlv;
    a.compression = 1;
    EXPECT_FALSE(a.CompressionEnabled(1, external));
    a.Adjust(external, *core);
    EXPECT_EQ(a.compression, 2);
    EXPECT_EQ(SAudioPageValues::GroupTitle(external).ToUtf8(), "Export settings for sound");
    EXPECT_EQ(SAudioPageValues::GroupTitle(d).ToUtf8(), "Export settings for playSound");
  }
  // What the export makes: a second of mono sound at 22 kHz, 16-bit.
  SAudioPageValues pcm;
  pcm.compression = 0, pcm.rateIndex = 2, pcm.sixteenBit = true;
  EXPECT_EQ(pcm.ExportedText(*core).ToUtf8(), "PCM 16 bit mono  22.1 kHz Size: 43 KB");
  pcm.compression = 1, pcm.adpcmIndex = 2, pcm.stereo = true;
  EXPECT_EQ(pcm.ExportedText(*core).ToUtf8(), "ADPCM 4 bit stereo  22.1 kHz Size: 21 KB");
  // Apply and Fill agree.
  pcm.Apply(*core);
  SAudioPageValues back;
  back.Fill(*core);
  EXPECT_EQ(back.compression, 1);
  EXPECT_EQ(back.adpcmIndex, 2);
  EXPECT_TRUE(back.stereo);
  EXPECT_EQ(back.rateIndex, 2);
}

TEST(ImportFlvOutput, NameAndRateAreMadeUsable) {
  const CString source(u"/videos/clip.avi");
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"", "clip.flv"},
      {"  out.flv  ", "out.flv"},
      {"out.FLV", "out.FLV"},
      {"clip.avi", "clip.avi.flv"},
      {"/tmp/out/", "/tmp/out/clip.flv"},
      {"/tmp/name", "/tmp/name"},
      {"/tmp/a.b/name", "/tmp/a.b/name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeFlvName(CString(c.typed), source).ToUtf8(), c.kept) << "typed " << c.typed;
  EXPECT_EQ(ClampFlvFrameRate(0), double(0.1f));
  EXPECT_EQ(ClampFlvFrameRate(-1), double(0.1f));
  EXPECT_EQ(ClampFlvFrameRate(5000), 1000);
  EXPECT_EQ(ClampFlvFrameRate(29.97), 29.97);
  EXPECT_EQ(SourceTitle(source).ToUtf8(), "clip");
}

// The controls a component of the components tree brings: the nearest of
// its folders that is one of the two decides; a component elsewhere, or
// folders that only look alike, bring none.
TEST(ImportFlvOutput, ControlsFollowTheComponentsFolder) {
  const CString sets(u"Video Playback Control Sets"), players(u"Video Players");
  struct Case {
    std::vector<const char16_t*> folders;  // nearest first
    int choice;
  };
  const Case cases[] = {
      {{u"Video Players"}, kControlsPlayer},
      {{u"Video Playback Control Sets"}, kControlsPlaybackSet},
      {{u"Skins", u"Video Players"}, kControlsPlayer},
      {{u"Video Players", u"Video Playback Control Sets"}, kControlsPlayer},
      {{u"video players"}, kControlsNone},
      {{u"Autoshapes"}, kControlsNone},
      {{}, kControlsNone},
  };
  for (const Case& c : cases) {
    std::vector<CString> folders;
    for (const char16_t* f : c.folders) folders.emplace_back(f);
    EXPECT_EQ(ControlsChoiceFromFolders(folders, sets, players), c.choice)
        << (c.folders.empty() ? "no folder" : CString(c.folders.front()).ToUtf8());
  }
}

TEST(ImportFlvOutput, OutputCheckAsksForFoldersAndKeepsExistingFiles) {
  kovrin::test::TempDir dir;
  std::string folder;
  // A missing folder is asked about, then made (only the last level).
  const std::string inNew = dir.File("new") + "/out.flv";
  EXPECT_EQ(CheckOutputFile(inNew, false, folder), OutputCheck::kFolderMissing);
  EXPECT_EQ(folder, dir.File("new"));
  EXPECT_EQ(CheckOutputFile(inNew, true, folder), OutputCheck::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("new")));
  EXPECT_FALSE(std::filesystem::exists(inNew)) << "the probe file is removed again";
  EXPECT_EQ(CheckOutputFile(dir.File("a") + "/b/out.flv", true, folder), OutputCheck::kFolderFailed);
  // A file in place of the folder cannot be written to.
  { std::ofstream(dir.File("plain")) << "x"; }
  EXPECT_EQ(CheckOutputFile(dir.File("plain") + "/out.flv", true, folder), OutputCheck::kFolderFailed);
  // An FLV already there keeps its bytes until the conversion replaces it.
  const std::string existing = dir.File("old.flv");
  { std::ofstream(existing) << "FLV good file"; }
  EXPECT_EQ(CheckOutputFile(existing, false, folder), OutputCheck::kOk);
  EXPECT_EQ(kovrin::test::ReadFileText(existing), "FLV good file");
  // A folder by the output's name cannot be written.
  std::filesystem::create_directory(dir.File("taken.flv"));
  EXPECT_EQ(CheckOutputFile(dir.File("taken.flv"), false, folder), OutputCheck::kCannotWrite);
}

}  // namespace
