// CCDT: a constrained Delaunay triangulation of integer points, made for
// cutting shapes into pieces. Points go in one at a time (the containing
// cell is split into a fan and made Delaunay by edge flips); a constraint
// segment goes in by removing the triangles it crosses and triangulating the
// two holes on either side of it. A constrained edge carries the control
// points of the shape curve it stands for and one entry per constraint in
// each of three attribute lists, whose meaning is the caller's.
//
// The triangulation starts as one four-sided cell, the domain square; its
// corners are the super vertices. The default domain runs from -32768 to
// 32767 on both axes; a larger one (up to +-2^29) can be asked for, and the
// predicates are exact over all of it (128-bit integers), so coordinates of
// large shapes are kept rather than refused.
//
// Cells are owned by the triangulation and kept in a list in the order in
// which they were made.
#pragma once

#include <vector>

#include "geometry/polygon_cell.h"
#include "platform/types.h"

struct CDoublePoint;

class CCDT {
 public:
  static constexpr LONG kDefaultMin = -32768;
  static constexpr LONG kDefaultMax = 32767;
  // Largest magnitude of a domain corner for which the predicates stay exact.
  static constexpr LONG kLargestExtent = 1 << 29;

  CCDT();
  // A domain from `low` to `high` on both axes (clamped to the largest one).
  CCDT(LONG low, LONG high);
  virtual ~CCDT();
  CCDT(const CCDT&) = delete;
  CCDT& operator=(const CCDT&) = delete;

  // Deletes every cell and starts again with the domain square.
  void Reset();
  void Reset(LONG low, LONG high);
  LONG GetDomainMin() const { return m_min; }
  LONG GetDomainMax() const { return m_max; }
  bool IsSuperVertex(const CPoint& p) const { return p.x == m_min || p.x == m_max; }
  // Strictly inside the domain square.
  bool IsInDomain(LONG x, LONG y) const { return x > m_min && x < m_max && y > m_min && y < m_max; }

  // The cell that has the point as its vertex 0, or null outside the domain.
  CPolygon* InsertPoint(LONG x, LONG y);
  CPolygon* InsertPoint(const CPoint& p) { return InsertPoint(p.x, p.y); }
  // Cells none of whose vertices is a super vertex.
  int CountInnerCells() const;
  // Makes the segment from a to b a constrained edge (through every vertex
  // that lies on it). attribute1 = -1 means a constraint without data.
  // False when a equals b or an end lies outside the domain.
  bool InsertConstraint(const CPoint& a, const CPoint& b, DWORD attribute1, DWORD attribute2, DWORD attribute3,
                        int controlCount, const CPoint* controls);
  // Labels every cell with the caller's region labels and removes the cells
  // outside the constrained outline.
  void ClassifyRegions();
  // Replaces the triangles by the Voronoi cells of the inserted points.
  void BuildVoronoiCells();
  // Merges the cells inside the convex outline across free edges and tags
  // the merged cells.
  void MergeInside(const CDoublePoint* outline, int count, int tagA, int tagB);

  // ---- the cells ----------------------------------------------------------------
  int GetCellCount() const { return m_count; }
  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_head); }
  CPolygon* GetNext(POSITION& pos) const {
    CPolygon* cell = reinterpret_cast<CPolygon*>(pos);
    pos = reinterpret_cast<POSITION>(cell->m_nextInList);
    return cell;
  }
  void GetCells(std::vector<CPolygon*>& out) const;
  // Takes the cell out of the list and deletes it; neighbours forget it.
  void RemoveCell(CPolygon* cell);

  // ---- predicates (exact) ---------------------------------------------------------
  // (r - p) x (q - p) in the triangulation's orientation: positive on the
  // inner side of an edge q -> r seen from p.
  static LONGLONG Orient(const CPoint& p, const CPoint& q, const CPoint& r);
  // Positive when d lies inside the circle through the triangle a, b, c.
  static int InCircleSign(const CPoint& d, const CPoint& a, const CPoint& b, const CPoint& c);

 private:
  CPolygon* AddCell(CPolygon* cell);
  CPolygon* Locate(const CPoint& p, int& where, int& index);
  CPolygon* SplitCell(CPolygon* cell, const CPoint& p);
  CPolygon* SplitEdge(CPolygon* cell, int edge, const CPoint& p);
  void Legalize(CPolygon* triangle);
  bool LegalizeOne(CPolygon* t, CPolygon*& other);
  void RetriangulateCavity(CPolygon* cell);
  bool InsertSegment(const CPoint& a, const CPoint& b, DWORD a1, DWORD a2, DWORD a3, int n,
                     const std::vector<CPoint>& controls, int depth);
  void MarkExistingEdge(CPolygon* h, int edge, bool bToA, DWORD a1, DWORD a2, DWORD a3, int n,
                        const std::vector<CPoint>& controls);
  CPolygon* BuildVoronoiCell(CPolygon* t, int k);
  CPolygon* MergeAcross(CPolygon* cell, int k);

  void DeleteAllCells();

  // The cells in the order they were made, linked through the cells.
  CPolygon* m_head = nullptr;
  CPolygon* m_tail = nullptr;
  int m_count = 0;
  // Where the next point location starts: the cell of the last point
  // inserted (consecutive points of an outline lie close together).
  CPolygon* m_hint = nullptr;
  LONG m_min = kDefaultMin;
  LONG m_max = kDefaultMax;
};
