// The graphic object as scripts see it: its properties (flags, quality,
// auto-shape dimensions, centre, first fill and stroke) and its methods
// (fills, strokes and outlines of the contours, auto-shape handles, fit and
// recenter). Script coordinates are pixels, the shape holds twips.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/values/double_rect.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "geometry/auto_shapes.h"
#include "geometry/fill_script_values.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/script_bridge.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace {

// Script values are multiplied by this on the way in and divided on the way out: 10 pixels are 200
// twips.
constexpr double kTwipsPerPixel = 20.0;
// Points of a star and sides of a polygon that the outline builders draw.
constexpr int kMinAutoShapeCount = 3;
constexpr int kMaxAutoShapeCount = 1000;

// The end points of every record of a part under the shape matrix.
std::vector<CDoublePoint> TransformedEndPoints(const CShapeWithStyle& part) {
  // Takes point 0 of each record, the same one StoreEndPoints writes, so an entry's position in
  // the vector identifies its record.
  std::vector<CDoublePoint> points;
  points.reserve(size_t(part.GetCount()));
  for (POSITION pos = part.GetHeadPosition(); pos;) points.push_back(part.GetNext(pos)->GetTransformedEndPoint(0));
  return points;
}

// Writes back what TransformedEndPoints read, pairing by position and stopping at the shorter of
// the two. No record may be added or removed between the two calls.
void StoreEndPoints(CShapeWithStyle& part, const std::vector<CDoublePoint>& points) {
  size_t i = 0;
  for (POSITION pos = part.GetHeadPosition(); pos && i < points.size(); ++i)
    part.GetNext(pos)->SetEndPointInShapeSpace(0, points[i].x, points[i].y);
}

// The record that carries the count of a star or a polygon, or null.
CShapeRecord* CountRecord(CGraphicObj& graphic, CShapeWithStyle* part) {
  // The count sits in the third record, behind the two box corners, so a part with fewer than
  // three records cannot have one.
  if (!graphic.IsAutoShape() || !part || part->GetCount() < 3) return nullptr;
  CSmartHandle<CShapeCore> shape = graphic.GetShapeCore();
  const int kind = shape.GetPointer() ? shape->GetAutoShapeKind() : 0;
  if (kind != kAutoShapeStar && kind != kAutoShapePolygon) return nullptr;
  POSITION pos = part->GetHeadPosition();
  // Two steps skip the corner records and leave the position on the third.
  part->GetNext(pos);
  part->GetNext(pos);
  return pos ? part->GetAt(pos) : nullptr;
}

CQJValue ObjectValue(const CQJObjectHandle& h) { return CQJValue(h); }

// Gives undefined when the value converts to no object, so callers can read a member without
// checking first.
CQJValue Member(const CQJValue& object, const char16_t* name) {
  CQJObjectHandle h = object.ToObjectHandle();
  return h.GetPointer() ? h->GetMember(CString(name)) : CQJValue();
}

void SetMember(const CQJObjectHandle& object, const CString& name, const CQJValue& value) {
  if (object.GetPointer()) object->SetProperty(name, value, false);
}

// ---- methods -------------------------------------------------------------------------

using MethodBody = void (*)(CGraphicObj& graphic, const CQJValueArray& args, CQJValue& result);

// Finds the graphic behind a script's `this`, asking the bridge first and then the wrapped object.
// Any other kind of object gives null, which makes MethodCallback return undefined.
CGraphicObj* GraphicOfCall(CQJObjectBase* thisObject) {
  if (!thisObject) return nullptr;
  CDorvoObj* node = ScriptEngineBridge().GetMovieObject(thisObject);
  if (!node) node = thisObject->GetWrappedObject();
  return node && node->IsGraphicObj() ? dynamic_cast<CGraphicObj*>(node) : nullptr;
}

// The fallback serves only an argument that was not passed; an explicit undefined is converted
// like any other value.
int IntArg(const CQJValueArray& args, size_t i, int fallback) { return i < args.size() ? args[i].ToInt() : fallback; }

// Without a contour the result keeps the undefined that MethodCallback put there, which tells a
// script "no such contour" apart from a count of 0.
void FillCount(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  if (CShapeWithStyle* part = g.GetContourAt(IntArg(args, 0, -1))) result = CQJValue(part->GetFillStyles().GetCount());
}

void StrokeCount(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  if (CShapeWithStyle* part = g.GetContourAt(IntArg(args, 0, -1))) result = CQJValue(part->GetLineStyles().GetCount());
}

// A missing contour or style index is passed on as -1. The result stays undefined when there is no
// contour.
void GetFill(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  CShapeWithStyle* part = g.GetContourAt(IntArg(args, 0, -1));
  if (!shape.GetPointer() || !part) return;
  result = ObjectValue(GetFillScriptValue(shape->GetStyleDocument(), shape.GetPointer(), part, IntArg(args, 1, -1)));
}

void GetStroke(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  CShapeWithStyle* part = g.GetContourAt(IntArg(args, 0, -1));
  if (!g.GetShapeCore().GetPointer() || !part) return;
  result = ObjectValue(GetStrokeScriptValue(part, IntArg(args, 1, -1)));
}

// setFill and setStroke: removes or writes the styles of one contour or of
// every contour from the selected one on.
void SetStyles(CGraphicObj& g, const CQJValueArray& args, bool fills) {
  if (args.empty()) return;
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  if (!shape.GetPointer()) return;
  const int contour = IntArg(args, 1, -1);
  const int style = IntArg(args, 2, -1);
  // The number of arguments selects the scope. A value alone goes to all styles of the contours
  // from the first selected one on; a contour index limits it to that contour; a style index
  // limits it further to one style.
  const bool allContours = args.size() < 2;
  const bool allStyles = args.size() < 3;
  const CQJValue& value = args[0];
  CShapeWithStyle* first = g.GetContourAt(contour);
  if (!first) return;
  // The affected parts are gathered first, so that removing and writing below can share one list.
  std::vector<CShapeWithStyle*> parts;
  bool reached = false;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos;) {
    CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    if (part == first) reached = true;
    if (!reached || !part) continue;
    parts.push_back(part);
    if (!allContours) break;
  }
  const CQJValue styleName = Member(value, u"style");
  bool remove = false;
  if (!styleName.IsUndefined()) {
    // The fill keyword has to match exactly, while the stroke keyword is compared without regard
    // to case.
    const CString text = styleName.ToString();
    remove = fills ? text == u"noFill" : text.CompareNoCase(CString(u"noStroke")) == 0;
  }
  IStyleDocument* doc = shape->GetStyleDocument();
  if (remove) {
    for (CShapeWithStyle* part : parts) {
      if (fills) {
        if (part->GetFillStyles().GetCount() == 0) continue;
        // RemapStyles takes an old and a new index for the line and for each of the two fill
        // slots. Scripts count styles from 0 and records from 1, with 0 for none, so script style
        // 2 is looked up as 3 and becomes 0.
        if (!allStyles) {
          part->RemapStyles(-1, -1, style + 1, 0, style + 1, 0, true);
        } else {
          // An old index of -1 paired with a new index of 0 clears every reference. This happens
          // before the array is emptied, so no record is left with an index into it.
          part->RemapStyles(-1, -1, -1, 0, -1, 0, true);
          part->GetFillStyles().RemoveAll();
        }
      } else {
        if (part->GetLineStyles().GetCount() == 0) continue;
        if (!allStyles) {
          part->RemapStyles(style + 1, 0, -1, -1, -1, -1, true);
        } else {
          // The same order as for fills: the line references go first, then the styles they
          // pointed to.
          part->RemapStyles(-1, 0, -1, -1, -1, -1, true);
          part->GetLineStyles().RemoveAll();
        }
      }
    }
    // Runs once, after all parts are remapped. Removing a single style only cleared the references
    // to it and left its array alone.
    shape->CollectStyles();
    return;
  }
  for (CShapeWithStyle* part : parts) {
    // The count is taken before anything is written, so a style added by the write does not
    // lengthen the loop below.
    const int n = fills ? part->GetFillStyles().GetCount() : part->GetLineStyles().GetCount();
    auto write = [&](int index) {
      if (fills) {
        SetFillFromScriptValue(index, doc, shape.GetPointer(), part, value);
      } else {
        SetStrokeFromScriptValue(part, index, doc, shape.GetPointer(), value);
      }
    };
    // A part without styles is written with index -1, and its records still say 0, none. The remap
    // from 0 to 1 makes them use the first style; for fills it touches only the first of the two
    // fill slots.
    if (n == 0) {
      write(-1);
      if (fills) {
        part->RemapStyles(-1, -1, 0, 1, -1, -1, true);
      } else {
        part->RemapStyles(0, 1, -1, -1, -1, -1, true);
      }
    } else if (!allStyles) {
      write(style);
    } else {
      for (int i = 0; i < n; ++i) write(i);
    }
  }
}

void SetFill(CGraphicObj& g, const CQJValueArray& args, CQJValue&) { SetStyles(g, args, true); }
void SetStroke(CGraphicObj& g, const CQJValueArray& args, CQJValue&) { SetStyles(g, args, false); }

// getContours (index -1) and getContour.
void GetContours(CGraphicObj& g, int index, CQJValue& result) {
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  if (!shape.GetPointer()) return;
  CQJObjectHandle array;
  // The array is created only when all contours are asked for. For a single index the result
  // starts as null and stays so when no contour has that index.
  if (index < 0) array = GetScriptGlobalArray();
  result = index < 0 ? ObjectValue(array) : CQJValue::Null();
  int i = 0;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos; ++i) {
    CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    // A null part is skipped but still counted, so an index always means the position in the part
    // list.
    if (!part) continue;
    if (index < 0) {
      SetMember(array, ScriptElementName(i), ObjectValue(part->GetScriptRecords()));
    } else if (i == index) {
      result = ObjectValue(part->GetScriptRecords());
      return;
    }
  }
}

// Without an argument this reads contour 0, just as setContour with one argument writes contour 0.
void GetContourMethod(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  GetContours(g, IntArg(args, 0, 0), result);
}

void GetContoursMethod(CGraphicObj& g, const CQJValueArray&, CQJValue& result) { GetContours(g, -1, result); }

// setContours (index -1) and setContour.
void SetContours(CGraphicObj& g, int index, const CQJValue& records) {
  // Called before anything changes, while the old outline is still in place.
  g.Invalidate();
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  if (shape.GetPointer()) {
    // Has to come before the records are replaced, since it works on the transform together with
    // the present ones.
    g.BakeTransformKeepingHandles();
    // Anything but an array or object gives no records to take.
    const CQJObjectHandle source = records.ToObjectHandle();
    // Brings the number of parts in line with the array before any records are written. With two
    // parts, a length of 4 appends two empty ones and a length of 1 removes the last; a length of
    // 0 or less removes them all.
    if (index < 0 && source.GetPointer()) {
      const int n = std::max(0, Member(records, u"length").ToInt());
      int m = int(shape->GetPartCount());
      for (; m < n; ++m) shape->AddShape(new CShapeWithStyle());
      while (m > n) {
        shape->RemoveShapeAt(shape->GetParts().GetTailPosition());
        --m;
      }
    }
    int i = 0;
    for (POSITION pos = shape->GetParts().GetHeadPosition(); pos && source.GetPointer(); ++i) {
      CShapeWithStyle* part = shape->GetParts().GetNext(pos);
      if (!part) continue;
      if (index < 0) {
        // An element that is no object leaves the records of its part untouched.
        const CQJObjectHandle element = source->GetMember(ScriptElementName(i)).ToObjectHandle();
        if (element.GetPointer()) part->SetScriptRecords(element, 0, 0, 0);
      } else if (i == index) {
        part->SetScriptRecords(source, 0, 0, 0);
        break;
      }
    }
    // The cached shape was built from the old records, so it is dropped once the new ones are in.
    g.ResetShapeAtFrameCache();
  }
  g.InvalidateBoundsCache();
}

void SetContourMethod(CGraphicObj& g, const CQJValueArray& args, CQJValue&) {
  // With one argument the value is the records and the contour is 0; with two the index comes
  // first.
  if (args.empty()) return;
  if (args.size() == 1) {
    SetContours(g, 0, args[0]);
  } else {
    SetContours(g, args[0].ToInt(), args[1]);
  }
}

void SetContoursMethod(CGraphicObj& g, const CQJValueArray& args, CQJValue&) {
  if (!args.empty()) SetContours(g, -1, args[0]);
}

// Builds one object per contour. The members "fills" and "strokes" are left out when the contour
// has none, while "contours" is set each time.
void GetShape(CGraphicObj& g, const CQJValueArray&, CQJValue& result) {
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  if (!shape.GetPointer()) return;
  IStyleDocument* doc = shape->GetStyleDocument();
  CQJObjectHandle all = GetScriptGlobalArray();
  int i = 0;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos; ++i) {
    CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    if (!part) continue;
    CQJObjectHandle object = GetScriptGlobalObject();
    if (const int n = part->GetFillStyles().GetCount(); n > 0) {
      CQJObjectHandle fills = GetScriptGlobalArray();
      for (int k = 0; k < n; ++k)
        SetMember(fills, ScriptElementName(k), ObjectValue(GetFillScriptValue(doc, shape.GetPointer(), part, k)));
      SetMember(object, CString(u"fills"), ObjectValue(fills));
    }
    if (const int n = part->GetLineStyles().GetCount(); n > 0) {
      CQJObjectHandle strokes = GetScriptGlobalArray();
      for (int k = 0; k < n; ++k) SetMember(strokes, ScriptElementName(k), ObjectValue(GetStrokeScriptValue(part, k)));
      SetMember(object, CString(u"strokes"), ObjectValue(strokes));
    }
    SetMember(object, CString(u"contours"), ObjectValue(part->GetScriptRecords()));
    SetMember(all, ScriptElementName(i), ObjectValue(object));
  }
  result = ObjectValue(all);
}

// The first contour of an auto shape with its box corners and handles; null
// when the graphic is no auto shape or its box cannot be given.
CShapeWithStyle* AutoShapeContour(CGraphicObj& g, std::vector<CDoublePoint>& points, CDoublePoint& centre) {
  // On success the first two points are opposite box corners, the rest are handles, and the centre
  // is the midpoint of the corners. Corners (0, 0) and (400, 200) give (200, 100). All of it is in
  // twips.
  if (!g.IsAutoShape() || !g.GetShapeCore().GetPointer()) return nullptr;
  CShapeWithStyle* part = g.GetContourAt(-1);
  if (!part) return nullptr;
  points = TransformedEndPoints(*part);
  if (points.size() < 2) return nullptr;
  centre = (points[0] + points[1]) * 0.5;
  return part;
}

void GetAutoshapePoints(CGraphicObj& g, const CQJValueArray&, CQJValue& result) {
  std::vector<CDoublePoint> p;
  CDoublePoint k;
  if (!AutoShapeContour(g, p, k)) return;
  CQJObjectHandle array = GetScriptGlobalArray();
  // The corners are skipped, so script index 0 is the third record; setAutoshapePoints uses the
  // same shift.
  for (size_t i = 2; i < p.size(); ++i) {
    CQJObjectHandle point = GetScriptGlobalObject();
    // Handles are given relative to the box centre, rounded to whole twips and then expressed in
    // pixels: an offset of 133.4 twips becomes 133 and is returned as 6.65.
    SetMember(point, CString(u"x"), CQJValue(ClampRound((p[i].x - k.x) / kTwipsPerPixel * kTwipsPerPixel) / kTwipsPerPixel));
    SetMember(point, CString(u"y"), CQJValue(ClampRound((p[i].y - k.y) / kTwipsPerPixel * kTwipsPerPixel) / kTwipsPerPixel));
    SetMember(array, ScriptElementName(int(i - 2)), ObjectValue(point));
  }
  result = ObjectValue(array);
}

void SetAutoshapePoints(CGraphicObj& g, const CQJValueArray& args, CQJValue&) {
  std::vector<CDoublePoint> p;
  CDoublePoint k;
  if (args.empty()) return;
  CShapeWithStyle* part = AutoShapeContour(g, p, k);
  const CQJObjectHandle source = args[0].ToObjectHandle();
  if (!part || !source.GetPointer()) return;
  for (size_t i = 2; i < p.size(); ++i) {
    const CQJValue element = source->GetMember(ScriptElementName(int(i - 2)));
    // A gap in the array keeps the handle where it is, so a script can move one handle without
    // listing the others.
    if (element.IsUndefined() || element.IsNull()) continue;
    const double x = Member(element, u"x").ToNumber();
    const double y = Member(element, u"y").ToNumber();
    // A point that is not a number would take the handle nowhere.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // Undoes the conversion of getAutoshapePoints: 6.65 pixels are 133 twips from the centre.
    p[i] = CDoublePoint(x, y) * kTwipsPerPixel + k;
  }
  // The corners are written back with their old values, so the box and its centre do not move.
  StoreEndPoints(*part, p);
  g.ResetShapeAtFrameCache();
}

void GetAutoshapeCounts(CGraphicObj& g, const CQJValueArray&, CQJValue& result) {
  const int n = g.GetAutoshapeCount();
  if (n >= 0) result = CQJValue(n);
}

// The result is the argument as it was passed, not the stored count: 2 returns 2, while
// SetAutoshapeCount stores 3. A graphic without a count gives undefined.
void SetAutoshapeCounts(CGraphicObj& g, const CQJValueArray& args, CQJValue& result) {
  if (args.empty()) return;
  if (g.GetAutoshapeCount() < 0) return;
  result = args[0];
  g.SetAutoshapeCount(args[0].ToInt());
}

void Fit(CGraphicObj& g, const CQJValueArray&, CQJValue&) {
  CSmartHandle<CShapeCore> shape = g.GetShapeCore();
  if (shape.GetPointer()) shape->FitFills(nullptr);
}

// Needs no shape core of its own accord, which is why MethodCallback exempts it from that check.
void Recenter(CGraphicObj& g, const CQJValueArray&, CQJValue&) { g.CenterSymbolOnOrigin(); }

struct MethodEntry {
  const char16_t* name;
  MethodBody body;
  // Reading the name marks the document changed.
  bool mutating;
};

// A method's position here is also its index in kCallbacks and in the cached objects of
// MethodObject. Both are sized from this table, so adding a row is enough to add a method.
constexpr MethodEntry kMethods[] = {
    {u"fillCount", FillCount, false},
    {u"strokeCount", StrokeCount, false},
    {u"getFill", GetFill, false},
    {u"setFill", SetFill, true},
    {u"getStroke", GetStroke, false},
    {u"setStroke", SetStroke, true},
    {u"getContour", GetContourMethod, false},
    {u"setContour", SetContourMethod, true},
    {u"getContours", GetContoursMethod, false},
    {u"setContours", SetContoursMethod, true},
    {u"getAutoshapePoints", GetAutoshapePoints, false},
    {u"setAutoshapePoints", SetAutoshapePoints, true},
    {u"getAutoshapeCounts", GetAutoshapeCounts, false},
    {u"setAutoshapeCounts", SetAutoshapeCounts, true},
    {u"getShape", GetShape, false},
    {u"fit", Fit, true},
    {u"recenter", Recenter, true},
};
constexpr int kMethodCount = int(sizeof(kMethods) / sizeof(kMethods[0]));

// One native callback per method: the engine hands the callback only the
// function object, so each method gets its own entry point.
template <int I>
void MethodCallback(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  // Cleared up front so that every early return, here or in a method body, yields undefined.
  result = CQJValue();
  CGraphicObj* graphic = GraphicOfCall(thisObject);
  if (!graphic) return;
  if (kMethods[I].body != Recenter && !graphic->GetShapeCore().GetPointer()) return;
  kMethods[I].body(*graphic, args, result);
}

template <int... I>
constexpr std::array<NativeScriptCallback, sizeof...(I)> MakeCallbacks(std::integer_sequence<int, I...>) {
  // Expands to one function pointer per index: for 0, 1 and 2 the array holds MethodCallback<0>,
  // MethodCallback<1> and MethodCallback<2>.
  return {&MethodCallback<I>...};
}

const auto kCallbacks = MakeCallbacks(std::make_integer_sequence<int, kMethodCount>());

// The method objects, made on first use and shared by every graphic.
const CQJValue& MethodObject(int index) {
  // An undefined slot means "not made yet". Sharing the objects works because the callback finds
  // its graphic through `this` at each call and stores none.
  static CQJValue objects[kMethodCount];
  if (objects[index].IsUndefined())
    objects[index] = ScriptEngineBridge().MakeNativeFunction(CString(kMethods[index].name), kCallbacks[size_t(index)]);
  return objects[index];
}

}  // namespace

// ---------------------------------------------------------------------------
// Auto-shape answers

CShapeWithStyle* CGraphicObj::GetFirstContour() {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  return shape.GetPointer() ? shape->GetFirstShape() : nullptr;
}

// Empty when the graphic is no auto shape, or when no shaper is registered for its kind.
CString CGraphicObj::GetAutoshapeKeyword() {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer() || !shape->IsAutoShape()) return CString();
  const CAutoShaper* shaper = CAutoShaper::Lookup(shape->GetAutoShapeKind());
  return shaper ? shaper->GetKeyword() : CString();
}

// The value -1 means that there is no count, and both the script method and the property test for
// a negative number.
int CGraphicObj::GetAutoshapeCount() {
  CShapeRecord* r = CountRecord(*this, GetFirstContour());
  return r ? r->GetVertexType() : -1;
}

void CGraphicObj::SetAutoshapeCount(int n) {
  CShapeRecord* r = CountRecord(*this, GetFirstContour());
  if (!r) return;
  // The count lives in the vertex type of the record; the adjusting setter
  // leaves a control-point record alone, so the count is stored directly,
  // within what the outline builders draw.
  r->SetVertexTypeRaw(std::clamp(n, kMinAutoShapeCount, kMaxAutoShapeCount));
  // The outline depends on the count, so the cached shape and the bounds are both out of date now.
  ResetShapeAtFrameCache();
  InvalidateBoundsCache();
}

// The size is the second corner minus the first, so it is negative when they lie the other way
// round. Corners at x 100 and 500 give (500 - 100) / 20 = 20 pixels. The outputs are zeroed first,
// since the property code ignores the return value.
bool CGraphicObj::GetAutoshapeSize(double& width, double& height) {
  width = height = 0;
  CShapeWithStyle* part = IsAutoShape() ? GetFirstContour() : nullptr;
  if (!part) return false;
  const std::vector<CDoublePoint> p = TransformedEndPoints(*part);
  if (p.size() < 2) return false;
  width = (p[1].x - p[0].x) / kTwipsPerPixel;
  height = (p[1].y - p[0].y) / kTwipsPerPixel;
  return true;
}

void CGraphicObj::SetAutoshapeSize(double width, double height) {
  if (!IsAutoShape() || !GetFirstContour()) return;
  // A NaN or infinite size would spread into every point, so it is dropped here before anything is
  // changed.
  if (!std::isfinite(width) || !std::isfinite(height)) return;
  ResizeAutoShape(width, height);
}

// Scales corners and handles about the reference position, then carries the fills and the custom
// points along. The points are read after the transform is baked, because that step may change the
// records.
void CGraphicObj::ResizeAutoShape(double width, double height) {
  BakeTransformKeepingHandles();
  CShapeWithStyle* part = GetFirstContour();
  if (!part) return;
  std::vector<CDoublePoint> p = TransformedEndPoints(*part);
  if (p.size() < 2) return;
  // These three describe the shape before resizing and must be read before the points are stored.
  const CDoublePoint c = GetCurrentTransformationPoint();
  const CDoublePoint r = GetCurrentReferencePointPos(-2);
  const CDoubleRect b0 = GetBoundsRect(nullptr, true, false, -2);
  const double w = width * kTwipsPerPixel;
  const double h = height * kTwipsPerPixel;
  CDoublePoint s(1, 1);
  CDoublePoint t(0, 0);
  // One axis: corners that share the coordinate are placed around 0;
  // otherwise every point scales about the reference position.
  auto resize = [&p](double size, double CDoublePoint::*axis, double ref, double& scale, double& shift) {
    // With corners at 100 and 300, a reference of 200 and a new size of 400, the scale is 2 and
    // the shift is 200 - 400 = -200, so the corners land on 0 and 400.
    const double extent = p[1].*axis - p[0].*axis;
    // A zero extent cannot be scaled to a size, as it would be the divisor. Only the two corners
    // move then; scale and shift keep 1 and 0, and the handles stay where they are on this axis.
    if (IsNearZero(extent)) {
      p[0].*axis = size * -0.5;
      p[1].*axis = size * 0.5;
      return;
    }
    scale = size / extent;
    shift = ref - ref * scale;
    for (CDoublePoint& q : p) q.*axis = q.*axis * scale + shift;
  };
  resize(w, &CDoublePoint::x, r.x, s.x, t.x);
  resize(h, &CDoublePoint::y, r.y, s.y, t.y);
  StoreEndPoints(*part, p);
  ResetShapeAtFrameCache();
  InvalidateBoundsCache();
  // The same scale and shift that were applied to the points, as a matrix, so that the two custom
  // points follow the outline.
  CMatrix3 m;
  m.SetScale(s.x, s.y);
  m.SetTranslation(t);
  const CDoublePoint c2 = m.TransformPoint(c);
  const CDoublePoint r2 = m.TransformPoint(r);
  // Has to follow the storing of the points and the cache resets above, or it would return the old
  // bounds.
  const CDoubleRect b1 = GetBoundsRect(nullptr, true, false, -2);
  const CDoublePoint k = b1.CenterPoint();
  // The custom points were mapped above with the plain resize matrix; from here on the matrix is
  // fitted to the old and new bounds and serves the fills.
  FitMatrixToBounds(m, b0, b1);
  TransformFills(GetShapeCore().GetPointer(), m);
  // The positions are handed over relative to the centre of the new bounds, and only for points of
  // this kind.
  if (GetTransformationPointKind() == 10) SetCustomTransformationPoint(c2 - k);
  if (GetReferencePointKind() == 10) SetReferencePointOffset(r2 - k);
}

// ---------------------------------------------------------------------------
// Properties

bool CGraphicObj::GetMethodProperty(const CString& name, CQJValue& out) {
  // False lets GetScriptProperty go on to the base class.
  for (int i = 0; i < kMethodCount; ++i) {
    if (name != kMethods[i].name) continue;
    out = MethodObject(i);
    if (kMethods[i].mutating) MarkDocumentChanged();
    return true;
  }
  return false;
}

bool CGraphicObj::GetScriptProperty(const CString& name, CQJValue& out) {
  // May be null, so the two bitmap and gradient answers below test it first and then report false.
  CShapeCore* own = GetOwnCore();
  if (name == u"windingFill") {
    out = CQJValue(GetWindingFill());
    return true;
  }
  if (name == u"fillOverlaps") {
    out = CQJValue(GetFillOverlaps());
    return true;
  }
  if (name == u"shapeQuality") {
    out = CQJValue(m_quality);
    return true;
  }
  if (name == u"hasBitmapFill") {
    out = CQJValue(own && own->HasBitmapFill());
    return true;
  }
  if (name == u"hasGradientFill") {
    out = CQJValue(own && own->HasGradientFill());
    return true;
  }
  if (name == u"contourCount") {
    CSmartHandle<CShapeCore> shape = GetShapeCore();
    out = CQJValue(shape.GetPointer() ? int(shape->GetPartCount()) : 0);
    return true;
  }
  if (name == u"autoshapeName") {
    out = CQJValue(GetAutoshapeKeyword());
    return true;
  }
  if (name == u"autoshapeCount") {
    // A graphic without a count reads as undefined, not as -1.
    const int n = GetAutoshapeCount();
    out = n >= 0 ? CQJValue(n) : CQJValue();
    return true;
  }
  if (name == u"autoshapeWidth" || name == u"autoshapeHeight") {
    double w = 0;
    double h = 0;
    // When there is no auto shape both values stay 0, and that is what the property returns.
    GetAutoshapeSize(w, h);
    out = CQJValue(name == u"autoshapeWidth" ? w : h);
    return true;
  }
  // The last letter picks the axis and the first letter the sign. With the bounds centred at x =
  // 200 twips, centerX is 10 and originX is -10.
  if (name == u"centerX" || name == u"centerY" || name == u"originX" || name == u"originY") {
    const CDoublePoint c = GetBoundsRect(nullptr, true, false, -2).CenterPoint();
    const double v = name.Right(1) == u"X" ? c.x : c.y;
    out = CQJValue(v / (name[0] == u'c' ? kTwipsPerPixel : -kTwipsPerPixel));
    return true;
  }
  if (name == u"imageFilename" || name == u"fillColor" || name == u"strokeColor") {
    // Undefined stands for "nothing to report". The property still counts as known, so the base
    // class is not asked.
    out = CQJValue();
    CShapeWithStyle* part = GetFirstContour();
    if (!part) return true;
    if (name == u"strokeColor") {
      // Line styles are numbered from 1 here. The first one painted with a solid colour decides;
      // others are passed over.
      for (int i = 1; i <= part->GetLineStyleCount(); ++i) {
        const CLineStyle* line = part->GetLineStyle(i);
        const auto* solid = line ? dynamic_cast<const CFillSolid*>(line->GetFill()) : nullptr;
        if (!solid) continue;
        out = CQJValue::FromUnsigned(solid->GetFillSolidColor().GetARGB());
        break;
      }
      return true;
    }
    const CFillStyle* fill = part->GetFillStyles().GetAt(0);
    // A missing fill and a fill that carries a name both read as undefined.
    if (!fill || !fill->GetName().IsEmpty()) return true;
    if (name == u"fillColor") {
      if (const auto* solid = dynamic_cast<const CFillSolid*>(fill))
        out = CQJValue::FromUnsigned(solid->GetFillSolidColor().GetARGB());
    } else if (const auto* bitmap = dynamic_cast<const CFillBitmap*>(fill)) {
      CSmartHandle<CBitsJPEG> bits = bitmap->GetBits();
      if (bits.GetPointer()) out = CQJValue(bits->GetFileName());
    }
    return true;
  }
  if (GetMethodProperty(name, out)) return true;
  return CSymbolObj::GetScriptProperty(name, out);
}

bool CGraphicObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  // A value loosely equal to the present one counts as set, and the redraw and change mark at the
  // end are skipped.
  CQJValue current;
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  if (name == u"windingFill") {
    SetWindingFill(value.ToBoolean());
  } else if (name == u"fillOverlaps") {
    SetFillOverlaps(value.ToBoolean());
  } else if (name == u"shapeQuality") {
    const double q = value.ToNumber();
    // A quality that is not a finite number is ignored, though the property is still reported as
    // handled.
    if (std::isfinite(q)) SetShapeQuality(q);
  } else if (name == u"autoshapeCount") {
    if (value.IsUndefined()) return true;
    SetAutoshapeCount(value.ToInt());
  } else if (name == u"autoshapeWidth" || name == u"autoshapeHeight") {
    // SetAutoshapeSize needs both dimensions, so the present size is read first and only the named
    // one is replaced.
    double w = 0;
    double h = 0;
    GetAutoshapeSize(w, h);
    if (name == u"autoshapeWidth") {
      w = value.ToNumber();
    } else {
      h = value.ToNumber();
    }
    SetAutoshapeSize(w, h);
  } else if (name == u"imageFilename" || name == u"fillColor" || name == u"strokeColor") {
    CSmartHandle<CShapeCore> shape = GetShapeCore();
    CShapeWithStyle* part = GetFirstContour();
    // A shape without a contour has no first fill or stroke to change.
    if (shape.GetPointer() && part) {
      IStyleDocument* doc = shape->GetStyleDocument();
      if (name == u"strokeColor") {
        // The whole stroke is read as a script object, its colour replaced and the object written
        // back, so the other members go back as they were read.
        CQJObjectHandle o = GetStrokeScriptValue(part, -1);
        SetMember(o, CString(u"color"), value);
        SetStrokeFromScriptValue(part, -1, doc, shape.GetPointer(), ObjectValue(o));
      } else {
        // The same round trip for the fill: only "filename" or "color" changes in the object
        // before it is written back.
        CQJObjectHandle o = GetFillScriptValue(doc, shape.GetPointer(), part, -1);
        SetMember(o, CString(name == u"imageFilename" ? u"filename" : u"color"), value);
        SetFillFromScriptValue(-1, doc, shape.GetPointer(), part, ObjectValue(o));
      }
    }
  } else {
    // Returns at once, so the redraw and change mark below apply only to the properties handled
    // here.
    return CSymbolObj::SetScriptProperty(name, value);
  }
  Invalidate();
  MarkDocumentChanged();
  return true;
}
