// The action records the compiler writes, per SWF version, shown through
// the test disassembler; and the one message of each construct that cannot
// be compiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler_helpers.h"
#include "script/frontend/script_errors.h"
#include "swf/format/swf_writer.h"

namespace {

using compilertest::CompileToText;

struct EmitCase {
  const char* script;
  int version;
  const char* actions;
};

class EmissionTest : public ::testing::TestWithParam<EmitCase> {};

TEST_P(EmissionTest, WritesTheseActions) {
  const EmitCase& c = GetParam();
  EXPECT_EQ(CompileToText(c.script, c.version), c.actions) << c.script << " (SWF " << c.version << ")";
}

const EmitCase kEmitCases[] = {
    // Constants fold into one push; a constant statement writes nothing.
    {"trace(2 * 3 + 1);", 6, "Push 7; Trace"},
    {"trace(\"a\" + 1);", 6, "ConstantPool 'a1'; Push c:0; Trace"},
    {"trace(~5); trace(5 & 3); trace(-1 >>> 0);", 4, "Push '-6'; Trace; Push '1'; Trace; Push '-1'; Trace"},
    {"#pragma optimize constants off\ntrace(2 * 3);", 6, "Push 2 3; Multiply; Trace"},
    // Variables: a name pushed, then the variable action; SWF 4 pushes every
    // item in a record of its own and numbers as text.
    {"x = y;", 6, "ConstantPool 'x' 'y'; Push c:0 c:1; GetVariable; SetVariable"},
    {"x = y;", 4, "Push 'x'; Push 'y'; GetVariable; SetVariable"},
    // Below SWF 5 members and elements are variables named by path strings.
    {"x = _root.v; _root.v = 1;", 4, "Push 'x'; Push '/:v'; GetVariable; SetVariable; Push '/:v'; Push '1'; SetVariable"},
    {"x = a.b.c; x = a[i];", 4,
     "Push 'x'; Push 'a/b:c'; GetVariable; SetVariable; Push 'x'; Push 'a['; Push 'i'; GetVariable; StringAdd; "
     "Push ']'; StringAdd; GetVariable; SetVariable"},
    // A computed variable of the root follows "/:".
    {"x = a[2]; x = _root[n];", 4,
     "Push 'x'; Push 'a[2]'; GetVariable; SetVariable; Push 'x'; Push '/:'; Push 'n'; GetVariable; StringAdd; "
     "GetVariable; SetVariable"},
    // A computed clip is named by its path text, not read as a variable.
    {"x = _root[n].v; x = eval(\"mc\")._x;", 4,
     "Push 'x'; Push '/'; Push 'n'; GetVariable; StringAdd; Push ':v'; StringAdd; GetVariable; SetVariable; "
     "Push 'x'; Push 'mc'; Push 0f; GetProperty; SetVariable"},
    // A text object's scroll below SWF 5 is its field's, bound to "text".
    {"x = t.scroll; t.Scroll = 3; x = _root.t.maxscroll;", 4,
     "Push 'x'; Push 't:text.scroll'; GetVariable; SetVariable; Push 't:text.scroll'; Push '3'; SetVariable; "
     "Push 'x'; Push '/t:text.maxscroll'; GetVariable; SetVariable"},
    // A string's length below SWF 5 is the string action's.
    {"x = s.length;", 4, "Push 'x'; Push 's'; GetVariable; MBStringLength; SetVariable"},
    {"return; trace(1);", 4, "Push '/:_'; Push ''; SetVariable; Jump 7; Push '1'; Trace"},
    {"variable(\"x\" + n)++;", 4,
     "Push 'x'; Push 'n'; GetVariable; StringAdd; Push 'x'; Push 'n'; GetVariable; StringAdd; GetVariable; Push '1'; "
     "Add; SetVariable"},
    {"var v = 1; var w;", 6, "ConstantPool 'v' 'w' '_global' '__resolve' '__debugResolve'; Push c:0 1; DefineLocal; "
                             "Push c:2; GetVariable; Push c:3; Delete; Pop; Push c:1; DefineLocal2; Push c:2; GetVariable; "
                             "Push c:3 c:2; GetVariable; Push c:4; GetMember; SetMember"},
    {"var v = 1;", 4, "Push 'v'; Push '1'; SetVariable"},
    // The player version is read from the root; below SWF 7 THIS is this.
    {"x = $version; y = $Version; z = THIS;", 6,
     "ConstantPool 'x' '/:$version' 'y' 'z' 'this'; Push c:0 c:1; GetVariable; SetVariable; Push c:2 c:1; GetVariable; "
     "SetVariable; Push c:3 c:4; GetVariable; SetVariable"},
    {"x = $version;", 4, "Push 'x'; Push '/:$version'; GetVariable; SetVariable"},
    {"z = THIS;", 7, "ConstantPool 'z' 'THIS'; Push c:0 c:1; GetVariable; SetVariable"},
    // Addition: Add2 from SWF 5; below, Add or StringAdd by the static type.
    {"x = a + b;", 6, "ConstantPool 'x' 'a' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Add2; SetVariable"},
    {"x = a + b;", 4, "Push 'x'; Push 'a'; GetVariable; Push 'b'; GetVariable; Add; SetVariable"},
    {"x = a + \"s\";", 4, "Push 'x'; Push 'a'; GetVariable; Push 's'; StringAdd; SetVariable"},
    {"x = a add b; y = a plus b;", 6,
     "ConstantPool 'x' 'a' 'b' 'y'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; StringAdd; SetVariable; "
     "Push c:3 c:1; GetVariable; Push c:2; GetVariable; Add; SetVariable"},
    // Shortcuts with numeric constants (a 0 factor is none: n may be NaN).
    {"var n:Number; x = n + 1; y = n * 0; z = n - -1;", 6,
     "ConstantPool 'n' '_global' '__resolve' '__debugResolve' 'NaN' 'x' 'y' 'z'; Push c:1; "
     "GetVariable; Push c:2; Delete; Pop; Push c:0; GetVariable; Push undefined; Push c:1; "
     "GetVariable; Push c:2 c:1; GetVariable; Push c:3; GetMember; SetMember; Equals2; Not; If 9; "
     "Push c:0 c:4; GetVariable; DefineLocal; Push c:5 c:0; GetVariable; Increment; SetVariable; "
     "Push c:6 c:0; GetVariable; Push 0; Multiply; SetVariable; Push c:7 c:0; GetVariable; Increment; SetVariable"},
    // Declarations: a typed variable gets its type's default while it is
    // undefined; an initializer of another type is converted; a constant
    // folds where it is used.
    {"var x;", 4, "Push 'x'; Push 'x'; GetVariable; SetVariable"},
    {"var i:int; var b:Boolean; var s:String;", 6,
     "ConstantPool 'i' '_global' '__resolve' '__debugResolve' 'b' 's'; Push c:1; GetVariable; "
     "Push c:2; Delete; Pop; Push c:0; GetVariable; Push undefined; Push c:1; GetVariable; "
     "Push c:2 c:1; GetVariable; Push c:3; GetMember; SetMember; Equals2; Not; If 11; Push c:0 0; "
     "DefineLocal; Push c:1; GetVariable; Push c:2; Delete; Pop; Push c:4; GetVariable; "
     "Push undefined; Push c:1; GetVariable; Push c:2 c:1; GetVariable; Push c:3; GetMember; "
     "SetMember; Equals2; Not; If 8; Push c:4 false; DefineLocal; Push c:1; GetVariable; Push c:2; "
     "Delete; Pop; Push c:5; GetVariable; Push undefined; Push c:1; GetVariable; Push c:2 c:1; "
     "GetVariable; Push c:3; GetMember; SetMember; Equals2; Not; If 7; Push c:5 null; DefineLocal"},
    {"var b:Boolean = 3; var m:Number = 3;", 6,
     "ConstantPool 'b' 'm'; Push c:0 3; Not; Not; DefineLocal; Push c:1 3; DefineLocal"},
    {"var b:Boolean = 3;", 4, "Push 'b'; Push '3'; Not; Not; SetVariable"},
    {"var a:MyClass = b;", 7,
     "ConstantPool 'a' 'MyClass' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; CastOp; DefineLocal"},
    {"var a:MyClass = b;", 6, "ConstantPool 'a' 'b'; Push c:0 c:1; GetVariable; DefineLocal"},
    {"const K = 2; x = K * 3;", 6, "ConstantPool 'K' 'x'; Push c:0 2; DefineLocal; Push c:1 6; SetVariable"},
    // Comparisons: Greater from SWF 6, the mirrored Less below; the
    // complementary kinds add a Not.
    {"x = a > b;", 6, "ConstantPool 'x' 'a' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Greater; SetVariable"},
    {"x = a > b;", 5, "ConstantPool 'x' 'b' 'a'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Less2; SetVariable"},
    {"x = a >= b;", 6,
     "ConstantPool 'x' 'a' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Less2; Not; SetVariable"},
    {"x = a === b; y = a !== b;", 6,
     "ConstantPool 'x' 'a' 'b' 'y'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; StrictEquals; SetVariable; "
     "Push c:3 c:1; GetVariable; Push c:2; GetVariable; StrictEquals; Not; SetVariable"},
    {"x = a === b;", 5, "ConstantPool 'x' 'a' 'b'; Push c:0 c:1; GetVariable; Push c:2; GetVariable; Equals2; SetVariable"},
    {"x = a == \"s\";", 4, "Push 'x'; Push 'a'; GetVariable; Push 's'; StringEquals; SetVariable"},
    {"x = a < 1;", 4, "Push 'x'; Push 'a'; GetVariable; Push '1'; Less; SetVariable"},
    // A condition is the negated comparison, without a second Not.
    {"if (a < b) trace(1);", 6,
     "ConstantPool 'a' 'b'; Push c:0; GetVariable; Push c:1; GetVariable; Less2; Not; If 9; Push 1; Trace"},
    {"if (a != b) trace(1);", 6,
     "ConstantPool 'a' 'b'; Push c:0; GetVariable; Push c:1; GetVariable; Equals2; If 9; Push 1; Trace"},
    {"if (true) trace(1); else trace(2);", 6, "Push false; If 14; Push 1; Trace; Jump 9; Push 2; Trace"},
    // Members: the object and the name; compound assignments keep both in
    // registers so that each is computed once.
    {"o.a = 1;", 6, "ConstantPool 'o' 'a'; Push c:0; GetVariable; Push c:1 1; SetMember"},
    {"o[k] += 2;", 6,
     "ConstantPool 'o' 'k'; Push c:0; GetVariable; Push c:1; GetVariable; StoreRegister 0; Pop; StoreRegister 1; "
     "Push r:0 r:1 r:0; GetMember; Push 2; Add2; SetMember"},
    {"x = o.a++;", 6,
     "ConstantPool 'x' 'o' 'a'; Push c:0 c:1; GetVariable; Push c:2; StoreRegister 0; Pop; StoreRegister 1; "
     "Push r:0 r:1 r:0; GetMember; ToNumber; StoreRegister 0; Increment; SetMember; Push r:0; SetVariable"},
    {"delete o.a; delete v;", 6, "ConstantPool 'o' 'a' 'v'; Push c:0; GetVariable; Push c:1; Delete; Pop; Push c:2; Delete2; Pop"},
    // Timeline properties.
    {"_x = 5;", 6, "ConstantPool '_x'; Push c:0 5; SetVariable"},
    // Calls: arguments last first, their count, then the function.
    {"f(1, 2);", 6, "ConstantPool 'f'; Push 2 1 2 c:0; CallFunction; Pop"},
    {"o.m(1);", 6, "ConstantPool 'o' 'm'; Push 1 1 c:0; GetVariable; Push c:1; CallMethod; Pop"},
    {"f()(2);", 6, "ConstantPool 'f'; Push 2 1 0 c:0; CallFunction; Push undefined; CallMethod; Pop"},
    {"x = new P(1);", 6, "ConstantPool 'x' 'P'; Push c:0 1 1 c:1; NewObject; SetVariable"},
    {"x = new a.P();", 6, "ConstantPool 'x' 'a' 'P'; Push c:0 0 c:1; GetVariable; Push c:2; NewMethod; SetVariable"},
    {"x = [1, \"b\"];", 6, "ConstantPool 'x' 'b'; Push c:0 c:1 1 2; InitArray; SetVariable"},
    {"x = {a: 1};", 6, "ConstantPool 'x' 'a'; Push c:0 c:1 1 1; InitObject; SetVariable"},
    // Built-in functions: actions below SWF 5, calls by name from SWF 5.
    {"gotoAndPlay(3); gotoAndStop(f);", 4, "Push '3'; GotoFrame2 play; Push 'f'; GetVariable; GotoFrame2 stop"},
    {"play(); stop(); x = getTimer();", 4, "Play; Stop; Push 'x'; GetTime; SetVariable"},
    {"play(); x = getTimer();", 6, "ConstantPool 'play' 'x'; Push 0 c:0; CallFunction; Pop; Push c:1; GetTime; SetVariable"},
    // Functions: declarations first in their list.
    {"trace(f(1));\nfunction f(a) { return a; }", 6,
     "ConstantPool 'a' 'f'; DefineFunction 'f' (a) 7; Push c:0; GetVariable; Return; Push 1 1 c:1; CallFunction; Trace"},
    {"x = function () {};", 6, "ConstantPool 'x'; Push c:0; DefineFunction '' () 0; SetVariable"},
    // Loops.
    {"while (a) b();", 6,
     "ConstantPool 'a' 'b'; Push c:0; GetVariable; Not; If 17; Push 0 c:1; CallFunction; Pop; Jump -29"},
    {"do { b(); } while (a);", 6,
     "ConstantPool 'a' 'b'; Jump 12; Push c:0; GetVariable; Not; If 17; Push 0 c:1; CallFunction; Pop; Jump -29"},
    {"for (i = 0; i < 2; i++) b();", 6,
     "ConstantPool 'i' 'b'; Push c:0 0; SetVariable; Jump 10; Push c:0 c:0; GetVariable; Increment; SetVariable; "
     "Push c:0; GetVariable; Push 2; Less2; Not; If 17; Push 0 c:1; CallFunction; Pop; Jump -48"},
    {"for (k in o) b();", 6,
     "ConstantPool 'o' 'k' 'b'; Push c:0; GetVariable; Enumerate2; StoreRegister 0; Push r:0 null; Equals2; If 26; "
     "Pop; Push c:1 r:0; SetVariable; Push 0 c:2; CallFunction; Pop; Jump -42; Push null; Equals2; Not; If -11"},
    {"for (k in o) b();", 5,
     "ConstantPool 'o' 'k' 'b'; Push c:0; Enumerate; StoreRegister 0; Push r:0 null; Equals2; If 26; "
     "Pop; Push c:1 r:0; SetVariable; Push 0 c:2; CallFunction; Pop; Jump -42; Push null; Equals2; Not; If -11"},
    // SWF 5 enumerates by name: eval's argument gives the name.
    {"for (k in eval(n)) b();", 5,
     "ConstantPool 'n' 'k' 'b'; Push c:0; GetVariable; Enumerate; StoreRegister 0; Push r:0 null; Equals2; If 26; "
     "Pop; Push c:1 r:0; SetVariable; Push 0 c:2; CallFunction; Pop; Jump -42; Push null; Equals2; Not; If -11"},
    // Below SWF 5 NaN and the infinities are floats (as text they would read
    // as 0), like numbers of four to eight characters.
    {"x = Number.NaN; y = Number.NEGATIVE_INFINITY; z = 10000;", 4,
     "Push 'x'; Push nanf; SetVariable; Push 'y'; Push -inff; SetVariable; Push 'z'; Push 10000f; SetVariable"},
    {"while (a) { if (b) break; continue; }", 6,
     "ConstantPool 'a' 'b'; Push c:0; GetVariable; Not; If 27; Push c:1; GetVariable; Not; If 5; Jump 10; "
     "Jump -34; Jump -39"},
    {"switch (a) { case 1: b(); break; default: c(); }", 6,
     "ConstantPool 'a' 'b' 'c'; Push c:0; GetVariable; StoreRegister 0; Pop; Push r:0 1; Equals2; If 5; Jump 17; "
     "Push 0 c:1; CallFunction; Pop; Jump 12; Push 0 c:2; CallFunction; Pop"},
    // SWF 4 keeps the value in temporary 0, whose path goes under it; a case
    // that is not constant is kept in temporary 1 while temporary 0 takes
    // its value back.
    {"switch (a) { case 1: b = 1; break; default: c = 1; }", 4,
     "Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; Push '1'; Equals; "
     "If 5; Jump 18; Push 'b'; Push '1'; SetVariable; Jump 13; Push 'c'; Push '1'; SetVariable"},
    {"switch (a) { case b: c = 1; }", 4,
     "Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '_level0:_t0'; Push '_level0:_t0'; GetVariable; "
     "Push '_level0:_t1'; Push 'b'; GetVariable; SetVariable; SetVariable; Push '_level0:_t0'; GetVariable; "
     "Push '_level0:_t1'; GetVariable; Equals; If 5; Jump 13; Push 'c'; Push '1'; SetVariable"},
    // Return drains the enumerations of the for-in loops around it.
    {"function f(o) { for (var k in o) return k; }", 6,
     "ConstantPool 'k' '_global' '__resolve' 'o' '__debugResolve'; DefineFunction 'f' (o) 106; "
     "Push c:1; GetVariable; Push c:2; Delete; Pop; Push c:0; DefineLocal2; Push c:1; GetVariable; "
     "Push c:2 c:1; GetVariable; Push c:4; GetMember; SetMember; Push c:3; GetVariable; Enumerate2; "
     "StoreRegister 0; Push r:0 null; Equals2; If 32; Pop; Push c:0 r:0; SetVariable; Push null; "
     "Equals2; Not; If -11; Push c:0; GetVariable; Return; Jump -48; Push null; Equals2; Not; If -11"},
    // for each: the object in register 1 and above the names while the body
    // runs; the member r:1[r:0] is the value.
    {"for each (var v in o) trace(v);", 6,
     "ConstantPool 'v' '_global' '__resolve' 'o' '__debugResolve'; Push c:1; GetVariable; Push c:2; Delete; Pop; "
     "Push c:0; DefineLocal2; Push c:1; GetVariable; Push c:2 c:1; GetVariable; Push c:4; GetMember; SetMember; "
     "Push c:3; GetVariable; StoreRegister 1; Enumerate2; Push r:1; StoreRegister 1; Pop; StoreRegister 0; "
     "Push r:0 null; Equals2; If 26; Pop; Push c:0 r:1 r:0; GetMember; SetVariable; Push r:1 c:0; GetVariable; "
     "Trace; Jump -47; Push null; Equals2; Not; If -11"},
    {"for each (v in o) trace(v);", 5,
     "ConstantPool 'o' 'v'; Push c:0; GetVariable; StoreRegister 1; Pop; Push c:0; Enumerate; Push r:1; "
     "StoreRegister 1; Pop; StoreRegister 0; Push r:0 null; Equals2; If 26; Pop; Push c:1 r:1 r:0; GetMember; "
     "SetVariable; Push r:1 c:1; GetVariable; Trace; Jump -47; Push null; Equals2; Not; If -11"},
    // A break or continue in a target block leaves through a copy of the
    // block's target reset.
    {"while (a) { with (\"/b\") { if (c) break; continue; } }", 4,
     "Push 'a'; GetVariable; Not; If 66; Push ''; Push 11f; GetProperty; SetTarget '/b'; Push 'c'; GetVariable; "
     "Not; If 5; Jump 11; Jump 12; SetTarget2; Jump 12; SetTarget2; Jump 11; SetTarget2; Jump -74; Jump -79"},
    // Operators of their own.
    {"x = typeof a; y = !a; z = void a;", 6,
     "ConstantPool 'x' 'a' 'y' 'z'; Push c:0 c:1; GetVariable; TypeOf; SetVariable; Push c:2 c:1; GetVariable; Not; "
     "SetVariable; Push c:3 c:1; GetVariable; Pop; Push undefined; SetVariable"},
    {"x = a && b;", 6,
     "ConstantPool 'x' 'a' 'b'; Push c:0 c:1; GetVariable; PushDuplicate; Not; If 7; Pop; Push c:2; GetVariable; "
     "SetVariable"},
    // SWF 4: the left operand decides with a boolean.
    {"x = a && b;", 4, "Push 'x'; Push 'a'; GetVariable; If 11; Push '0'; Jump 7; Push 'b'; GetVariable; SetVariable"},
    {"x = a || b;", 4, "Push 'x'; Push 'a'; GetVariable; If 12; Push 'b'; GetVariable; Jump 6; Push '1'; SetVariable"},
    // SWF 4: a value kept for its assignment goes through temporary 0.
    {"x = y = 1;", 4,
     "Push 'x'; Push 'y'; Push '_level0:_t0'; Push '1'; SetVariable; Push '_level0:_t0'; GetVariable; SetVariable; "
     "Push '_level0:_t0'; GetVariable; SetVariable"},
    {"x = i++;", 4,
     "Push 'x'; Push 'i'; Push '_level0:_t0'; Push 'i'; GetVariable; Push '0'; Add; SetVariable; "
     "Push '_level0:_t0'; GetVariable; Push '1'; Add; SetVariable; Push '_level0:_t0'; GetVariable; SetVariable"},
    {"x = --i;", 4,
     "Push 'x'; Push 'i'; Push '_level0:_t0'; Push 'i'; GetVariable; Push '1'; Subtract; SetVariable; "
     "Push '_level0:_t0'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; SetVariable"},
    {"x = (a += 2);", 4,
     "Push 'x'; Push 'a'; Push '_level0:_t0'; Push 'a'; GetVariable; Push '2'; Add; SetVariable; "
     "Push '_level0:_t0'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; SetVariable"},
    {"a %= b;", 4,
     "Push 'a'; Push '_n'; Push 'a'; GetVariable; SetVariable; Push '_d'; Push 'b'; GetVariable; SetVariable; "
     "Push '_n'; GetVariable; Push '_d'; GetVariable; Push '_n'; GetVariable; Push '_d'; GetVariable; Divide; "
     "ToInteger; Multiply; Subtract; SetVariable"},
    {"x = typeof a;", 4,
     "Push 'x'; Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; "
     "Push '0'; Add; Push '_level0:_t0'; GetVariable; StringEquals; If 75; Push '_level0:_t0'; GetVariable; Not; "
     "Not; Push '_level0:_t0'; GetVariable; StringEquals; If 16; Push 'string'; Jump 12; Push 'boolean'; Jump 11; "
     "Push 'number'; SetVariable"},
    {"x = this;", 4, "Push 'x'; Push ''; Push 11f; GetProperty; SetVariable"},
    {"x = a ? 1 : 2;", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; Not; If 13; Push 1; Jump 8; Push 2; SetVariable"},
    {"x = a instanceof B;", 6,
     "ConstantPool 'x' 'a' '_global' '__resolve' 'B' '__debugResolve'; Push c:0 c:1; Push c:2; "
     "GetVariable; Push c:3; Delete; Pop; GetVariable; Push c:2; GetVariable; Push c:3 c:2; "
     "GetVariable; Push c:5; GetMember; SetMember; Push c:4; GetVariable; InstanceOf; SetVariable"},
    {"x = -a;", 6, "ConstantPool 'x' 'a'; Push c:0 c:1; GetVariable; Push -1; Multiply; SetVariable"},
    {"x = a % b;", 4,
     "Push 'x'; Push '_n'; Push 'a'; GetVariable; Push '_d'; Push 'b'; GetVariable; SetVariable; SetVariable; "
     "Push '_n'; GetVariable; Push '_d'; GetVariable; Push '_n'; GetVariable; Push '_d'; GetVariable; Divide; "
     "ToInteger; Multiply; Subtract; SetVariable"},
    {"with (o) { a = 1; }", 6, "ConstantPool 'o' 'a'; Push c:0; GetVariable; With 11; Push c:1 1; SetVariable"},
    {"throw e;", 7, "ConstantPool 'e'; Push c:0; GetVariable; Throw"},
    // try: one untyped clause takes the exception in its variable; other
    // forms in register 0, typed clauses cast it and throw it again when no
    // clause takes it.
    {"try { a(); } catch (e) { b(); }", 7,
     "ConstantPool 'a' 'b'; Try 1 17 12 0 'e'; Push 0 c:0; CallFunction; Pop; Jump 12; Push 0 c:1; CallFunction; Pop"},
    {"try { a(); } finally { b(); }", 7,
     "ConstantPool 'a' 'b'; Try 6 12 0 12 r:0; Push 0 c:0; CallFunction; Pop; Push 0 c:1; CallFunction; Pop"},
    {"try { a(); } catch (e:Error) { b(); } catch (x) { c(); }", 7,
     "ConstantPool 'a' 'Error' 'e' 'b' 'x' 'c'; Try 5 17 71 0 r:0; Push 0 c:0; CallFunction; Pop; Jump 71; "
     "Push c:1; GetVariable; Push r:0; CastOp; StoreRegister 1; Push null; Equals2; If 25; Push c:2 r:1; "
     "DefineLocal; Push 0 c:3; CallFunction; Pop; Jump 20; Push c:4 r:0; DefineLocal; Push 0 c:5; CallFunction; Pop"},
    {"try { a(); } catch (e:Error) { b(); }", 7,
     "ConstantPool 'a' 'Error' 'e' 'b'; Try 5 17 57 0 r:0; Push 0 c:0; CallFunction; Pop; Jump 57; Push c:1; "
     "GetVariable; Push r:0; CastOp; StoreRegister 1; Push null; Equals2; If 25; Push c:2 r:1; DefineLocal; "
     "Push 0 c:3; CallFunction; Pop; Jump 6; Push r:0; Throw"},
    // tellTarget: a level path is set by its path, other targets by value.
    // (From SWF 5 play() and stop() are calls by name; the sound and quality
    // built-ins stay actions.)
    {"tellTarget (\"_level1\") { stopAllSounds(); } toggleHighQuality();", 6,
     "ConstantPool ''; Push c:0 11f; GetProperty; SetTarget '_level1'; StopSounds; SetTarget2; ToggleQuality"},
    {"tellTarget (mc) { stopAllSounds(); } toggleHighQuality();", 6,
     "ConstantPool '' 'mc'; Push c:0 11f; GetProperty; Push c:1; GetVariable; SetTarget2; StopSounds; SetTarget2; "
     "ToggleQuality"},
    // The value of duplicateMovieClip is read in a target block: the
    // statements after it run where they ran before.
    {"tellTarget (\"/h\") { x = duplicateMovieClip(\"m\", \"c\", 1); play(); }", 4,
     "Push ''; Push 11f; GetProperty; SetTarget '/h'; Push 'x'; Push 'm'; Push 'c'; Push 16385f; CloneSprite; "
     "SetTarget '/h/m'; SetTarget '/h/m/..'; Push '_level0:_t2'; Push 'c'; Push 11f; GetProperty; SetVariable; "
     "SetTarget '/h'; Push '_level0:_t2'; GetVariable; SetVariable; Play; SetTarget2"},
    {"tellTarget (\"/a\") { play(); } stop();", 4, "Push ''; Push 11f; GetProperty; SetTarget '/a'; Play; SetTarget2; Stop"},
    // tellTarget("") inside a block goes to the own timeline by path (the
    // block's saved target stays on the stack), the outer target comes back
    // after it, in every version.
    {"tellTarget (\"/a\") { play(); tellTarget (\"\") { stop(); } nextFrame(); }", 4,
     "Push ''; Push 11f; GetProperty; SetTarget '/a'; Play; SetTarget ''; Stop; SetTarget '/a'; NextFrame; SetTarget2"},
    {"tellTarget (a) { stopAllSounds(); tellTarget (\"\") { toggleHighQuality(); } stopAllSounds(); }", 6,
     "ConstantPool '' 'a'; Push c:0 11f; GetProperty; Push c:1; GetVariable; SetTarget2; StopSounds; "
     "Push c:0 11f; GetProperty; Push c:0; SetTarget2; ToggleQuality; SetTarget2; StopSounds; SetTarget2"},
    {"with (\"/a\") { play(); }", 4, "Push ''; Push 11f; GetProperty; SetTarget '/a'; Play; SetTarget2"},
    // Below SWF 5 a call in a with body names what it calls (a method by
    // its member name); a tellTarget inside makes frame calls as usual.
    // A method made current inside a target block is a nested target: the
    // block's own target comes back for the statements after it.
    {"with (\"/a\") { o.play(); play(); }", 4,
     "Push ''; Push 11f; GetProperty; SetTarget '/a'; SetTarget '/a/o'; Play; SetTarget '/a'; Play; SetTarget2"},
    {"tellTarget (\"/a\") { o.play(); play(); }", 4,
     "Push ''; Push 11f; GetProperty; SetTarget '/a'; SetTarget '/a/o'; Play; SetTarget '/a'; Play; SetTarget2"},
    {"with (\"/a\") { tellTarget (\"/b\") { (f)(1); } }", 4,
     "Push ''; Push 11f; GetProperty; SetTarget '/a'; SetTarget '/b'; Push '/:_0'; Push '1'; SetVariable; "
     "Push '_:'; Push 'f'; GetVariable; StringAdd; Call; SetTarget2"},
    {"with (o) { (f)(1); }", 5, "ConstantPool 'o' 'f'; Push c:0; GetVariable; With 17; Push 1 1 c:1; CallFunction; Pop"},
    // Type tests: instanceof walks the prototype chain in SWF 5 and
    // compares string forms below; "is" of a built-in type tests typeof.
    {"x = a instanceof B;", 5,
     "ConstantPool 'x' 'a' 'B' 'prototype' '__proto__'; Push c:0 c:1; GetVariable; StoreRegister 0; Pop; "
     "Push false c:2; GetVariable; Push c:3; GetMember; StoreRegister 1; Pop; Push r:0 c:4; GetMember; "
     "StoreRegister 0; Push null; Equals2; If 30; Push r:0 r:1; Equals2; Not; If 11; Pop; Push true; Jump 5; "
     "Jump -52; SetVariable"},
    {"x = a instanceof MovieClip; y = a instanceof Array;", 4,
     "Push 'x'; Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; Push ''; "
     "StringEquals; Not; SetVariable; Push 'y'; Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '0'; "
     "SetVariable"},
    {"x = a is Number; y = a is Object;", 6,
     "ConstantPool 'x' 'a' '_global' '__resolve' 'number' '__debugResolve' 'y'; Push c:0 c:1; "
     "Push c:2; GetVariable; Push c:3; Delete; Pop; GetVariable; TypeOf; Push c:4; Equals2; "
     "Push c:2; GetVariable; Push c:3 c:2; GetVariable; Push c:5; GetMember; SetMember; SetVariable; "
     "Push c:6 c:1; Push c:2; GetVariable; Push c:3; Delete; Pop; GetVariable; PushDuplicate; "
     "Push null; Equals2; StackSwap; Push undefined; Equals2; Or; Not; Push c:2; GetVariable; "
     "Push c:3 c:2; GetVariable; Push c:5; GetMember; SetMember; SetVariable"},
    {"x = a is Number;", 4,
     "Push 'x'; Push '_level0:_t0'; Push 'a'; GetVariable; SetVariable; Push '_level0:_t0'; GetVariable; "
     "Push '_level0:_t0'; GetVariable; Push '0'; Add; StringEquals; SetVariable"},
    // in: the member named by the left operand.
    {"x = k in o;", 6,
     "ConstantPool 'x' 'k' 'o' 'hasOwnProperty'; Push c:0 c:1 1 c:2; GetVariable; Push c:3; CallMethod; SetVariable"},
    {"x = k in o;", 5,
     "ConstantPool 'x' 'o' 'k'; Push c:0 c:1; GetVariable; Push c:2; GetMember; Push undefined; Equals2; Not; "
     "SetVariable"},
    {"x = k in \"/o\";", 4,
     "Push 'x'; Push '/o'; Push ':k'; StringAdd; GetVariable; Push ''; StringEquals; Not; SetVariable"},
    {"x = \"k\" + j in o;", 6,
     "ConstantPool 'x' 'k' 'j' 'o' 'hasOwnProperty'; Push c:0 c:1 c:2; GetVariable; Add2; Push 1 c:3; GetVariable; "
     "Push c:4; CallMethod; SetVariable"},
    // Imports: a package imported with ".*" wraps the script in a With block
    // when it exists.
    {"import a.b.*; trace(1);", 6,
     "ConstantPool 'a.b'; Push c:0; GetVariable; PushDuplicate; Push undefined; Equals2; If 10; With 15; Jump 1; Pop; "
     "Push 1; Trace"},
    {"import a.b.C; import a.b.C; trace(1);", 6, "Push 1; Trace"},
    // An imported class is made as a member of its package and read by its
    // full name.
    {"import a.b.C; x = new C(1);", 6,
     "ConstantPool 'x' 'a' 'b' 'C'; Push c:0 1 1 c:1; GetVariable; Push c:2; GetMember; Push c:3; NewMethod; "
     "SetVariable"},
    {"import a.b.C; t = C.make(y);", 5,
     "ConstantPool 't' 'y' 'a' 'b' 'C' 'make'; Push c:0 c:1; GetVariable; Push 1 c:2; GetVariable; Push c:3; "
     "GetMember; Push c:4; GetMember; Push c:5; CallMethod; SetVariable"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, EmissionTest, ::testing::ValuesIn(kEmitCases));

// Compound assignments with a constant that keeps the target or steps it
// by one write the target's increment or decrement, or nothing at all
// besides the target's value when that is used; a postfix step whose value
// is used keeps the old value as a number. Typed names are declared first:
// the cases give the actions after the declarations.
TEST(CompoundAssignmentShortcuts, WriteTheseActions) {
  struct Case {
    const char* script;
    int version;
    const char* tail;  // the actions the statement after the declarations writes
  };
  const Case cases[] = {
      {"var n:Number; n += 1;", 6, "Push c:0 c:0; GetVariable; Increment; SetVariable"},
      {"var n:Number; n += -1;", 6, "Push c:0 c:0; GetVariable; Decrement; SetVariable"},
      {"var n:Number; n += 1;", 4, "Push 'n'; Push 'n'; GetVariable; Push '1'; Add; SetVariable"},
      {"var n:Number; x = (n += 1);", 6,
       "Push c:5 c:0 c:0; GetVariable; Increment; StoreRegister 0; SetVariable; Push r:0; SetVariable"},
      {"var n:Number; n += 0; n *= 1; n /= 1;", 6, "DefineLocal"},
      {"var n:Number; x = (n *= 1);", 6, "DefineLocal; Push c:5 c:0; GetVariable; SetVariable"},
      {"var s:String; s += \"\";", 6, "DefineLocal"},
      {"var s:String; s += \"\";", 4, "Push 's'; Push 's'; GetVariable; SetVariable"},
      {"var s:String; x = (s += \"\");", 6, "DefineLocal; Push c:4 c:0; GetVariable; SetVariable"},
      // -= 1 steps any target: subtracting makes a number as the step does.
      {"x -= 1;", 6, "ConstantPool 'x'; Push c:0 c:0; GetVariable; Decrement; SetVariable"},
      {"x -= -1;", 6, "ConstantPool 'x'; Push c:0 c:0; GetVariable; Increment; SetVariable"},
      {"x -= 1;", 4, "Push 'x'; Push 'x'; GetVariable; Push '1'; Subtract; SetVariable"},
      // An untyped target may be a string, which + joins to.
      {"x += 1;", 6, "ConstantPool 'x'; Push c:0 c:0; GetVariable; Push 1; Add2; SetVariable"},
      {"x *= 1;", 6, "ConstantPool 'x'; Push c:0 c:0; GetVariable; Push 1; Multiply; SetVariable"},
      // A factor of 0 is no shortcut: NaN and the infinities stay NaN.
      {"var n:Number; n *= 0;", 6, "Push c:0 c:0; GetVariable; Push 0; Multiply; SetVariable"},
      {"y = x++;", 6, "ConstantPool 'y' 'x'; Push c:0 c:1 c:1; GetVariable; ToNumber; StoreRegister 0; Increment; "
                      "SetVariable; Push r:0; SetVariable"},
      {"y = ++x;", 6, "ConstantPool 'y' 'x'; Push c:0 c:1 c:1; GetVariable; Increment; StoreRegister 0; "
                      "SetVariable; Push r:0; SetVariable"},
      {"var n:Number; y = n--;", 6, "Push c:5 c:0 c:0; GetVariable; StoreRegister 0; Decrement; "
                                    "SetVariable; Push r:0; SetVariable"},
  };
  for (const Case& c : cases) {
    const std::string text = CompileToText(c.script, c.version);
    const std::string tail = c.tail;
    EXPECT_TRUE(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        << c.script << " (SWF " << c.version << ")\n" << text;
  }
}

// Constructs the target version cannot express, and references that are
// none: one message naming the construct, and no action block.
TEST(CompileErrors, EachGivesItsMessage) {
  struct Case {
    const char* script;
    int version;
    const char* message;
  };
  const Case cases[] = {
      {"x = a & b;", 4, "Expecting an expression but found a bitwise operator (not supported in SWF4) within \"a & b\""},
      {"x = ~a;", 4, "Expecting an expression but found a bitwise operator (not supported in SWF4) within \"~a\""},
      {"a <<= n;", 4, "Expecting an expression but found a bitwise operator (not supported in SWF4) within \"a <<= n\""},
      {"x = mc._xmouse;", 4, "Expecting a property but found \"_xmouse\""},
      {"x = function () {};", 4, "Expecting a statement but found syntax only supported in SWF5+ within \"function ()"},
      {"function f() {}", 4, "Expecting a statement but found syntax only supported in SWF5+ within \"function f()"},
      {"for (k in o) {}", 4, "Expecting a statement but found syntax only supported in SWF5+"},
      {"for (k in o.p) {}", 5, "Expecting a writable variable but found \"o.p\""},
      {"throw 1;", 6, "Expecting a statement but found syntax only supported in SWF7+ within \"throw 1;\""},
      {"const K = 5; var K = 1;", 6, "Variable K was already declated to be a const in script \"var K = 1;\""},
      {"var x:Number; var x:String;", 6,
       "Variable x was already declared to be type Number and is now being declared to be type String in script"},
      {"try { a(); } catch (e) {}", 6, "Expecting a statement but found syntax only supported in SWF7+ within \"try\""},
      // Below SWF 5 a with body runs with the object as target, where a call
      // of a value has no frame to call.
      {"with (mc) { (f)(1); }", 4, "Expecting a variable but found \"(f)\" within \"(f)(1)\""},
      {"with (mc) { x = (a.b)(1); }", 4, "Expecting a variable but found \"(a.b)\" within \"(a.b)(1)\""},
      {"with (mc) { f()(1); }", 4, "Expecting a variable but found \"f()\" within \"f()(1)\""},
      // A name declared with a type takes no value of another, assigned or
      // given at its declaration.
      {"var n:Number; n = \"a\";", 6, "Expecting expresison of type Number but found String '\"a\"' within 'n = \"a\"'"},
      {"var n:Number; n = \"a\";", 4, "Expecting expresison of type Number but found String '\"a\"' within 'n = \"a\"'"},
      {"var s:String; s = 1;", 8, "Expecting expresison of type String but found"},
      {"var n:Number; x = (n = \"a\");", 6, "Expecting expresison of type Number but found String"},
      {"$version = 1;", 6, "Expecting a writable variable but found \"$version\""},
      // Below SWF 7 the other spellings are the version too.
      {"$Version = 1;", 6, "Expecting a writable variable but found \"$Version\""},
      {"$VERSION += \"x\";", 5, "Expecting a writable variable but found \"$VERSION\""},
      {"$Version++;", 6, "Expecting a writable variable but found \"$Version\""},
  };
  for (const Case& c : cases) {
    bool ok = true;
    compilertest::Compile(c.script, c.version, &ok);
    EXPECT_FALSE(ok) << c.script;
    EXPECT_NE(compilertest::LastDiagnostics().find(c.message), std::string::npos)
        << c.script << ": " << compilertest::LastDiagnostics();
    const std::string all = compilertest::LastDiagnostics();
    EXPECT_EQ(all.find(" in statement:"), all.rfind(" in statement:")) << "one message: " << all;
  }
  // From SWF 7 names keep their case: $Version is a variable of its own.
  bool ok = false;
  compilertest::Compile("$Version = 1; $Version++;", 7, &ok);
  EXPECT_TRUE(ok) << compilertest::LastDiagnostics();
}

// A branch that does not fit in its 16-bit offset fails the compile.
TEST(CompileErrors, BranchesOutOfRangeFailTheCompile) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "a" + std::to_string(i) + " = b" + std::to_string(i) + ";\n";
  bool ok = true;
  compilertest::Compile("if (c) {\n" + body + "}", 6, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(compilertest::LastDiagnostics().find("too long or complex"), std::string::npos)
      << compilertest::LastDiagnostics();
  compilertest::Compile("if (c) {\n" + body.substr(0, body.size() / 4) + "}", 6, &ok);
  EXPECT_TRUE(ok) << compilertest::LastDiagnostics();
}

// The pool is written when the block ends; texts that would take its
// record past the 16-bit length are pushed as they stand, so that a long
// script still compiles into whole records.
TEST(CompileErrors, PoolOutgrowingItsRecordPushesTheRestInline) {
  std::string script;
  for (int i = 0; i < 6000; ++i) script += "variable_number_" + std::to_string(i) + " = 1;\n";
  bool ok = false;
  const std::vector<BYTE> code = compilertest::Compile(script, 6, &ok);
  EXPECT_TRUE(ok) << compilertest::LastDiagnostics();
  // The first record is the pool: its length field stays within 16 bits and
  // the texts past it are written into the pushes.
  ASSERT_GT(code.size(), 3u);
  ASSERT_EQ(code[0], 0x88);
  const size_t poolLength = size_t(code[1]) | size_t(code[2]) << 8;
  EXPECT_GT(poolLength, 60000u);
  const std::string last = "variable_number_5999";
  EXPECT_NE(std::search(code.begin() + 3 + ptrdiff_t(poolLength), code.end(), last.begin(), last.end()), code.end());
}

TEST(CompileErrors, HostileScriptsGiveAMessage) {
  // Deep nesting, a stray token, an unterminated string: a message each,
  // never a crash.
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  for (const std::string& script : {"x = " + deep + ";", std::string("x = 1 2;"), std::string("x = \"abc"),
                                    std::string("}"), std::string("function () {")}) {
    bool ok = true;
    compilertest::Compile(script, 6, &ok);
    EXPECT_FALSE(ok) << script.substr(0, 40);
    EXPECT_FALSE(compilertest::LastDiagnostics().empty());
  }
}

}  // namespace

namespace {

// With the debug output on, every statement first traces its position,
// once, nested statements included.
TEST(StatementPrologue, TracesEachStatementPositionOnce) {
  CSwf::SetDebugOutputEnabled(true);
  const std::string text = compilertest::CompileToText("a = 1;\nif (b) {\n  c = 2;\n}", 6);
  CSwf::SetDebugOutputEnabled(false);
  EXPECT_EQ(text,
            "ConstantPool 'TraceScript:, line 1: a = 1;' 'trace' 'a' 'TraceScript:, line 2: if (b) {\n  c = 2;\n}' 'b' "
            "'TraceScript:, line 3: c = 2;' 'c'; Push c:0 1 c:1; CallFunction; Pop; Push c:2 1; SetVariable; "
            "Push c:3 1 c:1; CallFunction; Pop; Push c:4; GetVariable; Not; If 25; Push c:5 1 c:1; CallFunction; Pop; "
            "Push c:6 2; SetVariable");
}

}  // namespace

namespace {

// What a function body declares ends with the body; what the code around
// declared is seen inside and comes back as it was afterwards, through
// nested bodies and with blocks. Function declarations are compiled before
// the other statements of their list, so the cases use function values.
TEST(DeclarationScopes, FunctionBodiesTakeBackTheirDeclarations) {
  struct Case {
    const char* script;
    const char* part;  // of the disassembly, or of the error
  };
  const Case cases[] = {
      // A constant of the body is a variable after it.
      {"h = function () { const K = 2; };\nx = K;", "SetVariable; Push c:2 c:1; GetVariable; SetVariable"},
      // The outer constant folds inside.
      {"const K = 2;\nh = function () { x = K; };", "DefineFunction '' () 11; Push c:2 2; SetVariable"},
      // A type declared in the body or given to a parameter ends with it.
      {"h = function () { var n:Number; };\nvar n:String;", "Push c:1 null; DefineLocal"},
      {"var p:String;\nh = function (p:Number) {};\nvar p:Number;",
       "error: Variable p was already declared to be type String and is now being declared to be type Number"},
      {"var p:String;\nh = function (p:Number) { g = function (p:Boolean) {};\nvar p:Number; };\nvar p:String;",
       "DefineFunction '' (p) 0"},
      {"h = function (p:Number) { g = function (p:Boolean) {};\nvar p:Boolean; };",
       "error: Variable p was already declared to be type Number and is now being declared to be type Boolean"},
      // What a with block inside a body declares goes with the block.
      {"h = function () { const K = 2;\nwith (o) { const K = 3; }\ny = K; };", "Push c:1 3; DefineLocal; Push c:3 2; SetVariable"},
  };
  for (const Case& c : cases) {
    const std::string text = CompileToText(c.script, 6);
    EXPECT_NE(text.find(c.part), std::string::npos) << c.script << "\n" << text;
    const bool refused = std::string(c.part).rfind("error: ", 0) == 0;
    EXPECT_EQ(text.rfind("error: ", 0) == 0, refused) << text;
  }
}

}  // namespace
