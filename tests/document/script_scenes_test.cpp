// The movie answers the script compiler's questions: jumps to a frame of a
// named scene (or the next or previous one) go to where the export lays
// that scene out, and the fscommand names
// of compiled scripts are collected once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/compile_script.h"
#include "swf/format/swf_writer.h"

namespace {

CSceneObj* AddScene(CDocObj& root, const char16_t* name) {
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(name));
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  return scene;
}

// The SWF 4 actions of the script compiled for `owner`, as text with the
// strings readable; "error" when it does not compile.
std::string CompileFor(CDorvoObj* owner, const char* script) {
  CSwf writer;
  writer.SetSwfVersion(4);
  writer.BeginActionBuffer();
  CScriptCompileContext ctx(&writer, 0);
  ctx.owner = owner;
  CompileStatementsText(CString::FromUtf8(script), ctx);
  if (!ctx.ok) return "error";
  const BYTE* data = writer.GetBufferData();
  std::string text;
  for (LONG i = 0; i < writer.GetPosition(); ++i) text.push_back(data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : '.');
  return text;
}

TEST(ScriptScenes, SceneJumpsGoWhereTheExportLaysTheScenesOut) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  CSceneObj* intro = AddScene(root, u"Intro");
  intro->SetLabelScene(true);
  CSceneObj* main = AddScene(root, u"Main");
  AddScene(root, u"Last");
  CDorvoObj* owner = main->GetChildren().GetHead();
  struct Case {
    const char* script;
    const char* frame;  // the pushed target, or nullptr for a refusal
  };
  const Case cases[] = {
      {"gotoAndPlay(\"Last\", 1);", "/:3"},
      {"gotoAndStop(\"last\", -1);", "/:3"},  // no case; -1 is the scene's last frame
      {"nextScene();", "/:3"},
      {"prevScene();", "/:1"},
      {"gotoAndPlay(\"Nope\", 1);", nullptr},
  };
  for (const Case& c : cases) {
    const std::string code = CompileFor(owner, c.script);
    if (!c.frame) {
      EXPECT_EQ(code, "error") << c.script;
      continue;
    }
    EXPECT_NE(code.find(std::string(c.frame) + '.'), std::string::npos) << c.script << ": " << code;
  }
}

TEST(ScriptScenes, FSCommandNamesAreCollectedOnce) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  CSceneObj* scene = AddScene(root, u"Main");
  CDorvoObj* owner = scene->GetChildren().GetHead();
  CompileFor(owner, "fscommand(\" quit \"); fscommand(\"fullscreen\", true); fscommand(\"quit\"); fscommand(x);");
  ASSERT_EQ(root.GetFSCommandNames().size(), 2u);
  EXPECT_EQ(root.GetFSCommandNames()[0], CString(u"quit"));
  EXPECT_EQ(root.GetFSCommandNames()[1], CString(u"fullscreen"));
}

}  // namespace
