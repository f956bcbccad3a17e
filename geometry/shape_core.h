// CShapeCore: the geometry of one vector shape, held as an SWF shape
// character: an ordered list of parts (CShapeWithStyle: records with their
// own fill and line style arrays), the shape matrix, the precision scale
// divisor, the auto-shape kind and a few rendering flags.
//
// A graphic object refers to its core through a shared-content handle, so
// library instances share one core; the core is deleted when its last
// strong handle goes (Destroy). Temporary cores are made by auto-shape
// regeneration and by the SWF reader for imported shapes.
//
// A part without styles continues the styles of the nearest styled part
// before it (the SWF rule that a shape without new styles keeps the current
// arrays). An auto shape (kind 1..10) keeps only its control points in its
// first part and regenerates its outline wherever the outline is needed.
#pragma once

#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "platform/collections.h"
#include "styles/shape_style_host.h"
#include "swf/format/swf_tag.h"

class CBitsJPEG;
class CCanvas;
class CGradient;
class CSolidColor;
class CStrokeStyle;
class CColorTransform;
class CDoublePointArray;
class CFillStyle;
class CLineStyle;
class CShapeRecord;
class CShapeRecords;
class CShapeWithStyle;
class CSwf;
class CSwfArchive;
class CTextRecord;

using CShapePartList = CList<CShapeWithStyle*, CShapeWithStyle*>;

// Auto-shape kinds.
enum : int {
  kAutoShapeNone = 0,
  kAutoShapeRoundRect = 1,
  kAutoShapeHeart = 2,
  kAutoShapeArrow = 3,
  kAutoShapeStar = 4,
  kAutoShapePolygon = 5,
  kAutoShapeNotchedArrow = 6,
  kAutoShapeCube = 7,
  kAutoShapeButton = 8,
  kAutoShapeTwoWayArrow = 9,
  kAutoShapeBevel = 10,
  kAutoShapeLastKind = 10,
};

class CShapeCore : public CCharacter, public IShapeStyleHost {
  DECLARE_SERIAL(CShapeCore)
 public:
  static constexpr BYTE kSchema = 14;
  // Tolerance of hit tests on edges, in twips.
  static constexpr int kHitTolerance = 60;

  explicit CShapeCore(WORD tagCode = 0);
  ~CShapeCore() override;
  CShapeCore(const CShapeCore&) = delete;
  CShapeCore& operator=(const CShapeCore&) = delete;

  // ---- virtual operations -------------------------------------------------------
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // Reads the body of a DefineShape tag (the core's tag code tells which).
  bool ReadFromSwf(CSwfArchive& ar) override;
  // One letter of a text record as a filled shape. Mode 0: at its place and
  // size in the record, in the record's colour; 1: at its own coordinates in
  // the record's colour; 2: at its own coordinates in opaque black. False
  // when the record has no glyph for that letter.
  bool SetFromGlyph(const CTextRecord* record, int index, int mode);
  void WriteToSwf(CSwf& writer) const override;
  // Each part writes the bitmap characters its fills use.
  void WriteDependencies(CSwf& writer) override;
  bool ReplaceBitmapReference(WORD oldId, WORD newId) override;
  // Called when the last strong handle goes: OnRelease, then deletion.
  virtual void Release();
  virtual void OnRelease() {}
  // The registry's last-release operation (CSmartHandle).
  void Destroy() { Release(); }

  // ---- IShapeStyleHost --------------------------------------------------------------
  int GetShapeTagCode() const override { return GetCode(); }
  CDoublePoint GetMatrixScale() const override;
  CDoublePoint GetExportOffset() const override { return m_exportOffset; }
  IStyleDocument* GetStyleDocument() const override;
  void NotifyStylesChanged() override;

  // ---- parts ------------------------------------------------------------------------
  const CShapePartList& GetParts() const { return m_parts; }
  INT_PTR GetPartCount() const { return m_parts.GetCount(); }
  POSITION AddShape(CShapeWithStyle* part);
  // Once the core is loaded and has its owner: the path tool takes up a
  // record of it stored as its record (CShapeRecords::RestorePathToolRecord).
  void RestorePathToolRecord();
  POSITION AddShapeAtHead(CShapeWithStyle* part);
  void RemoveShapeAt(POSITION pos);
  // Takes the part out of the list without deleting it; the caller owns it.
  CShapeWithStyle* DetachShapeAt(POSITION pos);
  // Deletes every part; the matrix, kind and scale factor go back to their
  // defaults, the other fields stay.
  void RemoveAll();
  bool IsEmpty() const;
  // The head part, or null when no part holds a record.
  CShapeWithStyle* GetFirstShape() const;
  CShapeWithStyle* GetPartBefore(POSITION pos) const;
  CShapeWithStyle* GetPartAfter(POSITION pos) const;
  CFillStyle* GetFillStyle(bool ofLine) const;
  CLineStyle* GetFirstLineStyle() const;
  const CMatrix3* GetFillMatrix(bool ofLine) const;
  bool HasSeveralStyledParts() const;
  int GetPointCount() const;
  void CollectTransformableFills(std::vector<CFillStyle*>& fills) const;
  void CollectMatchingFills(std::vector<CFillStyle*>& fills, bool ofLine) const;
  bool IsGroupClosed(POSITION pos) const;
  void RemapStyles(POSITION pos, int lineKey, int newLine, int fill0Key, int newFill0, int fill1Key, int newFill1);
  bool ReconstrainControlPoints();
  // Compacts the style arrays: each style group keeps exactly the styles its
  // edges use, numbered in order of first use. Nothing for an auto shape.
  void CollectStyles();
  // Every edge's style indices fit the arrays of its style group; throws
  // CArchiveException otherwise (loading) and answers false when asked.
  bool HasValidStyleIndices() const;
  // Points the part's edges at new style numbers after its style arrays
  // were replaced: with `fill` of 0 or more every filled side of an edge
  // takes that fill (0 leaves the sides empty), with `line` of 0 or more
  // every stroked edge that line, or with `everyEdge` every edge (a line
  // given to a part that had none). -1 leaves that kind alone.
  static void SetRecordStyles(CShapeWithStyle& part, int fill, int line, bool everyEdge = false);

  // ---- content sharing ------------------------------------------------------------
  bool UsesBitmap(const CSmartHandle<CBitsJPEG>& handle) const;
  bool UsesGradient(const CSmartHandle<CGradient>& handle) const;
  bool UsesSolidColor(const CSmartHandle<CSolidColor>& handle) const;
  bool UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& handle) const;
  // Every part lets go of the content (fills linked to it keep their own
  // copy; edges that still use it lose that style); the style groups are
  // then compacted. True when anything changed.
  virtual bool DetachBitmap(const CSmartHandle<CBitsJPEG>& handle);
  virtual bool DetachGradient(const CSmartHandle<CGradient>& handle);
  virtual bool DetachSolidColor(const CSmartHandle<CSolidColor>& handle);
  virtual bool DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& handle);
  // The bitmaps of every bitmap fill drop their cached renderings.
  void InvalidateBitmapCaches();
  bool HasBitmapFill() const;
  bool HasClippedBitmapFill() const;
  bool HasTiledBitmapFill() const;
  bool HasGradientFill() const;
  bool HasLinearGradientFill() const;
  bool HasRadialGradientFill() const;
  bool HasLineStyle() const;
  bool HasDashedLine() const;

  // ---- fields -----------------------------------------------------------------------
  const CMatrix3& GetMatrix() const { return m_matrix; }
  void SetMatrixOnly(const CMatrix3& m) { m_matrix = m; }
  void SetMatrix(const CMatrix3& m) {
    m_matrix = m;
    m_hasPerspective = false;
    m_pendingMatrix = false;
  }
  void SetPerspectiveMatrix(const CMatrix3& m) {
    m_matrix = m;
    m_hasPerspective = true;
  }
  // A perspective drag's result kept as the shape matrix over the points
  // as they were: the next perspective drag replaces it (the points never
  // take the rounding of each drag), any other edit of the points bakes it
  // into them first (NormalizePendingMatrix).
  void SetPendingPerspectiveMatrix(const CMatrix3& m) {
    SetPerspectiveMatrix(m);
    m_pendingMatrix = true;
  }
  bool HasPerspective() const { return m_hasPerspective; }
  bool HasPendingMatrix() const { return m_pendingMatrix; }
  int GetAutoShapeKind() const { return m_autoShapeKind; }
  // Kinds outside 0..10 are refused with CInvalidArgException.
  void SetAutoShapeKind(int kind);
  bool IsAutoShape() const { return m_autoShapeKind != kAutoShapeNone; }
  int GetScaleFactor() const override { return m_scaleFactor; }
  void SetScaleFactor(int n) { m_scaleFactor = n < 1 ? 1 : n; }
  void SetExportOffset(double x, double y) { m_exportOffset = {x, y}; }
  double GetTolerance() const { return m_tolerance; }
  void SetTolerance(double t) { m_tolerance = t; }
  bool GetFillOverlaps() const { return m_fillOverlaps; }
  void SetFillOverlaps(bool on) { m_fillOverlaps = on; }
  bool GetWindingFill() const { return m_windingFill; }
  void SetWindingFill(bool on) { m_windingFill = on; }
  bool GetEditMark() const { return m_editMark; }
  void SetEditMark(bool on) { m_editMark = on; }
  const CMatrix3& GetReferenceMatrix() const { return m_referenceMatrix; }
  CDoublePoint GetCustomReferencePoint() const { return m_customReference; }
  // Stored rounded to half units.
  void SetCustomReferencePoint(const CDoublePoint& p);
  // The owner's nearest enclosing symbol (the graphic object), or null.
  CDorvoObj* GetOwnerGraphic() const;

  // ---- matrices (shape_core_geometry.cpp) -----------------------------------------
  // The shape matrix with its scale divided by the scale factor: maps record
  // coordinates to output and drawing coordinates everywhere.
  CMatrix3 GetScaledMatrix() const;
  bool BakeMatrix();
  // Bakes a pending matrix into the points; false when there was none.
  bool NormalizePendingMatrix();
  void TransformBy(const CMatrix3* matrix);
  void TransformWith(const CMatrix3* matrix, const CMatrix3* scaled, const CDoublePoint& scale);
  void BakeMatrixWith(const CMatrix3* scaled, const CDoublePoint& scale);
  void ApplyMatrix(const CMatrix3& matrix, bool allPoints);
  void Offset(double dx, double dy);

  // ---- bounds -----------------------------------------------------------------------
  void GetPointBounds(CDoubleRect& out, bool withStroke = false) const;
  void GetBounds(CDoubleRect& out, bool withStrokes, bool withControls, bool round);
  void GetTransformedBounds(CDoubleRect& out, const CMatrix3* matrix, bool round);
  void GetMatrixBounds(CDoubleRect& out, const CMatrix3* matrix, bool withStrokes, bool withControls,
                       const CMatrix3* extra, bool round, bool twoPass);
  void GetCornerPoints(std::vector<CDoublePoint>& points, const CMatrix3* matrix);
  void GetUntransformedBounds(CDoubleRect& out, bool round);

  // ---- hit tests and reference point ------------------------------------------------
  bool HitTest(const CPoint& point, const CMatrix3& matrix);
  CShapeWithStyle* HitTestRecords(const CPoint& point, const CMatrix3* extra, CShapeRecord*& record, int& code,
                                  double& t, int mode);
  CDoublePoint GetReferencePoint(int kind);
  void FitFills(CFillStyle* fill);

  // ---- precision scale factor -------------------------------------------------------
  int GetMinimumScaleFactor() const;
  double GetLargestError(double step, double limit) const;
  int ComputeScaleFactor();

  // ---- drawing ----------------------------------------------------------------------
  void DrawOutline(CCanvas& dc, const CMatrix3* moving, const CMatrix3* still, bool selectedOnly);
  void DrawWithGdi(CCanvas& dc, const CMatrix3& matrix, const CColorTransform* transform, COLORREF background);

  // ---- SWF output (shape_core_swf.cpp) ----------------------------------------------
  // Writes the DefineShape tag, or the in-memory shape tag in pointer mode.
  void WriteShape(CSwf& writer);
  WORD WriteAsGlyphText(CSwf& writer);
  bool AllContoursClosed() const;
  bool NeedsTransparency() const;
  bool NeedsShape4() const;
  bool NeedsExtendedStyleCounts() const;
  int GetStrokeKinds() const;
  // The tag code DefineShape output would use for a movie of that version.
  WORD ChooseShapeTagCode(int swfVersion) const;

  // ---- morph shapes and tweens (shape_core_morph.cpp) ---------------------------------
  // Gives corresponding edges of this core and the end core the same split
  // depth, so that both are written with the same number of records.
  void MatchMorphEdges(CShapeCore* end);
  // Writes a DefineMorphShape (or DefineMorphShape2) from this core to the end
  // core; the character id, also stored as the end core's, or 0 when either
  // core has no parts.
  WORD WriteMorphShape(CSwf& writer, CShapeCore* end);
  // This core becomes the shape at ratio t between two cores of the same
  // structure; false when the structures differ. The result holds its own
  // copies of every style content: blending never writes into content that
  // the library shares.
  bool Interpolate(const CShapeCore* from, const CShapeCore* to, double t);
  // Every fill and line style of the core lets go of its library link and
  // keeps a copy of the content in effect.
  void MakeStylesOwn();

  // ---- break into pieces (shape_core_pieces.cpp) --------------------------------------
  // Cuts the shape into pieces, each left as a part of this core in the
  // cascade order; false (the shape as before) when the user cancelled.
  bool BreakIntoPieces(bool randomPolygons, bool randomMode, bool regularGrid, bool triangulateAll, int inflate,
                       int count1, int count2, int order, int orderSeed);
  // One part of one contour: a move-to and four straight edges back to it,
  // alternately horizontal and vertical. Styles are not looked at.
  bool IsAxisAlignedRectangle() const;
  // The short way for such a rectangle; false when the shape does not have
  // that form or when the user cancelled.
  bool BreakRectangle(bool triangles, int inflate, int columns, int rows, int order, int orderSeed);
  // Cuts the shape along a line (its two end points): the edges it crosses
  // are split and the cut joins the first part as edges without styles.
  void CutAlong(const CDoublePointArray& points);
  // Splits edges so that edges meet only at their end points.
  void SplitAtIntersections();

  // ---- auto shapes (auto_shapes.cpp) ------------------------------------------------
  // Fills this core with the outline of an auto shape; false (nothing but
  // the owner changed) when the source is not one.
  bool RegenerateAutoShape(const CShapeCore& source);
  // An auto shape's counter parameter (a record of the first part whose
  // value, kept as its vertex type, is 3 or more: a polygon's sides, a
  // star's points) goes up or down by one; a star's inner point keeps its
  // place between two outer points. False, changing nothing, for another
  // kind or record, or below 3.
  bool ChangeAutoShapeCounter(int record, bool decrease);

 // The value fields of another core (flags, kind, matrices, scale factor,
  // tolerance, reference point); the parts stay as they are.
  void CopyValues(const CShapeCore& other);

 private:
  void LoadOlderFields(CArchive& ar, BYTE version);
  void MigrateVersion5AutoShape();
  void WriteDefineShape(CSwf& writer);
  void WriteTokenTag(CSwf& writer);
  // A regenerated copy of this auto shape (with its control points as an
  // extra part when asked), or null for a free shape.
  std::unique_ptr<CShapeCore> Regenerated(bool withControlPart) const;
  CDoubleRect UnionOfPartBounds(const CMatrix3* prescale, bool withStrokes, bool withControls,
                                const CMatrix3* extra);

  CMatrix3 m_referenceMatrix;
  bool m_editMark = false;
  CShapePartList m_parts;
  bool m_fillOverlaps = false;
  bool m_windingFill = false;
  int m_autoShapeKind = kAutoShapeNone;
  CMatrix3 m_matrix;
  bool m_hasPerspective = false;
  bool m_pendingMatrix = false;
  int m_scaleFactor = 1;
  CDoublePoint m_exportOffset;
  double m_tolerance = 0;
  CDoublePoint m_customReference;
};

// Shape quality in percent (clamped to 0..100) as the core's tolerance:
// ((100 - q) / 100)^4 * 100.
double SmoothingToTolerance(double quality);
// Bounds snapped the way shapes report them: top-left rounded to whole
// twips, width and height rounded separately; (0, 0, 0, 0) when empty.
CDoubleRect RoundShapeBounds(const CDoubleRect& r);
