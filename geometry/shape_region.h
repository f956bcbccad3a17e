// Boolean operations on shapes. A region is a list of contours built from
// the records of a shape character; its edges keep their quadratic or cubic
// control points. Two regions are combined by clipping of the
// Greiner-Hormann kind extended to curves: every crossing of the two
// boundaries is inserted into both as a linked pair of vertices, curved
// edges are split there, each crossing is marked as entering or leaving for
// the operation, and the result contours are traced by walking along either
// region and changing over at the crossings.
//
// Operation codes: 0 union, 1 intersection, 2 difference A - B, 3 exclusive
// or ((A - B) then (B - A)), 4 pieces ((A n B), (A - B), (B - A), each a
// separate shape), 5 a cut of A along B (its sides 6 and 7). Any other code
// gives an empty region.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "base/values/matrix3.h"

class CEdge;
class CShapeCore;
class CShapeRegion;

// The attributes of the edge that leaves a vertex.
struct RegionEdge {
  int controlCount = 0;  // 0 straight, 1 quadratic, 2 cubic
  CDoublePoint controls[2];
  // The shape record the edge came from; null for edges the operation made.
  CEdge* source = nullptr;
  bool used = false;

  RegionEdge() = default;
  RegionEdge(int count, const CDoublePoint* points, CEdge* from);
  // The same edge run the other way.
  RegionEdge Reversed() const;
};

struct RegionVertex {
  double x = 0, y = 0;
  RegionVertex* next = nullptr;
  RegionVertex* prev = nullptr;
  // An inserted crossing's twin at the same place in the other region.
  RegionVertex* neighbour = nullptr;
  RegionEdge* edge = nullptr;  // owned: the edge to next
  bool intersection = false;
  bool entry = false;
  bool visited = false;
  bool joint = false;
  // For a crossing, its parameter along the input edge it lies on.
  double alpha = 0;
  // The vertex type of the record at this point.
  int vertexData = 0;

  RegionVertex() = default;
  RegionVertex(double px, double py) : x(px), y(py) {}
  ~RegionVertex() { delete edge; }
  RegionVertex(const RegionVertex&) = delete;
  RegionVertex& operator=(const RegionVertex&) = delete;

  CDoublePoint Point() const { return {x, y}; }
  // The edge that arrives here.
  RegionEdge* PrevEdge() const { return prev ? prev->edge : nullptr; }
  // Marks this crossing and its twin as used by the traversal.
  void SetVisited();
};

// The first vertex from v on that is not an inserted crossing; null when the
// ring comes back without one or the contour ends.
RegionVertex* NextPlainVertex(RegionVertex* v);

class CShapeRegion {
 public:
  // An empty contour.
  CShapeRegion();
  // The region of a shape character, its points mapped by the matrix when
  // one is given. The first contour is marked separate.
  CShapeRegion(CShapeCore* core, const CMatrix3* matrix);
  // Deletes this contour's vertices and every following contour.
  ~CShapeRegion();
  CShapeRegion(const CShapeRegion&) = delete;
  CShapeRegion& operator=(const CShapeRegion&) = delete;

  // Deletes the vertices of this contour and every following contour.
  void Clear();
  // The combination with another region: a new region owned by the caller.
  // Both inputs stay usable (crossing vertices may have moved a little).
  CShapeRegion* Combine(CShapeRegion* other, int code);
  // Writes this contour and the following ones up to the next one marked
  // separate into the shape character; answers that next contour (null at
  // the end), so repeated calls give one shape per group.
  CShapeRegion* SetFromShapeCore(CShapeCore* core, const CMatrix3* matrix);

  // ---- the list and the contour ------------------------------------------------------
  RegionVertex* GetFirstVertex() const { return m_first; }
  int GetVertexCount() const { return m_count; }
  CShapeRegion* GetNextContour() const { return m_next; }
  bool IsSeparate() const { return m_separate; }
  void SetSeparate(bool on) { m_separate = on; }
  bool IsEmpty() const { return m_first == nullptr; }
  bool IsClosed() const { return m_first && m_first->prev; }
  CShapeRegion* GetTwin() const { return m_twin; }
  // Contours in the list starting here.
  int GetContourCount() const;

  // ---- operations of the algorithm -----------------------------------------------------
  // Even-odd test of a point against this contour and the following ones.
  bool Contains(const CDoublePoint& point);
  // Inserts the crossings of the two regions as linked vertex pairs and
  // splits curved edges at them.
  static void InsertIntersections(CShapeRegion* a, CShapeRegion* b);
  // Crossings of the edge a0 -> a1 of this contour with b0 -> b1 of contour b;
  // an exact contact at an edge end moves one vertex slightly instead.
  int IntersectEdges(RegionVertex* a0, RegionVertex* a1, CShapeRegion* b, RegionVertex* b0, RegionVertex* b1,
                     std::vector<CDoublePoint>& points, std::vector<double>& alphasA, std::vector<double>& alphasB);
  // Removes the crossings and gives curved edges their control points again.
  void Restore();
  static void SplitTouchingLoops(CShapeRegion* list, bool separate);
  // A copy of this contour alone.
  CShapeRegion* CopyContour() const;
  static bool IsSameContour(const CShapeRegion* u, const CShapeRegion* w);
  bool AllEdgesUsed() const;
  // Appends a vertex to the (closed) ring; it takes ownership.
  RegionVertex* AppendVertex(RegionVertex* v);
  RegionVertex* AddVertex(double x, double y, int data);
  void RemoveVertex(RegionVertex* v);
  void InsertByAlpha(RegionVertex* p, RegionVertex* start, RegionVertex* end);
  // Appends `other` (and its followers) at the end of this list.
  void AppendContour(CShapeRegion* other);
  // Unlinks the rest of the list from this contour and answers it.
  CShapeRegion* DetachNext() {
    CShapeRegion* n = m_next;
    m_next = nullptr;
    return n;
  }
  void SetNextContour(CShapeRegion* next) { m_next = next; }
  // Clears the used marks of every edge of the list.
  void ClearUsedMarks();
  RegionVertex* FindUnvisitedIntersection(bool unvisitedOnly) const;
  // The ring becomes open: the last vertex loses its edge, the first its
  // prev.
  void Open();

  // The two curves' control polygons as IntersectEdges sees them.
  void EdgePolygon(RegionVertex* a0, RegionVertex* a1, std::vector<CDoublePoint>& out) const;
  // Moves every vertex and control point by d (and the source matrix with
  // them), contour by contour.
  void ShiftBy(const CDoublePoint& d);

 private:
  friend CShapeRegion* ShapeRegionBoolean(CShapeRegion* a, CShapeRegion* b, int code, bool separate);
  void PerturbVertex(RegionVertex* a0, RegionVertex* a1, CShapeRegion* b, RegionVertex* b0, RegionVertex* b1,
                     double uA, double uB);
  CDoublePoint SourcePoint(const CEdge* source, int index) const;

  RegionVertex* m_first = nullptr;
  int m_count = 0;
  CShapeRegion* m_next = nullptr;
  CShapeRegion* m_twin = nullptr;
  bool m_separate = false;
  bool m_hasMatrix = false;
  CMatrix3 m_matrix;
};

// The marking and traversal of one operation on regions whose crossings
// are inserted; a new region.
CShapeRegion* ShapeRegionBoolean(CShapeRegion* a, CShapeRegion* b, int code, bool separate);
