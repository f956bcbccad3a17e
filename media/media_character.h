// CMediaCharacter: the media subsystem's media character, the concrete
// CMediaCore (and stored under that name). It holds the decoded source
// (CMediaObj, shared through a handle with every core of identical media)
// and every export setting of the sound and the video, and writes itself
// as a DefineSound: raw PCM, SWF ADPCM, or MP3 (the source's frames copied
// through when they fit the settings, else through the installed MP3
// encoder), or as a video stream.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "imaging/bits_core.h"
#include "model/media_core.h"
#include "model/object_id.h"
#include "model/video_coding_plan.h"
#include "platform/cstring.h"

class CMediaObj;
class CSoundObj;
class IDocRoot;
class MediaCache;
struct SVideoCoding;
struct SVideoExport;

class CMediaCharacter : public CMediaCore {
 public:
  static constexpr BYTE kSchema = 13;
  DECLARE_SERIAL_INLINE(CMediaCharacter, CMediaCore, VERSIONABLE_SCHEMA | CMediaCharacter::kSchema, "CMediaCore")
 public:
  // Sound compressions.
  enum { kPcm = 0, kAdpcm = 1, kMp3 = 2 };
  // Media flags.
  enum { kExportAudio = 1, kExportVideo = 2 };
  // Video codecs.
  enum { kCodecH263 = 2, kCodecScreen = 3, kCodecVp6 = 4 };

  CMediaCharacter();
  explicit CMediaCharacter(IDocRoot* document);
  ~CMediaCharacter() override;

  // The defaults of new media: the built-in ones, then the last choices
  // kept in the settings ("Sound" and "Video").
  void LoadDefaults();

  // The decoded source.
  const CMediaObj& GetMedia() const;
  const CSmartHandle<CMediaObj>& GetMediaHandle() const { return m_media; }
  // The decoded source, to change it: the character's own (a source it
  // shares is copied first), and the encoded sound goes, so that the next
  // export writes the changed sound.
  CMediaObj& EditMedia();
  // Takes the source's format as the export settings, as opening a file
  // does: its sample size, channels and rate, MP3 compression (no 5512 Hz).
  void TakeSettingsFromSource();
  // The media and sound settings of a library sound of an older movie.
  void ConvertFromSoundObject(const CSoundObj& old);
  // The built-in picture `id` (a "BITMAP" resource of the program) as a
  // video of one screen-video key frame: what a new movie has as its
  // default media. False, with the media as it was, when the picture
  // cannot be read or coded.
  bool SetFromBitmapResource(UINT id);
  // Shares an identical media object already in memory, when there is one.
  void ShareIdenticalMedia();

  // ---- CMediaCore ----
  bool HasAudio() const override;
  bool HasVideo() const;
  bool IsEmpty() const override;
  double GetVideoFrameCount() const override;
  double GetAudioFrameCount() const override;
  int GetSampleRate(bool fromSettings) const override;
  int GetChannels(bool fromSettings) const override;
  int GetBytesPerSample(bool fromSettings) const override;
  int GetSampleRateIndexSetting() const override { return m_sampleRateIndex; }
  int GetSourceAudioFormat() const override;
  bool SourceHasAudio() const override;
  int GetCompression() const override { return m_compression; }
  void WriteToSwf(CSwf& writer) const override;
  bool IsAudioOnlyMedia() const override { return !HasVideo(); }
  COLORREF GetBackgroundColor() const override { return m_backgroundColor; }

  // ---- the object model ----
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // The copy of another core (its media shared) and the same with a media
  // object of this core's own.
  void Copy(const CMediaCharacter& other);
  void Assign(const CObject* other);
  // Same media handle and the same settings (the bit rate aside).
  bool IsSameAs(const CMediaCharacter& other) const;
  const UObjectId& GetObjectId() const { return m_objectId; }

  double GetAudioDuration() const;
  double GetVideoDuration() const;
  // The source frame size scaled by the compressed frame percentages.
  void GetVideoSize(int& width, int& height) const;
  // The size on the stage in pixels.
  int GetFrameWidth() const;
  int GetFrameHeight() const;
  // Bytes per second of the video data-rate mode.
  int GetVideoByteRate() const;
  int GetKeyframeFrames(double frameRate) const;
  int GetVideoBitsPerPixel(bool fromSettings) const;
  int GetMp3ByteRateLimit(bool fromSettings) const;
  int EstimateSoundSize(int compression = -1, int rate = -1, int channels = -1, int bits = -1, int adpcmBits = -1,
                        int mp3FormatIndex = -1) const;
  CString GetAudioFormatName(bool fromSettings) const;
  CString GetVideoFormatName(bool fromSettings) const;
  CString GetAudioInfoText(bool fromSettings) const;
  CString GetVideoInfoText(bool fromSettings) const;

  // The settings; each change of a sound setting drops the encoded sound.
  void SetCompression(int v);
  void SetAdpcmBits(int v);
  void SetSampleRateIndex(int v);
  void SetSound8Bit(bool v);
  void SetMono(bool v);
  void SetUseLame(bool v);
  void SetMediaFlags(int v);
  void SetMp3FormatIndex(int v);
  void SetQualityMode(int v);
  void SetBitRate(int v);
  void SetQuality(int v);
  void SetVideoCodec(int v);
  void SetVideoOption(int v);
  void SetDeepMotion(bool v);
  void SetTwoPass(bool v);
  void SetBlockSize(int width, int height);
  void SetBackgroundColor(COLORREF v);
  void SetKeyframeInterval(double seconds);
  void SetKeyframeIntervalFrames(int frames, double frameRate);
  void SetStageSize(int widthUnit, int heightUnit, int width, int height, bool lock);
  void SetFrameSizePercent(int width, int height, bool lock);
  void SetCuePoints(int mode, double interval) { m_cuePointMode = mode, m_cuePointInterval = interval; }
  void SetLinkText(const CString& text) { m_linkText = text; }
  int GetAdpcmBits() const { return m_adpcmBits; }
  bool IsSound8Bit() const { return m_sound8Bit; }
  bool IsMono() const { return m_mono; }
  bool UsesLame() const { return m_useLame; }
  int GetMediaFlags() const { return m_mediaFlags; }
  int GetMp3FormatIndex() const { return m_mp3FormatIndex; }
  int GetQualityMode() const { return m_qualityMode; }
  int GetBitRate() const { return m_bitRate; }
  int GetQuality() const { return m_quality; }
  int GetVideoCodec() const { return m_videoCodec; }
  int GetVideoOption() const { return m_videoOption; }
  bool IsDeepMotion() const { return m_deepMotion; }
  bool IsTwoPass() const { return m_twoPass; }
  int GetBlockWidth() const { return m_blockWidth; }
  int GetBlockHeight() const { return m_blockHeight; }
  double GetKeyframeInterval() const { return m_keyframeInterval; }
  int GetCuePointMode() const { return m_cuePointMode; }
  double GetCuePointInterval() const { return m_cuePointInterval; }
  const CString& GetLinkText() const { return m_linkText; }
  int GetStageWidthUnit() const { return int(m_stageWidthUnit); }
  int GetStageHeightUnit() const { return int(m_stageHeightUnit); }
  int GetStageWidthSetting() const { return int(m_stageWidth); }
  int GetStageHeightSetting() const { return int(m_stageHeight); }
  bool IsStageSizeLocked() const { return m_lockStageSize != 0; }
  int GetFrameWidthPercent() const { return int(m_frameWidthPercent); }
  int GetFrameHeightPercent() const { return int(m_frameHeightPercent); }
  bool IsFrameSizeLocked() const { return m_lockFrameSize != 0; }
  void SetDocument(IDocRoot* document) { m_document = document; }
  IDocRoot* GetDocument() const { return m_document; }
  // Sample frames of the last sound definition written.
  int GetEncodedSampleCount() const { return m_encodedSampleCount; }
  DWORD GetExportedSampleCount() const override { return DWORD(std::max(0, m_encodedSampleCount)); }

  // The source's MP3 frames can be copied as they are: an MP3 source at an
  // SWF rate, exported at no lower rate and channel count.
  bool CanReuseSourceMp3() const;
  // The rate (and its index) and channels the sound is encoded at: the
  // settings', for MP3 the chosen encoder format's (never 5512 Hz).
  void GetSoundExportFormat(int& rateIndex, int& rate, int& channels) const;
  // One DefineSound (tag 14) with this character's id.
  void WriteSound(CSwf& swf) const;
  // The video stream definition (DefineVideoStream).
  void WriteVideoStream(CSwf& swf) const;
  // What the stage shows of the video without encoding it: a rectangle of
  // the size on the stage, its top left at the origin, filled with the
  // video's first picture over the background colour. The shape's id, 0
  // without a picture.
  int WritePosterShape(CSwf& swf) const;
  // The poster picture's bitmap (made on first use, kept while the picture
  // and the background colour stay); null without a picture.
  const CBitsJPEG* GetPosterBitmap() const;
  // The video as the movie shows it at `frameRate` frames per second (made
  // once per rate); null without video or when it does not decode.
  const SVideoExport* GetVideoExport(double frameRate) const;
  // The same with what the placed video's effects ask of its pictures
  // (coded again unless one of the latest exports had that plan).
  const SVideoExport* GetVideoExport(double frameRate, const VideoCodingPlan& plan) const;
  // Whether one of the latest exports had that rate and plan.
  bool HasVideoExport(double frameRate, const VideoCodingPlan& plan) const;
  // The same for the placed object `owner` through the document's media
  // cache: what that object's last compile made is taken again while it
  // still fits, also when an undo has read this character back anew; a
  // copied video takes what was made for the one it was copied from.
  const SVideoExport* GetVideoExport(double frameRate, const VideoCodingPlan& plan, MediaCache* cache,
                                     ULONGLONG owner) const;

  // The cores whose MP3 format matches no installed format for their rate
  // and channels (listed while movies load).
  static const std::vector<CMediaCharacter*>& GetMediaWarningList();
  static void ClearMediaWarningList();
  // The sound export settings as the audio settings warning names them:
  // compression, "mono" or "stereo", rate ("MP3-stereo-5.5kHz").
  CString DescribeSoundSettings() const;
  // Settings the installed MP3 encoders support, stored as they are (no
  // default written, the encoded sound kept): the chosen MP3 format's rate
  // and channels, or PCM when no format is chosen.
  void ConformToMp3Formats();

 private:
  void DropEncodedSound() { m_encodedSound.clear(); }
  // After a load or copy: the chosen MP3 format must fit the export rate and
  // channels; else the nearest one (`search`), else the warning list.
  void CheckMp3Format(bool search, int byteRate, const CString& driver, int flags);
  void SetDefaultsOfTable();
  void CopySettings(const CMediaCharacter& other);
  bool SameSettings(const CMediaCharacter& other) const;

  IDocRoot* m_document = nullptr;
  int m_qualityMode = 4, m_bitRate = 100;
  int m_blockWidth = 64, m_blockHeight = 64;
  int m_quality = 80;
  int m_mediaFlags = kExportAudio | kExportVideo;
  int m_videoCodec = kCodecH263, m_videoOption = 3;
  bool m_deepMotion = false, m_twoPass = false;
  COLORREF m_backgroundColor = 0xFFFFFF;
  double m_keyframeInterval = 1.0;
  LONG m_stageWidthUnit = 0, m_stageHeightUnit = 0, m_stageWidth = 100, m_stageHeight = 100, m_lockStageSize = 1;
  LONG m_frameWidthPercent = 100, m_frameHeightPercent = 100, m_lockFrameSize = 1;
  LONG m_cuePointMode = 0;
  double m_cuePointInterval = 0;
  int m_compression = kMp3, m_adpcmBits = 5, m_sampleRateIndex = 2;
  bool m_sound8Bit = false, m_mono = false, m_useLame = false;
  int m_mp3FormatIndex = -1;
  mutable int m_encodedSampleCount = 0;
  CString m_linkText;
  CSmartHandle<CMediaObj> m_media;
  // The body of the last encoded DefineSound after its id, reused by later
  // exports until a setting changes.
  mutable std::vector<BYTE> m_encodedSound;
  UObjectId m_objectId;
  // The poster picture: the bitmap and the preview picture and background
  // colour it was made of.
  mutable CSmartHandle<CBitsJPEG> m_poster;
  mutable std::vector<DWORD> m_posterSource;
  mutable COLORREF m_posterBackground = 0;
  // The last video export asked for, and the few latest ones by rate and
  // plan (placed videos whose effects differ each keep theirs).
  struct VideoExportEntry {
    double rate = 0;
    VideoCodingPlan plan;
    std::shared_ptr<SVideoExport> video;
  };
  static constexpr size_t kKeptVideoExports = 4;
  void ForgetVideoExports() const;
  // The coding settings of the video (without an effects' plan).
  SVideoCoding GetVideoCoding() const;
  // Keeps `video` as the latest export at that rate and plan.
  void KeepVideoExport(double frameRate, const VideoCodingPlan& plan, std::shared_ptr<SVideoExport> video) const;
  mutable std::shared_ptr<SVideoExport> m_videoExport;
  mutable double m_videoExportRate = 0;
  mutable std::vector<VideoExportEntry> m_videoExports;
};
