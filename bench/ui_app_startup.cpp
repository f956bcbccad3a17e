// The application's start-up goal: from the program's start to the first
// painted main frame, on cold (empty) settings. BM_ProcessStartToFirstPaint
// is that whole span, in one process as the program runs it: from the
// kernel's start of the process (loading the shared libraries, static
// set-up), the services the program's main installs, the language texts,
// the toolkit's start, the application's start (main frame, layout, a new
// movie) until the stage has painted; its counters split it into those
// stages. The kernel counts the process's start and the processor time
// used before the benchmark in clock ticks (10 ms).
// BM_MainFrameToFirstPaint measures a stretch of that span again: a second
// main frame made, laid out, given a new movie and shown until painted,
// with the toolkit already running. And opening a movie of 10,000 objects
// from the recent movie list until the stage has painted it. Goals:
// start-up to the first painted frame <= 1 s; the large movie from the
// recent list to its first painted frame <= 500 ms. And what a still movie
// playing in the Test in Player window costs the processor (goal: <= 2 %
// of one, nothing left once the window closed). Needs a display (run under
// xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include <filesystem>
#include <string>

#include "components/component_hook_runner.h"
#include "components/script_engine.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "model/shape_object_factory.h"
#include "media/lame_mp3.h"
#include "platform/profile.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_event_parser.h"
#include "shell/command_table.h"
#include "shell/recent_file_list.h"
#include "stage/stage_window.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/language.h"
#include "shell/movie_documents.h"
#include "stage/stage_controller.h"
#include "stage/stage_playback.h"
#include "stage/test_player_window.h"
#include "support/loop_processor_share.h"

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

// What the kernel counts of this process: seconds since it started (before
// the shared libraries were loaded) and the processor time it has used;
// negative when the kernel does not say.
struct ProcessClock {
  double sinceStart = -1;
  double cpu = -1;
};

ProcessClock ReadProcessClock() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in field 2 may hold spaces: count from its end.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream in(stat.substr(close + 1));
  std::vector<std::string> fields;  // from field 3 on
  for (std::string f; in >> f;) fields.push_back(f);
  auto field = [&](size_t n) { return std::strtoull(fields[n - 3].c_str(), nullptr, 10); };
  if (fields.size() < 20) return {};
  const double tick = double(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  ProcessClock clock;
  clock.sinceStart = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(field(22)) / tick;
  clock.cpu = double(field(14) + field(15)) / tick;  // user + system
  return clock;
}

void PumpUntilPainted(CDorvoFrame* frame) {
  PumpUntilShown(frame);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  CStageWindow* stage = frame->GetStage();
  while (stage && stage->PaintCount() == 0 && std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

void BM_ProcessStartToFirstPaint(benchmark::State& state) {
  // The span before main is the age of this process: only its first run
  // measures a start. Repetitions in one process would add the time of the
  // runs before them, so they are refused; start the program again instead.
  static bool started_once = false;
  if (started_once) {
    state.SkipWithError("a process starts once: run the benchmark program again for another sample");
    return;
  }
  started_once = true;
  for (auto _ : state) {
    const ProcessClock beforeMain = ReadProcessClock();
    const auto started = std::chrono::steady_clock::now();
    auto since = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    // What the program's main installs before the window.
    RegisterScriptWordTests();
    InstallScriptEventParser();
    InstallDesignTimeScriptEngine();
    InstallComponentHookRunner();
    InstallLameMp3();
    // Cold settings: nothing stored.
    static ScopedAppProfile profile;
    // The application loads the language's texts first (a program start).
    LoadLanguageResources(LanguageSearch::ForProgram());
    const double services = since(started);
    wxApp::SetInstance(new CDorvoApp(CDorvoCommandLineInfo{}));
    if (!wxEntryStart(g_argc, g_argv)) {
      state.SkipWithError("no display");
      return;
    }
    const double toolkit = since(started) - services;
    if (!wxTheApp->CallOnInit()) {
      state.SkipWithError("the application did not start");
      return;
    }
    const double application = since(started) - services - toolkit;
    auto* frame = dynamic_cast<CDorvoFrame*>(CDorvoApp::Get()->GetMainFrame());
    if (!frame) {
      state.SkipWithError("no main frame");
      return;
    }
    PumpUntilPainted(frame);
    const double total = since(started);
    const double painted = total - services - toolkit - application;
    state.SetIterationTime(beforeMain.sinceStart < 0 ? total : beforeMain.sinceStart + total);
    auto ms = [](double seconds) { return benchmark::Counter(seconds * 1000); };
    state.counters["before_main_ms"] = ms(beforeMain.sinceStart);
    state.counters["before_main_cpu_ms"] = ms(beforeMain.cpu);
    state.counters["services_ms"] = ms(services);
    state.counters["toolkit_ms"] = ms(toolkit);
    state.counters["application_ms"] = ms(application);
    state.counters["shown_painted_ms"] = ms(painted);
  }
}
BENCHMARK(BM_ProcessStartToFirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  // The first open is the one a user waits for after start-up (the fresh
  // process has not yet got the memory the movie needs); it is reported
  // apart from the mean, with the slowest one.
  double first = -1, slowest = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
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
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    state.PauseTiming();
    if (!opened()) {
      state.SkipWithError("the movie did not open");
      return;
    }
    if (first < 0) first = took;
    slowest = std::max(slowest, took);
    frame->ExecuteCommand(cmd::kFileClose);
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
  state.counters["first_ms"] = benchmark::Counter(first);
  state.counters["slowest_ms"] = benchmark::Counter(slowest);
}
BENCHMARK(BM_OpenLargeMovieFromRecentList)->Unit(benchmark::kMillisecond)->Iterations(3);

// A movie that stands still (one shape, one frame, 30 frames a second)
// playing in the Test in Player window: the whole program's share of a
// processor over 10 s of playing, against the idle program before the
// window opened and after it closed (closing: the first 3 s, while the main
// window draws itself again; after_close: the next 3 s). Goals: playing
// <= 2 % of a processor, and after the window closed no more than before
// it opened. The counters are percentages of one processor; the time is
// the span measured.
void BM_StillMovieInTestPlayer(benchmark::State& state) {
  CDorvoApp* app = CDorvoApp::Get();
  auto* frame = app ? dynamic_cast<CDorvoFrame*>(app->GetMainFrame()) : nullptr;
  if (!frame || !frame->GetStage() || !app->GetMovieDocuments()) {
    state.SkipWithError("the application did not start");
    return;
  }
  auto pumpUntil = [](auto done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->Yield(true);
    }
    return done();
  };
  for (auto _ : state) {
    app->GetMovieDocuments()->OpenDocumentFile(CString());
    CDorvoDoc* doc = nullptr;
    if (!pumpUntil(
            [&] {
              doc = app->GetMovieDocuments()->GetActiveMovieDocument();
              return doc && doc->HasMovieContent() && frame->GetStage()->Controller().GetTimeline();
            },
            10)) {
      state.SkipWithError("no new movie");
      return;
    }
    frame->GetStage()->Controller().GetTimeline()->AddRectangleShape(CRect(0, 0, 4000, 3000));
    CDocObj* movie = doc->GetDocObj();
    movie->SetFrameRate(30);
    // The stage's work after the edit settles first (about 10 % of a
    // processor over the next 3 s).
    test_support::ProcessorShareWhileLooping(3);
    const double before = test_support::ProcessorShareWhileLooping(3);
    if (!CTestPlayerWindow::Test(frame, *movie) ||
        !pumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 10) ||
        !pumpUntil([] { return CTestPlayerWindow::Get()->Playback().FramesPlayed() >= 3; }, 10)) {
      state.SkipWithError("the movie did not play in its window");
      return;
    }
    const int played = CTestPlayerWindow::Get()->Playback().FramesPlayed();
    const double playing = test_support::ProcessorShareWhileLooping(10);
    const int frames = CTestPlayerWindow::Get()->Playback().FramesPlayed() - played;
    state.SetIterationTime(10);
    CTestPlayerWindow::Get()->Close();
    pumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 10);
    const double closing = test_support::ProcessorShareWhileLooping(3);
    const double after = test_support::ProcessorShareWhileLooping(3);
    state.counters["closing_pct"] = benchmark::Counter(closing * 100);
    state.counters["playing_pct"] = benchmark::Counter(playing * 100);
    state.counters["before_pct"] = benchmark::Counter(before * 100);
    state.counters["after_close_pct"] = benchmark::Counter(after * 100);
    state.counters["frames_per_s"] = benchmark::Counter(frames / 10.0);
    doc->SetModifiedFlag(FALSE);
    app->GetMovieDocuments()->CloseAllMovies();
    wxTheApp->Yield(true);
  }
}
BENCHMARK(BM_StillMovieInTestPlayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The main frame's idle work while nothing changes: a movie of 200 shapes,
// all selected (what the menus' commands look at), and the frame told it is
// idle again and again, as it is after every mouse move over it (and with
// pointer_moving:1 the moves themselves, over the stage). Goal: no
// more than the frame's idle work did before its menus were kept up to date
// while idle (the menus are made again only when what their commands
// answer changed).
void BM_IdleFrameWithNothingChanged(benchmark::State& state) {
  CDorvoApp* app = CDorvoApp::Get();
  auto* frame = app ? dynamic_cast<CDorvoFrame*>(app->GetMainFrame()) : nullptr;
  if (!frame || !frame->GetStage() || !app->GetMovieDocuments()) {
    state.SkipWithError("the application did not start");
    return;
  }
  app->GetMovieDocuments()->OpenDocumentFile(CString());
  CDorvoDoc* doc = nullptr;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    doc = app->GetMovieDocuments()->GetActiveMovieDocument();
    if (doc && doc->HasMovieContent() && frame->GetStage()->Controller().GetTimeline()) break;
  }
  if (!doc || !frame->GetStage()->Controller().GetTimeline()) {
    state.SkipWithError("no new movie");
    return;
  }
  for (int i = 0; i < 200; ++i)
    frame->GetStage()->Controller().GetTimeline()->AddRectangleShape(CRect(i * 10, 0, i * 10 + 8, 8));
  frame->ExecuteCommand(cmd::kEditSelectAll);
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
  if (state.range(0) == 0) {
    for (auto _ : state) {
      wxIdleEvent idle;
      frame->ProcessWindowEvent(idle);
    }
  } else {
    // The pointer moving over the stage, each move handled with what it
    // posts, then the idle time after it.
    CStageWindow* stage = frame->GetStage();
    int step = 0;
    for (auto _ : state) {
      wxMouseEvent move(wxEVT_MOTION);
      move.SetPosition(wxPoint(40 + step % 200, 30 + step % 100));
      move.SetEventObject(stage);
      stage->GetEventHandler()->ProcessEvent(move);
      wxTheApp->ProcessPendingEvents();
      wxIdleEvent idle;
      frame->ProcessWindowEvent(idle);
      ++step;
    }
  }
  doc->SetModifiedFlag(FALSE);
  app->GetMovieDocuments()->CloseAllMovies();
  wxTheApp->Yield(true);
}
BENCHMARK(BM_IdleFrameWithNothingChanged)->Arg(0)->Arg(1)->ArgName("pointer_moving")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
