// The rules of the video import dialog and its pages, kept apart from the
// windows so that they hold without a display: which format and pages a
// source gets, how the video, sound and FLV output values are checked,
// shown and written into a media character, and the output file check.
// The windows (media/ui) only move these values to and from controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"

class CMediaCharacter;
class IDocRoot;

namespace import_settings {

// Who opened the dialog.
enum Mode { kImport = 0, kConvert = 1, kDetails = 2 };
// The formats of the "Video Format" menu.
enum Format { kMxVideo = 0, kScreenVideo = 1, kFlash8Video = 2, kAudioOnly = 3 };
// "Import As:".
enum ImportAs { kExternalFlv = 0, kEmbeddedVideo = 1 };

// The dialog's own choices and what the source offers.
struct SDialogChoices {
  int mode = kImport;
  int format = kMxVideo;
  bool importAudio = true;
  int importAs = kExternalFlv;
  bool embeddedOnly = false;
  bool hasVideo = false;
  bool hasAudio = false;
  // No VP6 encoder exists here; kept as a value so the rule reads as such.
  bool vp6Available = false;

  // The choices a newly opened source starts with (its codec and flags).
  void SetInitial(const CMediaCharacter& core);
  // A choice in the format menu; answers false when the choice was refused
  // (Flash 8 Video without its encoder: the format falls back to MX Video).
  bool ChooseFormat(int chosen);
  // The "Import audio" box; it cannot be cleared for sound only.
  void SetImportAudio(bool on);
  // Whether the menu offers that format.
  bool FormatEnabled(int f) const { return f == kAudioOnly ? hasAudio : hasVideo; }

  bool ShowsImportAudio() const { return hasAudio && format != kAudioOnly; }
  bool WantsVideoPage() const { return hasVideo && format != kAudioOnly; }
  bool WantsAudioPage() const { return hasAudio && importAudio; }
  // The conversion goes to an FLV file beside the movie.
  bool ConvertsToFile() const { return mode == kConvert || (mode == kImport && importAs == kExternalFlv); }
  bool WantsFlvPage() const { return hasVideo && mode != kDetails && !embeddedOnly && ConvertsToFile(); }
  bool Embedded() const { return importAs == kEmbeddedVideo; }

  // What the final button writes into every working core: the codec of the
  // format and the media flags.
  int CodecOfFormat() const;
  int MediaFlags() const;
  void ApplyTo(CMediaCharacter& core) const;
};

// ---- the Video page ----
struct SVideoPageValues {
  bool twoPass = false, stageLink = true, frameLink = true;
  int qualityMode = 0;
  int stageWidth = 100, stageHeight = 100;
  int frameWidth = 100, frameHeight = 100;
  int bitRate = 100;
  int stageWidthUnit = 0, stageHeightUnit = 0;
  int blockWidth = 4, blockHeight = 4;  // units of 16 pixels
  bool deepMotion = false;
  double keyframeInterval = 1;
  int quality = 80;

  // The largest block unit: the character keeps each block size in a byte.
  static constexpr int kLargestBlockUnit = 15;

  void Fill(const CMediaCharacter& core);
  // Clamps every value into its range and follows the two links; the
  // source frame size is the dialog's.
  void Validate(int sourceWidth, int sourceHeight);
  // The dialog's rules that change values: Flash 8 Video embedded drops
  // two-pass, and "Adjust manually" is refused with two-pass.
  void FollowDialog(const SDialogChoices& dialog);
  bool ManualQualityEnabled(const SDialogChoices& dialog) const;
  // A new unit in one of the two lists (0 percent, 1 pixels).
  void SetStageWidthUnit(int unit, int sourceWidth);
  void SetStageHeightUnit(int unit, int sourceHeight);
  void Apply(CMediaCharacter& core) const;

  int StagePixelsWidth(int sourceWidth) const { return stageWidthUnit ? stageWidth : sourceWidth * stageWidth / 100; }
  int StagePixelsHeight(int sourceHeight) const {
    return stageHeightUnit ? stageHeight : sourceHeight * stageHeight / 100;
  }
  // "%4 %1!d!x%2!d! %5": format name, size on the stage, encoded size.
  CString ExportedText(const SDialogChoices& dialog, int sourceWidth, int sourceHeight, bool sizeKnown,
                       int encodedBytes) const;
};

// Which of the Video page's controls show, and which take input.
struct SVideoPageLook {
  bool blockSize, qualityMenu, manualQuality, bitRate, twoPass, stageSize;
  bool settingsEnabled, frameHeightEnabled, stageHeightEnabled, deepMotionEnabled;
  static SVideoPageLook Of(const SVideoPageValues& v, const SDialogChoices& dialog);
};

// ---- the Audio page ----
struct SAudioPageValues {
  int compression = 2;  // 0 PCM, 1 ADPCM, 2 MP3
  int rateIndex = 0;    // 5.5, 11, 22, 44 kHz
  bool stereo = false;
  bool sixteenBit = false;
  int adpcmIndex = 0;   // bits - 2
  int mp3Format = -1;

  void Fill(const CMediaCharacter& core);
  // The corrections made before every refresh and apply: MP3 without an
  // encoder, rates MP3 cannot be made at, ADPCM in an FLV file.
  void Adjust(const SDialogChoices& dialog, const CMediaCharacter& core);
  // MP3 can be made at that rate: an encoder format has it, or the source
  // is MP3 at that rate and its frames can be reused.
  static bool Mp3RateAvailable(const CMediaCharacter& core, int rate);
  bool CompressionEnabled(int c, const SDialogChoices& dialog) const;
  void Apply(CMediaCharacter& core) const;
  // "%4 %3!d! bit %2 %1 kHz %5": format, bits, channels, rate, estimate.
  CString ExportedText(const CMediaCharacter& core) const;
  // The group's title: sound, or playSound when the soundtrack is set too.
  static CString GroupTitle(const SDialogChoices& dialog);
  // Whether the missing-encoder or missing-44-kHz warning lines show.
  bool ShowsNoEncoderWarning() const;
  bool ShowsRateWarning() const;
};

// The "Export settings for Soundtracks" group of the Audio page: the
// movie's streamed soundtrack format, edited beside the sound's own while
// the imported media can stream in the movie.
struct SSoundtrackPageValues {
  int compression = 2;   // 0 PCM, 1 ADPCM, 2 MP3
  int rateKind = 5;      // 0 lowest, 1..4 5.5 to 44 kHz, 5 highest
  int channelKind = 3;   // 0 lowest, 1 mono, 2 stereo, 3 highest
  bool sixteenBit = true;
  int adpcmIndex = 3;    // bits - 2
  int mp3Format = -1;

  // The movie's settings as they are now.
  void Fill(IDocRoot& movie);
  // The group is there for an embedded import and for a placed media's
  // details, not for a conversion to an FLV file.
  static bool InUse(const SDialogChoices& dialog);
  // MP3 without an encoder becomes none; a fixed rate MP3 cannot be made
  // at becomes the next one that is left.
  void Adjust();
  // ADPCM is kept only by a movie that has it already; MP3 needs an encoder.
  static bool CompressionEnabled(int c);
  bool RateEnabled(int kind) const;
  // The MP3 list's rate (1..4 as the sound's index + 1) for the rate the
  // movie resolves.
  static int Mp3ListRateIndex(int resolvedRate) { return resolvedRate == 22050 ? 3 : resolvedRate == 44100 ? 4 : 2; }
};

// ---- the FLV output page ----
// The name as the page keeps it: the source's name with ".flv" when empty,
// ".flv" added to another extension, the source's name added to a folder.
CString NormalizeFlvName(const CString& name, const CString& sourcePath);
// The file name of the source without folder and extension.
CString SourceTitle(const CString& sourcePath);
// The rate the conversion uses: 0.1 .. 1000 frames per second.
double ClampFlvFrameRate(double rate);

// What goes around an imported external FLV video: nothing (an external
// media object alone), a playback control set (a clip holding the external
// media object, named "VideoPlayer", and the controls component over it),
// or a video player component given the file's "url", "width" and
// "height".
enum { kControlsNone = 0, kControlsPlaybackSet = 1, kControlsPlayer = 2 };
// The choice a component in the components tree makes: the names of its
// folders from the nearest upward; the first that is the playback controls
// folder or the video players folder decides (none: no controls).
int ControlsChoiceFromFolders(const std::vector<CString>& folders, const CString& playbackFolder,
                              const CString& playerFolder);

// The check of the output file before the dialog closes.
enum class OutputCheck {
  kOk,             // the file can be written
  kFolderMissing,  // ask whether to create the folder (then call again with create)
  kFolderFailed,   // the folder could not be made
  kCannotWrite,    // the file cannot be created
};
// `folder` receives the folder named in the message. The probe file is
// created and removed again; an existing file is left as it was.
OutputCheck CheckOutputFile(const std::string& path, bool createFolder, std::string& folder);

// The video import asks the user how to import (the application installs
// its dialog; without one a video is embedded with the settings of its
// source). The asker edits the character's settings and answers false when
// the user cancelled; for an external FLV it has written the file at
// `flvPath` (the import then places an external media object).
struct SVideoImportAnswer {
  int importAs = kEmbeddedVideo;
  CString flvPath;
  double frameRate = 12;
  // The controls around an external FLV and the component file chosen.
  int controlsChoice = kControlsNone;
  CString controlsComponent;
};
using VideoImportAsker = std::function<bool(CMediaCharacter& core, const CString& path, SVideoImportAnswer& answer)>;
// Installs the asker (an empty one removes it) and answers the previous one.
VideoImportAsker SetVideoImportAsker(VideoImportAsker asker);
const VideoImportAsker& GetVideoImportAsker();

}  // namespace import_settings
