// Reading a generated 50 MB SWF of 200,000 tags into tag trees. The goal is
// at most 1 s and a peak memory of at most three times the file size; the
// counters report the resident memory added while reading.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"

namespace {

// 200,000 tags of a 20-depth animation: per frame a removal and a new
// placement at one depth, a DoAction with a 240-byte push, a 960-byte tag the
// reader does not know, and ShowFrame; a shape definition every 50 frames.
// About 50 MB in all.
std::vector<BYTE> BuildMovie() {
  CSwf w;
  w.Init(CSwf::kModeStage);
  w.SetSwfVersion(8);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  w.WriteU16(24 << 8);
  const LONG frameCountAt = w.GetPosition();
  w.WriteU16(0);
  const std::vector<BYTE> payload(240, 'x');
  const std::vector<BYTE> blob(960, 0x5A);
  int tags = 0, frames = 0;
  while (tags < 200000) {
    if (frames % 50 == 0) {
      // An empty shape: id, a zero RECT, no styles, no bits, the end record.
      static const BYTE kEmptyShape[] = {0x00, 0, 0, 0x00, 0x00};
      w.BeginTag(2);
      w.WriteU16(DWORD(frames / 50 + 1));
      w.WriteBytes(kEmptyShape, sizeof kEmptyShape);
      w.EndTag();
      ++tags;
    }
    const int depth = 1 + frames % 20;
    if (frames >= 20) {
      w.WriteRemoveObject2(depth);
      ++tags;
    }
    w.WritePlaceObject(frames / 50 + 1, nullptr, nullptr, 0, nullptr, depth, false, nullptr, 0, 0);
    w.BeginTag(12);
    w.BeginAction(0x96);
    w.WriteU8(0);
    w.WriteBytes(payload.data(), payload.size());
    w.WriteU8(0);
    w.EndAction();
    w.WriteActionEnd();
    w.EndTag();
    w.BeginTag(777);  // unknown to the reader: skipped by its length
    w.WriteBytes(blob.data(), blob.size());
    w.EndTag();
    w.WriteShowFrame();
    tags += 4;
    ++frames;
  }
  w.WriteEndTag();
  w.PushPosition(frameCountAt);
  w.WriteU16(DWORD(frames));
  w.PopPosition();
  w.AssembleMovie();
  return w.GetOutput();
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    std::string rest;
    std::getline(status, rest);
  }
  return 0;
}

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    std::string rest;
    std::getline(status, rest);
  }
  return 0;
}

void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_ReadSwf(benchmark::State& state) {
  const std::vector<BYTE> movie = BuildMovie();
  const std::string path = "/tmp/kovrin_bench_swf_reader.swf";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  }
  double peakExtra = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = ResidentKiB();
    {
      CSwfFile file;
      const bool ok = file.Open(CString(path));
      benchmark::DoNotOptimize(ok);
      if (!ok) state.SkipWithError("the movie did not read back");
    }
    peakExtra = std::max(peakExtra, double(PeakKiB() - before) * 1024.0);
  }
  if (!std::getenv("KEEP")) std::remove(path.c_str());
  state.counters["file_MB"] = double(movie.size()) / 1e6;
  state.counters["tags"] = 200000;  // at least
  state.counters["peak_extra_MB"] = peakExtra / 1e6;
  state.counters["peak_over_file"] = peakExtra / double(movie.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(movie.size()));
}

BENCHMARK(BM_ReadSwf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
