// The application's start-up goal: from nothing to the first painted main
// frame, on cold (empty) settings. The toolkit's own start is measured once
// (a process starts it once); then the application's main frame is made,
// its layout restored, a new movie opened in it and the frame shown until
// it is on screen and painted. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/profile.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"

namespace {

void PumpUntilShown(wxWindow* w) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!w->IsShownOnScreen() && std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
  w->Update();
  wxTheApp->Yield(true);
}

char g_name[] = "kovrin";
char* g_argv[] = {g_name, nullptr};
int g_argc = 1;

void BM_ToolkitAndApplicationStart(benchmark::State& state) {
  for (auto _ : state) {
    // Cold settings: nothing stored.
    static ScopedAppProfile profile;
    wxApp::SetInstance(new CDorvoApp(CDorvoCommandLineInfo{}));
    if (!wxEntryStart(g_argc, g_argv) || !wxTheApp->CallOnInit()) {
      state.SkipWithError("no display");
      return;
    }
    PumpUntilShown(CDorvoApp::Get()->GetMainFrame());
  }
}
BENCHMARK(BM_ToolkitAndApplicationStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MainFrameToFirstPaint(benchmark::State& state) {
  CDorvoApp* app = CDorvoApp::Get();
  if (!app) {
    state.SkipWithError("the application did not start");
    return;
  }
  for (auto _ : state) {
    ScopedAppProfile cold;
    CXMainFrame* frame = app->CreateMainFrame();
    frame->RestoreLayout();
    CMovieDocuments movies(frame);
    movies.OpenDocumentFile(CString());
    frame->Show();
    PumpUntilShown(frame);
    state.PauseTiming();
    movies.SetFrame(nullptr);
    movies.DeleteAllDocuments();
    frame->Destroy();
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainFrameToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
