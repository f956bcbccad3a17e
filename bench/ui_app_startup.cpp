// The application's start-up goal: from nothing to the first painted main
// frame, on cold (empty) settings. The toolkit's own start is measured once
// (a process starts it once); then the application's main frame is made,
// its layout restored, a new movie opened in it and the frame shown until
// it is on screen and painted. And opening a movie of 10,000 objects from
// the recent movie list until the stage has painted it. Goals: start-up to
// the first painted frame <= 1 s; the large movie from the recent list to
// its first painted frame <= 500 ms. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <filesystem>
#include <string>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "shell/command_table.h"
#include "shell/recent_file_list.h"
#include "stage/stage_window.h"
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

// A movie of 10,000 placed rectangles in one scene, saved once.
const CString& LargeMoviePath() {
  static const CString path = [] {
    char folder[] = "/tmp/kovrin-bench-XXXXXX";
    if (!mkdtemp(folder)) return CString();
    static const std::string made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
    const CString p = CString::FromUtf8(made + "/large.qmv");
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
    auto* scene = new CSceneObj(root);
    root->AddChildTail(scene);
    for (int i = 0; i < 10000; ++i) {
      const double x = (i % 100) * 6, y = (i / 100) * 4;
      scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(x, y, x + 5, y + 3), CColor(i % 255, 0, 0),
                                                     CString(u"shape") + CString::FromInt(i)));
    }
    root->SelectChild(scene);
    if (!doc.OnSaveDocument(p, nullptr)) return CString();
    return p;
  }();
  return path;
}

void BM_OpenLargeMovieFromRecentList(benchmark::State& state) {
  CDorvoApp* app = CDorvoApp::Get();
  auto* frame = app ? dynamic_cast<CDorvoFrame*>(app->GetMainFrame()) : nullptr;
  if (!frame || !frame->GetStage()) {
    state.SkipWithError("the application did not start");
    return;
  }
  const CString path = LargeMoviePath();
  if (path.IsEmpty()) {
    state.SkipWithError("the movie was not saved");
    return;
  }
  for (auto _ : state) {
    app->GetRecentMovies()->Add(path);
    CStageWindow* stage = frame->GetStage();
    const int paints = stage->PaintCount();
    // The movie may open into the blank movie the frame shows: it has
    // opened once the active movie is the file.
    auto opened = [&] {
      CDocument* doc = frame->GetActiveDocument();
      return doc && doc->GetPathName() == path;
    };
    app->ExecuteCommand(cmd::kRecentFirst);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!opened() || stage->PaintCount() == paints) &&
           std::chrono::steady_clock::now() < end) {
      stage->Refresh();
      stage->Update();
      wxTheApp->Yield(true);
    }
    state.PauseTiming();
    if (!opened()) {
      state.SkipWithError("the movie did not open");
      return;
    }
    frame->ExecuteCommand(cmd::kFileClose);
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLargeMovieFromRecentList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
