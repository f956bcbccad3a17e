// Imports, includes, labels, method declarations, return, statements held
// as text, throw and trace: texts, name handling and stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "action_fixtures.h"
#include "actions/declaration_actions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

// The name is split at its last separator, dot or slash, whichever comes later: a/b.C gives a/b
// and C. The separator goes into neither part, and earlier ones stay as typed.
TEST(DeclarationActions, ImportNames) {
  struct Case {
    const char16_t* text;
    const char16_t* package;
    const char16_t* cls;
  };
  const Case cases[] = {
      {u"a.b.C", u"a.b", u"C"},
      {u"a/b/C", u"a/b", u"C"},
      {u"a/b.C", u"a/b", u"C"},
      {u"a.b/C", u"a.b", u"C"},
      {u"C", u"pkg", u"C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // The first name leaves a package behind, which shows that a qualified name replaces it while
    // a bare class name, C, keeps pkg.
    CActionImport import;
    import.SetQualifiedName(CString(u"pkg.Old"));
    import.SetQualifiedName(CString(c.text));
    EXPECT_EQ(import.GetPackageName(), CString(c.package));
    EXPECT_EQ(import.GetClassName(), CString(c.cls));
  }
  // Without a package the text has no leading dot.
  CActionImport bare;
  bare.SetClassName(CString(u"Foo"));
  EXPECT_EQ(bare.GetScriptText(), CString(u"import Foo"));
}

TEST(DeclarationActions, Texts) {
  CActionInclude noFile;
  CActionInclude file;
  file.SetFileName(CString(u"lib.as"));
  CActionLabel label;
  // A label is turned into an identifier: the leading digit gets an underscore before it, and the
  // dot and the slash each become one.
  label.SetLabel(CString(u"1st.scene/x"));
  CActionLabel anchor;
  anchor.SetAnchor(true);
  CActionMethod getter;
  getter.Set(kPublic, true);
  getter.Set(kStatic, true);
  // Getter and setter exclude each other and the later call wins, so the setter flag is gone by
  // the end of the test.
  getter.Set(CActionMethod::kSetter, true);
  getter.Set(CActionMethod::kGetter, true);
  getter.SetMethodName(CString(u"size"));
  getter.SetReturnType(CString(u"Number"));
  CActionMethod internal;
  internal.Set(kInternal, true);
  CActionMethod rest;
  rest.SetMethodName(CString(u"f"));
  rest.SetArguments({CString(u"a"), CString(u"b:Number")});
  rest.SetRestArgument(CString(u"r"));
  CActionMethod onlyRest;
  onlyRest.Set(kProtected, true);
  onlyRest.Set(kPrivate, true);
  onlyRest.SetMethodName(CString(u"g"));
  onlyRest.SetRestArgument(CString(u"r"));
  CActionReturn bareReturn;
  CActionReturn valueReturn;
  valueReturn.SetValue(CString(u"x + 1"));
  CActionThrow emptyThrow;
  CActionTrace trace;
  trace.SetExpression(CString(u"\"hi\""));
  CActionTrace emptyTrace;

  // Each case gives the script text first and then the display text. They differ only where a part
  // is missing: the display text shows a placeholder in backquotes, while the script text leaves
  // the part out or, for the method, writes unnamed.
  const SActionTextCase cases[] = {
      {"include without a file", noFile, u"include", u"include"},
      {"include", file, u"include \"lib.as\"", u"include \"lib.as\""},
      {"label", label, u"setLabel(\"_1st_scene_x\");", u"setLabel(\"_1st_scene_x\");"},
      {"empty anchor label", anchor, u"setLabelAnchor();", u"setLabelAnchor(\"`label`\");"},
      {"public static getter", getter, u"public static function get size () : Number",
       u"public static function get size () : Number"},
      {"internal unnamed method", internal, u"internal function unnamed ()", u"internal function `function name` ()"},
      {"rest argument", rest, u"function f (a, b:Number,  ... r)", u"function f (a, b:Number,  ... r)"},
      {"rest argument alone, private wins", onlyRest, u"private function g ( ... r)", u"private function g ( ... r)"},
      {"return", bareReturn, u"return;", u"return;"},
      {"return a value", valueReturn, u"return x + 1;", u"return x + 1;"},
      {"throw", emptyThrow, u"throw ;", u"throw `value`;"},
      {"trace", trace, u"trace(\"hi\");", u"trace(\"hi\");"},
      {"empty trace", emptyTrace, u"trace();", u"trace(`expression`);"},
  };
  ExpectActionTexts(cases);
  // The qualified call reads the name held by the base object, which has to follow the cleaned
  // label.
  EXPECT_EQ(label.CDorvoObj::GetName(), CString(u"_1st_scene_x"));
  // Index 2 is just past the two named arguments. It gives an empty string, so the rest argument
  // is not counted among them.
  EXPECT_EQ(rest.GetArgument(2), CString());
  EXPECT_FALSE(getter.Has(CActionMethod::kSetter));
}

// Blanks around the name go first, then the whole run of semicolons, and one semicolon is put
// back. Blank text stays empty instead of becoming a lone semicolon, and a block such as f() {}
// gets one too.
TEST(DeclarationActions, StatementTextTakesTheNameWithoutItsSemicolons) {
  struct Case {
    const char16_t* name;
    const char16_t* script;
  };
  const Case cases[] = {
      {u"x = 1;;;", u"x = 1;"},
      {u"   ", u""},
      {u"  f() {}  ", u"f() {};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    CActionStatement s;
    s.SetName(CString(c.name));
    EXPECT_EQ(s.GetScriptText(), CString(c.script));
    // The text is kept as the statement and does not become the object's own name.
    EXPECT_EQ(s.CDorvoObj::GetName(), CString());
  }
}

TEST(DeclarationActions, StoredForms) {
  CActionMethod method;
  method.Set(kOverride, true);
  method.SetMethodName(CString(u"m"));
  method.SetArguments({CString(u"a")});
  method.SetRestArgument(CString(u"more"));
  auto back = LoadActionRecord<CActionMethod>(StoreActionRecord(method));
  ASSERT_NE(back, nullptr);
  // One text shows that the override flag, the name, the argument and the rest argument all came
  // back.
  EXPECT_EQ(back->GetScriptText(), CString(u"override function m (a,  ... more)"));

  // A version 2 method: name, return type, public, private, getter,
  // setter, static, then the arguments.
  CActionMethod modern;
  // 26 bytes for a method with nothing set. A name or an argument on this object would lengthen
  // its part and make the sum wrong.
  const size_t part = 1 + 11 + 3 * 4 + 2;
  auto v2 = LoadActionRecord<CActionMethod>(RecordWithOwnPart(modern, part, [](CArchive& ar) {
    // The flags 0, 1, 1, 0, 1 read as private, getter and static, which is what the expected text
    // spells out. The count must come before the arguments it counts.
    ar << BYTE(2) << CString(u"n") << CString(u"T") << BYTE(0) << BYTE(1) << BYTE(1) << BYTE(0) << BYTE(1);
    ar.WriteCount(1);
    ar << CString(u"x");
  }));
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->GetScriptText(), CString(u"private static function get n (x) : T"));

  CActionImport import;
  import.SetQualifiedName(CString(u"a.b.C"));
  const size_t importPart = 1 + 4 + 4;
  CActionImport modernImport;
  // Version 1 holds the qualified name as one string. The current part is 9 bytes, and loading the
  // old one has to give the same full name back.
  auto v1 = LoadActionRecord<CActionImport>(
      RecordWithOwnPart(modernImport, importPart, [](CArchive& ar) { ar << BYTE(1) << CString(u"x.y.Z"); }));
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->GetQualifiedName(), CString(u"x.y.Z"));
  auto importBack = LoadActionRecord<CActionImport>(StoreActionRecord(import));
  ASSERT_NE(importBack, nullptr);
  EXPECT_EQ(importBack->GetScriptText(), CString(u"import a.b.C"));

  CActionLabel label;
  label.SetLabel(CString(u"end"));
  // The anchor flag has to be stored beside the label, since it alone decides between setLabel and
  // setLabelAnchor.
  label.SetAnchor(true);
  auto labelBack = LoadActionRecord<CActionLabel>(StoreActionRecord(label));
  ASSERT_NE(labelBack, nullptr);
  EXPECT_EQ(labelBack->GetScriptText(), CString(u"setLabelAnchor(\"end\");"));

  CActionTrace trace;
  trace.SetExpression(CString(u"a"));
  auto traceBack = LoadActionRecord<CActionTrace>(StoreActionRecord(trace));
  ASSERT_NE(traceBack, nullptr);
  EXPECT_EQ(traceBack->GetScriptText(), CString(u"trace(a);"));
}

TEST(DeclarationActions, TraceAndReturnCompile) {
  // SWF 4: trace pushes its value and ends in Trace (26).
  CActionTrace trace;
  trace.SetExpression(CString(u"\"hi\""));
  std::vector<BYTE> code;
  ASSERT_TRUE(CompileScriptActions(trace.GetScriptText(), 4, code));
  // 0x26 is the Trace action and 0x00 ends the action list. Only the tail is compared, so the way
  // the value is pushed may change.
  const std::vector<BYTE> end{0x26, 0x00};
  // Stepping back two bytes from the end is valid only if there are at least two.
  ASSERT_GE(code.size(), end.size());
  EXPECT_TRUE(std::equal(end.begin(), end.end(), code.end() - 2));
}
