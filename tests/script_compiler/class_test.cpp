// Classes declared in a script: the declaration passes of the class body
// (constructor, default constructor, methods, getters and setters, static
// members), the function forms of the class setting, the package objects
// and the prototype link of extends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "swf/format/swf_writer.h"

namespace {

struct Case {
  const char* script;
  int version;
  const char* code;  // disassembly, or "error: ..." (the first line)
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

TEST(ClassCompile, DeclarationPasses) {
  const Case cases[] = {
      // The constructor starts with the instance variables; methods go on
      // the prototype, static methods on the class; every body runs inside
      // with (this).
      {"class C {\n var v = 7;\n function C() { trace(v); }\n function m() { return v; }\n"
       " static function s() { return 1; }\n}\n",
       6,
       "ConstantPool '_global' 'C' 'this' 'v' 'prototype' 'm' 's'; Push c:0; GetVariable; Push c:1; "
       "DefineFunction '' () 35; Push c:2; GetVariable; With 24; Push c:2; GetVariable; Push c:3 7; SetMember; "
       "Push c:3; GetVariable; Trace; SetMember; Push c:1; GetVariable; Push c:4; GetMember; Push c:5; "
       "DefineFunction '' () 18; Push c:2; GetVariable; With 7; Push c:3; GetVariable; Return; SetMember; "
       "Push c:1; GetVariable; Push c:6; DefineFunction '' () 20; Push c:2; GetVariable; With 9; Push 1; "
       "Return; SetMember"},
      // Without a constructor of its own the class gets one that holds only
      // the instance variables (a typed one gets its type's default).
      {"class D {\n var a:Number;\n function f() {}\n}\n", 7,
       "ConstantPool '_global' 'D' 'this' 'a' 'NaN' 'prototype' 'f'; Push c:0; GetVariable; Push c:1; "
       "DefineFunction '' () 26; Push c:2; GetVariable; With 15; Push c:2; GetVariable; Push c:3 c:4; "
       "GetVariable; SetMember; SetMember; Push c:1; GetVariable; Push c:5; GetMember; Push c:6; "
       "DefineFunction '' () 11; Push c:2; GetVariable; With 0; SetMember"},
      // A getter alone: stored as __get_size and registered with a null
      // setter.
      {"class G {\n function get size() { return 1; }\n}\n", 7,
       "ConstantPool '_global' 'G' 'this' 'prototype' '__get_size' '__resolve' '__set_size' 'size' 'G.prototype' 'addProperty' '__debugResolve'; Push c:0; GetVariable; Push c:1; DefineFunction '' () 11; Push c:2; GetVariable; With 0; SetMember; Push c:1; GetVariable; Push c:3; GetMember; Push c:4; DefineFunction '' () 20; Push c:2; GetVariable; With 9; Push 1; Return; SetMember; Push c:0; GetVariable; Push c:5; Delete; Pop; Push c:1; GetVariable; Push c:3; GetMember; Push c:6; GetMember; PushDuplicate; Push undefined; Equals2; Not; If 5; Pop; Push null; Push c:1; GetVariable; Push c:3; GetMember; Push c:4; GetMember; Push c:7 3 c:8; GetVariable; Push c:9; CallMethod; Pop; Push c:0; GetVariable; Push c:5 c:0; GetVariable; Push c:10; GetMember; SetMember"},
      // A class of a package that extends another declared after it: the
      // base is registered first; the package objects are made when
      // missing; the prototype link comes before the methods.
      {"class a.b.E extends C {\n function m() {}\n}\nclass C {}\n", 7,
       "ConstantPool '_global' 'C' 'this' 'a' 'b' '_global.a' 'hasOwnProperty' 'E' 'a.b.E' 'prototype' 'm'; Push c:0; GetVariable; Push c:1; DefineFunction '' () 11; Push c:2; GetVariable; With 0; "
       "SetMember; Push c:3; GetVariable; Push undefined; Equals2; Not; If 18; Push c:0; GetVariable; "
       "Push c:3 0; InitObject; SetMember; Push c:4 1 c:5; GetVariable; Push c:6; CallMethod; If 24; "
       "Push c:0; GetVariable; Push c:3; GetMember; Push c:4 0; InitObject; SetMember; Push c:0; "
       "GetVariable; Push c:3; GetMember; Push c:4; GetMember; Push c:7; DefineFunction '' () 11; "
       "Push c:2; GetVariable; With 0; SetMember; Push c:8; GetVariable; Push c:1; GetVariable; Extends; "
       "Push c:3; GetVariable; Push c:4; GetMember; Push c:7; GetMember; Push c:9; GetMember; Push c:10; "
       "DefineFunction '' () 11; Push c:2; GetVariable; With 0; SetMember"},
      // Static variables on the class, a static constant protected; both
      // declarators of one var statement in the constructor.
      {"class S {\n static var n = 3;\n static const K = 2;\n var i, j = 1;\n}\n", 7,
       "ConstantPool '_global' 'S' 'this' 'i' 'j' 'n' 'K' 'ASSetPropFlags'; Push c:0; GetVariable; Push c:1; "
       "DefineFunction '' () 41; Push c:2; GetVariable; With 30; Push c:2; GetVariable; Push c:3 undefined; "
       "SetMember; Push c:2; GetVariable; Push c:4 1; SetMember; SetMember; Push c:1; GetVariable; "
       "Push c:5 3; SetMember; Push c:1; GetVariable; Push c:6 2; SetMember; Push 6 c:6 c:1; GetVariable; "
       "Push 3 c:7; CallFunction; Pop"},
      // Interfaces and intrinsic classes only describe: no code.
      {"interface I {\n function f();\n}\nintrinsic class X {\n function g();\n}\ntrace(1);", 7,
       "Push 1; Trace"},
      // Methods may follow one another on a line.
      {"class L { function L() {} function m() {} }", 6,
       "ConstantPool '_global' 'L' 'this' 'prototype' 'm'; Push c:0; GetVariable; Push c:1; "
       "DefineFunction '' () 11; Push c:2; GetVariable; With 0; SetMember; Push c:1; GetVariable; Push c:3; "
       "GetMember; Push c:4; DefineFunction '' () 11; Push c:2; GetVariable; With 0; SetMember"},
      {"class C {\n x = 1;\n}\n", 7, "error: Unexpected \"=\" in statement:"},
      {"class C {\n function f() {}\n}\n", 4,
       "error: Expecting a statement but found syntax only supported in SWF5+ within \"class C\" in statement:"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstLine(compilertest::CompileToText(c.script, c.version)), c.code) << c.script;
}

TEST(ClassCompile, FunctionDefaultsAndRest) {
  // if (arguments.length < 2) b = 5; r = arguments.slice(2);
  EXPECT_EQ(compilertest::CompileToText("function f(a, b = 5, ...r) { return r; }", 6),
            "ConstantPool 'arguments' 'length' 'b' 'r' 'slice'; DefineFunction 'f' (a,b) 70; Push c:0; "
            "GetVariable; Push c:1; GetMember; Push 2; Less2; Not; If 11; Push c:2 5; SetVariable; "
            "Push c:3 2 1 c:0; GetVariable; Push c:4; CallMethod; SetVariable; Push c:3; GetVariable; Return");
}

// The class code of the text written with the given class setting.
std::string ClassCode(const char* script, int setting) {
  CSwf writer;
  writer.SetSwfVersion(6);
  writer.SetClassSetting(setting);
  writer.BeginActionBuffer();
  const CString text = CString::FromUtf8(script);
  std::vector<SScriptClassDeclaration> classes;
  FindScriptClassDeclarations(text, classes);
  for (const SScriptClassDeclaration& d : classes)
    if (!CompileClassDefinition(text, d, writer, nullptr)) return "error";
  return compilertest::FinishedBlockText(writer);
}

TEST(ClassCompile, ClassSettingWrapsMethods) {
  // function (x) { with (this) { return (function (x) { body }).apply(this, arguments); } }
  EXPECT_EQ(ClassCode("class W {\n function W() {}\n function m(x) { return x; }\n}", 1),
            "ConstantPool '_global' 'W' 'this' 'arguments' 'apply' 'prototype' 'm' 'x'; Push c:0; GetVariable; "
            "Push c:1; DefineFunction '' () 42; Push c:2; GetVariable; PushDuplicate; With 30; Push c:3; "
            "GetVariable; StackSwap; Push 2; DefineFunction '' () 0; Push c:4; CallMethod; Return; SetMember; "
            "Push c:1; GetVariable; Push c:5; GetMember; Push c:6; DefineFunction '' (x) 51; Push c:2; "
            "GetVariable; PushDuplicate; With 39; Push c:3; GetVariable; StackSwap; Push 2; "
            "DefineFunction '' (x) 7; Push c:7; GetVariable; Return; Push c:4; CallMethod; Return; SetMember");
  // Any other setting writes no functions.
  EXPECT_EQ(ClassCode("class W {\n function W() {}\n}", 2), "");
}

}  // namespace
