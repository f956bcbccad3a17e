// The compile-time run: statement lists, conditions, switches and loops
// with their break and continue, the bound on loops that never end; and
// constant folding, which must push the value the same expression has when
// it is evaluated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler_helpers.h"
#include "components/values/qj_value.h"
#include "platform/cstring.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"
#include "swf/format/swf_writer.h"

namespace {

// A value as the test disassembler prints a pushed item.
std::string PushText(const CQJValue& v) {
  if (v.IsString()) return "'" + v.ToString().ToUtf8() + "'";
  if (v.IsUndefined()) return "undefined";
  if (v.IsNull()) return "null";
  if (v.GetKind() == CQJValue::kBool) return v.ToBoolean() ? "true" : "false";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v.ToNumber());
  return buf;
}

std::string Diagnostics;
void Collect(const CString& text) { Diagnostics += text.ToUtf8(); }

// Statements that only compute a value are allowed for these runs.
std::string EvaluateStatements(const char* script, CScriptCompileContext& ctx) {
  Diagnostics.clear();
  const TraceMessageSink previous = SetTraceMessageSink(&Collect);
  CQJValue out;
  EvaluateStatementsText(out, CString(u"#pragma warning calculationOnly off\n") + CString::FromUtf8(script), ctx);
  SetTraceMessageSink(previous);
  return ctx.ok ? PushText(out) : "error: " + Diagnostics;
}

TEST(CompileTimeRun, StatementsGiveTheValueOfTheLastOneRun) {
  struct Case {
    const char* script;
    const char* value;
  };
  const Case cases[] = {
      {"1; 2;", "2"},
      {"if (1 > 2) 3; else 4;", "4"},
      {"if (false) 3;", "false"},
      // Cases fall through to the next until a break.
      {"switch (2) { case 1: 10; case 2: 20; case 3: 30; }", "30"},
      {"switch (2) { case 1: 10; case 2: 20; break; case 3: 30; }", "undefined"},
      {"switch (9) { case 1: 10; default: 11; case 2: 12; }", "12"},
      // A break or continue is the last statement run: its value is
      // undefined; the loop consumes the flag and ends or goes on.
      {"while (true) { 5; break; }", "undefined"},
      {"do { 7; } while (false);", "7"},
      {"do { 7; continue; } while (false);", "undefined"},
      {"for (;;) { if (true) break; }", "undefined"},
      {"const K = 4; K * 2;", "8"},
  };
  for (const Case& c : cases) {
    CScriptCompileContext ctx;
    EXPECT_EQ(EvaluateStatements(c.script, ctx), c.value) << c.script;
    EXPECT_FALSE(ctx.breaking || ctx.continuing) << c.script;
  }
}

// A loop that never ends stops with a message naming it.
TEST(CompileTimeRun, EndlessLoopsAreBounded) {
  for (const char* script : {"while (true) {}", "for (;;) { continue; }", "do {} while (1);"}) {
    CScriptCompileContext ctx;
    const std::string result = EvaluateStatements(script, ctx);
    EXPECT_FALSE(ctx.ok) << script;
    EXPECT_NE(result.find("Cannot evaluate"), std::string::npos) << script << ": " << result;
  }
}

// Folding pushes what the evaluation of the same expression gives, for each
// SWF version's conversion rules.
TEST(ConstantFolding, PushesTheEvaluatedValue) {
  const char* const expressions[] = {
      "1 + 2",        "\"a\" + 1",       "7 % 3",           "1 / 0",          "-7 / 2",       "2 < 10",
      "\"2\" < \"10\"", "5 & 3",         "~5",              "1 == \"1\"",     "1 === \"1\"",  "typeof 5",
      "null == undefined", "!\"\"",      "\"ab\" add \"c\"", "0.1 + 0.2",     "1 << 31",      "-1 >>> 0",
      "true + 1",     "\"3\" * \"4\"",   "1 ? \"y\" : \"n\"", "0 || \"x\"",    "2 && 3",       "(1, 2)",
  };
  for (int version : {5, 6, 7}) {
    for (const char* e : expressions) {
      const std::string text = compilertest::CompileToText(std::string("trace(") + e + ");", version);
      std::string pushed;
      const std::string poolPrefix = "ConstantPool '";
      if (text.rfind(poolPrefix, 0) == 0) {
        const size_t end = text.find("'; Push c:0; Trace");
        ASSERT_NE(end, std::string::npos) << e << ": " << text;
        pushed = "'" + text.substr(poolPrefix.size(), end - poolPrefix.size()) + "'";
      } else {
        ASSERT_EQ(text.rfind("Push ", 0), 0u) << e << ": " << text;
        ASSERT_EQ(text.find(';'), text.rfind(';')) << e << " is not folded: " << text;
        pushed = text.substr(5, text.find(';') - 5);
      }
      CSwf writer;
      writer.SetSwfVersion(version);
      CScriptCompileContext ctx(&writer, 0);
      CQJValue value;
      EvaluateExpressionText(value, CString::FromUtf8(e), ctx);
      ASSERT_TRUE(ctx.ok) << e;
      EXPECT_EQ(pushed, PushText(value)) << e << " (SWF " << version << ")";
    }
  }
}

}  // namespace

namespace {

// Before SWF 7 undefined counts as 0 beside a number: an operation on it is
// left to the player, which knows the movie's version.
TEST(ConstantFolding, UndefinedBesideANumberFollowsTheMoviesVersion) {
  const std::string script = "trace(undefined < 1); trace(undefined + 1); trace(null == undefined);";
  EXPECT_EQ(compilertest::Run(script, 5, "undefined_swf5"), "true\n1\ntrue");
  EXPECT_EQ(compilertest::Run(script, 6, "undefined_swf6"), "true\n1\ntrue");
  // From SWF 7 undefined is NaN, which a player's order test answers with
  // undefined.
  EXPECT_EQ(compilertest::Run(script, 7, "undefined_swf7"), "undefined\nNaN\ntrue");
}

}  // namespace
