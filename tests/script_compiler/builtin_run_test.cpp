// Built-in functions and methods compiled into one-frame movies and run by
// the built-in player: the SWF 4 emulations (inline maths, string actions,
// frame-free conversions) give the values the Player's own functions give
// from SWF 5.
#include <gtest/gtest.h>

#include <string>

#include "compiler_helpers.h"

namespace {

struct BuiltinRun {
  const char* name;
  int version;
  const char* script;
  const char* trace;
};

// Each script runs in both versions where it names no SWF 5 object.
const char kTrigonometry[] =
    "var a = 0.5; trace(Math.round(sin(a) * 10000)); trace(Math.round(cos(a) * 10000)); "
    "trace(Math.round(tan(a) * 10000)); trace(Math.round(sindeg(30) * 10000 + a - 0.5)); "
    "trace(Math.round(cosdeg(a * 120) * 10000)); trace(Math.round(tandeg(a * 90) * 10000)); "
    "trace(Math.round(asin(a) * 10000)); trace(Math.round(acos(a) * 10000)); trace(Math.round(atan(a) * 10000)); "
    "trace(Math.round(atan2(a, 2) * 10000)); trace(Math.round(atan2deg(a, a)));";
const char kTrigonometryTrace[] = "4794\n8776\n5463\n5000\n5000\n10000\n5236\n10472\n4636\n2450\n45";

const char kPowers[] =
    "var a = 2; trace(sqrt(a * 8)); trace(Math.round(exp(a) * 10000)); trace(Math.round(log(a) * 10000)); "
    "trace(Math.round(log10(a * 50) * 10000)); trace(pow(a, 3)); trace(pow(a, -2)); "
    "trace(pow(a, 0.5) * pow(a, 0.5)); trace(Math.round(pow(a, 10))); trace(pow(a, 0));";
const char kPowersTrace[] = "4\n73891\n6931\n20000\n8\n0.25\n2\n1024\n1";

const char kRounding[] =
    "var a = 2.5; trace(ceil(a)); trace(floor(a)); trace(round(a)); trace(ceil(-a)); trace(floor(-a)); "
    "trace(round(-a)); trace(abs(-a)); trace(abs(a)); trace(ceil(a - 0.5)); trace(floor(-a + 0.5));";
const char kRoundingTrace[] = "3\n2\n3\n-2\n-3\n-3\n2.5\n2.5\n2\n-2";

const char kLibrary[] =
    "var a = 5; trace(max(a, 9, 2)); trace(min(a, 9, 2)); trace(clamp(a, 0, 3)); trace(clamp(-a, 0, 3)); "
    "trace(clamp(a, 0, 10)); trace(sign(-a)); trace(sign(0 * a)); trace(sign(a)); "
    "trace(distance(a - 5, 0, 3, 4)); trace(distancesq(a - 5, 0, 3, 4)); trace(approach(a - 5, 10, 0.25)); "
    "trace(randomRange(a, 5)); trace(chance(a - 5)); trace(chance(a * 20));";
const char kLibraryTrace[] = "9\n2\n3\n0\n5\n-1\n0\n1\n5\n25\n7.5\n5\n0\n1";

const char kStrings[] =
    "var s = \"Hello\"; trace(s.charAt(1)); trace(s.charCodeAt(1)); trace(s.concat(\"!\", 1)); "
    "trace(s.toUpperCase()); trace(s.toLowerCase()); trace(s.substr(-3)); trace(\"<\" + s.substr(1, -2) + \">\"); "
    "trace(s.substr(1, 3)); trace(s.slice(2, -1)); trace(\"<\" + s.slice(5, 2) + \">\"); trace(s.slice(-2)); "
    "trace(s.substring(4, 1)); trace(s.substring(1, 4)); trace(s.substring(2));";
const char kStringsTrace[] = "e\n101\nHello!1\nHELLO\nhello\nllo\n<>\nell\nll\n<>\nlo\nell\nell\nllo";

const char kSearch[] =
    "var s = \"abcabc\"; var t = \"c\"; trace(s.indexOf(t)); trace(s.indexOf(t, 3)); trace(s.lastIndexOf(t)); "
    "trace(s.lastIndexOf(t, 4)); trace(s.indexOf(\"x\")); trace(s.lastIndexOf(\"x\")); trace(\"abc\".indexOf(t)); "
    "trace(s.indexOf(\"ca\"));";
const char kSearchTrace[] = "2\n5\n5\n2\n-1\n-1\n2\n2";

const char kTrim[] =
    "var s = \"  x  \"; trace(\"<\" + s.trim() + \">\"); trace(\"<\" + s.trimLeft() + \">\"); "
    "trace(\"<\" + s.trimRight() + \">\"); var b = \"   \"; trace(\"<\" + b.trim() + \">\"); "
    "trace(\"<\" + trim(s) + \">\"); trace(\"<\" + trimRight(b) + \">\");";
const char kTrimTrace[] = "<x>\n<x  >\n<  x>\n<>\n<x>\n<>";

const char kCharacters[] =
    "var c = 65; var s = \"ABC\"; trace(chr(c)); trace(mbchr(c + 1)); trace(ord(s)); trace(mbord(s)); "
    "trace(length(s)); trace(mblength(s)); trace(substring(s, 2, 2)); trace(fromCharCode(72, c + 40));";
const char kCharactersTrace[] = "A\nB\n65\n65\n3\n3\nBC\nHi";

const char kConversions[] =
    "var s = \"12.5\"; trace(Number(s) + 1); trace(int(s)); trace(parseInt(s)); trace(parseFloat(s)); "
    "var n = -1; trace(uint(n)); trace(uint(n + 6));";
const char kConversionsTrace[] = "13.5\n12\n12\n12.5\n4294967295\n5";

const BuiltinRun kRuns[] = {
    {"Trigonometry4", 4, kTrigonometry, kTrigonometryTrace},
    {"Trigonometry6", 6, kTrigonometry, kTrigonometryTrace},
    {"Powers4", 4, kPowers, kPowersTrace},
    {"Powers6", 6, kPowers, kPowersTrace},
    {"Rounding4", 4, kRounding, kRoundingTrace},
    // The SWF 4 sequence rounds halves away from zero; the Player's
    // Math.round rounds them up.
    {"Rounding6", 6, kRounding, "3\n2\n3\n-2\n-3\n-2\n2.5\n2.5\n2\n-2"},
    {"Library4", 4, kLibrary, kLibraryTrace},
    {"Library6", 6, kLibrary, "9\n2\n3\n0\n5\n-1\n0\n1\n5\n25\n7.5\n5\nfalse\ntrue"},
    {"Strings4", 4, kStrings, kStringsTrace},
    {"Strings6", 6, kStrings, kStringsTrace},
    {"Search4", 4, kSearch, kSearchTrace},
    {"Search6", 6, kSearch, kSearchTrace},
    {"Trim4", 4, kTrim, kTrimTrace},
    {"Trim6", 6, kTrim, kTrimTrace},
    {"Characters4", 4, kCharacters, kCharactersTrace},
    {"Characters6", 6, kCharacters, kCharactersTrace},
    {"Conversions4", 4, kConversions, kConversionsTrace},
    {"Conversions6", 6, kConversions, kConversionsTrace},
    {"IsNaN4", 4, "var x = \"abc\"; trace(isNaN(x)); var y = 3; trace(isNaN(y)); trace(isFinite(y));", "1\n0\n1"},
    {"Random4", 4, "var r = random(); if (r >= 0) { if (r < 1) trace(\"in range\"); } var k = randomInt(3); "
                   "if (k >= 0) { if (k < 3) trace(\"in range\"); }",
     "in range\nin range"},
    {"DateSetters", 6, "var d = new Date(2020, 0, 1); d.setHours(1, 2, 3, 4); "
                       "trace(d.getHours() + \":\" + d.getMinutes() + \":\" + d.getSeconds() + \".\" + d.getMilliseconds());",
     "1:2:3.4"},
    // A property's getter and setter run on the object read or written
    // (through the prototype chain too); without a setter it is read-only.
    {"AddProperty", 6,
     "var o = new Object(); var v = 1; "
     "trace(o.addProperty(\"p\", function () { return v * 10; }, function (x) { v = x; })); "
     "trace(o.p); o.p = 5; trace(o.p); trace(v); "
     "trace(o.addProperty(\"r\", function () { return \"ro\"; }, null)); o.r = 3; trace(o.r); "
     "trace(o.addProperty(\"bad\", 1, null)); trace(o.addProperty(\"\", function () {}, null)); "
     "trace(o.addProperty(\"s\", function () {}, 2)); "
     "o.addProperty(\"who\", function () { return this.tag; }, null); o.tag = \"o\"; "
     "var c = new Object(); c.__proto__ = o; c.tag = \"c\"; c.p = 7; trace(v); trace(c.p); trace(c.who);",
     "true\n10\n50\n5\ntrue\nro\nfalse\nfalse\nfalse\n7\n70\nc"},
    // A getter that reads its own property, a watch that writes its own:
    // the recursion ends (at the call depth limit, at the watch's own write).
    {"AccessorRecursion", 6,
     "var o = new Object(); o.addProperty(\"p\", function () { return this.p; }, null); trace(o.p); "
     "o.watch(\"w\", function (n, was, now) { this.w = now + 1; return now + 2; }); o.w = 1; trace(o.w);",
     "undefined\n3"},
    // A watch's callback gets the name, old and new value and its data;
    // what it answers is stored. unwatch answers whether there was one.
    {"Watch", 6,
     "var o = new Object(); o.x = 1; "
     "trace(o.watch(\"x\", function (n, was, now, data) { trace(n + \":\" + was + \"->\" + now + \" \" + data); "
     "return now * 2; }, \"d\")); "
     "o.x = 5; trace(o.x); trace(o.unwatch(\"x\")); o.x = 7; trace(o.x); trace(o.unwatch(\"x\")); "
     "trace(o.watch(\"x\", 3));",
     "true\nx:1->5 d\n10\ntrue\n7\nfalse\nfalse"},
    // Math's constants read at run time, as other compilers leave them (the
    // compiler writes Math.PI as its number).
    {"MathConstantsAtRunTime", 6,
     "var names = [\"E\", \"LN10\", \"LN2\", \"LOG10E\", \"LOG2E\", \"PI\", \"SQRT1_2\", \"SQRT2\"]; "
     "for (var i = 0; i < names.length; i++) trace(Math[names[i]]); trace(Math[names[5]] == Math.PI);",
     "2.71828182845905\n2.30258509299405\n0.693147180559945\n0.434294481903252\n1.44269504088896\n"
     "3.14159265358979\n0.707106781186548\n1.4142135623731\ntrue"},
    // A condition or a not takes a text, before SWF 7, as the number it
    // reads as (NaN is false), and from SWF 7 as true unless it is empty;
    // an object is true without its valueOf being called.
    {"ConditionsOfTextsBeforeSwf7", 6,
     "var v = [\"\", \"ab\", \"10\", \"0x10\", \"10a\", \"0\"]; var o = \"\"; "
     "for (var i = 0; i < v.length; i++) { var s = v[i]; o += (s ? \"t\" : \"f\") + (!s ? \"n\" : \"-\"); } "
     "trace(o); var nan = 0 / 0; trace(nan ? \"t\" : \"f\"); trace(!nan); "
     "var z = {valueOf: function () { trace(\"valueOf\"); return 0; }}; trace(z ? \"t\" : \"f\"); trace(!z);",
     "fnfnt-t-fnfn\nf\ntrue\nt\nfalse"},
    {"ConditionsOfTextsFromSwf7", 7,
     "var v = [\"\", \"ab\", \"10\", \"0x10\", \"10a\", \"0\"]; var o = \"\"; "
     "for (var i = 0; i < v.length; i++) { var s = v[i]; o += (s ? \"t\" : \"f\") + (!s ? \"n\" : \"-\"); } "
     "trace(o); var nan = 0 / 0; trace(nan ? \"t\" : \"f\");",
     "fnt-t-t-t-t-\nf"},
    // The compiler leaves a text's truth before SWF 7 to the player.
    {"ConstantTextConditionsBeforeSwf7", 6,
     "trace(!!\"ab\"); trace(!!\"0x10\"); trace(!\"\"); trace(\"ab\" && \"x\"); trace(\"ab\" || \"x\"); "
     "if (!!\"10a\") { trace(\"10a\"); } if (!!\"010\") { trace(\"010\"); }",
     "false\ntrue\ntrue\nab\nx\n010"},
    {"ConstantTextConditionsFromSwf7", 7,
     "trace(!!\"ab\"); trace(!\"\"); trace(\"ab\" && \"x\"); if (!!\"10a\") { trace(\"10a\"); }",
     "true\ntrue\nx\n10a"},
    // A movie fully loaded has every frame up to 16000, as for the older
    // wait action.
    {"FrameLoadedOfAWholeMovie", 6,
     "if (frameLoaded(1)) { trace(\"first\"); } if (frameLoaded(3)) { trace(\"third\"); } "
     "if (frameLoaded(16001)) { trace(\"last\"); } if (frameLoaded(16002)) { trace(\"past\"); }",
     "first\nthird\nlast"},
    // escape keeps letters and digits (UTF-8 bytes from SWF 6); unescape
    // leaves what is no %XX as it is.
    {"EscapeAndUnescape", 6,
     "var s = \"a b.c/\" + String.fromCharCode(233); trace(escape(s)); trace(unescape(escape(s)) == s); "
     "trace(unescape(\"a%20b%2ec\")); trace(unescape(\"100%\")); trace(unescape(\"%zz%4\"));",
     "a%20b%2Ec%2F%C3%A9\ntrue\na b.c\n100%\n%zz%4"},
    // max and min convert their arguments in the order written, as one
    // call of the player's does (the calls fold from the left).
    {"MinAndMaxConvertInWrittenOrder", 8,
     "var a = {valueOf: function () { trace(\"a\"); return 2; }}; "
     "var b = {valueOf: function () { trace(\"b\"); return 1; }}; "
     "trace(Math.min(a, b)); trace(max(a, b, 3)); "
     "try { Math.max({valueOf: function () { throw \"first\"; }}, {valueOf: function () { throw \"second\"; }}); } "
     "catch (e) { trace(e); }",
     "a\nb\n1\na\nb\n3\nfirst"},
    // From SWF 7 null is NaN in a calculation or an order comparison (0
    // before; an order with NaN is undefined): the compiler leaves such
    // constants to the player.
    {"NullInCalculationsFromSwf7", 7,
     "trace(null - 0 < 1); trace(null + 1); trace(null * 2 == 0); trace(1 > null); trace(null == undefined);",
     "undefined\nNaN\nfalse\nundefined\ntrue"},
    {"NullInCalculationsBeforeSwf7", 6,
     "trace(null - 0 < 1); trace(null + 1); trace(null * 2 == 0); trace(1 > null); trace(null == undefined);",
     "true\n1\ntrue\ntrue\ntrue"},
    {"ArrayMethods", 6, "var a = [3, 1, 2]; a.push(4); trace(a.join(\"-\")); trace(a.pop()); trace(a.slice(1).join());",
     "3-1-2-4\n4\n1,2"},
};

class BuiltinRunTest : public ::testing::TestWithParam<BuiltinRun> {};

TEST_P(BuiltinRunTest, TraceOutputMatches) {
  const BuiltinRun& r = GetParam();
  EXPECT_EQ(compilertest::Run(r.script, r.version, std::string("builtin_") + r.name), r.trace) << r.script;
}

INSTANTIATE_TEST_SUITE_P(Builtins, BuiltinRunTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<BuiltinRun>& info) { return std::string(info.param.name); });

}  // namespace
