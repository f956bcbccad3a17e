// The passes of an event's script other than code: the scan that collects
// frame labels and the unconditional uses of stop, frame navigation and
// preloading; the collection of declared variable names; the frame tag pass
// that writes FrameLabel tags; and the check without a writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"
#include "swf/format/swf_writer.h"

namespace {

struct Scan {
  std::vector<CString> names;
  bool usesStop = false, usesFrameNavigation = false, usesPreloadContent = false;
};

Scan RunScan(const char* script) {
  CScriptSourceReader reader(CString::FromUtf8(script));
  reader.Restart();
  CScriptLexer lexer(&reader);
  Scan s;
  CompileEventScriptMode4(&lexer, s.names, s.usesStop, s.usesFrameNavigation, s.usesPreloadContent, nullptr);
  return s;
}

TEST(ScanPass, CollectsLabelsAndUnconditionalUses) {
  struct Case {
    const char* script;
    bool stop, navigation, preload;  // preloadContent is a statement of frame events
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {"stop();", true, false, false, {}},
      // Inside a branch, a loop, a switch or a target block the use is
      // conditional.
      {"if (a) { stop(); }", false, false, false, {}},
      {"while (a) { gotoAndPlay(2); }", false, false, false, {}},
      {"switch (a) { case 1: stop(); }", false, false, false, {}},
      {"tellTarget (\"/m\") { stop(); }", false, false, false, {}},
      {"x = a ? stop() : 1;", false, false, false, {}},
      // What is traced is action code only, and none when tracing is off.
      {"trace(stop()); trace(gotoAndPlay(2));", false, false, false, {}},
      {"gotoAndStop(3); setLabel(\"one\"); setLabelAnchor(\"two\");", false, true, false, {"one", "two"}},
      {"nextScene(); if (a) { nextFrame(); }", false, true, false, {}},
  };
  for (const Case& c : cases) {
    const Scan s = RunScan(c.script);
    EXPECT_EQ(s.usesStop, c.stop) << c.script;
    EXPECT_EQ(s.usesFrameNavigation, c.navigation) << c.script;
    EXPECT_EQ(s.usesPreloadContent, c.preload) << c.script;
    std::vector<std::string> got, want(c.labels.begin(), c.labels.end());
    for (const CString& n : s.names) got.push_back(n.ToUtf8());
    EXPECT_EQ(got, want) << c.script;
  }
}

TEST(DeclarationPass, CollectsEachDeclaredNameOnce) {
  CScriptSourceReader reader(CString(u"var a = 1; var b; if (c) { var a; }\nfunction f() {}\nvar B;"));
  reader.Restart();
  CScriptLexer lexer(&reader);
  std::vector<CString> names;
  CompileEventScriptMode5(&lexer, names, nullptr);
  std::vector<std::string> got;
  for (const CString& n : names) got.push_back(n.ToUtf8());
  // Without a writer names compare exactly, so B is a name of its own.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "B"}));
}

// The frame tag pass writes FrameLabel tags, the anchor byte after a named
// anchor's label; the action code is left to the code pass.
TEST(FrameTagPass, WritesFrameLabels) {
  CSwf writer;
  writer.SetSwfVersion(6);
  const LONG start = writer.GetPosition();
  CScriptSourceReader reader(CString(u"setLabel(\"a\"); x = 1; setLabelAnchor(\"b\");"));
  reader.Restart();
  CScriptLexer lexer(&reader);
  EXPECT_EQ(CompileEventScriptMode1(&lexer, &writer, nullptr), 2);
  const BYTE* data = writer.GetBufferData() + start;
  const std::vector<BYTE> got(data, data + (writer.GetPosition() - start));
  // Tag 43 with short headers: "a" and its terminator; "b", terminator, 1.
  const std::vector<BYTE> want = {0xC2, 0x0A, 'a', 0, 0xC3, 0x0A, 'b', 0, 1};
  EXPECT_EQ(got, want);
}

// preloadContent makes the frame being written the preload frame: only
// the frame tag pass does, and it counts as work done there.
TEST(FrameTagPass, PreloadContentMarksThePreloadFrame) {
  CSwf writer;
  writer.SetSwfVersion(6);
  EXPECT_EQ(writer.GetPreloadFrame(), -1);
  for (int mode : {4, 1}) {
    CScriptSourceReader reader(CString(u"x = 1; preloadContent();"));
    reader.Restart();
    CScriptLexer lexer(&reader);
    if (mode == 4) {
      Scan s;
      CompileEventScriptMode4(&lexer, s.names, s.usesStop, s.usesFrameNavigation, s.usesPreloadContent, nullptr);
      EXPECT_TRUE(s.usesPreloadContent);
      EXPECT_EQ(writer.GetPreloadFrame(), -1);
    } else {
      EXPECT_EQ(CompileEventScriptMode1(&lexer, &writer, nullptr), 1);
      EXPECT_EQ(writer.GetPreloadFrame(), 0);
    }
  }
}

TEST(CheckPass, ReportsOnlyWhetherTheScriptParses) {
  for (const char* good : {"stop();", "if (a) { b(); }", "setLabel(\"x\");"}) {
    CScriptSourceReader reader(CString::FromUtf8(good));
    reader.Restart();
    CScriptLexer lexer(&reader);
    EXPECT_TRUE(CheckEventScript(&lexer, nullptr)) << good;
  }
  CScriptSourceReader reader(CString(u"if (a {"));
  reader.Restart();
  CScriptLexer lexer(&reader);
  EXPECT_FALSE(CheckEventScript(&lexer, nullptr));
}

}  // namespace
