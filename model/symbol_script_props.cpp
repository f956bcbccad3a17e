// The script properties of symbols (position, scale, rotation, bounds,
// colour transform, flags, script text) and the methods scripts call on a
// symbol to build and rearrange its content.
#include <algorithm>
#include <cmath>

#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "base/values/scalar.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "model/doc_root.h"
#include "model/dorvo_script_object.h"
#include "model/effect_list.h"
#include "model/event_list.h"
#include "model/script_bridge.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_conversions.h"
#include "model/symbol_new_shapes.h"
#include "model/symbol_obj.h"

namespace {

// Ordered row by row from the top left, so the entry for a kind sits at kind - 1: kind 1 is
// "topLeft", 5 is "center" and 9 is "bottomRight". Reordering the entries would change what
// scripts read for existing symbols.
const char16_t* const kPointKindNames[] = {u"topLeft", u"top",        u"topRight", u"left",       u"center",
                                           u"right",   u"bottomLeft", u"bottom",   u"bottomRight"};

// A kind outside 1 to 9 reads as "custom", which also keeps the index inside the table.
CString PointKindName(int kind) {
  return kind >= 1 && kind <= 9 ? CString(kPointKindNames[kind - 1]) : CString(u"custom");
}

// Pixels brought to a multiple of 1/1200 pixel.
double To1200th(double pixels) { return ClampRound(pixels * 60 * 20) / 1200.0; }

// A colour-transform term in 1/256 units as a percentage, and back.
int TermToPercent(LONG term) { return ClampRound(double(term) * 100 / 256); }
// One percent is 2.56 terms, so neighbouring terms share a percentage: 100 gives 256 and 50 gives
// 128, while terms 127 and 128 both read back as 50.
LONG PercentToTerm(double percent) { return ClampRound(percent * 256 / 100); }

// A missing argument counts as 0. One that is present goes through ToNumber whatever its type, so
// a caller that needs a finite number has to test for it, as VertexMethod does.
double Argument(const CQJValueArray& args, size_t i) { return i < args.size() ? args[i].ToNumber() : 0.0; }
bool Flag(const CQJValueArray& args, size_t i) { return i < args.size() && args[i].ToBoolean(); }

// The result of GetMemberInto is not looked at, so callers cannot tell an absent member from a
// present one. The "matrix" setter needs that difference and therefore calls GetMemberInto itself.
double Member(const CQJValue& object, const char16_t* name) {
  CQJValue v;
  object.GetMemberInto(CString(name), v);
  return v.ToNumber();
}

// Null when the script object stands for something other than a symbol. Each method here tests for
// that before using the symbol.
CSymbolObj* SymbolOf(CQJObjectBase* self) { return DYNAMIC_DOWNCAST(CSymbolObj, MovieObjectOfScript(self)); }

// The methods that add shapes or library items ask this first and leave their result at the
// default value when the symbol has no document root above it.
bool HasDocument(CSymbolObj& s) {
  CDorvoObj* root = s.GetDocObj();
  return root && root->AsDocRoot();
}

// A rectangle {left, right, top, bottom} in pixels as integer twips.
CRect TwipsRect(const CQJValue& r) {
  // CRect takes left, top, right, bottom. The members are looked up by name, so their order in the
  // script object does not matter: left 10, top 5, right 110, bottom 55 becomes (200, 100, 2200,
  // 1100).
  return CRect(ClampRound(Member(r, u"left") * 20), ClampRound(Member(r, u"top") * 20),
               ClampRound(Member(r, u"right") * 20), ClampRound(Member(r, u"bottom") * 20));
}

// A rectangle or an ellipse from a script's rectangle {left, top, right,
// bottom} (pixels) and its optional noFill and noLine flags.
SNewShapeRequest AreaRequest(SNewShapeRequest::Kind kind, const CQJValueArray& args) {
  // Reads args[0] without a check, so callers must already have turned away an empty argument
  // list. The two flags may be missing and then count as false.
  SNewShapeRequest request = NewShapeRequestFor(kind, TwipsRect(args[0]));
  request.noFill = Flag(args, 1);
  request.noLine = Flag(args, 2);
  return request;
}

// Arguments are percentages, and a single one serves both axes: resize(50) scales by 0.5 and 0.5,
// resize(200, 50) by 2 and 0.5. Without arguments nothing changes.
void ResizeMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.empty()) return;
  const double x = Argument(args, 0);
  const double y = args.size() > 1 ? Argument(args, 1) : x;
  s->ScaleContentBy(x / 100, y / 100);
}

void UngroupSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CSymbolObj* s = SymbolOf(self)) result = CQJValue(s->UngroupSelection(true));
}

void UngroupMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  // Ungrouping puts the content into the parent, so a symbol without a parent symbol is left
  // alone. The parent is fetched before the call because the symbol may have none afterwards.
  auto* parent = s ? DYNAMIC_DOWNCAST(CSymbolObj, s->GetParentObj()) : nullptr;
  if (!parent) return;
  const bool done = s->Ungroup(parent, parent->FindChild(s));
  // The symbol is given up for deletion only if the ungrouping succeeded and really detached it.
  // While it still has a parent it belongs to that parent's children and must live on.
  if (done && !s->GetParentObj()) CDorvoObj::DeleteLater(s);
  result = CQJValue(done);
}

void GetSelectionRectMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s) return;
  CDoubleRect r;
  s->GetSelectionBounds(r, nullptr);
  // An empty selection reports 0 for all four edges instead of whatever edges an empty rectangle
  // happens to hold.
  const bool empty = r.IsEmpty();
  CQJObjectHandle h = GetScriptGlobalObject();
  h.GetPointer()->SetProperty(CString(u"top"), CQJValue(empty ? 0.0 : r.top), false);
  h.GetPointer()->SetProperty(CString(u"bottom"), CQJValue(empty ? 0.0 : r.bottom), false);
  h.GetPointer()->SetProperty(CString(u"left"), CQJValue(empty ? 0.0 : r.left), false);
  h.GetPointer()->SetProperty(CString(u"right"), CQJValue(empty ? 0.0 : r.right), false);
  result = CQJValue(h);
}

void AddNewShapeMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.empty() || !HasDocument(*s)) return;
  const int x = ClampRound(Member(args[0], u"x") * 20);
  const int y = ClampRound(Member(args[0], u"y") * 20);
  result = ScriptValueOfObject(s->AddShapeAtPoint(x, y, Flag(args, 1), Flag(args, 2)));
}

void AddNewRectangleMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.empty() || !HasDocument(*s)) return;
  result = ScriptValueOfObject(AddNewShapeTo(*s, AreaRequest(SNewShapeRequest::kRectangle, args)));
}

void AddNewOvalMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.empty() || !HasDocument(*s)) return;
  result = ScriptValueOfObject(AddNewShapeTo(*s, AreaRequest(SNewShapeRequest::kEllipse, args)));
}

void AddNewLineMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.size() < 2 || !HasDocument(*s)) return;
  // The rectangle serves as a pair of end points, the first in left/top and the second in
  // right/bottom. It is not normalised: a line from (100, 0) to (0, 50) has left 2000 and right 0,
  // and sorting the edges would change which diagonal is drawn.
  const CRect r(ClampRound(Member(args[0], u"x") * 20), ClampRound(Member(args[0], u"y") * 20),
                ClampRound(Member(args[1], u"x") * 20), ClampRound(Member(args[1], u"y") * 20));
  result = ScriptValueOfObject(s->AddLineShape(r));
}

// A shape whose outline a script object describes.
void AddNewContourMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || args.empty() || !HasDocument(*s)) return;
  result = ScriptValueOfObject(s->AddNewContour(args[0].ToObjectHandle(), Flag(args, 1), Flag(args, 2)));
}

// Shared by rotateVertices and skewVertices. It works out the matrix the symbol would have after
// the turn and hands the old and new matrices to TransformGeometry. Symbols that are not graphics,
// or that are dynamic or have entries, are left unchanged.
void VertexMethod(CQJObjectBase* self, const CQJValueArray& args, bool rotate) {
  CSymbolObj* s = SymbolOf(self);
  if (!s || !s->IsGraphicObj() || s->IsDynamicOrHasEntries() || args.empty()) return;
  const double v = args[0].ToNumber();
  // NaN or infinity would spread through the whole matrix and from there into the geometry, so
  // such an angle is ignored.
  if (!std::isfinite(v)) return;
  CMatrix3 m;
  s->GetMatrix(m);
  CMatrix3 m2 = m;
  // x is the angle of the x axis and y that of the y axis, 90 degrees apart when there is no skew.
  // Adding v to both turns the shape, adding it to y alone skews it: from (0, 90) with v = 30,
  // rotating gives (30, 120) and skewing gives (0, 120).
  const CDoublePoint r = m.GetRotation();
  if (rotate) {
    m2.SetRotationSkew(r.x + v, r.y + v);
  } else {
    m2.SetRotationSkew(r.x, r.y + v);
  }
  // The transformation point stays where it was in the parent.
  const CDoublePoint c = s->GetCurrentTransformationPoint();
  // Must follow SetRotationSkew, since it measures how far the new axes carry the point c away.
  // With an identity m, c = (100, 0) and a turn of 180, m2 sends c to (-100, 0), so the
  // translation becomes (200, 0) and c lands on (100, 0) again.
  m2.SetTranslation(m2.GetTranslation() - m2.TransformPoint(c) + m.TransformPoint(c));
  s->TransformGeometry(m, m2, false, false, true);
  s->Invalidate();
}

void RotateVerticesMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  VertexMethod(self, args, true);
}

void SkewVerticesMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  VertexMethod(self, args, false);
}

// Only the first argument counts and case is ignored. With no arguments it matches no word, so the
// callers do nothing.
bool IsKind(const CQJValueArray& args, const char16_t* word) {
  return !args.empty() && args[0].ToString().CompareNoCase(CString(word)) == 0;
}

void BreakIntoSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s) return;
  // A word other than "letters" or "shapes" leaves the result at its default value, which a script
  // can tell apart from the false of a failed break.
  const bool letters = IsKind(args, u"letters");
  if (!letters && !IsKind(args, u"shapes")) return;
  // A broken child leaves the selection: the selected children are taken
  // first.
  CDorvoObjList selected;
  s->CollectSelectionInOrder(selected);
  bool ok = true;
  for (POSITION pos = selected.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, selected.GetNext(pos));
    if (!child || child == s || child->IsReadonlyChildren()) continue;
    // The break call stands to the left of "&& ok" so that it runs for every child, even after an
    // earlier one failed. With the operands swapped, the first failure would stop the rest from
    // being broken. If no child qualifies, the result is true.
    ok = (letters ? child->BreakIntoLetters() : child->BreakIntoShapes()) && ok;
  }
  result = CQJValue(ok);
}

void BreakIntoMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s) return;
  if (IsKind(args, u"shapes")) {
    result = CQJValue(s->BreakIntoShapes());
  } else if (IsKind(args, u"letters")) {
    result = CQJValue(s->BreakIntoLetters());
  }
}

void MoveToLibraryMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || !HasDocument(*s)) return;
  // Without an argument the symbol's own name is used for the library item.
  s->MoveToLibrary(!args.empty() ? args[0].ToString() : s->GetName(), 0);
}

void AddToLibraryAsCopyMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || !HasDocument(*s)) return;
  s->AddToLibraryAsCopy(!args.empty() ? args[0].ToString() : s->GetName(), 0);
}

// Maps the names scripts use to the functions above. A new method needs a function with the same
// four parameters, of which the second is the object the method was called on, and a row here.
constexpr NativeScriptMethod kPropertyMethods[] = {
    {u"resize", &ResizeMethod},
    {u"rotateVertices", &RotateVerticesMethod},
    {u"skewVertices", &SkewVerticesMethod},
    {u"breakIntoSelection", &BreakIntoSelectionMethod},
    {u"breakInto", &BreakIntoMethod},
    {u"moveToLibrary", &MoveToLibraryMethod},
    {u"addToLibraryAsCopy", &AddToLibraryAsCopyMethod},
    {u"unGroupSelection", &UngroupSelectionMethod},
    {u"unGroup", &UngroupMethod},
    {u"getSelectionRect", &GetSelectionRectMethod},
    {u"addNewShape", &AddNewShapeMethod},
    {u"addNewRectangle", &AddNewRectangleMethod},
    {u"addNewOval", &AddNewOvalMethod},
    {u"addNewLine", &AddNewLineMethod},
    {u"addNewContour", &AddNewContourMethod},
};

// The static table is built once, on the first call. It is searched before the conversion methods,
// so a name found in both resolves to the function in this table.
bool GetSymbolMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kPropertyMethods);
  return table.Find(name, out) || GetSymbolConversionMethod(name, out);
}

// Compares the whole name and respects case, so "_x" and "_X" are different properties.
bool Is(const CString& n, const char16_t* a, const char16_t* b = nullptr, const char16_t* c = nullptr,
        const char16_t* d = nullptr) {
  return n == a || (b && n == b) || (c && n == c) || (d && n == d);
}

// The colour-transform names: channel and term (0 multiply, 1 add).
bool TintTerm(const CString& n, int& channel, int& term) {
  // "_alpha" and "_tintAlphaMul" are two names for the same term. "_tintMul", "_tintAdd" and
  // "_tintCustom" are absent because they cover several channels and have branches of their own.
  static const struct {
    const char16_t* name;
    int channel;
    int term;
  } kTerms[] = {
      {u"_alpha", CColorTransform::kAlpha, 0},       {u"_tintAlphaMul", CColorTransform::kAlpha, 0},
      {u"_tintRedMul", CColorTransform::kRed, 0},    {u"_tintGreenMul", CColorTransform::kGreen, 0},
      {u"_tintBlueMul", CColorTransform::kBlue, 0},  {u"_tintAlphaAdd", CColorTransform::kAlpha, 1},
      {u"_tintRedAdd", CColorTransform::kRed, 1},    {u"_tintGreenAdd", CColorTransform::kGreen, 1},
      {u"_tintBlueAdd", CColorTransform::kBlue, 1},
  };
  for (const auto& t : kTerms) {
    if (n == t.name) {
      channel = t.channel;
      term = t.term;
      return true;
    }
  }
  return false;
}

// Each channel is clamped before it is shifted, because transform terms may be negative or above
// 255 and would spill into the neighbouring byte. Argb(255, 300, 0, 16) gives 0xFFFF0010.
DWORD Argb(int a, int r, int g, int b) {
  auto c = [](int v) { return DWORD(std::clamp(v, 0, 255)); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// Tries the symbol's own properties first, then the script methods, then the base class, so an
// earlier match hides a later one of the same name. SetScriptProperty also calls this to compare
// old and new values. Lengths are stored in twips and divided by 20 on the way out.
bool CSymbolObj::GetScriptProperty(const CString& name, CQJValue& out) {
  CMatrix3 m;
  GetMatrix(m);
  int channel = 0;
  int term = 0;
  if (name == u"elementType") {
    out = CQJValue(GetTypeKeyword());
  } else if (name == u"instanceType") {
    CSimpleSymbolObj* sprite = GetSprite();
    out = sprite ? CQJValue(sprite->GetTypeKeyword()) : CQJValue();
  } else if (name == u"depth") {
    CDorvoObj* parent = GetParentObj();
    int index = 0;
    if (parent) {
      // Counts the siblings ahead of this symbol. The head of the list gets the highest depth and
      // the tail gets 1: among three children the first reads 3 and the last 1. A symbol without a
      // parent reads 0.
      POSITION pos = parent->GetChildren().GetHeadPosition();
      while (pos && parent->GetChildren().GetNext(pos) != this) ++index;
    }
    out = CQJValue(parent ? parent->GetChildCount() - index : 0);
  } else if (name == u"_target") {
    out = CQJValue(GetFullPath());
  } else if (name == u"frames") {
    out = CQJValue(GetLastFrame(nullptr, false, false));
  } else if (name == u"handles") {
    out = CQJValue(NewHandleListObject(*this));
  } else if (name == u"hasEffects") {
    out = CQJValue(HasEffectsList());
  } else if (name == u"hasEvents") {
    out = CQJValue(HasEvents());
  } else if (name == u"hasTimeline") {
    out = CQJValue(HasOwnTimeline());
  } else if (name == u"script") {
    out = CQJValue(GetScriptText());
  } else if (name == u"preloadMode") {
    out = CQJValue(GetOwnPreloadMode());
  } else if (name == u"trackAsMenu") {
    out = CQJValue(IsTrackAsMenu());
  } else if (name == u"buttonTracking") {
    out = CQJValue(CString(IsTrackAsMenu() ? u"menu" : u"button"));
  } else if (name == u"makeHotspot") {
    out = CQJValue(IsMakeHotspot());
  } else if (name == u"hidden") {
    out = CQJValue(IsHiddenOwn());
  } else if (Is(name, u"visible", u"_visible")) {
    out = CQJValue(!IsHiddenOwn());
  } else if (name == u"locked") {
    out = CQJValue(IsLockedOwn());
  } else if (name == u"aspectLockedForResizing") {
    // The four aspect lock properties read as the numbers 1 and 0, not as booleans like "locked",
    // so a strict comparison with true fails in a script.
    out = CQJValue(IsAspectLockedForResizing() ? 1 : 0);
  } else if (name == u"aspectLockedForScaling") {
    out = CQJValue(IsAspectLockedForScaling() ? 1 : 0);
  } else if (name == u"forceAspectLockedForResizing") {
    out = CQJValue(GetForcedAspectLockForResizing() ? 1 : 0);
  } else if (name == u"forceAspectLockedForScaling") {
    out = CQJValue(GetForcedAspectLockForScaling() ? 1 : 0);
  } else if (name == u"referencePosition") {
    out = CQJValue(PointKindName(GetReferencePointKind()));
  } else if (name == u"referenceX") {
    out = CQJValue(To1200th(GetReferencePointOffset().x / 20));
  } else if (name == u"referenceY") {
    out = CQJValue(To1200th(GetReferencePointOffset().y / 20));
  } else if (name == u"transformPosition") {
    out = CQJValue(PointKindName(GetTransformationPointKind()));
  } else if (name == u"transformX") {
    out = CQJValue(To1200th(GetTransformationPointOffset().x / 20));
  } else if (name == u"transformY") {
    out = CQJValue(To1200th(GetTransformationPointOffset().y / 20));
  } else if (Is(name, u"_x", u"_y")) {
    const CDoublePoint ref = GetCurrentReferencePointPos(-2);
    const CDoublePoint sc = m.GetScale();
    const CDoublePoint t = m.GetTranslation();
    // The position of the reference point, not of the origin: a translation of 200 twips with the
    // reference point at 100 and a scale of 2 gives 400 twips, or 20 pixels. The setters for "_x"
    // and "matrix" invert this same sum, so the formulas must change together.
    out = CQJValue(To1200th(name == u"_x" ? (t.x + ref.x * sc.x) / 20 : (t.y + ref.y * sc.y) / 20));
  } else if (name == u"_xscale") {
    out = CQJValue(m.GetScale().x * 100);
  } else if (name == u"_yscale") {
    out = CQJValue(m.GetScale().y * 100);
  } else if (name == u"_rotation") {
    out = CQJValue(m.GetRotation().x);
  } else if (name == u"_skew") {
    const CDoublePoint r = m.GetRotation();
    // The deviation of the y axis from a right angle to the x axis: angles (30, 120) read as 0 and
    // (30, 135) as 15.
    out = CQJValue(r.y - (r.x + 90));
  } else if (Is(name, u"_widthOriginal", u"widthOriginal", u"_heightOriginal", u"heightOriginal")) {
    const CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
    // The letter w tells the width names from the height names here and in the branches below, so
    // a height name containing a w would be taken for a width.
    out = CQJValue(To1200th((name.Find(u'w') >= 0 ? b.Width() : b.Height()) / 20));
  } else if (Is(name, u"_widthScaled", u"widthScaled", u"_heightScaled", u"heightScaled")) {
    const CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
    const bool w = name.Find(u'w') >= 0;
    // Takes in the scale but not the rotation, unlike "_width" below, which measures the
    // transformed rectangle. A symbol of 100 by 50 pixels turned by 90 degrees keeps a scaled
    // width of 100 while its width is 50.
    out = CQJValue(w ? b.Width() * m.GetScale().x / 20 : b.Height() * m.GetScale().y / 20);
  } else if (Is(name, u"_width", u"width", u"_height", u"height")) {
    const CDoubleRect b = m.TransformRect(GetBoundsRect(nullptr, true, false, -2));
    out = CQJValue(name.Find(u'w') >= 0 ? b.Width() / 20 : b.Height() / 20);
  } else if (Is(name, u"left", u"right", u"top", u"bottom")) {
    const CDoubleRect b = m.TransformRect(GetBoundsRect(nullptr, true, false, -2));
    const double v = name == u"left" ? b.left : name == u"right" ? b.right : name == u"top" ? b.top : b.bottom;
    out = CQJValue(b.IsEmpty() ? 0.0 : v / 20);
  } else if (TintTerm(name, channel, term)) {
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    out = CQJValue(TermToPercent(term == 0 ? cx.GetMult(channel) : cx.GetAdd(channel)));
  } else if (name == u"_tintMul") {
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    // Alpha is left out of the mean. Multipliers of 256, 128 and 0 read as 50, and writing 50 back
    // would level all three channels to 128.
    const double mean =
        (cx.GetMult(CColorTransform::kRed) + cx.GetMult(CColorTransform::kGreen) + cx.GetMult(CColorTransform::kBlue)) /
        3.0;
    out = CQJValue(ClampRound(mean * 100 / 256));
  } else if (name == u"_tintAdd") {
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    // Unsigned, because a colour with an alpha of 128 or more would turn negative as a signed
    // 32-bit number.
    out = CQJValue::FromUnsigned(Argb(cx.GetAdd(CColorTransform::kAlpha), cx.GetAdd(CColorTransform::kRed),
                                      cx.GetAdd(CColorTransform::kGreen), cx.GetAdd(CColorTransform::kBlue)));
  } else if (name == u"_tintCustom") {
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    const double mean =
        (cx.GetMult(CColorTransform::kRed) + cx.GetMult(CColorTransform::kGreen) + cx.GetMult(CColorTransform::kBlue)) /
        3.0;
    // k is the share of the tint colour in the mix, and the add terms hold that colour already
    // weighted by k, so dividing recovers it. Multipliers of 64 with a red add of 96 give k =
    // 0.75, red 128 and alpha 191, which is 0xBF800000.
    const double k = (256 - mean) / 256;
    if (k > 0) {
      auto ch = [&](int c) { return ClampRound(std::clamp(cx.GetAdd(c) / k, 0.0, 255.0)); };
      out = CQJValue::FromUnsigned(
          Argb(ClampRound(255 * k), ch(CColorTransform::kRed), ch(CColorTransform::kGreen), ch(CColorTransform::kBlue)));
    } else {
      // With multipliers averaging 256 or more there is no tint to recover and k cannot be a
      // divisor, so fully transparent white is reported.
      out = CQJValue::FromUnsigned(Argb(0, 255, 255, 255));
    }
  } else if (name == u"useBoundsForHitRectangleWhenUsedInButton") {
    out = CQJValue(UsesBoundsForHitRectangle());
  } else if (name == u"matrix") {
    const CDoublePoint ref = GetCurrentReferencePointPos(-2);
    const CDoublePoint sc = m.GetScale();
    CQJObjectHandle h = GetScriptGlobalObject();
    CQJObjectBase* o = h.GetPointer();
    // The 3x3 matrix keeps its axes in elements 0, 1 and 3, 4 and its translation in 6 and 7. tx
    // and ty place the reference point as "_x" and "_y" do, but without rounding to 1/1200 pixel.
    o->SetProperty(CString(u"a"), CQJValue(m[0]), false);
    o->SetProperty(CString(u"b"), CQJValue(m[1]), false);
    o->SetProperty(CString(u"c"), CQJValue(m[3]), false);
    o->SetProperty(CString(u"d"), CQJValue(m[4]), false);
    o->SetProperty(CString(u"tx"), CQJValue((m[6] + ref.x * sc.x) / 20), false);
    o->SetProperty(CString(u"ty"), CQJValue((m[7] + ref.y * sc.y) / 20), false);
    out = CQJValue(h);
  } else if (name == u"effects") {
    out = ScriptValueOfObject(&GetEffectList());
  } else if (Is(name, u"events", u"scripts")) {
    out = ScriptValueOfObject(&GetEditEvents());
  } else if (GetSymbolMethod(name, out)) {
    // a method
  } else {
    // The base class decides on names unknown here, and its answer tells the caller whether the
    // property exists.
    return CSimpleSymbolObj::GetScriptProperty(name, out);
  }
  return true;
}

// Compares with the current value, passes the new one to the matching setter and finally refreshes
// as much as the chosen effect asks for. True means the name was handled, even where the value was
// ignored.
bool CSymbolObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  if (GetScriptProperty(name, current)) {
    bool sameKind = false;
    // Assigning an equal value of the same type ends here, so it neither redraws nor marks the
    // document as modified. The comparison uses the value as read, after any rounding the getter
    // does.
    if (current.EqualsSameType(value, sameKind) && sameKind) return true;
  }
  // The order matters because the end of the method compares with >=: each level includes the work
  // of those before it. A branch that sets nothing gets a redraw, a status refresh and the
  // modified flag.
  enum { kQuiet, kStatus, kRedraw, kRedrawAndTrees } effect = kRedraw;
  CMatrix3 m;
  GetMatrix(m);
  int channel = 0;
  int term = 0;
  // Changes of scale, rotation and skew keep the reference point in place.
  auto setKeepingReference = [&](const CMatrix3& next) {
    // The position has to be read before SetMatrix, since the new matrix moves the reference
    // point. Moving it back afterwards makes scaling and turning happen around that point.
    CDoublePoint at;
    GetCurrentReferencePosition(at);
    SetMatrix(next);
    MoveCurrentReferenceTo(at.x, at.y);
  };
  auto setColor = [&](const CColorTransform& cx) { SetColorTransformInContext(cx); };
  if (name == u"preloadMode") {
    SetPreloadMode(value.ToInt());
    effect = kQuiet;
  } else if (name == u"trackAsMenu") {
    SetTrackAsMenu(value.ToBoolean());
    effect = kQuiet;
  } else if (name == u"buttonTracking") {
    const CString t = value.ToString();
    // Any other word changes nothing, yet the assignment still counts as handled.
    if (t.CompareNoCase(CString(u"button")) == 0) SetTrackAsMenu(false);
    if (t.CompareNoCase(CString(u"menu")) == 0) SetTrackAsMenu(true);
    effect = kQuiet;
  } else if (name == u"makeHotspot") {
    SetMakeHotspot(value.ToBoolean());
    effect = kQuiet;
  } else if (name == u"targetable") {
    SetTargetable(value.ToBoolean());
    effect = kStatus;
  } else if (Is(name, u"script", u"actionScript")) {
    SetScriptText(value.ToString(), true);
    effect = kStatus;
  } else if (name == u"hidden") {
    SetHidden(value.ToBoolean());
    effect = kRedrawAndTrees;
  } else if (Is(name, u"visible", u"_visible")) {
    SetHidden(!value.ToBoolean());
    effect = kRedrawAndTrees;
  } else if (name == u"locked") {
    SetLocked(value.ToBoolean());
    effect = kRedrawAndTrees;
  } else if (name == u"aspectLockedForResizing") {
    SetOwnAspectLockForResizing(value.ToBoolean());
  } else if (name == u"aspectLockedForScaling") {
    SetOwnAspectLockForScaling(value.ToBoolean());
  } else if (name == u"forceAspectLockedForResizing") {
    SetForcedAspectLockForResizing(value.ToBoolean());
  } else if (name == u"forceAspectLockedForScaling") {
    SetForcedAspectLockForScaling(value.ToBoolean());
  } else if (name == u"referencePosition") {
    SetReferencePointByName(value.ToString());
  } else if (Is(name, u"referenceX", u"referenceY")) {
    // Starts from the current offset so that the other coordinate survives. The new one is kept in
    // whole twips: 10.03 pixels becomes 201 twips and reads back as 10.05.
    CDoublePoint o = GetReferencePointOffset();
    (name == u"referenceX" ? o.x : o.y) = ClampRound(value.ToNumber() * 20);
    SetReferencePointOffsetKeepingOrigin(o, true);
  } else if (name == u"transformPosition") {
    SetTransformationPointByName(value.ToString());
  } else if (Is(name, u"transformX", u"transformY")) {
    CDoublePoint o = GetTransformationPointOffset();
    (name == u"transformX" ? o.x : o.y) = ClampRound(value.ToNumber() * 20);
    SetCustomTransformationPoint(o);
  } else if (Is(name, u"_x", u"_y")) {
    const CDoublePoint ref = GetCurrentReferencePointPos(-2);
    const CDoublePoint sc = m.GetScale();
    CDoublePoint t = m.GetTranslation();
    const double v = To1200th(value.ToNumber()) * 20;
    if (name == u"_x") {
      // Solves the getter's sum for the translation: a target of 400 twips with the reference
      // point at 100 and a scale of 2 gives 200. The matrix is set directly, as keeping the
      // reference point in place would undo the move.
      t.x = v - ref.x * sc.x;
    } else {
      t.y = v - ref.y * sc.y;
    }
    m.SetTranslation(t);
    SetMatrix(m);
  } else if (Is(name, u"_xscale", u"_yscale")) {
    CDoublePoint sc = m.GetScale();
    (name == u"_xscale" ? sc.x : sc.y) = value.ToNumber() / 100;
    m.SetScale(sc.x, sc.y);
    setKeepingReference(m);
  } else if (name == u"_rotation") {
    const CDoublePoint r = m.GetRotation();
    const double v = value.ToNumber();
    // The y axis turns by the same amount as the x axis, which preserves the skew: (30, 135) set
    // to 50 becomes (50, 155), still skewed by 15.
    m.SetRotationSkew(v, r.y + (v - r.x));
    setKeepingReference(m);
  } else if (name == u"_skew") {
    const CDoublePoint r = m.GetRotation();
    m.SetRotationSkew(r.x, r.x + value.ToNumber() + 90);
    setKeepingReference(m);
  } else if (Is(name, u"_widthOriginal", u"widthOriginal", u"_heightOriginal", u"heightOriginal")) {
    // Resizes the content itself and leaves the matrix alone here. The dimension that was not
    // assigned is passed at its present size, in pixels.
    const CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
    const double v = To1200th(value.ToNumber());
    if (name.Find(u'w') >= 0) {
      ResizeContentTo(v, b.Height() / 20);
    } else {
      ResizeContentTo(b.Width() / 20, v);
    }
  } else if (Is(name, u"_widthScaled", u"widthScaled", u"_heightScaled", u"heightScaled")) {
    const CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
    CDoublePoint sc = m.GetScale();
    const bool w = name.Find(u'w') >= 0;
    const double size = (w ? b.Width() : b.Height()) / 20;
    // Content without extent has no scale that could reach the wanted size, and dividing by it
    // would fail. Returning here also skips the redraw and the modified flag. Otherwise, 75 pixels
    // wanted from 50 gives a scale of 1.5.
    if (size <= 0) return true;
    (w ? sc.x : sc.y) = value.ToNumber() / size;
    m.SetScale(sc.x, sc.y);
    setKeepingReference(m);
  } else if (TintTerm(name, channel, term)) {
    CColorTransform cx;
    // The whole transform is read, one term replaced and everything written back, so the other
    // channels keep their values.
    GetDisplayColorTransform(cx);
    if (term == 0) {
      cx.SetMult(channel, PercentToTerm(value.ToNumber()));
    } else {
      cx.SetAdd(channel, PercentToTerm(value.ToNumber()));
    }
    setColor(cx);
  } else if (name == u"_tintMul") {
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    const LONG t = PercentToTerm(value.ToNumber());
    cx.SetMult(CColorTransform::kRed, t);
    cx.SetMult(CColorTransform::kGreen, t);
    cx.SetMult(CColorTransform::kBlue, t);
    setColor(cx);
  } else if (name == u"_tintAdd") {
    const DWORD c = DWORD(value.ToNumber());
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    // The bytes go in directly as terms from 0 to 255, whereas the single-channel names such as
    // "_tintRedAdd" take percentages.
    cx.SetAdd(CColorTransform::kAlpha, LONG((c >> 24) & 0xFF));
    cx.SetAdd(CColorTransform::kRed, LONG((c >> 16) & 0xFF));
    cx.SetAdd(CColorTransform::kGreen, LONG((c >> 8) & 0xFF));
    cx.SetAdd(CColorTransform::kBlue, LONG(c & 0xFF));
    setColor(cx);
  } else if (name == u"_tintCustom") {
    const DWORD c = DWORD(value.ToNumber());
    const double alpha = double((c >> 24) & 0xFF);
    // Alpha is the strength of the tint: k is what remains of the original colour and f the weight
    // of the new one, together 256. For 0x33FF0000 alpha is 51, k is 204.8 and f is 51.2, so the
    // multipliers become 205 and the red add 51. The transform's own alpha terms are untouched.
    const double k = (255 - alpha) * 256 / 255;
    const double f = 256 - k;
    CColorTransform cx;
    GetDisplayColorTransform(cx);
    for (int ch : {int(CColorTransform::kRed), int(CColorTransform::kGreen), int(CColorTransform::kBlue)}) {
      const int shift = ch == CColorTransform::kRed ? 16 : ch == CColorTransform::kGreen ? 8 : 0;
      cx.SetMult(ch, ClampRound(k));
      cx.SetAdd(ch, ClampRound(double((c >> shift) & 0xFF) * f / 256));
    }
    setColor(cx);
  } else if (name == u"matrix") {
    if (!value.IsObject() || !value.GetObject()) return true;
    const CDoublePoint ref = GetCurrentReferencePointPos(-2);
    const CDoublePoint sc = m.GetScale();
    double a = m[0], b = m[1], c = m[3], d = m[4];
    double tx = (m[6] + ref.x * sc.x) / 20, ty = (m[7] + ref.y * sc.y) / 20;
    // Each variable already holds the current value and is replaced only if the object has that
    // member, so assigning an object with just tx moves the symbol along x and keeps the rest.
    auto take = [&](const char16_t* member, double& into) {
      CQJValue v;
      if (value.GetMemberInto(CString(member), v)) into = v.ToNumber();
    };
    take(u"a", a);
    take(u"b", b);
    take(u"c", c);
    take(u"d", d);
    take(u"tx", tx);
    take(u"ty", ty);
    CMatrix3 next(a, b, 0, c, d, 0, 0, 0, 1);
    // The reference point has to be offset by the scale of the new matrix, as a to d may have
    // changed it, so the translation can only be set once the axes are in place.
    const CDoublePoint nsc = next.GetScale();
    next.SetTranslation(CDoublePoint(tx * 20 - ref.x * nsc.x, ty * 20 - ref.y * nsc.y));
    SetMatrix(next);
  } else {
    // The refresh below is skipped for names passed on, so any redraw or modified flag for them is
    // left to the base class.
    return CSimpleSymbolObj::SetScriptProperty(name, value);
  }
  if (effect >= kRedraw) Invalidate();
  if (effect == kRedrawAndTrees) {
    // A symbol outside a document still takes the new value. Only the panels, the status and the
    // modified flag need a document root.
    if (IDocRoot* doc = GetDocObj() ? GetDocObj()->AsDocRoot() : nullptr) doc->RefreshPanels();
  }
  if (effect >= kStatus) {
    if (IDocRoot* doc = GetDocObj() ? GetDocObj()->AsDocRoot() : nullptr) {
      doc->RefreshStatus();
      doc->SetModifiedFlag(true);
    }
  }
  return true;
}
