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
#include "tests/document/script_event_fixtures.h"

namespace script_scenes_test {

namespace {

CSceneObj* AddSceneWithClip(CDocObj& root, const char16_t* name) {
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(name));
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  return scene;
}

// The actions of the script compiled for `owner`, as text with the strings
// readable (and the constant pool's after them); "error" when it does not
// compile.
std::string CompileFor(CDorvoObj* owner, const char* script, int version = 4) {
  CSwf writer;
  writer.SetSwfVersion(version);
  writer.BeginActionBuffer();
  CScriptCompileContext ctx(&writer, 0);
  ctx.owner = owner;
  CompileStatementsText(CString::FromUtf8(script), ctx);
  if (!ctx.ok) return "error";
  const BYTE* data = writer.GetBufferData();
  std::string text;
  for (LONG i = 0; i < writer.GetPosition(); ++i) text.push_back(data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : '.');
  // From SWF 5 the strings are pushed from the block's constant pool.
  if (const std::vector<CString>* pool = writer.GetConstantPool(writer.GetCurrentConstantPoolKey())) {
    for (const CString& entry : *pool) text += " pool:" + entry.ToUtf8() + '.';
  }
  return text;
}

// A new movie with no scenes yet.
class ScriptScenes : public ::testing::Test {
 protected:
  static CDocObj& NewMovie(CDorvoDoc& doc) {
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    return root;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = NewMovie(doc);
};

struct JumpCase {
  const char* script;
  const char* frame;  // the pushed target, or nullptr for a refusal
};

void ExpectJumps(CDorvoObj* owner, const std::vector<JumpCase>& cases, const std::vector<int>& versions) {
  for (int version : versions) {
    for (const JumpCase& c : cases) {
      const std::string code = CompileFor(owner, c.script, version);
      if (!c.frame) {
        EXPECT_EQ(code, "error") << c.script << " SWF " << version;
        continue;
      }
      EXPECT_NE(code.find(std::string(c.frame) + '.'), std::string::npos)
          << c.script << " SWF " << version << ": " << code;
    }
  }
}

TEST_F(ScriptScenes, SceneJumpsGoWhereTheExportLaysTheScenesOut) {
  CSceneObj* intro = AddSceneWithClip(root, u"Intro");
  intro->SetLabelScene(true);
  CSceneObj* main = AddSceneWithClip(root, u"Main");
  AddSceneWithClip(root, u"Last");
  ExpectJumps(main->GetChildren().GetHead(),
              {
                  {"gotoAndPlay(\"Last\", 1);", "/:3"},
                  {"gotoAndStop(\"last\", -1);", "/:3"},  // no case; -1 is the scene's last frame
                  {"nextScene();", "/:3"},
                  {"prevScene();", "/:1"},
                  {"gotoAndPlay(\"Nope\", 1);", nullptr},
              },
              {4});
}

// A scene that overlaps the next one lets it start that many frames earlier.
TEST_F(ScriptScenes, SceneJumpsFollowTheOverlapOfScenes) {
  AddSceneWithClip(root, u"Intro");
  CSceneObj* main = AddSceneWithClip(root, u"Main");
  AddSceneWithClip(root, u"Last");
  main->SetOverlap(1);
  ExpectJumps(main->GetChildren().GetHead(),
              {
                  {"gotoAndPlay(\"Last\", 1);", "/:2"},
                  {"nextScene();", "/:2"},
                  {"gotoAndPlay(\"Main\", 1);", "/:2"},
              },
              {4});
}

// A frame script of a scene that defines frame labels.
class TLabelEvent : public kovrin::test::TScriptEvent {
 public:
  TLabelEvent(CDorvoObj* owner, int frame, std::vector<CString> labels)
      : TScriptEvent(owner, kDeclaration, 0, false, CString(u"labels")), m_frame(frame), m_labels(std::move(labels)) {}
  bool IsAtFrame() const override { return true; }
  bool IsDeclaration() const override { return false; }
  int GetOrderKey() const override { return m_frame; }
  void GetDefinedLabels(std::vector<CString>& out) override { out = m_labels; }

 private:
  int m_frame;
  std::vector<CString> m_labels;
};

// A label names a frame of the scene it is looked up in: the jump pushes that
// scene's start plus the labelled frame, in every version (SWF 4 rules read
// any text as the number 0).
TEST_F(ScriptScenes, LabelsOfAnotherSceneNameTheirFrame) {
  CSceneObj* intro = AddSceneWithClip(root, u"Intro");  // frame 1, labelled "Intro"
  intro->SetLabelScene(true);
  CSceneObj* main = AddSceneWithClip(root, u"Main");  // frames 2-4, "finale" on its third
  main->GetEditEvents().AddChildTail(new TLabelEvent(&main->GetEditEvents(), 2, {CString(u"finale")}));
  main->GetEditEvents().AddChildTail(new TLabelEvent(&main->GetEditEvents(), 1, {CString(u"twice")}));
  main->GetEditEvents().AddChildTail(new TLabelEvent(&main->GetEditEvents(), 2, {CString(u"twice")}));
  CSceneObj* last = AddSceneWithClip(root, u"Last");  // frame 5
  ExpectJumps(last->GetChildren().GetHead(),
              {
                  {"gotoAndPlay(\"Main\", \"finale\");", "/:4"},
                  {"gotoAndStop(\"main\", \"FINALE\");", "/:4"},  // labels compare without case
                  {"gotoAndPlay(\"Intro\", \"intro\");", "/:1"},  // a labelled scene's first frame
                  {"gotoAndPlay(\"Main\", \"3\");", "/:4"},      // a number written as text
                  {"gotoAndPlay(\"Main\", \"elsewhere\");", "/:elsewhere"},
                  {"gotoAndPlay(\"Main\", \"twice\");", nullptr},  // on two frames
                  {"x = sceneFrameLoaded(\"Main\", \"finale\");", "/:4"},
                  {"x = sceneFrameLoaded(\"Main\", \"elsewhere\");", nullptr},
              },
              {4, 5, 6});
}

TEST_F(ScriptScenes, FSCommandNamesAreCollectedOnce) {
  CSceneObj* scene = AddSceneWithClip(root, u"Main");
  CDorvoObj* owner = scene->GetChildren().GetHead();
  CompileFor(owner, "fscommand(\" quit \"); fscommand(\"fullscreen\", true); fscommand(\"quit\"); fscommand(x);");
  ASSERT_EQ(root.GetFSCommandNames().size(), 2u);
  EXPECT_EQ(root.GetFSCommandNames()[0], CString(u"quit"));
  EXPECT_EQ(root.GetFSCommandNames()[1], CString(u"fullscreen"));
}

}  // namespace

}  // namespace script_scenes_test
