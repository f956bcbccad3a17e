#include "platform/media_decoding.h"
#include "platform/file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>

#include <mpg123.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace {

// The media libraries are loaded when media is first decoded or written,
// not with the program: they and what they need (every codec's library)
// took more than half of the program's loading before its first window.
// The calls this file makes, each taken from the loaded libraries.
#define KOVRIN_MEDIA_CALLS(X) \
  X(av_channel_layout_compare) \
  X(av_channel_layout_copy) \
  X(av_channel_layout_default) \
  X(av_codec_get_id) \
  X(av_dict_free) \
  X(av_dict_set) \
  X(av_find_input_format) \
  X(av_mallocz) \
  X(avformat_get_mov_audio_tags) \
  X(avformat_get_mov_video_tags) \
  X(avformat_get_riff_video_tags) \
  X(av_channel_layout_uninit) \
  X(av_find_best_stream) \
  X(av_frame_alloc) \
  X(av_frame_free) \
  X(av_frame_get_buffer) \
  X(av_frame_make_writable) \
  X(av_frame_unref) \
  X(av_guess_format) \
  X(av_interleaved_write_frame) \
  X(av_new_packet) \
  X(av_packet_alloc) \
  X(av_packet_free) \
  X(av_packet_rescale_ts) \
  X(av_packet_unref) \
  X(av_parser_close) \
  X(av_pix_fmt_desc_get) \
  X(av_read_frame) \
  X(av_write_trailer) \
  X(avcodec_alloc_context3) \
  X(avcodec_find_best_pix_fmt_of_list) \
  X(avcodec_find_decoder) \
  X(avcodec_find_encoder) \
  X(avcodec_find_encoder_by_name) \
  X(avcodec_free_context) \
  X(avcodec_get_name) \
  X(avcodec_open2) \
  X(avcodec_parameters_from_context) \
  X(avcodec_parameters_to_context) \
  X(avcodec_receive_frame) \
  X(avcodec_receive_packet) \
  X(avcodec_send_frame) \
  X(avcodec_send_packet) \
  X(avformat_alloc_output_context2) \
  X(avformat_close_input) \
  X(avformat_find_stream_info) \
  X(avformat_free_context) \
  X(avformat_new_stream) \
  X(avformat_open_input) \
  X(avformat_write_header) \
  X(avio_closep) \
  X(avio_open) \
  X(swr_alloc_set_opts2) \
  X(swr_convert) \
  X(swr_free) \
  X(swr_get_out_samples) \
  X(swr_init) \
  X(sws_freeContext) \
  X(sws_getContext) \
  X(sws_scale)

struct MediaCalls {
#define KOVRIN_MEDIA_POINTER(name) decltype(&::name) name = nullptr;
  KOVRIN_MEDIA_CALLS(KOVRIN_MEDIA_POINTER)
#undef KOVRIN_MEDIA_POINTER
};

struct LoadedMedia {
  MediaCalls calls;
  std::string error;  // empty once every call was found
};

#define KOVRIN_MEDIA_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)

const LoadedMedia& LoadMediaLibraries() {
  static const LoadedMedia loaded = [] {
    LoadedMedia m;
    // The libraries of the major versions this file was built against;
    // each needs those before it.
    const char* const names[] = {
        KOVRIN_MEDIA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        KOVRIN_MEDIA_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        KOVRIN_MEDIA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
        KOVRIN_MEDIA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        KOVRIN_MEDIA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    std::vector<void*> handles;
    for (const char* name : names) {
      void* h = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!h) {
        const char* why = dlerror();
        m.error = std::string("The media libraries (FFmpeg) cannot be loaded: ") + (why ? why : name);
        return m;
      }
      handles.push_back(h);
    }
    auto find = [&](const char* symbol) -> void* {
      for (void* h : handles)
        if (void* f = dlsym(h, symbol)) return f;
      return nullptr;
    };
#define KOVRIN_MEDIA_FIND(name)                                                         \
  m.calls.name = reinterpret_cast<decltype(&::name)>(find(#name));                     \
  if (!m.calls.name && m.error.empty())                                                \
    m.error = "The media libraries (FFmpeg) lack " #name ": a version this program cannot use.";
    KOVRIN_MEDIA_CALLS(KOVRIN_MEDIA_FIND)
#undef KOVRIN_MEDIA_FIND
    // The libraries stay loaded for the rest of the process.
    return m;
  }();
  return loaded;
}

#undef KOVRIN_MEDIA_SONAME
#undef KOVRIN_MEDIA_CALLS

// Whether the media libraries are there; else the reason, in `error`.
bool MediaLibrariesLoaded(std::string* error = nullptr) {
  const LoadedMedia& m = LoadMediaLibraries();
  if (!m.error.empty() && error) *error = m.error;
  return m.error.empty();
}

// The calls, once MediaLibrariesLoaded said yes.
const MediaCalls& Av() { return LoadMediaLibraries().calls; }

}  // namespace

std::string MediaSequencePattern(const std::string& path, int* digits) {
  if (digits) *digits = 0;
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t first = path.find('#', nameStart);
  if (first == std::string::npos) return path;
  // A file really called so is read as it is.
  if (FILE* literal = std::fopen(path.c_str(), "rb")) {
    std::fclose(literal);
    return path;
  }
  size_t run = first;
  while (run < path.size() && path[run] == '#') ++run;
  // The media library reads '%' in a numbered name as a pattern: any
  // other '%' of the name is doubled.
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
  };
  const int count = int(std::min<size_t>(run - first, 9));
  if (digits) *digits = count;
  return path.substr(0, nameStart) + escaped(path.substr(nameStart, first - nameStart)) + "%0" +
         std::to_string(count) + "d" + escaped(path.substr(run));
}

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* f) const { Av().avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { Av().swr_free(&s); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};
struct ParserCloser {
  void operator()(AVCodecParserContext* p) const { Av().av_parser_close(p); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// Sound frames to interleaved 16-bit samples of at most two channels, at
// the rate and channel count the first frame came with, `maxSeconds` of
// them at most. Later frames need not keep the first one's layout, sample
// format or rate, and what the codec said before the decoding began may
// come from later frames (the demuxer reads ahead): a damaged header the
// demuxer skips as junk can hide stereo frames before the real mono ones.
// The converter is made for the frames as they are and made again whenever
// they change, so that it never reads channels a frame lacks.
class AudioSink {
 public:
  enum Result { kTaken, kFull, kFailed };

  AudioSink(const AVCodecContext* c, double maxSeconds) : m_codec(c), m_maxSeconds(maxSeconds) {}
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;
  ~AudioSink() { Av().av_channel_layout_uninit(&m_inLayout); }

  // Whether the codec's sound is one the sink can take.
  static bool Takes(const AVCodecContext* c) {
    return c->sample_rate > 0 && c->sample_rate <= 192000 && c->ch_layout.nb_channels > 0;
  }
  Result Add(const AVFrame* f, SDecodedAudio& out) {
    if (f->nb_samples <= 0) return kTaken;
    // The rate is the decoder's as the frame comes out: the MP3 decoder
    // stamps a frame with the rate its context had before the frame was
    // decoded, so that the first frame after a change of rate carries the
    // old one (its layout is its own).
    const int rate = m_codec->sample_rate > 0 ? m_codec->sample_rate : f->sample_rate;
    if (f->ch_layout.nb_channels <= 0 || f->format < 0 || rate <= 0 || rate > 192000) return kFailed;
    if (m_limit == 0) {
      out.rate = rate;
      out.channels = std::min(2, f->ch_layout.nb_channels);
      out.sourceBits = (f->format == AV_SAMPLE_FMT_U8 || f->format == AV_SAMPLE_FMT_U8P) ? 8 : 16;
      m_limit = size_t(std::max(1.0, m_maxSeconds * out.rate));
    }
    const size_t limit = m_limit;
    if (!m_swr || f->format != m_inFormat || rate != m_inRate ||
        Av().av_channel_layout_compare(&f->ch_layout, &m_inLayout) != 0) {
      // What the old converter still holds belongs before the new frames.
      if (m_swr) {
        const Result flushed = Convert(nullptr, 0, out, limit);
        if (flushed != kTaken) return flushed;
      }
      if (!Configure(f->ch_layout, AVSampleFormat(f->format), rate, out)) return kFailed;
    }
    return Convert(const_cast<const uint8_t**>(f->extended_data), f->nb_samples, out, limit);
  }

 private:
  bool Configure(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate, const SDecodedAudio& out) {
    m_swr.reset();
    Av().av_channel_layout_uninit(&m_inLayout);
    m_inFormat = -1;
    m_inRate = 0;
    if (Av().av_channel_layout_copy(&m_inLayout, &inLayout) < 0) return false;
    AVChannelLayout layout;
    Av().av_channel_layout_default(&layout, out.channels);
    SwrContext* s = nullptr;
    const int made =
        Av().swr_alloc_set_opts2(&s, &layout, AV_SAMPLE_FMT_S16, out.rate, &m_inLayout, inFormat, inRate, 0, nullptr);
    Av().av_channel_layout_uninit(&layout);
    m_swr.reset(s);
    if (made < 0 || !s || Av().swr_init(s) < 0) {
      m_swr.reset();
      Av().av_channel_layout_uninit(&m_inLayout);
      return false;
    }
    m_inFormat = inFormat;
    m_inRate = inRate;
    return true;
  }
  // `count` samples a channel from `in`; none (and `in` null) takes what
  // the converter still holds.
  Result Convert(const uint8_t** in, int count, SDecodedAudio& out, size_t limit) {
    const int room = Av().swr_get_out_samples(m_swr.get(), count);
    if (room <= 0) return kTaken;
    const size_t at = out.samples.size();
    if (at / size_t(out.channels) + size_t(room) > limit) return kFull;
    out.samples.resize(at + size_t(room) * size_t(out.channels));
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
    const int n = Av().swr_convert(m_swr.get(), &dst, room, in, count);
    out.samples.resize(at + size_t(std::max(0, n)) * size_t(out.channels));
    return n >= 0 ? kTaken : kFailed;
  }

  const AVCodecContext* m_codec;
  double m_maxSeconds;
  size_t m_limit = 0;  // set by the first frame
  std::unique_ptr<SwrContext, SwrCloser> m_swr;
  AVChannelLayout m_inLayout{};
  int m_inFormat = -1;
  int m_inRate = 0;
};

int Drain(AVCodecContext* c, AVFrame* f, const std::function<bool(AVFrame*)>& take) {
  for (;;) {
    const int r = Av().avcodec_receive_frame(c, f);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
    if (r < 0) return r;
    const bool go = take(f);
    Av().av_frame_unref(f);
    if (!go) return 1;
  }
}

// The demuxers of the files media import takes: sound and movie files that
// hold their own samples. Left out are all that read other files or
// addresses a file names (playlists such as HLS, concat lists, image
// sequences, network and device inputs): a file from anyone would copy
// whatever the user can read into the movie the user then publishes.
// Names as the library gives them; one demuxer may answer to several.
constexpr const char* kImportDemuxers =
    "wav,w64,mp3,aiff,au,flv,live_flv,avi,mov,mp4,m4a,3gp,3g2,mj2,mpeg,mpegts,mpegvideo,m4v,asf,asf_o,ogg,"
    "matroska,webm,caf,flac,aac,ac3,png_pipe,bmp_pipe,jpeg_pipe";
// Numbered pictures (a name with '#') are read by the one demuxer that
// reads them, only when the user's own name asked for them.
constexpr const char* kSequenceDemuxer = "image2";

// Whether one of the comma-separated names of `format` is in `list`.
bool NamedIn(const char* format, const std::string& list) {
  auto split = [](const std::string& text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t comma = std::min(text.find(',', at), text.size());
      if (comma > at) names.push_back(text.substr(at, comma - at));
      at = comma + 1;
    }
    return names;
  };
  if (!format) return false;
  const std::vector<std::string> allowed = split(list);
  for (const std::string& name : split(format))
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) return true;
  return false;
}

bool OpenInput(const std::string& given, FormatPtr& format, std::string& error) {
  if (!MediaLibrariesLoaded(&error)) return false;
  int digits = 0;
  std::string path = MediaSequencePattern(given, &digits);
  const bool sequence = digits > 0;
  // Local files only: a name that looks like an address ("x:y") is read as
  // a file all the same.
  if (path.empty() || path.front() != '/') path = "file:" + path;
  const std::string allowed = sequence ? kSequenceDemuxer : kImportDemuxers;
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "format_whitelist", allowed.c_str(), 0);
  Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Movie files may refer to others' samples; such references stay unread.
  Av().av_dict_set(&options, "enable_drefs", "0", 0);
  if (sequence) Av().av_dict_set(&options, "pattern_type", "sequence", 0);
  const AVInputFormat* forced = sequence ? Av().av_find_input_format(kSequenceDemuxer) : nullptr;
  AVFormatContext* f = nullptr;
  const int opened = Av().avformat_open_input(&f, path.c_str(), forced, &options);
  Av().av_dict_free(&options);
  if (opened < 0) {
    error = "The file cannot be read or is of no known kind.";
    return false;
  }
  format.reset(f);
  // The library's own check, asked for above, checked again here: what
  // was opened is one of ours.
  if (!f->iformat || !NamedIn(f->iformat->name, allowed)) {
    format.reset();
    error = "The file cannot be read or is of no known kind.";
    return false;
  }
  if (Av().avformat_find_stream_info(f, nullptr) < 0) {
    error = "The file's streams cannot be read.";
    return false;
  }
  return true;
}

bool OpenDecoder(AVStream* stream, CodecPtr& codec) {
  const AVCodec* decoder = Av().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) return false;
  codec.reset(Av().avcodec_alloc_context3(decoder));
  if (!codec || Av().avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) return false;
  codec->thread_count = 1;
  return Av().avcodec_open2(codec.get(), decoder, nullptr) >= 0;
}

}  // namespace

namespace {

// One mpg123 decoding of MP3 frames in memory: `take` gets the interleaved
// samples as they come (false from it ends the decoding), after `rate` and
// `channels` were set. Whether a sound of one or two channels decoded.
bool DecodeMp3Run(const BYTE* data, size_t size, bool gapless, const std::atomic<bool>* stop, int& rate,
                  int& channels, const std::function<bool(const short*, size_t)>& take) {
  rate = channels = 0;
  int error = 0;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  if (!h) return false;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Always at the frames' own rate: the library's reduced-rate synthesis
  // has no vector code, and a half-rate decoding took longer than a full one.
  if (!gapless) mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  // Every rate and channel count, as 16-bit samples.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  bool ok = mpg123_open_feed(h) == MPG123_OK && mpg123_feed(h, data, size) == MPG123_OK;
  std::vector<unsigned char> buffer(1 << 16);
  bool started = false, any = false;
  while (ok) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      ok = false;
      break;
    }
    size_t done = 0;
    const int r = mpg123_read(h, buffer.data(), buffer.size(), &done);
    if (r == MPG123_NEW_FORMAT) {
      long newRate = 0;
      int newChannels = 0, encoding = 0;
      mpg123_getformat(h, &newRate, &newChannels, &encoding);
      if (started && (newRate != rate || newChannels != channels)) break;  // a change of format ends the sound
      rate = int(newRate);
      channels = newChannels;
      started = true;
      continue;
    }
    if (done / 2 >= size_t(std::max(1, channels)) && channels >= 1 && channels <= 2) {
      any = true;
      if (!take(reinterpret_cast<const short*>(buffer.data()), done / 2 / size_t(channels))) break;
    }
    if (r == MPG123_OK) continue;
    if (r != MPG123_NEED_MORE && r != MPG123_DONE) ok = any;
    break;
  }
  mpg123_delete(h);
  return started && ok && any && channels >= 1 && channels <= 2;
}

struct SMp3Frame {
  size_t offset;
  int samples;  // per channel
  int rate;
  int channels;
};

// The layer III frames from the start of the bytes, while their headers
// follow one another; empty when the bytes do not start with one.
std::vector<SMp3Frame> WalkMp3Frames(const BYTE* p, size_t size) {
  static const int kBitRates[2][15] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  static const int kRates[3] = {44100, 48000, 32000};
  std::vector<SMp3Frame> frames;
  size_t at = 0;
  while (at + 4 <= size) {
    const BYTE* h = p + at;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) break;  // layer III only
    const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int bitIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) break;
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitRate = kBitRates[mpeg1 ? 1 : 0][bitIndex] * 1000;
    const size_t length = size_t((mpeg1 ? 144 : 72) * bitRate / rate + ((h[2] >> 1) & 1));
    if (length < 4 || at + length > size) break;
    frames.push_back({at, mpeg1 ? 1152 : 576, rate, (h[3] >> 6) == 3 ? 1 : 2});
    at += length;
  }
  return frames;
}

}  // namespace

namespace {

// One decoding from the start, the samples handed on as they come.
bool StreamMp3Whole(const BYTE* data, size_t size, IMp3SampleSink& sink, size_t& frames,
                    const std::atomic<bool>* stop) {
  frames = 0;
  int rate = 0, channels = 0;
  bool begun = false;
  const bool ok = DecodeMp3Run(data, size, true, stop, rate, channels, [&](const short* samples, size_t n) {
    if (!begun) sink.Begin(rate, channels, 0, false);
    begun = true;
    sink.Take(frames, samples, n);
    frames += n;
    return true;
  });
  return ok && !(stop && stop->load());
}

// Keeps the samples whole.
class CMp3Collector : public IMp3SampleSink {
 public:
  explicit CMp3Collector(SDecodedAudio& out) : m_out(out) {}
  void Begin(int rate, int channels, size_t maxFrames, bool) override {
    m_out.rate = rate;
    m_out.channels = channels;
    m_out.samples.clear();
    // Room for all when the length is known: the pieces write into their
    // own places, and nothing grows (and copies) on the way.
    m_out.samples.resize(maxFrames * size_t(channels));
  }
  void Take(size_t firstFrame, const short* samples, size_t frames) override {
    const size_t at = firstFrame * size_t(m_out.channels), n = frames * size_t(m_out.channels);
    if (at == m_out.samples.size()) {
      m_out.samples.insert(m_out.samples.end(), samples, samples + n);
      return;
    }
    if (at + n > m_out.samples.size()) m_out.samples.resize(at + n);
    std::memcpy(m_out.samples.data() + at, samples, n * sizeof(short));
  }

 private:
  SDecodedAudio& m_out;
};

}  // namespace

bool StreamMp3Bytes(const BYTE* data, size_t size, IMp3SampleSink& sink, size_t& frameCount, int threads,
                    const std::atomic<bool>* stop) {
  frameCount = 0;
  static const bool ready = mpg123_init() == MPG123_OK;
  if (!ready || !data || size == 0) return false;
  // Long sounds decode in pieces at once, one thread each: a piece starts
  // some frames early, so that the bit reservoir and the filter banks hold
  // what they would have held, and drops what those frames gave.
  constexpr size_t kWarmUp = 12, kLeastPerPiece = 400;
  if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  const std::vector<SMp3Frame> frames = threads > 1 ? WalkMp3Frames(data, size) : std::vector<SMp3Frame>();
  size_t pieces = std::min<size_t>(size_t(threads), frames.size() / kLeastPerPiece);
  for (size_t i = 1; pieces > 1 && i < frames.size(); ++i)
    if (frames[i].samples != frames[0].samples || frames[i].rate != frames[0].rate ||
        frames[i].channels != frames[0].channels)
      pieces = 1;
  if (pieces < 2) return StreamMp3Whole(data, size, sink, frameCount, stop);
  const size_t perFrame = size_t(frames[0].samples), total = frames.size() * perFrame;
  std::vector<size_t> first(pieces + 1), given(pieces, 0);
  for (size_t k = 0; k <= pieces; ++k) first[k] = frames.size() * k / pieces;
  std::vector<char> results(pieces, 0);
  sink.Begin(frames[0].rate, frames[0].channels, total, true);
  auto run = [&](size_t k) {
    // The synthesis filter's ring of 16 turns one step per 32 samples: a
    // piece that starts where the ring stands as at the first frame rounds
    // exactly as one decoding does.
    const size_t cycle = size_t(16 / std::gcd(16, frames[0].samples / 32));
    const size_t from = k == 0 ? 0 : (first[k] - std::min(first[k], kWarmUp)) / cycle * cycle;
    const size_t begin = frames[from].offset;
    const size_t end = k + 1 == pieces ? size : frames[first[k + 1]].offset;
    // What the early frames give goes; the piece must give all of its own
    // and, but for the last, no more (the last may not pass the frames
    // counted).
    size_t drop = (first[k] - from) * perFrame;
    const size_t own = (k + 1 == pieces ? frames.size() : first[k + 1]) * perFrame - first[k] * perFrame;
    int rate = 0, channels = 0;
    bool fits = true;
    const bool ok = DecodeMp3Run(data + begin, end - begin, k == 0, stop, rate, channels,
                                 [&](const short* samples, size_t n) {
                                   if (rate != frames[0].rate || channels != frames[0].channels) return fits = false;
                                   const size_t skip = std::min(drop, n);
                                   drop -= skip;
                                   samples += skip * size_t(channels);
                                   n -= skip;
                                   if (given[k] + n > own) {
                                     if (k + 1 == pieces) fits = false;
                                     n = own - given[k];
                                   }
                                   if (n) sink.Take(first[k] * perFrame + given[k], samples, n);
                                   given[k] += n;
                                   return fits && given[k] < own;
                                 });
    results[k] = ok && fits && (given[k] == own || (k + 1 == pieces && k > 0)) ? 1 : 0;
  };
  {
    std::vector<std::thread> workers;
    for (size_t k = 1; k < pieces; ++k) workers.emplace_back(run, k);
    run(0);
    for (std::thread& t : workers) t.join();
  }
  if (stop && stop->load()) return false;
  bool ok = true;
  for (size_t k = 0; k < pieces; ++k) ok = ok && results[k];
  // Samples no piece gave would be silence that is not in the sound: one
  // decoding from the start instead.
  if (!ok) return StreamMp3Whole(data, size, sink, frameCount, stop);
  frameCount = first[pieces - 1] * perFrame + given[pieces - 1];
  return true;
}

bool DecodeMp3Bytes(const BYTE* data, size_t size, SDecodedAudio& out, int threads, const std::atomic<bool>* stop) {
  out = SDecodedAudio();
  CMp3Collector collector(out);
  size_t frames = 0;
  if (!StreamMp3Bytes(data, size, collector, frames, threads, stop)) {
    out = SDecodedAudio();
    return false;
  }
  out.samples.resize(frames * size_t(out.channels));
  out.codec = "mp3";
  return !out.samples.empty();
}

bool DecodeAudioFile(const std::string& path, SDecodedAudio& out, std::string& error, double maxSeconds) {
  out = SDecodedAudio();
  FormatPtr format;
  if (!OpenInput(path, format, error)) return false;
  const int index = Av().av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) {
    error = "The file holds no sound.";
    return false;
  }
  AVStream* stream = format->streams[index];
  CodecPtr codec;
  if (!OpenDecoder(stream, codec) || !AudioSink::Takes(codec.get())) {
    error = "The file's sound cannot be decoded.";
    return false;
  }
  AudioSink sink(codec.get(), maxSeconds);
  PacketPtr packet(Av().av_packet_alloc());
  FramePtr frame(Av().av_frame_alloc());
  AudioSink::Result ended = AudioSink::kTaken;
  auto take = [&](AVFrame* f) {
    ended = sink.Add(f, out);
    return ended == AudioSink::kTaken;
  };
  while (ended == AudioSink::kTaken && Av().av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == index && Av().avcodec_send_packet(codec.get(), packet.get()) >= 0) {
      Drain(codec.get(), frame.get(), take);
    }
    Av().av_packet_unref(packet.get());
  }
  if (ended == AudioSink::kTaken) {
    Av().avcodec_send_packet(codec.get(), nullptr);
    Drain(codec.get(), frame.get(), take);
  }
  if (ended != AudioSink::kTaken) {
    error = ended == AudioSink::kFull ? "The sound is too long." : "The file's sound cannot be decoded.";
    return false;
  }
  if (out.samples.empty()) {
    error = "The file's sound holds no samples.";
    return false;
  }
  out.codec = Av().avcodec_get_name(stream->codecpar->codec_id);
  return true;
}

namespace {

bool FindVideo(const std::string& path, FormatPtr& format, int& index, std::string& error) {
  if (!OpenInput(path, format, error)) return false;
  index = Av().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0 || (format->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    error = "The file holds no video.";
    return false;
  }
  return true;
}

void FillInfo(AVFormatContext* format, AVStream* stream, SVideoInfo& info) {
  info.width = stream->codecpar->width;
  info.height = stream->codecpar->height;
  const AVRational r = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  info.frameRate = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
  info.duration = stream->duration > 0 ? double(stream->duration) * av_q2d(stream->time_base)
                  : format->duration > 0 ? double(format->duration) / AV_TIME_BASE
                                         : 0;
  info.codec = Av().avcodec_get_name(stream->codecpar->codec_id);
}

}  // namespace

bool ProbeVideoFile(const std::string& path, SVideoInfo& info, std::string& error) {
  info = SVideoInfo();
  FormatPtr format;
  int index = -1;
  if (!FindVideo(path, format, index, error)) return false;
  FillInfo(format.get(), format->streams[index], info);
  return true;
}

bool DecodeVideoFile(const std::string& path, const VideoFrameSink& sinkFrame, SVideoInfo& info, std::string& error,
                     long long maxPixels) {
  info = SVideoInfo();
  FormatPtr format;
  int index = -1;
  if (!FindVideo(path, format, index, error)) return false;
  AVStream* stream = format->streams[index];
  FillInfo(format.get(), stream, info);
  if (info.width <= 0 || info.height <= 0 || (long long)info.width * info.height > maxPixels) {
    error = "The video's picture size is out of range.";
    return false;
  }
  CodecPtr codec;
  if (!OpenDecoder(stream, codec)) {
    error = "The file's video cannot be decoded.";
    return false;
  }
  PacketPtr packet(Av().av_packet_alloc());
  FramePtr frame(Av().av_frame_alloc());
  std::unique_ptr<SwsContext, SwsCloser> sws;
  int swsW = 0, swsH = 0, swsFormat = -1;
  std::vector<BYTE> pixels;
  bool stopped = false, failed = false;
  long long frames = 0;
  const double base = av_q2d(stream->time_base);
  const long long start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  auto take = [&](AVFrame* f) {
    if (f->width <= 0 || f->height <= 0 || (long long)f->width * f->height > maxPixels) return failed = true, false;
    if (!sws || f->width != swsW || f->height != swsH || f->format != swsFormat) {
      sws.reset(Av().sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height, AV_PIX_FMT_BGRA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr));
      swsW = f->width, swsH = f->height, swsFormat = f->format;
      if (!sws) return failed = true, false;
    }
    // Some of the scaler's converters (24-bit pictures among them) store
    // whole machine words past the last pixel: room for them at the end.
    const size_t used = size_t(f->width) * size_t(f->height) * 4;
    pixels.resize(used + 64);
    uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {f->width * 4, 0, 0, 0};
    Av().sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    for (size_t i = 3; i < used; i += 4) pixels[i] = 255;
    const long long pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : AV_NOPTS_VALUE;
    const double time = pts != AV_NOPTS_VALUE ? double(pts - start) * base
                        : info.frameRate > 0   ? double(frames) / info.frameRate
                                               : 0;
    ++frames;
    if (!sinkFrame(std::max(0.0, time), f->width, f->height, pixels.data())) return stopped = true, false;
    return true;
  };
  while (!stopped && !failed && Av().av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == index && Av().avcodec_send_packet(codec.get(), packet.get()) >= 0) {
      Drain(codec.get(), frame.get(), take);
    }
    Av().av_packet_unref(packet.get());
  }
  if (!stopped && !failed) {
    Av().avcodec_send_packet(codec.get(), nullptr);
    Drain(codec.get(), frame.get(), take);
  }
  if (failed) {
    error = "The video's picture size is out of range.";
    return false;
  }
  if (frames == 0) {
    error = "The file's video holds no pictures.";
    return false;
  }
  return true;
}

namespace {

// The compressors an AVI can carry, and which of their settings they take.
const std::vector<SVideoCompressor>& AllVideoCompressors() {
  static const std::vector<SVideoCompressor> all = {
      {kUncompressedFourCC, "Full Frames (Uncompressed)", "rawvideo", true, false, false, false},
      {MakeFourCC('F', 'M', 'P', '4'), "MPEG-4 Part 2", "mpeg4", false, true, true, true},
      {MakeFourCC('X', 'V', 'I', 'D'), "Xvid MPEG-4", "libxvid", false, true, true, true},
      {MakeFourCC('H', '2', '6', '4'), "H.264 (x264)", "libx264", false, true, true, true},
      {MakeFourCC('M', 'P', '4', '2'), "Microsoft MPEG-4 V2", "msmpeg4v2", false, true, true, true},
      {MakeFourCC('M', 'J', 'P', 'G'), "Motion JPEG", "mjpeg", false, true, false, false},
      {MakeFourCC('F', 'F', 'V', '1'), "FFV1 Lossless", "ffv1", true, false, true, false},
      {MakeFourCC('H', 'F', 'Y', 'U'), "Huffyuv Lossless", "huffyuv", true, false, false, false},
      {MakeFourCC('U', 'L', 'R', 'A'), "Ut Video", "utvideo", true, false, false, false},
      {MakeFourCC('C', 'V', 'I', 'D'), "Cinepak", "cinepak", false, false, true, false},
      {MakeFourCC('C', 'R', 'A', 'M'), "Microsoft Video 1", "msvideo1", false, false, true, false},
  };
  return all;
}

DWORD ReversedFourCC(DWORD v) {
  return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | ((v >> 24) & 0xFF);
}

// The picture format an encoder takes: with alpha when asked and it can,
// else the one nearest to 32-bit pixels.
AVPixelFormat EncoderPixelFormat(const AVCodec* encoder, bool alpha) {
  const AVPixelFormat* formats = encoder->pix_fmts;
  if (!formats) return AV_PIX_FMT_YUV420P;
  if (std::string(encoder->name) == "rawvideo") return alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
  int lost = 0;
  return Av().avcodec_find_best_pix_fmt_of_list(formats, alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, alpha ? 1 : 0, &lost);
}

// Sizes a format takes: its chroma planes may need even sizes.
bool Subsampled(AVPixelFormat f) {
  const AVPixFmtDescriptor* d = Av().av_pix_fmt_desc_get(f);
  return d && (d->log2_chroma_w || d->log2_chroma_h);
}

}  // namespace

const std::vector<SVideoCompressor>& ListVideoCompressors() {
  static const std::vector<SVideoCompressor> usable = [] {
    std::vector<SVideoCompressor> out;
    // Without the media libraries nothing encodes.
    if (!MediaLibrariesLoaded()) return out;
    for (const SVideoCompressor& c : AllVideoCompressors())
      if (Av().avcodec_find_encoder_by_name(c.encoder.c_str())) out.push_back(c);
    return out;
  }();
  return usable;
}

namespace {

// Four-letter codes compare without letter case ("xvid" is "XVID"), in
// either byte order.
DWORD UpperFourCC(DWORD v) {
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    DWORD c = (v >> shift) & 0xFF;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    out |= c << shift;
  }
  return out;
}

}  // namespace

const SVideoCompressor* FindVideoCompressor(DWORD fourcc) {
  // No code, and the other name of plain pictures, mean uncompressed.
  if (fourcc == 0 || UpperFourCC(fourcc) == MakeFourCC('R', 'G', 'B', ' ') ||
      UpperFourCC(ReversedFourCC(fourcc)) == MakeFourCC('R', 'G', 'B', ' '))
    fourcc = kUncompressedFourCC;
  const DWORD wanted = UpperFourCC(fourcc);
  for (const SVideoCompressor& c : ListVideoCompressors())
    if (c.fourcc == wanted || c.fourcc == UpperFourCC(ReversedFourCC(fourcc))) return &c;
  return nullptr;
}

std::string GetVideoCompressorName(DWORD fourcc) {
  const SVideoCompressor* c = FindVideoCompressor(fourcc);
  return c ? c->name : "<Unknown>";
}

void FitVideoFrameSize(int& width, int& height, double aspect, bool keepAspect) {
  width = std::clamp((std::max(width, 0) + 3) / 4 * 4, 4, 2048);
  if (keepAspect && aspect > 1e-10) height = int(width / aspect + 0.5);
  height = std::clamp(height, 4, 2048);
}

bool IsVideoCompressorInputSupported(DWORD fourcc, int width, int height, bool alpha, std::string* why) {
  const SVideoCompressor* c = FindVideoCompressor(fourcc);
  const auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!c) return refuse("The compressor is not installed.");
  if (width < 1 || height < 1 || width > 8192 || height > 8192) return refuse("The picture size is out of range.");
  if (alpha && !c->alpha) return refuse("The compressor cannot keep transparency.");
  const AVCodec* encoder = Av().avcodec_find_encoder_by_name(c->encoder.c_str());
  if (!encoder) return refuse("The compressor is not installed.");
  // Encoders of the early standards take only a few picture sizes.
  if (c->encoder == "cinepak" && (width % 4 || height % 4)) return refuse("Cinepak takes sizes in steps of 4.");
  if (c->encoder == "msvideo1" && (width % 4 || height % 4)) return refuse("Video 1 takes sizes in steps of 4.");
  return true;
}

struct CVideoFileWriter::State {
  std::string path, temp;
  AVFormatContext* out = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVStream* sound = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  long long next = 0;
  int soundChannels = 0;
  long long soundNext = 0;
  bool failed = false;

  bool Drain() {
    for (;;) {
      const int r = Av().avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      Av().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (Av().av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
  ~State() {
    Av().sws_freeContext(sws);
    Av().av_packet_free(&packet);
    Av().av_frame_free(&frame);
    Av().avcodec_free_context(&codec);
    if (out && out->pb) Av().avio_closep(&out->pb);
    Av().avformat_free_context(out);
  }
};

CVideoFileWriter::CVideoFileWriter() = default;

CVideoFileWriter::~CVideoFileWriter() {
  if (m_state) {
    const std::string temp = m_state->temp;
    delete m_state;
    if (!temp.empty()) std::remove(temp.c_str());
  }
}

bool CVideoFileWriter::Open(const std::string& path, int width, int height, double frameRate, std::string& error,
                            int soundRate, int soundChannels) {
  return Open(path, width, height, frameRate, SVideoEncoding(), error, soundRate, soundChannels);
}

bool CVideoFileWriter::Open(const std::string& path, int width, int height, double frameRate,
                            const SVideoEncoding& encoding, std::string& error, int soundRate, int soundChannels) {
  delete m_state;
  m_state = nullptr;
  if (!MediaLibrariesLoaded(&error)) return false;
  m_state = new State;
  State& s = *m_state;
  s.path = path;
  s.width = width;
  s.height = height;
  const AVOutputFormat* format = Av().av_guess_format(nullptr, path.c_str(), nullptr);
  if (!format) format = Av().av_guess_format("avi", nullptr, nullptr);
  const SVideoCompressor* compressor = encoding.fourcc ? FindVideoCompressor(encoding.fourcc) : nullptr;
  if (encoding.fourcc && !compressor) {
    error = "The video compressor " + GetVideoCompressorName(encoding.fourcc) + " is not installed.";
    return false;
  }
  const AVCodec* encoder = compressor ? Av().avcodec_find_encoder_by_name(compressor->encoder.c_str())
                                      : Av().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  const AVPixelFormat pixels =
      encoder ? (compressor ? EncoderPixelFormat(encoder, encoding.alpha && compressor->alpha) : AV_PIX_FMT_YUV420P)
              : AV_PIX_FMT_NONE;
  // An encoder of half-size colour planes takes even sizes; the picture is
  // padded.
  const bool even = Subsampled(pixels);
  const int w = even ? (width + 1) & ~1 : width, h = even ? (height + 1) & ~1 : height;
  if (width < 1 || height < 1 || width > 8192 || height > 8192 || frameRate <= 0 || !format || !encoder ||
      Av().avformat_alloc_output_context2(&s.out, format, nullptr, path.c_str()) < 0) {
    error = "The video file cannot be made.";
    return false;
  }
  s.codec = Av().avcodec_alloc_context3(encoder);
  s.stream = Av().avformat_new_stream(s.out, nullptr);
  const int fps = std::max(1, int(std::lround(frameRate * 1000)));
  s.codec->width = w;
  s.codec->height = h;
  s.codec->time_base = AVRational{1000, fps};
  s.codec->framerate = AVRational{fps, 1000};
  s.codec->pix_fmt = pixels;
  s.codec->gop_size = 12;
  s.codec->bit_rate = 2000000;
  s.codec->thread_count = 1;
  if (compressor) {
    // A data rate rules the size; else a quality, from the worst (0) to the
    // best (10000) the encoder's scale has.
    if (compressor->keyFrames && encoding.keyFrameRate > 0) s.codec->gop_size = encoding.keyFrameRate;
    if (compressor->dataRate && encoding.dataRate > 0) {
      s.codec->bit_rate = int64_t(encoding.dataRate) * 1024 * 8;
    } else if (compressor->quality && encoding.quality >= 0) {
      const int q = std::clamp(31 - int(std::lround(std::min(encoding.quality, 10000) * 29.0 / 10000)), 2, 31);
      s.codec->flags |= AV_CODEC_FLAG_QSCALE;
      s.codec->global_quality = FF_QP2LAMBDA * q;
      s.codec->qmin = s.codec->qmax = q;
      s.codec->bit_rate = 0;
    }
    if (std::string(encoder->name) == "mjpeg") s.codec->color_range = AVCOL_RANGE_JPEG;
    if (std::string(encoder->name) == "rawvideo") s.codec->bit_rate = 0;
  }
  if (s.out->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  s.frame = Av().av_frame_alloc();
  s.packet = Av().av_packet_alloc();
  if (!s.stream || Av().avcodec_open2(s.codec, encoder, nullptr) < 0 ||
      Av().avcodec_parameters_from_context(s.stream->codecpar, s.codec) < 0) {
    error = "The video encoder cannot be opened.";
    return false;
  }
  s.stream->time_base = s.codec->time_base;
  if (soundRate > 0) {
    // Sound goes in as it is: 16-bit PCM needs no encoder.
    if (soundRate > 192000 || soundChannels < 1 || soundChannels > 2 || !(s.sound = Av().avformat_new_stream(s.out, nullptr))) {
      error = "The video file cannot be made.";
      return false;
    }
    AVCodecParameters* p = s.sound->codecpar;
    p->codec_type = AVMEDIA_TYPE_AUDIO;
    p->codec_id = AV_CODEC_ID_PCM_S16LE;
    p->format = AV_SAMPLE_FMT_S16;
    p->sample_rate = soundRate;
    Av().av_channel_layout_default(&p->ch_layout, soundChannels);
    p->bits_per_coded_sample = 16;
    p->block_align = soundChannels * 2;
    p->bit_rate = int64_t(soundRate) * soundChannels * 16;
    s.sound->time_base = AVRational{1, soundRate};
    s.soundChannels = soundChannels;
  }
  s.frame->format = s.codec->pix_fmt;
  s.frame->width = w;
  s.frame->height = h;
  s.sws = Av().sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, pixels, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // The file is written under a new name of its own beside the target
  // (made exclusively: a link planted under a fixed name would take the
  // video elsewhere), renamed over it when complete.
  if (s.sws) {
    const int fd = CreateUniqueTempBeside(path, ".part", s.temp);
    if (fd < 0) s.temp.clear();
    else ::close(fd);
  }
  if (!s.sws || s.temp.empty() || Av().av_frame_get_buffer(s.frame, 0) < 0 ||
      Av().avio_open(&s.out->pb, s.temp.c_str(), AVIO_FLAG_WRITE) < 0 ||
      Av().avformat_write_header(s.out, nullptr) < 0) {
    error = "The video file cannot be written: " + path;
    return false;
  }
  return true;
}

bool CVideoFileWriter::AddPicture(const BYTE* bgra, int stride) {
  if (!m_state || m_state->failed || !bgra) return false;
  State& s = *m_state;
  const int w = s.codec->width, h = s.codec->height;
  // The picture in an even-sized copy, its last row and column repeated.
  std::vector<BYTE> padded(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    const BYTE* row = bgra + size_t(std::min(y, s.height - 1)) * size_t(stride) * 4;
    BYTE* dst = &padded[size_t(y) * size_t(w) * 4];
    std::memcpy(dst, row, size_t(s.width) * 4);
    if (w > s.width) std::memcpy(dst + size_t(s.width) * 4, row + size_t(s.width - 1) * 4, 4);
  }
  const uint8_t* src[1] = {padded.data()};
  const int srcStride[1] = {w * 4};
  if (Av().av_frame_make_writable(s.frame) < 0) return s.failed = true, false;
  Av().sws_scale(s.sws, src, srcStride, 0, h, s.frame->data, s.frame->linesize);
  s.frame->pts = s.next++;
  if (Av().avcodec_send_frame(s.codec, s.frame) < 0 || !s.Drain()) return s.failed = true, false;
  return true;
}

bool CVideoFileWriter::AddSound(const short* samples, size_t frames) {
  if (!m_state || m_state->failed || !m_state->sound) return false;
  State& s = *m_state;
  if (frames == 0) return true;
  const size_t bytes = frames * size_t(s.soundChannels) * 2;
  if (!samples || bytes > size_t(1) << 30) return false;
  AVPacket* p = Av().av_packet_alloc();
  if (!p || Av().av_new_packet(p, int(bytes)) < 0) {
    Av().av_packet_free(&p);
    return s.failed = true, false;
  }
  for (size_t i = 0; i < frames * size_t(s.soundChannels); ++i) {
    p->data[2 * i] = uint8_t(uint16_t(samples[i]));
    p->data[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  p->pts = p->dts = s.soundNext;
  p->duration = int64_t(frames);
  p->stream_index = s.sound->index;
  s.soundNext += int64_t(frames);
  const bool ok = Av().av_interleaved_write_frame(s.out, p) >= 0;
  Av().av_packet_free(&p);
  if (!ok) s.failed = true;
  return ok;
}

bool CVideoFileWriter::Close(std::string& error) {
  if (!m_state) {
    error = "No video file is open.";
    return false;
  }
  State& s = *m_state;
  bool ok = !s.failed && s.next > 0;
  if (ok) {
    Av().avcodec_send_frame(s.codec, nullptr);
    ok = s.Drain() && Av().av_write_trailer(s.out) == 0;
  }
  if (s.out->pb) ok = Av().avio_closep(&s.out->pb) == 0 && ok;
  const std::string temp = s.temp, path = s.path;
  delete m_state;
  m_state = nullptr;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "The video file cannot be written: " + path;
    return false;
  }
  return true;
}


namespace {

// Uncompressed rows of an AVI stream: 24 or 32 bits, rows padded to 4 bytes.
bool ReadDibRows(const SStoredVideoFormat& format, const BYTE* data, size_t size, std::vector<BYTE>& bgra) {
  const int w = format.width, h = format.height, bytes = format.bitCount / 8;
  if (bytes != 3 && bytes != 4) return false;
  const size_t stride = (size_t(w) * size_t(bytes) + 3) & ~size_t(3);
  if (size < stride * size_t(h)) return false;
  bgra.assign(size_t(w) * size_t(h) * 4, 255);
  for (int y = 0; y < h; ++y) {
    const BYTE* row = data + stride * size_t(format.topDown ? y : h - 1 - y);
    BYTE* out = &bgra[size_t(y) * size_t(w) * 4];
    for (int x = 0; x < w; ++x) {
      out[x * 4] = row[x * bytes];
      out[x * 4 + 1] = row[x * bytes + 1];
      out[x * 4 + 2] = row[x * bytes + 2];
    }
  }
  return true;
}

// The decoder of a stored codec tag and a context for it; none (with the
// reason in `error`) when the tag names no codec known here.
static CodecPtr DecoderOfTag(const AVCodecTag* const* tables, DWORD fourcc, const std::string& kind,
                             const AVCodec*& decoder, std::string& error) {
  const AVCodecID id = Av().av_codec_get_id(tables, unsigned(fourcc));
  decoder = id == AV_CODEC_ID_NONE ? nullptr : Av().avcodec_find_decoder(id);
  if (!decoder) {
    error = "The " + kind + "'s codec is not known here.";
    return CodecPtr();
  }
  CodecPtr codec(Av().avcodec_alloc_context3(decoder));
  if (!codec) error = "The " + kind + " cannot be decoded.";
  return codec;
}

// The codec's own header from the file (its extradata), padded as the
// decoders read past its end; an implausibly large one is left out.
static void GiveCodecHeader(AVCodecContext* codec, const std::vector<uint8_t>& header) {
  if (header.empty() || header.size() >= (1u << 20)) return;
  auto* extra = static_cast<uint8_t*>(Av().av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!extra) return;
  std::memcpy(extra, header.data(), header.size());
  codec->extradata = extra;
  codec->extradata_size = int(header.size());
}


}  // namespace

bool DecodeStoredVideo(const SStoredVideoFormat& format, const std::vector<std::pair<const BYTE*, size_t>>& samples,
                       std::vector<BYTE>& bgra, int& width, int& height, std::string& error, long long maxPixels) {
  bgra.clear();
  width = height = 0;
  if (samples.empty()) {
    error = "The video holds no pictures.";
    return false;
  }
  if (format.width < 0 || format.height < 0 || (long long)format.width * format.height > maxPixels) {
    error = "The video's picture size is out of range.";
    return false;
  }
  if (!format.quickTime && format.fourcc == 0) {
    if (format.width <= 0 || format.height <= 0 ||
        !ReadDibRows(format, samples.back().first, samples.back().second, bgra)) {
      bgra.clear();
      error = "The video's uncompressed pictures are damaged.";
      return false;
    }
    width = format.width;
    height = format.height;
    return true;
  }
  if (!MediaLibrariesLoaded(&error)) return false;
  const AVCodecTag* const tables[] = {
      format.quickTime ? Av().avformat_get_mov_video_tags() : Av().avformat_get_riff_video_tags(), nullptr};
  const AVCodec* decoder = nullptr;
  CodecPtr codec = DecoderOfTag(tables, format.fourcc, "video", decoder, error);
  if (!codec) return false;
  codec->width = format.width;
  codec->height = format.height;
  codec->bits_per_coded_sample = format.bitCount;
  codec->codec_tag = unsigned(format.fourcc);
  codec->thread_count = 1;
  GiveCodecHeader(codec.get(), format.extradata);
  if (Av().avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    error = "The video cannot be decoded.";
    return false;
  }
  PacketPtr packet(Av().av_packet_alloc());
  FramePtr frame(Av().av_frame_alloc());
  bool failed = false;
  auto take = [&](AVFrame* f) {
    if (f->width <= 0 || f->height <= 0 || (long long)f->width * f->height > maxPixels) return failed = true, false;
    std::unique_ptr<SwsContext, SwsCloser> sws(Av().sws_getContext(f->width, f->height, AVPixelFormat(f->format),
                                                                   f->width, f->height, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                                                   nullptr, nullptr, nullptr));
    if (!sws) return failed = true, false;
    // Room for converters that store whole words past the last pixel.
    const size_t used = size_t(f->width) * size_t(f->height) * 4;
    bgra.assign(used + 64, 0);
    uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {f->width * 4, 0, 0, 0};
    Av().sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    bgra.resize(used);
    for (size_t i = 3; i < used; i += 4) bgra[i] = 255;
    width = f->width;
    height = f->height;
    return true;
  };
  for (const auto& [data, size] : samples) {
    if (!data || size == 0 || size > (1u << 28)) continue;
    if (!packet || Av().av_new_packet(packet.get(), int(size)) < 0) break;
    std::memcpy(packet->data, data, size);
    const int sent = Av().avcodec_send_packet(codec.get(), packet.get());
    Av().av_packet_unref(packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
    if (Drain(codec.get(), frame.get(), take) < 0 || failed) break;
  }
  if (!failed) {
    Av().avcodec_send_packet(codec.get(), nullptr);
    Drain(codec.get(), frame.get(), take);
  }
  if (failed || width <= 0 || bgra.empty()) {
    bgra.clear();
    width = height = 0;
    error = "The video's pictures do not decode.";
    return false;
  }
  return true;
}

bool DecodeStoredAudio(const SStoredAudioFormat& format, const std::vector<std::pair<const BYTE*, size_t>>& samples,
                       SDecodedAudio& out, std::string& error, double maxSeconds) {
  out = SDecodedAudio();
  if (samples.empty()) {
    error = "The sound holds no samples.";
    return false;
  }
  if (format.channels < 1 || format.channels > 8 || format.rate <= 0 || format.rate > 384000) {
    error = "The sound's format is out of range.";
    return false;
  }
  if (!MediaLibrariesLoaded(&error)) return false;
  const AVCodecTag* const tables[] = {Av().avformat_get_mov_audio_tags(), nullptr};
  const AVCodec* decoder = nullptr;
  CodecPtr codec = DecoderOfTag(tables, format.fourcc, "sound", decoder, error);
  if (!codec) return false;
  codec->sample_rate = format.rate;
  Av().av_channel_layout_default(&codec->ch_layout, format.channels);
  codec->bits_per_coded_sample = format.bits;
  codec->codec_tag = unsigned(format.fourcc);
  codec->thread_count = 1;
  GiveCodecHeader(codec.get(), format.extradata);
  if (Av().avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    error = "The sound cannot be decoded.";
    return false;
  }
  // The decoder knows the stream's layout only once it decoded a frame:
  // the sink takes it from the first.
  AudioSink sink(codec.get(), maxSeconds);
  bool failed = false;
  auto take = [&](AVFrame* f) {
    if (sink.Add(f, out) == AudioSink::kTaken) return true;
    return failed = true, false;
  };
  PacketPtr packet(Av().av_packet_alloc());
  FramePtr frame(Av().av_frame_alloc());
  for (const auto& [data, size] : samples) {
    if (!data || size == 0 || size > (1u << 28)) continue;
    if (!packet || Av().av_new_packet(packet.get(), int(size)) < 0) break;
    std::memcpy(packet->data, data, size);
    const int sent = Av().avcodec_send_packet(codec.get(), packet.get());
    Av().av_packet_unref(packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
    if (Drain(codec.get(), frame.get(), take) < 0 || failed) break;
  }
  if (!failed) {
    Av().avcodec_send_packet(codec.get(), nullptr);
    Drain(codec.get(), frame.get(), take);
  }
  if (failed || out.samples.empty()) {
    out = SDecodedAudio();
    error = "The sound's samples do not decode.";
    return false;
  }
  out.codec = Av().avcodec_get_name(decoder->id);
  return true;
}
