/*
 * Reads position, scale, rotation and skew from the matrices of placed objects and writes edits
 * back through them. Read and Apply share their units: pixels of 20 twips, percent, and degrees.
 * The later functions handle each object's transformation and reference points, which sit on
 * handles 1 to 9 or elsewhere, shown as 0. PickHandle sends a choice either to the document's
 * selection or to MovePoints, which brings both points together.
 */
#include "properties/transform/transform_model.h"

#include <cmath>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"

namespace transform_panel {

namespace {

constexpr double kTwipsPerPixel = 20.0;

// Values read back from a matrix carry rounding noise; the page compares
// and shows them to a thousandth.
double Tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

// Angles within -180 .. 180.
double Wrap(double degrees) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: -270
  // becomes 90 and 540 becomes 180. -180 also becomes 180, so each direction has a single value.
  double a = std::fmod(degrees, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a <= -180.0) a += 360.0;
  return a;
}

}  // namespace

// Null pointers and scene objects are dropped and the order is kept; Apply asks only the first
// object whether editing is allowed.
std::vector<CSymbolObj*> Placed(const std::vector<CDorvoObj*>& objects) {
  std::vector<CSymbolObj*> out;
  out.reserve(objects.size());
  for (CDorvoObj* o : objects)
    if (auto* s = dynamic_cast<CSymbolObj*>(o); s && !s->IsSceneObj()) out.push_back(s);
  return out;
}

// The three checks build on each other, and the null test sits in CanChangeHandle. That call must
// stay first, or a null object would be dereferenced. A linked object can pass here and still fail
// CanResize.
bool CanEdit(CSymbolObj* current) { return CanChangeHandle(current) && !current->IsInSymbolEditor(); }

bool CanResize(CSymbolObj* current) { return CanEdit(current) && !current->ArePropertiesReadonlyOrLinked(); }

bool CanChangeHandle(CSymbolObj* current) {
  return current && !current->ArePropertiesReadonlyHere() && page_edit::KeyStateOf(current).editable;
}

TransformValues Read(const std::vector<CSymbolObj*>& objects) {
  TransformValues v;
  v.objectCount = int(objects.size());
  for (CSymbolObj* o : objects) {
    CMatrix3 m;
    o->GetMatrix(m);
    const CDoublePoint t = m.GetTranslation();
    const CDoublePoint s = m.GetScale();
    const CDoublePoint r = m.GetRotation();
    v.x.Take(Tidy(t.x / kTwipsPerPixel));
    v.y.Take(Tidy(t.y / kTwipsPerPixel));
    v.scaleX.Take(Tidy(s.x * 100.0));
    v.scaleY.Take(Tidy(s.y * 100.0));
    v.rotation.Take(Tidy(Wrap(r.x)));
    // The matrix gives one angle for each axis, and the skew is how far they are from a right
    // angle: 30 and 135 give a rotation of 30 and a skew of 15.
    v.skew.Take(Tidy(Wrap(r.y - r.x - 90.0)));
  }
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TransformEdits& e) {
  if (objects.empty() || !e.Any() || !CanEdit(objects.front())) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(objects.begin(), objects.end()));
  for (CSymbolObj* o : objects) {
    // A locked object among the selected ones keeps its placement.
    if (o->ArePropertiesReadonlyHere()) continue;
    CMatrix3 m;
    o->GetMatrix(m);
    CDoublePoint t = m.GetTranslation();
    CDoublePoint s = m.GetScale();
    const CDoublePoint r = m.GetRotation();
    // Taken from the matrix without Tidy or Wrap, so that fields left unedited are not rounded
    // when they are written back.
    double rotation = r.x;
    double skew = r.y - r.x - 90.0;
    if (e.x.set) t.x = e.x.value * kTwipsPerPixel;
    if (e.y.set) t.y = e.y.value * kTwipsPerPixel;
    if (e.scaleX.set) s.x = e.scaleX.value / 100.0;
    if (e.scaleY.set) s.y = e.scaleY.value / 100.0;
    if (e.rotation.set) rotation = e.rotation.value;
    // Added after any absolute rotation, to each object's own angle: turning objects at 10 and 40
    // by 15 gives 25 and 55.
    if (e.rotateBy.set) rotation += e.rotateBy.value;
    if (e.skew.set) skew = e.skew.value;
    // The second angle is rebuilt from the first, so a rotation keeps the skew: 45 with a skew of
    // 10 gives 145.
    m.SetAffine(t.x, t.y, s.x, s.y, rotation, rotation + 90.0 + skew);
    // At a previewed key the matrix lands in the key, else in the placement.
    o->SetMatrix(m);
    o->ResetFrameMatrixCache();
    o->InvalidateBoundsCache();
    o->Invalidate();
    o->SetModifiedUp();
  }
  return true;
}

// Acts on the document's own selection, not on a list from the caller.
bool SetTransformationPoint(CDorvoDoc* doc, int handle) {
  if (!doc || !doc->GetDocObj() || handle < 1 || handle > 9) return false;
  DocUpdateScope scope(doc);
  return doc->GetDocObj()->SetSelectionAttribute(CDocObj::kAttrRotationPoint, handle);
}

// Returns a reference, so callers both read and set the choice. It is shared by all documents and
// starts as false.
bool& MoveTogetherChoice() {
  static bool together = false;
  return together;
}

bool PointsApart(CSymbolObj& o) {
  return !o.GetCurrentTransformationPoint().IsNear(o.GetCurrentReferencePointPos(-2), 0.5);
}

// An object with an asset name never moves both points. Otherwise they must already coincide,
// unless a drag is under way.
bool MovesTogether(CSymbolObj* current, bool dragging) {
  return MoveTogetherChoice() && current && current->GetAssetName().IsEmpty() && (dragging || !PointsApart(*current));
}

// More than a getter, as it also stores the handle it finds. The stored handle is tried first, so
// it survives where several handles share one spot, as on an object without extent; otherwise the
// search runs down from 9 and the highest match wins.
int ShownHandle(CSymbolObj* current, bool together) {
  if (!current) return 0;
  const CPoint at = current->GetCurrentTransformationPoint().ToPoint();
  auto sitsOn = [&](int kind) { return current->GetTransformationPointOfKind(kind).ToPoint() == at; };
  int n = current->GetTransformHandle();
  if (n < 1 || n > 9 || !sitsOn(n)) {
    n = 0;
    for (int kind = 9; kind >= 1 && n == 0; --kind)
      if (sitsOn(kind)) n = kind;
  }
  current->SetTransformHandle(n);
  if (together) current->SetReferenceHandle(n);
  return n;
}

namespace {

// Puts the transformation point on the reference point.
void JoinPoints(CSymbolObj& o) {
  // A reference point on a handle is matched by kind. Elsewhere its position is read before the
  // kind becomes 0, then stored as the offset.
  const int kind = o.GetReferencePointKind();
  if (kind >= 1 && kind <= 9) {
    o.SetTransformationPointKind(kind);
  } else {
    const CDoublePoint at = o.GetCurrentReferencePointPos(-2);
    o.SetTransformationPointKind(0);
    o.StoreTransformationPointOffset(at);
  }
}

}  // namespace

// Handle 0 leaves the reference point where it is and only brings the transformation point to it;
// 1 to 9 move both. If nothing would move, no undo entry is made.
bool MovePoints(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, int handle) {
  std::vector<CSymbolObj*> changing;
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    const bool moves = handle == 0 ? PointsApart(*o)
                                   : o->GetStoredReferencePointKind() != handle || o->GetTransformationPointKind() != handle;
    if (moves) changing.push_back(o);
  }
  if (changing.empty()) return false;
  DocUpdateScope scope(doc);
  CDorvoObj* parent = objects.front()->GetParentObj();
  // A single entry on the parent covers several objects; a lone object, or one without a parent,
  // is logged itself.
  CDorvoObj* logged = objects.size() > 1 && parent ? parent : objects.front();
  logged->LogChange(CString(u"Change Handle for ") + logged->GetNameOrTypeName());
  for (CSymbolObj* o : changing) {
    // Invalidated before and after the move, so that both the old and the new place are redrawn.
    o->Invalidate();
    if (handle != 0) o->SetReferencePointKind(handle, true);
    JoinPoints(*o);
    o->SetReferenceHandle(o->GetTransformHandle());
    o->InvalidateBoundsCache();
    o->Invalidate();
    o->SetModifiedUp();
  }
  return true;
}

bool PickHandle(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, int handle, bool together) {
  if (!doc || objects.empty() || handle < 1 || handle > 9) return false;
  DocUpdateScope scope(doc);
  const bool changed = together ? MovePoints(doc, objects, handle) : SetTransformationPoint(doc, handle);
  // The handles are stored even when nothing moved, so a false result does not mean the choice was
  // dropped.
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    o->SetTransformHandle(handle);
    if (together) o->SetReferenceHandle(handle);
  }
  return changed;
}

}  // namespace transform_panel
