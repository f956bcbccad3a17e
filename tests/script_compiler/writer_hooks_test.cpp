// What the writer asks of the compiler and what it injects around compiled
// code: the target expressions of the writer's own actions (a drag target)
// and the debug resolver kept out of reads that may find nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "platform/cstring.h"
#include "swf/format/swf_writer.h"

namespace {

using compilertest::FinishedBlockText;

TEST(SupportSequences, ResolverLeavesGlobalAndComesBackFromSwf6) {
  for (int version : {5, 6}) {
    CSwf w;
    w.SetSwfVersion(version);
    w.BeginActionBuffer();
    w.ActionSupportSequenceA();
    w.ActionSupportSequenceB();
    EXPECT_EQ(FinishedBlockText(w), version < 6 ? ""
                                       : "ConstantPool '_global' '__resolve' '__debugResolve'; "
                                         "Push c:0; GetVariable; Push c:1; Delete; Pop; "  // delete _global.__resolve
                                         "Push c:0; GetVariable; Push c:1 c:0; GetVariable; Push c:2; GetMember; "
                                         "SetMember")  // _global.__resolve = _global.__debugResolve
        << version;
  }
}

// The stack depth decides: the resolver leaves before the first action
// written while it is raised and comes back before the first one after.
TEST(SupportSequences, RaisedStackDepthKeepsTheResolverOut) {
  CSwf w;
  w.SetSwfVersion(6);
  w.BeginActionBuffer();
  w.IncrementStackDepth();
  w.IncrementStackDepth();
  w.ActionPushString(CString(u"x"));
  w.ActionGetVariable();
  w.DecrementStackDepth();
  w.ActionPop();  // still raised: nothing injected
  w.DecrementStackDepth();
  w.DecrementStackDepth();  // below nothing: no effect
  w.ActionPushString(CString(u"y"));
  EXPECT_EQ(FinishedBlockText(w),
            "ConstantPool 'x' '_global' '__resolve' 'y' '__debugResolve'; Push c:1; GetVariable; Push c:2; Delete; "
            "Pop; Push c:0; GetVariable; Pop; Push c:1; GetVariable; Push c:2 c:1; GetVariable; Push c:4; "
            "GetMember; SetMember; Push c:3");
  // The compiler raises it where a read may find nothing on purpose.
  EXPECT_EQ(compilertest::CompileToText("t = (x == undefined);", 6),
            "ConstantPool 't' 'x' '_global' '__resolve' '__debugResolve'; Push c:0 c:1; Push c:2; GetVariable; "
            "Push c:3; Delete; Pop; GetVariable; Push undefined; Push c:2; GetVariable; Push c:3 c:2; "
            "GetVariable; Push c:4; GetMember; SetMember; Equals2; SetVariable");
  // Below SWF 6 there is no resolver to keep out.
  EXPECT_EQ(compilertest::CompileToText("t = (x == undefined);", 5),
            "ConstantPool 't' 'x'; Push c:0 c:1; GetVariable; Push undefined; Equals2; SetVariable");
}

struct TargetCase {
  int version;
  const char* expression;
  const char* path;
  bool useThis;
  const char* code;
};

TEST(TargetExpressions, DragTargetsPushedAsTheWriterIsAsked) {
  const TargetCase cases[] = {
      {6, "ball", "/ignored", true, "ConstantPool ''; Push false true c:0; StartDrag"},
      {6, "", "/a/b", false, "ConstantPool '/a/b'; Push false true c:0; StartDrag"},
      {6, "_root.ball", "", false, "ConstantPool '/ball'; Push false true c:0; StartDrag"},
      {6, "clips[i]", "", false,
       "ConstantPool 'clips' 'i'; Push false true c:0; GetVariable; Push c:1; GetVariable; GetMember; StartDrag"},
      {5, "this", "", false, "ConstantPool ''; Push false true c:0; StartDrag"},
      {4, "\"ball\"", "", false, "Push '0'; Push '1'; Push 'ball'; StartDrag"},
      {4, "eval(\"b\" + n)", "", false, "Push '0'; Push '1'; Push 'b'; Push 'n'; GetVariable; StringAdd; StartDrag"},
      {6, "a +", "", false, "ConstantPool ''; Push false true c:0; StartDrag"},  // an error: the current timeline stands in
  };
  for (const TargetCase& c : cases) {
    CSwf w;
    w.SetSwfVersion(c.version);
    w.BeginActionBuffer();
    w.StartDragTargetPath(CString::FromUtf8(c.expression), CString::FromUtf8(c.path), c.useThis, true);
    EXPECT_EQ(FinishedBlockText(w), c.code) << c.expression << " SWF " << c.version;
  }
}

}  // namespace
