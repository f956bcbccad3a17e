// Inline bytecode for what SWF 4 players lack (maths, case changes, path
// joins), and the code the writer injects on its own: trace output, the
// debug resolver, class links and tell-target blocks.
//
// The sequences work on registers 0..3 (below SWF 5 on the temporaries that
// stand in for them) and leave their result on the stack. Every loop ends
// for every input: NaN, infinities, zero and negative numbers included.
#include <cmath>

#include "base/values/scalar.h"
#include "model/util/target_paths.h"
#include "swf/format/swf_action_sequence.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kE = 2.718281828459045;
constexpr double kInverseE = 0.36787944117144233;
// Beyond this e^x is infinite in doubles: the integer-part loop of the
// exponential never needs more steps.
constexpr double kExpLimit = 710.0;

LONG Factorial(int n) {
  LONG f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

}  // namespace

// A store into register n of what `value` pushes.
int CSwf::StoreRegisterFromStack(int n) { return ActionStoreRegisterAndPop(n); }

using Seq = SActionSequence;

// ---- trigonometry -----------------------------------------------------------------------

int CSwf::ReduceAngle() {
  Seq s{*this};
  s.Store(0, [&] { s.Reg(0); s.Num(kTwoPi); s.n += ActionDivide(); s.Num(0.5); s.n += ActionAdd(); });
  s.Store(0, [&] { s.Reg(0); s.Reg(0); s.n += ActionToInteger(); s.n += ActionSubtract(); });
  s.Int(0);
  s.Reg(0);
  s.n += ActionLess();
  LONG positive = s.If();
  s.Store(0, [&] { s.Reg(0); s.Int(1); s.n += ActionAdd(); });
  s.Here(positive);
  s.Store(0, [&] { s.Reg(0); s.Num(0.5); s.n += ActionSubtract(); s.Num(kTwoPi); s.n += ActionMultiply(); });
  s.Store(2, [&] { s.Int(0); s.Reg(0); s.n += ActionLess(); });
  s.Reg(2);
  LONG keep = s.If();
  s.Store(0, [&] { s.Int(0); s.Reg(0); s.n += ActionSubtract(); });
  s.Here(keep);
  s.Store(3, [&] { s.Reg(0); s.Num(kHalfPi); s.n += ActionLess(); });
  s.Reg(3);
  keep = s.If();
  s.Store(0, [&] { s.Num(kPi); s.Reg(0); s.n += ActionSubtract(); });
  s.Here(keep);
  s.Store(1, [&] { s.Reg(0); s.Reg(0); s.n += ActionMultiply(); });
  return s.n;
}

namespace {
// 1/k! - r1 × (1/(k+2)! - r1 × (...)), down to 1/last!.
void AlternatingSeries(CSwf& w, Seq& s, int k, int last) {
  s.n += w.ActionPushRatio(1, Factorial(k));
  if (k >= last) return;
  s.Reg(1);
  AlternatingSeries(w, s, k + 2, last);
  s.n += w.ActionMultiply();
  s.n += w.ActionSubtract();
}
}  // namespace

int CSwf::EmitSineSeries() {
  Seq s{*this};
  s.Reg(0);
  s.Int(1);
  s.Reg(1);
  AlternatingSeries(*this, s, 3, 11);
  s.n += ActionMultiply();
  s.n += ActionSubtract();
  s.n += ActionMultiply();
  s.Reg(2);
  const LONG keep = s.If();
  s.Int(-1);
  s.n += ActionMultiply();
  s.Here(keep);
  return s.n;
}

int CSwf::EmitCosineSeries() {
  Seq s{*this};
  s.Int(1);
  s.Reg(1);
  AlternatingSeries(*this, s, 2, 12);
  s.n += ActionMultiply();
  s.n += ActionSubtract();
  s.Reg(3);
  const LONG keep = s.If();
  s.Int(-1);
  s.n += ActionMultiply();
  s.Here(keep);
  return s.n;
}

int CSwf::ActionSinOfRegister() { return ReduceAngle() + EmitSineSeries(); }
int CSwf::ActionCosOfRegister() { return ReduceAngle() + EmitCosineSeries(); }


int CSwf::EmitTan() {
  int n = ReduceAngle();
  n += EmitSineSeries();
  n += EmitCosineSeries();
  n += ActionDivide();
  return n;
}

namespace {
int ScaleRegister0(CSwf& w, double factor) {
  Seq s{w};
  s.Store(0, [&] { s.Reg(0); s.Num(factor); s.n += w.ActionMultiply(); });
  return s.n;
}
int ScaleResult(CSwf& w, double factor) { return w.ActionPushNumber(factor) + w.ActionMultiply(); }
}  // namespace

int CSwf::EmitTanDegrees() { return ScaleRegister0(*this, kRadiansPerDegree) + EmitTan(); }
int CSwf::ActionSinDegreesOfRegister() { return ScaleRegister0(*this, kRadiansPerDegree) + ActionSinOfRegister(); }
int CSwf::ActionCosDegreesOfRegister() { return ScaleRegister0(*this, kRadiansPerDegree) + ActionCosOfRegister(); }

int CSwf::EmitPolynomialApprox() {
  Seq s{*this};
  s.Int(1);
  s.Int(0);
  s.Reg(0);
  s.n += ActionLess();
  LONG positive = s.If();
  s.n += ActionPop();
  s.Int(-1);
  s.Store(0, [&] { s.Int(0); s.Reg(0); s.n += ActionSubtract(); });
  s.Here(positive);
  s.Reg(0);
  s.Int(1);
  s.n += ActionLess();
  const LONG below = s.If();
  s.Int(-1);
  s.n += ActionMultiply();
  s.Store(0, [&] { s.Int(1); s.Reg(0); s.n += ActionDivide(); });
  s.Num(-kHalfPi);
  const LONG joined = s.Jump();
  s.Here(below);
  s.Int(0);
  s.Here(joined);
  s.Store(1, [&] { s.Reg(0); s.Reg(0); s.n += ActionMultiply(); });
  s.Reg(0);
  s.Num(0.43157974);
  s.Reg(0);
  s.n += ActionMultiply();
  s.Reg(1);
  s.n += ActionMultiply();
  s.n += ActionAdd();
  s.Int(1);
  s.Num(0.76443945);
  s.Reg(1);
  s.n += ActionMultiply();
  s.n += ActionAdd();
  s.Num(0.05831938);
  s.Reg(1);
  s.n += ActionMultiply();
  s.Reg(1);
  s.n += ActionMultiply();
  s.n += ActionAdd();
  s.n += ActionDivide();
  s.n += ActionAdd();
  s.n += ActionMultiply();
  return s.n;
}

int CSwf::EmitAtanDegrees() { return EmitPolynomialApprox() + ScaleResult(*this, kDegreesPerRadian); }

int CSwf::EmitWrapAngleToPi() {
  Seq s{*this};
  s.Int(0);
  s.Reg(1);
  s.n += ActionLess();
  const LONG positiveX = s.If();
  s.Reg(0);
  s.Int(0);
  s.n += ActionLess();
  const LONG negativeY = s.If();
  s.Num(kPi);
  const LONG offsetA = s.Jump();
  s.Here(negativeY);
  s.Num(-kPi);
  const LONG offsetB = s.Jump();
  s.Here(positiveX);
  s.Int(0);
  s.Here(offsetA);
  s.Here(offsetB);
  s.Reg(1);
  s.Int(0);
  s.Equals();
  const LONG zeroX = s.If();
  s.Store(0, [&] { s.Reg(0); s.Reg(1); s.n += ActionDivide(); });
  s.n += EmitPolynomialApprox();
  s.n += ActionAdd();
  const LONG done = s.Jump();
  s.Here(zeroX);
  s.Int(2);
  s.n += ActionDivide();
  s.Here(done);
  return s.n;
}

int CSwf::EmitAtan2Degrees() { return EmitWrapAngleToPi() + ScaleResult(*this, kDegreesPerRadian); }

int CSwf::EmitAsin() {
  static const LONG kTerms[][2] = {{1, 6},         {3, 40},          {5, 112},         {35, 1152},
                                   {63, 2816},     {231, 13312},     {143, 10240},     {6435, 557056},
                                   {12155, 1245184}, {46189, 5505024}, {88179, 12058624}};
  constexpr int kCount = sizeof(kTerms) / sizeof(kTerms[0]);
  Seq s{*this};
  s.Store(1, [&] { s.Reg(0); s.Reg(0); s.n += ActionMultiply(); });
  s.Reg(0);
  s.Int(1);
  s.Reg(1);
  for (int i = 0; i < kCount; ++i) {
    s.n += ActionPushRatio(kTerms[i][0], kTerms[i][1]);
    if (i + 1 < kCount) s.Reg(1);
  }
  for (int i = 0; i + 1 < kCount; ++i) {
    s.n += ActionMultiply();
    s.n += ActionAdd();
  }
  s.n += ActionMultiply();
  s.n += ActionAdd();
  s.n += ActionMultiply();
  return s.n;
}

int CSwf::EmitAsinDegrees() { return EmitAsin() + ScaleResult(*this, kDegreesPerRadian); }

int CSwf::EmitAcos() {
  int n = ActionPushNumber(kHalfPi);
  n += EmitAsin();
  n += ActionSubtract();
  return n;
}

int CSwf::EmitAcosDegrees() { return EmitAcos() + ScaleResult(*this, kDegreesPerRadian); }

// ---- exponential, logarithm, power, root ----------------------------------------------

int CSwf::EmitExp() {
  Seq s{*this};
  s.Store(1, [&] { s.Int(0); s.Reg(0); s.n += ActionLess(); });
  s.Reg(1);
  const LONG positive = s.If();
  s.Store(0, [&] { s.Int(0); s.Reg(0); s.n += ActionSubtract(); });
  s.Int(1);
  s.Here(positive);
  s.Int(1);
  // Past the limit the result is infinite anyway; the loop below stays
  // short for huge and infinite inputs.
  s.Num(kExpLimit);
  s.Reg(0);
  s.n += ActionLess();
  s.n += ActionNot();
  const LONG inRange = s.If();
  s.Store(0, [&] { s.Num(kExpLimit); });
  s.Here(inRange);
  // While r0 > 1 (NaN leaves at once): r0 -= 1, integer part × e. A rest of
  // exactly 1 is left to the series.
  const LONG loop = s.Mark();
  s.Int(1);
  s.Reg(0);
  s.n += ActionLess();
  s.n += ActionNot();
  const LONG end = s.If();
  s.Store(0, [&] { s.Reg(0); s.Int(1); s.n += ActionSubtract(); });
  s.Num(kE);
  s.n += ActionMultiply();
  s.JumpBack(loop);
  s.Here(end);
  s.Int(1);
  for (int k = 1; k <= 12; ++k) {
    s.Reg(0);
    s.n += ActionPushRatio(1, Factorial(k));
  }
  for (int k = 12; k >= 2; --k) {
    s.n += ActionMultiply();
    s.n += ActionAdd();
  }
  s.n += ActionMultiply();
  s.n += ActionAdd();
  s.n += ActionMultiply();
  s.Reg(1);
  const LONG done = s.If();
  s.n += ActionDivide();
  s.Here(done);
  return s.n;
}

int CSwf::EmitLog() {
  Seq s{*this};
  s.Int(1);
  s.Num(kInverseE);
  s.Reg(0);
  s.n += ActionLess();
  const LONG above = s.If();
  s.Store(0, [&] { s.Int(1); s.Reg(0); s.n += ActionDivide(); });
  s.n += ActionPop();
  s.Int(-1);
  s.Here(above);
  // An infinite r0 (x infinite, or 0 inverted) is its own logarithm's
  // magnitude and NaN its own logarithm: the division loop would never end
  // for the first. Only those make r0 - r0 differ from 0.
  s.Reg(0);
  s.Reg(0);
  s.n += ActionSubtract();
  s.Int(0);
  s.Equals();
  s.n += ActionNot();
  const LONG infinite = s.If();
  s.Int(0);
  const LONG loop = s.Mark();
  s.Int(1);
  s.Reg(0);
  s.n += ActionLess();
  s.n += ActionNot();
  const LONG end = s.If();
  s.Store(0, [&] { s.Reg(0); s.Num(kE); s.n += ActionDivide(); });
  s.Int(1);
  s.n += ActionAdd();
  s.JumpBack(loop);
  s.Here(end);
  s.Store(0, [&] { s.Num(1.0); s.Reg(0); s.n += ActionSubtract(); });
  s.Int(0);
  for (int k = 1; k <= 9; ++k) {
    s.Reg(0);
    s.n += ActionPushRatio(1, k);
  }
  for (int k = 9; k >= 2; --k) {
    s.n += ActionMultiply();
    s.n += ActionAdd();
  }
  s.n += ActionMultiply();
  s.n += ActionSubtract();
  s.n += ActionAdd();
  s.n += ActionMultiply();
  const LONG done = s.Jump();
  s.Here(infinite);
  s.Reg(0);
  s.n += ActionMultiply();
  s.Here(done);
  return s.n;
}

int CSwf::EmitPower() {
  Seq s{*this};
  s.Int(1);
  s.Reg(0);
  s.Int(0);
  s.n += ActionLess();
  s.n += ActionNot();
  const LONG nonNegative = s.If();
  s.Store(0, [&] { s.Int(0); s.Reg(0); s.n += ActionSubtract(); });
  s.Reg(1);
  s.Int(2);
  s.n += ActionDivide();
  s.n += ActionToInteger();
  s.Int(2);
  s.n += ActionMultiply();
  s.Reg(1);
  s.Equals();
  const LONG even = s.If();
  s.n += ActionPop();
  s.Int(-1);
  s.Here(even);
  s.Here(nonNegative);
  PushTempVariablePath(0);
  s.Reg(1);
  s.n += EmitLog();
  s.n += ActionMultiply();
  s.n += ActionStoreRegisterAndPop(0);
  s.n += EmitExp();
  s.n += ActionMultiply();
  return s.n;
}

int CSwf::EmitSqrt() {
  Seq s{*this};
  // Zero, negative numbers and NaN never start the iteration: from a
  // non-positive start Newton's steps need not repeat.
  s.Int(0);
  s.Reg(0);
  s.n += ActionLess();
  const LONG positive = s.If();
  s.Reg(0);
  s.Int(0);
  s.Equals();
  const LONG zero = s.If();
  s.Int(0);
  s.Int(0);
  s.n += ActionDivide();
  const LONG endA = s.Jump();
  s.Here(zero);
  s.Int(0);
  const LONG endB = s.Jump();
  s.Here(positive);
  s.Store(1, [&] { s.Reg(0); s.Int(1); s.n += ActionAdd(); s.Int(2); s.n += ActionDivide(); });
  s.Store(2, [&] { s.Reg(0); });
  s.Store(3, [&] { s.Reg(0); });
  const LONG loop = s.Mark();
  s.Reg(3);
  s.Reg(1);
  s.Equals();
  const LONG doneA = s.If();
  s.Reg(2);
  s.Reg(1);
  s.Equals();
  const LONG doneB = s.If();
  s.Store(3, [&] { s.Reg(2); });
  s.Store(2, [&] { s.Reg(1); });
  s.Store(1, [&] {
    s.Reg(0);
    s.Reg(2);
    s.n += ActionDivide();
    s.Reg(2);
    s.n += ActionAdd();
    s.Int(2);
    s.n += ActionDivide();
  });
  s.JumpBack(loop);
  s.Here(doneA);
  s.Here(doneB);
  s.Reg(1);
  s.Here(endA);
  s.Here(endB);
  return s.n;
}

// ---- rounding ------------------------------------------------------------------------------

int CSwf::EmitCeil() {
  Seq s{*this};
  s.Reg(0);
  s.Int(0);
  s.n += ActionLess();
  s.n += ActionNot();
  const LONG nonNegative = s.If();
  s.Reg(0);
  s.n += ActionToInteger();
  const LONG end = s.Jump();
  s.Here(nonNegative);
  s.Store(0, [&] { s.Reg(0); s.Int(1); s.n += ActionAdd(); });
  s.Store(1, [&] { s.Reg(0); s.n += ActionToInteger(); });
  s.Reg(1);
  s.Reg(1);
  s.Reg(0);
  s.Equals();
  s.n += ActionNot();
  const LONG different = s.If();
  s.Int(1);
  s.n += ActionSubtract();
  s.Here(different);
  s.Here(end);
  return s.n;
}

int CSwf::EmitFloor() {
  Seq s{*this};
  s.Reg(0);
  s.Int(0);
  s.n += ActionLess();
  const LONG negative = s.If();
  s.Reg(0);
  s.n += ActionToInteger();
  const LONG end = s.Jump();
  s.Here(negative);
  s.Store(0, [&] { s.Reg(0); s.Int(1); s.n += ActionSubtract(); });
  s.Store(1, [&] { s.Reg(0); s.n += ActionToInteger(); });
  s.Reg(1);
  s.Reg(1);
  s.Reg(0);
  s.Equals();
  s.n += ActionNot();
  const LONG different = s.If();
  s.Int(1);
  s.n += ActionAdd();
  s.Here(different);
  s.Here(end);
  return s.n;
}

int CSwf::EmitRound() {
  Seq s{*this};
  s.Reg(0);
  s.Int(0);
  s.n += ActionLess();
  const LONG negative = s.If();
  s.Reg(0);
  s.Num(0.5);
  s.n += ActionAdd();
  const LONG round = s.Jump();
  s.Here(negative);
  s.Reg(0);
  s.Num(0.5);
  s.n += ActionSubtract();
  s.Here(round);
  s.n += ActionToInteger();
  return s.n;
}

int CSwf::EmitClamp(const double* low, const double* high) {
  Seq s{*this};
  auto pushLow = [&] { low ? s.Num(*low) : s.Reg(1); };
  auto pushHigh = [&] { high ? s.Num(*high) : s.Reg(2); };
  pushLow();
  s.Reg(0);
  s.n += ActionLess();
  const LONG aboveLow = s.If();
  pushLow();
  const LONG endA = s.Jump();
  s.Here(aboveLow);
  s.Reg(0);
  pushHigh();
  s.n += ActionLess();
  const LONG inside = s.If();
  pushHigh();
  const LONG endB = s.Jump();
  s.Here(inside);
  s.Reg(0);
  s.Here(endA);
  s.Here(endB);
  return s.n;
}

// ---- text ------------------------------------------------------------------------------------

int CSwf::EmitChangeCase(bool toLower) {
  Seq s{*this};
  s.Store(1, [&] { s.Reg(0); s.n += ActionMBStringLength(); });
  s.Store(2, [&] { s.Int(1); });
  s.Str(CString());
  const LONG loop = s.Mark();
  s.Reg(1);
  s.Reg(2);
  s.n += ActionLess();
  const LONG end = s.If();
  PushTempVariablePath(3);
  s.Reg(0);
  s.Reg(2);
  s.Int(1);
  s.n += ActionMBStringExtract();
  s.n += ActionStoreRegister(3);
  s.Store(3, [&] { s.Reg(3); s.n += ActionMBCharToAscii(); });
  const LONG first = toLower ? 65 : 97;
  const LONG last = toLower ? 90 : 122;
  s.Reg(3);
  s.Int(first);
  s.n += ActionLess();
  const LONG skipA = s.If();
  s.Int(last);
  s.Reg(3);
  s.n += ActionLess();
  const LONG skipB = s.If();
  s.n += ActionPop();
  s.Reg(3);
  s.Int(32);
  s.n += toLower ? ActionAdd() : ActionSubtract();
  s.n += ActionMBAsciiToChar();
  s.Here(skipA);
  s.Here(skipB);
  s.n += ActionAddForVersion();
  s.Store(2, [&] { s.Reg(2); s.Int(1); s.n += ActionAdd(); });
  s.JumpBack(loop);
  s.Here(end);
  return s.n;
}

namespace {

// Pushes whether the text in register `r` begins with `prefix`.
void BeginsWith(Seq& s, int r, const CString& prefix) {
  s.Reg(r);
  s.Int(1);
  s.Int(prefix.GetLength());
  s.n += s.w.ActionMBStringExtract();
  s.Str(prefix);
  s.StrEquals();
}

// Pushes whether the text in register `r` ends with the one-character
// separator.
void EndsWith(Seq& s, int r, const CString& separator) {
  s.Reg(r);
  s.Reg(r);
  s.n += s.w.ActionMBStringLength();
  s.Int(1);
  s.n += s.w.ActionMBStringExtract();
  s.Str(separator);
  s.StrEquals();
}

void IsEmpty(Seq& s, int r) {
  s.Reg(r);
  s.Str(CString());
  s.StrEquals();
}

}  // namespace

int CSwf::EmitJoinPathRegisters(int baseRegister, int relativeRegister, const CString& separator) {
  Seq s{*this};
  std::vector<LONG> ends;
  IsEmpty(s, relativeRegister);
  const LONG relEmpty = s.If();
  IsEmpty(s, baseRegister);
  const LONG baseEmpty = s.If();
  BeginsWith(s, relativeRegister, separator);
  const LONG absolute = s.If();
  s.Reg(baseRegister);
  EndsWith(s, baseRegister, separator);
  const LONG hasSeparator = s.If();
  s.Str(separator);
  s.n += ActionAddForVersion();
  s.Here(hasSeparator);
  s.Reg(relativeRegister);
  s.n += ActionAddForVersion();
  ends.push_back(s.Jump());
  s.Here(absolute);
  BeginsWith(s, baseRegister, CString(u"_level"));
  const LONG level = s.If();
  s.Reg(relativeRegister);
  ends.push_back(s.Jump());
  s.Here(level);
  s.Reg(baseRegister);
  s.Reg(relativeRegister);
  s.n += ActionAddForVersion();
  ends.push_back(s.Jump());
  s.Here(baseEmpty);
  s.Reg(relativeRegister);
  ends.push_back(s.Jump());
  s.Here(relEmpty);
  s.Reg(baseRegister);
  for (LONG e : ends) s.Here(e);
  return s.n;
}

int CSwf::EmitJoinPathConstRelative(int baseRegister, const CString& relative, const CString& separator) {
  Seq s{*this};
  if (relative.IsEmpty()) {
    s.Reg(baseRegister);
    return s.n;
  }
  std::vector<LONG> ends;
  IsEmpty(s, baseRegister);
  const LONG baseEmpty = s.If();
  if (relative.Left(separator.GetLength()) == separator) {
    BeginsWith(s, baseRegister, CString(u"_level"));
    const LONG level = s.If();
    s.Str(relative);
    ends.push_back(s.Jump());
    s.Here(level);
    s.Reg(baseRegister);
    s.Str(relative);
    s.n += ActionAddForVersion();
  } else {
    s.Reg(baseRegister);
    EndsWith(s, baseRegister, separator);
    const LONG hasSeparator = s.If();
    s.Str(separator);
    s.n += ActionAddForVersion();
    s.Here(hasSeparator);
    s.Str(relative);
    s.n += ActionAddForVersion();
  }
  ends.push_back(s.Jump());
  s.Here(baseEmpty);
  s.Str(relative);
  for (LONG e : ends) s.Here(e);
  return s.n;
}

int CSwf::EmitJoinPathConstBase(const CString& base, int relativeRegister, const CString& separator) {
  Seq s{*this};
  if (base.IsEmpty()) {
    s.Reg(relativeRegister);
    return s.n;
  }
  const bool slash = separator == CString(u"/");
  const CString normalBase = slash ? MakeRelativeTargetPath(base) : MakeDottedTargetPath(base);
  std::vector<LONG> ends;
  IsEmpty(s, relativeRegister);
  const LONG relEmpty = s.If();
  BeginsWith(s, relativeRegister, separator);
  const LONG absolute = s.If();
  CString joinedBase = base;
  if (joinedBase.Right(separator.GetLength()) != separator) joinedBase += separator;
  s.Str(joinedBase);
  s.Reg(relativeRegister);
  s.n += ActionAddForVersion();
  ends.push_back(s.Jump());
  s.Here(absolute);
  if (base.Left(6) == CString(u"_level")) {
    const int cut = base.Find(separator);
    s.Str(cut >= 0 ? base.Left(cut) : base);
    s.Reg(relativeRegister);
    s.n += ActionAddForVersion();
  } else {
    s.Reg(relativeRegister);
  }
  ends.push_back(s.Jump());
  s.Here(relEmpty);
  s.Str(normalBase);
  for (LONG e : ends) s.Here(e);
  return s.n;
}

// ---- injected support code -------------------------------------------------------------------

int CSwf::ActionTraceScript() {
  if (!IsTraceOutputKept()) return ActionPop();
  if (m_nSwfVersion >= 6) {
    int n = ActionPushInteger(1);
    n += ActionPushString(CString(u"trace"));
    n += ActionCallFunction();
    n += ActionPop();
    return n;
  }
  int n = ActionStoreRegister(0);
  n += ActionTrace();
  if (IsTraceVariableChannel()) {
    const CString level(u"_level0"), name(u"SWFVGetVar");
    PushVariablePath(level, name);
    GetVariableInTarget(level, name);
    n += ActionPushRegister(0);
    n += ActionStringAdd();
    n += ActionPushString(CString(u"_K-V#4"));
    n += ActionStringAdd();
    n += ActionSetVariable();
  } else {
    n += ActionPushString(CString(u"fscommand:_SWFTRC561266724"));
    n += ActionPushRegister(0);
    n += ActionGetURL2(0);
  }
  return n;
}

namespace {
int TracePosition(CSwf& w, bool& restorePending, const CString& prefix, const CString& text) {
  if (!CSwf::IsDebugOutputEnabled() || !w.IsTraceOutputKept()) return 0;
  const bool pending = restorePending;
  restorePending = false;
  w.PushTempForNoRegisters();
  int n = w.ActionPushString(prefix + text);
  n += w.ActionTraceScript();
  w.EndAction();
  restorePending = pending;
  return n;
}
}  // namespace

int CSwf::ActionTraceScriptLine(const CString& text) {
  return TracePosition(*this, m_actions->restorePending, CString(u"TraceScript:"), text);
}

int CSwf::ActionTraceScriptEvent(const CString& text) {
  return TracePosition(*this, m_actions->restorePending, CString(u"TraceScriptEvent:"), text);
}

int CSwf::EmitPrototypeLink(const CString& classPath, const CString& basePath) {
  int n = 0;
  if (m_nSwfVersion >= 7) {
    GetVariableOrPath(classPath);
    GetVariableOrPath(basePath);
    return ActionExtends() + 2;
  }
  PushAssignTarget(classPath, CString(u"prototype"));
  n += ActionPushInteger(0);
  n += ActionInitObject();
  SetMemberOrVariable(classPath, CString(u"prototype"));
  const CString prototype = classPath + u".prototype";
  PushAssignTarget(prototype, CString(u"__proto__"));
  ReadMember(basePath, CString(u"prototype"));
  SetMemberOrVariable(prototype, CString(u"__proto__"));
  PushAssignTarget(prototype, CString(u"__constructor__"));
  GetVariableOrPath(basePath);
  SetMemberOrVariable(prototype, CString(u"__constructor__"));
  return n + 6;
}

int CSwf::EmitTraceVariableInit() {
  if (!IsInMemoryExport() || m_nSwfVersion < 6) return 0;
  const CString level(u"_level0"), name(u"SWFVGetVar");
  BeginBreakScope();
  ReadMember(level, name);
  int n = ActionPushUndefined();
  n += ActionEquals2();
  n += ActionBreakIfFalse();
  PushAssignTarget(level, name);
  n += ActionPushString(CString());
  SetMemberOrVariable(level, name);
  n += ActionPushInteger(3);
  n += ActionPushString(name);
  GetVariableOrPath(level);
  n += ActionPushInteger(3);
  n += ActionPushString(CString(u"ASSetPropFlags"));
  n += ActionCallFunction();
  n += ActionPop();
  n += EndBreakScope();
  return n;
}

// ---- tell-target blocks ----------------------------------------------------------------------

int CSwf::SaveTellTargetState() {
  int n = 0;
  if (IsTopTargetUnknown()) n += ActionGetPropertyOfTarget(CString(), 11);
  if (m_actions->restorePending) m_actions->duplicateAfterRestore = true;
  else PushTargetLevel();
  return n;
}

int CSwf::EndTellTarget() {
  int n = 0;
  if (m_actions->restorePending) {
    m_actions->restorePending = false;
    PopTargetLevel();
    if (IsTopTargetUnknown()) n += ActionPop();
  }
  m_actions->restorePending = true;
  return n;
}

int CSwf::BeginTellTarget(const CString& path) {
  const CString relative = MakeRelativeTargetPath(path);
  const CString active = m_actions->currentTarget;
  CString top = GetTopTarget();
  bool empty = false;
  if (m_actions->restorePending) {
    PopTargetLevel();
    PushTargetLevel();
    top = GetTopTarget();
    empty = top.IsEmpty();
  }
  if (!m_actions->targetSet || empty || relative.IsEmpty() || relative.Left(6) == CString(u"_level")) {
    m_actions->restorePending = false;
    const int n = EmitSetTarget(relative);
    if (relative.IsEmpty()) m_actions->targetSet = false;
    return n;
  }
  if (IsTopTargetUnknown()) {
    if (m_actions->restorePending) SetTopTarget(active);
    m_actions->restorePending = false;
    int n = ActionGetPropertyOfTarget(relative, 11);
    n += BeginAction(SwfAction::kSetTarget2);
    EndAction();
    m_actions->targetSet = true;
    m_actions->currentTarget = CString(u"?");
    SetTopTarget(CString(u"?"));
    return n;
  }
  const CString joined = JoinTargetPath(top, relative, CString(u"/"));
  if (joined == active) {
    SetTopTarget(joined);
    m_actions->restorePending = false;
    return 0;
  }
  if (m_actions->restorePending) SetTopTarget(active);
  m_actions->restorePending = false;
  return EmitSetTarget(joined);
}
