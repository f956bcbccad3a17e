// Movie object base: construction, reset, teardown, deferred deletion and the
// base answers of the virtual interface.
#include "model/dorvo_obj.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "model/component_hooks.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "platform/file.h"

IMPLEMENT_SERIAL(CDorvoObj, CObject, VERSIONABLE_SCHEMA | CDorvoObj::kVersion)

namespace {

std::vector<CDorvoObj*>& PendingDeletions() {
  static std::vector<CDorvoObj*> list;
  return list;
}
bool g_immediateDeletion = false;
bool g_freeReplacedDuringRestore = false;
ULONGLONG g_constructionCounter = 0;
size_t g_liveObjects = 0;

std::vector<CDeletedObjectsWatch*>& DeletedObjectsWatches() {
  static std::vector<CDeletedObjectsWatch*> list;
  return list;
}
IComponentHookRunner* g_hookRunner = nullptr;
bool g_ignoreWizardScripts = false;

}  // namespace

IComponentHookRunner* GetComponentHookRunner() { return g_hookRunner; }
void SetComponentHookRunner(IComponentHookRunner* runner) { g_hookRunner = runner; }
bool IgnoreWizardScripts() { return g_ignoreWizardScripts; }
void SetIgnoreWizardScripts(bool on) { g_ignoreWizardScripts = on; }

ULONGLONG CDorvoObj::GetConstructionCount() { return g_constructionCounter; }

// ---------------------------------------------------------------------------
// Construction

void CDorvoObj::InitMembers(CDorvoObj* owner) {
  m_constructionNumber = ++g_constructionCounter;
  ++g_liveObjects;
  m_pParent = owner;
}

CDorvoObj::CDorvoObj() {
  InitMembers(nullptr);
  ResetContents(true);
  AssignNewSerial();
}

CDorvoObj::CDorvoObj(CDorvoObj* owner) {
  InitMembers(owner);
  ResetContents(true);
  AssignNewSerial();
}

CDorvoObj::CDorvoObj(const CDorvoObj& source, CDorvoObj* owner) : CObject(), CHasAssetAttributes() {
  InitMembers(owner);
  CopyComponentData(source);
  AssignNewSerial();
}

CDorvoObj::~CDorvoObj() {
  if (!m_contentsDeleted) DeleteContents();
  if (CQJObjectBase* script = m_scriptObject.GetPointer()) script->DetachMovieObject();
  ClearAttachedData();
  CLoadFailObjs::Forget(this);
  UnregisterSerial();
  m_parametersObject.Reset();
  m_scriptObject.Reset();
  ReleaseRejectedObjects();
  --g_liveObjects;
}

void CDorvoObj::ReleaseRejectedObjects() {
  if (m_rejected.empty()) return;
  std::vector<CObject*> rejected;
  rejected.swap(m_rejected);
  for (CObject* o : rejected) delete o;
}

// ---------------------------------------------------------------------------
// Reset and teardown

void CDorvoObj::Reset(int resetScripts, int /*mode*/) { ResetContents(resetScripts != 0); }

void CDorvoObj::ResetContents(bool resetScriptObjects) {
  ClearAttachedData();
  ClearSelectionQuiet();
  DeleteChildren();
  // Leave the master's list of instances before the link is forgotten, so
  // that the master never keeps a pointer to an object that no longer names
  // it (it would reach the object again when it is deleted itself).
  if (m_pMaster) {
    POSITION p = m_pMaster->m_linkedInstances.Find(this);
    if (p) m_pMaster->m_linkedInstances.RemoveAt(p);
  }
  m_libraryLink.Empty();
  m_pMaster = nullptr;
  m_posInParent = PositionUnknown();
  m_pDocRoot = nullptr;
  m_expanded = 1;
  if (m_data) {
    m_data->changedParamName.Empty();
    m_data->lastParamValue = CQJValue();
    for (CString& h : m_data->hooks) h.Empty();
  }
  m_sourceFile.Empty();
  m_sourceFolder.Empty();
  m_sourceLocationKind = 0;
  ClearComponentData();
  if (resetScriptObjects) {
    m_scriptObject.Reset();
    m_parametersObject.Reset();
  }
}

void CDorvoObj::MarkDeleting() {
  m_markedForDeletion = true;
  POSITION pos = m_children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = m_children.GetNext(pos)) c->MarkDeleting();
  }
}

void CDorvoObj::DeleteChildren() {
  POSITION pos = m_children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = m_children.GetNext(pos)) c->DeleteContents();
  }
  CDorvoObjList children(m_children);
  m_children.RemoveAll();
  pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) DeleteLater(c);
  }
}

void CDorvoObj::DeleteContents() {
  if (m_contentsDeleted) return;
  m_contentsDeleted = true;
  UnregisterSerial();
  MarkDeleting();
  m_beingDeleted = true;

  POSITION pos = m_children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = m_children.GetNext(pos)) c->DeleteContents();
  }

  // Instances of this object become plain objects; those going with it only
  // lose the link.
  while (!m_linkedInstances.IsEmpty()) {
    CDorvoObj* inst = m_linkedInstances.RemoveHead();
    if (!inst) continue;
    if (inst->IsMarkedOrBeingDeleted()) {
      inst->m_libraryLink.Empty();
      inst->m_pMaster = nullptr;
    } else {
      inst->SetLibraryLink(CString());
    }
  }

  if (IsLibraryInstance()) {
    CDorvoObj* master = GetLibraryMaster();
    m_libraryLink.Empty();
    m_pMaster = nullptr;
    if (master) {
      POSITION p = master->m_linkedInstances.Find(this);
      if (p) master->m_linkedInstances.RemoveAt(p);
    }
  }

  // A library symbol deleted while it is open in the symbol editor closes it.
  if (IsSymbolObj() && !m_name.IsEmpty()) {
    CDorvoObj* root = GetDocObj();
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    if (doc && m_pParent && m_pParent == doc->GetLibrary() && root->IsEditingSymbol() &&
        !root->m_children.IsEmpty()) {
      CDorvoObj* editor = root->m_children.GetHead();
      if (editor && editor != this && editor->GetName() == m_name) {
        editor->ClearSelectionTree(true);
        editor->DeleteChildren();
        editor->AssignName(CString());
        doc->OnSymbolEditorEmptied();
      }
    }
  }

  ClearSelectionQuiet();
  DeleteChildren();
}

// ---------------------------------------------------------------------------
// Deferred deletion

void CDorvoObj::DeleteLater(CDorvoObj* object) {
  if (!object || object->m_pendingDeletion) return;
  object->m_pendingDeletion = true;
  if (!object->m_contentsDeleted) object->DeleteContents();
  if (CQJObjectBase* script = object->m_scriptObject.GetPointer()) script->DetachMovieObject();
  PendingDeletions().push_back(object);
  if (g_immediateDeletion) DeletePendingObjects();
}

void CDorvoObj::DeletePendingObjects() {
  // Destructors may queue more objects; take turns until nothing is left.
  auto& list = PendingDeletions();
  while (!list.empty()) {
    // Holders let go first. A release may end another watch's holder: each
    // one is asked only while it is still registered.
    const std::vector<CDeletedObjectsWatch*> watches = DeletedObjectsWatches();
    for (CDeletedObjectsWatch* w : watches) {
      const auto& now = DeletedObjectsWatches();
      if (std::find(now.begin(), now.end(), w) != now.end() && w->m_release) w->m_release();
    }
    std::vector<CDorvoObj*> batch;
    batch.swap(list);
    for (CDorvoObj*& o : batch) {
      CDorvoObj* p = o;
      o = nullptr;
      delete p;
    }
  }
}

void CDorvoObj::SetImmediateDeletion() { g_immediateDeletion = true; }

void CDorvoObj::SetFreeReplacedDuringRestore(bool on) { g_freeReplacedDuringRestore = on; }

bool CDorvoObj::FreesReplacedDuringRestore() { return g_freeReplacedDuringRestore; }

size_t CDorvoObj::GetPendingDeletionCount() { return PendingDeletions().size(); }

size_t CDorvoObj::GetLiveObjectCount() { return g_liveObjects; }

const std::vector<CDorvoObj*>& CDorvoObj::GetPendingDeletions() { return PendingDeletions(); }

CDeletedObjectsWatch::CDeletedObjectsWatch(std::function<void()> release) : m_release(std::move(release)) {
  DeletedObjectsWatches().push_back(this);
}

CDeletedObjectsWatch::~CDeletedObjectsWatch() {
  auto& list = DeletedObjectsWatches();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---------------------------------------------------------------------------
// Attached data

void CDorvoObj::SetAttachedData(const void* bytes, int size) {
  ClearAttachedData();
  if (!bytes || size <= 0) return;
  m_attached.reset(new BYTE[size_t(size)]);
  std::memcpy(m_attached.get(), bytes, size_t(size));
  m_attachedSize = size;
}

void CDorvoObj::ClearAttachedData() {
  m_attached.reset();
  m_attachedSize = 0;
}

// ---------------------------------------------------------------------------
// Base answers

bool CDorvoObj::ContainsButton() const {
  if (!IsSymbolObj()) return false;
  if (IsButtonObj()) return true;
  if (IsTextObj()) return false;
  const CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    const CDorvoObj* c = children.GetNext(pos);
    if (c && c->ContainsButton()) return true;
  }
  return false;
}

bool CDorvoObj::IsEditingSymbol() const { return IsSymbolEditor() && HasSingleChild(); }

bool CDorvoObj::IsEditingCollapsedSymbol() const {
  if (!IsEditingSymbol()) return false;
  const CDorvoObj* c = GetFirstChild();
  return c && !c->IsExpanded();
}

bool CDorvoObj::IsEditingText() const {
  if (!IsEditingSymbol()) return false;
  const CDorvoObj* c = GetFirstChild();
  return c && c->IsTextObj();
}

bool CDorvoObj::IsEditingWithSelection() const {
  if (!IsEditingSymbol()) return false;
  const CDorvoObj* c = GetFirstChild();
  return c && c->HasSelection();
}

bool CDorvoObj::IsEditingEmpty() const { return IsSymbolEditor() && !HasChildren(); }

bool CDorvoObj::IsInSymbolEditor() const {
  const CDorvoObj* p = GetParent();
  return p && p->IsEditingSymbol();
}

bool CDorvoObj::IsInSymbolEditorCollapsed() const {
  if (IsExpanded()) return false;
  const CDorvoObj* p = GetParent();
  return p && p->IsEditingSymbol();
}

bool CDorvoObj::IsLibraryItem() const {
  const CDorvoObj* p = GetParent();
  return p && p->IsContentList();
}

bool CDorvoObj::CanExpand() const {
  return !IsLibraryInstance() && (!IsConcealChildren() || HasVisibleExposedChild());
}

void CDorvoObj::OnExpandedChanged() {
  if (!IsExpanded()) ClearSelectionTree(true);
  IDocRoot* doc = GetDocRootInterface();
  if (doc && !doc->IsRenderingFrames()) Invalidate();
}

void CDorvoObj::SetExpanded(bool expand, int /*reserved*/) {
  if (IsExpanded() == expand) return;
  if (!expand || CanExpand()) {
    m_expanded = (expand && CanExpand()) ? 1 : 0;
    OnExpandedChanged();
    m_expanded = (expand && CanExpand()) ? 1 : 0;
  }
  ModelServices().TreesExpandedChanged(this);
}

void CDorvoObj::Expand(bool expand, bool recursive) {
  if (IsExpanded() != expand && (!expand || CanExpand())) {
    SetExpanded(expand);
    ModelServices().TreesExpandedChanged(this);
  }
  if (recursive) {
    const CDorvoObjList& children = GetChildren();
    POSITION pos = children.GetHeadPosition();
    while (pos) {
      if (CDorvoObj* c = children.GetNext(pos)) c->Expand(expand, recursive);
    }
  }
}

CDorvoObj* CDorvoObj::GetTimelineParent() {
  CDorvoObj* p = GetParent();
  if (!p) return GetDocObj();
  if (p->IsSpriteObj() || p->IsSceneObj() || p->IsDocObj() || p->IsTarget(0)) return p;
  return p->GetTimelineParent();
}

CDorvoObj* CDorvoObj::RenameLibraryLinks(const CString& oldName, const CString& newName) {
  CDorvoObj* result = this;
  if (m_libraryLink == oldName) result = SetLibraryLink(newName);
  if (!result || result->IsTextObj()) return result;
  CDorvoObjList& children = result->GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    POSITION cur = pos;
    CDorvoObj* c = children.GetNext(pos);
    if (!c) continue;
    CDorvoObj* r = c->RenameLibraryLinks(oldName, newName);
    if (r != c) result->ReplaceChildAt(cur, r);
  }
  return result;
}

void CDorvoObj::ReleaseLibraryMasters() {
  if (m_pMaster) {
    if (POSITION p = m_pMaster->m_linkedInstances.Find(this)) m_pMaster->m_linkedInstances.RemoveAt(p);
    m_pMaster = nullptr;
  }
  CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (CDorvoObj* c = children.GetNext(pos)) c->ReleaseLibraryMasters();
}

CDorvoObj* CDorvoObj::AttachToMaster(CDorvoObj* oldMaster, CDorvoObj* newMaster) {
  if (oldMaster) {
    POSITION p = oldMaster->m_linkedInstances.Find(this);
    if (p) oldMaster->m_linkedInstances.RemoveAt(p);
  }
  if (newMaster && !newMaster->m_linkedInstances.Find(this)) newMaster->m_linkedInstances.AddTail(this);
  return this;
}

bool CDorvoObj::ReformatScript(bool recursive) {
  if (!recursive) return false;
  bool any = false;
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) any = c->ReformatScript(true) || any;
  }
  return any;
}

bool CDorvoObj::IsLinkedTo(CDorvoObj* master) {
  if (!master || IsTextObj()) return false;
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    CDorvoObj* c = children.GetNext(pos);
    if (c && (c->GetLibraryMaster() == master || c->IsLinkedTo(master))) return true;
  }
  return false;
}

void CDorvoObj::BreakLinksTo(CDorvoObj* master, bool deleteInstances) {
  if (!master || IsTextObj()) return;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  const bool isLibrary = doc && doc->GetLibrary() == this;
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    POSITION cur = pos;
    CDorvoObj* c = children.GetNext(pos);
    if (!c) continue;
    if (c != master && c->GetLibraryMaster() == master) {
      if (deleteInstances) {
        if (isLibrary) root->BreakLinksTo(c, deleteInstances);
        DeleteChildAt(cur);
        continue;
      }
      c = c->SetLibraryLink(CString());
      if (!c) continue;
    }
    c->BreakLinksTo(master, deleteInstances);
  }
}

void CDorvoObj::RenameContentReferences(const CString& oldName, const CString& newName) {
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) c->RenameContentReferences(oldName, newName);
  }
}

void CDorvoObj::AfterStateRestored() {
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) c->AfterStateRestored();
  }
}

void CDorvoObj::AfterStateRestored2() {
  CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) c->AfterStateRestored2();
  }
}

void CDorvoObj::SetTextsSelectableInTimeline(bool selectable) {
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    if (CDorvoObj* c = children.GetAt(p)) c->SetTextsSelectableInTimeline(selectable);
  }
}

void CDorvoObj::ConvertSnakeEffects() {
  if (IsTextObj()) return;
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    if (CDorvoObj* c = children.GetAt(p)) c->ConvertSnakeEffects();
  }
}

bool CDorvoObj::AcceptsEventCategory4() const {
  return AcceptsEventCategory2() && !const_cast<CDorvoObj*>(this)->GetEnclosingButton();
}

bool CDorvoObj::AcceptsEventCategory5() const {
  return AcceptsEventCategory3() && !const_cast<CDorvoObj*>(this)->GetEnclosingButton();
}

bool CDorvoObj::AcceptsAnyEventCategory() const {
  return AcceptsEventCategory1() || AcceptsEventCategory2() || AcceptsEventCategory3() || AcceptsEventCategory9() ||
         AcceptsEventCategory10() || AcceptsEventCategory11() || AcceptsEventCategory12() ||
         AcceptsEventCategory13() || AcceptsEventCategory14();
}

void CDorvoObj::UpdateAllViews() {
  CDorvoObj* root = GetDocObj();
  if (root && root != this) root->UpdateAllViews();
}

void CDorvoObj::ForwardToDocRoot(int what) {
  CDorvoObj* root = GetDocObj();
  if (root && root != this) root->ForwardToDocRoot(what);
}

// ---------------------------------------------------------------------------
// Access flags and exposure

void CDorvoObj::ClearAccessFlags() {
  SetHidden(false);
  SetLocked(false);
  SetOutline(false);
  SetConcealScript(false);
  SetConcealChildren(false);
  SetReadonlyScript(false);
  SetReadonlyChildren(false);
  SetReadonlyProperties(false);
  SetReadonlyParameters(false);
  SetExposeAsChild(false);
  SetExcluded(false);
  SetAssetEnabled(false);
  SetAssetName(CString());
  SetDefineFrame(1);
  SetAssetClassName(CString());
  SetImportEnabled(false);
  SetAssetSwfFile(CString());
  SetAssetImportName(CString());
}

bool CDorvoObj::IsExcluded() const {
  if (IsExcludedOwn()) return true;
  if (!IsLibraryInstance()) return false;
  CDorvoObj* master = const_cast<CDorvoObj*>(this)->GetLibraryMaster();
  return master && master != this && master->IsExcluded();
}

bool CDorvoObj::HasVisibleExposedChild() const {
  const CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    const CDorvoObj* c = children.GetNext(pos);
    if (!c) continue;
    if (c->IsExposeAsChild() || (!c->IsConcealChildren() && c->HasVisibleExposedChild())) return true;
  }
  return false;
}

CDorvoObj* CDorvoObj::FindExposingAncestor() {
  CDorvoObj* o = this;
  while (o) {
    if (o->IsConcealChildren()) return o;
    if (o->IsExposeAsChild()) {
      CDorvoObj* p = o->GetParent();
      CDorvoObj* e = p ? p->FindExposingAncestor() : nullptr;
      if (!e) return nullptr;
      o = e->GetParent();
    } else {
      o = o->GetParent();
    }
  }
  return nullptr;
}

bool CDorvoObj::IsOutsideContext(const CDorvoObj* context) const {
  const CDorvoObj* o = this;
  while (o) {
    if (o == context) return false;
    if (o == this && o->IsExcluded() && !o->IsExcludedOwn()) return true;
    const CDorvoObj* p = o->GetParent();
    o = p && p->IsSymbolObj() ? p : nullptr;
  }
  if (context && IsAncestorOf(this, context)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Author-component hooks

bool CDorvoObj::RunUpdateEvent() { return RunHookEvent(HOOK_UPDATE); }
bool CDorvoObj::RunApplyBeforeEvent() { return RunHookEvent(HOOK_APPLY_BEFORE); }
bool CDorvoObj::RunApplyAfterEvent() { return RunHookEvent(HOOK_APPLY_AFTER); }

bool CDorvoObj::RunHookEvent(int hook) {
  IComponentHookRunner* runner = GetComponentHookRunner();
  return runner ? runner->RunHook(this, hook) : true;
}

bool CDorvoObj::ApplyParameterChanges() {
  IComponentHookRunner* runner = GetComponentHookRunner();
  return runner ? runner->ApplyParameterChanges(this) : true;
}

bool CDorvoObj::Apply() {
  IComponentHookRunner* runner = GetComponentHookRunner();
  return runner ? runner->Apply(this) : true;
}

void CDorvoObj::ApplyChildren() {
  if (IsTextObj()) return;
  // A copy: a hook that changes the children does not disturb the walk.
  CDorvoObjList copy = GetChildren();
  POSITION pos = copy.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = copy.GetNext(pos)) c->ApplyParameterChanges();
  }
}

void CDorvoObj::ApplyAndUpdate() {
  if (m_beingDeleted) return;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (root == this && doc && doc->IgnoresComponentScripts()) return;
  if (doc) {
    bool old = doc->IsApplying();
    doc->SetApplying(true);
    try {
      ApplyParameterChanges();
      RunUpdateEvent();
    } catch (...) {
      doc->SetApplying(old);
      throw;
    }
    doc->SetApplying(old);
  } else {
    ApplyParameterChanges();
    RunUpdateEvent();
  }
}

// ---------------------------------------------------------------------------
// Source files

bool CDorvoObj::SourceFileExists(const CString& pathIn, const CString& baseFile) {
  const CString path = NormalizeStoredPath(pathIn);
  std::error_code ec;
  if (!path.IsEmpty() && std::filesystem::exists(std::filesystem::path(path.ToUtf8()), ec)) return true;
  if (path.Find(u'/') >= 0) return false;
  const CString base = NormalizeStoredPath(baseFile);
  int slash = base.ReverseFind(u'/');
  CString beside = (slash >= 0 ? base.Left(slash + 1) : CString()) + path;
  return !path.IsEmpty() && std::filesystem::exists(std::filesystem::path(beside.ToUtf8()), ec);
}
