/*
 * Checks the script parser: the trees it builds, the source texts and types of its nodes, its
 * messages for malformed input and its nesting limits. Most tests hand a table of texts to Parse
 * with a mode and a context, then compare the picture from Describe or the reported message and
 * line. Where the picture leaves something out, a test casts the node to its class and asks it
 * directly. Parse clears the shared error state around each run, so rows do not depend on their
 * order. The last test counts live nodes to check that handles share them.
 */
#include "script/frontend/script_parser.h"

#include <gtest/gtest.h>

#include "parse_helpers.h"
#include "script/frontend/script_nodes.h"
#include "script/frontend/script_typing.h"

namespace kovrin::test {
namespace {

struct TreeCase {
  const char* text;
  const char* tree;
};

// Uses expectations that do not stop the loop, so one bad row does not hide the rest. The emitted
// diagnostic line is added to the failure, since ok() alone does not tell what went wrong.
void ExpectTrees(const TreeCase* cases, size_t n, ParseMode mode, const ParseContext& context = {}) {
  for (size_t i = 0; i < n; ++i) {
    ParseResult r = Parse(cases[i].text, mode, context);
    EXPECT_TRUE(r.ok()) << cases[i].text << ": " << r.line;
    EXPECT_EQ(Describe(r.node), cases[i].tree) << cases[i].text;
  }
}

// Subtraction groups to the left, so a - b - c is (a - b) - c, while assignments and the logical
// operators nest to the right. Word operators such as and, or, plus and add give nodes of their
// own or share those of the signs.
TEST(ScriptParser, Expressions) {
  // Some texts end up as other nodes than they suggest. A subscript with a name in quotes becomes
  // a Dot, "x as Number" leaves just x, and array and object literals are calls on the names [ and
  // {. A hole in an array is an Undefined argument, and a comma after the last property adds
  // nothing. Case matters for Math, since math.PI stays a Dot, but not for the property _ALPHA.
  static const TreeCase cases[] = {
      {"a = b = c", "Assign(Variable:a, Assign(Variable:b, Variable:c))"},
      {"a - b - c", "Subtract(Subtract(Variable:a, Variable:b), Variable:c)"},
      {"a || b || c", "LogicalOR(Variable:a, LogicalOR(Variable:b, Variable:c))"},
      {"a and b AND c or d", "LogicalOR(LogicalAND(Variable:a, LogicalAND(Variable:b, Variable:c)), Variable:d)"},
      {"a + b * c", "Add(Variable:a, Multiply(Variable:b, Variable:c))"},
      {"1 plus 2", "Add(Number:1, Number:2)"},
      {"a add b", "Add(Variable:a, Variable:b)"},
      {"x as Number", "Variable:x"},
      {"o[\"name\"]", "Dot(Variable:o, Variable:name)"},
      {"o[k]", "Subscript(Variable:o, Variable:k)"},
      {"f(1)(2).g[3]", "Subscript(Dot(MethodCall(MethodCall(Variable:f, Number:1), Number:2), Variable:g), Number:3)"},
      {"a ? b : c", "Conditional(Variable:a, Variable:b, Variable:c)"},
      {"void 0", "Void(Number:0)"},
      {"!a", "LogicalNOT(Variable:a)"},
      {"typeof a", "TypeOf(Variable:a)"},
      {"delete o.p", "Delete(Dot(Variable:o, Variable:p))"},
      {"x++ + --y", "Add(PostIncrement(Variable:x), PreDecrement(Variable:y))"},
      {"a instanceof Array", "Instanceof(Variable:a, TypeName:Array)"},
      {"\"k\" in o", "In(String:\"k\", Variable:o)"},
      {"a eq b ne c", "NEString(EQString(Variable:a, Variable:b), Variable:c)"},
      {"a <> b", "NE(Variable:a, Variable:b)"},
      {"a >>>= 2", "BitwiseURShiftBy(Variable:a, Number:2)"},
      {"x += 1", "AddTo(Variable:x, Number:1)"},
      {"a, b", "Comma(Variable:a, Variable:b)"},
      {"(a)", "Paren(Variable:a)"},
      {"[1, , 3]", "MethodCall(Id:[, Number:1, Undefined:, Number:3)"},
      {"[]", "MethodCall(Id:[)"},
      {"{a: 1, \"b\": 2, 3: 4,}", "MethodCall(Id:{, Id:a, Number:1, String:\"b\", Number:2, Number:3, Number:4)"},
      {"new Date", "MethodCall(New:new, TypeName:Date)"},
      {"new flash.geom.Point(1, 2)", "MethodCall(New:new, Dot(Dot(TypeName:flash, Variable:geom), Variable:Point), "
                                     "Number:1, Number:2)"},
      {"eval(\"a\")", "EvalCall(String:\"a\")"},
      {"variable(n)", "VariableCall(Variable:n)"},
      {"Math.PI", "PI:3.14159265358979"},
      {"PI", "PI:3.14159265358979"},
      {"math.PI", "Dot(Variable:math, Variable:PI)"},
      {"Array.NUMERIC", "Number:16"},
      {"Number.NaN", "NaN:NaN"},
      {"_x + _ALPHA + _root + _level0 + _levelX", "Add(Add(Add(Add(Property:_x, Property:_ALPHA), Property:_root), "
                                                   "Property:_level0), Property:_levelX)"},
      {"_foo + _leve", "Add(Variable:_foo, Variable:_leve)"},
      {"this", "Variable:this"},
      {"`field`", "Placeholder"},
      {"function (a, b) { return a; }", "Function:(Variable:a, Variable:b, Semicolon(Return(Variable:a)))"},
      {"o.null", "Dot(Variable:o, Variable:null)"},
      {"1e3", "Number:1e3"},
  };
  ExpectTrees(cases, std::size(cases), ParseMode::kExpression);
}

// A newline may end a statement. Before an opening bracket or ++ it does, so "a = b" and "(c).d =
// 1" are two statements. Before a plain + it does not, and "a = b" goes on with "+ c".
TEST(ScriptParser, Statements) {
  // Several statements turn into more or less than was written. "for (var k in o)" gives a Comma
  // of the declaration and the loop, a label leaves no trace, and a return without a value holds
  // an Undefined. In "for (;;)" the missing condition is a plain CScript node, while the missing
  // start and step are null. A variable set to a backquoted field becomes just a Placeholder.
  static const TreeCase cases[] = {
      {"x = 1\ny = 2", "Semicolon(ExpressionStatement(Assign(Variable:x, Number:1)), "
                       "ExpressionStatement(Assign(Variable:y, Number:2)))"},
      {"a = b\n(c).d = 1", "Semicolon(ExpressionStatement(Assign(Variable:a, Variable:b)), "
       "ExpressionStatement(Assign(Dot(Paren(Variable:c), Variable:d), Number:1)))"},
      {"a = b\n+ c", "Semicolon(ExpressionStatement(Assign(Variable:a, Add(Variable:b, Variable:c))))"},
      {"a = b\n++c", "Semicolon(ExpressionStatement(Assign(Variable:a, Variable:b)), ExpressionStatement(PreIncrement(Variable:c)))"},
      {"return; y = 2;", "Semicolon(Return(Undefined:), ExpressionStatement(Assign(Variable:y, Number:2)))"},
      {"{}", "Semicolon(Empty)"},
      {";", "Semicolon(Empty)"},
      {"l: x++;", "Semicolon(ExpressionStatement(PostIncrement(Variable:x)))"},
      {"if (a) b(); else if (c) d(); else e();",
       "Semicolon(IfElse(Variable:a, ExpressionStatement(MethodCall(Variable:b)), Variable:c, "
       "ExpressionStatement(MethodCall(Variable:d)), null, ExpressionStatement(MethodCall(Variable:e))))"},
      {"for (i = 0; i < 3; i++) f(i);",
       "Semicolon(For(Assign(Variable:i, Number:0), LT(Variable:i, Number:3), PostIncrement(Variable:i), "
       "ExpressionStatement(MethodCall(Variable:f, Variable:i))))"},
      {"for (;;) break;", "Semicolon(For(null, CScript, null, Break))"},
      {"for (var k in o) f(k);",
       "Semicolon(Comma(VariableStatement(Variable:k, null), ForIn(Variable:k, Variable:o, "
       "ExpressionStatement(MethodCall(Variable:f, Variable:k)))))"},
      {"for (o.p in q) {}", "Semicolon(ForIn(Dot(Variable:o, Variable:p), Variable:q, Empty))"},
      {"for (a = 1, b = k in o; a < 2; ) {}",
       "Semicolon(For(Comma(Assign(Variable:a, Number:1), Assign(Variable:b, In(Variable:k, Variable:o))), "
       "LT(Variable:a, Number:2), null, Empty))"},
      {"while (a) continue;", "Semicolon(While(Variable:a, Continue))"},
      {"do x--; while (x > 0);", "Semicolon(DoWhile(GT(Variable:x, Number:0), ExpressionStatement(PostDecrement(Variable:x))))"},
      {"switch (n) { case 1: f(); break; default: g(); }",
       "Semicolon(Switch(Variable:n, Number:1, null, null, ExpressionStatement(MethodCall(Variable:f)), null, Break, "
       "null, null, null, ExpressionStatement(MethodCall(Variable:g))))"},
      {"switch (n) { case 1: break\ncase 2: break }",
       "Semicolon(Switch(Variable:n, Number:1, null, null, Break, Number:2, null, null, Break))"},
      {"with (o) x = 1;", "Semicolon(With(Variable:o, ExpressionStatement(Assign(Variable:x, Number:1))))"},
      {"tellTarget (\"/a\") play();", "Semicolon(TellTarget(String:\"/a\", ExpressionStatement(MethodCall(Variable:play))))"},
      {"try { f(); } catch (e:Error) { g(); } finally { h(); }",
       "Semicolon(Try(Semicolon(ExpressionStatement(MethodCall(Variable:f))), Catch(Variable:e, "
       "Semicolon(ExpressionStatement(MethodCall(Variable:g)))), Semicolon(ExpressionStatement(MethodCall(Variable:h)))))"},
      {"try { } catch (e) { } catch (f:Error) { }", ""},  // the second catch is not the try's: refused below
      {"throw new Error(\"x\");", "Semicolon(Throw(MethodCall(New:new, TypeName:Error, String:\"x\")))"},
      {"var a = 1, b = 2, c;",
       "Semicolon(Comma(Comma(VariableStatement(Variable:a, Number:1), VariableStatement(Variable:b, Number:2)), "
       "VariableStatement(Variable:c, null)))"},
      {"var n:Number = 1;", "Semicolon(VariableStatement:Number(Variable:n, Number:1))"},
      {"var x:*; var w = `x`;", "Semicolon(VariableStatement(Variable:x, null), Placeholder)"},
      {"const k = 1;", "Semicolon(VariableStatement:const(Variable:k, Number:1))"},
      {"import a.b.*;", "Semicolon(PackageAndClass:a.b.*)"},
      {"function f(a:Number, b = 2):Void { }", "Semicolon(Function:f(Variable:a, Variable:b, Empty))"},
      // A declaration ends with its body: the next statement may follow on
      // its line, and a semicolon after it adds no empty statement.
      {"function f(x) { return x; } var s = f(1);",
       "Semicolon(Function:f(Variable:x, Semicolon(Return(Variable:x))), VariableStatement(Variable:s, "
       "MethodCall(Variable:f, Number:1)))"},
      {"function g() { }; g();", "Semicolon(Function:g(Empty), ExpressionStatement(MethodCall(Variable:g)))"},
      {"#pragma WARNING ASSIGNINCONDITIONAL OFF\nif (a = 1) {}",
       "Semicolon(PragmaWarningAssignInConditional:0, IfElse(Assign(Variable:a, Number:1), Empty))"},
      {"#pragma optimise constants off", "Semicolon(PragmaOptimizeConstants:0)"},
      {"#include \"x.as\"", "Semicolon(Include(String:\"x.as\"))"},
      {"trace(a + 1);", "Semicolon(Trace(Add(Variable:a, Number:1)))"},
  };
  for (const TreeCase& c : cases) {
    // A row with an empty tree is passed over and checks nothing in this test.
    if (*c.tree == 0) continue;
    // The last value turns include expansion off, so the row with #include keeps its node and
    // needs no file.
    ParseResult r = Parse(c.text, ParseMode::kStatementList, {false, false, false, CString(), false});
    EXPECT_TRUE(r.ok()) << c.text << ": " << r.line;
    EXPECT_EQ(Describe(r.node), c.tree) << c.text;
  }
}

TEST(ScriptParser, MovieStatementsInFrames) {
  ParseContext frame;
  // These calls are accepted by where they stand: setLabel needs a frame event, and the sound
  // calls need a frame or mouse event, so both flags are set.
  frame.inFrameEvent = frame.inFrameOrMouseEvent = true;
  static const TreeCase cases[] = {
      {"setLabel(\"start\");", "Semicolon(SetLabel(String:\"start\"))"},
      {"SetLabelAnchor(\"a\");", "Semicolon(SetLabel(String:\"a\"))"},
      {"preloadContent();", "Semicolon(PreloadContent)"},
      {"stopSound(\"s\");", "Semicolon(StopSound(String:\"s\"))"},
      {"playSound(\"s\", true, 1, 2.5);", "Semicolon(PlaySound(String:\"s\"))"},
  };
  ExpectTrees(cases, std::size(cases), ParseMode::kStatementList, frame);
  // Describe shows setLabel and SetLabelAnchor alike, so the anchor flag is read from the node.
  // Statement mode returns the statement itself without a list around it, which the cast below
  // relies on.
  ParseResult anchor = Parse("SetLabelAnchor(\"a\");", ParseMode::kStatement, frame);
  EXPECT_TRUE(static_cast<CScript_SetLabel*>(anchor.node.GetPointer())->IsAnchor());
}

TEST(ScriptParser, ClassMembersAndBodies) {
  // Access words such as public and private leave no mark in the tree, while static and intrinsic
  // wrap the member, the later word outermost. A get or set before a name is not shown either, but
  // "function get()" is a function whose own name is get.
  static const TreeCase members[] = {
      {"public var x:Number = 1;", "VariableStatement:Number(Variable:x, Number:1)"},
      {"static native function f();", ""},
      {"private static function get size():Number { return 1; }",
       "Static(Function:size(Semicolon(Return(Number:1))))"},
      {"function set size(v) { }", "Function:size(Variable:v, Empty)"},
      {"function get() { }", "Function:get(Empty)"},
      {"static intrinsic var k;", "Intrinsic(Static(VariableStatement(Variable:k, null)))"},
  };
  for (const TreeCase& c : members) {
    if (*c.tree == 0) continue;
    ParseResult r = Parse(c.text, ParseMode::kClassMember);
    EXPECT_TRUE(r.ok()) << c.text << ": " << r.line;
    EXPECT_EQ(Describe(r.node), c.tree) << c.text;
  }
  EXPECT_EQ(Describe(Parse("{ var a; function f() {} }", ParseMode::kClassBody).node),
            "Semicolon(VariableStatement(Variable:a, null), Function:f(Empty))");
  // Braces with nothing between them are a complete body, with no error and no text left over.
  ParseResult empty = Parse("{}", ParseMode::kClassBody);
  EXPECT_TRUE(empty.ok()) << empty.line;
  // Without a brace there is no body, and nothing is reported for it (the
  // helper then reports the text that is left).
  ParseResult none = Parse("x", ParseMode::kClassBody);
  EXPECT_EQ(Describe(none.node), "Semicolon");
  EXPECT_EQ(none.error, "Unexpected \"x\"");
}

TEST(ScriptParser, SourceTextsAndPositions) {
  ParseResult r = Parse("a = 1;\n  if (b) { c(); }\nfunction f(x) { return x; }");
  ASSERT_TRUE(r.ok()) << r.line;
  auto* list = static_cast<CScript_Semicolon*>(r.node.GetPointer());
  // The count is asserted because the statements are fetched by index below.
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetStatement(0)->GetText(), CString("a = 1;"));
  auto* ifElse = static_cast<CScript_IfElse*>(list->GetStatement(1).GetPointer());
  // The text of a condition covers the whole header, with the word if and the brackets, and stops
  // before the branch.
  EXPECT_EQ(ifElse->GetConditions()[0]->GetText(), CString("if (b)"));
  // A function's text likewise ends with its parameter list, so its body is not part of it.
  EXPECT_EQ(list->GetStatement(2)->GetText(), CString("function f(x)"));
  // The location text holds the whole statement, without the blanks in front of it, and counts
  // lines from 1.
  EXPECT_EQ(list->GetStatement(1)->GetLocationText(), CString(", line 2: if (b) { c(); }"));
  // The first line takes seven characters with its newline and two blanks follow, so the word if
  // starts at offset 9.
  EXPECT_EQ(list->GetStatement(1)->GetSourcePosition().sourceOffset, 9);
  // A long node text is cut in its location text.
  const std::string longText = "x = \"" + std::string(100, 'a') + "\";";
  ParseResult l = Parse(longText.c_str(), ParseMode::kStatement);
  // The text has 107 characters, and 77 of them plus the three dots make 80.
  EXPECT_EQ(l.node->GetLocationText(), CString(", line 1: " + longText.substr(0, 77) + "..."));
}

TEST(ScriptParser, NodeTypesAndWritability) {
  // An empty type means that it cannot be told from the text. "x + 1" may add or join and stays
  // open, while plus forces a Number, add a String, and a string on one side of + decides for
  // String. A conditional takes the type of its first branch, so "c ? 1 : 2.5" is int, unless that
  // branch is null. Brackets around a variable keep it writable.
  struct Case {
    const char* text;
    const char* type;
    bool writable;
  } cases[] = {
      {"1", "int", false},       {"4294967295", "uint", false}, {"1.5", "Number", false}, {"\"s\"", "String", false},
      {"1 plus x", "Number", false}, {"x add 1", "String", false}, {"x + 1", "", false}, {"\"a\" + 1", "String", false},
      {"(x)", "", true},         {"o.p", "", true},           {"o[k]", "", true},        {"null", "Null", false},
      {"Number", "Function", false}, {"_x", "Number", true}, {"_visible", "Boolean", true}, {"a == b", "Boolean", false},
      {"c ? 1 : 2", "int", false}, {"c ? null : \"s\"", "String", false}, {"c ? 1 : 2.5", "int", false},
      {"[1]", "Array", false},   {"{}", "Object", false},     {"new Date()", "Date", false},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.text, ParseMode::kExpression);
    // Stops the test on failure, because the node is dereferenced right below.
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.line;
    EXPECT_EQ(ScriptTyping().GetStaticTypeName(*r.node), CString(c.type)) << c.text;
    EXPECT_EQ(ScriptTyping().IsWritable(*r.node), c.writable) << c.text;
  }
}

// Each malformed input gives exactly the one message, at its line.
struct ErrorCase {
  const char* text;
  // Empty in a row whose text must parse without an error.
  const char* message;
  // Counted from 1; it is not looked at when the message is empty.
  int line;
  ParseContext context;
};

TEST(ScriptParser, MalformedInputsGiveTheirMessage) {
  ParseContext function;
  function.inFunction = true;
  // Copied from the function context, so inFunction stays set and only the expected return type is
  // added.
  ParseContext voidFunction = function;
  voidFunction.expectedReturnType = u"void";
  ParseContext numberFunction = function;
  numberFunction.expectedReturnType = u"Number";
  ParseContext frame;
  frame.inFrameEvent = frame.inFrameOrMouseEvent = true;
  // Leaves inFrameEvent off, which is enough for the sound calls but not for setLabel.
  ParseContext mouse;
  mouse.inFrameOrMouseEvent = true;
  ParseContext unexpanded;
  // With expansion off the directive reaches the parser, which then complains about the missing
  // quotes itself.
  unexpanded.expandIncludes = false;
  // The messages are compared in full, so any change of wording in the parser must be made here
  // too. Most name what was expected, what was found and a neighbouring token, with "after" or
  // "before" telling on which side it stands. A statement that follows another without a separator
  // is reported as a missing "}", because the list is taken to end there. A tellTarget block hides
  // the loop around it, so a break inside it is refused.
  const ErrorCase cases[] = {
      {"x = 1 y = 2", "Expecting \"}\" but found \"y\"", 1, {}},
      {"x = 1; return; y = 2;", "Expecting \"}\" but found \"y\" after \"return;\"", 1, {}},
      {"5 = x", "Expecting a writable variable but found \"5\" before \"=\"", 1, {}},
      {"5 |= x", "Expecting a writable variable but found \"5\" after \"|=\"", 1, {}},
      {"if (a = 1) {}", "Expecting a condition but found \"=\" after \"a\"", 1, {}},
      {"if (\"s\") {}", "Expecting a boolean expression but found String '\"s\"' after \"if\"", 1, {}},
      {"continue;", "Unexpected \"continue\"", 1, {}},
      {"while (a) { tellTarget (\"/\") { break; } }", "Unexpected \"break\"", 1, {}},
      {"return 1;", "Can only have \"return\" inside a function", 1, {}},
      {"return 1;", "The function must not return a value", 1, voidFunction},
      {"return;", "The function must return a value of type Number", 1, numberFunction},
      {"function f():Number { }", "The function must return a value of type Number", 1, {}},
      {"function f():Void { return 1; }", "The function must not return a value", 1, {}},
      {"for (var k:Number in o) {}", "Expecting a string variable but found \"var k:Number\" before \"in\"", 1, {}},
      {"for (5 in o) {}", "Expecting a writable variable but found \"5\" before \"in\"", 1, {}},
      {"switch (n) { f(); }", "Expecting \"case\" but found \"f\" after \"{\"", 1, {}},
      {"switch (n) { default: default: }", "Unexpected \"default\"", 1, {}},
      {"const k;", "Expecting \"=\" but found \";\" after \"k\"", 1, {}},
      {"var 5;", "Expecting a writable variable but found \"5\" after \"var\"", 1, {}},
      {"var s:String = 1;", "Expecting expresison of type String but found \"1\" after \"=\"", 1, {}},
      {"var v:Void;", "Expecting a type name but found \"Void\" after \":\"", 1, {}},
      {"#include x", "Expecting a quoted string but found \"x\" after \"#include\"", 1, unexpanded},
      {"#pragma optimize constants yes", "Expecting \"on\" or \"off\" but found \"yes\" after \"constants\"", 1, {}},
      {"#pragma optimize x", "Expecting a #pragma option but found \"x\" after \"optimize\"", 1, {}},
      {"#pragma fast", "Expecting a #pragma option but found \"fast\" after \"#pragma\"", 1, {}},
      {"setLabel(\"a\");", "Can only have \"setLabel\" inside a onFrame event", 1, {}},
      {"if (a) { setLabel(\"a\"); }", "Cannot have \"setLabel\" inside a conditional or loop", 1, frame},
      {"setLabel(v);", "Expecting a quoted string but found \"v\" after \"setLabel\"", 1, frame},
      {"stopSound(\"s\");", "Can only have \"stopSound\" inside an onFrame or mouse event", 1, {}},
      {"playSound(\"s\", 1);", "Unexpected \";\" after \")\"", 1, mouse},
      {"playSound(\"s\" + x);", "Expecting \")\" but found \"+\"", 1, mouse},
      {"trace(a, b);", "Expecting \")\" but found \",\" after \"(\"", 1, {}},
      {"a = (1 + ;", "Expecting an expression but found \";\"", 1, {}},
      {"a =", "Expecting an expression but found the end of the script", 1, {}},
      {"o[1", "Expecting \"]\" but found the end of the script after \"1\"", 1, {}},
      {"c ? 1 ;", "Expecting \":\" but found \";\" after \"1\"", 1, {}},
      {"x = {a 1};", "Expecting \":\" but found \"1\" after \"a\"", 1, {}},
      {"new x();", "", 0, {}},
      {"\"abc\" - 1;", "Expecting a numeric expression but found String '\"abc\"' before \"-\"", 1, {}},
      {"x = -\"abc\";", "Expecting a numeric expression but found String '\"abc\"' after \"-\"", 1, {}},
      {"1 + 2;", "Expecting a statement that does somethng but found \"1 + 2\"", 1, {}},
      {"x = a. 5;", "Expecting a variable but found \"5\" after \".\"", 1, {}},
      {"import _root.x;", "Expecting a package class but found \"_root\" after \"import\"", 1, {}},
      {"import a.*.b;", "Expecting \"}\" but found \".\"", 1, {}},
      {"function () {}", "", 0, {}},
      {"f(a,\n  b", "Expecting \")\" but found the end of the script", 2, {}},
      {"s = \"open", "String with unmatched quotes", 1, {}},
      {"/* open", "Comment with missing */", 1, {}},
      {"x = 1;\ny = @;", "@", 2, {}},
      {"try { } catch (e) { } catch (f:Error) { }", "Expecting \")\" but found \":\"", 1, {}},
      {"eval x", "Expecting \"(\" but found \"x\" after \"eval\"", 1, {}},
  };
  for (const ErrorCase& c : cases) {
    ParseResult r = Parse(c.text, ParseMode::kStatementList, c.context);
    // These rows look like mistakes but are valid, such as a function without a name used as a
    // statement.
    if (*c.message == 0) {
      EXPECT_TRUE(r.ok()) << c.text << ": " << r.line;
      continue;
    }
    EXPECT_EQ(r.error, c.message) << c.text;
    EXPECT_EQ(r.sourceLine, c.line) << c.text;
  }
}

TEST(ScriptParser, NestingLimits) {
  // Each brace is a level and so is the statement inside, so 39 braces and "x = 1;" reach exactly
  // the 40 that are allowed.
  std::string blocks40(40 - 1, '{');
  blocks40 += "x = 1;" + std::string(40 - 1, '}');
  EXPECT_TRUE(Parse(blocks40.c_str(), ParseMode::kStatement).ok());
  // One more pair makes 41 levels, the first depth that is refused.
  std::string blocks41 = "{" + blocks40 + "}";
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message and leaves the place named after it open.
  EXPECT_EQ(Parse(blocks41.c_str(), ParseMode::kStatement).error.rfind("Statement too deeply nested at", 0), 0u);
  // The same count holds for expressions: 19 brackets and the number inside make 20 levels, which
  // still parse.
  std::string parens20 = "x = " + std::string(19, '(') + "1" + std::string(19, ')');
  EXPECT_TRUE(Parse(parens20.c_str()).ok()) << Parse(parens20.c_str()).line;
  std::string parens21 = "x = " + std::string(20, '(') + "1" + std::string(20, ')');
  // The message names the token at which the limit was passed, here the number behind the
  // twentieth bracket.
  EXPECT_EQ(Parse(parens21.c_str()).error, "Expression too complex at \"1\"");
}

// Number of Counted nodes alive, raised by the constructor and lowered by the destructor.
int g_alive = 0;
struct Counted : CScript_Variable {
  explicit Counted(const CString& n) : CScript_Variable(n) { ++g_alive; }
  // Handles hold the node as a CScript, so the count depends on the destructor being virtual,
  // which override makes the compiler check.
  ~Counted() override { --g_alive; }
};

TEST(ScriptParser, SharedNodesAreFreedOnce) {
  {
    CScriptHandle shared(new Counted(u"x"));
    CScriptHandle a(new CScript_Paren(shared));
    CScriptHandle b(new CScript_Negative(shared));
    // Drops the first of three holders. The two operator nodes keep handles of their own, so the
    // node must stay alive.
    shared.Reset();
    EXPECT_EQ(g_alive, 1);
    // Destroying the first operator node releases its hold as well, which leaves b as the last
    // one.
    a.Reset();
    EXPECT_EQ(g_alive, 1);
  }
  // The end of the block destroys b and with it the node. A count of 1 would mean that a hold was
  // never released, and one below 0 that the node was destroyed more than once.
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
}  // namespace kovrin::test
