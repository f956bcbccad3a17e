// Import of an animated GIF: 1,000 and 10,000 images of a 32 x 32 screen,
// and 1,000 of a 1,024 x 1,024 one, each image a 4 x 4 patch somewhere on
// it, with every disposal method in turn.
// Goal: linear in the images (ten times the images, about ten times the
// time) and in each image's own size: the large screen costs about as much
// as the small one.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/services.h"

namespace {

constexpr int kPatch = 4;

int Write(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::vector<unsigned char>*>(gif->UserData)->insert(
      static_cast<std::vector<unsigned char>*>(gif->UserData)->end(), data, data + n);
  return n;
}

std::vector<unsigned char> Animation(int images, int screen) {
  std::vector<unsigned char> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Write, &error);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screen, screen, 2, 3, map);
  std::vector<GifPixelType> row(kPatch);
  for (int i = 0; i < images; ++i) {
    const GifByteType gce[4] = {GifByteType((i % 4) << 2), 5, 0, 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    const int cells = screen / kPatch;
    EGifPutImageDesc(gif, (i % cells) * kPatch, (i / cells % cells) * kPatch, kPatch, kPatch, false, nullptr);
    for (GifPixelType& p : row) p = GifPixelType(i % 3);
    for (int y = 0; y < kPatch; ++y) EGifPutLine(gif, row.data(), kPatch);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

void BM_ImportGifAnimation(benchmark::State& state) {
  const int images = int(state.range(0)), screen = int(state.range(1));
  const std::string path =
      "/tmp/kovrin-bench-gif-" + std::to_string(::getpid()) + "-" + std::to_string(images) + ".gif";
  {
    const std::vector<unsigned char> bytes = Animation(images, screen);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      if (f) std::fclose(f);
      state.SkipWithError("cannot write the GIF file");
      return;
    }
    std::fclose(f);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CDorvoDoc>();
    doc->OnNewDocument();
    state.ResumeTiming();
    UINT message = 0;
    CDorvoObj* placed = doc->GetDocObj()->ImportFile(3, CString::FromUtf8(path), false, message);
    if (!placed) state.SkipWithError("the import failed");
    benchmark::DoNotOptimize(placed);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * images);
}
BENCHMARK(BM_ImportGifAnimation)
    ->Args({1000, 32})
    ->Args({10000, 32})
    ->Args({1000, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
