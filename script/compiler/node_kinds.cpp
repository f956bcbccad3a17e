// The fixed answers of node kinds, and the dispatch of every operation on
// the node's kind.
#include "script/compiler/node_operations.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "components/values/qj_value.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/node_kinds.h"

// ---------------------------------------------------------------------------
// Fixed answers

bool IsSideEffectFree_Node(const CScript& /*self*/) { return false; }
// The fallback for kinds with no function of their own on their chain of bases. A Placeholder
// extends Node directly and is not listed for this question, so it lands here and the answer is
// no.
bool IsCalculationOnly_Node(const CScript& /*self*/) { return false; }
// A New or PackageAndClass node ends here too: both extend Id, which has no writable answer of its
// own, while Variable and Property do.
bool IsWritable_Node(const CScript& /*self*/) { return false; }
// The pre and post increments and decrements extend UnaryOpReturningNumeric, so without these
// three functions they would take the answers of UnaryOp. They change their operand, which is why
// the answer is a fixed no whatever the operand is.
bool IsConstant_PrePostOp(const CScript_PrePostOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
bool IsCalculationOnly_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
// Asks the operand through the dispatch again, so nested parentheses unwrap one level per call and
// ((x)) is exactly as writable as x. The null test must come first, since the operand is
// dereferenced to ask it.
bool IsWritable_Paren(const CScript_Paren& self) { return !self.m_operand.IsNull() && IsWritable(*self.m_operand); }
// Delete shares its base with LogicalNOT and would otherwise be judged like it, by UnaryOp's
// functions. Removing something is an effect, so these three answers cut it off from that path.
bool IsConstant_Delete(const CScript_Delete& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Delete(const CScript_Delete& /*self*/) { return false; }
bool IsCalculationOnly_Delete(const CScript_Delete& /*self*/) { return false; }
// Needed because EvalCall extends UnaryOp, whose answer it would otherwise take. What the call
// reads depends on a name computed by its operand, so it does not count as a constant even when
// that operand is one.
bool IsConstant_EvalCall(const CScript_EvalCall& /*self*/, CScriptCompileContext*) { return false; }
// Unlike eval(...), variable(...) may be assigned, updated and deleted.
bool IsWritable_VariableCall(const CScript_VariableCall& self) { return !self.m_operand.IsNull(); }
// VariableCall extends UnaryOp directly and not EvalCall, so the answer given for EvalCall does
// not reach it and has to be repeated.
bool IsConstant_VariableCall(const CScript_VariableCall& /*self*/, CScriptCompileContext*) { return false; }
// MethodCall extends this kind but has a constant test of its own, so this answer does not reach
// it. The two answers that follow do: a method call counts neither as free of side effects nor as
// mere calculation.
bool IsConstant_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
bool IsCalculationOnly_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
// Holds for LogicalAND and LogicalOR, which would otherwise take BinaryOp's answer. The
// calculation-only question has no entry for Logical, so there the same two kinds still get the
// answer of BinaryOp.
bool IsSideEffectFree_Logical(const CScript_Logical& /*self*/) { return false; }
// The answer does not depend on the operands: any a[b] can be written to. Subscript extends
// BinaryOp and not Dot, so it needs this entry beside the one of Dot.
bool IsWritable_Subscript(const CScript_Subscript& /*self*/) { return true; }
// Keeps a subscript from being judged as an ordinary binary operation, so it is not a constant
// even when both of its operands are.
bool IsConstant_Subscript(const CScript_Subscript& /*self*/, CScriptCompileContext*) { return false; }
// These three also serve the compound assignments, which reach Assign through OpAssign. Without
// them an assignment would be judged by its operands like any other binary operation, and its
// store would be overlooked.
bool IsConstant_Assign(const CScript_Assign& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Assign(const CScript_Assign& /*self*/) { return false; }
bool IsCalculationOnly_Assign(const CScript_Assign& /*self*/) { return false; }
// Stops the compound assignments before they reach the type answer of Assign. BitXorBy, for
// example, climbs to BitOrBy and then to OpAssign, and ends here.
CString GetStaticTypeName_OpAssign(const CScript_OpAssign& /*self*/, CScriptCompileContext*) { return u"Number"; }
// The three answers for Literal hold for everything below it in the list. PI climbs to Number and
// then to Literal, and so is side-effect free, calculation only and constant without an entry of
// its own.
bool IsSideEffectFree_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsCalculationOnly_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsConstant_Literal(const CScript_Literal& /*self*/, CScriptCompileContext*) { return true; }
// True and False have no entry of their own for this question and find this one as their base.
CString GetStaticTypeName_Boolean(const CScript_Boolean& /*self*/, CScriptCompileContext*) { return u"Boolean"; }
// Serves Newline, Tab and TargetString as well, since they extend String.
CString GetStaticTypeName_String(const CScript_String& /*self*/, CScriptCompileContext*) { return u"String"; }
CString GetStaticTypeName_Null(const CScript_Null& /*self*/, CScriptCompileContext*) { return u"Null"; }
CString GetStaticTypeName_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*) { return u"void"; }
// False for whatever type name is asked, void included: the name is not looked at. This replaces
// the general test of IsOfType_Node for this kind.
bool IsOfType_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*, const CString&) {
  return false;
}
// A plain name is its own reference text. Variable, TypeName, New, Property and PackageAndClass
// extend Id and answer with their m_name in the same way.
CString GetReferenceText_Id(const CScript_Id& self) { return self.m_name; }
// Reading a name is taken to change nothing. Variable inherits this yes, while Property overrides
// it with a no.
bool IsSideEffectFree_Id(const CScript_Id& /*self*/) { return true; }
bool IsCalculationOnly_Id(const CScript_Id& /*self*/) { return true; }
// TypeName extends Variable, so without this it would be put through the constant test meant for
// variables. The same holds for its static type, which is Function whatever the name is.
bool IsConstant_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return false; }
CString GetStaticTypeName_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return u"Function"; }
// Id has no writable answer, so without this entry a Property would fall back to no.
bool IsWritable_Property(const CScript_Property& /*self*/) { return true; }
// Overrides the yes of Id. Property has no entry for the calculation-only question, so there it
// keeps Id's yes; the two questions differ for this kind, and code that asks one must not rely on
// the other.
bool IsSideEffectFree_Property(const CScript_Property& /*self*/) { return false; }
// Function extends Node directly and has an entry for this question but none for side effects,
// where it gets the fallback's no.
bool IsCalculationOnly_Function(const CScript_Function& /*self*/) { return true; }
CString GetStaticTypeName_Function(const CScript_Function& /*self*/, CScriptCompileContext*) { return u"Function"; }

// ---------------------------------------------------------------------------
// Dispatch
//
// An operation has functions of its own for some kinds; any other kind takes
// the function of the nearest kind it extends, and a kind that extends none
// of them the operation's fallback. Which kind each node class extends is
// written once, below; each operation's table of functions by kind is worked
// out from it when the program is compiled, so that a dispatch is one look-up
// and one call.

namespace {

// The list below names the root class by its kind, kNode.
using CScript_Node = CScript;

// Every node class with the class it extends.
#define KOVRIN_NODE_CLASSES(X)                                                                                        \
  X(Statement, Node)                                                                                                  \
  X(NullaryStatement, Statement)                                                                                      \
  X(NullaryStatementBlock, NullaryStatement) X(UnaryStatement, NullaryStatement)                                      \
  X(UnaryStatementBlock, UnaryStatement)                                                                              \
  X(UnaryStatementBlockSimple, UnaryStatementBlock)                                                                   \
  X(BinaryStatement, UnaryStatement)                                                                                  \
  X(BinaryStatementBlock, BinaryStatement)                                                                            \
  X(BinaryStatementBlockSimple, BinaryStatementBlock)                                                                 \
  X(TernaryStatement, BinaryStatement)                                                                                \
  X(TernaryStatementBlock, TernaryStatement)                                                                          \
  X(TernaryStatementBlockSimple, TernaryStatementBlock)                                                               \
  X(NaryStatement, NullaryStatement)                                                                                  \
  X(NaryStatementBlock, NaryStatement)                                                                                \
  X(NaryStatementBlockSimple, NaryStatementBlock)                                                                     \
  X(Empty, NullaryStatement) X(Break, NullaryStatement) X(Continue, NullaryStatement)                                 \
  X(ExpressionStatement, UnaryStatement) X(VariableStatement, UnaryStatement) X(Trace, UnaryStatement)                \
  X(Return, UnaryStatement) X(Throw, UnaryStatement)                                                                  \
  X(While, UnaryStatementBlockSimple) X(DoWhile, UnaryStatementBlockSimple)                                           \
  X(TellTarget, UnaryStatementBlockSimple) X(With, UnaryStatementBlockSimple) X(Catch, UnaryStatementBlockSimple)     \
  X(ForIn, BinaryStatementBlockSimple)                                                                                \
  X(For, TernaryStatementBlockSimple)                                                                                 \
  X(Switch, UnaryStatementBlock)                                                                                      \
  X(Try, NullaryStatementBlock) X(IfElse, NullaryStatementBlock)                                                      \
  X(Semicolon, NaryStatementBlockSimple)                                                                              \
  X(Include, Node) X(Attribute, Node)                                                                                 \
  X(Static, Attribute) X(Intrinsic, Attribute)                                                                        \
  X(Pragma, NullaryStatement)                                                                                         \
  X(PragmaOptimize, Pragma) X(PragmaWarning, Pragma)                                                                  \
  X(PragmaOptimizeConstants, PragmaOptimize)                                                                          \
  X(PragmaWarningAssignInConditional, PragmaWarning) X(PragmaWarningCalculationOnly, PragmaWarning)                   \
  X(PragmaWarningExactArgCount, PragmaWarning)                                                                        \
  X(Tag, Node)                                                                                                        \
  X(SetLabel, Tag) X(StopSound, Tag)                                                                                  \
  X(PlaySound, StopSound)                                                                                             \
  X(PreloadContent, Tag)                                                                                              \
  X(Op, Node)                                                                                                         \
  X(NullaryOp, Op)                                                                                                    \
  X(UnaryOp, NullaryOp)                                                                                               \
  X(UnaryOpReturningSameTypeAsArg, UnaryOp) X(UnaryOpReturningVoid, UnaryOp) X(UnaryOpReturningBoolean, UnaryOp)      \
  X(UnaryOpReturningNumeric, UnaryOp) X(UnaryOpReturningString, UnaryOp)                                              \
  X(PrePostOp, UnaryOpReturningNumeric)                                                                               \
  X(Paren, UnaryOpReturningSameTypeAsArg)                                                                             \
  X(Void, UnaryOpReturningVoid)                                                                                       \
  X(LogicalNOT, UnaryOpReturningBoolean) X(Delete, UnaryOpReturningBoolean)                                           \
  X(TypeOf, UnaryOpReturningString)                                                                                   \
  X(BitwiseNOT, UnaryOpReturningNumeric) X(Negative, UnaryOpReturningNumeric) X(Positive, UnaryOpReturningNumeric)    \
  X(PreIncrement, PrePostOp) X(PreDecrement, PrePostOp) X(PostIncrement, PrePostOp) X(PostDecrement, PrePostOp)       \
  X(EvalCall, UnaryOp) X(VariableCall, UnaryOp) X(ArgPlusNaryOp, UnaryOp)                                             \
  X(MethodCall, ArgPlusNaryOp)                                                                                        \
  X(BinaryOp, UnaryOp)                                                                                                \
  X(TernaryOp, BinaryOp) X(Arithmetic, BinaryOp)                                                                      \
  X(Add, Arithmetic) X(Subtract, Arithmetic) X(Multiply, Arithmetic) X(Divide, Arithmetic) X(Mod, Arithmetic)         \
  X(BitwiseAND, Arithmetic) X(BitwiseOR, Arithmetic) X(BitwiseLShift, Arithmetic)                                     \
  X(BitwiseXOR, BitwiseOR)                                                                                            \
  X(BitwiseRShift, BitwiseLShift)                                                                                     \
  X(BitwiseURShift, BitwiseRShift)                                                                                    \
  X(Comparison, Arithmetic)                                                                                           \
  X(EQ, Comparison) X(NE, Comparison) X(EQStrict, Comparison) X(NEStrict, Comparison) X(EQString, Comparison)         \
  X(NEString, Comparison) X(LT, Comparison) X(GT, Comparison) X(LE, Comparison) X(GE, Comparison)                     \
  X(LTString, Comparison) X(GTString, Comparison) X(LEString, Comparison) X(GEString, Comparison)                     \
  X(Logical, BinaryOp)                                                                                                \
  X(LogicalAND, Logical) X(LogicalOR, Logical)                                                                        \
  X(Comma, BinaryOp) X(Instanceof, BinaryOp)                                                                          \
  X(Is, Instanceof)                                                                                                   \
  X(In, BinaryOp) X(Dot, BinaryOp) X(Subscript, BinaryOp) X(Assign, BinaryOp)                                         \
  X(OpAssign, Assign)                                                                                                 \
  X(AddTo, OpAssign) X(SubtractFrom, OpAssign) X(MultiplyBy, OpAssign) X(DivideBy, OpAssign) X(ModBy, OpAssign)       \
  X(BitAndBy, OpAssign) X(BitOrBy, OpAssign) X(BitwiseLShiftBy, OpAssign)                                             \
  X(BitXorBy, BitOrBy)                                                                                                \
  X(BitwiseRShiftBy, BitwiseLShiftBy)                                                                                 \
  X(BitwiseURShiftBy, BitwiseRShiftBy)                                                                                \
  X(Conditional, TernaryOp)                                                                                           \
  X(Literal, Node)                                                                                                    \
  X(Number, Literal) X(Boolean, Literal)                                                                              \
  X(True, Boolean) X(False, Boolean)                                                                                  \
  X(String, Literal)                                                                                                  \
  X(Newline, String) X(Tab, String) X(TargetString, String)                                                           \
  X(Null, Literal) X(VoidConstant, Literal) X(Undefined, Literal)                                                     \
  X(PI, Number) X(E, Number) X(LN2, Number) X(LN10, Number) X(LOG2E, Number) X(LOG10E, Number) X(SQRT2, Number)       \
  X(SQRT1_2, Number) X(NaN, Number)                                                                                   \
  X(Id, Node)                                                                                                         \
  X(Variable, Id)                                                                                                     \
  X(TypeName, Variable)                                                                                               \
  X(New, Id) X(Property, Id) X(PackageAndClass, Id)                                                                   \
  X(Placeholder, Node) X(Function, Node)

// Every node class names its own kind (a class without one would be
// dispatched as its base) and extends the class it is listed with.
#define KOVRIN_CHECK_NODE_CLASS(Name, Base)                     \
  static_assert(CScript_##Name::kKind == EScriptKind::k##Name); \
  static_assert(std::is_base_of_v<CScript_##Base, CScript_##Name>);
// A class that forgets its kKind inherits the constant of its base, so the first check fails for
// it at compile time. The second check also holds for an indirect base, so the list must itself
// name the nearest one: skipping a class in between would make the dispatch skip that class's
// functions too.
KOVRIN_NODE_CLASSES(KOVRIN_CHECK_NODE_CLASS)
#undef KOVRIN_CHECK_NODE_CLASS

// One entry for each kind; kUnknown, never dispatched, has the fallback.
constexpr std::size_t kKindCount = std::size_t(EScriptKind::kUnknown) + 1;

// Kinds serve directly as array indexes, so their values must run from 0 up to kUnknown as the
// last one. The check of the list below fails to compile if a value in that range has no entry.
constexpr std::size_t KindIndex(EScriptKind kind) { return std::size_t(kind); }

// The kind that each kind's class extends (kNode for the root).
constexpr std::array<EScriptKind, kKindCount> kBaseKind = [] {
  // The braces matter: before C++20 a constant expression may not declare an uninitialized
  // variable.
  std::array<EScriptKind, kKindCount> bases{};
  // The root and kUnknown have no line in the list and keep this value. A climb that starts at
  // kUnknown therefore reaches the root in one step and ends.
  bases.fill(EScriptKind::kNode);
// Turns each line of the list into one assignment: X(PlaySound, StopSound) sets the entry of
// kPlaySound to kStopSound.
#define KOVRIN_BASE_KIND(Name, Base) bases[KindIndex(EScriptKind::k##Name)] = EScriptKind::k##Base;
  KOVRIN_NODE_CLASSES(KOVRIN_BASE_KIND)
#undef KOVRIN_BASE_KIND
  return bases;
}();

// Every kind but the root's is listed, once.
constexpr bool EveryKindListedOnce() {
  // Counts start at zero, so a kind left out of the list stays at 0 and one listed twice reaches
  // 2. Both differ from the 1 that is expected.
  std::array<int, kKindCount> listed{};
// Here the base is ignored; the count concerns the listed kind alone.
#define KOVRIN_COUNT_KIND(Name, Base) ++listed[KindIndex(EScriptKind::k##Name)];
  KOVRIN_NODE_CLASSES(KOVRIN_COUNT_KIND)
#undef KOVRIN_COUNT_KIND
  for (std::size_t k = 0; k < kKindCount; ++k) {
    // The root and kUnknown must have a count of 0, as neither is a class that extends another.
    const bool wanted = EScriptKind(k) != EScriptKind::kNode && EScriptKind(k) != EScriptKind::kUnknown;
    if (listed[k] != (wanted ? 1 : 0)) return false;
  }
  return true;
}
// A new enumerator without a line in the list stops the build here. Otherwise it would silently
// keep the root as its base and be dispatched to the fallbacks.
static_assert(EveryKindListedOnce());

#undef KOVRIN_NODE_CLASSES

// The kind is `family` or extends it.
constexpr bool IsOfFamily(EScriptKind kind, EScriptKind family) {
  // Climbs one base at a time. kPlaySound against kTag goes to kStopSound, then kTag, and is true;
  // against kOp it passes kTag, reaches kNode and is false. The family is compared before the root
  // is tested, so every kind belongs to kNode. The root test ends the loop, since the base of
  // kNode is kNode itself.
  for (;; kind = kBaseKind[KindIndex(kind)]) {
    if (kind == family) return true;
    if (kind == EScriptKind::kNode) return false;
  }
}

// The node class a function of an operation takes.
template <class F>
struct SNodeParameter;
// Matches a function pointer and picks out the class behind its first reference parameter. For a
// function that takes a const node, Node is deduced with its const, which is why users of the kind
// constant strip it first.
template <class R, class Node, class... Args>
struct SNodeParameter<R (*)(Node&, Args...)> {
  using Type = Node;
};
// F is a value, so its type is taken with decltype and handed to the specialization above. A
// function whose first parameter is not a reference does not match and fails to compile.
template <auto F>
using NodeParameter = typename SNodeParameter<decltype(F)>::Type;

// An operation's own function F and the kinds it serves: by default the kind
// of the class it takes, else those named (each extending that class).
template <auto F, EScriptKind... Kinds>
struct Own {
  // Kept as a constant so that the table builder can pass it on as a template argument.
  static constexpr auto kFunction = F;
  static constexpr std::array<EScriptKind, sizeof...(Kinds)> kKinds{Kinds...};
  // Guards the unchecked downcast in SKindTable::Call: a named kind whose class does not extend
  // the function's parameter class would be cast to a type it is not.
  static_assert((IsOfFamily(Kinds, std::remove_const_t<NodeParameter<F>>::kKind) && ...));
};
// Chosen when no kinds are named. The general template would then hold an empty list, and its
// function would serve nothing without any notice.
template <auto F>
struct Own<F> {
  static constexpr auto kFunction = F;
  static constexpr std::array<EScriptKind, 1> kKinds{std::remove_const_t<NodeParameter<F>>::kKind};
};

// The table of an operation whose fallback has the signature given.
template <class Signature>
struct SKindTable;
// Node is the parameter class of the fallback: the root for most operations, but CScript_UnaryOp
// for ApplyUnary. All entries of a table share this one signature.
template <class R, class Node, class... Args>
struct SKindTable<R (*)(Node&, Args...)> {
  using Function = R (*)(Node&, Args...);

  // A function that takes a derived node has a different pointer type from the fallback, so it
  // cannot stand in the table itself. One Call per function gives it the common signature.
  template <auto F>
  static R Call(Node& node, Args... args) {
    // The downcast is not checked at run time. It holds because Make places F only at kinds whose
    // class extends F's parameter, and because a node's Kind() names its real class.
    return F(static_cast<NodeParameter<F>&>(node), args...);
  }

  // Works in two passes: first the functions are entered at the kinds they name, then every kind
  // without one borrows from its nearest base. The second pass reads only the first pass's arrays,
  // so neither the numbering of the kinds nor the order of the Owns changes which base is nearest.
  template <auto Fallback, class... Owns>
  static constexpr std::array<Function, kKindCount> Make() {
    // Whether a kind has a function of its own is kept beside it: a
    // function's address compared with null is no constant expression for
    // every compiler (GCC's instrumented builds refuse it).
    std::array<Function, kKindCount> own{};
    std::array<bool, kKindCount> owned{};
    // Generic in its second parameter because the arrays differ in length: one kind for a plain
    // Own, two for the computed variables.
    const auto serve = [&own, &owned](Function function, const auto& kinds) {
      for (EScriptKind kind : kinds) {
        // If two entries name the same kind, the later one replaces the earlier, so a kind should
        // appear once in an operation's list.
        own[KindIndex(kind)] = function;
        owned[KindIndex(kind)] = true;
      }
    };
    (serve(&Call<Owns::kFunction>, Owns::kKinds), ...);
    // A separate array from own: filling that one in place would blur which kinds have a function
    // of their own.
    std::array<Function, kKindCount> table{};
    for (std::size_t k = 0; k < kKindCount; ++k) {
      // A copy that the climb may change, while k keeps the slot to be filled.
      EScriptKind kind = EScriptKind(k);
      while (!owned[KindIndex(kind)] && kind != EScriptKind::kNode) kind = kBaseKind[KindIndex(kind)];
      // The climb stops at an owned kind or at the root, so owned has to be asked again. For
      // ApplyBinary, kBitwiseURShift climbs over kBitwiseRShift and kBitwiseLShift to kArithmetic
      // and takes its function; kLogicalAND passes kBinaryOp, finds nothing up to kNode and takes
      // the fallback.
      table[k] = owned[KindIndex(kind)] ? own[KindIndex(kind)] : Fallback;
    }
    return table;
  }
};

// There is one table for each distinct fallback and list of Owns, computed by the compiler. The
// fallback's type supplies the signature, so changing a parameter of the fallback means changing
// it in every function of that operation.
template <auto Fallback, class... Owns>
constexpr auto kKindTable = SKindTable<decltype(Fallback)>::template Make<Fallback, Owns...>();

// Calls the node's function of the operation whose fallback is `Fallback`
// and whose own functions are `Owns`.
template <auto Fallback, class... Owns, class Node, class... Args>
auto DispatchOnKind(Node& node, Args&&... args) {
  // The index is not range-checked, so it relies on Kind() giving a value below kKindCount. The
  // call through the table uses the fallback's parameter types, so reference parameters such as
  // out reach the node's function as references.
  return kKindTable<Fallback, Owns...>[KindIndex(node.Kind())](node, std::forward<Args>(args)...);
}

}  // namespace

void Evaluate(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  return DispatchOnKind<Evaluate_Node, Own<Evaluate_Empty>, Own<Evaluate_Break>, Own<Evaluate_Continue>,
                        Own<Evaluate_ExpressionStatement>, Own<Evaluate_VariableStatement>, Own<Evaluate_Trace>,
                        Own<Evaluate_Return>, Own<Evaluate_Throw>, Own<Evaluate_While>, Own<Evaluate_DoWhile>,
                        Own<Evaluate_TellTarget>, Own<Evaluate_With>, Own<Evaluate_Catch>, Own<Evaluate_For>,
                        Own<Evaluate_Switch>, Own<Evaluate_Try>, Own<Evaluate_IfElse>, Own<Evaluate_Semicolon>,
                        Own<Evaluate_Include>, Own<Evaluate_Pragma>, Own<Evaluate_UnaryOp>, Own<Evaluate_MethodCall>,
                        Own<Evaluate_BinaryOp>, Own<Evaluate_LogicalAND>, Own<Evaluate_LogicalOR>,
                        Own<Evaluate_Comma>, Own<Evaluate_Dot>, Own<Evaluate_Conditional>, Own<Evaluate_Literal>,
                        Own<Evaluate_Number>, Own<Evaluate_Boolean>, Own<Evaluate_Null>, Own<Evaluate_VoidConstant>,
                        Own<Evaluate_Undefined>, Own<Evaluate_Variable>, Own<Evaluate_Placeholder>>(node, out, ctx);
}

// Not dispatched: one function serves all kinds. Evaluate_Switch uses it for the case labels,
// while the discriminant goes through Evaluate.
void EvaluateConstant(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  return EvaluateConstant_Node(node, out, ctx);
}

// Several entries exist to stop a climb early: PrePostOp, Delete and Assign would otherwise reach
// UnaryOp or BinaryOp and be judged by their operands. Conditional has no entry and uses that of
// TernaryOp.
bool IsConstant(const CScript& node, CScriptCompileContext* ctx) {
  return DispatchOnKind<IsConstant_Node, Own<IsConstant_UnaryOp>, Own<IsConstant_PrePostOp>, Own<IsConstant_Delete>,
                        Own<IsConstant_EvalCall>, Own<IsConstant_VariableCall>, Own<IsConstant_ArgPlusNaryOp>,
                        Own<IsConstant_MethodCall>, Own<IsConstant_BinaryOp>, Own<IsConstant_TernaryOp>,
                        Own<IsConstant_Dot>, Own<IsConstant_Subscript>, Own<IsConstant_Assign>,
                        Own<IsConstant_Literal>, Own<IsConstant_Variable>, Own<IsConstant_TypeName>>(node, ctx);
}

// UnaryOp and BinaryOp themselves have no entry, so EvalCall, VariableCall and Subscript climb to
// the root and take GetStaticTypeName_Node. The operators grouped by what they return find the
// entry of their group: LogicalNOT and Delete, for example, that of UnaryOpReturningBoolean.
CString GetStaticTypeName(const CScript& node, CScriptCompileContext* ctx) {
  return DispatchOnKind<GetStaticTypeName_Node, Own<GetStaticTypeName_Statement>,
                        Own<GetStaticTypeName_UnaryOpReturningSameTypeAsArg>,
                        Own<GetStaticTypeName_UnaryOpReturningVoid>, Own<GetStaticTypeName_UnaryOpReturningBoolean>,
                        Own<GetStaticTypeName_UnaryOpReturningNumeric>,
                        Own<GetStaticTypeName_UnaryOpReturningString>, Own<GetStaticTypeName_BitwiseNOT>,
                        Own<GetStaticTypeName_Negative>, Own<GetStaticTypeName_Positive>,
                        Own<GetStaticTypeName_MethodCall>, Own<GetStaticTypeName_Arithmetic>,
                        Own<GetStaticTypeName_Add>, Own<GetStaticTypeName_Comparison>,
                        Own<GetStaticTypeName_Logical>, Own<GetStaticTypeName_Comma>,
                        Own<GetStaticTypeName_Instanceof>, Own<GetStaticTypeName_In>, Own<GetStaticTypeName_Dot>,
                        Own<GetStaticTypeName_Assign>, Own<GetStaticTypeName_OpAssign>,
                        Own<GetStaticTypeName_Conditional>, Own<GetStaticTypeName_Number>,
                        Own<GetStaticTypeName_Boolean>, Own<GetStaticTypeName_String>, Own<GetStaticTypeName_Null>,
                        Own<GetStaticTypeName_VoidConstant>, Own<GetStaticTypeName_Variable>,
                        Own<GetStaticTypeName_TypeName>, Own<GetStaticTypeName_Property>,
                        Own<GetStaticTypeName_Function>>(node, ctx);
}

// Null and VoidConstant alone depart from the general test. Undefined is a sibling of theirs under
// Literal and not a descendant, so it takes IsOfType_Node.
bool IsOfType(const CScript& node, CScriptCompileContext* ctx, const CString& typeName) {
  return DispatchOnKind<IsOfType_Node, Own<IsOfType_Null>, Own<IsOfType_VoidConstant>>(node, ctx, typeName);
}

// A Subscript does not extend Dot, so a[b] gets the fallback's text and not that of a member.
CString GetReferenceText(const CScript& node) {
  return DispatchOnKind<GetReferenceText_Node, Own<GetReferenceText_Dot>, Own<GetReferenceText_Id>>(node);
}

// The nearest entry decides, so an assignment stops at Assign and does not reach BinaryOp. Dot and
// Subscript have no entry and are answered by BinaryOp, and a MethodCall by ArgPlusNaryOp.
bool IsSideEffectFree(const CScript& node) {
  return DispatchOnKind<IsSideEffectFree_Node, Own<IsSideEffectFree_UnaryOp>, Own<IsSideEffectFree_PrePostOp>,
                        Own<IsSideEffectFree_Delete>, Own<IsSideEffectFree_ArgPlusNaryOp>,
                        Own<IsSideEffectFree_BinaryOp>, Own<IsSideEffectFree_TernaryOp>,
                        Own<IsSideEffectFree_Logical>, Own<IsSideEffectFree_Assign>, Own<IsSideEffectFree_Literal>,
                        Own<IsSideEffectFree_Id>, Own<IsSideEffectFree_Property>>(node);
}

// Nearly the list of IsSideEffectFree, but with Function added and with Logical and Property left
// out; those two are answered here by BinaryOp and Id. A new kind has to be weighed for both
// lists.
bool IsCalculationOnly(const CScript& node) {
  return DispatchOnKind<IsCalculationOnly_Node, Own<IsCalculationOnly_UnaryOp>, Own<IsCalculationOnly_PrePostOp>,
                        Own<IsCalculationOnly_Delete>, Own<IsCalculationOnly_ArgPlusNaryOp>,
                        Own<IsCalculationOnly_BinaryOp>, Own<IsCalculationOnly_TernaryOp>,
                        Own<IsCalculationOnly_Assign>, Own<IsCalculationOnly_Literal>, Own<IsCalculationOnly_Id>,
                        Own<IsCalculationOnly_Function>>(node);
}

// EvalCall has no entry, so it is not writable even though the reference steps below have a
// function for it. Whoever emits a store has to ask here first and cannot infer the answer from
// those steps.
bool IsWritable(const CScript& node) {
  return DispatchOnKind<IsWritable_Node, Own<IsWritable_Paren>, Own<IsWritable_VariableCall>, Own<IsWritable_Dot>,
                        Own<IsWritable_Subscript>, Own<IsWritable_Variable>, Own<IsWritable_Property>>(node);
}

// Emit_ComputedVariable names its two kinds because Own would otherwise enter it at the kind of
// its parameter class. PlaySound takes Emit_StopSound; its difference lies in WriteSoundRecord.
// Compound assignments take Emit_Assign, and Is takes Emit_Instanceof, with EmitTypeTest telling
// the two apart.
int Emit(CScript& node, CScriptCompileContext& ctx) {
  return DispatchOnKind<Emit_Node, Own<Emit_Empty>, Own<Emit_Break>, Own<Emit_Continue>,
                        Own<Emit_ExpressionStatement>, Own<Emit_VariableStatement>, Own<Emit_Trace>,
                        Own<Emit_Return>, Own<Emit_Throw>, Own<Emit_While>, Own<Emit_DoWhile>, Own<Emit_TellTarget>,
                        Own<Emit_With>, Own<Emit_Catch>, Own<Emit_ForIn>, Own<Emit_For>, Own<Emit_Switch>,
                        Own<Emit_Try>, Own<Emit_IfElse>, Own<Emit_Semicolon>, Own<Emit_Include>, Own<Emit_Pragma>,
                        Own<Emit_SetLabel>, Own<Emit_StopSound>, Own<Emit_PreloadContent>, Own<Emit_PrePostOp>,
                        Own<Emit_Paren>, Own<Emit_Void>, Own<Emit_LogicalNOT>, Own<Emit_Delete>, Own<Emit_TypeOf>,
                        Own<Emit_BitwiseNOT>, Own<Emit_Negative>, Own<Emit_Positive>,
                        Own<Emit_ComputedVariable, EScriptKind::kEvalCall, EScriptKind::kVariableCall>,
                        Own<Emit_MethodCall>, Own<Emit_Arithmetic>, Own<Emit_LogicalAND>, Own<Emit_LogicalOR>,
                        Own<Emit_Comma>, Own<Emit_Instanceof>, Own<Emit_In>, Own<Emit_Dot>, Own<Emit_Subscript>,
                        Own<Emit_Assign>, Own<Emit_Conditional>, Own<Emit_Literal>, Own<Emit_Variable>,
                        Own<Emit_Property>, Own<Emit_Function>>(node, ctx);
}

// LogicalNOT and the comparisons have their own way to emit the negated value; any other kind,
// LogicalAND and LogicalOR included, goes to EmitNot_Node. The comparisons share one function,
// entered at their common base.
int EmitNot(CScript& node, CScriptCompileContext& ctx) {
  return DispatchOnKind<EmitNot_Node, Own<EmitNot_LogicalNOT>, Own<EmitNot_Comparison>>(node, ctx);
}

// The six steps of the reference protocol have the same kinds of reference:
// a parenthesised one, a computed variable name (eval), a member, a
// variable and a property; any other node answers with its kind's error.
#define KOVRIN_REFERENCE_STEP(Step)                                                                                   \
  int Step(CScript& node, CScriptCompileContext& ctx) {                                                               \
    return DispatchOnKind<Step##_Node, Own<Step##_Paren>,                                                             \
                          Own<Step##_ComputedVariable, EScriptKind::kEvalCall, EScriptKind::kVariableCall>,           \
                          Own<Step##_MemberAccess, EScriptKind::kDot, EScriptKind::kSubscript>,                       \
                          Own<Step##_Variable>, Own<Step##_Property>>(node, ctx);                                     \
  }

// Each use defines a whole function, so a step needs its five functions and a _Node fallback under
// matching names. A new kind of reference is added once in the macro and then needs a function for
// all six steps. TypeName is served by the Variable functions.
KOVRIN_REFERENCE_STEP(EmitStoreReference)
KOVRIN_REFERENCE_STEP(EmitUpdateReference)
KOVRIN_REFERENCE_STEP(EmitStore)
KOVRIN_REFERENCE_STEP(EmitLoad)
KOVRIN_REFERENCE_STEP(EmitDeleteReference)
KOVRIN_REFERENCE_STEP(EmitDelete)

#undef KOVRIN_REFERENCE_STEP

void ApplyUnary(CScript_UnaryOp& node, CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) {
  // The parameter type narrows which nodes can arrive, so the table's entries for kinds outside
  // UnaryOp are filled but not reached. BinaryOp extends UnaryOp, hence its entry here. PrePostOp,
  // Delete and the calls have none and take ApplyUnary_UnaryOp.
  return DispatchOnKind<ApplyUnary_UnaryOp, Own<ApplyUnary_Paren>, Own<ApplyUnary_Void>, Own<ApplyUnary_LogicalNOT>,
                        Own<ApplyUnary_TypeOf>, Own<ApplyUnary_BitwiseNOT>, Own<ApplyUnary_Negative>,
                        Own<ApplyUnary_Positive>, Own<ApplyUnary_BinaryOp>>(node, out, operand, ctx);
}

// Takes operands that are already evaluated. Add and Comparison extend Arithmetic but are nearer
// to their own nodes, so their functions win over its function. Is uses the function of
// Instanceof; Comma, Dot, Logical and Assign take the fallback.
void ApplyBinary(CScript_BinaryOp& node, CQJValue& out, const CQJValue& left, const CQJValue& right,
                 CScriptCompileContext* ctx) {
  return DispatchOnKind<ApplyBinary_BinaryOp, Own<ApplyBinary_Arithmetic>, Own<ApplyBinary_Add>,
                        Own<ApplyBinary_Comparison>, Own<ApplyBinary_Instanceof>,
                        Own<ApplyBinary_In>>(node, out, left, right, ctx);
}

// The fallback here is the function for Instanceof itself, so just Is, the one kind that extends
// it, needs an entry.
int EmitTypeTest(CScript_Instanceof& node, CScriptCompileContext& ctx) {
  return DispatchOnKind<EmitTypeTest_Instanceof, Own<EmitTypeTest_Is>>(node, ctx);
}

// Nodes of both StopSound and PlaySound arrive as a StopSound reference. The dispatch picks the
// record by the node's real kind, so a caller need not know which of the two it holds.
void WriteSoundRecord(CScript_StopSound& node, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                      CScriptCompileContext& ctx) {
  return DispatchOnKind<WriteSoundRecord_StopSound, Own<WriteSoundRecord_PlaySound>>(node, writer, sound,
                                                                                     withHeader, ctx);
}
