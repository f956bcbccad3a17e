// The script front end on generated ActionScript 2: reading, lexing and
// parsing a whole script, and parsing a scene script again after one edit.
// Goals on a 2-core machine: 10,000 lines <= 50 ms, linear in size; a
// 200-line script re-parsed after one edit <= 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generated_script.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"

namespace {

using bench_script::Script;

bool ParseText(CScriptSourceReader& reader) {
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptParser parser(&lexer);
  CScriptHandle tree = parser.ParseStatementList();
  ClearScriptError();
  return !tree.IsNull() && lexer.Token().IsEnd();
}

void BM_LexAndParse(benchmark::State& state) {
  const CString text(Script(int(state.range(0))));
  for (auto _ : state) {
    CScriptSourceReader reader(text);
    if (!ParseText(reader)) state.SkipWithError("the script did not parse");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LexAndParse)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReparseAfterEdit(benchmark::State& state) {
  CString text(Script(200));
  CScriptSourceReader reader(text);
  const int at = text.Find(u"k < 10") + 5;
  int i = 0;
  for (auto _ : state) {
    // One edit: a digit of a number changes.
    text.SetAt(at, char16_t(u'1' + (i++ % 9)));
    reader.SetText(text);
    if (!ParseText(reader)) state.SkipWithError("the script did not parse");
  }
}
BENCHMARK(BM_ReparseAfterEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
