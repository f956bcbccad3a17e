// CEffectObj: a timed animation of one placed object (its target), a child of
// the target's effect list. The effect engine gives each effect type its data
// and arithmetic; this header holds the operations that the symbol code asks
// of any effect: its frame span, the key states it carries into the next
// effect, its interpolation at an offset into its span, and the setters that
// editing at a frame and the conversions write into.
//
// Offsets are frames counted from the effect's start frame. The target is the
// symbol that owns the effect list; the effect reads the target's place info
// (its start matrix and colour transform) as the state carried into it.
#pragma once

#include "model/dorvo_obj.h"
#include "base/content/smart_handle.h"

class CColorTransform;
struct CDoublePoint;
class CFilterList;
class CMatrix3;
class CSimpleSymbolObj;
class CSwf;

class CEffectObj : public CDorvoObj {
  DECLARE_DYNAMIC_INLINE(CEffectObj, CDorvoObj, "CEffectObj")
 public:
  using CDorvoObj::CDorvoObj;

  bool IsEffectObj() const override { return true; }

  // ---- kind ----
  virtual bool IsRemoveEffect() const = 0;
  virtual bool IsPlaceEffect() const = 0;
  virtual bool IsTextEffect() const = 0;
  // The play effect of sounds in older movies.
  virtual bool IsSoundPlayEffect() const { return false; }
  // Only the remove effect hides its target.
  virtual bool HidesTarget() const = 0;
  virtual bool HasDuration() const = 0;
  // The target is still visible after the effect's last frame.
  virtual bool IsVisibleAtEnd() const = 0;
  // The target is gone at the end (a remove effect, or scaled to nothing).
  virtual bool IsGoneAtEnd() const = 0;
  // The effect hides the transform pages of the settings panel.
  virtual bool HidesTransformPages() const = 0;
  // The effect asks that a sound or video target restarts at its start.
  virtual bool IsRestart() const = 0;
  // Duration of at most one frame and no duration of its own.
  virtual bool IsInstantaneous() const = 0;
  virtual bool RepeatsFrames() const = 0;
  virtual bool HasFilters() const = 0;

  // ---- frame span ----
  virtual int GetStartFrame() const = 0;
  virtual void SetStartFrame(int frame) = 0;
  virtual int GetDuration() const = 0;
  virtual void SetDuration(int frames) = 0;
  // Start + duration - 1.
  virtual int GetLastFrame() const = 0;
  // The frame after the effect.
  virtual int GetEndFrame() const = 0;
  // The last frame at which the effect still changes its target.
  virtual int GetLastActiveFrame() const = 0;
  // The effect's keyframe flag (set on keyframes the user placed).
  virtual bool IsKeyframe() const = 0;

  // ---- key states and interpolation ----
  // Resolves the effect's start and end values against the state carried
  // into it (the target's current start matrix and colour transform).
  virtual void ResolveKeys(CSimpleSymbolObj& target) = 0;
  virtual void GetMatrixAtOffset(CSimpleSymbolObj& target, int offset, CMatrix3& out, double* ratio) = 0;
  virtual void GetColorTransformAtOffset(CSimpleSymbolObj& target, int offset, CColorTransform& out) = 0;
  // Start blend mode at every offset but the last (duration - 1).
  virtual int GetBlendModeAtOffset(int offset, int carriedBlendMode) = 0;
  virtual CSmartHandle<CFilterList> GetFiltersAtOffset(int offset, const CSmartHandle<CFilterList>& carried) = 0;
  // End values of a completed effect, from the carried values.
  virtual int GetEndBlendMode(int carriedBlendMode) const = 0;
  virtual CSmartHandle<CFilterList> GetEndFilters(const CSmartHandle<CFilterList>& carried) const = 0;
  // The start and end scale as resolved along the chain of effects.
  virtual void GetResolvedScales(CDoublePoint& start, CDoublePoint& end) const = 0;
  virtual CDoublePoint GetScaleAtOffset(int offset) const = 0;
  // Any start or end transform or colour setting.
  virtual bool HasTransformSettings() const = 0;
  // Start or end blend mode above 1, or a non-empty start or end filter list.
  virtual bool UsesBlendModesOrFilters() const = 0;

  // ---- placements of the keys (the target's base placement with the key
  // applied by its modes) ----
  virtual void GetStartMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const = 0;
  virtual void GetEndMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const = 0;
  virtual void GetEndColorTransform(const CSimpleSymbolObj& target, CColorTransform& out) const = 0;
  virtual void SetStartTransform(const CMatrix3& matrix, bool keepModes) = 0;
  virtual void SetEndTransform(const CMatrix3& matrix, bool keepModes) = 0;
  virtual void SetStartColor(const CColorTransform& cx) = 0;
  virtual void SetEndColor(const CColorTransform& cx) = 0;
  // Stored start and end positions (twips; kept on whole twips).
  virtual CDoublePoint GetStartPosition() const = 0;
  virtual CDoublePoint GetEndPosition() const = 0;
  virtual void SetStartPosition(const CDoublePoint& p) = 0;
  virtual void SetEndPosition(const CDoublePoint& p) = 0;

  // ---- editing at a frame: each answers whether the effect is
  // instantaneous (and so took the value as its only state) ----
  virtual bool ApplyEndMatrix(const CMatrix3& matrix, CEffectObj* previous) = 0;
  virtual bool ApplyEndColor(const CColorTransform& cx, CEffectObj* previous) = 0;
  virtual bool ApplyEndBlendMode(int blendMode) = 0;
  virtual bool SetFilterList(const CSmartHandle<CFilterList>& filters) = 0;

  // ---- loading of older records ----
  // Set on effects whose transform settings need converting after loading.
  virtual bool NeedsTransformConversion() const = 0;
  // The second set of transform settings is entirely unset.
  virtual bool IsSecondSetUnset() const = 0;
  virtual void CopyFirstSetToSecond() = 0;
  virtual void ClearTransformSettings() = 0;
  // The old wave effect's settings (scene records up to version 14).
  virtual void UpgradeOldFormat() = 0;
  // The old snake effect's settings (documents that predate percentages).
  virtual void ConvertOldSnakeFormat(CSimpleSymbolObj& target) = 0;

  // ---- motion path keyframes ----
  // Path type at the keyframe that ends the effect: 0 cusp, 1 smooth,
  // 2 symmetrical; -1 and below: not part of a path chain.
  virtual int GetKeyframePathType() const = 0;
  virtual void SetKeyframePathType(int type) = 0;
  virtual void SetMotionPathTypeAtKeyframe(int type) = 0;
  virtual CDoublePoint GetControlPoint(int index) const = 0;
  virtual void SetControlPoint(int index, const CDoublePoint& p) = 0;
  virtual void UpdateMotionPathControlPoints() = 0;
  // Restores the path type and control points saved before a re-sort;
  // false when none were saved.
  virtual bool RestoreSavedPath() = 0;
  virtual int GetSavedPathType() const = 0;
  // A path point within `radius` twips of `point` under `matrix`: its
  // index, or -1.
  virtual int FindPathPointAt(const CDoublePoint& point, const CMatrix3& matrix, double radius,
                              double& distance) const = 0;

  // ---- motion along a drawn path (move effects keep these; the other
  // kinds have no path and ignore them) ----
  // Where the path starts and ends, in the parent's coordinates.
  virtual void SetPathStartPoint(const CDoublePoint& /*p*/) {}
  virtual void SetPathEndPoint(const CDoublePoint& /*p*/) {}
  // Control points of the path between its ends (0-2), each given as an
  // offset: the first from the start point, the second from the end point.
  virtual void SetPathControlCount(int /*count*/) {}
  virtual void SetPathControlOffset(int /*index*/, const CDoublePoint& /*offset*/) {}
  virtual void SetOrientToPath(bool /*on*/) {}
  virtual void SetOverrideAngle(bool /*on*/) {}
  virtual void SetEasing(double /*start*/, double /*end*/, double /*acceleration*/) {}
  // The effect starts where the effect before it ended.
  virtual void SetContinueFromPrevious(bool /*on*/) {}

  // ---- frame output: the calls of the symbol's export driver ----
  // The driver visits the effects of the list in order. For an effect that
  // covers frame F (start s, last frame l), with the carried state in the
  // target's place info (start matrix and colour transform):
  //   at F = s: when IsResetAtStart, the target's inline export restarts;
  //     then PrepareKeyStates(writer, whether the effect before this one
  //     left the target visible);
  //   every covered frame: ResolveKeys, then the four interpolation
  //     operations at offset F - s (GetMatrixAtOffset,
  //     GetColorTransformAtOffset, GetFiltersAtOffset, GetBlendModeAtOffset),
  //     then ApplyAtFrame with the results (or, in the effect-group case,
  //     EmitToParent before the group is written);
  //   at F = l: EmitIfNeeded.
  // The target's start state is reset at the effect's first frame.
  virtual bool IsResetAtStart() const { return false; }
  // Computes the key values that depend on the target at the moment the
  // effect starts (Fade: its alpha keys; Slide: its off-stage position). The
  // base pushes and pulls the script parameters.
  virtual void PrepareKeyStates(CSwf* /*writer*/, bool /*previousVisible*/) {}
  // Writes the target's placement for the offset through the target's
  // placement writers: the target is placed, moved or, at the last offset of
  // an effect that leaves it invisible, removed from the display list. Always
  // answers true (nothing is written without a writer or a target).
  virtual bool ApplyAtFrame(CSwf* /*writer*/, int /*offset*/, const CMatrix3& /*matrix*/,
                            const CColorTransform& /*cx*/, int /*blend*/,
                            const CSmartHandle<CFilterList>& /*filters*/) {
    return true;
  }
  // In the effect-group case the symbol places a sprite of its own instead of
  // the target; an effect that writes objects beside its target (none of the
  // whole-object effects) writes them here.
  virtual void EmitToParent(CSwf* /*writer*/) {}
  // At the effect's last frame: takes the target off the display list when
  // the effect leaves it invisible and nothing keeps it there.
  virtual void EmitIfNeeded(CSwf* /*writer*/) {}
  // Takes the target off the display list (a RemoveObject2 for its depth).
  virtual void RemoveTargetFromDisplay(CSwf* /*writer*/) {}
  // The effect leaves its target visible after its last step: not a remove
  // effect, and the end alpha stays above 0.
  virtual bool KeepsTargetVisible() const { return IsVisibleAtEnd(); }
  // The start and end colour transforms against the target's own colour
  // transform (the fold of an effect end colour uses them).
  virtual void ComputeColorKeyStates(CSimpleSymbolObj& target, CColorTransform& start, CColorTransform& end);
  // Depths the effect needs besides its target's: below it (blur copies),
  // after it (a typewriter's cursor), and after the target's own depths.
  virtual int GetLeadingDepthNeed(CSwf* /*writer*/) { return 0; }
  virtual int GetTrailingDepthNeed(CSwf* /*writer*/) { return 0; }
  virtual int GetPostDepthNeed(CSwf* writer) { return GetTrailingDepthNeed(writer); }

  // ---- sound of a media target ----
  // The target is silent at the effect's end (a remove effect does so).
  virtual bool SilencesTarget() const { return IsRemoveEffect(); }
  // The volume of each channel (fractions of the source) at the start and
  // the end of frame `offset` of the effect; false when the effect leaves
  // the volume alone.
  virtual bool GetVolumeRampAtOffset(int /*offset*/, double& /*startLeft*/, double& /*startRight*/,
                                     double& /*endLeft*/, double& /*endRight*/) const {
    return false;
  }

  // ---- target shape of a shape morph ----
  virtual bool HasTargetShape() const = 0;
  virtual void ClearTargetShape() = 0;
};
