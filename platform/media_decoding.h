// Decoding of sound and video files and of MP3 in memory: our layer over
// the system's media libraries (FFmpeg), so that the media subsystem sees
// decoded samples and pictures and no library types.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

struct SVideoEncoding;

struct SDecodedAudio {
  int rate = 0;
  int channels = 0;
  // Bits per sample the source stored (8 for 8-bit PCM, else 16).
  int sourceBits = 16;
  // Interleaved 16-bit samples, one or two channels (more are mixed down).
  std::vector<short> samples;
  std::string codec;
};

struct SVideoInfo {
  int width = 0, height = 0;
  double frameRate = 0;
  double duration = 0;
  std::string codec;
};

// MP3 frames in memory to 16-bit samples; false when nothing decodes. A
// long sound is decoded in pieces on up to `threads` threads (0: one per
// processor, at most 8), with the same samples as one decoding gives.
// When `stop` is given and becomes true the decoding ends soon, answering
// false (a worker whose result is no longer wanted).
bool DecodeMp3Bytes(const BYTE* data, size_t size, SDecodedAudio& out, int threads = 0,
                    const std::atomic<bool>* stop = nullptr);

// Where MP3 samples go as they are decoded, without being kept whole.
class IMp3SampleSink {
 public:
  virtual ~IMp3SampleSink() = default;
  // Before the first samples, and again when the decoding starts over:
  // the format, an upper bound of the sample frames to come (0: unknown),
  // and whether Take is called from several threads at once (each for its
  // own span of the sound).
  virtual void Begin(int rate, int channels, size_t maxFrames, bool concurrent) = 0;
  // Interleaved samples starting at sample frame `firstFrame` of the sound.
  virtual void Take(size_t firstFrame, const short* samples, size_t frames) = 0;
};

// MP3 frames in memory decoded as DecodeMp3Bytes decodes them, the samples
// handed to `sink` as they come; `frames` is the number of sample frames of
// the sound. False as DecodeMp3Bytes answers false.
bool StreamMp3Bytes(const BYTE* data, size_t size, IMp3SampleSink& sink, size_t& frames, int threads = 0,
                    const std::atomic<bool>* stop = nullptr);

// A file name with a run of '#' in its name (not its folder) names
// numbered image files: the run becomes a counter of that many digits, as
// the media library reads it (img###.bmp: img000.bmp or img001.bmp, then
// on). A file that really has that name is read as it is. Every opener of
// this file takes such names.
std::string MediaSequencePattern(const std::string& path, int* digits = nullptr);

// The sound of a file, decoded. False with a reason when the file cannot be
// read, holds no sound, or its sound cannot be decoded. `maxSeconds` bounds
// what is decoded (a hostile length cannot exhaust memory).
bool DecodeAudioFile(const std::string& path, SDecodedAudio& out, std::string& error, double maxSeconds = 3600);

// Whether a file holds a video stream, and its size and rate (false when
// it holds none or cannot be read).
bool ProbeVideoFile(const std::string& path, SVideoInfo& info, std::string& error);

// Decodes the video of a file frame by frame into 32-bit pixels (bytes blue,
// green, red, 255; rows top down, `width` * 4 bytes each) at the stream's
// size; `frame` answers false to stop. False with a reason when the file
// holds no decodable video or a frame is larger than `maxPixels`.
using VideoFrameSink = std::function<bool(double time, int width, int height, const BYTE* bgra)>;
bool DecodeVideoFile(const std::string& path, const VideoFrameSink& frame, SVideoInfo& info, std::string& error,
                     long long maxPixels = 4096LL * 4096LL);

// A video stream that a movie kept sample by sample, with the description
// its container gave: the codec's four-character code as the container
// names it (an AVI stream's compression, or with `quickTime` a QuickTime
// sample description's data format; the file's four bytes read
// little-endian), the picture size, the bits per pixel and the codec's own
// header bytes. Compression 0 of an AVI stream is uncompressed rows
// (bottom-up unless `topDown`) of 24 or 32 bits.
struct SStoredVideoFormat {
  DWORD fourcc = 0;
  bool quickTime = false;
  int width = 0, height = 0, bitCount = 0;
  bool topDown = false;
  std::vector<BYTE> extradata;
};
// Decodes the samples in order (the first a key frame) and answers the
// picture of the last as 32-bit pixels (blue, green, red, 255; rows top
// down). False with a reason when the codec is unknown here, a picture is
// larger than `maxPixels` or nothing decodes.
bool DecodeStoredVideo(const SStoredVideoFormat& format, const std::vector<std::pair<const BYTE*, size_t>>& samples,
                       std::vector<BYTE>& bgra, int& width, int& height, std::string& error,
                       long long maxPixels = 4096LL * 4096LL);

// A sound stream that a movie kept sample by sample from a QuickTime file:
// its sample description's data format (the file's four bytes read
// little-endian), channels, rate and sample size, and the codec's own
// header bytes.
struct SStoredAudioFormat {
  DWORD fourcc = 0;
  int channels = 0, rate = 0, bits = 0;
  std::vector<BYTE> extradata;
};
// Decodes the samples in order into 16-bit samples of at most two
// channels. False with a reason when the codec is unknown here, the sound
// is longer than `maxSeconds` or nothing decodes.
bool DecodeStoredAudio(const SStoredAudioFormat& format, const std::vector<std::pair<const BYTE*, size_t>>& samples,
                       SDecodedAudio& out, std::string& error, double maxSeconds = 3600);

// A video file written picture by picture (MPEG-4 in AVI, or what the
// extension names): pictures of 32-bit pixels (blue, green, red, alpha,
// rows top down). The file appears at its path only when Close succeeds; a
// file already there is replaced then and not before.
class CVideoFileWriter {
 public:
  CVideoFileWriter();
  ~CVideoFileWriter();
  CVideoFileWriter(const CVideoFileWriter&) = delete;
  CVideoFileWriter& operator=(const CVideoFileWriter&) = delete;
  // With `soundRate` above 0 the file carries a sound stream too: 16-bit
  // PCM of `soundChannels` channels (1 or 2) at that rate.
  bool Open(const std::string& path, int width, int height, double frameRate, std::string& error, int soundRate = 0,
            int soundChannels = 2);
  bool Open(const std::string& path, int width, int height, double frameRate, const SVideoEncoding& encoding,
            std::string& error, int soundRate = 0, int soundChannels = 2);
  // One picture of the size opened, its rows `stride` pixels apart.
  bool AddPicture(const BYTE* bgra, int stride);
  // Interleaved 16-bit samples, following the sound already added.
  bool AddSound(const short* samples, size_t frames);
  bool Close(std::string& error);

 private:
  struct State;
  State* m_state = nullptr;
};

// The video compressors an AVI export can use: the encoders of the media
// library that this build has, each under the four-character code that an
// AVI names it by. Codes are kept as the movie keeps them ('D' in the top
// byte); the reversed order that other programs store is found too.
struct SVideoCompressor {
  DWORD fourcc = 0;
  std::string name;
  std::string encoder;  // the media library's encoder
  bool alpha = false;      // keeps transparency
  bool quality = false;    // takes a quality
  bool keyFrames = false;  // takes a key frame interval
  bool dataRate = false;   // takes a data rate
};
constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return (DWORD(BYTE(a)) << 24) | (DWORD(BYTE(b)) << 16) | (DWORD(BYTE(c)) << 8) | DWORD(BYTE(d));
}
constexpr DWORD kUncompressedFourCC = MakeFourCC('D', 'I', 'B', ' ');
// Every compressor this build can encode with, in the order a list shows.
const std::vector<SVideoCompressor>& ListVideoCompressors();
// The compressor of a code, in either byte order and any letter case (0 and
// "RGB " are the uncompressed one); null when this build has none.
const SVideoCompressor* FindVideoCompressor(DWORD fourcc);
// Its name, or "<Unknown>".
std::string GetVideoCompressorName(DWORD fourcc);
// The frame a compressor is offered for a requested size: the width
// raised to a multiple of 4, the height from the aspect ratio (width /
// height) when `keepAspect`, both within 4..2048.
void FitVideoFrameSize(int& width, int& height, double aspect, bool keepAspect);
// Whether the compressor takes pictures of that size (and with alpha kept
// when `alpha`): false with the reason when it does not.
bool IsVideoCompressorInputSupported(DWORD fourcc, int width, int height, bool alpha, std::string* why = nullptr);

// How a video file is encoded. `fourcc` 0 is MPEG-4 at a fixed rate;
// `quality` 0..10000 (-1: the encoder's own), `keyFrameRate` a key frame
// every that many frames (0: the encoder's own), `dataRate` kilobytes per
// second (0: none), each where the compressor takes it; `alpha` keeps the
// pictures' transparency where it can.
struct SVideoEncoding {
  DWORD fourcc = 0;
  int quality = -1;
  int keyFrameRate = 0;
  int dataRate = 0;
  bool alpha = false;
};
