// The design-time interpreter: walks the front end's syntax tree in a scope.
// Operators follow the compiler's compile-time evaluation, so that a folded
// constant and a design-time run give the same value.
#include "components/script_engine.h"

#include <chrono>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "components/script_engine_internal.h"
#include "platform/stack_room.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_nodes.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"

namespace {

using Clock = std::chrono::steady_clock;

// Copied into the run state when an outermost run starts, so a change made through
// SetScriptRunLimits during a run takes effect with the next one.
ScriptRunLimits g_limits;

// The state of the outermost run; nested runs share it.
struct RunState {
  // The limits are a copy taken at the start, which keeps them fixed for the whole run, nested
  // runs included.
  ScriptRunLimits limits;
  long long operations = 0;
  // Operation count at which the next full check is due. It starts at 0, so the very first charge
  // goes through the full check and sets the next mark.
  long long nextTimeCheck = 0;
  Clock::time_point deadline;
  int callDepth = 0;
  int evalNesting = 0;
  // Object count when the run began. The object limit applies to the growth since then, so objects
  // that existed before the run do not count against the script.
  long long liveAtStart = 0;
  // Once set it stays set for the rest of the run: the next charge throws again, and a nested run
  // refuses to start. That is how an abort swallowed by a nested run still stops the outer script.
  bool aborted = false;
  CString message;
  // Line frozen at the moment of the abort, whereas currentLine keeps moving with the statements
  // and calls being run.
  int line = 0;
  int currentLine = 0;
};

// Null outside a run. Eval and Exec dereference it through EvalNesting and NoteLine, so they may
// be entered only from within Guarded. It is a plain global, not one per thread, so scripts must
// run on one thread at a time.
RunState* g_run = nullptr;

// One operation charged to the run: counted here, and only every few
// thousand operations (or after an abort) checked against the limits.
inline void ChargeOne() {
  RunState* run = g_run;
  if (run && ++run->operations < run->nextTimeCheck && !run->aborted) [[likely]]
    return;
  ChargeScriptOperations(0);
}

// ---- node kinds ----

enum class Kind {
  kUnknown,
  kLiteral,
  kName,
  kParen,
  kUnaryApply,
  kDelete,
  kPreInc,
  kPreDec,
  kPostInc,
  kPostDec,
  kEvalCall,
  kCall,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kMod,
  kBitAnd,
  kBitOr,
  kBitXor,
  kShl,
  kShr,
  kUShr,
  kEq,
  kNe,
  kEqStrict,
  kNeStrict,
  kLt,
  kGt,
  kLe,
  kGe,
  kStringCompare,
  kAnd,
  kOr,
  kComma,
  kInstanceof,
  kIn,
  kDot,
  kSubscript,
  kAssign,
  kAddTo,
  kSubFrom,
  kMulBy,
  kDivBy,
  kModBy,
  kAndBy,
  kOrBy,
  kXorBy,
  kShlBy,
  kShrBy,
  kUShrBy,
  kConditional,
  kFunction,
  // statements
  kList,
  kEmpty,
  kExpression,
  kVar,
  kTrace,
  kReturn,
  kThrow,
  kWhile,
  kDoWhile,
  kFor,
  kForIn,
  kSwitch,
  kTry,
  kIf,
  kWith,
  kBreak,
  kContinue,
  kNothing,  // pragmas, includes, placeholders
};

template <class T>
std::type_index Type() {
  return std::type_index(typeid(T));
}

// Matches the exact dynamic class first, so a class derived from a listed one is not caught by its
// parent's entry and needs its own. Classes without an entry are sorted by the predicates at the
// end.
Kind ClassifySlow(CScript* n) {
  static const std::unordered_map<std::type_index, Kind> exact = {
      {Type<CScript_Paren>(), Kind::kParen},
      {Type<CScript_Void>(), Kind::kUnaryApply},
      {Type<CScript_LogicalNOT>(), Kind::kUnaryApply},
      {Type<CScript_TypeOf>(), Kind::kUnaryApply},
      {Type<CScript_BitwiseNOT>(), Kind::kUnaryApply},
      {Type<CScript_Negative>(), Kind::kUnaryApply},
      {Type<CScript_Positive>(), Kind::kUnaryApply},
      {Type<CScript_Delete>(), Kind::kDelete},
      {Type<CScript_PreIncrement>(), Kind::kPreInc},
      {Type<CScript_PreDecrement>(), Kind::kPreDec},
      {Type<CScript_PostIncrement>(), Kind::kPostInc},
      {Type<CScript_PostDecrement>(), Kind::kPostDec},
      {Type<CScript_EvalCall>(), Kind::kEvalCall},
      {Type<CScript_VariableCall>(), Kind::kEvalCall},
      {Type<CScript_MethodCall>(), Kind::kCall},
      {Type<CScript_Add>(), Kind::kAdd},
      {Type<CScript_Subtract>(), Kind::kSub},
      {Type<CScript_Multiply>(), Kind::kMul},
      {Type<CScript_Divide>(), Kind::kDiv},
      {Type<CScript_Mod>(), Kind::kMod},
      {Type<CScript_BitwiseAND>(), Kind::kBitAnd},
      {Type<CScript_BitwiseOR>(), Kind::kBitOr},
      {Type<CScript_BitwiseXOR>(), Kind::kBitXor},
      {Type<CScript_BitwiseLShift>(), Kind::kShl},
      {Type<CScript_BitwiseRShift>(), Kind::kShr},
      {Type<CScript_BitwiseURShift>(), Kind::kUShr},
      {Type<CScript_EQ>(), Kind::kEq},
      {Type<CScript_NE>(), Kind::kNe},
      {Type<CScript_EQStrict>(), Kind::kEqStrict},
      {Type<CScript_NEStrict>(), Kind::kNeStrict},
      {Type<CScript_LT>(), Kind::kLt},
      {Type<CScript_GT>(), Kind::kGt},
      {Type<CScript_LE>(), Kind::kLe},
      {Type<CScript_GE>(), Kind::kGe},
      {Type<CScript_EQString>(), Kind::kStringCompare},
      {Type<CScript_NEString>(), Kind::kStringCompare},
      {Type<CScript_LTString>(), Kind::kStringCompare},
      {Type<CScript_GTString>(), Kind::kStringCompare},
      {Type<CScript_LEString>(), Kind::kStringCompare},
      {Type<CScript_GEString>(), Kind::kStringCompare},
      {Type<CScript_LogicalAND>(), Kind::kAnd},
      {Type<CScript_LogicalOR>(), Kind::kOr},
      {Type<CScript_Comma>(), Kind::kComma},
      {Type<CScript_Instanceof>(), Kind::kInstanceof},
      {Type<CScript_Is>(), Kind::kInstanceof},
      {Type<CScript_In>(), Kind::kIn},
      {Type<CScript_Dot>(), Kind::kDot},
      {Type<CScript_Subscript>(), Kind::kSubscript},
      {Type<CScript_Assign>(), Kind::kAssign},
      {Type<CScript_AddTo>(), Kind::kAddTo},
      {Type<CScript_SubtractFrom>(), Kind::kSubFrom},
      {Type<CScript_MultiplyBy>(), Kind::kMulBy},
      {Type<CScript_DivideBy>(), Kind::kDivBy},
      {Type<CScript_ModBy>(), Kind::kModBy},
      {Type<CScript_BitAndBy>(), Kind::kAndBy},
      {Type<CScript_BitOrBy>(), Kind::kOrBy},
      {Type<CScript_BitXorBy>(), Kind::kXorBy},
      {Type<CScript_BitwiseLShiftBy>(), Kind::kShlBy},
      {Type<CScript_BitwiseRShiftBy>(), Kind::kShrBy},
      {Type<CScript_BitwiseURShiftBy>(), Kind::kUShrBy},
      {Type<CScript_Conditional>(), Kind::kConditional},
      {Type<CScript_Function>(), Kind::kFunction},
      {Type<CScript_Semicolon>(), Kind::kList},
      {Type<CScript_Empty>(), Kind::kEmpty},
      {Type<CScript_ExpressionStatement>(), Kind::kExpression},
      {Type<CScript_VariableStatement>(), Kind::kVar},
      {Type<CScript_Trace>(), Kind::kTrace},
      {Type<CScript_Return>(), Kind::kReturn},
      {Type<CScript_Throw>(), Kind::kThrow},
      {Type<CScript_While>(), Kind::kWhile},
      {Type<CScript_DoWhile>(), Kind::kDoWhile},
      {Type<CScript_For>(), Kind::kFor},
      {Type<CScript_ForIn>(), Kind::kForIn},
      {Type<CScript_Switch>(), Kind::kSwitch},
      {Type<CScript_Try>(), Kind::kTry},
      {Type<CScript_IfElse>(), Kind::kIf},
      {Type<CScript_With>(), Kind::kWith},
      {Type<CScript_Break>(), Kind::kBreak},
      {Type<CScript_Continue>(), Kind::kContinue},
      {Type<CScript_Include>(), Kind::kNothing},
      {Type<CScript_Placeholder>(), Kind::kNothing},
  };
  // Dereferencing the node makes typeid report its dynamic class; typeid of the pointer itself
  // would give CScript* for every node.
  const auto it = exact.find(std::type_index(typeid(*n)));
  if (it != exact.end()) return it->second;
  if (n->IsLiteral()) return Kind::kLiteral;
  if (n->IsPragma()) return Kind::kNothing;
  if (n->IsIdentifier()) return Kind::kName;
  // Not an error yet: the run stops when Exec meets the node, so an unknown node in a branch that
  // is not taken does no harm.
  return Kind::kUnknown;
}

// Three steps from fast to slow: the kind stored on the node, the cache by class, then
// ClassifySlow. A node pays for the later steps once, since the result is written back to it. Kind
// kUnknown is 0 and is remembered like the others.
Kind Classify(CScript* n) {
  if (n->m_engineKind >= 0) [[likely]]
    return Kind(n->m_engineKind);
  // Node classes are few; a small cache keyed by the class spares the map.
  static std::unordered_map<const std::type_info*, Kind> cache;
  // The cache is keyed by the address of the type information, which is cheaper to hash than a
  // type_index. Should one class have two such objects, it merely gets two entries with the same
  // kind.
  const std::type_info* t = &typeid(*n);
  const auto it = cache.find(t);
  Kind k;
  if (it != cache.end()) {
    k = it->second;
  } else {
    k = ClassifySlow(n);
    cache.emplace(t, k);
  }
  n->m_engineKind = static_cast<signed char>(k);
  return k;
}

// ---- values ----

CQJValue NumberResult(double x) {
  // The order of the tests matters: NaN and values out of range are ruled out before int(x),
  // because converting those is undefined in C++. Negative zero stays a double, since an int would
  // lose its sign.
  if (x == x && x >= -2147483648.0 && x <= 2147483647.0 && double(int(x)) == x && !(x == 0 && std::signbit(x)))
    return CQJValue(int(x));
  return CQJValue(x);
}

// -1, 0 or 1 for less, equal and greater; 2 when unordered (NaN).
int Order(const CQJValue& a, const CQJValue& b) {
  if (a.GetKind() == CQJValue::kInt && b.GetKind() == CQJValue::kInt) {
    const int x = a.ToInt(), y = b.ToInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.IsString() && b.IsString()) {
    const int c = a.GetString().view().compare(b.GetString().view());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.GetKind() == CQJValue::kUnsigned && b.GetKind() == CQJValue::kUnsigned) {
    const DWORD x = a.ToUInt(), y = b.ToUInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.ToNumber(), y = b.ToNumber();
  if (x < y) return -1;
  if (x > y) return 1;
  if (x == y) return 0;
  return 2;
}

CQJValue Concatenate(const CQJValue& l, const CQJValue& r) {
  const CString& a = l.GetString();
  const CString& b = r.GetString();
  // The sum is formed in long long, so two very long strings cannot overflow it, and it is checked
  // before the joined string is allocated.
  CheckScriptStringLength((long long)a.GetLength() + b.GetLength());
  return CQJValue(a + b);
}

// Works on operands that are already evaluated, so the short-circuit operators are not handled
// here. Compound assignments share the case of their plain operator; Assign passes its own node,
// which is what the add case relies on when it casts.
CQJValue Binary(Kind k, const CQJValue& l, const CQJValue& r, CScript* node) {
  switch (k) {
    case Kind::kAdd:
    case Kind::kAddTo: {
      // The node is an addition or an add-assignment: each is cast to its
      // own class only.
      bool numeric, text;
      if (k == Kind::kAdd) {
        const auto* add = static_cast<const CScript_Add*>(node);
        numeric = add->m_isNumericAdd;
        text = add->m_isStringAdd;
      } else {
        const auto* addTo = static_cast<const CScript_AddTo*>(node);
        numeric = addTo->m_isNumericAdd;
        text = addTo->m_isStringAdd;
      }
      // Sums two ints in long long, as int addition could overflow: 2147483647 + 1 gives
      // 2147483648, which NumberResult then keeps as a double.
      if (!numeric && l.GetKind() == CQJValue::kInt && r.GetKind() == CQJValue::kInt && !text) {
        const long long s = (long long)l.ToInt() + r.ToInt();
        return NumberResult(double(s));
      }
      // The text flag forces joining even for two numbers, and the numeric flag forces arithmetic
      // even for strings. Without either, one string operand is enough to join: 1 + "2" gives
      // "12".
      if (text || (!numeric && (l.IsString() || r.IsString()))) return Concatenate(l, r);
      return NumberResult(l.ToNumber() + r.ToNumber());
    }
    case Kind::kSub:
    case Kind::kSubFrom: return NumberResult(l.ToNumber() - r.ToNumber());
    case Kind::kMul:
    case Kind::kMulBy: return NumberResult(l.ToNumber() * r.ToNumber());
    case Kind::kDiv:
    case Kind::kDivBy: return NumberResult(l.ToNumber() / r.ToNumber());
    case Kind::kMod:
    // fmod keeps the sign of the left operand: -7 % 3 gives -1, and a right operand of 0 gives
    // NaN.
    case Kind::kModBy: return NumberResult(std::fmod(l.ToNumber(), r.ToNumber()));
    case Kind::kBitAnd:
    case Kind::kAndBy: return CQJValue(l.ToInt() & r.ToInt());
    case Kind::kBitOr:
    case Kind::kOrBy: return CQJValue(l.ToInt() | r.ToInt());
    case Kind::kBitXor:
    case Kind::kXorBy: return CQJValue(l.ToInt() ^ r.ToInt());
    case Kind::kShl:
    // The count is masked to 0 to 31, because shifting a 32-bit value by more is undefined in C++.
    // 1 << 33 therefore shifts by 1 and gives 2. The left side is shifted as unsigned so that bits
    // can move through the sign position.
    case Kind::kShlBy: return CQJValue(int(std::uint32_t(l.ToInt()) << (r.ToInt() & 31)));
    case Kind::kShr:
    // Shifts the signed value, so the sign is kept: -8 >> 1 gives -4.
    case Kind::kShrBy: return CQJValue(l.ToInt() >> (r.ToInt() & 31));
    case Kind::kUShr:
    // Shifts the unsigned bit pattern, so zeros come in from the left: -1 >>> 28 gives 15.
    case Kind::kUShrBy: return CQJValue(int(std::uint32_t(l.ToInt()) >> (r.ToInt() & 31)));
    case Kind::kEq: return CQJValue(l.LooseEquals(r));
    case Kind::kNe: return CQJValue(!l.LooseEquals(r));
    case Kind::kEqStrict: return CQJValue(ScriptStrictEquals(l, r));
    case Kind::kNeStrict: return CQJValue(!ScriptStrictEquals(l, r));
    case Kind::kLt: return CQJValue(Order(l, r) == -1);
    case Kind::kGt: return CQJValue(Order(l, r) == 1);
    // Written as two accepted results rather than "not greater", so that an unordered pair (2)
    // gives false.
    case Kind::kLe: {
      const int o = Order(l, r);
      return CQJValue(o == -1 || o == 0);
    }
    case Kind::kGe: {
      const int o = Order(l, r);
      return CQJValue(o == 1 || o == 0);
    }
    // The string comparisons arrive here, where the node's own class decides which operator is
    // applied.
    default: {
      CQJValue out;
      ApplyBinary(*static_cast<CScript_BinaryOp*>(node), out, l, r, nullptr);
      return out;
    }
  }
}

// ---- running ----

enum class Flow { kNormal, kBreak, kContinue, kReturn };

// Eval yields the value of an expression and Exec runs a statement; each passes a node of the
// other sort across. The class has no fields: what a run needs lives in g_run, in the scope passed
// down and on the C++ stack, which is why nested and recursive calls can share one instance.
class Interpreter {
 public:
  CQJValue Eval(CScript* n, CQJScope& scope);
  // The `last` argument receives the value of the latest expression statement and also carries the
  // value of a return statement, so it has to be read together with the returned Flow.
  Flow Exec(CScript* n, CQJScope& scope, CQJValue& last);

 private:
  [[noreturn]] void Unsupported(CScript* n);
  // Records the line for later error messages. Nodes without a usable position leave the previous
  // line in place, so a message still points near the trouble.
  void NoteLine(CScript* n) {
    const int line = n->GetSourcePosition().sourceLine;
    if (line > 0) g_run->currentLine = line;
  }
  CString MemberName(CScript* n, CQJScope& scope);
  CQJValue GetMember(const CQJValue& object, const CString& name);
  void SetMember(const CQJValue& object, const CString& name, const CQJValue& value);
  CQJValue Read(CScript* target, CQJScope& scope, CQJValue* objectOut, CString* nameOut);
  void Write(CScript* target, CQJScope& scope, const CQJValue& value, const CQJValue* object, const CString* name);
  CQJValue Update(CScript* n, Kind k, CQJScope& scope);
  CQJValue Assign(CScript_BinaryOp* n, Kind k, CQJScope& scope);
  CQJValue Call(CScript_MethodCall* n, CQJScope& scope);
  CQJValue New(CScript_MethodCall* n, CQJScope& scope, CQJValueArray& args);
  CQJValue MakeFunction(CScript_Function* f, CQJScope& scope);
  void Hoist(const CScriptNodeArray& statements, CQJScope& scope);
  Flow ExecTry(CScript_Try* t, CQJScope& scope, CQJValue& last);
  Flow ExecSwitch(CScript_Switch* s, CQJScope& scope, CQJValue& last);
  Flow ExecForIn(CScript_ForIn* f, CQJScope& scope, CQJValue& last);
  void Args(const CScriptNodeArray& nodes, size_t from, CQJScope& scope, CQJValueArray& out);
};

Interpreter g_interpreter;

// ---- the variables of the locals, by remembered slot ----
// A name is looked up by hashing it in up to four objects; a name node
// remembers the slot of the locals object where it was last found, so that
// loops read and write their variables without any lookup. The slot stamp
// of the object says whether the slot still holds that variable.

// The entry a name node's remembered slot gives in the scope's locals; null
// when the node remembers none, the locals are another object, or the
// entry runs accessors.
SQJPropertyValue* CachedLocal(CScript* n, CQJScope& scope, CQJObjectBase** localsOut = nullptr) {
  if (!n->m_engineSlotStamp) return nullptr;
  CQJObjectBase* locals = scope.GetLocalsObject();
  // An equal stamp stands for both the same object and an unchanged slot. A different call of the
  // same function has other locals, so the test fails there and the caller falls back to the full
  // lookup.
  if (!locals || locals->GetSlotStamp() != n->m_engineSlotStamp) return nullptr;
  SQJPropertyValue& e = locals->SlotEntry(int(n->m_engineSlot));
  // An entry with a getter or setter must run script code, which a direct read or write of its
  // value would skip.
  if (e.getter.GetIndex() != 0 || e.setter.GetIndex() != 0) return nullptr;
  if (localsOut) *localsOut = locals;
  return &e;
}

// After a full lookup found the name in the scope's locals: the node
// remembers the slot (only for plain locals objects, whose properties are
// their entries).
void RememberLocal(CScript* n, CQJScope& scope, const CQJObjectHandle& holder, const CString& name) {
  // Remembers nothing unless the variable was found in the locals object itself. A name found
  // elsewhere, or not at all, goes through the full lookup next time as well.
  const CQJObjectHandle& localsHandle = scope.GetLocals();
  if (holder.GetIndex() == 0 || holder.GetIndex() != localsHandle.GetIndex()) return;
  CQJObjectBase* locals = localsHandle.GetPointer();
  // Tests the exact class: a derived class may answer property reads in its own way, and a direct
  // slot access would bypass that.
  if (!locals || typeid(*locals) != typeid(CQJObjectBase)) return;
  CString buffer;
  const int slot = locals->FindSlot(locals->NormalizedKey(name, buffer));
  if (slot < 0) return;
  n->m_engineSlot = unsigned(slot);
  n->m_engineSlotStamp = locals->GetSlotStamp();
}

CQJValue ReadName(CScript* n, CQJScope& scope) {
  // The value is copied out at once, so the slot pointer does not outlive this line.
  if (const SQJPropertyValue* e = CachedLocal(n, scope)) return e->value;
  const CString& name = static_cast<CScript_Id*>(n)->NameRef();
  CQJValue v;
  const CQJObjectHandle holder = scope.LookupVariable(name, v);
  RememberLocal(n, scope, holder, name);
  return v;
}

void WriteName(CScript* n, CQJScope& scope, const CQJValue& value) {
  CQJObjectBase* locals = nullptr;
  // The shortcut writes the slot directly, without a property call, so it is taken only if the
  // variable is writable and nobody tracks changes to the object. Otherwise AssignVariable does
  // the work and applies its own rules.
  if (SQJPropertyValue* e = CachedLocal(n, scope, &locals);
      e && !(e->attributes & QJ_ATTR_READONLY) && !locals->IsTrackingChanges()) {
    e->value = value;
    return;
  }
  const CString& name = static_cast<CScript_Id*>(n)->NameRef();
  const CQJObjectHandle holder = scope.AssignVariable(name, value);
  RememberLocal(n, scope, holder, name);
}

// Ends the whole run and not just the statement: AbortScript throws an abort, which ExecTry does
// not catch.
[[noreturn]] void Interpreter::Unsupported(CScript* n) {
  NoteLine(n);
  AbortScript(CString(u"This cannot run at design time: ") + QuoteScriptText(n->GetText()));
}

// Evaluates from left to right and appends to `out`. New passes 1 for `from`, since its first node
// is the class and not an argument; a list shorter than `from` adds nothing.
void Interpreter::Args(const CScriptNodeArray& nodes, size_t from, CQJScope& scope, CQJValueArray& out) {
  out.reserve(nodes.size() > from ? nodes.size() - from : 0);
  for (size_t i = from; i < nodes.size(); ++i) out.push_back(Eval(nodes[i].GetPointer(), scope));
}

// For a.b this gives "b" even if a variable b exists. Callers evaluate the right side of a
// subscript themselves, so that a[b] does use the variable.
CString Interpreter::MemberName(CScript* n, CQJScope& scope) {
  // The right side of a dot is a name, not a variable.
  if (n->IsIdentifier()) return n->GetName();
  return Eval(n, scope).ToString();
}

CQJValue Interpreter::GetMember(const CQJValue& object, const CString& name) {
  if (CQJObjectBase* o = object.GetObject()) {
    CQJValue v;
    // An accessor may run script code that drops the other references to the object; the handle
    // holds it until the call is over.
    CQJObjectHandle keep = object.ToObjectHandle();
    o->GetProperty(name, v, false);
    return v;
  }
  // Strings are no objects, yet they have a length. Any other member of a value that is not an
  // object reads as an empty value, without an error.
  if (object.IsString() && name == u"length") return CQJValue(object.GetString().GetLength());
  return CQJValue();
}

void Interpreter::SetMember(const CQJValue& object, const CString& name, const CQJValue& value) {
  // Assigning to a member of a value that is not an object is silently ignored.
  if (CQJObjectBase* o = object.GetObject()) {
    CQJObjectHandle keep = object.ToObjectHandle();
    o->SetProperty(name, value, false);
  }
}

// Reads a writable place; for members it reports the object and the name
// so that a read-modify-write evaluates them once.
CQJValue Interpreter::Read(CScript* target, CQJScope& scope, CQJValue* objectOut, CString* nameOut) {
  switch (Classify(target)) {
    case Kind::kParen:
      return Read(static_cast<CScript_Paren*>(target)->GetOperand().GetPointer(), scope, objectOut, nameOut);
    case Kind::kDot:
    case Kind::kSubscript: {
      auto* b = static_cast<CScript_BinaryOp*>(target);
      *objectOut = Eval(b->GetOperand().GetPointer(), scope);
      *nameOut = Classify(target) == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                                  : Eval(b->GetRight().GetPointer(), scope).ToString();
      return GetMember(*objectOut, *nameOut);
    }
    case Kind::kEvalCall:
      *nameOut = Eval(static_cast<CScript_UnaryOp*>(target)->GetOperand().GetPointer(), scope).ToString();
      return scope.GetVariable(*nameOut);
    case Kind::kName:
      // Written back by the node itself (Write takes no name for it).
      return ReadName(target, scope);
    default:
      Unsupported(target);
  }
}

// Second half of a read-modify-write, or a plain assignment. With `object` and `name` from Read it
// stores without evaluating the target again; with null pointers it evaluates the target itself.
// An object must come together with a name.
void Interpreter::Write(CScript* target, CQJScope& scope, const CQJValue& value, const CQJValue* object,
                        const CString* name) {
  switch (Classify(target)) {
    case Kind::kParen:
      Write(static_cast<CScript_Paren*>(target)->GetOperand().GetPointer(), scope, value, object, name);
      return;
    case Kind::kDot:
    case Kind::kSubscript:
      if (object) {
        SetMember(*object, *name, value);
      } else {
        auto* b = static_cast<CScript_BinaryOp*>(target);
        const CQJValue o = Eval(b->GetOperand().GetPointer(), scope);
        const CString member = Classify(target) == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                                                : Eval(b->GetRight().GetPointer(), scope).ToString();
        SetMember(o, member, value);
      }
      return;
    case Kind::kEvalCall:
      if (name) {
        scope.AssignVariable(*name, value);
      } else {
        scope.AssignVariable(Eval(static_cast<CScript_UnaryOp*>(target)->GetOperand().GetPointer(), scope).ToString(),
                             value);
      }
      return;
    case Kind::kName:
      WriteName(target, scope, value);
      return;
    default:
      Unsupported(target);
  }
}

// Serves all four increment and decrement forms. With x at 5, x++ stores 6 and yields 5, while ++x
// stores 6 and yields 6.
CQJValue Interpreter::Update(CScript* n, Kind k, CQJScope& scope) {
  CScript* target = static_cast<CScript_UnaryOp*>(n)->GetOperand().GetPointer();
  CQJValue object;
  CString name;
  const CQJValue old = Read(target, scope, &object, &name);
  // A parenthesised name also counts as a member here. That is harmless, since Write unwraps the
  // parentheses and ignores the object and name once it reaches a plain name.
  const bool member = Classify(target) != Kind::kName;
  const double before = old.ToNumber();
  const bool up = k == Kind::kPreInc || k == Kind::kPostInc;
  const CQJValue now = NumberResult(up ? before + 1 : before - 1);
  Write(target, scope, now, member ? &object : nullptr, member ? &name : nullptr);
  if (k == Kind::kPreInc || k == Kind::kPreDec) return now;
  // The postfix forms yield the old value converted to a number, not the old value itself.
  return NumberResult(before);
}

CQJValue Interpreter::Assign(CScript_BinaryOp* n, Kind k, CQJScope& scope) {
  CScript* target = n->GetOperand().GetPointer();
  if (k == Kind::kAssign) {
    // The place first, then the value, as the player evaluates them.
    const Kind tk = Classify(target);
    if (tk == Kind::kDot || tk == Kind::kSubscript) {
      auto* b = static_cast<CScript_BinaryOp*>(target);
      // The object and the member name are settled before the right side runs. In a.b = f(), an f
      // that points the variable a elsewhere does not redirect the store.
      const CQJValue object = Eval(b->GetOperand().GetPointer(), scope);
      const CString name = tk == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                            : Eval(b->GetRight().GetPointer(), scope).ToString();
      CQJValue value = Eval(n->GetRight().GetPointer(), scope);
      SetMember(object, name, value);
      return value;
    }
    CQJValue value = Eval(n->GetRight().GetPointer(), scope);
    Write(target, scope, value, nullptr, nullptr);
    return value;
  }
  CQJValue object;
  CString name;
  // The old value is taken before the right side is evaluated. With a at 1, a += (a = 5) computes
  // 1 + 5 and stores 6.
  const CQJValue old = Read(target, scope, &object, &name);
  const CQJValue right = Eval(n->GetRight().GetPointer(), scope);
  CQJValue value = Binary(k, old, right, n);
  const bool member = Classify(target) != Kind::kName;
  Write(target, scope, value, member ? &object : nullptr, member ? &name : nullptr);
  return value;
}

// Creates a function value without running its body. Default values are evaluated here, once and
// in the defining scope, and not at each call.
CQJValue Interpreter::MakeFunction(CScript_Function* f, CQJScope& scope) {
  CQJEngineGlobal* global = EngineGlobal();
  auto* fn = new CQJScriptFunction(global);
  // The handle takes the new object at once, because evaluating a default value below can throw.
  CQJObjectHandle handle(fn);
  for (const CScriptHandle& p : f->GetParameters()) fn->parameters.push_back(p.IsNull() ? CString() : p->GetName());
  for (const CScriptHandle& d : f->GetDefaults()) fn->defaults.push_back(d.IsNull() ? CQJValue() : Eval(d.GetPointer(), scope));
  fn->body = f->GetBody();
  // Records the surrounding locals and the active function, which tie the new function to the
  // place where it was written.
  fn->SetDefiningScope(scope.GetLocals(), scope.GetActiveFunction());
  fn->LinkToClass(global->GetClass(QJClassKind::kFunction));
  // Every function may construct: its instances' prototype.
  CQJObjectHandle proto = NewScriptObject();
  // Function and prototype refer to each other: the prototype names the function as its
  // constructor, and the function's "prototype" property leads to the prototype.
  proto->SetConstructor(handle);
  // The qualified name picks the base class's version and goes past any override in the function
  // class.
  fn->CQJObjectBase::SetProperty(CString(u"prototype"), CQJValue(proto), false);
  fn->SetPropertyAttributes(CString(u"prototype"), QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT, 0);
  return CQJValue(handle);
}

// Named function declarations of a statement list exist before its first
// statement runs.
void Interpreter::Hoist(const CScriptNodeArray& statements, CQJScope& scope) {
  for (const CScriptHandle& s : statements) {
    CScript* n = s.GetPointer();
    if (!n || Classify(n) != Kind::kFunction) continue;
    auto* f = static_cast<CScript_Function*>(n);
    if (f->GetFunctionName().IsEmpty()) continue;
    const CQJValue fn = MakeFunction(f, scope);
    // With locals present the function becomes a local variable; without them the scope decides
    // where the name is stored.
    if (CQJObjectBase* locals = scope.GetLocals().GetPointer()) {
      locals->SetProperty(f->GetFunctionName(), fn, false);
    } else {
      scope.AssignVariable(f->GetFunctionName(), fn);
    }
  }
}

// The class expression is the first node and the constructor arguments follow it. `args` arrives
// empty from Call and is filled here, after the class has been evaluated.
CQJValue Interpreter::New(CScript_MethodCall* n, CQJScope& scope, CQJValueArray& args) {
  const CScriptNodeArray& nodes = n->GetArguments();
  if (nodes.empty()) return CQJValue();
  const CQJValue cls = Eval(nodes[0].GetPointer(), scope);
  Args(nodes, 1, scope, args);
  CQJObjectBase* c = cls.GetObject();
  if (!c || !c->IsFunction()) {
    NoteLine(n);
    // A script exception and not an abort, so the script can catch it.
    throw ScriptThrow{CQJValue(CString(u"Not a class: ") + nodes[0]->GetText()), g_run->currentLine};
  }
  if (auto* native = dynamic_cast<CQJClass*>(c)) {
    CQJObjectBase* made = native->CreateInstance(EngineGlobal());
    if (!made) return CQJValue();
    CQJObjectHandle h = NewLinkedObject(made, native->GetKind());
    if (auto* array = dynamic_cast<CQJArray*>(made)) {
      // A single number is a length: new Array(3) has three missing elements, while new Array(3,
      // 4) holds 3 and 4. A fraction is cut off, so 2.5 gives length 2, and a length outside the
      // allowed range leaves the array as it was created.
      if (args.size() == 1 && args[0].HasFastNumberForm()) {
        // new Array(n): n missing elements.
        const double length = args[0].ToNumber();
        if (length >= 0 && length <= double(CQJArray::kMaxIndex) + 1) array->SetLength(int(length));
      } else {
        array->AppendElements(args);
      }
    }
    return CQJValue(h);
  }
  // A scripted constructor: a new object whose prototype is the function's
  // "prototype", initialised by the function with it as "this".
  auto* o = new CQJObject(EngineGlobal());
  CQJObjectHandle instance(o);
  CQJValue proto;
  c->GetProperty(CString(u"prototype"), proto, true);
  if (proto.GetObject()) o->SetProto(proto.ToObjectHandle());
  o->SetConstructor(cls.ToObjectHandle());
  // Done before the constructor body runs, so the fields which that body assigns come after this
  // marking.
  o->SetAllPropertyAttributes(QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT, 0);
  CQJValue result;
  InvokeInMethodScope(result, &scope, *c, instance, args);
  // A constructor that returns an object replaces the new instance with it; any other return value
  // is dropped.
  if (result.GetObject()) return result;
  return CQJValue(instance);
}

// The callee's form decides: new, a literal or call by name, a method call on an object, or a
// computed function value. Where there is a receiver or computed callee it is evaluated first,
// then the arguments from left to right.
CQJValue Interpreter::Call(CScript_MethodCall* n, CQJScope& scope) {
  CScript* callee = n->GetOperand().GetPointer();
  const CScriptNodeArray& nodes = n->GetArguments();
  CQJValueArray args;
  if (callee->IsNew()) return New(n, scope, args);
  if (callee->IsIdentifier()) {
    const CString& name = static_cast<CScript_Id*>(callee)->NameRef();
    // An array literal arrives as a call whose name is "[". The elements are collected first and
    // appended together.
    if (name == u"[") {
      CQJObjectHandle h = NewScriptArray();
      auto* array = static_cast<CQJArray*>(h.GetPointer());
      CQJValueArray values;
      values.reserve(nodes.size());
      for (const CScriptHandle& node : nodes) values.push_back(Eval(node.GetPointer(), scope));
      array->AppendElements(values);
      return CQJValue(h);
    }
    if (name == u"{") {
      CQJObjectHandle h = NewScriptObject();
      // An object literal lists keys and values in turn, so the step is 2, and a last key without
      // a value is left out. An identifier used as key stands for its own name: {a: 1} sets "a",
      // whatever a variable a holds. For a repeated key the later value is stored last.
      for (size_t i = 0; i + 1 < nodes.size(); i += 2) {
        CScript* key = nodes[i].GetPointer();
        const CString keyName = key->IsIdentifier() ? key->GetName() : Eval(key, scope).ToString();
        h->SetProperty(keyName, Eval(nodes[i + 1].GetPointer(), scope), false);
      }
      return CQJValue(h);
    }
    Args(nodes, 0, scope, args);
    // Placed after the arguments because evaluating them can run other functions, which move the
    // current line. Errors raised in the call should carry the line of the call itself.
    NoteLine(n);
    return scope.CallFunction(name, args);
  }
  const Kind ck = Classify(callee);
  if (ck == Kind::kDot || ck == Kind::kSubscript) {
    auto* b = static_cast<CScript_BinaryOp*>(callee);
    const CQJValue object = Eval(b->GetOperand().GetPointer(), scope);
    const CString name = ck == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                          : Eval(b->GetRight().GetPointer(), scope).ToString();
    Args(nodes, 0, scope, args);
    NoteLine(n);
    CQJValue result;
    // The receiver is passed as a value, not as an object pointer, so that a method can also be
    // called on a string.
    CallValueMethod(result, &scope, object, name, args);
    return result;
  }
  // A computed callee: the function value itself.
  const CQJValue f = Eval(callee, scope);
  Args(nodes, 0, scope, args);
  NoteLine(n);
  CQJValue result;
  // A function value called this way keeps the caller's "this". If the value is not an object,
  // nothing is called and the result stays empty.
  if (CQJObjectBase* o = f.GetObject()) InvokeInMethodScope(result, &scope, *o, scope.GetThis(), args);
  return result;
}

// Nesting of evaluation (expressions within calls within expressions): the
// native stack bounds it, by count and by the room left.
constexpr int kMaxEvalNesting = 3000;

// Scope guard for one level of Eval or Exec. It needs a current run, and its destructor gives the
// level back also when an exception passes through.
struct EvalNesting {
  EvalNesting() {
    // The native stack is measured every eighth level: far less than its
    // reserve is used between two measurements.
    if (++g_run->evalNesting > kMaxEvalNesting || ((g_run->evalNesting & 7) == 0 && NativeStackNearlyFull())) {
      // The count is taken back by hand, because C++ does not run the destructor of an object
      // whose constructor throws.
      --g_run->evalNesting;
      AbortScript(u"The script nests too deeply and was stopped");
    }
  }
  ~EvalNesting() { --g_run->evalNesting; }
  EvalNesting(const EvalNesting&) = delete;
  EvalNesting& operator=(const EvalNesting&) = delete;
};

// Evaluates one node and returns its value; a null node gives an empty value and costs nothing.
// Operands are evaluated through recursive calls, so each level is charged to the run and guarded
// by EvalNesting.
CQJValue Interpreter::Eval(CScript* n, CQJScope& scope) {
  if (!n) return CQJValue();
  ChargeOne();
  const EvalNesting nesting;
  const Kind k = Classify(n);
  switch (k) {
    case Kind::kLiteral: {
      CQJValue out;
      // A number, the literal of nearly every loop's bound and step, is read
      // without the look-up of its kind's function.
      if (n->Kind() == EScriptKind::kNumber) Evaluate_Number(static_cast<CScript_Number&>(*n), out, nullptr);
      else Evaluate(*n, out, nullptr);
      return out;
    }
    case Kind::kName: return ReadName(n, scope);
    case Kind::kParen: return Eval(static_cast<CScript_UnaryOp*>(n)->GetOperand().GetPointer(), scope);
    case Kind::kUnaryApply: {
      auto* u = static_cast<CScript_UnaryOp*>(n);
      const CQJValue operand = Eval(u->GetOperand().GetPointer(), scope);
      CQJValue out;
      ApplyUnary(*u, out, operand, nullptr);
      return out;
    }
    case Kind::kDelete: {
      CScript* target = static_cast<CScript_UnaryOp*>(n)->GetOperand().GetPointer();
      const Kind tk = Classify(target);
      // A member is deleted from the object that the left side yields; on a value that is not an
      // object the result is false.
      if (tk == Kind::kDot || tk == Kind::kSubscript) {
        auto* b = static_cast<CScript_BinaryOp*>(target);
        const CQJValue object = Eval(b->GetOperand().GetPointer(), scope);
        const CString name = tk == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                              : Eval(b->GetRight().GetPointer(), scope).ToString();
        CQJObjectBase* o = object.GetObject();
        return CQJValue(o ? o->DeleteProperty(name, false) : false);
      }
      if (tk == Kind::kName) {
        CQJValue ignored;
        CQJObjectHandle holder = scope.LookupVariable(target->GetName(), ignored);
        // A variable is deleted from the object that holds it, unless that is the global object.
        if (holder.GetPointer() && holder.GetPointer() != scope.GetGlobal())
          return CQJValue(holder->DeleteProperty(target->GetName(), false));
      }
      // Other targets give false and are not evaluated: delete f() does not call f.
      return CQJValue(false);
    }
    case Kind::kPreInc:
    case Kind::kPreDec:
    case Kind::kPostInc:
    case Kind::kPostDec: return Update(n, k, scope);
    case Kind::kEvalCall: {
      const CString name = Eval(static_cast<CScript_UnaryOp*>(n)->GetOperand().GetPointer(), scope).ToString();
      return scope.GetVariable(name);
    }
    case Kind::kCall: return Call(static_cast<CScript_MethodCall*>(n), scope);
    case Kind::kAnd: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      CQJValue left = Eval(b->GetOperand().GetPointer(), scope);
      // The result is the operand itself and not a boolean, and the right side runs only if
      // needed: 0 && f() gives 0 without calling f. The "or" case below mirrors this.
      if (!left.ToBoolean()) return left;
      return Eval(b->GetRight().GetPointer(), scope);
    }
    case Kind::kOr: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      CQJValue left = Eval(b->GetOperand().GetPointer(), scope);
      if (left.ToBoolean()) return left;
      return Eval(b->GetRight().GetPointer(), scope);
    }
    case Kind::kComma: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      Eval(b->GetOperand().GetPointer(), scope);
      return Eval(b->GetRight().GetPointer(), scope);
    }
    case Kind::kConditional: {
      auto* t = static_cast<CScript_Conditional*>(n);
      if (Eval(t->GetOperand().GetPointer(), scope).ToBoolean()) return Eval(t->GetRight().GetPointer(), scope);
      return Eval(t->GetThird().GetPointer(), scope);
    }
    case Kind::kInstanceof: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      const CQJValue left = Eval(b->GetOperand().GetPointer(), scope);
      const CQJValue right = Eval(b->GetRight().GetPointer(), scope);
      // Both sides have been evaluated by now, so their side effects happen even if the left one
      // turns out not to be an object. A null pointer from dynamic_cast makes the result false.
      auto* o = dynamic_cast<CQJObject*>(left.GetObject());
      return CQJValue(o && right.GetObject() && o->IsInstanceOf(right.ToObjectHandle()));
    }
    case Kind::kIn: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      const CString name = Eval(b->GetOperand().GetPointer(), scope).ToString();
      const CQJValue right = Eval(b->GetRight().GetPointer(), scope);
      CQJValue ignored;
      CQJObjectBase* o = right.GetObject();
      // The answer is GetProperty's report on whether the name was found; the value it reads is
      // thrown away.
      return CQJValue(o && o->GetProperty(name, ignored, false));
    }
    case Kind::kDot:
    case Kind::kSubscript: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      const CQJValue object = Eval(b->GetOperand().GetPointer(), scope);
      const CString name = k == Kind::kDot ? MemberName(b->GetRight().GetPointer(), scope)
                                           : Eval(b->GetRight().GetPointer(), scope).ToString();
      return GetMember(object, name);
    }
    case Kind::kAssign:
    case Kind::kAddTo:
    case Kind::kSubFrom:
    case Kind::kMulBy:
    case Kind::kDivBy:
    case Kind::kModBy:
    case Kind::kAndBy:
    case Kind::kOrBy:
    case Kind::kXorBy:
    case Kind::kShlBy:
    case Kind::kShrBy:
    case Kind::kUShrBy: return Assign(static_cast<CScript_BinaryOp*>(n), k, scope);
    case Kind::kFunction: {
      auto* f = static_cast<CScript_Function*>(n);
      CQJValue fn = MakeFunction(f, scope);
      // A declaration outside a statement list, for instance as the sole body of an if, was not
      // hoisted and gets its name here. A named function that is no declaration gives its value
      // and binds nothing.
      if (!f->GetFunctionName().IsEmpty() && f->m_isDeclaration) {
        if (CQJObjectBase* locals = scope.GetLocals().GetPointer()) {
          locals->SetProperty(f->GetFunctionName(), fn, false);
        } else {
          scope.AssignVariable(f->GetFunctionName(), fn);
        }
      }
      return fn;
    }
    case Kind::kAdd:
    case Kind::kSub:
    case Kind::kMul:
    case Kind::kDiv:
    case Kind::kMod:
    case Kind::kBitAnd:
    case Kind::kBitOr:
    case Kind::kBitXor:
    case Kind::kShl:
    case Kind::kShr:
    case Kind::kUShr:
    case Kind::kEq:
    case Kind::kNe:
    case Kind::kEqStrict:
    case Kind::kNeStrict:
    case Kind::kLt:
    case Kind::kGt:
    case Kind::kLe:
    case Kind::kGe:
    case Kind::kStringCompare: {
      auto* b = static_cast<CScript_BinaryOp*>(n);
      // The left operand is evaluated before the right one, which matters as soon as either has
      // side effects.
      const CQJValue left = Eval(b->GetOperand().GetPointer(), scope);
      const CQJValue right = Eval(b->GetRight().GetPointer(), scope);
      return Binary(k, left, right, n);
    }
    default: {
      // A statement where a value is wanted (a function body's list).
      CQJValue last;
      Exec(n, scope, last);
      return last;
    }
  }
}

// The finally body runs after a normal end, after a break, continue or return, and when a script
// exception leaves the statement. An abort is not caught here: it skips both the catch and the
// finally bodies, so a stopped script gets no chance to go on.
Flow Interpreter::ExecTry(CScript_Try* t, CQJScope& scope, CQJValue& last) {
  Flow flow = Flow::kNormal;
  auto runFinally = [&] {
    if (CScript* f = t->GetFinallyBody().GetPointer()) {
      CQJValue ignored;
      const Flow ff = Exec(f, scope, ignored);
      // A finally body that ends normally keeps the earlier outcome; otherwise its own outcome
      // wins. Within a loop, try { continue } finally { break } leaves the loop.
      if (ff != Flow::kNormal) flow = ff;
    }
  };
  try {
    flow = Exec(t->GetTryBody().GetPointer(), scope, last);
  } catch (ScriptThrow& thrown) {
    const CScriptNodeArray& catches = t->GetCatches();
    bool caught = false;
    // The first catch clause takes the exception and the loop ends; the thrown value is not
    // compared with anything.
    for (const CScriptHandle& c : catches) {
      auto* clause = dynamic_cast<CScript_Catch*>(c.GetPointer());
      if (!clause) continue;
      const CString name = clause->GetFirst().IsNull() ? CString() : clause->GetFirst()->GetName();
      if (!name.IsEmpty()) {
        if (CQJObjectBase* locals = scope.GetLocals().GetPointer()) {
          // The catch variable is an ordinary local, not one confined to the clause, so it
          // replaces a local of the same name and remains afterwards.
          locals->SetProperty(name, thrown.value, false);
        } else {
          scope.AssignVariable(name, thrown.value);
        }
      }
      caught = true;
      // The catch body can throw in its turn. The finally body has to run before that new
      // exception moves on, and the bare throw then passes the new one along.
      try {
        flow = Exec(clause->GetBody().GetPointer(), scope, last);
      } catch (ScriptThrow&) {
        runFinally();
        throw;
      }
      break;
    }
    if (!caught) {
      runFinally();
      throw;
    }
  }
  runFinally();
  return flow;
}

// The two arrays run in parallel. An entry with a null body is a label, and it is the default
// label if its case is null too; an entry with a body holds statements. For case 1, A, default, B,
// case 2, C, the value 2 starts at index 4 and runs C, while 9 starts at the default, index 2, and
// runs B and then C.
Flow Interpreter::ExecSwitch(CScript_Switch* s, CQJScope& scope, CQJValue& last) {
  const CQJValue value = Eval(s->GetFirst().GetPointer(), scope);
  const CScriptNodeArray& cases = s->GetCases();
  const CScriptNodeArray& bodies = s->GetCaseBodies();
  // The array size stands for "not found", so a switch with neither a match nor a default runs no
  // body.
  size_t start = cases.size();
  size_t defaultAt = cases.size();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!bodies[i].IsNull()) continue;
    if (cases[i].IsNull()) {
      if (defaultAt == cases.size()) defaultAt = i;
      continue;
    }
    // Labels are evaluated in order and only until one matches. The comparison is strict, so the
    // string "1" does not match case 1.
    if (ScriptStrictEquals(value, Eval(cases[i].GetPointer(), scope))) {
      start = i;
      break;
    }
  }
  if (start == cases.size()) start = defaultAt;
  for (size_t i = start; i < bodies.size(); ++i) {
    if (bodies[i].IsNull()) continue;
    const Flow f = Exec(bodies[i].GetPointer(), scope, last);
    // A break ends here. A continue or return is passed up, since a continue belongs to the loop
    // around the switch.
    if (f == Flow::kBreak) return Flow::kNormal;
    if (f != Flow::kNormal) return f;
  }
  return Flow::kNormal;
}

Flow Interpreter::ExecForIn(CScript_ForIn* f, CQJScope& scope, CQJValue& last) {
  const CQJValue object = Eval(f->GetSecond().GetPointer(), scope);
  CQJObjectBase* o = object.GetObject();
  if (!o) return Flow::kNormal;
  CQJObjectHandle keep = object.ToObjectHandle();
  std::vector<CString> names;
  // The names are gathered before the first round: properties added by the body are not visited,
  // and names deleted by it still come up.
  o->GetPropertyNames(names);
  CScript* variable = f->GetFirst().GetPointer();
  for (const CString& name : names) {
    // Charged separately because Exec returns without a charge for a null body, and the rounds
    // should count even then.
    ChargeScriptOperations();
    if (variable && Classify(variable) == Kind::kName && scope.GetLocals().GetPointer()) {
      CQJValue ignored;
      // A loop variable that does not exist anywhere yet is created in the locals; an existing one
      // is written where it lives.
      if (!scope.LookupVariable(variable->GetName(), ignored).GetPointer()) {
        scope.GetLocals()->SetProperty(variable->GetName(), CQJValue(name), false);
      } else {
        Write(variable, scope, CQJValue(name), nullptr, nullptr);
      }
    } else if (variable) {
      Write(variable, scope, CQJValue(name), nullptr, nullptr);
    }
    const Flow flow = Exec(f->GetBody().GetPointer(), scope, last);
    if (flow == Flow::kBreak) break;
    if (flow == Flow::kReturn) return flow;
  }
  return Flow::kNormal;
}

// Runs one statement and reports how it ended. A null node counts as an empty statement and is not
// charged.
Flow Interpreter::Exec(CScript* n, CQJScope& scope, CQJValue& last) {
  if (!n) return Flow::kNormal;
  ChargeOne();
  const EvalNesting nesting;
  const Kind k = Classify(n);
  switch (k) {
    case Kind::kList: {
      auto* list = static_cast<CScript_Semicolon*>(n);
      Hoist(list->GetStatements(), scope);
      for (const CScriptHandle& s : list->GetStatements()) {
        CScript* statement = s.GetPointer();
        if (statement && Classify(statement) == Kind::kFunction &&
            !static_cast<CScript_Function*>(statement)->GetFunctionName().IsEmpty())
          continue;  // made by Hoist
        const Flow f = Exec(statement, scope, last);
        // A break, continue or return skips the remaining statements and leaves it to the caller
        // to act on it.
        if (f != Flow::kNormal) return f;
      }
      if (CScript* body = list->GetBody().GetPointer()) return Exec(body, scope, last);
      return Flow::kNormal;
    }
    case Kind::kEmpty:
    case Kind::kNothing: return Flow::kNormal;
    case Kind::kExpression: {
      NoteLine(n);
      CScript* e = static_cast<CScript_ExpressionStatement*>(n)->GetFirst().GetPointer();
      last = Eval(e, scope);
      return Flow::kNormal;
    }
    case Kind::kVar: {
      NoteLine(n);
      auto* v = static_cast<CScript_VariableStatement*>(n);
      const CString name = v->GetFirst().IsNull() ? CString() : v->GetFirst()->GetName();
      CQJValue value;
      const bool hasInitializer = !v->GetInitializer().IsNull();
      if (hasInitializer) value = Eval(v->GetInitializer().GetPointer(), scope);
      if (name.IsEmpty()) return Flow::kNormal;
      if (CQJObjectBase* locals = scope.GetLocals().GetPointer()) {
        CQJValue ignored;
        // "var x;" gives an existing x no new value, whereas "var x = 1;" stores in either case.
        if (hasInitializer || !locals->GetProperty(name, ignored, true)) locals->SetProperty(name, value, false);
      } else if (hasInitializer) {
        scope.AssignVariable(name, value);
      }
      return Flow::kNormal;
    }
    case Kind::kTrace: {
      NoteLine(n);
      CQJValueArray args{Eval(static_cast<CScript_Trace*>(n)->GetFirst().GetPointer(), scope)};
      ScriptTrace(&scope, args);
      return Flow::kNormal;
    }
    case Kind::kReturn: {
      CScript* e = static_cast<CScript_Return*>(n)->GetFirst().GetPointer();
      last = e ? Eval(e, scope) : CQJValue();
      return Flow::kReturn;
    }
    case Kind::kThrow: {
      NoteLine(n);
      CQJValue value = Eval(static_cast<CScript_Throw*>(n)->GetFirst().GetPointer(), scope);
      throw ScriptThrow{value, g_run->currentLine};
    }
    case Kind::kBreak: return Flow::kBreak;
    case Kind::kContinue: return Flow::kContinue;
    case Kind::kIf: {
      auto* i = static_cast<CScript_IfElse*>(n);
      const CScriptNodeArray& conditions = i->GetConditions();
      const CScriptNodeArray& branches = i->GetBranches();
      for (size_t c = 0; c < branches.size(); ++c) {
        // One branch more than there are conditions is the final else. For if, else if, else there
        // are two conditions and three branches, and index 2 runs without a test.
        CScript* condition = c < conditions.size() ? conditions[c].GetPointer() : nullptr;
        if (!condition || Eval(condition, scope).ToBoolean()) return Exec(branches[c].GetPointer(), scope, last);
      }
      return Flow::kNormal;
    }
    case Kind::kWhile:
    case Kind::kDoWhile: {
      auto* w = static_cast<CScript_UnaryStatementBlockSimple*>(n);
      // A do-while skips the test in its first round only. A continue in the body leads back to
      // the top of the loop, where the condition is tested before the next round.
      bool first = k == Kind::kDoWhile;
      for (;;) {
        if (!first && !Eval(w->GetFirst().GetPointer(), scope).ToBoolean()) break;
        first = false;
        const Flow f = Exec(w->GetBody().GetPointer(), scope, last);
        if (f == Flow::kBreak) break;
        if (f == Flow::kReturn) return f;
      }
      return Flow::kNormal;
    }
    case Kind::kFor: {
      auto* f = static_cast<CScript_For*>(n);
      if (CScript* init = f->GetFirst().GetPointer()) {
        // The first part may be an expression or a statement such as a variable declaration, and
        // each goes to its matching method. Its value is dropped, so it does not become the
        // script's result.
        if (init->IsOperator() || init->IsIdentifier() || init->IsLiteral()) {
          Eval(init, scope);
        } else {
          CQJValue ignored;
          Exec(init, scope, ignored);
        }
      }
      CScript* condition = f->GetSecond().GetPointer();
      // A condition node of the plain base class stands for an omitted condition, and the loop
      // then runs until a break, a return, an exception or a limit ends it.
      if (condition && typeid(*condition) == typeid(CScript)) condition = nullptr;
      for (;;) {
        if (condition && !Eval(condition, scope).ToBoolean()) break;
        const Flow flow = Exec(f->GetBody().GetPointer(), scope, last);
        if (flow == Flow::kBreak) break;
        if (flow == Flow::kReturn) return flow;
        // Reached after a normal round and after a continue alike, so a continue does not skip the
        // step.
        if (CScript* step = f->GetThird().GetPointer()) Eval(step, scope);
      }
      return Flow::kNormal;
    }
    case Kind::kForIn: return ExecForIn(static_cast<CScript_ForIn*>(n), scope, last);
    case Kind::kSwitch: return ExecSwitch(static_cast<CScript_Switch*>(n), scope, last);
    case Kind::kTry: return ExecTry(static_cast<CScript_Try*>(n), scope, last);
    case Kind::kWith: {
      auto* w = static_cast<CScript_With*>(n);
      const CQJValue object = Eval(w->GetFirst().GetPointer(), scope);
      // Without an object to open, the body still runs, in the surrounding scope.
      if (!object.GetObject()) return Exec(w->GetBody().GetPointer(), scope, last);
      CQJScope inner;
      inner.InitForObject(object.ToObjectHandle());
      // The inner scope looks names up on the object but shares locals, "this" and the active
      // function with the outer one, so a variable declared in the body outlives the statement.
      inner.SetLocals(scope.GetLocals());
      inner.SetThis(scope.GetThis());
      inner.SetActiveFunction(scope.GetActiveFunction());
      return Exec(w->GetBody().GetPointer(), inner, last);
    }
    case Kind::kFunction: {
      Eval(n, scope);
      return Flow::kNormal;
    }
    // This is where an unknown node stops the run. It also ends the hand-over from Eval's default
    // branch, which would otherwise come back here through the default below.
    case Kind::kUnknown: Unsupported(n);
    default:
      // An expression used as a statement.
      last = Eval(n, scope);
      return Flow::kNormal;
  }
}

// ---- running text ----

CString LineMessage(const CString& message, int line) {
  if (line <= 0) return message;
  return CString(u"Line ") + CString::FromInt(line) + u": " + message;
}

// A null tree means that parsing failed; `message` is then non-empty, and `line` may still be 0 if
// no line is known.
struct ParsedText {
  CScriptHandle tree;
  CString message;
  int line = 0;
};

ParsedText ParseText(const CString& text, bool asStatements) {
  ParsedText out;
  // The parser reports through shared error state, so it is emptied first; a message left from an
  // earlier parse could otherwise be taken for this one's.
  ClearScriptError();
  ResetScriptErrorState();
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptParser parser(&lexer);
  out.tree = asStatements ? parser.ParseStatementList() : parser.ParseExpression(false);
  // The parser stops where the grammar does, so leftover tokens must be turned into an error. The
  // text "1 2" parsed as an expression would otherwise quietly give 1.
  if (!out.tree.IsNull() && !lexer.Token().IsEnd()) {
    ReportUnexpected(&lexer, lexer.Token().GetText());
    out.tree.Reset();
  }
  if (out.tree.IsNull()) {
    const ScriptErrorState& state = GetScriptErrorState();
    // The message and line are copied out before the shared state is cleared again below.
    out.message = !state.errorMessage.IsEmpty() ? state.errorMessage : state.pendingMessage;
    if (out.message.IsEmpty()) out.message = u"Syntax error";
    out.line = state.sourceLine > 0 ? state.sourceLine : state.fileLine;
    ClearScriptError();
  }
  return out;
}

bool RunTextService(CQJValue& result, CQJScope& scope, const CString& text, bool asStatements) {
  const ScriptRunResult r = RunScriptInScope(scope, text, asStatements);
  result = r.value;
  return r.ok;
}

// The body of a scripted function, in the scope its caller made.
void RunFunctionBody(CQJValue& result, CQJScope& scope, CScript* body) {
  CQJValue last;
  const Flow f = g_interpreter.Exec(body, scope, last);
  // Only a return statement gives a function its result; the value of the last expression
  // statement, which a script run as text does yield, is dropped here.
  result = f == Flow::kReturn ? last : CQJValue();
}

// Runs `work` as (or within) a run: the outermost run sets up the bounds and
// turns aborts, uncaught throws and C++ failures into the result's error.
template <class Work>
ScriptRunResult Guarded(const CString& sourceName, Work work) {
  ScriptRunResult result;
  RunState local;
  RunState* outer = g_run;
  // Only the outermost run fills in its own state and publishes it. For a nested one `local` stays
  // unused and g_run keeps pointing to the outer state.
  if (!outer) {
    local.limits = g_limits;
    local.deadline = Clock::now() + std::chrono::milliseconds(g_limits.maxMilliseconds);
    local.liveAtStart = EngineGlobal()->GetLiveCount();
    g_run = &local;
  }
  if (!sourceName.IsEmpty()) SetScriptErrorSource(sourceName);
  try {
    // After an abort, native code on the way out may try to start another script; this turns it
    // away with the message already stored.
    if (g_run->aborted) throw ScriptAbort{};
    result.value = work();
  } catch (ScriptAbort&) {
    result.ok = false;
    result.message = g_run->message;
    result.line = g_run->line;
  } catch (ScriptThrow& thrown) {
    result.ok = false;
    result.message = CString(u"Uncaught exception: ") + thrown.value.ToTraceText();
    result.line = thrown.line;
  } catch (std::bad_alloc&) {
    result.ok = false;
    result.message = u"Out of memory";
    result.line = g_run->currentLine;
    // Running out of memory counts as an abort, so a nested failure stops the outer run too at its
    // next charge.
    g_run->aborted = true;
    g_run->message = result.message;
  }
  if (!sourceName.IsEmpty()) SetScriptErrorSource(CString());
  if (!outer) g_run = nullptr;
  // A failed run hands out no partial value, so callers that look at the value alone see an empty
  // one.
  if (!result.ok) result.value = CQJValue();
  return result;
}

void AccessorRunner(CQJObjectBase* function, CQJObjectBase* thisObject, const CQJValueArray& args,
                    CQJValue& result) {
  // A getter or setter: a fresh scope on the object.
  CQJScope scope;
  CQJObjectHandle self(thisObject);
  scope.Init(self, thisObject->GetGlobal() ? thisObject->GetGlobal() : nullptr);
  scope.SetActiveFunction(CQJObjectHandle(function));
  // When the access comes from outside a run, a scripted accessor starts a run of its own in
  // CQJScriptFunction::Invoke, and so has limits too.
  function->Invoke(result, &scope, args);
}

CQJObjectHandle ProcessGlobalService() { return GetScriptEngineGlobal(); }

}  // namespace

// ---- bounds ----

void ChargeScriptOperations(long long n) {
  RunState* run = g_run;
  if (!run) return;
  run->operations += n;
  // Tested before the due mark, so that an aborted run is stopped at once and not up to 4096
  // operations later.
  if (run->aborted) throw ScriptAbort{};
  if (run->operations < run->nextTimeCheck) return;
  // Reading the clock and the object count for each operation would be costly, so the limits are
  // compared about once in 4096 operations. A run can exceed them by roughly that much work.
  run->nextTimeCheck = run->operations + 4096;
  if (run->operations > run->limits.maxOperations)
    AbortScript(u"The script ran too long and was stopped (too many operations)");
  if (Clock::now() > run->deadline) AbortScript(u"The script ran too long and was stopped (time limit)");
  if (EngineGlobal()->GetLiveCount() - run->liveAtStart > run->limits.maxLiveObjects)
    AbortScript(u"The script made too many objects and was stopped");
}

// Does not return. The first abort fixes message and line; later ones only throw again, so the
// cause reported is the original one. Outside a run it still throws, but the message is not kept.
void AbortScript(const CString& message) {
  if (g_run) {
    if (!g_run->aborted) {
      g_run->aborted = true;
      g_run->line = g_run->currentLine;
      g_run->message = LineMessage(message, g_run->currentLine);
    }
  }
  throw ScriptAbort{};
}

// Meant to be called before the string is built. Outside a run there is no limit.
void CheckScriptStringLength(long long length) {
  if (g_run && length > g_run->limits.maxStringLength) AbortScript(u"A string grew too long and the script was stopped");
}

// Binds the arguments as locals and runs the body. The result is emptied first, so a function
// without a body gives an empty value.
void CQJScriptFunction::Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) {
  result = CQJValue();
  if (body.IsNull()) return;
  CQJScope fallback;
  if (!scope) {
    fallback.Init(CQJObjectHandle(), nullptr);
    fallback.SetActiveFunction(CQJObjectHandle(this));
    scope = &fallback;
  }
  // A scope that arrives without locals gets a new object, so the parameters of one call do not
  // overwrite those of another.
  if (!scope->GetLocals().GetPointer()) scope->SetLocals(CQJObjectHandle(new CQJObjectBase(EngineGlobal())));
  CQJObjectBase* locals = scope->GetLocals().GetPointer();
  for (size_t i = 0; i < parameters.size(); ++i) {
    // An argument that was passed wins, even if its value is empty; otherwise the default of the
    // same position applies. For f(a, b = 2), calling f(1) gives a = 1 and b = 2. Surplus
    // arguments are not bound to a name.
    const CQJValue v = i < args.size() ? args[i] : (i < defaults.size() ? defaults[i] : CQJValue());
    locals->SetProperty(parameters[i], v, false);
  }
  // The body may overwrite the last variable that refers to this function; the handle holds the
  // function until the call is over.
  CQJObjectHandle keep(this);
  CScript* tree = body.GetPointer();
  auto run = [&] {
    if (++g_run->callDepth > g_run->limits.maxCallDepth) {
      // The guard object below does not exist yet at this point, so the count is taken back by
      // hand before the abort.
      --g_run->callDepth;
      AbortScript(u"Too much recursion: the script was stopped");
    }
    struct Depth {
      ~Depth() { --g_run->callDepth; }
    } depth;
    CQJValue out;
    RunFunctionBody(out, *scope, tree);
    return out;
  };
  // Inside a run, errors travel on: an abort stops the run, a throw reaches
  // the script's catch. A call from outside is a run of its own.
  if (g_run) {
    result = run();
  } else {
    // Only the value is passed on, so a failure in a call from outside shows up as an empty
    // result.
    result = Guarded(CString(), run).value;
  }
}

// Entry point for text. Parsing takes place before the run starts, so it is not charged, and a
// syntax error within a nested call does not abort the outer run. `parsed` owns the tree and has
// to live until Guarded returns.
ScriptRunResult RunScriptInScope(CQJScope& scope, const CString& text, bool asStatements, const CString& sourceName) {
  InstallDesignTimeScriptEngine();
  if (text.IsEmpty()) {
    ScriptRunResult r;
    // Empty text is a valid list of no statements, but not a valid expression.
    r.ok = asStatements;
    if (!r.ok) r.message = u"Empty expression";
    return r;
  }
  ParsedText parsed = ParseText(text, asStatements);
  if (parsed.tree.IsNull()) {
    ScriptRunResult r;
    r.ok = false;
    r.message = parsed.message;
    r.line = parsed.line;
    return r;
  }
  CScript* tree = parsed.tree.GetPointer();
  return Guarded(sourceName, [&] {
    if (!asStatements) return g_interpreter.Eval(tree, scope);
    CQJValue last;
    g_interpreter.Exec(tree, scope, last);
    // A statement list yields the value of its last expression statement, or that of a top-level
    // return.
    return last;
  });
}

ScriptRunResult RunScriptOnObject(const CQJObjectHandle& host, const CString& text, const CString& sourceName) {
  CQJObjectHandle global = GetScriptEngineGlobal();
  CQJScope scope;
  scope.Init(host, global.GetPointer());
  return RunScriptInScope(scope, text, true, sourceName);
}

ScriptRunResult CallScriptFunction(const CQJValue& function, const CQJObjectHandle& thisObject,
                                   const CQJValueArray& args) {
  InstallDesignTimeScriptEngine();
  return Guarded(CString(), [&] {
    CQJValue result;
    // A value that is not an object is not called; the outcome is an empty value and not an error.
    if (CQJObjectBase* f = function.GetObject()) InvokeInMethodScope(result, nullptr, *f, thisObject, args);
    return result;
  });
}

void SetScriptRunLimits(const ScriptRunLimits& limits) { g_limits = limits; }
const ScriptRunLimits& GetScriptRunLimits() { return g_limits; }

// Builds the scope of one call. With a caller, names resolve from the caller's scope object while
// "this" is the given object; without one, the given object serves as both. The active function is
// set before Invoke, so the body runs in a scope that knows its function.
void InvokeInMethodScope(CQJValue& result, CQJScope* callerScope, CQJObjectBase& function,
                         const CQJObjectHandle& thisObject, const CQJValueArray& args) {
  CQJScope scope;
  CQJObjectBase* global = callerScope ? callerScope->GetGlobal() : nullptr;
  scope.Init(callerScope ? callerScope->GetScopeObject() : thisObject, global ? global : EngineGlobal());
  scope.SetThis(thisObject);
  if (!callerScope) scope.SetScopeObject(thisObject);
  scope.SetActiveFunction(CQJObjectHandle(&function));
  function.Invoke(result, &scope, args);
}

void InstallDesignTimeScriptEngine() {
  static bool installed = false;
  if (installed) return;
  // Set before the services are registered, so that a call arriving during the setup returns at
  // once and does not start it again.
  installed = true;
  // These hooks let the value and scope classes call back into the interpreter without depending
  // on it. The entry points for text and for function calls install them first, and repeated calls
  // cost one test.
  QJEngineServices services;
  services.processGlobal = &ProcessGlobalService;
  services.callGlobalFunction = &CallGlobalFunction;
  services.runText = &RunTextService;
  services.callMethod = &CallScriptMethod;
  SetQJEngineServices(services);
  SetQJAccessorRunner(&AccessorRunner);
  InstallScriptEngineHosts();
}
