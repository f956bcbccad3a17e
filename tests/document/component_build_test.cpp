// A component built by code: its definition read from a definition file,
// a hook that builds shapes and a caption from the parameters and places a
// marker at its handle; a parameter change rebuilds it in one undo step; it
// survives saving and loading, and the exported movie shows what it built.
#include <gtest/gtest.h>

#include <string>

#include "components/component_definition.h"
#include "components/component_hook_runner.h"
#include "components/component_parameters.h"
#include "components/script_engine.h"
#include "document_fixtures.h"
#include "model/scene_obj.h"
#include "model/symbol_component_handles.h"
#include "model/dorvo_script_object.h"
#include "model/symbol_obj.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "support/artifacts.h"
#include "text/text_obj.h"

namespace component_build_test {

using namespace kovrin::test;
namespace {

const char16_t kHook[] =
    u"var i;\n"
    u"for (i = children.length - 1; i >= 0; i--) if (children[i].isShape) children[i].deleteThis();\n"
    u"for (i = 0; i < parameters.count; i++)\n"
    u"  addNewRectangle({left: i * 30, top: 0, right: i * 30 + 20, bottom: 20});\n"
    u"var tip = handles.tip;\n"
    u"addNewOval({left: tip.xFromOutside + 7, top: 40 + tip.yFromOutside - 3, right: tip.xFromOutside + 13, bottom: 46 + tip.yFromOutside});\n"
    u"caption.text = parameters.caption + ' x' + parameters.count;\n";

CString Definition() {
  CComponentDefinition d;
  d.parameters.push_back({CString(u"count"), CString(u"Count"), {}, 1, 4, CString(u"1;20"), {}, {}, true, false});
  d.parameters.push_back({CString(u"caption"), CString(u"Caption"), {}, 3, 1, {}, {}, {}, true, false});
  d.handles.push_back({CString(u"tip"), CString(u"Marker"), -(112 + 0), -1, CDoublePoint(0, 0)});
  d.hooks[HOOK_UPDATE] = CString(kHook);
  d.hooks[HOOK_APPLY_AFTER] = CString(kHook);
  return d.ToXMLText(EDefinitionPanel::kComponent);
}

int ShapeCount(CDorvoObj* o) {
  int n = 0;
  for (POSITION pos = o->GetChildren().GetHeadPosition(); pos;) n += o->GetChildren().GetNext(pos)->IsGraphicObj();
  return n;
}

TEST(ComponentBuild, DefinitionParametersHookHandleSaveAndExport) {
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
  auto* component = new CSymbolObj(scene);
  scene->AddChildTail(component);
  component->SetName(CString(u"bars"));
  auto* caption = new CTextObj(component);
  component->AddChildTail(caption);
  caption->SetName(CString(u"caption"));
  SetObjectScriptProperty(*caption, CString(u"_y"), CQJValue(100.0));

  CComponentDefinition def;
  ASSERT_TRUE(def.LoadFromXMLText(Definition(), EDefinitionPanel::kComponent));
  def.WriteTo(*component);
  ApplyParameterDefinitions(*component, def.parameters);
  EXPECT_EQ(GetParameterValue(*component, CString(u"count")).ToInt(), 1);  // spin lower bound
  component->GetParametersObject(true)->SetProperty(CString(u"caption"), CQJValue(CString(u"Bars")), false);
  ASSERT_TRUE(component->RunUpdateEvent()) << GetLastComponentHookError().ToUtf8();
  EXPECT_EQ(ShapeCount(component), 2);  // one bar and the marker
  EXPECT_EQ(caption->GetDisplayText().ToUtf8(), "Bars x1");

  TRenderedMovie firstExport(Compile(*doc.root), 560, 410);
  ASSERT_TRUE(firstExport.Loaded());

  // The Parameters panel's change: one undo step, the apply hooks rebuild.
  const size_t states = doc.undo.GetCount();
  ASSERT_TRUE(ChangeParameterValues(*component, {{CString(u"count"), CQJValue(5)}}))
      << GetLastComponentHookError().ToUtf8();
  EXPECT_EQ(doc.undo.GetCount(), states + 1);
  EXPECT_EQ(ShapeCount(component), 6);
  EXPECT_EQ(caption->GetDisplayText().ToUtf8(), "Bars x5");

  // Dragging the handle moves the marker on the next update.
  ASSERT_EQ(component->GetHandleCount(), 1);
  auto markerLeft = [&] {
    CDorvoObj* last = component->GetChildren().GetHead();  // new shapes go in front
    CQJValue v;
    GetObjectScriptProperty(*last, CString(u"left"), v);
    return v.ToNumber();
  };
  // The handle is measured from the bounds, which the caption the hook sets
  // last takes part in: one more update places the marker from the settled
  // bounds.
  ASSERT_TRUE(component->RunUpdateEvent()) << GetLastComponentHookError().ToUtf8();
  const double before = markerLeft();
  ASSERT_TRUE(MoveComponentHandle(*component, 0, component->GetHandlePointArray()[0] + CDoublePoint(600, 0)));
  EXPECT_EQ(component->GetLastChangedHandle(), 0);
  ASSERT_TRUE(component->RunUpdateEvent()) << GetLastComponentHookError().ToUtf8();
  EXPECT_NEAR(markerLeft() - before, 30, 1.0);

  // Saved and loaded, the component keeps its authoring and content.
  const std::vector<BYTE> saved = doc.Save();
  WriteArtifact(".qmv", std::vector<unsigned char>(saved.begin(), saved.end()));
  doc.Load(saved);
  scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  auto* loaded = DYNAMIC_DOWNCAST(CSymbolObj, scene->FindDescendantByName(CString(u"bars"), false, nullptr, true));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ShapeCount(loaded), 6);
  EXPECT_EQ(loaded->GetHookText(HOOK_UPDATE), CString(kHook));
  EXPECT_EQ(GetParameterValue(*loaded, CString(u"count")).ToInt(), 5);
  EXPECT_EQ(loaded->GetHandleCount(), 1);

  // The exported movie shows the fifth bar, which the first export had not.
  const std::vector<BYTE> swf = Compile(*doc.root);
  WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()));
  TRenderedMovie movie(swf, 560, 410);
  ASSERT_TRUE(movie.Loaded());
  const uint32_t background = movie.Pixel(300, 300);
  EXPECT_NE(movie.Pixel(4 * 30 + 10, 10), background);
  EXPECT_EQ(firstExport.Pixel(4 * 30 + 10, 10), background);
  EXPECT_NE(firstExport.Pixel(10, 10), background);
}

TEST(ComponentBuild, HostileHooksStopWithAMessage) {
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
  struct Case {
    const char16_t* hook;
    bool fails;
  };
  const Case cases[] = {
      {u"while (true) {}", true},
      {u"function f() { return f(); } f();", true},
      {u"var a = []; a[2000000000] = 1; a.join(',');", true},
      {u"var o = {}; o.self = o; this.o = o;", false},
      {u"syntax error here (", true},
  };
  ScriptRunLimits limits;
  limits.maxMilliseconds = 2000;
  limits.maxOperations = 2000000;
  SetScriptRunLimits(limits);
  for (const Case& hostile : cases) {
    const std::string what = CString(hostile.hook).ToUtf8();
    auto* c = new CSymbolObj(scene);
    scene->AddChildTail(c);
    c->SetHookText(HOOK_UPDATE, CString(hostile.hook));
    const bool ok = c->RunUpdateEvent();
    EXPECT_EQ(ok, !hostile.fails) << what;
    EXPECT_EQ(c->HooksFailed(), hostile.fails) << what;
    EXPECT_EQ(GetLastComponentHookError().IsEmpty(), !hostile.fails) << what;
    if (hostile.fails) {
      // A failed hook does not run again until its text changes.
      EXPECT_FALSE(c->RunUpdateEvent()) << what;
    }
  }
  SetScriptRunLimits(ScriptRunLimits());
}

}  // namespace
}  // namespace component_build_test
