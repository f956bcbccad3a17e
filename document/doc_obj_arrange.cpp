// The document's arrange operations: stacking order, align, distribute,
// same size and spacing, flips, rotations and the transform reset of the
// selected objects.
#include <algorithm>
#include <cmath>

#include "document/doc_obj.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"

namespace {

struct SPlaced {
  CSymbolObj* object;
  CDoubleRect bounds;
  // The object's reference point, in the parent's coordinates as the bounds.
  CDoublePoint point;
};

// An object's reference point in its own coordinates.
CDoublePoint OwnReferencePoint(CSymbolObj& o) { return o.GetReferencePointPos(o.GetReferencePointKind(), -2); }

std::vector<SPlaced> BoundsOf(const std::vector<CSymbolObj*>& objects) {
  std::vector<SPlaced> out;
  for (CSymbolObj* o : objects) {
    if (o->IsAudioObj()) continue;
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    out.push_back({o, b, o->GetPlacementMatrix().TransformPoint(OwnReferencePoint(*o))});
  }
  return out;
}

bool ByReferencePoint(CDocObj::AlignKind kind) {
  return kind == CDocObj::kAlignHReference || kind == CDocObj::kAlignVReference;
}

// An object's shown matrix changed by `linear` about the point `about` of
// its parent.
CMatrix3 MatrixAbout(CSymbolObj& o, const CMatrix3& linear, const CDoublePoint& about) {
  CMatrix3 m;
  o.GetMatrix(m);
  CMatrix3 to, back;
  to.SetTranslation(CDoublePoint() - about);
  back.SetTranslation(about);
  return m.Multiply(to).Multiply(linear).Multiply(back);
}

void TransformAbout(CSymbolObj& o, const CMatrix3& linear, const CDoublePoint& about) {
  o.SetMatrix(MatrixAbout(o, linear, about));
  o.ResetFrameMatrixCache();
  o.InvalidateBoundsCache();
  o.Invalidate();
}

// The same change made to a shape's own points (and its gradient and
// bitmap fills) instead: its placement stays.
bool ReshapeAbout(CSymbolObj& o, const CMatrix3& linear, const CDoublePoint& about) {
  auto* g = DYNAMIC_DOWNCAST(CGraphicObj, &o);
  if (!g || g->ArePropertiesReadonlyHere() || !g->GetOwnCore()) return false;
  CMatrix3 old;
  g->GetMatrix(old);
  CMatrix3 result;
  g->ApplyMatrixToShape(old, MatrixAbout(o, linear, about), result, true, false, false, true);
  g->ResetFrameMatrixCache();
  g->InvalidateBoundsCache();
  g->Invalidate();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stacking order

bool CDocObj::CanArrangeSelection(ArrangeKind kind) {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || !owner->HasSelection() || owner->IsReadonlyChildren() || owner->IsButtonObj()) return false;
  return kind == kBringForward || kind == kBringToFront ? owner->CanBringSelectionForward()
                                                        : owner->CanSendSelectionBackward();
}

bool CDocObj::ArrangeSelection(ArrangeKind kind) {
  if (!CanArrangeSelection(kind)) return false;
  CSymbolObj* owner = GetSelectionOwner();
  static const char16_t* const kLabels[] = {u"Send forward", u"Send to Front", u"Send Backward", u"Send to Back"};
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]));
  const int far = owner->GetChildCount() - int(owner->GetSelection().GetCount());
  switch (kind) {
    case kBringForward: return owner->BringSelectionForward(1);
    case kBringToFront: return owner->BringSelectionForward(far);
    case kSendBackward: return owner->SendSelectionBackward(1);
    case kSendToBack: return owner->SendSelectionBackward(far);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Align, distribute, size, space

int CDocObj::GetAlignTo() { return std::clamp(GetProfileInt(CString(u"Movie"), CString(u"AlignTo"), 0), 0, 3); }

void CDocObj::SetAlignTo(int to) { WriteProfileInt(CString(u"Movie"), CString(u"AlignTo"), std::clamp(to, 0, 3)); }

CDocObj::SizeBy CDocObj::GetAlignBy() {
  return GetProfileInt(CString(u"Movie"), CString(u"AlignBy"), kSizeByResizing) == kSizeByScaling ? kSizeByScaling
                                                                                                  : kSizeByResizing;
}

void CDocObj::SetAlignBy(SizeBy by) {
  if (by != GetAlignBy()) WriteProfileInt(CString(u"Movie"), CString(u"AlignBy"), by);
}

bool CDocObj::CanTransformSelection() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return false;
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  if (selected.empty()) return false;
  return std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return !s->IsReadonlyProperties(); });
}

bool CDocObj::CanConvertSelectionToButtons() {
  if (!CanTransformSelection()) return false;
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  return std::none_of(selected.begin(), selected.end(),
                      [](CSymbolObj* s) { return s->IsAudioObj() || s->ContainsButton(); });
}

bool CDocObj::CanAlignSelection(AlignKind kind) {
  if (!CanTransformSelection()) return false;
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // A sound among the selection has no place to move to: nothing arranges.
  if (std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsAudioObj(); })) return false;
  const size_t n = selected.size();
  const bool sameSize = kind >= kSameSize && kind <= kSameHeight;
  // Inside the symbol editor or a clip opened in place, the stage is not
  // in the coordinates the objects move in, and the parent is the clip
  // being edited (its own mask layer aside): only the same-size commands
  // keep their sense there.
  CSymbolObj* owner = GetSelectionOwner();
  const bool inClip = IsEditingSymbol() || (owner && !owner->IsSceneObj() && owner->IsExpanded());
  if (inClip && !sameSize) {
    const int to = GetAlignTo();
    auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, owner);
    if (to == 3 || (to == 2 && !(sprite && sprite->IsMasked()))) return false;
  }
  if (kind >= kDistributeLeft && kind <= kDistributeVReference) return n >= 2;
  if (kind == kSpaceHorizontally || kind == kSpaceVertically) return n >= 2;
  if (kind >= kSameSize && kind <= kSameHeight) return n >= 2;
  return n >= (GetAlignTo() >= 2 ? 1u : 2u);
}

bool CDocObj::AlignSelection(AlignKind kind) {
  if (!CanAlignSelection(kind)) return false;
  CSymbolObj* owner = GetSelectionOwner();
  // The selected objects in the order they were selected (the selection
  // list holds the latest at its head).
  std::vector<CSymbolObj*> inOrder;
  {
    const CPosList& selection = owner->GetSelection();
    for (POSITION p = selection.GetTailPosition(); p;) {
      const POSITION entry = p;
      selection.GetPrev(p);
      if (auto* o = DYNAMIC_DOWNCAST(CSymbolObj, owner->GetSelectedChildAt(entry))) inOrder.push_back(o);
    }
  }
  std::vector<SPlaced> items = BoundsOf(inOrder);
  if (items.empty()) return false;
  // Inside a masked clip opened in place (the one parent aligning keeps
  // there), the mask at the bottom of its stack.
  CSymbolObj* maskOfOpened = nullptr;
  if (auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, owner); sprite && sprite->IsMasked() && sprite->HasChildren() &&
                                                         (IsEditingSymbol() || sprite->IsExpanded()))
    maskOfOpened = DYNAMIC_DOWNCAST(CSymbolObj, sprite->GetChildAt(sprite->GetChildren().GetTailPosition()));
  // The reference rectangle.
  CDoubleRect ref = items.front().bounds;
  const int to = GetAlignTo();
  if (kind >= kSameSize && kind <= kSameHeight) {
    // The first object selected gives its size, whatever the align target
    // (the selection list holds the latest selected at its head).
    CDorvoObj* first = owner->GetSelectedChildAt(owner->GetSelection().GetTailPosition());
    for (const SPlaced& p : items)
      if (p.object == first) ref = p.bounds;
  } else if (to == 0 || kind >= kSpaceHorizontally || (to == 1 && kind >= kDistributeLeft)) {
    for (const SPlaced& p : items) ref.UnionWith(p.bounds);
  } else if (to == 1) {
    CDorvoObj* last = owner->GetSelectedChildAt(owner->GetSelection().GetHeadPosition());
    for (const SPlaced& p : items)
      if (p.object == last) ref = p.bounds;
  } else if (to == 2 && maskOfOpened) {
    // A masked clip opened for editing: its mask is the parent's area.
    maskOfOpened->GetBoundsInParent(ref, nullptr, true);
  } else if (to == 2 && !owner->IsSceneObj()) {
    owner->GetBoundsInParent(ref, nullptr, false);
    CMatrix3 m = owner->GetPlacementMatrix();
    ref = m.GetInverse().TransformRect(ref);
  } else {
    ref = CDoubleRect(0, 0, m_stageWidth * 20, m_stageHeight * 20);
  }
  // By reference point the reference is a point: the middle of the
  // selection's reference points, the last selected object's, the parent's
  // own (the stage's centre for a scene) or the stage's centre.
  CDoublePoint refPoint = ref.CenterPoint();
  if (ByReferencePoint(kind)) {
    if (to == 0) {
      CDoublePoint low = items.front().point, high = low;
      for (const SPlaced& p : items) {
        low = CDoublePoint(std::min(low.x, p.point.x), std::min(low.y, p.point.y));
        high = CDoublePoint(std::max(high.x, p.point.x), std::max(high.y, p.point.y));
      }
      refPoint = CDoublePoint((low.x + high.x) / 2, (low.y + high.y) / 2);
    } else if (to == 1) {
      CDorvoObj* last = owner->GetSelectedChildAt(owner->GetSelection().GetHeadPosition());
      refPoint = items.front().point;
      for (const SPlaced& p : items)
        if (p.object == last) refPoint = p.point;
    } else if (to == 2 && maskOfOpened) {
      refPoint = maskOfOpened->GetPlacementMatrix().TransformPoint(OwnReferencePoint(*maskOfOpened));
    } else if (to == 2 && !owner->IsSceneObj()) {
      refPoint = OwnReferencePoint(*owner);
    } else {
      refPoint = CDoublePoint(m_stageWidth * 10, m_stageHeight * 10);
    }
  }

  CDocEditGroup group(this);
  RecordCommandState(CString(u"Set align within ") + owner->GetNameOrTypeName());
  auto move = [](SPlaced& p, double dx, double dy) {
    if (std::abs(dx) < 1e-9 && std::abs(dy) < 1e-9) return;
    p.object->OffsetWithEffects(CDoublePoint(dx, dy));
    p.object->ResetFrameMatrixCache();
    p.object->InvalidateBoundsCache();
    p.object->Invalidate();
  };
  // In key order; of two equal keys the later selected comes first.
  auto orderByKey = [&](auto key) {
    std::vector<SPlaced> ordered;
    for (const SPlaced& p : items) {
      auto at = std::find_if(ordered.begin(), ordered.end(), [&](const SPlaced& q) { return !(key(q) < key(p)); });
      ordered.insert(at, p);
    }
    items = std::move(ordered);
  };
  // `lowEdge` and `highEdge` give where the first and the last object's key
  // sit when they end flush with the reference area (parent or stage).
  auto distribute = [&](auto key, bool horizontal, auto lowEdge, auto highEdge) {
    orderByKey(key);
    double low = key(items.front()), high = key(items.back());
    if (to >= 2) {
      low = lowEdge(items.front().bounds);
      high = highEdge(items.back().bounds);
    }
    const double step = (high - low) / double(std::max<size_t>(1, items.size() - 1));
    for (size_t i = 0; i < items.size(); ++i) {
      const double d = low + step * double(i) - key(items[i]);
      move(items[i], horizontal ? d : 0, horizontal ? 0 : d);
    }
  };
  auto width = [](const CDoubleRect& b) { return b.right - b.left; };
  auto height = [](const CDoubleRect& b) { return b.bottom - b.top; };
  auto refLeft = [&](const CDoubleRect&) { return ref.left; };
  auto refRight = [&](const CDoubleRect&) { return ref.right; };
  auto refTop = [&](const CDoubleRect&) { return ref.top; };
  auto refBottom = [&](const CDoubleRect&) { return ref.bottom; };
  auto space = [&](bool horizontal) {
    auto lo = [&](const CDoubleRect& r) { return horizontal ? r.left : r.top; };
    auto hi = [&](const CDoubleRect& r) { return horizontal ? r.right : r.bottom; };
    orderByKey([&](const SPlaced& p) { return lo(p.bounds); });
    double total = 0;
    for (const SPlaced& p : items) total += hi(p.bounds) - lo(p.bounds);
    const double gap = (hi(ref) - lo(ref) - total) / double(std::max<size_t>(1, items.size() - 1));
    double at = lo(ref);
    for (SPlaced& p : items) {
      const double d = at - lo(p.bounds);
      move(p, horizontal ? d : 0, horizontal ? 0 : d);
      at += hi(p.bounds) - lo(p.bounds) + gap;
    }
  };
  auto resize = [&](bool width, bool height) {
    const double w = ref.right - ref.left, h = ref.bottom - ref.top;
    const bool reshape = GetAlignBy() == kSizeByResizing;
    for (SPlaced& p : items) {
      // An axis without extent keeps its scale (no factor, and the matrix
      // stays invertible).
      const double pw = p.bounds.right - p.bounds.left, ph = p.bounds.bottom - p.bounds.top;
      const double fx = width && pw > 1e-9 ? w / pw : 1, fy = height && ph > 1e-9 ? h / ph : 1;
      if (std::abs(fx - 1) < 1e-12 && std::abs(fy - 1) < 1e-12) continue;
      // Either way the object's origin, its reference point, stays where
      // it is. Resizing changes a shape's own points and keeps its
      // placement; a text is scaled either way, other objects keep their
      // size.
      CSymbolObj& o = *p.object;
      auto* g = DYNAMIC_DOWNCAST(CGraphicObj, &o);
      if (reshape && !o.IsTextObj()) {
        if (g && !g->ArePropertiesReadonlyHere()) g->ScaleContentBy(fx, fy);
        continue;
      }
      CMatrix3 m;
      o.GetMatrix(m);
      const CDoublePoint scale = m.GetScale();
      m.SetScale(scale.x * fx, scale.y * fy);
      o.SetMatrix(m);
      o.ResetFrameMatrixCache();
      o.InvalidateBoundsCache();
      // A text's origin need not be its reference point.
      const CDoublePoint moved = o.GetPlacementMatrix().TransformPoint(OwnReferencePoint(o));
      if (!moved.IsNear(p.point, 1e-9)) o.OffsetWithEffects(p.point - moved);
      o.ResetFrameMatrixCache();
      o.InvalidateBoundsCache();
      o.Invalidate();
    }
  };
  switch (kind) {
    case kAlignLeft: for (SPlaced& p : items) move(p, ref.left - p.bounds.left, 0); break;
    case kAlignRight: for (SPlaced& p : items) move(p, ref.right - p.bounds.right, 0); break;
    case kAlignTop: for (SPlaced& p : items) move(p, 0, ref.top - p.bounds.top); break;
    case kAlignBottom: for (SPlaced& p : items) move(p, 0, ref.bottom - p.bounds.bottom); break;
    case kAlignHCenter:
      for (SPlaced& p : items) move(p, ref.CenterPoint().x - p.bounds.CenterPoint().x, 0);
      break;
    case kAlignVCenter:
      for (SPlaced& p : items) move(p, 0, ref.CenterPoint().y - p.bounds.CenterPoint().y);
      break;
    case kAlignHReference: for (SPlaced& p : items) move(p, refPoint.x - p.point.x, 0); break;
    case kAlignVReference: for (SPlaced& p : items) move(p, 0, refPoint.y - p.point.y); break;
    case kDistributeLeft:
      distribute([](const SPlaced& p) { return p.bounds.left; }, true, refLeft,
                 [&](const CDoubleRect& b) { return ref.right - width(b); });
      break;
    case kDistributeRight:
      distribute([](const SPlaced& p) { return p.bounds.right; }, true,
                 [&](const CDoubleRect& b) { return ref.left + width(b); }, refRight);
      break;
    case kDistributeTop:
      distribute([](const SPlaced& p) { return p.bounds.top; }, false, refTop,
                 [&](const CDoubleRect& b) { return ref.bottom - height(b); });
      break;
    case kDistributeBottom:
      distribute([](const SPlaced& p) { return p.bounds.bottom; }, false,
                 [&](const CDoubleRect& b) { return ref.top + height(b); }, refBottom);
      break;
    case kDistributeHCenter:
      distribute([](const SPlaced& p) { return p.bounds.CenterPoint().x; }, true,
                 [&](const CDoubleRect& b) { return ref.left + width(b) / 2; },
                 [&](const CDoubleRect& b) { return ref.right - width(b) / 2; });
      break;
    case kDistributeVCenter:
      distribute([](const SPlaced& p) { return p.bounds.CenterPoint().y; }, false,
                 [&](const CDoubleRect& b) { return ref.top + height(b) / 2; },
                 [&](const CDoubleRect& b) { return ref.bottom - height(b) / 2; });
      break;
    case kDistributeHReference:
      distribute([](const SPlaced& p) { return p.point.x; }, true, refLeft, refRight);
      break;
    case kDistributeVReference:
      distribute([](const SPlaced& p) { return p.point.y; }, false, refTop, refBottom);
      break;
    case kSameSize: resize(true, true); break;
    case kSameWidth: resize(true, false); break;
    case kSameHeight: resize(false, true); break;
    case kSpaceHorizontally: space(true); break;
    case kSpaceVertically: space(false); break;
  }
  owner->InvalidateBoundsCache();
  return true;
}

// ---------------------------------------------------------------------------
// Flip, rotate, reset

bool CDocObj::CanReshapeTransform() {
  if (!CanEditCurrentTimeline()) return false;
  CSymbolObj* symbol = GetCurrentTimelineSymbol();
  return symbol && !symbol->ArePropertiesReadonlyHere() && symbol != GetFirstSelectedChild();
}

bool CDocObj::TransformSelectionAbout(const CMatrix3& linear, const CString& label, bool reshape) {
  if (reshape ? !CanReshapeTransform() : !CanTransformSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  RecordCommandState(label + owner->GetNameOrTypeName());
  // Shapes are reshaped where asked; every other object (and a shape that
  // may not be changed here) turns through its placement.
  for (SPlaced& p : BoundsOf(GetSelectedObjects()))
    if (!(reshape && ReshapeAbout(*p.object, linear, p.bounds.CenterPoint())))
      TransformAbout(*p.object, linear, p.bounds.CenterPoint());
  return true;
}

bool CDocObj::FlipSelection(bool horizontal, bool reshape) {
  const CMatrix3 flip(horizontal ? -1 : 1, 0, 0, 0, horizontal ? 1 : -1, 0, 0, 0, 1);
  return TransformSelectionAbout(flip, CString(u"Flip within "), reshape);
}

bool CDocObj::RotateSelection(double degrees, bool reshape) {
  const double a = degrees * M_PI / 180.0;
  // Quarter turns are exact.
  double c = std::cos(a), s = std::sin(a);
  if (std::abs(c) < 1e-12) c = 0;
  if (std::abs(s) < 1e-12) s = 0;
  const CMatrix3 turn(c, s, 0, -s, c, 0, 0, 0, 1);
  return TransformSelectionAbout(turn, CString(u"Rotate within "), reshape);
}

bool CDocObj::ResetSelectionTransform(int mode) {
  if (!CanTransformSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  CDocEditGroup group(this);
  RecordCommandState((selected.size() == 1 ? CString(u"Reset transform for ") + selected.front()->GetNameOrTypeName()
                                           : CString(u"Reset transform within ") + owner->GetNameOrTypeName()));
  for (CSymbolObj* o : selected) {
    if (o->IsReadonlyProperties()) continue;
    CMatrix3 m;
    o->GetMatrix(m);
    CDoubleRect before;
    o->GetBoundsInParent(before, nullptr, true);
    const CDoublePoint scale = m.GetScale();
    CMatrix3 next;
    if (mode == 0) {
      next.SetTranslation(m.GetTranslation());
    } else {
      const CDoublePoint rotation = m.GetRotation();
      const double s = mode == 1 ? scale.x : scale.y;
      next.SetAffine(m.GetTranslation().x, m.GetTranslation().y, s, s, rotation.x, rotation.y);
    }
    o->SetMatrix(next);
    o->ResetFrameMatrixCache();
    o->InvalidateBoundsCache();
    // The object keeps its centre where it was.
    CDoubleRect after;
    o->GetBoundsInParent(after, nullptr, true);
    o->OffsetWithEffects(before.CenterPoint() - after.CenterPoint());
    o->Invalidate();
  }
  return true;
}

namespace transform_as_group {

namespace {

const char16_t kSection[] = u"Options";
const char16_t kEntry[] = u"TransformAsGroup";

int& Cached() {
  static int value = -1;  // not read yet
  return value;
}

}  // namespace

bool IsEnabled() {
  int& v = Cached();
  if (v < 0) v = GetProfileInt(CString(kSection), CString(kEntry), 1) != 0 ? 1 : 0;
  return v != 0;
}

void SetEnabled(bool on) {
  if (IsEnabled() == on) return;
  Cached() = on ? 1 : 0;
  WriteProfileInt(CString(kSection), CString(kEntry), on ? 1 : 0);
}

}  // namespace transform_as_group
