// CSimpleSymbolObj: the base of every object placed on a timeline (letters
// directly, every symbol kind through CSymbolObj). It adds to the movie
// object:
//   - the placement in the parent: matrix, colour transform, blend mode and
//     filter list (stored by the symbol record, never by this class);
//   - the per-compile placement state that the SWF writer needs (CPlaceInfo:
//     character id, depth, what was last written), rebuilt on every compile
//     and saved and restored around nested timelines;
//   - a cache of bounding rectangles stamped with the global bounds counter,
//     and the reference points (the nine grid points of the bounds and a
//     custom point) computed from it.
#pragma once

#include <memory>
#include <vector>

#include "base/values/double_rect.h"
#include "base/values/color.h"
#include "imaging/filter_list.h"
#include "model/dorvo_obj.h"
#include "base/values/matrix3.h"

class CSwf;
class CSwfClipActionSource;

// The export state of a placed object in the SWF being compiled.
struct CPlaceInfo {
  int characterId = 0;
  int firstAltId = 0;
  int secondAltId = 0;
  int placeCount = 0;
  int stateA = 1;
  int stateB = 0;
  int placed = 0;
  int placedAsAlt = 0;
  int stateC = 0;
  int stateD = 0;
  int depth = 0;
  int firstDepth = 0;
  int nextInlineDepth = 0;
  WORD writtenRatio = 0;
  CMatrix3 startMatrix;
  CColorTransform startCx;
  CMatrix3 writtenMatrix;
  CColorTransform writtenCx;
  int writtenBlend = 0;
  CFilterListHandle writtenFilters;
  CMatrix3 baseMatrix;
  CColorTransform baseCx;
  CMatrix3 effectMatrix;
  CColorTransform effectCx;
  CMatrix3 effectEndMatrix;
  CColorTransform effectEndCx;

  CPlaceInfo() = default;
  // Copies the compile state (members 1-9 and 11-22); state word D and the
  // effect engine's working values are not copied.
  CPlaceInfo(const CPlaceInfo& other);
  CPlaceInfo& operator=(const CPlaceInfo& other);
  // Every member as a new one has it, set in place (objects are reset many
  // times while a movie loads and compiles; building a fresh one to assign
  // made and destroyed ten matrices and colour transforms each time).
  void Reset();
  void ResetEffectValues();
};

class CSimpleSymbolObj : public CDorvoObj {
  DECLARE_SERIAL(CSimpleSymbolObj)
 public:
  static constexpr BYTE kSchema = 1;

  // Bounds flags.
  enum : BYTE {
    kCompileBoundsValid = 1,
    kOwnBoundsValid = 2,
    kReferenceBoundsValid = 4,
    kVariantBoundsValid = 8,
    kExportScaleAboveOne = 16,
  };

  CSimpleSymbolObj();
  explicit CSimpleSymbolObj(CDorvoObj* owner);
  CSimpleSymbolObj(const CSimpleSymbolObj& source, CDorvoObj* owner);
  ~CSimpleSymbolObj() override;

  // ---- process-wide counters, raised together at the start of every movie
  // compile ----
  static int GetCompileCounter();
  static int GetBoundsCounter();
  static void AdvanceCompileCounters();

  // ================= overrides of the object base =================
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsSimpleSymbolObj() const override { return true; }
  CMatrix3 GetPlacementMatrix() const override { return m_placement; }
  void SetPlacementMatrix(const CMatrix3& matrix) override;
  void GetMatrix(CMatrix3& out) const override { out = m_placement; }
  // Bitmap filters apply to what is drawn: not to sounds, videos or
  // external media.
  bool AcceptsFilters() const { return !IsMediaStreamObj() && !IsExternalObj(); }
  // The object's placement and size may be edited in the Reshape panel:
  // every placed kind (external media answers by its own size).
  virtual bool CanReshape() const { return true; }

  // ================= virtual operations of placed objects =================
  virtual void UpdateCachedPlacement(CSwf* writer, bool force = false);
  virtual bool IsCarriageReturn() const { return false; }
  virtual bool IsLineFeed() const { return false; }
  virtual CDoublePoint GetGlyphOrigin() const { return {}; }
  virtual CDoublePoint GetGlyphOriginAlt() const { return {}; }
  virtual void SetTargetable(bool) {}
  virtual bool ReportsProgress() const { return false; }
  virtual bool IsRectangleShape() const { return false; }
  virtual bool GetRectangleCorners(CDoublePoint* /*corners*/) const { return false; }
  virtual bool NeedsPlaceObject(CSwf* writer, bool cull);
  virtual bool IsOnStage(CSwf* writer);
  virtual void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame);
  virtual bool ExportsChildrenInline(CSwf* /*writer*/) { return false; }
  virtual bool UsesCustomFrameWrite(CSwf* /*writer*/) { return false; }
  virtual void WriteCustomFrame(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                const CFilterListHandle& filters, bool inlineOnly, double ratio);
  virtual bool IsMask() const { return false; }
  virtual bool NeedsFrameUpdate() const { return false; }
  virtual bool IsVideoClip() const { return false; }
  // The frames a streamed video has shown so far (kept by the object the
  // export counts them on).
  virtual int GetStreamFramesSinceStart() { return m_framesSinceStart; }
  virtual bool HasVisibleContent() const;
  virtual bool ChildrenNeedPlaceObject(CSwf* writer, bool cull);
  virtual bool HasPlaceInfo() const { return m_place.placeCount > 0; }
  virtual void AllocateChildDepths(CSwf* writer, CSimpleSymbolObj* child, int& counter, CDorvoObj* subtree);
  virtual CColorTransform GetColorTransform() const { return m_colorTransform; }
  virtual void SetColorTransform(const CColorTransform& cx);
  virtual bool IsVisualObject() const { return true; }
  virtual bool HasPlacedInlineChildren() const { return false; }
  virtual bool HasEvents() const { return false; }
  virtual bool IsNotTarget() const { return !IsTarget(0); }
  virtual bool CanExportChildrenInline() const { return false; }
  virtual bool IsReadyToPlace(CSwf* writer);
  virtual bool HasCharacter() const {
    return m_place.characterId > 0 || m_place.firstAltId > 0 || m_place.secondAltId > 0;
  }
  virtual bool IsOnDisplayList() const { return IsPlaced() || HasPlacedInlineChildren(); }
  virtual bool IsPlaced() const { return HasCharacter() && (m_place.placed || m_place.placedAsAlt); }
  virtual bool IsPlacedAlternate() const {
    return m_place.placedAsAlt && m_place.secondAltId > 0 && m_place.depth > 0;
  }
  virtual bool GetTargetDefault(CSwf* /*writer*/, bool /*needName*/) { return false; }
  // The sprite that this object shows (a movie clip placed from the
  // library shows its master), or null.
  virtual CSimpleSymbolObj* GetSprite() const { return nullptr; }
  virtual bool IsExportTarget(CSwf* /*writer*/) { return false; }
  virtual int GetExportScale(CSwf* /*writer*/) { return 1; }
  virtual int GetReferencePointKind() const { return 0; }
  virtual CDoublePoint GetReferencePointOffset() const { return {}; }
  virtual void PlaceObject(CSwf* writer, int id, const CMatrix3* matrix, const CColorTransform* cx, int blend,
                           const CFilterListHandle& filters, int depth, bool move, double ratioFraction);
  virtual void WritePlaceObject(CSwf* writer, int id, const CString& name, const CMatrix3* matrix,
                                const CColorTransform* cx, int blend, const CFilterListHandle& filters, int depth,
                                bool move, bool isMask, double ratioFraction);
  // The handlers a new placement of the object carries as its own clip
  // actions in this export; none unless a kind writes them there.
  virtual std::unique_ptr<CSwfClipActionSource> MakeClipActionSource(CSwf* /*writer*/) { return nullptr; }
  virtual int GetTrailingDepthCount(CSwf* /*writer*/) { return 0; }
  virtual void AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree);
  virtual void WriteFrameUpdate(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                const CFilterListHandle& filters, double ratioFraction);
  virtual void ExportFrame(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                           const CFilterListHandle& filters, bool inlineOnly, double ratioFraction);
  virtual bool WriteDefinition(CSwf* /*writer*/, bool /*force*/, int /*frame*/) { return false; }
  virtual int GetOwnDepthCount(CSwf* /*writer*/) { return 1; }
  virtual int GetPostDepthCount(CSwf* /*writer*/) { return 0; }
  virtual int GetLeadingDepthCount(CSwf* /*writer*/) { return 0; }
  virtual CDoublePoint GetRegistrationOffset() const { return {}; }
  virtual void EndExport(CSwf* writer);
  virtual void RemoveAlternatePlacement(CSwf* writer);
  virtual void PushPlaceState(bool reset);
  virtual void PopPlaceState(bool children);
  virtual bool IsBoundsCacheBypassed() const { return false; }

  // ---- what text objects, letters and videos answer for themselves ----
  // A dynamic or input text (not a static one).
  virtual bool IsDynamicOrInputText() const { return false; }
  // The variable name of a text field.
  virtual CString GetVariableName() const { return CString(); }
  virtual void SetVariableName(const CString& /*name*/) {}
  // A dynamic or input text, or a text using device fonts.
  virtual bool IsDeviceFontText() const { return false; }
  // The text's "Text defined as" export setting (1: as shapes).
  virtual int IsTextDefinedAsShapes(bool /*forced*/) { return 0; }
  // The size of a font style of a text object (for its letters).
  virtual double GetLetterFontSize(int /*fontStyleIndex*/) const { return 0; }
  // A text object whose layout options keep its letters' bounds at their
  // glyph size (else letters scale them by their font size).
  virtual bool KeepsLetterBoundsUnscaled() const { return false; }
  // A text whose letters go out one by one under per-letter effects (not
  // a script target, nor a one-letter copy).
  virtual bool IsSplitIntoLetters() const { return false; }
  // A letter (CCharObj) and its glyph.
  virtual bool IsLetter() const { return false; }
  virtual bool HasGlyph() const { return false; }
  virtual CDoublePoint GetGlyphBoundsCentre() const { return {}; }
  virtual int GetFontStyleIndex() const { return 0; }
  // A text makes its letters (one per laid-out glyph, at the centre of its
  // glyph's box) and drops them again; anything else has none. Answers the
  // number made.
  virtual int MakeLetterChildren() { return 0; }
  virtual void DropLetterChildren() {}
  // A letter in the text's own style (that of its first character) that
  // shows `character`, for an effect that adds a letter of its own (a
  // typewriter's cursor): its model text and character belong to this
  // output. Null for anything but a text, or a character without a glyph.
  virtual CSimpleSymbolObj* MakeStyledLetter(CSwf* /*writer*/, const CString& /*character*/) { return nullptr; }
  // The frame size of a video object, in pixels.
  virtual CDoublePoint GetVideoFrameSize() const { return {}; }

  // ================= non-virtual operations =================
  void ResetPlacement();
  void ResetCachedTransforms() { m_place.ResetEffectValues(); }
  void ResetCachedMatrices();
  void ResetCachedColorTransforms();
  void CopyPlacementFrom(const CSimpleSymbolObj& other);

  int GetBlendMode() const { return m_blendMode; }
  void SetBlendMode(int mode) { m_blendMode = mode; }
  const CFilterListHandle& GetFilterList() const { return m_filters; }
  void SetFilterListFrom(const CFilterListHandle& filters) { m_filters = filters; }
  // Overwrites the stored values without refreshing the cached copies (the
  // effect that takes an edit at its first keyframe writes through these).
  void OverwritePlacementMatrix(const CMatrix3& m) { m_placement = m; }
  void OverwriteColorTransform(const CColorTransform& cx) { m_colorTransform = cx; }

  CPlaceInfo& GetPlaceInfo() { return m_place; }
  const CPlaceInfo& GetPlaceInfo() const { return m_place; }
  int GetFramesSinceStart() const { return m_framesSinceStart; }
  // The ratio of a placement of a video stream placed straight in the
  // writer's timeline under `id` (-1 when it is not one).
  int StreamPlacementRatio(CSwf* writer, int id);
  void SetFramesSinceStart(int n) { m_framesSinceStart = n; }
  bool IsVisibleInFrame() const { return m_visibleInFrame != 0; }
  void SetVisibleInFrame(bool on) { m_visibleInFrame = on ? 1 : 0; }

  // ---- bounds cache and reference points ----
  // frame -2 stands for the frame being exported; the frame is not part of
  // any cache key.
  CDoubleRect GetBoundsRect(CSwf* writer, bool reference, bool variant, int frame);
  void GetBoundsRect(CDoubleRect& out, CSwf* writer, bool reference, bool variant, int frame) {
    out = GetBoundsRect(writer, reference, variant, frame);
  }
  // The cached bounds go stale (recomputed on the next request).
  void InvalidateBoundsCache();
  BYTE GetBoundsFlags() const { return m_boundsFlags; }
  CDoublePoint GetReferencePointPos(int kind, int frame);
  CDoublePoint GetCurrentReferencePointPos(int frame) { return GetReferencePointPos(GetReferencePointKind(), frame); }
  static CDoublePoint GetRectReferencePoint(int kind, const CDoubleRect& rect);
  bool IsExportSubjectPlaced();
  // The placement puts the object's origin on its reference point (a target
  // in an export, or the subject of a compile), so that scripts read the
  // reference point as its position; its definition moves its content back.
  bool PlacesOriginOnReferencePoint(CSwf* writer) { return IsExportSubjectPlaced() || IsExportTarget(writer); }

  // ---- per-compile helpers used by the symbol and effect code ----
  void RemoveInlineChildren(CSwf* writer);
  void RePlaceMoveOnly(CSwf* writer);
  void ExportInlineChildren(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx);
  // Places one letter child with its own state (`matrix`, `cx`, in this
  // object's coordinates) under this object's placement at the frame; the
  // letter takes the next free depth of the object's range the first time.
  void EmitLetterPlacement(CSimpleSymbolObj& letter, CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx,
                           const CMatrix3& placement, const CColorTransform& placementCx,
                           const CFilterListHandle& filters, double ratioFraction);
  // The product of the matrices from this object up to the document root
  // (the root excluded).
  void GetStageMatrixForExport(CMatrix3& out);

 protected:
  // The reset of this level (constructor step and ResetContents).
  void ResetPlacedObject();
  // The shape's export scale, for the reference bounds of shapes.
  virtual int GetShapeExportScale() const { return 1; }
  // Letters of a device-font text are placed on whole pixels.
  void SnapLetterToPixels(CSwf* writer, CSimpleSymbolObj& child, CMatrix3& combined);

  CPlaceInfo m_place;
  std::vector<CPlaceInfo> m_placeStack;
  int m_stackCount = 0;
  CMatrix3 m_placement;
  CColorTransform m_colorTransform;
  int m_blendMode = 0;
  CFilterListHandle m_filters;
  int m_compileStamp = 0;
  int m_framesSinceStart = 0;
  int m_boundsStamp = 0;
  BYTE m_boundsFlags = 0;
  const void* m_compileBoundsKey = nullptr;
  CDoubleRect m_cachedBounds[4];
  BYTE m_visibleInFrame = 1;
};
