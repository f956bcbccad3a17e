// The Math library: the player's functions as Math method calls from SWF 5,
// the library's own functions (degrees, random ranges, clamp, distance...)
// as inline code in every version, and SWF 4's stand-ins: inline sequences
// of the writer, or calls into the shared math clip "/_mth" when the movie
// carries it.
#include <cmath>

#include "components/values/qj_value.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"

namespace {

// Compiles calls to math functions into SWF actions and reports wrong argument counts or types.
// CheckMathArguments only reports; EmitMathFunction then picks a form by name and player version,
// and gives no value where a count does not fit. All code goes out through one BuiltinEmitter,
// whose n adds up what the writer calls return and is handed to FinishBuiltin at the end. Below
// SWF 5 arguments mostly travel in registers 0 to 2 and the result is left on the stack. Each
// store into a register belongs to an earlier Prepare of that register, nested like brackets, so
// the order of emission matters.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLn10 = 2.302585092994046;
const CString kMathClip = u"/_mth";

// A name listed here must get one argument of type Number; CheckMathArguments reports any other
// count or type.
const char16_t* const kOneNumber[] = {u"abs",     u"acos",     u"ceil",     u"chance",  u"cos",    u"degrees",
                                      u"exp",     u"floor",    u"log",      u"log10",   u"radians", u"randomInt",
                                      u"round",   u"sign",     u"sin",      u"sqrt",    u"tan",    u"acosdeg",
                                      u"asindeg", u"atandeg",  u"cosdeg",   u"sindeg",  u"tandeg"};

bool NameInList(const CScriptCompileContext& ctx, const CString& name, const char16_t* const* list, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (BuiltinNameIs(ctx, name, list[i])) return true;
  return false;
}

// The frame of the shared math clip that holds a function; 0 for none.
int MathClipFrame(const CScriptCompileContext& ctx, const CString& name) {
  // The numbers are frames inside the shared clip, so they have to agree with its timeline. log10
  // shares frame 18 with log, and EmitMathFunction divides the result afterwards. Frames 16 (sqrt)
  // and 23 (clamp) are also written as plain numbers by the functions that use them directly.
  static const struct {
    const char16_t* name;
    int frame;
  } kFrames[] = {{u"sindeg", 2}, {u"cosdeg", 3}, {u"tandeg", 4}, {u"asindeg", 5}, {u"acosdeg", 6},
                 {u"atandeg", 7}, {u"atan2deg", 8}, {u"sin", 9},    {u"cos", 10},    {u"tan", 11},
                 {u"asin", 12},  {u"acos", 13},    {u"atan", 14},  {u"atan2", 15},  {u"sqrt", 16},
                 {u"exp", 17},   {u"log", 18},     {u"log10", 18}, {u"pow", 19},    {u"ceil", 20},
                 {u"floor", 21}, {u"round", 22},   {u"clamp", 23}};
  for (const auto& f : kFrames)
    if (BuiltinNameIs(ctx, name, f.name)) return f.frame;
  return 0;
}

bool UsesMathClip(const CScriptCompileContext& ctx) { return ctx.writer->NeedsMathClip(); }

// The frame of the shared clip, or the writer's inline sequence on the
// registers already filled.
void EmitSwf4Function(BuiltinEmitter& e, int frame, int (CSwf::*inlineCode)()) {
  // Both routes read their input from the registers and leave one result on the stack, so callers
  // can go on calculating with it without knowing which was taken. With frame 0 the inline code is
  // used even when the movie carries the clip.
  if (UsesMathClip(e.ctx) && frame > 0) {
    e.n += e.w.ActionCallFrameOfTarget(kMathClip, frame);
  } else {
    e.Act(inlineCode);
  }
}

// The arguments last first.
void EmitArgumentsReversed(BuiltinEmitter& e, const CScriptNodeArray& args) {
  // A method call takes its first argument from the top of the stack, so pow(2, 8) pushes 8 and
  // then 2. The index is unsigned: testing it before the decrement lets an empty list emit
  // nothing.
  for (size_t i = args.size(); i-- > 0;) e.Value(args[i]);
}

void IntoRegister(BuiltinEmitter& e, int r, CScript& value) {
  e.Prepare(r);
  e.Value(value);
  e.StorePop(r);
}

// a0 into register 0 and a1 into register 1.
void TwoIntoRegisters(BuiltinEmitter& e, const CScriptNodeArray& args) {
  // Both values are computed before either is stored. In atan2(sqrt(a), sqrt(b)) below SWF 5 the
  // second sqrt uses register 0 itself and would overwrite a0 if that were already there. The
  // stores run in reverse because a1 lies on top.
  e.Prepare(0);
  e.Value(args[0]);
  e.Prepare(1);
  e.Value(args[1]);
  e.StorePop(1);
  e.StorePop(0);
}

// A value used twice: its constant number, or register `r` (prepared,
// computed and kept on the stack).
struct Reused {
  // number has a meaning only when constant is true, reg only when it is false.
  bool constant = false;
  double number = 0;
  int reg = 0;
};

// Leaves the value on the stack for its first use and returns how PushAgain can push it once more.
// Nothing may store into register r between the two, so callers compute this argument last. A
// constant touches no register.
Reused PushReused(BuiltinEmitter& e, CScript& node, int r) {
  Reused u;
  u.reg = r;
  u.constant = ConstantNumberOf(e.ctx, node, u.number);
  if (u.constant) {
    e.Num(u.number);
  } else {
    e.Prepare(r);
    e.Value(node);
    e.StoreKeep(r);
  }
  return u;
}

void PushAgain(BuiltinEmitter& e, const Reused& u) {
  if (u.constant) {
    e.Num(u.number);
  } else {
    e.Reg(u.reg);
  }
}

// Emits the distance between (a0, a1) and (a2, a3), or its square. distance(1, 2, 4, 6) has the
// differences -3 and -4, so 9 + 16 = 25 and the root is 5. The returned count is already in e; a
// caller that added it would count the code twice.
int EmitDistance(BuiltinEmitter& e, const CScriptNodeArray& args, bool squared) {
  const bool swf4 = e.ctx.Version() < 5;
  // On this path register 0 is stored twice, first with the x difference and later with the sum
  // for the root. This outer Prepare serves the later store.
  if (swf4 && !squared) e.Prepare(0);
  e.Prepare(0);
  e.Value(args[0]);
  e.Value(args[2]);
  e.Act(&CSwf::ActionSubtract);
  e.Prepare(1);
  e.Value(args[1]);
  e.Value(args[3]);
  e.Act(&CSwf::ActionSubtract);
  // The y difference lies on top, so it is stored first. The x difference also stays on the stack
  // as one factor of its square, with register 0 supplying the other.
  e.StorePop(1);
  e.StoreKeep(0);
  e.Reg(0);
  e.Act(&CSwf::ActionMultiply);
  e.Reg(1);
  e.Reg(1);
  e.Act(&CSwf::ActionMultiply);
  e.Act(&CSwf::ActionAdd);
  if (squared) return e.n;
  if (!swf4) {
    e.n += e.w.CallMethodOnPath(1, u"Math", u"sqrt");
  } else {
    // The SWF 4 square root takes its argument from register 0, not from the stack.
    e.StorePop(0);
    EmitSwf4Function(e, 16, &CSwf::EmitSqrt);
  }
  return e.n;
}

void EmitClampFunction(BuiltinEmitter& e, const CScriptNodeArray& args) {
  // The shared clip works on registers 0 to 2, so with it even constant limits are stored. The
  // inline form takes constant limits as numbers: clamp(x, 0, 10) fills only register 0.
  const bool library = UsesMathClip(e.ctx);
  double low = 0, high = 0;
  const bool lowConstant = !library && ConstantNumberOf(e.ctx, *args[1], low);
  const bool highConstant = !library && ConstantNumberOf(e.ctx, *args[2], high);
  e.Prepare(0);
  e.Value(args[0]);
  if (!lowConstant) {
    e.Prepare(1);
    e.Value(args[1]);
  }
  if (!highConstant) {
    e.Prepare(2);
    e.Value(args[2]);
  }
  if (!highConstant) e.StorePop(2);
  if (!lowConstant) e.StorePop(1);
  e.StorePop(0);
  if (library) {
    e.n += e.w.ActionCallFrameOfTarget(kMathClip, 23);
  } else {
    // A null pointer means that this limit is in its register, 1 for the low one and 2 for the
    // high one.
    e.n += e.w.EmitClamp(lowConstant ? &low : nullptr, highConstant ? &high : nullptr);
  }
}

// Leaves -1, 0 or 1 after testing x < 0 and then x == 0. Each path has to push exactly one number
// before the last label. For -3 the first jump goes straight to the -1; for 4 neither jump is
// taken and 1 is pushed.
void EmitSign(BuiltinEmitter& e, CScript& x) {
  e.Prepare(0);
  e.Value(x);
  e.StoreKeep(0);
  e.Int(0);
  e.Act(&CSwf::ActionLess);
  const LONG negative = e.If();
  e.Reg(0);
  e.Int(0);
  e.Act(&CSwf::ActionEquals);
  const LONG zero = e.If();
  e.Int(1);
  const LONG end1 = e.Jump();
  e.Here(zero);
  e.Int(0);
  e.Here(end1);
  const LONG end2 = e.Jump();
  e.Here(negative);
  e.Int(-1);
  e.Here(end2);
}

// max and min: a0, then each further argument against the value so far.
void EmitMaxMinSwf4(BuiltinEmitter& e, const CScriptNodeArray& args, bool isMax) {
  // One Prepare for each StoreKeep(0) in the loop below, all beneath a0, because the value so far
  // is already on the stack when those stores come. A single argument needs none and is itself the
  // result.
  for (size_t i = 1; i < args.size(); ++i) e.Prepare(0);
  e.Value(args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    // The value so far waits on the stack while the next argument is computed, so that argument
    // may use registers 0 and 1 itself. For max(3, 7, 5), 3 < 7 pushes 7; then 7 < 5 fails and
    // register 0 is pushed, again 7.
    IntoRegister(e, 1, *args[i]);
    e.StoreKeep(0);
    e.Reg(1);
    e.Act(&CSwf::ActionLess);
    const LONG larger = e.If();
    e.Reg(isMax ? 0 : 1);
    const LONG end = e.Jump();
    e.Here(larger);
    e.Reg(isMax ? 1 : 0);
    e.Here(end);
  }
}

// x to a constant power below SWF 5; false when the exponent takes the
// general form.
bool EmitConstantPower(BuiltinEmitter& e, const CScriptNodeArray& args) {
  double exponent = 0;
  // Each false is returned before anything is emitted, so the caller can go on with the same
  // emitter.
  if (!ConstantNumberOf(e.ctx, *args[1], exponent)) return false;
  if (exponent == 0.5 || exponent == -0.5) {
    // The 1 has to lie beneath the root for the division: pow(9, -0.5) leaves 1 and 3, then 1/3.
    if (exponent < 0) e.Int(1);
    IntoRegister(e, 0, *args[0]);
    EmitSwf4Function(e, 16, &CSwf::EmitSqrt);
    if (exponent < 0) e.Act(&CSwf::ActionDivide);
    return true;
  }
  // Whole exponents from -9 to 9 are multiplied out; 1.5 or 12 take the general form. NaN and
  // infinity are turned away here too, so the cast below gets only small whole numbers.
  if (exponent != std::floor(exponent) || std::fabs(exponent) >= 10) return false;
  const int power = int(std::fabs(exponent));
  if (exponent < 0) e.Int(1);
  // Exponent 0 gives 1 without emitting the base.
  if (power == 0) {
    e.Int(1);
  } else if (power == 1) {
    e.Value(args[0]);
  } else {
    e.Prepare(0);
    e.Value(args[0]);
    // For pow(x, 3), x stays on the stack and in register 0, and two multiplications follow.
    // pow(2, -2) has a 1 beneath, so it ends as 1 / 4 = 0.25.
    e.StoreKeep(0);
    for (int i = 1; i < power; ++i) {
      e.Reg(0);
      e.Act(&CSwf::ActionMultiply);
    }
  }
  if (exponent < 0) e.Act(&CSwf::ActionDivide);
  return true;
}

// Pairs a name with the writer method that emits its inline sequence; that sequence finds its
// arguments in the registers.
struct Swf4Form {
  const char16_t* name;
  int (CSwf::*code)();
};

// The player's functions below SWF 5.
const Swf4Form kSwf4PlayerFunctions[] = {
    {u"acos", &CSwf::EmitAcos},         {u"asin", &CSwf::EmitAsin},   {u"atan", &CSwf::EmitPolynomialApprox},
    {u"atan2", &CSwf::EmitWrapAngleToPi}, {u"ceil", &CSwf::EmitCeil}, {u"cos", &CSwf::ActionCosOfRegister},
    {u"exp", &CSwf::EmitExp},           {u"floor", &CSwf::EmitFloor}, {u"log", &CSwf::EmitLog},
    {u"pow", &CSwf::EmitPower},         {u"round", &CSwf::EmitRound}, {u"sin", &CSwf::ActionSinOfRegister},
    {u"sqrt", &CSwf::EmitSqrt},         {u"tan", &CSwf::EmitTan},
};

// The degree forms and log10 below SWF 5.
const Swf4Form kSwf4LibraryFunctions[] = {
    {u"sindeg", &CSwf::ActionSinDegreesOfRegister}, {u"cosdeg", &CSwf::ActionCosDegreesOfRegister},
    {u"tandeg", &CSwf::EmitTanDegrees},             {u"asindeg", &CSwf::EmitAsinDegrees},
    {u"acosdeg", &CSwf::EmitAcosDegrees},           {u"atandeg", &CSwf::EmitAtanDegrees},
    {u"atan2deg", &CSwf::EmitAtan2Degrees},         {u"log10", &CSwf::EmitLog},
};

const Swf4Form* FindForm(const CScriptCompileContext& ctx, const CString& name, const Swf4Form* forms, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (BuiltinNameIs(ctx, name, forms[i].name)) return &forms[i];
  return nullptr;
}

}  // namespace

// Math.number is missing here because IsMathOnlyFunctionName answers for it; a bare number(...)
// does not count as a math function by this test.
bool IsMathFunctionName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name,
                       {u"abs",      u"acos",      u"acosdeg", u"approach", u"asin",    u"asindeg", u"atan",
                        u"atandeg",  u"atan2",     u"atan2deg", u"chance",  u"ceil",    u"clamp",   u"cos",
                        u"cosdeg",   u"degrees",   u"distance", u"distancesq", u"exp",  u"floor",   u"log",
                        u"log10",    u"max",       u"min",      u"pow",     u"radians", u"random",  u"randomInt",
                        u"randomRange", u"round",  u"sign",     u"sin",     u"sindeg",  u"sqrt",    u"tan",
                        u"tandeg"});
}

bool IsMathOnlyFunctionName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIs(ctx, name, u"number");
}

int EmitMathOnlyFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                         const CScriptNodeArray& args) {
  if (ctx.mode != 0) return 0;
  // Errors are reported without stopping the emission; EmitMathFunction tests the count itself
  // before it indexes the argument.
  CheckMathArguments(ctx, call, name, args);
  return EmitMathFunction(ctx, name, args);
}

void CheckMathArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                        const CScriptNodeArray& args) {
  if (ctx.mode != 0) return;
  const int count = int(args.size());
  // Reports only the first argument that is not a Number, with its position counted from 1. There
  // must be at least k arguments, which is why exactly compares the count first.
  auto numbers = [&](int k) {
    for (int i = 0; i < k; ++i) {
      if (!IsOfType(*args[size_t(i)], &ctx, u"Number")) {
        ReportArgumentNotNumber(ctx, name, i + 1, *args[size_t(i)], call);
        return;
      }
    }
  };
  auto exactly = [&](int k) {
    if (count != k) {
      ReportArgumentCount(ctx, name, k, count, call);
    } else {
      numbers(k);
    }
  };
  if (NameInList(ctx, name, kOneNumber, std::size(kOneNumber))) return exactly(1);
  if (BuiltinNameIn(ctx, name, {u"atan2", u"atan2deg", u"pow", u"randomRange"})) return exactly(2);
  if (BuiltinNameIn(ctx, name, {u"approach", u"clamp"})) return exactly(3);
  if (BuiltinNameIn(ctx, name, {u"distance", u"distancesq"})) return exactly(4);
  // Math.number converts any value: its argument need not be a number.
  if (BuiltinNameIs(ctx, name, u"number")) {
    if (count != 1) ReportArgumentCount(ctx, name, 1, count, call);
    return;
  }
  if (BuiltinNameIs(ctx, name, u"random")) {
    if (count > 1) return ReportArgumentCountRange(ctx, name, 0, 1, count, call);
    return numbers(count);
  }
  // One argument or more passes without a type check; with none, the message asks for two.
  if (BuiltinNameIn(ctx, name, {u"max", u"min"}) && count == 0) ReportArgumentCount(ctx, name, 2, 0, call);
}

int EmitMathFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  BuiltinEmitter e(ctx);
  const int count = int(args.size());
  const bool swf5 = ctx.Version() >= 5;
  auto done = [&]() { return FinishBuiltin(ctx, e.n, true); };

  // The library's own functions, alike in every version.
  // The value as a number (the player's ToNumber; adding 0 before SWF 5).
  if (BuiltinNameIs(ctx, name, u"number")) {
    if (count != 1) return GiveNoValue(ctx);
    e.Value(args[0]);
    e.Act(&CSwf::ActionToNumber);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"approach")) {
    if (count != 3) return GiveNoValue(ctx);
    // Leaves a1 + (a0 - a1) * a2: approach(10, 20, 0.25) gives -10 * 0.25 + 20 = 17.5. a2 goes
    // first so that it lies beneath the difference when the multiplication comes.
    e.Value(args[2]);
    e.Value(args[0]);
    const Reused b = PushReused(e, *args[1], 0);
    e.Act(&CSwf::ActionSubtract);
    e.Act(&CSwf::ActionMultiply);
    PushAgain(e, b);
    e.Act(&CSwf::ActionAdd);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"chance")) {
    if (count != 1) return GiveNoValue(ctx);
    // A draw from 0 to 9999 becomes 0 to 99.99 and is compared with the percentage. chance(25) is
    // true for draws 0 to 2499, a quarter of them; 100 is always true and 0 never.
    e.n += e.w.ActionRandomNumberOf(10000);
    e.Int(100);
    e.Act(&CSwf::ActionDivide);
    e.Value(args[0]);
    e.Act(&CSwf::ActionLess);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"clamp")) {
    if (count != 3) return GiveNoValue(ctx);
    EmitClampFunction(e, args);
    return done();
  }
  if (BuiltinNameIn(ctx, name, {u"degrees", u"radians"})) {
    if (count != 1) return GiveNoValue(ctx);
    e.Value(args[0]);
    e.Num(BuiltinNameIs(ctx, name, u"degrees") ? kDegreesPerRadian : kRadiansPerDegree);
    e.Act(&CSwf::ActionMultiply);
    return done();
  }
  if (BuiltinNameIn(ctx, name, {u"distance", u"distancesq"})) {
    if (count != 4) return GiveNoValue(ctx);
    EmitDistance(e, args, BuiltinNameIs(ctx, name, u"distancesq"));
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"random")) {
    if (count == 0) {
      if (swf5) {
        e.n += e.w.CallMethodOnPath(0, u"Math", name);
      } else {
        e.n += e.w.EmitRandomFraction();
      }
      return done();
    }
    if (count != 1) return GiveNoValue(ctx);
    // With an argument, random gives a whole number from 0 to one below it, just as randomInt
    // does.
    e.Value(args[0]);
    e.Act(&CSwf::ActionRandomNumber);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"randomInt")) {
    if (count != 1) return GiveNoValue(ctx);
    e.Value(args[0]);
    e.Act(&CSwf::ActionRandomNumber);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"randomRange")) {
    if (count != 2) return GiveNoValue(ctx);
    // Leaves a0 + (a1 - a0) * fraction: between 5 and 15 a fraction of 0.5 gives 10.
    e.Value(args[1]);
    const Reused low = PushReused(e, *args[0], 0);
    e.Act(&CSwf::ActionSubtract);
    e.n += e.w.EmitRandomFractionInclusive();
    e.Act(&CSwf::ActionMultiply);
    PushAgain(e, low);
    e.Act(&CSwf::ActionAdd);
    return done();
  }
  if (BuiltinNameIs(ctx, name, u"sign")) {
    if (count != 1) return GiveNoValue(ctx);
    EmitSign(e, *args[0]);
    return done();
  }

  // max and min fold their arguments from the left.
  if (BuiltinNameIn(ctx, name, {u"max", u"min"})) {
    if (swf5) {
      if (count == 0) {
        e.n += e.w.CallMethodOnPath(0, u"Math", name);
        return done();
      }
      e.Value(args[0]);
      if (count == 1) {
        e.n += e.w.CallMethodOnPath(1, u"Math", name);
        return done();
      }
      // The value so far goes first into each call, on top of the stack: the
      // player converts a call's arguments from the first, so objects' valueOf
      // run in the order they are written (and so do the argument texts).
      for (int i = 1; i < count; ++i) {
        e.Value(args[size_t(i)]);
        e.Act(&CSwf::ActionStackSwap);
        // Each call takes two values and leaves one, so max(3, 7, 5) runs as max(max(3, 7), 5).
        e.n += e.w.CallMethodOnPath(2, u"Math", name);
      }
      return done();
    }
    if (count == 0) return GiveNoValue(ctx);
    EmitMaxMinSwf4(e, args, BuiltinNameIs(ctx, name, u"max"));
    return done();
  }

  // The degree forms and log10.
  if (const Swf4Form* form = FindForm(ctx, name, kSwf4LibraryFunctions, std::size(kSwf4LibraryFunctions))) {
    const bool twoArguments = BuiltinNameIs(ctx, name, u"atan2deg");
    const bool isLog10 = BuiltinNameIs(ctx, name, u"log10");
    if (swf5) {
      EmitArgumentsReversed(e, args);
      if (BuiltinNameIn(ctx, name, {u"sindeg", u"cosdeg", u"tandeg"})) {
        e.Num(kRadiansPerDegree);
        e.Act(&CSwf::ActionMultiply);
        // The angle is converted before the call: 30 becomes 0.5236, whose sine is 0.5. The first
        // three letters of the table's name give the player's name, sin for sindeg.
        e.n += e.w.CallMethodOnPath(count, u"Math", CString(form->name).Left(3));
      } else if (isLog10) {
        e.n += e.w.CallMethodOnPath(count, u"Math", u"log");
        e.Num(kLn10);
        e.Act(&CSwf::ActionDivide);
      } else {
        // Here the result is the angle, so it is converted after the call: atan2deg(1, 1) gives
        // 0.7854 * 57.2958 = 45. Dropping the last three letters turns atan2deg into atan2.
        const CString player = CString(form->name).Left(CString(form->name).GetLength() - 3);
        e.n += e.w.CallMethodOnPath(count, u"Math", player);
        e.Num(kDegreesPerRadian);
        e.Act(&CSwf::ActionMultiply);
      }
      return done();
    }
    if (count != (twoArguments ? 2 : 1)) return GiveNoValue(ctx);
    if (twoArguments) {
      TwoIntoRegisters(e, args);
    } else {
      IntoRegister(e, 0, *args[0]);
    }
    EmitSwf4Function(e, MathClipFrame(ctx, name), form->code);
    // The clip's frame and the inline code are those of log, so the division is still due: for
    // 100, 4.60517 / 2.302585 = 2.
    if (isLog10) {
      e.Num(kLn10);
      e.Act(&CSwf::ActionDivide);
    }
    return done();
  }

  // The player's functions.
  if (swf5) {
    EmitArgumentsReversed(e, args);
    e.n += e.w.CallMethodOnPath(count, u"Math", name);
    return done();
  }
  const bool twoArguments = BuiltinNameIn(ctx, name, {u"atan2", u"pow"});
  if (count != (twoArguments ? 2 : 1)) return GiveNoValue(ctx);
  if (BuiltinNameIs(ctx, name, u"abs")) {
    e.Prepare(0);
    e.Value(args[0]);
    e.StoreKeep(0);
    // x waits on the stack under the comparison 0 < x. A positive x jumps over the multiplication,
    // while -4 is multiplied by -1 and gives 4.
    e.Int(0);
    e.Reg(0);
    e.Act(&CSwf::ActionLess);
    const LONG positive = e.If();
    e.Int(-1);
    e.Act(&CSwf::ActionMultiply);
    e.Here(positive);
    return done();
  }
  // A constant exponent is tried first, even when the movie carries the math clip. Otherwise both
  // arguments go into registers for the general form.
  if (BuiltinNameIs(ctx, name, u"pow") && EmitConstantPower(e, args)) return done();
  const Swf4Form* form = FindForm(ctx, name, kSwf4PlayerFunctions, std::size(kSwf4PlayerFunctions));
  if (!form) return GiveNoValue(ctx);
  if (twoArguments) {
    TwoIntoRegisters(e, args);
  } else {
    IntoRegister(e, 0, *args[0]);
  }
  EmitSwf4Function(e, MathClipFrame(ctx, name), form->code);
  return done();
}
