// Opening the export settings sheet: the sheet and its pages built from a
// movie, their windows made and the first page filled, in at most 100 ms.
// Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>

#include "document/dorvo_doc.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "publish/export_sheet.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxFrame* g_frame = nullptr;

void BM_OpenExportSheet(benchmark::State& state) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  for (auto _ : state) {
    auto* sheet = new ExportSettingsDialog(&doc, 0, false, true, g_frame);
    sheet->Create(g_frame);
    sheet->SetActivePage(0);
    wxTheApp->ProcessPendingEvents();
    state.PauseTiming();
    sheet->Destroy();
    wxTheApp->ProcessPendingEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenExportSheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_ui_export_sheet needs a display (run it under xvfb-run)\n");
    return 1;
  }
  static char name[] = "bench_ui_export_sheet";
  int wxArgc = 1;
  char* wxArgv[] = {name, nullptr};
  wxApp::SetInstance(new BenchApp());
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  wxTheApp->CallOnInit();
  ScopedAppProfile profile;
  g_frame = new wxFrame(nullptr, wxID_ANY, "Bench");
  g_frame->Show();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_frame->Destroy();
  wxEntryCleanup();
  return 0;
}
