/*
 * Implements the points and edges an outline is made of: a plain record is a move-to, and an edge
 * adds up to two control points and three style indices. An edge stores only its end; its start is
 * the end of the record before it in the list. GetPrevious and GetNext treat a closed contour as a
 * ring, while GetPreviousInList and GetNextInList follow the stored order across parts. Changes of
 * geometry go through InvalidateBounds, which drops the caches of the edge and of the list that
 * holds it.
 */
#include "geometry/shape_record.h"

#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/handle_constraints.h"
#include "geometry/shape_core.h"
#include "geometry/shape_records.h"
#include "geometry/shape_services.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CShapeRecord, CChild, VERSIONABLE_SCHEMA | CShapeRecord::kSchema)
IMPLEMENT_SERIAL(CEdge, CShapeRecord, VERSIONABLE_SCHEMA | CEdge::kSchema)

namespace {

// Menu command numbers that version-2 files stored in place of the type.
constexpr int kOldSmoothCommand = 32823;
constexpr int kOldSymmetricalCommand = 32824;

}  // namespace

// ============================================================ CShapeRecord

CShapeRecord::CShapeRecord() = default;

CShapeRecord::CShapeRecord(LONG x, LONG y, int vertexType) : m_x(x), m_y(y), m_vertexType(vertexType) {}

CShapeRecord::CShapeRecord(const CPoint& p, int vertexType) : m_x(p.x), m_y(p.y), m_vertexType(vertexType) {}

CShapeRecord::~CShapeRecord() {
  // A selected record must leave its selection list whatever the state of
  // the windows, or the list would keep a dangling pointer.
  Deselect();
  IShapeEditingServices& services = ShapeEditingServices();
  if (services.HasMainFrame() && services.GetPathToolRecord() == this) {
    // The tool lets go of the record before it finishes the path, so it cannot reach a record that
    // is being destroyed.
    services.SetPathToolRecord(nullptr);
    services.FinishPathToolPath(false, true);
  }
}

void CShapeRecord::Deselect() {
  // The selection may reset both members during the call, so it gets a copy of the position.
  // Clearing them afterwards holds for any kind of owner.
  if (m_selPos && m_pSelOwner) {
    IShapeRecordSelection* owner = m_pSelOwner;
    POSITION pos = m_selPos;
    owner->DeselectShapeRecord(pos);
  }
  m_selPos = nullptr;
  m_pSelOwner = nullptr;
}

void CShapeRecord::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    ar << LONG(m_x) << LONG(m_y);
    ar << LONG(m_vertexType);
    IShapeEditingServices& services = ShapeEditingServices();
    const bool current = services.HasMainFrame() && services.GetPathToolRecord() == this;
    ar << BYTE(IsSelected() ? 1 : 0) << BYTE(current ? 1 : 0);
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  LONG x = 0, y = 0;
  ar >> x >> y;
  m_x = x;
  m_y = y;
  // Version 1 has no vertex type and leaves the member as it is. Version 2 holds a menu command:
  // 32823 becomes kVertexSmooth, 32824 kVertexSymmetrical and anything else kVertexCusp. Later
  // versions hold the type itself.
  if (version >= 2) {
    LONG type = 0;
    ar >> type;
    if (version == 2) {
      type = type == kOldSmoothCommand ? kVertexSmooth : type == kOldSymmetricalCommand ? kVertexSymmetrical : kVertexCusp;
    }
    m_vertexType = type;
  }
  if (version >= 4) {
    BYTE selected = 0, current = 0;
    // Both bytes are read before the path tool is checked, so the stream stays in step when they
    // are not used.
    ar >> selected >> current;
    m_loadedAsPathToolRecord = false;
    IShapeEditingServices& services = ShapeEditingServices();
    if (services.HasMainFrame() && services.IsPathToolCurrent()) {
      if (selected) {
        if (IShapeRecordSelection* selection = services.GetActiveSelection()) selection->SelectShapeRecord(this);
      }
      // The record is not in its part yet, so the shape it belongs to is
      // not known here: the shape takes it up once it is loaded whole.
      m_loadedAsPathToolRecord = current != 0;
    }
  }
  InvalidateBounds();
}

// Copies the point and the vertex type, but neither the selection nor the place in a list.
// SetEndPoint reports nothing for an equal point, so the caches are dropped here once more.
void CShapeRecord::AssignFrom(const CShapeRecord& other) {
  if (&other == this) return;
  SetEndPoint(other.GetEndPoint());
  m_vertexType = other.m_vertexType;
  InvalidateBounds();
}

void CShapeRecord::CopyFrom(const CChild* other) {
  if (const CShapeRecord* r = DYNAMIC_DOWNCAST(CShapeRecord, other)) AssignFrom(*r);
}

bool CShapeRecord::IsEqual(const CChild* other) const {
  const CShapeRecord* r = DYNAMIC_DOWNCAST(CShapeRecord, other);
  // The vertex type is not compared. An edge also passes the cast, so a move-to equals an edge
  // that ends at its point; asked the other way round, CEdge::IsEqual says no.
  return r && r->m_x == m_x && r->m_y == m_y;
}

void CShapeRecord::SetEndPoint(const CPoint& p) {
  // An unchanged point keeps the list's caches valid.
  if (p.x == m_x && p.y == m_y) return;
  m_x = p.x;
  m_y = p.y;
  InvalidateBounds();
}

CDoublePoint CShapeRecord::GetPoint(int) const { return {double(m_x), double(m_y)}; }

void CShapeRecord::SetPoint(int, const CDoublePoint& point) {
  CDoublePoint p = point;
  CShapeCore* core = GetShapeCore();
  CShapeRecords* list = GetOwnerList();
  // In an auto shape the first two records span the frame, and the vertex type is passed on to
  // choose the handle's constraint. At scale 2, with records at (10,10) and (60,40), a point
  // (30,10) is judged as (60,20) in a frame at (20,20) of size 100 by 60, then divided by 2 again.
  if (core && core->GetAutoShapeKind() != 0 && list && list->GetCount() >= 2) {
    // Handles of an auto shape stay where their constraint code allows,
    // judged in the scaled frame the user sees.
    const CDoublePoint k = core->GetMatrix().GetScale();
    p *= k;
    POSITION pos = list->GetHeadPosition();
    const CShapeRecord* first = list->GetNext(pos);
    const CShapeRecord* second = list->GetNext(pos);
    const CDoublePoint origin = first->GetPoint(0) * k;
    const CDoublePoint size = (second->GetPoint(0) - first->GetPoint(0)) * k;
    ConstrainAutoShapeHandle(p, m_vertexType, CDoubleRect(origin, size));
    p /= k;
  }
  SetEndPoint(p.ToPoint());
}

CDoublePoint CShapeRecord::GetPointWithMatrix(int index, const CMatrix3* matrix) const {
  const CDoublePoint p = GetPoint(index);
  return matrix ? matrix->TransformPointPerspective(p) : p;
}

// Sets the point without the auto shape constraint that SetPoint applies. The result is rounded to
// whole shape units, so reading it back through the matrix can differ slightly.
void CShapeRecord::SetPointWithMatrix(int, const CDoublePoint& p, const CMatrix3* matrix) {
  const CDoublePoint q = matrix ? matrix->InverseTransformPoint(p) : p;
  SetEndPoint(q.ToPoint());
}

CPoint CShapeRecord::GetControlPoint(int) const { return {}; }

// Both neighbours are needed, so the free ends of an open contour do not qualify.
bool CShapeRecord::CanMakeSmooth() const { return GetNext() && GetPrevious(); }

// The edge after a vertex, past a move-to that closes the contour.
static CShapeRecord* NextEdgeAround(const CShapeRecord* r) {
  CShapeRecord* n = r->GetNext();
  if (n && !n->IsEdge()) n = n->GetNext();
  return n;
}

bool CShapeRecord::CanMakeSharp() const {
  const CShapeRecord* n = NextEdgeAround(this);
  // At least one of the two edges at the vertex must be curved; between two lines there is nothing
  // to sharpen.
  return n && (!IsLine() || !n->IsLine());
}

// These three answer false at the end of an open contour, whatever type is stored, because no edge
// leaves from there.
bool CShapeRecord::IsSmooth() const { return m_vertexType == kVertexSmooth && GetNext(); }
bool CShapeRecord::IsSymmetrical() const { return m_vertexType == kVertexSymmetrical && GetNext(); }
bool CShapeRecord::IsCusp() const { return m_vertexType == kVertexCusp && GetNext(); }

void CShapeRecord::SetVertexType(int type, bool withoutAdjusting) {
  // The vertex of a closed contour lives in its closing edge.
  CShapeRecord* prev = GetPrevious();
  // For a move-to, GetPrevious gives the closing edge only when the contour closes exactly. That
  // edge does the adjusting and its type is copied back. On an open contour a call with
  // withoutAdjusting false changes nothing here.
  if (prev && prev->IsEdge()) {
    prev->SetVertexType(type, withoutAdjusting);
    m_vertexType = prev->m_vertexType;
  }
  if (withoutAdjusting) {
    m_vertexType = type;
    InvalidateBounds();
  }
}

void CShapeRecord::InvalidateBounds() {
  if (CShapeRecords* list = GetOwnerList()) list->InvalidateCaches();
}

// Null as long as the record has no parent list, as during loading; callers must check.
CShapeRecords* CShapeRecord::GetOwnerList() const { return DYNAMIC_DOWNCAST(CShapeRecords, GetParent()); }

CShapeCore* CShapeRecord::GetShapeCore() const {
  CShapeRecords* list = GetOwnerList();
  return list ? list->GetShapeCore() : nullptr;
}

// ---- neighbours ---------------------------------------------------------------------

CShapeRecord* CShapeRecord::FindContourEnd() const {
  // Meant for a move-to: steps over the record itself and takes the last edge before the next
  // move-to or the end of the list. Null when no edge follows.
  CShapeRecords* list = GetOwnerList();
  if (!list || !m_listPos) return nullptr;
  POSITION pos = m_listPos;
  list->GetNext(pos);
  CShapeRecord* last = nullptr;
  while (pos) {
    CShapeRecord* r = list->GetNext(pos);
    if (!r->IsEdge()) break;
    last = r;
  }
  return last;
}

// The previous record around the contour. With a move-to at (0,0) and edges to (10,0), (10,10) and
// (0,0), the move-to is preceded by the third edge, and GetNext leads from that edge back to the
// move-to. If the third edge ended at (0,1), both would give null.
CShapeRecord* CShapeRecord::GetPrevious() const {
  CShapeRecords* list = GetOwnerList();
  if (!list || !m_listPos) return nullptr;
  if (IsEdge()) return list->GetRecordBefore(m_listPos);
  CShapeRecord* last = FindContourEnd();
  if (last && last->m_x == m_x && last->m_y == m_y) return last;
  return nullptr;
}

CShapeRecord* CShapeRecord::GetNext() const {
  CShapeRecords* list = GetOwnerList();
  if (!list || !m_listPos) return nullptr;
  CShapeRecord* after = list->GetRecordAfter(m_listPos);
  if (!IsEdge()) return after && after->IsEdge() ? after : nullptr;
  if (after && after->IsEdge()) return after;
  // The last edge of its contour: the move-to that starts it, when the
  // contour closes on it.
  POSITION pos = m_listPos;
  // Steps off this edge first, then walks back to the move-to of the contour. The cost grows with
  // the contour's length, but only for its last edge.
  list->GetPrev(pos);
  while (pos) {
    CShapeRecord* r = list->GetPrev(pos);
    if (!r->IsEdge()) return r->m_x == m_x && r->m_y == m_y ? r : nullptr;
  }
  return nullptr;
}

CShapeRecord* CShapeRecord::GetPreviousInList() const {
  CShapeRecords* list = GetOwnerList();
  if (!list || !m_listPos) return nullptr;
  if (CShapeRecord* r = list->GetRecordBefore(m_listPos)) return r;
  // Empty parts are passed over until one with records is found.
  for (CShapeRecords* part = list->GetPreviousPart(); part; part = part->GetPreviousPart()) {
    if (!part->IsEmpty()) return part->GetTail();
  }
  return nullptr;
}

CShapeRecord* CShapeRecord::GetNextInList() const {
  CShapeRecords* list = GetOwnerList();
  if (!list || !m_listPos) return nullptr;
  if (CShapeRecord* r = list->GetRecordAfter(m_listPos)) return r;
  for (CShapeRecords* part = list->GetNextPart(); part; part = part->GetNextPart()) {
    if (!part->IsEmpty()) return part->GetHead();
  }
  return nullptr;
}

// Uses the stored order and not the ring, because an edge is drawn from wherever the record before
// it left the pen, even in an earlier part. The very first record starts at (0,0).
CDoublePoint CShapeRecord::GetStartPoint() const {
  const CShapeRecord* prev = GetPreviousInList();
  return prev ? prev->GetPoint(0) : CDoublePoint();
}

// ---- shape core ---------------------------------------------------------------------

CMatrix3 CShapeRecord::GetShapeMatrix() const {
  // A record outside a shape is treated as unscaled: identity matrix here, and factors of 1 below.
  if (const CShapeCore* core = GetShapeCore()) return core->GetScaledMatrix();
  return CMatrix3();
}

CDoublePoint CShapeRecord::GetShapeScale() const {
  if (const CShapeCore* core = GetShapeCore()) return core->GetMatrixScale();
  return {1.0, 1.0};
}

int CShapeRecord::GetCoreScale() const {
  if (const CShapeCore* core = GetShapeCore()) return core->GetScaleFactor();
  return 1;
}

CDoublePoint CShapeRecord::GetTransformedEndPoint(int index) const {
  const CMatrix3 m = GetShapeMatrix();
  return GetPointWithMatrix(index, &m);
}

void CShapeRecord::SetEndPointInShapeSpace(int index, double x, double y) {
  const CMatrix3 m = GetShapeMatrix();
  SetPointWithMatrix(index, {x, y}, &m);
}

// Makes both edges that meet at the vertex straight. For a move-to the incoming one is the closing
// edge, if there is one; an open end has just one edge to change.
void CShapeRecord::StraightenAtVertex() {
  if (CShapeRecord* n = NextEdgeAround(this); n && n->IsEdge()) static_cast<CEdge*>(n)->ConvertToLine();
  if (IsEdge()) {
    static_cast<CEdge*>(this)->ConvertToLine();
  } else if (CShapeRecord* p = GetPrevious(); p && p->IsEdge()) {
    static_cast<CEdge*>(p)->ConvertToLine();
  }
}

// ============================================================ CEdge

void CEdge::InitBase() {
  m_controlCount = 0;
  m_boundsValid = false;
  m_cachedBounds.SetEmpty();
  m_hasCachedMatrix = false;
  m_cachedMatrix.SetIdentity();
}

CEdge::CEdge() { InitBase(); }

CEdge::CEdge(LONG x, LONG y, int line, int fill0, int fill1) {
  InitBase();
  Init(x, y, line, fill0, fill1);
}

CEdge::CEdge(const CPoint& end, int line, int fill0, int fill1) {
  InitBase();
  Init(end.x, end.y, line, fill0, fill1);
}

CEdge::CEdge(LONG x, LONG y, LONG cx, LONG cy, int line, int fill0, int fill1) {
  InitBase();
  InitQuadratic(x, y, cx, cy, line, fill0, fill1);
}

CEdge::CEdge(const CPoint& end, const CPoint& control, int line, int fill0, int fill1) {
  InitBase();
  InitQuadratic(end.x, end.y, control.x, control.y, line, fill0, fill1);
}

CEdge::CEdge(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0, int fill1) {
  InitBase();
  InitCubic(x, y, c0x, c0y, c1x, c1y, line, fill0, fill1);
}

CEdge::CEdge(const CPoint& end, const CPoint& c0, const CPoint& c1, int line, int fill0, int fill1) {
  InitBase();
  InitCubic(end.x, end.y, c0.x, c0.y, c1.x, c1.y, line, fill0, fill1);
}

CEdge::~CEdge() = default;

void CEdge::Init(LONG x, LONG y, int line, int fill0, int fill1) {
  SetEndPoint({x, y});
  m_line = line;
  m_fill0 = fill0;
  m_fill1 = fill1;
  m_controlCount = 0;
  InvalidateBounds();
}

void CEdge::InitQuadratic(LONG x, LONG y, LONG cx, LONG cy, int line, int fill0, int fill1) {
  // Init sets the control count back to zero, so the point and the count have to be set after it.
  // InitCubic keeps the same order.
  Init(x, y, line, fill0, fill1);
  m_control[0] = {cx, cy};
  m_controlCount = 1;
}

void CEdge::InitCubic(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0, int fill1) {
  Init(x, y, line, fill0, fill1);
  m_control[0] = {c0x, c0y};
  m_control[1] = {c1x, c1y};
  m_controlCount = 2;
}

void CEdge::Serialize(CArchive& ar) {
  // The edge counts as a straight line until its points are read, so an exception on the way
  // leaves no count without its points.
  if (ar.IsLoading()) m_controlCount = 0;
  CShapeRecord::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // Storing also changes the live edge: negative indices become 0, meaning no style, just as
    // they do on loading.
    if (m_fill0 < 0) m_fill0 = 0;
    if (m_fill1 < 0) m_fill1 = 0;
    if (m_line < 0) m_line = 0;
    ar << kSchema;
    ar << BYTE(m_controlCount);
    for (int i = 0; i < m_controlCount; ++i) ar << LONG(m_control[i].x) << LONG(m_control[i].y);
    ar << LONG(m_fill0) << LONG(m_fill1) << LONG(m_line);
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  DWORD_PTR count = 0;
  if (version >= 2) {
    BYTE n = 0;
    ar >> n;
    count = n;
  } else {
    // The first form stored the control points as a point array.
    count = ar.ReadCountFor(8);
  }
  // An edge has at most two control points; more is a damaged file.
  if (count > DWORD_PTR(kMaxControlPoints)) throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
  // The check above keeps this loop inside m_control. The count is taken over only after all
  // points are read.
  for (DWORD_PTR i = 0; i < count; ++i) {
    LONG x = 0, y = 0;
    ar >> x >> y;
    m_control[i] = {x, y};
  }
  m_controlCount = BYTE(count);
  LONG fill0 = 0, fill1 = 0, line = 0;
  ar >> fill0 >> fill1 >> line;
  m_fill0 = fill0 < 0 ? 0 : fill0;
  m_fill1 = fill1 < 0 ? 0 : fill1;
  m_line = line < 0 ? 0 : line;
  InvalidateBounds();
}

void CEdge::AssignFrom(const CEdge& other) {
  if (&other == this) return;
  CShapeRecord::AssignFrom(other);
  m_line = other.m_line;
  m_fill0 = other.m_fill0;
  m_fill1 = other.m_fill1;
  InvalidateBounds();
  // Both control slots are copied, used or not. The cached bounds are not copied but worked out
  // anew.
  m_controlCount = other.m_controlCount;
  m_control[0] = other.m_control[0];
  m_control[1] = other.m_control[1];
}

void CEdge::CopyFrom(const CChild* other) {
  // The edge test must come first, since an edge is a CShapeRecord as well. Copying from a plain
  // record leaves a straight edge without styles.
  if (const CEdge* e = DYNAMIC_DOWNCAST(CEdge, other)) {
    AssignFrom(*e);
  } else if (const CShapeRecord* r = DYNAMIC_DOWNCAST(CShapeRecord, other)) {
    CShapeRecord::AssignFrom(*r);
    m_line = m_fill0 = m_fill1 = 0;
    m_controlCount = 0;
    InvalidateBounds();
  }
}

bool CEdge::IsEqual(const CChild* other) const {
  const CEdge* e = DYNAMIC_DOWNCAST(CEdge, other);
  if (!e || e->m_x != m_x || e->m_y != m_y || e->m_fill0 != m_fill0 || e->m_fill1 != m_fill1 ||
      e->m_line != m_line || e->m_controlCount != m_controlCount)
    return false;
  // Only the control points in use are compared; the unused slots may hold old values. The vertex
  // type is not compared.
  for (int i = 0; i < m_controlCount; ++i) {
    if (!(e->m_control[i] == m_control[i])) return false;
  }
  return true;
}

CDoublePoint CEdge::GetPoint(int index) const {
  // Index 0 is the end point, 1 and 2 are the control points, so GetPoint(1) is
  // GetControlPoint(0). The index is not checked against the control count: on a straight edge, 1
  // gives whatever the slot holds.
  if (index >= 1 && index <= kMaxControlPoints) return {double(m_control[index - 1].x), double(m_control[index - 1].y)};
  return CShapeRecord::GetPoint(0);
}

void CEdge::SetPoint(int index, const CDoublePoint& p) {
  if (index < 1) {
    CShapeRecord::SetPoint(0, p);
    return;
  }
  if (index > kMaxControlPoints) return;
  InvalidateBounds();
  m_control[index - 1] = p.ToPoint();
  // Setting a control point beyond the count turns the edge into a curve of that degree.
  // SetPoint(2) on a line makes it cubic, so point 1 has to be set too.
  if (m_controlCount < index) m_controlCount = BYTE(index);
}

CDoublePoint CEdge::GetPointWithMatrix(int index, const CMatrix3* matrix) const {
  const CDoublePoint p = GetPoint(index);
  return matrix ? matrix->TransformPointPerspective(p) : p;
}

void CEdge::SetPointWithMatrix(int index, const CDoublePoint& p, const CMatrix3* matrix) {
  if (index < 1) {
    // Takes the base's direct way, so the auto shape constraint of SetPoint does not apply.
    CShapeRecord::SetPointWithMatrix(0, p, matrix);
    return;
  }
  if (index > kMaxControlPoints) return;
  const CDoublePoint q = matrix ? matrix->InverseTransformPoint(p) : p;
  InvalidateBounds();
  m_control[index - 1] = q.ToPoint();
  if (m_controlCount < index) m_controlCount = BYTE(index);
}

CPoint CEdge::GetControlPoint(int index) const {
  return index >= 0 && index < kMaxControlPoints ? m_control[index] : CPoint();
}

void CEdge::SetControlPoint(int index, const CPoint& p) {
  if (index < 0 || index >= kMaxControlPoints) return;
  InvalidateBounds();
  // Leaves the control count alone, unlike SetPoint, so the edge must already have the right
  // degree.
  m_control[index] = p;
}

void CEdge::AddControlPoint(const CPoint& p) {
  InvalidateBounds();
  // Callers add one or two; a third would not fit and is dropped.
  if (m_controlCount >= kMaxControlPoints) return;
  m_control[m_controlCount++] = p;
}

void CEdge::SetControlCount(int n) {
  if (n < 0) n = 0;
  if (n > kMaxControlPoints) n = kMaxControlPoints;
  // Raising the count brings old slot values into use; the caller has to fill them.
  m_controlCount = BYTE(n);
  InvalidateBounds();
}

void CEdge::InvalidateBounds() {
  m_boundsValid = false;
  CShapeRecord::InvalidateBounds();
}

void CEdge::InvalidateParentBounds() {
  // Drops only the list's stroke cache; the edge's own bounds stay valid.
  if (CShapeRecords* list = GetOwnerList()) list->InvalidateStrokeCache();
}

void CEdge::SetVertexType(int type, bool withoutAdjusting) {
  // Adjusts the handles only for a change to smooth or symmetrical. A cusp, or the type the vertex
  // already has, leaves the geometry as it is.
  if (!withoutAdjusting && type != m_vertexType && type != kVertexCusp) {
    CShapeRecord* n = NextEdgeAround(this);
    if (n && n->IsEdge()) {
      CEdge* next = static_cast<CEdge*>(n);
      // Both edges need a handle at the vertex, so lines and quadratics become cubics first.
      ConvertToCubic();
      next->ConvertToCubic();
      const CDoublePoint e = GetPoint(0);
      const CDoublePoint c1 = GetPoint(2);
      const CDoublePoint d0 = next->GetPoint(1);
      // The handles are turned to the direction from the incoming to the outgoing one. For a
      // vertex at (0,0) with handles (-30,0) and (0,40) the direction is (0.6,0.8). Smooth keeps
      // the lengths 30 and 40 and gives (-18,-24) and (24,32); symmetrical uses the mean, 35, and
      // gives (-21,-28) and (21,28). If the handles coincide, atan2 returns 0 and they are laid
      // along the x axis, without a division by zero.
      const CDoublePoint in = e - c1, out = d0 - e, chord = d0 - c1;
      const double a = std::atan2(chord.y, chord.x);
      const CDoublePoint u(std::cos(a), std::sin(a));
      if (type == kVertexSmooth) {
        SetControlPoint(1, (e - u * in.Length()).ToPoint());
        next->SetControlPoint(0, (e + u * out.Length()).ToPoint());
      } else if (type == kVertexSymmetrical) {
        const double l = (out.Length() + in.Length()) / 2;
        SetControlPoint(1, (e - u * l).ToPoint());
        next->SetControlPoint(0, (e + u * l).ToPoint());
      }
      InvalidateBounds();
    }
  }
  m_vertexType = type;
  InvalidateBounds();
}

void CEdge::ConvertToLine() {
  // An edge that is already straight also keeps the vertex types at its ends.
  if (m_controlCount == 0) return;
  m_controlCount = 0;
  SetVertexType(kVertexCusp, false);
  // Without its handles the edge makes a corner at both ends. Only the type is set on the
  // neighbour. For the first edge of a closed contour that is the move-to, which hands the type on
  // to the closing edge.
  if (CShapeRecord* prev = GetPrevious()) prev->SetVertexType(kVertexCusp, true);
  InvalidateBounds();
}

void CEdge::ConvertToQuadratic() {
  if (m_controlCount == 1) return;
  const CDoublePoint s = GetStartPoint();
  const CDoublePoint e = GetPoint(0);
  // A line gets its middle as the control point. For a cubic, the quadratic is made to pass
  // through the same middle M, which gives c = 2M - (s + e) / 2. From (0,0) to (40,0) with
  // controls (0,40) and (40,40), M is (20,30) and c is (20,60). The rest of the curve can differ
  // from the cubic.
  CDoublePoint c;
  if (m_controlCount == 0) {
    c = (s + e) / 2.0;
  } else {
    // Through the cubic's midpoint.
    c = PointAt(0.5) * 2.0 - (s + e) / 2.0;
  }
  m_control[0] = c.ToPoint();
  m_controlCount = 1;
  SetVertexType(kVertexCusp, false);
  if (CShapeRecord* prev = GetPrevious()) prev->SetVertexType(kVertexCusp, true);
  InvalidateBounds();
}

void CEdge::ConvertToCubic() {
  if (m_controlCount == 2) return;
  const CDoublePoint s = GetStartPoint();
  const CDoublePoint e = GetPoint(0);
  if (m_controlCount == 0) {
    // The control points lie at the thirds, so the line keeps its shape: from (0,0) to (30,0) they
    // are (10,0) and (20,0).
    m_control[0] = ((s * 2.0 + e) / 3.0).ToPoint();
    m_control[1] = ((s + e * 2.0) / 3.0).ToPoint();
  } else {
    // Raises the degree without changing the curve, apart from rounding: (0,0), (30,30), (60,0)
    // gives the controls (20,20) and (40,20). `q` must be read before the slots are overwritten.
    // Unlike ConvertToQuadratic, the vertex types stay, which SetVertexType relies on.
    const CDoublePoint q = GetPoint(1);
    m_control[1] = ((q * 2.0 + e) / 3.0).ToPoint();
    m_control[0] = ((s + q * 2.0) / 3.0).ToPoint();
  }
  m_controlCount = 2;
  InvalidateBounds();
}

LONG DashLengthInShapeUnits(double dash, int coreScale) {
  // A scale of zero or less counts as 1, and the result is at least 1. A dash of 2.5 at scale 1
  // gives 50; one of 0.1 at scale 4 comes to 0.5 and gives 1.
  const LONG n = ClampRound(dash * 20.0 / double(coreScale > 0 ? coreScale : 1));
  return n < 2 ? 1 : n;
}
