// Script properties and methods of the movie, symbols, shapes and texts set
// and read through scripts run by the design-time engine, each checked in
// the model afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "components/script_engine.h"
#include "document_fixtures.h"
#include "geometry/graphic_obj.h"
#include "model/scene_obj.h"
#include "model/dorvo_script_object.h"
#include "model/symbol_obj.h"
#include "text/text_obj.h"

namespace component_scripts_test {

using namespace kovrin::test;
namespace {

// Runs short scripts against a small document and then checks the model, so each script property
// is proved by its effect on C++ state. Every Movie builds one scene holding a box, a holder and a
// label, and Run executes a script with one of these, or the root, as its this object. The first
// test walks a table of cases, each on a fresh Movie. The second goes the other way: a script
// reads model values into one string, which C++ then compares.
struct Movie {
  TMovieDoc doc;
  CSceneObj* scene = nullptr;
  CSymbolObj* shape = nullptr;
  CSymbolObj* group = nullptr;
  CTextObj* text = nullptr;
  Movie() {
    // Runs again for every Movie, so once per table case in the same process; installing the
    // engine has to tolerate repetition.
    InstallDesignTimeScriptEngine();
    doc.root->ResetToSingleScene();
    // The reset must leave a scene as head child, since everything below is built under this
    // pointer. The "new scene" case also counts on exactly one scene here: one more makes 2.
    scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
    // Model coordinates are finer than script ones: this width of 2000 reads back as a _width of
    // 100, so 20 model units make one script unit.
    shape = scene->AddRectangleShape(CRect(0, 0, 2000, 1000));
    shape->SetName(CString(u"box"));
    // Passing the scene to the constructor goes together with the explicit AddChildTail. Movie
    // never deletes the raw pointers it keeps.
    group = new CSymbolObj(scene);
    scene->AddChildTail(group);
    group->SetName(CString(u"holder"));
    text = new CTextObj(scene);
    scene->AddChildTail(text);
    text->SetName(CString(u"label"));
    text->SetText(CString(u"Hi"));
  }
  // The target is dereferenced at once, so it must not be null.
  ScriptRunResult Run(CDorvoObj* on, const char16_t* script) {
    return RunScriptOnObject(GetScriptObjectOf(*on), CString(script), CString(u"test"));
  }
};

enum Target { kRoot, kScene, kShape, kGroup, kText };

// The case table exists before any Movie does, so cases name a target by enum and it is resolved
// against the current Movie here.
CDorvoObj* TargetOf(Movie& m, Target t) {
  switch (t) {
    case kRoot: return m.doc.root.get();
    case kScene: return m.scene;
    case kShape: return m.shape;
    case kGroup: return m.group;
    case kText: return m.text;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

TEST(ComponentScripts, PropertiesAndMethodsThroughScripts) {
  struct Case {
    const char* what;
    Target on;
    const char16_t* script;
    // Runs after the script. Cases that verify inside the script return true here and report a
    // mismatch by throwing, which shows up as a failed run.
    std::function<bool(Movie&)> check;
  };
  // Some cases also read back what they have just set: width becomes 640, so height = width / 2
  // must give 320. Others pin a conversion: a frameRate of 1000 is held to 255, and an _alpha of
  // 50 is stored as a multiplier of 128. After arrange('back') the box is the list tail, so the
  // tail is the back of the stack. The delete case looks only at the scene, where holder and label
  // remain.
  const Case cases[] = {
      {"stage width", kRoot, u"width = 640; height = width / 2;",
       [](Movie& m) { double w, h; m.doc.root->GetStageSize(w, h); return w == 640 && h == 320; }},
      {"frame rate clamps", kRoot, u"frameRate = 1000;", [](Movie& m) { return m.doc.root->GetFrameRate() == 255; }},
      {"background", kRoot, u"backgroundColor = 0xFF102030;",
       [](Movie& m) { return m.doc.root->GetBackground().GetARGB() == 0xFF102030u; }},
      {"new scene", kRoot, u"addNewScene('Two');",
       [](Movie& m) { return m.doc.root->GetChildCount() == 2 && m.doc.root->GetFirstSelectedChild()->GetName() == u"Two"; }},
      {"child by name", kScene, u"box._x = 30; box._y = box._x + 10;",
       [](Movie& m) { CMatrix3 mx; m.shape->GetMatrix(mx); CQJValue v; m.shape->GetScriptProperty(CString(u"_y"), v); return std::abs(v.ToNumber() - 40) < 1e-6; }},
      {"scale", kShape, u"_xscale = 50;", [](Movie& m) { CMatrix3 mx; m.shape->GetMatrix(mx); return std::abs(mx.GetScale().x - 0.5) < 1e-9; }},
      {"rotation", kShape, u"_rotation = 45;", [](Movie& m) { CMatrix3 mx; m.shape->GetMatrix(mx); return std::abs(mx.GetRotation().x - 45) < 1e-6; }},
      {"alpha", kShape, u"_alpha = 50;",
       [](Movie& m) { CColorTransform cx; m.shape->GetDisplayColorTransform(cx); return cx.GetMult(CColorTransform::kAlpha) == 128; }},
      {"hidden", kShape, u"visible = false;", [](Movie& m) { return m.shape->IsHiddenOwn(); }},
      {"locked", kShape, u"locked = true;", [](Movie& m) { return m.shape->IsLockedOwn(); }},
      {"name", kShape, u"name = 'renamed';", [](Movie& m) { return m.shape->GetName() == u"renamed"; }},
      {"script text", kGroup, u"script = 'onFrame(1) { stop(); }';",
       [](Movie& m) { return m.group->GetScriptText().Find(CString(u"stop")) >= 0; }},
      {"kind tests", kScene, u"if (!box.isShape || holder.isShape || !label.isText) throw 'kinds';", [](Movie&) { return true; }},
      {"children", kScene, u"if (children.length != 3) throw 'count ' + children.length;", [](Movie&) { return true; }},
      {"select", kScene, u"select('box', 'label');",
       [](Movie& m) { return m.scene->IsChildObjectSelected(m.shape) && m.scene->IsChildObjectSelected(m.text); }},
      {"arrange", kShape, u"arrange('back');", [](Movie& m) { return m.scene->GetChildren().GetTail() == m.shape; }},
      {"new rectangle", kGroup, u"addNewRectangle({left: 0, top: 0, right: 20, bottom: 10});",
       [](Movie& m) { return m.group->GetChildCount() == 1; }},
      {"new oval and line", kGroup, u"addNewOval({left:0, top:0, right:5, bottom:5}); addNewLine({x:0,y:0},{x:9,y:9});",
       [](Movie& m) { return m.group->GetChildCount() == 2; }},
      {"text", kText, u"text = 'Hello ' + name;", [](Movie& m) { return m.text->GetDisplayText() == u"Hello label"; }},
      {"text type", kText, u"type = 'input'; lineType = 'password';",
       [](Movie& m) { return m.text->textType == 2 && m.text->password; }},
      {"text colour", kText, u"textColor = 0xFF0000;",
       [](Movie& m) { return (m.text->GetSelColor().GetARGB() & 0xFFFFFF) == 0xFF0000u; }},
      {"parameters", kGroup, u"parameters.size = 12; if (properties.size != 12) throw 'alias';",
       [](Movie& m) { CQJValue v; m.group->GetParametersObject(false)->GetProperty(CString(u"size"), v, true); return v.ToInt() == 12; }},
      {"delete", kShape, u"deleteThis();", [](Movie& m) { return m.scene->GetChildCount() == 2; }},
  };
  for (const Case& c : cases) {
    // A new document per case keeps renames, deletions and parameters from reaching later cases,
    // so table order does not matter.
    Movie m;
    ScriptRunResult r = m.Run(TargetOf(m, c.on), c.script);
    // A non-fatal expectation: after a script error the check still runs and the remaining cases
    // follow.
    EXPECT_TRUE(r.ok) << c.what << ": " << r.message.ToUtf8();
    EXPECT_TRUE(c.check(m)) << c.what;
  }
}

TEST(ComponentScripts, ReadsThroughScripts) {
  Movie m;
  ScriptRunResult r = m.Run(m.scene,
                            u"this.out = box.name + ',' + Math.round(box._width) + ',' + label.text + ',' + "
                            u"_root.width + ',' + box._parent.isScene + ',' + holder.depth;");
  ASSERT_TRUE(r.ok) << r.message.ToUtf8();
  CQJValue out;
  // The script left its result as a property on the scene's own script object, and the comparison
  // below means nothing unless it is found.
  ASSERT_TRUE(GetScriptObjectOf(*m.scene)->GetProperty(CString(u"out"), out, false));
  // Traced by field: the box is 2000 / 20 = 100 wide, 560 is the stage width no line here sets,
  // and holder, added between box and label, has depth 2.
  EXPECT_EQ(out.ToString().ToUtf8(), "box,100,Hi,560,true,2");
}

}  // namespace
}  // namespace component_scripts_test
