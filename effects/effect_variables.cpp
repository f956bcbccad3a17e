/*
 * Binds script variable names to an effect's own fields and keeps a name-to-value table as a
 * scope. The AddVariable overloads append entries that point at the caller's field, so a list must
 * not outlive the object it was built from, and Set writes straight into that object. The
 * installed engine is a plain pointer that is not owned here.
 */
#include "effects/effect_variables.h"

#include <cmath>

#include "effects/effect_base.h"

namespace {
IEffectScriptEngine* g_engine = nullptr;
}

void EffectVariable::Set(double v) const {
  if (kind == kNumber) {
    *number = v;
    return;
  }
  // The bounds fit the truncated result: 2147483647.9 still gives 2147483647, while 2147483648
  // gives 0. The test comes first because converting an out-of-range double to int is undefined.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) {
    *integer = 0;
    return;
  }
  *integer = int(std::trunc(v));
}

void AddVariable(EffectVariables& out, const CString& name, int& field) {
  EffectVariable v;
  v.name = name;
  v.kind = EffectVariable::kInteger;
  v.integer = &field;
  out.push_back(v);
}

void AddVariable(EffectVariables& out, const CString& name, double& field) {
  EffectVariable v;
  v.name = name;
  v.kind = EffectVariable::kNumber;
  v.number = &field;
  out.push_back(v);
}

void AddVariable(EffectVariables& out, const char16_t* name, int& field) { AddVariable(out, CString(name), field); }

void AddVariable(EffectVariables& out, const char16_t* name, double& field) {
  AddVariable(out, CString(name), field);
}

void SetVariablesPage(EffectVariables& vars, size_t first, EffectVariable::Page page) {
  for (size_t i = first; i < vars.size(); ++i) vars[i].page = page;
}

IEffectScriptEngine* GetEffectScriptEngine() { return g_engine; }

void SetEffectScriptEngine(IEffectScriptEngine* engine) { g_engine = engine; }

bool CEffectVariableTable::GetValue(const CString& name, double& value) {
  for (const auto& [n, v] : m_values) {
    if (n == name) {
      value = v;
      return true;
    }
  }
  return false;
}

// A known name is overwritten in place, so names stay unique and the indexes used by GetName keep
// their order.
void CEffectVariableTable::Put(const CString& name, double value) {
  for (auto& [n, v] : m_values) {
    if (n == name) {
      v = value;
      return;
    }
  }
  m_values.emplace_back(name, value);
}

bool CameraMiddleCodeHasAxis(int code, int axis) {
  static const bool kAxes[8][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                   {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  const int row = code >= 0 && code < 8 ? code : 7;
  return axis >= 0 && axis < 3 && kAxes[row][axis];
}

// Inverse of the kAxes table: x and z without y give 2, whose row is {1, 0, 1}.
int CameraMiddleCode(bool x, bool y, bool z) {
  if (x && y) return z ? 0 : 1;
  if (x) return z ? 2 : 4;
  if (y) return z ? 3 : 5;
  return z ? 6 : 7;
}
