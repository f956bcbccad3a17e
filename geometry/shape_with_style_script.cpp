// The records of a shape part as script values: one plain object per record
// ("x", "y", "vertexType", "isLine", "edgeType", "controlPoints", "stroke",
// "fill", ...), pixels on the script side, twips in the records.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/scalar.h"
#include "components/values/qj_array.h"
#include "geometry/shape_with_style.h"

namespace {

// The position is the vertex type number, used for both writing and reading, so the order must
// stay.
const char16_t* const kVertexTypes[] = {u"cusp", u"smooth", u"symmetrical"};

CQJValue Number(double v) { return CQJValue(v); }

double ToPixels(double twips) { return twips / 20.0; }

// The property of an object value: present (whatever its value) or not.
bool Read(CQJObjectBase* o, const char16_t* name, CQJValue& out) { return o && o->GetProperty(CString(name), out, false); }

CQJObjectHandle PointObject(const CDoublePoint& p) {
  CQJObjectHandle h = GetScriptGlobalObject();
  h->SetProperty(CString(u"x"), Number(ToPixels(p.x)), false);
  h->SetProperty(CString(u"y"), Number(ToPixels(p.y)), false);
  return h;
}

// A coordinate from "x" (absolute, pixels) or "dx" (from `from`).
double Coordinate(CQJObjectBase* o, const char16_t* absolute, const char16_t* relative, double from) {
  // The absolute property wins over the relative one. From 200 twips, a "dx" of 5 pixels gives 200
  // + 100 = 300; with neither property, or no object, the result is `from` itself.
  CQJValue v;
  if (Read(o, absolute, v)) return v.ToNumber() * 20;
  if (Read(o, relative, v)) return from + v.ToNumber() * 20;
  return from;
}

}  // namespace

// A null record gives an object without properties.
CQJObjectHandle CShapeWithStyle::RecordToScriptObject(const CShapeRecord* record) const {
  CQJObjectHandle h = GetScriptGlobalObject();
  if (!record) return h;
  CQJObjectBase* o = h.GetPointer();
  o->SetProperty(CString(u"x"), Number(ToPixels(record->GetX())), false);
  o->SetProperty(CString(u"y"), Number(ToPixels(record->GetY())), false);
  const int type = record->GetVertexType();
  // A type outside the table leaves the property out, and reading such an object back gives type
  // 0.
  if (type >= 0 && type <= 2) o->SetProperty(CString(u"vertexType"), CQJValue(kVertexTypes[type]), false);
  if (!record->IsEdge()) {
    o->SetProperty(CString(u"isLine"), CQJValue(false), false);
    o->SetProperty(CString(u"edgeType"), CQJValue(u"start"), false);
    return h;
  }
  // The cast relies on the IsEdge test above, which has already returned for start records.
  const CEdge* e = static_cast<const CEdge*>(record);
  const int controls = e->GetControlPointCount();
  o->SetProperty(CString(u"isLine"), CQJValue(controls == 0), false);
  o->SetProperty(CString(u"edgeType"), CQJValue(controls == 0 ? u"linear" : (controls == 1 ? u"quadratic" : u"cubic")),
                 false);
  if (e->GetLineStyleIndex() != 0) o->SetProperty(CString(u"stroke"), CQJValue(e->GetLineStyleIndex() - 1), false);
  else o->SetProperty(CString(u"noStroke"), CQJValue(true), false);
  const int left = e->GetFillStyle0(), right = e->GetFillStyle1();
  // Sides are named only when both are filled: fills 2 and 3 give fillLeft 1 and fillRight 2.
  if (left != 0 && right != 0) {
    o->SetProperty(CString(u"fillLeft"), CQJValue(left - 1), false);
    o->SetProperty(CString(u"fillRight"), CQJValue(right - 1), false);
  } else if (right != 0) {
    o->SetProperty(CString(u"fill"), CQJValue(right - 1), false);
  } else if (left != 0) {
    o->SetProperty(CString(u"fill"), CQJValue(left - 1), false);
  } else {
    o->SetProperty(CString(u"noFill"), CQJValue(true), false);
  }
  if (controls > 0) {
    CQJObjectHandle points = GetScriptGlobalArray();
    for (int i = 0; i < controls; ++i)
      points->SetProperty(ScriptElementName(i), CQJValue(PointObject(CDoublePoint(e->GetControlPoint(i)))), false);
    o->SetProperty(CString(u"controlPoints"), CQJValue(points), false);
  }
  return h;
}

// The pen and the three style numbers are both input and output, so a caller building a list must
// pass the same variables for each record, in order. What an object leaves out is carried over
// from the record before.
CShapeRecord* CShapeWithStyle::RecordFromScriptObject(const CQJObjectHandle& object, const CShapeWithStyle* part,
                                                      bool first, CDoublePoint& pen, int& line, int& fill0,
                                                      int& fill1) {
  CQJObjectBase* o = object.GetPointer();
  const double x = Coordinate(o, u"x", u"dx", pen.x);
  const double y = Coordinate(o, u"y", u"dy", pen.y);

  CQJValue v;
  // Presence alone counts, so noStroke clears the line even with the value false, and it wins over
  // stroke. With neither, the previous line stays.
  if (Read(o, u"noStroke", v)) line = 0;
  else if (Read(o, u"stroke", v)) line = v.ToInt() + 1;
  if (Read(o, u"noFill", v)) {
    fill0 = fill1 = 0;
  } else if (Read(o, u"fill", v)) {
    fill0 = v.ToInt() + 1;
    // A plain "fill" empties the other side, whereas fillLeft and fillRight each change their own
    // side and leave the other as it was.
    fill1 = 0;
  } else {
    if (Read(o, u"fillLeft", v)) fill0 = v.ToInt() + 1;
    if (Read(o, u"fillRight", v)) fill1 = v.ToInt() + 1;
  }
  if (part) {
    // Indices beyond the arrays (negative ones too, compared unsigned) are
    // held to the arrays' sizes.
    const unsigned lines = unsigned(part->GetLineStyleCount()), fills = unsigned(part->GetFillStyleCount());
    if (unsigned(line) > lines) line = int(lines);
    if (unsigned(fill0) > fills) fill0 = int(fills);
    if (unsigned(fill1) > fills) fill1 = int(fills);
  }

  // Unknown text leaves the type at 0, cusp.
  int vertexType = 0;
  if (Read(o, u"vertexType", v)) {
    const CString text = v.ToString();
    for (int i = 0; i < 3; ++i)
      if (text == CString(kVertexTypes[i])) vertexType = i;
  }
  CString kind;
  if (Read(o, u"edgeType", v)) kind = v.ToString();

  CShapeRecord* record = nullptr;
  const CPoint end(ClampRound(x), ClampRound(y));
  // The first record is a start point whatever its edgeType says. Styles read above have already
  // been stored, so those given on a start record apply to the edges after it.
  if (first || kind == CString(u"start")) {
    record = new CShapeRecord(end, vertexType);
  } else {
    bool quadratic = kind == CString(u"quadratic"), cubic = kind == CString(u"cubic");
    CDoublePoint control[2];
    // The number of control points overrides edgeType: none makes a straight edge, one a
    // quadratic, two a cubic. With more than two, edgeType decides and the first two points are
    // read.
    if (Read(o, u"controlPoints", v)) {
      CQJValue length;
      const int n = v.GetMemberInto(CString(u"length"), length) ? length.ToInt() : 0;
      if (n == 0) quadratic = cubic = false;
      else if (n == 1) quadratic = true, cubic = false;
      else if (n == 2) cubic = true, quadratic = false;
      for (int i = 0; i < 2 && i < n; ++i) {
        CQJValue element;
        v.GetMemberInto(ScriptElementName(i), element);
        CQJObjectBase* p = element.GetObject();
        // Relative control points count from the start of the edge, not from the previous control
        // point, so the pen must not move before this loop is done.
        control[i] = CDoublePoint(Coordinate(p, u"x", u"dx", pen.x), Coordinate(p, u"y", u"dy", pen.y));
      }
    }
    if (cubic) record = new CEdge(end, control[0].ToPoint(), control[1].ToPoint(), line, fill0, fill1);
    else if (quadratic) record = new CEdge(end, control[0].ToPoint(), line, fill0, fill1);
    else record = new CEdge(end, line, fill0, fill1);
  }
  // The pen keeps the unrounded position, so rounding does not add up over relative steps. Three
  // steps of 6.6 twips end at 19.8, stored as 20; stepping from rounded points would end at 21.
  pen = CDoublePoint(x, y);
  return record;
}

CQJObjectHandle CShapeWithStyle::GetScriptRecords() const {
  CQJObjectHandle array = GetScriptGlobalArray();
  int i = 0;
  // The index advances for a null record too, leaving a gap in the array at its place.
  for (POSITION pos = GetHeadPosition(); pos; ++i) {
    const CShapeRecord* r = GetNext(pos);
    if (r) array->SetProperty(ScriptElementName(i), CQJValue(RecordToScriptObject(r)), false);
  }
  return array;
}

void CShapeWithStyle::SetScriptRecords(const CQJObjectHandle& array, int line, int fill0, int fill1) {
  // The old records go before the array is looked at, so a null array leaves the part without
  // records.
  RemoveAll();
  CQJObjectBase* a = array.GetPointer();
  if (!a) return;
  CQJValue length;
  const int n = a->GetProperty(CString(u"length"), length, false) ? length.ToInt() : 0;
  // The elements that exist below the length, in order: a script may claim
  // any length, and missing elements are skipped anyway.
  std::vector<CString> names;
  a->GetPropertyNames(names);
  std::vector<long long> indices;
  for (const CString& name : names) {
    CString canonical;
    long long index = 0;
    // Keeps names that are element numbers below the length: with length 3 and elements 0, 2 and
    // 7, the indices 0 and 2 remain.
    if (CQJArray::CanonicalElementName(name, canonical, index) && index >= 0 && index < n) indices.push_back(index);
  }
  // Each record continues from the pen and styles of the one before, so the elements must be taken
  // in numeric order, and each of them once.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  CDoublePoint pen(0, 0);
  for (long long i : indices) {
    CQJValue element;
    a->GetProperty(ScriptElementName(int(i)), element, false);
    // A skipped element leaves the pen and the styles untouched for the next one.
    if (!element.IsObject() || element.IsNull()) continue;
    // Only element 0 is forced to be a start record; the others follow their own edgeType.
    if (CShapeRecord* r = RecordFromScriptObject(element.ToObjectHandle(), this, i == 0, pen, line, fill0, fill1))
      AddTail(r);
  }
}
