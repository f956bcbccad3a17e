// The design-time script engine. Goal: 1,000,000 simple operations at design
// time <= 0.5 s (here a loop of 1,000,000 turns, each adding to a variable).
#include <benchmark/benchmark.h>

#include "components/script_engine.h"
#include "script/frontend/script_errors.h"

namespace {

void Quiet(const CString&) {}

void RunLoop(benchmark::State& state, const char16_t* script) {
  SetTraceMessageSink(&Quiet);
  InstallDesignTimeScriptEngine();
  // No wall-time bound: the loops run to their end under an instrumenting
  // profiler too, where they take many times as long (the operation count
  // stays bounded).
  ScriptRunLimits limits = GetScriptRunLimits();
  limits.maxMilliseconds = 1 << 30;
  SetScriptRunLimits(limits);
  const CString text(script);
  for (auto _ : state) {
    const ScriptRunResult r = RunScriptOnObject(NewScriptObject(), text);
    if (!r.ok) state.SkipWithError(r.message.ToUtf8().c_str());
    benchmark::DoNotOptimize(r.value);
  }
}

// One million turns of a loop whose body adds the counter to a sum.
void BM_MillionAdditions(benchmark::State& state) {
  RunLoop(state, u"var s = 0; for (var i = 0; i < 1000000; i++) { s += i; }");
}
BENCHMARK(BM_MillionAdditions)->Unit(benchmark::kMillisecond);

// One million turns that call a scripted function.
void BM_MillionCalls(benchmark::State& state) {
  RunLoop(state, u"function f(x) { return x + 1; } var s = 0; for (var i = 0; i < 1000000; i++) { s = f(s); }");
}
BENCHMARK(BM_MillionCalls)->Unit(benchmark::kMillisecond);

// Array and string methods.
void BM_ArraysAndStrings(benchmark::State& state) {
  RunLoop(state, u"var a = []; for (var i = 0; i < 100000; i++) { a.push(\"x\" + i); } var t = a.join(\",\"); "
                 u"var parts = t.split(\",\"); a.sort();");
}
BENCHMARK(BM_ArraysAndStrings)->Unit(benchmark::kMillisecond);

}  // namespace
