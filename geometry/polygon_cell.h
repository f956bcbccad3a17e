// CPolygon: one cell of a polygon mesh with integer vertices, optional curved
// edges and links to the neighbouring cells across its edges. The constrained
// triangulation (CCDT) creates, links, locates and re-orders cells when a
// shape is cut into pieces; the cells that survive become the pieces.
//
// Edge i runs from vertex i to vertex (i + 1) mod n. Every per-edge datum
// (neighbour, the neighbour's index of the same edge, kind, control points,
// the three word lists) travels with its start vertex, so rotating the
// vertex order keeps everything aligned.
#pragma once

#include <vector>

#include "platform/types.h"

struct CDoublePoint;

class CPolygon {
 public:
  // Kinds of an edge as the triangulation uses them: free, constrained
  // without curve data, or (>= 0) constrained with that many control points.
  static constexpr int kFree = -1;
  static constexpr int kConstrainedNoData = -2;

  struct Vertex {
    CPoint point;
    DWORD id = 0;
    // The edge from this vertex to the next one.
    CPolygon* neighbour = nullptr;
    int neighbourEdge = 0;
    int kind = kFree;
    std::vector<CPoint> controls;
    std::vector<DWORD> lists[3];
  };

  CPolygon() = default;
  explicit CPolygon(int n);
  // Neighbours that still point back at this cell forget it.
  virtual ~CPolygon();
  CPolygon(const CPolygon&) = delete;
  CPolygon& operator=(const CPolygon&) = delete;

  int GetCount() const { return int(m_vertices.size()); }
  const CPoint& GetPoint(int i) const { return m_vertices[size_t(i)].point; }
  Vertex& At(int i) { return m_vertices[size_t(i)]; }
  const Vertex& At(int i) const { return m_vertices[size_t(i)]; }
  std::vector<Vertex>& GetVertices() { return m_vertices; }
  const std::vector<Vertex>& GetVertices() const { return m_vertices; }
  int Next(int i) const { return i + 1 == GetCount() ? 0 : i + 1; }
  int Prev(int i) const { return i == 0 ? GetCount() - 1 : i - 1; }

  // True when every vertex lies inside or on the convex polygon of the points
  // (either orientation) or within `tolerance` of its outline; fewer than 3
  // points contain nothing.
  bool IsInside(const CDoublePoint* points, int count, double tolerance) const;
  // With the flag and three vertices, the circumcentre (each coordinate
  // truncated toward zero); otherwise the length-weighted mean of the edge
  // mid points, rounded.
  CPoint GetCentre(bool circumcentreForTriangles) const;
  // Where a point lies: -1 strictly inside, -2 on vertex `edge`, -3 outside
  // across edge `edge`, or the index of the edge it lies on.
  int LocatePoint(const CPoint& p, int& edge) const;
  // Every vertex moves by `distance` away from its two neighbours (toward the
  // nearest control point of a curved edge); the results are rounded.
  void Offset(double distance);
  // Negative steps move the first vertex to the end, positive ones the last
  // to the front; neighbours learn the new edge numbers. False when empty.
  bool Rotate(int steps);
  // Tells every neighbour the index under which it finds this cell.
  void RelinkNeighbours();

  // Free words of the owner.
  int m_tagA = 0;
  int m_tagB = 0;
  std::vector<DWORD> m_labels;
  // The cell's place in its owner's list.
  CPolygon* m_prevInList = nullptr;
  CPolygon* m_nextInList = nullptr;

 private:
  std::vector<Vertex> m_vertices;
};

// Signed area of the cell's polygon (positive for the order the
// triangulation keeps), in square units.
double PolygonCellArea(const CPolygon& cell);
