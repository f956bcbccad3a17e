// Static types, constancy, writability and compile-time values of the
// syntax-tree nodes: what the parser asks while it builds a tree, and what
// constant folding evaluates.
#include <cmath>
#include <string_view>

#include "components/values/qj_value.h"
#include "model/util/key_codes.h"
#include "model/util/target_paths.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"

namespace {

// Goes by the stored kind, not by what could be converted: the text "5" stays a string and true a
// boolean, as "typeof" needs.
bool IsTrueNumber(const CQJValue& v) {
  const BYTE k = v.GetKind();
  return k == CQJValue::kNumber || k == CQJValue::kInt || k == CQJValue::kUnsigned;
}

// The design-time "typeof" name of a value.
CString TypeOfName(const CQJValue& v) {
  if (IsTrueNumber(v)) return u"number";
  switch (v.GetKind()) {
    case CQJValue::kBool: return u"boolean";
    case CQJValue::kString: return u"string";
    case CQJValue::kUndefined: return u"undefined";
    default: break;
  }
  // Null is answered before the fallback, which would otherwise name it "object" like other values
  // that are not functions.
  if (v.IsNull()) return u"null";
  return v.GetTypeName() == u"function" ? CString(u"function") : CString(u"object");
}

}  // namespace

// ---------------------------------------------------------------------------
// CScript defaults

void Evaluate_Node(CScript& self, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  // The result is set before the report, so a caller that carries on afterwards holds undefined
  // and not whatever out contained before.
  out = CQJValue();
  ReportCannotEvaluate(nullptr, self.GetText());
}

// Falls back on the full evaluation; a kind for which resolving constants alone makes a difference
// has to supply its own function.
void EvaluateConstant_Node(CScript& self, CQJValue& out, CScriptCompileContext* ctx) { Evaluate(self, out, ctx); }

// Constancy has to be claimed by a kind: one without its own answer is left unfolded instead of
// being folded wrongly.
bool IsConstant_Node(const CScript& /*self*/, CScriptCompileContext* /*ctx*/) { return false; }

// An empty name is an open type, which IsOfType_Node accepts wherever a type is expected, so a
// kind without typing causes no type mismatch.
CString GetStaticTypeName_Node(const CScript& /*self*/, CScriptCompileContext* /*ctx*/) { return CString(); }

CString GetReferenceText_Node(const CScript& self) { return self.GetText(); }

// A lenient test whose order matters: each line assumes that the earlier ones did not answer. It
// refuses the mismatches listed here and accepts the rest, so a String passes where a Boolean is
// expected, but a Number does not pass as a String.
bool IsOfType_Node(const CScript& self, CScriptCompileContext* ctx, const CString& expected) {
  const CString actual = GetStaticTypeName(self, ctx);
  // This stands before the test for "void", so an open type fits even there.
  if (actual.IsEmpty() || actual == expected) return true;
  // Equal names are already answered, so "void" fits nothing but itself, and "Null" accepts no
  // other known type, not even Object.
  if (actual == u"void" || expected == u"void" || expected == u"Null") return false;
  // Object is compatible in both directions: an Object passes as a Number and a Number as an
  // Object. Being below the "void" test, it does not make Object fit "void".
  if (expected.IsEmpty() || actual == u"Object" || expected == u"Object") return true;
  if (expected == u"XMLNode") return actual == u"XML";
  if (expected == u"flash.filters.BitmapFilter") {
    static const char16_t* const kFilters[] = {
        u"flash.filters.GradientGlowFilter", u"flash.filters.GradientBevelFilter", u"flash.filters.GlowFilter",
        u"flash.filters.DropShadowFilter",   u"flash.filters.DisplacementMapFilter", u"flash.filters.ConvolutionFilter",
        u"flash.filters.ColorMatrixFilter",  u"flash.filters.BlurFilter",          u"flash.filters.BevelFilter"};
    for (const char16_t* f : kFilters)
      if (actual == f) return true;
    return false;
  }
  // Numeric types widen in one direction: uint fits int and Number, int fits Number, but a Number
  // is refused where int is expected.
  if (expected == u"Number") return actual == u"int" || actual == u"uint";
  if (expected == u"int") return actual == u"uint";
  if (expected == u"String") return false;
  return true;
}

// Makes a statement fail where a value type is expected: IsOfType_Node refuses "void" against
// "Number" or "Object".
CString GetStaticTypeName_Statement(const CScript_Statement& /*self*/, CScriptCompileContext* /*ctx*/) {
  return u"void";
}

// ---------------------------------------------------------------------------
// Literals

void Evaluate_Literal(CScript_Literal& self, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue(self.m_literalText);
}

// The int flag is tested before the unsigned one, and GetStaticTypeName_Number keeps the same
// order; changing one alone could give a value whose kind disagrees with its static type. Both
// integer forms come from m_int, and m_value is read when neither flag is set.
void Evaluate_Number(CScript_Number& self, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  if (self.m_isInt) {
    out = CQJValue(int(self.m_int));
  } else if (self.m_isUnsigned) {
    out = CQJValue::FromUnsigned(DWORD(self.m_int));
  } else {
    out = CQJValue(self.m_value);
  }
}

CString GetStaticTypeName_Number(const CScript_Number& self, CScriptCompileContext* /*ctx*/) {
  if (self.m_isInt) return u"int";
  if (self.m_isUnsigned) return u"uint";
  return u"Number";
}

void Evaluate_Boolean(CScript_Boolean& self, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue(self.m_value);
}

void Evaluate_Null(CScript_Null& /*self*/, CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue::Null(); }

// Replaces the general rule for null: it fits String and object types, but not numeric types,
// Boolean or "void". An empty expected type accepts it as well.
bool IsOfType_Null(const CScript_Null& /*self*/, CScriptCompileContext* /*ctx*/, const CString& type) {
  if (type.IsEmpty()) return true;
  return !(IsNumericTypeName(type) || type == u"Boolean" || type == u"void");
}

void Evaluate_VoidConstant(CScript_VoidConstant& /*self*/, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
}

void Evaluate_Undefined(CScript_Undefined& /*self*/, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
}

// Gives undefined without a report, unlike the default of Evaluate_Node, so evaluating a tree that
// still holds a placeholder does not raise an error for it.
void Evaluate_Placeholder(CScript_Placeholder& /*self*/, CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
}

// ---------------------------------------------------------------------------
// Identifiers

bool IsWritable_Variable(const CScript_Variable& self) {
  // $version is the player's, read from the root whatever is stored.
  return !IsConstant(self, nullptr) && self.m_name != u"$version" && !IsClassName(self.m_name) &&
         !IsClassOrConstantName(self.m_name);
}

// Sources are asked in order of authority: the reserved "$" names, the declared type, then the
// value of a constant. Without a context the last two are skipped, and a name found nowhere has an
// open type.
CString GetStaticTypeName_Variable(const CScript_Variable& self, CScriptCompileContext* ctx) {
  if (self.m_name.GetLength() > 0 && self.m_name[0] == u'$') {
    if (IsReservedVariableName(self.m_name, u"$export", ctx)) return u"uint";
    if (IsReservedVariableName(self.m_name, u"$internal", ctx)) return u"Boolean";
    if (IsReservedVariableName(self.m_name, u"$version", ctx)) return u"String";
  }
  // The type a declaration in scope wrote after its colon.
  if (ctx) {
    // A declaration without a type leaves an empty text here; it falls through to the constants
    // instead of ending the search.
    const auto it = ctx->nameTexts.find(self.m_name);
    if (it != ctx->nameTexts.end() && !it->second.IsEmpty()) return it->second;
    // A constant has the type of its value.
    const auto constant = ctx->constants.find(self.m_name);
    // The depth limit ends constants that refer to themselves or to each other: with a = b and b =
    // a, the lookup goes 64 levels down and then answers an open type. The counter lives in the
    // context, so each increment needs its decrement on the way out.
    if (constant != ctx->constants.end() && !constant->second.IsNull() && ctx->evaluationDepth < 64) {
      ++ctx->evaluationDepth;
      const CString type = GetStaticTypeName(*constant->second, ctx);
      --ctx->evaluationDepth;
      return type;
    }
  }
  return CString();
}

// A non-negative index identifies the property and decides alone: what is neither numeric nor
// boolean is a String. The name is consulted just for properties without an index.
CString GetStaticTypeName_Property(const CScript_Property& self, CScriptCompileContext* /*ctx*/) {
  if (self.m_propertyIndex >= 0) {
    if (IsNumericClipProperty(self.m_propertyIndex)) return u"Number";
    if (IsBooleanClipProperty(self.m_propertyIndex)) return u"Boolean";
    return u"String";
  }
  // The prefix test covers every level number, such as "_level0" and "_level12". These names are
  // compared with case, the two mouse names below without.
  if (self.m_name == u"_root" || self.m_name == u"_parent" || self.m_name.Left(6) == u"_level") return u"MovieClip";
  if (self.m_name.CompareNoCase(CString(u"_xmouseglobal")) == 0 ||
      self.m_name.CompareNoCase(CString(u"_ymouseglobal")) == 0)
    return u"Number";
  return u"String";
}

// ---------------------------------------------------------------------------
// Operators

void Evaluate_UnaryOp(CScript_UnaryOp& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  // An operator whose operand is missing evaluates to undefined without a report.
  if (!self.IsComplete()) return;
  CQJValue operand;
  Evaluate(*self.m_operand, operand, ctx);
  // The operand is evaluated here once and the operator is chosen by the node's kind, so a plain
  // unary kind has to supply its ApplyUnary alone.
  ApplyUnary(self, out, operand, ctx);
}

// Reached by an operator kind that has no compile-time meaning of its own; the operand has already
// been evaluated by then.
void ApplyUnary_UnaryOp(CScript_UnaryOp& self, CQJValue& out, const CQJValue& /*operand*/,
                        CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
  ReportCannotEvaluate(nullptr, self.GetText());
}

// Looks at the operand alone, so an operator that itself writes something needs its own answer. A
// missing operand counts as not free of effects, the cautious result; the same holds for the next
// two tests.
bool IsSideEffectFree_UnaryOp(const CScript_UnaryOp& self) {
  return !self.m_operand.IsNull() && IsSideEffectFree(*self.m_operand);
}
bool IsCalculationOnly_UnaryOp(const CScript_UnaryOp& self) {
  return !self.m_operand.IsNull() && IsCalculationOnly(*self.m_operand);
}
bool IsConstant_UnaryOp(const CScript_UnaryOp& self, CScriptCompileContext* ctx) {
  return !self.m_operand.IsNull() && IsConstant(*self.m_operand, ctx);
}

// Without an operand the type is "void" and not open, so the incomplete node is refused where a
// value type is expected.
CString GetStaticTypeName_UnaryOpReturningSameTypeAsArg(const CScript_UnaryOpReturningSameTypeAsArg& self,
                                                        CScriptCompileContext* ctx) {
  return self.m_operand.IsNull() ? CString(u"void") : GetStaticTypeName(*self.m_operand, ctx);
}
CString GetStaticTypeName_UnaryOpReturningVoid(const CScript_UnaryOpReturningVoid& /*self*/, CScriptCompileContext*) {
  return u"void";
}
CString GetStaticTypeName_UnaryOpReturningBoolean(const CScript_UnaryOpReturningBoolean& /*self*/,
                                                  CScriptCompileContext*) {
  return u"Boolean";
}
CString GetStaticTypeName_UnaryOpReturningNumeric(const CScript_UnaryOpReturningNumeric& /*self*/,
                                                  CScriptCompileContext*) {
  return u"Number";
}
CString GetStaticTypeName_UnaryOpReturningString(const CScript_UnaryOpReturningString& /*self*/,
                                                 CScriptCompileContext*) {
  return u"String";
}

void ApplyUnary_Paren(CScript_Paren& /*self*/, CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  out = operand;
}
// The operand was evaluated before this call, so a report about it still happens; just its value
// is dropped.
void ApplyUnary_Void(CScript_Void& /*self*/, CQJValue& out, const CQJValue&, CScriptCompileContext*) {
  out = CQJValue();
}
// Names the value, not the static type: typeof 5 folds to "number" and typeof "5" to "string".
void ApplyUnary_TypeOf(CScript_TypeOf& /*self*/, CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  out = CQJValue(TypeOfName(operand));
}

// Evaluates both operands, left before right, ahead of the operator. Operators that may skip an
// operand, such as the logical ones and the conditional, therefore have their own Evaluate.
void Evaluate_BinaryOp(CScript_BinaryOp& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.IsComplete()) return;
  CQJValue left, right;
  Evaluate(*self.m_operand, left, ctx);
  Evaluate(*self.m_right, right, ctx);
  ApplyBinary(self, out, left, right, ctx);
}

// A binary node asked to apply itself to a single operand passes it through unchanged instead of
// reporting an error.
void ApplyUnary_BinaryOp(CScript_BinaryOp& /*self*/, CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  out = operand;
}

void ApplyBinary_BinaryOp(CScript_BinaryOp& self, CQJValue& out, const CQJValue&, const CQJValue&,
                          CScriptCompileContext*) {
  out = CQJValue();
  ReportCannotEvaluate(nullptr, self.GetText());
}

// Completeness is tested first because the handles are dereferenced right after it; an incomplete
// node counts as having effects.
bool IsSideEffectFree_BinaryOp(const CScript_BinaryOp& self) {
  return self.IsComplete() && IsSideEffectFree(*self.m_operand) && IsSideEffectFree(*self.m_right);
}
bool IsCalculationOnly_BinaryOp(const CScript_BinaryOp& self) {
  return self.IsComplete() && IsCalculationOnly(*self.m_operand) && IsCalculationOnly(*self.m_right);
}
namespace {

// Equality needs no number of its operands (null equals only undefined).
bool IsEqualityTest(const CScript_BinaryOp& op) {
  return dynamic_cast<const CScript_EQ*>(&op) || dynamic_cast<const CScript_NE*>(&op) ||
         dynamic_cast<const CScript_EQStrict*>(&op) || dynamic_cast<const CScript_NEStrict*>(&op) ||
         dynamic_cast<const CScript_EQString*>(&op) || dynamic_cast<const CScript_NEString*>(&op);
}

}  // namespace

// Constant operands are necessary but not sufficient, since some results depend on the player
// version. Without a context, as when the parser asks, the version rules are skipped, so the
// parser can call an expression constant that the compiler later leaves to the player.
bool IsConstant_BinaryOp(const CScript_BinaryOp& self, CScriptCompileContext* ctx) {
  if (!self.IsComplete() || !IsConstant(*self.m_operand, ctx) || !IsConstant(*self.m_right, ctx)) return false;
  // Before SWF 7 undefined counts as 0 or "" beside a number or a text: the
  // movie's player, not the compiler, works such an operation out.
  if (ctx && ctx->Version() < 7) {
    auto plain = [](const CScriptHandle& n) {
      return n->IsUndefinedLiteral() || dynamic_cast<CScript_Null*>(n.GetPointer());
    };
    const CScriptHandle& left = self.m_operand;
    const CScriptHandle& right = self.m_right;
    // Undefined is folded just beside another undefined or null: in SWF 6, undefined == null stays
    // constant, while undefined + 1 is emitted as code.
    if ((left->IsUndefinedLiteral() || right->IsUndefinedLiteral()) && !(plain(left) && plain(right)))
      return false;
  }
  // From SWF 7 null counts as NaN in a calculation or an order comparison,
  // where the compiler reads it as 0: the movie's player works it out.
  if (ctx && ctx->Version() >= 7 && dynamic_cast<const CScript_Arithmetic*>(&self) && !IsEqualityTest(self)) {
    // So null - 1 is left to the player from SWF 7, while null == 1 is still folded.
    auto isNull = [](const CScriptHandle& n) { return dynamic_cast<CScript_Null*>(n.GetPointer()) != nullptr; };
    if (isNull(self.m_operand) || isNull(self.m_right)) return false;
  }
  return true;
}

// The binary part is called by its own function, not through IsSideEffectFree: that would look up
// this node's kind and come straight back here without end. The two functions below do the same.
bool IsSideEffectFree_TernaryOp(const CScript_TernaryOp& self) {
  return self.IsComplete() && IsSideEffectFree_BinaryOp(self) && IsSideEffectFree(*self.m_third);
}
bool IsCalculationOnly_TernaryOp(const CScript_TernaryOp& self) {
  return self.IsComplete() && IsCalculationOnly_BinaryOp(self) && IsCalculationOnly(*self.m_third);
}
// The first two operands pass through the binary rule, so its version exceptions apply to
// three-operand nodes too.
bool IsConstant_TernaryOp(const CScript_TernaryOp& self, CScriptCompileContext* ctx) {
  return self.IsComplete() && IsConstant_BinaryOp(self, ctx) && IsConstant(*self.m_third, ctx);
}

CString GetStaticTypeName_Arithmetic(const CScript_Arithmetic& /*self*/, CScriptCompileContext*) { return u"Number"; }
CString GetStaticTypeName_Comparison(const CScript_Comparison& /*self*/, CScriptCompileContext*) { return u"Boolean"; }
CString GetStaticTypeName_Instanceof(const CScript_Instanceof& /*self*/, CScriptCompileContext*) { return u"Boolean"; }
CString GetStaticTypeName_In(const CScript_In& /*self*/, CScriptCompileContext*) { return u"Boolean"; }

// The flags fix the kind of addition whatever the operands are, and ApplyBinary_Add obeys them in
// the same way. Without a flag the operand types decide, and a missing operand counts as open.
CString GetStaticTypeName_Add(const CScript_Add& self, CScriptCompileContext* ctx) {
  if (self.m_isNumericAdd) return u"Number";
  if (self.m_isStringAdd) return u"String";
  const CString l = self.m_operand.IsNull() ? CString() : GetStaticTypeName(*self.m_operand, ctx);
  const CString r = self.m_right.IsNull() ? CString() : GetStaticTypeName(*self.m_right, ctx);
  // Covers two open types as well, which stay open; int + int is int here.
  if (l == r) return l;
  // Has to precede the numeric test and the open result: a String beside an operand of unknown
  // type still gives a String. Then int + uint gives Number, and a Number beside an open type
  // stays open.
  if (l == u"String" || r == u"String") return u"String";
  if (IsNumericTypeName(l) && IsNumericTypeName(r)) return u"Number";
  return CString();
}

void ApplyBinary_Add(CScript_Add& self, CQJValue& out, const CQJValue& left, const CQJValue& right,
                     CScriptCompileContext*) {
  // With neither flag set, one string operand is enough to concatenate: "1" + 2 gives "12". With
  // the numeric flag the same operands are added and give 3.
  const bool concatenate = self.m_isStringAdd || (!self.m_isNumericAdd && (left.IsString() || right.IsString()));
  if (concatenate) {
    out = CQJValue(left.ToString() + right.ToString());
  } else {
    out = CQJValue(left.ToNumber() + right.ToNumber());
  }
}

// The result is one of the two operands, so a type is known just when both agree: int || uint has
// an open type.
CString GetStaticTypeName_Logical(const CScript_Logical& self, CScriptCompileContext* ctx) {
  if (!self.IsComplete()) return CString();
  const CString l = GetStaticTypeName(*self.m_operand, ctx);
  return l == GetStaticTypeName(*self.m_right, ctx) ? l : CString();
}

namespace {

// Below SWF 5 the operand that decides is written as a truth value, not
// as itself (the code has no duplicate to keep it).
bool DecidingOperandIsATruth(const CScriptCompileContext* ctx) { return ctx && ctx->writer && ctx->Version() < 5; }

}  // namespace

// The right operand is evaluated just when the left is true, so in 0 && f() the call is never
// reached and cannot cause a report. An incomplete node gives false.
void Evaluate_LogicalAND(CScript_LogicalAND& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue(false);
  if (!self.IsComplete()) return;
  CQJValue left;
  Evaluate(*self.m_operand, left, ctx);
  if (left.ToBoolean()) {
    Evaluate(*self.m_right, out, ctx);
  } else {
    // 0 && x folds to 0 from SWF 5, and to false below it when a writer is present, to match the
    // emitted code.
    out = DecidingOperandIsATruth(ctx) ? CQJValue(false) : left;
  }
}

// The mirror of the AND: a true left operand ends the evaluation. 3 || x folds to 3, or to true
// where the deciding operand is written as a truth value.
void Evaluate_LogicalOR(CScript_LogicalOR& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue(false);
  if (!self.IsComplete()) return;
  CQJValue left;
  Evaluate(*self.m_operand, left, ctx);
  if (left.ToBoolean()) {
    out = DecidingOperandIsATruth(ctx) ? CQJValue(true) : left;
  } else {
    Evaluate(*self.m_right, out, ctx);
  }
}

CString GetStaticTypeName_Comma(const CScript_Comma& self, CScriptCompileContext* ctx) {
  return self.m_right.IsNull() ? CString() : GetStaticTypeName(*self.m_right, ctx);
}

// Both sides write to out in turn, so the right value replaces the left, and the left one remains
// when the right is missing. The left is evaluated even if its value is lost, which keeps its
// error reports.
void Evaluate_Comma(CScript_Comma& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_operand.IsNull()) Evaluate(*self.m_operand, out, ctx);
  if (!self.m_right.IsNull()) Evaluate(*self.m_right, out, ctx);
}

// Answers the key code of a member of Key, or a negative number when the node is no such constant;
// callers test for >= 0. Key.a and Key.A both give 65 and Key.N7 gives 55, the code of the digit
// 7; other names go to the table of named keys.
int FoldKeyConstant(const CScript_Dot& self) {
  if (!self.IsComplete() || !self.m_operand->IsIdentifier() || !self.m_right->IsIdentifier()) return -1;
  if (self.m_operand->GetName() != CString(u"Key")) return -1;
  const CString member = self.m_right->GetName();
  // One letter is that letter's upper-case code; "N" and a digit the digit's.
  if (member.GetLength() == 1) {
    const char16_t c = member[0];
    if (c >= u'A' && c <= u'Z') return int(c);
    if (c >= u'a' && c <= u'z') return int(c - u'a' + u'A');
  }
  if (member.GetLength() == 2 && (member[0] == u'N' || member[0] == u'n') && member[1] >= u'0' && member[1] <= u'9')
    return int(member[1]);
  return NamedKeyCode(member.ToUtf8(), true);
}

void Evaluate_Dot(CScript_Dot& self, CQJValue& out, CScriptCompileContext* ctx) {
  // Comes before the general path, which would evaluate Key and its member as two separate
  // identifiers.
  if (const int code = FoldKeyConstant(self); code >= 0) {
    out = CQJValue(code);
    return;
  }
  Evaluate_BinaryOp(self, out, ctx);
}

// A dot is constant as a key code, or as a constant member of one of the four built-in objects
// below. The object's own constancy is not asked, so the general binary rule is not used here.
bool IsConstant_Dot(const CScript_Dot& self, CScriptCompileContext* ctx) {
  if (FoldKeyConstant(self) >= 0) return true;
  if (!self.IsComplete() || !self.m_operand->IsIdentifier()) return false;
  const CString object = self.m_operand->GetName();
  const int version = 0;
  for (const char16_t* n : {u"Math", u"String", u"Array", u"Key"})
    if (ScriptNamesEqual(object, n, version)) return IsConstant(*self.m_right, ctx);
  return false;
}

// Refuses targets that would fold to a value, such as Key.A, and members that are constants
// themselves. The constancy tests run without a context, so the constants of the script in hand
// play no part.
bool IsWritable_Dot(const CScript_Dot& self) {
  return !IsConstant(self, nullptr) && !self.m_right.IsNull() && !IsConstant(*self.m_right, nullptr);
}

CString GetStaticTypeName_Dot(const CScript_Dot& self, CScriptCompileContext* ctx) {
  const CScriptHandle& right = self.m_right;
  // A plain member name is left open on purpose of scoping: typing it as a variable would find the
  // declared type of an unrelated variable x for a.x.
  if (!right.IsNull() && (right->IsDot() || right->IsProperty())) return GetStaticTypeName(*right, ctx);
  return CString();
}

// Recurses into both sides, so a chain such as flash.geom.Point comes out as one dotted name
// however the dots are nested.
CString GetReferenceText_Dot(const CScript_Dot& self) {
  if (!self.IsComplete()) return self.GetText();
  return GetReferenceText(*self.m_operand) + u"." + GetReferenceText(*self.m_right);
}

// The target's type wins over the value's, so assigning to a variable declared Number is a Number
// whatever stands on the right; the value's type serves when the target is open.
CString GetStaticTypeName_Assign(const CScript_Assign& self, CScriptCompileContext* ctx) {
  const CString target = self.m_operand.IsNull() ? CString() : GetStaticTypeName(*self.m_operand, ctx);
  if (!target.IsEmpty()) return target;
  return self.m_right.IsNull() ? CString() : GetStaticTypeName(*self.m_right, ctx);
}

CString GetStaticTypeName_Conditional(const CScript_Conditional& self, CScriptCompileContext* ctx) {
  CString t1 = self.m_right.IsNull() ? CString() : GetStaticTypeName(*self.m_right, ctx);
  CString t2 = self.m_third.IsNull() ? CString() : GetStaticTypeName(*self.m_third, ctx);
  if (t1 == t2) return t1;
  // A branch of type "Null" is treated as open, so the other branch alone gives the type.
  if (t1 == u"Null") t1.Empty();
  if (t2 == u"Null") t2.Empty();
  if (t1.IsEmpty()) return t2;
  if (t2.IsEmpty()) return t1;
  // Both types are non-empty here, which implies that both handles are set: a missing branch gave
  // an empty type and returned above. Moving these calls up would dereference null handles.
  const bool a = IsOfType(*self.m_right, ctx, t2);
  const bool b = IsOfType(*self.m_third, ctx, t1);
  if (a && !b) return t1;
  if (b && !a) return t2;
  // A Number beside a String fits in neither direction, so the type stays open.
  return CString();
}

// Evaluates the condition and then just the chosen branch, so a branch that cannot be evaluated is
// not reported when the condition rules it out.
void Evaluate_Conditional(CScript_Conditional& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.IsComplete()) return;
  CQJValue condition;
  Evaluate(*self.m_operand, condition, ctx);
  Evaluate(*(condition.ToBoolean() ? self.m_right : self.m_third), out, ctx);
}

