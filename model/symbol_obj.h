// CSymbolObj: the movie object that carries behaviour. Every group, shape,
// text, button, picture, sound, video, external movie, scene and sprite is a
// CSymbolObj. On top of the placed object it owns:
//   - its ActionScript: the script text (the master copy), the events parsed
//     from it (an edit list and an export list), a queue of pending text
//     edits applied in batches under CSymbolScriptLock, the cached syntax
//     state and the script panel's positions;
//   - its effect list (the effects that animate it, by start frame);
//   - access protection: hidden and locked bits, eight protection flags and
//     seven password digests that guard them;
//   - its reference point and transformation point, aspect locks, and the
//     pending matrix of a transform in progress on the stage;
//   - button behaviour, preload mode, the export asset attributes and the
//     component handles of author components.
//
// Kinds of the reference and transformation points: 0 the origin (for the
// transformation point the stored offset itself), 1-9 the grid of the local
// bounds row by row from top-left, 10 the stored offset from the bounds
// centre. Offsets are kept to half twips.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "model/password.h"
#include "model/simple_symbol_obj.h"
#include "swf/swf_sprite.h"

class CActionObj;
class CCanvas;
class CEffectList;
class CEffectObj;
class CEventList;
class CEventObj;
class CGuideLine;
class CMediaCore;
class CQJObjectBase;
class CScript;
class CSymbolObj;
class CCharacterMap;
class CDefineSprite;
class CFrame;
struct SSwfImportOptions;

// Defers the queued script edits of a symbol until the outermost lock ends,
// then applies them in one batch. A null symbol makes it do nothing.
class CSymbolScriptLock {
 public:
  explicit CSymbolScriptLock(CSymbolObj* symbol);
  ~CSymbolScriptLock();
  CSymbolScriptLock(const CSymbolScriptLock&) = delete;
  CSymbolScriptLock& operator=(const CSymbolScriptLock&) = delete;

 private:
  CSymbolObj* m_symbol;
};

// One code-folding region of the script editor.
struct CFoldRegion {
  int start = 0;
  int end = 0;
  bool collapsed = false;
  bool operator<(const CFoldRegion& o) const { return start != o.start ? start < o.start : end < o.end; }
  bool operator==(const CFoldRegion& o) const = default;
};

// Handle codes of the selection handles: 0-7 corners and edge midpoints,
// 8 the transformation point, 9 the focal point of a radial gradient.
enum : int { kNoHandle = -1, kTransformPointHandle = 8, kFocalPointHandle = 9 };

// How Break into Pieces cuts: the cut kind (random polygons, random
// triangles, a regular grid or else a triangular mesh), whether every piece
// is made a triangle, how far pieces grow (twips), the two counts (columns
// and rows, or the number of pieces and the random seed), and the cascade
// order of the pieces with its seed.
struct SPieceSettings {
  bool randomPolygons = false;
  bool random = false;
  bool regularGrid = true;
  bool triangulate = false;
  int inflate = 0;
  int columns = 5;
  int rows = 5;
  int order = 0;
  int orderSeed = 0;
};

class CSymbolObj : public CSimpleSymbolObj {
  DECLARE_SERIAL(CSymbolObj)
 public:
  static constexpr BYTE kSchema = 60;
  static constexpr int kPasswordCount = 7;
  // The passwords, in member order; each guards one protection flag.
  enum PasswordIndex : int {
    kConcealScriptPassword,
    kConcealChildrenPassword,
    kReadonlyScriptPassword,
    kReadonlyChildrenPassword,
    kReadonlyPropertiesPassword,
    kReadonlyParametersPassword,
    kExcludedPassword,
  };
  // Button state kinds.
  enum : int { kNoState = 0, kUpState = 1, kOverState = 2, kDownState = 3, kHitState = 4 };
  // Preload modes.
  enum : int { kPreloadDisabled, kPreloadBeforeScene, kPreloadBeforeMovie, kPreloadAtFrame, kPreloadInherit };
  // The size of the box that stands for a symbol without visual content.
  static constexpr double kEmptyBoxHalf = 260.0;

  CSymbolObj();
  explicit CSymbolObj(CDorvoObj* owner);
  CSymbolObj(const CSymbolObj& source, CDorvoObj* owner);
  ~CSymbolObj() override;

  void Serialize(CArchive& ar) override;

  // ================= overrides of the object base =================
  void DeleteContents() override;
  void MarkDeleting() override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsButtonState() const override { return m_buttonStateKind != kNoState; }
  bool IsPlainSymbolObj() const override;
  bool IsSymbolObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  bool CanBeLibraryItem() const override { return true; }
  CDorvoObj* SetLibraryLink(const CString& name) override;
  CDorvoObj* AttachToMaster(CDorvoObj* oldMaster, CDorvoObj* newMaster) override;
  bool ReformatScript(bool recursive) override;
  void AfterStateRestored() override;
  void AfterStateRestored2() override;
  // The conversions its effects' older records wait for until the whole
  // movie is read (the letter span of a text), then its children's.
  void ConvertSnakeEffects() override;
  void RelinkAssets(const CString& referenceFile) override;
  bool IsEmpty() const override;
  bool HasOnlyChildren() const override;
  CDorvoObj* GetFirstChild() const override;
  CDorvoObj* GetLastChild() const override;
  CDorvoObj* GetNextChild(const CDorvoObj* child) const override;
  CDorvoObj* GetPrevChild(const CDorvoObj* child) const override;
  void ClearSubListSelection(bool notifyUp) override;
  void SelectInSubLists(CDorvoObj* object, bool notifyUp) override;
  void OnBeforeClearSelection() override;
  void DeselectInSubLists(CDorvoObj* object) override;
  void NormalizeSelection() override;
  void NotifySelectedAt(POSITION pos, bool invalidate) override;
  bool HasSubSelection() const override;
  CDorvoObj* GetSelectedSubList() override;
  void OnDeselected() override;
  void OnSelected() override;
  // An event of this object was selected or deselected: the script view
  // that shows this object follows (the UI installs the hook).
  void RefreshScriptView();
  static void SetScriptViewHook(void (*hook)(CSymbolObj& symbol));
  void AfterChildAddedAtHead() override;
  bool CanBeTarget() const override;
  bool AcceptsEventCategory2() const override { return !IsButtonState(); }
  bool AcceptsEventCategory3() const override { return !IsButtonState(); }
  bool AcceptsEventCategory9() const override { return !IsButtonState(); }
  bool AcceptsEventCategory10() const override { return !IsButtonState(); }
  bool AcceptsEventCategory11() const override { return !IsButtonState(); }
  bool AcceptsEventCategory12() const override { return !IsButtonState(); }
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  bool RunUpdateEvent() override;
  bool ApplyParameterChanges() override;
  void InvalidateHookCache() override { m_lastChangedHandle = -1; }
  void ClearComponentArrays() override;
  bool HasSymbolEntries() const override { return !m_handleNames.empty(); }
  void SetName(const CString& name) override;
  // While one is open, renaming a symbol leaves the movie's instances of it
  // alone: the symbols renamed are copies being pasted, which nothing in the
  // movie refers to yet. Looking through the whole movie for their instances
  // on every rename made pasting many objects quadratic.
  class SCopyRenames {
   public:
    SCopyRenames() { ++s_open; }
    ~SCopyRenames() { --s_open; }
    SCopyRenames(const SCopyRenames&) = delete;
    SCopyRenames& operator=(const SCopyRenames&) = delete;
    static bool IsOpen() { return s_open > 0; }

   private:
    static inline thread_local int s_open = 0;
  };
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override;
  CString GetNameOrTypeName() const override;
  bool AllChildrenAgree() override;
  int GetIconId() const override;
  int GetImageIndex() const override;
  CString GetScriptText() const override;
  bool IsTargetCandidate(int mode) const override;
  void BroadcastToChildren() override;
  bool IsHidden() const override;
  bool IsLocked() const override;
  bool IsOutline() const override;
  void SetHidden(bool on) override;
  void SetLocked(bool on) override;
  void SetConcealScript(bool on) override;
  void SetConcealChildren(bool on) override;
  void SetReadonlyScript(bool on) override;
  void SetReadonlyChildren(bool on) override;
  void SetReadonlyProperties(bool on) override;
  void SetReadonlyParameters(bool on) override;
  void SetExposeAsChild(bool on) override;
  void SetExcluded(bool on) override;
  bool IsReadonlyScriptOwn() const override;
  bool IsTargetDefault() const override;
  bool IsTargetableFlag() const override { return m_targetable != 0; }
  void GetMatrix(CMatrix3& out) const override;
  void SetMatrix(const CMatrix3& matrix) override;
  void Invalidate() override;
  void InvalidateTimeline() override;
  bool IsHiddenOwn() const override { return (m_visibility & 1) != 0; }
  bool IsLockedOwn() const override { return (m_visibility & 2) != 0; }
  bool IsOutlineOwn() const override { return m_outline != 0; }
  void SetOutline(bool on) override;
  bool IsConcealScriptOwn() const override { return GuardedFlag(kConcealScriptPassword, m_concealScript); }
  bool IsConcealChildrenOwn() const override { return GuardedFlag(kConcealChildrenPassword, m_concealChildren); }
  bool IsReadonlyChildrenOwn() const override { return GuardedFlag(kReadonlyChildrenPassword, m_readonlyChildren); }
  bool IsReadonlyPropertiesOwn() const override {
    return GuardedFlag(kReadonlyPropertiesPassword, m_readonlyProperties);
  }
  bool IsReadonlyParametersOwn() const override {
    return GuardedFlag(kReadonlyParametersPassword, m_readonlyParameters);
  }
  bool IsExcludedOwn() const override { return GuardedFlag(kExcludedPassword, m_excluded); }
  bool IsExposeAsChildOwn() const override { return m_exposeAsChild != 0; }
  int CountAudioStreams() const override;
  bool HasAudioStream() const override;

  // ================= overrides of the placed object =================
  void UpdateCachedPlacement(CSwf* writer, bool force = false) override;
  bool ReportsProgress() const override { return true; }
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool IsMask() const override { return m_mask != 0; }
  bool HasEvents() const override;
  int GetReferencePointKind() const override;
  CDoublePoint GetReferencePointOffset() const override { return m_refOffset; }
  void SetTargetable(bool on) override;
  CSimpleSymbolObj* GetSprite() const override;
  bool IsVideoClip() const override;
  int GetStreamFramesSinceStart() override { return GetExportSource()->GetFramesSinceStart(); }
  void SetColorTransform(const CColorTransform& cx) override;

  // ================= virtual operations added by symbols =================
  // ---- grouping and library instances ----
  virtual bool CanGroup() const;
  virtual bool IsLibraryInstanceNotScene() const;
  virtual bool CanBreakLibraryLink() const;
  virtual bool CanRelinkLibrarySymbol();
  virtual bool CanTransform() const;
  // ---- children from templates, conversions ----
  virtual bool AddChildrenFromTemplates(const std::vector<CDorvoObj*>& created);
  virtual bool ConvertScenesToSprites(CDorvoObj* source);
  virtual void SetReferencePointOffset(const CDoublePoint& offset);
  virtual void DeselectEffectsAndEvents();
  virtual void DropSubListSelections();
  // ---- timelines ----
  bool IsEditedInOwnTimeline() const override { return false; }
  virtual bool IsSceneKind() const { return false; }
  virtual void SetEditedInOwnTimeline(bool) {}
  // A movie clip answers whether it is open on its own timeline, alone on
  // the stage; other symbols never are.
  virtual bool IsOpenInLayout() const { return false; }
  // ---- opening and closing ----
  virtual bool CanOpen();
  virtual void Open();
  virtual bool CanClose();
  virtual void Close();
  virtual bool IsOpen();
  virtual void Collapse();
  // ---- insertion ----
  virtual CDoublePoint GetReferencePoint() { return GetLocalPoint(nullptr); }
  virtual CDoublePoint GetReferencePoint2(const CDoublePoint& viewPoint) { return GetLocalPoint(&viewPoint); }
  virtual void InsertChild(CSymbolObj* child, bool noLog);
  virtual CDoublePoint GetLocalPoint(const CDoublePoint* viewPoint);
  virtual void DrawToMetafile(CCanvas& dc, int option);
  virtual void OffsetWithEffects(const CDoublePoint& offset);
  // ---- effects and events by command ----
  // The object takes the effect command (it can carry effects and the id is
  // one of the add-effect commands), whether or not the effect engine can
  // make that effect now (a preset file the command stands for may be gone).
  bool AcceptsEffectCommand(int id);
  // ... and the engine can make the effect.
  virtual bool IsAddEffectCommandEnabled(int id);
  virtual bool AddEffectByCommand(int id, bool flag);
  virtual CEffectObj* CreateEffectForCommand(int id, int mode);
  virtual bool HasCodeEvents();
  // Inserts the text of a new action of `event` at the caret.
  virtual bool InsertActionText(CActionObj* action, CEventObj* event);
  // Adds the action of an add-action command to `event`'s body at the
  // caret, as text; `hasSettings` tells whether the action has settings
  // that its editor would ask for. False when nothing was added.
  virtual bool AddActionByCommand(unsigned commandId, CEventObj* event, bool& hasSettings);
  // The symbol's hit area is its bounding rectangle (shapes and texts
  // answer by their own rules).
  virtual bool UsesBoundsForHitRectangle() { return true; }
  // ---- buttons ----
  virtual CString GetButtonStateName(int kind) const;
  virtual CString GetLoadLabel() const { return CString(u"_load"); }
  bool HasPhysics() const { return m_physics != 0; }
  void SetPhysics(bool on) {
    if (HasPhysics() != on) m_physics = on ? 1 : 0;
  }
  bool IsButtonStateKind(int kind) const { return m_buttonStateKind == kind; }
  int GetButtonStateKind() const { return m_buttonStateKind; }
  void SetButtonStateKind(int kind) { m_buttonStateKind = kind; }
  virtual CSymbolObj* ConvertToButton(bool keepEffects, bool keepScript);
  virtual bool BreakIntoLetters() { return false; }
  virtual bool BreakIntoShapes() { return false; }
  // Cuts a shape or text into pieces (see SPieceSettings); false when
  // this kind of object cannot be cut or nothing was cut.
  virtual bool BreakIntoPieces(const SPieceSettings& /*settings*/) { return false; }
  // "Break Apart": the symbol at `pos` of `parent` (by default its own
  // place) gives way to its parts; a group is ungrouped.
  virtual bool BreakApart(CSymbolObj* parent, POSITION pos) { return Ungroup(parent, pos); }
  // A child whose variable its parent timeline initialises in its first
  // frame's actions (text fields of SWF 4 and 5), and those actions.
  virtual bool NeedsVariableInit(CSwf* /*writer*/) { return false; }
  virtual void EmitVariableInit(CSwf* /*writer*/) {}
  virtual bool Ungroup(CSymbolObj* parent, POSITION pos);
  virtual bool KeepsOriginOnReferencePoint() const { return true; }
  // ---- the displayed state at the current frame ----
  virtual void GetDisplayColorTransform(CColorTransform& out);
  virtual void SetColorTransformInContext(const CColorTransform& cx);
  virtual int GetDisplayBlendMode();
  virtual void SetBlendModeInContext(int blendMode);
  virtual void GetDisplayFilterList(CFilterListHandle& out);
  virtual void SetFilterListInContext(const CFilterListHandle& filters);
  // The effect whose end key takes an edit of the object's state made at
  // the current frame while the document edits in context: the effect
  // ending there, the one whose end holds there, or the last one after
  // all; null when the edit goes to the object's own placement.
  CEffectObj* GetEffectEditedAtCurrentFrame() {
    CEffectObj* previous = nullptr;
    return EffectAtFrameForEdit(true, previous);
  }
  // The change of placement from `oldMatrix` to `newMatrix` made to the
  // object's own geometry instead, where a new size is taken there: a
  // shape's points (its line widths stay; it then stands about its own
  // centre again, where it is), a dynamic or input text field's box. False:
  // nothing changed, the placement is the caller's to set.
  virtual bool ResizeGeometry(const CMatrix3& /*oldMatrix*/, const CMatrix3& /*newMatrix*/) { return false; }
  // Reshapes graphic, text and external objects; false for other symbols.
  virtual bool TransformGeometry(const CMatrix3& /*oldMatrix*/, const CMatrix3& /*newMatrix*/, bool /*a*/,
                                 bool /*b*/, bool /*c*/) {
    return false;
  }
  // ---- top-level events ----
  virtual bool HasTopLevelOnEvent();
  virtual bool HasTopLevelSelfEvent();
  virtual bool HasTopLevelFrameEvent();
  virtual bool HasTopLevelClassEvent();
  virtual bool HasTopLevelCodeEvent();
  // A script target without being named one: its own target flag or
  // top-level code of its own.
  virtual bool IsImplicitTarget() { return IsTargetableFlag() || HasTopLevelCodeEvent(); }
  virtual bool HasTopLevelOnOrSelfEvent();
  // Some child symbol, at any depth, has an on (...) or onSelfEvent (...)
  // handler.
  bool HasDescendantWithOnOrSelfEvent();
  virtual bool HasTopLevelOnEventFor(DWORD key);
  virtual bool HasTopLevelSelfEventFor(DWORD key);
  virtual bool HasTopLevelEventCode(CSwf* writer);
  // The symbol changed in a way that the export sees.
  virtual void NotifyChanged() { SetModified(); }
  // ---- media ----
  virtual void NotifyMediaChanged(const CSmartHandle<CMediaCore>& core);
  virtual int GetLastFrame(int* startOut, bool videoOnly, bool ignoreTargetable);
  virtual CSmartHandle<CMediaCore> GetMediaCore() const;
  // A clip that shows a library sound or video (its library master, through
  // masters of masters, is one).
  virtual bool HasMediaStream() const;
  // Such a clip with effects of its own or on that master: it is exported
  // through a copy of the master that carries its effects (the export
  // proxy). The second asks the same of a library video.
  bool IsMediaInstanceWithEffects() const;
  bool IsVideoInstanceWithEffects() const;
  // In a file export such a clip places, defines and counts depths through
  // its proxy alone.
  bool IsExportedThroughProxy(CSwf* writer) const;
  virtual bool StreamsMedia() const { return false; }
  virtual bool HasStreamAudio() const { return false; }
  virtual bool HasColourEffectOnMedia();
  int GetVideoFrames() const;
  int GetAudioFrames() const;
  int GetMediaFrames() const;
  int GetPresenceEnd() const;
  bool IsSoundPlayingAt(int frame);
  // The volume of the sound's channels across `frame` (its start left and
  // right, its end left and right) as the effects give it: the effect that
  // covers the frame ramps it, after an effect its end volume stays. False
  // when no effect sets a volume (the sound plays as it is). `movieFrame`:
  // the frame is counted in the movie rather than in the symbol's scene.
  bool GetVolumeRampAt(int frame, bool movieFrame, double ramp[4]);
  // ---- bounds, outlines and handles ----
  virtual CDoubleRect GetReferenceBoundsPixels();
  virtual void GetBoundsThroughMatrix(CDoubleRect& out, CSwf* writer, const CMatrix3& matrix, bool usePlacement);
  virtual void GetBoundsInParent(CDoubleRect& out, CSwf* writer, bool usePlacement);
  virtual void GetOutlinePoints(std::vector<CDoublePoint>& points, CSwf* writer);
  virtual void GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform);
  virtual void GetScreenRect(CRect& out, int frame, bool withHandles);
  virtual void GetSelectionBounds(CDoubleRect& out, CSwf* writer);
  virtual void GetSelectionScreenRect(CRect& out);
  virtual bool IsPickable() const;
  virtual void GetHandlePoints(CDoublePoint* points, int count, bool noFillHandles);
  virtual void GetHandlePointsOnStage(CDoublePoint* points, int count, int option);
  virtual void GetStageHandlePoints(CDoublePoint* points, int count);
  virtual int HitTestHandle(const CDoublePoint& point, bool withTransformationPoint);
  virtual CSymbolObj* FindSelectedChildAt(double x, double y, int& outHandle, bool withTransformationPoint);
  virtual bool HitTest(int option, const CDoublePoint& point, bool withFillHandles);
  virtual void DrawHandles(CCanvas& dc);
  // ---- effect queries ----
  virtual bool HasEffectsList() const;
  virtual bool HasEffectsOrEvents() const { return HasEffectsList() || HasEvents(); }
  virtual bool HasTextEffect() const;
  virtual bool HasScaleEffect() const;
  virtual bool HasActiveEffect() const;
  virtual bool AnySelectedHasEffectsOrEvents() const;
  virtual bool AnySelectedHasEffects() const;
  virtual bool AnySelectedHasEvents() const;
  virtual bool AnySelectedHasColorEffect() const;
  virtual bool AnySelectedIsAudio() const;
  virtual void DeleteAllEffects();
  virtual int CountAnimatedChildren() const;
  // ---- passwords: HasPassword, IsPasswordUnlocked, the setters, GetPassword
  virtual bool HasPassword(int index) const;
  virtual bool IsPasswordUnlocked(int index) const;
  virtual void SetPassword(int index, const CString& text);
  virtual void GetPassword(int index, CPassword& out) const;
  void SetConcealScriptPassword(const CString& t) { SetPassword(kConcealScriptPassword, t); }
  void SetConcealChildrenPassword(const CString& t) { SetPassword(kConcealChildrenPassword, t); }
  void SetReadonlyScriptPassword(const CString& t) { SetPassword(kReadonlyScriptPassword, t); }
  void SetReadonlyChildrenPassword(const CString& t) { SetPassword(kReadonlyChildrenPassword, t); }
  void SetReadonlyPropertiesPassword(const CString& t) { SetPassword(kReadonlyPropertiesPassword, t); }
  void SetReadonlyParametersPassword(const CString& t) { SetPassword(kReadonlyParametersPassword, t); }
  void SetExcludedPassword(const CString& t) { SetPassword(kExcludedPassword, t); }
  virtual int GetContextMenuId() const { return IsPlainSymbolObj() ? 9073 : 9099; }
  virtual void ResetFrameMatrixCache() { m_frameMatrixKey = -1; }
  virtual CDoublePoint GetHandlePoint(int index, bool inView);
  virtual void MoveAnchorPoint(int index, const CDoublePoint& point);

  // ---- what graphic objects answer for themselves ----
  // A drawing tool is drawing this shape now.
  virtual bool IsBeingDrawn() const { return false; }
  // The precise test of a point (integer twips, own coordinates) against
  // the object's shape.
  virtual bool HitTestShape(const CPoint& /*point*/) { return true; }
  // The object asks for a bounding-rectangle hit area.
  virtual bool NeedsBoundsHitArea() { return UsesBoundsForHitRectangle(); }
  // The reference point carried into the geometry that a drag's pending
  // transform will give (shapes, texts and media answer by their own rules).
  virtual CDoublePoint MapPointToPendingGeometry(const CDoublePoint& r, int kind);
  // The symbol's shape fits the target shape of a morphing effect (only
  // shape objects have one).
  virtual bool AcceptsTargetShape(CEffectObj& /*effect*/) { return false; }
  // An external movie object has its content loaded.
  virtual bool HasExternalContent() const { return true; }

  // =====================================================================
  // Non-virtual operations
  // =====================================================================

  // ---- construction, reset, copy ----
  // Named apart from CDorvoObj::Reset, the virtual one of the document's
  // reset, which an overload of the same name would hide.
  void ResetSymbol(bool full);
  void CopyFrom(const CSymbolObj& other, bool copyScript);
  void CopyAttributesFrom(const CSymbolObj& other);
  // A copy through a memory archive (null without a document).
  CSymbolObj* DuplicateThroughArchive();

  // ---- sub-lists ----
  CEffectList& GetEffectList() const { return *m_effects; }
  CEventList& GetEditEvents() const { return *m_editEvents; }
  CEventList& GetExportEvents() const { return *m_exportEvents; }
  CEffectObj* GetEffectAt(POSITION pos) const;
  CEventObj* GetEventAt(POSITION pos) const;
  CEventObj* GetExportEventAt(POSITION pos) const;
  void SelectEffectAt(POSITION pos);
  void SelectEventAt(POSITION pos);
  POSITION GetFirstSelectedEffectPosition() const;
  CEffectObj* GetFirstSelectedEffect() const;
  CEventObj* GetFirstSelectedEvent() const;
  int GetFirstEffectStart() const;
  int GetEffectsLastFrame();
  bool HasKeyframeAt(int frame) const;
  void GetScaleAtFrame(int frame, CDoublePoint& atFrame, CDoublePoint& atNext) const;
  bool UsesBlendModesOrFilters() const;
  CEffectObj* FindEffectPathPointAt(const CDoublePoint& point, int& outIndex, double& outDistance);
  void NormalizeEffectStarts();
  bool SortEffects();
  void RestoreEffectPaths();
  void SortEvents();
  void DeleteAllEffectsOfSelection();
  bool DeleteEffectsStartingAt(int frame);
  void DeleteOnEvents();
  void DeleteOtherEvents();
  bool IsEffectsBusy() const { return m_effectsBusy; }

  // ---- effect list editing ----
  POSITION AddEffect(CEffectObj* effect);
  bool AddEffects(std::vector<CEffectObj*>& effects);
  // Every effect goes to the end of another symbol's list (in order) and
  // leaves this one.
  void MoveEffectsTo(CSymbolObj& to);
  POSITION ReinsertEffect(POSITION pos);
  bool AddHideEffectAt(int frame, bool force);
  bool AddShowEffectAt(int frame, bool force);
  // With `filters` the keyframe also gives the object that filter list.
  bool AddShowKeyframe(int frame, const CMatrix3& matrix, const CColorTransform& cx, bool force,
                       const CFilterListHandle* filters = nullptr);
  // "Convert to Motion Path": one move effect for each stroked edge of the
  // shape object `path` (its outline in order, or backwards), one after the
  // other from the timeline's current frame, at `velocity` pixels a frame.
  void AddMotionEffectsAlongPath(CSymbolObj* path, double velocity, bool reverse, double easeStart, double easeEnd,
                                 double acceleration, int orientToPath, int overrideAngle);

  // ---- editing at the current frame ----
  CMatrix3 GetMatrixAtFrame(CMatrix3& out, int frame, double* outRatio);
  int GetBlendModeAtFrame(int frame);
  // The blend mode and filters (starting from `blend` and `filters`) that
  // the effects which ended before `frame` leave: what the effects running
  // at `frame` start from.
  void GetStateCarriedIntoFrame(int frame, int& blend, CFilterListHandle& filters) const;
  CColorTransform GetColorTransformAtFrame(CColorTransform& out, int frame);
  CFilterListHandle GetFilterListAtFrame(int frame, CEffectObj** effectOut);
  void GetEffectStartMatrix(CEffectObj* effect, CMatrix3& out) const;
  void GetEffectEndMatrix(CEffectObj* effect, CMatrix3& out) const;
  bool UngroupSelection(bool skipLocked);
  void SetFilterList(const CFilterListHandle& filters) { SetFilterListFrom(filters); }

  // ---- transforms and reference points ----
  CMatrix3& GetStageMatrix(CMatrix3& out, bool stopAtOpenSprite);
  CMatrix3& GetViewMatrix(CMatrix3& out, bool usePendingTransform);
  CMatrix3& GetParentViewMatrix(CMatrix3& out);
  CDoublePoint GetOriginOnStage();
  static CColorTransform& AccumulateColorTransform(CDorvoObj* object, CColorTransform& out, bool stopAtOpenSprite);
  CDoublePoint GetPlacementTranslation() const;
  void SetPlacementTranslation(const CDoublePoint& p);
  CDoublePoint TransformByMatrix(const CDoublePoint& p) const;
  CDoublePoint TransformByPlacement(const CDoublePoint& p) const;
  CDoublePoint GetPositionInParent() const;
  CDoublePoint GetMotionStartPoint() const;
  int GetStoredReferencePointKind() const { return m_refKind; }
  void SetStoredReferencePointKind(int kind) { m_refKind = kind; }
  int GetTransformationPointKind() const;
  int GetStoredTransformationPointKind() const { return m_transformKind; }
  CDoublePoint GetTransformationPointOffset() const { return m_transformOffset; }
  void StoreTransformationPointOffset(const CDoublePoint& p);
  CDoublePoint ResolveTransformationPoint(int kind, const CDoubleRect& bounds) const;
  CDoublePoint GetTransformationPointOfKind(int kind);
  CDoublePoint GetCurrentTransformationPoint() { return GetTransformationPointOfKind(GetTransformationPointKind()); }
  void SetTransformationPointKind(int kind);
  bool SetCustomTransformationPoint(const CDoublePoint& p);
  void SetTransformationPointByName(const CString& name);
  // Turns the reference and transformation points into custom points where
  // they lie now.
  void MakePointsCustom();
  bool MoveOriginToReferencePoint();
  // Recentres a group on its content: its origin moves to the centre of
  // its children's bounds, and the children, handle points and effect
  // paths move back, so that nothing moves on the stage. False for a
  // scene, or with no content left (then only cached bounds are dropped).
  bool FitToStage();
  CSymbolObj* GetCoordinateFrameSprite();
  void ScaleContentBy(double fx, double fy);
  // Scales the object's place in its parent by x and y about the parent's
  // origin (a scene scales each of its children).
  virtual void Scale(double x, double y);
  void ResizeContentTo(double widthPixels, double heightPixels);
  bool IsAspectLockedForScaling() const { return m_ownAspectScale || m_forcedAspectScale; }
  bool IsAspectLockedForResizing() const { return m_ownAspectResize || m_forcedAspectResize; }
  // The object takes a new size on its own geometry (a shape's points, a
  // text field's box, an external media box), so that size may be locked
  // in proportion when resized; other symbols only scale.
  virtual bool SupportsAspectLock() const { return false; }
  void SetOwnAspectLockForScaling(bool on) { m_ownAspectScale = on; }
  void SetOwnAspectLockForResizing(bool on) { m_ownAspectResize = on; }
  void SetForcedAspectLockForScaling(bool on) { m_forcedAspectScale = on; }
  void SetForcedAspectLockForResizing(bool on) { m_forcedAspectResize = on; }
  bool GetOwnAspectLockForScaling() const { return m_ownAspectScale; }
  bool GetOwnAspectLockForResizing() const { return m_ownAspectResize; }
  bool GetForcedAspectLockForScaling() const { return m_forcedAspectScale; }
  bool GetForcedAspectLockForResizing() const { return m_forcedAspectResize; }
  bool HasChangeBeyondMove() const;
  const CMatrix3& GetPendingTransform() const { return m_pendingTransform; }
  void SetPendingTransform(const CMatrix3& m) { m_pendingTransform = m; }
  bool IsPendingTransformInUse() const;
  const CDoublePoint& GetEmptyOrigin(int i) const { return m_emptyOrigin[i & 1]; }
  void SetEmptyOrigin(int i, const CDoublePoint& p) { m_emptyOrigin[i & 1] = p; }

  // ---- moving by reference points (positions in pixels) ----
  CDoublePoint GetReferencePointOnStage(int kind, bool includeView, bool usePendingTransform);
  CDoublePoint GetTransformationPointOnStage(int kind, bool includeView, bool usePendingTransform);
  CDoublePoint GetCurrentReferencePointInView(bool pending) {
    return GetReferencePointOnStage(GetReferencePointKind(), true, pending);
  }
  CDoublePoint GetCurrentReferencePointOnStage(bool pending) {
    return GetReferencePointOnStage(GetReferencePointKind(), false, pending);
  }
  CDoublePoint GetReferencePointOfKindOnStage(int kind, bool pending) {
    return GetReferencePointOnStage(kind, false, pending);
  }
  CDoublePoint GetCurrentTransformationPointInView(bool pending) {
    return GetTransformationPointOnStage(GetTransformationPointKind(), true, pending);
  }
  CDoublePoint GetCurrentTransformationPointOnStage(bool pending) {
    return GetTransformationPointOnStage(GetTransformationPointKind(), false, pending);
  }
  CDoublePoint GetTransformationPointOfKindOnStage(int kind, bool pending) {
    return GetTransformationPointOnStage(kind, false, pending);
  }
  void MoveReferencePointTo(const CDoublePoint& position);
  void MoveReferencePointToViewPosition(const CDoublePoint& position);
  // Puts the reference point (the pivot of turns and scales) at a view
  // position (pixels) and makes it custom; the object stays where it is.
  // False when the object has no place in the view to map it from.
  bool PlaceReferencePointInView(const CDoublePoint& position);
  // The same with a point in the object's own coordinates.
  void PlaceReferencePointLocal(const CDoublePoint& local);
  // Puts the reference point back on the transformation point (the point
  // of the bounds it names, or a custom point where it lies); the object
  // stays where it is. False when it is there already.
  bool ResetReferencePoint();
  void MoveTransformationPointTo(const CDoublePoint& position);
  void SetReferencePointKind(int kind, bool propagate);
  void SetReferencePointOffsetKeepingOrigin(const CDoublePoint& offset, bool propagate);
  void SetReferencePointByName(const CString& name);
  bool RecentreIfAllowed();
  void MoveReferencePointToInContext(double x, double y, CSymbolObj* sprite);
  CDoublePoint GetReferencePointOnStageInContext(int kind, CSymbolObj* sprite);
  void GetCurrentReferencePosition(CDoublePoint& out);
  void MoveCurrentReferenceTo(double x, double y);
  // Tree-wide operations, started on the document object: the instances of
  // `master` (and the master) take the reference point kind and offset;
  // loaders of older files adopt masters' points, convert old reference
  // points, and keep plain symbols' origins on their reference points.
  static void PropagateReferencePoint(CDorvoObj* node, CSymbolObj* master, int kind, const CDoublePoint& offset,
                                      bool adoptFirst);
  static void AdoptMasterReferencePoints(CDorvoObj* node);
  static void ConvertLegacyReferencePoints(CDorvoObj* node);
  static void AlignPlainSymbolOrigins(CDorvoObj* node);
  // The master whose reference point the setters keep in step: the library
  // master, else the symbol itself when it is named and no instance.
  CSymbolObj* GetReferenceMaster();

  // ---- bounds helpers ----
  bool IsEmptyForBounds() const;
  void UnionChildBounds(CDoubleRect& out, const CDorvoObjList& children, CSwf* writer, bool atNoFrame,
                        bool usePlacement);
  void UnionChildStageBounds(CDoubleRect& out, const CDorvoObjList& children, CSwf* writer, int extra,
                             bool usePendingTransform);
  bool IsPointInOutline(const CDoublePoint& point, CSwf* writer);
  CSymbolObj* FindChildAt(int option, double x, double y);
  int SelectChildrenInRect(const CDoubleRect& rect, bool enclosedOnly, UINT flags, int extra);
  void InflateForHandles(CRect& rect);
  static void UnionPixelSquare(const CDoublePoint& point, const CMatrix3& matrix, CRect& rect);
  static bool HandlesCrowded(const CDoublePoint* points);
  // Where a crowded box draws and hits its handle i: pushed out by a
  // number of pixels along its dominant axis (an offset in the points'
  // twips).
  static CDoublePoint HandleOutwardOffset(const CDoublePoint* points, int i, double pixels);
  // A box of no width offers only its top and bottom handles, one of no
  // height only its side handles, one of neither none.
  static bool IsHandleOffered(const CDoublePoint* points, int i);
  bool IsAbsentAtCurrentFrame();
  void GetEditBounds(CDoubleRect& out, bool inView);
  // Set while reference points are re-derived from bounds: masked sprites
  // count with their whole content.
  static bool& MaskSuspension();

  // ---- script text (the master copy) and its edits ----
  CString GetRawScriptText() const { return m_scriptText; }
  bool SetScriptText(const CString& text, bool selectEvents);
  void QueueScriptEdit(int start, int end, const CString& text);
  void QueueScriptDeletion(int start, int end) { QueueScriptEdit(start, end, CString()); }
  void UpdateScriptText();
  int GetScriptLockCount() const { return m_scriptLockCount; }
  bool HasQueuedScriptEdits() const { return !m_queuedEdits.empty(); }
  bool IsScriptSyntaxValid();
  void RecheckScriptSyntax();
  const CString& GetScriptErrorMessage() const { return m_scriptErrorMessage; }
  int GetScriptErrorPosition() const { return m_scriptErrorPosition; }
  CString BuildScriptFromEvents();
  // Events made in code (an imported SWF file's scripts) write the script
  // they stand for; they stay the symbol's events, placed in the new text
  // as the script's parser places the events it makes.
  void SetScriptTextFromEvents();
  int RebuildScripts();
  int RegenerateScripts();
  void EnsureExportEvents();
  void ClearEvents();
  void ClearExportEvents();
  void ClearImports();
  void CollectImportsOnce();
  const std::vector<CString>& GetImportedNames(bool wildcard) const { return m_importedNames[wildcard ? 0 : 1]; }
  void SetScriptSelection(int start, int end);
  int GetScriptSelStart() const { return m_scriptSelStart; }
  int GetScriptSelEnd() const { return m_scriptSelEnd; }
  bool IsQuietScriptUpdate() const { return m_quietScriptUpdate; }
  void SetQuietScriptUpdate(bool on) { m_quietScriptUpdate = on; }
  bool IsSimpleLayout() const { return m_simpleLayout; }
  bool IsStructuredView() const { return m_structuredView; }
  void SetStructuredView(bool on) { m_structuredView = on; }
  void EnsureEventActions();
  const std::set<CFoldRegion>& GetFoldRegions() const { return m_foldRegions; }
  void SetFoldRegions(const std::set<CFoldRegion>& regions) { m_foldRegions = regions; }
  int GetScriptViewPosition() const { return m_scriptViewPos; }
  void SetScriptViewPosition(int p) { m_scriptViewPos = p; }
  // The pane's caret and top line when the script was last changed: an
  // undo state brings them back with the script.
  void NoteScriptChangeView(int selStart, int selEnd, int firstLine) {
    m_savedSelStart = selStart;
    m_savedSelEnd = selEnd;
    m_savedScriptViewPos = firstLine;
  }
  void GetTextRange(int i, int& start, int& end) const;
  void SetFirstTextRange(int start, int end) { SetTextRange(0, start, end); }
  void SetSecondTextRange(int start, int end) { SetTextRange(1, start, end); }
  void SetThirdTextRange(int start, int end) { SetTextRange(2, start, end); }
  void SetTextRange(int i, int start, int end);
  void GetScriptEditState(int& position, void*& editor) const {
    position = m_scriptEditPos;
    editor = m_scriptEditor;
  }
  void SetScriptEditState(int position, void* editor) {
    m_scriptEditPos = position;
    m_scriptEditor = editor;
  }
  void ClearScriptEditStates();
  void MirrorEventSelection();
  void RememberEventSelection();
  void RestoreEventSelection();
  POSITION RepositionEvent(POSITION pos);
  void RepositionSelectedEvent();

  // ---- events by script position ----
  CEventObj* GetEventAtScriptPosition(int offset, bool strict);
  CEventObj* GetEventAtCaret();
  void SelectEventAtScriptPosition(int offset, bool strict);
  void SelectEventsInRange(int start, int end, bool strict);
  bool GetEventSpan(CEventObj* event, int* start, int* end, int* bodyEnd, bool force);
  POSITION AppendEvent(CEventObj* event);
  void AddEvents(std::vector<CEventObj*>& events);
  POSITION AddEvent(CEventObj* event);
  void PasteEvents(std::vector<CEventObj*>& events);
  void CollectClassEvents(std::vector<CEventObj*>& out);

  // ---- flags and permissions ----
  CSymbolObj* GetParentSymbol() const;
  int GetOutlineColor() const { return m_outlineColor; }
  void SetOutlineColor(int color) { m_outlineColor = color; }
  int GetEffectiveOutlineColor() const;
  bool IsTrackAsMenu() const { return m_trackAsMenu; }
  void SetTrackAsMenu(bool on) { m_trackAsMenu = on; }
  bool IsMakeHotspot() const { return m_makeHotspot != 0; }
  void SetMakeHotspot(bool on) { m_makeHotspot = on ? 1 : 0; }
  void SetMask(bool on) { m_mask = on ? 1 : 0; }
  // The targetable member without the setter's consequences.
  void SetTargetableRaw(bool on) { m_targetable = on ? 1 : 0; }
  // The preload mode that chooses where the symbol's definitions go: its
  // own, else (inherit) its scene's, else the movie's.
  int GetPreloadMode() const;
  int GetOwnPreloadMode() const { return m_preloadMode; }
  void SetPreloadMode(int mode) { m_preloadMode = mode; }
  int GetVisibilityWord() const { return m_visibility; }
  bool GetProtectionFlag(int index) const;
  static CSymbolObj* GetSelectedSymbolForEdit(CDorvoObj* object);
  static CDorvoObj* GetTopNonSceneAncestor(CDorvoObj* object);
  bool GetChangeMark() const { return m_changeMark; }
  void SetChangeMark(bool on) { m_changeMark = on; }
  // The handles (1-9 of the bounds' 3 x 3 grid, 0 for none) the Transform
  // panel last showed for the transformation point and the reference
  // point. Kept with the object so that of handles that coincide (a line
  // has no width) the one the user picked stays shown.
  int GetTransformHandle() const { return m_panelHandles[0]; }
  void SetTransformHandle(int handle) { m_panelHandles[0] = handle; }
  int GetReferenceHandle() const { return m_panelHandles[1]; }
  void SetReferenceHandle(int handle) { m_panelHandles[1] = handle; }

  // ---- names and the library ----
  void MoveToLibrary(const CString& name, int insertFlag);
  void AddToLibraryAsCopy(const CString& name, int insertFlag);

  // ---- new content and grouping ----
  // New shape objects drawn from the document's shape template (the
  // container's document, else the active one): put in front of the other
  // children and selected alone. Null when the children are read-only, there
  // is no document or template, or the shape cannot be made.
  CSymbolObj* AddShapeAtPoint(int x, int y, bool noFill, bool noLine);
  CSymbolObj* AddNewContour(const CSmartHandle<CQJObjectBase>& contour, bool noFill, bool noLine);
  CSymbolObj* AddRectangleShape(const CRect& rect);
  CSymbolObj* AddEllipseShape(const CRect& rect);
  CSymbolObj* AddLineShape(const CRect& rect);
  CSymbolObj* GroupSelection(CSymbolObj* group);
  CSymbolObj* GroupSelectionIntoSprite();

  // ---- conversions ----
  CSymbolObj* WrapInSprite(bool keepEffects, bool keepScript, bool onlyWithEffects, bool nest);
  CSymbolObj* ConvertToSprite(bool keepEffects, bool keepScript) { return WrapInSprite(keepEffects, keepScript, false, true); }
  CSymbolObj* AddToLibraryAsLink(const CString& name);

  // ---- content from an imported SWF file ----
  // Fills the symbol with the placements of one frame, each at its own
  // place; false when none could be converted.
  virtual bool ImportSwfFrame(const CFrame& frame, CCharacterMap& map, const SSwfImportOptions& options);
  // Fills the symbol with a timeline. A plain symbol holds one child per
  // frame (AddFrameSymbols); scenes and movie clips animate their children.
  virtual bool ImportSwfTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool placementSnapshot,
                                 const SSwfImportOptions& options);
  // One child named "Frame n" per frame that gives content (or per frame
  // with `emptyFrames`).
  bool AddFrameSymbols(const CDefineSprite& timeline, CCharacterMap& map, const SSwfImportOptions& options,
                       bool emptyFrames);

  // ---- component handles ----
  int GetHandleCount() const { return int(m_handleNames.size()); }
  const std::vector<CString>& GetHandleNames() const { return m_handleNames; }
  const std::vector<CString>& GetHandleSecondStrings() const { return m_handleStrings2; }
  const std::vector<CDoublePoint>& GetHandlePointArray() const { return m_handlePoints; }
  const std::vector<int>& GetHandleFirstCodes() const { return m_handleCodes1; }
  const std::vector<int>& GetHandleSecondCodes() const { return m_handleCodes2; }
  void AddComponentHandle(const CString& name, const CString& second, const CDoublePoint& p, int code1, int code2);
  int GetLastChangedHandle() const { return m_lastChangedHandle; }

  // ---- export state kept with the symbol ----
  int GetExportId() const { return m_exportIds[0]; }
  int GetEventsSpriteId() const { return m_exportIds[1]; }
  void SetExportIds(int id, int eventsSpriteId) {
    m_exportIds[0] = id;
    m_exportIds[1] = eventsSpriteId;
  }
  bool GetExportAssetFlag() const { return m_exportAssetFlag != 0; }
  void SetExportAssetFlag(bool on) { m_exportAssetFlag = on ? 1 : 0; }
  CSymbolObj* GetProxiedSymbol() const { return m_proxiedSymbol; }
  void SetProxiedSymbol(CSymbolObj* s) { m_proxiedSymbol = s; }
  CSymbolObj* GetExportProxy() const { return m_exportProxy; }
  void SetExportProxy(CSymbolObj* proxy);
  // The effects of `source` copied (through a memory archive) to the end of
  // this symbol's list; false when they could not be.
  bool CopyEffectsFrom(CSymbolObj& source);

  // ================= SWF output =================
  // A DefineSprite of the symbol: opened with a new id, closed with its
  // frames (the id of an identical earlier sprite in an export).
  int BeginExportTag(CSwf& writer, int frameCount);
  int EndExportTag(CSwf& writer, int id, int frames);
  // The symbol whose media and counters the output uses: the one this
  // symbol stands in for, else its library master, else itself.
  CSymbolObj* GetExportSource();
  // The ExportAssets entry of the symbol's linkage name.
  void WriteLinkage(CSwf& writer);
  // How far the children of the symbol's definition are moved back: its
  // registration offset, and its reference point where the placement puts
  // the origin there.
  CDoublePoint GetContentShift(CSwf* writer);
  // The depths of the children alone, bottom-most first.
  void AllocateChildrenDepths(CSwf* writer, int& counter, CDorvoObj* subtree);
  // In an export, a clip that shows a library video with effects takes its
  // depths through its export proxy (none without one).
  void AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree) override;
  void AllocateChildDepths(CSwf* writer, CSimpleSymbolObj* child, int& counter, CDorvoObj* subtree) override;
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;
  bool ExportsChildrenInline(CSwf* writer) override;
  bool CanExportChildrenInline() const override;
  bool HasPlacedInlineChildren() const override;
  bool GetTargetDefault(CSwf* writer, bool requireName) override;
  bool IsExportTarget(CSwf* writer) override;
  // Writes the definition when it is missing; a symbol whose children go
  // out inline and are all defined gets a one-frame sprite of them.
  bool WriteAssetDefinition(CSwf* writer, int frame) override;
  // An object the export made for this compile (a library video's copy)
  // writes its definition before its first frame, once.
  void WriteAssetDefinitionOnce(CSwf* writer, int frame);
  // A one-frame sprite that shows the symbol (its character, else its
  // inline children) for a placement of its own; the sprite's id becomes
  // the first alternative id.
  void ExportAsSpriteWrapper(CSwf* writer);
  // The same, taking the symbol off the display list first; the sprite then
  // is the symbol's character.
  void EnsureSpriteWrapper(CSwf* writer);
  // Whether an effect places the symbol as one character of its own rather
  // than its children one by one: always when the children do not go out
  // inline; for a stage compile that shows the edited frame never;
  // otherwise when its effects other than removals and text effects last
  // more than 2 frames together (fewer placements than moving every child).
  virtual bool NeedsOwnDefinitionUnderEffects(CSwf* writer);
  // What the symbol looks like at `frame` of its timeline, written to the
  // writer; false when the compile must stop.
  virtual bool WriteFrame(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                          const CFilterListHandle& filters);
  virtual void WriteFrameWithEffects(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx,
                                     int blend, const CFilterListHandle& filters, int mediaOffset);
  // The stage's picture of the symbol in its own state: the given placement
  // as it is, whatever the effects do.
  void ExportWithState(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                       const CFilterListHandle& filters);
  // The stage's picture of the symbol at `frame` with its effects, written
  // in one frame: the effects that ended before it each leave their end
  // state, the one running at it its step. The place info's start and base
  // pairs take the state reached (the base pair is what the display shows
  // of objects below a timeline's children).
  void ExportFrameWithEffects(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                              const CFilterListHandle& filters);
  // At the last frame of the effect at `position` (its last frame
  // `lastFrame`): the frame is written by the symbol itself (as an effect
  // group when its children are exported inline) rather than by the effect.
  bool DefersEffectFrame(CSwf* writer, int frame, CEffectObj* effect, int lastFrame, POSITION position);
  // At the first frame of an effect that resets its target: the children
  // leave the display list and take their start and base placements again
  // from their own; when a child no longer stands where the symbol's last
  // effect left it, the definition is written again.
  void RestartInlineExport(CSwf* writer);
  // The sprite of one effect frame of a symbol whose children are exported
  // inline; its id becomes the symbol's character.
  bool WriteEffectGroup(CSwf* writer, CEffectObj* effect, int offset);

  // The per-frame export entry of a timeline's child.
  virtual bool ExportAtFrame(CSwf* writer, int frame);
  // The depths the symbol takes on its parent's timeline: its own, plus
  // one per child when the children go out inline (what a per-letter effect
  // reserves behind its target).
  virtual int GetExportChildCount(CSwf* writer);
  // Depths below its own that the symbol's effects place copies of it at:
  // the most any of its effects needs.
  int GetLeadingDepthCount(CSwf* writer) override;
  // Depths after its own and its children's that its effects place objects
  // of their own at (a typewriter's cursor): the most any of them needs.
  int GetTrailingDepthCount(CSwf* writer) override;
  // Per-compile state cleared before a movie export.
  virtual void ResetExportIds();
  virtual void ResetExportFlags();
  void WriteCustomFrame(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                        const CFilterListHandle& filters, bool inlineOnly, double ratio) override;

  // ---- the events sprite: code that runs once when the symbol is placed
  // and on every frame, in a small sprite placed inside it ----
  virtual bool NeedsEventsSprite(CSwf* writer);
  // A top-level function or declaration: the sprite is placed as "_".
  virtual bool NeedsEventsSpriteName();
  virtual void ExportScript(CSwf* writer);
  // Exports the events sprite when not yet done and places it at `depth`;
  // the depth goes up by one either way.
  virtual void PlaceEventsSprite(CSwf* writer, int& depth);
  // A clip placed from the library is written through its master's
  // definition; when it brings code of its own (handlers, functions,
  // declarations, component constants or parameters) it needs a definition
  // of its own, whose events sprite runs the master's code and then its own.
  bool NeedsOwnEventsDefinition(CSwf* writer);
  // What a derived kind adds to the once-only code.
  virtual bool HasGuardedInitCode(CSwf* /*writer*/) { return false; }
  virtual void WriteExtraInitCode(CSwf* /*writer*/) {}
  static void EmitTargetParent(CSwf& writer);
  static void EmitTargetSelf(CSwf& writer);
  // A clip read from a movie file keeps its handlers where the file had
  // them, on its placement: they run in the clip itself, in the player's
  // order around its frames, and take no depth inside it. The export
  // writes them there while every handler has a clip event of the output's
  // version and no once-only code needs the events sprite; otherwise the
  // events sprite carries them as for any symbol.
  void SetHandlersAsClipActions(bool on) { m_handlersAsClipActions = on; }
  bool IsHandlersAsClipActions() const { return m_handlersAsClipActions; }
  // The clip's handlers that no event of the script stands for (unload,
  // data, initialize, construct), kept as the file had them and written
  // back with the placement's other clip actions.
  struct SKeptClipAction {
    DWORD flags = 0;
    BYTE key = 0;
    CActionRecords actions;
    bool operator==(const SKeptClipAction&) const = default;
  };
  std::vector<SKeptClipAction>& GetKeptClipActions() { return m_keptClipActions; }
  const std::vector<SKeptClipAction>& GetKeptClipActions() const { return m_keptClipActions; }
  bool WritesClipActions(CSwf* writer);
  std::unique_ptr<CSwfClipActionSource> MakeClipActionSource(CSwf* writer) override;
  // Tests the guard variable; answers the open skip of the If action.
  LONG EmitLoadGuard(CSwf& writer) const;

  // ---- buttons the symbol generates to capture the mouse ----
  // Mouse events of its own that are not inside a button.
  virtual bool NeedsButtonExport();
  virtual bool ActsAsButton(CSwf* writer) { return NeedsButtonExport() && !WritesClipActions(writer); }
  bool UsesCustomFrameWrite(CSwf* writer) override;
  // An object with mouse events that is not a sprite, written as a button
  // that shows it.
  virtual bool WriteAsButton(CSwf* writer);
  // The invisible hit-area button placed inside the symbol's sprite; its id
  // becomes the first export id.
  virtual bool WriteHitAreaButton(CSwf* writer, int contentId, bool plainSymbolIsTarget);
  virtual void PlaceButtonInstance(CSwf* writer, int& depth, int contentId, const CMatrix3& matrix);
  // The condition actions of a DefineButton2 whose ActionOffset field is
  // at `offsetPos` in the current buffer.
  virtual void WriteButtonActions(CSwf* writer, LONG offsetPos);
  // Handlers of the scene's labels (nothing for other symbols).
  virtual void WriteButtonStateHandlers(CSwf* /*writer*/, LONG& /*codePos*/, int& /*arg*/) {}
  // Where the object's content sits relative to its origin.
  virtual CDoublePoint GetContentOffset() const { return {}; }
  static void LinkActionOffset(CSwf& writer, LONG offsetPos);
  static void EndActionOffsets(CSwf& writer, LONG offsetPos);
  // The condition records of the symbol's mouse events; `codePos` moves to
  // the size field of the last record written.
  void WriteButtonEventCode(CSwf* writer, LONG& codePos, bool defaultForm, int handlerArg);
  // The DefineButtonSound of button `buttonId`.
  void WriteButtonSounds(CSwf* writer, int buttonId);
  // The document's option that makes wrapped buttons answer the button's
  // properties, for a writer of SWF 6 or later.
  bool ExposesButtonProperties(CSwf* writer) const;
  // The document is in its editing mode: generated buttons also bring the
  // button wrapper's support sprite.
  bool IsDocumentInEditingMode() const;

  // ================= CHasAssetAttributes =================
  bool HasAssetAttributes() const override { return true; }
  bool IsMovieObjectAsset() const override { return true; }
  bool IsAssetEnabled() const override { return m_assetEnabled; }
  void SetAssetEnabled(bool on) override { m_assetEnabled = on; }
  CString GetAssetName() const override { return m_assetName; }
  void SetAssetName(const CString& name) override { m_assetName = name; }
  int GetDefineFrame() const override { return m_defineFrame; }
  void SetDefineFrame(int frame) override { m_defineFrame = frame; }
  CString GetAssetClassName() const override { return m_assetClass; }
  void SetAssetClassName(const CString& name) override { m_assetClass = name; }
  bool IsImportEnabled() const override { return m_importEnabled; }
  void SetImportEnabled(bool on) override { m_importEnabled = on; }
  CString GetAssetSwfFile() const override { return m_importFile; }
  void SetAssetSwfFile(const CString& file) override { m_importFile = file; }
  CString GetAssetImportName() const override { return m_importName; }
  void SetAssetImportName(const CString& name) override { m_importName = name; }
  void CopyAssetAttributesFrom(const CHasAssetAttributes& other);

 protected:
  // A protection flag guarded by its password: true while the password is
  // set and not unlocked, else the stored flag.
  bool GuardedFlag(int password, int flag) const {
    return (HasPassword(password) && !IsPasswordUnlocked(password)) || flag != 0;
  }
  // The record of the symbol part (after the object base record).
  void SerializeSymbol(CArchive& ar);
  // Ends a symbol record: the progress display of a long load or save.
  void ReportRecordProgress(CArchive& ar);
  // Applies the queued edits; `panelSelection` is updated for the panel.
  void ApplyQueuedEdits();
  void CollectImports();
  // A visibility word 2 of records before version 19: buttons show all
  // their states.
  virtual void OnOldShowAllStates() {}

 private:
  friend class CSymbolScriptLock;
  struct QueuedEdit {
    int start;
    int end;
    CString text;
  };
  struct PasswordSlot {
    CPassword digest;
    mutable bool unlocked = false;
    mutable int stamp = 0;
  };
  void InitSubLists();
  void ReadProtectionGroup(CArchive& ar, BYTE version);
  void WriteProtectionGroup(CArchive& ar) const;
  void WriteSymbolRecord(CArchive& ar);
  void ReadSymbolRecord(CArchive& ar, BYTE version);
  void ReadClipboardItems(CArchive& ar, CDorvoObj* root);
  void WriteClipboardItems(CArchive& ar, CDorvoObj* root);
  void ReadGroupTransform(CArchive& ar);
  void WriteGroupTransform(CArchive& ar);
  CEffectObj* EffectAtFrameForEdit(bool forMatrix, CEffectObj*& previous);

  // ---- members, in the order of the symbol's data model ----
  CSmartHandle<CQJObjectBase> m_handleListObject;
  std::vector<CSmartHandle<CQJObjectBase>> m_handleObjects;
  std::unique_ptr<CEventList> m_editEvents;
  std::unique_ptr<CEventList> m_exportEvents;
  bool m_mirroringSuspended = false;
  int m_frameCounter = 0;
  // Names the script imports: [0] those ending in "*", [1] the others and
  // the classes the script declares.
  std::vector<CString> m_importedNames[2];
  bool m_importsCollected = false;
  CString m_scriptText;
  std::vector<QueuedEdit> m_queuedEdits;
  int m_scriptLockCount = 0;
  bool m_quietScriptUpdate = false;
  bool m_simpleLayout = false;
  std::set<CFoldRegion> m_foldRegions;
  bool m_syntaxCheckPending = false;
  bool m_scriptTextValid = true;
  CString m_scriptErrorMessage;
  int m_scriptErrorPosition = -1;
  int m_scriptViewPos = 0;
  int m_savedScriptViewPos = 0;
  int m_scriptSelStart = 0;
  int m_scriptSelEnd = 0;
  int m_savedSelStart = 0;
  int m_savedSelEnd = 0;
  int m_textRanges[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  int m_scriptEditPos = 0;
  void* m_scriptEditor = nullptr;
  bool m_effectsBusy = false;
  std::unique_ptr<CEffectList> m_effects;
  bool m_exportState = false;
  CSymbolObj* m_proxiedSymbol = nullptr;
  int m_exportIds[2] = {0, 0};
  int m_exportAssetFlag = 0;
  CSymbolObj* m_exportProxy = nullptr;
  bool m_assetEnabled = false;
  CString m_assetName;
  int m_defineFrame = 1;
  CString m_assetClass;
  bool m_importEnabled = false;
  CString m_importFile;
  CString m_importName;
  int m_outlineColor = 0;
  int m_ownAspectScale = 0;
  int m_ownAspectResize = 0;
  int m_forcedAspectScale = 0;
  int m_forcedAspectResize = 0;
  int m_outline = 0;
  int m_visibility = 0;
  int m_exposeAsChild = 0;
  int m_concealScript = 0;
  int m_concealChildren = 0;
  int m_readonlyScript = 0;
  int m_readonlyChildren = 0;
  int m_readonlyProperties = 0;
  int m_readonlyParameters = 0;
  int m_excluded = 0;
  bool m_structuredView = true;
  PasswordSlot m_passwords[kPasswordCount];
  CDoublePoint m_emptyOrigin[2];
  // The origin moves to `p` (own coordinates) with everything inside kept
  // where it shows.
  bool MoveOriginTo(const CDoublePoint& p);
  bool m_recentring = false;
  mutable CMatrix3 m_frameMatrix;
  mutable int m_frameMatrixKey = -1;
  int m_mask = 0;
  int m_targetable = 0;
  int m_physics = 0;
  bool m_handlersAsClipActions = false;
  std::vector<SKeptClipAction> m_keptClipActions;
  int m_makeHotspot = 0;
  int m_buttonStateKind = 0;
  bool m_trackAsMenu = false;
  CDoublePoint m_refOffset;
  int m_refKind = 0;
  CDoublePoint m_transformOffset;
  int m_transformKind = 0;
  int m_preloadMode = kPreloadInherit;
  std::vector<int> m_rememberedEvents;
  CMatrix3 m_pendingTransform;
  bool m_changeMark = false;
  int m_panelHandles[2] = {0, 0};  // transformation point, reference point
  std::vector<CString> m_handleNames;
  std::vector<CString> m_handleStrings2;
  std::vector<CDoublePoint> m_handlePoints;
  std::vector<int> m_handleCodes1;
  std::vector<int> m_handleCodes2;
  int m_lastChangedHandle = 0;
};

// Puts every brace of a script on its own line (outside strings and
// comments); false when the text was already in that layout.
bool BreakBracesOntoLines(CString& text);

// The global flag that the shape loader consults: the last symbol record
// read was older than version 37.
bool IsOldSymbolRecordLoad();

// Compiles script statements into the writer's current action block as
// code of `owner` (its component constants and parameters); false after a
// reported error. The script compiler installs it; without one nothing is
// written.
using SymbolStatementsCompiler = bool (*)(CSwf& writer, const CString& text, CDorvoObj* owner);
// Answers the previous one.
SymbolStatementsCompiler SetSymbolStatementsCompiler(SymbolStatementsCompiler compiler);
