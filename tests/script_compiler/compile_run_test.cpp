// Scripts compiled into one-frame movies and run by the built-in player: the
// trace output shows that the code does what the script says.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "script/compiler/compile_script.h"
#include "support/player_movie.h"

namespace {

struct RunCase {
  const char* name;
  int version;
  const char* script;
  const char* trace;
};

const RunCase kRunCases[] = {
    {"Literals", 6, "trace(1); trace(2.5); trace(\"s\"); trace(true); trace(null); trace(undefined);",
     "1\n2.5\ns\ntrue\nnull\nundefined"},
    {"FoldedConstants", 6, "trace(2 * 3 + 1); trace(\"a\" + \"b\"); trace(Math.PI > 3);", "7\nab\ntrue"},
    {"Variables", 6, "var a = 3; b = a * 4 + 1; trace(b); var c; trace(c);", "13\nundefined"},
    {"Arithmetic", 6, "var x = 7; trace(x - 2); trace(x / 2); trace(x % 4); trace(-x); trace(+\"5\" + 1);",
     "5\n3.5\n3\n-7\n6"},
    {"Bitwise", 6, "var x = 12; trace(x & 10); trace(x | 3); trace(x ^ 5); trace(~x); trace(x << 2); "
                   "trace(-16 >> 2); trace(-16 >>> 28);",
     "8\n15\n9\n-13\n48\n-4\n15"},
    {"Comparisons", 6, "var a = 2, b = 3; trace(a < b); trace(a > b); trace(a <= 2); trace(a >= 3); "
                       "trace(a == 2); trace(a != 2);",
     "true\nfalse\ntrue\nfalse\ntrue\nfalse"},
    {"MirroredComparisonsOfSwf5", 5, "var a = 2, b = 3; trace(a > b); trace(b > a); trace(a <= b); trace(b <= a);",
     "false\ntrue\ntrue\nfalse"},
    {"StringOperators", 6, "var s = \"abc\"; trace(s eq \"abc\"); trace(s ne \"abc\"); trace(s lt \"abd\"); "
                           "trace(s gt \"abd\"); trace(s add \"!\");",
     "true\nfalse\ntrue\nfalse\nabc!"},
    {"ShortCircuits", 6, "var n = 0; function f() { n++; return true; }\ntrace(false && f()); trace(true || f()); "
                         "trace(0 || \"x\"); trace(1 && 2); trace(n);",
     "false\ntrue\nx\n2\n0"},
    {"InstanceofWalksThePrototypeChainInSwf5", 5,
     "function A() {}\nfunction B() {}\nvar b = new B(); b.__proto__ = new A();\n"
     "trace(b instanceof B); trace(b instanceof A); trace(b instanceof Array); trace(5 instanceof A);",
     "false\ntrue\nfalse\nfalse"},
    {"InTestsTheNamedMember", 5, "var o = new Object(); o.k = 1; var k = \"z\"; trace(k in o); trace(z in o);",
     "true\nfalse"},
    {"TypedDeclarations", 6,
     "var b:Boolean; trace(b); var i:int; trace(i); var j:int = 7; var j:int; trace(j); const K = 3; trace(K + 1);",
     "false\n0\n7\n4"},
    {"Conditional", 6, "var a = 5; trace(a > 3 ? \"big\" : \"small\"); trace(a < 3 ? \"big\" : \"small\");",
     "big\nsmall"},
    {"CompoundAssignments", 6, "var a = 10; a += 5; a -= 3; a *= 2; a /= 4; a %= 4; trace(a); var s = \"x\"; "
                               "s += 1; trace(s); var b = 6; b &= 3; b |= 8; b ^= 1; b <<= 2; b >>= 1; trace(b);",
     "2\nx1\n22"},
    {"AssignmentValues", 6, "var a, b; a = b = 4; trace(a + b); trace((a = 7) * 2);", "8\n14"},
    {"Increments", 6, "var i = 1; trace(i++); trace(i); trace(++i); trace(i--); trace(--i);", "1\n2\n3\n3\n1"},
    {"MemberAccess", 6, "var o = new Object(); o.a = 1; o[\"b\"] = 2; trace(o.a + o.b); o.a += 5; o[\"b\"]++; "
                        "trace(o.a); trace(o.b);",
     "3\n6\n3"},
    {"ComputedKeysRunOnce", 6, "var o = {}; o.k0 = 1; var n = 0; function k() { return \"k\" + n++; }\n"
                               "o[k()] += 10; trace(o.k0); trace(n);",
     "11\n1"},
    {"ObjectAndArrayLiterals", 6, "var o = {name: \"x\", size: 3}; trace(o.name + o.size); var a = [1, 2, [3, 4]]; "
                                  "trace(a.length); trace(a[2][1]); a.push(5); trace(a.join(\"-\"));",
     "x3\n3\n4\n1-2-3,4-5"},
    {"Delete", 6, "var o = {a: 1}; delete o.a; trace(o.a); x = 1; delete x; trace(x);", "undefined\nundefined"},
    {"TypeOf", 6, "trace(typeof 1); trace(typeof \"s\"); trace(typeof {}); trace(typeof undefined); "
                  "trace(typeof function () {});",
     "number\nstring\nobject\nundefined\nfunction"},
    {"VoidAndComma", 6, "var a = 1; trace(void (a = 2)); trace(a); trace((a = 3, a + 1));", "undefined\n2\n4"},
    {"Functions", 6, "function sq(x) { return x * x; }\ntrace(sq(5)); var f = function (a, b) { return a + b; }; "
                     "trace(f(1, 2)); trace(later());\nfunction later() { return \"hoisted\"; }",
     "25\n3\nhoisted"},
    {"Recursion", 6, "function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }\ntrace(fact(10));",
     "3628800"},
    {"Methods", 6, "var o = {v: 2}; o.twice = function () { return this.v * 2; }; trace(o.twice()); "
                   "trace(o[\"twice\"]());",
     "4\n4"},
    {"Constructors", 6, "function P(x) { this.x = x; }\nP.prototype.get = function () { return this.x; }; "
                        "var p = new P(9); trace(p.get()); trace(p.x);",
     "9\n9"},
    // for-in lists what scripts added, in the case they wrote, the object's
    // own members first and then those of its prototypes; never the
    // built-in methods or the prototype links.
    {"ForInListsWhatScriptsAdded", 6,
     "var o = new Object(); o.a = 1; o.Bee = 2; for (var k in o) trace(k); var x = [7, 8]; for (var i in x) "
     "trace(\"x\" + i); function P() { this.own = 1; }\nP.prototype.shared = 2; var q = new P(); "
     "for (var m in q) trace(m); for (var f in P) trace(f);",
     "Bee\na\nx1\nx0\nown\nshared"},
    {"IfElse", 6, "for (var i = 0; i < 4; i++) { if (i == 0) trace(\"zero\"); else if (i == 1) trace(\"one\"); "
                  "else trace(\"many\"); }",
     "zero\none\nmany\nmany"},
    {"Loops", 6, "var i = 0; while (i < 3) i++; trace(i); do { i--; } while (i > 0); trace(i); "
                 "for (var k = 0; k < 10; k++) { if (k == 1) continue; if (k == 3) break; trace(k); }",
     "3\n0\n0\n2"},
    {"ContinueInDoWhile", 6, "var i = 0, s = \"\"; do { i++; if (i == 2) continue; s += i; } while (i < 4); trace(s);",
     "134"},
    {"ForWithoutCondition", 6, "var n = 0; for (;;) { if (++n == 5) break; } trace(n);", "5"},
    {"ForIn", 6, "var o = {a: 1}; var keys = \"\"; for (var k in o) if (k == \"a\") keys += k; trace(keys);", "a"},
    {"BreakOutOfForInLeavesNothing", 6,
     "var o = {a: 1, b: 2, c: 3}; var n = 0; for (var k in o) { n++; break; } trace(n); trace(\"after\");",
     "1\nafter"},
    {"ReturnFromForIn", 6, "function first(o) { for (var k in o) if (k == \"z\") return k; return \"none\"; }\n"
                           "trace(first({z: 1})); trace(first({}));",
     "z\nnone"},
    // for each: the values of the members (the player also lists its
    // built-in methods, hence the number test).
    {"ForEachGivesTheValues", 6,
     "var o = {a: 1, b: 2, c: 4}; var s = 0; for each (var v in o) if (typeof v == \"number\") s += v; trace(s);",
     "7"},
    {"ForEachByNameInSwf5", 5,
     "var o = {a: 1, b: 2, c: 4}; var s = 0; for each (var v in o) if (typeof v == \"number\") s += v; trace(s);",
     "7"},
    // SWF 5 enumerates a variable by its name: eval gives the name by the
    // value of its argument.
    {"ForInOfAComputedNameInSwf5", 5,
     "o = {a: 1}; n = \"o\"; for (k in eval(n)) trace(k); for each (v in eval(\"o\")) trace(v);", "a\n1"},
    // NaN and the infinities keep their values in SWF 4, which has no
    // variables of those names.
    {"NonFiniteNumbersInSwf4", 4,
     "trace(Number.NaN); trace(3 / Number.POSITIVE_INFINITY); trace(Number.NEGATIVE_INFINITY < -1e300);",
     "NaN\n0\n1"},
    {"NestedForEachWithContinueAndBreak", 6,
     "var o = {a: 1, b: 2, c: 4}; var n = 0;\n"
     "for each (var x in o) { if (typeof x != \"number\") continue;\n"
     "  for each (var y in o) { if (typeof y != \"number\" || y == 2) continue; n += x * y; } }\n"
     "trace(n); var m = 0; for each (var w in o) { m++; break; } trace(m); var u; var k = 0;\n"
     "for each (var z in u) k++; trace(k); trace(\"after\");",
     "35\n1\n0\nafter"},
    // A with body below SWF 5 is a target block: break and continue in it
    // leave through the target reset.
    {"BreakAndContinueInAWithBodyOfSwf4", 4,
     "for (i = 0; i < 4; i = i + 1) { with (\"/\") { if (i == 1) continue; if (i == 2) break; } trace(i); } "
     "trace(\"end\");",
     "0\nend"},
    {"Switch", 6, "function f(v) { switch (v) { case 1: return \"one\"; case \"a\": return \"text\"; "
                  "default: return \"other\"; case 2: return \"two\"; } }\ntrace(f(1)); trace(f(\"a\")); trace(f(2)); "
                  "trace(f(3));",
     "one\ntext\ntwo\nother"},
    {"SwitchFallsThrough", 6, "var s = \"\"; switch (2) { case 1: s += \"a\"; case 2: s += \"b\"; case 3: s += \"c\"; "
                              "break; case 4: s += \"d\"; } trace(s);",
     "bc"},
    {"ContinueInSwitchInLoop", 6, "var s = \"\"; for (var i = 0; i < 3; i++) { switch (i) { case 1: continue; } "
                                  "s += i; } trace(s);",
     "02"},
    {"Eval", 6, "var name = \"v\"; v = 3; trace(eval(name)); trace(eval(\"n\" + \"ame\"));", "3\nv"},
    {"BuiltinActions", 6, "trace(int(3.7)); trace(chr(65)); trace(ord(\"A\")); trace(length(\"abcd\")); "
                          "trace(random(1)); trace(getTimer() >= 0);",
     "3\nA\n65\n4\n0\ntrue"},
    {"TimelineProperties", 6, "_x = 12; trace(_x); _x += 3; trace(_x); trace(_root == this);", "12\n15\ntrue"},
    {"CaseOfNamesBelowSwf7", 6, "var abc = 1; trace(ABC);", "1"},
    {"WithStatement", 6, "var o = {a: 1}; var a = \"t\"; with (o) { trace(a); a = 2; b = 3; } trace(o.a); trace(a); "
                         "trace(b); trace(o.b);",
     "1\n2\nt\n3\nundefined"},
    {"StrictEquality", 6, "var o = {}; trace(1 === 1.0); trace(\"1\" === 1); trace(o === o); trace(null !== undefined);",
     "true\nfalse\ntrue\ntrue"},
    // Class methods run inside with (this): members and other methods by bare name.
    {"ClassMembersByBareName", 6,
     "class Counter { var n = 0; var step; function Counter(s) { step = s; }\n"
     "function add() { n += step; return this; }\nfunction twice() { add(); add(); return n; }\n"
     "static function make(s) { return new Counter(s); } }\n"
     "var c = Counter.make(3); trace(c.twice()); trace(c.n); trace(n);",
     "6\n6\nundefined"},
    // SWF 4 has no registers, no duplicate and no TypeOf: the forms below
    // go through temporary variables, booleans and string tests.
    {"Swf4TypeOf", 4, "a = 5; b = \"x\"; trace(typeof a); trace(typeof b); trace(typeof c); trace(typeof (a + 1));",
     "number\nstring\nstring\nnumber"},
    {"Swf4LogicalOperators", 4,
     "a = 5; b = 0; trace(a && 7); trace(b && 7); trace(a || 7); trace(b || 7); n = 0; if (b && (n = 1)) {} trace(n);",
     "7\n0\n1\n7\n0"},
    {"Swf4AssignmentValues", 4, "trace(b = 4); trace(b); c = d = 2; trace(c + d); trace((e = 3) * 2);", "4\n4\n4\n6"},
    {"Swf4Increments", 4, "i = 1; trace(i++); trace(i); trace(++i); trace(i--); trace(--i); s = \"2\"; trace(s++); trace(s);",
     "1\n2\n3\n3\n1\n2\n3"},
    {"Swf4ModuloAssignment", 4, "a = 17; a %= 5; trace(a); d = 4; x = 10; x %= d; trace(x); b = 7; trace(b %= 4);",
     "2\n2\n3"},
    {"Swf4ThisIsTheTimelinePath", 4, "trace(this); t = this; trace(t eq \"/\");", "/\n1"},
    {"Swf4MemberPaths", 4,
     "_root.v = 4; trace(_root.v); trace(v); _root.v++; trace(v); this.w = 2; trace(w); delete _root.v; trace(v eq \"\");",
     "4\n4\n5\n2\n1"},
    // A folded SWF 4 condition tests a text by its number, as the player does.
    {"Swf4FoldedTextConditions", 4, "trace(5 && \"abc\" ? 1 : 0); trace(5 && \"7\" ? 1 : 0); trace(0 || \"abc\" ? 1 : 0);",
     "0\n1\n0"},
    {"Swf4StringLength", 4, "s = \"abc\"; trace(s.length); trace(s.length * 2); trace((s add \"de\").length);", "3\n6\n5"},
    {"Swf4ElementNames", 4, "a[2] = \"two\"; i = 2; trace(a[i]); trace(eval(\"a[2]\")); b[i] = 5; b[i] += 2; b[i]++; trace(b[2]);",
     "two\ntwo\n8"},
    {"Swf4ComputedVariables", 4, "n = 1; variable(\"x\" + n) = 5; variable(\"x\" + n)++; trace(x1);", "6"},
    // A folded division by zero says what the player says when it divides.
    {"Swf4FoldedDivisionByZero", 4, "trace(3 / 0); a = 0; trace(3 / a); trace(5 % 0); trace(6 / 3);",
     "#ERROR#\n#ERROR#\n#ERROR#\n2"},
    // Undefined and null are empty texts in SWF 4, which divide as 0.
    {"Swf4FoldedUndefinedIsZero", 4, "trace(undefined / undefined); trace(null % undefined); trace(undefined * 2 - 1);",
     "#ERROR#\n#ERROR#\n-1"},
    // Folded texts read as numbers the way the version's player reads them
    // (the last line is the player's own reading of a variable).
    {"Swf4FoldedTextNumbers", 4,
     "trace(\"0x10\" * 1); trace(\"12abc\" * 1); trace(int(\"0x10\")); trace(\" 1.5e1x\" - 0); "
     "trace(\"-.5\" * 2); trace(\"NaN\" ? 1 : 0); t = \"12abc\"; trace(t * 1);",
     "0\n12\n0\n15\n-1\n0\n12"},
    {"FoldedTextNumbers", 6,
     "trace(\"0x10\" * 1); trace(\"12abc\" * 1); trace(int(\"0x10\")); trace(\" 1.5e1x\" - 0); "
     "trace(\"-.5\" * 2); t = \"12abc\"; trace(t * 1);",
     "16\nNaN\n16\nNaN\n-1\nNaN"},
    // A folded text is true by its number before SWF 7, by its emptiness from 7.
    {"FoldedTextTruthSwf6", 6, "trace(\"abc\" ? 1 : 0); trace(\"5\" ? 1 : 0); trace(\"\" ? 1 : 0); trace(!\"abc\");",
     "0\n1\n0\ntrue"},
    {"FoldedTextTruthSwf7", 7, "trace(\"abc\" ? 1 : 0); trace(\"5\" ? 1 : 0); trace(\"\" ? 1 : 0); trace(!\"abc\");",
     "1\n1\n0\nfalse"},
    {"Swf4Switch", 4,
     "x = 2; y = 1; switch (x) { case 1: trace(\"one\"); break; case y + 1: trace(\"two\"); case (z = 3): "
     "trace(\"three\"); break; default: trace(\"other\"); }\n"
     "s = \"b\"; switch (s) { case \"a\": trace(\"a\"); break; default: trace(\"not a\"); case \"c\": trace(\"c\"); }",
     "two\nthree\nnot a\nc"},
    // A tellTarget of a missing clip leaves the list without a target: calls
    // and duplications in it do not end the list (a removed target does).
    {"CallsInATellTargetOfAMissingClipGoOn", 8,
     "function f() { trace(\"f\"); } tellTarget (\"nothere\") { f(); loadVariables(\"x.txt\", \"GET\"); "
     "duplicateMovieClip(\"a\", \"b\", 1); trace(\"in\"); } trace(\"after\");",
     "f\nin\nafter"},
    // A constant operand shortens an operation only where the value stays
    // the same: 0 absorbs no NaN or infinity, a bitwise operation makes an
    // integer of its other operand, and an operand with effects still runs.
    {"ConstantShortcutsKeepTheValue", 6,
     "var n:Number; var z:Number = 0; var i:Number = 1 / z; var m:Number = 3.7;\n"
     "function f():Number { trace(\"f\"); return 2; }\n"
     "trace(n * 0); trace(0 * i); trace(0 / z); trace(0 / n); trace(m | 0); trace(0 | m); trace(m ^ 0); "
     "trace(m << 0); trace(m >> 0); trace(m >>> 0); trace(m & 0); trace(f() & 0); trace(0 << f()); trace(m * 1);",
     "NaN\nNaN\nNaN\nNaN\n3\n3\n3\n3\n3\n3\n0\nf\n0\nf\n0\n3.7"},
    // Number() and unary plus convert the value itself: true is 1, an
    // object gives its valueOf, no value is 0 before SWF 7 and NaN from 7.
    {"NumberOfEveryKind", 6,
     "var t = true; var o = {valueOf: function () { return 7; }}; var u; trace(Number(t)); trace(+t); "
     "trace(Number(o)); trace(Number(u)); trace(Number(\" 5\")); trace(Number(\"0x10\"));",
     "1\n1\n7\n0\n5\n16"},
    {"NumberOfEveryKindSwf7", 7, "var t = true; var u; trace(Number(t)); trace(Number(u)); trace(Number(null));",
     "1\nNaN\nNaN"},
    {"FoldedDivisionByZero", 6, "trace(3 / 0); var a = 0; trace(3 / a); trace(-3 / 0); trace(5 % 0); trace(6 / 3);",
     "Infinity\nInfinity\n-Infinity\nNaN\n2"},
    {"Swf4ReturnEndsTheScript", 4, "trace(1);\nif (true) return;\ntrace(2);", "1"},
    {"ReturnEndsTheScript", 6, "for (i = 0; i < 3; i++) { trace(i); if (i == 1) return; }\ntrace(\"after\");", "0\n1"},
    // A class imported by its full name is reached by its short name in
    // new, instanceof, static calls and as a value.
    {"ImportedClassByItsShortName", 6,
     "_global.pk = new Object(); pk.sub = new Object();\n"
     "pk.sub.Shape = function (s) { this.side = s; };\n"
     "pk.sub.Shape.unit = function () { return \"unit\"; };\n"
     "import pk.sub.Shape;\n"
     "var s = new Shape(4); trace(s.side); trace(s instanceof Shape); trace(Shape.unit()); var k = Shape; trace(k == pk.sub.Shape);",
     "4\ntrue\nunit\ntrue"},
    {"Swf4Basics", 4, "a = 3; b = a + 4; trace(b); if (b > 5) { trace(\"big\"); } i = 0; while (i < 3) { i = i + 1; } "
                      "trace(i);",
     "7\nbig\n3"},
};

class CompileRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CompileRunTest, TraceOutputMatches) {
  const RunCase& c = GetParam();
  EXPECT_EQ(compilertest::Run(c.script, c.version, std::string("compile_run_") + c.name), c.trace) << c.script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CompileRunTest, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Constant expressions folded by the compiler trace what the same
// expressions trace when the player works them out: texts read as numbers
// as each version's player reads them (hexadecimal and octal forms, the
// infinities, blanks, partial numbers), in arithmetic, comparisons, truth
// tests and the integer forms, and numbers written back as text.
const char* const kFoldedExpressions[] = {
    // Texts as numbers.
    "\"0x1A\" * 1", "\"0x1a\" - 0", "-\"0x1A\"", "\"0X10\" / 2", "\"0x-10\" * 1", "\"-0x10\" * 1", "\"0x\" * 1",
    "\"0xFFFFFFFF\" * 1", "\"0x1G\" * 1", "\"017\" * 1", "\"019\" * 1", "\"017.5\" * 1", "\"-017\" * 1",
    "\"08\" * 1", "\"00\" * 1", "\"0\" * 1", "\"Infinity\" * 1", "\"-Infinity\" * 1", "\"infinity\" - 0",
    "\" 12\" * 1", "\"12 \" * 1", "\"\\t5\" * 1", "\"1e3\" * 1", "\"1e\" * 1", "\"1E-2\" * 1", "\".5\" * 1",
    "\"5.\" * 1", "\"+5\" * 1", "\"\" * 1", "\"abc\" * 1", "\"NaN\" * 1", "\"nan\" * 1", "\"12abc\" * 1",
    "\"2147483648\" * 1", "\"-2147483649\" * 1", "\"99999999999999999999\" * 1", "\"1.5e308\" * 10",
    // The integer forms.
    "int(\"0x1A\")", "int(\"017\")", "int(\"abc\")", "int(\"Infinity\")", "int(\"3.7\")", "int(\"-3.7\")",
    "int(\"1e10\")", "int(\"-2147483648\")", "\"0x1A\" | 0", "\"017\" & 255", "\"abc\" | 0", "\"1e10\" | 0",
    "\"-1\" >>> 0", "\"0xFFFFFFFF\" >> 0", "~\"017\"", "\"3.9\" << 1", "\"12\" % \"5\"", "\"0x1A\" % 7",
    // Comparisons.
    "\"0x1A\" == 26", "\"017\" == 15", "\"017\" == 17", "\"Infinity\" == Number.POSITIVE_INFINITY",
    "\"10\" < 9", "\"0x1A\" < 27", "\"017\" > 16", "\"abc\" < 1", "\"abc\" > 1", "\"017\" < \"018\"",
    "\"\" == 0", "\"\" < 1", "\" 1\" == 1", "\"1 \" == 1", "26 == \"0x1A\"", "\"0x1A\" != 26", "\"12\" >= \"012\"",
    "\"abc\" <= 1", "\"abc\" >= 1", "!(\"abc\" < 1)", "!(\"0x1A\" > 3)", "(\"abc\" < 1) ? 1 : 2", "0 / 0 < 1",
    "!(0 / 0 >= 1)", "\"Infinity\" > 1e308",
    // Truth.
    "\"0x1A\" ? 1 : 0", "\"017\" ? 1 : 0", "\"Infinity\" ? 1 : 0", "!\"0\"", "\"0.0\" ? 1 : 0", "!\" \"",
    "\"abc\" && 3", "\"0x0\" || 4",
    // Conversion functions.
    "Number(\"0x1A\")", "Number(\"017\")", "Number(\"Infinity\")", "Number(\" 5 \")", "parseInt(\"017\")",
    "parseInt(\"0x1A\")", "parseFloat(\"1e3x\")", "isNaN(\"abc\")", "isNaN(\"0x1A\")", "isFinite(\"Infinity\")",
    // Numbers back to text.
    "1 / 3", "2 / 3 * 1e20", "1e21", "123456789012345680000", "0.000001", "1e-7", "1e-11 * 1", "-1e-12 * 1",
    "0.1 + 0.2", "5e-324 * 1", "1.7976931348623157e308 * 1", "\"x\" + 1 / 3", "\"x\" + 1e-11", "\"x\" + 0 / 0",
    "\"x\" + -1 / 0", "(\"0x1A\" * 2) + \"\"", "\"017\" - 1 + \"!\"", "(0 / 0) + \"\"", "-0 + \"\"",
    // Texts joined with the other kinds.
    "\"a\" + undefined", "\"a\" + null", "\"a\" + true", "undefined + 1", "null * 2", "true + \"017\"",
    "\"5\" + 3", "3 + \"5\"", "undefined < 1", "null < 1", "null >= 0", "undefined == 0", "null + 1", "int(undefined)",
    "Number(undefined)", "String(undefined)", "Boolean(\"0x1\")", "Boolean(\"abc\")",
    // Functions of constant texts and numbers.
    "Math.max(\"017\", 3)", "Math.min(\"0x1A\", 30)", "\"abcdef\".substring(1, \"3\")", "ord(\"A\") + \"\"",
    "String(1 / 3)", "String(1e-7)", "(1 / 3).toString()", "(0 / 0).toString()", "\"x\".concat(1e-11)",
    "\"x\".concat(0 / 0)", "Math.sqrt(-1) + \"\"", "Math.pow(10, 21) + \"\"",
    "\"hello undefined hi\".indexOf(undefined)", "\"hello undefined hi\".lastIndexOf(undefined)",
    // The last occurrence may overlap an earlier one; a start beyond the
    // text or no number searches from the end, an empty text is found at
    // the start.
    "\"aaa\".lastIndexOf(\"aa\")", "\"abab\".lastIndexOf(\"ab\", 100)", "\"abab\".lastIndexOf(\"ab\", -1)", "\"abab\".lastIndexOf(\"\")",
    "\"abab\".lastIndexOf(\"\", 1)", "\"abca\".lastIndexOf(\"a\", 0 / 0)",
    "\"abca\".lastIndexOf(\"a\", 2)", "\"abab\".indexOf(\"b\", -1)",
    "\"a null b\".indexOf(null)", "\"abc\".charAt(undefined)", "\"abc\".charCodeAt(5)", "\"abcdef\".substr(undefined, 2)",
    "\"abcdef\".slice(undefined)", "\"abc\".concat(undefined)", "\"abc\".concat(null, true)", "\"a,b\".split(undefined).length",
    "String.fromCharCode(0xD801).length", "String.fromCharCode(80, 0, 82)", "String.fromCharCode(256 + 65)",
    "String.fromCharCode(-65456)", "String.fromCharCode(65.9, 1e10)", "String.fromCharCode(0 / 0)", "chr(1e10)", "chr(0.5)", "chr(200)", "chr(0x4142)", "ord(\"\")",
    "mbchr(0x4142)", "length(\"ab\" + chr(200))", "substring(\"abcdef\", 0, 2)", "substring(\"abcdef\", -1, -1)",
};

// Below SWF 5 numbers are written as texts of 15 digits, and Math's
// functions are series the code works out: where those only come near the
// exact value the compiler folds, the two are not compared.
const char* const kApproximateBelowSwf5[] = {
    "1.7976931348623157e308 * 1",
    "Math.sqrt(-1) + \"\"",
    "Math.pow(10, 21) + \"\"",
};

// The trace of the script compiled with constants folded and of the same
// script with folding off, each run in the player; false (with a failure
// reported) when either does not compile or nothing was folded.
bool RunFoldedAndUnfolded(const std::string& script, int version, const std::string& name, std::string& folded,
                          std::string& unfolded) {
  bool foldedOk = false, plainOk = false;
  const std::vector<BYTE> foldedBlock = compilertest::Compile(script, version, &foldedOk);
  EXPECT_TRUE(foldedOk) << compilertest::LastDiagnostics();
  const std::vector<BYTE> plainBlock = compilertest::Compile(script, version, &plainOk, false);
  EXPECT_TRUE(plainOk) << compilertest::LastDiagnostics();
  EXPECT_NE(foldedBlock, plainBlock) << "nothing was folded";
  if (!foldedOk || !plainOk || foldedBlock == plainBlock) return false;
  const std::vector<BYTE> foldedMovie = BuildScriptMovie(version, foldedBlock);
  const std::vector<BYTE> plainMovie = BuildScriptMovie(version, plainBlock);
  compilertest::CheckProducedMovie(foldedMovie, name);
  compilertest::CheckProducedMovie(plainMovie, name + "_unfolded");
  folded = compilertest::RunMovie(foldedMovie, "test.swf");
  unfolded = compilertest::RunMovie(plainMovie, "test.swf");
  return true;
}

TEST(CompileRunFolding, AFoldedExpressionTracesWhatItsActionsTraceInThePlayer) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t end = std::min(text.find('\n', at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  for (int version : {4, 5, 6, 7, 8}) {
    SCOPED_TRACE("SWF " + std::to_string(version));
    // SWF 4 cannot say some of the expressions unfolded (bitwise
    // operators, objects, most functions): those are left out there.
    std::vector<const char*> expressions;
    for (const char* e : kFoldedExpressions) {
      bool sayable = true;
      if (version < 5) {
        compilertest::Compile(std::string("trace(") + e + ");", version, &sayable, false);
        for (const char* approximate : kApproximateBelowSwf5) sayable = sayable && std::string(e) != approximate;
      }
      if (sayable) expressions.push_back(e);
    }
    std::string script;
    for (const char* e : expressions) script += std::string("trace(") + e + ");\n";
    std::string foldedTrace, unfoldedTrace;
    if (!RunFoldedAndUnfolded(script, version, "compile_run_folding_swf" + std::to_string(version), foldedTrace,
                              unfoldedTrace))
      continue;
    const std::vector<std::string> got = lines(foldedTrace);
    const std::vector<std::string> want = lines(unfoldedTrace);
    ASSERT_EQ(want.size(), expressions.size());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << expressions[i];
  }
}

// Conditions, switch cases, loop tests and constants that fold choose the
// branches and values the player would have chosen.
TEST(CompileRunFolding, FoldedConditionsAndCasesChooseAsThePlayerDoes) {
  const std::string script =
      "if (\"0x1A\" == 26) trace(\"a1\"); else trace(\"a2\");\n"
      "if (\"Infinity\" == 0) trace(\"b1\"); else trace(\"b2\");\n"
      "if (!(\"017\" == 15)) trace(\"c1\"); else trace(\"c2\");\n"
      "switch (\"0x1A\" * 1) { case 26: trace(\"d26\"); break; default: trace(\"ddef\"); }\n"
      "switch (\"017\" - 0) { case 15: trace(\"e15\"); break; case 17: trace(\"e17\"); break; default: trace(\"edef\"); }\n"
      "var i = 0; while (\"0x1\" == 1 && i < 2) { i++; } trace(i);\n"
      "do { trace(\"once\"); } while (\"abc\" < 1);\n"
      "for (var k = 0; \"0x2\" > k; k++) trace(\"k\" + k);\n"
      "trace((\"abc\" < 1) ? \"t\" : \"f\");\n"
      "const K = \"017\"; trace(K * 2); trace(K + 1); trace(-K);\n"
      "trace(typeof (\"0x1A\" * 1)); trace(typeof (\"a\" < 1));\n"
      "var o = {}; o[\"0x1A\" * 1] = 5; for (var m in o) trace(m);\n";
  for (int version : {5, 6, 7, 8}) {
    SCOPED_TRACE("SWF " + std::to_string(version));
    std::string foldedTrace, unfoldedTrace;
    if (RunFoldedAndUnfolded(script, version, "compile_run_folded_statements_swf" + std::to_string(version),
                             foldedTrace, unfoldedTrace)) {
      EXPECT_EQ(foldedTrace, unfoldedTrace);
    }
  }
}

// Increments and compound assignments leave in their targets, and as their
// values, what the operators say, in every version: a postfix step's value
// is the old value as a number (with x the text "5", x++ is 5, so adding 1
// gives 6, not "51"); a step by a constant and a constant that keeps the
// target leave the numbers and texts they would by the operator itself.
TEST(CompileRunAssignments, StepsAndCompoundAssignmentsLeaveTheirValuesInEveryVersion) {
  const std::string script =
      "x = \"5\"; y = x++; trace(y + 1); trace(x);\n"
      "x = \"5\"; y = x--; trace(y + 1); trace(x);\n"
      "var n:Number = 5; trace(n -= -1); trace(n); trace(n += 1); n *= 1; n /= 1; n += 0; trace(n);\n"
      "trace(n++ + 1); trace(n);\n"
      "u = \"7\"; u -= 1; trace(u); trace(u -= -1); trace(u + 1);\n"
      "var s:String = \"ab\"; s += \"\"; trace(s); trace(s += \"\");\n";
  for (int version : {4, 5, 6, 7, 8}) {
    SCOPED_TRACE("SWF " + std::to_string(version));
    EXPECT_EQ(compilertest::Run(script, version, "compile_run_steps_swf" + std::to_string(version)),
              "6\n6\n6\n4\n6\n6\n7\n7\n8\n8\n6\n7\n8\nab\nab");
  }
}

// The trace of the script run in a movie whose root places an empty clip
// named `clip`; the movie is kept under `name`.
std::string RunWithClip(const std::string& script, int version, const char* clip, const std::string& name) {
  bool ok = false;
  const std::vector<BYTE> block = compilertest::Compile(script, version, &ok);
  EXPECT_TRUE(ok) << compilertest::LastDiagnostics();
  if (!ok) return std::string();
  playertest::Movie empty;
  empty.ShowFrame();
  playertest::Movie movie(version);
  movie.Sprite(1, empty, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, clip);
  movie.Tag(12, std::vector<uint8_t>(block.begin(), block.end())).ShowFrame();
  const std::vector<uint8_t> bytes = movie.Bytes(1);
  const std::vector<BYTE> swf(bytes.begin(), bytes.end());
  compilertest::CheckProducedMovie(swf, name);
  return compilertest::RunMovie(swf, "test.swf");
}

// $version is the root movie's variable, read from the root whatever
// timeline the script addresses; below SWF 7 names are read without case,
// so THIS is this and $Version is $version, and from SWF 7 THIS is another
// name. Run in a movie whose root places the clip "mc".
TEST(CompileRunNames, TheVersionIsTheRootsAndCaseVariantsNameTheReservedNames) {
  for (int version : {4, 5, 6, 7, 8}) {
    SCOPED_TRACE("SWF " + std::to_string(version));
    const std::string script = std::string("tellTarget (\"mc\") { trace($version); }\n") +
                               (version < 7 ? "tellTarget (\"mc\") { trace($Version); }\n" : "") +
                               "trace(THIS == this); trace(typeof THIS);";
    const std::string player = "DORVO " + std::to_string(version) + ",0,0,0\n";
    std::string expected;
    if (version == 4) {
      expected = player + player + "1\nstring";  // this is the timeline's path
    } else if (version < 7) {
      expected = player + player + "true\nmovieclip";
    } else {
      expected = player + "false\nundefined";
    }
    EXPECT_EQ(RunWithClip(script, version, "mc", "compile_run_reserved_names_swf" + std::to_string(version)), expected);
  }
}

// tellTarget("") inside a tellTarget goes to the script's own timeline, and
// the outer block's target comes back after it: run in a movie whose root
// places the clip "clip2", in SWF 4 (targets by path) and SWF 6 (by value).
TEST(CompileRunTargets, AnEmptyTargetInsideABlockIsTheOwnTimelineAndTheBlockGoesOn) {
  const std::string script =
      "tellTarget (\"/clip2\") {\n trace(\"a \" add _name);\n tellTarget (\"\") { trace(\"b \" add _name); }\n"
      " trace(\"c \" add _name);\n}\ntrace(\"d \" add _name);";
  for (int version : {4, 6}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(RunWithClip(script, version, "clip2", "compile_run_nested_empty_target_swf" + std::to_string(version)),
              "a clip2\nb \nc clip2\nd ");
  }
}

// Below SWF 5 a clip reached through an element access or eval is named by
// its path: its variables, properties, methods and with blocks reach the
// clip (the root places "mc", which holds "inner").
TEST(CompileRunTargets, ComputedClipsOfSwf4AreReachedByTheirPaths) {
  const std::string script =
      "n = \"mc\"; _root[n].v = 8; _root[n].v++; trace(mc.v); trace(_root[n]._name); with (_root[n]) { trace(_name); }\n"
      "_root[n].inner.w = 2; trace(mc.inner.w); eval(\"mc\").v += 1; trace(eval(\"mc\").v); trace((_root[n]).inner._name);\n"
      "tellTarget (\"mc\") { k = \"y\"; _root[k] = 4; _parent[k] += 1; } trace(y); trace(_root[n]._name);";
  bool ok = false;
  const std::vector<BYTE> block = compilertest::Compile(script, 4, &ok);
  ASSERT_TRUE(ok) << compilertest::LastDiagnostics();
  playertest::Movie empty;
  empty.ShowFrame();
  playertest::Movie clip(4);
  clip.Place(1, 2, 0, 0, 0x10000, 0x10000, 0, "inner").ShowFrame();
  playertest::Movie movie(4);
  movie.Sprite(2, empty, 1).Sprite(1, clip, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "mc");
  movie.Tag(12, std::vector<uint8_t>(block.begin(), block.end())).ShowFrame();
  const std::vector<uint8_t> bytes = movie.Bytes(1);
  const std::vector<BYTE> swf(bytes.begin(), bytes.end());
  compilertest::CheckProducedMovie(swf, "compile_run_computed_clips_swf4");
  EXPECT_EQ(compilertest::RunMovie(swf, "test.swf"), "9\nmc\nmc\n2\n10\ninner\n5\nmc");
}

}  // namespace
