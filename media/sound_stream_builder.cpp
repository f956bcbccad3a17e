/*
 * Builds the streamed sound of a timeline or of a single sound object and writes it frame by frame
 * as SWF stream tags. Sounds are first gathered with their frame ranges; writing the head then
 * settles the format, sorts out the MP3 sounds that can be copied unchanged, and starts either a
 * replay from the media cache or a recording for it. After that each frame writes one block, from
 * running counts of samples due, mixed and written. Frames must therefore be asked for in
 * ascending order, after all sounds are added.
 */
#include "media/sound_stream_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_stream_obj.h"
#include "media/sound_encoders.h"
#include "model/doc_root.h"
#include "model/media_cache.h"
#include "model/mp3_formats.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/error_once.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"

namespace {

// Null when the core is not a CMediaCharacter; the readers below then treat the sound as having no
// samples.
const CMediaObj* MediaOf(CMediaCore* core) {
  auto* character = DYNAMIC_DOWNCAST(CMediaCharacter, core);
  return character ? &character->GetMedia() : nullptr;
}

// Converting a double outside the int range, or NaN, to int is undefined, so the value is limited
// first and NaN becomes 0.
int ClampToInt(double v) {
  if (!(v == v)) return 0;
  return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// A stream plays at most 44.1 kHz (the fastest rate its head can name), at
// a frame rate the SWF header can hold (8.8 fixed point, from 1/256).
constexpr int kFastestStreamRate = 44100;
constexpr double kSlowestFrameRate = 1.0 / 256;
constexpr double kFastestFrameRate = 256;
// "A streamed sound of the movie is damaged: ..."
constexpr UINT kDamagedStreamText = 20731;

}  // namespace

SSoundtrackFormat SoundtrackFormatOf(IDocRoot* document, CMediaStreamObj* object) {
  SSoundtrackFormat f;
  CSmartHandle<CMediaCore> core = object ? object->GetMediaCore() : CSmartHandle<CMediaCore>();
  if (!document) {
    // A sound outside a movie streams in its own export settings.
    if (CMediaCore* c = core.GetPointer()) {
      f.compression = c->GetCompression();
      f.sampleRate = c->GetSampleRate(true);
      f.channels = c->GetChannels(true);
    }
    return f;
  }
  f.compression = document->GetSoundtrackSetting(IDocRoot::kCompression);
  f.adpcmBits = document->GetSoundtrackSetting(IDocRoot::kAdpcmBits);
  f.mp3FormatIndex = document->GetSoundtrackSetting(IDocRoot::kMp3Format);
  f.frameRate = document->GetFrameRate();
  // Only a targetable object with a core has its rate and channels resolved by the document for
  // itself; other callers get the document's general soundtrack settings.
  if (object && object->IsTargetableFlag() && core.GetPointer()) {
    f.sampleRate = document->ResolveSoundtrackSampleRate(object, core->GetSampleRateIndexSetting());
    f.channels = document->ResolveSoundtrackChannels(object, core->GetChannels(true) == 2 ? 1 : 0);
  } else {
    f.sampleRate = document->GetSoundtrackSetting(IDocRoot::kSampleRate);
    f.channels = document->GetSoundtrackSetting(IDocRoot::kChannels);
  }
  return f;
}

CSoundStreamBuilder::CSoundStreamBuilder(const SSoundtrackFormat& format) : m_format(format) {
  // Settings may come from a stored movie, so they are brought into range once, here. The rest of
  // the class relies on compression being 0 (raw), 1 (ADPCM) or 2 (MP3) and on one or two
  // channels.
  m_format.compression = std::clamp(m_format.compression, 0, 2);
  m_format.channels = std::clamp(m_format.channels, 1, 2);
  m_format.adpcmBits = std::clamp(m_format.adpcmBits, 2, 5);
  if (m_format.sampleRate <= 0) m_format.sampleRate = 22050;
}

CSoundStreamBuilder::CSoundStreamBuilder(CMediaStreamObj& object)
    : CSoundStreamBuilder(SoundtrackFormatOf(object.GetDocRootInterface(), &object)) {
  // An object that does not stream by itself leaves the builder without sounds.
  if (!object.HasStreamAudio() || object.IsExcludedOwn() || !object.IsTargetableFlag()) return;
  const int first = object.GetFirstEffectStart();
  // GetLastFrame is taken as the frame after the last, while AddSound wants an inclusive end.
  const int last = object.GetLastFrame(nullptr, false, true) - 1;
  // The sprite plays the sound from its own first frame: always active.
  AddSound(nullptr, object.GetMediaCore().GetPointer(), first, std::max(first, last));
  // AddSound takes nothing when the core is null. Having passed no object keeps MixFrame from
  // asking whether the sound is playing, so the volume source is set separately here.
  if (!m_mixed.empty()) {
    m_mixed.back().volumeOf = &object;
    m_mixed.back().movieFrames = false;
  }
}

// The blocks of one stream as a compile wrote them, a record of each
// frame's tags, with what they were made of (the media held, so that a
// change of it makes another media object rather than changing this one).
struct SCachedSoundStream : MediaCacheObjAudio {
  // Compared as a whole: any difference in settings, ranges, play states or volumes makes the kept
  // blocks unusable.
  std::vector<std::int64_t> signature;
  std::vector<CSmartHandle<CMediaObj>> media;
};

CSoundStreamBuilder::~CSoundStreamBuilder() {
  // Kept only when every frame of the stream was written once.
  if (!m_cache || !m_recording || !m_recording->IsComplete()) return;
  // The recording reaches the cache only when the builder is destroyed, so a later builder can
  // replay it, but not this one.
  m_cache->AddAudio(m_cacheOwner, std::move(m_recording));
}

// Has to be called before the stream head is written, because that is when StartCache looks into
// the cache.
void CSoundStreamBuilder::UseCache(MediaCache* cache, ULONGLONG owner) {
  m_cache = cache;
  m_cacheOwner = owner;
}

// Lists the inputs that decide the bytes of the blocks, apart from the media, which are compared
// separately. A new input to mixing or encoding must be added here, or stale blocks would be
// replayed.
std::vector<std::int64_t> CSoundStreamBuilder::Signature() const {
  std::vector<std::int64_t> sig;
  auto number = [&](double v) {
    std::int64_t bits = 0;
    // Doubles go in by their bit pattern, so the comparison is exact.
    std::memcpy(&bits, &v, sizeof bits);
    sig.push_back(bits);
  };
  sig.insert(sig.end(), {m_format.compression, m_format.sampleRate, m_format.channels, m_format.adpcmBits,
                         m_format.mp3FormatIndex, m_firstFrame, m_lastFrame, m_samplesPerFrame, m_mp3FrameSamples});
  number(m_format.frameRate);
  if (m_format.compression == 2) {
    // Another encoder factory may produce other bytes from the same samples, so its address is
    // part of the signature.
    sig.push_back(std::int64_t(reinterpret_cast<std::intptr_t>(GetMp3Encoder())));
    if (const CMp3Format* format = GetMP3Format(m_format.mp3FormatIndex))
      sig.insert(sig.end(), {format->sampleRate, format->channels, format->averageBytesPerSecond});
  }
  for (const std::vector<SSound>* list : {&m_mixed, &m_pass}) {
    sig.push_back(std::int64_t(list->size()));
    for (const SSound& s : *list) {
      sig.insert(sig.end(), {s.first, s.last, s.movieFrames ? 1 : 0});
      // Copied MP3 sounds are not asked for their play state or volume when written, so their
      // range is enough.
      if (list == &m_pass) continue;
      for (int frame = s.first; frame <= s.last; ++frame) {
        sig.push_back(s.object && !s.object->IsSoundPlayingAt(frame) ? 0 : 1);
        double ramp[4];
        if (!s.volumeOf || !s.volumeOf->GetVolumeRampAt(frame, s.movieFrames, ramp)) continue;
        for (double v : ramp) number(v);
      }
    }
  }
  return sig;
}

// Runs at the end of WriteStreamHead, once the format and the two sound lists are final; a
// signature taken earlier would describe another stream.
void CSoundStreamBuilder::StartCache() {
  m_replay.reset();
  m_recording.reset();
  if (!m_cache || m_lastFrame < m_firstFrame) return;
  std::vector<std::int64_t> sig = Signature();
  std::vector<CSmartHandle<CMediaObj>> media;
  for (const std::vector<SSound>* list : {&m_mixed, &m_pass})
    for (const SSound& s : *list) {
      auto* character = DYNAMIC_DOWNCAST(CMediaCharacter, s.core);
      // A core without media still adds an empty handle, so the list stays in step with the
      // sounds.
      media.push_back(character ? character->GetMediaHandle() : CSmartHandle<CMediaObj>());
    }
  auto kept = std::dynamic_pointer_cast<SCachedSoundStream>(m_cache->Find(MediaCache::kAudio, m_cacheOwner, 0));
  // The sizes are compared first because std::equal walks the kept list for as long as the new
  // one.
  if (kept && kept->signature == sig && kept->media.size() == media.size() &&
      std::equal(media.begin(), media.end(), kept->media.begin(), [](const auto& a, const auto& b) {
        return CMediaObj::IsSame(a.GetPointer(), b.GetPointer());
      })) {
    m_replay = kept;
    return;
  }
  m_recording = std::make_shared<SCachedSoundStream>();
  m_recording->signature = std::move(sig);
  m_recording->media = std::move(media);
  // Both ends count: a stream over frames 10 to 14 has five blocks.
  m_recording->SetFrameCount(size_t(m_lastFrame - m_firstFrame) + 1);
}

// The range includes both ends. The stream's span grows to cover each sound added, and block
// numbers count from its first frame.
void CSoundStreamBuilder::AddSound(CSymbolObj* object, CMediaCore* core, int firstFrame, int lastFrame) {
  if (!core || lastFrame < firstFrame) return;
  SSound s;
  s.object = object;
  s.volumeOf = object;
  s.core = core;
  s.first = firstFrame;
  s.last = lastFrame;
  m_mixed.push_back(s);
  m_firstFrame = std::min(m_firstFrame, firstFrame);
  m_lastFrame = std::max(m_lastFrame, lastFrame);
}

void CSoundStreamBuilder::AddTimelineSounds(CDorvoObj& timeline, int offset, bool /*wholeMovie*/) {
  const CDorvoObjList& children = timeline.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!o || o->IsExcludedOwn()) continue;
    CSymbolObj* sound = o;
    // An instance whose master streams sound plays the master's media, but keeps its own place on
    // the timeline and its own effects.
    if (auto* master = DYNAMIC_DOWNCAST(CSymbolObj, o->GetSprite()); master && master != o && master->HasStreamAudio()) {
      sound = master;
    }
    // Targetable sounds are left out of the timeline's mix; the constructor that takes a single
    // object accepts only those.
    if (!sound->HasStreamAudio() || sound->IsTargetableFlag()) continue;
    // Effects are the placed object's own, the media its master's.
    const int first = offset + o->GetFirstEffectStart();
    // With offset 0, a start of 10 and GetLastFrame answering 15, the sound covers frames 10 to
    // 14.
    const int last = offset + o->GetLastFrame(nullptr, false, false) - 1;
    AddSound(o, sound->GetMediaCore().GetPointer(), first, last);
  }
}

// Tells whether any frame departs from full volume, which is 1; a frame without a ramp counts as
// full. The small tolerance absorbs rounding in the ramp values.
bool CSoundStreamBuilder::ChangesVolume(const SSound& s) {
  if (!s.volumeOf) return false;
  double ramp[4];
  for (int frame = s.first; frame <= s.last; ++frame) {
    if (!s.volumeOf->GetVolumeRampAt(frame, s.movieFrames, ramp)) continue;
    for (double v : ramp)
      if (std::fabs(v - 1) > 1e-10) return true;
  }
  return false;
}

void CSoundStreamBuilder::SettleMp3() {
  if (m_format.compression != 2) return;
  const CMp3Format* format = GetMP3Format(m_format.mp3FormatIndex);
  if (format && (format->sampleRate != m_format.sampleRate || format->channels != m_format.channels)) {
    // The chosen format does not fit the stream's rate or channels, so one that does is looked for
    // at the same average byte rate.
    m_format.mp3FormatIndex =
        FindBestMP3Format(m_format.sampleRate, m_format.channels, format->averageBytesPerSecond, CString(), -1);
  } else if (!format) {
    m_format.mp3FormatIndex = -1;
  }
  // If nothing is found, the rate moves to a neighbour and the search repeats: 5512 goes to 11025
  // and 44100 to 22050. From any other rate it gives up with the index still negative, so the loop
  // ends.
  while (m_format.mp3FormatIndex < 0) {
    m_format.mp3FormatIndex = FindBestMP3Format(m_format.sampleRate, m_format.channels, 0, CString(), -1);
    if (m_format.mp3FormatIndex >= 0) break;
    if (m_format.sampleRate == 5512) {
      m_format.sampleRate = 11025;
    } else if (m_format.sampleRate == 44100) {
      m_format.sampleRate = 22050;
    } else {
      break;
    }
  }
  // An MP3 sound that plays alone at the stream's format is copied.
  for (size_t i = m_mixed.size(); i-- > 0;) {
    const SSound& s = m_mixed[i];
    const CMediaObj* media = MediaOf(s.core);
    if (!media || media->GetSoundFormat() != CMediaObj::kFormatMp3) continue;
    // Copied frames are not converted, so rate and channels must match exactly.
    if (media->GetSampleRate() != m_format.sampleRate || media->GetChannels() != m_format.channels) continue;
    bool alone = true;
    for (size_t j = 0; j < m_mixed.size() && alone; ++j) {
      if (j != i) alone = s.last < m_mixed[j].first || m_mixed[j].last < s.first;
    }
    // MP3 frames share their bits with the frames around them, so a sound
    // whose volume the effects change is decoded, ramped with the mix and
    // encoded again as a whole instead of copied.
    if (!alone || ChangesVolume(s)) continue;
    // The copy has to come before the erase, since s refers into m_mixed.
    m_pass.push_back(s);
    m_mixed.erase(m_mixed.begin() + std::ptrdiff_t(i));
  }
}

// Samples that should have played before the given frame starts. It is computed from the frame
// number each time, so fractions do not add up to a drift: at 22050 Hz and 12 frames a second,
// frames 1 and 2 give 1837 and 3675.
int CSoundStreamBuilder::Due(int frame) const {
  if (m_format.frameRate <= 0) return 0;
  return ClampToInt(std::floor(double(m_format.sampleRate) * frame / m_format.frameRate));
}

// Emptying the lists and setting m_refused makes later calls write nothing, and dropping the
// recording keeps the broken stream out of the cache. Returns false so that callers can return its
// result directly.
bool CSoundStreamBuilder::RefuseDamagedStream() {
  m_refused = true;
  m_mixed.clear();
  m_pass.clear();
  m_pendingMp3.clear();
  m_recording.reset();
  ShowErrorOnce(CString(u"damaged sound stream"), kDamagedStreamText);
  return false;
}

// With a null writer it writes no tag but still sets up the rates, counters and cache, which the
// block methods need.
bool CSoundStreamBuilder::WriteStreamHead(CSwf* swf) {
  if (!HasSound() || m_refused) return false;
  // Comes first because it may change the sample rate, on which the checks and sizes below depend.
  SettleMp3();
  int rate = m_format.sampleRate, channels = m_format.channels;
  if (m_format.compression == 2) {
    if (const CMp3Format* format = GetMP3Format(m_format.mp3FormatIndex)) {
      rate = format->sampleRate;
      channels = format->channels;
    }
  }
  // Rates the stored movie or sound made up are no stream's: the stream is
  // left out, with a message, rather than mixed at a size nothing can hold.
  if (!(m_format.frameRate >= kSlowestFrameRate && m_format.frameRate <= kFastestFrameRate) || rate < 1 ||
      rate > kFastestStreamRate)
    return RefuseDamagedStream();
  // No frame takes more than one frame at the movie's rate holds (and the
  // sample its rounding may owe).
  m_maxFrameSamples = int(std::ceil(rate / m_format.frameRate)) + 1;
  const int rateIndex = SampleRateIndexFor(rate);
  m_samplesPerFrame = ClampToInt(std::floor(rate / m_format.frameRate));
  // An MP3 frame holds 1152 samples from 32000 Hz up (MPEG-1) and 576 at the lower rates.
  m_mp3FrameSamples = rate < 32000 ? 576 : 1152;
  if (swf) {
    swf->BeginTag(SwfTag::kSoundStreamHead2);
    swf->WriteBits(0, 4, false);
    // The tag describes the format twice, first for playback and then for the stream; only the
    // second has a compression field.
    for (int i = 0; i < 2; ++i) {
      // Raw samples are named 3, uncompressed little-endian, because the blocks store the low byte
      // first; 0 would leave the byte order to the platform.
      if (i == 1) swf->WriteBits(m_format.compression == 0 ? 3 : m_format.compression, 4, false);
      swf->WriteBits(rateIndex, 2, false);
      swf->WriteBits(1, 1, false);
      swf->WriteBits(channels == 2 ? 1 : 0, 1, false);
    }
    swf->FlushBits();
    swf->WriteU16(DWORD(std::clamp(m_samplesPerFrame, 0, 0xFFFF)));
    if (m_format.compression == 2) swf->WriteU16(0);
    swf->EndTag();
  }
  // The rate and channels of the chosen MP3 format are stored back, so that mixing, encoding and
  // Due() agree with the head.
  m_format.sampleRate = rate;
  m_format.channels = channels;
  m_samplesWritten = 0;
  m_samplesProduced = 0;
  m_mixFrame = m_firstFrame;
  m_blockHadSound = m_format.compression == 2;
  m_headWritten = true;
  StartCache();
  return true;
}

namespace {

// The effects' volume ramp across one frame, sample by sample.
void ApplyEffectVolume(CSymbolObj& object, bool movieFrames, int frame, int channels, int n, int count,
                       short* samples) {
  // The ramp holds left and right gain at the start of the frame, then left and right at its end.
  double ramp[4];
  if (!object.GetVolumeRampAt(frame, movieFrames, ramp)) return;
  if (ramp[0] == 1 && ramp[1] == 1 && ramp[2] == 1 && ramp[3] == 1) return;
  for (int i = 0; i < n; ++i) {
    // The slope runs over count, the whole frame, not over the n samples read, so a sound that
    // ends inside the frame keeps the right gains. From 0 to 1 over 100 samples, sample 50 gets
    // 0.5.
    const double t = count > 0 ? double(i) / count : 0;
    for (int c = 0; c < channels; ++c) {
      // A mono stream takes the louder channel's volume.
      const int left = c == 0 || channels == 1 ? 0 : 1;
      double gain = ramp[left] + (ramp[2 + left] - ramp[left]) * t;
      if (channels == 1) gain = std::max(gain, ramp[1] + (ramp[3] - ramp[1]) * t);
      short& v = samples[size_t(i) * size_t(channels) + size_t(c)];
      v = short(std::clamp(std::lround(v * gain), -32768L, 32767L));
    }
  }
}

}  // namespace

// Adds up the sounds active in a movie frame, counted on the timeline. With pad the result is
// filled with silence up to count; without it, it is as long as the longest read. Returns whether
// a sound was active, even if it gave no samples.
bool CSoundStreamBuilder::MixFrame(int frame, int count, std::vector<short>& out, bool pad) {
  const int channels = m_format.channels;
  // Summed in int and clipped once at the end: 30000 + 10000 - 15000 gives 25000, where clipping
  // after each sound would give 17767.
  std::vector<int> sums(size_t(std::max(count, 0)) * size_t(channels), 0);
  std::vector<short> buffer(sums.size());
  bool sound = false;
  int largest = 0;
  for (size_t i = m_mixed.size(); i-- > 0;) {
    SSound& s = m_mixed[i];
    if (s.last < frame) {
      // An ended sound is dropped for good, so going back to an earlier frame would not bring it
      // back.
      m_mixed.erase(m_mixed.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (frame < s.first) continue;
    if (frame == s.first) s.readPosition = 0;
    // A sound that is not playing in this frame does not advance its read position, so it later
    // goes on from where it stopped.
    if (s.object && !s.object->IsSoundPlayingAt(frame)) continue;
    const CMediaObj* media = MediaOf(s.core);
    const int n = media ? media->ReadPcm(s.readPosition, count, m_format.sampleRate, channels, buffer.data()) : 0;
    s.readPosition += n;
    if (s.volumeOf) ApplyEffectVolume(*s.volumeOf, s.movieFrames, frame, channels, n, count, buffer.data());
    for (size_t k = 0; k < size_t(n) * size_t(channels); ++k) sums[k] += buffer[k];
    largest = std::max(largest, n);
    sound = true;
  }
  const int kept = pad ? count : largest;
  out.assign(size_t(std::max(kept, 0)) * size_t(channels), 0);
  if (sound) {
    for (size_t k = 0; k < size_t(largest) * size_t(channels); ++k) out[k] = short(std::clamp(sums[k], -32768, 32767));
  }
  // Counts the padding too; ProduceMp3Frames uses the total to work out how many samples the next
  // frame still owes.
  m_samplesProduced += kept;
  return sound;
}

bool CSoundStreamBuilder::WriteFrameBlock(CSwf* swf, int frame) {
  // An MP3 stream goes on even when HasSound() is false, since encoded frames may still wait in
  // m_pendingMp3.
  if (m_refused || (!HasSound() && m_format.compression != 2)) return false;
  // The frame number counts from the start of the stream. If no head was written, the state is
  // prepared without writing a tag.
  if (!m_headWritten && !WriteStreamHead(nullptr) && m_refused) return false;
  const bool inSpan = frame >= 0 && frame <= m_lastFrame - m_firstFrame;
  // Kept blocks are written as raw bytes; nothing is mixed or encoded, and the sample counters
  // stay where they are.
  if (m_replay) {
    // The same frames are asked for as when the blocks were kept.
    if (!inSpan) return true;
    const MediaCacheObjAudioFrame& kept = m_replay->GetFrame(size_t(frame));
    if (!kept.filled) return true;
    if (swf && kept.data && !kept.data->empty()) swf->WriteBytes(kept.data->data(), kept.data->size());
    return kept.hasSound;
  }
  if (m_recording && (!swf || !swf->IsOutputEnabled() || !inSpan || m_recording->GetFrame(size_t(frame)).filled))
    m_recording.reset();  // not what a stream's compile writes: not kept
  // Remembered as a position rather than a pointer, so it holds even if the writer's buffer moves
  // while the block is written.
  const LONG start = m_recording ? swf->GetPosition() : 0;
  const bool result = WriteFrameBlockLive(swf, frame);
  if (m_recording) {
    const LONG end = swf->GetPosition();
    const BYTE* p = swf->PointerAt(start);
    m_recording->SetFrame(std::vector<BYTE>(p, p + std::max<LONG>(end - start, 0)), size_t(frame), result);
  }
  return result;
}

bool CSoundStreamBuilder::WriteFrameBlockLive(CSwf* swf, int frame) {
  if (m_format.compression == 2) {
    WriteMp3Block(swf, frame);
    return true;
  }
  // Takes what is due by the end of this frame minus what is written. At 22050 Hz and 12 frames a
  // second, frames 0 and 1 take 1837 samples each, and frame 2 takes 1837 + 3675 - 3674 = 1838,
  // which makes up the lost halves.
  const int count = std::min(ClampToInt(double(m_samplesPerFrame) + Due(frame) - double(m_samplesWritten)),
                             m_maxFrameSamples);
  std::vector<short> samples;
  const bool sound = count > 0 && MixFrame(m_firstFrame + frame, count, samples, true);
  if (sound && swf) {
    swf->BeginTag(SwfTag::kSoundStreamBlock);
    if (m_format.compression == 1) {
      // Each block carries its own code size and starts a new packet, so it can be decoded without
      // the block before it.
      EncodeAdpcm(*swf, count, m_format.channels, samples.data(), m_format.adpcmBits, true);
      swf->FlushBits();
    } else {
      std::vector<BYTE> bytes(samples.size() * 2);
      for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = BYTE(samples[i]);
        bytes[2 * i + 1] = BYTE(WORD(samples[i]) >> 8);
      }
      swf->WriteBytes(bytes.data(), bytes.size());
    }
    swf->EndTag(true);
  }
  // A silent frame writes no block but still counts its samples; otherwise the next sound would
  // get them on top of its own.
  m_samplesWritten += std::max(count, 0);
  return true;
}

// Leaves up to n MP3 frames at the front of m_pendingMp3 and reports how many were found and the
// bytes they take. The result says whether there was sound; bytes beyond those stay for the next
// block.
bool CSoundStreamBuilder::ProduceMp3Frames(int frame, int n, int& found, int& bytes) {
  found = bytes = 0;
  // A copied sound that covers the frame gives its frames as they are.
  for (size_t i = m_pass.size(); i-- > 0;) {
    SSound& s = m_pass[i];
    if (s.last < frame) {
      m_pass.erase(m_pass.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (s.first > frame) continue;
    if (frame == s.first) s.mp3Position = 0;
    // A copied sound takes over the stream, so encoded frames left from an earlier mix are
    // dropped.
    m_pendingMp3.clear();
    const CMediaObj* media = MediaOf(s.core);
    found = media ? media->ReadMp3Frames(s.mp3Position, n, m_pendingMp3) : 0;
    bytes = int(m_pendingMp3.size());
    m_samplesProduced += std::int64_t(m_mp3FrameSamples) * found;
    return found > 0;
  }
  // Mixed sound needs an encoder; without one the stream carries no data.
  if (!m_encoderTried) {
    // Set before the attempt, so a missing factory or a refused format is not tried again for each
    // block.
    m_encoderTried = true;
    if (IMp3EncoderFactory* factory = GetMp3Encoder()) {
      m_encoder.reset(factory->Create(m_format.sampleRate, m_format.channels, m_format.mp3FormatIndex));
    }
  }
  if (!m_encoder || m_mixed.empty()) return false;
  // Mixing may run ahead of the frame being written, because whole MP3 frames are needed, but it
  // does not start behind it.
  if (m_mixFrame < frame) m_mixFrame = frame;
  bool sound = false;
  for (;;) {
    while (found < n && m_pendingMp3.size() >= size_t(bytes) + 4) {
      int length = 0, samples = 0;
      if (CMediaObj::ParseMp3Header(&m_pendingMp3[size_t(bytes)], length, samples)) bytes += length;
      ++found;
    }
    // Stops when n frames are complete in the buffer or the timeline has no more frames to mix; in
    // the second case fewer may be found.
    if ((found == n && m_pendingMp3.size() >= size_t(bytes)) || m_mixFrame > m_lastFrame) break;
    const int count = std::min(
        ClampToInt(std::floor(double(m_mixFrame - m_firstFrame) * m_format.sampleRate / m_format.frameRate) +
                   m_samplesPerFrame - double(m_samplesProduced)),
        m_maxFrameSamples);
    std::vector<short> mixed;
    // MixFrame stands on the left of the || so that it runs even when sound is already true. The
    // last frame is not padded, so the stream ends with its sound rather than with added silence.
    if (count >= 1) sound = MixFrame(m_mixFrame, count, mixed, m_mixFrame < m_lastFrame) || sound;
    ++m_mixFrame;
    int delay = 0;
    // After the last movie frame the encoder is told to give out what it still holds.
    const bool last = m_mixFrame > m_lastFrame;
    m_encoder->Encode(mixed.data(), int(mixed.size() / size_t(m_format.channels)), last, m_pendingMp3, delay);
  }
  // The last header may announce more bytes than the buffer holds, and the caller writes this many
  // from it.
  bytes = std::min(bytes, int(m_pendingMp3.size()));
  return sound;
}

void CSoundStreamBuilder::WriteMp3Block(CSwf* swf, int frame) {
  const std::int64_t due = Due(frame);
  const int spf = m_samplesPerFrame, fs = m_mp3FrameSamples;
  // The samples due by the end of this frame do not fill another MP3 frame, so only an empty block
  // is written, and that only if the last full block had sound.
  if (frame > 0 && due + spf < m_samplesWritten + fs) {
    if (m_blockHadSound && swf) {
      swf->BeginTag(SwfTag::kSoundStreamBlock);
      swf->WriteU16(0);
      swf->WriteU16(0);
      swf->EndTag(true);
    }
    return;
  }
  int n = int((spf + due - m_samplesWritten) / fs);
  // Small blocks are stretched to at least two MP3 frames, and further while the end of the next
  // movie frame covers them. At 44100 Hz and 24 frames a second, frame 0 takes 3 (3456 samples),
  // frame 1 is empty and frame 2 takes 3 again.
  if (n < 2) {
    n = 2;
    while (due + 2 * std::int64_t(spf) >= m_samplesWritten + std::int64_t(fs) * (n + 1)) ++n;
  }
  const int sampleCount = fs * n;
  int found = 0, bytes = 0;
  m_blockHadSound = ProduceMp3Frames(m_firstFrame + frame, n, found, bytes);
  if (!m_pendingMp3.empty()) {
    if (swf) {
      swf->BeginTag(SwfTag::kSoundStreamBlock);
      swf->WriteU16(DWORD(std::clamp(sampleCount, 0, 0xFFFF)));
      // The seek value: how far the movie frame's start lies from the block's first sample. In the
      // example above frame 2 writes 3675 - 3456 = 219; a negative distance keeps its two's
      // complement form in the 16 bits.
      swf->WriteU16(DWORD(WORD(due - m_samplesWritten)));
      swf->WriteBytes(m_pendingMp3.data(), size_t(bytes));
      swf->EndTag();
    }
    m_pendingMp3.erase(m_pendingMp3.begin(), m_pendingMp3.begin() + std::min<std::ptrdiff_t>(bytes, std::ptrdiff_t(m_pendingMp3.size())));
  }
  // Counts the samples asked for, not those found, so the timing holds through stretches without
  // data.
  m_samplesWritten += sampleCount;
}

// Takes timeline frames and turns them into stream frames. The head is written only at the
// stream's first frame; if that frame is never asked for, no block follows either.
void CSoundStreamBuilder::WriteTimelineFrame(CSwf* swf, int frame) {
  if (!HasSound() && !m_headWritten) return;
  if (frame == m_firstFrame) WriteStreamHead(swf);
  if (m_headWritten && frame >= m_firstFrame && frame <= m_lastFrame) WriteFrameBlock(swf, frame - m_firstFrame);
}

namespace {

// Lets the frame writer drive a builder through the CSwfFrameSound interface. It owns the builder,
// so the finished recording goes to the cache when this object is destroyed.
class CTimelineSoundtrack : public CSwfFrameSound {
 public:
  explicit CTimelineSoundtrack(const SSoundtrackFormat& format) : m_builder(format) {}
  CSoundStreamBuilder& Builder() { return m_builder; }
  void WriteFrameSound(CSwf& writer, int frame) override { m_builder.WriteTimelineFrame(&writer, frame); }

 private:
  CSoundStreamBuilder m_builder;
};

}  // namespace

std::unique_ptr<CSwfFrameSound> MakeTimelineSoundtrack(CSceneObj& timeline) {
  // The timeline's own soundtrack settings: a movie clip resolves them from
  // the sounds that stream in it.
  SSoundtrackFormat format = SoundtrackFormatOf(timeline.GetDocRootInterface());
  // The timeline's answers replace the other settings, so only the frame rate remains from the
  // document.
  format.compression = timeline.GetSoundtrackCompression();
  format.sampleRate = timeline.GetSoundtrackSampleRate();
  format.channels = timeline.GetSoundtrackChannels();
  format.adpcmBits = timeline.GetSoundtrackADPCMBits();
  format.mp3FormatIndex = timeline.GetSoundtrackMP3Format();
  auto sound = std::make_unique<CTimelineSoundtrack>(format);
  if (IDocRoot* document = timeline.GetDocRootInterface())
    sound->Builder().UseCache(document->GetMediaCache(), timeline.GetObjectId().GetSerial());
  sound->Builder().AddTimelineSounds(timeline, 0, false);
  // A timeline without streamed sound gives null, and no stream head is written for it.
  if (!sound->Builder().HasSound()) return nullptr;
  return sound;
}
