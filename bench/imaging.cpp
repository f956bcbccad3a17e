// Image work on large pictures: importing a 4,000 x 3,000 JPEG file (goal:
// 300 ms), encoding such a picture with an alpha channel into the SWF
// DefineBitsJPEG3 tag (goal: 400 ms), and reducing a 1,000 x 1,000 picture
// to a palette of 256 colours (goal: 150 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/pixel_ops.h"

namespace {

// A picture of smooth ramps with fine texture in every pixel (noise of 4
// bits), so that neither the JPEG coder nor the palette has an easy time;
// with `grain` 0 the ramps alone, closer to a photograph's smooth areas.
std::vector<DWORD> Picture(LONG w, LONG h, bool alpha, DWORD grain = 0xF) {
  std::vector<DWORD> p(size_t(w) * size_t(h));
  unsigned state = 12345;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      const DWORD noise = (state >> 28) & grain;
      const DWORD r = DWORD((x * 255) / w) ^ noise, g = DWORD((y * 255) / h) + noise / 2,
                  b = DWORD(((x + y) * 127) / (w + h)) + noise;
      const DWORD a = alpha ? DWORD((x * 255) / w) : 255;
      p[size_t(y) * size_t(w) + size_t(x)] = a << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    }
  return p;
}

struct JpegFile {
  std::string path;
  explicit JpegFile(DWORD grain) {
    const std::vector<DWORD> pixels = Picture(4000, 3000, false, grain);
    std::vector<BYTE> bytes;
    EncodeJpegPixels(pixels.data(), 4000, 3000, 85, bytes);
    char name[] = "/tmp/kovrin-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) path.clear();
      close(fd);
      path = std::string(name) + ".jpg";
      std::rename(name, path.c_str());
    }
  }
  ~JpegFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

void BM_ImportJpeg4000x3000(benchmark::State& state) {
  static JpegFile grainy(0xF), smooth(0x1);
  const JpegFile& file = state.range(0) ? grainy : smooth;
  for (auto _ : state) {
    CBitsJPEG bits;
    if (!LoadBitsFromFile(bits, CString::FromUtf8(file.path))) state.SkipWithError("the JPEG did not load");
    benchmark::DoNotOptimize(bits.GetWidth());
  }
}
// Argument 1: every pixel textured; 0: nearly smooth, as most of a photo is.
BENCHMARK(BM_ImportJpeg4000x3000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg3WithAlpha4000x3000(benchmark::State& state) {
  // A JPEG-sourced picture with a transparency ramp and no stream to reuse,
  // so that both the JPEG data and the alpha plane are encoded.
  const std::vector<DWORD> pixels = Picture(4000, 3000, true);
  std::vector<BYTE> stream;
  EncodeJpegPixels(pixels.data(), 4000, 3000, 85, stream);
  std::vector<BYTE> alpha(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) alpha[i] = BYTE(pixels[i] >> 24);
  CBitsObj bits;
  bits.LoadJpegAndAlpha(stream, false, alpha);
  for (auto _ : state) {
    SBitmapTag tag;
    if (!EncodeBitmapTag(bits, 80, tag) || tag.code != 35) state.SkipWithError("no DefineBitsJPEG3");
    benchmark::DoNotOptimize(tag.body.data());
  }
}
BENCHMARK(BM_EncodeJpeg3WithAlpha4000x3000)->Unit(benchmark::kMillisecond);

void BM_ReduceColours1000x1000(benchmark::State& state) {
  const std::vector<DWORD> source = Picture(1000, 1000, true);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DWORD> pixels = source;
    state.ResumeTiming();
    ReduceColours(pixels.data(), pixels.size(), 256);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReduceColours1000x1000)->Unit(benchmark::kMillisecond);

}  // namespace
