// CGraphicObj: the movie-tree node of a vector shape. A placed symbol whose
// content is one shape character (CShapeCore) that it owns through a
// handle. It adds a shape quality (how finely the shape is exported), the
// shape as it looks at one frame while shape-morph effects change it, and
// the answers that the object model, the stage, the panels, scripts and the
// SWF writer ask of every node.
//
// Its topics live in graphic_obj.cpp (construction, copying, the record,
// quality and export scale), graphic_obj_geometry.cpp (shapes at frames,
// handles, recentring, baking transforms), graphic_obj_swf.cpp (emission),
// graphic_obj_script.cpp (script properties and methods) and
// graphic_obj_names.cpp (names, previews, stage bounds, break into shapes).
#pragma once

#include <vector>

#include "base/content/smart_handle.h"
#include "geometry/graphic_document.h"
#include "geometry/shape_owner.h"
#include "model/symbol_obj.h"

class CFillStyle;
class CLineStyle;
class CShapeCore;
class CShapeRecord;
class CShapeWithStyle;
class CTextRecord;

// A shape quality (percent) reduced by each enclosing timeline of `object`
// that has a reduction, and at the top by the movie's (its document's, when
// the document implements IGraphicDocument). Shapes and texts both export
// at this quality.
double ReduceShapeQualityByContainers(const CDorvoObj& object, double quality);

class CGraphicObj : public CSymbolObj, public IShapeCoreOwner {
  DECLARE_SERIAL(CGraphicObj)
 public:
  static constexpr BYTE kSchema = 8;
  // The point that GetHandlePoint answers for a handle that does not exist.
  static constexpr double kUndefinedCoordinate = -2147483648.0;

  CGraphicObj();
  explicit CGraphicObj(CDorvoObj* parent);
  CGraphicObj(const CGraphicObj& source, CDorvoObj* parent);
  ~CGraphicObj() override;

  // ================= the shape =================
  // The graphic's own core (never null after construction).
  CShapeCore* GetOwnCore() const;
  CSmartHandle<CShapeCore> GetShapeCoreHandle() const;
  // The current shape: the own core, or while the document edits a timeline
  // in context, the shape at that timeline's current frame.
  CSmartHandle<CShapeCore> GetShapeCore();
  // The shape at a frame through the graphic's morph effects (frame < 0:
  // the own core).
  CSmartHandle<CShapeCore> GetShapeAtFrame(int frame);
  void ResetShapeAtFrameCache();
  // The own core copies `core` (nothing for null).
  void AssignShape(const CShapeCore* core);
  // The part at list position `index` of the current shape; a negative index
  // gives the first part holding records.
  CShapeWithStyle* GetContourAt(int index);

  // ================= settings =================
  double GetShapeQuality() const { return m_quality; }
  void SetShapeQuality(double quality);
  double GetEffectiveShapeQuality();
  void CopyProperties(const CGraphicObj& other, bool full);
  void CopyFrom(const CGraphicObj& other, bool full);
  // Scripts and panels see false; the core keeps, copies and saves the flag.
  bool GetWindingFill() const { return false; }
  void SetWindingFill(bool on);
  bool GetFillOverlaps() const;
  void SetFillOverlaps(bool on);
  // The non-zero rule for the whole shape as the player draws it from SWF
  // 10 on (the core's winding flag, which the shape's SWF record carries):
  // overlaps then fill without the shape being written as glyphs.
  bool GetWholeShapeWinding() const;
  void SetWholeShapeWinding(bool on);
  bool IsAutoShape() const;
  bool IsPlacementLocked() const { return m_placementLocked; }
  // While locked the matrix is read and written as placed, never at the
  // frame the document previews, and the panels leave the shape alone.
  bool IsBeingDrawn() const override { return m_placementLocked; }
  bool SupportsAspectLock() const override { return true; }
  // A shape drawn from its parameters keeps its axes: a turn stays in its
  // placement.
  bool IsRotationRestricted() const override { return IsAutoShape() || HasSymbolEntries(); }
  void SetPlacementLocked(bool on) { m_placementLocked = on; }
  // A drawing tool's drag began over the shape and is still going: the
  // stage marks the shape meanwhile. Neither saved nor copied.
  void SetToolDragFlag(bool on) { m_toolDrag = on; }
  bool IsToolDragFlagSet() const { return m_toolDrag; }

  // ================= key shapes of morphs =================
  // The own core (unless it is `except`), then each effect's morph target.
  void CollectShapeCores(std::vector<CShapeCore*>& out, const CShapeCore* except);
  bool HasShapeMorph();
  // The records at the same part and record position as `record` of `core`
  // in the other key shapes.
  void GetLinkedRecords(std::vector<CShapeRecord*>& out, const CShapeCore* core, const CShapeRecord* record);

  // ================= queries of the node =================
  bool HasContent();
  // A graphic shows its shape: visible unless the shape is empty.
  bool HasVisibleContent() const override;
  bool IsSameContent(CDorvoObj* other) const;
  bool IsTriangle() const;
  bool GetTriangle(CDoublePoint points[3]) const;
  bool IsImplicitTarget() override;
  bool HasBitmapFill() const;
  bool HasClippedBitmapFill() const;
  bool HasTiledBitmapFill() const;
  bool HasGradientFill() const;
  bool HasLinearGradientFill() const;
  bool HasRadialGradientFill() const;
  // The record hit under the graphic's view matrix; the part, or null.
  CShapeWithStyle* FindRecordAt(const CDoublePoint& point, CShapeRecord*& record, int& code, double& t,
                                int mode = 0);
  // The shape of one letter of a text record (mode as CShapeCore::SetFromGlyph).
  bool SetFromTextGlyph(const CTextRecord* record, int index, int mode);

  // ================= geometry =================
  CDoublePoint GetPivot(int frame);
  void SetPivot(double x, double y);
  bool SetHandlePoint(int index, const CDoublePoint& point);
  void BakeTransformKeepingHandles();
  // A perspective its shape keeps as a pending matrix goes into the points
  // (the shape looks the same); false when it had none. Every edit of the
  // points but another perspective drag calls it first.
  bool NormalizePendingShape();
  // Moves the shape so that its middle is its origin, the placement making
  // up for it. With the matrix the shape is to be placed by, the middle may
  // be taken a few twips off where that matrix maps it to whole twips (a
  // scaled placement would otherwise land the shape up to half a twip away
  // once written).
  void CenterSymbolOnOrigin(const CMatrix3* placement = nullptr);
  bool ApplyMatrixToShape(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, CMatrix3& result, bool handles,
                          bool pinReference, bool fitBounds, bool withFills);
  // Where the placement's reference lands: the negated reference point, or
  // (0, 0) when the document's option is off.
  CDoublePoint GetReferenceOffset();
  CDoublePoint GetPlacementOffset();
  void ResetHandleState();

  // ================= export =================
  int GetExportScaleFactor(CSwf* writer);
  // The character id, inner shape id and scale of the last emission.
  int GetInnerShapeId() const { return m_innerShapeId; }
  int GetEmittedExportScale() const { return m_emittedScale; }
  // Before `effect` places the graphic at a frame of an export: the morph
  // character that frame shows becomes the one placed, and the ratio the
  // effect computed comes back, or 1 where an effect without a morph of its
  // own follows a morph (the shape it ended on stays).
  double SelectMorphForEffect(CSwf* writer, const CEffectObj* effect, double ratio);

  // ================= script =================
  CString GetAutoshapeKeyword();
  int GetAutoshapeCount();
  void SetAutoshapeCount(int n);
  bool GetAutoshapeSize(double& width, double& height);
  void SetAutoshapeSize(double width, double height);

  // ================= names, previews and stage geometry =================
  bool BreakIntoShapes(CSymbolObj* parent, POSITION pos);
  bool BreakApart(CSymbolObj* parent, POSITION pos) override;
  void GetCornerPointsOnStage(std::vector<CDoublePoint>& points);

  // ================= overrides =================
  void Serialize(CArchive& ar) override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsGraphicObj() const override { return true; }
  // Older movies: the shape comes again from the imported character of the
  // same id (true: the graphic handled it), and the bitmap fills drop their
  // cached renderings.
  bool AssignShapeFromCharacters(const CCharacterMap& map) override;
  void ReleaseBitmapFillPixels() override;
  bool CanExpand() const override { return false; }
  bool CanHaveChildren() const override { return false; }
  bool UsesBitsJPEG(const CSmartHandle<CBitsJPEG>& content) override;
  bool UsesGradient(const CSmartHandle<CGradient>& content) override;
  bool UsesSolidColor(const CSmartHandle<CSolidColor>& content) override;
  bool UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& content) override;
  void DetachBitsJPEG(const CSmartHandle<CBitsJPEG>& content) override;
  void DetachGradient(const CSmartHandle<CGradient>& content) override;
  void DetachSolidColor(const CSmartHandle<CSolidColor>& content) override;
  void DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& content) override;
  void RenameContentReferences(const CString& oldName, const CString& newName) override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  void ClearComponentData() override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override;
  CString GetNameOrTypeName() const override;
  int GetIconId() const override;
  int GetImageIndex() const override;
  CString GetDisplayName() const override;
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;
  int GetContextMenuId() const override { return 9122; }
  bool NeedsPlaceObject(CSwf* writer, bool cull) override;
  bool IsNotTarget() const override { return false; }
  // A script target compiled for export (not for the stage).
  bool IsExportTarget(CSwf* writer) override;
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;
  bool UsesBoundsForHitRectangle() override;
  bool HitTestShape(const CPoint& point) override;
  // The shape is written moved by its placement offset; the placement takes
  // it back.
  CDoublePoint GetRegistrationOffset() const override { return const_cast<CGraphicObj*>(this)->GetPlacementOffset(); }
  int GetExportScale(CSwf* /*writer*/) override { return m_emittedScale > 1 ? m_emittedScale : 1; }
  // A shape is recentred on its own origin instead.
  bool KeepsOriginOnReferencePoint() const override { return false; }
  // A shape takes the target shape of a morphing effect when the two can
  // be blended (a shape half-way between them can be made).
  bool AcceptsTargetShape(CEffectObj& effect) override;
  bool TransformGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool a, bool b, bool c) override;
  bool ResizeGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix) override;
  void GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) override;
  void DrawHandles(CCanvas& dc) override;
  CDoublePoint GetHandlePoint(int index, bool inView) override;
  bool BreakIntoShapes() override { return BreakIntoShapes(nullptr, nullptr); }
  // The shape is cut into pieces (CShapeCore::BreakIntoPieces), which then
  // stand as shapes of a group in its place; false, changing nothing, when
  // the shape has no outline to cut or the user cancelled.
  bool BreakIntoPieces(const SPieceSettings& settings) override;
  // Draws the current shape on the stage canvas.
  void Draw(CCanvas& dc);

  // ================= IShapeCoreOwner =================
  const CShapeCore* GetOwnShapeCore() const override { return GetOwnCore(); }
  void GetLinkedRecords(const CShapeRecord* record, std::vector<CShapeRecord*>& out) override;
  int GetReferencePointKind() const override { return CSymbolObj::GetReferencePointKind(); }
  bool HasEffectWithFilters() const override;

 protected:
  int GetShapeExportScale() const override { return m_emittedScale > 1 ? m_emittedScale : 1; }

 private:
  // What ResetContents resets beyond the symbol: a new empty shape core,
  // full quality, no export scale, no placement lock.
  void ResetGraphicPart();
  // A new empty own core owned by this graphic.
  void InstallNewCore();
  // The document's options for graphics, or null.
  IGraphicDocument* GetGraphicDocument() const;
  void MarkBoundsStale();
  void MarkDocumentChanged();
  // The first part holding records of the current shape, for the script
  // names; null when none.
  CShapeWithStyle* GetFirstContour();
  bool GetMethodProperty(const CString& name, CQJValue& out);
  // Scales the first contour's control points about the reference position.
  void ResizeAutoShape(double width, double height);
  // `m` becomes the map of the bounds `before` onto `after` (an axis without
  // extent keeps m's scale), keeping its rotation angles.
  static void FitMatrixToBounds(CMatrix3& m, const CDoubleRect& before, const CDoubleRect& after);
  // Every fill of the shape that has a matrix follows `m`.
  static void TransformFills(const CShapeCore* shape, const CMatrix3& m);

  double m_quality = 100.0;
  bool m_placementLocked = false;
  bool m_toolDrag = false;
  CSmartHandle<CShapeCore> m_core;
  CSmartHandle<CShapeCore> m_frameShape;
  int m_exportScaleFactor = 0;
  int m_cachedFrame = -1;
  // Emission results that the placement reads.
  int m_innerShapeId = 0;
  int m_emittedScale = 1;
  // The morph shape each morph effect places, in effect order, from the
  // last emission of a chain of key shapes.
  struct SMorphCharacter {
    const CEffectObj* effect;
    int id;
  };
  std::vector<SMorphCharacter> m_morphCharacters;
};

// The graphic that owns a node, or null.
inline CGraphicObj* AsGraphicObj(CDorvoObj* node) { return dynamic_cast<CGraphicObj*>(node); }

// Holds a shape's placement lock while a drawing tool builds it; the lock
// is released however the building ends.
class CPlacementLockScope {
 public:
  explicit CPlacementLockScope(CGraphicObj* shape) : m_shape(shape) {
    if (m_shape) m_shape->SetPlacementLocked(true);
  }
  ~CPlacementLockScope() {
    if (m_shape) m_shape->SetPlacementLocked(false);
  }
  CPlacementLockScope(const CPlacementLockScope&) = delete;
  CPlacementLockScope& operator=(const CPlacementLockScope&) = delete;

 private:
  CGraphicObj* m_shape;
};
