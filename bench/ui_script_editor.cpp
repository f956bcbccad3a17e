// The script editor's goal: typing a character in a script of 10,000 lines
// re-colours in at most 5 ms. Measured on the real control (insert one
// character in the middle and colour what the control asks for: the lines
// from the edited one to the end of the window), and for a character that
// opens a block comment (everything after it changes colour), and on the
// colouring alone. Also the debug output below it: a trace line written
// when its text is at its 100000-character cap (the oldest line goes as the
// new one comes). Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "action_editor/debug_output.h"
#include "action_editor/script_editor.h"
#include "bench/generated_script.h"
#include "platform/profile.h"
#include "script/frontend/script_colouring.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxFrame* g_frame = nullptr;
CScriptEditorCtrl* g_editor = nullptr;
CDebugOutputPanel* g_debug = nullptr;

void Pump() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->Yield(true);
}

// The lines the control shows after the caret's line.
int VisibleEnd() {
  const int last = g_editor->GetFirstVisibleLine() + g_editor->LinesOnScreen() + 1;
  return g_editor->GetLineEndPosition(std::min(last, g_editor->GetLineCount() - 1));
}

void BM_TypeACharacterIn10000Lines(benchmark::State& state) {
  g_editor->SetScriptText(CString::FromUtf8(bench_script::Script(10000)));
  g_editor->Colourise(0, -1);
  const int line = g_editor->GetLineCount() / 2;
  g_editor->GotoLine(line);
  g_editor->ScrollToLine(line);
  Pump();
  for (auto _ : state) {
    const int at = g_editor->GetLineEndPosition(line);
    g_editor->InsertText(at, "x");
    // What a key press makes the control do before it paints.
    g_editor->Colourise(g_editor->PositionFromLine(line), VisibleEnd());
    state.PauseTiming();
    g_editor->DeleteRange(at, 1);
    g_editor->Colourise(g_editor->PositionFromLine(line), VisibleEnd());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeACharacterIn10000Lines)->Unit(benchmark::kMillisecond);

// "/*" typed at the top: every line after it becomes comment. The control
// colours what it shows (the lines on screen); the rest is coloured when
// it is scrolled to. The whole rest at once is the next benchmark.
void BM_OpenABlockCommentAtTheTopOf10000Lines(benchmark::State& state) {
  g_editor->SetScriptText(CString::FromUtf8(bench_script::Script(10000)));
  g_editor->Colourise(0, -1);
  g_editor->GotoLine(0);
  g_editor->ScrollToLine(0);
  Pump();
  for (auto _ : state) {
    g_editor->InsertText(0, "/*");
    g_editor->Colourise(0, VisibleEnd());
    state.PauseTiming();
    g_editor->DeleteRange(0, 2);
    g_editor->Colourise(0, -1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenABlockCommentAtTheTopOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_RecolourAll10000Lines(benchmark::State& state) {
  g_editor->SetScriptText(CString::FromUtf8(bench_script::Script(10000)));
  for (auto _ : state) {
    g_editor->StartStyling(0);
    g_editor->Colourise(0, -1);
  }
}
BENCHMARK(BM_RecolourAll10000Lines)->Unit(benchmark::kMillisecond);

void BM_ColourOnly10000Lines(benchmark::State& state) {
  const std::u16string text = CString::FromUtf8(bench_script::Script(10000)).str();
  std::vector<uint8_t> styles(text.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ColourScriptText(text.data(), int(text.size()), 0, nullptr, styles.data()));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ColourOnly10000Lines)->Unit(benchmark::kMillisecond);

// Folding with the outline margin shown: Collapse All then Expand All over
// every block of 10,000 lines (what the pane's menu items do), and the list
// of collapsed blocks the pane compares after each fold.
void BM_CollapseAndExpandAllIn10000Lines(benchmark::State& state) {
  CScriptEditorCtrl::ShowOutlining(true);
  g_editor->SetScriptText(CString::FromUtf8(bench_script::Script(10000)));
  g_editor->Colourise(0, -1);
  state.counters["blocks"] = double(g_editor->GetFoldingState().size());
  for (auto _ : state) {
    g_editor->CollapseAll();
    benchmark::DoNotOptimize(g_editor->GetCollapsedBlocks());
    g_editor->ExpandAll();
  }
  CScriptEditorCtrl::ShowOutlining(false);
}
BENCHMARK(BM_CollapseAndExpandAllIn10000Lines)->Unit(benchmark::kMillisecond);

void BM_TraceLineIntoAFullDebugOutput(benchmark::State& state) {
  g_debug->ClearOutput(true);
  const CString line(u"frame 1234: the value of _root.clip.counter is 5678");
  // Enough lines to pass the cap (it cuts back to a line's start).
  for (size_t n = 0; n < CDebugOutputPanel::kMaxOutput / size_t(line.GetLength()) + 10; ++n) g_debug->AppendOutput(line);
  Pump();
  for (auto _ : state) g_debug->AppendOutput(line);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceLineIntoAFullDebugOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_ui_script_editor needs a display (run it under xvfb-run)\n");
    return 1;
  }
  static char name[] = "bench_ui_script_editor";
  int wxArgc = 1;
  char* wxArgv[] = {name, nullptr};
  wxApp::SetInstance(new BenchApp());
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  wxTheApp->CallOnInit();
  ScopedAppProfile profile;
  g_frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxPoint(0, 0), wxSize(1000, 800));
  g_editor = new CScriptEditorCtrl(g_frame);
  g_debug = new CDebugOutputPanel(g_frame);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(g_editor, 3, wxEXPAND);
  sizer->Add(g_debug, 1, wxEXPAND);
  g_frame->SetSizer(sizer);
  g_frame->Show();
  g_frame->Layout();
  Pump();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_frame->Destroy();
  Pump();
  wxEntryCleanup();
  return 0;
}
