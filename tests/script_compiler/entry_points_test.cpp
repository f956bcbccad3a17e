// The compiler's entry points as the rest of the program calls them: one
// expression compiled for its value, the syntax check of fields and whole
// scripts, the constant fields of the actions, and the parameter names the
// writer's functions get.
#include <gtest/gtest.h>

#include <string>

#include "actions/goto_action.h"
#include "compiler_helpers.h"
#include "components/values/qj_value.h"
#include "platform/cstring.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"
#include "swf/format/swf_writer.h"

namespace {

using compilertest::FinishedBlockText;

// Leaves the diagnostics empty for the next test, whatever this one did.
class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { ClearScriptError(); }
  void TearDown() override { ClearScriptError(); }
};

TEST_F(EntryPoints, AnExpressionLeavesOneValueAndAStrayTokenIsAnError) {
  struct Case {
    const char* text;
    bool ok;
    const char* code;
  };
  const Case cases[] = {
      {"a + 1", true, "ConstantPool 'a'; Push c:0; GetVariable; Push 1; Add2"},
      {"2 * 3", true, "Push 6"},
      {"f(x)", true, "ConstantPool 'x' 'f'; Push c:0; GetVariable; Push 1 c:1; CallFunction"},
      {"1 2", false, ""},
      {"a +", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CSwf w;
    w.SetSwfVersion(6);
    w.BeginActionBuffer();
    CScriptCompileContext ctx(&w, 0);
    CompileExpressionText(CString::FromUtf8(c.text), ctx);
    EXPECT_EQ(ctx.ok, c.ok);
    if (c.ok && c.text[0]) { EXPECT_EQ(ctx.valueCount, 1); }
    if (!c.ok) {
      EXPECT_EQ(ctx.valueCount, 0);
      ClearScriptError();
    }
    EXPECT_EQ(FinishedBlockText(w), c.code);
  }
  // The object form compiles the same into a fresh context.
  CSwf w;
  w.SetSwfVersion(6);
  w.BeginActionBuffer();
  bool ok = false;
  CompileExpressionForObject(CString(u"b"), &w, nullptr, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(FinishedBlockText(w), "ConstantPool 'b'; Push c:0; GetVariable");
}

TEST_F(EntryPoints, SyntaxCheckOfStatementsExpressionsAndWholeScripts) {
  struct Case {
    const char* text;
    bool statements;
    bool wholeScript;
    bool valid;
    const char* message;  // part of the first error
  };
  const Case cases[] = {
      {"", true, false, true, ""},
      {"x = 1; trace(x);", true, false, true, ""},
      {"x = ", true, false, false, ""},
      {"a + b", false, false, true, ""},
      {"1 2", false, false, false, "Unexpected"},
      {"x = 1;", false, false, false, "Unexpected"},
      {"onFrame (1) {\n  stop();\n}\non (release) {\n  play();\n}", true, true, true, ""},
      {"onFrame (1) {\n  stop(;\n}", true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckScriptSyntax(CString::FromUtf8(c.text), c.statements, c.wholeScript, nullptr), c.valid);
    EXPECT_EQ(HasScriptError(), !c.valid);
    if (*c.message) { EXPECT_NE(GetScriptErrorState().errorMessage.ToUtf8().find(c.message), std::string::npos); }
    ClearScriptError();
  }
}

TEST_F(EntryPoints, ConstantTextsAndTheActionsFieldsThatReadThem) {
  struct Case {
    const char* text;
    bool constant;
    const char* value;  // its string form
  };
  const Case cases[] = {
      {"2*3", true, "6"},        {"x+1", false, ""},      {"", false, ""},       {"1 2", false, ""},
      {"\"a\" + 1", true, "a1"}, {"-(4-5)", true, "1"},   {"7/2", true, "3.5"},  {"true", true, "true"}, {"Math.max(2, 5)", true, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CString text = CString::FromUtf8(c.text);
    CQJValue value;
    EXPECT_EQ(IsConstantText(text, &value), c.constant);
    EXPECT_EQ(IsConstantText(text, nullptr), c.constant);
    CString s;
    EXPECT_EQ(EvaluateScriptConstantString(text, s), c.constant);
    if (c.constant) { EXPECT_EQ(s.ToUtf8(), c.value); }
    // A check of a field leaves no report behind.
    EXPECT_FALSE(HasScriptError());
  }
  // The actions' frame numbers and levels go through the same evaluator: a
  // constant expression is a number, a fraction or a name is not.
  int n = 0;
  EXPECT_TRUE(EvaluateScriptConstantInt(CString(u"2*3"), n));
  EXPECT_EQ(n, 6);
  EXPECT_TRUE(EvaluateScriptConstantInt(CString(u"0-1"), n));
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(EvaluateScriptConstantInt(CString(u"7/2"), n));
  EXPECT_FALSE(EvaluateScriptConstantInt(CString(u"frame"), n));
  // A report waiting from a compile stays as it was.
  ReportScriptErrorText(nullptr, CString(u"waiting"));
  EXPECT_FALSE(IsConstantText(CString(u"1 2"), nullptr));
  EXPECT_TRUE(IsConstantText(CString(u"1+2"), nullptr));
  EXPECT_NE(GetScriptErrorState().errorMessage.ToUtf8().find("waiting"), std::string::npos);
}

TEST_F(EntryPoints, ParameterNamesWithoutTheirTypes) {
  const std::pair<const char*, const char*> cases[] = {
      {"x", "x"}, {"x:Number", "x"}, {"count : a.b.Type", "count"}, {"1", ""}, {"x y", ""}, {"x:", ""}, {"", ""},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(ParameterNameOf(CString::FromUtf8(text)).ToUtf8(), name) << text;
  // The writer's functions take the names the compiler reads.
  CSwf w;
  w.SetSwfVersion(6);
  w.BeginActionBuffer();
  LONG size = -1;
  w.ActionDefineFunction(CString(u"f"), {CString(u"a:Number"), CString(u"b")}, size);
  w.EndFunctionBody(size);
  EXPECT_EQ(FinishedBlockText(w), "DefineFunction 'f' (a,b) 0");
}

TEST_F(EntryPoints, ARefusedStatementLeavesNothingAndTheRestIsWrittenWhole) {
  // The compile fails with the refused call (splice takes an argument);
  // the member read, the member store and the call after it keep their
  // actions, so that the written code runs them as written. The refused
  // statement takes back what it wrote before its error (the name "s" and
  // its place in the constant pool; below SWF 5 the value of a property no
  // SWF 4 script can name), also inside a function, which is still stored
  // in its member, and inside a loop, whose jumps stay right. A script of
  // one refused statement leaves nothing.
  struct Case {
    int version;
    const char16_t* script;
    const char* code;
  };
  const Case cases[] = {
      {8, u"o = [1, 2, 3]; s = o.splice(); trace(o.length); o.n = 1; f(o.n);",
       "ConstantPool 'o' 'length' 'n' 'f'; Push c:0 3 2 1 3; InitArray; SetVariable; Push c:0; GetVariable; "
       "Push c:1; GetMember; Trace; Push c:0; GetVariable; Push c:2 1; SetMember; Push c:0; GetVariable; Push c:2; "
       "GetMember; Push 1 c:3; CallFunction; Pop"},
      {8, u"o.f = function () { s = o.splice(); trace(1); }; trace(2);",
       "ConstantPool 'o' 'f'; Push c:0; GetVariable; Push c:1; DefineFunction '' () 9; Push 1; Trace; "
       "SetMember; Push 2; Trace"},
      {8, u"trace(o.splice());", ""},
      {4, u"trace(1); _quality = \"j\"; trace(2);", "Push '1'; Trace; Push '2'; Trace"},
      {4, u"while (i < 3) { i++; _quality = \"j\"; break; }",
       "Push 'i'; GetVariable; Push '3'; Less; Not; If 31; Push 'i'; Push 'i'; GetVariable; Push '1'; Add; "
       "SetVariable; Jump 5; Jump -51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8());
    CSwf w;
    w.SetSwfVersion(c.version);
    w.BeginActionBuffer();
    CScriptCompileContext ctx(&w, 0);
    CompileStatementsText(CString(c.script), ctx);
    EXPECT_FALSE(ctx.ok);
    ClearScriptError();
    EXPECT_EQ(FinishedBlockText(w), c.code);
  }
}

// A movie written without its trace output leaves the traced expression out
// altogether: trace(f()) does not call f, trace(n = 5) stores nothing.
TEST_F(EntryPoints, TraceWithoutTraceOutputCompilesNoValue) {
  struct Case {
    const char* outputPath;
    bool kept;
  } const cases[] = {{"", true}, {"/nonexistent/out.swf", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputPath);
    SSwfExportArgs args;
    args.outputPath = CString(c.outputPath);
    CSwf w(args);
    ASSERT_EQ(w.IsTraceOutputKept(), c.kept);
    w.SetSwfVersion(6);
    w.BeginActionBuffer();
    CScriptCompileContext ctx(&w, 0);
    CompileStatementsText(CString(u"var n = 0; function f() { n++; return n; }\ntrace(f()); trace(n = 5); n = 7;"), ctx);
    EXPECT_TRUE(ctx.ok);
    const std::string code = FinishedBlockText(w);
    EXPECT_EQ(code.find("CallFunction") != std::string::npos, c.kept) << code;
    EXPECT_EQ(code.find("Trace") != std::string::npos, c.kept) << code;
    EXPECT_EQ(code.find(" 5; StoreRegister") != std::string::npos, c.kept) << code;
    // The statement after the traces is compiled either way.
    EXPECT_NE(code.find(" 7; SetVariable"), std::string::npos) << code;
  }
}

}  // namespace
