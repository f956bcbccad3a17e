// The design-time script engine: scripts with their expected values, scopes,
// bounds on hostile scripts, and the installed hosts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/script_engine.h"
#include "components/script_objects_with_expressions.h"
#include "components/values/qj_array.h"
#include "components/values/qj_classes.h"
#include "model/script_bridge.h"
#include "script/frontend/script_errors.h"
#include "support/small_stack.h"

namespace {

std::vector<std::string>* g_engineTraces = nullptr;

void CaptureTrace(const CString& text) {
  if (g_engineTraces) g_engineTraces->push_back(text.ToUtf8());
}

// Runs the statements on a fresh host object; the trace lines joined by
// newlines, or "error: " and the message.
std::string RunTraced(const char* script) {
  std::vector<std::string> traces;
  g_engineTraces = &traces;
  const TraceMessageSink old = SetTraceMessageSink(&CaptureTrace);
  const ScriptRunResult r = RunScriptOnObject(NewScriptObject(), CString::FromUtf8(script), CString(u"test"));
  SetTraceMessageSink(old);
  g_engineTraces = nullptr;
  std::string out;
  for (size_t i = 0; i < traces.size(); ++i) out += (i ? "\n" : "") + traces[i];
  if (!r.ok) out += (out.empty() ? "" : "\n") + std::string("error: ") + r.message.ToUtf8();
  return out;
}

struct EngineScriptCase {
  const char* name;
  const char* script;
  const char* trace;
};

const EngineScriptCase kEngineScriptCases[] = {
    {"Arithmetic", "trace(1 + 2 * 3); trace(7 / 2); trace(7 % 4); trace(-7); trace(2 - 5); trace(1 / 3);",
     "7\n3.5\n3\n-7\n-3\n0.333333333333333"},
    {"StringConcatenation", "trace(\"a\" + 1); trace(1 + \"a\"); trace(\"x\" + true + null);", "a1\n1a\nxtruenull"},
    {"Bitwise", "trace(12 & 10); trace(12 | 3); trace(12 ^ 5); trace(~12); trace(3 << 2); trace(-16 >> 2); "
                "trace(-16 >>> 28);",
     "8\n15\n9\n-13\n12\n-4\n15"},
    {"Comparisons", "trace(2 < 3); trace(\"b\" < \"a\"); trace(\"5\" == 5); trace(\"5\" === 5); trace(null == undefined); "
                    "trace(NaN == NaN); trace(2 >= 2);",
     "true\nfalse\ntrue\nfalse\ntrue\nfalse\ntrue"},
    {"Logical", "trace(0 || \"x\"); trace(1 && 2); trace(!0); trace(null ? 1 : 2);", "x\n2\ntrue\n2"},
    {"Conversions", "trace(Number(\"0x1F\")); trace(Number(\"010\")); trace(int(\"3.9\")); trace(parseInt(\"ff\", 16)); "
                    "trace(parseFloat(\"12abc\")); trace(isNaN(\"abc\")); trace(String(12)); trace(Boolean(\"0\"));",
     "31\n8\n3\n255\n0\ntrue\n12\ntrue"},
    // isNaN of a value that is a number only by conversion asks its text:
    // true ("true") is not a number, a numeric text or a number is.
    {"ConversionEdges", "trace(int(true)); trace(int(\"abc\")); trace(Number(\"-0x10\")); trace(Number(\"0.5\")); "
                        "trace(parseInt(\"12abc\", 10)); trace(parseInt(\"ff\", 99)); trace(trim(\"  a  \"));",
     "1\n0\n-16\n0.5\n12\n0\na"},
    {"IsNaNOfOtherKinds", "trace(isNaN(true)); trace(isNaN(\"12\")); trace(isNaN(12)); trace(isNaN(0/0)); "
                          "trace(isFinite(true)); trace(isFinite(\"abc\"));",
     "true\nfalse\nfalse\ntrue\ntrue\nfalse"},
    {"TypeOf", "trace(typeof 1); trace(typeof \"s\"); trace(typeof undefined); trace(typeof null); "
               "trace(typeof {}); trace(typeof function () {});",
     "number\nstring\nundefined\nnull\nobject\nfunction"},
    {"Variables", "var a = 3; b = a * 4 + 1; trace(b); var c; trace(c); a += 2; a *= 3; trace(a); a++; ++a; trace(a--); "
                  "trace(a);",
     "13\nundefined\n15\n17\n16"},
    // A variable keeps the value last assigned, of whatever type, also when
    // the old one was loosely equal; a deleted variable's neighbours and a
    // recursive function's own locals are found again.
    {"VariablesInLoops",
     "var x = \"1\"; x = 1; trace(x + 1); for (var k = 0; k < 2; k++) { x = k == 0 ? \"0\" : 0; trace(typeof x); } "
     "var a = 1; var b = 2; for (var i = 0; i < 3; i++) { trace(b); if (i == 0) delete a; } trace(typeof a); "
     "function f(n) { var m = n; return m <= 1 ? 1 : m * f(m - 1); } trace(f(6));",
     "2\nstring\nnumber\n2\n2\n2\nundefined\n720"},
    {"Loops", "var s = 0; for (var i = 0; i < 10; i++) { if (i == 3) continue; if (i == 8) break; s += i; } trace(s); "
              "var n = 0; while (n < 5) n++; trace(n); do { n--; } while (n > 2); trace(n);",
     "25\n5\n2"},
    {"Switch", "function f(x) { switch (x) { case 1: return \"one\"; case 2: case 3: return \"two-three\"; "
               "default: return \"other\"; } }\ntrace(f(1)); trace(f(3)); trace(f(\"1\")); trace(f(9));",
     "one\ntwo-three\nother\nother"},
    {"Functions", "function add(a, b) { return a + b; }\ntrace(add(2, 3)); var sq = function (x) { return x * x; }; "
                  "trace(sq(4)); trace(later(1)); function later(x) { return x + 100; }\n",
     "5\n16\n101"},
    {"RecursionWorks", "function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }\ntrace(fact(10));", "3628800"},
    {"Closures", "function counter() { var c = 0; return function () { c++; return c; }; }\nvar k = counter(); k(); k(); "
                 "trace(k()); var k2 = counter(); trace(k2());",
     "3\n1"},
    {"Classes", "function Point(x, y) { this.x = x; this.y = y; }\nPoint.prototype.sum = function () { "
                "return this.x + this.y; }; var p = new Point(2, 5); trace(p.sum()); trace(p instanceof Point); "
                "trace(p.x); trace([] instanceof Array); trace(p instanceof Array);",
     "7\ntrue\n2\ntrue\nfalse"},
    {"Objects", "var o = {a: 1, b: \"two\"}; o.c = [1, 2]; trace(o.a + o.b); trace(o[\"c\"].length); "
                "trace(o.hasOwnProperty(\"a\")); delete o.a; trace(o.a); var n = 0; for (var k in o) n++; trace(n);",
     "1two\n2\ntrue\nundefined\n2"},
    {"Arrays", "var a = [3, 1, 2]; a.push(10, 9); trace(a.length); trace(a.join(\"-\")); a.sort(Array.NUMERIC); "
               "trace(a); trace(a.pop()); trace(a.shift()); trace(a); a.unshift(0); trace(a); a.reverse(); trace(a); "
               "trace(a.slice(1)); trace(a.slice(-1)); trace(a.indexOf(\"2\")); trace(a.concat([7, 8], 9));",
     "5\n3-1-2-10-9\n[1,2,3,9,10]\n10\n1\n[2,3,9]\n[0,2,3,9]\n[9,3,2,0]\n[3,2,0]\n[0]\n2\n[9,3,2,0,7,8,9]"},
    {"ArraySplice", "var a = [1, 2, 3]; trace(a.splice(1, 1)); trace(a); trace(a.length); var b = [1, 2, 3]; "
                    "b.splice(1, 0, \"x\", \"y\"); trace(b); var c = []; c[10] = 1; trace(c.length); var d = [1, 2, 3]; "
                    "delete d[2]; trace(d.length); var e = new Array(3); trace(e.length);",
     "[2]\n[1,3]\n2\n[1,\"x\",\"y\",2,3]\n11\n2\n3"},
    {"ArraySortOptions", "var a = [\"b\", \"a\", \"C\"]; a.sort(); trace(a); "
                         "a.sort(Array.CASEINSENSITIVE | Array.DESCENDING); trace(a);",
     "[\"C\",\"a\",\"b\"]\n[\"C\",\"b\",\"a\"]"},
    {"MathMethods", "trace(Math.pow(2, 10)); trace(Math.pow(2, -2)); trace(Math.round(-2.5)); trace(Math.abs(-3)); "
                    "trace(Math.max(1, 5, 3)); trace(Math.min(4, 2)); trace(Math.floor(2.7)); trace(Math.sqrt(16)); "
                    "trace(Math.clamp(5, 0, 3)); trace(sqrt(9)); trace(Math.sign(-4));",
     "1024\n0.25\n-2\n3\n5\n2\n2\n4\n3\n3\n-1"},
    {"StringMethods", "var s = \"Hello, World\"; trace(s.length); trace(s.charAt(4)); trace(s.charCodeAt(0)); "
                      "trace(s.indexOf(\"o\")); trace(s.lastIndexOf(\"o\")); trace(s.substring(7)); trace(s.substr(-5, 3)); "
                      "trace(s.slice(0, 5)); trace(s.toUpperCase()); trace(\"a,b,,c\".split(\",\").length); "
                      "trace(\"  x \".trim()); trace(\"abc\".charAt(5)); trace(String.fromCharCode(65, 66)); "
                      "trace(chr(67)); trace((255).toString(16));",
     "12\no\n72\n4\n8\nWorld\nWor\nHello\nHELLO, WORLD\n4\nx\nundefined\nAB\nC\nff"},
    {"Exceptions", "try { throw \"bad\"; } catch (e) { trace(\"caught \" + e); } finally { "
                   "trace(\"finally\"); } function thrower() { throw {code: 7}; }\ntry { thrower(); } catch (e) { "
                   "trace(e.code); }",
     "caught bad\nfinally\n7"},
    {"UncaughtThrowReportsItsLine", "trace(1);\nthrow \"oops\";", "1\nerror: Uncaught exception: oops"},
    {"TraceOfStructures", "trace([1, \"x\", [2, 3]]); var o = {a: 1}; trace(o);",
     "[1,\"x\",[2,3]]\n{a:1}"},
    {"GlobalNames", "trace(_global); trace(getVersion()); trace(trace == trace); trace(typeof Math);",
     "true\nDORVO 4,0,0,0\ntrue\nfunction"},
    {"FileSpec", "var p = \"C:\\\\a\\\\b.txt\"; trace(FileSpec.getExtension(p)); trace(FileSpec.setExtension(p, \"png\")); "
                 "trace(FileSpec.getName(p)); trace(FileSpec.getDriveAndPath(p)); trace(FileSpec.setNameIfUndefined(p, \"z\")); "
                 "trace(FileSpec.setDrive(p)); trace(FileSpec.makeRelative(\"/m/x/y.swf\", \"/m\"));",
     ".txt\nC:\\a\\b.png\nb\nC:\\a\\\nC:\\a\\b.txt\nC:\\a\\b.txt\nx/y.swf"},
    // A name longer than the system takes is no name, as for every path the
    // program splits; a folder in the new file name is not taken.
    {"FileSpecKeepsToTheSystemsLimits",
     "var n = \"\"; for (var i = 0; i < 256; i++) n += \"n\"; trace(\"[\" + FileSpec.getName(\"/a/\" + n) + \"]\"); "
     "trace(FileSpec.setNameAndExtension(\"/keep/me.txt\", n + \".png\")); "
     "trace(FileSpec.setNameAndExtension(\"/keep/me.txt\", \"/elsewhere/new.png\"));",
     "[]\n/keep/\n/keep/new.png"},
    {"With", "var o = {a: 4}; with (o) { trace(a); }", "4"},
    {"EvalAndDottedNames", "var o = {inner: {v: 3}}; trace(eval(\"o\").inner.v); trace(eval(\"o.inner.v\"));", "3\n3"},
};

class ScriptEngineCases : public ::testing::TestWithParam<EngineScriptCase> {};

TEST_P(ScriptEngineCases, TraceMatches) {
  const EngineScriptCase& c = GetParam();
  EXPECT_EQ(RunTraced(c.script), c.trace) << c.script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptEngineCases, ::testing::ValuesIn(kEngineScriptCases),
                         [](const ::testing::TestParamInfo<EngineScriptCase>& info) { return std::string(info.param.name); });

// Hostile scripts stop with a message and leave the engine usable.
struct EngineHostileCase {
  const char* name;
  const char* script;
  const char* message;
};

const EngineHostileCase kEngineHostileCases[] = {
    {"EndlessLoop", "while (true) {}", "too many operations"},
    {"EndlessForLoop", "for (;;) { x = 1; }", "too many operations"},
    {"DeepRecursion", "function f(n) { return f(n + 1); }\nf(0);", "Too much recursion"},
    {"MutualRecursion", "function a() { return b(); }\nfunction b() { return a(); }\na();", "Too much recursion"},
    {"HugeArray", "var a = []; a[2147483646] = 1; a.push(1); a.push(2);", "array grew too long"},
    {"HugeArrayWalk", "var a = []; a[2000000000] = 1; a.reverse();", "too many operations"},
    {"GrowingString", "var s = \"x\"; while (true) s += s;", "string grew too long"},
    {"ManyObjects", "var keep = []; while (true) keep.push({});", "stopped"},
};

class ScriptEngineHostile : public ::testing::TestWithParam<EngineHostileCase> {};

TEST_P(ScriptEngineHostile, StopsWithAMessage) {
  const EngineHostileCase& c = GetParam();
  ScriptRunLimits limits;
  limits.maxOperations = 2000000;
  limits.maxLiveObjects = 100000;
  // The counts stop these scripts; the wall-time limit would stop a slow
  // (instrumented, loaded) machine first with another message.
  limits.maxMilliseconds = 600000;
  const ScriptRunLimits old = GetScriptRunLimits();
  SetScriptRunLimits(limits);
  const std::string out = RunTraced(c.script);
  SetScriptRunLimits(old);
  EXPECT_NE(out.find("error: "), std::string::npos) << out;
  EXPECT_NE(out.find(c.message), std::string::npos) << out;
  // The engine runs the next script as usual.
  EXPECT_EQ(RunTraced("trace(1 + 1);"), "2");
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptEngineHostile, ::testing::ValuesIn(kEngineHostileCases),
                         [](const ::testing::TestParamInfo<EngineHostileCase>& info) { return std::string(info.param.name); });

TEST(ScriptEngine, SelfReferencingObjectsPrintAndReset) {
  EXPECT_EQ(RunTraced("var a = [1]; a.push(a); trace(a.length); var s = String(a); trace(s.length > 0);"), "2\ntrue");
  EXPECT_EQ(RunTraced("var o = {}; o.self = o; o.again = o; var t = o.toScript(); trace(t.length > 0);"), "true");
  // Cycles are broken when the global object is reset.
  ResetScriptEngineGlobal();
  EXPECT_EQ(RunTraced("trace(Math.sqrt(4));"), "2");
}

TEST(ScriptEngine, SyntaxErrorsGiveTheLine) {
  const ScriptRunResult r = RunScriptOnObject(NewScriptObject(), CString(u"x = 1;\ny = (2 + ;\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 2);
  EXPECT_FALSE(r.message.IsEmpty());
}

TEST(ScriptScope, LookupOrderAndAssignment) {
  CQJObjectHandle host = NewScriptObject();
  host->SetProperty(CString(u"x"), CQJValue(2), false);
  host->SetProperty(CString(u"this"), CQJValue(99), false);
  CQJScope scope;
  scope.Init(host, nullptr);
  scope.GetLocals()->SetProperty(CString(u"x"), CQJValue(1), false);
  EXPECT_EQ(scope.GetVariable(CString(u"x")).ToInt(), 1);
  scope.GetLocals()->Clear();
  EXPECT_EQ(scope.GetVariable(CString(u"x")).ToInt(), 2);
  // A new name goes to the scope object, never to the locals or the global.
  scope.AssignVariable(CString(u"fresh"), CQJValue(5));
  CQJValue v;
  EXPECT_TRUE(host->GetProperty(CString(u"fresh"), v, true));
  EXPECT_FALSE(scope.GetLocals()->GetProperty(CString(u"fresh"), v, true));
  EXPECT_FALSE(GetScriptEngineGlobal()->GetProperty(CString(u"fresh"), v, true));
  // "this" is the object given to Init.
  EXPECT_EQ(scope.GetVariable(CString(u"this")).GetObject(), host.GetPointer());
  // Dotted names.
  CQJObjectHandle inner = NewScriptObject();
  inner->SetProperty(CString(u"b"), CQJValue(3), false);
  host->SetProperty(CString(u"a"), CQJValue(inner), false);
  host->SetProperty(CString(u"n"), CQJValue(5), false);
  EXPECT_EQ(scope.GetVariable(CString(u"a.b")).ToInt(), 3);
  EXPECT_TRUE(scope.GetVariable(CString(u"n.b")).IsUndefined());
  // Unknown names reach the global functions.
  EXPECT_EQ(scope.CallFunction(CString(u"sqrt"), CQJValueArray{CQJValue(16)}).ToNumber(), 4);
  bool ok = true;
  EXPECT_TRUE(scope.Execute(CString(), ok).IsUndefined());
  EXPECT_TRUE(ok);
  scope.Evaluate(CString(), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(scope.Evaluate(CString(u"x * 10"), ok).ToInt(), 20);
  EXPECT_TRUE(ok);
}

TEST(ScriptGlobal, ClassesAreRegistered) {
  CQJObjectHandle g = GetScriptEngineGlobal();
  std::vector<CString> names;
  CQJValue math;
  ASSERT_TRUE(g->GetProperty(CString(u"Math"), math, false));
  // Writing a class name is refused.
  EXPECT_FALSE(g->SetProperty(CString(u"Math"), CQJValue(1), false));
  CQJValue array, object;
  g->GetProperty(CString(u"Array"), array, false);
  g->GetProperty(CString(u"Object"), object, false);
  EXPECT_EQ(math.GetObject()->GetPrototype(), object.GetObject()->GetPrototype());
  CQJObjectHandle arrayProto = array.GetObject()->GetPrototype();
  ASSERT_TRUE(arrayProto.GetPointer());
  EXPECT_NE(arrayProto, object.GetObject()->GetPrototype());
  EXPECT_EQ(arrayProto->GetProto(), object.GetObject()->GetPrototype());
}

TEST(ScriptFunctions, DefaultsAndCalls) {
  // A function value called from outside a run, with "this".
  CQJObjectHandle host = NewScriptObject();
  const ScriptRunResult made = RunScriptOnObject(host, CString(u"f = function (a, b) { return [a, b, this.k]; };"));
  ASSERT_TRUE(made.ok) << made.message.ToUtf8();
  CQJValue f;
  ASSERT_TRUE(host->GetProperty(CString(u"f"), f, false));
  CQJObjectHandle self = NewScriptObject();
  self->SetProperty(CString(u"k"), CQJValue(u"K"), false);
  const ScriptRunResult r = CallScriptFunction(f, self, CQJValueArray{CQJValue(1)});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.ToTraceText(), CString(u"[1,undefined,\"K\"]"));
}

void HostMethod(CQJObjectBase* /*function*/, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  CQJValue base;
  if (self) self->GetProperty(CString(u"base"), base, false);
  result = CQJValue(base.ToInt() + (args.empty() ? 0 : args[0].ToInt()));
}

TEST(ScriptBridge, NativeFunctionsOfHostsRunInScripts) {
  InstallDesignTimeScriptEngine();
  CQJValue method = ScriptEngineBridge().MakeNativeFunction(CString(u"addBase"), &HostMethod);
  ASSERT_TRUE(method.GetObject() && method.GetObject()->IsFunction());
  CQJObjectHandle host = NewScriptObject();
  host->SetProperty(CString(u"base"), CQJValue(40), false);
  host->SetProperty(CString(u"addBase"), method, false);
  CQJScope scope;
  scope.Init(host, nullptr);
  const ScriptRunResult r = RunScriptInScope(scope, CString(u"addBase(2)"), false);
  ASSERT_TRUE(r.ok) << r.message.ToUtf8();
  EXPECT_EQ(r.value.ToInt(), 42);
  EXPECT_TRUE(ScriptEngineBridge().GetMovieObject(host.GetPointer()) == nullptr);
}

CQJValue Twice(CQJScope* /*scope*/, const CQJValueArray& args) {
  return CQJValue(args.empty() ? 0 : args[0].ToInt() * 2);
}

TEST(ScriptGlobal, NamesAddedByTheProgram) {
  SetScriptGlobalName(CString(u"twice"), MakeScriptFunction(&Twice));
  CQJObjectHandle doc = NewScriptObject();
  doc->SetProperty(CString(u"title"), CQJValue(u"Movie"), false);
  SetScriptGlobalName(CString(u"document"), CQJValue(doc));
  EXPECT_EQ(RunTraced("trace(twice(21)); trace(document.title); document.title = \"New\";"), "42\nMovie");
  CQJValue title;
  doc->GetProperty(CString(u"title"), title, false);
  EXPECT_EQ(title.ToString(), CString(u"New"));
  SetScriptGlobalName(CString(u"document"), CQJValue::Null());
  EXPECT_EQ(RunTraced("trace(typeof document);"), "undefined");
}

TEST(ObjectWithExpressions, EvaluatesOnceAndForgets) {
  CQJObjectHandle h(new CQJObjectWithExpressions(GetScriptEngineGlobal().GetPointer()));
  auto* o = static_cast<CQJObjectWithExpressions*>(h.GetPointer());
  o->SetExpression(CString(u"x"), CString(u"2 * 3"));
  o->SetExpression(CString(u"y"), CString(u"x + 1"));
  o->SetExpression(CString(u"bad"), CString(u"0 / 0"));
  o->SetExpression(CString(u"widest"), CString(u"Math.max(3, x) + 1"));
  CQJValue v;
  ASSERT_TRUE(o->GetProperty(CString(u"y"), v, false));
  EXPECT_EQ(v.ToInt(), 7);
  // Global names such as Math are reached from an expression.
  ASSERT_TRUE(o->GetProperty(CString(u"widest"), v, false));
  EXPECT_EQ(v.ToInt(), 7);
  // Stored: a second read does not evaluate.
  o->SetExpression(CString(u"x"), CString(u"100"));
  o->GetProperty(CString(u"x"), v, false);
  EXPECT_EQ(v.ToInt(), 6);
  o->ForgetComputedValues();
  o->GetProperty(CString(u"x"), v, false);
  EXPECT_EQ(v.ToInt(), 100);
  // NaN reads as 0 and is never stored.
  o->GetProperty(CString(u"bad"), v, false);
  EXPECT_EQ(v.ToInt(), 0);
  EXPECT_EQ(o->FindEntry(CString(u"bad")), nullptr);
  o->SetExpression(CString(u"x"), CString());
  EXPECT_FALSE(o->HasExpression(CString(u"x")));
  // An expression that names itself stops.
  o->SetExpression(CString(u"loop"), CString(u"loop + 1"));
  o->GetProperty(CString(u"loop"), v, false);
  EXPECT_EQ(v.ToInt(), 0);
}

TEST(ObjectWithExpressions, SelfReferenceStopsOnASmallStack) {
  // The nesting count alone lets this run deeper than a small stack holds
  // (each level parses and runs the expression again): the room left on the
  // native stack stops it too, whatever the build's frame sizes.
  int value = -1;
  ASSERT_TRUE(test_support::RunOnStackOf(512 * 1024, [&] {
    CQJObjectHandle h(new CQJObjectWithExpressions(GetScriptEngineGlobal().GetPointer()));
    auto* o = static_cast<CQJObjectWithExpressions*>(h.GetPointer());
    o->SetExpression(CString(u"loop"), CString(u"loop + 1"));
    CQJValue v;
    o->GetProperty(CString(u"loop"), v, false);
    value = v.ToInt();
  }));
  EXPECT_EQ(value, 0) << "the self-referencing expression reads as 0";
}

}  // namespace
