// CSoundStreamBuilder: the streamed sound of one timeline as SWF tags: a
// SoundStreamHead2 where the first streamed sound starts, then one
// SoundStreamBlock per frame. The streamed sounds of the timeline are mixed
// into one stream of the soundtrack format (raw PCM, ADPCM or MP3); an MP3
// sound that plays alone at the stream's rate and channels is copied
// through instead of being encoded again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.h"

class CDorvoObj;
class CMediaCore;
class CSceneObj;
class CSwfFrameSound;
class CMediaStreamObj;
class CSwf;
class CSymbolObj;
class IDocRoot;
class IMp3Encoder;
class MediaCache;
struct SCachedSoundStream;

// The format of a sound stream.
struct SSoundtrackFormat {
  int compression = 0;  // 0 PCM, 1 ADPCM, 2 MP3
  int sampleRate = 22050;
  int channels = 2;
  int adpcmBits = 5;
  int mp3FormatIndex = -1;
  double frameRate = 12.0;
};

// The document's soundtrack settings resolved for the movie (or, with a
// sound object, for that object's own stream).
SSoundtrackFormat SoundtrackFormatOf(IDocRoot* document, CMediaStreamObj* object = nullptr);

// The soundtrack of a clip's own timeline (its top-level streamed sounds in
// the movie's soundtrack format); null when it has none. The factory that
// the movie export installs for clips.
std::unique_ptr<CSwfFrameSound> MakeTimelineSoundtrack(CSceneObj& timeline);

class CSoundStreamBuilder {
 public:
  explicit CSoundStreamBuilder(const SSoundtrackFormat& format);
  // The stream of one targetable sound object, written in its own sprite.
  explicit CSoundStreamBuilder(CMediaStreamObj& object);
  ~CSoundStreamBuilder();
  CSoundStreamBuilder(const CSoundStreamBuilder&) = delete;
  CSoundStreamBuilder& operator=(const CSoundStreamBuilder&) = delete;

  // The streamed sounds at the top level of `timeline` (targetable ones
  // stream in their own sprites), their frames moved on by `offset`.
  void AddTimelineSounds(CDorvoObj& timeline, int offset, bool wholeMovie);
  // One sound; `object` may be null (a sound of its own, always active).
  void AddSound(CSymbolObj* object, CMediaCore* core, int firstFrame, int lastFrame);

  bool HasSound() const { return !m_mixed.empty() || !m_pass.empty(); }
  int GetFirstFrame() const { return m_firstFrame; }
  int GetLastFrame() const { return m_lastFrame; }
  int GetSamplesPerFrame() const { return m_samplesPerFrame; }
  const SSoundtrackFormat& GetFormat() const { return m_format; }

  // False, writing nothing, without sounds.
  bool WriteStreamHead(CSwf* swf);
  // The block of frame `frame` counted from the first frame; false without
  // sounds.
  bool WriteFrameBlock(CSwf* swf, int frame);
  // The usual calling order over the frames of a timeline: the head at the
  // first frame, a block in every frame of the sounds' span.
  void WriteTimelineFrame(CSwf* swf, int frame);

  // Keeps the blocks written in the document's media cache under `owner`
  // (a timeline or a sound object), and writes them from there when the
  // same sounds, played the same way in the same format, were written
  // before: the sound is then neither mixed nor encoded again. Before the
  // head is written.
  void UseCache(MediaCache* cache, ULONGLONG owner);

 private:
  struct SSound {
    CSymbolObj* object = nullptr;
    CMediaCore* core = nullptr;
    int first = 0, last = 0;
    std::int64_t readPosition = 0;  // sample frames at the stream rate
    size_t mp3Position = 0;         // bytes into the MP3 source
    // The symbol whose effects set the sound's volume (frames counted in
    // the movie, or in its own scene for a sound's own sprite).
    CSymbolObj* volumeOf = nullptr;
    bool movieFrames = true;
  };
  void SettleMp3();
  // Leaves out a stream whose stored rates no stream can have; false.
  bool RefuseDamagedStream();
  // The effects of the sound's object set a volume other than full at
  // some frame of the sound.
  static bool ChangesVolume(const SSound& s);
  int Due(int frame) const;
  bool MixFrame(int frame, int count, std::vector<short>& out, bool pad);
  bool ProduceMp3Frames(int frame, int n, int& found, int& bytes);
  void WriteMp3Block(CSwf* swf, int frame);

  SSoundtrackFormat m_format;
  std::vector<SSound> m_mixed, m_pass;
  int m_firstFrame = 0x7FFFFFFF, m_lastFrame = 0;
  int m_samplesPerFrame = 0, m_mp3FrameSamples = 576;
  // The most sample frames one frame of the stream may take.
  int m_maxFrameSamples = 0;
  // The stream's rates were damaged: it writes nothing.
  bool m_refused = false;
  std::int64_t m_samplesWritten = 0, m_samplesProduced = 0;
  int m_mixFrame = 0;
  bool m_blockHadSound = false;
  bool m_headWritten = false;
  std::vector<BYTE> m_pendingMp3;
  std::unique_ptr<IMp3Encoder> m_encoder;
  bool m_encoderTried = false;
  // What makes the stream's blocks what they are: the format, the encoder
  // and, for every sound, its media, its frames and the volume and
  // playing state of each.
  std::vector<std::int64_t> Signature() const;
  void StartCache();
  bool WriteFrameBlockLive(CSwf* swf, int frame);
  MediaCache* m_cache = nullptr;
  ULONGLONG m_cacheOwner = 0;
  // The blocks of an earlier compile written again, or the blocks of this
  // one as they are written.
  std::shared_ptr<SCachedSoundStream> m_replay, m_recording;
};
