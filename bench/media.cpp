// Media speed goals: screen video of 10 s at 320x240 (25 pictures a second)
// decoded and encoded, a 5-minute MP3 file imported, and the waveform of a
// 5-minute sound (how long a window waits for it, and how long it takes).
#include <benchmark/benchmark.h>
#include <lame/lame.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/media_h263_decoder.h"
#include "media/h263_encoder.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/media_screen_video.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kPictures = 250;

// A moving picture: gradients with a square that moves.
std::vector<BYTE> Picture(int index) {
  std::vector<BYTE> p(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* q = &p[(size_t(y) * kWidth + size_t(x)) * 4];
      const bool square = x >= index % kWidth && x < index % kWidth + 40 && y >= 80 && y < 120;
      q[0] = BYTE(square ? 20 : x * 255 / kWidth);
      q[1] = BYTE(square ? 200 : y * 255 / kHeight);
      q[2] = BYTE((x ^ y) & 0x3F);
      q[3] = 255;
    }
  }
  return p;
}

const std::vector<std::vector<BYTE>>& Pictures() {
  static const auto pictures = [] {
    std::vector<std::vector<BYTE>> v;
    for (int i = 0; i < kPictures; ++i) v.push_back(Picture(i));
    return v;
  }();
  return pictures;
}

const std::vector<std::vector<BYTE>>& Packets() {
  static const auto packets = [] {
    std::vector<std::vector<BYTE>> v;
    CScreenVideoEncoder encoder(64, 64);
    for (int i = 0; i < kPictures; ++i) {
      std::vector<BYTE> packet;
      encoder.Encode(Pictures()[size_t(i)].data(), kWidth, kHeight, i % 25 == 0, packet);
      v.push_back(packet);
    }
    return v;
  }();
  return packets;
}

void BM_ScreenVideoDecode10s320x240(benchmark::State& state) {
  const auto& packets = Packets();
  for (auto _ : state) {
    CScreenVideoDecoder decoder;
    for (const auto& p : packets) decoder.Decode(p.data(), p.size());
    benchmark::DoNotOptimize(decoder.GetPicture().data());
  }
}
BENCHMARK(BM_ScreenVideoDecode10s320x240)->Unit(benchmark::kMillisecond);

void BM_ScreenVideoEncode10s320x240(benchmark::State& state) {
  const auto& pictures = Pictures();
  std::vector<BYTE> packet;
  for (auto _ : state) {
    CScreenVideoEncoder encoder(64, 64);
    for (int i = 0; i < kPictures; ++i) encoder.Encode(pictures[size_t(i)].data(), kWidth, kHeight, i % 25 == 0, packet);
    benchmark::DoNotOptimize(packet.data());
  }
}
BENCHMARK(BM_ScreenVideoEncode10s320x240)->Unit(benchmark::kMillisecond);

SH263Settings H263Settings() {
  SH263Settings s;
  s.width = kWidth;
  s.height = kHeight;
  s.keyInterval = 25;
  s.totalFrames = kPictures;
  s.quality = 80;
  return s;
}

const std::vector<std::vector<BYTE>>& H263Packets() {
  static const auto packets = [] {
    std::vector<std::vector<BYTE>> v;
    CH263FrameEncoder encoder(H263Settings());
    for (int i = 0; i < kPictures; ++i) {
      std::vector<BYTE> packet;
      bool key = false;
      encoder.Encode(Pictures()[size_t(i)].data(), key, packet);
      v.push_back(packet);
    }
    return v;
  }();
  return packets;
}

// Goal: 10 s of 320x240 Sorenson H.263 decoded within 0.5 s.
void BM_H263Decode10s320x240(benchmark::State& state) {
  const auto& packets = H263Packets();
  std::vector<BYTE> picture;
  for (auto _ : state) {
    CH263Decoder decoder;
    for (const auto& p : packets) decoder.Decode(p.data(), p.size());
    benchmark::DoNotOptimize(decoder.GetY());
  }
}
BENCHMARK(BM_H263Decode10s320x240)->Unit(benchmark::kMillisecond);

// Goal: the same encoded within 2 s (quality mode, its quantiser search
// included).
void BM_H263Encode10s320x240(benchmark::State& state) {
  const auto& pictures = Pictures();
  std::vector<BYTE> packet;
  for (auto _ : state) {
    CH263FrameEncoder encoder(H263Settings());
    for (int i = 0; i < kPictures; ++i) {
      bool key = false;
      encoder.Encode(pictures[size_t(i)].data(), key, packet);
    }
    benchmark::DoNotOptimize(packet.data());
  }
}
BENCHMARK(BM_H263Encode10s320x240)->Unit(benchmark::kMillisecond);

// Five minutes of 44.1 kHz stereo sound.
const std::vector<short>& FiveMinutes() {
  static const auto pcm = [] {
    const int frames = 44100 * 300;
    std::vector<short> v(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
      v[size_t(2 * i)] = short(9000 * std::sin(i / 20.0));
      v[size_t(2 * i + 1)] = short(7000 * std::sin(i / 31.0));
    }
    return v;
  }();
  return pcm;
}

// The same as an MP3 file of 128 kbit/s, written once.
const std::string& FiveMinuteMp3() {
  static const std::string path = [] {
    const std::vector<short>& pcm = FiveMinutes();
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    const int frames = int(pcm.size() / 2);
    std::vector<unsigned char> out(size_t(frames) + 65536);
    int n = lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.data()), frames, out.data(), int(out.size()));
    n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    lame_close(lame);
    const std::string file = "/tmp/kovrin-bench-five-minutes.mp3";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), n);
    return file;
  }();
  return path;
}

void BM_ImportFiveMinuteMp3(benchmark::State& state) {
  const std::string& path = FiveMinuteMp3();
  for (auto _ : state) {
    CMediaObj media;
    benchmark::DoNotOptimize(OpenMediaFile(media, path, false));
    if (media.GetSampleCount() < 44100 * 299) state.SkipWithError("the file did not import");
  }
}
BENCHMARK(BM_ImportFiveMinuteMp3)->Unit(benchmark::kMillisecond);

void BM_WaveformOfFiveMinutes(benchmark::State& state) {
  const std::vector<short>& pcm = FiveMinutes();
  CMediaObj media;
  media.OpenPcm(pcm.data(), int(pcm.size() / 2), 44100, 2, 2);
  for (auto _ : state) {
    state.PauseTiming();
    media.ReleaseCaches(false);
    (void)media.GetDecodedPcm();  // the decoding is outside the waveform
    state.ResumeTiming();
    benchmark::DoNotOptimize(media.GetWaveformLows().size());
  }
}
BENCHMARK(BM_WaveformOfFiveMinutes)->Unit(benchmark::kMillisecond);

// The waveform of a 5-minute MP3 made whole, its decoding included (in
// pieces on several threads, the samples taken into the picture as they
// are decoded, never kept whole).
void BM_WaveformOfFiveMinuteMp3(benchmark::State& state) {
  const std::string& path = FiveMinuteMp3();
  CMediaObj media;
  OpenMediaFile(media, path, false);
  for (auto _ : state) {
    media.ReleaseCaches(false);
    benchmark::DoNotOptimize(media.GetWaveformLows().size());
  }
}
// The decoding runs on several threads: the CPU column counts them all.
BENCHMARK(BM_WaveformOfFiveMinuteMp3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Goal: a window showing the waveform of a 5-minute MP3 waits for it no
// more than 200 ms. It does not wait at all: the picture is made on a
// worker and the window paints again when it is there. Timed: the
// window's request; the worker's run is waited for outside the timing.
void BM_WaveformWaitOfFiveMinuteMp3(benchmark::State& state) {
  const std::string& path = FiveMinuteMp3();
  CMediaObj media;
  OpenMediaFile(media, path, false);
  for (auto _ : state) {
    std::atomic<bool> ready{false};
    const bool at_once = media.PrepareWaveform([&ready] { ready = true; });
    state.PauseTiming();
    if (at_once) state.SkipWithError("the waveform was there before it was asked for");
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!media.PrepareWaveform()) state.SkipWithError("the waveform did not come");
    media.ReleaseCaches(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WaveformWaitOfFiveMinuteMp3)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DecodeFiveMinuteMp3(benchmark::State& state) {
  const std::string& path = FiveMinuteMp3();
  CMediaObj media;
  OpenMediaFile(media, path, false);
  for (auto _ : state) {
    media.ReleaseCaches(false);
    benchmark::DoNotOptimize(media.GetDecodedPcm().size());
  }
}
BENCHMARK(BM_DecodeFiveMinuteMp3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
