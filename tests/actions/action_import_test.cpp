// SWF action records imported as actions: expression texts on the stack,
// operator parentheses, quoting, the frame forms, getURL forms, blocks of
// the frame-loaded tests, the constant pool and damaged records.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <string>
#include <vector>

#include "action_player.h"
#include "actions/action_factory.h"
#include "actions/action_import.h"
#include "actions/goto_action.h"
#include "model/action_obj.h"
#include "model/action_parent_obj.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_sprite.h"
#include "support/small_stack.h"

namespace {

using Records = std::vector<CActionRecord>;
namespace A = SwfAction;

// ---- record builders ----

CActionRecord Op(BYTE code) { return CActionRecord{code, {}}; }

CActionRecord WithData(BYTE code, std::vector<BYTE> data) { return CActionRecord{code, std::move(data)}; }

void AddString(std::vector<BYTE>& d, const std::string& s) {
  d.insert(d.end(), s.begin(), s.end());
  d.push_back(0);
}

// Push of strings (type 0).
CActionRecord PushStrings(std::initializer_list<std::string> values) {
  std::vector<BYTE> d;
  for (const std::string& v : values) {
    d.push_back(0);
    AddString(d, v);
  }
  return WithData(A::kPush, d);
}

CActionRecord PushInt(int32_t v) {
  std::vector<BYTE> d{7};
  for (int i = 0; i < 4; ++i) d.push_back(BYTE(uint32_t(v) >> (8 * i)));
  return WithData(A::kPush, d);
}

CActionRecord PushTyped(BYTE type, std::vector<BYTE> value) {
  value.insert(value.begin(), type);
  return WithData(A::kPush, value);
}

CActionRecord PushDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::vector<BYTE> d{6};
  const uint32_t high = uint32_t(bits >> 32), low = uint32_t(bits);
  for (uint32_t half : {high, low})
    for (int i = 0; i < 4; ++i) d.push_back(BYTE(half >> (8 * i)));
  return WithData(A::kPush, d);
}

CActionRecord Var(const std::string& name) { return PushStrings({name}); }

CActionRecord GetURL(const std::string& url, const std::string& target) {
  std::vector<BYTE> d;
  AddString(d, url);
  AddString(d, target);
  return WithData(A::kGetURL, d);
}

CActionRecord ConstantPool(std::initializer_list<std::string> entries) {
  std::vector<BYTE> d{BYTE(entries.size()), BYTE(entries.size() >> 8)};
  for (const std::string& e : entries) AddString(d, e);
  return WithData(A::kConstantPool, d);
}

// Pushes variable `name` and reads it (a plain reference on the stack).
Records Read(const std::string& name) { return {Var(name), Op(A::kGetVariable)}; }

Records Join(std::initializer_list<Records> parts) {
  Records out;
  for (const Records& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The bytes records take in a list.
unsigned SizeOf(const Records& records) {
  unsigned n = 0;
  for (const CActionRecord& r : records) n += r.code >= 0x80 ? 3 + unsigned(r.data.size()) : 1;
  return n;
}

void AddU16(std::vector<BYTE>& d, unsigned v) {
  d.push_back(BYTE(v));
  d.push_back(BYTE(v >> 8));
}

// A Jump or If by `delta` bytes from the record after it.
CActionRecord Branch(BYTE code, int delta) {
  std::vector<BYTE> d;
  AddU16(d, unsigned(delta) & 0xFFFF);
  return WithData(code, d);
}

CActionRecord Register(BYTE code, BYTE r) { return WithData(code, {r}); }

// A function of the first form: its record, then its body.
Records Function(const std::string& name, std::initializer_list<std::string> parameters, const Records& body) {
  std::vector<BYTE> d;
  AddString(d, name);
  AddU16(d, unsigned(parameters.size()));
  for (const std::string& p : parameters) AddString(d, p);
  AddU16(d, SizeOf(body));
  return Join({{WithData(A::kDefineFunction, d)}, body});
}

// A function of the second form whose parameters take the given registers.
Records Function2(const std::string& name, unsigned flags, std::vector<std::pair<BYTE, std::string>> parameters,
                  const Records& body) {
  std::vector<BYTE> d;
  AddString(d, name);
  AddU16(d, unsigned(parameters.size()));
  d.push_back(8);
  AddU16(d, flags);
  for (const auto& [r, n] : parameters) {
    d.push_back(r);
    AddString(d, n);
  }
  AddU16(d, SizeOf(body));
  return Join({{WithData(A::kDefineFunction2, d)}, body});
}

// while (i < 3) { if (a) { stop(); break; } play(); } as a compiler lays
// it out: the break jumps to the loop's end, past its jump back.
Records BreakInLoop() {
  const Records condition = Join({Read("i"), {PushInt(3), Op(A::kLess2), Op(A::kNot)}});
  const Records elseBody = {Op(A::kPlay)};
  const Records thenBody = {Op(A::kStop), Branch(A::kJump, int(SizeOf(elseBody)) + 5)};
  const Records test = Join({Read("a"), {Op(A::kNot), Branch(A::kIf, int(SizeOf(thenBody)))}});
  const int body = int(SizeOf(test) + SizeOf(thenBody) + SizeOf(elseBody)) + 5;
  return Join({condition, {Branch(A::kIf, body)}, test, thenBody, elseBody,
               {Branch(A::kJump, -(int(SizeOf(condition)) + 5 + body))}});
}

// i = 0; for (; i < 3; i = i + 1) stop(); as compilers lay it out: a jump
// over the update into the test, the body, a jump back to the update.
Records ForLoop() {
  const Records update = Join({{Var("i")}, Read("i"), {Op(A::kIncrement), Op(A::kSetVariable)}});
  const Records condition = Join({Read("i"), {PushInt(3), Op(A::kLess2), Op(A::kNot)}});
  const Records body = {Op(A::kStop)};
  return Join({{Var("i"), PushInt(0), Op(A::kSetVariable), Branch(A::kJump, int(SizeOf(update)))}, update, condition,
               {Branch(A::kIf, int(SizeOf(body)) + 5)}, body,
               {Branch(A::kJump, -int(SizeOf(update) + SizeOf(condition) + 5 + SizeOf(body) + 5))}});
}

// if (a) play(); else if (b) stop(); else nextFrame(); as compilers lay it
// out: each else branch holds the next test.
Records ElseIfChain() {
  const Records last = {Op(A::kNextFrame)};
  const Records second = Join({Read("b"), {Op(A::kNot), Branch(A::kIf, 6), Op(A::kStop)},
                               {Branch(A::kJump, int(SizeOf(last)))}, last});
  return Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 6), Op(A::kPlay)}, {Branch(A::kJump, int(SizeOf(second)))},
               second});
}

// switch (v) { case 1: play(); case 2: stop(); break; default: nextFrame(); }
// with v in register 0, one strict test per case.
Records Switch() {
  const Records one = {Op(A::kPlay)};
  const Records two = {Op(A::kStop), Branch(A::kJump, 1)};
  const Records other = {Op(A::kNextFrame)};
  const CActionRecord secondTest = WithData(A::kPush, {4, 0, 7, 2, 0, 0, 0});
  const unsigned secondSize = SizeOf({secondTest, Op(A::kStrictEquals)}) + 5;
  return Join({Read("v"),
               {Register(A::kStoreRegister, 0), PushInt(1), Op(A::kStrictEquals),
                Branch(A::kIf, int(secondSize + 5)), secondTest, Op(A::kStrictEquals),
                Branch(A::kIf, int(5 + SizeOf(one))), Branch(A::kJump, int(SizeOf(one) + SizeOf(two)))},
               one, two, other});
}

// ---- importing ----

class ActionImport : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallActionFactory();
    ClearImportConstantPool();
  }
  void TearDown() override { ClearImportConstantPool(); }

  // The script texts of the container's actions, one line each; the
  // actions inside a block are indented by two blanks.
  static std::string Texts(CDorvoObj& parent, const std::string& indent = "") {
    std::string out;
    const CDorvoObjList& children = parent.GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      CDorvoObj* child = children.GetNext(pos);
      auto* action = dynamic_cast<CActionObj*>(child);
      if (!action) continue;
      out += indent + action->GetScriptText().ToUtf8() + "\n";
      out += Texts(*action, indent + "  ");
    }
    return out;
  }

  std::string Import(const Records& records) {
    CActionParentObj container;
    ImportActionList(records, &container);
    return Texts(container);
  }
};

struct SImportCase {
  const char* name;
  Records records;
  const char* script;
};

TEST_F(ActionImport, ExpressionsBecomeTheTextsOfTheActionsThatUseThem) {
  const SImportCase cases[] = {
      // a, b Add2, c Multiply: the sum binds looser than the product.
      {"sum then product", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kAdd2)}, Read("c"),
                                 {Op(A::kMultiply), Op(A::kSetVariable)}}),
       "r = (a+b)*c;"},
      {"product inside a sum", Join({{Var("r")}, Read("a"), Read("b"), Read("c"),
                                     {Op(A::kMultiply), Op(A::kAdd2), Op(A::kSetVariable)}}),
       "r = a+b*c;"},
      // A left operand of its operator's own precedence stands bare (long
      // sums stay flat); where a level joins several precedences it keeps
      // its parentheses.
      {"left-assoc subtract", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kSubtract)}, Read("c"),
                                    {Op(A::kSubtract), Op(A::kSetVariable)}}),
       "r = a-b-c;"},
      {"comparison under a shift", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kLess2)}, Read("c"),
                                         {Op(A::kBitLShift), Op(A::kSetVariable)}}),
       "r = (a<b)<<c;"},
      {"right operand at the same level", Join({{Var("r")}, Read("a"), Read("b"), Read("c"),
                                                {Op(A::kSubtract), Op(A::kSubtract), Op(A::kSetVariable)}}),
       "r = a-(b-c);"},
      // Pushed strings used as operands are quoted.
      {"string operands", {Var("r"), PushStrings({"a", "b"}), Op(A::kAdd2), Op(A::kSetVariable)},
       "r = \"a\"+\"b\";"},
      {"numeric string is a literal", {Var("r"), PushStrings({"12", "abc"}), Op(A::kAdd2), Op(A::kSetVariable)},
       "r = 12+\"abc\";"},
      {"older operators", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kStringEquals)}, Read("c"), Read("d"),
                                {Op(A::kStringLess), Op(A::kOr), Op(A::kSetVariable)}}),
       "r = a eq b||c lt d;"},
      {"not of a comparison", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kLess2), Op(A::kNot), Op(A::kSetVariable)}}),
       "r = !(a<b);"},
      // A step adds to the operand as a number: +a+1, never a+1, which
      // joins a text ("5"+1 is "51"). Stored back to what it read, it is
      // the step statement (x++), which compiles to the same actions.
      {"conversions and increment",
       Join({{Var("r")}, Read("a"), {Op(A::kToInteger), Op(A::kIncrement), Op(A::kSetVariable)}}), "r = (+int(a)+1);"},
      {"increment of another variable", Join({{Var("r")}, Read("a"), {Op(A::kIncrement), Op(A::kSetVariable)}}),
       "r = (+a+1);"},
      {"decrement of a sum", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kAdd2), Op(A::kDecrement), Op(A::kSetVariable)}}),
       "r = ((a+b)-1);"},
      {"variable incremented", Join({{Var("x")}, Read("x"), {Op(A::kIncrement), Op(A::kSetVariable)}}), "x++;"},
      {"variable decremented", Join({{Var("x")}, Read("x"), {Op(A::kDecrement), Op(A::kSetVariable)}}), "x--;"},
      {"path variable incremented", Join({{Var("/clip:n")}, Read("/clip:n"), {Op(A::kIncrement), Op(A::kSetVariable)}}),
       "_root.clip.n++;"},
      {"member incremented",
       Join({Read("o"), {PushStrings({"n"})}, Read("o"), {PushStrings({"n"}), Op(A::kGetMember), Op(A::kIncrement),
                                                        Op(A::kSetMember)}}),
       "o.n++;"},
      {"variable incremented after its value is taken",
       Join({{Var("r")}, Read("x"), {Var("x")}, Read("x"), {Op(A::kIncrement), Op(A::kSetVariable), Op(A::kSetVariable)}}),
       "r = x++;"},
      {"another variable's step is an assignment", Join({{Var("y")}, Read("x"), {Op(A::kIncrement), Op(A::kSetVariable)}}),
       "y = (+x+1);"},
      // The value of a string assignment stays a string.
      {"string value", {PushStrings({"s", "hello"}), Op(A::kSetVariable)}, "s = \"hello\";"},
      {"path variable", {PushStrings({"/clip:v", "1"}), Op(A::kSetVariable)}, "_root.clip.v = 1;"},
      {"read path variable", Join({{Var("r")}, Read("../a:b"), {Op(A::kSetVariable)}}), "r = _parent.a.b;"},
      {"computed name read through eval",
       Join({{Var("r")}, Read("a"), {PushStrings({"x"}), Op(A::kAdd2), Op(A::kGetVariable), Op(A::kSetVariable)}}),
       "r = eval(a+\"x\");"},
      // Members: a property by number (of the clip the path names, not of a
      // variable of that name), a computed member name.
      {"property by index", Join({{Var("r"), PushStrings({"/ball", "0"}), Op(A::kGetProperty), Op(A::kSetVariable)}}),
       "r = getProperty(\"/ball\", _x);"},
      {"computed member name",
       Join({{Var("r")}, Read("obj"), Read("a"), Read("b"), {Op(A::kAdd2), Op(A::kGetMember), Op(A::kSetVariable)}}),
       "r = obj[a+b];"},
      // An element by number is no property index; a name no identifier
      // can spell is given as a string.
      {"element by number", Join({{Var("r")}, Read("a"), {PushInt(0), Op(A::kGetMember), Op(A::kSetVariable)}}),
       "r = a[0];"},
      {"member of no identifier", Join({{Var("r")}, Read("a"), {PushStrings({"x y"}), Op(A::kGetMember), Op(A::kSetVariable)}}),
       "r = a[\"x y\"];"},
      {"member of a call result",
       {Var("r"), PushStrings({"0", "f"}), Op(A::kCallFunction), PushStrings({"x"}), Op(A::kGetMember), Op(A::kSetVariable)},
       "r = f().x;"},
      // Players read a hexadecimal index as none.
      {"property by a hexadecimal text",
       Join({{Var("r"), PushStrings({"/ball", "0x13"}), Op(A::kGetProperty), Op(A::kSetVariable)}}), "r = undefined;"},
      // A target mixing the two notations is read as a property of the
      // path the file gives (a variable read of it may find another clip).
      {"property of a mixed path",
       Join({{Var("r"), PushStrings({"_level0.a/child", "0"}), Op(A::kGetProperty), Op(A::kSetVariable)}}),
       "r = getProperty(\"_level0.a/child\", _x);"},
      {"set member", Join({Read("obj"), {PushStrings({"name", "v"}), Op(A::kSetMember)}}), "obj.name = \"v\";"},
      {"set property by index", {PushStrings({"/ball", "6", "50"}), Op(A::kSetProperty)}, "_root.ball._alpha = 50;"},
      {"set property by a fractional index", {PushStrings({"/ball", "6.5", "50"}), Op(A::kSetProperty)},
       "_root.ball._alpha = 50;"},
      // A computed index sets nothing, what the operands do still runs and
      // the script after it stays.
      {"set property by a computed index",
       Join({Read("ball"), Read("p"), {PushStrings({"50"}), Op(A::kSetProperty), PushStrings({"next"}), Op(A::kTrace)}}),
       "trace(\"next\");"},
      {"set property by a computed index to a call",
       Join({Read("ball"), Read("p"), {PushStrings({"0", "f"}), Op(A::kCallFunction), Op(A::kSetProperty)}}), "f();"},
      // Calls: arguments in order, counts read from the stack.
      // A call nothing takes still runs.
      {"function call", {PushStrings({"y", "x", "2", "f"}), Op(A::kCallFunction), Var("r"), Op(A::kStackSwap)},
       "f(\"x\",\"y\");"},
      // f(i++, 0): the old value waits on the stack while i takes i+1.
      {"increment used as a value",
       Join({{PushStrings({"0"})}, Read("i"), {Var("i")}, Read("i"), {Op(A::kIncrement), Op(A::kSetVariable)},
             {PushStrings({"2", "f"}), Op(A::kCallFunction), Op(A::kPop)}}),
       "f(i++,0);"},
      // The script takes isNaN and isFinite only with their argument.
      {"isFinite without its argument", {Var("r"), PushStrings({"0", "isFinite"}), Op(A::kCallFunction), Op(A::kSetVariable)},
       "r = isFinite(undefined);"},
      {"call result assigned",
       {Var("r"), PushStrings({"y", "x", "2", "f"}), Op(A::kCallFunction), Op(A::kSetVariable)}, "r = f(\"x\",\"y\");"},
      {"method call",
       Join({{Var("r"), PushStrings({"1", "1"})}, Read("o"), {PushStrings({"m"}), Op(A::kCallMethod), Op(A::kSetVariable)}}),
       "r = o.m(1);"},
      // The script reads Math.random(x) as its own random integer and refuses
      // a count its maths functions do not take: a call of the player's Math
      // with such arguments is written on "(Math)", the others as they are.
      {"player's Math with arguments the script's maths reads otherwise",
       Join({{Var("r"), PushStrings({"3", "2", "1", "3"})}, Read("Math"), {PushStrings({"random"}), Op(A::kCallMethod),
             Op(A::kSetVariable), Var("s"), PushStrings({"0"})}, Read("Math"), {PushStrings({"max"}),
             Op(A::kCallMethod), Op(A::kSetVariable), Var("t"), PushStrings({"1", "2", "2"})}, Read("Math"),
             {PushStrings({"floor"}), Op(A::kCallMethod), Op(A::kSetVariable), Var("u"), PushStrings({"1", "2", "2"})},
             Read("Math"), {PushStrings({"pow"}), Op(A::kCallMethod), Op(A::kSetVariable), Var("v"),
             PushStrings({"0"})}, Read("Math"), {PushStrings({"random"}), Op(A::kCallMethod), Op(A::kSetVariable)}}),
       "r = (Math).random(1,2,3);\ns = (Math).max();\nt = (Math).floor(2,1);\nu = Math.pow(2,1);\nv = Math.random();"},
      {"new without arguments", {Var("r"), PushStrings({"0", "Date"}), Op(A::kNewObject), Op(A::kSetVariable)},
       "r = new Date;"},
      // A method of the new object: the new stands in parentheses, else it
      // would make an object of the method.
      {"method of a new object without arguments",
       {Var("r"), PushStrings({"0", "0", "LoadVars"}), Op(A::kNewObject), PushStrings({"toString"}), Op(A::kCallMethod),
        Op(A::kSetVariable)},
       "r = (new LoadVars).toString();"},
      {"array literal", {Var("r"), PushStrings({"3", "2", "1", "3"}), Op(A::kInitArray), Op(A::kSetVariable)},
       "r = [1,2,3];"},
      {"object literal", {Var("r"), PushStrings({"a", "1", "b", "x", "2"}), Op(A::kInitObject), Op(A::kSetVariable)},
       "r = {b:\"x\",a:1};"},
      // The empty string has members too; NaN and the infinities are the
      // constants every version compiles to the number itself.
      {"member of the empty string", {Var("r"), PushStrings({"", "length"}), Op(A::kGetMember), Op(A::kSetVariable)},
       "r = (\"\").length;"},
      {"non-finite numbers",
       {Var("r"), PushDouble(std::numeric_limits<double>::quiet_NaN()), Op(A::kSetVariable), Var("s"),
        PushDouble(-std::numeric_limits<double>::infinity()), Op(A::kSetVariable), Var("t"),
        PushTyped(1, {0, 0, 0x80, 0x7F}), Op(A::kSetVariable)},
       "r = Number.NaN;\ns = Number.NEGATIVE_INFINITY;\nt = Number.POSITIVE_INFINITY;"},
      {"pushed values", {Var("r"), PushDouble(1.5), Op(A::kSetVariable), Var("s"), PushTyped(5, {1}),
                         Op(A::kSetVariable), Var("t"), PushTyped(2, {}), Op(A::kSetVariable), Var("u"), PushInt(-7),
                         Op(A::kSetVariable)},
       "r = 1.5;\ns = true;\nt = null;\nu = -7;"},
      // Registers: one digit, and more for numbers above 9 (outside
      // functions a register past the fifth never holds a value).
      {"registers", {PushInt(1), Register(A::kStoreRegister, 3), Op(A::kPop), Var("r"), PushTyped(4, {3}),
                     Op(A::kSetVariable), Var("s"), PushTyped(4, {12}), Op(A::kSetVariable)},
       "_t3 = 1;\nr = _t3;\ns = \"\";"},
      // Counts are read as players read them: a count past 32 bits is none.
      {"elements of a count past 32 bits",
       {PushStrings({"c", "b"}), PushDouble(4294967297.0), Op(A::kInitArray), Op(A::kTrace), Op(A::kTrace)},
       "trace([]);\ntrace(\"b\");"},
      {"arguments of a count past 32 bits",
       {PushStrings({"a"}), PushDouble(6442450944.0), PushStrings({"Object"}), Op(A::kNewObject), Op(A::kTrace),
        Op(A::kTrace)},
       "trace(new Object);\ntrace(\"a\");"},
      {"a fractional count", {PushStrings({"b", "a"}), PushDouble(1.75), PushStrings({"f"}), Op(A::kCallFunction), Op(A::kTrace)},
       "trace(f(\"a\"));"},
      // Values nothing uses leave no action.
      {"unused values", Join({Read("a"), Read("b"), {Op(A::kAdd2), PushStrings({"x"})}}), ""},
      {"if marker", Join({Read("a"), {WithData(A::kIf, {2, 0}), Op(A::kStop)}}), "// if/while/for?? a\nstop();"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string want = c.script;
    if (!want.empty()) want += "\n";
    EXPECT_EQ(Import(c.records), want);
    ClearImportConstantPool();
  }
}

TEST_F(ActionImport, FramesTargetsAndUrlsBecomeTheirActions) {
  const SImportCase cases[] = {
      {"goto counts frames from 1", {WithData(A::kGotoFrame, {4, 0}), Op(A::kPlay)}, "gotoAndStop(5);\nplay();"},
      {"next and previous", {Op(A::kNextFrame), Op(A::kPreviousFrame)}, "nextFrameAndStop();\nprevFrameAndStop();"},
      {"goto label", {WithData(A::kGoToLabel, {'e', 'n', 'd', 0})}, "gotoAndStop(\"end\");"},
      // A constant string with a path: the path is the target, the rest
      // the label.
      {"GotoFrame2 path and label", {PushStrings({"/clip:intro"}), WithData(A::kGotoFrame2, {1})},
       "_root.clip.gotoAndPlay(\"intro\");"},
      {"GotoFrame2 number", {PushStrings({"7"}), WithData(A::kGotoFrame2, {0})}, "gotoAndStop(7);"},
      {"GotoFrame2 expression", Join({Read("n"), {WithData(A::kGotoFrame2, {0})}}), "gotoAndStop(n);"},
      // An expression whose value is a constant string is the label.
      {"GotoFrame2 constant string", {PushStrings({"in", "tro"}), Op(A::kAdd2), WithData(A::kGotoFrame2, {0})},
       "gotoAndStop(\"intro\");"},
      {"fscommand", {GetURL("FSCommand:quit", "true")}, "fscommand(\"quit\",\"true\");"},
      {"load into a level", {GetURL("movie.swf", "_level3")}, "loadMovieNum(\"movie.swf\",3);"},
      {"unload a level", {GetURL("", "_level3")}, "unloadMovieNum(3);"},
      {"url in a window", {GetURL("http://a.b/", "_blank")}, "getURL(\"http://a.b/\", \"_blank\");"},
      {"drag constrained",
       {PushStrings({"1", "2", "3", "4", "1", "0", "/ball"}), Op(A::kStartDrag), Op(A::kEndDrag)},
       "_root.ball.startDrag(false, 1, 2, 3, 4);\nstopDrag();"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
  }
}

TEST_F(ActionImport, ConstantPoolEntriesAreStringsAndStayForLaterLists) {
  EXPECT_EQ(Import({ConstantPool({"v", "hi"}), PushTyped(8, {0}), PushTyped(9, {1, 0}), Op(A::kSetVariable)}),
            "v = \"hi\";\n");
  // The pool stays in force for the next list.
  EXPECT_EQ(Import({PushTyped(8, {0}), PushTyped(8, {1}), Op(A::kSetVariable)}), "v = \"hi\";\n");
  // An index past the pool reads nothing outside it: the value is undefined.
  EXPECT_EQ(Import({PushTyped(8, {0}), PushTyped(8, {200}), Op(A::kSetVariable)}), "v = NULL;\n");
  // A count larger than the entries present ends with the bytes.
  EXPECT_EQ(Import({WithData(A::kConstantPool, {0xFF, 0xFF, 'a', 0}), PushTyped(8, {0}), PushTyped(8, {1}),
                    Op(A::kSetVariable)}),
            "a = NULL;\n");
}

TEST_F(ActionImport, DamagedRecordsCreateNothingAndNeverReadPastTheirData) {
  const Records damaged[] = {
      {WithData(A::kGotoFrame, {4})},                        // frame cut
      {WithData(A::kPush, {7, 1, 2}), Op(A::kSetVariable)},  // integer cut
      {WithData(A::kPush, {6, 0, 0, 0, 0, 0, 0})},           // double cut
      {WithData(A::kPush, {0, 'a', 'b'})},                   // unterminated string
      {WithData(A::kPush, {4}), Op(A::kPop)},                // register missing
      {WithData(A::kPush, {99, 1, 2, 3})},                   // unknown type
      {WithData(A::kConstantPool, {5})},                     // count cut
      {WithData(A::kGetURL, {})},                            // no strings at all
      {Op(A::kSetVariable), Op(A::kSetMember), Op(A::kStartDrag), Op(A::kGetMember)},  // empty stack
      {PushStrings({"2000000000", "f"}), Op(A::kCallFunction)},  // a count beyond the stack
      {PushStrings({"-5", "f"}), Op(A::kCallFunction), Op(A::kPop)},
      {PushStrings({"1e300"}), Op(A::kInitObject), Op(A::kInitArray)},
      {PushStrings({"1", "1", "1"}), Op(A::kStartDrag)},  // constrained without a rectangle
      {WithData(A::kWaitForFrame, {1})},
      {Op(0xFF)},                                          // label record without a label
  };
  for (size_t i = 0; i < std::size(damaged); ++i) {
    SCOPED_TRACE(i);
    CActionParentObj container;
    ImportActionList(damaged[i], &container);
    SUCCEED();
  }
  // A cut GetURL still makes its action from what is there.
  EXPECT_EQ(Import({WithData(A::kGetURL, {'u', 0})}), "getURL(\"u\", \"\");\n");
}

TEST_F(ActionImport, FrameLoadedTestsHoldTheRecordsOfTheirBlock) {
  const SImportCase cases[] = {
      // Skip count 2: Play and Stop inside, the last Play after it.
      {"skip count", {WithData(A::kWaitForFrame, {9, 0, 2}), Op(A::kPlay), Op(A::kStop), Op(A::kPlay)},
       "if (frameLoaded(10)) {\n  play();\n  stop();\nplay();"},
      {"frame expression with a target", {PushStrings({"/clip:intro"}), WithData(A::kWaitForFrame2, {1}), Op(A::kStop),
                                          Op(A::kPlay)},
       "if (_root.clip.frameLoaded(\"intro\")) {\n  stop();\nplay();"},
      // A block never reaches past the block around it, and blocks that
      // end together close together.
      {"nested blocks", {WithData(A::kWaitForFrame, {0, 0, 3}), WithData(A::kWaitForFrame, {1, 0, 5}), Op(A::kStop),
                         Op(A::kPlay), Op(A::kNextFrame)},
       "if (frameLoaded(1)) {\n  if (frameLoaded(2)) {\n    stop();\n    play();\nnextFrameAndStop();"},
      {"block past the end", {WithData(A::kWaitForFrame, {0, 0, 200}), Op(A::kStop)}, "if (frameLoaded(1)) {\n  stop();"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
  }
}

// A long chain of additions builds ever longer texts: the list stops once
// its texts pass their cap, and what came before stays.
TEST_F(ActionImport, TextsOfOneListAreCapped) {
  Records records = {Op(A::kStop), Var("r"), Var("a")};
  for (int i = 0; i < 40000; ++i) {
    records.push_back(Var("b"));
    records.push_back(Op(A::kAdd2));
  }
  records.push_back(Op(A::kSetVariable));
  EXPECT_EQ(Import(records), "stop();\n");
}

TEST_F(ActionImport, FrameLabelsBecomeLabelActions) {
  EXPECT_EQ(Import({MakeFrameLabelRecord(CString(u"go"), false), Op(A::kStop)}), "setLabel(\"go\");\nstop();\n");
}

// Statements the compiler writes as records of their own come back as
// statements; branches come back as the blocks they were compiled from.
TEST_F(ActionImport, StatementsAndBranchesBecomeStatementsAndBlocks) {
  // Byte sizes: a pushed one-letter name 6, its read 7, an operator 1, a
  // branch 5.
  const SImportCase cases[] = {
      {"trace", {PushStrings({"hi"}), Op(A::kTrace)}, "trace(\"hi\");"},
      {"call whose value is dropped", {PushStrings({"y", "x", "2", "f"}), Op(A::kCallFunction), Op(A::kPop)},
       "f(\"x\",\"y\");"},
      {"dropped plain value makes nothing", Join({Read("a"), {Op(A::kPop)}}), ""},
      // A compiler may leave a call's value on the stack without a Pop: the
      // call stays where it ran, inside its block, before what follows.
      {"calls whose values nothing takes",
       Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 40), PushStrings({"x", "1", "f"}), Op(A::kCallFunction),
                         PushStrings({"y"}), Op(A::kTrace), PushStrings({"0"})},
             Read("o"), {PushStrings({"m"}), Op(A::kCallMethod), Op(A::kStop)}}),
       "if (a) {\n  f(\"x\");\n  trace(\"y\");\n  o.m();\nstop();"},
      {"local variable", {PushStrings({"v", "1"}), Op(A::kDefineLocal)}, "var v = 1;"},
      {"typeof and strict equality",
       Join({{Var("r")}, Read("a"), {Op(A::kTypeOf), PushStrings({"number"}), Op(A::kStrictEquals), Op(A::kSetVariable)}}),
       "r = typeof(a)===\"number\";"},
      {"if", Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 7), PushStrings({"y"}), Op(A::kTrace), Op(A::kStop)}}),
       "if (a) {\n  trace(\"y\");\nstop();"},
      {"if of a negated comparison",
       Join({Read("a"), Read("b"), {Op(A::kLess2), Op(A::kNot), Branch(A::kIf, 1), Op(A::kStop)}}),
       "if (a<b) {\n  stop();"},
      {"if and else",
       Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 12), PushStrings({"y"}), Op(A::kTrace), Branch(A::kJump, 7),
                         PushStrings({"n"}), Op(A::kTrace), Op(A::kPlay)}}),
       "if (a) {\n  trace(\"y\");\n  else {\n  trace(\"n\");\nplay();"},
      // An else branch that is nothing but another test is an else-if, so
      // that a long chain stays as flat as it was written.
      {"else holding only an if",
       Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 12), PushStrings({"y"}), Op(A::kTrace), Branch(A::kJump, 32)},
             Read("b"), {Op(A::kNot), Branch(A::kIf, 12), PushStrings({"n"}), Op(A::kTrace), Branch(A::kJump, 7),
                         PushStrings({"z"}), Op(A::kTrace), Op(A::kPlay)}}),
       "if (a) {\n  trace(\"y\");\n  else if (b) {\n  trace(\"n\");\n  else {\n  trace(\"z\");\nplay();"},
      // An else branch with more than the test stays a block.
      {"else holding an if and more",
       Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 12), PushStrings({"y"}), Op(A::kTrace), Branch(A::kJump, 15)},
             Read("b"), {Op(A::kNot), Branch(A::kIf, 1), Op(A::kStop), Op(A::kNextFrame), Op(A::kPlay)}}),
       "if (a) {\n  trace(\"y\");\n  else {\n  if (b) {\n    stop();\n  nextFrameAndStop();\nplay();"},
      // i = 0; while (i < 3) i++: the jump back to the test closes the loop.
      {"while", Join({Read("i"), {PushStrings({"3"}), Op(A::kLess2), Op(A::kNot), Branch(A::kIf, 20), Var("i")},
                      Read("i"), {Op(A::kIncrement), Op(A::kSetVariable), Branch(A::kJump, -40)}}),
       "while (i<3) {\n  i++;"},
      {"break and continue",
       Join({Read("i"), {Op(A::kNot), Branch(A::kIf, 15), Branch(A::kJump, 10), Branch(A::kJump, -23),
                         Branch(A::kJump, -28)}}),
       "while (i) {\n  break;\n  continue;"},
      // A loop whose test follows a statement of the loop is no while.
      {"jump back past an action stays flat",
       Join({{Op(A::kStop)}, Read("i"), {Op(A::kNot), Branch(A::kIf, 5), Branch(A::kJump, -19)}}),
       "stop();\nif (i) {"},
      {"and", Join({{Var("r")}, Read("a"), {Op(A::kPushDuplicate), Op(A::kNot), Branch(A::kIf, 8), Op(A::kPop)},
                    Read("b"), {Op(A::kSetVariable)}}),
       "r = a&&b;"},
      {"or", Join({{Var("r")}, Read("a"), {Op(A::kPushDuplicate), Branch(A::kIf, 8), Op(A::kPop)}, Read("b"),
                   {Op(A::kSetVariable)}}),
       "r = a||b;"},
      // A branch into the middle of a record, or out of the list, stays a
      // marker.
      {"branch into a record", Join({Read("a"), {Branch(A::kIf, 2), PushStrings({"y"}), Op(A::kTrace)}}),
       "// if/while/for?? a\ntrace(\"y\");"},
      {"branch out of the list", Join({Read("a"), {Branch(A::kIf, 400), Op(A::kStop)}}),
       "// if/while/for?? a\nstop();"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), c.script[0] ? std::string(c.script) + "\n" : std::string());
  }
}

TEST_F(ActionImport, FunctionsLoopsAndBlocksAreRebuiltFromTheirRecords) {
  const Records loopBody = Join({Read("k"), {Op(A::kTrace)}});
  const Records loopAssign = {WithData(A::kPush, {0, 'k', 0, 4, 0}), Op(A::kSetVariable)};
  const Records loopTest = {Register(A::kStoreRegister, 0), PushTyped(2, {}), Op(A::kEquals2),
                            Branch(A::kIf, int(SizeOf(loopAssign) + SizeOf(loopBody) + 5))};
  const Records forIn = Join({Read("o"), {Op(A::kEnumerate2)}, loopTest, loopAssign, loopBody,
                              {Branch(A::kJump, -int(SizeOf(loopTest) + SizeOf(loopAssign) + SizeOf(loopBody) + 5))}});
  const Records withBody = Join({Read("x"), {Op(A::kTrace)}});
  std::vector<BYTE> withData;
  AddU16(withData, SizeOf(withBody));
  const Records tryBody = {PushStrings({"x"}), Op(A::kThrow)};
  const Records catchBody = Join({Read("e"), {Op(A::kTrace)}});
  const Records finallyBody = {PushStrings({"f"}), Op(A::kTrace)};
  std::vector<BYTE> tryData{3};
  for (const Records* r : {&tryBody, &catchBody, &finallyBody}) AddU16(tryData, SizeOf(*r));
  AddString(tryData, "e");
  const Records doBody = Join({{Var("i")}, Read("i"), {Op(A::kIncrement), Op(A::kSetVariable)}, Read("i"),
                               {PushInt(3), Op(A::kLess2)}});
  const SImportCase cases[] = {
      {"named function and its return", Function("f", {"a"}, Join({Read("a"), {Op(A::kReturn)}})),
       "function f(a) {\n    return a;\n};"},
      {"function value",
       Join({{Var("g")}, Function("", {}, {PushStrings({"hi"}), Op(A::kTrace)}), {Op(A::kSetVariable)}}),
       "g = function () {\n    trace(\"hi\");\n};"},
      // Registers: the preloaded this, a parameter, a local declared where
      // it is first stored.
      {"registers of a function",
       Function2("f", 0x01, {{2, "x"}},
                 {PushTyped(4, {2}), Register(A::kStoreRegister, 3), Op(A::kPop), PushTyped(4, {1}),
                  PushStrings({"p"}), PushTyped(4, {3}), Op(A::kSetMember)}),
       "function f(x) {\n    var _t3 = x;\n    this.p = _t3;\n};"},
      // if (x == r++): the test reads the register's old value, which waits
      // on the stack while the register takes one more.
      {"register increment used as a value",
       Function2("f", 0, {{1, "x"}},
                 {PushInt(0), Register(A::kStoreRegister, 2), Op(A::kPop), PushTyped(4, {1}), PushTyped(4, {2}),
                  PushTyped(4, {2}), Op(A::kIncrement), Register(A::kStoreRegister, 2), Op(A::kPop),
                  Op(A::kEquals2), Op(A::kTrace)}),
       "function f(x) {\n    var _t2 = 0;\n    trace(x==_t2++);\n};"},
      {"for-in", forIn, "for (k in o) {\n  trace(k);"},
      {"tellTarget", {WithData(A::kSetTarget, {'m', 'c', 0}), Op(A::kStop), WithData(A::kSetTarget, {0}), Op(A::kPlay)},
       "tellTarget (\"mc\") {\n    stop();\n};\nplay();"},
      // A tellTarget inside another saves the target and gives it back at
      // its end; the outer block goes on.
      {"nested tellTarget",
       {WithData(A::kSetTarget, {'a', 0}), Op(A::kStop), PushStrings({"", "11"}), Op(A::kGetProperty),
        WithData(A::kSetTarget, {'b', 0}), Op(A::kPlay), WithData(A::kSetTarget, {0}), Op(A::kSetTarget2),
        Op(A::kNextFrame), WithData(A::kSetTarget, {0})},
       "tellTarget (\"a\") {\n    stop();\n    tellTarget (\"b\") {\n    play();\n};\n    nextFrameAndStop();\n};"},
      // tellTarget("") inside: the own timeline right after the saved
      // target is a block of its own, not the end of the outer one.
      {"nested tellTarget of the own timeline",
       {WithData(A::kSetTarget, {'a', 0}), Op(A::kStop), PushStrings({"", "11"}), Op(A::kGetProperty),
        WithData(A::kSetTarget, {0}), Op(A::kPlay), WithData(A::kSetTarget, {0}), Op(A::kSetTarget2),
        Op(A::kNextFrame), WithData(A::kSetTarget, {0})},
       "tellTarget (\"a\") {\n    stop();\n    tellTarget (\"\") {\n    play();\n};\n    nextFrameAndStop();\n};"},
      {"with", Join({Read("o"), {WithData(A::kWith, withData)}, withBody}), "with (o) {\n    trace(x);\n};"},
      {"try, catch and finally", Join({{WithData(A::kTry, tryData)}, tryBody, catchBody, finallyBody}),
       "try {\n    throw \"x\";\n} catch (e) {\n    trace(e);\n} finally {\n    trace(\"f\");\n};"},
      {"do-while", Join({doBody, {Branch(A::kIf, -int(SizeOf(doBody) + 5))}}), "do {\n    i++;\n} while (i<3);"},
      {"conditional value",
       Join({{Var("r")}, Read("c"), {Branch(A::kIf, int(SizeOf({PushStrings({"b"})}) + 5)), PushStrings({"b"}),
                                     Branch(A::kJump, int(SizeOf({PushStrings({"a"})}))), PushStrings({"a"}),
                                     Op(A::kSetVariable)}}),
       "r = (c ? \"a\" : \"b\");"},
      // A register stored inside an expression is declared at the
      // function's start.
      {"register stored in an expression",
       Function2("f", 0, {}, {PushStrings({"p", "v"}), Register(A::kStoreRegister, 1), Op(A::kSetVariable)}),
       "function f() {\n    var _t1;\n    p = (_t1 = \"v\");\n};"},
      // The old value stays below while the new one is stored: r = i++,
      // whose value is read before the store.
      {"register incremented after its value is taken",
       Function2("f", 0, {{1, "i"}},
                 {Var("r"), PushTyped(4, {1}), PushTyped(4, {1}), Op(A::kIncrement), Register(A::kStoreRegister, 1),
                  Op(A::kPop), Op(A::kSetVariable), Var("s"), PushTyped(4, {1}), PushTyped(4, {1}), PushTyped(4, {1}),
                  Op(A::kDecrement), Register(A::kStoreRegister, 1), Op(A::kPop), Op(A::kEquals2),
                  Op(A::kSetVariable)}),
       "function f(i) {\n    r = i++;\n    s = i==i--;\n};"},
      // A parameter kept in a register answers no lookup by name: where
      // the body looks its name up (by the name, a computed name, or in a
      // nested function), the parameter takes another name.
      {"register parameter and a read by its name",
       Function2("f", 0, {{1, "p"}, {2, "q"}}, Join({{PushTyped(4, {1}), Op(A::kTrace)}, Read("p"), {Op(A::kTrace)},
                                                   {PushTyped(4, {2}), Op(A::kTrace)}})),
       "function f(p_1,q) {\n    trace(p_1);\n    trace(p);\n    trace(q);\n};"},
      {"register parameter and a computed lookup",
       Function2("f", 0, {{1, "p"}}, {PushStrings({"p", ""}), Op(A::kAdd2), Op(A::kGetVariable), Op(A::kTrace),
                                      PushTyped(4, {1}), Op(A::kTrace)}),
       "function f(p_1) {\n    trace(eval(\"p\"+\"\"));\n    trace(p_1);\n};"},
      {"register parameter read by name in a nested function",
       Function2("f", 0, {{1, "p"}}, Join({Function("g", {}, Join({Read("p.x"), {Op(A::kTrace)}})),
                                          {PushTyped(4, {1}), Op(A::kTrace)}})),
       "function f(p_1) {\n    function g() {\n    trace(p.x);\n};\n    trace(p_1);\n};"},
      {"register parameter whose new name a lookup uses",
       Function2("f", 0, {{1, "p"}}, Join({Read("p"), Read("p_1"), {Op(A::kAdd2), Op(A::kTrace)},
                                          {PushTyped(4, {1}), Op(A::kTrace)}})),
       "function f(p_1_) {\n    trace(p+p_1);\n    trace(p_1_);\n};"},
      // A register's step as a statement, and with its new value taken.
      {"register stepped",
       Function2("f", 0, {{1, "i"}},
                 {PushTyped(4, {1}), Op(A::kIncrement), Register(A::kStoreRegister, 1), Op(A::kPop), Var("s"),
                  PushTyped(4, {1}), Op(A::kDecrement), Register(A::kStoreRegister, 1), Op(A::kSetVariable)}),
       "function f(i) {\n    i++;\n    s = (--i);\n};"},
      {"names no reference can spell",
       {Var("r"), PushStrings({"/"}), Op(A::kGetVariable), Op(A::kSetVariable), PushStrings({"NaN", "x"}),
        Op(A::kSetVariable), PushStrings({"n"}), Register(A::kStoreRegister, 1), Op(A::kPop), Var("s"),
        PushTyped(4, {1}), Op(A::kGetVariable), Op(A::kSetVariable)},
       "r = eval(\"/\");\nset(\"NaN\", \"x\");\n_t1 = \"n\";\ns = eval(_t1);"},
      {"method of a string", {Var("r"), PushStrings({"0", "abc", "toUpperCase"}), Op(A::kCallMethod), Op(A::kSetVariable)},
       "r = (\"abc\").toUpperCase();"},
      {"string as a condition", {PushStrings({""}), Op(A::kNot), Branch(A::kIf, 1), Op(A::kStop)},
       "if (!!\"\") {\n  stop();"},
      // A jump past the loop's jump back from an if's body is a break, not
      // the way round an else branch.
      {"break out of an if in a loop", BreakInLoop(), "while (i<3) {\n  if (a) {\n    stop();\n    break;\n  play();"},
      // A for loop keeps its update in its header (a continue goes there);
      // a switch its cases, fall-through, breaks and default.
      // An if that is all of an else branch continues the chain as "else
      // if", one level deep however long the chain is.
      {"else if", ElseIfChain(), "if (a) {\n  play();\n  else if (b) {\n  stop();\n  else {\n  nextFrameAndStop();"},
      {"for loop", ForLoop(), "i = 0;\nfor (; i<3; i++) {\n  stop();"},
      {"switch", Switch(),
       "switch (v) {\ncase 1:\n    play();\ncase 2:\n    stop();\n    break;\ndefault:\n    nextFrameAndStop();\n};"},
      {"new of a method",
       Join({{Var("r"), PushInt(0)}, Read("o"), {PushStrings({"C"}), Op(A::kNewMethod), Op(A::kSetVariable)}}),
       "r = new o.C();"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
    ClearImportConstantPool();
  }
}

// Before SWF 5 every value is a text and numbers are pushed as texts; from
// SWF 5 a pushed text is a text ("5"+1 joins), written as a number only
// where the action converts it anyway.
TEST_F(ActionImport, PushedTextsThatReadAsNumbersStayTextsFromSwf5) {
  const Records records = {Var("x"), PushStrings({"5"}), Op(A::kSetVariable), Var("y"), PushStrings({"5", "1"}),
                           Op(A::kAdd2), Op(A::kSetVariable), Var("z"), PushStrings({"7", "2"}), Op(A::kSubtract),
                           Op(A::kSetVariable), Var("w"), PushStrings({"5"}), Op(A::kIncrement), Op(A::kSetVariable),
                           Var("c"), PushStrings({"65"}), Op(A::kAsciiToChar), Op(A::kSetVariable), Var("e"),
                           PushStrings({"abc", "1", "2"}), Op(A::kStringExtract), Op(A::kSetVariable)};
  const struct {
    int version;
    const char* script;
  } cases[] = {
      {4, "x = 5;\ny = 5+1;\nz = 7-2;\nw = (+5+1);\nc = chr(65);\ne = substring(\"abc\",1,2);\n"},
      {6, "x = \"5\";\ny = \"5\"+\"1\";\nz = 7-2;\nw = (+5+1);\nc = chr(65);\ne = substring(\"abc\",1,2);\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SetImportFileVersion(c.version);
    EXPECT_EQ(Import(records), c.script);
  }
}

// Stack copies and swaps, clip and URL actions, calls and inheritance, and
// a break or continue that leaves a with body for its loop.
// Below SWF 5 the names this, _root, _parent and _global are variables
// like any other: read by name they stay variable reads, from SWF 5 they
// are the script's words for the timelines.
TEST_F(ActionImport, TimelineWordsOfAnSwf4FileStayVariables) {
  const Records records = Join({Read("this"), {Op(A::kTrace)}, Read("_root"), {Op(A::kTrace)}, Read("a"), {Op(A::kTrace)}});
  SetImportFileVersion(4);
  EXPECT_EQ(Import(records), "trace(eval(\"this\"));\ntrace(eval(\"_root\"));\ntrace(a);\n");
  // So are names with dots (only slashes and colons make paths there).
  const Records dotted = Join({Read("_root.mc.v"), {Op(A::kTrace)}, Read("../mc:v"), {Op(A::kTrace)}, {Var("a.b"),
                               PushStrings({"1"}), Op(A::kSetVariable)}});
  EXPECT_EQ(Import(dotted), "trace(eval(\"_root.mc.v\"));\ntrace(_parent.mc.v);\nset(\"a.b\", 1);\n");
  SetImportFileVersion(6);
  EXPECT_EQ(Import(records), "trace(this);\ntrace(_root);\ntrace(a);\n");
  EXPECT_EQ(Import(dotted), "trace(_root.mc.v);\ntrace(_parent.mc.v);\nset(\"a.b\", \"1\");\n");
  // A new file starts without a version.
  SetImportFileVersion(4);
  ClearImportConstantPool();
  EXPECT_EQ(Import(records), "trace(this);\ntrace(_root);\ntrace(a);\n");
}

// A variable spelled as a name the compiler reads as its own (the root's
// player version, the compile-time version, and below SWF 7 any spelling
// of these and of this, as names compare there) stays a read or a store of
// that variable.
TEST_F(ActionImport, VariablesNamedAsTheCompilersOwnNamesStayVariables) {
  const Records records = Join({Read("THIS"), {Op(A::kTrace)}, Read("$version"), {Op(A::kTrace)}, Read("$Export"),
                                {Op(A::kTrace)}, Read("This"), {Op(A::kTrace)}, {Var("$version"), PushStrings({"1"}),
                                Op(A::kSetVariable)}});
  SetImportFileVersion(6);
  EXPECT_EQ(Import(records), "trace(eval(\"THIS\"));\ntrace(eval(\"$version\"));\ntrace(eval(\"$Export\"));\n"
                             "trace(eval(\"This\"));\nset(\"$version\", \"1\");\n");
  // From SWF 7 the compiler's names are spelled one way only.
  SetImportFileVersion(7);
  EXPECT_EQ(Import(records), "trace(THIS);\ntrace(eval(\"$version\"));\ntrace($Export);\ntrace(This);\n"
                             "set(\"$version\", \"1\");\n");
}

// From SWF 5 a load into a clip a value names is the script's loadMovie or
// loadVariables with the target as a value: a told target's loadMovie(url)
// calls that function without one, which loads nothing. The told-target
// form stays for SWF 4, for a method (the function takes none) and for the
// own timeline (the empty target).
TEST_F(ActionImport, LoadsIntoAClipTakeTheirTargetAsAValueFromSwf5) {
  struct SCase {
    const char* name;
    int version;
    Records records;
    const char* script;
  };
  const SCase cases[] = {
      {"movie", 6, Join({Read("u"), Read("mc"), {WithData(A::kGetURL2, {0x40})}}), "loadMovie(u, mc);"},
      {"variables", 5, Join({Read("u"), {PushStrings({"/clip"}), WithData(A::kGetURL2, {0xC0})}}),
       "loadVariables(u, \"/clip\");"},
      {"with a method", 6, Join({Read("u"), Read("mc"), {WithData(A::kGetURL2, {0x42})}}),
       "tellTarget (mc) {\n    loadMovie(u, \"POST\");\n};"},
      {"own timeline", 6, Join({Read("u"), {PushStrings({""}), WithData(A::kGetURL2, {0x40})}}),
       "tellTarget (\"\") {\n    loadMovie(u);\n};"},
      {"SWF 4", 4, Join({Read("u"), {PushStrings({"mc"}), WithData(A::kGetURL2, {0x40})}}),
       "tellTarget (\"mc\") {\n    loadMovie(u);\n};"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetImportFileVersion(c.version);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
  }
}

// A property number given as a text: from SWF 6 on the player reads "0x"
// as hexadecimal and a leading 0 as octal; before, a hexadecimal text is
// no number and "013" is 13.
TEST_F(ActionImport, PropertyNumberTextsAreReadAsTheFilesPlayerReadsThem) {
  const struct {
    int version;
    const char* index;
    const char* script;
  } cases[] = {
      {6, "013", "r = getProperty(\"/ball\", _target);\n"},
      {6, "0x13", "r = getProperty(\"/ball\", _quality);\n"},
      {6, "019", "r = getProperty(\"/ball\", _quality);\n"},
      {15, "010", "r = getProperty(\"/ball\", _width);\n"},
      {5, "013", "r = getProperty(\"/ball\", _name);\n"},
      {5, "0x13", "r = undefined;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " in SWF " + std::to_string(c.version));
    SetImportFileVersion(c.version);
    EXPECT_EQ(Import(Join({{Var("r"), PushStrings({"/ball", c.index}), Op(A::kGetProperty), Op(A::kSetVariable)}})),
              c.script);
  }
  ClearImportConstantPool();
}

// The SWF 4 equality, less, and and or work on numbers: in a later file they are
// written so that both sides convert, the top one first where the operands
// are plain.
TEST_F(ActionImport, Swf4EqualityOfALaterFileComparesNumbers) {
  const Records plain = Join({Read("a"), Read("b"), {Op(A::kEquals), Op(A::kTrace)}});
  const Records call = Join({Read("a"), {PushStrings({"0", "f"}), Op(A::kCallFunction), Op(A::kEquals), Op(A::kTrace)}});
  const Records later = Join({Read("a"), Read("b"), {Op(A::kEquals2), Op(A::kTrace)}});
  SetImportFileVersion(5);
  EXPECT_EQ(Import(plain), "trace(b-0==a-0);\n");
  EXPECT_EQ(Import(call), "trace(a-0==f()-0);\n");
  EXPECT_EQ(Import(later), "trace(a==b);\n");
  EXPECT_EQ(Import(Join({Read("a"), Read("b"), {Op(A::kAnd), Op(A::kTrace)}})), "trace(!((b|0)==0|(a|0)==0));\n");
  EXPECT_EQ(Import(Join({Read("a"), Read("b"), {Op(A::kOr), Op(A::kTrace)}})), "trace(!((b|0)==0&(a|0)==0));\n");
  EXPECT_EQ(Import(Join({Read("a"), Read("b"), {Op(A::kLess), Op(A::kTrace)}})), "trace(a-0<b-0==true);\n");
  EXPECT_EQ(Import({PushStrings({"Infinity"}), PushDouble(std::numeric_limits<double>::infinity()), Op(A::kEquals), Op(A::kTrace)}),
            "trace(Number.POSITIVE_INFINITY-0==\"Infinity\"-0);\n");
  // An SWF 5 player skips the strict equality: the trace takes its top operand.
  const Records strict = Join({Read("a"), Read("b"), {Op(A::kStrictEquals), Op(A::kTrace)}});
  EXPECT_EQ(Import(strict), "trace(b);\n");
  SetImportFileVersion(6);
  EXPECT_EQ(Import(strict), "trace(a===b);\n");
  SetImportFileVersion(5);
  const Records length = Join({Read("a"), {Op(A::kStringLength), Op(A::kTrace)}});
  EXPECT_EQ(Import(length), "trace(String(a).length);\n");
  // Both extracts are substring(), which compiles to the character-counting one.
  for (const auto code : {A::kStringExtract, A::kMBStringExtract})
    EXPECT_EQ(Import(Join({Read("a"), Read("b"), Read("c"), {Op(code), Op(A::kTrace)}})), "trace(substring(a,b,c));\n");
  SetImportFileVersion(4);
  EXPECT_EQ(Import(plain), "trace(a==b);\n");
  EXPECT_EQ(Import(length), "trace(length(a));\n");
  // Its equality and less compare numbers, also of texts.
  EXPECT_EQ(Import({PushStrings({"b", "a"}), Op(A::kEquals), Op(A::kTrace)}), "trace(\"b\"-0==\"a\"-0);\n");
  EXPECT_EQ(Import(Join({Read("x"), {PushStrings({"abc"}), Op(A::kLess), Op(A::kTrace)}})), "trace(x<\"abc\"-0);\n");
  // In an SWF 4 file and and or give 1 or 0 whichever operand decides,
  // where an SWF 4 script's && and || give the deciding operand itself.
  EXPECT_EQ(Import(Join({Read("a"), Read("b"), {Op(A::kAnd), Op(A::kTrace)}})), "trace((a&&b?1:0));\n");
  EXPECT_EQ(Import(Join({Read("a"), Read("b"), {Op(A::kOr)}, Read("c"), {Op(A::kOr), Op(A::kTrace)}})),
            "trace(((a||b?1:0)||c?1:0));\n");
  ClearImportConstantPool();
}

// Before SWF 6 the player reads a file's texts in the ANSI code page, one
// letter a byte, also where the bytes happen to form UTF-8: the imported
// text keeps that reading (and its length); from SWF 6 texts are UTF-8.
TEST_F(ActionImport, TextsOfFilesBeforeSwf6AreReadInTheCodePage) {
  struct Case {
    int version;
    const char* script;
    const char* length;
  };
  const Case cases[] = {
      {4, "trace(\"h\xC3\x83\xC2\xA9llo\");\n", "6"},
      {5, "trace(\"h\xC3\x83\xC2\xA9llo\");\n", "6"},
      {6, "trace(\"h\xC3\xA9llo\");\n", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SetImportFileVersion(c.version);
    EXPECT_EQ(Import({PushStrings({"h\xC3\xA9llo"}), Op(A::kTrace)}), c.script);
    // Exported again for its version, the text has the length the player
    // gave the file's text.
    const std::string length = Import({PushStrings({"h\xC3\xA9llo"}), Op(A::kStringLength), Op(A::kTrace)});
    EXPECT_EQ(kovrin::test::RunActionScript(CString::FromUtf8(length), c.version, "import_code_page"), c.length) << length;
  }
  ClearImportConstantPool();
}

TEST_F(ActionImport, CopiesClipActionsAndJumpsOutOfBodiesBecomeScript) {
  // while (i) { with (o) { break or continue } }: the with body lies
  // between bytes 25 and 30, the loop ends at 35.
  auto loopWith = [](int jumpDelta) {
    std::vector<BYTE> size;
    AddU16(size, 5);
    return Join({Read("i"), {Op(A::kNot), Branch(A::kIf, 22)}, Read("o"),
                 {WithData(A::kWith, size), Branch(A::kJump, jumpDelta), Branch(A::kJump, -35)}});
  };
  const SImportCase cases[] = {
      {"copy of a plain value", Join({{Var("r")}, Read("a"), {Op(A::kPushDuplicate), Op(A::kAdd2), Op(A::kSetVariable)}}),
       "r = a+a;"},
      {"swapped values", Join({{Var("r")}, Read("a"), Read("b"), {Op(A::kStackSwap), Op(A::kSubtract), Op(A::kSetVariable)}}),
       "r = b-a;"},
      {"duplicateMovieClip", {PushStrings({"mc", "copy"}), PushInt(16385), Op(A::kCloneSprite)},
       "duplicateMovieClip(\"mc\", \"copy\", 1);"},
      {"removeMovieClip", {PushStrings({"copy"}), Op(A::kRemoveSprite)}, "removeMovieClip(\"copy\");"},
      {"call", {PushInt(3), Op(A::kCall)}, "call(3);"},
      {"getURL of expressions", Join({Read("u"), Read("w"), {WithData(A::kGetURL2, {2})}}), "getURL(u, w, \"POST\");"},
      {"variables into a level", Join({Read("u"), {PushStrings({"_level1"}), WithData(A::kGetURL2, {0x80})}}),
       "loadVariablesNum(u, 1);"},
      {"variables into a computed level", Join({Read("u"), Read("w"), {WithData(A::kGetURL2, {0x80})}}),
       "loadVariablesNum(u, w);"},
      {"movie into a clip", Join({Read("u"), {PushStrings({"mc"}), WithData(A::kGetURL2, {0x41})}}),
       "tellTarget (\"mc\") {\n    loadMovie(u, \"GET\");\n};"},
      {"extends", Join({Read("A"), Read("B"), {Op(A::kExtends)}}),
       "A.prototype = new Object();\nA.prototype.__proto__ = B.prototype;\nA.prototype.__constructor__ = B;\n"
       "ASSetPropFlags(A.prototype, \"__constructor__\", 1);"},
      // A cast works out the class, then the object, each once.
      {"cast", Join({{Var("r")}, Read("C"), {PushStrings({"0", "f"}), Op(A::kCallFunction), Op(A::kCastOp), Op(A::kSetVariable)}}),
       "r = (function (o, c) { return o instanceof c ? o : null; })(f(), C);"},
      // A frame's script may not return a value: the value runs first when
      // it does something.
      {"return of a frame", {PushStrings({"x"}), Op(A::kReturn)}, "return;"},
      {"return of a call in a frame", {PushStrings({"0", "f"}), Op(A::kCallFunction), Op(A::kReturn)},
       "f();\nreturn;"},
      {"nothing after a return", Function("f", {}, {PushStrings({"r"}), Op(A::kReturn), PushStrings({"x"}), Op(A::kTrace)}),
       "function f() {\n    return \"r\";\n};"},
      // Names the script keeps for itself are reached through eval.
      {"variable named variable", Join({{Var("r")}, Read("variable"), {Op(A::kSetVariable)}}),
       "r = eval(\"variable\");"},
      {"property of a clip named variable",
       {Var("r"), PushStrings({"variable"}), PushInt(0), Op(A::kGetProperty), Op(A::kSetVariable)},
       "r = getProperty(\"variable\", _x);"},
      {"element of an element",
       Join({{Var("r")}, Read("a"), Read("i"), {Op(A::kGetMember), PushInt(0), Op(A::kGetMember), Op(A::kSetVariable)}}),
       "r = a[i][0];"},
      {"assignment to _global", {PushStrings({"_global", "d"}), Op(A::kSetVariable)}, "set(\"_global\", \"d\");"},
      {"break out of a with body", loopWith(5), "while (i) {\n  with (o) {\n    break;\n};"},
      {"continue out of a with body", loopWith(-30), "while (i) {\n  with (o) {\n    continue;\n};"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
  }
}

// while (condition) body, as compilers lay it out.
Records WhileLoop(const Records& condition, const Records& body) {
  const Records test = Join({condition, {Op(A::kNot), Branch(A::kIf, int(SizeOf(body)) + 5)}});
  return Join({test, body, {Branch(A::kJump, -int(SizeOf(test) + SizeOf(body) + 5))}});
}

// Each run of a list, and each call of a function, starts with empty
// registers, which read as the empty text; the script's variables that
// stand for them keep their values from one run to the next, so a read
// that no store can have come before is written as that text.
TEST_F(ActionImport, ARegisterNoStoreCanHaveSetReadsAsTheEmptyText) {
  const Records traceR0 = {PushStrings({"r = "}), PushTyped(4, {0}), Op(A::kAdd2), Op(A::kTrace)};
  const Records store42 = {PushInt(42), Register(A::kStoreRegister, 0), Op(A::kPop)};
  const SImportCase cases[] = {
      {"before and after the store", Join({traceR0, store42, traceR0}),
       "trace(\"r = \"+\"\");\n_t0 = 42;\ntrace(\"r = \"+_t0);"},
      {"never stored", Join({traceR0, traceR0}), "trace(\"r = \"+\"\");\ntrace(\"r = \"+\"\");"},
      // A loop may bring a later store round to the read.
      {"stored later in a loop around the read", WhileLoop(Read("i"), Join({traceR0, store42})),
       "while (i) {\n  trace(\"r = \"+_t0);\n  _t0 = 42;"},
      {"a loop that ends before the read", Join({WhileLoop(Read("i"), store42), traceR0}),
       "while (i) {\n  _t0 = 42;\ntrace(\"r = \"+_t0);"},
      // A function's registers are its own: the list's stores do not
      // reach them, and its parameters are set when it starts.
      {"in a function", Join({store42, Function2("f", 0, {{1, "x"}}, Join({traceR0, {PushTyped(4, {1}), Op(A::kTrace)}})),
                              traceR0}),
       "_t0 = 42;\nfunction f(x) {\n    trace(\"r = \"+\"\");\n    trace(x);\n};\ntrace(\"r = \"+_t0);"},
      // The second form keeps every register, the first only five.
      {"a high register of the second form",
       Function2("f", 0, {}, {PushInt(1), Register(A::kStoreRegister, 12), Op(A::kPop), PushTyped(4, {12}), Op(A::kTrace)}),
       "function f() {\n    var _t12 = 1;\n    trace(_t12);\n};"},
      {"a high register of the first form",
       Function("f", {}, {PushInt(1), Register(A::kStoreRegister, 12), Op(A::kPop), PushTyped(4, {12}), Op(A::kTrace)}),
       "function f() {\n    var _t12 = 1;\n    trace(\"\");\n};"},
  };
  for (const SImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.records), std::string(c.script) + "\n");
  }
}

// Functions nested far deeper than any script are read without running
// out of stack: the registers of the deepest bodies are left as they are.
TEST_F(ActionImport, DeeplyNestedFunctionsEndTheRegisterPassWithinTheStack) {
  Records body = {PushTyped(4, {0}), Op(A::kTrace)};
  for (int i = 0; i < 5000; ++i) body = Function("", {}, body);
  std::string text;
  ASSERT_TRUE(test_support::RunOnStackOf(size_t(1) << 20, [&] { text = Import(body); }));
  EXPECT_EQ(text, "");
}

// Each function that renames a parameter imports its body again, and with
// it the functions inside: nested so, they stop renaming after a bounded
// number of imports instead of doubling the work at every level.
TEST_F(ActionImport, NestedFunctionsRenamingTheirParametersImportInBoundedWork) {
  Records body = {PushStrings({"p", ""}), Op(A::kAdd2), Op(A::kGetVariable), Op(A::kTrace)};
  for (int i = 0; i < 30; ++i) body = Function2("f", 0, {{1, "p"}}, Join({body, {PushTyped(4, {1}), Op(A::kTrace)}}));
  const std::string text = Import(body);
  EXPECT_EQ(text.rfind("function f(p", 0), 0u) << text.substr(0, 400);
  EXPECT_NE(text.find("function f(p_1) {"), std::string::npos);
  EXPECT_NE(text.find("trace(eval(\"p\"+\"\"));"), std::string::npos);
}

// A loop that starts right where a block closes is still a loop.
TEST_F(ActionImport, ALoopRightAfterABlockStaysALoop) {
  const Records first = WhileLoop(Read("i"), {Op(A::kStop)});
  const Records second = WhileLoop({PushTyped(5, {1})}, {Op(A::kPlay)});
  EXPECT_EQ(Import(Join({first, second})), "while (i) {\n  stop();\nwhile (true) {\n  play();\n");
  const Records test = Join({Read("a"), {Op(A::kNot), Branch(A::kIf, 1), Op(A::kStop)}});
  EXPECT_EQ(Import(Join({test, second})), "if (a) {\n  stop();\nwhile (true) {\n  play();\n");
}

// A body or block said to run past the list's end is no construct: its
// records are taken one by one, nothing is read outside them.
TEST_F(ActionImport, BlocksLongerThanTheirListAreNotRebuilt) {
  std::vector<BYTE> function;
  AddString(function, "f");
  AddU16(function, 0);
  AddU16(function, 500);
  EXPECT_EQ(Import({WithData(A::kDefineFunction, function), Op(A::kStop)}), "stop();\n");
  EXPECT_EQ(Import(Join({Read("o"), {WithData(A::kWith, {0xFF, 0x7F}), Op(A::kPlay)}})), "play();\n");
  EXPECT_EQ(Import({WithData(A::kTry, {3, 9, 0, 9, 0, 9, 0, 'e', 0}), Op(A::kStop)}), "stop();\n");
}

}  // namespace
