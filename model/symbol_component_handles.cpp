// Component handles of a symbol: named points the user drags on the stage and
// the component's scripts read and write, each kept inside its constraint
// area of the symbol's bounds; and the two script objects that show them to
// scripts (the handle list and one object per handle name).
#include <climits>
#include <algorithm>
#include <cmath>

#include "base/values/double_rect.h"
#include "base/values/handle_constraints.h"
#include "base/values/matrix3.h"
#include "components/values/qj_object.h"
#include "model/dorvo_script_object.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_obj.h"

namespace {

// Rounds to the nearest half unit: 10.3 doubles to 20.6, rounds to 21 and gives 10.5.
CDoublePoint HalfTwips(const CDoublePoint& p) { return CDoublePoint(std::round(p.x * 2) / 2, std::round(p.y * 2) / 2); }

// The handle list: "changed", "changedName" and a handle object for any
// other name. Writes are refused.
// The symbol behind a held script object; null once it is gone.
CSymbolObj* SymbolOf(const CQJObjectHandle& h) {
  return DYNAMIC_DOWNCAST(CSymbolObj, h.GetPointer() ? h.GetPointer()->GetWrappedObject() : nullptr);
}

class CQJSymbolObjHandlesListObject : public CQJObjectBase {
 public:
  explicit CQJSymbolObjHandlesListObject(const CQJObjectHandle& symbol) : m_symbol(symbol) {}
  CString GetClassName() const override { return CString(u"CQJSymbolObjHandlesListObject"); }
  bool GetProperty(const CString& name, CQJValue& out, bool) const override {
    CSymbolObj* s = SymbolOf(m_symbol);
    // Fails only when the symbol is gone: GetHandleListProperty itself answers true for every
    // name.
    return s && GetHandleListProperty(*s, name, out);
  }
  bool SetProperty(const CString&, const CQJValue&, bool) override { return false; }

 private:
  CQJObjectHandle m_symbol;
};

// One handle by name; it keeps the name when the handle goes away, and
// then reads and writes fail.
class CQJSymbolObjHandleObject : public CQJObjectBase {
 public:
  CQJSymbolObjHandleObject(const CQJObjectHandle& symbol, const CString& name) : m_symbol(symbol), m_name(name) {}
  CString GetClassName() const override { return CString(u"CQJSymbolObjHandleObject"); }
  bool GetProperty(const CString& name, CQJValue& out, bool) const override {
    CSymbolObj* s = SymbolOf(m_symbol);
    return s && GetHandleProperty(*s, m_name, name, out);
  }
  bool SetProperty(const CString& name, const CQJValue& value, bool) override {
    CSymbolObj* s = SymbolOf(m_symbol);
    return s && SetHandleProperty(*s, m_name, name, value);
  }

 private:
  CQJObjectHandle m_symbol;
  CString m_name;
};

CQJObjectHandle Made(CQJObjectBase* o) {
  o->Initialize();
  o->FinishInitialization();
  CQJObjectHandle h;
  h.SetPointer(o);
  return h;
}

// The anchor of a constraint: a position of the rectangle picked by the low
// four bits of the negated code.
CDoublePoint AnchorOf(const CDoubleRect& r, int constraint) {
  // A constraint of -6 gives cell 6, the left bottom corner, and 0 gives the left top one. Cell 4
  // and cells 9 to 15 fall to the default, the centre.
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

// These names must match the percent branches of GetHandleProperty and SetHandleProperty, since
// SpaceOf picks the coordinate space by them; a percent name left out here would be measured in
// the symbol's real bounds.
bool IsPercentName(const CString& n) {
  return n == u"xPercent" || n == u"xPercentFromOutside" || n == u"yPercent" || n == u"yPercentFromOutside" ||
         n == u"distancePercent" || n == u"distancePercentFromOutside";
}

}  // namespace

int FindHandleByName(const CSymbolObj& s, const CString& name) {
  const auto& names = s.GetHandleNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return int(i);
  }
  return -1;
}

int GetHandleConstraint(const CSymbolObj& s, int i) {
  const auto& v = s.GetHandleFirstCodes();
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : INT_MIN;
}

int GetHandleCounter(const CSymbolObj& s, int i) {
  const auto& v = s.GetHandleSecondCodes();
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : INT_MIN;
}

CString GetHandleTooltip(const CSymbolObj& s, int i) {
  const auto& v = s.GetHandleSecondStrings();
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : CString();
}

namespace {

// Adding, moving, reading and writing a handle all measure with this one rectangle, so they agree
// on its area and its centre.
CDoubleRect HandleBounds(CSymbolObj& s) { return s.GetBoundsRect(nullptr, true, false, -2); }

}  // namespace

bool AddHandle(CSymbolObj& s, const CString& name, const CString& tooltip, int constraint, int counter,
               const CDoublePoint& point) {
  if (FindHandleByName(s, name) >= 0) return false;
  CDoublePoint p = point;
  ConstrainAutoShapeHandle(p, constraint, HandleBounds(s));
  s.AddComponentHandle(name, tooltip, p, constraint, counter);
  // The stored point is not yet on the half grid, so the new last handle is moved onto it. A point
  // of 10.3 becomes 10.5 here and the handle counts as changed, provided its constraint allows
  // that place.
  MoveComponentHandle(s, s.GetHandleCount() - 1, HalfTwips(p));
  return true;
}

bool MoveComponentHandle(CSymbolObj& s, int i, const CDoublePoint& point) {
  if (i < 0 || i >= int(s.GetHandlePointArray().size())) return false;
  CDoublePoint p = HalfTwips(point);
  ConstrainAutoShapeHandle(p, GetHandleConstraint(s, i), HandleBounds(s));
  // Constraining can pull the point to an edge that lies off the half grid, so it is rounded a
  // second time before it is compared and stored.
  p = HalfTwips(p);
  const CDoublePoint old = s.GetHandlePointArray()[size_t(i)];
  // Differences up to 1e-10 count as no move and leave the last changed handle as it was. A switch
  // between a defined and an undefined point is tested on its own and always counts as a move.
  if (std::fabs(old.x - p.x) > 1e-10 || std::fabs(old.y - p.y) > 1e-10 || old.IsUndefined() != p.IsUndefined())
    s.MoveAnchorPoint(i, p);  // stores the point and marks the handle changed
  return true;
}

bool SetHandleCounter(CSymbolObj& s, int i, int value) {
  if (i < 0 || i >= int(s.GetHandleSecondCodes().size())) return false;
  if (s.GetHandleSecondCodes()[size_t(i)] == value) return true;
  // The arrays are rebuilt with the new counter; the points stay.
  const auto names = s.GetHandleNames();
  // These are copies and not references, because ClearComponentArrays empties the arrays they come
  // from.
  const auto tips = s.GetHandleSecondStrings();
  const auto points = s.GetHandlePointArray();
  const auto codes = s.GetHandleFirstCodes();
  auto counters = s.GetHandleSecondCodes();
  counters[size_t(i)] = value;
  s.ClearComponentArrays();
  for (size_t k = 0; k < names.size(); ++k) {
    // Lists shorter than the names are filled up with an empty tooltip, a default point,
    // constraint 0 and counter -1.
    s.AddComponentHandle(names[k], k < tips.size() ? tips[k] : CString(), k < points.size() ? points[k] : CDoublePoint(),
                         k < codes.size() ? codes[k] : 0, k < counters.size() ? counters[k] : -1);
  }
  // MoveComponentHandle would find the point unchanged and skip the marking, so MoveAnchorPoint is
  // called directly.
  s.MoveAnchorPoint(i, points[size_t(i)]);  // marks it changed
  return true;
}

int HitTestComponentHandle(CSymbolObj& s, const CDoublePoint& viewPoint, CRect& outRect) {
  outRect.SetRectEmpty();
  const CPoint at = viewPoint.ToPoint();
  for (int i = 0; i < s.GetHandleCount(); ++i) {
    const CPoint p = s.GetHandlePoint(i, true).ToPoint();
    // The one-unit square makes the reach equal on both sides, as PtInRect leaves out the right
    // and bottom edges: a handle at x 100 gets the range 40 to 161 and takes hits from 40 to 160.
    // Where handles overlap, the lowest index wins.
    CRect r(p.x, p.y, p.x + 1, p.y + 1);
    r.InflateRect(60, 60);
    if (r.PtInRect(at)) {
      outRect = r;
      return i;
    }
  }
  return -1;
}

namespace {

// The handle's point and the rectangle it is measured in: the symbol's
// bounds, or for the percent names a space from -2000 to 2000 across them.
struct HandleSpace {
  CDoubleRect bounds;
  CDoublePoint point;
  double w = 0.05, h = 0.05;
  bool percent = false;
  // With empty bounds, positions are measured from the origin.
  CDoublePoint Centre() const { return bounds.IsEmpty() ? CDoublePoint(0, 0) : bounds.CenterPoint(); }
};

HandleSpace SpaceOf(CSymbolObj& s, int i, const CString& property) {
  HandleSpace sp;
  sp.bounds = HandleBounds(s);
  sp.point = s.GetHandlePointArray()[size_t(i)];
  // The lower limit of 0.05 keeps the percent scaling from dividing by zero when the symbol has no
  // extent. SetHandleProperty uses the same w and h to scale back.
  sp.w = std::max(sp.bounds.Width(), 0.05);
  sp.h = std::max(sp.bounds.Height(), 0.05);
  sp.percent = IsPercentName(property);
  if (sp.percent) {
    // With bounds 800 wide around the origin, a point at x 200 becomes 1000; GetHandleProperty
    // divides that by 20 and answers an xPercent of 50. The right edge at 400 becomes 2000 and
    // reads as 100.
    sp.point = CDoublePoint(sp.point.x * 4000 / sp.w, sp.point.y * 4000 / sp.h);
    sp.bounds = CDoubleRect(-2000, -2000, 2000, 2000);
  }
  return sp;
}

}  // namespace

bool GetHandleProperty(CSymbolObj& s, const CString& handle, const CString& property, CQJValue& out) {
  const int i = FindHandleByName(s, handle);
  if (i < 0) return false;
  if (property == u"count") {
    out = CQJValue(GetHandleCounter(s, i));
    return true;
  }
  const HandleSpace sp = SpaceOf(s, i, property);
  const CDoublePoint p = sp.point;
  const CDoublePoint c = sp.Centre();
  const CDoublePoint a = sp.bounds.IsEmpty() ? CDoublePoint(0, 0) : AnchorOf(sp.bounds, GetHandleConstraint(s, i));
  double v;
  if (property == u"x" || property == u"xPercent") {
    // Twenty stored units make one script unit: a point at 150 with the centre at 50 reads as 5.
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

bool SetHandleProperty(CSymbolObj& s, const CString& handle, const CString& property, const CQJValue& value) {
  const int i = FindHandleByName(s, handle);
  if (i < 0) return false;
  if (property == u"count") {
    SetHandleCounter(s, i, value.ToInt());
    // Setting the counter does not constrain the point, so the handle is moved to its own place to
    // fit it to the current bounds.
    MoveComponentHandle(s, i, s.GetHandlePointArray()[size_t(i)]);
    return true;
  }
  HandleSpace sp = SpaceOf(s, i, property);
  CDoublePoint p = sp.point;
  const CDoublePoint c = sp.Centre();
  const CDoublePoint a = sp.bounds.IsEmpty() ? CDoublePoint(0, 0) : AnchorOf(sp.bounds, GetHandleConstraint(s, i));
  const double v = value.ToNumber();
  // A value that is not a finite number is accepted without effect. This comes before the name is
  // looked at, so even an unknown property then answers true.
  if (!std::isfinite(v)) return true;
  // Replaces either the angle or the distance around a point and keeps the other. For a handle 60
  // across and 80 down from it, the length is 100; setting the distance to 10 makes it 200 and
  // moves the handle to 120 and 160.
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
  // The constraint is applied in the space the value was given in, so for percent names it works
  // on the -2000 to 2000 square. Only then is the point scaled back, 1000 becoming 200 for a width
  // of 800, and MoveComponentHandle constrains it again in the real bounds.
  ConstrainAutoShapeHandle(p, GetHandleConstraint(s, i), sp.bounds);
  if (sp.percent) p = CDoublePoint(p.x * sp.w / 4000, p.y * sp.h / 4000);
  MoveComponentHandle(s, i, p);
  return true;
}

bool GetHandleListProperty(CSymbolObj& s, const CString& property, CQJValue& out) {
  const int last = s.GetLastChangedHandle();
  if (property == u"changed") {
    out = CQJValue(last >= 0);
  } else if (property == u"changedName") {
    // When no handle has changed, the read still succeeds and leaves the output value as the
    // caller passed it.
    if (last >= 0 && last < s.GetHandleCount()) out = CQJValue(s.GetHandleNames()[size_t(last)]);
  } else {
    // No check is made that a handle of this name exists. The object is made anew on each read,
    // and its own properties fail for as long as FindHandleByName does not find the name.
    out = CQJValue(NewHandleObject(s, property));
  }
  return true;
}

CQJObjectHandle NewHandleListObject(CSymbolObj& s) {
  return Made(new CQJSymbolObjHandlesListObject(GetScriptObjectOf(s)));
}

CQJObjectHandle NewHandleObject(CSymbolObj& s, const CString& name) {
  // The object holds the name and not an index, so each access looks the handle up again and still
  // works after SetHandleCounter has rebuilt the arrays.
  return Made(new CQJSymbolObjHandleObject(GetScriptObjectOf(s), name));
}
