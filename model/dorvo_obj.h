// CDorvoObj: the base of every node of a movie (the document root, scenes,
// sprites, symbols and groups, shapes, texts, buttons, pictures, media,
// library items, effects, events and actions).
//
// A node has a name, a parent, an ordered list of owned children (head =
// front of the stacking order), a selection among them, an identity, a link
// to a library master, author-component data and a script binding. It
// declares the virtual operations through which editors, panels, the SWF
// writer and scripts work on any node without knowing its class.
//
// Objects removed from the tree are not deleted at once: DeleteLater queues
// them and DeletePendingObjects frees them once the command's refresh is
// over. Whatever keeps object pointers from one command to the next holds a
// CDeletedObjectsWatch and lets go of the queued ones before they are freed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/content/has_asset_attributes.h"
#include "base/content/smart_handle.h"
#include "components/values/qj_value.h"
#include "model/object_id.h"
#include "model/pointer_list.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CArchive;
class CBitsJPEG;
class CCanvas;
class CCharacterMap;
class CDorvoObj;
class CFontStyleCore;
class CGradient;
class CMatrix3;
class CMediaCore;
class CSolidColor;
class CStrokeStyle;
class CQJObjectBase;
class IDocRoot;

using CDorvoObjList = CPointerList<CObList, CDorvoObj*>;

// Author-component hooks, in their declared order.
enum EHook : int {
  HOOK_UPDATE,
  HOOK_WHEN_IDLE,
  HOOK_APPLY_BEFORE,
  HOOK_APPLY_AFTER,
  HOOK_AFTER_OPEN,
  HOOK_BEFORE_SAVE,
  HOOK_BEFORE_CLOSE,
  HOOK_BEFORE_EXPORT,
  HOOK_BEFORE_UPLOAD,
  HOOK_BUTTON1,
  HOOK_BUTTON2,
  HOOK_BUTTON3,
  HOOK_BUTTON4,
  HOOK_BUTTON5,
  HOOK_COUNT
};

// The author-component arrays of an object: parameters, constants and
// wizard files, each group a set of parallel arrays.
struct CComponentArrays {
  std::vector<CString> paramNames;
  std::vector<CString> paramTexts2;
  std::vector<CString> paramTexts3;
  std::vector<int> paramTypes;
  std::vector<int> paramControlKinds;
  std::vector<CString> paramTexts4;
  std::vector<CString> paramTexts5;
  std::vector<CString> paramAssociated;
  std::vector<bool> paramExported;
  std::vector<bool> paramFlags2;

  std::vector<CString> constNames;
  std::vector<int> constTypes;
  std::vector<CString> constValues;
  std::vector<bool> constExported;
  std::vector<CString> constTexts2;

  std::vector<CString> fileTexts;
  std::vector<int> fileKinds;
  std::vector<bool> fileExported;

  bool operator==(const CComponentArrays&) const = default;
};

// The author-component data of an object: hook texts, arrays and the state
// of a parameter change being applied. Most objects have none, so it is
// allocated when first written.
struct CComponentData {
  std::array<CString, HOOK_COUNT> hooks;
  CComponentArrays arrays;
  CString changedParamName;
  CQJValue lastParamValue;
  // The folder of the component file a placed component came from: its
  // scripts may reach the files kept beside it.
  CString componentFolder;
};

class CDorvoObj : public CObject, public CHasAssetAttributes {
  DECLARE_SERIAL(CDorvoObj)

 public:
  // The version of the object record written now.
  static constexpr BYTE kVersion = 28;

  CDorvoObj();
  explicit CDorvoObj(CDorvoObj* owner);
  CDorvoObj(const CDorvoObj& source, CDorvoObj* owner);
  CDorvoObj(const CDorvoObj&) = delete;
  CDorvoObj& operator=(const CDorvoObj&) = delete;
  ~CDorvoObj() override;

  void Serialize(CArchive& ar) override;

  // ================= lifecycle =================
  virtual void DeleteContents();
  virtual void MarkDeleting();
  // Calls ResetContents(resetScripts != 0); `mode` is the document's reset
  // mode, used by derived classes.
  virtual void Reset(int resetScripts, int mode);
  virtual void ResetContents(bool resetScriptObjects);
  virtual bool IsEquivalentTo(const CDorvoObj* other) const;

  // ================= kind tests =================
  virtual bool IsActionObj() const { return false; }
  virtual bool IsButtonObj() const { return false; }
  virtual bool IsButtonState() const { return false; }
  virtual bool IsContentObj() const { return false; }
  virtual bool IsContentList() const { return false; }
  virtual bool IsDocObj() const { return false; }
  virtual bool IsEffectObj() const { return false; }
  virtual bool IsEventObj() const { return false; }
  virtual bool IsGraphicObj() const { return false; }
  virtual bool IsPlainSymbolObj() const { return false; }
  virtual bool IsSceneObj() const { return false; }
  virtual bool IsAudioObj() const { return false; }
  virtual bool IsVideoObj() const { return false; }
  virtual bool IsMediaStreamObj() const { return IsAudioObj() || IsVideoObj(); }
  virtual bool IsExternalObj() const { return false; }
  virtual bool IsSpriteObj() const { return false; }
  virtual bool IsUnlinkedSprite() const { return IsSpriteObj() && !IsLibraryInstance(); }
  virtual bool IsTimelineObj() const { return false; }
  virtual bool IsSimpleSymbolObj() const { return false; }
  virtual bool IsSymbolObj() const { return false; }
  virtual bool IsTextObj() const { return false; }
  virtual bool ContainsButton() const;

  // The document root's own interface (the root answers itself).
  virtual IDocRoot* AsDocRoot() { return nullptr; }

  // ================= symbol editor =================
  virtual bool IsSymbolEditor() const { return false; }
  virtual bool IsEditingSymbol() const;
  virtual bool IsEditingCollapsedSymbol() const;
  virtual bool IsEditingText() const;
  virtual bool IsEditingWithSelection() const;
  virtual bool IsEditingEmpty() const;
  // The object is the one symbol a symbol editor holds (the working copy of
  // the library symbol edited by itself), not an object inside that symbol.
  virtual bool IsInSymbolEditor() const;
  virtual bool IsInSymbolEditorCollapsed() const;
  virtual bool IsLibraryItem() const;
  virtual bool IsCompositeObject() const { return false; }
  virtual bool HasUpdateHook() const { return m_data && !m_data->hooks[HOOK_UPDATE].IsEmpty(); }

  // ================= expansion and timelines =================
  virtual bool IsExpanded() const { return m_expanded != 0 && CanExpand(); }
  virtual bool CanExpand() const;
  virtual CDorvoObj* GetOpenTimeline() { return nullptr; }
  virtual const CDorvoObj* GetOpenTimeline() const { return nullptr; }
  virtual bool IsTimelineOpen() const { return false; }
  virtual bool IsSpriteOpen() const { return false; }
  virtual void OnExpandedChanged();
  virtual void Expand(bool expand, bool recursive);
  virtual void SetExpanded(bool expand, int reserved = 0);
  virtual CDorvoObj* GetTimelineParent();

  // ================= library links and children =================
  // Renames the link of this object and its descendants; returns the object
  // that now stands in this object's place.
  virtual CDorvoObj* RenameLibraryLinks(const CString& oldName, const CString& newName);
  virtual bool CanBeLibraryItem() const { return false; }
  // Links the object to the library item of that name (empty: unlinks);
  // returns the object that now stands in this object's place.
  virtual CDorvoObj* SetLibraryLink(const CString& name);
  virtual CDorvoObj* AttachToMaster(CDorvoObj* oldMaster, CDorvoObj* newMaster);
  virtual CDorvoObjList& GetChildren() { return m_children; }
  virtual const CDorvoObjList& GetChildren() const { return m_children; }
  virtual bool ReformatScript(bool recursive);

  // ================= links below an object =================
  virtual bool IsLinkedTo(CDorvoObj* master);
  virtual void BreakLinksTo(CDorvoObj* master, bool deleteInstances);
  virtual void RenameContentReferences(const CString& oldName, const CString& newName);
  // Relinks file parameters after the movie moved: bare names resolve
  // against the folder of `referenceFile`.
  virtual void RelinkAssets(const CString& referenceFile);
  // Uses and removal of shared content, per content type: the first of each
  // pair tells whether something below uses the content; the second deletes
  // the users (deleteUsers) or detaches the content from them.
  virtual bool UsesBitsJPEG(const CSmartHandle<CBitsJPEG>& content);
  virtual void ReplaceBitsJPEG(const CSmartHandle<CBitsJPEG>& content, bool deleteUsers);
  virtual bool UsesGradient(const CSmartHandle<CGradient>& content);
  virtual void ReplaceGradient(const CSmartHandle<CGradient>& content, bool deleteUsers);
  virtual bool UsesSolidColor(const CSmartHandle<CSolidColor>& content);
  virtual void ReplaceSolidColor(const CSmartHandle<CSolidColor>& content, bool deleteUsers);
  virtual bool UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& content);
  virtual void ReplaceStrokeStyle(const CSmartHandle<CStrokeStyle>& content, bool deleteUsers);
  virtual bool UsesMediaCore(const CSmartHandle<CMediaCore>& content);
  virtual void ReplaceMediaCore(const CSmartHandle<CMediaCore>& content, bool deleteUsers);
  virtual bool UsesFontStyleCore(const CSmartHandle<CFontStyleCore>& content);
  virtual void ReplaceFontStyleCore(const CSmartHandle<CFontStyleCore>& content, bool deleteUsers);
  // Detaches each kind of content from an object that holds it itself (a
  // graphic, media or text object); nothing here.
  virtual void DetachBitsJPEG(const CSmartHandle<CBitsJPEG>& /*content*/) {}
  virtual void DetachGradient(const CSmartHandle<CGradient>& /*content*/) {}
  virtual void DetachSolidColor(const CSmartHandle<CSolidColor>& /*content*/) {}
  virtual void DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& /*content*/) {}
  virtual void DetachMediaCore(const CSmartHandle<CMediaCore>& /*content*/) {}
  // The media core of a library media item (null for everything else).
  virtual CSmartHandle<CMediaCore> GetMediaCoreOfItem() const;
  // Whether the object holds that kind of content itself.
  virtual bool HoldsContentKind(int /*kind*/) const { return false; }
  virtual void AfterStateRestored();
  virtual void AfterStateRestored2();
  // Conversions of older files, walked in pre-order: text objects store the
  // flag and are not descended into; symbols convert their old snake effects
  // before their children (text objects are not descended into).
  virtual void SetTextsSelectableInTimeline(bool selectable);
  virtual void ConvertSnakeEffects();
  // Conversions of content from older movies over the whole tree (text
  // objects are not entered: their children are letters). The node kinds
  // that change do their own part through the hooks below.
  virtual void ConvertSoundtracksToAudio(CDorvoObj* soundContent);
  virtual void ConvertSoundPlayEffects();
  virtual void ReassignShapesFromCharacters(const CCharacterMap& map);
  virtual void FreeBitmapFillCaches(bool force);
  virtual void ConvertPicturesToGraphics();
  virtual void ConvertTextVariables(bool swf5OrLater);
  // The variable-name conversion for `object` itself when it is a text
  // (true), else nothing (false).
  static bool ConvertTextVariableOf(CDorvoObj& object, bool swf5OrLater);
  // A soundtrack makes the audio object that takes its place (null: it
  // stays); a picture makes the graphic that shows its image.
  virtual CDorvoObj* MakeAudioFromSoundtrack(CDorvoObj* /*soundContent*/) { return nullptr; }
  virtual CDorvoObj* MakeGraphicFromPicture() { return nullptr; }
  // A graphic copies the shape of its character from the map (true when it
  // is a graphic), and releases the decoded pixels of its bitmap fills.
  virtual bool AssignShapeFromCharacters(const CCharacterMap& /*map*/) { return false; }
  virtual void ReleaseBitmapFillPixels() {}

  // ================= lookups =================
  virtual CDorvoObj* FindChildByName(const CString& name, const CRuntimeClass* cls);
  virtual CDorvoObj* FindDescendantByName(const CString& name, bool recursive, const CRuntimeClass* cls,
                                          bool includeInstances);
  virtual CDorvoObj* FindDescendantOfClass(const CRuntimeClass* cls);
  // The same lookups on a read-only tree.
  virtual const CDorvoObj* FindChildByName(const CString& name, const CRuntimeClass* cls) const;
  virtual const CDorvoObj* FindDescendantByName(const CString& name, bool recursive, const CRuntimeClass* cls,
                                                bool includeInstances) const;
  virtual const CDorvoObj* FindDescendantOfClass(const CRuntimeClass* cls) const;
  virtual bool IsEmpty() const { return !HasChildren() && !HasAuthoring(); }
  virtual bool HasOnlyChildren() const { return HasSingleChild() && !HasAuthoring(); }

  // ================= tree navigation =================
  virtual CDorvoObj* GetFirstChild() const;
  virtual CDorvoObj* GetSelfOrDerived() { return this; }
  virtual CDorvoObj* GetLastChild() const;
  virtual CDorvoObj* GetLastDescendant();
  virtual CDorvoObj* GetNextChild(const CDorvoObj* child) const;
  virtual CDorvoObj* GetNextInTree();
  virtual CDorvoObj* GetPrevChild(const CDorvoObj* child) const;
  virtual CDorvoObj* GetPrevInTree();

  // ================= selection =================
  virtual CPosList& GetSelection() { return m_selection; }
  virtual const CPosList& GetSelection() const { return m_selection; }
  virtual void ClearSelection();
  virtual void ClearSelectionWithHook();
  virtual void SelectOnly(CDorvoObj* object, bool notifyUp);
  virtual void DeselectAllExcept(POSITION pos, bool notifyUp);
  virtual void DeselectAll(bool notifyUp);
  virtual void ClearSelectionTree(bool notifyUp);
  virtual void ClearSubListSelection(bool /*notifyUp*/) {}
  virtual void SelectInSubLists(CDorvoObj* /*object*/, bool /*notifyUp*/) {}
  virtual void OnBeforeClearSelection() {}
  virtual void DeselectInSubLists(CDorvoObj* /*object*/) {}
  virtual void NormalizeSelection();
  virtual bool KeepsSelectionOnDelete() const { return false; }
  virtual bool HasSubSelection() const { return false; }
  // The sub-list (effects, edit events) of a symbol that holds a selection,
  // or null.
  virtual CDorvoObj* GetSelectedSubList() { return nullptr; }
  // A movie clip whose mask is usable (its children's order matters).
  virtual bool HasUsableMask() const { return false; }

  // ================= detaching =================
  virtual void DetachChildAt(POSITION pos, bool updateViews);
  virtual void OnDetached() {}
  // Called after a child was added at the front (symbols keep their effect
  // start frames in order).
  virtual void AfterChildAddedAtHead() {}
  virtual void RefreshView();

  // ================= selection notices =================
  virtual void NotifyDeselected(CDorvoObj* object);
  virtual void NotifyDeselectedAt(POSITION pos);
  virtual void OnDeselected() {}
  virtual void NotifySelected(CDorvoObj* object, bool invalidate);
  virtual void NotifySelectedAt(POSITION pos, bool invalidate);
  virtual void OnSelected() {}

  // ================= parent link =================
  virtual CDorvoObj* GetParent() const { return m_pParent; }
  virtual void SetParent(CDorvoObj* parent);
  virtual bool CanBeChildOf(const CDorvoObj* parent) const { return parent != this; }

  // ================= overwrite, changes, timeline =================
  // Called before the object's content is replaced by a copy or a load.
  virtual void OnBeforeOverwrite() {}
  virtual int GetChangeCount() const { return m_id.GetChangeCount(); }
  virtual void SetModifiedUp();
  virtual void SetModified();
  virtual bool HasOwnTimeline() const { return false; }
  virtual bool CanBeTarget() const { return false; }

  // ================= event categories =================
  virtual bool AcceptsEventCategory1() const { return HasOwnTimeline(); }
  virtual bool AcceptsEventCategory2() const { return false; }
  virtual bool AcceptsEventCategory3() const { return false; }
  virtual bool AcceptsEventCategory4() const;
  virtual bool AcceptsEventCategory5() const;
  virtual bool AcceptsEventCategory6() const { return AcceptsAnyEventCategory(); }
  virtual bool AcceptsEventCategory7() const { return AcceptsAnyEventCategory(); }
  virtual bool AcceptsEventCategory8() const { return AcceptsAnyEventCategory(); }
  virtual bool AcceptsEventCategory9() const { return false; }
  virtual bool AcceptsEventCategory10() const { return false; }
  virtual bool AcceptsEventCategory11() const { return false; }
  virtual bool AcceptsEventCategory12() const { return false; }
  virtual bool AcceptsEventCategory13() const { return false; }
  virtual bool AcceptsEventCategory14() const { return false; }
  virtual bool AcceptsAnyEventCategory() const;
  virtual bool AcceptsActions() const { return AcceptsAnyEventCategory(); }

  // ================= script properties =================
  // Property access by name for scripts; classes that expose properties
  // override these. False: the object has no such property.
  virtual bool GetScriptProperty(const CString& /*name*/, CQJValue& /*out*/) { return false; }
  virtual bool SetScriptProperty(const CString& /*name*/, const CQJValue& /*value*/) { return false; }

  // ================= author-component hooks =================
  // Each runner runs its hook text through the installed hook runner
  // (model/component_hooks.h); false when a hook failed.
  virtual bool RunUpdateEvent();
  virtual bool RunApplyBeforeEvent();
  virtual bool RunApplyAfterEvent();
  virtual bool ApplyParameterChanges();
  virtual bool Apply();
  virtual void ApplyChildren();
  virtual void ApplyAndUpdate();
  // The other hooks by their index (EHook).
  virtual bool RunHookEvent(int hook);
  virtual void InvalidateHookCache() {}
  virtual void ClearComponentArrays() {}
  virtual bool IsDynamicOrHasEntries() const { return IsDynamicContent() || HasSymbolEntries(); }
  virtual bool IsDynamicContent() const { return false; }
  virtual bool HasSymbolEntries() const { return false; }
  // A turn or skew given to the object stays in its placement instead of
  // reaching its geometry: a shape drawn from its own parameters, a
  // dynamic text field, a symbol with component handles.
  virtual bool IsRotationRestricted() const { return HasSymbolEntries(); }
  virtual void ClearComponentData();
  // The name under which script errors are reported while this object's
  // hooks run: "<path of the nearest symbol>::<name or type> <label>".
  virtual void SetScriptContextName(const CString& label);
  virtual void ClearScriptContextName() { SetScriptContextName(CString()); }
  // The change hook: records an undo state for the nearest symbol (and the
  // change log when that option is on) before an edit.
  virtual void LogChange(const CString& label, int reserved = 0, int undoFlags = 0);

  // ================= names and display =================
  virtual CString GetName() const { return m_name; }
  virtual void SetName(const CString& name);
  virtual CString GetTypeDisplayName() const { return CString(); }
  virtual CString GetTypeKeyword() const { return CString(); }
  virtual CString GetNameOrTypeName() const;
  // "Instance of <master>" for a library instance, else the type's name.
  virtual CString GetTypeLabel() const;
  // True unless some child disagrees (a symbol with a script syntax error
  // disagrees).
  virtual bool AllChildrenAgree();
  virtual CString GetQuotedName() const;
  virtual CString GetFullPath() const;
  virtual CString GetLocationPath() const;
  virtual CString GetOutlineText(int depth) const;
  virtual int GetIconId() const { return 0; }
  virtual int GetImageIndex() const { return 19; }
  virtual CString GetDisplayName() const { return m_name; }
  virtual CString GetScriptText() const { return CString(); }
  virtual bool CanHaveChildren() const { return true; }
  // Text shown for the object's content in outlines (text objects).
  virtual CString GetContentText() const { return CString(); }
  // Told to text objects when their parent's name changed.
  virtual void OnParentNameChanged() {}

  // ================= targets and views =================
  virtual bool IsTargetCandidate(int /*mode*/) const { return false; }
  virtual bool IsTarget(int mode) const { return IsTargetCandidate(mode) || IsTargetableFlag(); }
  virtual bool IsTargetDefault() const { return IsTarget(0); }
  virtual bool IsTargetableFlag() const { return false; }
  virtual void UpdateAllViews();
  virtual void Invalidate() {}
  virtual void ForwardToDocRoot(int what);
  virtual void InvalidateTimeline() {}
  // Tells every child (symbols also refresh their placement caches).
  virtual void BroadcastToChildren();
  // The matrix shown on the stage and the stored placement matrix (the
  // identity for objects that are not placed).
  virtual void GetMatrix(CMatrix3& out) const;
  virtual void SetMatrix(const CMatrix3& /*matrix*/) {}
  virtual CMatrix3 GetPlacementMatrix() const;
  virtual void SetPlacementMatrix(const CMatrix3& /*matrix*/) {}
  // Draws the object's icon into the rectangle (disabled when flags has the
  // bit 4); answers the image-list index.
  virtual int DrawIcon(CCanvas& dc, const CRect& rect, int flags);
  virtual int DrawItem(CCanvas& dc, const CRect& rect, int flags) { return DrawIcon(dc, rect, flags); }

  // ================= access flags =================
  virtual void ClearAccessFlags();
  virtual bool HasVisibleExposedChild() const;
  virtual CDorvoObj* FindExposingAncestor();
  virtual bool IsOutsideContext(const CDorvoObj* context) const;
  virtual bool IsAnyReadonly() const { return ArePropertiesReadonlyOrLinked() || IsReadonlyScript() || IsReadonlyParameters(); }
  virtual bool ArePropertiesReadonlyHere() const { return IsReadonlyProperties() || IsParentReadonlyChildren(); }
  virtual bool ArePropertiesReadonlyOrLinked() const { return IsReadonlyProperties() || IsLibraryInstance(); }
  virtual bool IsPropertyEditLocked() const { return IsReadonlyProperties() || ArePropertiesReadonlyHere(); }

  virtual bool IsHiddenOwn() const { return false; }
  virtual bool IsHidden() const { return IsHiddenOwn(); }
  virtual void SetHidden(bool) {}
  virtual bool IsLockedOwn() const { return false; }
  virtual bool IsLocked() const { return IsLockedOwn() || IsHidden(); }
  virtual void SetLocked(bool) {}
  virtual bool IsOutlineOwn() const { return false; }
  virtual bool IsOutline() const { return IsOutlineOwn(); }
  virtual void SetOutline(bool) {}
  virtual bool IsConcealScriptOwn() const { return false; }
  virtual bool IsConcealScript() const { return IsConcealScriptOwn(); }
  virtual void SetConcealScript(bool) {}
  virtual bool IsConcealChildrenOwn() const { return false; }
  virtual bool IsConcealChildren() const { return IsConcealChildrenOwn() || IsLibraryInstance(); }
  virtual void SetConcealChildren(bool) {}
  virtual bool IsReadonlyScriptOwn() const { return false; }
  virtual bool IsReadonlyScript() const { return IsReadonlyScriptOwn() || IsConcealScript() || IsLibraryInstance(); }
  virtual void SetReadonlyScript(bool) {}
  virtual bool IsReadonlyChildrenOwn() const { return false; }
  virtual bool IsReadonlyChildren() const {
    return IsReadonlyChildrenOwn() || IsConcealChildren() || IsLibraryInstance();
  }
  virtual void SetReadonlyChildren(bool) {}
  virtual bool IsParentReadonlyChildren() const { return m_pParent && m_pParent->IsReadonlyChildren(); }
  virtual bool IsReadonlyPropertiesOwn() const { return false; }
  virtual bool IsReadonlyProperties() const { return IsReadonlyPropertiesOwn(); }
  virtual void SetReadonlyProperties(bool) {}
  virtual bool IsReadonlyParametersOwn() const { return false; }
  virtual bool IsReadonlyParameters() const { return IsReadonlyParametersOwn() || IsLibraryInstance(); }
  virtual void SetReadonlyParameters(bool) {}
  virtual bool IsExposeAsChildOwn() const { return false; }
  virtual bool IsExposeAsChild() const { return IsExposeAsChildOwn(); }
  virtual void SetExposeAsChild(bool) {}
  virtual bool IsExcludedOwn() const { return false; }
  virtual bool IsExcluded() const;
  virtual void SetExcluded(bool) {}

  // ================= media =================
  virtual int CountAudioStreams() const { return 0; }
  virtual bool HasAudioStream() const { return false; }

  // =====================================================================
  // Non-virtual operations
  // =====================================================================

  // ---- deferred deletion ----
  static void DeleteLater(CDorvoObj* object);
  // Tells every CDeletedObjectsWatch, then frees what is queued.
  static void DeletePendingObjects();
  static void SetImmediateDeletion();
  // An undo's restore frees what it replaces before it reads the rest, so
  // the restored objects take the memory of the replaced ones. Only where
  // every holder of object pointers keeps a CDeletedObjectsWatch (the
  // application's windows); off by default.
  static void SetFreeReplacedDuringRestore(bool on);
  static bool FreesReplacedDuringRestore();
  static size_t GetPendingDeletionCount();
  // Queued by DeleteLater and not freed yet: out of the tree, emptied, and
  // freed by the next DeletePendingObjects.
  bool IsPendingDeletion() const { return m_pendingDeletion; }
  // What is queued, for holders that compare pointers without following
  // them (a set of folded rows): they drop these.
  static const std::vector<CDorvoObj*>& GetPendingDeletions();
  // Movie objects constructed and not yet destroyed.
  static size_t GetLiveObjectCount();

  // ---- flags ----
  bool IsContentsDeleted() const { return m_contentsDeleted; }
  bool IsMarkedForDeletion() const { return m_markedForDeletion; }
  bool IsBeingDeleted() const { return m_beingDeleted; }
  bool IsSerializing() const { return m_serializing; }
  bool IsMarkedOrBeingDeleted() const { return m_markedForDeletion || m_beingDeleted; }

  // ---- attached data ----
  void SetAttachedData(const void* bytes, int size);
  void ClearAttachedData();
  bool HasAttachedData() const { return m_attached != nullptr; }
  const BYTE* GetAttachedData() const { return m_attached.get(); }
  int GetAttachedDataSize() const { return m_attachedSize; }

  // ---- library link ----
  bool IsLibraryInstance() const { return !m_libraryLink.IsEmpty(); }
  // Forgets the link without telling any master (an object that is its own
  // master).
  void ClearLibraryLinkRaw() {
    m_libraryLink.Empty();
    m_pMaster = nullptr;
  }
  CString GetLibraryLinkName() const { return m_libraryLink; }
  // Lets go of the masters the links below were bound to, keeping their
  // names: objects copied from another movie find theirs again by name
  // once they stand in this one.
  void ReleaseLibraryMasters();
  CDorvoObj* GetLibraryMaster();
  CDorvoObj* GetLibraryMasterDeep(int depth = 0);
  const CDorvoObjList& GetLinkedInstances() const { return m_linkedInstances; }
  void ClearLinkedInstances() { m_linkedInstances.RemoveAll(); }
  static bool SourceFileExists(const CString& path, const CString& baseFile);

  // ---- names ----
  void AssignName(const CString& name);
  static void RecordNameCorrection(const CString& oldName, const CString& newName);
  // `name` trimmed and made a valid object name; a change is recorded as a
  // name correction.
  static CString CorrectObjectName(const CString& name);
  static int GetNameCorrectionCount();
  static bool GetNameCorrection(int index, CString& oldName, CString& newName);
  static void ClearNameCorrections();
  CDorvoObj* FindTargetChildByName(const CString& name);
  CDorvoObj* FindObjectByTargetPath(const CString& path);
  static CDorvoObj* ResolveSceneReference(CDorvoObj* object, const CString& reference);

  // ---- source file ----
  void SetSourceFile(const CString& fullPath);
  void SetSourceFolder(const CString& folder);
  CString GetSourceFolder() const;
  CString GetSourceFilePath() const;
  CString GetSourceFileName() const { return m_sourceFile; }
  CString GetStoredSourceFolder() const { return m_sourceFolder; }
  int GetSourceLocationKind() const { return m_sourceLocationKind; }

  // ---- identity ----
  const UObjectId& GetObjectId() const { return m_id; }
  UObjectId& GetObjectIdMutable() { return m_id; }
  ULONGLONG GetRuntimeSerial() const { return m_serial; }
  void AssignNewSerial();
  void RegisterSerial(ULONGLONG serial);
  void UnregisterSerial();

  // ---- parent links and caches ----
  CDorvoObj* GetParentObj() const { return m_pParent; }
  POSITION FindChild(const CDorvoObj* child) const;
  CDorvoObj* GetDocObj() const;
  // The root's own interface, or null outside a document.
  IDocRoot* GetDocRootInterface() const;
  void ResetDocRootCache();
  void SetChildrenParent(CDorvoObj* parent);
  // Keeps the position of a child of this object (when it is one) for FindChild.
  void RememberChildPosition(CDorvoObj* child, POSITION pos) const;
  static bool IsAncestorOf(const CDorvoObj* a, const CDorvoObj* b);

  // ---- enclosing lookups ----
  CDorvoObj* GetEnclosingButton();
  CDorvoObj* GetEnclosingEvent();
  CDorvoObj* GetEnclosingGraphic();
  CDorvoObj* GetEnclosingScene();
  CDorvoObj* GetEnclosingTimeline();
  CDorvoObj* GetEnclosingSprite();
  CDorvoObj* GetEnclosingPlacedObject();
  CDorvoObj* GetEnclosingSymbol();
  CDorvoObj* GetEnclosingText();
  const CDorvoObj* GetEnclosingSymbol() const;
  const CDorvoObj* GetEnclosingScene() const;
  CDorvoObj* GetEditableTimeline();
  CDorvoObj* GetEditableTimelineOpen();
  // Whether an expanded sprite is edited in its own timeline (scenes: yes).
  virtual bool IsEditedInOwnTimeline() const { return true; }

  // ---- child access ----
  // The child walked before the children list (a symbol's effect list), or
  // null; the derived class that owns it names it once.
  CDorvoObj* GetLeadChild() const { return m_pLeadChild; }
  void SetLeadChild(CDorvoObj* child) { m_pLeadChild = child; }
  CDorvoObj* GetChildAt(POSITION pos) const;
  CDorvoObj* GetNextChild(POSITION& pos) const;
  CDorvoObj* GetPrevChild(POSITION& pos) const;
  POSITION GetChildAfter(POSITION pos) const;
  POSITION GetChildBefore(POSITION pos) const;
  POSITION FindChildPositionByIndex(int index) const;
  int GetChildIndex(POSITION pos) const;
  bool HasChildren() const { return !GetChildren().IsEmpty(); }
  bool HasSingleChild() const { return GetChildren().GetCount() == 1; }
  int GetChildCount() const { return int(GetChildren().GetCount()); }
  CDorvoObj* GetChildSymbolAt(POSITION pos) const;
  CDorvoObj* GetChildPlacedObjectAt(POSITION pos) const;
  CDorvoObj* GetChildSymbolByIndex(int index) const;

  // ---- changing the children ----
  POSITION AddChildHead(CDorvoObj* child);
  POSITION AddChildTail(CDorvoObj* child);
  POSITION InsertChildBefore(POSITION pos, CDorvoObj* child);
  POSITION InsertChildAfter(POSITION pos, CDorvoObj* child);
  POSITION InsertChildren(const CDorvoObjList& list, POSITION after, bool select);
  void ReplaceChildAt(POSITION pos, CDorvoObj* newChild);
  bool MoveChildBefore(POSITION pos, POSITION before);
  bool MoveChildAfter(POSITION pos, POSITION after);
  bool MoveChildToFront(POSITION pos);
  bool MoveChildToBack(POSITION pos);
  bool MoveChildForward(POSITION pos);
  bool MoveChildBackward(POSITION pos);
  void RemoveChildAtPosition(POSITION pos);
  // Takes a child out of the list (nothing when it is not a child of this
  // object); it stays alive. Unlike RemoveChildAtPosition it does not walk
  // the list to check a position, so taking many children out stays linear.
  void RemoveChild(CDorvoObj* child);
  void RemoveAllChildren();
  void DeleteChildAt(POSITION pos);
  void DeleteAllChildren();
  void DeleteChildren();
  void CopyChildrenFrom(CDorvoObj* source);
  CDorvoObj* FindByNameInScope(const CString& name);

  // ---- selection ----
  bool HasSelection() const { return !GetSelection().IsEmpty(); }
  bool HasSingleSelection() const { return GetSelection().GetCount() == 1; }
  bool IsChildSelected(POSITION pos) const;
  bool IsChildObjectSelected(const CDorvoObj* child) const { return IsChildSelected(FindChild(child)); }
  POSITION GetFirstSelectedPosition() const;
  CDorvoObj* GetFirstSelectedChild() const;
  static POSITION SelectionEntryToChildPosition(const CPosList& list, POSITION entry);
  CDorvoObj* GetSelectedChildAt(POSITION entry) const;
  CDorvoObj* GetFirstSelectedSymbol() const;
  CDorvoObj* GetSelectedSymbolAt(POSITION entry) const;
  static CDorvoObj* GetSelectionContainer(CDorvoObj* start, bool descendIntoUnselected, bool intoSubLists);
  CDorvoObj* GetSelectedLeaf(bool descendIntoUnselected) { return GetSelectionContainer(this, descendIntoUnselected, true); }
  CDorvoObj* GetSelectedLeafSymbol(bool descendIntoUnselected);
  void CollectSelectedChildren(CDorvoObjList& out) const;
  void CollectSelectionInOrder(CDorvoObjList& out) const;
  bool CanBringSelectionForward() const;
  bool CanSendSelectionBackward() const;

  void SelectChild(CDorvoObj* object);
  void SelectChildAt(POSITION pos);
  void SelectChildEx(CDorvoObj* object, bool keepInner);
  void SelectChildAtEx(POSITION pos, bool keepInner);
  void SelectChildKeepInner(CDorvoObj* object) { SelectChildEx(object, true); }
  void AddToSelection(POSITION pos, bool invalidate) { AddToSelectionEx(pos, invalidate, true); }
  void AddChildToSelection(CDorvoObj* child, bool invalidate) { AddToSelection(FindChild(child), invalidate); }
  void ToggleSelectionAt(POSITION pos);
  void ToggleChildSelection(CDorvoObj* child) { ToggleSelectionAt(FindChild(child)); }
  bool DeselectPosition(POSITION pos);
  void Deselect(CDorvoObj* object);
  void SelectRange(CDorvoObj* a, CDorvoObj* b, bool deselectOutside);
  void SelectRangeTo(CDorvoObj* object, bool deselectOutside);
  void SelectAllChildren(bool includeLocked);
  void SelectObjects(const std::vector<CDorvoObj*>& objects, bool toggle, bool add);
  void SelectSetWithModifiers(const std::vector<CDorvoObj*>& objects, UINT keys, bool shiftOnly, bool shiftAdds);
  void ChangeSelection(CDorvoObj* object, bool toggle, bool add, bool range);
  void SelectWithModifiers(CDorvoObj* object, UINT keys, bool shiftOnly, bool shiftAdds);
  static void DecodeSelectionModifiers(UINT keys, bool shiftOnly, bool& toggleOrAdd, bool& add, bool& range);
  void ClearSelectionQuiet();
  void ClearSelectedChildrenSelection();
  void NotifyContainerDeselected();
  void EndForeignTextEditing();
  void CheckDeviceFontWarnings(bool recursive);
  bool BringSelectionForward(int n);
  bool SendSelectionBackward(int n);
  bool BringSelectionToFront();
  bool SendSelectionToBack();
  void DeleteSelectedChildren();
  // Library-link passes over the selected symbols around a copy to the
  // clipboard: the first unlinks them and records their link names, the
  // second links them again in the same order.
  void UnlinkSelectionForCopy(std::vector<CString>& names);
  void RelinkSelectionAfterCopy(const std::vector<CString>& names);

  // ---- author-component data ----
  CString GetHookText(int hook) const {
    return m_data && hook >= 0 && hook < HOOK_COUNT ? m_data->hooks[size_t(hook)] : CString();
  }
  void SetHookText(int hook, const CString& text);
  bool HasAuthoring() const;
  bool HooksFailed() const { return m_hooksFailed; }
  void SetHooksFailed(bool failed) { m_hooksFailed = failed; }
  const CComponentArrays& GetComponentArrays() const { return DataOrEmpty().arrays; }
  CComponentArrays& GetComponentArraysMutable() { return Data().arrays; }
  int GetParameterType(int i) const;
  int GetParameterControlKind(int i) const;
  // Whether the parameter lists show the heading at index i collapsed: the
  // flag byte that a property list keeps with each parameter (false for an
  // index outside the parameters).
  bool IsParameterCollapsed(int i) const {
    const std::vector<bool>& flags = GetComponentArrays().paramFlags2;
    return i >= 0 && size_t(i) < flags.size() && size_t(i) < GetComponentArrays().paramNames.size() && flags[size_t(i)];
  }
  void SetParameterCollapsed(int i, bool collapsed);
  int GetConstantType(int i) const;
  int GetWizardFileKind(int i) const;
  bool GetWizardFileExported(int i) const;
  void ClearComponentParameters();
  void ClearComponentConstants();
  void ClearComponentWizardFiles();
  void ClearParametersObject();
  void CopyComponentData(const CDorvoObj& source);
  CString GetChangedParameterName() const { return DataOrEmpty().changedParamName; }
  void SetChangedParameterName(const CString& name) { Data().changedParamName = name; }
  const CQJValue& GetLastParameterValue() const { return DataOrEmpty().lastParamValue; }
  void SetLastParameterValue(const CQJValue& v) { Data().lastParamValue = v; }
  const CString& GetComponentFolder() const { return DataOrEmpty().componentFolder; }
  void SetComponentFolder(const CString& folder);

  // ---- script objects ----
  // The parameters object, created on first use.
  CQJObjectBase* GetParametersObject(bool create);
  bool HasScriptProperties() const;
  const CSmartHandle<CQJObjectBase>& GetScriptObjectHandle() const { return m_scriptObject; }
  void SetScriptObjectHandle(const CSmartHandle<CQJObjectBase>& h) { m_scriptObject = h; }

  // ---- expansion ----
  int GetExpandedFlag() const { return m_expanded; }
  void SetExpandedFlagRaw(int v) { m_expanded = v; }

  // ---- object stream (model/object_stream.h has the shared parts) ----
  void SerializeCore(CArchive& ar);
  void StoreBody(CArchive& ar);
  void LoadBody(CArchive& ar, BYTE version);
  void ResetForDocument(CDorvoObj* root);
  static bool IsSnapshotArchive(CDorvoObj* root);
  bool OmitsChildrenInSnapshot(CDorvoObj* root);

  // ---- change log ----
  // With the option on, saves a copy of the movie of `root` as it is now
  // (before the change its caller is about to make) as the change log;
  // every path that records a change's undo state calls it after that.
  static void SaveChangeLogCopy(CDorvoObj* root);
  static bool GetAlwaysSaveLogOption();
  static void SetAlwaysSaveLogOption(bool on);

  // Counter of constructed movie objects, for telling objects read now from
  // references to objects read before.
  static ULONGLONG GetConstructionCount();
  ULONGLONG GetConstructionNumber() const { return m_constructionNumber; }

 private:
  // AddToSelection; mayBeSelected false when the caller knows that the
  // child is not in the selection (the selection list is then not searched).
  void AddToSelectionEx(POSITION pos, bool invalidate, bool mayBeSelected);
  void InitMembers(CDorvoObj* owner);
  void PrefetchWalkAhead() const;
  // Marks a child's list position as not yet found: no list node lies at an
  // odd address.
  static POSITION PositionUnknown() { return reinterpret_cast<POSITION>(uintptr_t(1)); }
  void ReadChildrenList(CArchive& ar);
  void WriteChildrenList(CArchive& ar);
  void ReleaseRejectedObjects();
  CComponentData& Data();
  const CComponentData& DataOrEmpty() const;
  // Frees the component data when nothing is left in it.
  void TrimComponentData();

  // ---- members ----
  // The tree links come first: a walk over the tree reads the links of
  // every node, and so finds them in the object's first cache line.
  CDorvoObj* m_pParent = nullptr;
  // The node in the parent's children list; PositionUnknown() until found
  // (a search may also find nothing).
  mutable POSITION m_posInParent = PositionUnknown();
  CDorvoObjList m_children;
  // A child walked before the children list (a symbol's effect list), owned
  // by the derived class; it sits with the tree links so that a walk does not
  // read it from far into a large object.
  CDorvoObj* m_pLeadChild = nullptr;
  // The document root (null: not computed).
  mutable CDorvoObj* m_pDocRoot = nullptr;
  int m_expanded = 1;
  bool m_pendingDeletion = false;
  bool m_contentsDeleted = false;
  bool m_markedForDeletion = false;
  bool m_beingDeleted = false;
  bool m_serializing = false;
  CString m_libraryLink;
  CDorvoObj* m_pMaster = nullptr;
  CDorvoObjList m_linkedInstances;
  CPosList m_selection;
  // Re-entrancy guards.
  enum : BYTE {
    GUARD_NOTIFY_SELECTED = 1 << 0,
    GUARD_NOTIFY_DESELECTED = 1 << 1,
    GUARD_REFRESH_VIEW = 1 << 2,
    GUARD_DETACH_CHILD = 1 << 3,
    GUARD_CLEAR_SELECTION_TREE = 1 << 4,
  };
  BYTE m_guards = 0;
  ULONGLONG m_serial = 0;
  UObjectId m_id;
  std::unique_ptr<CComponentData> m_data;
  bool m_hooksFailed = false;
  std::unique_ptr<BYTE[]> m_attached;
  int m_attachedSize = 0;
  CString m_name;
  CString m_sourceFile;
  CString m_sourceFolder;
  int m_sourceLocationKind = 0;
  CSmartHandle<CQJObjectBase> m_scriptObject;
  CSmartHandle<CQJObjectBase> m_parametersObject;

  ULONGLONG m_constructionNumber = 0;
  // Objects of other classes that a damaged stream put into the children
  // list; kept until this object goes, since the stream may still refer to
  // them.
  std::vector<CObject*> m_rejected;
};

// Draws the icon of an icon id into a rectangle of a canvas (the
// application's icon set and its cache); objects draw nothing until one is
// installed.
using IconDrawer = void (*)(CCanvas& dc, int iconId, const CRect& rect, bool disabled);
IconDrawer SetIconDrawer(IconDrawer drawer);

// Makes the parameters objects of movie objects (the script engine's class
// for them); without one they are plain script objects.
void SetParametersObjectFactory(CQJObjectBase* (*factory)());

// Held by whatever keeps pointers to movie objects across commands (a tool's
// pressed object, a panel's shown object, a drag's target): before queued
// objects are freed, `release` runs and must drop every pointer whose object
// IsPendingDeletion(). It must not read the movie: it may run in the middle
// of an undo's restore. Registered while it lives.
class CDeletedObjectsWatch {
 public:
  explicit CDeletedObjectsWatch(std::function<void()> release);
  ~CDeletedObjectsWatch();
  CDeletedObjectsWatch(const CDeletedObjectsWatch&) = delete;
  CDeletedObjectsWatch& operator=(const CDeletedObjectsWatch&) = delete;

 private:
  friend class CDorvoObj;
  std::function<void()> m_release;
};

// Clears `pointer` when its object is queued for deletion; true when it did.
template <class T>
bool ForgetIfDeleted(T*& pointer) {
  if (!pointer || !pointer->IsPendingDeletion()) return false;
  pointer = nullptr;
  return true;
}
