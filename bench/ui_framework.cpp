// The window framework's speed goals: restoring a saved layout of 22 docked
// panels, and laying out a dialog of 100 anchored controls on resize. Needs
// a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/profile.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/main_frame.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Pump() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->Yield(true);
}

class BenchPanel : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(BenchPanel, XPanelBase, "BenchPanel")

 public:
  void OnCreatePanel() override {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxTextCtrl(this, 1001, "text"), 0, wxEXPAND | wxALL, 4);
    s->Add(new wxButton(this, 1002, "Apply"), 0, wxALL, 4);
    s->SetMinSize(wxSize(160, 90));
    SetSizer(s);
  }
};

// Panels are known in layouts by their class names: 22 classes.
#define BENCH_PANEL(N)                                      \
  class P##N : public BenchPanel {                          \
    DECLARE_DYNAMIC_INLINE(P##N, BenchPanel, "P" #N)        \
  };
BENCH_PANEL(0) BENCH_PANEL(1) BENCH_PANEL(2) BENCH_PANEL(3) BENCH_PANEL(4) BENCH_PANEL(5) BENCH_PANEL(6)
BENCH_PANEL(7) BENCH_PANEL(8) BENCH_PANEL(9) BENCH_PANEL(10) BENCH_PANEL(11) BENCH_PANEL(12) BENCH_PANEL(13)
BENCH_PANEL(14) BENCH_PANEL(15) BENCH_PANEL(16) BENCH_PANEL(17) BENCH_PANEL(18) BENCH_PANEL(19) BENCH_PANEL(20)
BENCH_PANEL(21)

class BenchFrame : public CXMainFrame {
 public:
  template <class P>
  void Add(const char* title) {
    CreateDockingPanel(new P, title, 0, 0);
  }
  void CreatePanels() {
    Add<P0>("P0"), Add<P1>("P1"), Add<P2>("P2"), Add<P3>("P3"), Add<P4>("P4"), Add<P5>("P5"), Add<P6>("P6");
    Add<P7>("P7"), Add<P8>("P8"), Add<P9>("P9"), Add<P10>("P10"), Add<P11>("P11"), Add<P12>("P12");
    Add<P13>("P13"), Add<P14>("P14"), Add<P15>("P15"), Add<P16>("P16"), Add<P17>("P17"), Add<P18>("P18");
    Add<P19>("P19"), Add<P20>("P20"), Add<P21>("P21");
  }
  // 22 panels over all four sides, tab groups, two floating frames and the
  // view's tabs.
  void Arrangement() {
    DockLayout l;
    l.DockAtSide(u"P0", DockSide::Right);
    for (int i = 1; i < 5; ++i) l.DockAsTab(CString(("P" + std::to_string(i)).c_str()), u"P0");
    l.DockBeside(u"P5", u"P0", true);
    for (int i = 6; i < 9; ++i) l.DockAsTab(CString(("P" + std::to_string(i)).c_str()), u"P5");
    l.DockAtSide(u"P9", DockSide::Left);
    l.DockBeside(u"P10", u"P9", true);
    l.DockAsTab(u"P11", u"P10");
    l.DockAtSide(u"P12", DockSide::Top);
    l.DockAsTab(u"P13", u"P12");
    l.DockAtSide(u"P14", DockSide::Bottom);
    l.DockAsTab(u"P15", u"P14");
    l.DockAsTab(u"P16", u"P14");
    l.Float(u"P17", CRect(700, 500, 900, 700));
    l.DockAsTab(u"P18", u"P17");
    l.Float(u"P19", CRect(300, 500, 500, 700));
    l.DockToView(u"P20");
    l.DockToView(u"P21");
    GetDockManager()->SetLayout(l);
    GetDockManager()->Realize();
  }
};

BenchFrame* g_frame = nullptr;

// Restores the saved arrangement after the panels were all hidden: the
// windows of every side, group and floating frame are rebuilt.
void BM_RestoreLayoutOf22Panels(benchmark::State& state) {
  ProfileStore& store = *GetAppProfile();
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    g_frame->GetDockManager()->HideAllPanels();
    g_frame->GetDockManager()->Realize();
    Pump();
    state.ResumeTiming();
    if (!g_frame->LoadState(store, u"Bench", &error)) state.SkipWithError(error.c_str());
    g_frame->GetDockManager()->Realize();
    Pump();
  }
}
BENCHMARK(BM_RestoreLayoutOf22Panels)->Unit(benchmark::kMillisecond);

// A dialog of 100 edit fields in a grid with a reference control: every
// resize moves and stretches them all.
class HundredDialog : public CXDialog {
 public:
  void CreateControls() override {
    auto* grid = new wxGridSizer(10, 10, 4, 4);
    for (int i = 0; i < 100; ++i) grid->Add(new wxTextCtrl(this, 2000 + i, "", wxDefaultPosition, wxSize(50, -1)), 0,
                                            wxEXPAND);
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(grid, 1, wxEXPAND | wxALL, 6);
    SetSizer(s);
  }
};

void BM_RelayoutDialogOf100AnchoredControls(benchmark::State& state) {
  auto* dlg = new HundredDialog;
  dlg->Create(nullptr, "Hundred");
  dlg->Show();
  Pump();
  // The engine's work for one resize: every child placed by its anchors
  // for the change between two client sizes, back and forth.
  const CRect initial = dlg->GetInitialClientRect();
  CRect larger = initial;
  larger.right += 120;
  larger.bottom += 80;
  bool grow = true;
  for (auto _ : state) {
    if (grow)
      dlg->ArrangeChildren(initial, larger, initial);
    else
      dlg->ArrangeChildren(larger, initial, initial);
    grow = !grow;
  }
  dlg->Destroy();
  Pump();
}
BENCHMARK(BM_RelayoutDialogOf100AnchoredControls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_ui_framework needs a display (run it under xvfb-run)\n");
    return 1;
  }
  static char name[] = "bench_ui_framework";
  int wxArgc = 1;
  char* wxArgv[] = {name, nullptr};
  wxApp::SetInstance(new BenchApp());
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  wxTheApp->CallOnInit();
  ScopedAppProfile profile;
  g_frame = new BenchFrame;
  g_frame->LoadFrame(nullptr, "Bench", wxPoint(0, 0), wxSize(1280, 960));
  g_frame->CreatePanels();
  g_frame->Show();
  g_frame->Arrangement();
  Pump();
  g_frame->SaveState(profile.store(), u"Bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_frame->Destroy();
  Pump();
  wxEntryCleanup();
  return 0;
}
