// Where the engine meets the rest of the program: the movie object model's
// script bridge, the effects' expression engine, objects with expressions
// and the classes a stored script value can name.
#include <cmath>

#include "components/script_engine_internal.h"
#include "components/script_objects_with_expressions.h"
#include "effects/effect_base.h"
#include "effects/effect_variables.h"
#include "model/script_bridge.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "script/frontend/script_errors.h"

namespace {

// A native function of a host (a movie object's script method).
class CQJHostFunction : public CQJFunction {
 public:
  CQJHostFunction(CQJObjectBase* global, NativeScriptCallback callback) : CQJFunction(global), m_callback(callback) {}
  void Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) override {
    result = CQJValue();
    if (!m_callback) return;
    CQJObjectBase* self = scope ? scope->GetThis().GetPointer() : nullptr;
    m_callback(this, self, args, result);
  }

 private:
  NativeScriptCallback m_callback;
};

class CEngineBridge : public IScriptEngineBridge {
 public:
  CQJValue MakeNativeFunction(const CString& /*name*/, NativeScriptCallback callback) override {
    CQJEngineGlobal* global = EngineGlobal();
    auto* f = new CQJHostFunction(global, callback);
    CQJObjectHandle h(f);
    f->LinkToClass(global->GetClass(QJClassKind::kFunction));
    return CQJValue(h);
  }
  CDorvoObj* GetMovieObject(CQJObjectBase* scriptObject) override {
    return scriptObject ? scriptObject->GetWrappedObject() : nullptr;
  }
};

// An effect's expressions run in an object that holds its variables: an
// expression may name the other variables, evaluated or stored.
class CEffectExpressionEngine : public IEffectScriptEngine {
 public:
  void RunExpressions(CEffectBase& effect, IEffectScriptScope& scope) override {
    EffectVariables vars;
    effect.GetScriptVariables(vars);
    CQJObjectHandle holder(new CQJObjectWithExpressions(EngineGlobal()));
    auto* o = static_cast<CQJObjectWithExpressions*>(holder.GetPointer());
    const std::map<CString, CString>& expressions = effect.Expressions();
    for (const auto& e : expressions) o->SetExpression(e.first, e.second);
    // The effect's length is published whether or not a formula names it
    // (the value shadows the formula); the custom parameters are formulas
    // the settings' formulas name.
    o->SetProperty(CString(u"_eduration"), CQJValue(effect.GetDuration()), false);
    for (const CEffectBase::CustomParameter& row : effect.CustomParameters())
      if (!row.name.IsEmpty()) o->SetExpression(row.name, row.value);
    for (const EffectVariable& v : vars) {
      if (o->HasExpression(v.name)) continue;
      double value = 0;
      if (scope.GetValue(v.name, value)) o->SetProperty(v.name, CQJValue(value), false);
    }
    for (const auto& e : expressions) {
      if (e.second.IsEmpty()) continue;
      CQJValue value;
      o->GetProperty(e.first, value, false);
      scope.SetNumber(e.first, value.ToNumber());
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------

CString CQJObjectWithExpressions::Normalized(const CString& name) const {
  CString n = name;
  NormalizeName(n);
  return n;
}

bool CQJObjectWithExpressions::GetProperty(const CString& name, CQJValue& out, bool ownOnly) const {
  if (CQJObjectBase::GetProperty(name, out, ownOnly)) return true;
  const CString key = Normalized(name);
  const auto it = m_expressions.find(key);
  if (it == m_expressions.end() || it->second.IsEmpty()) return false;
  if (m_evaluating.count(key)) {
    // Each read would evaluate the formula again, without end (a movie or
    // preset may hold such formulas): every formula on the loop reads 0.
    if (m_reported.insert(key).second)
      TraceMessage(CString(u"The formula of \"") + name +
                   u"\" refers to itself, directly or through other formulas: it reads as 0");
    m_cycleFound = true;
    out = CQJValue(0);
    return true;
  }
  if (m_evaluating.empty()) m_cycleFound = false;
  m_evaluating.insert(key);
  struct Done {
    std::set<CString>& names;
    const CString& key;
    ~Done() { names.erase(key); }
  } done{m_evaluating, key};
  CQJScope scope;
  auto* self = const_cast<CQJObjectWithExpressions*>(this);
  // The object's own names first, then the global ones (Math, String...).
  scope.Init(CQJObjectHandle(self), nullptr);
  const ScriptRunResult r = RunScriptInScope(scope, it->second, false);
  const CQJValue& v = r.value;
  if (m_cycleFound || !r.ok || v.IsUndefined() || (v.GetKind() == CQJValue::kNumber && std::isnan(v.ToNumber()))) {
    out = CQJValue(0);
    return true;
  }
  self->SetProperty(name, v, false);
  out = v;
  return true;
}

CString CQJObjectWithExpressions::GetExpression(const CString& name) const {
  const auto it = m_expressions.find(Normalized(name));
  return it == m_expressions.end() ? CString() : it->second;
}

bool CQJObjectWithExpressions::HasExpression(const CString& name) const { return !GetExpression(name).IsEmpty(); }

void CQJObjectWithExpressions::SetExpression(const CString& name, const CString& text) {
  if (text.IsEmpty()) {
    RemoveExpression(name);
  } else {
    m_expressions[Normalized(name)] = text;
  }
}

void CQJObjectWithExpressions::RemoveExpression(const CString& name) { m_expressions.erase(Normalized(name)); }

void CQJObjectWithExpressions::ForgetComputedValues() {
  for (const auto& e : m_expressions) DeleteProperty(e.first, false);
}

void CQJObjectWithExpressions::StoreExpressions(CArchive& ar) const {
  if (!ar.IsStoring()) return;
  ar << LONG(m_expressions.size());
  for (const auto& e : m_expressions) ar << e.first << e.second;
}

void CQJObjectWithExpressions::LoadExpressions(CArchive& ar) {
  if (ar.IsStoring()) return;
  m_expressions.clear();
  LONG count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  for (LONG i = 0; i < count; ++i) {
    CString name, text;
    ar >> name >> text;
    m_expressions[name] = text;
  }
}

// ---------------------------------------------------------------------------

void InstallScriptEngineHosts() {
  static CEngineBridge bridge;
  SetScriptEngineBridge(&bridge);
  static CEffectExpressionEngine effects;
  SetEffectScriptEngine(&effects);
}
