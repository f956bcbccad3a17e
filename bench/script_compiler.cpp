// The script compiler on generated ActionScript 2: a whole script to SWF 7
// actions, and a scene script of 200 lines.
// Goals on a 2-core machine: 10,000 lines <= 1 s, linear in size; a 200-line
// scene script <= 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/generated_script.h"
#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"

namespace {

using bench_script::Script;

void Quiet(const CString&) {}

void Compile(benchmark::State& state, int lines) {
  SetTraceMessageSink(&Quiet);
  const CString text(Script(lines));
  std::vector<BYTE> actions;
  for (auto _ : state) {
    if (!CompileScriptActions(text, 7, actions)) state.SkipWithError("the script did not compile");
    benchmark::DoNotOptimize(actions.data());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetComplexityN(lines);
}

// Doubling sizes from 2,500 to 20,000 lines (past about 30,000 the
// script's texts no longer fit one block's constant pool); the fitted growth
// (BigO, RMS) and the items per second of each size show whether the time
// stays linear: the names, constants and pool texts that every function
// body or push looks up must not cost more as the script grows.
void BM_CompileToSwf7(benchmark::State& state) { Compile(state, int(state.range(0))); }
BENCHMARK(BM_CompileToSwf7)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_CompileSceneScript(benchmark::State& state) { Compile(state, 200); }
BENCHMARK(BM_CompileSceneScript)->Unit(benchmark::kMillisecond);

}  // namespace
