/*
 * Keeps a sound or video either as lists of tagged samples or as the untouched bytes of a movie
 * file (m_raw), and answers for both: formats, sizes, rates, decoded sound, waveform, pictures.
 * For kept bytes, GetRawDecoded opens them once through a temporary file into a second media
 * object, and the getters that need samples forward to that one. Costly results are made on first
 * request inside const methods and cached; code that changes samples must drop them through
 * ReleaseCaches. The waveform of MP3 sound is built by a worker thread on its own copy of the
 * bytes and taken over after a join. Serialize also reads older schemas, and FindOrAddIdentical
 * lets equal objects be shared.
 */
#include "media/media_obj.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/media_open.h"
#include "platform/random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/content/content_archive.h"
#include "media/flv_tag.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/media_screen_video.h"
#include "media/video_header.h"
#include "media/video_stream.h"
#include "platform/media_decoding.h"
#include "player/level.h"
#include "player/sound.h"

// VERSIONABLE_SCHEMA lets objects stored under another schema number load; the branches on `v` in
// Serialize depend on that.
IMPLEMENT_SERIAL(CMediaObj, CObject, VERSIONABLE_SCHEMA | CMediaObj::kSchema)

namespace {

// The live media objects that later ones may share (FindOrAddIdentical).
struct LiveMedia {
  std::mutex mutex;
  // Plain pointers, not owned. The destructor removes its object under the mutex before the
  // members go, so a comparison made under the lock still sees whole members.
  std::vector<CMediaObj*> list;
};
LiveMedia& Live() {
  // Allocated and not deleted, so a media object destroyed during static teardown still finds a
  // working mutex and list.
  static auto* live = new LiveMedia;
  return *live;
}

// The waveform of interleaved 16-bit samples: per channel and per 1/1024 s,
// the smallest and the largest sample / 256.
void ComputeWaveform(const short* pcm, size_t frames, int channels, int rate, std::vector<signed char>& waveLows,
                     std::vector<signed char>& waveHighs) {
  waveLows.clear();
  waveHighs.clear();
  // Unusable input leaves both lists empty, which readers take as "no waveform".
  if (!pcm || frames == 0 || channels < 1 || rate <= 0) return;
  // Rounded up so a started slot counts: 44,100 frames at 44,100 Hz give 1,024 slots, 44,101 give
  // 1,025.
  const size_t slots = size_t(std::ceil(double(frames) * 1024.0 / rate));
  waveLows.assign(slots * size_t(channels), 0);
  waveHighs.assign(slots * size_t(channels), 0);
  const size_t n = size_t(channels);
  size_t frame = 0;
  for (size_t s = 0; s < slots; ++s) {
    // The end is worked out from the slot number, not by adding a slot length, so rounding does
    // not pile up. At 44,100 Hz slots 0 and 1 end at 43 and 86; now and then a slot has 44 frames.
    // The last one is cut at the end of the sound.
    const size_t end = std::min(frames, size_t((double(s) + 1) * rate / 1024.0));
    signed char* lows = &waveLows[s * n];
    signed char* highs = &waveHighs[s * n];
    if (frame >= end) {
      // An empty slot (none at the SWF rates) stays at 0.
      frame = std::max(frame, end);
      continue;
    }
    // One run over the slot's interleaved samples, every channel at once,
    // without branches: the compiler keeps it in vector registers.
    const short* p = pcm + frame * n;
    const short* stop = pcm + end * n;
    if (n == 2) {
      short lo0 = p[0], hi0 = p[0], lo1 = p[1], hi1 = p[1];
      for (; p < stop; p += 2) {
        lo0 = std::min(lo0, p[0]), hi0 = std::max(hi0, p[0]);
        lo1 = std::min(lo1, p[1]), hi1 = std::max(hi1, p[1]);
      }
      // The shift maps -32768 to -128 and 32767 to 127, so the result fits a signed char without
      // clamping.
      lows[0] = static_cast<signed char>(lo0 >> 8), highs[0] = static_cast<signed char>(hi0 >> 8);
      lows[1] = static_cast<signed char>(lo1 >> 8), highs[1] = static_cast<signed char>(hi1 >> 8);
    } else {
      // Other channel counts take one pass per channel, stepping over the interleaved samples by
      // `n`.
      for (size_t c = 0; c < n; ++c) {
        short lo = p[c], hi = p[c];
        for (const short* q = p + c; q < stop; q += n) lo = std::min(lo, *q), hi = std::max(hi, *q);
        lows[c] = static_cast<signed char>(lo >> 8);
        highs[c] = static_cast<signed char>(hi >> 8);
      }
    }
    frame = end;
  }
}

// The waveform of samples handed over as they are decoded, the same one
// ComputeWaveform gives of all of them: a slot that one hand-over covers
// whole is written by it alone; one at a hand-over's edge (shared with the
// one before or after, perhaps of another thread) is merged under a lock.
class CWaveformSink : public IMp3SampleSink {
 public:
  // `maxFrames` is an upper bound that sets the room; Finish cuts it to the real length. With 0
  // the lists start empty and Take grows them. The lists are reset, so nothing of an earlier run
  // stays.
  void Begin(int rate, int channels, size_t maxFrames, bool) override {
    m_rate = rate;
    m_channels = std::max(1, channels);
    const size_t slots = maxFrames ? SlotCount(maxFrames) : 0;
    m_lows.assign(slots * size_t(m_channels), 0);
    m_highs.assign(slots * size_t(m_channels), 0);
    m_filled.assign(slots, 0);
  }
  // `firstFrame` is the position in the whole sound, while `samples` starts at that frame. At
  // 44,100 Hz a hand-over of frames 0 to 1151 fills slots 0 to 25 whole and ends inside slot 26
  // (frames 1119 to 1161); the next one, from 1152, finds slot 26 again and merges into it.
  void Take(size_t firstFrame, const short* samples, size_t frames) override {
    if (m_rate <= 0 || frames == 0) return;
    const size_t n = size_t(m_channels), last = firstFrame + frames;
    // Known lengths were made room for at Begin (no growing while other
    // threads write); an unknown one grows on its only thread.
    if (SlotCount(last) > m_filled.size()) Grow(SlotCount(last));
    size_t s = SlotOf(firstFrame);
    for (size_t at = firstFrame; at < last; ++s) {
      const size_t start = SlotStart(s), end = std::min(SlotEnd(s), last);
      // Below 1,024 Hz some slots hold no frame. They are stepped over with `at` unchanged.
      if (end <= at) continue;
      short lo[2], hi[2];
      const short* p = samples + (at - firstFrame) * n;
      const short* stop = samples + (end - firstFrame) * n;
      // Starting from the first sample instead of 0 keeps a slot that lies wholly above or below
      // zero from being stretched to it.
      for (size_t c = 0; c < n; ++c) lo[c] = hi[c] = p[c];
      if (n == 2) {
        for (; p < stop; p += 2) {
          lo[0] = std::min(lo[0], p[0]), hi[0] = std::max(hi[0], p[0]);
          lo[1] = std::min(lo[1], p[1]), hi[1] = std::max(hi[1], p[1]);
        }
      } else {
        for (; p < stop; ++p) lo[0] = std::min(lo[0], *p), hi[0] = std::max(hi[0], *p);
      }
      // A slot covered from its start to its end belongs to this hand-over alone, so it needs no
      // lock. A slot cut short by the end of the sound takes the other way too.
      if (at == start && end == SlotEnd(s)) {
        Store(s, lo, hi, false);
      } else {
        std::lock_guard<std::mutex> lock(m_edge);
        // The filled mark is read under the lock: the first writer of a shared slot stores
        // plainly, the next merges. Merging into the initial 0 would be wrong for a slot whose
        // values run from 20 to 30, since its low would become 0.
        Store(s, lo, hi, m_filled[s] != 0);
      }
      at = end;
    }
  }
  // The slots of a sound of `frames` sample frames.
  void Finish(size_t frames, std::vector<signed char>& lows, std::vector<signed char>& highs) {
    // `frames` is the length really decoded. A rate of 0 means Begin did not run, and SlotCount
    // would divide by it. Call this after the last Take has returned; the lists are moved out, so
    // the sink is spent until the next Begin.
    const size_t slots = m_rate > 0 ? SlotCount(frames) : 0;
    if (slots > m_filled.size()) Grow(slots);
    m_lows.resize(slots * size_t(m_channels));
    m_highs.resize(slots * size_t(m_channels));
    lows = std::move(m_lows);
    highs = std::move(m_highs);
  }
  int GetChannels() const { return m_channels; }

 private:
  size_t SlotCount(size_t frames) const { return size_t(std::ceil(double(frames) * 1024.0 / m_rate)); }
  // These bounds use the same formula as ComputeWaveform, and a slot starts where the one before
  // ends, so there are no gaps or overlaps. Changing one side alone would make the two ways of
  // building a waveform differ.
  size_t SlotEnd(size_t s) const { return size_t((double(s) + 1) * m_rate / 1024.0); }
  size_t SlotStart(size_t s) const { return s ? SlotEnd(s - 1) : 0; }
  size_t SlotOf(size_t frame) const {
    // The division gives a first guess, which the two loops then move to the slot whose truncated
    // bounds hold the frame. Frame 43 at 44,100 Hz gives 0.998, so slot 0, but slot 0 ends at 43
    // and the answer is 1.
    size_t s = size_t(double(frame) * 1024.0 / m_rate);
    while (SlotEnd(s) <= frame) ++s;
    while (s > 0 && SlotStart(s) > frame) --s;
    return s;
  }
  // Resizing can move the storage, so this must not run while another thread is in Take.
  void Grow(size_t slots) {
    m_lows.resize(slots * size_t(m_channels), 0);
    m_highs.resize(slots * size_t(m_channels), 0);
    m_filled.resize(slots, 0);
  }
  // Reduces one slot's 16-bit extremes to 8 bits and either replaces or widens what is stored.
  // Callers that merge must hold m_edge.
  void Store(size_t s, const short* lo, const short* hi, bool merge) {
    for (size_t c = 0; c < size_t(m_channels); ++c) {
      signed char& l = m_lows[s * size_t(m_channels) + c];
      signed char& h = m_highs[s * size_t(m_channels) + c];
      const auto low = static_cast<signed char>(lo[c] >> 8), high = static_cast<signed char>(hi[c] >> 8);
      l = merge ? std::min(l, low) : low;
      h = merge ? std::max(h, high) : high;
    }
    m_filled[s] = 1;
  }
  // A rate of 0 stands for "not begun"; Take then ignores what it gets.
  int m_rate = 0, m_channels = 1;
  std::vector<signed char> m_lows, m_highs;
  // One char per slot, not a vector<bool>: threads may mark neighbouring slots at the same time,
  // which is allowed for separate bytes but not for bits sharing a word.
  std::vector<char> m_filled;
  // Guards slots that two hand-overs share; slots covered whole bypass it.
  std::mutex m_edge;
};

// Bits 2 and 3 of the kind byte hold the rate code: 0x2F gives code 3, 44,100 Hz, and 0x26 gives
// code 1, 11,025 Hz.
int RateOfBits(int kind) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return kRates[(kind >> 2) & 3];
}

// A short read throws, so callers do not go on with a half-filled buffer. The test of `n` first
// avoids a read into the null pointer an empty vector may give.
void ReadExact(CArchive& ar, void* p, size_t n) {
  if (n && ar.Read(p, UINT(n)) != UINT(n)) AfxThrowArchiveException(CArchiveException::endOfFile);
}

std::vector<BYTE> ReadBlock(CArchive& ar) {
  const DWORD_PTR n = ar.ReadCountFor(1);
  std::vector<BYTE> bytes(static_cast<size_t>(n));
  ReadExact(ar, bytes.data(), bytes.size());
  return bytes;
}

// The size goes out as an archive count, not as the fixed four bytes of WriteSizedBlock; the two
// formats cannot stand in for each other.
void WriteBlock(CArchive& ar, const std::vector<BYTE>& bytes) {
  ar.WriteCount(DWORD_PTR(bytes.size()));
  if (!bytes.empty()) ar.Write(bytes.data(), UINT(bytes.size()));
}

// A block with an int32 size in front (the format and palette blocks).
std::vector<BYTE> ReadSizedBlock(CArchive& ar) {
  LONG size = 0;
  ar >> size;
  // Tested before the cast to size_t, where a negative size would become a huge one.
  if (size < 0) AfxThrowArchiveException(CArchiveException::genericException);
  ar.EnsureAvailable(ULONGLONG(size));
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  ReadExact(ar, bytes.data(), bytes.size());
  return bytes;
}

// An empty block is just a size of 0 and reads back as an empty vector.
void WriteSizedBlock(CArchive& ar, const std::vector<BYTE>& bytes) {
  ar << LONG(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), UINT(bytes.size()));
}

void WriteTags(CArchive& ar, const std::vector<std::unique_ptr<CFLVTag>>& tags) {
  ar.WriteCount(DWORD_PTR(tags.size()));
  for (const auto& t : tags) ar.WriteObject(t.get());
}

// Appends to the list, which Serialize has cleared before. Null objects are left out, so the lists
// hold no null and the rest of the class can dereference entries without a test.
void ReadTags(CArchive& ar, std::vector<std::unique_ptr<CFLVTag>>& tags) {
  const DWORD_PTR n = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < n; ++i) {
    CFLVTag* tag = ReadOwnedObject<CFLVTag>(ar);
    if (tag) tags.emplace_back(tag);
  }
}

// Compares tags by content and in order; equal tags at different places count as different.
bool SameTags(const std::vector<std::unique_ptr<CFLVTag>>& a, const std::vector<std::unique_ptr<CFLVTag>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (*a[i] != *b[i]) return false;
  }
  return true;
}

}  // namespace

CMediaObj::CMediaObj() = default;

// CObject is named because its own copy constructor is not to be used. The members start at their
// defaults, which Copy then clears and fills.
CMediaObj::CMediaObj(const CMediaObj& other) : CObject() { Copy(other); }

CMediaObj& CMediaObj::operator=(const CMediaObj& other) {
  if (this != &other) Copy(other);
  return *this;
}

CMediaObj::~CMediaObj() {
  // A std::thread destroyed while still joinable ends the program, so the worker is stopped and
  // joined first.
  DropWaveformJob();
  LiveMedia& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  // An object that was not registered is simply not found, and the erase does nothing.
  live.list.erase(std::remove(live.list.begin(), live.list.end(), this), live.list.end());
}

// Empties samples, kept bytes, formats, figures and caches. m_path stays: Serialize and Copy set
// it themselves, and other callers keep the path they had.
void CMediaObj::Clear() {
  m_audioDuration = m_videoDuration = m_frameRate = 0;
  m_video.clear();
  m_sound.clear();
  m_raw.clear();
  m_rawWidth = m_rawHeight = m_rawDepth = m_rawRate = m_rawChannels = m_rawBytesPerSample = 0;
  m_rawHasSound = false;
  m_videoFormat.clear();
  m_soundFormat.clear();
  m_videoHandler = 0;
  m_paletteChanges.clear();
  m_paletteFrames.clear();
  for (auto& d : m_descriptions) d.clear();
  m_videoTypes.clear();
  m_soundTypes.clear();
  m_soundRate = m_mp3BitRate = m_mp3FrameSize = 0;
  m_largestSound = m_largestVideo = 0;
  {
    // Forgetting the attempt as well as the result matters: otherwise new bytes put into m_raw
    // would be answered from the old decoding, or by its failure.
    std::lock_guard<std::mutex> lock(m_rawDecodeLock);
    m_rawDecodeTried = false;
    m_rawDecoded.reset();
  }
  ReleaseCaches(false);
}

// Pass true when the sound has not changed, so that a waveform already built or under way
// survives. The decoded copy of a kept movie file is not touched here; Clear drops that.
void CMediaObj::ReleaseCaches(bool keepWaveform) {
  m_pcmDecoded = false;
  m_pcm.clear();
  m_pcm.shrink_to_fit();
  m_mp3Joined = false;
  m_mp3.clear();
  m_previewMade = false;
  m_preview.clear();
  m_preview.shrink_to_fit();
  m_previewWidth = m_previewHeight = 0;
  if (!keepWaveform) {
    // The job goes before the lists are cleared. One left running would later be adopted and bring
    // back the waveform of the old sound.
    DropWaveformJob();
    m_waveformStale = true;
    m_waveLows.clear();
    m_waveHighs.clear();
  }
}

// Makes one PCM tag of the whole sound. The input is 16-bit in either case; `bytesPerSample` sets
// the stored width, where 1 means 8 bits and other values 16. Unusable arguments leave the object
// cleared.
void CMediaObj::OpenPcm(const short* samples, int frames, int rate, int channels, int bytesPerSample) {
  Clear();
  if (!samples || frames <= 0 || rate <= 0 || channels < 1 || channels > 2) return;
  const int bytes = bytesPerSample == 1 ? 1 : 2;
  const size_t values = size_t(frames) * size_t(channels);
  auto tag = std::make_unique<CFLVTag>(values * size_t(bytes));
  std::vector<BYTE>& data = tag->EditData();
  for (size_t i = 0; i < values; ++i) {
    if (bytes == 1) {
      // 8-bit samples are stored unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
      // becomes 255.
      data[i] = BYTE((int(samples[i]) + 0x8000) >> 8);
    } else {
      // Low byte first, the order GetDecodedPcm puts together again.
      data[2 * i] = BYTE(WORD(samples[i]));
      data[2 * i + 1] = BYTE(WORD(samples[i]) >> 8);
    }
  }
  tag->SetAudioFlags(rate, channels, bytes * 8);
  tag->SetKind(BYTE(tag->GetKind() | kFormatPcm));
  m_largestSound = int(std::min<size_t>(data.size(), 0x7FFFFFFF));
  m_sound.push_back(std::move(tag));
  // Kept beside the tag because the two rate bits in the kind byte can name four rates only;
  // GetSampleRate falls back on this one.
  m_soundRate = rate;
  m_audioDuration = double(frames) / rate;
  // 8-bit sound is not cached from the input, as its stored form is coarser: 0x1234 is stored as
  // 0x92 and decodes to 0x1200.
  if (bytes == 2) {
    // The samples as given are the decoded sound.
    m_pcm.assign(samples, samples + values);
    m_pcmDecoded = true;
  }
}

// Stores the joined frames as a single tag. `sampleCount` counts sample frames, not values, so the
// duration is that count divided by the rate.
void CMediaObj::SetMp3Data(std::vector<BYTE> frames, int sampleCount, int rate, int channels) {
  Clear();
  if (frames.empty() || sampleCount <= 0 || rate <= 0 || channels < 1 || channels > 2) return;
  auto tag = std::make_unique<CFLVTag>(frames.size(), frames.data());
  tag->SetAudioFlags(rate, channels, 16);
  // Keeps the low four bits, which hold rate, sample size and channels, and replaces the format in
  // the high four.
  tag->SetKind(BYTE((tag->GetKind() & 0x0F) | kFormatMp3));
  m_largestSound = int(std::min<size_t>(frames.size() + 1, 0x7FFFFFFF));
  m_sound.push_back(std::move(tag));
  m_soundRate = rate;
  m_audioDuration = double(sampleCount) / rate;
  int length = 0, samples = 0, headerRate = 0, bitRate = 0, headerChannels = 0;
  // The header parser reads four bytes, hence the size test. Both figures come from the first
  // frame; if the data does not begin with a header they stay 0 from Clear.
  if (frames.size() >= 4 && ParseMp3Header(frames.data(), length, samples, headerRate, bitRate, headerChannels)) {
    m_mp3BitRate = bitRate;
    m_mp3FrameSize = length;
  }
}

// Takes ownership; a null tag is ignored. Pictures do not affect the waveform, so it is kept.
// Durations are left as they are, and the caller sets them through SetDurations.
void CMediaObj::AddVideoSample(std::unique_ptr<CFLVTag> tag) {
  if (!tag) return;
  m_largestVideo = std::max(m_largestVideo, int(std::min<size_t>(tag->GetSize() + 1, 0x7FFFFFFF)));
  m_video.push_back(std::move(tag));
  ReleaseCaches(true);
}

// Unlike a new picture, new sound makes the waveform stale, so that is dropped as well. The audio
// duration is not extended here.
void CMediaObj::AddSoundSample(std::unique_ptr<CFLVTag> tag) {
  if (!tag) return;
  m_largestSound = std::max(m_largestSound, int(std::min<size_t>(tag->GetSize() + 1, 0x7FFFFFFF)));
  m_sound.push_back(std::move(tag));
  ReleaseCaches(false);
}

// Seconds, with the video first. No cache depends on these values, so none is dropped.
void CMediaObj::SetDurations(double video, double audio, double frameRate) {
  m_videoDuration = video;
  m_audioDuration = audio;
  m_frameRate = frameRate;
}

// A stored duration wins, and the file is decoded only when there is none. A kept file whose sound
// is switched off answers with the stored value and is not decoded.
double CMediaObj::GetAudioDuration() const {
  if (m_audioDuration <= 0 && m_rawHasSound)
    if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetAudioDuration();
  return m_audioDuration;
}
// The first call on a kept file without a stored duration may write, open and remove a temporary
// file. For media held as samples GetRawDecoded gives null at once.
double CMediaObj::GetVideoDuration() const {
  if (m_videoDuration <= 0)
    if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetVideoDuration();
  return m_videoDuration;
}
double CMediaObj::GetFrameRate() const {
  if (m_frameRate <= 0)
    if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetFrameRate();
  return m_frameRate;
}

// Answers from the stored figure where there is one, sparing the decoding. The decoded object is
// never a kept file itself, as GetRawDecoded refuses that, so a getter passed in here does not
// come back to this method.
int CMediaObj::RawFigure(int stored, int (*decodedFigure)(const CMediaObj&)) const {
  if (stored > 0 || !m_rawHasSound) return stored;
  const CMediaObj* decoded = GetRawDecoded();
  return decoded ? decodedFigure(*decoded) : 0;
}

// If a kept file could not be decoded, the count falls back to this object's own list.
int CMediaObj::GetVideoSampleCount() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetVideoSampleCount();
  return int(m_video.size());
}
int CMediaObj::GetSoundSampleCount() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetSoundSampleCount();
  return int(m_sound.size());
}

// An index out of range gives null; callers that look for the sample after the last one rely on
// it. The pointer belongs to the media object and ends with its samples.
const CFLVTag* CMediaObj::GetVideoSample(int i) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetVideoSample(i);
  return i >= 0 && size_t(i) < m_video.size() ? m_video[size_t(i)].get() : nullptr;
}
const CFLVTag* CMediaObj::GetSoundSample(int i) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetSoundSample(i);
  return i >= 0 && size_t(i) < m_sound.size() ? m_sound[size_t(i)].get() : nullptr;
}

namespace {

WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
// Each byte is widened to DWORD before the shift; as an int, a top byte of 0x80 or more shifted by
// 24 would reach the sign bit.
DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Be16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }
DWORD Be32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]); }

// The first character lands in the high byte, as in a big-endian read: 'twos' is 0x74776F73.
// FourCCText takes its first character from the low byte, so a value built this way must be
// reversed before it goes there.
constexpr DWORD FourCC(char a, char b, char c, char d) {
  return DWORD(BYTE(a)) << 24 | DWORD(BYTE(b)) << 16 | DWORD(BYTE(c)) << 8 | DWORD(BYTE(d));
}

// The format types of the video headers a DirectShow type carries.
constexpr SMediaGuid kFormatVideoInfo2 = {0xA0, 0x76, 0x2A, 0xF7, 0x0A, 0xEB, 0xD0, 0x11,
                                          0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA};
constexpr SMediaGuid kFormatMpegVideo = {0x82, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11,
                                         0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
constexpr SMediaGuid kFormatMpeg2Video = {0xE3, 0x80, 0x6D, 0xE0, 0x46, 0xDB, 0xCF, 0x11,
                                          0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA};

// Where the bitmap header lies in a DirectShow video format block; -1 none.
int BitmapHeaderOffset(const CMediaTypeObj& type) {
  // Two rectangles of 16 bytes, two 4-byte rates and an 8-byte time make 48. The second kind of
  // header has 24 bytes more before its bitmap header, which makes 72. The MPEG types begin with
  // the same headers.
  if (type.formatType == kFormatVideoInfo || type.formatType == kFormatMpegVideo) return 48;
  if (type.formatType == kFormatVideoInfo2 || type.formatType == kFormatMpeg2Video) return 72;
  return -1;
}

// A four-character code as text, its first character in the low byte.
CString FourCCText(DWORD v) {
  std::u16string text;
  // 0x34363248 gives "H264". A zero byte among the four ends the text there, since the string is
  // passed on as zero-terminated.
  for (int i = 0; i < 4; ++i) text += char16_t(BYTE(v >> (8 * i)));
  return CString(text.c_str());
}

// A wave format block: tag, channels, rate, bytes a second, block, bits.
bool ReadWaveFormat(const std::vector<BYTE>& f, int& tag, int& channels, int& rate, int& bits) {
  // The last field read ends at byte 16. A shorter block is refused and the outputs stay as they
  // were.
  if (f.size() < 16) return false;
  tag = Le16(&f[0]);
  channels = Le16(&f[2]);
  // Capped before the cast so that a large value does not turn negative; GetStoredSound then
  // rejects it as out of range.
  rate = int(std::min<DWORD>(Le32(&f[4]), 0x7FFFFFFF));
  bits = Le16(&f[14]);
  return true;
}

}  // namespace

// Gives the coded bytes of a sample without the header that DirectShow samples carry in front. The
// pointer aims into the tag. A sample too short for its header gives null and 0, which callers
// must test for.
void CMediaObj::GetPayload(const CFLVTag& t, bool video, const BYTE*& data, size_t& size) {
  data = t.GetData();
  size = t.GetSize();
  // A video sample's codec is in the low four bits, a sound sample's format
  // in the high four.
  const bool directShow = video ? (t.GetKind() & 0x0F) == kCodecStoredDirectShow
                                : (t.GetKind() >> 4) == kCodecStoredDirectShow;
  if (!directShow) return;
  if (!data || size < kSampleHeaderSize) {
    data = nullptr;
    size = 0;
    return;
  }
  // The header's actual length, within what the record holds.
  const size_t actual = Le32(data + 12);
  // The smaller of the two counts: 100 bytes after the header with an actual length of 80 give 80,
  // and with one of 500 they give 100.
  size = std::min(size - kSampleHeaderSize, actual);
  data += kSampleHeaderSize;
}

// A DirectShow sample names its format by an index in bytes 36 to 39 of its header. A short sample
// or an index beyond the list gives null.
const CMediaTypeObj* CMediaObj::GetSampleMediaType(const CFLVTag& t, bool video) const {
  if (!t.GetData() || t.GetSize() < kSampleHeaderSize) return nullptr;
  const DWORD index = Le32(t.GetData() + 36);
  const MediaRecordArray<CMediaTypeObj>& types = video ? m_videoTypes : m_soundTypes;
  return index < types.size() ? types[index].get() : nullptr;
}

// Gathers the sound format of a sample from where its container kept it: one block for the whole
// file, a media type named by the sample, or a QuickTime description with the sample's own index.
// Other kinds of sample leave `known` false, and the fields mean something only when it is true.
CMediaObj::SStoredSound CMediaObj::GetStoredSound(int i) const {
  SStoredSound out;
  const CFLVTag* t = GetSoundSample(i);
  if (!t) return out;
  switch (t->GetKind() >> 4) {
    case kCodecStoredVfw:
      out.known = ReadWaveFormat(m_soundFormat, out.formatTag, out.channels, out.rate, out.bits);
      break;
    case kCodecStoredDirectShow: {
      const CMediaTypeObj* type = GetSampleMediaType(*t, false);
      out.known = type && type->formatType == kFormatWaveFormatEx &&
                  ReadWaveFormat(type->format, out.formatTag, out.channels, out.rate, out.bits);
      break;
    }
    case kCodecStoredQuickTime: {
      const MediaRecordArray<CSampleDescriptionObj>& d = m_descriptions[2];
      const CSampleDescriptionObj* description = size_t(i) < d.size() ? d[size_t(i)].get() : nullptr;
      // The rate, the last field read, ends at byte 36.
      if (!description || description->bytes.size() < 36) break;
      const std::vector<BYTE>& b = description->bytes;
      out.known = true;
      out.dataFormat = description->GetDataFormat();
      out.channels = Be16(&b[24]);
      out.bits = Be16(&b[26]);
      // The rate is a 16.16 fixed-point number, of which the whole part is taken: 0xAC440000 gives
      // 44,100.
      out.rate = int(Be32(&b[32]) >> 16);
      // 'raw ' is offset binary; 'twos' signed big-endian; 'sowt' its
      // little-endian twin. 'ms' and two bytes name a wave format tag.
      out.unsignedBytes = out.dataFormat == FourCC('r', 'a', 'w', ' ') || out.dataFormat == 0;
      out.bigEndian = out.dataFormat == FourCC('t', 'w', 'o', 's');
      // 0x6D73 is 'ms', and the low half is the wave format tag: 0x6D730055 gives 85, MP3. After
      // this the sound can be handled by its tag like the other stored kinds.
      if ((out.dataFormat >> 16) == 0x6D73) out.formatTag = int(out.dataFormat & 0xFFFF);
      break;
    }
    default:
      break;
  }
  // Formats outside these ranges count as unknown, so later code can divide and multiply by the
  // figures without great values. A rate of 0 still passes, and users of the rate test for it.
  if (out.channels < 1 || out.channels > 8 || out.rate < 0 || out.rate > 384000) out.known = false;
  if (out.formatTag == 1 || out.formatTag == -1) out.unsignedBytes = out.unsignedBytes || out.bits == 8;
  return out;
}

// Describes the pictures of a stored sample for the decoder. QuickTime samples are read from their
// description and return early; the other two kinds end at a bitmap header, found at `at` inside
// `block`.
bool CMediaObj::GetStoredVideo(int i, SStoredVideoFormat& format) const {
  // Cleared first so that nothing of an earlier sample stays when this returns false.
  format = SStoredVideoFormat();
  const CFLVTag* t = GetVideoSample(i);
  if (!t) return false;
  const std::vector<BYTE>* block = nullptr;
  size_t at = 0;
  switch (t->GetKind() & 0x0F) {
    case kCodecStoredVfw:
      block = &m_videoFormat;
      break;
    case kCodecStoredDirectShow: {
      const CMediaTypeObj* type = GetSampleMediaType(*t, true);
      const int offset = type ? BitmapHeaderOffset(*type) : -1;
      if (offset < 0) return false;
      block = &type->format;
      at = size_t(offset);
      break;
    }
    case kCodecStoredQuickTime: {
      const MediaRecordArray<CSampleDescriptionObj>& d = m_descriptions[1];
      const CSampleDescriptionObj* description = size_t(i) < d.size() ? d[size_t(i)].get() : nullptr;
      // The fixed part of a picture description is 86 bytes long; the fields read below lie within
      // it.
      if (!description || description->bytes.size() < 86) return false;
      const std::vector<BYTE>& b = description->bytes;
      format.quickTime = true;
      // The data format as the file holds it, read little-endian.
      format.fourcc = Le32(&b[4]);
      format.width = Be16(&b[32]);
      format.height = Be16(&b[34]);
      format.bitCount = Be16(&b[82]);
      // Without its header a decoder of H.264 or MPEG-4 pictures kept
      // apart from it decodes nothing.
      format.extradata = QuickTimeVideoCodecHeader(b);
      return format.width > 0 && format.height > 0;
    }
    default:
      return false;
  }
  // Makes sure the whole 40-byte header is there. The clamp further down also needs it, as its
  // lower bound must not exceed its upper one.
  if (!block || block->size() < at + 40) return false;
  const BYTE* h = block->data() + at;
  const LONG width = LONG(Le32(h + 4)), height = LONG(Le32(h + 8));
  // Height may be negative, which means rows stored top down: -240 becomes 240 with topDown set.
  // The lower limit is tested before the sign is turned, because the smallest LONG has no positive
  // counterpart.
  if (width <= 0 || height == 0 || width > 20000 || height > 20000 || height < -20000) return false;
  format.width = int(width);
  format.height = int(height < 0 ? -height : height);
  format.topDown = height < 0;
  format.bitCount = Le16(h + 14);
  format.fourcc = Le32(h + 16);
  // What follows the header is the codec's own (a colour table for
  // uncompressed rows).
  const size_t headerSize = std::clamp<size_t>(Le32(h), 40, block->size() - at);
  format.extradata.assign(block->begin() + std::ptrdiff_t(at + headerSize), block->end());
  return true;
}

// For a kept file the flag answers, so no decoding is needed.
bool CMediaObj::HasAudio() const { return IsRawSource() ? m_rawHasSound : !m_sound.empty(); }

// Stored sound with more than two channels is reported as 2, as GetDecodedPcm keeps the first two.
// ReadPcm depends on this limit for its two-element buffer. 0 means no sound or an unknown format.
int CMediaObj::GetChannels(int i) const {
  if (IsRawSource()) return RawFigure(m_rawChannels, [](const CMediaObj& d) { return d.GetChannels(); });
  const CFLVTag* t = GetSoundSample(i);
  if (t && (t->GetKind() >> 4) >= kCodecStoredVfw) {
    const SStoredSound stored = GetStoredSound(i);
    return stored.known ? std::min(stored.channels, 2) : 0;
  }
  return t ? ((t->GetKind() & 1) ? 2 : 1) : 0;
}

// Wide stored samples, such as 24-bit ones, are reported as 2 bytes, the width they have once
// decoded. Code that walks the stored bytes must use SStoredSound::bits instead.
int CMediaObj::GetBytesPerSample(int i) const {
  if (IsRawSource()) return RawFigure(m_rawBytesPerSample, [](const CMediaObj& d) { return d.GetBytesPerSample(); });
  const CFLVTag* t = GetSoundSample(i);
  if (t && (t->GetKind() >> 4) >= kCodecStoredVfw) {
    const SStoredSound stored = GetStoredSound(i);
    return stored.known ? (stored.bits <= 8 ? 1 : 2) : 0;
  }
  return t ? ((t->GetKind() & 2) ? 2 : 1) : 0;
}

int CMediaObj::GetSampleRate(int i) const {
  if (IsRawSource()) return RawFigure(m_rawRate, [](const CMediaObj& d) { return d.GetSampleRate(); });
  const CFLVTag* t = GetSoundSample(i);
  if (!t) return 0;
  const int format = t->GetKind() & 0xF0;
  if (format == kFormatAdpcm) return RateOfBits(t->GetKind());
  if (format == kFormatMp3 || format == kFormatPcm || format == 0) {
    // Rates that the rate code cannot express are kept beside the samples.
    if ((t->GetKind() & 0x0C) == 0 && m_soundRate > 0) return m_soundRate;
    return RateOfBits(t->GetKind());
  }
  if ((format >> 4) >= kCodecStoredVfw) {
    const SStoredSound stored = GetStoredSound(i);
    return stored.known ? stored.rate : 0;
  }
  return 0;
}

// Folds stored sound into the plain codes where it can: 0x30 for PCM and 0x20 for MP3. 0xFF means
// no sample or an unknown format. The code tells the kind of sound, not its byte layout, so code
// that reads the samples must also look at the tag's kind.
int CMediaObj::GetAudioFormatCode(int i) const {
  if (IsRawSource()) return 0xF0;
  const CFLVTag* t = GetSoundSample(i);
  if (!t) return 0xFF;
  const int format = t->GetKind() & 0xF0;
  if (format == 0xD0) {
    if (m_soundFormat.size() < 2) return 0xFF;
    const int tag = m_soundFormat[0] | (m_soundFormat[1] << 8);
    // Wave format tag 1 is PCM and 85 is MP3; other tags keep the stored code.
    return tag == 1 ? 0x30 : tag == 85 ? 0x20 : 0xD0;
  }
  if (format == 0xE0) {
    const SStoredSound stored = GetStoredSound(i);
    if (!stored.known) return 0xFF;
    const DWORD f = stored.dataFormat;
    if (f == 0 || f == FourCC('r', 'a', 'w', ' ') || f == FourCC('t', 'w', 'o', 's') || f == FourCC('s', 'o', 'w', 't'))
      return 0x30;
    if (f == FourCC('.', 'm', 'p', '3') || f == 0x6D730055) return 0x20;
    return 0xE0;
  }
  // DirectShow sound is not folded even when it is PCM or MP3; GetDecodedPcm and Mp3Bytes look at
  // its wave format tag themselves.
  if (format == 0xF0) return GetStoredSound(i).known ? 0xF0 : 0xFF;
  return format;
}

// Sample frames in one tag, counted in the way its coding allows. For a kept file the index is
// ignored and the answer covers the whole sound.
int CMediaObj::GetAudioSampleCount(int i) const {
  if (IsRawSource()) return m_rawHasSound ? int(GetSampleRate() * GetAudioDuration()) : 0;
  const CFLVTag* t = GetSoundSample(i);
  if (!t) return 0;
  if ((t->GetKind() >> 4) >= kCodecStoredVfw) {
    // Stored PCM counts its sample frames; other stored sound its time to
    // the next sample.
    const SStoredSound stored = GetStoredSound(i);
    if (!stored.known) return 0;
    const BYTE* data = nullptr;
    size_t size = 0;
    GetPayload(*t, false, data, size);
    // 16-bit stereo takes 4 bytes a frame, so a payload of 4,000 bytes counts 1,000 frames. Code
    // 0xE0 is compressed QuickTime sound, whose bytes say nothing about its length.
    if ((stored.formatTag == 1 || stored.formatTag == -1) && stored.bits >= 8 && GetAudioFormatCode(i) != 0xE0) {
      const size_t frame = size_t((stored.bits + 7) / 8) * size_t(stored.channels);
      return frame ? int(std::min<size_t>(size / frame, 0x7FFFFFFF)) : 0;
    }
    const CFLVTag* next = GetSoundSample(i + 1);
    // The last sample has no successor, so it lasts until the end of the sound. The cap of 2e9
    // keeps the product within an int.
    const double span = (next ? next->GetTime() : m_audioDuration) - t->GetTime();
    return span > 0 ? int(std::lround(std::min(span * stored.rate, 2e9))) : 0;
  }
  switch (GetAudioFormatCode(i)) {
    case kFormatPcm: {
      const int frameBytes = GetChannels(i) * GetBytesPerSample(i);
      return frameBytes > 0 ? int(t->GetSize() / size_t(frameBytes)) : 0;
    }
    case kFormatMp3: {
      std::int64_t total = 0;
      size_t at = 0;
      const BYTE* p = t->GetData();
      // Adds up the frames by their headers and stops at the first one that is damaged or cut off,
      // leaving out the rest. A parsed length is greater than 4, so the loop moves on each time.
      while (at + 4 <= t->GetSize()) {
        int length = 0, samples = 0;
        if (!ParseMp3Header(p + at, length, samples) || at + size_t(length) > t->GetSize()) break;
        total += samples;
        at += size_t(length);
      }
      return int(std::min<std::int64_t>(total, 0x7FFFFFFF));
    }
    case kFormatAdpcm: {
      if (t->GetSize() == 0) return 0;
      const std::int64_t c = GetChannels(i);
      // The stream opens with two bits that give the code size less 2, so codes have 2 to 5 bits.
      // Those two bits are taken off the total below.
      const std::int64_t b = (t->GetData()[0] >> 6) + 2;
      std::int64_t bits = std::int64_t(t->GetSize()) * 8 - 2;
      // A block has 22 bits per channel for the first sample and its step index, then 4,095 codes
      // per channel: 4,096 frames. Mono with 4-bit codes takes 16,402 bits.
      const std::int64_t block = c * (22 + 4095 * b);
      std::int64_t count = (bits / block) * 4096;
      const std::int64_t r = bits % block;
      // A last, partial block counts its opening sample plus the whole codes after it. A mono tag
      // of 1,000 bytes with 4-bit codes has 7,998 bits: (7998 - 22) / 4 + 1 = 1,995 frames.
      if (r >= 22 * c) count += (r - 22 * c) / (c * b) + 1;
      // No more than the tag's time to the next one holds (a millisecond
      // more for the timestamps' rounding): the padding of a damaged or
      // padded tag is no sound.
      // A tag with no time to the next (the same timestamp) holds none.
      if (const CFLVTag* next = GetSoundSample(i + 1); next && next->GetTime() >= t->GetTime()) {
        const double span = next->GetTime() - t->GetTime();
        count = span <= 0 ? 0
                          : std::min<std::int64_t>(
                                count, std::int64_t(std::ceil(std::min((span + 0.001) * GetSampleRate(i), 2e9))));
      }
      return int(std::min<std::int64_t>(count, 0x7FFFFFFF));
    }
    default:
      return 0;
  }
}

int CMediaObj::GetSampleCount() const {
  if (!HasAudio()) return 0;
  // These two are counted tag by tag, which is exact. Other sound is measured by duration and
  // rate, with no walk through its data.
  if (GetSoundFormat() == kFormatPcm || GetSoundFormat() == kFormatAdpcm) {
    std::int64_t total = 0;
    for (size_t i = 0; i < m_sound.size(); ++i) total += GetAudioSampleCount(int(i));
    return int(std::min<std::int64_t>(total, 0x7FFFFFFF));
  }
  const int rate = GetSampleRate();
  return rate > 0 ? int(std::lround(GetAudioDuration() * rate)) : 0;
}

// The average over the whole sound, unlike GetMp3BitRate, which reads one header. 16,000 bytes for
// 44,100 samples at 44,100 Hz give 128,000 bits a second.
int CMediaObj::GetAudioBitRate() const {
  if (GetSoundFormat() != kFormatMp3) return 0;
  const int samples = GetSampleCount();
  if (samples <= 0) return 0;
  return int(std::lround(double(Mp3Bytes().size()) * 8.0 * GetSampleRate() / samples));
}

// Bits a second from the first MP3 tag that begins with a readable header; 0 if there is none.
// Serialize calls it for schemas that did not store the figure.
int CMediaObj::GetMp3BitRate() const {
  for (const auto& t : m_sound) {
    if ((t->GetKind() & 0xF0) != kFormatMp3 || t->GetSize() < 4) continue;
    int length = 0, samples = 0, rate = 0, bitRate = 0, channels = 0;
    if (ParseMp3Header(t->GetData(), length, samples, rate, bitRate, channels)) return bitRate;
  }
  return 0;
}

int CMediaObj::GetMp3FrameSize() const {
  for (const auto& t : m_sound) {
    if ((t->GetKind() & 0xF0) != kFormatMp3 || t->GetSize() < 4) continue;
    int length = 0, samples = 0;
    if (ParseMp3Header(t->GetData(), length, samples)) return length;
  }
  return 0;
}

// The first sample speaks for the whole video; 0 means there are no pictures.
int CMediaObj::GetVideoCodec() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetVideoCodec();
  return m_video.empty() ? 0 : m_video.front()->GetKind() & 0x0F; }

bool CMediaObj::GetFrameSize(int& width, int& height, int i) const {
  width = height = 0;
  if (IsRawSource()) {
    width = m_rawWidth;
    height = m_rawHeight;
    // Movies older than the kept size tell it by the decoded file.
    if (width <= 0 || height <= 0) {
      const CMediaObj* decoded = GetRawDecoded();
      if (decoded && decoded->GetFrameSize(width, height, i)) return true;
      width = height = 0;
    }
    // A kept file answers true even when no size could be found, with width and height at 0, so
    // callers have to look at the size as well.
    return true;
  }
  const CFLVTag* t = GetVideoSample(i);
  if (!t) return false;
  if ((t->GetKind() & 0x0F) >= kCodecStoredVfw) {
    SStoredVideoFormat format;
    if (!GetStoredVideo(i, format)) return false;
    width = format.width;
    height = format.height;
    return true;
  }
  // Pictures of the Flash codecs carry their size in their own data, so there is no format block
  // to ask.
  return ReadVideoPictureSize(t->GetKind() & 0x0F, t->GetData(), t->GetSize(), width, height);
}

int CMediaObj::GetVideoBitDepth(int i) const {
  if (IsRawSource()) {
    const CMediaObj* decoded = m_rawDepth > 0 ? nullptr : GetRawDecoded();
    return decoded ? decoded->GetVideoBitDepth(i) : m_rawDepth;
  }
  const CFLVTag* t = GetVideoSample(i);
  switch (t ? t->GetKind() & 0x0F : 0) {
    case kCodecH263: return 12;
    case kCodecScreen: return 24;
    case kCodecStoredDirectShow: {
      const CMediaTypeObj* type = GetSampleMediaType(*t, true);
      // These two types are reported as 12 bits without a look at the bitmap header; other
      // DirectShow types fall through and take its bit count.
      if (type && (type->formatType == kFormatMpegVideo || type->formatType == kFormatMpeg2Video)) return 12;
      [[fallthrough]];
    }
    case kCodecStoredVfw:
    case kCodecStoredQuickTime: {
      SStoredVideoFormat format;
      return GetStoredVideo(i, format) ? format.bitCount : 0;
    }
    default: return 0;
  }
}

CString CMediaObj::GetVideoCodecName(int i) const {
  if (IsRawSource()) return CString(u"DShow");
  const CFLVTag* t = GetVideoSample(i);
  switch (t ? t->GetKind() & 0x0F : 0) {
    case kCodecH263: return CString(u"MX Video");
    case kCodecScreen: return CString(u"Screen Video");
    case kCodecVp6: return CString(u"Flash 8 Video");
    case kCodecStoredVfw:
    case kCodecStoredQuickTime:
    case kCodecStoredDirectShow: {
      if ((t->GetKind() & 0x0F) == kCodecStoredDirectShow) {
        const CMediaTypeObj* type = GetSampleMediaType(*t, true);
        if (type && type->formatType == kFormatMpegVideo) return CString(u"MPEG1");
        if (type && type->formatType == kFormatMpeg2Video) return CString(u"MPEG2");
      }
      SStoredVideoFormat format;
      if (!GetStoredVideo(i, format)) return CString(u"unknown");
      if (format.quickTime) return FourCCText(format.fourcc);
      // Indexed by the compression number of the bitmap header, 0 to 5, which the test below keeps
      // within the table.
      static const char16_t* const kNames[] = {u"RGB", u"RLE8", u"RLE4", u"Bitfields", u"JPEG", u"PNG"};
      if ((t->GetKind() & 0x0F) == kCodecStoredVfw) {
        if (format.fourcc == 0) return CString(u"RGB");
        if (format.fourcc == 3) return CString(u"Bitfields");
      } else {
        if (format.fourcc <= 5) return CString(kNames[format.fourcc]);
        // Small numbers are not four printable characters, so they are not turned into text.
        if (format.fourcc <= 32) return CString(u"unknown");
      }
      return FourCCText(format.fourcc);
    }
    default: return CString(u"unknown");
  }
}

CString CMediaObj::GetAudioCodecName(int i) const {
  if (IsRawSource()) return CString(u"DX");
  const int format = GetSoundSample(i) ? GetSoundSample(i)->GetKind() & 0xF0 : 0xFF;
  // `other` is the answer for tags not listed here; it tells which container the sound came from.
  auto byTag = [](int tag, const char16_t* other) {
    switch (tag) {
      case 1: return CString(u"PCM");
      case 2: return CString(u"MSADPCM");
      case 17: return CString(u"DVIADPCM");
      case 80:
      case 85: return CString(u"MP3");
      default: return CString(other);
    }
  };
  switch (format) {
    case 0x10: return CString(u"ADPCM");
    case 0x20: return CString(u"MP3");
    case 0x30: return CString(u"PCM");
    case 0xD0: {
      const SStoredSound stored = GetStoredSound(i);
      return stored.known ? byTag(stored.formatTag, u"AVI") : CString(u"unknown");
    }
    case 0xF0: {
      const SStoredSound stored = GetStoredSound(i);
      return stored.known ? byTag(stored.formatTag, u"DX") : CString(u"unknown");
    }
    case 0xE0: {
      const SStoredSound stored = GetStoredSound(i);
      if (!stored.known) return CString(u"unknown");
      // The 0x6D73 values below are 'ms' with a wave format tag in the low half: 0x55 is 85, 0x02
      // is 2 and 0x11 is 17, the numbers `byTag` knows.
      const DWORD f = stored.dataFormat;
      if (f == 0 || f == FourCC('r', 'a', 'w', ' ') || f == FourCC('t', 'w', 'o', 's') || f == FourCC('s', 'o', 'w', 't'))
        return CString(u"PCM");
      if (f == FourCC('.', 'm', 'p', '3') || f == 0x6D730055) return CString(u"MP3");
      if (f == 0x6D730002) return CString(u"MSADPCM");
      if (f == 0x6D730011) return CString(u"DVIADPCM");
      // The four characters in the order the file holds them.
      return FourCCText(DWORD(BYTE(f >> 24)) | DWORD(BYTE(f >> 16)) << 8 | DWORD(BYTE(f >> 8)) << 16 | DWORD(BYTE(f)) << 24);
    }
    default: return CString(u"unknown");
  }
}

// Joins the MP3 data of the tags into one stream, so a frame may run over a tag's edge. The result
// is kept until ReleaseCaches, which also ends the use of a reference held by a caller.
const std::vector<BYTE>& CMediaObj::Mp3Bytes() const {
  if (!m_mp3Joined) {
    m_mp3.clear();
    for (size_t i = 0; i < m_sound.size(); ++i) {
      const CFLVTag& t = *m_sound[i];
      // Stored sound of MP3 formats counts too.
      if ((t.GetKind() & 0xF0) != kFormatMp3 && GetAudioFormatCode(int(i)) != kFormatMp3 &&
          !((t.GetKind() & 0xF0) == 0xF0 && GetStoredSound(int(i)).formatTag == 85))
        continue;
      // Goes through GetPayload because DirectShow samples have a header that must not get between
      // the frames.
      const BYTE* data = nullptr;
      size_t size = 0;
      GetPayload(t, false, data, size);
      if (data) m_mp3.insert(m_mp3.end(), data, data + size);
    }
    m_mp3Joined = true;
  }
  return m_mp3;
}

// `position` is a byte offset into the joined stream, kept by the caller and 0 at the start. Whole
// frames are appended to `out`, and the return value is how many: fewer than `n` means the source
// has ended. A position inside a frame would be taken as damage.
int CMediaObj::ReadMp3Frames(size_t& position, int n, std::vector<BYTE>& out) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->ReadMp3Frames(position, n, out);
  const std::vector<BYTE>& mp3 = Mp3Bytes();
  int read = 0;
  while (read < n && position + 4 <= mp3.size()) {
    int length = 0, samples = 0;
    if (!ParseMp3Header(&mp3[position], length, samples) || position + size_t(length) > mp3.size()) {
      // A damaged frame ends the source rather than copying garbage.
      position = mp3.size();
      break;
    }
    out.insert(out.end(), mp3.begin() + std::ptrdiff_t(position), mp3.begin() + std::ptrdiff_t(position + length));
    position += size_t(length);
    ++read;
  }
  return read;
}

bool CMediaObj::ParseMp3Header(const BYTE* p, int& length, int& samples) {
  int rate = 0, bitRate = 0, channels = 0;
  return ParseMp3Header(p, length, samples, rate, bitRate, channels);
}

bool CMediaObj::ParseMp3Header(const BYTE* p, int& length, int& samples, int& rate, int& bitRate, int& channels) {
  // The caller must have four readable bytes at `p`. The eleven set bits are the frame sync; false
  // means no usable frame starts here.
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
  const int layer = (p[1] >> 1) & 3;    // 1 Layer III
  const int bitIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  // Refuses the reserved version, layers other than III, the free and the invalid bit rate, and
  // the reserved sample rate. Bit rates of 0 or 15 would give no length, or an index beyond the
  // table.
  if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return false;
  static const int kBitRates[2][15] = {
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  // MPEG 2 halves the MPEG 1 rate and 2.5 quarters it: 44,100, 22,050, 11,025.
  rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  bitRate = kBitRates[mpeg1 ? 1 : 0][bitIndex] * 1000;
  channels = (p[3] >> 6) == 3 ? 1 : 2;
  samples = mpeg1 ? 1152 : 576;
  // The division truncates as the format asks. MPEG 1 at 128,000 bits and 44,100 Hz gives 417
  // bytes, or 418 with padding. The length includes the header.
  length = (mpeg1 ? 144 : 72) * bitRate / rate + padding;
  return length > 4;
}

const std::vector<short>& CMediaObj::GetDecodedPcm() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetDecodedPcm();
  if (m_pcmDecoded) return m_pcm;
  // Set before the work, so a sound that cannot be decoded gives an empty list on later calls
  // instead of being tried again, until ReleaseCaches.
  m_pcmDecoded = true;
  m_pcm.clear();
  if (!HasAudio() || IsRawSource()) return m_pcm;
  // The first sample sets the channel count. PCM and ADPCM tags with another count are passed
  // over, since their values would upset the interleaving.
  const int channels = GetChannels();
  int format = GetSoundFormat();
  // Stored sound decodes by its wave format.
  if (format == 0xF0 || format == 0xD0) {
    const int tag = GetStoredSound(0).formatTag;
    format = tag == 1 ? kFormatPcm : tag == 85 ? kFormatMp3 : format;
  }
  // Stored PCM can have other widths, byte orders and channel counts than a plain tag, so the
  // tag's kind, not the folded format, picks this branch.
  if (format == kFormatPcm && (m_sound.front()->GetKind() >> 4) >= kCodecStoredVfw) {
    for (size_t i = 0; i < m_sound.size(); ++i) {
      const SStoredSound stored = GetStoredSound(int(i));
      // Samples that do not fit are skipped without silence in their place; what follows moves up.
      if (!stored.known || (stored.formatTag != 1 && stored.formatTag != -1) ||
          std::min(stored.channels, 2) != channels || stored.bits < 8 || stored.bits > 32)
        continue;
      const BYTE* p = nullptr;
      size_t size = 0;
      GetPayload(*m_sound[i], false, p, size);
      if (!p) continue;
      // Each sample frame: its first two channels, the top 16 bits kept.
      const size_t bytes = size_t((stored.bits + 7) / 8), frame = bytes * size_t(stored.channels);
      // An incomplete frame at the end of the payload is dropped.
      for (size_t at = 0; at + frame <= size; at += frame)
        for (int c = 0; c < channels; ++c) {
          const BYTE* v = p + at + size_t(c) * bytes;
          int value = 0;
          if (bytes == 1) {
            // Unsigned bytes are centred on 128: 128 gives 0 and 255 gives 32,512. Signed ones are
            // just scaled.
            value = stored.unsignedBytes ? (int(v[0]) - 128) << 8 : int(static_cast<signed char>(v[0])) << 8;
          } else {
            // Takes the two most significant bytes whatever the width. Little-endian 24-bit bytes
            // 56 34 12 give hi 0x12 and lo 0x34, so 0x1234.
            const BYTE hi = stored.bigEndian ? v[0] : v[bytes - 1], lo = stored.bigEndian ? v[1] : v[bytes - 2];
            value = int(short(WORD(hi << 8 | lo)));
          }
          m_pcm.push_back(short(value));
        }
    }
  } else if (format == kFormatPcm) {
    for (size_t i = 0; i < m_sound.size(); ++i) {
      const CFLVTag& t = *m_sound[i];
      if ((t.GetKind() & 0xF0) != kFormatPcm || GetChannels(int(i)) != channels) continue;
      const BYTE* p = t.GetData();
      if (GetBytesPerSample(int(i)) == 1) {
        for (size_t k = 0; k < t.GetSize(); ++k) m_pcm.push_back(short((int(p[k]) - 128) << 8));
      } else {
        // An odd byte at the end has no partner and is left out.
        for (size_t k = 0; k + 1 < t.GetSize(); k += 2) m_pcm.push_back(short(WORD(p[k] | (p[k + 1] << 8))));
      }
    }
  } else if (format == kFormatAdpcm) {
    // Each tag holds a stream of its own (its code size, then blocks of
    // 4,096 sample frames), as a SWF's ADPCM sound does.
    for (size_t i = 0; i < m_sound.size(); ++i) {
      const CFLVTag& t = *m_sound[i];
      if ((t.GetKind() & 0xF0) != kFormatAdpcm || GetChannels(int(i)) != channels) continue;
      // This count sizes the room the decoder writes into, so it must agree with the count passed
      // to Decompress.
      const int frames = GetAudioSampleCount(int(i));
      std::unique_ptr<SSoundDecomp> decoder = CreateSoundDecomp(t.GetKind());
      if (frames <= 0 || !decoder) continue;
      SSoundInfo info;
      info.format = uint8_t(t.GetKind());
      info.data = t.GetData();
      info.length = uint32_t(t.GetSize());
      info.sampleCount = uint32_t(frames);
      decoder->Init(info, true);
      const size_t at = m_pcm.size();
      // The pointer for the decoder is taken after this resize, which may move the samples decoded
      // so far.
      m_pcm.resize(at + size_t(frames) * size_t(channels));
      decoder->Decompress(reinterpret_cast<uint8_t*>(m_pcm.data() + at), frames);
    }
  } else if (format == kFormatMp3) {
    SDecodedAudio audio;
    const std::vector<BYTE>& mp3 = Mp3Bytes();
    // A decoding whose channel count differs from the first tag's is dropped, since readers split
    // the samples by GetChannels.
    if (DecodeMp3Bytes(mp3.data(), mp3.size(), audio) && audio.channels == channels) m_pcm = std::move(audio.samples);
  } else if (format == 0xE0 && (m_sound.front()->GetKind() >> 4) == kCodecStoredQuickTime) {
    DecodeStoredQuickTimeSound(m_pcm);
  }
  // Cut to whole sample frames, so readers can divide by the channel count without a remainder.
  m_pcm.resize(m_pcm.size() - m_pcm.size() % size_t(std::max(1, channels)));
  return m_pcm;
}

// On failure `pcm` is left as it came, which is empty when GetDecodedPcm calls.
void CMediaObj::DecodeStoredQuickTimeSound(std::vector<short>& pcm) const {
  // Compressed sound (AAC, ALAC, IMA and the like) in the format of the
  // first sample's description, its codec header beside it.
  const MediaRecordArray<CSampleDescriptionObj>& d = m_descriptions[2];
  const SStoredSound stored = GetStoredSound(0);
  if (!stored.known || d.empty() || !d[0] || d[0]->bytes.size() < 36) return;
  SStoredAudioFormat format;
  // Little-endian here, unlike stored.dataFormat, whose first character is in the high byte.
  format.fourcc = Le32(&d[0]->bytes[4]);
  format.channels = stored.channels;
  format.rate = stored.rate;
  format.bits = stored.bits;
  format.extradata = QuickTimeSoundCodecHeader(d[0]->bytes);
  std::vector<std::pair<const BYTE*, size_t>> samples;
  for (size_t i = 0; i < m_sound.size(); ++i) {
    if ((m_sound[i]->GetKind() >> 4) != kCodecStoredQuickTime) continue;
    const BYTE* p = nullptr;
    size_t size = 0;
    GetPayload(*m_sound[i], false, p, size);
    // The pointers aim into the tags, so the list is good only while the samples stay as they are.
    if (p) samples.emplace_back(p, size);
  }
  SDecodedAudio audio;
  std::string error;
  // The sound is read at the rate and channel count the description gives.
  if (DecodeStoredAudio(format, samples, audio, error) && audio.channels == GetChannels() &&
      audio.rate == GetSampleRate())
    pcm = std::move(audio.samples);
}

// Gives a stretch of the sound at another rate and channel count. `start` and `count` are frames
// at the output rate, and the result is the number written. `out` needs room for one value a frame
// if `channels` is 1, and for two otherwise.
int CMediaObj::ReadPcm(std::int64_t start, int count, int rate, int channels, short* out) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->ReadPcm(start, count, rate, channels, out);
  if (count <= 0 || rate <= 0 || start < 0 || !out) return 0;
  const std::vector<short>& pcm = GetDecodedPcm();
  const int sourceChannels = GetChannels();
  const int sourceRate = GetSampleRate();
  if (pcm.empty() || sourceChannels < 1 || sourceRate <= 0) return 0;
  const std::int64_t frames = std::int64_t(pcm.size()) / sourceChannels;
  // Linear interpolation between the two source frames around each output
  // frame; channels are averaged to mono or the mono channel doubled.
  const double step = double(sourceRate) / rate;
  // The last output frame is the last one not beyond the final source frame. 100 frames from
  // 22,050 to 44,100 Hz have a step of 0.5, so 99 / 0.5 + 1 = 199.
  const std::int64_t total = std::int64_t(std::floor((frames - 1) / step)) + 1;
  // A start beyond the end makes the difference negative, which is clamped to 0 frames.
  const int n = int(std::clamp<std::int64_t>(total - start, 0, count));
  for (int i = 0; i < n; ++i) {
    // Worked out from the absolute frame number, so calls that follow one another join without
    // drift. With a step of 0.5, frame 3 lies at 1.5, halfway between source frames 1 and 2.
    const double pos = double(start + i) * step;
    const std::int64_t a = std::min<std::int64_t>(std::int64_t(pos), frames - 1);
    const std::int64_t b = std::min<std::int64_t>(a + 1, frames - 1);
    const double t = pos - double(a);
    double v[2];
    for (int c = 0; c < sourceChannels; ++c) {
      const double x = pcm[size_t(a * sourceChannels + c)], y = pcm[size_t(b * sourceChannels + c)];
      v[c] = x + (y - x) * t;
    }
    if (sourceChannels == 1) v[1] = v[0];
    if (channels == 1) {
      out[i] = short(std::lround(sourceChannels == 1 ? v[0] : (v[0] + v[1]) / 2));
    } else {
      out[2 * i] = short(std::lround(v[0]));
      out[2 * i + 1] = short(std::lround(v[1]));
    }
  }
  return n;
}

// A waveform built on a worker thread: the worker decodes its own copy of
// the MP3 frames, so the media object may change or go meanwhile (it then
// stops the worker and waits for it).
struct CMediaObj::WaveformJob {
  std::mutex mutex;
  // `done`, the lists and `ready` are guarded by the mutex until the worker is joined. Once `done`
  // is set, the lists are final.
  bool done = false;
  // Atomic because the decoding looks at it without the mutex.
  std::atomic<bool> stop{false};
  std::vector<signed char> lows, highs;
  std::vector<std::function<void()>> ready;
  // Must be joined before the job is destroyed; AdoptWaveformJob and DropWaveformJob both do so.
  std::thread worker;
};

bool CMediaObj::BuildsWaveformAside() const {
  // With the samples decoded already, a waveform is quickly made on the spot, so the thread is
  // meant for MP3 that is still coded. A kept file leaves it to its decoded copy.
  return !m_pcmDecoded && GetSoundFormat() == kFormatMp3 && !IsRawSource();
}

void CMediaObj::StartWaveformJob(std::function<void()> first) const {
  DropWaveformJob();
  m_waveJob = std::make_unique<WaveformJob>();
  WaveformJob* job = m_waveJob.get();
  // Added before the thread starts, so no lock is needed yet.
  if (first) job->ready.push_back(std::move(first));
  // The captures are made on the calling thread: the bytes are copied and the channel count is
  // read before the worker runs. Afterwards it touches the job alone, which stays alive because
  // the job is not reset before the join.
  job->worker = std::thread([job, bytes = Mp3Bytes(), channels = GetChannels()] {
    // The samples go into the picture as they are decoded: the sound is
    // never held whole (keeping it took three times the decoding's time).
    CWaveformSink sink;
    size_t frames = 0;
    std::vector<signed char> lows, highs;
    if (StreamMp3Bytes(bytes.data(), bytes.size(), sink, frames, 0, &job->stop) && sink.GetChannels() == channels)
      sink.Finish(frames, lows, highs);
    std::vector<std::function<void()>> ready;
    {
      // Lists and `done` are published together, and the callbacks are taken in the same step.
      // PrepareWaveform adds one only while `done` is false under this lock, so none is left
      // behind.
      std::lock_guard<std::mutex> lock(job->mutex);
      job->lows = std::move(lows);
      job->highs = std::move(highs);
      job->done = true;
      ready.swap(job->ready);
    }
    // The callbacks run on the worker thread, after the lock is released. One that asks for the
    // waveform lists directly would have this thread join itself, so it should only pass the news
    // to the thread that owns the media. A stopped job calls none.
    if (!job->stop.load())
      for (const auto& f : ready)
        if (f) f();
  });
}

// Moves a job's result into the object. False means there is no job or, without `wait`, that it
// has not finished.
bool CMediaObj::AdoptWaveformJob(bool wait) const {
  if (!m_waveJob) return false;
  if (!wait) {
    std::lock_guard<std::mutex> lock(m_waveJob->mutex);
    if (!m_waveJob->done) return false;
  }
  // The join also waits for callbacks still running. After it no other thread uses the job, so the
  // moves need no lock.
  if (m_waveJob->worker.joinable()) m_waveJob->worker.join();
  m_waveLows = std::move(m_waveJob->lows);
  m_waveHighs = std::move(m_waveJob->highs);
  // An empty result counts as built too; a sound that does not decode is not tried again until
  // ReleaseCaches.
  m_waveformStale = false;
  m_waveJob.reset();
  return true;
}

// Blocks until the worker has seen the flag and ended. The result is thrown away and callbacks may
// go uncalled.
void CMediaObj::DropWaveformJob() const {
  if (!m_waveJob) return;
  m_waveJob->stop = true;
  if (m_waveJob->worker.joinable()) m_waveJob->worker.join();
  m_waveJob.reset();
}

// True means the waveform is there now and `ready` is not called. False means `ready` will be
// called on the worker thread when the building ends, unless the job is dropped before.
bool CMediaObj::PrepareWaveform(std::function<void()> ready) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->PrepareWaveform(std::move(ready));
  if (!m_waveformStale) return true;
  if (!m_waveJob) {
    if (!BuildsWaveformAside()) {
      BuildWaveform();
      return true;
    }
    // A job just started is never reported done here, however fast the
    // worker: the caller always gets the same answer, and is told later.
    StartWaveformJob(std::move(ready));
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_waveJob->mutex);
    // Looked at under the lock, since a callback added after the worker has taken the list would
    // not be called.
    if (!m_waveJob->done) {
      if (ready) m_waveJob->ready.push_back(std::move(ready));
      return false;
    }
  }
  // Outside the block above because adopting destroys the job, and the mutex must not be locked
  // then.
  return AdoptWaveformJob(true);
}

void CMediaObj::BuildWaveform() const {
  // If a job is running, waiting for it is quicker than starting again.
  if (AdoptWaveformJob(true)) return;
  if (BuildsWaveformAside()) {
    // The same decoding as a building aside, waited for.
    StartWaveformJob();
    AdoptWaveformJob(true);
    return;
  }
  // Set before decoding, so a sound that gives nothing is not decoded again on each request.
  m_waveformStale = false;
  const int channels = GetChannels();
  const std::vector<short>& pcm = GetDecodedPcm();
  // Without a known format there are no channels, and the division below would be by zero.
  if (channels < 1) {
    m_waveLows.clear();
    m_waveHighs.clear();
    return;
  }
  ComputeWaveform(pcm.data(), pcm.size() / size_t(channels), channels, GetSampleRate(), m_waveLows, m_waveHighs);
}

const std::vector<signed char>& CMediaObj::GetWaveformLows() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetWaveformLows();
  // Waits for a job under way or builds now, so this can take long; PrepareWaveform is the way to
  // avoid that. The reference ends with the next release of the caches.
  if (m_waveformStale) BuildWaveform();
  return m_waveLows;
}
const std::vector<signed char>& CMediaObj::GetWaveformHighs() const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetWaveformHighs();
  if (m_waveformStale) BuildWaveform();
  return m_waveHighs;
}

void CMediaObj::DrawWaveform(std::vector<BYTE>& bgra, int width, int height) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->DrawWaveform(bgra, width, height);
  // Starts as opaque white, rows top down, four bytes a pixel. Sizes of zero or less give an empty
  // picture.
  bgra.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4, 255);
  const std::vector<signed char>& lows = GetWaveformLows();
  const std::vector<signed char>& highs = GetWaveformHighs();
  const int channels = std::max(1, GetChannels());
  const size_t slots = lows.size() / size_t(channels);
  if (width <= 0 || height <= 0 || slots == 0) return;
  const int band = height / channels;
  for (int x = 0; x < width; ++x) {
    // Maps a column to its slots: 1,024 slots on 256 columns give column 3 the slots 12 to 15.
    const size_t from = size_t(x) * slots / size_t(width);
    // At least one slot a column. With 100 slots on 400 columns the range would often be empty,
    // and neighbouring columns repeat a slot instead.
    const size_t to = std::max(from + 1, size_t(x + 1) * slots / size_t(width));
    for (int c = 0; c < channels; ++c) {
      int lo = 127, hi = -128;
      for (size_t s = from; s < to && s < slots; ++s) {
        lo = std::min<int>(lo, lows[s * size_t(channels) + size_t(c)]);
        hi = std::max<int>(hi, highs[s * size_t(channels) + size_t(c)]);
      }
      if (hi < lo) continue;
      // Sample values from +127 at the band's top to -128 at its bottom.
      const int top = c * band + (127 - hi) * (band - 1) / 255;
      // Divided by 255, the span from +127 to -128. In a band of 101 rows, +127 falls on row 0 and
      // -128 on row 100.
      const int bottom = c * band + (127 - lo) * (band - 1) / 255;
      for (int y = top; y <= bottom && y < height; ++y) {
        BYTE* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
        // Blue, green, red; the fourth byte keeps its 255.
        p[0] = 160, p[1] = 60, p[2] = 30;
      }
    }
  }
}

bool CMediaObj::DecodeStoredVideoFrame(double time, std::vector<BYTE>& bgra, int& width, int& height) const {
  // The last picture at or before the time, and the key frame it builds on.
  size_t last = 0;
  while (last + 1 < m_video.size() && m_video[last + 1]->GetTime() <= time + 1e-9) ++last;
  // Frame type 1, in the high four bits of the kind, marks a key frame. If none is found on the
  // way back, decoding starts at the first sample.
  size_t key = last;
  while (key > 0 && (m_video[key]->GetKind() >> 4) != 1) --key;
  SStoredVideoFormat format;
  // The format of the picture wanted is used for the run of samples from its key frame on.
  if (!GetStoredVideo(int(last), format)) return false;
  std::vector<std::pair<const BYTE*, size_t>> samples;
  for (size_t i = key; i <= last; ++i) {
    const BYTE* data = nullptr;
    size_t size = 0;
    GetPayload(*m_video[i], true, data, size);
    // Uncompressed rows: only the picture itself counts.
    if (data && (format.fourcc != 0 || format.quickTime || i == last)) samples.emplace_back(data, size);
  }
  std::string error;
  return DecodeStoredVideo(format, samples, bgra, width, height, error);
}

// Gives the picture shown at `time` in seconds; a time before the first sample gives the first
// one. Nothing is kept between calls, so each decodes again from the key frame, and playing on by
// this method costs more the further the key frame lies back.
bool CMediaObj::DecodeVideoFrame(double time, std::vector<BYTE>& bgra, int& width, int& height) const {
  width = height = 0;
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->DecodeVideoFrame(time, bgra, width, height);
  const int codec = GetVideoCodec();
  if (!m_video.empty() && codec >= kCodecStoredVfw) return DecodeStoredVideoFrame(time, bgra, width, height);
  // Of the Flash codecs, screen video and H.263 are decoded here; others return false.
  if (m_video.empty() || (codec != kCodecScreen && codec != kCodecH263)) return false;
  // The last picture at or before the time, and the key frame it builds on.
  size_t last = 0;
  while (last + 1 < m_video.size() && m_video[last + 1]->GetTime() <= time + 1e-9) ++last;
  size_t key = last;
  while (key > 0 && (m_video[key]->GetKind() >> 4) != 1) --key;
  CVideoSampleDecoder decoder;
  for (size_t i = key; i <= last; ++i) {
    // Without the key frame there is nothing to build on, so its failure ends the call. A later
    // frame that fails is passed over, and decoding goes on with the next.
    if (!decoder.Decode(codec, m_video[i]->GetData(), m_video[i]->GetSize()) && i == key) return false;
  }
  bgra = decoder.GetPicture();
  width = decoder.GetWidth();
  height = decoder.GetHeight();
  return width > 0;
}

// Decodes the first picture once and keeps it. Null means there is none. The pointer holds until
// the caches are released.
const std::vector<DWORD>* CMediaObj::GetPreviewPicture(int& width, int& height) const {
  if (const CMediaObj* decoded = GetRawDecoded()) return decoded->GetPreviewPicture(width, height);
  if (!m_previewMade) {
    // Set before the attempt, so a video that does not decode is not tried again on each call.
    m_previewMade = true;
    std::vector<BYTE> bgra;
    int w = 0, h = 0;
    if (DecodeVideoFrame(0, bgra, w, h) && w > 0 && h > 0 && bgra.size() >= size_t(w) * size_t(h) * 4) {
      // One DWORD a pixel with the alpha forced to 255: blue 1, green 2, red 3 become 0xFF030201.
      m_preview.resize(size_t(w) * size_t(h));
      for (size_t i = 0; i < m_preview.size(); ++i)
        m_preview[i] = DWORD(bgra[i * 4]) | DWORD(bgra[i * 4 + 1]) << 8 | DWORD(bgra[i * 4 + 2]) << 16 | 0xFF000000u;
      m_previewWidth = w;
      m_previewHeight = h;
    }
  }
  width = m_previewWidth;
  height = m_previewHeight;
  return m_preview.empty() ? nullptr : &m_preview;
}

// A deep copy: tags and records are duplicated, so the two objects can change apart. Decoded
// sound, joined MP3 and preview are not taken over; the copy makes its own when asked.
void CMediaObj::Copy(const CMediaObj& other) {
  // Clear would otherwise empty the source before it is read.
  if (&other == this) return;
  Clear();
  m_path = other.m_path;
  for (const auto& t : other.m_video) m_video.push_back(std::make_unique<CFLVTag>(*t));
  for (const auto& t : other.m_sound) m_sound.push_back(std::make_unique<CFLVTag>(*t));
  m_raw = other.m_raw;
  // The general descriptions stay with the object they were read into.
  CopyMediaRecords(m_descriptions[1], other.m_descriptions[1]);
  CopyMediaRecords(m_descriptions[2], other.m_descriptions[2]);
  CopyMediaRecords(m_videoTypes, other.m_videoTypes);
  CopyMediaRecords(m_soundTypes, other.m_soundTypes);
  m_rawWidth = other.m_rawWidth;
  m_rawHeight = other.m_rawHeight;
  m_rawDepth = other.m_rawDepth;
  m_rawRate = other.m_rawRate;
  m_rawChannels = other.m_rawChannels;
  m_rawBytesPerSample = other.m_rawBytesPerSample;
  m_rawHasSound = other.m_rawHasSound;
  {
    // The same file decodes to the same samples: the copy takes them
    // rather than decoding the file again.
    std::lock_guard<std::mutex> theirs(other.m_rawDecodeLock);
    std::lock_guard<std::mutex> mine(m_rawDecodeLock);
    m_rawDecodeTried = other.m_rawDecodeTried;
    // This copies through the copy constructor. It goes one level deep, because a decoded object
    // holds samples and no kept file.
    m_rawDecoded = other.m_rawDecoded ? std::make_unique<CMediaObj>(*other.m_rawDecoded) : nullptr;
  }
  m_videoFormat = other.m_videoFormat;
  m_soundFormat = other.m_soundFormat;
  m_videoHandler = other.m_videoHandler;
  m_paletteChanges = other.m_paletteChanges;
  m_paletteFrames = other.m_paletteFrames;
  m_audioDuration = other.m_audioDuration;
  m_videoDuration = other.m_videoDuration;
  m_frameRate = other.m_frameRate;
  m_soundRate = other.m_soundRate;
  m_mp3BitRate = other.m_mp3BitRate;
  m_mp3FrameSize = other.m_mp3FrameSize;
  m_largestSound = other.m_largestSound;
  m_largestVideo = other.m_largestVideo;
  // A job still running in the other object is not shared. Its stale mark is copied as true, and
  // this object builds its own waveform.
  m_waveformStale = other.m_waveformStale;
  m_waveLows = other.m_waveLows;
  m_waveHighs = other.m_waveHighs;
}

// Compares what is stored, not what was worked out from it: a medium whose waveform or preview has
// been built still equals one without.
bool CMediaObj::IsEqual(const CMediaObj& o) const {
  if (&o == this) return true;
  if (m_path != o.m_path || !SameTags(m_video, o.m_video) || !SameTags(m_sound, o.m_sound) || m_raw != o.m_raw)
    return false;
  if (IsRawSource() && (m_rawDepth != o.m_rawDepth || m_rawRate != o.m_rawRate || m_rawChannels != o.m_rawChannels ||
                        m_rawBytesPerSample != o.m_rawBytesPerSample || m_rawHasSound != o.m_rawHasSound))
    return false;
  if (m_videoDuration != o.m_videoDuration || m_audioDuration != o.m_audioDuration || m_frameRate != o.m_frameRate)
    return false;
  if (m_videoFormat != o.m_videoFormat || m_soundFormat != o.m_soundFormat) return false;
  for (int i = 0; i < 3; ++i)
    if (!SameMediaRecords(m_descriptions[i], o.m_descriptions[i])) return false;
  if (!SameMediaRecords(m_videoTypes, o.m_videoTypes) || !SameMediaRecords(m_soundTypes, o.m_soundTypes)) return false;
  // The handler means something only beside a format block; Serialize likewise resets it to 0 when
  // both blocks are empty.
  if ((!m_videoFormat.empty() || !m_soundFormat.empty()) && m_videoHandler != o.m_videoHandler) return false;
  return m_paletteFrames == o.m_paletteFrames && m_paletteChanges == o.m_paletteChanges &&
         m_soundRate == o.m_soundRate && m_mp3BitRate == o.m_mp3BitRate && m_mp3FrameSize == o.m_mp3FrameSize &&
         m_largestSound == o.m_largestSound && m_largestVideo == o.m_largestVideo;
}

// Returns the object to use in place of this one: itself if registered already or if nothing equal
// is found, else the equal one. Ownership does not move, and the caller decides what becomes of
// this object.
CMediaObj* CMediaObj::FindOrAddIdentical() {
  LiveMedia& live = Live();
  // The lock guards the list, not the contents of the objects in it. They must not be changed on
  // another thread while they are compared here.
  std::lock_guard<std::mutex> lock(live.mutex);
  if (std::find(live.list.begin(), live.list.end(), this) != live.list.end()) return this;
  CMediaObj* match = nullptr;
  for (CMediaObj* m : live.list) {
    if (m->IsEqual(*this)) match = m;
  }
  if (match) return match;
  live.list.push_back(this);
  return this;
}

void CMediaObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_path;
    WriteTags(ar, m_video);
    WriteTags(ar, m_sound);
    WriteBlock(ar, m_raw);
    // The depth goes out twice, before the rate and after the height. The reader takes both in the
    // same places and the second one wins, so neither can be dropped without a new schema.
    ar << LONG(m_rawDepth) << LONG(m_rawRate) << LONG(m_rawChannels) << LONG(m_rawBytesPerSample) << m_rawHasSound
       << LONG(m_rawWidth) << LONG(m_rawHeight) << LONG(m_rawDepth);
    for (auto& d : m_descriptions) SerializeSampleDescriptionArray(ar, d);
    WriteSizedBlock(ar, m_videoFormat);
    WriteSizedBlock(ar, m_soundFormat);
    ar << m_videoHandler << LONG(m_paletteChanges.size());
    for (const auto& block : m_paletteChanges) WriteSizedBlock(ar, block);
    ar.WriteCount(DWORD_PTR(m_paletteFrames.size()));
    for (LONG f : m_paletteFrames) ar << f;
    ar << LONG(m_soundRate) << LONG(m_mp3BitRate) << LONG(m_mp3FrameSize);
    SerializeMediaTypeArray(ar, m_videoTypes);
    SerializeMediaTypeArray(ar, m_soundTypes);
    ar << LONG(m_largestSound) << LONG(m_largestVideo) << m_videoDuration << m_audioDuration << m_frameRate;
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // Cleared after the version is read and before the lists, since ReadTags appends and fields that
  // an old schema lacks must be 0.
  Clear();
  ar >> m_path;
  ReadTags(ar, m_video);
  ReadTags(ar, m_sound);
  // Fields are read strictly in stored order; a branch that reads too much or too little shifts
  // everything after it.
  if (v >= 7) m_raw = ReadBlock(ar);
  if (v >= 8) {
    LONG depth = 0, rate = 0, channels = 0, bytes = 0, width = 0, height = 0;
    bool sound = false;
    ar >> depth >> rate >> channels >> bytes >> sound >> width >> height >> depth;
    m_rawDepth = depth, m_rawRate = rate, m_rawChannels = channels, m_rawBytesPerSample = bytes;
    m_rawHasSound = sound, m_rawWidth = width, m_rawHeight = height;
  }
  for (auto& d : m_descriptions) SerializeSampleDescriptionArray(ar, d);
  // Schemas 1 and 2 have a list of 4-byte values here that has no place in the object. It is read
  // and thrown away to reach the next field.
  if (v < 3) {
    const DWORD_PTR n = ar.ReadCountFor(4);
    for (DWORD_PTR i = 0; i < n; ++i) {
      DWORD dropped = 0;
      ar >> dropped;
    }
  }
  m_videoFormat = ReadSizedBlock(ar);
  m_soundFormat = ReadSizedBlock(ar);
  ar >> m_videoHandler;
  if (m_videoFormat.empty() && m_soundFormat.empty()) m_videoHandler = 0;
  LONG changes = 0;
  ar >> changes;
  if (changes < 0) AfxThrowArchiveException(CArchiveException::genericException);
  // Each block takes at least the four bytes of its size, so this is the least the archive must
  // still hold.
  ar.EnsureAvailable(ULONGLONG(changes) * 4);
  for (LONG i = 0; i < changes; ++i) m_paletteChanges.push_back(ReadSizedBlock(ar));
  const DWORD_PTR frames = ar.ReadCountFor(4);
  for (DWORD_PTR i = 0; i < frames; ++i) {
    LONG f = 0;
    ar >> f;
    m_paletteFrames.push_back(f);
  }
  LONG soundRate = 0;
  ar >> soundRate;
  m_soundRate = soundRate;
  if (v >= 6) {
    LONG bitRate = 0, frameSize = 0;
    ar >> bitRate >> frameSize;
    m_mp3BitRate = bitRate, m_mp3FrameSize = frameSize;
  } else {
    // Worked out from the sound tags, which have been read by now.
    m_mp3BitRate = GetMp3BitRate();
    m_mp3FrameSize = GetMp3FrameSize();
  }
  SerializeMediaTypeArray(ar, m_videoTypes);
  SerializeMediaTypeArray(ar, m_soundTypes);
  LONG largestSound = 0, largestVideo = 0;
  ar >> largestSound >> largestVideo;
  m_largestSound = largestSound, m_largestVideo = largestVideo;
  // Schema 2 has one duration for both, given to the lists that hold samples. Schemas 3 and 4 have
  // two, and from 5 on the frame rate follows. Below 2 nothing is read and the durations stay 0.
  if (v == 2) {
    double d = 0;
    ar >> d;
    m_videoDuration = m_video.empty() ? 0 : d;
    m_audioDuration = m_sound.empty() ? 0 : d;
  } else if (v == 3 || v == 4) {
    ar >> m_videoDuration >> m_audioDuration;
  } else if (v >= 5) {
    ar >> m_videoDuration >> m_audioDuration >> m_frameRate;
  }
  if (v < 5 && !m_video.empty()) {
    const double last = m_video.back()->GetTime();
    // Intervals over time: 31 pictures, the last at 3.0 s, give 30 / 3 = 10 a second. A single
    // picture uses its duration, so 0.5 s gives 2.
    m_frameRate = m_video.size() > 1 && last > 0 ? double(m_video.size() - 1) / last
                  : m_videoDuration > 0        ? 1.0 / m_videoDuration
                                               : 0;
  }
  // A kept movie file stays as it is; it is decoded when it is first
  // played, shown or exported.
  ReleaseCaches(false);
}

namespace {

// The extension of a movie file by its first bytes, else by its name.
std::string RawExtension(const std::vector<BYTE>& raw, const CString& path) {
  // Compares four bytes at an offset and is false when the data ends before them, so short files
  // fall through to the name.
  auto at = [&](size_t i, const char* text) { return raw.size() >= i + 4 && std::memcmp(raw.data() + i, text, 4) == 0; };
  if (at(0, "RIFF") && at(8, "WAVE")) return "wav";
  if (at(0, "RIFF") && at(8, "AVI ")) return "avi";
  // MP4 and QuickTime files begin with a box whose type stands after its 4-byte size, hence offset
  // 4.
  if (at(4, "ftyp") || at(4, "moov") || at(4, "mdat") || at(4, "wide") || at(4, "free")) return "mov";
  if (at(0, "FLV\x01")) return "flv";
  if (raw.size() > 3 && raw[0] == 0 && raw[1] == 0 && raw[2] == 1 && (raw[3] == 0xBA || raw[3] == 0xB3)) return "mpg";
  std::string name = path.ToUtf8();
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  // The dot must come after the last slash: "clip.mpeg" gives "mpeg", while "a.b/clip" has no
  // extension and gives "dat".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(dot + 1);
  return "dat";
}

}  // namespace

namespace {

// Read without a lock, so it is to be set before other threads use media.
MediaTempFolderProvider g_tempFolderProvider = nullptr;

// Without the program's folder: one of this process, private to the user.
std::string FallbackTempFolder() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(error) / ("kovrin-media-" + std::to_string(::getpid()));
  if (error) return std::string();
  // A folder left by an earlier call of this process is fine, so EEXIST goes on to the test below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st {};
  // lstat does not follow a symbolic link, so a link under this name is refused, as is a folder
  // that belongs to another user.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::string();
  return folder.string() + "/";
}

}  // namespace

// The folder given must end with a separator, because WriteTempFile puts the file name straight
// after it. A null provider, or one that gives an empty folder, leads to FallbackTempFolder.
void SetMediaTempFolderProvider(MediaTempFolderProvider provider) { g_tempFolderProvider = provider; }

// Writes the kept bytes to a new file and gives its path, or an empty string on failure. The file
// is the caller's to remove.
CString CMediaObj::WriteTempFile() const {
  if (m_raw.empty()) return CString();
  std::string folder = g_tempFolderProvider ? g_tempFolderProvider().ToUtf8() : std::string();
  if (folder.empty()) folder = FallbackTempFolder();
  if (folder.empty()) return CString();
  const std::string extension = RawExtension(m_raw, m_path);
  // A new file of its own: a name that is taken (or a link planted under
  // it) is never written through; another number is tried.
  for (int attempt = 0; attempt < 64; ++attempt) {
    // Room for the folder and 64 more: "video", up to 11 characters of number, a dot, at most 16
    // of extension and the closing zero.
    std::vector<char> name(folder.size() + 64);
    std::snprintf(name.data(), name.size(), "%svideo%d.%s", folder.c_str(), AppRand(), extension.substr(0, 16).c_str());
    const std::string path = name.data();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name is worth another number; other errors would come back.
      if (errno == EEXIST) continue;
      return CString();
    }
    size_t done = 0;
    // write may take less than it is given, so it is repeated from where it stopped; an
    // interrupted call is simply made again.
    while (done < m_raw.size()) {
      const ssize_t n = ::write(fd, m_raw.data() + done, m_raw.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    const bool closed = ::close(fd) == 0;
    if (done != m_raw.size() || !closed) {
      ::unlink(path.c_str());
      return CString();
    }
    return CString::FromUtf8(path);
  }
  return CString();
}

// The decoded twin of a kept movie file, or null if there is no kept file or it does not decode.
// The pointer holds until Clear.
const CMediaObj* CMediaObj::GetRawDecoded() const {
  if (m_raw.empty()) return nullptr;
  // Held through the whole decoding, so a second thread waits and gets the same object. The mutex
  // is not recursive: nothing called below may ask this same object for its decoded copy.
  std::lock_guard<std::mutex> lock(m_rawDecodeLock);
  if (m_rawDecodeTried) return m_rawDecoded.get();
  // Set at the start, so each way out below counts as the one attempt; a failure is remembered as
  // null until Clear.
  m_rawDecodeTried = true;
  // The decoders read files: the bytes go to a temporary copy, removed
  // again at once.
  const CString copy = WriteTempFile();
  if (copy.IsEmpty()) return nullptr;
  const std::string file = copy.ToUtf8();
  auto decoded = std::make_unique<CMediaObj>();
  const UINT result = OpenMediaFile(*decoded, file, true);
  ::unlink(file.c_str());
  // The process's own folder goes once no other copy is in it.
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  // rmdir fails on a folder that still has files, so another copy in use keeps it. The prefix is
  // the one FallbackTempFolder gives, and the two must be changed together.
  if (parent.filename().string().rfind("kovrin-media-", 0) == 0) ::rmdir(parent.c_str());
  // A sound the movie does not use stays unused.
  if (!m_rawHasSound) decoded->DropSound();
  // Only samples count: a file that would be kept whole again is refused.
  if (result != 0 || decoded->IsRawSource() || (decoded->m_video.empty() && decoded->m_sound.empty())) return nullptr;
  // Replaces the path of the temporary file, which no longer exists.
  decoded->m_path = m_path;
  m_rawDecoded = std::move(decoded);
  return m_rawDecoded.get();
}

// Removes the sound with its duration and figures and leaves the pictures alone. m_rawHasSound is
// not changed here.
void CMediaObj::DropSound() {
  m_sound.clear();
  m_audioDuration = 0;
  m_largestSound = 0;
  m_soundRate = m_mp3BitRate = m_mp3FrameSize = 0;
  ReleaseCaches(false);
}

void CMediaObj::DisableRawAudio() {
  // The kept bytes still contain the sound; this flag hides it and is saved with the object. A
  // file not decoded yet loses its sound when GetRawDecoded opens it, one decoded already loses it
  // below.
  m_rawHasSound = false;
  std::lock_guard<std::mutex> lock(m_rawDecodeLock);
  if (m_rawDecoded) m_rawDecoded->DropSound();
}
