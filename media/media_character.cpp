/*
 * Keeps the export settings of one imported sound or video, while the samples and frames sit in a
 * media object that several characters may share through a handle. Reading goes through GetMedia
 * and changing through EditMedia, which first gives the character its own copy when the object is
 * shared. Most getters take a flag that picks between the export settings and the source's own
 * values. WriteSound keeps its encoded result for the next export, so code that changes the media
 * or a sound setting has to drop it. Serialize, CopySettings and SameSettings each walk the same
 * settings and must stay in step.
 */
#include "media/media_character.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/content/content_archive.h"
#include "media/media_obj.h"
#include "media/sound_content_objs.h"
#include "media/sound_encoders.h"
#include "media/video_stream.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/mp3_formats.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

KOVRIN_REGISTER_CLASS(CMediaCharacter);

namespace {

constexpr char16_t kSound[] = u"Sound";
constexpr char16_t kVideo[] = u"Video";

// The list is allocated once and not destroyed, so a character that dies late in program shutdown
// can still take itself out of it.
std::vector<CMediaCharacter*>& WarningList() {
  static auto* list = new std::vector<CMediaCharacter*>;
  return *list;
}

// What is written here is what LoadDefaults reads later, so the last value chosen becomes the
// default of the next new character.
void WriteSetting(const char16_t* section, const char16_t* key, int value) {
  // Without the application's settings the built-in defaults stand.
  if (GetAppProfile()) WriteProfileInt(CString(section), CString(key), value);
}

CString CompressionName(int compression) {
  switch (compression) {
    case 0: return CString(u"PCM");
    case 1: return CString(u"ADPCM");
    case 2: return CString(u"MP3");
    default: return LoadString(7066);
  }
}

// "%g" drops trailing zeros: 22050 Hz divided by 1000 shows as 22.05 and 44100 Hz as 44.1.
CString FormatG(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return CString(buffer);
}

// Keeps exactly the asked number of decimals, so 1.5 with two digits gives 1.50.
CString FormatFixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return CString(buffer);
}

}  // namespace

CMediaCharacter::CMediaCharacter() {
  SetPreloadMode(4);
  LoadDefaults();
  if (!m_media.GetPointer()) m_media = new CMediaObj;
}

// The document is set only after the delegated constructor has run, so loading the defaults cannot
// rely on it.
CMediaCharacter::CMediaCharacter(IDocRoot* document) : CMediaCharacter() { m_document = document; }

// The warning list holds plain pointers; a character that stayed in it after its end would leave a
// dangling one.
CMediaCharacter::~CMediaCharacter() {
  auto& list = WarningList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  m_media.Reset();
}

// Sets only the fields listed. Others, such as m_quality and m_deepMotion, keep the value they
// hold, and LoadDefaults offers that value as the fallback of its profile read.
void CMediaCharacter::SetDefaultsOfTable() {
  m_mp3FormatIndex = -1;
  m_cuePointInterval = 0;
  m_stageWidthUnit = m_stageHeightUnit = 0;
  m_stageWidth = m_stageHeight = 100;
  m_lockStageSize = 1;
  m_frameWidthPercent = m_frameHeightPercent = 100;
  m_lockFrameSize = 1;
  m_cuePointMode = 0;
  m_twoPass = false;
  m_encodedSampleCount = 0;
  m_compression = kMp3;
  m_adpcmBits = 5;
  m_sound8Bit = m_mono = m_useLame = false;
  m_sampleRateIndex = 2;
  m_qualityMode = 4;
  m_bitRate = 100;
  SetPreloadMode(4);
}

// The table comes first because each profile read passes the current field as its fallback. Fields
// are assigned directly, not through the setters, so loading does not write the profile again.
void CMediaCharacter::LoadDefaults() {
  SetDefaultsOfTable();
  if (!GetAppProfile()) return;
  const CString sound(kSound), video(kVideo);
  m_compression = GetProfileInt(sound, CString(u"Compression"), m_compression);
  m_adpcmBits = GetProfileInt(sound, CString(u"BitsADPCM"), m_adpcmBits);
  m_sound8Bit = GetProfileInt(sound, CString(u"Sound8Bit"), m_sound8Bit) != 0;
  m_mono = GetProfileInt(sound, CString(u"Mono"), m_mono) != 0;
  (void)GetProfileInt(sound, CString(u"UseLame"), m_useLame);
  m_useLame = false;
  m_sampleRateIndex = GetProfileInt(sound, CString(u"SampleIndex"), m_sampleRateIndex);
  // -1 is no rate index; 2 stands for 22 kHz.
  if (m_sampleRateIndex == -1) m_sampleRateIndex = 2;
  m_twoPass = GetProfileInt(video, CString(u"2Pass"), m_twoPass) != 0;
  m_quality = BYTE(GetProfileInt(video, CString(u"Quality"), m_quality));
  m_qualityMode = BYTE(GetProfileInt(video, CString(u"QualityMode"), m_qualityMode));
  m_bitRate = GetProfileInt(video, CString(u"BitRate"), m_bitRate);
  m_deepMotion = GetProfileInt(video, CString(u"DeepMotion"), m_deepMotion) != 0;
  const int byteRate = GetProfileInt(sound, CString(u"MP3ByteRate"), 0);
  const int flags = GetProfileInt(sound, CString(u"MP3Flags"), -1);
  const CString driver = GetProfileString(sound, CString(u"MP3DriverName"), CString());
  // The profile describes the MP3 format by byte rate, flags and driver name, since an index only
  // has meaning within the installed catalogue. The search needs the sample rate and mono setting,
  // so it comes after both are read.
  m_mp3FormatIndex = FindBestMP3Format(GetSampleRate(true), GetChannels(true), byteRate, driver, flags);
}

// Answers a shared empty object when the handle holds nothing, so callers need no null check. The
// reference belongs to the current handle: do not keep it across a call that may replace m_media.
const CMediaObj& CMediaCharacter::GetMedia() const {
  static const CMediaObj kEmpty;
  const CMediaObj* media = m_media.GetPointer();
  return media ? *media : kEmpty;
}

// Copy on write. With two characters on one media object the count is 2: the first to edit gets a
// copy and the other keeps the old data. Calling this already discards the encoded sound and the
// video exports, even if the caller then changes nothing, so use GetMedia for reading.
CMediaObj& CMediaCharacter::EditMedia() {
  ForgetVideoExports();
  CMediaObj* media = m_media.GetPointer();
  if (!media || CSmartHandle<CMediaObj>::GetRefCount(m_media.GetIndex()) > 1) {
    // Shared with other cores: the character takes a copy of its own.
    auto* own = media ? new CMediaObj(*media) : new CMediaObj;
    m_media = own;
    media = own;
  }
  DropEncodedSound();
  m_encodedSampleCount = 0;
  return *media;
}

// Swaps the handle to an already known object with the same content, if there is one. References
// obtained from EditMedia before this call may then point at an object the character no longer
// holds.
void CMediaCharacter::ShareIdenticalMedia() {
  if (CMediaObj* media = m_media.GetPointer()) {
    CMediaObj* shared = media->FindOrAddIdentical();
    if (shared != media) m_media = shared;
  }
}

// Derives export settings from the opened source. Fields are set directly, so opening a source
// does not change the defaults stored in the profile.
void CMediaCharacter::TakeSettingsFromSource() {
  const CMediaObj& media = GetMedia();
  m_sound8Bit = media.GetBytesPerSample() == 1;
  m_mono = media.GetChannels() == 1;
  m_sampleRateIndex = SampleRateIndexFor(media.GetSampleRate());
  m_compression = kMp3;
  // MPEG audio has no 5.5 kHz, so the lowest index moves up to 11 kHz. This must come before the
  // format search, which reads the rate from this index.
  if (m_sampleRateIndex == 0) m_sampleRateIndex = 1;
  m_useLame = false;
  m_stageWidthUnit = m_stageHeightUnit = 0;
  m_stageWidth = m_stageHeight = 100;
  m_lockStageSize = 1;
  m_frameWidthPercent = m_frameHeightPercent = 100;
  m_lockFrameSize = 1;
  // The source gives bits per second and the search takes bytes: 128000 bit/s becomes 16000.
  m_mp3FormatIndex = FindBestMP3Format(GetSampleRate(true), GetChannels(true),
                                       int(std::lround(media.GetAudioBitRate() / 8.0)), CString(), -1);
  CheckMp3Format(false, 0, CString(), -1);
  DropEncodedSound();
}

// Takes over an older sound object: MP3 frames are kept as they are, PCM samples are opened as a
// new source. An object of another class leaves the media without data and keeps the current
// compression.
void CMediaCharacter::ConvertFromSoundObject(const CSoundObj& old) {
  SetDefineFrame(old.GetDefineFrame());
  CMediaObj& media = EditMedia();
  // EditMedia has already separated this object from other characters, so clearing it does not
  // empty theirs.
  media.Clear();
  m_mp3FormatIndex = -1;
  if (const auto* mp3 = dynamic_cast<const CSoundMP3*>(&old)) {
    const int rate = mp3->GetSampleRate(false), channels = mp3->GetChannels(false);
    m_compression = kMp3;
    m_adpcmBits = 5;
    m_sampleRateIndex = SampleRateIndexFor(rate);
    m_sound8Bit = false;
    m_mono = channels == 1;
    media.SetMp3Data(mp3->GetMp3Data(), mp3->GetFrameCount(), rate, channels);
  } else if (const auto* pcm = dynamic_cast<const CSoundPCM*>(&old)) {
    // The clamps hold the values to what the output can express: three compressions, 2 to 5 ADPCM
    // bits, and a rate index that fits the two bits of the sound header.
    m_compression = std::clamp(pcm->GetCompression(), 0, 2);
    m_adpcmBits = std::clamp(pcm->GetAdpcmBits(), 2, 5);
    m_sampleRateIndex = std::clamp(pcm->GetRateIndex(), 0, 3);
    m_sound8Bit = pcm->IsExport8Bit();
    m_mono = pcm->IsExportMono();
    const std::vector<short>& samples = pcm->GetSamples();
    const int channels = pcm->GetChannels(false);
    // The channel test also guards the division below, which turns interleaved values into sample
    // frames: 88200 values in stereo are 44100 frames.
    if (channels >= 1 && channels <= 2 && !samples.empty())
      media.OpenPcm(samples.data(), int(samples.size() / size_t(channels)), pcm->GetSampleRate(false), channels,
                    std::clamp(pcm->GetBytesPerSample(false), 1, 2));
  }
  media.SetPath(old.GetFileName());
  m_useLame = false;
  if (m_sampleRateIndex == 0 && m_compression == kMp3) m_sampleRateIndex = 1;
  m_mp3FormatIndex = FindBestMP3Format(GetSampleRate(true), GetChannels(true),
                                       int(std::lround(media.GetAudioBitRate() / 8.0)), CString(), -1);
  CheckMp3Format(false, 0, CString(), -1);
  // Sharing waits until the data and path are complete. From here on `media` may no longer be the
  // object this character holds.
  ShareIdenticalMedia();
  DropEncodedSound();
}

// Looks at the source alone; HasAudio and HasVideo also require the matching export flag.
bool CMediaCharacter::SourceHasAudio() const { return GetMedia().HasAudio(); }
bool CMediaCharacter::HasAudio() const { return (m_mediaFlags & kExportAudio) && SourceHasAudio(); }
bool CMediaCharacter::HasVideo() const { return (m_mediaFlags & kExportVideo) && GetMedia().HasVideo(); }
// Ignores the export flags: a source whose sound and video are both switched off is not empty.
// WriteToSwf depends on this difference.
bool CMediaCharacter::IsEmpty() const { return !GetMedia().HasAudio() && !GetMedia().HasVideo(); }
double CMediaCharacter::GetAudioDuration() const { return GetMedia().GetAudioDuration(); }
double CMediaCharacter::GetVideoDuration() const { return GetMedia().GetVideoDuration(); }

// The length is counted in movie frames, at 12 per second when there is no document: 2.5 seconds
// give 30.
double CMediaCharacter::GetAudioFrameCount() const {
  return GetAudioDuration() * (m_document ? m_document->GetFrameRate() : 12.0);
}
double CMediaCharacter::GetVideoFrameCount() const {
  return GetVideoDuration() * (m_document ? m_document->GetFrameRate() : 12.0);
}

// In this group, true asks for the export settings and false for the values of the source.
int CMediaCharacter::GetSampleRate(bool fromSettings) const {
  return fromSettings ? SampleRateFromIndex(m_sampleRateIndex) : GetMedia().GetSampleRate();
}
int CMediaCharacter::GetChannels(bool fromSettings) const {
  return fromSettings ? (m_mono ? 1 : 2) : GetMedia().GetChannels();
}
int CMediaCharacter::GetBytesPerSample(bool fromSettings) const {
  return fromSettings ? (m_sound8Bit ? 1 : 2) : GetMedia().GetBytesPerSample();
}
int CMediaCharacter::GetSourceAudioFormat() const { return GetMedia().GetSoundFormat(); }

// The size of the encoded picture: the source size scaled by the frame percentages, with fractions
// cut off, so 321 at 50 percent gives 160. The stage size plays no part here.
void CMediaCharacter::GetVideoSize(int& width, int& height) const {
  GetMedia().GetFrameSize(width, height);
  width = width * m_frameWidthPercent / 100;
  height = height * m_frameHeightPercent / 100;
}

// The size on the stage, not the encoded size. With unit 0 the value is a percentage of the
// source, so 50 on a source 320 wide gives 160; with any other unit 50 means 50 pixels.
int CMediaCharacter::GetFrameWidth() const {
  int w = 0, h = 0;
  GetMedia().GetFrameSize(w, h);
  return m_stageWidthUnit ? m_stageWidth : w * m_stageWidth / 100;
}
int CMediaCharacter::GetFrameHeight() const {
  int w = 0, h = 0;
  GetMedia().GetFrameSize(w, h);
  return m_stageHeightUnit ? m_stageHeight : h * m_stageHeight / 100;
}

// Bytes per second. Mode 1 uses the user's rate in thousands of bits, so 400 gives 50000. A mode
// outside 1 to 6 answers 0, meaning it sets no rate.
int CMediaCharacter::GetVideoByteRate() const {
  switch (m_qualityMode) {
    case 1: return m_bitRate * 1000 / 8;
    case 2: return 7000;
    case 3: return 8000;
    case 4: return 64000;
    case 5: return 192000;
    case 6: return 384000;
    default: return 0;
  }
}

// Rounds seconds to the nearest frame: 0.3 s at 12 frames per second is 3.6 and gives 4. Short
// intervals can round to 0. The clamp is needed because converting a double outside the range of
// int is undefined.
int CMediaCharacter::GetKeyframeFrames(double frameRate) const {
  const double v = std::floor(m_keyframeInterval * frameRate + 0.5);
  return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

int CMediaCharacter::GetVideoBitsPerPixel(bool fromSettings) const {
  if (!fromSettings) {
    if (!GetMedia().HasVideo()) return 0;
    // Older movies' stored pictures say their own depth.
    const int depth = GetMedia().GetVideoBitDepth();
    return depth > 0 ? depth : GetMedia().GetVideoCodec() == kCodecScreen ? 24 : 12;
  }
  // HasVideo includes the export flag, so switching the video off gives 0 here, while the branch
  // above still describes the source.
  if (!HasVideo()) return 0;
  return m_videoCodec == kCodecScreen ? 24 : (m_videoCodec == kCodecH263 || m_videoCodec == kCodecVp6) ? 12 : 0;
}

// The largest int means "no limit". Asking for the settings while the compression is not MP3 falls
// through to the source's own rate, as does asking for the source.
int CMediaCharacter::GetMp3ByteRateLimit(bool fromSettings) const {
  if (fromSettings && m_compression == kMp3) {
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    return format ? format->averageBytesPerSecond : 0x7FFFFFFF;
  }
  if (GetMedia().GetSoundFormat() == CMediaObj::kFormatMp3) return GetMedia().GetAudioBitRate() / 8;
  return 0x7FFFFFFF;
}

// The size in KB, at least 1. A negative argument means the current setting, except for
// mp3FormatIndex, where it means that no format is known and the rate is estimated.
int CMediaCharacter::EstimateSoundSize(int compression, int rate, int channels, int bits, int adpcmBits,
                                       int mp3FormatIndex) const {
  if (compression < 0) compression = m_compression;
  if (rate < 0) rate = GetSampleRate(true);
  if (channels < 0) channels = GetChannels(true);
  if (bits < 0) bits = m_sound8Bit ? 8 : 16;
  if (adpcmBits < 0) adpcmBits = m_adpcmBits;
  const double duration = GetAudioDuration();
  double kb = 0;
  if (compression == kMp3) {
    const CMp3Format* format = mp3FormatIndex >= 0 ? GetMP3Format(mp3FormatIndex) : nullptr;
    // Without a format the byte rate follows from rate and channels: 22050 Hz mono gives 4000
    // bytes per second, so ten seconds come to 39 KB.
    const double byteRate = format ? format->averageBytesPerSecond : rate * channels * 2 / 11.025;
    kb = std::floor(duration * byteRate / 1024 + 0.5);
  } else if (compression == kPcm) {
    // Because duration is a double and stands first, the whole product is computed in floating
    // point and a long sound does not overflow int.
    kb = std::floor(duration * rate * channels * (bits / 8) / 1024);
  } else {
    kb = std::floor(duration * rate * channels * adpcmBits / 8 / 1024);
  }
  // The cap is applied before the conversion to int, which would be undefined for a larger value.
  return std::max(1, int(std::min(kb, 2147483647.0)));
}

CString CMediaCharacter::GetAudioFormatName(bool fromSettings) const {
  return fromSettings ? CompressionName(m_compression) : GetMedia().GetAudioCodecName();
}

CString CMediaCharacter::GetVideoFormatName(bool fromSettings) const {
  if (!fromSettings) return GetMedia().GetVideoCodecName();
  if (!HasVideo()) return CString();
  switch (m_videoCodec) {
    case kCodecH263: return LoadString(7397);
    case kCodecScreen: return LoadString(7709);
    case kCodecVp6: return LoadString(7396);
    default: return CString();
  }
}

// For MP3 settings the text shows the rate and channels of the format that is found, which may
// differ from the chosen ones.
CString CMediaCharacter::GetAudioInfoText(bool fromSettings) const {
  if (!HasAudio()) return LoadString(7545);
  int rate = GetSampleRate(fromSettings), channels = GetChannels(fromSettings);
  if (fromSettings && m_compression == kMp3) {
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    // An index that does not match the current rate and channels is used only for its byte rate,
    // as a hint for finding one that does.
    if (!format || format->sampleRate != rate || format->channels != channels) {
      format = GetMP3Format(
          FindBestMP3Format(rate, channels, format ? format->averageBytesPerSecond : 0, CString(), -1));
    }
    if (format) rate = format->sampleRate, channels = format->channels;
  }
  return FormatString(6003, FormatG(rate / 1000.0), LoadString(channels == 1 ? 7756 : 7757),
                      8 * GetBytesPerSample(fromSettings), GetAudioFormatName(fromSettings),
                      FormatFixed(GetAudioDuration(), 2), FormatFixed(GetAudioFrameCount(), 1));
}

// The picture size is that of the source, also when the settings are asked for. The lower bounds
// keep a very short video from showing as zero seconds or zero frames.
CString CMediaCharacter::GetVideoInfoText(bool fromSettings) const {
  if (!HasVideo()) return LoadString(7545);
  int w = 0, h = 0;
  GetMedia().GetFrameSize(w, h);
  return FormatString(6324, w, h, GetVideoBitsPerPixel(fromSettings), GetVideoFormatName(fromSettings),
                      FormatFixed(std::max(0.01, GetVideoDuration()), 2),
                      FormatFixed(std::max(1.0, GetVideoFrameCount()), 1));
}

// ---- settings ----------------------------------------------------------------

void CMediaCharacter::SetCompression(int v) {
  // Returning early on an equal value keeps the encoded sound and leaves the profile alone. The
  // other sound setters work the same way; a changed value must drop the encoding made with the
  // old one.
  if (v == m_compression) return;
  m_compression = v;
  WriteSetting(kSound, u"Compression", v);
  DropEncodedSound();
}
void CMediaCharacter::SetAdpcmBits(int v) {
  if (v == m_adpcmBits) return;
  m_adpcmBits = v;
  WriteSetting(kSound, u"BitsADPCM", v);
  DropEncodedSound();
}
void CMediaCharacter::SetSampleRateIndex(int v) {
  if (v == m_sampleRateIndex) return;
  m_sampleRateIndex = v;
  WriteSetting(kSound, u"SampleIndex", v);
  DropEncodedSound();
}
void CMediaCharacter::SetSound8Bit(bool v) {
  if (v == m_sound8Bit) return;
  m_sound8Bit = v;
  WriteSetting(kSound, u"Sound8Bit", v);
  DropEncodedSound();
}
void CMediaCharacter::SetMono(bool v) {
  if (v == m_mono) return;
  m_mono = v;
  WriteSetting(kSound, u"Mono", v);
  DropEncodedSound();
}
void CMediaCharacter::SetUseLame(bool v) {
  if (v == m_useLame) return;
  m_useLame = v;
  WriteSetting(kSound, u"UseLame", v);
  DropEncodedSound();
}
// The flags depend on the particular media, so unlike the settings above they are not stored as a
// default.
void CMediaCharacter::SetMediaFlags(int v) {
  if (v == m_mediaFlags) return;
  m_mediaFlags = v;
  DropEncodedSound();
}
void CMediaCharacter::SetMp3FormatIndex(int v) {
  if (v == m_mp3FormatIndex) return;
  m_mp3FormatIndex = v;
  // The profile gets a description of the format instead of its index. An index without a format,
  // such as -1, leaves the stored description as it was.
  if (const CMp3Format* format = GetMP3Format(v); format && GetAppProfile()) {
    WriteProfileString(CString(kSound), CString(u"MP3DriverName"), format->driverName);
    WriteSetting(kSound, u"MP3ByteRate", format->averageBytesPerSecond);
    WriteSetting(kSound, u"MP3Flags", format->flags);
  }
  DropEncodedSound();
}
void CMediaCharacter::SetQualityMode(int v) {
  if (v == m_qualityMode) return;
  m_qualityMode = BYTE(v);
  // Video already prepared for export was made with the old value and cannot be used again.
  ForgetVideoExports();
  WriteSetting(kVideo, u"QualityMode", m_qualityMode);
}
void CMediaCharacter::SetBitRate(int v) {
  if (v == m_bitRate) return;
  m_bitRate = v;
  ForgetVideoExports();
  WriteSetting(kVideo, u"BitRate", v);
}
void CMediaCharacter::SetQuality(int v) {
  if (v == m_quality) return;
  m_quality = BYTE(v);
  ForgetVideoExports();
  WriteSetting(kVideo, u"Quality", m_quality);
}
// Has no test for an equal value: each call discards the prepared video. The codec is not stored
// as a default.
void CMediaCharacter::SetVideoCodec(int v) {
  m_videoCodec = BYTE(v);
  ForgetVideoExports();
}
void CMediaCharacter::SetVideoOption(int v) { m_videoOption = BYTE(v); }
void CMediaCharacter::SetDeepMotion(bool v) {
  if (v == m_deepMotion) return;
  m_deepMotion = v;
  ForgetVideoExports();
  WriteSetting(kVideo, u"DeepMotion", v);
}
void CMediaCharacter::SetTwoPass(bool v) {
  if (v == m_twoPass) return;
  m_twoPass = v;
  WriteSetting(kVideo, u"2Pass", v);
}
// Sizes are in units of 16 pixels, so 4 means blocks of 64 pixels.
void CMediaCharacter::SetBlockSize(int width, int height) {
  m_blockWidth = BYTE(width);
  m_blockHeight = BYTE(height);
  ForgetVideoExports();
}
void CMediaCharacter::SetBackgroundColor(COLORREF v) { m_backgroundColor = v; }
void CMediaCharacter::SetKeyframeInterval(double seconds) {
  m_keyframeInterval = seconds;
  ForgetVideoExports();
}
// The interval is kept in seconds, so 24 frames at 12 per second are stored as 2. A rate of zero
// or less would make the division meaningless and leaves the interval unchanged.
void CMediaCharacter::SetKeyframeIntervalFrames(int frames, double frameRate) {
  if (frameRate > 0) m_keyframeInterval = frames / frameRate;
  ForgetVideoExports();
}
// Unit 0 makes the value a percentage of the source, another unit makes it pixels; GetFrameWidth
// and GetFrameHeight read it that way.
void CMediaCharacter::SetStageSize(int widthUnit, int heightUnit, int width, int height, bool lock) {
  m_stageWidthUnit = widthUnit, m_stageHeightUnit = heightUnit, m_stageWidth = width, m_stageHeight = height;
  m_lockStageSize = lock ? 1 : 0;
}
void CMediaCharacter::SetFrameSizePercent(int width, int height, bool lock) {
  m_frameWidthPercent = width, m_frameHeightPercent = height, m_lockFrameSize = lock ? 1 : 0;
}

// Whether the source's MP3 frames can go out unchanged, which avoids a second lossy encoding.
// WriteSound and CheckMp3Format both follow this answer.
bool CMediaCharacter::CanReuseSourceMp3() const {
  const CMediaObj& media = GetMedia();
  if (media.GetSoundFormat() != CMediaObj::kFormatMp3) return false;
  const int sourceRate = media.GetSampleRate();
  // The rate must already be one that snapping leaves alone, because the sound header can name
  // only four rates.
  if (SnapSampleRate(sourceRate) != sourceRate) return false;
  const int rate = GetSampleRate(true), channels = GetChannels(true);
  // A lower rate or fewer channels than the source has call for a new encoding; higher settings
  // would add nothing to the sound.
  if (rate < sourceRate || channels < media.GetChannels()) return false;
  // At equal rate and channels a smaller byte rate still asks for a new encoding: a 128 kbit/s
  // source has 16000 bytes per second, so a format of 8000 refuses reuse and one of 16000 allows
  // it. The compression counts only in this test, so matching MP3 frames are also reused under PCM
  // or ADPCM settings.
  if (rate == sourceRate && channels == media.GetChannels() && m_compression == kMp3) {
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    if (format && format->averageBytesPerSecond < media.GetAudioBitRate() / 8) return false;
  }
  return true;
}

// The pointers are not owned; destroying a character removes its entry.
const std::vector<CMediaCharacter*>& CMediaCharacter::GetMediaWarningList() { return WarningList(); }
void CMediaCharacter::ClearMediaWarningList() { WarningList().clear(); }

CString CMediaCharacter::DescribeSoundSettings() const {
  // The pattern's three fields in order: "%s", "%s", "%.1f".
  const CString pattern = LoadString(7042);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", GetSampleRate(true) / 1000.0);
  const CString values[3] = {CompressionName(m_compression), CString(m_mono ? u"mono" : u"stereo"), CString(rate)};
  CString out;
  int field = 0;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    // A field runs from '%' to the next 's' or 'f' and is replaced whole, so "%.1f" disappears as
    // one piece. Since the values are already text, the pattern is not handed to a printf
    // function. A '%' without such an ending, or after the third field, is copied as it stands.
    if (pattern[i] == u'%' && field < 3) {
      int end = i + 1;
      while (end < pattern.GetLength() && pattern[end] != u's' && pattern[end] != u'f') ++end;
      if (end < pattern.GetLength()) {
        out += values[field++];
        i = end;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

// Works in the opposite direction to CheckMp3Format: the settings are bent to the chosen format.
// Without a valid format the sound falls back to PCM. The profile is not touched.
void CMediaCharacter::ConformToMp3Formats() {
  if (const CMp3Format* format = GetMP3Format(m_mp3FormatIndex)) {
    m_sampleRateIndex = SampleRateIndexFor(format->sampleRate);
    m_mono = format->channels == 1;
  } else {
    m_compression = kPcm;
  }
}

// Tries in order: the present format, a search if asked for, reuse of the source frames, and last
// an entry in the warning list. The settings themselves stay as they are; only the format index
// can change.
void CMediaCharacter::CheckMp3Format(bool search, int byteRate, const CString& driver, int flags) {
  const int rate = GetSampleRate(true), channels = GetChannels(true);
  auto fits = [&](const CMp3Format* f) { return f && f->sampleRate == rate && f->channels == channels; };
  if (fits(GetMP3Format(m_mp3FormatIndex))) return;
  if (search) m_mp3FormatIndex = FindBestMP3Format(rate, channels, byteRate, driver, flags);
  if (fits(GetMP3Format(m_mp3FormatIndex))) return;
  if (CanReuseSourceMp3()) {
    // Reused frames need no encoder format. With -1 the byte rate test in CanReuseSourceMp3 has no
    // format to compare with, so the answer stays true.
    m_mp3FormatIndex = -1;
  } else if (m_compression == kMp3 && GetMP3FormatCount() > 0) {
    // Only a core that would encode MP3 with a format that does not fit is
    // worth a warning; without any encoder there is nothing to choose.
    auto& list = WarningList();
    // A character is listed once, however often it is checked.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  }
}

// ---- stored form, copies, comparison -----------------------------------------

void CMediaCharacter::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (CDorvoObj* root = GetArchiveDocRoot(ar)) {
      // The document is taken from the archive before the base class reads its part.
      if (IDocRoot* document = root->AsDocRoot()) m_document = document;
    }
  }
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The zero after the schema tells the reader that the media object itself follows, not a
    // handle index.
    ar << kSchema << DWORD(0);
    ar.WriteObject(m_media.GetPointer());
    ar << LONG(m_compression) << LONG(m_adpcmBits) << LONG(m_sampleRateIndex) << m_sound8Bit;
    // The format is stored by description, so that it can be found again where the catalogue
    // orders its entries differently. No format is written as 0, an empty name and -1.
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    ar << LONG(format ? format->averageBytesPerSecond : 0) << (format ? format->driverName : CString())
       << LONG(format ? format->flags : -1);
    ar << m_mono << m_useLame << BYTE(m_mediaFlags) << BYTE(m_videoCodec) << BYTE(m_quality) << BYTE(m_videoOption)
       << m_deepMotion << m_twoPass;
    ar << m_stageWidthUnit << m_stageHeightUnit << m_stageWidth << m_stageHeight << m_lockStageSize;
    ar << m_frameWidthPercent << m_frameHeightPercent << m_lockFrameSize;
    ar << m_cuePointMode << m_cuePointInterval;
    ar << BYTE(m_qualityMode) << LONG(m_bitRate) << BYTE(m_blockWidth) << BYTE(m_blockHeight) << m_keyframeInterval
       << DWORD(m_backgroundColor) << m_linkText;
    m_objectId.Serialize(ar);
    return;
  }
  // From here on the version decides which fields are in the stream. Each must be read at its
  // place, even when its value is dropped, or all later fields shift.
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  DropEncodedSound();
  ForgetVideoExports();
  DWORD byIndex = 0;
  ar >> byIndex;
  // A nonzero mark means that only the index of a media object is stored; otherwise the object
  // follows.
  if (byIndex) {
    DWORD index = 0;
    ar >> index;
    AttachReadContent(ar, m_media, CSmartHandle<CMediaObj>::Lookup(int(index & CSmartHandle<CMediaObj>::kIndexMask)));
  } else {
    ReadContentObject(ar, m_media);
  }
  // A read that yields no object still leaves the character with an empty media object.
  if (!m_media.GetPointer()) m_media = new CMediaObj;
  ShareIdenticalMedia();
  LONG compression = 0, adpcmBits = 0, rateIndex = 0;
  ar >> compression >> adpcmBits >> rateIndex >> m_sound8Bit;
  m_compression = compression, m_adpcmBits = adpcmBits, m_sampleRateIndex = rateIndex;
  if (m_sampleRateIndex < 0) m_sampleRateIndex = 2;
  // Has to happen before the format lookup below, which uses the rate index.
  if (m_sampleRateIndex == 0 && m_compression == kMp3) m_sampleRateIndex = 1;
  LONG byteRate = 0, flags = -1;
  CString driver;
  if (v >= 11) {
    ar >> byteRate >> driver >> flags;
  } else if (v == 10) {
    // Version 10 stored a bare catalogue index; it is read only to move past it. The search in
    // CheckMp3Format picks the format instead.
    LONG oldIndex = 0;
    ar >> oldIndex;
  }
  m_mp3FormatIndex = -1;
  ar >> m_mono;
  if (v >= 11) {
    // The lookup counts rates from 1, so index 2 is passed as 3. It needs m_mono and therefore
    // follows its read.
    m_mp3FormatIndex = FindMP3FormatByDescription(driver, byteRate, flags, m_sampleRateIndex + 1, m_mono ? 1 : 2);
  }
  BYTE mediaFlags = 0, codec = 0, quality = 0, option = 0;
  ar >> m_useLame >> mediaFlags >> codec;
  m_mediaFlags = mediaFlags, m_videoCodec = codec;
  // Comes after compression, rate and channels are set, because it compares the format with them.
  // The search is on, so versions without a description get the best match.
  CheckMp3Format(true, byteRate, driver, flags);
  if (v <= 6) {
    BYTE b = 0;
    DWORD d = 0;
    ar >> b >> d;
  }
  ar >> quality;
  if (v <= 6) {
    BYTE b = 0;
    ar >> b;
  }
  ar >> option >> m_deepMotion;
  m_quality = quality, m_videoOption = option;
  m_twoPass = false;
  if (v >= 13) ar >> m_twoPass;
  // Where the version lacks the stage or frame sizes, the fields keep what they held, which is 100
  // percent on a newly constructed character.
  if (v >= 6) ar >> m_stageWidthUnit >> m_stageHeightUnit >> m_stageWidth >> m_stageHeight >> m_lockStageSize;
  if (v >= 12) ar >> m_frameWidthPercent >> m_frameHeightPercent >> m_lockFrameSize;
  m_cuePointMode = 0;
  m_cuePointInterval = 0;
  if (v >= 9) ar >> m_cuePointMode >> m_cuePointInterval;
  if (v >= 2) {
    BYTE mode = 0;
    ar >> mode;
    m_qualityMode = mode;
    // Versions 2 to 4 have one more value between mode and bit rate.
    if (v <= 4) {
      DWORD dropped = 0;
      ar >> dropped;
    }
    LONG bitRate = 0;
    ar >> bitRate;
    m_bitRate = bitRate;
  }
  BYTE blockWidth = 0, blockHeight = 0;
  ar >> blockWidth >> blockHeight;
  m_blockWidth = blockWidth, m_blockHeight = blockHeight;
  if (v >= 8) {
    ar >> m_keyframeInterval;
  } else {
    WORD interval = 0;
    ar >> interval;
    // Before version 8 the interval was a 16-bit number in another unit: a stored 2 becomes 60.0.
    m_keyframeInterval = interval * 30.0;
  }
  DWORD colour = 0;
  ar >> colour;
  m_backgroundColor = colour;
  m_linkText.Empty();
  if (v >= 4) ar >> m_linkText;
  if (v >= 3) m_objectId.Serialize(ar);
  // Set last, so that it holds whatever the base class did while loading.
  SetPreloadMode(4);
}

// Shares the media object and may put this character on the warning list, which Assign does not
// do.
void CMediaCharacter::Copy(const CMediaCharacter& o) {
  if (&o == this) return;
  CopySettings(o);
  CheckMp3Format(false, 0, CString(), -1);
}

void CMediaCharacter::CopySettings(const CMediaCharacter& o) {
  ForgetVideoExports();
  m_media = new CMediaObj;
  // The base class is named explicitly: an unqualified call would pick this class's CopyFrom and
  // return here without end.
  CCharacter::CopyFrom(&o);
  // Only the handle is copied. The two characters share the media until one of them calls
  // EditMedia.
  m_media = o.m_media;
  DropEncodedSound();
  // The sound settings go through their setters, so a copied character's values also become the
  // stored defaults. The fields from m_qualityMode on are assigned directly and leave the profile
  // alone.
  SetCompression(o.m_compression);
  SetAdpcmBits(o.m_adpcmBits);
  SetSampleRateIndex(o.m_sampleRateIndex);
  SetMono(o.m_mono);
  SetUseLame(o.m_useLame);
  SetSound8Bit(o.m_sound8Bit);
  SetMp3FormatIndex(o.m_mp3FormatIndex);
  m_qualityMode = o.m_qualityMode;
  m_mediaFlags = o.m_mediaFlags;
  m_videoCodec = o.m_videoCodec;
  m_quality = o.m_quality;
  m_videoOption = o.m_videoOption;
  m_deepMotion = o.m_deepMotion;
  m_blockWidth = o.m_blockWidth;
  m_blockHeight = o.m_blockHeight;
  m_keyframeInterval = o.m_keyframeInterval;
  m_backgroundColor = o.m_backgroundColor;
  m_linkText = o.m_linkText;
  m_stageWidthUnit = o.m_stageWidthUnit;
  m_stageHeightUnit = o.m_stageHeightUnit;
  m_stageWidth = o.m_stageWidth;
  m_stageHeight = o.m_stageHeight;
  m_lockStageSize = o.m_lockStageSize;
  m_frameWidthPercent = o.m_frameWidthPercent;
  m_frameHeightPercent = o.m_frameHeightPercent;
  m_lockFrameSize = o.m_lockFrameSize;
  m_cuePointMode = o.m_cuePointMode;
  m_cuePointInterval = o.m_cuePointInterval;
  m_twoPass = o.m_twoPass;
}

void CMediaCharacter::CopyFrom(const CChild* other) {
  const auto* o = dynamic_cast<const CMediaCharacter*>(other);
  if (o && o != this) Copy(*o);
}

// Unlike Copy, ends with a separate media object, so later changes to either one do not meet.
// GetMedia is not null even for an empty source. Another class or the character itself is ignored.
void CMediaCharacter::Assign(const CObject* other) {
  const auto* o = dynamic_cast<const CMediaCharacter*>(other);
  if (!o || o == this) return;
  CopySettings(*o);
  // A media object of this core's own.
  m_media = new CMediaObj(o->GetMedia());
  DropEncodedSound();
}

// A quick test by handle: two separate media objects with equal content count as different here,
// while IsEqual compares their content.
bool CMediaCharacter::IsSameAs(const CMediaCharacter& o) const {
  if (&o == this) return true;
  return m_media.GetIndex() == o.m_media.GetIndex() && SameSettings(o);
}

// Compares the settings that CopySettings carries over; a new one belongs in both and in
// Serialize. The encoded sound and its sample count are results, not settings, and are left out.
bool CMediaCharacter::SameSettings(const CMediaCharacter& o) const {
  return m_compression == o.m_compression && m_adpcmBits == o.m_adpcmBits &&
         m_sampleRateIndex == o.m_sampleRateIndex && m_mono == o.m_mono && m_useLame == o.m_useLame &&
         m_sound8Bit == o.m_sound8Bit && m_mp3FormatIndex == o.m_mp3FormatIndex && m_qualityMode == o.m_qualityMode &&
         m_mediaFlags == o.m_mediaFlags && m_videoCodec == o.m_videoCodec && m_quality == o.m_quality &&
         m_twoPass == o.m_twoPass && m_videoOption == o.m_videoOption && m_deepMotion == o.m_deepMotion &&
         m_blockWidth == o.m_blockWidth && m_blockHeight == o.m_blockHeight &&
         m_keyframeInterval == o.m_keyframeInterval && m_backgroundColor == o.m_backgroundColor &&
         m_linkText == o.m_linkText && m_stageWidthUnit == o.m_stageWidthUnit &&
         m_stageHeightUnit == o.m_stageHeightUnit && m_stageWidth == o.m_stageWidth &&
         m_stageHeight == o.m_stageHeight && m_lockStageSize == o.m_lockStageSize &&
         m_frameWidthPercent == o.m_frameWidthPercent && m_frameHeightPercent == o.m_frameHeightPercent &&
         m_lockFrameSize == o.m_lockFrameSize && m_cuePointMode == o.m_cuePointMode &&
         m_cuePointInterval == o.m_cuePointInterval;
}

bool CMediaCharacter::IsEqual(const CChild* other) const {
  const auto* o = dynamic_cast<const CMediaCharacter*>(other);
  if (!o || !CCharacter::IsEqual(other)) return false;
  // Content is compared only when the handles differ, which saves the costly comparison for shared
  // media.
  if (m_media.GetIndex() != o->m_media.GetIndex() && !GetMedia().IsEqual(o->GetMedia())) return false;
  return SameSettings(*o);
}

// ---- output ------------------------------------------------------------------

void CMediaCharacter::WriteToSwf(CSwf& writer) const {
  // Video takes precedence: when both are exported, only the video stream is written here. Empty
  // media also gives a video stream, while media whose exports are all switched off writes
  // nothing.
  if (HasVideo()) {
    WriteVideoStream(writer);
  } else if (HasAudio()) {
    WriteSound(writer);
  } else if (IsEmpty()) {
    WriteVideoStream(writer);
  }
}

// Answers an index, rate and channel count that belong together. For MP3 they come from the format
// found, so the sound header agrees with the encoded frames: MP3 at index 0 is first raised to 1,
// 11 kHz. When no format is found the settings stand.
void CMediaCharacter::GetSoundExportFormat(int& rateIndex, int& rate, int& channels) const {
  rateIndex = std::clamp(m_sampleRateIndex, 0, 3);
  if (m_compression == kMp3 && rateIndex <= 0) rateIndex = 1;
  rate = SampleRateFromIndex(rateIndex);
  channels = m_mono ? 1 : 2;
  if (m_compression != kMp3) return;
  const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
  if (!format || format->sampleRate != rate || format->channels != channels) {
    const int found = FindBestMP3Format(rate, channels, format ? format->averageBytesPerSecond : 0, CString(), -1);
    format = GetMP3Format(found);
  }
  if (format) {
    rate = format->sampleRate;
    channels = format->channels;
    rateIndex = SampleRateIndexFor(rate);
  }
}

// Takes the first of three ways that applies: the source's MP3 frames, the body kept from an
// earlier export, or a new encoding. Although const, it updates the kept body and the sample
// count.
void CMediaCharacter::WriteSound(CSwf& swf) const {
  const CMediaObj& media = GetMedia();
  if (!media.HasAudio()) return;
  swf.BeginTag(SwfTag::kDefineSound);
  swf.WriteU16(GetCharacterId());
  if (CanReuseSourceMp3()) {
    // The header byte holds the format in 4 bits, the rate in 2, the sample size in 1 and the
    // channels in 1. MP3 at 44 kHz in stereo gives 0010 11 1 1, which is 0x2F. Rate and channels
    // are the source's, not the settings', because the frames are unchanged.
    swf.WriteBits(2, 4, false);
    swf.WriteBits(SampleRateIndexFor(media.GetSampleRate()), 2, false);
    swf.WriteBits(1, 1, false);
    swf.WriteBits(media.GetChannels() == 2 ? 1 : 0, 1, false);
    swf.FlushBits();
    swf.WriteU32(DWORD(media.GetSampleCount()));
    // The number of samples to skip at the start; no encoder has run here, so no delay is added.
    swf.WriteU16(0);
    std::vector<BYTE> frames;
    size_t position = 0;
    // The body is empty on purpose: each call moves the position and adds up to 64 frames to the
    // buffer until none are left.
    while (media.ReadMp3Frames(position, 64, frames) > 0) {
    }
    swf.WriteBytes(frames.data(), frames.size());
    m_encodedSampleCount = media.GetSampleCount();
    swf.EndTag(true);
    return;
  }
  // The kept bytes begin after the character id, so they stay valid when the id differs in the
  // next export. They include the header byte and the sample count.
  if (!m_encodedSound.empty()) {
    swf.WriteBytes(m_encodedSound.data(), m_encodedSound.size());
    swf.EndTag(true);
    return;
  }
  const LONG bodyStart = swf.GetPosition();
  int rateIndex = 0, rate = 0, channels = 0;
  GetSoundExportFormat(rateIndex, rate, channels);
  const int soundFormat = m_compression == kPcm ? 3 : m_compression == kAdpcm ? 1 : 2;
  // Only PCM can be written with 8 bits; compressed sound is marked as 16-bit whatever the
  // setting.
  const bool eightBit = m_compression == kPcm && m_sound8Bit;
  swf.WriteBits(soundFormat, 4, false);
  swf.WriteBits(rateIndex, 2, false);
  swf.WriteBits(eightBit ? 0 : 1, 1, false);
  swf.WriteBits(channels - 1, 1, false);
  swf.FlushBits();
  // The sample count is known only after the last chunk, so a zero holds its place and is
  // overwritten at the end.
  const LONG countField = swf.GetPosition();
  swf.WriteU32(0);
  m_encodedSampleCount = 0;

  // The chunk counts sample frames, so the buffer is larger by the number of channels. For PCM it
  // is 16 seconds: 705600 frames at 44100 Hz.
  const int chunk = m_compression == kPcm ? 16 * rate : m_compression == kAdpcm ? 65536 : 0x12000;
  std::vector<short> buffer(size_t(chunk) * size_t(channels));
  std::int64_t position = 0;
  std::unique_ptr<IMp3Encoder> encoder;
  std::vector<BYTE> mp3;
  int delay = 0;
  if (m_compression == kMp3 && GetMp3Encoder()) {
    encoder.reset(GetMp3Encoder()->Create(rate, channels, m_mp3FormatIndex));
  }
  for (;;) {
    const int n = media.ReadPcm(position, chunk, rate, channels, buffer.data());
    // A short read marks the end. If the length is an exact multiple of the chunk, one more pass
    // with n equal to 0 follows, so the encoder is still told to finish.
    const bool last = n < chunk;
    if (m_compression == kPcm) {
      const size_t values = size_t(n) * size_t(channels);
      std::vector<BYTE> bytes(eightBit ? values : values * 2);
      for (size_t i = 0; i < values; ++i) {
        const WORD v = WORD(buffer[i]);
        if (eightBit) {
          // 8-bit sound is unsigned: -32768 becomes 0, silence becomes 128 and 32767 becomes 255.
          bytes[i] = BYTE((int(buffer[i]) + 0x8000) >> 8);
        } else {
          // Low byte first, whatever the machine's own order: 0x1234 is written as 34 12.
          bytes[2 * i] = BYTE(v);
          bytes[2 * i + 1] = BYTE(v >> 8);
        }
      }
      swf.WriteBytes(bytes.data(), bytes.size());
    } else if (m_compression == kAdpcm) {
      // The last argument is true only for the first chunk. No flush happens between chunks, so
      // the bits run on; the flush after the loop completes the last byte.
      if (n > 0) EncodeAdpcm(swf, n, channels, buffer.data(), m_adpcmBits, position == 0);
    } else if (encoder) {
      // The frames are collected apart, because the delay reported by the encoder has to be
      // written in front of them.
      encoder->Encode(buffer.data(), n, last, mp3, delay);
    }
    position += n;
    if (last) break;
  }
  swf.FlushBits();
  if (m_compression == kMp3) {
    swf.WriteU16(WORD(std::clamp(delay, 0, 0xFFFF)));
    swf.WriteBytes(mp3.data(), mp3.size());
  }
  // Counts sample frames, not single values: one second of stereo at 44100 Hz is 44100.
  m_encodedSampleCount = int(position);
  const LONG end = swf.GetPosition();
  swf.PushPosition(countField);
  swf.WriteU32(DWORD(position));
  swf.PopPosition();
  // Kept only when the writer really holds the bytes. This must follow the patch of the count, or
  // the next export would repeat the zero, and it must precede the end of the tag.
  if (swf.IsOutputEnabled() && end > bodyStart) {
    const BYTE* body = swf.PointerAt(bodyStart);
    m_encodedSound.assign(body, body + (end - bodyStart));
  }
  swf.EndTag(true);
}
