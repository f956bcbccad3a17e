// Static types, constancy, writability and compile-time values of the
// syntax-tree nodes: what the parser asks while it builds a tree, and what
// constant folding evaluates.
#include <cmath>
#include <string_view>

#include "components/values/qj_value.h"
#include "model/util/key_codes.h"
#include "model/util/target_paths.h"
#include "script/compiler/compile_context.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"

namespace {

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
  if (v.IsNull()) return u"null";
  return v.GetTypeName() == u"function" ? CString(u"function") : CString(u"object");
}

}  // namespace

// ---------------------------------------------------------------------------
// CScript defaults

void CScript::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
  ReportCannotEvaluate(nullptr, GetText());
}

void CScript::EvaluateConstant(CQJValue& out, CScriptCompileContext* ctx) { Evaluate(out, ctx); }

bool CScript::IsConstant(CScriptCompileContext* /*ctx*/) const { return false; }

CString CScript::GetStaticTypeName(CScriptCompileContext* /*ctx*/) const { return CString(); }

CString CScript::GetReferenceText() const { return GetText(); }

bool CScript::IsOfType(CScriptCompileContext* ctx, const CString& expected) const {
  const CString actual = GetStaticTypeName(ctx);
  if (actual.IsEmpty() || actual == expected) return true;
  if (actual == u"void" || expected == u"void" || expected == u"Null") return false;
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
  if (expected == u"Number") return actual == u"int" || actual == u"uint";
  if (expected == u"int") return actual == u"uint";
  if (expected == u"String") return false;
  return true;
}

CString CScript_Statement::GetStaticTypeName(CScriptCompileContext* /*ctx*/) const { return u"void"; }

// ---------------------------------------------------------------------------
// Literals

void CScript_Literal::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue(m_literalText); }

void CScript_Number::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) {
  if (m_isInt) {
    out = CQJValue(int(m_int));
  } else if (m_isUnsigned) {
    out = CQJValue::FromUnsigned(DWORD(m_int));
  } else {
    out = CQJValue(m_value);
  }
}

CString CScript_Number::GetStaticTypeName(CScriptCompileContext* /*ctx*/) const {
  if (m_isInt) return u"int";
  if (m_isUnsigned) return u"uint";
  return u"Number";
}

void CScript_Boolean::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue(m_value); }

void CScript_Null::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue::Null(); }

bool CScript_Null::IsOfType(CScriptCompileContext* /*ctx*/, const CString& type) const {
  if (type.IsEmpty()) return true;
  return !(IsNumericTypeName(type) || type == u"Boolean" || type == u"void");
}

void CScript_VoidConstant::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue(); }

void CScript_Undefined::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue(); }

void CScript_Placeholder::Evaluate(CQJValue& out, CScriptCompileContext* /*ctx*/) { out = CQJValue(); }

// ---------------------------------------------------------------------------
// Identifiers

bool CScript_Variable::IsWritable() const {
  return !IsConstant(nullptr) && !IsClassName(m_name) && !IsClassOrConstantName(m_name);
}

CString CScript_Variable::GetStaticTypeName(CScriptCompileContext* ctx) const {
  if (m_name == u"$export") return u"uint";
  if (m_name == u"$internal") return u"Boolean";
  if (m_name == u"$version") return u"String";
  // The type a declaration in scope wrote after its colon.
  if (ctx) {
    const auto it = ctx->nameTexts.find(m_name);
    if (it != ctx->nameTexts.end() && !it->second.IsEmpty()) return it->second;
    // A constant has the type of its value.
    const auto constant = ctx->constants.find(m_name);
    if (constant != ctx->constants.end() && !constant->second.IsNull() && ctx->evaluationDepth < 64) {
      ++ctx->evaluationDepth;
      const CString type = constant->second->GetStaticTypeName(ctx);
      --ctx->evaluationDepth;
      return type;
    }
  }
  return CString();
}

CString CScript_Property::GetStaticTypeName(CScriptCompileContext* /*ctx*/) const {
  if (m_propertyIndex >= 0) {
    if (IsNumericClipProperty(m_propertyIndex)) return u"Number";
    if (IsBooleanClipProperty(m_propertyIndex)) return u"Boolean";
    return u"String";
  }
  if (m_name == u"_root" || m_name == u"_parent" || m_name.Left(6) == u"_level") return u"MovieClip";
  if (m_name.CompareNoCase(CString(u"_xmouseglobal")) == 0 || m_name.CompareNoCase(CString(u"_ymouseglobal")) == 0)
    return u"Number";
  return u"String";
}

// ---------------------------------------------------------------------------
// Operators

void CScript_UnaryOp::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!IsComplete()) return;
  CQJValue operand;
  m_operand->Evaluate(operand, ctx);
  ApplyUnary(out, operand, ctx);
}

void CScript_UnaryOp::ApplyUnary(CQJValue& out, const CQJValue& /*operand*/, CScriptCompileContext* /*ctx*/) {
  out = CQJValue();
  ReportCannotEvaluate(nullptr, GetText());
}

bool CScript_UnaryOp::IsSideEffectFree() const { return !m_operand.IsNull() && m_operand->IsSideEffectFree(); }
bool CScript_UnaryOp::IsCalculationOnly() const { return !m_operand.IsNull() && m_operand->IsCalculationOnly(); }
bool CScript_UnaryOp::IsConstant(CScriptCompileContext* ctx) const {
  return !m_operand.IsNull() && m_operand->IsConstant(ctx);
}

CString CScript_UnaryOpReturningSameTypeAsArg::GetStaticTypeName(CScriptCompileContext* ctx) const {
  return m_operand.IsNull() ? CString(u"void") : m_operand->GetStaticTypeName(ctx);
}
CString CScript_UnaryOpReturningVoid::GetStaticTypeName(CScriptCompileContext*) const { return u"void"; }
CString CScript_UnaryOpReturningBoolean::GetStaticTypeName(CScriptCompileContext*) const { return u"Boolean"; }
CString CScript_UnaryOpReturningNumeric::GetStaticTypeName(CScriptCompileContext*) const { return u"Number"; }
CString CScript_UnaryOpReturningString::GetStaticTypeName(CScriptCompileContext*) const { return u"String"; }

void CScript_Paren::ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext*) { out = operand; }
void CScript_Void::ApplyUnary(CQJValue& out, const CQJValue&, CScriptCompileContext*) { out = CQJValue(); }
void CScript_TypeOf::ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  out = CQJValue(TypeOfName(operand));
}

CScriptHandle CScript_ArgPlusNaryOp::GetArgument(int i) const {
  return i >= 0 && size_t(i) < m_arguments.size() ? m_arguments[size_t(i)] : CScriptHandle();
}

bool CScript_ArgPlusNaryOp::IsComplete() const {
  if (m_operand.IsNull()) return false;
  for (const CScriptHandle& a : m_arguments)
    if (a.IsNull()) return false;
  return true;
}

void CScript_BinaryOp::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!IsComplete()) return;
  CQJValue left, right;
  m_operand->Evaluate(left, ctx);
  m_right->Evaluate(right, ctx);
  ApplyBinary(out, left, right, ctx);
}

void CScript_BinaryOp::ApplyUnary(CQJValue& out, const CQJValue& operand, CScriptCompileContext*) { out = operand; }

void CScript_BinaryOp::ApplyBinary(CQJValue& out, const CQJValue&, const CQJValue&, CScriptCompileContext*) {
  out = CQJValue();
  ReportCannotEvaluate(nullptr, GetText());
}

bool CScript_BinaryOp::IsSideEffectFree() const {
  return IsComplete() && m_operand->IsSideEffectFree() && m_right->IsSideEffectFree();
}
bool CScript_BinaryOp::IsCalculationOnly() const {
  return IsComplete() && m_operand->IsCalculationOnly() && m_right->IsCalculationOnly();
}
namespace {

// Equality needs no number of its operands (null equals only undefined).
bool IsEqualityTest(const CScript_BinaryOp& op) {
  return dynamic_cast<const CScript_EQ*>(&op) || dynamic_cast<const CScript_NE*>(&op) ||
         dynamic_cast<const CScript_EQStrict*>(&op) || dynamic_cast<const CScript_NEStrict*>(&op) ||
         dynamic_cast<const CScript_EQString*>(&op) || dynamic_cast<const CScript_NEString*>(&op);
}

}  // namespace

bool CScript_BinaryOp::IsConstant(CScriptCompileContext* ctx) const {
  if (!IsComplete() || !m_operand->IsConstant(ctx) || !m_right->IsConstant(ctx)) return false;
  // Before SWF 7 undefined counts as 0 or "" beside a number or a text: the
  // movie's player, not the compiler, works such an operation out.
  if (ctx && ctx->Version() < 7) {
    auto plain = [](const CScriptHandle& n) { return n->IsUndefinedLiteral() || dynamic_cast<CScript_Null*>(n.GetPointer()); };
    if ((m_operand->IsUndefinedLiteral() || m_right->IsUndefinedLiteral()) && !(plain(m_operand) && plain(m_right)))
      return false;
  }
  // From SWF 7 null counts as NaN in a calculation or an order comparison,
  // where the compiler reads it as 0: the movie's player works it out.
  if (ctx && ctx->Version() >= 7 && dynamic_cast<const CScript_Arithmetic*>(this) && !IsEqualityTest(*this)) {
    auto isNull = [](const CScriptHandle& n) { return dynamic_cast<CScript_Null*>(n.GetPointer()) != nullptr; };
    if (isNull(m_operand) || isNull(m_right)) return false;
  }
  return true;
}

bool CScript_TernaryOp::IsSideEffectFree() const {
  return IsComplete() && CScript_BinaryOp::IsSideEffectFree() && m_third->IsSideEffectFree();
}
bool CScript_TernaryOp::IsCalculationOnly() const {
  return IsComplete() && CScript_BinaryOp::IsCalculationOnly() && m_third->IsCalculationOnly();
}
bool CScript_TernaryOp::IsConstant(CScriptCompileContext* ctx) const {
  return IsComplete() && CScript_BinaryOp::IsConstant(ctx) && m_third->IsConstant(ctx);
}

CString CScript_Arithmetic::GetStaticTypeName(CScriptCompileContext*) const { return u"Number"; }
CString CScript_Comparison::GetStaticTypeName(CScriptCompileContext*) const { return u"Boolean"; }
CString CScript_Instanceof::GetStaticTypeName(CScriptCompileContext*) const { return u"Boolean"; }
CString CScript_In::GetStaticTypeName(CScriptCompileContext*) const { return u"Boolean"; }

CString CScript_Add::GetStaticTypeName(CScriptCompileContext* ctx) const {
  if (m_isNumericAdd) return u"Number";
  if (m_isStringAdd) return u"String";
  const CString l = m_operand.IsNull() ? CString() : m_operand->GetStaticTypeName(ctx);
  const CString r = m_right.IsNull() ? CString() : m_right->GetStaticTypeName(ctx);
  if (l == r) return l;
  if (l == u"String" || r == u"String") return u"String";
  if (IsNumericTypeName(l) && IsNumericTypeName(r)) return u"Number";
  return CString();
}

void CScript_Add::ApplyBinary(CQJValue& out, const CQJValue& left, const CQJValue& right, CScriptCompileContext*) {
  const bool concatenate = m_isStringAdd || (!m_isNumericAdd && (left.IsString() || right.IsString()));
  if (concatenate) {
    out = CQJValue(left.ToString() + right.ToString());
  } else {
    out = CQJValue(left.ToNumber() + right.ToNumber());
  }
}

CString CScript_Logical::GetStaticTypeName(CScriptCompileContext* ctx) const {
  if (!IsComplete()) return CString();
  const CString l = m_operand->GetStaticTypeName(ctx);
  return l == m_right->GetStaticTypeName(ctx) ? l : CString();
}

namespace {

// Below SWF 5 the operand that decides is written as a truth value, not
// as itself (the code has no duplicate to keep it).
bool DecidingOperandIsATruth(const CScriptCompileContext* ctx) { return ctx && ctx->writer && ctx->Version() < 5; }

}  // namespace

void CScript_LogicalAND::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue(false);
  if (!IsComplete()) return;
  CQJValue left;
  m_operand->Evaluate(left, ctx);
  if (left.ToBoolean()) {
    m_right->Evaluate(out, ctx);
  } else {
    out = DecidingOperandIsATruth(ctx) ? CQJValue(false) : left;
  }
}

void CScript_LogicalOR::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue(false);
  if (!IsComplete()) return;
  CQJValue left;
  m_operand->Evaluate(left, ctx);
  if (left.ToBoolean()) {
    out = DecidingOperandIsATruth(ctx) ? CQJValue(true) : left;
  } else {
    m_right->Evaluate(out, ctx);
  }
}

CString CScript_Comma::GetStaticTypeName(CScriptCompileContext* ctx) const {
  return m_right.IsNull() ? CString() : m_right->GetStaticTypeName(ctx);
}

void CScript_Comma::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_operand.IsNull()) m_operand->Evaluate(out, ctx);
  if (!m_right.IsNull()) m_right->Evaluate(out, ctx);
}

int CScript_Dot::FoldKeyConstant() const {
  if (!IsComplete() || !m_operand->IsIdentifier() || !m_right->IsIdentifier()) return -1;
  if (m_operand->GetName() != CString(u"Key")) return -1;
  const CString member = m_right->GetName();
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

void CScript_Dot::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  if (const int code = FoldKeyConstant(); code >= 0) {
    out = CQJValue(code);
    return;
  }
  CScript_BinaryOp::Evaluate(out, ctx);
}

bool CScript_Dot::IsConstant(CScriptCompileContext* ctx) const {
  if (FoldKeyConstant() >= 0) return true;
  if (!IsComplete() || !m_operand->IsIdentifier()) return false;
  const CString object = m_operand->GetName();
  const int version = 0;
  for (const char16_t* n : {u"Math", u"String", u"Array", u"Key"})
    if (ScriptNamesEqual(object, n, version)) return m_right->IsConstant(ctx);
  return false;
}

bool CScript_Dot::IsWritable() const { return !IsConstant(nullptr) && !m_right.IsNull() && !m_right->IsConstant(nullptr); }

CString CScript_Dot::GetStaticTypeName(CScriptCompileContext* ctx) const {
  if (!m_right.IsNull() && (m_right->IsDot() || m_right->IsProperty())) return m_right->GetStaticTypeName(ctx);
  return CString();
}

CString CScript_Dot::GetReferenceText() const {
  if (!IsComplete()) return GetText();
  return m_operand->GetReferenceText() + u"." + m_right->GetReferenceText();
}

CString CScript_Assign::GetStaticTypeName(CScriptCompileContext* ctx) const {
  const CString target = m_operand.IsNull() ? CString() : m_operand->GetStaticTypeName(ctx);
  if (!target.IsEmpty()) return target;
  return m_right.IsNull() ? CString() : m_right->GetStaticTypeName(ctx);
}

CString CScript_Conditional::GetStaticTypeName(CScriptCompileContext* ctx) const {
  CString t1 = m_right.IsNull() ? CString() : m_right->GetStaticTypeName(ctx);
  CString t2 = m_third.IsNull() ? CString() : m_third->GetStaticTypeName(ctx);
  if (t1 == t2) return t1;
  if (t1 == u"Null") t1.Empty();
  if (t2 == u"Null") t2.Empty();
  if (t1.IsEmpty()) return t2;
  if (t2.IsEmpty()) return t1;
  const bool a = m_right->IsOfType(ctx, t2);
  const bool b = m_third->IsOfType(ctx, t1);
  if (a && !b) return t1;
  if (b && !a) return t2;
  return CString();
}

void CScript_Conditional::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!IsComplete()) return;
  CQJValue condition;
  m_operand->Evaluate(condition, ctx);
  (condition.ToBoolean() ? m_right : m_third)->Evaluate(out, ctx);
}

