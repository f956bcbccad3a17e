// The geometry of symbols: matrix chains to the stage and the view,
// reference and transformation points, bounds in every space, outlines,
// handles and hit tests, and moving symbols so that one of their points
// lands on a position.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "model/cached_options.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/doc_root.h"
#include "model/guide_line.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/canvas.h"

namespace {

CDoublePoint RoundToHalf(const CDoublePoint& p) {
  return {std::floor(p.x * 2 + 0.5) / 2, std::floor(p.y * 2 + 0.5) / 2};
}

CPoint ToIntPoint(const CDoublePoint& p) { return p.ToPoint(); }

// A point inside the quadrilateral of four points (any winding).
bool PointInQuad(const CDoublePoint* q, const CDoublePoint& p) {
  bool inside = false;
  // j trails i by one and starts at 3, so the closing edge from the last corner back to the first
  // is tested too.
  for (int i = 0, j = 3; i < 4; j = i++) {
    // An edge counts when one end lies above the point and the other does not, so a corner at
    // exactly the point's height is counted for one side alone. The same test rules out horizontal
    // edges, which keeps the division below from dividing by zero. Each crossing to the right of
    // the point flips the result.
    if ((q[i].y > p.y) != (q[j].y > p.y) &&
        p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

// Kind k is entry k - 1, row by row: 1 is topLeft, 5 is center and 9 is bottomRight. The order
// must stay, because the kinds index this table.
const char16_t* const kGridNames[] = {u"topLeft", u"top",        u"topRight", u"left",       u"center",
                                      u"right",   u"bottomLeft", u"bottom",   u"bottomRight"};

// The grid kind of a name (compared without regard to case), tried from 9
// down to 1; 0 for an unknown name.
int GridKindByName(const CString& name) {
  for (int k = 9; k >= 1; --k) {
    if (name.CompareNoCase(CString(kGridNames[k - 1])) == 0) return k;
  }
  return 0;
}

// Gives null for a null object, for one that belongs to no document object, and for a document
// object that is no document root; callers test the result before using it.
IDocRoot* GeometryDocOf(const CDorvoObj* o) {
  CDorvoObj* root = o ? o->GetDocObj() : nullptr;
  return root ? root->AsDocRoot() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Matrix chains

namespace {

// out := out x m; a factor that is exactly the identity is skipped (most
// scenes, groups and the unzoomed view are), as its product would change
// neither the values nor the turns that out carries.
bool IsExactIdentity(const CMatrix3& m) {
  const double* v = m.Values();
  // The translation first: that is where most placed objects differ.
  if (v[6] != 0 || v[7] != 0 || v[0] != 1 || v[4] != 1 || v[8] != 1 || v[1] != 0 || v[2] != 0 || v[3] != 0 ||
      v[5] != 0) {
    return false;
  }
  // Without a valid rotation cache there are no recorded turns to lose, so the values alone
  // decide.
  if (!(m.GetCacheFlags() & CMatrix3::kRotationValid)) return true;
  const CDoublePoint turns = m.GetRotation();
  // The turns of an identity are 0 and 90. A matrix with identity values but other recorded turns,
  // a full circle for instance, is no identity here, since skipping it would drop those turns from
  // the product.
  return turns.x == 0 && turns.y == 90;
}

void Concat(CMatrix3& out, const CMatrix3& m) {
  if (!IsExactIdentity(m)) out *= m;
}

// How one factor of a values-only chain left the product.
enum class ValuesStep { kSkipped, kDone, kNeedsFull };

// Looks at the nine values alone, unlike IsExactIdentity, because a plain array carries no turns.
bool IsIdentityValues(const double* a) {
  return a[0] == 1 && a[4] == 1 && a[8] == 1 && a[1] == 0 && a[2] == 0 && a[3] == 0 && a[5] == 0 && a[6] == 0 &&
         a[7] == 0;
}

// a := a x m for callers that only map points: the same values as Concat,
// without the turns that a full product carries (working them out takes
// most of the time of a chain). A factor that scales both axes to nothing
// needs the full product, which sets such values its own way: then a is
// left as it was and kNeedsFull says so. aIsIdentity: the caller knows
// that a holds the identity's values.
ValuesStep ConcatValueArray(double a[9], const CMatrix3& m, bool aIsIdentity = false) {
  if (IsExactIdentity(m)) return ValuesStep::kSkipped;
  const double* v = m.Values();
  const double tol = kGeomTolerance;
  // The four linear entries are tried first, so the scale is asked for only when all of them are
  // near zero.
  const bool scaled = !IsNearZero(v[0], tol) || !IsNearZero(v[1], tol) || !IsNearZero(v[3], tol) ||
                      !IsNearZero(v[4], tol);
  if (!scaled) {
    const CDoublePoint scale = m.GetScale();
    if (IsNearZero(scale.x) && IsNearZero(scale.y)) return ValuesStep::kNeedsFull;
  }
  // Onto the identity (the first factor of every chain) the sum of each
  // entry is the factor's entry, a zero being positive: the same to the bit
  // while no entry is infinite or not a number (0 times those is not 0).
  // x - x is 0 for every finite x and not a number otherwise, so one sum
  // tells whether all nine are finite.
  if (aIsIdentity || IsIdentityValues(a)) {
    double r[9];
    double spread = 0;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) {
      // Adding 0.0 turns a negative zero into a positive one, which is what the summing loop below
      // yields by starting from 0.
      r[i] = v[i] + 0.0;
      spread += v[i] - v[i];
    }
    if (spread == 0) {
      std::copy(r, r + 9, a);
      return ValuesStep::kDone;
    }
  }
  // The product as the full one forms it, term by term in the same order.
  double r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += a[3 * i + k] * v[3 * k + j];
      r[3 * i + j] = sum;
    }
  }
  // The product is built in r first because every row of a is read three times while its own row
  // of the result is formed.
  std::copy(r, r + 9, a);
  return ValuesStep::kDone;
}

// The work is done on a copy of the values, so when the full product turns out to be needed, out
// still holds the product before m and can be multiplied by it.
void ConcatValues(CMatrix3& out, const CMatrix3& m) {
  double a[9];
  std::copy(out.Values(), out.Values() + 9, a);
  switch (ConcatValueArray(a, m)) {
    case ValuesStep::kSkipped:
      return;
    case ValuesStep::kNeedsFull:
      out *= m;
      return;
    case ValuesStep::kDone:
      out.SetFromArray(a);
      return;
  }
}

// The factors of the chain above one parent, kept while a hit test tries
// the parent's children one after another: every child's chain goes on
// through the same parents, whose matrices a hit test does not change.
// The factors are applied one by one as the walk would, so the products
// are the same to the last bit.
struct ParentChainScope {
  // Scopes form a stack through outer: a nested search puts its own scope on top and the
  // destructor brings the previous one back. They must therefore end in the reverse order of their
  // making, as locals do.
  explicit ParentChainScope(const CDorvoObj* p) : parent(p), outer(current) { current = this; }
  ~ParentChainScope() { current = outer; }
  // A copy's destructor would reset current a second time, so copying is barred.
  ParentChainScope(const ParentChainScope&) = delete;
  ParentChainScope& operator=(const ParentChainScope&) = delete;

  // The factors hold for the arguments stored beside them. WalkMatrixChain compares these before
  // using the list and refills it when one differs.
  struct Chain {
    bool known = false;
    bool includeDocumentLevel = false;
    bool stopAtOpenSprite = false;
    const IDocRoot* doc = nullptr;
    const CDorvoObj* openSprite = nullptr;
    std::vector<CMatrix3> factors;
  };
  // The chain from the parent on, by whether a pending transform may still
  // be used.
  Chain chains[2];
  const CDorvoObj* parent;
  ParentChainScope* outer;
  // One stack per thread, so a search on one thread does not see the scope of another.
  static thread_local ParentChainScope* current;
};

thread_local ParentChainScope* ParentChainScope::current = nullptr;

// The sinks that WalkMatrixChain hands the factors of a chain to, in order.
struct ProductSink {
  CMatrix3& out;
  void operator()(const CMatrix3& m) { Concat(out, m); }
};

struct ValuesSink {
  CMatrix3& out;
  void operator()(const CMatrix3& m) { ConcatValues(out, m); }
};

// The values-only product in a plain array, as ValuesSink would leave them
// in its matrix, without a matrix made or reset at each step. It takes no
// more factors after one that needs the full product: the caller then
// works the chain out again with ValuesSink.
struct ValueArraySink {
  // Starts as the identity. While changed is false the array still holds it, which lets the first
  // real factor be copied in instead of multiplied.
  double v[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool changed = false;
  bool needsFull = false;
  void operator()(const CMatrix3& m) {
    // Once a factor has asked for the full product the array is no longer a usable result, so the
    // rest of the chain is let pass unread.
    if (needsFull) return;
    switch (ConcatValueArray(v, m, !changed)) {
      case ValuesStep::kSkipped:
        break;
      case ValuesStep::kDone:
        changed = true;
        break;
      case ValuesStep::kNeedsFull:
        needsFull = true;
        break;
    }
  }
};

// Both products skip a factor that is exactly the identity, so the kept
// chain leaves them out once instead of each child testing them again.
struct ListSink {
  // The list holds copies, as the matrices handed over are locals of the walk and end with each
  // step.
  std::vector<CMatrix3>& list;
  void operator()(const CMatrix3& m) {
    if (!IsExactIdentity(m)) list.push_back(m);
  }
};

// Walks the matrix chain from `object` up, handing each factor to `sink`
// in order: the object's own matrix (or its pending transform), its
// parents', and the document's view matrix at the top or at the open
// movie clip. self: the object itself when the caller knows it is a
// symbol (it then need not be looked up again).
template <class Sink>
void WalkMatrixChain(const CDorvoObj* object, bool includeDocumentLevel, bool stopAtOpenSprite,
                     bool usePendingTransform, IDocRoot* doc, const CDorvoObj* openSprite, bool useScope,
                     Sink& sink, const CSymbolObj* self = nullptr) {
  ParentChainScope* scope = useScope ? ParentChainScope::current : nullptr;
  const CDorvoObj* cur = object;
  while (cur) {
    if (scope && cur == scope->parent) {
      ParentChainScope::Chain& chain = scope->chains[usePendingTransform ? 1 : 0];
      // The kept list answers one set of arguments. A call that differs in the document level, the
      // stop at the open sprite, the document or the sprite itself collects the factors again.
      if (!chain.known || chain.includeDocumentLevel != includeDocumentLevel ||
          chain.stopAtOpenSprite != stopAtOpenSprite || chain.doc != doc || chain.openSprite != openSprite) {
        chain.factors.clear();
        ListSink collect{chain.factors};
        // The scope is switched off for this inner walk. With it on, the walk would meet the same
        // parent at once, find its chain still unknown and call itself without end.
        WalkMatrixChain(cur, includeDocumentLevel, stopAtOpenSprite, usePendingTransform, doc, openSprite, false,
                        collect);
        chain.known = true;
        chain.includeDocumentLevel = includeDocumentLevel;
        chain.stopAtOpenSprite = stopAtOpenSprite;
        chain.doc = doc;
        chain.openSprite = openSprite;
      }
      // The list reaches to the end of the chain, so nothing remains to be walked after it.
      for (const CMatrix3& m : chain.factors) sink(m);
      return;
    }
    // The open sprite's own matrix is left out: its inside is what is being shown, so the view
    // matrix takes its place when the document level is wanted. A null openSprite matches nothing,
    // and the walk then goes on to the top.
    if (stopAtOpenSprite && cur == openSprite) {
      if (includeDocumentLevel && doc) {
        CMatrix3 view;
        doc->GetViewMatrix(view);
        sink(view);
      }
      return;
    }
    const CSymbolObj* symbol = nullptr;
    // The cast is needed only while a pending transform may still be used; otherwise symbol stays
    // null and the object's ordinary matrix is taken.
    if (usePendingTransform) symbol = cur == object && self ? self : DYNAMIC_DOWNCAST(CSymbolObj, cur);
    if (symbol && symbol->IsPendingTransformInUse()) {
      sink(symbol->GetPendingTransform());
      // One pending transform at most enters a chain, that of the nearest symbol which has one.
      // The ancestors above it give their ordinary matrices, and a scope met later is read from
      // its other list.
      usePendingTransform = false;
    } else if (cur->IsDocObj() && doc) {
      CMatrix3 view;
      doc->GetViewMatrix(view);
      sink(view);
    } else {
      CMatrix3 m;
      cur->GetMatrix(m);
      sink(m);
    }
    CDorvoObj* parent = cur->GetParentObj();
    if (!includeDocumentLevel) {
      // Without the document level the walk ends below the topmost object. For a symbol in a scene
      // in a parentless root, the symbol's and the scene's matrices are handed over and the root's
      // is not.
      if (!parent || !parent->GetParentObj()) return;
    }
    if (!parent) return;
    cur = parent;
  }
}

// The document and the open movie clip that an object's chain ends at.
IDocRoot* ChainEnds(const CDorvoObj* object, CDorvoObj*& openSprite) {
  // Cleared first, so the caller gets null when there is no document or when the open timeline is
  // not a sprite.
  openSprite = nullptr;
  CDorvoObj* root = object->GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (doc) {
    CDorvoObj* open = doc->GetCurrentTimelineOpen();
    if (open && open->IsSpriteObj()) openSprite = open;
  }
  return doc;
}

// The product of an object's matrix chain; valuesOnly for callers that
// only map points (the turns are then not carried).
CMatrix3& AccumulateMatrix(const CDorvoObj* object, CMatrix3& out, bool includeDocumentLevel, bool stopAtOpenSprite,
                           bool usePendingTransform, bool valuesOnly = false) {
  // Set before the null test, so a null object yields the identity rather than whatever out held.
  out.SetIdentity();
  if (!object) return out;
  CDorvoObj* openSprite = nullptr;
  IDocRoot* doc = ChainEnds(object, openSprite);
  if (valuesOnly) {
    ValueArraySink values;
    WalkMatrixChain(object, includeDocumentLevel, stopAtOpenSprite, usePendingTransform, doc, openSprite, true,
                    values);
    if (!values.needsFull) {
      // When no factor changed the array, out keeps the identity it was given above.
      if (values.changed) out.SetFromArray(values.v);
      return out;
    }
    // The first walk did not touch out, so this second one starts from the identity again.
    ValuesSink sink{out};
    WalkMatrixChain(object, includeDocumentLevel, stopAtOpenSprite, usePendingTransform, doc, openSprite, true, sink);
    return out;
  }
  ProductSink sink{out};
  WalkMatrixChain(object, includeDocumentLevel, stopAtOpenSprite, usePendingTransform, doc, openSprite, true, sink);
  return out;
}

// The values that AccumulateMatrix(valuesOnly) gives a symbol's chain to
// the view, in a plain array, for callers that map many points (a hit
// test maps four for each child it tries).
void ViewChainValues(const CSymbolObj* symbol, bool usePendingTransform, double out[9]) {
  // The symbol must not be null: ChainEnds reads it at once. It is also passed on as self, which
  // saves the walk a cast at its first step.
  CDorvoObj* openSprite = nullptr;
  IDocRoot* doc = ChainEnds(symbol, openSprite);
  ValueArraySink values;
  WalkMatrixChain(symbol, true, true, usePendingTransform, doc, openSprite, true, values, symbol);
  if (values.needsFull) {
    // As AccumulateMatrix(valuesOnly) does then: the chain again, each
    // factor through the matrix product.
    CMatrix3 m;
    ValuesSink sink{m};
    WalkMatrixChain(symbol, true, true, usePendingTransform, doc, openSprite, true, sink, symbol);
    std::copy(m.Values(), m.Values() + 9, out);
    return;
  }
  std::copy(values.v, values.v + 9, out);
}

// What CMatrix3::TransformPoint gives for the matrix of these values.
CDoublePoint MapPoint(const double v[9], const CDoublePoint& p) {
  // An undefined point stays undefined instead of being turned into ordinary numbers.
  if (p.IsUndefined()) return p;
  // The point is a row vector times the matrix, with the translation in entries 6 and 7. With a
  // scale of 2 and a translation of (100, 0), the point (10, 5) goes to (120, 10).
  return {v[0] * p.x + v[3] * p.y + v[6], v[1] * p.x + v[4] * p.y + v[7]};
}

}  // namespace

// The last entry of the pending matrix doubles as the flag. A usable transform has 1 there, so a
// value near zero means that no drag transform is set.
bool CSymbolObj::IsPendingTransformInUse() const { return !IsNearZero(m_pendingTransform[8]); }

// Stage space leaves out the view matrix and ignores a pending transform, so a drag in progress
// does not show in the result.
CMatrix3& CSymbolObj::GetStageMatrix(CMatrix3& out, bool stopAtOpenSprite) {
  return AccumulateMatrix(this, out, false, stopAtOpenSprite, false);
}

// View space includes the document's view matrix and ends at the open sprite, so what is drawn
// inside an opened clip maps straight to the view.
CMatrix3& CSymbolObj::GetViewMatrix(CMatrix3& out, bool usePendingTransform) {
  return AccumulateMatrix(this, out, true, true, usePendingTransform);
}

// Tries the symbol parent first, then the document's view, then the identity. The parent's pending
// transform is left out on purpose of the false argument, so this gives the frame in which the
// symbol's own pending transform is applied.
CMatrix3& CSymbolObj::GetParentViewMatrix(CMatrix3& out) {
  if (CSymbolObj* parent = GetParentSymbol()) return parent->GetViewMatrix(out, false);
  if (IDocRoot* doc = GeometryDocOf(this)) {
    doc->GetViewMatrix(out);
    return out;
  }
  out.SetIdentity();
  return out;
}

CDoublePoint CSymbolObj::GetOriginOnStage() {
  CMatrix3 m;
  AccumulateMatrix(this, m, false, true, false);
  // Internal coordinates are twentieths of a pixel, so an origin at (400, 200) comes out as (20,
  // 10) pixels.
  return m.TransformPoint(CDoublePoint()) / 20.0;
}

CColorTransform& CSymbolObj::AccumulateColorTransform(CDorvoObj* object, CColorTransform& out,
                                                      bool stopAtOpenSprite) {
  out.SetIdentity();
  IDocRoot* doc = GeometryDocOf(object);
  CDorvoObj* open = doc ? doc->GetCurrentTimelineOpen() : nullptr;
  // Goes from the object outwards, its own colour first and the ancestors' after it. The scene
  // ends the walk without contributing, and so does the open sprite when asked for.
  for (CDorvoObj* o = object; o && !o->IsSceneObj(); o = o->GetParentObj()) {
    if (stopAtOpenSprite && o == open && o->IsSpriteObj()) break;
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) {
      CColorTransform cx;
      s->GetDisplayColorTransform(cx);
      out.Concat(cx);
    }
  }
  return out;
}

CDoublePoint CSymbolObj::GetPlacementTranslation() const { return GetPlacementMatrix().GetTranslation(); }

void CSymbolObj::SetPlacementTranslation(const CDoublePoint& p) {
  // An undefined position leaves the placement as it was.
  if (p.IsUndefined()) return;
  CMatrix3 m = GetPlacementMatrix();
  m.SetTranslation(p);
  SetPlacementMatrix(m);
}

CDoublePoint CSymbolObj::TransformByMatrix(const CDoublePoint& p) const {
  CMatrix3 m;
  GetMatrix(m);
  return m.TransformPoint(p);
}

CDoublePoint CSymbolObj::TransformByPlacement(const CDoublePoint& p) const { return GetPlacementMatrix().TransformPoint(p); }

// The position is where the registration offset lands in the parent, which differs from the
// placement's translation whenever that offset is not zero.
CDoublePoint CSymbolObj::GetPositionInParent() const { return TransformByPlacement(GetRegistrationOffset()); }

// A first effect overrides the placement: its start position is where the motion begins.
CDoublePoint CSymbolObj::GetMotionStartPoint() const {
  if (CEffectObj* first = m_effects->GetFirstEffect()) return first->GetStartPosition();
  return GetPositionInParent();
}

// With a view point, that point is mapped back into the symbol's own coordinates. Without one, a
// timeline object takes the document's default insertion point, and anything else gets the origin.
CDoublePoint CSymbolObj::GetLocalPoint(const CDoublePoint* viewPoint) {
  CDoublePoint p;
  if (!viewPoint) {
    IDocRoot* doc = GeometryDocOf(this);
    if (!IsTimelineObj() || !doc || !doc->GetDefaultInsertionPoint(p)) return {};
  } else {
    CMatrix3 m;
    p = GetViewMatrix(m, false).InverseTransformPoint(*viewPoint);
  }
  // The inverse mapping can leave tiny remainders such as 1e-12, which are turned into exact
  // zeros.
  if (IsNearZero(p.x)) p.x = 0;
  if (IsNearZero(p.y)) p.y = 0;
  return p;
}

void CSymbolObj::DrawToMetafile(CCanvas& dc, int option) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    // A child list that held the symbol itself would recurse without end, so the walk stops there.
    // The other child walks that make this test do so for the same reason.
    if (c == this) break;
    if (c) c->DrawToMetafile(dc, option);
  }
}

// ---------------------------------------------------------------------------
// Reference and transformation points

int CSymbolObj::GetReferencePointKind() const {
  // This is the kind in effect, which can differ from the stored m_refKind. Kind 0 is a fixed
  // point in own coordinates, 1 to 9 are grid points of the bounds, and 10 is an offset from their
  // centre.
  if (IsSymbolEditor()) return 0;
  if (IsSpriteObj() && !IsEmptyForBounds()) {
    IDocRoot* doc = GeometryDocOf(this);
    if (doc && doc->GetExportSubject() && doc->IsEditingInContext()) return 0;
  }
  return m_refKind;
}

void CSymbolObj::SetReferencePointOffset(const CDoublePoint& offset) { m_refOffset = RoundToHalf(offset); }

// Follows the same exception as the reference point's kind, but for empty sprites as well and with
// no special case for a symbol editor.
int CSymbolObj::GetTransformationPointKind() const {
  if (IsSpriteObj()) {
    IDocRoot* doc = GeometryDocOf(this);
    if (doc && doc->GetExportSubject() && doc->IsEditingInContext()) return 0;
  }
  return m_transformKind;
}

void CSymbolObj::StoreTransformationPointOffset(const CDoublePoint& p) { m_transformOffset = RoundToHalf(p); }

// The stored offset is read in two ways. With bounds from (0, 0) to (200, 100) and an offset of
// (10, 0), kind 0 gives (10, 0) itself, while kind 10 adds the centre and gives (110, 50). Grid
// kinds ignore the offset.
CDoublePoint CSymbolObj::ResolveTransformationPoint(int kind, const CDoubleRect& bounds) const {
  if (kind == 0) return m_transformOffset;
  if (kind == 10) return m_transformOffset + bounds.CenterPoint();
  return GetRectReferencePoint(kind, bounds);
}

CDoublePoint CSymbolObj::GetTransformationPointOfKind(int kind) {
  // Kind 0 does not depend on the bounds, so it is answered before they are worked out.
  if (kind == 0) return m_transformOffset;
  return ResolveTransformationPoint(kind, GetBoundsRect(nullptr, true, false, -2));
}

// Turns both points into offsets from the centre without moving them. The centre and both points
// are read before any field is written, because the points are resolved through the very kinds and
// offsets that change below.
void CSymbolObj::MakePointsCustom() {
  const CDoublePoint centre = GetBoundsRect(nullptr, true, false, -2).CenterPoint();
  const CDoublePoint transformation = GetCurrentTransformationPoint();
  const CDoublePoint reference = GetCurrentReferencePointPos(-2);
  m_transformKind = 10;
  m_transformOffset = transformation - centre;
  m_refKind = 10;
  SetReferencePointOffset(reference - centre);
}

void CSymbolObj::SetTransformationPointKind(int kind) {
  // At most two rounds: the second freezes a grid kind of an unlinked
  // sprite into an absolute point.
  for (int round = 0; round < 2; ++round) {
    if (m_transformKind == kind) return;
    // The current point must be taken while the old kind is still set; after the next line it
    // would be resolved as kind 0 from a stale offset.
    if (kind == 0) m_transformOffset = RoundToHalf(GetCurrentTransformationPoint());
    m_transformKind = kind;
    // An unlinked sprite asked for kind 5 first gets 5. The second round then stores the centre
    // found that way as a fixed point and ends with kind 0. In other cases the first round is the
    // last.
    if (!(IsUnlinkedSprite() && kind != 0 && kind != 10)) return;
    kind = 0;
  }
}

// Tells whether the point really changed. The comparison is made after rounding, so a move that
// rounds to the stored half unit counts as none.
bool CSymbolObj::SetCustomTransformationPoint(const CDoublePoint& p) {
  const CDoublePoint r = RoundToHalf(p);
  if (r.IsNear(m_transformOffset, 1e-10)) return false;
  m_transformOffset = r;
  return true;
}

void CSymbolObj::SetTransformationPointByName(const CString& name) {
  const int n = GridKindByName(name);
  if (n == 0) return;
  const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, -2);
  CDoublePoint point;
  // The named point is stored in the form the symbol's kind expects. With bounds from (0, 0) to
  // (200, 100), a name that resolves to (200, 50) is stored as (200, 50) for an unlinked sprite,
  // and as (100, 0) from the centre for the others.
  if (IsUnlinkedSprite()) {
    SetTransformationPointKind(0);
    point = ResolveTransformationPoint(n, bounds);
  } else {
    if (m_transformKind != 10) m_transformKind = 10;
    point = ResolveTransformationPoint(n, bounds) - bounds.CenterPoint();
  }
  SetCustomTransformationPoint(point);
}

// Makes the current reference point the origin. It does nothing while an origin move is already
// running, or for symbols that do not keep the two together.
bool CSymbolObj::MoveOriginToReferencePoint() {
  if (m_recentring || !KeepsOriginOnReferencePoint()) return false;
  // The group standing for a multiple selection keeps its placement as it
  // was built; that moves with the origin.
  ModelServices().SyncGroupTransformTranslation(this);
  return MoveOriginTo(GetCurrentReferencePointPos(-2));
}

bool CSymbolObj::FitToStage() {
  if (IsSceneObj() || m_recentring) return false;
  CDoubleRect content;
  // The children are measured through their placements, and clips among them at no frame, so the
  // centre does not depend on the frame that happens to be shown.
  UnionChildBounds(content, GetChildren(), nullptr, true, true);
  if (content.IsEmpty() || !std::isfinite(content.left) || !std::isfinite(content.right) ||
      !std::isfinite(content.top) || !std::isfinite(content.bottom)) {
    // Nothing left inside: only what was cached of the old content goes.
    ResetCachedMatrices();
    InvalidateBoundsCache();
    return false;
  }
  // Brings the origin to the centre of the content, rounded to the half-unit grid.
  return MoveOriginTo(RoundToHalf(content.CenterPoint()));
}

// Moves the origin to p, given in own coordinates, while the content stays put on the stage. With
// an unscaled placement at (100, 0) and p = (10, 0), the placement goes to (110, 0) and a child at
// (30, 0) to (20, 0): the child is at 130 in the parent before and after.
bool CSymbolObj::MoveOriginTo(const CDoublePoint& p) {
  if (m_recentring) return false;
  // The setters called below may lead back to an origin move. The flag makes such a nested call
  // return false, so the shift is not applied twice.
  m_recentring = true;
  bool moved = false;
  {
    const CDoublePoint q = TransformByPlacement(p);
    // Both positions are compared as integer points. A shift that vanishes there leaves the
    // placement and the children alone, and only the caches are dropped.
    if (q.ToPoint() != GetPlacementTranslation().ToPoint()) {
      SetPlacementTranslation(q);
      moved = true;
    }
    ResetCachedMatrices();
    ResetFrameMatrixCache();
    InvalidateBoundsCache();
    if (moved) {
      if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, this)) {
        // A guide has a single coordinate, so a horizontal one shifts by p.y and any other by p.x.
        for (CGuideLine* g : scene->GetGuideLines()) g->SetPosition(g->GetPosition() - (g->IsHorizontal() ? p.y : p.x));
      }
      for (int i = 0; i < int(m_handlePoints.size()); ++i) {
        MoveAnchorPoint(i, RoundToHalf(m_handlePoints[size_t(i)] - p));
      }
      const CDorvoObjList& children = GetChildren();
      for (POSITION pos = children.GetHeadPosition(); pos;) {
        auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
        if (!c || !c->IsVisualObject()) continue;
        CMatrix3 m = c->GetPlacementMatrix();
        // The children's placements are in this symbol's coordinates, whose origin has moved by p;
        // subtracting p keeps the children where they are seen.
        m.SetTranslation(m.GetTranslation() - p);
        c->SetPlacementMatrix(m);
        c->ResetCachedMatrices();
        if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, c)) {
          s->ResetFrameMatrixCache();
          const CDorvoObjList& effects = s->GetEffectList().GetChildren();
          for (POSITION ep = effects.GetHeadPosition(); ep;) {
            if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) {
              // A child's effect positions are in the same coordinates as its placement and need
              // the same shift, otherwise the child would jump once its effects apply.
              e->SetStartPosition(e->GetStartPosition() - p);
              e->SetEndPosition(e->GetEndPosition() - p);
            }
          }
        }
      }
      const CDorvoObjList& effects = m_effects->GetChildren();
      for (POSITION ep = effects.GetHeadPosition(); ep;) {
        if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) {
          e->SetStartPosition(e->GetStartPosition() + p);
          e->SetEndPosition(e->GetEndPosition() + p);
        }
      }
    }
  }
  // No path between setting the flag and this line returns early. One that did would leave the
  // symbol refusing every later origin move.
  m_recentring = false;
  return moved;
}

CSymbolObj* CSymbolObj::GetCoordinateFrameSprite() {
  CDorvoObj* parent = GetParentObj();
  auto* sprite = DYNAMIC_DOWNCAST(CSymbolObj, parent ? parent->GetEnclosingSprite() : nullptr);
  // A sprite that is collapsed, or already marked as edited in its own timeline, gives no frame of
  // its own. The callers then work without one.
  if (sprite && sprite->IsExpanded() && !sprite->IsEditedInOwnTimeline()) return sprite;
  return nullptr;
}

void CSymbolObj::GetCurrentReferencePosition(CDoublePoint& out) {
  out = GetReferencePointOnStageInContext(GetReferencePointKind(), GetCoordinateFrameSprite());
}

// Uses the same frame sprite as GetCurrentReferencePosition, so reading and moving agree on the
// coordinates they are given in.
void CSymbolObj::MoveCurrentReferenceTo(double x, double y) {
  MoveReferencePointToInContext(x, y, GetCoordinateFrameSprite());
}

// The factors multiply the scale the matrix already has: a scale of 2 with a factor of 1.5 becomes
// 3. The symbol is invalidated before and after the change, so the area it leaves is covered as
// well as the one it comes to take.
void CSymbolObj::ScaleContentBy(double fx, double fy) {
  CMatrix3 oldMatrix;
  GetMatrix(oldMatrix);
  CMatrix3 newMatrix = oldMatrix;
  const CDoublePoint scale = newMatrix.GetScale();
  newMatrix.SetScale(scale.x * fx, scale.y * fy);
  Invalidate();
  TransformGeometry(oldMatrix, newMatrix, false, true, true);
  Invalidate();
}

// Turns a wanted size into factors. Bounds 400 units wide are 20 pixels, so a wanted width of 30
// gives a factor of 1.5.
void CSymbolObj::ResizeContentTo(double widthPixels, double heightPixels) {
  const CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
  double w = b.Width() / 20.0, h = b.Height() / 20.0;
  // A side without extent is taken as one unit, 0.05 pixels, so the division stays finite: a
  // wanted width of 10 then gives a factor of 200.
  if (IsNearZero(w)) w = 0.05;
  if (IsNearZero(h)) h = 0.05;
  ScaleContentBy(widthPixels / w, heightPixels / h);
}

void CSymbolObj::Scale(double x, double y) {
  // The placement scales about the parent's origin, so the position scales
  // with it; the positions the effects set scale the same way (offsets that
  // an effect adds to the placement are kept).
  const CMatrix3 placement = GetPlacementMatrix();
  const double* v = placement.Values();
  // Entries 0, 3 and 6 make up the resulting x and entries 1, 4 and 7 the resulting y. Scaling by
  // these columns applies the factors after the placement, in the parent's axes, even when the
  // symbol is rotated.
  SetPlacementMatrix(CMatrix3(v[0] * x, v[1] * y, v[2], v[3] * x, v[4] * y, v[5], v[6] * x, v[7] * y, v[8]));
  for (CEffectObj* e : m_effects->GetEffects()) {
    const CDoublePoint start = e->GetStartPosition(), end = e->GetEndPosition();
    e->SetStartPosition(CDoublePoint(start.x * x, start.y * y));
    e->SetEndPosition(CDoublePoint(end.x * x, end.y * y));
  }
  ResetFrameMatrixCache();
  Invalidate();
}

bool CSymbolObj::HasChangeBeyondMove() const {
  const CMatrix3 m = GetPlacementMatrix();
  const bool translationOnly = IsNearValue(m[0], 1) && IsNearValue(m[4], 1) && IsNearZero(m[1]) && IsNearZero(m[2]) &&
                               IsNearZero(m[3]) && IsNearZero(m[5]) && IsNearValue(m[8], 1) &&
                               !IsNearZero(m[6]) && !IsNearZero(m[7]);
  if (!translationOnly) return true;
  return !GetColorTransform().IsIdentity();
}

// ---------------------------------------------------------------------------
// Moving by reference points

CSymbolObj* CSymbolObj::GetReferenceMaster() {
  if (auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite())) return master;
  if (!GetName().IsEmpty() && !IsLibraryInstance()) return this;
  return nullptr;
}

// Resolves the point in own coordinates, maps it through the chain and returns pixels. The pending
// variant also carries the point into the geometry a drag will give, and rounds it to half units
// before the mapping.
CDoublePoint CSymbolObj::GetReferencePointOnStage(int kind, bool includeView, bool usePendingTransform) {
  CDoublePoint r = GetReferencePointPos(kind, -2);
  CMatrix3 m;
  AccumulateMatrix(this, m, includeView, true, usePendingTransform);
  if (usePendingTransform) {
    IDocRoot* doc = GeometryDocOf(this);
    if (doc && doc->IsSelectionMovable()) r = MapPointToPendingGeometry(r, kind);
    r = RoundToHalf(r);
  }
  return m.TransformPoint(r) / 20.0;
}

// Works as GetReferencePointOnStage does, with the transformation point in place of the reference
// point; the two should be changed together.
CDoublePoint CSymbolObj::GetTransformationPointOnStage(int kind, bool includeView, bool usePendingTransform) {
  CDoublePoint r = GetTransformationPointOfKind(kind);
  CMatrix3 m;
  AccumulateMatrix(this, m, includeView, true, usePendingTransform);
  if (usePendingTransform) {
    IDocRoot* doc = GeometryDocOf(this);
    if (doc && doc->IsSelectionMovable()) r = MapPointToPendingGeometry(r, kind);
    r = RoundToHalf(r);
  }
  return m.TransformPoint(r) / 20.0;
}

namespace {

// Moves `symbol` so that its point `local` (own coordinates) lands on the
// stage or view position (pixels), then keeps its origin on its reference
// point.
void MovePointTo(CSymbolObj* symbol, const CDoublePoint& local, const CDoublePoint& position, bool inView) {
  // The matrix read below must not come from a cache of the current frame.
  symbol->ResetFrameMatrixCache();
  CDoublePoint target = position * 20.0;
  if (CSymbolObj* parent = symbol->GetParentSymbol()) {
    CMatrix3 p;
    AccumulateMatrix(parent, p, inView, true, false);
    // The symbol's translation is in its parent's coordinates, so the target is brought there
    // before the two are combined.
    target = p.InverseTransformPoint(target);
  }
  CMatrix3 m;
  symbol->GetMatrix(m);
  const CDoublePoint t = m.GetTranslation();
  const CDoublePoint r = m.TransformPoint(local);
  // t - r leads from the mapped point to the translation. With t = (100, 0), r = (130, 0) and a
  // target of (200, 0), the new translation is (170, 0), and the point, 30 further on, lands on
  // 200.
  m.SetTranslation(target + (t - r));
  symbol->SetMatrix(m);
  // Comes last because it may move the origin, and local was given relative to the old one.
  symbol->MoveOriginToReferencePoint();
}

}  // namespace

void CSymbolObj::MoveReferencePointTo(const CDoublePoint& position) {
  MovePointTo(this, GetCurrentReferencePointPos(-2), position, false);
}

void CSymbolObj::MoveReferencePointToViewPosition(const CDoublePoint& position) {
  MovePointTo(this, GetCurrentReferencePointPos(-2), position, true);
}

// Moves the reference point within the symbol, whereas MoveReferencePointToViewPosition moves the
// symbol so that its point lands there.
bool CSymbolObj::PlaceReferencePointInView(const CDoublePoint& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return false;
  CMatrix3 m;
  AccumulateMatrix(this, m, true, true, false);
  // A symbol scaled to nothing has no inverse matrix, so no own point corresponds to the position
  // and the call reports failure.
  if (m.IsSingular()) return false;
  PlaceReferencePointLocal(m.InverseTransformPoint(position * 20.0));
  return true;
}

void CSymbolObj::PlaceReferencePointLocal(const CDoublePoint& local) {
  // A custom point lies at an offset from the centre of the bounds: first
  // the current point becomes custom where it is (nothing moves), then its
  // offset changes with the origin kept on it.
  if (GetReferencePointKind() != 10) {
    const CDoublePoint now = GetCurrentReferencePointPos(-2);
    const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, -2);
    SetReferencePointOffset(RoundToHalf(now - bounds.CenterPoint()));
    SetReferencePointKind(10, false);
  }
  // The bounds are asked for again, since the change of kind above drops the cached ones.
  const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, -2);
  SetReferencePointOffsetKeepingOrigin(local - bounds.CenterPoint(), false);
}

bool CSymbolObj::ResetReferencePoint() {
  const int kind = GetTransformationPointKind();
  // A grid kind can be taken over as it is, and the reference point then keeps following the
  // bounds. Other kinds are matched by position below.
  if (kind >= 1 && kind <= 9) {
    if (GetReferencePointKind() == kind) return false;
    SetReferencePointKind(kind, false);
    return true;
  }
  const CDoublePoint target = GetCurrentTransformationPoint();
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return false;
  // Offsets are kept to half a unit, so a nearer target counts as reached and the call reports no
  // change.
  if (GetCurrentReferencePointPos(-2).IsNear(target, 0.5)) return false;
  PlaceReferencePointLocal(target);
  return true;
}

void CSymbolObj::MoveTransformationPointTo(const CDoublePoint& position) {
  MovePointTo(this, GetCurrentTransformationPoint(), position, false);
}

// Walks the tree below node and gives the kind, and for kind 10 the offset, to each symbol whose
// sprite is the master, then to the master. The setters are called with propagate false, as they
// would otherwise start this walk again.
void CSymbolObj::PropagateReferencePoint(CDorvoObj* node, CSymbolObj* master, int kind, const CDoublePoint& offset,
                                         bool adoptFirst) {
  if (!node || !master) return;
  // The children of a text are not searched.
  if (!node->IsTextObj()) {
    const CDorvoObjList& children = node->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      CDorvoObj* c = children.GetNext(pos);
      auto* child = DYNAMIC_DOWNCAST(CSymbolObj, c);
      if (child && child != master && child->GetSprite() == master) {
        // The master takes over the child's own point here, before the child is overwritten below.
        if (adoptFirst) {
          master->SetReferencePointKind(child->GetReferencePointKind(), false);
          if (master->m_refKind == 10) master->SetReferencePointOffsetKeepingOrigin(child->GetReferencePointOffset(), false);
        }
        child->SetReferencePointKind(kind, false);
        if (kind == 10) child->SetReferencePointOffsetKeepingOrigin(offset, false);
      }
      PropagateReferencePoint(c, master, kind, offset, adoptFirst);
    }
  }
  // Every level of the recursion reaches this line. After the first time the setters find the same
  // values and return at once.
  master->SetReferencePointKind(kind, false);
  if (kind == 10) master->SetReferencePointOffsetKeepingOrigin(offset, false);
}

void CSymbolObj::SetReferencePointKind(int kind, bool propagate) {
  if (kind == m_refKind) return;
  CSymbolObj* master = GetReferenceMaster();
  CDorvoObj* root = GetDocObj();
  // The walk from the document root sets this symbol too, through a second call with propagate
  // false, so nothing is left to do here.
  if (propagate && master && root) {
    PropagateReferencePoint(root, master, kind, m_refOffset, false);
    return;
  }
  ResetFrameMatrixCache();
  const bool masterKind = !master || master->IsPlainSymbolObj() || master->IsSpriteObj() || master->IsButtonObj();
  if (IsEmptyForBounds() && (IsPlainSymbolObj() || IsSpriteObj()) && masterKind) {
    // The bounds of an empty symbol depend on its kind, so they are read while the old one is
    // still set.
    const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, -2);
    m_refKind = kind;
    CDoublePoint p;
    if (kind >= 1 && kind <= 9) {
      p = GetRectReferencePoint(kind, bounds);
    } else if (kind == 10) {
      p = bounds.CenterPoint() + m_refOffset;
    } else {
      // Keeps the placeholder box where it was. If it ran from 0 to 2h, its centre is (h, h) and
      // the stored origin (-h, -h); ComputeBounds then shifts a box around zero by +h and gets 0
      // to 2h again.
      m_emptyOrigin[0] = -bounds.CenterPoint();
    }
    const CDoublePoint q = TransformByPlacement(p);
    if (q.ToPoint() != GetPlacementTranslation().ToPoint()) SetPlacementTranslation(q);
    ResetCachedMatrices();
    InvalidateBoundsCache();
  } else {
    m_refKind = kind;
    InvalidateBoundsCache();
    MoveOriginToReferencePoint();
  }
  // An unlinked sprite does not keep a grid kind; it is turned into the fixed kind 0 at once. The
  // nested call does not come here again, since its kind is 0.
  if (IsUnlinkedSprite() && kind != 0 && kind != 10) SetReferencePointKind(0, true);
}

void CSymbolObj::SetReferencePointOffsetKeepingOrigin(const CDoublePoint& offsetIn, bool propagate) {
  const CDoublePoint offset = RoundToHalf(offsetIn);
  if (offset.IsNear(m_refOffset, 0)) return;
  // With other kinds the offset has no effect on the point, so it is stored and nothing moves.
  if (m_refKind != 10) {
    SetReferencePointOffset(offset);
    return;
  }
  CSymbolObj* master = GetReferenceMaster();
  CDorvoObj* root = GetDocObj();
  if (propagate && master && root) {
    PropagateReferencePoint(root, master, 10, offset, false);
    return;
  }
  // The old offset is kept because the placement moves by the difference between the two.
  const CDoublePoint old = m_refOffset;
  SetReferencePointOffset(offset);
  InvalidateBoundsCache();
  auto translate = [&]() {
    // The difference goes through the placement, so it is scaled and rotated with the symbol. With
    // a scale of 2, a translation of (100, 0) and a change of (10, 0), the new translation is
    // (120, 0).
    const CDoublePoint q = TransformByPlacement(offset - old);
    if (q.ToPoint() != GetPlacementTranslation().ToPoint()) SetPlacementTranslation(q);
    ResetCachedMatrices();
  };
  // An instance of a library symbol moves its placement alone. Whether it does so depends on the
  // master keeping its origin on the reference point.
  if (auto* libraryMaster = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite())) {
    if (libraryMaster->KeepsOriginOnReferencePoint()) translate();
    return;
  }
  if (!KeepsOriginOnReferencePoint()) return;
  // A symbol with content shifts its children against the move. An empty one has none to shift, so
  // moving the placement is enough.
  if (!IsEmptyForBounds()) {
    MoveOriginToReferencePoint();
  } else {
    translate();
  }
}

void CSymbolObj::SetReferencePointByName(const CString& name) {
  const int n = GridKindByName(name);
  if (n == 0) return;
  const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, -2);
  const CDoublePoint c = bounds.CenterPoint();
  if (m_refKind != 10) {
    // While the kind is not 10 this stores the offset without moving anything, so the switch that
    // follows finds the custom point where the current one already was.
    SetReferencePointOffsetKeepingOrigin(GetCurrentReferencePointPos(-2) - c, true);
    SetReferencePointKind(10, false);
  }
  SetReferencePointOffsetKeepingOrigin(GetRectReferencePoint(n, GetBoundsRect(nullptr, true, false, -2)) - c, true);
  // A sprite is given its point through the custom kind first and is then switched to the fixed
  // kind 0.
  if (IsSpriteObj()) SetReferencePointKind(0, true);
}

// Scenes are left out, and so is any symbol while its document is edited in context.
bool CSymbolObj::RecentreIfAllowed() {
  if (IsSceneObj()) return false;
  IDocRoot* doc = GeometryDocOf(this);
  if (doc && doc->IsEditingInContext()) return false;
  return MoveOriginToReferencePoint();
}

void CSymbolObj::MoveReferencePointToInContext(double x, double y, CSymbolObj* sprite) {
  int remembered = -1;
  if (sprite) {
    IDocRoot* doc = GeometryDocOf(sprite);
    if (doc && doc->IsEditingInContext() && sprite->GetReferencePointKind() != 0) {
      remembered = sprite->m_refKind;
      // Written straight to the field: the setter would move the sprite's origin and propagate the
      // kind, while this override lasts for one call.
      sprite->m_refKind = 0;
    }
    sprite->SetEditedInOwnTimeline(true);
  }
  MoveReferencePointTo(CDoublePoint(x, y));
  if (sprite) {
    sprite->SetEditedInOwnTimeline(false);
    // -1 means that the kind was not overridden. It must be put back on every path, as the sprite
    // would otherwise stay at kind 0.
    if (remembered >= 0) sprite->m_refKind = remembered;
  }
}

CDoublePoint CSymbolObj::GetReferencePointOnStageInContext(int kind, CSymbolObj* sprite) {
  int remembered = -1;
  if (sprite) {
    IDocRoot* doc = GeometryDocOf(sprite);
    if (doc && doc->IsEditingInContext() && sprite->GetReferencePointKind() != 0) {
      remembered = sprite->m_refKind;
      sprite->m_refKind = 0;
    }
    sprite->SetEditedInOwnTimeline(true);
  }
  // The sprite is set up and restored as in MoveReferencePointToInContext, so a point read here is
  // in the frame that a move uses. A change to one bracket belongs in the other as well.
  const CDoublePoint p = GetReferencePointOfKindOnStage(kind, true);
  if (sprite) {
    sprite->SetEditedInOwnTimeline(false);
    if (remembered >= 0) sprite->m_refKind = remembered;
  }
  return p;
}

void CSymbolObj::AdoptMasterReferencePoints(CDorvoObj* node) {
  if (!node || node->IsTextObj()) return;
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, c)) {
      auto* master = DYNAMIC_DOWNCAST(CSymbolObj, child->GetSprite());
      if (master && (master->IsButtonObj() || master->IsSpriteObj() || master->IsPlainSymbolObj() ||
                     master->IsTargetableFlag())) {
        // The kind is set before the offset, because an offset moves the symbol only while its
        // kind is 10. Nothing is propagated: this walk reaches the other instances itself.
        child->SetReferencePointKind(master->GetReferencePointKind(), false);
        if (master->GetReferencePointKind() == 10) {
          child->SetReferencePointOffsetKeepingOrigin(master->GetReferencePointOffset(), false);
        }
      }
    }
    AdoptMasterReferencePoints(c);
  }
}

void CSymbolObj::ConvertLegacyReferencePoints(CDorvoObj* node) {
  if (!node) return;
  auto* s = DYNAMIC_DOWNCAST(CSymbolObj, node);
  if (s && (s->IsButtonObj() || s->IsSpriteObj() || s->IsPlainSymbolObj())) {
    const CDoublePoint r = s->GetCurrentReferencePointPos(-2);
    // A reference point at (0, 0) already lies on the origin, so there is nothing to convert.
    if (!(r.x == 0 && r.y == 0)) {
      if (!s->IsSpriteObj()) {
        const CDoublePoint c = s->GetBoundsRect(nullptr, true, false, -2).CenterPoint();
        // The switch changes what the bounds come to, so the cached ones are dropped both after
        // setting it and after clearing it. Otherwise one state would read bounds worked out in
        // the other.
        MaskSuspension() = true;
        s->InvalidateBoundsCache();
        const CDoublePoint p = s->GetCurrentReferencePointPos(-2);
        MaskSuspension() = false;
        s->InvalidateBoundsCache();
        if (!p.IsNear(r, 0)) {
          s->m_refKind = 10;
          // p is the point without masks and c the centre with them. Storing the difference makes
          // the custom kind resolve to c + (p - c) = p once masks count again.
          s->SetReferencePointOffset(p - c);
        }
      }
      s->MoveOriginToReferencePoint();
    }
  }
  if (node->IsTextObj()) return;
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) ConvertLegacyReferencePoints(children.GetNext(pos));
}

void CSymbolObj::AlignPlainSymbolOrigins(CDorvoObj* node) {
  if (!node) return;
  auto* s = DYNAMIC_DOWNCAST(CSymbolObj, node);
  if (s && s->IsPlainSymbolObj()) {
    // The point is read before the origin moves, because the effect positions below are worked out
    // from its old coordinates.
    const CDoublePoint p = s->GetCurrentReferencePointPos(-2);
    if (!(p.x == 0 && p.y == 0)) {
      s->MoveOriginToReferencePoint();
      const CDorvoObjList& effects = s->GetEffectList().GetChildren();
      for (POSITION ep = effects.GetHeadPosition(); ep;) {
        if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) {
          // Both matrices are fetched before either position is set, so the new start position
          // cannot influence the end matrix.
          CMatrix3 start, end;
          s->GetEffectStartMatrix(e, start);
          s->GetEffectEndMatrix(e, end);
          e->SetStartPosition(start.TransformPoint(p));
          e->SetEndPosition(end.TransformPoint(p));
        }
      }
    }
  }
  if (node->IsTextObj()) return;
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) AlignPlainSymbolOrigins(children.GetNext(pos));
}

// ---------------------------------------------------------------------------
// Bounds

bool& CSymbolObj::MaskSuspension() {
  // One switch for the whole program, not one per symbol. Whoever turns it on must turn it off
  // again and drop the bounds cached meanwhile.
  static bool on = false;
  return on;
}

// A symbol whose children are all non-visual counts as empty too, and then gets the placeholder
// box as its bounds.
bool CSymbolObj::IsEmptyForBounds() const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c->IsVisualObject()) return false;
  }
  return true;
}

void CSymbolObj::ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int) {
  if (!IsEmptyForBounds()) {
    out = CDoubleRect();
    UnionChildBounds(out, GetChildren(), writer, false, variant);
    // An empty union becomes a rectangle without size at the origin, so callers get coordinates
    // they can go on with.
    if (out.IsEmpty()) out = CDoubleRect(0, 0, 0, 0);
    return;
  }
  const CDoubleRect box(-kEmptyBoxHalf, -kEmptyBoxHalf, kEmptyBoxHalf, kEmptyBoxHalf);
  const int kind = GetReferencePointKind();
  CDoublePoint p;
  if (kind >= 1 && kind <= 9) {
    p = GetRectReferencePoint(kind, box);
  } else if (kind == 10) {
    p = GetReferencePointOffset() + box.CenterPoint();
  } else {
    p = m_emptyOrigin[0] + box.CenterPoint();
  }
  // Shifts the placeholder box so that the reference point lies at the origin. With h for half its
  // side, a topLeft kind gives p = (-h, -h) and bounds from 0 to 2h; a center kind leaves the box
  // around zero.
  out = box - p;
}

void CSymbolObj::UnionChildBounds(CDoubleRect& out, const CDorvoObjList& children, CSwf* writer, bool atNoFrame,
                                  bool usePlacement) {
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!c || !c->IsVisualObject()) continue;
    CDoubleRect r;
    auto* clip = atNoFrame ? DYNAMIC_DOWNCAST(CSceneObj, c) : nullptr;
    if (clip && clip->IsSpriteObj() && clip->GetCurrentFrame() != -1) {
      const int frame = clip->GetCurrentFrame();
      // The clip is measured with no frame set and its frame is put back afterwards, so the bounds
      // do not depend on where its timeline stands.
      clip->SetCurrentFrame(-1, false);
      c->GetBoundsInParent(r, writer, usePlacement);
      clip->SetCurrentFrame(frame, false);
    } else {
      c->GetBoundsInParent(r, writer, usePlacement);
    }
    out |= r;
  }
}

void CSymbolObj::UnionChildStageBounds(CDoubleRect& out, const CDorvoObjList& children, CSwf* writer, int extra,
                                       bool usePendingTransform) {
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    // Non-visual children need no test here: GetBoundsOnStage leaves their rectangle empty.
    if (!c) continue;
    CDoubleRect r;
    c->GetBoundsOnStage(r, writer, extra, usePendingTransform);
    out |= r;
  }
}

void CSymbolObj::GetBoundsThroughMatrix(CDoubleRect& out, CSwf* writer, const CMatrix3& matrix, bool usePlacement) {
  out = CDoubleRect();
  if (!IsVisualObject()) return;
  CMatrix3 own;
  if (usePlacement) {
    own = GetPlacementMatrix();
  } else {
    GetMatrix(own);
  }
  // The matrices are joined on the way down and applied to the innermost boxes. Transforming a
  // finished box at each level instead would enlarge the result whenever something inside is
  // rotated.
  const CMatrix3 combined = own.Multiply(matrix);
  if (IsEmptyForBounds()) {
    CDoubleRect r = GetBoundsRect(writer, true, false, -2);
    if ((writer || (GetBoundsFlags() & kExportScaleAboveOne)) && IsExportSubjectPlaced()) r *= double(m_place.stateA);
    out = combined.TransformRect(r);
    return;
  }
  // Under a mask the visible extent is that of the last child in the list, so the children it
  // covers are not measured, unless masks are suspended.
  if (IsSpriteObj() && HasUsableMask() && !MaskSuspension()) {
    auto* bottom = DYNAMIC_DOWNCAST(CSymbolObj, GetChildAt(GetChildren().GetTailPosition()));
    if (bottom) bottom->GetBoundsThroughMatrix(out, writer, combined, usePlacement);
    if (out.IsEmpty()) out = CDoubleRect(0, 0, 0, 0);
    return;
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c == this) break;
    if (!c || !c->IsVisualObject()) continue;
    CDoubleRect r;
    c->GetBoundsThroughMatrix(r, writer, combined, usePlacement);
    out |= r;
  }
  if (out.IsEmpty()) out = CDoubleRect(0, 0, 0, 0);
}

void CSymbolObj::GetBoundsInParent(CDoubleRect& out, CSwf* writer, bool usePlacement) {
  // The identity as outer matrix leaves just the symbol's own, which gives its parent's
  // coordinates.
  GetBoundsThroughMatrix(out, writer, CMatrix3(), usePlacement);
}

CDoubleRect CSymbolObj::GetReferenceBoundsPixels() { return GetBoundsRect(nullptr, true, false, -2) / 20.0; }

// Appends four view points for each empty symbol it finds at the ends of the tree.
// IsPointInOutline relies on these groups of four, so points must not be added in another number.
void CSymbolObj::GetOutlinePoints(std::vector<CDoublePoint>& points, CSwf* writer) {
  if (IsMarkedOrBeingDeleted()) return;
  if (IsEmptyForBounds()) {
    CDoublePoint corners[4];
    GetBoundsRect(writer, true, false, -2).GetCorners(corners);
    CMatrix3 m;
    GetViewMatrix(m, false);
    for (const CDoublePoint& c : corners) points.push_back(m.TransformPoint(c));
    return;
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) c->GetOutlinePoints(points, writer);
  }
}

void CSymbolObj::GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) {
  out = CDoubleRect();
  if (!IsVisualObject()) return;
  const CDoubleRect local = GetBoundsRect(writer, true, false, -2);
  if (!usePendingTransform || !IsPendingTransformInUse()) {
    CMatrix3 m;
    out = GetViewMatrix(m, usePendingTransform).TransformRect(local);
  } else {
    CMatrix3 pv;
    GetParentViewMatrix(pv);
    CMatrix3 current;
    GetMatrix(current);
    // While a drag is pending, the result covers both the place the symbol will take and the one
    // it still has.
    out = m_pendingTransform.Multiply(pv).TransformRect(local);
    out |= current.Multiply(pv).TransformRect(local);
  }
  // During a mouse capture a descendant may have a pending transform although this symbol has
  // none. The children are therefore added twice, where they are and where they are going.
  if (!IsEmptyForBounds() && usePendingTransform && !IsPendingTransformInUse() && ModelServices().HasMouseCapture()) {
    UnionChildStageBounds(out, GetChildren(), writer, extra, false);
    UnionChildStageBounds(out, GetChildren(), writer, extra, true);
  }
  if (out.IsEmpty()) out = CDoubleRect(0, 0, 0, 0);
}

void CSymbolObj::GetSelectionBounds(CDoubleRect& out, CSwf* writer) {
  out = CDoubleRect();
  const CPosList& selection = GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    // The entry is kept before GetNext moves p on, since the selected child is looked up by the
    // entry itself.
    POSITION entry = p;
    selection.GetNext(p);
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, GetSelectedChildAt(entry));
    if (c == this) break;
    if (!c || !c->IsVisualObject()) continue;
    CDoubleRect r;
    c->GetBoundsInParent(r, writer, false);
    out |= r;
  }
  if (out.IsEmpty()) out = CDoubleRect(0, 0, 0, 0);
}

bool CSymbolObj::IsPickable() const {
  CSimpleSymbolObj* shown = GetSprite();
  // An instance answers as the symbol it shows does. The test against this keeps a symbol that is
  // its own sprite from asking itself forever.
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, shown); s && s != this) return s->IsPickable();
  return true;
}

bool CSymbolObj::IsPointInOutline(const CDoublePoint& point, CSwf* writer) {
  // An empty symbol or a text is tried as one quadrilateral, its bounds turned by the view matrix.
  // Other symbols are tried through the outlines of their children.
  if (IsEmptyForBounds() || IsTextObj()) {
    std::vector<CDoublePoint> corners;
    CDoublePoint c[4];
    GetBoundsRect(writer, true, false, -2).GetCorners(c);
    CMatrix3 m;
    GetViewMatrix(m, false);
    for (CDoublePoint& q : c) q = m.TransformPoint(q);
    return PointInQuad(c, point);
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!c || !c->IsVisualObject()) continue;
    std::vector<CDoublePoint> pts;
    c->GetOutlinePoints(pts, writer);
    if (pts.size() < 4 || pts.size() % 4 != 0) continue;
    for (size_t i = 0; i < pts.size(); i += 4) {
      if (!PointInQuad(&pts[i], point)) continue;
      // The outline of a graphic is only a box, so the shape itself is asked too, in its own
      // coordinates, unless selecting by bounding box is on.
      if (!IsSelectByBoundingBoxOn() && c->IsGraphicObj()) {
        CMatrix3 m;
        c->GetViewMatrix(m, false);
        if (!c->HitTestShape(ToIntPoint(m.InverseTransformPoint(point)))) continue;
      }
      return true;
    }
  }
  return false;
}

void CSymbolObj::DrawHandles(CCanvas& dc) {
  CDoublePoint c[4];
  GetBoundsRect(nullptr, true, false, -2).GetCorners(c);
  CMatrix3 m;
  GetViewMatrix(m, true);
  CPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = (m.TransformPoint(c[i]) / 20.0).ToPoint();
  const int old = dc.SetROP2(R2_COPYPEN);
  // Starting at the last corner lets four lines close the frame. The drawing mode is put back
  // afterwards for the next user of the canvas.
  dc.MoveTo(p[3]);
  for (int i = 0; i < 4; ++i) dc.LineTo(p[i]);
  dc.SetROP2(old);
}

// The handles are worked out in own coordinates and mapped in place into view units, with a
// pending transform included so that they follow a drag. The array must hold count points.
void CSymbolObj::GetHandlePointsOnStage(CDoublePoint* points, int count, int option) {
  GetHandlePoints(points, count, option != 0);
  double m[9];
  ViewChainValues(this, true, m);
  for (int i = 0; i < count; ++i) points[i] = MapPoint(m, points[i]);
}

void CSymbolObj::GetStageHandlePoints(CDoublePoint* points, int count) {
  IDocRoot* doc = GeometryDocOf(this);
  // Without a document the array is left as the caller passed it.
  if (!doc) return;
  const CSize stage = doc->GetStageSize();
  CDoubleRect r(0.0, 0.0, stage.cx * 20.0, stage.cy * 20.0);
  r.GetHandlePoints(points, count);
  CMatrix3 view;
  doc->GetViewMatrix(view);
  for (int i = 0; i < count; ++i) points[i] = view.TransformPoint(points[i]);
}

bool CSymbolObj::HandlesCrowded(const CDoublePoint* p) {
  auto distance = [](const CDoublePoint& a, const CDoublePoint& b) {
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
  };
  // 240 units are 12 pixels, measured as the larger of the x and y distances between neighbouring
  // corners. A box 200 units wide is crowded however tall it is.
  return distance(p[0], p[1]) < 240 || distance(p[0], p[3]) < 240 || distance(p[2], p[1]) < 240 ||
         distance(p[2], p[3]) < 240;
}

void CSymbolObj::UnionPixelSquare(const CDoublePoint& point, const CMatrix3& matrix, CRect& rect) {
  const CPoint c = (matrix.TransformPoint(point) / 20.0).ToPoint();
  // A rectangle ends before its right and bottom edges, so -3 and +4 give a square of 7 pixels
  // centred on the point.
  const CRect square(c.x - 3, c.y - 3, c.x + 4, c.y + 4);
  if (rect.IsRectEmpty()) {
    rect = square;
  } else {
    rect.UnionRect(rect, square);
  }
}

void CSymbolObj::InflateForHandles(CRect& rect) {
  rect.InflateRect(3, 3);
  static CDoublePoint points[8];
  GetHandlePointsOnStage(points, 8, 0);
  // Crowded handles are placed 6 pixels further out by HitTestHandle, so the area grows by the
  // same amount.
  if (HandlesCrowded(points)) rect.InflateRect(6, 6);
}

bool CSymbolObj::IsAbsentAtCurrentFrame() {
  if (IsBeingDrawn() || !HasEffectsList()) return false;
  IDocRoot* doc = GeometryDocOf(this);
  if (!doc || !doc->IsEditingInContext()) return false;
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, doc->GetCurrentTimelineOpen());
  if (!timeline || timeline == this) return false;
  const int f = timeline->GetCurrentFrame();
  if (f < 0) return false;
  CEffectObj* last = nullptr;
  const CDorvoObjList& effects = m_effects->GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
    if (!e) continue;
    // This relies on the effects being ordered by start frame: the first one that starts later
    // ends the search, and last is then the effect at or before the frame.
    if (f < e->GetStartFrame()) break;
    last = e;
  }
  if (!last) return true;
  // With effects over frames 0 to 4 and 10 to 14, frame 7 finds the first one, which is over. The
  // symbol is then absent unless that effect leaves it visible at its end. A frame before the
  // first effect finds none and also means absent.
  return last->GetLastFrame() < f && !last->IsVisibleAtEnd();
}

namespace {
// How many children ahead of the one being tried FindChildAt asks for
// memory: far enough that a fetch from main memory ends in time.
constexpr int kFetchDistance = 4;
}  // namespace

CSymbolObj* CSymbolObj::FindChildAt(int option, double x, double y) {
  // Most children are leaves: nothing to look into, and no need to read
  // their protection flags.
  if (!HasChildren()) return nullptr;
  const bool concealed = IsConcealChildren();
  const CDoublePoint point(x, y);
  // Lives until the search ends, so each child's chain continues from one kept list. The recursion
  // into a child puts a scope for that child on top.
  ParentChainScope chainAbove(this);
  // What the tests below read of a child lies on a dozen cache lines spread
  // over a large object; asking for those lines of a child a few places
  // ahead while this one is tried lets the fetches overlap. The places are
  // this symbol's own, taken as distances from its start (the first byte
  // of each field, every 64 bytes on, and the last byte when the field may
  // cross into another line: objects start on 16-byte bounds, so one that
  // stays within 16 bytes stays within a line): a prefetch never faults, so
  // a child of another layout only fetches lines it does not need.
  const uintptr_t self = reinterpret_cast<uintptr_t>(this);
  uintptr_t ahead[20];
  size_t aheadCount = 0;
  auto field = [&](const void* member, size_t size) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(member) - self;
    // The bound keeps a large field from writing past the table; places that no longer fit are
    // simply not fetched ahead.
    for (size_t o = 0; o < size && aheadCount < std::size(ahead); o += 64) ahead[aheadCount++] = from + o;
    // A field of 16 bytes at distance 56 begins 8 bytes into its 16-byte block and ends at 71,
    // possibly in the next line, so its last byte is added.
    if (from % 16 + size > 16 && aheadCount < std::size(ahead)) ahead[aheadCount++] = from + size - 1;
  };
  field(this, 128);  // tree links, document root, expansion, library link
  field(&m_placement, sizeof m_placement);
  field(&m_boundsStamp, sizeof m_boundsStamp);
  field(&m_cachedBounds[2], sizeof m_cachedBounds[2]);
  field(&m_pendingTransform.Values()[8], sizeof(double));
  field(&m_effects, sizeof m_effects);
  field(&m_visibility, sizeof m_visibility);
  field(&m_concealChildren, sizeof m_concealChildren);
  field(&m_passwords[kConcealChildrenPassword], sizeof m_passwords[kConcealChildrenPassword]);
  const CDorvoObjList& children = GetChildren();
  auto fetch = [&](POSITION node) {
    const uintptr_t child = reinterpret_cast<uintptr_t>(children.GetAt(node));
#pragma GCC unroll 8
    for (size_t i = 0; i < aheadCount; ++i) __builtin_prefetch(reinterpret_cast<const void*>(child + ahead[i]));
    const POSITION after = children.Next(node);
    if (after) __builtin_prefetch(after);
    return after;
  };
  POSITION lead = children.GetHeadPosition();
  // Fetches the first few children before the loop. Inside it, lead moves one node per round and
  // so stays that far ahead of pos.
  for (int i = 0; i < kFetchDistance && lead; ++i) lead = fetch(lead);
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c == this) break;
    if (c) __builtin_prefetch(c->m_effects.get());
    if (lead) lead = fetch(lead);
    if (!c || !c->IsVisualObject() || c->IsLocked() || c->IsAbsentAtCurrentFrame()) continue;
    // A parent that conceals its children offers those marked as exposed, and those with a visible
    // exposed child further down.
    if (concealed && !c->IsExposeAsChild() && !c->HasVisibleExposedChild()) continue;
    // The child's own test comes before its content, and the first hit in list order wins.
    if (c->HitTest(option, point, true)) return c;
    // A hit deeper down is reported as this direct child, not as the descendant that was found.
    if (!c->IsTextObj() && c->FindChildAt(option, x, y)) return c;
  }
  return nullptr;
}

int CSymbolObj::SelectChildrenInRect(const CDoubleRect& rect, bool enclosedOnly, UINT flags, int extra) {
  const bool concealed = IsConcealChildren();
  std::vector<CDorvoObj*> collected;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!c || !c->IsVisualObject() || c->IsLocked() || c->IsAbsentAtCurrentFrame()) continue;
    if (concealed && !c->IsExposeAsChild()) continue;
    CDoubleRect b;
    c->GetBoundsOnStage(b, nullptr, 0, true);
    // Enclosed children may touch the edges of the rectangle; otherwise any overlap is enough. The
    // bounds include a pending transform.
    const bool inside = enclosedOnly ? (b.left >= rect.left && b.right <= rect.right && b.top >= rect.top &&
                                        b.bottom <= rect.bottom)
                                     : b.Intersects(rect);
    if (inside) collected.push_back(c);
  }
  (void)extra;
  if (!collected.empty()) {
    SelectSetWithModifiers(collected, flags, true, true);
  } else if (!(flags & 4)) {
    ClearSelectionTree(true);
  }
  return int(collected.size());
}

CSymbolObj* CSymbolObj::FindSelectedChildAt(double x, double y, int& outHandle, bool withTransformationPoint) {
  outHandle = kNoHandle;
  const CDoublePoint point(x, y);
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, ModelServices().GetGroupTransformObject());
  if (group) {
    // The group for a multiple selection is asked first. When it exists, the handles of the single
    // children are not tried at all.
    outHandle = group->HitTestHandle(point, withTransformationPoint);
    if (outHandle != kNoHandle) return group;
  }
  const bool selectIdle = ModelServices().IsSelectToolIdle() && IsGraphicObj() && !IsDynamicOrHasEntries();
  CSymbolObj* remembered = nullptr;
  const CPosList& selection = GetSelection();
  for (POSITION p = selection.GetTailPosition(); p;) {
    POSITION entry = p;
    selection.GetPrev(p);
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, GetSelectedChildAt(entry));
    if (c == this) break;
    if (!c || !c->IsPickable() || c->IsLocked()) continue;
    if (!group && !selectIdle) outHandle = c->HitTestHandle(point, withTransformationPoint);
    if (outHandle != kNoHandle) return c;
    // A hit on a body is only remembered while the loop goes on, because a handle of another
    // selected child takes precedence. An idle select tool tries no handles here, so the first
    // body hit can be returned at once.
    if (c->HitTest(0, point, !selectIdle)) {
      remembered = c;
      if (selectIdle) return c;
    }
  }
  return remembered;
}

// ---------------------------------------------------------------------------
// Handles and hit tests

void CSymbolObj::GetHandlePoints(CDoublePoint* points, int count, bool /*noFillHandles*/) {
  GetBoundsRect(nullptr, true, false, -2).GetHandlePoints(points, count);
}

namespace {

// The outward offset of handle i of a rectangle's eight handles, by a
// number of pixels: along the bisector of the neighbouring edges.
CDoublePoint HandleOffset(const CDoublePoint* h, int i, double pixels) {
  // Handles 0 to 3 are the corners in order around the box, and 4 to 7 the midpoints of the edges
  // that begin at them. The table entries for the midpoints are replaced below.
  static const int kPrev[8] = {3, 0, 1, 2, 0, 1, 2, 3};
  static const int kNext[8] = {1, 2, 3, 0, 1, 2, 3, 0};
  CDoublePoint a = h[i] - h[kPrev[i]];
  CDoublePoint b = h[i] - h[kNext[i]];
  if (i >= 4) {
    // An edge midpoint: outward from the opposite edge's midpoint.
    const int opposite = 4 + (i - 4 + 2) % 4;
    a = b = h[i] - h[opposite];
  }
  a.Normalize();
  b.Normalize();
  CDoublePoint d = a + b;
  const double len = d.Length();
  // Without a usable direction, as for a box with no size, the offset points straight up. Written
  // with a negation, the test also catches a length that is not a number.
  if (!(len > 1e-10)) return {0, -pixels * 20};
  d = d / len;
  const double angle = std::atan2(d.y, d.x);
  const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // Dividing by the larger component makes the offset span the wanted pixels along its main axis.
  // At 45 degrees, 6 pixels give 120 / 0.7071 = 169.7 units, that is (120, 120).
  const double length = pixels * 20 / std::max(c, s);
  return d * length;
}

}  // namespace

CDoublePoint CSymbolObj::HandleOutwardOffset(const CDoublePoint* points, int i, double pixels) {
  return HandleOffset(points, i, pixels);
}

bool CSymbolObj::IsHandleOffered(const CDoublePoint* points, int i) {
  // Corners 0 and 2 are opposite each other, so equal x values mean no width. Handles 4 and 6 then
  // remain, and without height 5 and 7. A box with neither offers no handle.
  const bool noWidth = std::fabs(points[0].x - points[2].x) < 1e-10;
  const bool noHeight = std::fabs(points[0].y - points[2].y) < 1e-10;
  if (noWidth && i != 4 && i != 6) return false;
  if (noHeight && i != 5 && i != 7) return false;
  return true;
}

int CSymbolObj::HitTestHandle(const CDoublePoint& point, bool withTransformationPoint) {
  IDocRoot* doc = GeometryDocOf(this);
  CDoublePoint handles[8];
  GetHandlePointsOnStage(handles, 8, 0);
  const bool fillEditing = doc && doc->IsFillTransformEditing() && IsGraphicObj();
  const bool crowded = !fillEditing && HandlesCrowded(handles);
  int nearest = -1;
  double best = 0;
  for (int i = 0; i < 8; ++i) {
    if (!IsHandleOffered(handles, i)) continue;
    // Crowded handles are tested where they are shown, 6 pixels outwards. Editing a fill turns
    // this shift off.
    const CDoublePoint p = crowded ? handles[i] + HandleOffset(handles, i, 6) : handles[i];
    const double d = p.Distance(point);
    if (nearest < 0 || d < best) {
      best = d;
      nearest = i;
    }
  }
  int result = kNoHandle;
  bool rotate = false;
  if (nearest >= 0) {
    const CDoublePoint pi = crowded ? handles[nearest] + HandleOffset(handles, nearest, 6) : handles[nearest];
    const CDoublePoint o6 = HandleOffset(handles, nearest, 6);
    const CDoublePoint o3 = HandleOffset(handles, nearest, 3);
    // The scaling zone is a circle centred 3 pixels outside the handle. On an edge midpoint o3 is
    // 60 units long, so the radius is 180 units, or 9 pixels.
    if (point.Distance(pi + o3) <= 3 * o3.Length()) {
      // The rotation zone is tried only after the scaling zone has failed. It lies further out,
      // centred 9 pixels from an edge handle with the same radius, and is not offered while the
      // selection is constrained.
      result = nearest;
    } else if (!(doc && doc->IsSelectionConstrained()) && point.Distance(pi + o6 + o3) <= (o6 + o3).Length()) {
      result = nearest;
      rotate = true;
    }
  }
  if (withTransformationPoint) {
    const CDoublePoint t = GetCurrentTransformationPointInView(true);
    const CDoublePoint q = point / 20.0;
    // The transformation point is checked last and wins over a handle beneath it, within 4.5
    // pixels each way. It also cancels a rotation found above.
    if (std::fabs(q.x - t.x) <= 4.5 && std::fabs(q.y - t.y) <= 4.5) {
      result = kTransformPointHandle;
      rotate = false;
    }
  }
  // Each test stores its outcome in the document, so one that finds no handle clears the flag left
  // by an earlier test.
  if (doc) doc->SetRotateFlag(rotate);
  return result;
}

bool CSymbolObj::HitTest(int option, const CDoublePoint& point, bool /*withFillHandles*/) {
  // A collapsed symbol is hit through its children's outlines, so the gaps between them do not
  // count. Expanded symbols and texts are hit anywhere in their box.
  if (!IsExpanded() && !IsTextObj()) return IsPointInOutline(point, nullptr);
  CDoublePoint q[4];
  // The first four handle points are the corners in order around the box, which is what
  // PointInQuad needs.
  GetHandlePointsOnStage(q, 4, 1);
  bool hit = PointInQuad(q, point);
  if (hit && IsGraphicObj() && !IsSelectByBoundingBoxOn()) {
    CMatrix3 m;
    // Only one point is mapped here, so the cheaper values-only chain is enough.
    AccumulateMatrix(this, m, true, true, false, true);
    hit = HitTestShape(ToIntPoint(m.InverseTransformPoint(point)));
  }
  (void)option;
  return hit;
}

void CSymbolObj::GetScreenRect(CRect& out, int frame, bool withHandles) {
  // A symbol being deleted leaves out as it was, so callers set it beforehand.
  if (IsMarkedOrBeingDeleted() || IsContentsDeleted()) return;
  CDoubleRect b;
  (void)frame;
  GetBoundsOnStage(b, nullptr, ModelServices().IsSelectToolIdle() || ModelServices().IsPolyToolCurrent(), true);
  CRect r = (b / 20.0).ToEnclosingRect();
  auto grow = [&r](const CDoublePoint& p) {
    const CPoint c = p.ToPoint();
    r.left = std::min(r.left, LONG(c.x));
    r.top = std::min(r.top, LONG(c.y));
    r.right = std::max(r.right, LONG(c.x));
    r.bottom = std::max(r.bottom, LONG(c.y));
  };
  // These points may lie outside the bounds, so the rectangle is stretched to each of them before
  // the margin for the handles is added.
  grow(GetCurrentReferencePointInView(true));
  grow(GetCurrentTransformationPointInView(true));
  for (int i = 0; i < GetHandleCount(); ++i) grow(GetHandlePoint(i, true) / 20.0);
  if (withHandles) InflateForHandles(r);
  out = r;
}

void CSymbolObj::GetSelectionScreenRect(CRect& out) {
  CRect total(0, 0, 0, 0);
  const CPosList& selection = GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    POSITION entry = p;
    selection.GetNext(p);
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, GetSelectedChildAt(entry));
    if (!c) continue;
    CRect r(0, 0, 0, 0);
    c->GetScreenRect(r, -2, true);
    // The first rectangle with an area is taken as it is, so the zero rectangle at the start does
    // not pull the union towards the origin.
    if (total.IsRectEmpty()) {
      total = r;
    } else if (!r.IsRectEmpty()) {
      total.UnionRect(total, r);
    }
  }
  out = total;
}

void CSymbolObj::GetEditBounds(CDoubleRect& out, bool inView) {
  out = CDoubleRect();
  if (!IsVisualObject()) return;
  if (IsGraphicObj() && IsDynamicContent()) {
    // A graphic with dynamic content has its bounds worked out directly here instead of through
    // GetBoundsRect.
    ComputeBounds(out, nullptr, false, -2);
  } else {
    out = GetBoundsRect(nullptr, true, false, -2);
  }
  if (inView) {
    CMatrix3 m;
    out = GetViewMatrix(m, false).TransformRect(out);
  }
}

// The reference point carried into the geometry that a drag's pending
// transform will give (shapes, texts and media answer their own).
CDoublePoint CSymbolObj::MapPointToPendingGeometry(const CDoublePoint& r, int /*kind*/) { return r; }
