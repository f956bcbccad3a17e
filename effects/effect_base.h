// CEffectBase: the data and arithmetic that every effect type shares, under
// the model's abstract CEffectObj: the frame span, the start and end keys,
// the nine easing channels, the motion path, the media settings, the morph
// shape, the script expressions and custom parameters, and the stored record
// of the effect part (schema 27, every older version readable).
//
// Units: frames are 0-based; stored positions are pixels kept on whole
// twips; scales, alpha and colour multipliers are percent; angles degrees.
// The engine computes in twips and 256ths.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "effects/effect_key.h"
#include "effects/effect_media.h"
#include "effects/effect_variables.h"
#include "geometry/shape_morph_effect.h"
#include "model/effect_obj.h"

class CArchive;
class CShapeCore;
class CSymbolObj;
struct EffectSettingsPage;

// The start and end state of one effect, resolved against the state carried
// into it (twips, factors, degrees).
struct ResolvedKeys {
  CDoublePoint startTranslation, endTranslation;
  CDoublePoint startScale{1, 1}, endScale{1, 1};
  CDoublePoint startAngles{0, 90}, endAngles{0, 90};
};

// Every effect can morph a graphic target to the shape it carries, so the
// base answers the graphic's questions about the morph.
class CEffectBase : public CEffectObj, public IShapeMorphEffect {
  DECLARE_DYNAMIC(CEffectBase)
 public:
  static constexpr BYTE kSchema = 27;

  CEffectBase();
  explicit CEffectBase(CDorvoObj* owner);
  ~CEffectBase() override;

  void Serialize(CArchive& ar) override;
  // Sets every field to its default.
  void ResetEffect();
  // Copies every setting of `other` (deep copies of its filter lists).
  void CopyFrom(const CEffectBase& other);

  // ---- object ----
  CString GetName() const override;
  // An effect without a name of its own shows its summary, so a name typed
  // equal to the summary clears the name (the effect follows its summary
  // again). Any other text is made a valid file name first: presets are
  // saved under the effect's name.
  void SetName(const CString& name) override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"effect"); }
  bool CanBeChildOf(const CDorvoObj* parent) const override;
  // The named properties of scripts: "complex", "startFrame", "endFrame",
  // "duration", "resetAtStart", "continueFromPrevious",
  // "smoothMotionPathAtKeyframe", "motionPathTypeAtKeyframe",
  // "motionPathType", "startBlendMode", "endBlendMode", "orientToPath",
  // "orientOverride". Setting a value equal to the current one changes
  // nothing.
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  // Selecting an effect shows its last frame when the scene stands outside
  // it.
  void OnSelected() override;
  // String ids of the type's language-neutral name and of its display name.
  virtual int GetTypeNameId() const { return kUnknownTypeNameId; }
  virtual int GetDisplayNameId() const { return kUnknownTypeNameId; }
  CString GetTypeName() const;
  virtual CString GetSummaryText() const;
  // The effect shows settings pages (the Play effect of older movies has
  // none).
  virtual bool HasPages() const { return true; }
  // Settings of the type's own page that are not script variables (a
  // fade's direction, a slide's way and edge): each one item of a list.
  struct PageChoice {
    CString name;
    CString label;
    std::vector<CString> items;
    int value = 0;
    // The script variable whose row the list comes before (empty: after
    // the page's rows).
    CString before;
    // A check box (value 0 or 1) instead of a list.
    bool box = false;
    // While the box is checked, each second row takes the first row's value
    // and formula (a Y row linked to its X row).
    std::vector<std::pair<CString, CString>> linkedRows;
    // The linked Y rows stay shown, without input of their own (hidden
    // otherwise).
    bool linkedRowsGreyed = false;
    // What the box or list's tooltip says (empty: none).
    CString tooltip;
  };
  // The X=Y link box of the spacing (0), scale (1) or angle (2) rows: its
  // name, label and tooltip (the caller gives the rows and the state).
  static PageChoice AxisLinkBox(int pair);
  // Whether each pair of variables holds the same value and the same
  // formula (what a link between two rows copies).
  bool PageRowsAgree(const std::vector<std::pair<CString, CString>>& rows) const;
  virtual std::vector<PageChoice> GetPageChoices() const { return {}; }
  // Takes a choice of the page; false when the effect has no such setting
  // or the value is none of its items.
  virtual bool SetPageChoice(const CString& /*name*/, int /*value*/) { return false; }
  // A copy of this effect (an archive round trip) takes the choices of its
  // page that are not stored with the effect (the list keeps what the user
  // chose while the effect is edited).
  virtual void CopyUnstoredPageChoices(const CEffectBase& /*from*/) {}
  // Which rows of the type's page show and take input, beyond what the
  // shared rules say (the rows follow the page's own boxes).
  virtual void SetPageRowStates(EffectSettingsPage& /*page*/) const {}
  // The values that follow from others once a change was read from the
  // pages (a middle that is the mean of its ends).
  virtual void ApplyPageRules() {}
  // Whether the cascade page offers "Fwd+Bwd" (letters playing forward
  // and back again): the cascading text effects but Wave.
  virtual bool AllowsForwardBackwardCascade() const { return false; }
  // The tooltip text: name, type, frames.
  CString GetDescriptionText() const;
  static constexpr int kUnknownTypeNameId = 7816;

  // ---- kind ----
  bool IsRemoveEffect() const override { return false; }
  bool IsPlaceEffect() const override { return false; }
  bool IsTextEffect() const override { return false; }
  bool HidesTarget() const override { return false; }
  bool HasDuration() const override { return true; }
  bool IsVisibleAtEnd() const override { return KeepsTargetVisible(); }
  bool IsGoneAtEnd() const override { return !KeepsTargetVisible(); }
  bool HidesTransformPages() const override { return true; }
  bool IsRestart() const override { return m_restartMedia != 0; }
  bool IsInstantaneous() const override { return GetDuration() <= 1 && !HasDuration(); }
  bool RepeatsFrames() const override { return false; }
  bool HasFilters() const override;
  bool KeepsTargetVisible() const override;
  bool IsResetAtStart() const override { return m_resetAtStart != 0; }

  // ---- frame span ----
  int GetStartFrame() const override { return m_startFrame; }
  void SetStartFrame(int frame) override;
  int GetDuration() const override { return m_duration; }
  void SetDuration(int frames) override;
  void SetDurationRaw(int frames) { m_duration = frames; }
  int GetLastFrame() const override { return GetEndFrame() - 1; }
  int GetEndFrame() const override { return m_startFrame + GetDuration(); }
  int GetLastActiveFrame() const override { return GetLastFrame(); }
  bool IsKeyframe() const override { return false; }
  // The blend mode of the start key on every step but the last.
  int SelectForLastStep(int step, int startValue, int endValue) const {
    return step + 1 == GetDuration() ? endValue : startValue;
  }

  // ---- keys and interpolation (effect_interpolation.cpp) ----
  void ResolveKeys(CSimpleSymbolObj& target) override;
  void GetMatrixAtOffset(CSimpleSymbolObj& target, int offset, CMatrix3& out, double* ratio) override;
  void GetColorTransformAtOffset(CSimpleSymbolObj& target, int offset, CColorTransform& out) override;
  int GetBlendModeAtOffset(int offset, int carriedBlendMode) override;
  CSmartHandle<CFilterList> GetFiltersAtOffset(int offset, const CSmartHandle<CFilterList>& carried) override;
  // The first list blended toward the second at `step` of the effect's
  // duration, with the filter easing channel.
  CSmartHandle<CFilterList> InterpolateFilters(int step, const CSmartHandle<CFilterList>& first,
                                               const CSmartHandle<CFilterList>& second) const;
  int GetEndBlendMode(int carriedBlendMode) const override;
  CSmartHandle<CFilterList> GetEndFilters(const CSmartHandle<CFilterList>& carried) const override;
  void GetResolvedScales(CDoublePoint& start, CDoublePoint& end) const override;
  CDoublePoint GetScaleAtOffset(int offset) const override;
  bool HasTransformSettings() const override { return HasStartKey() || HasEndKey(); }
  bool UsesBlendModesOrFilters() const override;
  void ComputeColorKeyStates(CSimpleSymbolObj& target, CColorTransform& start, CColorTransform& end) override;

  // Key resolution against a carried placement (8.103): start values from
  // the current ones, end values from the resolved start.
  ResolvedKeys ResolveFrom(const CMatrix3& carried) const;
  // The same with the translations corrected so that relative positions move
  // the target's reference point `ref` rather than its origin.
  ResolvedKeys ResolveKeyPlacement(const CMatrix3& carried, const CDoublePoint& ref) const;
  const ResolvedKeys& GetResolvedKeys() const { return m_resolved; }
  // The key's colour transform applied over `base` by the key's modes.
  static CColorTransform ResolveColorTransform(const EffectKey& key, const CColorTransform& base);
  // The matrix at a step between two resolved states (no target: reference
  // point at the origin).
  void InterpolateTransformAtStep(CSimpleSymbolObj* target, int step, const ResolvedKeys& keys, bool constantSpeed,
                                  CMatrix3& out, double* pathParameter = nullptr);
  CColorTransform InterpolateColorTransform(int step, const CColorTransform& start,
                                            const CColorTransform& end) const;

  // ---- placements of the keys ----
  void GetStartMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const override;
  void GetEndMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const override;
  void GetEndColorTransform(const CSimpleSymbolObj& target, CColorTransform& out) const override;
  void SetStartTransform(const CMatrix3& matrix, bool keepModes) override;
  void SetEndTransform(const CMatrix3& matrix, bool keepModes) override;
  void SetStartColor(const CColorTransform& cx) override;
  void SetEndColor(const CColorTransform& cx) override;
  CDoublePoint GetStartPosition() const override { return {m_startKey.x * 20, m_startKey.y * 20}; }
  CDoublePoint GetEndPosition() const override { return {m_endKey.x * 20, m_endKey.y * 20}; }
  // Positions in twips; unset coordinates stay unset (a shift of the object
  // leaves relative keys alone).
  void SetStartPosition(const CDoublePoint& p) override { SetStartPosition(p, true); }
  void SetEndPosition(const CDoublePoint& p) override { SetEndPosition(p, true); }
  void SetStartPosition(const CDoublePoint& twips, bool keepUnset);
  void SetEndPosition(const CDoublePoint& twips, bool keepUnset);

  // ---- editing at a frame ----
  bool ApplyEndMatrix(const CMatrix3& matrix, CEffectObj* previous) override;
  bool ApplyEndColor(const CColorTransform& cx, CEffectObj* previous) override;
  bool ApplyEndBlendMode(int blendMode) override;
  bool SetFilterList(const CSmartHandle<CFilterList>& filters) override;

  // ---- loading of older records ----
  bool NeedsTransformConversion() const override { return false; }
  bool IsSecondSetUnset() const override { return !HasEndKey(); }
  void CopyFirstSetToSecond() override { CopyStartToEnd(); }
  void ClearTransformSettings() override { ClearStartKey(); }
  void UpgradeOldFormat() override {}
  void ConvertOldSnakeFormat(CSimpleSymbolObj&) override {}

  // ---- motion path (effect_path.cpp) ----
  int GetKeyframePathType() const override { return m_motionPathTypeAtKeyframe; }
  void SetKeyframePathType(int type) override { m_motionPathTypeAtKeyframe = type; }
  void SetMotionPathTypeAtKeyframe(int kind) override;
  CDoublePoint GetControlPoint(int index) const override;
  void SetControlPoint(int index, const CDoublePoint& p) override;
  void UpdateMotionPathControlPoints() override;
  bool RestoreSavedPath() override;
  int GetSavedPathType() const override { return m_savedPathType; }
  // Keeps the path type and control points, for RestoreSavedPath after the
  // effect list is re-sorted.
  void SavePath();
  int FindPathPointAt(const CDoublePoint& point, const CMatrix3& matrix, double radius,
                      double& distance) const override;
  void SetMotionPathType(int type);
  int GetMotionPathType() const { return m_motionPathType; }
  int GetMotionPathTypeAtKeyframe() const { return m_motionPathTypeAtKeyframe; }
  // The stored kind, but 0 at the last effect of the list.
  int GetKeyframeKind() const;
  CDoublePoint GetPathStart() const { return m_pathStart; }
  CDoublePoint GetPathEnd() const { return m_pathEnd; }
  // The point at t in [0, 1] of the explicit path.
  CDoublePoint PointOnPath(double t) const;
  int GetAutoPathControlCount() const { return m_autoPathControlCount; }
  // The control polygon of the path from the resolved keys: pathStart and
  // pathEnd are stored; the directions of the first and last segments are
  // returned. `forExport` refers the end direction at a cusp to the next
  // effect.
  std::vector<CDoublePoint> GetMotionPathPoints(CSimpleSymbolObj* target, bool forExport, const ResolvedKeys& keys,
                                                CDoublePoint& startDir, CDoublePoint& endDir);
  // The positions of the reference point at every step (the path as the
  // stage draws it).
  std::vector<CDoublePoint> SamplePathPositions(CSimpleSymbolObj* target, const ResolvedKeys& keys);

  void SetPathStartPoint(const CDoublePoint& p) override { m_pathStart = p; }
  void SetPathEndPoint(const CDoublePoint& p) override { m_pathEnd = p; }
  void SetPathControlCount(int count) override;
  void SetPathControlOffset(int index, const CDoublePoint& offset) override;
  void SetOrientToPath(bool on) override { m_orientToPath = on ? 1 : 0; }
  void SetOverrideAngle(bool on) override { m_orientOverride = on ? 1 : 0; }
  void SetEasing(double start, double end, double acceleration) override;
  void SetContinueFromPrevious(bool on) override;

  // ---- frame output (effect_output.cpp) ----
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  bool ApplyAtFrame(CSwf* writer, int offset, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;
  void EmitIfNeeded(CSwf* writer) override { RemoveTargetIfHidden(writer); }
  void RemoveTargetFromDisplay(CSwf* writer) override;
  void RemoveTargetIfHidden(CSwf* writer);
  // The target must stay on the display list even when invisible: scripts
  // can reach it.
  static bool MustStayInDisplay(CSimpleSymbolObj& target);
  // The morph ratio at a step (0 without a morph shape, or on the stage).
  double GetMorphRatio(CSwf* writer, int step) const;
  // Writes the target's placement at a step through the one of its three
  // placement writers that fits it: its own button definition, its own
  // character (NeedsOwnDefinitionUnderEffects), or the per-frame export
  // that may place its children one by one.
  static void PlaceTargetAtStep(CSymbolObj& target, CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx,
                                int blend, const CSmartHandle<CFilterList>& filters, double ratio);

  // ---- morph ----
  bool HasTargetShape() const override;
  void ClearTargetShape() override;
  // On: a graphic target morphs to a copy of its shape at the start frame,
  // which is then edited into the shape to reach (nothing for other
  // targets). Off: the morph shape goes.
  // Off drops both filter lists; on gives the end key (and, unless the
  // effect has no start of its own, the start key) a copy of the target's
  // filters at the effect's start where the key has none.
  void SetHasFilters(bool on);
  void SetHasMorph(bool on);
  bool HasMorph() const { return HasTargetShape(); }
  CSmartHandle<CShapeCore> GetMorphTargetShape() const override;
  double GetMorphEasing() const override;
  bool IsMorphEaseIn() const override;
  bool IsMorphEaseOut() const override;

  // ---- keys ----
  EffectKey& StartKey() { return m_startKey; }
  EffectKey& EndKey() { return m_endKey; }
  const EffectKey& StartKey() const { return m_startKey; }
  const EffectKey& EndKey() const { return m_endKey; }
  void ClearStartKey() { m_startKey.Clear(); }
  void ClearEndKey() { m_endKey.Clear(); }
  void CopyStartToEnd() { m_endKey.CopyTransformFrom(m_startKey); }
  bool HasStartKey() const { return m_startKey.IsSet(); }
  bool HasEndKey() const { return m_endKey.IsSet(); }
  EasingChannel& Easing(int channel) { return m_easing[channel]; }
  const EasingChannel& Easing(int channel) const { return m_easing[channel]; }
  bool HasEasing() const;
  void ClearEasing();
  void ScaleAccelerations(double factor);
  void SetPositionEasing(bool easeAtStart, double acceleration, bool easeAtEnd);
  // The start key does not apply: the effect continues from the previous
  // one, is instantaneous or repeats frames.
  bool IgnoresStartKey() const { return m_continueFromPrevious || IsInstantaneous() || RepeatsFrames(); }

  // ---- settings ----
  bool IsContinueFromPrevious() const { return m_continueFromPrevious != 0; }
  void SetResetAtStart(bool on) { m_resetAtStart = on ? 1 : 0; }
  int GetPageLockMask() const { return m_pageLockMask; }
  void SetPageLockMask(int mask) { m_pageLockMask = mask; }
  bool IsOrientToPath() const { return m_orientToPath != 0; }
  bool IsOrientOverride() const { return m_orientOverride != 0; }
  // The script expressions of the effect's settings, by variable name.
  std::map<CString, CString>& Expressions() { return m_expressions; }
  const std::map<CString, CString>& Expressions() const { return m_expressions; }
  bool HasExpression(const CString& name) const;

  // ---- script variables ----
  // The settings the type publishes to scripts, in its order (none here).
  virtual void GetScriptVariables(EffectVariables& out);
  // Sets every variable without an expression to its setting.
  void PushScriptParameters(IEffectScriptScope& scope);
  // Reads back every variable bound to an expression (the published-only
  // ones through PullPublishedVariables).
  void PullScriptParameters(IEffectScriptScope& scope);
  virtual void PullPublishedVariables(IEffectScriptScope& /*scope*/) {}
  // Push, run the installed engine's expressions, pull; nothing without an
  // engine or without expressions.
  void RunScriptParameters();

  // ---- neighbours in the target's effect list ----
  CSymbolObj* GetTarget() const;
  CEffectBase* GetPreviousEffect() const;
  // Walking the target's effects up to this one: where the previous effect
  // starts the target's reference point, and where it leaves it at the
  // frame before this effect starts ((0, 0) for both without one).
  void FindPreviousEffectPoints(CSimpleSymbolObj& target, CDoublePoint& start, CDoublePoint& leaves) const;
  CEffectBase* GetNextEffect() const;

  // ---- sound and video of a media target (effect_media.cpp) ----
  // Volumes (fractions, 1 = full) as resolved along the target's effects.
  StereoVolume GetPreviousVolume() const;
  StereoVolume ResolveStartVolume(const StereoVolume& previous) const;
  StereoVolume ResolveEndVolume() const;
  // The volume at the start of `step` and at its end (the ramp the sound
  // writer applies across one frame).
  void VolumeAtStep(int step, StereoVolume& at, StereoVolume& next) const;
  // The stored volume settings: start left, right, end left, right.
  void GetVolumeSettings(double out[4]) const;
  void SetVolumeSettings(const double values[4]);
  // Video adjustments resolved against the media's current ones.
  VideoAdjustments ResolveStartVideo(const VideoAdjustments& current) const;
  VideoAdjustments ResolveEndVideo(const VideoAdjustments& current) const;
  VideoAdjustments ResolveVideoAfter(const VideoAdjustments& current) const;
  VideoAdjustments VideoAtStep(int step, const VideoAdjustments& current) const;
  // The encoding overrides: this effect's when set, else the nearest
  // previous effect's that sets it, else the media's own setting.
  int GetKeyframeInterval() const;
  int GetKeyframeQuality() const;
  int GetInterframeQuality() const;
  int GetKeyframeBlock() const;
  int GetInterframeBlock() const;
  int GetVideoOption() const;
  int GetVideoOptionFlag() const;
  void SetKeyframeIntervalSetting(int frames) { m_keyframeInterval = frames; }
  // This effect's own key picture interval in frames; -1 when it sets none.
  int GetKeyframeIntervalSetting() const { return m_keyframeInterval; }
  void SetQualitySettings(int keyframe, int interframe) {
    m_keyframeQuality = keyframe;
    m_interframeQuality = interframe;
  }
  // Block sizes (pixels) of a screen video's key and other pictures; both
  // at least 0 to set them.
  void SetBlockSettings(int keyframe, int interframe) {
    m_keyframeBlock = keyframe;
    m_interframeBlock = interframe;
  }
  // The stored picture adjustments of the start or the end key (unset
  // values as stored) and the background colour.
  double GetVideoSetting(bool end, int index) const { return (end ? m_endVideo : m_startVideo)[index]; }
  void SetVideoSetting(bool end, int index, double v) { (end ? m_endVideo : m_startVideo)[index] = v; }
  DWORD GetBackgroundSetting(bool end) const { return end ? m_endBackground : m_startBackground; }
  void SetBackgroundSetting(bool end, DWORD c) { (end ? m_endBackground : m_startBackground) = c; }
  bool IsVideoStartAsKeyframe() const { return m_videoStartAsKeyframe != 0; }
  void SetVideoStartAsKeyframe(bool on) { m_videoStartAsKeyframe = on ? 1 : 0; }
  bool IsVideoDeblock() const { return m_videoDeblock != 0; }
  void SetVideoDeblock(bool on) { m_videoDeblock = on ? 1 : 0; }
  bool IsRestartMedia() const { return m_restartMedia != 0; }
  void SetRestartMedia(bool on) { m_restartMedia = on ? 1 : 0; }
  // The target is silent at the effect's end: a remove effect, or both end
  // volumes resolve to 0.
  bool SilencesTarget() const override;
  bool GetVolumeRampAtOffset(int offset, double& startLeft, double& startRight, double& endLeft,
                             double& endRight) const override;
  // The soundtrack of the timeline that holds the target has one channel.
  bool IsOnMonoSoundtrack() const;
  // The one-line summary of the volume envelope (a sound target).
  CString GetVolumeSummary() const;

  // ---- custom parameters (up to nine rows the formulas use by name) ----
  // A row: variable name, prompt, kind (0 edit, 1 check, 2 slider, 3
  // colour; -1 none), the slider's lower and upper bound (-1: none), and
  // the value as formula text.
  struct CustomParameter {
    CString name, text;
    int a = -1, b = -1, c = -1;
    CString value;
  };
  static constexpr int kCustomRows = 9;
  std::vector<CustomParameter>& CustomParameters() { return m_custom; }
  const std::vector<CustomParameter>& CustomParameters() const { return m_custom; }
  // Drops the rows at the end that hold nothing.
  void TrimCustomTable();
  bool HasCustomParameters() const;
  // The author's "Only show the Custom page": the sheet shows the custom
  // pages alone (no page of the type, no easing, transform, media or
  // filter page).
  bool IsOnlyCustomPages() const { return m_customEditing != 0; }
  void SetOnlyCustomPages(bool on) { m_customEditing = on ? 1 : 0; }

  // Full opacity of the target in percent (255/256 for a graphic with a
  // bitmap fill, which a multiplier of 256 would show wrongly).
  double GetFullOpacity() const;

 protected:
  friend struct EffectEncodingFields;
  // The record of a type that adds no fields: the effect part, then the
  // type's own schema byte.
  void SerializeWithTypeSchema(CArchive& ar, BYTE schema);
  // Marks the target and the document changed.
  void MarkTargetModified();

  int m_videoDeblock = 0;
  int m_videoStartAsKeyframe = 0;
  int m_videoOptionFlag = 0;
  int m_keyframeBlock = -1;
  int m_interframeBlock = -1;
  int m_videoOption = -1;
  int m_keyframeInterval = -1;
  int m_keyframeQuality = 0;
  int m_interframeQuality = 0;
  int m_restartMedia = 0;
  int m_startFrame = 0;
  int m_duration = 0;
  EffectKey m_startKey;
  EffectKey m_endKey;
  EasingChannel m_easing[kEasingChannelCount];
  int m_pageLockMask = 0;
  int m_resetAtStart = 0;
  int m_motionPathTypeAtKeyframe = 1;
  int m_orientToPath = 0;
  int m_orientOverride = 0;
  int m_continueFromPrevious = 1;
  CSmartHandle<CShapeCore> m_morphShape;
  std::map<CString, CString> m_expressions;
  std::vector<CustomParameter> m_custom;
  int m_customEditing = 0;
  int m_motionPathType = -1;
  CDoublePoint m_pathStart, m_pathEnd;
  CDoublePoint m_pathControl1, m_pathControl2;
  int m_autoPathControlCount = -1;
  CDoublePoint m_autoPathControl1, m_autoPathControl2;
  // Media settings of the keys.
  double m_startVolumeLeft = -1, m_startVolumeRight = -1, m_endVolumeLeft = -1, m_endVolumeRight = -1;
  double m_startVideo[5] = {-2, -2, -2, -181, -1};  // contrast, brightness, saturation, hue, resolution
  double m_endVideo[5] = {-2, -2, -2, -181, -1};
  unsigned m_startBackground = 0xFFFFFFFF, m_endBackground = 0xFFFFFFFF;

  // Working values of the export.
  ResolvedKeys m_resolved;
  int m_savedPathType = -2;
  CDoublePoint m_savedControl1, m_savedControl2;
};
