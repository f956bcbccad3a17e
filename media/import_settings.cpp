/*
 * Holds the values behind a video import and conversion dialog and keeps them consistent, apart
 * from any window code. Each page is filled from a CMediaCharacter or the movie, corrected by
 * Validate, FollowDialog or Adjust after changes, and, for the dialog, video and audio pages,
 * written back by ApplyTo or Apply. SDialogChoices is passed to many page methods because the
 * format, mode and import kind decide which options are possible. The remaining functions work out
 * and probe the FLV output file, and keep one process-wide callback for asking about an import.
 */
#include "media/import_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "model/doc_root.h"
#include "model/mp3_formats.h"
#include "platform/resources.h"

namespace import_settings {

namespace {

// Needs lo <= hi. A NaN passes through unchanged, since every comparison with it is false.
template <class T>
void ClampTo(T& v, T lo, T hi) {
  v = std::min(std::max(v, lo), hi);
}

// Any codec other than H.263 and VP6 counts as screen video, so an unknown stored value still
// gives a usable format.
int FormatOfCodec(int codec) {
  if (codec == CMediaCharacter::kCodecH263) return kMxVideo;
  if (codec == CMediaCharacter::kCodecVp6) return kFlash8Video;
  return kScreenVideo;
}

CString Fixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return CString(buffer);
}

}  // namespace

// ---- the dialog ----------------------------------------------------------

void SDialogChoices::SetInitial(const CMediaCharacter& core) {
  const CMediaObj& media = core.GetMedia();
  hasVideo = media.HasVideo();
  hasAudio = media.HasAudio();
  const int codecFormat = FormatOfCodec(core.GetVideoCodec());
  // Media with only one kind of stream leaves no choice, so the stored export flags matter only in
  // the last branch.
  if (hasAudio && !hasVideo) {
    format = kAudioOnly, importAudio = true;
  } else if (hasVideo && !hasAudio) {
    format = codecFormat, importAudio = false;
  } else {
    switch (core.GetMediaFlags()) {
      case CMediaCharacter::kExportAudio: format = kAudioOnly, importAudio = true; break;
      case CMediaCharacter::kExportVideo: format = codecFormat, importAudio = false; break;
      default: format = codecFormat, importAudio = true; break;
    }
  }
  // Comes after the choice above so that it also catches a stored VP6 codec. vp6Available and
  // embeddedOnly are read here and must be set before the call.
  if (format == kFlash8Video && !vp6Available) format = kMxVideo;
  if (embeddedOnly) importAs = kEmbeddedVideo;
}

// False tells the caller that the request was replaced by kMxVideo, so the control on screen has
// to be updated.
bool SDialogChoices::ChooseFormat(int chosen) {
  if (chosen == kFlash8Video && !vp6Available) {
    format = kMxVideo;
    return false;
  }
  format = chosen;
  // Audio must be on here, as nothing would be imported otherwise. Going back to a video format
  // leaves it on.
  if (format == kAudioOnly) importAudio = true;
  return true;
}

void SDialogChoices::SetImportAudio(bool on) { importAudio = format == kAudioOnly ? true : on; }

int SDialogChoices::CodecOfFormat() const {
  if (format == kScreenVideo) return CMediaCharacter::kCodecScreen;
  if (format == kFlash8Video) return CMediaCharacter::kCodecVp6;
  // Audio only ends up here too, so ApplyTo stores H.263 as the codec even when no video is
  // exported.
  return CMediaCharacter::kCodecH263;
}

int SDialogChoices::MediaFlags() const {
  if (format == kAudioOnly) return CMediaCharacter::kExportAudio;
  return importAudio ? CMediaCharacter::kExportAudio | CMediaCharacter::kExportVideo : CMediaCharacter::kExportVideo;
}

void SDialogChoices::ApplyTo(CMediaCharacter& core) const {
  core.SetVideoCodec(CodecOfFormat());
  core.SetMediaFlags(MediaFlags());
}

// ---- the Video page ------------------------------------------------------

void SVideoPageValues::Fill(const CMediaCharacter& core) {
  stageWidth = core.GetStageWidthSetting();
  stageWidthUnit = core.GetStageWidthUnit();
  stageHeight = core.GetStageHeightSetting();
  stageHeightUnit = core.GetStageHeightUnit();
  stageLink = core.IsStageSizeLocked();
  frameWidth = core.GetFrameWidthPercent();
  frameHeight = core.GetFrameHeightPercent();
  frameLink = core.IsFrameSizeLocked();
  // The page counts blocks in units of 16 pixels, and Apply multiplies back: 48 pixels are shown
  // as 3.
  blockWidth = core.GetBlockWidth() / 16;
  blockHeight = core.GetBlockHeight() / 16;
  deepMotion = core.IsDeepMotion();
  twoPass = core.IsTwoPass();
  qualityMode = core.GetQualityMode();
  bitRate = core.GetBitRate();
  quality = core.GetQuality();
  keyframeInterval = core.GetKeyframeInterval();
}

void SVideoPageValues::Validate(int sourceWidth, int sourceHeight) {
  ClampTo(quality, 1, 100);
  // Written as a negation so that NaN also becomes 0; ClampTo alone would let it through.
  if (!(keyframeInterval >= 0)) keyframeInterval = 0;
  ClampTo(keyframeInterval, 0.0, 1000.0);
  ClampTo(stageWidth, 1, 10000);
  ClampTo(frameWidth, 1, 100);
  ClampTo(frameHeight, 1, 100);
  // The linked height is copied after the width has been clamped, so it is within 1..100 as well.
  if (frameLink) frameHeight = frameWidth;
  ClampTo(stageHeight, 1, 10000);
  if (stageLink) {
    stageHeightUnit = stageWidthUnit;
    // Unit 1 means pixels, where the link keeps the source's proportions: a 320 x 240 source at
    // width 160 gets height 120. In percent the same number serves both directions. The 64-bit
    // product avoids overflow with large sources.
    if (stageHeightUnit == 1) {
      // A source without a width keeps the height it has.
      if (sourceWidth > 0) stageHeight = std::max(1, int(std::int64_t(sourceHeight) * stageWidth / sourceWidth));
    } else {
      stageHeight = stageWidth;
    }
  }
  ClampTo(bitRate, 1, 10000000);
  ClampTo(blockWidth, 1, kLargestBlockUnit);
  ClampTo(blockHeight, 1, kLargestBlockUnit);
  ClampTo(qualityMode, 0, 6);
}

void SVideoPageValues::FollowDialog(const SDialogChoices& dialog) {
  // Must precede the quality check, because ManualQualityEnabled reads twoPass. Once two-pass is
  // dropped, manual quality is possible again and mode 0 may stay.
  if (dialog.format == kFlash8Video && dialog.Embedded() && dialog.mode != kConvert) twoPass = false;
  // Mode 0 is manual quality and mode 1 the bit rate, so a disabled manual setting turns into a
  // bit rate.
  if (!ManualQualityEnabled(dialog) && qualityMode == 0) qualityMode = 1;
}

bool SVideoPageValues::ManualQualityEnabled(const SDialogChoices& dialog) const {
  return !(dialog.format == kFlash8Video && twoPass);
}

// Changing the unit resets the value instead of converting it: pixels start at the source width,
// or 1 if that is unknown, and percent starts at 100. The height works the same way.
void SVideoPageValues::SetStageWidthUnit(int unit, int sourceWidth) {
  stageWidthUnit = unit ? 1 : 0;
  stageWidth = stageWidthUnit ? std::max(1, sourceWidth) : 100;
}

void SVideoPageValues::SetStageHeightUnit(int unit, int sourceHeight) {
  stageHeightUnit = unit ? 1 : 0;
  stageHeight = stageHeightUnit ? std::max(1, sourceHeight) : 100;
}

// Stores the values as they are, without limits of its own, so Validate belongs before it.
void SVideoPageValues::Apply(CMediaCharacter& core) const {
  core.SetBlockSize(blockWidth * 16, blockHeight * 16);
  core.SetQualityMode(qualityMode);
  core.SetBitRate(bitRate);
  core.SetQuality(quality);
  core.SetDeepMotion(deepMotion);
  core.SetTwoPass(twoPass);
  core.SetKeyframeInterval(keyframeInterval);
  core.SetStageSize(stageWidthUnit, stageHeightUnit, stageWidth, stageHeight, stageLink);
  core.SetFrameSizePercent(frameWidth, frameHeight, frameLink);
}

CString SVideoPageValues::ExportedText(const SDialogChoices& dialog, int sourceWidth, int sourceHeight,
                                       bool sizeKnown, int encodedBytes) const {
  static constexpr UINT kNames[] = {7397, 7709, 7396, 7045};
  // Formats outside 0..2, audio only among them, share the fourth name, which keeps the index
  // inside the table.
  const CString name = LoadString(kNames[dialog.format >= 0 && dialog.format < 3 ? dialog.format : 3]);
  // Rounded to the nearest kilobyte, so 1536 bytes count as 2. encodedBytes is ignored while the
  // size is not known.
  const CString size = sizeKnown ? FormatString(6326, int(std::lround(encodedBytes / 1024.0))) : LoadString(7851);
  return FormatString(6325, StagePixelsWidth(sourceWidth), StagePixelsHeight(sourceHeight), 0, name, size);
}

// Derives the whole state of the page from the values, so it can be called again after every
// change without remembering what was shown before.
SVideoPageLook SVideoPageLook::Of(const SVideoPageValues& v, const SDialogChoices& dialog) {
  SVideoPageLook look{};
  const int f = dialog.format;
  const bool coded = f == kMxVideo || f == kFlash8Video;
  look.blockSize = f == kScreenVideo;
  look.qualityMenu = coded;
  // Manual quality and bit rate exclude each other; with quality modes 2 to 6 neither field is
  // shown.
  look.manualQuality = coded && v.qualityMode == 0;
  look.bitRate = coded && v.qualityMode == 1;
  look.twoPass = (f == kFlash8Video && dialog.importAs == kExternalFlv) || dialog.mode == kConvert;
  look.stageSize = dialog.Embedded();
  look.settingsEnabled = f != kAudioOnly;
  // A linked height follows the width, so it is not editable on its own.
  look.frameHeightEnabled = f != kAudioOnly && !v.frameLink;
  look.stageHeightEnabled = f != kAudioOnly && !v.stageLink;
  look.deepMotionEnabled = f == kMxVideo;
  return look;
}

// ---- the Audio page ------------------------------------------------------

void SAudioPageValues::Fill(const CMediaCharacter& core) {
  compression = core.GetCompression();
  stereo = core.GetChannels(true) == 2;
  rateIndex = std::clamp(core.GetSampleRateIndexSetting(), 0, 3);
  // The index 0..3 stands for 2 to 5 bits per sample, and Apply adds the 2 again. Clamping keeps
  // an odd stored value within the list.
  adpcmIndex = std::clamp(core.GetAdpcmBits() - 2, 0, 3);
  sixteenBit = !core.IsSound8Bit();
  mp3Format = core.GetMp3FormatIndex();
}

bool SAudioPageValues::Mp3RateAvailable(const CMediaCharacter& core, int rate) {
  if (IsMP3SampleRateAvailable(rate)) return true;
  // A rate no encoder offers is still usable when the source's own MP3 data can be taken over, but
  // only at exactly the source's rate.
  return core.CanReuseSourceMp3() && core.GetMedia().GetSampleRate() == rate;
}

void SAudioPageValues::Adjust(const SDialogChoices& dialog, const CMediaCharacter& core) {
  // Compression is 0 for PCM, 1 for ADPCM and 2 for MP3. Without any MP3 format the choice falls
  // back to PCM, and the rate checks below no longer apply.
  if (GetMP3FormatCount() == 0 && compression == 2) compression = 0;
  if (compression == 2) {
    // Only the lowest and the highest rate are checked, and each moves to its neighbour: 5512 up
    // to index 1, 44100 down to index 2.
    if (rateIndex == 0 && !Mp3RateAvailable(core, 5512)) rateIndex = 1;
    if (rateIndex == 3 && !Mp3RateAvailable(core, 44100)) rateIndex = 2;
  }
  if (dialog.mode == kImport && dialog.importAs == kExternalFlv && compression == 1) compression = 2;
}

bool SAudioPageValues::CompressionEnabled(int c, const SDialogChoices& dialog) const {
  // ADPCM is not offered when the result goes to a file, except in the details mode.
  if (c == 1) return !dialog.ConvertsToFile() || dialog.mode == kDetails;
  if (c == 2) return GetMP3FormatCount() > 0;
  return true;
}

void SAudioPageValues::Apply(CMediaCharacter& core) const {
  core.SetCompression(compression);
  core.SetAdpcmBits(adpcmIndex + 2);
  core.SetSound8Bit(!sixteenBit);
  core.SetSampleRateIndex(rateIndex);
  core.SetMp3FormatIndex(mp3Format);
  core.SetMono(!stereo);
}

CString SAudioPageValues::ExportedText(const CMediaCharacter& core) const {
  static const char16_t* const kNames[] = {u"PCM", u"ADPCM", u"MP3"};
  static constexpr double kRates[] = {5.5, 11.025, 22.05, 44.1};
  const int c = std::clamp(compression, 0, 2);
  // PCM shows the chosen sample size, ADPCM its index + 2 and MP3 a fixed 16.
  const int bits = c == 0 ? (sixteenBit ? 16 : 8) : c == 1 ? adpcmIndex + 2 : 16;
  const int rate = SampleRateFromIndex(rateIndex);
  const int kb = core.EstimateSoundSize(c, rate, stereo ? 2 : 1, sixteenBit ? 16 : 8, adpcmIndex + 2, mp3Format);
  return FormatString(6004, Fixed(kRates[std::clamp(rateIndex, 0, 3)], 1), LoadString(stereo ? 7047 : 7044), bits,
                      CString(kNames[c]), FormatString(6005, kb));
}

CString SAudioPageValues::GroupTitle(const SDialogChoices& dialog) {
  const bool soundtrack = dialog.mode == kDetails || (dialog.mode == kImport && dialog.Embedded());
  return LoadString(soundtrack ? 7363 : 7362);
}

bool SAudioPageValues::ShowsNoEncoderWarning() const { return GetMP3FormatCount() == 0; }

bool SAudioPageValues::ShowsRateWarning() const {
  // Asks only about the encoders, not about reusing the source's MP3 as Mp3RateAvailable does, so
  // the warning can appear even where 44100 stays selectable.
  return GetMP3FormatCount() > 0 && compression == 2 && !IsMP3SampleRateAvailable(44100);
}

// ---- the soundtrack group -------------------------------------------------

void SSoundtrackPageValues::Fill(IDocRoot& movie) {
  // The movie's stored numbers are clamped to the ranges the lists offer. The eight-bit setting is
  // held inverted, as sixteenBit.
  compression = std::clamp(movie.GetSoundtrackSetting(IDocRoot::kCompression), 0, 2);
  rateKind = std::clamp(movie.GetSoundtrackSetting(IDocRoot::kSampleRateKind), 0, 5);
  channelKind = std::clamp(movie.GetSoundtrackSetting(IDocRoot::kChannelKind), 0, 3);
  sixteenBit = movie.GetSoundtrackSetting(IDocRoot::kEightBit) == 0;
  adpcmIndex = std::clamp(movie.GetSoundtrackSetting(IDocRoot::kAdpcmBits) - 2, 0, 3);
  mp3Format = movie.GetSoundtrackSetting(IDocRoot::kMp3Format);
}

bool SSoundtrackPageValues::InUse(const SDialogChoices& dialog) {
  return dialog.mode != kConvert && !(dialog.mode == kImport && dialog.importAs == kExternalFlv);
}

void SSoundtrackPageValues::Adjust() {
  if (GetMP3FormatCount() == 0 && compression == 2) compression = 0;
  if (compression == 2) {
    // Rate kinds are numbered differently from the audio page's rateIndex: here 1 is 5512 and 4 is
    // 44100. An unavailable one moves to the next kind.
    if (rateKind == 1 && !IsMP3SampleRateAvailable(5512)) rateKind = 2;
    if (rateKind == 4 && !IsMP3SampleRateAvailable(44100)) rateKind = 5;
  }
}

bool SSoundtrackPageValues::CompressionEnabled(int c) {
  // ADPCM is not selectable for the soundtrack, although Fill accepts it as a stored value.
  if (c == 1) return false;
  if (c == 2) return GetMP3FormatCount() > 0;
  return true;
}

bool SSoundtrackPageValues::RateEnabled(int kind) const {
  // Rates are restricted for MP3 alone, by the same two tests as in Adjust, so a rate that is
  // disabled here does not stay selected there.
  if (compression != 2) return true;
  if (kind == 1) return IsMP3SampleRateAvailable(5512);
  if (kind == 4) return IsMP3SampleRateAvailable(44100);
  return true;
}

// ---- the FLV output page -------------------------------------------------

CString SourceTitle(const CString& sourcePath) {
  // Accepts both kinds of slash. If neither occurs the result is -1, and Mid(0) takes the whole
  // path.
  const int slash = std::max(sourcePath.ReverseFind(u'/'), sourcePath.ReverseFind(u'\\'));
  CString name = sourcePath.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  // Only the last extension goes, so "a/b.tar.gz" gives "b.tar". A name that starts with its only
  // dot is kept whole.
  return dot > 0 ? name.Left(dot) : name;
}

CString NormalizeFlvName(const CString& typed, const CString& sourcePath) {
  const CString flv = SourceTitle(sourcePath) + CString(u".flv");
  CString name = typed;
  name.Trim(u' ');
  if (name.IsEmpty()) return flv;
  const int slash = name.ReverseFind(u'/');
  const int dot = name.ReverseFind(u'.');
  // A dot counts as an extension only inside the last path part and not at its start, so
  // "out.d/clip" and "out/.clip" have none and are returned unchanged.
  if (dot > slash && dot > 0 && name[dot - 1] != u'/') {
    CString ext = name.Mid(dot);
    ext.MakeLower();
    // Another extension is kept and extended, "clip.mp4" becoming "clip.mp4.flv", while "clip.FLV"
    // passes because the comparison is in lower case.
    if (ext != CString(u".flv")) name += u".flv";
    return name;
  }
  // A path ending in a slash names a folder, so the source's title is used as the file name inside
  // it.
  if (name[name.GetLength() - 1] == u'/') name += flv;
  return name;
}

double ClampFlvFrameRate(double rate) {
  // The lower bound is the single-precision 0.1 the rate field holds.
  constexpr double kLowest = double(0.1f);
  // The negated test sends NaN to the lower bound together with values that are too small.
  if (!(rate >= kLowest)) return kLowest;
  return std::min(rate, 1000.0);
}

int ControlsChoiceFromFolders(const std::vector<CString>& folders, const CString& playbackFolder,
                              const CString& playerFolder) {
  // The first folder that matches either name decides, whatever follows in the list. An empty
  // reference name is skipped so that it cannot match an empty entry.
  for (const CString& name : folders) {
    if (!playbackFolder.IsEmpty() && name == playbackFolder) return kControlsPlaybackSet;
    if (!playerFolder.IsEmpty() && name == playerFolder) return kControlsPlayer;
  }
  return kControlsNone;
}

// Tests the path by really opening it, so it can leave a newly made folder behind. `folder` is set
// before any result that concerns it, and is empty when the path has no slash.
OutputCheck CheckOutputFile(const std::string& path, bool createFolder, std::string& folder) {
  namespace fs = std::filesystem;
  const size_t slash = path.rfind('/');
  folder.clear();
  if (slash != std::string::npos) {
    folder = path.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    // The error_code overloads report trouble as false instead of throwing. For "/clip.flv" the
    // folder is empty and the test is skipped.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      if (!createFolder) return OutputCheck::kFolderMissing;
      // Only the last folder is made, never its missing parents.
      if (::mkdir(folder.c_str(), 0777) != 0) return OutputCheck::kFolderFailed;
    }
  }
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // An existing file is asked for writing without being emptied: the
    // conversion replaces it only once the new file is complete.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return OutputCheck::kCannotWrite;
    std::fclose(f);
    // Something that opens for appending but is no regular file, such as a device, is refused,
    // since the conversion could not replace it.
    return fs::is_regular_file(path, ec) ? OutputCheck::kOk : OutputCheck::kCannotWrite;
  }
  // A path not yet in use is tested by creating an empty file, which is removed again so that a
  // cancelled dialog leaves none.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return OutputCheck::kCannotWrite;
  std::fclose(f);
  std::remove(path.c_str());
  return OutputCheck::kOk;
}

namespace {
VideoImportAsker& Asker() {
  // Allocated once and not freed, so the callback remains usable while other static objects are
  // being destroyed.
  static auto* asker = new VideoImportAsker;
  return *asker;
}
}  // namespace

// Hands back the previous callback so that a caller can install its own for a while and restore
// the old one. There is no locking around the exchange.
VideoImportAsker SetVideoImportAsker(VideoImportAsker asker) {
  VideoImportAsker previous = std::move(Asker());
  Asker() = std::move(asker);
  return previous;
}

const VideoImportAsker& GetVideoImportAsker() { return Asker(); }

}  // namespace import_settings
