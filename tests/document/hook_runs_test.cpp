// The movie's own hooks around an export: its Before Export script runs
// before the SWF is made (what it changes is in the file); a script that
// fails stops the export with its message and leaves no file; while wizard
// scripts are ignored it does not run. A failing hook, whoever ran it, puts
// its message into the script output. A hook that changes the selection
// leaves the user's selection as it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/component_hook_runner.h"
#include "components/script_engine.h"
#include "document/movie_export.h"
#include "document_fixtures.h"
#include "model/component_hooks.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "script/frontend/script_errors.h"
#include "support/artifacts.h"

namespace hook_runs_test {

using namespace kovrin::test;
namespace {

std::vector<std::string>* g_output = nullptr;
void CaptureOutput(const CString& text) {
  if (g_output) g_output->push_back(text.ToUtf8());
}

// The trace output of a test's runs.
class OutputCapture {
 public:
  OutputCapture() : m_old(SetTraceMessageSink(&CaptureOutput)) { g_output = &lines; }
  ~OutputCapture() {
    SetTraceMessageSink(m_old);
    g_output = nullptr;
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  bool Holds(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  TraceMessageSink m_old;
};

// The frame rate in an uncompressed SWF header (8.8 fixed after the
// stage rectangle).
double SwfFrameRate(const std::vector<unsigned char>& swf) {
  if (swf.size() < 9 || swf[0] != 'F') return -1;
  const int bits = swf[8] >> 3;
  const size_t rectBytes = (5 + 4 * size_t(bits) + 7) / 8;
  const size_t at = 8 + rectBytes;
  if (swf.size() < at + 2) return -1;
  return swf[at + 1] + swf[at] / 256.0;
}

TEST(HookRuns, BeforeExportRunsFirstAndAFailureStopsTheExport) {
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  struct Case {
    const char* name;
    const char16_t* hook;
    bool ignoreWizardScripts;
    bool exported;
    double frameRate;
  };
  const Case cases[] = {
      {"ChangesReachTheFile", u"frameRate = 12;", false, true, 12},
      {"IgnoredWhileWizardScriptsAre", u"frameRate = 12;", true, true, 30},
      {"AFailureStopsTheExport", u"frameRate = 12;\nthrow 'not ready';", false, false, 12},
      {"AnEndlessLoopStopsTheExport", u"while (true) {}", false, false, 30},
  };
  ScriptRunLimits limits;
  limits.maxOperations = 2000000;
  SetScriptRunLimits(limits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TMovieDoc doc;
    doc.root->ResetToSingleScene();
    doc.root->SetFrameRate(30);
    doc.root->SetCompressSwf(0);
    doc.root->SetHookText(HOOK_BEFORE_EXPORT, CString(c.hook));
    SetIgnoreWizardScripts(c.ignoreWizardScripts);
    OutputCapture output;
    const std::string path = dir.File("movie.swf");
    CString error;
    const bool ok = ExportMovieToSwf(*doc.root, CString::FromUtf8(path), &error);
    SetIgnoreWizardScripts(false);
    EXPECT_EQ(ok, c.exported) << error.ToUtf8();
    EXPECT_EQ(doc.root->GetFrameRate(), c.frameRate);
    EXPECT_EQ(std::filesystem::exists(path), c.exported);
    if (c.exported) {
      const std::vector<unsigned char> swf = ReadFileBytes(path);
      EXPECT_EQ(SwfFrameRate(swf), c.frameRate);
      WriteArtifact(std::string("-") + c.name + ".swf", swf);
    } else {
      EXPECT_NE(error.Find(CString(u"Before Export")), -1) << error.ToUtf8();
      EXPECT_TRUE(output.Holds("Before Export")) << "the failure is in the script output";
    }
  }
  SetScriptRunLimits(ScriptRunLimits());
}

// A hook run by the model (not by a panel) that fails still reaches the
// user: its message, naming the object and the hook, is in the output.
TEST(HookRuns, AFailingHookIsReportedWhoeverRunsIt) {
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  CDorvoObj* scene = doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition());
  auto* component = new CSymbolObj(scene);
  scene->AddChildTail(component);
  component->SetName(CString(u"gauge"));
  component->SetHookText(HOOK_APPLY_AFTER, CString(u"x = 1;\nthrow 'broken gauge';"));
  OutputCapture output;
  EXPECT_FALSE(component->ApplyParameterChanges());
  EXPECT_TRUE(output.Holds("gauge Apply After")) << (output.lines.empty() ? "" : output.lines.front());
  EXPECT_TRUE(output.Holds("broken gauge"));
  // It does not run again; the reason stays readable for the next caller.
  output.lines.clear();
  EXPECT_FALSE(component->ApplyParameterChanges());
  EXPECT_NE(GetLastComponentHookError().Find(CString(u"earlier hook")), -1) << GetLastComponentHookError().ToUtf8();
}

// The selected children in selection order.
std::vector<CDorvoObj*> SelectionOf(CDorvoObj& o) {
  CDorvoObjList list;
  o.CollectSelectionInOrder(list);
  std::vector<CDorvoObj*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

// The selection the user had around a hook that selects: the objects
// selected in the open timeline, in their order, and none inside them.
TEST(HookRuns, TheSelectionIsKeptAroundAHook) {
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  struct Case {
    const char* name;
    const char16_t* hook;
    bool userSelectsComponent;
  };
  const Case cases[] = {
      {"TheHookSelectsItself", u"select();", false},
      {"TheHookSelectsEverything", u"_parent.selectAll();", false},
      {"TheHookSelectsNothing", u"_parent.selectNone();", false},
      {"TheHookSelectsInside", u"children[0].select();", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieDoc doc;
    doc.root->ResetToSingleScene();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    doc.root->SelectOnly(scene, false);
    CSymbolObj* a = scene->AddRectangleShape(CRect(0, 0, 100, 100));
    CSymbolObj* b = scene->AddRectangleShape(CRect(200, 0, 300, 100));
    auto* component = new CSymbolObj(scene);
    scene->AddChildTail(component);
    component->AddRectangleShape(CRect(0, 200, 100, 300));
    scene->ClearSelectionTree(false);
    const std::vector<CDorvoObj*> chosen = c.userSelectsComponent ? std::vector<CDorvoObj*>{component}
                                                            : std::vector<CDorvoObj*>{b, a};
    for (CDorvoObj* o : chosen) scene->AddChildToSelection(o, false);
    ASSERT_EQ(doc.root->GetCurrentTimelineOpen(), scene);
    const std::vector<CDorvoObj*> before = SelectionOf(*scene);
    component->SetHookText(HOOK_UPDATE, CString(c.hook));
    ASSERT_TRUE(component->RunUpdateEvent()) << GetLastComponentHookError().ToUtf8();
    EXPECT_EQ(SelectionOf(*scene), before);
    EXPECT_FALSE(component->HasSelection()) << "nothing selected inside the component";
    EXPECT_EQ(doc.root->GetFirstSelectedChild(), scene);
  }
}

}  // namespace
}  // namespace hook_runs_test
