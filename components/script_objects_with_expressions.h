// CQJObjectWithExpressions: a script object whose properties may hold the
// text of an expression besides values. Reading a property that has no value
// evaluates its expression in the object's own scope and keeps the result,
// so that settings can refer to one another (an effect's settings, for
// instance). An expression that gives NaN or undefined reads as 0 and is
// tried again on the next read. A formula that needs its own value, directly
// or through other formulas, reads 0 at that point, and the script output
// says so once.
#pragma once

#include <map>
#include <set>

#include "components/values/qj_object.h"

class CQJObjectWithExpressions : public CQJObjectBase {
 public:
  using CQJObjectBase::CQJObjectBase;

  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;

  CString GetExpression(const CString& name) const;
  bool HasExpression(const CString& name) const;
  // An empty text removes the expression.
  void SetExpression(const CString& name, const CString& text);
  void RemoveExpression(const CString& name);
  void RemoveAllExpressions() { m_expressions.clear(); }
  // Deletes the values computed from expressions: the next read evaluates
  // again.
  void ForgetComputedValues();
  bool HasExpressions() const { return !m_expressions.empty(); }
  void StoreExpressions(CArchive& ar) const;
  void LoadExpressions(CArchive& ar);

 private:
  CString Normalized(const CString& name) const;
  std::map<CString, CString> m_expressions;
  // The names whose formulas are being evaluated: a formula that reaches
  // its own name again (itself or through others) reads 0 there.
  mutable std::set<CString> m_evaluating;
  mutable std::set<CString> m_reported;
  mutable bool m_cycleFound = false;
};
