// An author component whose Update hook builds 500 rectangles from its
// parameters, run the way the component panel runs it.
// Goal: one run of the hook <= 200 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "components/component_hook_runner.h"
#include "components/script_engine.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace {

// The first line empties the component, so that each run ends with the same number of shapes
// instead of adding to the last run's. The rest lays out rows of 25 at a pitch of 12: i = 499
// gives x = 24 * 12 = 288 and y = 19 * 12 = 228.
const char16_t kHook[] =
    u"while (children.length > 0) children[0].deleteThis();\n"
    u"for (var i = 0; i < parameters.count; i++) {\n"
    u"  var x = (i % 25) * 12;\n"
    u"  var y = Math.floor(i / 25) * 12;\n"
    u"  addNewRectangle({left: x, top: y, right: x + parameters.size, bottom: y + parameters.size});\n"
    u"}\n";

void HookBuilds500Shapes(benchmark::State& state) {
  ScopedServices<> services;
  auto doc = std::make_unique<CDorvoDoc>();
  doc->OnNewDocument();
  CDocObj* root = doc->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
  InstallComponentHookRunner();
  auto* component = new CSymbolObj(scene);
  scene->AddChildTail(component);
  // The names set here must match those the script reads from `parameters`; with size 10 the
  // squares stay 2 apart.
  CQJObjectBase* params = component->GetParametersObject(true);
  params->SetProperty(CString(u"count"), CQJValue(500), false);
  params->SetProperty(CString(u"size"), CQJValue(10), false);
  component->SetHookText(HOOK_UPDATE, CString(kHook));
  for (auto _ : state) {
    component->SetHooksFailed(false);
    if (!component->RunUpdateEvent()) state.SkipWithError(GetLastComponentHookError().ToUtf8().c_str());
    // Also checks the script's clearing loop: without it the second run would end with 1000
    // children.
    if (component->GetChildCount() != 500) state.SkipWithError("not 500 shapes");
  }
}
// Only the first of the five runs starts empty; the other four also time the deletion of 500
// shapes.
BENCHMARK(HookBuilds500Shapes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
