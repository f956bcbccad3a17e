// CMediaObj: the source material behind a sound or video asset. It keeps
// every compressed sample as a CFLVTag record (video and sound apart, in
// time order), or the whole file of a movie container it keeps raw, with
// the stream formats, durations and frame rate; it is stored inside the
// movie, so the imported file is not needed once the movie holds it.
// Sound is delivered decoded and converted to an export rate and channel
// count, or as its MP3 frames to be copied through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/content/object_stream.h"
#include "media/media_format_records.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CFLVTag;
struct SStoredVideoFormat;

// The folder the media's temporary files go to, ending in '/': the
// program gives a folder of its own scratch folder. Without one, a folder
// private to this process in the system's temporary folder is used.
using MediaTempFolderProvider = CString (*)();
void SetMediaTempFolderProvider(MediaTempFolderProvider provider);

class CMediaObj : public CObject {
  DECLARE_SERIAL(CMediaObj)
 public:
  static constexpr BYTE kSchema = 9;
  // Sound format codes in the high four bits of a sound kind.
  static constexpr int kFormatAdpcm = 0x10;
  static constexpr int kFormatMp3 = 0x20;
  static constexpr int kFormatPcm = 0x30;
  // Video codecs in the low four bits of a video kind.
  static constexpr int kCodecH263 = 2;
  static constexpr int kCodecScreen = 3;
  static constexpr int kCodecVp6 = 4;
  // Samples of media stored by older movies: described by the object's
  // video header or wave format (Video for Windows), by the sample
  // description of the same index (QuickTime), or by the media type that
  // their 64-byte sample header names (DirectShow). The code is the low
  // four bits of a video sample's kind, the high four of a sound sample's.
  static constexpr int kCodecStoredVfw = 13;
  static constexpr int kCodecStoredQuickTime = 14;
  static constexpr int kCodecStoredDirectShow = 15;
  static constexpr size_t kSampleHeaderSize = 64;

  CMediaObj();
  CMediaObj(const CMediaObj& other);
  CMediaObj& operator=(const CMediaObj& other);
  ~CMediaObj() override;

  // ---- filling ----
  // A PCM source: `frames` sample frames of `channels` interleaved 16-bit
  // samples; `bytesPerSample` is what the source stored (1 keeps 8-bit
  // samples, 2 16-bit).
  void OpenPcm(const short* samples, int frames, int rate, int channels, int bytesPerSample);
  // An MP3 source: whole MPEG audio frames and the sample frames they hold,
  // as one sound sample at time 0.
  void SetMp3Data(std::vector<BYTE> frames, int sampleCount, int rate, int channels);
  // Appends a sample record (the object owns it).
  void AddVideoSample(std::unique_ptr<CFLVTag> tag);
  void AddSoundSample(std::unique_ptr<CFLVTag> tag);
  void SetDurations(double video, double audio, double frameRate);
  void SetSoundRate(int rate) { m_soundRate = rate; }
  void SetMp3Info(int bitRate, int frameSize) { m_mp3BitRate = bitRate, m_mp3FrameSize = frameSize; }
  void SetLargestSamples(int sound, int video) { m_largestSound = sound, m_largestVideo = video; }
  // Appends a stream format of the video (the object owns it).
  void AddVideoMediaType(std::unique_ptr<CMediaTypeObj> type) { m_videoTypes.push_back(std::move(type)); }
  void Clear();
  void SetPath(const CString& path) { m_path = path; }
  const CString& GetPath() const { return m_path; }

  // ---- questions ----
  bool HasAudio() const;
  bool HasVideo() const { return IsRawSource() || !m_video.empty(); }
  bool IsRawSource() const { return !m_raw.empty(); }
  int GetVideoSampleCount() const { return int(m_video.size()); }
  int GetSoundSampleCount() const { return int(m_sound.size()); }
  const CFLVTag* GetVideoSample(int i) const;
  const CFLVTag* GetSoundSample(int i) const;
  // Per sound sample (0 when out of range); without an index, the first.
  int GetSampleRate(int i = 0) const;
  int GetChannels(int i = 0) const;
  int GetBytesPerSample(int i = 0) const;
  // The sound format code in the high four bits (0xFF without sound).
  int GetAudioFormatCode(int i = 0) const;
  int GetSoundFormat() const { return HasAudio() ? GetAudioFormatCode(0) : 0; }
  // Sample frames of one sound sample (the MP3 frame walk for MP3).
  int GetAudioSampleCount(int i) const;
  // Sample frames of the whole sound.
  int GetSampleCount() const;
  double GetAudioDuration() const { return m_audioDuration; }
  double GetVideoDuration() const { return m_videoDuration; }
  double GetFrameRate() const { return m_frameRate; }
  int GetSoundRate() const { return m_soundRate; }
  // The source bit rate in bits per second over the whole MP3 sound.
  int GetAudioBitRate() const;
  // Bit rate and byte length of the first valid MP3 frame (0 without).
  int GetMp3BitRate() const;
  int GetMp3FrameSize() const;
  int GetLargestSoundSample() const { return m_largestSound; }
  int GetLargestVideoSample() const { return m_largestVideo; }
  // The video codec of the first video sample (0 without video).
  int GetVideoCodec() const;
  // The frame size of video sample `i` from its picture header (0, 0 when
  // it cannot be read); without an index, the first sample's.
  bool GetFrameSize(int& width, int& height, int i = 0) const;
  CString GetVideoCodecName(int i = 0) const;
  // Bits per pixel of video sample i: 12 for Sorenson, 24 for screen video,
  // the stored header's or description's for older movies' samples (12 for
  // MPEG types); 0 when unknown.
  int GetVideoBitDepth(int i = 0) const;
  CString GetAudioCodecName(int i = 0) const;

  // ---- sound delivery ----
  // Up to `count` sample frames from sample frame `start` (counted at
  // `rate`), converted to `rate` and `channels`, into `out`; the number of
  // frames delivered (fewer at the end).
  int ReadPcm(std::int64_t start, int count, int rate, int channels, short* out) const;
  // The whole sound decoded at its own rate and channel count (interleaved);
  // empty when it cannot be decoded.
  const std::vector<short>& GetDecodedPcm() const;
  // Reader of an MP3 source frame by frame: the byte offset of the next
  // frame is `position`; appends up to `n` frames to `out` and answers how
  // many it appended.
  int ReadMp3Frames(size_t& position, int n, std::vector<BYTE>& out) const;
  // The byte length and sample frames of the MPEG audio frame whose header
  // is at `p` (4 bytes); false when it is no Layer III header.
  static bool ParseMp3Header(const BYTE* p, int& length, int& samples);
  // The same with the header's rate (Hz), bit rate (bits per second) and
  // channels.
  static bool ParseMp3Header(const BYTE* p, int& length, int& samples, int& rate, int& bitRate, int& channels);

  // ---- waveform ----
  // Per channel and per 1/1024 s of sound, the smallest and the largest
  // sample as signed bytes (sample / 256), channels interleaved; built on
  // first use after the sound changed (waiting for a building under way).
  const std::vector<signed char>& GetWaveformLows() const;
  const std::vector<signed char>& GetWaveformHighs() const;
  // The waveform drawn into a `width` x `height` picture of 32-bit pixels
  // (blue, green, red, 255; rows top down): a band per channel, the span
  // of the samples in each column dark on white.
  void DrawWaveform(std::vector<BYTE>& bgra, int width, int height) const;
  // Whether the waveform is there, never waiting for it: MP3 sound, whose
  // decoding takes long, is decoded for it on a worker thread and false is
  // answered meanwhile; `ready` then runs once, on that thread, when the
  // waveform is built (a window asks to be painted again; it must not touch
  // this object there). Other sound is quick and is built at once (true).
  bool PrepareWaveform(std::function<void()> ready = {}) const;
  // The picture shown at `time` seconds (screen video, decoded from the key
  // frame before it) as 32-bit pixels; false when the video is of another
  // codec or does not decode.
  bool DecodeVideoFrame(double time, std::vector<BYTE>& bgra, int& width, int& height) const;
  // The first picture of the video as 32-bit pixels (0xAARRGGBB words, rows
  // top down), made on first use; null when there is none.
  const std::vector<DWORD>* GetPreviewPicture(int& width, int& height) const;
  // Drops the decoded sound and the waveform (unless `keepWaveform`).
  void ReleaseCaches(bool keepWaveform = false);

  // ---- copies, comparison, sharing ----
  void Copy(const CMediaObj& other);
  // A media object that holds only a movie file's bytes (kept whole by an
  // older movie) gets its pictures and sound decoded from them (its sound
  // only while the movie used it); the bytes then go. False when they do
  // not decode.
  bool DecodeRawSource();
  // The movie file such an object keeps (empty otherwise).
  const std::vector<BYTE>& GetRawBytes() const { return m_raw; }
  // Its sound is not used (the movie refused the sound's format): the
  // media has no sound, and decoding the file keeps none.
  void DisableRawAudio() { m_rawHasSound = false; }
  // The kept file written to a new file of the media's temporary folder
  // (see SetMediaTempFolderProvider), named "video", a random number and
  // the file's own extension; its path, the file the caller's to delete.
  // Empty when nothing could be written.
  CString WriteTempFile() const;
  const MediaRecordArray<CMediaTypeObj>& GetVideoMediaTypes() const { return m_videoTypes; }
  const MediaRecordArray<CMediaTypeObj>& GetSoundMediaTypes() const { return m_soundTypes; }
  const MediaRecordArray<CSampleDescriptionObj>& GetSampleDescriptions(int which) const {
    return m_descriptions[which];
  }
  bool IsEqual(const CMediaObj& other) const;
  // The same object, or two of the same content; two nulls are the same.
  static bool IsSame(const CMediaObj* a, const CMediaObj* b) { return a == b || (a && b && a->IsEqual(*b)); }
  // A media object of the process with the same content (this one when
  // there is none; it is then listed for later searches).
  CMediaObj* FindOrAddIdentical();

  void Serialize(CArchive& ar) override;
  // The handle registry calls it when the last handle goes.
  void Destroy() { delete this; }

 private:
  struct WaveformJob;
  // How a stored sound sample (codes 13 to 15) is laid out; `known` false
  // when its description is missing.
  struct SStoredSound {
    bool known = false;
    int formatTag = -1;    // the wave format tag (1 PCM, 85 MP3), -1 for QuickTime
    DWORD dataFormat = 0;  // QuickTime's data format
    int rate = 0, channels = 0, bits = 0;
    bool bigEndian = false, unsignedBytes = false;
  };
  SStoredSound GetStoredSound(int i) const;
  // The description of stored video sample i; false when it has none.
  bool GetStoredVideo(int i, SStoredVideoFormat& format) const;
  // The bytes of a sample after its DirectShow header, when it has one.
  static void GetPayload(const CFLVTag& t, bool video, const BYTE*& data, size_t& size);
  // The DirectShow media type a stored sample's header names, or null.
  const CMediaTypeObj* GetSampleMediaType(const CFLVTag& t, bool video) const;
  bool DecodeStoredVideoFrame(double time, std::vector<BYTE>& bgra, int& width, int& height) const;
  void DecodeStoredQuickTimeSound(std::vector<short>& pcm) const;
  void BuildWaveform() const;
  bool BuildsWaveformAside() const;
  // `first` is told when the job is done; it is registered before the
  // worker starts, so a job that ends at once still tells it.
  void StartWaveformJob(std::function<void()> first = {}) const;
  // Takes a finished building's waveform (with `wait`, once it finishes);
  // false when none runs or, without `wait`, it has not finished.
  bool AdoptWaveformJob(bool wait) const;
  // Stops a building under way and forgets it.
  void DropWaveformJob() const;
  // The MP3 bytes of every MP3 sound sample, in order.
  const std::vector<BYTE>& Mp3Bytes() const;

  double m_audioDuration = 0, m_videoDuration = 0, m_frameRate = 0;
  CString m_path;
  std::vector<std::unique_ptr<CFLVTag>> m_video, m_sound;
  std::vector<BYTE> m_raw;
  int m_rawWidth = 0, m_rawHeight = 0, m_rawDepth = 0, m_rawRate = 0, m_rawChannels = 0, m_rawBytesPerSample = 0;
  bool m_rawHasSound = false;
  std::vector<BYTE> m_videoFormat, m_soundFormat;
  DWORD m_videoHandler = 0;
  std::vector<std::vector<BYTE>> m_paletteChanges;
  // Stream formats of the movie containers and decoders a movie was made
  // with: the general, video and sound sample descriptions and the video
  // and sound media types, kept and stored as they were.
  MediaRecordArray<CSampleDescriptionObj> m_descriptions[3];
  MediaRecordArray<CMediaTypeObj> m_videoTypes, m_soundTypes;
  std::vector<LONG> m_paletteFrames;
  int m_soundRate = 0, m_mp3BitRate = 0, m_mp3FrameSize = 0;
  int m_largestSound = 0, m_largestVideo = 0;

  mutable bool m_waveformStale = true;
  mutable std::vector<signed char> m_waveLows, m_waveHighs;
  mutable std::unique_ptr<WaveformJob> m_waveJob;
  mutable bool m_pcmDecoded = false;
  mutable std::vector<short> m_pcm;
  mutable bool m_previewMade = false;
  mutable std::vector<DWORD> m_preview;
  mutable int m_previewWidth = 0, m_previewHeight = 0;
  mutable bool m_mp3Joined = false;
  mutable std::vector<BYTE> m_mp3;
};
