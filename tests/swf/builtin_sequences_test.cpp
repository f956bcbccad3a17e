// The built-in maths, case and path sequences, run in a small AVM1 machine
// for SWF 4 (temporaries in _level0) and SWF 6 (registers).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/avm1_eval.h"
#include "swf/format/swf_writer.h"

namespace {

using kovrin::test::Avm1Machine;
using kovrin::test::Avm1Value;

// Each test hands over a lambda that makes a CSwf writer emit one sequence. RunSequence takes the
// finished bytes out of the writer, puts the arguments where that SWF version keeps them and
// executes the bytes in an Avm1Machine. The one value left on the stack is the result, which
// RunNumber turns into a double for the numeric tests. Every run has its own writer and machine,
// so no state passes from one case to the next.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Emits one sequence, runs it with the registers set and answers what it
// left on the stack; fails the test when the code does not run to its end.
Avm1Value RunSequence(int version, const std::function<int(CSwf&)>& emit, std::vector<Avm1Value> registers) {
  CSwf w;
  w.SetSwfVersion(version);
  emit(w);
  // The order matters: pending actions first, the end action behind them, and only then the copy,
  // whose length is the writer's position at that moment.
  w.FlushPendingActions();
  w.WriteActionEnd();
  const BYTE* p = w.GetBufferData();
  const std::vector<unsigned char> code(p, p + w.GetPosition());
  Avm1Machine m;
  for (size_t i = 0; i < registers.size(); ++i) {
    // Argument 1, for example, goes to m.registers[1] at SWF 6 and to the variable _level0:_t1 at
    // SWF 4.
    if (version >= 5) m.registers[i] = registers[i];
    else m.variables["_level0:_t" + std::to_string(i)] = registers[i];
  }
  EXPECT_TRUE(m.Run(code)) << m.error;
  EXPECT_EQ(m.stack.size(), 1u) << "one result, nothing else left on the stack";
  // The expectations above do not leave the function, so an empty stack has to be handled here
  // before back() is called.
  return m.stack.empty() ? Avm1Value{} : m.stack.back();
}

// Both arguments are set in any case; a sequence that takes only one finds 0 in the second.
double RunNumber(int version, const std::function<int(CSwf&)>& emit, double r0, double r1 = 0) {
  return RunSequence(version, emit, {Avm1Value::Number(r0), Avm1Value::Number(r1)}).ToNumber();
}

// One row of the table: r0 and r1 are the arguments, and tolerance is the absolute error allowed
// around want, with 0 asking for the exact value.
struct Case {
  const char* name;
  std::function<int(CSwf&)> emit;
  double r0, r1;
  double want;
  double tolerance;
};

TEST(BuiltinSequencesTest, MathsFunctionsGiveTheirValues) {
  const double pi = 3.141592653589793;
  // For atan2 the first argument is y and the second x, so (1, -1) lies in the second quadrant and
  // gives 3 pi / 4. The ceil, floor and round rows are exact: whole numbers stay as they are, and
  // halves round away from zero, -2.5 to -3.
  const Case cases[] = {
      {"sin pi/2", [](CSwf& w) { return w.ActionSinOfRegister(); }, pi / 2, 0, 1, 1e-6},
      {"sin -pi/6", [](CSwf& w) { return w.ActionSinOfRegister(); }, -pi / 6, 0, -0.5, 1e-6},
      {"cos pi", [](CSwf& w) { return w.ActionCosOfRegister(); }, pi, 0, -1, 1e-6},
      {"cos 7 pi/3", [](CSwf& w) { return w.ActionCosOfRegister(); }, 7 * pi / 3, 0, 0.5, 1e-6},
      {"tan 45 degrees", [](CSwf& w) { return w.EmitTanDegrees(); }, 45, 0, 1, 1e-6},
      {"atan 1", [](CSwf& w) { return w.EmitPolynomialApprox(); }, 1, 0, pi / 4, 1e-4},
      {"atan -3", [](CSwf& w) { return w.EmitPolynomialApprox(); }, -3, 0, std::atan(-3.0), 1e-4},
      {"atan2 (1, -1)", [](CSwf& w) { return w.EmitWrapAngleToPi(); }, 1, -1, 3 * pi / 4, 1e-4},
      {"atan2 (-1, 0)", [](CSwf& w) { return w.EmitWrapAngleToPi(); }, -1, 0, -pi / 2, 1e-9},
      {"asin 0.5", [](CSwf& w) { return w.EmitAsin(); }, 0.5, 0, pi / 6, 1e-6},
      {"acos 0.5 degrees", [](CSwf& w) { return w.EmitAcosDegrees(); }, 0.5, 0, 60, 1e-4},
      {"exp -2", [](CSwf& w) { return w.EmitExp(); }, -2, 0, std::exp(-2.0), 1e-6},
      {"exp 5.5", [](CSwf& w) { return w.EmitExp(); }, 5.5, 0, std::exp(5.5), 1e-3},
      {"log 1", [](CSwf& w) { return w.EmitLog(); }, 1, 0, 0, 1e-12},
      {"log 10", [](CSwf& w) { return w.EmitLog(); }, 10, 0, std::log(10.0), 1e-3},
      {"log 0.1", [](CSwf& w) { return w.EmitLog(); }, 0.1, 0, std::log(0.1), 1e-3},
      {"power -2^3", [](CSwf& w) { return w.EmitPower(); }, -2, 3, -8, 1e-3},
      {"power -2^2", [](CSwf& w) { return w.EmitPower(); }, -2, 2, 4, 1e-3},
      {"sqrt 4", [](CSwf& w) { return w.EmitSqrt(); }, 4, 0, 2, 0},
      {"sqrt 2", [](CSwf& w) { return w.EmitSqrt(); }, 2, 0, std::sqrt(2.0), 1e-15},
      {"ceil 2", [](CSwf& w) { return w.EmitCeil(); }, 2, 0, 2, 0},
      {"ceil 2.5", [](CSwf& w) { return w.EmitCeil(); }, 2.5, 0, 3, 0},
      {"ceil -2.5", [](CSwf& w) { return w.EmitCeil(); }, -2.5, 0, -2, 0},
      {"floor -2.5", [](CSwf& w) { return w.EmitFloor(); }, -2.5, 0, -3, 0},
      {"floor -2", [](CSwf& w) { return w.EmitFloor(); }, -2, 0, -2, 0},
      {"round 2.5", [](CSwf& w) { return w.EmitRound(); }, 2.5, 0, 3, 0},
      {"round -2.5", [](CSwf& w) { return w.EmitRound(); }, -2.5, 0, -3, 0},
  };
  for (int version : {4, 6}) {
    for (const Case& c : cases) {
      const double got = RunNumber(version, c.emit, c.r0, c.r1);
      EXPECT_NEAR(got, c.want, c.tolerance) << c.name << " at SWF " << version;
    }
  }
}

// Inputs outside a function's domain, and huge or infinite ones, must not
// keep a player in a loop.
TEST(BuiltinSequencesTest, LoopsEndForEveryInput) {
  // The list goes to both ends of the double range. 5e-324 is the smallest positive double, and
  // half of it already rounds to 0.
  const double inputs[] = {kNaN, -1, -1e300, 0, 5e-324, 1e-300, 1, 1e300, kInf, -kInf};
  const std::pair<const char*, std::function<int(CSwf&)>> sequences[] = {
      {"sqrt", [](CSwf& w) { return w.EmitSqrt(); }},
      {"log", [](CSwf& w) { return w.EmitLog(); }},
      {"exp", [](CSwf& w) { return w.EmitExp(); }},
      {"power", [](CSwf& w) { return w.EmitPower(); }},
  };
  for (int version : {4, 6}) {
    for (const auto& [name, emit] : sequences) {
      for (double x : inputs) {
        SCOPED_TRACE(std::string(name) + " of " + std::to_string(x) + " at SWF " + std::to_string(version));
        // The value is not compared here; the checks are those in RunSequence, that the code ran
        // to its end and left one result. The 2.5 is the exponent for power.
        RunNumber(version, emit, x, 2.5);
      }
    }
  }
  // The values where they are defined.
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitSqrt(); }, 0), 0);
  EXPECT_TRUE(std::isnan(RunNumber(6, [](CSwf& w) { return w.EmitSqrt(); }, -4)));
  EXPECT_TRUE(std::isnan(RunNumber(6, [](CSwf& w) { return w.EmitSqrt(); }, kNaN)));
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitSqrt(); }, kInf), kInf);
  // An error of 1e136 on 1e150 is a relative one of 1e-14.
  EXPECT_NEAR(RunNumber(6, [](CSwf& w) { return w.EmitSqrt(); }, 1e300), 1e150, 1e136);
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitExp(); }, kInf), kInf);
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitExp(); }, -kInf), 0);
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitLog(); }, 0), -kInf);
  EXPECT_EQ(RunNumber(6, [](CSwf& w) { return w.EmitLog(); }, kInf), kInf);
  // The expected value is about 690.8, so 1e-2 allows a relative error of roughly 1.4e-5.
  EXPECT_NEAR(RunNumber(6, [](CSwf& w) { return w.EmitLog(); }, 1e300), std::log(1e300), 1e-2);
}

TEST(BuiltinSequencesTest, ClampTakesConstantsOrRegisters) {
  const double low = 0, high = 10;
  // EmitClamp gets the addresses of the limits, so low and high must stay alive while this lambda
  // is in use.
  auto constant = [&](CSwf& w) { return w.EmitClamp(&low, &high); };
  EXPECT_EQ(RunNumber(6, constant, -5), 0);
  EXPECT_EQ(RunNumber(6, constant, 5), 5);
  EXPECT_EQ(RunNumber(6, constant, 50), 10);
  // Null limits mean that they come from the registers behind the value. Here 7 is held between 1
  // and 3, which gives 3; RunSequence is called directly because RunNumber passes only two
  // arguments.
  auto registers = [](CSwf& w) { return w.EmitClamp(nullptr, nullptr); };
  const Avm1Value r = RunSequence(4, registers, {Avm1Value::Number(7), Avm1Value::Number(1), Avm1Value::Number(3)});
  EXPECT_EQ(r.ToNumber(), 3);
}

TEST(BuiltinSequencesTest, ChangeCaseOfText) {
  for (int version : {4, 6}) {
    // The flag is true for lower case and false for upper case; the digit has to come through
    // unchanged.
    Avm1Value upper = RunSequence(version, [](CSwf& w) { return w.EmitChangeCase(false); }, {Avm1Value::String("aB1")});
    EXPECT_EQ(upper.ToString(), "AB1") << version;
    Avm1Value lower = RunSequence(version, [](CSwf& w) { return w.EmitChangeCase(true); }, {Avm1Value::String("aB1z")});
    EXPECT_EQ(lower.ToString(), "ab1z") << version;
    // Empty text still has to leave one value on the stack, an empty string.
    Avm1Value empty = RunSequence(version, [](CSwf& w) { return w.EmitChangeCase(true); }, {Avm1Value::String("")});
    EXPECT_EQ(empty.ToString(), "") << version;
  }
}

TEST(BuiltinSequencesTest, PathJoins) {
  struct Join {
    const char* base;
    const char* relative;
    const char* want;
  };
  // A relative path that starts with the separator replaces the base, except after _level1, where
  // it is appended. A separator is added only if the base does not end in one, and an empty side
  // gives the other side alone.
  const Join joins[] = {{"_level1", "/a", "_level1/a"}, {"/x", "/a", "/a"}, {"/x", "b", "/x/b"},
                        {"/x/", "b", "/x/b"},           {"", "b", "b"},      {"/x", "", "/x"}};
  for (int version : {4, 6}) {
    for (const Join& j : joins) {
      SCOPED_TRACE(std::string(j.base) + " + " + j.relative);
      const Avm1Value both = RunSequence(
          version, [](CSwf& w) { return w.EmitJoinPathRegisters(0, 1, CString(u"/")); },
          {Avm1Value::String(j.base), Avm1Value::String(j.relative)});
      EXPECT_EQ(both.ToString(), j.want);
      // The same row with the relative path known when the code is emitted, so only the base is
      // passed as an argument. Capturing it by reference is enough, as RunSequence calls the
      // lambda before it returns.
      const CString relative(j.relative);
      const Avm1Value constRelative = RunSequence(
          version, [&](CSwf& w) { return w.EmitJoinPathConstRelative(0, relative, CString(u"/")); },
          {Avm1Value::String(j.base)});
      EXPECT_EQ(constRelative.ToString(), j.want);
    }
  }
}

}  // namespace
