// The single-statement actions: assignment, declarations, calls, comments
// and fscommand: their texts, older stored layouts and code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "action_fixtures.h"
#include "actions/action_factory.h"
#include "actions/statement_actions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

namespace {

// The stored record of `modern` loses its last `modernOwnPart` bytes and gets `tail` in their
// place. The size must match what `modern` writes in its present state, or the older fields start
// at the wrong offset and are misread.
template <class T>
std::unique_ptr<T> LoadStatementRecord(T& modern, size_t modernOwnPart, const std::function<void(CArchive&)>& tail) {
  return LoadActionRecord<T>(RecordWithOwnPart(modern, modernOwnPart, tail));
}

}  // namespace

TEST(StatementActionTexts, AssignmentOperators) {
  // `script` and `list` differ only where a name or expression is empty: the script text leaves a
  // gap, the list text puts a backquoted placeholder there.
  struct Case {
    const char16_t* target;
    const char16_t* variable;
    int op;
    const char16_t* expression;
    const char16_t* script;
    const char16_t* list;
  };
  // Operators 7, 15 and 16 take no right side, so the "3" given with 15 is dropped and the text is
  // `++x;`. Number 99 names no operator: nothing is printed for it, but the spaces on both sides
  // stay, giving `y  1;`.
  const Case cases[] = {
      {u"", u"x", 0, u"3", u"x = 3;", u"x = 3;"},
      {u"_root.a", u"b", 1, u"2", u"_root.a.b += 2;", u"_root.a.b += 2;"},
      {u"", u"x", 15, u"3", u"++x;", u"++x;"},
      {u"", u"x", 16, u"", u"--x;", u"--x;"},
      {u"", u"i", 7, u"", u"i++;", u"i++;"},
      {u"", u"n", 14, u"1", u"n >>>= 1;", u"n >>>= 1;"},
      {u"", u"", 0, u"", u" =;", u"`object name` = `expression`;"},
      {u"", u"y", 99, u"1", u"y  1;", u"y  1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8());
    CActionAssign a;
    a.SetTarget(CString(c.target));
    a.SetVariable(CString(c.variable));
    a.SetOperator(c.op);
    a.SetExpression(CString(c.expression));
    EXPECT_EQ(a.GetScriptText(), CString(c.script));
    EXPECT_EQ(a.GetListText(), CString(c.list));
    // This holds for every row, also for those with no target and no variable.
    EXPECT_TRUE(a.IsTargetSetter());
  }
}

TEST(StatementActionTexts, DeclarationsCallsCommentsAndFSCommands) {
  CActionDeclaration constant(nullptr, true);
  constant.Set(kPrivate, true);
  // Private and public are both set here, yet the text carries one access word, public.
  constant.Set(kPublic, true);
  constant.Set(kStatic, true);
  constant.SetVariableName(CString(u"N"));
  constant.SetType(CString(u"Number"));
  constant.SetValue(CString(u"1"));
  // A declaration takes no target: the text shows none and `GetTarget` stays empty.
  constant.SetTarget(CString(u"ignored"));
  CActionDeclaration every(nullptr, false);
  // The loop stops before `kConst`, so the keyword remains `var`. With public cleared again,
  // private is the access word that is printed.
  for (int m = 0; m < CActionDeclaration::kConst; ++m) every.Set(CActionDeclaration::EModifier(m), true);
  every.Set(kPublic, false);
  every.SetVariableName(CString(u"v"));
  CActionDeclaration blank(nullptr, true);
  CActionCall callLiteral;
  callLiteral.SetFrame(CString(u"intro"), false);
  callLiteral.SetTarget(CString(u"clip"));
  CActionCall callExpression;
  callExpression.SetFrame(CString(u"f + 1"), true);
  CActionCallFunction unnamed;
  // Without a function name the script text falls back to the word `unnamed`, while the list text
  // shows the placeholder. The arguments are printed in both.
  unnamed.SetArguments({CString(u"a"), CString(u"b")});
  CActionCallFunction named;
  named.SetFunctionName(CString(u"go"));
  named.SetTarget(CString(u"_root"));
  CActionComment block(nullptr, true);
  block.SetText(CString(u" note "));
  CActionComment line(nullptr, false);
  line.SetText(CString(u" end"));
  CActionFSCommand quit;
  quit.SetCommand(CString(u"quit"), false);
  CActionFSCommand emptyExpression;
  emptyExpression.SetCommand(CString(u"quit"), false);
  // The flag for an expression decides about the comma, not the text: an empty expression still
  // gives `fscommand("quit",);`, whereas `quit` above, with no arguments set, prints no comma.
  emptyExpression.SetArguments(CString(), true);
  CActionFSCommand both;
  both.SetCommand(CString(u"cmd"), true);
  // A literal that contains double quotes is wrapped in single quotes, so the quotes inside need
  // no escape. The command is an expression and stays bare.
  both.SetArguments(CString(u"say \"hi\""), false);

  const SActionTextCase cases[] = {
      {"public static const", constant, u"public static const N : Number = 1;", u"public static const N : Number = 1;"},
      {"every modifier but public", every, u"intrinsic native private final override static var v;",
       u"intrinsic native private final override static var v : `type` = `value`;"},
      {"empty constant", blank, u"const ;", u"const `variable name` : `type` = `value`;"},
      {"call of a label", callLiteral, u"clip.call(\"intro\");", u"clip.call(\"intro\");"},
      {"call of an expression", callExpression, u"call(f + 1);", u"call(f + 1);"},
      {"unnamed function", unnamed, u"unnamed(a, b);", u"`function name`(a, b);"},
      {"method of a target", named, u"_root.go();", u"_root.go();"},
      {"block comment", block, u"/* note */", u"/* note */"},
      {"line comment", line, u"// end", u"// end"},
      {"fscommand without arguments", quit, u"fscommand(\"quit\");", u"fscommand(\"quit\");"},
      {"fscommand with an empty expression", emptyExpression, u"fscommand(\"quit\",);", u"fscommand(\"quit\",);"},
      {"fscommand with a quoted literal", both, u"fscommand(cmd,'say \"hi\"');", u"fscommand(cmd,'say \"hi\"');"},
  };
  ExpectActionTexts(cases);
  // The short list form leaves out the type, even its placeholder.
  EXPECT_EQ(blank.GetShortListText(), CString(u"const `variable name` = `value`;"));
  // Two arguments were set; an index past the end gives an empty string.
  EXPECT_EQ(unnamed.GetArgument(5), CString());
  EXPECT_EQ(constant.GetTarget(), CString());
  EXPECT_TRUE(line.IsSingleLineComment());
  EXPECT_TRUE(block.IsBlockComment());
}

TEST(StatementActionTexts, FactoryVariantsAndNames) {
  InstallActionFactory();
  struct Case {
    unsigned id;
    const char16_t* name;
  };
  // Each name is a longer description, a line break and a short label. The two comment commands
  // and the two declaration commands must be told apart by it.
  const Case cases[] = {
      {kCommandDeclareConst, u"Declare a constant\nDeclare Const"},
      {kCommandDeclareVar, u"Declare a variable\nDeclare Var"},
      {kCommandComment, u"Comments describing what the script does\nComment"},
      {kCommandLineComment, u"Comments at end of line describing what the script does\nComment at EOL"},
      {kCommandAssign, u"Assign a new value to a property or variable\nAssign"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<CActionObj> a(CreateActionFromCommand(c.id, nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), CString(c.name));
  }
}

TEST(StatementActionRecords, RoundTrips) {
  CActionCallFunction call;
  call.SetFunctionName(CString(u"f"));
  // The empty third argument has to survive as an argument of its own, which shows as the trailing
  // comma in `f(1, x, );`.
  call.SetArguments({CString(u"1"), CString(u"x"), CString()});
  auto callBack = LoadActionRecord<CActionCallFunction>(StoreActionRecord(call));
  ASSERT_NE(callBack, nullptr);
  EXPECT_EQ(callBack->GetScriptText(), CString(u"f(1, x, );"));

  CActionDeclaration decl(nullptr, true);
  decl.Set(kProtected, true);
  decl.SetVariableName(CString(u"k"));
  decl.SetValue(CString(u"2"));
  auto declBack = LoadActionRecord<CActionDeclaration>(StoreActionRecord(decl));
  ASSERT_NE(declBack, nullptr);
  EXPECT_EQ(declBack->GetScriptText(), CString(u"protected const k = 2;"));

  CActionAssign assign;
  assign.SetVariable(CString(u"a"));
  assign.SetOperator(3);
  assign.SetExpression(CString(u"b"));
  auto assignBack = LoadActionRecord<CActionAssign>(StoreActionRecord(assign));
  ASSERT_NE(assignBack, nullptr);
  EXPECT_EQ(assignBack->GetScriptText(), CString(u"a *= b;"));

  CActionFSCommand fs;
  // One flag is set and the other is not, so an exchange of the two while storing or loading would
  // show as `fscommand("c",a);`.
  fs.SetCommand(CString(u"c"), true);
  fs.SetArguments(CString(u"a"), false);
  auto fsBack = LoadActionRecord<CActionFSCommand>(StoreActionRecord(fs));
  ASSERT_NE(fsBack, nullptr);
  EXPECT_EQ(fsBack->GetScriptText(), CString(u"fscommand(c,\"a\");"));
}

TEST(StatementActionRecords, OlderLayouts) {
  // Own parts of the default objects: version byte and fields.
  const size_t commentPart = 1 + 4 + 1;
  // An empty string takes 4 bytes in the archive, as an `int32_t` does. The sums therefore hold
  // only while the strings of the own part are empty, which is why the objects below keep their
  // defaults.
  const size_t declarationPart = 1 + 10 + 3 * 4;
  const size_t callPart = 1 + 4 + 4;
  const size_t fsPart = 1 + 4 + 4 + 4 + 4;
  const size_t assignPart = 1 + 4 + 4 + 4;

  CActionComment comment;
  // Version 1 stores the text alone, so the kind of comment follows from it: a line break makes a
  // block comment, and `ab` without one becomes a line comment.
  auto c1 = LoadStatementRecord(comment, commentPart, [](CArchive& ar) { ar << BYTE(1) << CString(u"a\r\nb"); });
  ASSERT_NE(c1, nullptr);
  EXPECT_TRUE(c1->IsBlockComment()) << "a version 1 comment over two lines";
  auto c1line = LoadStatementRecord(comment, commentPart, [](CArchive& ar) { ar << BYTE(1) << CString(u"ab"); });
  ASSERT_NE(c1line, nullptr);
  EXPECT_TRUE(c1line->IsSingleLineComment());

  CActionDeclaration declaration;
  auto d2 = LoadStatementRecord(declaration, declarationPart, [](CArchive& ar) {
    // In version 2 one flag byte stands before the three strings and three after them. The single
    // zero adds no word; the three set flags come out as private, static and const.
    ar << BYTE(2) << BYTE(1) << CString(u"n") << CString(u"T") << CString() << BYTE(0) << BYTE(1) << BYTE(1);
  });
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d2->GetScriptText(), CString(u"private static const n : T;"));

  CActionCall call;
  auto call2 = LoadStatementRecord(call, callPart, [](CArchive& ar) {
    // Version 2 stores a literal and an expression side by side with a selector between them. Here
    // it is 1, so `expr` is taken and `lit` does not appear.
    ar << BYTE(2) << CString(u"lit") << int32_t(1) << CString(u"expr");
  });
  ASSERT_NE(call2, nullptr);
  EXPECT_EQ(call2->GetScriptText(), CString(u"call(expr);"));

  CActionFSCommand fs;
  // Version 1 has no flags: the command loads as a literal, and the empty argument string counts
  // as no argument.
  auto fs1 = LoadStatementRecord(fs, fsPart, [](CArchive& ar) { ar << BYTE(1) << CString(u"quit") << CString(); });
  ASSERT_NE(fs1, nullptr);
  EXPECT_EQ(fs1->GetScriptText(), CString(u"fscommand(\"quit\");"));
  auto fs2 = LoadStatementRecord(fs, fsPart, [](CArchive& ar) {
    // The literals come first, then a selector for each, then the expressions. Selector 1 takes
    // `cmd` for the command, and selector 0 keeps the literal `x` for the argument.
    ar << BYTE(2) << CString(u"quit") << CString(u"x") << int32_t(1) << int32_t(0) << CString(u"cmd") << CString();
  });
  ASSERT_NE(fs2, nullptr);
  EXPECT_EQ(fs2->GetScriptText(), CString(u"fscommand(cmd,\"x\");"));

  CActionAssign assign;
  struct Case {
    const char* what;
    std::function<void(CArchive&)> fields;
    const char16_t* target;
    const char16_t* script;
  };
  const Case cases[] = {
      {"version 1 maximum", [](CArchive& ar) {
         // Operator 5 of version 1 is a maximum. The stored expression brings its own comma, and
         // the variable is put after it: `10, ` and `v` give `max(10, v)`.
         ar << BYTE(1) << CString(u"v") << int32_t(0) << CString() << int32_t(5) << CString(u"10, ");
       }, u"", u"v = max(10, v);"},
      {"version 2 operator 5", [](CArchive& ar) {
         // The same number 5 means plain assignment in version 2, so the version must be known
         // before the operator is interpreted.
         ar << BYTE(2) << CString(u"v") << int32_t(0) << CString() << int32_t(5) << CString(u"1");
       }, u"", u"v = 1;"},
      {"version 4 renamed variable", [](CArchive& ar) {
         // The last two fields are a flag and a second name; with the flag at 1 that name replaces
         // `old`.
         ar << BYTE(4) << CString(u"old") << int32_t(0) << CString() << int32_t(0) << CString(u"1") << int32_t(1)
            << CString(u"renamed");
       }, u"", u"renamed = 1;"},
      {"version 7 expression name", [](CArchive& ar) {
         // The 1 after the empty name says that the name is the expression `n`. With no target to
         // subscript, it is written as `variable(n)`.
         ar << BYTE(7) << CString() << int32_t(1) << CString(u"n") << int32_t(1) << CString(u"2");
       }, u"", u"variable(n) += 2;"},
      {"version 7 expression name with a target", [](CArchive& ar) {
         // With a target the same kind of name becomes a subscript of it, `_root.a[n]`.
         ar << BYTE(7) << CString() << int32_t(1) << CString(u"n") << int32_t(0) << CString(u"2");
       }, u"_root.a", u"_root.a[n] = 2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionAssign modern;
    // The target is stored ahead of the own part, so it survives the replacement of the tail, and
    // `assignPart` stays right although this string is not empty.
    modern.SetTarget(CString(c.target));
    const size_t part = assignPart;
    auto back = LoadStatementRecord(modern, part, c.fields);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetScriptText(), CString(c.script));
  }
}

TEST(StatementActionRecords, HostileArgumentCountFailsTheLoad) {
  CActionCallFunction call;
  // The cut covers the version byte, an empty name and a 2-byte count of zero. The new tail
  // announces 2147483647 arguments and then ends, so reading them has to fail with an archive
  // exception.
  const std::vector<BYTE> bytes = RecordWithOwnPart(call, 1 + 4 + 2, [](CArchive& ar) {
    ar << BYTE(3) << CString(u"f");
    ar.WriteCount(0x7FFFFFFF);
  });
  EXPECT_THROW(LoadActionRecord<CActionCallFunction>(bytes), CArchiveException);
  // The load threw before it returned a pointer, so the test has nothing to delete itself; these
  // calls clear what the failed load left behind.
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

TEST(StatementActionCode, AssignmentAndCallCompile) {
  // SWF 4: an assignment ends in SetVariable (1D), a frame call in Call
  // (9E, with a length field of 0).
  CActionAssign assign;
  assign.SetVariable(CString(u"x"));
  assign.SetExpression(CString(u"3"));
  std::vector<BYTE> code;
  ASSERT_TRUE(CompileScriptActions(assign.GetScriptText(), 4, code));
  // The 00 after 1D is the end mark of the action list. Only the tail is compared, so the code
  // that pushes the name and the value may vary.
  const std::vector<BYTE> setVariable{0x1D, 0x00};
  EXPECT_TRUE(std::equal(setVariable.begin(), setVariable.end(), code.end() - 2));
  CActionCall call;
  call.SetFrame(CString(u"f"), false);
  ASSERT_TRUE(CompileScriptActions(call.GetScriptText(), 4, code));
  // The first two zeros are the length field, the third is the end mark.
  const std::vector<BYTE> frameCall{0x9E, 0x00, 0x00, 0x00};
  // Stepping back four bytes from the end is valid only if the code has at least that many, so
  // this check must stop the test first.
  ASSERT_GE(code.size(), frameCall.size());
  EXPECT_TRUE(std::equal(frameCall.begin(), frameCall.end(), code.end() - 4));
}
