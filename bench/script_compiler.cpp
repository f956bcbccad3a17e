// The script compiler on generated ActionScript 2: a whole script to SWF 7
// actions, and a scene script of 200 lines.
// Goals on a 2-core machine: 10,000 lines <= 1 s, linear in size; a 200-line
// scene script <= 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"

namespace {

// A block of 20 lines of typical timeline and function code.
std::string Block(int i) {
  const std::string n = std::to_string(i);
  return "function move" + n + "(clip:MovieClip, dx:Number, dy:Number):Void {\n"
         "    var speed:Number = Math.sqrt(dx * dx + dy * dy) / 2; // step\n"
         "    for (var k:Number = 0; k < 10; k++) {\n"
         "        clip._x += dx * k; clip._y -= dy;\n"
         "        if (clip.hitTest(_root.wall" + n + ") && k > 2) {\n"
         "            trace(\"hit \" + clip._name + \" at \" + k);\n"
         "            break;\n"
         "        } else if (k == 5) { clip.gotoAndStop(\"frame" + n + "\"); }\n"
         "    }\n"
         "    switch (speed) {\n"
         "        case 1: clip.play(); break;\n"
         "        default: clip.stop();\n"
         "    }\n"
         "}\n"
         "var items" + n + ":Array = [1, 2, {name: \"x\", size: 3}];\n"
         "var total" + n + " = items" + n + ".length * 2 + (score ? score : 0);\n"
         "while (total" + n + " > 0) { total" + n + "--; }\n"
         "this.onEnterFrame = function () { move" + n + "(this, 1, 2); };\n"
         "/* counter */ counter = counter + 1;\n"
         "if (!done) { done = true; }\n";
}

std::string Script(int lines) {
  std::string s;
  for (int i = 0; i * 20 < lines; ++i) s += Block(i);
  return s;
}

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
}

void BM_CompileToSwf7(benchmark::State& state) { Compile(state, int(state.range(0))); }
BENCHMARK(BM_CompileToSwf7)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CompileSceneScript(benchmark::State& state) { Compile(state, 200); }
BENCHMARK(BM_CompileSceneScript)->Unit(benchmark::kMillisecond);

}  // namespace
