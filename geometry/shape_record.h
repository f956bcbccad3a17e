// Shape records: the document keeps vector shapes in SWF form. A record is
// either a vertex that starts a contour (CShapeRecord, a "move-to") or an
// edge (CEdge) from the end point of the record before it to its own end
// point: straight, quadratic (one control point) or cubic (two).
//
// Coordinates are integer twips in the shape's own space; the shape core's
// matrix maps them to the graphic. Computation is done in CDoublePoint and
// rounded back with CDoublePoint::ToPoint.
//
// A record belongs to at most one list (CShapeRecords), which is its CChild
// parent and owns it. Style indices of edges are 1-based into the style
// arrays of the part's style group, 0 meaning none.
#pragma once

#include <vector>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "swf/format/swf_tag.h"

class CShapeRecords;
class CShapeCore;
class CLineStyle;
class CLineStyleArray;
class CSwf;
class IShapeRecordSelection;

// Vertex types of the vertex at a record's end point. In the first part of an
// auto shape the same field carries the handle's constraint code.
enum : int { kVertexCusp = 0, kVertexSmooth = 1, kVertexSymmetrical = 2, kVertexNoHit = -1 };

// Results of CShapeRecord::HitTest.
enum : int {
  kHitNothing = -1,
  kHitVertex = 0,
  kHitControl0 = 1,
  kHitControl1 = 2,
  kHitCurve = -2,
};
// Modes of CShapeRecord::HitTest.
enum : int { kHitModeNormal = 0, kHitModeStartVertex = 1, kHitModeControlsFirst = 2, kHitModeNoControls = 3 };

class CShapeRecord : public CChild {
  DECLARE_SERIAL(CShapeRecord)
 public:
  static constexpr BYTE kSchema = 4;

  CShapeRecord();
  CShapeRecord(LONG x, LONG y, int vertexType = kVertexCusp);
  CShapeRecord(const CPoint& p, int vertexType = kVertexCusp);
  ~CShapeRecord() override;
  CShapeRecord(const CShapeRecord&) = delete;
  CShapeRecord& operator=(const CShapeRecord&) = delete;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // ---- virtual operations of a record -----------------------------------------
  // This record becomes the record between two others at t (shape tweens).
  virtual bool Interpolate(CShapeRecord* from, CShapeRecord* to, double t);
  virtual int GetPointCount() const { return 1; }
  // Index 0 (or below 1) is the end point; k >= 1 is control point k-1.
  virtual CDoublePoint GetPoint(int index) const;
  virtual void SetPoint(int index, const CDoublePoint& p);
  virtual CDoublePoint GetPointWithMatrix(int index, const CMatrix3* matrix) const;
  virtual void SetPointWithMatrix(int index, const CDoublePoint& p, const CMatrix3* matrix);
  virtual int GetControlPointCount() const { return 0; }
  virtual CPoint GetControlPoint(int index) const;
  virtual void TransformWithMatrices(const CMatrix3* affine, const CMatrix3* perspective);
  virtual void Transform(const CMatrix3* matrix);
  virtual void Offset(const CPoint& delta);
  // Start record (for an edge: the record its start point comes from), shape
  // matrix (null for none), device point, view matrix, out parameter,
  // tolerance in pixels, mode; one of the kHit... results.
  virtual int HitTest(const CShapeRecord* start, const CMatrix3* shapeMatrix, const CPoint& point,
                      const CMatrix3& view, double& t, int tolerance, int mode) const;
  virtual CDoubleRect GetBounds();
  virtual CDoubleRect GetBoundsFrom(const CShapeRecord* start);
  virtual CDoubleRect GetBoundsUnderMatrix(const CMatrix3* matrix);
  virtual CDoubleRect GetBoundsFromUnderMatrix(const CShapeRecord* start, const CMatrix3* matrix);
  virtual CDoubleRect GetBoundsEx(const CMatrix3* matrix, bool withControls, const CMatrix3* extra, bool endMoves,
                                  bool startMoves);
  virtual CDoubleRect GetBoundsFromEx(const CShapeRecord* start, const CMatrix3* matrix, bool withControls,
                                      const CMatrix3* extra, bool endMoves, bool startMoves);
  virtual int GetStrokeWidth() const { return 0; }
  virtual int GetScaledStrokeWidth() const { return 0; }
  virtual int GetStrokeExtent() const { return 0; }
  virtual bool CanMakeSmooth() const;
  virtual bool CanMakeSymmetrical() const { return CanMakeSmooth(); }
  virtual bool CanMakeCusp() const { return true; }
  virtual bool CanMakeSharp() const;
  virtual bool IsSmooth() const;
  virtual bool IsSymmetrical() const;
  virtual bool IsCusp() const;
  bool IsLine() const { return GetPointCount() == 1; }
  bool IsQuadratic() const { return GetPointCount() == 2; }
  bool IsCubic() const { return GetPointCount() == 3; }
  // With withoutAdjusting false, an edge turns the handles at its end vertex
  // to match the new type.
  virtual void SetVertexType(int type, bool withoutAdjusting);
  virtual bool IsEdge() const { return false; }
  virtual void InvalidateBounds();

  // ---- fields -----------------------------------------------------------------
  CPoint GetEndPoint() const { return {m_x, m_y}; }
  LONG GetX() const { return m_x; }
  LONG GetY() const { return m_y; }
  // Stores the point and invalidates the bounds when it differs.
  void SetEndPoint(const CPoint& p);
  int GetVertexType() const { return m_vertexType; }
  void SetVertexTypeRaw(int type) { m_vertexType = type; }
  // Copies the end point and the vertex type (not the selection or list links).
  void AssignFrom(const CShapeRecord& other);

  // The list that holds the record, its node there.
  CShapeRecords* GetOwnerList() const;
  POSITION GetListPosition() const { return m_listPos; }
  void SetListPosition(POSITION pos) { m_listPos = pos; }
  // The shape core that holds the record's list, or null.
  CShapeCore* GetShapeCore() const;

  // ---- selection ------------------------------------------------------------------
  bool IsSelected() const { return m_selPos != nullptr; }
  POSITION GetSelectionPosition() const { return m_selPos; }
  IShapeRecordSelection* GetSelectionOwner() const { return m_pSelOwner; }
  // Set by the selection list when it takes or drops the record.
  void SetSelection(POSITION pos, IShapeRecordSelection* owner) {
    m_selPos = pos;
    m_pSelOwner = owner;
  }
  // Asks the selection owner to drop the record.
  void Deselect();
  // The record was stored as the path tool's record and loaded while that
  // tool is in hand: it becomes the tool's record once its shape is known
  // (CShapeRecords::RestorePathToolRecord).
  bool WasLoadedAsPathToolRecord() const { return m_loadedAsPathToolRecord; }
  void ClearLoadedAsPathToolRecord() { m_loadedAsPathToolRecord = false; }

  // ---- neighbours -----------------------------------------------------------------
  // Edge: the record before it in the list. Move-to: the closing edge of its
  // contour when that edge ends on the move-to's point.
  CShapeRecord* GetPrevious() const;
  // Edge: the next edge, or for the last edge of its contour the move-to when
  // the contour is closed. Move-to: the edge after it.
  CShapeRecord* GetNext() const;
  // Across parts of the same shape core, as the SWF pen runs on.
  CShapeRecord* GetPreviousInList() const;
  CShapeRecord* GetNextInList() const;
  // The end point of GetPreviousInList, or (0, 0).
  CDoublePoint GetStartPoint() const;

  // ---- shape core -----------------------------------------------------------------
  // The core's scaled matrix (identity without a core).
  CMatrix3 GetShapeMatrix() const;
  CDoublePoint GetShapeScale() const;
  int GetCoreScale() const;
  CDoublePoint GetTransformedEndPoint(int index) const;
  void SetEndPointInShapeSpace(int index, double x, double y);

  // ---- edits ------------------------------------------------------------------------
  // Moves one point to a target and keeps the neighbouring handles
  // consistent with the vertex types.
  void MovePoint(int index, const CDoublePoint& target);
  // "Make Sharp": both edges at the vertex become straight.
  void StraightenAtVertex();
  CDoubleRect GetHandleBounds(bool withStroke) const;
  // Largest squared displacement of the record's points when written at the
  // coordinate scale s; (limit + 1) * 2 as soon as one exceeds limit.
  double GetRoundingError(double scale, double limit) const;
  // The points (under the shape matrix, moved by offset) whose rounding
  // GetRoundingError measures, and the stroke width it measures.
  void CollectRoundingSamples(const CMatrix3& shapeMatrix, const CDoublePoint& offset,
                              std::vector<CDoublePoint>& points, int& strokeWidth) const;

 protected:
  // The move-to's closing edge: the last edge of its contour run.
  CShapeRecord* FindContourEnd() const;

 public:
  // The end vertex alone: kHitVertex or kHitNothing.
  int VertexHitTest(const CMatrix3* shapeMatrix, const CPoint& point, const CMatrix3& view, int tolerance) const;

 protected:

  LONG m_x = 0;
  LONG m_y = 0;
  int m_vertexType = kVertexCusp;

 private:
  POSITION m_selPos = nullptr;
  IShapeRecordSelection* m_pSelOwner = nullptr;
  POSITION m_listPos = nullptr;
  bool m_loadedAsPathToolRecord = false;
};

class CEdge : public CShapeRecord {
  DECLARE_SERIAL(CEdge)
 public:
  static constexpr BYTE kSchema = 2;
  static constexpr int kMaxControlPoints = 2;

  CEdge();
  CEdge(LONG x, LONG y, int line, int fill0, int fill1);
  CEdge(const CPoint& end, int line, int fill0, int fill1);
  CEdge(LONG x, LONG y, LONG cx, LONG cy, int line, int fill0, int fill1);
  CEdge(const CPoint& end, const CPoint& control, int line, int fill0, int fill1);
  CEdge(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0, int fill1);
  CEdge(const CPoint& end, const CPoint& c0, const CPoint& c1, int line, int fill0, int fill1);
  ~CEdge() override;

  void Init(LONG x, LONG y, int line, int fill0, int fill1);
  void InitQuadratic(LONG x, LONG y, LONG cx, LONG cy, int line, int fill0, int fill1);
  void InitCubic(LONG x, LONG y, LONG c0x, LONG c0y, LONG c1x, LONG c1y, int line, int fill0, int fill1);

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  bool Interpolate(CShapeRecord* from, CShapeRecord* to, double t) override;
  int GetPointCount() const override { return m_controlCount + 1; }
  CDoublePoint GetPoint(int index) const override;
  void SetPoint(int index, const CDoublePoint& p) override;
  CDoublePoint GetPointWithMatrix(int index, const CMatrix3* matrix) const override;
  void SetPointWithMatrix(int index, const CDoublePoint& p, const CMatrix3* matrix) override;
  int GetControlPointCount() const override { return m_controlCount; }
  CPoint GetControlPoint(int index) const override;
  void TransformWithMatrices(const CMatrix3* affine, const CMatrix3* perspective) override;
  void Transform(const CMatrix3* matrix) override;
  void Offset(const CPoint& delta) override;
  int HitTest(const CShapeRecord* start, const CMatrix3* shapeMatrix, const CPoint& point, const CMatrix3& view,
              double& t, int tolerance, int mode) const override;
  CDoubleRect GetBounds() override;
  CDoubleRect GetBoundsFrom(const CShapeRecord* start) override;
  CDoubleRect GetBoundsUnderMatrix(const CMatrix3* matrix) override;
  CDoubleRect GetBoundsFromUnderMatrix(const CShapeRecord* start, const CMatrix3* matrix) override;
  CDoubleRect GetBoundsEx(const CMatrix3* matrix, bool withControls, const CMatrix3* extra, bool endMoves,
                          bool startMoves) override;
  CDoubleRect GetBoundsFromEx(const CShapeRecord* start, const CMatrix3* matrix, bool withControls,
                              const CMatrix3* extra, bool endMoves, bool startMoves) override;
  int GetStrokeWidth() const override;
  int GetScaledStrokeWidth() const override;
  int GetStrokeExtent() const override;
  void SetVertexType(int type, bool withoutAdjusting) override;
  bool IsEdge() const override { return true; }
  void InvalidateBounds() override;
  // The point at parameter t (clamped to [0, 1]).
  virtual CDoublePoint PointAt(double t) const;
  // PointAt through the shape matrix.
  CDoublePoint PointAtTransformed(double t) const;
  // Bends the curve so that its point at t passes through `target` (the
  // record's own coordinates): with d the target's offset from that point,
  // a quadratic edge's control point moves by d / (2t(1 - t)), both control
  // points of a cubic one by d / (3t(1 - t)), each as MovePoint moves it
  // (a smooth or symmetrical end vertex turns the handle beyond it). False
  // for a straight edge and for t too near an end to bend from.
  bool BendThrough(double t, const CDoublePoint& target);

  // ---- fields -------------------------------------------------------------------
  int GetFillStyle0() const { return m_fill0; }
  int GetFillStyle1() const { return m_fill1; }
  int GetLineStyleIndex() const { return m_line; }
  void SetFillStyle0(int n) { m_fill0 = n; }
  void SetFillStyle1(int n) { m_fill1 = n; }
  void SetLineStyleIndex(int n) { m_line = n; }
  void SetStyles(int line, int fill0, int fill1) {
    m_line = line;
    m_fill0 = fill0;
    m_fill1 = fill1;
  }
  // Invalidates, then stores the control point (the count stays).
  void SetControlPoint(int index, const CPoint& p);
  // Appends a control point (count + 1); callers add at most two.
  void AddControlPoint(const CPoint& p);
  void SetControlCount(int n);
  void AssignFrom(const CEdge& other);
  // Clears only the owning list's stroke-bounds cache (style changes).
  void InvalidateParentBounds();
  // The number of halvings (0 to 4) with which the morph writer writes the
  // edge so that it pairs with its counterpart; set before a morph is written.
  int GetMorphDepth() const { return m_morphDepth; }
  void SetMorphDepth(int depth) { m_morphDepth = depth < 0 ? 0 : (depth > 4 ? 4 : depth); }

  // The line style of the edge: element (index - 1) of the given array, or,
  // without one, of the nearest part at or before the edge's own part that
  // holds enough line styles; null for index 0 or when none qualifies.
  CLineStyle* GetLineStyle(const CLineStyleArray* lines = nullptr) const;

  // ---- conversions ------------------------------------------------------------------
  void ConvertToLine();
  void ConvertToQuadratic();
  void ConvertToCubic();

  // ---- splitting --------------------------------------------------------------------
  // Divides the edge at t; the second half is a new edge after this one.
  // `point`, when given, is the split point. True when a new edge was made.
  bool SplitAt(double t, const CDoublePoint* point, bool degenerate);
  // SplitAt on this edge and on the corresponding edges of the owner's other
  // key shapes.
  bool SplitLinked(double t, const CDoublePoint* point, bool degenerate);
  // Splits at several parameters of the whole edge; the number of splits.
  int SplitAtParameters(const std::vector<double>& params, const std::vector<CDoublePoint>& points);

  // ---- SWF --------------------------------------------------------------------------
  // Writes the edge from (startX, startY) under matrix. `currentLine`, when
  // given, is the line index in force in the record stream (dashes update
  // it); dashIndex and dashPosition carry the dash state across edges.
  void WriteToSwf(CSwf& writer, LONG startX, LONG startY, const CMatrix3* matrix, const CLineStyleArray* lines,
                  int* currentLine, int lineBits, int& dashIndex, double& dashPosition, bool passThrough) const;
  // The same with a double-precision pen. coreScale, when above 0, stands
  // for the shape core's scale factor (for copies outside the core).
  void WriteToSwfFrom(CSwf& writer, const CDoublePoint& start, const CMatrix3* matrix, const CLineStyleArray* lines,
                      int* currentLine, int lineBits, int& dashIndex, double& dashPosition, bool passThrough,
                      int coreScale = 0) const;

 private:
  void InitBase();
  // Point of the control polygon with the pending override applied.
  CDoublePoint ControlForBounds(int index);

  CPoint m_control[kMaxControlPoints];
  BYTE m_controlCount = 0;
  BYTE m_morphDepth = 0;
  int m_fill0 = 0;
  int m_fill1 = 0;
  int m_line = 0;
  bool m_boundsValid = false;
  CDoubleRect m_cachedBounds;
  bool m_cachedWithControls = false;
  CPoint m_cachedStart;
  bool m_hasCachedMatrix = false;
  CMatrix3 m_cachedMatrix;
};

// Dash lengths of a line style in shape units for a core scale factor.
LONG DashLengthInShapeUnits(double dash, int coreScale);
