/*
 * Turns the placement of the selected objects, or of one shape's fill, into the numbers a panel
 * shows, and writes edited numbers back. For objects, Read merges position, size, scale, rotation
 * and skew over the selection, and Apply works out a Change per object before it touches the
 * document, then carries the changes out through Make and PlaceAt. For fills, ReadFill, ApplyFill
 * and ResetFill pass a FillTransform between FillNumbers, which reads it, and WriteFill, which
 * stores it. The later functions place the transformation and reference points and remember which
 * handle was picked. Shared state is the transform clipboard and the move-together choice. The
 * edit paths test for a real change first, so that an edit without effect opens no undo step.
 */
#include "properties/shape/transform_model.h"

#include <cmath>

#include "base/values/matrix3.h"
#include "base/values/scalar.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/symbol_obj.h"
#include "model/transform_points_choice.h"
#include "platform/services.h"
#include "properties/shape/shape_page_model.h"
#include "styles/fill_style.h"
#include "styles/ui/fill_transform_dialog.h"

namespace transform_panel {

namespace {

constexpr double kTwipsPerPixel = 20.0;

// Values read back from a matrix carry rounding noise; the page compares
// and shows them to a thousandth.
double Tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

// Angles within -180 .. 180.
double Wrap(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a <= -180.0) a += 360.0;
  return a;
}

}  // namespace

// Keeps the order of the selection, which matters because callers treat the first element as the
// current object. Scenes, nulls and objects that are no symbol are dropped, so the result may be
// empty.
std::vector<CSymbolObj*> Placed(const std::vector<CDorvoObj*>& objects) {
  std::vector<CSymbolObj*> out;
  out.reserve(objects.size());
  for (CDorvoObj* o : objects)
    if (auto* s = dynamic_cast<CSymbolObj*>(o); s && !s->IsSceneObj()) out.push_back(s);
  return out;
}

// CanChangeHandle comes first because it also tests for null; the call on `current` after it
// relies on that.
bool CanEdit(CSymbolObj* current) { return CanChangeHandle(current) && !current->IsInSymbolEditor(); }

bool CanResize(CSymbolObj* current) { return CanEdit(current) && !current->ArePropertiesReadonlyOrLinked(); }

bool CanChangeHandle(CSymbolObj* current) {
  return current && !current->ArePropertiesReadonlyHere() && page_edit::KeyStateOf(current).editable;
}

// An empty list gives an objectCount of 0 with no value taken. Numbers are rounded before Take, so
// objects are merged on what the panel would show and not on matrix noise.
TransformValues Read(const std::vector<CSymbolObj*>& objects) {
  TransformValues v;
  v.objectCount = int(objects.size());
  for (CSymbolObj* o : objects) {
    CMatrix3 m;
    o->GetMatrix(m);
    const CDoublePoint s = m.GetScale();
    const CDoublePoint r = m.GetRotation();
    const CDoublePoint at = ReferencePosition(*o);
    v.x.Take(ToTwip(at.x));
    v.y.Take(ToTwip(at.y));
    v.scaleX.Take(Tidy(s.x * 100.0));
    v.scaleY.Take(Tidy(s.y * 100.0));
    v.rotation.Take(Tidy(Wrap(r.x)));
    // The second rotation number is the angle of the y axis, which stands 90 degrees on from the x
    // axis when there is no skew. Axes at 30 and 130 degrees give a skew of 10.
    v.skew.Take(Tidy(Wrap(r.y - r.x - 90.0)));
    const CDoublePoint size = SizeOnStage(*o);
    v.width.Take(size.x);
    v.height.Take(size.y);
    v.aspectLock.Take(o->IsAspectLockedForScaling());
  }
  return v;
}

CDoubleRect BoundsInParent(CSymbolObj& o) {
  CDoubleRect b;
  o.GetBoundsInParent(b, nullptr, false);
  return b;
}

CDoublePoint SizeOnStage(CSymbolObj& o) {
  const CDoubleRect b = BoundsInParent(o);
  // The bounds are in twips, so they are divided down to pixels before rounding: 1003 twips across
  // gives 50.15 pixels.
  return {ToTwip((b.right - b.left) / kTwipsPerPixel), ToTwip((b.bottom - b.top) / kTwipsPerPixel)};
}

CDoublePoint ReferencePosition(CSymbolObj& o) {
  CDoublePoint p;
  o.GetCurrentReferencePosition(p);
  return p;
}

// Pixels to a twentieth, as the stage keeps them.
double ToTwip(double pixels) { return std::floor(pixels * kTwipsPerPixel + 0.5) / kTwipsPerPixel; }

bool CoupledValue(double own, double partner, double typed, int decimals, double& out) {
  // `out` is left as it was on failure. The test on `own` also protects the division below.
  if (std::fabs(own) <= 1e-10 || !std::isfinite(typed)) return false;
  const double unit = std::pow(10.0, decimals);
  // Scaling by `unit` before the rounding is what keeps the wanted decimals. With own 200, partner
  // 100, typed 50 and two decimals, 100 * 100 * 50 / 200 is 2500, so the partner becomes 25.
  out = ClampRound(partner * unit * typed / own) / unit;
  return true;
}

namespace {

// The matrix `o` takes from the set fields: the turn and skew, then the
// size (along the stage's axes, so the bounds take the typed size), then
// the scale, all about the transformation point. The position is the
// reference point's and is set after the matrix (MoveTo).
CMatrix3 EditedMatrix(CSymbolObj& o, const TransformEdits& e) {
  CMatrix3 was;
  o.GetMatrix(was);
  CMatrix3 m = was;
  const CDoublePoint r = was.GetRotation();
  if (e.rotation.set || e.rotateBy.set || e.skew.set) {
    double rotation = r.x;
    double skew = r.y - r.x - 90.0;
    if (e.rotation.set) rotation = e.rotation.value;
    // Added after an absolute rotation has been taken, so with both set they sum: 30 and then 90
    // more gives 120.
    if (e.rotateBy.set) rotation += e.rotateBy.value;
    if (e.skew.set) skew = e.skew.value;
    // Takes the angles of both axes, so the skew is turned back into the y axis' angle: rotation
    // 30 with skew 10 passes 30 and 130. This is the reverse of the sum in Read.
    m.SetRotationSkew(rotation, rotation + 90.0 + skew);
  }
  if (e.width.set || e.height.set) {
    const CDoublePoint size = SizeOnStage(o);
    // The typed size becomes a factor on the present one: 80 pixels wide with 120 typed gives 1.5.
    // A side of no extent keeps factor 1, which avoids dividing by zero.
    const double fx = e.width.set && std::fabs(size.x) > 1e-10 ? e.width.value / size.x : 1;
    const double fy = e.height.set && std::fabs(size.y) > 1e-10 ? e.height.value / size.y : 1;
    m = m.Multiply(CMatrix3(fx, 0, 0, 0, fy, 0, 0, 0, 1));
  }
  if (e.scaleX.set || e.scaleY.set) {
    // Read from `m` after the size step, so an axis whose scale is not set keeps what the size did
    // to it. Where width and scaleX are both set, the scale has the last word.
    const CDoublePoint s = m.GetScale();
    m.SetScale(e.scaleX.set ? e.scaleX.value / 100.0 : s.x, e.scaleY.set ? e.scaleY.value / 100.0 : s.y);
  }
  // The transformation point stays where it is.
  const CDoublePoint p = o.GetCurrentTransformationPoint();
  // The point is in the object's own coordinates, so each matrix sends it somewhere on the stage.
  // If it stood at (100, 50) and the new matrix puts it at (140, 50), the shift is (-40, 0).
  const CDoublePoint shift = was.TransformPoint(p) - m.TransformPoint(p);
  m.SetTranslation(m.GetTranslation() + shift);
  return m;
}

// One object's part of an apply: its new matrix and where its reference
// point goes.
struct Change {
  // Points at the object without owning it. `turns` and `moves` are independent, and `to` matters
  // only when `moves` is true.
  CSymbolObj* object = nullptr;
  CMatrix3 matrix;
  bool turns = false;  // the matrix changes
  bool moves = false;  // the reference point is placed at `to`
  CDoublePoint to;
};

Change ChangeOf(CSymbolObj& o, const TransformEdits& e) {
  Change c;
  c.object = &o;
  CMatrix3 was;
  o.GetMatrix(was);
  c.matrix = EditedMatrix(o, e);
  // With no turn, size or scale field set, EditedMatrix hands back an equal matrix, so typing only
  // a position does not count as a turn.
  c.turns = !(c.matrix == was);
  // The side not typed keeps where the object's point stood.
  const CDoublePoint at = ReferencePosition(o);
  c.to = CDoublePoint(e.x.set ? e.x.value : at.x, e.y.set ? e.y.value : at.y);
  // The typed value is compared with the rounded position because that is what the panel shows. A
  // point at 10.03 is shown as 10.05, and committing 10.05 must not nudge the object.
  c.moves = (e.x.set && std::fabs(e.x.value - ToTwip(at.x)) > 1e-10) ||
            (e.y.set && std::fabs(e.y.value - ToTwip(at.y)) > 1e-10);
  return c;
}

// Invalidate runs on both sides of the change so that the old place and the new one are both
// covered. The caches are dropped between, so the second call does not work from the old bounds.
void PlaceAt(CSymbolObj& o, const CMatrix3& m) {
  o.Invalidate();
  // At a previewed key the matrix lands in the key, else in the placement.
  o.SetMatrix(m);
  o.ResetFrameMatrixCache();
  o.InvalidateBoundsCache();
  o.Invalidate();
  o.SetModifiedUp();
}

void Make(const Change& c) {
  if (c.turns) PlaceAt(*c.object, c.matrix);
  if (!c.moves) return;
  CSymbolObj& o = *c.object;
  o.Invalidate();
  // Comes after the matrix, which may itself have carried the reference point along. The target is
  // an absolute position, so the point still ends at the typed place.
  o.MoveCurrentReferenceTo(c.to.x, c.to.y);
  o.ResetFrameMatrixCache();
  o.InvalidateBoundsCache();
  o.Invalidate();
  o.SetModifiedUp();
}

// Needs at least one object, which Apply has checked. With several objects under a parent the
// entry names the parent, on its editable timeline if there is one.
void LogTransform(const std::vector<CSymbolObj*>& objects) {
  CDorvoObj* parent = objects.front()->GetParentObj();
  if (objects.size() > 1 && parent) {
    CDorvoObj* timeline = parent->GetEditableTimelineOpen();
    (timeline ? timeline : parent)->LogChange(CString(u"Change transform within ") + parent->GetNameOrTypeName());
  } else {
    objects.front()->LogChange(CString(u"Change transform for ") + objects.front()->GetNameOrTypeName());
  }
}

}  // namespace

bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TransformEdits& e) {
  // CanEdit covers the read-only test used in the loop below, so the first selected object is sure
  // to be in `editable`.
  if (objects.empty() || !e.Any() || !CanEdit(objects.front())) return false;
  // A locked object among the selected ones keeps its placement.
  std::vector<CSymbolObj*> editable, locks;
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    editable.push_back(o);
    // Collected for every editable object, also in group mode, because the aspect lock is not
    // carried over by the matrix change. Objects that already have the wanted lock are left out.
    if (e.aspectLock.set && o->GetOwnAspectLockForScaling() != e.aspectLock.value) locks.push_back(o);
  }
  // As a group only the first object works its change out; the others take
  // what it turned into.
  const bool group = objects.size() > 1 && transform_as_group::IsEnabled();
  std::vector<Change> changes;
  for (CSymbolObj* o : editable) {
    // All changes are worked out before the first is made, and before the update scope opens, so
    // an edit without effect returns with the document untouched.
    Change c = ChangeOf(*o, e);
    if (c.turns || c.moves) changes.push_back(c);
    if (group) break;
  }
  if (changes.empty() && locks.empty()) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  LogTransform(objects);
  for (CSymbolObj* o : locks) {
    o->SetOwnAspectLockForScaling(e.aspectLock.value);
    o->SetModifiedUp();
  }
  if (changes.empty()) return true;
  CSymbolObj* first = changes.front().object;
  CMatrix3 before, after;
  // Has to be read before Make alters the first object; otherwise the change between the two
  // matrices would be lost.
  first->GetMatrix(before);
  for (const Change& c : changes) Make(c);
  // A flat first matrix gives no change to carry over: the others stay.
  if (!group || before.IsSingular()) return true;
  first->GetMatrix(after);
  // Chosen so that before times delta equals after. If the first object only goes from (10, 0) to
  // (30, 0), delta is a shift by 20, and another object at (100, 50) ends at (120, 50).
  const CMatrix3 delta = before.GetInverse().Multiply(after);
  for (CSymbolObj* o : editable) {
    // The first object already has its new matrix; applying delta to it would make the change
    // twice.
    if (o == first) continue;
    CMatrix3 own;
    o->GetMatrix(own);
    PlaceAt(*o, own.Multiply(delta));
  }
  return true;
}

// Built on the first call and shared by every caller. The reference stays usable for the rest of
// the run, so CopyToClipboard writes straight through it.
TransformClipboard& Clipboard() {
  static TransformClipboard clip;
  return clip;
}

void CopyToClipboard(const TransformValues& v) {
  const TransformClipboard defaults;
  // A value the selection does not share falls back to the default of a fresh clipboard: mixed
  // positions are kept as 0 and mixed scales as 100.
  auto take = [](const Mixed<double>& shown, double fallback) { return shown.determined ? shown.value : fallback; };
  TransformClipboard& c = Clipboard();
  c.x = take(v.x, defaults.x);
  c.y = take(v.y, defaults.y);
  c.width = take(v.width, defaults.width);
  c.height = take(v.height, defaults.height);
  c.scaleX = take(v.scaleX, defaults.scaleX);
  c.scaleY = take(v.scaleY, defaults.scaleY);
  c.rotation = take(v.rotation, defaults.rotation);
  c.skew = take(v.skew, defaults.skew);
  c.aspectLock = v.aspectLock.determined && v.aspectLock.value;
}

TransformEdits PasteEdits() {
  const TransformClipboard& c = Clipboard();
  TransformEdits e;
  e.x = c.x;
  e.y = c.y;
  e.scaleX = c.scaleX;
  e.scaleY = c.scaleY;
  e.rotation = c.rotation;
  e.skew = c.skew;
  e.aspectLock = c.aspectLock;
  return e;
}

// Position is left unset, so Apply does not move the reference point to a typed place and the
// object resets about its transformation point. The zeros must be assigned, since an unset field
// is skipped.
TransformEdits ResetEdits() {
  TransformEdits e;
  e.scaleX = 100;
  e.scaleY = 100;
  e.rotation = 0;
  e.skew = 0;
  e.aspectLock = false;
  return e;
}

bool TurnSelection(CDorvoDoc* doc, Turn turn) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return false;
  const std::vector<CSymbolObj*> objects = Placed(page_edit::SelectedObjects(doc));
  // In fill transform mode the fill turns inside its shape.
  if (CGraphicObj* shape = TransformableFill(doc, objects.empty() ? nullptr : objects.front())) {
    const std::vector<CGraphicObj*> shapes{shape};
    const ShapePageValues values = shape_page::Read(shapes);
    // Without one shared fill matrix there is nothing to turn, and the selected object is not
    // turned in its place.
    if (!values.fillMatrix.determined) return false;
    CMatrix3 by;
    switch (turn) {
      case Turn::kFlipHorizontal: by = CMatrix3(-1, 0, 0, 0, 1, 0, 0, 0, 1); break;
      case Turn::kFlipVertical: by = CMatrix3(1, 0, 0, 0, -1, 0, 0, 0, 1); break;
      case Turn::kRotate90: by = CMatrix3(0, 1, 0, -1, 0, 0, 0, 0, 1); break;
      case Turn::kRotateMinus90: by = CMatrix3(0, -1, 0, 1, 0, 0, 0, 0, 1); break;
      case Turn::kRotate180: by = CMatrix3(-1, 0, 0, 0, -1, 0, 0, 0, 1); break;
    }
    // About the fill's centre.
    CMatrix3 m = values.fillMatrix.value;
    const CDoublePoint centre = m.GetTranslation();
    // The turns work about the origin, so the centre is taken out first and put back after. With
    // the centre left at (300, 200), a horizontal flip would throw it to (-300, 200).
    m.SetTranslation(CDoublePoint(0, 0));
    m = m.Multiply(by);
    m.SetTranslation(centre);
    ShapePageEdits edits;
    edits.fillMatrix = m;
    return shape_page::Apply(doc, shapes, edits);
  }
  DocUpdateScope scope(doc);
  switch (turn) {
    case Turn::kFlipHorizontal: return root->FlipSelection(true);
    case Turn::kFlipVertical: return root->FlipSelection(false);
    case Turn::kRotate90: return root->RotateSelection(90);
    case Turn::kRotateMinus90: return root->RotateSelection(-90);
    case Turn::kRotate180: return root->RotateSelection(180);
  }
  return false;
}

namespace {

// The numbers of the shape's first fill, with its bitmap's size.
bool FillNumbers(CGraphicObj& shape, FillTransform& numbers, bool* tiled = nullptr) {
  const ShapePageValues values = shape_page::Read({&shape});
  if (!values.fillMatrix.determined) return false;
  CShapeWithStyle* part = shape.GetOwnCore()->GetFirstShape();
  CFillStyle* fill = part ? part->GetFirstFillStyle(false) : nullptr;
  if (tiled) *tiled = false;
  if (auto* bitmap = dynamic_cast<CFillBitmap*>(fill); bitmap && tiled) *tiled = bitmap->IsTiledBitmap();
  shape_page::FillBitmapSize(shape, numbers.bitmapWidth, numbers.bitmapHeight);
  numbers.SetFromMatrix(values.fillMatrix.value);
  return true;
}

bool WriteFill(CDorvoDoc* doc, CGraphicObj& shape, const FillTransform& numbers) {
  const ShapePageValues values = shape_page::Read({&shape});
  const CMatrix3 m = numbers.GetMatrix();
  // An equal matrix ends here, before an undo entry is made.
  if (values.fillMatrix.determined && values.fillMatrix.value == m) return false;
  ShapePageEdits edits;
  edits.fillMatrix = m;
  return shape_page::Apply(doc, {&shape}, edits);
}

}  // namespace

CGraphicObj* TransformableFill(CDorvoDoc* doc, CSymbolObj* current) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* shape = dynamic_cast<CGraphicObj*>(current);
  SSelectToolState tool;
  // The order matters: a null `current` fails the cast and stops here, and `tool` is read only
  // after GetSelectToolState has filled it.
  if (!root || !shape || !root->GetSelectToolState(tool) || !tool.fillTransform) return nullptr;
  const ShapePageValues values = shape_page::Read({shape});
  const bool kind = values.fillKind.Is(FillKind::Linear) || values.fillKind.Is(FillKind::Radial) ||
                    values.fillKind.Is(FillKind::Bitmap);
  return kind && values.fillMatrix.determined ? shape : nullptr;
}

TransformValues ReadFill(CGraphicObj& shape) {
  TransformValues v;
  v.fill = true;
  FillTransform n;
  if (!FillNumbers(shape, n)) return v;
  // Set only once the numbers are read. On the early return it stays 0, which the panel shows as
  // blank fields.
  v.objectCount = 1;
  v.x.Take(n.x);
  v.y.Take(n.y);
  v.width.Take(n.scaledWidth);
  v.height.Take(n.scaledHeight);
  v.scaleX.Take(Tidy(n.stretchX));
  v.scaleY.Take(Tidy(n.stretchY));
  v.rotation.Take(n.angle);
  v.skew.Take(n.skew);
  v.aspectLock.Take(false);
  return v;
}

// Starts from all the present numbers and replaces the set ones, since the matrix is rebuilt from
// the whole group. The relative turn follows the absolute angle, and a scale overrides a width or
// height given with it.
bool ApplyFill(CDorvoDoc* doc, CGraphicObj& shape, const TransformEdits& e) {
  FillTransform n;
  if (!e.Any() || !FillNumbers(shape, n)) return false;
  if (e.x.set) n.x = e.x.value;
  if (e.y.set) n.y = e.y.value;
  if (e.rotation.set) n.angle = e.rotation.value;
  if (e.rotateBy.set) n.angle += e.rotateBy.value;
  if (e.skew.set) n.skew = e.skew.value;
  if (e.width.set) n.stretchX = n.StretchOf(e.width.value, true);
  if (e.height.set) n.stretchY = n.StretchOf(e.height.value, false);
  if (e.scaleX.set) n.stretchX = e.scaleX.value;
  if (e.scaleY.set) n.stretchY = e.scaleY.value;
  return WriteFill(doc, shape, n);
}

bool ResetFill(CDorvoDoc* doc, CGraphicObj& shape) {
  FillTransform n;
  bool tiled = false;
  if (!FillNumbers(shape, n, &tiled)) return false;
  if (tiled) {
    n.Reset();
  } else {
    CDoublePoint corners[4];
    // Without corners to fit to, the fill is fitted with an empty rectangle and a default matrix
    // instead.
    if (shape_page::FillFitCorners(shape, corners)) n.FitToQuad(corners, CDoublePoint(0, 0));
    else n.FitTo(CDoubleRect(), CMatrix3(), CDoublePoint(0, 0));
  }
  return WriteFill(doc, shape, n);
}

bool SetTransformationPoint(CDorvoDoc* doc, int handle) {
  if (!doc || !doc->GetDocObj() || handle < 1 || handle > 9) return false;
  DocUpdateScope scope(doc);
  return doc->GetDocObj()->SetSelectionAttribute(CDocObj::kAttrRotationPoint, handle);
}

// Returns a reference, so callers both read the choice and assign to it.
bool& MoveTogetherChoice() { return MoveTransformationPointsTogether(); }

bool PointsApart(CSymbolObj& o) {
  // The 0.5 tolerance keeps small differences in position from counting as points that stand
  // apart.
  return !o.GetCurrentTransformationPoint().IsNear(o.GetCurrentReferencePointPos(-2), 0.5);
}

bool MovesTogether(CSymbolObj* current, bool dragging) {
  return MoveTogetherChoice() && current && current->GetAssetName().IsEmpty() && (dragging || !PointsApart(*current));
}

// Not a plain query: it stores the handle it finds on the object, 0 included, so calling it
// changes what later calls try first.
int ShownHandle(CSymbolObj* current, bool together) {
  if (!current) return 0;
  // Both sides are compared as CPoint values, so differences lost in that conversion do not hide a
  // match.
  const CPoint at = current->GetCurrentTransformationPoint().ToPoint();
  auto sitsOn = [&](int kind) { return current->GetTransformationPointOfKind(kind).ToPoint() == at; };
  int n = current->GetTransformHandle();
  // The remembered handle is tried first, which lets the last pick win where several handles share
  // a spot.
  if (n < 1 || n > 9 || !sitsOn(n)) {
    n = 0;
    // Searches downwards and stops at the first hit. If the point sits on handles 1, 2 and 3 and
    // none of them is remembered, the answer is 3.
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
  const int kind = o.GetReferencePointKind();
  if (kind >= 1 && kind <= 9) {
    o.SetTransformationPointKind(kind);
  } else {
    // A reference point on none of the nine handles is copied by position. It is read before the
    // transformation point is altered, and the kind is set to 0 ahead of storing the offset.
    const CDoublePoint at = o.GetCurrentReferencePointPos(-2);
    o.SetTransformationPointKind(0);
    o.StoreTransformationPointOffset(at);
  }
}

}  // namespace

bool MovePoints(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, int handle) {
  std::vector<CSymbolObj*> changing;
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    // Handle 0 asks only whether the points stand apart; 1 to 9 asks whether either point is of
    // another kind. With 5 picked, a reference kind of 5 and a transformation kind of 0 still
    // counts as a change.
    const bool moves = handle == 0 ? PointsApart(*o)
                                   : o->GetStoredReferencePointKind() != handle || o->GetTransformationPointKind() != handle;
    if (moves) changing.push_back(o);
  }
  if (changing.empty()) return false;
  DocUpdateScope scope(doc);
  CDorvoObj* parent = objects.front()->GetParentObj();
  CDorvoObj* logged = objects.size() > 1 && parent ? parent : objects.front();
  logged->LogChange(CString(u"Change Handle for ") + logged->GetNameOrTypeName());
  for (CSymbolObj* o : changing) {
    o->Invalidate();
    // The reference point goes first because JoinPoints copies from it; the other way round, the
    // transformation point would join the old place.
    if (handle != 0) o->SetReferencePointKind(handle, true);
    JoinPoints(*o);
    // Brings the remembered reference handle in line with the transform one. When PickHandle is
    // the caller, it then overwrites both with the new pick.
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
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    // Remembered even when nothing moved: picking another handle on the same spot changes no
    // position, yet ShownHandle should show the one picked.
    o->SetTransformHandle(handle);
    if (together) o->SetReferenceHandle(handle);
  }
  return changed;
}

}  // namespace transform_panel
