// Helpers of the graphic object tests: a shape-morph effect with a span and
// a target shape (everything else of an effect is neutral), and a document
// root with the options and reductions the graphic reads.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_morph_effect.h"
#include "imaging/filter_list.h"
#include "model/doc_root.h"
#include "model/effect_obj.h"

namespace graphictest {

class TMorphEffect : public CEffectObj, public IShapeMorphEffect {
 public:
  // With a null target the handle stays empty, so HasTargetShape answers false; that is how a test
  // gets a morph effect without a target shape.
  TMorphEffect(int start, int duration, CShapeCore* target) : m_start(start), m_duration(duration) {
    if (target) m_target.SetPointer(target);
  }

  CSmartHandle<CShapeCore> GetMorphTargetShape() const override { return m_target; }
  double GetMorphEasing() const override { return 0; }
  bool IsMorphEaseIn() const override { return false; }
  bool IsMorphEaseOut() const override { return false; }

  bool IsRemoveEffect() const override { return false; }
  bool IsPlaceEffect() const override { return false; }
  bool IsTextEffect() const override { return false; }
  bool HidesTarget() const override { return false; }
  // Fixed at true whatever m_duration holds, so a span of 0 frames still counts as having a
  // duration.
  bool HasDuration() const override { return true; }
  bool IsVisibleAtEnd() const override { return true; }
  bool IsGoneAtEnd() const override { return false; }
  bool HidesTransformPages() const override { return false; }
  bool IsRestart() const override { return false; }
  bool IsInstantaneous() const override { return false; }
  bool RepeatsFrames() const override { return false; }
  bool HasFilters() const override { return false; }
  int GetStartFrame() const override { return m_start; }
  // Moves the whole span: the last and end frames are computed from m_start on each call, so no
  // second field has to follow.
  void SetStartFrame(int frame) override { m_start = frame; }
  int GetDuration() const override { return m_duration; }
  void SetDuration(int frames) override { m_duration = frames; }
  // The last frame belongs to the span: start 5 and duration 10 give 14. A duration of 0 gives the
  // frame before the start.
  int GetLastFrame() const override { return m_start + m_duration - 1; }
  // The end frame is the first one past the span, 15 for start 5 and duration 10, one more than
  // GetLastFrame.
  int GetEndFrame() const override { return m_start + m_duration; }
  int GetLastActiveFrame() const override { return GetLastFrame(); }
  bool IsKeyframe() const override { return false; }
  void ResolveKeys(CSimpleSymbolObj&) override {}
  // The offset plays no part: each frame gets the target's own placement matrix, so the effect
  // adds no motion. Nothing is written through the double pointer, so a caller that reads it must
  // set it first.
  void GetMatrixAtOffset(CSimpleSymbolObj& target, int, CMatrix3& out, double*) override {
    out = target.GetPlacementMatrix();
  }
  // The transform is left as the caller passed it, which makes the effect neutral in colour but
  // also means the caller must initialise it.
  void GetColorTransformAtOffset(CSimpleSymbolObj&, int, CColorTransform&) override {}
  // Hands back the blend mode carried in, so a mode set before the effect lasts through it;
  // GetEndBlendMode and the two filter getters follow the same rule.
  int GetBlendModeAtOffset(int, int carried) override { return carried; }
  CSmartHandle<CFilterList> GetFiltersAtOffset(int, const CSmartHandle<CFilterList>& c) override { return c; }
  int GetEndBlendMode(int carried) const override { return carried; }
  CSmartHandle<CFilterList> GetEndFilters(const CSmartHandle<CFilterList>& c) const override { return c; }
  // Both scales become 1 on each axis, in agreement with GetScaleAtOffset.
  void GetResolvedScales(CDoublePoint& s, CDoublePoint& e) const override { s = e = {1, 1}; }
  CDoublePoint GetScaleAtOffset(int) const override { return {1, 1}; }
  bool HasTransformSettings() const override { return false; }
  bool UsesBlendModesOrFilters() const override { return false; }
  // Start and end matrix both equal the target's placement, so blending between them stays at that
  // placement.
  void GetStartMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const override {
    out = target.GetPlacementMatrix();
  }
  void GetEndMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const override { out = target.GetPlacementMatrix(); }
  void GetEndColorTransform(const CSimpleSymbolObj&, CColorTransform&) const override {}
  void SetStartTransform(const CMatrix3&, bool) override {}
  void SetEndTransform(const CMatrix3&, bool) override {}
  void SetStartColor(const CColorTransform&) override {}
  void SetEndColor(const CColorTransform&) override {}
  // The two positions are plain storage. They return what the setters stored and do not feed the
  // matrices above.
  CDoublePoint GetStartPosition() const override { return m_startPos; }
  CDoublePoint GetEndPosition() const override { return m_endPos; }
  void SetStartPosition(const CDoublePoint& p) override { m_startPos = p; }
  void SetEndPosition(const CDoublePoint& p) override { m_endPos = p; }
  // False reports that nothing was applied, and indeed no state changes; the other Apply methods
  // and SetFilterList answer alike.
  bool ApplyEndMatrix(const CMatrix3&, CEffectObj*) override { return false; }
  bool ApplyEndColor(const CColorTransform&, CEffectObj*) override { return false; }
  bool ApplyEndBlendMode(int) override { return false; }
  bool SetFilterList(const CSmartHandle<CFilterList>&) override { return false; }
  bool NeedsTransformConversion() const override { return false; }
  // Goes with HasTransformSettings being false: there is no second set of settings, and
  // CopyFirstSetToSecond does not create one.
  bool IsSecondSetUnset() const override { return true; }
  void CopyFirstSetToSecond() override {}
  void ClearTransformSettings() override {}
  void UpgradeOldFormat() override {}
  void ConvertOldSnakeFormat(CSimpleSymbolObj&) override {}
  int GetKeyframePathType() const override { return -1; }
  void SetKeyframePathType(int) override {}
  void SetMotionPathTypeAtKeyframe(int) override {}
  CDoublePoint GetControlPoint(int) const override { return {}; }
  void SetControlPoint(int, const CDoublePoint&) override {}
  void UpdateMotionPathControlPoints() override {}
  bool RestoreSavedPath() override { return false; }
  int GetSavedPathType() const override { return -1; }
  // With -1 for no hit the double reference is not written, so its value means nothing after the
  // call.
  int FindPathPointAt(const CDoublePoint&, const CMatrix3&, double, double&) const override { return -1; }
  bool HasTargetShape() const override { return m_target.GetPointer() != nullptr; }
  // Drops the shape but keeps the span, so afterwards the effect still covers its frames while
  // HasTargetShape turns false.
  void ClearTargetShape() override { m_target.Reset(); }

 private:
  int m_start;
  int m_duration;
  CSmartHandle<CShapeCore> m_target;
  CDoublePoint m_startPos;
  CDoublePoint m_endPos;
};

// A document root with the graphic's options and counters of what the
// graphic marks.
class TGraphicDoc : public CDorvoObj, public IDocRoot, public IGraphicDocument {
 public:
  // Gives code that holds a CDorvoObj pointer the way to the IDocRoot side of the same object.
  IDocRoot* AsDocRoot() override { return this; }
  bool IsDocObj() const override { return true; }

  bool IsLoadAborted() const override { return false; }
  bool IsShowingProgress() const override { return false; }
  bool IsPasting() const override { return false; }
  // No undo state exists here, and SaveUndoStateForObject records nothing, so tests cannot observe
  // undo through this root.
  CUndoStateContext* GetCurrentUndoState() override { return nullptr; }
  CString GetCreatorString() const override { return CString(); }
  CString GetSavedByBuild() const override { return CString(); }
  void SetSavedByBuild(const CString&) override {}
  // Takes ownership and deletes at once, since the root keeps no table of old bitmaps; the caller
  // must not use the pointer afterwards. Null is harmless to delete. Gradients are treated the
  // same way.
  void SetOldFileBitmap(int, CObject* bitmap) override { delete bitmap; }
  void SetOldFileGradient(int, CObject* gradient) override { delete gradient; }
  bool IsRenderingFrames() const override { return false; }
  CDorvoObj* GetLibrary() override { return library; }
  // Finds nothing even when the library field is set: that field only feeds GetLibrary, so lookups
  // by name behave as in an empty library.
  CDorvoObj* FindLibrarySymbol(const CString&) override { return nullptr; }
  CDorvoObj* FindLibraryContent(const CString&, CRuntimeClass*) override { return nullptr; }
  void OnGraphicDeselected(CDorvoObj*) override {}
  void OnSymbolEditorEmptied() override {}
  bool IsApplying() const override { return false; }
  void SetApplying(bool) override {}
  bool IgnoresComponentScripts() const override { return false; }
  void SaveUndoStateForObject(int, const CString&, CDorvoObj*, int, int) override {}
  CObject* GetMovieDocument() override { return nullptr; }
  bool HasDocument() const override { return false; }
  bool IsModified() const override { return modified; }
  // Returns the previous flag so that a caller can put it back later, and leaves modifiedMarks
  // alone. With modified true, passing false returns true and the count stays as it was.
  bool SetModifiedFlagQuiet(bool m) override {
    const bool old = modified;
    modified = m;
    return old;
  }
  bool SaveCopyAs(const CString&) override { return false; }
  void RemoveFromMediaCache(int, CDorvoObj*) override {}
  // Counts calls, not changes: setting true twice adds 2, and passing false adds 1 as well. A test
  // that expects an exact count has to allow for this.
  void SetModifiedFlag(bool m) override {
    modified = m;
    ++modifiedMarks;
  }
  // Reads the public field on each call, so a test can switch the mode between two steps on the
  // same root.
  bool IsEditingInContext() override { return inContext; }

  double GetShapeQualityReduction() override { return shapeReduction; }
  bool IsReferenceOffsetOn() override { return referenceOffset; }

  bool modified = false;
  int modifiedMarks = 0;
  bool inContext = false;
  // Null until a test sets it; the object must then stay alive as long as the graphic may ask for
  // the library.
  CDorvoObj* library = nullptr;  // not owned
  double shapeReduction = 0;
  bool referenceOffset = false;
};

// The bounds of a shape core's outlines.
inline CDoubleRect Bounds(CShapeCore& core) {
  // Filled through the reference by GetBounds; the caller gets its own copy, which later changes
  // to the core do not affect.
  CDoubleRect r;
  core.GetBounds(r, false, false, true);
  return r;
}

}  // namespace graphictest
