// The animated GIF export's speed goal: 100 frames of a 550 x 400 movie
// rendered by the player, reduced to 256 colours and written, in at most
// 2 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "../tests/export/export_movie.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/movie_frames.h"
#include "platform/services.h"

namespace {

void BM_AnimatedGif100FramesAt550x400(benchmark::State& state) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  export_test::BuildAnimatedMovie(*doc.GetDocObj(), 100, 550, 400);
  char path[] = "/tmp/kovrin-bench-gif-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  for (auto _ : state) {
    CString error;
    if (!ExportMovieToGif(*doc.GetDocObj(), CString::FromUtf8(path), &error)) {
      state.SkipWithError(error.ToUtf8().c_str());
      break;
    }
  }
  std::remove(path);
}
BENCHMARK(BM_AnimatedGif100FramesAt550x400)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
