// Component handles of a symbol: named points the user drags on the stage and
// the component's scripts read and write, each kept inside its constraint
// area of the symbol's bounds; and the two script objects that show them to
// scripts (the handle list and one object per handle name).
#include <climits>
#include <cmath>

#include "base/values/double_rect.h"
#include "base/values/handle_constraints.h"
#include "base/values/matrix3.h"
#include "components/values/qj_object.h"
#include "model/symbol_obj.h"

namespace {

CDoublePoint HalfTwips(const CDoublePoint& p) { return CDoublePoint(std::round(p.x * 2) / 2, std::round(p.y * 2) / 2); }

// The handle list: "changed", "changedName" and a handle object for any
// other name. Writes are refused.
class CQJSymbolObjHandlesListObject : public CQJObjectBase {
 public:
  CQJSymbolObjHandlesListObject(CQJObjectBase* global, CSymbolObj* symbol) : CQJObjectBase(global), m_pSymbol(symbol) {}
  CString GetClassName() const override { return CString(u"CQJSymbolObjHandlesListObject"); }
  bool GetProperty(const CString& name, CQJValue& out, bool) const override {
    return m_pSymbol && m_pSymbol->GetHandleListProperty(name, out);
  }
  bool SetProperty(const CString&, const CQJValue&, bool) override { return false; }
  void DetachMovieObject() override { m_pSymbol = nullptr; }
  CDorvoObj* GetWrappedObject() const override { return nullptr; }

 private:
  CSymbolObj* m_pSymbol;
};

// One handle by name; it keeps the name when the handle goes away, and
// then reads and writes fail.
class CQJSymbolObjHandleObject : public CQJObjectBase {
 public:
  CQJSymbolObjHandleObject(CQJObjectBase* global, CSymbolObj* symbol, const CString& name)
      : CQJObjectBase(global), m_pSymbol(symbol), m_name(name) {}
  CString GetClassName() const override { return CString(u"CQJSymbolObjHandleObject"); }
  bool GetProperty(const CString& name, CQJValue& out, bool) const override {
    return m_pSymbol && m_pSymbol->GetHandleProperty(m_name, name, out);
  }
  bool SetProperty(const CString& name, const CQJValue& value, bool) override {
    return m_pSymbol && m_pSymbol->SetHandleProperty(m_name, name, value);
  }
  void DetachMovieObject() override { m_pSymbol = nullptr; }
  const CString& GetHandleName() const { return m_name; }

 private:
  CSymbolObj* m_pSymbol;
  CString m_name;
};

// The anchor of a constraint: a position of the rectangle picked by the low
// four bits of the negated code.
CDoublePoint AnchorOf(const CDoubleRect& r, int constraint) {
  const int cell = (-constraint) & 0x0F;
  const double xs[3] = {r.left, (r.left + r.right) / 2, r.right};
  const double ys[3] = {r.top, (r.top + r.bottom) / 2, r.bottom};
  switch (cell) {
    case 0: return {xs[0], ys[0]};
    case 1: return {xs[1], ys[0]};
    case 2: return {xs[2], ys[0]};
    case 3: return {xs[0], ys[1]};
    case 5: return {xs[2], ys[1]};
    case 6: return {xs[0], ys[2]};
    case 7: return {xs[1], ys[2]};
    case 8: return {xs[2], ys[2]};
    default: return {xs[1], ys[1]};
  }
}

bool IsPercentName(const CString& n) {
  return n == u"xPercent" || n == u"xPercentFromOutside" || n == u"yPercent" || n == u"yPercentFromOutside" ||
         n == u"distancePercent" || n == u"distancePercentFromOutside";
}

}  // namespace

int CSymbolObj::FindHandleByName(const CString& name) const {
  for (size_t i = 0; i < m_handleNames.size(); ++i) {
    if (m_handleNames[i] == name) return int(i);
  }
  return -1;
}

int CSymbolObj::GetHandleConstraint(int i) const {
  return i >= 0 && size_t(i) < m_handleCodes1.size() ? m_handleCodes1[size_t(i)] : INT_MIN;
}

int CSymbolObj::GetHandleCounter(int i) const {
  return i >= 0 && size_t(i) < m_handleCodes2.size() ? m_handleCodes2[size_t(i)] : INT_MIN;
}

CString CSymbolObj::GetHandleTooltip(int i) const {
  return i >= 0 && size_t(i) < m_handleStrings2.size() ? m_handleStrings2[size_t(i)] : CString();
}

bool CSymbolObj::AddHandle(const CString& name, const CString& tooltip, int constraint, int counter,
                           const CDoublePoint& point) {
  if (FindHandleByName(name) >= 0) return false;
  CDoublePoint p = point;
  ConstrainAutoShapeHandle(p, constraint, GetBoundsRect(nullptr, true, false, -2));
  AddComponentHandle(name, tooltip, p, constraint, counter);
  MoveComponentHandle(int(m_handlePoints.size()) - 1, HalfTwips(p));
  return true;
}

bool CSymbolObj::MoveComponentHandle(int i, const CDoublePoint& point) {
  if (i < 0 || size_t(i) >= m_handlePoints.size()) return false;
  CDoublePoint p = HalfTwips(point);
  ConstrainAutoShapeHandle(p, GetHandleConstraint(i), GetBoundsRect(nullptr, true, false, -2));
  p = HalfTwips(p);
  const CDoublePoint& old = m_handlePoints[size_t(i)];
  if (std::fabs(old.x - p.x) > 1e-10 || std::fabs(old.y - p.y) > 1e-10 || old.IsUndefined() != p.IsUndefined()) {
    m_handlePoints[size_t(i)] = p;
    m_lastChangedHandle = i;
  }
  return true;
}

bool CSymbolObj::SetHandleCounter(int i, int value) {
  if (i < 0 || size_t(i) >= m_handleCodes2.size()) return false;
  if (m_handleCodes2[size_t(i)] != value) {
    m_handleCodes2[size_t(i)] = value;
    m_lastChangedHandle = i;
  }
  return true;
}

int CSymbolObj::HitTestComponentHandle(const CDoublePoint& viewPoint, CRect& outRect) {
  outRect.SetRectEmpty();
  CMatrix3 view;
  GetViewMatrix(view, false);
  const CPoint at = viewPoint.ToPoint();
  for (size_t i = 0; i < m_handlePoints.size(); ++i) {
    const CPoint p = view.TransformPoint(m_handlePoints[i]).ToPoint();
    CRect r(p.x, p.y, p.x + 1, p.y + 1);
    r.InflateRect(60, 60);
    if (r.PtInRect(at)) {
      outRect = r;
      return int(i);
    }
  }
  return -1;
}

bool CSymbolObj::GetHandleProperty(const CString& handle, const CString& property, CQJValue& out) {
  const int i = FindHandleByName(handle);
  if (i < 0) return false;
  if (property == u"count") {
    out = CQJValue(GetHandleCounter(i));
    return true;
  }
  CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
  CDoublePoint p = m_handlePoints[size_t(i)];
  const double w = std::max(b.Width(), 0.05);
  const double h = std::max(b.Height(), 0.05);
  if (IsPercentName(property)) {
    p = CDoublePoint(p.x * 4000 / w, p.y * 4000 / h);
    b = CDoubleRect(-2000, -2000, 2000, 2000);
  }
  const CDoublePoint c = b.IsEmpty() ? CDoublePoint(0, 0) : b.CenterPoint();
  const CDoublePoint a = b.IsEmpty() ? CDoublePoint(0, 0) : AnchorOf(b, GetHandleConstraint(i));
  double v;
  if (property == u"x" || property == u"xPercent") {
    v = (p.x - c.x) / 20;
  } else if (property == u"y" || property == u"yPercent") {
    v = (p.y - c.y) / 20;
  } else if (property == u"xFromOutside" || property == u"xPercentFromOutside") {
    v = (p.x - a.x) / 20;
  } else if (property == u"yFromOutside" || property == u"yPercentFromOutside") {
    v = (p.y - a.y) / 20;
  } else if (property == u"angle") {
    v = (p - c).Angle();
  } else if (property == u"distance" || property == u"distancePercent") {
    v = (p - c).Length() / 20;
  } else if (property == u"angleFromOutside") {
    v = (p - a).Angle();
  } else if (property == u"distanceFromOutside" || property == u"distancePercentFromOutside") {
    v = (p - a).Length() / 20;
  } else {
    return false;
  }
  out = CQJValue(v);
  return true;
}

bool CSymbolObj::SetHandleProperty(const CString& handle, const CString& property, const CQJValue& value) {
  const int i = FindHandleByName(handle);
  if (i < 0) return false;
  if (property == u"count") {
    SetHandleCounter(i, value.ToInt());
    MoveComponentHandle(i, m_handlePoints[size_t(i)]);
    return true;
  }
  const CDoubleRect real = GetBoundsRect(nullptr, true, false, -2);
  CDoubleRect b = real;
  CDoublePoint p = m_handlePoints[size_t(i)];
  const double w = std::max(real.Width(), 0.05);
  const double h = std::max(real.Height(), 0.05);
  const bool percent = IsPercentName(property);
  if (percent) {
    p = CDoublePoint(p.x * 4000 / w, p.y * 4000 / h);
    b = CDoubleRect(-2000, -2000, 2000, 2000);
  }
  const CDoublePoint c = b.IsEmpty() ? CDoublePoint(0, 0) : b.CenterPoint();
  const CDoublePoint a = b.IsEmpty() ? CDoublePoint(0, 0) : AnchorOf(b, GetHandleConstraint(i));
  const double v = value.ToNumber();
  if (!std::isfinite(v)) return true;
  auto polar = [&](const CDoublePoint& around, bool setAngle) {
    CDoublePoint pol = (p - around).ToPolar();
    if (setAngle) {
      pol.y = v;
    } else {
      pol.x = v * 20;
    }
    p = around + pol.PolarToCartesian();
  };
  if (property == u"x" || property == u"xPercent") {
    p.x = v * 20 + c.x;
  } else if (property == u"y" || property == u"yPercent") {
    p.y = v * 20 + c.y;
  } else if (property == u"xFromOutside" || property == u"xPercentFromOutside") {
    p.x = v * 20 + a.x;
  } else if (property == u"yFromOutside" || property == u"yPercentFromOutside") {
    p.y = v * 20 + a.y;
  } else if (property == u"angle") {
    polar(c, true);
  } else if (property == u"distance" || property == u"distancePercent") {
    polar(c, false);
  } else if (property == u"angleFromOutside") {
    polar(a, true);
  } else if (property == u"distanceFromOutside" || property == u"distancePercentFromOutside") {
    polar(a, false);
  } else {
    return false;
  }
  ConstrainAutoShapeHandle(p, GetHandleConstraint(i), b);
  if (percent) p = CDoublePoint(p.x * w / 4000, p.y * h / 4000);
  MoveComponentHandle(i, p);
  return true;
}

bool CSymbolObj::GetHandleListProperty(const CString& property, CQJValue& out) {
  if (property == u"changed") {
    out = CQJValue(m_lastChangedHandle >= 0);
  } else if (property == u"changedName") {
    if (m_lastChangedHandle >= 0 && size_t(m_lastChangedHandle) < m_handleNames.size())
      out = CQJValue(m_handleNames[size_t(m_lastChangedHandle)]);
  } else {
    out = CQJValue(GetHandleObject(property));
  }
  return true;
}

CSmartHandle<CQJObjectBase> CSymbolObj::GetHandleListObject() {
  if (!m_handleListObject.GetPointer()) {
    auto* o = new CQJSymbolObjHandlesListObject(nullptr, this);
    o->Initialize();
    o->FinishInitialization();
    m_handleListObject.SetPointer(o);
  }
  return m_handleListObject;
}

CSmartHandle<CQJObjectBase> CSymbolObj::GetHandleObject(const CString& name) {
  for (const auto& h : m_handleObjects) {
    if (static_cast<CQJSymbolObjHandleObject*>(h.GetPointer())->GetHandleName() == name) return h;
  }
  auto* o = new CQJSymbolObjHandleObject(nullptr, this, name);
  o->Initialize();
  o->FinishInitialization();
  CSmartHandle<CQJObjectBase> h;
  h.SetPointer(o);
  // Only names of handles are kept: a script that reads many other names
  // would otherwise grow the cache (and each search of it) without end.
  if (FindHandleByName(name) >= 0) m_handleObjects.push_back(h);
  return h;
}

void CSymbolObj::ReleaseHandleScriptObjects() {
  if (CQJObjectBase* list = m_handleListObject.GetPointer()) list->DetachMovieObject();
  for (auto& h : m_handleObjects) {
    if (CQJObjectBase* o = h.GetPointer()) o->DetachMovieObject();
  }
  m_handleListObject.Reset();
  m_handleObjects.clear();
}
