/*
 * Holds the ordered records, move-tos and edges, that make up one part of a shape, and does the
 * loading, editing, measuring and hit testing that need the whole list. An edge keeps only its end
 * and control points and starts where the record before it ends, so the order of the list is part
 * of the geometry, and walks hand the previous record along. Insertion links a record to the list
 * and to its node; removal deletes the record, so pointers and positions held elsewhere die with
 * it. Bounds are worked out on demand under the scaled matrix of the shape core and kept together
 * with that matrix.
 */
#include "geometry/shape_records.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/double_point_array.h"
#include "geometry/pending_control_points.h"
#include "geometry/shape_core.h"
#include "geometry/shape_owner.h"
#include "geometry/shape_services.h"
#include "geometry/shape_with_style.h"
#include "model/archive_document.h"
#include "model/dorvo_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CShapeRecords, CChild, VERSIONABLE_SCHEMA | CShapeRecords::kSchema)

namespace {

// Fill counters of a hit test grow with the fill indices met, up to the
// largest count a SWF style array can hold.
constexpr int kMaxCountedFills = 65535;

// Null stands both for no active selection and for one without shape records. Callers test only
// for null, to choose between moving single records and moving the whole part.
IShapeRecordSelection* ActiveSelectionWithRecords() {
  IShapeRecordSelection* s = ShapeEditingServices().GetActiveSelection();
  return s && s->GetSelectedShapeRecordCount() > 0 ? s : nullptr;
}

}  // namespace

CShapeRecords::CShapeRecords() = default;

// The list holds plain pointers, so destroying it would free the nodes but not the records.
CShapeRecords::~CShapeRecords() { RemoveAll(); }

// ---- archive ----------------------------------------------------------------------

void CShapeRecords::Serialize(CArchive& ar) {
  // Loading replaces the content. Without this the records read would be appended to the old ones.
  if (ar.IsLoading()) RemoveAll();
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // Schema, object mapping, count and records are read back below in this same order; a change
    // on one side needs the same change on the other.
    ar << kSchema;
    ar.MapObject(this);
    ar.WriteCount(DWORD_PTR(m_records.GetCount()));
    for (POSITION pos = m_records.GetHeadPosition(); pos;) ar.WriteObject(m_records.GetNext(pos));
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  ar.MapObject(this);
  // Every stored record takes at least a two-byte tag.
  DWORD_PTR count = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CShapeRecord));
    CShapeRecord* record = static_cast<CShapeRecord*>(object);
    // A list owns its records: a null element, or a record already held by
    // a list (a reference to one read before), would be a second owner.
    if (!record || record->GetParent() || record->GetListPosition() || m_records.Find(record))
      throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The node and the parent are set at once, not after the loop, so that a second reference to
    // this record is caught by the check above. Records already linked are freed with the list if
    // a later read throws.
    m_records.AddTail(record);
    record->SetListPosition(m_records.GetTailPosition());
    record->SetParent(this);
  }
  // The loop above adds straight to the list without passing through Adopt, so the links are
  // confirmed and the caches cleared here, before edges are converted.
  AdoptRecords();
  // A loaded movie holds only straight and cubic edges; an undo state gives
  // back the shape exactly as it was, quadratic edges and all.
  if (!CDorvoObj::IsSnapshotArchive(GetArchiveDocRoot(ar))) ConvertQuadraticsToCubic();
}

void CShapeRecords::AdoptRecords() {
  for (POSITION pos = m_records.GetHeadPosition(); pos;) {
    // GetNext moves pos on to the following node, so the record's own node has to be saved first.
    POSITION here = pos;
    CShapeRecord* r = m_records.GetNext(pos);
    r->SetParent(this);
    r->SetListPosition(here);
  }
  InvalidateCaches();
}

void CShapeRecords::RestorePathToolRecord() {
  IShapeEditingServices& services = ShapeEditingServices();
  for (POSITION pos = m_records.GetHeadPosition(); pos;) {
    CShapeRecord* r = m_records.GetNext(pos);
    if (!r->WasLoadedAsPathToolRecord()) continue;
    // The mark is used up whether or not the tool takes the record, so a second call does not hand
    // it over again.
    r->ClearLoadedAsPathToolRecord();
    // Whether the shape is the one the user works on (the load may not
    // have placed it in its timeline yet) is the tool's to find out.
    CShapeCore* core = GetShapeCore();
    if (core && core->GetOwnerGraphic() && services.HasMainFrame() && services.IsPathToolCurrent())
      services.SetPathToolRecord(r);
  }
  // Done even when no record was marked, because the tool may already hold a record of this list
  // whose points have changed.
  RefreshPathTool();
}

// Works out the handle line that the path tool shows at its record: lineEnd is the vertex and
// lineStart the control point that belongs to it. Without a handle both are the vertex and
// handleOffset is left alone. With the vertex at (100,100) and the handle at (120,90) the offset
// is (-20,10), vertex less handle.
void CShapeRecords::RefreshPathTool() {
  IShapeEditingServices& services = ShapeEditingServices();
  if (!services.HasMainFrame() || !services.IsPathToolCurrent()) return;
  CShapeRecord* r = services.GetPathToolRecord();
  if (!r || r->GetOwnerList() != this) return;
  SPathToolHandleState state;
  const CPoint a = r->GetTransformedEndPoint(0).ToPoint();
  state.lineStart = state.lineEnd = a;
  CShapeRecord* next = r->GetNextInList();
  // The first record has no curve arriving at it, so its handle is the first control point of the
  // edge that leaves it. Any other vertex uses the second control point of its own cubic edge, the
  // one next to its end.
  if (r == GetHead() && r != GetTail() && next && next->IsCubic()) {
    state.hasHandle = true;
    state.lineStart = next->GetTransformedEndPoint(1).ToPoint();
  } else if (r->IsEdge() && r->IsCubic()) {
    state.hasHandle = true;
    state.lineStart = r->GetTransformedEndPoint(2).ToPoint();
  }
  if (state.hasHandle) state.handleOffset = a - state.lineStart;
  // The two points can lie in any order, so the rectangle is normalized before it grows; inflating
  // a reversed side would shrink it. Handle (120,90) and vertex (100,100) give (100,90)-(120,100),
  // then (97,87)-(123,103). The margin also gives an area to a line of no length.
  CRect rc(state.lineStart.x, state.lineStart.y, state.lineEnd.x, state.lineEnd.y);
  rc.NormalizeRect();
  rc.InflateRect(3, 3);
  state.invalid = rc;
  services.SetPathToolHandleState(state);
}

// A source of another class leaves this list as it is.
void CShapeRecords::CopyFrom(const CChild* other) {
  if (const CShapeRecords* list = DYNAMIC_DOWNCAST(CShapeRecords, other)) CopyRecords(*list);
}

// The counts are compared first, so both walks run out together and two empty lists are equal.
// Records are compared pair by pair in order; the same outline begun at another vertex is not
// equal.
bool CShapeRecords::IsEqual(const CChild* other) const {
  const CShapeRecords* list = DYNAMIC_DOWNCAST(CShapeRecords, other);
  if (!list || list->GetCount() != GetCount()) return false;
  POSITION a = GetHeadPosition(), b = list->GetHeadPosition();
  while (a && b) {
    if (!GetNext(a)->IsEqual(list->GetNext(b))) return false;
  }
  return true;
}

// ---- list edits -------------------------------------------------------------------

CShapeRecord* CShapeRecords::GetRecordBefore(POSITION pos) const { return GetElementBefore(m_records, pos); }

CShapeRecord* CShapeRecords::GetRecordAfter(POSITION pos) const { return GetElementAfter(m_records, pos); }

// The common end of the insertions: the record now belongs to this list and knows its node, which
// lets later edits remove it without a search. The record must not be in another list at the time,
// or two lists would delete it.
POSITION CShapeRecords::Adopt(POSITION pos, CShapeRecord* record) {
  record->SetParent(this);
  record->SetListPosition(pos);
  InvalidateCaches();
  return pos;
}

POSITION CShapeRecords::AddTail(CShapeRecord* record) { return Adopt(m_records.AddTail(record), record); }

POSITION CShapeRecords::InsertBefore(POSITION pos, CShapeRecord* record) {
  return Adopt(m_records.InsertBefore(pos, record), record);
}

POSITION CShapeRecords::InsertAfter(POSITION pos, CShapeRecord* record) {
  return Adopt(m_records.InsertAfter(pos, record), record);
}

// The record is taken out of the list and loses its links before it is deleted, so its destructor
// runs with no list or parent to reach back to.
void CShapeRecords::RemoveAt(POSITION pos) {
  CShapeRecord* record = m_records.GetAt(pos);
  m_records.RemoveAt(pos);
  InvalidateCaches();
  if (record) {
    record->SetListPosition(nullptr);
    record->SetParent(nullptr);
    delete record;
  }
}

// Takes records from the head one at a time, so the list never contains a pointer to a deleted
// record while destructors run.
void CShapeRecords::RemoveAll() {
  InvalidateCaches();
  while (!m_records.IsEmpty()) {
    CShapeRecord* record = m_records.RemoveHead();
    if (record) {
      record->SetListPosition(nullptr);
      record->SetParent(nullptr);
      delete record;
    }
  }
}

void CShapeRecords::CopyRecords(const CShapeRecords& other) {
  // RemoveAll below would otherwise delete the very records about to be cloned.
  if (&other == this) return;
  RemoveAll();
  for (POSITION pos = other.GetHeadPosition(); pos;) {
    // The clone belongs to this function until AddTail takes it; one that is not a shape record is
    // deleted here because nothing else would own it.
    CChild* clone = other.GetNext(pos)->Clone(this);
    if (CShapeRecord* r = DYNAMIC_DOWNCAST(CShapeRecord, clone)) AddTail(r);
    else delete clone;
  }
}

// ---- factories ----------------------------------------------------------------------

CShapeRecord* CShapeRecords::AddMoveTo(LONG x, LONG y, int vertexType) {
  CShapeRecord* r = new CShapeRecord(x, y, vertexType);
  AddTail(r);
  return r;
}

CShapeRecord* CShapeRecords::AddMoveTo(const CPoint& p, int vertexType) { return AddMoveTo(p.x, p.y, vertexType); }

CEdge* CShapeRecords::AddEdge(LONG x, LONG y, int line, int fill0, int fill1) {
  CEdge* e = new CEdge(x, y, line, fill0, fill1);
  AddTail(e);
  return e;
}

CEdge* CShapeRecords::AddEdge(const CPoint& p, int line, int fill0, int fill1) {
  return AddEdge(p.x, p.y, line, fill0, fill1);
}

CEdge* CShapeRecords::AddCurveEdge(const CPoint& end, const CPoint& control, int line, int fill0, int fill1,
                                   bool cubic) {
  CEdge* e = new CEdge(end, control, line, fill0, fill1);
  AddTail(e);
  // The cubic form of a quadratic curve depends on its start point, which comes from the record
  // before, so the edge goes into the list first. From (0,0) with control (30,60) to (60,0), the
  // equal cubic has controls (20,40) and (40,40).
  if (cubic) e->ConvertToCubic();
  return e;
}

CEdge* CShapeRecords::AddCubicEdge(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0,
                                   int fill1) {
  CEdge* e = new CEdge(x, y, c0x, c0y, c1x, c1y, line, fill0, fill1);
  AddTail(e);
  return e;
}

CEdge* CShapeRecords::AddCubicEdge(const CPoint& end, const CPoint& c0, const CPoint& c1, int line, int fill0,
                                   int fill1) {
  return AddCubicEdge(end.x, end.y, c0.x, c0.y, c1.x, c1.y, line, fill0, fill1);
}

// The corners may be given in any order. (10,50) and (0,20) give a move to (0,20) and edges to
// (10,20), (10,50), (0,50) and back to (0,20). Sorting keeps the direction the same, so fill0 and
// fill1 do not change sides, and the last edge ends exactly on the start, which IsClosed needs.
void CShapeRecords::AddRectangle(LONG x0, LONG y0, LONG x1, LONG y1, int line, int fill0, int fill1) {
  const LONG l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
  AddMoveTo(l, t, kVertexCusp);
  AddEdge(r, t, line, fill0, fill1);
  AddEdge(r, b, line, fill0, fill1);
  AddEdge(l, b, line, fill0, fill1);
  AddEdge(l, t, line, fill0, fill1);
}

// ---- transforms ---------------------------------------------------------------------

void CShapeRecords::Translate(const CDoublePoint& delta, const CMatrix3* matrix) {
  // Points are read through this shape matrix even when they are stored back through another one.
  // Control points move with the ends, so curves keep their form.
  const CMatrix3 m = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* target = matrix ? matrix : &m;
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    for (int i = 0; i < r->GetPointCount(); ++i) {
      const CDoublePoint p = r->GetPointWithMatrix(i, &m) - delta;
      r->SetPointWithMatrix(i, p, target);
    }
  }
}

void CShapeRecords::TransformAll(const CMatrix3* matrix) {
  // With no real matrix of its own the call comes down to applying the shape matrix, so the points
  // can still change.
  if (!NonIdentity(matrix)) {
    ApplyShapeMatrix();
    return;
  }
  const CMatrix3 m = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->TransformWithMatrices(matrix, &m);
}

void CShapeRecords::TransformAllWithMatrices(const CMatrix3* affine, const CMatrix3* perspective,
                                             const CDoublePoint&) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->TransformWithMatrices(affine, perspective);
}

void CShapeRecords::ApplyShapeMatrix() {
  const CMatrix3 m = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  // Nothing to work into the points, so the records and their caches are left untouched.
  if (m.IsIdentity()) return;
  for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->Transform(&m);
}

void CShapeRecords::TransformAllPerspective(const CMatrix3* matrix, const CDoublePoint&) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->Transform(matrix);
}

// ---- queries ------------------------------------------------------------------------

CShapeCore* CShapeRecords::GetShapeCore() const { return DYNAMIC_DOWNCAST(CShapeCore, GetParent()); }

// Null for the first part, for a list outside a shape core, and for one that was not told its node
// with SetPartPosition.
CShapeRecords* CShapeRecords::GetPreviousPart() const {
  CShapeCore* core = GetShapeCore();
  if (!core || !m_partPos) return nullptr;
  return core->GetPartBefore(m_partPos);
}

CShapeRecords* CShapeRecords::GetNextPart() const {
  CShapeCore* core = GetShapeCore();
  if (!core || !m_partPos) return nullptr;
  return core->GetPartAfter(m_partPos);
}

int CShapeRecords::GetTotalPointCount() const {
  int n = 0;
  for (POSITION pos = GetHeadPosition(); pos;) n += GetNext(pos)->GetPointCount();
  return n;
}

// Every outline must end exactly where it starts; there is no tolerance. With move (0,0), edges to
// (10,0), (10,10), (0,0), then move (50,50) and an edge to (60,50), the first outline passes at
// the second move and the final comparison of (60,50) with (50,50) gives false. Edges before any
// move-to start at the origin. A shape core with a nonzero auto shape kind counts as closed
// without a look at its records.
bool CShapeRecords::IsClosed() const {
  if (const CShapeCore* core = GetShapeCore(); core && core->GetAutoShapeKind() != 0) return true;
  CDoublePoint start(0, 0);
  CDoublePoint last = CDoublePoint::Undefined();
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CShapeRecord* r = GetNext(pos);
    if (r->IsEdge()) {
      last = r->GetPoint(0);
      continue;
    }
    if (!last.IsUndefined() && last != start) return false;
    // A move-to at the very end starts no outline, so it must not replace the start that the last
    // edge is compared with.
    if (!pos) break;
    start = r->GetPoint(0);
  }
  return last == start;
}

bool CShapeRecords::CanClose() const {
  if (IsClosed()) return false;
  const int n = GetTotalPointCount();
  if (n < 2) return false;
  if (n > 2) return true;
  // Two points in all are usually a move-to and one straight edge, and closing that would only run
  // back over the same line. A curved edge encloses an area and may be closed.
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CShapeRecord* r = GetNext(pos);
    if (r->IsEdge() && r->GetControlPointCount() == 0) return false;
  }
  return true;
}

// Only the last outline gets a closing edge, which takes the styles of the last edge. Nothing is
// added when that outline has no edge.
void CShapeRecords::Close() {
  if (!CanClose()) return;
  const CShapeRecord* lastMove = nullptr;
  const CEdge* lastEdge = nullptr;
  bool lastIsEdge = false;
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CShapeRecord* r = GetNext(pos);
    if (r->IsEdge()) {
      lastEdge = static_cast<const CEdge*>(r);
      lastIsEdge = true;
    } else {
      // A move-to at the tail is skipped, so the outline before it is the one that gets closed.
      if (!pos) break;
      lastMove = r;
      lastIsEdge = false;
    }
  }
  if (lastMove && lastEdge && lastIsEdge) {
    AddEdge(lastMove->GetPoint(0).ToPoint(), lastEdge->GetLineStyleIndex(), lastEdge->GetFillStyle0(),
            lastEdge->GetFillStyle1());
  }
}

// Walks from tail to head with an order of preference. An edge hit met before any vertex hit ends
// the search. A vertex of an unselected record is only remembered, and from then on just a vertex
// of a selected record can beat it. With an unselected vertex hit at record 5 and an edge hit at
// record 4 the vertex is returned, but a selected vertex hit at record 2 would win over both.
CShapeRecord* CShapeRecords::HitTest(const CMatrix3* shapeMatrix, const CPoint& point, const CMatrix3& view,
                                     int& result, double& t, int tolerance, int mode) const {
  result = kHitNothing;
  t = 0;
  shapeMatrix = NonIdentity(shapeMatrix);
  CShapeRecord* candidate = nullptr;
  for (POSITION pos = GetTailPosition(); pos;) {
    POSITION here = pos;
    CShapeRecord* r = GetPrev(pos);
    const CShapeRecord* start = GetRecordBefore(here);
    // A move-to is stepped over, so that the selection of the edge on its far side is what counts.
    const CShapeRecord* pred = r->GetPrevious();
    if (pred && !pred->IsEdge()) pred = pred->GetPrevious();
    const bool anySelected = r->IsSelected() || (pred && pred->IsSelected());
    // Control points can be hit only next to a selected vertex, at this record or at the one
    // before it, and not when the caller rules them out.
    const int recordMode = mode == kHitModeNoControls || !anySelected ? kHitModeNoControls : kHitModeNormal;
    double tt = 0;
    const int res = r->HitTest(start, shapeMatrix, point, view, tt, tolerance, recordMode);
    if (res == kHitNothing) continue;
    if (res == kHitVertex && !r->IsSelected()) {
      if (!candidate) candidate = r;
      continue;
    }
    // A vertex is already held, so hits on anything but a vertex no longer count.
    if (candidate && res != kHitVertex) continue;
    result = res;
    t = tt;
    return r;
  }
  if (candidate) {
    result = kHitVertex;
    t = 0;
  }
  return candidate;
}

// ---- bounds -------------------------------------------------------------------------

bool CShapeRecords::CacheMatches(const BoundsCache& cache, const CMatrix3* m) {
  // Null means no matrix, and callers turn an identity into null first, so the two do not count as
  // different keys. Whether the cache is valid is for the caller to test.
  if (!m) return !cache.hasMatrix;
  return cache.hasMatrix && cache.matrix.IsEqual(*m);
}

CDoubleRect CShapeRecords::GetBounds() {
  const CMatrix3 sm = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* m = NonIdentity(&sm);
  // The matrix is part of the key, so a change of the shape matrix is noticed here without anyone
  // clearing the cache.
  if (m_geometric.valid && CacheMatches(m_geometric, m)) return m_geometric.bounds;
  CDoubleRect result;
  const CShapeRecord* start = nullptr;
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    result.UnionWith(m ? r->GetBoundsFromUnderMatrix(start, m) : r->GetBoundsFrom(start));
    start = r;
  }
  m_geometric.bounds = result;
  m_geometric.hasMatrix = m != nullptr;
  if (m) m_geometric.matrix = *m;
  m_geometric.valid = true;
  return result;
}

CDoubleRect CShapeRecords::GetStrokeBounds() {
  const CMatrix3 sm = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* m = NonIdentity(&sm);
  // In this state the cache is neither read nor filled, so the result of such a call does not stay
  // behind for later ones.
  const bool useCache = PendingControlPoints::Get().cursor != PendingControlPoints::kNoCache;
  if (useCache && m_stroke.valid && CacheMatches(m_stroke, m)) return m_stroke.bounds;
  CDoubleRect result;
  const CShapeRecord* start = nullptr;
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    CDoubleRect one = m ? r->GetBoundsFromUnderMatrix(start, m) : r->GetBoundsFrom(start);
    const int extent = r->GetStrokeExtent();
    // Half the stroke lies on each side of the edge, rounded up to whole units: an extent of 5
    // adds 3, an extent of 4 adds 2. Empty bounds are not inflated, or they would turn into an
    // area around nothing.
    if (extent != 0 && !one.IsEmpty()) one.Inflate(double((extent + 1) / 2));
    result.UnionWith(one);
    start = r;
  }
  if (useCache) {
    m_stroke.bounds = result;
    m_stroke.hasMatrix = m != nullptr;
    if (m) m_stroke.matrix = *m;
    m_stroke.valid = true;
  }
  return result;
}

// Gives one flag per record in list order, telling whether its end point moves with the selection.
// Callers read the flag of the record before as the flag of an edge's start, so the indices must
// stay in step with the list. A move-to also moves when the record that GetPrevious gives for it
// is selected.
void CShapeRecords::ComputeMoveFlags(std::vector<bool>& endMoves) const {
  endMoves.clear();
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CShapeRecord* r = GetNext(pos);
    bool moves = r->IsSelected();
    if (!moves && !r->IsEdge()) {
      const CShapeRecord* p = r->GetPrevious();
      moves = p && p->IsSelected();
    }
    endMoves.push_back(moves);
  }
}

CDoubleRect CShapeRecords::GetBoundsUnderExtraMatrix(const CMatrix3* extra) {
  extra = NonIdentity(extra);
  if (!extra) return GetBounds();
  const CMatrix3 sm = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* m = NonIdentity(&sm);
  CDoubleRect result;
  // The result depends on which records are selected, and the cache key knows nothing of that, so
  // this branch neither reads nor fills the cache.
  if (ActiveSelectionWithRecords()) {
    std::vector<bool> moves;
    ComputeMoveFlags(moves);
    const CShapeRecord* start = nullptr;
    size_t i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = GetNext(pos);
      // The first record has no record before it in this list, so its start counts as fixed.
      const bool startMoves = i > 0 && moves[i - 1];
      result.UnionWith(r->GetBoundsFromEx(start, m, false, extra, moves[i], startMoves));
      start = r;
    }
    return result;
  }
  // Both matrices have to match, since the same extra matrix gives other bounds under another
  // shape matrix.
  if (m_extra.valid && m_extra.extra.IsEqual(*extra) &&
      (m ? m_extra.hasShapeMatrix && m_extra.shapeMatrix.IsEqual(*m) : !m_extra.hasShapeMatrix))
    return m_extra.bounds;
  const CShapeRecord* start = nullptr;
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    result.UnionWith(r->GetBoundsFromEx(start, m, false, extra, true, true));
    start = r;
  }
  m_extra.bounds = result;
  m_extra.extra = *extra;
  m_extra.hasShapeMatrix = m != nullptr;
  if (m) m_extra.shapeMatrix = *m;
  m_extra.valid = true;
  return result;
}

// Bounds are gathered record by record in the space before the outer matrix, and the joined
// rectangle is then transformed once. Strokes are widened before that step, so their growth has to
// allow for what the outer matrix will do to it.
CDoubleRect CShapeRecords::GetBoundsEx(const CMatrix3* outer, bool withStroke, bool withControls,
                                       const CMatrix3* extra) {
  outer = NonIdentity(outer);
  extra = NonIdentity(extra);
  // These combinations have a cached method of their own. Anything with a real outer matrix, with
  // control points, or with strokes under an extra matrix is computed afresh below.
  if (!outer && !withControls && !(withStroke && extra)) {
    if (withStroke) return GetStrokeBounds();
    if (extra) return GetBoundsUnderExtraMatrix(extra);
    return GetBounds();
  }
  const double c = outer ? outer->GetMeanScale() : 1.0;
  if (IsNearZero(c)) return CDoubleRect();
  bool uniform = true, degX = false, degY = false;
  double fx = 1, fy = 1;
  if (withStroke && outer) {
    const CDoublePoint s = outer->GetScale();
    const double sx = std::fabs(s.x), sy = std::fabs(s.y);
    degX = IsNearZero(sx);
    degY = IsNearZero(sy);
    uniform = IsNearValue(sx, sy);
    // Strokes are to grow by the mean scale on both axes, while the rectangle is stretched by each
    // axis scale, so the quotient makes up for the difference. With mean 4 and axis scales 2 and 8
    // the factors are 2 and 0.5; a width of 10 then inflates by 10 and 3, which the outer matrix
    // turns into 20 and 24, enough for the wanted 20.
    if (!uniform) {
      fx = degX ? 0 : c / sx;
      fy = degY ? 0 : c / sy;
    }
  }
  const CMatrix3 sm = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* m = NonIdentity(&sm);
  std::vector<bool> moves;
  const bool ex = extra || withControls;
  const bool selective = ex && ActiveSelectionWithRecords();
  if (selective) ComputeMoveFlags(moves);
  CDoubleRect result;
  int widest = 0;
  const CShapeRecord* start = nullptr;
  size_t i = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++i) {
    CShapeRecord* r = GetNext(pos);
    CDoubleRect one;
    if (ex) {
      // Without selected records the whole part moves under the extra matrix, both ends of every
      // edge included.
      const bool endMoves = selective ? bool(moves[i]) : true;
      const bool startMoves = selective ? (i > 0 && moves[i - 1]) : true;
      one = r->GetBoundsFromEx(start, m, withControls, extra, endMoves, startMoves);
    } else {
      one = m ? r->GetBoundsFromUnderMatrix(start, m) : r->GetBoundsFrom(start);
    }
    if (withStroke && !one.IsEmpty()) {
      const int w = r->GetStrokeExtent();
      if (w != 0) {
        if (uniform) one.Inflate(double((w + 1) / 2));
        else one.Inflate(std::ceil(fx * w / 2.0), std::ceil(fy * w / 2.0));
        // An axis scaled to zero would wipe out growth added before the transform, so the widest
        // stroke is remembered and applied after it.
        if ((degX || degY) && w > widest) widest = w;
      }
    }
    result.UnionWith(one);
    start = r;
  }
  if (outer && !result.IsEmpty()) result = outer->TransformRect(result);
  // Puts back the stroke on the collapsed axis only, in the outer space: a widest stroke of 10 at
  // mean scale 4 adds 20 on each side.
  if ((degX || degY) && !result.IsEmpty()) {
    const double grow = std::ceil(widest * c * 0.5);
    result.Inflate(degX ? grow : 0.0, degY ? grow : 0.0);
  }
  return result;
}

CDoubleRect CShapeRecords::GetHandleBounds(bool withStroke) const {
  CDoubleRect result;
  for (POSITION pos = GetHeadPosition(); pos;) result.UnionWith(GetNext(pos)->GetHandleBounds(withStroke));
  return result;
}

double CShapeRecords::GetLargestRoundingError(double scale, double limit) const {
  double largest = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    const double e = GetNext(pos)->GetRoundingError(scale, limit);
    // Stops at the first record over the limit and returns a value that is sure to exceed it, not
    // the real error: a limit of 3 gives 8. Callers can rely on the size of the result only while
    // it is within the limit.
    if (e > limit) return (limit + 1) * 2;
    if (e > largest) largest = e;
  }
  return largest;
}

// Adds to the counts already there, so a caller can run several parts through one vector. The
// vector grows only as far as the highest fill that was crossed, so a fill beyond its end has no
// crossings.
void CShapeRecords::AccumulateCrossings(const CPoint& point, const CMatrix3& view, bool winding,
                                        std::vector<int>& counts) const {
  const CMatrix3 sm = GetShapeCore() ? GetShapeCore()->GetScaledMatrix() : CMatrix3();
  const CMatrix3* m = NonIdentity(&sm);
  // The point to test is compared in view space, so outline points go through the shape matrix,
  // perspective included, and then through the view.
  auto device = [&](const CDoublePoint& p) { return view.TransformPoint(m ? m->TransformPointPerspective(p) : p); };
  const CDoublePoint p(point.x, point.y);
  POSITION head = GetHeadPosition();
  CDoublePoint pen = head ? GetAt(head)->GetStartPoint() : CDoublePoint();
  auto add = [&](int fill, int n) {
    // Fill indices start at 1 and 0 means no fill. Fill 3 on an empty vector makes it three long
    // and counts in element 2.
    if (fill <= 0 || fill > kMaxCountedFills) return;
    if (int(counts.size()) < fill) counts.resize(size_t(fill), 0);
    counts[size_t(fill - 1)] += n;
  };
  CDoublePointArray poly;
  for (POSITION pos = head; pos;) {
    const CShapeRecord* r = GetNext(pos);
    if (!r->IsEdge()) {
      if (!pos) break;
      pen = r->GetPoint(0);
      continue;
    }
    const CEdge* e = static_cast<const CEdge*>(r);
    poly.RemoveAll();
    poly.Add(device(pen));
    // Point 0 is the end of an edge and the control points start at 1, so the end is added last to
    // give the order along the curve.
    for (int i = 1; i <= e->GetControlPointCount(); ++i) poly.Add(device(e->GetPoint(i)));
    poly.Add(device(e->GetPoint(0)));
    const int n = poly.RayCrossings(p, winding);
    if (n != 0) {
      // Both sides get the same number. An edge with one fill on both sides adds it twice, which
      // leaves that count's odd or even state as it was, as fits an edge inside a single area.
      add(e->GetFillStyle0(), n);
      add(e->GetFillStyle1(), n);
    }
    pen = e->GetPoint(0);
  }
}

// ---- edits --------------------------------------------------------------------------

void CShapeRecords::RemapStyles(int oldLine, int newLine, int oldFill0, int newFill0, int oldFill1, int newFill1,
                                bool fillEmptyLeft) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    if (!r->IsEdge()) continue;
    CEdge* e = static_cast<CEdge*>(r);
    if (newLine != -1 && (oldLine == -1 || oldLine == e->GetLineStyleIndex())) {
      // A new value below -1 clears the style, so -2 is stored as 0. Line styles affect the stroke
      // bounds, hence the invalidation; fills do not.
      e->SetLineStyleIndex(newLine < 0 ? 0 : newLine);
      e->InvalidateParentBounds();
    }
    // Both candidates are settled before either fill is written, so the first change cannot sway
    // the second choice. Empty sides stay empty, except that fillEmptyLeft lets fill0 be set on an
    // edge with no fill at all. With 5 as both new fills and any old fill matching, fills 0/2
    // become 0/5, and 0/0 becomes 5/0 with fillEmptyLeft or stays 0/0 without it.
    int candidate0, candidate1;
    if (e->GetFillStyle1() != 0) {
      candidate0 = e->GetFillStyle0() != 0 ? newFill0 : -1;
      candidate1 = newFill1;
    } else {
      candidate0 = fillEmptyLeft || e->GetFillStyle0() != 0 ? newFill0 : -1;
      candidate1 = -1;
    }
    if (candidate0 != -1 && (oldFill0 == -1 || oldFill0 == e->GetFillStyle0()))
      e->SetFillStyle0(candidate0 < 0 ? 0 : candidate0);
    if (candidate1 != -1 && (oldFill1 == -1 || oldFill1 == e->GetFillStyle1()))
      e->SetFillStyle1(candidate1 < 0 ? 0 : candidate1);
  }
}

void CShapeRecords::ConvertQuadraticsToCubic() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    CShapeRecord* r = GetNext(pos);
    // One control point marks a quadratic edge; straight edges have none and cubic ones two, so a
    // second run changes nothing.
    if (r->IsEdge() && r->GetControlPointCount() == 1) static_cast<CEdge*>(r)->ConvertToCubic();
  }
}

// Removes one vertex and lets its neighbours join up. The vertex of an edge is its end, so the
// edge goes and the next one starts where it started. The vertex of a move-to is the start of the
// outline, so the move-to takes over the end of the first edge and that edge goes instead.
void CShapeRecords::DeleteVertex(CShapeRecord* record, bool keepCurve, bool keepClosed) {
  if (!record || record->GetOwnerList() != this) return;
  record->Deselect();
  CShapeRecord* closingMove = nullptr;
  CShapeRecord* n = record->GetNext();
  // The neighbours wanted are edges, so one move-to on either side is stepped over and remembered.
  // Two move-tos in a row mean there is no neighbour edge on that side.
  if (n && !n->IsEdge()) {
    closingMove = n;
    n = n->GetNext();
    if (n && !n->IsEdge()) n = nullptr;
  }
  CShapeRecord* openingMove = nullptr;
  CShapeRecord* p = record->GetPrevious();
  if (p && !p->IsEdge()) {
    openingMove = p;
    p = p->GetPrevious();
    if (p && !p->IsEdge()) p = nullptr;
  }
  if (record->IsEdge()) {
    CEdge* edge = static_cast<CEdge*>(record);
    // The edge has no neighbour, or the walk leads back to itself, so it is alone in its outline.
    // With keepClosed its move-to goes too, rather than staying behind with nothing to draw.
    if ((!n && !p) || n == record) {
      if (keepClosed && openingMove) RemoveAt(openingMove->GetListPosition());
    } else if (n) {
      if (keepClosed && closingMove) {
        // The end of the record before becomes the end of the outline, and the start has to follow
        // it. In a closed square from (0,0) over (10,0), (10,10), (0,10) back to (0,0), removing
        // the last edge moves the start to (0,10).
        if (CShapeRecord* before = record->GetPrevious()) closingMove->SetEndPoint(before->GetEndPoint());
      }
      if (keepCurve && (keepClosed || !closingMove) && edge->GetControlPointCount() > 0) {
        CEdge* next = static_cast<CEdge*>(n);
        // Both edges are made cubic first, so that control 0 is the one next to the start in each.
        // The next edge takes it over and leaves the earlier vertex in the old direction. This has
        // to happen while the removed edge is still in the list.
        edge->ConvertToCubic();
        next->ConvertToCubic();
        next->SetControlPoint(0, edge->GetControlPoint(0));
      }
    }
    RemoveAt(record->GetListPosition());
    return;
  }
  CShapeRecord* first = record->GetNext();
  if (first && first->IsEdge()) {
    // The start is about to move to the end of the first edge, so the closing edge must end there
    // as well. With keepCurve it also takes the control point that led into that vertex.
    if (keepClosed && p && p->IsEdge()) {
      CEdge* closing = static_cast<CEdge*>(p);
      closing->SetEndPoint(first->GetEndPoint());
      if (keepCurve && first->GetControlPointCount() > 0) {
        CEdge* f = static_cast<CEdge*>(first);
        closing->ConvertToCubic();
        f->ConvertToCubic();
        closing->SetControlPoint(1, f->GetControlPoint(1));
      }
    }
    record->SetEndPoint(first->GetEndPoint());
    RemoveAt(first->GetListPosition());
    // If nothing follows, the outline has lost its only edge and the move-to is removed below as
    // well.
    if (record->GetNext()) return;
  }
  RemoveAt(record->GetListPosition());
}

// Deletes the vertex together with the records the owner links to it, which may lie in other
// lists; each is removed through its own list. Without an owner only the record itself goes.
void CShapeRecords::DeleteVertexLinked(POSITION pos, bool keepCurve, bool keepClosed) {
  if (!pos) return;
  CShapeRecord* record = GetAt(pos);
  std::vector<CShapeRecord*> records;
  CShapeCore* core = GetShapeCore();
  IShapeCoreOwner* owner = core ? AsShapeCoreOwner(core->GetOwner()) : nullptr;
  if (owner) owner->GetLinkedRecords(record, records);
  records.push_back(record);
  const int kind = owner ? owner->GetReferencePointKind() : 0;
  for (CShapeRecord* r : records) {
    CShapeRecords* list = r ? r->GetOwnerList() : nullptr;
    if (!list) continue;
    CShapeCore* c = list->GetShapeCore();
    // Taken before the deletion, because the bounds and their centre may shift with it. The point
    // is then stored again as an offset from the new centre: a reference at (50,50) and a new
    // centre at (40,50) give (10,0).
    const CDoublePoint ref = c ? c->GetReferencePoint(kind) : CDoublePoint();
    list->DeleteVertex(r, keepCurve, keepClosed);
    if (c) {
      CDoubleRect bounds;
      c->GetBounds(bounds, true, false, false);
      c->SetCustomReferencePoint(ref - bounds.CenterPoint());
    }
  }
}

bool CShapeRecords::Slice(CShapeRecord* a, CShapeRecord* b) {
  if (!a || !b || a == b || a->GetOwnerList() != this || b->GetOwnerList() != this) return false;
  // The outline of `a`: its move-to record and its edges, in order.
  std::vector<CShapeRecord*> outline;
  bool found = false;
  // Each move-to starts the collection anew, so when the record is found the vector holds its
  // outline from the start, and the inner loop adds the rest up to the next move-to.
  for (POSITION pos = GetHeadPosition(); pos && !found;) {
    CShapeRecord* r = GetNext(pos);
    if (!r->IsEdge()) outline.clear();
    outline.push_back(r);
    if (r != a) continue;
    // The rest of this outline.
    while (pos) {
      POSITION here = pos;
      CShapeRecord* next = GetNext(pos);
      if (!next->IsEdge()) {
        pos = here;
        break;
      }
      outline.push_back(next);
    }
    found = true;
  }
  if (!found || outline.size() < 2 || outline.front()->IsEdge()) return false;
  const int n = int(outline.size()) - 1;  // edges 1..n
  auto indexOf = [&](CShapeRecord* r) {
    const auto it = std::find(outline.begin(), outline.end(), r);
    return it == outline.end() ? -1 : int(it - outline.begin());
  };
  int ia = indexOf(a), ib = indexOf(b);
  // A vertex that lies in another outline of this list is not found, and the cut is refused.
  if (ia < 0 || ib < 0) return false;
  const bool closed = outline[size_t(n)]->GetEndPoint() == outline[0]->GetEndPoint();
  // On a closed outline the start is the end of its last edge.
  if (closed) {
    if (ia == 0) ia = n;
    if (ib == 0) ib = n;
  }
  if (ia == ib) return false;
  // Edge i runs from vertex i-1 to vertex i, so in rising order the edges ia+1 to ib are exactly
  // those between the two vertices. On a closed outline of 4 edges, cutting from the start to
  // vertex 2 turns 0 into 4 and swaps to 2 and 4: the inner piece has edges 3 and 4, the outer one
  // 1 and 2.
  if (ia > ib) std::swap(ia, ib);
  auto edge = [&](int i) { return static_cast<CEdge*>(outline[size_t(i)]); };
  auto copy = [](const CShapeRecord* r) {
    CShapeRecord* c = r->IsEdge() ? static_cast<CShapeRecord*>(new CEdge()) : new CShapeRecord();
    c->CopyFrom(r);
    return c;
  };
  auto straight = [&](int to, const CEdge* like) {
    return new CEdge(outline[size_t(to)]->GetEndPoint(), like->GetLineStyleIndex(), like->GetFillStyle0(),
                     like->GetFillStyle1());
  };
  // The piece from a to b is closed by the cut; it must have more than a
  // single straight edge.
  const bool pieceOk = ib - ia > 1 || edge(ib)->GetControlPointCount() > 0;
  // The new records have no owner until they are inserted below. Every refusal comes before the
  // first one is made, so a false return leaves nothing to free and the list unchanged.
  std::vector<CShapeRecord*> made;
  auto addPiece = [&](int from, const std::vector<int>& edges) {
    // A piece starts at the vertex where its first edge began, repeats its edges and returns there
    // by the cut, which takes the styles of the piece's last edge.
    made.push_back(new CShapeRecord(outline[size_t(from)]->GetEndPoint(), outline[size_t(from)]->GetVertexType()));
    for (int e : edges) made.push_back(copy(edge(e)));
    made.push_back(straight(from, edge(edges.back())));
  };
  std::vector<int> inner;
  for (int i = ia + 1; i <= ib; ++i) inner.push_back(i);
  if (closed) {
    // The other piece: from b round to a.
    std::vector<int> outer;
    for (int i = ib + 1; i <= n; ++i) outer.push_back(i);
    for (int i = 1; i <= ia; ++i) outer.push_back(i);
    const bool outerOk = outer.size() > 1 || (outer.size() == 1 && edge(outer[0])->GetControlPointCount() > 0);
    if (!pieceOk || !outerOk) return false;
    addPiece(ia, inner);
    addPiece(ib, outer);
  } else {
    if (!pieceOk) return false;
    addPiece(ia, inner);
    // The rest: the start up to a, across the cut, on from b to the end.
    made.push_back(copy(outline[0]));
    // With vertices 0 to 4 and a cut between 1 and 3, the closed piece is 1, 2, 3, 1 and what
    // remains open is 0, 1, 3, 4.
    for (int i = 1; i <= ia; ++i) made.push_back(copy(edge(i)));
    made.push_back(straight(ib, edge(ib)));
    for (int i = ib + 1; i <= n; ++i) made.push_back(copy(edge(i)));
  }
  // The pieces go in behind the old outline, which is removed only afterwards: its last node is
  // needed as the anchor, and this way the pieces keep its place among the other outlines. Both
  // records passed in are deleted here, so callers must drop them after a true result.
  POSITION at = outline.back()->GetListPosition();
  for (CShapeRecord* r : made) at = InsertAfter(at, r);
  for (CShapeRecord* r : outline) RemoveAt(r->GetListPosition());
  InvalidateCaches();
  return true;
}

// Clears the vertices met on the way forward from the first position to the second and makes the
// edge that then follows the first one straight. Neither of the two given records is collected.
void CShapeRecords::RemoveVerticesBetween(POSITION a, POSITION b) {
  if (!a || !b) return;
  CShapeRecord* ra = GetAt(a);
  const bool closed = IsClosed();
  std::vector<CShapeRecord*> collected;
  POSITION pos = a;
  GetNext(pos);
  int passes = 0;
  // The walk may pass the end of the list once and go on from the head. In a closed outline of
  // records 0 to 4, going from 3 to 1 collects 4, skips the move-to at 0 and stops at 1.
  while (passes < 2) {
    if (!pos) {
      ++passes;
      if (passes >= 2) break;
      pos = GetHeadPosition();
      if (!pos) break;
    }
    if (pos == b) break;
    if (pos == a) break;
    POSITION here = pos;
    CShapeRecord* r = GetNext(pos);
    // In a closed part the move-to shares its vertex with the last edge, so collecting it too
    // would delete the same corner twice.
    if (!closed || r->IsEdge()) collected.push_back(r);
    if (closed && !pos && b == GetHeadPosition()) break;
    (void)here;
  }
  // Deletion waits until the walk is over because it destroys nodes the walk may stand on. The
  // search compares pointers only and does not touch a record that is already gone.
  for (CShapeRecord* r : collected) {
    // An earlier deletion may have taken this record with it.
    if (m_records.Find(r)) DeleteVertexLinked(r->GetListPosition(), false, true);
  }
  // The edge now leading away from the first vertex may still carry the curve it had before, so it
  // is turned into a line.
  CShapeRecord* next = ra->GetNext();
  if (next && !next->IsEdge()) next = next->GetNext();
  if (next && next->IsEdge()) static_cast<CEdge*>(next)->ConvertToLine();
}
