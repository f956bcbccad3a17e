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
bool IsCalculationOnly_Node(const CScript& /*self*/) { return false; }
bool IsWritable_Node(const CScript& /*self*/) { return false; }
bool IsConstant_PrePostOp(const CScript_PrePostOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
bool IsCalculationOnly_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
bool IsWritable_Paren(const CScript_Paren& self) { return !self.m_operand.IsNull() && IsWritable(*self.m_operand); }
bool IsConstant_Delete(const CScript_Delete& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Delete(const CScript_Delete& /*self*/) { return false; }
bool IsCalculationOnly_Delete(const CScript_Delete& /*self*/) { return false; }
bool IsConstant_EvalCall(const CScript_EvalCall& /*self*/, CScriptCompileContext*) { return false; }
// Unlike eval(...), variable(...) may be assigned, updated and deleted.
bool IsWritable_VariableCall(const CScript_VariableCall& self) { return !self.m_operand.IsNull(); }
bool IsConstant_VariableCall(const CScript_VariableCall& /*self*/, CScriptCompileContext*) { return false; }
bool IsConstant_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
bool IsCalculationOnly_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
bool IsSideEffectFree_Logical(const CScript_Logical& /*self*/) { return false; }
bool IsWritable_Subscript(const CScript_Subscript& /*self*/) { return true; }
bool IsConstant_Subscript(const CScript_Subscript& /*self*/, CScriptCompileContext*) { return false; }
bool IsConstant_Assign(const CScript_Assign& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Assign(const CScript_Assign& /*self*/) { return false; }
bool IsCalculationOnly_Assign(const CScript_Assign& /*self*/) { return false; }
CString GetStaticTypeName_OpAssign(const CScript_OpAssign& /*self*/, CScriptCompileContext*) { return u"Number"; }
bool IsSideEffectFree_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsCalculationOnly_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsConstant_Literal(const CScript_Literal& /*self*/, CScriptCompileContext*) { return true; }
CString GetStaticTypeName_Boolean(const CScript_Boolean& /*self*/, CScriptCompileContext*) { return u"Boolean"; }
CString GetStaticTypeName_String(const CScript_String& /*self*/, CScriptCompileContext*) { return u"String"; }
CString GetStaticTypeName_Null(const CScript_Null& /*self*/, CScriptCompileContext*) { return u"Null"; }
CString GetStaticTypeName_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*) { return u"void"; }
bool IsOfType_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*, const CString&) {
  return false;
}
CString GetReferenceText_Id(const CScript_Id& self) { return self.m_name; }
bool IsSideEffectFree_Id(const CScript_Id& /*self*/) { return true; }
bool IsCalculationOnly_Id(const CScript_Id& /*self*/) { return true; }
bool IsConstant_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return false; }
CString GetStaticTypeName_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return u"Function"; }
bool IsWritable_Property(const CScript_Property& /*self*/) { return true; }
bool IsSideEffectFree_Property(const CScript_Property& /*self*/) { return false; }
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

// The root's kind is kNode.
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
KOVRIN_NODE_CLASSES(KOVRIN_CHECK_NODE_CLASS)
#undef KOVRIN_CHECK_NODE_CLASS

// One entry for each kind; kUnknown, never dispatched, has the fallback.
constexpr std::size_t kKindCount = std::size_t(EScriptKind::kUnknown) + 1;

constexpr std::size_t KindIndex(EScriptKind kind) { return std::size_t(kind); }

// The kind that each kind's class extends (kNode for the root).
constexpr std::array<EScriptKind, kKindCount> kBaseKind = [] {
  std::array<EScriptKind, kKindCount> bases{};
  bases.fill(EScriptKind::kNode);
#define KOVRIN_BASE_KIND(Name, Base) bases[KindIndex(EScriptKind::k##Name)] = EScriptKind::k##Base;
  KOVRIN_NODE_CLASSES(KOVRIN_BASE_KIND)
#undef KOVRIN_BASE_KIND
  return bases;
}();

// Every kind but the root's is listed, once.
constexpr bool EveryKindListedOnce() {
  std::array<int, kKindCount> listed{};
#define KOVRIN_COUNT_KIND(Name, Base) ++listed[KindIndex(EScriptKind::k##Name)];
  KOVRIN_NODE_CLASSES(KOVRIN_COUNT_KIND)
#undef KOVRIN_COUNT_KIND
  for (std::size_t k = 0; k < kKindCount; ++k) {
    const bool wanted = EScriptKind(k) != EScriptKind::kNode && EScriptKind(k) != EScriptKind::kUnknown;
    if (listed[k] != (wanted ? 1 : 0)) return false;
  }
  return true;
}
static_assert(EveryKindListedOnce());

#undef KOVRIN_NODE_CLASSES

// The kind is `family` or extends it.
constexpr bool IsOfFamily(EScriptKind kind, EScriptKind family) {
  for (;; kind = kBaseKind[KindIndex(kind)]) {
    if (kind == family) return true;
    if (kind == EScriptKind::kNode) return false;
  }
}

// The node class a function of an operation takes.
template <class F>
struct SNodeParameter;
template <class R, class Node, class... Args>
struct SNodeParameter<R (*)(Node&, Args...)> {
  using Type = Node;
};
template <auto F>
using NodeParameter = typename SNodeParameter<decltype(F)>::Type;

// An operation's own function F and the kinds it serves: by default the kind
// of the class it takes, else those named (each extending that class).
template <auto F, EScriptKind... Kinds>
struct Own {
  static constexpr auto kFunction = F;
  static constexpr std::array<EScriptKind, sizeof...(Kinds)> kKinds{Kinds...};
  static_assert((IsOfFamily(Kinds, std::remove_const_t<NodeParameter<F>>::kKind) && ...));
};
template <auto F>
struct Own<F> {
  static constexpr auto kFunction = F;
  static constexpr std::array<EScriptKind, 1> kKinds{std::remove_const_t<NodeParameter<F>>::kKind};
};

// The table of an operation whose fallback has the signature given.
template <class Signature>
struct SKindTable;
template <class R, class Node, class... Args>
struct SKindTable<R (*)(Node&, Args...)> {
  using Function = R (*)(Node&, Args...);

  template <auto F>
  static R Call(Node& node, Args... args) {
    return F(static_cast<NodeParameter<F>&>(node), args...);
  }

  template <auto Fallback, class... Owns>
  static constexpr std::array<Function, kKindCount> Make() {
    std::array<Function, kKindCount> own{};
    (
        [&own] {
          for (EScriptKind kind : Owns::kKinds) own[KindIndex(kind)] = &Call<Owns::kFunction>;
        }(),
        ...);
    std::array<Function, kKindCount> table{};
    for (std::size_t k = 0; k < kKindCount; ++k) {
      EScriptKind kind = EScriptKind(k);
      while (!own[KindIndex(kind)] && kind != EScriptKind::kNode) kind = kBaseKind[KindIndex(kind)];
      table[k] = own[KindIndex(kind)] ? own[KindIndex(kind)] : Fallback;
    }
    return table;
  }
};

template <auto Fallback, class... Owns>
constexpr auto kKindTable = SKindTable<decltype(Fallback)>::template Make<Fallback, Owns...>();

// The operation of fallback `Fallback` and own functions `Owns` on the node.
template <auto Fallback, class... Owns, class Node, class... Args>
auto DispatchOnKind(Node& node, Args&&... args) {
  return kKindTable<Fallback, Owns...>[KindIndex(node.Kind())](node, std::forward<Args>(args)...);
}

}  // namespace

void Evaluate(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kEmpty:
      return Evaluate_Empty(static_cast<CScript_Empty&>(node), out, ctx);
    case EScriptKind::kBreak:
      return Evaluate_Break(static_cast<CScript_Break&>(node), out, ctx);
    case EScriptKind::kContinue:
      return Evaluate_Continue(static_cast<CScript_Continue&>(node), out, ctx);
    case EScriptKind::kExpressionStatement:
      return Evaluate_ExpressionStatement(static_cast<CScript_ExpressionStatement&>(node), out, ctx);
    case EScriptKind::kVariableStatement:
      return Evaluate_VariableStatement(static_cast<CScript_VariableStatement&>(node), out, ctx);
    case EScriptKind::kTrace:
      return Evaluate_Trace(static_cast<CScript_Trace&>(node), out, ctx);
    case EScriptKind::kReturn:
      return Evaluate_Return(static_cast<CScript_Return&>(node), out, ctx);
    case EScriptKind::kThrow:
      return Evaluate_Throw(static_cast<CScript_Throw&>(node), out, ctx);
    case EScriptKind::kWhile:
      return Evaluate_While(static_cast<CScript_While&>(node), out, ctx);
    case EScriptKind::kDoWhile:
      return Evaluate_DoWhile(static_cast<CScript_DoWhile&>(node), out, ctx);
    case EScriptKind::kTellTarget:
      return Evaluate_TellTarget(static_cast<CScript_TellTarget&>(node), out, ctx);
    case EScriptKind::kWith:
      return Evaluate_With(static_cast<CScript_With&>(node), out, ctx);
    case EScriptKind::kCatch:
      return Evaluate_Catch(static_cast<CScript_Catch&>(node), out, ctx);
    case EScriptKind::kFor:
      return Evaluate_For(static_cast<CScript_For&>(node), out, ctx);
    case EScriptKind::kSwitch:
      return Evaluate_Switch(static_cast<CScript_Switch&>(node), out, ctx);
    case EScriptKind::kTry:
      return Evaluate_Try(static_cast<CScript_Try&>(node), out, ctx);
    case EScriptKind::kIfElse:
      return Evaluate_IfElse(static_cast<CScript_IfElse&>(node), out, ctx);
    case EScriptKind::kSemicolon:
      return Evaluate_Semicolon(static_cast<CScript_Semicolon&>(node), out, ctx);
    case EScriptKind::kInclude:
      return Evaluate_Include(static_cast<CScript_Include&>(node), out, ctx);
    case EScriptKind::kPragma: case EScriptKind::kPragmaOptimize: case EScriptKind::kPragmaWarning:
    case EScriptKind::kPragmaOptimizeConstants: case EScriptKind::kPragmaWarningAssignInConditional:
    case EScriptKind::kPragmaWarningCalculationOnly: case EScriptKind::kPragmaWarningExactArgCount:
      return Evaluate_Pragma(static_cast<CScript_Pragma&>(node), out, ctx);
    case EScriptKind::kUnaryOp: case EScriptKind::kUnaryOpReturningSameTypeAsArg:
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kUnaryOpReturningBoolean:
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kUnaryOpReturningString:
    case EScriptKind::kPrePostOp: case EScriptKind::kParen: case EScriptKind::kVoid: case EScriptKind::kLogicalNOT:
    case EScriptKind::kDelete: case EScriptKind::kTypeOf: case EScriptKind::kBitwiseNOT: case EScriptKind::kNegative:
    case EScriptKind::kPositive: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement: case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall: case EScriptKind::kArgPlusNaryOp:
      return Evaluate_UnaryOp(static_cast<CScript_UnaryOp&>(node), out, ctx);
    case EScriptKind::kMethodCall:
      return Evaluate_MethodCall(static_cast<CScript_MethodCall&>(node), out, ctx);
    case EScriptKind::kBinaryOp: case EScriptKind::kTernaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd:
    case EScriptKind::kSubtract: case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod:
    case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift:
    case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift:
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kSubscript:
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return Evaluate_BinaryOp(static_cast<CScript_BinaryOp&>(node), out, ctx);
    case EScriptKind::kLogicalAND:
      return Evaluate_LogicalAND(static_cast<CScript_LogicalAND&>(node), out, ctx);
    case EScriptKind::kLogicalOR:
      return Evaluate_LogicalOR(static_cast<CScript_LogicalOR&>(node), out, ctx);
    case EScriptKind::kComma:
      return Evaluate_Comma(static_cast<CScript_Comma&>(node), out, ctx);
    case EScriptKind::kDot:
      return Evaluate_Dot(static_cast<CScript_Dot&>(node), out, ctx);
    case EScriptKind::kConditional:
      return Evaluate_Conditional(static_cast<CScript_Conditional&>(node), out, ctx);
    case EScriptKind::kLiteral: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString:
      return Evaluate_Literal(static_cast<CScript_Literal&>(node), out, ctx);
    case EScriptKind::kNumber: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return Evaluate_Number(static_cast<CScript_Number&>(node), out, ctx);
    case EScriptKind::kBoolean: case EScriptKind::kTrue: case EScriptKind::kFalse:
      return Evaluate_Boolean(static_cast<CScript_Boolean&>(node), out, ctx);
    case EScriptKind::kNull:
      return Evaluate_Null(static_cast<CScript_Null&>(node), out, ctx);
    case EScriptKind::kVoidConstant:
      return Evaluate_VoidConstant(static_cast<CScript_VoidConstant&>(node), out, ctx);
    case EScriptKind::kUndefined:
      return Evaluate_Undefined(static_cast<CScript_Undefined&>(node), out, ctx);
    case EScriptKind::kVariable: case EScriptKind::kTypeName:
      return Evaluate_Variable(static_cast<CScript_Variable&>(node), out, ctx);
    case EScriptKind::kPlaceholder:
      return Evaluate_Placeholder(static_cast<CScript_Placeholder&>(node), out, ctx);
    default:
      break;
  }
  return Evaluate_Node(node, out, ctx);
}

void EvaluateConstant(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  return EvaluateConstant_Node(node, out, ctx);
}

bool IsConstant(const CScript& node, CScriptCompileContext* ctx) {
  return DispatchOnKind<IsConstant_Node, Own<IsConstant_UnaryOp>, Own<IsConstant_PrePostOp>, Own<IsConstant_Delete>,
                        Own<IsConstant_EvalCall>, Own<IsConstant_VariableCall>, Own<IsConstant_ArgPlusNaryOp>,
                        Own<IsConstant_MethodCall>, Own<IsConstant_BinaryOp>, Own<IsConstant_TernaryOp>,
                        Own<IsConstant_Dot>, Own<IsConstant_Subscript>, Own<IsConstant_Assign>,
                        Own<IsConstant_Literal>, Own<IsConstant_Variable>, Own<IsConstant_TypeName>>(node, ctx);
}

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

bool IsOfType(const CScript& node, CScriptCompileContext* ctx, const CString& typeName) {
  return DispatchOnKind<IsOfType_Node, Own<IsOfType_Null>, Own<IsOfType_VoidConstant>>(node, ctx, typeName);
}

CString GetReferenceText(const CScript& node) {
  return DispatchOnKind<GetReferenceText_Node, Own<GetReferenceText_Dot>, Own<GetReferenceText_Id>>(node);
}

bool IsSideEffectFree(const CScript& node) {
  return DispatchOnKind<IsSideEffectFree_Node, Own<IsSideEffectFree_UnaryOp>, Own<IsSideEffectFree_PrePostOp>,
                        Own<IsSideEffectFree_Delete>, Own<IsSideEffectFree_ArgPlusNaryOp>,
                        Own<IsSideEffectFree_BinaryOp>, Own<IsSideEffectFree_TernaryOp>,
                        Own<IsSideEffectFree_Logical>, Own<IsSideEffectFree_Assign>, Own<IsSideEffectFree_Literal>,
                        Own<IsSideEffectFree_Id>, Own<IsSideEffectFree_Property>>(node);
}

bool IsCalculationOnly(const CScript& node) {
  return DispatchOnKind<IsCalculationOnly_Node, Own<IsCalculationOnly_UnaryOp>, Own<IsCalculationOnly_PrePostOp>,
                        Own<IsCalculationOnly_Delete>, Own<IsCalculationOnly_ArgPlusNaryOp>,
                        Own<IsCalculationOnly_BinaryOp>, Own<IsCalculationOnly_TernaryOp>,
                        Own<IsCalculationOnly_Assign>, Own<IsCalculationOnly_Literal>, Own<IsCalculationOnly_Id>,
                        Own<IsCalculationOnly_Function>>(node);
}

bool IsWritable(const CScript& node) {
  return DispatchOnKind<IsWritable_Node, Own<IsWritable_Paren>, Own<IsWritable_VariableCall>, Own<IsWritable_Dot>,
                        Own<IsWritable_Subscript>, Own<IsWritable_Variable>, Own<IsWritable_Property>>(node);
}

int Emit(CScript& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kEmpty:
      return Emit_Empty(static_cast<CScript_Empty&>(node), ctx);
    case EScriptKind::kBreak:
      return Emit_Break(static_cast<CScript_Break&>(node), ctx);
    case EScriptKind::kContinue:
      return Emit_Continue(static_cast<CScript_Continue&>(node), ctx);
    case EScriptKind::kExpressionStatement:
      return Emit_ExpressionStatement(static_cast<CScript_ExpressionStatement&>(node), ctx);
    case EScriptKind::kVariableStatement:
      return Emit_VariableStatement(static_cast<CScript_VariableStatement&>(node), ctx);
    case EScriptKind::kTrace:
      return Emit_Trace(static_cast<CScript_Trace&>(node), ctx);
    case EScriptKind::kReturn:
      return Emit_Return(static_cast<CScript_Return&>(node), ctx);
    case EScriptKind::kThrow:
      return Emit_Throw(static_cast<CScript_Throw&>(node), ctx);
    case EScriptKind::kWhile:
      return Emit_While(static_cast<CScript_While&>(node), ctx);
    case EScriptKind::kDoWhile:
      return Emit_DoWhile(static_cast<CScript_DoWhile&>(node), ctx);
    case EScriptKind::kTellTarget:
      return Emit_TellTarget(static_cast<CScript_TellTarget&>(node), ctx);
    case EScriptKind::kWith:
      return Emit_With(static_cast<CScript_With&>(node), ctx);
    case EScriptKind::kCatch:
      return Emit_Catch(static_cast<CScript_Catch&>(node), ctx);
    case EScriptKind::kForIn:
      return Emit_ForIn(static_cast<CScript_ForIn&>(node), ctx);
    case EScriptKind::kFor:
      return Emit_For(static_cast<CScript_For&>(node), ctx);
    case EScriptKind::kSwitch:
      return Emit_Switch(static_cast<CScript_Switch&>(node), ctx);
    case EScriptKind::kTry:
      return Emit_Try(static_cast<CScript_Try&>(node), ctx);
    case EScriptKind::kIfElse:
      return Emit_IfElse(static_cast<CScript_IfElse&>(node), ctx);
    case EScriptKind::kSemicolon:
      return Emit_Semicolon(static_cast<CScript_Semicolon&>(node), ctx);
    case EScriptKind::kInclude:
      return Emit_Include(static_cast<CScript_Include&>(node), ctx);
    case EScriptKind::kPragma: case EScriptKind::kPragmaOptimize: case EScriptKind::kPragmaWarning:
    case EScriptKind::kPragmaOptimizeConstants: case EScriptKind::kPragmaWarningAssignInConditional:
    case EScriptKind::kPragmaWarningCalculationOnly: case EScriptKind::kPragmaWarningExactArgCount:
      return Emit_Pragma(static_cast<CScript_Pragma&>(node), ctx);
    case EScriptKind::kSetLabel:
      return Emit_SetLabel(static_cast<CScript_SetLabel&>(node), ctx);
    case EScriptKind::kStopSound: case EScriptKind::kPlaySound:
      return Emit_StopSound(static_cast<CScript_StopSound&>(node), ctx);
    case EScriptKind::kPreloadContent:
      return Emit_PreloadContent(static_cast<CScript_PreloadContent&>(node), ctx);
    case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return Emit_PrePostOp(static_cast<CScript_PrePostOp&>(node), ctx);
    case EScriptKind::kParen:
      return Emit_Paren(static_cast<CScript_Paren&>(node), ctx);
    case EScriptKind::kVoid:
      return Emit_Void(static_cast<CScript_Void&>(node), ctx);
    case EScriptKind::kLogicalNOT:
      return Emit_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), ctx);
    case EScriptKind::kDelete:
      return Emit_Delete(static_cast<CScript_Delete&>(node), ctx);
    case EScriptKind::kTypeOf:
      return Emit_TypeOf(static_cast<CScript_TypeOf&>(node), ctx);
    case EScriptKind::kBitwiseNOT:
      return Emit_BitwiseNOT(static_cast<CScript_BitwiseNOT&>(node), ctx);
    case EScriptKind::kNegative:
      return Emit_Negative(static_cast<CScript_Negative&>(node), ctx);
    case EScriptKind::kPositive:
      return Emit_Positive(static_cast<CScript_Positive&>(node), ctx);
    case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall:
      return Emit_ComputedVariable(static_cast<CScript_UnaryOp&>(node), ctx);
    case EScriptKind::kMethodCall:
      return Emit_MethodCall(static_cast<CScript_MethodCall&>(node), ctx);
    case EScriptKind::kArithmetic: case EScriptKind::kAdd: case EScriptKind::kSubtract: case EScriptKind::kMultiply:
    case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR:
    case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift:
    case EScriptKind::kBitwiseURShift: case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE:
    case EScriptKind::kEQStrict: case EScriptKind::kNEStrict: case EScriptKind::kEQString:
    case EScriptKind::kNEString: case EScriptKind::kLT: case EScriptKind::kGT: case EScriptKind::kLE:
    case EScriptKind::kGE: case EScriptKind::kLTString: case EScriptKind::kGTString: case EScriptKind::kLEString:
    case EScriptKind::kGEString:
      return Emit_Arithmetic(static_cast<CScript_Arithmetic&>(node), ctx);
    case EScriptKind::kLogicalAND:
      return Emit_LogicalAND(static_cast<CScript_LogicalAND&>(node), ctx);
    case EScriptKind::kLogicalOR:
      return Emit_LogicalOR(static_cast<CScript_LogicalOR&>(node), ctx);
    case EScriptKind::kComma:
      return Emit_Comma(static_cast<CScript_Comma&>(node), ctx);
    case EScriptKind::kInstanceof: case EScriptKind::kIs:
      return Emit_Instanceof(static_cast<CScript_Instanceof&>(node), ctx);
    case EScriptKind::kIn:
      return Emit_In(static_cast<CScript_In&>(node), ctx);
    case EScriptKind::kDot:
      return Emit_Dot(static_cast<CScript_Dot&>(node), ctx);
    case EScriptKind::kSubscript:
      return Emit_Subscript(static_cast<CScript_Subscript&>(node), ctx);
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return Emit_Assign(static_cast<CScript_Assign&>(node), ctx);
    case EScriptKind::kConditional:
      return Emit_Conditional(static_cast<CScript_Conditional&>(node), ctx);
    case EScriptKind::kLiteral: case EScriptKind::kNumber: case EScriptKind::kBoolean: case EScriptKind::kTrue:
    case EScriptKind::kFalse: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString: case EScriptKind::kNull: case EScriptKind::kVoidConstant:
    case EScriptKind::kUndefined: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return Emit_Literal(static_cast<CScript_Literal&>(node), ctx);
    case EScriptKind::kVariable: case EScriptKind::kTypeName:
      return Emit_Variable(static_cast<CScript_Variable&>(node), ctx);
    case EScriptKind::kProperty:
      return Emit_Property(static_cast<CScript_Property&>(node), ctx);
    case EScriptKind::kFunction:
      return Emit_Function(static_cast<CScript_Function&>(node), ctx);
    default:
      break;
  }
  return Emit_Node(node, ctx);
}

int EmitNot(CScript& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kLogicalNOT:
      return EmitNot_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), ctx);
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString:
      return EmitNot_Comparison(static_cast<CScript_Comparison&>(node), ctx);
    default:
      break;
  }
  return EmitNot_Node(node, ctx);
}

// The six steps of the reference protocol have the same kinds of reference:
// a parenthesised one, a computed variable name (eval), a member, a
// variable and a property; any other node answers with its kind's error.
#define KOVRIN_REFERENCE_STEP(Step)                                                                \
  int Step(CScript& node, CScriptCompileContext& ctx) {                                            \
    switch (node.Kind()) {                                                                         \
      case EScriptKind::kParen:                                                                    \
        return Step##_Paren(static_cast<CScript_Paren&>(node), ctx);                               \
      case EScriptKind::kEvalCall:                                                                 \
      case EScriptKind::kVariableCall:                                                             \
        return Step##_ComputedVariable(static_cast<CScript_UnaryOp&>(node), ctx);                  \
      case EScriptKind::kDot:                                                                      \
      case EScriptKind::kSubscript:                                                                \
        return Step##_MemberAccess(static_cast<CScript_BinaryOp&>(node), ctx);                     \
      case EScriptKind::kVariable:                                                                 \
      case EScriptKind::kTypeName:                                                                 \
        return Step##_Variable(static_cast<CScript_Variable&>(node), ctx);                         \
      case EScriptKind::kProperty:                                                                 \
        return Step##_Property(static_cast<CScript_Property&>(node), ctx);                         \
      default:                                                                                     \
        break;                                                                                     \
    }                                                                                              \
    return Step##_Node(node, ctx);                                                                 \
  }

KOVRIN_REFERENCE_STEP(EmitStoreReference)
KOVRIN_REFERENCE_STEP(EmitUpdateReference)
KOVRIN_REFERENCE_STEP(EmitStore)
KOVRIN_REFERENCE_STEP(EmitLoad)
KOVRIN_REFERENCE_STEP(EmitDeleteReference)
KOVRIN_REFERENCE_STEP(EmitDelete)

#undef KOVRIN_REFERENCE_STEP

void ApplyUnary(CScript_UnaryOp& node, CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kParen:
      return ApplyUnary_Paren(static_cast<CScript_Paren&>(node), out, operand, ctx);
    case EScriptKind::kVoid:
      return ApplyUnary_Void(static_cast<CScript_Void&>(node), out, operand, ctx);
    case EScriptKind::kLogicalNOT:
      return ApplyUnary_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), out, operand, ctx);
    case EScriptKind::kTypeOf:
      return ApplyUnary_TypeOf(static_cast<CScript_TypeOf&>(node), out, operand, ctx);
    case EScriptKind::kBitwiseNOT:
      return ApplyUnary_BitwiseNOT(static_cast<CScript_BitwiseNOT&>(node), out, operand, ctx);
    case EScriptKind::kNegative:
      return ApplyUnary_Negative(static_cast<CScript_Negative&>(node), out, operand, ctx);
    case EScriptKind::kPositive:
      return ApplyUnary_Positive(static_cast<CScript_Positive&>(node), out, operand, ctx);
    case EScriptKind::kBinaryOp: case EScriptKind::kTernaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd:
    case EScriptKind::kSubtract: case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod:
    case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift:
    case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift:
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR: case EScriptKind::kComma:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kDot:
    case EScriptKind::kSubscript: case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo:
    case EScriptKind::kSubtractFrom: case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy:
    case EScriptKind::kModBy: case EScriptKind::kBitAndBy: case EScriptKind::kBitOrBy:
    case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy: case EScriptKind::kBitwiseRShiftBy:
    case EScriptKind::kBitwiseURShiftBy: case EScriptKind::kConditional:
      return ApplyUnary_BinaryOp(static_cast<CScript_BinaryOp&>(node), out, operand, ctx);
    default:
      break;
  }
  return ApplyUnary_UnaryOp(node, out, operand, ctx);
}

void ApplyBinary(CScript_BinaryOp& node, CQJValue& out, const CQJValue& left, const CQJValue& right,
                 CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kArithmetic: case EScriptKind::kSubtract: case EScriptKind::kMultiply:
    case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR:
    case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift:
    case EScriptKind::kBitwiseURShift:
      return ApplyBinary_Arithmetic(static_cast<CScript_Arithmetic&>(node), out, left, right, ctx);
    case EScriptKind::kAdd:
      return ApplyBinary_Add(static_cast<CScript_Add&>(node), out, left, right, ctx);
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString:
      return ApplyBinary_Comparison(static_cast<CScript_Comparison&>(node), out, left, right, ctx);
    case EScriptKind::kInstanceof: case EScriptKind::kIs:
      return ApplyBinary_Instanceof(static_cast<CScript_Instanceof&>(node), out, left, right, ctx);
    case EScriptKind::kIn:
      return ApplyBinary_In(static_cast<CScript_In&>(node), out, left, right, ctx);
    default:
      break;
  }
  return ApplyBinary_BinaryOp(node, out, left, right, ctx);
}

int EmitTypeTest(CScript_Instanceof& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kIs:
      return EmitTypeTest_Is(static_cast<CScript_Is&>(node), ctx);
    default:
      break;
  }
  return EmitTypeTest_Instanceof(node, ctx);
}

void WriteSoundRecord(CScript_StopSound& node, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                      CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kPlaySound:
      return WriteSoundRecord_PlaySound(static_cast<CScript_PlaySound&>(node), writer, sound, withHeader, ctx);
    default:
      break;
  }
  return WriteSoundRecord_StopSound(node, writer, sound, withHeader, ctx);
}
