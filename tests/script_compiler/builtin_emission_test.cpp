// The built-in library's action records per SWF version, shown through the
// test disassembler: the Math, string, character and conversion families
// with their SWF 4 forms, the timeline, URL and loading functions, the
// methods, and the diagnostics of wrong arguments.
#include <gtest/gtest.h>

#include <string>

#include "compiler_helpers.h"

namespace {

using compilertest::CompileToText;

// One row ties a script and a version to the full disassembly expected for that pair. Rows are
// brace-initialised by position, so a new member belongs at the end, or the values already written
// would shift into the wrong fields. The members are an int and pointers to string literals, which
// live as long as the program, so a row can be copied freely without its text being copied.
struct BuiltinCase {
  // Script source, not unique on its own: "x = length(s);" stands in the table for SWF 4 and again
  // for SWF 6. Where the arguments are constants, the script tests folding instead of emission:
  // chr(65) gives "A", substring("abcd", 2, 2) counts from 1 and takes two characters, "bc", and
  // "ab".toUpperCase() gives "AB", so the one value left to push is 'AbcAB'.
  const char* script;
  // The version decides both which actions are written and how constants fold. "0x1A" * 1 is 26
  // for SWF 6 but nan for SWF 5, and "017" * 1 is read as octal for SWF 6, 1 * 8 + 7 = 15, but as
  // decimal 17 for SWF 5. A row copied to another version therefore needs its expected text worked
  // out anew.
  int version;
  // Records are joined by "; ". In a Push, c:n is entry n of the ConstantPool, counted from 0, and
  // r:n is a register. If and Jump give a distance in bytes from the end of their own record: the
  // "Jump 5" in clamp skips "Push r:0", which is one byte of action code, two of length, one of
  // type and one of register number. Changing how a value is encoded therefore also changes the
  // distances of the branches across it. For clamp with v = 150, 0 < 150 takes the first If, 150 <
  // 100 fails, and 100 is pushed.
  const char* actions;
};

// Adds no state of its own: the fixture only binds the row type to the parameterised test, and
// what a test needs comes from its row. Cases can thus run alone, filtered or in another order.
class BuiltinEmissionTest : public ::testing::TestWithParam<BuiltinCase> {};

// Compares the complete text, not a fragment, so the order of the constant pool, the choice of
// registers, the grouping of values into one Push and the branch distances are all pinned. A
// deliberate change to one emission rule can thus alter many rows at once. A row is a test of its
// own, so one mismatch does not keep the remaining rows from being checked.
TEST_P(BuiltinEmissionTest, WritesTheseActions) {
  // GetParam returns a reference to the parameter that the test framework holds for the length of
  // the test, so binding it by reference is enough.
  const BuiltinCase& c = GetParam();
  // c.actions is a plain pointer, so this compares characters only as long as CompileToText
  // returns a string object; with two char pointers EXPECT_EQ would compare addresses. The script
  // and version are streamed into the message because the test's name carries only the row's
  // index.
  EXPECT_EQ(CompileToText(c.script, c.version), c.actions) << c.script << " (SWF " << c.version << ")";
}

// SWF 4 registers are the temporaries of "_level0": the path is pushed
// before the value and SetVariable stores it.
#define T0 "'_level0:_t0'"

const BuiltinCase kCases[] = {
    // Math: method calls of Math from SWF 5, the library's own functions inline.
    {"x = sin(a);", 6, "ConstantPool 'x' 'a' 'Math' 'sin'; Push c:0 c:1; GetVariable; Push 1 c:2; GetVariable; Push c:3; CallMethod; SetVariable"},
    {"x = SIN(a);", 6, "ConstantPool 'x' 'a' 'Math' 'SIN'; Push c:0 c:1; GetVariable; Push 1 c:2; GetVariable; Push c:3; CallMethod; SetVariable"},
    {"x = sindeg(a);", 6, "ConstantPool 'x' 'a' 'Math' 'sin'; Push c:0 c:1; GetVariable; Push 0.0174532925199433; Multiply; Push 1 c:2; GetVariable; Push c:3; CallMethod; SetVariable"},
    {"x = acosdeg(a);", 6, "ConstantPool 'x' 'a' 'Math' 'acos'; Push c:0 c:1; GetVariable; Push 1 c:2; GetVariable; Push c:3; CallMethod; Push 57.2957795130823; Multiply; SetVariable"},
    {"x = log10(a);", 6, "ConstantPool 'x' 'a' 'Math' 'log'; Push c:0 c:1; GetVariable; Push 1 c:2; GetVariable; Push c:3; CallMethod; Push 2.30258509299405; Divide; SetVariable"},
    {"x = max(a, b, c);", 6, "ConstantPool 'x' 'a' 'b' 'Math' 'max' 'c'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; StackSwap; Push 2 c:3; GetVariable; Push c:4; CallMethod; Push c:5; GetVariable; StackSwap; Push 2 c:3; GetVariable; Push c:4; CallMethod; SetVariable"},
    {"x = Math.max(a, b);", 6, "ConstantPool 'x' 'a' 'b' 'Math' 'max'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; StackSwap; Push 2 c:3; GetVariable; Push c:4; CallMethod; SetVariable"},
    {"x = random();", 6, "ConstantPool 'x' 'Math' 'random'; Push c:0 0 c:1; GetVariable; Push c:2; CallMethod; SetVariable"},
    {"x = random();", 4, "Push 'x'; Push 100000f; RandomNumber; Push 100000f; Divide; SetVariable"},
    {"x = random(5);", 4, "Push 'x'; Push '5'; RandomNumber; SetVariable"},
    {"x = degrees(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; Push 57.2957795130823; Multiply; SetVariable"},
    {"x = clamp(v, 0, 100);", 6, "ConstantPool 'x' 'v'; Push c:0 c:1; GetVariable; StoreRegister 0; Pop; Push 0 r:0; Less; If 17; Push 0; Jump 42; Push r:0 100; Less; If 17; Push 100; Jump 5; Push r:0; SetVariable"},
    {"x = sign(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; StoreRegister 0; Push 0; Less; If 42; Push r:0 0; Equals; If 13; Push 1; Jump 8; Push 0; Jump 8; Push -1; SetVariable"},
    {"x = approach(a, b, f);", 6, "ConstantPool 'x' 'f' 'a' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Push c:3; GetVariable; StoreRegister 0; Subtract; Multiply; Push r:0; Add; SetVariable"},
    {"x = approach(a, 2, f);", 6, "ConstantPool 'x' 'f' 'a'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Push 2; Subtract; Multiply; Push 2; Add; SetVariable"},
    {"x = distance(a, b, c, d);", 6, "ConstantPool 'x' 'a' 'c' 'b' 'd' 'Math' 'sqrt'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Subtract; Push c:3; GetVariable; Push c:4; GetVariable; Subtract; StoreRegister 1; Pop; StoreRegister 0; Push r:0; Multiply; Push r:1 r:1; Multiply; Add; Push 1 c:5; GetVariable; Push c:6; CallMethod; SetVariable"},
    {"x = randomRange(a, b);", 6, "ConstantPool 'x' 'b' 'a'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; StoreRegister 0; Subtract; Push 100001; RandomNumber; Push 100000; Divide; Multiply; Push r:0; Add; SetVariable"},
    // Math.number, which the action import writes for ToNumber, converts
    // any value (adding 0 before SWF 5), as Number does.
    {"x = Math.number(s);", 6, "ConstantPool 'x' 's'; Push c:0 c:1; GetVariable; ToNumber; SetVariable"},
    {"x = Math.number(s);", 4, "Push 'x'; Push 's'; GetVariable; Push '0'; Add; SetVariable"},
    // Constant arguments fold, also through Math.
    {"x = sin(1); y = Math.sin(1);", 6, "ConstantPool 'x' 'y'; Push c:0 0.841470984807897; SetVariable; Push c:1 0.841470984807897; SetVariable"},
    {"x = chr(65) + substring(\"abcd\", 2, 2) + \"ab\".toUpperCase();", 4, "Push 'x'; Push 'AbcAB'; SetVariable"},
    // Constants convert as the player of the movie's version converts them:
    // blanks, "0x", a leading zero, the empty text and undefined read by
    // that version's rules.
    {"x = isFinite(10); y = isNaN(true); z = Number(false);", 6, "ConstantPool 'x' 'y' 'z'; Push c:0 true; SetVariable; Push c:1 false; SetVariable; Push c:2 0; SetVariable"},
    {"x = isFinite(\"  5  \");", 6, "ConstantPool 'x'; Push c:0 false; SetVariable"},
    {"x = \"0x10\" == 16; y = \" 5\" * 2; z = \"16\" == 16; w = \"2.5e1\" - 5;", 5, "ConstantPool 'x' 'y' 'z' 'w'; Push c:0 false; SetVariable; Push c:1 10; SetVariable; Push c:2 true; SetVariable; Push c:3 20; SetVariable"},
    {"x = \"010\" == 8;", 4, "Push 'x'; Push '0'; SetVariable"},
    {"x = \"0x1A\" * 1; y = \"017\" * 1; z = \"Infinity\" * 1;", 6,
     "ConstantPool 'x' 'y' 'z'; Push c:0 26; SetVariable; Push c:1 15; SetVariable; Push c:2 nan; SetVariable"},
    {"x = \"0x1A\" * 1; y = \"017\" * 1;", 5, "ConstantPool 'x' 'y'; Push c:0 nan; SetVariable; Push c:1 17; SetVariable"},
    {"x = Number(\"\"); y = isNaN(undefined);", 6, "ConstantPool 'x' 'y'; Push c:0 nan; SetVariable; Push c:1 false; SetVariable"},
    // SWF 4: powers with a constant exponent multiply, max compares.
    {"x = pow(a, 3);", 4, "Push 'x'; Push " T0 "; Push 'a'; GetVariable; SetVariable; Push " T0 "; GetVariable; Push " T0 "; GetVariable; Multiply; Push " T0 "; GetVariable; Multiply; SetVariable"},
    {"x = pow(a, -2);", 4, "Push 'x'; Push '1'; Push " T0 "; Push 'a'; GetVariable; SetVariable; Push " T0 "; GetVariable; Push " T0 "; GetVariable; Multiply; Divide; SetVariable"},
    {"x = pow(a, 0);", 4, "Push 'x'; Push '1'; SetVariable"},
    {"x = max(a, b);", 4, "Push 'x'; Push " T0 "; Push 'a'; GetVariable; Push '_level0:_t1'; Push 'b'; GetVariable; SetVariable; SetVariable; Push " T0 "; GetVariable; Push '_level0:_t1'; GetVariable; Less; If 22; Push " T0 "; GetVariable; Jump 17; Push '_level0:_t1'; GetVariable; SetVariable"},
    {"x = abs(a);", 4, "Push 'x'; Push " T0 "; Push 'a'; GetVariable; SetVariable; Push " T0 "; GetVariable; Push '0'; Push " T0 "; GetVariable; Less; If 8; Push '-1'; Multiply; SetVariable"},
    // Strings: method calls from SWF 5, SWF 4 string actions below.
    {"x = s.charAt(2);", 4, "Push 'x'; Push 's'; GetVariable; Push '3'; Push '1'; MBStringExtract; SetVariable"},
    {"x = s.charAt(i);", 4, "Push 'x'; Push 's'; GetVariable; Push 'i'; GetVariable; Push '1'; Add; Push '1'; MBStringExtract; SetVariable"},
    {"x = charAt(s, 2);", 6, "ConstantPool 'x' 's' 'charAt'; Push c:0 2 1 c:1; GetVariable; Push c:2; CallMethod; SetVariable"},
    {"x = s.concat(a, b);", 4, "Push 'x'; Push 's'; GetVariable; Push 'a'; GetVariable; StringAdd; Push 'b'; GetVariable; StringAdd; SetVariable"},
    {"x = s.indexOf(\"b\");", 4, "Push 'x'; Push '_t0'; Push 's'; GetVariable; SetVariable; Push '_t0l'; Push '_t0'; GetVariable; MBStringLength; SetVariable; Push '_t4'; Push '_t0l'; GetVariable; Push '1'; Subtract; Push '1'; Add; SetVariable; Push '_t'; Push '1'; SetVariable; Push '_t4'; GetVariable; Push '_t'; GetVariable; Less; If 64; Push '_t0'; GetVariable; Push '_t'; GetVariable; Push '1'; MBStringExtract; Push 'b'; StringEquals; If 42; Push '_t'; Push '_t'; GetVariable; Push '1'; Add; SetVariable; Jump -87; Push '_t'; Push '0'; SetVariable; Push '_t'; GetVariable; Push '1'; Subtract; SetVariable"},
    // Characters, lengths and conversions.
    {"x = chr(a);", 4, "Push 'x'; Push 'a'; GetVariable; AsciiToChar; SetVariable"},
    {"x = mbchr(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; MBAsciiToChar; SetVariable"},
    {"x = length(s);", 6, "ConstantPool 'x' 's' 'length'; Push c:0 c:1; GetVariable; Push c:2; GetMember; SetVariable"},
    {"x = LENGTH(s);", 6, "ConstantPool 'x' 's' 'LENGTH'; Push c:0 c:1; GetVariable; Push c:2; GetMember; SetVariable"},
    {"x = length(s);", 4, "Push 'x'; Push 's'; GetVariable; StringLength; SetVariable"},
    {"x = substring(s, 1, 3);", 6, "ConstantPool 'x' 's'; Push c:0 c:1; GetVariable; Push 1 3; MBStringExtract; SetVariable"},
    {"x = fromCharCode(72, a);", 6, "ConstantPool 'x' 'a'; Push c:0 72; MBAsciiToChar; Push c:1; GetVariable; MBAsciiToChar; StringAdd; SetVariable"},
    {"x = Number(s);", 4, "Push 'x'; Push 's'; GetVariable; Push '0'; Add; SetVariable"},
    {"x = Number(s);", 6, "ConstantPool 'x' 's'; Push c:0 c:1; GetVariable; ToNumber; SetVariable"},
    {"x = Boolean(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; Not; Not; SetVariable"},
    {"x = int(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; ToInteger; SetVariable"},
    {"x = uint(a);", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; ToInteger; PushDuplicate; Push 0; Less; Not; If 13; Push 4294967296; Add2; SetVariable"},
    {"x = parseInt(s, 16);", 6, "ConstantPool 'x' 's' 'parseInt'; Push c:0 16 c:1; GetVariable; Push 2 c:2; CallFunction; SetVariable"},
    {"x = parseFloat(s);", 4, "Push 'x'; Push 's'; GetVariable; Push '0'; Add; SetVariable"},
    // Key, Array and Date methods, and the method forms of clips.
    {"x = Key.isDown(37);", 6, "ConstantPool 'x' 'Key' 'isDown'; Push c:0 37 1 c:1; GetVariable; Push c:2; CallMethod; SetVariable"},
    {"d.setHours(1, 2, 3, 4);", 6, "ConstantPool 'd' 'setHours' 'setMinutes' 'setSeconds' 'setMilliseconds'; Push 1 1 c:0; GetVariable; Push c:1; CallMethod; Pop; Push 2 1 c:0; GetVariable; Push c:2; CallMethod; Pop; Push 3 1 c:0; GetVariable; Push c:3; CallMethod; Pop; Push 4 1 c:0; GetVariable; Push c:4; CallMethod; Pop"},
    {"d.setUTCHours(1, 2);", 6, "ConstantPool 'd' 'setUTCHours'; Push 2 1 2 c:0; GetVariable; Push c:1; CallMethod; Pop"},
    {"mc.stopAllSounds();", 6, "StopSounds"},
    {"mc.startDragLocked(0, 100, 0, 50);", 6, "ConstantPool 'mc' 'startDrag'; Push 50 100 0 0 true 5 c:0; GetVariable; Push c:1; CallMethod; Pop"},
    {"mc.getURLGet(\"a.html\");", 6, "ConstantPool 'GET' 'a.html' 'mc' 'getURL'; Push c:0 undefined c:1 3 c:2; GetVariable; Push c:3; CallMethod; Pop"},
    {"mc.loadVariablesTarget(\"v.txt\", \"_level1\");", 4, "SetTarget 'mc'; Push 'v.txt'; Push '_level1'; GetURL2 192; SetTarget ''"},
    {"mc.play();", 4, "SetTarget 'mc'; Play; SetTarget ''"},
    {"mc.gotoAndStop(2);", 4, "Push 'mc:2'; GotoFrame2 stop"},
    {"x = mc.getBytesLoaded();", 4, "Push 'x'; Push 'mc'; Push 12f; GetProperty; SetVariable"},
    {"mc.nextFrame();", 6, "ConstantPool 'mc' 'nextFrame'; Push 0 c:0; GetVariable; Push c:1; CallMethod; Pop"},
    {"function f(n:Number) { return n.toString(16); }", 6, "ConstantPool 'n' 'toString'; DefineFunction 'f' (n) 23; Push 16 1 c:0; GetVariable; Push c:1; CallMethod; Return"},
    {"x = isNearTarget(\"t\", 50);", 6, "ConstantPool 'x' '' 't'; Push c:0 2500 c:1 0f; GetProperty; Push c:2 0f; GetProperty; Subtract; StoreRegister 3; Push r:3; Multiply; Push c:1 1f; GetProperty; Push c:2 1f; GetProperty; Subtract; StoreRegister 3; Push r:3; Multiply; Add; Less; Not; SetVariable"},
    // Literals and constructors.
    {"x = [];", 6, "ConstantPool 'x'; Push c:0 0; InitArray; SetVariable"},
    {"x = {x: 1, \"y\": 2};", 6, "ConstantPool 'x' 'y'; Push c:0 c:1 2 c:0 1 2; InitObject; SetVariable"},
    {"x = new Foo(1, 2);", 6, "ConstantPool 'x' 'Foo'; Push c:0 2 1 2 c:1; NewObject; SetVariable"},
    {"x = new a.B();", 6, "ConstantPool 'x' 'a' 'B'; Push c:0 0 c:1; GetVariable; Push c:2; NewMethod; SetVariable"},
    // Timeline, property and drag functions.
    {"x = getProperty(mc, _x);", 4, "Push 'x'; Push 'mc'; GetVariable; Push 0f; GetProperty; SetVariable"},
    {"x = getProperty(_alpha);", 6, "ConstantPool 'x' ''; Push c:0 c:1 6f; GetProperty; SetVariable"},
    {"setProperty(mc, _x, 5);", 4, "Push 'mc'; GetVariable; Push 0f; Push '5'; SetProperty"},
    {"x = frameLoaded(-1);", 4, "Push 'x'; Push '0'; Push '-1'; Push ''; Push 5f; GetProperty; Add; WaitForFrame2 2; Pop; Push '1'; SetVariable"},
    {"startDragLocked(0, 100, 0, 50);", 4, "Push '0'; Push '0'; Push '100'; Push '50'; Push '1'; Push '1'; Push ''; StartDrag"},
    {"duplicateMovieClip(\"a\", \"b\", 1);", 4, "Push 'a'; Push 'b'; Push 16385f; CloneSprite"},
    {"x = getVersion();", 6, "ConstantPool 'x' '/:$version'; Push c:0 c:1; GetVariable; SetVariable"},
    {"x = percentLoaded();", 4, "Push 'x'; Push '100'; Push ''; Push 12f; GetProperty; Multiply; Push ''; Push 5f; GetProperty; Divide; Push '0.5'; Add; ToInteger; SetVariable"},
    {"x = isNaN(a);", 4, "Push 'x'; Push " T0 "; Push 'a'; GetVariable; SetVariable; Push " T0 "; GetVariable; Push '0'; Add; Push " T0 "; GetVariable; StringEquals; Not; SetVariable"},
    {"x = targetPath(mc);", 4, "Push 'x'; Push 'mc'; Push 11f; GetProperty; SetVariable"},
    {"skipFrameAndPlay(2);", 4, "Push '2'; Push ''; Push 4f; GetProperty; Add; GotoFrame2 play"},
    {"nextFrameAndPlay();", 6, "ConstantPool 'nextFrame' 'play'; Push 0 c:0; CallFunction; Pop; Push 0 c:1; CallFunction; Pop"},
    {"gotoAndPlay(3); gotoAndStop(f);", 4, "Push '3'; GotoFrame2 play; Push 'f'; GetVariable; GotoFrame2 stop"},
    {"gotoAndPlay(3);", 6, "ConstantPool 'gotoAndPlay'; Push 3 1 c:0; CallFunction; Pop"},
    {"play(); stop();", 4, "Play; Stop"},
    // User functions below SWF 5 are frames: arguments in "/:_0"..., the
    // result in "/:_".
    {"f(1, 2);", 4, "Push '/:_0'; Push '1'; Push '/:_1'; Push '2'; SetVariable; SetVariable; Push '_:f'; Call"},
    {"x = f(1);", 4, "Push 'x'; Push '/:_0'; Push '1'; SetVariable; Push '_:f'; Call; Push '/:_'; GetVariable; SetVariable"},
    {"x = (f)(1);", 4, "Push 'x'; Push '/:_0'; Push '1'; SetVariable; Push '_:'; Push 'f'; GetVariable; StringAdd; Call; Push '/:_'; GetVariable; SetVariable"},
    // URLs, loading, printing.
    {"getURL(u, \"_self\", \"post\");", 4, "Push 'u'; GetVariable; Push '_self'; GetURL2 2"},
    {"getURL(\"a.html\");", 4, "GetURL 'a.html' ''"},
    {"getURL(\"a.html\");", 6, "ConstantPool 'a.html' 'getURL'; Push c:0 1 c:1; CallFunction; Pop"},
    {"getURLGet(\"a.html\");", 6, "ConstantPool 'GET' 'a.html' 'getURL'; Push c:0 c:1 2 c:2; CallFunction; Pop"},
    {"getURLPost(\"a.html\", \"w\");", 4, "Push 'a.html'; Push 'w'; GetURL2 2"},
    {"loadMovie(\"a.swf\");", 4, "Push 'a.swf'; Push ''; GetURL2 64"},
    {"loadVariables(\"v.txt\");", 4, "Push 'v.txt'; Push ''; GetURL2 192"},
    {"loadMovieNum(\"a.swf\", 1);", 6, "ConstantPool 'a.swf' '_level1'; Push c:0 c:1; GetURL2 0"},
    {"loadVariablesNum(\"v.txt\", n, \"GET\");", 4, "Push 'v.txt'; Push '_level'; Push 'n'; GetVariable; StringAdd; GetURL2 129"},
    {"print(\"bmax\");", 4, "Push 'print:#bmax'; Push ''; GetURL2 0"},
    {"print(\"bmovie\");", 4, "Push 'print:'; Push ''; GetURL2 0"},
    {"printAsBitmapNum(1, \"bframe\");", 4, "Push 'printAsBitmap:#bframe'; Push '_level1'; GetURL2 0"},
    {"fscommand(\"quit\");", 4, "Push 'fscommand:quit'; Push ''; GetURL2 0"},
    {"fscommand(c, a);", 6, "ConstantPool 'fscommand:' 'c' 'a'; Push c:0 c:1; GetVariable; StringAdd; Push c:2; GetVariable; GetURL2 0"},
    {"javascript(\"alert(1)\");", 6, "GetURL 'javascript:alert(1);void(0)' ''"},
    {"mailto(\"a@b.c\", \"hi\", \"x y\");", 6, "GetURL 'mailto:a@b.c?subject=hi&body=x%20y' ''"},
    {"unloadMovie();", 4, "Push ''; Push ''; GetURL2 64"},
    {"unloadMovieNum(2);", 6, "ConstantPool '' '_level2'; Push c:0 c:1; GetURL2 64"},
    // Clip properties: by number below SWF 5, clip variables from SWF 5.
    {"_x = 5;", 4, "Push ''; Push 0f; Push '5'; SetProperty"},
    {"_x += 5;", 4, "Push ''; Push 0f; Push ''; Push 0f; GetProperty; Push '5'; Add; SetProperty"},
    {"x = _alpha;", 4, "Push 'x'; Push ''; Push 6f; GetProperty; SetVariable"},
    {"x = _alpha;", 6, "ConstantPool 'x' '_alpha'; Push c:0 c:1; GetVariable; SetVariable"},
    {"x = mc._y;", 4, "Push 'x'; Push 'mc'; Push 1f; GetProperty; SetVariable"},
    {"mc._rotation = 45;", 4, "Push 'mc'; Push 10f; Push '45'; SetProperty"},
    {"x = _root;", 4, "Push 'x'; Push '/'; SetVariable"},
    {"x = _parent;", 4, "Push 'x'; Push '..'; Push 11f; GetProperty; SetVariable"},
    {"x = _level3;", 6, "ConstantPool 'x' '_level3'; Push c:0 c:1; GetVariable; SetVariable"},
    {"x = _xmouseglobal;", 4, "Push 'x'; Push '/'; Push 20f; GetProperty; SetVariable"},
    {"x = X;", 4, "Push 'x'; Push 'X'; GetVariable; SetVariable"},
};

#undef T0

// Without this line the body above has no rows to run on. No name generator is passed, so tests
// are numbered by position, and a row inserted in the middle renumbers those after it; a filter
// that names an index then selects another script. The table holds only literals and integers, so
// it is initialised at compile time and ready when the tests are registered during start-up.
INSTANTIATE_TEST_SUITE_P(Builtins, BuiltinEmissionTest, ::testing::ValuesIn(kCases));

// Wrong counts, wrong types and what the version cannot express: one
// message each, and no action block.
TEST(BuiltinDiagnostics, EachGivesItsMessage) {
  // Local to this test because the third member means something different from that of
  // BuiltinCase: a piece of a diagnostic, not a complete expected output.
  struct Case {
    // A script should lead to a single report, since the loop also checks that no second one
    // follows. Where a script breaks two rules, the row fixes which one is reported: for SWF 4,
    // d.getDay() gives the message about the unsupported Date method, but d.getDay(1) gives the
    // wrong count instead.
    const char* script;
    // Often the version is itself the fault: getDepth() is rejected for SWF 5 as needing SWF 6,
    // and swapDepths(2) for SWF 4 as needing SWF 5. Other rows, such as max() without arguments,
    // fail on the call itself.
    int version;
    // Matched as a substring, so it may leave out the start or end of the diagnostic. The shorter
    // it is, the more it accepts: "Expecting a property" also matches a text that goes on with
    // "but found". It must not be empty, because an empty string is found in any text.
    const char* message;
  };
  // For functions that take any number of values, the message names the minimum, so max() reports
  // 2. Optional arguments appear as a range, "0 to 2 values" for slice. The method of getURL must
  // be a literal for SWF 4, because it ends up in the operand of the GetURL2 record ("post" gives
  // GetURL2 2 in the table above) and a variable such as m has no value at compile time.
  const Case cases[] = {
      {"x = max();", 6, "Expecting 2 values for max but found 0 within \"max()\""},
      {"x = sqrt();", 4, "Expecting 1 values for sqrt but found 0"},
      {"x = chance(\"50\");", 6, "Expecting value 1 for chance of type Number but found String"},
      {"x = s.toUpperCase(1);", 6, "Expecting 0 values for toUpperCase but found 1"},
      {"x = s.split(t);", 4, "found an Array method (not supported in SWF4)"},
      {"x = fromCharCode();", 6, "Expecting 1 values for fromCharCode but found 0"},
      {"x = chr(1, 2);", 6, "Expecting 1 values for chr but found 2"},
      {"x = Number();", 6, "Expecting 1 values for Number but found 0"},
      {"x = Key.isDown(37);", 4, "found a Key method (not supported in SWF4)"},
      {"x = a.join(\",\", 1);", 6, "Expecting 0 to 1 values for join but found 2"},
      {"x = a.slice(1, 2, 3);", 6, "Expecting 0 to 2 values for slice but found 3"},
      {"x = a.push(1);", 4, "found an Array method (not supported in SWF4)"},
      {"d.getDay();", 4, "found a Date method (not supported in SWF4)"},
      {"d.getDay(1);", 4, "Expecting 0 values for getDay but found 1"},
      {"function f(s:String) { return s.toString(16); }", 6, "Expecting 0 to 1 values for toString but found 1"},
      {"x = [a, b];", 4, "Expecting an expression but found an array literal (not supported in SWF4)"},
      {"x = {a: 1};", 4, "found an object literal (not supported in SWF4)"},
      {"x = new Foo();", 4, "found a 'new' operator (not supported in SWF4)"},
      {"setProperty(_x, 5, 1, 2);", 4, "Expecting 2 values for setProperty but found 4"},
      {"x = getProperty(mc, y);", 6, "Expecting a property but found \"y\""},
      {"x = frameLoaded(\"2\");", 4, "Expecting a frame number"},
      {"x = getDepth();", 5, "a method or function only supported in SWF6+"},
      {"swapDepths(2);", 4, "a method or function only supported in SWF5+"},
      {"getURL(u, \"_self\", m);", 4, "Expecting \"GET\", \"POST\" but found \"m\""},
      {"print(\"x\");", 4, "Expecting \"bmovie\", \"bmax\", \"bframe\""},
      {"gotoAndPlay(s, 1);", 6, "Expecting a quoted string"},
      {"_quality = 1;", 4, "Expecting writable property but found \"_quality\""},
      {"_width = 5;", 4, "Expecting writable property"},
      {"_currentframe = 1;", 6, "Expecting writable property"},
      {"x = _xmouse;", 4, "Expecting a property but found \"_xmouse\""},
      {"delete _x;", 6, "Expecting a property"},
      {"gotoAndPlay(\"Scene 2\", 1);", 6, "Expecting a frame number but found \"Scene 2\""},
  };
  // The checks are EXPECT, not ASSERT, so a row that fails does not stop the rows after it.
  for (const Case& c : cases) {
    // Starts as true so that the check below passes only if Compile clears it; starting from
    // false, a flag that was never written would look like a rejected script.
    bool ok = true;
    // Nothing is taken from the call itself: the row is judged by the flag and by the diagnostics
    // read afterwards.
    compilertest::Compile(c.script, c.version, &ok);
    // Checked apart from the text, because a diagnostic that left the flag true would mean the
    // script was reported on and still accepted.
    EXPECT_FALSE(ok) << c.script;
    // Read directly after this row's compile and before the next one, so the text belongs to this
    // script. It is kept in a string because it is searched three times and printed when a check
    // fails.
    const std::string all = compilertest::LastDiagnostics();
    // find returns npos when the fragment is absent. The whole diagnostic text is printed on
    // failure, which shows whether the wording changed or a different rule fired first.
    EXPECT_NE(all.find(c.message), std::string::npos) << c.script << ": " << all;
    // The first and last occurrence are at the same position only if the marker does not repeat:
    // with reports at 40 and 120, find gives 40, rfind gives 120, and the row fails. With no
    // marker at all both return npos and compare equal, so this line limits the number of reports,
    // while the check before it requires the expected text.
    EXPECT_EQ(all.find(" in statement:"), all.rfind(" in statement:")) << "one message: " << all;
  }
  // A count the emitter cannot handle fails the compile without a message
  // of its own.
  bool ok = true;
  // The same script compiles for SWF 6, where it becomes a CallFunction of parseInt with two
  // arguments. It stands outside the table because the loop needs a message to search for. The
  // radix makes the difference: parseInt(s) with one argument does compile for SWF 4.
  compilertest::Compile("x = parseInt(s, 16);", 4, &ok);
  // Only the flag is checked here; this ok is the one declared after the loop, set to true again
  // for the same reason as inside it.
  EXPECT_FALSE(ok);
}

}  // namespace
