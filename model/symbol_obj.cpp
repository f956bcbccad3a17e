// The symbol: construction, reset, copy and teardown; its identity answers,
// inherited flags and permissions, passwords, names and type labels, opening
// and closing, and the library operations.
#include "model/symbol_obj.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/fresh_objects.h"
#include "components/values/qj_object.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "model/script_bridge.h"

// Keeps a symbol's state from construction to teardown and answers questions that depend on its
// parent, its document or its library master. Constructors first make the event and effect lists,
// then reset the fields, and only then copy. CopyFrom copies field by field, while whole symbols
// and effects are duplicated by writing them to a memory archive and reading them back. Hidden,
// locked and outline states are looked up through the parents, and library instances pass
// questions about opening on to the master that GetSprite gives. Objects that may still be in use
// go to DeleteLater.
IMPLEMENT_SERIAL(CSymbolObj, CSimpleSymbolObj, VERSIONABLE_SCHEMA | CSymbolObj::kSchema)

namespace {
// The default constructor ends in the full reset (Reset).
const bool kConstructedAsReset = (DeclareConstructedAsReset(RUNTIME_CLASS(CSymbolObj)), true);
}  // namespace

namespace {

// The growth step of the memory files that duplicate symbols: starts at
// 4 KiB and doubles until it is at least half of what was last written.
UINT g_duplicateGrowth = 4096;

// The hint only grows: with 4096 and 100000 bytes written, half is 50000 and the hint goes through
// 8192, 16384 and 32768 to 65536. The bound at 2 to the power of 30 stops the doubling before it
// could overflow and loop for ever.
void AdaptGrowthHint(UINT& hint, ULONGLONG written) {
  const ULONGLONG half = written / 2;
  while (hint < half && hint < (1u << 30)) hint *= 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void CSymbolObj::InitSubLists() {
  m_editEvents = std::make_unique<CEventList>(this);
  m_exportEvents = std::make_unique<CEventList>(this);
  m_effects = std::make_unique<CEffectList>(this);
  // The lead child is a plain pointer to a list that m_effects owns, so it must be cleared before
  // that list is destroyed.
  SetLeadChild(m_effects.get());
  m_pendingTransform.SetIdentity();
}

// Reading from an archive creates objects through this constructor, as the serial macro needs one
// without arguments. Of the three constructors it alone reports the object to NoteJustMade.
CSymbolObj::CSymbolObj() {
  InitSubLists();
  ResetSymbol(true);
  NoteJustMade(this);
}

CSymbolObj::CSymbolObj(CDorvoObj* owner) : CSimpleSymbolObj(owner) {
  InitSubLists();
  ResetSymbol(true);
}

CSymbolObj::CSymbolObj(const CSymbolObj& source, CDorvoObj* owner) : CSimpleSymbolObj(source, owner) {
  InitSubLists();
  // The reset comes before the copy, so that fields which CopyFrom does not carry over start with
  // defined values.
  ResetSymbol(true);
  CopyFrom(source, true);
}

CSymbolObj::~CSymbolObj() {
  // Objects deleted directly (not through DeleteLater) still give up their
  // export proxy and events.
  if (!IsContentsDeleted()) DeleteContents();
  // Members are destroyed after this body and the base class after them; without this line the
  // base would be left with a pointer to an effect list that is gone.
  SetLeadChild(nullptr);
}

// Called by the constructors and by ResetContents. The base version is called by its qualified
// name, so the override further down is not entered again.
void CSymbolObj::ResetSymbol(bool full) {
  CSimpleSymbolObj::ResetContents(full);
  // m8 = 0: no transform in progress.
  m_pendingTransform.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
  m_exportAssetFlag = 0;
  ClearAccessFlags();
  m_ownAspectScale = m_ownAspectResize = m_forcedAspectScale = m_forcedAspectResize = 0;
  m_mask = 0;
  m_trackAsMenu = false;
  m_makeHotspot = 0;
  m_targetable = 0;
  SetPhysics(false);
  SetButtonStateKind(kNoState);
  SetScriptText(CString(), false);
  m_refKind = 10;
  m_transformKind = 10;
  SetReferencePointOffset(CDoublePoint());
  m_transformOffset = CDoublePoint();
  m_preloadMode = kPreloadInherit;
  // Only a full reset lets go of the script objects kept for the component handles; a partial one
  // leaves them in place.
  if (full) {
    m_handleListObject.Reset();
    m_handleObjects.clear();
  }
  m_exportState = false;
  m_exportIds[0] = m_exportIds[1] = 0;
  ResetFrameMatrixCache();
  m_effectsBusy = false;
  if (CSymbolObj* parent = GetParentSymbol()) {
    // A new or reset symbol starts with the look of its surroundings: colour and own outline flag
    // come from the parent symbol, or the colour from the general highlight colour where there is
    // no such parent.
    m_outlineColor = parent->m_outlineColor;
    m_outline = parent->IsOutlineOwn() ? 1 : 0;
  } else {
    m_outlineColor = ModelServices().GetHighlightColor();
  }
  m_scriptViewPos = m_savedScriptViewPos = 0;
  m_scriptSelStart = m_scriptSelEnd = 0;
  m_savedSelStart = m_savedSelEnd = 0;
  m_mirroringSuspended = false;
  m_importsCollected = false;
  m_assetEnabled = false;
  m_assetName.Empty();
  m_defineFrame = 1;
  m_assetClass.Empty();
  m_importEnabled = false;
  m_importFile.Empty();
  m_importName.Empty();
  ClearComponentArrays();
  m_lastChangedHandle = 0;
  m_quietScriptUpdate = false;
  m_simpleLayout = false;
}

void CSymbolObj::ResetContents(bool resetScriptObjects) { ResetSymbol(resetScriptObjects); }

// A handle is spread over five arrays at the same index, so they are emptied together. One left
// filled would be out of step after the next AddComponentHandle.
void CSymbolObj::ClearComponentArrays() {
  CSimpleSymbolObj::ClearComponentArrays();
  m_handleNames.clear();
  m_handleStrings2.clear();
  m_handlePoints.clear();
  m_handleCodes1.clear();
  m_handleCodes2.clear();
}

// Copies the symbol's own fields, with the script and its editing state only when `copyScript` is
// set. The event and effect lists are not touched here; effects are copied by CopyEffectsFrom.
void CSymbolObj::CopyFrom(const CSymbolObj& other, bool copyScript) {
  if (&other == this) return;
  CopyPlacementFrom(other);
  m_mask = other.IsMask() ? 1 : 0;
  m_trackAsMenu = other.m_trackAsMenu;
  m_makeHotspot = other.m_makeHotspot != 0 ? 1 : 0;
  m_targetable = other.IsTargetableFlag() ? 1 : 0;
  SetPhysics(other.HasPhysics());
  SetButtonStateKind(other.GetButtonStateKind());
  m_refKind = other.m_refKind;
  m_transformKind = other.m_transformKind;
  SetReferencePointOffset(other.GetReferencePointOffset());
  m_transformOffset = other.m_transformOffset;
  m_preloadMode = other.m_preloadMode;
  // The script objects kept for the handles are dropped, not shared with the source; the handle
  // data itself is copied further down.
  m_handleListObject.Reset();
  m_handleObjects.clear();
  SetHidden(other.IsHiddenOwn());
  SetLocked(other.IsLockedOwn());
  m_ownAspectScale = other.m_ownAspectScale;
  m_ownAspectResize = other.m_ownAspectResize;
  m_forcedAspectScale = other.m_forcedAspectScale;
  m_forcedAspectResize = other.m_forcedAspectResize;
  SetExportIds(other.GetExportId(), other.GetEventsSpriteId());
  m_outlineColor = other.m_outlineColor;
  m_outline = other.m_outline;
  m_exposeAsChild = other.m_exposeAsChild;
  m_concealScript = other.m_concealScript;
  m_concealChildren = other.m_concealChildren;
  m_readonlyScript = other.m_readonlyScript;
  m_readonlyChildren = other.m_readonlyChildren;
  m_readonlyProperties = other.m_readonlyProperties;
  m_readonlyParameters = other.m_readonlyParameters;
  m_excluded = other.m_excluded;
  m_structuredView = other.m_structuredView;
  for (int i = 0; i < kPasswordCount; ++i) {
    // Digest, answer and stamp travel together, so an answer cached for the present generation
    // stays valid in the copy without a new test.
    m_passwords[i].digest.Assign(other.m_passwords[i].digest);
    m_passwords[i].unlocked = other.m_passwords[i].unlocked;
    m_passwords[i].stamp = other.m_passwords[i].stamp;
  }
  CopyAssetAttributesFrom(other);
  if (copyScript) {
    // The text goes in first, because the view positions, selections and ranges that follow refer
    // to places in it.
    SetScriptText(other.GetScriptText(), true);
    m_syntaxCheckPending = true;
    m_scriptViewPos = other.m_scriptViewPos;
    m_savedScriptViewPos = other.m_savedScriptViewPos;
    SetScriptSelection(other.m_scriptSelStart, other.m_scriptSelEnd);
    m_savedSelStart = other.m_savedSelStart;
    m_savedSelEnd = other.m_savedSelEnd;
    std::copy(&other.m_textRanges[0][0], &other.m_textRanges[0][0] + 6, &m_textRanges[0][0]);
    m_scriptEditPos = other.m_scriptEditPos;
    m_scriptEditor = other.m_scriptEditor;
  }
  m_handleNames = other.m_handleNames;
  m_handleStrings2 = other.m_handleStrings2;
  m_handlePoints = other.m_handlePoints;
  m_handleCodes1 = other.m_handleCodes1;
  m_handleCodes2 = other.m_handleCodes2;
  m_lastChangedHandle = 0;
  m_panelHandles[0] = other.m_panelHandles[0];
  m_panelHandles[1] = other.m_panelHandles[1];
}

// Takes the attribute interface, not a symbol, so any object that offers these attributes can be
// the source.
void CSymbolObj::CopyAssetAttributesFrom(const CHasAssetAttributes& other) {
  SetAssetEnabled(other.IsAssetEnabled());
  SetAssetName(other.GetAssetName());
  SetDefineFrame(other.GetDefineFrame());
  SetAssetClassName(other.GetAssetClassName());
  SetImportEnabled(other.IsImportEnabled());
  SetAssetSwfFile(other.GetAssetSwfFile());
  SetAssetImportName(other.GetAssetImportName());
}

// A narrower copy than CopyFrom: placement, script, component handles and the protection flags
// other than exposure and exclusion stay as they are.
void CSymbolObj::CopyAttributesFrom(const CSymbolObj& other) {
  if (&other == this) return;
  SetHidden(other.IsHiddenOwn());
  SetLocked(other.IsLockedOwn());
  m_ownAspectScale = other.m_ownAspectScale != 0;
  m_ownAspectResize = other.m_ownAspectResize != 0;
  m_forcedAspectScale = other.m_forcedAspectScale != 0;
  m_forcedAspectResize = other.m_forcedAspectResize != 0;
  m_outlineColor = other.m_outlineColor;
  m_outline = other.m_outline;
  m_exposeAsChild = other.m_exposeAsChild;
  m_excluded = other.m_excluded;
  m_passwords[kExcludedPassword].digest.Assign(other.m_passwords[kExcludedPassword].digest);
  m_passwords[kExcludedPassword].unlocked = other.m_passwords[kExcludedPassword].unlocked;
  CopyAssetAttributesFrom(other);
}

namespace {

// Copies made by writing objects of the document `root` into a memory
// archive (`write`) and reading them back (`read`); what a failed read left
// half made is deleted and the failure passed on.
template <class Write, class Read>
void CopyThroughMemoryArchive(CDorvoObj* root, Write write, Read read) {
  CMemFile file(g_duplicateGrowth);
  {
    // The inner block closes and destroys the writing archive before the file is measured and
    // rewound. Until then, the last bytes could still sit in the archive's 4096-byte buffer and be
    // missing from the file.
    CArchive out(&file, CArchive::store, 4096);
    SetArchiveDocument(out, root);
    write(out);
    out.Close();
  }
  AdaptGrowthHint(g_duplicateGrowth, file.GetLength());
  file.SeekToBegin();
  CArchive in(&file, CArchive::load, 4096);
  // The reading archive is given the same document as the writing one, and before the first object
  // is read.
  SetArchiveDocument(in, root);
  try {
    read(in);
    in.Close();
  } catch (...) {
    CLoadFailObjs::DeletePartlyLoaded(0);
    throw;
  }
}

}  // namespace

// Gives null when the symbol has no document. A failed read is not turned into null but passes on
// to the caller as an exception, unlike in CopyEffectsFrom.
CSymbolObj* CSymbolObj::DuplicateThroughArchive() {
  CDorvoObj* root = GetDocObj();
  if (!root) return nullptr;
  CObject* o = nullptr;
  CopyThroughMemoryArchive(
      root, [this](CArchive& out) { out.WriteObject(this); },
      [&o](CArchive& in) { o = in.ReadObject(RUNTIME_CLASS(CSymbolObj)); });
  // ReadObject throws when the stored object is not a CSymbolObj or derived from it, so the cast
  // needs no check of its own.
  return static_cast<CSymbolObj*>(o);
}

bool CSymbolObj::CopyEffectsFrom(CSymbolObj& source) {
  CDorvoObj* root = source.GetDocObj();
  // A source that stands outside any document borrows the document of the receiving symbol.
  if (!root) root = GetDocObj();
  const std::vector<CEffectObj*> effects = source.GetEffectList().GetEffects();
  std::vector<CEffectObj*> copies;
  try {
    CopyThroughMemoryArchive(
        root,
        [&effects](CArchive& out) {
          // The count goes ahead of the effects because the reading side has no other way to know
          // when to stop.
          out << LONG(effects.size());
          for (CEffectObj* e : effects) out.WriteObject(e);
        },
        [&copies](CArchive& in) {
          LONG count = 0;
          in >> count;
          for (LONG i = 0; i < count; ++i)
            copies.push_back(static_cast<CEffectObj*>(in.ReadObject(RUNTIME_CLASS(CEffectObj))));
        });
  } catch (...) {
    // Copies read before the failure belong to no list yet, so they are given up here.
    for (CEffectObj* e : copies) DeleteLater(e);
    return false;
  }
  // Effects are added only after all of them were read, so a failed copy leaves the symbol with
  // the effects it had.
  AddEffects(copies);
  return true;
}

// Runs once for each object: DeleteLater or the destructor may lead here, and the test at the top
// makes a repeated call harmless to the lists and the proxy.
void CSymbolObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CSimpleSymbolObj::DeleteContents();
  // The select tool, the stage marks and the panel are told to let go of this symbol while it is
  // still a complete object.
  ModelServices().ClearSelectToolTarget(this);
  ModelServices().ClearStageMarksFor(this);
  ModelServices().ReleasePanelObject(this);
  SetExportProxy(nullptr);
  ClearEvents();
  m_effects->DeleteContents();
  m_effects->DeleteAllChildren();
}

// The symbol owns its proxy: a replaced one is detached and handed to deferred deletion, and null
// just gives up the present one. Setting the same proxy again must do nothing, or the proxy in use
// would be deleted.
void CSymbolObj::SetExportProxy(CSymbolObj* proxy) {
  if (m_exportProxy == proxy) return;
  if (m_exportProxy) {
    // It only looked at the tree from the symbol's parent; nothing there
    // holds it.
    m_exportProxy->SetParent(nullptr);
    DeleteLater(m_exportProxy);
  }
  m_exportProxy = proxy;
}

void CSymbolObj::MarkDeleting() {
  CSimpleSymbolObj::MarkDeleting();
  m_effects->MarkDeleting();
  m_editEvents->MarkDeleting();
  m_exportEvents->MarkDeleting();
}

// ---------------------------------------------------------------------------
// Identity answers

bool CSymbolObj::IsPlainSymbolObj() const { return GetRuntimeClass() == RUNTIME_CLASS(CSymbolObj); }

// Null when the parent is missing or is no symbol; the lookups of hidden, locked and outline
// states end there.
CSymbolObj* CSymbolObj::GetParentSymbol() const { return DYNAMIC_DOWNCAST(CSymbolObj, GetParentObj()); }

bool CSymbolObj::CanBeTarget() const {
  if (IsButtonState() || IsInSymbolEditor()) return false;
  const CSymbolObj* parent = GetParentSymbol();
  // IsPlainSymbolObj compares the exact class, so this shuts out children of plain groups but not
  // those of classes derived from CSymbolObj.
  if (parent && (parent->IsButtonState() || parent->IsPlainSymbolObj())) return false;
  return true;
}

int CSymbolObj::GetIconId() const {
  if (IsPlainSymbolObj()) return 601;
  if (IsButtonState()) return 536;
  return 0;
}

int CSymbolObj::GetImageIndex() const {
  if (IsPlainSymbolObj()) return 8;
  if (IsButtonState()) return 9;
  return 3;
}

bool CSymbolObj::IsTargetCandidate(int) const {
  return HasPhysics() || const_cast<CSymbolObj*>(this)->HasTopLevelCodeEvent();
}

bool CSymbolObj::IsTargetDefault() const {
  return const_cast<CSymbolObj*>(this)->GetTargetDefault(nullptr, false);
}

void CSymbolObj::BroadcastToChildren() {
  CSimpleSymbolObj::BroadcastToChildren();
  UpdateCachedPlacement(nullptr, true);
}

bool CSymbolObj::AllChildrenAgree() {
  // An invalid script of the symbol's own settles the answer before any child is asked.
  if (!IsScriptSyntaxValid()) return false;
  return CSimpleSymbolObj::AllChildrenAgree();
}

// No master at this level. Callers take null to mean that there is nothing to follow, and so
// IsVideoClip answers false.
CSimpleSymbolObj* CSymbolObj::GetSprite() const { return nullptr; }

bool CSymbolObj::IsVideoClip() const {
  CSimpleSymbolObj* s = GetSprite();
  return s && s->IsVideoObj();
}

void CSymbolObj::SetColorTransform(const CColorTransform& cx) { CSimpleSymbolObj::SetColorTransform(cx); }

// ---------------------------------------------------------------------------
// Inherited states, protection flags and passwords

bool CSymbolObj::IsHidden() const {
  // Being expanded overrides both the own flag and the parents. As children ask their parent
  // through this method, expanding a hidden group also shows those children that are not hidden
  // themselves.
  if (IsExpanded()) return false;
  if (IsHiddenOwn()) return true;
  const CSymbolObj* parent = GetParentSymbol();
  return parent && parent->IsHidden();
}

bool CSymbolObj::IsLocked() const {
  if (IsExpanded()) return false;
  if (IsLockedOwn()) return true;
  const CSymbolObj* parent = GetParentSymbol();
  return parent && parent->IsLocked();
}

bool CSymbolObj::IsOutline() const {
  const CSymbolObj* parent = GetParentSymbol();
  // Inside a collapsed parent the own flag is ignored and the question moves up, until a symbol is
  // reached whose parent is expanded or missing; that symbol's flag decides for all below it.
  if (parent && !parent->IsExpanded()) return parent->IsOutline();
  return IsOutlineOwn();
}

int CSymbolObj::GetEffectiveOutlineColor() const {
  const CSymbolObj* parent = GetParentSymbol();
  // Takes the colour stored in the direct parent and does not climb further, unlike IsOutline.
  if (parent && !parent->IsExpanded()) return parent->m_outlineColor;
  return m_outlineColor;
}

bool CSymbolObj::IsReadonlyScriptOwn() const {
  // A password locks the script only until it has been entered; the flag and the simple script
  // mode below lock it regardless of passwords.
  if (HasPassword(kReadonlyScriptPassword) && !IsPasswordUnlocked(kReadonlyScriptPassword)) return true;
  if (m_readonlyScript) return true;
  return ScriptFrontEnd().IsSimpleScriptOn() && !m_structuredView;
}

// Reports the bare flags: neither passwords nor the script mode that IsReadonlyScriptOwn considers
// play a part, and an unknown index gives false.
bool CSymbolObj::GetProtectionFlag(int index) const {
  switch (index) {
    case 0: return m_exposeAsChild != 0;
    case 1: return m_concealScript != 0;
    case 2: return m_concealChildren != 0;
    case 3: return m_readonlyScript != 0;
    case 4: return m_readonlyChildren != 0;
    case 5: return m_readonlyProperties != 0;
    case 6: return m_readonlyParameters != 0;
    case 7: return m_excluded != 0;
    default: return false;
  }
}

void CSymbolObj::SetHidden(bool on) {
  // Bit 1 of m_visibility means hidden and bit 2 locked, so each setter must leave the other's bit
  // alone: a value of 3 becomes 2 when the symbol is shown again.
  const int v = on ? (m_visibility | 1) : (m_visibility & ~1);
  if (v == m_visibility) return;
  m_visibility = v;
  SetModifiedUp();
}

void CSymbolObj::SetLocked(bool on) { m_visibility = on ? (m_visibility | 2) : (m_visibility & ~2); }

void CSymbolObj::SetConcealScript(bool on) {
  if ((m_concealScript != 0) == on) return;
  m_concealScript = on ? 1 : 0;
  // Selections and edit positions in a script that is no longer shown are dropped, here and in the
  // symbols below.
  if (on) ClearScriptEditStates();
  ModelServices().TreesRefreshObject(this);
  Invalidate();
}

void CSymbolObj::SetConcealChildren(bool on) {
  if ((m_concealChildren != 0) == on) return;
  m_concealChildren = on ? 1 : 0;
  // The children disappear from view, so the selection among them goes too.
  if (on) ClearSelectionTree(true);
  ModelServices().TreesRefreshObject(this);
  Invalidate();
}

void CSymbolObj::SetReadonlyScript(bool on) {
  if ((m_readonlyScript != 0) == on) return;
  m_readonlyScript = on ? 1 : 0;
  // Locking refreshes just this object in the trees, while unlocking shows its children again.
  // SetExposeAsChild does the reverse, as there the flag being on is what reshows them.
  if (on) {
    ModelServices().TreesRefreshObject(this);
  } else {
    ModelServices().TreesReshowChildren(this);
  }
  Invalidate();
}

void CSymbolObj::SetReadonlyChildren(bool on) {
  if ((m_readonlyChildren != 0) == on) return;
  m_readonlyChildren = on ? 1 : 0;
  if (on) {
    ModelServices().TreesRefreshObject(this);
  } else {
    ModelServices().TreesReshowChildren(this);
  }
  Invalidate();
}

void CSymbolObj::SetReadonlyProperties(bool on) {
  if ((m_readonlyProperties != 0) == on) return;
  m_readonlyProperties = on ? 1 : 0;
  Invalidate();
}

void CSymbolObj::SetReadonlyParameters(bool on) {
  if ((m_readonlyParameters != 0) == on) return;
  m_readonlyParameters = on ? 1 : 0;
  Invalidate();
}

void CSymbolObj::SetExposeAsChild(bool on) {
  if ((m_exposeAsChild != 0) == on) return;
  m_exposeAsChild = on ? 1 : 0;
  if (on) {
    ModelServices().TreesReshowChildren(this);
  } else {
    ModelServices().TreesRefreshObject(this);
  }
}

void CSymbolObj::SetExcluded(bool on) {
  if ((m_excluded != 0) == on) return;
  m_excluded = on ? 1 : 0;
  // Exclusion marks the symbol and what lies above it as modified, which the read-only setters do
  // not do.
  SetModifiedUp();
  Invalidate();
}

void CSymbolObj::ClearScriptEditStates() {
  m_editEvents->ClearSelectionWithHook();
  m_scriptEditPos = 0;
  m_scriptEditor = nullptr;
  m_savedSelStart = -1;
  m_savedSelEnd = -1;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // Goes down through all symbol children, so concealing one script ends the editing states of
    // the whole branch.
    if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) c->ClearScriptEditStates();
  }
}

bool CSymbolObj::HasPassword(int index) const {
  return index >= 0 && index < kPasswordCount && !m_passwords[index].digest.IsEmpty();
}

bool CSymbolObj::IsPasswordUnlocked(int index) const {
  if (index < 0 || index >= kPasswordCount) return true;
  const PasswordSlot& slot = m_passwords[index];
  const int generation = GetKnownPasswordsGeneration();
  // The answer is cached in the slot, even in this const method, and worked out again only when
  // the generation of known passwords has moved on. A slot without a password counts as unlocked,
  // as does an index out of range.
  if (slot.stamp != generation) {
    slot.unlocked = HasPassword(index) ? IsKnownPassword(slot.digest) : true;
    slot.stamp = generation;
  }
  return slot.unlocked;
}

void CSymbolObj::SetPassword(int index, const CString& text) {
  if (index < 0 || index >= kPasswordCount) return;
  m_passwords[index].digest.SetFromText(text);
  // Generations start at 1: the next test recomputes.
  m_passwords[index].stamp = 0;
  Invalidate();
  // Each password except the one for exclusion has the symbol refreshed in the trees.
  if (index != kExcludedPassword) ModelServices().TreesRefreshObject(this);
}

void CSymbolObj::GetPassword(int index, CPassword& out) const {
  if (index >= 0 && index < kPasswordCount) out.Assign(m_passwords[index].digest);
}

bool CSymbolObj::CanTransform() const {
  if (IsPropertyEditLocked() || IsSceneObj()) return false;
  return CanGroup();
}

bool CSymbolObj::CanRelinkLibrarySymbol() {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc || IsPropertyEditLocked() || doc->GetCurrentTimelineOpen() == this) return false;
  CDorvoObj* library = doc->GetLibrary();
  if (!library) return false;
  int count = 0;
  const CDorvoObjList& items = library->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    CDorvoObj* item = items.GetNext(pos);
    if (item && item->IsSymbolObj() && !item->IsPropertyEditLocked() && !item->IsSceneObj()) ++count;
  }
  // One usable item is not enough: there must be at least two, so that there can be another symbol
  // to link to besides the present one.
  return count > 1 && IsLibraryInstanceNotScene();
}

CSymbolObj* CSymbolObj::GetSelectedSymbolForEdit(CDorvoObj* object) {
  if (!object) return nullptr;
  CDorvoObj* start = nullptr;
  // An exposed object is represented by its ancestor, so the search starts above that ancestor;
  // otherwise it starts at the selected leaf.
  if (CDorvoObj* exposing = object->FindExposingAncestor()) {
    start = exposing->GetParentObj();
  } else {
    start = object->GetSelectedLeafSymbol(false);
  }
  for (CDorvoObj* o = start; o; o = o->GetParentObj()) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o);
    if (!s) continue;
    // The first symbol on the way up that is open for new children wins: a scene or an expanded
    // symbol, neither read-only nor a button nor in symbol editing.
    if (!s->IsReadonlyChildren() && s->CanHaveChildren() && (s->IsSceneObj() || s->IsExpanded()) &&
        !s->IsButtonObj() && !s->IsEditingSymbol()) {
      return s;
    }
  }
  return nullptr;
}

CDorvoObj* CSymbolObj::GetTopNonSceneAncestor(CDorvoObj* object) {
  CDorvoObj* o = object;
  while (o && o->GetParentObj() && !o->GetParentObj()->IsSceneObj()) o = o->GetParentObj();
  return o;
}

// ---------------------------------------------------------------------------
// Names and type labels

void CSymbolObj::SetName(const CString& nameIn) {
  CString name = nameIn;
  // The correction is noted, as the base notes its own: the report after a
  // load lists the names the movie could not keep.
  if (IsInSymbolEditor() || IsLibraryItem() || GetTargetDefault(nullptr, true)) name = CorrectObjectName(nameIn);
  const CString old = GetName();
  // The comparison uses the corrected name, so a request that is corrected back to the present
  // name changes and reports nothing.
  if (name == old) return;
  CSimpleSymbolObj::SetName(name);
  CDorvoObj* root = GetDocObj();
  // Only the renaming of a named symbol that is no library instance is passed on, and not while a
  // copy's renames are open.
  if (CanBeLibraryItem() && !old.IsEmpty() && !IsLibraryInstance() && root && !SCopyRenames::IsOpen()) {
    PropagateReferencePoint(root, this, GetReferencePointKind(), GetReferencePointOffset(), true);
  }
  const ScriptWordTests& words = GetScriptWordTests();
  if (words.isObjectMemberName && words.isObjectMemberName(name)) {
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    const bool opening = doc && doc->IsReadingDocument();
    // The name is already set by now; loading and saving merely keep the warning from appearing.
    if (!IsSerializing() && !opening) {
      WarningSuppression::Show(7693, FormatString(6297, name), WarningSuppression::kOk);
    }
  }
}

CString CSymbolObj::GetTypeKeyword() const {
  return IsButtonState() ? CString(u"button state") : CString(u"group");
}

CString CSymbolObj::GetTypeDisplayName() const {
  if (IsButtonState()) return LoadString(7095) + CString(u" State");
  return LoadString(7416);
}

CString CSymbolObj::GetNameOrTypeName() const {
  const CString name = GetName();
  return name.IsEmpty() ? GetTypeLabel() : name;
}

CString CSymbolObj::GetButtonStateName(int kind) const {
  static const char16_t* const kNames[] = {u"Group", u"Up", u"Over", u"Down", u"Hit"};
  // Kinds outside 0 to 4 fall back to the first name: 3 gives "Down", 7 gives "Group".
  return CString(kind >= 0 && kind <= 4 ? kNames[kind] : kNames[0]);
}

// ---------------------------------------------------------------------------
// Opening and closing (library instances follow their masters)

bool CSymbolObj::CanGroup() const {
  if (IsPropertyEditLocked() || IsLibraryInstance() || IsSceneObj()) return false;
  CDorvoObj* root = GetDocObj();
  if (!root) return false;
  // While a symbol is being edited, what stands inside the symbol editor cannot be grouped;
  // without such editing the place does not matter.
  return !root->IsEditingSymbol() || !IsInSymbolEditor();
}

bool CSymbolObj::IsLibraryInstanceNotScene() const { return IsLibraryInstance() && !IsSceneObj(); }

bool CSymbolObj::CanBreakLibraryLink() const {
  return IsLibraryInstance() && !IsPropertyEditLocked() && !IsSceneObj();
}

bool CSymbolObj::CanOpen() {
  if (IsLibraryInstance()) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    // An instance opens when its master can, and a master that is itself an instance passes the
    // question on. The test against this prevents endless recursion on a self-link.
    return master && master != this && master->CanOpen();
  }
  return CanExpand() && (!IsExpanded() || (IsSceneKind() && IsEditedInOwnTimeline()));
}

bool CSymbolObj::CanClose() {
  if (IsLibraryInstance()) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    return master && master != this && master->CanClose();
  }
  // For an expanded symbol of scene kind that can expand, CanOpen and CanClose are opposites:
  // edited in its own timeline it can be opened, otherwise closed.
  return CanExpand() && IsSceneKind() && !IsEditedInOwnTimeline();
}

bool CSymbolObj::IsOpen() {
  if (IsLibraryInstance()) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    return master && master != this && master->IsOpen();
  }
  return IsExpanded();
}

void CSymbolObj::Open() {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  // A nonzero update counter means that the document holds back redrawing. Otherwise the symbol is
  // invalidated both before and after, since expanding may change the area it covers.
  const bool suspended = doc && doc->GetUpdateCounter() != 0;
  if (!suspended) Invalidate();
  Expand(true, false);
  if (!suspended) Invalidate();
}

void CSymbolObj::Close() { Open(); }

void CSymbolObj::Collapse() { Expand(false, false); }

void CSymbolObj::SetTargetable(bool on) {
  if ((m_targetable != 0) == on) return;
  m_targetable = on ? 1 : 0;
  // Targetable symbols are measured differently by GetLastFrame, so a change matters to the
  // timeline when there is sound.
  if (HasAudioStream()) SetModifiedUp();
  if (!on) return;
  // A name that is no script name is corrected, and the correction noted
  // (a movie read from a file reports it).
  const CString before = GetName();
  // The name is read again afterwards, as SetName may correct it further. A difference in case
  // alone is not recorded.
  SetName(GetQuotedName());
  if (!before.IsEmpty() && GetName().CompareNoCase(before) != 0) RecordNameCorrection(before, GetName());
  CDorvoObj* root = GetDocObj();
  if (!GetName().IsEmpty() && !IsLibraryInstance() && root) {
    PropagateReferencePoint(root, this, GetReferencePointKind(), GetReferencePointOffset(), true);
  }
}

void CSymbolObj::SetOutline(bool on) {
  if ((m_outline != 0) == on) return;
  // The flag is set before going down. While a symbol is edited, the calls for its children lead
  // back to the same list, and the equality test at the top is what ends them.
  m_outline = on ? 1 : 0;
  UpdateAllViews();
  CDorvoObj* active = GetDocObj();
  IDocRoot* doc = active ? active->AsDocRoot() : nullptr;
  const bool editing = active && active->IsEditingSymbol();
  if (!IsLibraryInstance() && !editing) return;
  CDorvoObj* target = IsLibraryInstance() ? GetSprite() : this;
  if (editing && doc && doc->GetEditedSymbol()) target = doc->GetEditedSymbol();
  if (!target) return;
  const CDorvoObjList& children = target->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) c->SetOutline(on);
  }
  // Only an instance passes the state on to the target itself; in plain symbol editing the
  // target's children are enough.
  if (IsLibraryInstance()) target->SetOutline(on);
}

// ---------------------------------------------------------------------------
// Library operations

CDorvoObj* CSymbolObj::SetLibraryLink(const CString& name) {
  if (name == GetLibraryLinkName()) {
    CDorvoObj* r = CSimpleSymbolObj::SetLibraryLink(name);
    InvalidateBoundsCache();
    return r;
  }
  // The point is taken before linking, because the linked object may have other bounds. It is then
  // stored relative to their centre: a point at (300, 200) and a centre at (250, 180) give the
  // offset (50, 20), which leaves the point in place.
  const CDoublePoint q = GetCurrentTransformationPoint();
  CDorvoObj* r = CSimpleSymbolObj::SetLibraryLink(name);
  InvalidateBoundsCache();
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, r); s && s != this) {
    const CDoubleRect b = s->GetBoundsRect(nullptr, true, false, -2);
    s->StoreTransformationPointOffset(q - b.CenterPoint());
    s->SetTransformationPointKind(10);
  }
  return r;
}

void CSymbolObj::MoveToLibrary(const CString& name, int insertFlag) {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  CDorvoObj* parent = GetParentObj();
  if (!doc || !parent) return;
  POSITION pos = parent->FindChild(this);
  // The neighbour is remembered before the removal, as the symbol's own position is no use
  // afterwards. No neighbour means that the symbol stood first.
  POSITION before = pos ? parent->GetChildBefore(pos) : nullptr;
  if (pos) parent->RemoveChildAtPosition(pos);
  const CString oldName = GetName();
  SetName(name);
  CDorvoObj* kept = doc->AddSymbolToLibrary(this, insertFlag);
  if (!kept) {
    // The library took nothing: the symbol goes back where it stood rather
    // than being lost.
    SetName(oldName);
    if (!pos) return;
    SetParent(parent);
    if (before) {
      parent->InsertChildAfter(before, this);
    } else {
      parent->AddChildHead(this);
    }
    return;
  }
  // The library kept another object in its place, so this one is spare. Deletion is deferred
  // because the method is still running on it.
  if (kept != this) DeleteLater(this);
}

void CSymbolObj::AddToLibraryAsCopy(const CString& name, int insertFlag) {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return;
  CSymbolObj* copy = DuplicateThroughArchive();
  if (!copy) return;
  copy->SetName(name);
  CDorvoObj* kept = doc->AddSymbolToLibrary(copy, insertFlag);
  // Covers both a library that kept another object and one that took nothing, as null differs from
  // the copy too. The original stays in its place either way.
  if (kept != copy) DeleteLater(copy);
}

// ---------------------------------------------------------------------------
// Component handles

void CSymbolObj::AddComponentHandle(const CString& name, const CString& second, const CDoublePoint& p, int code1,
                                    int code2) {
  // One entry goes into each array, which keeps a handle's data under a single index.
  m_handleNames.push_back(name);
  m_handleStrings2.push_back(second);
  m_handlePoints.push_back(p);
  m_handleCodes1.push_back(code1);
  m_handleCodes2.push_back(code2);
}

CDoublePoint CSymbolObj::GetHandlePoint(int index, bool inView) {
  // An index out of range gives a default point, which callers cannot tell from a handle that lies
  // there.
  if (index < 0 || index >= int(m_handlePoints.size())) return {};
  CDoublePoint p = m_handlePoints[size_t(index)];
  if (inView) {
    CMatrix3 m;
    p = GetViewMatrix(m, true).TransformPoint(p);
  }
  return p;
}

void CSymbolObj::MoveAnchorPoint(int index, const CDoublePoint& point) {
  if (index < 0 || index >= int(m_handlePoints.size())) return;
  // The point is stored as given, in the coordinates that GetHandlePoint returns without its view
  // mapping.
  m_handlePoints[size_t(index)] = point;
  m_lastChangedHandle = index;
}
