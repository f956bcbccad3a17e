// CShapeRecords: one part of a shape, the ordered list of its shape records
// (the SHAPERECORDs between two style-array changes in SWF terms). It owns
// its records, keeps three bounds caches (geometric, with strokes, under an
// extra matrix), stores itself in the movie archive and offers the
// list-level edits and queries of shapes.
//
// Its CChild parent is the CShapeCore that holds it (or null); the part
// remembers its node in the core's list so that walks cross from one part
// to the next. Every record change clears the caches of its list
// (CShapeRecord::InvalidateBounds); style changes clear only the stroke
// cache; every insertion or removal clears all three.
#pragma once

#include <vector>

#include "geometry/shape_record.h"
#include "platform/collections.h"

class CSwfArchive;

using CShapeRecordList = CList<CShapeRecord*, CShapeRecord*>;

class CShapeRecords : public CChild {
  DECLARE_SERIAL(CShapeRecords)
 public:
  static constexpr BYTE kSchema = 1;

  CShapeRecords();
  ~CShapeRecords() override;
  CShapeRecords(const CShapeRecords&) = delete;
  CShapeRecords& operator=(const CShapeRecords&) = delete;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // ---- virtual operations of a part -----------------------------------------------
  // Reads a glyph SHAPE (one fill, no lines); false when the data ends early.
  virtual bool ReadFromSwf(CSwfArchive& ar);
  // Every point becomes its image under the shape matrix less delta, stored
  // back through `matrix` (the shape matrix when null).
  virtual void Translate(const CDoublePoint& delta, const CMatrix3* matrix);
  virtual void TransformAll(const CMatrix3* matrix);
  virtual void TransformAllWithMatrices(const CMatrix3* affine, const CMatrix3* perspective,
                                        const CDoublePoint& shapeScale);
  virtual void ApplyShapeMatrix();
  virtual void TransformAllPerspective(const CMatrix3* matrix, const CDoublePoint& shapeScale);

  // ---- the list ---------------------------------------------------------------------
  const CShapeRecordList& GetRecords() const { return m_records; }
  INT_PTR GetCount() const { return m_records.GetCount(); }
  bool IsEmpty() const { return m_records.IsEmpty(); }
  POSITION GetHeadPosition() const { return m_records.GetHeadPosition(); }
  POSITION GetTailPosition() const { return m_records.GetTailPosition(); }
  CShapeRecord* GetNext(POSITION& pos) const { return m_records.GetNext(pos); }
  CShapeRecord* GetPrev(POSITION& pos) const { return m_records.GetPrev(pos); }
  CShapeRecord* GetAt(POSITION pos) const { return m_records.GetAt(pos); }
  CShapeRecord* GetHead() const { return m_records.IsEmpty() ? nullptr : m_records.GetHead(); }
  CShapeRecord* GetTail() const { return m_records.IsEmpty() ? nullptr : m_records.GetTail(); }
  // The record before or after the one at `pos` in this list, or null.
  CShapeRecord* GetRecordBefore(POSITION pos) const;
  CShapeRecord* GetRecordAfter(POSITION pos) const;

  POSITION AddTail(CShapeRecord* record);
  POSITION InsertBefore(POSITION pos, CShapeRecord* record);
  POSITION InsertAfter(POSITION pos, CShapeRecord* record);
  // Deletes the record at the node and removes the node.
  void RemoveAt(POSITION pos);
  void RemoveAll();
  // Clones of the other list's records (nothing when it is this list).
  void CopyRecords(const CShapeRecords& other);

  // ---- record factories (null when allocation fails) --------------------------------
  CShapeRecord* AddMoveTo(LONG x, LONG y, int vertexType = kVertexCusp);
  CShapeRecord* AddMoveTo(const CPoint& p, int vertexType = kVertexCusp);
  CEdge* AddEdge(LONG x, LONG y, int line, int fill0, int fill1);
  CEdge* AddEdge(const CPoint& p, int line, int fill0, int fill1);
  CEdge* AddCurveEdge(const CPoint& end, const CPoint& control, int line, int fill0, int fill1, bool cubic);
  CEdge* AddCubicEdge(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0, int fill1);
  CEdge* AddCubicEdge(const CPoint& end, const CPoint& c0, const CPoint& c1, int line, int fill0, int fill1);
  void AddRectangle(LONG x0, LONG y0, LONG x1, LONG y1, int line, int fill0, int fill1);

  // ---- builders (shape_builders.cpp) -------------------------------------------------
  void AddQuarterEllipse(double x, double y, double w, double h, int quarter, bool move, int line, int fill0,
                         int fill1);
  void AddEllipse(LONG left, LONG top, LONG right, LONG bottom, int line, int fill0, int fill1);
  void AddRoundRectOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1);
  void AddHeartOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1);
  void AddArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1);
  void AddNotchedArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1);
  void AddTwoWayArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1);
  void AddStarOutline(LONG a, LONG b, LONG c, LONG d, double innerRatio, double outerAngle, double innerAngle,
                      int points, int line, int fill0, int fill1);
  void AddPolygonOutline(LONG a, LONG b, LONG c, LONG d, double startAngle, int sides, int line, int fill0,
                         int fill1);
  // Traces every region of mask value 1 (width x height bytes, row by row)
  // into closed polygons of pixel edges. `bounds` grows by every point.
  void AddMaskOutlines(const BYTE* mask, int width, int height, double x0, double y0, double scale,
                       CDoubleRect& bounds, bool cornerNotch);

  // ---- queries -----------------------------------------------------------------------
  // The part before or after this one in the owning shape core.
  CShapeRecords* GetPreviousPart() const;
  CShapeRecords* GetNextPart() const;
  POSITION GetPartPosition() const { return m_partPos; }
  void SetPartPosition(POSITION pos) { m_partPos = pos; }
  CShapeCore* GetShapeCore() const;
  int GetTotalPointCount() const;
  bool IsClosed() const;
  bool CanClose() const;
  // Hit test from the last record to the first; the record hit or null.
  CShapeRecord* HitTest(const CMatrix3* shapeMatrix, const CPoint& point, const CMatrix3& view, int& result,
                        double& t, int tolerance, int mode) const;
  CDoubleRect GetBounds();
  CDoubleRect GetStrokeBounds();
  CDoubleRect GetBoundsUnderExtraMatrix(const CMatrix3* extra);
  CDoubleRect GetBoundsEx(const CMatrix3* outer, bool withStroke, bool withControls, const CMatrix3* extra);
  CDoubleRect GetHandleBounds(bool withStroke) const;
  double GetLargestRoundingError(double scale, double limit) const;
  // Adds the ray crossings of every edge to counts[fill - 1] of its fills.
  void AccumulateCrossings(const CPoint& point, const CMatrix3& view, bool winding, std::vector<int>& counts) const;

  // ---- edits -------------------------------------------------------------------------
  // -1 as an old value matches any; -1 as a new value changes nothing.
  void RemapStyles(int oldLine, int newLine, int oldFill0, int newFill0, int oldFill1, int newFill1,
                   bool fillEmptyLeft);
  void ConvertQuadraticsToCubic();
  void Close();
  void DeleteVertex(CShapeRecord* record, bool keepCurve, bool keepClosed);
  void DeleteVertexLinked(POSITION pos, bool keepCurve, bool keepClosed);
  void RemoveVerticesBetween(POSITION a, POSITION b);
  // Cuts the outline that holds vertices `a` and `b` (a move-to record or
  // an edge, whose end is its vertex) along a straight edge between them.
  // A closed outline becomes two closed outlines that share the cut; an
  // open one gives up the piece between the two vertices as a closed
  // outline of its own and goes on across the cut. The cut takes the line
  // and fills of the edges beside it. False, and nothing changes, when the
  // vertices are not two different ones of one outline or a piece would be
  // empty (they are the ends of one straight edge).
  bool Slice(CShapeRecord* a, CShapeRecord* b);

  // ---- caches ---------------------------------------------------------------------------
  void InvalidateCaches() {
    m_geometric.valid = false;
    m_stroke.valid = false;
    m_extra.valid = false;
  }
  void InvalidateStrokeCache() { m_stroke.valid = false; }
  bool IsGeometricCacheValid() const { return m_geometric.valid; }
  bool IsStrokeCacheValid() const { return m_stroke.valid; }

  // ---- SWF glyphs (shape_records_swf.cpp) ---------------------------------------------
  // Writes the part as the SHAPE of a font glyph; coordinates are divided by
  // 20 unless keepUnits is set.
  void WriteToSwf(CSwf& writer, bool keepUnits) const;

  // After the part's shape has been loaded into its owner: a record stored
  // as the path tool's record is given back to the tool (which takes it up
  // when its shape is the one the user works on), and the tool's handle
  // follows the loaded points.
  void RestorePathToolRecord();

 protected:
  // The record list with owner and list positions set (after a load).
  void AdoptRecords();

 private:
  struct BoundsCache {
    bool valid = false;
    bool hasMatrix = false;
    CMatrix3 matrix;
    CDoubleRect bounds;
  };
  struct ExtraCache {
    bool valid = false;
    bool hasShapeMatrix = false;
    CMatrix3 shapeMatrix;
    CMatrix3 extra;
    CDoubleRect bounds;
  };
  static bool CacheMatches(const BoundsCache& cache, const CMatrix3* m);
  POSITION Adopt(POSITION pos, CShapeRecord* record);
  void ComputeMoveFlags(std::vector<bool>& endMoves) const;
  void RefreshPathTool();

  POSITION m_partPos = nullptr;
  CShapeRecordList m_records;
  BoundsCache m_geometric;
  BoundsCache m_stroke;
  ExtraCache m_extra;
};

// A matrix that counts as none: null or the identity.
inline const CMatrix3* NonIdentity(const CMatrix3* m) { return m && !m->IsIdentity() ? m : nullptr; }
